#pragma once
// Private to the ply's files: what its rebuild, preview, drape input and
// analyses share.
#include "MbFaceShell.h"
#include "MbMath.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ocm3D {
class PlyRebuilder;
}

namespace ocm3D::detail {

inline constexpr double kDegree = Math::pi / 180.0;

// The position of `face` among the faces of `shell`; 0 when it is not one
// of them.
std::size_t indexOf(const MbFaceShell& shell, const MbFace* face);

// A colour 0xRRGGBB as the host's display items take it (0x00BBGGRR).
std::uint32_t hostColor(std::uint32_t rgb);

// The area (mm2) of the ply's rebuilt region that the openings of its V
// darts take away, as its cloth (PlyRebuilder::clothTest, its HDF5 mesh, its
// outline with the darts cut in) leaves them out: each opening, from the
// tip to the mouth, cut out of the region's pieces on the faces it lies on,
// openings that overlap counted once, each piece measured as the region is
// (surfaceArea). 0 before a rebuild, without darts or while they are
// ignored.
double dartOpeningsArea(const PlyRebuilder& ply);

}  // namespace ocm3D::detail
