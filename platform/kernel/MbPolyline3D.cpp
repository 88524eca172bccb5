/*
 * Evaluates a polyline whose parameter counts segments, not millimetres. PointOn and FirstDer wrap
 * t, let SegmentOf choose the segment and use its two end points. ArcLengthAt and ParamAtArcLength
 * convert between that parameter and length by walking the segments from the start, so their cost
 * grows with the number of points. Lists of zero or one point are handled before SegmentOf is
 * reached.
 */
#include "MbPolyline3D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

MbPolyline3D::MbPolyline3D(std::vector<MbCartPoint3D> points) : m_points(std::move(points)) {}

double MbPolyline3D::GetTMax() const {
  return m_points.empty() ? 0.0 : static_cast<double>(m_points.size() - 1);
}

bool MbPolyline3D::IsClosed() const {
  return m_points.size() >= 3 && m_points.front().IsSame(m_points.back());
}

// Needs at least two points, because the unsigned size() - 2 would wrap around below that. With
// four points, t = 3 gives segment 2, so the end is reached as fraction 1 of the last segment
// instead of reading past the list.
std::size_t MbPolyline3D::SegmentOf(double t) const {
  const double last = static_cast<double>(m_points.size() - 2);
  return static_cast<std::size_t>(std::clamp(std::floor(t), 0.0, last));
}

MbCartPoint3D MbPolyline3D::PointOn(double t) const {
  if (m_points.empty())
    return MbCartPoint3D::origin;
  if (m_points.size() == 1)
    return m_points.front();
  t = WrapParam(t);
  const std::size_t i = SegmentOf(t);
  return m_points[i] + (m_points[i + 1] - m_points[i]) * (t - static_cast<double>(i));
}

// The derivative is per unit of t, so it is the whole segment vector and its length is the
// segment's length. It jumps at corners, where the segment that starts there counts.
MbVector3D MbPolyline3D::FirstDer(double t) const {
  if (m_points.size() < 2)
    return {};
  const std::size_t i = SegmentOf(WrapParam(t));
  return m_points[i + 1] - m_points[i];
}

double MbPolyline3D::Length() const {
  double length = 0.0;
  for (std::size_t i = 1; i < m_points.size(); ++i)
    length += m_points[i].DistanceToPoint(m_points[i - 1]);
  return length;
}

bool MbPolyline3D::NearPointProjection(const MbCartPoint3D& point, double& t, bool ext) const {
  if (m_points.empty())
    return false;
  if (m_points.size() == 1) {
    t = 0.0;
    return true;
  }
  // A closed polyline has no free ends to extend. On an open one the first segment may run back
  // below t = 0 and the last beyond tmax; inner segments stay within 0 to 1.
  const bool extend = ext && !IsClosed();
  const std::size_t lastSegment = m_points.size() - 2;
  double bestDistance = std::numeric_limits<double>::infinity();
  double bestT = 0.0;
  for (std::size_t i = 0; i <= lastSegment; ++i) {
    const MbVector3D d = m_points[i + 1] - m_points[i];
    const double length2 = d.Length2();
    double f = length2 > 0.0 ? (point - m_points[i]).Dot(d) / length2 : 0.0;
    const double low = (extend && i == 0) ? -std::numeric_limits<double>::infinity() : 0.0;
    const double high = (extend && i == lastSegment) ? std::numeric_limits<double>::infinity() : 1.0;
    f = std::clamp(f, low, high);
    const double distance = point.DistanceToPoint(m_points[i] + d * f);
    // Only a strictly nearer segment replaces the best, so equal distances keep the lower t.
    if (distance < bestDistance) {
      bestDistance = distance;
      bestT = static_cast<double>(i) + f;
    }
  }
  t = bestT;
  return true;
}

double MbPolyline3D::ArcLengthAt(double t) const {
  if (m_points.size() < 2)
    return 0.0;
  // With segments 3 and 4 mm long, t = 1.5 gives 3 + 4 * 0.5 = 5 mm.
  t = std::clamp(WrapParam(t), 0.0, GetTMax());
  const std::size_t i = SegmentOf(t);
  double s = 0.0;
  for (std::size_t k = 0; k < i; ++k)
    s += m_points[k + 1].DistanceToPoint(m_points[k]);
  return s + m_points[i + 1].DistanceToPoint(m_points[i]) * (t - static_cast<double>(i));
}

double MbPolyline3D::ParamAtArcLength(double s) const {
  if (m_points.size() < 2 || s <= 0.0)
    return 0.0;
  double walked = 0.0;
  for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
    const double length = m_points[i + 1].DistanceToPoint(m_points[i]);
    // Segments of zero length are passed over, which avoids dividing by zero. For lengths 3 and 4,
    // s = 5 gives 1 + (5 - 3) / 4 = 1.5; an s beyond the total falls through to tmax.
    if (length > 0.0 && walked + length >= s)
      return static_cast<double>(i) + (s - walked) / length;
    walked += length;
  }
  return GetTMax();
}

void MbPolyline3D::GetVertices(std::vector<MbCartPoint3D>& vertices) const {
  vertices.insert(vertices.end(), m_points.begin(), m_points.end());
}

// Parameter t here corresponds to tmax - t on the reversed curve.
SPtr<MbCurve3D> MbPolyline3D::Reversed() const {
  return std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>(m_points.rbegin(), m_points.rend()));
}
