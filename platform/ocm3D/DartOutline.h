#pragma once
// A ply's outline with a dart cut into it, as the contour exports write it.
#include "DrapeNet.h"
#include "DrapeSurface.h"
#include "Ocm3DExport.h"
#include "ShellRegion.h"

#include <vector>

namespace ocm3D {

// Cuts a dart into a ply's outline: the loop the dart crosses first, going
// out from its tip, loses its stretch between the two edges of the
// dart's opening and runs instead along one edge in to the tip and along the
// other out again. A slit (no opening) runs in along its line to the tip and
// back out along it. A dart meeting the outline at a slant (down to 3
// degrees) is cut in as far as its far edge, run on past the mouth, meets
// the outline.
//
// Inputs:  surface, the surface the ply lies on; cut, as the ply's darts
//          give it (PlyRebuilder::dartCuts): its line from the tip, inside
//          the ply, out to the border, and its opening's widths at the
//          border to the left [0] and right [1] of the line (in the tangent
//          plane, the surface's normal up), growing from nothing at the tip
//          and kept past the border; loops, the outline's closed loops on
//          the surface (the closing point not repeated), as regionOutline
//          gives them.
// Output:  the loop cut, in place, still running round the surface's
//          normal as it did and starting where the edge it comes out along
//          meets it; the edges' points laid onto the surface, a 200th of the
//          line's length apart (1e-3 to 2 mm). Points that would repeat
//          their neighbour (within 1e-6 mm) are not written.
// Result:  true when the dart was cut in; false, and the loops as they
//          were, for a line of fewer than two distinct points, or edges
//          that do not both cross one loop (a dart
//          ending inside the ply, or one that runs out past no loop).
//
// Example: on the plane z = 0 the square (0,0)-(100,0)-(100,100)-(0,100)
//          with the line (50,50) to (50,100) and the opening 10 each side
//          becomes the square less the triangle (50,50), (60,100), (40,100):
//          ... (100,100), (60,100), (50,50), (40,100), (0,100) ...
OCM3D_EXPORT bool cutDartIntoOutline(const DrapeSurface& surface, const DrapeCut& cut, std::vector<OutlineLoop>& loops);

// The opening of a dart as a closed loop of its own, for a dart that ends
// inside a ply (its mouth on no loop of the outline), so that the opening
// is cut out of the ply as a hole is: from the tip out along the left edge
// to the mouth, across it and back along the right edge. A slit (no
// opening) runs out along its line and back.
//
// Inputs:  surface and cut as for cutDartIntoOutline; the opening's widths
//          hold at the line's last point, the mouth.
// Output:  the loop (the closing point not repeated, hole set), running
//          clockwise seen from the surface's normal, so that the ply lies
//          on its left; the points laid onto the surface, a 200th of the
//          line's length apart (1e-3 to 2 mm), none repeating its neighbour
//          (within 1e-6 mm). Empty for a line of fewer than two distinct
//          points.
//
// Example: on the plane z = 0 the line (50,20) to (50,40) with the opening
//          10 each side gives the triangle (50,20), (40,40), (60,40).
OCM3D_EXPORT OutlineLoop dartOpeningLoop(const DrapeSurface& surface, const DrapeCut& cut);

}  // namespace ocm3D
