#pragma once
// The host's machinery that runs property-panel processes, as the user's side
// of the host reaches it: picks, panel events, buttons, mouse, manipulator and
// hot-point events, and answers to sub-processes, each delivered to the
// process running on a document. The application framework library provides
// it when it is loaded; until then processHost() is null and no process can
// run.
//
// Every operation acts on the process of `document`, or of the active
// document when it is null, and answers what the process answered (false
// when no process runs there; the journal then says so).
#include "Host.h"
#include "Process.h"
#include "PropertyControls.h"
#include "ZmCoreExport.h"

#include <string>
#include <vector>

namespace zmapi::host {

// What the host's copy-properties operation does to the running process.
enum class ApplicationOperationEffect {
  CopyPropertiesPick,  // the host takes objects for the process's copy-properties mode
  EndRun,              // the host ends the running process
};

class ZMCORE_EXPORT ProcessHost {
public:
  virtual bool isRunning(Document* document = nullptr) const = 0;
  // The host process of the running process, empty when none runs.
  virtual SmartPtr<IProcess> hostProcess(Document* document = nullptr) const = 0;
  // The caption of the running process, empty when none runs.
  virtual std::wstring runningName(Document* document = nullptr) const = 0;

  // A pick: FilterObject, and when it accepts, CreateTakeObject. In
  // copy-properties mode the object goes to CreateTakeObject directly.
  virtual bool pick(const SmartPtr<IModelObject>& object, Document* document = nullptr) = 0;
  // A group pick: ProcessingGroupObjects(objects, -1).
  virtual bool groupPick(const std::vector<SmartPtr<IZenmarAPIObject>>& objects, Document* document = nullptr) = 0;

  // The panel: the control is found by id in the running process's panel.
  // setControl enters the text as the user would, then OnChangeControlValue.
  virtual bool setControl(int controlId, const std::wstring& text, Document* document = nullptr) = 0;
  virtual bool changeControl(int controlId, Document* document = nullptr) = 0;
  // OnControlCommand with 0 (a click in the field), 2 (its delete button) or
  // the id of an additional or tool-bar button.
  virtual bool controlCommand(int controlId, int command, Document* document = nullptr) = 0;
  virtual bool checkItem(int controlId, int row, bool check, Document* document = nullptr) = 0;
  // Selects a row of an edit list or grid (OnSelectItem), or picks a row of
  // a drop-down list, which is a changed value (OnChangeControlValue).
  virtual bool selectItem(int controlId, int row, bool select, Document* document = nullptr) = 0;
  virtual bool endEditItem(int controlId, int row, Document* document = nullptr) = 0;

  // A panel button (1 Enter, 2 Esc, 8 help, 9 copy properties, others as
  // given). Enter is not delivered while the process keeps it disabled; a
  // process that answers Enter with true ends; Esc always ends the process,
  // after setting the application's error code to -4 when `cancelCode`.
  virtual bool pressButton(int buttonId, Document* document = nullptr, bool cancelCode = false) = 0;

  virtual bool mouseDown(const zmapi::CursorRay& ray, const SmartPtr<IZenmarAPIObject>& object,
                         Document* document = nullptr) = 0;
  virtual bool mouseMove(const zmapi::CursorRay& ray, const SmartPtr<IZenmarAPIObject>& object,
                         Document* document = nullptr) = 0;
  virtual bool mouseUp(const zmapi::CursorRay& ray, bool endDrag, Document* document = nullptr) = 0;
  // The cursor passes over `object` (at its position, else the origin):
  // FilterObject, then receiveMouseMove; what the filter answered.
  virtual bool hover(const SmartPtr<IModelObject>& object, Document* document = nullptr) = 0;
  // A hot-point drag from `from` to `to`: beginMouseMove, receiveMouseDrag,
  // receiveMouseUp; false when the drag was not taken.
  virtual bool dragHotPoint(const zmapi::CursorRay& from, const zmapi::CursorRay& to, Document* document = nullptr) = 0;
  // The user types a number into the in-place hot-point edit.
  virtual bool editHotPointValue(double value, Document* document = nullptr) = 0;

  virtual bool rotateManipulator(int manipulatorId, const MbCartPoint3D& center, const MbVector3D& axis,
                                 double angle, bool fromEdit, Document* document = nullptr) = 0;
  virtual bool moveManipulator(int manipulatorId, const MbVector3D& direction, double delta, bool fromEdit,
                               Document* document = nullptr) = 0;
  virtual bool changeManipulatorValue(int manipulatorId, int primitive, double value,
                                      Document* document = nullptr) = 0;

  // Answers the next sub-process: a take-object sub-process waiting for an
  // object gets it through CreateTakeObject now; otherwise the answer waits
  // for the next sub-process the process starts. An empty object cancels.
  virtual void answerSubProcess(const SmartPtr<IModelObject>& object, Document* document = nullptr) = 0;
  // Drops the answers no sub-process took yet (for a host that starts over).
  virtual void clearAnswers() = 0;
  // The type of the take-object sub-process waiting for an answer, 0 if none.
  virtual int pendingSubProcess(Document* document = nullptr) const = 0;

  virtual void setApplicationOperationEffect(ApplicationOperationEffect effect) = 0;
  // The host application's operation a process asks for by number (1: the
  // copy-properties pick); the object it hands back, or empty.
  virtual SmartPtr<IAPIObject> applicationOperation(int operation) = 0;

  // The panel and manipulators of the running process, one line each.
  virtual std::vector<std::wstring> describePanel(Document* document = nullptr) const = 0;
  // The control of that id on the running process's panel, as the user
  // reads it (its rows, its items); empty when no process runs or its panel
  // has no such control. Nothing is journalled.
  virtual SmartPtr<IPropertyControl> panelControl(int controlId, Document* document = nullptr) const = 0;
  // Ends every running process as Esc would (before a library unloads),
  // without letting any start its command again.
  virtual void endAll() = 0;

protected:
  ~ProcessHost() = default;
};

// The machinery of this host, or null before the framework library is loaded.
ZMCORE_EXPORT ProcessHost* processHost();
ZMCORE_EXPORT void setProcessHost(ProcessHost* host);

// The type of object a creation sub-process makes (a point for the point
// sub-process, and so on); 0 for a type that makes none.
ZMCORE_EXPORT int objectTypeOfSubProcess(int processType);

}  // namespace zmapi::host
