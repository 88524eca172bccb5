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

// The 2D point of `p` in the plane's coordinates.
MbCartPoint planar(const MbPlacement3D& plane, const MbCartPoint3D& p) {
  const MbVector3D d = p - plane.GetOrigin();
  return MbCartPoint(d.Dot(plane.GetAxisX()), d.Dot(plane.GetAxisY()));
}

// The warp direction of the drape net at the node nearest `p`; empty
// without a net with two neighbouring nodes there.
std::optional<MbVector3D> drapedWarpNear(const DrapeNet& net, const MbCartPoint3D& p) {
  const DrapeNode* best = nullptr;
  int bestI = 0, bestJ = 0;
  double bestDistance = 0.0;
  for (int j = net.range.jMin; j <= net.range.jMax; ++j)
    for (int i = net.range.iMin; i < net.range.iMax; ++i) {
      const DrapeNode* node = net.node(i, j);
      if (!node || !node->placed || !net.node(i + 1, j) || !net.node(i + 1, j)->placed) continue;
      const double distance = node->place.point.DistanceToPoint(p);
      if (best && distance >= bestDistance) continue;
      best = node;
      bestI = i;
      bestJ = j;
      bestDistance = distance;
    }
  if (!best) return std::nullopt;
  return net.node(bestI + 1, bestJ)->place.point - best->place.point;
}

// The hatch angle of a ply in the section: 45 degrees off the direction of
// its fibres as they cross the plane, so that plies of different
// directions hatch apart; a designed direction for a ply without a net.
double hatchAngleOf(PlyRebuilder& ply, const MbPlacement3D& plane, const MbCartPoint3D& at, bool draped, double sag) {
  const double quarter = Math::pi / 4.0;
  if (draped) {
    if (!ply.getDrapeNet()) ply.analyseModel(sag, atDrape, nullptr);
    if (auto net = ply.getDrapeNet())
      if (std::optional<MbVector3D> warp = drapedWarpNear(*net, at)) {
        const double across = warp->Dot(plane.GetAxisZ());
        const double along = std::sqrt(std::max(0.0, warp->Length2() - across * across));
        return quarter + std::atan2(across, along);
      }
  }
  return quarter + ply.getAngle() * Math::pi / 180.0;
}

std::wstring labelOf(const RebuilderBaseImp& element, std::uint8_t options) {
  std::wstring text;
  if (options & stoDesignation) text = element.getDesignation();
  if ((options & stoName) && !element.getName().empty()) text += (text.empty() ? L"" : L" ") + element.getName();
  return text;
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
  const WrapSomethings& parts = m_model->getPartsRefs();
  const std::vector<bool>& inversions = m_model->getPartsInv();
  const double scale = m_model->getScale();
  // The labels are set beside the section once its extent is known: the
  // first run (its lower and upper side) of each labelled ply.
  std::vector<std::pair<std::vector<MbCartPoint3D>, std::vector<MbCartPoint3D>>> labelRuns;
  double extentLeft = std::numeric_limits<double>::max(), extentTop = -std::numeric_limits<double>::max();
  for (std::size_t part = 0; part < parts.size(); ++part) {
    std::shared_ptr<CompRebuilder> layup = m_finder ? m_finder(parts[part]) : nullptr;
    if (!layup) continue;
    const bool inverted = (part < inversions.size() && inversions[part]) != layup->isInvertLayupNormal();
    const std::vector<std::size_t>* shown = nullptr;
    if (m_filter) {
      auto it = m_filter->find(part);
      if (it == m_filter->end()) continue;
      shown = &it->second;
    }
    auto isShown = [shown](std::size_t k) { return !shown || std::find(shown->begin(), shown->end(), k) != shown->end(); };

    // The plies and cores in stacking order; every one lifts the ones above
    // it, shown or not. A core lifts them by its body's true thickness, so
    // that the plies laid over it go round it.
    std::vector<SectionLayer> layers;
    std::vector<std::size_t> layerElement;
    const auto& elements = layup->getElements();
    for (std::size_t k = 0; k < elements.size(); ++k) {
      if (auto core = std::dynamic_pointer_cast<CoreRebuilder>(elements[k])) {
        if (core->getBodyMesh().IsEmpty()) core->updateModel(sag);
        layers.push_back({0.0, {}, [core](const MbCartPoint3D& p) { return core->getThicknessAt(p); }});
        layerElement.push_back(k);
        continue;
      }
      auto ply = std::dynamic_pointer_cast<PlyRebuilder>(elements[k]);
      if (!ply) continue;
      if (!ply->getRegion()) ply->updateModel(sag);
      layers.push_back({ply->getThickness(layup->getThicknessType()) * kMetresToMm * scale,
                        [ply](const MbCartPoint3D& p) { return ply->regionHolds(p); },
                        {}});
      layerElement.push_back(k);
    }
    std::vector<SectionLayerCurves> cut;
    if (SPtr<MbFaceShell> shell = layup->getFaceShell(); shell && !layers.empty())
      cut = layupSection(planeSection(*shell, plane->GetOrigin(), plane->GetAxisZ()), layers, inverted);

    for (std::size_t layer = 0; layer < cut.size(); ++layer) {
      const std::size_t k = layerElement[layer];
      if (!isShown(k)) continue;
      auto ply = std::dynamic_pointer_cast<PlyRebuilder>(elements[k]);
      auto core = std::dynamic_pointer_cast<CoreRebuilder>(elements[k]);
      const RebuilderBaseImp& element = ply ? static_cast<const RebuilderBaseImp&>(*ply) : *core;
      // A core is drawn grey and hatched at its own angle.
      const std::uint32_t color = ply ? ply->getAngleColor() : 0x808080;
      const SectionLayerCurves& curves = cut[layer];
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
        auto contour = std::make_shared<MbContour>();
        if (m_model->getFillingMode()) {
          for (const MbCartPoint3D& p : bottom) contour->AddPoint(planar(*plane, p));
          for (auto p = top.rbegin(); p != top.rend(); ++p) contour->AddPoint(planar(*plane, *p));
          contour->SetClosed(true);
          if (ply)
            m_hatches.push_back(HatchData{1, hatchAngleOf(*ply, *plane, bottom.front(), m_model->getDrapeMode(), sag),
                                          std::max(0.5, 0.25 * ply->getThickness(layup->getThicknessType()) *
                                                            kMetresToMm * scale),
                                          ply->getAngleColor()});
          else
            m_hatches.push_back(HatchData{2, core->getAngleHatch() * Math::pi / 180.0, 3.0, color});
        } else {
          for (std::size_t i = 0; i < bottom.size(); ++i) {
            const MbCartPoint3D middle = bottom[i] + (top[i] - bottom[i]) * 0.5;
            contour->AddPoint(planar(*plane, middle));
          }
          contour->SetClosed(false);
          m_hatches.push_back(std::nullopt);
        }
        for (const MbCartPoint& p : contour->GetPoints()) {
          extentLeft = std::min(extentLeft, p.x);
          extentTop = std::max(extentTop, p.y);
        }
        m_contours.push_back(contour);
        m_styles.push_back(ws_Solid);
        m_contourParts.push_back(part);
        if (run != 0) continue;
        // One label per ply, joined to its first run (placed below).
        auto text = std::make_shared<TextData3D>();
        text->text = labelOf(element, m_textOptions);
        text->color = color;
        m_texts.push_back(std::move(text));
        labelRuns.emplace_back(bottom, top);
        m_textParts.push_back(part);
      }
    }
  }
  // Each label's leader meets its ply at its own place along the ply, the
  // labels in turn farther along; the labels stand in a column above the
  // section, a leader meeting its ply farther along going to a higher label,
  // so that the leaders fan out without crossing.
  const std::size_t labels = m_texts.size();
  std::vector<std::size_t> order(labels);
  for (std::size_t k = 0; k < labels; ++k) {
    const std::vector<MbCartPoint3D>& bottom = labelRuns[k].first;
    const std::vector<MbCartPoint3D>& top = labelRuns[k].second;
    const std::size_t at = std::min(bottom.size() - 1, bottom.size() * (k + 1) / (labels + 1));
    const MbCartPoint3D middle = bottom[at] + (top[at] - bottom[at]) * 0.5;
    m_texts[k]->location = middle;
    m_texts[k]->nonscalableOrigin = middle;
    m_texts[k]->anchor2D = planar(*plane, middle);
    order[k] = k;
  }
  std::sort(order.begin(), order.end(),
            [this](std::size_t a, std::size_t b) { return m_texts[a]->anchor2D->x < m_texts[b]->anchor2D->x; });
  for (std::size_t row = 0; row < labels; ++row)
    m_texts[order[row]]->location2D =
        MbCartPoint(extentLeft, extentTop + kLabelGap + static_cast<double>(row) * kLabelStep);
  return true;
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
  io.number("scale", scale, 0.0, std::numeric_limits<double>::max());
  io.flag("filling", filling);
  io.flag("drape", drape);
  io.references("layups", layups);
  io.text("inversions", inversions);
  std::vector<bool> flags;
  for (wchar_t c : inversions) {
    if (c == L' ') continue;
    if (c != L'0' && c != L'1') {
      detail::ReadScope::noteDamage(node, "inversions");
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
