#pragma once
// A ply's region made ready to be asked whether it holds many points, as
// the clipping of a drape net at the ply's outline asks thousands of times:
// the same answers as holdsPoint and regionHolds, the integer form of each
// loop made once rather than for every point.
#include "Ocm3DExport.h"
#include "Polygons2D.h"
#include "ShellRegion.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace ocm3D {

// A piece: holds answers as holdsPoint(piece, point, tolerance).
class OCM3D_EXPORT PieceTest {
public:
  explicit PieceTest(const Area2D& piece);
  ~PieceTest();
  PieceTest(PieceTest&&) noexcept;
  PieceTest& operator=(PieceTest&&) noexcept;
  bool holds(const MbCartPoint& point, double tolerance = Math::region) const;

private:
  struct Loops;
  std::unique_ptr<const Loops> m_loops;
};

// A region: holds answers as regionHolds(shell, region, point, tolerance).
class OCM3D_EXPORT RegionTest {
public:
  explicit RegionTest(const ShellRegion& region);
  bool holds(const MbFaceShell& shell, const MbCartPoint3D& point, double tolerance = Math::lengthAccuracy) const;
  // The same for a place of the shell that carries its face and that face's
  // parameters of its point, as a projection onto the shell gives them: on
  // a plane, cylinder or sphere whose box holds the parameters clear of its
  // sides (and so of a seam and a pole), the pieces of that face are asked
  // at them rather than at the point projected onto the face again, which
  // gives the same parameters to rounding; elsewhere, and for the pieces of
  // the other faces, as holds.
  bool holds(const MbFaceShell& shell, const MbShellPoint& place, double tolerance = Math::lengthAccuracy) const;

private:
  std::vector<std::pair<std::size_t, PieceTest>> m_pieces;  // each piece's face and its test
};

}  // namespace ocm3D
