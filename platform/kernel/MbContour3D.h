#pragma once

#include "MbCurve3D.h"
#include "MbExport.h"
#include "MbMath.h"

#include <cstddef>
#include <vector>

// A chain of curves (segments) run one after another, in mm. The parameter
// runs over the segments in order: segment k covers its own parameter span,
// shifted to start where segment k - 1 ended; tmin = 0.
//
// Consecutive segments are expected to meet; a gap is kept as it is (the
// chain jumps). The contour is closed when its end is within the close
// tolerance of its start; contours joined from loose curves carry the joining
// tolerance here. An empty contour answers the origin and length 0.
class MB_EXPORT MbContour3D : public MbCurve3D {
public:
  MbContour3D() = default;
  // Null segments are dropped.
  explicit MbContour3D(std::vector<SPtr<MbCurve3D>> segments, double closeTolerance = Math::region);

  const std::vector<SPtr<MbCurve3D>>& GetSegments() const { return m_segments; }
  std::size_t GetSegmentsCount() const { return m_segments.size(); }
  double GetCloseTolerance() const { return m_closeTolerance; }

  MbeSpaceType IsA() const override { return st_Contour3D; }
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
  // The segment that contour parameter t lies on, and t in its own range.
  std::size_t SegmentOf(double t, double& localT) const;

  std::vector<SPtr<MbCurve3D>> m_segments;
  std::vector<double> m_starts; // contour parameter where each segment begins
  double m_closeTolerance = Math::region;
};
