/*
 * Builds and runs a dialog that shows a composite's structure as a tree under a toolbar, with a
 * search field and a choice of four views. init() makes the widgets and must come before fill(),
 * which ties the dialog to a document's manager, makes or reopens the tree, applies the stored
 * settings and only then connects the tree's signals. updateTree() refills the rows from m_editor
 * and settleTree() puts back what a refill loses; refresh() rereads the structure first and then
 * takes the same path. m_treeRepState decides where each kind of column stands, so tree, menu and
 * buttons are switched together. Closing goes through reject(), which OK precedes with saving the
 * settings, and release() also lets go of the manager until the next fill().
 */
#include "QT/QLayersDialog.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualRegionEditor.h"
#include "IconUtil/FontDatabase.h"
#include "PhantomController.h"
#include "QT/QtStrings.h"

#include "Highlighter.h"
#include "RefreshWindowUtil.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

constexpr int kHelpTopic = 4;

// Set on the button itself, this sheet wins over the dialog's own QPushButton:focus rule, so an
// icon button keeps its grey background when it has the focus.
const char* const kIconButtonSheet =
    "\n    QPushButton{border:none;background-color:#f2f2f2;}\n    QPushButton:hover{ "
    "background-color:#E5E5E5;}\n    QPushButton:focus{ border:2px solid #33cce5;}\n  ";

using K = EditObjType;
using N = NameColumnTable;

// The parent owns the frame, but the caller still has to add it to a layout.
QFrame* separator(QWidget* parent, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setLineWidth(3);
  return line;
}

}  // namespace

// Neither object gets a parent here, so the destructor has to delete both.
SearchWidget::SearchWidget() : m_model(new QStringListModel()), m_completer(new QCompleter()) {}

// The completer goes first because it still refers to the model.
SearchWidget::~SearchWidget() {
  delete m_completer;
  delete m_model;
}

// Counts the selected items by kind and lists the kinds present in a fixed order, whatever the
// order of the selection. Two plies and a dart give the base text, then the ply text with 2, a
// comma, and the dart text with 1. The three layup kinds share one count. No items give an empty
// string, while items of other kinds alone give the bare base text.
std::wstring buildInfoLabel(const std::vector<EditObject>& items) {
  if (items.empty()) return {};
  std::size_t counts[5] = {};
  for (const EditObject& item : items) {
    switch (item.m_editObj) {
      case K::plyLayup:
      case K::coreLayup:
      case K::emptyLayup: ++counts[0]; break;
      case K::ply: ++counts[1]; break;
      case K::core: ++counts[2]; break;
      case K::dart: ++counts[3]; break;
      case K::zone: ++counts[4]; break;
      default: break;
    }
  }
  // Runs parallel to counts: the text at an index names the kinds counted at that index in the
  // switch above.
  const int texts[5] = {IDS_INFO_LABEL_LAYUP, IDS_INFO_LABEL_PLY, IDS_INFO_LABEL_CORE, IDS_INFO_LABEL_DART,
                        IDS_INFO_LABEL_ZONE};
  std::wstring label = LoadString(IDS_INFO_LABEL_BASE);
  bool first = true;
  for (int i = 0; i < 5; ++i) {
    if (counts[i] == 0) continue;
    if (!first) label += L", ";
    label += LoadString(texts[i]) + std::to_wstring(counts[i]);
    first = false;
  }
  return label;
}

// ---------------------------------------------------------------- construction

QLayersDialog::QLayersDialog(QWidget* parent, CompositeAppMngPtr appMng)
    : QDialog(parent), m_searchWidget(std::make_unique<SearchWidget>()) {
  // Only the document is kept here; the manager itself is stored by fill().
  if (appMng) m_doc = appMng->getDocument();
  setProperty("Uid", QStringLiteral("TorvelaNavigatorWindow"));
  setStyleSheet(QStringLiteral(
      "QPushButton:focus{background-color: #c4c4c4;border: 2px solid #33cce5;}\nQTreeWidget:focus{background-color: "
      "#c4c4c4;border: 2px solid #33cce5;}\nQLineEdit:focus{background-color: #c4c4c4; border: 2px solid "
      "#33cce5;}\nQComboBox:focus{background-color: #c4c4c4;border: 2px solid #33cce5;}"));
}

// The phantoms are cleared while the refresh scope for the document is alive, and the renders are
// let go only after that.
QLayersDialog::~QLayersDialog() {
  if (m_doc) {
    RefreshWindowUtil scope = RefreshWindowUtil::GetUtil(m_doc);
    for (const auto& render : m_renders)
      if (render) render->clearPhantom();
  }
  m_renders.clear();
  m_doc = nullptr;
}

// Null without a manager, and also when the manager's configuration is of another type, so callers
// test the result before they read it.
std::shared_ptr<Configuration> QLayersDialog::configuration() const {
  return m_appMng ? std::dynamic_pointer_cast<Configuration>(m_appMng->getConfiguration()) : nullptr;
}

// Appends to the end of horizontalLayout_2, so the order of the calls is the order on the toolbar
// and that layout must exist first. The fixed size also matters to setupIcon, which takes the
// icon's size from the button's height.
QPushButton* QLayersDialog::addButton(const char* name, int tipId, bool enabled) {
  auto* button = new QPushButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(30, 30);
  button->setEnabled(enabled);
  button->setToolTip(LoadStringQ(tipId));
  horizontalLayout_2->addWidget(button);
  return button;
}

void QLayersDialog::init() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QLayersDialogClass"));
  resize(857, 400);
  setMinimumSize(825, 400);
  setWindowTitle(QStringLiteral("Structure navigator"));
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(4);
  verticalLayout->setContentsMargins(4, 4, 4, 4);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(2);
  pb_drape = addButton("pb_drape", IDS_NAVIGATOR_SHOW_DRAPE, false);
  pb_load_from = addButton("pb_load_from", IDS_LOAD_FROM_NAME, true);
  pb_save_as = addButton("pb_save_as", IDS_SAVE_AS_NAME, true);
  pb_add_lay = addButton("pb_add_lay", IDS_ADD_LAY_NAVIGATOR, true);
  pb_add_ply = addButton("pb_add_ply", IDS_ADD_PLY_NAVIGATOR, false);
  pb_add_group = addButton("pb_add_group", IDS_PLY_GROUP_NAVIGATOR, false);
  pb_copy = addButton("pb_copy", IDS_COPY_NAVIGATOR, false);
  line = separator(this, "line");
  horizontalLayout_2->addWidget(line);
  pb_edit = addButton("pb_edit", IDS_EDIT_NAVIGATOR, false);
  pb_edit_drape = addButton("pb_edit_drape", IDS_NAVIGATOR_EDIT_DRAPE, false);
  pb_deviation_analisys = addButton("pb_deviation_analisys", IDS_DEVIATION_ANALISYS_BTN_TIPS, false);
  pb_remove = addButton("pb_remove", IDS_REMOVE_NAVIGATOR, false);
  line_2 = separator(this, "line_2");
  horizontalLayout_2->addWidget(line_2);
  pb_up = addButton("pb_up", IDS_UP_NAVIGATOR, false);
  pb_down = addButton("pb_down", IDS_DOWN_NAVIGATOR, false);
  pb_refresh_plies = addButton("pb_refresh_plies", IDS_REFRESH_PLIES_NAVIGATOR, false);
  pb_rectify = addButton("pb_rectify", IDS_RECTIFY_NAME, true);
  horizontalLayout_2->addSpacerItem(new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  lineEdit = new QLineEdit(this);
  lineEdit->setObjectName(QStringLiteral("lineEdit"));
  lineEdit->setMinimumHeight(28);
  lineEdit->setPlaceholderText(QStringLiteral("Search"));
  horizontalLayout_2->addWidget(lineEdit);
  cb_represent = new QComboBox(this);
  cb_represent->setObjectName(QStringLiteral("cb_represent"));
  cb_represent->setMinimumHeight(28);
  horizontalLayout_2->addWidget(cb_represent);
  // The indices are positions in the layout: 3 to 8 are pb_add_lay, pb_add_ply, pb_add_group,
  // pb_copy, the first separator and pb_edit. An item put in before them shifts the range.
  for (int i = 3; i <= 8; ++i) horizontalLayout_2->setStretch(i, 1);
  // A push button in a dialog is auto-default and takes Enter while it has the focus; these four
  // give that up, so Enter goes on to the default button, OK.
  for (QPushButton* b : {pb_drape, pb_load_from, pb_save_as, pb_deviation_analisys}) b->setAutoDefault(false);
  pb_add_lay->setFocusPolicy(Qt::StrongFocus);
  verticalLayout->addLayout(horizontalLayout_2);

  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(6);
  selectedInfo = new QLabel(this);
  selectedInfo->setObjectName(QStringLiteral("selectedInfo"));
  horizontalLayout->addWidget(selectedInfo);
  horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  // Appends to the bottom row after its expanding spacer, which keeps these buttons at the right
  // edge.
  auto textButton = [this](const char* name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(75);
    button->setAutoDefault(true);
    horizontalLayout->addWidget(button);
    return button;
  };
  pb_ok = textButton("pb_ok", QStringLiteral("OK"));
  pb_cancel = textButton("pb_cancel", QStringLiteral("Cancel"));
  pb_help = textButton("pb_help", QStringLiteral("Help"));
  pb_ok->setDefault(true);
  verticalLayout->addLayout(horizontalLayout);

  // These calls connect and dress the widgets made above, so they come after them. initMenu also
  // appends its button to the toolbar, which puts it to the right of the view list.
  initBaseUI();
  initSearcher();
  initMenu();
  setMouseTracking(true);
  // A filter on the application sees the events of all its widgets, not just this dialog's, so
  // eventFilter must let through whatever it does not handle.
  qApp->installEventFilter(this);
}

// The icon is drawn for the button's present height, so the button needs its final size before
// this call.
void QLayersDialog::setupIcon(QPushButton* button, QChar glyph, IconSource source) {
  button->setIcon(QIcon(getIcon(glyph, source, static_cast<std::size_t>(button->height()))));
  button->setStyleSheet(QString::fromLatin1(kIconButtonSheet));
}

void QLayersDialog::registerModuleFonts() {
  AppFontsPtr& fonts = FontDatabase::Instance().AddAppFonts(compositeAppId, toQ(getLibraryPathFolder()));
  const QString* families[] = {&compositeBase, &compositeAccent, &compositeColor1, &compositeColor2,
                               &compositeColor3};
  // The array index is cast to IconFontType, so the families must stand in the order of that
  // enum's values.
  for (int layer = 0; layer < 5; ++layer) fonts->Assign(static_cast<IconFontType>(layer), *families[layer]);
}

void QLayersDialog::initBaseUI() {
  registerModuleFonts();
  // Both lambdas capture the member pointer by value, because the click comes long after this
  // helper has gone. An action wired this way runs through leaveWith; onEdit is also reached from
  // the tree's context menu, and connectTree wraps it the same way there.
  auto leaving = [this](QPushButton* button, void (QLayersDialog::*action)()) {
    connect(button, &QPushButton::clicked, this, [this, action] { leaveWith([this, action] { (this->*action)(); }); });
  };
  leaving(pb_add_lay, &QLayersDialog::onAddLay);
  leaving(pb_add_ply, &QLayersDialog::onAddPly);
  leaving(pb_add_group, &QLayersDialog::onAddPlyGroup);
  leaving(pb_edit, &QLayersDialog::onEdit);
  leaving(pb_deviation_analisys, &QLayersDialog::onDeviationAnalisys);
  leaving(pb_edit_drape, &QLayersDialog::onEditDrape);
  connect(pb_copy, &QPushButton::clicked, this, &QLayersDialog::onCopy);
  connect(pb_remove, &QPushButton::clicked, this, &QLayersDialog::onRemove);
  connect(pb_up, &QPushButton::clicked, this, &QLayersDialog::onUp);
  connect(pb_down, &QPushButton::clicked, this, &QLayersDialog::onDown);
  connect(pb_ok, &QPushButton::clicked, this, [this] { inRedrawScope([this] { onAccept(); }); });
  connect(pb_cancel, &QPushButton::clicked, this, [this] { inRedrawScope([this] { reject(); }); });
  connect(pb_help, &QPushButton::clicked, this, &QLayersDialog::onHelp);
  connect(pb_refresh_plies, &QPushButton::clicked, this, &QLayersDialog::onRefreshPlies);
  // activated comes only from a user's choice, so the setCurrentIndex call in readSettings does
  // not start a change of representation in the middle of filling.
  connect(cb_represent, &QComboBox::activated, this,
          [this](int index) { inRedrawScope([this, index] { changeRepresentation(index); }); });
  connect(pb_rectify, &QPushButton::clicked, this, &QLayersDialog::onRectify);
  connect(pb_save_as, &QPushButton::clicked, this, &QLayersDialog::onSaveAs);
  connect(pb_load_from, &QPushButton::clicked, this, &QLayersDialog::onLoadFrom);
  connect(pb_drape, &QPushButton::clicked, this, [this] { inRedrawScope([this] { onDrape(); }); });

  // The item index is the representation's value.
  const std::size_t comboHeight = static_cast<std::size_t>(std::max(cb_represent->minimumHeight(), 28));
  // The four entries match the range 0 to 3 that changeRepresentation accepts; another entry needs
  // that check widened and a TreeRepState value to go with it.
  const std::pair<char16_t, int> representations[] = {
      {0xE007, IDS_STRUCTURE_TREE_COLUMN}, {0xE003, IDC_LAYUPS_LIST}, {0xE002, IDC_PLY_SOURCE_LIST}, {0xE02E, IDS_GRID_LIST}};
  for (const auto& [glyph, text] : representations)
    cb_represent->addItem(QIcon(getIcon(QChar(glyph), IconSource::is_app, comboHeight)), LoadStringQ(text));

  const std::tuple<QPushButton*, char16_t, IconSource> icons[] = {
      {pb_copy, 0xE0A1, IconSource::is_zenmar},      {pb_up, 0xF701, IconSource::is_zenmar},
      {pb_down, 0xF702, IconSource::is_zenmar},      {pb_add_lay, 0xE003, IconSource::is_app},
      {pb_add_ply, 0xE002, IconSource::is_app},      {pb_add_group, 0xE577, IconSource::is_zenmar},
      {pb_remove, 0xF705, IconSource::is_zenmar},    {pb_edit, 0xF706, IconSource::is_zenmar},
      {pb_refresh_plies, 0xE930, IconSource::is_zenmar}, {pb_rectify, 0xE006, IconSource::is_app},
      {pb_save_as, 0xE0B2, IconSource::is_zenmar},   {pb_load_from, 0xE0B1, IconSource::is_zenmar},
      {pb_drape, 0xE02E, IconSource::is_app},        {pb_deviation_analisys, 0xE01C, IconSource::is_app},
      {pb_edit_drape, 0xE005, IconSource::is_app}};
  for (const auto& [button, glyph, source] : icons) setupIcon(button, QChar(glyph), source);
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  setWindowIcon(QIcon(getIcon(QChar(0xE007), IconSource::is_app, static_cast<std::size_t>(titleBar))));
}

// textEdited comes only from typing, so clearing the field from code does not rebuild the
// completions; the places that clear it empty the model themselves. editingFinished comes on Enter
// and also when the field loses the focus, and then moves the tree to the match.
void QLayersDialog::initSearcher() {
  m_searchWidget->m_completer->setModel(m_searchWidget->m_model);
  lineEdit->setCompleter(m_searchWidget->m_completer);
  lineEdit->setFixedWidth(250);
  lineEdit->addAction(QIcon(getIcon(QChar(0xEDE6), IconSource::is_zenmar, static_cast<std::size_t>(lineEdit->height()))),
                      QLineEdit::LeadingPosition);
  connect(lineEdit, &QLineEdit::editingFinished, this, &QLayersDialog::onSearchItem);
  connect(lineEdit, &QLineEdit::textEdited, this, &QLayersDialog::onSearch);
}

void QLayersDialog::initMenu() {
  // The menu is made before fill() makes the tree, so a change of state may come with no tree
  // there yet; onMenuStateChanged tests for that.
  m_menu = new MenuWidget(this, m_appMng);
  connect(m_menu, &MenuWidget::menuStateChanged, this, &QLayersDialog::onMenuStateChanged);
  m_menu->setEnabledByIndex(0);
  horizontalLayout_2->addWidget(m_menu);
  m_menu->setToolTip(LoadStringQ(IDS_HEADER_NAVIGATOR));
  m_menu->setFixedSize(30, 30);
  setupIcon(m_menu, QChar(0xE903), IconSource::is_zenmar);
}

// ---------------------------------------------------------------- filling

void QLayersDialog::fill(CompositeAppMngPtr appMng) {
  // A hidden navigator lets its window go before it opens again. Qt links a
  // window to the application each time the window takes the focus and
  // unlinks it only when the focus moves to another window: a navigator
  // opened again and again with no other window taking the focus gathered a
  // link for every opening, each one called at every change of focus.
  if (isHidden() && windowHandle()) destroy();
  // The parameter is moved from here, so everything below reads m_appMng instead.
  m_appMng = std::move(appMng);
  m_editor = m_appMng ? m_appMng->getNavigator() : nullptr;
  // The navigator lives from one opening to the next: it shows, and edits,
  // the document it is opened on now.
  m_doc = m_appMng ? m_appMng->getDocument() : nullptr;
  m_highlighter = std::make_unique<Highlighter>(m_appMng ? m_appMng->getDocument() : nullptr);
  selectedInfo->clear();
  // The search of the last opening does not carry over.
  lineEdit->clear();
  m_searchWidget->m_model->setStringList({});
  // The tree is made once: a new one for each opening cost most of the
  // opening (its style, header and layout), and it is made as new instead.
  // What the filling does to the tree reaches the dialog as a user's doing
  // would not: the dialog listens only once it is filled.
  const bool made = !m_tree;
  if (made) {
    m_tree = new TreeWidget(this, m_appMng);
  } else {
    // connectTree() runs again at the end of each filling; without these two calls every opening
    // would add another set of connections and one click would be answered several times.
    m_tree->disconnect(this);
    m_tree->header()->disconnect(this);
    m_tree->reopen(m_appMng);
  }
  readSettings();
  // Index 1 lies between the toolbar and the bottom row. A reopened tree already has its place in
  // the layout.
  if (made) verticalLayout->insertWidget(1, m_tree);
  // A layout shows a widget added to a shown dialog only once the event loop
  // runs; the tree is shown at once.
  m_tree->show();
  connectTree();
  // Each opening starts on the tree, so that Enter is OK whatever button
  // had the focus when the navigator last closed.
  m_tree->setFocus();
}

// The dialog's answers to what the user does in the tree.
void QLayersDialog::connectTree() {
  connect(m_tree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int column) { inRedrawScope([=, this] { onSelected(item, column); }); });
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &QLayersDialog::onEditTree);
  connect(m_tree, &TreeWidget::moveDart, this, &QLayersDialog::onMoveDart);
  connect(m_tree, &TreeWidget::copyDart, this, &QLayersDialog::onCopyDart);
  connect(m_tree, &TreeWidget::movePly, this, &QLayersDialog::onMovePly);
  connect(m_tree, &TreeWidget::copyPly, this, &QLayersDialog::onCopyElement);
  // Connected after the filling, so the indicator that settleTree resets on a first filling does
  // not reach onChangeSort.
  connect(m_tree->header(), &QHeaderView::sortIndicatorChanged, this, &QLayersDialog::onChangeSort);
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
          [this] { inRedrawScope([this] { onSelectionChanged(); }); });
  connect(m_tree, &TreeWidget::contextCopy, this, &QLayersDialog::onCopy);
  connect(m_tree, &TreeWidget::contextEdit, this, [this] { leaveWith([this] { onEdit(); }); });
  connect(m_tree, &TreeWidget::contextRemove, this, &QLayersDialog::onRemove);
  connect(m_tree, &TreeWidget::contextSync, this, &QLayersDialog::onRefreshPlies);
  connect(m_tree, &TreeWidget::contextSeparate, this, &QLayersDialog::onSeparateDart);
  connect(m_tree, &TreeWidget::renamePliesAuto, this, &QLayersDialog::onRenamePliesAuto);
}

// Needs the tree to exist. The representation is set on the list, the tree and the buttons before
// any row is made, because the positions of the columns depend on it. Without a configuration the
// complete view is used and the dialog stays where it is.
void QLayersDialog::readSettings() {
  if (m_appMng) m_appMng->readConfig();
  std::shared_ptr<Configuration> config = configuration();
  m_treeRepState = config ? config->m_repState : TreeRepState::CompleteRep;
  cb_represent->setCurrentIndex(static_cast<int>(m_treeRepState));
  m_tree->setRepresentation(static_cast<int>(m_treeRepState));
  setVisibleButtons(m_treeRepState);
  // Each column shown on the way is fitted once, at the end, with the rows
  // made: measuring every row of a column is most of an opening.
  {
    const TreeWidget::FitsHeld held(*m_tree);
    // The menu takes its state before updateTree, since settleTree asks it whether the colour
    // column is shown.
    if (m_menu) m_menu->setState(config);
    updateTree();
    if (config) {
      setDialogPosition(config->m_rect);
      m_tree->setColumnState(config);
    }
  }
  m_tree->fitColumns();
}

void QLayersDialog::saveSettings() {
  std::shared_ptr<Configuration> config = configuration();
  if (!config) return;
  config->m_repState = m_treeRepState;
  if (m_menu) m_menu->saveState(config);
  if (m_tree) m_tree->saveColumnState(config);
  QRect g = geometry();
  // Rect holds unsigned values in the order top, left, height, width. A negative coordinate would
  // wrap to a huge number, so it is stored as 0: a window at x -120, y 40, 900 wide and 500 high
  // becomes (40, 0, 500, 900).
  config->m_rect = Rect(static_cast<std::size_t>(std::max(0, g.y())), static_cast<std::size_t>(std::max(0, g.x())),
                        static_cast<std::size_t>(g.height()), static_cast<std::size_t>(g.width()));
  m_appMng->writeConfig();
}

void QLayersDialog::updateTree() {
  if (!m_tree || !m_menu) return;
  // The expanded rows are noted before the refill and handed to settleTree, which opens them
  // again.
  std::map<std::wstring, bool> expanded = m_tree->getExpandedArray();
  m_tree->updateTree(m_editor);
  settleTree(expanded);
}

void QLayersDialog::settleTree(const std::map<std::wstring, bool>& expanded) {
  m_tree->setExpandedArray(expanded);
  if (!m_tree->isSortingEnabled()) {
    // A new tree keeps the model's order until the user sorts it.
    m_tree->header()->setSortIndicatorClearable(true);
    // Section -1 means no sorted column. It is set before sorting is enabled, because enabling
    // sorts at once by whatever section the indicator shows.
    m_tree->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tree->setSortingEnabled(true);
  }
  m_tree->header()->setSectionsClickable(true);
  // Applies the menu's choice for the colour column again, as if the user had just made it.
  onMenuStateChanged(static_cast<int>(N::color), m_menu->getState(getColumnPos(N::color, m_treeRepState)));
  // Fresh rows start with no selection, so all the buttons go off. A caller that brings a
  // selection back has to call onSelectionChanged afterwards, as refresh does.
  setEnableButtons(false, false, false, false, false, false, false, false, false, false, false, false);
}

// Joins requests into one: the first queues a call for when control is back in the event loop, and
// further ones before it runs return at once. Ten changes in one command thus cost one refresh.
void QLayersDialog::requestRefresh() {
  if (m_refreshPending) return;
  m_refreshPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Made already, in place of this one: see onLoadFrom.
        if (!m_refreshPending) return;
        // Cleared before the refresh, so that a request made during it queues another instead of
        // being lost.
        m_refreshPending = false;
        refresh();
      },
      Qt::QueuedConnection);
}

// False means that nothing was reread: the dialog is hidden, or has no manager, tree or main
// editor. True means the tree was refilled, even when the editor's init failed.
bool QLayersDialog::refresh() {
  if (isHidden() || !m_appMng || !m_tree) return false;
  ImpVisualCompositeEditorPtr mainEditor = m_appMng->getMainEditor();
  if (!mainEditor) return false;
  // What the open edit changed is written before the structure is read.
  m_tree->endEdit();
  // Taken after the edit has ended and before the rows are replaced, as it describes the rows that
  // are about to go.
  const TreeWidget::ViewState view = m_tree->viewState();
  inRedrawScope([&] {
    zmapi::IZenmarDocument3DPtr document = m_appMng->getDocument();
    mainEditor->setFolderMaker(compositeFolderMaker(m_appMng));
    if (mainEditor->init(m_appMng->findCompositeFolder(), std::nullopt, {}))
      mainEditor->findActiveLayupEditor(document, L"");
    // Fetched again after init and before the refill, because updateTree fills the tree from
    // m_editor.
    m_editor = m_appMng->getNavigator();
    updateTree();
    // The view can only be put back once the new rows exist; the lines after it bring the label
    // and the buttons in line with the selection it leaves.
    m_tree->setViewState(view);
    if (m_tree->selectedItems().isEmpty()) selectedInfo->clear();
    onSelectionChanged();
  });
  return true;
}

// The index is a NameColumnTable value, not a position: getColumnPos finds where that column
// stands in the present view. Only Unchecked hides it, so a partly checked state counts as shown.
// The choice is noted in the configuration in memory, and saveSettings is what writes it out.
void QLayersDialog::onMenuStateChanged(int index, Qt::CheckState state) {
  const auto kind = static_cast<N>(index);
  if (m_tree) m_tree->setSectionHidden(getColumnPos(kind, m_treeRepState), state == Qt::Unchecked);
  std::shared_ptr<Configuration> config = configuration();
  if (!config) return;
  for (ColumnData& data : config->m_columnsData)
    if (data.m_type == kind) {
      data.m_enable = state != Qt::Unchecked;
      return;
    }
}

void QLayersDialog::changeRepresentation(int index) {
  // A combo box gives -1 for no item, and there are only four views.
  if (index < 0 || index > 3) return;
  clearPhantoms();
  m_treeRepState = static_cast<TreeRepState>(index);
  m_tree->setRepresentation(index);
  setVisibleButtons(m_treeRepState);
  {
    const TreeWidget::FitsHeld held(*m_tree);
    if (m_menu) {
      // The menu must know the new view before updateTree, since settleTree looks up the colour
      // column's state by its position in that view.
      m_menu->setRepresentation(m_treeRepState);
      m_menu->setHeaders(configuration());
      m_tree->setColumnState(configuration());
    }
    // Each view has its own columns, which a search of another view's texts
    // does not fit: the search starts anew, with no completion of the other's.
    lineEdit->clear();
    m_searchWidget->m_model->setStringList({});
    updateTree();
  }
  m_tree->fitColumns();
}

void QLayersDialog::onChangeSort(int, Qt::SortOrder order) {
  // Ascending is 0 and descending 1, so this holds only on a step from descending to ascending.
  // The click that clears the sort arrives that way, with section -1 and ascending order, and the
  // refill then takes the rows from the model again. Moving from a descending column to another
  // one refills the tree too.
  if (order < prev_order) updateTree();
  prev_order = order;
}

void QLayersDialog::clearPhantoms() {
  for (const auto& render : m_renders)
    if (render) render->clearPhantom();
  m_renders.clear();
}

// ---------------------------------------------------------------- search

void QLayersDialog::onSearchItem() {
  if (!m_tree) return;
  const QString text = lineEdit->text();
  // Column 3 is tried only when column 2 has no match, and rows at all depths are searched. The
  // first match becomes the current row; with none, the current row is cleared.
  QList<QTreeWidgetItem*> found = m_tree->findItems(text, Qt::MatchContains | Qt::MatchRecursive, 2);
  if (found.isEmpty()) found = m_tree->findItems(text, Qt::MatchContains | Qt::MatchRecursive, 3);
  m_tree->setCurrentItem(found.isEmpty() ? nullptr : found.front());
}

// Gives at most one entry a row: the first column that holds the text, ignoring case, supplies the
// entry's start, and the break skips the row's other columns.
QStringList QLayersDialog::searchTree(const QString& text) const {
  QStringList entries;
  if (!m_tree) return entries;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    QTreeWidgetItem* item = *it;
    for (int column = 0; column < m_tree->columnCount(); ++column) {
      if (!item->text(column).contains(text, Qt::CaseInsensitive)) continue;
      // Each hit names its row by the structure, designation, name and parent
      // columns, under their own titles.
      QStringList where;
      for (NameColumnTable kind : {NameColumnTable::structures, NameColumnTable::designation, NameColumnTable::name,
                                   NameColumnTable::parent}) {
        const int shown = getColumnPos(kind, m_treeRepState);
        // A negative position means that this view lacks the column. The plus signs bind before
        // the shift, so title, colon and value go in as one string; a row named P7 found by "p7"
        // reads "P7 (...)", with its title and value pairs inside the brackets, parted by slashes.
        if (shown >= 0) where << m_tree->headerItem()->text(shown) + QStringLiteral(": ") + item->text(shown);
      }
      entries << item->text(column) + QStringLiteral(" (") + where.join(QStringLiteral(" / ")) + QStringLiteral(")");
      break;
    }
  }
  return entries;
}

void QLayersDialog::onSearch(const QString& text) {
  // Each typed character walks the whole tree again. An emptied field leaves the last completions
  // in the model.
  if (!text.isEmpty()) m_searchWidget->m_model->setStringList(searchTree(text));
}

// ---------------------------------------------------------------- geometry

// The stored place is kept within the screen's free area: a window larger
// than the screen (yet not smaller than the dialog can be) or off it is
// brought back onto it.
void QLayersDialog::setDialogPosition(const Rect& rect) {
  // An empty size means no place was stored, and the present geometry stays.
  if (rect.m_height == 0 && rect.m_width == 0) return;
  // The stored values are unsigned and may not fit an int. Half of INT_MAX, 1073741823, also
  // leaves room to add a position and a size: the sum 2147483646 is still an int.
  QRect wanted(static_cast<int>(std::min<std::size_t>(rect.m_left, INT_MAX / 2)),
               static_cast<int>(std::min<std::size_t>(rect.m_top, INT_MAX / 2)),
               static_cast<int>(std::min<std::size_t>(rect.m_width, INT_MAX / 2)),
               static_cast<int>(std::min<std::size_t>(rect.m_height, INT_MAX / 2)));
  // The least size is the one of what the dialog shows now: its layout takes
  // what changed since the last opening (a text let go, other buttons) only
  // when the event loop runs, and would keep the dialog as wide as it was.
  if (layout()) layout()->activate();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) {
    QRect area = screen->availableGeometry();
    // The screen bounds the size first and the minimum is applied last, so the minimum wins: 3000
    // by 2000 on a free area of 1920 by 1040 becomes 1920 by 1040, but on an area 800 wide the
    // width is still at least 825.
    wanted.setSize(wanted.size().boundedTo(area.size()).expandedTo(minimumSize()).expandedTo(minimumSizeHint()));
    // right() is the last pixel inside the area, hence the 1. With an area from 0 to 1919 and a
    // width of 900, a left edge of 1700 moves to 1020. A window wider than the area would get a
    // left edge outside it, and the outer max puts it at the area's own left.
    wanted.moveLeft(std::max(area.left(), std::min(wanted.left(), area.right() + 1 - wanted.width())));
    wanted.moveTop(std::max(area.top(), std::min(wanted.top(), area.bottom() + 1 - wanted.height())));
  }
  setGeometry(wanted);
}

void QLayersDialog::resetDefaultPosition() {
  setDialogPosition(commonNavigatorPosition);
}

// ---------------------------------------------------------------- closing

void QLayersDialog::reject() {
  // An edit left open would outlive the rows it is over: while the
  // navigator is closed its rows are not kept in step with the document.
  if (m_tree) m_tree->dropEdit();
  clearPhantoms();
  m_editor = nullptr;
  // OK, Cancel, Escape and the close button all end here with the Accepted result, so a caller
  // cannot tell them apart by it. What sets OK apart is the saving done in onAccept.
  QDialog::accept();
}

void QLayersDialog::onAccept() {
  // Enter in the search field also presses the default button, OK. With a text there, Enter is
  // meant for the search, so the dialog stays open.
  if (lineEdit->hasFocus() && !lineEdit->text().isEmpty()) return;
  saveSettings();
  reject();
}

void QLayersDialog::closeWithoutSaveSettings() {
  if (isHidden()) return;
  reject();
}

void QLayersDialog::release() {
  // Closed while the manager is still held, since reject() clears the phantoms; the pointers are
  // dropped only afterwards.
  closeWithoutSaveSettings();
  m_editor = nullptr;
  m_appMng = nullptr;
  if (m_tree) {
    // The closed navigator lets its rows go without a word to the document:
    // a selection that goes with them is no user's choice.
    const QSignalBlocker quiet(m_tree);
    // reject() does not run for a dialog that is already hidden, so the edit is dropped here as
    // well, before its rows go.
    m_tree->dropEdit();
    m_tree->clear();
    // With the tree's signals blocked, the loss of the selection does not reach the dialog, so the
    // buttons are turned off by hand.
    setEnableButtons(false, false, false, false, false, false, false, false, false, false, false, false);
  }
}

void QLayersDialog::onHelp() {
  ZenmarAppl::OpenHelp(getLibraryPath(), kHelpTopic);
}

bool QLayersDialog::eventFilter(QObject* object, QEvent* event) {
  // False passes the event on to its receiver; all but tooltip requests leave here.
  if (event->type() != QEvent::ToolTip) return false;
  auto* help = static_cast<QHelpEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && help->globalPos().x() >= 0 && help->globalPos().y() >= 0) {
    QToolTip::showText(help->globalPos(), widget->toolTip(), nullptr, QRect(), -1);
    return true;
  }
  // An empty text hides a tip that is still showing. Returning true keeps the request from its
  // receiver, as in the branch above.
  QToolTip::showText(help->globalPos(), QString());
  event->ignore();
  return true;
}
