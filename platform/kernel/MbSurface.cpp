/*
 * Keeps the parameter box of a surface; SetBox orders each pair of bounds, and IsParamInside
 * relies on that order.
 */
#include "MbSurface.h"

#include <utility>

MbSurface::MbSurface(double umin, double umax, double vmin, double vmax) { SetBox(umin, umax, vmin, vmax); }

MbSurface::~MbSurface() = default;

void MbSurface::SetBox(double umin, double umax, double vmin, double vmax) {
  // Bounds 5 and 2 are stored as 2 and 5.
  if (umin > umax)
    std::swap(umin, umax);
  if (vmin > vmax)
    std::swap(vmin, vmax);
  m_umin = umin;
  m_umax = umax;
  m_vmin = vmin;
  m_vmax = vmax;
}

bool MbSurface::IsParamInside(double u, double v, double tolerance) const {
  return u >= m_umin - tolerance && u <= m_umax + tolerance && v >= m_vmin - tolerance && v <= m_vmax + tolerance;
}
