// What Enter of the flat-pattern process makes: the documents of the chosen
// plies' flat patterns, saved (or written as DXF) into the chosen folder,
// and one report of what the checks found.
#include "RectifyVisualProcess.h"

#include "CompositeAppMng.h"
#include "ExportNames.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyParallel.h"
#include "QT/QtStrings.h"

#include "CompositeSettings.h"
#include "DrawingDocuments.h"
#include "EditHelpers.h"
#include "FileServices.h"
#include "Objects.h"
#include "PlyChecker.h"
#include "RectifyDoc.h"
#include "Text.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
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
  MbVector offset;
  // The plies drawn into it, marked up to date once it is written.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> drawn;
};

// The name of a ply in the report: name and designation.
std::wstring reportName(const std::wstring& name, const std::wstring& designation) {
  return designation.empty() ? name : name + L"_" + designation;
}

}  // namespace

vzx22::CommandResult RectifyVisualProcess::endExecute() {
  SetActiveDocumentHelper restoreActive;
  auto manager = getCompositeAppMng();
  auto mainEditor = manager ? manager->getMainEditor() : nullptr;
  calcProcessResult();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter || !manager || !mainEditor || !m_compSelection)
    return vzx22::UnknownError;

  const ocm3D::CompositeSettings& settings = mainEditor->getSettings();
  const bool translit = settings.m_translitRectify;
  const ocm3D::RectifySettings& rectify = settings.getRectifySettings();
  const double sag = ZenmarAppl::getSagFromPart(manager->getPart());
  const std::wstring panelFolder = m_saveableControls.getFolder();
  const bool dxf = m_docType == DocType::dxf;
  const zmapi::DocumentTypeEnum kind = m_docType == DocType::drawing ? zmapi::zmDocumentDrawing : zmapi::zmDocumentFragment;
  // The settings file joined to the data folder as paths join: an absolute
  // name stands for itself.
  const std::wstring dxfSettings = zmapi::wide(
      (fs::path(zmapi::utf8(getLibraryPathFolder())) / zmapi::utf8(rectify.m_fileNameExportSettings)).string());

  RectifyWarnings warnings;
  std::vector<std::wstring> failed;
  // The plies whose pattern was made but whose file was not written.
  std::vector<std::wstring> unwritten;
  OpenDocument open;

  // Writes the open document under `stem` in `folder`; the plies drawn into
  // it are up to date only once their file is written.
  auto saveDocument = [&](const std::wstring& folder, const std::wstring& stem) {
    const std::wstring path = joinPath(folder, exportFileStem(stem, translit, L"pattern") + extensionOf(m_docType));
    bool written = false;
    if (ZenmarAppl::needWriteFile(path)) {
      std::wstring error;
      written = dxf ? ZenmarAppl::SaveAsDXF(open.document, path, dxfSettings, error)
                    : ZenmarAppl::SaveDocumentAs(open.document, path, error);
      if (!written)
        ZenmarAppl::showBalloon(LoadString(IDS_EXPORT_WRITE_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk,
                                false, withReason(path, error));
    }
    for (const auto& ply : open.drawn) {
      if (written) ply->setRectifyStatus(true);
      else unwritten.push_back(reportName(ply->getName(), ply->getDesignation()));
    }
    ZenmarAppl::CloseDocument(open.document);
    ZenmarAppl::zmRemoveUniqueFile(open.uniqueName);
    open = {};
  };
  // Drops the open document without writing it.
  auto dropDocument = [&] {
    if (!open.document) return;
    ZenmarAppl::CloseDocument(open.document);
    ZenmarAppl::zmRemoveUniqueFile(open.uniqueName);
    open = {};
  };
  // However this ends, no document is left open and no temporary file stays.
  struct DropAtEnd {
    decltype(dropDocument)& drop;
    ~DropAtEnd() {
      try {
        drop();
      } catch (...) {
      }
    }
  } dropAtEnd{dropDocument};

  for (const std::wstring& layupId : mainEditor->getLayupObjectModelIds()) {
    if (!m_compSelection->anySelected(layupId)) continue;
    ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(layupId);
    if (!layup) continue;
    const std::wstring layupName = layup->getFullName(L"_", true, true);
    std::wstring folder = panelFolder;
    if (m_createSubFolder) {
      // A sub-folder that cannot be made is told and its layup is skipped.
      folder = joinPath(panelFolder, exportFileStem(layupName, translit, L"layup"));
      std::error_code ec;
      fs::create_directories(fs::path(zmapi::utf8(folder)), ec);
      if (ec || !fs::is_directory(fs::path(zmapi::utf8(folder)), ec)) {
        ZenmarAppl::showBalloon(LoadString(IDS_RECTIFY_FOLDER_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk,
                                false, ec ? folder + L" (" + zmapi::wide(ec.message()) + L")" : folder);
        for (const std::wstring& elementId : mainEditor->getElementObjectModelIds(layupId))
          if (auto ply = m_compSelection->isElementSelected(layupId, elementId)
                             ? layup->getElementEditor<ImpVisualPlyEditor>(elementId)
                             : nullptr)
            unwritten.push_back(reportName(ply->getName(), ply->getDesignation()));
        continue;
      }
    }
    std::wstring prefix;
    if (m_prefix == 1) prefix = layup->getDesignation();
    if (m_prefix == 2) prefix = layup->getName();
    if (m_prefix == 3) prefix = layupName;

    // The layup's chosen plies are rebuilt and their developments gathered
    // in turn on this thread, each laid flat on another core as soon as it
    // is gathered, and written in their order.
    std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies;
    for (const std::wstring& elementId : mainEditor->getElementObjectModelIds(layupId))
      if (m_compSelection->isElementSelected(layupId, elementId))
        if (auto ply = layup->getElementEditor<ImpVisualPlyEditor>(elementId)) plies.push_back(ply);
    std::vector<char> rebuilt(plies.size(), 0);
    std::vector<std::optional<ocm3D::FlatPattern>> flats(plies.size());
    {
      PlyPipeline pipeline;
      for (std::size_t k = 0; k < plies.size(); ++k) {
        rebuilt[k] = plies[k]->updateModel(sag);
        if (!rebuilt[k]) continue;
        pipeline.add([job = plies[k]->rectifyJob(sag, rectify.m_RectifyRoundType,
                                                 static_cast<double>(rectify.m_RectifyRoundRadius),
                                                 static_cast<double>(rectify.m_RectifyMinAngle)),
                      &flat = flats[k]] { flat = ocm3D::PlyRebuilder::developFlat(job); });
      }
      pipeline.wait();
    }

    for (std::size_t k = 0; k < plies.size(); ++k) {
      const std::shared_ptr<ImpVisualPlyEditor>& ply = plies[k];
      std::wstring name = ply->getName(), designation = ply->getDesignation();
      if (translit) {
        name = ZenmarAppl::transliterate(name);
        designation = ZenmarAppl::transliterate(designation);
      }
      if (!open.document) {
        open.uniqueName = ZenmarAppl::zmUniqueFileName();
        open.document = ZenmarAppl::CreateZenmarDocumentEx(open.uniqueName, kind, m_docFormat, false);
        if (!open.document) {
          ZenmarAppl::zmRemoveUniqueFile(open.uniqueName);
          open = {};
          failed.push_back(reportName(name, designation));
          continue;
        }
        open.offset = ZenmarAppl::firstPatternOffset(open.document);
      }
      std::vector<SPtr<MbContour>> contours;
      if (rebuilt[k]) contours = ply->takeFlatPattern(std::move(flats[k]));
      if (contours.empty()) {
        // A ply that cannot be laid flat is told; no document is written in
        // its name.
        failed.push_back(reportName(name, designation));
        if (m_eachSeparate) dropDocument();
        continue;
      }
      if (m_eachSeparate) open.offset = ZenmarAppl::firstPatternOffset(open.document);
      const ocm3D::RectifyDoc writer(m_options, rectify);
      writer.SaveCurves(open.document, contours, {}, open.offset, ply->getAngle(), name, designation, {},
                        ply->getFlatMarkers(sag));
      open.drawn.push_back(ply);

      PlyChecker checker(ply);
      std::vector<ocm3D::WarningData> kept;
      std::vector<ocm3D::WarningDartData> dartWarnings;
      ocm3D::WarningData warning;
      checker.checkPlyMaterialProblem(sag);
      checker.getWarnings(dartWarnings, warning);
      if (warning.type == ocm3D::wt_errorWidthMaterial) kept.push_back(warning);
      checker.checkPlyContourProblem(sag);
      checker.getWarnings(dartWarnings, warning);
      if (warning.type == ocm3D::wt_errorRectify) kept.push_back(warning);
      if (!kept.empty()) warnings[{name, designation}] = kept;

      if (m_eachSeparate) saveDocument(folder, prefix + ply->getFullName(L"_", true, true));
    }
    if (open.document && !m_eachSeparate) {
      if (open.drawn.empty())
        dropDocument();
      else
        saveDocument(folder, layupName);
    }
  }
  dropDocument();
  DoRectyfyReport(warnings, failed, panelFolder, unwritten);
  return vzx22::Ok;
}

void RectifyVisualProcess::DoRectyfyReport(const RectifyWarnings& warnings, const std::vector<std::wstring>& failed,
                                           const std::wstring& folder, const std::vector<std::wstring>& unwritten) {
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
  // Patterns that are not all written are not told ready.
  if (!unwritten.empty()) {
    std::wstring head = LoadString(IDS_RECTIFY_UNWRITTEN_PLIES) + L"\n";
    for (const std::wstring& name : unwritten) head += L" - " + name + L"\n";
    text = withWarnings ? head + L"\n" + text : head;
  }
  if (!failed.empty()) {
    text += L"\n" + LoadString(IDS_RECTIFY_FAILED_PLIES) + L"\n";
    for (const std::wstring& name : failed) text += L" - " + name + L"\n";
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

  // The report is appended in the user's own encoding; the process's
  // locale is put back however the writing ends.
  struct LocaleScope {
    std::locale previous = std::locale::global(std::locale(""));
    ~LocaleScope() { std::locale::global(previous); }
  };
  std::unique_ptr<LocaleScope> scope;
  try {
    scope = std::make_unique<LocaleScope>();
  } catch (const std::runtime_error&) {
    // No such locale here: the classic one writes ASCII and escapes nothing.
  }
  std::wofstream report(fs::path(zmapi::utf8(joinPath(folder, L"report.txt"))), std::ios::app);
  if (!report) return;
  report.imbue(std::locale());
  std::wstring body = LoadString(IDS_HEADER_CONTOUR_REPORT) + L"\n";
  for (const auto& [key, list] : warnings) {
    body += key.first + L" " + key.second + L"\n";
    for (const ocm3D::WarningData& warning : list) body += L"\t" + warning.getWarningString() + L"\n";
  }
  for (const std::wstring& name : failed) body += name + L"\n\t" + LoadString(IDS_RECTIFY_FAILED_PLIES) + L"\n";
  report << body;
}

}  // namespace vcm3D
