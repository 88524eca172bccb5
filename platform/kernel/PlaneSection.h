#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbFaceShell.h"
#include "MbMath.h"
#include "MbVector3D.h"

#include <vector>

// The cut of a face shell by a plane, as polylines on the shell.
//
// Each face is cut on its own: a triangle mesh triangle by triangle, any
// other surface over a grid of its parameter box whose crossings are then
// refined onto the plane, so that every point of the result lies on both the
// face and the plane to rounding. The pieces are then joined where their
// ends meet (across the shared edges of faces and the seam of a closed
// surface). Every place carries the face's unit normal there (its sense
// applied), the face index and the parameters.
//
// A polyline of the result has at least two points; a closed one repeats its
// first point at the end. An empty shell, a zero normal or a plane that
// misses the shell gives no polylines; a face lying in the plane gives none
// either (it touches the plane everywhere and crosses it nowhere).
struct MbSectionPolyline {
  std::vector<MbShellPoint> points;
  bool closed = false;
};

// `gridSteps` is the number of grid cells along each parameter of an
// analytic face (the polyline's chords between refined points).
MB_EXPORT std::vector<MbSectionPolyline> planeSection(const MbFaceShell& shell, const MbCartPoint3D& planeOrigin,
                                                     const MbVector3D& planeNormal, int gridSteps = 96);
