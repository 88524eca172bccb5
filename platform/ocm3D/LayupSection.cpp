#include "LayupSection.h"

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
    for (const MbShellPoint& place : line.points) {
      double offset = 0.0;
      for (std::size_t k = 0; k < layers.size(); ++k) {
        const bool covered = !layers[k].covers || layers[k].covers(place.point);
        if (!covered) {
          // The run ends where the ply stops.
          endRun(k);
          continue;
        }
        runs[k].push_back(place.point + place.normal * (side * offset));
        offset += layers[k].thickness;
        tops[k].push_back(place.point + place.normal * (side * offset));
      }
    }
    for (std::size_t k = 0; k < layers.size(); ++k) endRun(k);
  }
  return result;
}

}  // namespace ocm3D
