// Script verbs for views of the part: points and planes placed where an
// analysis looks or a section cuts,
// the cursor passing over an object, and the process's information window.
//
//   make plane NAME X Y Z NX NY NZ   a plane through (X, Y, Z) across (NX, NY, NZ)
//   make point NAME X Y Z            a point at (X, Y, Z)
//   make lcs NAME X Y Z ZX ZY ZZ XX XY XZ
//                                    a coordinate system at (X, Y, Z) with its
//                                    z axis along (ZX, ZY, ZZ) and its x axis
//                                    along (XX, XY, XZ) laid across z
//   current cs NAME|none             the user's current coordinate system of the
//                                    active document (none: the part's own)
//   part sag MM                      the work part's tessellation sag
// (with a name alone, as make KIND NAME: an object without a position)
//   hover NAME                       the cursor passes over the object
//   browse ID FILE                   the file-name control ID takes FILE of the
//                                    work folder, as its file chooser gives it
//   show info                        the information window of the process
#include "ScriptVerbs.h"

#include "MbPlacement3D.h"
#include "Text.h"

namespace zenmar {

namespace {

// Whether "make KIND NAME N..." gives a position: the name is followed by
// numbers (the last word is one), not a name alone.
bool placed(const Step& step, std::size_t count) {
  double last = 0.0;
  return step.size() > count && step.numberArg(step.size() - 1, last);
}

// A name alone makes the object without a position, as "make KIND NAME".
bool makeUnplaced(Step& step, int type) {
  return step.session().makeObject(type, step.name(0)) || step.fail(L"there is no part to make the object in");
}

// The name and the `count` numbers after it of "make KIND NAME N...": the
// name is every word before the last `count` (a name may hold spaces);
// false (the step failed with `usage`) unless those are all numbers.
bool nameAndNumbers(Step& step, std::size_t count, std::wstring& name, double* v, const wchar_t* usage) {
  if (step.size() <= count) return step.fail(usage);
  const std::size_t nameWords = step.size() - count;
  for (std::size_t k = 0; k < count; ++k)
    if (!step.numberArg(nameWords + k, v[k])) return step.fail(usage);
  const std::wstring all = step.rest(0);
  name = all.substr(0, all.size() - step.rest(nameWords).size());
  name.erase(name.find_last_not_of(L" \t") + 1);
  name = unquoted(name);
  return !name.empty() || step.fail(usage);
}

// A new object of `type` named `name`, with `geometry`.
bool makePlaced(Step& step, int type, const std::wstring& name, const zmapi::host::Geometry& geometry) {
  return step.session().makeObject(type, name, &geometry) || step.fail(L"there is no part to make the object in");
}

bool makePlane(Step& step) {
  if (!placed(step, 6)) return makeUnplaced(step, zmapi::o3d_planeXOY);
  double v[6] = {};
  std::wstring name;
  if (!nameAndNumbers(step, 6, name, v, L"make plane needs a name, a point X Y Z and a normal NX NY NZ.")) return false;
  const MbVector3D normal(v[3], v[4], v[5]);
  if (normal.Length() == 0.0) return step.fail(L"the normal of a plane is not zero.");
  // The plane's x axis lies across the normal and the z axis of the part
  // (across the x axis of the part for a normal along z), so that a section
  // seen on the plane keeps the part's up.
  const MbVector3D z(0, 0, 1);
  MbVector3D axisX = z.Cross(normal);
  if (axisX.Length() < 1e-9) axisX = MbVector3D(1, 0, 0);
  return makePlaced(step, zmapi::o3d_planeXOY, name,
                    {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(v[0], v[1], v[2]), normal, axisX)});
}

bool makePoint(Step& step) {
  if (!placed(step, 3)) return makeUnplaced(step, zmapi::o3d_point3D);
  double v[3] = {};
  std::wstring name;
  if (!nameAndNumbers(step, 3, name, v, L"make point needs a name and X Y Z.")) return false;
  return makePlaced(step, zmapi::o3d_point3D, name, {nullptr, nullptr, MbCartPoint3D(v[0], v[1], v[2]), std::nullopt});
}

bool makeLcs(Step& step) {
  if (!placed(step, 9)) return makeUnplaced(step, zmapi::o3d_localCS);
  double v[9] = {};
  std::wstring name;
  if (!nameAndNumbers(step, 9, name, v, L"make lcs needs a name, an origin X Y Z, a z axis and an x axis.")) return false;
  const MbVector3D axisZ(v[3], v[4], v[5]), axisX(v[6], v[7], v[8]);
  if (axisZ.Length() == 0.0 || axisZ.Unit().Cross(axisX).Length() < 1e-9)
    return step.fail(L"the axes of a coordinate system are not zero and not parallel.");
  return makePlaced(step, zmapi::o3d_localCS, name,
                    {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(v[0], v[1], v[2]), axisZ, axisX)});
}

bool currentCs(Step& step) {
  zmapi::host::Document* document = step.session().activeDocument();
  if (!document) return step.fail(L"no document is open");
  if (step.size() == 0) return step.fail(L"current cs needs a coordinate system's name or none.");
  if (step.rest() == L"none") {
    document->setCurrentLCS(0);
    step.print(L"current coordinate system: the part's own");
    return true;
  }
  zmapi::host::Entity* entity =
      zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(step.session().findObject(step.name())));
  if (!entity) return step.fail(L"there is no object named \"" + step.name() + L"\"");
  document->setCurrentLCS(entity->id());
  if (!document->currentLCS()) {
    document->setCurrentLCS(0);
    return step.fail(L"\"" + step.name() + L"\" is no placed coordinate system");
  }
  step.print(L"current coordinate system: " + step.name());
  return true;
}

bool partSag(Step& step) {
  double sag = 0.0;
  if (step.size() != 1 || !step.numberArg(0, sag)) return step.fail(L"part sag needs a sag in mm.");
  zmapi::host::Document* document = step.session().activeDocument();
  zmapi::IPartPtr part = document ? document->GetWorkPart() : zmapi::IPartPtr();
  if (!part) return step.fail(L"there is no part to set the sag of");
  if (!part->SetVisualSag(sag)) return step.fail(L"a sag is a positive number of mm.");
  return true;
}

bool hover(Step& step) {
  if (step.size() == 0) return step.fail(L"hover needs an object name.");
  zmapi::IModelObjectPtr object = step.session().findObject(step.name());
  if (!object) return step.fail(L"there is no object named \"" + step.name() + L"\"");
  if (!step.session().processes()) return step.fail(L"no module is loaded");
  step.session().processes()->hover(object);
  return true;
}

bool browse(Step& step) {
  int id = 0;
  std::vector<Word> words;
  if (!quotedWords(step.rest(0), words) || words.size() < 2)
    return step.fail(L"browse needs a control (an id or its caption in quotes) and a file name.");
  if (!controlNamed(step, words[0], id)) return false;
  std::wstring name = step.rest(0).substr(words[0].end);
  name.erase(0, name.find_first_not_of(L" \t"));
  const std::filesystem::path file = step.output(name);
  step.session().setControl(id, zmapi::wide(file.lexically_normal().string()));
  return true;
}

bool showInfo(Step& step) {
  zmapi::host::ProcessHost* host = step.session().processes();
  zmapi::IProcessPtr process = host ? host->hostProcess() : nullptr;
  zmapi::SmartPtr<zmapi::IProcessInfoWindow> window = process ? process->GetInfoWindow() : nullptr;
  if (!window) return step.fail(L"no process with an information window runs");
  step.print(L"info window \"" + window->GetCaption() + L"\" " + (window->IsVisible() ? L"shown" : L"hidden"));
  std::wstring text = window->GetText();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    for (wchar_t& c : line)
      if (c == L'\t') c = L' ';
    step.print(L"| " + line);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return true;
}

const bool added = addVerbs({
    {L"make plane", L"make plane NAME X Y Z NX NY NZ", makePlane},
    {L"make point", L"make point NAME X Y Z", makePoint},
    {L"make lcs", L"make lcs NAME X Y Z ZX ZY ZZ XX XY XZ", makeLcs},
    {L"current cs", L"current cs NAME|none", currentCs},
    {L"part sag", L"part sag MM", partSag},
    {L"hover", L"hover NAME", hover},
    {L"browse", L"browse ID|\"CAPTION\" FILE", browse},
    {L"show info", L"show info", showInfo},
});

}  // namespace

}  // namespace zenmar
