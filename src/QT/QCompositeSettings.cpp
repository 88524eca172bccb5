/*
 * Runs the settings dialog: it copies the navigator's settings, builds input rows grouped in
 * sections, and shows those that fit the section chosen in the tree and the search text. The
 * resource id of a row also decides which field of the copy it writes when its value changes.
 * Number rows are checked as they change, and one refused value is enough to disable OK. Accepting
 * writes the copy back to the navigator within an undo object. The rows live in m_data as long as
 * the dialog does; a new section or search only moves them in and out of the layout.
 */
#include "QT/QCompositeSettings.h"

#include "CompositeAppMng.h"
#include "IconUtil/FontDatabase.h"
#include "ImpCompositeEditor.h"
#include "QT/QtStrings.h"
#include "QT/SearchTagControl.h"
#include "res/ResourceIds.h"

#include "RefreshWindowUtil.h"
#include "Undo3DHelper.h"
#include "ZenmarAppl.h"

#include <QFont>
#include <QIcon>
#include <QLayout>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QWidgetAction>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The help topic of the dialog.
constexpr int kHelpTopic = 16;

// Glyphs of the host's icon fonts: the search field's magnifier and help.
constexpr char16_t kSearchGlyph = 60902;
constexpr char16_t kHelpGlyph = 63170;

// The ranges a number row takes. Steps of 0 would give every new element
// the same number.
constexpr int kMinStep = 1;
constexpr int kMaxStep = 99;

// A whole number typed into a row, within [low, high].
std::optional<std::uint32_t> wholeNumber(const QVariant& value, std::uint32_t low, std::uint32_t high) {
  // The text is read as a 64-bit number, so 5000000000 is refused by the range check instead of
  // wrapping to 32 bits. Spaces around the number are dropped; empty text, letters and fractions
  // such as 1.5 fail to read and give no value, as does 100 for a step, whose top is 99.
  bool ok = false;
  const qlonglong number = value.toString().trimmed().toLongLong(&ok);
  if (!ok || number < static_cast<qlonglong>(low) || number > static_cast<qlonglong>(high)) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

// The prefix rows and the field of the record each writes.
std::wstring* prefixOf(ocm3D::CompositeSettings& s, int id) {
  // The pointer leads into the record passed in and lasts as long as it does. Null means the id
  // belongs to another group of rows, and onValueChanged goes on to the next lookup.
  switch (id) {
    case IDS_PREFLAYUP_NAVIGATOR: return &s.m_PrefixLayUp;
    case IDS_PREFPLY_NAVIGATOR: return &s.m_PrefixPly;
    case IDS_PREFCORE_NAVIGATOR: return &s.m_PrefixCore;
    case IDS_PREFCOREPLIES_BY_REFERENCE_NAVIGATOR: return &s.m_PrefixPlyByRef;
    case IDS_PREFDART_NAVIGATOR: return &s.m_PrefixDart;
    case IDS_PREFZONE_NAVIGATOR: return &s.m_PrefixZone;
    default: return nullptr;
  }
}

std::uint32_t* stepOf(ocm3D::CompositeSettings& s, int id) {
  switch (id) {
    case IDS_ELEM_STEPEDIT_NAVIGATOR: return &s.m_desElemStep;
    case IDS_LAYUP_STEPEDIT_NAVIGATOR: return &s.m_desLayupStep;
    case IDS_CORE_STEPEDIT_NAVIGATOR: return &s.m_desCoreStep;
    case IDS_ZONE_STEPEDIT_NAVIGATOR: return &s.m_desZoneStep;
    default: return nullptr;
  }
}

std::uint32_t* counterOf(ocm3D::CompositeSettings& s, int id) {
  switch (id) {
    case IDS_LAYUP_CURRENT_NUMBER: return &s.m_layupNumber;
    case IDS_PLY_CURRENT_NUMBER: return &s.m_plyNumber;
    case IDS_CORE_CURRENT_NUMBER: return &s.m_coreNumber;
    case IDS_ZONE_CURRENT_NUMBER: return &s.m_zoneNumber;
    default: return nullptr;
  }
}

bool* translitOf(ocm3D::CompositeSettings& s, int id) {
  switch (id) {
    case IDS_EXPORT_TRANSLIT_NAVIGATOR: return &s.m_translit;
    case IDS_EXPORT_TRANSLIT_NAVIGATOR_CAE: return &s.m_translitCAE;
    case IDS_EXPORT_TRANSLIT_NAVIGATOR_RECTIFY: return &s.m_translitRectify;
    default: return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------- ControlNode

int ControlNode::s_nextId = 0;

// Each node built from a name takes the next id, and the counter is not set back, so a second
// dialog's ids go on from the first one's. Only their rising order matters: a parent has to be
// built before its children.
ControlNode::ControlNode(QString name, int parent) : m_name(std::move(name)), m_parent(parent), m_id(s_nextId++) {}

// Sorting by parent first puts a parent ahead of its children, because its own parent's id is
// lower than its own id. With the root as id 0 and parent -1, the layup as 1 and the zone as 2,
// both with parent 0, the keys run (-1, 0), (0, 1), (0, 2). buildTree depends on this order.
bool ControlNode::operator<(const ControlNode& other) const {
  if (m_parent != other.m_parent) return m_parent < other.m_parent;
  if (m_id != other.m_id) return m_id < other.m_id;
  return m_name < other.m_name;
}

// ---------------------------------------------------------------- the dialog

QCompositeSettings::QCompositeSettings(QWidget* parent, std::shared_ptr<vcm3D::CompositeAppMng> appMng)
    : QDialog(parent), m_appMng(std::move(appMng)) {
  m_navigator = m_appMng ? m_appMng->getNavigator() : nullptr;
  // From here on the dialog edits its own copy; closing it without OK leaves the navigator's
  // settings as they were.
  if (m_navigator) m_settings = m_navigator->getSettings();

  setProperty("Uid", QStringLiteral("TorvelaSettingsDialog"));
  ui.setupUi(this);
  setStyleSheet(QStringLiteral(
      "QDialog{color: black; font-size: 12px; font-family: Arial, sans-serif;}"
      "QLineEdit{border: 1px solid #dcdcdc; padding: 3px; background-color: #ffffff;}"
      "QCheckBox{spacing: 5px; color: black;}"
      "QLabel{font-size: 12px; color: black;}"
      "QLineEdit:focus{border: 1px solid #4caf50; outline: none;}"
      "QTreeView{background-color: white;}"
      "QTreeView::item:has-children:!has-siblings{background-color: #aaaaaa;}"
      "QTreeView::item{height: 25px;}"
      "QTreeView::branch:has-children:!has-siblings:closed,"
      "QTreeView::branch:closed:has-children:has-siblings,"
      "QTreeView::branch:open:has-children:!has-siblings,"
      "QTreeView::branch:open:has-children:has-siblings{background-color: #aaaaaa; border: none;}"
      "QTreeView::branch:has-children:closed{background-color: #aaaaaa; image: url(:/BMP/right.png);}"
      "QTreeView::branch:has-children:open{background-color: #aaaaaa; image: url(:/BMP/down.png);}"
      "QTreeView::branch:!has-children{image: none;}"
      "QSpinBox{border: 1px solid #cccccc; border-radius: 4px; background-color: #ffffff; padding: 2px 5px;"
      " color: #333333; font-size: 12px; min-width: 50px;}"));

  ui.scrollArea->setWidgetResizable(true);
  ui.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui.verticalLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ui.contentLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  ui.leSearch->setFixedHeight(28);
  ui.leSearch->setClearButtonEnabled(true);
  ui.leSearch->setPlaceholderText(LoadStringQ(IDS_SEARCHTITLE_NAVIGATOR));
  ui.leSearch->addAction(QIcon(getIcon(QChar(kSearchGlyph), IconSource::is_zenmar,
                                        static_cast<std::size_t>(ui.leSearch->height()))),
                         QLineEdit::LeadingPosition);
  m_tagWgt = std::make_unique<SearchTagControl>(ui.leSearch);
  auto* tagAction = new QWidgetAction(ui.leSearch);
  tagAction->setDefaultWidget(m_tagWgt.get());
  ui.leSearch->addAction(tagAction, QLineEdit::LeadingPosition);

  ui.treeWidget->setIndentation(20);
  ui.treeWidget->setRootIsDecorated(true);
  ui.treeWidget->header()->setSectionResizeMode(QHeaderView::Stretch);

  ui.treeWidget->setCurrentItem(ui.treeWidget->topLevelItem(0));
  changeTag();
  updateContent(ui.leSearch->text());

  setWindowTitle(LoadStringQ(IDS_SETTINGSTITLE_NAVIGATOR));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

  connect(ui.leSearch, &QLineEdit::textChanged, this, &QCompositeSettings::onSearchChanged);
  connect(ui.pb_help, &QPushButton::clicked, this, &QCompositeSettings::onHelp);
  connect(ui.pb_ok, &QPushButton::clicked, this, &QCompositeSettings::onAcceptChanges);
  connect(ui.pb_cancel, &QPushButton::clicked, this, [this] { reject(); });

  FontDatabase::Instance().AddAppFonts(compositeAppId, toQ(getLibraryPathFolder()));
  setupIcon(ui.pb_help, QChar(kHelpGlyph), IconSource::is_zenmar);

  // Enter presses no button.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  initDialog();
}

// The rows go before the dialog deletes its other children. Each leaves the
// layout that lists it as it is deleted: none is first moved out of the
// dialog, which restyled every row only to delete it.
QCompositeSettings::~QCompositeSettings() {
  m_data.clear();
}

void QCompositeSettings::initDialog() {
  if (!m_navigator) return;
  ocm3D::CompositeSettings& s = m_settings;
  // Ids rise in the order of these lines, and siblings sort by id, so this is also the order of
  // the sections in the tree.
  ControlNode root(LoadStringQ(IDS_COMPOSITENODE_NAVIGATOR), -1);
  ControlNode layup(LoadStringQ(IDS_LAYUPNODE_NAVIGATOR), root.m_id);
  ControlNode zone(LoadStringQ(IDS_ZONE_NAVIGATOR), root.m_id);
  ControlNode ply(LoadStringQ(IDS_PLYNODENAVIGATOR), root.m_id);
  ControlNode drape(LoadStringQ(IDS_DRAPNODE_NAVIGATOR), root.m_id);
  ControlNode core(LoadStringQ(IDS_CORE_NAVIGATOR), root.m_id);
  ControlNode dart(LoadStringQ(IDS_DART_NAVIGATOR), root.m_id);
  ControlNode byReference(LoadStringQ(IDS_PLIES_BY_REFERENCE_NAVIGATOR), root.m_id);
  ControlNode exports(LoadStringQ(IDS_EXPORT_NAVIGATOR), root.m_id);

  // The rows are made in the content area that lists them: placed there,
  // they are not moved from the dialog into it, each move restyling a row.
  QWidget* area = ui.contentLayout->parentWidget();
  auto lineEdit = [area](int id, const QVariant& value) { return std::make_shared<LineEdit>(id, value, area); };
  auto text = [](const std::wstring& value) { return QVariant(toQ(value)); };

  // The place in this list is the stored value: 0 for the common thickness, 1 for the monolayer
  // one. onValueChanged casts the index straight back to the enum, so a new entry needs a matching
  // enum value and a wider range there.
  const QStringList thicknessKinds = {LoadStringQ(ID_PLY_SETTINGS_COMMON_THICKNESS),
                                      LoadStringQ(ID_PLY_SETTINGS_MONOLAYER_THICKNESS)};
  auto thickness = std::make_shared<ComboBox>(ID_PLY_THICKNESS_CHOOSE, thicknessKinds,
                                              static_cast<uint32_t>(s.m_typeThickness), area);
  thickness->setStyleSheet(styleName);

  ControlMap data;
  data[root] = {};
  // The first entry of a section has to be its title, a Label: searchControls and updateContent
  // treat index 0 as the heading and start the input rows at 1.
  data[layup] = {createTitle(IDS_LAYUPNODE_NAVIGATOR), lineEdit(IDS_LAYUP_CURRENT_NUMBER, s.m_layupNumber),
                 std::make_shared<SpinBox>(IDS_LAYUP_STEPEDIT_NAVIGATOR, s.m_desLayupStep, area),
                 lineEdit(IDS_PREFLAYUP_NAVIGATOR, text(s.m_PrefixLayUp))};
  data[zone] = {createTitle(IDS_ZONE_NAVIGATOR), lineEdit(IDS_ZONE_CURRENT_NUMBER, s.m_zoneNumber),
                std::make_shared<SpinBox>(IDS_ZONE_STEPEDIT_NAVIGATOR, s.m_desZoneStep, area),
                lineEdit(IDS_PREFZONE_NAVIGATOR, text(s.m_PrefixZone))};
  data[ply] = {createTitle(IDS_PLYNODENAVIGATOR), lineEdit(IDS_PLY_CURRENT_NUMBER, s.m_plyNumber),
               std::make_shared<SpinBox>(IDS_ELEM_STEPEDIT_NAVIGATOR, s.m_desElemStep, area),
               lineEdit(IDS_PREFPLY_NAVIGATOR, text(s.m_PrefixPly)), thickness};
  data[drape] = {};
  data[core] = {createTitle(IDS_CORE_NAVIGATOR), lineEdit(IDS_CORE_CURRENT_NUMBER, s.m_coreNumber),
                std::make_shared<SpinBox>(IDS_CORE_STEPEDIT_NAVIGATOR, s.m_desCoreStep, area),
                lineEdit(IDS_PREFCORE_NAVIGATOR, text(s.m_PrefixCore))};
  data[dart] = {createTitle(IDS_DART_NAVIGATOR), lineEdit(IDS_PREFDART_NAVIGATOR, text(s.m_PrefixDart))};
  data[byReference] = {createTitle(IDS_PLIES_BY_REFERENCE_NAVIGATOR),
                       lineEdit(IDS_PREFCOREPLIES_BY_REFERENCE_NAVIGATOR, text(s.m_PrefixPlyByRef))};
  data[exports] = {createTitle(IDS_EXPORT_NAVIGATOR),
                   std::make_shared<Label>(IDS_EXPORT_TRANSLIT_NAVIGATOR_CAPTION, QVariant(), area),
                   std::make_shared<CheckBox>(IDS_EXPORT_TRANSLIT_NAVIGATOR, s.m_translit, area),
                   std::make_shared<CheckBox>(IDS_EXPORT_TRANSLIT_NAVIGATOR_CAE, s.m_translitCAE, area),
                   std::make_shared<CheckBox>(IDS_EXPORT_TRANSLIT_NAVIGATOR_RECTIFY, s.m_translitRectify, area)};
  // Has to run before buildTree, which takes its own copy of the map: a section added later would
  // reach neither the tree nor m_data.
  initRectifyTab(root, data);
  buildTree(data);
  // Connected only now, so that building the tree rebuilds no content; the setCurrentItem at the
  // end is then what first fills it, through onItemChanged.
  connect(ui.treeWidget, &QTreeWidget::currentItemChanged, this, &QCompositeSettings::onItemChanged);
  ui.treeWidget->expandAll();
  fitSectionTree();
  // The dialog opens on the root, so that every section is listed, whether
  // or not the tree takes the focus when it is shown.
  ui.treeWidget->setCurrentItem(ui.treeWidget->topLevelItem(0));
}

void QCompositeSettings::fitSectionTree() {
  // The section tree is as wide as its longest name needs (with room for a
  // scroll bar), and no narrower than the form makes it, so that no
  // section's name is cut short.
  QTreeWidget* tree = ui.treeWidget;
  // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, hence the cast. A
  // longest name of 180, a frame of 1 and a scroll bar of 16 give 180 + 2 + 16 = 198.
  const int needed = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0) + 2 * tree->frameWidth() +
                     tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
  tree->setMaximumWidth(std::max(tree->maximumWidth(), needed));
  tree->setMinimumWidth(needed);
}

std::shared_ptr<IControl> QCompositeSettings::createTitle(int id) {
  static const QString rootName = LoadStringQ(IDS_COMPOSITENODE_NAVIGATOR);
  return std::make_shared<Label>(id, rootName + QStringLiteral(" / ") + LoadStringQ(id), QVariant(),
                                 ui.contentLayout->parentWidget());
}

void QCompositeSettings::buildTree(const ControlMap& data) {
  ui.treeWidget->clear();
  m_data = data;
  std::map<int, QTreeWidgetItem*> items;
  for (const auto& [node, rows] : m_data) {
    // The map's order has already made the parent's item if there is one; the root's parent, -1,
    // is never found, which makes the root a top-level item.
    auto parent = items.find(node.m_parent);
    QTreeWidgetItem* item = parent == items.end() ? new QTreeWidgetItem(ui.treeWidget) : new QTreeWidgetItem(parent->second);
    item->setData(0, Qt::DisplayRole, node.m_name);
    items[node.m_id] = item;
  }
}

ControlNode QCompositeSettings::getNodeById(const int& id) const {
  for (const auto& [node, rows] : m_data)
    if (node.m_id == id) return node;
  // The node for an unknown id has parent -1000, a mark on which the climb in searchControls
  // stops.
  return ControlNode(QString(), -1000);
}

// Returns null when no row has the id; m_data keeps ownership of the row. If several rows share an
// id, the last one wins.
IControl* QCompositeSettings::getControlById(int id) const {
  IControl* found = nullptr;
  for (const auto& [node, rows] : m_data)
    for (const std::shared_ptr<IControl>& row : rows)
      if (row->id() == id) found = row.get();
  return found;
}

void QCompositeSettings::changeTag() {
  const QModelIndex current = ui.treeWidget->currentIndex();
  if (!current.isValid()) {
    m_tagWgt->hide();
    ui.leSearch->setTextMargins(0, 0, 0, 0);
    return;
  }
  const QString text = current.data(Qt::DisplayRole).toString();
  // The tag is more than decoration: searchControls reads it to decide which sections to list. An
  // empty name leaves the former tag as it is.
  if (!text.isEmpty()) {
    m_tagWgt->setTagText(text);
    m_tagWgt->show();
  }
  ui.leSearch->setTextMargins(m_tagWgt->width() - 20, 0, 0, 0);
}

// The sections at or under the one the tag names, each with its title and
// the rows whose caption holds the query.
std::vector<std::pair<ControlNode, ControlRows>> QCompositeSettings::searchControls(const QString& query) const {
  std::vector<std::pair<ControlNode, ControlRows>> found;
  const QString tag = m_tagWgt->text();
  for (const auto& [node, rows] : m_data) {
    bool underTag = false;
    // Climbs from the section towards the root until a name equals the tag. With the root's name
    // as the tag all sections pass; with the layup section's, only that section and what lies
    // under it. Names are compared, not ids, so two sections of the same name would both be
    // listed.
    for (ControlNode at = node;; at = getNodeById(at.m_parent)) {
      if (at.m_name == tag) {
        underTag = true;
        break;
      }
      if (at.m_parent == -1 || at.m_parent == -1000) break;
    }
    if (!underTag || rows.empty()) continue;
    ControlRows matching;
    bool any = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool match = query.isEmpty() || rows[i]->title().contains(query, Qt::CaseInsensitive);
      any = any || match;
      // The title counts for any, so a query found only in the title keeps the section, but it is
      // not added here: it goes in front below and would otherwise stand twice.
      if (i > 0 && match) matching.push_back(rows[i]);
    }
    if (!any) continue;
    matching.insert(matching.begin(), rows.front());
    found.emplace_back(node, std::move(matching));
  }
  return found;
}

void QCompositeSettings::updateContent(const QString& searchText) {
  clearLayout(ui.contentLayout);
  const auto entries = searchControls(searchText);
  bool several = false;
  // Headings appear only when more than one section is listed. front() is reached only inside the
  // loop, so an empty result never calls it.
  for (const auto& entry : entries) several = several || entry.first.m_id != entries.front().first.m_id;
  for (const auto& [node, rows] : entries) {
    if (several)
      if (auto* title = dynamic_cast<Label*>(rows.front().get())) {
        QFont font = title->label()->font();
        font.setWeight(QFont::Bold);
        title->label()->setFont(font);
        title->label()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui.contentLayout->addWidget(title);
      }
    for (std::size_t i = 1; i < rows.size(); ++i) {
      IControl* row = rows[i].get();
      ui.contentLayout->addWidget(row);
      // clearLayout undoes these connections when the row leaves the layout. Without that, each
      // new search would connect the row once more, and one edit would call onValueChanged several
      // times.
      connect(row, &IControl::valueChanged, this, &QCompositeSettings::onValueChanged);
      connect(row, &IControl::clicked, this, &QCompositeSettings::onClicked);
    }
  }
  ui.contentLayout->setAlignment(Qt::AlignRight);
  ui.contentLayout->addSpacing(10);
  ui.contentLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Rows leave the layout but live on in the section map.
void QCompositeSettings::clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QLayout* inner = item->layout()) clearLayout(inner);
    if (QWidget* widget = item->widget()) {
      widget->setParent(nullptr);
      if (auto* row = qobject_cast<IControl*>(widget)) {
        disconnect(row, &IControl::valueChanged, this, &QCompositeSettings::onValueChanged);
        disconnect(row, &IControl::clicked, this, &QCompositeSettings::onClicked);
      }
    }
    // This deletes the layout's item only; a widget is not owned by its item.
    delete item;
  }
}

void QCompositeSettings::setupIcon(QPushButton* button, QChar glyph, IconSource source) {
  button->setIcon(QIcon(getIcon(glyph, source, static_cast<std::size_t>(button->height()))));
  button->setStyleSheet(QStringLiteral("QPushButton{border:none;background-color:#f2f2f2;}"
                                       "QPushButton:hover{ background-color:#E5E5E5;}"));
}

void QCompositeSettings::onItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*) {
  if (!current) return;
  // The tag has to change first, since updateContent picks the sections by it.
  changeTag();
  updateContent(ui.leSearch->text());
}

void QCompositeSettings::onSearchChanged(const QString& text) {
  updateContent(text);
}

QString QCompositeSettings::rangeText(double low, double high) {
  try {
    // The pattern comes from the resources and is known only at run time, so a faulty placeholder
    // in it shows up as an exception; the bare pattern is then returned instead.
    return toQ(fmt::format(fmt::runtime(LoadString(IDS_SETTINGS_VALUE_RANGE)), ZenmarAppl::doubleToString(low, -1),
                           ZenmarAppl::doubleToString(high, -1)));
  } catch (const fmt::format_error&) {
    return LoadStringQ(IDS_SETTINGS_VALUE_RANGE);
  }
}

// Marks or unmarks the row and keeps the set of refused ids, which decides here whether OK is
// enabled. With two wrong rows, correcting one leaves the button disabled until the other is right
// too.
void QCompositeSettings::takeValue(int id, bool valid, const QString& reason) {
  if (IControl* row = getControlById(id)) row->setMarked(!valid, reason);
  if (valid)
    m_refused.erase(id);
  else
    m_refused.insert(id);
  ui.pb_ok->setEnabled(m_refused.empty());
}

void QCompositeSettings::onValueChanged(const int id, const QVariant& value) {
  if (!m_navigator) return;
  ocm3D::CompositeSettings& s = m_settings;
  if (std::wstring* prefix = prefixOf(s, id)) {
    *prefix = toC(value.toString());
    return;
  }
  if (std::uint32_t* step = stepOf(s, id)) {
    std::optional<std::uint32_t> read = wholeNumber(value, kMinStep, kMaxStep);
    takeValue(id, read.has_value(), rangeText(kMinStep, kMaxStep));
    // A refused value leaves the last good one in the copy: 100 arriving while the step is 5 marks
    // the row and keeps 5.
    if (read) *step = *read;
    return;
  }
  if (std::uint32_t* counter = counterOf(s, id)) {
    std::optional<std::uint32_t> read = wholeNumber(value, 0, ocm3D::CompositeSettings::m_maxNumber);
    takeValue(id, read.has_value(), rangeText(0, ocm3D::CompositeSettings::m_maxNumber));
    if (read) *counter = *read;
    return;
  }
  if (bool* flag = translitOf(s, id)) {
    *flag = value.toBool();
    return;
  }
  if (id == ID_PLY_THICKNESS_CHOOSE) {
    // The thickness row's value is the chosen index. Anything but 0 or 1 is dropped without
    // marking the row.
    if (std::optional<std::uint32_t> kind = wholeNumber(value, 0, 1))
      s.m_typeThickness = static_cast<ocm3D::ThickenssType>(*kind);
    return;
  }
  writeRectifySetting(id, value);
}

// A refused value keeps the dialog open (its apply button is disabled then);
// settings the user left as they were write nothing.
void QCompositeSettings::onAcceptChanges() {
  if (!m_refused.empty()) return;
  if (m_navigator && !(m_navigator->getSettings() == m_settings)) {
    zmapi::IZenmarDocument3DPtr document = m_appMng->getDocument();
    RefreshWindowUtil redraw = RefreshWindowUtil::GetUtil(document);
    // Both objects live to the end of the block and so span the write and endEdit; undo, declared
    // last, is destroyed first.
    Undo3DHelper undo(document, false);
    m_navigator->getSettings() = m_settings;
    m_navigator->endEdit();
  }
  reject();
}

void QCompositeSettings::onHelp() {
  ZenmarAppl::OpenHelp(getLibraryPath(), kHelpTopic);
}
