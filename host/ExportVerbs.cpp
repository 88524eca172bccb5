// The verbs of the exports: they answer the host's message boxes and folder
// choosers ahead of the step that opens them, stop the host's clock, and
// show the files a step wrote into the work folder.
#include "ScriptVerbs.h"

#include "Dialogs.h"
#include "FileAccess.h"
#include "Text.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace zenmar {

namespace {

const std::map<std::wstring, zmapi::zmMessageButtonEnum>& replies() {
  static const std::map<std::wstring, zmapi::zmMessageButtonEnum> buttons = {
      {L"yes", zmapi::zmButtonYes}, {L"no", zmapi::zmButtonNo}, {L"ok", zmapi::zmButtonOk},
      {L"cancel", zmapi::zmButtonCancel}};
  return buttons;
}

bool reply(Step& step) {
  auto it = step.size() == 1 ? replies().find(step.arg(0)) : replies().end();
  if (it == replies().end()) return step.fail(L"reply takes yes, no, ok or cancel.");
  zmapi::host::dialogs().queueMessage(it->second);
  return true;
}

bool choose(Step& step) {
  if (step.size() == 0) return step.fail(L"choose takes a folder in the work folder, . for the folder, or cancel.");
  const std::wstring name = step.name();
  if (step.rest() == L"cancel") {
    step.session().app().queueFileChoice(L"");
    return true;
  }
  const std::filesystem::path chosen = name == L"." ? step.output(L"") : step.output(name);
  step.session().app().queueFileChoice(zmapi::wide(chosen.lexically_normal().string()));
  return true;
}

bool clock(Step& step) {
  if (step.size() != 1) return step.fail(L"clock takes a time as YYYY-MM-DDTHH:MM:SS.");
  zmapi::host::dialogs().setClock(step.arg(0));
  return true;
}

bool showFile(Step& step) {
  if (step.size() == 0) return step.fail(L"show file needs a file name.");
  const std::wstring name = step.name();
  const std::filesystem::path path = step.output(name);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    return step.fail(L"There is no file " + name + L" in the work folder.");
  // Read as a document is: a pipe or a device in its place is not waited on.
  std::string bytes;
  std::wstring why;
  if (!zmapi::readRegularFile(zmapi::wide(path.string()), bytes, why))
    return step.fail(L"The file " + name + L" in the work folder cannot be shown: " + why + L".");
  step.print(L"file " + name + L":");
  std::istringstream in(std::move(bytes));
  for (std::string line; std::getline(in, line);) step.print(L"  " + zmapi::wide(line));
  return true;
}

const bool added = addVerbs({
    {L"reply", L"reply yes|no|ok|cancel", reply},
    {L"choose", L"choose FOLDER|.|cancel", choose},
    {L"clock", L"clock YYYY-MM-DDTHH:MM:SS", clock},
    {L"show file", L"show file NAME", showFile},
});

}  // namespace

}  // namespace zenmar
