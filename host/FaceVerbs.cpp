// Script verbs for points defined on faces, and for changing a face as a
// designer edits the part under its layups:
//
//   bind point POINT on OBJECT   the point named POINT becomes a point on the
//                                face of OBJECT nearest to it, at that face's
//                                (u, v); it moves there, and follows the face
//                                whenever the face changes
//   face radius FACE R OBJECT    the cylinder or sphere face named FACE of the
//                                object OBJECT gets the radius R mm (its axis,
//                                parameter box and sense kept); the points
//                                bound to it follow
#include "ScriptVerbs.h"

#include "Objects.h"
#include "Text.h"

#include "MbCylinderSurface.h"
#include "MbSphereSurface.h"

#include <cmath>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace zenmar {

namespace {

// A coordinate as printed: no "-0.000" for a value that rounds to zero.
double shown(double x) {
  return std::fabs(x) < 5e-4 ? 0.0 : x;
}

zmapi::host::Entity* entityNamed(Step& step, const std::wstring& name) {
  zmapi::host::Entity* entity =
      zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(step.session().findObject(name)));
  if (!entity) step.fail(L"there is no object named \"" + name + L"\"");
  return entity;
}

bool bindPoint(Step& step) {
  const std::wstring line = step.rest();
  const std::size_t on = line.find(L" on ");
  if (on == std::wstring::npos || on == 0 || on + 4 >= line.size())
    return step.fail(L"bind point needs a point's name, on, and the name of the object with the face.");
  const std::wstring pointName = unquoted(line.substr(0, on)), carrierName = unquoted(line.substr(on + 4));
  zmapi::host::Entity* point = entityNamed(step, pointName);
  if (!point) return false;
  zmapi::host::Entity* carrier = entityNamed(step, carrierName);
  if (!carrier) return false;
  zmapi::IModelObjectPtr pointObject(point->asModelObject());
  zmapi::SmartPtr<zmapi::IPoint3D> definition(pointObject);
  zmapi::SmartPtr<zmapi::IPoint3DParamSurface> params(pointObject);
  MbCartPoint3D at;
  zmapi::IPartPtr part;
  if (!definition || !params || !ZenmarAppl::GetVertexParamByEntity(pointObject, at, part))
    return step.fail(L"\"" + pointName + L"\" is no placed point");
  MbName face;
  MbCartPoint uv;
  const zmapi::IModelObjectPtr carrierObject(carrier->asModelObject());
  // The binding is the user's change of the part: one undo step.
  const auto undoStep = step.session().userStep();
  if (!ZenmarAppl::GetPointOnSurface(carrierObject, at, face, uv) || !params->SetFace(carrierObject, face.GetText()))
    return step.fail(L"\"" + carrierName + L"\" has no face of this part");
  definition->SetAssociative(true);
  definition->SetDefinition(zmapi::zmPointOnSurface);
  params->SetParamKind(zmapi::zmSurfaceParamOwn);
  params->SetU(uv.x);
  params->SetV(uv.y);
  params->SetKeepInside(true);
  if (!pointObject->Update() || !ZenmarAppl::GetVertexParamByEntity(pointObject, at, part))
    return step.fail(L"the point cannot be placed on the face");
  step.print(fmt::format(L"{} on face {} of {} at u {:.6g} v {:.6g}: ({:.3f}, {:.3f}, {:.3f})", point->GetName(),
                         face.GetText(), carrier->GetName(), uv.x, uv.y, shown(at.x), shown(at.y), shown(at.z)));
  return true;
}

// The same face with another radius; null for a face that has none.
SPtr<MbFace> withRadius(const MbFace& face, double radius) {
  const MbSurface* surface = face.GetSurface().get();
  SPtr<MbSurface> changed;
  if (auto* cylinder = dynamic_cast<const MbCylinderSurface*>(surface))
    changed = std::make_shared<MbCylinderSurface>(cylinder->GetPlacement(), radius, face.GetUMin(), face.GetUMax(),
                                                  face.GetVMin(), face.GetVMax());
  else if (auto* sphere = dynamic_cast<const MbSphereSurface*>(surface))
    changed = std::make_shared<MbSphereSurface>(sphere->GetPlacement(), radius, face.GetUMin(), face.GetUMax(),
                                                face.GetVMin(), face.GetVMax());
  return changed ? std::make_shared<MbFace>(changed, face.GetName(), face.IsSameSense()) : nullptr;
}

bool faceRadius(Step& step) {
  double radius = 0.0;
  if (step.size() < 3 || !step.numberArg(1, radius))
    return step.fail(L"face radius needs a face's name, a radius in mm and the object's name.");
  if (!(radius > 0.0)) return step.fail(L"a radius is a positive number of mm.");
  zmapi::host::Entity* carrier = entityNamed(step, step.name(2));
  if (!carrier) return false;
  zmapi::host::Geometry geometry = carrier->geometry();
  if (!geometry.shell) return step.fail(L"\"" + step.name(2) + L"\" has no faces");
  std::vector<SPtr<MbFace>> faces = geometry.shell->GetFaces();
  bool found = false;
  for (SPtr<MbFace>& face : faces) {
    if (!face || face->GetName().GetText() != step.arg(0)) continue;
    face = withRadius(*face, radius);
    if (!face) return step.fail(L"the face " + step.arg(0) + L" is neither a cylinder nor a sphere");
    found = true;
  }
  if (!found) return step.fail(L"\"" + step.name(2) + L"\" has no face named " + step.arg(0));
  geometry.shell = std::make_shared<MbFaceShell>(std::move(faces));
  // The edit of the face, and the points that follow it, are one undo step.
  const auto undoStep = step.session().userStep();
  carrier->setGeometry(std::move(geometry));
  step.print(fmt::format(L"face {} of {}: radius {:g} mm", step.arg(0), carrier->GetName(), radius));
  for (zmapi::host::Entity* e : carrier->document()->entities()) {
    const auto& definition = e->geometry().definition;
    if (!definition || definition->carrier != carrier->id() || !definition->associative || !e->geometry().point)
      continue;
    const MbCartPoint3D& at = *e->geometry().point;
    step.print(fmt::format(L"  {} on face {}: ({:.3f}, {:.3f}, {:.3f})", e->GetName(), definition->face, shown(at.x),
                           shown(at.y), shown(at.z)));
  }
  return true;
}

const bool added = addVerbs({
    {L"bind point", L"bind point POINT on OBJECT", bindPoint},
    {L"face radius", L"face radius FACE R OBJECT", faceRadius},
});

}  // namespace

}  // namespace zenmar
