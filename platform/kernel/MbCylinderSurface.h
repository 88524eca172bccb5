#pragma once

#include "MbExport.h"
#include "MbPlacement3D.h"
#include "MbSurface.h"

// A patch of a circular cylinder around the Z axis of a placement. u is the
// angle in radians from the placement's X axis toward its Y axis, v the height
// along Z in mm: the point at (u, v) is
//   origin + radius * (cos u * X + sin u * Y) + v * Z.
// The normal points away from the axis. The angle range spans at most one
// turn (a wider one is cut to one turn from umin).
//
// A radius that is not positive makes a degenerate surface: it has no normal
// and projects nothing.
class MB_EXPORT MbCylinderSurface : public MbSurface {
public:
  MbCylinderSurface(const MbPlacement3D& placement, double radius, double umin, double umax, double vmin,
                    double vmax);

  const MbPlacement3D& GetPlacement() const { return m_placement; }
  double GetRadius() const { return m_radius; }

  MbeSpaceType IsA() const override { return st_CylinderSurface; }
  bool PointOn(double u, double v, MbCartPoint3D& point) const override;
  bool Normal(double u, double v, MbVector3D& normal) const override;
  // A point on the axis projects to the angle umin.
  bool NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const override;
  // The ray may cross the cylinder twice; the first crossing inside the patch
  // wins, so a ray from inside hits the far wall. A ray along the axis misses.
  bool DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u, double& v,
                             double& distance) const override;

private:
  MbPlacement3D m_placement;
  double m_radius;
};
