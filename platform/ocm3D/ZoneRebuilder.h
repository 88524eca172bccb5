#pragma once
// The object model's zone: an area of a layup's base surface bounded by
// cutting objects, with its groups of extra plies and an offset profile
// along each of its borders, and the rebuild of that area.
#include "MbName.h"
#include "Ocm3DExport.h"
#include "RebuilderBaseImp.h"
#include "ShellRegion.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ocm3D {

// The offset profile of a zone's border.
enum BorderZoneType : int { decreas = 0, increase = 1, symDecreas = 2, symIncrease = 3 };

// One group of plies of a zone: how many, their orientation and material.
class OCM3D_EXPORT ProtoPliesGroup {
public:
  // The most plies one group holds; a stored count beyond it is refused
  // with a notice when it is read.
  static constexpr std::uint32_t kMaxPlyCount = 1000;

  std::size_t getPlyCount() const { return m_count; }
  void setPlyCount(std::size_t count) { m_count = count; }
  double getAngle() const { return m_angle; }
  AngleType getAngleType() const { return m_angleType; }
  void setAngle(double angle, AngleType type) {
    m_angle = angle;
    m_angleType = type;
  }
  // The material's catalogue description (XML); its thickness (m) is the
  // description's cured thickness when it gives one.
  const std::wstring& getMaterial() const { return m_material; }
  void setMaterial(const std::wstring& material);
  double getMaterialThickness() const { return m_thickness; }
  void setMaterialThickness(double thickness) { m_thickness = thickness; }

private:
  std::size_t m_count = 1;
  double m_angle = 0.0;
  AngleType m_angleType = typeAngleZero;
  std::wstring m_material;
  double m_thickness = 0.00025;
};

// The offset of one border: its profile and step.
struct OCM3D_EXPORT BorderShift {
  BorderZoneType type = decreas;
  double step = 0.0;
};

// Where the edges of `plies` plies ending at one border lie by the border's
// profile, in ply order: each ply one step further than the one before,
// from the border itself (decreas inward, increase outward) or from half of
// all the steps on the other side (symDecreas, symIncrease). Offsets are mm
// off the border's cut, outward above 0 and inward below.
// Example: three plies, step 0.5: decreas 0, -0.5, -1; symIncrease -0.75,
//          -0.25, 0.25. A type out of range keeps every ply at 0.
OCM3D_EXPORT std::vector<double> borderStagger(BorderZoneType type, double step, std::size_t plies);

// What a zone keeps: cuts, start point, ply groups and border offsets (one
// per cut, in the cut list's order).
class OCM3D_EXPORT ImpZoneModel {
public:
  WrapSomethings m_cuts;
  WrapSomething m_startPoint;
  double m_startU = 0.0, m_startV = 0.0;
  MbName m_startFace;
  std::vector<ProtoPliesGroup> m_groups;
  bool m_shiftAllBorders = false;
  std::vector<BorderShift> m_borders;
  bool m_createObj2D = false;

  // The group of that index; null past the list.
  const ProtoPliesGroup* getPropPliesGroup(std::size_t index) const {
    return index < m_groups.size() ? &m_groups[index] : nullptr;
  }
  // The offset border `index` takes: while one offset holds for all
  // borders, the first border's for each of them (whatever each kept from
  // before); the default past the list.
  BorderShift shiftOfBorder(std::size_t index) const {
    if (index >= m_borders.size()) return {};
    return m_shiftAllBorders ? m_borders.front() : m_borders[index];
  }
};

class OCM3D_EXPORT ZoneRebuilder : public RebuilderBaseImp {
public:
  explicit ZoneRebuilder(IRebuilderSource& owner);

  SingleModelType getModelType() const override { return SingleModelType::Zone; }
  // The layup the zone belongs to while that lives, else null.
  IRebuilderSource* getOwner() const { return m_owner.get(); }
  SPtr<MbFaceShell> getFaceShellForAnalyse() const override;
  const std::shared_ptr<ImpZoneModel>& getModel() const { return m_model; }
  virtual MbCartPoint3D getShellMarkPoint(MbVector3D&) const { return MbCartPoint3D(0, 0, 0); }

  // The area the zone's cuts leave around its start point over the faces of
  // the layup's surface, its border drawn as closed lines. False, with an
  // error, when the layup has no surface or the start lies outside the
  // cuts' area.
  bool updateModel(double sag) override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  void clearRebuildResult() override;
  const std::optional<ShellRegion>& getRegion() const { return m_region; }
  // Where the zone's area grows from, in space: its start on the layup's
  // surface. None when the start has no place there.
  std::optional<MbCartPoint3D> startPlace() const;
  // The offset profile of the zone's borders as lines on the layup's
  // surface: where the zone's plies (as many as its groups hold) end when
  // they are staggered back from or beyond each border by its profile and
  // step, each line the stretch of the zone's outline along its border with
  // that border moved by the ply's offset. A ply ending at the border itself
  // adds no line. None without a surface or an area (see updateModel).
  std::vector<SPtr<MbCurve3D>> profileLines(double sag) const;
  bool regionHolds(const MbCartPoint3D& point, double tolerance = Math::lengthAccuracy) const;
  double getArea() const { return m_area; }
  double getMass() const { return 0.0; }
  double calcMass() const { return 0.0; }

  void Assign(const IRebuilderResult& rebuilder) override;
  void saveRecord(pugi::xml_node& node) const override;
  void loadRecord(const pugi::xml_node& node) override;
  // Read into a copy, taken when sound (see RebuilderBaseImp::readModel).
  // A copy has a zone model of its own, not the one the copies of a zone
  // share; taking it puts what it holds into the zone's model, which the
  // zone's users may hold.
  std::unique_ptr<RebuilderBaseImp> copyForRead() const override { return ownCopy(); }
  void takeRead(RebuilderBaseImp&& read) override;
  // A zone's read is its record alone (its groups and borders included):
  // kept as such a copy, taken by a new zone of any layup.
  std::unique_ptr<KeptRead> keepRead() const override { return std::make_unique<KeptEditor>(ownCopy()); }
  bool takeKept(const KeptRead& kept) override;

protected:
  const char* recordName() const override { return "zone"; }
  std::unique_ptr<ZoneRebuilder> ownCopy() const;
  // The start point as a place on `shell`: its stored parameters, else its
  // object's position.
  std::optional<ShellParam> startOn(const MbFaceShell& shell) const;
  // The curves of the zone's cuts, in their order (null where one has none).
  std::vector<SPtr<MbCurve3D>> cutCurves() const;
  // The record's own fields, listed once for writing and for reading.
  template <class Self, class Io>
  OCM3D_HIDDEN static void transferFields(Self& self, Io& io);

  SourceLink m_owner;
  std::shared_ptr<ImpZoneModel> m_model;
  std::optional<ShellRegion> m_region;
  std::vector<SPtr<MbFloatPolygon3D>> m_borders;
  double m_area = 0.0;
};

// Which of `cuts` still part the areas of `zones` joined into one (see
// cutsStillParting), each zone's area found with its own cuts; `bounding`,
// when given, receives for each cut the positions in `zones` of the zones
// covering the side it bounds. None when a zone has no area (it was not
// rebuilt, or its cuts leave its start none).
OCM3D_EXPORT std::optional<std::vector<JoinedCut>> cutsStillPartingZones(
    const std::vector<const ZoneRebuilder*>& zones, const WrapSomethings& cuts,
    std::vector<std::vector<std::size_t>>* bounding = nullptr);

// The zone's editing operations.
class OCM3D_EXPORT ZoneBaseEditor : public ZoneRebuilder {
public:
  using ZoneRebuilder::ZoneRebuilder;

  // Ply groups; an index past the list changes nothing and reads defaults.
  virtual void setCountPliesGroup(std::size_t index, std::size_t count);
  virtual void setAngleGroup(std::size_t index, double angle, AngleType type);
  virtual void setMaterialGroup(std::size_t index, const std::wstring& material);
  virtual std::size_t getCountGroups() const { return m_model->m_groups.size(); }
  virtual std::size_t getPlyCountOfGroup(std::size_t index) const;
  virtual bool getAngleGroup(std::size_t index, AngleType& type, double& angle) const;
  virtual std::wstring getMaterialNameOfGroup(std::size_t index) const;
  virtual std::wstring getMaterialLoacationOfGroup(std::size_t index) const;
  virtual std::wstring getMaterialOfGroup(std::size_t index) const;
  virtual void addNewPliesGroup(double angle, AngleType type, const std::wstring& material);
  virtual void deletePliesGroup(std::size_t index);
  // Moves the group one place up (toward 0) or down; false at either end.
  virtual bool movePliesGroup(std::size_t index, bool up);
  // Inserts a copy of the group after it.
  virtual void copyPliesGroup(std::size_t index);

  // Border offsets, one per cut. Reading past the list answers the default
  // offset (type 0, step 0); writing past it, or deleting past it, does
  // nothing. While one offset holds for all borders every border reads the
  // first one's, a border added takes it, and deleting the first border
  // hands it on to the next.
  virtual void setShiftAllBorders(bool all) { m_model->m_shiftAllBorders = all; }
  virtual bool isShiftAllBorders() const { return m_model->m_shiftAllBorders; }
  virtual void addBorderShift();
  virtual void deleteBorderShift(std::size_t index);
  virtual void setShiftTypeBorder(std::size_t index, BorderZoneType type);
  virtual BorderZoneType getShiftTypeBorder(std::size_t index) const;
  virtual void setShiftValueBorder(std::size_t index, double step);
  virtual double getShiftValueBorder(std::size_t index) const;
  virtual bool getCreateObj2D() const { return m_model->m_createObj2D; }
  virtual void createObj2D(bool create) { m_model->m_createObj2D = create; }

  // Cuts and start point.
  void getCuts(WrapSomethings& handles) const { handles = m_model->m_cuts; }
  void setCuts(const WrapSomethings& handles) { m_model->m_cuts = handles; }
  void getStartPoint(WrapSomething& handle) const { handle = m_model->m_startPoint; }
  // Stores the start point and, when it lies on the layup's surface, its
  // place there.
  void setStartPoint(const WrapSomething& handle);
  void getStartPointParam(double& u, double& v, MbName& faceName) const;
  void setStartPointParam(double u, double v, const MbName& faceName);
};

}  // namespace ocm3D
