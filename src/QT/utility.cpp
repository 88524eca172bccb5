/*
 * Describes the columns of a tree whose layout depends on its TreeRepState. The filters decide
 * from a column's numeric kind whether it belongs to a given tree, headerList pairs each kind with
 * its caption resource, and getColumnPos and getNameColumn translate between kind and position
 * through one shared table per state. The filters and the complete table depend on the numeric
 * values of NameColumnTable, so reordering that enum changes what they select.
 */
#include "QT/utility.h"

#include "GlobalDefines.h"
#include "res/ResourceIds.h"

namespace {

std::uint32_t kindOf(const ColumnUnit& unit) {
  return static_cast<std::uint32_t>(unit.type);
}

bool inMask(const ColumnUnit& unit, std::uint32_t mask) {
  // Bit n of the mask admits the kind with value n. The bound comes first because shifting a
  // 32-bit value by 32 or more is undefined.
  return kindOf(unit) < 32 && ((mask >> kindOf(unit)) & 1u) != 0;
}

constexpr std::uint32_t kCellSize = static_cast<std::uint32_t>(NameColumnTable::cellSize);
constexpr std::uint32_t kMaterialType = static_cast<std::uint32_t>(NameColumnTable::materialType);
constexpr std::uint32_t kRectifyStatus = static_cast<std::uint32_t>(NameColumnTable::rectifyStatus);

}  // namespace

std::wstring ColumnUnit::name() const {
  // Loaded from the resource id at each call, so the caller gets its own string.
  return LoadString(nameId);
}

std::wstring ColumnUnit::adv_name() const {
  return LoadString(advNameId);
}

bool filterHeaderForCompleteTree(const ColumnUnit& unit) {
  // Leaves out the closed range from cellSize to materialType; kinds on either side of it pass.
  return kindOf(unit) < kCellSize || kindOf(unit) > kMaterialType;
}

bool filterHeaderForLayupTree(const ColumnUnit& unit) {
  return inMask(unit, 0x3867B) || kindOf(unit) > kMaterialType;
}

bool filterHeaderForPlyTree(const ColumnUnit& unit) {
  return inMask(unit, 0x3FFFB) || kindOf(unit) > kMaterialType;
}

bool filterHeaderForGridTree(const ColumnUnit& unit) {
  // 0x49B has bits 0, 1, 3, 4, 7 and 10 set, so kind 3 passes and kind 2 does not. Unlike in the
  // other filters, the open upper range starts at rectifyStatus.
  return inMask(unit, 0x49B) || kindOf(unit) >= kRectifyStatus;
}

// The step row alone lists a second resource id, ahead of its kind.
const std::vector<ColumnUnit> headerList = {
    {L"structures", IDS_STRUCTURE_TREE_COLUMN, NameColumnTable::structures},
    {L"icon", 0, NameColumnTable::icon},
    {L"step", IDS_STEP_TREE_COLUMN, IDS_STEP_TREE_COLUMN_ADV, NameColumnTable::step},
    {L"designation", IDS_DESIGNATION_TREE_COLUMN, NameColumnTable::designation},
    {L"name", IDS_NAME_TREE_COLUMN, NameColumnTable::name},
    {L"parent", IDS_PARENT_TREE_COLUMN, NameColumnTable::parent},
    {L"included", IDS_INCLUDED_TREE_COLUMN, NameColumnTable::included},
    {L"direction", IDS_DIRECTION_TREE_COLUMN, NameColumnTable::direction},
    {L"plySource", IDS_PLYSOURCE_TREE_COLUMN, NameColumnTable::plySource},
    {L"cs", IDS_CS_TREE_COLUMN, NameColumnTable::cs},
    {L"material", IDS_MATERIAL_TREE_COLUMN, NameColumnTable::material},
    {L"drapeMaterialType", IDC_MATERIAL_TYPE_TREE_COLUMN, NameColumnTable::materialType},
    {L"thickness", IDS_MATERIAL_THICKNESS_TREE_COLUMN, NameColumnTable::thickness},
    {L"thicknessMonolayer", IDS_MATERIAL_THICKNESS_MONOLAYER_TREE_COLUMN, NameColumnTable::thicknessMonolayer},
    {L"scale", IDS_SCALE_TREE_COLUMN, NameColumnTable::scale},
    {L"cellSize", IDS_CELLSIZE_TREE_COLUMN, NameColumnTable::cellSize},
    {L"drapeWrnAnlgeLimit", IDS_DRAPE_WRN_ANGLE_LIMIT_TREE_COLUMN, NameColumnTable::drapeWrnAnlgeLimit},
    {L"drapeAnlgeLimit", IDS_DRAPE_ANLGE_LIMIT_TREE_COLUMN, NameColumnTable::drapeAngleLimit},
    {L"drapeMaxDeviation", IDS_DRAPE_MAX_DEVIATION_TREE_COLUMN, NameColumnTable::drapeMaxDeviation},
    {L"rectifyStatus", IDS_RECTIFY_STATUS_TREE_COLUMN, NameColumnTable::rectifyStatus},
    {L"color", IDS_COLOR_TREE_COLUMN, NameColumnTable::color},
};

namespace {

using N = NameColumnTable;
using ColumnCasting = std::vector<std::pair<NameColumnTable, int>>;

// Holds the positions from 2 upwards; 0 and 1 are the same in every state and are handled by the
// callers. The tables are built on first use. In the complete one the position equals the kind's
// number; the others run without gaps, and the position of a kind differs between them: material
// is at 7, 9 and 5 for layup, ply and grid.
const ColumnCasting& castingOf(TreeRepState state) {
  static const ColumnCasting complete = [] {
    ColumnCasting c;
    for (std::uint32_t k = 2; k <= 14; ++k) c.emplace_back(static_cast<N>(k), static_cast<int>(k));
    return c;
  }();
  static const ColumnCasting layup = {{N::designation, 2}, {N::name, 3}, {N::parent, 4},
                                      {N::included, 5},    {N::cs, 6},   {N::material, 7}};
  static const ColumnCasting ply = {{N::designation, 2}, {N::name, 3},       {N::parent, 4},
                                    {N::included, 5},    {N::direction, 6},  {N::plySource, 7},
                                    {N::cs, 8},          {N::material, 9},   {N::thickness, 10},
                                    {N::thicknessMonolayer, 11}, {N::rectifyStatus, 12}, {N::color, 13}};
  static const ColumnCasting grid = {{N::designation, 2},        {N::name, 3},
                                     {N::direction, 4},          {N::material, 5},
                                     {N::materialType, 6},       {N::scale, 7},
                                     {N::cellSize, 8},           {N::drapeWrnAnlgeLimit, 9},
                                     {N::drapeAngleLimit, 10},   {N::drapeMaxDeviation, 11},
                                     {N::rectifyStatus, 12},     {N::color, 13}};
  static const ColumnCasting none;
  switch (state) {
    case TreeRepState::CompleteRep: return complete;
    case TreeRepState::LayupRep: return layup;
    case TreeRepState::PlyRep: return ply;
    case TreeRepState::GridRep: return grid;
  }
  return none;
}

bool knownState(TreeRepState state) {
  // The unsigned cast turns a negative value into a large one, so a single comparison covers both
  // ends.
  return static_cast<std::uint32_t>(state) < kTreeRepStateCount;
}

}  // namespace

// Gives -1 for a kind the state does not show, such as cs in the grid tree, so check the result
// before using it as a column index.
int getColumnPos(NameColumnTable type, TreeRepState treeState) {
  if (type == N::structures) return 0;
  if (type == N::icon) return 1;
  if (!knownState(treeState)) return -1;
  for (const auto& [kind, pos] : castingOf(treeState))
    if (kind == type) return pos;
  return -1;
}

// The inverse of getColumnPos: position 6 is cs in the layup tree but direction in the ply tree. A
// position outside the table gives structures, the same answer as position 0, so the caller cannot
// tell the two apart.
NameColumnTable getNameColumn(int pos, TreeRepState treeState) {
  if (pos == 1) return N::icon;
  if (pos == 0 || !knownState(treeState)) return N::structures;
  for (const auto& [kind, at] : castingOf(treeState))
    if (at == pos) return kind;
  return N::structures;
}

// True for an empty item list, as no item breaks the rule; with items but an empty type list it is
// false.
bool isOnly(const std::vector<EditObject>& items, const std::vector<EditObjType>& types) {
  for (const EditObject& item : items) {
    bool found = false;
    for (EditObjType type : types) found = found || item.m_editObj == type;
    if (!found) return false;
  }
  return true;
}
