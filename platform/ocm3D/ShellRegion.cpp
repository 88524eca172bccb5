#include "ShellRegion.h"

#include "HostGeometry.h"

#include "MbPlane.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace ocm3D {

namespace {

// How many equal pieces each straight piece of a cut is looked at in, to
// find where it leaves a curved face.
constexpr int kCutSamples = 32;

bool isPlane(const MbFace& face) {
  return dynamic_cast<const MbPlane*>(face.GetSurface().get()) != nullptr;
}

double extentOf(const MbFace& face) {
  return std::max({face.GetUMax() - face.GetUMin(), face.GetVMax() - face.GetVMin(), 1e-9});
}

// The tolerance in a face's parameters below which two parameters are one.
double paramTolerance(const MbFace& face) {
  return 1e-7 * extentOf(face);
}

Loop2D parameterBox(const MbFace& face) {
  return {{face.GetUMin(), face.GetVMin()},
          {face.GetUMax(), face.GetVMin()},
          {face.GetUMax(), face.GetVMax()},
          {face.GetUMin(), face.GetVMax()}};
}

bool inBox(const MbFace& face, const MbCartPoint& uv, double tolerance) {
  return uv.x >= face.GetUMin() - tolerance && uv.x <= face.GetUMax() + tolerance &&
         uv.y >= face.GetVMin() - tolerance && uv.y <= face.GetVMax() + tolerance;
}

// The parameters of `point` when it lies within `tolerance` (mm) of the
// face's surface (of a plane: of the whole plane).
std::optional<MbCartPoint> onSurface(const MbFace& face, const MbCartPoint3D& point, double tolerance) {
  MbCartPoint uv;
  MbCartPoint3D there;
  if (!detail::surfaceParams(face, point, uv) || !face.PointOn(uv.x, uv.y, there)) return std::nullopt;
  if (there.DistanceToPoint(point) > tolerance) return std::nullopt;
  return uv;
}

// The stretches of an open curve that lie on the face, in its parameters;
// only those that reach the face's box.
std::vector<Loop2D> stretchesOn(const MbFace& face, const MbCurve3D& curve) {
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  std::vector<MbCartPoint3D> samples;
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
    for (int k = 0; k < kCutSamples; ++k) {
      const double t = static_cast<double>(k) / kCutSamples;
      samples.push_back(vertices[i] + (vertices[i + 1] - vertices[i]) * t);
    }
  if (!vertices.empty()) samples.push_back(vertices.back());

  std::vector<Loop2D> stretches;
  Loop2D run;
  bool reachesBox = false;
  auto close = [&] {
    if (run.size() >= 2 && reachesBox) stretches.push_back(run);
    run.clear();
    reachesBox = false;
  };
  const double tolerance = paramTolerance(face);
  for (const MbCartPoint3D& p : samples) {
    std::optional<MbCartPoint> uv = onSurface(face, p, Math::lengthAccuracy);
    if (!uv) {
      close();
      continue;
    }
    reachesBox = reachesBox || inBox(face, *uv, tolerance);
    if (run.empty() || !run.back().IsSame(*uv, tolerance)) run.push_back(*uv);
  }
  close();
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

// The pieces of one face: its outline (a closed cut lying on it, else its
// parameter box) cut by the stretches of the open cuts on it.
std::vector<Area2D> piecesOfFace(const MbFace& face, const std::vector<SPtr<MbCurve3D>>& cuts,
                                 const std::optional<MbCartPoint>& start) {
  std::optional<Loop2D> outline;
  std::vector<Loop2D> open;
  for (const SPtr<MbCurve3D>& curve : cuts) {
    if (!curve) continue;
    if (!curve->IsClosed()) {
      for (Loop2D& stretch : stretchesOn(face, *curve)) open.push_back(std::move(stretch));
      continue;
    }
    if (!liesOn(face, *curve)) continue;
    Loop2D loop = detail::parameterOutline(&face, *curve).GetPoints();
    const bool better = !outline || (start && !loopHolds(*outline, *start) && loopHolds(loop, *start));
    if (better) outline = std::move(loop);
  }
  return cutByCurves(outline.value_or(parameterBox(face)), open);
}

// Points along those edges of the piece's loops that lie on a side of the
// face's parameter box, in space: where the piece may meet another face.
std::vector<MbCartPoint3D> pointsOnSides(const MbFace& face, const Area2D& piece) {
  const double tolerance = 10.0 * paramTolerance(face);
  auto side = [&](const MbCartPoint& a, const MbCartPoint& b) {
    auto near = [tolerance](double x, double y) { return std::fabs(x - y) <= tolerance; };
    return (near(a.x, face.GetUMin()) && near(b.x, face.GetUMin())) ||
           (near(a.x, face.GetUMax()) && near(b.x, face.GetUMax())) ||
           (near(a.y, face.GetVMin()) && near(b.y, face.GetVMin())) ||
           (near(a.y, face.GetVMax()) && near(b.y, face.GetVMax()));
  };
  std::vector<MbCartPoint3D> points;
  auto walk = [&](const Loop2D& loop) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const MbCartPoint& a = loop[i];
      const MbCartPoint& b = loop[(i + 1) % loop.size()];
      if (!side(a, b) || a.IsSame(b, tolerance)) continue;
      for (double t : {0.125, 0.375, 0.625, 0.875}) {
        MbCartPoint3D p;
        const MbCartPoint uv = a + (b - a) * t;
        if (face.PointOn(uv.x, uv.y, p)) points.push_back(p);
      }
    }
  };
  walk(piece.outer);
  for (const Loop2D& hole : piece.holes) walk(hole);
  return points;
}

// The area element |Su x Sv| of the face at (u, v), by central differences.
double areaElement(const MbFace& face, double u, double v) {
  const double h = 1e-6 * extentOf(face);
  MbCartPoint3D u0, u1, v0, v1;
  if (!face.PointOn(u - h, v, u0) || !face.PointOn(u + h, v, u1) || !face.PointOn(u, v - h, v0) ||
      !face.PointOn(u, v + h, v1))
    return 0.0;
  return ((u1 - u0) * (0.5 / h)).Cross((v1 - v0) * (0.5 / h)).Length();
}

// The area element integrated over the loop, signed by its turn: fan
// triangles from its first point, each split into 16 for the sampling.
double loopIntegral(const MbFace& face, const Loop2D& loop) {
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

}  // namespace

std::optional<ShellRegion> regionOnShell(const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
                                         const std::optional<ShellParam>& start) {
  if (shell.IsEmpty()) return std::nullopt;
  const std::size_t startFace = start ? start->faceIndex : 0;
  if (!shell.GetFace(startFace)) return std::nullopt;

  std::vector<FacePiece> all;
  for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
    std::optional<MbCartPoint> startHere;
    if (start && start->faceIndex == f) startHere = start->uv;
    for (Area2D& piece : piecesOfFace(*shell.GetFace(f), cuts, startHere)) all.push_back({f, std::move(piece)});
  }

  // The piece to grow from.
  const MbFace& first = *shell.GetFace(startFace);
  std::optional<std::size_t> seed;
  MbCartPoint keep;
  if (start) {
    keep = start->uv;
  } else {
    MbRect box;
    for (const FacePiece& piece : all)
      if (piece.faceIndex == startFace)
        for (const MbCartPoint& p : piece.area.outer) box.Include(p);
    keep = MbCartPoint(0.5 * (box.left + box.right), 0.5 * (box.bottom + box.top));
  }
  for (std::size_t i = 0; i < all.size() && !seed; ++i)
    if (all[i].faceIndex == startFace && holdsPoint(all[i].area, keep, 10.0 * paramTolerance(first))) seed = i;
  if (!seed && !start)
    for (std::size_t i = 0; i < all.size() && !seed; ++i)
      if (all[i].faceIndex == startFace) seed = i;  // the largest piece of the face
  if (!seed) return std::nullopt;

  // Grow across the shared edges.
  std::vector<bool> taken(all.size(), false);
  std::deque<std::size_t> queue{*seed};
  taken[*seed] = true;
  ShellRegion region;
  while (!queue.empty()) {
    const std::size_t i = queue.front();
    queue.pop_front();
    region.pieces.push_back(all[i]);
    for (const MbCartPoint3D& p : pointsOnSides(*shell.GetFace(all[i].faceIndex), all[i].area)) {
      for (std::size_t j = 0; j < all.size(); ++j) {
        if (taken[j] || all[j].faceIndex == all[i].faceIndex) continue;
        const MbFace& face = *shell.GetFace(all[j].faceIndex);
        std::optional<MbCartPoint> uv = onSurface(face, p, Math::lengthAccuracy);
        if (!uv || !inBox(face, *uv, 10.0 * paramTolerance(face))) continue;
        if (!holdsPoint(all[j].area, *uv, 10.0 * paramTolerance(face))) continue;
        taken[j] = true;
        queue.push_back(j);
      }
    }
  }
  return region;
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

}  // namespace ocm3D
