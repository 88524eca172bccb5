#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbVector3D.h"
#include "MbeSpaceType.h"
#include "SPtr.h"

#include <vector>

// A parametric curve in space, t in [GetTMin(), GetTMax()], lengths in mm.
//
// Every curve of this kernel is piecewise linear, so its shape is its chain
// of vertices (GetVertices) and arc length is exact.
//
// Parameters outside the range: a closed curve repeats with the period
// GetTMax() - GetTMin(); an open curve continues straight along its first
// and last pieces (the extension used by NearPointProjection).
class MB_EXPORT MbCurve3D {
public:
  virtual ~MbCurve3D();

  virtual MbeSpaceType IsA() const = 0;
  virtual double GetTMin() const = 0;
  virtual double GetTMax() const = 0;
  virtual bool IsClosed() const = 0;

  // Point at t. A curve without points answers the origin.
  virtual MbCartPoint3D PointOn(double t) const = 0;
  // Derivative dP/dt at t: the direction and length of the piece that t lies
  // on (at a vertex, the piece that starts there; at the end, the last
  // piece). Zero for a curve of fewer than two points.
  virtual MbVector3D FirstDer(double t) const = 0;
  virtual double Length() const = 0;

  // Parameter of the point of the curve nearest to `point`. With `ext` an
  // open curve is taken as extended straight beyond both ends, and t may fall
  // outside [tmin, tmax]; a closed curve ignores `ext`. Among equally near
  // points the one of the smallest parameter wins. False (t untouched) only
  // for a curve without points.
  virtual bool NearPointProjection(const MbCartPoint3D& point, double& t, bool ext) const = 0;

  // Arc length from tmin to t, t brought into the range first (wrapped on a
  // closed curve, clamped on an open one).
  virtual double ArcLengthAt(double t) const = 0;
  // Parameter at arc length s from tmin, s clamped to [0, Length()].
  virtual double ParamAtArcLength(double s) const = 0;

  // Appends the vertices from start to end; a vertex shared by two pieces is
  // given once.
  virtual void GetVertices(std::vector<MbCartPoint3D>& vertices) const = 0;

  // The same point set run the other way, as a new curve.
  virtual SPtr<MbCurve3D> Reversed() const = 0;

  MbCartPoint3D GetStartPoint() const { return PointOn(GetTMin()); }
  MbCartPoint3D GetEndPoint() const { return PointOn(GetTMax()); }

protected:
  // t brought into [tmin, tmax] with the period on a closed curve; unchanged
  // on an open one.
  double WrapParam(double t) const;
};
