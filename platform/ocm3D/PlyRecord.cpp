#include "PlyRebuilder.h"

#include "RecordFields.h"
#include "Text.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace ocm3D {

void PlyRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const PlyRebuilder*>(&rebuilder);
  if (!other || other == this) return;
  m_cuts = other->m_cuts;
  m_boundaryCuts = other->m_boundaryCuts;
  m_priorityObjects = other->m_priorityObjects;
  m_markers = other->m_markers;
  m_holes = other->m_holes;
  m_useLayupMarkers = other->m_useLayupMarkers;
  m_useLayupHoles = other->m_useLayupHoles;
  m_startPoint = other->m_startPoint;
  m_sourcePly = other->m_sourcePly;
  m_constraintCurve = other->m_constraintCurve;
  m_sourcePlySpecified = other->m_sourcePlySpecified;
  m_related = other->m_related;
  // Dart ids name darts of the ply's own layup: a copy into another layup
  // carries none.
  if (other->m_owner == m_owner) m_darts = other->m_darts;
  m_drapeMethod = other->m_drapeMethod;
  m_startU = other->m_startU;
  m_startV = other->m_startV;
  m_startFace = other->m_startFace;
  m_angle = other->m_angle;
  m_angleType = other->m_angleType;
  m_defaultDisplayProp = other->m_defaultDisplayProp;
  m_drawMarkersFlag = other->m_drawMarkersFlag;
  m_curveStyle = other->m_curveStyle;
  m_thickness = other->m_thickness;
  m_thicknessMonolayer = other->m_thicknessMonolayer;
  m_arealDensity = other->m_arealDensity;
  m_area = other->m_area;
  m_mass = other->m_mass;
  m_drapeWarnAngle = other->m_drapeWarnAngle;
  m_drapeLimitAngle = other->m_drapeLimitAngle;
  m_deviationWarnAngle = other->m_deviationWarnAngle;
  m_deviationLimitAngle = other->m_deviationLimitAngle;
  m_cellScale = other->m_cellScale;
  m_cellSize = other->m_cellSize;
  m_autoCellSize = other->m_autoCellSize;
  assignCs(*other);
  m_angleHighTolerance = other->m_angleHighTolerance;
  m_angleLowTolerance = other->m_angleLowTolerance;
  m_autoOffset = other->m_autoOffset;
  m_offsets = other->m_offsets;
  m_fibersForCut = other->m_fibersForCut;
  m_splitCuts = other->m_splitCuts;
}

struct PlyRebuilder::KeptFields final : KeptRead {
  // The fields every element's record holds.
  CompactText m_name, m_designation;
  std::uint32_t m_number = 0;
  bool m_useLayupMaterial = true, m_drawFlag = true, m_drawBorderFlag = true;
  WrapSomething m_lcs, m_lcsCenter;
  bool m_lcsSpecified = false;
  std::wstring m_materialXML;
  // The ply's own.
  bool m_related = false;
  DrapeMethod m_drapeMethod = dm_geodesic;
  double m_startU = 0.0, m_startV = 0.0;
  MbName m_startFace;
  double m_angle = 0.0;
  AngleType m_angleType = typeAngleZero;
  bool m_defaultDisplayProp = true, m_drawMarkersFlag = true;
  int m_curveStyle = 0;
  double m_thickness = 0.0, m_thicknessMonolayer = 0.0, m_arealDensity = 0.0, m_area = 0.0, m_mass = 0.0;
  double m_drapeWarnAngle = 0.0, m_drapeLimitAngle = 0.0, m_cellScale = 0.0, m_cellSize = 0.0;
  bool m_autoCellSize = true;
  WrapSomethings m_cuts, m_boundaryCuts, m_priorityObjects, m_markers, m_holes, m_splitCuts;
  WrapSomething m_startPoint, m_sourcePly, m_constraintCurve;
  bool m_sourcePlySpecified = false;
  ElementCs m_cs;
  double m_angleHighTolerance = 0.0, m_angleLowTolerance = 0.0;
  bool m_autoOffset = true, m_useLayupMarkers = false, m_useLayupHoles = false;
  std::vector<BorderOffset> m_offsets;
  std::set<std::uint32_t> m_darts;
};

template <class To, class From>
void PlyRebuilder::copyRecordFields(To& to, const From& from) {
  to.m_name = from.m_name;
  to.m_designation = from.m_designation;
  to.m_number = from.m_number;
  to.m_useLayupMaterial = from.m_useLayupMaterial;
  to.m_drawFlag = from.m_drawFlag;
  to.m_drawBorderFlag = from.m_drawBorderFlag;
  to.m_lcs = from.m_lcs;
  to.m_lcsCenter = from.m_lcsCenter;
  to.m_lcsSpecified = from.m_lcsSpecified;
  to.m_materialXML = from.m_materialXML;
  to.m_related = from.m_related;
  to.m_drapeMethod = from.m_drapeMethod;
  to.m_startU = from.m_startU;
  to.m_startV = from.m_startV;
  to.m_startFace = from.m_startFace;
  to.m_angle = from.m_angle;
  to.m_angleType = from.m_angleType;
  to.m_defaultDisplayProp = from.m_defaultDisplayProp;
  to.m_drawMarkersFlag = from.m_drawMarkersFlag;
  to.m_curveStyle = from.m_curveStyle;
  to.m_thickness = from.m_thickness;
  to.m_thicknessMonolayer = from.m_thicknessMonolayer;
  to.m_arealDensity = from.m_arealDensity;
  to.m_area = from.m_area;
  to.m_mass = from.m_mass;
  to.m_drapeWarnAngle = from.m_drapeWarnAngle;
  to.m_drapeLimitAngle = from.m_drapeLimitAngle;
  to.m_cellScale = from.m_cellScale;
  to.m_cellSize = from.m_cellSize;
  to.m_autoCellSize = from.m_autoCellSize;
  to.m_cuts = from.m_cuts;
  to.m_boundaryCuts = from.m_boundaryCuts;
  to.m_priorityObjects = from.m_priorityObjects;
  to.m_markers = from.m_markers;
  to.m_holes = from.m_holes;
  to.m_splitCuts = from.m_splitCuts;
  to.m_startPoint = from.m_startPoint;
  to.m_sourcePly = from.m_sourcePly;
  to.m_constraintCurve = from.m_constraintCurve;
  to.m_sourcePlySpecified = from.m_sourcePlySpecified;
  to.m_angleHighTolerance = from.m_angleHighTolerance;
  to.m_angleLowTolerance = from.m_angleLowTolerance;
  to.m_autoOffset = from.m_autoOffset;
  to.m_useLayupMarkers = from.m_useLayupMarkers;
  to.m_useLayupHoles = from.m_useLayupHoles;
  to.m_offsets = from.m_offsets;
  to.m_darts = from.m_darts;
}

std::unique_ptr<KeptRead> PlyRebuilder::keepRead() const {
  auto kept = std::make_unique<KeptFields>();
  copyRecordFields(*kept, *this);
  kept->m_cs = *this;
  return kept;
}

// The taker is a new ply: every field a read sets is set, the rest is as
// the read left it in the ply that was read.
bool PlyRebuilder::takeKept(const KeptRead& kept) {
  const auto* fields = dynamic_cast<const KeptFields*>(&kept);
  if (!fields) return false;
  copyRecordFields(*this, *fields);
  assignCs(fields->m_cs);
  m_unreadable.clear();
  m_readNotices.clear();
  return true;
}

template <class Self, class Io>
void PlyRebuilder::transferFields(Self& self, Io& io) {
  io.flag("related", self.m_related);
  io.kind("drapeMethod", self.m_drapeMethod, dm_geodesic, dm_curve);
  io.number("startU", self.m_startU);
  io.number("startV", self.m_startV);
  io.face("startFace", self.m_startFace);
  io.number("angle", self.m_angle, detail::kAngleLow, detail::kAngleHigh);
  io.kind("angleType", self.m_angleType, typeAngleMinus45, typeUserAngle);
  io.flag("defaultDisplay", self.m_defaultDisplayProp);
  io.flag("drawMarkers", self.m_drawMarkersFlag);
  io.number("curveStyle", self.m_curveStyle);
  io.number("thickness", self.m_thickness, detail::kAmountLow, detail::kAmountHigh);
  io.number("thicknessMonolayer", self.m_thicknessMonolayer, detail::kAmountLow, detail::kAmountHigh);
  io.number("arealDensity", self.m_arealDensity, detail::kAmountLow, detail::kAmountHigh);
  io.number("area", self.m_area, detail::kAmountLow, detail::kMeasureHigh);
  io.number("mass", self.m_mass, detail::kAmountLow, detail::kMeasureHigh);
  io.number("drapeWarnAngle", self.m_drapeWarnAngle, 0.0, 0.5 * Math::pi);
  io.number("drapeLimitAngle", self.m_drapeLimitAngle, 0.0, 0.5 * Math::pi);
  io.number("cellScale", self.m_cellScale, MIN_CELL_SCALE, MAX_CELL_SCALE);
  io.number("cellSize", self.m_cellSize, MIN_CELL_SIZE, 4294967295.0);
  io.flag("autoCellSize", self.m_autoCellSize);
  io.references("cuts", self.m_cuts);
  io.references("boundaryCuts", self.m_boundaryCuts);
  io.references("priorityObjects", self.m_priorityObjects);
  io.references("markers", self.m_markers);
  io.reference("startPoint", self.m_startPoint);
  io.reference("sourcePly", self.m_sourcePly, &self.m_sourcePlySpecified);
  io.reference("constraintCurve", self.m_constraintCurve);
  transferCs(self, io);
  io.number("angleHighTolerance", self.m_angleHighTolerance, 0.0, 180.0);
  io.number("angleLowTolerance", self.m_angleLowTolerance, 0.0, 180.0);
  io.flag("autoOffset", self.m_autoOffset);
  io.references("holes", self.m_holes);
  io.references("splitCuts", self.m_splitCuts);
  io.flag("useLayupMarkers", self.m_useLayupMarkers);
  io.flag("useLayupHoles", self.m_useLayupHoles);
}

void PlyRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
  // The border offsets as "distance direction" pairs; none without offsets.
  // Each distance in the shortest text that reads back to the same double.
  std::wstring offsets;
  for (const BorderOffset& offset : m_offsets) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, offset.distance);
    if (!offsets.empty()) offsets += L' ';
    offsets.append(buffer, error == std::errc() ? end : buffer);
    offsets += offset.direction ? L" 1" : L" 0";
    offsets += offset.movable ? L" 1" : L" 0";
  }
  if (!m_offsets.empty()) io.text("offsets", offsets);
  // The dart ids as one list of numbers; a ply without darts writes none.
  if (m_darts.empty()) return;
  std::wstring ids;
  for (std::uint32_t id : m_darts) ids += (ids.empty() ? L"" : L" ") + std::to_wstring(id);
  io.text("darts", ids);
}

void PlyRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  // A record written before splits kept their borders has none.
  m_splitCuts.clear();
  transferFields(*this, io);
  loadOffsets(node, io.attribute("offsets").value());
  m_darts.clear();
  const char* darts = io.attribute("darts").value();
  if (!*darts) return;
  std::istringstream in(darts);
  std::string word;
  while (in >> word) {
    std::uint32_t id = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc() || end != word.data() + word.size()) {
      detail::ReadScope::noteDamage(node, "darts", darts, L"where \"" + zmapi::wide(word) + L"\" is no dart id");
      continue;
    }
    m_darts.insert(id);
  }
}

// A damaged list keeps the offsets read before the damage.
void PlyRebuilder::loadOffsets(const pugi::xml_node& node, const char* text) {
  m_offsets.clear();
  if (!*text) return;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double distance = 0.0;
  int direction = 0, movable = 0;
  std::wstring why;
  while (in >> distance >> direction >> movable) {
    if (!std::isfinite(distance) || distance < 0.0) {
      why = L"where offset " + std::to_wstring(m_offsets.size() + 1) + L" has a distance below 0";
      break;
    }
    if ((direction != 0 && direction != 1) || (movable != 0 && movable != 1)) {
      why = L"where offset " + std::to_wstring(m_offsets.size() + 1) + L" has a flag other than 0 or 1";
      break;
    }
    m_offsets.push_back({distance, direction == 1, movable == 1});
  }
  if (why.empty() && !in.eof())
    why = L"where offset " + std::to_wstring(m_offsets.size() + 1) +
          L" is not three numbers (a distance, then 0 or 1 for its direction and for whether it moves)";
  if (!why.empty()) detail::ReadScope::noteDamage(node, "offsets", text, why);
}

}  // namespace ocm3D
