/*
 * Rebuilds a zone of plies on a face shell, and stores, copies and edits its settings. updateModel
 * cuts the shell along the model's cuts, keeps the region at the start point and derives the area
 * and border polygons from it; regionHolds and cutsStillPartingZones need that region, while
 * profileLines works out regions of its own. Assigning or taking over a read fills the existing
 * model object instead of replacing it. Saving and loading run through the same transfer
 * templates. The ZoneBaseEditor methods change the model without rebuilding, so updateModel has to
 * run before the results follow.
 */
#include "ZoneRebuilder.h"

#include "HostGeometry.h"
#include "RecordFields.h"
#include "Text.h"

#include "MbAttribute.h"
#include "MbPolyline3D.h"

#include <algorithm>

namespace ocm3D {


// Also takes over the material's CuredThickness when it has a positive one; otherwise the group
// keeps the thickness it had. A thickness set by hand therefore has to be set after the material.
void ProtoPliesGroup::setMaterial(const std::wstring& material) {
  m_material = material;
  if (std::optional<double> thickness = materialValueOf(material, "CuredThickness"); thickness && *thickness > 0.0)
    m_thickness = *thickness;
}

// One offset for each ply, first + k * step, the direction coming from the type and not from the
// sign of the step. With 4 plies and step 2, decreas gives 0, -2, -4, -6 and symDecreas starts at
// 4 * 2 * 0.5 = 4 and gives 4, 2, 0, -2; symIncrease gives -4, -2, 0, 2. Another type gives four
// zeros, and no plies give an empty list.
std::vector<double> borderStagger(BorderZoneType type, double step, std::size_t plies) {
  const double n = static_cast<double>(plies);
  double first = 0.0;
  switch (type) {
    case decreas: step = -step; break;
    case increase: break;
    case symDecreas: first = n * step * 0.5, step = -step; break;
    case symIncrease: first = n * step * -0.5; break;
    default: step = 0.0;
  }
  std::vector<double> offsets;
  for (std::size_t k = 0; k < plies; ++k) offsets.push_back(first + static_cast<double>(k) * step);
  return offsets;
}

// ---------------------------------------------------------------- ZoneRebuilder

ZoneRebuilder::ZoneRebuilder(IRebuilderSource& owner) : m_owner(owner), m_model(std::make_shared<ImpZoneModel>()) {}

// Null when the zone has no owner or the owner has no shell, so callers test the result before
// using it.
SPtr<MbFaceShell> ZoneRebuilder::getFaceShellForAnalyse() const {
  IRebuilderSource* owner = getOwner();
  return owner ? owner->getFaceShell() : nullptr;
}

// Drops the previous result first, so a rebuild that fails leaves no region or borders behind. The
// sag goes to the outline only; region and area do not depend on it.
bool ZoneRebuilder::updateModel(double sag) {
  clearRebuildResult();
  if (!startRebuild()) return false;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell || shell->IsEmpty()) {
    m_errors.push_back(L"The zone has no base surface to lie on.");
    return false;
  }
  m_region = regionOnShell(*shell, cutCurves(), startOn(*shell));
  if (!m_region || m_region->pieces.empty()) {
    // An empty region is dropped too, because regionHolds and cutsStillPartingZones take a set
    // m_region as the sign of a rebuilt zone.
    m_region.reset();
    m_errors.push_back(L"The start point of the zone lies outside the area its cuts leave.");
    return false;
  }
  m_area = zmapi::readableNumber(regionArea(*shell, *m_region));
  for (const OutlineLoop& border : regionOutline(*shell, *m_region, sag)) {
    auto line = std::make_shared<MbFloatPolygon3D>();
    for (const MbCartPoint3D& p : border.points) line->AddPoint(MbFloatPoint3D(p));
    // The first point is added again to close the polygon.
    line->AddPoint(MbFloatPoint3D(border.points.front()));
    line->SetColor(0x0080FF);
    line->SetWidth(2);
    line->AddAttribute(std::make_shared<MbVisual>());
    m_borders.push_back(std::move(line));
  }
  return true;
}

// The stored face name goes first: when the shell has a face of that name, the stored u and v are
// used as they are. Otherwise the start point's position is projected onto the shell. Nothing
// comes back when neither way gives a place.
std::optional<ShellParam> ZoneRebuilder::startOn(const MbFaceShell& shell) const {
  if (const MbFace* face = shell.FindFaceByName(m_model->m_startFace)) {
    // ShellParam wants the face's index, which the lookup by name does not give, so the face is
    // searched for by its address.
    for (std::size_t i = 0; i < shell.GetFacesCount(); ++i)
      if (shell.GetFace(i) == face) return ShellParam{i, MbCartPoint(m_model->m_startU, m_model->m_startV)};
  } else if (std::optional<MbCartPoint3D> position = detail::positionOf(m_model->m_startPoint)) {
    MbShellPoint at;
    if (shell.NearPointProjection(*position, at)) return ShellParam{at.faceIndex, MbCartPoint(at.u, at.v)};
  }
  return std::nullopt;
}

// The start as a point in space, found the same way as for the rebuild. It needs the shell but no
// earlier updateModel.
std::optional<MbCartPoint3D> ZoneRebuilder::startPlace() const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell) return std::nullopt;
  const std::optional<ShellParam> start = startOn(*shell);
  MbCartPoint3D place;
  if (!start || !shell->GetFace(start->faceIndex)->PointOn(start->uv.x, start->uv.y, place)) return std::nullopt;
  return place;
}

// Gives nothing when the list is empty, the first zone has no shell, or a zone is null or has no
// region, so updateModel must have succeeded for each zone beforehand. The first zone's shell
// stands for the whole list: the zones are expected to lie on the same one.
std::optional<std::vector<JoinedCut>> cutsStillPartingZones(const std::vector<const ZoneRebuilder*>& zones,
                                                            const WrapSomethings& cuts,
                                                            std::vector<std::vector<std::size_t>>* bounding) {
  SPtr<MbFaceShell> shell = zones.empty() || !zones.front() ? nullptr : zones.front()->getFaceShellForAnalyse();
  if (!shell) return std::nullopt;
  std::vector<ShellRegion> areas;
  std::vector<std::vector<bool>> ownCuts;
  for (const ZoneRebuilder* zone : zones) {
    if (!zone || !zone->getRegion()) return std::nullopt;
    areas.push_back(*zone->getRegion());
    const WrapSomethings& own = zone->getModel()->m_cuts;
    // One row for each zone with one flag for each entry of `cuts`, in that order. For cuts A, B,
    // C, a zone whose own cuts are C and A gets true, false, true.
    std::vector<bool>& has = ownCuts.emplace_back();
    for (const WrapSomething& cut : cuts)
      has.push_back(
          std::any_of(own.begin(), own.end(), [&](const WrapSomething& mine) { return isSameHandle(mine, cut); }));
  }
  std::vector<SPtr<MbCurve3D>> curves;
  for (const WrapSomething& cut : cuts) curves.push_back(detail::curveOf(cut));
  return cutsStillParting(*shell, curves, areas, ownCuts, bounding);
}

// Keeps one entry for each handle, in the model's order, even where no curve is found:
// profileLines pairs cut b with border b by position.
std::vector<SPtr<MbCurve3D>> ZoneRebuilder::cutCurves() const {
  std::vector<SPtr<MbCurve3D>> cuts;
  for (const WrapSomething& handle : m_model->m_cuts) cuts.push_back(detail::curveOf(handle));
  return cuts;
}

// The lines where ply edges run beside the borders. For each cut with a border entry, the ply
// offsets are worked out and the region is cut anew with that one cut moved. It reads the current
// model and leaves the stored result alone, so it can run without updateModel.
std::vector<SPtr<MbCurve3D>> ZoneRebuilder::profileLines(double sag) const {
  std::vector<SPtr<MbCurve3D>> lines;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell || shell->IsEmpty()) return lines;
  const std::optional<ShellParam> start = startOn(*shell);
  const std::vector<SPtr<MbCurve3D>> cuts = cutCurves();
  std::size_t plies = 0;
  // The stagger runs through the plies of the whole zone, not group by group: groups of 2 and 3
  // plies give 5 offsets.
  for (const ProtoPliesGroup& group : m_model->m_groups) plies += group.getPlyCount();
  for (std::size_t b = 0; b < cuts.size() && b < m_model->m_borders.size(); ++b) {
    if (!cuts[b]) continue;
    const BorderShift shift = m_model->shiftOfBorder(b);
    std::vector<double> offsets = borderStagger(shift.type, shift.step, plies);
    // Plies with equal offsets share one line, and unique drops only neighbours, hence the sort.
    // Four plies of symDecreas with step 2 become -2, 0, 2, 4; the 0 is skipped below, which
    // leaves three lines. A border without stagger gives zeros alone and so no line.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (double offset : offsets) {
      // An edge closer to the border than this lies on it.
      if (std::fabs(offset) <= 0.01) continue;
      RegionShaping shaping;
      // The other cuts stay where they are, so each line shows the stagger of border b by itself.
      shaping.moves.assign(cuts.size(), 0.0);
      shaping.moves[b] = offset;
      // A ply's edge past the zone's start bounds it all the same.
      std::optional<ShellRegion> region = shapedRegionOnShell(*shell, cuts, start, shaping);
      // An offset that leaves no region is passed over; the remaining offsets still give their
      // lines.
      if (!region || region->pieces.empty()) continue;
      std::vector<MbCartPoint3D> line = outlineAlong(*shell, regionOutline(*shell, *region, sag), *cuts[b], offset, sag);
      if (!line.empty()) lines.push_back(std::make_shared<MbPolyline3D>(line));
    }
  }
  return lines;
}

// Appends to the caller's list without clearing it, so several zones can be gathered in one. The
// polygons are shared with the zone, not copied.
void ZoneRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  polys.insert(polys.end(), m_borders.begin(), m_borders.end());
}

// m_area stays as it is: it is a stored field of the record, and the next successful rebuild
// replaces it.
void ZoneRebuilder::clearRebuildResult() {
  m_region.reset();
  m_borders.clear();
}

// False until updateModel has found a region. The ocm3D:: in the call is needed, since this method
// hides the free function of the same name.
bool ZoneRebuilder::regionHolds(const MbCartPoint3D& point, double tolerance) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return m_region && shell && ocm3D::regionHolds(*shell, *m_region, point, tolerance);
}

// Copies the other zone's values into this zone's own model object, so whoever shares that object
// sees them and the two zones stay separate. A result of another kind gets no further than the
// base class's part.
void ZoneRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const ZoneRebuilder*>(&rebuilder);
  if (!other || other == this) return;
  *m_model = *other->m_model;
  m_area = other->m_area;
}

std::unique_ptr<ZoneRebuilder> ZoneRebuilder::ownCopy() const {
  auto copy = std::make_unique<ZoneRebuilder>(*this);
  // A model of its own, so that a change to the copy's groups or borders does not reach this zone.
  copy->m_model = std::make_shared<ImpZoneModel>(*m_model);
  return copy;
}

// takeAs may put another model behind m_model. The pointer is therefore held beforehand, the
// values read are moved into the object it points to, and the pointer is put back: holders of the
// zone's model keep a live one.
void ZoneRebuilder::takeRead(RebuilderBaseImp&& read) {
  std::shared_ptr<ImpZoneModel> model = m_model;
  takeAs(*this, std::move(read));
  *model = std::move(*m_model);
  m_model = std::move(model);
}

// Same exchange as in takeRead, but the model is copied and not moved out of, so the kept read
// stays whole. False means that nothing was taken.
bool ZoneRebuilder::takeKept(const KeptRead& kept) {
  std::shared_ptr<ImpZoneModel> model = m_model;
  if (!takeKeptAs(*this, kept, m_owner)) return false;
  *model = *m_model;  // the kept read's, copied into the zone's own
  m_model = std::move(model);
  return true;
}

namespace {

// A ply group as its record item keeps it; a new one holds a new group's
// values, which an item without a field leaves as they are.
struct GroupFields {
  std::uint32_t count = 1;
  double angle = 0.0;
  AngleType angleType = typeAngleZero;
  double thickness = 0.00025;
  std::wstring material;

  // The values are listed in the order in which the fields are declared; a field added in between
  // has to be added here at the same place.
  static GroupFields of(const ProtoPliesGroup& group) {
    return {static_cast<std::uint32_t>(group.getPlyCount()), group.getAngle(), group.getAngleType(),
            group.getMaterialThickness(), group.getMaterial()};
  }
  // The group, its thickness the stored one whatever its material says.
  ProtoPliesGroup group() const {
    ProtoPliesGroup made;
    made.setPlyCount(count);
    made.setAngle(angle, angleType);
    made.setMaterial(material);
    // Has to follow setMaterial, which would overwrite it: with 0.00025 stored and a
    // CuredThickness of 0.0002, the group keeps 0.00025.
    made.setMaterialThickness(thickness);
    return made;
  }
};

// One list of fields serves both directions: saveRecord passes a writer and constant fields,
// loadRecord a reader and fields to fill. The names are the stored format, so renaming one loses
// that value in records already written.
template <class Fields, class Io>
void transferGroup(Fields& group, Io& io) {
  io.number("count", group.count, 1, ProtoPliesGroup::kMaxPlyCount);
  io.number("angle", group.angle);
  io.kind("angleType", group.angleType, typeAngleMinus45, typeUserAngle);
  io.number("thickness", group.thickness);
  io.body("material", group.material);
}

// A border's step is a length, its direction given by the border's type: the
// zone panel takes 0 to this. A step outside it was never written by the
// module, and no default stands in for the stagger it meant.
constexpr double kMaxBorderStep = 4294967295.0;

// Works both ways like transferGroup. decreas and symIncrease are given as the ends of the range
// of types, so a type added to the enum outside them needs a new bound here.
template <class Shift, class Io>
void transferBorder(Shift& shift, Io& io) {
  io.kind("type", shift.type, decreas, symIncrease);
  io.boundedNumber("step", shift.step, 0.0, kMaxBorderStep);
}

}  // namespace

// Self is constant when saving and changeable when loading. The area goes into the record as well,
// so a loaded zone has one before it is rebuilt.
template <class Self, class Io>
void ZoneRebuilder::transferFields(Self& self, Io& io) {
  ImpZoneModel& m = *self.m_model;
  io.references("cuts", m.m_cuts);
  io.reference("startPoint", m.m_startPoint);
  io.number("startU", m.m_startU);
  io.number("startV", m.m_startV);
  io.face("startFace", m.m_startFace);
  io.flag("shiftAllBorders", m.m_shiftAllBorders);
  io.flag("createObj2D", m.m_createObj2D);
  io.number("area", self.m_area);
}

// The groups and borders follow the fields, one list item each.
void ZoneRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
  pugi::xml_node groups = node.append_child("groups");
  for (const ProtoPliesGroup& group : m_model->m_groups) {
    detail::RecordWriter item(groups.append_child("group"));
    const GroupFields fields = GroupFields::of(group);
    transferGroup(fields, item);
  }
  pugi::xml_node borders = node.append_child("borders");
  for (const BorderShift& shift : m_model->m_borders) {
    detail::RecordWriter item(borders.append_child("border"));
    transferBorder(shift, item);
  }
}

// A list the record holds replaces the zone's; a record without it keeps it.
void ZoneRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  transferFields(*this, io);
  if (pugi::xml_node groups = node.child("groups")) {
    // Cleared only once the element is found: an empty "groups" element leaves the zone without
    // groups, while a missing one changes nothing.
    m_model->m_groups.clear();
    for (pugi::xml_node g : groups.children("group")) {
      detail::RecordReader item(g);
      // Made anew for each item, so a field missing from one group takes the default and not the
      // value of the group before it.
      GroupFields fields;
      transferGroup(fields, item);
      m_model->m_groups.push_back(fields.group());
    }
  }
  if (pugi::xml_node borders = node.child("borders")) {
    m_model->m_borders.clear();
    for (pugi::xml_node b : borders.children("border")) {
      detail::RecordReader item(b);
      BorderShift shift;
      transferBorder(shift, item);
      m_model->m_borders.push_back(shift);
    }
  }
}

// ---------------------------------------------------------------- ZoneBaseEditor

void ZoneBaseEditor::setCountPliesGroup(std::size_t index, std::size_t count) {
  if (index < m_model->m_groups.size()) m_model->m_groups[index].setPlyCount(count);
}

void ZoneBaseEditor::setAngleGroup(std::size_t index, double angle, AngleType type) {
  if (index < m_model->m_groups.size()) m_model->m_groups[index].setAngle(angle, type);
}

// May change the group's thickness as well, through ProtoPliesGroup::setMaterial.
void ZoneBaseEditor::setMaterialGroup(std::size_t index, const std::wstring& material) {
  if (index < m_model->m_groups.size()) m_model->m_groups[index].setMaterial(material);
}

// 0 stands for a group that does not exist.
std::size_t ZoneBaseEditor::getPlyCountOfGroup(std::size_t index) const {
  const ProtoPliesGroup* group = m_model->getPropPliesGroup(index);
  return group ? group->getPlyCount() : 0;
}

// When there is no such group, type and angle are left untouched, so the result has to be checked
// before they are read.
bool ZoneBaseEditor::getAngleGroup(std::size_t index, AngleType& type, double& angle) const {
  const ProtoPliesGroup* group = m_model->getPropPliesGroup(index);
  if (!group) return false;
  type = group->getAngleType();
  angle = group->getAngle();
  return true;
}

std::wstring ZoneBaseEditor::getMaterialNameOfGroup(std::size_t index) const {
  const ProtoPliesGroup* group = m_model->getPropPliesGroup(index);
  return group ? materialNameOf(group->getMaterial()) : std::wstring();
}

std::wstring ZoneBaseEditor::getMaterialLoacationOfGroup(std::size_t index) const {
  const ProtoPliesGroup* group = m_model->getPropPliesGroup(index);
  return group ? materialLocationOf(group->getMaterial()) : std::wstring();
}

std::wstring ZoneBaseEditor::getMaterialOfGroup(std::size_t index) const {
  const ProtoPliesGroup* group = m_model->getPropPliesGroup(index);
  return group ? group->getMaterial() : std::wstring();
}

// The new group goes last. Its ply count is that of a fresh group, and so is its thickness unless
// the material brings one.
void ZoneBaseEditor::addNewPliesGroup(double angle, AngleType type, const std::wstring& material) {
  ProtoPliesGroup group;
  group.setAngle(angle, type);
  group.setMaterial(material);
  m_model->m_groups.push_back(std::move(group));
}

void ZoneBaseEditor::deletePliesGroup(std::size_t index) {
  if (index < m_model->m_groups.size()) m_model->m_groups.erase(m_model->m_groups.begin() + static_cast<std::ptrdiff_t>(index));
}

// Up means towards index 0. The first group cannot go up nor the last one down; false then tells
// the caller that the order is unchanged.
bool ZoneBaseEditor::movePliesGroup(std::size_t index, bool up) {
  std::vector<ProtoPliesGroup>& groups = m_model->m_groups;
  if (index >= groups.size()) return false;
  if (up && index == 0) return false;
  if (!up && index + 1 >= groups.size()) return false;
  std::swap(groups[index], groups[up ? index - 1 : index + 1]);
  return true;
}

// The copy lands right behind its source: with three groups, copying index 1 makes index 2 and
// moves the old index 2 to 3.
void ZoneBaseEditor::copyPliesGroup(std::size_t index) {
  std::vector<ProtoPliesGroup>& groups = m_model->m_groups;
  if (index >= groups.size()) return;
  const ProtoPliesGroup copy = groups[index];
  groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(index) + 1, copy);
}

// A new border starts with the shift in force for border 0. Entries pair with the cuts by
// position, so the caller adds one along with each cut.
void ZoneBaseEditor::addBorderShift() {
  m_model->m_borders.push_back(m_model->shiftOfBorder(0));
}

void ZoneBaseEditor::deleteBorderShift(std::size_t index) {
  std::vector<BorderShift>& borders = m_model->m_borders;
  if (index >= borders.size()) return;
  // With one shift for all borders, the first entry's values pass to the next one, so they still
  // stand at index 0 after the erase. With steps 5 and 3, the remaining entry has 5.
  if (index == 0 && borders.size() > 1 && m_model->m_shiftAllBorders) borders[1] = borders[0];
  borders.erase(borders.begin() + static_cast<std::ptrdiff_t>(index));
}

void ZoneBaseEditor::setShiftTypeBorder(std::size_t index, BorderZoneType type) {
  if (index < m_model->m_borders.size()) m_model->m_borders[index].type = type;
}

// Asks shiftOfBorder, as profileLines does, so the panel and the drawn lines agree on the shift.
BorderZoneType ZoneBaseEditor::getShiftTypeBorder(std::size_t index) const {
  return m_model->shiftOfBorder(index).type;
}

void ZoneBaseEditor::setShiftValueBorder(std::size_t index, double step) {
  if (index < m_model->m_borders.size()) m_model->m_borders[index].step = step;
}

double ZoneBaseEditor::getShiftValueBorder(std::size_t index) const {
  return m_model->shiftOfBorder(index).step;
}

// The handle is kept in any case. The parameters and the face name change together, and only when
// the point is found on the shell within the length accuracy; otherwise the earlier ones stay.
void ZoneBaseEditor::setStartPoint(const WrapSomething& handle) {
  m_model->m_startPoint = handle;
  std::optional<MbCartPoint3D> position = detail::positionOf(handle);
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  MbShellPoint at;
  if (!position || !shell || !shell->PointClassification(*position, Math::lengthAccuracy, at)) return;
  m_model->m_startU = at.u;
  m_model->m_startV = at.v;
  m_model->m_startFace = shell->GetFace(at.faceIndex)->GetName();
}

void ZoneBaseEditor::getStartPointParam(double& u, double& v, MbName& faceName) const {
  u = m_model->m_startU;
  v = m_model->m_startV;
  faceName = m_model->m_startFace;
}

// Takes the three values unchecked. startOn uses u and v only if the shell has a face of this
// name, and otherwise goes by the start point's position.
void ZoneBaseEditor::setStartPointParam(double u, double v, const MbName& faceName) {
  m_model->m_startU = u;
  m_model->m_startV = v;
  m_model->m_startFace = faceName;
}

}  // namespace ocm3D
