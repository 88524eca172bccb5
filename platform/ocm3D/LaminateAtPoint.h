#pragma once
// The laminate at a point of a layup's surface: which of its layers lie
// there, and their summed thickness, area and mass.
#include "Ocm3DExport.h"

#include "MbCartPoint3D.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace ocm3D {

// One element of a layup as its laminate reads it: a ply or a zone of one
// thickness (m) over the points it `covers` (empty: everywhere), or a core
// whose thickness varies over the surface (`thicknessAt`, m) and which lies
// where that is above 0; with the area (mm2) and mass (kg) it adds where it
// lies.
struct LaminateLayer {
  double thickness = 0.0;
  std::function<bool(const MbCartPoint3D&)> covers;
  std::function<double(const MbCartPoint3D&)> thicknessAt;
  double area = 0.0;
  double mass = 0.0;
};

// The layers at a point: their positions among the layers, in order, and
// the sums of their thicknesses (m), areas (mm2) and masses (kg), added in
// that order. A point no layer covers has none and sums of 0.
struct LaminateAtPoint {
  std::vector<std::size_t> layers;
  double thickness = 0.0;
  double area = 0.0;
  double mass = 0.0;
};

// Example: a ply of 0.25 mm over x < 0 and a core 10 mm thick over |y| < 5
// give, at (-1, 0, 0), layers {0, 1} and a thickness of 0.01025 m.
OCM3D_EXPORT LaminateAtPoint laminateAt(const std::vector<LaminateLayer>& layers, const MbCartPoint3D& point);

}  // namespace ocm3D
