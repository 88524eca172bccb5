#pragma once
// What one fill of the navigator's tree (or one table export) works out
// once and uses for every row: the empty row of the view, where each column
// stands, and the texts that many rows share (material names and locations,
// numbers, directions, colours, the rectified status) with their Qt strings.
// Nothing in it outlives the fill, so a changed setting or language shows
// at the next one, but the texts of numbers, directions and colours, which
// depend on nothing else (see ValueTexts).
#include "QT/TableRow.h"
#include "QT/utility.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AngleNames.h"

class BaseTreeRepresentation;

// The texts of numbers, fibre directions and colour words, each made from
// its value alone: a representation keeps them from one fill to the next.
struct ValueTexts {
  // Numbers by their bits.
  std::unordered_map<std::uint64_t, std::wstring> numbers;
  std::map<std::pair<int, std::uint64_t>, std::wstring> directions;
  std::unordered_map<std::uint32_t, std::wstring> colours;
  // Lets all go once they are more than a structure shows (values read from
  // tables and edits gather).
  void trim();
};

class RowTextCache {
public:
  explicit RowTextCache(const BaseTreeRepresentation& view);

  // A row with a cell for every column kind of the table, each empty and
  // visible as the view's column is.
  const TableRow& emptyRow() const { return m_emptyRow; }
  // A row that the fill's items are described in one after the other, so
  // that its cells are made once.
  TableRow& scratchRow() { return m_scratchRow; }
  // The tree column of a kind; -1 where the view has none.
  int column(NameColumnTable type) const { return m_columns[static_cast<std::size_t>(type)]; }
  // The kinds copied from a row into an item, with their columns, the
  // rightmost first (an item then makes room for its columns once).
  const std::vector<std::pair<NameColumnTable, int>>& shownColumns() const { return m_shown; }
  // The columns a coloured row shades, one bit a column, column 0 among
  // them when shown.
  std::uint32_t shadedColumns() const { return m_shaded; }
  // The same worked out for `view` alone, without the rest of the texts.
  static std::uint32_t shadedColumnsOf(const BaseTreeRepresentation& view);
  // Whether the rows get their element keys: a fill of the tree alone
  // leaves them out, for the tree does not show them.
  bool elementKeys() const { return m_elementKeys; }

  // The material's name and location, read from its description once.
  struct Material {
    std::wstring name;
    std::wstring location;
  };
  const Material& material(const std::wstring& xml);
  // A number, a fibre direction and a colour word as the tree shows them.
  const std::wstring& number(double value);
  const std::wstring& direction(ocm3D::AngleType type, double angle);
  const std::wstring& colour(std::uint32_t rgb);
  // The status text of a rectified or not rectified ply.
  const std::wstring& rectified(bool status) const { return m_rectified[status ? 1 : 0]; }
  // The host's property library that keeps the plies' rectified status.
  const std::wstring& rectifiedLibrary() const { return m_rectifiedLibrary; }
  // The Qt string of a text that many rows show; `column` is where it
  // shows, for the rows one after the other often show the same there.
  const QString& shared(int column, const std::wstring& text);

private:
  TableRow m_emptyRow;
  TableRow m_scratchRow;
  std::array<int, kColumnKindCount> m_columns{};
  std::vector<std::pair<NameColumnTable, int>> m_shown;
  std::uint32_t m_shaded = 0;
  bool m_elementKeys = true;
  std::wstring m_rectified[2];
  std::wstring m_rectifiedLibrary;
  std::unordered_map<std::wstring, Material> m_materials;
  ValueTexts& m_values;
  std::unordered_map<std::wstring, QString> m_texts;
  // The last shared text of each column, as an entry of m_texts.
  std::vector<const std::pair<const std::wstring, QString>*> m_lastTexts;

  friend class RowTextScope;
};

// The row texts of the fill under way: the first scope of a fill makes
// them, the scopes inside it use the same; a call made outside any fill
// gets texts of its own, dropped when it returns. A fill of the tree alone
// says so (`elementKeys` false) where it makes the texts.
class RowTextScope {
public:
  explicit RowTextScope(const BaseTreeRepresentation& view, bool elementKeys = true);
  ~RowTextScope();
  RowTextScope(const RowTextScope&) = delete;
  RowTextScope& operator=(const RowTextScope&) = delete;

  RowTextCache& operator*() const { return *m_texts; }
  RowTextCache* operator->() const { return m_texts; }

private:
  const BaseTreeRepresentation& m_view;
  RowTextCache* m_texts;
  std::unique_ptr<RowTextCache> m_own;
};
