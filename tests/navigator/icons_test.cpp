// Icons drawn from the generated icon fonts: the registry of layer fonts,
// pixmaps and stateful icons, and the tree's cell painting.
#include "GlobalDefines.h"
#include "IconUtil/IconUtil.h"
#include "QT/CDrawDelegate.h"
#include "QT/QtStrings.h"
#include "support/ModuleFixture.h"

#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>

#include <cmath>
#include <set>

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
  // column shows icons only, so the id paints nothing there.
  auto* bare = new QTreeWidgetItem(&tree, {QStringLiteral("Region"), QString(), QStringLiteral("x")});
  auto* keyed = new QTreeWidgetItem(&tree, {QStringLiteral("Region"), QString(), QStringLiteral("x")});
  keyed->setData(1, Qt::EditRole, QVariant::fromValue(88u));
  auto cell = [&](QTreeWidgetItem* row) {
    return tree.viewport()->grab(tree.visualRect(tree.indexFromItem(row, 1))).toImage();
  };
  EXPECT_EQ(cell(keyed), cell(bare));
  EXPECT_EQ(keyed->data(1, Qt::EditRole).toUInt(), 88u);
}

}  // namespace
