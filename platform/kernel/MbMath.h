#pragma once

#include <cstdint>
#include <numbers>

// Global tolerances of the kernel. Lengths are in millimetres, angles in
// radians.
namespace Math {

// Point tolerance: two coordinates that differ by at most this much count as
// equal (point ordering and equality, de-duplication of vertices, closed
// polylines). Far below any modelling size, far above rounding noise of
// coordinates up to a few metres.
inline constexpr double region = 1e-6;

// Chord deviation used when curved geometry is turned into polygons and
// meshes for display.
inline constexpr double visualSag = 0.05;

// How far a point may lie from a face or a curve and still count as on it,
// where a caller gives no tolerance of its own.
inline constexpr double lengthAccuracy = 0.01;

inline constexpr double pi = std::numbers::pi;

} // namespace Math

// Version number of the kernel's computations.
using VERSION = std::uint32_t;
