/*
 * Gives a property-panel process its default behaviour, so that a derived process overrides just
 * the events it cares about. Starting and sub-processes are passed on to ProcessDriver, which
 * attaches a host process for the length of a run and detaches it at the end; the host process
 * pointer therefore also tells whether the process runs. Mouse events are turned into hot-point
 * picking and dragging when the object is also a HotPointProcess. Object picks go through
 * FilterObject, filterProcessObjs and filterEntity, and the last refuses everything until it is
 * overridden.
 */
#include "ProcessBase.h"

#include "ProcessDriver.h"

namespace vzx22 {

// The highlighter reads the member m_appMng, not the parameter, which has been moved from by then.
// This relies on m_appMng being declared before m_highlighter. Without an application manager the
// highlighter gets an empty document.
ProcessBase::ProcessBase(std::shared_ptr<BaseAppMng> appMng, ResourceModuleHandle module)
    : m_appMng(std::move(appMng)),
      m_module(module),
      m_processTool(module),
      m_highlighter(m_appMng ? m_appMng->getDocument() : zmapi::IZenmarDocument3DPtr()) {}

ProcessBase::~ProcessBase() = default;

// ProcessBase and HotPointProcess are unrelated classes, so the dynamic_cast looks sideways
// through the complete object and gives null when the derived process does not inherit both. The
// const_cast lets const methods such as filterProcessObjs use the same lookup.
HotPointProcess* ProcessBase::hotPoints() const {
  return dynamic_cast<HotPointProcess*>(const_cast<ProcessBase*>(this));
}

zmapi::IProcessParamPtr ProcessBase::getAPIProcessParam() const {
  return m_apiProcessParam;
}

bool ProcessBase::OnButtonClick(int) {
  return false;
}

bool ProcessBase::OnChangeControlValue(zmapi::IPropertyControlPtr) {
  return false;
}

bool ProcessBase::OnControlCommand(zmapi::IPropertyControlPtr, int) {
  return false;
}

bool ProcessBase::OnButtonUpdate(int, bool&, int&) {
  return false;
}

bool ProcessBase::ProcessActivate() {
  return true;
}

bool ProcessBase::ProcessDeactivate() {
  return true;
}

bool ProcessBase::OnCheckItem(zmapi::IPropertyControlPtr, int, bool) {
  return false;
}

bool ProcessBase::OnSelectItem(zmapi::IPropertyControlPtr, int, bool) {
  return false;
}

bool ProcessBase::OnEditFocus(zmapi::IPropertyControlPtr, bool) {
  return false;
}

bool ProcessBase::OnUserMenuCommand(int) {
  return false;
}

bool ProcessBase::OnChangeTabExpanded(int, bool) {
  return false;
}

void ProcessBase::OnPropertyChanged(zmapi::IZenmarAPIObjectPtr) {}

int ProcessBase::GetContextMenuType() const {
  return zmapi::zmProcessDefaultContextMenu;
}

bool ProcessBase::OnFillContextPanel(zmapi::SmartPtr<zmapi::IAPIObject>) {
  return false;
}

bool ProcessBase::OnFillContextIconMenu(zmapi::SmartPtr<zmapi::IAPIObject>) {
  return false;
}

bool ProcessBase::OnEndEditItem(zmapi::IPropertyControlPtr, int) {
  return false;
}

bool ProcessBase::OnDoubleClickItem(zmapi::IPropertyControlPtr, int) {
  return false;
}

bool ProcessBase::runProcess() {
  // weak_from_this().lock() gives null, where shared_from_this would throw, when no shared_ptr
  // owns the process. The driver then refuses the start and uses the reference to name the process
  // in its journal.
  return ProcessDriver::instance().start(weak_from_this().lock(), *this);
}

bool ProcessBase::init() {
  return true;
}

bool ProcessBase::redrawPhantom() {
  return false;
}

void ProcessBase::destroyPhantom() {}

void ProcessBase::updateHighlighting() {}

SpecPropertyToolBarEnum ProcessBase::getSpecToolBarType() const {
  return m_nestedProcess ? m_nestedProcess->getSpecToolBarType() : pnEnterEscHelp;
}

bool ProcessBase::isAutoReduce() const {
  return false;
}

zmapi::IProcessPtr ProcessBase::getAPIProcess() const {
  return m_apiProcess;
}

bool ProcessBase::runTakeObjectProcess(ProcessTypeEnum type, zmapi::IModelObjectPtr object) {
  return ProcessDriver::instance().requestTakeObject(*this, type, object);
}

zmapi::IZenmarDocument3DPtr ProcessBase::getDocument() const {
  return m_appMng ? m_appMng->getDocument() : zmapi::IZenmarDocument3DPtr();
}

void ProcessBase::setEnableControls(bool) {}

void ProcessBase::updateManipulator() {}

bool ProcessBase::receiveMouseMove(ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) {
  m_mouseMovePick = pickData;
  return false;
}

bool ProcessBase::receiveMouseDown(ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) {
  m_mouseDownPick = pickData;
  return true;
}

bool ProcessBase::receiveMouseDown(zmapi::IZenmarAPIObjectPtr) {
  return false;
}

bool ProcessBase::receiveMouseUp(const MbCartPoint3D&, const MbVector3D&, double, bool) {
  m_mouseDownPick.flag = false;
  HotPointProcess* hp = hotPoints();
  if (!hp) return true;
  // The active hot point must be read before finishDragActiveHotPoint, which deactivates it after
  // a drag. The old sub-active mark is cleared first, so one hot point at most carries it. After a
  // click without a drag the point becomes sub-active and also stays active.
  if (HotPointPtr active = hp->getActiveHotPoint()) {
    hp->resetCurrentSubActiveHotPoint();
    active->setSubActive(true);
  }
  hp->finishDragActiveHotPoint();
  return true;
}

bool ProcessBase::receiveMouseDblClick(ProcPickData&) {
  return false;
}

bool ProcessBase::receiveMouseDrag(ProcPickData& pickData) {
  HotPointProcess* hp = hotPoints();
  if (!hp) return false;
  // Repeated for every drag event, but it has an effect only on the first one after a pick. It has
  // to precede the move, which counts from the start value recorded here.
  hp->beginDragActiveHotPoint();
  return hp->moveActiveHotPoint(pickData.point, pickData.direction, pickData.normal, pickData.scale);
}

bool ProcessBase::beginMouseMove(ProcPickData& pickData) {
  HotPointProcess* hp = hotPoints();
  return hp && hp->setActiveHotPoint(m_apiProcess, pickData.point, pickData.direction, pickData.scale);
}

bool ProcessBase::PlacementChange(zmapi::IModelObjectPtr) {
  return false;
}

bool ProcessBase::ContextMenuClick(int) {
  return false;
}

bool ProcessBase::Run() {
  return true;
}

bool ProcessBase::Stop() {
  return false;
}

bool ProcessBase::Activate() {
  return false;
}

bool ProcessBase::Deactivate() {
  return false;
}

bool ProcessBase::FilterObject(zmapi::IModelObjectPtr object) const {
  // Because fr_HP is not fr_ZenmarObj, objects are refused as long as a hot point is active, even
  // ones that filterEntity would take.
  return filterProcessObjs(zmapi::IZenmarAPIObjectPtr(object)) == fr_ZenmarObj;
}

bool ProcessBase::CreateTakeObject(zmapi::IModelObjectPtr) {
  return false;
}

bool ProcessBase::EndProcess() {
  return true;
}

bool ProcessBase::ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>&, int) {
  return false;
}

bool ProcessBase::AbortProcess() {
  return false;
}

bool ProcessBase::RotateManipulator(int, double, double, double, double, double, double, double, bool) {
  return true;
}

bool ProcessBase::MoveManipulator(int, double, double, double, double, bool) {
  return true;
}

bool ProcessBase::ClickManipulatorPrimitive(int, int) {
  return true;
}

bool ProcessBase::BeginDragManipulator(int, int) {
  return true;
}

bool ProcessBase::EndDragManipulator(int, int) {
  return true;
}

bool ProcessBase::CreateManipulatorEdit(int, int) {
  return true;
}

bool ProcessBase::DestroyManipulatorEdit(int, int) {
  return true;
}

bool ProcessBase::ChangeManipulatorValue(int, int, double) {
  return true;
}

int ProcessBase::getContextMenuID() const {
  return 0;
}

std::wstring ProcessBase::getHint() const {
  return {};
}

void ProcessBase::restart() {}

void ProcessBase::resetState() {}

void ProcessBase::initSelection() {
  ProcessingGroupObjects(m_highlighter.GetSelectedObjects(), -1);
}

bool ProcessBase::OnCommandHelp(int) {
  return false;
}

bool ProcessBase::filterEntity(zmapi::IZenmarAPIObjectPtr) const {
  return false;
}

bool ProcessBase::prepareEndExecute() {
  return true;
}

void ProcessBase::createControls() {}

bool ProcessBase::updateControls() {
  return false;
}

void ProcessBase::setVisibleControls(bool) {}

FilterResult ProcessBase::filterProcessObjs(zmapi::IZenmarAPIObjectPtr filterObj) const {
  HotPointProcess* hp = hotPoints();
  // Hot points take precedence over the object below the cursor, and filterEntity is not asked at
  // all while one is active.
  if (hp && hp->getActiveHotPoint()) return fr_HP;
  return filterEntity(filterObj) ? fr_ZenmarObj : fr_Unknown;
}

zmapi::IModelObjectPtr ProcessBase::runSubProcess(ProcessTypeEnum type) {
  return ProcessDriver::instance().runSubProcess(*this, type);
}

void ProcessBase::SetProcessHint() {
  SetProcessHint(getHint());
}

void ProcessBase::SetProcessHint(const std::wstring& hint) {
  if (m_apiProcess) m_apiProcess->SetHint(hint);
}

// Sets the process, its parameters and the panel tool together, and detachHostProcess undoes all
// three. From here on isRunning answers true and SetProcessHint reaches the host; before that a
// hint is dropped.
void ProcessBase::attachHostProcess(const zmapi::IProcessPtr& process) {
  m_apiProcess = process;
  m_apiProcessParam = process ? process->GetParam() : zmapi::IProcessParamPtr();
  m_processTool.attach(process);
}

void ProcessBase::detachHostProcess() {
  // The panel tool lets go first, while the host process pointer is still held here.
  m_processTool.detach();
  m_apiProcess.reset();
  m_apiProcessParam.reset();
}

}  // namespace vzx22
