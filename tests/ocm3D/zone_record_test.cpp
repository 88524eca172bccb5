// The zone's record: what it writes of every field, and that reading it
// back into a new zone writes the same record again.
#include "CompRebuilder.h"
#include "ZoneRebuilder.h"

#include "Host.h"

#include "MbPlacement3D.h"

#include <pugixml.hpp>
#include <sstream>
#include <gtest/gtest.h>

using namespace ocm3D;
using zmapi::SmartPtr;

namespace {

// A zone whose area the test sets, as a rebuild would.
class ZoneWithArea : public ZoneBaseEditor {
public:
  using ZoneBaseEditor::ZoneBaseEditor;
  // Writes the inherited m_area directly, so the record carries a known area without a rebuild
  // having to compute one.
  void setArea(double area) { m_area = area; }
};

// The raw format puts the whole record on one line without indentation, which lets the test
// compare it as an exact string. The XML declaration is still written, so the expected text has to
// begin with it.
std::string recordOf(const RebuilderBaseImp& editor) {
  pugi::xml_document record;
  pugi::xml_node node = record.append_child("zone");
  editor.saveRecord(node);
  std::ostringstream out;
  record.save(out, "", pugi::format_raw);
  return out.str();
}

// Adds an entity of the given type to the work part and returns it as a handle. The order of these
// calls decides the ref numbers expected in the record.
WrapSomething newObject(zmapi::host::Document& doc, int type) {
  zmapi::IModelObjectPtr object = doc.GetWorkPart()->NewEntity(type);
  return zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(object));
}

}  // namespace

TEST(ZoneRecordTest, EveryFieldIsWrittenAndReadBackToTheSameRecord) {
  SmartPtr<zmapi::host::Application> app = zmapi::host::Application::create();
  SmartPtr<zmapi::host::Document> doc = app->newDocument(zmapi::zmDocumentPart, L"Part");
  CompBaseEditor layup;
  ZoneWithArea zone(layup);
  // Braced initialisers are evaluated left to right, so the first polyline gets ref 2 and the
  // second ref 3; the start point created next gets ref 4.
  zone.setCuts({newObject(*doc, zmapi::o3d_polyline), newObject(*doc, zmapi::o3d_polyline)});
  zone.setStartPoint(newObject(*doc, zmapi::o3d_point3D));
  zone.setStartPointParam(0.25, 0.75, MbName(L"F0"));
  zone.setShiftAllBorders(true);
  zone.createObj2D(true);
  zone.setArea(1234.5);
  // The material is itself markup but is stored as text, so its angle brackets come out escaped in
  // the record. The second group has no material and writes an empty element.
  zone.addNewPliesGroup(45.0, typeAngle45, L"<material name=\"Glass\"/>");
  zone.addNewPliesGroup(12.5, typeUserAngle, L"");
  // Group and border indices start at 0: this changes the second group, and the first keeps its
  // count of 1.
  zone.setCountPliesGroup(1, 7);
  zone.addBorderShift();
  zone.addBorderShift();
  // Only the second border is changed; the first shows what addBorderShift leaves by itself, type
  // 0 and step 0.
  zone.setShiftTypeBorder(1, symIncrease);
  zone.setShiftValueBorder(1, 0.5);

  const std::string written = recordOf(zone);
  // The fields in their order: the naming and display every element
  // writes, the zone's own, then its groups and borders.
  EXPECT_EQ(written,
            R"xml(<?xml version="1.0"?><zone name="" designation="" number="0" useLayupMaterial="true" )xml"
            R"xml(draw="true" drawBorder="true" startU="0.25" startV="0.75" startFace="F0" shiftAllBorders="true" )xml"
            R"xml(createObj2D="true" area="1234.5"><lcs specified="false"/><lcsCenter/><material/>)xml"
            R"xml(<cuts><object ref="2" part="1"/><object ref="3" part="1"/></cuts><startPoint ref="4" part="1"/>)xml"
            R"xml(<groups><group count="1" angle="45" angleType="2" thickness="0.00025">)xml"
            R"xml(<material>&lt;material name="Glass"/&gt;</material></group>)xml"
            R"xml(<group count="7" angle="12.5" angleType="7" thickness="0.00025"><material/></group></groups>)xml"
            R"xml(<borders><border type="0" step="0"/><border type="3" step="0.5"/></borders></zone>)xml");

  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(written.c_str()));
  // Nothing is set on this second zone, not even the area, so the values it writes again have to
  // come through loadRecord.
  ZoneBaseEditor read(layup);
  read.loadRecord(parsed.child("zone"));
  EXPECT_EQ(recordOf(read), written);
}
