#include "ShellRegion.h"

#include "HostGeometry.h"
#include "RegionTest.h"
#include "ShellRegionParts.h"

#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"
#include "MbRect.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <typeinfo>
#include <limits>

namespace ocm3D {

using namespace detail;

namespace {

// The area element |Su x Sv| of the face at (u, v).
double areaElement(const MbFace& face, double u, double v) {
  std::optional<MbVector3D> su = derivative(face, u, v, true), sv = derivative(face, u, v, false);
  return su && sv ? su->Cross(*sv).Length() : 0.0;
}

// The area element integrated over the loop, signed by its turn.
// On an analytic surface, by Green's theorem: the loop integral of F dv,
// F(u, v) the element integrated along u from the box's side, each edge and
// each inner integral by Gauss-Legendre rules (exact where the element does
// not change along u, as on spheres and cylinders). On a mesh, whose element
// jumps from triangle to triangle: fan triangles from the loop's first
// point, each split into 16 for the sampling.
double loopIntegral(const MbFace& face, const Loop2D& loop) {
  if (!dynamic_cast<const MbMeshSurface*>(face.GetSurface().get())) {
    static constexpr double kNodes[] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static constexpr double kWeights[] = {0.5555555555555556, 0.8888888888888888, 0.5555555555555556};
    const double u0 = face.GetUMin();
    auto alongU = [&](double u, double v) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += kWeights[k] * areaElement(face, u0 + (u - u0) * 0.5 * (1.0 + kNodes[k]), v);
      return sum * 0.5 * (u - u0);
    };
    double total = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const MbCartPoint& a = loop[i];
      const MbCartPoint& b = loop[(i + 1) % loop.size()];
      if (b.y == a.y) continue;
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) {
        const MbCartPoint p = a + (b - a) * (0.5 * (1.0 + kNodes[k]));
        sum += kWeights[k] * alongU(p.x, p.y);
      }
      total += sum * 0.5 * (b.y - a.y);
    }
    return total;
  }
  constexpr int k = 4;
  double total = 0.0;
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
    const MbCartPoint& o = loop[0];
    const MbVector e1 = loop[i] - o, e2 = loop[i + 1] - o;
    const double signedArea = 0.5 * e1.Cross(e2);
    if (signedArea == 0.0) continue;
    double sum = 0.0;
    int count = 0;
    auto sample = [&](double a, double b) {
      const MbCartPoint uv = o + e1 * (a / k) + e2 * (b / k);
      sum += areaElement(face, uv.x, uv.y);
      ++count;
    };
    for (int a = 0; a < k; ++a)
      for (int b = 0; a + b < k; ++b) {
        sample(a + 1.0 / 3.0, b + 1.0 / 3.0);
        if (a + b <= k - 2) sample(a + 2.0 / 3.0, b + 2.0 / 3.0);
      }
    total += signedArea * sum / count;
  }
  return total;
}

// The middle of the box of the pieces of face `faceIndex`.
MbCartPoint middleOfFace(const std::vector<FacePiece>& all, std::size_t faceIndex) {
  MbRect box;
  for (const FacePiece& piece : all)
    if (piece.faceIndex == faceIndex)
      for (const MbCartPoint& p : piece.area.outer) box.Include(p);
  return MbCartPoint(0.5 * (box.left + box.right), 0.5 * (box.bottom + box.top));
}

// The piece to grow from: the first piece of the start face that holds
// `keep`; without a given start, else the face's first (largest) piece.
std::optional<std::size_t> seedPiece(const MbFace& first, const std::vector<FacePiece>& all, std::size_t startFace,
                                     const MbCartPoint& keep, bool started) {
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].faceIndex == startFace && holdsPoint(all[i].area, keep, 10.0 * paramTolerance(first))) return i;
  if (started) return std::nullopt;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].faceIndex == startFace) return i;
  return std::nullopt;
}

// The parameters of a side point on each face it lies on within the face's
// box, found once per face and kept for every piece of that face.
class SideOnFaces {
public:
  SideOnFaces(const MbFaceShell& shell, const SidePoint& side)
      : m_shell(shell), m_side(side), m_found(shell.GetFacesCount()) {}
  const std::optional<MbCartPoint>& on(std::size_t faceIndex) {
    std::optional<std::optional<MbCartPoint>>& found = m_found[faceIndex];
    if (!found) {
      const MbFace& face = *m_shell.GetFace(faceIndex);
      std::optional<MbCartPoint> uv = onSurface(face, m_side.point, Math::lengthAccuracy);
      if (uv && !inBox(face, *uv, 10.0 * paramTolerance(face))) uv.reset();
      found = uv;
    }
    return *found;
  }

private:
  const MbFaceShell& m_shell;
  const SidePoint& m_side;
  std::vector<std::optional<std::optional<MbCartPoint>>> m_found;
};

// Whether piece `to` holds the point `side` on a side of piece `from`: on
// another face the point found on its surface, unless a cut of that face
// (`cuts`) runs through it there, on the same face only one of the point's
// partners across a seam (`across`).
bool reachedFrom(const MbFaceShell& shell, const FacePiece& from, const FacePiece& to, const FaceCuts& cuts,
                 SideOnFaces& side, const SeamPartners& across) {
  const MbFace& face = *shell.GetFace(to.faceIndex);
  const double tolerance = 10.0 * paramTolerance(face);
  if (to.faceIndex == from.faceIndex)
    return std::any_of(across.begin(), across.end(),
                       [&](const MbCartPoint& uv) { return holdsPoint(to.area, uv, tolerance); });
  const std::optional<MbCartPoint>& uv = side.on(to.faceIndex);
  return uv && holdsPoint(to.area, *uv, tolerance) && !cuts.passesThrough(*uv, tolerance);
}

// Whether a cut of the face runs along its side at `side` (at the point
// itself or at one of its partners across the seam, where the cut may have
// been found): nothing is reached across it there. The face on the other
// side looks at its own cuts too (reachedFrom): a cut may be found on one
// face only, where its vertices lie beyond the other's ends.
bool cutAlongSide(const MbFace& face, const FaceCuts& cuts, const SidePoint& side, const SeamPartners& across) {
  const double tolerance = 10.0 * paramTolerance(face);
  return cuts.passesThrough(side.uv, tolerance) ||
         std::any_of(across.begin(), across.end(),
                     [&](const MbCartPoint& uv) { return cuts.passesThrough(uv, tolerance); });
}

// The pieces reached from piece `seed` across the shared edges and seams
// that no cut runs along (`faceCuts`, one per face), in the order they are
// reached, the seed first.
ShellRegion grownFrom(const MbFaceShell& shell, const std::vector<FacePiece>& all,
                      const std::vector<FaceCuts>& faceCuts, std::size_t seed) {
  std::vector<bool> taken(all.size(), false);
  std::deque<std::size_t> queue{seed};
  taken[seed] = true;
  ShellRegion region;
  while (!queue.empty()) {
    const std::size_t i = queue.front();
    queue.pop_front();
    region.pieces.push_back(all[i]);
    const MbFace& own = *shell.GetFace(all[i].faceIndex);
    const FaceBox box(own);
    for (const SidePoint& side : pointsOnSides(own, all[i].area)) {
      const SeamPartners across = seamPartners(own, box, side);
      if (cutAlongSide(own, faceCuts[all[i].faceIndex], side, across)) continue;
      SideOnFaces onFaces(shell, side);
      for (std::size_t j = 0; j < all.size(); ++j) {
        if (taken[j] || !reachedFrom(shell, all[i], all[j], faceCuts[all[j].faceIndex], onFaces, across)) continue;
        taken[j] = true;
        queue.push_back(j);
      }
    }
  }
  return region;
}

}  // namespace

namespace {

// The region regionOnShell finds round `start`, shaped; with the piece
// holding the start first when one does, which `holdsStart` tells.
std::optional<ShellRegion> foundAndShaped(const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
                                          const std::optional<ShellParam>& start, const RegionShaping& shaping,
                                          bool& holdsStart) {
  holdsStart = false;
  if (shell.IsEmpty()) return std::nullopt;
  const std::size_t startFace = start ? start->faceIndex : 0;
  if (!shell.GetFace(startFace)) return std::nullopt;

  // Each face's cuts, kept for the shaping below.
  std::vector<FaceCuts> faceCuts;
  std::vector<FacePiece> all;
  for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
    std::optional<MbCartPoint> startHere;
    if (start && start->faceIndex == f) startHere = start->uv;
    faceCuts.push_back(cutsOfFace(*shell.GetFace(f), cuts, startHere));
    for (Area2D& piece : cutByCurves(faceCuts.back().outline, faceCuts.back().allBut(cuts.size())))
      all.push_back({f, std::move(piece)});
  }

  const MbFace& first = *shell.GetFace(startFace);
  const MbCartPoint keep = start ? start->uv : middleOfFace(all, startFace);
  const std::optional<std::size_t> seed = seedPiece(first, all, startFace, keep, start.has_value());
  if (!seed) return std::nullopt;
  ShellRegion region = grownFrom(shell, all, faceCuts, *seed);
  holdsStart = true;
  if (shaping.empty()) return region;

  // The shaped pieces, the one holding the start first.
  ShellRegion shaped;
  for (const FacePiece& piece : region.pieces) {
    const MbFace& face = *shell.GetFace(piece.faceIndex);
    for (Area2D& area : shapePiece(face, piece.area, faceCuts[piece.faceIndex], shaping))
      if (area.area() > 0.0) shaped.pieces.push_back({piece.faceIndex, std::move(area)});
  }
  auto holdsStartHere = [&](const FacePiece& piece) {
    return piece.faceIndex == startFace && holdsPoint(piece.area, keep, 10.0 * paramTolerance(first));
  };
  auto found = std::find_if(shaped.pieces.begin(), shaped.pieces.end(), holdsStartHere);
  holdsStart = found != shaped.pieces.end();
  if (holdsStart) std::rotate(shaped.pieces.begin(), found, found + 1);
  if (shaped.pieces.empty()) return std::nullopt;
  return shaped;
}

}  // namespace

std::optional<ShellRegion> regionOnShell(const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
                                         const std::optional<ShellParam>& start, const RegionShaping& shaping) {
  bool holdsStart = false;
  std::optional<ShellRegion> region = foundAndShaped(shell, cuts, start, shaping, holdsStart);
  return holdsStart ? region : std::nullopt;
}

std::optional<ShellRegion> shapedRegionOnShell(const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
                                               const std::optional<ShellParam>& start, const RegionShaping& shaping) {
  bool holdsStart = false;
  return foundAndShaped(shell, cuts, start, shaping, holdsStart);
}

bool insidePoleCap(const MbFace& face, const MbCurve3D& curve, const MbCartPoint& uv) {
  const std::vector<Loop2D> caps = poleCapLoops(face, curve);
  return std::any_of(caps.begin(), caps.end(), [&](const Loop2D& cap) { return loopHolds(cap, uv); });
}

bool insideClosedCurve(const MbFaceShell& shell, const MbCurve3D& curve, const ShellParam& place) {
  if (!curve.IsClosed()) return true;
  for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
    const MbFace& face = *shell.GetFace(f);
    if (!liesOn(face, curve)) continue;
    if (f != place.faceIndex) return false;
    // A curve winding round a closed face has no inside of its own.
    const std::vector<Loop2D> loops = parameterLoops(face, curve);
    return loops.empty() || std::any_of(loops.begin(), loops.end(), [&](const Loop2D& loop) {
             return loopHolds(loop, place.uv, 10.0 * paramTolerance(face));
           });
  }
  return true;
}

double surfaceArea(const MbFace& face, const Area2D& piece) {
  if (isPlane(face)) return piece.area();
  double total = std::fabs(loopIntegral(face, piece.outer));
  for (const Loop2D& hole : piece.holes) total -= std::fabs(loopIntegral(face, hole));
  return total;
}

double regionArea(const MbFaceShell& shell, const ShellRegion& region) {
  double total = 0.0;
  for (const FacePiece& piece : region.pieces)
    if (const MbFace* face = shell.GetFace(piece.faceIndex)) total += surfaceArea(*face, piece.area);
  return total;
}

bool regionHolds(const MbFaceShell& shell, const ShellRegion& region, const MbCartPoint3D& point, double tolerance) {
  for (const FacePiece& piece : region.pieces) {
    const MbFace* face = shell.GetFace(piece.faceIndex);
    if (!face) continue;
    std::optional<MbCartPoint> uv = onSurface(*face, point, tolerance);
    if (uv && holdsPoint(piece.area, *uv, 10.0 * paramTolerance(*face))) return true;
  }
  return false;
}

RegionTest::RegionTest(const ShellRegion& region) {
  m_pieces.reserve(region.pieces.size());
  for (const FacePiece& piece : region.pieces) m_pieces.emplace_back(piece.faceIndex, PieceTest(piece.area));
}

bool RegionTest::holds(const MbFaceShell& shell, const MbCartPoint3D& point, double tolerance) const {
  for (const auto& [faceIndex, piece] : m_pieces) {
    const MbFace* face = shell.GetFace(faceIndex);
    if (!face) continue;
    std::optional<MbCartPoint> uv = onSurface(*face, point, tolerance);
    if (uv && piece.holds(*uv, 10.0 * paramTolerance(*face))) return true;
  }
  return false;
}

namespace {

// Whether the parameters (u, v) a place carries on `face` are those a
// projection of its point onto the face gives back, to rounding: the face
// is a plane, cylinder or sphere (whose projection is the inverse of its
// evaluation inside its box), and (u, v) lie inside the box by more than
// `margin`, away from the sides where the projection clamps, a closed
// face's seam where it may take either end and a sphere's poles.
bool ownParameters(const MbFace& face, double u, double v, double margin) {
  const MbSurface* surface = face.GetSurface().get();
  if (!surface) return false;
  const std::type_info& kind = typeid(*surface);
  if (kind != typeid(MbPlane) && kind != typeid(MbCylinderSurface) && kind != typeid(MbSphereSurface)) return false;
  return u > face.GetUMin() + margin && u < face.GetUMax() - margin && v > face.GetVMin() + margin &&
         v < face.GetVMax() - margin;
}

}  // namespace

bool RegionTest::holds(const MbFaceShell& shell, const MbShellPoint& place, double tolerance) const {
  const MbFace* own = shell.GetFace(place.faceIndex);
  const double ownTolerance = own ? 10.0 * paramTolerance(*own) : 0.0;
  if (!own || !ownParameters(*own, place.u, place.v, ownTolerance)) return holds(shell, place.point, tolerance);
  const MbCartPoint uv(place.u, place.v);
  for (const auto& [faceIndex, piece] : m_pieces)
    if (faceIndex == place.faceIndex && piece.holds(uv, ownTolerance)) return true;
  // A place on the border with another face may lie in a piece of that one.
  for (const auto& [faceIndex, piece] : m_pieces) {
    if (faceIndex == place.faceIndex) continue;
    const MbFace* face = shell.GetFace(faceIndex);
    if (!face) continue;
    std::optional<MbCartPoint> at = onSurface(*face, place.point, tolerance);
    if (at && piece.holds(*at, 10.0 * paramTolerance(*face))) return true;
  }
  return false;
}

namespace {

// The pieces of `region` on face `faceIndex`.
std::vector<Area2D> piecesOnFace(const ShellRegion& region, std::size_t faceIndex) {
  std::vector<Area2D> pieces;
  for (const FacePiece& piece : region.pieces)
    if (piece.faceIndex == faceIndex) pieces.push_back(piece.area);
  return pieces;
}

// Whether most of `piece` lies in `pieces`.
bool mostlyIn(const Area2D& piece, const std::vector<Area2D>& pieces) {
  double shared = 0.0;
  for (const Area2D& other : pieces) shared += overlapArea(piece, other);
  return shared > 0.5 * piece.area();
}

}  // namespace

ShellRegion withinAreas(const ShellRegion& region, const std::vector<ShellRegion>& areas) {
  ShellRegion kept;
  for (const FacePiece& piece : region.pieces) {
    std::vector<Area2D> reach;
    for (const ShellRegion& area : areas)
      for (Area2D& own : piecesOnFace(area, piece.faceIndex)) reach.push_back(std::move(own));
    if (reach.empty()) continue;
    // The areas as one: pieces of them that meet along a side (on either
    // side of the cut that parted them) meet in the region too.
    MbRect box;
    for (const Area2D& own : reach)
      for (const MbCartPoint& p : own.outer) box.Include(p);
    reach = unionAreas(reach, 1e-9 * std::max(box.right - box.left, box.top - box.bottom));
    // Rounding leaves slivers along borders the region and an area share.
    const double sliver = 1e-9 * piece.area.area();
    for (Area2D& part : combineAreas({piece.area}, reach, AreaOperation::intersect))
      if (part.area() > sliver) kept.pieces.push_back({piece.faceIndex, std::move(part)});
  }
  return kept;
}

namespace {

// The areas both sorted lists hold.
std::vector<std::size_t> common(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
  std::vector<std::size_t> both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return both;
}

// A piece the other cuts leave on a face, and the fine pieces (those all
// the cuts leave) that one cut alone parts within it.
struct Parted {
  Area2D room;
  std::vector<std::size_t> pieces;
};

std::vector<Parted> partedBy(const FaceCuts& faceCuts, const std::vector<Area2D>& fine, std::size_t c) {
  std::vector<Parted> groups;
  for (Area2D& joined : cutByCurves(faceCuts.outline, faceCuts.allBut(c))) {
    Parted& parted = groups.emplace_back();
    for (std::size_t q = 0; q < fine.size(); ++q)
      if (overlapArea(fine[q], joined) > 0.5 * fine[q].area()) parted.pieces.push_back(q);
    parted.room = std::move(joined);
  }
  return groups;
}

// The areas covering each fine piece of face `f`, sorted.
std::vector<std::vector<std::size_t>> coverOf(const std::vector<Area2D>& fine, const std::vector<ShellRegion>& areas,
                                              std::size_t f) {
  std::vector<std::vector<std::size_t>> cover(fine.size());
  for (std::size_t a = 0; a < areas.size(); ++a) {
    const std::vector<Area2D> onFace = piecesOnFace(areas[a], f);
    if (onFace.empty()) continue;
    for (std::size_t q = 0; q < fine.size(); ++q)
      if (mostlyIn(fine[q], onFace)) cover[q].push_back(a);
  }
  return cover;
}

}  // namespace

std::vector<JoinedCut> cutsStillParting(const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
                                        const std::vector<ShellRegion>& areas,
                                        const std::vector<std::vector<bool>>& ownCuts,
                                        std::vector<std::vector<std::size_t>>* bounding) {
  enum Seen : unsigned { bounds = 1, slits = 2, between = 4, through = 8 };
  std::vector<unsigned> seen(cuts.size(), 0);
  std::vector<std::vector<std::size_t>> bounded(cuts.size());
  auto owns = [&](std::size_t area, std::size_t cut) {
    return area < ownCuts.size() && cut < ownCuts[area].size() && ownCuts[area][cut];
  };
  for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
    if (std::none_of(areas.begin(), areas.end(), [&](const ShellRegion& area) {
          return std::any_of(area.pieces.begin(), area.pieces.end(),
                             [f](const FacePiece& piece) { return piece.faceIndex == f; });
        }))
      continue;
    const FaceCuts faceCuts = cutsOfFace(*shell.GetFace(f), cuts, std::nullopt);
    const std::vector<Area2D> fine = cutByCurves(faceCuts.outline, faceCuts.allBut(faceCuts.stretches.size()));
    const std::vector<std::vector<std::size_t>> cover = coverOf(fine, areas, f);
    for (std::size_t c = 0; c < cuts.size(); ++c) {
      if (c >= faceCuts.stretches.size() || faceCuts.stretches[c].empty()) continue;
      for (const Parted& group : partedBy(faceCuts, fine, c))
        for (std::size_t i = 0; i < group.pieces.size(); ++i)
          for (std::size_t j = i + 1; j < group.pieces.size(); ++j) {
            const std::vector<std::size_t>&one = cover[group.pieces[i]], &other = cover[group.pieces[j]];
            if (one.empty() && other.empty()) continue;
            if (one.empty() || other.empty()) {
              seen[c] |= bounds;
              const std::vector<std::size_t>& side = one.empty() ? other : one;
              bounded[c].insert(bounded[c].end(), side.begin(), side.end());
              continue;
            }
            const std::vector<std::size_t> both = common(one, other);
            if (both.empty())
              seen[c] |= between;
            else if (std::all_of(both.begin(), both.end(), [&](std::size_t a) { return owns(a, c); }))
              seen[c] |= slits;
            else
              seen[c] |= through;
          }
    }
  }
  std::vector<JoinedCut> parting;
  for (unsigned s : seen)
    parting.push_back((s & bounds) || !(s & (slits | between | through)) ? JoinedCut::bounds
                      : (s & slits)                                      ? JoinedCut::slits
                                                                         : JoinedCut::goes);
  if (bounding) {
    for (std::vector<std::size_t>& side : bounded) {
      std::sort(side.begin(), side.end());
      side.erase(std::unique(side.begin(), side.end()), side.end());
    }
    *bounding = std::move(bounded);
  }
  return parting;
}

namespace {

// Pieces joined into sets, each set named by one of its pieces.
class JoinedSets {
public:
  explicit JoinedSets(std::size_t count) : m_parent(count) {
    for (std::size_t i = 0; i < count; ++i) m_parent[i] = i;
  }
  std::size_t root(std::size_t i) {
    while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
    return i;
  }
  // False when they were one set already.
  bool join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    if (a == b) return false;
    m_parent[std::max(a, b)] = std::min(a, b);
    return true;
  }

private:
  std::vector<std::size_t> m_parent;
};

// The pieces of a joined region on one face, each with the piece of the
// region found unshaped that most of it came from.
struct JoinedOnFace {
  std::vector<std::pair<std::size_t, Area2D>> pieces;
  bool changed = false;
};

JoinedOnFace joinOnFace(const MbFaceShell& shell, std::size_t f, const ShellRegion& found,
                        const std::vector<SPtr<MbCurve3D>>& all, std::size_t plyCuts,
                        const std::vector<ShellRegion>& areas, const std::vector<std::vector<bool>>& ownCuts,
                        const RegionShaping& shaping, const std::optional<ShellParam>& start) {
  JoinedOnFace joined;
  const MbFace& face = *shell.GetFace(f);
  std::optional<MbCartPoint> startHere;
  if (start && start->faceIndex == f) startHere = start->uv;
  const FaceCuts faceCuts = cutsOfFace(face, all, startHere);
  const std::vector<Area2D> fine = cutByCurves(faceCuts.outline, faceCuts.allBut(all.size()));
  const std::vector<std::vector<std::size_t>> cover = coverOf(fine, areas, f);
  // The piece of `found` each fine piece lies in, if any.
  std::vector<std::optional<std::size_t>> in(fine.size());
  for (std::size_t q = 0; q < fine.size(); ++q) {
    double most = 0.5 * fine[q].area();
    for (std::size_t k = 0; k < found.pieces.size(); ++k)
      if (found.pieces[k].faceIndex == f)
        if (const double shared = overlapArea(fine[q], found.pieces[k].area); shared > most) {
          most = shared;
          in[q] = k;
        }
  }
  JoinedSets sets(fine.size());
  for (std::size_t i = 0; i < fine.size(); ++i)
    for (std::size_t j = i + 1; j < fine.size(); ++j)
      if (in[i] && in[j] && *in[i] == *in[j]) sets.join(i, j);
  auto owns = [&](std::size_t area, std::size_t cut) {
    return area < ownCuts.size() && cut < ownCuts[area].size() && ownCuts[area][cut];
  };
  // Which of the ply's cuts bound each fine piece: those it meets a piece
  // the ply does not cover across.
  std::vector<std::vector<bool>> bounds(fine.size(), std::vector<bool>(plyCuts, false));
  // The stretches of the cuts that slit the ply between two fine pieces.
  struct Slit {
    std::size_t one, other, cut;
    const Parted* group;
  };
  std::vector<std::vector<Parted>> groups(plyCuts);
  std::vector<Slit> slits;
  for (std::size_t c = 0; c < plyCuts; ++c) {
    if (faceCuts.stretches[c].empty()) continue;
    groups[c] = partedBy(faceCuts, fine, c);
    for (const Parted& group : groups[c])
      for (std::size_t i = 0; i < group.pieces.size(); ++i)
        for (std::size_t j = i + 1; j < group.pieces.size(); ++j) {
          const std::size_t p = group.pieces[i], q = group.pieces[j];
          if (!in[p] && !in[q]) continue;
          if (!in[p] || !in[q]) {
            bounds[in[p] ? p : q][c] = true;
            continue;
          }
          const std::vector<std::size_t> both = common(cover[p], cover[q]);
          if (!both.empty() && std::all_of(both.begin(), both.end(), [&](std::size_t a) { return owns(a, c); }))
            slits.push_back({p, q, c, &group});
          else if (sets.join(p, q))
            joined.changed = true;
        }
  }
  // Each fine piece shaped with the moves of the borders that bound it.
  const bool shaped = !shaping.empty();
  std::vector<std::vector<Area2D>> parts(fine.size());
  for (std::size_t q = 0; q < fine.size(); ++q) {
    if (!in[q]) continue;
    if (!shaped) {
      parts[q] = {fine[q]};
      continue;
    }
    RegionShaping own;
    own.moves.assign(all.size(), 0.0);
    for (std::size_t c = 0; c < plyCuts && c < shaping.moves.size(); ++c)
      if (bounds[q][c]) own.moves[c] = shaping.moves[c];
    own.holes = shaping.holes;
    parts[q] = shapePiece(face, fine[q], faceCuts, own);
  }
  // Each set as one: the strips the cuts took between its pieces closed.
  MbRect box;
  for (const MbCartPoint& p : faceCuts.outline) box.Include(p);
  const double weld = 1e-9 * std::max(box.right - box.left, box.top - box.bottom);
  const double slitWidth = std::max(1e3 * weld, 10.0 * Math::region);
  const double reach = 2.0 * (box.GetWidth() + box.GetHeight()) + 1.0;
  for (std::size_t q = 0; q < fine.size(); ++q) {
    if (!in[q] || sets.root(q) != q) continue;
    std::vector<Area2D> set;
    for (std::size_t p = q; p < fine.size(); ++p)
      if (in[p] && sets.root(p) == q) set.insert(set.end(), parts[p].begin(), parts[p].end());
    std::vector<Area2D> united = unionAreas(set, weld);
    // A slit whose two sides the set joins elsewhere (round the end of the
    // slit, where the cut lies between areas) is taken out of it again: a
    // strip along the cut where it runs between its two sides, wide enough
    // that its sides stay two points apart (see Math::region).
    std::vector<Area2D> gaps;
    for (const Slit& slit : slits)
      if (sets.root(slit.one) == q && sets.root(slit.other) == q) {
        const std::vector<Area2D> strip = stripAlong(faceCuts.stretches[slit.cut], slitWidth, reach);
        for (Area2D& gap : combineAreas(strip, {slit.group->room}, AreaOperation::intersect))
          gaps.push_back(std::move(gap));
      }
    if (!gaps.empty()) {
      united = combineAreas(united, gaps, AreaOperation::subtract);
      joined.changed = true;
    }
    for (Area2D& piece : united)
      if (piece.area() > 1e-9 * fine[q].area()) joined.pieces.emplace_back(*in[q], std::move(piece));
  }
  return joined;
}

}  // namespace

std::optional<ShellRegion> joinedRegion(const MbFaceShell& shell, const ShellRegion& found,
                                        const std::vector<SPtr<MbCurve3D>>& cuts,
                                        const std::vector<SPtr<MbCurve3D>>& others,
                                        const std::vector<ShellRegion>& areas,
                                        const std::vector<std::vector<bool>>& ownCuts, const RegionShaping& shaping,
                                        const std::optional<ShellParam>& start) {
  std::vector<SPtr<MbCurve3D>> all = cuts;
  all.insert(all.end(), others.begin(), others.end());
  std::vector<JoinedOnFace> faces(shell.GetFacesCount());
  bool changed = !shaping.empty();
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (std::none_of(found.pieces.begin(), found.pieces.end(), [f](const FacePiece& p) { return p.faceIndex == f; }))
      continue;
    faces[f] = joinOnFace(shell, f, found, all, cuts.size(), areas, ownCuts, shaping, start);
    changed = changed || faces[f].changed;
  }
  if (!changed) return found;
  // In the order of the pieces they came from, the start's first.
  ShellRegion region;
  for (std::size_t k = 0; k < found.pieces.size(); ++k)
    for (auto& [from, piece] : faces[found.pieces[k].faceIndex].pieces)
      if (from == k) region.pieces.push_back({found.pieces[k].faceIndex, std::move(piece)});
  if (!start) return region;
  const MbFace& first = *shell.GetFace(start->faceIndex);
  auto holdsStart = [&](const FacePiece& piece) {
    return piece.faceIndex == start->faceIndex && holdsPoint(piece.area, start->uv, 10.0 * paramTolerance(first));
  };
  auto held = std::find_if(region.pieces.begin(), region.pieces.end(), holdsStart);
  if (held == region.pieces.end()) return std::nullopt;
  std::rotate(region.pieces.begin(), held, held + 1);
  return region;
}

}  // namespace ocm3D
