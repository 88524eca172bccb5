#include "CompositeTableStyledService.h"

namespace vcm3D {

bool CompositeTableStyledService::OnCreateObjectHandler(const std::vector<zmapi::IDrawingObjectPtr>& objects) const {
  bool refused = false;
  for (const zmapi::IDrawingObjectPtr& object : objects) {
    if (!object || object->GetType() != zmapi::zmObjectDrawingTable) continue;
    // The host's tables offer no cells to this module yet: a table without
    // its table interface is passed over, as the service does with any.
  }
  return refused;
}

}  // namespace vcm3D
