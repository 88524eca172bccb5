#pragma once
// The structure navigator: one dialog, made on the first opening and kept,
// refilled from the document manager of every command that opens it. It
// shows the composite structure as a tree in one of four representations
// and starts the create and edit commands through the main editor's
// navigator interface; copy, remove, move, refresh and the darts' edits it
// makes through that interface at once and refreshes the tree.
#include "Configuration.h"
#include "GlobalDefines.h"
#include "QT/MenuWidget.h"
#include "QT/TreeWidget.h"
#include "QT/utility.h"

#include "IRebuilderResult.h"
#include "RefreshWindowUtil.h"

#include <QDialog>

#include <map>
#include <memory>
#include <vector>

class Highlighter;
class QComboBox;
class QCompleter;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QVBoxLayout;
class IRenderAnalysisPhantom;

// The search field's completion list.
struct SearchWidget {
  SearchWidget();
  ~SearchWidget();
  QStringListModel* m_model;
  QCompleter* m_completer;
};

class QLayersDialog : public QDialog {
  Q_OBJECT

public:
  QLayersDialog(QWidget* parent, CompositeAppMngPtr appMng);
  ~QLayersDialog() override;

  void init();
  void fill(CompositeAppMngPtr appMng);
  void resetDefaultPosition();
  void setDialogPosition(const Rect& rect);
  void closeWithoutSaveSettings();
  // Forgets the document manager and closes: the document it showed is going.
  void release();
  // Refills the tree from the document once the event loop runs again (one
  // refill for any number of requests before it).
  void requestRefresh();
  // Reads the structure from the document again and refills the tree,
  // keeping the view, columns, unfolded rows, selection and scroll position
  // where the rows still exist. False when it could not (the navigator is
  // hidden or has no structure to read): the tree was left as it was.
  bool refresh();
  TreeWidget* tree() const { return m_tree; }
  MenuWidget* columnChooser() const { return m_menu; }
  TreeRepState representation() const { return m_treeRepState; }
  const CompositeAppMngPtr& manager() const { return m_appMng; }
  QStringList searchTree(const QString& text) const;

  bool eventFilter(QObject* object, QEvent* event) override;

public slots:
  void reject() override;
  void onAccept();
  void onHelp();
  void changeRepresentation(int index);
  void onMenuStateChanged(int index, Qt::CheckState state);
  void onChangeSort(int column, Qt::SortOrder order);
  void onSearch(const QString& text);
  void onSearchItem();
  void onAddLay();
  void onAddPly();
  void onAddPlyGroup();
  void onEdit();
  void onEditDrape();
  void onDeviationAnalisys();
  void onCopy();
  void onCopyElement(std::map<uint, std::vector<uint>> elements);
  void onRemove();
  void onUp();
  void onDown();
  void onRefreshPlies();
  void onRectify();
  void onSaveAs();
  void onLoadFrom();
  void onSeparateDart();
  void onRenamePliesAuto();
  void onMoveDart(uint layup, uint fromPly, uint toPly, std::vector<uint> fromDart);
  void onCopyDart(uint layup, uint fromPly, uint toPly, std::vector<uint> fromDart);
  void onMovePly(uint layup, std::vector<uint> fromPly, uint toPly);
  void onSelected(QTreeWidgetItem* item, int column);
  void onSelectionChanged();
  void onEditTree(QTreeWidgetItem* item, int column);
  void onDrape();
  void drawMesh(ocm3D::AnalysisType type);
  void updateHighlighting();

private:
  void initBaseUI();
  void initSearcher();
  void initMenu();
  void readSettings();
  void connectTree();
  void saveSettings();
  void updateTree();
  // What a fill of the tree does besides making the rows: each row folded
  // as `expanded` has its texts, the columns sortable, the colour column as
  // its menu box says and the buttons of no selection.
  void settleTree(const std::map<std::wstring, bool>& expanded);
  void clearPhantoms();
  void setupIcon(QPushButton* button, QChar glyph, IconSource source);
  void setEnableButtons(bool addPly, bool addGroup, bool edit, bool copy, bool remove, bool up, bool down,
                        bool refreshPlies, bool rectify, bool drape, bool deviationAnalisys, bool editDrape);
  void setVisibleButtons(TreeRepState rep);
  QPushButton* addButton(const char* name, int tipId, bool enabled);
  std::shared_ptr<Configuration> configuration() const;
  // Whether the document the navigator shows is the active one: a command
  // it starts works on the active document, and no edit is made from it on
  // another (the user is told why).
  bool isOwnDocumentActive() const;
  // Saves the settings, runs the navigator call and closes the dialog.
  template <class Action>
  void leaveWith(Action action) {
    if (!isOwnDocumentActive()) return;
    try {
      saveSettings();
      action();
    } catch (...) {
    }
    reject();
  }
  // Runs a member inside one redraw of the document's window.
  template <class Action>
  void inRedrawScope(Action action) {
    if (!m_doc) {
      action();
      return;
    }
    RefreshWindowUtil scope = RefreshWindowUtil::GetUtil(m_doc);
    action();
  }
  // Registers the module's icon fonts from its data folder and binds their five layers.
  static void registerModuleFonts();

  CompositeAppMngPtr m_appMng;
  NavigatorPtr m_editor;
  std::unique_ptr<Highlighter> m_highlighter;
  std::unique_ptr<SearchWidget> m_searchWidget;
  // The tree, made at the first filling and made as new at each one after.
  TreeWidget* m_tree = nullptr;
  MenuWidget* m_menu = nullptr;
  bool m_refreshPending = false;
  Qt::SortOrder prev_order = Qt::AscendingOrder;
  TreeRepState m_treeRepState = TreeRepState::CompleteRep;
  std::vector<std::shared_ptr<IRenderAnalysisPhantom>> m_renders;
  zmapi::IZenmarDocument3DPtr m_doc;

  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton *pb_drape = nullptr, *pb_load_from = nullptr, *pb_save_as = nullptr, *pb_add_lay = nullptr,
              *pb_add_ply = nullptr, *pb_add_group = nullptr, *pb_copy = nullptr, *pb_edit = nullptr,
              *pb_edit_drape = nullptr, *pb_deviation_analisys = nullptr, *pb_remove = nullptr, *pb_up = nullptr,
              *pb_down = nullptr, *pb_refresh_plies = nullptr, *pb_rectify = nullptr;
  QPushButton *pb_ok = nullptr, *pb_cancel = nullptr, *pb_help = nullptr;
  QWidget *line = nullptr, *line_2 = nullptr;
  QLineEdit* lineEdit = nullptr;
  QComboBox* cb_represent = nullptr;
  QLabel* selectedInfo = nullptr;
};

// The selection summary shown under the tree.
std::wstring buildInfoLabel(const std::vector<EditObject>& items);
