// Script verbs for work across documents: drawing into a drawing, and
// switching between the documents open at once.
#include "ScriptVerbs.h"

namespace zenmar {

namespace {

// draw table|line: an object drawn into the active drawing.
bool draw(Step& step) {
  static const std::map<std::wstring, int> kinds = {{L"table", zmapi::zmDrTable}, {L"line", zmapi::zmDrLineSeg}};
  auto kind = kinds.find(step.arg(0));
  if (step.size() != 1 || kind == kinds.end()) return step.fail(L"draw needs table or line.");
  if (!step.session().drawObject(kind->second)) return step.fail(L"the active document is no drawing");
  return true;
}

// activate NAME: another open document becomes the active one.
bool activate(Step& step) {
  if (step.size() == 0) return step.fail(L"activate needs a document name.");
  if (!step.session().activateDocument(step.name())) return step.fail(L"no open document is named " + step.name());
  step.print(L"active document " + step.name());
  return true;
}

const bool added = addVerbs({
    {L"draw", L"draw table|line", draw},
    {L"activate", L"activate NAME", activate},
});

}  // namespace

}  // namespace zenmar
