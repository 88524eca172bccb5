/*
 * Draws glyphs of icon fonts into pixmaps and builds icons with a pixmap per mode and state. To
 * draw, a Create method points the five static font pointers at the layers of the requested id,
 * sets the pixel size on those fonts, and only then measures and paints. Pointers and sizes are
 * shared state: the fonts belong to FontDatabase, and a call leaves its id and size behind for the
 * helpers called next. Pixmap sizes are logical sizes multiplied by the primary screen's device
 * pixel ratio.
 */
#include "IconUtil/IconUtil.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

QRawFont* IconUtil::m_baseFont = nullptr;
QRawFont* IconUtil::m_accentFont = nullptr;
QRawFont* IconUtil::m_color1Font = nullptr;
QRawFont* IconUtil::m_color2Font = nullptr;
QRawFont* IconUtil::m_color3Font = nullptr;

namespace {

// The device pixel ratio of the primary screen.
double devicePixelRatio() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

// Halves go away from zero: 28.5 becomes 29 and -28.5 becomes -29.
int roundHalfAway(double value) {
  return static_cast<int>(std::lround(value));
}

QSize scaled(QSize size, double d) {
  return {roundHalfAway(size.width() * d), roundHalfAway(size.height() * d)};
}

bool positive(QSize size) {
  return size.width() > 0 && size.height() > 0;
}

// The glyph index of a one-character string, when it maps to exactly one.
bool singleGlyph(const QRawFont& font, QChar glyph, quint32& index) {
  QList<quint32> indexes = font.glyphIndexesForString(QString(glyph));
  if (indexes.size() != 1) return false;
  index = indexes.front();
  return true;
}

}  // namespace

bool IconUtil::hasBase() {
  return m_baseFont && m_baseFont->isValid();
}

void IconUtil::lookUpFonts(const QString& appId) {
  FontDatabase& db = FontDatabase::Instance();
  m_baseFont = db.GetIconFont(appId, IconFontType::base);
  m_accentFont = db.GetIconFont(appId, IconFontType::accent);
  m_color1Font = db.GetIconFont(appId, IconFontType::color1);
  m_color2Font = db.GetIconFont(appId, IconFontType::color2);
  m_color3Font = db.GetIconFont(appId, IconFontType::color3);
}

// The height of the base font's line box per pixel of font size; not a
// number for an invalid font.
double IconUtil::ratio() {
  if (!hasBase()) return std::nan("");
  // Ascent, descent and pixel size grow together, so the result hardly depends on the size the
  // font has at the moment. With ascent 18, descent 7 and pixel size 20 it is 1.25.
  return (m_baseFont->ascent() + m_baseFont->descent()) / m_baseFont->pixelSize();
}

void IconUtil::SetFontPixelSize(double size) {
  const double d = devicePixelRatio();
  // This changes the registry's own fonts, in physical pixels: size 16 on a screen with ratio 2
  // sets 32. A size that is not a number, as comes from a missing base font, changes nothing.
  for (QRawFont* font : {m_baseFont, m_accentFont, m_color1Font, m_color2Font, m_color3Font})
    if (font && font->isValid() && std::isfinite(size) && size > 0) font->setPixelSize(size * d);
}

double IconUtil::CalcFontSize(QSize size) {
  return std::min(size.width(), size.height()) / ratio();
}

QSize IconUtil::CalcIconSize(int fontSize) {
  int side = roundHalfAway(fontSize * ratio());
  return {side, side};
}

QSize IconUtil::CalcPixmapSize(QSize size) {
  return scaled(size, devicePixelRatio());
}

QSize IconUtil::CalcPixmapSize(int fontSize) {
  if (!hasBase()) return {-1, -1};
  // Rounded once, after both factors: 15 at a line ratio of 1.25 and a device ratio of 1.5 gives
  // 28.125, so 28, where rounding to 19 first would give 29.
  int side = roundHalfAway(fontSize * ratio() * devicePixelRatio());
  return {side, side};
}

QSize IconUtil::CalcIconSize(QChar glyph, int fontSize) {
  if (!hasBase()) return {-1, -1};
  QFont font(m_baseFont->familyName());
  font.setPointSize(std::max(1, fontSize));
  QRectF r = QFontMetricsF(font).boundingRect(glyph);
  return {roundHalfAway(r.x() + r.width()), roundHalfAway(r.height() - r.y())};
}

QSize IconUtil::CalcPixmapSize(QChar glyph) {
  if (!hasBase()) return {-1, -1};
  // Takes the size the last SetFontPixelSize left on the base font, device pixel ratio included,
  // so that call has to come first.
  return CalcIconSize(glyph, static_cast<int>(m_baseFont->pixelSize()));
}

bool IconUtil::IsExistSymbol(const QRawFont* rawFont, QChar glyph) {
  if (!rawFont || !rawFont->isValid()) return false;
  quint32 index = 0;
  if (!singleGlyph(*rawFont, glyph, index)) return false;
  QRectF box = rawFont->boundingRect(index);
  // A glyph with an empty or tiny outline counts as missing. The box is measured at the font's
  // present pixel size, so that size must be set before asking.
  return box.width() > 1.0 && box.height() > 1.0;
}

bool IconUtil::IsExistColorFonts(QChar glyph) {
  for (const QRawFont* font : {m_accentFont, m_color1Font, m_color2Font, m_color3Font})
    if (IsExistSymbol(font, glyph)) return true;
  return false;
}

void IconUtil::DrawPixmap(QPixmap& pixmap, QChar glyph, const QRawFont* rawFont, const QColor* color) {
  if (!rawFont || !color || pixmap.isNull()) return;
  quint32 index = 0;
  if (!singleGlyph(*rawFont, glyph, index)) return;
  QGlyphRun run;
  run.setRawFont(*rawFont);
  run.setGlyphIndexes({index});
  run.setPositions({QPointF(0, 0)});
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(*color);
  painter.setBrush(QBrush(*color, Qt::SolidPattern));
  // Glyphs are placed by their baseline, so moving down by the ascent puts the top of the line box
  // on the top edge of the pixmap.
  painter.drawGlyphRun(QPointF(0, rawFont->ascent()), run);
}

void IconUtil::DrawColorFontPixmap(QPixmap& pixmap, QChar glyph) {
  static const QColor accent(0xff, 0x93, 0x0d);
  static const QColor color1(0xa5, 0xd3, 0xeb);
  static const QColor color2(0x34, 0x98, 0xd8);
  static const QColor color3(0x29, 0x80, 0xb9);
  // The layers are painted over each other, so a later one covers an earlier one where both have
  // ink.
  DrawPixmap(pixmap, glyph, m_accentFont, &accent);
  DrawPixmap(pixmap, glyph, m_color1Font, &color1);
  DrawPixmap(pixmap, glyph, m_color2Font, &color2);
  DrawPixmap(pixmap, glyph, m_color3Font, &color3);
}

void IconUtil::AddIconState(QIcon& icon, QIcon::Mode mode, QIcon::State state, QChar glyph,
                            const QRawFont* rawFont, QSize size, const QColor* background, const QColor* color) {
  if (!rawFont || !color) return;
  QPixmap pixmap(scaled(size, devicePixelRatio()));
  pixmap.fill(background ? *background : QColor(Qt::transparent));
  DrawPixmap(pixmap, glyph, rawFont, color);
  icon.addPixmap(pixmap, mode, state);
}

QPixmap IconUtil::Create(PixmapParams& p) {
  QPixmap pixmap;
  if (p.GetColorType() == IconColorType::undef) return pixmap;
  lookUpFonts(p.GetAppId());
  const double d = devicePixelRatio();
  const double k = ratio();
  const QChar glyph = p.GetIconSymbol();
  using Calc = PixmapParams::CalcParamType;
  using Shape = PixmapParams::IconShape;
  bool derived = false;
  if (p.GetCalcParamType() == Calc::size && p.GetFontSize() >= 1) {
    QSize icon(-1, -1);
    if (p.GetIconShape() == Shape::calculated) icon = CalcIconSize(glyph, p.GetFontSize());
    if (p.GetIconShape() == Shape::square && std::isfinite(k)) {
      int side = roundHalfAway(p.GetFontSize() * k);
      icon = QSize(side, side);
    }
    // The result goes back into the caller's parameters: font size 16 at a line ratio of 1.25
    // stores a 20 by 20 box in the square shape. Without a base font (-1, -1) is stored and
    // nothing is drawn.
    p.UpdateIconSize(icon);
    derived = true;
  }
  if (p.GetCalcParamType() == Calc::font && positive(p.GetIconSize())) {
    const double font = std::min(p.GetIconSize().width(), p.GetIconSize().height()) / k;
    // A 19 by 24 box at a line ratio of 1.25 gives 19 / 1.25 = 15.2, stored as 15. Without a base
    // font the quotient is not a number, 0 is stored and drawing is skipped.
    p.UpdateFontSize(std::isfinite(font) ? roundHalfAway(font) : 0);
    derived = p.GetFontSize() >= 1;
  }
  if (derived && positive(p.GetIconSize())) {
    // Has to come before CalcPixmapSize(glyph) and IsExistColorFonts, which both read the size set
    // here.
    SetFontPixelSize(p.GetFontSize());
    QSize size(-1, -1);
    if (p.GetCalcParamType() == Calc::size && p.GetIconShape() == Shape::calculated) size = CalcPixmapSize(glyph);
    if (p.GetCalcParamType() == Calc::size && p.GetIconShape() == Shape::square && hasBase()) {
      int side = roundHalfAway(d * p.GetFontSize() * k);
      size = QSize(side, side);
    }
    // The pixmap follows the requested box rather than the rounded font size, so a box that is not
    // square keeps its shape.
    if (p.GetCalcParamType() == Calc::font) size = scaled(p.GetIconSize(), d);
    if (positive(size)) {
      pixmap = QPixmap(size);
      pixmap.fill(Qt::transparent);
      pixmap.fill(p.GetBackgroundColor() ? *p.GetBackgroundColor() : QColor(Qt::transparent));
      if (p.GetColorType() == IconColorType::colorFonts && IsExistColorFonts(glyph))
        DrawColorFontPixmap(pixmap, glyph);
      else
        DrawPixmap(pixmap, glyph, m_baseFont, p.GetColor());
    }
  }
  // Set only after drawing, so that the painting above works in physical pixels, as the font size
  // does.
  pixmap.setDevicePixelRatio(d);
  return pixmap;
}

QIcon IconUtil::Create(const IconParams& p) {
  QIcon icon;
  lookUpFonts(p.GetAppId());
  if (!hasBase() || p.GetColorType() == IconColorType::undef) return icon;
  const QSize size = p.GetIconSize();
  const double d = devicePixelRatio();
  SetFontPixelSize(std::min(size.width(), size.height()) / ratio());
  const QChar symbol = p.GetIconSymbol();
  // Code 0 means that no symbol was set for the state, and the common symbol takes its place.
  const QChar uncheck = p.GetUncheckSymbol().unicode() ? p.GetUncheckSymbol() : symbol;
  const QChar check = p.GetCheckSymbol().unicode() ? p.GetCheckSymbol() : symbol;
  if (p.GetColorType() == IconColorType::colorFonts && IsExistColorFonts(symbol)) {
    // One layer with the glyph is enough to select the coloured icon, but all four fonts must be
    // usable or the icon stays empty.
    if (!symbol.unicode() || !m_accentFont || !m_color1Font || !m_color2Font || !m_color3Font) return icon;
    if (!m_accentFont->isValid() || !m_color1Font->isValid() || !m_color2Font->isValid() || !m_color3Font->isValid())
      return icon;
    AddIconState(icon, QIcon::Disabled, QIcon::Off, symbol, m_baseFont, size, nullptr, &c_color_Disable);
    AddIconState(icon, QIcon::Disabled, QIcon::On, symbol, m_baseFont, size, nullptr, &c_color_Disable);
    QPixmap colour(scaled(size, d));
    colour.fill(Qt::transparent);
    DrawColorFontPixmap(colour, symbol);
    // On and Off share one picture, as the layer colours are fixed; the check and uncheck symbols
    // and the background play no part in this branch.
    icon.addPixmap(colour, QIcon::Normal, QIcon::On);
    icon.addPixmap(colour, QIcon::Normal, QIcon::Off);
    return icon;
  }
  if (!uncheck.unicode() || !check.unicode()) return icon;
  const QColor* background = p.GetBackgroundColor();
  AddIconState(icon, QIcon::Disabled, QIcon::Off, uncheck, m_baseFont, size, background, &c_color_Disable);
  AddIconState(icon, QIcon::Disabled, QIcon::On, check, m_baseFont, size, background, &c_color_Disable);
  // A null colour makes AddIconState skip that state, while the disabled pixmaps above do not
  // depend on the caller's colours.
  AddIconState(icon, QIcon::Normal, QIcon::Off, uncheck, m_baseFont, size, background, p.GetUncheckColor());
  AddIconState(icon, QIcon::Normal, QIcon::On, check, m_baseFont, size, background, p.GetCheckColor());
  AddIconState(icon, QIcon::Active, QIcon::Off, uncheck, m_baseFont, size, background, p.GetUncheckHoverColor());
  AddIconState(icon, QIcon::Active, QIcon::On, check, m_baseFont, size, background, p.GetCheckHoverColor());
  return icon;
}
