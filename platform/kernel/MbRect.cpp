/*
 * Grows a rectangle by minimum and maximum; the first point needs no special case because ordinary
 * coordinates replace the inverted empty bounds.
 */
#include "MbRect.h"

#include <algorithm>

void MbRect::Include(const MbCartPoint& p) {
  left = std::min(left, p.x);
  bottom = std::min(bottom, p.y);
  right = std::max(right, p.x);
  top = std::max(top, p.y);
}

void MbRect::Include(const MbRect& r) {
  // One inverted axis makes `r` empty, and its other axis could still widen this rectangle.
  if (r.IsEmpty())
    return;
  left = std::min(left, r.left);
  bottom = std::min(bottom, r.bottom);
  right = std::max(right, r.right);
  top = std::max(top, r.top);
}

bool MbRect::Contains(const MbCartPoint& p, double tolerance) const {
  if (IsEmpty())
    return false;
  return p.x >= left - tolerance && p.x <= right + tolerance && p.y >= bottom - tolerance &&
         p.y <= top + tolerance;
}
