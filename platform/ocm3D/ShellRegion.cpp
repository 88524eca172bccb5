#include "ShellRegion.h"

#include "HostGeometry.h"
#include "Triangulation.h"

#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbRect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>

namespace ocm3D {

namespace {

// How many points of each straight piece of a cut are looked at to find
// whether it passes through a face's box.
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

// A face's parameter box and the tolerance (10 paramTolerance) within which
// parameters count as on it, read once for the many points of a loop.
struct FaceBox {
  explicit FaceBox(const MbFace& face)
      : uMin(face.GetUMin()),
        uMax(face.GetUMax()),
        vMin(face.GetVMin()),
        vMax(face.GetVMax()),
        tolerance(10.0 * paramTolerance(face)) {}
  // As inBox with the box's tolerance.
  bool holds(const MbCartPoint& uv) const {
    return uv.x >= uMin - tolerance && uv.x <= uMax + tolerance && uv.y >= vMin - tolerance && uv.y <= vMax + tolerance;
  }
  double uMin, uMax, vMin, vMax, tolerance;
};

// The parameters of `point` when it lies within `tolerance` (mm) of the
// face's surface (of a plane: of the whole plane).
std::optional<MbCartPoint> onSurface(const MbFace& face, const MbCartPoint3D& point, double tolerance) {
  MbCartPoint uv;
  MbCartPoint3D there;
  if (!detail::surfaceParams(face, point, uv) || !face.PointOn(uv.x, uv.y, there)) return std::nullopt;
  if (there.DistanceToPoint(point) > tolerance) return std::nullopt;
  return uv;
}

// The stretches of an open curve that lie on the face, in its parameters:
// runs of vertices on the face's surface (on a plane, anywhere in the plane)
// of which some piece passes through the face's box.
std::vector<Loop2D> stretchesOn(const MbFace& face, const MbCurve3D& curve) {
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  const double tolerance = paramTolerance(face);
  // A closed curve that leaves the face is walked from a place off it, so
  // that no stretch is broken where the curve closes.
  if (curve.IsClosed() && vertices.size() > 2) {
    vertices.pop_back();
    auto off = std::find_if(vertices.begin(), vertices.end(),
                            [&](const MbCartPoint3D& p) { return !onSurface(face, p, Math::lengthAccuracy); });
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
  for (const MbCartPoint3D& p : vertices) {
    std::optional<MbCartPoint> uv = onSurface(face, p, Math::lengthAccuracy);
    if (!uv) {
      close();
      continue;
    }
    if (!run.empty())
      if (std::optional<std::pair<MbCartPoint, MbCartPoint>> seam = overSeam(run.back(), *uv)) {
        add(seam->first);
        close();
        add(seam->second);
      }
    add(*uv);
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

// The cuts of one face: its outline (a closed cut lying on it, else its
// parameter box) and, per cut, the stretches of an open cut on it.
struct FaceCuts {
  Loop2D outline;
  std::vector<std::vector<Loop2D>> stretches;
  std::vector<Loop2D> allBut(std::size_t skipped) const {
    std::vector<Loop2D> open;
    for (std::size_t i = 0; i < stretches.size(); ++i)
      if (i != skipped) open.insert(open.end(), stretches[i].begin(), stretches[i].end());
    return open;
  }
};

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
    if (!curve->IsClosed() || !liesOn(face, *curve)) {
      found.stretches[i] = stretchesOn(face, *curve);
      continue;
    }
    Loop2D loop = detail::parameterOutline(&face, *curve).GetPoints();
    const bool better = !outline || (start && !loopHolds(*outline, *start) && loopHolds(loop, *start));
    if (better) outline = std::move(loop);
  }
  found.outline = outline.value_or(parameterBox(face));
  return found;
}

// A point of a piece's border on a side of its face's parameter box: its
// parameters there and its place in space.
struct SidePoint {
  MbCartPoint uv;
  MbCartPoint3D point;
};

// Points along those edges of the piece's loops that lie on a side of the
// face's parameter box: where the piece may meet another face, or itself
// across a seam.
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

// A side point's partners across the face's seams: at most one per shift
// by the box's width or height either way.
class SeamPartners {
public:
  void add(const MbCartPoint& uv) { m_uv[m_count++] = uv; }
  const MbCartPoint* begin() const { return m_uv.data(); }
  const MbCartPoint* end() const { return m_uv.data() + m_count; }

private:
  std::array<MbCartPoint, 4> m_uv;
  std::size_t m_count = 0;
};

// Where a point on a side of the face's parameter box lies again on the
// opposite side: the face closes on itself there (a sphere's or cylinder's
// seam). None on a face that does not close. The point's own parameters are
// shifted across, never found again from its place in space: a point on the
// seam may project to either side of it. `box` is the face's.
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

// The derivative of the face's point along u (`alongU`) or v at (u, v): a
// central difference refined once by Richardson's rule, so that both the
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

// The face's point at parameters `uv`, and whether it has one there.
struct FaceSample {
  MbCartPoint3D point;
  bool on = false;
};

FaceSample sampleAt(const MbFace& face, const MbCartPoint& uv) {
  FaceSample sample;
  sample.on = face.PointOn(uv.x, uv.y, sample.point);
  return sample;
}

// A loop dense in a face's parameters (see denseLoop) with the face's point
// at each of its points.
struct DenseLoop {
  Loop2D uv;
  std::vector<FaceSample> samples;
};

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

}  // namespace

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

namespace {

// The outline (see regionOutline); `outers`, when given, gets the dense
// outer loop of each piece, in the order of the pieces (empty for a piece
// whose face the shell lacks).
std::vector<OutlineLoop> outlineOf(const MbFaceShell& shell, const ShellRegion& region, double sag,
                                   std::vector<DenseLoop>* outers) {
  const std::vector<RegionFace> faces = regionFaces(shell, region);
  std::vector<OutlineRun> runs;
  if (outers) outers->resize(region.pieces.size());
  for (std::size_t i = 0; i < region.pieces.size(); ++i) {
    const FacePiece& piece = region.pieces[i];
    auto own =
        std::find_if(faces.begin(), faces.end(), [&](const RegionFace& f) { return f.faceIndex == piece.faceIndex; });
    if (own == faces.end()) continue;
    DenseLoop outer = denseSamples(*own->face, piece.area.outer, sag);
    runsOfLoop(faces, *own, outer, false, runs);
    if (outers) (*outers)[i] = std::move(outer);
    for (const Loop2D& hole : piece.area.holes)
      runsOfLoop(faces, *own, denseSamples(*own->face, hole, sag), true, runs);
  }
  return joinRuns(std::move(runs));
}

}  // namespace

std::vector<OutlineLoop> regionOutline(const MbFaceShell& shell, const ShellRegion& region, double sag) {
  return outlineOf(shell, region, sag, nullptr);
}

namespace {

// The dense loop triangulated in the face's parameters and carried onto the
// face with the face's normals, appended to the grid.
void appendMesh(MbFloatGrid& grid, const MbFace& face, const DenseLoop& dense) {
  Loop2D uv;
  std::vector<MbCartPoint3D> points;
  uv.reserve(dense.uv.size());
  points.reserve(dense.uv.size());
  for (std::size_t i = 0; i < dense.uv.size(); ++i) {
    if (!dense.samples[i].on) continue;
    uv.push_back(dense.uv[i]);
    points.push_back(dense.samples[i].point);
  }
  if (points.size() < 3) return;
  const auto base = static_cast<std::uint32_t>(grid.GetPointsCount());
  std::vector<MbVector3D> normals(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    face.Normal(uv[i].x, uv[i].y, normals[i]);
    grid.AddPoint(MbFloatPoint3D(points[i]), MbFloatVector3D(normals[i]));
  }
  // The triangles run counter-clockwise in the parameters. On a face whose
  // normal that turns them away from (a face of the other sense) they are
  // all turned over, so that the mesh faces the way its normals do.
  const std::vector<detail::IndexTriangle> triangles = detail::triangulate(uv);
  double facing = 0.0;
  for (const detail::IndexTriangle& t : triangles) {
    const MbVector3D side = (points[t[1]] - points[t[0]]).Cross(points[t[2]] - points[t[0]]);
    facing += side.Dot(normals[t[0]] + normals[t[1]] + normals[t[2]]);
  }
  for (const detail::IndexTriangle& t : triangles)
    facing < 0.0 ? grid.AddTriangle(base + t[0], base + t[2], base + t[1])
                 : grid.AddTriangle(base + t[0], base + t[1], base + t[2]);
}

// The mesh (see regionMesh); `outers`, when given, holds the dense outer
// loop of each piece (as outlineOf gives them), taken for the pieces
// without holes, whose one part is the piece itself.
SPtr<MbFloatGrid> meshOf(const MbFaceShell& shell, const ShellRegion& region, double sag,
                         const std::vector<DenseLoop>* outers) {
  auto grid = std::make_shared<MbFloatGrid>();
  for (std::size_t i = 0; i < region.pieces.size(); ++i) {
    const FacePiece& piece = region.pieces[i];
    const MbFace* face = shell.GetFace(piece.faceIndex);
    if (!face) continue;
    if (outers && piece.area.holes.empty()) {
      appendMesh(*grid, *face, (*outers)[i]);
      continue;
    }
    for (const Area2D& part : withoutHoles(piece.area)) appendMesh(*grid, *face, denseSamples(*face, part.outer, sag));
  }
  return grid;
}

}  // namespace

// A piece with holes is meshed in pieces without.
SPtr<MbFloatGrid> regionMesh(const MbFaceShell& shell, const ShellRegion& region, double sag) {
  return meshOf(shell, region, sag, nullptr);
}

RegionDrawing regionDrawing(const MbFaceShell& shell, const ShellRegion& region, double sag) {
  RegionDrawing drawing;
  std::vector<DenseLoop> outers;
  drawing.loops = outlineOf(shell, region, sag, &outers);
  drawing.mesh = meshOf(shell, region, sag, &outers);
  return drawing;
}

bool RegionShaping::empty() const {
  return holes.empty() && std::none_of(moves.begin(), moves.end(), [](double m) { return m != 0.0; });
}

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
    if (!hole || !hole->IsClosed() || !liesOn(face, *hole)) continue;
    const Area2D cut{detail::parameterOutline(&face, *hole).GetPoints(), {}};
    each([&](const Area2D& p) { return combineAreas({p}, {cut}, AreaOperation::subtract); });
  }
  return pieces;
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
// another face the point found on its surface, on the same face only one of
// the point's partners across a seam (`across`).
bool reachedFrom(const MbFaceShell& shell, const FacePiece& from, const FacePiece& to, SideOnFaces& side,
                 const SeamPartners& across) {
  const MbFace& face = *shell.GetFace(to.faceIndex);
  const double tolerance = 10.0 * paramTolerance(face);
  if (to.faceIndex == from.faceIndex)
    return std::any_of(across.begin(), across.end(),
                       [&](const MbCartPoint& uv) { return holdsPoint(to.area, uv, tolerance); });
  const std::optional<MbCartPoint>& uv = side.on(to.faceIndex);
  return uv && holdsPoint(to.area, *uv, tolerance);
}

// The pieces reached from piece `seed` across the shared edges and seams,
// in the order they are reached, the seed first.
ShellRegion grownFrom(const MbFaceShell& shell, const std::vector<FacePiece>& all, std::size_t seed) {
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
      SideOnFaces onFaces(shell, side);
      for (std::size_t j = 0; j < all.size(); ++j) {
        if (taken[j] || !reachedFrom(shell, all[i], all[j], onFaces, across)) continue;
        taken[j] = true;
        queue.push_back(j);
      }
    }
  }
  return region;
}

}  // namespace

std::optional<ShellRegion> regionOnShell(const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
                                         const std::optional<ShellParam>& start, const RegionShaping& shaping) {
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
  ShellRegion region = grownFrom(shell, all, *seed);
  if (shaping.empty()) return region;

  // The shaped pieces, the one holding the start first.
  ShellRegion shaped;
  for (const FacePiece& piece : region.pieces) {
    const MbFace& face = *shell.GetFace(piece.faceIndex);
    for (Area2D& area : shapePiece(face, piece.area, faceCuts[piece.faceIndex], shaping))
      if (area.area() > 0.0) shaped.pieces.push_back({piece.faceIndex, std::move(area)});
  }
  auto holdsStart = [&](const FacePiece& piece) {
    return piece.faceIndex == startFace && holdsPoint(piece.area, keep, 10.0 * paramTolerance(first));
  };
  auto found = std::find_if(shaped.pieces.begin(), shaped.pieces.end(), holdsStart);
  if (found == shaped.pieces.end()) return std::nullopt;
  std::rotate(shaped.pieces.begin(), found, found + 1);
  return shaped;
}

bool insideClosedCurve(const MbFaceShell& shell, const MbCurve3D& curve, const ShellParam& place) {
  if (!curve.IsClosed()) return true;
  for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
    const MbFace& face = *shell.GetFace(f);
    if (!liesOn(face, curve)) continue;
    return f == place.faceIndex &&
           loopHolds(detail::parameterOutline(&face, curve).GetPoints(), place.uv, 10.0 * paramTolerance(face));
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

std::vector<MbCartPoint3D> outlineAlong(const std::vector<OutlineLoop>& loops, const MbCurve3D& cut, double offset,
                                        double sag) {
  std::vector<MbCartPoint3D> line, run;
  cut.GetVertices(line);
  offset = std::fabs(offset);
  const double tolerance = std::max(sag, 1e-3) + 0.02 * offset;
  for (const OutlineLoop& loop : loops) {
    std::vector<bool> near;
    for (const MbCartPoint3D& p : loop.points)
      near.push_back(std::fabs(distanceToPolyline(p, line) - offset) <= tolerance);
    if (std::vector<MbCartPoint3D> found = longestRun(loop.points, near); found.size() > run.size())
      run = std::move(found);
  }
  if (run.size() < 2) run.clear();
  return run;
}

}  // namespace ocm3D
