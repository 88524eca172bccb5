#pragma once
// A face shell of the given surfaces, its faces named F0, F1, ... in order,
// as the object-model tests lay plies and nets on it.
#include "MbFaceShell.h"

#include <memory>
#include <string>
#include <vector>

inline SPtr<MbFaceShell> shellOf(std::vector<SPtr<MbSurface>> surfaces) {
  std::vector<SPtr<MbFace>> faces;
  for (std::size_t k = 0; k < surfaces.size(); ++k)
    faces.push_back(std::make_shared<MbFace>(surfaces[k], MbName(L"F" + std::to_wstring(k))));
  return std::make_shared<MbFaceShell>(faces);
}
