#include "QT/QLayersDialog.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "IconUtil/FontDatabase.h"
#include "QT/QtStrings.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

constexpr int kHelpTopic = 4;

const char* const kIconButtonSheet =
    "\n    QPushButton{border:none;background-color:#f2f2f2;}\n    QPushButton:hover{ "
    "background-color:#E5E5E5;}\n    QPushButton:focus{ border:2px solid #33cce5;}\n  ";

using K = EditObjType;

std::shared_ptr<Configuration> configurationOf(const CompositeAppMngPtr& appMng) {
  return appMng ? std::dynamic_pointer_cast<Configuration>(appMng->getConfiguration()) : nullptr;
}

QFrame* separator(QWidget* parent, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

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

QLayersDialog::QLayersDialog(QWidget* parent, CompositeAppMngPtr appMng) : QDialog(parent) {
  if (appMng) m_doc = appMng->getDocument();
  setProperty("Uid", QStringLiteral("TorvelaNavigatorWindow"));
  setStyleSheet(QStringLiteral(
      "QPushButton:focus{background-color: #c4c4c4;border: 2px solid #33cce5;}\nQTreeWidget:focus{background-color: "
      "#c4c4c4;border: 2px solid #33cce5;}\nQLineEdit:focus{background-color: #c4c4c4; border: 2px solid "
      "#33cce5;}\nQComboBox:focus{background-color: #c4c4c4;border: 2px solid #33cce5;}"));
}

QLayersDialog::~QLayersDialog() {
  m_doc = nullptr;
}

QPushButton* QLayersDialog::addButton(const char* name, int tipId, bool enabled) {
  auto* button = new QPushButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(30, 30);
  button->setEnabled(enabled);
  button->setToolTip(LoadStringQ(tipId));
  button->setStyleSheet(QString::fromLatin1(kIconButtonSheet));
  horizontalLayout_2->addWidget(button);
  return button;
}

void QLayersDialog::init() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QLayersDialogClass"));
  resize(857, 400);
  setMinimumSize(825, 400);
  setWindowTitle(QStringLiteral("Навигатор структуры"));
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(4);
  verticalLayout->setContentsMargins(4, 4, 4, 4);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(2);
  pb_drape = addButton("pb_drape", 11044, false);
  pb_load_from = addButton("pb_load_from", 10863, true);
  pb_save_as = addButton("pb_save_as", 10828, true);
  pb_add_lay = addButton("pb_add_lay", 10392, true);
  pb_add_ply = addButton("pb_add_ply", 10393, false);
  pb_add_group = addButton("pb_add_group", 10469, false);
  pb_copy = addButton("pb_copy", 10394, false);
  horizontalLayout_2->addWidget(separator(this, "line"));
  pb_edit = addButton("pb_edit", 10395, false);
  pb_edit_drape = addButton("pb_edit_drape", 11045, false);
  pb_deviation_analisys = addButton("pb_deviation_analisys", 11043, false);
  pb_remove = addButton("pb_remove", 10396, false);
  horizontalLayout_2->addWidget(separator(this, "line_2"));
  pb_up = addButton("pb_up", 10397, false);
  pb_down = addButton("pb_down", 10398, false);
  pb_refresh_plies = addButton("pb_refresh_plies", 10399, false);
  pb_rectify = addButton("pb_rectify", 10107, true);
  horizontalLayout_2->addSpacerItem(new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  lineEdit = new QLineEdit(this);
  lineEdit->setObjectName(QStringLiteral("lineEdit"));
  horizontalLayout_2->addWidget(lineEdit);
  cb_represent = new QComboBox(this);
  cb_represent->setObjectName(QStringLiteral("cb_represent"));
  cb_represent->setMinimumHeight(28);
  horizontalLayout_2->addWidget(cb_represent);
  for (int i = 3; i <= 8; ++i) horizontalLayout_2->setStretch(i, 1);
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
  auto textButton = [this](const char* name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(75);
    button->setAutoDefault(true);
    horizontalLayout->addWidget(button);
    return button;
  };
  pb_ok = textButton("pb_ok", QStringLiteral("OK"));
  pb_cancel = textButton("pb_cancel", QStringLiteral("Отмена"));
  pb_help = textButton("pb_help", QStringLiteral("Справка"));
  pb_ok->setDefault(true);
  verticalLayout->addLayout(horizontalLayout);

  initBaseUI();
  setMouseTracking(true);
  qApp->installEventFilter(this);
}

void QLayersDialog::setupIcon(QPushButton* button, QChar glyph, IconSource source) {
  button->setIcon(QIcon(getIcon(glyph, source, static_cast<std::size_t>(button->height()))));
  button->setStyleSheet(QString::fromLatin1(kIconButtonSheet));
}

void QLayersDialog::registerModuleFonts() {
  AppFontsPtr& fonts = FontDatabase::Instance().AddAppFonts(compositeAppId, toQ(getLibraryPathFolder()));
  const QString* families[] = {&compositeBase, &compositeAccent, &compositeColor1, &compositeColor2,
                               &compositeColor3};
  for (int layer = 0; layer < 5; ++layer) fonts->Assign(static_cast<IconFontType>(layer), *families[layer]);
}

void QLayersDialog::initBaseUI() {
  registerModuleFonts();
  connect(pb_add_lay, &QPushButton::clicked, this, [this] { leaveWith([this] { onAddLay(); }); });
  connect(pb_add_ply, &QPushButton::clicked, this, [this] { leaveWith([this] { onAddPly(); }); });
  connect(pb_edit, &QPushButton::clicked, this, [this] { leaveWith([this] { onEdit(); }); });
  // Both drape buttons open the drape of the chosen ply: its shear map shows
  // at once, and its drape values can be changed there.
  for (QPushButton* drape : {pb_drape, pb_edit_drape})
    connect(drape, &QPushButton::clicked, this, [this] { leaveWith([this] { onDrape(); }); });
  connect(pb_ok, &QPushButton::clicked, this, &QLayersDialog::onAccept);
  connect(pb_cancel, &QPushButton::clicked, this, &QLayersDialog::reject);
  connect(pb_help, &QPushButton::clicked, this, [] { ZenmarAppl::OpenHelp(getLibraryPath(), kHelpTopic); });
  // The item index is the representation's value.
  const std::size_t comboHeight = static_cast<std::size_t>(std::max(cb_represent->minimumHeight(), 28));
  const std::pair<char16_t, int> representations[] = {
      {0xE007, IDS_STRUCTURE_TREE_COLUMN}, {0xE003, 10208}, {0xE002, 10114}, {0xE02E, 10964}};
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

void QLayersDialog::fill(CompositeAppMngPtr appMng) {
  m_appMng = std::move(appMng);
  m_editor = m_appMng ? m_appMng->getNavigator() : nullptr;
  delete m_retiredTree;
  m_retiredTree = m_tree;
  if (m_retiredTree) {
    verticalLayout->removeWidget(m_retiredTree);
    m_retiredTree->disconnect(this);
    m_retiredTree->hide();
  }
  m_tree = new TreeWidget(this, m_appMng);
  selectedInfo->clear();
  readSettings();
  verticalLayout->insertWidget(1, m_tree);
  connect(m_tree, &QTreeWidget::itemClicked, this, &QLayersDialog::onSelected);
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &QLayersDialog::onEditTree);
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &QLayersDialog::onSelectionChanged);
}

void QLayersDialog::readSettings() {
  if (m_appMng) m_appMng->readConfig();
  std::shared_ptr<Configuration> configuration = configurationOf(m_appMng);
  m_treeRepState = TreeRepState::CompleteRep;
  cb_represent->setCurrentIndex(0);
  m_tree->setRepresentation(static_cast<int>(m_treeRepState));
  updateTree();
  if (!configuration) return;
  if (configuration->m_rect.m_height != 0 || configuration->m_rect.m_width != 0) setDialogPosition(configuration->m_rect);
  m_tree->setColumnState(configuration);
}

void QLayersDialog::saveSettings() {
  std::shared_ptr<Configuration> configuration = configurationOf(m_appMng);
  if (!configuration) return;
  configuration->m_repState = m_treeRepState;
  if (m_tree) m_tree->saveColumnState(configuration);
  QRect g = geometry();
  configuration->m_rect = Rect(static_cast<std::size_t>(std::max(0, g.y())), static_cast<std::size_t>(std::max(0, g.x())),
                               static_cast<std::size_t>(g.height()), static_cast<std::size_t>(g.width()));
  m_appMng->writeConfig();
}

void QLayersDialog::updateTree() {
  if (!m_tree) return;
  std::map<std::wstring, bool> expanded = m_tree->getExpandedArray();
  m_tree->updateTree(m_editor);
  m_tree->setExpandedArray(expanded);
  if (!m_tree->isSortingEnabled()) {
    // A new tree keeps the model's order until the user sorts it.
    m_tree->header()->setSortIndicatorClearable(true);
    m_tree->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tree->setSortingEnabled(true);
  }
  m_tree->header()->setSectionsClickable(true);
  setEnableButtons(false, false, false, false, false, false, false, false, false, false, false, false);
}

// The stored place is kept within the screen's free area: a window larger
// than the screen (yet not smaller than the dialog can be) or off it is
// brought back onto it.
void QLayersDialog::setDialogPosition(const Rect& rect) {
  if (rect.m_height == 0 && rect.m_width == 0) return;
  QRect wanted(static_cast<int>(std::min<std::size_t>(rect.m_left, INT_MAX / 2)),
               static_cast<int>(std::min<std::size_t>(rect.m_top, INT_MAX / 2)),
               static_cast<int>(std::min<std::size_t>(rect.m_width, INT_MAX / 2)),
               static_cast<int>(std::min<std::size_t>(rect.m_height, INT_MAX / 2)));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) {
    QRect area = screen->availableGeometry();
    wanted.setSize(wanted.size().boundedTo(area.size()).expandedTo(minimumSize()).expandedTo(minimumSizeHint()));
    wanted.moveLeft(std::max(area.left(), std::min(wanted.left(), area.right() + 1 - wanted.width())));
    wanted.moveTop(std::max(area.top(), std::min(wanted.top(), area.bottom() + 1 - wanted.height())));
  }
  setGeometry(wanted);
}

void QLayersDialog::resetDefaultPosition() {
  setDialogPosition(commonNavigatorPosition);
}

void QLayersDialog::reject() {
  m_editor = nullptr;
  QDialog::accept();
}

void QLayersDialog::onAccept() {
  if (lineEdit->hasFocus() && !lineEdit->text().isEmpty()) return;
  saveSettings();
  reject();
}

void QLayersDialog::closeWithoutSaveSettings() {
  if (isHidden()) return;
  reject();
}

template <class Action>
void QLayersDialog::leaveWith(Action action) {
  try {
    saveSettings();
    action();
  } catch (...) {
  }
  reject();
}

void QLayersDialog::onAddLay() {
  // The command closes the navigator when its process begins: keep the interface alive through the call.
  if (NavigatorPtr editor = m_editor) editor->addLayup();
}

void QLayersDialog::onAddPly() {
  if (NavigatorPtr editor = m_editor; editor && m_tree) editor->addPly(m_tree->getCurrentObject());
}

void QLayersDialog::onDrape() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree) return;
  EditObject current = m_tree->getCurrentObject();
  if (current.m_editObj == K::ply) editor->editPlyDrape(current);
}

void QLayersDialog::onEdit() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree) return;
  EditObject current = m_tree->getCurrentObject();
  switch (current.m_editObj) {
    case K::ply:
      if (m_tree->selectedItems().size() <= 1)
        editor->editPly(current);
      else
        editor->editPlyGroup(m_tree->getSelectedEditObjects());
      break;
    case K::core: editor->editCore(current); break;
    case K::zone: editor->editZone(current); break;
    case K::region: editor->editRegion(current); break;
    case K::plyLayup:
    case K::coreLayup:
    case K::emptyLayup:
    case K::zoneLayup: editor->editLayup(current); break;
    default: break;
  }
}

void QLayersDialog::onEditTree(QTreeWidgetItem* item, int column) {
  if (!item) return;
  NameColumnTable kind = getNameColumn(column, m_treeRepState);
  if (kind == NameColumnTable::structures || kind == NameColumnTable::icon) leaveWith([this] { onEdit(); });
}

void QLayersDialog::onSelectionChanged() {
  if (m_tree) onSelected(m_tree->currentItem(), m_tree->currentColumn());
}

void QLayersDialog::onSelected(QTreeWidgetItem* item, int) {
  if (!item || !m_tree) return;
  const std::vector<EditObject> selection = m_tree->getSelectedEditObjects();
  const std::size_t n = selection.size();
  const EditObject first = n ? selection.front() : EditObject{};
  const bool sorted = m_tree->header()->sortIndicatorSection() >= 0;
  const bool onlyPlies = isOnly(selection, {K::ply});
  const bool onlyCores = isOnly(selection, {K::core});
  const bool onlyZones = isOnly(selection, {K::zone});
  const bool onlyLayups = isOnly(selection, {K::plyLayup, K::coreLayup, K::emptyLayup, K::zoneLayup});
  bool sameLayup = true;
  for (const EditObject& o : selection) sameLayup = sameLayup && o.layupPos == first.layupPos;
  const bool singleLayup = n == 1 && (first.m_editObj == K::plyLayup || first.m_editObj == K::emptyLayup);
  const bool anyElement = isOnly(selection, {K::ply, K::dart, K::core, K::zone}) || onlyLayups;
  const bool technological = m_tree->hasTechnological();
  const int kind = static_cast<int>(first.m_editObj);

  const bool addPly = n == 1 && (first.m_editObj == K::dart || first.m_editObj == K::ply ||
                                 first.m_editObj == K::plyLayup || first.m_editObj == K::emptyLayup);
  const bool addGroup = (n >= 1 && onlyPlies && sameLayup) || singleLayup;
  const bool edit = (n == 1 && kind >= 1 && kind <= 8) || addGroup;
  const bool copy = onlyPlies || onlyCores || onlyZones || onlyLayups;
  const bool up = n == 1 && first.m_editObj == K::ply && first.elementPos != 0 && !sorted;
  unsigned count = 0;
  if (n == 1 && m_editor)
    if (ImpVisualCompEditorPtr layup = m_editor->getLayupEditor(first.layupPos))
      count = static_cast<unsigned>(layup->getRebuilderCount());
  const bool down = n == 1 && first.m_editObj == K::ply && first.elementPos + 1 < count && !sorted;
  // One ply at a time is draped.
  const bool drape = n == 1 && first.m_editObj == K::ply;
  setEnableButtons(addPly, addGroup, edit, copy, anyElement, up, down, technological && onlyPlies, onlyPlies, drape,
                   false, drape);
  selectedInfo->setText(toQ(buildInfoLabel(selection)));
}

void QLayersDialog::setEnableButtons(bool addPly, bool addGroup, bool edit, bool copy, bool remove, bool up,
                                     bool down, bool refreshPlies, bool rectify, bool drape, bool deviationAnalisys,
                                     bool editDrape) {
  pb_add_ply->setEnabled(addPly);
  pb_add_group->setEnabled(addGroup);
  pb_edit->setEnabled(edit);
  pb_copy->setEnabled(copy);
  pb_remove->setEnabled(remove);
  pb_up->setEnabled(up);
  pb_down->setEnabled(down);
  pb_refresh_plies->setEnabled(refreshPlies);
  pb_rectify->setEnabled(rectify);
  pb_drape->setEnabled(drape);
  pb_deviation_analisys->setEnabled(deviationAnalisys);
  pb_edit_drape->setEnabled(editDrape);
}

bool QLayersDialog::eventFilter(QObject* object, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  auto* help = static_cast<QHelpEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && help->globalPos().x() >= 0 && help->globalPos().y() >= 0) {
    QToolTip::showText(help->globalPos(), widget->toolTip(), nullptr, QRect(), -1);
    return true;
  }
  QToolTip::showText(help->globalPos(), QString());
  event->ignore();
  return true;
}
