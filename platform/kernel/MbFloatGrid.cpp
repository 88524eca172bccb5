/*
 * Stores points with their normals and, in Prepare, drops triangles with bad indices and rebuilds
 * the normals when their count differs from the points'.
 */
#include "MbFloatGrid.h"

#include "MbVector3D.h"

#include <algorithm>

void MbFloatGrid::AddPoint(const MbFloatPoint3D& point, const MbFloatVector3D& normal) {
  m_points.push_back(point);
  m_normals.push_back(normal);
}

bool MbFloatGrid::Prepare() {
  const std::size_t count = m_points.size();
  // Must come first, because the summing below indexes without checks. With 4 points, a triangle
  // that names index 4 is removed.
  std::erase_if(m_triangles, [count](const Triangle& t) {
    return std::any_of(t.begin(), t.end(), [count](std::uint32_t i) { return i >= count; });
  });
  if (m_normals.size() != count) {
    // The cross product's length is twice the triangle's area, so summing
    // unnormalised products weights each triangle by its area.
    std::vector<MbVector3D> sums(count);
    auto at = [this](std::uint32_t i) { return MbVector3D{m_points[i].x, m_points[i].y, m_points[i].z}; };
    for (const Triangle& t : m_triangles) {
      const MbVector3D n = (at(t[1]) - at(t[0])).Cross(at(t[2]) - at(t[0]));
      for (std::uint32_t i : t)
        sums[i] += n;
    }
    m_normals.clear();
    for (const MbVector3D& sum : sums)
      m_normals.emplace_back(sum.Unit());
  }
  // False also when the filter above removed every triangle.
  return !m_triangles.empty();
}
