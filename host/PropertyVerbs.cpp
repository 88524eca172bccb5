// Script verbs of the host's property panel: the page the module gives an
// object, and an edit on one of its rows.
#include "ScriptVerbs.h"

#include <ostream>

namespace zenmar {

namespace {

// The page of the object named `name`; fails the step when there is no such
// object.
bool pageOf(Step& step, const std::wstring& name, zmapi::SmartPtr<zmapi::ILibraryPropertiesObject>& page) {
  zmapi::IModelObjectPtr object = step.session().findObject(name);
  if (!object) return step.fail(L"there is no object named \"" + name + L"\"");
  page = step.session().propertiesOf(object);
  return true;
}

bool showProperties(Step& step) {
  if (step.size() == 0) return step.fail(L"show properties needs an object name.");
  zmapi::SmartPtr<zmapi::ILibraryPropertiesObject> page;
  if (!pageOf(step, step.name(), page)) return false;
  if (!page) {
    // Refused, so that a script showing an object without a page says so with `expect refused`.
    step.session().journal().add({zmapi::host::JournalKind::Page, 0, 0,
                                  L"the module gives no property page of \"" + step.name() + L"\"", L"", true});
    return true;
  }
  step.print(Session::pageLines(*page));
  return true;
}

// property NAME ROW VALUE; a name with spaces is written in quotes.
bool property(Step& step) {
  std::wstring rest = step.rest();
  std::wstring name;
  if (!rest.empty() && rest[0] == L'"') {
    std::size_t close = rest.find(L'"', 1);
    if (close == std::wstring::npos) return step.fail(L"the object name has no closing quote.");
    name = rest.substr(1, close - 1);
    rest = rest.substr(close + 1);
  } else {
    name = step.arg(0);
    rest = restAfter(rest, 1);
  }
  std::vector<std::wstring> tail = splitWords(rest);
  int row = 0;
  if (name.empty() || tail.empty() || !parseInt(tail[0], row))
    return step.fail(L"property needs an object name, a row id and a value.");
  zmapi::SmartPtr<zmapi::ILibraryPropertiesObject> page;
  if (!pageOf(step, name, page)) return false;
  if (!page) return step.fail(L"there is no property page of \"" + name + L"\"");
  // A value wholly in quotes is the text inside them, as for `set`.
  int answer = Session::applyProperty(*page, row, unquoted(restAfter(rest, 1)));
  step.print(L"row " + std::to_wstring(row) + (answer ? L" applied" : L" not applied"));
  return answer != 0 || step.fail(L"the page did not apply row " + std::to_wstring(row));
}

const bool added = addVerbs({
    {L"show properties", L"show properties NAME", showProperties},
    {L"property", L"property NAME ROW VALUE", property},
});

}  // namespace

}  // namespace zenmar
