#pragma once

#include "MbCartPoint.h"
#include "MbExport.h"

// An axis-aligned rectangle in the plane (mm): left <= right, bottom <= top.
//
// The empty rectangle has left = bottom = 1e300 and right = top = -1e300, so
// that including the first point makes it that point. A default-constructed
// rectangle is empty; width and height of an empty one are 0.
class MB_EXPORT MbRect {
public:
  static constexpr double emptyLow = 1e300;
  static constexpr double emptyHigh = -1e300;

  double left = emptyLow;
  double bottom = emptyLow;
  double right = emptyHigh;
  double top = emptyHigh;

  constexpr MbRect() = default;
  constexpr MbRect(double l, double b, double r, double t) : left(l), bottom(b), right(r), top(t) {}

  bool IsEmpty() const { return left > right || bottom > top; }
  void SetEmpty() { *this = MbRect(); }
  double GetWidth() const { return IsEmpty() ? 0.0 : right - left; }
  double GetHeight() const { return IsEmpty() ? 0.0 : top - bottom; }

  // Grows to hold `p`.
  void Include(const MbCartPoint& p);
  // Grows to hold `r` (the union); an empty `r` changes nothing.
  void Include(const MbRect& r);
  // `p` inside or within `tolerance` of the edges; never for an empty one.
  bool Contains(const MbCartPoint& p, double tolerance = 0.0) const;
};
