/*
 * Shows the layups of a part and their elements as tree rows, maps rows back to the objects they
 * stand for, and exchanges the structure with a table file. For display, the fill methods read an
 * editor into a TableRow and fillColumnItem copies its cells into the visible columns; updateTree
 * drives this for the whole navigator, leaving element rows to createElementItem. Tree rows carry
 * a (layup, element) position under kPositionRole, which pairOf and toEditObject read back. For
 * import, createTable turns cells into rows, several checks may refuse them, findMaterialXML
 * completes them, and applyDataFromTable is the step that hands them to the editor.
 */
#include "QT/BaseTreeRepresentation.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"
#include "QT/QtStrings.h"
#include "QT/RowTextCache.h"
#include "QT/TreeWidget.h"

#include "AngleNames.h"
#include "MaterialCatalog.h"
#include "DrawingDocuments.h"
#include "TableStore.h"
#include "Text.h"
#include "UnitExchange.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace {

using N = NameColumnTable;
using K = EditObjType;

std::wstring hostName(const vcm3D::IModelObjectPtr& object) {
  return object ? object->GetName() : std::wstring();
}

std::uint32_t position(int value) {
  return static_cast<std::uint32_t>(value);
}

// Names and ids are each row's own; the other texts repeat from row to row.
bool isRowsOwnText(NameColumnTable type) {
  return type == N::designation || type == N::name;
}

// The 0xRRGGBB word of a colour cell ("#" and hex digits, as colourText
// writes it); the digits are read up to the first that is none.
std::uint32_t colourWord(const std::wstring& text) {
  // The loop starts at 1 to step over the "#" and takes at most eight digits, which is what 32
  // bits hold. "#ff8000" gives 0xFF8000, "#12x4" stops at the x and gives 0x12, and an empty text
  // gives 0.
  std::uint32_t word = 0;
  for (std::size_t i = 1; i < text.size() && i <= 8; ++i) {
    const wchar_t c = text[i];
    const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                      : c >= L'a' && c <= L'f' ? c - L'a' + 10
                      : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                               : -1;
    if (digit < 0) break;
    word = word << 4 | static_cast<std::uint32_t>(digit);
  }
  return word;
}

}  // namespace

std::wstring formatNumber(double value) {
  return zmapi::numberText(value);
}

std::wstring colourText(std::uint32_t rgb) {
  // The mask drops the top byte, and QColor::name() writes six lower-case digits: 0x01FF8000
  // becomes "#ff8000". colourWord reads this form back.
  return toC(QColor(QRgb(rgb & 0xFFFFFFu)).name());
}

QIntPair pairOf(QTreeWidgetItem* item) {
  // The fallback (0, 0) is also the position of the first element of the first layup, so a caller
  // that must tell the two apart has to test the item itself, as toEditObject does.
  if (!item) return {0, 0};
  return positionIn(item->data(0, kPositionRole)).value_or(QIntPair(0, 0));
}

QTreeWidgetItem* createItem(QTreeWidgetItem* parent, const QIntPair& pair, QTreeWidgetItem*& out) {
  auto* row = new NavigatorItem(parent, 0);
  row->setPosition(pair);
  return out = row;
}

BaseTreeRepresentation::BaseTreeRepresentation(QTreeWidget* tree, TreeRepState state)
    : m_tree(tree), m_treeRep(state) {}

void BaseTreeRepresentation::setHeaders() {
  if (!m_tree) return;
  // setHeaderLabels adds columns when there are too few but does not take surplus ones away.
  // Without the reset, going from twelve labels to nine would leave three old columns standing.
  m_tree->setColumnCount(0);
  QStringList labels;
  for (const ColumnUnit& unit : headerList)
    if (getFilterForHeader()(unit)) labels << toQ(unit.name());
  m_tree->setHeaderLabels(labels);
}

// ---------------------------------------------------------------- rows

void BaseTreeRepresentation::initRow(TableRow& row) const {
  RowTextScope texts(*this);
  // The fill's scratch row is only ever made from the empty row: it has the
  // same cells, and emptying their texts keeps their room.
  if (&row == &texts->scratchRow() && row.m_items.size() == texts->emptyRow().m_items.size()) {
    for (TableItem& cell : row) cell.m_value.clear();
    return;
  }
  row = texts->emptyRow();
}

bool BaseTreeRepresentation::isColumnVisible(NameColumnTable type) const {
  // The position is negative when this representation has no such column, and must be tested
  // before the header is asked about it.
  int pos = getColumnPos(type, m_treeRep);
  return pos >= 0 && m_tree && !m_tree->header()->isSectionHidden(pos);
}

void BaseTreeRepresentation::fillLayupRow(const ImpVisualCompEditorPtr& layup, TableRow& row) const {
  RowTextScope texts(*this);
  initRow(row);
  row.setValue(N::structures, toC(ItemKind::layup));
  if (!layup) return;
  bool specified = false;
  // The key is a hash that is worked out just when the running fill asks for keys.
  // isTableOfThisPart later matches table rows to layups by this same value.
  if (texts->elementKeys()) row.setValue(N::structuresID, layup->getObjectModelHash());
  // The qualified calls name the base class whose getter is meant and bypass virtual dispatch, so
  // an override in a derived editor is not used here.
  row.setValue(N::designation, layup->ocm3D::CommonBaseEditor::getDesignation());
  row.setValue(N::name, layup->ocm3D::CommonBaseEditor::getName());
  row.setValue(N::parent, hostName(layup->getParent(specified)));
  row.setValue(N::cs, hostName(layup->vcm3D::BaseVisualEditor::getLCS(specified)));
  row.setValue(N::material, layup->getMaterialName());
  row.setValue(N::materialID, layup->getMaterialLocation());
}

namespace {

// The element's editor as a `T`: the editor itself where its type is one,
// looked up otherwise.
template <class T, class Keeper>
std::shared_ptr<T> editorAs(const std::shared_ptr<Keeper>& keeper) {
  // The choice is made at compile time and the other branch is not instantiated, so a Keeper that
  // has no getEditor still compiles as long as it converts to T.
  if constexpr (std::is_convertible_v<Keeper*, T*>)
    return keeper;
  else
    return keeper->template getEditor<T>();
}

// Fills the cells that plies and cores share. The element is asked for one interface after
// another, and an interface it lacks leaves its cells as initRow made them, so a partly readable
// element still gives a row. A null keeper gives an empty row.
template <class Keeper>
void describeElement(const BaseTreeRepresentation& view, const std::wstring& layupName,
                     const std::shared_ptr<Keeper>& keeper, TableRow& row) {
  RowTextScope texts(view);
  view.initRow(row);
  if (!keeper) return;
  if (auto rebuilder = editorAs<ocm3D::RebuilderBaseImp>(keeper)) {
    row.setValue(N::structures, rebuilder->getModelType() == ocm3D::SingleModelType::Core ? StructuresType::core
                                                                                          : StructuresType::ply);
    row.setValue(N::materialID, texts->material(rebuilder->getMaterialXML()).location);
  }
  if (auto naming = editorAs<ocm3D::ICommonBaseEditor>(keeper)) {
    row.setValue(N::designation, naming->getDesignation());
    row.setValue(N::name, naming->getName());
  }
  row.setValue(N::parent, layupName);
  if (auto single = editorAs<vcm3D::BaseVisualSingleEditor>(keeper)) {
    // The coordinate system as the visual side reads it, from the element's
    // own editor: a ply is one, and needs no look-up.
    if (auto lcs = editorAs<ocm3D::ILCSBaseEditor>(keeper)) {
      // The coordinate system comes back through the handle; if no host object stands behind it,
      // hostName turns the null into an empty text.
      WrapSomething handle;
      bool specified = false;
      lcs->getLCS(handle, specified);
      row.setValue(N::cs, hostName(vcm3D::objectOf(handle)));
    }
    row.setValue(N::color, texts->colour(single->getParam().m_color));
  }
  if (auto visual = editorAs<vcm3D::IVisualEditor>(keeper)) {
    if (texts->elementKeys()) row.setValue(N::structuresID, visual->getObjectModelHash());
    row.setValue(N::material, texts->material(visual->getMaterialXML()).name);
  }
}

}  // namespace

void BaseTreeRepresentation::fillElementRow(const std::wstring& layupName, const EditorKeeperPtr& keeper,
                                            TableRow& row) const {
  describeElement(*this, layupName, keeper, row);
}

// Gives the same cells as the overload for a keeper, but with the concrete ply type editorAs can
// use the base classes directly instead of looking an editor up.
void BaseTreeRepresentation::fillElementRow(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply,
                                            TableRow& row) const {
  describeElement(*this, layupName, ply, row);
}

void BaseTreeRepresentation::fillPlyRow(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply,
                                        TableRow& row) const {
  RowTextScope texts(*this);
  // This must come first: it reaches initRow, which empties the row, so cells set before it would
  // be lost. The material id set below then replaces the one written by the shared part.
  fillElementRow(layupName, ply, row);
  if (!ply) return;
  const double mm = ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm);
  row.setValue(N::materialID, texts->material(ply->getMaterialXML()).location);
  auto [source, specified] = ply->getSourcePly();
  // The name of the source ply is asked for just when there is a source; otherwise the cell is an
  // empty text.
  row.setValue(N::plySource, source ? ply->getSourcePlyName() : L"");
  row.setValue(N::direction, texts->direction(ply->getAngleType(), ply->getAngle()));
  row.setValue(N::thickness, texts->number(ply->getThickness(ocm3D::ThickenssType::common) * mm));
  row.setValue(N::thicknessMonolayer, texts->number(ply->getThickness(ocm3D::ThickenssType::monolayer) * mm));
  row.setValue(N::rectifyStatus, texts->rectified(ply->getRectifyStatus(texts->rectifiedLibrary())));
}

// ---------------------------------------------------------------- items

void BaseTreeRepresentation::setColumnValue(const TableRow& row, NameColumnTable type, QTreeWidgetItem* item) const {
  // For callers that set a single column. fillColumnItem does the cast once per row and passes the
  // result to the other overload, so a row with many columns does not repeat it.
  setColumnValue(row, type, item, dynamic_cast<NavigatorItem*>(item));
}

void BaseTreeRepresentation::setColumnValue(const TableRow& row, NameColumnTable type, QTreeWidgetItem* item,
                                            NavigatorItem* filled) const {
  RowTextScope texts(*this);
  const TableItem* cell = row.getItemByNavigatorType(type);
  const int pos = texts->column(type);
  // An empty cell is skipped, not written, so a text that the item already has in this column
  // stays. Columns the view does not have are skipped the same way.
  if (!cell || cell->m_value.empty() || pos < 0) return;
  const QString text = isRowsOwnText(type) ? toQ(cell->m_value) : texts->shared(pos, cell->m_value);
  if (filled)
    filled->fillText(pos, text);
  else
    item->setText(pos, text);
}

void BaseTreeRepresentation::fillColumnItem(const TableRow& row, QTreeWidgetItem* item) const {
  RowTextScope texts(*this);
  auto* filled = dynamic_cast<NavigatorItem*>(item);
  for (const auto& [type, column] : texts->shownColumns()) setColumnValue(row, type, item, filled);
  const TableItem* colour = row.getItemByNavigatorType(N::color);
  if (!colour || colour->m_value.empty()) return;
  QColor value(QRgb(colourWord(colour->m_value)));
  // The colour is stored before the visibility test, even when the row is not shaded now:
  // updateColors takes it from this role when the colour column is shown again.
  item->setData(0, kColorRole, value);
  if (!row.isItemVisible(N::color)) return;
  if (filled)
    filled->setShade(texts->shadedColumns(), true, value.rgb());
  else
    paintItem(item, value);
}

void BaseTreeRepresentation::fillCommonColumnLayupItem(const ImpVisualCompEditorPtr& layup,
                                                       QTreeWidgetItem* item) const {
  TableRow row;
  fillLayupRow(layup, row);
  fillColumnItem(row, item);
}

void BaseTreeRepresentation::fillPlyItem(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply,
                                         QTreeWidgetItem* item) {
  fillColumnPlyItem(layupName, ply, item);
  fillDartItem(ply, item);
}

void BaseTreeRepresentation::fillColumnPlyItem(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply,
                                               QTreeWidgetItem* item) {
  RowTextScope texts(*this);
  // The scratch row is shared by the plies of a fill and overwritten by the next one, so its
  // contents must be copied into the item before returning and no reference to it may be kept.
  TableRow& row = texts->scratchRow();
  fillPlyRow(layupName, ply, row);
  fillColumnItem(row, item);
}

// Adds nothing at this level. fillPlyItem calls it after the columns of the ply are filled, so the
// ply's row is complete by then.
void BaseTreeRepresentation::fillDartItem(const ImpVisualPlyEditorPtr&, QTreeWidgetItem*) {}

QTreeWidgetItem* BaseTreeRepresentation::createElementItem(const std::wstring&, const EditorKeeperPtr&,
                                                           QTreeWidgetItem*, const QIntPair&) {
  // updateTree takes a null row to mean that the element is not shown, and gives it no step
  // number.
  return nullptr;
}

// The columns a coloured row shades are the representation's own: they are
// worked out once.
std::uint32_t BaseTreeRepresentation::shadedColumns() const {
  if (!m_shadedColumns)
    m_shadedColumns = m_rowTexts ? m_rowTexts->shadedColumns() : RowTextCache::shadedColumnsOf(*this);
  return *m_shadedColumns;
}

ValueTexts& BaseTreeRepresentation::valueTexts() const {
  if (!m_valueTexts) m_valueTexts = std::make_shared<ValueTexts>();
  return *m_valueTexts;
}

void BaseTreeRepresentation::paintItem(QTreeWidgetItem* item, const QColor& colour) const {
  paintItem(item, colour, shadedColumns());
}

void BaseTreeRepresentation::paintItem(QTreeWidgetItem* item, const QColor& colour, std::uint32_t shaded) const {
  // Transparent stands for "no shade". The comparison includes alpha, so opaque black still counts
  // as a colour although its red, green and blue are the same zeros. Items that are not
  // NavigatorItem rows are left alone.
  if (auto* row = dynamic_cast<NavigatorItem*>(item))
    row->setShade(shaded, colour != QColor(Qt::transparent), qRgb(colour.red(), colour.green(), colour.blue()));
}

QList<QTreeWidgetItem*> BaseTreeRepresentation::getAllPlyItems() const {
  QList<QTreeWidgetItem*> items;
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
    // Rows are taken by depth and not by kind: the direct children of the top-level rows, cores
    // included. The top-level rows themselves and anything below the children are not returned.
    QTreeWidgetItem* top = m_tree->topLevelItem(i);
    for (int j = 0; j < top->childCount(); ++j) items.append(top->child(j));
  }
  return items;
}

void BaseTreeRepresentation::updateColors(bool transparent) const {
  const std::uint32_t shaded = shadedColumns();
  // Hiding clears the shade but not the colour kept under kColorRole, which is why showing the
  // column again can restore it without asking the editors. The set of shaded columns is worked
  // out once for the whole loop.
  for (QTreeWidgetItem* item : getAllPlyItems())
    paintItem(item, transparent ? QColor(Qt::transparent) : item->data(0, kColorRole).value<QColor>(), shaded);
}

void BaseTreeRepresentation::setSectionHidden(int column, bool hide) {
  m_tree->header()->setSectionHidden(column, hide);
  // Row shading follows the colour column: hiding the column removes it and showing the column
  // brings it back. Other columns do not affect it.
  if (column == getColumnPos(N::color, m_treeRep)) updateColors(hide);
}

// No warning gives an icon without a picture and a changed source gives a glyph; the remaining
// warning types share a red square with a white exclamation mark.
QIcon BaseTreeRepresentation::getCustomIcon(ocm3D::WarningType type) {
  if (type == ocm3D::wt_none) return QIcon(QPixmap());
  if (type == ocm3D::wt_changeSource) return QIcon(getIcon(QChar(0xE100), IconSource::is_zenmar, 16));
  QPixmap pixmap(16, 16);
  pixmap.fill(QColor(255, 82, 82));
  QPainter painter(&pixmap);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("!"));
  return QIcon(pixmap);
}

// ---------------------------------------------------------------- fill

void clearRows(QTreeWidget& tree) {
  if (auto* own = qobject_cast<TreeWidget*>(&tree))
    own->clearRows();
  else
    tree.clear();
}

void BaseTreeRepresentation::updateTree(NavigatorPtr navigator) {
  RowTextScope texts(*this, false);
  // The old rows go before the navigator is tested, so a null navigator leaves an empty tree and
  // not the rows of the previous part.
  clearRows(*m_tree);
  m_hasTechnological = false;
  if (!navigator) return;
  const std::vector<std::wstring> names = navigator->getLayupNames();
  const int stepColumn = getColumnPos(N::step, m_treeRep);
  // The step runs on through all layups and is not restarted: layups with three and two shown
  // elements are numbered 1 to 3 and 4 to 5.
  int step = 1;
  for (unsigned i = 0; i < names.size(); ++i) {
    ImpVisualCompEditorPtr layup = navigator->getLayupEditor(i);
    auto* item = new NavigatorItem(0);
    // The element index -1 marks the row as the layup itself, which keeps it distinct from its
    // first element at (i, 0).
    item->setData(0, kPositionRole, positionData(QIntPair(static_cast<int>(i), -1)));
    if (layup && layup->isTechnologicalLayup()) m_hasTechnological = true;
    fillCommonColumnLayupItem(layup, item);
    // A layup whose editor is null keeps its top-level row but gets no children, so the later rows
    // still have the index the navigator uses.
    for (unsigned j = 0; layup && j < navigator->getElementCount(i); ++j) {
      EditorKeeperPtr keeper = layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::EditorKeeper>(j);
      QTreeWidgetItem* child =
          createElementItem(names[i], keeper, item, QIntPair(static_cast<int>(i), static_cast<int>(j)));
      if (!child) continue;
      if (auto* row = dynamic_cast<NavigatorItem*>(child); row && stepColumn >= 0)
        row->setStep(stepColumn, step);
      else if (stepColumn >= 0)
        child->setText(stepColumn, QString::number(step));
      ++step;
    }
    // The layup joins the tree after its children are in place, so the view takes in the finished
    // branch at once. setExpanded has to follow, because an item that belongs to no tree has no
    // view to expand in.
    m_tree->addTopLevelItem(item);
    item->setExpanded(true);
  }
}

// ---------------------------------------------------------------- addresses

EditObjType BaseTreeRepresentation::getLayupType(QTreeWidgetItem* item) const {
  if (!item || item->text(0) != ItemKind::layup) return K::unknown;
  if (item->childCount() == 0) return K::emptyLayup;
  // The first child decides for the whole layup, which relies on a layup holding elements of one
  // kind. A first child of another kind gives unknown.
  QString first = item->child(0)->text(0);
  if (first == ItemKind::ply) return K::plyLayup;
  if (first == ItemKind::core) return K::coreLayup;
  if (first == ItemKind::zone) return K::zoneLayup;
  return K::unknown;
}

EditObject BaseTreeRepresentation::toEditObject(QTreeWidgetItem* item) const {
  if (!item) return {};
  QIntPair pair = pairOf(item);
  QString kind = item->text(0);
  if (kind == ItemKind::layup) return {getLayupType(item), position(pair.first), kNotSet, kNotSet};
  if (kind == ItemKind::ply) return {K::ply, position(pair.first), position(pair.second), kNotSet};
  if (kind == ItemKind::core) return {K::core, position(pair.first), position(pair.second), kNotSet};
  // Rows of other kinds give an empty EditObject. getSelectedEditObjects keeps these too, so its
  // result has one entry per selected row.
  return {};
}

EditObject BaseTreeRepresentation::getCurrentObject() const {
  QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
  return selected.isEmpty() ? EditObject{} : toEditObject(selected.front());
}

std::vector<EditObject> BaseTreeRepresentation::getSelectedEditObjects() const {
  std::vector<EditObject> objects;
  for (QTreeWidgetItem* item : m_tree->selectedItems()) objects.push_back(toEditObject(item));
  return objects;
}

QTreeWidgetItem* BaseTreeRepresentation::findSelectedItem(EditObject object) const {
  for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Selected); *it; ++it) {
    QTreeWidgetItem* item = *it;
    // A dart is recognised by its kind and by the number in column 1, not by the stored position.
    // Other objects are compared by layup and element position. Just the selected rows are
    // searched, so null means "not selected" and not "not in the tree".
    if (object.m_editObj == K::dart) {
      if (item->data(1, Qt::EditRole).toUInt() == object.dartPos && item->text(0) == ItemKind::dart) return item;
      continue;
    }
    if (pairOf(item) == QIntPair(static_cast<int>(object.layupPos), static_cast<int>(object.elementPos)))
      return item;
  }
  return nullptr;
}

bool BaseTreeRepresentation::isEditable(EditObject object, int column) const {
  const auto kind = static_cast<std::uint32_t>(getNameColumn(column, m_treeRep));
  switch (object.m_editObj) {
    case K::ply:
    case K::core:
    case K::plyLayup:
    case K::coreLayup:
    // Bit n of the mask says whether column kind n may be edited; bits 2, 3, 4, 7, 9, 10, 18 and
    // 19 are set. For kind 4 the shift leaves 0xC069, which is odd, so it is editable; for kind 5
    // it leaves 0x6034, so it is not. The test against 20 keeps the shift within the word. The
    // mask depends on the numeric values of NameColumnTable and must change with them.
    case K::emptyLayup: return kind < 20 && ((0xC069Cu >> kind) & 1u);
    case K::dart: return kind == 3 || kind == 4;
    case K::zone: return kind == 2 || kind == 3 || kind == 4;
    default: return false;
  }
}

bool BaseTreeRepresentation::canEditByEnter(QTreeWidgetItem*, int column) const {
  N kind = getNameColumn(column, m_treeRep);
  return kind != N::structures && kind != N::icon;
}

void BaseTreeRepresentation::unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const {
  out = {{N::icon, 0}, {N::structures, 1}};
}

// ---------------------------------------------------------------- table exchange

std::vector<std::wstring> BaseTreeRepresentation::getVisibleHeaderLabels() const {
  std::vector<std::wstring> titles;
  for (const ColumnUnit& unit : headerList) {
    if (unit.type == N::icon || !isColumnVisible(unit.type)) continue;
    titles.push_back(unit.name());
    // The two id columns have no visibility of their own here: each title directly follows the
    // column it belongs to. Exported cells have to keep this order, because createTable assigns
    // cells to columns by position.
    if (unit.type == N::structures) titles.push_back(LoadString(IDS_ELEMENT_ID_COLUMN));
    if (unit.type == N::material) titles.push_back(LoadString(IDS_MATERIAL_ID_COLUMN));
  }
  return titles;
}

std::vector<std::wstring> BaseTreeRepresentation::getDataForExport(NavigatorPtr, std::vector<std::wstring>&) {
  return {L""};
}

bool BaseTreeRepresentation::exportData(NavigatorPtr navigator) {
  std::vector<std::wstring> titles;
  std::vector<std::wstring> data = getDataForExport(std::move(navigator), titles);
  return ZenmarAppl::SaveTable(titles, data);
}

namespace {

// The columns a table read back takes, by their titles in the language of
// the texts now; a column of any other title is left out.
std::unordered_map<std::wstring, N> columnsByTitle() {
  static const std::pair<int, N> recognised[] = {
      {IDS_STRUCTURE_TREE_COLUMN, N::structures}, {IDS_ELEMENT_ID_COLUMN, N::structuresID},      {IDS_DESIGNATION_TREE_COLUMN, N::designation},
      {IDS_NAME_TREE_COLUMN, N::name},       {IDS_PARENT_TREE_COLUMN, N::parent},            {IDS_DIRECTION_TREE_COLUMN, N::direction},
      {IDS_PLYSOURCE_TREE_COLUMN, N::plySource},  {IDS_CS_TREE_COLUMN, N::cs},                {IDS_MATERIAL_TREE_COLUMN, N::material},
      {IDS_MATERIAL_ID_COLUMN, N::materialID}, {IDS_MATERIAL_THICKNESS_TREE_COLUMN, N::thickness},         {IDS_MATERIAL_THICKNESS_MONOLAYER_TREE_COLUMN, N::thicknessMonolayer},
      {IDS_COLOR_TREE_COLUMN, N::color},      {IDS_SCALE_TREE_COLUMN, N::scale},             {IDS_CELLSIZE_TREE_COLUMN, N::cellSize},
      {IDS_DRAPE_WRN_ANGLE_LIMIT_TREE_COLUMN, N::drapeWrnAnlgeLimit}, {IDS_DRAPE_ANLGE_LIMIT_TREE_COLUMN, N::drapeAngleLimit}, {IDS_DRAPE_MAX_DEVIATION_TREE_COLUMN, N::drapeMaxDeviation},
      {IDC_MATERIAL_TYPE_TREE_COLUMN, N::materialType}};
  std::unordered_map<std::wstring, N> byTitle;
  // The titles are loaded on each call, so the map follows the current language although the list
  // of ids is static. If two ids load the same text, emplace keeps the first.
  for (const auto& [id, type] : recognised) byTitle.emplace(LoadString(id), type);
  return byTitle;
}

// The kind text the structures column gives each layup and element of the
// part, by element key.
std::map<std::wstring, std::wstring> kindsByKey(vcm3D::ImpVisualCompositeEditor& editor) {
  std::map<std::wstring, std::wstring> kinds;
  for (unsigned i = 0; i < editor.getLayupCount(); ++i) {
    ImpVisualCompEditorPtr layup = editor.getLayupEditor(i);
    if (!layup) continue;
    kinds[layup->getObjectModelHash()] = toC(ItemKind::layup);
    for (std::size_t j = 0; j < layup->getRebuilderCount(); ++j) {
      auto visual = layup->getElementEditor<vcm3D::IVisualEditor>(j);
      auto element = layup->getElementEditor<ocm3D::RebuilderBaseImp>(j);
      if (!visual || !element) continue;
      const ocm3D::SingleModelType type = element->getModelType();
      // An element that is neither ply nor core is entered with an empty kind. Its key is thus
      // known to the part, but a row that gives a kind for it will not match.
      kinds[visual->getObjectModelHash()] = type == ocm3D::SingleModelType::Ply    ? StructuresType::ply
                                            : type == ocm3D::SingleModelType::Core ? StructuresType::core
                                                                                   : std::wstring();
    }
  }
  return kinds;
}

// Whether the table is one of this part's structure: it has the key column,
// rows, and every row that carries a key names by it a layup or an element
// of the part of the row's own kind. A key is a hash of a host id, which a
// part numbered alike shares: one row naming a layup of this part by chance
// does not make another part's table this part's, whose other rows would
// remove what they do not name. When it is not, the user is told why and
// false is answered.
bool isTableOfThisPart(const std::vector<std::wstring>& titles, const std::vector<TableRow>& rows,
                       vcm3D::ImpVisualCompositeEditor& editor) {
  const std::wstring keyTitle = LoadString(IDS_ELEMENT_ID_COLUMN);
  // Returns false in all cases, so a check can report and leave in one statement. The key title is
  // argument 0 of the message and the caller's values start at 1. If the loaded text is no valid
  // format string, it is shown unformatted instead of letting the exception out.
  auto refuse = [&](int text, const auto&... args) {
    std::wstring shown = LoadString(text);
    try {
      shown = fmt::format(fmt::runtime(shown), keyTitle, args...);
    } catch (const fmt::format_error&) {
    }
    ZenmarAppl::showBalloon(shown, zmapi::zmMessageError, zmapi::zmButtonSetOk, false);
    return false;
  };
  // A column the table gives twice (a spreadsheet column renamed as
  // another) leaves which of the two holds the values unknown: taking either
  // could empty every field of that column.
  const std::unordered_map<std::wstring, N> read = columnsByTitle();
  std::set<std::wstring> seen;
  // Titles that are not recognised may repeat, since createTable drops their columns anyway.
  for (const std::wstring& title : titles)
    if (read.count(title) && !seen.insert(title).second) return refuse(IDS_TABLE_REPEATED_COLUMN, title);
  if (std::find(titles.begin(), titles.end(), keyTitle) == titles.end()) return refuse(IDS_TABLE_NO_KEY_COLUMN);
  if (rows.empty()) return refuse(IDS_TABLE_NO_ROWS);
  const std::map<std::wstring, std::wstring> kinds = kindsByKey(editor);
  // Asked before the rows are looked at singly, so that a table with no key of this part gets a
  // message about the whole table and not about its first row.
  const bool matches = std::any_of(rows.begin(), rows.end(), [&](const TableRow& row) {
    return kinds.count(row.getValue(NameColumnTable::structuresID)) != 0;
  });
  if (!matches) return refuse(IDS_TABLE_NO_MATCHING_ROW);
  // A layup or element given by two rows (a row copied in a spreadsheet)
  // leaves which of them holds its values unknown, as a column given twice
  // does: taking the first would drop the other's edits without a word.
  std::map<std::wstring, std::size_t> firstRowOf;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::wstring key = rows[r].getValue(NameColumnTable::structuresID);
    if (key.empty()) continue;  // a new element
    auto found = kinds.find(key);
    // A table without the structures column names no kind: the key alone is asked for.
    const bool kindGiven = rows[r].getItemByNavigatorType(NameColumnTable::structures) != nullptr;
    const std::wstring kind = rows[r].getValue(NameColumnTable::structures);
    // The key alone is not enough when the kind is given: a key that belongs to a ply here, in a
    // row that says core, is refused as foreign. Rows are reported counting from one.
    if (found == kinds.end() || (kindGiven && found->second != kind))
      return refuse(IDS_TABLE_FOREIGN_ROW, r + 1, key, kindGiven ? kind : std::wstring(L"?"));
    // When the key is already there, emplace leaves the earlier index in place and hands it back,
    // so both rows can be named: indices 1 and 4 are reported as rows 2 and 5.
    if (auto [first, isNew] = firstRowOf.emplace(key, r); !isNew)
      return refuse(IDS_TABLE_REPEATED_ROW, key, first->second + 1, r + 1);
  }
  // A ply or core row under another layup than its own would take it out of
  // its layup and put it nowhere: a table moves nothing between layups. The
  // layup of each element, and the names the table's own rows give each
  // key, are gathered once, so that a table of many plies is looked over
  // in one pass.
  std::map<std::wstring, unsigned> layupOf;
  for (unsigned i = 0; i < editor.getLayupCount(); ++i)
    if (ImpVisualCompEditorPtr layup = editor.getLayupEditor(i))
      for (std::size_t j = 0; j < layup->getRebuilderCount(); ++j)
        if (auto visual = layup->getElementEditor<vcm3D::IVisualEditor>(j))
          layupOf.emplace(visual->getObjectModelHash(), i);
  std::map<std::wstring, std::vector<std::wstring>> namedInTable;
  for (const TableRow& row : rows)
    namedInTable[row.getValue(NameColumnTable::structuresID)].push_back(row.getValue(NameColumnTable::designation) +
                                                                         L" " + row.getValue(NameColumnTable::name));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].getItemByNavigatorType(NameColumnTable::parent)) continue;
    const std::wstring key = rows[r].getValue(NameColumnTable::structuresID);
    if (key.empty()) continue;
    auto held = layupOf.find(key);
    // The map holds elements and no layups, so the layups' own rows end here and their parent cell
    // is not checked.
    if (held == layupOf.end()) continue;
    ImpVisualCompEditorPtr layup = editor.getLayupEditor(held->second);
    // The layup as the navigator lists it, as it is named, or as its own
    // row of the table renames it.
    std::vector<std::wstring> names = {editor.getDisplayLayupName(layup),
                                       layup->getDesignation() + L" " + layup->getName()};
    // Both the old and the new name are accepted. If the part has "L1 Skin" and the layup's row
    // renames it to "L2 Skin", its plies may give either as parent, whether or not the user
    // changed that column too.
    if (auto renamed = namedInTable.find(layup->getObjectModelHash()); renamed != namedInTable.end())
      names.insert(names.end(), renamed->second.begin(), renamed->second.end());
    const std::wstring parent = rows[r].getValue(NameColumnTable::parent);
    if (std::find(names.begin(), names.end(), parent) == names.end())
      return refuse(IDS_TABLE_OTHER_LAYUP, r + 1, parent, names.front());
  }
  return true;
}

// The layups of the part that no row of the table names: reading the table
// removes them. Their names, one a line.
std::wstring layupsWithoutRow(const std::vector<TableRow>& rows, vcm3D::ImpVisualCompositeEditor& editor) {
  std::wstring names;
  for (unsigned i = 0; i < editor.getLayupCount(); ++i) {
    ImpVisualCompEditorPtr layup = editor.getLayupEditor(i);
    if (!layup) continue;
    const std::wstring key = layup->getObjectModelHash();
    const bool named = std::any_of(rows.begin(), rows.end(), [&](const TableRow& row) {
      return row.getValue(NameColumnTable::structuresID) == key;
    });
    // Each name begins with its own line break, so the result can be appended to the question as
    // it is. An empty result tells importData that there is nothing to ask.
    if (!named) names += L"\n - " + editor.getDisplayLayupName(layup);
  }
  return names;
}

}  // namespace

// Every refusal comes before applyDataFromTable, so a false answer means this method has handed no
// data to the editor. The question about removed layups is asked last, once the table has passed
// the other checks, and an answer other than Yes stops the import.
bool BaseTreeRepresentation::importData(CompositeAppMngPtr appMng) {
  std::vector<std::wstring> titles, data;
  std::vector<bool> given;
  if (!ZenmarAppl::ReadTable(titles, data, given)) return false;
  auto editor = appMng ? appMng->getMainEditor() : nullptr;
  if (!editor) return false;
  std::vector<TableRow> rows = createTable(titles, data, given);
  // A file that is no table of this part changes nothing.
  if (!isTableOfThisPart(titles, rows, *editor)) return false;
  // A table of the plies view has no layup rows: it must not remove layups.
  const bool canDeleteLayups = m_treeRep != TreeRepState::PlyRep;
  // Two elements must not end the read with one designation.
  if (auto shared = editor->designationSharedAfterTable(rows, canDeleteLayups)) {
    std::wstring shown = LoadString(IDS_TABLE_DESIGNATION_TAKEN);
    try {
      shown = fmt::format(fmt::runtime(shown), LoadString(IDS_ELEMENT_ID_COLUMN), shared->row, shared->designation,
                          shared->other);
    } catch (const fmt::format_error&) {
    }
    ZenmarAppl::showBalloon(shown, zmapi::zmMessageError, zmapi::zmButtonSetOk, false);
    return false;
  }
  if (canDeleteLayups) {
    const std::wstring removed = layupsWithoutRow(rows, *editor);
    if (!removed.empty()) {
      const zmapi::zmMessageButtonEnum answer =
          ZenmarAppl::showMessageDialog(LoadString(IDS_TABLE_REMOVES_LAYUPS) + removed, LoadString(IDS_LOAD_FROM_NAME),
                                        L"", L"", L"", L"", zmapi::zmMessageQuestion, zmapi::zmButtonSetYesNo, true);
      if (answer != zmapi::zmButtonYes) return false;
    }
  }
  // Must run before the rows are applied: the table holds material ids, and this adds the material
  // descriptions found for them.
  findMaterialXML(rows, appMng);
  editor->applyDataFromTable(rows, appMng, canDeleteLayups);
  return true;
}

std::vector<TableRow> createTable(const std::vector<std::wstring>& titles, const std::vector<std::wstring>& data,
                                  const std::vector<bool>& given) {
  if (titles.empty()) return {};
  const std::unordered_map<std::wstring, N> byTitle = columnsByTitle();
  std::vector<std::optional<N>> columns;
  columns.reserve(titles.size());
  for (const std::wstring& title : titles) {
    const auto found = byTitle.find(title);
    columns.push_back(found == byTitle.end() ? std::nullopt : std::optional<N>(found->second));
  }
  const std::size_t width = titles.size();
  // The cells lie row after row in one vector, cell c of row r at r * width + c. The division
  // drops an incomplete last row: three titles and seven cells give two rows, and the seventh cell
  // is ignored.
  std::vector<TableRow> rows(data.size() / width);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < width; ++c)
      if (const std::size_t at = r * width + c; columns[c] && (at >= given.size() || given[at]))
        rows[r].insert(*columns[c], data[at], false);
  return rows;
}

// Looks for the material of each row in three places, in this order: the layups and plies of the
// part, the earlier rows of the table, and the catalogue. Rows without a material id are left
// unchanged. Without an editor the search starts at the table rows.
void BaseTreeRepresentation::findMaterialXML(std::vector<TableRow>& rows, CompositeAppMngPtr appMng) {
  auto editor = appMng ? appMng->getMainEditor() : nullptr;
  for (TableRow& row : rows) {
    const std::wstring id = row.getValue(N::materialID);
    if (id.empty()) continue;
    std::wstring xml;
    bool found = false;
    for (unsigned i = 0; editor && i < editor->getLayupCount(); ++i) {
      ImpVisualCompEditorPtr layup = editor->getLayupEditor(i);
      if (!layup) continue;
      if (layup->getMaterialLocation() == id) {
        // When the id is that of a layup, just a layup row takes the text. Another row counts as
        // found with an empty text, which is stored below and lets the element fall back to its
        // layup's material.
        if (row.getValue(N::structures) == toC(ItemKind::layup)) xml = layup->ocm3D::RebuilderBaseImp::getMaterialXML();
        found = true;
        break;
      }
      for (unsigned j = 0; j < editor->getElementCount(i); ++j) {
        auto ply = editor->getPlyEditor({i, j});
        if (!ply || ply->getMaterialLocation() != id) continue;
        xml = ply->getMaterialXML();
        found = true;
        // This leaves the loop over the plies and not the one over the layups, so a match in a
        // later layup replaces this text.
        break;
      }
    }
    if (!found) {
      for (const TableRow& other : rows) {
        // Rows from this one on have not been completed yet, so the search ends here. If rows 1
        // and 4 share an id the part does not use, row 4 takes the text row 1 got and the
        // catalogue is not asked again.
        if (&other == &row) break;
        if (other.getValue(N::materialID) == id && !other.getValue(N::materialXML).empty()) {
          xml = other.getValue(N::materialXML);
          found = true;
          break;
        }
      }
    }
    if (!found) xml = getTolmeraIntegrator()->GetMaterialXML(id, ocm3D::getPropCodes());
    // An id the catalogue does not know (another installation's, or a cell
    // damaged) gives no material: the row then carries none, and the element
    // keeps its own instead of falling back to its layup's.
    if (!found && xml.empty()) continue;
    row.insert(N::materialXML, xml, false);
  }
}
