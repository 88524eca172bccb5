#pragma once
// Every ply of every layup, layup by layup in element order, on one level.
#include "QT/BaseTreeRepresentation.h"

class PlyTreeRepresentation : public BaseTreeRepresentation {
public:
  explicit PlyTreeRepresentation(QTreeWidget* tree);

  void updateTree(NavigatorPtr navigator) override;
  EditObject toEditObject(QTreeWidgetItem* item) const override;
  std::vector<std::wstring> getDataForExport(NavigatorPtr navigator, std::vector<std::wstring>& titles) override;
  FilterHeaderFunc getFilterForHeader() const override { return filterHeaderForPlyTree; }
  QList<QTreeWidgetItem*> getAllPlyItems() const override;
};
