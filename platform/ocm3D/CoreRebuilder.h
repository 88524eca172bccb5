#pragma once
// The object model's core: a filler body laid into a layup between its
// plies. The core refers to a source body of the part and to the border
// curves that bound it; its rebuild takes the body (a solid of faces or a
// closed mesh) as the core's shape: its volume, its thickness across the
// layup at a point, and its mass from that volume and the core's density.
#include "ElementCs.h"
#include "Ocm3DExport.h"
#include "RebuilderBaseImp.h"

#include "MbFaceShell.h"
#include "MbPolymesh.h"
#include "MbVector3D.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ocm3D {


// The box a body's faces span, in mm: the smallest and largest coordinates
// of points sampled over every face's parameter box (a box of plane faces is
// met exactly; a curved face is met at its sample points). Empty for a null
// or empty shell.
struct BodyBox {
  MbCartPoint3D min, max;
  double volume() const { return (max.x - min.x) * (max.y - min.y) * (max.z - min.z); }
};
OCM3D_EXPORT std::optional<BodyBox> bodyBoxOf(const MbFaceShell* shell);

// A closed body as one triangle mesh whose every triangle faces out of the
// body. Input: the body's faces; a plane face is its parameter box's two
// triangles, a mesh face its own triangles, a curved face a grid of
// `samples` x `samples` cells over its parameter box. The faces' senses need
// not agree: each face is turned to face out by the parity of the crossings
// of a ray from it. Output: empty for a null or empty shell.
// Example: the box [0, 100] x [0, 50] x [0, 20] of six plane faces gives 12
// triangles and the volume 100000 mm3 exactly.
// With `turned`, it also gives for each face whether its triangles were
// turned against the face's own normal (what bodyEnclosedVolume needs).
OCM3D_EXPORT MbPolymesh bodyMeshOf(const MbFaceShell* shell, int samples = 48, std::vector<bool>* turned = nullptr);
// The volume (mm3) the mesh encloses, by the divergence theorem: exact for
// a body of plane faces or a closed mesh; 0 for an empty mesh.
OCM3D_EXPORT double bodyVolume(const MbPolymesh& mesh);
// The volume (mm3) the body's faces enclose, by the divergence theorem on
// the faces themselves, each turned to face out as bodyMeshOf turns it:
// exact for planes and meshes, and to within 1e-9 of it relatively for
// spheres and cylinders, whose chords in bodyMeshOf fall short of them.
// Example: a ball of radius 10 gives 4/3 pi 1000 = 4188.79 mm3 (its mesh
// 4172.4). 0 for a null or empty shell.
OCM3D_EXPORT double bodyEnclosedVolume(const MbFaceShell* shell);
// The same for a body already meshed, with the faces' turns bodyMeshOf gave.
OCM3D_EXPORT double bodyEnclosedVolume(const MbFaceShell* shell, const std::vector<bool>& turned);
// How much of the line through `point` along `direction` lies inside the
// body (mm): the crossings in order, paired from the first, their spans
// summed (an odd count spans first to last). 0 where the line misses it.
// Why the body whose skin is `shell` cannot be a core, or empty when it can:
// a core fills a solid, so its faces must close up (see freeBoundaryPieces)
// round a volume above the length accuracy times their area.
// Examples: a box of six faces gives ""; five of them "it is open: ...";
// one plane face "it is one open face, ..."; two plane faces on one square,
// facing away from each other, "its faces close up round no volume".
OCM3D_EXPORT std::wstring coreBodyFault(const MbFaceShell* shell);
OCM3D_EXPORT double bodyExtentAlong(const MbPolymesh& mesh, const MbCartPoint3D& point, const MbVector3D& direction);

class OCM3D_EXPORT CoreRebuilder : public RebuilderBaseImp, public ElementCs {
public:
  explicit CoreRebuilder(IRebuilderSource& owner) : m_owner(owner) {}

  SingleModelType getModelType() const override { return SingleModelType::Core; }
  // The layup the element belongs to while that lives, else null.
  IRebuilderSource* getOwner() const { return m_owner.get(); }
  // The owning layup's surface.
  SPtr<MbFaceShell> getFaceShellForAnalyse() const override;

  // References.
  void getSourceCore(WrapSomething& handle) const { handle = m_sourceCore; }
  WrapSomethings getBorderObjs() const { return m_borders; }

  // Physical values: the density with its kind, the volume (mm3) of the
  // last rebuild and the mass (kg) of the last rebuild or updateMass.
  double getDensity(DensityType& type) const;
  double getVolume() const { return m_volume; }
  double getMass() const { return m_mass; }
  // mass (kg) = volume (mm3, as m3) x volume density (kg/m3); an areal
  // density gives no mass to a core.
  void updateMass();

  // Display.
  bool hasDefaultDisplayProp() const { return m_defaultDisplayProp; }
  int getCurveStyle() const { return m_curveStyle; }
  // How the core is hatched in sections: the hatch style, its colour (a
  // host colour, kept as given) and the angle of its lines (degrees).
  int getHatchStyle() const { return m_hatchStyle; }
  std::uint32_t getColorHatch() const { return m_hatchColor; }
  double getAngleHatch() const { return m_hatchAngle; }

  // The core's thickness (mm) at a point of its layup's surface: its body's
  // extent along the surface's normal there; 0 where the core is not, off
  // the surface, or before a successful rebuild.
  double getThicknessAt(const MbCartPoint3D& point) const;
  const MbPolymesh& getBodyMesh() const { return m_body; }

  // The rebuild succeeds exactly when the source body is set and has faces:
  // the core's volume becomes the volume of the body, its mass that volume's
  // at its density (updateMass), and the two
  // display lists are filled, the box as one mesh (getGrids) and its twelve
  // edges as four lines (getPolys), each item in the default grey. A failed
  // rebuild leaves no display items and a zero volume.
  bool updateModel(double sag) override;
  void getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  // The core's placement: the centre of the source body's box with the
  // coordinate axes. False without a source body with faces.
  bool getPlace(MbPlacement3D& place) const override;
  void clearRebuildResult() override;
  // The direction in which the core is stiff: across the layup (Z).
  MbVector3D getRigidyDirection() const { return MbVector3D(0, 0, 1); }

  void Assign(const IRebuilderResult& rebuilder) override;
  void saveRecord(pugi::xml_node& node) const override;
  void loadRecord(const pugi::xml_node& node) override;
  // Read into a copy, taken when sound (see RebuilderBaseImp::readModel).
  std::unique_ptr<RebuilderBaseImp> copyForRead() const override { return copyAs(*this); }
  void takeRead(RebuilderBaseImp&& read) override { takeAs(*this, std::move(read)); }
  // A core's read is its record alone: kept as it is, taken by a new core
  // of any layup.
  std::unique_ptr<KeptRead> keepRead() const override { return keepAs(*this); }
  bool takeKept(const KeptRead& kept) override { return takeKeptAs(*this, kept, m_owner); }

protected:
  const char* recordName() const override { return "core"; }
  const IRebuilderSource* materialOwner() const override { return getOwner(); }
  std::vector<std::string> optionalFields() const override { return {"useLayupLcs", "lcsOption", "leftCS", "hatchStyle", "hatchColor", "hatchAngle"}; }
  std::optional<BodyBox> sourceBox() const;

  SourceLink m_owner;
  WrapSomething m_sourceCore;
  WrapSomethings m_borders;
  double m_density = 100.0;
  DensityType m_densityType = DensityType::dtVolume;
  double m_volume = 0.0;
  double m_mass = 0.0;
  bool m_defaultDisplayProp = true;
  int m_curveStyle = 0;
  int m_hatchStyle = 0;
  std::uint32_t m_hatchColor = 0;
  double m_hatchAngle = 45.0;
  std::vector<SPtr<MbFloatGrid>> m_grids;
  std::vector<SPtr<MbFloatPolygon3D>> m_polys;
  MbPolymesh m_body;

private:
  template <class Self, class Io>
  OCM3D_HIDDEN static void transferFields(Self& self, Io& io);
};

class OCM3D_EXPORT CoreBaseEditor : public CoreRebuilder {
public:
  using CoreRebuilder::CoreRebuilder;

  void setSourceCore(const WrapSomething& handle) { m_sourceCore = handle; }
  void setBorderObjs(const WrapSomethings& handles) { m_borders = handles; }
  void setDensity(double density, DensityType type);
  // A material whose description gives its density (kg/m3) or areal weight
  // (g/m2) sets the core's density of that kind: the core's own material,
  // or its layup's while the core uses that one.
  void setMaterialXML(const std::wstring& xml) override;
  void takeMaterialValues() override;
  virtual void setDefaultDisplayProp(bool defaultProp) { m_defaultDisplayProp = defaultProp; }
  void setCurveStyle(int style) { m_curveStyle = style; }
  void setHatchStyle(int style) { m_hatchStyle = style; }
  void setColorHatch(std::uint32_t color) { m_hatchColor = color; }
  // An angle that is no number is ignored.
  void setAngleHatch(double degrees);
};

}  // namespace ocm3D
