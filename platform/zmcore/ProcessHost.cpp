/*
 * Holds the one pointer through which callers find the process machinery, and maps sub-process
 * types to object types.
 */
#include "ProcessHost.h"

namespace zmapi::host {

namespace {

// Returns a reference to the static pointer, so that the getter and the setter work on the same
// variable.
ProcessHost*& current() {
  static ProcessHost* host = nullptr;
  return host;
}

}  // namespace

ProcessHost* processHost() {
  return current();
}

void setProcessHost(ProcessHost* host) {
  current() = host;
}

int objectTypeOfSubProcess(int processType) {
  switch (processType) {
    case 20034: return o3d_planeXOY;       // offset plane
    case 20048: return o3d_polyline;       // polyline
    case 20049: return o3d_spline;         // spline
    case 20103: return o3d_point3D;        // point
    case 20104: return o3d_localCS;        // coordinate system
    case 20118: return o3d_Equidistant3D;  // equidistant curve
    case 20170: return o3d_Contour3D;      // contour
    default: return 0;
  }
}

}  // namespace zmapi::host
