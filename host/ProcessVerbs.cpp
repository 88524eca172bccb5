// Script verbs of the user's side of the process running on the active
// document: picks, panel values and rows, buttons, Enter and Esc, hot
// points, sub-process answers, undo, and what the panel and preview show.
// The host's journal says when one of them is refused.
#include "ScriptVerbs.h"

#include "PanelControls.h"
#include "ProcessHost.h"

#include <algorithm>

namespace zenmar {

namespace {

// The id of the control a panel line describes: its second word, when that
// is a number. Only the two words are read: a line of a list holds all its
// rows.
bool lineId(const std::wstring& line, int& id) {
  std::size_t at = line.find_first_not_of(L" \t");
  if (at != std::wstring::npos) at = line.find_first_of(L" \t", at);
  if (at != std::wstring::npos) at = line.find_first_not_of(L" \t", at);
  if (at == std::wstring::npos) return false;
  const std::size_t end = line.find_first_of(L" \t", at);
  return parseInt(line.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at), id);
}

// The panel's controls that have an id, in the order `show panel` prints
// them.
std::vector<zmapi::IPropertyControlPtr> panelControls(Session& session) {
  std::vector<zmapi::IPropertyControlPtr> controls;
  zmapi::host::ProcessHost* host = session.processes();
  if (!host) return controls;
  std::vector<int> seen;
  for (const std::wstring& line : session.panelLines()) {
    int id = 0;
    if (!lineId(line, id) || std::ranges::find(seen, id) != seen.end()) continue;
    seen.push_back(id);
    if (zmapi::IPropertyControlPtr control = host->panelControl(id)) controls.push_back(control);
  }
  return controls;
}

// The ids of a list of controls, as a message names them.
std::wstring idList(const std::vector<int>& ids) {
  std::wstring text;
  for (int id : ids) text += (text.empty() ? L"" : L", ") + std::to_wstring(id);
  return text;
}

}  // namespace

std::optional<int> chooseCaptioned(const std::wstring& caption, const std::vector<Captioned>& candidates,
                                   const std::wstring& what, std::wstring& why) {
  std::vector<int> shown, hidden;
  for (const Captioned& c : candidates)
    if (c.caption == caption) (c.shown ? shown : hidden).push_back(c.id);
  if (shown.size() > 1) {
    why = L"the caption \"" + caption + L"\" names " + std::to_wstring(shown.size()) + L" " + what +
          L"s on show (ids " + idList(shown) + L"): name the one meant by its id";
    return std::nullopt;
  }
  if (!shown.empty()) return shown.front();
  if (!hidden.empty()) return hidden.front();
  why = L"no " + what + L" is captioned \"" + caption + L"\"";
  return std::nullopt;
}

// The control a word of a step names: its id, or its caption (in quotes
// when it holds spaces).
bool controlNamed(Step& step, const Word& word, int& id) {
  if (!word.quoted && parseInt(word.text, id)) return true;
  std::vector<Captioned> controls;
  for (const zmapi::IPropertyControlPtr& control : panelControls(step.session()))
    if (const zmapi::host::PanelControl* c = zmapi::host::panelControlOf(control))
      controls.push_back({c->id(), c->caption(), c->isShown()});
  std::wstring why;
  const std::optional<int> chosen = chooseCaptioned(word.text, controls, L"control", why);
  if (!chosen) return step.fail(why + L" (show panel lists the panel's controls)");
  id = *chosen;
  return true;
}

namespace {

bool pick(Step& step) {
  if (step.size() == 0) return step.fail(L"pick needs an object name.");
  step.session().pick(step.name());
  return true;
}

// Names with spaces are written in quotes.
bool group(Step& step) {
  std::vector<Word> words;
  if (!quotedWords(step.rest(0), words)) return step.fail(L"a name's closing quote is missing.");
  if (words.empty()) return step.fail(L"group needs object names.");
  std::vector<std::wstring> names;
  for (const Word& word : words) names.push_back(word.text);
  step.session().groupPick(names);
  return true;
}

// A button of a control: its id, what it says to the user (its tip, or the
// module's text of its id for a button that shows only an icon), shown or not.
struct ButtonCaption {
  int id = 0;
  std::wstring caption;
  bool shown = true;
  bool tipShown = false;  // show panel prints the caption already
};

std::vector<ButtonCaption> buttonsOf(Session& session, const zmapi::IPropertyControlPtr& control) {
  std::vector<ButtonCaption> buttons;
  const zmapi::host::PanelControl* c = zmapi::host::panelControlOf(control);
  if (!c) return buttons;
  auto captionOf = [&session](int id, const std::wstring& tip) { return tip.empty() ? session.moduleText(id) : tip; };
  for (const zmapi::host::AdditionalButton& b : c->additionalButtons())
    buttons.push_back({b.id, captionOf(b.id, b.tips), b.visible});
  if (zmapi::SmartPtr<zmapi::IPropertyMultiButton> group{control})
    for (int id : group->GetButtonIds()) buttons.push_back({id, captionOf(id, L""), group->GetButtonVisible(id)});
  zmapi::SmartPtr<zmapi::IPropertyToolBar> tools;
  if (zmapi::SmartPtr<zmapi::IPropertyEditList> list{control}) tools = list->GetToolBar();
  if (zmapi::SmartPtr<zmapi::IPropertyGrid> grid{control}) tools = grid->GetToolBar();
  if (tools)
    for (int id : tools->GetButtonIds()) {
      const std::wstring tip = id == zmapi::zmListItemDelete ? L"delete" : tools->GetButtonTip(id);
      buttons.push_back({id, captionOf(id, tip), tools->GetButtonVisible(id), true});
    }
  return buttons;
}

// The button of control `id` a word names: its id, or its caption.
// `delete` is the field's or list's delete button (which lets a picked
// object go), `field` a click in the field itself.
bool buttonNamed(Step& step, int id, const Word& word, int& button) {
  if (!word.quoted && parseInt(word.text, button)) return true;
  if (!word.quoted && (word.text == L"delete" || word.text == L"field")) {
    button = word.text == L"delete" ? zmapi::zmListItemDelete : 0;
    return true;
  }
  zmapi::host::ProcessHost* host = step.session().processes();
  const zmapi::IPropertyControlPtr control = host ? host->panelControl(id) : nullptr;
  const std::vector<ButtonCaption> buttons = control ? buttonsOf(step.session(), control) : std::vector<ButtonCaption>{};
  std::vector<Captioned> captioned;
  for (const ButtonCaption& b : buttons) captioned.push_back({b.id, b.caption, b.shown});
  std::wstring why;
  if (const std::optional<int> chosen = chooseCaptioned(word.text, captioned, L"button", why)) {
    button = *chosen;
    return true;
  }
  if (why.rfind(L"no button", 0) != 0) return step.fail(why + L" of the control " + std::to_wstring(id));
  std::wstring known;
  for (const ButtonCaption& b : buttons)
    if (!b.caption.empty()) known += (known.empty() ? L"" : L", ") + (L"\"" + b.caption + L"\"");
  return step.fail(L"the control " + std::to_wstring(id) + L" has no button captioned \"" + word.text + L"\"" +
                   (known.empty() ? std::wstring(L" (it has no captioned buttons)") : L" (its buttons: " + known + L")"));
}

// The words of a step that names controls and buttons by caption.
bool stepWords(Step& step, std::vector<Word>& words) {
  return quotedWords(step.rest(0), words) || step.fail(L"a caption's closing quote is missing.");
}

// set ID VALUE, or set "CAPTION" VALUE: the control by its id or its caption.
bool set(Step& step) {
  // Only the control is read as words: the value is the rest as written.
  const std::wstring all = step.rest(0);
  std::vector<Word> words;
  const bool quoted = !all.empty() && all.front() == L'"';
  const std::size_t end = quoted ? all.find(L'"', 1) : all.find_first_of(L" \t");
  if (quoted && end == std::wstring::npos) return step.fail(L"the caption's closing quote is missing.");
  if (!quotedWords(all.substr(0, end == std::wstring::npos ? all.size() : end + (quoted ? 1 : 0)), words) ||
      words.size() != 1 || end == std::wstring::npos)
    return step.fail(L"set needs a control id (or its caption in quotes) and a value.");
  int id = 0;
  if (!controlNamed(step, words[0], id)) return false;
  std::wstring value = all.substr(words[0].end);
  value.erase(0, std::min(value.size(), value.find_first_not_of(L" \t")));
  if (value.empty()) return step.fail(L"set needs a value after the control.");
  if (!quotedValue(step, value)) return false;
  step.session().setControl(id, value);
  return true;
}

// command CONTROL [BUTTON]: each by its id or its caption.
bool command(Step& step) {
  std::vector<Word> words;
  if (!stepWords(step, words)) return false;
  if (words.empty() || words.size() > 2)
    return step.fail(L"command needs a control (an id or a caption) and a button (an id, a caption or a number).");
  int id = 0, n = 0;
  if (!controlNamed(step, words[0], id) || (words.size() == 2 && !buttonNamed(step, id, words[1], n))) return false;
  step.session().controlCommand(id, n);
  return true;
}

// check, select and edited: a control (id or caption) and a row, "off" for
// the opposite.
bool rowArgs(Step& step, int& id, int& row, bool& on, bool takesOff = true) {
  std::vector<Word> words;
  if (!stepWords(step, words)) return false;
  const bool off = takesOff && words.size() == 3 && !words[2].quoted && words[2].text == L"off";
  on = !off;
  if (words.size() == 3 && !off) return step.fail(takesOff ? L"the last word may only be off" : L"a row is the last word");
  if (words.size() < 2 || words.size() > 3 || words[1].quoted || !parseInt(words[1].text, row))
    return step.fail(L"the step needs a control (an id or a caption) and a row number.");
  return controlNamed(step, words[0], id);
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
  bool on = true;
  if (!rowArgs(step, id, row, on, false)) return false;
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
    object = step.session().makeObject(kind->second, step.name(2), nullptr, true);
    if (!object) return step.fail(L"there is no part to make the object in");
  } else if (step.size() >= 1) {
    object = step.session().findObject(step.name());
    if (!object) return step.fail(L"there is no object named \"" + step.name() + L"\"");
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

// The panel as the host describes it, each control with buttons followed
// by their captions, so that a script can name them.
bool showPanel(Step& step) {
  zmapi::host::ProcessHost* host = step.session().processes();
  if (!host || !host->isRunning()) return step.fail(L"no process runs, so there is no panel to show");
  std::vector<std::wstring> lines = step.session().panelLines();
  for (std::wstring& line : lines) {
    int id = 0;
    const zmapi::IPropertyControlPtr control = lineId(line, id) ? host->panelControl(id) : nullptr;
    if (!control) continue;
    std::wstring captions;
    for (const ButtonCaption& b : buttonsOf(step.session(), control))
      if (!b.caption.empty() && !b.tipShown)
        captions += (captions.empty() ? L"" : L", ") + std::to_wstring(b.id) + L" \"" + b.caption + L"\"";
    if (!captions.empty()) line += L" | button captions: " + captions;
  }
  step.print(lines);
  return true;
}

bool showPreview(Step& step) {
  step.print(step.session().previewLines());
  return true;
}

const bool added = addVerbs({
    {L"pick", L"pick NAME", pick},
    {L"group", L"group NAME|\"NAME WITH SPACES\"...", group},
    {L"set", L"set ID|\"CAPTION\" VALUE|\"VALUE\"", set},
    {L"command", L"command ID|\"CAPTION\" [BUTTON-ID|\"BUTTON CAPTION\"|delete|field]", command},
    {L"check", L"check ID|\"CAPTION\" ROW [off]", check},
    {L"select", L"select ID|\"CAPTION\" ROW [off]", select},
    {L"edited", L"edited ID|\"CAPTION\" ROW", edited},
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
