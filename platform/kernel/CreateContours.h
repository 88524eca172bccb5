#pragma once

#include "MbContour3D.h"
#include "MbCurve3D.h"
#include "MbExport.h"
#include "MbMath.h"
#include "SPtr.h"
#include "VersionContainer.h"

#include <vector>

// Joins loose curves whose ends meet into contours.
//
// Inputs:  curves, in any order and direction; null curves and curves of zero
//          length are skipped. tolerance in mm: two ends meet when they are at
//          most this far apart (0.01 is usual for curves taken from a model).
//          closeChains: when true, a chain whose ends stay apart gets a
//          straight closing segment from its end to its start; when false it
//          stays open. version: the caller's math version; every version
//          joins the same way.
// Output:  one MbContour3D per chain appended to `contours`, in the order of
//          each chain's first curve. The contours carry `tolerance` as their
//          close tolerance, so a chain whose ends meet within it is closed.
//          Curves that keep their direction are shared, reversed ones are new
//          copies; the input is not changed.
// Rule:    a chain starts with the first unused curve and grows, first at its
//          end, then at its start, each time by the unused curve with an end
//          nearest to the chain's free end (the lower index on ties), reversed
//          when needed; it stops when no end is near or when it has closed.
//          Loops that do not touch give separate contours; a curve touching a
//          closed chain is not merged into it.
// Result:  true when at least one contour was appended.
//
// Example: the four sides of a square given as four polylines, some reversed,
//          give one closed contour; two disjoint squares give two.
MB_EXPORT bool CreateContours(const std::vector<SPtr<MbCurve3D>>& curves, double tolerance,
                              std::vector<SPtr<MbContour3D>>& contours, bool closeChains = false,
                              VERSION version = VersionContainer::currentMathVersion);
