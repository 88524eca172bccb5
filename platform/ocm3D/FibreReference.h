#pragma once
// The 0-degree direction a ply's angle is measured from, at a point of its
// surface, as its coordinate system's move option lays it there.
#include "Enums.h"
#include "Ocm3DExport.h"

#include "MbCartPoint3D.h"
#include "MbPlacement3D.h"
#include "MbVector3D.h"

#include <optional>
#include <string>

namespace ocm3D {

// Whether the reference turns from point to point over the surface (Radial
// and Central) rather than keeping the system's axis (Standard, Parallel).
inline bool turnsOverSurface(LcsMoveOption option) {
  return option == LcsMoveOption::Radial || option == LcsMoveOption::Central;
}

// What the reference is taken from: the move option, the coordinate system
// (none when the element has none) and the centre point (none when unset);
// and the sense in which the element's angles count from it about the
// surface normal: counterclockwise unless `clockwise`.
struct FibreFrame {
  LcsMoveOption option = LcsMoveOption::Standard;
  std::optional<MbPlacement3D> system;
  std::optional<MbCartPoint3D> centre;
  bool clockwise = false;
};

// The counterclockwise turn about the normal (radians) that an element's
// `angle` (radians, counted in the frame's sense) makes from the reference.
inline double counterclockwiseTurn(const FibreFrame& frame, double angle) {
  return frame.clockwise ? -angle : angle;
}

// Why a point has no reference direction.
enum class ReferenceLack {
  none = 0,
  noSystem,     // Standard and Radial need a coordinate system
  noCentre,     // Central needs a centre point
  onAxis,       // Radial: the point lies on the system's Z axis
  atCentre,     // Central: the point is the centre point
  alongNormal,  // the direction runs along the surface normal: nothing lies in the surface
};

struct FibreReference {
  std::optional<MbVector3D> direction;  // unit, in the tangent plane
  ReferenceLack lack = ReferenceLack::none;
};

// The reference direction at `point`, where the surface's normal is
// `normal` (any length but zero), laid into the tangent plane there and made
// unit:
//  - Standard (and Parallel, which keeps the axis as Standard does): the
//    system's X axis;
//  - Radial: the direction from the system's Z axis (through its origin)
//    out to the point, square to the axis, so that the X axis turns with the
//    point about Z;
//  - Central: the direction from the centre point to the point.
// No direction, with the reason, when what the option needs is missing,
// when the point lies within `tolerance` (mm) of the axis or the centre, or
// when the direction lies along the normal (its part in the tangent plane
// shorter than 1e-9 of it). Nothing is made up in its place.
// Example: on the hemisphere of radius R round the system's origin, Radial
// at (x, y, z) gives the meridian (x z, y z, -(x^2 + y^2)) made unit.
OCM3D_EXPORT FibreReference fibreReference(const FibreFrame& frame, const MbCartPoint3D& point,
                                           const MbVector3D& normal, double tolerance = 1e-6);

// The designed fibre at `point`: the reference there turned by `angle`
// (radians, counted in the frame's sense: counterclockwise seen against the
// normal, or clockwise) about the normal; none where the reference has no
// direction.
// Example: on the plane z = 0 with normal (0, 0, 1) and the reference along
// X, 45 degrees gives (cos 45, sin 45, 0), or (cos 45, -sin 45, 0) clockwise.
OCM3D_EXPORT std::optional<MbVector3D> designedFibre(const FibreFrame& frame, double angle, const MbCartPoint3D& point,
                                                     const MbVector3D& normal);

// `vector` turned by `angle` (radians) about the unit `axis`.
OCM3D_EXPORT MbVector3D turnedAbout(const MbVector3D& vector, const MbVector3D& axis, double angle);

// The user's words for a lack, ending without a stop; empty for none.
OCM3D_EXPORT std::wstring referenceLackText(ReferenceLack lack);

}  // namespace ocm3D
