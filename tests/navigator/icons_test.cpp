// Icons drawn from the generated icon fonts: the registry of layer fonts,
// pixmaps and stateful icons, and the tree's cell painting.
#include "GlobalDefines.h"
#include "IconUtil/IconUtil.h"
#include "QT/CDrawDelegate.h"
#include "QT/NavigatorItem.h"
#include "QT/QtStrings.h"
#include "support/ModuleFixture.h"

#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <set>
#include <string_view>

namespace {

constexpr char16_t kLayups = 0xE003;  // a glyph of the module's fonts
constexpr char16_t kCopy = 0xE0A1;    // a glyph of the host's fonts

class IconsTest : public ModuleFixture {
protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    AppFontsPtr& fonts = FontDatabase::Instance().AddAppFonts(compositeAppId, toQ(getLibraryPathFolder()));
    const QString families[] = {compositeBase, compositeAccent, compositeColor1, compositeColor2, compositeColor3};
    for (int layer = 0; layer < 5; ++layer) fonts->Assign(static_cast<IconFontType>(layer), families[layer]);
  }
  // The base font's line-box height per pixel of font size.
  static double ratio(const QString& appId) {
    QRawFont font = *FontDatabase::Instance().GetIconFont(appId, IconFontType::base);
    font.setPixelSize(100);
    return (font.ascent() + font.descent()) / font.pixelSize();
  }
  // The colours painted into an image, ignoring transparent pixels.
  static std::set<QRgb> colours(const QImage& image) {
    std::set<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 255) found.insert(image.pixel(x, y) & 0xFFFFFFu);
    return found;
  }
};

TEST_F(IconsTest, BothFamiliesAreRegisteredWithTheirFiveLayers) {
  FontDatabase& db = FontDatabase::Instance();
  for (const QString& id : {zenmarAppId, compositeAppId})
    for (int layer = 0; layer < 5; ++layer) {
      QRawFont* font = db.GetIconFont(id, static_cast<IconFontType>(layer));
      ASSERT_TRUE(font);
      EXPECT_TRUE(font->isValid()) << id.toStdString() << " layer " << layer;
    }
  EXPECT_EQ(db.FindAppId(QStringLiteral("Qirel Icons Accent")), zenmarAppId);
  EXPECT_EQ(db.FindAppId(QStringLiteral("Composite Color3")), compositeAppId);
  EXPECT_EQ(db.FindAppId(QStringLiteral("Nobody's Icons")), QString());
  EXPECT_FALSE(db.GetAppFonts(zenmarAppId)->ContainsFont(QStringLiteral("qirel icons base")));
  EXPECT_EQ(db.GetIconFont(zenmarAppId, static_cast<IconFontType>(5)), nullptr);
  EXPECT_EQ(db.GetIconFont(QStringLiteral("Unknown"), IconFontType::base), nullptr);

  // The colour layers share the codes; only the second colour layer draws them.
  QRawFont* accent = db.GetIconFont(compositeAppId, IconFontType::accent);
  QRawFont* color2 = db.GetIconFont(compositeAppId, IconFontType::color2);
  accent->setPixelSize(24);
  color2->setPixelSize(24);
  EXPECT_FALSE(IconUtil::IsExistSymbol(accent, QChar(kLayups)));
  EXPECT_TRUE(IconUtil::IsExistSymbol(color2, QChar(kLayups)));
  EXPECT_FALSE(IconUtil::IsExistSymbol(nullptr, QChar(kLayups)));
}

TEST_F(IconsTest, PixmapsDeriveTheMissingSizeAndPaintTheGlyph) {
  const double k = ratio(compositeAppId);
  ASSERT_TRUE(std::isfinite(k));

  PixmapParams byIcon;  // 19 by 19: the font size follows
  byIcon.SetIconSymbol(QChar(kLayups));
  byIcon.SetAppId(compositeAppId);
  QPixmap pixmap = IconUtil::Create(byIcon);
  EXPECT_EQ(byIcon.GetFontSize(), static_cast<int>(std::lround(19 / k)));
  EXPECT_EQ(pixmap.size(), QSize(19, 19));
  EXPECT_EQ(pixmap.devicePixelRatio(), 1.0);
  std::set<QRgb> painted = colours(pixmap.toImage());
  EXPECT_TRUE(painted.count(0x333333)) << "the glyph in #333333";
  EXPECT_EQ(qAlpha(pixmap.toImage().pixel(0, 0)), 0) << "on transparent";

  PixmapParams byFont;
  byFont.SetFontSize(16, PixmapParams::IconShape::square);
  byFont.SetIconSymbol(QChar(kCopy));
  byFont.SetAppId(zenmarAppId);
  const int side = static_cast<int>(std::lround(16 * ratio(zenmarAppId)));
  EXPECT_EQ(IconUtil::Create(byFont).size(), QSize(side, side));
  EXPECT_EQ(byFont.GetIconSize(), QSize(side, side));

  // Nothing to draw: a null pixmap, with the ratio set unless colouring is undefined.
  PixmapParams noFont;
  noFont.SetFontSize(0, PixmapParams::IconShape::square);
  noFont.SetAppId(compositeAppId);
  QPixmap none = IconUtil::Create(noFont);
  EXPECT_TRUE(none.isNull());
  PixmapParams undef;
  undef.SetColorType(IconColorType::undef);
  undef.SetAppId(compositeAppId);
  EXPECT_TRUE(IconUtil::Create(undef).isNull());
  PixmapParams unknownApp;
  unknownApp.SetIconSymbol(QChar(kLayups));
  unknownApp.SetAppId(QStringLiteral("Unknown"));
  EXPECT_TRUE(IconUtil::Create(unknownApp).isNull());

  // A colour request paints the glyph in the colour layer's colour.
  PixmapParams colour;
  colour.SetIconSymbol(QChar(kLayups));
  colour.SetColorType(IconColorType::colorFonts);
  colour.SetAppId(compositeAppId);
  EXPECT_TRUE(colours(IconUtil::Create(colour).toImage()).count(0x3498d8));
}

TEST_F(IconsTest, IconsCarryAPixmapForEveryModeAndState) {
  IconParams mono;
  mono.InitMonochomeToolButton();
  mono.SetIconSymbol(QChar(kCopy));
  mono.SetAppId(zenmarAppId);
  QIcon icon = IconUtil::Create(mono);
  ASSERT_FALSE(icon.isNull());
  const QSize size(19, 19);
  EXPECT_TRUE(colours(icon.pixmap(size, QIcon::Disabled).toImage()).count(0xcccccc));
  EXPECT_TRUE(colours(icon.pixmap(size, QIcon::Normal, QIcon::Off).toImage()).count(0x333333));
  EXPECT_TRUE(colours(icon.pixmap(size, QIcon::Normal, QIcon::On).toImage()).count(0xffffff));

  // Two glyphs for the two states and none for the icon itself.
  IconParams states;
  states.SetUncheckSymbol(QChar(0xF701));
  states.SetCheckSymbol(QChar(0xF702));
  states.SetAppId(zenmarAppId);
  QIcon both = IconUtil::Create(states);
  EXPECT_NE(both.pixmap(size, QIcon::Normal, QIcon::Off).toImage(),
            both.pixmap(size, QIcon::Normal, QIcon::On).toImage());

  IconParams colour;
  colour.InitColorToolButton();
  colour.SetIconSymbol(QChar(kLayups));
  colour.SetAppId(compositeAppId);
  QIcon painted = IconUtil::Create(colour);
  EXPECT_TRUE(colours(painted.pixmap(size, QIcon::Normal).toImage()).count(0x3498d8));
  EXPECT_TRUE(colours(painted.pixmap(size, QIcon::Disabled).toImage()).count(0xcccccc));

  IconParams undef;
  undef.SetColorType(IconColorType::undef);
  undef.SetAppId(compositeAppId);
  EXPECT_TRUE(IconUtil::Create(undef).isNull());
}

TEST_F(IconsTest, TreeCellsGetTheirBackgroundAndAGridOutline) {
  QTreeWidget tree;
  tree.setItemDelegate(createDrawDelegate(&tree));
  tree.setColumnCount(3);
  auto* item = new QTreeWidgetItem(&tree, {QStringLiteral("Ply"), QString(), QStringLiteral("x")});
  item->setIcon(1, QIcon(getIcon(QChar(0xE100), IconSource::is_zenmar, 16)));
  tree.resize(400, 120);
  tree.show();
  QImage shot = tree.viewport()->grab().toImage();
  const QRect cell0 = tree.visualItemRect(item);
  auto at = [&](int column, int dx) {
    int x = tree.header()->sectionViewportPosition(column) + dx;
    return shot.pixel(x, cell0.center().y()) & 0xFFFFFFu;
  };
  EXPECT_EQ(at(0, tree.header()->sectionSize(0) - 3), 0xf2f2f2u);
  EXPECT_EQ(at(1, 2), 0xe5e5e5u);
  EXPECT_TRUE(colours(tree.viewport()->grab(tree.visualRect(tree.indexFromItem(item, 1))).toImage()).count(0x333333))
      << "the icon is drawn on the cell";
  EXPECT_EQ(at(2, 0), QColor(Qt::gray).rgb() & 0xFFFFFFu) << "the cell's outline";

  // A region or dart row keeps its id in the icon column's edit role: the
  // column shows icons only, so the id is no text of the row and paints
  // nothing there.
  auto regionRow = [&] {
    auto* row = new NavigatorItem(&tree);
    row->setText(0, QStringLiteral("Region"));
    row->setText(2, QStringLiteral("x"));
    return row;
  };
  NavigatorItem* bare = regionRow();
  NavigatorItem* keyed = regionRow();
  keyed->setData(1, Qt::EditRole, QVariant::fromValue(88u));
  auto cell = [&](QTreeWidgetItem* row) {
    return tree.viewport()->grab(tree.visualRect(tree.indexFromItem(row, 1))).toImage();
  };
  EXPECT_EQ(cell(keyed), cell(bare));
  EXPECT_EQ(keyed->data(1, Qt::EditRole).toUInt(), 88u);
  EXPECT_EQ(keyed->text(1), QString());
}

// The delegate measures each look of a cell once: a cell whose text, font
// or icon changes is measured anew, so that its row grows with it (an 18 px
// warning icon among rows of text).
TEST_F(IconsTest, TreeCellSizesFollowWhatTheCellShows) {
  QTreeWidget tree;
  auto* delegate = createDrawDelegate(&tree);
  tree.setItemDelegate(delegate);
  tree.setColumnCount(2);
  tree.setIconSize(QSize(18, 18));
  auto* row = new QTreeWidgetItem(&tree, {QStringLiteral("P001"), QString()});
  auto* other = new QTreeWidgetItem(&tree, {QStringLiteral("P001"), QString()});
  QStyledItemDelegate plain;
  QStyleOptionViewItem option;
  option.initFrom(&tree);
  option.widget = &tree;
  option.decorationSize = tree.iconSize();
  auto sizes = [&](QTreeWidgetItem* item, int column) {
    const QModelIndex index = tree.indexFromItem(item, column);
    return std::pair(delegate->sizeHint(option, index), plain.sizeHint(option, index));
  };
  QFont bold = tree.font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() * 2);
  struct Change {
    const char* what;
    int column;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a longer text", 0, [&] { row->setText(0, QStringLiteral("P001 with a much longer name")); }},
      {"a larger bold font", 0, [&] { row->setFont(0, bold); }},
      {"a line break", 0, [&] { row->setText(0, QStringLiteral("P001\nP002")); }},
      {"an 18 px icon", 1, [&] { row->setIcon(1, QIcon(getIcon(QChar(0xE100), IconSource::is_zenmar, 18))); }},
      {"a check box", 1, [&] { row->setCheckState(1, Qt::Checked); }},
  };
  for (const Change& change : changes) {
    const QSize before = sizes(row, change.column).first;
    change.make();
    for (int column : {0, 1}) {
      const auto [cached, measured] = sizes(row, column);
      EXPECT_EQ(cached, measured) << change.what << ", column " << column;
    }
    EXPECT_NE(sizes(row, change.column).first, before) << change.what << " changes the cell's size";
    // The unchanged row keeps its own size.
    EXPECT_EQ(sizes(other, 0).first, sizes(other, 0).second) << change.what;
  }
  // A size the model gives is taken as it is.
  row->setSizeHint(0, QSize(7, 9));
  EXPECT_EQ(sizes(row, 0).first, QSize(7, 9));
}

// The tree's header measures each look of a section once: a title, a font,
// an icon or a sort indicator that changes is measured anew, as a plain
// header measures it.
TEST_F(IconsTest, TreeHeaderSizesFollowWhatTheSectionShows) {
  QTreeWidget cached, plain;
  cached.setHeader(new TreeHeader(&cached));
  for (QTreeWidget* tree : {&cached, &plain}) tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Angle")});
  auto both = [&](const std::function<void(QTreeWidget&)>& change) {
    change(cached);
    change(plain);
  };
  QFont bold = cached.font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() * 2);
  const std::pair<const char*, std::function<void(QTreeWidget&)>> changes[] = {
      {"a longer title", [](QTreeWidget& tree) { tree.headerItem()->setText(0, QStringLiteral("Name of the ply")); }},
      {"a larger font", [&](QTreeWidget& tree) { tree.headerItem()->setFont(1, bold); }},
      {"an icon",
       [](QTreeWidget& tree) { tree.headerItem()->setIcon(0, QIcon(getIcon(QChar(0xE100), IconSource::is_zenmar, 18))); }},
      {"a sort indicator", [](QTreeWidget& tree) { tree.setSortingEnabled(true); }},
      {"the columns moved", [](QTreeWidget& tree) { tree.header()->moveSection(0, 1); }},
  };
  for (const auto& [what, change] : changes) {
    const int before = cached.header()->sectionSizeHint(0) + cached.header()->sectionSizeHint(1);
    both(change);
    for (int column : {0, 1})
      EXPECT_EQ(cached.header()->sectionSizeHint(column), plain.header()->sectionSizeHint(column))
          << what << ", column " << column;
    EXPECT_EQ(cached.header()->sizeHint(), plain.header()->sizeHint()) << what;
    if (std::string_view(what) != "the columns moved") {
      EXPECT_NE(cached.header()->sectionSizeHint(0) + cached.header()->sectionSizeHint(1), before) << what;
    }
  }
}

}  // namespace
