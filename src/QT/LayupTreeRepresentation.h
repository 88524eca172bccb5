/*
 * Shows layups through the common tree base: updateTree builds the rows with the help of the
 * private methods, and toEditObject later reads back from a row what was stored on it.
 */
#pragma once
// The layups, collapsed, with their regions and under each region its
// excepted areas.
#include "QT/BaseTreeRepresentation.h"

namespace vcm3D {
class ImpVisualRegionEditor;
}

class LayupTreeRepresentation : public BaseTreeRepresentation {
public:
  explicit LayupTreeRepresentation(QTreeWidget* tree);

  void updateTree(NavigatorPtr navigator) override;
  EditObject toEditObject(QTreeWidgetItem* item) const override;
  std::vector<std::wstring> getDataForExport(NavigatorPtr navigator, std::vector<std::wstring>& titles) override;
  FilterHeaderFunc getFilterForHeader() const override { return filterHeaderForLayupTree; }

private:
  // Adds the region's row under parent, with its exception rows below, and returns it; returns
  // null and adds nothing when the keeper gives no region editor.
  QTreeWidgetItem* createRegionItem(const EditorKeeperPtr& keeper, const NavigatorPtr& navigator,
                                    QTreeWidgetItem* parent, const QIntPair& pair);
  void fillRegionItem(const std::shared_ptr<vcm3D::ImpVisualRegionEditor>& region, QTreeWidgetItem* item);
  void fillExceptItem(const std::shared_ptr<vcm3D::ImpVisualRegionEditor>& region, const std::wstring& designation,
                      QTreeWidgetItem* item);
};
