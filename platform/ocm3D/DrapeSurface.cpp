#include "DrapeSurface.h"

#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace ocm3D {

namespace {

// A face's surface as a projection evaluates it, read once: a plane's,
// cylinder's or sphere's frame and radius and the face's sense, so that
// the point and normal at the parameters found are worked out in place
// (the same operations as the kernel's, in its order, and so the same
// numbers), the normal from the sine and cosine the point took. Kind
// Faces for any other face, which the kernel evaluates.
struct FaceForm {
  DrapeSurface::Kind kind = DrapeSurface::Kind::Faces;
  const MbSurface* surface = nullptr;
  MbCartPoint3D origin;
  MbVector3D x, y, z;
  double radius = 0.0;
  bool sameSense = true;
};

// A plane's, cylinder's or sphere's frame and radius taken into `form`.
template <class Surface>
void takeFrame(const Surface& surface, FaceForm& form) {
  const MbPlacement3D& frame = surface.GetPlacement();
  form.origin = frame.GetOrigin();
  form.x = frame.GetAxisX();
  form.y = frame.GetAxisY();
  form.z = frame.GetAxisZ();
}

// The place of the face of `form` nearest to `point`, with its normal (the
// face's sense applied), as the face's NearPointProjection, PointOn and
// Normal give them; false where they fail.
bool nearestOn(const FaceForm& form, const MbCartPoint3D& point, DrapePlace& place) {
  using Kind = DrapeSurface::Kind;
  // A point of the frame's local coordinates in space, as
  // MbPlacement3D::ToGlobal takes it.
  auto global = [&](double a, double b, double c) { return form.x * a + form.y * b + form.z * c; };
  double& u = place.u;
  double& v = place.v;
  MbVector3D normal;
  switch (form.kind) {
    case Kind::Plane: {
      const MbVector3D local = point - form.origin;
      u = std::clamp(local.Dot(form.x), form.surface->GetUMin(), form.surface->GetUMax());
      v = std::clamp(local.Dot(form.y), form.surface->GetVMin(), form.surface->GetVMax());
      place.point = form.origin + global(u, v, 0.0);
      normal = form.z;
      break;
    }
    case Kind::Cylinder: {
      if (!form.surface->NearPointProjection(point, u, v)) return false;
      const double c = std::cos(u), s = std::sin(u);
      place.point = form.origin + global(form.radius * c, form.radius * s, v);
      normal = global(c, s, 0.0);
      break;
    }
    case Kind::Sphere: {
      if (!form.surface->NearPointProjection(point, u, v)) return false;
      const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
      normal = global(cv * cu, cv * su, sv);
      place.point = form.origin + normal * form.radius;
      break;
    }
    default: return false;
  }
  place.normal = form.sameSense ? normal : -normal;
  return true;
}

// A mesh's triangle centres in a k-d tree. A nearest-point query takes the
// nearest centres, then every triangle whose centre is within the best
// distance found plus the largest triangle radius: no nearer triangle can
// lie outside that ball, so the answer is exact.
struct MeshIndex {
  using Tree =
      nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, PointCloud>, PointCloud, 3, std::size_t>;

  const MbMeshSurface* surface = nullptr;
  PointCloud centres;
  std::vector<std::size_t> triangles;  // the triangle of each centre
  double radius = 0.0;                 // the largest distance from a centre to its corners
  std::unique_ptr<Tree> tree;

  explicit MeshIndex(const MbMeshSurface& mesh) : surface(&mesh) {
    const MbPolymesh& polymesh = mesh.GetMesh();
    const auto& points = polymesh.GetPoints();
    for (std::size_t i = 0; i < polymesh.GetTriangles().size(); ++i) {
      const auto& t = polymesh.GetTriangles()[i];
      if (t[0] >= points.size() || t[1] >= points.size() || t[2] >= points.size()) continue;
      const MbCartPoint3D& a = points[t[0]];
      const MbCartPoint3D& b = points[t[1]];
      const MbCartPoint3D& c = points[t[2]];
      const MbCartPoint3D centre((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0);
      radius = std::max({radius, centre.DistanceToPoint(a), centre.DistanceToPoint(b), centre.DistanceToPoint(c)});
      centres.points.push_back(centre);
      triangles.push_back(i);
    }
    tree = std::make_unique<Tree>(3, centres, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  }

  bool nearest(const MbCartPoint3D& point, MbCartPoint3D& foot, std::size_t& triangle) const {
    if (centres.points.empty()) return false;
    const double query[3] = {point.x, point.y, point.z};
    constexpr std::size_t wanted = 4;
    std::size_t found[wanted];
    double squared[wanted];
    const std::size_t count = tree->knnSearch(query, std::min(wanted, centres.points.size()), found, squared);
    double best = std::numeric_limits<double>::infinity();
    auto consider = [&](std::size_t centre) {
      MbCartPoint3D candidate;
      if (!surface->GetMesh().NearestPointOnTriangle(triangles[centre], point, candidate)) return;
      const double distance = point.DistanceToPoint(candidate);
      if (distance < best) {
        best = distance;
        foot = candidate;
        triangle = triangles[centre];
      }
    };
    for (std::size_t i = 0; i < count; ++i) consider(found[i]);
    const double reach = best + radius;
    std::vector<std::pair<std::size_t, double>> matches;
    tree->radiusSearch(query, reach * reach, matches, nanoflann::SearchParams(32, 0.0F, false));
    for (const auto& match : matches) consider(match.first);
    return std::isfinite(best);
  }
};

// The angle from `from` to `to` brought into (-pi, pi].
double turn(double from, double to) {
  double delta = std::remainder(to - from, 2.0 * Math::pi);
  return delta <= -Math::pi ? delta + 2.0 * Math::pi : delta;
}

MbVector3D inTangentPlane(const MbVector3D& vector, const MbVector3D& normal) {
  return (vector - normal * vector.Dot(normal)).Unit();
}

}  // namespace

// How the surface reads one face: its kind as distance() and direction()
// measure on it, and how a projection asks it: a plane, cylinder or sphere
// of the kernel's own classes evaluated in place (`form`; a class derived
// from one may evaluate otherwise, and the kernel is asked), a mesh through
// its index, any other face through the kernel.
struct DrapeSurface::FaceReading {
  Kind kind = Kind::Faces;
  FaceForm form;
  std::unique_ptr<MeshIndex> mesh;
};

DrapeSurface::FaceReading DrapeSurface::readFace(const MbFace& face) {
  FaceReading reading;
  const MbSurface* surface = face.GetSurface().get();
  if (!surface) return reading;
  FaceForm& form = reading.form;
  form.surface = surface;
  form.sameSense = face.IsSameSense();
  // Only the kernel's own classes are evaluated in place.
  const std::type_info& type = typeid(*surface);
  // A cylinder or sphere of a positive radius is read as `kind`, and in
  // place when it is of that kernel class itself.
  auto readRound = [&](const auto& round, Kind kind) {
    if (!(round.GetRadius() > 0.0)) return;
    reading.kind = kind;
    if (type != typeid(std::remove_cvref_t<decltype(round)>)) return;
    form.kind = kind;
    form.radius = round.GetRadius();
    takeFrame(round, form);
  };
  if (const auto* mesh = dynamic_cast<const MbMeshSurface*>(surface)) {
    reading.mesh = std::make_unique<MeshIndex>(*mesh);
  } else if (const auto* plane = dynamic_cast<const MbPlane*>(surface)) {
    reading.kind = Kind::Plane;
    if (type == typeid(MbPlane)) {
      form.kind = Kind::Plane;
      takeFrame(*plane, form);
    }
  } else if (const auto* cylinder = dynamic_cast<const MbCylinderSurface*>(surface)) {
    readRound(*cylinder, Kind::Cylinder);
  } else if (const auto* sphere = dynamic_cast<const MbSphereSurface*>(surface)) {
    readRound(*sphere, Kind::Sphere);
  }
  return reading;
}

DrapeSurface::DrapeSurface(SPtr<MbFaceShell> shell) : m_shell(std::move(shell)) {
  if (!m_shell) return;
  for (const SPtr<MbFace>& face : m_shell->GetFaces()) m_faces.push_back(readFace(*face));
  if (m_faces.size() == 1) m_kind = m_faces.front().kind;
}

DrapeSurface::Kind DrapeSurface::faceKind(std::size_t index) const {
  return index < m_faces.size() ? m_faces[index].kind : Kind::Faces;
}

DrapeSurface::~DrapeSurface() = default;

bool DrapeSurface::project(const MbCartPoint3D& point, DrapePlace& place) const {
  if (isEmpty()) return false;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < m_shell->GetFacesCount(); ++i) {
    const MbFace& face = *m_shell->GetFace(i);
    DrapePlace candidate;
    candidate.faceIndex = i;
    const FaceReading& reading = m_faces[i];
    if (reading.form.kind != Kind::Faces) {
      // In place: the normal comes with the point, and a face's normal
      // never fails where its point does not.
      if (!nearestOn(reading.form, point, candidate)) continue;
      const double distance = std::sqrt((point - candidate.point).Length2());
      if (!(distance < best)) continue;
      best = distance;
      place = candidate;
      continue;
    }
    if (const MeshIndex* mesh = reading.mesh.get()) {
      std::size_t triangle = 0;
      if (!mesh->nearest(point, candidate.point, triangle)) continue;
      candidate.normal = mesh->surface->GetMesh().TriangleNormal(triangle);
      if (!face.IsSameSense()) candidate.normal = -candidate.normal;
      const MbCartPoint3D local = mesh->surface->GetPlacement().ToLocal(candidate.point);
      candidate.u = local.x;
      candidate.v = local.y;
    } else if (!face.NearPointProjection(point, candidate.u, candidate.v) ||
               !face.PointOn(candidate.u, candidate.v, candidate.point)) {
      continue;
    }
    const double distance = point.DistanceToPoint(candidate.point);
    if (!(distance < best)) continue;
    // The normal only of a face nearer than those before: a face farther
    // off is not taken whatever its normal, and one whose normal cannot be
    // had is passed over, as before.
    if (!reading.mesh && !face.Normal(candidate.u, candidate.v, candidate.normal)) continue;
    best = distance;
    place = candidate;
  }
  return std::isfinite(best);
}

void putOntoSurface(const DrapeSurface& surface, std::span<MbCartPoint3D> points) {
  for (MbCartPoint3D& point : points) {
    DrapePlace place;
    if (surface.projectOnward(point, place)) point = place.point;
  }
}

bool DrapeSurface::projectOnward(const MbCartPoint3D& point, DrapePlace& place) const {
  DrapePlace edge;
  if (!project(point, edge)) return false;
  // Over or under the surface: the place itself.
  const MbVector3D n = edge.normal.Unit(), off = point - edge.point;
  if ((off - n * n.Dot(off)).Length() <= Math::lengthAccuracy) {
    place = edge;
    return true;
  }
  const MbFace& face = *m_shell->GetFace(edge.faceIndex);
  const MbSurface* surface = face.GetSurface().get();
  // An angle about an axis, the turn of it nearest the face's box.
  auto about = [&](double angle) {
    const double middle = 0.5 * (surface->GetUMin() + surface->GetUMax());
    return middle + std::remainder(angle - middle, 2.0 * Math::pi);
  };
  DrapePlace onward;
  onward.faceIndex = edge.faceIndex;
  switch (faceKind(edge.faceIndex)) {
    case Kind::Plane: {
      const MbCartPoint3D local = static_cast<const MbPlane*>(surface)->GetPlacement().ToLocal(point);
      onward.u = local.x;
      onward.v = local.y;
      break;
    }
    case Kind::Cylinder: {
      const MbCartPoint3D local = static_cast<const MbCylinderSurface*>(surface)->GetPlacement().ToLocal(point);
      if (!(std::hypot(local.x, local.y) > 0.0)) return false;
      onward.u = about(std::atan2(local.y, local.x));
      onward.v = local.z;
      break;
    }
    case Kind::Sphere: {
      const MbCartPoint3D local = static_cast<const MbSphereSurface*>(surface)->GetPlacement().ToLocal(point);
      const double rho = std::hypot(local.x, local.y);
      if (!(rho > 0.0 || local.z != 0.0)) return false;
      onward.u = about(rho > 0.0 ? std::atan2(local.y, local.x) : edge.u);
      onward.v = std::atan2(local.z, rho);
      break;
    }
    default: return false;
  }
  if (!face.PointOn(onward.u, onward.v, onward.point) || !face.Normal(onward.u, onward.v, onward.normal)) return false;
  place = onward;
  return true;
}

double DrapeSurface::distance(const DrapePlace& a, const DrapePlace& b) const {
  if (a.faceIndex == b.faceIndex) {
    const Kind kind = faceKind(a.faceIndex);
    const MbSurface* surface = kind == Kind::Faces ? nullptr : m_shell->GetFace(a.faceIndex)->GetSurface().get();
    if (kind == Kind::Cylinder) {
      const auto* cylinder = static_cast<const MbCylinderSurface*>(surface);
      return std::hypot(cylinder->GetRadius() * turn(a.u, b.u), b.v - a.v);
    }
    if (kind == Kind::Sphere) {
      const auto* sphere = static_cast<const MbSphereSurface*>(surface);
      const MbCartPoint3D& centre = sphere->GetPlacement().GetOrigin();
      const MbVector3D na = (a.point - centre).Unit(), nb = (b.point - centre).Unit();
      return sphere->GetRadius() * std::atan2(na.Cross(nb).Length(), na.Dot(nb));
    }
  }
  return a.point.DistanceToPoint(b.point);
}

MbVector3D DrapeSurface::direction(const DrapePlace& a, const DrapePlace& b) const {
  if (a.faceIndex == b.faceIndex) {
    const Kind kind = faceKind(a.faceIndex);
    const MbSurface* surface = kind == Kind::Faces ? nullptr : m_shell->GetFace(a.faceIndex)->GetSurface().get();
    if (kind == Kind::Plane) return (b.point - a.point).Unit();
    if (kind == Kind::Cylinder) {
      const auto* cylinder = static_cast<const MbCylinderSurface*>(surface);
      const MbPlacement3D& place = cylinder->GetPlacement();
      const MbVector3D around = place.ToGlobal(MbVector3D(-std::sin(a.u), std::cos(a.u), 0.0));
      return (around * (cylinder->GetRadius() * turn(a.u, b.u)) + place.GetAxisZ() * (b.v - a.v)).Unit();
    }
    if (kind == Kind::Sphere) {
      const auto* sphere = static_cast<const MbSphereSurface*>(surface);
      const MbCartPoint3D& centre = sphere->GetPlacement().GetOrigin();
      const MbVector3D na = (a.point - centre).Unit(), nb = (b.point - centre).Unit();
      return inTangentPlane(nb, na);
    }
  }
  return inTangentPlane(b.point - a.point, a.normal);
}

}  // namespace ocm3D
