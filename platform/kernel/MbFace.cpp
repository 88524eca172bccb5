/*
 * Forwards queries to the underlying surface, answering false when there is none. The face's sense
 * is applied in Normal alone, so points, parameters and projections are the same for either sense.
 */
#include "MbFace.h"

#include <utility>

MbFace::MbFace(SPtr<MbSurface> surface, MbName name, bool sameSense)
    : m_surface(std::move(surface)), m_name(std::move(name)), m_sameSense(sameSense) {}

bool MbFace::PointOn(double u, double v, MbCartPoint3D& point) const {
  return m_surface && m_surface->PointOn(u, v, point);
}

bool MbFace::Normal(double u, double v, MbVector3D& normal) const {
  // Received in a local so that the caller's normal stays untouched on failure.
  MbVector3D n;
  if (!m_surface || !m_surface->Normal(u, v, n))
    return false;
  normal = m_sameSense ? n : -n;
  return true;
}

bool MbFace::IsParamValid(double u, double v, double tolerance) const {
  MbCartPoint3D point;
  // Evaluating the point also rejects parameters that lie in the box but where the surface has no
  // point.
  return m_surface && m_surface->IsParamInside(u, v, tolerance) && m_surface->PointOn(u, v, point);
}

bool MbFace::NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const {
  return m_surface && m_surface->NearPointProjection(point, u, v);
}

bool MbFace::DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u, double& v,
                                   double& distance) const {
  return m_surface && m_surface->DirectPointProjection(origin, direction, u, v, distance);
}
