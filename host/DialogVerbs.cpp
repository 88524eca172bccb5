// Script verbs that answer the host's own dialogs before a library opens
// them: the material catalogue (a material chosen by name from the
// catalogue in the host's data folder, or a cancel) and the angle tolerance
// dialog.
#include "ScriptVerbs.h"

#include "MaterialCatalog.h"
#include "Text.h"
#include "ZenmarAppl.h"

#include <pugixml.hpp>

#include <sstream>

namespace zenmar {

namespace {

// The catalogue the host ships in its data folder.
std::filesystem::path cataloguePath() {
  return zmapi::pathOf(ZenmarAppl::GetFullPathFromSystemPath(L"data/Materials.xml", zmapi::zmApplications));
}

// "catalogue NAME": the user's next choice in the catalogue is the material
// of that name; "catalogue cancel" cancels it.
bool catalogue(Step& step) {
  const std::wstring name = step.name(0);
  if (step.size() == 0) return step.fail(L"catalogue needs the name of a material, or cancel");
  if (step.rest(0) == L"cancel") {
    getTolmeraIntegrator()->queueChoice({});
    step.print(L"the next catalogue choice is a cancel");
    return true;
  }
  pugi::xml_document document;
  const std::filesystem::path path = cataloguePath();
  if (!document.load_file(path.c_str()))
    return step.fail(L"the material catalogue " + zmapi::wide(path) + L" cannot be read");
  const std::string wanted = zmapi::utf8(name);
  for (pugi::xml_node material : document.document_element().children("material")) {
    if (wanted != material.attribute("name").value()) continue;
    std::ostringstream description;
    material.print(description, "", pugi::format_raw);
    getTolmeraIntegrator()->queueChoice({zmapi::wide(description.str())});
    step.print(L"the next catalogue choice is " + name);
    return true;
  }
  return step.fail(L"the material catalogue has no material named " + name);
}

// "angle tolerance HIGH LOW" confirms the dialog with these tolerances;
// "angle tolerance cancel" cancels it.
bool angleTolerance(Step& step) {
  if (step.size() == 1 && step.arg(0) == L"cancel") {
    ZenmarAppl::queueAngleToleranceAnswer(false);
    return true;
  }
  double high = 0.0, low = 0.0;
  if (step.size() != 2 || !step.numberArg(0, high) || !step.numberArg(1, low) || high < 0.0 || low < 0.0)
    return step.fail(L"angle tolerance needs two tolerances of 0 or more, or cancel");
  ZenmarAppl::queueAngleToleranceAnswer(true, high, low);
  return true;
}

const bool added = addVerbs({
    {L"catalogue", L"catalogue NAME|cancel", catalogue},
    {L"angle tolerance", L"angle tolerance HIGH LOW|cancel", angleTolerance},
});

}  // namespace

}  // namespace zenmar
