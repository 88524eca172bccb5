// A region shaped after it is found: its borders moved off their cuts by
// strips as wide as the face takes the move, and holes cut out of it.
#include "ShellRegionParts.h"

#include "HostGeometry.h"

#include "MbRect.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ocm3D {

bool RegionShaping::empty() const {
  return holes.empty() && std::none_of(moves.begin(), moves.end(), [](double m) { return m != 0.0; });
}

namespace detail {

namespace {

// How far in the face's parameters a move of `distance` (mm) across the
// piece of a cut from `a` to `b` goes: the distance over the rate at which
// the face moves away from the cut (square to it in space) when its
// parameters move square to it, at the piece's middle.
double acrossInParams(const MbFace& face, const MbCartPoint& a, const MbCartPoint& b, double distance) {
  MbVector along = b - a;
  const double length = along.Length();
  if (!(length > 0.0)) return distance;
  const MbCartPoint middle((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
  std::optional<MbVector3D> su = derivative(face, middle.x, middle.y, true);
  std::optional<MbVector3D> sv = derivative(face, middle.x, middle.y, false);
  if (!su || !sv) return distance;
  const MbVector across(-along.y / length, along.x / length);
  MbVector3D away = *su * across.x + *sv * across.y;
  MbVector3D tangent = *su * (along.x / length) + *sv * (along.y / length);
  if (const double t = tangent.Length(); t > 0.0) {
    tangent = tangent * (1.0 / t);
    away = away - tangent * away.Dot(tangent);
  }
  const double rate = away.Length();
  return rate > 0.0 ? distance / rate : distance;
}

// The band `distance` (mm) wide on either side of the stretches, in the
// face's parameters: each piece of a stretch as wide as the face takes it
// there, its ends squared off past its neighbours' so that the bends stay
// closed, and the stretch's two ends extended straight by `reach`.
std::vector<Area2D> bandAlong(const MbFace& face, const std::vector<Loop2D>& stretches, double distance, double reach) {
  std::vector<Area2D> pieces;
  for (const Loop2D& stretch : stretches) {
    for (std::size_t k = 0; k + 1 < stretch.size(); ++k) {
      MbCartPoint a = stretch[k], b = stretch[k + 1];
      MbVector along = b - a;
      const double length = along.Length();
      if (!(length > 0.0)) continue;
      along = along * (1.0 / length);
      const double half = acrossInParams(face, a, b, distance);
      a = a - along * (k == 0 ? reach : half);
      b = b + along * (k + 2 == stretch.size() ? reach : half);
      for (Area2D& piece : stripAlong({{a, b}}, half, 0.0)) pieces.push_back(std::move(piece));
    }
  }
  return pieces.empty() ? pieces : combineAreas(pieces, {}, AreaOperation::unite);
}

}  // namespace

// One piece of a region shaped: each border moved, then the holes on the
// face taken out. Moving a border outward adds the part of a strip along it
// that lies in the piece the face falls into without that cut, so the
// growth stops at the other cuts; two borders that both grow also fill the
// corner where their strips meet. Moving a border inward then takes a strip
// along its cut away, from the grown piece too.
std::vector<Area2D> shapePiece(const MbFace& face, const Area2D& piece, const FaceCuts& cuts,
                               const RegionShaping& shaping) {
  std::vector<Area2D> pieces{piece};
  MbRect box;
  for (const MbCartPoint& p : cuts.outline) box.Include(p);
  const double reach = 2.0 * (box.GetWidth() + box.GetHeight()) + 1.0;
  auto each = [&pieces](const std::function<std::vector<Area2D>(const Area2D&)>& change) {
    std::vector<Area2D> changed;
    for (const Area2D& p : pieces)
      for (Area2D& q : change(p)) changed.push_back(std::move(q));
    pieces = std::move(changed);
  };
  // The strip along each moved cut.
  std::vector<std::vector<Area2D>> strips(cuts.stretches.size());
  for (std::size_t i = 0; i < shaping.moves.size() && i < cuts.stretches.size(); ++i) {
    const double move = shaping.moves[i];
    if (move == 0.0 || !std::isfinite(move) || cuts.stretches[i].empty()) continue;
    strips[i] = bandAlong(face, cuts.stretches[i], std::fabs(move), reach);
  }
  auto grows = [&](std::size_t i) { return !strips[i].empty() && shaping.moves[i] > 0.0; };
  // The part of `added` that lies in the piece of the face, cut without
  // `skipped`, that shares the most with `p`, united with `p`.
  auto growInto = [&](const Area2D& p, const std::vector<Area2D>& added, const std::vector<std::size_t>& skipped) {
    std::vector<Loop2D> open;
    for (std::size_t k = 0; k < cuts.stretches.size(); ++k)
      if (std::find(skipped.begin(), skipped.end(), k) == skipped.end())
        open.insert(open.end(), cuts.stretches[k].begin(), cuts.stretches[k].end());
    const Area2D* room = nullptr;
    double most = 0.0;
    const std::vector<Area2D> without = cutByCurves(cuts.outline, open);
    for (const Area2D& q : without)
      if (double shared = overlapArea(p, q); shared > most) {
        most = shared;
        room = &q;
      }
    if (!room) return std::vector<Area2D>{p};
    // A gain that does not meet the piece belongs to another part of the
    // face (the strip along the same cut on the far side of a seam, say).
    std::vector<Area2D> gained = combineAreas(added, {*room}, AreaOperation::intersect);
    std::erase_if(gained, [&](const Area2D& g) { return !(overlapArea(g, p) > 0.0); });
    if (gained.empty()) return std::vector<Area2D>{p};
    return combineAreas({p}, gained, AreaOperation::unite);
  };
  for (std::size_t i = 0; i < strips.size(); ++i)
    if (grows(i)) each([&](const Area2D& p) { return growInto(p, strips[i], {i}); });
  // Where two borders that both grow meet, the corner between their strips.
  for (std::size_t i = 0; i < strips.size(); ++i)
    for (std::size_t j = i + 1; j < strips.size(); ++j)
      if (grows(i) && grows(j)) {
        const std::vector<Area2D> corner = combineAreas(strips[i], strips[j], AreaOperation::intersect);
        if (!corner.empty()) each([&](const Area2D& p) { return growInto(p, corner, {i, j}); });
      }
  // The borders that move inward last: a strip grown along another border
  // ends at their moved lines too, not at their cuts.
  for (std::size_t i = 0; i < strips.size(); ++i) {
    if (strips[i].empty() || grows(i)) continue;
    each([&](const Area2D& p) { return combineAreas({p}, strips[i], AreaOperation::subtract); });
  }
  for (const SPtr<MbCurve3D>& hole : shaping.holes) {
    if (!hole) continue;
    std::vector<Area2D> cut;
    for (Loop2D& loop : holeLoopsOn(face, *hole)) cut.push_back({std::move(loop), {}});
    if (!cut.empty()) each([&](const Area2D& p) { return combineAreas({p}, cut, AreaOperation::subtract); });
  }
  return pieces;
}

}  // namespace detail

}  // namespace ocm3D
