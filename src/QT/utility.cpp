#include "QT/utility.h"

#include "GlobalDefines.h"

namespace {

std::uint32_t kindOf(const ColumnUnit& unit) {
  return static_cast<std::uint32_t>(unit.type);
}

bool inMask(const ColumnUnit& unit, std::uint32_t mask) {
  return kindOf(unit) < 32 && ((mask >> kindOf(unit)) & 1u) != 0;
}

constexpr std::uint32_t kCellSize = static_cast<std::uint32_t>(NameColumnTable::cellSize);
constexpr std::uint32_t kMaterialType = static_cast<std::uint32_t>(NameColumnTable::materialType);
constexpr std::uint32_t kRectifyStatus = static_cast<std::uint32_t>(NameColumnTable::rectifyStatus);

}  // namespace

std::wstring ColumnUnit::name() const {
  return LoadString(nameId);
}

std::wstring ColumnUnit::adv_name() const {
  return LoadString(advNameId);
}

bool filterHeaderForCompleteTree(const ColumnUnit& unit) {
  return kindOf(unit) < kCellSize || kindOf(unit) > kMaterialType;
}

bool filterHeaderForLayupTree(const ColumnUnit& unit) {
  return inMask(unit, 0x3867B) || kindOf(unit) > kMaterialType;
}

bool filterHeaderForPlyTree(const ColumnUnit& unit) {
  return inMask(unit, 0x3FFFB) || kindOf(unit) > kMaterialType;
}

bool filterHeaderForGridTree(const ColumnUnit& unit) {
  return inMask(unit, 0x49B) || kindOf(unit) >= kRectifyStatus;
}
