// Script verbs of the user's side of the process running on the active
// document: picks, panel values and rows, buttons, Enter and Esc, hot
// points, sub-process answers, undo, and what the panel and preview show.
// The host's journal says when one of them is refused.
#include "ScriptVerbs.h"

namespace zenmar {

namespace {

bool pick(Step& step) {
  if (step.size() == 0) return step.fail(L"pick needs an object name.");
  step.session().pick(step.rest());
  return true;
}

bool group(Step& step) {
  if (step.size() == 0) return step.fail(L"group needs object names.");
  step.session().groupPick(step.args());
  return true;
}

// The ids of the panel's controls captioned `caption`, as `show panel`
// prints them (KIND ID "CAPTION" ...), the shown ones first.
std::vector<int> controlsCaptioned(Step& step, const std::wstring& caption) {
  std::vector<int> shown, hidden;
  const std::wstring quoted = L"\"" + caption + L"\"";
  for (const std::wstring& line : step.session().panelLines()) {
    std::vector<std::wstring> words = splitWords(line);
    int id = 0;
    if (words.size() < 3 || !parseInt(words[1], id)) continue;
    const std::wstring after = restAfter(line, 2);
    if (after.compare(0, quoted.size(), quoted) != 0) continue;
    if (after.size() > quoted.size() && after[quoted.size()] != L' ') continue;
    (line.find(L" hidden") == std::wstring::npos ? shown : hidden).push_back(id);
  }
  shown.insert(shown.end(), hidden.begin(), hidden.end());
  return shown;
}

// set ID VALUE, or set "CAPTION" VALUE: the control by its id or its caption.
bool set(Step& step) {
  int id = 0;
  std::wstring value;
  const std::wstring all = step.rest(0);
  if (!all.empty() && all.front() == L'"') {
    const std::size_t close = all.find(L'"', 1);
    if (close == std::wstring::npos) return step.fail(L"the caption's closing quote is missing.");
    const std::wstring caption = all.substr(1, close - 1);
    value = all.substr(close + 1);
    value.erase(0,
                value.find_first_not_of(L" \t") == std::wstring::npos ? value.size() : value.find_first_not_of(L" \t"));
    const std::vector<int> ids = controlsCaptioned(step, caption);
    if (ids.empty())
      return step.fail(L"the panel has no control captioned \"" + caption + L"\" (show panel lists them)");
    id = ids.front();
  } else if (step.size() < 2 || !step.intArg(0, id)) {
    return step.fail(L"set needs a control id (or its caption in quotes) and a value.");
  } else {
    value = step.rest(1);
  }
  if (value.empty()) return step.fail(L"set needs a value after the control.");
  step.session().setControl(id, value);
  return true;
}

bool command(Step& step) {
  int id = 0, n = 0;
  if (step.size() < 1 || step.size() > 2 || !step.intArg(0, id) || (step.size() == 2 && !step.intArg(1, n)))
    return step.fail(L"command needs a control id and a number.");
  step.session().controlCommand(id, n);
  return true;
}

// check, select and edited: a control id and a row, "off" for the opposite.
bool rowArgs(Step& step, int& id, int& row, bool& on) {
  on = step.size() == 2 || (step.size() == 3 && step.arg(2) != L"off");
  if (step.size() == 3 && step.arg(2) != L"off") return step.fail(L"the last word may only be off");
  return (step.size() >= 2 && step.size() <= 3 && step.intArg(0, id) && step.intArg(1, row)) ||
         step.fail(L"the step needs a control id and a row.");
}

bool check(Step& step) {
  int id = 0, row = 0;
  bool on = true;
  if (!rowArgs(step, id, row, on)) return false;
  step.session().checkRow(id, row, on);
  return true;
}

bool select(Step& step) {
  int id = 0, row = 0;
  bool on = true;
  if (!rowArgs(step, id, row, on)) return false;
  step.session().selectRow(id, row, on);
  return true;
}

bool edited(Step& step) {
  int id = 0, row = 0;
  if (step.size() != 2 || !step.intArg(0, id) || !step.intArg(1, row))
    return step.fail(L"edited needs a control id and a row.");
  step.session().endEditRow(id, row);
  return true;
}

bool press(Step& step) {
  int n = 0;
  if (step.size() != 1 || !step.intArg(0, n)) return step.fail(L"press needs a button number.");
  step.session().pressButton(n);
  return true;
}

bool enter(Step& step) {
  if (step.size() != 0) return step.fail(L"enter takes nothing more.");
  step.session().enter();
  return true;
}

bool esc(Step& step) {
  if (step.size() > 1 || (step.size() == 1 && step.arg(0) != L"cancel")) return step.fail(L"esc takes only cancel.");
  step.session().escape(step.size() == 1);
  return true;
}

bool drag(Step& step) {
  double v[6];
  for (std::size_t i = 0; i < 6; ++i)
    if (step.size() != 6 || !step.numberArg(i, v[i])) return step.fail(L"drag needs two points, X Y Z X Y Z.");
  step.session().dragHotPoint({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
  return true;
}

bool click(Step& step) {
  double v[3];
  for (std::size_t i = 0; i < 3; ++i)
    if (step.size() != 3 || !step.numberArg(i, v[i])) return step.fail(L"click needs a point, X Y Z.");
  return step.session().click({v[0], v[1], v[2]}) || step.fail(L"the click picked nothing");
}

bool answer(Step& step) {
  if (step.size() == 1 && step.arg(0) == L"none") {
    step.session().answerSubProcess({});
    return true;
  }
  zmapi::IModelObjectPtr object;
  if (step.size() >= 3 && step.arg(0) == L"new") {
    // The object is made inside the running process's undo step; with no
    // process running it would be made outside any.
    if (!step.session().processes() || !step.session().processes()->isRunning())
      return step.fail(L"no process runs to take the new object");
    auto kind = objectKinds().find(step.arg(1));
    if (kind == objectKinds().end()) return step.fail(L"unknown object kind " + step.arg(1));
    object = step.session().makeObject(kind->second, step.rest(2));
    if (!object) return step.fail(L"there is no part to make the object in");
  } else if (step.size() >= 1) {
    object = step.session().findObject(step.rest());
    if (!object) return step.fail(L"there is no object named \"" + step.rest() + L"\"");
  }
  if (!object) return step.fail(L"answer needs an object name, new KIND NAME, or none.");
  step.session().answerSubProcess(object);
  return true;
}

bool undo(Step& step) {
  if (step.size() != 0) return step.fail(L"undo takes nothing more.");
  step.session().undo();
  return true;
}

bool redo(Step& step) {
  if (step.size() != 0) return step.fail(L"redo takes nothing more.");
  step.session().redo();
  return true;
}

bool copyprops(Step& step) {
  if (step.size() != 1 || (step.arg(0) != L"pick" && step.arg(0) != L"end"))
    return step.fail(L"copyprops takes pick or end.");
  if (!step.session().processes()) return step.fail(L"no module is loaded");
  step.session().processes()->setApplicationOperationEffect(
      step.arg(0) == L"pick" ? zmapi::host::ApplicationOperationEffect::CopyPropertiesPick
                             : zmapi::host::ApplicationOperationEffect::EndRun);
  return true;
}

bool requested(Step& step) {
  if (step.size() != 1 || (step.arg(0) != L"on" && step.arg(0) != L"off"))
    return step.fail(L"requested takes on or off.");
  step.session().setRunRequestedCommands(step.arg(0) == L"on");
  return true;
}

bool showPanel(Step& step) {
  if (!step.session().processes() || !step.session().processes()->isRunning())
    return step.fail(L"no process runs, so there is no panel to show");
  step.print(step.session().panelLines());
  return true;
}

bool showPreview(Step& step) {
  step.print(step.session().previewLines());
  return true;
}

const bool added = addVerbs({
    {L"pick", L"pick NAME", pick},
    {L"group", L"group NAME...", group},
    {L"set", L"set ID|\"CAPTION\" VALUE", set},
    {L"command", L"command ID [N]", command},
    {L"check", L"check ID ROW [off]", check},
    {L"select", L"select ID ROW [off]", select},
    {L"edited", L"edited ID ROW", edited},
    {L"press", L"press N", press},
    {L"enter", L"enter", enter},
    {L"esc", L"esc [cancel]", esc},
    {L"drag", L"drag X Y Z X Y Z", drag},
    {L"click", L"click X Y Z", click},
    {L"answer", L"answer NAME | answer new KIND NAME | answer none", answer},
    {L"undo", L"undo", undo},
    {L"redo", L"redo", redo},
    {L"copyprops", L"copyprops pick|end", copyprops},
    {L"requested", L"requested on|off", requested},
    {L"show panel", L"show panel", showPanel},
    {L"show preview", L"show preview", showPreview},
});

}  // namespace

}  // namespace zenmar
