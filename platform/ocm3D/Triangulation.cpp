#include "Triangulation.h"

#include "MbRect.h"

#include <algorithm>
#include <cmath>

namespace ocm3D::detail {

namespace {

// Twice the signed area of the triangle abc: positive when it runs
// counter-clockwise.
double turn(const MbCartPoint& a, const MbCartPoint& b, const MbCartPoint& c) {
  return (b - a).Cross(c - a);
}

// `p` lies inside the counter-clockwise triangle abc or on its border.
bool touches(const MbCartPoint& p, const MbCartPoint& a, const MbCartPoint& b, const MbCartPoint& c, double tolerance) {
  return turn(a, b, p) >= -tolerance && turn(b, c, p) >= -tolerance && turn(c, a, p) >= -tolerance;
}

// The loop as a ring of indices into it, without points repeated one after
// another (nor the closing point).
std::vector<std::uint32_t> distinctRing(const std::vector<MbCartPoint>& loop) {
  std::vector<std::uint32_t> ring;
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (ring.empty() || !loop[ring.back()].IsSame(loop[i], 0.0)) ring.push_back(static_cast<std::uint32_t>(i));
  while (ring.size() > 1 && loop[ring.front()].IsSame(loop[ring.back()], 0.0)) ring.pop_back();
  return ring;
}

}  // namespace

// The ring is kept counter-clockwise as a doubly linked list over its
// positions. A vertex is cut off when it turns left and no other vertex
// touches the triangle it makes with its neighbours; a loop in which no
// such vertex is found (one that crosses itself) loses its sharpest left
// turn instead, so that every loop ends in n - 2 triangles.
std::vector<IndexTriangle> triangulate(const std::vector<MbCartPoint>& loop) {
  std::vector<std::uint32_t> ring = distinctRing(loop);
  const std::size_t n = ring.size();
  if (n < 3) return {};

  double twiceArea = 0.0;
  MbRect bounds;
  for (std::size_t i = 0; i < n; ++i) {
    const MbCartPoint& p = loop[ring[i]];
    const MbCartPoint& q = loop[ring[(i + 1) % n]];
    twiceArea += p.x * q.y - q.x * p.y;
    bounds.Include(p);
  }
  // Cross products below this count as zero: a straight turn.
  const double size = bounds.GetWidth() + bounds.GetHeight();
  const double tolerance = 1e-12 * size * size;
  if (std::abs(twiceArea) <= tolerance) return {};
  if (twiceArea < 0.0) std::reverse(ring.begin(), ring.end());

  std::vector<std::size_t> prev(n), next(n);
  for (std::size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  auto at = [&](std::size_t k) -> const MbCartPoint& { return loop[ring[k]]; };
  auto turnAt = [&](std::size_t k) { return turn(at(prev[k]), at(k), at(next[k])); };
  auto isEar = [&](std::size_t k) {
    if (turnAt(k) <= tolerance) return false;
    const std::size_t a = prev[k], c = next[k];
    for (std::size_t j = next[c]; j != a; j = next[j]) {
      const MbCartPoint& p = at(j);
      // A point where a corner is (the loop touching itself) blocks nothing;
      // most points lie off the triangle, so that is asked only of those on it.
      if (touches(p, at(a), at(k), at(c), tolerance) && !p.IsSame(at(a), 0.0) && !p.IsSame(at(k), 0.0) &&
          !p.IsSame(at(c), 0.0))
        return false;
    }
    return true;
  };

  std::vector<IndexTriangle> triangles;
  triangles.reserve(n - 2);
  std::size_t k = 0;
  std::size_t left = n;
  std::size_t tried = 0;
  while (left > 3) {
    if (tried == left) {
      // No ear anywhere: take the sharpest left turn.
      std::size_t best = k;
      for (std::size_t j = next[k]; j != k; j = next[j])
        if (turnAt(j) > turnAt(best)) best = j;
      k = best;
    } else if (!isEar(k)) {
      k = next[k];
      ++tried;
      continue;
    }
    triangles.push_back({ring[prev[k]], ring[k], ring[next[k]]});
    next[prev[k]] = next[k];
    prev[next[k]] = prev[k];
    k = prev[k];
    --left;
    tried = 0;
  }
  triangles.push_back({ring[prev[k]], ring[k], ring[next[k]]});
  return triangles;
}

}  // namespace ocm3D::detail
