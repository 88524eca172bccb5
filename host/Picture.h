#pragma once
// What the render verbs share: the host's colours as Qt's, and the size of a
// picture that fits what it draws.
#include "Interfaces.h"

#include <QColor>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace zenmar {

// Host colours are 0x00BBGGRR.
inline QColor colorOf(zmapi::COLORREF c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A picture `pixels` across on its longer side, at least 16 on each: what is
// drawn (`bounds`, in its own units) fills the part `fill` of it, and
// `margin * pixels` is added to each side's length. `scale` is pixels per
// unit.
struct PictureFit {
  double scale = 1.0;
  int width = 16, height = 16;
};

inline PictureFit fitPicture(const QRectF& bounds, int pixels, double fill, double margin) {
  const double span = std::max({bounds.width(), bounds.height(), 1e-9});
  PictureFit fit;
  fit.scale = fill * pixels / span;
  fit.width = std::max(16, static_cast<int>(std::ceil(bounds.width() * fit.scale + margin * pixels)));
  fit.height = std::max(16, static_cast<int>(std::ceil(bounds.height() * fit.scale + margin * pixels)));
  return fit;
}

}  // namespace zenmar
