#include "LayupSection.h"

#include <algorithm>
#include <numeric>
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
        const bool covered =
            (!layers[k].covers || layers[k].covers(place.point)) && (!layers[k].thicknessAt || thickness > 0.0);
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

namespace {

MbCartPoint planar(const MbPlacement3D& plane, const MbCartPoint3D& p) {
  const MbVector3D d = p - plane.GetOrigin();
  return MbCartPoint(d.Dot(plane.GetAxisX()), d.Dot(plane.GetAxisY()));
}

}  // namespace

MbContour sectionOutline(const MbPlacement3D& plane, const std::vector<MbCartPoint3D>& bottom,
                         const std::vector<MbCartPoint3D>& top, bool filling) {
  MbContour contour;
  if (filling) {
    for (const MbCartPoint3D& p : bottom) contour.AddPoint(planar(plane, p));
    for (auto p = top.rbegin(); p != top.rend(); ++p) contour.AddPoint(planar(plane, *p));
    contour.SetClosed(true);
    return contour;
  }
  for (std::size_t i = 0; i < std::min(bottom.size(), top.size()); ++i)
    contour.AddPoint(planar(plane, bottom[i] + (top[i] - bottom[i]) * 0.5));
  contour.SetClosed(false);
  return contour;
}

std::vector<SectionLabelPlace> sectionLabelPlaces(const MbPlacement3D& plane, const std::vector<SectionRunSides>& runs,
                                                  const MbCartPoint& foot, double step) {
  const std::size_t labels = runs.size();
  std::vector<SectionLabelPlace> places(labels);
  for (std::size_t k = 0; k < labels; ++k) {
    const auto& [bottom, top] = runs[k];
    const std::size_t at = std::min(bottom.size() - 1, bottom.size() * (k + 1) / (labels + 1));
    places[k].anchor = bottom[at] + (top[at] - bottom[at]) * 0.5;
    places[k].anchor2D = planar(plane, places[k].anchor);
  }
  std::vector<std::size_t> order(labels);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&places](std::size_t a, std::size_t b) { return places[a].anchor2D.x < places[b].anchor2D.x; });
  for (std::size_t row = 0; row < labels; ++row)
    places[order[row]].location2D = MbCartPoint(foot.x, foot.y + static_cast<double>(row) * step);
  return places;
}

}  // namespace ocm3D
