/*
 * Presents a zone's cuts, start point, ply groups and border offsets as the host objects and plain
 * numbers that callers use. The zone base holds the handles; a cut edit here reads the whole list,
 * changes the copy and writes it back. Border offsets are addressed by the index of their cut, so
 * toggling or removing one cut is followed by the matching change of the offsets. The surface
 * methods first read the stored start point to learn its face, then let UVHelper convert between
 * percent and UV on the layup's shell.
 */
#include "ImpVisualZoneEditor.h"

#include "Objects.h"

#include "MbMath.h"
#include "UVHelper.h"

namespace vcm3D {

namespace {

const wchar_t* const COMPOSITE_ZONE_GUID = L"{0371F358-4444-46CE-930B-1C625F82C04B}";
constexpr long kZoneLibraryObjectId = 987;
constexpr long kZoneIcon = 0xE07E;

}  // namespace

ImpVisualZoneEditor::ImpVisualZoneEditor(ocm3D::IRebuilderSource& owner, const ocm3D::CompositeSettings& compSettings)
    : VisualModelEditor(compSettings, owner) {}

// Each base has its own Assign, so the same rebuild result goes to both; dropping either call
// would leave that base without the new result.
void ImpVisualZoneEditor::Assign(const ocm3D::IRebuilderResult& rebuilder) {
  ocm3D::ZoneRebuilder::Assign(rebuilder);
  BaseVisualEditor::Assign(rebuilder);
}

void ImpVisualZoneEditor::getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const {
  folderGuid = COMPOSITE_ZONE_GUID;
  folderCommandId = kZoneLibraryObjectId;
  folderIcon = kZoneIcon;
}

// ---------------------------------------------------------------- cuts and start point

std::vector<bool> ImpVisualZoneEditor::getCuts(std::vector<IZenmarAPIObjectPtr>& parts) const {
  WrapSomethings handles;
  ocm3D::ZoneBaseEditor::getCuts(handles);
  return cutObjectsWithMissing(handles, parts);
}

void ImpVisualZoneEditor::setCuts(const std::vector<IZenmarAPIObjectPtr>& parts) {
  ocm3D::ZoneBaseEditor::setCuts(cuttingHandlesOf(parts));
}

void ImpVisualZoneEditor::addRemoveCutObj(IZenmarAPIObjectPtr ref) {
  IZenmarAPIObjectPtr cut = getCuttingObj(ref);
  WrapSomethings handles;
  ocm3D::ZoneBaseEditor::getCuts(handles);
  // An object that yields no cutting object toggles nothing: the list is written back as read and
  // the border offsets keep their number.
  if (!cut) {
    ocm3D::ZoneBaseEditor::setCuts(handles);
    return;
  }
  // The result is the index the handle was removed from, or a negative number when it was added.
  // With cuts A, B, C, toggling B gives 1 and offset 1 goes with it; toggling a new D gives a
  // negative number and one offset is added.
  const int removedAt = ocm3D::addRemoveObj(handles, handleOf(api(cut)));
  ocm3D::ZoneBaseEditor::setCuts(handles);
  if (removedAt < 0)
    addBorderShift();
  else
    deleteBorderShift(static_cast<std::size_t>(removedAt));
}

void ImpVisualZoneEditor::removeCutObj(std::size_t index) {
  WrapSomethings handles;
  ocm3D::ZoneBaseEditor::getCuts(handles);
  // The bounds check keeps the iterator inside the list, since erasing at or past end() is
  // undefined: with two cuts, index 2 erases nothing.
  if (index < handles.size()) handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(index));
  ocm3D::ZoneBaseEditor::setCuts(handles);
  deleteBorderShift(index);
}

void ImpVisualZoneEditor::setStartPoint(const IModelObjectPtr obj) {
  ocm3D::ZoneBaseEditor::setStartPoint(handleOf(api(obj)));
}

std::pair<IModelObjectPtr, bool> ImpVisualZoneEditor::getStartPoint() const {
  WrapSomething handle;
  ocm3D::ZoneBaseEditor::getStartPoint(handle);
  return objectWithMissing(handle);
}

// ---------------------------------------------------------------- plies

void ImpVisualZoneEditor::addNewPliesGroup(const std::wstring& material) {
  // The class's using declaration brings in the three-argument overload called here; without it
  // this override would hide that overload and the call would not compile.
  addNewPliesGroup(0.0, ocm3D::typeAngleZero, material);
}

// One ply's material thickness times the ply count: 0.25 with 4 plies gives 1.0. Without a model
// or a group at the index the result is 0, so getZoneThickness can sum without checks of its own.
double ImpVisualZoneEditor::getGroupThickness(std::size_t index) const {
  const ocm3D::ProtoPliesGroup* group = getModel() ? getModel()->getPropPliesGroup(index) : nullptr;
  if (!group) return 0.0;
  return group->getMaterialThickness() * static_cast<double>(static_cast<std::uint64_t>(group->getPlyCount()));
}

double ImpVisualZoneEditor::getZoneThickness() const {
  double thickness = 0.0;
  for (std::size_t i = 0; i < getCountGroups(); ++i) thickness += getGroupThickness(i);
  return thickness;
}

std::size_t ImpVisualZoneEditor::getZonePliesCount() const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < getCountGroups(); ++i) count += getPlyCountOfGroup(i);
  return count;
}

// ---------------------------------------------------------------- borders

std::size_t ImpVisualZoneEditor::activeIndex() const {
  // The member is unsigned, so a caller's index of -1 is stored as 0xFFFFFFFF, the value of
  // kNoBorder. The getters pass that on as an index unless the all-borders flag selects 0.
  return isShiftAllBorders() ? 0 : m_activeBorder;
}

ocm3D::BorderZoneType ImpVisualZoneEditor::getActiveBorderType() const {
  return getShiftTypeBorder(activeIndex());
}

double ImpVisualZoneEditor::getActiveBorderStep() const {
  return getShiftValueBorder(activeIndex());
}

void ImpVisualZoneEditor::setActiveBorderType(ocm3D::BorderZoneType type) {
  setShiftTypeBorder(m_activeBorder, type);
}

void ImpVisualZoneEditor::setActiveBorderStep(double value) {
  setShiftValueBorder(m_activeBorder, value);
}

void ImpVisualZoneEditor::setBorderTypeToAll(ocm3D::BorderZoneType type) {
  // The cut list is fetched only for its length: three cuts write borders 0, 1 and 2, and an empty
  // list writes nothing.
  std::vector<IZenmarAPIObjectPtr> cuts;
  getCuts(cuts);
  for (std::size_t i = 0; i < cuts.size(); ++i) setShiftTypeBorder(i, type);
}

void ImpVisualZoneEditor::setBorderStepToAll(double value) {
  std::vector<IZenmarAPIObjectPtr> cuts;
  getCuts(cuts);
  for (std::size_t i = 0; i < cuts.size(); ++i) setShiftValueBorder(i, value);
}

// ---------------------------------------------------------------- start point on the surface

bool ImpVisualZoneEditor::isPointValid(MbCartPoint3D point) const {
  if (!getRegion()) return true;
  // The tolerance follows the display sag: a sag of 0.02 gives 0.09, and 0.01 remains even for a
  // sag of zero.
  return regionHolds(point, 4.0 * Math::visualSag + 0.01);
}

bool ImpVisualZoneEditor::isValidPointParam(double percentU, double percentV) const {
  double u = 0.0, v = 0.0;
  MbName face;
  // Only the face matters here; u and v are read because the call fills all three.
  getStartPointParam(u, v, face);
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return UVHelper(shell.get()).isValidPointParam(percentU, percentV, face);
}

void ImpVisualZoneEditor::setStartPointParamPercent(double percentU, double percentV) {
  double u = 0.0, v = 0.0;
  MbName face;
  getStartPointParam(u, v, face);
  // This local owner keeps the shell alive while UVHelper works through the raw pointer.
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  // The start point is stored only when the conversion succeeds, so a refused percent pair leaves
  // the earlier point in place.
  if (UVHelper(shell.get()).percentToUV(percentU, percentV, face, u, v)) setStartPointParam(u, v, face);
}

void ImpVisualZoneEditor::getStartPointParamPercent(double& percentU, double& percentV) const {
  double u = 0.0, v = 0.0;
  MbName face;
  getStartPointParam(u, v, face);
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  UVHelper(shell.get()).UVToPercent(u, v, face, percentU, percentV);
}

}  // namespace vcm3D
