#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbMatrix3D.h"
#include "MbVector3D.h"

// A local coordinate system: an origin and three orthonormal axes. It is
// right-handed (X x Y = Z) unless built as left-handed, in which case
// X x Y = -Z. Lengths in mm.
//
// Axes are always unit and mutually perpendicular: the constructors normalise
// what they are given and replace what cannot be used (a zero axis, an X axis
// along Z) by a stable choice, so every placement is usable.
class MB_EXPORT MbPlacement3D {
public:
  // The world system: origin (0, 0, 0), axes along x, y and z.
  MbPlacement3D();

  // Origin and Z axis; the X axis is the world axis that is least parallel to
  // Z (x before y before z on ties) made perpendicular to Z, so the same Z
  // always gives the same X and a Z along world z gives world x. A zero Z axis
  // counts as world z.
  MbPlacement3D(const MbCartPoint3D& origin, const MbVector3D& axisZ, bool left);

  // Origin, Z axis and a direction for X: X is `axisX` made perpendicular to
  // Z. An X along Z (or zero) falls back to the stable choice above.
  MbPlacement3D(const MbCartPoint3D& origin, const MbVector3D& axisZ, const MbVector3D& axisX, bool left = false);

  // Origin with X and Y directions, right-handed: Z = X x Y, Y is made
  // perpendicular to X. X and Y that span no plane give the world axes.
  static MbPlacement3D FromAxesXY(const MbCartPoint3D& origin, const MbVector3D& axisX, const MbVector3D& axisY);

  const MbCartPoint3D& GetOrigin() const { return m_origin; }
  const MbVector3D& GetAxisX() const { return m_axisX; }
  const MbVector3D& GetAxisY() const { return m_axisY; }
  const MbVector3D& GetAxisZ() const { return m_axisZ; }
  bool IsLeft() const { return m_left; }

  void SetOrigin(const MbCartPoint3D& origin) { m_origin = origin; }

  // The matrix taking local coordinates to world coordinates (its columns are
  // X, Y, Z and the origin; see MbMatrix3D for the 16 numbers).
  MbMatrix3D GetMatrix() const;
  // The matrix taking world coordinates to local ones.
  MbMatrix3D GetInverseMatrix() const;

  MbCartPoint3D ToLocal(const MbCartPoint3D& world) const;
  MbVector3D ToLocal(const MbVector3D& world) const;
  MbCartPoint3D ToGlobal(const MbCartPoint3D& local) const;
  MbVector3D ToGlobal(const MbVector3D& local) const;

  // Reverses the X axis alone; Y and Z stay, so the handedness flips.
  void InvertAxisX();

  // Moves the placement by `matrix`: the origin is transformed as a point and
  // the axes as vectors, then made unit and perpendicular again (Z first, then
  // X); the handedness follows the transformed axes.
  void Transform(const MbMatrix3D& matrix);

private:
  void SetAxes(const MbVector3D& axisZ, const MbVector3D& axisX, bool left);

  MbCartPoint3D m_origin;
  MbVector3D m_axisX{1.0, 0.0, 0.0};
  MbVector3D m_axisY{0.0, 1.0, 0.0};
  MbVector3D m_axisZ{0.0, 0.0, 1.0};
  bool m_left = false;
};
