// Script verbs for work that takes objects from another part: the part of
// another open document picked as the user picks a component of an
// assembly.
#include "ScriptVerbs.h"

namespace zenmar {

namespace {

// pick component NAME: the work part of the open document named NAME.
bool pickComponent(Step& step) {
  const std::wstring name = step.name(0);
  if (name.empty()) return step.fail(L"pick component needs the name of an open document.");
  for (const auto& doc : step.session().app().documents()) {
    if (doc->GetName() != name) continue;
    zmapi::IModelObjectPtr part(doc->GetWorkPart());
    if (!part) return step.fail(L"the document " + name + L" has no part");
    step.session().pickObject(part);
    return true;
  }
  return step.fail(L"no open document is named " + name);
}

const bool added = addVerbs({
    {L"pick component", L"pick component NAME", pickComponent},
});

}  // namespace

}  // namespace zenmar
