/*
 * Draws a text chip with an optional close area at its right and emits clicked when that area is
 * pressed. A change of the text or of the close option fixes the width anew from the measured
 * text, and the hit test counts back from that width. The chip starts hidden, so its user has to
 * show it.
 */
#include "QT/SearchTagControl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

SearchTagControl::SearchTagControl(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_MouseTracking);
  setAttribute(Qt::WA_Hover);
  hide();
}

void SearchTagControl::setTagText(const QString& text) {
  setText(text);
  updateTagSize();
}

void SearchTagControl::setIsCloseButton(bool isCloseButton) {
  m_isCloseButton = isCloseButton;
  updateTagSize();
}

void SearchTagControl::setCloseButtonPixmap(CloseButtonPixmap) {
  update();
}

int SearchTagControl::textAdvance() const {
  return QFontMetrics(font()).horizontalAdvance(text());
}

void SearchTagControl::updateTagSize() {
  const int h = height();
  // A text 50 pixels wide makes a chip of 90 with the close area and of 71 without.
  setFixedWidth(textAdvance() + (m_isCloseButton ? 40 : 21));
  resize(width(), h);
}

bool SearchTagControl::isPointOnCrossButton(const QPoint& point) const {
  // In a chip 90 wide the area runs from x = 65 to x = 84, both included.
  return point.x() >= width() - 25 && point.x() <= width() - 6;
}

bool SearchTagControl::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: update(); break;
    default: break;
  }
  return QLabel::event(event);
}

void SearchTagControl::mousePressEvent(QMouseEvent* event) {
  // The position is fractional and goes to the nearest pixel, so 64.5 counts as 65; y is left at 0
  // because the test ignores it.
  const QPoint at(static_cast<int>(std::lround(event->position().x())), 0);
  if (m_isCloseButton && isPointOnCrossButton(at)) emit clicked();
  QLabel::mousePressEvent(event);
}

void SearchTagControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor fill(QStringLiteral("#33CCE5"));
  painter.setBrush(QBrush(fill, Qt::SolidPattern));
  painter.setPen(fill);
  painter.drawRect(rect());
  painter.setPen(QColor(QStringLiteral("#333333")));
  painter.drawText(QRect(9, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  if (m_isCloseButton && !m_pixmap.isNull())
    painter.drawPixmap(QRect(textAdvance() + 15, (height() - 19) / 2, 19, 19), m_pixmap);
}
