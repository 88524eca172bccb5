// The host's process machinery driving a framework process through its life.
#include "ProcessFixture.h"

#include "zmEvent.h"

using namespace testing_process;
using vzx22::ProcessDriver;

namespace {

// One run: the buttons are pressed in order, and the first of them also marks where the compared
// part of the log begins, so the list must not be empty.
struct ButtonCase {
  const char* name;
  std::vector<int> buttons;
  int goOnAfterEnd;  // endExecute answers SubProcessStarted this often first
  Log expected;      // the log from the first button on
  bool runningAfter;
};

}  // namespace

using ProcessDriverTest = ProcessFixture;

TEST_F(ProcessDriverTest, StartBuildsThePanelOffersTheSelectionAndShowsTheHint) {
  // The selection has to exist before the start, because the process is offered what is selected
  // at that moment: one object, logged as "group 1".
  Highlighter highlighter(document3D());
  highlighter.SelectObject(object(L"edge"));

  auto process = startProcess();

  // The order matters as much as the entries. State is reset before the controls are made, the
  // selection is offered once they exist, and the controls are updated last, when the selection
  // has been taken.
  EXPECT_EQ(log, (Log{"resetState", "createControls", "initSelection", "group 1 type -1", "updateControls"}));
  EXPECT_TRUE(process->isRunning());
  EXPECT_TRUE(process->getProcessTool().isInit());
  EXPECT_EQ(process->getAPIProcess()->GetHint(), L"press Enter");
  EXPECT_EQ(process->getAPIProcessParam()->GetCaption(), L"Test process");
  EXPECT_EQ(process->getAPIProcessParam()->GetSpecToolBarType(), vzx22::pnEnterEscHelp);
  EXPECT_EQ(driver().running(), process);
}

TEST_F(ProcessDriverTest, ButtonSequencesEndTheRunWithEndExecuteThenRestart) {
  // The numbers are the button ids: 1 is Enter, 2 is Esc and 9 copies properties. The word after
  // endExecute is the outcome, set by the first button that decides it. In the sub-process case
  // the first endExecute keeps the run alive, and the Esc that finally ends it still reports
  // "enter".
  const std::vector<ButtonCase> cases = {
      {"Enter", {1}, 0, {"button 1", "endExecute enter", "restart", "destroyed"}, false},
      {"Esc", {2}, 0, {"button 2", "endExecute esc", "restart", "destroyed"}, false},
      // Enter ends the run: the Esc after it reaches no process.
      {"Enter then Esc", {1, 2}, 0, {"button 1", "endExecute enter", "restart", "destroyed"}, false},
      {"Esc then Enter", {2, 1}, 0, {"button 2", "endExecute esc", "restart", "destroyed"}, false},
      // A process that goes on after Enter hears the Esc, and keeps its outcome.
      {"Enter, sub-process, Esc",
       {1, 2},
       1,
       {"button 1", "endExecute enter", "button 2", "endExecute enter", "restart", "destroyed"},
       false},
      {"copy properties then Esc", {9, 2}, 0, {"button 9", "button 2", "endExecute brush", "restart", "destroyed"}, false},
      {"help and other ids", {8, 3, 7, 42}, 0, {"button 8", "button 3", "button 7", "button 42"}, true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the fixture's log, so what the previous run wrote is dropped before the next
    // start.
    log.clear();
    auto process = startProcess();
    process->goOnAfterEnd = c.goOnAfterEnd;
    // A weak pointer watches the process without keeping it. With the local shared pointer still
    // held, "destroyed" would not be logged and expired() would stay false after the run.
    std::weak_ptr<LoggingProcess> weak = process;
    process.reset();  // the host keeps the process alive, as it would for a command
    for (int button : c.buttons) driver().pressButton(button);
    // logFrom skips the entries of the start, which are the same for each case, and compares from
    // the first button on.
    EXPECT_EQ(logFrom("button " + std::to_string(c.buttons.front())), c.expected);
    EXPECT_EQ(driver().isRunning(), c.runningAfter);
    EXPECT_EQ(weak.expired(), !c.runningAfter);
    // The help case leaves its process running. Ending it here keeps it from outliving the case.
    driver().endAll();
  }
}

TEST_F(ProcessDriverTest, EnterIsNotDeliveredWhileTheProcessKeepsItDisabled) {
  auto process = startProcess();
  // Changed after the start and still effective: the driver goes by the process's state at the
  // time of the press. The press leaves no "button 1" in the log, so the process does not even
  // hear of it.
  process->enterEnabled = false;
  driver().pressButton(vzx22::pbEnter);
  EXPECT_TRUE(logFrom("button 1").empty());
  EXPECT_TRUE(driver().isRunning());
  EXPECT_FALSE(process->getAPIProcess()->IsEnterEnabled());

  // The same running process takes Enter once it allows it again. No restart is needed.
  process->enterEnabled = true;
  driver().pressButton(vzx22::pbEnter);
  EXPECT_EQ(logFrom("button 1").front(), "button 1");
  EXPECT_FALSE(driver().isRunning());
}

TEST_F(ProcessDriverTest, EscCanSetTheCancelCode) {
  startProcess();
  // Clears any earlier code, so the one read below can come only from the press.
  app->errorObject().Reset();
  // The last argument asks for the cancel code, which the host application then finds in its error
  // object.
  driver().pressButton(vzx22::pbEsc, nullptr, true);
  EXPECT_EQ(app->errorObject().GetErrorCode(), zmapi::zmErrorProcessCancelled);
}

TEST_F(ProcessDriverTest, PicksPassTheFilterBeforeTheyAreTaken) {
  startProcess();
  // Drops the entries of the start so that the log holds the picks alone.
  log.clear();
  EXPECT_TRUE(driver().pick(object(L"face")));
  // A refused object leaves no entry in the process's log, while the host's journal records both
  // picks with their outcome.
  EXPECT_FALSE(driver().pick(object(L"refused")));
  EXPECT_EQ(log, Log{"take face"});
  EXPECT_EQ(journalTexts(Kind::Pick), (std::vector<std::wstring>{L"taken: \"face\"", L"refused: \"refused\""}));

  // Several objects arrive as one group, logged with their number, and not as two single takes.
  EXPECT_TRUE(driver().groupPick({zmapi::IZenmarAPIObjectPtr(object(L"face")), zmapi::IZenmarAPIObjectPtr(object(L"edge"))}));
  EXPECT_EQ(log.back(), "group 2 type -1");
}

TEST_F(ProcessDriverTest, CopyPropertiesModeHandsPicksToTheNestedProcess) {
  auto process = startProcess();
  driver().pressButton(vzx22::pbCopyProps);
  ASSERT_TRUE(driver().isCopyPropertiesMode());
  // While properties are being copied the bar offers Esc and help without Enter, in contrast to
  // the pnEnterEscHelp it has after a normal start.
  EXPECT_EQ(process->getSpecToolBarType(), vzx22::pnEscHelp);

  // Even an object the process's filter refuses: the host's own pick takes it.
  driver().pick(object(L"refused"));
  std::vector<zmapi::IModelObjectPtr> taken = driver().copyPropertiesTaken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0]->GetName(), L"refused");
  // The object went to the nested process alone. Had the framework process been asked as well, its
  // log would hold a take.
  EXPECT_EQ(std::count(log.begin(), log.end(), "take refused"), 0);
}

TEST_F(ProcessDriverTest, TheApplicationOperationCanEndTheRunInstead) {
  // Set before the start. With this effect button 9 ends the run by itself, with the outcome
  // "brush", where it otherwise waits for a further Esc.
  driver().setApplicationOperationEffect(zmapi::host::ApplicationOperationEffect::EndRun);
  startProcess();
  driver().pressButton(vzx22::pbCopyProps);
  EXPECT_EQ(logFrom("button 9"), (Log{"button 9", "endExecute brush", "restart", "destroyed"}));
}

TEST_F(ProcessDriverTest, ThePropertyManagerHandlerIsTheProcessOnlyWhileItRuns) {
  // Looks the watcher up anew on each call, so it reports the registration as it is at that
  // moment. It answers null both when no watcher is found and when the watcher has no handler.
  auto handler = [&]() -> zmEvent::IPropertyManagerEventHandler* {
    auto watcher = std::dynamic_pointer_cast<zmEvent::EventPropertyManager>(
        zmEvent::Keeper_GetEventWatcher({}, zmEvent::PropertyManagerEvent, zmapi::IZenmarDocumentPtr(doc)));
    return watcher ? watcher->GetHandler() : nullptr;
  };
  EXPECT_EQ(handler(), nullptr);
  startProcess();
  ASSERT_NE(handler(), nullptr);
  // These start with values other than the expected ones, so the checks below can pass only if the
  // handler wrote to them.
  bool enable = false;
  int checked = 0;
  std::wstring reason;
  handler()->contextMenuState(7, enable, checked, reason);
  EXPECT_TRUE(enable);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(reason, L"from the test process");
  driver().pressButton(vzx22::pbEsc);
  // The handler is a raw pointer to the process, and the process is destroyed when its run ends.
  // Left registered, it would point to freed memory.
  EXPECT_EQ(handler(), nullptr);
}

TEST_F(ProcessDriverTest, OneProcessPerDocumentAndOnlySharedProcessesRun) {
  auto first = startProcess();
  // The second process writes to a log of its own, which keeps its entries out of the first one's.
  auto second = std::make_shared<LoggingProcess>(manager, otherLog);
  ASSERT_TRUE(second->runProcess());
  // Starting the second process on the same document ends the first as Esc would. "destroyed" is
  // absent because the variable first still holds the object.
  EXPECT_EQ(logFrom("button 2"), (Log{"button 2", "endExecute esc", "restart"}));
  EXPECT_FALSE(first->isRunning());
  EXPECT_EQ(driver().running(), second);
  EXPECT_FALSE(second->runProcess()) << "a running process cannot start again";

  // An object on the stack has no shared owner, so the driver could not keep it alive and the
  // start is refused. A refused start must not end the process that is running.
  LoggingProcess onStack(manager, otherLog);
  EXPECT_FALSE(onStack.runProcess());
  EXPECT_EQ(driver().running(), second);
}

TEST_F(ProcessDriverTest, SubProcessesAnswerNowOrLater) {
  auto process = startProcess();
  // Synchronous: the queued answer, then nothing.
  driver().answerSubProcess(object(L"edge"));
  // The queued answer is used up by this call. The next one finds the queue empty and gets an
  // empty pointer.
  EXPECT_EQ(process->runSubProcess(vzx22::prPoint3D)->GetName(), L"edge");
  EXPECT_FALSE(process->runSubProcess(vzx22::prPoint3D));

  // Asynchronous: the object comes back through CreateTakeObject.
  log.clear();
  // True means only that the sub-process has started. Until an answer comes its kind stays pending
  // and the process hears nothing.
  EXPECT_TRUE(process->runTakeObjectProcess(vzx22::prContour3D));
  EXPECT_EQ(driver().pendingSubProcess(), vzx22::prContour3D);
  EXPECT_TRUE(log.empty());
  driver().answerSubProcess(object(L"face"));
  EXPECT_EQ(log, Log{"take face"});
  EXPECT_EQ(driver().pendingSubProcess(), 0);

  // An answer given first waits for the sub-process.
  driver().answerSubProcess(object(L"edge"));
  // The answer is already waiting, so the object is handed over within this call and the log can
  // be read right after it.
  process->runTakeObjectProcess(vzx22::prPoint3D);
  EXPECT_EQ(log.back(), "take edge");
}

TEST_F(ProcessDriverTest, PanelEventsReachTheProcessWithTheirControls) {
  auto process = startProcess();
  log.clear();
  // The first number names the control and the second the button pressed on it. Calls that fail
  // leave no trace: of the nine calls here five are accepted, and the log has exactly five
  // entries.
  EXPECT_TRUE(driver().controlCommand(102, 103));   // its additional button
  EXPECT_TRUE(driver().controlCommand(101, 105));   // a button of the list's tool bar
  EXPECT_FALSE(driver().controlCommand(102, 999));  // no such button
  EXPECT_TRUE(driver().checkItem(101, 1, true));
  EXPECT_FALSE(driver().checkItem(101, 5, true));
  EXPECT_TRUE(driver().selectItem(101, 0, true));
  EXPECT_TRUE(driver().setControl(102, L"2.5"));
  EXPECT_FALSE(driver().setControl(102, L"12")) << "outside the range";
  EXPECT_FALSE(driver().controlCommand(777, 0));
  EXPECT_EQ(log, (Log{"command 102 103", "command 101 105", "check 101 1 on", "select 101 0 on", "change 102"}));

  // Apart from telling the process, the driver changes the controls themselves. The check, the
  // current row and the number 2.5 are read back from the panel, and the refused 12 has not
  // replaced the value.
  zmapi::SmartPtr<zmapi::IPropertyEditList> list(process->getProcessTool().getPropertyControl(101));
  EXPECT_TRUE(list->GetRowCheck(1));
  EXPECT_EQ(list->GetCurrentRow(), 0);
  EXPECT_EQ(zmapi::SmartPtr<zmapi::IPropertyEdit>(process->getProcessTool().getPropertyControl(102))->GetValue(), 2.5);

  process->getProcessTool().setControlVisible(102, false);
  EXPECT_FALSE(driver().controlCommand(102, 0)) << "a hidden control cannot be pressed";
}

TEST_F(ProcessDriverTest, AHotPointDraggedAlongItsLineHandsOverTheValue) {
  auto process = startProcess();
  auto hp = std::make_shared<vzx22::HotPoint>(document3D(), 0, false, false, true);
  // The line starts at the origin and runs along X, so the value of a position is its distance
  // from the origin.
  hp->setLine({0, 0, 0}, {1, 0, 0});
  // The driver looks for hot points in the process's own list, so the point must be in it before
  // the drag.
  process->getHotPoints().push_back(hp);
  log.clear();

  zmapi::CursorRay from, to;
  // The drag starts right above the hot point, which is what lets the cursor take it.
  from.point = {0, 0, 10};
  to.point = {5, 3, 10};  // off the line: its nearest point is at 5
  EXPECT_TRUE(driver().dragHotPoint(from, to));
  EXPECT_EQ(log, Log{"hot point 0 5"});
  EXPECT_FALSE(hp->isActive());
  // Dropping the point ends its active state but leaves it sub-active, the state the in-place edit
  // further down relies on to find its hot point.
  EXPECT_TRUE(hp->isSubActive());

  // A cursor far from every hot point takes none.
  zmapi::CursorRay away;
  away.point = {50, 50, 10};
  EXPECT_FALSE(driver().dragHotPoint(away, to));

  // While a hot point is active every pick belongs to it.
  vzx22::ProcPickData down;
  down.point = {0, 0, 10};
  // Begins a move without finishing it, so the hot point stays active. The filter then answers
  // fr_HP for an object it otherwise accepts, and the pick fails.
  ASSERT_TRUE(process->beginMouseMove(down));
  EXPECT_EQ(process->filterProcessObjs(zmapi::IZenmarAPIObjectPtr(object(L"face"))), vzx22::fr_HP);
  EXPECT_FALSE(driver().pick(object(L"face")));

  // The in-place edit hands its number to the sub-active hot point.
  process->ShowEdit();
  // The typed number takes the same way to the process as a drag: hot point 0 reports 7 as it
  // reported 5 before.
  EXPECT_TRUE(driver().editHotPointValue(7.0));
  EXPECT_EQ(log.back(), "hot point 0 7");
}
