#pragma once
// The development of a ply's region to the plane: its flat pattern.
// Pieces on planes and cylinders are developed exactly (both are laid flat
// by their own parameters without stretching) and joined where they meet;
// a region that reaches a doubly curved face is laid flat through its drape
// net, every cell a square of the cell size, with what that stretches
// reported as warnings.
//
// The flat pattern is laid in the ply's own frame: the start point at the
// origin, the fibre along x and the surface's normal toward the viewer.
#include "DrapeNet.h"
#include "Ocm3DExport.h"
#include "ShellRegion.h"

#include "MbCartPoint.h"
#include "MbContour.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ocm3D {

struct OCM3D_EXPORT FlatPattern {
  // Each piece's outer loop (counter-clockwise) followed by its holes
  // (clockwise); closed contours, the closing point not repeated.
  std::vector<MbContour> contours;
  double developedArea = 0.0;  // mm2, the area of the flat loops
  double surfaceArea = 0.0;    // mm2, the area of the region on its faces
  double maxShear = 0.0;       // radians, the largest shear of the net's cells within the ply
  bool exact = false;          // developed without stretching
  std::vector<std::wstring> warnings;
  // A point in space on (or near) the region laid flat the same way;
  // nothing for a point far from it.
  std::function<std::optional<MbCartPoint>(const MbCartPoint3D&)> flatten;
};

// Where a pattern is laid: the start on the shell and the fibre there (a
// vector in space, laid into the tangent plane). Without a start the first
// piece's first point is the origin.
struct OCM3D_EXPORT RectifyFrame {
  std::optional<ShellParam> start;
  MbVector3D fibre{1.0, 0.0, 0.0};
};

// The place of (u, v) of a developable face laid flat, seen from the face's
// normal: (u, v) on a plane, (radius u, v) on a cylinder, the first
// coordinate reversed for a face of the other sense than its surface.
// Nothing for any other surface.
OCM3D_EXPORT std::optional<MbCartPoint> developableParams(const MbFace& face, double u, double v);

// The exact development of a region whose pieces all lie on planes and
// cylinders. Each piece is laid flat by developableParams; the next piece is
// turned and moved onto a laid piece it meets (at least two of its points
// on that piece, or of that piece's points on it), the start's piece first.
// Nothing when a piece lies on another surface or meets no laid piece.
// Example: the rectangle [0, pi/2] x [0, 100] of a cylinder of radius 50 is
//          the rectangle 25 pi by 100.
OCM3D_EXPORT std::optional<FlatPattern> developExactly(const MbFaceShell& shell, const ShellRegion& region,
                                                       const RectifyFrame& frame);

// `point` (on the surface near the net) laid flat through the net: the quad
// of four placed nodes that holds it (bilinearly, within its sides'
// tolerance) gives its place ((i + s) d, (j + t) d). Points beyond the
// placed nodes are carried on from the nearest quad. Nothing for a net
// without quads.
OCM3D_EXPORT std::optional<MbCartPoint> flattenThroughNet(const DrapeNet& net, const MbCartPoint3D& point);

// The quad of four placed and joined nodes (i, j), (i + 1, j), (i + 1, j + 1),
// (i, j + 1) that holds `point` as flattenThroughNet finds it, with the
// point's parameters (s, t) in it (outside 0 to 1 past the net's last quads)
// and how far the point lies from the quad's surface there.
struct NetQuad {
  int i = 0, j = 0;
  std::array<MbCartPoint3D, 4> corners;
  MbCartPoint st;
  double distance = 0.0;
};
OCM3D_EXPORT std::optional<NetQuad> quadInNet(const DrapeNet& net, const MbCartPoint3D& point);

// The net's warp at `point`: the direction of rising i across the quad that
// holds it (the blend of its two warp sides at the point's t), unit. On a
// cylinder draped at an angle to its axis it keeps that angle everywhere.
// Nothing for a net without quads, or one whose nearest quad lies farther
// than a cell's size from the point (the cloth does not reach it).
OCM3D_EXPORT std::optional<MbVector3D> warpThroughNet(const DrapeNet& net, const MbCartPoint3D& point);

// The development of a region through its drape net: every loop of the
// region, dense to `sag`, laid flat point by point and the pieces joined.
// Warnings: cells within the ply sheared past `warnShear` (radians) and a
// developed area more than 0.2 % off the surface's. A net without cells gives
// an empty pattern with the net's warnings.
OCM3D_EXPORT FlatPattern developByNet(const MbFaceShell& shell, const ShellRegion& region,
                                      std::shared_ptr<const DrapeNet> net, double sag, double warnShear);

// The loops with their corners rounded by arcs of `radius` (mm): every
// corner whose turn is at least `minAngle` degrees and that `roundable`
// accepts (empty: all), where both sides are long enough to hold the arc's
// ends. Arcs are drawn as chords of at most 5 degrees. A radius of 0 or
// less changes nothing.
// Example: the square of side 10 rounded by 2 loses (4 - pi) 4 of its area.
OCM3D_EXPORT std::vector<MbContour> roundCorners(const std::vector<MbContour>& loops, double radius, double minAngle,
                                                 const std::function<bool(const MbCartPoint&)>& roundable = {});

}  // namespace ocm3D
