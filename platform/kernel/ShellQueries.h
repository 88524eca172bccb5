#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbFace.h"
#include "MbFaceShell.h"
#include "MbMath.h"
#include "MbName.h"
#include "MbVector3D.h"
#include "SPtr.h"

#include <vector>

// Queries of points and rays against a face shell. Lengths in mm, parameters
// as the faces define them. A null shell counts as an empty one: every query
// on it answers false. Outputs are written only on success.

// Projection of a ray onto the shell.
// Inputs:  shell; origin; direction (any length, not zero).
// Output:  the first place where the ray from `origin` along `direction`
//          meets a face inside that face's parameter box: point, normal, face
//          index, u, v. Hits up to Math::region behind the origin count.
//          Among faces hit at the same distance, the first face wins.
// Result:  false when the ray misses every face (points away, runs parallel
//          to a plane, passes beside the patches) or the direction is zero.
// Example: a ray from (10, 10, 50) along (0, 0, -1) onto the plane z = 0
//          patch [0, 100] x [0, 50] gives the point (10, 10, 0), u = v = 10.
MB_EXPORT bool getDirectPointProjection(const MbFaceShell* shell, const MbCartPoint3D& origin,
                                        const MbVector3D& direction, MbShellPoint& result);

// The same, answering the surface parameters and the name of the face hit.
MB_EXPORT bool getDirectPointProjection(const MbFaceShell* shell, const MbCartPoint3D& origin,
                                        const MbVector3D& direction, double& u, double& v, MbName& faceName);

// Unit normal of the shell at the place nearest to `point`, however far the
// point is (a point off the surface gets the normal of its foot). False for an
// empty shell.
MB_EXPORT bool getNormalInShellPoint(const MbFaceShell* shell, const MbCartPoint3D& point, MbVector3D& normal);

// Whether `point` lies on a face of the shell within `tolerance` mm.
MB_EXPORT bool isPointOnSurface(const MbFaceShell* shell, const MbCartPoint3D& point,
                                double tolerance = Math::lengthAccuracy);

// Whether (u, v) is a valid place on the face named `faceName` among
// `faces`: the first face of that name has (u, v) inside its parameter box
// within `tolerance` (parameter units) and a point there. False for an
// unknown or empty name.
MB_EXPORT bool isValidPointParamForFaces(const std::vector<SPtr<MbFace>>& faces, double u, double v,
                                         const MbName& faceName, double tolerance = Math::region);
