#pragma once
// The host's side of internal handles: the object a handle names, and the
// handle of an object.
#include "Wrap.h"
#include "ZmCoreExport.h"

namespace zmapi::host {
class Entity;
// The live host object a handle names, or null (never defined, or deleted).
ZMCORE_EXPORT Entity* resolve(const WrapSomething& handle);
// The handle of a host object; an empty handle for an empty object.
ZMCORE_EXPORT WrapSomething handleOf(const SmartPtr<IAPIObject>& object);
}  // namespace zmapi::host
