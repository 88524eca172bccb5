/*
 * Treats a triangle mesh in world coordinates as a surface over the placement's XY plane. The
 * constructor measures the parameter box from the mesh's points in local coordinates. PointOn and
 * Normal both go through TopHit, so they agree on the triangle they answer for. The two
 * projections run the other way: they find a point on the mesh in world coordinates and return its
 * local x and y.
 */
#include "MbMeshSurface.h"

#include "MbRect.h"

#include <algorithm>
#include <utility>
#include <vector>

MbMeshSurface::MbMeshSurface(const MbPlacement3D& placement, MbPolymesh mesh)
    : MbSurface(0.0, 0.0, 0.0, 0.0), m_placement(placement), m_mesh(std::move(mesh)) {
  MbRect box;
  for (const MbCartPoint3D& p : m_mesh.GetPoints()) {
    const MbCartPoint3D local = m_placement.ToLocal(p);
    box.Include(MbCartPoint{local.x, local.y});
  }
  if (!box.IsEmpty())
    SetBox(box.left, box.right, box.bottom, box.top);
}

bool MbMeshSurface::TopHit(double u, double v, MbPolymesh::LineHit& hit) const {
  std::vector<MbPolymesh::LineHit> hits;
  m_mesh.IntersectLine(m_placement.ToGlobal(MbCartPoint3D{u, v, 0.0}), m_placement.GetAxisZ(), hits);
  if (hits.empty())
    return false;
  // The line starts on the reference plane and runs along the unit Z axis, so t is the local
  // height in mm, negative below the plane, and the largest t is the top crossing.
  hit = *std::max_element(hits.begin(), hits.end(),
                          [](const MbPolymesh::LineHit& a, const MbPolymesh::LineHit& b) { return a.t < b.t; });
  return true;
}

bool MbMeshSurface::PointOn(double u, double v, MbCartPoint3D& point) const {
  MbPolymesh::LineHit hit;
  if (!TopHit(u, v, hit))
    return false;
  point = m_placement.ToGlobal(MbCartPoint3D{u, v, hit.t});
  return true;
}

bool MbMeshSurface::Normal(double u, double v, MbVector3D& normal) const {
  MbPolymesh::LineHit hit;
  if (!TopHit(u, v, hit))
    return false;
  normal = m_mesh.TriangleNormal(hit.triangle);
  return true;
}

// Where the mesh folds over, the nearest point may lie on a lower layer; PointOn at the returned
// (u, v) then gives the top layer instead.
bool MbMeshSurface::NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const {
  MbCartPoint3D nearest;
  std::size_t triangle = 0;
  if (!m_mesh.NearestPoint(point, nearest, triangle))
    return false;
  const MbCartPoint3D local = m_placement.ToLocal(nearest);
  u = local.x;
  v = local.y;
  return true;
}

bool MbMeshSurface::DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u,
                                          double& v, double& distance) const {
  std::vector<MbPolymesh::LineHit> hits;
  m_mesh.IntersectLine(origin, direction.Unit(), hits);
  const MbPolymesh::LineHit* first = nullptr;
  for (const MbPolymesh::LineHit& hit : hits) {
    // IntersectLine reports crossings on the whole line, so those behind the start are dropped
    // here, with a small slack for a start lying on the mesh. Hits at -5, 7 and 2 give 2.
    if (hit.t >= -Math::region && (!first || hit.t < first->t))
      first = &hit;
  }
  if (!first)
    return false;
  const MbCartPoint3D local = m_placement.ToLocal(origin + direction.Unit() * first->t);
  u = local.x;
  v = local.y;
  distance = first->t;
  return true;
}
