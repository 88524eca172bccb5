#include "LayupSection.h"

#include <optional>

namespace ocm3D {

std::vector<SectionLayerCurves> layupSection(const std::vector<MbSectionPolyline>& surfaceCut,
                                             const std::vector<SectionLayer>& layers, bool inverted) {
  std::vector<SectionLayerCurves> result(layers.size());
  const double side = inverted ? -1.0 : 1.0;
  for (const MbSectionPolyline& line : surfaceCut) {
    std::vector<std::vector<MbCartPoint3D>> runs(layers.size()), tops(layers.size());
    auto endRun = [&](std::size_t k) {
      if (runs[k].size() >= 2) {
        result[k].curves.push_back(std::move(runs[k]));
        result[k].tops.push_back(std::move(tops[k]));
      }
      runs[k].clear();
      tops[k].clear();
    };
    // The plies lie on one side of the surface all along the cut: where two
    // faces of the shell meet with opposite senses, the normal is turned so
    // that it goes on as it came.
    std::optional<MbVector3D> previous;
    for (const MbShellPoint& shellPlace : line.points) {
      MbShellPoint place = shellPlace;
      if (previous && place.normal.Dot(*previous) < 0.0) place.normal = -place.normal;
      previous = place.normal;
      double offset = 0.0;
      for (std::size_t k = 0; k < layers.size(); ++k) {
        const double thickness = layers[k].thicknessAt ? layers[k].thicknessAt(place.point) : layers[k].thickness;
        const bool covered = (!layers[k].covers || layers[k].covers(place.point)) &&
                             (!layers[k].thicknessAt || thickness > 0.0);
        if (!covered) {
          // The run ends where the ply stops.
          endRun(k);
          continue;
        }
        runs[k].push_back(place.point + place.normal * (side * offset));
        offset += thickness;
        tops[k].push_back(place.point + place.normal * (side * offset));
      }
    }
    for (std::size_t k = 0; k < layers.size(); ++k) endRun(k);
  }
  return result;
}

}  // namespace ocm3D
