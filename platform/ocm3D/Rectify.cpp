#include "Rectify.h"

#include "MbCylinderSurface.h"
#include "MbPlane.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ocm3D {

namespace {

constexpr double kDegree = Math::pi / 180.0;
// How near (mm) a point of one piece must lie to the face of another to be
// a place where they meet.
constexpr double kMeetTolerance = 1e-6;

// A turn and a shift of the plane: p -> R p + t.
struct Motion {
  double c = 1.0, s = 0.0;
  MbVector t{0.0, 0.0};
  MbCartPoint apply(const MbCartPoint& p) const { return {c * p.x - s * p.y + t.x, s * p.x + c * p.y + t.y}; }
};

// The proper motion that carries the points `from` best onto `to` (least
// squares); nothing when the points do not fix a turn.
std::optional<Motion> fitMotion(const std::vector<MbCartPoint>& from, const std::vector<MbCartPoint>& to) {
  if (from.size() < 2) return std::nullopt;
  MbCartPoint cf, ct;
  for (std::size_t k = 0; k < from.size(); ++k) {
    cf += MbVector(from[k].x, from[k].y) * (1.0 / static_cast<double>(from.size()));
    ct += MbVector(to[k].x, to[k].y) * (1.0 / static_cast<double>(from.size()));
  }
  double dot = 0.0, cross = 0.0, spread = 0.0;
  for (std::size_t k = 0; k < from.size(); ++k) {
    const MbVector a = from[k] - cf, b = to[k] - ct;
    dot += a.x * b.x + a.y * b.y;
    cross += a.x * b.y - a.y * b.x;
    spread = std::max(spread, a.x * a.x + a.y * a.y);
  }
  if (spread < kMeetTolerance * kMeetTolerance) return std::nullopt;
  const double angle = std::atan2(cross, dot);
  Motion motion{std::cos(angle), std::sin(angle), {}};
  const MbCartPoint turned = motion.apply(cf);
  motion.t = ct - turned;
  return motion;
}

// Every point of a piece's loops.
std::vector<MbCartPoint> piecePoints(const Area2D& area) {
  std::vector<MbCartPoint> points = area.outer;
  for (const Loop2D& hole : area.holes) points.insert(points.end(), hole.begin(), hole.end());
  return points;
}

// The parameters on `face` of a point in space that lies on it, within the
// piece; nothing elsewhere.
std::optional<MbCartPoint> onPiece(const MbFace& face, const Area2D& area, const MbCartPoint3D& point) {
  double u = 0.0, v = 0.0;
  MbCartPoint3D at;
  if (!face.NearPointProjection(point, u, v) || !face.PointOn(u, v, at)) return std::nullopt;
  if (at.DistanceToPoint(point) > kMeetTolerance) return std::nullopt;
  if (!holdsPoint(area, MbCartPoint(u, v), Math::region)) return std::nullopt;
  return MbCartPoint(u, v);
}

struct Laid {
  const FacePiece* piece = nullptr;
  const MbFace* face = nullptr;
  std::optional<Motion> motion;  // set once the piece is laid
  // Laid from the other side: the face's normal runs against the normal of
  // the piece it meets (a shell whose faces are not all of one sense).
  bool mirrored = false;
  MbCartPoint local(const MbCartPoint& uv) const {
    MbCartPoint p = *developableParams(*face, uv.x, uv.y);
    if (mirrored) p.x = -p.x;
    return p;
  }
  MbCartPoint flat(const MbCartPoint& uv) const { return motion->apply(local(uv)); }
  MbVector3D normal(const MbCartPoint& uv) const {
    MbVector3D n;
    face->Normal(uv.x, uv.y, n);
    return mirrored ? -n : n;
  }
};

// The pairs (point of `b` laid on its own, the same point laid with `a`)
// where the two pieces meet. `b` is mirrored when its normal there runs
// against `a`'s.
void meetings(const Laid& a, Laid& b, std::vector<MbCartPoint>& from, std::vector<MbCartPoint>& to) {
  std::vector<std::pair<MbCartPoint, MbCartPoint>> pairs;  // (uv on b, uv on a)
  for (const MbCartPoint& uv : piecePoints(b.piece->area)) {
    MbCartPoint3D point;
    if (!b.face->PointOn(uv.x, uv.y, point)) continue;
    if (std::optional<MbCartPoint> onA = onPiece(*a.face, a.piece->area, point)) pairs.emplace_back(uv, *onA);
  }
  for (const MbCartPoint& uv : piecePoints(a.piece->area)) {
    MbCartPoint3D point;
    if (!a.face->PointOn(uv.x, uv.y, point)) continue;
    if (std::optional<MbCartPoint> onB = onPiece(*b.face, b.piece->area, point)) pairs.emplace_back(*onB, uv);
  }
  if (pairs.empty()) return;
  b.mirrored = false;
  b.mirrored = b.normal(pairs.front().first).Dot(a.normal(pairs.front().second)) < 0.0;
  for (const auto& [onB, onA] : pairs) {
    from.push_back(b.local(onB));
    to.push_back(a.flat(onA));
  }
}

// The direction in the flat of `fibre` at (u, v) of a developable face: a
// short step along it, taken back onto the face.
MbVector flatDirection(const MbFace& face, const MbCartPoint& uv, const MbVector3D& fibre) {
  MbCartPoint3D at;
  MbVector3D normal;
  if (!face.PointOn(uv.x, uv.y, at) || !face.Normal(uv.x, uv.y, normal)) return {1.0, 0.0};
  MbVector3D along = fibre - normal * fibre.Dot(normal);
  if (along.Length() < 1e-12) return {1.0, 0.0};
  const double step = 1e-4;
  double u = uv.x, v = uv.y;
  if (!face.NearPointProjection(at + along.Unit() * step, u, v)) return {1.0, 0.0};
  // A step off the face's box is taken back the other way.
  const MbVector there = *developableParams(face, u, v) - *developableParams(face, uv.x, uv.y);
  if (there.Length() > 0.5 * step) return there;
  if (!face.NearPointProjection(at - along.Unit() * step, u, v)) return {1.0, 0.0};
  const MbVector back = *developableParams(face, uv.x, uv.y) - *developableParams(face, u, v);
  return back.Length() > 0.0 ? back : MbVector(1.0, 0.0);
}

// Into the ply's frame: `origin` to (0, 0), `direction` along x.
Motion frameMotion(const MbCartPoint& origin, const MbVector& direction) {
  const double angle = -std::atan2(direction.y, direction.x);
  Motion motion{std::cos(angle), std::sin(angle), {}};
  const MbCartPoint moved = motion.apply(origin);
  motion.t = MbVector(-moved.x, -moved.y);
  return motion;
}

Area2D moved(const Area2D& area, const std::function<MbCartPoint(const MbCartPoint&)>& map) {
  Area2D out;
  for (const MbCartPoint& p : area.outer) out.outer.push_back(map(p));
  for (const Loop2D& hole : area.holes) {
    Loop2D loop;
    for (const MbCartPoint& p : hole) loop.push_back(map(p));
    out.holes.push_back(std::move(loop));
  }
  return out;
}

double signedAreaOf(const Loop2D& loop) {
  double twice = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i)
    twice += loop[i].x * loop[(i + 1) % loop.size()].y - loop[(i + 1) % loop.size()].x * loop[i].y;
  return 0.5 * twice;
}

// The net's cells, each (or its part inside the outline) as it lies in the
// flat net, counter-clockwise.
std::vector<Area2D> clothLaidFlat(const DrapeNet& net) {
  std::vector<Area2D> pieces;
  const double h = net.cellSize;
  for (const DrapeCell& cell : net.cells) {
    auto flat = [&](double s, double t) { return MbCartPoint((cell.i + s) * h, (cell.j + t) * h); };
    if (cell.part.empty()) {
      pieces.push_back({{flat(0, 0), flat(1, 0), flat(1, 1), flat(0, 1)}, {}});
      continue;
    }
    for (std::size_t k = 0; k + 2 < cell.part.size(); k += 3) {
      Loop2D triangle{flat(cell.part[k][0], cell.part[k][1]), flat(cell.part[k + 1][0], cell.part[k + 1][1]),
                      flat(cell.part[k + 2][0], cell.part[k + 2][1])};
      const double area = signedAreaOf(triangle);
      if (area == 0.0) continue;
      if (area < 0.0) std::reverse(triangle.begin(), triangle.end());
      pieces.push_back({std::move(triangle), {}});
    }
  }
  return pieces;
}

// Where the fronts of a lapped net meet, each layer's cloth is cut back
// where the other lies nearer the start. Where the two lie all but as near,
// that test can turn to and fro across a few points of the clipping grid and
// leave a speck of one layer's cloth cut out inside it: a hole in the pattern
// smaller than a cell, over a place the ply covers. The ply's own holes lie
// outside its region, so a hole like that is no hole of the ply, and the
// cloth is kept whole there (it lies double over a speck, not open).
void closeSpecksWhereFrontsMeet(std::vector<Area2D>& pieces, const DrapeNet& net, const MbFaceShell& shell,
                                const ShellRegion& region) {
  const double h = net.cellSize;
  if (h <= 0.0) return;
  for (Area2D& piece : pieces)
    std::erase_if(piece.holes, [&](const Loop2D& hole) {
      if (hole.empty() || std::fabs(signedAreaOf(hole)) >= h * h) return false;
      double x = 0.0, y = 0.0;
      for (const MbCartPoint& p : hole) {
        x += p.x / h;
        y += p.y / h;
      }
      x /= static_cast<double>(hole.size());
      y /= static_cast<double>(hole.size());
      DrapeCell at;
      at.i = static_cast<int>(std::floor(x));
      at.j = static_cast<int>(std::floor(y));
      if (!net.node(at.i, at.j) || !net.node(at.i + 1, at.j) || !net.node(at.i + 1, at.j + 1) ||
          !net.node(at.i, at.j + 1))
        return false;
      // The net's chords stray from the surface by their sag: within half a
      // cell the point still finds its face.
      return regionHolds(shell, region, cellPoint(net, at, x - at.i, y - at.j), 0.5 * h);
    });
}

// The pattern of the flat pieces: one piece as it is (unless `join`),
// several joined; joining also closes slits where a loop runs along a seam
// and back.
void fillContours(FlatPattern& pattern, std::vector<Area2D> pieces, double weld, bool join = false) {
  for (Area2D& piece : pieces) {
    if (signedAreaOf(piece.outer) < 0.0) std::reverse(piece.outer.begin(), piece.outer.end());
    for (Loop2D& hole : piece.holes)
      if (signedAreaOf(hole) > 0.0) std::reverse(hole.begin(), hole.end());
  }
  if (join || pieces.size() > 1) pieces = unionAreas(pieces, weld);
  for (const Area2D& piece : pieces) {
    pattern.developedArea += piece.area();
    pattern.contours.emplace_back(piece.outer, true);
    for (const Loop2D& hole : piece.holes) pattern.contours.emplace_back(hole, true);
  }
}

}  // namespace

std::optional<MbCartPoint> developableParams(const MbFace& face, double u, double v) {
  const SPtr<MbSurface>& surface = face.GetSurface();
  if (!surface) return std::nullopt;
  const double sense = face.IsSameSense() ? 1.0 : -1.0;
  if (surface->IsA() == st_Plane) return MbCartPoint(sense * u, v);
  if (surface->IsA() == st_CylinderSurface) {
    const double radius = static_cast<const MbCylinderSurface&>(*surface).GetRadius();
    if (!(radius > 0.0)) return std::nullopt;
    return MbCartPoint(sense * radius * u, v);
  }
  return std::nullopt;
}

namespace {

// Lays the pieces not laid yet, one at a time, each by its meetings with a
// piece already laid; false when some piece meets none of them.
bool layAll(std::vector<Laid>& laid) {
  for (std::size_t placed = 1; placed < laid.size(); ++placed) {
    bool progressed = false;
    for (Laid& b : laid) {
      if (b.motion) continue;
      for (const Laid& a : laid) {
        if (&a == &b) continue;
        if (!a.motion) continue;
        std::vector<MbCartPoint> from, to;
        meetings(a, b, from, to);
        if (std::optional<Motion> motion = fitMotion(from, to)) {
          b.motion = motion;
          progressed = true;
          break;
        }
      }
      if (progressed) break;
    }
    if (!progressed) return false;
  }
  return true;
}

// How a point of the surface is laid flat with the laid pieces: the piece
// that holds the point, else the nearest face within reach; the pieces are
// kept with their faces, so that points can be laid later.
std::function<std::optional<MbCartPoint>(const MbCartPoint3D&)> flattenThrough(const MbFaceShell& shell,
                                                                               const std::vector<Laid>& laid,
                                                                               const Motion& toFrame) {
  struct Kept {
    SPtr<MbFace> face;
    Area2D area;
    Motion motion;
    bool mirrored;
  };
  std::vector<Kept> kept;
  for (const Laid& piece : laid)
    kept.push_back({shell.GetFaces()[piece.piece->faceIndex], piece.piece->area, *piece.motion, piece.mirrored});
  return [kept, toFrame](const MbCartPoint3D& point) -> std::optional<MbCartPoint> {
    std::optional<MbCartPoint> nearest;
    double best = Math::lengthAccuracy;
    for (const Kept& k : kept) {
      double u = 0.0, v = 0.0;
      MbCartPoint3D at;
      if (!k.face->NearPointProjection(point, u, v) || !k.face->PointOn(u, v, at)) continue;
      const double distance = at.DistanceToPoint(point);
      MbCartPoint local = *developableParams(*k.face, u, v);
      if (k.mirrored) local.x = -local.x;
      const MbCartPoint flat = toFrame.apply(k.motion.apply(local));
      if (distance <= Math::lengthAccuracy && holdsPoint(k.area, MbCartPoint(u, v), Math::region)) return flat;
      if (distance <= best) {
        best = distance;
        nearest = flat;
      }
    }
    return nearest;
  };
}

}  // namespace

std::optional<FlatPattern> developExactly(const MbFaceShell& shell, const ShellRegion& region,
                                          const RectifyFrame& frame) {
  if (region.pieces.empty()) return std::nullopt;
  std::vector<Laid> laid;
  for (const FacePiece& piece : region.pieces) {
    const MbFace* face = shell.GetFace(piece.faceIndex);
    if (!face || !developableParams(*face, 0.0, 0.0)) return std::nullopt;
    laid.push_back({&piece, face, std::nullopt});
  }
  // The start's piece is laid first, where it is.
  std::size_t first = 0;
  for (std::size_t k = 0; frame.start && k < laid.size(); ++k)
    if (laid[k].piece->faceIndex == frame.start->faceIndex &&
        holdsPoint(laid[k].piece->area, frame.start->uv, Math::region)) {
      first = k;
      break;
    }
  laid[first].motion = Motion{};
  if (!layAll(laid)) return std::nullopt;

  // The ply's frame: at the start along the fibre, else at the first point.
  const Laid& origin = laid[first];
  const MbCartPoint startUv = frame.start && frame.start->faceIndex == origin.piece->faceIndex
                                  ? frame.start->uv
                                  : origin.piece->area.outer.front();
  MbVector direction = flatDirection(*origin.face, startUv, frame.fibre);
  const Motion toFrame =
      frameMotion(origin.flat(startUv), MbVector(origin.motion->c * direction.x - origin.motion->s * direction.y,
                                                 origin.motion->s * direction.x + origin.motion->c * direction.y));
  std::vector<Area2D> pieces;
  for (const Laid& piece : laid)
    pieces.push_back(moved(piece.piece->area, [&](const MbCartPoint& uv) { return toFrame.apply(piece.flat(uv)); }));

  FlatPattern pattern;
  pattern.flatten = flattenThrough(shell, laid, toFrame);
  pattern.exact = true;
  pattern.surfaceArea = regionArea(shell, region);
  fillContours(pattern, std::move(pieces), kMeetTolerance);
  return pattern;
}

std::optional<NetQuad> quadInNet(const DrapeNet& net, const MbCartPoint3D& point) {
  const DrapeRange& r = net.range;
  // The nearest placed node, then the quads around it.
  double nearest = std::numeric_limits<double>::max();
  int ni = 0, nj = 0;
  bool any = false;
  for (int j = r.jMin; j <= r.jMax; ++j)
    for (int i = r.iMin; i <= r.iMax; ++i)
      if (const DrapeNode* node = net.node(i, j)) {
        const double d = node->place.point.DistanceToPoint(point);
        if (d < nearest) {
          nearest = d;
          ni = i;
          nj = j;
          any = true;
        }
      }
  if (!any) return std::nullopt;
  std::optional<NetQuad> best;
  double bestScore = std::numeric_limits<double>::max();
  for (int i = ni - 1; i <= ni; ++i)
    for (int j = nj - 1; j <= nj; ++j) {
      const DrapeNode* n[4] = {net.node(i, j), net.node(i + 1, j), net.node(i + 1, j + 1), net.node(i, j + 1)};
      if (!n[0] || !n[1] || !n[2] || !n[3]) continue;
      // A quad across a cut, or between fronts of the net that met, is no cloth.
      if (!net.joined(i, j, 1, 0) || !net.joined(i, j, 0, 1) || !net.joined(i + 1, j, 0, 1) ||
          !net.joined(i, j + 1, 1, 0))
        continue;
      NetQuad quad{i, j, {n[0]->place.point, n[1]->place.point, n[2]->place.point, n[3]->place.point}, {}};
      const auto [st, distance] = quadParams(quad.corners.data(), point);
      // How far the parameters stray outside the quad counts against it.
      const double outside = std::max({0.0, -st.x, st.x - 1.0, -st.y, st.y - 1.0});
      const double score = distance + outside * net.cellSize;
      if (score < bestScore) {
        bestScore = score;
        quad.st = st;
        quad.distance = distance;
        best = quad;
      }
    }
  return best;
}

std::optional<MbCartPoint> flattenThroughNet(const DrapeNet& net, const MbCartPoint3D& point) {
  const std::optional<NetQuad> quad = quadInNet(net, point);
  if (!quad) return std::nullopt;
  return MbCartPoint((quad->i + quad->st.x) * net.cellSize, (quad->j + quad->st.y) * net.cellSize);
}

std::optional<MbVector3D> warpThroughNet(const DrapeNet& net, const MbCartPoint3D& point) {
  const std::optional<NetQuad> quad = quadInNet(net, point);
  if (!quad || quad->distance > net.cellSize) return std::nullopt;
  const auto& c = quad->corners;
  const double t = std::clamp(quad->st.y, 0.0, 1.0);
  const MbVector3D along = (c[1] - c[0]) * (1.0 - t) + (c[2] - c[3]) * t;
  if (!(along.Length() > 0.0)) return std::nullopt;
  return along.Unit();
}

FlatPattern developByNet(const MbFaceShell& shell, const ShellRegion& region, std::shared_ptr<const DrapeNet> shared,
                         double sag, double warnShear) {
  FlatPattern pattern;
  if (!shared) shared = std::make_shared<DrapeNet>();
  const DrapeNet& net = *shared;
  pattern.flatten = [shared](const MbCartPoint3D& point) { return flattenThroughNet(*shared, point); };
  pattern.surfaceArea = regionArea(shell, region);
  if (net.isEmpty()) {
    pattern.warnings = net.warnings;
    if (pattern.warnings.empty()) pattern.warnings.push_back(L"The ply has no drape net to be laid flat with.");
    return pattern;
  }
  auto flatLoop = [&](const MbFace& face, const Loop2D& loop) {
    Loop2D out;
    for (const MbCartPoint& uv : denseLoop(face, loop, sag)) {
      MbCartPoint3D point;
      if (!face.PointOn(uv.x, uv.y, point)) continue;
      if (std::optional<MbCartPoint> flat = flattenThroughNet(net, point)) out.push_back(*flat);
    }
    return out;
  };
  std::vector<Area2D> pieces;
  if (net.lapped) {
    // The net came back round a closed face onto its own cloth, and its
    // fronts meet in a seam: the outline's loops run across that seam, so
    // the pattern is the cloth itself.
    pieces = unionAreas(clothLaidFlat(net), 1e-3 * net.cellSize);
    closeSpecksWhereFrontsMeet(pieces, net, shell, region);
  } else {
    for (const FacePiece& piece : region.pieces) {
      const MbFace* face = shell.GetFace(piece.faceIndex);
      if (!face) continue;
      Area2D flat{flatLoop(*face, piece.area.outer), {}};
      if (flat.outer.size() < 3) continue;
      for (const Loop2D& hole : piece.area.holes)
        if (Loop2D loop = flatLoop(*face, hole); loop.size() >= 3) flat.holes.push_back(std::move(loop));
      pieces.push_back(std::move(flat));
    }
  }
  // A cut leaves a notch: the flat place between the cloth on its two sides,
  // from its tip out past the border; one whose mouth lies inside the ply
  // leaves a hole, from its tip to its mouth.
  if (!net.cuts.empty() && !pieces.empty()) {
    const DrapeSurface surface(std::make_shared<MbFaceShell>(shell));
    std::vector<Area2D> notches;
    for (const DrapeCut& cut : net.cuts) {
      const auto runs = cutEdges(surface, cut, 0.5 * net.cellSize, 0.25 * net.cellSize, cut.stepsPastMouth());
      Loop2D notch;
      for (const MbCartPoint3D& p : runs[1])
        if (std::optional<MbCartPoint> flat = flattenThroughNet(net, p)) notch.push_back(*flat);
      for (auto p = runs[2].rbegin(); p != runs[2].rend(); ++p)
        if (std::optional<MbCartPoint> flat = flattenThroughNet(net, *p)) notch.push_back(*flat);
      if (notch.size() < 3) continue;
      if (signedAreaOf(notch) < 0.0) std::reverse(notch.begin(), notch.end());
      notches.push_back({std::move(notch), {}});
    }
    if (!notches.empty())
      pieces = combineAreas(unionAreas(pieces, 1e-3 * net.cellSize), notches, AreaOperation::subtract);
  }
  fillContours(pattern, std::move(pieces), 1e-3 * net.cellSize, true);

  std::size_t sheared = 0;
  for (const DrapeCell& cell : net.cells) {
    pattern.maxShear = std::max(pattern.maxShear, cell.shear);
    sheared += cell.shear >= warnShear;
  }
  if (sheared)
    pattern.warnings.push_back(std::to_wstring(sheared) + L" cells of the flat pattern shear past " +
                               std::to_wstring(static_cast<int>(std::lround(warnShear / kDegree))) +
                               L" degrees: the material must shear to take the surface's shape.");
  // The cloth of a darted ply leaves the dart's opening open: the pattern
  // is measured against the surface its cloth covers, so that a notch is no
  // distortion of it.
  const double covered = net.cuts.empty() ? pattern.surfaceArea : coveredArea(net);
  if (covered > 0.0) {
    const double off = (pattern.developedArea - covered) / covered;
    if (std::fabs(off) > 0.002)
      pattern.warnings.push_back(L"The flat pattern's area is " + fmt::format(L"{:.1f}", 100.0 * off) +
                                 L" % off the ply's area on its surface.");
  }
  for (const std::wstring& warning : net.warnings) pattern.warnings.push_back(warning);
  return pattern;
}

std::vector<MbContour> roundCorners(const std::vector<MbContour>& loops, double radius, double minAngle,
                                    const std::function<bool(const MbCartPoint&)>& roundable) {
  if (!(radius > 0.0)) return loops;
  std::vector<MbContour> out;
  for (const MbContour& loop : loops) {
    const std::vector<MbCartPoint>& p = loop.GetPoints();
    const std::size_t n = p.size();
    if (n < 3 || !loop.IsClosed()) {
      out.push_back(loop);
      continue;
    }
    MbContour rounded;
    for (std::size_t k = 0; k < n; ++k) {
      const MbCartPoint& at = p[k];
      const MbCartPoint& before = p[(k + n - 1) % n];
      const MbCartPoint& after = p[(k + 1) % n];
      const MbVector toBefore = before - at, toAfter = after - at;
      const double lb = toBefore.Length(), la = toAfter.Length();
      if (lb <= 0.0 || la <= 0.0) {
        rounded.AddPoint(at);
        continue;
      }
      const MbVector d1 = toBefore * (1.0 / lb), d2 = toAfter * (1.0 / la);
      const double inner = std::acos(std::clamp(d1.x * d2.x + d1.y * d2.y, -1.0, 1.0));
      const double turn = Math::pi - inner;
      const double reach = radius / std::tan(0.5 * inner);
      if (turn < std::max(minAngle * kDegree, 1e-9) || inner < 1e-9 || reach > 0.5 * std::min(lb, la) ||
          (roundable && !roundable(at))) {
        rounded.AddPoint(at);
        continue;
      }
      MbVector bisector = d1 + d2;
      bisector = bisector * (1.0 / bisector.Length());
      const MbCartPoint centre = at + bisector * (radius / std::sin(0.5 * inner));
      const MbCartPoint from = at + d1 * reach, to = at + d2 * reach;
      const double a1 = std::atan2(from.y - centre.y, from.x - centre.x);
      const double sweep = std::remainder(std::atan2(to.y - centre.y, to.x - centre.x) - a1, 2.0 * Math::pi);
      const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (5.0 * kDegree))));
      for (int s = 0; s <= steps; ++s) {
        const double a = a1 + sweep * s / steps;
        rounded.AddPoint(MbCartPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)));
      }
    }
    out.push_back(std::move(rounded));
  }
  return out;
}

}  // namespace ocm3D
