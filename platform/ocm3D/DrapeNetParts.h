#pragma once
// What the pieces of the drape net share: the cuts' geometry, the laying of
// the net, and the clipping of cells at the ply's outline. Private to the
// drape.
#include "DrapeNet.h"

#include "DrapeClosedForm.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace ocm3D::drape {

// A unit vector perpendicular to the unit `normal`.
inline MbVector3D perpendicular(const MbVector3D& normal) {
  const MbVector3D axis = std::fabs(normal.x) < 0.6 ? MbVector3D(1.0, 0.0, 0.0) : MbVector3D(0.0, 1.0, 0.0);
  return unit(normal.Cross(axis));
}

// A boundary cell is tested on a grid of this many squares a side, each
// crossing of the outline found by this many halvings.
constexpr int kClipDivisions = 4;
constexpr int kClipBisections = 8;
// A part of a cell smaller than this (of the cell's area) is left out: a
// sliver along an outline that runs on a row of nodes.
constexpr double kLeastPart = 1e-3;
// A cell sheared past this (radians) is a needle, across which its
// clipping grid sees little (see dropOverlaps).
constexpr double kNeedleShear = 60.0 * Math::pi / 180.0;

// The area of triangles in a cell's own coordinates, the cell's being 1.
inline double unitArea(const std::vector<std::array<double, 2>>& triangles) {
  double area = 0.0;
  for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
    const auto &a = triangles[k], &b = triangles[k + 1], &c = triangles[k + 2];
    area += 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
  }
  return area;
}

// Whether (s, t) lies in one of the triangles of a cell's part (a hair
// outside one counting as in it).
bool inPart(const std::vector<std::array<double, 2>>& part, double s, double t);

// The corners of a cell in their order, as offsets from (cell.i, cell.j).
constexpr std::array<std::pair<int, int>, 4> kCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// The cuts of a net, resampled for the tests of fibre segments against
// them: each cut's line and the two edges of its opening as runs of short
// segments, each with the surface's normal at its middle.
class CutSet {
public:
  CutSet() = default;
  CutSet(const DrapeSurface& surface, const std::vector<DrapeCut>& cuts, double cellSize);
  bool empty() const { return m_cuts.empty(); }
  // Whether the segment from `a` to `b` crosses a cut's line or an edge of
  // its opening (touching counts).
  bool crosses(const MbCartPoint3D& a, const MbCartPoint3D& b) const;
  // Whether a point lies in the opening of a cut.
  bool inOpening(const MbCartPoint3D& p) const;
  // Whether a cut's line or opening passes within `distance` of a point.
  bool near(const MbCartPoint3D& p, double distance) const;

private:
  struct Segment {
    MbCartPoint3D a, b;
    MbVector3D normal;
  };
  struct Run {
    MbCartPoint3D centre;  // of a ball that holds every segment
    double radius = 0.0;
    std::vector<Segment> segments;  // the line, then the two edges
    std::size_t lineSegments = 0;
    std::vector<double> along;  // arc length from the tip of each line point
    double length = 0.0;        // from the tip to the border
    double opening[2] = {0.0, 0.0};
  };
  std::vector<Run> m_cuts;
  double m_near = 0.0;  // how far off the surface a crossing may lie
};

// Lays the net in `net` (its nodes sized to its range) on the surface as
// `how` asks, with its cells; answers the range its placed nodes span
// (empty, iMin > iMax, when none was placed).
DrapeRange layNet(const DrapeSurface& surface, const DrapeInput& input, DrapeNet& net, DrapeEvaluation how);

}  // namespace ocm3D::drape
