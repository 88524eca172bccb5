#pragma once
// The kinematic drape of a woven ply: a pin-jointed net of inextensible
// fibres laid on a surface from a start point. Two generator paths run
// through the start point along the warp and the weft; every further node
// lies at the cell size from two neighbours, on the far side from the
// cell's third corner: from the neighbours toward the start point when they
// can place it, else from any other pair once the net has reached round to
// it. Where the surface ends before the ply's net does, the cloth runs on
// past its edge for a few rows, so that the net covers every cell the ply's
// outline runs through; such cells keep their part inside the outline. A
// plane, cylinder or sphere goes on past its face's edge as itself, and the
// cloth is laid on it there as on the face; past a mesh's edge the cloth
// runs on flat, in the tangent plane at the edge. The shear of a cell is the mean
// deviation of its four corner angles from a right angle.
#include "DrapeSurface.h"
#include "Enums.h"
#include "Ocm3DExport.h"

#include "MbCartPoint.h"
#include "MbCartPoint3D.h"
#include "MbContour3D.h"
#include "MbFaceShell.h"
#include "MbRect.h"
#include "MbVector3D.h"
#include "SPtr.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ocm3D {

// The index range of a net: nodes (i, j) with iMin <= i <= iMax and
// jMin <= j <= jMax; node (0, 0) is the start point, i runs along the warp,
// j along the weft.
struct DrapeRange {
  int iMin = 0, iMax = 0, jMin = 0, jMax = 0;
};

// A cut through the cloth, such as a dart: the net is not joined across it.
// `line` runs on the surface from the cut's tip to its mouth (at least two
// points); `opening` is how far the cloth stands off the line at the mouth,
// [0] to the left (the surface normal crossed with the line's direction)
// and [1] to the right, narrowing to nothing at the tip (both 0 for a
// slit). No fibre segment of the net crosses the line or the edges of its
// opening and no node lies in the opening, so the cloth on either side is
// laid from its own side only and meets the rest of the net around the tip.
// A cut whose mouth lies on the ply's border runs on past it, line and
// opening, by a few cells, so that the net does not join the sides around
// the border either. A cut whose mouth lies inside the ply (`mouthInside`,
// its opening a hole in the ply) ends at its mouth: the cloth beyond it is
// whole and joins the two sides there as round the tip.
struct DrapeCut {
  std::vector<MbCartPoint3D> line;
  double opening[2] = {0.0, 0.0};
  bool mouthInside = false;
  // How many steps of half a cell the line and its opening run on past the
  // mouth (cutEdges' `onward` for the net and its flat pattern).
  int stepsPastMouth() const { return mouthInside ? 0 : 6; }
};

struct DrapeInput {
  MbCartPoint3D start;  // projected onto the surface; farther than startTolerance is refused
  double startTolerance = Math::lengthAccuracy;
  MbVector3D warp{1.0, 0.0, 0.0};  // the warp direction at the start, laid into the tangent plane
  double cellSize = 0.0;           // mm, the length of every fibre segment
  DrapeMethod method = dm_geodesic;
  // dm_curve: the warp generator follows this polyline on the surface, the
  // nodes at the cell size from each other; it must pass the start point.
  std::vector<MbCartPoint3D> constraintCurve;
  // Faces (indices in the shell) whose nodes are placed before the others.
  std::vector<std::size_t> priorityFaces;
  // Whether a place lies inside the ply's outline; empty: all of the surface.
  std::function<bool(const DrapePlace&)> inside;
  // The nodes to compute; empty: as far as the outline reaches (`reach`, mm,
  // the largest distance on the surface from the start point to the outline).
  std::optional<DrapeRange> range;
  double reach = 0.0;
  // No net has more nodes along a fibre than this, nor more nodes in all
  // than `maxNodes`: a net that would is cut to a square of that many about
  // the start point, with a warning.
  int maxNodesAlong = 2001;
  std::size_t maxNodes = std::size_t{1} << 20;
  // The cuts the net is not joined across.
  std::vector<DrapeCut> cuts;
};

struct DrapeNode {
  bool placed = false;
  bool inside = false;
  // Laid past the surface's edge, never inside: on the face's surface
  // continued (DrapePlace::faceIndex that face, its parameters outside its
  // box), or past a mesh's edge flat on from the nodes on it, on no face
  // (DrapePlace::faceIndex past the shell's faces).
  bool past = false;
  // Whether the fibre segment to the node (i + 1, j), (i, j + 1) crosses a
  // cut, or the two nodes were laid by fronts of the net that met and lie
  // farther apart than a fibre segment: the net is not joined there.
  bool cutI = false, cutJ = false;
  DrapePlace place;
};

struct DrapeCell {
  int i = 0, j = 0;  // the corner nearest (iMin, jMin); corners (i, j), (i+1, j), (i+1, j+1), (i, j+1)
  double shear = 0.0;  // radians: the mean of |pi/2 - corner angle|
  // A cell the ply's outline runs through: its part inside the outline, as
  // triangles (three points each) in the cell's own coordinates (s along i,
  // t along j, 0 to 1; see cellPoint). Empty: the whole cell.
  std::vector<std::array<double, 2>> part;
  // Whether the net cut the cell's part back where it met cloth of its own
  // (a seam round a closed face, cloth folded over at a fold), and the part
  // inside the outline it had before (empty: the whole cell): where an edge
  // of `part` runs inside that, the net stops there, not the ply.
  bool cutBack = false;
  std::vector<std::array<double, 2>> outlinePart;
};

// A cell of the net beside a cut: the cloth of one side of the cut over a
// cell whose corners the cut parts (a corner across the line or in the
// opening, or a side that crosses it). Its corners are its own: the nodes of
// its side where the net placed them, the others laid on straight from them
// (a parallelogram from three corners, else the fibre through the corner's
// neighbour run on by one step) and put onto the surface. Cells that meet
// along a side with cloth of theirs on it take one corner at each of its
// ends: round the cut's tip, where the cloth of both sides is one, a node of
// the net where one of them has it as its own. The cell's part
// (DrapeCell::part, never empty) is in these corners' coordinates: what of
// it lies on its side of the cut, out of the opening and inside the outline.
// Its shear is that of its own corners.
struct DrapeSideCell {
  DrapeCell cell;
  std::array<MbCartPoint3D, 4> corners;  // (0, 0), (1, 0), (1, 1), (0, 1) as DrapeCell's
  std::array<MbVector3D, 4> normals;     // the surface's normal at each corner
  std::array<bool, 4> node{};            // whether the corner is a node of the net (DrapeNet::nodes)
};

struct OCM3D_EXPORT DrapeNet {
  DrapeRange range;
  std::vector<DrapeNode> nodes;  // row by row: (i - iMin) + (j - jMin) * (iMax - iMin + 1)
  // Cells with four placed corners inside the outline, and those the
  // outline runs through with their part inside it (DrapeCell::part).
  std::vector<DrapeCell> cells;
  // The cells beside the net's cuts, one for each side of a cut over a
  // cell that is not whole (none of them is in `cells`).
  std::vector<DrapeSideCell> sideCells;
  double cellSize = 0.0;
  double maxShear = 0.0;
  // Whether the net reached round a closed face onto cloth of its own, and
  // its cells were cut back where the fronts met (dropOverlaps).
  bool lapped = false;
  // What went wrong; a net that could not be computed has a warning and no
  // nodes or cells.
  std::vector<std::wstring> warnings;
  // The cuts the net was laid with (DrapeInput::cuts).
  std::vector<DrapeCut> cuts;
  // The places (i, j) of the cells the net leaves out though the ply's
  // cloth may go on there: a corner it could not place (a fold, the
  // limits), a cell folded flat, a side where fronts of the net met, a
  // cell cut back whole where the net met cloth of its own. Not the cells
  // outside the outline, nor those a cut parts or opens (beside a cut the
  // net lays `sideCells`). Sorted; empty for a net put together otherwise.
  std::vector<std::pair<int, int>> stops;
  // Of `stops`, the whole cells (ones the outline does not cut) left out
  // only because cloth the net laid nearer the start lies over them where
  // its fronts met (dropOverlaps): their own cloth goes on there under the
  // other layer, its corners placed and its sides joined. Sorted.
  std::vector<std::pair<int, int>> covered;

  bool isEmpty() const { return cells.empty(); }
  // Null outside the range or where no node was placed.
  const DrapeNode* node(int i, int j) const;
  // Whether the nodes (i, j) and (i + di, j + dj) (a step along one fibre,
  // di or dj being +-1 and the other 0) are both placed and joined.
  bool joined(int i, int j, int di, int dj) const;
  // Whether the net stops at the cell (i, j) (see `stops`).
  bool stopsAt(int i, int j) const;
  // Whether the cell (i, j) was left out under cloth of the net's own (see `covered`).
  bool coveredAt(int i, int j) const;
};

// A cut's line and the two edges of its opening on `surface`, as runs of
// points: [0] the line, [1] its left edge, [2] its right edge, each point
// of the line moved across it (in the tangent plane) by the opening there,
// at least `least` (mm). The line is first thinned to points `spacing`
// apart (its ends kept) and then runs on past its mouth by `onward` steps
// of `spacing` (none: it ends there), straight on along its last direction,
// projected onto the surface. Empty runs for a line of fewer than two distinct points.
OCM3D_EXPORT std::array<std::vector<MbCartPoint3D>, 3> cutEdges(const DrapeSurface& surface, const DrapeCut& cut,
                                                                double spacing, double least, int onward);

// How computeDrapeNet evaluates the surface: a shell of one plane, cylinder
// or sphere in closed form (any other shell as General does), or every
// shell through DrapeSurface's general projection, which lays the same net
// (to 1e-9 mm) more slowly.
enum class DrapeEvaluation { ClosedForm, General };

// The drape net of the input on `surface`. Every loop is bounded: a node
// that cannot be placed (off the surface, a fold, no convergence) is left
// out with the nodes that depend on it. With an outline (`inside`) the net
// is laid over the ply and a margin of two steps round it, enough for every
// cell the outline runs through: cloth that cannot reach part of the ply
// without crossing outside it reaches it round the ply. A node folds the net where one of
// its cells would shear to or past a right angle and so face against the
// surface; the net then says that it stops there. A cell sheared to within
// 4 degrees of a right angle has all but folded, and is left out.
OCM3D_EXPORT DrapeNet computeDrapeNet(const DrapeSurface& surface, const DrapeInput& input,
                                      DrapeEvaluation how = DrapeEvaluation::ClosedForm);

// The point of a cell at its own coordinates (s, t), 0 to 1: the bilinear
// blend of its corners, (0, 0) at node (i, j), s along i, t along j.
OCM3D_EXPORT MbCartPoint3D cellPoint(const DrapeNet& net, const DrapeCell& cell, double s, double t);

// The triangles of a cell in space: two for a whole cell (corners 0 1 2 and
// 0 2 3), those of its part inside the outline for a clipped one; each
// wound as the cell runs (warp, then weft).
OCM3D_EXPORT std::vector<std::array<MbCartPoint3D, 3>> cellTriangles(const DrapeNet& net, const DrapeCell& cell);

// The parameters (s, t) of the bilinear quad of corners c[0] (0, 0), c[1]
// (1, 0), c[2] (1, 1), c[3] (0, 1) nearest `point` (from its middle, by
// Gauss-Newton), and how far the point lies from the quad there.
OCM3D_EXPORT std::pair<MbCartPoint, double> quadParams(const MbCartPoint3D* c, const MbCartPoint3D& point);

// The net's cells less what the net laid over cells of its own: where it
// reaches round a closed face (a tube, a ring round a dome) and comes back
// onto cloth it laid, each place is kept by the layer that lies nearest
// the start there, measured in the flat net ((i + s)^2 + (j + t)^2 at the
// place's own (s, t) in each cell) among the cells on the same side of the
// surface (the other side of a thin wall is no overlap). The fronts so meet
// along one line, the seam, and the cells on either side of it are cut
// along that line. Cells a few steps apart in the net (a fold) are not cut so; where needles (sheared past 60 degrees)
// fan out round a point, of two cell halves (split along the short diagonal) lying across each other, one a needle's,
// the one sheared more (else farther from the start) is left out. The largest shear is taken again over what is left.
OCM3D_EXPORT void dropOverlaps(DrapeNet& net);

// The corners of a cell on one side of a cut, from the nodes about it on
// that side: `patch[a][b]` is the node (i - 1 + a, j - 1 + b) of the cell
// at (i, j) where it lies on the side and is joined to it, empty where not.
// A corner with no node is laid from three corners as a parallelogram, or
// else on straight from the fibre through its neighbour along the cell's
// side (the neighbour and the node beyond it). The four corners in the
// cell's order; none when a corner cannot be laid so.
OCM3D_EXPORT std::optional<std::array<MbCartPoint3D, 4>> completeCellCorners(
    const std::array<std::array<std::optional<MbCartPoint3D>, 4>, 4>& patch);

// The point of the bilinear quad of corners c[0] (0, 0), c[1] (1, 0),
// c[2] (1, 1), c[3] (0, 1) at (s, t).
OCM3D_EXPORT MbCartPoint3D quadPoint(const std::array<MbCartPoint3D, 4>& c, double s, double t);

// The triangles of a cell beside a cut in space, from its part.
OCM3D_EXPORT std::vector<std::array<MbCartPoint3D, 3>> sideCellTriangles(const DrapeSideCell& cell);

// The area of the net's cells (their triangles) and of its cells beside its
// cuts, mm^2: the ply's area less the cuts' openings, to within the chords of
// the cells and the clipping at the outline and the cuts.
OCM3D_EXPORT double coveredArea(const DrapeNet& net);

// The part of the unit square where `holds(s, t)` is true, as triangles
// (three points each): the square is cut into `divisions` x `divisions`
// squares whose corners are tested; where the test changes along a side
// the crossing is found by `bisections` halvings; each small square keeps
// the polygon of its corners that hold and its crossings (a saddle's two
// corners joined), as a fan. Exact for a straight boundary to the
// halvings; empty when no corner of any small square holds.
OCM3D_EXPORT std::vector<std::array<double, 2>> clipUnitSquare(const std::function<bool(double, double)>& holds,
                                                               int divisions, int bisections);

// The corner angle at (i, j) of the cell `cell`, radians; corner 0 to 3 as
// the cell's corners are listed.
OCM3D_EXPORT double cornerAngle(const DrapeSurface& surface, const DrapeNet& net, const DrapeCell& cell, int corner);

// How a cell's shear stands against the warning and limit angles.
enum class ShearLevel : int { Ok = 0, Warning = 1, Limit = 2 };
OCM3D_EXPORT ShearLevel shearLevel(double shear, double warnAngle, double limitAngle);

// The fibres of the net: the warp lines (i rising, one per j) and the weft
// lines (j rising, one per i), each split where the net has no whole cell
// (one the outline does not cut) beside the segment and where the key of its segments changes; polylines of at
// least two points. A segment's key is the largest of its cells' keys
// (`cellKey`; 0 for every cell without one).
struct DrapeFibre {
  bool warp = true;
  int key = 0;
  int across = 0;  // the row (j) of a warp line, the column (i) of a weft line
  std::vector<MbCartPoint3D> points;
  int along = 0;  // the node of its first point along the line (i of a warp line, j of a weft line)
};
OCM3D_EXPORT std::vector<DrapeFibre> netFibres(const DrapeNet& net,
                                               const std::function<int(const DrapeCell&)>& cellKey = {});

// One fibre of a drape net: its offset from the net's start along the other
// direction, whether it runs along the warp, its index among the fibres of
// its direction, and its line on the surface.
// Why a fibre ends where it does: at the ply's edge, at a cut (a dart's
// side or opening), or inside the ply where the drape net stops.
enum class FiberEnd { edge, cut, netStops };

struct OCM3D_EXPORT NetFiber {
  double offset = 0.0;
  bool isWarp = true;
  unsigned int index = 0;
  SPtr<MbContour3D> curve;
  // Why its curve starts and ends where it does (createFibersInPositions,
  // makeNetFibers); at the edge for fibres given otherwise. At a cut, how
  // far (in cells) the cloth laid beside the cut goes on along the fibre's
  // line past that end before the line meets the cut: the fibre stops that
  // far short of it.
  std::array<FiberEnd, 2> ends{FiberEnd::edge, FiberEnd::edge};
  std::array<double, 2> shortOfCut{0.0, 0.0};
};

// The fibres as the fibre editors keep them: a warp line at the offset j d
// of its row, a weft line at the offset i d of its column, each numbered in
// its direction in the order of netFibres. Each says why it ends as the
// fibre placed along its line does (createFibersInPositions) where that
// one ends within the next cell; past that the placed fibre runs on
// through cells the outline cuts, and the net's own fibre ends at the edge.
OCM3D_EXPORT std::vector<NetFiber> makeNetFibers(const DrapeNet& net);

// Fibres of the net at offsets across it (a warp fibre at the offset of a
// row, a weft fibre at the offset of a column, as makeNetFibers gives
// them), for every position in order: each runs through the net's cells,
// between the nodes of the rows (columns) on either side, in a cell the
// outline cuts as far as its part inside reaches, and ends where the net
// has no cell or at the outline, so that an outline with a notch gives one piece on each
// side of it. The pieces of a position are numbered from 0 in `index`; a
// position off the net gives none. Each piece says why it starts and ends
// (NetFiber::ends): where the net stops (a cell of DrapeNet::stops, the
// edge of a cell's part cut back inside its outline part), at a cut (the
// line runs on through cloth of `sideCells` into the cut, or into its
// opening), else at the ply's edge.
OCM3D_EXPORT std::vector<NetFiber> createFibersInPositions(const DrapeNet& net, const std::vector<double>& positions,
                                                           bool warp);

// A fibre's line laid onto the surface: between the net's nodes a fibre
// runs on chords, a hair off a curved surface (a few hundredths of a
// millimetre on the wing panel's roll, 0.08 mm for 8 mm cells on a dome of
// radius 100: more than a point may lie off a face and still be on it), so
// each of its vertices is moved to its nearest place of the shell, and a
// chord whose middle still lies farther than Math::lengthAccuracy off the
// shell is halved at the middle's nearest place, again and again (at most
// kLaidHalvings times), so that the whole line lies on the surface to that
// accuracy. A middle whose nearest place lies farther off than half its
// chord (another sheet of the shell, past its edge) leaves the chord as it
// is. A polyline of those points; null without two. Example: a net fibre
// along a great circle of a sphere of radius R with cells d gives chords of
// at most sqrt(8 R lengthAccuracy).
inline constexpr int kLaidHalvings = 6;
OCM3D_EXPORT SPtr<MbCurve3D> laidOnShell(const MbFaceShell& shell, const MbCurve3D* fiber);

// The ply laid flat: every cell a square of the cell size at (i d, j d), the
// warp along x. The bounding rectangle of the cells, of the part inside the
// outline of those it runs through, so that the rectangle's sides touch the
// ply's own edges; empty for an empty net.
OCM3D_EXPORT MbRect getGabaritRectifiedPly(const DrapeNet& net);
// The same, with the points of the ply's outline laid flat (flatPoints) in
// the rectangle too: a corner of the outline that the cells' clipping
// rounds off still bounds it, so that its sides lie on the ply's own
// corners and edges.
OCM3D_EXPORT MbRect getGabaritRectifiedPly(const DrapeNet& net, const std::vector<MbCartPoint3D>& outline);

// Where points on or near the net's cells lie on the ply laid flat (as
// getGabaritRectifiedPly lays it, mm): from the cells' triangle nearest to
// each point (corners 0 1 2 and 0 2 3 of the whole cell, as the net places
// them), carried over by the point's weights in that triangle's plane, so
// that a point a little past the net's last cells lands past them too. One
// flat point per point; none at all for a net without cells.
OCM3D_EXPORT std::vector<MbCartPoint> flatPoints(const DrapeNet& net, const std::vector<MbCartPoint3D>& points);

// The deviation of the draped fibres from the designed ones at each node:
// the angle (radians, 0 to pi/2, fibres being lines without a sense)
// between the net's warp at the node (toward its neighbours along i) and
// the designed direction `designed(place)` laid into the tangent plane, and
// the same for the weft against the designed direction turned a right angle
// about the normal; the larger of the two. One value per entry of
// net.nodes; -1 where no node was placed or no direction can be had.
OCM3D_EXPORT std::vector<double> fibreDeviation(const DrapeSurface& surface, const DrapeNet& net,
                                                const std::function<MbVector3D(const DrapePlace&)>& designed);

// The direction marks of a net: at every node placed inside the outline,
// a flat arrowhead in the node's tangent plane pointing along the net's warp
// there (toward the next node along i, away from the previous one): tip at
// node + size/2 along the warp, base corners at node - size/2 along the warp
// and size/4 to either side. Nodes without a warp direction (no neighbour
// along i) get none. The corners of each triangle wound about the node's
// normal, in net order.
struct DirectionMark {
  MbCartPoint3D tip, left, right;
  MbVector3D normal;
};
OCM3D_EXPORT std::vector<DirectionMark> nodeDirectionMarks(const DrapeSurface& surface, const DrapeNet& net,
                                                           double size);

// An outline test for DrapeInput::inside: the closed polyline `outline` on
// the surface and the place are seen along the outline's mean normal (its
// vector area); a place inside that plan view is inside.
OCM3D_EXPORT std::function<bool(const DrapePlace&)> outlineTest(std::vector<MbCartPoint3D> outline);

}  // namespace ocm3D
