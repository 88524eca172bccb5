#include "QT/TreeWidget.h"

#include "CompositeAppMng.h"
#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualDartEditor.h"
#include "QT/CDrawDelegate.h"
#include "QT/CompleteTreeRepresentation.h"
#include "QT/GridTreeRepresentation.h"
#include "QT/LayupTreeRepresentation.h"
#include "QT/PlyTreeRepresentation.h"
#include "QT/QtStrings.h"
#include "UndoStep.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using N = NameColumnTable;
using K = EditObjType;

bool isElement(const EditObject& o) {
  return o.elementPos != kNotSet;
}

}  // namespace

TreeWidget::TreeWidget(QWidget* parent, CompositeAppMngPtr appMng)
    : QTreeWidget(parent), m_appMng(std::move(appMng)) {
  m_treeBuilder = std::make_shared<CompleteTreeRepresentation>(this);
  setObjectName(QStringLiteral("tree"));
  setStyleSheet(QStringLiteral("QTreeWidget{background-color:white;}\nQTreeWidget:focus{border: 2px solid #33cce5;}\n"
                               "QLineEdit{border:none;}\nQTreeWidget::item:focus{background-color:#d0f2f9;border: 1px "
                               "solid #85dfef;}"));
  setItemDelegate(createDrawDelegate(this));
  // The view's own header is replaced before anything is set on it; a tree
  // widget's header takes no clicks until the tree is sorted.
  setHeader(new TreeHeader(this));
  header()->setSectionsClickable(false);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  header()->setMinimumSectionSize(20);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, &TreeWidget::showContextMenu);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeWidget::onCloseCustomWidget);
  connect(this, &QTreeWidget::itemDoubleClicked, this, &TreeWidget::onDoubleClicked);
  connect(header(), &QHeaderView::sectionMoved, this, &TreeWidget::onSectionMoved);
}

void TreeWidget::reopen(CompositeAppMngPtr appMng) {
  endEdit();
  m_appMng = std::move(appMng);
  m_copyMode = false;
  m_editObject = EditObject{};
  setSortingEnabled(false);
  clear();
  // The representation of the last opening is kept until the filling that
  // follows sets one: the same one keeps its columns, put back as it makes
  // them, and another one is made new.
  m_reopened = true;
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

TreeWidget::~TreeWidget() {
  m_widgetHelper.reset();
}

void TreeWidget::updateTree(NavigatorPtr navigator) {
  // An open in-place edit ends first: its row is about to go.
  endEdit();
  if (m_treeBuilder) m_treeBuilder->updateTree(std::move(navigator));
}

void TreeWidget::clearRows() {
  // With updates off the view leaves the rows deselected unpainted, as it
  // does for a hidden view; the whole view is repainted when they are on.
  const bool repaint = updatesEnabled();
  if (repaint) setUpdatesEnabled(false);
  {
    const QScopedValueRollback going(m_rowsGoing, true);
    clear();
  }
  if (repaint) setUpdatesEnabled(true);
  if (std::exchange(m_layoutSkipped, false)) scheduleDelayedItemsLayout();
}

void TreeWidget::setRepresentation(int state) {
  m_widgetHelper.reset();
  clearRows();
  const bool reopened = std::exchange(m_reopened, false);
  const bool kept = reopened && m_treeBuilder && static_cast<int>(getRepresentationType()) == state && resetColumns();
  if (!kept) {
    switch (state) {
      case 0: m_treeBuilder = std::make_shared<CompleteTreeRepresentation>(this); break;
      case 1: m_treeBuilder = std::make_shared<LayupTreeRepresentation>(this); break;
      case 2: m_treeBuilder = std::make_shared<PlyTreeRepresentation>(this); break;
      case 3: m_treeBuilder = std::make_shared<GridTreeRepresentation>(this); break;
      default: break;
    }
  }
  setColumnWidth(1, 20);
  header()->moveSection(0, 1);
  m_chosenWidths.clear();
}

bool TreeWidget::resetColumns() {
  // The titles of a representation are the module's texts, the same while
  // the module and so the tree live: the columns are the representation's
  // when there are as many as it makes.
  const FilterHeaderFunc shown = m_treeBuilder->getFilterForHeader();
  if (std::count_if(headerList.begin(), headerList.end(), shown) != columnCount()) return false;
  // Each column as a new one: shown, of the default width, in its own place,
  // and none sorted (the rows, gone, are not sorted again).
  QHeaderView* columns = header();
  m_resettingColumns = true;
  for (int column = 0; column < columns->count(); ++column) {
    columns->setSectionHidden(column, false);
    columns->resizeSection(column, columns->defaultSectionSize());
  }
  for (int visual = 0; visual < columns->count(); ++visual)
    if (columns->logicalIndex(visual) != visual) columns->moveSection(columns->visualIndex(visual), visual);
  columns->setSortIndicator(-1, columns->sortIndicatorOrder());
  m_resettingColumns = false;
  return true;
}

void TreeWidget::setSectionHidden(int column, bool hide) {
  if (column < 0 || !m_treeBuilder) return;
  m_treeBuilder->setSectionHidden(column, hide);
  if (!hide) fitColumn(column);
}

void TreeWidget::fitColumns() {
  for (int column = 0; column < columnCount(); ++column) fitColumn(column);
}

void TreeWidget::fitColumn(int column) {
  if (m_fitsHeld || !m_treeBuilder || column < 0 || column >= columnCount() || header()->isSectionHidden(column)) return;
  // The icon column keeps its width: it shows icons only.
  if (getNameColumn(column, getRepresentationType()) == N::icon) return;
  // A width the user chose is set again: the header gives a column that
  // stops being the last, stretched one the width it had before, whatever
  // it was given since.
  if (auto chosen = m_chosenWidths.find(column); chosen != m_chosenWidths.end()) {
    header()->resizeSection(column, chosen->second);
    return;
  }
  // The title's need holds room for the sort arrow, so that the title stays
  // whole when the rows are sorted by it.
  header()->resizeSection(column, std::max(header()->sectionSizeHint(column), sizeHintForColumn(column)));
}

EditObject TreeWidget::getCurrentObject() const {
  return m_treeBuilder ? m_treeBuilder->getCurrentObject() : EditObject{};
}

std::vector<EditObject> TreeWidget::getSelectedEditObjects() const {
  return m_treeBuilder ? m_treeBuilder->getSelectedEditObjects() : std::vector<EditObject>{};
}

bool TreeWidget::hasTechnological() const {
  return m_treeBuilder && m_treeBuilder->hasTechnological();
}

TreeRepState TreeWidget::getRepresentationType() const {
  return m_treeBuilder ? m_treeBuilder->getRepresentationType() : TreeRepState::CompleteRep;
}

bool TreeWidget::exportData(NavigatorPtr navigator) {
  return m_treeBuilder && m_treeBuilder->exportData(std::move(navigator));
}

bool TreeWidget::importData(CompositeAppMngPtr appMng) {
  return m_treeBuilder && m_treeBuilder->importData(std::move(appMng));
}

// ---------------------------------------------------------------- context menu

QAction* TreeWidget::addContextAction(QMenu& menu, QChar glyph, IconSource source, int textId) {
  return menu.addAction(QIcon(getIcon(glyph, source, 16)), LoadStringQ(textId));
}

void TreeWidget::addRenamePliesSubmenu(QMenu& menu) {
  QMenu* submenu = menu.addMenu(LoadStringQ(IDS_NAVIGATOR_CONTEXT_RENAME_PLIES));
  connect(addContextAction(*submenu, QChar(0), IconSource::is_zenmar, IDS_NAVIGATOR_RENAME_PLIES_AUTO),
          &QAction::triggered, this, &TreeWidget::onContextRenamePliesAuto);
}

std::unique_ptr<QMenu> TreeWidget::createContextMenu(const QPoint& pos) {
  QTreeWidgetItem* item = itemAt(pos);
  if (!item || !m_treeBuilder) return nullptr;
  const EditObject object = m_treeBuilder->toEditObject(item);
  auto menu = std::make_unique<QMenu>(this);
  QAction* copy = addContextAction(*menu, QChar(0xE0A1), IconSource::is_zenmar, IDS_NAVIGATOR_CONTEXT_COPY);
  // Layups and elements are copied; darts, regions and excepted areas are not.
  const K kind = object.m_editObj;
  copy->setEnabled(object.layupPos != kNotSet && kind != K::dart && kind != K::region && kind != K::except);
  connect(copy, &QAction::triggered, this, [this] { onContextCopy(); });
  QAction* edit = addContextAction(*menu, QChar(0xF706), IconSource::is_zenmar, IDS_NAVIGATOR_CONTEXT_EDIT);
  connect(edit, &QAction::triggered, this, [this] { onContextEdit(); });
  QAction* remove = addContextAction(*menu, QChar(0xF705), IconSource::is_zenmar, IDS_NAVIGATOR_CONTEXT_REMOVE);
  remove->setEnabled(isElement(object));
  connect(remove, &QAction::triggered, this, [this] { onContextRemove(); });
  menu->addSeparator();
  QAction* sync = addContextAction(*menu, QChar(0xE930), IconSource::is_zenmar, IDS_NAVIGATOR_CONTEXT_REFRESH);
  connect(sync, &QAction::triggered, this, [this] { onContextSync(); });
  addRenamePliesSubmenu(*menu);
  menu->addSeparator();
  QAction* split = addContextAction(*menu, QChar(0), IconSource::is_zenmar, IDS_NAVIGATOR_CONTEXT_SPLIT);
  split->setEnabled(object.dartPos != kNotSet);
  connect(split, &QAction::triggered, this, [this] { onContextSeparate(); });
  return menu;
}

void TreeWidget::showContextMenu(const QPoint& pos) {
  if (std::unique_ptr<QMenu> menu = createContextMenu(pos)) menu->exec(viewport()->mapToGlobal(pos));
}

void TreeWidget::onContextCopy(QTreeWidgetItem*) {
  emit contextCopy();
}
void TreeWidget::onContextEdit(QTreeWidgetItem*) {
  emit contextEdit();
}
void TreeWidget::onContextRemove(QTreeWidgetItem*) {
  emit contextRemove();
}
void TreeWidget::onContextSync(QTreeWidgetItem*) {
  emit contextSync();
}
void TreeWidget::onContextSeparate(QTreeWidgetItem*) {
  emit contextSeparate();
}
void TreeWidget::onContextRenamePliesAuto() {
  emit renamePliesAuto();
}

// ---------------------------------------------------------------- in-place editing

bool isNavigatorDocumentActive(const zmapi::IZenmarDocument3DPtr& document) {
  if (!document || zmapi::isSameObject(document, ZenmarAppl::GetActiveZenmarDocument())) return true;
  ZenmarAppl::showBalloon(LoadString(IDS_NAVIGATOR_OTHER_DOCUMENT), zmapi::zmMessageError, zmapi::zmButtonSetOk, false,
                          document->GetName());
  return false;
}

void TreeWidget::onDoubleClicked(QTreeWidgetItem* item, int column) {
  if (!item) return;
  const bool ready = m_treeBuilder && m_appMng;
  const EditObject object = ready ? m_treeBuilder->toEditObject(item) : EditObject{};
  const bool editable = ready && m_treeBuilder->isEditable(object, column);
  if (editable) m_editObject = object;
  if (m_widgetHelper && !m_widgetHelper->editsRowOf(indexFromItem(item))) onCloseCustomWidget();
  if (!editable) return;
  // A cell of a document that is not the active one opens no editor.
  if (!isNavigatorDocumentActive(m_appMng->getDocument())) return;
  NavigatorPtr navigator = m_appMng->getNavigator();
  if (!navigator) return;
  ocm3D::EditorKeeperPtr keeper = navigator->getObjEditor(m_editObject);
  if (!m_widgetHelper) {
    m_widgetHelper = std::make_unique<WidgetHelper>(this, m_treeBuilder->getRepresentationType(), keeper);
    m_widgetHelper->setDesignationTaken([appMng = m_appMng, keeper](const std::wstring& designation) {
      ImpVisualCompositeEditorPtr main = appMng ? appMng->getMainEditor() : nullptr;
      auto self = keeper ? keeper->getEditor<ocm3D::ICommonBaseEditor>() : nullptr;
      return main && main->isDesignationTaken(designation, self.get());
    });
  }
  QTreeWidgetItem* row = m_treeBuilder->fromEditObject(m_editObject);
  m_widgetHelper->onDoubleClicked(row ? indexFromItem(row, column) : QModelIndex());
}

void TreeWidget::onCloseCustomWidget() {
  if (!m_widgetHelper) return;
  NavigatorPtr navigator = m_appMng ? m_appMng->getNavigator() : nullptr;
  // With no structure to write into, the edit can only be let go.
  if (!navigator || !m_appMng->getMainEditor()) {
    dropEdit();
    return;
  }
  std::unique_ptr<WidgetHelper> helper = std::move(m_widgetHelper);
  const ocm3D::EditorKeeperPtr& keeper = helper->getEditor();
  // The edit is one undo step, whatever it writes.
  std::optional<vcm3D::UndoStep> step;
  if (helper->isPropertyChanged()) step.emplace(m_appMng->getDocument());
  if (helper->isPropertyChanged() && keeper) {
    std::shared_ptr<vcm3D::IVisualEditor> layup;
    vcm3D::VisualEditors elements;
    std::optional<bool> flag;
    if (keeper->getEditor<vcm3D::BaseVisualCompEditor>()) {
      layup = keeper->getEditor<vcm3D::IVisualEditor>();
      flag = true;
    } else if (auto dart = keeper->getEditor<vcm3D::ImpVisualDartEditor>()) {
      if (auto* owner = dynamic_cast<ocm3D::EditorKeeper*>(dart->getLayup()))
        layup = owner->getEditor<vcm3D::IVisualEditor>();
      if (layup)
        flag = true;
      else
        ZenmarAppl::showBalloon(L"The dart's layup was removed: the change to the dart is not kept.",
                                zmapi::zmMessageError, zmapi::zmButtonSetOk, false);
    } else {
      ImpVisualCompEditorPtr owner = navigator->getLayupEditor(m_editObject.layupPos);
      if (owner) layup = owner->getEditor<vcm3D::IVisualEditor>();
      if (auto element = keeper->getEditor<vcm3D::IVisualEditor>()) elements.push_back(element);
      flag = false;
    }
    if (layup || !elements.empty()) navigator->createOrEdit(flag, layup, elements, nullptr);
  }
  // A step edit moves an element (a core or zone as well as a ply): the
  // rows are refilled so that each shows and addresses its element's place.
  const bool changed = helper->isPropertyChanged();
  const bool moved = changed && helper->editedColumn() == NameColumnTable::step;
  helper->onCloseCustomWidget();
  helper.reset();
  // An edit that wrote nothing (a value left as it was, a chooser
  // cancelled) neither writes the structure, which would be outside any undo
  // step, nor refills the rows: the selection change or double-click that
  // closes it still holds one of them.
  const auto kind = static_cast<std::uint32_t>(m_editObject.m_editObj);
  const bool refill = changed && ((kind <= 6 && ((0x74u >> kind) & 1u)) || moved);
  if (refill) {
    navigator->updateLayupUniqueNames();
    navigator->endEdit();
  }
  step.reset();
  if (refill && m_treeBuilder) m_treeBuilder->updateTree(navigator);
}

void TreeWidget::endEdit() {
  onCloseCustomWidget();
  m_widgetHelper.reset();
}

void TreeWidget::dropEdit() {
  if (std::unique_ptr<WidgetHelper> helper = std::move(m_widgetHelper)) helper->onCloseCustomWidget();
}

// ---------------------------------------------------------------- columns

void TreeWidget::onSectionMoved(int, int, int) {
  // Columns put back in their own places are left there.
  if (!m_treeBuilder || m_resettingColumns) return;
  std::vector<std::pair<NameColumnTable, int>> fixed;
  m_treeBuilder->unmovableColumnsVisualIndexes(fixed);
  QSignalBlocker block(header());
  for (const auto& [kind, visual] : fixed) {
    int logical = getColumnPos(kind, getRepresentationType());
    if (logical < 0) continue;
    int current = header()->visualIndex(logical);
    if (current != visual) header()->moveSection(current, visual);
  }
}

void TreeWidget::saveColumnState(ConfigurationPtr configuration) const {
  if (!configuration || !m_treeBuilder) return;
  const TreeRepState state = getRepresentationType();
  const auto& filter = configuration->m_filterHeader[state];
  std::map<int, ColumnData> byVisual;
  for (const ColumnUnit& unit : headerList) {
    if (!filter || !filter(unit)) continue;
    int p = getColumnPos(unit.type, state);
    if (p < 0) continue;
    std::size_t width = static_cast<std::size_t>(header()->sectionSize(p));
    byVisual[header()->visualIndex(p)] = ColumnData{unit.type, width != 0, width};
  }
  configuration->m_columnsData.clear();
  for (const auto& [visual, data] : byVisual) configuration->m_columnsData.push_back(data);
}

void TreeWidget::setColumnState(ConfigurationPtr configuration) {
  if (!configuration || !m_treeBuilder) return;
  const TreeRepState state = getRepresentationType();
  if (configuration->m_repState != state) return;
  const auto& filter = configuration->m_filterHeader[state];
  const auto& columns = configuration->m_columnsData;
  for (const ColumnUnit& unit : headerList) {
    if (!filter || !filter(unit)) continue;
    int p = getColumnPos(unit.type, state);
    if (p < 0) continue;
    for (const ColumnData& data : columns) {
      if (data.m_type != unit.type) continue;
      header()->resizeSection(p, static_cast<int>(data.m_width));
      // A width of its own, not the default one nor that of a hidden column,
      // is the user's: it is kept as it is.
      const auto byDefault = std::find_if(defaultColumnData.begin(), defaultColumnData.end(),
                                          [&](const ColumnData& d) { return d.m_type == unit.type; });
      if (data.m_width != 0 && (byDefault == defaultColumnData.end() || byDefault->m_width != data.m_width))
        m_chosenWidths[p] = static_cast<int>(data.m_width);
      setSectionHidden(p, !data.m_enable);
      break;
    }
  }
  for (std::size_t i = 1; i < columns.size(); ++i) {
    const ColumnData& data = columns[i];
    int p = getColumnPos(data.m_type, state);
    if (data.m_width == 0 || p < 0 || data.m_type == NameColumnTable::structures) continue;
    header()->moveSection(header()->visualIndex(p), static_cast<int>(i));
  }
}

// ---------------------------------------------------------------- row heights

// A row's height is that of its tallest shown cell. A cell with one line of
// printable ASCII and nothing else is as tall as any other such cell, and an
// empty one is no taller; each row shows its kind's text, so all plain rows
// are one height. A row that is not plain is measured on its own: its texts
// may break into lines or need a font of another height, or it has an icon.
bool TreeWidget::isPlainRow(QTreeWidgetItem* item, int kindColumn) {
  const auto* row = dynamic_cast<NavigatorItem*>(item);
  return row && row->isPlain() && kindColumn >= 0 && !row->text(kindColumn).isEmpty();
}

bool TreeWidget::rowsAlike() const {
  const int kind = getColumnPos(N::structures, getRepresentationType());
  if (kind < 0 || header()->isSectionHidden(kind)) return false;
  for (QTreeWidgetItemIterator it(const_cast<TreeWidget*>(this)); *it; ++it)
    if (!isPlainRow(*it, kind)) return false;
  return true;
}

void TreeWidget::doItemsLayout() {
  if (m_rowsGoing) {
    m_layoutSkipped = true;
    return;
  }
  setUniformRowHeights(rowsAlike());
  QTreeWidget::doItemsLayout();
}

void TreeWidget::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  // A row that stops being plain is measured on its own from now on.
  const int kind = getColumnPos(N::structures, getRepresentationType());
  if (uniformRowHeights() && topLeft.isValid())
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
      if (!isPlainRow(itemFromIndex(topLeft.siblingAtRow(r)), kind)) {
        setUniformRowHeights(false);
        break;
      }
  QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

// ---------------------------------------------------------------- expanded items

std::wstring TreeWidget::getKey(QTreeWidgetItemIterator iterator) {
  std::wstring key;
  QTreeWidgetItem* item = *iterator;
  if (!item) return key;
  for (int column : {3, 4, 5, 7, 9}) key += toC(item->text(column));
  return key;
}

std::wstring TreeWidget::keyOf(const QTreeWidgetItem* item) const {
  std::wstring key;
  if (!item) return key;
  for (N kind : {N::structures, N::designation, N::name, N::parent})
    if (const int column = getColumnPos(kind, getRepresentationType()); column >= 0)
      key += toC(item->text(column)) + L'\x1f';
  return key;
}

TreeWidget::ViewState TreeWidget::viewState() const {
  ViewState state;
  for (const QTreeWidgetItem* item : selectedItems()) state.selected.push_back(keyOf(item));
  state.current = keyOf(currentItem());
  state.currentColumn = currentColumn();
  state.scroll = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
  return state;
}

void TreeWidget::setViewState(const ViewState& state) {
  QSignalBlocker block(this);
  clearSelection();
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    const std::wstring key = keyOf(*it);
    if (key == state.current) setCurrentItem(*it, std::max(0, state.currentColumn), QItemSelectionModel::NoUpdate);
    if (std::find(state.selected.begin(), state.selected.end(), key) != state.selected.end()) (*it)->setSelected(true);
  }
  horizontalScrollBar()->setValue(state.scroll.first);
  verticalScrollBar()->setValue(state.scroll.second);
}

std::map<std::wstring, bool> TreeWidget::getExpandedArray() const {
  std::map<std::wstring, bool> expanded;
  for (QTreeWidgetItemIterator it(const_cast<TreeWidget*>(this)); *it; ++it) expanded[getKey(it)] = (*it)->isExpanded();
  return expanded;
}

void TreeWidget::refoldAlikeRows() {
  // Each row's key is looked up once; a row whose key is no other's keeps
  // its folding.
  std::vector<std::pair<QTreeWidgetItem*, std::wstring>> rows;
  std::map<std::wstring, bool> expanded;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    rows.emplace_back(*it, getKey(it));
    expanded[rows.back().second] = (*it)->isExpanded();
  }
  for (const auto& [row, key] : rows)
    if (const bool fold = expanded[key]; row->isExpanded() != fold) row->setExpanded(fold);
}

void TreeWidget::setExpandedArray(const std::map<std::wstring, bool>& expanded) {
  // No row to fold as it was: the rows are left as they are.
  if (expanded.empty()) return;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    auto found = expanded.find(getKey(it));
    if (found != expanded.end()) (*it)->setExpanded(found->second);
  }
}

void TreeWidget::shiftItem(bool up) {
  // The row of the ply the dialog moved: the first selected one, which the
  // current row need not be (a row deselected with Ctrl stays current).
  const QList<QTreeWidgetItem*> selected = selectedItems();
  QTreeWidgetItem* item = selected.isEmpty() ? currentItem() : selected.front();
  QTreeWidgetItem* parent = item ? item->parent() : nullptr;
  if (!parent) return;
  const int index = parent->indexOfChild(item);
  const int target = up ? index - 1 : index + 1;
  if (target < 0 || target >= parent->childCount()) return;
  // The two rows trade places: each takes the other's position, and so do
  // the rows under them (a ply's darts carry its position) and their steps.
  QTreeWidgetItem* sibling = parent->child(target);
  const bool expanded = parent->child(index)->isExpanded();
  QTreeWidgetItem* taken = parent->takeChild(index);
  const QVariant mine = taken->data(0, kPositionRole);
  const QVariant theirs = sibling->data(0, kPositionRole);
  for (auto [row, position] : {std::pair{taken, theirs}, std::pair{sibling, mine}}) {
    row->setData(0, kPositionRole, position);
    for (int i = 0; i < row->childCount(); ++i) row->child(i)->setData(0, kPositionRole, position);
  }
  if (const int step = getColumnPos(NameColumnTable::step, getRepresentationType()); step >= 0) {
    const QString myStep = taken->text(step);
    taken->setText(step, sibling->text(step));
    sibling->setText(step, myStep);
  }
  parent->insertChild(target, taken);
  taken->setExpanded(expanded);
  setCurrentItem(taken);
  emit itemClicked(taken, 0);
}

// ---------------------------------------------------------------- keys

void TreeWidget::keyPressEvent(QKeyEvent* event) {
  const int column = currentColumn();
  const bool editorOpen = isPersistentEditorOpen(currentItem(), column);
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool plain = modifiers == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Escape:
      if (plain && editorOpen) closePersistentEditor(currentItem(), column);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selectedItems().size() != 1 || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return;
      if (editorOpen)
        closePersistentEditor(currentItem(), column);
      else
        onDoubleClicked(currentItem(), column);
      return;
    case Qt::Key_Left:
      if (plain && !editorOpen) setCurrentItem(currentItem(), std::max(0, column - 1));
      return;
    case Qt::Key_Right:
      if (plain && !editorOpen) setCurrentItem(currentItem(), column + 1 < columnCount() ? column + 1 : column);
      return;
    case Qt::Key_Up:
      if (editorOpen) return;
      if (plain) setCurrentItem(itemAbove(currentItem()), column);
      if (modifiers == Qt::ShiftModifier) runNextItem(true);
      return;
    case Qt::Key_Down:
      if (editorOpen) return;
      if (plain) setCurrentItem(itemBelow(currentItem()), column);
      if (modifiers == Qt::ShiftModifier) runNextItem(false);
      return;
    case Qt::Key_Control:
      if (!editorOpen) m_copyMode = true;
      return;
    case Qt::Key_Space:
      if (plain && !editorOpen && currentItem() && currentItem()->childCount() > 0)
        currentItem()->setExpanded(!currentItem()->isExpanded());
      return;
    default: return;
  }
}

void TreeWidget::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Control) m_copyMode = false;
}

void TreeWidget::runNextItem(bool up) {
  QTreeWidgetItem* item = currentItem();
  if (!item || !m_treeBuilder) return;
  item->setSelected(true);
  const EditObject from = m_treeBuilder->toEditObject(item);
  QTreeWidgetItem* next = item;
  while (true) {
    next = up ? itemAbove(next) : itemBelow(next);
    const EditObject to = m_treeBuilder->toEditObject(next);
    if (!next) return;
    if (from.m_editObj == K::dart && to.m_editObj != K::dart && to.elementPos == from.elementPos) return;
    if (to.layupPos != from.layupPos) return;
    if (isElement(from) && !isElement(to)) return;
    if (from.m_editObj != K::dart && to.m_editObj == K::dart) continue;
    break;
  }
  setCurrentItem(next, currentColumn(), QItemSelectionModel::Select);
}

// ---------------------------------------------------------------- drag and drop

bool TreeWidget::countsAt(const QPoint& pos) const {
  const TreeRepState state = getRepresentationType();
  return pos.x() > m_layupWidth && (state == TreeRepState::CompleteRep || state == TreeRepState::PlyRep);
}

bool TreeWidget::acceptsDrop(const EditObject& target) const {
  const EditObject source = getCurrentObject();
  const bool sameLayup = source.layupPos == target.layupPos;
  if (source.m_editObj == K::dart) return sameLayup && isElement(target) && target.m_editObj != K::dart;
  if (!isElement(source)) return false;
  if (sameLayup && !isElement(target) && target.layupPos != kNotSet) return true;
  if (!isElement(target)) return false;
  return sameLayup || getRepresentationType() == TreeRepState::PlyRep;
}

void TreeWidget::dragEnterEvent(QDragEnterEvent* event) {
  event->acceptProposedAction();
}

void TreeWidget::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint pos = event->position().toPoint();
  const EditObject target = m_treeBuilder ? m_treeBuilder->toEditObject(itemAt(pos)) : EditObject{};
  if (countsAt(pos) && acceptsDrop(target))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TreeWidget::dropEvent(QDropEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (!countsAt(pos) || !m_treeBuilder) return;
  if (drop(m_treeBuilder->toEditObject(itemAt(pos)))) event->setAccepted(false);
}

void TreeWidget::dropSelectionAt(const QPoint& pos, bool copy) {
  if (!countsAt(pos) || !m_treeBuilder) return;
  const bool before = m_copyMode;
  m_copyMode = copy;
  drop(m_treeBuilder->toEditObject(itemAt(pos)));
  m_copyMode = before;
}

bool TreeWidget::drop(const EditObject& target) {
  const EditObject source = getCurrentObject();
  if (source.layupPos != target.layupPos || !isElement(source)) return false;
  if (source.m_editObj == K::dart) {
    if (!isElement(target)) return false;
    const std::vector<uint> darts = {source.dartPos};
    if (m_copyMode)
      emit copyDart(source.layupPos, source.elementPos, target.elementPos, darts);
    else
      emit moveDart(source.layupPos, source.elementPos, target.elementPos, darts);
    return false;
  }
  emitPlySignal(target);
  return isElement(target);
}

void TreeWidget::emitPlySignal(const EditObject& to) {
  const std::vector<EditObject> selected = getSelectedEditObjects();
  if (m_copyMode) {
    std::map<uint, std::vector<uint>> byLayup;
    for (const EditObject& o : selected) byLayup[o.layupPos].push_back(o.elementPos);
    emit copyPly(byLayup);
    return;
  }
  std::vector<uint> elements;
  for (const EditObject& o : selected) elements.push_back(o.elementPos);
  emit movePly(getCurrentObject().layupPos, elements, to.elementPos);
}
