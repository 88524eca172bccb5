#pragma once
// Point analyses: the laminate of listed layups at chosen points of the
// part. The model keeps the points, the layups' objects and a display scale;
// the analysis answers, at a point, which elements of each layup are there,
// their summed thickness, and the plies by material and angle.
#include "CompRebuilder.h"
#include "Ocm3DExport.h"
#include "RebuilderBaseImp.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ocm3D {

class OCM3D_EXPORT PointAnalysisModel {
public:
  const WrapSomethings& getPointsRefs() const { return m_points; }
  void setPointsRefs(const WrapSomethings& handles) { m_points = handles; }
  const WrapSomethings& getPartsRefs() const { return m_parts; }
  void setPartsRefs(const WrapSomethings& handles) { m_parts = handles; }
  // The size of the marks drawn at the points: a cross 10 mm across and a
  // text row 5 mm high, times the scale, from MIN_SCALE to MAX_SCALE. Past
  // that a mark outgrows any part by far (at 1e308 its ends overflow to
  // infinity and nothing at all is drawn); below it, it shrinks to a dot.
  static constexpr double MIN_SCALE = 0.01;
  static constexpr double MAX_SCALE = 10000.0;
  double getScale() const { return m_scale; }
  void setScale(double scale) { m_scale = scale; }

private:
  WrapSomethings m_points;
  WrapSomethings m_parts;
  double m_scale = 1.0;
};

// One layup at a point: thickness (m), area (mm2) and mass (kg) summed over
// its elements there, its name, and those elements; how many plies lie
// there (a zone counts the plies of its groups) and how many cores; and
// whether the layup holds plies (or zones) and cores anywhere, so that a
// layup with none of them at the point still tells which kind it holds.
struct OCM3D_EXPORT LayupDataAtPoint {
  double m_thicknessInPoint = 0.0;
  double m_sumAreaInPoint = 0.0;
  double m_sumMassInPoint = 0.0;
  std::wstring m_name;
  std::vector<std::shared_ptr<EditorKeeper>> m_editorsAtPoint;
  unsigned m_pliesInPoint = 0;
  unsigned m_coresInPoint = 0;
  bool m_holdsPlies = false;
  bool m_holdsCores = false;
};

// One material at a point over every listed layup: the summed thickness (m)
// of its plies and cores there, their areas and masses, how many plies lie
// at each angle and their summed thickness (m) per angle, and the cores of
// it there.
struct OCM3D_EXPORT MaterialDataAtPoint {
  std::wstring m_materialName;
  double m_materialThickness = 0.0;
  double m_sumAreaInPoint = 0.0;
  double m_sumMassInPoint = 0.0;
  std::map<double, unsigned> m_anglesAndCount;
  std::map<double, double> m_anglesThickness;
  unsigned m_countCores = 0;
};

// The elements of `layup` whose area holds `point` (plies, zones and cores
// are rebuilt first when they have no area or body yet): a ply counts its
// thickness, area and mass, a zone its ply groups' thickness, a core whose
// body the surface's normal there passes through its body's extent along it
// and its mass. A point off the layup's surface, no farther from it than
// the laminate there is thick, is laid onto it first.
OCM3D_EXPORT LayupDataAtPoint layupDataAt(CompRebuilder& layup, const MbCartPoint3D& point, double sag);
// The same elements by material (the element's own, else the layup's).
OCM3D_EXPORT std::vector<MaterialDataAtPoint> materialDataAt(const std::vector<std::shared_ptr<CompRebuilder>>& layups,
                                                             const MbCartPoint3D& point, double sag);

// A layup object of the document read by the object model alone, with its
// elements: the layup's record, then each of its element objects whose
// record is a ply's, a zone's or a core's, in order. Empty when the handle names no
// readable layup record.
OCM3D_EXPORT std::shared_ptr<CompBaseEditor> readLayupWithElements(const WrapSomething& layupObject);

// The rebuild of a point analysis: at each point, a marker cross of the
// scale's size and one text per layup with its thickness there (mm).
class OCM3D_EXPORT PointAnalysisRebuilder : public RebuilderBaseImp {
public:
  // Finds the layup editor of a layup object's handle.
  using LayupFinder = std::function<std::shared_ptr<CompRebuilder>(const WrapSomething&)>;

  explicit PointAnalysisRebuilder(std::shared_ptr<PointAnalysisModel> model) : m_model(std::move(model)) {}
  const std::shared_ptr<PointAnalysisModel>& getModel() const { return m_model; }
  void setLayupFinder(LayupFinder finder) { m_finder = std::move(finder); }
  // The layup editors of the listed layup objects that are found, in order.
  std::vector<std::shared_ptr<CompRebuilder>> getLayups() const;

  bool updateModel(double sag) override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  void getTexts(std::vector<SPtr<TextData3D>>& texts) const override;
  void clearRebuildResult() override;
  // A point analysis has no place, grids or hot point.
  void Assign(const IRebuilderResult&) override {}
  void initModels() override {}
  void setNeedRebuiltModels(std::uint32_t) override {}
  void clearDrapeShellResult() override {}

  void saveRecord(pugi::xml_node& node) const override;
  void loadRecord(const pugi::xml_node& node) override;
  // Read into a copy, taken when sound (see RebuilderBaseImp::readModel).
  std::unique_ptr<RebuilderBaseImp> copyForRead() const override { return copyAs(*this); }
  void takeRead(RebuilderBaseImp&& read) override { takeAs(*this, std::move(read)); }

protected:
  const char* recordName() const override { return "pointAnalysis"; }

  std::shared_ptr<PointAnalysisModel> m_model;
  LayupFinder m_finder;
  std::vector<SPtr<MbFloatPolygon3D>> m_markers;
  std::vector<SPtr<TextData3D>> m_texts;
};

class OCM3D_EXPORT BasePointAnalysisEditor : public PointAnalysisRebuilder {
public:
  using PointAnalysisRebuilder::PointAnalysisRebuilder;

  // The data at the point a handle names, one entry per found layup (or
  // material); empty when the handle names no point.
  std::vector<LayupDataAtPoint> getLayupDataAtPoint(const WrapSomething& point, double sag = Math::visualSag) const;
  std::vector<MaterialDataAtPoint> getMaterialDataAtPoint(const WrapSomething& point,
                                                          double sag = Math::visualSag) const;
  // The thickness (m) an element of a listed layup has at the point a
  // handle names: a ply's where its area holds the point, a zone's ply
  // groups' there; 0 elsewhere, for an element of no listed layup, or for a
  // handle that names no point.
  double getThicknessAtPoint(const EditorKeeper& element, const WrapSomething& point,
                             double sag = Math::visualSag) const;
};

}  // namespace ocm3D
