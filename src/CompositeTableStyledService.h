#pragma once
// Fills the style-sample cells of ply tables that the host has just made in
// a drawing. Stateless: every call stands alone.
#include "Drawing.h"

#include <vector>

namespace vcm3D {

class CompositeTableStyledService {
public:
  // Handles the drawing tables among the created objects and skips every
  // other object; true only when a table's update was refused.
  bool OnCreateObjectHandler(const std::vector<zmapi::IDrawingObjectPtr>& objects) const;
};

}  // namespace vcm3D
