#pragma once
// One in-place edit of a row of the navigator's tree: opens the editor
// widget that fits the cell's column over the cell, takes the entered or
// chosen value, writes it into the row's element or layup editor, and tells
// the tree that the edit is over (the tree then writes the change into the
// document and deletes this helper).
#include "QT/utility.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QTreeWidget;
class QWidget;
namespace ocm3D {
class EditorKeeper;
}

class WidgetHelper : public QObject {
  Q_OBJECT

public:
  WidgetHelper(QTreeWidget* tree, TreeRepState treeRepState, std::shared_ptr<ocm3D::EditorKeeper> editor);
  ~WidgetHelper() override;

  const std::shared_ptr<ocm3D::EditorKeeper>& getEditor() const { return m_editor; }
  bool isPropertyChanged() const { return m_propertyChanged; }
  // The column kind of the cell being edited.
  NameColumnTable editedColumn() const { return m_tableColumnName; }
  // Opens the editor of a cell (an index of the tree's model); an invalid
  // index opens none.
  void onDoubleClicked(const QModelIndex& cell);
  // Removes the open editor widget from its cell, if the cell is still there.
  void onCloseCustomWidget();
  // Whether the edited cell is still there and in the row of `cell`.
  bool editsRowOf(const QModelIndex& cell) const;
  // The open editor widget, or null.
  QWidget* currentWidget() const { return m_currentCustomWidget; }
  // Answers whether a designation is already another element's or layup's:
  // such a designation is refused and the cell keeps its value.
  void setDesignationTaken(std::function<bool(const std::wstring&)> taken) { m_designationTaken = std::move(taken); }

private slots:
  void onFinishEditingItem();
  void onActivatedItem(int index);

private:
  QStringList getDataList(const QString& value, NameColumnTable kind) const;
  void createLineEditWidget(const QString& value);
  void createComboBoxWidget(const QString& value, bool editable, const QStringList& items);
  bool createButtonWidget(const QString& value);
  void updateProperty(const QString& value);
  // Whether the text reads as a value of the column being edited.
  bool isValueOfColumn(const QString& value) const;
  void changeProperty(const QString& value);
  void moveElement(const QString& value);
  void install(QWidget* widget);
  // Shows a text in the edited cell, while it is there.
  void setCellText(const QString& text);

  QTreeWidget* m_tree;
  TreeRepState m_treeRepState;
  NameColumnTable m_tableColumnName = NameColumnTable::structures;
  // The cell edited. The row is never held by its item: a refill or a
  // clearing of the tree deletes the items, and the index then turns
  // invalid, so that the edit writes nothing into a row that is gone.
  QPersistentModelIndex m_cell;
  int m_editingColumn = -1;
  QPointer<QWidget> m_currentCustomWidget;
  std::shared_ptr<ocm3D::EditorKeeper> m_editor;
  bool m_propertyChanged = false;
  std::function<bool(const std::wstring&)> m_designationTaken;
  int m_maxHeight = 16;
  QString m_styleSheet = QStringLiteral("border:1px solid blue;background-color:#c8c8ff;");
};
