#pragma once
// Unit conversion coefficients, and the catalogue codes of a composite
// material's properties.
#include "Ocm3DExport.h"

#include <string>
#include <vector>

namespace ocm3D {

class OCM3D_EXPORT UnitExchange {
public:
  enum UnitType : int {
    unknown = 0,
    mcm = 1,
    mm = 2,
    mm_to_m = 3,
    mm2 = 4,
    m2 = 5,
    g = 6,
    g_per_mm3 = 7,
    g_per_cm3 = 8,
    kg_per_m3_to_g_per_m3 = 9,
    g_per_m3_to_g_per_mm3 = 10,
    g_per_m2_to_kg_per_mm2 = 11,
    g_per_m2_to_g_per_mm2 = 12,
    cm3_to_mm3 = 13,
    mm3_to_m3 = 14,
    g_to_kg = 15,
    angle_to_rad = 16,
    rad_to_angle = 17,
  };
  // The coefficient of a unit kind; a kind outside the table gives 1.
  static double getCoeff(UnitType type);
};

// The eight catalogue property codes asked for whenever a composite
// material is chosen, a new list each call.
OCM3D_EXPORT std::vector<std::wstring> getPropCodes();

// The catalogue location where the choice of a composite material starts.
OCM3D_EXPORT const std::wstring& defLocation();

}  // namespace ocm3D
