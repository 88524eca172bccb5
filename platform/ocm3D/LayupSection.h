#pragma once
// The section of a laminate: the cut of the layup's surface by a plane, and
// on it one curve per ply, lifted off the surface along its normal by the
// plies below that ply, so that the cut shows the laminate's thickness.
#include "Ocm3DExport.h"

#include "MbContour.h"
#include "MbPlacement3D.h"
#include "PlaneSection.h"

#include <functional>
#include <utility>
#include <vector>

namespace ocm3D {

// One layer of the stack, in stacking order (the first lies on the
// surface): its thickness (mm) and whether it covers a point of the surface
// (empty: everywhere). A layer of varying thickness, a core, gives it at
// each point of the surface instead (`thicknessAt`, mm) and covers the
// points where it is above 0, so that the layers above it go round it.
struct SectionLayer {
  double thickness = 0.0;
  std::function<bool(const MbCartPoint3D&)> covers;
  std::function<double(const MbCartPoint3D&)> thicknessAt;
};

// The curves of one ply: the runs of the surface's cut that the ply covers,
// each point moved along the surface normal by the summed thickness of the
// plies below it that cover that point (against the normal when `inverted`).
// Along one polyline of the cut the normal keeps to one side of the surface,
// its first point's, also across faces of opposite senses.
// `tops` holds, for each curve, the same points lifted by the ply's own
// thickness too: the ply's upper side; `feet` the places on the surface
// they were lifted from.
struct SectionLayerCurves {
  std::vector<std::vector<MbCartPoint3D>> curves;
  std::vector<std::vector<MbCartPoint3D>> tops;
  std::vector<std::vector<MbCartPoint3D>> feet;
};

OCM3D_EXPORT std::vector<SectionLayerCurves> layupSection(const std::vector<MbSectionPolyline>& surfaceCut,
                                                          const std::vector<SectionLayer>& layers,
                                                          bool inverted = false);

// One run of a ply in a section drawing, in the coordinates of the cutting
// plane (x along its X axis, y along its Y axis, mm): with `filling` a
// closed band along the run's lower side and back along its upper side,
// else the open line halfway between them. `bottom` and `top` are the two
// sides point for point, as a SectionLayerCurves gives them; empty sides
// give an empty contour.
OCM3D_EXPORT MbContour sectionOutline(const MbPlacement3D& plane, const std::vector<MbCartPoint3D>& bottom,
                                      const std::vector<MbCartPoint3D>& top, bool filling);

// The lower and upper side of one run of a ply, point for point.
using SectionRunSides = std::pair<std::vector<MbCartPoint3D>, std::vector<MbCartPoint3D>>;

// Where a label of a section's ply stands and where its leader meets the ply.
struct SectionLabelPlace {
  MbCartPoint3D anchor;    // halfway up the ply, where the leader meets it
  MbCartPoint anchor2D;    // the anchor in the plane's coordinates
  MbCartPoint location2D;  // the label, in the plane's coordinates
};

// The places of the labels of n runs, one label per run: label k's leader
// meets its run at its point (k + 1) / (n + 1) of the way along (the last
// point at most), so that the leaders meet their plies at places apart; the
// labels stand in a column from `foot` up, `step` (mm) apart, a leader
// meeting its ply farther along x going to a higher label, so that the
// leaders fan out without crossing. Every run needs a point on each side.
OCM3D_EXPORT std::vector<SectionLabelPlace> sectionLabelPlaces(const MbPlacement3D& plane,
                                                               const std::vector<SectionRunSides>& runs,
                                                               const MbCartPoint& foot, double step);

}  // namespace ocm3D
