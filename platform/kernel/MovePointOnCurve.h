#pragma once

#include "MbCartPoint3D.h"
#include "MbCurve3D.h"
#include "MbExport.h"

// Moving along a curve by arc length.
//
// Inputs:  curve; t, the parameter to start from; distance in mm (a negative
//          distance moves the other way); forward, true to move toward
//          growing t.
// Output:  moveParamOnCurve gives the parameter reached, movePointOnCurve the
//          point there.
// A closed curve wraps round past its seam; an open one stops at its ends
// (moving 30 mm forward from 10 mm before the end gives the end point). A
// start parameter outside an open curve's range counts from the nearer end.
// A curve of zero length gives back t (and the point at t). Exact, since
// every curve is piecewise linear.
//
// Example: on the polyline (0,0,0)-(10,0,0)-(10,10,0),
//   movePointOnCurve(line, 0.5, 7, true) == (10, 2, 0).
MB_EXPORT double moveParamOnCurve(const MbCurve3D& curve, double t, double distance, bool forward);
MB_EXPORT MbCartPoint3D movePointOnCurve(const MbCurve3D& curve, double t, double distance, bool forward);
