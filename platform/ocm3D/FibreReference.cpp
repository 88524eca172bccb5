/*
 * Each move option yields a raw direction in space, which is then projected into the tangent plane
 * and made unit. A step that cannot give a direction ends the work at once with its reason, so a
 * result holds either a direction or a lack other than none. The designed fibre builds on that
 * result and turns it about the normal by the signed angle.
 */
#include "FibreReference.h"

#include <cmath>

namespace ocm3D {

namespace {

// `direction` laid into the plane square to `normal`, made unit; none when
// little of it lies in that plane.
std::optional<MbVector3D> laidIn(const MbVector3D& direction, const MbVector3D& normal) {
  // The normal need not be unit, since the projection divides by its squared length: (1, 0, 1)
  // against (0, 0, 2) gives n2 = 4 and a dot of 2, leaving (1, 0, 0). The negated comparisons also
  // turn away NaN.
  const double n2 = normal.Dot(normal);
  const double length = direction.Length();
  if (!(n2 > 0.0) || !(length > 0.0)) return std::nullopt;
  const MbVector3D along = direction - normal * (direction.Dot(normal) / n2);
  if (!(along.Length() > 1e-9 * length)) return std::nullopt;
  return along.Unit();
}

FibreReference lacking(ReferenceLack lack) {
  return {std::nullopt, lack};
}

FibreReference laidOrLacking(const MbVector3D& direction, const MbVector3D& normal) {
  if (std::optional<MbVector3D> laid = laidIn(direction, normal)) return {laid, ReferenceLack::none};
  return lacking(ReferenceLack::alongNormal);
}

}  // namespace

FibreReference fibreReference(const FibreFrame& frame, const MbCartPoint3D& point, const MbVector3D& normal,
                              double tolerance) {
  switch (frame.option) {
    case LcsMoveOption::Radial: {
      if (!frame.system) return lacking(ReferenceLack::noSystem);
      const MbVector3D z = frame.system->GetAxisZ().Unit();
      const MbVector3D off = point - frame.system->GetOrigin();
      // Taking off the part along Z leaves the offset square to the axis: (3, 4, 5) from an origin
      // with Z upward gives (3, 4, 0).
      const MbVector3D radial = off - z * off.Dot(z);
      if (!(radial.Length() > tolerance)) return lacking(ReferenceLack::onAxis);
      return laidOrLacking(radial, normal);
    }
    case LcsMoveOption::Central: {
      if (!frame.centre) return lacking(ReferenceLack::noCentre);
      const MbVector3D out = point - *frame.centre;
      // Tested before the projection, so that a near-zero offset is reported as atCentre and not
      // as alongNormal.
      if (!(out.Length() > tolerance)) return lacking(ReferenceLack::atCentre);
      return laidOrLacking(out, normal);
    }
    case LcsMoveOption::Standard:
    case LcsMoveOption::Parallel: break;
  }
  if (!frame.system) return lacking(ReferenceLack::noSystem);
  return laidOrLacking(frame.system->GetAxisX(), normal);
}

std::optional<MbVector3D> designedFibre(const FibreFrame& frame, double angle, const MbCartPoint3D& point,
                                        const MbVector3D& normal) {
  const FibreReference reference = fibreReference(frame, point, normal);
  if (!reference.direction) return std::nullopt;
  // The turn needs a unit axis; a zero normal has already returned above.
  return turnedAbout(*reference.direction, normal.Unit(), counterclockwiseTurn(frame, angle));
}

MbVector3D turnedAbout(const MbVector3D& vector, const MbVector3D& axis, double angle) {
  // Rodrigues' formula; its last term keeps the part along the axis, which is zero for a vector in
  // the tangent plane.
  const double c = std::cos(angle), s = std::sin(angle);
  return vector * c + axis.Cross(vector) * s + axis * (axis.Dot(vector) * (1.0 - c));
}

std::wstring referenceLackText(ReferenceLack lack) {
  switch (lack) {
    case ReferenceLack::none: return {};
    case ReferenceLack::noSystem: return L"the ply has no coordinate system";
    case ReferenceLack::noCentre: return L"the coordinate system has no centre point";
    case ReferenceLack::onAxis: return L"the start point lies on the Z axis of the coordinate system";
    case ReferenceLack::atCentre: return L"the start point is the centre point of the coordinate system";
    case ReferenceLack::alongNormal: return L"the reference direction runs along the surface normal";
  }
  return {};
}

}  // namespace ocm3D
