#include "TableStore.h"

#include "FileAccess.h"
#include "Journal.h"
#include "Text.h"
#include "ZenmarAppl.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <sstream>

namespace ZenmarAppl {

namespace {

const wchar_t* const kTableFilter = L"Tables (*.txt)";

// The table file the user chooses; empty when the user cancels.
std::wstring chooseFile(bool open) {
  std::wstring title, path;
  if (!LibChoiceFile(L"", L"", title, path, open, kTableFilter, open)) return {};
  return path;
}

void note(int kind, const std::wstring& text, const std::wstring& path) {
  zmapi::host::journal().add({zmapi::host::JournalKind::Table, kind, 0, text, path});
}

// A table file that cannot be written or read: journalled, and told to the
// user with the reason.
void failure(bool writing, const std::wstring& path, const std::wstring& why) {
  const wchar_t* what = writing ? L"could not be written" : L"could not be read";
  note(0, fmt::format(L"the table file {}", what), path);
  zmapi::host::journal().add({zmapi::host::JournalKind::Message, 0, zmapi::zmMessageError,
                              fmt::format(L"The table file {} {}: {}.", path, what, why), path});
}

std::string escaped(const std::wstring& cell) {
  std::wstring out;
  for (wchar_t c : cell) {
    if (c == L'\\') out += L"\\\\";
    else if (c == L'\t') out += L"\\t";
    else if (c == L'\n') out += L"\\n";
    else if (c == L'\r') out += L"\\r";
    else out += c;
  }
  return zmapi::utf8(out);
}

// The cells of one line of a table file. The text between tabs and escapes
// is taken a run at a time, not a character at a time.
std::vector<std::wstring> cellsOf(const std::string& line) {
  std::vector<std::wstring> cells(1);
  const std::wstring text = zmapi::wide(line);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t plain = i;
    while (plain < text.size() && text[plain] != L'\t' && text[plain] != L'\\') ++plain;
    cells.back().append(text, i, plain - i);
    if (plain == text.size()) break;
    if (text[plain] == L'\t') {
      cells.emplace_back();
      i = plain + 1;
    } else if (plain + 1 < text.size()) {
      const wchar_t next = text[plain + 1];
      cells.back() += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
      i = plain + 2;
    } else {
      // A backslash that ends the line is kept as it is.
      cells.back() += L'\\';
      i = plain + 1;
    }
  }
  return cells;
}

void writeLine(std::string& out, const std::vector<std::wstring>& cells, std::size_t from, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += '\t';
    out += escaped(from + i < cells.size() ? cells[from + i] : std::wstring());
  }
  out += '\n';
}

}  // namespace

bool SaveTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells) {
  const std::wstring path = chooseFile(false);
  if (path.empty()) {
    note(0, L"table save cancelled", L"");
    return false;
  }
  std::string out;
  const std::size_t width = titles.empty() ? 1 : titles.size();
  writeLine(out, titles, 0, titles.size());
  for (std::size_t row = 0; row * width < cells.size(); ++row) writeLine(out, cells, row * width, width);
  std::wstring why;
  if (!zmapi::writeFileReplacing(path, out, why)) {
    failure(true, path, why);
    return false;
  }
  note(static_cast<int>(cells.size() / width), L"table saved", path);
  return true;
}

bool ReadTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells) {
  std::vector<bool> given;
  return ReadTable(titles, cells, given);
}

bool ReadTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells, std::vector<bool>& given) {
  const std::wstring path = chooseFile(true);
  if (path.empty()) {
    note(0, L"table reading cancelled", L"");
    return false;
  }
  std::string bytes;
  std::wstring why;
  if (!zmapi::readRegularFile(path, bytes, why)) {
    failure(false, path, why);
    return false;
  }
  // A cell's text goes into names and records whole: a NUL in it would end
  // it wherever it is written as a terminated string.
  if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
    const auto line = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
    failure(false, path, fmt::format(L"line {} holds a NUL character, which no cell may hold", line));
    return false;
  }
  std::istringstream in(std::move(bytes));
  std::string line;
  if (!std::getline(in, line)) {
    failure(false, path, L"it is empty");
    return false;
  }
  titles = cellsOf(line);
  cells.clear();
  given.clear();
  std::size_t rows = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::wstring> row = cellsOf(line);
    const std::size_t present = std::min(row.size(), titles.size());
    row.resize(titles.size());
    cells.insert(cells.end(), row.begin(), row.end());
    given.insert(given.end(), present, true);
    given.insert(given.end(), titles.size() - present, false);
    ++rows;
  }
  note(static_cast<int>(rows), L"table read", path);
  return true;
}

}  // namespace ZenmarAppl
