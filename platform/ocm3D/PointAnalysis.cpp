/*
 * Tells what laminate lies at a point, in total and by material, and draws that answer as markers
 * and labels. Each layup's elements are first turned into layers, the layers present at the point
 * are picked, and their indices lead back to the elements, whose thickness, area and mass are then
 * summed. The drawing code and the editor's queries both go through this same path, so their
 * figures agree. Asking is not passive: an element without a result yet is rebuilt on the way.
 * Thicknesses are carried in metres, while points and distances are in millimetres, hence the
 * factors of 1000 and 1e-3.
 */
#include "PointAnalysis.h"

#include "CoreRebuilder.h"
#include "Handles.h"
#include "Host.h"
#include "HostGeometry.h"
#include "LaminateAtPoint.h"
#include "PlyRebuilder.h"
#include "RecordFields.h"
#include "ZoneRebuilder.h"

#include "MbAttribute.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace ocm3D {

namespace {

// The layup's material wins only when the element asks for it and the layup names one; with an
// empty layup name the element's own name is used even though it asked for the layup's.
std::wstring materialOf(const RebuilderBaseImp& element, const CompRebuilder& layup) {
  if (element.getUseLayupMaterial() && !layup.getMaterialName().empty()) return layup.getMaterialName();
  return element.getMaterialName();
}

// Finds the entry by its exact name or appends a new one, so the entries stand in the order their
// materials are first met. The reference points into the vector, and a later call may grow it and
// leave the reference dangling: use it before asking for another entry.
MaterialDataAtPoint& entryOf(std::vector<MaterialDataAtPoint>& materials, const std::wstring& name) {
  for (MaterialDataAtPoint& material : materials)
    if (material.m_materialName == name) return material;
  materials.push_back({});
  materials.back().m_materialName = name;
  return materials.back();
}

// A zone's thickness (m): its ply groups'.
double zoneThickness(const ZoneRebuilder& zone) {
  // For example, 4 plies of 0.000125 m and 2 plies of 0.00025 m give 0.0005 + 0.0005 = 0.001 m.
  double thickness = 0.0;
  for (const ProtoPliesGroup& group : zone.getModel()->m_groups)
    thickness += group.getMaterialThickness() * static_cast<double>(group.getPlyCount());
  return thickness;
}

// How many plies a zone lays: those of all its ply groups.
unsigned zonePlyCount(const ZoneRebuilder& zone) {
  unsigned plies = 0;
  for (const ProtoPliesGroup& group : zone.getModel()->m_groups) plies += static_cast<unsigned>(group.getPlyCount());
  return plies;
}

// A core's thickness (m) at the point; one not rebuilt yet is rebuilt
// first.
double coreThickness(CoreRebuilder& core, const MbCartPoint3D& point, double sag) {
  if (core.getBodyMesh().IsEmpty()) core.updateModel(sag);
  // The core measures in millimetres and the laminate counts in metres: 12.5 becomes 0.0125.
  return core.getThicknessAt(point) * 1e-3;
}

// The plies, zones and cores of a layup as the layers of its laminate, and
// the element of each layer. An element without an area or a body yet is
// rebuilt first, in the layup's order. A ply adds its thickness, area and
// mass where it lays its cloth (not in the opening of one of its darts), a
// zone its ply groups' thickness and its area once for each of
// their plies (as that many plies of its area would), a core its thickness
// along the surface's normal and its mass.
struct LayupLayers {
  // The two lists run in step: elements[k] is the element layers[k] was made from. layupDataAt
  // relies on this to get from a layer's index to its element.
  std::vector<LaminateLayer> layers;
  std::vector<std::shared_ptr<RebuilderBaseImp>> elements;
};

LayupLayers layersOf(const CompRebuilder& layup, double sag) {
  LayupLayers stack;
  for (const auto& element : layup.getElements()) {
    if (auto ply = std::dynamic_pointer_cast<PlyRebuilder>(element)) {
      // The area and mass read below come from the rebuild, so it has to run before the layer is
      // made. A region already there is used as it is, whatever sag it was made with.
      if (!ply->getRegion()) ply->updateModel(sag);
      // The cloth test is asked for once and reused for each point. The lambda holds the ply too,
      // which keeps it alive as long as the layer.
      stack.layers.push_back({ply->getThickness(layup.getThicknessType()),
                              [ply, lays = ply->clothTest()](const MbCartPoint3D& p) { return lays(p); },
                              {},
                              ply->getArea(),
                              ply->getMass()});
    } else if (auto zone = std::dynamic_pointer_cast<ZoneRebuilder>(element)) {
      if (!zone->getRegion()) zone->updateModel(sag);
      // A zone of 200000 mm2 with 6 plies counts as 1200000 mm2. It brings no mass of its own, so
      // the layup's mass at a point leaves zones out.
      stack.layers.push_back({zoneThickness(*zone),
                              [zone](const MbCartPoint3D& p) { return zone->regionHolds(p); },
                              {},
                              zone->getArea() * zonePlyCount(*zone),
                              0.0});
    } else if (auto core = std::dynamic_pointer_cast<CoreRebuilder>(element)) {
      if (core->getBodyMesh().IsEmpty()) core->updateModel(sag);
      // A core has no single thickness and no test of where it lies: its thickness is measured at
      // each point instead. It adds nothing to the summed area.
      stack.layers.push_back(
          {0.0, {}, [core](const MbCartPoint3D& p) { return core->getThicknessAt(p) * 1e-3; }, 0.0, core->getMass()});
    } else {
      // An element of another kind gets no layer, and must skip the push below as well or the two
      // lists would fall out of step.
      continue;
    }
    stack.elements.push_back(element);
  }
  return stack;
}

// A point off the layup's surface but on or within its laminate (one typed
// to a tenth of a millimetre, one picked on the laminate's top) tells the
// laminate under it: it is laid onto the surface when it lies no farther
// from it, on either side, than the laminate there is thick. Any other
// point is taken as it is.
MbCartPoint3D laidOntoLaminate(const CompRebuilder& layup, const std::vector<LaminateLayer>& layers,
                               const MbCartPoint3D& point) {
  SPtr<MbFaceShell> shell = layup.getFaceShell();
  MbShellPoint foot;
  if (!shell || !shell->NearPointProjection(point, foot)) return point;
  const double off = point.DistanceToPoint(foot.point);
  // A point already on the surface needs no look at the laminate, and keeps its own coordinates.
  if (off <= Math::lengthAccuracy) return point;
  // The thickness is taken at the foot, not at the point. With 0.0015 m there, the limit is 1.5
  // mm: a point 1.2 mm off is moved to its foot, one 2 mm off stays. Where the thickness is 0 the
  // point stays too, as it is already farther off than the accuracy.
  const double thickness = laminateAt(layers, foot.point).thickness * 1000.0;
  return off <= thickness + Math::lengthAccuracy ? foot.point : point;
}

}  // namespace

LayupDataAtPoint layupDataAt(CompRebuilder& layup, const MbCartPoint3D& point, double sag) {
  // The layers come first because they serve twice: to decide whether the point is laid onto the
  // surface, and then to sample the laminate there.
  const LayupLayers stack = layersOf(layup, sag);
  const LaminateAtPoint at = laminateAt(stack.layers, laidOntoLaminate(layup, stack.layers, point));
  LayupDataAtPoint data;
  data.m_name = layup.getName();
  data.m_thicknessInPoint = at.thickness;
  data.m_sumAreaInPoint = at.area;
  data.m_sumMassInPoint = at.mass;
  // The indices in at.layers refer to the whole stack, so they are looked up in stack.elements and
  // not counted from the point's own list.
  for (std::size_t k : at.layers) {
    data.m_editorsAtPoint.push_back(stack.elements[k]);
    if (auto zone = std::dynamic_pointer_cast<ZoneRebuilder>(stack.elements[k])) {
      // One zone stands for many plies: a ply and a zone of 6 at the point make 7.
      data.m_pliesInPoint += zonePlyCount(*zone);
    } else if (std::dynamic_pointer_cast<CoreRebuilder>(stack.elements[k])) {
      ++data.m_coresInPoint;
    } else {
      ++data.m_pliesInPoint;
    }
  }
  // These two flags speak of the whole layup, not of the point, so the loop runs over every
  // stacked element. A zone counts as holding plies.
  for (const std::shared_ptr<RebuilderBaseImp>& element : stack.elements)
    (std::dynamic_pointer_cast<CoreRebuilder>(element) ? data.m_holdsCores : data.m_holdsPlies) = true;
  return data;
}

std::vector<MaterialDataAtPoint> materialDataAt(const std::vector<std::shared_ptr<CompRebuilder>>& layups,
                                                const MbCartPoint3D& point, double sag) {
  std::vector<MaterialDataAtPoint> materials;
  for (const std::shared_ptr<CompRebuilder>& layup : layups) {
    if (!layup) continue;
    // The range is bound directly to a member of the returned temporary, which keeps the temporary
    // alive for the loop. Reading it through a function that returns a reference would not.
    for (const auto& keeper : layupDataAt(*layup, point, sag).m_editorsAtPoint) {
      if (auto ply = std::dynamic_pointer_cast<PlyRebuilder>(keeper)) {
        MaterialDataAtPoint& material = entryOf(materials, materialOf(*ply, *layup));
        const double thickness = ply->getThickness(layup->getThicknessType());
        material.m_materialThickness += thickness;
        material.m_sumAreaInPoint += ply->getArea();
        material.m_sumMassInPoint += ply->getMass();
        // Count and thickness go under the same angle, so two plies at one angle, each 0.0002 m
        // thick, leave a count of 2 and 0.0004 m there.
        ++material.m_anglesAndCount[ply->getAngle()];
        material.m_anglesThickness[ply->getAngle()] += thickness;
      } else if (auto zone = std::dynamic_pointer_cast<ZoneRebuilder>(keeper)) {
        for (const ProtoPliesGroup& group : zone->getModel()->m_groups) {
          // A zone's material is set group by group, so one zone may feed several entries, and
          // groups of one material add up in the same entry. The entry is fetched anew for each
          // group.
          MaterialDataAtPoint& material = entryOf(materials, materialNameOf(group.getMaterial()));
          const double thickness = group.getMaterialThickness() * static_cast<double>(group.getPlyCount());
          material.m_materialThickness += thickness;
          // Area times the group's plies, summed over the groups, comes to the same area layersOf
          // gives the zone.
          material.m_sumAreaInPoint += zone->getArea() * static_cast<double>(group.getPlyCount());
          material.m_anglesAndCount[group.getAngle()] += static_cast<unsigned>(group.getPlyCount());
          material.m_anglesThickness[group.getAngle()] += thickness;
        }
      } else if (auto core = std::dynamic_pointer_cast<CoreRebuilder>(keeper)) {
        MaterialDataAtPoint& material = entryOf(materials, materialOf(*core, *layup));
        // A core adds its thickness, mass and count, but no area and no angle.
        material.m_materialThickness += coreThickness(*core, point, sag);
        material.m_sumMassInPoint += core->getMass();
        ++material.m_countCores;
      }
    }
  }
  return materials;
}

std::shared_ptr<CompBaseEditor> readLayupWithElements(const WrapSomething& layupObject) {
  zmapi::host::Entity* entity = zmapi::host::resolve(layupObject);
  auto layup = std::make_shared<CompBaseEditor>();
  // An object that cannot be resolved or read as a layup gives a null pointer, not an empty layup.
  if (!entity || !layup->readModel(layupObject)) return {};
  for (unsigned id : entity->children()) {
    zmapi::host::Entity* child = entity->document() ? entity->document()->find(id) : nullptr;
    if (!child) continue;
    const WrapSomething handle =
        zmapi::host::handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(zmapi::SmartPtr<zmapi::IModelObject>(child->asModelObject())));
    // The child's kind is found by trial: ply, then zone, then core, the first that reads it being
    // kept. Each try has a fresh editor, so a failed read leaves nothing in the next. A child that
    // is none of these is left out, and the rest keep the children's order.
    auto ply = std::make_shared<PlyBaseEditor>(*layup);
    if (ply->readModel(handle)) {
      layup->elements().push_back(ply);
      continue;
    }
    auto zone = std::make_shared<ZoneBaseEditor>(*layup);
    if (zone->readModel(handle)) {
      layup->elements().push_back(zone);
      continue;
    }
    auto core = std::make_shared<CoreBaseEditor>(*layup);
    if (core->readModel(handle)) layup->elements().push_back(core);
  }
  return layup;
}

// ---------------------------------------------------------------- PointAnalysisRebuilder

std::vector<std::shared_ptr<CompRebuilder>> PointAnalysisRebuilder::getLayups() const {
  std::vector<std::shared_ptr<CompRebuilder>> layups;
  if (!m_finder || !m_model) return layups;
  // Handles the finder knows no layup for are dropped, so the result may be shorter than the
  // model's list and its indices need not match.
  for (const WrapSomething& handle : m_model->getPartsRefs())
    if (std::shared_ptr<CompRebuilder> layup = m_finder(handle)) layups.push_back(layup);
  return layups;
}

bool PointAnalysisRebuilder::updateModel(double sag) {
  // Cleared before anything can fail, so that a failed rebuild shows no markers or labels of the
  // last one.
  clearRebuildResult();
  if (!startRebuild() || !m_model) return false;
  const std::vector<std::shared_ptr<CompRebuilder>> layups = getLayups();
  // Half the length of each line of the cross: at scale 2 it is 10, and each line runs 20 through
  // the point. The labels are spaced by it too.
  const double size = 5.0 * m_model->getScale();
  for (const WrapSomething& handle : m_model->getPointsRefs()) {
    std::optional<MbCartPoint3D> point = detail::positionOf(handle);
    // A point without a position is passed over; the others are still drawn and the rebuild still
    // succeeds.
    if (!point) continue;
    for (const MbVector3D& axis : {MbVector3D(size, 0, 0), MbVector3D(0, size, 0), MbVector3D(0, 0, size)}) {
      auto line = std::make_shared<MbFloatPolygon3D>();
      line->AddPoint(MbFloatPoint3D(*point - axis));
      line->AddPoint(MbFloatPoint3D(*point + axis));
      line->SetWidth(2);
      line->AddAttribute(std::make_shared<MbVisual>());
      m_markers.push_back(std::move(line));
    }
    // Starts again at each point and grows by one size per layup, so the labels stack: with size 5
    // they stand 5, 10 and 15 above the point in y.
    double row = 0.0;
    for (const std::shared_ptr<CompRebuilder>& layup : layups) {
      const LayupDataAtPoint data = layupDataAt(*layup, *point, sag);
      auto text = std::make_shared<TextData3D>();
      text->text = fmt::format(L"{}: {:.3f} mm", data.m_name, data.m_thicknessInPoint * 1000.0);
      text->location = *point + MbVector3D(size, size + row, 0);
      text->nonscalableOrigin = *point;
      m_texts.push_back(std::move(text));
      row += size;
    }
  }
  return true;
}

void PointAnalysisRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  polys.insert(polys.end(), m_markers.begin(), m_markers.end());
}

void PointAnalysisRebuilder::getTexts(std::vector<SPtr<TextData3D>>& texts) const {
  texts.insert(texts.end(), m_texts.begin(), m_texts.end());
}

void PointAnalysisRebuilder::clearRebuildResult() {
  m_markers.clear();
  m_texts.clear();
}

void PointAnalysisRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  // The model must be set before saving or loading. The names written here are the ones loadRecord
  // reads, so they change together.
  io.number("scale", m_model->getScale());
  io.references("points", m_model->getPointsRefs());
  io.references("layups", m_model->getPartsRefs());
}

void PointAnalysisRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  // The locals start from the model's present values, so whatever the reader leaves untouched is
  // set back unchanged.
  double scale = m_model->getScale();
  WrapSomethings points = m_model->getPointsRefs(), layups = m_model->getPartsRefs();
  io.number("scale", scale, PointAnalysisModel::MIN_SCALE, PointAnalysisModel::MAX_SCALE);
  io.references("points", points);
  io.references("layups", layups);
  m_model->setScale(scale);
  m_model->setPointsRefs(points);
  m_model->setPartsRefs(layups);
}

// ---------------------------------------------------------------- BasePointAnalysisEditor

std::vector<LayupDataAtPoint> BasePointAnalysisEditor::getLayupDataAtPoint(const WrapSomething& point,
                                                                           double sag) const {
  std::vector<LayupDataAtPoint> data;
  std::optional<MbCartPoint3D> at = detail::positionOf(point);
  // No position gives an empty list; otherwise there is one entry per layup found, even where
  // nothing of it lies at the point.
  if (!at) return data;
  for (const std::shared_ptr<CompRebuilder>& layup : getLayups()) data.push_back(layupDataAt(*layup, *at, sag));
  return data;
}

std::vector<MaterialDataAtPoint> BasePointAnalysisEditor::getMaterialDataAtPoint(const WrapSomething& point,
                                                                                 double sag) const {
  std::optional<MbCartPoint3D> at = detail::positionOf(point);
  if (!at) return {};
  return materialDataAt(getLayups(), *at, sag);
}

double BasePointAnalysisEditor::getThicknessAtPoint(const EditorKeeper& element, const WrapSomething& point,
                                                    double sag) const {
  std::optional<MbCartPoint3D> at = detail::positionOf(point);
  if (!at) return 0.0;
  for (const std::shared_ptr<CompRebuilder>& layup : getLayups())
    for (const auto& keeper : layupDataAt(*layup, *at, sag).m_editorsAtPoint) {
      // Compared by address: the element has to be the very object the layup holds, as an equal
      // copy is not found. The first match ends the search, and 0 is returned when the element is
      // not at the point.
      if (keeper.get() != &element) continue;
      if (auto ply = std::dynamic_pointer_cast<PlyRebuilder>(keeper)) return ply->getThickness(layup->getThicknessType());
      if (auto core = std::dynamic_pointer_cast<CoreRebuilder>(keeper)) return coreThickness(*core, *at, sag);
      auto zone = std::dynamic_pointer_cast<ZoneRebuilder>(keeper);
      return zone ? zoneThickness(*zone) : 0.0;
    }
  return 0.0;
}

}  // namespace ocm3D
