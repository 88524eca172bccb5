#pragma once
// The base of every editor of the composite model: it knows the shared
// pointer that owns it, so that an editor can be reached as any of the
// kinds it is.
#include "Ocm3DExport.h"

#include <memory>

namespace ocm3D {

class OCM3D_EXPORT EditorKeeper : public std::enable_shared_from_this<EditorKeeper> {
public:
  virtual ~EditorKeeper() = default;

  // This editor as a `T`; empty when it is not one, or when it is not owned
  // by a shared pointer (nothing is thrown).
  template <class T>
  std::shared_ptr<T> getEditor() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }
  template <class T>
  std::shared_ptr<const T> getEditor() const {
    return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
  }
};

using EditorKeeperPtr = std::shared_ptr<EditorKeeper>;

}  // namespace ocm3D
