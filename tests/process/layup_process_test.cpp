// The layup process driven as the host drives it: the layup commands run by
// id, picks, panel commands and values, Enter and Esc through the host's
// process machinery, then the document and the journal read back.
#include "Handles.h"
#include "PanelControls.h"
#include "support/ProcessFixture.h"

#include "LayupVisualProcess.h"
#include "PlyVisualProcess.h"

#include "EditHelpers.h"
#include "MaterialCatalog.h"
#include "ProcessDriver.h"
#include "Selection.h"
#include "Undo3DHelper.h"
#include "UnitExchange.h"

using namespace zmapi;
using vcm3D::LayupProcessState;

namespace {

// Controls of the panel.
constexpr int kName = 10010, kDesignation = 10196, kParent = 10052, kShell = 10057, kBorderTypes = 10288,
              kBoundary = 10063, kExtension = 10941, kSystems = 10067, kBasePoint = 10873, kMoves = 10865,
              kCentre = 10871, kOrientation = 10071, kMarkers = 10974, kHoles = 11058, kMaterial = 10145;
// Buttons of the panel's fields.
constexpr int kLayDirection = 10240, kEditContour = 10312, kCreateContour = 10076, kCreateEquidistant = 10293,
              kNewSystem = 10078, kChooseMaterial = 10002, kSecondBorderType = 10292;

// Select and handleOf are given IAPIObject pointers here, while the fixture holds its objects as
// IModelObjectPtr.
SmartPtr<IAPIObject> api(const IModelObjectPtr& o) {
  return SmartPtr<IAPIObject>(o);
}

// Each test gets a fresh part with curves in the plane z = 0 and one system above it, runs a layup
// command by id, and then checks either the running process or the document loaded again. Helpers
// that go through running() need an active run.
class LayupProcessTest : public ProcessFixture<vcm3D::LayupVisualProcess> {
protected:
  // The journal is cleared last, so what building the part recorded is not counted by tests that
  // expect an exact number of entries or requests. Clearing the integrator's choices keeps one
  // queued earlier from answering a catalogue call here.
  void SetUp() override {
    CompositeFixture::SetUp();
    // The first point is repeated at the end, which closes the curve. The two marker curves end
    // elsewhere than they begin and so stay open, the difference the hole picks depend on.
    outline = addCurve(L"Outline", {{10, 10, 0}, {190, 10, 0}, {190, 90, 0}, {10, 90, 0}, {10, 10, 0}});
    addCurve(L"Marker", {{20, 50, 0}, {180, 50, 0}});
    addCurve(L"Other marker", {{20, 70, 0}, {180, 70, 0}});
    addCurve(L"Hole", {{60, 40, 0}, {80, 40, 0}, {80, 60, 0}, {60, 60, 0}, {60, 40, 0}});
    // A 10 by 10 square centred on (0, 0, 0): it encloses the part's origin but not the point
    // Start at (20, 30, 0). The hole tests rely on both.
    addCurve(L"Notch", {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}});
    // The system sits 40 above the plane of the curves, straight over Start, so it is off the base
    // surface while a valid base point lies beneath it.
    addSystem(L"Lifted", MbCartPoint3D(20, 30, 40));
    getTolmeraIntegrator()->clearChoices();
    session.journal().clear();
  }
  void TearDown() override {
    // One test switches this effect to EndRun. It is put back before the base class tears down,
    // and the check covers a host that is no longer there.
    if (host::processHost())
      host::processHost()->setApplicationOperationEffect(host::ApplicationOperationEffect::CopyPropertiesPick);
    ProcessFixture::TearDown();
  }

  // The z axis is fixed at (0, 0, 1), so the origin alone decides whether a layup can use the
  // system without a base point. The object is only added to the part; no layup refers to it yet.
  IModelObjectPtr addSystem(const std::wstring& name, const MbCartPoint3D& origin) {
    IModelObjectPtr system = modelbuilder::addObject(part, o3d_localCS, name);
    entity(system)->setGeometry({nullptr, nullptr, std::nullopt, MbPlacement3D(origin, MbVector3D(0, 0, 1), false)});
    return system;
  }

  // False also when nothing runs, so a test expecting false has to know by other means that the
  // process is alive.
  static bool enterEnabled() {
    auto process = running();
    return process && process->getEnterEnable();
  }
  static bool shown(int id) { return host::panelControlOf(control<IPropertyControl>(id))->isShown(); }
  // The layup as the running process holds it, with changes not yet written by Enter. It
  // dereferences running(), so call it only during a run and fetch it again after the next run
  // starts.
  static std::shared_ptr<vcm3D::ImpVisualCompEditor> workLayup() {
    return running()->getEditor<vcm3D::ImpVisualCompEditor>();
  }
  // The folder is looked up by its fixed identifier. A part that has no such folder gives an empty
  // list instead of a failure.
  std::vector<IModelObjectPtr> folderObjects() const {
    IUserFolderPtr folder = part->FindUserFolder(L"{0AD21414-BAB3-4DC5-A9E6-CD034565B0A6}");
    return folder ? folder->GetObjects() : std::vector<IModelObjectPtr>();
  }
  // ASSERT_TRUE in a helper returns from the helper alone: the test is marked failed, but its
  // remaining lines still run.
  void chooseSystem(const std::wstring& name) { ASSERT_TRUE(session.setControl(kSystems, name)); }

  // Kept because tests compare a layup's boundary with this very object and borrow its geometry
  // for a contour.
  IModelObjectPtr outline;
};

}  // namespace

TEST_F(LayupProcessTest, CreatingWritesANewLayupInOneStepAndAsksForTheCommandAgain) {
  // Steps are compared with this starting value, since building the part may already have added
  // some.
  int before = steps();
  run(2);
  ASSERT_TRUE(running());
  EXPECT_EQ(text(kDesignation), L"L001");
  EXPECT_EQ(text(kName), LoadString(10081));
  bool enable = false;
  int checked = 0;
  std::wstring reason;
  LibCommandState(2, enable, checked, reason);
  EXPECT_TRUE(enable);
  EXPECT_EQ(checked, 1) << "the layup command shows as the running one";

  // The first pick fills the surface and moves picking on to the boundary, so the second needs no
  // click in a field. No system is picked: the layup keeps the part's origin, which is checked
  // below.
  session.pick(L"Skin");
  session.pick(L"Outline");
  ASSERT_TRUE(session.setControl(kName, L"Root"));
  ASSERT_TRUE(session.enter());

  EXPECT_FALSE(running());
  ASSERT_EQ(folderObjects().size(), 1u);
  EXPECT_EQ(folderObjects()[0]->GetName(), L"L001 Root");
  EXPECT_FALSE(entity(folderObjects()[0])->record().empty());
  // Read from the document again, not from the finished process, so the checks below see what was
  // really stored.
  Run reloaded = load();
  ASSERT_EQ(reloaded.editor->getLayupCount(), 1u);
  auto layup = reloaded.editor->getLayupEditor(0u);
  EXPECT_EQ(layup->getName(), L"Root");
  EXPECT_EQ(layup->getDesignation(), L"L001");
  bool specified = false;
  EXPECT_TRUE(isSameObject(layup->getObj(specified), skin));
  EXPECT_TRUE(isSameObject(layup->getCut(specified), outline));
  IModelObjectPtr lcs = layup->getLCS(specified);
  ASSERT_TRUE(lcs);
  EXPECT_EQ(lcs->GetType(), o3d_pointCS) << "the part's origin";
  EXPECT_EQ(steps(), before + 1);
  // Enter ends the run and leaves a request with the host to start command 2 again. The process
  // does not restart itself, which is why the test calls run(2) below.
  auto asked = requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].id, 2);
  EXPECT_EQ(asked[0].detail, LibraryName());

  run(2);
  EXPECT_EQ(text(kDesignation), L"L002") << "the next layup counts on";
}

TEST_F(LayupProcessTest, EscLeavesTheDocumentAsItWas) {
  makeLayup(L"Existing", 1);
  // Taken after the existing layup is made, so the comparison covers only what the abandoned runs
  // do.
  std::string before = document->snapshot();
  int stepsBefore = steps();
  // Ways of leaving the run: Esc, Esc after the copy-properties pick
  // started, and another command while the run waits for the host's
  // coordinate-system process.
  enum class Leave { Esc, CopyPropertiesThenEsc, CommandWhileSystemStep };
  // The three ways share one document. Each pass must restore it completely, or the next would
  // start from a changed state and the folder count of 2 would no longer hold.
  for (Leave leave : {Leave::Esc, Leave::CopyPropertiesThenEsc, Leave::CommandWhileSystemStep}) {
    SCOPED_TRACE(static_cast<int>(leave));
    run(2);
    session.pick(L"Skin");
    session.pick(L"Outline");
    // One object belongs to the layup Existing, the other to the run in progress. Leaving the run
    // has to take the second away again.
    EXPECT_EQ(folderObjects().size(), 2u) << "the new layup's object is in the folder while it is made";
    if (leave == Leave::CopyPropertiesThenEsc) session.pressButton(vzx22::pbCopyProps);
    if (leave == Leave::CommandWhileSystemStep) {
      session.controlCommand(kSystems, kNewSystem);
      ASSERT_EQ(state(), LayupProcessState::LCSSubProcess);
      // As the host starts another command: it ends the running process
      // first, as Esc would.
      host::processHost()->pressButton(2);
      run(3);
      auto ply = std::dynamic_pointer_cast<vcm3D::PlyVisualProcess>(vzx22::ProcessDriver::instance().running());
      ASSERT_TRUE(ply);
      EXPECT_EQ(ply->getActiveLayupEditor()->getName(), L"Existing") << "no blank layup became the active one";
      session.escape();
    } else {
      session.escape();
      EXPECT_FALSE(running());
    }
    EXPECT_EQ(document->snapshot(), before);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_TRUE(requests().empty());
  }
}

TEST_F(LayupProcessTest, EditingRenamesTheSameLayupAndStartsNothingAfterwards) {
  IModelObjectPtr object = makeLayup(L"Wing", 2);
  IModelObjectPtr system = addSystem(L"Panel CS", MbCartPoint3D(50, 50, 0));
  // Counted after the system is added, so the single step expected at the end is the edit alone.
  int before = steps();
  run(998);
  ASSERT_TRUE(running());
  EXPECT_EQ(text(kName), L"Wing");
  EXPECT_FALSE(enterEnabled()) << "the layup has no coordinate system yet";
  EXPECT_EQ(running()->getHint(),
            L"Enter waits for the layup's coordinate system: choose one in the list, pick one, or make a new one")
      << "the hint says what Enter waits for";
  // Lifted is a system but lies off the surface, so Enter stays disabled and the hint changes its
  // reason. Panel CS at (50, 50, 0) meets both conditions.
  chooseSystem(L"Lifted");
  EXPECT_FALSE(enterEnabled());
  EXPECT_NE(running()->getHint().find(L"on the base surface"), std::wstring::npos) << "a system off the surface";
  chooseSystem(L"Panel CS");
  EXPECT_TRUE(enterEnabled());
  EXPECT_EQ(running()->getHint().find(L"Enter waits"), std::wstring::npos);
  ASSERT_TRUE(session.setControl(kName, L"Wing root"));
  ASSERT_TRUE(session.enter());

  Run reloaded = load();
  ASSERT_EQ(reloaded.editor->getLayupCount(), 1u);
  auto layup = reloaded.editor->getLayupEditor(0u);
  EXPECT_EQ(layup->getName(), L"Wing root");
  EXPECT_TRUE(isSameObject(layup->getModelObject(), object));
  EXPECT_EQ(layup->getRebuilderCount(), 2u) << "its plies stay";
  bool specified = false;
  EXPECT_TRUE(isSameObject(layup->getLCS(specified), system));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_TRUE(requests().empty());
}

TEST_F(LayupProcessTest, EnterNeedsASurfaceABoundaryOnItAndASystemOrBasePointOnIt) {
  // A 5 by 5 face in the plane z = 0 with one corner at the origin. The outline reaches (190, 90)
  // and so leaves it, while the default system at (0, 0, 0) still lies on it; that makes the
  // boundary the one thing that can block Enter.
  IModelObjectPtr tile = modelbuilder::addObject(part, o3d_body, L"Tile");
  entity(tile)->setGeometry({std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                                 std::make_shared<MbPlane>(MbPlacement3D(), 0, 5, 0, 5), MbName(L"T0"))}),
                             nullptr, std::nullopt, std::nullopt});
  run(2);
  EXPECT_FALSE(enterEnabled()) << "no base surface";
  session.pick(L"Skin");
  EXPECT_TRUE(enterEnabled()) << "the origin lies on the skin";
  session.pick(L"Outline");
  EXPECT_TRUE(enterEnabled());

  // Clearing the surface also turns picking back to it, so Tile is taken below without a click in
  // the field.
  session.controlCommand(kShell, CompositeProcessBase::delButton);
  EXPECT_FALSE(enterEnabled());
  EXPECT_EQ(text(kShell), L"") << "a cleared surface is no longer named";
  session.pick(L"Tile");
  EXPECT_FALSE(enterEnabled()) << "the outline does not lie on the tile";
  // Changing the surface does not drop a boundary that no longer fits. It stays set and blocks
  // Enter until the user deletes it.
  EXPECT_TRUE(control<IPropertyEditCheckBox>(kBoundary)->GetCheck());
  session.controlCommand(kBoundary, CompositeProcessBase::delButton);
  EXPECT_TRUE(enterEnabled());
  EXPECT_EQ(text(kBoundary), LoadString(10311));

  // The click directs the next pick to the surface, whichever field was picking before.
  session.controlCommand(kShell, CompositeProcessBase::clickInControl);
  session.pick(L"Skin");
  EXPECT_FALSE(shown(kBasePoint));
  // The base point field appears only once the chosen system is off the surface. Start at (20, 30,
  // 0) then satisfies Enter in place of the system's origin at z = 40.
  chooseSystem(L"Lifted");
  EXPECT_FALSE(enterEnabled()) << "the system lies above the skin";
  EXPECT_TRUE(shown(kBasePoint));
  session.controlCommand(kBasePoint, CompositeProcessBase::clickInControl);
  session.pick(L"Start");
  EXPECT_TRUE(enterEnabled()) << "a base point on the skin";
}

TEST_F(LayupProcessTest, EachPickingStateTakesOnlyItsObjects) {
  // One step of a single continuous run, not a case of its own: it starts in the state the row
  // before it left.
  struct Row {
    const char* what;
    int control;  // a field clicked first, 0 for none
    const wchar_t* object;
    bool taken;
    LayupProcessState after;
  };
  run(2);
  EXPECT_EQ(state(), LayupProcessState::selShell);
  // The order of the rows matters. An accepted surface moves picking to the boundary and an
  // accepted boundary to the system; from there on the state changes only by a click in a field. A
  // refused pick leaves the state alone, so the next row can try again in the same field. Lifted
  // has to come before the base point rows, as it is what lies off the skin.
  for (const Row& r : {
           Row{"a curve is no surface", 0, L"Outline", false, LayupProcessState::selShell},
           Row{"the skin is", 0, L"Skin", true, LayupProcessState::selBoundary},
           Row{"a curve off the skin is no boundary", 0, L"Cut A", false, LayupProcessState::selBoundary},
           Row{"a curve on it is", 0, L"Outline", true, LayupProcessState::selLCS},
           Row{"the current system is not taken again", 0, L"Origin", false, LayupProcessState::selLCS},
           Row{"another system is", 0, L"Lifted", true, LayupProcessState::selLCS},
           Row{"a point is no system", 0, L"Start", false, LayupProcessState::selLCS},
           Row{"a base point off the skin", kBasePoint, L"Above", false, LayupProcessState::selBasePoint},
           Row{"a base point on it", 0, L"Start", true, LayupProcessState::selBasePoint},
           Row{"a marker off the skin", kMarkers, L"Cut A", false, LayupProcessState::selMarkers},
           Row{"a marker on it", 0, L"Marker", true, LayupProcessState::selMarkers},
           Row{"an open curve is no hole", kHoles, L"Other marker", false, LayupProcessState::selHoles},
           Row{"a closed one is", 0, L"Hole", true, LayupProcessState::selHoles},
       }) {
    SCOPED_TRACE(r.what);
    if (r.control) session.controlCommand(r.control, CompositeProcessBase::clickInControl);
    EXPECT_EQ(session.pick(r.object), r.taken);
    EXPECT_EQ(state(), r.after);
  }
  auto layup = workLayup();
  bool specified = false;
  EXPECT_EQ(layup->getLCS(specified)->GetName(), L"Lifted");
  EXPECT_EQ(layup->getLCSBasePoint(specified)->GetName(), L"Start");

  // The centre belongs to the Central option, so that is chosen before its field is clicked. Above
  // lies 40 over the skin and is still taken, unlike in the base point field.
  session.setControl(kMoves, LoadString(10870));
  EXPECT_EQ(layup->getLCSOption(), ocm3D::LcsMoveOption::Central);
  session.controlCommand(kCentre, CompositeProcessBase::clickInControl);
  EXPECT_EQ(state(), LayupProcessState::selCenter);
  EXPECT_FALSE(session.pick(L"Marker"));
  EXPECT_TRUE(session.pick(L"Above")) << "any point is a centre";
  EXPECT_EQ(layup->getLCSCenter().first->GetName(), L"Above");
}

TEST_F(LayupProcessTest, APreSelectionSetsSurfaceThenBoundaryAndOnlyTheyTakeGroups) {
  // The selection has to be in place before the command starts, because the process takes it over
  // on starting. Ending in selLCS shows that both objects were used, the surface first and then
  // the boundary.
  SmartPtr<ISelectionManager>(document3D())->Select({api(skin), api(outline)});
  run(2);
  EXPECT_EQ(state(), LayupProcessState::selLCS);
  auto layup = workLayup();
  bool specified = false;
  EXPECT_TRUE(isSameObject(layup->getObj(specified), skin));
  EXPECT_TRUE(isSameObject(layup->getCut(specified), outline));
  EXPECT_TRUE(SmartPtr<IChooseManager>(document3D())->GetChosenObjects().empty()) << "the pre-selection's marks go";

  EXPECT_FALSE(session.groupPick({L"Lifted"})) << "a group pick of systems is ignored";
  EXPECT_EQ(layup->getLCS(specified)->GetName(), L"Origin");
  session.controlCommand(kShell, CompositeProcessBase::delButton);
  // The curve comes first in the group but cannot be a surface, so Skin is the one taken. Picking
  // then stops at selBoundary, as after a single pick.
  EXPECT_TRUE(session.groupPick({L"Marker", L"Skin"}));
  EXPECT_TRUE(isSameObject(layup->getObj(specified), skin));
  EXPECT_EQ(state(), LayupProcessState::selBoundary);
}

// Three runs of the same rule: the point to keep is the layup's system, then its base point, then
// nothing at all.
TEST_F(LayupProcessTest, AHoleThatWouldCutTheReferencePointAwayIsRefused) {
  run(2);
  session.pick(L"Skin");
  // Only the surface is picked, so the layup still has its default system at (0, 0, 0), the middle
  // of Notch.
  session.controlCommand(kHoles, CompositeProcessBase::clickInControl);
  EXPECT_FALSE(session.pick(L"Notch")) << "it lies around the origin, the layup's system";
  auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, LoadString(11123));
  EXPECT_EQ(balloons[0].type, zmMessageWarning);
  EXPECT_EQ(state(), LayupProcessState::selHoles);
  EXPECT_TRUE(session.pick(L"Hole"));
  EXPECT_EQ(rows(kHoles), std::vector<std::wstring>{L"Hole"});
  EXPECT_TRUE(session.pick(L"Hole"));
  EXPECT_TRUE(rows(kHoles).empty()) << "a second pick takes it out again";

  // A base point, where there is one, is the point a hole must leave.
  chooseSystem(L"Lifted");
  // With Start as base point the point to keep moves to (20, 30, 0), outside the square from -5 to
  // 5, and the same curve is now accepted.
  session.controlCommand(kBasePoint, CompositeProcessBase::clickInControl);
  session.pick(L"Start");
  session.controlCommand(kHoles, CompositeProcessBase::clickInControl);
  EXPECT_TRUE(session.pick(L"Notch"));
  session.escape();

  makeLayup(L"Without system", 0);
  // The escaped run left no layup behind, so command 998 opens the one just made, which has
  // neither a system nor a base point.
  run(998);
  session.controlCommand(kHoles, CompositeProcessBase::clickInControl);
  EXPECT_TRUE(session.pick(L"Notch")) << "with neither, any closed curve is taken";
}

TEST_F(LayupProcessTest, MarkersToggleAndDeleteRemovesEverySelectedRow) {
  run(2);
  session.pick(L"Skin");
  session.controlCommand(kMarkers, CompositeProcessBase::clickInControl);
  EXPECT_TRUE(control<IPropertyEditList>(kMarkers)->GetActive());
  // Marker goes in and comes out again, so the three picks below begin with an empty list and keep
  // their picking order.
  session.pick(L"Marker");
  session.pick(L"Marker");
  EXPECT_TRUE(rows(kMarkers).empty());
  for (const wchar_t* name : {L"Marker", L"Other marker", L"Outline"}) session.pick(name);
  EXPECT_EQ(rows(kMarkers), (std::vector<std::wstring>{L"Marker", L"Other marker", L"Outline"}));

  EXPECT_FALSE(session.controlCommand(kMarkers, CompositeProcessBase::delButton)) << "no row selected";
  EXPECT_EQ(rows(kMarkers).size(), 3u);
  // Rows 0 and 2 are chosen because deleting the first shifts the others: once Marker is gone,
  // Outline is row 1. Both have to go by their positions before the deletion, leaving only the
  // middle row.
  session.selectRow(kMarkers, 0, true);
  session.selectRow(kMarkers, 2, true);
  EXPECT_TRUE(session.controlCommand(kMarkers, CompositeProcessBase::delButton));
  EXPECT_EQ(rows(kMarkers), (std::vector<std::wstring>{L"Other marker"}));

  // The layup saved and opened again keeps the one marker left.
  ASSERT_TRUE(session.enter());
  session.escape();
  const auto saved = saveAndReopen("layup-markers");
  WrapSomethings stored;
  Run reopened = load();
  reopened.editor->getLayupEditor(0u)->getMarkers(stored);
  // The file is removed before the assertions, since a failing ASSERT would leave the test and the
  // file would stay behind.
  std::filesystem::remove(saved);
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(host::resolve(stored[0]));
  // Compared by name: the document was opened anew, so its objects are not the ones picked above.
  EXPECT_EQ(host::resolve(stored[0])->GetName(), L"Other marker");
}

TEST_F(LayupProcessTest, ThePanelShowsTheLayupBeingEdited) {
  IModelObjectPtr root = makeLayup(L"Root", 0);
  makeLayup(L"Wing", 1);
  {
    // The properties are set through an editor of their own and written with createOrEdit. The
    // block ends that editor before the command starts, so the panel can only show what the
    // document holds.
    Run run = load();
    auto wing = run.editor->getLayupEditor(1u);
    wing->setParent(root);
    wing->setLCSOption(ocm3D::LcsMoveOption::Central);
    wing->setMirroredAngle(true);
    wing->setMaterialXML(L"<material name=\"Carbon UD\"/>");
    wing->setMarkers({vcm3D::handleOf(api(findObject(L"Marker")))});
    wing->setLCS(findObject(L"Lifted"));
    run.editor->createOrEdit(true, wing, {}, {});
  }
  run(998);
  EXPECT_EQ(text(kName), L"Wing");
  auto parents = control<IPropertyList>(kParent);
  // Two layups give two entries because the edited one is left out of its own list of parents and
  // the empty entry takes its place.
  EXPECT_EQ(parents->GetItemCount(), 2) << "an empty entry and the other layup";
  EXPECT_EQ(parents->GetItem(0), L"");
  EXPECT_EQ(parents->GetValue(), L"Root");
  EXPECT_TRUE(parents->GetEnable());
  EXPECT_TRUE(shown(kParent));
  EXPECT_FALSE(shown(kExtension));
  EXPECT_EQ(control<IPropertyList>(kMoves)->GetCurrentIndex(), 2);
  EXPECT_TRUE(shown(kCentre));
  // State 1 is the mirrored orientation set above; entering 2 further down switches it off.
  EXPECT_EQ(control<IPropertyTwinSwitcher>(kOrientation)->GetState(), 1);
  EXPECT_EQ(text(kMaterial), L"Carbon UD");
  EXPECT_EQ(rows(kMarkers), std::vector<std::wstring>{L"Marker"});
  EXPECT_EQ(control<IPropertyList>(kSystems)->GetValue(), L"Lifted");
  EXPECT_TRUE(shown(kBasePoint)) << "the system lies off the base surface";
  EXPECT_EQ(text(kShell), L"Skin");

  // The empty entry takes the parent away and turns to the surface again.
  ASSERT_TRUE(session.setControl(kParent, L""));
  bool specified = false;
  EXPECT_FALSE(workLayup()->getParent(specified));
  EXPECT_EQ(state(), LayupProcessState::selShell);
  session.setControl(kOrientation, L"2");
  EXPECT_FALSE(workLayup()->isMirroredAngle());
  // The button works as a switch: pressing it inverts the layup's normal, and it then stays shown
  // as pressed.
  session.controlCommand(kShell, kLayDirection);
  EXPECT_TRUE(workLayup()->isInvertLayupNormal());
  EXPECT_TRUE(control<IPropertyControl>(kShell)->GetAdditionalButtonPressed(kLayDirection));
}

TEST_F(LayupProcessTest, ALayupTakenFromAnotherPartShowsItsExtensionInsteadOfItsParent) {
  makeLayup(L"Taken", 0);
  {
    Run run = load();
    auto taken = run.editor->getLayupEditor(0u);
    // This flag alone makes the panel swap the parent field for the extension.
    taken->setTechnological(true);
    run.editor->createOrEdit(true, taken, {}, {});
  }
  run(998);
  EXPECT_FALSE(shown(kParent));
  EXPECT_TRUE(shown(kExtension));
  session.setControl(kExtension, L"12.5");
  EXPECT_EQ(workLayup()->getExtension(), 12.5);
  // A refused value is not applied in part or clamped to 0; the layup keeps the 12.5 accepted
  // before.
  EXPECT_FALSE(session.setControl(kExtension, L"-1")) << "no extension below 0";
  EXPECT_EQ(workLayup()->getExtension(), 12.5);
}

TEST_F(LayupProcessTest, TheOnlyLayupHasNoOtherToDeriveFrom) {
  run(2);
  auto parents = control<IPropertyList>(kParent);
  ASSERT_EQ(parents->GetItemCount(), 1) << "the new layup is the part's only one";
  EXPECT_EQ(parents->GetItem(0), L"");
  EXPECT_FALSE(parents->GetEnable());
}

TEST_F(LayupProcessTest, BoundaryButtonsFollowTheBorderTypeAndTheBoundarysKind) {
  // The contour gets the outline's own geometry, so the two differ only in object type. The Edit
  // button therefore has to follow the type, not the shape.
  IModelObjectPtr contour = modelbuilder::addObject(part, o3d_Contour3D, L"Contour");
  entity(contour)->setGeometry(entity(outline)->geometry());
  run(2);
  session.pick(L"Skin");
  auto boundary = control<IPropertyControl>(kBoundary);
  // The order is create contour, create equidistant, edit. The create buttons show only while
  // there is no boundary, and the border type decides which of the two.
  auto buttons = [&] {
    return std::vector<bool>{boundary->GetAdditionalButtonVisible(kCreateContour),
                             boundary->GetAdditionalButtonVisible(kCreateEquidistant),
                             boundary->GetAdditionalButtonVisible(kEditContour)};
  };
  EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(session.controlCommand(kBoundary, kEditContour)) << "a hidden button cannot be pressed";
  session.controlCommand(kBorderTypes, kSecondBorderType);
  EXPECT_TRUE(workLayup()->getBorderType());
  EXPECT_EQ(buttons(), (std::vector<bool>{false, true, false}));
  session.pick(L"Outline");
  EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false})) << "a plain curve is not edited here";
  // Picking Outline moved the run on to the system, so the field must be clicked before another
  // boundary can be picked.
  session.controlCommand(kBoundary, CompositeProcessBase::clickInControl);
  session.pick(L"Contour");
  EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true}));

  session.controlCommand(kBoundary, kEditContour);
  EXPECT_EQ(host::processHost()->pendingSubProcess(), vzx22::prContour3D);
  // The button is pressed with no answer queued, so the host's process stays pending and can be
  // checked before the answer arrives.
  session.answerSubProcess(outline);
  bool specified = false;
  EXPECT_TRUE(isSameObject(workLayup()->getCut(specified), outline)) << "what the host made is the boundary";
}

TEST_F(LayupProcessTest, TheNewSystemButtonRunsTheHostsProcessAndTheRunGoesOn) {
  host::processHost()->setApplicationOperationEffect(host::ApplicationOperationEffect::EndRun);
  run(2);
  session.pick(L"Skin");
  IModelObjectPtr made = addSystem(L"Made", MbCartPoint3D(50, 50, 0));
  // Queued before the button is pressed, so the host's process is answered at once and the run is
  // back in selLCS when controlCommand returns.
  session.answerSubProcess(made);
  session.controlCommand(kSystems, kNewSystem);
  ASSERT_TRUE(running()) << "the run goes on after the host's process";
  bool specified = false;
  EXPECT_TRUE(isSameObject(workLayup()->getLCS(specified), made));
  EXPECT_EQ(state(), LayupProcessState::selLCS);
  // The edit opened for the run has to outlast the host's process; it closes only with the run,
  // where the count falls to 0.
  EXPECT_EQ(EditFeatureHelper::openCount(), 1) << "the feature edit stays open";
  EXPECT_TRUE(running()->getVisualData()) << "and so does the preview";
  bool answeredSubProcess = false;
  for (const host::JournalEntry& e : entries(Kind::Process))
    if (e.type == vzx22::SubProcessStarted) answeredSubProcess = true;
  EXPECT_TRUE(answeredSubProcess);

  // The host's process cancelled: the run still ends on the next Esc.
  session.answerSubProcess({});
  session.controlCommand(kSystems, kNewSystem);
  ASSERT_TRUE(running());
  EXPECT_TRUE(isSameObject(workLayup()->getLCS(specified), made));
  session.escape();
  EXPECT_FALSE(running());
  EXPECT_EQ(EditFeatureHelper::openCount(), 0);
}

TEST_F(LayupProcessTest, TheMaterialComesFromTheCatalogue) {
  run(2);
  // Nothing has been queued, which counts as the user cancelling the catalogue.
  session.controlCommand(kMaterial, kChooseMaterial);
  EXPECT_EQ(text(kMaterial), L"") << "a cancelled choice changes nothing";
  auto asked = entries(Kind::Catalogue);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].detail, ocm3D::defLocation()) << "without a material the choice starts at the default";
  EXPECT_EQ(asked[0].id, static_cast<int>(ocm3D::getPropCodes().size()));

  getTolmeraIntegrator()->queueChoice({L"<material name=\"Glass\"><location id=\"shelf\"/></material>", L"other"});
  session.controlCommand(kMaterial, kChooseMaterial);
  EXPECT_EQ(text(kMaterial), L"Glass");
  // This choice is cancelled on purpose: only the place where the catalogue opens matters. It
  // comes from the location element of the material chosen before, and the journal's last entry
  // records it.
  getTolmeraIntegrator()->queueChoice({});
  session.controlCommand(kMaterial, kChooseMaterial);
  EXPECT_NE(entries(Kind::Catalogue).back().detail.find(L"id=\"shelf\""), std::wstring::npos)
      << "then at the material's own place";
  EXPECT_EQ(text(kMaterial), L"Glass");
  session.controlCommand(kMaterial, CompositeProcessBase::delButton);
  EXPECT_EQ(workLayup()->getMaterialXML(), L"");
}

TEST_F(LayupProcessTest, EditingAPartWithoutLayupsRunsWithNothingToEdit) {
  // Command 998 starts even without a layup, but the process has nothing to work on: picks and
  // panel values are refused instead of creating a layup, and Enter stays disabled.
  run(998);
  EXPECT_TRUE(entries(Kind::Balloon).empty()) << "the layup commands need no layup to run";
  ASSERT_TRUE(running());
  EXPECT_FALSE(session.pick(L"Skin"));
  EXPECT_FALSE(enterEnabled());
  EXPECT_FALSE(session.setControl(kName, L"Nothing"));
  session.escape();
  EXPECT_FALSE(running());
}
