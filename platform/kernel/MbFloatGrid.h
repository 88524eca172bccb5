#pragma once

#include "MbAttributeContainer.h"
#include "MbExport.h"
#include "MbFloatPoint3D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A triangle mesh for display: points, one normal per point, triangles as
// triples of point indices. Carries colour and attributes.
class MB_EXPORT MbFloatGrid : public MbAttributeContainer {
public:
  using Triangle = std::array<std::uint32_t, 3>;

  void AddPoint(const MbFloatPoint3D& point) { m_points.push_back(point); }
  void AddPoint(const MbFloatPoint3D& point, const MbFloatVector3D& normal);
  void AddNormal(const MbFloatVector3D& normal) { m_normals.push_back(normal); }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_triangles.push_back({a, b, c}); }

  const std::vector<MbFloatPoint3D>& GetPoints() const { return m_points; }
  const std::vector<MbFloatVector3D>& GetNormals() const { return m_normals; }
  const std::vector<Triangle>& GetTriangles() const { return m_triangles; }
  std::size_t GetPointsCount() const { return m_points.size(); }
  std::size_t GetTrianglesCount() const { return m_triangles.size(); }
  bool IsEmpty() const { return m_triangles.empty(); }

  // Makes the grid ready for display: drops triangles with an index out of
  // range, and when the normals do not match the points one to one, replaces
  // them by normals computed from the triangles (the area-weighted mean of the
  // triangles around each point, zero for a point in none). Answers whether
  // triangles remain.
  bool Prepare();

private:
  std::vector<MbFloatPoint3D> m_points;
  std::vector<MbFloatVector3D> m_normals;
  std::vector<Triangle> m_triangles;
};
