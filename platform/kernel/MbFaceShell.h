#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbFace.h"
#include "MbName.h"
#include "MbVector3D.h"
#include "SPtr.h"

#include <cstddef>
#include <vector>

// A place on a face shell: the point on the face, the face's unit normal
// there (its sense applied), the face's index in the shell and the surface
// parameters.
struct MbShellPoint {
  MbCartPoint3D point;
  MbVector3D normal;
  std::size_t faceIndex = 0;
  double u = 0.0;
  double v = 0.0;
};

// An ordered set of faces, found by index or by name. A shell may be empty.
class MB_EXPORT MbFaceShell {
public:
  MbFaceShell() = default;
  // Null faces are dropped.
  explicit MbFaceShell(std::vector<SPtr<MbFace>> faces);

  void AddFace(SPtr<MbFace> face);
  const std::vector<SPtr<MbFace>>& GetFaces() const { return m_faces; }
  std::size_t GetFacesCount() const { return m_faces.size(); }
  bool IsEmpty() const { return m_faces.empty(); }
  // Null outside the range.
  MbFace* GetFace(std::size_t index) const;

  // The first face of that name; null when there is none or the name is
  // empty.
  MbFace* FindFaceByName(const MbName& name) const;

  // The nearest place of the shell to `point`, however far: each face's
  // nearest point, the nearest face winning (the first on ties). False for
  // an empty shell.
  bool NearPointProjection(const MbCartPoint3D& point, MbShellPoint& result) const;

  // Classifies `point` against the shell: true when it lies on a face within
  // `tolerance` (mm), with the nearest place in `result`. A point farther
  // than `tolerance` from every face (or an empty shell) answers false and
  // leaves `result` untouched.
  bool PointClassification(const MbCartPoint3D& point, double tolerance, MbShellPoint& result) const;

private:
  std::vector<SPtr<MbFace>> m_faces;
};
