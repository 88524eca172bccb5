#pragma once
// Plain 2D polygon work on loops in a face's (u, v) parameters: cutting an
// outline by curves, offsetting a border and finding the piece that holds a
// point. The clipping itself is the polygon-clipping library's, on integer
// coordinates scaled from the inputs so that rounding stays far below the
// kernel's point tolerance.
#include "Ocm3DExport.h"
#include "MbCartPoint.h"
#include "MbMath.h"

#include <optional>
#include <vector>

namespace ocm3D {

using Loop2D = std::vector<MbCartPoint>;

// A connected piece of area: its outer loop running counter-clockwise and
// the holes in it running clockwise; the closing point is not repeated.
struct OCM3D_EXPORT Area2D {
  Loop2D outer;
  std::vector<Loop2D> holes;
  // The area: the outer loop's less its holes'.
  double area() const;
};

// The pieces `outline` falls into when cut along every path of `cuts`.
// Inputs:  `outline`, a closed loop either way round (closing point repeated
//          or not); `cuts`, open paths of at least two distinct points. A cut
//          is taken as extended straight beyond both of its ends, so one that
//          stops short of the outline still cuts it across.
// Output:  the pieces, largest first; the outline itself when no cut crosses
//          it; nothing for an outline without area.
// Example: the rectangle [0, 200] x [0, 100] cut along x = 100 gives the
//          squares [0, 100] x [0, 100] and [100, 200] x [0, 100].
OCM3D_EXPORT std::vector<Area2D> cutByCurves(const Loop2D& outline, const std::vector<Loop2D>& cuts);

// The piece grown (delta > 0) or shrunk (delta < 0) by |delta| all round,
// corners kept sharp (mitred); a piece shrunk away gives nothing, one
// shrunk through a narrow waist gives several.
// Example: the square [0, 10]^2 offset by 1 is [-1, 11]^2; by -5, nothing.
OCM3D_EXPORT std::vector<Area2D> offsetArea(const Area2D& piece, double delta);

// The strip of half width `halfWidth` along the paths, each taken as
// extended straight by `reach` beyond both of its ends, its ends cut square.
// Example: the path (0, 0)-(10, 0) with half width 1 and reach 0 gives the
//          rectangle [0, 10] x [-1, 1].
OCM3D_EXPORT std::vector<Area2D> stripAlong(const std::vector<Loop2D>& paths, double halfWidth, double reach);

enum class AreaOperation { unite, intersect, subtract };
// The pieces of `a` united with, cut to, or less those of `b`.
// Example: the squares [0, 10]^2 less [5, 15]^2 leave an L of area 75.
OCM3D_EXPORT std::vector<Area2D> combineAreas(const std::vector<Area2D>& a, const std::vector<Area2D>& b,
                                              AreaOperation operation);

// Pieces without holes that cover the piece: it is split along a line
// through each hole (the split takes away a strip some 1e-15 of the piece's
// size wide).
// Example: the square [0, 10]^2 with the hole [3, 7]^2 gives two pieces of
//          total area 84.
OCM3D_EXPORT std::vector<Area2D> withoutHoles(const Area2D& piece);

// The area the two pieces share.
// Example: the squares [0, 10]^2 and [5, 15]^2 share 25.
OCM3D_EXPORT double overlapArea(const Area2D& a, const Area2D& b);

// The pieces joined where they overlap or touch: each grown by `weld` (mm),
// all united, the union shrunk back by `weld`, so that pieces that meet
// along a side with rounding gaps become one. Largest first.
// Example: the squares [0, 10]^2 and [10, 20] x [0, 10] give one rectangle.
OCM3D_EXPORT std::vector<Area2D> unionAreas(const std::vector<Area2D>& pieces, double weld);

// Whether the piece holds `point`: inside its outer loop and inside none of
// its holes, a point within `tolerance` of a border counting as held.
OCM3D_EXPORT bool holdsPoint(const Area2D& piece, const MbCartPoint& point, double tolerance = Math::region);

// A point well inside the piece (off its borders and out of its holes):
// the middle of the widest stretch of a line across it at mid height (or
// near it); none for a piece without area.
// Example: the L [0, 10]^2 less [5, 10]^2 gives a point of the L.
OCM3D_EXPORT std::optional<MbCartPoint> innerPoint(const Area2D& piece);

// Whether the closed loop holds `point` (within `tolerance` of its border
// counts).
OCM3D_EXPORT bool loopHolds(const Loop2D& loop, const MbCartPoint& point, double tolerance = Math::region);

}  // namespace ocm3D
