/*
 * Drives one run of the laminate analysis: it opens the editor, collects points and layups from
 * mouse picks and the panel, and at the end writes the view or cancels the run. The analysis
 * editor holds the chosen points, layups and scale; the handlers for points read its list, change
 * a copy and set it back. Beside it, m_infoAtPoint keeps ready formatted texts per point for the
 * cursor and the information window, so they must be rebuilt after a change of points, layups or
 * number format. redrawPhantom does that along with the drawing, but only when there is visual
 * data, while the format handlers call updateInfoAtPoints directly. updateControls carries the
 * state of the editor and the configuration back into the panel.
 */
#include "AnalysisVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpViewsEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPointAnalisys.h"
#include "ObjectNames.h"
#include "Objects.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include "Highlighter.h"

#include <algorithm>

namespace vcm3D {

namespace {

constexpr int kCreatePointIcon = 0xE1A0;
// An index into the precision list, not a number of digits. The list is filled from 0 upwards
// without gaps, so entry 5 holds the value 5.
constexpr int kDefaultPrecisionEntry = 5;
// Inclusive: the list offers 0 to 6, seven entries, and updateControls caps the shown precision
// with the same constant.
constexpr int kHighestPrecision = 6;

}  // namespace

AnalysisVisualProcess::AnalysisVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

std::shared_ptr<ImpVisualAnalysisEditor> AnalysisVisualProcess::getAnalysisEditor() const {
  return getEditor<ImpVisualAnalysisEditor>();
}

// Gives a fresh copy of the editor's list, empty when there is no editor. Changing the copy has no
// effect until it goes back through setPoints.
std::vector<IModelObjectPtr> AnalysisVisualProcess::points() const {
  std::vector<IModelObjectPtr> objects;
  if (auto editor = getAnalysisEditor()) editor->getPoints(objects);
  return objects;
}

// ---------------------------------------------------------------- life

bool AnalysisVisualProcess::initObj() {
  // Refuses to start without a document, or when the main editor is absent or has no ply. An
  // existing view object under edit switches the run to edit mode before the editor is made.
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  IModelObjectPtr edited = editedViewObject(manager);
  if (edited) setIsEdit(true);
  ImpVisualCompositeEditorPtr main = manager->getMainEditor();
  if (!main || !main->hasPly()) return false;
  auto editor = std::make_shared<ImpVisualAnalysisEditor>(main->getSettings());
  m_editor = editor;
  const std::wstring name = ZenmarAppl::nextEntityName(manager->getPart(), zmapi::o3d_UserDesignationCompObj,
                                                       LoadString(IDS_ANALISYS_PROCESS_CAPTION));
  // The answer of init is kept and returned only at the end, so the phantom is created even when
  // init reports failure.
  const bool answer = editor->init(manager, edited, name);
  // A new analysis has no points yet; an edited one brings its own, and their texts are needed
  // before the cursor first passes over them.
  if (edited)
    for (const IModelObjectPtr& point : points()) addInfoAtPoint(point);
  createPhantom();
  return answer;
}

bool AnalysisVisualProcess::runProcess() {
  if (getDocument()) vzx22::ProcessBase::runProcess();
  return true;
}

// Closes the run in a fixed order: the phantom and the information window go first, whatever the
// outcome, and only then is the result written or cancelled.
vzx22::CommandResult AnalysisVisualProcess::endExecute() {
  auto manager = getCompositeAppMng();
  auto editor = getAnalysisEditor();
  if (!manager || !getDocument() || !editor) return vzx22::UnknownError;
  takeHostCancel();
  destroyPhantom();
  if (zmapi::IProcessPtr process = getAPIProcess())
    if (zmapi::SmartPtr<zmapi::IProcessInfoWindow> window = process->GetInfoWindow()) window->Hide();
  // Nothing of an unconfirmed run stays: the objects of a new analysis go
  // with the run's undo step.
  if (m_processResult != CompositeProcessResult::enter) {
    cancelRun(static_cast<BaseVisualCompEditor*>(editor.get()));
    // Leaving by esc is a normal end and reports Ok; a result that is neither enter nor esc
    // reports an error, though the run is cancelled in the same way.
    return m_processResult == CompositeProcessResult::esc ? vzx22::Ok : vzx22::UnknownError;
  }
  writeView(manager, editor->getEditor<BaseVisualCompEditor>(), editor->getEditor<BaseVisualSingleEditor>(),
            isEditComp(true));
  return vzx22::Ok;
}

// Starts the command again only after a new analysis was confirmed, not after an edit. It reads
// m_processResult, so it has to come before resetState, which sets that to unknown.
void AnalysisVisualProcess::restart() {
  if (!isEditComp(true) && m_processResult == CompositeProcessResult::enter)
    ZenmarAppl::ExecuteLibCommand(kCreateCommand, LibraryName(), true);
}

void AnalysisVisualProcess::resetState() {
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring AnalysisVisualProcess::getProcessName() const {
  return LoadString(IDS_ANALISYS_PROCESS_CAPTION);
}

// The create command alone is shown checked, and the return value repeats the check state. The
// tips argument is left untouched.
int AnalysisVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kCreateCommand ? 1 : 0;
  return check;
}

std::wstring AnalysisVisualProcess::getHint() const {
  auto editor = getAnalysisEditor();
  if (!editor) return LoadString(IDS_ANALYSIS_PROCESS_SELECT_OBJS_LAYUPS_HINT);
  std::vector<IModelObjectPtr> layups;
  editor->getLayupObjs(layups);
  // Picks one of four hints by offset, so their string ids must stay consecutive: +1 when layups
  // are chosen, +2 when points are. With points but no layups the id is the base + 2, with both it
  // is the base + 3.
  const int id = IDS_ANALYSIS_PROCESS_SELECT_OBJS_LAYUPS_HINT + (layups.empty() ? 0 : 1) + (points().empty() ? 0 : 2);
  return LoadString(id);
}

// Enter needs at least one point, at least one layup, a loaded editor for each chosen layup and at
// least one element among them all. The display button and the redraw after a scale change rest on
// the same test.
bool AnalysisVisualProcess::getEnterEnable() const {
  auto editor = getAnalysisEditor();
  auto manager = getCompositeAppMng();
  ImpVisualCompositeEditorPtr main = manager ? manager->getMainEditor() : nullptr;
  if (!editor || !main || points().empty()) return false;
  std::vector<IModelObjectPtr> layups;
  editor->getLayupObjs(layups);
  if (layups.empty()) return false;
  std::size_t elements = 0;
  for (const IModelObjectPtr& object : layups) {
    ImpVisualCompEditorPtr layup = object ? main->getLayupEditor(object) : nullptr;
    // One chosen layup that the main editor does not know is enough to refuse, even when the
    // others have elements.
    if (!layup) return false;
    elements += layup->getRebuilderCount();
  }
  return elements > 0;
}

// ---------------------------------------------------------------- picking and the view

void AnalysisVisualProcess::initSelection() {
  getHighlighter().UnHighlightAll();
}

bool AnalysisVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  return getAnalysisEditor() && ZenmarAppl::IsPoint(api(object));
}

bool AnalysisVisualProcess::FilterObject(zmapi::IModelObjectPtr object) const {
  const bool answer = CompositeProcessBase::FilterObject(object);
  // The text is set as a side effect of filtering, also when the base class refuses the object;
  // the answer itself stays that of the base.
  if (isPicked(object))
    if (zmapi::IProcessPtr process = getAPIProcess()) process->SetCursorText(calcCursorText(object));
  return answer;
}

bool AnalysisVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto editor = getAnalysisEditor();
  IModelObjectPtr point(object);
  if (!editor || !point) return false;
  std::vector<IModelObjectPtr> picked = points();
  // A second click on a picked point neither adds it twice nor removes it. The list is set again
  // unchanged and the click still counts as handled; points are removed through the panel list.
  if (std::none_of(picked.begin(), picked.end(), [&](const IModelObjectPtr& p) { return zmapi::isSameObject(p, point); }))
    picked.push_back(point);
  editor->setPoints(picked);
  return true;
}

bool AnalysisVisualProcess::receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr object) {
  getMouseMovePick() = pickData;
  const bool answer = filterProcessObjs(object) == vzx22::fr_ZenmarObj;
  // Over a picked point the cursor keeps the point's short information.
  if (!isPicked(IModelObjectPtr(object))) ShowCursorText();
  return answer;
}

// Compares by isSameObject, not by pointer value, as the other searches in the point lists do. A
// null object is never picked.
bool AnalysisVisualProcess::isPicked(const IModelObjectPtr& object) const {
  const std::vector<IModelObjectPtr> picked = points();
  return object && std::any_of(picked.begin(), picked.end(),
                               [&](const IModelObjectPtr& point) { return zmapi::isSameObject(point, object); });
}

bool AnalysisVisualProcess::redrawPhantom() {
  // Without visual data the method stops here, and the stored texts are not refreshed either.
  // Callers that need them in that case call updateInfoAtPoints themselves.
  if (!m_visualData) return false;
  const bool answer = m_visualData->redrawPhantom();
  updateInfoAtPoints();
  return answer;
}

void AnalysisVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  // Clearing first takes the highlight off points that have left the list.
  highlighter.UnHighlightAll();
  highlighter.SelectObjects(points());
}

// Keeps one record per point: an existing record is overwritten in its place, otherwise a new one
// goes to the end. The text is built before the search, so the record is replaced in one step.
void AnalysisVisualProcess::addInfoAtPoint(IModelObjectPtr point) {
  ShortInfoStrings info = getShortInfoAtPoint(point);
  for (auto& [object, stored] : m_infoAtPoint)
    if (zmapi::isSameObject(object, point)) {
      stored = std::move(info);
      return;
    }
  m_infoAtPoint.emplace_back(point, std::move(info));
}

void AnalysisVisualProcess::updateInfoAtPoints() {
  if (!getAnalysisEditor()) return;
  // Rebuilding from nothing drops the records of removed points and brings the rest back into pick
  // order.
  m_infoAtPoint.clear();
  for (const IModelObjectPtr& point : points()) addInfoAtPoint(point);
}

// Only refreshes the text; showing the window is left to the display button.
void AnalysisVisualProcess::updateInfoWindow() {
  zmapi::IProcessPtr process = getAPIProcess();
  zmapi::SmartPtr<zmapi::IProcessInfoWindow> window = process ? process->GetInfoWindow() : nullptr;
  if (!window || !getAnalysisEditor()) return;
  window->SetText(infoWindowText());
}

// ---------------------------------------------------------------- the panel

void AnalysisVisualProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  if (auto list = tool.createEditList(zmapi::zmEditList)) {
    list->SetSetting(zmapi::zmListRowMarks, 1);
    list->SetSetting(zmapi::zmListMultiSelect, 1);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(list), IDC_ANALISYSPOINTS_LIST, true);
    zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = list->GetToolBar();
    if (toolBar) toolBar->AddDeleteCommand();
    tool.addButtonToolBar(toolBar, IDB_CREATE_POINT, -1, kCreatePointIcon, IDS_CREATE_POINT_TIPS);
  }
  tool.beginPropertyGroup(IDS_OBJECT_LIST_GROUP, true);
  if (auto layups = tool.createEditList(zmapi::zmCheckList)) {
    layups->SetSetting(zmapi::zmListCheckBoxes, 1);
    layups->SetSetting(zmapi::zmListRowMarks, 1);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(layups), IDC_LAYUPS_LIST, true);
  }
  tool.endPropertyGroup();

  tool.createTab(IDT_SECTION_PARAMS_TAB_NAME, true, true);
  tool.beginPropertyGroup(IDS_SECTION_SCALE_GROUP, true);
  if (auto scale = tool.createEditReal(ocm3D::PointAnalysisModel::MIN_SCALE, ocm3D::PointAnalysisModel::MAX_SCALE))
    tool.initPropertyControl(zmapi::IPropertyControlPtr(scale), IDC_SECTION_SCALE_EDIT, true);
  tool.endPropertyGroup();

  tool.createTab(IDS_INFO_FORMAT_GROUP, true, true);
  if (auto precision = tool.createControl(zmapi::zmControlListInt)) {
    tool.initPropertyControl(precision, IDS_DECIMALNUM_FORMAT_LIST, true);
    if (zmapi::SmartPtr<zmapi::IPropertyIntList> list{precision}) {
      // Each entry's value equals its index, which kDefaultPrecisionEntry relies on.
      for (int k = 0; k <= kHighestPrecision; ++k) list->AddItem(k);
      list->SetValue(list->GetItem(kDefaultPrecisionEntry));
    }
  }
  // Fills a unit list and selects its first entry. The order of the entries matters:
  // updateControls selects index 0 for millimetres, degrees and kilograms and index 1 for the
  // other unit.
  auto unitList = [&tool](int id, std::initializer_list<int> entries) {
    if (auto list = tool.createStringList()) {
      tool.initPropertyControl(zmapi::IPropertyControlPtr(list), id, true);
      for (int entry : entries) list->AddItem(LoadString(entry));
      list->SetCurrentIndex(0);
    }
  };
  unitList(IDS_LENGTH_FORMAT_LIST, {IDS_LENGTH_FORMAT_MM, IDS_LENGTH_FORMAT_M});
  unitList(IDS_FORMAT_ANGLE_LIST, {IDS_FORMAT_ANGLE_DEG, IDS_FORMAT_ANGLE_RAD});
  unitList(IDS_FORMAT_MASS_LIST, {IDS_FORMAT_MASS_KG, IDS_FORMAT_MASS_G});
  if (auto shortTexts = tool.createCheckBox(true, true))
    tool.initPropertyControl(zmapi::IPropertyControlPtr(shortTexts), IDS_FORMAT_SHORT_CHECK, true);
  if (auto display = tool.createControl(zmapi::zmControlTextButton))
    tool.initPropertyControl(display, IDS_DISPLAY_INFO_BUTTON, true);

  // The information window: captioned and hidden until asked for.
  zmapi::IProcessPtr process = getAPIProcess();
  if (zmapi::SmartPtr<zmapi::IProcessInfoWindow> window = process ? process->GetInfoWindow() : nullptr) {
    window->SetCaption(LoadString(IDS_SEAM_INFO_CMPST_CAPTION));
    window->SetStayOnTop(false);
    window->SetFollowCursor(true);
    window->Hide();
  }
  redrawPhantom();
}

// Rebuilds both lists from the editor, so rows follow the editor's order. The delete command
// depends on this, as it takes the row number for the index of the point.
bool AnalysisVisualProcess::updateControls() {
  auto editor = getAnalysisEditor();
  if (!CompositeProcessBase::updateControls() || !editor) return false;
  ProcessTool& tool = getProcessTool();
  if (auto list = tool.getControl<zmapi::IPropertyEditList>(IDC_ANALISYSPOINTS_LIST)) {
    list->ClearList();
    std::vector<IModelObjectPtr> objects;
    const std::vector<bool> missing = editor->getPoints(objects);
    for (std::size_t k = 0; k < objects.size(); ++k) {
      // The flags run parallel to the points; a point beyond their end counts as present.
      const bool lost = k < missing.size() && missing[k];
      const int row = list->AddRow(ZenmarAppl::GetObjectName(api(objects[k]), lost));
      list->SetRowMark(row, lost ? zmapi::zmRowMarkMissing : zmapi::zmRowMarkNone);
    }
  }
  if (auto list = tool.getControl<zmapi::IPropertyEditList>(IDC_LAYUPS_LIST)) {
    list->ClearList();
    std::vector<IModelObjectPtr> chosen;
    editor->getLayupObjs(chosen);
    // Remembers which chosen layups were found among the loaded ones. If two are chosen and only
    // the first is loaded, the second stays false and gets a row of its own below.
    std::vector<bool> matched(chosen.size(), false);
    ImpVisualCompositeEditorPtr main = getCompositeAppMng()->getMainEditor();
    for (unsigned k = 0; main && k < main->getLayupCount(); ++k) {
      IModelObjectPtr layup = main->getLayup(k);
      const int row = list->AddRow(ZenmarAppl::GetObjectName(api(layup), true));
      for (std::size_t c = 0; c < chosen.size(); ++c)
        if (zmapi::isSameObject(chosen[c], layup)) {
          list->SetRowCheck(row, true);
          matched[c] = true;
        }
    }
    // Chosen layups the run did not load follow, marked missing.
    for (std::size_t c = 0; c < chosen.size(); ++c) {
      if (matched[c]) continue;
      const int row = list->AddRow(ZenmarAppl::GetObjectName(api(chosen[c]), true));
      list->SetRowCheck(row, true);
      list->SetRowMark(row, zmapi::zmRowMarkMissing);
    }
  }
  if (auto scale = tool.getControl<zmapi::IPropertyEdit>(IDC_SECTION_SCALE_EDIT)) scale->SetValue(editor->getScale());
  // The list has no entry above the highest precision, so a configured 9 would be shown as 6.
  if (auto list = tool.getControl<zmapi::IPropertyIntList>(IDS_DECIMALNUM_FORMAT_LIST))
    list->SetValue(static_cast<int>(std::min<unsigned>(getPrecision(), kHighestPrecision)));
  if (auto list = tool.getControl<zmapi::IPropertyList>(IDS_LENGTH_FORMAT_LIST))
    list->SetCurrentIndex(getUnitsOfLenght() == lu_MM ? 0 : 1);
  if (auto list = tool.getControl<zmapi::IPropertyList>(IDS_FORMAT_ANGLE_LIST))
    list->SetCurrentIndex(getUnitsOfAngle() == au_Degree ? 0 : 1);
  if (auto list = tool.getControl<zmapi::IPropertyList>(IDS_FORMAT_MASS_LIST))
    list->SetCurrentIndex(getUnitsOfMass() == mu_KG ? 0 : 1);
  return true;
}

bool AnalysisVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto editor = getAnalysisEditor();
  if (!control || !editor) return true;
  const int id = control->GetId();
  if (id == IDC_ANALISYSPOINTS_LIST && buttonID == IDB_CREATE_POINT) {
    runTakeObjectProcess(vzx22::prPoint3D);
    // The phantom and the list are brought up to date whatever the started process yields, as its
    // outcome is not looked at here.
    redrawPhantom();
    updateControls();
    return true;
  }
  if (id == IDC_ANALISYSPOINTS_LIST && buttonID == zmapi::zmListItemDelete) {
    auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_ANALISYSPOINTS_LIST);
    std::vector<IModelObjectPtr> objects;
    editor->getPoints(objects);
    bool removed = false;
    // Goes from the last row up, so that an erase does not shift rows still to be looked at. With
    // rows 1 and 3 selected, 3 is erased first and index 1 still means the same point. Without a
    // list the loop starts at -1 and does nothing.
    for (int row = list ? list->GetRowCount() - 1 : -1; row >= 0; --row) {
      if (!list->GetRowSelected(row) || row >= static_cast<int>(objects.size())) continue;
      objects.erase(objects.begin() + row);
      removed = true;
    }
    editor->setPoints(objects);
    if (removed) {
      redrawPhantom();
      updateControls();
    }
    return true;
  }
  if (id == IDS_DISPLAY_INFO_BUTTON) {
    zmapi::IProcessPtr process = getAPIProcess();
    zmapi::SmartPtr<zmapi::IProcessInfoWindow> window = process ? process->GetInfoWindow() : nullptr;
    // The window opens only for a complete analysis, under the same conditions as Enter, and its
    // text is built just before it is shown.
    if (!window || !getEnterEnable()) return true;
    updateInfoWindow();
    window->Show();
  }
  return true;
}

bool AnalysisVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  if (!control) return true;
  ProcessTool& tool = getProcessTool();
  const int id = control->GetId();
  // Gives the text of the chosen entry, or an empty text when the control does not exist. The unit
  // cases below compare it with the loaded caption of the first entry, and anything else selects
  // the second unit.
  auto listText = [&](int list) {
    auto control = tool.getControl<zmapi::IPropertyList>(list);
    return control ? control->GetValue() : std::wstring();
  };
  switch (id) {
    case IDS_DECIMALNUM_FORMAT_LIST: {
      auto list = tool.getControl<zmapi::IPropertyIntList>(IDS_DECIMALNUM_FORMAT_LIST);
      // A negative value is left out, since the cast to unsigned would turn it into a huge
      // precision.
      if (list && list->GetValue() >= 0) setPrecision(static_cast<unsigned>(list->GetValue()));
      updateInfoAtPoints();
      break;
    }
    case IDS_LENGTH_FORMAT_LIST:
      setUnitsOfLenght(listText(id) == LoadString(IDS_LENGTH_FORMAT_MM) ? lu_MM : lu_M);
      updateInfoAtPoints();
      break;
    case IDS_FORMAT_ANGLE_LIST:
      setUnitsOfAngle(listText(id) == LoadString(IDS_FORMAT_ANGLE_DEG) ? au_Degree : mu_Radian);
      updateInfoAtPoints();
      break;
    case IDS_FORMAT_MASS_LIST:
      setUnitsOfMass(listText(id) == LoadString(IDS_FORMAT_MASS_KG) ? mu_KG : mu_G);
      updateInfoAtPoints();
      break;
    case IDS_FORMAT_SHORT_CHECK:
      // The flag is read when the window text is built, so it takes effect the next time the text
      // is set; the stored records do not depend on it.
      if (auto check = tool.getControl<zmapi::IPropertyCheckBox>(id)) m_shortInfo = check->GetCheck();
      break;
    case IDC_SECTION_SCALE_EDIT:
      if (auto editor = getAnalysisEditor())
        if (auto scale = tool.getControl<zmapi::IPropertyEdit>(id)) editor->setScale(scale->GetValue());
      // The scale is stored in any case, but the drawing is redone only when the analysis is
      // complete.
      if (getEnterEnable()) redrawPhantom();
      break;
    default: break;
  }
  return true;
}

// Handles ticks in the layup list and answers false for other controls. The layup is passed on by
// its row text, so that text must remain the name updateControls wrote.
bool AnalysisVisualProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  if (!control || control->GetId() != IDC_LAYUPS_LIST) return false;
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_LAYUPS_LIST);
  if (!list || !getAnalysisEditor()) return true;
  std::vector<bool> flags;
  onCheckUncheckLayups(getAnalysisEditor(), list->GetRowText(index), check, flags);
  updateHighlighting();
  redrawPhantom();
  updateControls();
  // redrawPhantom has done this already when there is visual data; without it, this call is what
  // brings the new layups into the texts.
  updateInfoAtPoints();
  return true;
}

}  // namespace vcm3D
