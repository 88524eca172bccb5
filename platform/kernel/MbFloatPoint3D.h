/*
 * Plain three-float carriers for display geometry, zero until set, with points and vectors kept as
 * separate types; the conversions from the double-precision types are explicit, so the loss of
 * digits shows at each call.
 */
#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbVector3D.h"

// Single-precision point and vector for display data (mm), as the host's
// tessellation takes them.
struct MB_EXPORT MbFloatPoint3D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr MbFloatPoint3D() = default;
  constexpr MbFloatPoint3D(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  // A float keeps about seven significant digits: near 10000 mm its steps are roughly 0.001 mm.
  explicit MbFloatPoint3D(const MbCartPoint3D& p)
      : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}
};

struct MB_EXPORT MbFloatVector3D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr MbFloatVector3D() = default;
  constexpr MbFloatVector3D(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  explicit MbFloatVector3D(const MbVector3D& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
};
