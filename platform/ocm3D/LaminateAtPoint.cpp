/*
 * Tests each layer at the point in the order given and sums those that lie there.
 */
#include "LaminateAtPoint.h"

namespace ocm3D {

LaminateAtPoint laminateAt(const std::vector<LaminateLayer>& layers, const MbCartPoint3D& point) {
  LaminateAtPoint at;
  for (std::size_t k = 0; k < layers.size(); ++k) {
    const LaminateLayer& layer = layers[k];
    const double thickness = layer.thicknessAt ? layer.thicknessAt(point) : layer.thickness;
    // With thicknessAt set, the thickness alone decides and covers is not asked.
    if (layer.thicknessAt ? thickness <= 0.0 : layer.covers && !layer.covers(point)) continue;
    at.layers.push_back(k);
    at.thickness += thickness;
    at.area += layer.area;
    at.mass += layer.mass;
  }
  return at;
}

}  // namespace ocm3D
