#pragma once
// The triangles of the part of a drape cell that a ply's outline (or the
// seam where the net's fronts meet) cuts, meshed again for an export: the
// part as the net keeps it is a fan over each of the small squares it was
// clipped on, with a vertex at every small square's corner along the cell's
// sides (where the neighbouring cell has none) and needles wherever a
// crossing falls near a small square's corner.
#include "MbCartPoint3D.h"

#include <array>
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

}  // namespace vcm3D
