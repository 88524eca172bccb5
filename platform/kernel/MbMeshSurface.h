#pragma once

#include "MbExport.h"
#include "MbPlacement3D.h"
#include "MbPolymesh.h"
#include "MbSurface.h"

// A triangle mesh used as a surface, parameterised over the XY plane of a
// reference placement: (u, v) are the local x and y in mm of a point's foot
// on that plane, and the point at (u, v) is where the line through the foot
// along the placement's Z axis meets the mesh (the crossing highest along Z
// when there are several). The parameter box is the local x, y extent of the
// mesh's points.
//
// This suits a skin that is single-valued over the plane (a height field);
// for anything that folds over, PointOn and Normal see only its top layer.
// PointOn and Normal answer false where the line misses the mesh (holes,
// corners of the box outside the outline). The normal is the hit triangle's,
// oriented by its winding.
class MB_EXPORT MbMeshSurface : public MbSurface {
public:
  MbMeshSurface(const MbPlacement3D& placement, MbPolymesh mesh);

  const MbPlacement3D& GetPlacement() const { return m_placement; }
  const MbPolymesh& GetMesh() const { return m_mesh; }

  MbeSpaceType IsA() const override { return st_MeshSurface; }
  bool PointOn(double u, double v, MbCartPoint3D& point) const override;
  bool Normal(double u, double v, MbVector3D& normal) const override;
  bool NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const override;
  bool DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u, double& v,
                             double& distance) const override;

private:
  // The top crossing of the line through (u, v) along Z.
  bool TopHit(double u, double v, MbPolymesh::LineHit& hit) const;

  MbPlacement3D m_placement;
  MbPolymesh m_mesh;
};
