#include "PlyOutline.h"

#include "MbMath.h"

#include <algorithm>
#include <cmath>

namespace ocm3D::detail {

namespace {

using Loop = std::vector<MbCartPoint>;

// Where a cut path crosses an edge of the loop: the path parameter s
// (segment index + fraction), the edge index and the fraction along it.
struct Crossing {
  double s = 0.0;
  std::size_t edge = 0;
  double w = 0.0;
  MbCartPoint at;
};

// The cut's points without repeats, extended at both ends far beyond the
// loop along its first and last segments; empty when the cut has no length.
Loop extendedPath(const Loop& cut, const Loop& loop) {
  Loop path;
  for (const MbCartPoint& p : cut)
    if (path.empty() || !path.back().IsSame(p)) path.push_back(p);
  if (path.size() < 2) return {};
  MbRect box = MbContour(loop).GetBounds();
  for (const MbCartPoint& p : path) box.Include(p);
  const double reach = 10.0 * (box.GetWidth() + box.GetHeight()) + 1.0;
  auto away = [reach](const MbCartPoint& from, const MbCartPoint& to) {
    MbVector d = to - from;
    return to + d * (reach / d.Length());
  };
  path.insert(path.begin(), away(path[1], path[0]));
  path.push_back(away(path[path.size() - 2], path.back()));
  return path;
}

// Crossings of the path with the loop's edges in path order; crossings at
// one place (a path through a vertex of the loop) count once.
std::vector<Crossing> crossingsOf(const Loop& path, const Loop& loop) {
  std::vector<Crossing> found;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const MbVector r = path[i + 1] - path[i];
    for (std::size_t e = 0; e < loop.size(); ++e) {
      const MbCartPoint& c = loop[e];
      const MbVector q = loop[(e + 1) % loop.size()] - c;
      const double denominator = r.Cross(q);
      if (std::fabs(denominator) <= 1e-12 * r.Length() * q.Length()) continue;  // parallel
      const double t = (c - path[i]).Cross(q) / denominator;
      const double w = (c - path[i]).Cross(r) / denominator;
      if (t < 0.0 || t > 1.0 || w < -1e-12 || w > 1.0 + 1e-12) continue;
      found.push_back({static_cast<double>(i) + t, e, std::clamp(w, 0.0, 1.0), path[i] + r * t});
    }
  }
  std::sort(found.begin(), found.end(), [](const Crossing& a, const Crossing& b) { return a.s < b.s; });
  auto same = [](const Crossing& a, const Crossing& b) { return a.at.IsSame(b.at, 1e-9); };
  found.erase(std::unique(found.begin(), found.end(), same), found.end());
  return found;
}

MbCartPoint pointAt(const Loop& path, double s) {
  std::size_t i = std::min(static_cast<std::size_t>(s), path.size() - 2);
  return path[i] + (path[i + 1] - path[i]) * (s - static_cast<double>(i));
}

// The loop's vertices met going forward from a point on edge `from` (at
// fraction `fromW`) to a point on edge `to` (at `toW`).
Loop verticesBetween(const Loop& loop, std::size_t from, double fromW, std::size_t to, double toW) {
  Loop between;
  if (from == to && fromW <= toW) return between;
  for (std::size_t j = (from + 1) % loop.size();; j = (j + 1) % loop.size()) {
    between.push_back(loop[j]);
    if (j == to) break;
  }
  return between;
}

// The loop without points repeated one after another (a side that passes
// through a vertex of the loop meets that vertex twice).
Loop withoutRepeats(Loop loop) {
  auto same = [](const MbCartPoint& p, const MbCartPoint& q) { return p.IsSame(q, 1e-9); };
  loop.erase(std::unique(loop.begin(), loop.end(), same), loop.end());
  while (loop.size() > 1 && same(loop.front(), loop.back())) loop.pop_back();
  return loop;
}

// The two sides of the loop along the path from crossing a to crossing b.
std::pair<Loop, Loop> split(const Loop& loop, const Loop& path, const Crossing& a, const Crossing& b) {
  Loop inner;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (static_cast<double>(i) > a.s && static_cast<double>(i) < b.s) inner.push_back(path[i]);

  Loop first{a.at};
  first.insert(first.end(), inner.begin(), inner.end());
  first.push_back(b.at);
  Loop rest = verticesBetween(loop, b.edge, b.w, a.edge, a.w);
  first.insert(first.end(), rest.begin(), rest.end());

  Loop second{b.at};
  second.insert(second.end(), inner.rbegin(), inner.rend());
  second.push_back(a.at);
  rest = verticesBetween(loop, a.edge, a.w, b.edge, b.w);
  second.insert(second.end(), rest.begin(), rest.end());
  return {withoutRepeats(first), withoutRepeats(second)};
}

Loop cutOnce(const Loop& loop, const Loop& cut, const MbCartPoint& keep) {
  const Loop path = extendedPath(cut, loop);
  if (path.empty()) return loop;
  const std::vector<Crossing> crossings = crossingsOf(path, loop);
  const MbContour contour(loop);
  for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
    const Crossing& a = crossings[k];
    const Crossing& b = crossings[k + 1];
    if (!contour.Contains(pointAt(path, 0.5 * (a.s + b.s)), 0.0)) continue;
    auto [first, second] = split(loop, path, a, b);
    if (holds(first, keep)) return first;
    if (holds(second, keep)) return second;
    return loop;
  }
  return loop;
}

}  // namespace

bool holds(const std::vector<MbCartPoint>& outline, const MbCartPoint& point) {
  return MbContour(outline).Contains(point, Math::region);
}

std::vector<MbCartPoint> cutOutline(std::vector<MbCartPoint> outline, const std::vector<std::vector<MbCartPoint>>& cuts,
                                    const MbCartPoint& keep) {
  for (const Loop& cut : cuts) outline = cutOnce(outline, cut, keep);
  return outline;
}

}  // namespace ocm3D::detail
