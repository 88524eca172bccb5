/*
 * Declares the tree variant that differs from its base in the header filter, the columns of a
 * ply's row and the elements it accepts.
 */
#pragma once
// The layups, expanded, with their plies and the plies' drape settings.
#include "QT/BaseTreeRepresentation.h"

class GridTreeRepresentation : public BaseTreeRepresentation {
public:
  explicit GridTreeRepresentation(QTreeWidget* tree);

  FilterHeaderFunc getFilterForHeader() const override { return filterHeaderForGridTree; }
  void fillPlyRow(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply, TableRow& row) const override;

protected:
  // Gives null, and adds no item, for an element that is not a ply.
  QTreeWidgetItem* createElementItem(const std::wstring& layupName, const EditorKeeperPtr& keeper,
                                     QTreeWidgetItem* parent, const QIntPair& pair) override;
};
