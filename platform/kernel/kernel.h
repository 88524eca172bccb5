#pragma once

// The geometric kernel: points, vectors, matrices and placements; polyline
// curves and contours in space and in the plane; named faces on planes,
// cylinders, spheres and triangle meshes, gathered in face shells, with
// projections, parameters and contour sampling; polymeshes; display grids and
// polygons with their attributes; rectangles; tolerances.
//
// Lengths are in millimetres and angles in radians throughout. Face
// parameters: a plane's are its local x and y, a cylinder's the angle and the
// height, a sphere's the longitude and the latitude, a mesh's the local x and
// y over its reference plane.
//
// Include this header for all of it, or any single header by its class or
// function name (#include "MbCartPoint3D.h"): the library's folder is its
// public include directory. Headers under detail/ are private to the kernel.
// No kernel function throws for bad geometry; failures are answered as false,
// empty or degenerate results, as each header states.

#include "MbExport.h"
#include "MbMath.h"
#include "SPtr.h"
#include "VersionContainer.h"

#include "MbCartPoint.h"
#include "MbCartPoint3D.h"
#include "MbMatrix3D.h"
#include "MbName.h"
#include "MbPlacement3D.h"
#include "MbVector.h"
#include "MbVector3D.h"

#include "CreateContours.h"
#include "MbContour.h"
#include "MbContour3D.h"
#include "MbCurve3D.h"
#include "MbPolyline3D.h"
#include "MbeSpaceType.h"
#include "MovePointOnCurve.h"

#include "ContourSampling.h"
#include "MbCylinderSurface.h"
#include "MbFace.h"
#include "MbFaceShell.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"
#include "MbSurface.h"
#include "ShellOrientation.h"
#include "ShellQueries.h"
#include "UVHelper.h"

#include "MbAttribute.h"
#include "MbAttributeContainer.h"
#include "MbFloatGrid.h"
#include "MbFloatPoint3D.h"
#include "MbFloatPolygon3D.h"
#include "MbPolymesh.h"
#include "PolymeshUtil.h"
#include "MbRect.h"
#include "WsStyleId.h"
