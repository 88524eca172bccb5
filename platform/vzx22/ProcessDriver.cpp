/*
 * Plays the host for property-panel processes: it starts them, feeds them the user's picks, panel
 * entries, buttons and mouse events, and ends and releases them. Each started process has a Run in
 * m_runs, found by document or by process. Events reach the process through call, which counts the
 * nesting depth and catches exceptions; settle then does the work that must wait until no process
 * code is on the stack, such as delivering sub-process answers and ending runs. Sub-process
 * answers wait in m_answers, one queue for all runs, and what happens is written to the journal.
 */
#include "ProcessDriver.h"

#include "Handles.h"
#include "PanelControls.h"
#include "ProcessObjects.h"
#include "Text.h"
#include "EventHost.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace vzx22 {

namespace {

using zmapi::host::Document;
using zmapi::host::journal;
using zmapi::host::JournalKind;

// The host's copy-properties pick, nested in the running process while the
// run is in copy-properties mode: it takes the objects the user picks.
class CopyPropertiesProcess final : public ProcessBase {
public:
  using ProcessBase::ProcessBase;
  int contextMenuState(int, bool&, int&, std::wstring&) const override { return 0; }
  CommandResult endExecute() override { return Ok; }
  std::wstring getProcessName() const override { return L"Copy properties"; }
  SpecPropertyToolBarEnum getSpecToolBarType() const override { return pnEscHelp; }
  // An empty object is refused and not recorded. The picked objects gather in `taken` in the order
  // of the calls, duplicates included, and copyPropertiesTaken hands out a copy.
  bool CreateTakeObject(zmapi::IModelObjectPtr object) override {
    if (!object) return false;
    taken.push_back(object);
    journal().add({JournalKind::Pick, 0, 0, L"copy properties from \"" + object->GetName() + L"\"", L""});
    return true;
  }
  std::vector<zmapi::IModelObjectPtr> taken;
};

// Forwards the host's menu-state questions to the running process.
class MenuStateHandler final : public zmEvent::IPropertyManagerEventHandler {
public:
  explicit MenuStateHandler(std::weak_ptr<ProcessBase> process) : m_process(std::move(process)) {}
  void contextMenuState(int comm, bool& enable, int& checked, std::wstring& reason) override {
    // Held weakly, so that the handler does not prolong the process's life. When the process is
    // gone, the caller's values stay as they were.
    ProcessBasePtr process = m_process.lock();
    if (!process) return;
    // This path does not go through ProcessDriver::call, so it catches for itself, and a failing
    // process cannot throw into the code that raised the event. It neither marks a current run nor
    // settles afterwards.
    try {
      process->contextMenuState(comm, enable, checked, reason);
    } catch (...) {
      journal().add({JournalKind::Process, comm, 0, L"the process failed to answer a menu state", L""});
    }
  }

private:
  std::weak_ptr<ProcessBase> m_process;
};

// A null document stands for the active document of the current application. The result is null
// when there is no application, and then no run matches, because start refuses a process without a
// document.
Document* resolve(Document* document) {
  if (document) return document;
  zmapi::host::Application* app = zmapi::host::Application::current();
  return app ? app->activeDocument() : nullptr;
}

std::wstring nameOf(const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  zmapi::IModelObjectPtr model(object);
  if (model) return L"\"" + model->GetName() + L"\"";
  return object ? L"(object)" : L"(none)";
}

const wchar_t* resultName(CommandResult r) {
  switch (r) {
    case Ok: return L"Ok";
    case UnknownError: return L"UnknownError";
    case Cancel: return L"Cancel";
    case StartupError: return L"StartupError";
    case SubProcessStarted: return L"SubProcessStarted";
  }
  return L"?";
}

// The button of a control that `command` presses: an additional button, a
// button of its tool bar or of a multi button. False when it has none. A
// check button beside a field keeps the state it shows while the process
// hears of the press: the process reads it as it was, decides what the
// press means and shows the new state itself.
bool pressControlButton(const zmapi::IPropertyControlPtr& control, int command, std::wstring& why) {
  // The control must not be null here; controlCommand has already passed it through controlOf. The
  // places are searched in turn: additional buttons, multi button, tool bar. The first that knows
  // the id decides, so a hidden or disabled button there ends the search with a refusal.
  zmapi::host::PanelControl* c = zmapi::host::panelControlOf(control);
  if (zmapi::host::AdditionalButton* b = c->additionalButton(command)) {
    // The comma expression stores the reason in `why` and then returns false.
    if (!b->visible) return why = fmt::format(L"button {} is hidden", command), false;
    if (!b->enabled) return why = fmt::format(L"button {} is disabled", command), false;
    return true;
  }
  if (zmapi::SmartPtr<zmapi::IPropertyMultiButton> buttons{control}) {
    std::vector<int> ids = buttons->GetButtonIds();
    if (std::find(ids.begin(), ids.end(), command) != ids.end()) {
      if (!buttons->GetButtonVisible(command)) return why = fmt::format(L"button {} is hidden", command), false;
      if (!buttons->GetButtonEnable(command)) return why = fmt::format(L"button {} is disabled", command), false;
      // A radio button is switched before the process hears of the press, so the process already
      // reads the new choice. The other kinds of button are left as they are.
      if (buttons->GetButtonType() == zmapi::zmRadioButton) buttons->SetButtonCheck(command, true);
      return true;
    }
  }
  zmapi::SmartPtr<zmapi::IPropertyToolBar> bar;
  if (zmapi::SmartPtr<zmapi::IPropertyEditList> list{control}) bar = list->GetToolBar();
  if (zmapi::SmartPtr<zmapi::IPropertyGrid> grid{control}) bar = grid->GetToolBar();
  if (bar) {
    std::vector<int> ids = bar->GetButtonIds();
    if (std::find(ids.begin(), ids.end(), command) != ids.end()) {
      if (!bar->GetButtonVisible(command)) return why = fmt::format(L"button {} is hidden", command), false;
      if (!bar->GetButtonEnable(command)) return why = fmt::format(L"button {} is disabled", command), false;
      return true;
    }
  }
  why = fmt::format(L"control {} has no button {}", control->GetId(), command);
  return false;
}

// The framework's machinery is this host's once the library is loaded.
[[maybe_unused]] const bool registered = [] {
  zmapi::host::setProcessHost(&ProcessDriver::instance());
  return true;
}();

}  // namespace

// The state of one started process, from start until release. It is shared, so that a caller's own
// RunPtr keeps it valid after release has taken it out of m_runs; by then `process` is null, and
// `ended` must be checked before using it.
struct ProcessDriver::Run {
  Document* document = nullptr;
  zmapi::SmartPtr<Document> keep;  // the document lives as long as its run
  ProcessBasePtr process;
  zmapi::SmartPtr<zmapi::host::Process> api;
  std::shared_ptr<zmEvent::EventPropertyManager> watcher;
  // True when start made the watcher itself. Only then does release remove it; a watcher found
  // already registered stays for its other users.
  bool ownWatcher = false;
  std::unique_ptr<MenuStateHandler> handler;
  // `ending` is set while endRun is at work and stops it from being entered twice; it is cleared
  // again if the process goes on. `ended` is final and hides the run from both runOf lookups.
  // `endRequested` postpones an end asked for inside a process call until settle.
  bool ending = false, ended = false, endRequested = false;
  std::shared_ptr<CopyPropertiesProcess> copyProperties;
  // Types of the take-object sub-processes still waiting for an answer, oldest first.
  std::deque<ProcessTypeEnum> takeRequests;
};

// Built on first use, which is the initialiser of `registered` when the library is loaded.
ProcessDriver& ProcessDriver::instance() {
  static ProcessDriver driver;
  return driver;
}

ProcessDriver::ProcessDriver() = default;

ProcessDriver::~ProcessDriver() {
  // Unregisters only itself, so that a host set later by someone else stays in place.
  if (zmapi::host::processHost() == this) zmapi::host::setProcessHost(nullptr);
}

// ---------------------------------------------------------------- runs

ProcessDriver::RunPtr ProcessDriver::runOf(Document* document) const {
  Document* doc = resolve(document);
  // The ended check matters while a run is being released, as it is marked before it leaves the
  // list. Where two runs share a document, which can happen when one is started while the other is
  // ending, the earlier one is found.
  for (const RunPtr& r : m_runs)
    if (r->document == doc && !r->ended) return r;
  return nullptr;
}

ProcessDriver::RunPtr ProcessDriver::runOf(const ProcessBase& process) const {
  for (const RunPtr& r : m_runs)
    if (r->process.get() == &process && !r->ended) return r;
  return nullptr;
}

// The lookup for user actions: unlike runOf, it leaves a journal entry when nothing runs, so that
// an action without effect can be explained. Plain queries use runOf and stay silent.
ProcessDriver::RunPtr ProcessDriver::userRun(Document* document) const {
  RunPtr run = runOf(document);
  if (!run) journal().add({JournalKind::Process, 0, 0, L"no process runs", L"", true});
  return run;
}

template <class F>
bool ProcessDriver::call(Run& run, const wchar_t* what, F f) {
  // The previous run is put back afterwards because calls nest: if process A starts process B from
  // a button handler, m_current is B during B's start and A again after it. applicationOperation
  // relies on this to find the process that asked.
  Run* outer = std::exchange(m_current, &run);
  ++m_depth;
  // Stays false when the process throws, so a failure looks like a refusal to the caller. Both
  // catch blocks end normally, which keeps the depth and the current run balanced.
  bool answer = false;
  try {
    answer = f(*run.process);
  } catch (const std::exception& e) {
    journal().add({JournalKind::Process, 0, 0, fmt::format(L"the process failed in {}", what), zmapi::wide(e.what()), true});
  } catch (...) {
    journal().add({JournalKind::Process, 0, 0, fmt::format(L"the process failed in {}", what), L"", true});
  }
  --m_depth;
  m_current = outer;
  return answer;
}

template <class F>
bool ProcessDriver::deliver(Document* document, const wchar_t* what, F f) {
  // The local RunPtr keeps the run alive through the call and settle, either of which may release
  // it. Settling comes after the call because settle does nothing while a call is open.
  RunPtr run = userRun(document);
  if (!run) return false;
  bool answer = call(*run, what, f);
  settle();
  return answer;
}

ProcessBasePtr ProcessDriver::running(Document* document) const {
  RunPtr run = runOf(document);
  return run ? run->process : nullptr;
}

bool ProcessDriver::isRunning(Document* document) const {
  return runOf(document) != nullptr;
}

std::wstring ProcessDriver::runningName(Document* document) const {
  RunPtr run = runOf(document);
  return run ? run->api->GetCaption() : std::wstring();
}

bool ProcessDriver::isCopyPropertiesMode(Document* document) const {
  RunPtr run = runOf(document);
  return run && run->copyProperties;
}

std::vector<zmapi::IModelObjectPtr> ProcessDriver::copyPropertiesTaken(Document* document) const {
  RunPtr run = runOf(document);
  return run && run->copyProperties ? run->copyProperties->taken : std::vector<zmapi::IModelObjectPtr>();
}

bool ProcessDriver::start(const ProcessBasePtr& process, ProcessBase& self) {
  // Without shared ownership the run could not keep the process alive, so it does not start.
  // `self` is there just to give the journal a name.
  if (!process) {
    journal().add({JournalKind::Process, 0, 0, L"a process not held by a shared pointer cannot run", self.getProcessName()});
    return false;
  }
  Document* doc = zmapi::host::documentOf(zmapi::IZenmarDocumentPtr(process->getDocument()));
  if (!doc) {
    journal().add({JournalKind::Process, 0, 0, L"a process without a 3D document cannot run", process->getProcessName()});
    return false;
  }
  if (runOf(*process)) {
    journal().add({JournalKind::Process, 0, 0, L"the process runs already", process->getProcessName()});
    return false;
  }
  // A document has one running process at a time, so the old one gets Esc and is ended first. A
  // run that is already ending is left alone: its endExecute or restart may be what starts the new
  // process, and ending it again from here would re-enter it.
  if (RunPtr other = runOf(doc); other && !other->ending) {
    journal().add({JournalKind::Process, 0, 0, L"the running process ends for a new one", other->api->GetCaption()});
    call(*other, L"OnButtonClick", [](ProcessBase& p) { return p.OnButtonClick(pbEsc); });
    endRun(other);
  }

  auto run = std::make_shared<Run>();
  run->document = doc;
  run->keep = zmapi::SmartPtr<Document>(doc);
  run->process = process;
  run->api = zmapi::makeObject<zmapi::host::Process>();
  run->api->setRunning(true);
  run->api->SetCaption(process->getProcessName());
  // The process holds the host process while it runs, and the host process holds this query.
  // Capturing the process strongly would close a cycle of ownership.
  std::weak_ptr<ProcessBase> weak = process;
  run->api->setEnterQuery([weak] {
    // Enter counts as enabled unless OnButtonUpdate clears the flag. Its return value is not
    // looked at, so the default, which answers false and changes nothing, leaves Enter enabled.
    bool enable = true;
    int check = 0;
    if (ProcessBasePtr p = weak.lock()) p->OnButtonUpdate(pbEnter, enable, check);
    return enable;
  });
  process->attachHostProcess(zmapi::IProcessPtr(run->api));

  zmapi::IZenmarDocumentPtr docPtr(run->keep);
  run->watcher = std::dynamic_pointer_cast<zmEvent::EventPropertyManager>(
      zmEvent::Keeper_GetEventWatcher({}, zmEvent::PropertyManagerEvent, docPtr));
  // A watcher already registered for this document is reused; otherwise one is made, advised and
  // registered, and the run remembers that it has to remove it.
  if (!run->watcher) {
    run->watcher = std::make_shared<zmEvent::EventPropertyManager>(docPtr);
    run->watcher->Advise();
    zmEvent::Keeper_AddEvent(run->watcher);
    run->ownWatcher = true;
  }
  run->handler = std::make_unique<MenuStateHandler>(weak);
  // The watcher is given a bare pointer while the run owns the handler, so release has to take the
  // handler off again before the run goes away.
  run->watcher->SetHandler(run->handler.get());
  // Listed before the process gets its first call, so that a take-object request made while it
  // builds its panel finds its run.
  m_runs.push_back(run);
  journal().add({JournalKind::Process, 0, 0, L"started: " + run->api->GetCaption(), doc->GetName()});
  // The document's watchers hear that a host process begins.
  zmEvent::host::raiseBeginProcess(docPtr, static_cast<int>(m_runs.size()));

  // The order matters: the state is reset before the panel is built, and the initial selection is
  // processed before the controls are refreshed, so that they can show it. All steps share one
  // call: an exception in one skips those after it, yet the run stays listed and start still
  // answers true.
  call(*run, L"start", [](ProcessBase& p) {
    p.resetState();
    p.createControls();
    p.initSelection();
    p.updateControls();
    p.SetProcessHint();
    return true;
  });
  settle();
  return true;
}

void ProcessDriver::endRun(const RunPtr& run, bool restart) {
  if (run->ending || run->ended) return;
  run->ending = true;
  // Cancel stands if endExecute throws, so a failing process is still ended and released.
  CommandResult result = Cancel;
  call(*run, L"endExecute", [&](ProcessBase& p) {
    result = p.endExecute();
    return true;
  });
  journal().add({JournalKind::Process, 0, result, fmt::format(L"endExecute answered {}", resultName(result)), L""});
  if (result == SubProcessStarted) {
    // The process asked to continue, so it becomes endable again and neither restart nor release
    // follows. A later Enter or Esc goes through endExecute anew.
    run->ending = false;
    journal().add({JournalKind::Process, 0, 0, L"the process goes on after its sub-process", L""});
    return;
  }
  // Restart comes while the run is still attached and marked as ending. A process started from it
  // on the same document therefore leaves this run alone, and this run is released afterwards.
  if (restart) {
    call(*run, L"restart", [](ProcessBase& p) {
      p.restart();
      return true;
    });
    journal().add({JournalKind::Process, 0, 0, L"restart called", L""});
  }
  release(run);
}

// Callers pass a RunPtr of their own, not an element of m_runs: the erase below would change or
// destroy such an element while `run` still refers to it.
void ProcessDriver::release(const RunPtr& run) {
  run->ended = true;
  if (run->watcher) {
    // A newer run on the same document may have put its own handler on a shared watcher. The
    // handler is cleared only if it is still this run's.
    if (run->watcher->GetHandler() == run->handler.get()) run->watcher->SetHandler(nullptr);
    if (run->ownWatcher) zmEvent::host::removeWatcher(run->watcher);
  }
  if (run->copyProperties) run->process->setNestedProcess(nullptr);
  // Detaching needs the process, so it comes before the pointer is dropped. From here the process
  // reports that it is not running.
  run->process->detachHostProcess();
  run->api->setRunning(false);
  std::erase(m_runs, run);
  std::wstring caption = run->api->GetCaption();
  // The host lets go of the process; the library's last reference goes with
  // it unless the library keeps one of its own.
  run->process.reset();
  run->copyProperties.reset();
  journal().add({JournalKind::Process, 0, 0, L"released: " + caption, L""});
}

void ProcessDriver::settle() {
  // Inside a process call nothing is done, so a process is not ended or handed an object in the
  // middle of its own code. The outermost user action settles once its call has returned.
  if (m_depth > 0) return;
  // Runs may end and start while settling: work on a copy.
  std::vector<RunPtr> runs = m_runs;
  for (const RunPtr& run : runs) {
    // Pairs requests with kept answers, oldest with oldest. The condition is tested afresh each
    // round, because CreateTakeObject may request another object or cause the run to end. With two
    // requests and one answer, the first is served and the second goes on waiting.
    while (!run->ended && !run->takeRequests.empty() && !m_answers.empty()) {
      ProcessTypeEnum type = run->takeRequests.front();
      run->takeRequests.pop_front();
      zmapi::IModelObjectPtr answer = m_answers.front();
      m_answers.pop_front();
      deliverTake(run, type, answer);
    }
    if (run->endRequested && !run->ended) {
      // Cleared before ending, so that a process which answers SubProcessStarted and goes on is
      // not ended again at the next settle.
      run->endRequested = false;
      journal().add({JournalKind::Process, 0, 0, L"the host ends the process", L""});
      endRun(run);
    }
    // A released run has no process any more, and the refresh below would dereference null.
    if (run->ended) continue;
    // Caption, tool bar and Enter state are read again after each action, as any event may have
    // changed them; a nested process, for one, changes the default answer of getSpecToolBarType.
    run->api->SetCaption(run->process->getProcessName());
    run->api->SetSpecToolBarType(run->process->getSpecToolBarType());
    run->api->UpdateEnterButton();
  }
}

// ---------------------------------------------------------------- sub-processes

bool ProcessDriver::requestTakeObject(ProcessBase& process, ProcessTypeEnum type,
                                      const zmapi::IModelObjectPtr& object) {
  RunPtr run = runOf(process);
  if (!run) {
    journal().add({JournalKind::Subprocess, type, 0, L"a process that does not run cannot start a sub-process", L"", true});
    return false;
  }
  // The request is only queued. Made from within a process call, it is served after that call has
  // returned, even when an answer is already waiting. Made from outside, settle can serve it at
  // once.
  run->takeRequests.push_back(type);
  journal().add({JournalKind::Subprocess, type, 0, L"take-object sub-process started", object ? nameOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)) : L""});
  settle();
  return true;
}

// Unlike a take-object request, this must return its object immediately, so the answer has to be
// in m_answers beforehand. An empty queue and a queued empty object both count as a cancelled
// sub-process, but only the latter uses up an entry.
zmapi::IModelObjectPtr ProcessDriver::runSubProcess(ProcessBase&, ProcessTypeEnum type) {
  journal().add({JournalKind::Subprocess, type, 0, L"sub-process started", L""});
  if (m_answers.empty()) {
    journal().add({JournalKind::Subprocess, type, 0, L"sub-process cancelled: no answer", L""});
    return {};
  }
  zmapi::IModelObjectPtr answer = m_answers.front();
  m_answers.pop_front();
  journal().add({JournalKind::Subprocess, type, 0, answer ? L"sub-process made " + nameOf(zmapi::SmartPtr<zmapi::IAPIObject>(answer)) : L"sub-process cancelled", L""});
  return answer;
}

void ProcessDriver::deliverTake(const RunPtr& run, ProcessTypeEnum type, const zmapi::IModelObjectPtr& object) {
  // A cancelled sub-process is only journalled; the process does not hear of it through
  // CreateTakeObject.
  if (!object) {
    journal().add({JournalKind::Subprocess, type, 0, L"take-object sub-process cancelled", L""});
    return;
  }
  journal().add({JournalKind::Subprocess, type, 0, L"take-object sub-process made " + nameOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)), L""});
  call(*run, L"CreateTakeObject", [&](ProcessBase& p) { return p.CreateTakeObject(object); });
}

void ProcessDriver::answerSubProcess(const zmapi::IModelObjectPtr& object, Document* document) {
  RunPtr run = runOf(document);
  // A waiting request of the document's run is answered directly. Otherwise the object is kept,
  // and the next sub-process of any run may take it, since m_answers is not divided by document.
  if (run && !run->takeRequests.empty()) {
    ProcessTypeEnum type = run->takeRequests.front();
    // Taken off the queue before delivery, so that a further request made in CreateTakeObject is
    // not mistaken for this one.
    run->takeRequests.pop_front();
    deliverTake(run, type, object);
    settle();
    return;
  }
  m_answers.push_back(object);
  journal().add({JournalKind::Subprocess, 0, 0, L"answer kept for the next sub-process: " + nameOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)), L""});
}

int ProcessDriver::pendingSubProcess(Document* document) const {
  RunPtr run = runOf(document);
  return run && !run->takeRequests.empty() ? run->takeRequests.front() : 0;
}

zmapi::SmartPtr<zmapi::IAPIObject> ProcessDriver::applicationOperation(int operation) {
  if (operation != 1) {
    journal().add({JournalKind::Process, operation, 0, fmt::format(L"the host has no operation {}", operation), L"", true});
    return {};
  }
  // The process that is being called right now is preferred, as the operation most likely comes
  // from its code. Outside a call, m_current matches no listed run and the active document's run
  // is used.
  RunPtr run;
  for (const RunPtr& r : m_runs)
    if (r.get() == m_current) run = r;
  if (!run) run = runOf(static_cast<Document*>(nullptr));
  if (!run) {
    journal().add({JournalKind::Process, operation, 0, L"no process runs for the copy-properties pick", L"", true});
    return {};
  }
  if (m_effect == zmapi::host::ApplicationOperationEffect::EndRun) {
    // Only a flag is set, because the process may be in the middle of a call. settle ends the run
    // once that call is over.
    run->endRequested = true;
    journal().add({JournalKind::Process, operation, 0, L"the host will end the running process", L""});
    return zmapi::SmartPtr<zmapi::IAPIObject>(run->api);
  }
  // The nested process is made once per run and reused for later picks, so its `taken` list keeps
  // growing. copyProperties is reset only in release, so the mode lasts until the run ends.
  if (!run->copyProperties) {
    run->copyProperties = std::make_shared<CopyPropertiesProcess>(run->process->getAppMng(), run->process->getModule());
    // The nested process gets a host process of its own, which is what the caller receives, so
    // that its caption does not overwrite the running one's.
    run->copyProperties->attachHostProcess(zmapi::IProcessPtr(zmapi::makeObject<zmapi::host::Process>()));
    run->copyProperties->getAPIProcess()->GetParam()->SetCaption(run->copyProperties->getProcessName());
  }
  run->process->setNestedProcess(run->copyProperties);
  journal().add({JournalKind::Process, operation, 0, L"copy-properties pick started", L""});
  return zmapi::SmartPtr<zmapi::IAPIObject>(run->copyProperties->getAPIProcess());
}

// ---------------------------------------------------------------- the user's side

bool ProcessDriver::pick(const zmapi::IModelObjectPtr& object, Document* document) {
  RunPtr run = userRun(document);
  if (!run) return false;
  std::wstring name = nameOf(zmapi::SmartPtr<zmapi::IAPIObject>(object));
  bool answer = false;
  if (run->copyProperties) {
    journal().add({JournalKind::Pick, 0, 0, L"taken for copy properties: " + name, L""});
    // In copy-properties mode FilterObject is not asked. The object goes to the running process,
    // not directly to the nested one.
    answer = call(*run, L"CreateTakeObject", [&](ProcessBase& p) { return p.CreateTakeObject(object); });
  } else if (!call(*run, L"FilterObject", [&](ProcessBase& p) { return p.FilterObject(object); })) {
    journal().add({JournalKind::Pick, 0, 0, L"refused: " + name, L"", true});
  } else {
    journal().add({JournalKind::Pick, 0, 1, L"taken: " + name, L""});
    answer = call(*run, L"CreateTakeObject", [&](ProcessBase& p) { return p.CreateTakeObject(object); });
    if (!answer) journal().add({JournalKind::Pick, 0, 0, L"the process did not use " + name, L"", true});
  }
  settle();
  return answer;
}

bool ProcessDriver::groupPick(const std::vector<zmapi::IZenmarAPIObjectPtr>& objects, Document* document) {
  RunPtr run = userRun(document);
  if (!run) return false;
  std::wstring names;
  for (const auto& o : objects) names += (names.empty() ? L"" : L" ") + nameOf(zmapi::SmartPtr<zmapi::IAPIObject>(o));
  journal().add({JournalKind::Pick, 0, static_cast<int>(objects.size()), L"group: " + names, L""});
  // A group is handed over whole, without asking FilterObject for its members. The selection type
  // -1 is the one initSelection uses too.
  bool answer = call(*run, L"ProcessingGroupObjects",
                     [&](ProcessBase& p) { return p.ProcessingGroupObjects(objects, -1); });
  settle();
  return answer;
}

namespace {

// A panel entry's words begin with the caption of its control, where it has
// one, so that the journal names the control as the panel shows it.
std::wstring captioned(const zmapi::IPropertyControlPtr& control, std::wstring words) {
  const zmapi::host::PanelControl* c = zmapi::host::panelControlOf(control);
  return c && !c->caption().empty() ? L"\"" + c->caption() + L"\" " + words : words;
}

}  // namespace

// The common gate for actions on a control: it must exist, be shown and be enabled. Each refusal
// is journalled here, so callers just return on an empty result.
zmapi::IPropertyControlPtr ProcessDriver::controlOf(const Run& run, int controlId) const {
  zmapi::IPropertyControlPtr control = run.process->getProcessTool().getPropertyControl(controlId);
  zmapi::host::PanelControl* c = zmapi::host::panelControlOf(control);
  if (!c) {
    journal().add({JournalKind::Panel, controlId, 0, fmt::format(L"the panel has no control {}", controlId), L"", true});
    return {};
  }
  if (!c->isShown() || !c->enabled()) {
    journal().add({JournalKind::Panel, controlId, 0, fmt::format(L"control {} is {}", controlId, c->isShown() ? L"disabled" : L"hidden"), L"", true});
    return {};
  }
  return control;
}

bool ProcessDriver::setControl(int controlId, const std::wstring& text, Document* document) {
  RunPtr run = userRun(document);
  if (!run) return false;
  zmapi::IPropertyControlPtr control = run->process->getProcessTool().getPropertyControl(controlId);
  zmapi::host::PanelControl* c = zmapi::host::panelControlOf(control);
  // Preset for a missing control, in which case enterText is not called. Otherwise enterText
  // receives the string to report its own reason.
  std::wstring error = fmt::format(L"the panel has no control {}", controlId);
  if (!c || !c->enterText(text, error)) {
    journal().add({JournalKind::Panel, controlId, 0, L"value refused: " + error, text, true});
    return false;
  }
  journal().add({JournalKind::Panel, controlId, 0, captioned(control, L"value entered"), text});
  bool answer = call(*run, L"OnChangeControlValue", [&](ProcessBase& p) { return p.OnChangeControlValue(control); });
  settle();
  return answer;
}

bool ProcessDriver::changeControl(int controlId, Document* document) {
  RunPtr run = userRun(document);
  zmapi::IPropertyControlPtr control = run ? controlOf(*run, controlId) : nullptr;
  if (!control) return false;
  journal().add({JournalKind::Panel, controlId, 0, captioned(control, L"value changed"), L""});
  bool answer = call(*run, L"OnChangeControlValue", [&](ProcessBase& p) { return p.OnChangeControlValue(control); });
  settle();
  return answer;
}

bool ProcessDriver::controlCommand(int controlId, int command, Document* document) {
  RunPtr run = userRun(document);
  zmapi::IPropertyControlPtr control = run ? controlOf(*run, controlId) : nullptr;
  if (!control) return false;
  std::wstring why;
  // A click in the field and the delete command belong to no button, so they skip the lookup. Any
  // other command must match a visible, enabled button.
  if (command != 0 && command != zmapi::zmListItemDelete && !pressControlButton(control, command, why)) {
    journal().add({JournalKind::Panel, controlId, command, L"command refused: " + why, L"", true});
    return false;
  }
  journal().add({JournalKind::Panel, controlId, command, captioned(control, command == 0 ? std::wstring(L"field clicked") : fmt::format(L"command {}", command)), L""});
  bool answer = call(*run, L"OnControlCommand", [&](ProcessBase& p) { return p.OnControlCommand(control, command); });
  settle();
  return answer;
}

bool ProcessDriver::checkItem(int controlId, int row, bool check, Document* document) {
  RunPtr run = userRun(document);
  zmapi::IPropertyControlPtr control = run ? controlOf(*run, controlId) : nullptr;
  zmapi::SmartPtr<zmapi::IPropertyEditList> list(control);
  if (!control) return false;
  // The list takes the new check state before the process is told, so OnCheckItem already reads it
  // from the control. A row that the list refuses is not reported to the process.
  if (!list || !list->SetRowCheck(row, check)) {
    journal().add({JournalKind::Panel, controlId, row, fmt::format(L"control {} has no row {} to check", controlId, row), L"", true});
    return false;
  }
  journal().add({JournalKind::Panel, controlId, row, captioned(control, fmt::format(L"row {} {}", row, check ? L"checked" : L"unchecked")), L""});
  bool answer = call(*run, L"OnCheckItem", [&](ProcessBase& p) { return p.OnCheckItem(control, row, check); });
  settle();
  return answer;
}

bool ProcessDriver::selectItem(int controlId, int row, bool select, Document* document) {
  RunPtr run = userRun(document);
  zmapi::IPropertyControlPtr control = run ? controlOf(*run, controlId) : nullptr;
  if (!control) return false;
  // A drop-down list: the row picked is its value, by its place, so that
  // either of two rows of one text can be picked; the process hears of a
  // changed value, as when a text is entered.
  if (zmapi::SmartPtr<zmapi::IPropertyList> dropDown{control}) {
    // A drop-down row can only be picked, not unselected, so `select` false is refused like a row
    // that does not exist.
    if (!select || row < 0 || !dropDown->SetCurrentIndex(row)) {
      journal().add({JournalKind::Panel, controlId, row, fmt::format(L"control {} has no row {} to pick", controlId, row), L"", true});
      return false;
    }
    journal().add({JournalKind::Panel, controlId, row, captioned(control, fmt::format(L"row {} picked", row)), L""});
    bool answer = call(*run, L"OnChangeControlValue", [&](ProcessBase& p) { return p.OnChangeControlValue(control); });
    settle();
    return answer;
  }
  bool selected = false;
  if (zmapi::SmartPtr<zmapi::IPropertyEditList> list{control}) {
    selected = list->SetRowSelected(row, select);
    // The current row follows a selection but stays where it is when a row is unselected.
    if (selected && select) list->SetCurrentRow(row);
  } else if (zmapi::SmartPtr<zmapi::IPropertyGrid> grid{control}) {
    // Row 0 of a grid is refused, whereas an edit list decides for itself which rows it accepts.
    selected = row > 0 && grid->SetRowSelected(row, select);
    if (selected && select) grid->SetCurrentRow(row);
  }
  if (!selected) {
    journal().add({JournalKind::Panel, controlId, row, fmt::format(L"control {} has no row {} to select", controlId, row), L"", true});
    return false;
  }
  journal().add({JournalKind::Panel, controlId, row, captioned(control, fmt::format(L"row {} {}", row, select ? L"selected" : L"unselected")), L""});
  bool answer = call(*run, L"OnSelectItem", [&](ProcessBase& p) { return p.OnSelectItem(control, row, select); });
  settle();
  return answer;
}

bool ProcessDriver::endEditItem(int controlId, int row, Document* document) {
  RunPtr run = userRun(document);
  zmapi::IPropertyControlPtr control = run ? controlOf(*run, controlId) : nullptr;
  if (!control) return false;
  journal().add({JournalKind::Panel, controlId, row, captioned(control, fmt::format(L"row {} edited", row)), L""});
  bool answer = call(*run, L"OnEndEditItem", [&](ProcessBase& p) { return p.OnEndEditItem(control, row); });
  settle();
  return answer;
}

bool ProcessDriver::pressButton(int buttonId, Document* document, bool cancelCode) {
  RunPtr run = userRun(document);
  if (!run) return false;
  if (buttonId == pbEnter) {
    // Enter may have changed since the last settle, so its state is refreshed before it is tested.
    run->api->UpdateEnterButton();
    if (!run->api->IsEnterEnabled()) {
      journal().add({JournalKind::Process, buttonId, 0, L"Enter is disabled", run->api->GetHint(), true});
      return false;
    }
  }
  // The cancel code is set before OnButtonClick, so it is already there when the process handles
  // Esc.
  if (buttonId == pbEsc && cancelCode) {
    if (zmapi::host::Application* app = zmapi::host::Application::current())
      app->errorObject().setCode(zmapi::zmErrorProcessCancelled);
  }
  journal().add({JournalKind::Process, buttonId, 0, fmt::format(L"button {}", buttonId), L""});
  bool answer = call(*run, L"OnButtonClick", [&](ProcessBase& p) { return p.OnButtonClick(buttonId); });
  // Enter ends the run only if the process accepts it; Esc ends it whatever the process answers.
  // Other buttons do not end it here. If the handler has already led to the run's end, endRun
  // returns at once.
  if ((buttonId == pbEnter && answer) || buttonId == pbEsc) endRun(run);
  settle();
  return answer;
}

bool ProcessDriver::mouseDown(const zmapi::CursorRay& ray, const zmapi::IZenmarAPIObjectPtr& object,
                              Document* document) {
  // The receiver takes its pick data by non-const reference, so it gets a copy and the caller's
  // ray stays unchanged.
  ProcPickData pd = ray;
  return deliver(document, L"receiveMouseDown", [&](ProcessBase& p) { return p.receiveMouseDown(pd, object); });
}

bool ProcessDriver::mouseMove(const zmapi::CursorRay& ray, const zmapi::IZenmarAPIObjectPtr& object,
                              Document* document) {
  ProcPickData pd = ray;
  return deliver(document, L"receiveMouseMove", [&](ProcessBase& p) { return p.receiveMouseMove(pd, object); });
}

zmapi::IProcessPtr ProcessDriver::hostProcess(Document* document) const {
  RunPtr run = runOf(document);
  return run ? zmapi::IProcessPtr(run->api) : zmapi::IProcessPtr();
}

bool ProcessDriver::hover(const zmapi::IModelObjectPtr& object, Document* document) {
  RunPtr run = userRun(document);
  if (!run) return false;
  const bool accepted = call(*run, L"FilterObject", [&](ProcessBase& p) { return p.FilterObject(object); });
  // The move is sent whether or not the filter accepted the object. The pick point is filled only
  // for an entity whose geometry has a point; otherwise it keeps its default.
  ProcPickData pd;
  if (zmapi::host::Entity* e = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)))
    if (e->geometry().point) pd.point = *e->geometry().point;
  call(*run, L"receiveMouseMove",
       [&](ProcessBase& p) { return p.receiveMouseMove(pd, zmapi::IZenmarAPIObjectPtr(object)); });
  settle();
  return accepted;
}

bool ProcessDriver::mouseUp(const zmapi::CursorRay& ray, bool endDrag, Document* document) {
  return deliver(document, L"receiveMouseUp",
                 [&](ProcessBase& p) { return p.receiveMouseUp(ray.point, ray.direction, ray.scale, endDrag); });
}

// Plays a whole drag as press, one move and release. For a hot-point process with the default
// mouse handling, beginMouseMove activates the nearest point, receiveMouseDrag records the start
// value and applies the shift between the two rays, and receiveMouseUp makes the point sub-active.
bool ProcessDriver::dragHotPoint(const zmapi::CursorRay& from, const zmapi::CursorRay& to,
                                 Document* document) {
  RunPtr run = userRun(document);
  if (!run) return false;
  ProcPickData start = from;
  if (!call(*run, L"beginMouseMove", [&](ProcessBase& p) { return p.beginMouseMove(start); })) {
    journal().add({JournalKind::Pick, 0, 0, L"no hot point under the cursor", L"", true});
    settle();
    return false;
  }
  ProcPickData end = to;
  end.flag = true;
  bool answer = call(*run, L"receiveMouseDrag", [&](ProcessBase& p) { return p.receiveMouseDrag(end); });
  journal().add({JournalKind::Pick, 0, answer ? 1 : 0, answer ? L"hot point dragged" : L"hot point drag refused", L"", !answer});
  // Sent even when the drag was refused, so that the drag state is closed and the hot point does
  // not stay active.
  call(*run, L"receiveMouseUp", [&](ProcessBase& p) { return p.receiveMouseUp(to.point, to.direction, to.scale, true); });
  settle();
  return answer;
}

bool ProcessDriver::editHotPointValue(double value, Document* document) {
  RunPtr run = userRun(document);
  if (!run) return false;
  auto* hotPoints = dynamic_cast<HotPointProcess*>(run->process.get());
  EditWidgetWrapPtr edit = hotPoints ? hotPoints->getEdit() : nullptr;
  // The default getEdit creates the widget on request, so a pointer alone proves nothing; the edit
  // must also be visible.
  if (!edit || !edit->isVisible()) {
    journal().add({JournalKind::Pick, 10031, 0, L"no hot-point edit is shown", L"", true});
    return false;
  }
  if (!edit->enterValue(value)) {
    journal().add({JournalKind::Pick, 10031, 0, fmt::format(L"{} lies outside the edit's range", value), L"", true});
    return false;
  }
  journal().add({JournalKind::Pick, 10031, 0, fmt::format(L"hot-point value {}", value), L""});
  // The typed value arrives as a manipulator event under the edit's own id with primitive 0.
  // OnEndEdit is not called from here, so a process that wants it must call it in its
  // ChangeManipulatorValue.
  bool answer = call(*run, L"ChangeManipulatorValue",
                     [&](ProcessBase& p) { return p.ChangeManipulatorValue(edit->getId(), 0, value); });
  settle();
  return answer;
}

bool ProcessDriver::rotateManipulator(int manipulatorId, const MbCartPoint3D& center, const MbVector3D& axis,
                                      double angle, bool fromEdit, Document* document) {
  // Journalled before deliver looks for a run, so the entry appears even when no process is there
  // to receive it. The same holds for moveManipulator and changeManipulatorValue.
  journal().add({JournalKind::Manipulator, manipulatorId, 0, fmt::format(L"turned by {}", angle), L""});
  return deliver(document, L"RotateManipulator", [&](ProcessBase& p) {
    return p.RotateManipulator(manipulatorId, center.x, center.y, center.z, axis.x, axis.y, axis.z, angle, fromEdit);
  });
}

bool ProcessDriver::moveManipulator(int manipulatorId, const MbVector3D& direction, double delta, bool fromEdit,
                                    Document* document) {
  journal().add({JournalKind::Manipulator, manipulatorId, 0, fmt::format(L"moved by {}", delta), L""});
  return deliver(document, L"MoveManipulator", [&](ProcessBase& p) {
    return p.MoveManipulator(manipulatorId, direction.x, direction.y, direction.z, delta, fromEdit);
  });
}

bool ProcessDriver::changeManipulatorValue(int manipulatorId, int primitive, double value, Document* document) {
  journal().add({JournalKind::Manipulator, manipulatorId, primitive, fmt::format(L"value {}", value), L""});
  return deliver(document, L"ChangeManipulatorValue",
                 [&](ProcessBase& p) { return p.ChangeManipulatorValue(manipulatorId, primitive, value); });
}

zmapi::IPropertyControlPtr ProcessDriver::panelControl(int controlId, Document* document) const {
  RunPtr run = runOf(document);
  return run ? run->process->getProcessTool().getPropertyControl(controlId) : nullptr;
}

namespace {

// The buttons of a process's own tool bar, as the panel shows them.
std::wstring toolBarInWords(int type) {
  switch (type) {
    case pnNone: return L"no buttons of its own,";
    case pnEscHelp: return L"Esc and help,";
    case pnEnterEscHelp: return L"Enter, Esc and help,";
    default: return fmt::format(L"tool bar {},", type);
  }
}

}  // namespace

// Only reads the state: captions, tool bar and Enter appear as the last refresh left them, and the
// process is not asked to update its controls. Hint and cursor lines are left out when empty, and
// hot points are listed in the order of the process's own list.
std::vector<std::wstring> ProcessDriver::describePanel(Document* document) const {
  RunPtr run = runOf(document);
  if (!run) return {L"(no process runs)"};
  const zmapi::host::Process& api = *run->api;
  std::vector<std::wstring> lines;
  lines.push_back(fmt::format(L"process \"{}\" with {} Enter {}{}", api.GetCaption(), toolBarInWords(api.GetSpecToolBarType()),
                              api.IsEnterEnabled() ? L"enabled" : L"disabled",
                              run->copyProperties ? L" (copy-properties pick)" : L""));
  if (!api.GetHint().empty()) lines.push_back(L"hint: " + api.GetHint());
  if (!api.GetCursorText().empty()) lines.push_back(L"cursor: " + api.GetCursorText());
  if (!run->takeRequests.empty())
    lines.push_back(fmt::format(L"waiting for sub-process {}", static_cast<int>(run->takeRequests.front())));
  run->process->getProcessTool().describe(lines);
  if (auto* hotPoints = dynamic_cast<HotPointProcess*>(run->process.get())) {
    for (const HotPointPtr& hp : hotPoints->getHotPoints()) {
      MbCartPoint3D at = hp->getPosition();
      lines.push_back(fmt::format(L"hot point {} at ({}, {}, {}) value {}{}{}{}", hp->getId(), at.x, at.y, at.z,
                                  hp->getValue(), hp->isVisible() ? L"" : L" hidden", hp->isActive() ? L" active" : L"",
                                  hp->isSubActive() ? L" sub-active" : L""));
    }
  }
  return lines;
}

void ProcessDriver::endAll() {
  // A copy, because release erases from m_runs during the loop. Ending one run can also end
  // another, so each is checked before it is used.
  std::vector<RunPtr> runs = m_runs;
  for (const RunPtr& run : runs) {
    if (run->ended) continue;
    journal().add({JournalKind::Process, pbEsc, 0, L"the host ends the process", L""});
    call(*run, L"OnButtonClick", [](ProcessBase& p) { return p.OnButtonClick(pbEsc); });
    // The library is about to go: its processes are not asked to start a
    // command again (one edited from the navigator would open it anew).
    endRun(run, false);
    // A process that would go on after Esc is released all the same.
    if (!run->ended) release(run);
  }
}

}  // namespace vzx22
