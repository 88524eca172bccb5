#pragma once
// Editors of one dart and of one region of a layup, over their models.
#include "EditorInterfaces.h"
#include "LayupModel.h"
#include "Ocm3DExport.h"
#include "RebuilderBaseImp.h"
#include "ShellRegion.h"

#include "MbCurve3D.h"
#include "MbPlacement3D.h"

#include <array>
#include <vector>

namespace ocm3D {

class CompRebuilder;

// The curve a ply gives for one of its darts.
struct OCM3D_EXPORT DartData {
  SPtr<MbCurve3D> curve;
  double getLength() const { return curve ? curve->Length() : 0.0; }
};

class OCM3D_EXPORT DartEditor : public RebuilderBaseImp {
public:
  DartEditor(CompRebuilder& layup, std::shared_ptr<IDartModel> model);
  const std::shared_ptr<IDartModel>& getModel() const { return m_model; }
  // The layup the dart belongs to while it lives; null once it is gone (a
  // navigator row, a panel or a kept copy may hold the editor longer).
  CompRebuilder* getLayup() const;
  std::uint32_t getDartModelId() const { return m_model ? m_model->getId() : 0; }
  // The designations of the layup's plies that carry the dart, in element
  // order, separated by ", "; empty when no ply carries it.
  std::wstring getIncluded() const;
  // Takes over another dart's data; the model keeps its own id and method.
  void Assign(const IRebuilderResult& rebuilder) override;

  // The naming lives in the model.
  std::wstring getName() const override { return m_model->m_name; }
  void setName(const std::wstring& name) override { m_model->m_name = name; }
  std::wstring getDesignation() const override { return m_model->m_designation; }
  void setDesignation(const std::wstring& designation) override { m_model->m_designation = designation; }
  std::uint32_t getNumber() const override { return m_model->m_number; }
  void setNumber(std::uint32_t number) override { m_model->m_number = number; }

  // The dart's values. Each setter drops the rebuilt data its value feeds:
  // the geometry and the final darts, the shift direction only the geometry,
  // the method nothing.
  DartMethod getMethod() const { return m_model->getMethod(); }
  void setMethod(DartMethod method) { m_model->setMethod(method); }
  DartType getShapeType() const { return m_model->m_shapeType; }
  void setShapeType(DartType type);
  double getFirstShiftWidth() const { return m_model->m_width1; }
  double getSecondShiftWidth() const { return m_model->m_width2; }
  void setFirstShiftWidth(double leftShiftWidth);
  void setSecondShiftWidth(double rightShiftWidth);
  // The width is the sum of the shift widths; setting it halves it into both.
  double getWidth() const { return m_model->m_width1 + m_model->m_width2; }
  void setWidth(double width);
  bool isSymmetrical() const { return m_model->m_symmetry; }
  void setSymmetrical(bool symmetrical);
  double getShift() const { return m_model->m_shift; }
  void setShift(double shift);
  bool getShiftDir() const { return m_model->m_direction; }
  void setShiftDir(bool direction);
  double getAngle() const { return m_model->m_angle; }
  void setAngle(double angle);

  // References.
  void setPointRef(const WrapSomething& handle, DartPointType type);
  const WrapSomething& getPointRef(DartPointType type) const { return m_model->getPoint(type); }
  void setTrajectoryRef(const WrapSomething& handle);
  void setBorderRef(const WrapSomething& handle);

  // Drops rebuilt data of the dart (a bit set of RebuiltDataType): the
  // plies of its layup rebuild those parts; what was dropped is kept.
  void resetRebuiltModel(std::uint32_t mask);
  std::uint32_t getDroppedModels() const { return m_dropped; }
  void clearDroppedModels() { m_dropped = 0; }

  // Geometry.
  // The border curve a section dart stands on (the border reference's curve).
  SPtr<MbCurve3D> getBoundCurve() const;
  // The position of a point of the dart; false when it has none.
  bool getPoint(DartPointType type, MbCartPoint3D& point) const;
  // Whether a position may be the dart's point of that kind: on the border
  // curve (when the dart has one) for the point on the border, on the
  // layup's surface otherwise.
  bool isPointValidForDart(const MbCartPoint3D& point, DartPointType type) const;
  // Whether a curve may carry the dart (as its trajectory or the border it
  // stands on): a curve of some length whose two ends lie on the layup's
  // surface, within kCurveOnSurface (mm).
  static constexpr double kCurveOnSurface = 0.01;
  bool isCurveValidForTrajectory(const MbCurve3D& curve) const;
  // The point at `distance` along `curve` from its start (`origin` its first
  // point): its parameter and the curve's direction there. False beyond the
  // curve or for a curve without length.
  bool getDistancePoint(const MbCurve3D& curve, const MbCartPoint3D& origin, double distance, double& t,
                        MbVector3D& direction) const;
  // What the dart's references resolve to now, the geometry a ply cutting
  // the dart takes, whatever the references themselves say: [0] the point on
  // the border, [1] the point on the surface (one position each), [2] the
  // vertices of the border curve, [3] those of the trajectory; each empty
  // while its reference names no live object of that shape.
  std::array<std::vector<MbCartPoint3D>, 4> getResolvedGeometry() const;
  // The line between the two points of the dart, along the layup's surface
  // (pieces of at most kPathStep mm laid on it); null without both points
  // or when they coincide.
  static constexpr double kPathStep = 0.5;
  SPtr<MbCurve3D> getTwoPointCurve() const;
  // The dart's placement: origin at the point on the border, Z along the
  // layup's normal there, X along the dart's cut, Y = Z x X. The cut goes
  // into the ply: toward the point on the surface, else across the border
  // curve to the side where the surface goes on. A section dart's cut is
  // turned by its bound angle (degrees) from the border curve's tangent,
  // taken the curve's way or, with the shift direction set, the other way:
  // 90 is square to the border. Without a border curve X points to the point
  // on the surface. False without the point on the border or a way for X.
  bool getPlace(MbPlacement3D& place) const override;

  // A dart yields no display geometry of its own.
  void initModels() override {}
  void setNeedRebuiltModels(std::uint32_t) override {}
  bool updateModel(double) override { return false; }
  void clearRebuildResult() override {}
  void clearDrapeShellResult() override {}

protected:
  SourceLink m_layup;
  std::shared_ptr<IDartModel> m_model;
  std::uint32_t m_dropped = 0;
};

class OCM3D_EXPORT RegionEditor : public RebuilderBaseImp {
public:
  RegionEditor(CompRebuilder& layup, std::shared_ptr<RegionModel> model);
  const std::shared_ptr<RegionModel>& getModel() const { return m_model; }
  // The layup the region belongs to while it lives; null once it is gone.
  CompRebuilder* getLayup() const;

  // The naming lives in the model.
  std::wstring getName() const override { return m_model->m_name; }
  void setName(const std::wstring& name) override { m_model->m_name = name; }
  std::wstring getDesignation() const override { return m_model->m_designation; }
  void setDesignation(const std::wstring& designation) override { m_model->m_designation = designation; }
  std::uint32_t getNumber() const override { return m_model->m_number; }
  void setNumber(std::uint32_t number) override { m_model->m_number = number; }

  // Takes over another region's cuts, pointer points, exclusions, colour
  // and naming; the model keeps its own id.
  void Assign(const IRebuilderResult& rebuilder) override;

  const WrapSomethings& getCutsRefs() const { return m_model->getCutsRefs(); }
  void setCutsRefs(const WrapSomethings& handles) { m_model->setCutsRefs(handles); }
  const WrapSomethings& getPointsRefs() const { return m_model->getPointsRefs(); }
  void setPointsRefs(const WrapSomethings& handles) { m_model->setPointsRefs(handles); }

  // The kinds of boundary excluded from the region (ExcludedObjectType);
  // a kind out of range is never excluded and cannot be set.
  bool isExcludedObject(int kind) const;
  void setExcluded(int kind, bool excluded);
  // The display colour, 0x00RRGGBB.
  std::uint32_t getColor() const { return m_model->m_color; }
  void setColor(std::uint32_t color) { m_model->m_color = color; }

  // The partition of the layup's area: the pieces that the region's cuts,
  // and the layup's boundaries of every kind the region does not exclude,
  // leave around each of its pointer points, each piece shown as a mesh in
  // the region's colour. False, with an error, without a surface or a point
  // on it.
  bool updateModel(double sag) override;
  // The boundaries of the kinds the region does not exclude: its zones'
  // cuts (zoneBorder); the lines of its zones' border offset profiles
  // (profile, see ZoneRebuilder::profileLines, `sag` their chords); its
  // plies' cuts and boundary cuts (plyBorder), except the cuts a split gave
  // a strip and the net fibres cutting a ply (splitPly); its darts' lines
  // (dart).
  std::vector<SPtr<MbCurve3D>> boundaryCurves(double sag) const;
  // The meshes of the last rebuild: one per area, and for each pointer
  // point the position of its area among them (-1: the point marks none).
  struct RegionData {
    std::vector<SPtr<MbFloatGrid>> areas;
    std::vector<int> areaOfPoint;
  };
  const RegionData& getRegionData() const { return m_data; }
  void getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const override;
  const std::vector<ShellRegion>& getRegions() const { return m_regions; }
  bool regionHolds(const MbCartPoint3D& point, double tolerance = Math::lengthAccuracy) const;
  double getArea() const { return m_area; }

  // A region has no place, hot points, curves or texts.
  bool getPlace(MbPlacement3D&) const override { return false; }
  void clearRebuildResult() override {}
  void clearDrapeShellResult() override {}

protected:
  SourceLink m_layup;
  std::shared_ptr<RegionModel> m_model;
  std::vector<ShellRegion> m_regions;
  RegionData m_data;
  double m_area = 0.0;
};

}  // namespace ocm3D
