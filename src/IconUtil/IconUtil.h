#pragma once
// Draws icon font glyphs into pixmaps and icons. A monochrome icon is the
// glyph of the base layer in one colour; a colour icon paints the glyph of
// the four colour layers, each in its fixed colour, one over the other.
// Not reentrant: the layer fonts of the latest Create call are shared state.
#include "IconUtil/FontDatabase.h"
#include "IconUtil/IconParams.h"

#include <QIcon>
#include <QPixmap>

class IconUtil {
public:
  static QIcon Create(const IconParams& params);
  // May write the derived font or icon size back into the parameters.
  static QPixmap Create(PixmapParams& params);

  static void DrawPixmap(QPixmap& pixmap, QChar glyph, const QRawFont* rawFont, const QColor* color);
  static void DrawColorFontPixmap(QPixmap& pixmap, QChar glyph);
  static void AddIconState(QIcon& icon, QIcon::Mode mode, QIcon::State state, QChar glyph, const QRawFont* rawFont,
                           QSize size, const QColor* background, const QColor* color);
  static bool IsExistSymbol(const QRawFont* rawFont, QChar glyph);
  static bool IsExistColorFonts(QChar glyph);
  static void SetFontPixelSize(double size);
  static double CalcFontSize(QSize size);
  static QSize CalcIconSize(int fontSize);
  static QSize CalcIconSize(QChar glyph, int fontSize);
  static QSize CalcPixmapSize(QSize size);
  static QSize CalcPixmapSize(int fontSize);
  static QSize CalcPixmapSize(QChar glyph);

private:
  static void lookUpFonts(const QString& appId);
  static double ratio();
  static bool hasBase();

  static QRawFont* m_baseFont;
  static QRawFont* m_accentFont;
  static QRawFont* m_color1Font;
  static QRawFont* m_color2Font;
  static QRawFont* m_color3Font;
};
