#pragma once
// Private to the object model: the triangles that cover a closed loop in a
// face's (u, v) parameters, for the meshes of the preview.
#include "MbCartPoint.h"
#include "Ocm3DExport.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ocm3D::detail {

using IndexTriangle = std::array<std::uint32_t, 3>;

// The triangles of a simple closed loop, by ear clipping.
// Input:   the loop's points in order, either way round, the closing point
//          repeated or not; points on a straight stretch and points repeated
//          one after another are allowed. Convex and non-convex loops alike.
// Output:  triangles as triples of indices into `loop`, each running
//          counter-clockwise, together covering the loop's area once: n - 2
//          of them for n distinct points in a row. A repeated point is used
//          once. None for fewer than three distinct points or a loop
//          without area. A loop that crosses itself still gets n - 2
//          triangles, but they need not cover it.
// Example: the L-shaped loop (80, 40), (40, 40), (40, 80), (20, 80),
//          (20, 20), (80, 20) gives four triangles of total area 2000, none
//          of them over the notch beyond (40, 40).
OCM3D_EXPORT_FOR_TEST std::vector<IndexTriangle> triangulate(const std::vector<MbCartPoint>& loop);

}  // namespace ocm3D::detail
