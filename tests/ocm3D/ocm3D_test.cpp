// The composite object model: records that survive a saved and reopened
// document, refusal of damaged records, the ply contour on its layup's
// surface and its preview, failures and warnings on demand, the layup's kind
// predicates, naming counters and unit tables.
#include "CompositeModel.h"
#include "CompRebuilder.h"
#include "CoreRebuilder.h"
#include "Handles.h"
#include "NetFiberBaseEditor.h"
#include "PlyChecker.h"
#include "PlyRebuilder.h"
#include "PointAnalysis.h"
#include "Polygons2D.h"
#include "ShellRegion.h"
#include "UnitExchange.h"
#include "ZoneRebuilder.h"

#include "Host.h"
#include "Text.h"

#include <fmt/xchar.h>
#include <pugixml.hpp>
#include <sstream>
#include "Text.h"

#include "MbAttribute.h"
#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"
#include "MbSphereSurface.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <gtest/gtest.h>

using namespace ocm3D;
using zmapi::IModelObjectPtr;
using zmapi::SmartPtr;
using zmapi::host::Application;
using zmapi::host::Document;
using zmapi::host::Entity;

namespace {
// The host order of an object-model colour: red and blue exchanged.
std::uint32_t hostColor(std::uint32_t rgb) {
  // Green stays in place while the outer bytes change sides, and anything above the lower 24 bits
  // is dropped: 0xFFA000 becomes 0x00A0FF. For a 24-bit colour a second call gives the first value
  // back, so the same function converts either way.
  return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}
}  // namespace

namespace {

// The directory is made on demand, and create_directories accepts one that is already there. A
// name gives the same path on each run, so two tests that save a file need different names or they
// would meet each other's document.
std::filesystem::path tempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "torvela-ocm3d-tests";
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Turns a handle into the live host object behind it, or null when that object has been deleted.
// The tests use it both to reach the stored record text and to see whether a reference still leads
// anywhere.
Entity* entityOf(const WrapSomething& handle) {
  return zmapi::host::resolve(handle);
}

// The handle of the object with that id in `doc`.
WrapSomething handleIn(Document& doc, unsigned id) {
  // The lookup goes by id in the document passed in, not in the active one. This is how a test
  // finds the counterpart of an object after the document was saved and reopened, since the ids
  // stay the same; an unknown id gives an empty handle.
  Entity* entity = doc.find(id);
  if (!entity) return {};
  return zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(SmartPtr<zmapi::IModelObject>(entity->asModelObject())));
}

// Handles name the same object of `doc`, which is live.
void expectNames(const WrapSomething& read, const WrapSomething& written, Document& doc) {
  // Equal ids are not enough: the handle must also resolve to the very entity the given document
  // holds, so one that still pointed into the original document would fail here. The ASSERT leaves
  // this helper only, and the calling test goes on.
  EXPECT_EQ(read.m_id, written.m_id);
  ASSERT_NE(doc.find(written.m_id), nullptr);
  EXPECT_EQ(entityOf(read), doc.find(written.m_id));
  EXPECT_TRUE(read.obj);
}

// A part with a flat skin of one face "F0" over [0, 200] x [0, 100] in the
// plane z = 0, and curves, points and a coordinate system on it.
class ObjectModelTest : public ::testing::Test {
protected:
  // Creates the host object first and gives it its geometry afterwards. The four slots of the
  // geometry are, in order, a shell, a curve, a point and a placement, and the callers leave those
  // that do not apply empty.
  WrapSomething add(int type, zmapi::host::Geometry geometry = {}) {
    IModelObjectPtr object = doc->GetWorkPart()->NewEntity(type);
    Entity* entity = zmapi::host::entityOf(SmartPtr<zmapi::IAPIObject>(object));
    entity->setGeometry(std::move(geometry));
    return handleIn(*doc, entity->id());
  }
  WrapSomething curve(std::vector<MbCartPoint3D> points) {
    return add(zmapi::o3d_polyline, {nullptr, std::make_shared<MbPolyline3D>(std::move(points)), std::nullopt,
                                     std::nullopt});
  }
  // The corners lie on the diagonal from (low, low) to (high, high), and the first point is
  // repeated to close the curve. square(20, 60) therefore bounds 40 x 40 = 1600 mm2, a number
  // several area checks below rely on.
  WrapSomething square(double low, double high) {
    return curve({{low, low, 0}, {high, low, 0}, {high, high, 0}, {low, high, 0}, {low, low, 0}});
  }
  // The point lies in the plane of the skin, so its x and y are also its parameters on the face
  // F0.
  WrapSomething point(double x, double y) {
    return add(zmapi::o3d_point3D, {nullptr, nullptr, MbCartPoint3D(x, y, 0), std::nullopt});
  }
  // A plain designation object goes straight into the work part; other kinds are created inside
  // the user folder {G}, which is made on first use. A test that looks the folder up itself must
  // therefore have asked for such an object before.
  WrapSomething userObject(int type) {
    if (type == zmapi::o3d_UserDesignationObject3D) return add(type);
    zmapi::IUserFolderPtr folder = doc->GetWorkPart()->FindUserFolder(L"{G}");
    if (!folder) folder = doc->GetWorkPart()->CreateUserFolder(L"{G}", 997, 0xE07D, L"Composite");
    return zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(folder->CreateObject(type)));
  }
  // Elements built on the layup read its surface, holes and markers again when they rebuild, so
  // the layup has to live at least as long as they do. The tests keep the shared pointer in a
  // local declared ahead of the elements.
  std::shared_ptr<CompBaseEditor> layupOnSkin() {
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setObj(skin);
    return layup;
  }
  // Everything an editor holds, as the record it would write.
  static std::string stateOf(const RebuilderBaseImp& editor) {
    // Serialises under a neutral node name, so editors can be compared by text whatever their
    // record is called. Two equal strings mean equal records; a value that saveRecord does not
    // write would go unnoticed.
    pugi::xml_document record;
    pugi::xml_node node = record.append_child("state");
    editor.saveRecord(node);
    std::ostringstream out;
    record.save(out);
    return out.str();
  }

  // These members are initialised in the order they are declared, and that order matters: the
  // document needs the application, and the skin is added to the document. Moving skin above doc
  // would create the body in a document that does not exist yet.
  SmartPtr<Application> app = Application::create();
  SmartPtr<Document> doc = app->newDocument(zmapi::zmDocumentPart, L"Part");
  // The plane has its parameters in millimetres over [0, 200] x [0, 100] with the default
  // placement, so u equals x and v equals y. Tests may write a start point as coordinates or as
  // face parameters and mean the same spot; the whole face measures 20000 mm2.
  WrapSomething skin = add(
      zmapi::o3d_body, {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                            std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0"))}),
                        nullptr, std::nullopt, std::nullopt});
};

// Three records are written here, for a ply, its layup and the folder's model, and then read into
// fresh editors from the reopened document. The ids written down before saving are the link
// between both documents, so each reference is compared with the entity of that id in the reopened
// one.
TEST_F(ObjectModelTest, RecordsComeBackFromAReopenedDocumentWithDeletedReferencesMissing) {
  WrapSomething lcs = add(zmapi::o3d_localCS, {nullptr, nullptr, MbCartPoint3D(5, 6, 0), MbPlacement3D()});
  WrapSomething cut = curve({{100, -10, 0}, {100, 110, 0}});
  WrapSomething hole = square(20, 60), marker = curve({{10, 10, 0}, {30, 10, 0}});
  WrapSomething start = point(50, 50), corner = point(0, 0);
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  WrapSomething sourceObject = userObject(zmapi::o3d_UserDesignationObject3D);
  WrapSomething layupObject = userObject(zmapi::o3d_UserDesignationCompObj);
  WrapSomething parentObject = userObject(zmapi::o3d_UserDesignationCompObj);
  WrapSomething folder = zmapi::host::handleOf(
      SmartPtr<zmapi::IAPIObject>(doc->GetWorkPart()->FindUserFolder(L"{G}")));

  // The layup is filled and later read before the ply, because the ply takes its base surface from
  // it.
  auto layup = layupOnSkin();
  layup->setName(L"Skin \u00e9 <1>");
  layup->setDesignation(L"L001");
  layup->setNumber(1);
  layup->setLCS(lcs);
  layup->setLCSCenter(corner);
  layup->setMaterialXML(L"<material name=\"T300\" form=\"fabric\"/>");
  layup->setUseLayupMaterial(false);
  layup->setCut(cut);
  layup->setParent(parentObject);
  layup->setLCSBasePoint(corner);
  layup->setBorderType(true);
  layup->setTechnological(false);
  layup->setElementKind(SingleModelType::Ply);

  PlyBaseEditor ply(*layup);
  ply.setName(L"Ply 3");
  ply.setDesignation(L"P003");
  ply.setNumber(3);
  // The hole curve stands in the cuts, the boundary cuts and the markers at once. The lists must
  // come back separately, each with its own order and length, even though they share an object.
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
  ply.setThickness(0.3, ThickenssType::common);
  ply.setThickness(0.1, ThickenssType::monolayer);
  ply.setArealDensity(310.5);
  // The rebuild has to come before the write: it works out the area, the mass and the start
  // point's face and parameters, which are compared below with what the record gives back.
  ASSERT_TRUE(ply.updateModel(0.05));

  CompositeModel model;
  // Both settings and rectify are references into the model, so the assignments change what is
  // written, and the same settings object serves as the expected value after reading.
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
  std::shared_ptr<ImpCompModel> darts = model.layupModel(layupObject.m_id);
  // This first dart exists only to be deleted again. The second one keeps id 2 although it becomes
  // the only dart at index 0, and after the round trip the next new dart must get 3, so the ids
  // already used have to survive in the record.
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

  ASSERT_TRUE(ply.writeModel(plyObject));
  ASSERT_TRUE(layup->writeModel(layupObject));
  ASSERT_TRUE(writeModel(folder, model));
  EXPECT_NE(entityOf(plyObject)->record().find(L"<ply format=\"1\""), std::wstring::npos)
      << "a record is text a person can read";
  auto file = tempFile("records.hpx");
  ASSERT_TRUE(app->saveDocument(*doc, file.wstring()));
  SmartPtr<Document> reopened = app->openDocument(file.wstring());
  ASSERT_TRUE(reopened);
  app->setActiveDocument(doc.get());  // references resolve where the record is, not in the active document
  // Translates a handle of the original document into one of the reopened document by its id, so
  // the readers below are never handed an object of the original.
  auto objectThere = [&](const WrapSomething& h) { return handleIn(*reopened, h.m_id); };

  // A fresh editor, so nothing checked below can be left over from the one that wrote the record.
  auto readLayup = std::make_shared<CompBaseEditor>();
  ASSERT_TRUE(readLayup->readModel(objectThere(layupObject)));
  EXPECT_EQ(readLayup->getName(), L"Skin \u00e9 <1>");
  EXPECT_EQ(readLayup->getFullName(L" ", true, true), L"L001 Skin \u00e9 <1>");
  EXPECT_EQ(readLayup->getNumber(), 1u);
  EXPECT_EQ(readLayup->getMaterialXML(), L"<material name=\"T300\" form=\"fabric\"/>");
  EXPECT_EQ(readLayup->getMaterialName(), L"T300");
  EXPECT_FALSE(readLayup->getUseLayupMaterial());
  EXPECT_TRUE(readLayup->getBorderType());
  EXPECT_EQ(readLayup->isTechnological(), std::optional<bool>(false));
  EXPECT_EQ(readLayup->getElementKind(), SingleModelType::Ply);
  // The getters are held as member pointers so one loop can check them alike. getLCS belongs to
  // the base class, and its pointer converts to one of the derived class, which lets it stand
  // beside the layup's own getters.
  struct Reference {
    void (CompRebuilder::*get)(WrapSomething&, bool&) const;
    WrapSomething written;
  };
  for (const Reference& r : {Reference{&CompRebuilder::getObj, skin}, Reference{&CompRebuilder::getCut, cut},
                             Reference{&CompRebuilder::getParent, parentObject},
                             Reference{&CompRebuilder::getLCSBasePoint, corner},
                             Reference{&RebuilderBaseImp::getLCS, lcs}}) {
    WrapSomething handle;
    // Starts as false so that the getter itself has to report the reference as specified.
    bool specified = false;
    ((*readLayup).*r.get)(handle, specified);
    EXPECT_TRUE(specified);
    expectNames(handle, r.written, *reopened);
  }
  WrapSomething handle;
  bool specified = false;
  readLayup->getLCSCenter(handle, specified);
  expectNames(handle, corner, *reopened);
  ASSERT_TRUE(readLayup->getFaceShell()) << "the base surface is found in the reopened document";

  // Built on the layup that was just read, so the ply's references and its surface both come from
  // the reopened document.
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
  // No rebuild has run on this editor, so area and mass come out of the record itself. The
  // comparison is exact, which asks that a number be written with enough digits to give back the
  // same double.
  EXPECT_EQ(readPly.getArea(), ply.getArea());
  EXPECT_EQ(readPly.getMass(), ply.getMass());
  // On the plane the parameters are the coordinates, so the start point at (50, 50) must come back
  // as u = 50 and v = 50 on the face F0.
  double u = 0, v = 0;
  MbName face;
  readPly.getStartPointParam(u, v, face);
  EXPECT_EQ(u, 50);
  EXPECT_EQ(v, 50);
  EXPECT_EQ(face, MbName(L"F0"));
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
  readPly.getStartPoint(handle);
  expectNames(handle, start, *reopened);
  // The assignment in the argument resets the flag and passes the same variable on by reference,
  // so a true left from an earlier call cannot satisfy the check after it.
  readPly.getSourcePly(handle, specified = false);
  EXPECT_TRUE(specified);
  expectNames(handle, sourceObject, *reopened);
  readPly.getConstraintCurve(handle);
  expectNames(handle, marker, *reopened);

  // The folder model is read into an empty object; its layup entry is then looked up by the id of
  // the layup object, the key under which it was created.
  CompositeModel readBack;
  ASSERT_TRUE(readModel(objectThere(folder), readBack));
  EXPECT_EQ(readBack.getSettings(), settings);
  ASSERT_EQ(readBack.layupModels().size(), 1u);
  std::shared_ptr<ImpCompModel> readDarts = readBack.layupModel(layupObject.m_id);
  ASSERT_EQ(readDarts->getDartModelCount(), 1u);
  std::shared_ptr<IDartModel> readDart = readDarts->getDartModel(0);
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

  // The cut is deleted after the record was written, so the record still names it. A second editor
  // reads the same record: the list keeps its length and order, so the hole stays at index 1 and
  // the lost cut can still be told by its id.
  reopened->remove(cut.m_id);
  PlyBaseEditor afterDelete(*readLayup);
  ASSERT_TRUE(afterDelete.readModel(objectThere(plyObject)));
  afterDelete.getCuts(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].m_id, cut.m_id) << "a deleted reference keeps its id";
  EXPECT_TRUE(list[0].isDefined());
  EXPECT_FALSE(list[0].obj);
  EXPECT_EQ(entityOf(list[0]), nullptr) << "and is missing";
  expectNames(list[1], hole, *reopened);
}

// An editor with no references writes its record, and a second editor that does hold one reads it.
// Absent references have to overwrite what the reader had before, not merely be skipped.
TEST_F(ObjectModelTest, EmptyReferencesStayEmpty) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = std::make_shared<CompBaseEditor>();
  PlyBaseEditor ply(*layup);
  ASSERT_TRUE(ply.writeModel(plyObject));
  PlyBaseEditor read(*layup);
  // Gives the reader a source ply beforehand; if reading only filled in what the record holds,
  // this handle would remain. The flags below start as true for the same reason.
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

// One editor goes through the whole table of bad records, and its state is compared after each. A
// read that took over some fields before it met the bad one would show at once, because the
// refused records carry the name Other while the editor holds Kept.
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
  // The text of a good record is kept to derive a damaged one from it: cut at half its length it
  // is no longer well-formed XML.
  const std::wstring valid = entityOf(plyObject)->record();
  const std::string before = stateOf(ply);

  // Each refused record says why, naming the field, and is kept as stored:
  // the editor refuses to write over it until a record is read again.
  struct Row {
    const char* what;
    std::wstring record;
    std::wstring why;
  };
  // An empty reason marks the one row where there is simply no record. That read fails too, but
  // the editor does not count as unreadable, so the checks on the reason and on the refused write
  // do not apply to it. The other rows expect the name of the field, given as a path such as
  // cuts/object/ref where it lies in a child.
  for (const Row& r : {Row{"no record", L"", L""}, Row{"not XML", L"this is no record", L"no XML"},
                       Row{"cut short", valid.substr(0, valid.size() / 2), L"no XML"},
                       Row{"a layup's record", entityOf(layupObject)->record(), L"record of layup, not of ply"},
                       Row{"newer format", L"<ply format=\"2\" name=\"Other\"/>", L"format 2"},
                       Row{"no format", L"<ply name=\"Other\"/>", L"\"format\""},
                       Row{"a number that is none", L"<ply format=\"1\" name=\"Other\" angle=\"forty\"/>", L"\"angle\""},
                       Row{"a kind out of range", L"<ply format=\"1\" name=\"Other\" angleType=\"99\"/>", L"\"angleType\""},
                       Row{"a bad flag", L"<ply format=\"1\" name=\"Other\" useLayupMaterial=\"yes\"/>",
                           L"\"useLayupMaterial\""},
                       Row{"a bad reference", L"<ply format=\"1\" name=\"Other\"><cuts><object ref=\"x\"/></cuts></ply>",
                           L"\"cuts/object/ref\""}}) {
    SCOPED_TRACE(r.what);
    // The text is put into the host object directly, past the editor, as a foreign or damaged
    // document would present it.
    entityOf(plyObject)->setRecord(r.record);
    EXPECT_FALSE(ply.readModel(plyObject));
    EXPECT_EQ(stateOf(ply), before);
    EXPECT_EQ(ply.isUnreadable(), !r.why.empty());
    // Finding an empty text succeeds at position 0, so the row without a reason passes this line
    // whatever the editor says.
    EXPECT_NE(ply.getUnreadableReason().find(r.why), std::wstring::npos) << zmapi::utf8(ply.getUnreadableReason());
    if (r.why.empty()) continue;
    EXPECT_FALSE(ply.writeModel(plyObject));
    EXPECT_EQ(entityOf(plyObject)->record(), r.record);
  }

  // An object that once existed and was deleted is refused for reading and writing just like an
  // empty handle, and the editor keeps its content.
  WrapSomething gone = add(zmapi::o3d_UserDesignationObject3D);
  doc->remove(gone.m_id);
  EXPECT_FALSE(ply.readModel(gone));
  EXPECT_FALSE(ply.writeModel(gone));
  EXPECT_FALSE(ply.writeModel(WrapSomething()));
  EXPECT_FALSE(ply.readModel(WrapSomething()));
  EXPECT_EQ(stateOf(ply), before);

  // The model gets a prefix and an entry for layup 7 first, so that a refused read can be seen to
  // leave both in place.
  CompositeModel model;
  model.getSettings().m_PrefixPly = L"Q";
  model.layupModel(7)->createDartModel(dm_twoPoint);
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  // The first record has a good prefix X ahead of a negative counter: the prefix must not be taken
  // over when a later field makes the record invalid, so Q stays. The others have a negative step,
  // a dart without an id, and a root element of another name.
  for (const wchar_t* record : {L"<compositeModel format=\"1\"><settings prefixPly=\"X\" plyNumber=\"-3\"/></compositeModel>",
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
  // The last record of the loop had the root element model, so the reason that remains names the
  // element that was expected.
  EXPECT_NE(model.getUnreadableReason().find(L"compositeModel"), std::wstring::npos);
  EXPECT_FALSE(writeModel(gone, model));
}

// A record written by a later version keeps what this one does not know,
// in the settings and in their flat-pattern options, through a read and a
// write; what it knows is read as usual.
TEST_F(ObjectModelTest, SettingsKeepFieldsTheyDoNotKnow) {
  // The unknown content sits at several depths: an attribute of the settings, an attribute and a
  // child inside rectify, and a whole palette element with an entry of its own. Beside it stand
  // known fields, so both kinds have to pass through the same read and write.
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  entityOf(folderObject)
      ->setRecord(L"<compositeModel format=\"1\"><settings prefixPly=\"Q\" translit=\"true\" future=\"7\">"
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
  // The check is on the stored text rather than on the model, since the model has no member
  // through which the unknown parts could be asked for.
  for (const wchar_t* kept : {L"future=\"7\"", L"later=\"x\"", L"<curve kind=\"2\"", L"<entry rgb=\"255\""})
    EXPECT_NE(stored.find(kept), std::wstring::npos) << zmapi::utf8(kept);
  CompositeModel again;
  ASSERT_TRUE(readModel(folderObject, again));
  EXPECT_EQ(again.getSettings(), settings);
}

// A number that can be read but lies outside its range does not refuse the record, unlike a text
// such as forty in the test of damaged records. The value falls back to its default, the rest of
// the record is taken, and a notice is added.
TEST_F(ObjectModelTest, OutOfRangeValuesLoadAsDefaultsWithANotice) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  struct Row {
    const char* what;
    std::wstring field;
    double angle, thickness;
  };
  // The default angle is 0 and the default thickness 0.00025, so these are what the rows with a
  // bad field expect. The value 1e308 is finite and parses well; it is turned down by the range
  // alone. The last row shows that good values pass unchanged.
  for (const Row& r : {Row{"angle nan", L"angle=\"nan\"", 0, 0.00025}, Row{"angle 1e308", L"angle=\"1e308\"", 0, 0.00025},
                       Row{"angle -inf", L"angle=\"-inf\"", 0, 0.00025},
                       Row{"negative thickness", L"thickness=\"-2\"", 0, 0.00025},
                       Row{"in range", L"angle=\"-45\" thickness=\"0.5\"", -45, 0.5}}) {
    SCOPED_TRACE(r.what);
    entityOf(plyObject)->setRecord(L"<ply format=\"1\" name=\"Kept\" " + r.field + L"/>");
    PlyBaseEditor ply(*layup);
    ASSERT_TRUE(ply.readModel(plyObject));
    EXPECT_EQ(ply.getName(), L"Kept");
    EXPECT_EQ(ply.getAngle(), r.angle);
    EXPECT_EQ(ply.getThickness(ThickenssType::common), r.thickness);
    // The angle -45 occurs in the in-range row alone and so serves to tell it apart: no notice
    // there, exactly one in the rows with a bad field.
    EXPECT_EQ(ply.getReadNotices().size(), r.angle == -45 ? 0u : 1u);
  }

  // An angle given past a whole turn is stored as the same direction, so the
  // record it writes reads back without a notice.
  for (auto [given, stored] : {std::pair{405.0, 45.0}, std::pair{-720.5, -0.5}, std::pair{360.0, 0.0}}) {
    // Whole turns are taken off and the sign is kept: 405 - 360 = 45, -720.5 + 720 = -0.5, and 360
    // becomes 0.
    SCOPED_TRACE(given);
    PlyBaseEditor written(*layup);
    written.setAngle(given, typeUserAngle);
    ASSERT_TRUE(written.writeModel(plyObject));
    PlyBaseEditor read(*layup);
    ASSERT_TRUE(read.readModel(plyObject));
    EXPECT_DOUBLE_EQ(read.getAngle(), stored);
    EXPECT_TRUE(read.getReadNotices().empty());
  }

  // Counts of the folder's settings: a step of 0 would number every ply alike.
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  entityOf(folderObject)->setRecord(L"<compositeModel format=\"1\"><settings plyStep=\"0\" coreStep=\"5\"/></compositeModel>");
  CompositeModel model;
  ASSERT_TRUE(readModel(folderObject, model));
  // The expected step is read from fresh settings instead of a literal, so the check follows the
  // default if it changes. The core step 5 beside it is taken as it stands, and the single notice
  // names the path of the replaced field.
  EXPECT_EQ(model.getSettings().m_desElemStep, CompositeSettings().m_desElemStep);
  EXPECT_EQ(model.getSettings().m_desCoreStep, 5u);
  ASSERT_EQ(model.getReadNotices().size(), 1u);
  EXPECT_NE(model.getReadNotices()[0].find(L"\"settings/plyStep\""), std::wstring::npos);
}

// Writing merges the editor's values into the record it has read. The test looks at both sides of
// that: content the editor does not know must remain, while known content that was cleared since
// must not return from the old text.
TEST_F(ObjectModelTest, UnknownAttributesAndChildrenSurviveAWrite) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = layupOnSkin();
  entityOf(plyObject)->setRecord(
      L"<ply format=\"1\" name=\"Old\" futureFlag=\"on\" darts=\"4\"><future a=\"1\"><deep/></future>"
      L"<lcs ref=\"99\" part=\"1\" specified=\"true\"/></ply>");
  PlyBaseEditor ply(*layup);
  ASSERT_TRUE(ply.readModel(plyObject));
  // One known field is changed, one reference is emptied and the single dart in the list is
  // deleted, which gives the merge one case each of replacing, clearing and emptying.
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
  // In pugixml a missing child is a null node, and asking it for an attribute gives an empty
  // attribute. The check therefore holds whether the element is gone altogether or stands there
  // without a reference.
  EXPECT_FALSE(root.child("lcs").attribute("ref")) << "a cleared reference stays cleared";
  EXPECT_FALSE(root.attribute("darts")) << "and so does an emptied list";

  // In the folder's record: unknown settings and unknown content of a kept
  // layup and dart survive; a removed dart stays removed.
  WrapSomething folderObject = userObject(zmapi::o3d_UserDesignationCompObj);
  entityOf(folderObject)->setRecord(
      L"<compositeModel format=\"1\" extra=\"x\"><settings prefixPly=\"P\" prefixFuture=\"F\"/>"
      L"<layup key=\"5\" tint=\"red\"><dart id=\"1\" method=\"0\" pin=\"2\"/><dart id=\"2\" method=\"0\"/>"
      L"<zone id=\"1\"/></layup><notes>kept</notes></compositeModel>");
  CompositeModel model;
  ASSERT_TRUE(readModel(folderObject, model));
  // Dart 2 is removed between reading and writing. Layups are found again by their key and darts
  // by their id, so the unknown pin of dart 1 stays with dart 1 and the removed dart does not come
  // back with the old text.
  ASSERT_TRUE(model.layupModel(5)->deleteDartModel(2));
  ASSERT_TRUE(writeModel(folderObject, model));
  ASSERT_TRUE(written.load_string(zmapi::utf8(entityOf(folderObject)->record()).c_str()));
  root = written.child("compositeModel");
  EXPECT_STREQ(root.attribute("extra").value(), "x");
  EXPECT_STREQ(root.child("settings").attribute("prefixFuture").value(), "F");
  EXPECT_STREQ(root.child("notes").text().get(), "kept");
  pugi::xml_node kept = root.find_child_by_attribute("layup", "key", "5");
  EXPECT_STREQ(kept.attribute("tint").value(), "red");
  EXPECT_STREQ(kept.find_child_by_attribute("dart", "id", "1").attribute("pin").value(), "2");
  // A known list item that is gone from the model must vanish, whereas the zone element beside it
  // belongs to no known list and stays.
  EXPECT_FALSE(kept.find_child_by_attribute("dart", "id", "2"));
  EXPECT_TRUE(kept.child("zone")) << "items of an unknown list are unknown content";
}

// Each row gives the cuts, the start point and the piece expected, as its area and bounding box.
// The piece is the one that holds the start point, so the same cut x = 100 gives the left or the
// right half depending on where the start lies.
TEST_F(ObjectModelTest, PlyContourIsTheFacePieceHoldingTheStartPoint) {
  struct Row {
    const char* what;
    std::vector<WrapSomething> cuts;
    std::optional<std::pair<double, double>> start;
    double area;
    double minX, maxX, minY, maxY;
  };
  WrapSomething across = curve({{100, -10, 0}, {100, 110, 0}});
  WrapSomething along = curve({{-10, 50, 0}, {210, 50, 0}});
  WrapSomething shortDiagonal = curve({{90, 40, 0}, {110, 60, 0}});
  WrapSomething ring = square(20, 60);
  // The short diagonal from (90, 40) to (110, 60) is carried on along its line y = x - 50 until it
  // meets the edges at (50, 0) and (150, 100); the piece with (150, 20) then has (150 + 50) / 2 x
  // 100 = 10000 mm2. With the ring and the cut y = 50 together, 40 x 30 = 1200 mm2 of the ring
  // remain.
  for (const Row& r : {
           Row{"no cut", {}, std::nullopt, 20000, 0, 200, 0, 100},
           Row{"no cut, a start point", {}, {{150, 20}}, 20000, 0, 200, 0, 100},
           Row{"one cut, start on the left", {across}, {{50, 50}}, 10000, 0, 100, 0, 100},
           Row{"one cut, start on the right", {across}, {{150, 50}}, 10000, 100, 200, 0, 100},
           Row{"a short cut reaches the edges", {shortDiagonal}, {{150, 20}}, 10000, 50, 200, 0, 100},
           Row{"two cuts", {across, along}, {{150, 25}}, 5000, 100, 200, 0, 50},
           Row{"a closed cut", {ring}, {{30, 30}}, 1600, 20, 60, 20, 60},
           Row{"a closed and an open cut", {ring, along}, {{30, 30}}, 1200, 20, 60, 20, 50},
       }) {
    SCOPED_TRACE(r.what);
    auto layup = layupOnSkin();
    auto ply = std::make_shared<PlyBaseEditor>(*layup);
    // The ply has to be among the layup's elements for the layup's mass to include it, which is
    // compared further down.
    layup->elements().push_back(ply);
    ply->setCuts(r.cuts);
    ply->setArealDensity(200);
    if (r.start) ply->setStartPoint(point(r.start->first, r.start->second));
    ASSERT_TRUE(ply->updateModel(0.05));
    EXPECT_TRUE(ply->getErrors().empty());
    EXPECT_NEAR(ply->getArea(), r.area, 1e-6);
    // One mm2 is 1e-6 m2 and one gram 1e-3 kg, which makes the factor 1e-9: the whole face at 200
    // g/m2 weighs 20000 x 200 x 1e-9 = 0.004 kg.
    EXPECT_NEAR(ply->getMass(), r.area * 200 * 1e-9, 1e-15) << "mm2 at g/m2 gives kg";
    EXPECT_NEAR(layup->getMass(), ply->getMass(), 1e-15);

    std::vector<SPtr<MbCurve3D>> curves;
    ply->getCurves(curves);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->IsA(), st_Contour3D);
    EXPECT_TRUE(curves[0]->IsClosed());
    std::vector<MbCartPoint3D> vertices;
    curves[0]->GetVertices(vertices);
    // The box starts empty and grows with each vertex, so it ends up as the extent of the contour
    // in the plane.
    MbRect box;
    for (const MbCartPoint3D& p : vertices) {
      box.Include(MbCartPoint(p.x, p.y));
      EXPECT_NEAR(p.z, 0, 1e-12);
    }
    EXPECT_NEAR(box.left, r.minX, 1e-9);
    EXPECT_NEAR(box.right, r.maxX, 1e-9);
    EXPECT_NEAR(box.bottom, r.minY, 1e-9);
    EXPECT_NEAR(box.top, r.maxY, 1e-9);
  }
}

// Two ways to fail: a layup without a base surface, and a start point outside the piece that is
// left. Both must leave exactly one error text, and the second must leave no contour behind.
TEST_F(ObjectModelTest, PlyRebuildFailsWithoutSurfaceOrWithTheStartPointCutAway) {
  auto bare = std::make_shared<CompBaseEditor>();
  PlyBaseEditor floating(*bare);
  EXPECT_FALSE(floating.updateModel(0.05));
  EXPECT_EQ(floating.getErrors().size(), 1u);

  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  // A closed cut keeps its inside, 20 to 60 in both directions, so a start at (100, 80) lies in no
  // piece the ply could take.
  ply.setCuts({square(20, 60)});
  ply.setStartPoint(point(100, 80));
  EXPECT_FALSE(ply.updateModel(0.05));
  EXPECT_EQ(ply.getErrors().size(), 1u);
  std::vector<SPtr<MbCurve3D>> curves;
  ply.getCurves(curves);
  EXPECT_TRUE(curves.empty());

  // A start given as face parameters takes the place of the start point object set before; (30,
  // 30) lies inside the ring, so the same cuts now give a ply.
  ply.setStartPointParam(30, 30, MbName(L"F0"));
  EXPECT_TRUE(ply.updateModel(0.05));
  EXPECT_TRUE(ply.getErrors().empty()) << "a successful rebuild forgets the last failure";
}

// The axes are expected in the plane of the skin: the angle turns the fibre direction from x
// toward y around the surface normal, which stays (0, 0, 1) for each angle.
TEST_F(ObjectModelTest, PlyPlaceStartsAtTheStartPointWithTheFibreAlongTheAngle) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setStartPoint(point(40, 30));
  EXPECT_TRUE(ply.getStartPointCoord().IsSame(MbCartPoint3D(40, 30, 0)));
  // Sine and cosine of 45 degrees, about 0.7071; the angle -45 has the same x and the opposite y.
  const double half = std::sqrt(0.5);
  for (auto [angle, x, y] : {std::tuple{0.0, 1.0, 0.0}, std::tuple{90.0, 0.0, 1.0}, std::tuple{45.0, half, half},
                             std::tuple{-45.0, half, -half}}) {
    SCOPED_TRACE(angle);
    ply.setAngle(angle, typeUserAngle);
    MbPlacement3D place;
    ASSERT_TRUE(ply.getPlace(place));
    EXPECT_TRUE(place.GetOrigin().IsSame(MbCartPoint3D(40, 30, 0)));
    EXPECT_TRUE(place.GetAxisX().IsSame(MbVector3D(x, y, 0), 1e-9));
    EXPECT_TRUE(place.GetAxisZ().IsSame(MbVector3D(0, 0, 1), 1e-9));
  }

  auto bare = std::make_shared<CompBaseEditor>();
  PlyBaseEditor floating(*bare);
  // The placement is filled with recognisable values before the call. Without a surface the call
  // returns false and must leave the caller's placement as it was.
  MbPlacement3D untouched(MbCartPoint3D(1, 2, 3), MbVector3D(0, 1, 0), false);
  EXPECT_FALSE(floating.getPlace(untouched));
  EXPECT_TRUE(untouched.GetOrigin().IsSame(MbCartPoint3D(1, 2, 3)));
}

// The preview items of a ply after a rebuild: one of each kind.
struct Preview {
  SPtr<MbFloatGrid> grid;
  SPtr<MbFloatPolygon3D> border;
  SPtr<TextData3D> label;
};

// Collects the ply's lists into single items and gives null where a list is empty, so tests can
// ask for a missing item as well as for a present one. The outline is the first polygon; lines
// along the borders come after it, which is why the first is taken and not the last.
Preview previewOf(const PlyRebuilder& ply) {
  std::vector<SPtr<MbFloatGrid>> grids;
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  std::vector<SPtr<TextData3D>> texts;
  ply.getGrids(grids);
  ply.getPolys(polys);
  ply.getTexts(texts);
  EXPECT_LE(grids.size(), 1u);
  // After the outline, one line along each border.
  EXPECT_LE(polys.size(), 1u + ply.getBorderCurves().size());
  EXPECT_LE(texts.size(), 1u);
  return {grids.empty() ? nullptr : grids[0], polys.empty() ? nullptr : polys[0],
          texts.empty() ? nullptr : texts[0]};
}

// Widens the single-precision preview point to a double vector, so differences and cross products
// are formed in double.
MbVector3D vectorOf(const MbFloatPoint3D& p) {
  return {p.x, p.y, p.z};
}

// The triangle's (a, b, c) side vectors crossed: its normal, twice its area long.
MbVector3D crossOf(const MbFloatGrid& grid, const MbFloatGrid::Triangle& t) {
  const std::vector<MbFloatPoint3D>& p = grid.GetPoints();
  return (vectorOf(p[t[1]]) - vectorOf(p[t[0]])).Cross(vectorOf(p[t[2]]) - vectorOf(p[t[0]]));
}

// Every triangle turns the way the normals of its points do.
void expectTrianglesFaceTheirNormals(const MbFloatGrid& grid) {
  for (const MbFloatGrid::Triangle& t : grid.GetTriangles()) {
    MbVector3D normals;
    // The three normals are added and not averaged, since just the sign of the product with the
    // triangle's own normal matters.
    for (std::uint32_t i : t) normals += MbVector3D(grid.GetNormals()[i].x, grid.GetNormals()[i].y, grid.GetNormals()[i].z);
    EXPECT_GT(crossOf(grid, t).Dot(normals), 0.0);
  }
}

// Checks the mesh, the outline and the label of the same ply against one outline. A simple outline
// of n points is split into n - 2 triangles, whatever its shape, and together they must have the
// area of the ply.
TEST_F(ObjectModelTest, PlyPreviewMeshesTheAreaAndDrawsTheBorderAndDesignation) {
  struct Row {
    const char* what;
    std::vector<MbCartPoint> outline;  // empty: the whole face
    std::size_t triangles;
    double area;
  };
  using P = MbCartPoint;
  // An L of two bars: 20 x 60 = 1200 mm2 standing and 40 x 20 = 800 mm2 lying beside its foot,
  // 2000 mm2 in all. It is used in both directions of travel, because the mesh must not depend on
  // how the cut was drawn.
  const std::vector<P> ell{{80, 40}, {40, 40}, {40, 80}, {20, 80}, {20, 20}, {80, 20}};
  // The triangle counts follow the corners: 4 points give 2 triangles, the 6 of an L give 4, the 8
  // of a U give 6. Points lying along a straight edge count too, so the rectangle with two extra
  // points also gives 4. The U covers 60 x 60 - 20 x 40 = 2800 mm2.
  for (const Row& r : {
           Row{"the whole face", {}, 2, 20000},
           Row{"a rectangle", {{20, 20}, {60, 20}, {60, 60}, {20, 60}}, 2, 1600},
           Row{"an L", ell, 4, 2000},
           Row{"an L the other way round", std::vector<P>(ell.rbegin(), ell.rend()), 4, 2000},
           Row{"a U", {{20, 20}, {80, 20}, {80, 80}, {60, 80}, {60, 40}, {40, 40}, {40, 80}, {20, 80}}, 6, 2800},
           Row{"points along the edges", {{20, 20}, {40, 20}, {60, 20}, {60, 60}, {40, 60}, {20, 60}}, 4, 1600},
       }) {
    SCOPED_TRACE(r.what);
    auto layup = layupOnSkin();
    PlyBaseEditor ply(*layup);
    std::vector<MbCartPoint> outline = r.outline;
    // An empty outline in the table means no cut at all. The face's corners are then filled in
    // just for the comparison, while the other rows turn their outline into a closed curve. The
    // outline itself stays open, so its size is the number of corners.
    if (outline.empty()) {
      outline = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    } else {
      std::vector<MbCartPoint3D> closed;
      for (const P& p : outline) closed.emplace_back(p.x, p.y, 0);
      closed.push_back(closed.front());
      ply.setCuts({curve(closed)});
    }
    // The point (25, 25) lies inside each outline of the table, also in the concave ones, so the
    // same start serves them all; the label is expected there.
    ply.setStartPoint(point(25, 25));
    ply.setAngle(45, typeAngle45);
    ply.setCurveStyle(ws_DashDot);
    ply.setDesignation(L"P007");
    ASSERT_TRUE(ply.updateModel(0.05));
    ASSERT_NEAR(ply.getArea(), r.area, 1e-9);
    const Preview preview = previewOf(ply);

    ASSERT_TRUE(preview.grid);
    const MbFloatGrid& grid = *preview.grid;
    EXPECT_EQ(grid.GetColor(), hostColor(ply.getAngleColor())) << "items carry host colours";
    ASSERT_EQ(grid.GetNormals().size(), grid.GetPointsCount());
    for (const MbFloatVector3D& n : grid.GetNormals()) EXPECT_TRUE(MbVector3D(n.x, n.y, n.z).IsSame({0, 0, 1}));
    ASSERT_EQ(grid.GetTrianglesCount(), r.triangles);
    // The centre of a triangle laid across the notch of the L or the U can fall outside the
    // outline. Centres that all lie inside, together with the sum of the areas, show that the
    // triangles neither overlap nor fill the notch.
    const MbContour region(outline);
    double area = 0;
    for (const MbFloatGrid::Triangle& t : grid.GetTriangles()) {
      for (std::uint32_t i : t) ASSERT_LT(i, grid.GetPointsCount());
      area += 0.5 * crossOf(grid, t).Length();
      MbVector3D centre = (vectorOf(grid.GetPoints()[t[0]]) + vectorOf(grid.GetPoints()[t[1]]) +
                           vectorOf(grid.GetPoints()[t[2]])) / 3.0;
      EXPECT_TRUE(region.Contains({centre.x, centre.y}, 0.0)) << "no triangle lies outside the ply";
    }
    EXPECT_NEAR(area, ply.getArea(), 1e-6 * r.area) << "the triangles cover the ply once";
    expectTrianglesFaceTheirNormals(grid);

    ASSERT_TRUE(preview.border);
    const MbFloatPolygon3D& border = *preview.border;
    std::vector<SPtr<MbCurve3D>> curves;
    ply.getCurves(curves);
    ASSERT_EQ(curves.size(), 1u);
    std::vector<MbCartPoint3D> vertices;
    curves[0]->GetVertices(vertices);
    ASSERT_EQ(border.GetPointsCount(), vertices.size());
    // The preview points are stored in single precision, hence the tolerance of 1e-4 against the
    // contour's double coordinates.
    for (std::size_t i = 0; i < vertices.size(); ++i)
      EXPECT_TRUE(MbCartPoint3D(border.GetPoints()[i].x, border.GetPoints()[i].y, border.GetPoints()[i].z)
                      .IsSame(vertices[i], 1e-4));
    EXPECT_EQ(border.GetPointsCount(), outline.size() + 1) << "each corner once, and the first again to close";
    EXPECT_EQ(border.GetColor(), hostColor(ply.getAngleColor()));
    EXPECT_EQ(border.GetWidth(), 1);
    EXPECT_EQ(border.GetStyle(), ws_DashDot);
    EXPECT_TRUE(border.GetSimpleAttribute(at_Visual));

    ASSERT_TRUE(preview.label);
    EXPECT_EQ(preview.label->text, L"P007");
    EXPECT_TRUE(preview.label->location.IsSame(MbCartPoint3D(25, 25, 0)));
    EXPECT_EQ(preview.label->color, hostColor(ply.getAngleColor()));
  }
}

// Two cases in which the normal is not simply +z: a curved face, and a face whose sense is turned
// against its surface. Normals are compared point by point with a formula, and the triangles must
// turn the same way, or the shading and the winding would disagree.
TEST_F(ObjectModelTest, PlyPreviewOnACurvedOrReversedFaceTakesTheFacesPointsAndNormals) {
  constexpr double radius = 50;
  struct Row {
    const char* what;
    SPtr<MbFace> face;
    std::function<MbVector3D(const MbCartPoint3D&)> normalAt;
  };
  // On the cylinder around z the outward normal at (x, y, z) is (x, y, 0) / 50. The plane is built
  // with the sense flag false, so its normal is (0, 0, -1) although the surface itself is the same
  // as the skin's.
  for (const Row& r : {
           Row{"a quarter cylinder",
               std::make_shared<MbFace>(
                   std::make_shared<MbCylinderSurface>(MbPlacement3D(), radius, 0, std::numbers::pi / 2, 0, 40),
                   MbName(L"C0")),
               [](const MbCartPoint3D& p) { return MbVector3D(p.x, p.y, 0) / radius; }},
           Row{"a plane seen from below",
               std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0"),
                                        false),
               [](const MbCartPoint3D&) { return MbVector3D(0, 0, -1); }},
       }) {
    SCOPED_TRACE(r.what);
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{r.face}), nullptr,
                                        std::nullopt, std::nullopt}));
    PlyBaseEditor ply(*layup);
    ASSERT_TRUE(ply.updateModel(0.05));
    const Preview preview = previewOf(ply);
    ASSERT_TRUE(preview.grid);
    const MbFloatGrid& grid = *preview.grid;
    ASSERT_EQ(grid.GetNormals().size(), grid.GetPointsCount());
    // The count points - 2 holds when a single outline is meshed with no points added inside it.
    EXPECT_EQ(grid.GetTrianglesCount(), grid.GetPointsCount() - 2);
    for (std::size_t i = 0; i < grid.GetPointsCount(); ++i) {
      const MbFloatPoint3D& p = grid.GetPoints()[i];
      const MbFloatVector3D& n = grid.GetNormals()[i];
      EXPECT_TRUE(MbVector3D(n.x, n.y, n.z).IsSame(r.normalAt(MbCartPoint3D(p.x, p.y, p.z)), 1e-5)) << i;
    }
    expectTrianglesFaceTheirNormals(grid);
    EXPECT_FALSE(preview.label) << "a ply without a designation has no label";
  }
}

// The preview marks the items it shows with identifiers, so an item may be replaced only when what
// it shows has changed. Identity is checked by comparing pointers before and after a rebuild.
TEST_F(ObjectModelTest, PlyPreviewItemsStayTheSameObjectsWhileWhatTheyShowStays) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setStartPoint(point(25, 25));
  ply.setDesignation(L"P001");
  ASSERT_TRUE(ply.updateModel(0.05));
  Preview before = previewOf(ply);
  ASSERT_TRUE(before.grid && before.border && before.label);
  // What the preview writes into the items it shows.
  before.grid->AddAttribute(std::make_shared<MbIdentifier>(11));
  before.border->AddAttribute(std::make_shared<MbIdentifier>(12));
  before.label->id = 13;

  ASSERT_TRUE(ply.updateModel(0.05));
  // Starts with one grid of the caller's own in the list; the ply's grid must be appended behind
  // it and not replace it.
  std::vector<SPtr<MbFloatGrid>> grids{std::make_shared<MbFloatGrid>()};
  ply.getGrids(grids);
  ASSERT_EQ(grids.size(), 2u) << "the caller's list is added to";
  EXPECT_EQ(grids[1], before.grid);
  Preview after = previewOf(ply);
  EXPECT_EQ(after.border, before.border);
  EXPECT_EQ(after.label, before.label);
  auto* identifier = static_cast<MbIdentifier*>(after.grid->GetSimpleAttribute(at_Identifier));
  ASSERT_TRUE(identifier);
  EXPECT_EQ(identifier->GetId(), 11);
  EXPECT_EQ(after.label->id, 13u);

  struct Row {
    const char* what;
    std::function<void()> change;
    bool newGrid, newBorder, newLabel;
  };
  // The rows run one after another on the same ply, each compared with the state the row before
  // left. A new angle changes the colour of all three items; a cut changes the mesh and the
  // outline but not the label, since the start point stays; style and designation each touch one
  // item; the areal density is not shown at all.
  for (const Row& r : {
           Row{"an angle of another colour", [&] { ply.setAngle(90, typeAngle90); }, true, true, true},
           Row{"a new cut", [&] { ply.setCuts({curve({{100, -10, 0}, {100, 110, 0}})}); }, true, true, false},
           Row{"another curve style", [&] { ply.setCurveStyle(ws_Dotted); }, false, true, false},
           Row{"another designation", [&] { ply.setDesignation(L"P002"); }, false, false, true},
           Row{"nothing shown changes", [&] { ply.setArealDensity(400); }, false, false, false},
       }) {
    SCOPED_TRACE(r.what);
    before = previewOf(ply);
    r.change();
    ASSERT_TRUE(ply.updateModel(0.05));
    after = previewOf(ply);
    ASSERT_TRUE(after.grid && after.border && after.label);
    EXPECT_EQ(after.grid != before.grid, r.newGrid);
    EXPECT_EQ(after.border != before.border, r.newBorder);
    EXPECT_EQ(after.label != before.label, r.newLabel);
    // A new grid starts without the identifier set on the old one, so the mark is not carried over
    // to an item the preview has not seen.
    if (r.newGrid) {
      EXPECT_FALSE(after.grid->GetSimpleAttribute(at_Identifier));
    }
  }
}

// A rebuild that fails, for either of two reasons, and an explicit clearing must all empty the
// preview. After each of them a good rebuild has to bring the items back as new objects.
TEST_F(ObjectModelTest, PlyPreviewIsClearedByAFailedRebuildAndByClearingTheResult) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setDesignation(L"P001");
  // Looks at the contour curves as well as the preview items, so an old outline cannot stay behind
  // when its mesh is gone.
  auto expectEmpty = [&] {
    const Preview preview = previewOf(ply);
    EXPECT_FALSE(preview.grid);
    EXPECT_FALSE(preview.border);
    EXPECT_FALSE(preview.label);
    std::vector<SPtr<MbCurve3D>> curves;
    ply.getCurves(curves);
    EXPECT_TRUE(curves.empty());
  };
  struct Row {
    const char* what;
    std::function<void()> fail;
  };
  WrapSomething ring = square(20, 60);
  // The second row takes its cuts away again at the end. The start point stays at (100, 80), which
  // lies on the uncut face, so the rebuild that follows each row can succeed.
  for (const Row& r : {
           Row{"a failure asked for",
               [&] {
                 ply.failNextRebuild(L"No way.");
                 EXPECT_FALSE(ply.updateModel(0.05));
               }},
           Row{"a start point cut away",
               [&] {
                 ply.setCuts({ring});
                 ply.setStartPoint(point(100, 80));
                 EXPECT_FALSE(ply.updateModel(0.05));
                 ply.setCuts({});
               }},
           Row{"the result cleared", [&] { ply.clearRebuildResult(); }},
       }) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(ply.updateModel(0.05));
    const Preview shown = previewOf(ply);
    ASSERT_TRUE(shown.grid && shown.border && shown.label);
    r.fail();
    expectEmpty();
    ASSERT_TRUE(ply.updateModel(0.05));
    // The variable shown still holds the old grid, so its memory cannot be reused and a different
    // pointer really means a different object.
    EXPECT_NE(previewOf(ply).grid, shown.grid) << "what a preview dropped comes back as a new item";
  }
}

// A fibre direction has no front or back, so angles half a turn apart share a colour: 180 looks
// like 0, 135 like -45 and -90 like 90. The colours are in the object model's order, not exchanged
// for the host.
TEST(PlyAngleColour, StandardAnglesHaveTheirColoursAndHalfTurnsAgree) {
  auto layup = std::make_shared<CompBaseEditor>();
  PlyBaseEditor ply(*layup);
  auto colourAt = [&](double angle) {
    ply.setAngle(angle, typeUserAngle);
    return ply.getAngleColor();
  };
  for (auto [angle, colour] : {std::pair{0.0, 0xFF0000u}, std::pair{45.0, 0x00A000u}, std::pair{90.0, 0x0000FFu},
                               std::pair{-45.0, 0xFFA000u}, std::pair{180.0, 0xFF0000u}, std::pair{135.0, 0xFFA000u},
                               std::pair{-90.0, 0x0000FFu}}) {
    SCOPED_TRACE(angle);
    EXPECT_EQ(colourAt(angle), colour);
  }
  // An angle outside the standard ones gets a colour that is the same on each call and differs
  // from the four standard colours; the exact value is left open.
  std::uint32_t thirty = colourAt(30);
  EXPECT_EQ(colourAt(30), thirty);
  for (double standard : {0.0, 45.0, 90.0, -45.0}) EXPECT_NE(thirty, colourAt(standard));
  // The style of the curve depends on the angle as well, so two standard angles can be told apart
  // without colour.
  ply.setAngle(45, typeAngle45);
  int style45 = ply.getAngleStyleCurve();
  ply.setAngle(0, typeAngleZero);
  EXPECT_NE(ply.getAngleStyleCurve(), style45);
}

// Each handle is judged three times as a cut, alone and with a point on either side, and once as a
// hole. A point object, a deleted curve and an empty handle are no curves, so all four answers are
// false for them.
TEST_F(ObjectModelTest, CutsAndHolesAreJudgedByTheirCurves) {
  auto layup = layupOnSkin();
  WrapSomething open = curve({{100, -10, 0}, {100, 110, 0}});
  WrapSomething ring = square(20, 60);
  WrapSomething lonePoint = point(5, 5);
  WrapSomething gone = curve({{0, 0, 0}, {1, 1, 0}});
  doc->remove(gone.m_id);
  // The first point lies in the ring from 20 to 60, the second outside it. A closed curve is
  // refused as a cut for the point it encloses, while an open curve encloses nothing and suits
  // both. As a hole only the closed one will do.
  const MbCartPoint3D inside(30, 30, 0), outside(150, 30, 0);
  struct Row {
    const char* what;
    WrapSomething handle;
    bool cut, cutSeenInside, cutSeenOutside, hole;
  };
  for (const Row& r : {Row{"open curve", open, true, true, true, false},
                       Row{"closed curve", ring, true, false, true, true},
                       Row{"point", lonePoint, false, false, false, false},
                       Row{"deleted curve", gone, false, false, false, false},
                       Row{"nothing", WrapSomething(), false, false, false, false}}) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(layup->isSuitableCut(r.handle), r.cut);
    EXPECT_EQ(layup->isSuitableCut(r.handle, inside), r.cutSeenInside);
    EXPECT_EQ(layup->isSuitableCut(r.handle, outside), r.cutSeenOutside);
    EXPECT_EQ(layup->isSuitableHole(r.handle), r.hole);
  }
}

// Sets the options and lists of the layup that the record round trip above leaves out, then passes
// them through a record and through Assign. Comparing the whole state catches a field that one of
// the two ways forgets.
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

  // The copy is taken from the editor that was read, not from the written one, so it must carry
  // over what came from the record too.
  auto copy = std::make_shared<CompBaseEditor>();
  copy->Assign(*read);
  EXPECT_EQ(stateOf(*copy), stateOf(*read)) << "a copied layup takes them too";
}

// The return value of checkContour says whether the boundary is acceptable, and the flag says
// whether there was anything to check. A missing boundary or a missing surface therefore gives
// true with the flag false, which must not be read as a boundary that passed.
TEST_F(ObjectModelTest, LayupBoundaryHolesAndPlaceAreJudgedOnTheBaseSurface) {
  auto layup = layupOnSkin();
  bool flag = true;
  EXPECT_TRUE(layup->checkContour(flag));
  EXPECT_FALSE(flag) << "no boundary: nothing to check";
  layup->setCut(square(20, 60));
  EXPECT_TRUE(layup->checkContour(flag));
  EXPECT_TRUE(flag);
  // This line starts and ends 10 mm beyond the face, so it runs off the surface: the answer is
  // false while the flag stays true.
  layup->setCut(curve({{100, -10, 0}, {100, 110, 0}}));
  EXPECT_FALSE(layup->checkContour(flag)) << "a boundary that runs off the surface";
  EXPECT_TRUE(flag);
  layup->setObj(WrapSomething());
  EXPECT_TRUE(layup->checkContour(flag));
  EXPECT_FALSE(flag) << "no base surface: nothing to check";

  layup = layupOnSkin();
  WrapSomething ring = square(20, 60), open = curve({{0, 0, 0}, {50, 50, 0}});
  // The same ring is refused for a point it holds, (30, 30), and accepted for (150, 30). An open
  // curve is refused even for a point far from it.
  EXPECT_FALSE(layup->isSuitableHole(ring, MbCartPoint3D(30, 30, 0))) << "it would cut the point away";
  EXPECT_TRUE(layup->isSuitableHole(ring, MbCartPoint3D(150, 30, 0)));
  EXPECT_FALSE(layup->isSuitableHole(open, MbCartPoint3D(150, 30, 0)));

  MbPlacement3D place;
  EXPECT_FALSE(layup->getPlace(place)) << "no coordinate system";
  layup->setLCS(point(20, 30));
  EXPECT_FALSE(layup->getPlace(place)) << "a point has no axes";
  // The system floats 40 mm above the skin at (20, 30), with z up and its x axis along the global
  // y. The place keeps the axes but moves the origin straight down to (20, 30, 0).
  layup->setLCS(add(zmapi::o3d_localCS, {nullptr, nullptr, std::nullopt,
                                         MbPlacement3D(MbCartPoint3D(20, 30, 40), MbVector3D(0, 0, 1),
                                                       MbVector3D(0, 1, 0))}));
  ASSERT_TRUE(layup->getPlace(place));
  EXPECT_NEAR(place.GetOrigin().DistanceToPoint(MbCartPoint3D(20, 30, 0)), 0.0, 1e-9) << "moved onto the surface";
  EXPECT_NEAR(place.GetAxisX().y, 1.0, 1e-12) << "with the system's axes";
}

// Follows one editor through three states: nothing to show, the border of its face, and the
// boundary once one is set. The boundary takes the place of the face border, so there is still
// just one polygon.
TEST_F(ObjectModelTest, LayupPreviewIsItsBoundaryElseTheBorderOfItsFaces) {
  auto layup = std::make_shared<CompBaseEditor>();
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  EXPECT_FALSE(layup->updateModel(0.1)) << "no base surface, nothing to show";
  layup->getPolys(polys);
  EXPECT_TRUE(polys.empty());

  layup = layupOnSkin();
  ASSERT_TRUE(layup->updateModel(0.1));
  layup->getPolys(polys);
  ASSERT_EQ(polys.size(), 1u) << "one face";
  const auto& border = polys[0]->GetPoints();
  ASSERT_FALSE(border.empty());
  // A closed polygon repeats its first point at the end, so both ends must agree.
  EXPECT_EQ(border.front().x, border.back().x);
  EXPECT_EQ(border.front().y, border.back().y);

  layup->setCut(square(20, 60));
  // getPolys adds to the list it is given, so the list is emptied before the second call;
  // otherwise the count would include the earlier border.
  polys.clear();
  ASSERT_TRUE(layup->updateModel(0.1));
  layup->getPolys(polys);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0]->GetPointsCount(), 5u) << "the boundary's four corners, closed";
}

// The list comes out of a record and the handle to be toggled is made anew from the document. Both
// name one object, so the call must remove the entry and not add a second one beside it.
TEST_F(ObjectModelTest, AddRemoveTogglesOneObjectHoweverItsHandleWasMade) {
  WrapSomething a = curve({{0, 0, 0}, {1, 0, 0}}), b = curve({{0, 1, 0}, {1, 1, 0}});
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = std::make_shared<CompBaseEditor>();
  PlyBaseEditor stored(*layup);
  stored.setCuts({a});
  ASSERT_TRUE(stored.writeModel(plyObject));
  PlyBaseEditor read(*layup);
  ASSERT_TRUE(read.readModel(plyObject));
  WrapSomethings list;
  read.getCuts(list);

  // The first call adds b, as the list does not hold it yet. The second names a, which is there
  // already, and so takes it out, leaving b alone.
  addRemoveObj(list, b);
  ASSERT_EQ(list.size(), 2u);
  addRemoveObj(list, handleIn(*doc, a.m_id));
  ASSERT_EQ(list.size(), 1u) << "a handle read from a record names the same object as a fresh one";
  EXPECT_EQ(list[0].m_id, b.m_id);
  addRemoveObj(list, WrapSomething());
  EXPECT_EQ(list.size(), 1u) << "an empty handle names nothing to add or remove";
  // Two empty handles count as the same, yet an empty handle is neither added nor removed by the
  // toggle above.
  EXPECT_TRUE(isSameHandle(WrapSomething(), WrapSomething()));
  EXPECT_FALSE(isSameHandle(a, WrapSomething()));
  EXPECT_FALSE(isSameHandle(a, b));
}

// A ply editor that knows its own host object, as the module's editors do.
class OwnedPly : public PlyBaseEditor, public IVisualEditorMethods {
public:
  // The handle is stored and given out through IVisualEditorMethods, which is how getObjectName
  // can reach the host object. A plain PlyBaseEditor lacks that interface and answers with an
  // empty name.
  OwnedPly(IRebuilderSource& owner, WrapSomething own) : PlyBaseEditor(owner), m_own(std::move(own)) {}
  void getWrapperFromAPIObject(WrapSomething& handle) const override { handle = m_own; }

private:
  WrapSomething m_own;
};

// Four situations give a name or an empty text: a live object, an empty handle, an editor without
// the interface, and an object deleted after it was named. The name is read from the host on each
// call, so nothing stale comes back in the last case.
TEST_F(ObjectModelTest, ObjectNameIsTheNameOfTheEditorsOwnHostObject) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  entityOf(plyObject)->SetName(L"P001 Ply 1");
  auto layup = std::make_shared<CompBaseEditor>();
  EXPECT_EQ(OwnedPly(*layup, plyObject).getObjectName(), L"P001 Ply 1");
  EXPECT_EQ(OwnedPly(*layup, WrapSomething()).getObjectName(), L"");
  EXPECT_EQ(PlyBaseEditor(*layup).getObjectName(), L"") << "an editor that cannot name its object";
  doc->remove(plyObject.m_id);
  EXPECT_EQ(OwnedPly(*layup, plyObject).getObjectName(), L"");
}

// An element of another kind than a ply.
class CoreStub : public RebuilderBaseImp {
public:
  // The one override is the kind; updateModel and the error list are those of the base class,
  // which lets the tests below see the base behaviour without a real core.
  SingleModelType getModelType() const override { return SingleModelType::Core; }
};

// First a real failure, then one that was asked for, then a rebuild that works. The request is
// used up by one rebuild, and its text replaces the error left by the real failure.
TEST_F(ObjectModelTest, AFailureAskedForFailsTheNextRebuildOnlyWithItsText) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setCuts({square(20, 60)});
  ply.setStartPoint(point(100, 80));
  ASSERT_FALSE(ply.updateModel(0.05));
  // The start moves into the ring, so from here on the ply could rebuild; only the request makes
  // the next call fail.
  ply.setStartPoint(point(30, 30));
  ply.failNextRebuild(L"The ply could not be rebuilt.");
  EXPECT_FALSE(ply.updateModel(0.05)) << "though the ply itself would rebuild";
  EXPECT_EQ(ply.getErrors(), std::vector<std::wstring>{L"The ply could not be rebuilt."})
      << "the texts of the last failure only";
  EXPECT_TRUE(ply.updateModel(0.05));
  EXPECT_TRUE(ply.getErrors().empty());
  EXPECT_NEAR(ply.getArea(), 1600, 1e-9);

  // The same request works on an element that brings no rebuild of its own, so it is handled in
  // the base class and not in the ply.
  CoreStub core;
  core.failNextRebuild(L"No core.");
  EXPECT_FALSE(core.updateModel(0.05));
  EXPECT_EQ(core.getErrors(), std::vector<std::wstring>{L"No core."});
  EXPECT_TRUE(core.updateModel(0.05));
  EXPECT_TRUE(core.getErrors().empty());
}

// Warnings set from outside belong to whoever set them. A rebuild does not clear them, and they go
// away when empty values are set, not by themselves.
TEST_F(ObjectModelTest, WarningsAreAnsweredAsSetAndOutliveRebuilds) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  // The output variables are filled with stale values first, so the call must overwrite both and
  // not just leave them alone when the ply has no warnings.
  std::vector<WarningDartData> darts{{9, wt_missing, L"stale"}};
  WarningData warning{wt_errorBuild, L"stale"};
  ply.getWarnings(darts, warning);
  EXPECT_TRUE(darts.empty());
  EXPECT_EQ(warning.type, wt_none);

  ply.setWarning({wt_errorWidthMaterial, L"The ply is wider than its material."});
  ply.setDartWarnings({{2, wt_errorTrajectory, L"Dart 2 leaves the surface."}, {5, wt_errorLength, L"Dart 5 is too long."}});
  ASSERT_TRUE(ply.updateModel(0.05));
  ply.getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorWidthMaterial);
  EXPECT_EQ(warning.getWarningString(), L"The ply is wider than its material.");
  ASSERT_EQ(darts.size(), 2u);
  EXPECT_EQ(darts[1].dartId, 5u);
  EXPECT_EQ(darts[1].type, wt_errorLength);
  EXPECT_EQ(darts[0].text, L"Dart 2 leaves the surface.");

  ply.setWarning({});
  ply.setDartWarnings({});
  ply.getWarnings(darts, warning);
  EXPECT_TRUE(darts.empty());
  EXPECT_EQ(warning.type, wt_none);
}

// The two questions differ for a new layup: it may take a single kind, so isIncludeOnly is true
// for plies and for cores, but it has none yet, so hasOnly is false for both. Once elements are
// loaded they decide, and the stored kind counts only while none are.
TEST(LayupPredicates, LoadedElementsDecideElseTheStoredKind) {
  struct Row {
    const char* what;
    SingleModelType stored;
    std::vector<SingleModelType> loaded;
    bool includeOnlyPly, hasOnlyPly, includeOnlyCore, hasOnlyCore;
  };
  using K = SingleModelType;
  // In the fifth row the stored kind is a zone but the loaded element is a ply, and the ply wins.
  // In the last row the mix of ply and core makes all four answers false, although the stored kind
  // alone would have named cores.
  for (const Row& r : {Row{"new layup", K::Unknown, {}, true, false, true, false},
                       Row{"plies, none loaded", K::Ply, {}, true, true, false, false},
                       Row{"cores, none loaded", K::Core, {}, false, false, true, true},
                       Row{"plies loaded", K::Ply, {K::Ply, K::Ply}, true, true, false, false},
                       Row{"plies loaded, a zone last stored", K::Zone, {K::Ply}, true, true, false, false},
                       Row{"ply and core", K::Core, {K::Ply, K::Core}, false, false, false, false}}) {
    SCOPED_TRACE(r.what);
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setElementKind(r.stored);
    for (K kind : r.loaded) {
      // Any kind other than a ply becomes a CoreStub here, so the table can load plies and cores
      // but no further kinds.
      if (kind == K::Ply)
        layup->elements().push_back(std::make_shared<PlyBaseEditor>(*layup));
      else
        layup->elements().push_back(std::make_shared<CoreStub>());
    }
    EXPECT_EQ(layup->getRebuilderCount(), r.loaded.size());
    EXPECT_EQ(layup->isIncludeOnly(K::Ply), r.includeOnlyPly);
    EXPECT_EQ(layup->hasOnly(K::Ply), r.hasOnlyPly);
    EXPECT_EQ(layup->isIncludeOnly(K::Core), r.includeOnlyCore);
    EXPECT_EQ(layup->hasOnly(K::Core), r.hasOnlyCore);
  }
}

// Darts 1 to 3 are made and 2 is deleted, so the next is 4 and the order by index is 1, 3, 4.
// Indexes close up after a deletion while ids do not, which is why darts are referred to by id.
TEST(LayupModel, DartsAndRegionsAreOrderedByIdsNeverGivenTwice) {
  LayupParam model;
  for (int i = 0; i < 3; ++i) model.createDartModel(dm_twoPoint);
  EXPECT_TRUE(model.deleteDartModel(2));
  EXPECT_FALSE(model.deleteDartModel(2));
  EXPECT_EQ(model.createDartModel(dm_section)->getId(), 4u);
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < model.getDartModelCount(); ++i) ids.push_back(model.getDartModel(i)->getId());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3, 4}));
  // An index past the end gives null, as does the id of a deleted dart.
  EXPECT_FALSE(model.getDartModel(3));
  EXPECT_EQ(model.findDartModel(4)->getMethod(), dm_section);
  EXPECT_FALSE(model.findDartModel(2));

  model.createRegionModel();
  model.createRegionModel();
  // Here the region with the highest id is deleted and the next one still gets 3, so the next id
  // cannot be worked out from the regions that remain. Regions count apart from darts, which had
  // already reached 4.
  EXPECT_TRUE(model.deleteRegionModel(2));
  EXPECT_EQ(model.createRegionModel()->getId(), 3u);
  EXPECT_EQ(model.getRegionModel(1)->getId(), 3u);
}

// A single settings object carries its counters from line to line, so the order of these calls is
// part of the test. Plies, cores and zones each count on their own: two plies have been named when
// the first core gets number 1.
TEST(Naming, CountersGiveNamesDesignationsAndNumbers) {
  CompositeSettings settings;
  // Takes the name, the designation and the number of one result at once. The designation pads the
  // number with zeros to three digits but never shortens it, as P007 and P1234 show.
  auto expectName = [](const FullNameElementParam& p, const wchar_t* name, const wchar_t* designation,
                       std::uint32_t number) {
    EXPECT_EQ(p.name, name);
    EXPECT_EQ(p.designation, designation);
    EXPECT_EQ(p.number, number);
  };
  expectName(settings.getNameElementParam(SingleModelType::Ply), L"Ply 1", L"P001", 1);
  expectName(settings.getNameElementParam(SingleModelType::Ply), L"Ply 2", L"P002", 2);
  expectName(settings.getNameElementParam(SingleModelType::Core), L"Core 1", L"C001", 1);
  expectName(settings.getNameElementParam(SingleModelType::Zone), L"Zone 1", L"Z001", 1);
  // The step applies from the last number on: with the ply counter at 2 the next ply is 2 + 5 = 7.
  settings.m_desElemStep = 5;
  expectName(settings.getNameElementParam(SingleModelType::Ply), L"Ply 7", L"P007", 7);
  expectName(settings.getNameElementParam(SingleModelType::Ply, 1234), L"Ply 1234", L"P1234", 1234);
  EXPECT_EQ(settings.m_plyNumber, 7u) << "a given number leaves the counter";
  expectName(settings.getNameElementParam(SingleModelType::Unknown), L"", L"", 0);

  // Asks for three plies without moving the counter: 7 + 5 = 12, then 17 and 22. With false the
  // same start at 7 gives 12 and 17 for two plies, and this time 17 stays in the counter.
  std::vector<FullNameElementParam> kept = settings.getNameElementParams(SingleModelType::Ply, 3, true);
  ASSERT_EQ(kept.size(), 3u);
  expectName(kept[0], L"Ply 12", L"P012", 12);
  expectName(kept[2], L"Ply 22", L"P022", 22);
  EXPECT_EQ(settings.m_plyNumber, 7u);
  EXPECT_EQ(settings.getNameElementParams(SingleModelType::Ply, 2, false).back().number, 17u);
  EXPECT_EQ(settings.m_plyNumber, 17u);

  settings.m_desLayupStep = 2;
  EXPECT_EQ(settings.incrementLayupNumber(), 2u);
  EXPECT_EQ(settings.incrementLayupNumber(), 4u);
  EXPECT_EQ(settings.m_elementCount, 0u) << "the main editor's counter is its own";
}

// Each expected factor is composed from the base facts, so the table can be checked by reading it:
// g/m2 to kg/mm2 is 1 / (1000 x 1000 x 1000) = 1e-9, the same factor the ply's mass uses.
TEST(Units, CoefficientsAreTheConversionsTheirNamesSay) {
  // Every coefficient follows from three facts: a metre is 1000 mm (and
  // 1e6 micrometres), a kilogram is 1000 g, a half turn is pi radians.
  using U = UnitExchange;
  const double mmPerM = 1000, gPerKg = 1000, pi = 3.14159265358979323846;
  const std::vector<std::pair<U::UnitType, double>> table = {
      {U::unknown, 1},
      {U::mcm, mmPerM * 1000},                                  // m -> micrometres
      {U::mm, mmPerM},                                          // m -> mm
      {U::mm_to_m, 1 / mmPerM},
      {U::mm2, 1},                                              // areas are kept in mm2
      {U::m2, 1 / (mmPerM * mmPerM)},                           // mm2 -> m2
      {U::g, gPerKg},                                           // kg -> g
      {U::g_per_mm3, gPerKg / (mmPerM * mmPerM * mmPerM)},      // kg/m3 -> g/mm3
      {U::g_per_cm3, gPerKg / (100.0 * 100.0 * 100.0)},         // kg/m3 -> g/cm3
      {U::kg_per_m3_to_g_per_m3, gPerKg},
      {U::g_per_m3_to_g_per_mm3, 1 / (mmPerM * mmPerM * mmPerM)},
      {U::g_per_m2_to_kg_per_mm2, 1 / (gPerKg * mmPerM * mmPerM)},
      {U::g_per_m2_to_g_per_mm2, 1 / (mmPerM * mmPerM)},
      {U::cm3_to_mm3, 10.0 * 10.0 * 10.0},
      {U::mm3_to_m3, 1 / (mmPerM * mmPerM * mmPerM)},
      {U::g_to_kg, 1 / gPerKg},
      {U::angle_to_rad, pi / 180},
      {U::rad_to_angle, 180 / pi},
  };
  // The comparison allows a few units in the last place, since the same factor can round
  // differently when its parts are multiplied in another order.
  for (auto [type, coefficient] : table) EXPECT_DOUBLE_EQ(U::getCoeff(type), coefficient) << type;
  EXPECT_NEAR(U::getCoeff(U::angle_to_rad) * U::getCoeff(U::rad_to_angle), 1.0, 1e-15);
  // Numbers cast from outside the table must fall back to 1, so that a value multiplied by the
  // factor stays unchanged.
  EXPECT_EQ(U::getCoeff(static_cast<U::UnitType>(18)), 1.0);
  EXPECT_EQ(U::getCoeff(static_cast<U::UnitType>(-1)), 1.0);

  EXPECT_EQ(getPropCodes(),
            (std::vector<std::wstring>{
                L"c:MaterialsReference::c:CompositeMaterialsRoot::c:CostWeight::pd:ArealWeight",
                L"001c17e4-5c0f-4bfc-91fd-68330eaecb0a", L"LimitAngleDrapery", L"WarningAngleDrapery",
                L"8efb215c-dfe4-411c-b0ce-0b5018d5f718", L"MaterialForm", L"CuredThickness",
                L"c:MaterialsReference::c:CompositeMaterialsRoot::c:CompositeMaterialBasicProperties::pd:03565ad2-"
                L"d08f-11d6-9930-000021274e8e"}));
  EXPECT_EQ(defLocation(), L"<location producer=\"1EB9C616-BC33-4B47-A045-A171F86CDD07\" ver=\"2\" "
                           L"cls=\"CatalogData\" id=\"52ed34b8-4216-4204-b720-4698757cc987\"></location>");
}

}  // namespace

// ---------------------------------------------------------------- cores

namespace {

// A closed box of six plane faces spanning [x0, x1] x [y0, y1] x [z0, z1].
std::shared_ptr<MbFaceShell> boxShell(double x0, double x1, double y0, double y1, double z0, double z1) {
  // Builds one bounded plane face. The placement takes an origin, the normal and the x axis, and
  // the v direction follows as normal x x-axis: with normal X and axis Y, u runs along y and v
  // along z. The ranges in the calls below are given in that order.
  auto face = [](MbPlacement3D place, double u0, double u1, double v0, double v1) {
    return std::make_shared<MbFace>(std::make_shared<MbPlane>(place, u0, u1, v0, v1), MbName(L"B"));
  };
  const MbVector3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  // Both faces of a pair share the same normal, toward +x, +y or +z, so the three at the lower
  // ends look into the box. Code that measures the body must turn each face outward itself.
  return std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{
      face(MbPlacement3D(MbCartPoint3D(0, 0, z0), Z, X), x0, x1, y0, y1),
      face(MbPlacement3D(MbCartPoint3D(0, 0, z1), Z, X), x0, x1, y0, y1),
      face(MbPlacement3D(MbCartPoint3D(x0, 0, 0), X, Y), y0, y1, z0, z1),
      face(MbPlacement3D(MbCartPoint3D(x1, 0, 0), X, Y), y0, y1, z0, z1),
      face(MbPlacement3D(MbCartPoint3D(0, y0, 0), Y, Z), z0, z1, x0, x1),
      face(MbPlacement3D(MbCartPoint3D(0, y1, 0), Y, Z), z0, z1, x0, x1)});
}

}  // namespace

// A missing shell and a shell without faces have no box at all, rather than one of size zero. The
// six faces give the extents 40, 30 and 10, hence 12000 mm3.
TEST(BodyBox, SpansTheFacesOfTheShell) {
  EXPECT_FALSE(bodyBoxOf(nullptr));
  MbFaceShell empty;
  EXPECT_FALSE(bodyBoxOf(&empty));
  auto shell = boxShell(20, 60, 10, 40, -5, 5);
  std::optional<BodyBox> box = bodyBoxOf(shell.get());
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->min.x, 20, 1e-9);
  EXPECT_NEAR(box->max.y, 40, 1e-9);
  EXPECT_NEAR(box->min.z, -5, 1e-9);
  EXPECT_NEAR(box->volume(), 40.0 * 30.0 * 10.0, 1e-6);
}

// Takes a core from having no source, through a rebuild, to having lost its source again. The
// failed rebuild at the end must clear both the preview and the volume of the one before.
TEST_F(ObjectModelTest, CoreRebuildsFromItsSourceBodyAndGivesItsMass) {
  auto layup = layupOnSkin();
  CoreBaseEditor core(*layup);
  EXPECT_EQ(core.getModelType(), SingleModelType::Core);
  EXPECT_FALSE(core.updateModel(0.05)) << "no source body";
  EXPECT_EQ(core.getErrors().size(), 1u);

  // The box of 100 x 50 x 20 gives 100000 mm3, and the core's place sits at its centre, so x is 50
  // and z is 10.
  core.setSourceCore(add(zmapi::o3d_body, {boxShell(0, 100, 0, 50, 0, 20), nullptr, std::nullopt, std::nullopt}));
  ASSERT_TRUE(core.updateModel(0.05));
  EXPECT_NEAR(core.getVolume(), 100000.0, 1e-6);
  std::vector<SPtr<MbFloatGrid>> grids;
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  core.getGrids(grids);
  core.getPolys(polys);
  EXPECT_EQ(grids.size(), 1u);
  EXPECT_EQ(polys.size(), 4u);
  MbPlacement3D place;
  ASSERT_TRUE(core.getPlace(place));
  EXPECT_NEAR(place.GetOrigin().x, 50, 1e-9);
  EXPECT_NEAR(place.GetOrigin().z, 10, 1e-9);

  // 1e5 mm3 is 1e-4 m3; at 200 kg/m3 that weighs 0.02 kg. An areal density
  // gives a core no mass.
  core.setDensity(200.0, DensityType::dtVolume);
  core.updateMass();
  EXPECT_NEAR(core.getMass(), 0.02, 1e-12);
  core.setDensity(300.0, DensityType::dtAreal);
  core.updateMass();
  EXPECT_EQ(core.getMass(), 0.0);

  // The source is first changed to the skin and then emptied, so the core is left with no body,
  // and the old box must not linger.
  core.setSourceCore(skin);
  core.setSourceCore({});
  EXPECT_FALSE(core.updateModel(0.05));
  grids.clear();
  core.getGrids(grids);
  EXPECT_TRUE(grids.empty()) << "a failed rebuild leaves nothing to show";
  EXPECT_EQ(core.getVolume(), 0.0);
}

// Checks volume and thickness of bodies with known answers: a box, an octahedron given as a mesh,
// and a ball sampled from two curved faces. The first two are exact, the ball only as close as its
// triangles.
TEST(BodyMesh, VolumesAndExtentsOfKnownBodies) {
  // A box whose faces all face +x, +y or +z (half of them into the body),
  // as a modeller may leave them: each face is turned out on its own.
  const MbPolymesh box = bodyMeshOf(boxShell(0, 100, 0, 50, 0, 20).get());
  // Six rectangles of two triangles each.
  EXPECT_EQ(box.GetTriangles().size(), 12u);
  EXPECT_NEAR(bodyVolume(box), 100000.0, 1e-6);
  // The vector from the box's centre (50, 25, 10) to a corner of the triangle points outward, so a
  // positive product with the normal shows that the triangle faces out.
  for (std::size_t k = 0; k < box.GetTriangles().size(); ++k) {
    const MbPolymesh::Triangle& t = box.GetTriangles()[k];
    const MbCartPoint3D& a = box.GetPoints()[t[0]];
    EXPECT_GT(box.TriangleNormal(k).Dot(a - MbCartPoint3D(50, 25, 10)), 0.0) << "triangle " << k << " faces out";
  }
  struct Line {
    MbCartPoint3D at;
    MbVector3D along;
    double extent;
  };
  // The extent is the length of the whole line inside the body, whichever way the direction points
  // and however long it is: from z = 7 along (0, 0, -3) it is still 20. A line that misses the box
  // and a direction of zero length both give 0, and a line along a corner edge counts as inside.
  for (const Line& line : {Line{{50, 25, 0}, {0, 0, 1}, 20.0}, Line{{50, 25, 7}, {0, 0, -3}, 20.0},
                           Line{{0, 25, 10}, {1, 0, 0}, 100.0}, Line{{150, 25, 10}, {0, 0, 1}, 0.0},
                           Line{{50, 25, 0}, {0, 0, 0}, 0.0}, Line{{100, 50, 0}, {0, 0, 1}, 20.0}})
    EXPECT_NEAR(bodyExtentAlong(box, line.at, line.along), line.extent, 1e-9);

  // A closed mesh: the octahedron |x| + |y| + |z| <= 30, volume 4/3 30^3.
  std::vector<MbCartPoint3D> corners{{30, 0, 0}, {-30, 0, 0}, {0, 30, 0}, {0, -30, 0}, {0, 0, 30}, {0, 0, -30}};
  // Four triangles meet at the upper corner, index 4, and four at the lower one, index 5. Along z
  // through x = 10 the body reaches |z| = 30 - 10 = 20 on both sides, which gives the 40 checked
  // below.
  std::vector<MbPolymesh::Triangle> faces{{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                          {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  const MbFaceShell octahedron(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
      std::make_shared<MbMeshSurface>(MbPlacement3D(), MbPolymesh(corners, faces)), MbName(L"M"))});
  const MbPolymesh mesh = bodyMeshOf(&octahedron);
  EXPECT_NEAR(bodyVolume(mesh), 4.0 / 3.0 * 27000.0, 1e-6);
  EXPECT_NEAR(bodyExtentAlong(mesh, {0, 0, 0}, {0, 0, 1}), 60.0, 1e-9);
  EXPECT_NEAR(bodyExtentAlong(mesh, {10, 0, 0}, {0, 0, 1}), 40.0, 1e-9);

  // A ball of two hemispheres: 4/3 pi r^3 within the sampling's error.
  const double r = 20.0;
  // The halves meet at the equator z = 0, each bounded by latitude: 0 to pi/2 for the upper and
  // -pi/2 to 0 for the lower.
  const MbFaceShell ball(std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbSphereSurface>(MbPlacement3D(), r, 0, 2 * std::numbers::pi, 0,
                                                                 std::numbers::pi / 2),
                               MbName(L"N")),
      std::make_shared<MbFace>(std::make_shared<MbSphereSurface>(MbPlacement3D(), r, 0, 2 * std::numbers::pi,
                                                                 -std::numbers::pi / 2, 0),
                               MbName(L"S"))});
  const MbPolymesh sphere = bodyMeshOf(&ball);
  // The exact volume is about 33510 mm3, and half a percent of it, some 168 mm3, is allowed for
  // the flat triangles. Off the centre at x = 12 the half chord is sqrt(400 - 144) = 16.
  EXPECT_NEAR(bodyVolume(sphere), 4.0 / 3.0 * std::numbers::pi * r * r * r, 0.005 * 33510.0);
  EXPECT_NEAR(bodyExtentAlong(sphere, {0, 0, 0}, {0, 0, 1}), 2 * r, 0.01);
  EXPECT_NEAR(bodyExtentAlong(sphere, {12, 0, 0}, {0, 0, 1}), 2 * 16.0, 0.1);

  EXPECT_TRUE(bodyMeshOf(nullptr).IsEmpty());
  EXPECT_EQ(bodyVolume(MbPolymesh()), 0.0);
}

// Looks up the layup at two points, one on the block and one beside it. The plies count at both,
// the core at the first alone, and with the thickness it has at that spot.
TEST_F(ObjectModelTest, TheLaminateAtAPointCountsACoreByItsThicknessThere) {
  // On the skin (the plane z = 0, 200 x 100), a ply over all of it, then a
  // 20 mm block over [40, 80] x [20, 50], then a second ply.
  auto layup = layupOnSkin();
  auto below = std::make_shared<PlyBaseEditor>(*layup);
  auto core = std::make_shared<CoreBaseEditor>(*layup);
  auto above = std::make_shared<PlyBaseEditor>(*layup);
  // The ply thickness is in metres, while the block's extent is measured in millimetres; the sums
  // below are in metres, so the 20 mm enter as 0.020.
  for (auto& ply : {below, above}) {
    ply->setThickness(0.0005, ThickenssType::common);
    ply->setMaterialName(L"Glass");
  }
  core->setSourceCore(add(zmapi::o3d_body, {boxShell(40, 80, 20, 50, 0, 20), nullptr, std::nullopt, std::nullopt}));
  core->setDensity(100.0, DensityType::dtVolume);
  core->setMaterialName(L"Foam");
  // The order of the elements is the order of the laminate, with the core between the two plies.
  layup->elements() = {below, core, above};
  ASSERT_TRUE(core->updateModel(0.05));
  core->updateMass();
  // 40 x 30 x 20 = 24000 mm3, or 24000e-9 m3, which at 100 kg/m3 weighs 0.0024 kg.
  EXPECT_NEAR(core->getVolume(), 24000.0, 1e-6);
  EXPECT_NEAR(core->getMass(), 24000e-9 * 100.0, 1e-12);
  EXPECT_NEAR(core->getThicknessAt({60, 30, 0}), 20.0, 1e-9);
  EXPECT_EQ(core->getThicknessAt({20, 30, 0}), 0.0);

  const LayupDataAtPoint onCore = layupDataAt(*layup, {60, 30, 0}, 0.05);
  EXPECT_EQ(onCore.m_editorsAtPoint.size(), 3u);
  // Two plies of 0.0005 and the block's 0.020 give 0.021; beside the block only the 0.001 of the
  // plies remains.
  EXPECT_NEAR(onCore.m_thicknessInPoint, 0.001 + 0.020, 1e-12);
  const LayupDataAtPoint beside = layupDataAt(*layup, {20, 30, 0}, 0.05);
  EXPECT_EQ(beside.m_editorsAtPoint.size(), 2u);
  EXPECT_NEAR(beside.m_thicknessInPoint, 0.001, 1e-12);

  const std::vector<MaterialDataAtPoint> materials = materialDataAt({layup}, {60, 30, 0}, 0.05);
  ASSERT_EQ(materials.size(), 2u);
  // The order of the materials is not fixed by the test, so the foam is picked out by its name. A
  // core brings a thickness and a count but no fibre angle, so its list of angles is empty.
  const MaterialDataAtPoint& foam = materials[0].m_materialName == L"Foam" ? materials[0] : materials[1];
  EXPECT_EQ(foam.m_countCores, 1u);
  EXPECT_NEAR(foam.m_materialThickness, 0.020, 1e-12);
  EXPECT_TRUE(foam.m_anglesAndCount.empty());
}

// Writes a core whose settings include an areal density and a reversed pair of borders, then reads
// it into a fresh editor and compares the single values as well as the whole state.
TEST_F(ObjectModelTest, CoreRecordKeepsSourceBordersDensityAndDisplay) {
  auto layup = layupOnSkin();
  CoreBaseEditor core(*layup);
  WrapSomething body = add(zmapi::o3d_body, {boxShell(0, 10, 0, 10, 0, 10), nullptr, std::nullopt, std::nullopt});
  WrapSomething a = square(10, 20), b = square(30, 40);
  core.setSourceCore(body);
  // The borders are given in the opposite order to their creation, so a list sorted by id on the
  // way would be noticed.
  core.setBorderObjs({b, a});
  core.setDensity(75.5, DensityType::dtAreal);
  core.setDefaultDisplayProp(false);
  core.setCurveStyle(3);
  core.setName(L"Foam");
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
  // Starts as the volume type, so the getter has to report the areal type that was stored.
  DensityType type = DensityType::dtVolume;
  EXPECT_EQ(read.getDensity(type), 75.5);
  EXPECT_EQ(type, DensityType::dtAreal);
  EXPECT_FALSE(read.hasDefaultDisplayProp());
  EXPECT_EQ(read.getCurveStyle(), 3);
  // The reader has not been rebuilt, so the volume 10 x 10 x 10 comes straight from the record.
  EXPECT_EQ(read.getVolume(), 1000.0);
  EXPECT_EQ(stateOf(read), written);
}

// Follows one drape analysis through its results: the net, the shear values, the warning, the
// coloured map and the fibres. Then the limits are raised, and at last the start is made invalid,
// after which none of these results may remain.
TEST_F(ObjectModelTest, PlyDrapeAnalysisGivesFibresAShearMapAndWarnings) {
  // A hemisphere of radius 100 as the layup's skin, the ply started at the pole.
  auto layup = std::make_shared<CompBaseEditor>();
  layup->setObj(add(zmapi::o3d_body,
                    {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                         std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0, 2 * std::numbers::pi, 0,
                                                           std::numbers::pi / 2),
                         MbName(L"S"))}),
                     nullptr, std::nullopt, std::nullopt}));
  PlyBaseEditor ply(*layup);
  // On the sphere the second parameter is the latitude, so pi/2 is the pole; the first may be
  // anything there and is set to 0.
  ply.setStartPointParam(0, std::numbers::pi / 2, MbName(L"S"));
  ply.setAnalyseCellSize(10);
  ply.setScaleCellSize(0.8);
  // Starts with a value other than the expected one, so the call has to set it. The real cell size
  // is the nominal size times the scale, 10 x 0.8 = 8.
  cellSizeResult fit = cellSizeTooLarge;
  EXPECT_DOUBLE_EQ(ply.getRealCellSize(fit), 8.0);
  ASSERT_TRUE(ply.updateModel(0.05));
  EXPECT_EQ(fit, cellSizeOk);

  // The analysis runs on the rebuilt ply and keeps its net in the ply, from which the queries
  // below take their answers. The returned lines are what the places from getMaxPlaces refer to.
  const AnalysisLines lines = ply.analyseModel(0.05, atDrape, nullptr);
  ASSERT_FALSE(lines.empty());
  ASSERT_TRUE(ply.getDrapeNet());
  for (const DrapeNode& node : ply.getDrapeNet()->nodes)
    if (node.placed) {
      EXPECT_GE(node.place.point.z, -1e-9) << "no node leaves the hemisphere";
    }
  // Near the equator the net shears past the limit of 45 degrees.
  EXPECT_GT(ply.getAnalyseMaxValue(), Math::pi / 4) << "radians";
  EXPECT_LT(ply.getAnalyseMaxValue(), Math::pi / 2);
  std::vector<unsigned> heavy;
  ply.getMaxPlaces(heavy);
  // The places are positions in the returned lines, counted from the beginning, and the entry
  // found there must carry the key 2, the class past the limit.
  ASSERT_FALSE(heavy.empty());
  EXPECT_EQ(std::next(lines.begin(), heavy.front())->first, 2) << "the heavy lines are those past the limit";
  std::vector<WarningDartData> darts;
  WarningData warning;
  ply.getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_drapeShear);
  EXPECT_NE(warning.text.find(L"limit angle"), std::wstring::npos);
  std::vector<SPtr<MbFloatGrid>> shearMap, grids;
  ply.getAnalysisGrids(shearMap);
  ply.getGrids(grids);
  EXPECT_GE(shearMap.size(), 3u) << "cells below the warning, past it and past the limit";
  EXPECT_TRUE(grids.empty()) << "the shear map covers the ply's area";
  // The fibre editors take the net as it is: one line per fibre, the map.
  std::shared_ptr<RebuiltFiberModel> model = ply.getNetFiberModel();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->grids.size(), shearMap.size());
  // The fibre editor is handed the model whole, shares its map and builds one line for each fibre,
  // so the counts on both sides must agree.
  NetFiberBaseEditor fibres;
  fibres.setRebuiltModel(rdtNetFiber, model);
  std::vector<SPtr<MbFloatPolygon3D>> fibreLines;
  fibres.getPolys(fibreLines);
  EXPECT_EQ(fibreLines.size(), model->fibers.size());
  EXPECT_EQ(fibres.getFibers().size(), model->fibers.size());

  // The material fixes the angles: 60 and 80 degrees leave no cell past the limit.
  ply.setMaterialXML(L"<material><drapeWarnAngle>60</drapeWarnAngle><drapeLimitAngle>80</drapeLimitAngle></material>");
  // The angles in the material are in degrees and the analysis answers in radians, so 60 degrees
  // come back as about 1.047.
  double warn = 0;
  EXPECT_TRUE(ply.getAnalyseWarnValue(atDrape, warn));
  EXPECT_NEAR(warn, 60 * std::numbers::pi / 180, 1e-12);
  ply.analyseModel(0.05, atDrape, nullptr);
  heavy.clear();
  ply.getMaxPlaces(heavy);
  EXPECT_TRUE(heavy.empty());

  // A start point off the surface: a warning and no net.
  ply.setStartPointParam(0, 0, MbName(L"missing face"));
  EXPECT_TRUE(ply.analyseModel(0.05, atDrape, nullptr).empty());
  ply.getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorDrape);
  shearMap.clear();
  ply.getAnalysisGrids(shearMap);
  EXPECT_TRUE(shearMap.empty());
  EXPECT_EQ(ply.getAnalyseMaxValue(), 0.0);
  EXPECT_FALSE(ply.getNetFiberModel());
}

// Works on plain loops in the plane, with no surface involved. Areas are easy to work out by hand,
// and they tell which pieces came about without depending on where a loop starts.
TEST(Polygons2D, CutsOffsetsAndPointTests) {
  using P = MbCartPoint;
  const Loop2D box{{0, 0}, {200, 0}, {200, 100}, {0, 100}};
  struct Row {
    const char* what;
    std::vector<Loop2D> cuts;
    std::vector<double> areas;  // largest first
  };
  // The bent cut takes the corner [0, 100] x [50, 100] of 5000 mm2 off the box and leaves 15000.
  // The crossing cuts at x = 100 and y = 25 give two pieces of 100 x 75 and two of 100 x 25. A
  // short cut is carried on to the edges, but one beside the outline divides nothing.
  for (const Row& r : {
           Row{"no cut", {}, {20000}},
           Row{"a cut across", {{{100, -10}, {100, 110}}}, {10000, 10000}},
           Row{"a short cut reaches the edges", {{{90, 40}, {110, 60}}}, {10000, 10000}},
           Row{"a bent cut", {{{-10, 50}, {100, 50}, {100, 110}}}, {15000, 5000}},
           Row{"a cut beside the outline", {{{300, -10}, {300, 110}}}, {20000}},
           Row{"two crossing cuts", {{{100, -10}, {100, 110}}, {{-10, 25}, {210, 25}}}, {7500, 7500, 2500, 2500}},
       }) {
    SCOPED_TRACE(r.what);
    const std::vector<Area2D> pieces = cutByCurves(box, r.cuts);
    ASSERT_EQ(pieces.size(), r.areas.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_NEAR(pieces[i].area(), r.areas[i], 1e-6) << i;
  }

  const Area2D square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}};
  // Moving each side out by 1 makes the 10 x 10 square 12 x 12 = 144; rounded corners would give
  // less. Moved in by 5 from both sides nothing is left, and moved in by 2 it is 6 x 6 = 36.
  std::vector<Area2D> grown = offsetArea(square, 1);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_NEAR(grown[0].area(), 144, 1e-6) << "corners stay sharp";
  EXPECT_TRUE(offsetArea(square, -5).empty()) << "shrunk away";
  EXPECT_NEAR(offsetArea(square, -2)[0].area(), 36, 1e-6);

  // The hole of 4 x 4 runs in the opposite direction to the outline and leaves 100 - 16 = 84.
  // Borders belong to the area, those of the hole included, so a point on either is held.
  const Area2D frame{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 3}, {3, 7}, {7, 7}, {7, 3}}}};
  EXPECT_NEAR(frame.area(), 84, 1e-12);
  EXPECT_TRUE(holdsPoint(frame, P(1, 1)));
  EXPECT_TRUE(holdsPoint(frame, P(10, 5))) << "on the border";
  EXPECT_TRUE(holdsPoint(frame, P(3, 5))) << "on the hole's border";
  EXPECT_FALSE(holdsPoint(frame, P(5, 5))) << "in the hole";
  EXPECT_FALSE(holdsPoint(frame, P(11, 5)));
  // Growing by 1 makes the outline 12 x 12 and narrows the hole to 2 x 2.
  EXPECT_NEAR(offsetArea(frame, 1)[0].area(), 144 - 4, 1e-6) << "the hole shrinks as the outline grows";
}

// The wing panel: a flat face F0 over [0, 200] x [0, 100] at z = 0 joined
// along y = 100 to a quarter cylinder F1 of radius 50 around the line
// y = 100, z = 50 (u the angle from straight down, v = x over [0, 200]).
class WingPanelTest : public ObjectModelTest {
protected:
  static constexpr double kRadius = 50;
  // The point of the cylinder F1 at angle u and length x. At u = 0 it is (x, 100, 0), on the fold
  // shared with the flat face; at u = pi/2 it is (x, 150, 50), the far edge.
  static MbCartPoint3D onCylinder(double u, double x) {
    return {x, 100 + kRadius * std::sin(u), kRadius - kRadius * std::cos(u)};
  }
  // The flat face has index 0 and the cylinder index 1, which the tests use in their start
  // parameters. The cylinder's axis runs along x and its own x axis points straight down, so that
  // u starts at the fold and grows toward +y.
  MbFaceShell shell{std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(
                                   MbPlacement3D(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1)),
                                   kRadius, 0, std::numbers::pi / 2, 0, 200),
                               MbName(L"F1"))}};
  // A layup on the panel holding one ply.
  std::pair<std::shared_ptr<CompBaseEditor>, std::shared_ptr<PlyBaseEditor>> plyOnThePanel() {
    // Returns the layup together with the ply, because the ply reads its surface from the layup
    // and needs it alive. The shell is copied, so the fixture's own one stays as it is for direct
    // calls.
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
    auto ply = std::make_shared<PlyBaseEditor>(*layup);
    layup->elements().push_back(ply);
    return {layup, ply};
  }
  WrapSomething curveHandle(const SPtr<MbCurve3D>& c) { return add(zmapi::o3d_polyline, {nullptr, c, std::nullopt, std::nullopt}); }
  // The rib y = 60 on the flat face.
  SPtr<MbCurve3D> rib = std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{-10, 60, 0}, {210, 60, 0}});
  // The line at a quarter of the turn along the cylinder.
  SPtr<MbCurve3D> generator = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{onCylinder(std::numbers::pi / 4, 0), onCylinder(std::numbers::pi / 4, 200)});
  // The section x = 100 over both faces: straight on the flat face, round
  // the cylinder.
  SPtr<MbCurve3D> section = [] {
    // Starts 10 mm before the flat face and then follows the cylinder in 16 steps. The chords
    // leave the surface a little, but each point lies in the plane x = 100, so the cut is still
    // straight across both faces and the expected areas are exact.
    std::vector<MbCartPoint3D> points{{100, -10, 0}};
    for (int k = 0; k <= 16; ++k) points.push_back(onCylinder(std::numbers::pi / 2 * k / 16, 100));
    return std::make_shared<MbPolyline3D>(points);
  }();
};

// Calls the region search directly, without a ply. The pieces are listed with the start's own face
// first, and the same cuts give different regions depending on the piece the start lies in.
TEST_F(WingPanelTest, RegionCrossesSharedEdgesWithTheAreaOfEachFace) {
  using std::numbers::pi;
  struct Row {
    const char* what;
    std::vector<SPtr<MbCurve3D>> cuts;
    std::optional<ShellParam> start;
    std::vector<std::size_t> faces;  // the faces of the pieces, the start's first
    double area;
  };
  // The whole cylinder has 50 x pi/2 x 200 = 5000 pi mm2. Between the rib, the generator and the
  // section lie 100 x 40 = 4000 mm2 on the flat and 50 x pi/4 x 100 = 1250 pi on the cylinder.
  // Below the rib it is 100 x 60 = 6000, and the region cannot reach the cylinder because the rib
  // cuts it off.
  for (const Row& r : {
           Row{"no cut: both faces whole", {}, ShellParam{0, {20, 30}}, {0, 1}, 20000 + 5000 * pi},
           Row{"no start: from the first face", {}, std::nullopt, {0, 1}, 20000 + 5000 * pi},
           Row{"cut on both faces, start on the flat", {rib, generator, section}, ShellParam{0, {50, 80}}, {0, 1},
               4000 + 1250 * pi},
           Row{"the same, start on the cylinder", {rib, generator, section}, ShellParam{1, {pi / 8, 50}}, {1, 0},
               4000 + 1250 * pi},
           Row{"beyond the section", {rib, generator, section}, ShellParam{0, {150, 80}}, {0, 1}, 4000 + 1250 * pi},
           Row{"below the rib: the flat face only", {rib, generator, section}, ShellParam{0, {50, 30}}, {0}, 6000},
           Row{"beyond the generator: the cylinder only", {rib, generator, section}, ShellParam{1, {1.2, 50}}, {1},
               kRadius * (pi / 4) * 100},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(shell, r.cuts, r.start);
    ASSERT_TRUE(region);
    ASSERT_EQ(region->pieces.size(), r.faces.size());
    for (std::size_t i = 0; i < r.faces.size(); ++i) EXPECT_EQ(region->pieces[i].faceIndex, r.faces[i]);
    EXPECT_NEAR(regionArea(shell, *region), r.area, 1e-6);
  }
  // A face index past the end and a shell without faces give no region, not an empty one.
  EXPECT_FALSE(regionOnShell(shell, {}, ShellParam{5, {0, 0}})) << "no such face";
  EXPECT_FALSE(regionOnShell(MbFaceShell(), {}, std::nullopt)) << "no faces";
}

// Whether a loop has an edge with both ends on the flat face's side
// y = 100 strictly between its corners: the fold the faces share.
bool runsAlongTheFold(const OutlineLoop& loop) {
  auto onFold = [](const MbCartPoint3D& p) {
    return std::fabs(p.y - 100) < 1e-6 && std::fabs(p.z) < 1e-6 && p.x > 1e-6 && p.x < 200 - 1e-6;
  };
  // The modulo pairs the last point with the first, so the closing edge is looked at as well. A
  // loop that merely crosses the fold touches it with one point, and both ends of an edge are
  // needed to count.
  for (std::size_t i = 0; i < loop.points.size(); ++i)
    if (onFold(loop.points[i]) && onFold(loop.points[(i + 1) % loop.points.size()])) return true;
  return false;
}

// A region over several faces must be bounded by one loop around the whole, with the shared edge
// left out. The lengths show it: a loop per face would count the 200 mm of the fold in both.
TEST_F(WingPanelTest, OutlineIsOneLoopAcrossEveryFaceTheRegionSpans) {
  using std::numbers::pi;
  const SPtr<MbCurve3D> square = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{20, 20, 0}, {30, 20, 0}, {30, 30, 0}, {20, 30, 0}, {20, 20, 0}});
  const SPtr<MbCurve3D> againstTheFold = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{150, 80, 0}, {170, 80, 0}, {170, 100, 0}, {150, 100, 0}, {150, 80, 0}});
  struct Row {
    const char* what;
    MbFaceShell shell;
    std::vector<SPtr<MbCurve3D>> cuts;
    ShellParam start;
    RegionShaping shaping;
    std::vector<double> loops;  // the lengths, the outer loop first
  };
  // Two shells of one face each, cut out of the panel. In the second the cylinder is the sole face
  // and has index 0, so its start is written with that index.
  const MbFaceShell flat({shell.GetFaces()[0]}), roll({shell.GetFaces()[1]});
  // The flat and the roll together measure 2 x (200 + 100 + 25 pi), the arc being 50 x pi/2 = 25
  // pi on each side. Cut on both faces, the sides are 100 long and 40 + 12.5 pi high, which gives
  // 280 + 25 pi. The square holes add loops of 40 and 80.
  for (const Row& r : {
           Row{"a plane strip", flat, {rib}, {0, {50, 30}}, {}, {2 * (200 + 60)}},
           Row{"the cylinder's roll alone", roll, {}, {0, {0.3, 50}}, {}, {2 * (200 + 25 * pi)}},
           Row{"the flat and the roll: one loop, not along the fold", shell, {}, {0, {20, 30}}, {},
               {2 * (200 + 100 + 25 * pi)}},
           Row{"cut on both faces: one loop up the roll and back", shell, {rib, generator, section}, {0, {50, 80}}, {},
               {280 + 25 * pi}},
           Row{"a holed ply: the outer loop and the hole's", flat, {}, {0, {50, 50}}, {{}, {square}}, {600, 40}},
           Row{"a hole against the fold: its loop closes along the roll's edge", shell, {}, {0, {50, 50}},
               {{}, {againstTheFold}}, {2 * (200 + 100 + 25 * pi), 80}},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(r.shell, r.cuts, r.start, r.shaping);
    ASSERT_TRUE(region);
    const std::vector<OutlineLoop> loops = regionOutline(r.shell, *region, 1e-4);
    ASSERT_EQ(loops.size(), r.loops.size());
    for (std::size_t k = 0; k < loops.size(); ++k) {
      // A curved edge is laid in at most 64 chords: on the roll 4e-3 short.
      EXPECT_NEAR(loops[k].length(), r.loops[k], 0.01);
      // The outer loop comes first and is not a hole; each loop after it is one.
      EXPECT_EQ(loops[k].hole, k > 0);
    }
    EXPECT_FALSE(runsAlongTheFold(loops.front()));
  }
  // A region without pieces has no outline, even on a shell that has faces.
  EXPECT_TRUE(regionOutline(shell, ShellRegion{}, 0.05).empty());
}

// The layup's boundary bounds its plies; without one a ply takes the whole
// base surface.
TEST_F(WingPanelTest, LayupBoundaryBoundsItsPlies) {
  using std::numbers::pi;
  // Closes the points by repeating the first and gives the curve a host object, since a layup
  // takes its boundary as a handle.
  auto closed = [&](std::vector<MbCartPoint3D> points) {
    points.push_back(points.front());
    return curveHandle(std::make_shared<MbPolyline3D>(std::move(points)));
  };
  // The panel outline on the flat face, and one that runs up the roll to a
  // quarter of its turn and back.
  const WrapSomething outline = closed({{10, 10, 0}, {190, 10, 0}, {190, 90, 0}, {10, 90, 0}});
  // Goes along y = 10, up the roll at x = 190 to u = pi/4, and back down at x = 10. The second
  // loop counts k downward, so the outline does not cross itself.
  std::vector<MbCartPoint3D> overTheFold{{10, 10, 0}, {190, 10, 0}};
  for (int k = 0; k <= 16; ++k) overTheFold.push_back(onCylinder(pi / 4 * k / 16, 190));
  for (int k = 16; k >= 0; --k) overTheFold.push_back(onCylinder(pi / 4 * k / 16, 10));
  const WrapSomething overTheRoll = closed(overTheFold);
  struct Row {
    const char* what;
    std::optional<WrapSomething> boundary;
    MbCartPoint3D start;
    std::optional<double> area;  // none: the ply does not rebuild
    std::size_t loops;
  };
  // The panel outline holds 180 x 80 = 14400 mm2, and a start at y = 95 lies outside it but still
  // on the face, so the ply has to fail. Up the roll the area is 180 x 90 on the flat and 180 x 50
  // x pi/4 on the cylinder.
  for (const Row& r : {
           Row{"no boundary: the whole skin", std::nullopt, {50, 50, 0}, 20000 + 5000 * pi, 1},
           Row{"inside the panel outline", outline, {50, 50, 0}, 180 * 80, 1},
           Row{"outside it", outline, {50, 95, 0}, std::nullopt, 0},
           Row{"a boundary up the roll", overTheRoll, {50, 50, 0}, 180 * 90 + 180 * kRadius * pi / 4, 1},
       }) {
    SCOPED_TRACE(r.what);
    auto [layup, ply] = plyOnThePanel();
    if (r.boundary) layup->setCut(*r.boundary);
    ply->setStartPoint(add(zmapi::o3d_point3D, {nullptr, nullptr, r.start, std::nullopt}));
    // One line covers both outcomes: the rebuild must succeed exactly when the row gives an area.
    ASSERT_EQ(ply->updateModel(0.05), r.area.has_value());
    if (!r.area) {
      EXPECT_FALSE(ply->getErrors().empty());
      continue;
    }
    EXPECT_NEAR(ply->getArea(), *r.area, 0.01);
    std::vector<SPtr<MbCurve3D>> curves;
    ply->getCurves(curves);
    EXPECT_EQ(curves.size(), r.loops);
  }
}

// A face that closes on itself: the seam lies inside the region and no loop
// runs along it.
TEST(RegionOutline, NoLoopRunsAlongTheSeamOfAClosedFace) {
  using std::numbers::pi;
  // Both faces close on themselves, with u running through the full turn, so the edges u = 0 and u
  // = 2 pi are the same line in space. The tube keeps two separate rims, while the dome has one
  // rim and a pole that is just a point.
  const MbFaceShell tube({std::make_shared<MbFace>(
      std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, 2 * pi, 0.0, 100.0), MbName(L"T"))});
  const MbFaceShell dome({std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * pi, 0.0, pi / 2), MbName(L"S"))});
  // A cut across the dome's seam (u = 0 along +x): the cap x > 50.
  std::vector<MbCartPoint3D> cap;
  // The section of the sphere with the plane x = 50 is a circle of radius sqrt(7500), about 86.6.
  // With y running from -87 to 87 the ends lie slightly beyond the rim; there z2 is negative and z
  // is set to 0, so the square root is never taken of a negative number.
  for (int k = 0; k <= 256; ++k) {
    const double y = -87.0 + 174.0 * k / 256.0, z2 = 100.0 * 100.0 - 50.0 * 50.0 - y * y;
    cap.emplace_back(50.0, y, z2 > 0 ? std::sqrt(z2) : 0.0);
  }
  const double rise = std::sqrt(100.0 * 100.0 - 50.0 * 50.0);
  struct Row {
    const char* what;
    const MbFaceShell& shell;
    std::vector<SPtr<MbCurve3D>> cuts;
    ShellParam start;
    std::vector<double> loops;
    double tolerance;  // a full circle is laid in 64 chords: 4e-4 of it short
  };
  // The cap's loop has two parts. On the rim the points with x > 50 span 120 degrees, 100 x 2
  // pi/3, or about 209.4; the half circle over it is pi x 86.6, about 272.1.
  for (const Row& r : {
           Row{"a whole tube: its two rims", tube, {}, {0, {1, 50}}, {100 * pi, 100 * pi}, 0.13},
           Row{"a whole dome: its rim", dome, {}, {0, {1, 0.5}}, {200 * pi}, 0.26},
           // Its rim on the dome's base and the half circle of the cut over it.
           Row{"a cap over the dome's seam", dome, {std::make_shared<MbPolyline3D>(cap)}, {0, {0.2, 0.3}},
               {100 * (2 * pi / 3) + pi * rise}, 1.0},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(r.shell, r.cuts, r.start);
    ASSERT_TRUE(region);
    const std::vector<OutlineLoop> loops = regionOutline(r.shell, *region, 1e-4);
    ASSERT_EQ(loops.size(), r.loops.size());
    for (std::size_t k = 0; k < loops.size(); ++k) EXPECT_NEAR(loops[k].length(), r.loops[k], r.tolerance);
    // The seam is the half plane y = 0, x > 0: no edge of a loop runs along
    // it (where the cut meets it from either side its two ends lie a
    // hundredth or so apart).
    for (const OutlineLoop& loop : loops)
      for (std::size_t i = 0; i < loop.points.size(); ++i) {
        const MbCartPoint3D& a = loop.points[i];
        const MbCartPoint3D& b = loop.points[(i + 1) % loop.points.size()];
        EXPECT_FALSE(std::fabs(a.y) < 1e-6 && std::fabs(b.y) < 1e-6 && a.x > 1e-6 && b.x > 1e-6 &&
                     a.DistanceToPoint(b) > 0.1)
            << "an edge along the seam at " << a.x << ", " << a.z;
      }
  }
}

// The same region as in the direct tests, now reached through a ply with cuts, a boundary cut and
// a start point. It checks area, mass, contour, border lines, mesh and membership, and then moves
// one border and passes the result through a record.
TEST_F(WingPanelTest, PlyOnThePanelCoversTheFlatFaceAndTheCylinder) {
  using std::numbers::pi;
  auto [layup, ply] = plyOnThePanel();
  auto handleOf = [&](const SPtr<MbCurve3D>& c) { return curveHandle(c); };
  ply->setCuts({handleOf(rib), handleOf(section)});
  ply->setBoundaryCuts({handleOf(generator)});
  ply->setStartPoint(point(50, 80));
  ply->setArealDensity(200);
  ASSERT_TRUE(ply->updateModel(0.05));
  const double area = 4000 + 1250 * pi;
  EXPECT_NEAR(ply->getArea(), area, 1e-6);
  EXPECT_NEAR(ply->getMass(), area * 200 * 1e-9, 1e-12);

  std::vector<SPtr<MbCurve3D>> curves;
  ply->getCurves(curves);
  ASSERT_EQ(curves.size(), 1u) << "one closed contour across both faces";
  EXPECT_TRUE(curves[0]->IsClosed());
  // The contour follows the roll in chords, which is why its length gets a wider tolerance than
  // the area.
  EXPECT_NEAR(curves[0]->Length(), 280 + 25 * pi, 0.05);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  ply->getPolys(polys);
  ASSERT_EQ(ply->getBorderCurves().size(), 3u);
  EXPECT_EQ(polys.size(), 1u + 3u) << "the outline, then a line along each border: the boundary cut and the cuts";
  for (const SPtr<MbFloatPolygon3D>& border : ply->getBorderCurves()) EXPECT_GE(border->GetPointsCount(), 2u);
  std::vector<SPtr<MbFloatGrid>> grids;
  ply->getGrids(grids);
  ASSERT_EQ(grids.size(), 1u);
  double meshed = 0;
  for (const MbFloatGrid::Triangle& t : grids[0]->GetTriangles()) meshed += 0.5 * crossOf(*grids[0], t).Length();
  EXPECT_NEAR(meshed, area, 0.01 * area) << "the mesh covers both faces (by chords on the cylinder)";

  // A point belongs to the ply when it lies on the surface and inside the region on its face. The
  // points cover both faces, the far side of two borders, and one 5 mm above the surface.
  EXPECT_TRUE(ply->regionHolds(MbCartPoint3D(50, 80, 0)));
  EXPECT_TRUE(ply->regionHolds(onCylinder(pi / 8, 50)));
  EXPECT_FALSE(ply->regionHolds(onCylinder(pi / 3, 50))) << "beyond the generator";
  EXPECT_FALSE(ply->regionHolds(MbCartPoint3D(50, 30, 0))) << "below the rib";
  EXPECT_FALSE(ply->regionHolds(MbCartPoint3D(50, 80, 5))) << "off the surface";

  // The boundary cut is border 0: its offset moves it round the cylinder,
  // and stays its own when the fibres for cutting change and in the record.
  ply->setAutoOffset(false);
  // The boundary cut, here the generator, is border 0. The direction false moves it inward, so 10
  // mm around the cylinder over a length of 100 mm are lost, 1000 mm2 in all, while the rib stays
  // where it was.
  ply->setOffsetDistance(0, 10);
  ply->setOffsetDirection(0, false);
  ply->setNetFiberForCut({});
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), area - 10 * 100, 1e-6);
  // On a radius of 50 an arc of 5 mm is 5 / 50 = 0.1 radians. The point lay inside before the
  // border moved by 10 and is outside now.
  EXPECT_FALSE(ply->regionHolds(onCylinder(pi / 4 - 5 / kRadius, 50))) << "5 mm below the generator";
  EXPECT_TRUE(ply->regionHolds(MbCartPoint3D(50, 65, 0))) << "5 mm above the rib";
  pugi::xml_document record;
  pugi::xml_node node = record.append_child("ply");
  ply->saveRecord(node);
  // The second ply is filled from the saved node and rebuilt, so the offset has to come back on
  // the same border to give the same area.
  auto reread = std::make_shared<PlyBaseEditor>(*layup);
  reread->loadRecord(node);
  ASSERT_TRUE(reread->updateModel(0.05));
  EXPECT_NEAR(reread->getArea(), area - 10 * 100, 1e-6);
}

// This editor only shows fibres that were worked out elsewhere, so its rebuild has nothing that
// could fail, even with no model set. Lines are made from the model when asked for and kept until
// the model changes.
TEST(NetFibers, FibreEditorShowsItsFibresAndAlwaysRebuilds) {
  NetFiberBaseEditor net;
  EXPECT_TRUE(net.updateModel(0.05)) << "even without fibres";
  EXPECT_TRUE(net.analyseModel(0.05, atDrape, nullptr).empty());
  EXPECT_TRUE(net.getErrors().empty());
  MbPlacement3D place;
  EXPECT_FALSE(net.getPlace(place));

  auto model = std::make_shared<RebuiltFiberModel>();
  auto line = [](double y) {
    return std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{
        std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{0, y, 0}, {50, y, 0}, {100, y, 0}})});
  };
  // Two fibres with a line and one without. The editor still counts three fibres, but only two
  // polygons can be drawn.
  model->fibers = {{0, true, 0, line(0)}, {10, true, 1, line(10)}, {0, false, 0, nullptr}};
  model->grids = {std::make_shared<MbFloatGrid>()};
  model->color = 0x0000FF;
  net.setRebuiltModel(rdtNetFiber, model);
  EXPECT_EQ(net.getFibers().size(), 3u);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  net.getPolys(polys);
  ASSERT_EQ(polys.size(), 2u) << "a fibre without a line shows nothing";
  EXPECT_EQ(polys[1]->GetPointsCount(), 3u);
  EXPECT_FLOAT_EQ(polys[1]->GetPoints()[2].y, 10.0f);
  EXPECT_EQ(polys[1]->GetColor(), 0x0000FFu);
  std::vector<SPtr<MbFloatPolygon3D>> again;
  net.getPolys(again);
  // Comparing the vectors compares the pointers in them, so equality means the very same polygons
  // were handed out again.
  EXPECT_EQ(again, polys) << "the same lines until the models change";
  std::vector<SPtr<MbFloatGrid>> grids;
  net.getGrids(grids);
  EXPECT_EQ(grids.size(), 1u);

  // Dropping the models of another kind must not touch the fibres; dropping those of the net
  // removes the fibres and also the lines already built from them.
  net.setNeedRebuiltModels(rdtDrape);
  EXPECT_EQ(net.getFibers().size(), 3u) << "another kind leaves the fibres";
  net.setNeedRebuiltModels(rdtNetFiber);
  EXPECT_TRUE(net.getFibers().empty());
  polys.clear();
  net.getPolys(polys);
  EXPECT_TRUE(polys.empty());
}

// The checks return true when there is no problem and otherwise leave a warning in the ply or
// zone. Each check touches only its own kind of warning, so several can run one after another
// without wiping out the others' findings.
TEST_F(WingPanelTest, CheckerRecordsZoneDartAndReferenceProblemsAsWarnings) {
  auto layup = std::make_shared<CompBaseEditor>();
  layup->setModel(std::make_shared<ImpCompModel>());
  layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  auto zone = std::make_shared<ZoneBaseEditor>(*layup);
  // The checker looks for zones among the layup's elements, so both editors have to be in the
  // list.
  layup->elements() = {zone, ply};
  WrapSomething rib = curve({{-10, 60, 0}, {210, 60, 0}});
  ply->setCuts({rib});
  ply->setStartPoint(point(50, 80));  // the ply: above the rib, on both faces
  ASSERT_TRUE(ply->updateModel(0.05));

  // Were the ply a piece of a split, the rib would be its joint with the
  // piece below it: a joint inside a zone is a split's zone problem.
  struct Row {
    const char* what;
    SPtr<MbCurve3D> cut;  // the zone's cut; none: the zone covers the skin
    MbCartPoint3D start;
    bool crossed, jointInside;
  };
  auto line = [](MbCartPoint3D a, MbCartPoint3D b) { return std::make_shared<MbPolyline3D>(std::vector{a, b}); };
  // A zone is crossed when it reaches past the ply's border: cut at x = 100 it lies on both sides
  // of the rib. Above y = 80 it is within the ply, and below y = 60 it merely touches the rib.
  // Over the whole skin it contains the ply, which is no crossing, yet the rib then lies inside it
  // as a joint.
  for (const Row& r : {
           Row{"a zone across the rib", section, {50, 50, 0}, true, true},
           Row{"a zone within the ply", line({-10, 80, 0}, {210, 80, 0}), {50, 90, 0}, false, false},
           Row{"a zone whose border runs along the rib", line({-10, 60, 0}, {210, 60, 0}), {50, 20, 0}, false, false},
           Row{"a zone over the whole skin", nullptr, {50, 20, 0}, false, true},
           Row{"a zone beside the ply", line({-10, 40, 0}, {210, 40, 0}), {50, 20, 0}, false, false},
       }) {
    SCOPED_TRACE(r.what);
    // The cuts are cleared first because one zone editor is used for all the rows, and the row for
    // the whole skin sets none of its own.
    zone->setCuts({});
    if (r.cut) zone->setCuts({add(zmapi::o3d_polyline, {nullptr, r.cut, std::nullopt, std::nullopt})});
    zone->setStartPoint(add(zmapi::o3d_point3D, {nullptr, nullptr, r.start, std::nullopt}));
    ASSERT_TRUE(zone->updateModel(0.05));
    std::shared_ptr<PlyChecker> checker = ply->getPlyChecker();
    EXPECT_EQ(checker->checkPlyZoneProblem(), !r.crossed);
    std::vector<WarningDartData> darts;
    WarningData warning;
    ply->getWarnings(darts, warning);
    EXPECT_EQ(warning.type, r.crossed ? wt_zoneViolation : wt_none);
    EXPECT_EQ(checker->checkSplitZoneProblem(), !r.jointInside);
    ply->getWarnings(darts, warning);
    EXPECT_EQ(warning.type, r.crossed || r.jointInside ? wt_zoneViolation : wt_none)
        << "the split's check keeps the ply's zone warning";
  }

  // Darts: one on the ply's border, one with its border point off the ply,
  // one inside the zone (which now lies beside the ply, below y = 40).
  auto model = std::dynamic_pointer_cast<ImpCompModel>(layup->getModel());
  // Only the point on the border is set, which is what the checks here look at. The id is returned
  // because warnings are kept by dart id.
  auto dartOn = [&](MbCartPoint3D at) {
    auto dart = layup->createDartEditor<DartEditor>(dm_twoPoint);
    dart->getModel()->setPoint(dpt_onBound, add(zmapi::o3d_point3D, {nullptr, nullptr, at, std::nullopt}));
    return dart->getModel()->getId();
  };
  // The last row left the zone below y = 40. The point (50, 60) lies on the rib and is good, (50,
  // 50) is off the ply but not in the zone, and (50, 20) is inside the zone.
  const std::uint32_t good = dartOn({50, 60, 0}), off = dartOn({50, 50, 0}), inZone = dartOn({50, 20, 0});
  std::shared_ptr<PlyChecker> checker = ply->getPlyChecker();
  EXPECT_FALSE(checker->checkPlyGeometryProblem());
  EXPECT_FALSE(checker->hasDartWarnings(good));
  EXPECT_TRUE(checker->hasDartWarning(off, wt_errorBoundPoint));
  EXPECT_TRUE(checker->hasAnyDartWarning());
  EXPECT_FALSE(checker->checkDartZoneProblem(inZone));
  EXPECT_TRUE(checker->hasDartWarning(inZone, wt_zoneViolation));
  EXPECT_TRUE(checker->checkDartZoneProblem(good));
  EXPECT_TRUE(checker->hasDartWarning(off, wt_errorBoundPoint)) << "a check keeps the warnings of others";

  // The rib is the ply's only cut, so once it is deleted the geometry check has to report a
  // missing reference, not quietly treat the ply as uncut.
  doc->remove(rib.m_id);
  EXPECT_FALSE(checker->checkPlyGeometryProblem());
  std::vector<WarningDartData> darts;
  WarningData warning;
  checker->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_missing);

  // A zone with a valid area is still a problem while it holds no plies. Adding a group of plies
  // makes the same check pass and takes the warning away.
  std::shared_ptr<PlyChecker> zoneChecker = zone->getPlyChecker();
  EXPECT_FALSE(zoneChecker->checkZoneProblem());
  zone->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorLayup) << "a zone without plies";
  zone->addNewPliesGroup(0, typeAngleZero, L"<material name=\"Glass\"/>");
  EXPECT_TRUE(zoneChecker->checkZoneProblem());
  zone->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_none);
}

namespace {

// The cells of a net with their centres and shear.
struct CellAt {
  MbCartPoint3D centre;
  double shear = 0.0;
};
// Reduces a net to the centre and shear of each cell, so two nets can be compared by position even
// if their cells are numbered differently. A cell's corners are the nodes (i, j) to (i + 1, j +
// 1), and each adds a quarter.
std::vector<CellAt> cellsOf(const DrapeNet& net) {
  std::vector<CellAt> cells;
  for (const DrapeCell& cell : net.cells) {
    MbCartPoint3D sum(0, 0, 0);
    for (auto [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
      const MbCartPoint3D& p = net.node(cell.i + a, cell.j + b)->place.point;
      sum = MbCartPoint3D(sum.x + p.x / 4, sum.y + p.y / 4, sum.z + p.z / 4);
    }
    cells.push_back({sum, cell.shear});
  }
  return cells;
}

double distanceToSegment(const MbCartPoint3D& p, const MbCartPoint3D& a, const MbCartPoint3D& b) {
  // The parameter t is the foot of the perpendicular as a fraction of the segment, held to 0 and 1
  // so that a point past an end is measured to that end. The two ends must differ, because their
  // squared distance is the divisor.
  const MbVector3D ab = b - a;
  const double t = std::clamp((p - a).Dot(ab) / ab.Length2(), 0.0, 1.0);
  return p.DistanceToPoint(a + ab * t);
}

}  // namespace

// Compares the net of one ply without and with a dart. The shear near the dart must fall, the
// opening must be free of cells, the rest of the cloth must still be covered, and the later
// analyses and the flat pattern must work from the same darted net.
TEST_F(ObjectModelTest, ADartCutsThePlysNetSoTheShearBesideItDropsAndOnlyItsOpeningIsBare) {
  // The hemisphere of radius 100, the ply started at the pole; a V dart on
  // the meridian at 45 degrees from the rim 45 degrees up toward the pole,
  // where the net of the whole ply shears most.
  auto layup = std::make_shared<CompBaseEditor>();
  layup->setModel(std::make_shared<ImpCompModel>());
  layup->setObj(add(zmapi::o3d_body,
                    {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                         std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0, 2 * std::numbers::pi, 0,
                                                           std::numbers::pi / 2),
                         MbName(L"S"))}),
                     nullptr, std::nullopt, std::nullopt}));
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  layup->elements().push_back(ply);
  ply->setStartPointParam(0, std::numbers::pi / 2, MbName(L"S"));
  ply->setAnalyseCellSize(5);
  ASSERT_TRUE(ply->updateModel(0.05));
  // The rim point is (70.7, 70.7, 0) and the tip, at latitude 45 degrees on the same meridian,
  // (50, 50, 70.7). Both lie on the sphere of radius 100.
  const double c = std::numbers::sqrt2 / 2, up = std::numbers::pi / 4;
  const MbCartPoint3D rim(100 * c, 100 * c, 0), tip(100 * std::cos(up) * c, 100 * std::cos(up) * c, 100 * std::sin(up));
  auto dart = layup->createDartEditor<DartEditor>(dm_twoPoint);
  ASSERT_TRUE(dart);
  dart->setPointRef(add(zmapi::o3d_point3D, {nullptr, nullptr, rim, std::nullopt}), dpt_onBound);
  dart->setPointRef(add(zmapi::o3d_point3D, {nullptr, nullptr, tip, std::nullopt}), dpt_onShell);
  // The full width of the opening at the rim, so 10 mm on either side of the dart's middle line.
  dart->setWidth(20);

  // Finds the greatest shear among the cells within 20 mm of the straight line from rim to tip.
  // The count is checked as well, since with no cell in reach the worst value would stay 0 and the
  // comparison below would pass for nothing.
  auto besideTheDart = [&](const DrapeNet& net) {
    double worst = 0.0;
    std::size_t count = 0;
    for (const CellAt& cell : cellsOf(net))
      if (distanceToSegment(cell.centre, rim, tip) < 20.0) {
        worst = std::max(worst, cell.shear);
        ++count;
      }
    EXPECT_GT(count, 10u);
    return worst;
  };
  ply->analyseModel(0.05, atDrape, nullptr);
  ASSERT_TRUE(ply->getDrapeNet());
  EXPECT_TRUE(ply->dartCuts(5).empty()) << "a dart the ply does not carry leaves its drape alone";
  // A copy, not a reference: the next analysis replaces the net in the ply, and this one is needed
  // again for the comparison.
  const DrapeNet whole = *ply->getDrapeNet();
  const double before = besideTheDart(whole);

  // Creating the dart in the layup has no effect on the ply until the ply is given its id. From
  // here on the analysis cuts the net along it.
  ply->setDart(dart->getDartModelId());
  ASSERT_EQ(ply->dartCuts(5).size(), 1u);
  ply->analyseModel(0.05, atDrape, nullptr);
  ASSERT_TRUE(ply->getDrapeNet());
  const DrapeNet darted = *ply->getDrapeNet();
  const double after = besideTheDart(darted);
  // The cloth beside the dart lies apart from the other side: the shear
  // there falls (from 49 to 37 degrees at most within 20 mm of it).
  EXPECT_LT(after, 0.8 * before) << "before " << before << " after " << after;

  // The dart's frame: `a` from the tip toward the rim, `l` across, 10 mm
  // of opening on either side at the rim, nothing at the tip.
  const double length = rim.DistanceToPoint(tip);
  const MbVector3D along = (rim - tip) * (1.0 / length);
  // A horizontal unit vector at right angles to the meridian, so its sign tells the two sides of
  // the dart apart.
  const MbVector3D across = MbVector3D(-c, c, 0);
  auto frame = [&](const MbCartPoint3D& p) { return std::pair{(p - tip).Dot(along), (p - tip).Dot(across)}; };
  // No cell lies in the V the dart opens, and the cloth lies on both sides.
  std::size_t left = 0, right = 0;
  for (const CellAt& cell : cellsOf(darted)) {
    // In the dart's frame the half opening grows evenly from 0 at the tip to 10 mm at the rim, so
    // at distance a it is 10 a / length. A cell centre may reach 1 mm into it before the check
    // fails.
    const auto [a, l] = frame(cell.centre);
    if (a > 0 && a < length) {
      EXPECT_GE(std::fabs(l), 10.0 * a / length - 1.0) << a << " " << l;
    }
    // Counts the cells close to the dart on each side. Without this a net that had lost one whole
    // side would still keep the opening empty and pass.
    if (a > 0 && std::fabs(l) < 20) (l > 0 ? left : right)++;
  }
  EXPECT_GT(left, 20u);
  EXPECT_GT(right, 20u);
  // The cloth is whole but for the opening: every place the undarted net
  // covers, a cell's width off the opening, lies in a cell of the darted
  // net.
  const std::vector<CellAt> dartedCells = cellsOf(darted);
  std::size_t lost = 0;
  for (const CellAt& cell : cellsOf(whole)) {
    const auto [a, l] = frame(cell.centre);
    // Places within 7.5 mm of the opening, one and a half cells, are left out, since cells there
    // may rightly be missing. With the half opening at 10 mm by the rim, a place must lie more
    // than 17.5 mm to the side to be tested.
    if (a > -7.5 && std::fabs(l) < 10.0 * std::clamp(a, 0.0, length) / length + 7.5) continue;
    const bool covered = std::any_of(dartedCells.begin(), dartedCells.end(), [&](const CellAt& other) {
      return other.centre.DistanceToPoint(cell.centre) < 5.0;
    });
    // The bool counts as 1 when no darted cell has its centre within 5 mm, one cell size, of the
    // place.
    lost += !covered;
  }
  EXPECT_EQ(lost, 0u);

  // The deviation analysis, the fibres and the flat pattern take the same
  // darted net.
  ply->analyseModel(0.05, atDeviation, nullptr);
  EXPECT_EQ(ply->getDrapeNet()->cells.size(), darted.cells.size());

  // The flat pattern is laid through the darted net: the dart is a notch
  // in it.
  ply->calcRectify(0.05, rtNone, 0.0, 0.0);
  ASSERT_TRUE(ply->getFlatPattern());
  const double notched = ply->getFlatPattern()->developedArea;

  // The contour exports ask for the ply without its darts.
  ply->setIgnoreDarts(true);
  // Ignoring the darts affects the ply's answers but not the dart itself: the cuts are empty again
  // and the next flat pattern is the undarted one.
  EXPECT_TRUE(ply->dartCuts(5).empty());
  ply->calcRectify(0.05, rtNone, 0.0, 0.0);
  ASSERT_TRUE(ply->getFlatPattern());
  // The opening is a triangle 20 mm wide and, along the sphere, about 100 x pi/4 = 78.5 mm long,
  // so roughly 785 mm2. Asking for a difference of at least 500 leaves room for the cells along
  // its edges.
  EXPECT_LT(notched, ply->getFlatPattern()->developedArea - 500.0)
      << notched << " " << ply->getFlatPattern()->developedArea;
  ply->analyseModel(0.05, atDrape, nullptr);
  // With the darts ignored the analysis must give the same worst shear as the very first one, so
  // nothing of the darted net is left in the ply.
  EXPECT_NEAR(besideTheDart(*ply->getDrapeNet()), before, 1e-9);
}

TEST(Polygons2D, StripsAndCombinedAreas) {
  // The strip reaches 1 to either side of the line: 10 x 2 = 20. Extended by 5 at both ends it is
  // 20 x 2 = 40, and with no width there is no strip at all.
  const std::vector<Area2D> strip = stripAlong({{{0, 0}, {10, 0}}}, 1, 0);
  ASSERT_EQ(strip.size(), 1u);
  EXPECT_NEAR(strip[0].area(), 20, 1e-6) << "ends cut square";
  EXPECT_NEAR(stripAlong({{{0, 0}, {10, 0}}}, 1, 5)[0].area(), 40, 1e-6) << "extended by 5 at each end";
  EXPECT_TRUE(stripAlong({{{0, 0}, {10, 0}}}, 0, 0).empty());
  const Area2D a{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}};
  const Area2D b{{{5, 5}, {15, 5}, {15, 15}, {5, 15}}, {}};
  struct Row {
    AreaOperation operation;
    double area;
  };
  // The squares overlap in 5 x 5 = 25, so united they have 100 + 100 - 25 = 175, and the first
  // without the second has 75. Each result is a single piece, so the first entry is the whole of
  // it.
  for (const Row& r : {Row{AreaOperation::unite, 175}, Row{AreaOperation::intersect, 25},
                       Row{AreaOperation::subtract, 75}}) {
    const std::vector<Area2D> pieces = combineAreas({a}, {b}, r.operation);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].area(), r.area, 1e-6) << static_cast<int>(r.operation);
  }
  const Area2D inner{{{3, 3}, {7, 3}, {7, 7}, {3, 7}}, {}};
  const std::vector<Area2D> framed = combineAreas({a}, {inner}, AreaOperation::subtract);
  ASSERT_EQ(framed.size(), 1u);
  EXPECT_EQ(framed[0].holes.size(), 1u) << "a hole inside stays a hole";
  EXPECT_NEAR(framed[0].area(), 84, 1e-6);

  Area2D twoHoles = framed[0];
  // Adds a second hole of 1 x 1 beside the one of 4 x 4, leaving 100 - 16 - 1 = 83. Splitting must
  // give pieces free of holes whose areas still add up to that; how many there are is left open.
  // An area without holes stays one piece.
  twoHoles.holes.push_back({{8, 1}, {8, 2}, {9, 2}, {9, 1}});
  const std::vector<Area2D> split = withoutHoles(twoHoles);
  double total = 0;
  for (const Area2D& piece : split) {
    EXPECT_TRUE(piece.holes.empty());
    total += piece.area();
  }
  EXPECT_NEAR(total, 83, 1e-6);
  EXPECT_EQ(withoutHoles(a).size(), 1u);
}

// Borders moved off their cuts and holes cut out, on the flat face (exact)
// and across the cylinder (exact too: the move is measured around it).
TEST_F(WingPanelTest, ShapingMovesBordersAndCutsHoles) {
  using std::numbers::pi;
  // The offsets in the table follow this order: rib, generator, section. Positive values move a
  // border outward and negative ones into the region, and a list shorter than the cuts leaves the
  // remaining borders in place.
  const std::vector<SPtr<MbCurve3D>> cuts{rib, generator, section};
  const ShellParam flat{0, {50, 30}};
  const SPtr<MbCurve3D> square = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{20, 20, 0}, {30, 20, 0}, {30, 30, 0}, {20, 30, 0}, {20, 20, 0}});
  struct Row {
    const char* what;
    ShellParam start;
    RegionShaping shaping;
    std::optional<double> area;  // none: the start is taken away
  };
  // The unshaped piece is [0, 100] x [0, 60] = 6000 mm2. With the rib out by 10 and the section in
  // by 5 it is 95 x 70, so the strip gained at the rib must not stick out past the moved section.
  // Moving the section in by 60 puts it at x = 40, which cuts off the start at x = 50. On the
  // cylinder 10 mm are an angle of 10 / 50.
  for (const Row& r : {
           Row{"no shaping", flat, {}, 6000},
           Row{"the rib 10 into the ply", flat, {{-10}, {}}, 5000},
           Row{"the rib 10 out of it", flat, {{10}, {}}, 7000},
           Row{"the section out: the rib still bounds it", flat, {{0, 0, 10}, {}}, 6600},
           Row{"every border in by 5", flat, {{-5, -5, -5}, {}}, 95 * 55},
           Row{"the rib out by 10, the section in by 5: the grown strip ends at the moved section", flat,
               {{10, 0, -5}, {}}, 95 * 70},
           Row{"the section past the start", flat, {{0, 0, -60}, {}}, std::nullopt},
           Row{"a hole", flat, {{}, {square}}, 5900},
           Row{"a hole beside the ply", flat, {{}, {std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{
                                                        {120, 20, 0}, {130, 20, 0}, {130, 30, 0}, {120, 20, 0}})}},
               6000},
           Row{"the generator 10 mm into the cylinder's piece", ShellParam{1, {1.2, 50}}, {{0, -10}, {}},
               kRadius * (pi / 4 - 10 / kRadius) * 100},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(shell, cuts, r.start, r.shaping);
    ASSERT_EQ(region.has_value(), r.area.has_value());
    if (!region) continue;
    EXPECT_EQ(region->pieces.front().faceIndex, r.start.faceIndex) << "the start's piece first";
    EXPECT_NEAR(regionArea(shell, *region), *r.area, 1e-6);
    // The exact comparison with the mesh works on the plane alone, because triangles on the
    // cylinder lie on chords and cover a little less.
    if (r.start.faceIndex != 0) continue;
    // On the plane the mesh covers the area exactly, the holes left open.
    SPtr<MbFloatGrid> mesh = regionMesh(shell, *region, 0.05);
    double meshed = 0;
    for (const MbFloatGrid::Triangle& t : mesh->GetTriangles()) meshed += 0.5 * crossOf(*mesh, t).Length();
    EXPECT_NEAR(meshed, *r.area, 1e-3);
  }
}

// A ply's offsets move its outline: in automatic mode every border by
// border 0's offset, else only the movable ones; its own holes or its
// layup's cut it; an offset past the start point is an offset error.
TEST_F(WingPanelTest, PlyBordersMoveByTheirOffsetsAndHolesCutTheOutline) {
  // Changes one ply step by step, so each expected area rests on the settings made before it. It
  // ends with the ply's lists and flags passing through a record.
  auto [layup, ply] = plyOnThePanel();
  auto handleOf = [&](const SPtr<MbCurve3D>& c) { return curveHandle(c); };
  // Below the rib and left of the section: [0, 100] x [0, 60] on the flat face.
  ply->setCuts({handleOf(rib), handleOf(section)});
  ply->setStartPoint(point(50, 30));
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 6000, 1e-6);

  // The piece [0, 100] x [0, 60] grows at both cuts, to 110 x 70 = 7700. The edges of the face
  // itself, x = 0 and y = 0, are no borders and do not move. With the direction turned around it
  // shrinks to 90 x 50.
  ply->setOffsetDistance(0, 10);  // border 0 outward, so every border in automatic mode
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 110 * 70, 1e-6);
  ply->setOffsetDirection(0, false);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 90 * 50, 1e-6);
  // Each border its own: the rib 10 inward, the section fixed.
  ply->setAutoOffset(false);
  // Border 1 gets an offset of 30 but is marked as not movable, so the offset must have no effect:
  // the width stays 100 and only the rib moves in, giving 100 x 50.
  ply->setMovableBorder(1, false);
  ply->setOffsetDistance(1, 30);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 100 * 50, 1e-6);
  // The border lines follow the moved outline: the rib's runs along y = 50.
  ASSERT_EQ(ply->getBorderCurves().size(), 2u);
  for (const MbFloatPoint3D& p : ply->getBorderCurves()[0]->GetPoints()) EXPECT_NEAR(p.y, 50, 1e-4);
  EXPECT_GE(ply->getBorderCurves()[1]->GetPointsCount(), 2u);

  const SPtr<MbCurve3D> square = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{20, 20, 0}, {30, 20, 0}, {30, 30, 0}, {20, 30, 0}, {20, 20, 0}});
  const SPtr<MbCurve3D> triangle = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{60, 10, 0}, {80, 10, 0}, {60, 30, 0}, {60, 10, 0}});
  // The ply's square takes 100 mm2 and the layup's triangle 20 x 20 / 2 = 200 mm2. The different
  // sizes tell from the area alone which of the two was cut, and that the holes are not added
  // together.
  ply->setHoleObjects({handleOf(square)});
  layup->setHoleObjects({handleOf(triangle)});
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 5000 - 100, 1e-6) << "its own hole";
  ply->setUseLayupHoles(true);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 5000 - 200, 1e-6) << "the layup's hole instead";

  // Direction and mode are still the ones set above, so 40 moves the rib inward to y = 20. The
  // start at y = 30 is then outside, and the failure is reported as an offset error.
  ply->setOffsetDistance(0, 40);  // the rib down to y = 20, past the start at y = 30
  EXPECT_FALSE(ply->updateModel(0.05));
  std::vector<WarningDartData> darts;
  WarningData warning;
  ply->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorOffset);
  // With 5 the rib lies at y = 55 and the start is inside again. The rebuild that succeeds takes
  // back the warning it had set itself.
  ply->setOffsetDistance(0, 5);
  ASSERT_TRUE(ply->updateModel(0.05));
  ply->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_none) << "the offset error goes with the offset";

  layup->setMarkers({handleOf(rib)});
  EXPECT_TRUE(ply->getMathMarkers().empty()) << "its own: none";
  ply->setUseLayupMarkers(true);
  EXPECT_EQ(ply->getMathMarkers().size(), 1u) << "the layup's markers";
  ply->setUseLayupMarkers(false);

  // The ply's own lists and flags survive its record.
  pugi::xml_document record;
  // Of the two flags one is on and the other off when the record is written, so a reader that
  // merely used one fixed value for both would fail.
  pugi::xml_node node = record.append_child("ply");
  ply->saveRecord(node);
  PlyBaseEditor reread(*layup);
  reread.loadRecord(node);
  WrapSomethings holes;
  reread.getHoleObjects(holes);
  EXPECT_EQ(holes.size(), 1u);
  EXPECT_TRUE(reread.isUseLayupHoles());
  EXPECT_FALSE(reread.isUseLayupMarkers());
}

// The flat pattern is not part of a rebuild; the checks make it themselves when it is missing,
// with the sag passed to them. The test removes it with a rebuild and lets each check bring it
// back.
TEST_F(WingPanelTest, MaterialAndContourChecksLayThePlyFlatAtTheSagWhenNotYetFlat) {
  auto layup = std::make_shared<CompBaseEditor>();
  layup->setModel(std::make_shared<ImpCompModel>());
  layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  layup->elements() = {ply};
  ply->setCuts({curve({{-10, 60, 0}, {210, 60, 0}})});
  ply->setStartPoint(point(50, 80));  // above the rib, across the roll
  ply->setMaterialXML(L"<material name=\"Narrow cloth\" width=\"100\"/>");
  std::shared_ptr<PlyChecker> checker = ply->getPlyChecker();
  // Fetches the ply's warning anew on each call, so the expectations see the state after the
  // latest check.
  auto warningType = [&] {
    std::vector<WarningDartData> darts;
    WarningData warning;
    ply->getWarnings(darts, warning);
    return warning.type;
  };

  // A rebuild leaves no flat pattern: the contour check lays the ply flat.
  ASSERT_TRUE(ply->updateModel(0.05));
  ASSERT_FALSE(ply->getFlatPattern());
  EXPECT_TRUE(checker->checkPlyContourProblem(0.05));
  ASSERT_TRUE(ply->getFlatPattern());
  // 40 mm of the flat face and a quarter of the roll (radius 50) across the fibre.
  MbRect bounds;
  // Takes the box around all contours of the pattern. Its height is the width the material must
  // have, as the fibre runs along x: 40 + 25 pi, about 118.5, which is more than the roll's 100.
  for (const MbContour& contour : ply->getFlatPattern()->contours) bounds.Include(contour.GetBounds());
  EXPECT_NEAR(bounds.GetHeight(), 40 + 25 * Math::pi, 0.5);

  // So does the material check, which finds the pattern wider than the roll.
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_FALSE(checker->checkPlyMaterialProblem(0.05));
  EXPECT_EQ(warningType(), wt_errorWidthMaterial);
  // A roll narrower than the pattern by less than the sag holds it.
  ply->setMaterialXML(fmt::format(L"<material name=\"Cloth\" width=\"{}\"/>", bounds.GetHeight() - 0.3));
  // The roll is 0.3 narrower than the pattern. With a sag of 0.5 that is within the tolerance and
  // the earlier warning disappears; with 0.05 the same roll is too narrow.
  EXPECT_TRUE(checker->checkPlyMaterialProblem(0.5));
  EXPECT_EQ(warningType(), wt_none);
  EXPECT_FALSE(checker->checkPlyMaterialProblem(0.05));
}

// The layup has two elements, so the indexes 0 and 1 answer with their own number. Index 2 is past
// the end and kNoIndex stands for none; both give -1 and not an index that would be read out of
// range.
TEST(CompRebuilderTest, TheActiveElementNumberIsMinusOneUnlessAnElementIsActive) {
  CompBaseEditor layup;
  layup.setModel(std::make_shared<ImpCompModel>());
  layup.elements() = {std::make_shared<PlyBaseEditor>(layup), std::make_shared<PlyBaseEditor>(layup)};
  const std::pair<std::uint32_t, int> cases[] = {{0, 0}, {1, 1}, {2, -1}, {kNoIndex, -1}};
  for (const auto& [index, number] : cases) {
    layup.setActiveElement(index);
    EXPECT_EQ(layup.getActiveElementNumber(), number) << index;
  }
}

// A zone's border offset profile: its plies end one step further back from
// the section at each ply, and the lines where they end run on with the
// section over both faces.
TEST_F(WingPanelTest, ZoneProfileLinesAreWhereItsStaggeredPliesEnd) {
  using std::numbers::pi;
  // The first gives the offset of each ply from the border in steps of 0.5, starting at 0 and
  // going back. The symmetric one starts at one and a half steps back, -0.75, and goes up. A type
  // that is not known gives no stagger, but still one entry for each ply.
  EXPECT_EQ(borderStagger(decreas, 0.5, 3), (std::vector<double>{0, -0.5, -1}));
  EXPECT_EQ(borderStagger(symIncrease, 0.5, 3), (std::vector<double>{-0.75, -0.25, 0.25}));
  EXPECT_EQ(borderStagger(static_cast<BorderZoneType>(7), 0.5, 2), (std::vector<double>{0, 0}));

  auto layup = std::make_shared<CompBaseEditor>();
  layup->setModel(std::make_shared<ImpCompModel>());
  layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
  auto zone = std::make_shared<ZoneBaseEditor>(*layup);
  layup->elements() = {zone};
  // The position in this list is the border's number in the shifts below: 0 for the rib, 1 for the
  // generator and 2 for the section.
  zone->setCuts({curveHandle(rib), curveHandle(generator), curveHandle(section)});
  zone->setStartPoint(point(50, 80));
  zone->addNewPliesGroup(0, typeAngleZero, L"<material name=\"Glass\"/>");
  zone->setCountPliesGroup(0, 3);
  // One shift entry for each of the three borders, added before a value can be set for border 2.
  // New entries have no step, so there are no lines yet.
  for (int b = 0; b < 3; ++b) zone->addBorderShift();
  EXPECT_TRUE(zone->profileLines(0.05).empty()) << "no steps: every ply ends at the border";
  zone->setShiftValueBorder(2, 10);

  // Three plies: one at the section, then x = 90 and x = 80, each from the
  // rib over the flat face and round the cylinder to the generator.
  const std::vector<SPtr<MbCurve3D>> lines = zone->profileLines(0.05);
  // Three plies give two lines, since the first ply ends at the section itself. They come with the
  // innermost first: x = 80, then x = 90.
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const double x = k == 0 ? 80 : 90;
    std::vector<MbCartPoint3D> points;
    lines[k]->GetVertices(points);
    // The lowest y and the greatest z show where a line ends: at the rib, y = 60, and at the
    // generator, z = 50 - 50 cos(pi/4), about 14.6. Between them each point must keep the same x.
    double lowest = 1e9, highest = -1e9;
    for (const MbCartPoint3D& p : points) {
      EXPECT_NEAR(p.x, x, 1e-6);
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.z);
    }
    EXPECT_NEAR(lowest, 60, 1e-6);
    EXPECT_NEAR(highest, onCylinder(pi / 4, x).z, 1e-6);
  }

  // A region round (50, 80) on the flat face: bounded by every kind of
  // boundary it does not exclude. The ply is a strip of a split: its cut
  // x = 40 came from the split, a net fibre x = 170 cuts it (both over the
  // two faces), its boundary cut y = 30 is a plain ply border.
  auto across = [](double x) {
    // The same shape as the fixture's section, at any x: 10 mm ahead of the flat face and then in
    // 16 steps round the cylinder.
    std::vector<MbCartPoint3D> points{{x, -10, 0}};
    for (int k = 0; k <= 16; ++k) points.push_back(onCylinder(pi / 2 * k / 16, x));
    return std::make_shared<MbPolyline3D>(points);
  };
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  const WrapSomething splitCut = curveHandle(across(40));
  ply->setCuts({splitCut});
  // The same handle stands in the cuts and in the split cuts, which is how the ply knows that this
  // cut came from a split. The region then counts it as a split border and not as a plain ply
  // border.
  ply->setSplitCuts({splitCut});
  ply->setBoundaryCuts({curve({{-10, 30, 0}, {210, 30, 0}})});
  NetFiber fibre;
  fibre.curve = std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{across(170)});
  ply->setNetFiberForCut({fibre});
  auto region = layup->createRegionEditor<RegionEditor>();
  // The region grows from this point, which lies inside all the borders set up here, so each row
  // differs only by the borders that count.
  region->setPointsRefs({point(50, 80)});
  struct Row {
    const char* what;
    std::vector<ExcludedObjectType> excluded;
    bool withPly;
    double area;
  };
  // The strip between x = 40 and x = 170 above y = 30 has 130 x 70 = 9100 mm2 on the flat and 130
  // x 25 pi = 3250 pi on the cylinder. Without its split borders the full width counts, 200 x 70 +
  // 5000 pi, so the fibre at x = 170 goes with the split. Without the ply border it is 130 x 100
  // on the flat.
  for (const Row& r : {
           Row{"the zone: within its border and the last ply's line", {}, false, 3200 + 1000 * pi},
           Row{"the zone's border alone", {profile}, false, 4000 + 1250 * pi},
           Row{"the profile's lines alone: x < 80 over both faces", {zoneBorder}, false, 8000 + 2000 * pi},
           Row{"nothing of the zone", {zoneBorder, profile}, false, 20000 + 5000 * pi},
           Row{"the strip's split and ply borders", {zoneBorder, profile}, true, 9100 + 3250 * pi},
           Row{"its ply border alone", {zoneBorder, profile, splitPly}, true, 14000 + 5000 * pi},
           Row{"its split's borders alone", {zoneBorder, profile, plyBorder}, true, 13000 + 3250 * pi},
           Row{"nothing at all", {zoneBorder, profile, plyBorder, splitPly, dart}, true, 20000 + 5000 * pi},
       }) {
    SCOPED_TRACE(r.what);
    layup->elements() = {zone};
    if (r.withPly) layup->elements().push_back(ply);
    // The region editor is shared by the rows, so the exclusions are all taken back before those
    // of the row are set; otherwise they would pile up from row to row.
    for (int kind = 0; kind < kExcludedObjectTypes; ++kind) region->setExcluded(kind, false);
    for (ExcludedObjectType kind : r.excluded) region->setExcluded(kind, true);
    ASSERT_TRUE(region->updateModel(0.05));
    EXPECT_NEAR(region->getArea(), r.area, 1e-3);
  }
}
