// Script verbs of the object model's answers about the active part: the
// laminate of every layup at a point.
#include "Handles.h"
#include "ScriptVerbs.h"

#include "Objects.h"
#include "PointAnalysis.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <ostream>

namespace zenmar {

namespace {

std::wstring millimetres(double metres) {
  return fmt::format(L"{:.3f} mm", metres * 1000.0);
}

// The laminate at the point named by the rest of the line: each layup of
// the composite folder with the elements whose area holds the point and
// their summed thickness, then the plies by material and angle.
bool analysePoint(Step& step) {
  zmapi::host::Document* doc = step.session().activeDocument();
  if (!doc) return step.fail(L"there is no active document");
  const std::wstring name = step.rest();
  if (name.empty()) return step.fail(L"analyse point needs a point's name.");
  std::optional<MbCartPoint3D> at;
  for (zmapi::host::Entity* e : doc->entities())
    if (e->GetName() == name) at = GetPointByWrapper(zmapi::host::handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(
                                      zmapi::SmartPtr<zmapi::IModelObject>(e->asModelObject()))));
  if (!at) return step.fail(L"there is no point named \"" + name + L"\"");

  std::vector<std::shared_ptr<ocm3D::CompRebuilder>> layups;
  zmapi::IPartPtr part = doc->GetWorkPart();
  for (const zmapi::IUserFolderPtr& folder : part ? part->GetUserFolders() : std::vector<zmapi::IUserFolderPtr>{})
    for (const zmapi::IModelObjectPtr& object : folder->GetObjects())
      if (auto layup = ocm3D::readLayupWithElements(zmapi::host::handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(object))))
        layups.push_back(layup);
  if (layups.empty()) return step.fail(L"the part has no layups");

  std::wostream& out = step.out();
  out << fmt::format(L"  point \"{}\" at ({:g}, {:g}, {:g})\n", name, at->x, at->y, at->z);
  double total = 0.0;
  for (const auto& layup : layups) {
    const ocm3D::LayupDataAtPoint data = ocm3D::layupDataAt(*layup, *at, Math::visualSag);
    total += data.m_thicknessInPoint;
    out << L"    layup \"" << data.m_name << L"\": " << millimetres(data.m_thicknessInPoint) << L", "
        << data.m_editorsAtPoint.size() << L" element(s)";
    std::wstring separator = L": ";
    for (const auto& keeper : data.m_editorsAtPoint)
      if (auto element = std::dynamic_pointer_cast<ocm3D::RebuilderBaseImp>(keeper)) {
        out << separator << element->getFullName(L" ", true, true);
        separator = L", ";
      }
    out << L"\n";
  }
  for (const ocm3D::MaterialDataAtPoint& material : ocm3D::materialDataAt(layups, *at, Math::visualSag)) {
    out << L"    material \"" << (material.m_materialName.empty() ? L"(none)" : material.m_materialName) << L"\": "
        << millimetres(material.m_materialThickness) << L", angles";
    for (const auto& [angle, count] : material.m_anglesAndCount) out << fmt::format(L" {:g} x{}", angle, count);
    out << L"\n";
  }
  out << L"    laminate " << millimetres(total) << L"\n";
  return true;
}

const bool added = addVerbs({
    {L"analyse point", L"analyse point NAME", analysePoint},
});

}  // namespace

}  // namespace zenmar
