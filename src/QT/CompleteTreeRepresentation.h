#pragma once
// The complete structure: the layups, expanded, with their plies, cores and
// zones in element order, and under each ply its darts.
#include "QT/BaseTreeRepresentation.h"

namespace vcm3D {
class ImpVisualZoneEditor;
}

class CompleteTreeRepresentation : public BaseTreeRepresentation {
public:
  explicit CompleteTreeRepresentation(QTreeWidget* tree);

  EditObject toEditObject(QTreeWidgetItem* item) const override;
  std::vector<std::wstring> getDataForExport(NavigatorPtr navigator, std::vector<std::wstring>& titles) override;
  FilterHeaderFunc getFilterForHeader() const override { return filterHeaderForCompleteTree; }
  void unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const override;
  // A zone's row: its naming, layup, colour and the thickness of its ply
  // groups; a zone has no id, material or coordinate system of its own here.
  void fillZoneRow(const std::wstring& layupName, const std::shared_ptr<vcm3D::ImpVisualZoneEditor>& zone,
                   TableRow& row) const;

protected:
  void fillColumnCoreItem(const std::wstring& layupName, const EditorKeeperPtr& core, QTreeWidgetItem* item) const;
  void fillColumnZoneItem(const std::wstring& layupName, const std::shared_ptr<vcm3D::ImpVisualZoneEditor>& zone,
                          QTreeWidgetItem* item) const;
  void fillDartItem(const ImpVisualPlyEditorPtr& ply, QTreeWidgetItem* item) override;
  QTreeWidgetItem* createElementItem(const std::wstring& layupName, const EditorKeeperPtr& keeper,
                                     QTreeWidgetItem* parent, const QIntPair& pair) override;
};
