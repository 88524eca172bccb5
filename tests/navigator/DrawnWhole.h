#pragma once
// Whether a view draws a text whole or cuts it short ("…"), measured as the
// view's style lays the text out: a header's title (with room for the sort
// arrow) and a cell's text (beside its icon, within the style's margins).
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>

// The title of a horizontal header's section, drawn whole also when the
// rows are sorted by the section.
inline bool titleDrawnWhole(const QHeaderView& header, int section) {
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.state |= QStyle::State_Horizontal;
  option.orientation = Qt::Horizontal;
  option.rect = QRect(0, 0, header.sectionSize(section), header.height());
  option.section = section;
  option.text = header.model()->headerData(section, Qt::Horizontal).toString();
  option.textAlignment = header.defaultAlignment();
  option.sortIndicator = QStyleOptionHeader::SortDown;
  const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
  return header.fontMetrics().horizontalAdvance(option.text) <= label.width();
}

// The text of a cell, drawn whole by `style` (with `widget`, as the view's
// delegate draws it) in the place the view gives the cell.
inline bool cellDrawnWhole(const QAbstractItemView& view, const QModelIndex& index, const QStyle& style,
                           const QWidget* widget) {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.widget = widget;
  option.font = view.font();
  option.rect = view.visualRect(index);
  option.text = index.data(Qt::DisplayRole).toString();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.textElideMode = view.textElideMode();
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
  if (!icon.isNull()) {
    option.features |= QStyleOptionViewItem::HasDecoration;
    option.icon = icon;
    const int small = style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(small, small);
  }
  const QRect text = style.subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
  const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  return QFontMetrics(option.font).elidedText(option.text, option.textElideMode, text.width() - 2 * margin) ==
         option.text;
}
