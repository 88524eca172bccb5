#pragma once

// Private helpers of the kernel's sources; not part of its interface.

#include "MbMath.h"

#include <cmath>
#include <utility>

namespace kernel_detail {

inline constexpr double fullTurn = 2.0 * Math::pi;

// Brings `angle` (radians) into [low, high] by whole turns. The range spans at
// most one turn. True when the angle falls in the range within `tolerance`;
// `fitted` is then that angle clamped into the range. False otherwise, and
// `fitted` is the end of the range nearer around the circle.
inline bool fitAngle(double angle, double low, double high, double tolerance, double& fitted) {
  double a = low + std::fmod(angle - low, fullTurn);
  if (a < low)
    a += fullTurn;
  if (a <= high + tolerance) {
    fitted = a < high ? a : high;
    return true;
  }
  if (a >= low + fullTurn - tolerance) {
    fitted = low;
    return true;
  }
  fitted = (a - high <= low + fullTurn - a) ? high : low;
  return false;
}

// Real roots of a t^2 + b t + c = 0 (a > 0) in ascending order, computed
// without cancellation; a double root is given twice. False when there are
// none.
inline bool solveQuadratic(double a, double b, double c, double& t1, double& t2) {
  const double discriminant = b * b - 4.0 * a * c;
  if (discriminant < 0.0)
    return false;
  const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
  if (q == 0.0) {
    t1 = t2 = 0.0;
    return true;
  }
  t1 = q / a;
  t2 = c / q;
  if (t1 > t2)
    std::swap(t1, t2);
  return true;
}

} // namespace kernel_detail
