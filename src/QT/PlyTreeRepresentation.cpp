/*
 * Shows the plies of all layups as one flat list and exports the same plies as text. Filling and
 * export walk alike, by layup and then by element, and pass over elements that are not plies, so a
 * row's number says nothing about its element. The pair stored on the row is what leads
 * toEditObject back to the ply.
 */
#include "QT/PlyTreeRepresentation.h"

#include "ImpCompositeEditor.h"
#include "ImpVisualPlyEditor.h"
#include "QT/RowTextCache.h"

#include <QTreeWidget>

namespace {

using N = NameColumnTable;

std::uint32_t position(int value) {
  return static_cast<std::uint32_t>(value);
}

}  // namespace

PlyTreeRepresentation::PlyTreeRepresentation(QTreeWidget* tree)
    : BaseTreeRepresentation(tree, TreeRepState::PlyRep) {
  setHeaders();
}

void PlyTreeRepresentation::updateTree(NavigatorPtr navigator) {
  RowTextScope texts(*this, false);
  clearRows(*m_tree);
  // Reset before the navigator is checked, so an empty tree does not keep the flag of an earlier
  // fill. Any technological layup raises it, even one without plies.
  m_hasTechnological = false;
  if (!navigator) return;
  const std::vector<std::wstring> names = navigator->getLayupNames();
  for (unsigned i = 0; i < names.size(); ++i) {
    ImpVisualCompEditorPtr layup = navigator->getLayupEditor(i);
    if (layup && layup->isTechnologicalLayup()) m_hasTechnological = true;
    for (unsigned j = 0; j < navigator->getElementCount(i); ++j) {
      auto ply = navigator->getPlyEditor({i, j});
      if (!ply) continue;
      auto* item = new NavigatorItem(0);
      fillColumnPlyItem(names[i], ply, item);
      std::vector<ocm3D::WarningDartData> darts;
      ocm3D::WarningData warning;
      ply->getWarnings(darts, warning);
      item->setIcon(1, getCustomIcon(warning.type));
      // With a core at element 0 of layup 1 and a ply at element 1, the first row for that layup
      // carries {1, 1}.
      item->setData(0, kPositionRole, positionData(QIntPair(static_cast<int>(i), static_cast<int>(j))));
      m_tree->addTopLevelItem(item);
    }
  }
}

EditObject PlyTreeRepresentation::toEditObject(QTreeWidgetItem* item) const {
  if (!item || item->text(0) != ItemKind::ply) return {};
  const QIntPair pair = pairOf(item);
  return {EditObjType::ply, position(pair.first), position(pair.second), kNotSet};
}

QList<QTreeWidgetItem*> PlyTreeRepresentation::getAllPlyItems() const {
  QList<QTreeWidgetItem*> items;
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) items.append(m_tree->topLevelItem(i));
  return items;
}

std::vector<std::wstring> PlyTreeRepresentation::getDataForExport(NavigatorPtr navigator,
                                                                 std::vector<std::wstring>& titles) {
  RowTextScope texts(*this);
  titles = getVisibleHeaderLabels();
  std::vector<std::wstring> data;
  if (!navigator) return data;
  const std::vector<std::wstring> names = navigator->getLayupNames();
  for (unsigned i = 0; i < names.size(); ++i) {
    ImpVisualCompEditorPtr layup = navigator->getLayupEditor(i);
    for (unsigned j = 0; j < navigator->getElementCount(i); ++j) {
      auto ply = navigator->getPlyEditor({i, j});
      if (!ply) continue;
      TableRow row;
      fillPlyRow(names[i], ply, row);
      // If either is empty, both are taken from the layup, so that the name and the location
      // belong to the same material.
      if (layup && (row.getValue(N::material).empty() || row.getValue(N::materialID).empty())) {
        row.setValue(N::material, layup->getMaterialName());
        row.setValue(N::materialID, layup->getMaterialLocation());
      }
      row.getVisibleData(data);
    }
  }
  return data;
}
