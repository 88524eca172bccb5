#pragma once
// Private to the object model: the largest distance between two points of a
// set, for a ply's automatic cell size.
#include "MbCartPoint3D.h"
#include "Ocm3DExport.h"

#include <vector>

namespace ocm3D::detail {

// The diameter of a set of points.
// Input:   any points, in any order; repeated points are allowed.
// Output:  the largest DistanceToPoint between two of the points, the very
//          value comparing every pair would give; 0 for fewer than two.
// Cost:    the points are held in a tree of boxes, and two boxes are compared
//          point by point only while their farthest corners could still lie
//          farther apart than the largest distance found so far. For points
//          along curves, such as a ply's outline, that is close to n log n
//          distances instead of the n (n - 1) / 2 of every pair.
// Example: the corners of a 3 x 4 rectangle with any points on its sides
//          give 5, and 2r for the points of a circle of radius r taken at
//          an even number of equal steps.
OCM3D_EXPORT_FOR_TEST double pointSetDiameter(const std::vector<MbCartPoint3D>& points);

}  // namespace ocm3D::detail
