#pragma once
// Private to the shell region's files (the region on the shell, its
// outline, its shaping and its mesh): what a face's own geometry gives them
// all, worked in the face's (u, v) parameters.
#include "ShellRegion.h"

#include "MbFace.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace ocm3D::detail {

bool isPlane(const MbFace& face);

// The tolerance in a face's parameters below which two parameters are one.
double paramTolerance(const MbFace& face);

bool inBox(const MbFace& face, const MbCartPoint& uv, double tolerance);

// A face's parameter box and the tolerance (10 paramTolerance) within which
// parameters count as on it, read once for the many points of a loop.
struct FaceBox {
  explicit FaceBox(const MbFace& face)
      : uMin(face.GetUMin()),
        uMax(face.GetUMax()),
        vMin(face.GetVMin()),
        vMax(face.GetVMax()),
        tolerance(10.0 * paramTolerance(face)) {}
  // As inBox with the box's tolerance.
  bool holds(const MbCartPoint& uv) const {
    return uv.x >= uMin - tolerance && uv.x <= uMax + tolerance && uv.y >= vMin - tolerance && uv.y <= vMax + tolerance;
  }
  double uMin, uMax, vMin, vMax, tolerance;
};

// The parameters of `point` when it lies within `tolerance` (mm) of the
// face's surface (of a plane: of the whole plane).
std::optional<MbCartPoint> onSurface(const MbFace& face, const MbCartPoint3D& point, double tolerance);

// The stretches of an open curve that lie on the face, in its parameters:
// runs of vertices on the face's surface (on a plane, anywhere in the plane)
// of which some piece passes through the face's box. On a curved face a
// step from a vertex off the face that runs on over it (a line along a roll
// drawn past the roll's ends) gives the piece of it on the face, from the
// face's edge. A stretch that runs
// over the seam of a face closing on itself ends there and goes on from the
// other side.
std::vector<Loop2D> stretchesOn(const MbFace& face, const MbCurve3D& curve);

// Whether every vertex of the curve lies on the face within its box.
bool liesOn(const MbFace& face, const MbCurve3D& curve);

// A closed curve lying on the face, in its parameters. On a face that closes
// on itself (a sphere's or cylinder's u = 0 and u = 2 pi) a curve that runs
// over the seam is taken on across it, and each whole turn of the face's
// parameters that the loop so taken reaches gives a copy of it moved there:
// the copies together bound within the face's box what the curve bounds on
// the surface. One loop, as the vertices give it, for a curve that keeps off
// the seam; none for a curve that winds round the face (a circle of
// latitude), which bounds nothing there.
std::vector<Loop2D> parameterLoops(const MbFace& face, const MbCurve3D& curve);

// A closed curve lying on the face that winds once round it where the face
// closes on itself in u (a circle of latitude on a sphere's face), as the
// cap it bounds between it and a pole of the face, where the face closes
// to a point: the pole nearer the curve when the face reaches both. The
// cap is given as parameterLoops gives a loop over the seam. None for a
// curve that does not wind so, or a face without a pole (a tube), where
// such a curve bounds nothing.
std::vector<Loop2D> poleCapLoops(const MbFace& face, const MbCurve3D& curve);

// What a hole (a closed curve) leaves out of the face, in its parameters:
// parameterLoops for a hole lying wholly on the face, or poleCapLoops for
// one that winds round it (a circle round the dome's pole takes away the
// cap within it). A hole that reaches
// over the face's side onto the faces beside it (a hole over the fold
// between a plane and a roll) leaves out its part on the face: its vertices
// on the face as they are, those off it taken to the nearest place of the
// face's box (onto the side it crosses), so that the loop runs along that
// side where the hole is off the face. None for a hole with no vertex inside
// the face's box, and on a face that closes on itself, where a place off it
// has no one nearest side.
std::vector<Loop2D> holeLoopsOn(const MbFace& face, const MbCurve3D& hole);

// The cuts of one face: its outline (a closed cut lying on it, else its
// parameter box) and, per cut, the stretches of an open cut on it (and of a
// closed one that runs over the face's seam).
struct FaceCuts {
  Loop2D outline;
  std::vector<std::vector<Loop2D>> stretches;
  // The stretches of every cut but `skipped`.
  std::vector<Loop2D> allBut(std::size_t skipped) const;
  // Whether a stretch of a cut passes within `tolerance` of `uv`: a cut
  // along a side of the face's box (its seam, an edge it shares with
  // another face) parts the pieces that meet there.
  bool passesThrough(const MbCartPoint& uv, double tolerance) const;
};

// The cuts of the face; of several closed cuts lying on it the one holding
// `start` bounds it (the first when none does).
FaceCuts cutsOfFace(const MbFace& face, const std::vector<SPtr<MbCurve3D>>& cuts,
                    const std::optional<MbCartPoint>& start);

// A point of a piece's border on a side of its face's parameter box: its
// parameters there and its place in space.
struct SidePoint {
  MbCartPoint uv;
  MbCartPoint3D point;
};

// Points along those edges of the piece's loops that lie on a side of the
// face's parameter box: where the piece may meet another face, or itself
// across a seam.
std::vector<SidePoint> pointsOnSides(const MbFace& face, const Area2D& piece);

// A side point's partners across the face's seams: at most one per shift
// by the box's width or height either way.
class SeamPartners {
public:
  void add(const MbCartPoint& uv) { m_uv[m_count++] = uv; }
  const MbCartPoint* begin() const { return m_uv.data(); }
  const MbCartPoint* end() const { return m_uv.data() + m_count; }

private:
  std::array<MbCartPoint, 4> m_uv;
  std::size_t m_count = 0;
};

// Where a point on a side of the face's parameter box lies again on the
// opposite side: the face closes on itself there (a sphere's or cylinder's
// seam). None on a face that does not close. `box` is the face's.
SeamPartners seamPartners(const MbFace& face, const FaceBox& box, const SidePoint& side);

// The derivative of the face's point along u (`alongU`) or v at (u, v).
std::optional<MbVector3D> derivative(const MbFace& face, double u, double v, bool alongU);

// The face's point at parameters `uv`, and whether it has one there.
struct FaceSample {
  MbCartPoint3D point;
  bool on = false;
};

FaceSample sampleAt(const MbFace& face, const MbCartPoint& uv);

// A loop dense in a face's parameters (see denseLoop) with the face's point
// at each of its points.
struct DenseLoop {
  Loop2D uv;
  std::vector<FaceSample> samples;
};

// The loop with points added along each edge until the face strays from
// every chord by at most `sag` (0 or less: the visual sag); on a plane the
// loop as it is.
DenseLoop denseSamples(const MbFace& face, const Loop2D& loop, double sag);

// The outline (see regionOutline); `outers`, when given, gets the dense
// outer loop of each piece, in the order of the pieces (empty for a piece
// whose face the shell lacks).
std::vector<OutlineLoop> outlineOf(const MbFaceShell& shell, const ShellRegion& region, double sag,
                                   std::vector<DenseLoop>* outers);

// One piece of a region on `face` shaped (see RegionShaping), `cuts` the
// face's as cutsOfFace gives them.
std::vector<Area2D> shapePiece(const MbFace& face, const Area2D& piece, const FaceCuts& cuts,
                               const RegionShaping& shaping);

}  // namespace ocm3D::detail
