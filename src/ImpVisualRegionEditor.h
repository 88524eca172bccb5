#pragma once
// The editor of one region of a layup.
#include "CompRebuilder.h"

namespace vcm3D {

class ImpVisualRegionEditor : public ocm3D::RegionEditor {
public:
  using ocm3D::RegionEditor::RegionEditor;
};

}  // namespace vcm3D
