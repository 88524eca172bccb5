#pragma once
// Private to the object model: the area a ply covers on a face, worked out in
// the face's (u, v) parameters.
#include "MbCartPoint.h"
#include "MbContour.h"

#include <optional>
#include <vector>

namespace ocm3D::detail {

// The ply's outline on a face.
// Inputs:  `outline`, a closed loop in (u, v) (the face's parameter
//          rectangle, or a closed cut lying on the face); `cuts`, open cut
//          paths in (u, v), each of at least two points; `keep`, the place
//          whose piece is kept (the start point, or the outline's centre).
// Output:  the piece of `outline` holding `keep` after splitting it by every
//          cut in order. A cut is taken as extended straight beyond both of
//          its ends, so one that stops short of the outline still splits it;
//          it splits along its first stretch that runs inside the outline
//          (one further pass through the same piece is not followed). A cut
//          that misses the outline, or a piece choice `keep` lies in
//          neither side of, leaves the outline as it was.
// Result:  the loop's points in order, the closing point not repeated.
// Example: the rectangle [0, 200] x [0, 100] cut by the line x = 100 and
//          kept at (50, 50) gives the rectangle [0, 100] x [0, 100].
std::vector<MbCartPoint> cutOutline(std::vector<MbCartPoint> outline, const std::vector<std::vector<MbCartPoint>>& cuts,
                                    const MbCartPoint& keep);

// Whether the closed loop `outline` holds `point` (on its border counts).
bool holds(const std::vector<MbCartPoint>& outline, const MbCartPoint& point);

}  // namespace ocm3D::detail
