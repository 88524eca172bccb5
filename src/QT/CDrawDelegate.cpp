#include "QT/CDrawDelegate.h"

#include "IconUtil/IconParams.h"

#include <QApplication>
#include <QPainter>

void CDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  // The narrow second column shows a row's icon; the id some rows keep in it
  // is for the navigator's own use and is not drawn.
  if (index.column() == 1) cell.text.clear();
  if (index.column() == 0) painter->fillRect(cell.rect, QBrush(cGray, Qt::SolidPattern));
  if (index.column() == 1) painter->fillRect(cell.rect, QBrush(cDarkGray, Qt::SolidPattern));
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, nullptr);
  painter->save();
  painter->setPen(QPen(QColor(Qt::gray)));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(cell.rect);
  painter->restore();
}

CDrawDelegate* createDrawDelegate(QObject* parent) {
  return new CDrawDelegate(parent);
}
