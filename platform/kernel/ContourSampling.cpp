#include "ContourSampling.h"

#include "ContourRefine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A bound on the parts of one piece, so that a tiny step cannot exhaust
// memory.
constexpr double maxPartsPerPiece = 100000.0;

// The vertices with every piece longer than `straightLen` cut into equal
// parts.
std::vector<MbCartPoint3D> subdivide(const std::vector<MbCartPoint3D>& vertices, double straightLen) {
  std::vector<MbCartPoint3D> samples;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (i > 0 && straightLen > 0.0) {
      const MbVector3D piece = vertices[i] - vertices[i - 1];
      const double parts = std::min(std::ceil(piece.Length() / straightLen), maxPartsPerPiece);
      for (double k = 1.0; k < parts; k += 1.0)
        samples.push_back(vertices[i - 1] + piece * (k / parts));
    }
    samples.push_back(vertices[i]);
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
  for (const MbCartPoint3D& sample : refineOnShell(subdivide(vertices, straightLen), shell, curveSag)) {
    MbShellPoint foot;
    const bool onShell = shell && shell->NearPointProjection(sample, foot);
    allNormals = allNormals && onShell;
    const MbVector3D normal = onShell ? foot.normal : MbVector3D{};
    points.push_back(sample + normal * offset);
    normals.push_back(normal);
  }
  return allNormals;
}
