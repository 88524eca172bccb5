#pragma once
// The parameters of a stateful icon and of one pixmap drawn from an icon
// font glyph, and the palette their colours point to. Colours are held by
// pointer and never owned: the palette lives for the whole run.
#include <QChar>
#include <QColor>
#include <QSize>
#include <QString>

// How a glyph is coloured.
enum class IconColorType : int { undef = 0, monochome = 1, color = 2, colorFonts = 3 };

extern const QColor c_color1;
extern const QColor c_color_Disable;
extern const QColor c_color_MenuItem_Icon_Uncheck;
extern const QColor c_color_MenuItem_Icon_Uncheck_Hover;
extern const QColor c_color_MenuItem_Icon_Check;
extern const QColor c_color_MenuItem_Icon_Check_Hover;
extern const QColor c_color_ToolButton_Icon_Uncheck;
extern const QColor c_color_ToolButton_Icon_Uncheck_Hover;
extern const QColor c_color_ToolButton_Icon_Check;
extern const QColor c_color_ToolButton_Icon_Check_Hover;
extern const QColor cGray;      // tree cells of column 0
extern const QColor cDarkGray;  // tree cells of column 1

class IconParams {
public:
  IconParams() = default;

  void InitMonochomeMenuItem();
  void InitMonochomeToolButton();
  void InitColorToolButton();
  void InitColor(const QColor* color);

  void SetIconSymbol(QChar symbol) { m_iconSymbol = symbol; }
  QChar GetIconSymbol() const { return m_iconSymbol; }
  void SetUncheckSymbol(QChar symbol) { m_uncheckSymbol = symbol; }
  QChar GetUncheckSymbol() const { return m_uncheckSymbol; }
  void SetCheckSymbol(QChar symbol) { m_checkSymbol = symbol; }
  QChar GetCheckSymbol() const { return m_checkSymbol; }
  void SetIconSize(QSize size) { m_iconSize = size; }
  QSize GetIconSize() const { return m_iconSize; }
  void SetColorType(IconColorType type) { m_colorType = type; }
  IconColorType GetColorType() const { return m_colorType; }
  void SetUncheckColor(const QColor* color) { m_uncheckColor = color; }
  const QColor* GetUncheckColor() const { return m_uncheckColor; }
  void SetUncheckHoverColor(const QColor* color) { m_uncheckHoverColor = color; }
  const QColor* GetUncheckHoverColor() const { return m_uncheckHoverColor; }
  void SetCheckColor(const QColor* color) { m_checkColor = color; }
  const QColor* GetCheckColor() const { return m_checkColor; }
  void SetCheckHoverColor(const QColor* color) { m_checkHoverColor = color; }
  const QColor* GetCheckHoverColor() const { return m_checkHoverColor; }
  void SetBackgroundColor(const QColor* color) { m_backgroundColor = color; }
  const QColor* GetBackgroundColor() const { return m_backgroundColor; }
  void SetAppId(const QString& appId) { m_appId = appId; }
  const QString& GetAppId() const { return m_appId; }
  const QColor* GetDisableColor() const { return &c_color_Disable; }

private:
  void setColors(IconColorType type, const QColor* uncheck, const QColor* uncheckHover, const QColor* check,
                 const QColor* checkHover);

  QChar m_iconSymbol{0};
  QChar m_uncheckSymbol{0};
  QChar m_checkSymbol{0};
  QSize m_iconSize{19, 19};
  IconColorType m_colorType = IconColorType::monochome;
  const QColor* m_uncheckColor = &c_color1;
  const QColor* m_uncheckHoverColor = &c_color1;
  const QColor* m_checkColor = &c_color1;
  const QColor* m_checkHoverColor = &c_color1;
  const QColor* m_backgroundColor = nullptr;
  QString m_appId;
};

class PixmapParams {
public:
  // Which of font size and icon size is derived from the other.
  enum class CalcParamType : int { undef = 0, font = 1, size = 2 };
  // How the icon box follows from the font size.
  enum class IconShape : int { square = 0, calculated = 1 };

  PixmapParams() = default;

  void SetIconSymbol(QChar symbol) { m_iconSymbol = symbol; }
  QChar GetIconSymbol() const { return m_iconSymbol; }
  int GetFontSize() const { return m_fontSize; }
  QSize GetIconSize() const { return m_iconSize; }
  void SetColorType(IconColorType type) { m_colorType = type; }
  IconColorType GetColorType() const { return m_colorType; }
  void SetColor(const QColor* color) { m_color = color; }
  const QColor* GetColor() const { return m_color; }
  void SetBackgroundColor(const QColor* color) { m_backgroundColor = color; }
  const QColor* GetBackgroundColor() const { return m_backgroundColor; }
  void SetAppId(const QString& appId) { m_appId = appId; }
  const QString& GetAppId() const { return m_appId; }
  CalcParamType GetCalcParamType() const { return m_calcParamType; }
  IconShape GetIconShape() const { return m_shape; }

  // The icon box is given; the font size is derived from it.
  void SetIconSize(QSize size);
  // The font size is given; the icon box is derived from it in the shape.
  void SetFontSize(int size, IconShape shape);
  // Store a derived value, touching nothing else.
  void UpdateFontSize(int size) { m_fontSize = size; }
  void UpdateIconSize(QSize size) { m_iconSize = size; }

private:
  QChar m_iconSymbol{0};
  int m_fontSize = 0;
  QSize m_iconSize{19, 19};
  IconColorType m_colorType = IconColorType::monochome;
  const QColor* m_color = &c_color1;
  const QColor* m_backgroundColor = nullptr;
  CalcParamType m_calcParamType = CalcParamType::font;
  IconShape m_shape = IconShape::square;
  QString m_appId;
};
