#include "DartOutline.h"

#include "DrapeNetParts.h"

#include "MbCartPoint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace ocm3D {

namespace {

// Where a run of points (an edge of the dart, from its tip out) first
// crosses a closed loop: `along` its run (segment index plus the fraction
// of that segment), `at` along the loop (likewise) and the point, laid onto
// the surface.
struct Crossing {
  double along = 0.0;
  double at = 0.0;
  MbCartPoint3D point;
};

// Two segments cross where they do in the tangent plane at the run's
// segment and lie near each other in space there too; a segment of the loop
// owns its first point, not its last, so that a crossing at a vertex counts
// once.
std::optional<Crossing> firstCrossing(const DrapeSurface& surface, const std::vector<MbCartPoint3D>& run,
                                      const std::vector<MbCartPoint3D>& loop) {
  const std::size_t n = loop.size();
  for (std::size_t j = 0; j + 1 < run.size(); ++j) {
    const MbCartPoint3D &a = run[j], &b = run[j + 1];
    const MbVector3D ab = b - a;
    const double runLength = ab.Length();
    if (!(runLength > 0.0)) continue;
    DrapePlace middle;
    if (!surface.projectOnward(a + ab * 0.5, middle)) continue;
    const MbVector3D normal = middle.normal.Unit();
    const MbVector3D e1 = drape::perpendicular(normal), e2 = normal.Cross(e1);
    auto plan = [&](const MbCartPoint3D& p) { return MbCartPoint((p - a).Dot(e1), (p - a).Dot(e2)); };
    const MbCartPoint d = plan(b);
    std::optional<Crossing> found;
    for (std::size_t k = 0; k < n; ++k) {
      const MbCartPoint3D &p = loop[k], &q = loop[(k + 1) % n];
      const double loopLength = p.DistanceToPoint(q);
      if (a.DistanceToPoint(p) > runLength + loopLength) continue;
      const MbCartPoint p2 = plan(p), q2 = plan(q);
      // a + s (b - a) = p + t (q - p) in the plane.
      const double ex = q2.x - p2.x, ey = q2.y - p2.y;
      const double det = d.x * (-ey) - d.y * (-ex);
      if (std::fabs(det) <= 1e-12 * runLength * std::max(loopLength, 1e-12)) continue;
      const double s = (p2.x * (-ey) - p2.y * (-ex)) / det;
      const double t = (d.x * p2.y - d.y * p2.x) / det;
      if (s < 0.0 || s > 1.0 || t < 0.0 || t >= 1.0) continue;
      const MbCartPoint3D onRun = a + ab * s;
      if (onRun.DistanceToPoint(p + (q - p) * t) > 0.5 * (runLength + loopLength)) continue;
      if (!found || s < found->along - double(j)) found = Crossing{double(j) + s, double(k) + t, onRun};
    }
    if (!found) continue;
    if (DrapePlace at; surface.projectOnward(found->point, at)) found->point = at.point;
    return found;
  }
  return std::nullopt;
}

// How far `to` lies ahead of `from` going forward round a loop of n points.
double ahead(double from, double to, double n) {
  const double d = to - from;
  return d < 0.0 ? d + n : d;
}

void append(std::vector<MbCartPoint3D>& points, const MbCartPoint3D& p) {
  if (points.empty() || points.back().DistanceToPoint(p) > 1e-6) points.push_back(p);
}

double lengthOf(const std::vector<MbCartPoint3D>& run) {
  double length = 0.0;
  for (std::size_t k = 1; k < run.size(); ++k) length += run[k].DistanceToPoint(run[k - 1]);
  return length;
}

// The spacing of the edges' points along a dart's line.
double spacingOf(const DrapeCut& cut) {
  return std::clamp(lengthOf(cut.line) / 200.0, 1e-3, 2.0);
}

void layOnto(const DrapeSurface& surface, std::array<std::vector<MbCartPoint3D>, 3>& runs) {
  for (std::vector<MbCartPoint3D>& run : runs)
    for (MbCartPoint3D& p : run)
      if (DrapePlace at; surface.projectOnward(p, at)) p = at.point;
}

}  // namespace

bool cutDartIntoOutline(const DrapeSurface& surface, const DrapeCut& cut, std::vector<OutlineLoop>& loops) {
  if (cut.line.size() < 2) return false;
  const double length = lengthOf(cut.line);
  const double spacing = spacingOf(cut);
  // The middle runs on past the border by a quarter of the line's length, so
  // that a dart ending a little short of the outline (a border offset into
  // the ply) still meets it. Once it has, the edges run on farther: a dart
  // meeting the outline at a slant has its far edge meet it only some way
  // past its mouth (its width over the sine of the slant, here down to 3
  // degrees).
  const double reach = std::max(0.25 * length, 2.0 * std::max(cut.opening[0], cut.opening[1]));
  const double edgeReach = std::max(reach, 20.0 * (cut.opening[0] + cut.opening[1]));
  const int onward = static_cast<int>(std::clamp(std::ceil(reach / spacing), 6.0, 4000.0));
  const int edgeOnward = static_cast<int>(std::clamp(std::ceil(edgeReach / spacing), double(onward), 4000.0));
  auto runs = cutEdges(surface, cut, spacing, 0.0, edgeOnward);
  if (runs[0].size() < 2) return false;
  // The middle of the opening (the line itself for a slit or a V of even
  // sides) lies inside it wherever it is open, also where one side is the
  // line: [0] becomes that middle.
  for (std::size_t k = 0; k < runs[0].size(); ++k) runs[0][k] = runs[1][k] + (runs[2][k] - runs[1][k]) * 0.5;
  layOnto(surface, runs);
  const std::vector<MbCartPoint3D> middleRun(runs[0].begin(),
                                             runs[0].end() - static_cast<std::ptrdiff_t>(edgeOnward - onward));

  // The loop the middle meets first.
  std::optional<std::size_t> crossed;
  double nearest = 0.0;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    if (loops[l].points.size() < 3) continue;
    const std::optional<Crossing> middle = firstCrossing(surface, middleRun, loops[l].points);
    if (middle && (!crossed || middle->along < nearest)) {
      crossed = l;
      nearest = middle->along;
    }
  }
  if (!crossed) return false;
  std::vector<MbCartPoint3D>& loop = loops[*crossed].points;
  const std::optional<Crossing> middle = firstCrossing(surface, middleRun, loop);
  const std::optional<Crossing> left = firstCrossing(surface, runs[1], loop);
  const std::optional<Crossing> right = firstCrossing(surface, runs[2], loop);
  if (!middle || !left || !right) return false;

  // The mouth is the loop's stretch between the edges' crossings that holds
  // the middle's; going forward round the loop it starts at `first`.
  const auto n = static_cast<double>(loop.size());
  const bool leftFirst = ahead(left->at, middle->at, n) <= ahead(left->at, right->at, n);
  const Crossing& first = leftFirst ? *left : *right;
  const Crossing& second = leftFirst ? *right : *left;
  const std::vector<MbCartPoint3D>& inward = runs[leftFirst ? 1 : 2];
  const std::vector<MbCartPoint3D>& outward = runs[leftFirst ? 2 : 1];
  const double mouth = ahead(first.at, second.at, n);
  const double kept = mouth > 0.0 ? n - mouth : n;

  std::vector<MbCartPoint3D> cutLoop;
  append(cutLoop, second.point);
  const auto from = static_cast<std::size_t>(std::floor(second.at));
  for (std::size_t m = 1; m <= loop.size(); ++m) {
    const std::size_t k = (from + m) % loop.size();
    const double d = ahead(second.at, double(k), n);
    if (d > 0.0 && d < kept) append(cutLoop, loop[k]);
  }
  append(cutLoop, first.point);
  for (auto k = static_cast<std::ptrdiff_t>(std::floor(first.along)); k >= 0; --k) append(cutLoop, inward[k]);
  for (std::size_t k = 1; double(k) <= second.along; ++k) append(cutLoop, outward[k]);
  if (cutLoop.size() > 1 && cutLoop.back().DistanceToPoint(cutLoop.front()) <= 1e-6) cutLoop.pop_back();
  if (cutLoop.size() < 3) return false;
  loop = std::move(cutLoop);
  return true;
}

OutlineLoop dartOpeningLoop(const DrapeSurface& surface, const DrapeCut& cut) {
  if (cut.line.size() < 2) return {};
  const double spacing = spacingOf(cut);
  auto runs = cutEdges(surface, cut, spacing, 0.0, 0);
  if (runs[0].size() < 2) return {};
  layOnto(surface, runs);
  OutlineLoop loop;
  loop.hole = true;
  for (const MbCartPoint3D& p : runs[1]) append(loop.points, p);
  // Across the mouth on the surface, not along its chord.
  const MbCartPoint3D &left = runs[1].back(), &right = runs[2].back();
  const int pieces = static_cast<int>(std::min(std::ceil(left.DistanceToPoint(right) / spacing), 10000.0));
  for (int piece = 1; piece < pieces; ++piece) {
    MbCartPoint3D p = left + (right - left) * (double(piece) / pieces);
    if (DrapePlace at; surface.projectOnward(p, at)) p = at.point;
    append(loop.points, p);
  }
  for (auto p = runs[2].rbegin(); p != runs[2].rend(); ++p) append(loop.points, *p);
  if (loop.points.size() > 1 && loop.points.back().DistanceToPoint(loop.points.front()) <= 1e-6) loop.points.pop_back();
  if (loop.points.size() < 3) return {};
  return loop;
}

}  // namespace ocm3D
