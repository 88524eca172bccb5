// The object model's records in host objects: damaged, foreign and out-of-range
// records refused or read with a notice, fields they do not know kept, and the
// records of layups and cores read back.
#include "ObjectModelFixture.h"
#include "PointAnalysis.h"
#include "XmlAttributes.h"

#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// A layup, a ply, the settings and a layup's darts and region written to
// their host objects with every field set, the document saved and opened
// again; the tests read the records back from the reopened document.
class ReopenedRecordsTest : public ObjectModelTest {
protected:
  // The setters fill the layup, the ply and the folder's model in memory, then their records are
  // written, the document is saved and the file opened as a second document. The originals stay as
  // members, so a test can compare what it reads from the reopened document with what was set
  // here. The assertions are fatal: when one fails, the test body does not run.
  void SetUp() override {
    // An accented letter and angle brackets in one name: the text must survive both the change of
    // encoding and the escaping of XML markup to come back equal.
    layup->setName(L"Skin \u00e9 <1>");
    layup->setDesignation(L"L001");
    layup->setNumber(1);
    layup->setLCS(lcs);
    layup->setLCSCenter(corner);
    // A piece of XML kept as a value inside the record's own XML, so its quotes and brackets must
    // be escaped on writing. The layup test also asks for the material name, which has to be taken
    // out of this text as T300.
    layup->setMaterialXML(L"<material name=\"T300\" form=\"fabric\"/>");
    layup->setUseLayupMaterial(false);
    layup->setCut(cut);
    layup->setParent(parentObject);
    layup->setLCSBasePoint(corner);
    layup->setBorderType(true);
    layup->setTechnological(false);
    layup->setElementKind(SingleModelType::Ply);

    ply.setName(L"Ply 3");
    ply.setDesignation(L"P003");
    ply.setNumber(3);
    ply.setCuts({cut, hole});
    ply.setBoundaryCuts({hole});
    ply.setPriorityObjects({skin});
    ply.setMarkers({marker, hole});
    ply.setStartPoint(start);
    ply.setSourcePly(sourceObject);
    ply.setConstraintCurve(marker);
    ply.setRelation(true);
    ply.setDrapeMethod(dm_curve);
    ply.setAngle(-45, typeAngleMinus45);
    ply.setDefaultDisplayProp(false);
    ply.setCurveStyle(3);
    // The two kinds of thickness are separate values, 0.3 and 0.1; different numbers show a mix-up
    // of the kinds on reading.
    ply.setThickness(0.3, ThickenssType::common);
    ply.setThickness(0.1, ThickenssType::monolayer);
    ply.setArealDensity(310.5);
    // Runs after the setters and before the ply's record is written, so that the area and mass the
    // record holds belong to these values. The ply test compares them with the ones this ply still
    // has in memory.
    ASSERT_TRUE(ply.updateModel(0.05));

    CompositeSettings& settings = model.getSettings();
    settings.m_PrefixLayUp = L"LL";
    settings.m_PrefixPlyByRef = L"REF";
    settings.m_plyNumber = 7;
    settings.m_zoneNumber = 2;
    settings.m_elementCount = 11;
    settings.m_desElemStep = 3;
    settings.m_desCoreStep = 4;
    settings.m_typeThickness = ThickenssType::monolayer;
    settings.m_translitCAE = true;
    settings.m_translitRectify = true;
    RectifySettings& rectify = settings.getRectifySettings();
    rectify.m_RectifyFontText = L"Sans \u00e9";
    rectify.m_RectifyLineType = rlPercent;
    rectify.m_RectifyFontHeight = 1.8f;
    rectify.m_RectifyRoundType = rtExceptCut;
    rectify.m_RectifyRoundRadius = 2.5f;
    rectify.m_fileNameExportSettings = L"dxf/settings.xml";
    rectify.m_markersLayerName = L"M";
    // Darts and regions belong to the folder's model, under the id of the layup's host object, and
    // not to the layup's own record. The reading test must ask with the same id.
    std::shared_ptr<ImpCompModel> darts = model.layupModel(layupObject.m_id);
    // Two darts are made and the one with id 1 is deleted again, so the dart that stays has id 2.
    // That lets the reading test tell a stored id from a position in the list, and check that the
    // next dart gets 3.
    darts->createDartModel(dm_twoPoint);
    std::shared_ptr<IDartModel> dart = darts->createDartModel(dm_section);
    darts->deleteDartModel(1);
    dart->m_name = L"Dart";
    dart->setPoint(dpt_onBound, start);
    dart->setPoint(dpt_onShell, corner);
    dart->m_trajectory = marker;
    dart->m_border = cut;
    dart->m_shapeType = dt_slit;
    dart->m_direction = true;
    dart->m_width1 = 1.5;
    dart->m_width2 = 2.25;
    dart->m_shift = 0.1;
    dart->m_angle = 30;
    dart->m_symmetry = false;
    std::shared_ptr<RegionModel> region = darts->createRegionModel();
    region->m_cuts = {cut};
    region->m_pointerPoints = {start};
    region->m_excludedKinds = 5;
    region->m_color = 0x123456;

    // Three records in three host objects: the ply's, the layup's and the folder's. They have to
    // be in place before the save below, because the tests read from the saved file.
    ASSERT_TRUE(ply.writeModel(plyObject));
    ASSERT_TRUE(layup->writeModel(layupObject));
    ASSERT_TRUE(writeModel(folder, model));
    // One file per test: the tests may run side by side.
    auto file = tempFile(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".hpx");
    ASSERT_TRUE(app->saveDocument(*doc, file.wstring()));
    reopened = app->openDocument(file.wstring());
    ASSERT_TRUE(reopened);
    app->setActiveDocument(doc.get());  // references resolve where the record is, not in the active document
  }

  // The counterpart of an object in the reopened document, found by its id. This works because an
  // object has the same id in the saved file as in the document it came from.
  WrapSomething objectThere(const WrapSomething& h) const { return handleIn(*reopened, h.m_id); }

  // These handles are member initializers, run in the order of declaration after the base fixture
  // is built and before SetUp. An object that needs another must therefore be declared below it.
  WrapSomething lcs = add(zmapi::o3d_localCS, {nullptr, nullptr, MbCartPoint3D(5, 6, 0), MbPlacement3D()});
  WrapSomething cut = curve({{100, -10, 0}, {100, 110, 0}});
  WrapSomething hole = square(20, 60), marker = curve({{10, 10, 0}, {30, 10, 0}});
  WrapSomething start = point(50, 50), corner = point(0, 0);
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  WrapSomething sourceObject = userObject(zmapi::o3d_UserDesignationObject3D);
  WrapSomething layupObject = userObject(zmapi::o3d_UserDesignationCompObj);
  WrapSomething parentObject = userObject(zmapi::o3d_UserDesignationCompObj);
  WrapSomething folder = zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(doc->GetWorkPart()->FindUserFolder(L"{G}")));
  // Declared above the ply because the ply's editor is built on this layup. Swapping the two lines
  // would hand the ply a pointer not yet initialized.
  std::shared_ptr<CompBaseEditor> layup = layupOnSkin();
  PlyBaseEditor ply{*layup};
  CompositeModel model;
  SmartPtr<Document> reopened;
};

}  // namespace

// The text searched for spans the element's name and the format, so the test also fixes the format
// as the record's first attribute.
TEST_F(ReopenedRecordsTest, ARecordIsTextAPersonCanRead) {
  EXPECT_NE(entityOf(plyObject)->record().find(L"<ply format=\"1\""), std::wstring::npos)
      << "a record is text a person can read";
}

// Reads into a new editor, so the values checked can come only from the record in the reopened
// document or from a new layup's defaults.
TEST_F(ReopenedRecordsTest, TheLayupComesBackWithItsValuesAndReferences) {
  auto readLayup = std::make_shared<CompBaseEditor>();
  ASSERT_TRUE(readLayup->readModel(objectThere(layupObject)));
  EXPECT_EQ(readLayup->getName(), L"Skin \u00e9 <1>");
  // The full name is the designation, the separator given and the name: "L001", a space and the
  // name here, and "P003_Ply 3" for the ply, which is asked with an underscore.
  EXPECT_EQ(readLayup->getFullName(L" ", true, true), L"L001 Skin \u00e9 <1>");
  EXPECT_EQ(readLayup->getNumber(), 1u);
  EXPECT_EQ(readLayup->getMaterialXML(), L"<material name=\"T300\" form=\"fabric\"/>");
  EXPECT_EQ(readLayup->getMaterialName(), L"T300");
  EXPECT_FALSE(readLayup->getUseLayupMaterial());
  EXPECT_TRUE(readLayup->getBorderType());
  // The answer is an optional, so a flag set to false differs from one not set. Comparing with an
  // optional that holds false makes a lost flag fail the test.
  EXPECT_EQ(readLayup->isTechnological(), std::optional<bool>(false));
  EXPECT_EQ(readLayup->getElementKind(), SingleModelType::Ply);
  struct Reference {
    void (CompRebuilder::*get)(WrapSomething&, bool&) const;
    WrapSomething written;
  };
  // The getters share one signature and are called through member pointers. The last one is a
  // member of RebuilderBaseImp; its pointer converts to one of CompRebuilder because that class
  // derives from it.
  for (const Reference& r :
       {Reference{&CompRebuilder::getObj, skin}, Reference{&CompRebuilder::getCut, cut},
        Reference{&CompRebuilder::getParent, parentObject}, Reference{&CompRebuilder::getLCSBasePoint, corner},
        Reference{&RebuilderBaseImp::getLCS, lcs}}) {
    // A new handle and a false flag for each getter, so that neither can be left over from the
    // getter before it.
    WrapSomething handle;
    bool specified = false;
    ((*readLayup).*r.get)(handle, specified);
    EXPECT_TRUE(specified);
    expectNames(handle, r.written, *reopened);
  }
  // The centre is asked outside the table, and its flag is not checked, just the object it names.
  WrapSomething handle;
  bool specified = false;
  readLayup->getLCSCenter(handle, specified);
  expectNames(handle, corner, *reopened);
  ASSERT_TRUE(readLayup->getFaceShell()) << "the base surface is found in the reopened document";
}

// The layup is read first because the ply's editor is built on it. References are compared with
// the handles of the first document through expectNames, which looks for their counterparts in the
// reopened one.
TEST_F(ReopenedRecordsTest, ThePlyComesBackWithItsValuesAndReferences) {
  auto readLayup = std::make_shared<CompBaseEditor>();
  ASSERT_TRUE(readLayup->readModel(objectThere(layupObject)));
  PlyBaseEditor readPly(*readLayup);
  ASSERT_TRUE(readPly.readModel(objectThere(plyObject)));
  EXPECT_EQ(readPly.getFullName(L"_", true, true), L"P003_Ply 3");
  EXPECT_EQ(readPly.getNumber(), 3u);
  EXPECT_TRUE(readPly.isRelated());
  EXPECT_EQ(readPly.getDrapeMethod(), dm_curve);
  EXPECT_EQ(readPly.getAngle(), -45);
  EXPECT_EQ(readPly.getAngleType(), typeAngleMinus45);
  EXPECT_FALSE(readPly.hasDefaultDisplayProp());
  EXPECT_EQ(readPly.getCurveStyle(), 3);
  EXPECT_EQ(readPly.getThickness(ThickenssType::common), 0.3);
  EXPECT_EQ(readPly.getThickness(ThickenssType::monolayer), 0.1);
  EXPECT_EQ(readPly.getArealDensity(), 310.5);
  // Compared for exact equality, as are the thicknesses above: the text in the record must hold
  // enough digits for a double to come back as the same value.
  EXPECT_EQ(readPly.getArea(), ply.getArea());
  EXPECT_EQ(readPly.getMass(), ply.getMass());
  double u = 0, v = 0;
  MbName face;
  // The start point was placed at (50, 50), and the parameters of the face F0 match the plane's
  // coordinates there, so u and v must be 50 exactly. The face's name shows which face the point
  // was found on.
  readPly.getStartPointParam(u, v, face);
  EXPECT_EQ(u, 50);
  EXPECT_EQ(v, 50);
  EXPECT_EQ(face, MbName(L"F0"));
  // One list serves the four getters that follow. The sizes 2, 1, 1 and 2 hold only if a getter
  // replaces what the list held and does not add to it.
  WrapSomethings list;
  readPly.getCuts(list);
  ASSERT_EQ(list.size(), 2u);
  expectNames(list[0], cut, *reopened);
  expectNames(list[1], hole, *reopened);
  readPly.getBoundaryCuts(list);
  ASSERT_EQ(list.size(), 1u);
  expectNames(list[0], hole, *reopened);
  readPly.getPriorityObjects(list);
  ASSERT_EQ(list.size(), 1u);
  expectNames(list[0], skin, *reopened);
  readPly.getMarkers(list);
  ASSERT_EQ(list.size(), 2u);
  expectNames(list[1], hole, *reopened);
  EXPECT_EQ(readPly.getMathMarkers().size(), 2u);
  WrapSomething handle;
  bool specified = false;
  readPly.getStartPoint(handle);
  expectNames(handle, start, *reopened);
  // The assignment resets the flag and passes the variable itself, since an assignment in C++
  // yields the variable. The true checked below must therefore come from the getter.
  readPly.getSourcePly(handle, specified = false);
  EXPECT_TRUE(specified);
  expectNames(handle, sourceObject, *reopened);
  readPly.getConstraintCurve(handle);
  expectNames(handle, marker, *reopened);
}

// A record whose fields stand in another order (written by another version,
// or edited by hand) reads the same: every field is found wherever it
// stands, the element's own after the ply's included.
TEST_F(ReopenedRecordsTest, ThePlyReadsTheSameWithItsFieldsInReverseOrder) {
  // A dart and an offset distance are added to what the setup wrote, and the record is written
  // again, so that these fields take part in the reversal as well.
  ply.setDart(7);
  ply.setOffsetDistance(1, 2.5);
  ASSERT_TRUE(ply.writeModel(plyObject));
  pugi::xml_document stored;
  ASSERT_TRUE(stored.load_string(zmapi::utf8(entityOf(plyObject)->record()).c_str()));
  const pugi::xml_node root = stored.document_element();
  pugi::xml_document reversed;
  pugi::xml_node turned = reversed.append_child(root.name());
  // Walking from the last attribute to the first moves the format from the front to the end. The
  // reader must find it there before it can accept the record at all.
  for (pugi::xml_attribute a = root.last_attribute(); a; a = a.previous_attribute())
    turned.append_attribute(a.name()) = a.value();
  for (pugi::xml_node child = root.last_child(); child; child = child.previous_sibling()) turned.append_copy(child);
  std::ostringstream text;
  // Saved raw and without the XML declaration, so no indentation is added and the record begins
  // with its own element, as a stored one does.
  reversed.save(text, "", pugi::format_raw | pugi::format_no_declaration);
  WrapSomething turnedObject = userObject(zmapi::o3d_UserDesignationObject3D);
  entityOf(turnedObject)->setRecord(zmapi::wide(text.str()));

  PlyBaseEditor inOrder(*layup), inReverse(*layup);
  ASSERT_TRUE(inOrder.readModel(plyObject));
  ASSERT_TRUE(inReverse.readModel(turnedObject)) << zmapi::utf8(inReverse.getUnreadableReason());
  EXPECT_TRUE(inReverse.getReadNotices().empty());
  EXPECT_EQ(stateOf(inReverse), stateOf(inOrder));
  // Checked against the values set above and not just against the other reader: two readers that
  // both dropped a field would still have equal states.
  EXPECT_EQ(inReverse.getAllDartsID(), std::set<std::uint32_t>{7});
  EXPECT_EQ(inReverse.getOffsetDistance(1), 2.5);
}

// A reader learns where a kind's fields stand from the records it read
// before; a record laid out otherwise (fields turned round, unknown ones put
// between them, a field left out, a reference given twice) reads as itself
// whatever came before it, and so does the first record a thread reads.
TEST_F(ReopenedRecordsTest, ThePlyReadsTheSameWhateverWasReadBeforeIt) {
  // The stored record is parsed once and serves as the pattern for the variants below. The node
  // taken from it is a handle into this document, so the document must stay alive as long as the
  // lambdas use it.
  pugi::xml_document stored;
  ASSERT_TRUE(stored.load_string(zmapi::utf8(entityOf(plyObject)->record()).c_str()));
  const pugi::xml_node root = stored.document_element();
  // The stored record rebuilt: turned round or not, with the attribute
  // `extra` put before the one at place `at`, the field `leftOut` left out
  // and a second element `twice` at the end.
  auto rebuilt = [&](bool reversed, const char* extra, std::size_t at, const char* leftOut,
                     const char* twice) -> std::wstring {
    // The handles are gathered in vectors first so that their order can be turned round; the
    // stored document itself is not changed.
    std::vector<pugi::xml_attribute> attributes;
    for (pugi::xml_attribute a : root.attributes()) attributes.push_back(a);
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node c : root.children()) children.push_back(c);
    if (reversed) {
      std::reverse(attributes.begin(), attributes.end());
      std::reverse(children.begin(), children.end());
    }
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child(root.name());
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      // The unknown attribute is put in before the check for the field left out, so it appears
      // even when both concern the same place. With a place of 9 it stands before the tenth
      // attribute; a place past the end adds nothing.
      if (extra && i == at) node.append_attribute(extra) = "7";
      if (leftOut && std::string_view(attributes[i].name()) == leftOut) continue;
      node.append_attribute(attributes[i].name()) = attributes[i].value();
    }
    for (const pugi::xml_node& c : children) node.append_copy(c);
    // A second element of a reference's name: the first is the one read.
    if (twice) node.append_child(twice).append_attribute("ref") = "1";
    std::ostringstream text;
    doc.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return zmapi::wide(text.str());
  };
  PlyBaseEditor inOrder(*layup);
  ASSERT_TRUE(inOrder.readModel(plyObject));
  const std::string expected = stateOf(inOrder);
  // A field left out keeps what a new ply has.
  PlyBaseEditor noStyle(*layup);
  ASSERT_TRUE(noStyle.readModel(plyObject));
  // Guards the row with a field left out: if the stored style, 3, were also a new ply's style,
  // leaving the field out would change nothing and the row would prove nothing.
  ASSERT_NE(noStyle.getCurveStyle(), PlyBaseEditor(*layup).getCurveStyle());
  // The expected state for a record without the style: the full record read, then the style put
  // back to that of a new ply. Everything else must match the stored record.
  noStyle.setCurveStyle(PlyBaseEditor(*layup).getCurveStyle());
  const std::string withoutStyle = stateOf(noStyle);

  // The place of the attribute `name` in the stored record.
  auto placeOf = [&](const char* name) {
    // Counts the attributes before the one named. A name not in the record would give the number
    // of attributes, at which no unknown field is inserted, so the expectation below reports a
    // misspelt name.
    std::size_t place = 0;
    for (pugi::xml_attribute a = root.first_attribute(); a && std::string_view(a.name()) != name; a = a.next_attribute())
      ++place;
    EXPECT_TRUE(root.attribute(name)) << name;
    return place;
  };
  struct Row {
    const char* what;
    std::wstring record;
    // A reference to one of the two state strings above, which must outlive the rows.
    const std::string& state;
  };
  // The order of the rows matters: a row is read with whatever the reader learned from the rows
  // before it. Layouts that differ follow one another, and the plain layout comes back at the end
  // to show that the odd ones left no trace.
  const Row rows[] = {
      {"in order", rebuilt(false, nullptr, 0, nullptr, nullptr), expected},
      {"turned round", rebuilt(true, nullptr, 0, nullptr, nullptr), expected},
      {"an unknown field first", rebuilt(false, "aNewField", 1, nullptr, nullptr), expected},
      {"an unknown field between", rebuilt(false, "zz", 9, nullptr, nullptr), expected},
      {"a field left out", rebuilt(false, nullptr, 0, "curveStyle", nullptr), withoutStyle},
      {"a reference given twice", rebuilt(false, nullptr, 0, nullptr, "startPoint"), expected},
      {"turned round with a field left out", rebuilt(true, "zz", 4, "curveStyle", "sourcePly"), withoutStyle},
      // Unknown names at the place of a known one that they begin with, it
      // begins with, or differ from in a last letter past the first eight.
      {"a longer name at a field's place", rebuilt(false, "thicknessMonolayerX", placeOf("thicknessMonolayer"), nullptr,
                                                   nullptr), expected},
      {"a shorter name at a field's place", rebuilt(false, "thick", placeOf("thickness"), nullptr, nullptr), expected},
      {"a name one letter off at a field's place",
       rebuilt(false, "drapeWarnAnglE", placeOf("drapeWarnAngle"), nullptr, nullptr), expected},
      {"in order again", rebuilt(false, nullptr, 0, nullptr, nullptr), expected}};
  WrapSomething object = userObject(zmapi::o3d_UserDesignationObject3D);
  // A new editor for each read, on the same host object with its record replaced. What can carry
  // over from one read to the next is then the reader's knowledge of the layout, not the state of
  // an editor.
  auto read = [&](const Row& r) {
    entityOf(object)->setRecord(r.record);
    PlyBaseEditor read(*layup);
    EXPECT_TRUE(read.readModel(object)) << zmapi::utf8(read.getUnreadableReason());
    EXPECT_TRUE(read.getReadNotices().empty());
    return stateOf(read);
  };
  // In the second round a row is read after the reader has met the other layouts too, including
  // those that stand below it in the table.
  for (int round = 0; round < 2; ++round)
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      EXPECT_EQ(read(r), r.state);
    }
  // Each layout as the first record of a thread: nothing learned yet.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ", first in its thread");
    std::string state;
    // A new thread starts without what this one has learned. It is joined at once, so the shared
    // layup and host object are used by one thread at a time, and the state is compared after the
    // join.
    std::thread([&] { state = read(r); }).join();
    EXPECT_EQ(state, r.state);
  }
}

TEST_F(ReopenedRecordsTest, TheSettingsDartsAndRegionsComeBack) {
  CompositeModel readBack;
  ASSERT_TRUE(readModel(objectThere(folder), readBack));
  EXPECT_EQ(readBack.getSettings(), model.getSettings());
  // The count is checked before the model is asked for by id: layupModel makes an entry that is
  // not there yet, as the setup relies on, so asking first could hide a lost one.
  ASSERT_EQ(readBack.layupModels().size(), 1u);
  std::shared_ptr<ImpCompModel> readDarts = readBack.layupModel(layupObject.m_id);
  ASSERT_EQ(readDarts->getDartModelCount(), 1u);
  std::shared_ptr<IDartModel> readDart = readDarts->getDartModel(0);
  // Id 1 belonged to the dart deleted before the write. An id taken from the place in the list
  // would give 1 here.
  EXPECT_EQ(readDart->getId(), 2u);
  EXPECT_EQ(readDart->getMethod(), dm_section);
  EXPECT_EQ(readDart->m_name, L"Dart");
  expectNames(readDart->getPoint(dpt_onBound), start, *reopened);
  expectNames(readDart->getPoint(dpt_onShell), corner, *reopened);
  expectNames(readDart->m_trajectory, marker, *reopened);
  expectNames(readDart->m_border, cut, *reopened);
  EXPECT_EQ(readDart->m_shapeType, dt_slit);
  EXPECT_EQ(readDart->m_width1, 1.5);
  EXPECT_EQ(readDart->m_width2, 2.25);
  EXPECT_EQ(readDart->m_shift, 0.1);
  EXPECT_EQ(readDart->m_angle, 30);
  EXPECT_FALSE(readDart->m_symmetry);
  EXPECT_TRUE(readDart->m_direction);
  EXPECT_EQ(readDarts->createDartModel(dm_twoPoint)->getId(), 3u) << "dart ids are not given twice";
  ASSERT_EQ(readDarts->getRegionModelCount(), 1u);
  std::shared_ptr<RegionModel> readRegion = readDarts->getRegionModel(0);
  EXPECT_EQ(readRegion->getId(), 1u);
  EXPECT_EQ(readRegion->m_color, 0x123456u);
  EXPECT_EQ(readRegion->m_excludedKinds, 5u);
  expectNames(readRegion->m_pointerPoints.at(0), start, *reopened);
}

TEST_F(ReopenedRecordsTest, ADeletedReferenceKeepsItsIdAndIsMissing) {
  auto readLayup = std::make_shared<CompBaseEditor>();
  ASSERT_TRUE(readLayup->readModel(objectThere(layupObject)));
  // The object is removed from the reopened document after the layup is read and before the ply
  // is, so the ply's record still names an id for which that document has no object.
  reopened->remove(cut.m_id);
  PlyBaseEditor afterDelete(*readLayup);
  ASSERT_TRUE(afterDelete.readModel(objectThere(plyObject)));
  WrapSomethings list;
  afterDelete.getCuts(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].m_id, cut.m_id) << "a deleted reference keeps its id";
  EXPECT_TRUE(list[0].isDefined());
  EXPECT_FALSE(list[0].obj);
  EXPECT_EQ(entityOf(list[0]), nullptr) << "and is missing";
  // The missing object keeps its place in the list, so the one after it is still second and not
  // moved to the front.
  expectNames(list[1], hole, *reopened);
}

TEST_F(ObjectModelTest, EmptyReferencesStayEmpty) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = std::make_shared<CompBaseEditor>();
  PlyBaseEditor ply(*layup);
  ASSERT_TRUE(ply.writeModel(plyObject));
  PlyBaseEditor read(*layup);
  // The reading ply is given a source beforehand. The record holds none, so the read has to clear
  // it; a reader that skipped empty references would leave this one in place. The flags likewise
  // start as true and must come back false.
  read.setSourcePly(plyObject);
  ASSERT_TRUE(read.readModel(plyObject));
  WrapSomething handle;
  bool specified = true;
  read.getSourcePly(handle, specified);
  EXPECT_FALSE(handle.isDefined());
  EXPECT_FALSE(specified);
  read.getLCS(handle, specified = true);
  EXPECT_FALSE(handle.isDefined());
  EXPECT_FALSE(specified);
}

TEST_F(ObjectModelTest, DamagedOrForeignRecordsAreRefusedWithoutChange) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  WrapSomething layupObject = userObject(zmapi::o3d_UserDesignationCompObj);
  auto layup = layupOnSkin();
  ASSERT_TRUE(layup->writeModel(layupObject));
  PlyBaseEditor ply(*layup);
  ply.setName(L"Kept");
  ply.setCuts({square(10, 20)});
  ply.setAngle(45, typeAngle45);
  ASSERT_TRUE(ply.writeModel(plyObject));
  const std::wstring valid = entityOf(plyObject)->record();
  // The whole state as text, compared after each refused read. Many of the records below carry a
  // good name, "Other", beside the damage, so a reader that applied fields as it went would be
  // caught by the change of name.
  const std::string before = stateOf(ply);

  // Each refused record says why, naming the field, and is kept as stored:
  // the editor refuses to write over it until a record is read again.
  struct Row {
    const char* what;
    std::wstring record;
    std::wstring why;
  };
  // The last column is a part of the reason expected. It is empty for the object without a record,
  // which is refused but does not count as unreadable. The record cut short is the first half of a
  // valid one, so its root element is not closed.
  for (const Row& r :
       {Row{"no record", L"", L""}, Row{"not XML", L"this is no record", L"no XML"},
        Row{"cut short", valid.substr(0, valid.size() / 2), L"no XML"},
        Row{"a layup's record", entityOf(layupObject)->record(), L"record of layup, not of ply"},
        Row{"newer format", L"<ply format=\"2\" name=\"Other\"/>", L"format 2"},
        Row{"no format", L"<ply name=\"Other\"/>", L"\"format\""},
        Row{"a number that is none", L"<ply format=\"1\" name=\"Other\" angle=\"forty\"/>", L"\"angle\""},
        Row{"a kind out of range", L"<ply format=\"1\" name=\"Other\" angleType=\"99\"/>", L"\"angleType\""},
        Row{"a bad flag", L"<ply format=\"1\" name=\"Other\" useLayupMaterial=\"yes\"/>", L"\"useLayupMaterial\""},
        Row{"a flag that begins as true", L"<ply format=\"1\" name=\"Other\" draw=\"truer\"/>",
            L"\"draw\" holds \"truer\""},
        Row{"a flag cut short", L"<ply format=\"1\" name=\"Other\" useLayupMaterial=\"fals\"/>",
            L"\"useLayupMaterial\" holds \"fals\""},
        Row{"a plain flag unset", L"<ply format=\"1\" name=\"Other\" draw=\"unset\"/>",
            L"\"draw\" holds \"unset\", which is not true or false"},
        Row{"a bad part, written after the id", L"<ply format=\"1\"><startPoint ref=\"3\" part=\"x\"/></ply>",
            L"\"startPoint/part\""},
        Row{"a bad part, written before the id", L"<ply format=\"1\"><startPoint part=\"x\" ref=\"3\"/></ply>",
            L"\"startPoint/part\""},
        Row{"a bad id after another attribute",
            L"<ply format=\"1\"><startPoint specified=\"true\" ref=\"y\"/></ply>", L"\"startPoint/ref\""},
        Row{"a reference's bad flag", L"<ply format=\"1\"><sourcePly ref=\"3\" part=\"1\" specified=\"yes\"/></ply>",
            L"\"sourcePly/specified\" holds \"yes\""},
        Row{"a reference's flag unset", L"<ply format=\"1\"><lcs specified=\"unset\"/></ply>",
            L"\"lcs/specified\" holds \"unset\", which is not true or false"},
        Row{"a bad id before a bad flag", L"<ply format=\"1\"><sourcePly specified=\"yes\" ref=\"y\"/></ply>",
            L"\"sourcePly/ref\""},
        Row{"a bad reference", L"<ply format=\"1\" name=\"Other\"><cuts><object ref=\"x\"/></cuts></ply>",
            L"\"cuts/object/ref\""},
        // A field given twice, wherever in the record, is read as neither
        // value; the first element in the record's order that does is told.
        Row{"a field given twice", L"<ply format=\"1\" angle=\"0\" name=\"Other\" angle=\"45\"/>",
            L"the field \"angle\" of ply is given twice"},
        Row{"a field given twice after one of the same start",
            L"<ply format=\"1\" drawBorder=\"true\" draw=\"true\" drawBorder=\"false\"/>",
            L"the field \"drawBorder\" of ply is given twice"},
        Row{"a name of one letter given twice", L"<ply format=\"1\" x=\"1\" name=\"Other\" x=\"2\"/>",
            L"the field \"x\" of ply is given twice"},
        Row{"a reference's id given twice", L"<ply format=\"1\"><startPoint ref=\"3\" part=\"1\" ref=\"4\"/></ply>",
            L"the field \"ref\" of startPoint is given twice"},
        Row{"an id in a list given twice", L"<ply format=\"1\"><cuts><object ref=\"3\" ref=\"4\"/></cuts></ply>",
            L"the field \"ref\" of object is given twice"},
        Row{"the record's own field before its reference's",
            L"<ply format=\"1\" name=\"a\" name=\"b\"><lcs ref=\"1\" ref=\"2\"/></ply>",
            L"the field \"name\" of ply is given twice"}}) {
    SCOPED_TRACE(r.what);
    entityOf(plyObject)->setRecord(r.record);
    EXPECT_FALSE(ply.readModel(plyObject));
    EXPECT_EQ(stateOf(ply), before);
    // The same editor goes through the rows, so the flag must follow the latest read. Searching
    // for an empty text finds it at position 0, which is why the check of the reason below also
    // passes for the row without one.
    EXPECT_EQ(ply.isUnreadable(), !r.why.empty());
    EXPECT_NE(ply.getUnreadableReason().find(r.why), std::wstring::npos) << zmapi::utf8(ply.getUnreadableReason());
    // An object without a record has nothing to protect, so the refusal to write is not asked of
    // it.
    if (r.why.empty()) continue;
    EXPECT_FALSE(ply.writeModel(plyObject));
    EXPECT_EQ(entityOf(plyObject)->record(), r.record);
  }

  // A zone's groups and borders are held apart from the zone, in a model its
  // copies could share: a record damaged after them leaves them as they were.
  WrapSomething zoneObject = userObject(zmapi::o3d_UserDesignationObject3D);
  ZoneBaseEditor zone(*layup);
  zone.addNewPliesGroup(45, typeUserAngle, L"");
  zone.setStartPointParam(1, 2, MbName());
  ASSERT_TRUE(zone.writeModel(zoneObject));
  const std::string zoneBefore = stateOf(zone);
  // The name and the start are readable, and the area "x" is the damage. The empty groups would
  // take away the zone's one group and the border would add one, so either list applied too early
  // shows in the state or in the count of groups.
  const std::wstring damaged =
      L"<zone format=\"1\" name=\"Other\" startU=\"7\" area=\"x\"><groups/><borders><border/></borders></zone>";
  entityOf(zoneObject)->setRecord(damaged);
  EXPECT_FALSE(zone.readModel(zoneObject));
  EXPECT_TRUE(zone.isUnreadable());
  EXPECT_EQ(stateOf(zone), zoneBefore);
  EXPECT_EQ(zone.getCountGroups(), 1u);

  // Two kinds of handle with nothing behind them: one whose object was removed from the document,
  // and one that was not set. Reading and writing both fail for them, and the ply stays as it was.
  WrapSomething gone = add(zmapi::o3d_UserDesignationObject3D);
  doc->remove(gone.m_id);
  EXPECT_FALSE(ply.readModel(gone));
  EXPECT_FALSE(ply.writeModel(gone));
  EXPECT_FALSE(ply.writeModel(WrapSomething()));
  EXPECT_FALSE(ply.readModel(WrapSomething()));
  EXPECT_EQ(stateOf(ply), before);

  CompositeModel model;
  model.getSettings().m_PrefixPly = L"Q";
  // Asking for the model of layup 7 creates it, which gives the model something to lose. The
  // prefix and this entry must both outlast the refused records below.
  model.layupModel(7)->createDartModel(dm_twoPoint);
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  // Two negative values in unsigned fields, a dart without an id, and a root element of another
  // name. A negative step is damage and refuses the record, whereas a step of 0 is a number out of
  // range and loads as the default with a notice.
  for (const wchar_t* record :
       {L"<compositeModel format=\"1\"><settings prefixPly=\"X\" plyNumber=\"-3\"/></compositeModel>",
        L"<compositeModel format=\"1\"><settings plyStep=\"-1\"/></compositeModel>",
        L"<compositeModel format=\"1\"><layup key=\"1\"><dart method=\"0\"/></layup></compositeModel>",
        L"<model format=\"1\"/>"}) {
    SCOPED_TRACE(zmapi::utf8(record));
    entityOf(folderObject)->setRecord(record);
    EXPECT_FALSE(readModel(folderObject, model));
    EXPECT_TRUE(model.isUnreadable());
    EXPECT_EQ(model.getSettings().m_PrefixPly, L"Q");
    ASSERT_EQ(model.layupModels().size(), 1u);
    EXPECT_EQ(model.layupModels().begin()->first, 7u);
    EXPECT_FALSE(writeModel(folderObject, model));
    EXPECT_EQ(entityOf(folderObject)->record(), record);
  }
  // The reason is that of the last record in the loop, whose root is "model"; it must name the
  // element that was expected. A row added at the end of the loop would change what this line
  // checks.
  EXPECT_NE(model.getUnreadableReason().find(L"compositeModel"), std::wstring::npos);
  EXPECT_FALSE(writeModel(gone, model));
}

// A record written by a later version keeps what this one does not know,
// in the settings and in their flat-pattern options, through a read and a
// write; what it knows is read as usual.
TEST_F(ObjectModelTest, SettingsKeepFieldsTheyDoNotKnow) {
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  entityOf(folderObject)
      ->setRecord(
          L"<compositeModel format=\"1\"><settings prefixPly=\"Q\" translit=\"true\" future=\"7\">"
          L"<rectify fontHeight=\"5\" later=\"x\"><curve kind=\"2\"/></rectify>"
          L"<palette><entry rgb=\"255\"/></palette></settings></compositeModel>");
  CompositeModel model;
  ASSERT_TRUE(readModel(folderObject, model));
  const CompositeSettings& settings = model.getSettings();
  EXPECT_EQ(settings.m_PrefixPly, L"Q");
  EXPECT_TRUE(settings.m_translit);
  EXPECT_EQ(settings.getRectifySettings().m_RectifyFontHeight, 5.0f);
  EXPECT_EQ(settings.getRectifySettings().m_RectifyRoundType, rtNone) << "absent fields keep their defaults";

  ASSERT_TRUE(writeModel(folderObject, model));
  const std::wstring stored = entityOf(folderObject)->record();
  // The unknown parts are an attribute and an element at two levels, in the settings and in their
  // flat-pattern options. The elements are searched for without their closing slash, so the
  // spacing before it does not matter.
  for (const wchar_t* kept : {L"future=\"7\"", L"later=\"x\"", L"<curve kind=\"2\"", L"<entry rgb=\"255\""})
    EXPECT_NE(stored.find(kept), std::wstring::npos) << zmapi::utf8(kept);
  CompositeModel again;
  ASSERT_TRUE(readModel(folderObject, again));
  EXPECT_EQ(again.getSettings(), settings);
}

// Texts such as "nan", "-inf" and "1e308" do parse as numbers, so they are not damage: the value
// falls back to its default, a notice is given and the rest of the record loads. A text that is no
// number refuses the whole record instead.
TEST_F(ObjectModelTest, OutOfRangeValuesLoadAsDefaultsWithANotice) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  struct Row {
    const char* what;
    std::wstring field;
    double angle, thickness;
  };
  // An angle of 0 and a thickness of 0.00025 are what a ply has when the record gives no usable
  // value. The rows with a bad angle hold no thickness at all, and the row with a bad thickness no
  // angle.
  for (const Row& r :
       {Row{"angle nan", L"angle=\"nan\"", 0, 0.00025}, Row{"angle 1e308", L"angle=\"1e308\"", 0, 0.00025},
        Row{"angle -inf", L"angle=\"-inf\"", 0, 0.00025}, Row{"negative thickness", L"thickness=\"-2\"", 0, 0.00025},
        Row{"in range", L"angle=\"-45\" thickness=\"0.5\"", -45, 0.5}}) {
    SCOPED_TRACE(r.what);
    entityOf(plyObject)->setRecord(L"<ply format=\"1\" name=\"Kept\" " + r.field + L"/>");
    PlyBaseEditor ply(*layup);
    ASSERT_TRUE(ply.readModel(plyObject));
    EXPECT_EQ(ply.getName(), L"Kept");
    EXPECT_EQ(ply.getAngle(), r.angle);
    EXPECT_EQ(ply.getThickness(ThickenssType::common), r.thickness);
    // The row in range is recognized by its angle of -45; a new row without a notice needs that
    // angle too, or a column of its own.
    EXPECT_EQ(ply.getReadNotices().size(), r.angle == -45 ? 0u : 1u);
  }

  // The measures the module computes grow with the part: the area and mass
  // of a ply on a sphere of radius 1e9 mm read back as written.
  entityOf(plyObject)->setRecord(L"<ply format=\"1\" name=\"Kept\" area=\"6.28e+18\" mass=\"1.256e+18\"/>");
  PlyBaseEditor large(*layup);
  ASSERT_TRUE(large.readModel(plyObject));
  EXPECT_TRUE(large.getReadNotices().empty());
  EXPECT_EQ(large.getArea(), 6.28e18);
  EXPECT_EQ(large.getMass(), 1.256e18);

  // An angle given past a whole turn is stored as the same direction, so the
  // record it writes reads back without a notice.
  for (auto [given, stored] : {std::pair{405.0, 45.0}, std::pair{-720.5, -0.5}, std::pair{360.0, 0.0}}) {
    SCOPED_TRACE(given);
    PlyBaseEditor written(*layup);
    written.setAngle(given, typeUserAngle);
    ASSERT_TRUE(written.writeModel(plyObject));
    PlyBaseEditor read(*layup);
    ASSERT_TRUE(read.readModel(plyObject));
    EXPECT_DOUBLE_EQ(read.getAngle(), stored);
    EXPECT_TRUE(read.getReadNotices().empty());
  }

  // The mark scale of a point analysis, within the range its field takes:
  // at 1e308 the marks' ends overflowed to infinity and nothing was drawn.
  WrapSomething analysisObject = userObject(zmapi::o3d_UserDesignationObject3D);
  // Both 1e308 and 0 lie outside the range of the scale and load as 1 with a notice, while 2.5 is
  // taken as it stands. The count of notices below goes by the value 1, so a row that gives 1 as a
  // valid scale would need another test.
  for (auto [field, scale] : {std::pair{L"1e308", 1.0}, std::pair{L"0", 1.0}, std::pair{L"2.5", 2.5}}) {
    SCOPED_TRACE(zmapi::utf8(field));
    entityOf(analysisObject)->setRecord(L"<pointAnalysis format=\"1\" scale=\"" + std::wstring(field) + L"\"/>");
    BasePointAnalysisEditor analysis(std::make_shared<PointAnalysisModel>());
    ASSERT_TRUE(analysis.readModel(analysisObject));
    EXPECT_EQ(analysis.getModel()->getScale(), scale);
    EXPECT_EQ(analysis.getReadNotices().size(), scale == 1.0 ? 1u : 0u);
  }

  // Counts of the folder's settings: a step of 0 would number every ply alike.
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  entityOf(folderObject)
      ->setRecord(L"<compositeModel format=\"1\"><settings plyStep=\"0\" coreStep=\"5\"/></compositeModel>");
  CompositeModel model;
  ASSERT_TRUE(readModel(folderObject, model));
  // One bad count does not cost the others: the step of 0 is replaced by the default of new
  // settings, the 5 beside it is kept, and the single notice names the field by its path.
  EXPECT_EQ(model.getSettings().m_desElemStep, CompositeSettings().m_desElemStep);
  EXPECT_EQ(model.getSettings().m_desCoreStep, 5u);
  ASSERT_EQ(model.getReadNotices().size(), 1u);
  EXPECT_NE(model.getReadNotices()[0].find(L"\"settings/plyStep\""), std::wstring::npos);
}

// Every way a number may be written reads as the nearest double, bit for bit
// what a full parse of the text gives: plain decimals (taken the short way)
// and those with too many digits, an exponent or a point at an end.
TEST_F(ObjectModelTest, NumbersReadAsTheirNearestDouble) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  struct Row {
    const char* field;
    const char* text;
  };
  // Some rows sit at the edges of what a double holds. 9007199254740993 is 2 to the 53rd plus 1,
  // halfway between two doubles, and rounds to the even one, 9007199254740992. 4.9e-324 is the
  // smallest double above zero, and 1.7976931348623157e308 the largest. The negative texts go to
  // the angle and stay within one turn, so no notice is given.
  for (const Row& r : {Row{"area", "0"}, Row{"area", "0.1"}, Row{"area", "0.00025"}, Row{"area", "0.5235987755982988"},
                       Row{"area", "0.30000000000000004"}, Row{"area", "123.456"}, Row{"area", "00012.5000"},
                       Row{"area", "9007199254740992"}, Row{"area", "9007199254740993"},
                       Row{"area", "12345678901234567890"}, Row{"area", "0.1000000000000000055511151231257827"},
                       Row{"area", "4.9e-324"}, Row{"area", "1.7976931348623157e308"}, Row{"area", "1e22"},
                       Row{"area", ".5"}, Row{"area", "5."}, Row{"area", "0.0000000000000000000001"},
                       Row{"angle", "-0"}, Row{"angle", "-45.5"}, Row{"angle", "-0.1"}, Row{"angle", "-359.99999"}}) {
    SCOPED_TRACE(std::string(r.field) + "=" + r.text);
    entityOf(plyObject)->setRecord(L"<ply format=\"1\" " + zmapi::wide(r.field) + L"=\"" + zmapi::wide(r.text) +
                                   L"\"/>");
    PlyBaseEditor ply(*layup);
    ASSERT_TRUE(ply.readModel(plyObject));
    EXPECT_TRUE(ply.getReadNotices().empty());
    double expected = 0;
    const std::string_view text = r.text;
    // The standard library's parse gives the expected value. The check that it used the text to
    // the end guards the table itself: a mistyped row would otherwise be compared with the value
    // of its first part.
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), expected).ptr, text.data() + text.size());
    const double read = std::string_view(r.field) == "area" ? ply.getArea() : ply.getAngle();
    // The bits are compared and not the values, since -0 and 0 are equal as doubles; a lost sign
    // in the row "-0" would pass an ordinary comparison.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected));
  }
  // A sign "+" or a second point is no number, however short the text.
  for (const char* text : {"+5", "1.2.3", "-", "1-"}) {
    SCOPED_TRACE(text);
    entityOf(plyObject)->setRecord(L"<ply format=\"1\" area=\"" + zmapi::wide(text) + L"\"/>");
    PlyBaseEditor ply(*layup);
    EXPECT_FALSE(ply.readModel(plyObject));
    EXPECT_NE(ply.getUnreadableReason().find(L"which is no number"), std::wstring::npos);
  }
}

// Whole numbers read as the library's parse takes them, short or long, in
// an unsigned field ("number") and a signed one ("curveStyle"); a text it
// does not take whole is damage.
TEST_F(ObjectModelTest, WholeNumbersReadAsTheLibraryParsesThem) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  // The texts stand around the limits of the two types. 2147483648 fits the unsigned field but not
  // the signed one, and 4294967296 fits neither. "-0" is read by the signed field, while the
  // unsigned parse accepts no minus sign. "5 " and "1.0" begin with a number but are not taken
  // whole.
  for (const char* text : {"0", "7", "007", "-0", "-7", "999999999", "1000000000", "2147483647", "2147483648",
                           "-2147483648", "-2147483649", "4294967295", "4294967296", "0000000000012", "+5", "", "5 ",
                           "1.0", "-"}) {
    SCOPED_TRACE(text);
    const std::string_view view = text;
    for (const bool isSigned : {false, true}) {
      const char* field = isSigned ? "curveStyle" : "number";
      entityOf(plyObject)->setRecord(L"<ply format=\"1\" " + zmapi::wide(field) + L"=\"" + zmapi::wide(text) +
                                     L"\"/>");
      PlyBaseEditor ply(*layup);
      const bool read = ply.readModel(plyObject);
      std::int64_t expected = 0;
      bool taken = false;
      if (isSigned) {
        int value = 0;
        auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
        // A text counts as taken when it is not empty, the parse reports no error and it stops at
        // the very end. A number too large ends with an error, and "5 " stops one character early.
        taken = !view.empty() && error == std::errc() && end == view.data() + view.size();
        expected = value;
      } else {
        std::uint32_t value = 0;
        auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
        taken = !view.empty() && error == std::errc() && end == view.data() + view.size();
        expected = value;
      }
      ASSERT_EQ(read, taken) << field << ": " << zmapi::utf8(ply.getUnreadableReason());
      if (!taken) {
        EXPECT_NE(ply.getUnreadableReason().find(L"which is no whole number"), std::wstring::npos) << field;
        continue;
      }
      // Both values are widened to 64 signed bits, which hold the full range of either type, so
      // one comparison serves the two fields.
      EXPECT_EQ(isSigned ? std::int64_t{ply.getCurveStyle()} : std::int64_t{ply.getNumber()}, expected) << field;
    }
  }
}

// The joined areas of a ply of merged zones come back in their record's
// order wherever they stand among its other elements, none when it has none.
TEST_F(ObjectModelTest, JoinedAreasReadInTheirRecordsOrder) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  // The first area holds an element "cuts" of its own, a name the ply uses as well, so the reader
  // must keep an area's children apart from the ply's.
  const std::wstring first = L"<joinedArea x=\"1\" y=\"2\" z=\"3\"><cuts /></joinedArea>";
  const std::wstring second = L"<joinedArea x=\"4\" y=\"5\" z=\"6\" />";
  struct Row {
    const char* what;
    std::wstring children;
    std::vector<double> xs;
  };
  for (const Row& r : {Row{"after the other fields", L"<cuts /><splitCuts />" + first + second, {1, 4}},
                       Row{"before them", first + second + L"<cuts /><splitCuts />", {1, 4}},
                       Row{"between them", L"<holes />" + first + L"<cuts /><markers />" + second, {1, 4}},
                       // The holes are the last field the ply reads.
                       Row{"around the last field read", first + L"<holes />" + second, {1, 4}},
                       Row{"one", L"<cuts />" + second, {4}}, Row{"none", L"<cuts /><splitCuts />", {}}}) {
    SCOPED_TRACE(r.what);
    entityOf(plyObject)->setRecord(L"<ply format=\"1\" name=\"Joined\">" + r.children + L"</ply>");
    PlyBaseEditor ply(*layup);
    // Three empty areas are set before the read. They must be replaced, not added to, and the row
    // without areas must leave the list empty.
    ply.setJoinedAreas(std::vector<PlyRecordFields::JoinedArea>(3));
    ASSERT_TRUE(ply.readModel(plyObject)) << zmapi::utf8(ply.getUnreadableReason());
    std::vector<double> xs, zs;
    for (const PlyRecordFields::JoinedArea& area : ply.getJoinedAreas()) {
      xs.push_back(area.start.x);
      zs.push_back(area.start.z);
    }
    EXPECT_EQ(xs, r.xs);
    // The second area, with a z of 6, ends each row that has areas, so the last z is 6 there; 0
    // stands for an empty list on both sides.
    EXPECT_EQ(zs.empty() ? 0.0 : zs.back(), r.xs.empty() ? 0.0 : 6.0);
  }
}

// Records written and read one after another, each in memory a record
// before it gave back: short ones, ones whose elements fill several pages of
// the parse, names long enough to take a block of their own (some larger than
// what is kept between records), in an order where each follows a longer and
// a shorter one. Each reads back its own name and references whole.
TEST_F(ObjectModelTest, RecordsOfEverySizeWriteAndReadOneAfterAnother) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  struct Row {
    int cuts;
    std::size_t name;
  };
  // Sizes jump up and down on purpose: 40,000 letters, then 10, then 120,000. Data left from a
  // longer record, or room kept too small by a shorter one, would show in the name or in the ids
  // that follow.
  for (const Row& r : {Row{0, 5}, Row{300, 40000}, Row{5, 10}, Row{700, 120000}, Row{300, 20000}, Row{200, 5},
                       Row{1, 70000}, Row{0, 3}}) {
    SCOPED_TRACE(std::to_string(r.cuts) + " cuts, a name of " + std::to_string(r.name));
    const std::wstring name(r.name, L'n');
    WrapSomethings cuts;
    for (int i = 0; i < r.cuts; ++i) {
      WrapSomething cut;  // an object gone: the reference keeps its id
      cut.m_id = static_cast<unsigned>(1000 + i);
      cuts.push_back(cut);
    }
    PlyBaseEditor written(*layup);
    written.setName(name);
    written.setCuts(cuts);
    ASSERT_TRUE(written.writeModel(plyObject));
    PlyBaseEditor read(*layup);
    ASSERT_TRUE(read.readModel(plyObject)) << zmapi::utf8(read.getUnreadableReason());
    // Compared inside EXPECT_TRUE so that a failure does not print two names of up to 120,000
    // letters; the trace above already tells the row.
    EXPECT_TRUE(read.getName() == name);
    WrapSomethings list;
    read.getCuts(list);
    ASSERT_EQ(list.size(), cuts.size());
    for (std::size_t i = 0; i < cuts.size(); ++i) ASSERT_EQ(list[i].m_id, cuts[i].m_id) << i;
  }
}

TEST_F(ObjectModelTest, UnknownAttributesAndChildrenSurviveAWrite) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  // The record mixes known fields with an attribute, an element and a nested element the ply does
  // not know. The reference and the dart list are known and are cleared below: the write must keep
  // the unknown parts without bringing back the old values of the known ones.
  entityOf(plyObject)->setRecord(
      L"<ply format=\"1\" name=\"Old\" futureFlag=\"on\" darts=\"4\"><future a=\"1\"><deep/></future>"
      L"<lcs ref=\"99\" part=\"1\" specified=\"true\"/></ply>");
  PlyBaseEditor ply(*layup);
  ASSERT_TRUE(ply.readModel(plyObject));
  ply.setName(L"New");
  ply.setLCS(WrapSomething());
  ply.deleteDart(4);
  ASSERT_TRUE(ply.writeModel(plyObject));
  pugi::xml_document written;
  ASSERT_TRUE(written.load_string(zmapi::utf8(entityOf(plyObject)->record()).c_str()));
  pugi::xml_node root = written.child("ply");
  EXPECT_STREQ(root.attribute("name").value(), "New");
  EXPECT_STREQ(root.attribute("futureFlag").value(), "on");
  EXPECT_TRUE(root.child("future").child("deep"));
  // In pugixml a child that is not there gives an empty node, whose attributes are empty too. The
  // check therefore holds whether the write leaves the element out or writes it without an id.
  EXPECT_FALSE(root.child("lcs").attribute("ref")) << "a cleared reference stays cleared";
  EXPECT_FALSE(root.attribute("darts")) << "and so does an emptied list";

  // In the folder's record: unknown settings and unknown content of a kept
  // layup and dart survive; a removed dart stays removed.
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  entityOf(folderObject)
      ->setRecord(
          L"<compositeModel format=\"1\" extra=\"x\"><settings prefixPly=\"P\" prefixFuture=\"F\"/>"
          L"<layup key=\"5\" tint=\"red\"><dart id=\"1\" method=\"0\" pin=\"2\"/><dart id=\"2\" method=\"0\"/>"
          L"<zone id=\"1\"/></layup><notes>kept</notes></compositeModel>");
  CompositeModel model;
  ASSERT_TRUE(readModel(folderObject, model));
  // The number is the dart's id. Dart 1 stays and must keep its unknown "pin", while dart 2 must
  // not come back with the content carried over from the old record.
  ASSERT_TRUE(model.layupModel(5)->deleteDartModel(2));
  ASSERT_TRUE(writeModel(folderObject, model));
  // Loading replaces what the document held, so nodes taken from the ply's record are no longer
  // valid and the root has to be fetched again.
  ASSERT_TRUE(written.load_string(zmapi::utf8(entityOf(folderObject)->record()).c_str()));
  root = written.child("compositeModel");
  EXPECT_STREQ(root.attribute("extra").value(), "x");
  EXPECT_STREQ(root.child("settings").attribute("prefixFuture").value(), "F");
  EXPECT_STREQ(root.child("notes").text().get(), "kept");
  pugi::xml_node kept = root.find_child_by_attribute("layup", "key", "5");
  EXPECT_STREQ(kept.attribute("tint").value(), "red");
  EXPECT_STREQ(kept.find_child_by_attribute("dart", "id", "1").attribute("pin").value(), "2");
  EXPECT_FALSE(kept.find_child_by_attribute("dart", "id", "2"));
  EXPECT_TRUE(kept.child("zone")) << "items of an unknown list are unknown content";
}

// The record is read back in the same document, without a save, so the references are compared
// with the objects of that document. The full states are compared first, then some values
// directly.
TEST_F(ObjectModelTest, LayupSettingsMarkersAndHolesComeBackFromItsRecord) {
  WrapSomething layupObject = userObject(zmapi::o3d_UserDesignationCompObj);
  WrapSomething marker = curve({{20, 50, 0}, {180, 50, 0}}), ring = square(20, 60);
  auto written = layupOnSkin();
  written->setLCSOption(LcsMoveOption::Central);
  written->setMirroredAngle(true);
  written->setInvertLayupNormal(true);
  written->setExtension(12.5);
  written->setThicknessType(ThickenssType::monolayer);
  written->setMarkers({marker, ring});
  written->setHoleObjects({ring});
  ASSERT_TRUE(written->writeModel(layupObject));

  auto read = std::make_shared<CompBaseEditor>();
  ASSERT_TRUE(read->readModel(layupObject));
  EXPECT_EQ(stateOf(*read), stateOf(*written));
  EXPECT_EQ(read->getLCSOption(), LcsMoveOption::Central);
  WrapSomethings markers, holes;
  read->getMarkers(markers);
  read->getHoleObjects(holes);
  ASSERT_EQ(markers.size(), 2u);
  expectNames(markers[1], ring, *doc);
  ASSERT_EQ(holes.size(), 1u);

  // A copy made by Assign must match in full state, so a field added to the record but forgotten
  // in the assignment shows here, provided it takes part in the state.
  auto copy = std::make_shared<CompBaseEditor>();
  copy->Assign(*read);
  EXPECT_EQ(stateOf(*copy), stateOf(*read)) << "a copied layup takes them too";
}

TEST_F(ObjectModelTest, CoreRecordKeepsSourceBordersDensityAndDisplay) {
  auto layup = layupOnSkin();
  CoreBaseEditor core(*layup);
  WrapSomething body = add(zmapi::o3d_body, {boxShell(0, 10, 0, 10, 0, 10), nullptr, std::nullopt, std::nullopt});
  WrapSomething a = square(10, 20), b = square(30, 40);
  core.setSourceCore(body);
  // Given as b before a, against the order in which the two were made, so a list sorted by id on
  // its way through the record would fail below.
  core.setBorderObjs({b, a});
  core.setDensity(75.5, DensityType::dtAreal);
  core.setDefaultDisplayProp(false);
  core.setCurveStyle(3);
  core.setName(L"Foam");
  // The model and the mass are updated before the state is taken and the record written, so both
  // hold the computed values. The body is a box with sides of 10, which gives the volume of 1000
  // checked at the end.
  ASSERT_TRUE(core.updateModel(0.05));
  core.updateMass();
  const std::string written = stateOf(core);
  WrapSomething coreObject = add(zmapi::o3d_UserDesignationObject3D);
  ASSERT_TRUE(core.writeModel(coreObject));

  CoreBaseEditor read(*layup);
  ASSERT_TRUE(read.readModel(coreObject));
  WrapSomething source;
  read.getSourceCore(source);
  expectNames(source, body, *doc);
  WrapSomethings borders = read.getBorderObjs();
  ASSERT_EQ(borders.size(), 2u);
  expectNames(borders[0], b, *doc);
  expectNames(borders[1], a, *doc);
  // Starts as the other kind of density, so that the areal kind checked below must have been set
  // by the getter.
  DensityType type = DensityType::dtVolume;
  EXPECT_EQ(read.getDensity(type), 75.5);
  EXPECT_EQ(type, DensityType::dtAreal);
  EXPECT_FALSE(read.hasDefaultDisplayProp());
  EXPECT_EQ(read.getCurveStyle(), 3);
  EXPECT_EQ(read.getVolume(), 1000.0);
  EXPECT_EQ(stateOf(read), written);
}

// The look for an attribute given twice, on elements of a few attributes,
// of a ply's some thirty-five, and of more than its table of names takes.
TEST(RepeatedAttribute, FindsTheFirstElementThatGivesANameTwice) {
  // Builds a ply with the attributes a0, a1 and so on, each holding its own number, and puts the
  // extra text after them. A count of 35 with an extra a17 gives 36 attributes, the last of which
  // repeats the eighteenth.
  auto manyNames = [](int count, const char* extra) {
    std::string xml = "<ply";
    for (int i = 0; i < count; ++i) xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return xml + extra + "><lcs/><material ref=\"1\" part=\"1\"/></ply>";
  };
  const struct {
    std::string xml;
    const char* element;  // null: none repeats
    const char* name;
  } cases[] = {
      {"<ply angle=\"0\" area=\"1\"><lcs specified=\"false\"/></ply>", nullptr, nullptr},
      {"<ply angle=\"0\" area=\"1\" angle=\"45\"/>", "ply", "angle"},
      {"<ply angle=\"0\"><cuts/><startPoint ref=\"3\" part=\"1\" ref=\"4\"/></ply>", "startPoint", "ref"},
      {manyNames(35, ""), nullptr, nullptr},
      {manyNames(35, " a17=\"x\""), "ply", "a17"},
      {manyNames(100, ""), nullptr, nullptr},
      {manyNames(100, " a99=\"x\""), "ply", "a99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    pugi::xml_document document;
    // The parser accepts an element that gives an attribute twice and keeps both, so the load
    // succeeds for these cases as well and finding the repeat is left to the search below.
    ASSERT_TRUE(document.load_string(c.xml.c_str()));
    // The node is a handle into the document, which must outlive it. In the third case the repeat
    // lies in a child, so the search has to go below the element it is given and return the child.
    const auto [node, name] = zmapi::repeatedAttribute(document.document_element());
    if (!c.element) {
      EXPECT_FALSE(node);
      EXPECT_EQ(name, nullptr);
      continue;
    }
    ASSERT_TRUE(node);
    EXPECT_STREQ(node.name(), c.element);
    EXPECT_STREQ(name, c.name);
  }
}
