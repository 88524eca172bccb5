#pragma once
// Marking a triangle mesh up into parts by curves: the edges between
// neighbouring triangles that a curve crosses (or runs along) become
// boundaries, and the triangles that reach each other without crossing one
// form a part.
#include "MbCurve3D.h"
#include "MbExport.h"
#include "MbPolymesh.h"
#include "SPtr.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

// How curves are laid onto a mesh for a markup; only the projection of
// their points across the mesh's surface (4) is known.
enum ProjProcessingMethod : int { ppm_AcrossSurface = 4 };

// The curves a markup cuts a mesh along.
class MB_EXPORT MbCurvePolymeshProjectParams {
public:
  explicit MbCurvePolymeshProjectParams(ProjProcessingMethod method = ppm_AcrossSurface) : m_method(method) {}
  // A curve with at least two vertices; `insertCheckOpen`: a closed curve
  // is taken with its closing stretch too.
  void AddCurve(const SPtr<MbCurve3D>& curve, bool insertCheckOpen);
  const std::vector<std::vector<MbCartPoint3D>>& GetCurves() const { return m_curves; }
  ProjProcessingMethod GetMethod() const { return m_method; }

private:
  ProjProcessingMethod m_method;
  std::vector<std::vector<MbCartPoint3D>> m_curves;
};

namespace PolymeshUtil {

// The boundaries of a markup over one mesh: pairs of neighbouring triangles
// (by index, the smaller first) whose shared edge is a boundary.
class MB_EXPORT MbHalfedgeBoundaryCriterionSimpleAttr {
public:
  explicit MbHalfedgeBoundaryCriterionSimpleAttr(const MbPolymesh& mesh) : m_mesh(mesh) {}
  const MbPolymesh& GetMesh() const { return m_mesh; }
  void SetBoundary(std::size_t a, std::size_t b) { m_boundaries.insert(std::minmax(a, b)); }
  bool IsBoundary(std::size_t a, std::size_t b) const { return m_boundaries.count(std::minmax(a, b)) != 0; }
  bool IsMarked() const { return m_marked; }
  void SetMarked(bool marked) { m_marked = marked; }

private:
  MbPolymesh m_mesh;
  std::set<std::pair<std::size_t, std::size_t>> m_boundaries;
  bool m_marked = false;
};

// Every pair of triangles sharing an edge (by point indices), the smaller
// index first, in triangle order.
MB_EXPORT std::vector<std::pair<std::size_t, std::size_t>> neighbourTriangles(const MbPolymesh& mesh);

// Marks as boundaries the shared edges the curves cross: seen along the two
// triangles' mean normal, a curve stretch crosses the line between their
// centroids. False (nothing marked) for a mesh without triangles or
// without curves.
MB_EXPORT bool markupPolymeshByCutCurves(const MbCurvePolymeshProjectParams& params,
                                         MbHalfedgeBoundaryCriterionSimpleAttr& attr);

// The parts of a marked mesh: each a list of triangle indices reaching one
// another across edges that are no boundary, in increasing order; parts in
// the order of their first triangle. None for a mesh not marked up.
MB_EXPORT std::vector<std::vector<std::size_t>> getPolymeshMarkupParts(const MbHalfedgeBoundaryCriterionSimpleAttr& attr);

// A mesh of the given triangles of `mesh` alone (out-of-range indices left
// out), with the points they use.
MB_EXPORT MbPolymesh getCopyPolymeshByFacets(const MbPolymesh& mesh, const std::vector<std::size_t>& facets);

}  // namespace PolymeshUtil
