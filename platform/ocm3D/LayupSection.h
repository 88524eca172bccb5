#pragma once
// The section of a laminate: the cut of the layup's surface by a plane, and
// on it one curve per ply, lifted off the surface along its normal by the
// plies below that ply, so that the cut shows the laminate's thickness.
#include "Export.h"

#include "PlaneSection.h"

#include <functional>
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
// thickness too: the ply's upper side.
struct SectionLayerCurves {
  std::vector<std::vector<MbCartPoint3D>> curves;
  std::vector<std::vector<MbCartPoint3D>> tops;
};

ZM_EXPORT std::vector<SectionLayerCurves> layupSection(const std::vector<MbSectionPolyline>& surfaceCut,
                                                       const std::vector<SectionLayer>& layers, bool inverted = false);

}  // namespace ocm3D
