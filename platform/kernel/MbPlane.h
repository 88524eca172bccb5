#pragma once

#include "MbExport.h"
#include "MbPlacement3D.h"
#include "MbSurface.h"

// A rectangle of the XY plane of a placement. (u, v) are the local x and y in
// mm: the point at (u, v) is origin + u * X + v * Y. The normal is the
// placement's Z axis.
class MB_EXPORT MbPlane : public MbSurface {
public:
  MbPlane(const MbPlacement3D& placement, double umin, double umax, double vmin, double vmax);

  const MbPlacement3D& GetPlacement() const { return m_placement; }

  MbeSpaceType IsA() const override { return st_Plane; }
  bool PointOn(double u, double v, MbCartPoint3D& point) const override;
  bool Normal(double u, double v, MbVector3D& normal) const override;
  bool NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const override;
  // A ray parallel to the plane misses it.
  bool DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u, double& v,
                             double& distance) const override;

private:
  MbPlacement3D m_placement;
};
