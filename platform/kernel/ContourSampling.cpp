#include "ContourSampling.h"

#include "ContourRefine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A bound on the parts of one piece, so that a tiny step cannot exhaust
// memory.
constexpr double maxPartsPerPiece = 100000.0;

// How near the shell a vertex lies to count as on it, mm.
constexpr double onShellTolerance = 1e-4;

bool liesOnShell(const MbFaceShell* shell, const MbCartPoint3D& point) {
  MbShellPoint foot;
  return shell && shell->NearPointProjection(point, foot) && (foot.point - point).Length() <= onShellTolerance;
}

// The vertices with every piece longer than `straightLen` cut into equal
// parts. The cuts of a piece whose two ends lie on the shell are laid onto
// it at their nearest points: across a curved face the piece is a chord
// under or over the surface, and a cut left on it would stand off the
// surface by up to the chord's sag, between the points that the curve
// density then lays on the surface beside it (the outline would zigzag
// to it and back).
std::vector<MbCartPoint3D> subdivide(const std::vector<MbCartPoint3D>& vertices, double straightLen,
                                     const MbFaceShell* shell) {
  std::vector<MbCartPoint3D> samples;
  bool previousOnShell = false;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const bool onShell = straightLen > 0.0 && liesOnShell(shell, vertices[i]);
    if (i > 0 && straightLen > 0.0) {
      const MbVector3D piece = vertices[i] - vertices[i - 1];
      const double parts = std::min(std::ceil(piece.Length() / straightLen), maxPartsPerPiece);
      for (double k = 1.0; k < parts; k += 1.0) {
        const MbCartPoint3D cut = vertices[i - 1] + piece * (k / parts);
        MbShellPoint foot;
        const bool laid = previousOnShell && onShell && shell->NearPointProjection(cut, foot);
        samples.push_back(laid ? foot.point : cut);
      }
    }
    samples.push_back(vertices[i]);
    previousOnShell = onShell;
  }
  return samples;
}

} // namespace

bool getPointsAndNormalsOnContour(const MbCurve3D& contour, const MbFaceShell* shell, double offset,
                                  double straightLen, double curveSag, std::vector<MbCartPoint3D>& points,
                                  std::vector<MbVector3D>& normals) {
  std::vector<MbCartPoint3D> vertices;
  contour.GetVertices(vertices);
  bool allNormals = true;
  for (const MbCartPoint3D& sample : refineOnShell(subdivide(vertices, straightLen, shell), shell, curveSag)) {
    MbShellPoint foot;
    const bool onShell = shell && shell->NearPointProjection(sample, foot);
    allNormals = allNormals && onShell;
    const MbVector3D normal = onShell ? foot.normal : MbVector3D{};
    points.push_back(sample + normal * offset);
    normals.push_back(normal);
  }
  return allNormals;
}
