#include "PointSetDiameter.h"

#include "MbVector3D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <queue>
#include <utility>

namespace ocm3D::detail {

namespace {

// Boxes of at most this many points are compared point by point.
constexpr std::size_t kLeafPoints = 8;

double coordinate(const MbCartPoint3D& p, int axis) {
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The points [begin, end) of the tree's order, the box about them, and the
// index of its first half (the second follows it); -1 for a leaf.
struct Box {
  MbCartPoint3D low, high;
  std::size_t begin = 0, end = 0;
  int halves = -1;

  std::size_t size() const { return end - begin; }
};

// No two points of the boxes lie farther apart than this. Each coordinate's
// span bounds that of any two points' difference, and the length is the one
// DistanceToPoint takes, so the bound holds in floating point too: a pair
// left out for it can never be the larger.
double farthestApart(const Box& a, const Box& b) {
  const MbVector3D span(std::max(a.high.x - b.low.x, b.high.x - a.low.x),
                        std::max(a.high.y - b.low.y, b.high.y - a.low.y),
                        std::max(a.high.z - b.low.z, b.high.z - a.low.z));
  return span.Length();
}

class BoxTree {
public:
  explicit BoxTree(std::vector<MbCartPoint3D> points) : m_points(std::move(points)) {
    m_boxes.reserve(2 * (m_points.size() / kLeafPoints + 1));
    m_boxes.emplace_back();
    split(0, 0, m_points.size());
  }

  // Pairs of boxes, the one whose points could lie farthest apart first,
  // until no pair left could beat the largest distance found.
  double diameter() const {
    struct Pair {
      double bound;
      int a, b;
    };
    auto lower = [](const Pair& l, const Pair& r) { return l.bound < r.bound; };
    std::priority_queue<Pair, std::vector<Pair>, decltype(lower)> pairs(lower);
    double best = 0.0;
    auto offer = [&](int a, int b) {
      const double bound = farthestApart(m_boxes[a], m_boxes[b]);
      if (bound > best) pairs.push({bound, a, b});
    };
    offer(0, 0);
    while (!pairs.empty() && pairs.top().bound > best) {
      const auto [bound, a, b] = pairs.top();
      pairs.pop();
      const Box &boxA = m_boxes[a], &boxB = m_boxes[b];
      if (boxA.halves < 0 && boxB.halves < 0) {
        best = std::max(best, farthestPoints(boxA, boxB, a == b));
      } else if (a == b) {
        offer(boxA.halves, boxA.halves);
        offer(boxA.halves, boxA.halves + 1);
        offer(boxA.halves + 1, boxA.halves + 1);
      } else {
        // The larger box is split, a leaf never.
        const bool splitA = boxB.halves < 0 || (boxA.halves >= 0 && boxA.size() >= boxB.size());
        const int whole = splitA ? b : a, halves = splitA ? boxA.halves : boxB.halves;
        offer(halves, whole);
        offer(halves + 1, whole);
      }
    }
    return best;
  }

private:
  void split(int index, std::size_t begin, std::size_t end) {
    Box box;
    box.begin = begin;
    box.end = end;
    box.low = box.high = m_points[begin];
    for (std::size_t i = begin + 1; i < end; ++i) {
      const MbCartPoint3D& p = m_points[i];
      box.low = MbCartPoint3D(std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z));
      box.high = MbCartPoint3D(std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z));
    }
    if (box.size() > kLeafPoints) {
      // Halved at the middle point along the box's longest side.
      const MbVector3D side = box.high - box.low;
      const int axis = side.x >= side.y && side.x >= side.z ? 0 : side.y >= side.z ? 1 : 2;
      const auto first = m_points.begin();
      const std::size_t middle = begin + box.size() / 2;
      std::nth_element(first + begin, first + middle, first + end,
                       [axis](const auto& p, const auto& q) { return coordinate(p, axis) < coordinate(q, axis); });
      box.halves = static_cast<int>(m_boxes.size());
      m_boxes.emplace_back();
      m_boxes.emplace_back();
      m_boxes[index] = box;
      split(box.halves, begin, middle);
      split(box.halves + 1, middle, end);
    } else {
      m_boxes[index] = box;
    }
  }

  double farthestPoints(const Box& a, const Box& b, bool same) const {
    double best = 0.0;
    for (std::size_t i = a.begin; i < a.end; ++i)
      for (std::size_t j = same ? i + 1 : b.begin; j < b.end; ++j)
        best = std::max(best, m_points[i].DistanceToPoint(m_points[j]));
    return best;
  }

  std::vector<MbCartPoint3D> m_points;
  std::vector<Box> m_boxes;
};

}  // namespace

double pointSetDiameter(const std::vector<MbCartPoint3D>& points) {
  // A point with a coordinate that is not a number is no distance from any
  // other: comparing every pair would pass over it too.
  std::vector<MbCartPoint3D> numbers;
  numbers.reserve(points.size());
  std::copy_if(points.begin(), points.end(), std::back_inserter(numbers),
               [](const MbCartPoint3D& p) { return !std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z); });
  if (numbers.size() < 2) return 0.0;
  return BoxTree(std::move(numbers)).diameter();
}

}  // namespace ocm3D::detail
