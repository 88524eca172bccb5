#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbMath.h"
#include "MbName.h"
#include "MbSurface.h"
#include "MbVector3D.h"
#include "SPtr.h"

#include <utility>

// A named face: a surface patch with a sense. The face's normal is the
// surface's, reversed when the face is not of the same sense as its surface
// (the inside of a cylinder, say). Parameters and units are the surface's.
//
// A face without a surface is degenerate: its box is empty at 0 and every
// query answers false.
class MB_EXPORT MbFace {
public:
  MbFace(SPtr<MbSurface> surface, MbName name, bool sameSense = true);

  const MbName& GetName() const { return m_name; }
  void SetName(MbName name) { m_name = std::move(name); }
  const SPtr<MbSurface>& GetSurface() const { return m_surface; }
  bool IsSameSense() const { return m_sameSense; }

  double GetUMin() const { return m_surface ? m_surface->GetUMin() : 0.0; }
  double GetUMax() const { return m_surface ? m_surface->GetUMax() : 0.0; }
  double GetVMin() const { return m_surface ? m_surface->GetVMin() : 0.0; }
  double GetVMax() const { return m_surface ? m_surface->GetVMax() : 0.0; }

  bool PointOn(double u, double v, MbCartPoint3D& point) const;
  // Unit normal at (u, v), the face's sense applied.
  bool Normal(double u, double v, MbVector3D& normal) const;
  // (u, v) inside the box within `tolerance` (parameter units) and the face
  // has a point there.
  bool IsParamValid(double u, double v, double tolerance = Math::region) const;
  // See MbSurface.
  bool NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const;
  bool DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u, double& v,
                             double& distance) const;

private:
  SPtr<MbSurface> m_surface;
  MbName m_name;
  bool m_sameSense;
};
