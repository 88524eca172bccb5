#pragma once
// The triangles of the part of a drape cell that a ply's outline (or the
// seam where the net's fronts meet) cuts, meshed again for an export: the
// part as the net keeps it is a fan over each of the small squares it was
// clipped on, with a vertex at every small square's corner along the cell's
// sides (where the neighbouring cell has none) and needles wherever a
// crossing falls near a small square's corner.
#include "MbCartPoint3D.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace vcm3D {

// A point of a cell in its own coordinates (s along i, t along j, 0 to 1).
using CellParam = std::array<double, 2>;
using CellTriangle = std::array<CellParam, 3>;

// The part `part` (triangles, three points each, in the cell's coordinates)
// meshed along its outline only: on the cell's sides it keeps the cell's
// corners and the places where the outline crosses a side, so that it meets
// its neighbours vertex to vertex; a crossing within a twentieth of a side
// of a corner is moved onto that corner (the neighbour across that side
// moves it alike), and a crossing inside the cell that lies that near the
// outline's previous point, or in line with its two neighbours, is left
// out. The triangles are cut off the outline one at a time, each time the
// one whose smallest angle, with the points where `place` puts them, is the
// largest. Counter-clockwise in the cell's coordinates, as the part is.
// A hole smaller than a quarter of a small square of the clipping's grid is
// filled: the clipping's picture of a notch narrower than its grid. None
// when the part's outline is not a set of simple loops (it pinches at a
// point, or holds a larger hole): the caller keeps the part as it is.
std::optional<std::vector<CellTriangle>> remeshCellPart(const std::vector<CellParam>& part,
                                                        const std::function<MbCartPoint3D(const CellParam&)>& place);

// A triangle of a mesh: the numbers of its three points, and the triangle
// of the mesh it was made from, whose angle, direction and normal it takes.
struct MeshTriangle {
  std::array<std::size_t, 3> corners;
  std::size_t from = 0;
};

// The mesh `triangles` (three numbers of `points` each, wound alike)
// joined where a vertex hangs inside a border edge of a triangle it is no
// corner of: two pieces that meet along one line, each with vertices of its
// own on it (where the net's two fronts meet, a needle kept whole beside
// cells cut along its long edge). First, border vertices a few hundredths
// of a middle border edge apart (each piece's own crossing of the line
// they meet along) are made one, and a triangle left with two corners at
// one goes. Then a vertex hanging near an end of the edge
// is moved onto that end where that turns no triangle over and makes none
// a sliver. The triangles about the other places are taken together, each
// group with every triangle round a vertex hanging on the group's border
// edges, and what a group covers is meshed again along its outline, which
// keeps every vertex of the group's border, the hanging ones included, the
// group's other vertices put back inside: the pieces meet vertex to vertex,
// and no sliver is made by splitting a thin triangle at a vertex on its
// long side. The outline is seen along the group's mean normal and meshed
// as remeshCellPart meshes a part. A group that cannot be meshed so has each
// triangle with vertices hanging on one side only split there into a fan
// from its corner across; its other triangles are kept as they are. Last, a
// sliver (a triangle under 2 degrees) has its longest edge turned, or its
// flat corner (or its short side) closed up, where that makes no other
// sliver; else one lying along the mesh's border is left out (cloth of no
// width). Every other triangle is kept as it is, from itself.
std::vector<MeshTriangle> joinHangingVertices(const std::vector<MbCartPoint3D>& points,
                                              const std::vector<std::array<std::size_t, 3>>& triangles);

// The gaps the mesh `triangles` (joined by joinHangingVertices) leaves
// inside the ply filled with triangles between the vertices round them.
// First a piece that shares no edge with the rest nor with the outline
// goes. Then each run of border edges that does not lie along
// the ply's outline (`outline`, its loops as closed polylines), closed by
// the outline between the run's ends (points of it about a middle border
// edge apart become vertices), or by itself where it is a loop of its own,
// bounds a gap to its right (where the net's fronts meet and the cells
// folded there are left out, or two pieces lie side by side with vertices
// of their own); what it bounds is meshed along its outline, seen along the
// mean normal of the triangles beside it, so the mesh covers it and meets
// itself vertex to vertex there. A run that lies outside the outline, or
// whose outline cannot be meshed so, is left as it is. The mesh is then
// joined again where a gap's fill meets a vertex beside it. Where a gap is
// still open, or an edge has more than two triangles (halves of needles
// folded over the gap), the triangles round those edges go, a ring of them
// at a time (up to three, and less than a quarter of the mesh), and the
// wider gap is filled afresh; the mesh left least open is kept. Each
// triangle made takes after a triangle beside the gap.
void fillGaps(std::vector<MbCartPoint3D>& points, std::vector<MeshTriangle>& triangles,
              const std::vector<std::vector<MbCartPoint3D>>& outline);

}  // namespace vcm3D
