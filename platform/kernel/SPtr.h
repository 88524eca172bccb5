#pragma once

#include <memory>

// The kernel's shared pointer. Kernel objects handed between libraries
// (curves, contours, faces, grids, polygons) travel in it.
template <class T>
using SPtr = std::shared_ptr<T>;
