#include "ViewToDrawingProcess.h"

#include "CompositeAppMng.h"
#include "DrawingDocuments.h"
#include "ImpCompositeEditor.h"
#include "Objects.h"
#include "Undo3DHelper.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"
#include "section_view_editor.h"

#include "RectifyDoc.h"

#include <algorithm>
#include <utility>

namespace vcm3D {

namespace {

// The fixed accuracy of the section's rebuild for a drawing (mm).
constexpr double kDrawingSag = 0.05;
constexpr int kDesignationAndName = 2;

constexpr double kSheetMargin = 20.0;

// The sheet keeps its format while a drawing of `width` by `height` with
// its margins fits on it. Otherwise a standard sheet takes the first
// standard format from its own up to A0 that holds it, its own orientation
// tried before the other, and a user format (or a drawing larger than A0)
// grows to hold it. The section keeps its full size either way: its plies'
// lengths are true lengths, only their thickness is drawn to the view's
// scale.
void fitSheet(zmapi::ISheetFormat& sheet, double width, double height) {
  const double needWidth = width + 2.0 * kSheetMargin, needHeight = height + 2.0 * kSheetMargin;
  if (needWidth <= sheet.GetWidth() && needHeight <= sheet.GetHeight()) return;
  const int own = sheet.GetFormat();
  if (own >= zmapi::zmFormatA0 && own <= zmapi::zmFormatA5) {
    const bool vertical = sheet.IsVertical();
    for (int format = own; format >= zmapi::zmFormatA0; --format)
      for (bool upright : {vertical, !vertical}) {
        const zmapi::zmSheetSize size = zmapi::zmStandardSheetSize(static_cast<zmapi::zmDocumentFormatEnum>(format));
        const double w = upright ? size.width : size.height, h = upright ? size.height : size.width;
        if (needWidth > w || needHeight > h) continue;
        sheet.SetFormat(static_cast<zmapi::zmDocumentFormatEnum>(format), upright);
        return;
      }
  }
  sheet.SetSize(std::max(needWidth, sheet.GetWidth()), std::max(needHeight, sheet.GetHeight()));
}

// The section is moved so that its lower left corner, labels included,
// lies a margin inside the first sheet of a drawing, and the sheet is made
// to hold it whole (a fragment has no sheet: it keeps the plane's
// coordinates).
void placeOnSheet(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& drawing, std::vector<SPtr<MbContour>>& contours,
                  std::vector<SPtr<ocm3D::TextData3D>>& labels) {
  zmapi::ISheetFormatPtr format = ZenmarAppl::FirstSheetFormat(drawing);
  if (!format) return;
  MbRect box;
  for (const SPtr<MbContour>& contour : contours)
    if (contour) box.Include(contour->GetBounds());
  for (const SPtr<ocm3D::TextData3D>& label : labels)
    if (label) box.Include(label->location2D);
  if (box.IsEmpty()) return;
  fitSheet(*format, box.GetWidth(), box.GetHeight());
  const MbVector shift(kSheetMargin - box.left, kSheetMargin - box.bottom);
  for (SPtr<MbContour>& contour : contours)
    if (contour) {
      contour = std::make_shared<MbContour>(*contour);
      contour->Move(shift);
    }
  for (SPtr<ocm3D::TextData3D>& label : labels) {
    if (!label) continue;
    label = std::make_shared<ocm3D::TextData3D>(*label);
    label->location2D = label->location2D + shift;
    if (label->anchor2D) label->anchor2D = *label->anchor2D + shift;
  }
}

}  // namespace

ViewToDrawingProcess::ViewToDrawingProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

bool ViewToDrawingProcess::initObj() {
  auto manager = getCompositeAppMng();
  m_sectionsEditor = std::make_shared<ImpViewsEditor>();
  m_sectionsEditor->init(manager, avtSection);
  return manager && manager->getDocument();
}

bool ViewToDrawingProcess::runProcess() {
  if (getDocument()) vzx22::ProcessBase::runProcess();
  return true;
}

void ViewToDrawingProcess::resetState() {
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring ViewToDrawingProcess::getProcessName() const {
  return LoadString(IDB_VIEW_TO_DRAWING_PROCESS_CAPTION);
}

int ViewToDrawingProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kCommand ? 1 : 0;
  return check;
}

// ---------------------------------------------------------------- the panel

void ViewToDrawingProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDG_VIEW_DRAWING_SOURCE, true, true);
  if (auto views = tool.createStringList()) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(views), IDC_VIEW_SOURCE_LIST, true);
    for (const std::wstring& name : m_sectionsEditor ? m_sectionsEditor->getViewNames() : std::vector<std::wstring>())
      views->AddItem(name);
    if (views->GetItemCount() > 0) views->SetCurrentIndex(views->GetItemCount() - 1);
  }
  tool.beginPropertyGroup(IDG_VIEW_DRAWING_PLIES, false);
  if (auto plies = tool.createEditList()) {
    plies->SetSetting(zmapi::zmListCheckBoxes, 1);
    plies->SetSetting(zmapi::zmListRowMarks, 1);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(plies), IDC_PLY_SOURCE_LIST, true);
  }
  tool.endPropertyGroup();
  tool.createTab(IDG_VIEW_DRAWING_LEADLINE, true, true);
  if (auto leader = tool.createCheckBox(false, true)) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(leader), IDS_LEADLINE_SHOW, true);
    leader->SetCheck(true);
  }
  if (auto texts = tool.createStringList()) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(texts), IDS_LEADLINE_TEXT_LIST, true);
    for (int id : {IDS_LEADLINE_DESIGNATION, IDS_LEADLINE_TEXT_NAME, IDS_LEADLINE_TEXT_DESIGNATION_NAME})
      texts->AddItem(LoadString(id));
    texts->SetCurrentIndex(kDesignationAndName);
  }
  if (zmapi::IPropertyControlPtr document = tool.createControl(zmapi::zmControlFileName)) {
    tool.initPropertyControl(document, IDS_VIEW_DRAWING_DOCUMENT, true);
    if (zmapi::SmartPtr<zmapi::IPropertyFileName> file{document}) {
      file->SetFilter(LoadString(IDS_FRAGMENT_FILTER));
      file->SetPrompt(LoadString(IDS_FRAGMENT_FILTER_PROMPT));
    }
  }
}

bool ViewToDrawingProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  auto plies = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_PLY_SOURCE_LIST);
  if (!plies) return true;
  plies->ClearList();
  auto section = std::dynamic_pointer_cast<SectionVisualEditor>(
      m_sectionsEditor ? m_sectionsEditor->getActiveViewEditor() : nullptr);
  if (!section) return true;
  for (const auto& [layup, element] : section->getPlyNames(getCompositeAppMng()->getMainEditor())) plies->AddRow(element);
  return true;
}

bool ViewToDrawingProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  const bool changed = CompositeProcessBase::OnChangeControlValue(control);
  if (!control) return changed;
  ProcessTool& tool = getProcessTool();
  if (control->GetId() == IDC_VIEW_SOURCE_LIST) {
    auto views = tool.getControl<zmapi::IPropertyList>(IDC_VIEW_SOURCE_LIST);
    if (views && m_sectionsEditor) m_sectionsEditor->setActiveView(static_cast<unsigned>(views->IndexOf(views->GetValue())));
    updateControls();
    return true;
  }
  if (control->GetId() == IDS_LEADLINE_SHOW)
    if (auto leader = tool.getControl<zmapi::IPropertyCheckBox>(IDS_LEADLINE_SHOW)) m_showLeader = leader->GetCheck();
  if (changed) updateControls();
  return changed;
}

bool ViewToDrawingProcess::anyPlyTicked() const {
  ProcessTool& tool = const_cast<ViewToDrawingProcess*>(this)->getProcessTool();
  auto plies = tool.getControl<zmapi::IPropertyEditList>(IDC_PLY_SOURCE_LIST);
  if (!plies) return false;
  for (int row = 0; row < plies->GetRowCount(); ++row)
    if (plies->GetRowCheck(row)) return true;
  return false;
}

bool ViewToDrawingProcess::documentChosen() const {
  ProcessTool& tool = const_cast<ViewToDrawingProcess*>(this)->getProcessTool();
  auto file = tool.getControl<zmapi::IPropertyFileName>(IDS_VIEW_DRAWING_DOCUMENT);
  return file && !file->GetFileName().empty();
}

bool ViewToDrawingProcess::getEnterEnable() const { return documentChosen() && anyPlyTicked(); }

// What Enter waits for, in the order the panel asks for it: plies ticked,
// then the document to draw into.
std::wstring ViewToDrawingProcess::getHint() const {
  if (!anyPlyTicked()) return LoadString(IDS_VIEW_DRAWING_SELECT_PLY_HINT);
  if (!documentChosen()) return LoadString(IDS_VIEW_DRAWING_SELECT_DOCUMENT_HINT);
  return LoadString(IDS_VIEW_DRAWING_ALL_DEFINED_HINT);
}

// ---------------------------------------------------------------- the drawing

ocm3D::SectionElementFilter ViewToDrawingProcess::checkedElements() const {
  ocm3D::SectionElementFilter filter;
  auto section = std::dynamic_pointer_cast<SectionVisualEditor>(
      m_sectionsEditor ? m_sectionsEditor->getActiveViewEditor() : nullptr);
  auto manager = getCompositeAppMng();
  auto plies = const_cast<ViewToDrawingProcess*>(this)->getProcessTool().getControl<zmapi::IPropertyEditList>(
      IDC_PLY_SOURCE_LIST);
  if (!section || !manager || !plies) return filter;
  // Rows are grouped by the layup's position among the view's layups, not
  // by its name: two layups of one name, or one the run did not load, never
  // shift the rows against the layups.
  std::vector<std::size_t> parts;
  const auto names = section->getPlyNames(manager->getMainEditor(), &parts);
  std::size_t element = 0;
  for (std::size_t row = 0; row < names.size(); ++row) {
    element = row > 0 && parts[row] == parts[row - 1] ? element + 1 : 0;
    if (static_cast<int>(row) < plies->GetRowCount() && plies->GetRowCheck(static_cast<int>(row)))
      filter[parts[row]].push_back(element);
  }
  return filter;
}

std::uint8_t ViewToDrawingProcess::textOptions() const {
  auto texts = const_cast<ViewToDrawingProcess*>(this)->getProcessTool().getControl<zmapi::IPropertyList>(
      IDS_LEADLINE_TEXT_LIST);
  const int item = texts ? texts->IndexOf(texts->GetValue()) : kDesignationAndName;
  if (item == 0) return ocm3D::stoDesignation;
  if (item == 1) return ocm3D::stoName;
  return ocm3D::stoDesignation | ocm3D::stoName;
}

vzx22::CommandResult ViewToDrawingProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !getDocument()) return vzx22::UnknownError;
  takeHostCancel();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;

  auto file = getProcessTool().getControl<zmapi::IPropertyFileName>(IDS_VIEW_DRAWING_DOCUMENT);
  const std::wstring path = file ? file->GetFileName() : std::wstring();
  auto section = std::dynamic_pointer_cast<SectionVisualEditor>(
      m_sectionsEditor ? m_sectionsEditor->getActiveViewEditor() : nullptr);
  if (!section) return vzx22::UnknownError;
  const std::uint8_t texts = textOptions();
  section->setElementFilter(checkedElements());
  section->setTextOptions(static_cast<std::uint8_t>((section->getTextOptions() & ~3u) | texts));
  section->updateModel(kDrawingSag);
  std::vector<SPtr<MbContour>> contours;
  std::vector<WsStyleId> styles;
  std::vector<SPtr<ocm3D::TextData3D>> labels;
  std::vector<std::optional<ocm3D::HatchData>> hatches;
  section->getContours(contours);
  section->getStyles(styles);
  section->getTexts(labels);
  section->getHatch(hatches);

  // The section goes into the document opened here, never into whatever
  // document happens to be active.
  zmapi::SmartPtr<zmapi::IApplication> app = ZenmarAppl::GetZenmar();
  zmapi::SmartPtr<zmapi::IDocuments> documents = app ? app->GetDocuments() : nullptr;
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> drawing(documents && !path.empty() ? documents->Open(path, true, false)
                                                                               : zmapi::IZenmarDocumentPtr());
  if (!drawing) {
    ZenmarAppl::showBalloon(LoadString(IDS_VIEW_DRAWING_OPEN_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk,
                            false, path);
    return vzx22::UnknownError;
  }

  // The drawing's change is one step of the drawing: its undo gives the
  // drawing back as it was before the section came.
  Undo3DHelper step(drawing);
  placeOnSheet(drawing, contours, labels);

  // One group per layup of the view, named after it.
  std::vector<ocm3D::CurveGroup> groups;
  std::vector<IModelObjectPtr> layups;
  section->getLayupObjs(layups);
  for (std::size_t part = 0; part < layups.size(); ++part) {
    ocm3D::CurveGroup group{ZenmarAppl::GetObjectName(api(layups[part]), true), {}, {}};
    for (std::size_t k = 0; k < section->getContourParts().size(); ++k)
      if (section->getContourParts()[k] == part) group.contours.push_back(k);
    for (std::size_t k = 0; k < section->getTextParts().size(); ++k)
      if (section->getTextParts()[k] == part) group.texts.push_back(k);
    if (!group.contours.empty() || !group.texts.empty()) groups.push_back(std::move(group));
  }
  std::uint8_t options = ocm3D::Contour;
  if (texts & ocm3D::stoDesignation) options |= ocm3D::Id;
  if (texts & ocm3D::stoName) options |= ocm3D::Name;
  if (m_showLeader) options |= ocm3D::LeaderLine;
  ocm3D::RectifyDoc writer(options, manager->getMainEditor()->getSettings().getRectifySettings());
  writer.SaveCurves(drawing, contours, styles, labels, hatches, groups);
  return vzx22::Ok;
}

}  // namespace vcm3D
