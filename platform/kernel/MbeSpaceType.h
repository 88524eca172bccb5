#pragma once

// Kinds of the kernel's geometric objects, as answered by IsA().
enum MbeSpaceType : int {
  st_Undefined = 0,

  // Space curves.
  st_Polyline3D = 207,
  st_Contour3D = 227,

  // Surfaces.
  st_Plane = 301,
  st_CylinderSurface = 302,
  st_SphereSurface = 303,
  st_MeshSurface = 304,
};
