#pragma once
// The index lists the host's preview objects take (see Tessellation.h):
// triangles as three indices each, polylines as a count and its indices.
#include "ZenmarApplExport.h"

#include <array>
#include <vector>

namespace ZenmarAppl {

// Appends the triangles to `indices`, three indices per triangle.
ZENMARAPPL_EXPORT void FillTriangles(const std::vector<std::array<int, 3>>& triangles, std::vector<int>& indices);
// Appends the loops to `indices`, each as its index count then its indices;
// empty loops are left out.
ZENMARAPPL_EXPORT void FillGridPolygons(const std::vector<std::vector<int>>& loops, std::vector<int>& indices);

}  // namespace ZenmarAppl
