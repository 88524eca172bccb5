#pragma once
// A row of the navigator's tree. It keeps its texts (display and edit
// values, one a column) in storage made once for all its columns, and, as
// plain values, what every row of a fill would otherwise store as item data:
// the {layup, element} positions (column 0, role 14), the element's colour
// (column 0, role 28), the row's step and its shade. The step's text is made
// when the view asks for it. The shade is worked out when the
// view asks for a cell's background: column 0 light grey, the other shaded
// columns the element's colour half transparent, or nothing while the
// colours are off. Reading and writing those roles through data() and
// setData() works as for any item, but for one: a number set under the edit
// role is the row's id (a dart's or region's), read back under that role
// and never shown as the column's text.
#include <QList>
#include <QPoint>
#include <QTreeWidgetItem>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <utility>

// The item data roles of column 0 that carry a row's positions and colour.
constexpr int kPositionRole = 14;
constexpr int kColorRole = 28;

// A row's {layup, element} position as the position role holds it: a QPoint
// (x the layup, y the element), a type Qt itself registers. A type of the
// module's own (a std::pair) was registered with Qt by the module's code, so
// that once the host let the module go and loaded it again, Qt's registry
// pointed into the code that was gone and the next navigator crashed.
inline QVariant positionData(std::pair<int, int> position) {
  return QPoint(position.first, position.second);
}
// The position a role's data holds; none for data of another type.
inline std::optional<std::pair<int, int>> positionIn(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<QPoint>()) return std::nullopt;
  const QPoint point = value.toPoint();
  return std::pair<int, int>(point.x(), point.y());
}

class NavigatorItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;

  QVariant data(int column, int role) const override;
  void setData(int column, int role, const QVariant& value) override;

  // Shades the columns of `columns` (one bit a column) in the row's colour,
  // or in none when `coloured` is false; column 0 takes the light grey.
  void setShade(std::uint32_t columns, bool coloured, QRgb rgb);
  // Sets the row's positions, as setData(0, kPositionRole, ...) does.
  void setPosition(std::pair<int, int> position);
  // Sets a text of a row being filled: as setText, without comparing it
  // with the text it replaces.
  void fillText(int column, const QString& text);
  // Shows `step` in `column` while no text is set there; its text is made
  // when the view asks for it.
  void setStep(int column, int step);
  // Whether the row is measured as every other plain row is: each of its
  // texts is one line of printable ASCII (drawn in the view's own font) and
  // it has no icon, font, check box or size of its own. Once a row is not,
  // it stays so.
  bool isPlain() const { return m_plain; }

private:
  // The texts by column; the first text set makes room up to its column,
  // so a row whose rightmost text is set first is stored at once.
  QList<QVariant> m_texts;
  std::pair<int, int> m_position{0, 0};
  int m_idColumn = -1;
  QVariant m_id;
  int m_stepColumn = -1;
  int m_step = 0;
  QRgb m_colour = 0;
  QRgb m_shade = 0;
  std::uint32_t m_shaded = 0;
  bool m_hasPosition = false;
  bool m_hasColour = false;
  bool m_coloured = false;
  bool m_plain = true;
};
