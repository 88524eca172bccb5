/*
 * Defines the palette and fills the colour and size settings that drawing code later reads. The
 * Init methods go through setColors, which stores only pointers, so a colour passed in must
 * outlive the parameters. The two size setters of PixmapParams exclude each other: the last one
 * called decides which size is given and which is left to be derived.
 */
#include "IconUtil/IconParams.h"

const QColor c_color1(0x33, 0x33, 0x33);
const QColor c_color_Disable(0xcc, 0xcc, 0xcc);
const QColor c_color_MenuItem_Icon_Uncheck(0x4c, 0x4c, 0x4c);
const QColor c_color_MenuItem_Icon_Uncheck_Hover(0x33, 0x33, 0x33);
const QColor c_color_MenuItem_Icon_Check(0xff, 0xff, 0xff);
const QColor c_color_MenuItem_Icon_Check_Hover(0xff, 0xff, 0xff);
const QColor c_color_ToolButton_Icon_Uncheck(0x33, 0x33, 0x33);
const QColor c_color_ToolButton_Icon_Uncheck_Hover(0x33, 0x33, 0x33);
const QColor c_color_ToolButton_Icon_Check(0xff, 0xff, 0xff);
const QColor c_color_ToolButton_Icon_Check_Hover(0xff, 0xff, 0xff);
const QColor cGray(0xf2, 0xf2, 0xf2);
const QColor cDarkGray(0xe5, 0xe5, 0xe5);

void IconParams::setColors(IconColorType type, const QColor* uncheck, const QColor* uncheckHover,
                           const QColor* check, const QColor* checkHover) {
  m_colorType = type;
  m_uncheckColor = uncheck;
  m_uncheckHoverColor = uncheckHover;
  m_checkColor = check;
  m_checkHoverColor = checkHover;
}

void IconParams::InitMonochomeMenuItem() {
  setColors(IconColorType::monochome, &c_color_MenuItem_Icon_Uncheck, &c_color_MenuItem_Icon_Uncheck_Hover,
            &c_color_MenuItem_Icon_Check, &c_color_MenuItem_Icon_Check_Hover);
}

void IconParams::InitMonochomeToolButton() {
  setColors(IconColorType::monochome, &c_color_ToolButton_Icon_Uncheck, &c_color_ToolButton_Icon_Uncheck_Hover,
            &c_color_ToolButton_Icon_Check, &c_color_ToolButton_Icon_Check_Hover);
}

void IconParams::InitColorToolButton() {
  setColors(IconColorType::colorFonts, &c_color_ToolButton_Icon_Uncheck, &c_color_ToolButton_Icon_Uncheck_Hover,
            &c_color_ToolButton_Icon_Check, &c_color_ToolButton_Icon_Check_Hover);
}

// One colour serves all four states; the disabled colour is separate and stays c_color_Disable.
void IconParams::InitColor(const QColor* color) {
  setColors(IconColorType::color, color, color, color, color);
}

void PixmapParams::SetIconSize(QSize size) {
  m_iconSize = size;
  // Zero stands until the font size is derived from the box; CalcParamType names the value to be
  // worked out, not the one given.
  m_fontSize = 0;
  m_calcParamType = CalcParamType::font;
  m_shape = IconShape::square;
}

void PixmapParams::SetFontSize(int size, IconShape shape) {
  m_fontSize = size;
  // The negative box marks a size not yet known, until it is derived from the font size.
  m_iconSize = QSize(-1, -1);
  m_calcParamType = CalcParamType::size;
  m_shape = shape;
}
