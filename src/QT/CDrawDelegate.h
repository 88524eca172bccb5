#pragma once
// Paints the cells of the navigator's tree: a light background under the
// structures column, a darker one under the icon column, and a grey
// outline round every cell so that the tree shows a grid.
#include <QFont>
#include <QHeaderView>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

class CDrawDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The style's size for the cell, measured once for each look a cell can
  // have: the tree asks for every cell of every row at each layout, and
  // its rows repeat a few looks.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Everything of a cell the style's measure reads.
  struct Look {
    const QStyle* style = nullptr;
    const QWidget* widget = nullptr;
    QString text;
    QFont font;
    qint64 icon = 0;
    QSize decorationSize, rect;
    int features = 0, state = 0, alignment = 0, decoration = 0, elide = 0, position = 0, check = 0, direction = 0;
    bool operator==(const Look&) const = default;
  };

private:
  mutable QHash<Look, QSize> m_sizes;
};

size_t qHash(const CDrawDelegate::Look& look, size_t seed = 0);

// The header of the navigator's tree. It measures each look of a section
// once: the tree's layout asks for the size of every section each time its
// sections change (a column hidden, the columns made again), and their
// titles stay the same.
class TreeHeader : public QHeaderView {
public:
  explicit TreeHeader(QWidget* parent);

  // Everything of a section the style's measure reads.
  struct Look {
    const QStyle* style = nullptr;
    QString text;
    QFont font;
    qint64 icon = 0;
    int alignment = 0, place = 0, sortShown = 0, state = 0;
    bool operator==(const Look&) const = default;
  };

protected:
  QSize sectionSizeFromContents(int logicalIndex) const override;

private:
  mutable QHash<Look, QSize> m_sizes;
};

size_t qHash(const TreeHeader::Look& look, size_t seed = 0);

// A new delegate owned by `parent`.
CDrawDelegate* createDrawDelegate(QObject* parent);
