/*
 * Converts between a named face's surface parameters and percentages of its box, over faces the
 * constructor keeps and Find searches by name.
 */
#include "UVHelper.h"

namespace {

constexpr double percentSlack = 1e-9;

// NaN fails both comparisons, so it is no percentage.
bool isPercent(double p) { return p >= -percentSlack && p <= 100.0 + percentSlack; }

} // namespace

UVHelper::UVHelper(const MbFaceShell* shell) {
  if (shell)
    m_faces = shell->GetFaces();
}

const MbFace* UVHelper::Find(const MbName& faceName) const {
  if (faceName.IsEmpty())
    return nullptr;
  for (const SPtr<MbFace>& face : m_faces) {
    if (face->GetName() == faceName)
      return face.get();
  }
  return nullptr;
}

bool UVHelper::UVToPercent(double u, double v, const MbName& faceName, double& pu, double& pv) const {
  const MbFace* face = Find(faceName);
  if (!face)
    return false;
  const double width = face->GetUMax() - face->GetUMin();
  const double height = face->GetVMax() - face->GetVMin();
  // Tested before the divisions and before pu or pv is written.
  if (width <= 0.0 || height <= 0.0)
    return false;
  pu = 100.0 * (u - face->GetUMin()) / width;
  pv = 100.0 * (v - face->GetVMin()) / height;
  return true;
}

bool UVHelper::percentToUV(double pu, double pv, const MbName& faceName, double& u, double& v) const {
  const MbFace* face = Find(faceName);
  if (!face)
    return false;
  // Nothing is clamped: pu = 150 on a box from 0 to 200 gives u = 300.
  u = face->GetUMin() + pu / 100.0 * (face->GetUMax() - face->GetUMin());
  v = face->GetVMin() + pv / 100.0 * (face->GetVMax() - face->GetVMin());
  return true;
}

bool UVHelper::isValidPointParam(double pu, double pv, const MbName& faceName) const {
  double u = 0.0, v = 0.0;
  // The range tests come first; once percentToUV succeeds the face is known to exist, so Find
  // below cannot give null.
  if (!isPercent(pu) || !isPercent(pv) || !percentToUV(pu, pv, faceName, u, v))
    return false;
  MbCartPoint3D point;
  return Find(faceName)->PointOn(u, v, point);
}
