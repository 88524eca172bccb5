/*
 * Lays cuts in the cloth onto the surface as chains of short segments and answers spatial
 * questions about them: whether a step between two points crosses a cut, whether a point is near
 * one, and whether it lies in a cut's opening. cutEdges makes three matching runs of points, the
 * cut's line and its two edges, which spread from the line's start to its mouth. The CutSet
 * constructor turns these into segments with normals and a bounding sphere for each cut. The
 * queries first pass over a cut by its sphere, then test its segments.
 */
#include "DrapeNetParts.h"

#include "MbCartPoint.h"

#include <algorithm>
#include <cmath>

namespace ocm3D {

namespace drape {

CutSet::CutSet(const DrapeSurface& surface, const std::vector<DrapeCut>& cuts, double cellSize)
    : m_near(0.5 * cellSize) {
  for (const DrapeCut& cut : cuts) {
    const int onward = cut.stepsPastMouth();
    // With a least width of 0 both edges start on the line itself, so the cut closes to a point at
    // its inner end.
    const auto [line, left, right] = cutEdges(surface, cut, 0.5 * cellSize, 0.0, onward);
    if (line.size() < 2) continue;
    Run run;
    run.opening[0] = std::max(cut.opening[0], 0.0);
    run.opening[1] = std::max(cut.opening[1], 0.0);
    run.along.push_back(0.0);
    for (std::size_t k = 1; k < line.size(); ++k)
      run.along.push_back(run.along.back() + line[k].DistanceToPoint(line[k - 1]));
    // The last `onward` points lie past the mouth and don't count: with 12 points and onward 2,
    // the length is along[9].
    run.length = run.along[line.size() - 1 - static_cast<std::size_t>(onward)];
    auto normalAt = [&](const MbCartPoint3D& p) {
      DrapePlace at;
      return surface.project(p, at) ? at.normal.Unit() : MbVector3D(0.0, 0.0, 1.0);
    };
    auto addRun = [&](const std::vector<MbCartPoint3D>& points) {
      for (std::size_t k = 0; k + 1 < points.size(); ++k)
        run.segments.push_back({points[k], points[k + 1], normalAt(points[k] + (points[k + 1] - points[k]) * 0.5)});
    };
    // The line must go in before the edges: inOpening pairs segment k with along[k] for the first
    // lineSegments segments.
    addRun(line);
    run.lineSegments = run.segments.size();
    if (run.opening[0] > 0.0) addRun(left);
    if (run.opening[1] > 0.0) addRun(right);
    // The mean of the segments' starts need not be the best centre; the radius below reaches every
    // segment end from it.
    for (const Segment& s : run.segments) run.centre += MbVector3D(s.a.x, s.a.y, s.a.z) / double(run.segments.size());
    for (const Segment& s : run.segments)
      run.radius = std::max({run.radius, s.a.DistanceToPoint(run.centre), s.b.DistanceToPoint(run.centre)});
    m_cuts.push_back(std::move(run));
  }
}

bool CutSet::crosses(const MbCartPoint3D& a, const MbCartPoint3D& b) const {
  const double reach = a.DistanceToPoint(b) + m_near;
  for (const Run& run : m_cuts) {
    if (a.DistanceToPoint(run.centre) > run.radius + reach) continue;
    for (const Segment& s : run.segments) {
      // A crossing lies within `reach` of a and within the segment's length of s.a, so a longer
      // distance rules it out.
      if (a.DistanceToPoint(s.a) > reach + s.a.DistanceToPoint(s.b)) continue;
      // In the tangent plane at the segment's middle.
      const MbVector3D e1 = perpendicular(s.normal), e2 = s.normal.Cross(e1);
      auto plan = [&](const MbCartPoint3D& p) { return MbCartPoint((p - s.a).Dot(e1), (p - s.a).Dot(e2)); };
      const MbCartPoint p = plan(a), q = plan(b), c(0.0, 0.0), d = plan(s.b);
      auto orient = [](const MbCartPoint& o, const MbCartPoint& u, const MbCartPoint& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
      };
      const double d1 = orient(c, d, p), d2 = orient(c, d, q), d3 = orient(p, q, c), d4 = orient(p, q, d);
      // A zero product counts as a crossing, so touching ends do too; parallel lines, overlapping
      // ones included, do not.
      if (d1 * d2 > 0.0 || d3 * d4 > 0.0 || (d1 == d2 && d3 == d4)) continue;
      // Where they cross, both must lie near each other in space too.
      const double t = d1 != d2 ? d1 / (d1 - d2) : 0.0, u = d3 != d4 ? d3 / (d3 - d4) : 0.0;
      if ((a + (b - a) * t).DistanceToPoint(s.a + (s.b - s.a) * u) <= m_near) return true;
    }
  }
  return false;
}

bool CutSet::near(const MbCartPoint3D& p, double distance) const {
  for (const Run& run : m_cuts) {
    if (p.DistanceToPoint(run.centre) > run.radius + distance) continue;
    for (const Segment& s : run.segments) {
      const MbVector3D along = s.b - s.a;
      // Clamping measures to the nearest end beyond the segment; a segment of no length counts as
      // its start point.
      const double t = along.Length2() > 0.0 ? std::clamp((p - s.a).Dot(along) / along.Length2(), 0.0, 1.0) : 0.0;
      if (p.DistanceToPoint(s.a + along * t) <= distance) return true;
    }
  }
  return false;
}

bool CutSet::inOpening(const MbCartPoint3D& p) const {
  for (const Run& run : m_cuts) {
    if (run.opening[0] <= 0.0 && run.opening[1] <= 0.0) continue;
    if (p.DistanceToPoint(run.centre) > run.radius + m_near) continue;
    for (std::size_t k = 0; k < run.lineSegments; ++k) {
      const Segment& s = run.segments[k];
      const MbVector3D along = s.b - s.a;
      const double length = along.Length();
      if (!(length > 0.0)) continue;
      const double u = (p - s.a).Dot(along) / (length * length);
      if (u < 0.0 || u > 1.0) continue;
      const MbVector3D off = p - (s.a + along * u);
      if (std::fabs(off.Dot(s.normal)) > m_near) continue;
      const double lateral = off.Dot(s.normal.Cross(along) * (1.0 / length));
      // The opening grows in proportion to the distance from the start: at 5 along a length of 10,
      // an opening of 0.6 reaches 0.3 to its side. Past the mouth it stays full.
      const double f = std::min((run.along[k] + u * length) / run.length, 1.0);
      if (lateral < run.opening[0] * f && lateral > -run.opening[1] * f) return true;
    }
  }
  return false;
}

}  // namespace drape

std::array<std::vector<MbCartPoint3D>, 3> cutEdges(const DrapeSurface& surface, const DrapeCut& cut, double spacing,
                                                   double least, int onward) {
  std::array<std::vector<MbCartPoint3D>, 3> runs;
  if (cut.line.size() < 2 || !(spacing > 0.0)) return runs;
  // The line on the surface: its points and, between two far apart, points
  // at most `spacing` apart laid onto the surface; points nearer than that
  // to the last one kept are dropped (the ends kept).
  std::vector<MbCartPoint3D>& line = runs[0];
  auto onSurface = [&](const MbCartPoint3D& p) {
    DrapePlace at;
    return surface.project(p, at) ? at.point : p;
  };
  line.push_back(onSurface(cut.line.front()));
  for (std::size_t k = 1; k < cut.line.size(); ++k) {
    const MbCartPoint3D& from = cut.line[k - 1];
    const MbVector3D step = cut.line[k] - from;
    // The step is split evenly: length 2.5 at spacing 1 gives 3 pieces and two points between. The
    // cap bounds the work and keeps the conversion to int in range.
    const int pieces = static_cast<int>(std::min(std::ceil(step.Length() / spacing), 10000.0));
    for (int piece = 1; piece < pieces; ++piece) line.push_back(onSurface(from + step * (double(piece) / pieces)));
    const MbCartPoint3D end = onSurface(cut.line[k]);
    if (k + 1 == cut.line.size() || end.DistanceToPoint(line.back()) >= spacing) line.push_back(end);
  }
  // A last step above zero ensures a positive length to divide by and a direction to run on in.
  if (line.size() < 2 || !(line.back().DistanceToPoint(line[line.size() - 2]) > 0.0)) return {};
  std::vector<double> along{0.0};
  for (std::size_t k = 1; k < line.size(); ++k) along.push_back(along.back() + line[k].DistanceToPoint(line[k - 1]));
  const double length = along.back();
  const MbVector3D onwardDirection = (line.back() - line[line.size() - 2]).Unit();
  const MbCartPoint3D border = line.back();
  for (int k = 1; k <= onward; ++k) {
    MbCartPoint3D next = border + onwardDirection * (k * spacing);
    DrapePlace at;
    // A projection that moves the point by a full spacing or more is refused, and the point stays
    // on the straight extension.
    if (surface.project(next, at) && at.point.DistanceToPoint(next) < spacing) next = at.point;
    along.push_back(along.back() + next.DistanceToPoint(line.back()));
    line.push_back(next);
  }
  const std::size_t n = line.size();
  for (std::size_t k = 0; k < n; ++k) {
    DrapePlace at;
    const MbVector3D normal = surface.project(line[k], at) ? at.normal.Unit() : MbVector3D(0.0, 0.0, 1.0);
    const MbVector3D tangent = line[std::min(k + 1, n - 1)] - line[k == 0 ? 0 : k - 1];
    const MbVector3D side = normal.Cross(tangent).Unit();
    const double f = length > 0.0 ? std::min(along[k] / length, 1.0) : 1.0;
    // `least` is a floor on the width: opening 4 at f = 0.25 gives 1, but with least 0.5 the start
    // is still 0.5 wide. Edge points stay in the tangent plane and are not projected back.
    runs[1].push_back(line[k] + side * std::max(cut.opening[0] * f, least));
    runs[2].push_back(line[k] - side * std::max(cut.opening[1] * f, least));
  }
  return runs;
}

}  // namespace ocm3D
