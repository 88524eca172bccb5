#pragma once
// The host's side of running framework processes. It keeps a process alive
// from runProcess until the end of its run, binds it to a host process,
// builds its panel, offers it the host's selection, registers it as the
// document's property-manager handler, and delivers the user's picks, panel
// events, mouse, hot-point and manipulator events and buttons to it as the
// host would. Enter (when the process takes it) and Esc end the run:
// endExecute, then, unless it answered SubProcessStarted, restart, then the
// process is released.
//
// One process runs per document. A process started on a document whose
// process still runs ends that one first, as Esc would (the host leaves a
// running command when another starts).
//
// The host's copy-properties operation (application operation 1) either puts
// the run into copy-properties mode, in which picks go straight to
// CreateTakeObject and a host process nested in the running one takes them,
// or ends the run, as the host is set to.
#include "ProcessBase.h"
#include "ProcessHost.h"
#include "Vzx22Export.h"

#include <deque>
#include <memory>
#include <vector>

namespace vzx22 {

class VZX22_EXPORT ProcessDriver final : public zmapi::host::ProcessHost {
public:
  static ProcessDriver& instance();
  ProcessDriver(const ProcessDriver&) = delete;
  ProcessDriver& operator=(const ProcessDriver&) = delete;

  // The process side.
  // Starts `process` (`self` is the same process, named in the journal when
  // it is not held by a shared pointer and cannot start).
  bool start(const ProcessBasePtr& process, ProcessBase& self);
  bool requestTakeObject(ProcessBase& process, ProcessTypeEnum type, const zmapi::IModelObjectPtr& object);
  zmapi::IModelObjectPtr runSubProcess(ProcessBase& process, ProcessTypeEnum type);

  // The process running on the document (the active one when null).
  ProcessBasePtr running(zmapi::host::Document* document = nullptr) const;
  // True while the run is in copy-properties mode.
  bool isCopyPropertiesMode(zmapi::host::Document* document = nullptr) const;
  // Objects the copy-properties pick took in the run, in order.
  std::vector<zmapi::IModelObjectPtr> copyPropertiesTaken(zmapi::host::Document* document = nullptr) const;
  // Answers waiting for the next sub-process.
  std::size_t queuedAnswers() const { return m_answers.size(); }
  void clearAnswers() override { m_answers.clear(); }

  // The user's side (see ProcessHost).
  bool isRunning(zmapi::host::Document* document = nullptr) const override;
  std::wstring runningName(zmapi::host::Document* document = nullptr) const override;
  bool pick(const zmapi::IModelObjectPtr& object, zmapi::host::Document* document = nullptr) override;
  bool groupPick(const std::vector<zmapi::IZenmarAPIObjectPtr>& objects,
                 zmapi::host::Document* document = nullptr) override;
  bool setControl(int controlId, const std::wstring& text, zmapi::host::Document* document = nullptr) override;
  bool changeControl(int controlId, zmapi::host::Document* document = nullptr) override;
  bool controlCommand(int controlId, int command, zmapi::host::Document* document = nullptr) override;
  bool checkItem(int controlId, int row, bool check, zmapi::host::Document* document = nullptr) override;
  bool selectItem(int controlId, int row, bool select, zmapi::host::Document* document = nullptr) override;
  bool endEditItem(int controlId, int row, zmapi::host::Document* document = nullptr) override;
  bool pressButton(int buttonId, zmapi::host::Document* document = nullptr, bool cancelCode = false) override;
  bool mouseDown(const zmapi::CursorRay& ray, const zmapi::IZenmarAPIObjectPtr& object,
                 zmapi::host::Document* document = nullptr) override;
  bool mouseMove(const zmapi::CursorRay& ray, const zmapi::IZenmarAPIObjectPtr& object,
                 zmapi::host::Document* document = nullptr) override;
  zmapi::IProcessPtr hostProcess(zmapi::host::Document* document = nullptr) const override;
  bool hover(const zmapi::IModelObjectPtr& object, zmapi::host::Document* document = nullptr) override;
  bool mouseUp(const zmapi::CursorRay& ray, bool endDrag, zmapi::host::Document* document = nullptr) override;
  bool dragHotPoint(const zmapi::CursorRay& from, const zmapi::CursorRay& to,
                    zmapi::host::Document* document = nullptr) override;
  bool editHotPointValue(double value, zmapi::host::Document* document = nullptr) override;
  bool rotateManipulator(int manipulatorId, const MbCartPoint3D& center, const MbVector3D& axis, double angle,
                         bool fromEdit, zmapi::host::Document* document = nullptr) override;
  bool moveManipulator(int manipulatorId, const MbVector3D& direction, double delta, bool fromEdit,
                       zmapi::host::Document* document = nullptr) override;
  bool changeManipulatorValue(int manipulatorId, int primitive, double value,
                              zmapi::host::Document* document = nullptr) override;
  void answerSubProcess(const zmapi::IModelObjectPtr& object, zmapi::host::Document* document = nullptr) override;
  int pendingSubProcess(zmapi::host::Document* document = nullptr) const override;
  void setApplicationOperationEffect(zmapi::host::ApplicationOperationEffect effect) override { m_effect = effect; }
  zmapi::SmartPtr<zmapi::IAPIObject> applicationOperation(int operation) override;
  std::vector<std::wstring> describePanel(zmapi::host::Document* document = nullptr) const override;
  zmapi::IPropertyControlPtr panelControl(int controlId, zmapi::host::Document* document = nullptr) const override;
  void endAll() override;

private:
  struct Run;
  using RunPtr = std::shared_ptr<Run>;

  ProcessDriver();
  ~ProcessDriver();

  RunPtr runOf(zmapi::host::Document* document) const;
  RunPtr runOf(const ProcessBase& process) const;
  // The run of the document, or null with the journal saying none runs.
  RunPtr userRun(zmapi::host::Document* document) const;
  zmapi::IPropertyControlPtr controlOf(const Run& run, int controlId) const;
  // Calls into the process, catching what it throws.
  template <class F>
  bool call(Run& run, const wchar_t* what, F f);
  // Calls into the process of the document, then settles.
  template <class F>
  bool deliver(zmapi::host::Document* document, const wchar_t* what, F f);
  // Ends `run` and, unless `restart` is false, lets its process start its
  // command again.
  void endRun(const RunPtr& run, bool restart = true);
  void release(const RunPtr& run);
  void deliverTake(const RunPtr& run, ProcessTypeEnum type, const zmapi::IModelObjectPtr& object);
  // After a user's action: answers waiting sub-processes, ends runs asked to
  // end, and shows the processes' state (caption, tool bar, Enter).
  void settle();

  std::vector<RunPtr> m_runs;
  std::deque<zmapi::IModelObjectPtr> m_answers;
  int m_depth = 0;
  Run* m_current = nullptr;
  zmapi::host::ApplicationOperationEffect m_effect = zmapi::host::ApplicationOperationEffect::CopyPropertiesPick;
};

}  // namespace vzx22
