/*
 * Turns points and vectors into coloured polylines whose size depends on the display sag alone.
 * Both public builders work out their size once, step from each point with along() and append what
 * polyline() makes. Each figure is a single line, so it retraces its own strokes instead of
 * lifting the pen.
 */
#include "Mesher.h"

#include "MbAttribute.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ocm3D {

namespace {

SPtr<MbFloatPolygon3D> polyline(std::initializer_list<MbCartPoint3D> points, std::uint32_t color) {
  auto line = std::make_shared<MbFloatPolygon3D>();
  for (const MbCartPoint3D& p : points) line->AddPoint(MbFloatPoint3D(p));
  line->SetColor(color);
  line->AddAttribute(std::make_shared<MbVisual>());
  return line;
}

MbCartPoint3D along(const MbCartPoint3D& p, const MbVector3D& v, double t) {
  return MbCartPoint3D(p.x + v.x * t, p.y + v.y * t, p.z + v.z * t);
}

}  // namespace

double Mesher::markSize(double sag) {
  // A sag of 0.1 gives 2.0; 0.01 would give 0.2 and is raised to 0.5, and 1.0 is cut to 5.0.
  return std::clamp(sag * 20.0, 0.5, 5.0);
}

double Mesher::arrowLength(double sag) {
  return markSize(sag) * 4.0;
}

void Mesher::getPointsPolygons(const std::vector<MbCartPoint3D>& points, double sag,
                               std::vector<SPtr<MbFloatPolygon3D>>& polys, std::uint32_t color) const {
  const double h = markSize(sag);
  const MbVector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // One line through the three strokes of the cross, back through the point.
  for (const MbCartPoint3D& p : points)
    polys.push_back(polyline({along(p, x, -h), along(p, x, h), p, along(p, y, -h), along(p, y, h), p,
                              along(p, z, -h), along(p, z, h)},
                             color));
}

void Mesher::getVectorsPolygons(const std::vector<MbCartPoint3D>& points, const std::vector<MbVector3D>& vectors,
                                double sag, std::vector<SPtr<MbFloatPolygon3D>>& polys, std::uint32_t color) const {
  const double length = arrowLength(sag);
  for (std::size_t i = 0; i < points.size() && i < vectors.size(); ++i) {
    const MbVector3D& v = vectors[i];
    const double norm = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector has no direction, and dividing by its norm would spoil the points.
    if (norm <= 0.0) continue;
    const MbVector3D unit(v.x / norm, v.y / norm, v.z / norm);
    const MbCartPoint3D tip = along(points[i], unit, length);
    // The head: two strokes back from the tip, in a plane that holds the shaft.
    MbVector3D side = std::fabs(unit.z) < 0.9 ? MbVector3D(-unit.y, unit.x, 0) : MbVector3D(0, -unit.z, unit.y);
    // Never zero: below 0.9 in z the x and y parts keep a length over 0.43, otherwise z itself is
    // at least 0.9. Both forms are perpendicular to `unit`.
    const double sideNorm = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
    side = MbVector3D(side.x / sideNorm, side.y / sideNorm, side.z / sideNorm);
    // For a length of 8 the head starts 2 behind the tip and spreads 0.96 to each side.
    const MbCartPoint3D back = along(tip, unit, -length * 0.25);
    polys.push_back(
        polyline({points[i], tip, along(back, side, length * 0.12), tip, along(back, side, -length * 0.12)}, color));
  }
}

}  // namespace ocm3D
