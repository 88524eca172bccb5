// What Enter of the flat-pattern process makes: the documents of the chosen
// plies' flat patterns, saved (or written as DXF) into the chosen folder,
// and one report of what the checks found.
#include "RectifyVisualProcess.h"

#include "CompositeAppMng.h"
#include "DrapeNetControls.h"
#include "ExportNames.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyParallel.h"
#include "QT/QtStrings.h"

#include "CompositeSettings.h"
#include "DrawingDocuments.h"
#include "EditHelpers.h"
#include "FileAccess.h"
#include "FileServices.h"
#include "Objects.h"
#include "PlyChecker.h"
#include "RectifyDoc.h"
#include "Text.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <filesystem>
#include <locale>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace vcm3D {

namespace {

const wchar_t* extensionOf(DocType type) {
  switch (type) {
    case DocType::drawing: return L".hdx";
    case DocType::fragment: return L".hfx";
    case DocType::dxf: return L".dxf";
  }
  return L"";
}

// The output document being filled: made under a temporary name, saved
// under its own when it is done.
struct OpenDocument {
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> document;
  std::wstring uniqueName;
  // The plies drawn into it, marked up to date once it is written.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> drawn;
  // Whether its patterns run off its sheet, told only once it is written:
  // a drawing that was not written is told as that alone.
  bool offSheet = false;
};

// The report's text in the user's own encoding (that of the environment's
// locale). A character the encoding has no bytes for is written as "?", so
// that a name the locale cannot spell never cuts the report short.
std::string inUserEncoding(const std::wstring& text) {
  std::locale user = std::locale::classic();
  try {
    user = std::locale("");
  } catch (const std::runtime_error&) {
    // No such locale here: the classic one.
  }
  using Codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;
  const Codecvt& codecvt = std::use_facet<Codecvt>(user);
  std::string bytes;
  std::mbstate_t state{};
  char buffer[16];
  for (const wchar_t& c : text) {
    const wchar_t* next = nullptr;
    char* end = nullptr;
    std::mbstate_t tried = state;
    if (codecvt.out(tried, &c, &c + 1, next, buffer, buffer + sizeof buffer, end) == Codecvt::ok && next == &c + 1) {
      bytes.append(buffer, end);
      state = tried;
    } else {
      bytes += '?';
    }
  }
  return bytes;
}

// The name of a ply in the report: name and designation.
std::wstring reportName(const std::wstring& name, const std::wstring& designation) {
  return designation.empty() ? name : name + L"_" + designation;
}

}  // namespace

// One Enter's output: the document being filled (one per ply or one per
// layup) and what the report tells. However the run ends, no document is
// left open and no temporary file stays.
class RectifyVisualProcess::PatternRun {
public:
  PatternRun(const RectifyVisualProcess& process, CompositeAppMng& manager, ImpVisualCompositeEditor& mainEditor)
      : m_process(process),
        m_main(mainEditor),
        m_rectify(mainEditor.getSettings().getRectifySettings()),
        m_translit(mainEditor.getSettings().m_translitRectify),
        m_sag(ZenmarAppl::getSagFromPart(manager.getPart())),
        m_panelFolder(process.m_saveableControls.getFolder()),
        // The settings file joined to the data folder as paths join: an
        // absolute name stands for itself.
        m_dxfSettings(zmapi::wide(
            (fs::path(zmapi::utf8(getLibraryPathFolder())) / zmapi::utf8(m_rectify.m_fileNameExportSettings))
                .string())) {}
  ~PatternRun() {
    try {
      dropDocument();
    } catch (...) {
    }
  }
  PatternRun(const PatternRun&) = delete;
  PatternRun& operator=(const PatternRun&) = delete;

  // Writes the patterns of the layup's chosen plies into its folder.
  void writeLayup(const std::wstring& layupId, const ImpVisualCompEditorPtr& layup);
  // Drops the open document without writing it.
  void dropDocument();

  const std::wstring& panelFolder() const { return m_panelFolder; }

  RectifyWarnings warnings;
  // The plies that could not be laid flat, each with why when that is known.
  std::vector<std::wstring> failed;
  // The plies whose pattern was made but whose file was not written.
  std::vector<std::wstring> unwritten;
  // The files written under a name of their own, as an earlier file of this
  // run took the name theirs joins to: each "what it holds: its file name".
  std::vector<std::wstring> renamed;
  // The drawings written whose patterns run off their sheet, as they do not
  // all fit on it even in rows.
  std::vector<std::wstring> offSheet;
  // How many files the run wrote.
  std::size_t filesWritten = 0;

private:
  using PlyPtr = std::shared_ptr<ImpVisualPlyEditor>;

  std::vector<PlyPtr> chosenPlies(const std::wstring& layupId, const ImpVisualCompEditor& layup) const;
  // The layup's folder: its own sub-folder when asked for. One that cannot
  // be made is told, its plies count as unwritten and nothing is returned.
  std::optional<std::wstring> layupFolder(const std::wstring& layupName, const std::vector<PlyPtr>& plies);
  // A chosen ply's development: whether the ply was rebuilt, and the
  // pattern laid flat from it, handed to the ply when it is drawn.
  struct Development {
    bool rebuilt = false;
    std::optional<ocm3D::FlatPattern> flat;
  };
  // The chosen plies rebuilt and their developments gathered in turn on
  // this thread, each laid flat on another core as soon as it is gathered.
  std::vector<Development> developPlies(const std::vector<PlyPtr>& plies) const;
  // A ply's pattern laid flat, kept until the document it goes into is laid
  // out: its contours and markers in the ply's frame.
  struct Pattern {
    PlyPtr ply;
    std::wstring name, designation;
    std::vector<SPtr<MbContour>> contours, markers;
  };
  // Makes the document the patterns are drawn into when none is open;
  // false when it cannot be made (the host has said why).
  bool openDocument();
  // The ply's pattern from its development; none when the ply has no
  // pattern.
  std::optional<Pattern> takePattern(const PlyPtr& ply, Development development, const std::wstring& name,
                                     const std::wstring& designation);
  // Draws the patterns into the open document: on a drawing's sheet in rows
  // within its width (RectifyDoc::layOutPatterns), in a fragment side by
  // side. A drawing whose patterns run off its sheet even so is marked, to
  // be told once it is written.
  void drawPatterns(const std::vector<Pattern>& patterns);
  // Keeps the material-width and contour warnings of the ply.
  void checkPly(const PlyPtr& ply, const std::wstring& name, const std::wstring& designation);
  // The file of `stem` in `folder`, with the extension of the output.
  std::wstring pathOf(const std::wstring& folder, const std::wstring& stem) const;
  // Writes the open document under `stem` in `folder`, told in the dialog
  // as `shown`; the plies drawn into it are up to date only once their file
  // is written. A name an earlier file of this run took is not written
  // over: the document goes under the stem followed by " (2)", " (3)", ...,
  // the first that no file of the run takes or is to take.
  void saveDocument(const std::wstring& folder, const std::wstring& stem, const std::wstring& shown);

  const RectifyVisualProcess& m_process;
  ImpVisualCompositeEditor& m_main;
  const ocm3D::RectifySettings& m_rectify;
  const bool m_translit;
  const double m_sag;
  const std::wstring m_panelFolder;
  const std::wstring m_dxfSettings;
  OpenDocument m_open;
  // The files this run has written or kept a name for, and the names the
  // plies of the layup being written are to take.
  std::set<std::wstring> m_claimed;
  std::set<std::wstring> m_reserved;
};

void RectifyVisualProcess::PatternRun::dropDocument() {
  if (!m_open.document) return;
  ZenmarAppl::CloseDocument(m_open.document);
  ZenmarAppl::zmRemoveUniqueFile(m_open.uniqueName);
  m_open = {};
}

std::wstring RectifyVisualProcess::PatternRun::pathOf(const std::wstring& folder, const std::wstring& stem) const {
  return joinPath(folder, exportFileStem(stem, m_translit, L"pattern") + extensionOf(m_process.m_docType));
}

void RectifyVisualProcess::PatternRun::saveDocument(const std::wstring& folder, const std::wstring& stem,
                                                    const std::wstring& shown) {
  const bool dxf = m_process.m_docType == DocType::dxf;
  std::wstring path = pathOf(folder, stem);
  m_reserved.erase(path);
  const bool ownName = m_claimed.count(path) != 0;
  if (ownName) {
    // Two plies whose names join alike (designation "P1" and name "A_B",
    // designation "P1_A" and name "B"), or whose names differ only in what
    // a file name cannot hold: the later one is written beside the other.
    const std::wstring fixed = exportFileStem(stem, m_translit, L"pattern");
    for (int n = 2;; ++n) {
      path = joinPath(folder, fixed + L" (" + std::to_wstring(n) + L")" + extensionOf(m_process.m_docType));
      if (m_claimed.count(path) == 0 && m_reserved.count(path) == 0) break;
    }
  }
  m_claimed.insert(path);
  bool written = false;
  if (ZenmarAppl::needWriteFile(path)) {
    std::wstring error;
    written = dxf ? ZenmarAppl::SaveAsDXF(m_open.document, path, m_dxfSettings, error)
                  : ZenmarAppl::SaveDocumentAs(m_open.document, path, error);
    if (!written)
      ZenmarAppl::showBalloon(LoadString(IDS_EXPORT_WRITE_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk, false,
                              withReason(path, error));
  }
  // A document not written is told among the unwritten plies only: not as
  // running off its sheet, nor as written under a name of its own.
  if (written) {
    ++filesWritten;
    if (ownName) renamed.push_back(shown + L": " + fs::path(path).filename().wstring());
    if (m_open.offSheet) offSheet.push_back(shown);
  }
  for (const auto& ply : m_open.drawn) {
    if (written)
      ply->setRectifyStatus(true);
    else
      unwritten.push_back(reportName(ply->getName(), ply->getDesignation()));
  }
  ZenmarAppl::CloseDocument(m_open.document);
  ZenmarAppl::zmRemoveUniqueFile(m_open.uniqueName);
  m_open = {};
}

std::vector<std::shared_ptr<ImpVisualPlyEditor>> RectifyVisualProcess::PatternRun::chosenPlies(
    const std::wstring& layupId, const ImpVisualCompEditor& layup) const {
  std::vector<PlyPtr> plies;
  for (const std::wstring& elementId : m_main.getElementObjectModelIds(layupId))
    if (m_process.m_compSelection->isElementSelected(layupId, elementId))
      if (auto ply = layup.getElementEditor<ImpVisualPlyEditor>(elementId)) plies.push_back(ply);
  return plies;
}

std::optional<std::wstring> RectifyVisualProcess::PatternRun::layupFolder(const std::wstring& layupName,
                                                                          const std::vector<PlyPtr>& plies) {
  if (!m_process.m_createSubFolder) return m_panelFolder;
  const std::wstring folder = joinPath(m_panelFolder, exportFileStem(layupName, m_translit, L"layup"));
  std::error_code ec;
  fs::create_directories(fs::path(zmapi::utf8(folder)), ec);
  if (!ec && fs::is_directory(fs::path(zmapi::utf8(folder)), ec)) return folder;
  ZenmarAppl::showBalloon(LoadString(IDS_RECTIFY_FOLDER_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk, false,
                          ec ? folder + L" (" + zmapi::wide(ec.message()) + L")" : folder);
  for (const PlyPtr& ply : plies) unwritten.push_back(reportName(ply->getName(), ply->getDesignation()));
  return std::nullopt;
}

std::vector<RectifyVisualProcess::PatternRun::Development> RectifyVisualProcess::PatternRun::developPlies(
    const std::vector<PlyPtr>& plies) const {
  std::vector<Development> developments(plies.size());
  PlyPipeline pipeline;
  for (std::size_t k = 0; k < plies.size(); ++k) {
    developments[k].rebuilt = plies[k]->updateModel(m_sag);
    if (!developments[k].rebuilt) continue;
    pipeline.add([job = plies[k]->rectifyJob(m_sag, m_rectify.m_RectifyRoundType,
                                             static_cast<double>(m_rectify.m_RectifyRoundRadius),
                                             static_cast<double>(m_rectify.m_RectifyMinAngle)),
                  &flat = developments[k].flat] { flat = ocm3D::PlyRebuilder::developFlat(job); });
  }
  pipeline.wait();
  return developments;
}

bool RectifyVisualProcess::PatternRun::openDocument() {
  if (m_open.document) return true;
  const zmapi::DocumentTypeEnum kind =
      m_process.m_docType == DocType::drawing ? zmapi::zmDocumentDrawing : zmapi::zmDocumentFragment;
  m_open.uniqueName = ZenmarAppl::zmUniqueFileName();
  m_open.document = ZenmarAppl::CreateZenmarDocumentEx(m_open.uniqueName, kind, m_process.m_docFormat, false);
  if (m_open.document) return true;
  ZenmarAppl::zmRemoveUniqueFile(m_open.uniqueName);
  m_open = {};
  return false;
}

std::optional<RectifyVisualProcess::PatternRun::Pattern> RectifyVisualProcess::PatternRun::takePattern(
    const PlyPtr& ply, Development development, const std::wstring& name, const std::wstring& designation) {
  Pattern pattern{ply, name, designation, {}, {}};
  if (development.rebuilt) pattern.contours = ply->takeFlatPattern(std::move(development.flat));
  if (pattern.contours.empty()) {
    // No document is written in the name of a ply that cannot be laid flat.
    if (m_process.m_eachSeparate) dropDocument();
    return std::nullopt;
  }
  pattern.markers = ply->getFlatMarkers(m_sag);
  return pattern;
}

void RectifyVisualProcess::PatternRun::drawPatterns(const std::vector<Pattern>& patterns) {
  if (patterns.empty() || !m_open.document) return;
  // The first sheet's size; none in a fragment.
  double width = 0.0, height = 0.0;
  if (zmapi::ISheetFormatPtr format = ZenmarAppl::FirstSheetFormat(m_open.document)) {
    width = format->GetWidth();
    height = format->GetHeight();
  }
  std::vector<MbRect> boxes;
  for (const Pattern& pattern : patterns) boxes.push_back(ocm3D::RectifyDoc::patternBox(pattern.contours));
  bool offTheSheet = false;
  const std::vector<MbVector> offsets = ocm3D::RectifyDoc::layOutPatterns(
      boxes, ZenmarAppl::firstPatternOffset(m_open.document), width, height, offTheSheet);
  const ocm3D::RectifyDoc writer(m_process.m_options, m_rectify);
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    const Pattern& pattern = patterns[k];
    MbVector offset = offsets[k];
    // The layout direction is the fibre turned back by the ply's turn, in
    // the sense its angle counts.
    const double turn = pattern.ply->fibreTurn() * 180.0 / std::numbers::pi;
    writer.SaveCurves(m_open.document, pattern.contours, {}, offset, turn, pattern.name, pattern.designation, {},
                      pattern.markers);
    m_open.drawn.push_back(pattern.ply);
  }
  if (offTheSheet) m_open.offSheet = true;
}

void RectifyVisualProcess::PatternRun::checkPly(const PlyPtr& ply, const std::wstring& name,
                                                const std::wstring& designation) {
  PlyChecker checker(ply);
  std::vector<ocm3D::WarningData> kept;
  std::vector<ocm3D::WarningDartData> dartWarnings;
  ocm3D::WarningData warning;
  checker.checkPlyMaterialProblem(m_sag);
  checker.getWarnings(dartWarnings, warning);
  if (warning.type == ocm3D::wt_errorWidthMaterial) kept.push_back(warning);
  checker.checkPlyContourProblem(m_sag);
  checker.getWarnings(dartWarnings, warning);
  if (warning.type == ocm3D::wt_errorRectify) kept.push_back(warning);
  if (!kept.empty()) warnings[{name, designation}] = kept;
}

void RectifyVisualProcess::PatternRun::writeLayup(const std::wstring& layupId, const ImpVisualCompEditorPtr& layup) {
  const std::wstring layupName = layup->getFullName(L"_", true, true);
  const std::vector<PlyPtr> plies = chosenPlies(layupId, *layup);
  const std::optional<std::wstring> folder = layupFolder(layupName, plies);
  if (!folder) return;
  std::wstring prefix;
  if (m_process.m_prefix == 1) prefix = layup->getDesignation();
  if (m_process.m_prefix == 2) prefix = layup->getName();
  if (m_process.m_prefix == 3) prefix = layupName;

  // The names the plies are to be written under are kept for them, so that
  // a ply renamed for a clash takes none of them.
  m_reserved.clear();
  if (m_process.m_eachSeparate)
    for (const PlyPtr& ply : plies) m_reserved.insert(pathOf(*folder, prefix + ply->getFullName(L"_", true, true)));

  // The patterns are written in the plies' order, those of one document
  // laid out together once they are all there.
  std::vector<Development> developments = developPlies(plies);
  std::vector<Pattern> patterns;
  for (std::size_t k = 0; k < plies.size(); ++k) {
    const PlyPtr& ply = plies[k];
    std::wstring name = ply->getName(), designation = ply->getDesignation();
    if (m_translit) {
      name = ZenmarAppl::transliterate(name);
      designation = ZenmarAppl::transliterate(designation);
    }
    // A pattern laid flat through a drape net whose stored cell is too
    // coarse for the ply is as wrong as that net: the ply is told with the
    // drape's reason, and nothing is drawn or checked of it. Planes and
    // cylinders are developed exactly, whatever the cell.
    if (const std::optional<ocm3D::FlatPattern>& flat = developments[k].flat; flat && !flat->exact)
      if (std::wstring why = plyCellSizeRefusal(*ply); !why.empty()) {
        failed.push_back(reportName(name, designation) + L": " + why + L".");
        continue;
      }
    // A document that cannot be made (a full disk) leaves the ply's pattern
    // unwritten: the ply itself may well be laid flat.
    if (!openDocument()) {
      unwritten.push_back(reportName(ply->getName(), ply->getDesignation()));
      continue;
    }
    std::optional<Pattern> pattern = takePattern(ply, std::move(developments[k]), name, designation);
    if (!pattern) {
      // A fibre without a direction at the start is why, when it is.
      const std::wstring lack = ply->fibreReferenceProblem();
      failed.push_back(reportName(name, designation) +
                       (lack.empty() ? L"" : L": the ply's fibre has no direction at its start point: " + lack + L"."));
      continue;
    }
    patterns.push_back(std::move(*pattern));
    checkPly(ply, name, designation);
    if (m_process.m_eachSeparate) {
      drawPatterns(patterns);
      patterns.clear();
      saveDocument(*folder, prefix + ply->getFullName(L"_", true, true), reportName(name, designation));
    }
  }
  if (!m_open.document || m_process.m_eachSeparate) return;
  drawPatterns(patterns);
  if (m_open.drawn.empty())
    dropDocument();
  else
    saveDocument(*folder, layupName, layupName);
}

vzx22::CommandResult RectifyVisualProcess::endExecute() {
  SetActiveDocumentHelper restoreActive;
  auto manager = getCompositeAppMng();
  auto mainEditor = manager ? manager->getMainEditor() : nullptr;
  calcProcessResult();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter || !manager || !mainEditor || !m_compSelection)
    return vzx22::UnknownError;

  PatternRun run(*this, *manager, *mainEditor);
  for (const std::wstring& layupId : mainEditor->getLayupObjectModelIds()) {
    if (!m_compSelection->anySelected(layupId)) continue;
    if (ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(layupId)) run.writeLayup(layupId, layup);
  }
  run.dropDocument();
  DoRectyfyReport(run.warnings, run.failed, run.panelFolder(), run.unwritten, run.renamed, run.filesWritten != 0,
                  run.offSheet);
  return vzx22::Ok;
}

void RectifyVisualProcess::DoRectyfyReport(const RectifyWarnings& warnings, const std::vector<std::wstring>& failed,
                                           const std::wstring& folder, const std::vector<std::wstring>& unwritten,
                                           const std::vector<std::wstring>& renamed, bool anyWritten,
                                           const std::vector<std::wstring>& offSheet) {
  const std::wstring caption = LoadString(IDS_MSG_DLG_CAPTION);
  std::wstring text = LoadString(m_checkConturs ? IDS_MSG_DLG_EXPLANATION_OK : IDS_MSG_DLG_EXPLANATION_NO_CHECK);
  std::wstring first, second, third;
  zmapi::zmMessageButtonSetEnum buttons = zmapi::zmButtonSetYesNo;
  const bool withWarnings = m_checkConturs && !warnings.empty();
  if (withWarnings) {
    text = LoadString(IDS_MSG_DLG_EXPLANATION) + L"\n";
    for (const auto& [key, list] : warnings)
      for (std::size_t k = 0; k < list.size(); ++k) text += L" - " + reportName(key.first, key.second) + L"\n";
  }
  // Patterns that are not all written are not told ready, nor is a run that
  // wrote none.
  if (!anyWritten) {
    text = LoadString(IDS_RECTIFY_NONE_WRITTEN) + L"\n";
    if (!unwritten.empty()) text += L"\n" + LoadString(IDS_RECTIFY_UNWRITTEN_PLIES) + L"\n";
    for (const std::wstring& name : unwritten) text += L" - " + name + L"\n";
  } else if (!unwritten.empty()) {
    std::wstring head = LoadString(IDS_RECTIFY_UNWRITTEN_PLIES) + L"\n";
    for (const std::wstring& name : unwritten) head += L" - " + name + L"\n";
    text = withWarnings ? head + L"\n" + text : head;
  }
  if (!failed.empty()) {
    text += L"\n" + LoadString(IDS_RECTIFY_FAILED_PLIES) + L"\n";
    for (const std::wstring& name : failed) text += L" - " + name + L"\n";
  }
  if (!renamed.empty()) {
    text += L"\n" + LoadString(IDS_RECTIFY_RENAMED_FILES) + L"\n";
    for (const std::wstring& name : renamed) text += L" - " + name + L"\n";
  }
  if (!offSheet.empty()) {
    text += L"\n" + LoadString(IDS_RECTIFY_OFF_SHEET) + L"\n";
    for (const std::wstring& name : offSheet) text += L" - " + name + L"\n";
  }
  if (m_checkConturs) {
    first = LoadString(IDS_MSG_DLG_YES_BTN);
    second = LoadString(IDS_MSG_DLG_NO_BTN);
    third = LoadString(IDS_MSG_DLG_CANCEL_BTN);
    buttons = zmapi::zmButtonSetYesNoCancel;
  } else {
    first = LoadString(IDS_MSG_DLG_NO_BTN);
    second = LoadString(IDS_MSG_DLG_CANCEL_BTN);
  }
  const zmapi::zmMessageButtonEnum answer = ZenmarAppl::showMessageDialog(
      text, caption, L"", first, second, third, zmapi::zmMessageQuestion, buttons, true);
  if (!m_checkConturs) {
    if (answer == zmapi::zmButtonYes) openFolder(folder);
    return;
  }
  if (answer == zmapi::zmButtonNo) {
    openFolder(folder);
    return;
  }
  if (answer != zmapi::zmButtonYes) return;

  std::wstring body = LoadString(IDS_HEADER_CONTOUR_REPORT) + L"\n";
  for (const auto& [key, list] : warnings) {
    body += key.first + L" " + key.second + L"\n";
    for (const ocm3D::WarningData& warning : list) body += L"\t" + warning.getWarningString() + L"\n";
  }
  for (const std::wstring& name : failed) body += name + L"\n\t" + LoadString(IDS_RECTIFY_FAILED_PLIES) + L"\n";
  // Appended whole or not at all; a report that cannot be written says why.
  const std::wstring path = joinPath(folder, L"report.txt");
  std::wstring why;
  if (!zmapi::appendToFile(path, inUserEncoding(body), why))
    ZenmarAppl::showBalloon(LoadString(IDS_EXPORT_WRITE_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk, false,
                            withReason(path, why));
}

}  // namespace vcm3D
