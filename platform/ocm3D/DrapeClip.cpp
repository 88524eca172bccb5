#include "DrapeNet.h"

#include <algorithm>

namespace ocm3D {

std::vector<std::array<double, 2>> clipUnitSquare(const std::function<bool(double, double)>& holds, int divisions,
                                                  int bisections) {
  std::vector<std::array<double, 2>> triangles;
  if (!holds) return triangles;
  const int n = std::clamp(divisions, 1, 64);
  const double h = 1.0 / n;
  // The tests at the grid's corners, row by row.
  std::vector<char> corner(static_cast<std::size_t>((n + 1) * (n + 1)));
  auto at = [&](int a, int b) -> char& { return corner[static_cast<std::size_t>(a + b * (n + 1))]; };
  bool any = false;
  for (int b = 0; b <= n; ++b)
    for (int a = 0; a <= n; ++a) any = (at(a, b) = holds(a * h, b * h) ? 1 : 0) || any;
  if (!any) return triangles;
  // Where the test changes from `p` (holding or not as `first`) to `q`.
  auto crossing = [&](std::array<double, 2> p, std::array<double, 2> q, bool first) {
    for (int k = 0; k < bisections; ++k) {
      const std::array<double, 2> m{0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1])};
      (holds(m[0], m[1]) == first ? p : q) = m;
    }
    return std::array<double, 2>{0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1])};
  };
  std::vector<std::array<double, 2>> polygon;
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a) {
      // The small square's corners in turn, counter-clockwise.
      const std::array<std::array<int, 2>, 4> grid{{{a, b}, {a + 1, b}, {a + 1, b + 1}, {a, b + 1}}};
      polygon.clear();
      for (int k = 0; k < 4; ++k) {
        const auto [pa, pb] = grid[k];
        const auto [qa, qb] = grid[(k + 1) & 3];
        const bool p = at(pa, pb), q = at(qa, qb);
        const std::array<double, 2> from{pa * h, pb * h}, to{qa * h, qb * h};
        if (p) polygon.push_back(from);
        if (p != q) polygon.push_back(crossing(from, to, p));
      }
      for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
        triangles.push_back(polygon[0]);
        triangles.push_back(polygon[k]);
        triangles.push_back(polygon[k + 1]);
      }
    }
  return triangles;
}

}  // namespace ocm3D
