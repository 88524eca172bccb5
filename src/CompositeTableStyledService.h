#pragma once
// Fills the style-sample cells of ply tables that the host has just made in
// a drawing: a cell whose text names a ".hfx" sample gets the drawn line or
// hatch instead. Stateless: every call stands alone.
#include "Drawing.h"

#include <string>
#include <vector>

namespace vcm3D {

class CompositeTableStyledService {
public:
  // Handles the drawing tables among the created objects and skips every
  // other object; true only when a table's update was refused.
  bool OnCreateObjectHandler(const std::vector<zmapi::IDrawingObjectPtr>& objects) const;

  // Whether a cell text names a sample: it ends with ".hfx" and is at least
  // four characters long.
  static bool isSampleText(const std::wstring& text);
  // The sample name of such a text (up to its last "."); empty when the
  // name could reach outside the sample folder (a path separator or "..").
  static std::wstring sampleName(const std::wstring& text);
};

}  // namespace vcm3D
