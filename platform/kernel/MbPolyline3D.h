#pragma once

#include "MbCurve3D.h"
#include "MbExport.h"

#include <cstddef>
#include <vector>

// A polyline through points, in mm. Parameter t = segment index + fraction:
// t = i is point i, tmin = 0, tmax = number of points - 1.
//
// Closed when it has at least three points and the last equals the first
// within Math::region. A polyline of one point is a degenerate curve: every
// t gives that point, its length and derivative are zero.
class MB_EXPORT MbPolyline3D : public MbCurve3D {
public:
  MbPolyline3D() = default;
  explicit MbPolyline3D(std::vector<MbCartPoint3D> points);

  const std::vector<MbCartPoint3D>& GetPointList() const { return m_points; }
  std::size_t GetPointsCount() const { return m_points.size(); }

  MbeSpaceType IsA() const override { return st_Polyline3D; }
  double GetTMin() const override { return 0.0; }
  double GetTMax() const override;
  bool IsClosed() const override;
  MbCartPoint3D PointOn(double t) const override;
  MbVector3D FirstDer(double t) const override;
  double Length() const override;
  bool NearPointProjection(const MbCartPoint3D& point, double& t, bool ext) const override;
  double ArcLengthAt(double t) const override;
  double ParamAtArcLength(double s) const override;
  void GetVertices(std::vector<MbCartPoint3D>& vertices) const override;
  SPtr<MbCurve3D> Reversed() const override;

private:
  // Index of the segment that t lies on (t already wrapped), 0..count-2.
  std::size_t SegmentOf(double t) const;

  std::vector<MbCartPoint3D> m_points;
};
