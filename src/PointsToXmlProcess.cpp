/*
 * Collects picked points of the part and, when the run ends with Enter, writes them out. A pick
 * goes through filterEntity and receiveMouseDown into m_pointRefs, and updateControls mirrors that
 * vector row for row in the check list, so highlighting and deletion use one index for both.
 * endExecute reads the chosen format and folder and calls writePoints, either for the final XML or
 * for a temporary one that calibrationOutput passes through a style sheet. The host's model
 * objects are only referenced; their coordinates are read at the moment of writing.
 */
#include "PointsToXmlProcess.h"

#include "CompositeAppMng.h"
#include "ExportNames.h"
#include "ImpCompositeEditor.h"
#include "xsl_t.h"

#include "EditHelpers.h"
#include "FileServices.h"
#include "Highlighter.h"
#include "Objects.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

constexpr int kPointsToXmlCommand = 13;
constexpr int kChooser = 1;

// One table fills the format list in createControls and translates the chosen row back in
// OnChangeControlValue, so a new format added here appears in both.
constexpr FormatRow kFormatRows[] = {
    {IDS_XML_DOCUMENT_XML, format_XML}, {IDS_XML_DOCUMENT_LAP_CAL, format_LAP}, {IDS_XML_DOCUMENT_LPT_CAL, format_LPT}, {IDS_XML_DOCUMENT_SL_CAL, format_SL_LASER}, {IDS_XML_DOCUMENT_VIRTEK_CAL, format_VIRTEK},
};

zmapi::IModelObjectPtr modelObject(const zmapi::IZenmarAPIObjectPtr& object) {
  return zmapi::IModelObjectPtr(object);
}

bool samePoint(const zmapi::IZenmarAPIObjectPtr& a, const zmapi::IZenmarAPIObjectPtr& b) {
  return zmapi::isSameObject(modelObject(a), modelObject(b));
}

}  // namespace

// The base class is constructed before the members, which is why getProcessTool() can already be
// called to build m_saveableControls.
PointsToXmlProcess::PointsToXmlProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), m_saveableControls(getProcessTool()) {}

PointsToXmlProcess::~PointsToXmlProcess() = default;

bool PointsToXmlProcess::initObj() {
  auto manager = getCompositeAppMng();
  return manager && manager->getDocument();
}

bool PointsToXmlProcess::runProcess() {
  vzx22::ProcessBase::runProcess();
  return true;
}

std::wstring PointsToXmlProcess::getProcessName() const {
  return LoadString(IDB_POINTS_TO_XML_PROCESS_CAPTION);
}

std::wstring PointsToXmlProcess::getHint() const {
  if (getEnterEnable()) return LoadString(IDS_POINTSTOXML_PROCESS_SEL_OK_HINT);
  return LoadString(m_pointRefs.empty() ? IDS_POINTSTOXML_PROCESS_SEL_POINTS_HINT
                                        : IDS_POINTSTOXML_PROCESS_SEL_FOLDER_HINT);
}

int PointsToXmlProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kPointsToXmlCommand ? 1 : 0;
  return check;
}

bool PointsToXmlProcess::getEnterEnable() const {
  return m_enterEnable || (m_saveableControls.isCatalogSelected() && !m_pointRefs.empty());
}

// ---------------------------------------------------------------- picking

bool PointsToXmlProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  // The coordinates are read here just as a test: writePoints uses the same GetVertexParamByEntity
  // call, so an object that cannot give a position is turned away at the pick.
  zmapi::IModelObjectPtr model = modelObject(object);
  if (!model) return false;
  MbCartPoint3D point;
  zmapi::IPartPtr part = getCompositeAppMng() ? getCompositeAppMng()->getPart() : nullptr;
  return ZenmarAppl::IsPoint(zmapi::SmartPtr<zmapi::IAPIObject>(model)) &&
         ZenmarAppl::GetVertexParamByEntity(model, point, part);
}

bool PointsToXmlProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  if (!object) return true;
  // A pick works as a toggle. With A and B held, picking A again leaves B, and picking C gives B,
  // C. The function returns right after erase because the iterator is no longer valid, and since a
  // match is removed, not added, the list holds no point twice.
  for (auto it = m_pointRefs.begin(); it != m_pointRefs.end(); ++it)
    if (samePoint(*it, object)) {
      m_pointRefs.erase(it);
      return true;
    }
  m_pointRefs.push_back(object);
  return true;
}

bool PointsToXmlProcess::CreateTakeObject(zmapi::IModelObjectPtr object) {
  zmapi::IZenmarAPIObjectPtr api(object);
  // An object the filter rejects is no error: the list stays as it was, the display is refreshed
  // and true is returned.
  if (filterEntity(api) && !receiveMouseDown(api)) return false;
  updateHighlighting();
  updateControls();
  redrawPhantom();
  return true;
}

void PointsToXmlProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  highlighter.UnHighlightAll();
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_CONTROL_POINTS_LIST);
  for (std::size_t i = 0; i < m_pointRefs.size(); ++i) {
    zmapi::IModelObjectPtr model = modelObject(m_pointRefs[i]);
    if (!model) continue;
    // Rows ticked in the list, which are those the delete button would take, are shown as selected
    // and the others as chosen.
    if (list && list->GetRowCheck(static_cast<int>(i)))
      highlighter.SelectObject(model);
    else
      highlighter.ChooseObject(model, kChooser);
  }
}

// ---------------------------------------------------------------- panel

void PointsToXmlProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, false);
  tool.beginPropertyGroup(IDT_CONTROL_POINTS_TAB, true);
  auto points = tool.createEditList(zmapi::zmCheckList);
  if (points) points->GetToolBar()->AddDeleteCommand();
  tool.initPropertyControl(zmapi::IPropertyControlPtr(points), IDC_CONTROL_POINTS_LIST, true);
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDT_DOCUMENT_PARAMETERS_TAB, true);
  m_saveableControls.createControls(true);
  auto formats = tool.createStringList();
  tool.initPropertyControl(zmapi::IPropertyControlPtr(formats), IDS_XML_DOCUMENT_TYPE, true);
  fillFormatList(formats, kFormatRows, m_FileFormat);
  tool.endPropertyGroup();
}

bool PointsToXmlProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  m_saveableControls.updateControls();
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_CONTROL_POINTS_LIST);
  if (!list) return true;
  std::vector<bool> checks;
  // ClearList drops the rows together with their ticks, so the ticks are read first and put back
  // by index. With two old rows and three points, rows 0 and 1 get their ticks back and the new
  // row 2 is left as AddRow made it.
  for (int r = 0; r < list->GetRowCount(); ++r) checks.push_back(list->GetRowCheck(r));
  list->ClearList();
  for (std::size_t i = 0; i < m_pointRefs.size(); ++i) {
    std::wstring name;
    ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(m_pointRefs[i]), true, name);
    const int row = list->AddRow(name);
    if (i < checks.size()) list->SetRowCheck(row, checks[i]);
  }
  return true;
}

bool PointsToXmlProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  const bool handled = CompositeProcessBase::OnChangeControlValue(control);
  if (control && control->GetId() == IDS_XML_DOCUMENT_TYPE) {
    m_FileFormat =
        formatOfList(getProcessTool().getControl<zmapi::IPropertyList>(IDS_XML_DOCUMENT_TYPE), kFormatRows, m_FileFormat);
    return true;
  }
  if (m_saveableControls.owns(control)) {
    updateControls();
    return true;
  }
  return handled;
}

bool PointsToXmlProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  bool removed = false;
  if (buttonID == delButton && control && control->GetId() == IDC_CONTROL_POINTS_LIST) {
    auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_CONTROL_POINTS_LIST);
    // Going from the last row to the first keeps the lower indices valid in both the list and
    // m_pointRefs. With rows 1 and 3 ticked, 3 goes first and 1 still names the same point.
    // Without a list the loop starts at -1 and does not run.
    for (int r = list ? list->GetRowCount() - 1 : -1; r >= 0; --r)
      if (list->GetRowCheck(r) && r < static_cast<int>(m_pointRefs.size())) {
        m_pointRefs.erase(m_pointRefs.begin() + r);
        list->RemoveRow(r);
        removed = true;
      }
  }
  bool needUpdate = removed;
  const bool answer = m_saveableControls.OnControlCommand(control, buttonID, needUpdate);
  if (needUpdate) updateControls();
  if (removed) {
    // This comes after updateControls, so the ticks that updateHighlighting reads belong to the
    // rebuilt rows.
    updateHighlighting();
    redrawPhantom();
  }
  return answer || removed;
}

// ---------------------------------------------------------------- export

bool PointsToXmlProcess::writePoints(const std::wstring& path, const MbMatrix3D& matrix) {
  // The manager is used without a test, so the caller must have checked it and its document, as
  // endExecute does. Objects that no longer yield a position are left out, and if none remain no
  // file is written.
  auto manager = getCompositeAppMng();
  zmapi::IPartPtr part = manager->getPart();
  std::vector<MbCartPoint3D> points;
  for (const zmapi::IZenmarAPIObjectPtr& object : m_pointRefs) {
    MbCartPoint3D point;
    if (ZenmarAppl::GetVertexParamByEntity(modelObject(object), point, part)) points.push_back(point);
  }
  if (points.empty()) return false;
  edge_saver::ImpSavePointsXml saver(manager->getDocument()->GetPathName(), points, matrix);
  if (saver.Save(path)) return true;
  ZenmarAppl::showBalloon(LoadString(IDS_EXPORT_WRITE_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk, false,
                          withReason(path, saver.error()));
  return false;
}

void PointsToXmlProcess::calibrationOutput(const std::wstring& xmlFile, const std::wstring& basePath) {
  const std::optional<StyleSheetFormat> format = calibrationFormat(m_FileFormat);
  if (!format) return;
  // The suffix follows the name directly, in place of any extension.
  const std::size_t slash = basePath.find_last_of(L'/');
  const std::size_t dot = basePath.find_last_of(L'.');
  // A dot counts as the start of an extension when it lies in the last path component and is not
  // its first character. "/out/a.b" becomes "/out/a" plus the ending, while "/o.1/a" and "/out/.a"
  // are kept whole.
  const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
  const std::wstring output = (hasExtension ? basePath.substr(0, dot) : basePath) + format->ending;
  applyStyleSheet(xmlFile, format->styleSheet, output);
}

vzx22::CommandResult PointsToXmlProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return vzx22::UnknownError;
  takeHostCancel();
  destroyPhantom();
  // The points go to a file, never into the part: what reading the model
  // made there (the composite folder of a part that had none) is taken
  // back, after Enter as after Esc, and the run leaves no undo step.
  if (m_undoHlp) m_undoHlp->discard();
  // Only an Enter result gets past these two tests, so nothing is written after Esc or an unknown
  // result.
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  auto mainEditor = manager->getMainEditor();
  const bool translit = mainEditor && mainEditor->getSettings().m_translit;
  // The document's name is cleaned like the ply export's: no name may lead
  // out of the chosen folder.
  const std::wstring name =
      exportFileStem(m_saveableControls.getFileName(manager->getDocument()->GetName()), translit, L"points");
  const std::wstring basePath = joinPath(m_saveableControls.getFolder(), name);
  // The points are not transformed here: the matrix travels beside them to the saver.
  MbMatrix3D matrix;
  ZenmarAppl::GetTransformToLCS(manager->getPart(), matrix);
  if (m_FileFormat == format_XML) {
    const std::wstring xmlPath = basePath + L".xml";
    if (ZenmarAppl::needWriteFile(xmlPath)) writePoints(xmlPath, matrix);
  } else {
    // The calibration file is made from an XML that is needed just as input for the style sheet.
    // It is removed after a failed write as well.
    const std::wstring temporary = ZenmarAppl::zmUniqueFileName();
    if (!temporary.empty() && writePoints(temporary, matrix)) calibrationOutput(temporary, basePath);
    ZenmarAppl::zmRemoveUniqueFile(temporary);
  }
  return vzx22::Ok;
}

}  // namespace vcm3D
