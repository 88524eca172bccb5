#pragma once
// The complete structure: the layups, expanded, with their plies, cores and
// zones in element order, and under each ply its darts.
#include "QT/BaseTreeRepresentation.h"

class CompleteTreeRepresentation : public BaseTreeRepresentation {
public:
  explicit CompleteTreeRepresentation(QTreeWidget* tree);

  EditObject toEditObject(QTreeWidgetItem* item) const override;
  std::vector<std::wstring> getDataForExport(NavigatorPtr navigator, std::vector<std::wstring>& titles) override;
  FilterHeaderFunc getFilterForHeader() const override { return filterHeaderForCompleteTree; }
  void unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const override;

protected:
  void fillDartItem(const ImpVisualPlyEditorPtr& ply, QTreeWidgetItem* item) override;
  QTreeWidgetItem* createElementItem(const std::wstring& layupName, const EditorKeeperPtr& keeper,
                                     QTreeWidgetItem* parent, const QIntPair& pair) override;
};
