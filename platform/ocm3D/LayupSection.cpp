#include "LayupSection.h"

#include <algorithm>
#include <numeric>

namespace ocm3D {

namespace {

// Whether `layer` lies over the surface at `p`: a core where it is thicker
// than nothing.
bool layerCovers(const SectionLayer& layer, const MbCartPoint3D& p) {
  if (layer.covers && !layer.covers(p)) return false;
  return !layer.thicknessAt || layer.thicknessAt(p) > 0.0;
}

// The place a fraction `t` of the way from `a` to `b` along their chord,
// its normal turned between theirs.
MbShellPoint placeBetween(const MbShellPoint& a, const MbShellPoint& b, double t) {
  MbShellPoint place = t < 0.5 ? a : b;
  place.point = a.point + (b.point - a.point) * t;
  const MbVector3D normal = a.normal * (1.0 - t) + b.normal * t;
  place.normal = normal.Length() > 0.0 ? normal.Unit() * a.normal.Length() : a.normal;
  return place;
}

// How close (mm) the two places found on either side of a ply's edge lie.
constexpr double kEdgeTolerance = 1e-6;

// The places of one polyline of the cut, their normals kept to one side of
// the surface all along (where two faces of the shell meet with opposite
// senses the normal is turned so that it goes on as it came), with two more
// places at each edge of a layer that falls between two of them: one on
// each side of the edge, kEdgeTolerance apart. A ply that ends between two
// places of the cut so ends where it ends, not at the last place it covers,
// which may be a whole step of the cut short of its edge.
std::vector<MbShellPoint> placesAlong(const MbSectionPolyline& line, const std::vector<SectionLayer>& layers) {
  std::vector<MbShellPoint> places;
  places.reserve(line.points.size());
  std::vector<char> coveredBefore(layers.size());
  for (const MbShellPoint& shellPlace : line.points) {
    MbShellPoint place = shellPlace;
    if (!places.empty() && place.normal.Dot(places.back().normal) < 0.0) place.normal = -place.normal;
    std::vector<char> covered(layers.size());
    for (std::size_t k = 0; k < layers.size(); ++k) covered[k] = layerCovers(layers[k], place.point);
    if (!places.empty()) {
      const MbShellPoint previous = places.back();
      const double length = previous.point.DistanceToPoint(place.point);
      std::vector<double> edges;
      for (std::size_t k = 0; k < layers.size(); ++k) {
        if (covered[k] == coveredBefore[k]) continue;
        double low = 0.0, high = 1.0;
        while ((high - low) * length > kEdgeTolerance && high - low > 1e-15) {
          const double middle = 0.5 * (low + high);
          const bool coversMiddle = layerCovers(layers[k], placeBetween(previous, place, middle).point);
          (coversMiddle == static_cast<bool>(coveredBefore[k]) ? low : high) = middle;
        }
        edges.push_back(low);
        edges.push_back(high);
      }
      std::sort(edges.begin(), edges.end());
      edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
      for (double t : edges)
        if (t > 0.0 && t < 1.0) places.push_back(placeBetween(previous, place, t));
    }
    places.push_back(place);
    coveredBefore = std::move(covered);
  }
  return places;
}

}  // namespace

std::vector<SectionLayerCurves> layupSection(const std::vector<MbSectionPolyline>& surfaceCut,
                                             const std::vector<SectionLayer>& layers, bool inverted) {
  std::vector<SectionLayerCurves> result(layers.size());
  const double side = inverted ? -1.0 : 1.0;
  for (const MbSectionPolyline& line : surfaceCut) {
    std::vector<std::vector<MbCartPoint3D>> runs(layers.size()), tops(layers.size()), feet(layers.size());
    auto endRun = [&](std::size_t k) {
      if (runs[k].size() >= 2) {
        result[k].curves.push_back(std::move(runs[k]));
        result[k].tops.push_back(std::move(tops[k]));
        result[k].feet.push_back(std::move(feet[k]));
      }
      runs[k].clear();
      tops[k].clear();
      feet[k].clear();
    };
    for (const MbShellPoint& place : placesAlong(line, layers)) {
      double offset = 0.0;
      for (std::size_t k = 0; k < layers.size(); ++k) {
        if (!layerCovers(layers[k], place.point)) {
          // The run ends where the ply stops.
          endRun(k);
          continue;
        }
        const double thickness = layers[k].thicknessAt ? layers[k].thicknessAt(place.point) : layers[k].thickness;
        runs[k].push_back(place.point + place.normal * (side * offset));
        offset += thickness;
        tops[k].push_back(place.point + place.normal * (side * offset));
        feet[k].push_back(place.point);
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
