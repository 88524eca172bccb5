#pragma once
// A small chip shown at the left of a search field: the section the search
// is limited to, and a close area at its right end. It only draws, sizes
// itself and reports a press on its close area.
#include <QLabel>
#include <QPixmap>

class SearchTagControl : public QLabel {
  Q_OBJECT

public:
  enum CloseButtonPixmap { normal = 0, highlighted = 1 };

  explicit SearchTagControl(QWidget* parent);

  // Sets the text and fits the chip's width to it.
  void setTagText(const QString& text);
  void setIsCloseButton(bool isCloseButton);
  void setCloseButtonPixmap(CloseButtonPixmap kind);
  // Whether the point lies in the close area (its x only is tested).
  bool isPointOnCrossButton(const QPoint& point) const;

signals:
  void clicked();

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void updateTagSize();
  int textAdvance() const;

  QPixmap m_pixmap;
  bool m_isCloseButton = true;
};
