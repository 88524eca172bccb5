/*
 * Turns objects into handles and handles back into entities. A handle's id is looked up in the
 * document of its component, or in the active document when the component leads to none.
 */
#include "Wrap.h"

#include "Handles.h"
#include "Host.h"

namespace zmapi::host {

Entity* resolve(const WrapSomething& handle) {
  // Id 0 stands for no object.
  if (handle.m_id == 0) return nullptr;
  Entity* part = entityOf(handle.component);
  Document* doc = part ? part->document() : nullptr;
  if (!doc) {
    Application* app = Application::current();
    doc = app ? app->activeDocument() : nullptr;
  }
  return doc ? doc->find(handle.m_id) : nullptr;
}

WrapSomething handleOf(const SmartPtr<IAPIObject>& object) {
  WrapSomething handle;
  Entity* e = entityOf(object);
  if (!e || e->isDeleted()) return handle;
  handle.m_id = e->id();
  handle.obj = e->kernel();
  SmartPtr<IPart> part = e->GetPart();
  handle.component = SmartPtr<IAPIObject>(part);
  if (Entity* p = entityOf(handle.component)) handle.path = {p->id()};
  return handle;
}

}  // namespace zmapi::host
