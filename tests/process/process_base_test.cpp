// The process base driven as the host drives it: buttons, the undo step of a
// whole process, picks and the redraws after them, copy-properties, the
// source lists and the balloons.
#include "support/CompositeFixture.h"
#include "support/ProcessFixture.h"

#include "CompositeProcessBase.h"
#include "ProcessHost.h"
#include "Text.h"
#include "Undo3DHelper.h"

#include <algorithm>

using namespace zmapi;

namespace {

using Log = std::vector<std::string>;

// A process that takes curves, writes a renamed ply on Enter and logs what
// the host and the base call on it.
class TestProcess : public CompositeProcessBase {
public:
  TestProcess(CompositeAppMngPtr manager, Log& log) : CompositeProcessBase(std::move(manager)), m_log(log) {}

  int contextMenuState(int, bool&, int&, std::wstring&) const override { return 0; }
  // The outcome is logged before anything else, so a test sees that the base got here even for a
  // cancelled run. Only Enter goes on to write; each other outcome returns Cancel and leaves the
  // document alone.
  vzx22::CommandResult endExecute() override {
    // The names are indexed by the numeric value of CompositeProcessResult, so their order has to
    // follow the enum. An enumerator added there needs its name here too, or the lookup reads past
    // the array.
    static const char* names[] = {"unknown", "enter", "esc", "brush", "subProcess"};
    m_log.push_back(std::string("endExecute ") + names[static_cast<int>(getProcessResult())]);
    if (getProcessResult() != CompositeProcessResult::enter) return vzx22::Cancel;
    auto source = getPliesSource();
    auto layup = source->getActiveLayupEditor();
    auto ply = source->getPlyEditor({0, 0});
    ply->setName(L"Renamed");
    // The write has to reach the document, not just this editor: the undo test reads the new name
    // back through a fresh load.
    source->createOrEdit(isEditComp(false), layup, {ply}, {});
    return vzx22::Ok;
  }
  std::wstring getProcessName() const override { return L"Test"; }
  void restart() override { m_log.push_back("restart"); }
  void resetState() override {}
  int getHelpID() const override { return 3; }
  // The base runs first and its result is dropped. The editor of the first ply is taken only when
  // there is a source, and the start succeeds either way.
  bool initObj() override {
    CompositeProcessBase::initObj();
    if (auto source = getPliesSource()) m_editor = source->getPlyEditor({0, 0});
    return true;
  }
  // The flag multiSelect decides here which kind of layup list is made, and the lists are filled
  // at once so that they are not empty when first shown.
  void createControls() override {
    createSourceControls(10111, multiSelect);
    updateSourceControls();
  }
  // An object passes only if a mathematical curve can be had from it. That is why a point is
  // refused before receiveMouseDown sees it.
  bool filterEntity(IZenmarAPIObjectPtr object) const override {
    return static_cast<bool>(ZenmarAppl::getMathCurveFromAPI(SmartPtr<IAPIObject>(object)));
  }
  // The name is logged before the decision, so a pick that is turned down still leaves its "take"
  // line. The curve named Ignored passes the filter and is refused only here.
  bool receiveMouseDown(IZenmarAPIObjectPtr object) override {
    std::wstring name = IModelObjectPtr(object)->GetName();
    m_log.push_back("take " + zmapi::utf8(name));
    return name != L"Ignored";
  }
  // The comma operator writes the log entry first and then returns what the base returns, so the
  // logged order is the order of the calls and the base's work is still done.
  bool redrawPhantom() override { return note("redrawPhantom"), CompositeProcessBase::redrawPhantom(); }
  void updateHighlighting() override { note("updateHighlighting"), CompositeProcessBase::updateHighlighting(); }
  void updateManipulator() override { note("updateManipulator"); }
  // Unlike the phantom, highlighting and control updates, this one does not pass on to the base;
  // it logs and answers false.
  bool updateHotPoints() override { return note("updateHotPoints"), false; }
  void UpdateDoubleEdit() override { note("UpdateDoubleEdit"); }
  bool updateControls() override { return note("updateControls"), CompositeProcessBase::updateControls(); }

  // Sets the base's own flag directly, without a pick or an edit that would earn it. The Enter
  // button's state and the hint both follow it.
  void setEnter(bool enable) { m_enterEnable = enable; }
  // Read in createControls, so a change made after the controls exist has no effect on them.
  bool multiSelect = true;
  using CompositeProcessBase::m_compSelection;

private:
  void note(const char* what) { m_log.push_back(what); }
  // Held by reference: the log belongs to the fixture and must outlive the process, which may
  // still write to it while being ended.
  Log& m_log;
};

class ProcessBaseTest : public CompositeFixture {
protected:
  // The tests count on this order and these sizes: Skin is layup 0 with three plies, Spar is layup
  // 1 with two.
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Skin", 3);
    makeLayup(L"Spar", 2);
    ignored = addCurve(L"Ignored", {{0, 0, 0}, {1, 1, 0}});
  }
  // A test may leave its process running, so the host's processes are ended while the fixture's
  // document is still there, before the base takes it down.
  void TearDown() override {
    if (host::processHost()) host::processHost()->endAll();
    CompositeFixture::TearDown();
  }

  // Starts a process as a command does: made over a fresh run, edit flag,
  // the command's button, init with the context, then the host process.
  std::shared_ptr<TestProcess> start(const std::wstring& context = L"") {
    Run run = load();
    run.editor->findActiveLayupEditor(document3D(), context);
    auto process = std::make_shared<TestProcess>(run.manager, log);
    process->setIsEdit(true);
    process->OnButtonClick(10075);
    process->init(context);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void and
    // this one returns the process.
    EXPECT_TRUE(process->runProcess());
    return process;
  }
  // Gives the entries written after a mark, which is an earlier log.size(). The log must not be
  // cleared between the two, or the mark would point beyond its end.
  std::vector<std::string> since(std::size_t mark) const { return {log.begin() + static_cast<long>(mark), log.end()}; }

  Log log;
  IModelObjectPtr ignored;
};

}  // namespace

TEST_F(ProcessBaseTest, ButtonsSetTheOutcome) {
  struct Row {
    const char* what;
    std::vector<int> buttons;
    CompositeProcessResult outcome;
  };
  // Enter outweighs Esc in either order: {1, 2} stays enter and {2, 1} becomes enter. A later Esc
  // does not take back an Enter.
  for (const Row& r : {Row{"enter", {1}, CompositeProcessResult::enter},
                       Row{"esc", {2}, CompositeProcessResult::esc},
                       Row{"enter then esc", {1, 2}, CompositeProcessResult::enter},
                       Row{"esc then enter", {2, 1}, CompositeProcessResult::enter},
                       Row{"copy-properties", {9}, CompositeProcessResult::brush},
                       // The pick is a mode, not an outcome: Esc after it cancels.
                       Row{"copy-properties then esc", {9, 2}, CompositeProcessResult::esc},
                       Row{"other buttons", {3, 4, 5, 6, 7, 10075}, CompositeProcessResult::unknown}}) {
    SCOPED_TRACE(r.what);
    // Each row gets a fresh run and process, so no outcome carries over. The process is neither
    // initialised nor run: the clicks alone set the result.
    Run run = load();
    TestProcess process(run.manager, log);
    for (int b : r.buttons) process.OnButtonClick(b);
    EXPECT_EQ(process.getProcessResult(), r.outcome);
  }
}

TEST_F(ProcessBaseTest, EnterAndHintFollowTheEnterFlagAndHelpOpensTheTopic) {
  auto process = start();
  // Starting from true shows both behaviours: button 2 answers false and leaves the value as it
  // was, button 1 answers true and turns it to false because the Enter flag is not yet set.
  bool enable = true;
  int check = 5;
  EXPECT_FALSE(process->OnButtonUpdate(2, enable, check));
  EXPECT_TRUE(enable);
  EXPECT_TRUE(process->OnButtonUpdate(1, enable, check));
  EXPECT_FALSE(enable);
  EXPECT_EQ(process->getHint(), LoadString(10013));
  process->setEnter(true);
  EXPECT_EQ(process->getHint(), LoadString(10014));
  process->OnButtonClick(8);
  ASSERT_FALSE(entries(Kind::Help).empty());
  EXPECT_EQ(entries(Kind::Help).back().id, 3);
  EXPECT_EQ(process->getSpecToolBarType(), vzx22::pnEnterEscHelp);
  EXPECT_EQ(process->isEditComp(true), std::optional<bool>(true));
}

TEST_F(ProcessBaseTest, AWholeProcessIsOneUndoStepThatUndoRollsBack) {
  // Taken after the fixture has made its layups, which may have added steps of their own; only the
  // difference of one matters below.
  std::string before = document->snapshot();
  int steps = Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D()));
  {
    // The inner block lets go of this pointer to the process before the document is loaded again
    // and its steps are counted.
    auto process = start();
    process->setEnter(true);
    std::size_t mark = log.size();
    ASSERT_TRUE(host::processHost()->pressButton(1));
    // After a successful Enter the base calls restart, so the process is made ready for another
    // round.
    EXPECT_EQ(since(mark), (std::vector<std::string>{"endExecute enter", "restart"}));
  }
  EXPECT_EQ(load().editor->getPlyEditor({0, 0})->getName(), L"Renamed");
  EXPECT_EQ(Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D())), steps + 1);
  ASSERT_TRUE(Undo3DHelper::undo(IZenmarDocumentPtr(document3D())));
  // The whole snapshot is compared, so anything else the process left in the document would show,
  // not just the ply's name.
  EXPECT_EQ(document->snapshot(), before);
  EXPECT_EQ(load().editor->getPlyEditor({0, 0})->getName(), L"Ply 1");
}

TEST_F(ProcessBaseTest, APickIsTakenOnlyThroughTheFilterAndRedrawsInOrder) {
  auto process = start();
  std::size_t mark = log.size();
  host::processHost()->pick(startPoint);  // a point: refused by the filter
  EXPECT_TRUE(since(mark).empty());
  host::processHost()->pick(cutA);
  // The exact list checks the order and also that each redraw happens once: the phantom comes
  // first and the controls last.
  EXPECT_EQ(since(mark), (std::vector<std::string>{"take Cut A", "redrawPhantom", "updateHighlighting",
                                                   "updateManipulator", "updateHotPoints", "UpdateDoubleEdit",
                                                   "updateControls"}));
  mark = log.size();
  EXPECT_FALSE(process->CreateTakeObject(ignored)) << "a pick the process does not use redraws nothing";
  EXPECT_EQ(since(mark), (std::vector<std::string>{"take Ignored"}));
}

TEST_F(ProcessBaseTest, AGroupPickRedrawsOnceAfterItsLastObject) {
  auto process = start();
  std::size_t mark = log.size();
  // One object the process turns down, one it takes and one the filter stops. The point therefore
  // leaves no "take" entry, and the redraws wait until the list has been gone through.
  EXPECT_TRUE(process->ProcessingGroupObjects({IZenmarAPIObjectPtr(ignored), IZenmarAPIObjectPtr(cutA),
                                               IZenmarAPIObjectPtr(startPoint)},
                                              -1));
  std::vector<std::string> calls = since(mark);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "redrawPhantom"), 1);
  EXPECT_EQ(calls.front(), "take Ignored");
  EXPECT_EQ(calls[1], "take Cut A");
  EXPECT_EQ(calls[2], "redrawPhantom");

  mark = log.size();
  EXPECT_FALSE(process->ProcessingGroupObjects({}, -1));
  // The answer does not tell whether something was taken: a group holding only a refused point
  // gives true and logs nothing, while an empty group gives false.
  EXPECT_TRUE(process->ProcessingGroupObjects({IZenmarAPIObjectPtr(startPoint)}, -1));
  EXPECT_TRUE(since(mark).empty());
}

TEST_F(ProcessBaseTest, CopyPropertiesAndActiveHotPointsKeepPicksFromTheProcess) {
  auto process = start();
  process->OnButtonClick(9);
  EXPECT_EQ(process->getProcessResult(), CompositeProcessResult::brush);
  std::size_t mark = log.size();
  EXPECT_FALSE(process->CreateTakeObject(cutA));
  EXPECT_TRUE(since(mark).empty()) << "in copy-properties mode a pick never reaches the process";

  auto hp = std::make_shared<vzx22::HotPoint>(document3D(), 1, true, false, true);
  process->getHotPoints().push_back(hp);
  // Cut A would pass filterEntity as a curve, but with an active hot point in the list the answer
  // is fr_HP and the curve cannot be picked.
  EXPECT_EQ(process->filterProcessObjs(IZenmarAPIObjectPtr(cutA)), vzx22::fr_HP);
  EXPECT_FALSE(process->FilterObject(cutA));
}

TEST_F(ProcessBaseTest, SourceListsShowVisibleElementsOfCheckedLayups) {
  auto process = start();
  auto selection = process->m_compSelection;
  ASSERT_TRUE(selection);
  auto source = process->getPliesSource();
  std::vector<std::wstring> layupIds = source->getLayupObjectModelIds();
  // Hides the second of Skin's three plies, so list rows and element indexes part: row 0 is
  // element 0 and row 1 is element 2.
  selection->getLayup(layupIds[0])->setVisible({true, false, true});
  ASSERT_TRUE(host::processHost()->checkItem(10108, 0, true));
  EXPECT_TRUE(process->OnCheckItem(process->getProcessTool().getPropertyControl(10108), 7, true))
      << "an index beyond the layups is taken and changes nothing";
  process->updateSourceControls();
  SmartPtr<IPropertyEditList> plies(process->getProcessTool().getPropertyControl(10114));
  ASSERT_TRUE(plies);
  ASSERT_EQ(plies->GetRowCount(), 2);
  EXPECT_EQ(plies->GetRowText(1), L"Ply 3");

  ASSERT_TRUE(host::processHost()->checkItem(10114, 1, true));
  std::vector<std::wstring> elementIds = source->getElementObjectModelIds(layupIds[0]);
  EXPECT_TRUE(selection->isElementSelected(layupIds[0], elementIds[2])) << "row 1 is the second visible element";
  EXPECT_FALSE(selection->isElementSelected(layupIds[0], elementIds[1]));
  std::vector<bool> active;
  EXPECT_TRUE(process->getActiveSelection(active));
  // One flag for each row shown, not for each ply: row 0 is unticked, row 1 is ticked, and the
  // hidden ply has no entry.
  EXPECT_EQ(active, (std::vector<bool>{false, true}));
  EXPECT_TRUE(process->anySelected());
}

TEST_F(ProcessBaseTest, ATickChangesItsOwnRowAndTheListIsFilledAgainWhenTheLayupsChosenChange) {
  auto process = start();
  auto source = process->getPliesSource();
  const std::vector<std::wstring> layupIds = source->getLayupObjectModelIds();
  ASSERT_TRUE(host::processHost()->checkItem(10108, 0, true));
  process->updateSourceControls();
  SmartPtr<IPropertyEditList> plies(process->getProcessTool().getPropertyControl(10114));
  ASSERT_TRUE(plies);
  ASSERT_EQ(plies->GetRowCount(), 3);
  // A text the module never writes stays while only ticks follow.
  ASSERT_TRUE(plies->SetRowText(0, L"Kept"));
  // Ticked out of order and with an update after each tick, so a refill caused by any of them
  // would replace the text set above.
  for (int row : {2, 0}) {
    ASSERT_TRUE(host::processHost()->checkItem(10114, row, true));
    process->updateSourceControls();
  }
  ASSERT_TRUE(host::processHost()->checkItem(10114, 2, false));
  process->updateSourceControls();
  EXPECT_EQ(plies->GetRowText(0), L"Kept");
  EXPECT_EQ(plies->GetRowCount(), 3);
  const std::vector<std::wstring> elementIds = source->getElementObjectModelIds(layupIds[0]);
  EXPECT_TRUE(process->m_compSelection->isElementSelected(layupIds[0], elementIds[0]));
  EXPECT_FALSE(process->m_compSelection->isElementSelected(layupIds[0], elementIds[2]));
  process->updateHighlighting();
  std::vector<std::wstring> highlighted;
  for (const auto& object : process->getHighlighter().GetSelectedObjects())
    highlighted.push_back(IModelObjectPtr(object)->GetName());
  // Only the ply still ticked is highlighted, since row 2 was unticked again. The name is the
  // model object's, which differs from the "Ply 1" shown in the list.
  EXPECT_EQ(highlighted, (std::vector<std::wstring>{L"P001 Ply 1"}));

  // Another layup chosen: the list is filled again from the model, the
  // ticks kept.
  ASSERT_TRUE(host::processHost()->checkItem(10108, 1, true));
  process->updateSourceControls();
  // Three plies of Skin and two of Spar. Row 4 below is thus element 4 - 3 = 1 of Spar.
  ASSERT_EQ(plies->GetRowCount(), 5);
  EXPECT_EQ(plies->GetRowText(0), L"Ply 1");
  EXPECT_TRUE(plies->GetRowCheck(0));
  EXPECT_FALSE(plies->GetRowCheck(2));
  ASSERT_TRUE(host::processHost()->checkItem(10114, 4, true));
  process->updateSourceControls();
  EXPECT_TRUE(process->m_compSelection->isElementSelected(layupIds[1], source->getElementObjectModelIds(layupIds[1])[1]))
      << "row 4 is the second ply of the second layup";

  // Visibility changed in place (as a process filters its plies) fills it
  // whole at the next update that no tick preceded.
  process->m_compSelection->getLayup(layupIds[0])->setVisible({false, true, true});
  process->updateSourceControls();
  // Two plies of Skin are still visible, and with Spar's two that makes four rows.
  EXPECT_EQ(plies->GetRowCount(), 4);
}

TEST_F(ProcessBaseTest, TheSingleLayupListShowsTheActiveLayupsDisplayName) {
  makeLayup(L"Skin", 1);  // a second "Skin": the display names are indexed
  Run run = load();
  // The layups are now Skin, Spar, Skin, so index 2 is the second Skin, whose plain name would not
  // tell it from the first.
  run.editor->setActiveLayup(2);
  auto process = std::make_shared<TestProcess>(run.manager, log);
  // Has to be set before init and runProcess, which is why start() is not used here.
  process->multiSelect = false;
  process->init(L"");
  ASSERT_TRUE(process->runProcess());
  SmartPtr<IPropertyList> layups(process->getProcessTool().getPropertyControl(10108));
  ASSERT_TRUE(layups);
  EXPECT_EQ(layups->GetValue(), ZenmarAppl::indexName(L"Skin", 2, true));
  EXPECT_GE(layups->IndexOf(layups->GetValue()), 0) << "the shown text is one of the list's entries";

  // Choosing another entry makes that layup the active and only selected one.
  ASSERT_TRUE(host::processHost()->setControl(10108, L"Spar"));
  // The run's own editor sees the change, so the process works on that editor and not on a copy.
  // Spar is index 1.
  EXPECT_EQ(run.editor->getActiveLayup(), 1);
  EXPECT_TRUE(process->m_compSelection->isLayupSelected(run.editor->getLayupObjectModelIds()[1]));
}

TEST_F(ProcessBaseTest, ErrorsAndWarningsBecomeBalloons) {
  auto process = start();
  auto source = process->getPliesSource();
  auto layup = source->getActiveLayupEditor();
  ASSERT_TRUE(layup);
  layup->setActiveElement(ocm3D::kNoIndex);
  // The type decides, not the text: wt_none raises no balloon even though it carries a message.
  process->warningToBalloon({ocm3D::wt_none, L"nothing"}, 10013);
  EXPECT_TRUE(entries(Kind::Balloon).empty());
  process->warningToBalloon({ocm3D::wt_errorLayup, L"Bad layup"}, 10013);
  process->warningToBalloon({ocm3D::wt_errorLayup, L"No header"}, 0);
  auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 2u);
  // A header is joined to the message by a line break; with header 0 the message stands alone,
  // with no empty first line.
  EXPECT_EQ(balloons[0].text, LoadString(10013) + L"\nBad layup");
  EXPECT_EQ(balloons[0].type, zmMessageWarning);
  EXPECT_EQ(balloons[1].text, L"No header");
  EXPECT_FALSE(process->showWarning(10013)) << "no element has a warning";
}

TEST_F(ProcessBaseTest, ViewLayupListsAddOnceAndDropInversionsOnlyInRange) {
  // A view that keeps its layups in memory only, so the test sees just what onCheckUncheckLayups
  // does to the list and to the inversions passed beside it.
  struct View : vcm3D::IViewVisualEditor {
    std::vector<IModelObjectPtr> layups;
    bool init(const CompositeAppMngPtr, IModelObjectPtr, const std::wstring&) override { return true; }
    // Returns one inversion flag for each layup, all false, so the two lists agree in length.
    std::vector<bool> getLayupObjs(std::vector<IModelObjectPtr>& refs) const override {
      refs = layups;
      return std::vector<bool>(layups.size(), false);
    }
    void setLayupObjs(const std::vector<IModelObjectPtr>& refs) override { layups = refs; }
  };
  auto process = start();
  auto view = std::make_shared<View>();
  std::vector<bool> inv;
  process->onCheckUncheckLayups(view, L"Skin", true, inv);
  process->onCheckUncheckLayups(view, L"Skin", true, inv);
  // Neither the repeated Skin nor a name that no layup bears adds anything, so the layups and the
  // inversions both stay at one entry.
  process->onCheckUncheckLayups(view, L"Nothing", true, inv);
  EXPECT_EQ(view->layups.size(), 1u);
  EXPECT_EQ(inv.size(), 1u);
  process->onCheckUncheckLayups(view, L"Spar", true, inv);
  inv.resize(1);  // an inversion list shorter than the layups
  // Spar is at position 1 while the inversions hold only position 0. The layup goes, and the erase
  // in the shorter list has to be skipped, or Skin's entry or memory beyond the end would be
  // touched.
  process->onCheckUncheckLayups(view, L"Spar", false, inv);
  EXPECT_EQ(view->layups.size(), 1u);
  EXPECT_EQ(inv.size(), 1u) << "the entry at the removed position did not exist";
  process->onCheckUncheckLayups(view, L"Skin", false, inv);
  EXPECT_TRUE(view->layups.empty());
  EXPECT_TRUE(inv.empty());
}

// Only a process that works on a selection of layups and elements builds one
// at its start (every element's key read); one that edits a single element
// makes none (its layup list still moves a new element: see the ply and core
// processes' tests).
class SelectionAtStartTest : public ProcessFixture<CompositeProcessBase> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Skin", 3);
    makeLayup(L"Spar", 2);
    // Emptied after the layups are made, so that the entries from making them are not in the
    // journal when the test begins.
    session.journal().clear();
  }
};

TEST_F(SelectionAtStartTest, OnlyProcessesOverASelectionBuildOne) {
  const struct {
    unsigned command;
    bool selection;
  } cases[] = {{3, false}, {2, false}, {12, true}, {6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    run(c.command);
    // Fatal on purpose: the next line dereferences the running process, which is null if the
    // command did not start one.
    ASSERT_TRUE(running());
    EXPECT_EQ(static_cast<bool>(running()->getCompositeSelection()), c.selection);
    // Ends this command's process before the next one starts, so each case looks at its own
    // process.
    host::processHost()->endAll();
  }
}
