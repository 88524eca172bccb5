// A region's outline across the faces it spans: each piece's loops made
// dense on its face, the stretches where the region goes on across a shared
// side or a seam left out, the rest joined into closed loops; and the
// stretch of it along one border.
#include "ShellRegion.h"

#include "ShellRegionParts.h"

#include "MbRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ocm3D {

using namespace detail;

Loop2D denseLoop(const MbFace& face, const Loop2D& loop, double sag) {
  if (isPlane(face)) return loop;
  return denseSamples(face, loop, sag).uv;
}

double OutlineLoop::length() const {
  double total = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) total += points[i].DistanceToPoint(points[(i + 1) % points.size()]);
  return total;
}

namespace {

// How many places along an edge on a side of a face are looked at to find
// where the region goes on across it; a change between two is found by
// halving.
constexpr int kSideSamples = 8;
constexpr int kHalvings = 40;
// Points of the outline closer than this (mm) are one: where the loops of
// two faces' pieces meet.
constexpr double kJoin = 1e-3;
constexpr double kFar = std::numeric_limits<double>::max();

// Whether the edge from a to b runs along one side of the face's box.
bool alongSide(const FaceBox& box, const MbCartPoint& a, const MbCartPoint& b) {
  auto near = [&box](double x, double y) { return std::fabs(x - y) <= box.tolerance; };
  return (near(a.x, box.uMin) && near(b.x, box.uMin)) || (near(a.x, box.uMax) && near(b.x, box.uMax)) ||
         (near(a.y, box.vMin) && near(b.y, box.vMin)) || (near(a.y, box.vMax) && near(b.y, box.vMax));
}

// A face the region lies on, with its box and its pieces.
struct RegionFace {
  std::size_t faceIndex = 0;
  const MbFace* face = nullptr;
  FaceBox box;
  std::vector<const Area2D*> pieces;
};

// The faces of the region's pieces, each once, in the order the pieces
// first reach them.
std::vector<RegionFace> regionFaces(const MbFaceShell& shell, const ShellRegion& region) {
  std::vector<RegionFace> faces;
  for (const FacePiece& piece : region.pieces) {
    const MbFace* face = shell.GetFace(piece.faceIndex);
    if (!face) continue;
    auto found =
        std::find_if(faces.begin(), faces.end(), [&](const RegionFace& f) { return f.faceIndex == piece.faceIndex; });
    if (found == faces.end()) found = faces.insert(faces.end(), RegionFace{piece.faceIndex, face, FaceBox(*face), {}});
    found->pieces.push_back(&piece.area);
  }
  return faces;
}

// Whether the region goes on beyond the place `uv` on a side of the face
// `own`: a piece of another face holds the same point, or a piece of the
// same face holds it again across the face's seam.
bool goesOnAcross(const std::vector<RegionFace>& faces, const RegionFace& own, const MbCartPoint& uv) {
  MbCartPoint3D p;
  if (!own.face->PointOn(uv.x, uv.y, p)) return false;
  const SeamPartners across = seamPartners(*own.face, own.box, SidePoint{uv, p});
  for (const Area2D* piece : own.pieces)
    if (std::any_of(across.begin(), across.end(),
                    [&](const MbCartPoint& q) { return holdsPoint(*piece, q, own.box.tolerance); }))
      return true;
  for (const RegionFace& other : faces) {
    if (&other == &own) continue;
    std::optional<MbCartPoint> there = onSurface(*other.face, p, Math::lengthAccuracy);
    if (!there || !other.box.holds(*there)) continue;
    for (const Area2D* piece : other.pieces)
      if (holdsPoint(*piece, *there, other.box.tolerance)) return true;
  }
  return false;
}

// A stretch of a piece's loop that belongs to the outline, in space, and
// whether it comes from a hole of its piece.
struct OutlineRun {
  std::vector<MbCartPoint3D> points;
  bool hole = false;
  bool closed = false;  // the whole loop of its piece
};

// The stretches of one loop of a piece on the face `own` (dense in its
// parameters) that the region does not go on across.
void runsOfLoop(const std::vector<RegionFace>& faces, const RegionFace& own, const DenseLoop& dense, bool hole,
                std::vector<OutlineRun>& runs) {
  const MbFace& face = *own.face;
  const Loop2D& loop = dense.uv;
  // The loop as pieces of edges, each inside the region or on its outline,
  // with the face's point where each begins.
  struct Stretch {
    MbCartPoint3D from;
    bool inside;
  };
  std::vector<Stretch> stretches;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const MbCartPoint& a = loop[k];
    const MbCartPoint& b = loop[(k + 1) % loop.size()];
    if (!alongSide(own.box, a, b)) {
      stretches.push_back({dense.samples[k].point, false});
      continue;
    }
    auto at = [&](double t) { return a + (b - a) * t; };
    auto inside = [&](double t) { return goesOnAcross(faces, own, at(t)); };
    bool before = inside(0.5 / kSideSamples);
    stretches.push_back({dense.samples[k].point, before});
    for (int m = 1; m < kSideSamples; ++m) {
      const double t = (m + 0.5) / kSideSamples;
      const bool now = inside(t);
      if (now == before) continue;
      // The change lies between the two samples: halve down to it.
      double low = t - 1.0 / kSideSamples, high = t;
      for (int h = 0; h < kHalvings; ++h) {
        const double middle = 0.5 * (low + high);
        (inside(middle) == before ? low : high) = middle;
      }
      stretches.push_back({sampleAt(face, at(0.5 * (low + high))).point, now});
      before = now;
    }
  }
  auto append = [](std::vector<MbCartPoint3D>& points, const MbCartPoint3D& p) {
    if (points.empty() || points.back().DistanceToPoint(p) > 1e-9) points.push_back(p);
  };
  const std::size_t n = stretches.size();
  auto first = std::find_if(stretches.begin(), stretches.end(), [](const Stretch& s) { return s.inside; });
  if (first == stretches.end()) {
    OutlineRun run{{}, hole, true};
    for (const Stretch& s : stretches) append(run.points, s.from);
    if (run.points.size() >= 3) runs.push_back(std::move(run));
    return;
  }
  // Walk once round from a stretch inside the region: each run of outline
  // stretches ends where the next stretch begins.
  const std::size_t origin = static_cast<std::size_t>(first - stretches.begin());
  OutlineRun run{{}, hole, false};
  for (std::size_t step = 1; step <= n; ++step) {
    const Stretch& s = stretches[(origin + step) % n];
    if (!run.points.empty()) append(run.points, s.from);
    if (s.inside) {
      if (run.points.size() >= 2) runs.push_back(run);
      run.points.clear();
      continue;
    }
    if (run.points.empty()) run.points.push_back(s.from);
  }
}

// The runs joined end to end into closed loops.
std::vector<OutlineLoop> joinRuns(std::vector<OutlineRun> runs) {
  std::vector<OutlineLoop> loops;
  std::vector<bool> fromHoles;
  std::vector<bool> used(runs.size(), false);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    OutlineLoop loop;
    bool allHoles = runs[i].hole;
    loop.points = runs[i].points;
    if (!runs[i].closed) {
      // Take on the run whose end lies nearest the loop's end until the
      // loop's own start lies nearer than any: then it is closed. Ends of two
      // faces' loops meet within rounding; across a seam, where each side's
      // cut is carried on straight to it, a little further apart.
      for (;;) {
        const MbCartPoint3D end = loop.points.back();
        double nearest = loop.points.size() > 2 ? end.DistanceToPoint(loop.points.front()) : kFar;
        if (nearest <= kJoin) break;
        std::optional<std::size_t> next;
        bool reversed = false;
        for (std::size_t j = 0; j < runs.size(); ++j) {
          if (used[j] || runs[j].closed) continue;
          if (double d = end.DistanceToPoint(runs[j].points.front()); d < nearest) {
            nearest = d;
            next = j;
            reversed = false;
          }
          if (double d = end.DistanceToPoint(runs[j].points.back()); d < nearest) {
            nearest = d;
            next = j;
            reversed = true;
          }
        }
        if (!next) break;
        used[*next] = true;
        allHoles = allHoles && runs[*next].hole;
        std::vector<MbCartPoint3D> points = runs[*next].points;
        if (reversed) std::reverse(points.begin(), points.end());
        const bool meets = nearest <= kJoin;
        loop.points.insert(loop.points.end(), points.begin() + (meets ? 1 : 0), points.end());
      }
      if (loop.points.size() > 1 && loop.points.back().DistanceToPoint(loop.points.front()) <= kJoin)
        loop.points.pop_back();
    }
    if (loop.points.size() < 3) continue;
    loop.hole = true;
    fromHoles.push_back(allHoles);
    loops.push_back(std::move(loop));
  }
  // The longest loop not made of holes alone is the outer one, and it
  // comes first.
  std::optional<std::size_t> outer;
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (!fromHoles[i] && (!outer || loops[i].length() > loops[*outer].length())) outer = i;
  if (outer) {
    loops[*outer].hole = false;
    std::rotate(loops.begin(), loops.begin() + static_cast<std::ptrdiff_t>(*outer),
                loops.begin() + static_cast<std::ptrdiff_t>(*outer) + 1);
  }
  return loops;
}

}  // namespace

std::vector<OutlineLoop> detail::outlineOf(const MbFaceShell& shell, const ShellRegion& region, double sag,
                                   std::vector<DenseLoop>* outers) {
  const std::vector<RegionFace> faces = regionFaces(shell, region);
  std::vector<OutlineRun> runs;
  if (outers) outers->resize(region.pieces.size());
  for (std::size_t i = 0; i < region.pieces.size(); ++i) {
    const FacePiece& piece = region.pieces[i];
    auto own =
        std::find_if(faces.begin(), faces.end(), [&](const RegionFace& f) { return f.faceIndex == piece.faceIndex; });
    if (own == faces.end()) continue;
    // A piece's loops run round it one way in the face's parameters, which
    // is the other way round the face's normal on a face turned against its
    // surface (the wing panel's roll): taken the other way there, the
    // outline runs round the normal alike whichever face it starts on.
    auto roundTheNormal = [&](DenseLoop loop) {
      if (own->face->IsSameSense()) return loop;
      std::reverse(loop.uv.begin(), loop.uv.end());
      std::reverse(loop.samples.begin(), loop.samples.end());
      return loop;
    };
    DenseLoop outer = denseSamples(*own->face, piece.area.outer, sag);
    runsOfLoop(faces, *own, roundTheNormal(outer), false, runs);
    if (outers) (*outers)[i] = std::move(outer);
    for (const Loop2D& hole : piece.area.holes)
      runsOfLoop(faces, *own, roundTheNormal(denseSamples(*own->face, hole, sag)), true, runs);
  }
  return joinRuns(std::move(runs));
}

std::vector<OutlineLoop> regionOutline(const MbFaceShell& shell, const ShellRegion& region, double sag) {
  return outlineOf(shell, region, sag, nullptr);
}

namespace {

double distanceToPolyline(const MbCartPoint3D& point, const std::vector<MbCartPoint3D>& line) {
  double nearest = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const MbVector3D ab = line[i + 1] - line[i];
    const double length2 = ab.Dot(ab);
    double t = length2 > 0.0 ? (point - line[i]).Dot(ab) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    nearest = std::min(nearest, point.DistanceToPoint(line[i] + ab * t));
  }
  return nearest;
}

// The stretch of a cut from `a` to `b` in the face's parameters carried onto
// the face: halved until the face strays from each chord by at most `fine`
// (mm), at most 4096 pieces; the points after `a` are appended, `b` last.
void appendOnFace(const MbFace& face, const MbCartPoint& a, const MbCartPoint3D& pa, const MbCartPoint& b,
                  const MbCartPoint3D& pb, double fine, int depth, std::vector<MbCartPoint3D>& line) {
  const MbCartPoint middle((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
  MbCartPoint3D pm;
  const bool on = face.PointOn(middle.x, middle.y, pm);
  const MbCartPoint3D chordMiddle(0.5 * (pa.x + pb.x), 0.5 * (pa.y + pb.y), 0.5 * (pa.z + pb.z));
  if (!on || depth >= 12 || chordMiddle.DistanceToPoint(pm) <= fine) {
    line.push_back(pb);
    return;
  }
  appendOnFace(face, a, pa, middle, pm, fine, depth + 1, line);
  appendOnFace(face, middle, pm, b, pb, fine, depth + 1, line);
}

// The cut as the region's borders run along it, as polylines in space: on
// each curved face of the shell its stretches there (see stretchesOn),
// carried onto the face within `fine` (mm), and elsewhere (on planes, off
// the shell) its own chords.
std::vector<std::vector<MbCartPoint3D>> cutOnShell(const MbFaceShell& shell, const MbCurve3D& cut, double fine) {
  std::vector<MbCartPoint3D> vertices;
  cut.GetVertices(vertices);
  std::vector<std::vector<MbCartPoint3D>> lines;
  // For each vertex, the curved faces whose surface it lies on.
  std::vector<std::vector<std::size_t>> curvedUnder(vertices.size());
  for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
    const MbFace& face = *shell.GetFace(f);
    if (isPlane(face)) continue;
    bool any = false;
    for (std::size_t i = 0; i < vertices.size(); ++i)
      if (onSurface(face, vertices[i], Math::lengthAccuracy)) {
        curvedUnder[i].push_back(f);
        any = true;
      }
    if (!any) continue;
    for (const Loop2D& stretch : stretchesOn(face, cut)) {
      std::vector<MbCartPoint3D> line;
      MbCartPoint3D previous;
      for (std::size_t k = 0; k < stretch.size(); ++k) {
        MbCartPoint3D p;
        if (!face.PointOn(stretch[k].x, stretch[k].y, p)) continue;
        if (line.empty())
          line.push_back(p);
        else
          appendOnFace(face, stretch[k - 1], previous, stretch[k], p, fine, 0, line);
        previous = p;
      }
      if (line.size() >= 2) lines.push_back(std::move(line));
    }
  }
  // The chords that no curved face carries.
  std::vector<MbCartPoint3D> chords;
  auto endChords = [&] {
    if (chords.size() >= 2) lines.push_back(chords);
    chords.clear();
  };
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
    const std::vector<std::size_t>& a = curvedUnder[i];
    const std::vector<std::size_t>& b = curvedUnder[i + 1];
    const bool carried = std::any_of(a.begin(), a.end(), [&](std::size_t f) {
      return std::find(b.begin(), b.end(), f) != b.end();
    });
    if (carried) {
      endChords();
      continue;
    }
    if (chords.empty()) chords.push_back(vertices[i]);
    chords.push_back(vertices[i + 1]);
  }
  endChords();
  return lines;
}

// The longest run of consecutive points of the closed loop that `near`
// takes, in loop order; a run may pass the loop's first point.
std::vector<MbCartPoint3D> longestRun(const std::vector<MbCartPoint3D>& loop, const std::vector<bool>& near) {
  const std::size_t n = loop.size();
  std::vector<MbCartPoint3D> best;
  if (std::all_of(near.begin(), near.end(), [](bool b) { return b; })) {
    best = loop;
    best.push_back(loop.front());
    return best;
  }
  for (std::size_t start = 0; start < n; ++start) {
    if (!near[start] || near[(start + n - 1) % n]) continue;
    std::vector<MbCartPoint3D> run;
    for (std::size_t k = start; near[k % n] && run.size() < n; ++k) run.push_back(loop[k % n]);
    if (run.size() > best.size()) best = std::move(run);
  }
  return best;
}

}  // namespace

std::vector<MbCartPoint3D> outlineAlong(const MbFaceShell& shell, const std::vector<OutlineLoop>& loops,
                                        const MbCurve3D& cut, double offset, double sag) {
  offset = std::fabs(offset);
  const double closeBy = std::max(sag, 1e-3);
  const double tolerance = closeBy + 0.02 * offset;
  const std::vector<std::vector<MbCartPoint3D>> lines = cutOnShell(shell, cut, 0.1 * closeBy);
  auto distance = [&](const MbCartPoint3D& p) {
    double nearest = std::numeric_limits<double>::max();
    for (const std::vector<MbCartPoint3D>& line : lines) nearest = std::min(nearest, distanceToPolyline(p, line));
    return nearest;
  };
  std::vector<MbCartPoint3D> run;
  for (const OutlineLoop& loop : loops) {
    std::vector<bool> near;
    for (const MbCartPoint3D& p : loop.points) near.push_back(std::fabs(distance(p) - offset) <= tolerance);
    if (std::vector<MbCartPoint3D> found = longestRun(loop.points, near); found.size() > run.size())
      run = std::move(found);
  }
  if (run.size() < 2) run.clear();
  return run;
}

std::optional<ShellParam> deepestPlaceInRegion(const MbFaceShell& shell, const ShellRegion& region) {
  // The outline as closed polylines, and the middle of its box in space.
  std::vector<std::vector<MbCartPoint3D>> lines;
  MbCartPoint3D low(kFar, kFar, kFar), high(-kFar, -kFar, -kFar);
  for (const OutlineLoop& loop : regionOutline(shell, region, 0.0)) {
    if (loop.points.empty()) continue;
    lines.push_back(loop.points);
    lines.back().push_back(loop.points.front());
    for (const MbCartPoint3D& p : loop.points) {
      low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
      high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
  }
  // A place well inside the first piece that has one, for a region with no
  // outline (the whole of a closed shell) or pieces too thin for the grid.
  auto innerPlace = [&]() -> std::optional<ShellParam> {
    for (const FacePiece& piece : region.pieces)
      if (std::optional<MbCartPoint> inner = innerPoint(piece.area)) return ShellParam{piece.faceIndex, *inner};
    return std::nullopt;
  };
  if (lines.empty()) return innerPlace();
  const MbCartPoint3D middle(0.5 * (low.x + high.x), 0.5 * (low.y + high.y), 0.5 * (low.z + high.z));
  // Depths this close are one (a straight stretch of a ridge, a parallel
  // of a sphere): the place nearer the middle goes first.
  const double tie = 1e-9 * low.DistanceToPoint(high);
  struct Candidate {
    double depth = -1.0;
    double offMiddle = kFar;
    std::size_t piece = 0;
    MbCartPoint uv;
  } best;
  auto consider = [&](std::size_t k, const MbCartPoint& uv) {
    const FacePiece& piece = region.pieces[k];
    const MbFace* face = shell.GetFace(piece.faceIndex);
    MbCartPoint3D at;
    if (!face || !holdsPoint(piece.area, uv, 0.0) || !face->PointOn(uv.x, uv.y, at)) return;
    double depth = kFar;
    for (const std::vector<MbCartPoint3D>& line : lines) depth = std::min(depth, distanceToPolyline(at, line));
    const double offMiddle = at.DistanceToPoint(middle);
    if (depth < best.depth - tie || (depth <= best.depth + tie && offMiddle >= best.offMiddle)) return;
    best = {depth, offMiddle, k, uv};
  };
  // Each piece's box in its face's parameters, split into kCoarse steps a side.
  constexpr int kCoarse = 24;
  auto stepsOf = [&](std::size_t k) {
    MbRect box;
    for (const MbCartPoint& p : region.pieces[k].area.outer) box.Include(p);
    return std::pair{box, MbCartPoint((box.right - box.left) / kCoarse, (box.top - box.bottom) / kCoarse)};
  };
  for (std::size_t k = 0; k < region.pieces.size(); ++k) {
    if (region.pieces[k].area.outer.size() < 3) continue;
    const auto [box, step] = stepsOf(k);
    for (int i = 0; i < kCoarse; ++i)
      for (int j = 0; j < kCoarse; ++j)
        consider(k, MbCartPoint(box.left + (i + 0.5) * step.x, box.bottom + (j + 0.5) * step.y));
  }
  if (best.depth < 0.0) return innerPlace();
  // Finer grids round the best, a quarter of the step each round. Every
  // place tried lies an odd number of halves of a grid's step off the box's
  // sides, so none lands on a side (a seam, a pole) however fine the grid.
  MbCartPoint step = stepsOf(best.piece).second;
  for (int round = 0; round < 4; ++round) {
    const MbCartPoint centre = best.uv;
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        consider(best.piece, MbCartPoint(centre.x + (i / 4.0 - 7.0 / 8.0) * step.x,
                                         centre.y + (j / 4.0 - 7.0 / 8.0) * step.y));
    step = MbCartPoint(step.x / 4.0, step.y / 4.0);
  }
  return ShellParam{region.pieces[best.piece].faceIndex, best.uv};
}

}  // namespace ocm3D
