#pragma once

#include "MbExport.h"
#include "MbFace.h"
#include "MbMath.h"
#include "SPtr.h"

#include <cstddef>
#include <vector>

// How the faces of a shell are to be turned so that faces that share an edge
// lie on one side of the skin, as a shell handed out by a kernel is.
//
// Two faces share an edge where a piece of one face's boundary lies on a piece
// of the other's, within `tolerance` (mm) beyond the chords' own deviation,
// and runs along it. Each face's sense makes its boundary run one way around
// it (the face on the left, seen from the side its normal points to); two
// faces agree when they run along their common edge in opposite ways, as two
// pieces of one cloth do. A face's own edges meet too (the seam of a whole
// cylinder or sphere), and there it must agree with itself.
//
// The boundary of a plane, cylinder or sphere face is its parameter box's four
// sides (a side that shrinks to a point, the pole of a sphere, has none); that
// of a mesh face the edges of its triangles that no other triangle of the face
// shares, each running along its triangle's winding.
//
// Inputs:  faces of one shell, null faces allowed (they share nothing);
//          tolerance in mm.
// Output:  `flip`, one flag per face: reverse that face's sense. In each set
//          of faces joined by shared edges the first face keeps its sense and
//          the others follow it. `orientable` false when some set cannot be
//          turned to one side (a one-sided skin, a Moebius band): then `flip`
//          is all false and `conflict` holds the indices of the faces of that
//          set in order.
//
// Example: a plane face z = 0 (normal +z) ending at y = 100 and a quarter
//          cylinder rolling up from that edge with its normal away from its
//          axis (-z at the edge) give flip = {false, true}.
struct MbShellOrientation {
  bool orientable = true;
  std::vector<bool> flip;
  std::vector<std::size_t> conflict;
};

MB_EXPORT MbShellOrientation orientShellFaces(const std::vector<SPtr<MbFace>>& faces,
                                              double tolerance = Math::lengthAccuracy);

// The pieces of the faces' boundaries that no other piece runs along, within
// `tolerance` beyond the chords' deviation (the boundaries as above, cut
// into pieces of at most a 32nd of a side): 0 when the faces close up, as
// the skin of a solid does.
//
// Example: the six faces of a box give 0; five of them give the 4 x 32
//          pieces round the missing face; one plane face gives its 4 x 32.
MB_EXPORT std::size_t freeBoundaryPieces(const std::vector<SPtr<MbFace>>& faces,
                                         double tolerance = Math::lengthAccuracy);

// The faces with the senses of `flip` reversed (new faces over the same
// surfaces and names; faces not flipped are shared as they are).
MB_EXPORT std::vector<SPtr<MbFace>> turnedFaces(const std::vector<SPtr<MbFace>>& faces,
                                                const std::vector<bool>& flip);
