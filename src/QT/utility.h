#pragma once
// The navigator's vocabulary: column kinds, tree representations, column
// descriptors and their filters, and the address of an object of the
// composite structure.
#include <cstdint>
#include <string>

// The columns of the structure tree and table.
enum class NameColumnTable : std::uint32_t {
  structures = 0,
  icon = 1,
  step = 2,
  designation = 3,
  name = 4,
  parent = 5,
  included = 6,
  direction = 7,
  plySource = 8,
  cs = 9,
  material = 10,
  thickness = 11,
  thicknessMonolayer = 12,
  rectifyStatus = 13,
  color = 14,
  structuresID = 15,
  materialID = 16,
  materialXML = 17,
  cellSize = 18,
  scale = 19,
  drapeWrnAnlgeLimit = 20,
  drapeAngleLimit = 21,
  drapeMaxDeviation = 22,
  materialType = 23,
};
constexpr std::uint32_t kColumnKindCount = 24;

// How the navigator shows the structure.
enum class TreeRepState : std::uint32_t {
  CompleteRep = 0,
  LayupRep = 1,
  PlyRep = 2,
  GridRep = 3,
};
constexpr std::uint32_t kTreeRepStateCount = 4;

constexpr int UNDEFINED_RES_NAME = -1;

// One column of the tree: its key word, caption resources and kind.
struct ColumnUnit {
  ColumnUnit(std::wstring key, int nameId, NameColumnTable type)
      : key(std::move(key)), nameId(nameId), advNameId(UNDEFINED_RES_NAME), type(type) {}
  ColumnUnit(std::wstring key, int nameId, int advNameId, NameColumnTable type)
      : key(std::move(key)), nameId(nameId), advNameId(advNameId), type(type) {}

  std::wstring name() const;
  std::wstring adv_name() const;

  std::wstring key;
  int nameId;
  int advNameId;
  NameColumnTable type;
};

// Whether a column is offered in each representation.
bool filterHeaderForCompleteTree(const ColumnUnit& unit);
bool filterHeaderForLayupTree(const ColumnUnit& unit);
bool filterHeaderForPlyTree(const ColumnUnit& unit);
bool filterHeaderForGridTree(const ColumnUnit& unit);

// Kinds of objects of the composite structure; the four layup kinds name a
// whole layup by the kind of its first element.
enum class EditObjType : std::int32_t {
  unknown = 0,
  dart = 1,
  ply = 2,
  core = 3,
  plyLayup = 4,
  coreLayup = 5,
  emptyLayup = 6,
  zone = 7,
  zoneLayup = 8,
  region = 9,
  except = 10,
};

constexpr std::uint32_t kNotSet = 0xFFFFFFFFu;

// The navigator's address of one object of the composite structure.
struct EditObject {
  EditObjType m_editObj = EditObjType::unknown;
  std::uint32_t layupPos = kNotSet;
  std::uint32_t elementPos = kNotSet;  // the element's position, or a region's id
  std::uint32_t dartPos = kNotSet;     // a dart's id
};

#include <vector>

// The columns of the tree in the order of the column chooser; per
// representation the ones its filter passes stand at positions 0, 1, 2 ...
extern const std::vector<ColumnUnit> headerList;

// The tree column of a kind in a representation; -1 when it has none there.
int getColumnPos(NameColumnTable type, TreeRepState treeState);
// The kind shown at a tree column; `structures` where no column stands.
NameColumnTable getNameColumn(int pos, TreeRepState treeState);

// Which icon fonts draw a glyph: the host's or the module's own.
enum class IconSource : int { is_zenmar = 0, is_app = 1 };

// Whether every object is of one of the kinds (true for no objects).
bool isOnly(const std::vector<EditObject>& items, const std::vector<EditObjType>& types);
