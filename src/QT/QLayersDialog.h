#pragma once
// The structure navigator: one dialog, made on the first opening and kept,
// refilled from the document manager of every command that opens it. It
// shows the composite structure as a tree and starts the create and edit
// commands through the main editor's navigator interface.
#include "Configuration.h"
#include "GlobalDefines.h"
#include "QT/TreeWidget.h"
#include "QT/utility.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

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
  TreeWidget* tree() const { return m_tree; }

  bool eventFilter(QObject* object, QEvent* event) override;

public slots:
  void reject() override;
  void onAccept();
  void onAddLay();
  void onAddPly();
  void onEdit();
  void onDrape();
  void onSelected(QTreeWidgetItem* item, int column);
  void onSelectionChanged();
  void onEditTree(QTreeWidgetItem* item, int column);

private:
  void initBaseUI();
  void readSettings();
  void saveSettings();
  void updateTree();
  // Saves the settings, runs the navigator call and closes the dialog.
  template <class Action>
  void leaveWith(Action action);
  void setEnableButtons(bool addPly, bool addGroup, bool edit, bool copy, bool remove, bool up, bool down,
                        bool refreshPlies, bool rectify, bool drape, bool deviationAnalisys, bool editDrape);
  QPushButton* addButton(const char* name, int tipId, bool enabled);
  // Draws the glyph at the button's height as its icon.
  void setupIcon(QPushButton* button, QChar glyph, IconSource source);
  // Registers the module's icon fonts from its data folder and binds their five layers.
  static void registerModuleFonts();

  CompositeAppMngPtr m_appMng;
  NavigatorPtr m_editor;
  // The tree of the last filling, and the one it replaced: a tree is deleted
  // only at the filling after next, when none of its signals can be running.
  TreeWidget* m_tree = nullptr;
  TreeWidget* m_retiredTree = nullptr;
  TreeRepState m_treeRepState = TreeRepState::CompleteRep;
  zmapi::IZenmarDocument3DPtr m_doc;

  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton *pb_drape = nullptr, *pb_load_from = nullptr, *pb_save_as = nullptr, *pb_add_lay = nullptr,
              *pb_add_ply = nullptr, *pb_add_group = nullptr, *pb_copy = nullptr, *pb_edit = nullptr,
              *pb_edit_drape = nullptr, *pb_deviation_analisys = nullptr, *pb_remove = nullptr, *pb_up = nullptr,
              *pb_down = nullptr, *pb_refresh_plies = nullptr, *pb_rectify = nullptr;
  QPushButton *pb_ok = nullptr, *pb_cancel = nullptr, *pb_help = nullptr;
  QLineEdit* lineEdit = nullptr;
  QComboBox* cb_represent = nullptr;
  QLabel* selectedInfo = nullptr;
};

// The selection summary shown under the tree.
std::wstring buildInfoLabel(const std::vector<EditObject>& items);
