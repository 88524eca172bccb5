/*
 * Places handles on a line, finds the point of that line nearest a cursor ray, and checks typed
 * numbers. setLine normalizes the direction, so a value is a length along the line and later
 * formulas need no division by the direction's length. Changing a value does not move what is
 * drawn until refresh records the new position.
 */
#include "HotPoint.h"

#include <cmath>

namespace vzx22 {

namespace {

double dot(const MbVector3D& a, const MbVector3D& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

MbVector3D unit(const MbVector3D& v) {
  double length = std::sqrt(dot(v, v));
  if (length < 1e-12) return {0.0, 0.0, 0.0};
  return {v.x / length, v.y / length, v.z / length};
}

MbVector3D between(const MbCartPoint3D& from, const MbCartPoint3D& to) {
  return {to.x - from.x, to.y - from.y, to.z - from.z};
}

}  // namespace

HotPoint::HotPoint(zmapi::IZenmarDocument3DPtr document, int id, bool active, bool subActive, bool visible)
    : m_document(std::move(document)), m_id(id), m_active(active), m_subActive(subActive), m_visible(visible) {}

void HotPoint::setLine(const MbCartPoint3D& origin, const MbVector3D& direction) {
  m_origin = origin;
  m_direction = unit(direction);
  m_value = 0.0;
}

void HotPoint::updateByValue(double value) {
  m_value = value;
}

MbCartPoint3D HotPoint::getPosition() const {
  return {m_origin.x + m_direction.x * m_value, m_origin.y + m_direction.y * m_value,
          m_origin.z + m_direction.z * m_value};
}

double HotPoint::valueNearestTo(const MbCartPoint3D& point, const MbVector3D& direction) const {
  // Closest points of the line o + s·d and the ray p + t·r (d, r unit).
  MbVector3D r = unit(direction);
  MbVector3D w = between(point, m_origin);
  double b = dot(m_direction, r);
  double dw = dot(m_direction, w), rw = dot(r, w);
  double denominator = 1.0 - b * b;
  // The stored direction is unit or zero, so its square is about 1 or 0; a zero one leaves the
  // value alone.
  if (dot(m_direction, m_direction) < 0.5) return m_value;
  if (denominator < 1e-12) return -dw;
  // With the origin at 0, d = (1, 0, 0) and a ray through (0, -4, 0) along (0.6, 0.8, 0): b = 0.6,
  // dw = 0, rw = 3.2, giving 1.92 / 0.64 = 3.
  return (b * rw - dw) / denominator;
}

double HotPoint::distanceToRay(const MbCartPoint3D& point, const MbVector3D& direction) const {
  MbCartPoint3D at = getPosition();
  MbVector3D r = unit(direction);
  MbVector3D w = between(point, at);
  // t may be negative, so the ray counts as a line endless both ways.
  double t = dot(w, r);
  MbVector3D off{w.x - r.x * t, w.y - r.y * t, w.z - r.z * t};
  return std::sqrt(dot(off, off));
}

void HotPoint::refresh() {
  ++m_refreshes;
  m_drawn = m_visible;
  m_drawnAt = getPosition();
}

void EditWidgetWrap::setRange(double minValue, double maxValue) {
  m_min = minValue;
  m_max = maxValue;
  m_hasRange = true;
}

bool EditWidgetWrap::enterValue(double value) {
  // NaN would pass both range comparisons, hence the finite test; the bounds themselves are
  // accepted.
  if (!std::isfinite(value) || (m_hasRange && (value < m_min || value > m_max))) return false;
  m_value = value;
  return true;
}

}  // namespace vzx22
