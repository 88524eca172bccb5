/*
 * Fills the navigator's tree with a row per layup, its regions below it and their exceptions below
 * those, and turns a row back into the object it stands for. Filling leaves on the rows what the
 * way back needs: a position pair, a layup's kind in a role of its own and a region's id under the
 * edit role of column 1. toEditObject works from these and the text of column 0, without asking
 * the navigator. The export reads the navigator directly and holds layups only.
 */
#include "QT/LayupTreeRepresentation.h"

#include "ImpCompositeEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualRegionEditor.h"
#include "QT/QtStrings.h"
#include "QT/RowTextCache.h"
#include "res/ResourceIds.h"

#include <QTreeWidget>

namespace {

using N = NameColumnTable;
using K = EditObjType;
// Column 0 of a layup item: the layup's kind.
constexpr int kLayupKindRole = Qt::UserRole + 1;

std::uint32_t position(int value) {
  return static_cast<std::uint32_t>(value);
}

// A layup's kind by its first element: this view shows regions under the
// layups, not elements, so the kind cannot be read from the tree.
K layupKind(const NavigatorPtr& navigator, unsigned index) {
  // Emptiness comes first, so the lookups below ask only for an element that exists. A first
  // element that is neither ply nor core makes a zone layup; a core followed by two plies makes a
  // core layup.
  if (navigator->getElementCount(index) == 0) return K::emptyLayup;
  if (navigator->getPlyEditor({index, 0})) return K::plyLayup;
  if (navigator->getCoreEditor({index, 0})) return K::coreLayup;
  return K::zoneLayup;
}

}  // namespace

LayupTreeRepresentation::LayupTreeRepresentation(QTreeWidget* tree)
    : BaseTreeRepresentation(tree, TreeRepState::LayupRep) {
  setHeaders();
}

void LayupTreeRepresentation::updateTree(NavigatorPtr navigator) {
  RowTextScope texts(*this, false);
  clearRows(*m_tree);
  if (!navigator) return;
  const std::vector<std::wstring> names = navigator->getLayupNames();
  for (unsigned i = 0; i < names.size(); ++i) {
    ImpVisualCompEditorPtr layup = navigator->getLayupEditor(i);
    auto* item = new NavigatorItem(0);
    fillCommonColumnLayupItem(layup, item);
    item->setData(0, kLayupKindRole, static_cast<int>(layupKind(navigator, i)));
    // A layup without an editor still gets its row, only with no regions, so top-level row i
    // stands for layup i.
    if (layup)
      for (const auto& [id, region] : layup->getRegionEditors())
        createRegionItem(region, navigator, item, QIntPair(static_cast<int>(i), static_cast<int>(id)));
    item->setData(0, kPositionRole, positionData(QIntPair(static_cast<int>(i), -1)));
    m_tree->addTopLevelItem(item);
  }
}

QTreeWidgetItem* LayupTreeRepresentation::createRegionItem(const EditorKeeperPtr& keeper, const NavigatorPtr& navigator,
                                                           QTreeWidgetItem* parent, const QIntPair& pair) {
  auto region = keeper ? keeper->getEditor<vcm3D::ImpVisualRegionEditor>() : nullptr;
  if (!region) return nullptr;
  QTreeWidgetItem* item = nullptr;
  createItem(parent, pair, item);
  fillRegionItem(region, item);
  // NavigatorItem keeps a number set under the edit role apart from the column's text, so region 7
  // of layup 2 leads back to {region, 2, 7} without the id being shown.
  item->setData(1, Qt::EditRole, QVariant::fromValue(static_cast<unsigned>(region->getModel()->getId())));
  const auto& model = region->getModel();
  for (std::size_t k = 0; model && k < model->m_pointerPoints.size(); ++k) {
    QTreeWidgetItem* child = nullptr;
    createItem(item, pair, child);
    fillExceptItem(region, region->createDesignationForExclusion(static_cast<unsigned>(k), navigator), child);
  }
  return item;
}

void LayupTreeRepresentation::fillRegionItem(const std::shared_ptr<vcm3D::ImpVisualRegionEditor>& region,
                                             QTreeWidgetItem* item) {
  item->setText(getColumnPos(N::structures, m_treeRep), ItemKind::region);
  item->setText(getColumnPos(N::designation, m_treeRep), toQ(region->getDesignation()));
  item->setText(getColumnPos(N::name, m_treeRep), toQ(region->getName()));
}

void LayupTreeRepresentation::fillExceptItem(const std::shared_ptr<vcm3D::ImpVisualRegionEditor>& region,
                                             const std::wstring& designation, QTreeWidgetItem* item) {
  item->setText(getColumnPos(N::structures, m_treeRep), ItemKind::except);
  item->setText(getColumnPos(N::designation, m_treeRep), toQ(designation));
  item->setText(getColumnPos(N::name, m_treeRep), toQ(region->getExclusionName()));
}

EditObject LayupTreeRepresentation::toEditObject(QTreeWidgetItem* item) const {
  if (!item) return {};
  const QString kind = item->text(0);
  const QIntPair pair = pairOf(item);
  // The text says only that the row is a layup; which kind it is was stored by updateTree, as an
  // int, hence the cast back.
  if (kind == ItemKind::layup)
    return {static_cast<K>(item->data(0, kLayupKindRole).toInt()), position(pair.first), kNotSet, kNotSet};
  const std::uint32_t id = item->data(1, Qt::EditRole).toUInt();
  if (kind == ItemKind::region) return {K::region, position(pair.first), id, kNotSet};
  if (kind == ItemKind::except) return {K::except, position(pair.first), id, kNotSet};
  return {};
}

// Puts the visible cells of the layups one after another into a single vector: 3 layups with 4
// visible columns give 12 strings, to be split by the number of titles. A null navigator still
// gives the titles.
std::vector<std::wstring> LayupTreeRepresentation::getDataForExport(NavigatorPtr navigator,
                                                                   std::vector<std::wstring>& titles) {
  RowTextScope texts(*this);
  titles = getVisibleHeaderLabels();
  std::vector<std::wstring> data;
  if (!navigator) return data;
  for (unsigned i = 0; i < navigator->getLayupCount(); ++i) {
    TableRow row;
    fillLayupRow(navigator->getLayupEditor(i), row);
    row.getVisibleData(data);
  }
  return data;
}
