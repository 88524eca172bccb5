// The core process driven as the host drives it: the core commands run by
// id, picks, panel commands, Enter and Esc through the host's process
// machinery, then the document, the host's calls and the journal read back.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "CoreVisualProcess.h"
#include "ImpVisualCoreEditor.h"
#include "KeptRecords.h"

#include "Manipulator3DHelper.h"
#include "MaterialCatalog.h"
#include "PropertyParam.h"
#include "Selection.h"
#include "Text.h"
#include "ProcessDriver.h"
#include "Undo3DHelper.h"

#include <algorithm>

using namespace zmapi;
using vcm3D::CoreProcessState;

namespace {

// Controls of the panel.
constexpr int kDesignation = 10439, kName = 10442, kSource = 10446, kBorders = 10668, kGrid = 10158;
// The creation test compares this with the colour of the stored core's model object, where no
// display setting was touched.
constexpr int kCoreColor = 6008319;
// kChooseMaterial is not a control of its own but the button on kMaterial. In these tests
// kMaterialChoice takes 1 for the core's own material and 0 for the layup's, and kOwnDisplay takes
// on and off.
constexpr int kMaterialChoice = 10459, kMaterial = 10462, kChooseMaterial = 10002, kOwnDisplay = 10424,
              kColor = 10676, kCurveStyle = 10679, kHatchStyle = 11054, kHatchColor = 11055, kHatchAngle = 11056;

// Gives each test a part with one box, one closed curve and one layup. The tests pick objects by
// name, so renaming Foam or Edge here breaks their picks.
class CoreProcessTest : public ProcessFixture<vcm3D::CoreVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    // The box measures 40 x 30 x 10 mm, so its volume is 12000 mm3. The volume and mass figures in
    // the tests follow from it and must change with these limits.
    foam = addBox(L"Foam", 40, 80, 20, 50, 0, 10);
    // The curve follows the rim of the box's face at z = 0 and repeats its first point at the end,
    // which closes it.
    addCurve(L"Edge", {{40, 20, 0}, {80, 20, 0}, {80, 50, 0}, {40, 50, 0}, {40, 20, 0}});
    // The layup starts without plies, so the first core made becomes its element 0, the index the
    // edit command is given later.
    makeLayup(L"Sandwich", 0);
    // Clearing comes last so that whatever the building of the scene logged is not taken for the
    // work of a command.
    session.journal().clear();
  }

  // A body of six plane faces spanning the box.
  IModelObjectPtr addBox(const std::wstring& name, double x0, double x1, double y0, double y1, double z0, double z1) {
    // The limits are measured along the plane's own axes, not the part's. With normal X and first
    // axis Y the second axis is Z, so those faces take y0, y1, z0, z1. With normal Y and first
    // axis Z the second axis is X, so the z limits come before the x limits. Swapping them would
    // give faces that do not meet at the box's edges.
    auto face = [](MbPlacement3D place, double u0, double u1, double v0, double v1) {
      return std::make_shared<MbFace>(std::make_shared<MbPlane>(place, u0, u1, v0, v1), MbName(L"B"));
    };
    const MbVector3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    IModelObjectPtr body = modelbuilder::addObject(part, o3d_body, name);
    entity(body)->setGeometry({std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{
                                   face(MbPlacement3D(MbCartPoint3D(0, 0, z0), Z, X), x0, x1, y0, y1),
                                   face(MbPlacement3D(MbCartPoint3D(0, 0, z1), Z, X), x0, x1, y0, y1),
                                   face(MbPlacement3D(MbCartPoint3D(x0, 0, 0), X, Y), y0, y1, z0, z1),
                                   face(MbPlacement3D(MbCartPoint3D(x1, 0, 0), X, Y), y0, y1, z0, z1),
                                   face(MbPlacement3D(MbCartPoint3D(0, y0, 0), Y, Z), z0, z1, x0, x1),
                                   face(MbPlacement3D(MbCartPoint3D(0, y1, 0), Y, Z), z0, z1, x0, x1)}),
                               nullptr, std::nullopt, std::nullopt});
    return body;
  }

  IModelObjectPtr addLcs(const std::wstring& name) {
    IModelObjectPtr system = modelbuilder::addObject(part, o3d_localCS, name);
    // Only the last slot, the placement, is filled, while a body fills only the first one with its
    // shell.
    entity(system)->setGeometry({nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(0, 0, 0), MbVector3D(0, 0, 1), false)});
    return system;
  }
  // This overload hides the fixture's own rows, so the base version has to be called by its
  // qualified name.
  static std::vector<std::wstring> rows() { return ProcessFixture::rows(kBorders); }
  // The cores of the layup as the model loads them again; they live until
  // the next call.
  std::vector<std::shared_ptr<vcm3D::ImpVisualCoreEditor>> storedCores() {
    // The load is held in a member and not in a local, so the model behind the returned editors
    // outlasts this function.
    reloaded = load();
    auto layup = reloaded.editor->getLayupEditor(0u);
    std::vector<std::shared_ptr<vcm3D::ImpVisualCoreEditor>> cores;
    // A missing layup gives an empty list. One entry is kept for each element of the layup,
    // whatever the cast to a core editor returns, so a test checks the pointer as well as the
    // size.
    for (std::size_t i = 0; layup && i < layup->getRebuilderCount(); ++i)
      cores.push_back(layup->getElementEditor<vcm3D::ImpVisualCoreEditor>(i));
    return cores;
  }
  // The host calls on the mass settings and updates of `object`, in order.
  std::vector<std::wstring> bodyCalls(const IModelObjectPtr& object) const {
    const std::wstring id = std::to_wstring(entity(object)->id());
    std::vector<std::wstring> found;
    // The log holds calls for other objects too. A call is kept by the verb it starts with and by
    // the id after a space: for id 7, "mass value 7 0" is taken.
    for (const std::wstring& call : host::calls())
      if ((call.starts_with(L"mass ") || call.starts_with(L"update ")) && call.find(L" " + id) != std::wstring::npos)
        found.push_back(call);
    return found;
  }
  // Runs the create command and takes the box and the edge.
  void createWithBoxAndEdge() {
    // The body has to be picked before the curve, because a curve is refused while the process
    // still waits for its source body. A failed ASSERT returns from this helper only, not from the
    // test that called it.
    run(11);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.pick(L"Foam"));
    ASSERT_TRUE(session.pick(L"Edge"));
  }

  host::CallRecording recording;
  IModelObjectPtr foam;
  Run reloaded;
};

}  // namespace

// Follows one core from the command to the stored model: the body pick moves the process on to
// border picking, the border enables Enter, and Enter writes the core and treats its body. The
// values after Enter are read from a new load, not from the running editor.
TEST_F(CoreProcessTest, CreatingWritesTheCoreInOneStepHidesItsBodyAndAsksForTheCommandAgain) {
  int before = steps();
  // Drops the calls logged so far, so the exact list compared after Enter holds only what this
  // command caused.
  host::calls().clear();
  run(11);
  ASSERT_TRUE(running());
  EXPECT_FALSE(text(kDesignation).empty());
  EXPECT_EQ(state(), CoreProcessState::objCore);
  bool lcsSpecified = false;
  // The qualified name calls the base class's getLCS directly, without virtual dispatch to a
  // derived editor. The flag is an output the call needs, and its value is not checked here.
  IModelObjectPtr lcs = running()->coreEditor()->BaseVisualEditor::getLCS(lcsSpecified);
  ASSERT_TRUE(lcs);
  EXPECT_EQ(lcs->GetType(), o3d_pointCS) << "the part's origin before any pick";
  EXPECT_FALSE(running()->getEnterEnable());

  // The refused pick must also leave the state alone: the body pick right after it succeeds only
  // while the process still waits for a body.
  EXPECT_FALSE(session.pick(L"Edge")) << "a curve is no source body";
  ASSERT_TRUE(session.pick(L"Foam"));
  EXPECT_EQ(state(), CoreProcessState::selBorderObj);
  EXPECT_EQ(text(kSource), L"Foam");
  EXPECT_FALSE(running()->getEnterEnable()) << "no border yet";
  EXPECT_FALSE(session.pick(L"Foam")) << "a body gives no border curve";
  ASSERT_TRUE(session.pick(L"Edge"));
  EXPECT_EQ(rows(), std::vector<std::wstring>{L"Edge"});
  EXPECT_TRUE(running()->getEnterEnable());
  // Cells are addressed by row and column. Column 0 holds the caption and column 1 the value; row
  // 1 is the material's name, row 2 the volume, row 3 the density and row 4 the mass.
  EXPECT_EQ(control<IPropertyGrid>(kGrid)->GetCellText(2, 1), L"12000") << "the box's volume";
  // 12000 mm3 is 1.2e-5 m3, which at 100 kg/m3 weighs 0.0012 kg, shown as 1.2 g.
  EXPECT_EQ(control<IPropertyGrid>(kGrid)->GetCellText(4, 1), L"1.2") << "12000 mm3 at 100 kg/m3, before Enter";
  EXPECT_TRUE(running()->getManipulator()->isVisible());
  EXPECT_TRUE(running()->secondManipulator()->isVisible());
  // For an axis of unit length an x of -1 leaves nothing for y and z, so this one component fixes
  // the whole direction.
  EXPECT_NEAR(running()->secondManipulator()->getPlacement().GetAxisX().x, -1.0, 1e-9);
  ASSERT_TRUE(session.setControl(kName, L"Honeycomb"));
  ASSERT_TRUE(session.enter());

  auto cores = storedCores();
  ASSERT_EQ(cores.size(), 1u);
  auto& core = cores[0];
  ASSERT_TRUE(core);
  EXPECT_EQ(core->getName(), L"Honeycomb");
  EXPECT_TRUE(isSameObject(core->getSourceCore().first, foam));
  std::vector<IModelObjectPtr> borders;
  // getBorders fills the vector and returns one flag for each border, so the comparison also
  // checks that there is exactly one.
  EXPECT_EQ(core->getBorders(borders), std::vector<bool>{false});
  ASSERT_EQ(borders.size(), 1u);
  EXPECT_EQ(borders[0]->GetName(), L"Edge");
  EXPECT_NEAR(core->getVolume(), 12000.0, 1e-6);
  EXPECT_GT(core->getMass(), 0.0);
  EXPECT_EQ(entity(core->getModelObject())->GetColor(), static_cast<COLORREF>(kCoreColor));

  EXPECT_TRUE(foam->IsHidden());
  const std::wstring id = std::to_wstring(entity(foam)->id());
  // The vectors are compared by order and length, so a missing, repeated or swapped call fails:
  // the calculation, the option, the zero value, and a single update at the end.
  EXPECT_EQ(bodyCalls(foam), (std::vector<std::wstring>{L"mass calculate " + id, L"mass option " + id + L" true",
                                                         L"mass value " + id + L" 0", L"update " + id}));
  // Writing the core, hiding the body and changing its mass settings together add one step, not
  // one each.
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(requestedIds(), std::vector<int>{11});
}

TEST_F(CoreProcessTest, EscLeavesTheDocumentAsItWas) {
  // The snapshot is taken once, before both rounds, so the second round also fails on anything the
  // first one left behind.
  std::string before = document->snapshot();
  int stepsBefore = steps();
  // Esc, also after the copy-properties pick started.
  for (bool copyProperties : {false, true}) {
    SCOPED_TRACE(copyProperties);
    createWithBoxAndEdge();
    // The button starts a pick of its own inside the running process. One Esc must still end the
    // whole process and not just that pick.
    if (copyProperties) session.pressButton(vzx22::pbCopyProps);
    session.escape();
    EXPECT_FALSE(running());
    EXPECT_EQ(document->snapshot(), before);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_FALSE(foam->IsHidden());
    EXPECT_TRUE(requestedIds().empty());
  }
}

TEST_F(CoreProcessTest, BordersToggleAndSelectedOnesAreDeletedTogether) {
  addCurve(L"Rib", {{40, 35, 0}, {80, 35, 0}});
  addCurve(L"Spar", {{60, 20, 0}, {60, 50, 0}});
  createWithBoxAndEdge();
  ASSERT_TRUE(session.pick(L"Edge"));
  EXPECT_TRUE(rows().empty()) << "a second pick of the same curve removes it";
  EXPECT_FALSE(running()->getEnterEnable());
  // The rows follow the order of the picks, so Edge, Rib and Spar become rows 0, 1 and 2.
  for (const wchar_t* name : {L"Edge", L"Rib", L"Spar"}) ASSERT_TRUE(session.pick(name));

  session.controlCommand(kBorders, CompositeProcessBase::delButton);
  EXPECT_EQ(rows().size(), 3u) << "nothing selected, nothing deleted";
  ASSERT_TRUE(session.selectRow(kBorders, 0, true));
  // The two selected rows are not neighbours on purpose of the check: once row 0 is gone, Spar
  // sits at index 1, and a deletion that went on with the old index 2 would miss it.
  ASSERT_TRUE(session.selectRow(kBorders, 2, true));
  session.controlCommand(kBorders, CompositeProcessBase::delButton);
  EXPECT_EQ(rows(), std::vector<std::wstring>{L"Rib"});
}

TEST_F(CoreProcessTest, HoverIsNeverMarkedRejectedWhateverThePickWouldTake) {
  // The host answers the command that started the process.
  EXPECT_TRUE(Command::runCommand(11, L""));
  ASSERT_TRUE(running());
  IModelObjectPtr above = findObject(L"Above");
  struct Case {
    const wchar_t* object;
    bool pickable;  // what a pick would take in this state
  };
  // Before the body: only the box would be taken; after it, only curves.
  for (const Case& c : {Case{L"Above", false}, Case{L"Edge", false}, Case{L"Foam", true}}) {
    SCOPED_TRACE(zmapi::utf8(c.object));
    // The flag is raised by hand first, so finding it down afterwards shows that the hover lowered
    // it and not that it was never set.
    running()->getMouseMovePick().flag = true;
    // The return value tells whether a pick would take the object in the present state, apart from
    // the flag, which stays down either way.
    EXPECT_EQ(session.processes()->hover(findObject(c.object)), c.pickable);
    EXPECT_FALSE(running()->getMouseMovePick().flag) << "hover is not filtered";
  }
  // The pick's point is kept as the host gave it.
  session.processes()->hover(above);
  EXPECT_EQ(running()->getMouseMovePick().point, MbCartPoint3D(20, 30, 40));
  ASSERT_TRUE(session.pick(L"Foam"));
  // The box was pickable a moment ago and is no longer, since the process now waits for curves.
  // The flag must stay down in this state too.
  session.processes()->hover(foam);
  EXPECT_FALSE(running()->getMouseMovePick().flag);
  EXPECT_EQ(state(), CoreProcessState::selBorderObj) << "hovering picks nothing";
}

TEST_F(CoreProcessTest, ClearingTheSourceBodyHidesTheManipulatorsAndDisablesEnter) {
  createWithBoxAndEdge();
  // The border is already picked when the body goes. Enter must be disabled all the same, as it
  // needs both, and the process returns to waiting for a body.
  session.controlCommand(kSource, CompositeProcessBase::delButton);
  EXPECT_EQ(state(), CoreProcessState::objCore);
  EXPECT_TRUE(text(kSource).empty());
  EXPECT_FALSE(running()->getManipulator()->isVisible());
  EXPECT_FALSE(running()->secondManipulator()->isVisible());
  EXPECT_FALSE(running()->getEnterEnable());
  EXPECT_EQ(running()->getHint(), L"Enter waits for the body of the core: pick it");
}

TEST_F(CoreProcessTest, EditingChangesTheNamedCoreAndDoesNotRestart) {
  createWithBoxAndEdge();
  ASSERT_TRUE(session.enter());
  // Making the core asked for command 11 again. Ending the processes and clearing the journal
  // keeps that request apart from what the edit does.
  host::processHost()->endAll();
  session.journal().clear();

  // Both indices count from zero. targetPly names the element within the layup, here the core,
  // although it is not a ply.
  Command::runCommand(992, L"<settings targetLayup=\"0\" targetPly=\"0\" />");
  ASSERT_TRUE(running());
  EXPECT_EQ(text(kSource), L"Foam");
  // A stored core stays in its layup, so the list is locked here, while a new core may still be
  // moved to another layup.
  EXPECT_FALSE(control<IPropertyControl>(10108)->GetEnable());
  EXPECT_EQ(state(), CoreProcessState::objCore);
  ASSERT_TRUE(session.setControl(kName, L"Balsa"));
  session.setControl(kDesignation, L"");
  EXPECT_FALSE(text(kDesignation).empty()) << "an empty designation is dropped";
  ASSERT_TRUE(session.enter());

  auto cores = storedCores();
  // One core, not two, shows that Enter changed the existing element and did not add another.
  ASSERT_EQ(cores.size(), 1u);
  EXPECT_EQ(cores[0]->getName(), L"Balsa");
  EXPECT_EQ(std::count(requestedIds().begin(), requestedIds().end(), 11), 0);
}

// The edit command's load takes the core's kept read; the panel's edit,
// ended with Esc, reaches no later load, and ended with Enter is read again.
// Each time the structure loaded equals the one read with nothing kept.
TEST_F(CoreProcessTest, AnEditEndedWithEscOrEnterLoadsNextAsItsRecordHolds) {
  createWithBoxAndEdge();
  ASSERT_TRUE(session.setControl(kName, L"Honeycomb"));
  ASSERT_TRUE(session.enter());
  host::processHost()->endAll();
  // With the kept records cleared, this load has nothing to take over and gives the reference that
  // the loads using them are compared with.
  auto fresh = [&] {
    vcm3D::KeptRecords::clear();
    return modelbuilder::structureOf(load());
  };
  // Esc has to come first. Enter stores the name Balsa, and each round expects to find Honeycomb
  // when the edit opens.
  for (bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "Esc");
    // This must come before the load below, because fresh() clears the very records that load is
    // there to fill.
    const std::string before = fresh();
    load();  // keeps every read for the command's load to take
    Command::runCommand(992, L"<settings targetLayup=\"0\" targetPly=\"0\" />");
    ASSERT_TRUE(running());
    ASSERT_EQ(text(kName), L"Honeycomb");
    ASSERT_TRUE(session.setControl(kName, L"Balsa"));
    if (enter) {
      ASSERT_TRUE(session.enter());
    } else {
      session.escape();
    }
    host::processHost()->endAll();

    // Loaded before fresh() is called again, since that call clears the kept records and the
    // comparison would then set two full reads against each other.
    const std::string kept = modelbuilder::structureOf(load());
    EXPECT_EQ(kept, fresh());
    if (!enter) {
      EXPECT_EQ(kept, before);
    }
    EXPECT_EQ(storedCores().at(0)->getName(), enter ? L"Balsa" : L"Honeycomb");
  }
}

TEST_F(CoreProcessTest, TheCoordinateSystemTabShowsOnlyTheSwitcherAndTheListAndTakesAMadeSystem) {
  IModelObjectPtr frame = addLcs( L"Frame");
  run(11);
  const ProcessTool& tool = running()->getProcessTool();
  std::vector<int> tabs;
  for (const IPropertyControlPtr& c : tool.roots()) tabs.push_back(c->GetId());
  EXPECT_EQ(tabs, (std::vector<int>{10016, 10055, 10242, 10150, 10675}));
  // After this value the core no longer uses the layup's coordinate system. The list 10067 is then
  // shown, while the four other controls checked below stay hidden.
  ASSERT_TRUE(session.setControl(10875, L"2"));
  auto core = running()->coreEditor();
  EXPECT_FALSE(core->useLayupLcs());
  for (int hidden : {10865, 10873, 10871, 10071})
    EXPECT_FALSE(control<IPropertyControl>(hidden)->GetVisible()) << hidden;
  EXPECT_TRUE(control<IPropertyControl>(10067)->GetVisible());

  // The picking state stays the core's own: a system process that makes
  // nothing leaves the body and border picks working.
  ASSERT_TRUE(session.pick(L"Foam"));
  // The body is picked, so this is the state that takes borders. It is compared again while the
  // system process is pending, after it made nothing, after it made a system, and after a choice
  // in the list.
  const CoreProcessState picking = state();
  session.controlCommand(10067, 10078);
  EXPECT_EQ(state(), picking);
  ASSERT_EQ(host::processHost()->pendingSubProcess(), static_cast<int>(vzx22::prLocalCoordinateSystem));
  session.answerSubProcess(nullptr);
  EXPECT_EQ(state(), picking);
  EXPECT_TRUE(session.pick(L"Edge")) << "a border is still taken";

  // The second round answers with a real system. Only then does the core's system change and the
  // list show its name.
  session.controlCommand(10067, 10078);
  session.answerSubProcess(frame);
  bool specified = false;
  EXPECT_TRUE(isSameObject(core->BaseVisualEditor::getLCS(specified), frame)) << "the made system is the core's";
  EXPECT_EQ(control<IPropertyList>(10067)->GetValue(), L"Frame");
  EXPECT_EQ(state(), picking);

  // Choosing a system in the list changes no picking state either.
  ASSERT_TRUE(session.setControl(10067, L"Frame"));
  EXPECT_EQ(state(), picking);
}

// The editor keeps a volume density in kg/m3 while the grid shows g/mm3, a factor of one million:
// 100 kg/m3 is 100000 g in 1e9 mm3, or 0.0001. The test goes both ways through this conversion.
TEST_F(CoreProcessTest, TheDensityTypedInTheGridSetsTheMassShownInGrams) {
  run(11);
  ASSERT_TRUE(session.pick(L"Foam"));
  ASSERT_TRUE(session.pick(L"Edge"));
  auto core = running()->coreEditor();
  auto grid = control<IPropertyGrid>(kGrid);
  EXPECT_FALSE(grid->GetCellEditable(3, 1)) << "the layup's material gives the density";
  ASSERT_TRUE(session.setControl(kMaterialChoice, L"1"));
  core->setDensity(100.0, ocm3D::DensityType::dtVolume);  // kg/m3
  // Setting a density on the editor directly skips the panel, so the mass and the controls are
  // refreshed by hand before the grid is read.
  core->updateMass();
  running()->updateControls();
  EXPECT_EQ(grid->GetCellText(3, 1), L"0.0001") << "g/mm3";
  core->setDensity(80.0, ocm3D::DensityType::dtVolume);
  running()->updateControls();
  // The usual general number format turns to an exponent below 0.0001, so 80 kg/m3 would come out
  // as 8e-05. The 100 above lies just on the other side of that limit.
  EXPECT_EQ(grid->GetCellText(3, 1), L"0.00008") << "in the panel's own notation, as the host writes numbers";
  core->setDensity(100.0, ocm3D::DensityType::dtVolume);
  core->updateMass();
  running()->updateControls();
  EXPECT_EQ(grid->GetCellText(4, 1), L"1.2") << "12000 mm3 at 100 kg/m3 is 1.2 g";

  // The text gives row, column and value. 0.0002 g/mm3 is 200 kg/m3, and 12000 mm3 of it weigh 2.4
  // g.
  ASSERT_TRUE(session.setControl(kGrid, L"3 1 0.0002"));
  // The type starts as areal so that reading a volume type below proves getDensity wrote it.
  ocm3D::DensityType type = ocm3D::DensityType::dtAreal;
  EXPECT_NEAR(core->getDensity(type), 200.0, 1e-9);
  EXPECT_EQ(type, ocm3D::DensityType::dtVolume);
  EXPECT_EQ(grid->GetCellText(4, 1), L"2.4");
  // A density typed again as shown stays, also one the grid rounds.
  core->setDensity(123.4567891, ocm3D::DensityType::dtVolume);
  running()->updateControls();
  // The cell's own text is typed back. If it were converted, the digits lost in rounding would be
  // lost in the core too, which is why the density is compared exactly afterwards.
  ASSERT_TRUE(session.setControl(kGrid, L"3 1 " + grid->GetCellText(3, 1)));
  EXPECT_EQ(core->getDensity(type), 123.4567891);
  // An areal density stays areal when its shown value is typed again.
  core->setDensity(500.0, ocm3D::DensityType::dtAreal);
  running()->updateControls();
  // The type variable still holds the volume type from the earlier reads, so the areal type found
  // below must come from the core.
  ASSERT_TRUE(session.setControl(kGrid, L"3 1 " + grid->GetCellText(3, 1)));
  EXPECT_EQ(core->getDensity(type), 500.0);
  EXPECT_EQ(type, ocm3D::DensityType::dtAreal);
}

// Reads the three figures from the panel first and then, with the core stored and the process
// ended, from the property page of the same object. Both must agree in value and in unit.
TEST_F(CoreProcessTest, ThePropertyPageShowsTheVolumeDensityAndMassOfThePanelInItsUnits) {
  zenmar::LibraryActions actions;
  LoadZenmarLibrary(&session.app(), &actions);
  run(11);
  ASSERT_TRUE(session.pick(L"Foam"));
  ASSERT_TRUE(session.pick(L"Edge"));
  ASSERT_TRUE(session.setControl(kMaterialChoice, L"1"));
  ASSERT_TRUE(session.setControl(kGrid, L"3 1 0.0001"));  // 100 kg/m3
  auto grid = control<IPropertyGrid>(kGrid);
  // The panel's rows (volume, density, mass): caption and value.
  std::vector<std::pair<std::wstring, std::wstring>> panel;
  // Captions and values are copied as text now, because the process that owns the grid is ended
  // before the page is opened.
  for (int row : {2, 3, 4}) panel.emplace_back(grid->GetCellText(row, 0), grid->GetCellText(row, 1));
  EXPECT_EQ(panel[0].second, L"12000");
  EXPECT_EQ(panel[2].second, L"1.2");
  // The model object is fetched before Enter for the same reason: afterwards the running process
  // can no longer be asked for it.
  const IModelObjectPtr object = running()->coreEditor()->getModelObject();
  ASSERT_TRUE(session.enter());
  host::processHost()->endAll();

  // The host asks for the page of the object the user selected.
  SmartPtr<ISelectionManager> selection(document3D());
  selection->UnselectAll();
  selection->Select({SmartPtr<IAPIObject>(object)});
  auto page = SmartPtr<ILibraryPropertiesObject>::adopt(actions.propertiesObject(IZenmarAPIObjectPtr(object)));
  ASSERT_TRUE(page);
  const int rows[] = {3031, 3032, 3041};  // volume, density, mass
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(rows[k]);
    PropertyParam param;
    // The search stops at the wanted id or when the page has no more properties. A fresh param
    // replaces the old one after each mismatch, so nothing carries over, and the check that
    // follows fails if the id was not found.
    for (int index = 0; page->GetProperty(index, &param) && param.GetId() != rows[k]; ++index) param = PropertyParam();
    ASSERT_EQ(param.GetId(), rows[k]);
    ASSERT_TRUE(page->UpdateProperty(&param));
    // The tolerance is relative, because the figures differ widely in size: about 1.2e-5 for the
    // volume of 12000 but 1e-13 for the density of 0.0001.
    EXPECT_NEAR(param.GetValue().GetDouble(), std::stod(panel[k].second), 1e-9 * std::stod(panel[k].second));
    // The same unit after the comma in the page's caption as in the panel's.
    const std::wstring caption = LoadString(rows[k]), shown = panel[k].first;
    // Without the comma, substr would be given npos and throw, so the panel's caption is checked
    // before it is cut.
    ASSERT_NE(shown.find(L", "), std::wstring::npos) << zmapi::utf8(shown);
    EXPECT_EQ(caption.substr(caption.find(L", ")), shown.substr(shown.find(L", ")));
  }
}

TEST_F(CoreProcessTest, ANewCoreMovesToTheLayupChosenInTheList) {
  makeLayup(L"Other", 0);
  run(11);
  auto layups = control<IPropertyList>(10108);
  ASSERT_TRUE(layups->GetEnable());
  const std::wstring active = layups->GetValue();
  // Takes whichever entry is not the current one, so the test does not depend on the order of the
  // list or on which layup is active.
  const std::wstring other = layups->GetItem(layups->GetItem(0) == active ? 1 : 0);
  ASSERT_TRUE(session.setControl(10108, other));
  ASSERT_TRUE(session.pick(L"Foam"));
  ASSERT_TRUE(session.pick(L"Edge"));
  ASSERT_TRUE(session.enter());
  Run model = load();
  for (unsigned i = 0; i < model.editor->getLayupCount(); ++i) {
    auto layup = model.editor->getLayupEditor(i);
    bool hasCore = false;
    for (std::size_t e = 0; e < layup->getRebuilderCount(); ++e)
      hasCore = hasCore || static_cast<bool>(layup->getElementEditor<vcm3D::ImpVisualCoreEditor>(e));
    // The core must be in the chosen layup and absent from the other. The list entry is searched
    // for the layup's name, so it may hold more text than the name alone.
    EXPECT_EQ(hasCore, other.find(layup->getName()) != std::wstring::npos) << layup->getName();
  }
}

TEST_F(CoreProcessTest, TheOwnMaterialComesFromTheCatalogueAndDecidesWhatTheGridTakes) {
  // The integrator is reached through a free function and does not belong to the fixture, so
  // choices still queued are dropped before this test adds its own.
  getTolmeraIntegrator()->clearChoices();
  createWithBoxAndEdge();
  auto core = running()->coreEditor();
  auto grid = control<IPropertyGrid>(kGrid);
  EXPECT_TRUE(control<IPropertyControl>(kMaterial)->GetReadOnly()) << "the layup's material";
  EXPECT_FALSE(control<IPropertyControl>(kMaterial)->GetAdditionalButtonEnable(kChooseMaterial));
  ASSERT_TRUE(session.setControl(kMaterialChoice, L"1"));
  EXPECT_FALSE(control<IPropertyControl>(kMaterial)->GetReadOnly());
  EXPECT_TRUE(grid->GetCellEditable(1, 1) && grid->GetCellEditable(3, 1)) << "no location: name and density";
  ASSERT_TRUE(session.setControl(kGrid, L"1 1 Balsa"));
  EXPECT_EQ(core->getMaterialName(), L"Balsa");

  // A catalogue material with a location fixes a volume density; an areal
  // one may still be typed.
  getTolmeraIntegrator()->queueChoice(
      {L"<material name=\"PVC foam\"><location producer=\"p\" id=\"x\"/></material>"});
  session.controlCommand(kMaterial, kChooseMaterial);
  EXPECT_EQ(text(kMaterial), L"PVC foam");
  EXPECT_EQ(grid->GetCellText(1, 1), L"PVC foam");
  EXPECT_FALSE(grid->GetCellEditable(1, 1));
  // The name and the density are both locked now, while before the choice both could be typed.
  EXPECT_FALSE(grid->GetCellEditable(3, 1));
  core->setDensity(0.5, ocm3D::DensityType::dtAreal);
  running()->updateControls();
  EXPECT_TRUE(grid->GetCellEditable(3, 1));
  // An empty choice stands for a catalogue closed without a material: the earlier one must stay.
  getTolmeraIntegrator()->queueChoice({});
  session.controlCommand(kMaterial, kChooseMaterial);
  EXPECT_EQ(core->getMaterialName(), L"PVC foam") << "choosing nothing changes nothing";
  session.controlCommand(kMaterial, 2);
  EXPECT_EQ(text(kMaterial), L"");

  ASSERT_TRUE(session.setControl(kMaterialChoice, L"0"));
  EXPECT_TRUE(control<IPropertyControl>(kMaterial)->GetReadOnly());
  EXPECT_FALSE(grid->GetCellEditable(1, 1) || grid->GetCellEditable(3, 1));
}

TEST_F(CoreProcessTest, OwnDisplayAndHatchShowOnlyWhenCheckedAndSwapTheColourOfTheCoreOnly) {
  createWithBoxAndEdge();
  auto core = running()->coreEditor();
  const std::vector<int> display{kColor, kCurveStyle, kHatchStyle, kHatchColor, kHatchAngle};
  for (int id : display) EXPECT_FALSE(control<IPropertyControl>(id)->GetVisible()) << id;
  ASSERT_TRUE(session.setControl(kOwnDisplay, L"on"));
  EXPECT_FALSE(core->hasDefaultDisplayProp());
  for (int id : display) EXPECT_TRUE(control<IPropertyControl>(id)->GetVisible()) << id;

  ASSERT_TRUE(session.setControl(kColor, L"0x112233"));
  // The two outer bytes change places and the middle one stays: 11 22 33 becomes 33 22 11. The
  // control still reads back the colour as typed, so the exchange is undone on the way to the
  // panel.
  EXPECT_EQ(core->getParam().m_color, 0x332211u) << "lowest and third bytes exchanged";
  EXPECT_EQ(control<IPropertyColor>(kColor)->GetColor(), 0x112233u);
  ASSERT_TRUE(session.setControl(kCurveStyle, L"2"));
  EXPECT_EQ(core->getCurveStyle(), 2);
  // Counted after the colour and the curve style were set, so only the three hatch settings fall
  // between the two readings.
  const std::size_t redrawsBefore = host::calls().size();
  ASSERT_TRUE(session.setControl(kHatchColor, L"0x112233"));
  EXPECT_EQ(core->getColorHatch(), 0x112233u) << "as it is";
  ASSERT_TRUE(session.setControl(kHatchStyle, L"3"));
  ASSERT_TRUE(session.setControl(kHatchAngle, L"30"));
  EXPECT_EQ(core->getHatchStyle(), 3);
  EXPECT_EQ(core->getAngleHatch(), 30.0);
  EXPECT_EQ(host::calls().size(), redrawsBefore) << "the hatch redraws nothing";
  ASSERT_TRUE(session.enter());
  // The hatch and curve settings are read from a new load, which shows that Enter wrote them and
  // that they did not just stay in the running editor.
  auto stored = storedCores();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->getHatchStyle(), 3);
  EXPECT_EQ(stored[0]->getColorHatch(), 0x112233u);
  EXPECT_EQ(stored[0]->getAngleHatch(), 30.0);
  EXPECT_EQ(stored[0]->getCurveStyle(), 2);

  // This is a new run of the command, with a new core. With the switch off, none of the five
  // display controls is shown.
  run(11);
  ASSERT_TRUE(session.setControl(kOwnDisplay, L"off"));
  for (int id : display) EXPECT_FALSE(control<IPropertyControl>(id)->GetVisible()) << id;
}
