#pragma once

#include "MbExport.h"
#include "MbFace.h"
#include "MbFaceShell.h"
#include "MbName.h"
#include "SPtr.h"

#include <vector>

// Surface parameters of a named face as percentages of its parameter box:
//   pu = 100 * (u - umin) / (umax - umin),  pv = 100 * (v - vmin) / (vmax - vmin)
// so 0 and 100 are the edges of the box; the map is linear both ways. A face
// is looked up by name (the first face of that name).
//
// The helper keeps the shell's faces (shared), so it does not depend on the
// shell object living on. A null shell gives a helper that knows no face.
// Every conversion answers false, outputs untouched, for an unknown name.
//
// Example: on a plane face with box [0, 200] x [-50, 50],
//   UVToPercent(50, 0, name, pu, pv) gives pu = 25, pv = 50.
class MB_EXPORT UVHelper {
public:
  explicit UVHelper(const MbFaceShell* shell);

  // False also when the box has no width in u or in v.
  bool UVToPercent(double u, double v, const MbName& faceName, double& pu, double& pv) const;
  // A box without width in a direction gives its edge for any percentage.
  bool percentToUV(double pu, double pv, const MbName& faceName, double& u, double& v) const;
  // Whether the percentages name a place on the face: both within 0 to 100
  // (allowing 1e-9 for rounding) and the face has a point there (a mesh face
  // may not, in its box's corners).
  bool isValidPointParam(double pu, double pv, const MbName& faceName) const;

private:
  const MbFace* Find(const MbName& faceName) const;

  std::vector<SPtr<MbFace>> m_faces;
};
