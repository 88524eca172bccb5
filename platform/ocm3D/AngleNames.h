#pragma once
// The names under which the fibre-angle kinds are shown and read back.
//
//   getAngleTypes()                   every kind, in list order
//   getAngleName(typeAngle45, 0)      "45"; a user angle shows its value
//                                     without decimals: (typeUserAngle, 30.4) -> "30"
//   getAngleValue(L"45", type)        45 with type typeAngle45; a text that
//                                     names no kind but is a plain decimal
//                                     number ("-30", "12.5", no exponent, no
//                                     hexadecimal) within a turn either way
//                                     is a user angle of that value; anything
//                                     else answers nullopt and leaves `type`.
//   getUserAngleValue(L"45")          45: the plain decimal number alone, as
//                                     getAngleValue reads a user angle.
#include "Enums.h"
#include "Ocm3DExport.h"

#include <optional>
#include <string>
#include <vector>

namespace ocm3D {

// The largest user angle read, either way, in degrees.
inline constexpr double kMaxUserAngle = 360.0;

OCM3D_EXPORT std::vector<AngleType> getAngleTypes();
OCM3D_EXPORT std::wstring getAngleName(AngleType type, double userAngle);
OCM3D_EXPORT std::optional<double> getAngleValue(const std::wstring& text, AngleType& type);
OCM3D_EXPORT std::optional<double> getUserAngleValue(const std::wstring& text);

}  // namespace ocm3D
