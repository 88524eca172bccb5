#pragma once
// The editor of one dart of a layup.
#include "CompRebuilder.h"

namespace vcm3D {

class ImpVisualDartEditor : public ocm3D::DartEditor {
public:
  using ocm3D::DartEditor::DartEditor;
};

}  // namespace vcm3D
