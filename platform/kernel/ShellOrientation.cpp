#include "ShellOrientation.h"

#include "MbMeshSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// Pieces a side of a parameter box is cut into.
constexpr int kPiecesPerSide = 32;
// Two pieces run along each other when their directions are within about 25
// degrees.
constexpr double kAlong = 0.9;

// One piece of a face's boundary: a chord of it, running the way the face's
// sense makes it run, with how far the boundary strays from the chord.
struct BoundaryPiece {
  MbCartPoint3D a, b;
  MbVector3D direction;  // unit, a to b
  double sag = 0.0;
  MbCartPoint3D middle;  // on the boundary itself
  std::size_t face = 0;
  std::size_t side = 0;  // pieces of one side of a face never meet each other
};

double distanceToChord(const MbCartPoint3D& p, const MbCartPoint3D& a, const MbCartPoint3D& b) {
  const MbVector3D ab = b - a;
  const double length2 = ab.Length2();
  const double t = length2 > 0.0 ? std::clamp((p - a).Dot(ab) / length2, 0.0, 1.0) : 0.0;
  return p.DistanceToPoint(a + ab * t);
}

// The boundary of a face over a parameter box: its four sides walked around
// the box, each piece turned so that it runs with the face on its left seen
// from the face's normal.
void boxBoundary(const MbFace& face, std::size_t index, std::vector<BoundaryPiece>& pieces) {
  const double u0 = face.GetUMin(), u1 = face.GetUMax(), v0 = face.GetVMin(), v1 = face.GetVMax();
  if (!(u1 > u0) || !(v1 > v0)) return;
  // Each side: its start and end in (u, v) and the step into the face.
  const double du = (u1 - u0) * 1e-4, dv = (v1 - v0) * 1e-4;
  const struct {
    double us, vs, ue, ve, iu, iv;
  } sides[4] = {{u0, v0, u1, v0, 0.0, dv}, {u1, v0, u1, v1, -du, 0.0}, {u1, v1, u0, v1, 0.0, -dv},
                {u0, v1, u0, v0, du, 0.0}};
  for (std::size_t s = 0; s < 4; ++s) {
    const auto& side = sides[s];
    auto at = [&side](double f) {
      return std::pair{side.us + (side.ue - side.us) * f, side.vs + (side.ve - side.vs) * f};
    };
    for (int k = 0; k < kPiecesPerSide; ++k) {
      const auto [ua, va] = at(double(k) / kPiecesPerSide);
      const auto [ub, vb] = at(double(k + 1) / kPiecesPerSide);
      const auto [um, vm] = at((k + 0.5) / kPiecesPerSide);
      BoundaryPiece piece;
      MbCartPoint3D inner;
      MbVector3D normal;
      if (!face.PointOn(ua, va, piece.a) || !face.PointOn(ub, vb, piece.b) || !face.PointOn(um, vm, piece.middle) ||
          !face.PointOn(um + side.iu, vm + side.iv, inner) || !face.Normal(um, vm, normal))
        continue;
      const MbVector3D chord = piece.b - piece.a;
      if (chord.IsZero()) continue;  // a side shrunk to a point
      // Walking with the face on the left: along inward x normal.
      const MbVector3D walk = (inner - piece.middle).Cross(normal);
      if (walk.Dot(chord) < 0.0) std::swap(piece.a, piece.b);
      piece.direction = (piece.b - piece.a).Unit();
      piece.sag = distanceToChord(piece.middle, piece.a, piece.b);
      piece.face = index;
      piece.side = s;
      pieces.push_back(piece);
    }
  }
}

// The boundary of a mesh face: the triangle edges no other triangle shares,
// along the winding (against it for a face of the other sense).
void meshBoundary(const MbFace& face, const MbMeshSurface& surface, std::size_t index,
                  std::vector<BoundaryPiece>& pieces) {
  const MbPolymesh& mesh = surface.GetMesh();
  const auto& points = mesh.GetPoints();
  std::map<std::pair<std::size_t, std::size_t>, int> uses;
  std::vector<std::pair<std::size_t, std::size_t>> directed;
  for (const MbPolymesh::Triangle& t : mesh.GetTriangles()) {
    if (std::any_of(t.begin(), t.end(), [&](std::size_t k) { return k >= points.size(); })) continue;
    for (int e = 0; e < 3; ++e) {
      const std::size_t from = t[e], to = t[(e + 1) % 3];
      ++uses[std::minmax(from, to)];
      directed.emplace_back(from, to);
    }
  }
  for (const auto& [from, to] : directed) {
    if (uses[std::minmax(from, to)] != 1) continue;
    BoundaryPiece piece;
    piece.a = face.IsSameSense() ? points[from] : points[to];
    piece.b = face.IsSameSense() ? points[to] : points[from];
    if ((piece.b - piece.a).IsZero()) continue;
    piece.direction = (piece.b - piece.a).Unit();
    piece.middle = piece.a + (piece.b - piece.a) * 0.5;
    piece.face = index;
    piece.side = pieces.size();  // each edge a side of its own
    pieces.push_back(piece);
  }
}

// Pieces by the cells of a grid they come near, so that each middle is
// compared with the pieces around it only.
class PieceGrid {
public:
  PieceGrid(const std::vector<BoundaryPiece>& pieces, double tolerance) {
    for (const BoundaryPiece& p : pieces)
      m_cell = std::max(m_cell, p.a.DistanceToPoint(p.b) + 2.0 * (p.sag + tolerance));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const BoundaryPiece& p = pieces[i];
      const double reach = p.sag + tolerance;
      const auto lo = key(std::min(p.a.x, p.b.x) - reach, std::min(p.a.y, p.b.y) - reach, std::min(p.a.z, p.b.z) - reach);
      const auto hi = key(std::max(p.a.x, p.b.x) + reach, std::max(p.a.y, p.b.y) + reach, std::max(p.a.z, p.b.z) + reach);
      for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
        for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
          for (std::int64_t z = lo[2]; z <= hi[2]; ++z) m_cells[pack({x, y, z})].push_back(i);
    }
  }
  const std::vector<std::size_t>* near(const MbCartPoint3D& p) const {
    auto found = m_cells.find(pack(key(p.x, p.y, p.z)));
    return found == m_cells.end() ? nullptr : &found->second;
  }

private:
  std::array<std::int64_t, 3> key(double x, double y, double z) const {
    return {cellOf(x), cellOf(y), cellOf(z)};
  }
  // Far coordinates share the outermost cells rather than overflow.
  std::int64_t cellOf(double c) const {
    const double cell = std::floor(c / m_cell);
    return std::isfinite(cell) ? std::int64_t(std::clamp(cell, -1e15, 1e15)) : 0;
  }
  static std::uint64_t pack(const std::array<std::int64_t, 3>& k) {
    return (std::uint64_t(k[0]) * 73856093u) ^ (std::uint64_t(k[1]) * 19349663u) ^ (std::uint64_t(k[2]) * 83492791u);
  }

  double m_cell = 1e-9;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_cells;
};

std::vector<BoundaryPiece> boundaryPieces(const std::vector<SPtr<MbFace>>& faces) {
  std::vector<BoundaryPiece> pieces;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (!faces[i] || !faces[i]->GetSurface()) continue;
    if (const auto* mesh = dynamic_cast<const MbMeshSurface*>(faces[i]->GetSurface().get()))
      meshBoundary(*faces[i], *mesh, i, pieces);
    else
      boxBoundary(*faces[i], i, pieces);
  }
  return pieces;
}

// Whether q runs along p: near it and within about 25 degrees of it.
bool runsAlong(const BoundaryPiece& p, const BoundaryPiece& q, double tolerance) {
  if (q.face == p.face && q.side == p.side) return false;
  return std::abs(p.direction.Dot(q.direction)) >= kAlong && distanceToChord(p.middle, q.a, q.b) <= q.sag + tolerance;
}

}  // namespace

std::size_t freeBoundaryPieces(const std::vector<SPtr<MbFace>>& faces, double tolerance) {
  const std::vector<BoundaryPiece> pieces = boundaryPieces(faces);
  const PieceGrid grid(pieces, tolerance);
  std::size_t free = 0;
  for (const BoundaryPiece& p : pieces) {
    const std::vector<std::size_t>* near = grid.near(p.middle);
    if (!near || std::none_of(near->begin(), near->end(),
                              [&](std::size_t k) { return runsAlong(p, pieces[k], tolerance); }))
      ++free;
  }
  return free;
}

MbShellOrientation orientShellFaces(const std::vector<SPtr<MbFace>>& faces, double tolerance) {
  MbShellOrientation result;
  result.flip.assign(faces.size(), false);
  const std::vector<BoundaryPiece> pieces = boundaryPieces(faces);
  // Votes per pair of faces: pieces running the opposite way (they agree)
  // against the same way (one of them is to turn).
  std::map<std::pair<std::size_t, std::size_t>, std::pair<int, int>> votes;
  const PieceGrid grid(pieces, tolerance);
  for (const BoundaryPiece& p : pieces) {
    const std::vector<std::size_t>* near = grid.near(p.middle);
    if (!near) continue;
    for (std::size_t k : *near) {
      const BoundaryPiece& q = pieces[k];
      if (!runsAlong(p, q, tolerance)) continue;
      const double along = p.direction.Dot(q.direction);
      auto& vote = votes[std::minmax(p.face, q.face)];
      (along < 0.0 ? vote.first : vote.second) += 1;
    }
  }
  // Neighbours with whether they are to be turned against each other.
  std::vector<std::vector<std::pair<std::size_t, bool>>> neighbours(faces.size());
  for (const auto& [pair, vote] : votes) {
    const bool turn = vote.second > vote.first;
    neighbours[pair.first].emplace_back(pair.second, turn);
    if (pair.second != pair.first) neighbours[pair.second].emplace_back(pair.first, turn);
  }
  std::vector<int> set(faces.size(), -1);
  for (std::size_t start = 0; start < faces.size(); ++start) {
    if (set[start] >= 0) continue;
    set[start] = int(start);
    std::vector<std::size_t> members{start};
    bool twoSided = true;
    for (std::size_t n = 0; n < members.size(); ++n) {
      const std::size_t face = members[n];
      for (const auto& [other, turn] : neighbours[face]) {
        const bool wanted = result.flip[face] != turn;
        if (set[other] < 0) {
          set[other] = int(start);
          result.flip[other] = wanted;
          members.push_back(other);
        } else if (result.flip[other] != wanted) {
          twoSided = false;
        }
      }
    }
    if (twoSided) continue;
    std::sort(members.begin(), members.end());
    result.orientable = false;
    result.conflict = members;
    result.flip.assign(faces.size(), false);
    return result;
  }
  return result;
}

std::vector<SPtr<MbFace>> turnedFaces(const std::vector<SPtr<MbFace>>& faces, const std::vector<bool>& flip) {
  std::vector<SPtr<MbFace>> turned;
  turned.reserve(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (faces[i] && i < flip.size() && flip[i])
      turned.push_back(std::make_shared<MbFace>(faces[i]->GetSurface(), faces[i]->GetName(), !faces[i]->IsSameSense()));
    else
      turned.push_back(faces[i]);
  }
  return turned;
}
