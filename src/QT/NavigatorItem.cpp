#include "QT/NavigatorItem.h"

#include <QBrush>
#include <QColor>

namespace {

bool shaded(std::uint32_t columns, int column) {
  return column >= 0 && column < 32 && ((columns >> column) & 1u);
}

}  // namespace

QVariant NavigatorItem::data(int column, int role) const {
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
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    if (column < 0) return;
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
  QTreeWidgetItem::setData(column, role, value);
}

void NavigatorItem::setShade(std::uint32_t columns, bool coloured, QRgb rgb) {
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
