#include "QT/TreeWidget.h"

#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"
#include "QT/CDrawDelegate.h"
#include "QT/QtStrings.h"

#include "AngleNames.h"
#include "UnitExchange.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <sstream>

namespace {

using N = NameColumnTable;
constexpr int kIdsActualRectify = 11048;
constexpr int kIdsNonActualRectify = 11049;

EditObject noObject() {
  return {};
}

QIntPair pairOf(QTreeWidgetItem* item) {
  QVariant value = item->data(0, kPositionRole);
  if (value.canConvert<QIntPair>()) return value.value<QIntPair>();
  return {0, 0};
}

std::wstring hostName(const vcm3D::IModelObjectPtr& object) {
  return object ? object->GetName() : std::wstring();
}

std::wstring number(double value) {
  std::wostringstream out;
  out << value;
  return out.str();
}

std::wstring colourText(std::uint32_t rgb) {
  return toC(QColor(QRgb(rgb & 0xFFFFFFu)).name());
}

// Row texts copied into the cells, in this order; step, included, color and
// the id columns are not shown from the row.
const N kShownFromRow[] = {N::structures,    N::designation, N::name,       N::parent,
                           N::included,      N::direction,   N::plySource,  N::cs,
                           N::material,      N::thickness,   N::thicknessMonolayer, N::materialType,
                           N::scale,         N::cellSize,    N::drapeWrnAnlgeLimit, N::drapeAngleLimit,
                           N::drapeMaxDeviation, N::rectifyStatus};

}  // namespace

// ---------------------------------------------------------------- base representation

void BaseTreeRepresentation::initRow(TableRow& row) const {
  row.m_items.clear();
  for (const ColumnUnit& unit : headerList) {
    if (unit.type == N::icon) continue;
    bool visible = isColumnVisible(unit.type);
    row.insert(unit.type, L"", visible);
    if (unit.type == N::structures) row.insert(N::structuresID, L"", visible);
    if (unit.type == N::material) row.insert(N::materialID, L"", visible);
  }
}

bool BaseTreeRepresentation::isColumnVisible(NameColumnTable type) const {
  int pos = getColumnPos(type, m_treeRep);
  return pos >= 0 && m_tree && !m_tree->header()->isSectionHidden(pos);
}

void BaseTreeRepresentation::fillLayupRow(const ImpVisualCompEditorPtr& layup, TableRow& row) const {
  initRow(row);
  row.setValue(N::structures, L"Laminate");
  if (!layup) return;
  bool specified = false;
  row.setValue(N::structuresID, layup->getObjectModelHash());
  row.setValue(N::designation, layup->ocm3D::CommonBaseEditor::getDesignation());
  row.setValue(N::name, layup->ocm3D::CommonBaseEditor::getName());
  row.setValue(N::parent, hostName(layup->getParent(specified)));
  row.setValue(N::cs, hostName(layup->vcm3D::BaseVisualEditor::getLCS(specified)));
  row.setValue(N::material, layup->getMaterialName());
  row.setValue(N::materialID, layup->getMaterialLocation());
}

void BaseTreeRepresentation::fillElementRow(const std::wstring& layupName, const ImpVisualCompEditorPtr& layup,
                                            std::size_t element, TableRow& row) const {
  initRow(row);
  if (!layup) return;
  if (auto rebuilder = layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::RebuilderBaseImp>(element)) {
    row.setValue(N::structures, rebuilder->getModelType() == ocm3D::SingleModelType::Core ? L"Core" : L"Ply");
    row.setValue(N::materialID, rebuilder->getMaterialLocation());
  }
  if (auto naming = layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::ICommonBaseEditor>(element)) {
    row.setValue(N::designation, naming->getDesignation());
    row.setValue(N::name, naming->getName());
  }
  row.setValue(N::parent, layupName);
  if (auto single = layup->ocm3D::CompRebuilder::getElementEditor<vcm3D::BaseVisualSingleEditor>(element)) {
    bool specified = false;
    row.setValue(N::cs, hostName(single->vcm3D::BaseVisualEditor::getLCS(specified)));
    row.setValue(N::color, colourText(single->getParam().m_color));
  }
  if (auto visual = layup->ocm3D::CompRebuilder::getElementEditor<vcm3D::IVisualEditor>(element)) {
    row.setValue(N::structuresID, visual->getObjectModelHash());
    row.setValue(N::material, visual->getMaterialName());
  }
}

void BaseTreeRepresentation::fillPlyRow(const std::wstring& layupName,
                                        const std::shared_ptr<vcm3D::ImpVisualPlyEditor>& ply, TableRow& row) const {
  if (!ply) return;
  const double mm = ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm);
  row.setValue(N::materialID, ply->getMaterialLocation());
  auto [source, specified] = ply->getSourcePly();
  row.setValue(N::plySource, source ? ply->getSourcePlyName() : L"");
  row.setValue(N::direction, ocm3D::getAngleName(ply->getAngleType(), ply->getAngle()));
  row.setValue(N::thickness, number(ply->getThickness(ocm3D::ThickenssType::common) * mm));
  row.setValue(N::thicknessMonolayer, number(ply->getThickness(ocm3D::ThickenssType::monolayer) * mm));
  row.setValue(N::rectifyStatus, LoadString(ply->getRectifyStatus() ? kIdsActualRectify : kIdsNonActualRectify));
  (void)layupName;
}

void BaseTreeRepresentation::setColumnValue(const TableRow& row, NameColumnTable type, QTreeWidgetItem* item) const {
  std::wstring text = row.getValue(type);
  int pos = getColumnPos(type, m_treeRep);
  if (!text.empty() && pos >= 0) item->setText(pos, toQ(text));
}

void BaseTreeRepresentation::fillColumnItem(const TableRow& row, QTreeWidgetItem* item) const {
  for (N type : kShownFromRow) setColumnValue(row, type, item);
  std::wstring colour = row.getValue(N::color);
  if (colour.size() > 1) {
    QColor value(QRgb(std::wcstoul(colour.c_str() + 1, nullptr, 16)));
    item->setData(0, kColorRole, value);
    if (row.isItemVisible(N::color)) paintItem(item, value);
  }
}

void BaseTreeRepresentation::paintItem(QTreeWidgetItem* item, const QColor& colour) const {
  bool none = colour == QColor(Qt::transparent);
  QBrush brush = none ? QBrush() : QBrush(QColor(colour.red(), colour.green(), colour.blue(), 128));
  for (const ColumnUnit& unit : headerList) {
    if (!getFilterForHeader()(unit)) continue;
    int p = getColumnPos(unit.type, m_treeRep);
    if (p < 0) continue;
    if (p == 0)
      item->setBackground(0, QBrush(QColor(0xf2, 0xf2, 0xf2)));
    else if (none)
      item->setData(p, Qt::BackgroundRole, QVariant());
    else
      item->setBackground(p, brush);
  }
}

QList<QTreeWidgetItem*> BaseTreeRepresentation::getAllPlyItems() const {
  QList<QTreeWidgetItem*> items;
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = m_tree->topLevelItem(i);
    for (int j = 0; j < top->childCount(); ++j) items.append(top->child(j));
  }
  return items;
}

void BaseTreeRepresentation::updateColors(bool transparent) const {
  for (QTreeWidgetItem* item : getAllPlyItems())
    paintItem(item, transparent ? QColor(Qt::transparent) : item->data(0, kColorRole).value<QColor>());
}

void BaseTreeRepresentation::setSectionHidden(int column, bool hide) {
  m_tree->header()->setSectionHidden(column, hide);
  if (column == getColumnPos(N::color, m_treeRep)) updateColors(hide);
}

QTreeWidgetItem* BaseTreeRepresentation::createElementItem(const std::wstring&, const ImpVisualCompEditorPtr&,
                                                           std::size_t, QTreeWidgetItem*, const QIntPair&) {
  return nullptr;
}

void BaseTreeRepresentation::updateTree(NavigatorPtr navigator) {
  m_tree->clear();
  m_hasTechnological = false;
  if (!navigator) return;
  const std::vector<std::wstring> names = navigator->getLayupNames();
  const int stepColumn = getColumnPos(N::step, m_treeRep);
  int step = 1;
  for (unsigned i = 0; i < names.size(); ++i) {
    ImpVisualCompEditorPtr layup = navigator->getLayupEditor(i);
    auto* item = new QTreeWidgetItem(0);
    item->setData(0, kPositionRole, QVariant::fromValue(QIntPair(static_cast<int>(i), -1)));
    if (layup && layup->isTechnologicalLayup()) m_hasTechnological = true;
    TableRow row;
    fillLayupRow(layup, row);
    fillColumnItem(row, item);
    for (unsigned j = 0; j < navigator->getElementCount(i); ++j) {
      QTreeWidgetItem* child =
          createElementItem(names[i], layup, j, item, QIntPair(static_cast<int>(i), static_cast<int>(j)));
      if (!child) continue;
      if (stepColumn >= 0) child->setText(stepColumn, QString::number(step));
      ++step;
    }
    m_tree->addTopLevelItem(item);
    item->setExpanded(true);
  }
}

EditObjType BaseTreeRepresentation::getLayupType(QTreeWidgetItem* item) const {
  if (!item || item->text(0) != QStringLiteral("Laminate")) return EditObjType::unknown;
  if (item->childCount() == 0) return EditObjType::emptyLayup;
  QString first = item->child(0)->text(0);
  if (first == QStringLiteral("Ply")) return EditObjType::plyLayup;
  if (first == QStringLiteral("Core")) return EditObjType::coreLayup;
  if (first == QStringLiteral("Zone")) return EditObjType::zoneLayup;
  return EditObjType::unknown;
}

EditObject BaseTreeRepresentation::toEditObject(QTreeWidgetItem* item) const {
  if (!item) return noObject();
  QIntPair pair = pairOf(item);
  QString kind = item->text(0);
  auto pos = [](int v) { return static_cast<std::uint32_t>(v); };
  if (kind == QStringLiteral("Laminate")) return {getLayupType(item), pos(pair.first), kNotSet, kNotSet};
  if (kind == QStringLiteral("Ply")) return {EditObjType::ply, pos(pair.first), pos(pair.second), kNotSet};
  if (kind == QStringLiteral("Core")) return {EditObjType::core, pos(pair.first), pos(pair.second), kNotSet};
  return noObject();
}

EditObject BaseTreeRepresentation::getCurrentObject() const {
  QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
  return selected.isEmpty() ? noObject() : toEditObject(selected.first());
}

std::vector<EditObject> BaseTreeRepresentation::getSelectedEditObjects() const {
  std::vector<EditObject> objects;
  for (QTreeWidgetItem* item : m_tree->selectedItems()) objects.push_back(toEditObject(item));
  return objects;
}

QTreeWidgetItem* BaseTreeRepresentation::findSelectedItem(EditObject object) const {
  QIntPair wanted(static_cast<int>(object.layupPos), static_cast<int>(object.elementPos));
  for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Selected); *it; ++it) {
    if (object.m_editObj == EditObjType::dart) {
      if ((*it)->data(1, Qt::EditRole).toUInt() == object.dartPos) return *it;
    } else if (pairOf(*it) == wanted) {
      return *it;
    }
  }
  return nullptr;
}

void BaseTreeRepresentation::unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const {
  out = {{N::icon, 0}, {N::structures, 1}};
}

// ---------------------------------------------------------------- complete representation

CompleteTreeRepresentation::CompleteTreeRepresentation(QTreeWidget* tree)
    : BaseTreeRepresentation(tree, TreeRepState::CompleteRep) {
  if (!m_tree) return;
  m_tree->setColumnCount(0);
  QStringList labels;
  for (const ColumnUnit& unit : headerList)
    if (getFilterForHeader()(unit)) labels << toQ(unit.name());
  m_tree->setHeaderLabels(labels);
}

void CompleteTreeRepresentation::unmovableColumnsVisualIndexes(
    std::vector<std::pair<NameColumnTable, int>>& out) const {
  out = {{N::icon, 0}, {N::step, 1}, {N::structures, 2}};
}

QTreeWidgetItem* CompleteTreeRepresentation::createElementItem(const std::wstring& layupName,
                                                               const ImpVisualCompEditorPtr& layup,
                                                               std::size_t element, QTreeWidgetItem* parent,
                                                               const QIntPair& pair) {
  if (!layup) return nullptr;
  auto ply = layup->ocm3D::CompRebuilder::getElementEditor<vcm3D::ImpVisualPlyEditor>(element);
  auto core = ply ? nullptr : layup->ocm3D::CompRebuilder::getElementEditor<vcm3D::ImpVisualCoreEditor>(element);
  if (!ply && !core) return nullptr;
  auto* item = new QTreeWidgetItem(parent, 0);
  item->setData(0, kPositionRole, QVariant::fromValue(pair));
  TableRow row;
  fillElementRow(layupName, layup, element, row);
  if (ply) fillPlyRow(layupName, ply, row);
  fillColumnItem(row, item);
  return item;
}

// ---------------------------------------------------------------- tree widget

TreeWidget::TreeWidget(QWidget* parent, CompositeAppMngPtr appMng)
    : QTreeWidget(parent), m_appMng(std::move(appMng)) {
  m_treeBuilder = std::make_shared<CompleteTreeRepresentation>(this);
  setObjectName(QStringLiteral("tree"));
  setStyleSheet(QStringLiteral("QTreeWidget{background-color:white;}\nQTreeWidget:focus{border: 2px solid #33cce5;}\n"
                               "QLineEdit{border:none;}\nQTreeWidget::item:focus{background-color:#d0f2f9;border: 1px "
                               "solid #85dfef;}"));
  setItemDelegate(createDrawDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  header()->setMinimumSectionSize(20);
  connect(header(), &QHeaderView::sectionMoved, this, &TreeWidget::onSectionMoved);
}

void TreeWidget::updateTree(NavigatorPtr navigator) {
  if (m_treeBuilder) m_treeBuilder->updateTree(std::move(navigator));
}

void TreeWidget::setRepresentation(int state) {
  clear();
  // The complete view is the one this navigator offers; other values keep it.
  if (state == static_cast<int>(TreeRepState::CompleteRep))
    m_treeBuilder = std::make_shared<CompleteTreeRepresentation>(this);
  setColumnWidth(1, 20);
  header()->moveSection(0, 1);
}

void TreeWidget::setSectionHidden(int column, bool hide) {
  if (column >= 0 && m_treeBuilder) m_treeBuilder->setSectionHidden(column, hide);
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

std::wstring TreeWidget::getKey(QTreeWidgetItem* item) {
  std::wstring key;
  if (!item) return key;
  for (int column : {3, 4, 5, 7, 9}) key += toC(item->text(column));
  return key;
}

std::map<std::wstring, bool> TreeWidget::getExpandedArray() const {
  std::map<std::wstring, bool> expanded;
  for (QTreeWidgetItemIterator it(const_cast<TreeWidget*>(this)); *it; ++it)
    expanded[getKey(*it)] = (*it)->isExpanded();
  return expanded;
}

void TreeWidget::setExpandedArray(const std::map<std::wstring, bool>& expanded) {
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    auto found = expanded.find(getKey(*it));
    if (found != expanded.end()) (*it)->setExpanded(found->second);
  }
}

void TreeWidget::onSectionMoved(int, int, int) {
  if (!m_treeBuilder) return;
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
