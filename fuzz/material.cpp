// Any text as a material's description (XML) as the catalogue hands it to a
// layup, ply or core, after a first line giving a name the user types for
// the material. What the module reads from a description is consistent:
// property values are finite numbers or none; the catalogue finds a
// description at its own location; a name given reads back as given,
// keeping the description's location; and the description an element
// keeps (without what no XML text holds) reads back from its record
// unchanged.
#include "Journal.h"
#include "MaterialCatalog.h"
#include "PlyRebuilder.h"
#include "RecordWorld.h"
#include "Text.h"
#include "UnitExchange.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::RecordWorld world;
  zmapi::host::journal().clear();
  const std::wstring text = zmapi::wide(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::size_t line = text.find(L'\n');
  const std::wstring name = line == std::wstring::npos ? std::wstring() : text.substr(0, line);
  const std::wstring xml = line == std::wstring::npos ? text : text.substr(line + 1);

  for (const char* code : {"CuredThickness", "Density", "ArealWeight", "width"})
    if (std::optional<double> value = ocm3D::materialValueOf(xml, code); value && !std::isfinite(*value)) std::abort();

  const std::wstring location = ocm3D::materialLocationOf(xml);
  if (!location.empty()) {
    TolmeraIntegrator catalogue;
    catalogue.addMaterial(L"<material name=\"other\"><location>elsewhere</location></material>");
    catalogue.addMaterial(xml);
    const std::wstring found = catalogue.GetMaterialXML(location, ocm3D::getPropCodes());
    if (ocm3D::materialLocationOf(found) != location) std::abort();
  }

  // The record keeps the description as the element took it; taking it
  // again changes nothing.
  auto ply = std::make_shared<ocm3D::PlyBaseEditor>(*world.layup);
  ply->setMaterialXML(xml);
  const std::wstring kept = ply->getMaterialXML();
  ply->setMaterialXML(kept);
  if (ply->getMaterialXML() != kept) std::abort();
  if (!ply->writeModel(world.holder)) std::abort();
  auto read = std::make_shared<ocm3D::PlyBaseEditor>(*world.layup);
  if (!read->readModel(world.holder) || read->getMaterialXML() != kept) std::abort();

  // A name the user gives is the name read back; the location of the
  // description the element keeps stays.
  if (name.find(L'\0') == std::wstring::npos) {
    const std::wstring keptLocation = ocm3D::materialLocationOf(kept);
    ply->setMaterialName(name);
    if (ply->getMaterialName() != name || ocm3D::materialLocationOf(ply->getMaterialXML()) != keptLocation)
      std::abort();
  }
  return 0;
}
