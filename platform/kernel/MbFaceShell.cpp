/*
 * Keeps faces in the order added and answers queries by scanning them. Both ways of adding go
 * through AddFace, which drops nulls, so the scans dereference faces without a check.
 * Classification is the nearest-point projection with a distance limit.
 */
#include "MbFaceShell.h"

#include <limits>
#include <utility>

MbFaceShell::MbFaceShell(std::vector<SPtr<MbFace>> faces) {
  for (SPtr<MbFace>& face : faces)
    AddFace(std::move(face));
}

void MbFaceShell::AddFace(SPtr<MbFace> face) {
  if (face)
    m_faces.push_back(std::move(face));
}

MbFace* MbFaceShell::GetFace(std::size_t index) const {
  return index < m_faces.size() ? m_faces[index].get() : nullptr;
}

MbFace* MbFaceShell::FindFaceByName(const MbName& name) const {
  // Without this check an empty name could match an unnamed face.
  if (name.IsEmpty())
    return nullptr;
  for (const SPtr<MbFace>& face : m_faces) {
    if (face->GetName() == name)
      return face.get();
  }
  return nullptr;
}

bool MbFaceShell::NearPointProjection(const MbCartPoint3D& point, MbShellPoint& result) const {
  double bestDistance = std::numeric_limits<double>::infinity();
  bool found = false;
  for (std::size_t i = 0; i < m_faces.size(); ++i) {
    const MbFace& face = *m_faces[i];
    MbShellPoint candidate;
    candidate.faceIndex = i;
    // The order matters: projection fills u and v, at which the point and normal are then
    // evaluated. A face that fails a step, such as one without a surface, is skipped.
    if (!face.NearPointProjection(point, candidate.u, candidate.v) ||
        !face.PointOn(candidate.u, candidate.v, candidate.point) ||
        !face.Normal(candidate.u, candidate.v, candidate.normal))
      continue;
    const double distance = point.DistanceToPoint(candidate.point);
    if (distance < bestDistance) {
      bestDistance = distance;
      result = candidate;
      found = true;
    }
  }
  return found;
}

bool MbFaceShell::PointClassification(const MbCartPoint3D& point, double tolerance, MbShellPoint& result) const {
  // Kept apart because the projection fills its result however far the point is.
  MbShellPoint nearest;
  if (!NearPointProjection(point, nearest) || point.DistanceToPoint(nearest.point) > tolerance)
    return false;
  result = nearest;
  return true;
}
