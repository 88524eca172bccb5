#pragma once

#include "MbCartPoint.h"
#include "MbExport.h"
#include "MbMath.h"
#include "MbRect.h"
#include "MbVector.h"

#include <cstddef>
#include <vector>

// A polyline in the plane (mm), usually a closed loop: a flat pattern's
// outline, a section's contour. A closed contour runs from its last point back
// to its first; repeating the first point at the end is allowed and changes
// nothing. An open contour is a chain: it has a length but no area and holds
// no point.
class MB_EXPORT MbContour {
public:
  MbContour() = default;
  explicit MbContour(std::vector<MbCartPoint> points, bool closed = true);

  const std::vector<MbCartPoint>& GetPoints() const { return m_points; }
  std::size_t GetPointsCount() const { return m_points.size(); }
  void AddPoint(const MbCartPoint& p) { m_points.push_back(p); }
  bool IsClosed() const { return m_closed; }
  void SetClosed(bool closed) { m_closed = closed; }

  // Perimeter of a closed contour, chain length of an open one.
  double Length() const;
  // Shoelace area: positive when the loop runs counter-clockwise, negative
  // clockwise; 0 for an open contour or fewer than three points.
  double SignedArea() const;
  double Area() const;

  // Whether a closed contour holds `p`: inside by the even-odd rule (so a
  // non-convex loop is handled), or within `tolerance` of an edge. False for
  // an open contour.
  bool Contains(const MbCartPoint& p, double tolerance = Math::region) const;

  // The bounding rectangle; empty for no points.
  MbRect GetBounds() const;

  // Moves every point by `shift`.
  void Move(const MbVector& shift);

private:
  std::vector<MbCartPoint> m_points;
  bool m_closed = true;
};
