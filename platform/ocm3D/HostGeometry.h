#pragma once
// Private to the object model: the shapes of the host objects that records
// refer to, and points of those shapes as surface parameters.
#include "Wrap.h"

#include "MbCartPoint.h"
#include "MbCartPoint3D.h"
#include "MbContour.h"
#include "MbCurve3D.h"
#include "MbFace.h"
#include "MbFaceShell.h"
#include "MbPlacement3D.h"
#include "SPtr.h"

#include <optional>
#include <vector>

namespace ocm3D::detail {

// The curve, faces or position of the live object a handle names; empty
// when the handle names no live object or the object has no such shape. A
// position is the object's point, else the origin of its placement.
SPtr<MbCurve3D> curveOf(const WrapSomething& handle);
SPtr<MbFaceShell> shellOf(const WrapSomething& handle);
std::optional<MbCartPoint3D> positionOf(const WrapSomething& handle);
// The placement of a coordinate system the handle names; empty otherwise.
std::optional<MbPlacement3D> placementOf(const WrapSomething& handle);

// Surface parameters of `point` on `face`. A plane answers the point's local
// coordinates, also beyond its box, so that a curve reaching past the face
// keeps its direction; other surfaces answer their nearest point in the box.
bool surfaceParams(const MbFace& face, const MbCartPoint3D& point, MbCartPoint& uv);

// The vertices of `curve` as surface parameters on `face` (closed as the
// curve is); on no face, their x and y.
MbContour parameterOutline(const MbFace* face, const MbCurve3D& curve);

}  // namespace ocm3D::detail
