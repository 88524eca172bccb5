#include "QT/NavigatorItem.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace {

bool shaded(std::uint32_t columns, int column) {
  return column >= 0 && column < 32 && ((columns >> column) & 1u);
}

bool isPlainText(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

bool isNumber(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}

// A text value shows as one line of printable ASCII: a string of such, or a
// number.
bool isPlainValue(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    case QMetaType::QString: return isPlainText(value.toString());
    default: return false;
  }
}

// The roles whose data can make a row taller or shorter than a plain one.
bool sizesRow(int role) {
  return role == Qt::DecorationRole || role == Qt::FontRole || role == Qt::CheckStateRole || role == Qt::SizeHintRole;
}

}  // namespace

QVariant NavigatorItem::data(int column, int role) const {
  if (role == Qt::EditRole && column == m_idColumn) return m_id;
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    QVariant text = column >= 0 && column < m_texts.size() ? m_texts.at(column) : QVariant();
    if (column == m_stepColumn && !text.isValid()) return QString::number(m_step);
    return text;
  }
  if (role == Qt::BackgroundRole && shaded(m_shaded, column)) {
    if (column == 0) return QBrush(QColor(0xf2, 0xf2, 0xf2));
    if (!m_coloured) return {};
    return QBrush(QColor(qRed(m_shade), qGreen(m_shade), qBlue(m_shade), 128));
  }
  if (column == 0 && role == kPositionRole && m_hasPosition) return positionData(m_position);
  if (column == 0 && role == kColorRole && m_hasColour) return QColor::fromRgba(m_colour);
  return QTreeWidgetItem::data(column, role);
}

void NavigatorItem::setData(int column, int role, const QVariant& value) {
  // The id a dart or region row keeps is its own: the row shows no number
  // for it, in the view or to whoever reads its texts.
  if (role == Qt::EditRole && column >= 0 && isNumber(value)) {
    m_idColumn = column;
    m_id = value;
    return;
  }
  if (role == Qt::EditRole && column == m_idColumn) m_idColumn = -1;
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    if (column < 0) return;
    m_plain = m_plain && isPlainValue(value);
    if (column >= m_texts.size())
      m_texts.resize(column + 1);
    else if (m_texts.at(column) == value)
      return;
    m_texts[column] = value;
    emitDataChanged();
    return;
  }
  // Positions and colours are kept as values; data of another type under
  // their roles is kept as any item keeps it.
  if (column == 0 && role == kPositionRole) {
    const std::optional<std::pair<int, int>> position = positionIn(value);
    m_hasPosition = position.has_value();
    if (m_hasPosition) {
      m_position = *position;
      emitDataChanged();
      return;
    }
  }
  if (column == 0 && role == kColorRole) {
    m_hasColour = value.metaType() == QMetaType::fromType<QColor>();
    if (m_hasColour) {
      m_colour = value.value<QColor>().rgba();
      emitDataChanged();
      return;
    }
  }
  if (sizesRow(role) && value.isValid()) m_plain = false;
  QTreeWidgetItem::setData(column, role, value);
}

void NavigatorItem::setShade(std::uint32_t columns, bool coloured, QRgb rgb) {
  // The same shade again changes nothing the view shows.
  if (columns == m_shaded && coloured == m_coloured && rgb == m_shade) return;
  m_shaded = columns;
  m_coloured = coloured;
  m_shade = rgb;
  if (treeWidget()) emitDataChanged();
}

void NavigatorItem::setPosition(std::pair<int, int> position) {
  m_position = position;
  m_hasPosition = true;
  if (treeWidget()) emitDataChanged();
}

void NavigatorItem::fillText(int column, const QString& text) {
  if (column < 0) return;
  m_plain = m_plain && isPlainText(text);
  if (column >= m_texts.size()) m_texts.resize(column + 1);
  m_texts[column] = text;
  // A row not yet in a view has no one to tell.
  if (treeWidget()) emitDataChanged();
}

void NavigatorItem::setStep(int column, int step) {
  m_stepColumn = column;
  m_step = step;
  if (treeWidget()) emitDataChanged();
}
