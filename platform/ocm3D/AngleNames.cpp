#include "AngleNames.h"

#include <charconv>
#include <cmath>
#include <string>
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
  std::optional<double> value = getUserAngleValue(text);
  if (value) type = typeUserAngle;
  return value;
}

std::optional<double> getUserAngleValue(const std::wstring& text) {
  // A number as a user types an angle: digits with a sign and a decimal
  // point at most, spaces around it left out. The C library's reader takes
  // exponents and hexadecimal too ("1e308", "0x1p3"), which are no angle
  // anyone types, and far beyond a turn an angle keeps no direction.
  const std::size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::nullopt;
  const std::wstring number = text.substr(first, text.find_last_not_of(L" \t") + 1 - first);
  const bool minus = number[0] == L'-';
  std::string plain;  // without its sign, which from_chars does not take as "+"
  std::size_t digits = 0;
  bool point = false;
  for (std::size_t at = minus || number[0] == L'+' ? 1 : 0; at < number.size(); ++at) {
    if (number[at] >= L'0' && number[at] <= L'9')
      ++digits;
    else if (number[at] != L'.' || point)
      return std::nullopt;
    else
      point = true;
    plain += static_cast<char>(number[at]);
  }
  if (digits == 0) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != plain.data() + plain.size() || !(value <= kMaxUserAngle)) return std::nullopt;
  if (minus) value = -value;
  return value;
}

}  // namespace ocm3D
