#include "ContourRefine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double maxDensity = 10.0;
// The density in the middle of the range allows a piece's middle 0.05 mm
// from the shell, as close as a rebuild lays a ply's outline; each step of
// density halves or doubles it.
constexpr double middleDensity = 5.0;
constexpr double middleTolerance = 0.05;
// Halvings of one piece at most: 2^12 parts.
constexpr int maxDepth = 12;

// Appends the points that cut the piece from `a` to `b` (both on the shell,
// neither appended) until every part's middle lies within `tolerance`.
void refinePiece(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbFaceShell& shell, double tolerance,
                 int depth, std::vector<MbCartPoint3D>& out) {
  if (depth >= maxDepth) return;
  const MbCartPoint3D middle = a + (b - a) * 0.5;
  MbShellPoint foot;
  if (!shell.NearPointProjection(middle, foot) || (foot.point - middle).Length() <= tolerance) return;
  refinePiece(a, foot.point, shell, tolerance, depth + 1, out);
  out.push_back(foot.point);
  refinePiece(foot.point, b, shell, tolerance, depth + 1, out);
}

}  // namespace

std::vector<MbCartPoint3D> refineOnShell(const std::vector<MbCartPoint3D>& points, const MbFaceShell* shell,
                                         double density) {
  if (!shell || points.size() < 2) return points;
  // A density that is no number counts as the lowest.
  const double clamped = std::isnan(density) ? 0.0 : std::clamp(density, 0.0, maxDensity);
  const double tolerance = middleTolerance * std::exp2(middleDensity - clamped);
  std::vector<MbCartPoint3D> refined;
  refined.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) refinePiece(points[i - 1], points[i], *shell, tolerance, 0, refined);
    refined.push_back(points[i]);
  }
  return refined;
}
