#pragma once

#include "MbCartPoint3D.h"
#include "MbCurve3D.h"
#include "MbExport.h"
#include "MbFaceShell.h"
#include "MbVector3D.h"

#include <vector>

// Samples a contour that lies on a face shell, with the shell's normal at
// every sample, for drawing it just above the surface.
//
// Inputs:  contour, any curve (its vertex chain is sampled); shell, null or
//          empty allowed; offset in mm: every point is moved by offset times
//          its normal (a negative offset moves it below the surface);
//          straightLen in mm: a piece longer than this is cut into equal parts
//          no longer than it (0 or less: the vertices only; at most 100 000
//          parts a piece); curveSag, the density of the samples where the
//          pieces cut across a curved shell (0 to 10, see refineOnShell: n
//          lays cut points on the shell until every piece's middle lies
//          within 0.05 mm x 2^(5 - n) of it).
// Output:  appended to `points` and `normals`, one normal per point in the
//          same order (what the lists held stays in front): the vertices from
//          start to end with the cut points between them, so a closed contour
//          ends on its first point again. The straight cuts of a piece whose
//          two ends lie on the shell are laid onto it at their nearest points
//          (on a curved surface the piece is a chord under or over it); those
//          of any other piece stay on the piece. The
//          normal is the unit normal of the shell at the place nearest to the
//          point. Without a shell the points are not moved and the normals
//          are zero vectors.
// Result:  true when every point got a surface normal; a contour without
//          points appends nothing and answers true.
//
// Example: the closed square (0,0,0)-(10,0,0)-(10,10,0)-(0,10,0)-(0,0,0) on
//          the plane z = 0 with straightLen 5 and offset 1 gives 9 points at
//          z = 1, each with the normal (0, 0, 1).
MB_EXPORT bool getPointsAndNormalsOnContour(const MbCurve3D& contour, const MbFaceShell* shell, double offset,
                                            double straightLen, double curveSag,
                                            std::vector<MbCartPoint3D>& points, std::vector<MbVector3D>& normals);
