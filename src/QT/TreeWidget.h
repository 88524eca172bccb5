#pragma once
// The structure tree of the navigator. It owns the current representation
// (what the tree shows) and the in-place editor of a row, and adds what the
// plain Qt view does not do: its own keys, a context menu whose actions
// become signals, drag and drop of plies and darts that becomes move and
// copy requests, expanded items kept across a rebuild, fixed places for the
// first columns, and the column widths, visibility and order kept in the
// configuration.
#include "GlobalDefines.h"
#include "QT/BaseTreeRepresentation.h"
#include "QT/WidgetHelper.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <map>
#include <memory>
#include <string>
#include <vector>

class Configuration;
class QMenu;
using ConfigurationPtr = std::shared_ptr<Configuration>;

namespace zmapi {
struct IZenmarDocument3D;
}

// Whether `document`, the one the navigator shows, is the active document
// (or there is none): the navigator edits only the active document. When it
// is not, the user is told which document the navigator shows.
bool isNavigatorDocumentActive(const zmapi::SmartPtr<zmapi::IZenmarDocument3D>& document);

class TreeWidget : public QTreeWidget {
  Q_OBJECT

public:
  TreeWidget(QWidget* parent, CompositeAppMngPtr appMng);
  ~TreeWidget() override;
  // Makes the tree as it was made, for the navigator opened again on
  // `appMng`: no rows, no open edit, no sort order. The representation set
  // next gives it its columns as a new one makes them (count, titles,
  // order, widths, nothing hidden).
  void reopen(CompositeAppMngPtr appMng);

  // Fills the rows again from the navigator interface; an open in-place
  // edit ends first.
  void updateTree(NavigatorPtr navigator);
  // Lets every row go as clear() does, with the same signals. A shown view
  // works out where the current and selected rows were so as to repaint
  // them, and lays every row out for that when their layout waits (rows
  // filled or a cell edited since the last one): the rows that go are not
  // laid out, the view is laid out and repainted whole after them.
  void clearRows();
  // Ends the open in-place edit, writing what it changed; the rows may be
  // filled again by it.
  void endEdit();
  // Closes the open in-place edit writing nothing and filling nothing: the
  // navigator closes, or its rows or its document go.
  void dropEdit();
  // What the user sees of the rows beyond their content: the selected and
  // current rows (by the texts that name them) and the scroll position, to
  // be put back after the rows are filled again, where the rows still exist.
  struct ViewState {
    std::vector<std::wstring> selected;
    std::wstring current;
    int currentColumn = 0;
    std::pair<int, int> scroll;
  };
  ViewState viewState() const;
  void setViewState(const ViewState& state);
  void setRepresentation(int state);
  void setSectionHidden(int column, bool hide);
  EditObject getCurrentObject() const;
  std::vector<EditObject> getSelectedEditObjects() const;
  bool hasTechnological() const;
  TreeRepState getRepresentationType() const;
  std::shared_ptr<ITreeRepresentation> representation() const { return m_treeBuilder; }
  std::map<std::wstring, bool> getExpandedArray() const;
  void setExpandedArray(const std::map<std::wstring, bool>& expanded);
  // Folds the rows as setExpandedArray(getExpandedArray()) does: each row as
  // the last row with its key.
  void refoldAlikeRows();
  void shiftItem(bool up);
  void saveColumnState(ConfigurationPtr configuration) const;
  void setColumnState(ConfigurationPtr configuration);
  // Sizes each shown column whose width the user did not choose (none was
  // stored for it, or its default one) to what its title and the texts of
  // its shown rows need, so that neither is cut short and no room is lost.
  // The navigator does so when a view is first shown and when a column is
  // shown.
  void fitColumns();
  // While a caller sets the columns up step by step (settings read, a view
  // changed) and fits them all at its end: a column shown in between is not
  // measured on its own first.
  void holdFits(bool hold) { m_fitsHeld = hold; }
  // Holds the fits as long as it lives.
  class FitsHeld {
  public:
    explicit FitsHeld(TreeWidget& tree) : m_tree(tree) { m_tree.holdFits(true); }
    ~FitsHeld() { m_tree.holdFits(false); }
    FitsHeld(const FitsHeld&) = delete;
    FitsHeld& operator=(const FitsHeld&) = delete;

  private:
    TreeWidget& m_tree;
  };
  bool exportData(NavigatorPtr navigator);
  // Reads a table the user chooses into the structure; false when none was
  // read into it (refused, or none chosen), the structure left as it was.
  bool importData(CompositeAppMngPtr appMng);
  // The open in-place editor, or null.
  WidgetHelper* widgetHelper() const { return m_widgetHelper.get(); }
  bool copyMode() const { return m_copyMode; }
  // The context menu of the item at a viewport position, or null when there
  // is no item there; the caller runs it.
  std::unique_ptr<QMenu> createContextMenu(const QPoint& pos);
  // A drop of the selection at a viewport position, as a user's drag ends
  // (with Ctrl held for `copy`); reachable by name for a host that plays
  // the user's drags.
  Q_INVOKABLE void dropSelectionAt(const QPoint& pos, bool copy);

signals:
  void movePly(uint layup, std::vector<uint> fromPly, uint toPly);
  void copyPly(std::map<uint, std::vector<uint>> fromPly);
  void moveDart(uint layup, uint fromPly, uint toPly, std::vector<uint> fromDart);
  void copyDart(uint layup, uint fromPly, uint toPly, std::vector<uint> fromDart);
  void contextCopy();
  void contextEdit();
  void contextRemove();
  void contextSync();
  void contextSeparate();
  void editItem();
  void renamePliesAuto();

public slots:
  void showContextMenu(const QPoint& pos);
  void onContextCopy(QTreeWidgetItem* item = nullptr);
  void onContextEdit(QTreeWidgetItem* item = nullptr);
  void onContextRemove(QTreeWidgetItem* item = nullptr);
  void onContextSync(QTreeWidgetItem* item = nullptr);
  void onContextSeparate(QTreeWidgetItem* item = nullptr);
  void onCloseCustomWidget();
  void onDoubleClicked(QTreeWidgetItem* item, int column);
  void onSectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
  void onContextRenamePliesAuto();

  // Lays the rows out as the tree view does, measuring a single row for all
  // while every row is plain (see rowsAlike).
  void doItemsLayout() override;

protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  QAction* addContextAction(QMenu& menu, QChar glyph, IconSource source, int textId);
  void addRenamePliesSubmenu(QMenu& menu);
  void runNextItem(bool up);
  // Whether a drop at a viewport position counts.
  bool countsAt(const QPoint& pos) const;
  // Whether the selection may be dropped on the object.
  bool acceptsDrop(const EditObject& target) const;
  // Emits the move or copy of the drop; true for a drop of elements on elements.
  bool drop(const EditObject& target);
  void emitPlySignal(const EditObject& to);
  // Whether `item` is as tall as any other such row: a plain row of this
  // navigator that shows its kind's text in `kindColumn`.
  static bool isPlainRow(QTreeWidgetItem* item, int kindColumn);
  // Whether every row is one (the kind's column shown): the rows are then
  // all one height, and the view measures only the first.
  bool rowsAlike() const;
  static std::wstring getKey(QTreeWidgetItemIterator iterator);
  // The texts that name a row's object: its kind, designation, name and owner.
  std::wstring keyOf(const QTreeWidgetItem* item) const;

  // Sizes one column as fitColumns does.
  void fitColumn(int column);

  // Puts the columns of the kept representation back as it makes them new;
  // false, leaving them as they are, when they are not its columns.
  bool resetColumns();

  // The columns of the representation whose width the stored settings
  // chose, with that width.
  std::map<int, int> m_chosenWidths;
  // Between a reopening and the representation set after it.
  bool m_reopened = false;
  // While clearRows lets the rows go, and whether a layout was asked for then.
  bool m_rowsGoing = false;
  bool m_layoutSkipped = false;
  // While the columns are put back in their own places.
  bool m_resettingColumns = false;
  bool m_fitsHeld = false;
  bool m_copyMode = false;
  const int m_layupWidth = 40;
  CompositeAppMngPtr m_appMng;
  std::shared_ptr<ITreeRepresentation> m_treeBuilder;
  std::unique_ptr<WidgetHelper> m_widgetHelper;
  EditObject m_editObject;
};
