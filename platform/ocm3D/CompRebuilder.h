#pragma once
// The object model's layup: an ordered list of element editors on a base
// surface, with the layup's darts and regions, its active element, dart and
// region, its references (base surface, boundary curve, parent layup,
// coordinate-system base point, markers and holes) and how its coordinate
// system and plies are laid.
#include "DartEditor.h"
#include "LayupModel.h"
#include "Ocm3DExport.h"
#include "RebuilderBaseImp.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ocm3D {

constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

// What the module asks of a layup through the object model's interface.
class OCM3D_EXPORT ICompBaseEditor {
public:
  virtual bool getBorderType() const = 0;
  virtual std::optional<bool> isTechnological() const = 0;
  // Whether a curve may cut the layup's plies (seen from `point` when given).
  virtual bool isSuitableCut(const WrapSomething& handle) const = 0;
  virtual bool isSuitableCut(const WrapSomething& handle, const MbCartPoint3D& point) const = 0;
  virtual bool isSuitableHole(const WrapSomething& handle) const = 0;
  virtual bool isSuitableHole(const WrapSomething& handle, const MbCartPoint3D& point) const = 0;

protected:
  ~ICompBaseEditor() = default;
};

class OCM3D_EXPORT CompRebuilder : public RebuilderBaseImp, public IRebuilderSource, public ICompBaseEditor {
public:
  CompRebuilder();
  ~CompRebuilder() override;

  // Loads the layup's elements; the object model's own layup loads none.
  virtual void init(std::optional<std::vector<int>>) {}

  // IRebuilderSource: the base surface's faces.
  SPtr<MbFaceShell> getFaceShell() const override;
  SPtr<MbFaceShell> getFaceShellForAnalyse() const override { return getFaceShell(); }

  // Elements.
  std::size_t getRebuilderCount() const { return m_elements.size(); }
  const std::vector<std::shared_ptr<RebuilderBaseImp>>& getElements() const { return m_elements; }
  std::vector<std::shared_ptr<RebuilderBaseImp>>& elements() { return m_elements; }
  const std::vector<std::shared_ptr<RebuilderBaseImp>>& elements() const { return m_elements; }
  template <class T>
  std::shared_ptr<T> getElementEditor(std::size_t index) const {
    if (index >= m_elements.size() || !m_elements[index]) return {};
    return m_elements[index]->template getEditor<T>();
  }
  // The layup's material; the elements that use it take its values.
  void setMaterialXML(const std::wstring& xml) override;

  // Element names in list order.
  std::vector<std::wstring> getElementNames() const;
  // The position of the first ply whose full name (designation and name, as
  // its host object is named) is `name`; kNoIndex when none has it.
  std::uint32_t getPlyIndexByName(const std::wstring& name) const;
  // Every element is of that kind (true for an empty layup that can take only that kind).
  bool isIncludeOnly(SingleModelType type) const;
  // At least one element, and all of that kind.
  bool hasOnly(SingleModelType type) const;
  SingleModelType getElementKind() const { return m_elementKind; }
  void setElementKind(SingleModelType type) { m_elementKind = type; }

  std::uint32_t getActiveElement() const { return m_activeElement; }
  void setActiveElement(std::uint32_t index) { m_activeElement = index; }
  // The position of the active element; -1 when there is none, also when
  // the active index lies past the elements.
  int getActiveElementNumber() const {
    return m_activeElement < m_elements.size() ? static_cast<int>(m_activeElement) : -1;
  }
  std::shared_ptr<RebuilderBaseImp> getActiveElementEditor() const;

  // Darts and regions.
  const std::map<std::uint32_t, std::shared_ptr<DartEditor>>& getDartEditors() const { return m_darts; }
  const std::map<std::uint32_t, std::shared_ptr<RegionEditor>>& getRegionEditors() const { return m_regions; }
  std::uint32_t getActiveDart() const { return m_activeDart; }
  void setActiveDart(std::uint32_t id) { m_activeDart = id; }
  std::uint32_t getActiveRegion() const { return m_activeRegion; }
  void setActiveRegion(std::uint32_t id) { m_activeRegion = id; }
  const std::shared_ptr<ICompModel>& getModel() const { return m_model; }
  // Deletes a dart (or region) of the layup, its editor and its model;
  // false when the layup has none of that id.
  bool deleteDartByIndex(std::uint32_t id);
  bool deleteRegionByIndex(std::uint32_t id);
  void setModel(std::shared_ptr<ICompModel> model) { m_model = std::move(model); }

  template <class T>
  unsigned initDartEditors() {
    m_darts.clear();
    if (auto model = std::dynamic_pointer_cast<ImpCompModel>(m_model))
      for (std::size_t i = 0; i < model->getDartModelCount(); ++i) createDartEditor<T>(model->getDartModel(i));
    m_activeDart = kNoIndex;
    return static_cast<unsigned>(m_darts.size());
  }
  template <class T>
  unsigned initRegionEditors() {
    m_regions.clear();
    if (auto model = std::dynamic_pointer_cast<ImpCompModel>(m_model))
      for (std::size_t i = 0; i < model->getRegionModelCount(); ++i) createRegionEditor<T>(model->getRegionModel(i));
    m_activeRegion = kNoIndex;
    return static_cast<unsigned>(m_regions.size());
  }
  template <class T>
  std::shared_ptr<T> createDartEditor(std::shared_ptr<IDartModel> model) {
    if (!model) return {};
    auto editor = std::make_shared<T>(*this, model);
    m_activeDart = model->getId();
    m_darts[model->getId()] = editor;
    return editor;
  }
  template <class T>
  std::shared_ptr<T> createDartEditor(DartMethod method) {
    auto model = std::dynamic_pointer_cast<LayupParam>(m_model);
    if (!model) return {};
    return createDartEditor<T>(model->createDartModel(method));
  }
  template <class T>
  std::shared_ptr<T> createRegionEditor(std::shared_ptr<RegionModel> model) {
    if (!model) return {};
    auto editor = std::make_shared<T>(*this, model);
    m_activeRegion = model->getId();
    m_regions[model->getId()] = editor;
    return editor;
  }
  // The editor stored under the active dart id, as a T; empty when the id
  // names no dart of the layup.
  template <class T>
  std::shared_ptr<T> getActiveDart() const {
    auto found = m_darts.find(m_activeDart);
    return found == m_darts.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
  }
  // The active dart id as a signed number: -1 for none.
  int getActiveDartId() const { return m_activeDart == kNoIndex ? -1 : static_cast<int>(m_activeDart); }
  // Gives the active dart a model of another method: a new model under the
  // same id takes over every value of the old one, and a new editor of T
  // over it replaces the old editor. Empty (nothing changed) without an
  // active dart or a layup model.
  template <class T>
  std::shared_ptr<T> setDartMethod(DartMethod method) {
    auto model = std::dynamic_pointer_cast<LayupParam>(m_model);
    auto found = m_darts.find(m_activeDart);
    if (!model || found == m_darts.end()) return {};
    std::shared_ptr<IDartModel> replaced = model->replaceDartModel(m_activeDart, method);
    if (!replaced) return {};
    auto editor = std::make_shared<T>(*this, replaced);
    m_darts[m_activeDart] = editor;
    editor->resetRebuiltModel(rdtGeometry);
    return editor;
  }
  // Deletes the active dart (and its model), and the active region; the
  // plies keep no reference to a deleted dart.
  bool deleteActiveDart();
  bool deleteActiveRegion() { return deleteRegionByIndex(m_activeRegion); }
  template <class T>
  std::shared_ptr<T> getActiveRegion() const {
    auto found = m_regions.find(m_activeRegion);
    return found == m_regions.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
  }
  template <class T>
  std::shared_ptr<T> createRegionEditor() {
    auto model = std::dynamic_pointer_cast<LayupParam>(m_model);
    if (!model) return {};
    return createRegionEditor<T>(model->createRegionModel());
  }

  // References, each a handle and the object model's specified flag.
  void getObj(WrapSomething& handle, bool& isSpecified) const;
  void getCut(WrapSomething& handle, bool& isSpecified) const;
  void getParent(WrapSomething& handle, bool& isSpecified) const;
  void getLCSBasePoint(WrapSomething& handle, bool& isSpecified) const;
  // The base surface's own faces (its host object's shell), empty when none.
  SPtr<MbFaceShell> getFaceObj() const { return getFaceShell(); }

  // ICompBaseEditor
  bool getBorderType() const override { return m_borderType; }
  std::optional<bool> isTechnological() const override { return m_technological; }
  bool isSuitableCut(const WrapSomething& handle) const override;
  bool isSuitableCut(const WrapSomething& handle, const MbCartPoint3D& point) const override;
  bool isSuitableHole(const WrapSomething& handle) const override;
  // A closed curve that leaves `point` outside: a hole that cuts the plies
  // around the point but not away from it.
  bool isSuitableHole(const WrapSomething& handle, const MbCartPoint3D& point) const override;
  // Whether the object a handle names lies inside the layup's boundary, as
  // its plies' start points must; true without a boundary, a base surface
  // or a position to tell.
  bool isInsideBoundary(const WrapSomething& handle) const;

  // Whether the boundary curve lies on the base surface. `flag` tells
  // whether there was a check to make: a boundary and a base surface that
  // are both found; without one the answer is true.
  bool checkContour(bool& flag) const;

  // How the layup's coordinate system is laid and counted.
  LcsMoveOption getLCSOption() const { return m_lcsOption; }
  bool isMirroredAngle() const { return m_mirroredAngle; }
  // The plies are laid against the base surface's normal: the layup's
  // surface (getFaceShell) is then the base turned over, so that every
  // normal the layup's plies take is on their side.
  bool isInvertLayupNormal() const { return m_invertNormal; }
  // How far (mm) the base surface of a layup taken from another part is
  // extended beyond its border.
  double getExtension() const { return m_extension; }
  ThickenssType getThicknessType() const { return m_thicknessType; }
  // Marker curves and hole curves, in the order they were added.
  void getMarkers(WrapSomethings& handles) const { handles = m_markers; }
  void getHoleObjects(WrapSomethings& handles) const { handles = m_holes; }

  // The preview of a rebuild: the boundary curve, or without one the border
  // of every face of the base surface. False, with nothing to show, when the
  // layup has no base surface.
  bool updateModel(double sag) override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  // The layup's placement: the axes of its coordinate system with the origin
  // moved to the nearest point of the base surface. False without a
  // coordinate system that has a placement.
  bool getPlace(MbPlacement3D& place) const override;

  // Defaults a layup keeps.
  void getMaxPlaces(std::vector<unsigned>&) const override {}
  // The mass of the layup (kg): that of its plies and cores.
  virtual double getMass() const;
  virtual double calcMass() const { return getMass(); }
  virtual MbCartPoint3D getShellMarkPoint(MbVector3D&) const { return MbCartPoint3D(0, 0, 0); }

  void Assign(const IRebuilderResult& rebuilder) override;
  void saveRecord(pugi::xml_node& node) const override;
  void loadRecord(const pugi::xml_node& node) override;
  // Read into a copy, taken when sound (see RebuilderBaseImp::readModel).
  std::unique_ptr<RebuilderBaseImp> copyForRead() const override { return copyAs(*this); }
  void takeRead(RebuilderBaseImp&& read) override { takeAs(*this, std::move(read)); }
  // A layup's read is its record alone: its base surface is looked up from
  // the reference when asked for, and its elements, darts and regions are
  // loaded after the read, from their own objects and the folder's model.
  // Kept without the layup model it was read for; taken, with the taker's
  // own model kept, only by a layup that holds no elements, darts or
  // regions yet.
  std::unique_ptr<KeptRead> keepRead() const override;
  bool takeKept(const KeptRead& kept) override;

protected:
  const char* recordName() const override { return "layup"; }

  std::vector<std::shared_ptr<RebuilderBaseImp>> m_elements;
  std::uint32_t m_activeElement = kNoIndex;
  std::map<std::uint32_t, std::shared_ptr<DartEditor>> m_darts;
  std::uint32_t m_activeDart = kNoIndex;
  std::map<std::uint32_t, std::shared_ptr<RegionEditor>> m_regions;
  std::uint32_t m_activeRegion = kNoIndex;
  SingleModelType m_elementKind = SingleModelType::Unknown;
  std::shared_ptr<ICompModel> m_model;
  WrapSomething m_obj, m_cut, m_parent, m_lcsBasePoint;
  bool m_objSpecified = false, m_cutSpecified = false, m_parentSpecified = false, m_lcsBasePointSpecified = false;
  bool m_borderType = false;
  std::optional<bool> m_technological;
  LcsMoveOption m_lcsOption = LcsMoveOption::Standard;
  bool m_mirroredAngle = false;
  bool m_invertNormal = false;
  double m_extension = 0.0;
  ThickenssType m_thicknessType = ThickenssType::common;
  WrapSomethings m_markers, m_holes;
  std::vector<SPtr<MbFloatPolygon3D>> m_outline;
  // The base shell turned over for a layup laid against its normal, and the
  // base it was made from.
  mutable SPtr<MbFaceShell> m_turned;
  mutable std::weak_ptr<MbFaceShell> m_turnedFrom;

private:
  // The fields of this kind's record, in one list for both directions: `io`
  // writes them from a const editor or reads them into a mutable one.
  template <class Self, class Io>
  OCM3D_HIDDEN static void transferFields(Self& self, Io& io);
};

class OCM3D_EXPORT CompBaseEditor : public CompRebuilder {
public:
  void setObj(const WrapSomething& handle);
  void setCut(const WrapSomething& handle);
  void setParent(const WrapSomething& handle);
  void setLCSBasePoint(const WrapSomething& handle);
  void setBorderType(bool borderType) { m_borderType = borderType; }
  void setTechnological(std::optional<bool> technological) { m_technological = technological; }
  void setLCSOption(LcsMoveOption option) { m_lcsOption = option; }
  void setMirroredAngle(bool mirrored) { m_mirroredAngle = mirrored; }
  void setInvertLayupNormal(bool invert) { m_invertNormal = invert; }
  void setExtension(double extension) { m_extension = extension; }
  void setThicknessType(ThickenssType type) { m_thicknessType = type; }
  void setMarkers(const WrapSomethings& handles) { m_markers = handles; }
  void setHoleObjects(const WrapSomethings& handles) { m_holes = handles; }
  virtual bool doCreateModelsFromResult() { return true; }
};

}  // namespace ocm3D
