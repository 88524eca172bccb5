#include "SectionView.h"

#include "CoreRebuilder.h"
#include "HostGeometry.h"
#include "LayupSection.h"
#include "PlyRebuilder.h"
#include "RecordFields.h"

#include "MbAttribute.h"
#include "PlaneSection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ocm3D {

void SectionModel::setPlane(const WrapSomething& handle) {
  m_plane = handle;
  m_planeSpecified = handle.isDefined();
}

BaseSectionEditor::BaseSectionEditor(std::shared_ptr<SectionModel> model) : m_model(std::move(model)) {}

namespace {

// Thicknesses of the object model are metres; the section is drawn in mm.
constexpr double kMetresToMm = 1000.0;
// The gap between the section and the column of its labels above it, and
// between two labels (mm).
constexpr double kLabelGap = 10.0;
constexpr double kLabelStep = 6.0;

// The warp of the drape net at a place, with the place.
struct DrapedWarp {
  MbVector3D warp;
  DrapePlace place;
};

// The warp at `p` in a whole cell of the net with its lower corner at
// (i, j), as the cell's bilinear patch through its four nodes runs along
// the warp there, its normal blended alike; empty where the cell is not
// whole and joined or `p` lies off it.
std::optional<DrapedWarp> warpInCell(const DrapeNet& net, int i, int j, const MbCartPoint3D& p) {
  const DrapeNode* n00 = net.node(i, j);
  const DrapeNode* n10 = net.node(i + 1, j);
  const DrapeNode* n01 = net.node(i, j + 1);
  const DrapeNode* n11 = net.node(i + 1, j + 1);
  if (!n00 || !n10 || !n01 || !n11 || !net.joined(i, j, 1, 0) || !net.joined(i, j, 0, 1) ||
      !net.joined(i + 1, j, 0, 1) || !net.joined(i, j + 1, 1, 0))
    return std::nullopt;
  // The place of `p` on the cell's bilinear patch.
  const MbCartPoint3D corners[4] = {n00->place.point, n10->place.point, n11->place.point, n01->place.point};
  const MbCartPoint st = quadParams(corners, p).first;
  const double s = st.x, t = st.y;
  constexpr double slack = 1e-6;
  if (!(s >= -slack && s <= 1.0 + slack && t >= -slack && t <= 1.0 + slack)) return std::nullopt;
  auto sided = [&n00](const DrapeNode* node) {
    return node->place.normal.Dot(n00->place.normal) < 0.0 ? -node->place.normal : node->place.normal;
  };
  DrapePlace place = n00->place;
  place.point = p;
  place.normal = n00->place.normal * ((1 - s) * (1 - t)) + sided(n10) * (s * (1 - t)) + sided(n01) * ((1 - s) * t) +
                 sided(n11) * (s * t);
  return DrapedWarp{(n10->place.point - n00->place.point) * (1 - t) + (n11->place.point - n01->place.point) * t,
                    place};
}

// The warp of the drape net at `p` (a place on the surface): within a
// whole cell of the node nearest it, as the cell runs there; else at that
// node, the chord between its two neighbours along the warp (to the
// second order of the cell as the fibre runs at the node) or, at the end
// of its warp, to its one neighbour. Empty without a net with two joined
// neighbours along a warp there.
std::optional<DrapedWarp> drapedWarpNear(const DrapeNet& net, const MbCartPoint3D& p) {
  std::optional<DrapedWarp> best;
  int bestI = 0, bestJ = 0;
  double bestDistance = 0.0;
  for (int j = net.range.jMin; j <= net.range.jMax; ++j)
    for (int i = net.range.iMin; i <= net.range.iMax; ++i) {
      const DrapeNode* node = net.node(i, j);
      if (!node) continue;
      // Neighbours across a cut or where two fronts met are not its cloth.
      const DrapeNode* before = net.joined(i, j, -1, 0) ? net.node(i - 1, j) : nullptr;
      const DrapeNode* after = net.joined(i, j, 1, 0) ? net.node(i + 1, j) : nullptr;
      if (!before && !after) continue;
      const double distance = node->place.point.DistanceToPoint(p);
      if (best && distance >= bestDistance) continue;
      best = DrapedWarp{(after ? after : node)->place.point - (before ? before : node)->place.point, node->place};
      bestI = i;
      bestJ = j;
      bestDistance = distance;
    }
  if (!best) return best;
  for (int di : {-1, 0})
    for (int dj : {-1, 0})
      if (std::optional<DrapedWarp> inCell = warpInCell(net, bestI + di, bestJ + dj, p)) return inCell;
  return best;
}

// How far the draped warp turns from the ply's designed fibre in the
// tangent plane, counterclockwise about the normal on its system's side
// (radians, folded to a half turn about zero, as fibres are lines); empty
// where the ply lays no designed fibre there.
std::optional<double> drapedTurn(const PlyRebuilder& ply, const DrapedWarp& draped) {
  MbVector3D normal = draped.place.normal;
  if (!(normal.Length() > 0.0)) return std::nullopt;
  normal = normal.Unit();
  std::optional<MbVector3D> designed = ply.fibreAt(draped.place.point, normal);
  if (!designed) return std::nullopt;
  // A fixed system turns the ply's angle about its own Z axis: measure
  // the turn about the normal on that side.
  MbPlacement3D place;
  if (!turnsOverSurface(ply.fibreFrame().option) && ply.getPlace(place) && normal.Dot(place.GetAxisZ()) < 0.0)
    normal = -normal;
  const MbVector3D design = *designed - normal * normal.Dot(*designed);
  const MbVector3D warp = draped.warp - normal * normal.Dot(draped.warp);
  if (!(design.Length() > 1e-12) || !(warp.Length() > 1e-12)) return std::nullopt;
  const double turn = std::atan2(design.Cross(warp).Dot(normal), design.Dot(warp));
  return std::remainder(turn, Math::pi);
}

// The hatch angle of a ply in the section: 45 degrees off its fibre
// direction, so that plies of different directions hatch apart. Following
// the drape, the direction is the draped warp at `at` (a place on the
// surface), measured as the ply's angle is: cloth that lies as designed
// hatches as it does without the drape. A ply without a net there keeps
// its designed direction.
double hatchAngleOf(PlyRebuilder& ply, const MbCartPoint3D& at, bool draped, double sag) {
  const double quarter = Math::pi / 4.0;
  const double designed = quarter + ply.fibreTurn();
  if (draped) {
    if (!ply.getDrapeNet()) ply.analyseModel(sag, atDrape, nullptr);
    if (auto net = ply.getDrapeNet())
      if (std::optional<DrapedWarp> warp = drapedWarpNear(*net, at))
        if (std::optional<double> turn = drapedTurn(ply, *warp)) return designed + *turn;
  }
  return designed;
}

// The point halfway along a run (its places on the surface) by its length
// along the cut. A band has one hatch, so following the drape it takes the
// cloth where it stands for the whole band: halfway between its ends, which
// lie at the ply's edges or the surface's rim, where the cloth is sheared
// most and turns fastest. A ply laid symmetrically about the middle of its
// cut (a dome's ply from its pole, cut through the pole) has its cloth there
// as the symmetry lays it, as designed at the start.
MbCartPoint3D middleByLength(const std::vector<MbCartPoint3D>& run) {
  double length = 0.0;
  for (std::size_t k = 1; k < run.size(); ++k) length += run[k - 1].DistanceToPoint(run[k]);
  double left = 0.5 * length;
  for (std::size_t k = 1; k < run.size(); ++k) {
    const double piece = run[k - 1].DistanceToPoint(run[k]);
    if (piece > 0.0 && left <= piece) return run[k - 1] + (run[k] - run[k - 1]) * (left / piece);
    left -= piece;
  }
  return run.empty() ? MbCartPoint3D() : run.back();
}

// A ply whose net could not be laid is hatched by its designed direction
// though the view follows the drape: `errors` gets a line saying so, with
// the drape's reason (a cell too small for the ply, no outline).
void tellUndraped(const PlyRebuilder& ply, std::vector<std::wstring>& errors) {
  std::shared_ptr<const DrapeNet> net = ply.getDrapeNet();
  if (!net || !net->isEmpty() || net->warnings.empty()) return;
  errors.push_back(L"\"" + ply.getName() + L"\" is hatched by its designed direction: " + net->warnings.front());
}

std::wstring labelOf(const RebuilderBaseImp& element, std::uint8_t options) {
  std::wstring text;
  if (options & stoDesignation) text = element.getDesignation();
  if ((options & stoName) && !element.getName().empty()) text += (text.empty() ? L"" : L" ") + element.getName();
  return text;
}

// The plies and cores of a layup in stacking order, as the section stacks
// them, and the position of each among the layup's elements. Every one
// lifts the ones above it, shown or not. A core lifts them by its body's
// true thickness, so that the plies laid over it go round it. A ply lies
// where it lays its cloth: the opening of one of its darts parts its band.
struct SectionStack {
  std::vector<SectionLayer> layers;
  std::vector<std::size_t> elementOf;
};

SectionStack stackOf(const CompRebuilder& layup, double sag, double scale) {
  SectionStack stack;
  const auto& elements = layup.getElements();
  // The edge of a ply between two places of the cut is sought along their
  // chord, which on a curved face runs inside it by more than a region's
  // tolerance: each place sought is laid onto the surface first.
  auto onSurface = [shell = layup.getFaceShell()](const MbCartPoint3D& p) {
    MbShellPoint foot;
    return shell && shell->NearPointProjection(p, foot) ? foot.point : p;
  };
  for (std::size_t k = 0; k < elements.size(); ++k) {
    if (auto core = std::dynamic_pointer_cast<CoreRebuilder>(elements[k])) {
      if (core->getBodyMesh().IsEmpty()) core->updateModel(sag);
      stack.layers.push_back({0.0, {}, [core](const MbCartPoint3D& p) { return core->getThicknessAt(p); }});
      stack.elementOf.push_back(k);
      continue;
    }
    auto ply = std::dynamic_pointer_cast<PlyRebuilder>(elements[k]);
    if (!ply) continue;
    if (!ply->getRegion()) ply->updateModel(sag);
    stack.layers.push_back({ply->getThickness(layup.getThicknessType()) * kMetresToMm * scale,
                            [ply, lays = ply->clothTest(), onSurface](const MbCartPoint3D& p) {
                              return lays(onSurface(p));
                            },
                            {}});
    stack.elementOf.push_back(k);
  }
  return stack;
}

// The plies are drawn in the plane, each band as thick as its ply times the
// scale across the cut: the surface's normal at each point of the cut is
// laid into the plane (it stands square to the cut there). A plane that
// leans to the normal would otherwise draw the bands thinner by the
// cosine of that lean, and lift them out of the plane. Where the plane
// touches the surface the normal is kept as it is.
std::vector<MbSectionPolyline> acrossTheCut(std::vector<MbSectionPolyline> lines, const MbVector3D& planeNormal) {
  const MbVector3D axis = planeNormal.Unit();
  for (MbSectionPolyline& line : lines)
    for (MbShellPoint& place : line.points) {
      const MbVector3D inPlane = place.normal - axis * axis.Dot(place.normal);
      if (inPlane.Length() > 1e-9 * place.normal.Length()) place.normal = inPlane.Unit();
    }
  return lines;
}

}  // namespace

bool BaseSectionEditor::updateModel(double sag) {
  clearRebuildResult();
  if (!startRebuild() || !m_model) return false;
  WrapSomething planeHandle;
  bool specified = false;
  m_model->getPlane(planeHandle, specified);
  std::optional<MbPlacement3D> plane = detail::placementOf(planeHandle);
  if (!plane) {
    m_errors.push_back(L"The section has no cutting plane.");
    return false;
  }
  // The labels are set beside the section once its extent is known: the
  // first run (its lower and upper side) of each labelled ply.
  std::vector<SectionRunSides> labelRuns;
  for (std::size_t part = 0; part < m_model->getPartsRefs().size(); ++part) drawPart(part, *plane, sag, labelRuns);
  placeLabels(*plane, labelRuns);
  return true;
}

void BaseSectionEditor::drawPart(std::size_t part, const MbPlacement3D& plane, double sag,
                                 std::vector<SectionRunSides>& labelRuns) {
  std::shared_ptr<CompRebuilder> layup = m_finder ? m_finder(m_model->getPartsRefs()[part]) : nullptr;
  if (!layup) return;
  const std::vector<bool>& inversions = m_model->getPartsInv();
  // The layup's own side is in its surface already (getFaceShell).
  const bool inverted = part < inversions.size() && inversions[part];
  const std::vector<std::size_t>* shown = nullptr;
  if (m_filter) {
    auto it = m_filter->find(part);
    if (it == m_filter->end()) return;
    shown = &it->second;
  }
  auto isShown = [shown](std::size_t k) {
    return !shown || std::find(shown->begin(), shown->end(), k) != shown->end();
  };

  const SectionStack stack = stackOf(*layup, sag, m_model->getScale());
  std::vector<SectionLayerCurves> cut;
  if (SPtr<MbFaceShell> shell = layup->getFaceShell(); shell && !stack.layers.empty())
    cut = layupSection(acrossTheCut(planeSection(*shell, plane.GetOrigin(), plane.GetAxisZ()), plane.GetAxisZ()),
                       stack.layers, inverted);
  for (std::size_t layer = 0; layer < cut.size(); ++layer) {
    const std::size_t k = stack.elementOf[layer];
    if (isShown(k)) drawElement(part, *layup, layup->getElements()[k], cut[layer], plane, sag, labelRuns);
  }
}

void BaseSectionEditor::drawElement(std::size_t part, const CompRebuilder& layup,
                                    const std::shared_ptr<RebuilderBaseImp>& element, const SectionLayerCurves& curves,
                                    const MbPlacement3D& plane, double sag, std::vector<SectionRunSides>& labelRuns) {
  auto ply = std::dynamic_pointer_cast<PlyRebuilder>(element);
  auto core = std::dynamic_pointer_cast<CoreRebuilder>(element);
  const RebuilderBaseImp& shownElement = ply ? static_cast<const RebuilderBaseImp&>(*ply) : *core;
  const double scale = m_model->getScale();
  const bool filling = m_model->getFillingMode();
  // A core is drawn grey and hatched at its own angle.
  const std::uint32_t color = ply ? ply->getAngleColor() : 0x808080;
  for (std::size_t run = 0; run < curves.curves.size(); ++run) {
    const std::vector<MbCartPoint3D>& bottom = curves.curves[run];
    const std::vector<MbCartPoint3D>& top = curves.tops[run];
    for (const std::vector<MbCartPoint3D>* side : {&bottom, &top}) {
      auto line = std::make_shared<MbFloatPolygon3D>();
      for (const MbCartPoint3D& p : *side) line->AddPoint(MbFloatPoint3D(p));
      line->SetColor(color);
      line->SetWidth(2);
      line->AddAttribute(std::make_shared<MbVisual>());
      m_polys.push_back(std::move(line));
    }
    if (!filling)
      m_hatches.push_back(std::nullopt);
    else if (ply)
      m_hatches.push_back(
          HatchData{1, hatchAngleOf(*ply, middleByLength(curves.feet[run]), m_model->getDrapeMode(), sag),
                    std::max(0.5, 0.25 * ply->getThickness(layup.getThicknessType()) * kMetresToMm * scale), color});
    else
      m_hatches.push_back(HatchData{2, core->getAngleHatch() * Math::pi / 180.0, 3.0, color});
    if (run == 0 && ply && filling && m_model->getDrapeMode()) tellUndraped(*ply, m_errors);
    m_contours.push_back(std::make_shared<MbContour>(sectionOutline(plane, bottom, top, filling)));
    m_styles.push_back(ws_Solid);
    m_contourParts.push_back(part);
    if (run != 0) continue;
    // One label per ply, joined to its first run (placed below).
    auto text = std::make_shared<TextData3D>();
    text->text = labelOf(shownElement, m_textOptions);
    text->color = color;
    m_texts.push_back(std::move(text));
    labelRuns.emplace_back(bottom, top);
    m_textParts.push_back(part);
  }
}

// The labels stand in a column above the section's upper left corner.
void BaseSectionEditor::placeLabels(const MbPlacement3D& plane, const std::vector<SectionRunSides>& labelRuns) {
  double left = std::numeric_limits<double>::max(), top = -std::numeric_limits<double>::max();
  for (const SPtr<MbContour>& contour : m_contours)
    for (const MbCartPoint& p : contour->GetPoints()) {
      left = std::min(left, p.x);
      top = std::max(top, p.y);
    }
  const std::vector<SectionLabelPlace> places =
      sectionLabelPlaces(plane, labelRuns, MbCartPoint(left, top + kLabelGap), kLabelStep);
  for (std::size_t k = 0; k < places.size(); ++k) {
    m_texts[k]->location = places[k].anchor;
    m_texts[k]->nonscalableOrigin = places[k].anchor;
    m_texts[k]->anchor2D = places[k].anchor2D;
    m_texts[k]->location2D = places[k].location2D;
  }
}

void BaseSectionEditor::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  polys.insert(polys.end(), m_polys.begin(), m_polys.end());
}

void BaseSectionEditor::getContours(std::vector<SPtr<MbContour>>& contours) const {
  contours.insert(contours.end(), m_contours.begin(), m_contours.end());
}

void BaseSectionEditor::getHatch(std::vector<std::optional<HatchData>>& hatches) const {
  hatches.insert(hatches.end(), m_hatches.begin(), m_hatches.end());
}

void BaseSectionEditor::getStyles(std::vector<WsStyleId>& styles) const {
  styles.insert(styles.end(), m_styles.begin(), m_styles.end());
}

void BaseSectionEditor::getTexts(std::vector<SPtr<TextData3D>>& texts) const {
  texts.insert(texts.end(), m_texts.begin(), m_texts.end());
}

void BaseSectionEditor::clearRebuildResult() {
  m_polys.clear();
  m_contours.clear();
  m_hatches.clear();
  m_styles.clear();
  m_texts.clear();
  m_contourParts.clear();
  m_textParts.clear();
}

void BaseSectionEditor::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  WrapSomething plane;
  bool specified = false;
  m_model->getPlane(plane, specified);
  io.reference("plane", plane, &specified);
  io.number("scale", m_model->getScale());
  io.flag("filling", m_model->getFillingMode());
  io.flag("drape", m_model->getDrapeMode());
  io.references("layups", m_model->getPartsRefs());
  std::wstring inversions;
  for (bool inverted : m_model->getPartsInv()) inversions += inversions.empty() ? L"" : L" ", inversions += inverted ? L"1" : L"0";
  io.text("inversions", inversions);
}

void BaseSectionEditor::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  WrapSomething plane;
  bool specified = false;
  m_model->getPlane(plane, specified);
  double scale = m_model->getScale();
  bool filling = m_model->getFillingMode(), drape = m_model->getDrapeMode();
  WrapSomethings layups = m_model->getPartsRefs();
  std::wstring inversions;
  io.reference("plane", plane, &specified);
  io.number("scale", scale, SectionModel::MIN_SCALE, SectionModel::MAX_SCALE);
  io.flag("filling", filling);
  io.flag("drape", drape);
  io.references("layups", layups);
  io.text("inversions", inversions);
  std::vector<bool> flags;
  for (wchar_t c : inversions) {
    if (c == L' ') continue;
    if (c != L'0' && c != L'1') {
      detail::ReadScope::noteDamage(node, "inversions", node.attribute("inversions").value(),
                                    L"where only 0 and 1 stand, one for each layup");
      return;
    }
    flags.push_back(c == L'1');
  }
  // One flag per layup: a list of another length is made to fit.
  flags.resize(layups.size(), false);
  m_model->setPlane(plane);
  if (!specified) m_model->setPlane({});
  m_model->setScale(scale);
  m_model->setFillingMode(filling);
  m_model->setDrapeMode(drape);
  m_model->setPartsRefs(layups);
  m_model->setPartsInv(flags);
}

}  // namespace ocm3D
