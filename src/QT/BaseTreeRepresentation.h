#pragma once
// How the navigator's tree shows the composite structure. A representation
// fills the tree from the main editor's navigator interface: every layup
// and element is first described as a table row, one text per column, and
// the row is copied into the tree item; the same rows are what the table
// export writes. Items carry their object's kind text in column 0, the
// {layup, element} positions in column 0 role 14, a dart's or region's id
// in column 1 (edit role) and the element's colour in column 0 role 28.
#include "GlobalDefines.h"
#include "QT/NavigatorItem.h"
#include "QT/TableRow.h"
#include "QT/utility.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMetaType>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IRebuilderResult.h"

class QTreeWidget;
class RowTextCache;
struct ValueTexts;
class QTreeWidgetItem;
namespace ocm3D {
class EditorKeeper;
}
namespace vcm3D {
class INavigator;
class ImpVisualPlyEditor;
}  // namespace vcm3D

using NavigatorPtr = std::shared_ptr<vcm3D::INavigator>;
using EditorKeeperPtr = std::shared_ptr<ocm3D::EditorKeeper>;
using ImpVisualPlyEditorPtr = std::shared_ptr<vcm3D::ImpVisualPlyEditor>;
using QIntPair = std::pair<int, int>;
using FilterHeaderFunc = bool (*)(const ColumnUnit&);

// The kind texts of column 0.
namespace ItemKind {
inline const QString layup = QStringLiteral("Laminate");
inline const QString ply = QStringLiteral("Ply");
inline const QString core = QStringLiteral("Core");
inline const QString zone = QStringLiteral("Zone");
inline const QString dart = QStringLiteral("Dart");
inline const QString region = QStringLiteral("Region");
inline const QString except = QStringLiteral("Except");
}  // namespace ItemKind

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
  virtual QList<QTreeWidgetItem*> getAllPlyItems() const = 0;
  virtual bool isEditable(EditObject object, int column) const = 0;
  virtual std::vector<std::wstring> getDataForExport(NavigatorPtr navigator, std::vector<std::wstring>& titles) = 0;
  virtual bool exportData(NavigatorPtr navigator) = 0;
  virtual bool importData(CompositeAppMngPtr appMng) = 0;
  virtual FilterHeaderFunc getFilterForHeader() const = 0;
  virtual bool canEditByEnter(QTreeWidgetItem* item, int column) const = 0;
  virtual void unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const = 0;
  virtual QTreeWidgetItem* findSelectedItem(EditObject object) const = 0;
};

class BaseTreeRepresentation : public ITreeRepresentation {
public:
  BaseTreeRepresentation(QTreeWidget* tree, TreeRepState state);

  void updateTree(NavigatorPtr navigator) override;
  bool hasTechnological() const override { return m_hasTechnological; }
  EditObject toEditObject(QTreeWidgetItem* item) const override;
  QTreeWidgetItem* fromEditObject(EditObject object) const override { return findSelectedItem(object); }
  TreeRepState getRepresentationType() const override { return m_treeRep; }
  EditObject getCurrentObject() const override;
  std::vector<EditObject> getSelectedEditObjects() const override;
  void setSectionHidden(int column, bool hide) override;
  QList<QTreeWidgetItem*> getAllPlyItems() const override;
  bool isEditable(EditObject object, int column) const override;
  std::vector<std::wstring> getDataForExport(NavigatorPtr navigator, std::vector<std::wstring>& titles) override;
  bool exportData(NavigatorPtr navigator) override;
  bool importData(CompositeAppMngPtr appMng) override;
  bool canEditByEnter(QTreeWidgetItem* item, int column) const override;
  void unmovableColumnsVisualIndexes(std::vector<std::pair<NameColumnTable, int>>& out) const override;
  QTreeWidgetItem* findSelectedItem(EditObject object) const override;

  void updateColors(bool transparent) const;
  void paintItem(QTreeWidgetItem* item, const QColor& colour) const;
  // The same with the columns to shade, one bit a column.
  void paintItem(QTreeWidgetItem* item, const QColor& colour, std::uint32_t shaded) const;
  static QIcon getCustomIcon(ocm3D::WarningType type);
  EditObjType getLayupType(QTreeWidgetItem* item) const;
  void setColumnValue(const TableRow& row, NameColumnTable type, QTreeWidgetItem* item) const;
  // The same for an item that is `filled`, a row of this navigator being
  // filled, when it is one.
  void setColumnValue(const TableRow& row, NameColumnTable type, QTreeWidgetItem* item, NavigatorItem* filled) const;
  void fillColumnItem(const TableRow& row, QTreeWidgetItem* item) const;
  void fillCommonColumnLayupItem(const ImpVisualCompEditorPtr& layup, QTreeWidgetItem* item) const;
  void fillElementRow(const std::wstring& layupName, const EditorKeeperPtr& keeper, TableRow& row) const;
  // The same for a ply, whose editor is each of the kinds the row reads.
  void fillElementRow(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply, TableRow& row) const;
  void fillLayupRow(const ImpVisualCompEditorPtr& layup, TableRow& row) const;
  void initRow(TableRow& row) const;
  bool isColumnVisible(NameColumnTable type) const;
  std::vector<std::wstring> getVisibleHeaderLabels() const;
  static void findMaterialXML(std::vector<TableRow>& rows, CompositeAppMngPtr appMng);
  // The texts of values this representation keeps from one fill to the next.
  ValueTexts& valueTexts() const;
  // The ply row as this representation shows it.
  virtual void fillPlyRow(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply, TableRow& row) const;

protected:
  virtual void fillPlyItem(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply, QTreeWidgetItem* item);
  virtual void fillColumnPlyItem(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply,
                                 QTreeWidgetItem* item);
  virtual void fillDartItem(const ImpVisualPlyEditorPtr& ply, QTreeWidgetItem* item);
  // The element's item under `parent`, or null for a kind this view does not show.
  virtual QTreeWidgetItem* createElementItem(const std::wstring& layupName, const EditorKeeperPtr& keeper,
                                             QTreeWidgetItem* parent, const QIntPair& pair);
  // The column headers of the representation's columns.
  void setHeaders();

  QTreeWidget* m_tree;
  TreeRepState m_treeRep;
  bool m_hasTechnological = false;

private:
  // The columns a coloured row shades, one bit a column.
  std::uint32_t shadedColumns() const;

  // Worked out at the first call.
  mutable std::optional<std::uint32_t> m_shadedColumns;
  // Made at the first fill.
  mutable std::shared_ptr<ValueTexts> m_valueTexts;

  friend class RowTextScope;
  // The row texts of the fill under way, while one is.
  mutable RowTextCache* m_rowTexts = nullptr;
};

// Lets every row of the tree go as QTreeWidget::clear does, with the same
// signals; the navigator's own tree does not lay the rows that go out first
// (see TreeWidget::clearRows).
void clearRows(QTreeWidget& tree);

// A new item of type 0 under `parent` carrying `pair`, also stored in `out`.
QTreeWidgetItem* createItem(QTreeWidgetItem* parent, const QIntPair& pair, QTreeWidgetItem*& out);

// The rows of a table read back: one per whole row of cells, with an item
// for every cell under a title this navigator writes.
// `given`, when not empty, holds a flag per cell of `data`: a cell its line
// lacked gives its row no item, so that the field stays as it is.
std::vector<TableRow> createTable(const std::vector<std::wstring>& titles, const std::vector<std::wstring>& data,
                                  const std::vector<bool>& given = {});

// A number as the tree and the table show it: six significant digits.
std::wstring formatNumber(double value);

// A 0xRRGGBB colour word as the colour column shows it: "#" and six lower-case hex digits.
std::wstring colourText(std::uint32_t rgb);

// The {layup, element} pair an item carries; {0, 0} when it carries none.
QIntPair pairOf(QTreeWidgetItem* item);
