#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbFaceShell.h"

#include <vector>

// Lays the pieces of a polyline that cut across a curved shell back onto
// it, as densely as asked: the curve sampling of the contour exports.
//
// Inputs:  points, a polyline whose points lie on `shell`; shell, null or
//          empty allowed (the points come back as they are); density, 0 to
//          10 (less, or no number, counts as 0, more as 10): a piece's
//          middle may lie at most 0.05 mm x 2^(5 - density) from the shell
//          (1.6 mm at 0, 0.05 mm at 5, about 0.0016 mm at 10).
// Output:  the points in order, with every piece whose middle lies farther
//          from the shell than that cut in two at the shell's point nearest
//          that middle, and each half likewise (at most 4096 parts a
//          piece). Pieces on a plane, and pieces whose middle finds no
//          point of the shell, stay as they are.
//
// Example: the chord of a quarter of a cylinder of radius 20 lies 5.86 mm
//          from the surface at its middle; density 0 cuts it into 2 parts
//          (their chords lie 1.52 mm from it), density 5 into 16 (0.024 mm),
//          density 10 into 64 (0.0015 mm), every new point on the cylinder.
MB_EXPORT std::vector<MbCartPoint3D> refineOnShell(const std::vector<MbCartPoint3D>& points,
                                                   const MbFaceShell* shell, double density);
