#pragma once
// The structure tree of the navigator: a tree representation decides what
// the tree shows (one row per layup and element, built from the navigator
// interface), and the tree widget owns it, keeps expanded items across a
// rebuild and keeps the column widths, visibility and order in the
// configuration.
#include "GlobalDefines.h"
#include "QT/TableRow.h"
#include "QT/utility.h"

#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Configuration;
namespace vcm3D {
class INavigator;
class ImpVisualPlyEditor;
}  // namespace vcm3D

using NavigatorPtr = std::shared_ptr<vcm3D::INavigator>;
using ConfigurationPtr = std::shared_ptr<Configuration>;
using QIntPair = std::pair<int, int>;
using FilterHeaderFunc = bool (*)(const ColumnUnit&);

// Item data: column 0 role 14 holds {layup position, element position}
// (-1 on a layup), column 0 role 28 the element's display colour.
constexpr int kPositionRole = 14;
constexpr int kColorRole = 28;

class ITreeRepresentation {
public:
  virtual ~ITreeRepresentation() = default;
  virtual void updateTree(NavigatorPtr navigator) = 0;
  virtual bool hasTechnological() const = 0;
  virtual EditObject toEditObject(QTreeWidgetItem* item) const = 0;
  virtual QTreeWidgetItem* fromEditObject(EditObject object) const = 0;
  virtual TreeRepState getRepresentationType() const = 0;
  virtual EditObject getCurrentObject() const = 0;
  virtual std::vector<EditObject> getSelectedEditObjects() const = 0;
  virtual void setSectionHidden(int column, bool hide) = 0;
  virtual FilterHeaderFunc getFilterForHeader() const = 0;
  virtual void unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const = 0;
  virtual QTreeWidgetItem* findSelectedItem(EditObject object) const = 0;
};

class BaseTreeRepresentation : public ITreeRepresentation {
public:
  BaseTreeRepresentation(QTreeWidget* tree, TreeRepState state) : m_tree(tree), m_treeRep(state) {}

  void updateTree(NavigatorPtr navigator) override;
  bool hasTechnological() const override { return m_hasTechnological; }
  EditObject toEditObject(QTreeWidgetItem* item) const override;
  QTreeWidgetItem* fromEditObject(EditObject object) const override { return findSelectedItem(object); }
  TreeRepState getRepresentationType() const override { return m_treeRep; }
  EditObject getCurrentObject() const override;
  std::vector<EditObject> getSelectedEditObjects() const override;
  void setSectionHidden(int column, bool hide) override;
  void unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const override;
  QTreeWidgetItem* findSelectedItem(EditObject object) const override;

  EditObjType getLayupType(QTreeWidgetItem* item) const;
  void fillColumnItem(const TableRow& row, QTreeWidgetItem* item) const;
  void fillLayupRow(const ImpVisualCompEditorPtr& layup, TableRow& row) const;
  void fillElementRow(const std::wstring& layupName, const ImpVisualCompEditorPtr& layup, std::size_t element,
                      TableRow& row) const;
  void fillPlyRow(const std::wstring& layupName, const std::shared_ptr<vcm3D::ImpVisualPlyEditor>& ply,
                  TableRow& row) const;
  void initRow(TableRow& row) const;
  bool isColumnVisible(NameColumnTable type) const;
  void paintItem(QTreeWidgetItem* item, const QColor& colour) const;
  void updateColors(bool transparent) const;
  QList<QTreeWidgetItem*> getAllPlyItems() const;

protected:
  // The element's item under `parent`, or null for a kind this view does not show.
  virtual QTreeWidgetItem* createElementItem(const std::wstring& layupName, const ImpVisualCompEditorPtr& layup,
                                             std::size_t element, QTreeWidgetItem* parent, const QIntPair& pair);
  void setColumnValue(const TableRow& row, NameColumnTable type, QTreeWidgetItem* item) const;

  QTreeWidget* m_tree;
  TreeRepState m_treeRep;
  bool m_hasTechnological = false;
};

// Layups with their plies and cores in element order.
class CompleteTreeRepresentation : public BaseTreeRepresentation {
public:
  explicit CompleteTreeRepresentation(QTreeWidget* tree);
  FilterHeaderFunc getFilterForHeader() const override { return filterHeaderForCompleteTree; }
  void unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const override;

protected:
  QTreeWidgetItem* createElementItem(const std::wstring& layupName, const ImpVisualCompEditorPtr& layup,
                                     std::size_t element, QTreeWidgetItem* parent, const QIntPair& pair) override;
};

class TreeWidget : public QTreeWidget {
  Q_OBJECT

public:
  TreeWidget(QWidget* parent, CompositeAppMngPtr appMng);

  void updateTree(NavigatorPtr navigator);
  void setRepresentation(int state);
  void setSectionHidden(int column, bool hide);
  EditObject getCurrentObject() const;
  std::vector<EditObject> getSelectedEditObjects() const;
  bool hasTechnological() const;
  TreeRepState getRepresentationType() const;
  std::map<std::wstring, bool> getExpandedArray() const;
  void setExpandedArray(const std::map<std::wstring, bool>& expanded);
  void saveColumnState(ConfigurationPtr configuration) const;
  void setColumnState(ConfigurationPtr configuration);

public slots:
  void onSectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);

private:
  static std::wstring getKey(QTreeWidgetItem* item);

  CompositeAppMngPtr m_appMng;
  std::shared_ptr<ITreeRepresentation> m_treeBuilder;
};
