/*
 * Answers point and ray queries on a face shell. The ray query compares the hits of the single
 * faces itself, while the normal, on-surface and path queries rely on the shell's own projection
 * and classification.
 */
#include "ShellQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool getDirectPointProjection(const MbFaceShell* shell, const MbCartPoint3D& origin, const MbVector3D& direction,
                              MbShellPoint& result) {
  if (!shell)
    return false;
  double bestDistance = std::numeric_limits<double>::infinity();
  bool found = false;
  for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) {
    const MbFace& face = *shell->GetFace(i);
    MbShellPoint hit;
    hit.faceIndex = i;
    double distance = 0.0;
    // The comparison keeps the earlier face on a tie: hits at 5, 3 and 3 give the second face.
    if (!face.DirectPointProjection(origin, direction, hit.u, hit.v, distance) || distance >= bestDistance)
      continue;
    // Checked before bestDistance changes, so a hit without a point or normal cannot shut out a
    // farther face.
    if (!face.PointOn(hit.u, hit.v, hit.point) || !face.Normal(hit.u, hit.v, hit.normal))
      continue;
    bestDistance = distance;
    result = hit;
    found = true;
  }
  return found;
}

bool getDirectPointProjection(const MbFaceShell* shell, const MbCartPoint3D& origin, const MbVector3D& direction,
                              double& u, double& v, MbName& faceName) {
  MbShellPoint hit;
  if (!getDirectPointProjection(shell, origin, direction, hit))
    return false;
  u = hit.u;
  v = hit.v;
  faceName = shell->GetFace(hit.faceIndex)->GetName();
  return true;
}

bool getNormalInShellPoint(const MbFaceShell* shell, const MbCartPoint3D& point, MbVector3D& normal) {
  MbShellPoint nearest;
  if (!shell || !shell->NearPointProjection(point, nearest))
    return false;
  normal = nearest.normal;
  return true;
}

bool isPointOnSurface(const MbFaceShell* shell, const MbCartPoint3D& point, double tolerance) {
  MbShellPoint place;
  return shell && shell->PointClassification(point, tolerance, place);
}

bool isValidPointParamForFaces(const std::vector<SPtr<MbFace>>& faces, double u, double v, const MbName& faceName,
                               double tolerance) {
  // An empty name would otherwise match the first unnamed face.
  if (faceName.IsEmpty())
    return false;
  for (const SPtr<MbFace>& face : faces) {
    if (face && face->GetName() == faceName)
      return face->IsParamValid(u, v, tolerance);
  }
  return false;
}

std::vector<MbCartPoint3D> getPathOnShell(const MbFaceShell* shell, const MbCartPoint3D& from, const MbCartPoint3D& to,
                                          double step) {
  std::vector<MbCartPoint3D> path;
  const MbVector3D chord = to - from;
  if (!shell || shell->IsEmpty() || !(step > 0.0) || chord.IsZero()) return path;
  // A chord of 10 with step 3 gives 4 pieces of 2.5 and so 5 points. At the cap of 10000 the
  // pieces may be longer than `step`.
  const double pieces = std::clamp(std::ceil(chord.Length() / step), 1.0, 10000.0);
  for (double k = 0.0; k <= pieces; k += 1.0) {
    MbShellPoint at;
    const MbCartPoint3D onChord = from + chord * (k / pieces);
    // A point that cannot be projected stays on the chord, so the path has one point more than
    // pieces in every case.
    path.push_back(shell->NearPointProjection(onChord, at) ? at.point : onChord);
  }
  return path;
}
