#pragma once
// One undo step of the document that holds an object: everything the
// operation changes while it lives is undone together. Inside a step that
// is already open (a process's confirmation) it joins that step.
#include "Objects.h"
#include "Undo3DHelper.h"

#include <optional>

namespace vcm3D {

class UndoStep {
public:
  explicit UndoStep(const zmapi::IModelObjectPtr& object) : UndoStep(ZenmarAppl::GetDocumentOf(object)) {}
  explicit UndoStep(const zmapi::IZenmarDocument3DPtr& document) {
    if (!document) return;
    m_undo.emplace(document, false);
    m_queue.emplace(document);
  }

private:
  // The queue closes first, then the step.
  std::optional<Undo3DHelper> m_undo;
  std::optional<Undo3DQueueHelper> m_queue;
};

}  // namespace vcm3D
