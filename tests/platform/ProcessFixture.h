/*
 * Drives a framework process against the host and records, as lines of text, the calls that reach
 * it. LoggingProcess appends to a Log owned by the fixture, and its public fields let a test steer
 * its answers, such as how it ends or whether Enter is enabled. A button click sets the outcome,
 * which endExecute later turns into Ok or Cancel. ProcessFixture builds the application, document
 * and manager in that order before a test, then ends the processes before it closes the document.
 */
#pragma once
// A small framework process that logs what the host calls on it, and a
// fixture with a part document, its manager and a few objects to pick.
#include "ApplicationOperation.h"
#include "Host.h"
#include "ProcessDriver.h"
#include "Text.h"
#include "ZenmarAppl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_process {

using Log = std::vector<std::string>;

inline std::string narrow(const std::wstring& text) {
  return zmapi::utf8(text);
}

class LoggingProcess : public vzx22::ProcessBase, public vzx22::HotPointProcess {
public:
  // endExecute uses these values to index its table of names, so the two lists must keep the same
  // order.
  enum Outcome { unknown, enter, esc, brush };

  // The log is held by reference and the destructor still writes to it, so it must outlive the
  // process.
  LoggingProcess(std::shared_ptr<vzx22::BaseAppMng> manager, Log& log) : ProcessBase(std::move(manager), nullptr), m_log(log) {}
  ~LoggingProcess() override { m_log.push_back("destroyed"); }

  Outcome outcome = unknown;
  bool enterEnabled = true;
  // endExecute answers SubProcessStarted this many times before it ends.
  int goOnAfterEnd = 0;
  double hotPointValue = 0.0;

  zmapi::IZenmarDocument3DPtr getDocument() const override { return ProcessBase::getDocument(); }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override {
    enable = true;
    check = id == 7 ? 1 : 0;
    tips = L"from the test process";
    return 1;
  }
  // With goOnAfterEnd at 2, the first two calls log and answer SubProcessStarted, and the third
  // gives the final result. Only enter ends in Ok; unknown, esc and brush all end in Cancel.
  vzx22::CommandResult endExecute() override {
    static const char* names[] = {"unknown", "enter", "esc", "brush"};
    m_log.push_back(std::string("endExecute ") + names[outcome]);
    if (goOnAfterEnd > 0) {
      --goOnAfterEnd;
      return vzx22::SubProcessStarted;
    }
    return outcome == enter ? vzx22::Ok : vzx22::Cancel;
  }
  std::wstring getProcessName() const override { return L"Test process"; }
  void restart() override { m_log.push_back("restart"); }
  void resetState() override { m_log.push_back("resetState"); }
  void initSelection() override {
    // Logged before the base call, so that entries the base call may cause come after it.
    m_log.push_back("initSelection");
    ProcessBase::initSelection();
  }
  // Builds one tab (100) with a two-row check list (101) and a real-number edit (102) limited to 0
  // to 10. The list's toolbar has button 105 and the edit has the extra button 103; tests address
  // the controls by these ids.
  void createControls() override {
    m_log.push_back("createControls");
    ProcessTool& tool = getProcessTool();
    tool.createTab(100, true, true);
    zmapi::SmartPtr<zmapi::IPropertyEditList> list = tool.createEditList();
    tool.initPropertyControl(zmapi::IPropertyControlPtr(list), 101, true);
    list->SetSetting(zmapi::zmListCheckBoxes, 1);
    list->AddRow(L"first");
    list->AddRow(L"second");
    list->GetToolBar()->AddButton(105, 0xE1B2, -1);
    zmapi::IPropertyControlPtr edit = tool.createControl(zmapi::zmControlEditReal);
    tool.initPropertyControl(edit, 102, true);
    zmapi::SmartPtr<zmapi::IPropertyEdit>(edit)->SetRange(0.0, 10.0);
    tool.addAdditionalButton(edit, 103, 0xE1A0, 0, L"");
  }
  bool updateControls() override {
    m_log.push_back("updateControls");
    SetProcessHint();
    return true;
  }
  std::wstring getHint() const override { return enterEnabled ? L"press Enter" : L"pick an object"; }
  // Answers for Enter alone; for other buttons it returns false and leaves enable as it was.
  bool OnButtonUpdate(int id, bool& enable, int&) override {
    if (id != vzx22::pbEnter) return false;
    enable = enterEnabled;
    return true;
  }
  bool OnButtonClick(int id) override {
    m_log.push_back("button " + std::to_string(id));
    switch (id) {
      case vzx22::pbEnter: outcome = enter; return true;
      case vzx22::pbEsc:
        // Esc doesn't replace an outcome already set: after Enter or the brush, a later Esc leaves
        // it standing, and endExecute reports the earlier one.
        if (outcome == unknown) outcome = esc;
        return false;
      case vzx22::pbCopyProps:
        // The outcome becomes brush only if the application operation starts; from then on
        // CreateTakeObject hands picks to the nested process.
        if (ZenmarAppl::RunApplicationOperation(ZenmarAppl::GetZenmar(), 1)) outcome = brush;
        return false;
      default: return false;
    }
  }
  // The conversion gives null for something that is not a model object, which is then refused, as
  // is the object named "refused" that the fixture creates.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override {
    zmapi::IModelObjectPtr model(object);
    return model && model->GetName() != L"refused";
  }
  // In brush mode the pick goes to the nested process, if there is one, and this process neither
  // logs nor takes it.
  bool CreateTakeObject(zmapi::IModelObjectPtr object) override {
    if (outcome == brush) {
      if (getNestedProcess()) getNestedProcess()->CreateTakeObject(object);
      return false;
    }
    m_log.push_back("take " + narrow(object->GetName()));
    return true;
  }
  // An empty group is logged as well, but answered with false.
  bool ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& objects, int type) override {
    m_log.push_back("group " + std::to_string(objects.size()) + " type " + std::to_string(type));
    return !objects.empty();
  }
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int command) override {
    m_log.push_back("command " + std::to_string(control->GetId()) + " " + std::to_string(command));
    return true;
  }
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override {
    m_log.push_back("change " + std::to_string(control->GetId()));
    return true;
  }
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int row, bool check) override {
    m_log.push_back("check " + std::to_string(control->GetId()) + " " + std::to_string(row) + (check ? " on" : " off"));
    return true;
  }
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int row, bool select) override {
    m_log.push_back("select " + std::to_string(control->GetId()) + " " + std::to_string(row) + (select ? " on" : " off"));
    return true;
  }
  double getValueForHotPoint(int) const override { return hotPointValue; }
  bool applyValueFromHotPoint(int type, double value) override {
    // The log shows the value cut to a whole number, while hotPointValue keeps it in full: 2.7 is
    // logged as 2 and stored as 2.7.
    m_log.push_back("hot point " + std::to_string(type) + " " + std::to_string(static_cast<int>(value)));
    hotPointValue = value;
    return true;
  }
  // Id 10031 ends the edit and passes on the result of OnEndEdit; other ids are accepted and their
  // value ignored.
  bool ChangeManipulatorValue(int id, int, double) override {
    return id == 10031 ? OnEndEdit() : true;
  }

private:
  Log& m_log;
};

class ProcessFixture : public ::testing::Test {
protected:
  void SetUp() override {
    app = zmapi::host::Application::create();
    ZenmarAppl::SetZenmar(app.get());
    doc = app->newDocument(zmapi::zmDocumentPart, L"Part");
    manager = std::make_shared<vzx22::BaseAppMng>(document3D(), nullptr);
    for (const wchar_t* name : {L"face", L"edge", L"refused"}) object(name);
    // Cleared last, so the journal a test reads holds nothing from the setup above.
    zmapi::host::journal().clear();
  }
  void TearDown() override {
    // Processes end first, while the document, the manager and the log they write to still exist.
    driver().endAll();
    driver().clearAnswers();
    // The driver is one instance shared by the tests, so its answers and this effect are put back
    // for the next one.
    driver().setApplicationOperationEffect(zmapi::host::ApplicationOperationEffect::CopyPropertiesPick);
    // Its steps then count in no later test's numbers.
    if (doc && doc->isOpen()) app->closeDocument(*doc);
    // The application was registered as a raw pointer, so it is withdrawn before the member that
    // holds it goes away.
    ZenmarAppl::SetZenmar(nullptr);
  }

  static vzx22::ProcessDriver& driver() { return vzx22::ProcessDriver::instance(); }
  zmapi::IZenmarDocument3DPtr document3D() const { return zmapi::IZenmarDocument3DPtr(doc); }
  // Returns the object with this name, creating it on first use, so repeated calls give the same
  // one. New objects are faces whatever their name, including the one called "edge".
  zmapi::IModelObjectPtr object(const std::wstring& name) {
    for (zmapi::IModelObjectPtr& o : doc->GetWorkPart()->GetObjects())
      if (o->GetName() == name) return o;
    zmapi::IModelObjectPtr made = doc->GetWorkPart()->NewEntity(zmapi::o3d_face);
    made->SetName(name);
    return made;
  }
  std::shared_ptr<LoggingProcess> startProcess() {
    auto process = std::make_shared<LoggingProcess>(manager, log);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value;
    // the process is returned even if it failed to start.
    EXPECT_TRUE(process->runProcess());
    return process;
  }
  // The log from the first entry equal to `from` on.
  Log logFrom(const std::string& from) const {
    // If the entry isn't found, the result is an empty log.
    auto it = std::find(log.begin(), log.end(), from);
    return Log(it, log.end());
  }
  using Kind = zmapi::host::JournalKind;
  std::vector<std::wstring> journalTexts(Kind kind) const {
    std::vector<std::wstring> texts;
    for (const auto& e : zmapi::host::journal().ofKind(kind)) texts.push_back(e.text);
    return texts;
  }

  // Members are destroyed in reverse order, so the manager goes before the document and the
  // application goes last.
  zmapi::SmartPtr<zmapi::host::Application> app;
  zmapi::SmartPtr<zmapi::host::Document> doc;
  std::shared_ptr<vzx22::BaseAppMng> manager;
  Log log;
  Log otherLog;  // of a second process
};

}  // namespace testing_process
