/*
 * Supplies the periodic parameter wrapping that derived curves share.
 */
#include "MbCurve3D.h"

#include <cmath>

MbCurve3D::~MbCurve3D() = default;

double MbCurve3D::WrapParam(double t) const {
  if (!IsClosed())
    return t;
  const double tmin = GetTMin();
  const double period = GetTMax() - tmin;
  if (period <= 0.0)
    return tmin;
  // Returning early keeps tmax itself, which fmod would turn into tmin.
  if (t >= tmin && t <= tmin + period)
    return t;
  double shifted = std::fmod(t - tmin, period);
  // fmod keeps the dividend's sign: over the range 0 to 4, t = -1 gives -1, then 3.
  if (shifted < 0.0)
    shifted += period;
  return tmin + shifted;
}
