#include "AngleNames.h"

#include <cmath>
#include <cwchar>
#include <fmt/xchar.h>

namespace ocm3D {

namespace {

struct NamedAngle {
  AngleType type;
  const wchar_t* name;
  double value;  // the fibre direction the kind lays, in degrees
};

constexpr NamedAngle kNamed[] = {
    {typeAngleMinus45, L"-45", -45.0}, {typeAngleZero, L"0", 0.0},          {typeAngle45, L"45", 45.0},
    {typeAngle90, L"90", 90.0},        {typeAngle0_90, L"0/90", 0.0},       {typeAnglePlusMinus45, L"+/-45", 45.0},
    {typeNoOrientation, L"none", 0.0},
};

}  // namespace

std::vector<AngleType> getAngleTypes() {
  std::vector<AngleType> types;
  for (const NamedAngle& a : kNamed) types.push_back(a.type);
  types.push_back(typeUserAngle);
  return types;
}

std::wstring getAngleName(AngleType type, double userAngle) {
  for (const NamedAngle& a : kNamed)
    if (a.type == type) return a.name;
  return fmt::format(L"{:.0f}", userAngle);
}

std::optional<double> getAngleValue(const std::wstring& text, AngleType& type) {
  for (const NamedAngle& a : kNamed) {
    if (text != a.name) continue;
    type = a.type;
    return a.value;
  }
  const wchar_t* begin = text.c_str();
  wchar_t* end = nullptr;
  double value = std::wcstod(begin, &end);
  if (end == begin || *end != L'\0' || !std::isfinite(value)) return std::nullopt;
  type = typeUserAngle;
  return value;
}

}  // namespace ocm3D
