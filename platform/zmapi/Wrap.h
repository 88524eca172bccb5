#pragma once
// Internal handles: the form in which the composite object model stores a
// reference to a host object. A handle names the object by its reference id
// inside a component (the part that holds it) and carries the object's
// kernel-side object, through which kernel interfaces are reached by number.
#include "Interfaces.h"

#include <memory>
#include <vector>

namespace zmapi {

// Kernel interface numbers a host object's kernel object may answer.
enum KernelInterface : int {
  IfGeometryProxyNumber = 2301,
  IfUserDesignationObject3DNumber = 2906,
  IfUserDesignationCompObjNumber = 2909,
};

}  // namespace zmapi

// The kernel-side object of a host object.
class ZM_EXPORT IfSomething {
public:
  virtual ~IfSomething() = default;
  // The kernel interface of that number, or null.
  virtual void* QueryKernelInterface(int number) = 0;
};

// Kernel interfaces of the module's user objects: the host is told that the
// object's parameters changed.
class ZM_EXPORT IfUserDesignationObject3D {
public:
  virtual void ParametersModified() = 0;

protected:
  ~IfUserDesignationObject3D() = default;
};

class ZM_EXPORT IfUserDesignationCompObj {
public:
  virtual void ParametersModified() = 0;

protected:
  ~IfUserDesignationCompObj() = default;
};

template <class T>
struct CompTrObject {
  unsigned m_id = 0;                                // reference id; 0 for none
  std::shared_ptr<T> obj;                           // kernel object, may be empty
  zmapi::SmartPtr<zmapi::IAPIObject> component;     // the part holding the object, may be empty
  std::vector<unsigned> path;                       // creation path: ids of the components down to it

  // A handle names something when it has a kernel object and a component,
  // or a reference id.
  bool isDefined() const { return (obj && component) || m_id != 0; }
};

using WrapSomething = CompTrObject<IfSomething>;
using WrapSomethings = std::vector<WrapSomething>;
