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

// A path on the shell between two of its points: the chord from `from` to
// `to` cut into equal pieces no longer than `step` (mm; at most 10 000
// pieces), each cut point laid on the shell at its nearest place. The ends
// are laid on the shell too. On a sphere the path is the arc of the great
// circle through the two points, on a plane the chord itself.
// Output:  the points from `from` to `to`, at least two; empty for an empty
//          shell, a step that is not positive, or ends that coincide.
// Example: on the sphere of radius 100 about the origin, from (100, 0, 0) to
//          (70.71, 70.71, 0) with step 1 gives 77 points on the equator, the
//          polyline 78.54 mm long where the chord is 76.54 mm.
MB_EXPORT std::vector<MbCartPoint3D> getPathOnShell(const MbFaceShell* shell, const MbCartPoint3D& from,
                                                    const MbCartPoint3D& to, double step);
