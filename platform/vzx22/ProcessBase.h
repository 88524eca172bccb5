#pragma once
// The framework's property-panel process. A library derives its processes
// from it; the host runs one through its life: runProcess starts the host
// process and shows the panel, the host then delivers picks, panel events,
// mouse, hot-point and manipulator events and buttons to the virtual
// operations below, and at the end asks endExecute, then calls restart and
// releases the process. The host keeps the process alive meanwhile, so a
// process must be held by a std::shared_ptr when it starts.
//
// Framework defaults: ProcessActivate, ProcessDeactivate and the eight
// manipulator events answer true; the other events answer false unless
// noted; GetContextMenuType answers 0; OnPropertyChanged, setEnableControls
// and updateManipulator do nothing. For a process that is also a
// HotPointProcess the mouse defaults drag its hot points.
#include "BaseAppMng.h"
#include "CommandResult.h"
#include "Highlighter.h"
#include "HotPointProcess.h"
#include "ProcessTool.h"
#include "ProcessTypes.h"
#include "Vzx22Export.h"

#include <memory>
#include <string>
#include <vector>

namespace vzx22 {

class ProcessDriver;

class VZX22_EXPORT ProcessBase : public std::enable_shared_from_this<ProcessBase> {
public:
  ProcessBase(std::shared_ptr<BaseAppMng> appMng, ResourceModuleHandle module);
  ProcessBase(const ProcessBase&) = delete;
  ProcessBase& operator=(const ProcessBase&) = delete;

  virtual zmapi::IProcessParamPtr getAPIProcessParam() const;
  virtual bool OnButtonClick(int buttonID);
  virtual bool OnChangeControlValue(zmapi::IPropertyControlPtr control);
  // `command`: 0 a click in the field, 2 its delete button, otherwise the id
  // of the additional or tool-bar button pressed.
  virtual bool OnControlCommand(zmapi::IPropertyControlPtr control, int command);
  virtual bool OnButtonUpdate(int buttonID, bool& enable, int& check);
  virtual bool ProcessActivate();
  virtual bool ProcessDeactivate();
  virtual bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check);
  virtual bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select);
  virtual bool OnEditFocus(zmapi::IPropertyControlPtr control, bool focus);
  virtual bool OnUserMenuCommand(int command);
  virtual bool OnChangeTabExpanded(int tabId, bool expanded);
  virtual void OnPropertyChanged(zmapi::IZenmarAPIObjectPtr object);
  virtual int GetContextMenuType() const;
  virtual bool OnFillContextPanel(zmapi::SmartPtr<zmapi::IAPIObject> panel);
  virtual bool OnFillContextIconMenu(zmapi::SmartPtr<zmapi::IAPIObject> menu);
  virtual bool OnEndEditItem(zmapi::IPropertyControlPtr control, int index);
  virtual bool OnDoubleClickItem(zmapi::IPropertyControlPtr control, int index);
  // The state of a library command's menu item while this process runs.
  virtual int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const = 0;
  // Starts the host process: the host shows the panel and drives the
  // process until it ends. False when it cannot start (no document, the
  // process is not held by a shared pointer, or it runs already).
  virtual bool runProcess();
  virtual bool init();
  virtual CommandResult endExecute() = 0;
  virtual bool redrawPhantom();
  virtual void destroyPhantom();
  virtual void updateHighlighting();
  // The panel's caption.
  virtual std::wstring getProcessName() const = 0;
  // The nested process's tool bar while there is one, else Enter, Esc, Help.
  virtual SpecPropertyToolBarEnum getSpecToolBarType() const;
  virtual bool isAutoReduce() const;
  virtual ~ProcessBase();
  virtual zmapi::IProcessPtr getAPIProcess() const;
  // Starts a host sub-process that makes an object (of `type`, or from
  // `object`); the object comes back later through CreateTakeObject.
  virtual bool runTakeObjectProcess(ProcessTypeEnum type, zmapi::IModelObjectPtr object = {});
  virtual zmapi::IZenmarDocument3DPtr getDocument() const;
  virtual void setEnableControls(bool enable);
  virtual void updateManipulator();
  virtual bool receiveMouseMove(ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr selectObj);
  virtual bool receiveMouseDown(ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr selectObj);
  virtual bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr selectObj);
  virtual bool receiveMouseUp(const MbCartPoint3D& pnt, const MbVector3D& vec, double scale, bool endDrag);
  virtual bool receiveMouseDblClick(ProcPickData& pickData);
  virtual bool receiveMouseDrag(ProcPickData& pickData);
  virtual bool beginMouseMove(ProcPickData& pickData);
  virtual bool PlacementChange(zmapi::IModelObjectPtr obj);
  virtual bool ContextMenuClick(int id);
  virtual bool Run();
  virtual bool Stop();
  virtual bool Activate();
  virtual bool Deactivate();
  // Default: the object passes filterProcessObjs as a host object.
  virtual bool FilterObject(zmapi::IModelObjectPtr object) const;
  virtual bool CreateTakeObject(zmapi::IModelObjectPtr object);
  virtual bool EndProcess();
  virtual bool ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs,
                                      int selectionType);
  virtual bool AbortProcess();
  virtual bool RotateManipulator(int manipulatorId, double x0, double y0, double z0, double axisZX, double axisZY,
                                 double axisZZ, double angle, bool fromEdit);
  virtual bool MoveManipulator(int manipulatorId, double vx, double vy, double vz, double delta, bool fromEdit);
  virtual bool ClickManipulatorPrimitive(int manipulatorId, int primitiveType);
  virtual bool BeginDragManipulator(int manipulatorId, int primitiveType);
  virtual bool EndDragManipulator(int manipulatorId, int primitiveType);
  virtual bool CreateManipulatorEdit(int manipulatorId, int primitiveType);
  virtual bool DestroyManipulatorEdit(int manipulatorId, int primitiveType);
  virtual bool ChangeManipulatorValue(int manipulatorId, int primitiveType, double newValue);
  virtual int getContextMenuID() const;
  virtual std::wstring getHint() const;
  virtual void restart();
  virtual void resetState();
  // Default: the host's selection goes to ProcessingGroupObjects with the
  // selection type -1.
  virtual void initSelection();
  virtual bool OnCommandHelp(int id);
  virtual bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const;
  virtual bool prepareEndExecute();

  // Panel building and refreshing, called by the host when the process starts.
  virtual void createControls();
  virtual bool updateControls();
  virtual void setVisibleControls(bool visible);
  // fr_HP while a hot point of this process is active, fr_ZenmarObj when
  // filterEntity takes the object, else fr_Unknown.
  virtual FilterResult filterProcessObjs(zmapi::IZenmarAPIObjectPtr filterObj) const;

  // Runs a host sub-process to its end and answers the object it made
  // (empty when it was cancelled).
  zmapi::IModelObjectPtr runSubProcess(ProcessTypeEnum type);
  // Hands the process's hint (getHint) or a text to the host process.
  void SetProcessHint();
  void SetProcessHint(const std::wstring& hint);
  void setIsEdit(bool isEdit) { m_isEdit = isEdit; }
  bool isEdit() const { return m_isEdit; }

  const std::shared_ptr<BaseAppMng>& getAppMng() const { return m_appMng; }
  ResourceModuleHandle getModule() const { return m_module; }
  ProcessTool& getProcessTool() { return m_processTool; }
  const ProcessTool& getProcessTool() const { return m_processTool; }
  Highlighter& getHighlighter() { return m_highlighter; }
  // The framework's manipulator, once the panel builder made one.
  std::shared_ptr<Manipulator3DHelper> getManipulator() const { return m_processTool.getManipulator(); }
  const std::shared_ptr<ProcessBase>& getNestedProcess() const { return m_nestedProcess; }
  void setNestedProcess(std::shared_ptr<ProcessBase> nested) { m_nestedProcess = std::move(nested); }
  ProcPickData& getMouseDownPick() { return m_mouseDownPick; }
  ProcPickData& getMouseMovePick() { return m_mouseMovePick; }
  // True from runProcess until the host released the process.
  bool isRunning() const { return static_cast<bool>(m_apiProcess); }

protected:
  std::shared_ptr<BaseAppMng> m_appMng;
  ResourceModuleHandle m_module;
  ProcessTool m_processTool;
  zmapi::IProcessPtr m_apiProcess;
  zmapi::IProcessParamPtr m_apiProcessParam;
  bool m_isEdit = false;
  std::shared_ptr<ProcessBase> m_nestedProcess;
  Highlighter m_highlighter;
  ProcPickData m_mouseDownPick;
  ProcPickData m_mouseMovePick;

private:
  friend class ProcessDriver;
  // The host binds the process to its host process while it runs.
  void attachHostProcess(const zmapi::IProcessPtr& process);
  void detachHostProcess();
  // This process as a hot-point process, when it is one.
  HotPointProcess* hotPoints() const;
};

using ProcessBasePtr = std::shared_ptr<ProcessBase>;

}  // namespace vzx22
