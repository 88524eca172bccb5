/*
 * Fills a tree with a row for each ply, core and zone, hangs the darts under their ply, and turns
 * rows back into edit objects. createElementItem finds out the kind of an element and passes it to
 * a fill method; for cores and zones that method gathers a TableRow first and then writes it into
 * the item. fillDartItem leaves the dart's id in the child item, where toEditObject reads it
 * again. The export does not read the tree's items: it walks the navigator and builds its rows
 * afresh, for layups, plies and cores.
 */
#include "QT/CompleteTreeRepresentation.h"

#include "ImpCompositeEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualZoneEditor.h"
#include "QT/QtStrings.h"
#include "QT/RowTextCache.h"

#include "UnitExchange.h"

#include <QTreeWidget>

#include <map>
#include <set>

namespace {

using N = NameColumnTable;
using K = EditObjType;

// A negative value wraps round, -1 becoming 4294967295.
std::uint32_t position(int value) {
  return static_cast<std::uint32_t>(value);
}

}  // namespace

CompleteTreeRepresentation::CompleteTreeRepresentation(QTreeWidget* tree)
    : BaseTreeRepresentation(tree, TreeRepState::CompleteRep) {
  // Called from this constructor because during the base's own one a virtual call would not yet
  // reach the overrides of this class.
  setHeaders();
}

void CompleteTreeRepresentation::unmovableColumnsVisualIndexes(
    std::vector<std::pair<NameColumnTable, int>>& out) const {
  // The assignment replaces whatever the caller's vector held.
  out = {{N::icon, 0}, {N::step, 1}, {N::structures, 2}};
}

// The text in column 0 decides the kind, so that text must stay equal to the ItemKind constants.
// For the pair (1, 3), a dart with id 12 gives {dart, 1, 3, 12} and a zone gives {zone, 1, 3,
// kNotSet}; other rows are left to the base.
EditObject CompleteTreeRepresentation::toEditObject(QTreeWidgetItem* item) const {
  if (!item) return {};
  const QString kind = item->text(0);
  const QIntPair pair = pairOf(item);
  if (kind == ItemKind::dart)
    return {K::dart, position(pair.first), position(pair.second), item->data(1, Qt::EditRole).toUInt()};
  if (kind == ItemKind::zone) return {K::zone, position(pair.first), position(pair.second), kNotSet};
  return BaseTreeRepresentation::toEditObject(item);
}

// Returns null for an empty keeper or an element of another kind, and in both cases no item has
// been created, since createItem runs only once an editor was found.
QTreeWidgetItem* CompleteTreeRepresentation::createElementItem(const std::wstring& layupName,
                                                               const EditorKeeperPtr& keeper,
                                                               QTreeWidgetItem* parent, const QIntPair& pair) {
  if (!keeper) return nullptr;
  QTreeWidgetItem* item = nullptr;
  if (auto ply = keeper->getEditor<vcm3D::ImpVisualPlyEditor>()) {
    createItem(parent, pair, item);
    fillPlyItem(layupName, ply, item);
    return item;
  }
  if (keeper->getEditor<vcm3D::ImpVisualCoreEditor>()) {
    createItem(parent, pair, item);
    // The core's row is filled from the keeper itself, so the editor found above serves only as a
    // test.
    fillColumnCoreItem(layupName, keeper, item);
    return item;
  }
  if (auto zone = keeper->getEditor<vcm3D::ImpVisualZoneEditor>()) {
    createItem(parent, pair, item);
    fillColumnZoneItem(layupName, zone, item);
    return item;
  }
  return nullptr;
}

void CompleteTreeRepresentation::fillColumnCoreItem(const std::wstring& layupName, const EditorKeeperPtr& core,
                                                    QTreeWidgetItem* item) const {
  TableRow row;
  fillElementRow(layupName, core, row);
  fillColumnItem(row, item);
}

void CompleteTreeRepresentation::fillColumnZoneItem(const std::wstring& layupName,
                                                    const std::shared_ptr<vcm3D::ImpVisualZoneEditor>& zone,
                                                    QTreeWidgetItem* item) const {
  TableRow row;
  fillZoneRow(layupName, zone, row);
  fillColumnItem(row, item);
}

void CompleteTreeRepresentation::fillZoneRow(const std::wstring& layupName,
                                             const std::shared_ptr<vcm3D::ImpVisualZoneEditor>& zone,
                                             TableRow& row) const {
  initRow(row);
  row.setValue(N::structures, toC(ItemKind::zone));
  row.setValue(N::parent, layupName);
  // A null zone still gives a row, with just its kind and layup set.
  if (!zone) return;
  if (auto naming = zone->getEditor<ocm3D::ICommonBaseEditor>()) {
    row.setValue(N::designation, naming->getDesignation());
    row.setValue(N::name, naming->getName());
  }
  row.setValue(N::color, colourText(zone->getParam().m_color));
  row.setValue(N::thickness,
               formatNumber(zone->getZoneThickness() * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm)));
}

void CompleteTreeRepresentation::fillDartItem(const ImpVisualPlyEditorPtr& ply, QTreeWidgetItem* item) {
  if (!ply) return;
  const std::set<std::uint32_t>& ids = ply->getAllDartsID();
  if (ids.empty()) return;
  // The ply knows only the ids of its darts; their editors belong to the layup, so a ply without
  // such an owner gets no dart rows.
  auto* layup = dynamic_cast<ocm3D::CompRebuilder*>(ply->getOwner());
  if (!layup) return;
  std::vector<ocm3D::WarningDartData> warnings;
  ocm3D::WarningData summary;
  ply->getWarnings(warnings, summary);
  // Keyed by dart so that each child finds its warning directly. A later warning replaces an
  // earlier one for the same dart: warnings for darts 4, 7 and 4 leave two entries, with the third
  // one under 4.
  std::map<std::uint32_t, ocm3D::WarningDartData> byDart;
  for (const ocm3D::WarningDartData& warning : warnings) byDart[warning.dartId] = warning;
  const auto& darts = layup->getDartEditors();
  // The set is ordered, so the darts appear by ascending id, whatever order they were added in.
  for (std::uint32_t id : ids) {
    auto found = darts.find(id);
    auto dart = found == darts.end() || !found->second ? nullptr
                                                        : found->second->getEditor<vcm3D::ImpVisualDartEditor>();
    // An id whose editor is absent or of another type is skipped without ending the loop.
    if (!dart) continue;
    auto* child = new NavigatorItem(item, 0);
    // All darts of a ply carry the ply's own position; the id stored next is what tells them
    // apart.
    child->setData(0, kPositionRole, item->data(0, kPositionRole));
    child->setData(1, Qt::EditRole, QVariant::fromValue(static_cast<unsigned>(id)));
    child->setText(getColumnPos(N::structures, m_treeRep), ItemKind::dart);
    child->setText(getColumnPos(N::designation, m_treeRep), toQ(dart->getModel()->m_designation));
    child->setText(getColumnPos(N::name, m_treeRep), toQ(dart->getModel()->m_name));
    child->setText(getColumnPos(N::included, m_treeRep), toQ(dart->getIncluded()));
    auto warning = byDart.find(id);
    if (warning == byDart.end()) continue;
    child->setIcon(1, getCustomIcon(warning->second.type));
    if (!warning->second.text.empty()) child->setToolTip(1, toQ(warning->second.text));
  }
}

std::vector<std::wstring> CompleteTreeRepresentation::getDataForExport(NavigatorPtr navigator,
                                                                      std::vector<std::wstring>& titles) {
  // Opened ahead of the loops so that it lasts through every row filled below.
  RowTextScope texts(*this);
  // The titles are set before the navigator is checked, so a null navigator still yields the
  // headers, with no data.
  titles = getVisibleHeaderLabels();
  std::vector<std::wstring> data;
  if (!navigator) return data;
  const std::vector<std::wstring> names = navigator->getLayupNames();
  for (unsigned i = 0; i < names.size(); ++i) {
    ImpVisualCompEditorPtr layup = navigator->getLayupEditor(i);
    TableRow layupRow;
    fillLayupRow(layup, layupRow);
    layupRow.getVisibleData(data);
    // A null layup has no elements visited, though its own row has already been added.
    for (unsigned j = 0; layup && j < navigator->getElementCount(i); ++j) {
      TableRow row;
      if (auto ply = navigator->getPlyEditor({i, j}))
        fillPlyRow(names[i], ply, row);
      else if (auto core = navigator->getCoreEditor({i, j}))
        fillElementRow(names[i], core, row);
      else
        continue;
      // An element without a material id takes over both material values of its layup, which is
      // why the layup's row is filled first and kept. If the layup has id A, a ply with an empty
      // id is exported with A and a ply with id B keeps B.
      if (row.getValue(N::materialID).empty()) {
        row.setValue(N::material, layupRow.getValue(N::material));
        row.setValue(N::materialID, layupRow.getValue(N::materialID));
      }
      row.getVisibleData(data);
    }
  }
  return data;
}
