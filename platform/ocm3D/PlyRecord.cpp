/*
 * Copies, keeps, writes and reads the data of a ply. Saving and loading share one template,
 * transferFields, which runs against a writer or a reader, so both directions use the same
 * attribute names and limits. Data with a layout of its own (border offsets, joined areas, dart
 * ids) is handled beside it in saveRecord and loadRecord, and these two must be changed together.
 * A finished read can also pass to another ply without the record: keepRead copies the field
 * groups and takeKept puts them into the taker.
 */
#include "PlyRebuilder.h"

#include "RecordFields.h"
#include "Text.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace ocm3D {

// The base part is assigned whatever the source is; the ply fields follow only if the source is a
// PlyRebuilder other than this one.
void PlyRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const PlyRebuilder*>(&rebuilder);
  if (!other || other == this) return;
  // Dart ids name darts of the ply's own layup: a copy into another layup
  // carries none.
  std::set<std::uint32_t> darts = other->m_owner.sameSource(m_owner) ? other->m_darts : std::move(m_darts);
  // The darts to end up with are picked before this assignment and put back after it, so the
  // result does not depend on what it does to m_darts. With a source from another layup, this ply
  // keeps the darts it had.
  PlyRecordFields::operator=(*other);
  m_darts = std::move(darts);
  assignCs(*other);
  // transferFields does not handle these four, so they are copied here by name.
  m_deviationWarnAngle = other->m_deviationWarnAngle;
  m_deviationLimitAngle = other->m_deviationLimitAngle;
  m_fibersForCut = other->m_fibersForCut;
  m_sourceCloth = other->m_sourceCloth;
}

// Holds the field groups by value, so later assignments to the ply's own fields do not change what
// was kept.
struct PlyRebuilder::KeptFields final : KeptRead {
  KeptFields(const NamingFields& naming, const ElementRecordFields& element, const PlyRecordFields& ply,
             const ElementCs& cs)
      : naming(naming), element(element), ply(ply), cs(cs) {}
  NamingFields naming;
  ElementRecordFields element;
  PlyRecordFields ply;
  ElementCs cs;
};

std::unique_ptr<KeptRead> PlyRebuilder::keepRead() const {
  const NamingFields& naming = *this;
  const ElementRecordFields& element = *this;
  const PlyRecordFields& ply = *this;
  return std::make_unique<KeptFields>(naming, element, ply, *this);
}

// The taker is a new ply: every field a read sets is set, the rest is as
// the read left it in the ply that was read.
bool PlyRebuilder::takeKept(const KeptRead& kept) {
  // Kept data of another type is refused before any field is touched, so a false return leaves
  // this ply as it was.
  const auto* fields = dynamic_cast<const KeptFields*>(&kept);
  if (!fields) return false;
  NamingFields::operator=(fields->naming);
  ElementRecordFields::operator=(fields->element);
  PlyRecordFields::operator=(fields->ply);
  assignCs(fields->cs);
  m_unreadable.clear();
  m_readNotices.clear();
  return true;
}

// Self is const when saving and mutable when loading. A field added here is both written and read;
// renaming an attribute cuts off records that carry the old name.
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
  // Both drape angles are bounded by pi/2, about 1.57, while the tolerances further down run to
  // 180, so the two pairs do not share a scale.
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
  // Each offset becomes three numbers: distance 2.5 with direction set and movable unset gives
  // "2.5 1 0", and a following one is joined by a space. The 32 characters hold any double in its
  // shortest form, and to_chars adds no terminator, so the end pointer marks the length.
  for (const BorderOffset& offset : m_offsets) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, offset.distance);
    if (!offsets.empty()) offsets += L' ';
    offsets.append(buffer, error == std::errc() ? end : buffer);
    offsets += offset.direction ? L" 1" : L" 0";
    offsets += offset.movable ? L" 1" : L" 0";
  }
  if (!m_offsets.empty()) io.text("offsets", offsets);
  // The areas a ply of merged zones joins, one element each with its start
  // and its cuts; other plies write none.
  for (const JoinedArea& area : m_joinedAreas) {
    detail::RecordWriter item(node.append_child("joinedArea"));
    item.number("x", area.start.x);
    item.number("y", area.start.y);
    item.number("z", area.start.z);
    item.references("cuts", area.cuts);
  }
  // The dart ids as one list of numbers; a ply without darts writes none.
  if (m_darts.empty()) return;
  // The return above skips everything from here on for a ply without darts, so data that does not
  // depend on darts has to be written earlier.
  std::wstring ids;
  for (std::uint32_t id : m_darts) ids += (ids.empty() ? L"" : L" ") + std::to_wstring(id);
  io.text("darts", ids);
}

// Offsets, joined areas and darts are emptied before they are filled, so loading into a used ply
// does not mix old entries with new ones.
void PlyRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  // A record written before splits kept their borders has none.
  m_splitCuts.clear();
  transferFields(*this, io);
  // A missing attribute yields an empty string in pugixml, which loadOffsets takes as no offsets.
  loadOffsets(node, io.attribute("offsets").value());
  m_joinedAreas.clear();
  for (pugi::xml_node element = io.firstChild("joinedArea"); element; element = element.next_sibling("joinedArea")) {
    detail::RecordReader item(element);
    JoinedArea area;
    item.number("x", area.start.x);
    item.number("y", area.start.y);
    item.number("z", area.start.z);
    item.references("cuts", area.cuts);
    m_joinedAreas.push_back(std::move(area));
  }
  m_darts.clear();
  const char* darts = io.attribute("darts").value();
  if (!*darts) return;
  std::istringstream in(darts);
  std::string word;
  // Ids are read word by word, so one bad word costs only itself: "4 x7 9" gives darts 4 and 9 and
  // one damage note for x7.
  while (in >> word) {
    std::uint32_t id = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    // The end check rejects a word with a numeric start such as "12a"; the error check catches
    // words without digits and values too large for 32 bits, such as 4294967296.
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
  // The classic locale keeps the point as decimal sign whatever the global locale is, matching
  // what to_chars wrote.
  in.imbue(std::locale::classic());
  double distance = 0.0;
  int direction = 0, movable = 0;
  std::wstring why;
  while (in >> distance >> direction >> movable) {
    // A bad offset ends the loop before it is stored. The number in the message counts from 1:
    // with two offsets stored, the one at fault is offset 3.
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
  // Reached with no reason set when extraction itself stopped the loop. In "2.5 1 0 x" the first
  // offset is stored, then x halts the stream short of its end, and offset 2 is reported.
  if (why.empty() && !in.eof())
    why = L"where offset " + std::to_wstring(m_offsets.size() + 1) +
          L" is not three numbers (a distance, then 0 or 1 for its direction and for whether it moves)";
  if (!why.empty()) detail::ReadScope::noteDamage(node, "offsets", text, why);
}

}  // namespace ocm3D
