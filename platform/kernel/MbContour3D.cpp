/*
 * Presents several curves as one by giving each a stretch of a common parameter, with the
 * stretches' starts held in m_starts parallel to m_segments. Evaluation wraps the parameter, finds
 * the segment and passes on a local parameter; projection and arc-length lookup go the other way,
 * from a segment's answer back to the common parameter. The starts are computed once, in the
 * constructor, so they rely on the segments' parameter spans staying as they were.
 */
#include "MbContour3D.h"

#include <algorithm>
#include <limits>
#include <utility>

MbContour3D::MbContour3D(std::vector<SPtr<MbCurve3D>> segments, double closeTolerance)
    : m_closeTolerance(closeTolerance) {
  double start = 0.0;
  for (SPtr<MbCurve3D>& segment : segments) {
    if (!segment)
      continue;
    // Pushed only after the null check, so both vectors keep the same length. Spans 2 and 3 give
    // starts 0 and 2, and GetTMax() 5.
    m_starts.push_back(start);
    start += segment->GetTMax() - segment->GetTMin();
    m_segments.push_back(std::move(segment));
  }
}

double MbContour3D::GetTMax() const {
  if (m_segments.empty())
    return 0.0;
  const MbCurve3D& last = *m_segments.back();
  return m_starts.back() + last.GetTMax() - last.GetTMin();
}

bool MbContour3D::IsClosed() const {
  // A contour of zero length counts as open although its ends coincide.
  if (m_segments.empty() || Length() <= 0.0)
    return false;
  // The ends straight from the segments: evaluating the contour itself would
  // ask whether it is closed again.
  const MbCartPoint3D start = m_segments.front()->GetStartPoint();
  const MbCartPoint3D end = m_segments.back()->GetEndPoint();
  return start.DistanceToPoint(end) <= m_closeTolerance;
}

std::size_t MbContour3D::SegmentOf(double t, double& localT) const {
  // The last segment whose start is not after t; t before the first start
  // stays on the first segment (its extension).
  const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), t);
  // At a joint the later segment wins: with starts 0 and 2, t = 2 gives k = 1 at that segment's
  // GetTMin(). A t past the end stays on the last segment. There must be at least one segment,
  // which the callers check first.
  const std::size_t k = after == m_starts.begin() ? 0 : static_cast<std::size_t>(after - m_starts.begin()) - 1;
  localT = m_segments[k]->GetTMin() + (t - m_starts[k]);
  return k;
}

MbCartPoint3D MbContour3D::PointOn(double t) const {
  if (m_segments.empty())
    return MbCartPoint3D::origin;
  double localT = 0.0;
  const std::size_t k = SegmentOf(WrapParam(t), localT);
  return m_segments[k]->PointOn(localT);
}

MbVector3D MbContour3D::FirstDer(double t) const {
  if (m_segments.empty())
    return {};
  double localT = 0.0;
  const std::size_t k = SegmentOf(WrapParam(t), localT);
  return m_segments[k]->FirstDer(localT);
}

double MbContour3D::Length() const {
  double length = 0.0;
  for (const SPtr<MbCurve3D>& segment : m_segments)
    length += segment->Length();
  return length;
}

bool MbContour3D::NearPointProjection(const MbCartPoint3D& point, double& t, bool ext) const {
  const bool extend = ext && !IsClosed();
  // The unsigned subtraction wraps on an empty contour, but the loop then makes no pass that reads
  // it.
  const std::size_t last = m_segments.size() - 1;
  double bestDistance = std::numeric_limits<double>::infinity();
  bool found = false;
  for (std::size_t k = 0; k < m_segments.size(); ++k) {
    const MbCurve3D& segment = *m_segments[k];
    double localT = 0.0;
    if (!segment.NearPointProjection(point, localT, extend && (k == 0 || k == last)))
      continue;
    // A segment may extend only outward: the first before its start, the
    // last after its end.
    const bool pastStart = localT < segment.GetTMin() && k != 0;
    const bool pastEnd = localT > segment.GetTMax() && k != last;
    // An extended hit beyond an inner end would lie off the chain, so the segment is projected
    // again without extension, which brings localT back into its range.
    if (pastStart || pastEnd)
      segment.NearPointProjection(point, localT, false);
    const double distance = point.DistanceToPoint(segment.PointOn(localT));
    // Strictly less, so the earlier segment keeps a tie, as at a shared joint.
    if (distance < bestDistance) {
      bestDistance = distance;
      t = m_starts[k] + (localT - segment.GetTMin());
      found = true;
    }
  }
  return found;
}

double MbContour3D::ArcLengthAt(double t) const {
  if (m_segments.empty())
    return 0.0;
  double localT = 0.0;
  // WrapParam leaves an open contour's t alone, so the clamp is what holds it in range.
  const std::size_t k = SegmentOf(std::clamp(WrapParam(t), 0.0, GetTMax()), localT);
  double s = 0.0;
  for (std::size_t i = 0; i < k; ++i)
    s += m_segments[i]->Length();
  return s + m_segments[k]->ArcLengthAt(localT);
}

double MbContour3D::ParamAtArcLength(double s) const {
  double walked = 0.0;
  for (std::size_t k = 0; k < m_segments.size(); ++k) {
    const MbCurve3D& segment = *m_segments[k];
    const double length = segment.Length();
    // Zero-length segments are skipped, and an s exactly at a joint ends in the earlier segment.
    // With lengths 2 and 3, s = 4 looks up 2 in the second segment, while s = 9 falls through to
    // GetTMax().
    if (length > 0.0 && walked + length >= s)
      return m_starts[k] + segment.ParamAtArcLength(s - walked) - segment.GetTMin();
    walked += length;
  }
  return GetTMax();
}

void MbContour3D::GetVertices(std::vector<MbCartPoint3D>& vertices) const {
  // Built apart from the output so that the joint test does not compare against vertices the
  // caller already had there.
  std::vector<MbCartPoint3D> chain;
  for (const SPtr<MbCurve3D>& segment : m_segments) {
    std::vector<MbCartPoint3D> own;
    segment->GetVertices(own);
    auto first = own.begin();
    // Only a joint that meets within Math::region loses its repeated vertex; across a wider gap
    // both ends stay.
    if (first != own.end() && !chain.empty() && chain.back().IsSame(*first))
      ++first;
    chain.insert(chain.end(), first, own.end());
  }
  vertices.insert(vertices.end(), chain.begin(), chain.end());
}

SPtr<MbCurve3D> MbContour3D::Reversed() const {
  std::vector<SPtr<MbCurve3D>> reversed;
  reversed.reserve(m_segments.size());
  // Order and direction are both turned round, so each segment's end still leads to the next one's
  // start.
  for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it)
    reversed.push_back((*it)->Reversed());
  return std::make_shared<MbContour3D>(std::move(reversed), m_closeTolerance);
}
