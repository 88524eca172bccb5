// The tables of the active drawing, as a person reads them:
//
//   show table    every table of the active drawing or fragment, row by
//                 row, each cell's text (a cell that holds an inserted
//                 drawing, such as a style sample, shows what it holds)
#include "ScriptVerbs.h"

#include "DrawingTable.h"

#include <fmt/xchar.h>

namespace {

using zenmar::Step;

std::wstring cellText(const zmapi::ITableCellPtr& cell) {
  if (!cell) return {};
  std::wstring text = cell->GetText()->GetStr();
  for (std::size_t k = 0; k < text.size(); ++k)
    if (text[k] == L'\n') text[k] = L' ';
  const auto inserted = cell->GetInserted();
  if (inserted.empty()) return text;
  std::size_t lines = 0, hatches = 0;
  for (const zmapi::IDrawingObjectPtr& object : inserted) {
    lines += zmapi::ILineSegmentPtr(object) || zmapi::IPolyline2DPtr(object);
    hatches += static_cast<bool>(zmapi::IHatchPtr(object));
  }
  return text + fmt::format(L"[sample: {} line(s), {} hatch(es)]", lines, hatches);
}

bool showTable(Step& step) {
  zmapi::host::Document* doc = step.session().activeDocument();
  const zmapi::SmartPtr<zmapi::host::Document> held(doc);
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> drawing(held);
  zmapi::IDrawingContainerPtr content = drawing ? drawing->GetDrawingContainer() : nullptr;
  if (!content) return step.fail(L"the active document is no drawing or fragment");
  int found = 0;
  for (const zmapi::IDrawingObjectPtr& object : content->GetObjects()) {
    zmapi::ITablePtr table(object);
    if (!table) continue;
    ++found;
    step.print(fmt::format(L"table {}: {} row(s) of {} column(s)", found, table->GetRowsCount(),
                           table->GetColumnsCount()));
    for (int row = 0; row < table->GetRowsCount(); ++row) {
      std::wstring line;
      for (int column = 0; column < table->GetColumnsCount(); ++column)
        line += (column ? L" | " : L"") + cellText(table->GetCell(row, column));
      step.print(line);
    }
  }
  if (!found) return step.fail(L"the active drawing holds no table");
  return true;
}

const bool added = zenmar::addVerbs({
    {L"show table", L"show table", showTable},
});

}  // namespace
