#pragma once
// Where a host object stands in its document's history, for a caller that
// keeps what it made of the object and wants to know whether that still
// holds.
#include "Interfaces.h"

#include <cstdint>

namespace zmapi {

// `object` changes with every change of the object's stored fields,
// `objects` whenever an object is added to or removed from its document
// (undo and redo included). No stamp is given twice, in any document: two
// looks that see the same stamps see the same object among the same
// objects. Both are 0 for no object, a deleted one or one whose document is
// closed.
struct ChangeStamps {
  std::uint64_t object = 0, objects = 0;
  bool operator==(const ChangeStamps&) const = default;
};

ZM_EXPORT ChangeStamps GetChangeStamps(const SmartPtr<IModelObject>& object);

}  // namespace zmapi
