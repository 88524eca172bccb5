#pragma once

#include "MbExport.h"
#include "MbPlacement3D.h"
#include "MbSurface.h"

// A patch of a sphere centred at a placement's origin. u is the longitude in
// radians from the X axis toward Y, v the latitude in radians from the XY
// plane toward Z: the point at (u, v) is
//   origin + radius * (cos v * (cos u * X + sin u * Y) + sin v * Z).
// The normal points outward. The longitude range spans at most one turn and
// the latitude range is cut to [-pi/2, pi/2].
//
// A radius that is not positive makes a degenerate surface that projects
// nothing.
class MB_EXPORT MbSphereSurface : public MbSurface {
public:
  MbSphereSurface(const MbPlacement3D& placement, double radius, double umin, double umax, double vmin,
                  double vmax);

  const MbPlacement3D& GetPlacement() const { return m_placement; }
  double GetRadius() const { return m_radius; }

  MbeSpaceType IsA() const override { return st_SphereSurface; }
  bool PointOn(double u, double v, MbCartPoint3D& point) const override;
  bool Normal(double u, double v, MbVector3D& normal) const override;
  // Exact for points whose longitude is in the patch; otherwise the nearest
  // point of the meridian edge nearer in longitude. The centre projects to
  // (umin, vmin).
  bool NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const override;
  // The first of the ray's (up to two) crossings that lies inside the patch.
  bool DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u, double& v,
                             double& distance) const override;

private:
  MbPlacement3D m_placement;
  double m_radius;
};
