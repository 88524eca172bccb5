// Script verbs for views of the part: points and planes placed where an
// analysis looks or a section cuts,
// the cursor passing over an object, and the process's information window.
//
//   make plane NAME X Y Z NX NY NZ   a plane through (X, Y, Z) across (NX, NY, NZ)
//   make point NAME X Y Z            a point at (X, Y, Z)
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

// A name alone makes the object without a position, as "make KIND NAME".
bool makeUnplaced(Step& step, int type) {
  return step.session().makeObject(type, step.arg(0)) || step.fail(L"there is no part to make the object in");
}

bool makePlane(Step& step) {
  if (step.size() == 1) return makeUnplaced(step, zmapi::o3d_planeXOY);
  double v[6] = {};
  for (std::size_t k = 0; k < 6; ++k)
    if (step.size() != 7 || !step.numberArg(k + 1, v[k]))
      return step.fail(L"make plane needs a name, a point X Y Z and a normal NX NY NZ.");
  const MbVector3D normal(v[3], v[4], v[5]);
  if (normal.Length() == 0.0) return step.fail(L"the normal of a plane is not zero.");
  // The plane's x axis lies across the normal and the z axis of the part
  // (across the x axis of the part for a normal along z), so that a section
  // seen on the plane keeps the part's up.
  const MbVector3D z(0, 0, 1);
  MbVector3D axisX = z.Cross(normal);
  if (axisX.Length() < 1e-9) axisX = MbVector3D(1, 0, 0);
  zmapi::IModelObjectPtr plane = step.session().makeObject(zmapi::o3d_planeXOY, step.arg(0));
  zmapi::host::Entity* entity = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(plane));
  if (!entity) return step.fail(L"there is no part to make the plane in");
  entity->setGeometry({nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(v[0], v[1], v[2]), normal, axisX)});
  return true;
}

bool makePoint(Step& step) {
  if (step.size() == 1) return makeUnplaced(step, zmapi::o3d_point3D);
  double v[3] = {};
  for (std::size_t k = 0; k < 3; ++k)
    if (step.size() != 4 || !step.numberArg(k + 1, v[k])) return step.fail(L"make point needs a name and X Y Z.");
  zmapi::IModelObjectPtr point = step.session().makeObject(zmapi::o3d_point3D, step.arg(0));
  zmapi::host::Entity* entity = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(point));
  if (!entity) return step.fail(L"there is no part to make the point in");
  entity->setGeometry({nullptr, nullptr, MbCartPoint3D(v[0], v[1], v[2]), std::nullopt});
  return true;
}

bool hover(Step& step) {
  if (step.size() == 0) return step.fail(L"hover needs an object name.");
  zmapi::IModelObjectPtr object = step.session().findObject(step.rest());
  if (!object) return step.fail(L"there is no object named \"" + step.rest() + L"\"");
  if (!step.session().processes()) return step.fail(L"no module is loaded");
  step.session().processes()->hover(object);
  return true;
}

bool browse(Step& step) {
  int id = 0;
  if (step.size() < 2 || !step.intArg(0, id)) return step.fail(L"browse needs a control id and a file name.");
  const std::filesystem::path file = step.output(step.rest(1));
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
    {L"hover", L"hover NAME", hover},
    {L"browse", L"browse ID FILE", browse},
    {L"show info", L"show info", showInfo},
});

}  // namespace

}  // namespace zenmar
