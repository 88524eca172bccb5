#pragma once
// Paints the cells of the navigator's tree: a light background under the
// structures column, a darker one under the icon column, and a grey
// outline round every cell so that the tree shows a grid.
#include <QStyledItemDelegate>

class CDrawDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A new delegate owned by `parent`.
CDrawDelegate* createDrawDelegate(QObject* parent);
