/*
 * Replaces sample names in the cells of new drawing tables with drawn fragments.
 * OnCreateObjectHandler looks for a cell text that isSampleText accepts, has sampleName turn it
 * into a file name, and lets drawSample write the fragment into a temporary folder. The cell then
 * gets a fragment line with that file's path and the table is updated. The folder belongs to one
 * table and must outlast its updates.
 */
#include "CompositeTableStyledService.h"

#include "DrawingDocuments.h"
#include "DrawingTable.h"
#include "EditHelpers.h"
#include "FileServices.h"
#include "ReportStyles.h"
#include "Text.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace vcm3D {

namespace {

constexpr const wchar_t* kSampleExtension = L".hfx";

// A folder of the temporary directory made for this call alone, removed
// with what it holds when the scope ends.
class SampleFolder {
public:
  ~SampleFolder() {
    // The error_code form of remove_all reports a failed removal without a filesystem exception
    // leaving the destructor.
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  // Made on first use; empty when it cannot be made.
  const fs::path& path() {
    // A failure is remembered too, so later cells do not try again.
    if (!m_path.empty() || m_failed) return m_path;
    std::error_code ec;
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string;
    // afterwards it holds the folder's real name.
    std::string pattern = (fs::temp_directory_path(ec) / "torvela-samples-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
      m_failed = true;
      return m_path;
    }
    m_path = pattern;
    return m_path;
  }

private:
  fs::path m_path;
  bool m_failed = false;
};

// Draws the sample into a new fragment at `path`, saved and closed; the
// name tells which sample.
void drawSample(const std::wstring& name, const fs::path& path) {
  SetActiveDocumentHelper restoreActive;
  const std::wstring file = zmapi::wide(path.string());
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> fragment =
      ZenmarAppl::CreateZenmarDocumentEx(file, zmapi::zmDocumentFragment, 4, true);
  if (!fragment) return;
  const std::wstring linePrefix = ZenmarAppl::getLineStyleFragmentNamePrefixForReport();
  const std::wstring hatchPrefix = ZenmarAppl::getHatchStyleFragmentPrefixForReport();
  // rfind from position 0 matches only at the start of the name. A name with neither prefix draws
  // nothing, yet the fragment is still saved.
  if (name.rfind(linePrefix, 0) == 0) {
    cu::SaveLine(convertSystemCurveStyleFromApi(ZenmarAppl::getLineStyleFromFragmentNameForReport(name)));
  } else if (name.rfind(hatchPrefix, 0) == 0) {
    const auto [line, hatch, color, step] = ZenmarAppl::getHatchStyleFromFragmentNameForReport(name);
    cu::SaveHatchedRectangle(convertSystemCurveStyleFromApi(line), convertSystemHatchFromApi(hatch), color, step);
  }
  std::wstring error;
  ZenmarAppl::SaveDocumentAs(fragment, file, error);
  ZenmarAppl::CloseDocument(fragment);
}

}  // namespace

bool CompositeTableStyledService::isSampleText(const std::wstring& text) {
  const std::wstring extension = kSampleExtension;
  // The comparison is case-sensitive. A bare ".hfx" passes here, but sampleName then gives an
  // empty name and the cell is skipped.
  return text.size() >= 4 && text.size() >= extension.size() &&
         text.compare(text.size() - extension.size(), extension.size(), extension) == 0;
}

std::wstring CompositeTableStyledService::sampleName(const std::wstring& text) {
  // Only the last extension goes: "a.b.hfx" gives "a.b", while "a..b.hfx" gives "a..b" and is
  // turned down for its "..".
  const std::size_t dot = text.rfind(L'.');
  std::wstring name = dot == std::wstring::npos ? text : text.substr(0, dot);
  if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos || name.find(L"..") != std::wstring::npos)
    return {};
  return name;
}

bool CompositeTableStyledService::OnCreateObjectHandler(const std::vector<zmapi::IDrawingObjectPtr>& objects) const {
  bool refused = false;
  for (const zmapi::IDrawingObjectPtr& object : objects) {
    if (!object || object->GetType() != zmapi::zmObjectDrawingTable) continue;
    zmapi::ITablePtr table(object);
    zmapi::IDrawingTablePtr drawingTable(object);
    if (!table) continue;
    // The folder is made only when a cell needs it, and it is removed after the table's last cell,
    // when all its updates have run.
    SampleFolder folder;
    for (int row = 0; row < table->GetRowsCount(); ++row)
      for (int column = 0; column < table->GetColumnsCount(); ++column) {
        zmapi::ITableCellPtr cell = table->GetCell(row, column);
        zmapi::ITextPtr text = cell ? cell->GetText() : nullptr;
        if (!text) continue;
        std::optional<std::wstring> sample;
        // The first matching item decides for the cell; both loops stop once it is found.
        for (int l = 0; l < text->GetCount() && !sample; ++l)
          if (zmapi::ITextLinePtr line = text->GetLine(l))
            for (int i = 0; i < line->GetCount() && !sample; ++i)
              if (zmapi::ITextItemPtr item = line->GetItem(i); item && isSampleText(item->GetStr()))
                sample = item->GetStr();
        if (!sample) continue;
        const std::wstring name = sampleName(*sample);
        // A name that could reach outside the sample folder is left alone.
        if (name.empty() || folder.path().empty()) continue;
        // Clearing waits until the name and the folder are known to be usable, so a skipped cell
        // keeps its text. `sample` is a copy and outlives the cleared items.
        text->Clear();
        const fs::path path = folder.path() / zmapi::utf8(name);
        std::error_code ec;
        // Cells of one table that name the same sample share one file, drawn for the first of
        // them.
        if (!fs::exists(path, ec)) drawSample(name, path);
        if (text->AddLine(zmapi::zmTextLineFragment, zmapi::wide(path.string())) && drawingTable &&
            !drawingTable->Update())
          refused = true;
      }
  }
  return refused;
}

}  // namespace vcm3D
