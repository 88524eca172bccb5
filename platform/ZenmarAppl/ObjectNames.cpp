/*
 * Derives free entity names, owning model objects and report headings from what the host currently
 * holds. A null link on the way to an owner, or a null document for a heading, gives an empty
 * result.
 */
#include "ObjectNames.h"

#include "Host.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace ZenmarAppl {

std::wstring nextEntityName(const zmapi::IPartPtr& part, int type, const std::wstring& stem) {
  zmapi::host::Entity* owner = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(part));
  zmapi::host::Document* doc = owner ? owner->document() : nullptr;
  // Counting starts at 1 and fills gaps: with "Rib 1" and "Rib 3" taken, the result is "Rib 2".
  // Without a document nothing counts as taken, so number 1 is returned.
  for (unsigned n = 1;; ++n) {
    const std::wstring name = fmt::format(L"{} {}", stem, n);
    bool taken = false;
    for (zmapi::host::Entity* e : doc ? doc->entities() : std::vector<zmapi::host::Entity*>())
      taken = taken || (e->GetType() == type && e->GetName() == name);
    if (!taken) return name;
  }
}

zmapi::IModelObjectPtr GetOwnFeatureObject(const zmapi::IModelObjectPtr& object) {
  zmapi::IFeaturePtr feature = object ? object->GetFeature() : nullptr;
  zmapi::IFeaturePtr owner = feature ? feature->GetOwnerFeature() : nullptr;
  return owner ? owner->GetModelObject() : nullptr;
}

std::wstring MakeHead(const zmapi::IZenmarDocument3DPtr& document) {
  if (!document) return {};
  const std::wstring path = document->GetPathName();
  return path.empty() ? document->GetName() : fmt::format(L"{} ({})", document->GetName(), path);
}

}  // namespace ZenmarAppl
