#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbVector3D.h"

#include <array>
#include <cstddef>
#include <vector>

// A triangle mesh in space (mm): points and triangles as index triples. A
// triangle's normal follows its winding (right-hand rule). Triangles with an
// index out of range are ignored by every query; triangles of zero area count
// for distances (as their edges) but are never hit by a line.
class MB_EXPORT MbPolymesh {
public:
  using Triangle = std::array<std::size_t, 3>;

  // One crossing of a line with a triangle: the line parameter (in units of
  // the direction's length) and the triangle's index.
  struct LineHit {
    double t = 0.0;
    std::size_t triangle = 0;
  };

  MbPolymesh() = default;
  MbPolymesh(std::vector<MbCartPoint3D> points, std::vector<Triangle> triangles);

  const std::vector<MbCartPoint3D>& GetPoints() const { return m_points; }
  const std::vector<Triangle>& GetTriangles() const { return m_triangles; }
  bool IsEmpty() const { return m_triangles.empty(); }
  // Adds a triangle of three new points.
  void AddTriangle(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbCartPoint3D& c);

  // Unit normal of triangle i; zero for a degenerate or invalid triangle.
  MbVector3D TriangleNormal(std::size_t i) const;

  // The point of the mesh nearest to `point` and its triangle (the first on
  // ties). False, outputs untouched, for a mesh without valid triangles.
  bool NearestPoint(const MbCartPoint3D& point, MbCartPoint3D& nearest, std::size_t& triangle) const;
  // The point of triangle i nearest to `point`; false, output untouched, for
  // an invalid triangle.
  bool NearestPointOnTriangle(std::size_t i, const MbCartPoint3D& point, MbCartPoint3D& nearest) const;

  // Distance from `point` to the mesh, signed: positive on the side the
  // nearest triangle's normal points to, negative behind it (take the
  // absolute value for a plain distance). +infinity for an empty mesh.
  double DistanceToPoint(const MbCartPoint3D& point) const;

  // Every crossing of the whole line origin + t * direction (t of any sign)
  // with the mesh, in triangle order. A direction of zero length hits nothing;
  // a line in a triangle's plane does not hit it.
  void IntersectLine(const MbCartPoint3D& origin, const MbVector3D& direction, std::vector<LineHit>& hits) const;

private:
  bool Corners(std::size_t i, MbCartPoint3D& a, MbCartPoint3D& b, MbCartPoint3D& c) const;

  std::vector<MbCartPoint3D> m_points;
  std::vector<Triangle> m_triangles;
};
