// A face's own part in a region: where cuts lie on it, the sides and seams
// where its pieces meet others, and its loops made dense to a sag.
#include "ShellRegionParts.h"

#include "HostGeometry.h"

#include "MbPlane.h"
#include "MbRect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ocm3D::detail {

namespace {

// How many points of each straight piece of a cut are looked at to find
// whether it passes through a face's box.
constexpr int kCutSamples = 32;

double extentOf(const MbFace& face) {
  return std::max({face.GetUMax() - face.GetUMin(), face.GetVMax() - face.GetVMin(), 1e-9});
}

Loop2D parameterBox(const MbFace& face) {
  return {{face.GetUMin(), face.GetVMin()},
          {face.GetUMax(), face.GetVMin()},
          {face.GetUMax(), face.GetVMax()},
          {face.GetUMin(), face.GetVMax()}};
}

}  // namespace

bool isPlane(const MbFace& face) {
  return dynamic_cast<const MbPlane*>(face.GetSurface().get()) != nullptr;
}

double paramTolerance(const MbFace& face) {
  return 1e-7 * extentOf(face);
}

bool inBox(const MbFace& face, const MbCartPoint& uv, double tolerance) {
  return uv.x >= face.GetUMin() - tolerance && uv.x <= face.GetUMax() + tolerance &&
         uv.y >= face.GetVMin() - tolerance && uv.y <= face.GetVMax() + tolerance;
}

namespace {

// Whether two places of the face's parameters are one place of the face:
// the two ends of its box where it closes on itself.
bool samePlace(const MbFace& face, const MbCartPoint& a, const MbCartPoint& b) {
  MbCartPoint3D p, q;
  return face.PointOn(a.x, a.y, p) && face.PointOn(b.x, b.y, q) && p.DistanceToPoint(q) <= 10.0 * Math::lengthAccuracy;
}

// The point a fraction `t` of the way from `a` to `b`.
MbCartPoint3D pointAlong(const MbCartPoint3D& a, const MbCartPoint3D& b, double t) {
  return MbCartPoint3D(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// The pieces of the straight step from `a` to `b` that lie on a curved
// face, as the fractions of the step where each comes onto the face and
// leaves it. A curved face's parameters end at its box, so a step that
// runs on along the surface past the face's edge (a line along a roll
// drawn past its ends) has an end off the face though it lies on the face
// between: its samples find where, and halving finds the ends to within a
// millionth of the step.
std::vector<std::pair<double, double>> stepPiecesOn(const MbFace& face, const MbCartPoint3D& a,
                                                    const MbCartPoint3D& b) {
  auto on = [&](double t) { return onSurface(face, pointAlong(a, b, t), Math::lengthAccuracy).has_value(); };
  // The place between an off fraction and an on one where the step comes on.
  auto edge = [&](double off, double in) {
    for (int k = 0; k < 20; ++k) {
      const double middle = 0.5 * (off + in);
      (on(middle) ? in : off) = middle;
    }
    return in;
  };
  std::vector<std::pair<double, double>> pieces;
  // Where the stretch the step is on now came on (0 when it starts on the face).
  double first = 0.0;
  bool before = on(0.0);
  for (int k = 1; k <= kCutSamples; ++k) {
    const double t = static_cast<double>(k) / kCutSamples, previous = static_cast<double>(k - 1) / kCutSamples;
    const bool now = on(t);
    if (now && !before) first = edge(previous, t);
    if (!now && before) pieces.emplace_back(first, edge(t, previous));
    before = now;
  }
  if (before) pieces.emplace_back(first, 1.0);
  return pieces;
}

}  // namespace

std::optional<MbCartPoint> onSurface(const MbFace& face, const MbCartPoint3D& point, double tolerance) {
  MbCartPoint uv;
  MbCartPoint3D there;
  if (!surfaceParams(face, point, uv) || !face.PointOn(uv.x, uv.y, there)) return std::nullopt;
  if (there.DistanceToPoint(point) > tolerance) return std::nullopt;
  return uv;
}

std::vector<Loop2D> stretchesOn(const MbFace& face, const MbCurve3D& curve) {
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  const double tolerance = paramTolerance(face);
  // A closed curve that leaves the face is walked from a place off it, so
  // that no stretch is broken where the curve closes.
  bool wholeLoop = false;
  if (curve.IsClosed() && vertices.size() > 2) {
    vertices.pop_back();
    auto off = std::find_if(vertices.begin(), vertices.end(),
                            [&](const MbCartPoint3D& p) { return !onSurface(face, p, Math::lengthAccuracy); });
    wholeLoop = off == vertices.end();
    std::rotate(vertices.begin(), off == vertices.end() ? vertices.begin() : off, vertices.end());
    vertices.push_back(vertices.front());
  }
  auto reachesBox = [&](const Loop2D& run) {
    for (std::size_t i = 0; i + 1 < run.size(); ++i)
      for (int k = 0; k <= kCutSamples; ++k)
        if (inBox(face, run[i] + (run[i + 1] - run[i]) * (static_cast<double>(k) / kCutSamples), tolerance))
          return true;
    return false;
  };
  std::vector<Loop2D> stretches;
  Loop2D run;
  auto close = [&] {
    if (run.size() >= 2 && reachesBox(run)) stretches.push_back(run);
    run.clear();
  };
  // A step across half the face's parameters of a face that closes on
  // itself there runs over its seam (a sphere's or cylinder's u = 0): the
  // stretch ends on the seam and the next one starts there on the other
  // side, both at the place where the step crosses it, so that the pieces
  // on either side meet along the seam.
  auto closesAt = [&face](const MbCartPoint& from, const MbCartPoint& to) {
    MbCartPoint3D a, b;
    return face.PointOn(from.x, from.y, a) && face.PointOn(to.x, to.y, b) &&
           a.DistanceToPoint(b) <= 10.0 * Math::lengthAccuracy;
  };
  const double du = face.GetUMax() - face.GetUMin(), dv = face.GetVMax() - face.GetVMin();
  auto overSeam = [&](const MbCartPoint& a,
                      const MbCartPoint& b) -> std::optional<std::pair<MbCartPoint, MbCartPoint>> {
    if (std::fabs(b.x - a.x) > 0.5 * du && closesAt({face.GetUMin(), a.y}, {face.GetUMax(), a.y})) {
      const double from = b.x > a.x ? face.GetUMin() : face.GetUMax(), to = b.x > a.x ? face.GetUMax() : face.GetUMin();
      const double unwrapped = b.x > a.x ? b.x - du : b.x + du;
      const double t = std::clamp((from - a.x) / (unwrapped - a.x), 0.0, 1.0);
      const double v = a.y + (b.y - a.y) * t;
      return std::make_pair(MbCartPoint(from, v), MbCartPoint(to, v));
    }
    if (std::fabs(b.y - a.y) > 0.5 * dv && closesAt({a.x, face.GetVMin()}, {a.x, face.GetVMax()})) {
      const double from = b.y > a.y ? face.GetVMin() : face.GetVMax(), to = b.y > a.y ? face.GetVMax() : face.GetVMin();
      const double unwrapped = b.y > a.y ? b.y - dv : b.y + dv;
      const double t = std::clamp((from - a.y) / (unwrapped - a.y), 0.0, 1.0);
      const double u = a.x + (b.x - a.x) * t;
      return std::make_pair(MbCartPoint(u, from), MbCartPoint(u, to));
    }
    return std::nullopt;
  };
  auto add = [&](const MbCartPoint& uv) {
    if (run.empty() || !run.back().IsSame(uv, tolerance)) run.push_back(uv);
  };
  auto append = [&](const MbCartPoint& uv) {
    if (!run.empty())
      if (std::optional<std::pair<MbCartPoint, MbCartPoint>> seam = overSeam(run.back(), uv)) {
        add(seam->first);
        close();
        add(seam->second);
      }
    add(uv);
  };
  auto appendPoint = [&](const MbCartPoint3D& p) {
    if (std::optional<MbCartPoint> uv = onSurface(face, p, Math::lengthAccuracy)) append(*uv);
  };
  const bool curved = !isPlane(face);
  std::optional<MbCartPoint3D> previous;
  bool previousOn = false;
  for (const MbCartPoint3D& p : vertices) {
    std::optional<MbCartPoint> uv = onSurface(face, p, Math::lengthAccuracy);
    // A step with an end off a curved face may still run over it.
    if (curved && previous && !(uv && previousOn)) {
      for (const auto& [from, to] : stepPiecesOn(face, *previous, p)) {
        if (from > 0.0) {
          close();
          appendPoint(pointAlong(*previous, p, from));
        }
        if (to < 1.0) {
          appendPoint(pointAlong(*previous, p, to));
          close();
        }
      }
    }
    previous = p;
    previousOn = uv.has_value();
    if (!uv) {
      close();
      continue;
    }
    append(*uv);
  }
  close();
  // A closed curve wholly on the face and broken only by the seam: its last
  // stretch goes on into its first where the curve closes.
  if (wholeLoop && stretches.size() > 1 && stretches.back().back().IsSame(stretches.front().front(), tolerance)) {
    Loop2D& last = stretches.back();
    last.insert(last.end(), stretches.front().begin() + 1, stretches.front().end());
    stretches.erase(stretches.begin());
  }
  return stretches;
}

bool liesOn(const MbFace& face, const MbCurve3D& curve) {
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  for (const MbCartPoint3D& vertex : vertices) {
    std::optional<MbCartPoint> uv = onSurface(face, vertex, Math::lengthAccuracy);
    if (!uv || !inBox(face, *uv, paramTolerance(face))) return false;
  }
  return !vertices.empty();
}

namespace {

// Where a closed loop in a face's parameters runs over the seams of a face
// that closes on itself: in u, in v, and whether it crosses any.
struct LoopTurns {
  bool closedU = false, closedV = false;
  bool crossed = false;
};

// Takes each vertex of the loop to the turn of the face's parameters
// nearest the vertex before it, so that the loop runs on across the seams.
LoopTurns unwrapLoop(const MbFace& face, Loop2D& loop) {
  LoopTurns turns;
  if (loop.size() < 2) return turns;
  const double du = face.GetUMax() - face.GetUMin(), dv = face.GetVMax() - face.GetVMin();
  const MbCartPoint first = loop.front();
  turns.closedU = samePlace(face, {face.GetUMin(), first.y}, {face.GetUMax(), first.y});
  turns.closedV = samePlace(face, {first.x, face.GetVMin()}, {first.x, face.GetVMax()});
  for (std::size_t k = 1; k < loop.size(); ++k) {
    const MbCartPoint before = loop[k - 1];
    MbCartPoint& p = loop[k];
    const MbCartPoint was = p;
    if (turns.closedU) p.x += du * std::round((before.x - p.x) / du);
    if (turns.closedV) p.y += dv * std::round((before.y - p.y) / dv);
    turns.crossed = turns.crossed || !p.IsSame(was, 0.0);
  }
  return turns;
}

// The copies of a loop run on across a face's seams, moved by the whole
// turns of its parameters that bring some of it within the face's box.
std::vector<Loop2D> copiesInBox(const MbFace& face, const Loop2D& loop, const LoopTurns& closed) {
  const double du = face.GetUMax() - face.GetUMin(), dv = face.GetVMax() - face.GetVMin();
  MbRect box;
  for (const MbCartPoint& p : loop) box.Include(p);
  const double tolerance = paramTolerance(face);
  // The whole turns k for which [low + k step, high + k step] overlaps the
  // face's [min, max] by more than the tolerance.
  auto turns = [tolerance](bool closed, double low, double high, double min, double max, double step) {
    std::vector<double> shifts;
    if (!closed) return std::vector<double>{0.0};
    for (double k = std::floor((min - high) / step); k <= std::ceil((max - low) / step); ++k)
      if (low + k * step < max - tolerance && high + k * step > min + tolerance) shifts.push_back(k * step);
    return shifts;
  };
  std::vector<Loop2D> copies;
  for (double su : turns(closed.closedU, box.left, box.right, face.GetUMin(), face.GetUMax(), du))
    for (double sv : turns(closed.closedV, box.bottom, box.top, face.GetVMin(), face.GetVMax(), dv)) {
      Loop2D copy;
      for (const MbCartPoint& p : loop) copy.emplace_back(p.x + su, p.y + sv);
      copies.push_back(std::move(copy));
    }
  return copies;
}

// Whether the loop, run on across the seams, ends a whole turn from where
// it began: it winds round the face.
bool windsRound(const MbFace& face, const Loop2D& loop, const LoopTurns& closed) {
  const double du = face.GetUMax() - face.GetUMin(), dv = face.GetVMax() - face.GetVMin();
  return loop.size() >= 2 && ((closed.closedU && std::fabs(loop.back().x - loop.front().x) > 0.5 * du) ||
                              (closed.closedV && std::fabs(loop.back().y - loop.front().y) > 0.5 * dv));
}

}  // namespace

std::vector<Loop2D> parameterLoops(const MbFace& face, const MbCurve3D& curve) {
  Loop2D loop = parameterOutline(&face, curve).GetPoints();
  if (loop.size() < 2) return {loop};
  const LoopTurns closed = unwrapLoop(face, loop);
  if (!closed.closedU && !closed.closedV) return {loop};
  // Back where it began a whole turn away: it winds round the face, though
  // no step of it but the one that closes it may cross the seam.
  if (windsRound(face, loop, closed)) return {};
  if (!closed.crossed) return {loop};
  return copiesInBox(face, loop, closed);
}

std::vector<Loop2D> poleCapLoops(const MbFace& face, const MbCurve3D& curve) {
  Loop2D loop = parameterOutline(&face, curve).GetPoints();
  const LoopTurns closed = unwrapLoop(face, loop);
  if (!closed.closedU || closed.closedV || !windsRound(face, loop, closed)) return {};
  const double uMid = 0.5 * (face.GetUMin() + face.GetUMax());
  auto isPole = [&](double v) { return samePlace(face, {face.GetUMin(), v}, {uMid, v}); };
  const bool low = isPole(face.GetVMin()), high = isPole(face.GetVMax());
  if (!low && !high) return {};
  double mean = 0.0;
  for (const MbCartPoint& p : loop) mean += p.y / static_cast<double>(loop.size());
  // With a pole at both ends, the cap of the pole nearer the loop.
  const bool towardHigh = high && (!low || face.GetVMax() - mean < mean - face.GetVMin());
  const double pole = towardHigh ? face.GetVMax() : face.GetVMin();
  const MbCartPoint first = loop.front(), last = loop.back();
  loop.emplace_back(last.x, pole);
  loop.emplace_back(first.x, pole);
  loop.push_back(first);
  return copiesInBox(face, loop, closed);
}

std::vector<Loop2D> holeLoopsOn(const MbFace& face, const MbCurve3D& hole) {
  if (!hole.IsClosed()) return {};
  if (liesOn(face, hole)) {
    std::vector<Loop2D> loops = parameterLoops(face, hole);
    return loops.empty() ? poleCapLoops(face, hole) : loops;
  }
  const double uMid = 0.5 * (face.GetUMin() + face.GetUMax()), vMid = 0.5 * (face.GetVMin() + face.GetVMax());
  if (samePlace(face, {face.GetUMin(), vMid}, {face.GetUMax(), vMid}) ||
      samePlace(face, {uMid, face.GetVMin()}, {uMid, face.GetVMax()}))
    return {};
  std::vector<MbCartPoint3D> vertices;
  hole.GetVertices(vertices);
  const double tolerance = paramTolerance(face);
  Loop2D loop;
  bool reaches = false;
  for (const MbCartPoint3D& p : vertices) {
    std::optional<MbCartPoint> uv = onSurface(face, p, Math::lengthAccuracy);
    if (uv && inBox(face, *uv, tolerance)) {
      // Inside the box, not only on its sides: the hole reaches onto the face.
      reaches = reaches || inBox(face, *uv, -tolerance);
    } else {
      MbCartPoint nearest;
      if (!face.NearPointProjection(p, nearest.x, nearest.y)) return {};
      nearest.x = std::clamp(nearest.x, face.GetUMin(), face.GetUMax());
      nearest.y = std::clamp(nearest.y, face.GetVMin(), face.GetVMax());
      uv = nearest;
    }
    if (loop.empty() || !loop.back().IsSame(*uv, tolerance)) loop.push_back(*uv);
  }
  if (!reaches || loop.size() < 4) return {};
  return {loop};
}

std::vector<Loop2D> FaceCuts::allBut(std::size_t skipped) const {
  std::vector<Loop2D> open;
  for (std::size_t i = 0; i < stretches.size(); ++i)
    if (i != skipped) open.insert(open.end(), stretches[i].begin(), stretches[i].end());
  return open;
}

bool FaceCuts::passesThrough(const MbCartPoint& uv, double tolerance) const {
  for (const std::vector<Loop2D>& cut : stretches)
    for (const Loop2D& stretch : cut)
      for (std::size_t i = 0; i + 1 < stretch.size(); ++i) {
        const MbVector along = stretch[i + 1] - stretch[i];
        const double length2 = along.x * along.x + along.y * along.y;
        const MbVector to = uv - stretch[i];
        const double t = length2 > 0.0 ? std::clamp((to.x * along.x + to.y * along.y) / length2, 0.0, 1.0) : 0.0;
        if (uv.DistanceToPoint(stretch[i] + along * t) <= tolerance) return true;
      }
  return false;
}

FaceCuts cutsOfFace(const MbFace& face, const std::vector<SPtr<MbCurve3D>>& cuts,
                    const std::optional<MbCartPoint>& start) {
  std::optional<Loop2D> outline;
  FaceCuts found;
  found.stretches.resize(cuts.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const SPtr<MbCurve3D>& curve = cuts[i];
    if (!curve) continue;
    // A closed curve that does not lie wholly on the face cuts it like an
    // open one along its stretches on it.
    // So does one over the face's seam: it bounds pieces on both sides of it.
    std::vector<Loop2D> loops;
    if (curve->IsClosed() && liesOn(face, *curve)) loops = parameterLoops(face, *curve);
    if (loops.size() != 1) {
      found.stretches[i] = stretchesOn(face, *curve);
      continue;
    }
    Loop2D loop = std::move(loops.front());
    const bool better = !outline || (start && !loopHolds(*outline, *start) && loopHolds(loop, *start));
    if (better) outline = std::move(loop);
  }
  found.outline = outline.value_or(parameterBox(face));
  return found;
}

std::vector<SidePoint> pointsOnSides(const MbFace& face, const Area2D& piece) {
  const double tolerance = 10.0 * paramTolerance(face);
  auto side = [&](const MbCartPoint& a, const MbCartPoint& b) {
    auto near = [tolerance](double x, double y) { return std::fabs(x - y) <= tolerance; };
    return (near(a.x, face.GetUMin()) && near(b.x, face.GetUMin())) ||
           (near(a.x, face.GetUMax()) && near(b.x, face.GetUMax())) ||
           (near(a.y, face.GetVMin()) && near(b.y, face.GetVMin())) ||
           (near(a.y, face.GetVMax()) && near(b.y, face.GetVMax()));
  };
  std::vector<SidePoint> points;
  auto walk = [&](const Loop2D& loop) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const MbCartPoint& a = loop[i];
      const MbCartPoint& b = loop[(i + 1) % loop.size()];
      if (!side(a, b) || a.IsSame(b, tolerance)) continue;
      for (double t : {0.125, 0.375, 0.625, 0.875}) {
        MbCartPoint3D p;
        const MbCartPoint uv = a + (b - a) * t;
        if (face.PointOn(uv.x, uv.y, p)) points.push_back({uv, p});
      }
    }
  };
  walk(piece.outer);
  for (const Loop2D& hole : piece.holes) walk(hole);
  return points;
}

// The point's own parameters are shifted across, never found again from its
// place in space: a point on the seam may project to either side of it.
SeamPartners seamPartners(const MbFace& face, const FaceBox& box, const SidePoint& side) {
  const double du = box.uMax - box.uMin, dv = box.vMax - box.vMin;
  SeamPartners partners;
  for (const MbCartPoint& shift : {MbCartPoint(du, 0), MbCartPoint(-du, 0), MbCartPoint(0, dv), MbCartPoint(0, -dv)}) {
    const MbCartPoint other(side.uv.x + shift.x, side.uv.y + shift.y);
    MbCartPoint3D there;
    if (!box.holds(other) || !face.PointOn(other.x, other.y, there)) continue;
    if (there.DistanceToPoint(side.point) <= 10.0 * Math::lengthAccuracy) partners.add(other);
  }
  return partners;
}

// A central difference refined once by Richardson's rule, so that both the
// truncation and the rounding stay near 1e-11 of the result.
std::optional<MbVector3D> derivative(const MbFace& face, double u, double v, bool alongU) {
  const double h = 1e-3 * std::max(alongU ? face.GetUMax() - face.GetUMin() : face.GetVMax() - face.GetVMin(), 1e-9);
  auto central = [&](double step) -> std::optional<MbVector3D> {
    MbCartPoint3D before, after;
    const double du = alongU ? step : 0.0, dv = alongU ? 0.0 : step;
    if (!face.PointOn(u - du, v - dv, before) || !face.PointOn(u + du, v + dv, after)) return std::nullopt;
    return (after - before) * (0.5 / step);
  };
  std::optional<MbVector3D> coarse = central(h), fine = central(0.5 * h);
  if (!coarse || !fine) return std::nullopt;
  return (*fine * 4.0 - *coarse) * (1.0 / 3.0);
}

FaceSample sampleAt(const MbFace& face, const MbCartPoint& uv) {
  FaceSample sample;
  sample.on = face.PointOn(uv.x, uv.y, sample.point);
  return sample;
}

namespace {

// The edge from a to b in parameters, split until the surface strays from
// each chord by at most `sag` (at most 64 pieces); `a` and the inner points
// are appended, `b` is not. The parameter (2 i) / (2 n) is i / n to the bit,
// so each halving keeps the face's points of the one before and looks up
// only the new middles.
void appendEdge(const MbFace& face, const MbCartPoint& a, const MbCartPoint& b, double sag, DenseLoop& dense) {
  auto at = [&](std::size_t i, std::size_t n) { return a + (b - a) * (static_cast<double>(i) / static_cast<double>(n)); };
  constexpr std::size_t kMostPieces = 64;
  // The face's points at i / pieces, i = 0 .. pieces, and at the halves.
  std::array<FaceSample, 2 * kMostPieces + 1> first, second;
  FaceSample* level = first.data();
  FaceSample* finer = second.data();
  level[0] = sampleAt(face, at(0, 1));
  level[1] = sampleAt(face, at(1, 1));
  std::size_t pieces = 1;
  for (; pieces < kMostPieces; pieces *= 2) {
    double worst = 0.0;
    for (std::size_t i = 0; i < pieces; ++i) {
      const MbCartPoint3D &p = level[i].point, &q = level[i + 1].point;
      finer[2 * i] = level[i];
      finer[2 * i + 1] = sampleAt(face, at(2 * i + 1, 2 * pieces));
      MbCartPoint3D chordMiddle(0.5 * (p.x + q.x), 0.5 * (p.y + q.y), 0.5 * (p.z + q.z));
      worst = std::max(worst, chordMiddle.DistanceToPoint(finer[2 * i + 1].point));
    }
    if (worst <= sag) break;
    finer[2 * pieces] = level[pieces];
    std::swap(level, finer);
  }
  for (std::size_t i = 0; i < pieces; ++i) {
    dense.uv.push_back(at(i, pieces));
    dense.samples.push_back(level[i]);
  }
}

}  // namespace

DenseLoop denseSamples(const MbFace& face, const Loop2D& loop, double sag) {
  DenseLoop dense;
  if (isPlane(face)) {
    dense.uv = loop;
    for (const MbCartPoint& uv : loop) dense.samples.push_back(sampleAt(face, uv));
    return dense;
  }
  for (std::size_t i = 0; i < loop.size(); ++i)
    appendEdge(face, loop[i], loop[(i + 1) % loop.size()], sag > 0.0 ? sag : Math::visualSag, dense);
  return dense;
}

}  // namespace ocm3D::detail
