/*
 * Draws the cells of a tree and measures its cells and header sections, remembering measured sizes
 * in hash tables. Both size methods take the same path: a size hint from the model wins, otherwise
 * a Look is built from the current state and looked up, and the style measures only on a miss. The
 * Look is the table's key, so whatever changes a measured size has to be part of it, or a stale
 * size comes back.
 */
#include "QT/CDrawDelegate.h"

#include "IconUtil/IconParams.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPainter>

void CDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  // The column fills come before the style draws the item, so that text, icon and selection lie on
  // top of them.
  if (index.column() == 0) painter->fillRect(cell.rect, QBrush(cGray, Qt::SolidPattern));
  if (index.column() == 1) painter->fillRect(cell.rect, QBrush(cDarkGray, Qt::SolidPattern));
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, nullptr);
  painter->save();
  painter->setPen(QPen(QColor(Qt::gray)));
  // Without this, drawRect would also fill the cell with the painter's current brush and cover
  // what was just drawn.
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(cell.rect);
  painter->restore();
}

// Equal looks must hash equally, so only fields that operator== compares may go in here. The
// rectangle enters by its size alone, which lets rows at different heights in the view share an
// entry.
size_t qHash(const CDrawDelegate::Look& look, size_t seed) {
  return qHashMulti(seed, look.style, look.widget, look.text, look.font, look.icon, look.decorationSize.width(),
                    look.decorationSize.height(), look.rect.width(), look.rect.height(), look.features, look.state,
                    look.alignment, look.decoration, look.elide, look.position, look.check, look.direction);
}

QSize CDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A hint from the model is returned before the table is touched, so it can change at any time
  // without leaving an old size behind.
  const QVariant given = index.data(Qt::SizeHintRole);
  if (given.isValid()) return qvariant_cast<QSize>(given);
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  const QWidget* widget = cell.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // Both alignments share one int, the decoration's in the upper 16 bits: left and vertically
  // centred text (0x81) with a centred icon (0x84) gives 0x840081.
  Look look{style,
            widget,
            cell.text,
            cell.font,
            cell.icon.cacheKey(),
            cell.decorationSize,
            cell.rect.size(),
            static_cast<int>(cell.features),
            static_cast<int>(cell.state),
            static_cast<int>(cell.displayAlignment) | static_cast<int>(cell.decorationAlignment) << 16,
            static_cast<int>(cell.decorationPosition),
            static_cast<int>(cell.textElideMode),
            static_cast<int>(cell.viewItemPosition),
            static_cast<int>(cell.checkState),
            static_cast<int>(cell.direction)};
  if (auto known = m_sizes.constFind(look); known != m_sizes.cend()) return *known;
  const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
  // The texts of a large structure are many; the looks measured stay few.
  if (m_sizes.size() >= 4096) m_sizes.clear();
  m_sizes.insert(std::move(look), size);
  return size;
}

// Set up as a tree view sets up its own header.
TreeHeader::TreeHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // A header made on its own starts with fixed sections, no stretched last one and centred titles.
  setSectionsMovable(true);
  setStretchLastSection(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

size_t qHash(const TreeHeader::Look& look, size_t seed) {
  return qHashMulti(seed, look.style, look.text, look.font, look.icon, look.alignment, look.place, look.sortShown,
                    look.state);
}

QSize TreeHeader::sectionSizeFromContents(int logicalIndex) const {
  const QAbstractItemModel* source = model();
  if (!source) return QHeaderView::sectionSizeFromContents(logicalIndex);
  const QVariant given = source->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
  if (given.isValid()) return qvariant_cast<QSize>(given);
  QStyleOptionHeader option;
  initStyleOption(&option);
  const QVariant font = source->headerData(logicalIndex, orientation(), Qt::FontRole);
  const QVariant decoration = source->headerData(logicalIndex, orientation(), Qt::DecorationRole);
  const QVariant alignment = source->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
  // Position counts by visual index, so moving a section can change its look.
  const int visual = visualIndex(logicalIndex);
  // Place is a pair of bits: of five sections the first gets 1, the last 2 and the others 0, while
  // a sole section gets 3. Sorting gives 0 with the indicator hidden, 1 for ascending and 2 for
  // descending. A section without a decoration ends up with a null pixmap, whose key is 0.
  Look look{style(),
            source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
            font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font(),
            decoration.canConvert<QIcon>() ? qvariant_cast<QIcon>(decoration).cacheKey()
                                           : qvariant_cast<QPixmap>(decoration).cacheKey(),
            alignment.isValid() ? alignment.toInt() : static_cast<int>(defaultAlignment()),
            (visual == 0 ? 1 : 0) | (visual == count() - 1 ? 2 : 0),
            isSortIndicatorShown() ? 1 + static_cast<int>(sortIndicatorOrder()) : 0,
            static_cast<int>(option.state) | static_cast<int>(option.direction) << 28};
  if (auto known = m_sizes.constFind(look); known != m_sizes.cend()) return *known;
  const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  // The table is emptied as a whole: the look that finds 1024 entries becomes the only one left.
  if (m_sizes.size() >= 1024) m_sizes.clear();
  m_sizes.insert(std::move(look), size);
  return size;
}

// With a null parent the caller has to delete the delegate.
CDrawDelegate* createDrawDelegate(QObject* parent) {
  return new CDrawDelegate(parent);
}
