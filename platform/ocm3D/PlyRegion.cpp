#include "PlyRebuilder.h"

#include "CompRebuilder.h"
#include "HostGeometry.h"
#include "PlyParts.h"

#include "MbContour3D.h"
#include "MbPolyline3D.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace ocm3D {

namespace {

// What a ply's region is worked out from: the shell, the start, the cuts,
// the shaping and the sag. The shell and the host's curves are never changed
// once made (an object given new geometry gets new ones), so the same
// pointers mean the same geometry; a fibre's cut is made anew at each
// rebuild and is the same when its points are.
struct RegionInputs {
  SPtr<MbFaceShell> shell;
  std::optional<ShellParam> start;
  std::vector<SPtr<MbCurve3D>> cuts;
  RegionShaping shaping;
  double sag = 0.0;
  // The areas the ply joins (see PlyRecordFields::JoinedArea).
  std::vector<AreaInput> areas;
};

// The same number to the bit (0 and -0 differ, a NaN is itself).
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool samePoint(const MbCartPoint& p, const MbCartPoint& q) {
  return same(p.x, q.x) && same(p.y, q.y);
}

bool sameCurve(const SPtr<MbCurve3D>& a, const SPtr<MbCurve3D>& b) {
  if (a == b) return true;
  const auto* p = dynamic_cast<const MbPolyline3D*>(a.get());
  const auto* q = dynamic_cast<const MbPolyline3D*>(b.get());
  if (!p || !q || typeid(*p) != typeid(*q)) return false;
  const std::vector<MbCartPoint3D>& u = p->GetPointList();
  const std::vector<MbCartPoint3D>& v = q->GetPointList();
  return std::equal(u.begin(), u.end(), v.begin(), v.end(), [](const MbCartPoint3D& x, const MbCartPoint3D& y) {
    return same(x.x, y.x) && same(x.y, y.y) && same(x.z, y.z);
  });
}

bool sameCurves(const std::vector<SPtr<MbCurve3D>>& a, const std::vector<SPtr<MbCurve3D>>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameCurve);
}

bool sameStart(const std::optional<ShellParam>& x, const std::optional<ShellParam>& y) {
  return x.has_value() == y.has_value() && (!x || (x->faceIndex == y->faceIndex && samePoint(x->uv, y->uv)));
}

bool sameShaping(const RegionShaping& a, const RegionShaping& b) {
  const std::vector<double>&m = a.moves, &n = b.moves;
  return std::equal(m.begin(), m.end(), n.begin(), n.end(), same) && sameCurves(a.holes, b.holes);
}

bool sameArea(const AreaInput& a, const AreaInput& b) {
  return sameStart(a.start, b.start) && sameCurves(a.cuts, b.cuts) && a.borders == b.borders;
}

bool sameInputs(const RegionInputs& a, const RegionInputs& b) {
  return a.shell == b.shell && same(a.sag, b.sag) && sameStart(a.start, b.start) && sameCurves(a.cuts, b.cuts) &&
         sameShaping(a.shaping, b.shaping) &&
         std::equal(a.areas.begin(), a.areas.end(), b.areas.begin(), b.areas.end(), sameArea);
}

// What is drawn of a region and measured of it: its outline and mesh, and
// its area and the extent of its contours (when the outline has loops).
struct RegionDrawn {
  RegionDrawing drawing;
  double area = 0.0;
  std::optional<double> extent;  // see outlineExtent
};

// What a rebuild works out from its inputs: the region (none when the cuts
// leave no area holding the start, or the shaping takes it away) and what
// is drawn of it.
struct RegionWork {
  enum class Outcome { noArea, shapedAway, found } outcome = Outcome::noArea;
  std::optional<ShellRegion> region;
  RegionDrawn drawn;
};

bool samePoints(const Loop2D& a, const Loop2D& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), samePoint);
}

bool sameRegion(const ShellRegion& a, const ShellRegion& b) {
  return std::equal(a.pieces.begin(), a.pieces.end(), b.pieces.begin(), b.pieces.end(),
                    [](const FacePiece& p, const FacePiece& q) {
                      return p.faceIndex == q.faceIndex && samePoints(p.area.outer, q.area.outer) &&
                             std::equal(p.area.holes.begin(), p.area.holes.end(), q.area.holes.begin(),
                                        q.area.holes.end(), samePoints);
                    });
}

RegionDrawn draw(const MbFaceShell& shell, const ShellRegion& region, double sag) {
  RegionDrawn drawn;
  drawn.drawing = regionDrawing(shell, region, sag);
  if (drawn.drawing.loops.empty()) return drawn;
  // Kept as a designer reads it, without the noise the sum over triangles leaves.
  drawn.area = zmapi::readableNumber(regionArea(shell, region));
  drawn.extent = outlineExtent(contoursOf(drawn.drawing.loops));
  return drawn;
}

// The results of the last few pieces of one work, the latest first, each
// with what it was worked out from. `find` gives the result kept for the
// inputs `matches` takes, else works it out (`work` gives the inputs and
// the result) and keeps it as the latest.
template <class Inputs, class Result>
class KeptResults {
public:
  template <class Matches, class Work>
  Result find(const Matches& matches, const Work& work) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (std::size_t i = 0; i < m_count; ++i)
        if (matches(m_kept[i].first)) {
          std::rotate(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(i),
                      m_kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
          return m_kept[0].second;
        }
    }
    std::pair<Inputs, Result> worked = work();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count = std::min(m_count + 1, m_kept.size());
    std::rotate(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(m_count) - 1,
                m_kept.begin() + static_cast<std::ptrdiff_t>(m_count));
    m_kept[0] = std::move(worked);
    return m_kept[0].second;
  }

private:
  std::mutex m_mutex;
  std::array<std::pair<Inputs, Result>, 4> m_kept;
  std::size_t m_count = 0;
};

// What a region is drawn from. Its shell is kept with it, so that the same
// pointer is the same shell.
struct DrawnFrom {
  SPtr<MbFaceShell> shell;
  ShellRegion region;
  double sag = 0.0;
};

// The drawings of the last few regions. A ply's start moved within its area
// (a pick, a drag, coordinates typed) gives new inputs but the same region,
// and a region is drawn the same whatever start found it; drawing it is
// most of working a region out.
RegionDrawn drawingOf(const SPtr<MbFaceShell>& shell, const ShellRegion& region, double sag) {
  static KeptResults<DrawnFrom, RegionDrawn> drawings;
  return drawings.find(
      [&](const DrawnFrom& kept) {
        return kept.shell == shell && same(kept.sag, sag) && sameRegion(kept.region, region);
      },
      [&] {
        return std::pair{DrawnFrom{shell, region, sag}, draw(*shell, region, sag)};
      });
}

// Whether a piece of the region holds the place.
bool holds(const MbFaceShell& shell, const ShellRegion& region, const ShellParam& place) {
  MbCartPoint3D point;
  const MbFace* face = shell.GetFace(place.faceIndex);
  return face && face->PointOn(place.uv.x, place.uv.y, point) && regionHolds(shell, region, point);
}

// A place within `areas` that no piece of `found` holds: inside the
// largest piece they leave on the first face where they leave one (slivers
// that rounding leaves along shared borders aside). None when they hold it
// all.
std::optional<ShellParam> uncovered(const MbFaceShell& shell, const std::vector<ShellRegion>& areas,
                                    const ShellRegion& found) {
  for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
    std::vector<Area2D> reach, held;
    for (const ShellRegion& area : areas)
      for (const FacePiece& piece : area.pieces)
        if (piece.faceIndex == f) reach.push_back(piece.area);
    if (reach.empty()) continue;
    for (const FacePiece& piece : found.pieces)
      if (piece.faceIndex == f) held.push_back(piece.area);
    double total = 0.0;
    for (const Area2D& piece : reach) total += piece.area();
    for (const Area2D& left : combineAreas(reach, held, AreaOperation::subtract)) {
      if (left.area() <= 1e-7 * total) break;  // largest first
      if (std::optional<MbCartPoint> inside = innerPoint(left)) return ShellParam{f, *inside};
    }
  }
  return std::nullopt;
}

// The region of a ply joining areas, unshaped `found` joined where the
// areas reach, each grown from its own start with its own cuts (a cut that
// parted two of them bounds the ply nowhere else), and shaped. `start` as
// joinedRegion takes it: nothing when the shaping takes it away; none, the
// region whether or not it still holds the ply's start. No pieces when
// nothing is left.
std::optional<ShellRegion> joinedAreasRegion(const RegionInputs& in, ShellRegion found,
                                             const std::optional<ShellParam>& start) {
  const MbFaceShell& shell = *in.shell;
  std::vector<ShellRegion> reach;
  std::vector<std::vector<bool>> owns;
  std::vector<SPtr<MbCurve3D>> others;
  for (const AreaInput& area : in.areas) {
    std::optional<ShellRegion> own = regionOnShell(shell, area.cuts, area.start);
    if (!own) continue;
    reach.push_back(std::move(*own));
    std::vector<bool>& has = owns.emplace_back(in.cuts.size(), false);
    // Each of its cuts is one of the ply's (by its border, else by its
    // curve) or another; each curve is taken once, as a cut taken twice
    // parts nothing alone.
    for (std::size_t k = 0; k < area.cuts.size(); ++k) {
      const SPtr<MbCurve3D>& curve = area.cuts[k];
      // The ply's cut it is, or has.size() for none.
      std::size_t border = k < area.borders.size() && area.borders[k] ? *area.borders[k] : has.size();
      if (border >= has.size()) {
        auto same = std::find_if(in.cuts.begin(), in.cuts.end(),
                                 [&](const SPtr<MbCurve3D>& cut) { return curve && sameCurve(cut, curve); });
        border = static_cast<std::size_t>(same - in.cuts.begin());
      }
      if (border < has.size())
        has[border] = true;
      else if (curve && std::none_of(others.begin(), others.end(),
                                     [&](const SPtr<MbCurve3D>& other) { return sameCurve(other, curve); }))
        others.push_back(curve);
    }
  }
  // The ply's own cuts still part it where they run (they slit it, or
  // bound it where no area gives it a border): the pieces they leave are
  // grown from each place the areas reach that none found so far holds.
  for (int round = 0; round < 64; ++round) {
    std::optional<ShellParam> seed = uncovered(shell, reach, found);
    if (!seed || holds(shell, found, *seed)) break;
    std::optional<ShellRegion> more = regionOnShell(shell, in.cuts, seed);
    if (!more || more->pieces.empty()) break;
    found.pieces.insert(found.pieces.end(), more->pieces.begin(), more->pieces.end());
  }
  // Joined where the ply's cuts lie between the areas, its borders moved
  // only where its cuts bound it.
  return joinedRegion(shell, withinAreas(found, reach), in.cuts, others, reach, owns, in.shaping, start);
}

RegionWork workOut(const RegionInputs& in) {
  RegionWork work;
  const MbFaceShell& shell = *in.shell;
  work.region = regionOnShell(shell, in.cuts, in.start);
  if (!work.region || work.region->pieces.empty()) return work;
  // A ply joining areas is shaped once they are joined.
  if (!in.areas.empty())
    work.region = joinedAreasRegion(in, *work.region, in.start);
  else if (!in.shaping.empty())
    work.region = regionOnShell(shell, in.cuts, in.start, in.shaping);
  if (!work.region) {
    work.outcome = RegionWork::Outcome::shapedAway;
    return work;
  }
  // Joined areas may leave nothing of the region.
  if (work.region->pieces.empty()) {
    work.region.reset();
    return work;
  }
  work.outcome = RegionWork::Outcome::found;
  work.drawn = drawingOf(in.shell, *work.region, in.sag);
  return work;
}

// The region the inputs give, shaped, whether or not it still holds the
// start; nothing when the cuts leave no area round the start or the
// shaping leaves nothing of it.
std::optional<ShellRegion> shapedWhereverTheStart(const RegionInputs& in) {
  if (in.areas.empty()) return shapedRegionOnShell(*in.shell, in.cuts, in.start, in.shaping);
  std::optional<ShellRegion> found = regionOnShell(*in.shell, in.cuts, in.start);
  if (!found || found->pieces.empty()) return std::nullopt;
  std::optional<ShellRegion> joined = joinedAreasRegion(in, std::move(*found), std::nullopt);
  if (!joined || joined->pieces.empty()) return std::nullopt;
  return joined;
}

// The work of the last few rebuilds of any ply: a ply is rebuilt at each
// change of its edit and when its edit starts again, most often from the
// inputs of a rebuild before. What it gives is the same as working it out
// again; the mesh is shared with the work kept, never changed (the preview
// colours a copy of its own).
RegionWork regionWorkOf(const RegionInputs& in) {
  static KeptResults<RegionInputs, RegionWork> works;
  return works.find([&](const RegionInputs& kept) { return sameInputs(kept, in); },
                    [&] {
                      return std::pair{in, workOut(in)};
                    });
}

}  // namespace

// The start point in the parameters of `face`: its stored parameters, else
// its object's position; nothing when it has neither.
std::optional<MbCartPoint> PlyRebuilder::startOn(const MbFaceShell& shell, const MbFace& face) const {
  MbCartPoint uv;
  MbCartPoint3D point;
  if (const MbFace* startFace = shell.FindFaceByName(m_startFace)) {
    if (startFace == &face) return MbCartPoint(m_startU, m_startV);
    if (startFace->PointOn(m_startU, m_startV, point) && detail::surfaceParams(face, point, uv)) return uv;
    return std::nullopt;
  }
  std::optional<MbCartPoint3D> position = detail::positionOf(m_startPoint);
  if (position && detail::surfaceParams(face, *position, uv)) return uv;
  return std::nullopt;
}

// The contour is worked out over every face of the layup's surface that the
// ply reaches: each face's parameter box (or a closed cut lying on it) split
// by the open cuts (cuts and boundary cuts alike), the piece holding the
// start point kept together with the pieces it meets across shared edges.
bool PlyRebuilder::updateModel(double sag) {
  state().m_contours.clear();
  state().m_outlineExtent.reset();
  state().m_flat.reset();
  state().m_region.reset();
  state().m_clothOpenings.reset();
  state().m_areaMiddle.reset();
  clearDrapeShellResult();
  const bool rebuilt = startRebuild() && rebuildOutline(sag);
  if (!rebuilt) clearPreview();
  return rebuilt;
}

std::vector<SPtr<MbCurve3D>> contoursOf(const std::vector<OutlineLoop>& loops) {
  std::vector<SPtr<MbCurve3D>> contours;
  for (const OutlineLoop& loop : loops) {
    // Closed on its first point, made at its full length at once.
    std::vector<MbCartPoint3D> points;
    points.reserve(loop.points.size() + 1);
    points.assign(loop.points.begin(), loop.points.end());
    points.push_back(loop.points.front());
    contours.push_back(
        std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(std::move(points))}));
  }
  return contours;
}

std::optional<ShellParam> PlyRebuilder::startParam(const MbFaceShell& shell) const {
  if (const MbFace* face = shell.FindFaceByName(m_startFace))
    return ShellParam{detail::indexOf(shell, face), MbCartPoint(m_startU, m_startV)};
  std::optional<MbCartPoint3D> position = detail::positionOf(m_startPoint);
  if (!position && state().m_areaMiddle && state().m_areaMiddle->faceIndex < shell.GetFacesCount())
    return state().m_areaMiddle;
  MbShellPoint at;
  if (!position || !shell.NearPointProjection(*position, at)) return std::nullopt;
  MbCartPoint uv(at.u, at.v);
  detail::surfaceParams(*shell.GetFace(at.faceIndex), *position, uv);
  return ShellParam{at.faceIndex, uv};
}

bool PlyRebuilder::moveStartIntoArea() {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell || shell->IsEmpty()) return false;
  const std::optional<ShellParam> start = startParam(*shell);
  RegionInputs in{shell, start, borderCurves(*shell), shapingOf(), 0.0, joinedInputs(*shell)};
  if (!start || in.shaping.empty()) return false;
  const std::optional<ShellRegion> shaped = shapedWhereverTheStart(in);
  if (!shaped || holds(*shell, *shaped, *start)) return false;
  const std::optional<ShellParam> place = deepestPlaceInRegion(*shell, *shaped);
  if (!place) return false;
  m_startPoint = {};
  m_startU = place->uv.x;
  m_startV = place->uv.y;
  m_startFace = shell->GetFace(place->faceIndex)->GetName();
  return true;
}

std::vector<SPtr<MbCurve3D>> PlyRebuilder::objectBorderCurves(const MbFaceShell& shell) const {
  std::vector<SPtr<MbCurve3D>> curves;
  for (const WrapSomething& handle : m_boundaryCuts) curves.push_back(detail::curveOf(handle));
  // The cuts a split gave the ply are its fibres kept in the part: they cut
  // as the fibres did when the split was made, laid onto the surface.
  for (const WrapSomething& handle : m_cuts) {
    SPtr<MbCurve3D> curve = detail::curveOf(handle);
    const bool fromSplit = std::any_of(m_splitCuts.begin(), m_splitCuts.end(),
                                       [&](const WrapSomething& given) { return isSameHandle(given, handle); });
    curves.push_back(curve && fromSplit ? laidOnShell(shell, curve.get()) : curve);
  }
  return curves;
}

std::vector<SPtr<MbCurve3D>> PlyRebuilder::borderCurves(const MbFaceShell& shell) const {
  // One curve per border, null where one has none, so that the borders'
  // moves stay in step with them.
  std::vector<SPtr<MbCurve3D>> curves = objectBorderCurves(shell);
  for (const NetFiber& fiber : m_fibersForCut) curves.push_back(laidOnShell(shell, fiber.curve.get()));
  if (SPtr<MbCurve3D> boundary = layupBoundary()) curves.push_back(boundary);
  return curves;
}

std::vector<AreaInput> PlyRebuilder::joinedInputs(const MbFaceShell& shell) const {
  std::vector<AreaInput> inputs;
  if (m_joinedAreas.empty()) return inputs;
  // The borders the ply's own cuts make, in the order of the shaping's moves.
  WrapSomethings borders = m_boundaryCuts;
  borders.insert(borders.end(), m_cuts.begin(), m_cuts.end());
  for (const JoinedArea& area : m_joinedAreas) {
    // An area whose start has no place on the surface reaches nowhere.
    MbShellPoint at;
    if (!shell.NearPointProjection(area.start, at)) continue;
    AreaInput input;
    MbCartPoint uv(at.u, at.v);
    detail::surfaceParams(*shell.GetFace(at.faceIndex), area.start, uv);
    input.start = ShellParam{at.faceIndex, uv};
    for (const WrapSomething& handle : area.cuts) {
      input.cuts.push_back(detail::curveOf(handle));
      auto border = std::find_if(borders.begin(), borders.end(),
                                 [&](const WrapSomething& own) { return isSameHandle(own, handle); });
      input.borders.push_back(border == borders.end()
                                  ? std::nullopt
                                  : std::optional<std::size_t>(static_cast<std::size_t>(border - borders.begin())));
    }
    inputs.push_back(std::move(input));
  }
  return inputs;
}

SPtr<MbCurve3D> PlyRebuilder::layupBoundary() const {
  const auto* layup = dynamic_cast<const CompRebuilder*>(getOwner());
  if (!layup) return nullptr;
  WrapSomething handle;
  bool specified = false;
  layup->getCut(handle, specified);
  return specified ? detail::curveOf(handle) : nullptr;
}

// Each border (the boundary cuts, the cuts, then the fibres for cutting)
// moves by its offset, away from the ply when its direction is set, into it
// otherwise: in automatic mode every border by border 0's offset, else only
// the movable ones. The holes are the layup's or the ply's own.
RegionShaping PlyRebuilder::shapingOf() const {
  RegionShaping shaping;
  const std::size_t borders = m_boundaryCuts.size() + m_cuts.size() + m_fibersForCut.size();
  for (std::size_t i = 0; i < borders; ++i) {
    const std::size_t from = m_autoOffset ? 0 : i;
    const bool moves = m_autoOffset || i >= m_offsets.size() || m_offsets[i].movable;
    const double distance = moves ? getOffsetDistance(from) : 0.0;
    shaping.moves.push_back(getOffsetDirection(from) ? distance : -distance);
  }
  WrapSomethings holes = m_holes;
  if (m_useLayupHoles) {
    holes.clear();
    if (const auto* layup = dynamic_cast<const CompRebuilder*>(getOwner())) layup->getHoleObjects(holes);
  }
  for (const WrapSomething& handle : holes)
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) shaping.holes.push_back(curve);
  return shaping;
}

bool PlyRebuilder::rebuildOutline(double sag) {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell || shell->IsEmpty()) {
    m_errors.push_back(L"The ply has no base surface to lie on.");
    return false;
  }

  const std::optional<ShellParam> start = startParam(*shell);
  const std::vector<SPtr<MbCurve3D>> cuts = borderCurves(*shell);
  // The layup's boundary bounds its plies: a ply starting outside it would
  // take the part of the surface beyond it.
  if (SPtr<MbCurve3D> boundary = layupBoundary(); boundary && start && !insideClosedCurve(*shell, *boundary, *start)) {
    m_errors.push_back(L"The start point of the ply lies outside its layup's boundary.");
    return false;
  }
  if (m_warning.type == wt_errorOffset) m_warning = {};
  RegionShaping shaping = shapingOf();
  std::vector<AreaInput> areas = joinedInputs(*shell);
  RegionWork work = regionWorkOf(RegionInputs{shell, start, cuts, std::move(shaping), sag, std::move(areas)});
  if (work.outcome == RegionWork::Outcome::noArea) {
    m_errors.push_back(L"The start point of the ply lies outside the area its cuts leave.");
    return false;
  }
  if (work.outcome == RegionWork::Outcome::shapedAway) {
    m_warning = {wt_errorOffset, L"The border offsets or holes of the ply take its start point away."};
    m_errors.push_back(m_warning.text);
    return false;
  }
  std::optional<ShellRegion>& region = work.region;
  RegionDrawing& drawing = work.drawn.drawing;
  const std::vector<OutlineLoop>& loops = drawing.loops;
  if (loops.empty()) {
    m_errors.push_back(L"The ply's area has no points on its surface.");
    return false;
  }
  // Without a start point the label goes to the middle of the first piece.
  MbCartPoint3D labelAt = loops.front().points.front();
  if (start) {
    shell->GetFace(start->faceIndex)->PointOn(start->uv.x, start->uv.y, labelAt);
  } else {
    MbRect box;
    for (const MbCartPoint& p : region->pieces.front().area.outer) box.Include(p);
    const ShellParam middle{region->pieces.front().faceIndex,
                            MbCartPoint(0.5 * (box.left + box.right), 0.5 * (box.bottom + box.top))};
    shell->GetFace(middle.faceIndex)->PointOn(middle.uv.x, middle.uv.y, labelAt);
    state().m_areaMiddle = middle;
  }
  updatePreview(*shell, *drawing.mesh, loops, sag, labelAt);

  state().m_contours = contoursOf(loops);
  state().m_outlineExtent = work.drawn.extent;
  state().m_region = std::move(region);
  updateDartLines();
  // The ply's area is that of its cloth: the openings its darts leave hold
  // none. A section dart runs as far as the region just kept reaches.
  m_area = std::max(work.drawn.area - detail::dartOpeningsArea(*this), 0.0);
  m_mass = zmapi::readableNumber(m_area * m_arealDensity * 1e-9);  // mm2 and g/m2 to kg
  return true;
}

bool PlyRebuilder::regionHolds(const MbCartPoint3D& point, double tolerance) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return state().m_region && shell && ocm3D::regionHolds(*shell, *state().m_region, point, tolerance);
}

void PlyRebuilder::getCurves(std::vector<SPtr<MbCurve3D>>& curves) const {
  curves.insert(curves.end(), state().m_contours.begin(), state().m_contours.end());
}

void PlyRebuilder::clearRebuildResult() {
  if (hasState()) {
    RebuildState& built = state();
    built.m_contours.clear();
    built.m_outlineExtent.reset();
    built.m_region.reset();
    built.m_clothOpenings.reset();
    built.m_areaMiddle.reset();
  }
  clearPreview();
  clearDrapeShellResult();
}

}  // namespace ocm3D
