/*
 * Flattens triangles and polygon loops into index lists, adding behind what the caller's list
 * already holds.
 */
#include "TessellationLists.h"

void ZenmarAppl::FillTriangles(const std::vector<std::array<int, 3>>& triangles, std::vector<int>& indices) {
  indices.reserve(indices.size() + triangles.size() * 3);
  for (const std::array<int, 3>& t : triangles) indices.insert(indices.end(), t.begin(), t.end());
}

void ZenmarAppl::FillGridPolygons(const std::vector<std::vector<int>>& loops, std::vector<int>& indices) {
  for (const std::vector<int>& loop : loops) {
    if (loop.empty()) continue;
    // The count lets a reader find where each loop ends: {4,5,6}, {7,8} become 3,4,5,6,2,7,8.
    indices.push_back(static_cast<int>(loop.size()));
    indices.insert(indices.end(), loop.begin(), loop.end());
  }
}
