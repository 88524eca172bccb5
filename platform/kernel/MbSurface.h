#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbVector3D.h"
#include "MbeSpaceType.h"

// A bounded surface patch over the parameter box [umin, umax] x [vmin, vmax].
// Lengths are in mm; each kind of surface states what its u and v are.
class MB_EXPORT MbSurface {
public:
  virtual ~MbSurface();

  virtual MbeSpaceType IsA() const = 0;

  double GetUMin() const { return m_umin; }
  double GetUMax() const { return m_umax; }
  double GetVMin() const { return m_vmin; }
  double GetVMax() const { return m_vmax; }
  // (u, v) in the box, each within `tolerance` (in parameter units).
  bool IsParamInside(double u, double v, double tolerance) const;

  // The point at (u, v). Analytic surfaces evaluate any (u, v), inside the box
  // or not; a mesh answers false where it has no point.
  virtual bool PointOn(double u, double v, MbCartPoint3D& point) const = 0;
  // Unit normal at (u, v); false where there is none.
  virtual bool Normal(double u, double v, MbVector3D& normal) const = 0;
  // Parameters of the point of the patch (inside its box) nearest to `point`.
  // False, outputs untouched, when the surface is degenerate.
  virtual bool NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const = 0;
  // Where the ray from `origin` along `direction` first meets the patch
  // inside its box: parameters and the distance along the ray in mm. A hit up
  // to Math::region behind the origin still counts. False, outputs untouched,
  // for a miss or a zero direction.
  virtual bool DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u,
                                     double& v, double& distance) const = 0;

protected:
  // Bounds given in the wrong order are swapped.
  MbSurface(double umin, double umax, double vmin, double vmax);
  void SetBox(double umin, double umax, double vmin, double vmax);

private:
  double m_umin = 0.0;
  double m_umax = 0.0;
  double m_vmin = 0.0;
  double m_vmax = 0.0;
};
