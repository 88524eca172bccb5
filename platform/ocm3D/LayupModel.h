#pragma once
// The model of one layup kept in the composite model: its darts and regions.
#include "Enums.h"
#include "Ocm3DExport.h"
#include "Wrap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace ocm3D {

// A dart of a layup: a cut that lets a ply follow a doubly curved surface.
// Its width is not kept: it is the sum of the two shift widths.
class OCM3D_EXPORT IDartModel {
public:
  IDartModel(std::uint32_t id, DartMethod method) : m_id(id), m_method(method) {}
  virtual ~IDartModel() = default;
  std::uint32_t getId() const { return m_id; }
  DartMethod getMethod() const { return m_method; }
  void setMethod(DartMethod method) { m_method = method; }

  // The point of a kind (on the ply's border, on the surface).
  const WrapSomething& getPoint(DartPointType type) const { return type == dpt_onBound ? m_boundPoint : m_shellPoint; }
  void setPoint(DartPointType type, const WrapSomething& handle) {
    (type == dpt_onBound ? m_boundPoint : m_shellPoint) = handle;
  }
  const WrapSomething& getTrajectory() const { return m_trajectory; }
  const WrapSomething& getBorder() const { return m_border; }

  std::wstring m_name;
  std::wstring m_designation;
  std::uint32_t m_number = 0;
  DartType m_shapeType = dt_vShape;
  WrapSomething m_boundPoint;     // on the ply's border curve
  WrapSomething m_shellPoint;     // on the work surface
  WrapSomething m_trajectory;     // the curve a trajectory dart runs along
  WrapSomething m_border;         // the border curve a section dart stands on
  double m_width1 = 0.0;          // the opening on either side of the line
  double m_width2 = 0.0;
  double m_shift = 0.0;           // where a section dart's cut ends along its curve
  double m_angle = 90.0;          // a section's cut against its border, degrees
  bool m_symmetry = true;         // a new dart opens alike on both sides
  bool m_direction = false;       // the shift's direction

  void save(pugi::xml_node& node) const;
  void load(const pugi::xml_node& node);

private:
  std::uint32_t m_id;
  DartMethod m_method;
};

// The kinds of boundary a region may exclude; each is the bit 1 << kind of
// RegionModel::m_excludedKinds.
enum ExcludedObjectType : int { zoneBorder = 0, plyBorder = 1, dart = 2, splitPly = 3, profile = 4 };
constexpr int kExcludedObjectTypes = 5;

// A region of a layup: the area its cut objects leave around its pointer
// points, with the kinds of boundary excluded from it (a bit set) and a
// colour (0x00RRGGBB).
class OCM3D_EXPORT RegionModel {
public:
  explicit RegionModel(std::uint32_t id) : m_id(id) {}
  virtual ~RegionModel() = default;
  std::uint32_t getId() const { return m_id; }

  const WrapSomethings& getCutsRefs() const { return m_cuts; }
  void setCutsRefs(const WrapSomethings& handles) { m_cuts = handles; }
  const WrapSomethings& getPointsRefs() const { return m_pointerPoints; }
  void setPointsRefs(const WrapSomethings& handles) { m_pointerPoints = handles; }

  std::wstring m_name;
  std::wstring m_designation;
  std::uint32_t m_number = 0;
  WrapSomethings m_cuts;
  WrapSomethings m_pointerPoints;
  std::uint32_t m_excludedKinds = 0;
  std::uint32_t m_color = 0x00FF00;

  void save(pugi::xml_node& node) const;
  void load(const pugi::xml_node& node);

private:
  std::uint32_t m_id;
};

// The shared model of a layup.
class OCM3D_EXPORT ICompModel {
public:
  virtual ~ICompModel() = default;
};

class OCM3D_EXPORT LayupParam : public ICompModel {
public:
  std::size_t getDartModelCount() const { return m_darts.size(); }
  // The dart at a position in id order, or empty.
  std::shared_ptr<IDartModel> getDartModel(std::size_t index) const;
  std::shared_ptr<IDartModel> findDartModel(std::uint32_t id) const;
  std::shared_ptr<IDartModel> createDartModel(DartMethod method);
  // Puts a new model of `method` in place of the dart of that id, keeping
  // its id, naming and every value; empty when there is no such dart.
  std::shared_ptr<IDartModel> replaceDartModel(std::uint32_t id, DartMethod method);
  bool deleteDartModel(std::uint32_t id);
  std::uint32_t getNextDartId() const { return m_nextDartId; }

  std::size_t getRegionModelCount() const { return m_regions.size(); }
  std::shared_ptr<RegionModel> getRegionModel(std::size_t index) const;
  std::shared_ptr<RegionModel> findRegionModel(std::uint32_t id) const;
  std::shared_ptr<RegionModel> createRegionModel();
  bool deleteRegionModel(std::uint32_t id);
  std::uint32_t getNextRegionId() const { return m_nextRegionId; }

  void save(pugi::xml_node& node) const;
  void load(const pugi::xml_node& node);

protected:
  // Gives the layup copies of its darts and regions of its own, shared with
  // no other layup model (after a copy of the layup model was made).
  void ownParts();

private:
  std::map<std::uint32_t, std::shared_ptr<IDartModel>> m_darts;
  std::map<std::uint32_t, std::shared_ptr<RegionModel>> m_regions;
  std::uint32_t m_nextDartId = 1;
  std::uint32_t m_nextRegionId = 1;
};

// The object model's own layup model.
class OCM3D_EXPORT ImpCompModel : public LayupParam {
public:
  // A model that shares no dart or region with this one.
  std::shared_ptr<ImpCompModel> ownCopy() const {
    auto copy = std::make_shared<ImpCompModel>(*this);
    copy->ownParts();
    return copy;
  }
};

}  // namespace ocm3D
