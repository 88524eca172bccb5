/*
 * Moves along a curve by turning the parameter into arc length, shifting it and converting back.
 */
#include "MovePointOnCurve.h"

#include <algorithm>
#include <cmath>

double moveParamOnCurve(const MbCurve3D& curve, double t, double distance, bool forward) {
  const double length = curve.Length();
  if (length <= 0.0)
    return t;
  double s = curve.ArcLengthAt(t) + (forward ? distance : -distance);
  if (curve.IsClosed()) {
    // fmod keeps the sign: on a length of 40, -5 stays -5 and becomes 35 below.
    s = std::fmod(s, length);
    if (s < 0.0)
      s += length;
  } else {
    s = std::clamp(s, 0.0, length);
  }
  return curve.ParamAtArcLength(s);
}

MbCartPoint3D movePointOnCurve(const MbCurve3D& curve, double t, double distance, bool forward) {
  return curve.PointOn(moveParamOnCurve(curve, t, distance, forward));
}
