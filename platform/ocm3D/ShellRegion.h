#pragma once
// The area a ply covers on the faces of its layup's base surface, worked out
// face by face in each face's (u, v) parameters and joined across the edges
// that faces share.
#include "Ocm3DExport.h"
#include "Polygons2D.h"

#include "MbCartPoint3D.h"
#include "MbCurve3D.h"
#include "MbFaceShell.h"
#include "MbFloatGrid.h"
#include "SPtr.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace ocm3D {

// A place on a shell given by its face and that face's parameters.
struct OCM3D_EXPORT ShellParam {
  std::size_t faceIndex = 0;
  MbCartPoint uv;
};

// One piece of a region on one face of the shell, in that face's parameters.
struct OCM3D_EXPORT FacePiece {
  std::size_t faceIndex = 0;
  Area2D area;
};

// A region on a shell: its pieces, the piece holding the start first.
struct OCM3D_EXPORT ShellRegion {
  std::vector<FacePiece> pieces;
};

// How a region is shaped after it is found: borders moved off their cuts,
// and holes cut out of it.
struct OCM3D_EXPORT RegionShaping {
  // One per cut, in the order of the cuts (missing ones: 0): how far (mm)
  // the region's border along that cut moves, outward (the region grows
  // across the cut, as far as the other cuts and the faces let it) above 0,
  // inward below 0. Measured across the cut on the face, exact on planes
  // and cylinders.
  std::vector<double> moves;
  // Closed curves whose inside the region leaves out on the faces they lie
  // on, a hole over a face's side on each face its part lies on.
  std::vector<SPtr<MbCurve3D>> holes;
  bool empty() const;
};

// The region of a ply on `shell`.
// Inputs:  `cuts`, curves in space. An open cut cuts every face it lies on
//          along the stretches that lie on it (on a plane, the stretches in
//          the plane that reach its box), each stretch taken as extended
//          straight beyond its ends in the face's parameters. A closed cut
//          lying wholly on a face bounds the region on that face (of several,
//          the first holding the start; the first of all when none does); one
//          that runs over several faces cuts each like an open one.
//          `start`, the place whose piece the region grows from; without one,
//          the first face's piece holding the middle of its outline, else its
//          largest piece.
// Output:  the piece holding the start together with every piece reached
//          from it through edges that faces share (a piece touching a side of
//          its face's parameter box reaches the pieces of another face
//          touching the same place in space). Nothing when the shell is empty
//          or no piece holds the start.
// Example: a plane [0, 200] x [0, 100] joined along y = 100 to a quarter
//          cylinder of radius 50 with no cut gives both faces whole.
//          `shaping`, applied to the pieces of the region found: the start
//          must still lie in the shaped region, else nothing.
OCM3D_EXPORT std::optional<ShellRegion> regionOnShell(const MbFaceShell& shell,
                                                      const std::vector<SPtr<MbCurve3D>>& cuts,
                                                      const std::optional<ShellParam>& start,
                                                      const RegionShaping& shaping = {});

// The region regionOnShell finds round `start` with `shaping` applied,
// whether or not the start still lies in it: the piece holding the start
// first when one does. Nothing when no area is found or nothing is left of
// it.
OCM3D_EXPORT std::optional<ShellRegion> shapedRegionOnShell(const MbFaceShell& shell,
                                                            const std::vector<SPtr<MbCurve3D>>& cuts,
                                                            const std::optional<ShellParam>& start,
                                                            const RegionShaping& shaping);

// A place well inside `region`, for a start it no longer holds: the point
// of its pieces farthest in space from its outline (regionOutline at the
// visual sag), the middle of the largest ball the outline leaves room for
// on the surface. Sought on a grid of 24 x 24 over each piece's box in its
// face's parameters, then on finer grids round the best (four rounds, a
// quarter of the step each); a place lies on its face and inside its
// piece, never on a side of the piece's box (a seam, a pole), and of
// places as deep (a ridge, a parallel) the one nearest the middle of the
// outline's box. A region without outline (a whole closed shell), or
// whose pieces are too thin for the grid, gives a point well inside its
// first piece (innerPoint); nothing for a region of no pieces.
// Example: the rectangle [0, 200] x [0, 55] on a plane gives a point 27.5
//          from its long sides near x = 100; the cap of a sphere above a
//          circle of latitude, a point next to its pole.
OCM3D_EXPORT std::optional<ShellParam> deepestPlaceInRegion(const MbFaceShell& shell, const ShellRegion& region);

// The region cut down to where `areas` reach: each piece of `region` less
// what no piece of an area on its face covers. Pieces the region keeps apart
// (the two sides of a cut that slits it) stay apart, as the areas' own
// pieces do not join them. Slivers left by rounding are dropped.
// Example: the plane [0, 200] x [0, 100] whole, within the areas
//          [0, 100] x [0, 60] and [0, 200] x [60, 100], leaves an L of
//          area 14000.
OCM3D_EXPORT ShellRegion withinAreas(const ShellRegion& region, const std::vector<ShellRegion>& areas);

// How a cut of areas joined into one runs through the joined area: it goes
// (it parts it nowhere), bounds it somewhere, or only slits it.
// `areas` are regions on the shell, `ownCuts[a][c]` whether area a was found
// with cut c. Where the cut parts two pieces (of those all the cuts leave on
// a face) that areas cover on both sides, no area covering the one also
// covering the other, it lay between them; where the areas covering both
// sides all have it, it slits the joined area; where only one side is
// covered, it bounds it. It bounds the joined area when it does so
// anywhere, else slits it when it does so anywhere (a stretch of it lying
// between areas joins them there all the same), else goes: a cut that only
// lies between areas, or runs through areas not found with it. One that no
// face shows in two pieces is taken to bound it. `bounding`, when given,
// receives for each cut the areas covering the side it bounds (sorted).
// Example: on the plane [0, 200] x [0, 100] slit along x = 100 where
//          y > 60 (joined round over a roll) and cut along y = 60, the
//          corner [0, 100] x [0, 60] joined to the area above y = 60: the
//          slit bounds the corner and slits the area above; y = 60 lies
//          between them inboard of the slit and bounds the area above
//          outboard of it.
enum class JoinedCut { goes, bounds, slits };
OCM3D_EXPORT std::vector<JoinedCut> cutsStillParting(const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
                                                     const std::vector<ShellRegion>& areas,
                                                     const std::vector<std::vector<bool>>& ownCuts,
                                                     std::vector<std::vector<std::size_t>>* bounding = nullptr);

// The region of a ply joining areas into one, shaped.
// Inputs:  `found`, the ply's region unshaped and cut down to where the
//          areas reach (see withinAreas); `cuts`, the ply's cuts, which
//          `shaping` moves; `others`, the other cuts the areas were found
//          with; `areas` unshaped, `ownCuts[a][c]` whether area a was found
//          with `cuts[c]`; `start`, as the region was found from.
// Output:  the pieces of `found` on each face joined where a cut of the ply
//          only lies between areas or runs through one not found with it,
//          and kept apart where it slits the joined area (see
//          cutsStillParting). Each border moves by `shaping` only where its
//          cut bounds the joined area: where a cut lies between areas, or
//          slits them, the ply runs on, or ends, at the cut itself. Holes
//          are cut out everywhere. `found` as it is when nothing is joined
//          or shaped; nothing when the shaped region no longer holds the
//          start.
// Example: the plane [0, 200] x [0, 100] cut by x = 100, y = 50 and y = 60,
//          the areas [0, 100] x [0, 60] and [100, 200] x [0, 50] joined
//          with x = 100 moved 2 inward: one piece of area 11000 - 20, the
//          border at x = 98 only where y is between 50 and 60.
OCM3D_EXPORT std::optional<ShellRegion> joinedRegion(const MbFaceShell& shell, const ShellRegion& found,
                                                     const std::vector<SPtr<MbCurve3D>>& cuts,
                                                     const std::vector<SPtr<MbCurve3D>>& others,
                                                     const std::vector<ShellRegion>& areas,
                                                     const std::vector<std::vector<bool>>& ownCuts,
                                                     const RegionShaping& shaping,
                                                     const std::optional<ShellParam>& start);

// Whether `place` lies inside a closed curve that lies wholly on one face
// of the shell (on that face, within its outline). A curve that is open, or
// that runs over several faces, bounds by its stretches on each face and
// has no inside of its own: true.
OCM3D_EXPORT bool insideClosedCurve(const MbFaceShell& shell, const MbCurve3D& curve, const ShellParam& place);

// Whether `uv`, parameters of the face, lies in the cap that a closed curve
// winding round the face bounds toward a pole of it (see poleCapLoops): a
// circle round the dome's pole holds the pole. False for every other curve.
OCM3D_EXPORT bool insidePoleCap(const MbFace& face, const MbCurve3D& curve, const MbCartPoint& uv);

// The area (mm2) of a piece on `face`: the face's area element integrated
// over the piece (exact on planes and cylinders, whose element is constant
// over the parameters).
OCM3D_EXPORT double surfaceArea(const MbFace& face, const Area2D& piece);
// The sum over the region's pieces.
OCM3D_EXPORT double regionArea(const MbFaceShell& shell, const ShellRegion& region);

// Whether the region holds `point`: the point lies within `tolerance` (mm)
// of a face and its parameters there fall in a piece of that face.
OCM3D_EXPORT bool regionHolds(const MbFaceShell& shell, const ShellRegion& region, const MbCartPoint3D& point,
                              double tolerance = Math::lengthAccuracy);

// The loop in the face's parameters with points added along each edge until
// the face strays from every chord by at most `sag` (0 or less: the visual
// sag); on a plane the loop as it is.
OCM3D_EXPORT Loop2D denseLoop(const MbFace& face, const Loop2D& loop, double sag);

// One closed loop of a region's outline, in space on the shell.
struct OCM3D_EXPORT OutlineLoop {
  std::vector<MbCartPoint3D> points;  // the closing point not repeated
  bool hole = false;
  // The length of the closed loop (mm).
  double length() const;
};

// The outline of a region across every face it spans.
// Inputs:  `region` on `shell` (as regionOnShell gives it); `sag` (mm), how
//          far a curved face may stray from the loops' chords (0 or less:
//          the visual sag).
// Output:  the region's loops in space, each closed and running one way
//          round: first the outer loop, then the loops of its holes. An edge
//          where two pieces of the region meet (a side one face shares with
//          another, or the seam where a closed face meets itself) lies
//          inside the region and is part of no loop; the loops of the pieces
//          on either side join across it. A loop made only of pieces' holes
//          is a hole; of the others the longest is the outer loop and the
//          rest bound holes too (a hole reaching over a face's side, or the
//          second edge of a band round a closed face). Nothing for a region
//          without pieces.
// Example: a plane [0, 200] x [0, 100] joined along y = 100 to a quarter
//          cylinder of radius 50, both whole: one loop of 2 (200 + 100 +
//          25 pi) mm, not running along y = 100.
OCM3D_EXPORT std::vector<OutlineLoop> regionOutline(const MbFaceShell& shell, const ShellRegion& region, double sag);

// The stretch of a region's outline along a border: the longest run of
// consecutive points of one loop lying `offset` (mm, either sign) from the
// cut, within the sag (at least 1e-3 mm) and 2 % of the offset. The cut is
// taken as the region's borders follow it: on a curved face of `shell`, the
// curve on the face between its points there (not its chords, which may
// stray from the face by more than the sag); elsewhere its chords.
// Inputs:  `shell` the region lies on; `loops` as regionOutline gives them;
//          `cut`, the border's curve; `offset`, how far the border was moved
//          off it; `sag` (mm).
// Output:  the run in loop order (the whole loop closed when every point
//          lies there); empty when no two points do.
// Example: the square [0, 100] x [0, 60] on a plane, a cut along x = 110
//          and offset 10 give the side from (100, 0) to (100, 60).
OCM3D_EXPORT std::vector<MbCartPoint3D> outlineAlong(const MbFaceShell& shell, const std::vector<OutlineLoop>& loops,
                                                     const MbCurve3D& cut, double offset, double sag);

// The region as one mesh on the shell: each piece triangulated in its
// face's parameters and carried onto the face, with the face's normals; the
// triangles face the way the normals do, and the holes stay open. On a
// plane the piece's loops alone; on a curved face the piece's loops dense to
// `sag` and a grid of inner points over the piece, fine enough that the
// middle of every triangle and of every triangle's side lies within `sag`
// (mm; 0 or less: the visual sag) of the face, seams and poles included.
// Points where the face has none (outside a mesh face's outline) and the
// triangles on them are left out. No colour is set.
// Example: the upper hemisphere of radius 100 whole at sag 0.05 gives a few
//          thousand points, each triangle's middle within 0.05 of the sphere.
OCM3D_EXPORT SPtr<MbFloatGrid> regionMesh(const MbFaceShell& shell, const ShellRegion& region, double sag);

// The region's outline and its mesh together, as regionOutline and
// regionMesh give them: the dense outer loop of each piece is worked out
// once for both.
struct OCM3D_EXPORT RegionDrawing {
  std::vector<OutlineLoop> loops;
  SPtr<MbFloatGrid> mesh;
};
OCM3D_EXPORT RegionDrawing regionDrawing(const MbFaceShell& shell, const ShellRegion& region, double sag);

}  // namespace ocm3D
