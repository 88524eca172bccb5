/*
 * Looks up the live object behind a handle and answers one shape of its geometry, then maps points
 * and curve vertices to surface parameters. The four lookups go through geometryOf, so a handle
 * that resolves to nothing gives an empty answer.
 */
#include "HostGeometry.h"

#include "Handles.h"
#include "Host.h"

#include "MbPlane.h"

namespace ocm3D::detail {

namespace {

// The pointer is borrowed from the host's geometry, so callers take what they need from it at
// once.
const zmapi::host::Geometry* geometryOf(const WrapSomething& handle) {
  zmapi::host::Entity* entity = zmapi::host::resolve(handle);
  return entity ? &entity->geometry() : nullptr;
}

}  // namespace

SPtr<MbCurve3D> curveOf(const WrapSomething& handle) {
  const zmapi::host::Geometry* geometry = geometryOf(handle);
  return geometry ? geometry->curve : nullptr;
}

SPtr<MbFaceShell> shellOf(const WrapSomething& handle) {
  const zmapi::host::Geometry* geometry = geometryOf(handle);
  return geometry ? geometry->shell : nullptr;
}

std::optional<MbCartPoint3D> positionOf(const WrapSomething& handle) {
  const zmapi::host::Geometry* geometry = geometryOf(handle);
  if (!geometry) return std::nullopt;
  if (geometry->point) return geometry->point;
  if (geometry->placement) return geometry->placement->GetOrigin();
  return std::nullopt;
}

std::optional<MbPlacement3D> placementOf(const WrapSomething& handle) {
  const zmapi::host::Geometry* geometry = geometryOf(handle);
  return geometry ? geometry->placement : std::nullopt;
}

bool surfaceParams(const MbFace& face, const MbCartPoint3D& point, MbCartPoint& uv) {
  if (const auto* plane = dynamic_cast<const MbPlane*>(face.GetSurface().get())) {
    // Only local x and y are kept, so a point's height above the plane is dropped.
    MbCartPoint3D local = plane->GetPlacement().ToLocal(point);
    uv = MbCartPoint(local.x, local.y);
    return true;
  }
  return face.NearPointProjection(point, uv.x, uv.y);
}

MbContour parameterOutline(const MbFace* face, const MbCurve3D& curve) {
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  MbContour outline({}, curve.IsClosed());
  for (const MbCartPoint3D& p : vertices) {
    MbCartPoint uv(p.x, p.y);
    // A vertex without parameters is skipped, so the outline may hold fewer points than the curve.
    if (face && !surfaceParams(*face, p, uv)) continue;
    outline.AddPoint(uv);
  }
  return outline;
}

}  // namespace ocm3D::detail
