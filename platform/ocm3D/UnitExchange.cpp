/*
 * Fixed data compiled into the library: a table of conversion factors picked by unit kind, the
 * list of property codes and the starting catalogue location. The functions do not depend on each
 * other and keep no state that changes.
 */
#include "UnitExchange.h"

#include <array>

namespace ocm3D {

double UnitExchange::getCoeff(UnitType type) {
  // The enum's value is the position in this table, so a new kind needs its row at the same place
  // and a larger size: g_to_kg is 15 and finds 0.001.
  static constexpr std::array<double, 18> coefficients = {
      1.0,                   // unknown
      1e6,                   // mcm
      1000.0,                // mm
      0.001,                 // mm_to_m
      1.0,                   // mm2
      1e-6,                  // m2
      1000.0,                // g
      1e-6,                  // g_per_mm3
      0.001,                 // g_per_cm3
      1000.0,                // kg_per_m3_to_g_per_m3
      1e-9,                  // g_per_m3_to_g_per_mm3
      1e-9,                  // g_per_m2_to_kg_per_mm2
      1e-6,                  // g_per_m2_to_g_per_mm2
      1000.0,                // cm3_to_mm3
      1e-9,                  // mm3_to_m3
      0.001,                 // g_to_kg
      0.017453292519943295,  // angle_to_rad: pi / 180
      57.29577951308232,     // rad_to_angle: 180 / pi
  };
  int index = static_cast<int>(type);
  // UnitType has int beneath it, so a cast can carry a number outside the table.
  if (index < 0 || index >= static_cast<int>(coefficients.size())) return 1.0;
  return coefficients[static_cast<std::size_t>(index)];
}

std::vector<std::wstring> getPropCodes() {
  // No comma parts the last two literals: they join into one code, the eighth.
  return {
      L"c:MaterialsReference::c:CompositeMaterialsRoot::c:CostWeight::pd:ArealWeight",
      L"001c17e4-5c0f-4bfc-91fd-68330eaecb0a",
      L"LimitAngleDrapery",
      L"WarningAngleDrapery",
      L"8efb215c-dfe4-411c-b0ce-0b5018d5f718",
      L"MaterialForm",
      L"CuredThickness",
      L"c:MaterialsReference::c:CompositeMaterialsRoot::c:CompositeMaterialBasicProperties::pd:"
      L"03565ad2-d08f-11d6-9930-000021274e8e",
  };
}

const std::wstring& defLocation() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const std::wstring location =
      L"<location producer=\"1EB9C616-BC33-4B47-A045-A171F86CDD07\" ver=\"2\" cls=\"CatalogData\" "
      L"id=\"52ed34b8-4216-4204-b720-4698757cc987\"></location>";
  return location;
}

}  // namespace ocm3D
