// The host's report-table command: a new drawing with one table
// of the objects selected in the active part, laid out by the first table
// style in use among the host's table-style libraries. A column of the
// style takes its cells from the row, the object's name, its owner, a style
// sample, or a row of the property page the loaded module gives the object.
#include "DrawingTable.h"
#include "HostSession.h"
#include "Host.h"
#include "HostCommands.h"
#include "Journal.h"
#include "Selection.h"
#include "TableCells.h"
#include "TableStyleLibraries.h"
#include "TableStyles.h"
#include "Text.h"
#include "EventHost.h"

#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using zmapi::host::JournalKind;
using zmapi::host::journal;

constexpr int kReportTable = ZenmarAppl::kReportTableHostCommand;

// One column of a table style: its title, where its cells come from and
// its width (mm); a property column names the page row it shows and how
// many decimals its numbers get (as the number is when not given).
struct StyleColumn {
  std::wstring title;
  std::string source;
  double width = 30.0;
  int property = 0;
  int decimals = -1;
};

// The columns of the first table style in use that can be read.
std::vector<StyleColumn> styleInUse() {
  std::vector<StyleColumn> columns;
  zmapi::SmartPtr<zmapi::ILibArraySettings> libraries = zmapi::host::tableStyleLibraries();
  for (int k = 0; libraries && k < libraries->GetCount() && columns.empty(); ++k) {
    zmapi::SmartPtr<zmapi::ILibItemSettings> item = libraries->GetItem(k);
    if (!item || !item->GetUse()) continue;
    pugi::xml_document style;
    if (!style.load_file(std::filesystem::path(zmapi::utf8(item->GetFileName())).c_str())) continue;
    for (pugi::xml_node column : style.child("tableStyle").children("column"))
      columns.push_back({zmapi::wide(column.attribute("title").value()), column.attribute("source").value(),
                         column.attribute("width").as_double(30.0), column.attribute("property").as_int(0),
                         std::clamp(column.attribute("decimals").as_int(-1), -1, 9)});
  }
  return columns;
}

// The text of a page row's value; a number with the column's decimals.
std::wstring propertyText(const StyleColumn& column, const zmapi::PropertyValue& value) {
  using Kind = zmapi::PropertyValue::Kind;
  switch (value.GetKind()) {
    case Kind::Text: return value.GetString();
    case Kind::Bool: return value.GetBool() ? L"yes" : L"no";
    case Kind::Int: return std::to_wstring(value.GetInt());
    case Kind::Double:
      return column.decimals < 0 ? zmapi::numberText(value.GetDouble())
                                 : fmt::format(L"{:.{}f}", value.GetDouble(), column.decimals);
    default: return {};
  }
}

// The text of a cell: the row's number, the object's name, the name of the
// feature that owns it, a style sample named for the row, or a row of the
// object's property page (empty when the object has no page or the page no
// such row).
std::wstring cellText(const StyleColumn& column, int row, const zmapi::IModelObjectPtr& object,
                      zmapi::ILibraryPropertiesObject* page) {
  if (column.source == "row") return std::to_wstring(row);
  if (column.source == "property") {
    zmapi::PropertyParam param;
    return page && zenmar::Session::readProperty(*page, column.property, param) ? propertyText(column, param.GetValue())
                                                                              : std::wstring();
  }
  if (column.source == "name") return object->GetName();
  if (column.source == "owner") {
    zmapi::IFeaturePtr feature = object->GetFeature();
    zmapi::IFeaturePtr owner = feature ? feature->GetOwnerFeature() : nullptr;
    return owner ? owner->GetName() : std::wstring();
  }
  // Samples: the main line for every row; hatches turning from row to row,
  // as the plies of a section are hatched.
  if (column.source == "lineSample") return L"LineStyle_1.hfx";
  if (column.source == "hatchSample") return fmt::format(L"HatchStyle_1_{}_0_2.hfx", 1 + (row - 1) % 2);
  return {};
}

// The cells of every object's row, read while the part is still the active
// document: a property column reads the page the module gives the object,
// as the property panel asks for it when the object alone is selected. The
// selection is the command's again afterwards.
std::vector<std::vector<std::wstring>> rowsOf(const std::vector<StyleColumn>& columns,
                                              const std::vector<zmapi::IModelObjectPtr>& objects,
                                              const zmapi::SmartPtr<zmapi::ISelectionManager>& selection) {
  zenmar::Session* session = zenmar::Session::current();
  const bool pages = session && std::any_of(columns.begin(), columns.end(),
                                            [](const StyleColumn& column) { return column.source == "property"; });
  std::vector<std::vector<std::wstring>> rows;
  rows.reserve(objects.size());
  // Reading the pages is the host's own doing, not the user's: what it
  // journals (a selection and a page an object) is kept but not shown, and
  // one line tells of it.
  struct Unheard {
    std::function<void(const zmapi::host::JournalEntry&)> listener = journal().listener();
    Unheard() { journal().setListener({}); }
    ~Unheard() { journal().setListener(std::move(listener)); }
  };
  std::optional<Unheard> unheard;
  if (pages) unheard.emplace();
  for (std::size_t r = 0; r < objects.size(); ++r) {
    const zmapi::SmartPtr<zmapi::ILibraryPropertiesObject> page =
        pages ? session->propertiesOf(objects[r]) : zmapi::SmartPtr<zmapi::ILibraryPropertiesObject>();
    std::vector<std::wstring>& cells = rows.emplace_back();
    for (const StyleColumn& column : columns)
      cells.push_back(cellText(column, static_cast<int>(r) + 1, objects[r], page.get()));
  }
  if (pages && selection) {
    selection->UnselectAll();
    selection->Select(std::vector<zmapi::SmartPtr<zmapi::IAPIObject>>(objects.begin(), objects.end()));
  }
  if (pages) {
    unheard.reset();
    journal().add({JournalKind::Page, kReportTable, 0,
                   fmt::format(L"the property pages of {} object{} read for the report table", objects.size(),
                               objects.size() == 1 ? L"" : L"s"),
                   L""});
  }
  return rows;
}

bool reportTable() {
  zmapi::host::Application* app = zmapi::host::Application::current();
  zmapi::host::Document* part = app ? app->activeDocument() : nullptr;
  const zmapi::SmartPtr<zmapi::host::Document> held(part && part->is3D() ? part : nullptr);
  zmapi::SmartPtr<zmapi::ISelectionManager> selection(held);
  std::vector<zmapi::IModelObjectPtr> objects;
  if (selection)
    for (const zmapi::IZenmarAPIObjectPtr& selected : selection->GetSelectedObjects())
      if (zmapi::IModelObjectPtr object{selected}) objects.push_back(object);
  if (objects.empty()) {
    journal().add({JournalKind::Message, kReportTable, zmapi::zmMessageError,
                   L"The report table needs objects selected in a part.", L""});
    return false;
  }
  const std::vector<StyleColumn> columns = styleInUse();
  if (columns.empty()) {
    journal().add({JournalKind::Message, kReportTable, zmapi::zmMessageError,
                   L"No table style in use can make the report table.", L""});
    return false;
  }
  const std::vector<std::vector<std::wstring>> cells = rowsOf(columns, objects, selection);
  zmapi::SmartPtr<zmapi::host::Document> drawing = app->newDocument(zmapi::zmDocumentDrawing, L"Report table");
  zmEvent::host::raiseOpenDocument(zmapi::SmartPtr<zmapi::IZenmarDocument>(drawing));
  std::vector<double> widths;
  for (const StyleColumn& column : columns) widths.push_back(column.width);
  const zmapi::SmartPtr<zmapi::IZenmarDocument> document(drawing);
  zmapi::IDrawingObjectPtr made = zmapi::host::newTable(document, static_cast<int>(objects.size()) + 1,
                                                        static_cast<int>(columns.size()), {20.0, 280.0}, widths);
  zmapi::ITablePtr table(made);
  if (!table) {
    // The drawing opened for it goes as a closed document goes.
    const zmapi::SmartPtr<zmapi::IZenmarDocument> closed(drawing);
    zmEvent::host::raiseBeginCloseDocument(closed);
    app->closeDocument(*drawing);
    zmEvent::host::raiseCloseDocument(closed);
    journal().add({JournalKind::Message, kReportTable, zmapi::zmMessageError,
                   fmt::format(L"A report table of {} rows is larger than a drawing may hold.", objects.size() + 1),
                   L""});
    return false;
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    table->GetCell(0, column)->GetText()->AddLine(zmapi::zmTextLinePlain, columns[c].title);
    for (std::size_t r = 0; r < objects.size(); ++r) {
      const int row = static_cast<int>(r) + 1;
      table->GetCell(row, column)->GetText()->AddLine(zmapi::zmTextLinePlain, cells[r][c]);
    }
  }
  // The command is the host's own, which no script runs by its number: it
  // goes as the entry's type, and the line names what it made.
  journal().add({JournalKind::Command, 0, kReportTable,
                 fmt::format(L"the host's report table of {} rows made in \"{}\"", objects.size(), drawing->GetName()), L""});
  zmEvent::host::raiseCreateDrawingObjects(document, {made});
  return true;
}

const bool registered = ZenmarAppl::registerHostCommand(kReportTable, [](bool) { return reportTable(); });

}  // namespace
