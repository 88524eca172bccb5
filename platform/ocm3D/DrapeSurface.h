#pragma once
// The surface a drape net is laid on: a face shell of planes, cylinders,
// spheres and triangle meshes, seen as one surface across the faces' shared
// edges. It projects points onto the shell and measures lengths and
// directions on it, exactly on each analytic face and by chords elsewhere.
#include "Ocm3DExport.h"

#include "MbCartPoint3D.h"
#include "MbFaceShell.h"
#include "MbVector3D.h"
#include "SPtr.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace ocm3D {

// A place on the drape surface: the point, the face's unit normal there (its
// sense applied), the face's index in the shell and its surface parameters.
using DrapePlace = MbShellPoint;

// The points of a point set as nanoflann reads them.
struct PointCloud {
  std::vector<MbCartPoint3D> points;
  std::size_t kdtree_get_point_count() const { return points.size(); }
  double kdtree_get_pt(std::size_t i, std::size_t dim) const {
    return dim == 0 ? points[i].x : dim == 1 ? points[i].y : points[i].z;
  }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};

class OCM3D_EXPORT DrapeSurface {
public:
  // The shell is kept; the triangle meshes among its faces get a spatial
  // index for their nearest-point queries, built here once.
  explicit DrapeSurface(SPtr<MbFaceShell> shell);
  ~DrapeSurface();
  DrapeSurface(const DrapeSurface&) = delete;
  DrapeSurface& operator=(const DrapeSurface&) = delete;

  const SPtr<MbFaceShell>& shell() const { return m_shell; }
  bool isEmpty() const { return !m_shell || m_shell->IsEmpty(); }

  // What the shell is for evaluating it in closed form: one plane, one
  // cylinder or one sphere (of a positive radius); Faces for any other.
  enum class Kind { Faces, Plane, Cylinder, Sphere };
  Kind kind() const { return m_kind; }

  // The place of the shell nearest to `point` (each face's nearest point
  // inside its parameter box, the nearest face winning); false for an empty
  // shell or a face that cannot answer.
  bool project(const MbCartPoint3D& point, DrapePlace& place) const;

  // As project, but where `point` lies past the shell's edge, the place
  // nearest to it on the surface of the face whose edge is nearest,
  // continued past that face's parameter box as the surface goes on: a
  // plane as itself, a cylinder round its axis and along it, a sphere round
  // its centre. The place has that face's index and its parameters, outside
  // the box. False where that face is a mesh, which goes on nowhere.
  bool projectOnward(const MbCartPoint3D& point, DrapePlace& place) const;

  // The length of the shortest path on the surface from `a` to `b`, for
  // places near each other: exact on one plane, cylinder or sphere (the
  // cylinder unrolled, the sphere's great circle), the chord on a mesh and
  // between two faces.
  double distance(const DrapePlace& a, const DrapePlace& b) const;

  // The unit tangent at `a` of that path toward `b`: the chord on a plane,
  // the straight line of the unrolled cylinder, the great circle of the
  // sphere; elsewhere the chord laid into the tangent plane at `a`. Zero
  // when `b` is at `a`.
  MbVector3D direction(const DrapePlace& a, const DrapePlace& b) const;

private:
  // How the surface reads each face, once, as it is made.
  struct FaceReading;
  static FaceReading readFace(const MbFace& face);

  // The kind of face `index` as distance() and direction() measure on it.
  Kind faceKind(std::size_t index) const;

  SPtr<MbFaceShell> m_shell;
  std::vector<FaceReading> m_faces;  // one per face of the shell
  Kind m_kind = Kind::Faces;
};

// Points laid between places of the surface (corners of a cell's part
// inside a ply's outline, found on the cell's chords), each put onto the
// surface as projectOnward puts it: a point just past the surface's edge
// (where the outline is that edge) onto the surface continued, as the
// cell's corners there lie, not slid along the surface to its edge. A point
// the surface cannot answer for (an empty shell, past a mesh's edge) stays
// where it is.
OCM3D_EXPORT void putOntoSurface(const DrapeSurface& surface, std::span<MbCartPoint3D> points);

}  // namespace ocm3D
