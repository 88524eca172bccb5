#pragma once
// The writer of flat patterns into a host 2D document: a ply's developed
// contours with its designation, name, fibre and layout directions, start
// point and markers, each on the layer the flat-pattern settings name, as
// one group named after the ply.
#include "CompositeSettings.h"
#include "Export.h"
#include "IRebuilderResult.h"

#include "Drawing.h"
#include "MbContour.h"
#include "MbVector.h"
#include "SPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ocm3D {

class ZM_EXPORT RectifyDoc {
public:
  // `options`: the bits of what a pattern shows, lowest first: contour,
  // designation, name, layout direction, start point, fibre direction,
  // leader line, markers. `layers`: names in place of the settings' layer
  // names, in that order (fewer: the settings' for the rest).
  RectifyDoc(std::uint8_t options, std::vector<std::wstring> layers, const RectifySettings& settings);

  // Draws one pattern into `document` (a drawing or a fragment), given in
  // the ply's frame (the start point at the origin, the fibre along x).
  // The pattern's box is put with its left side at offset.x and its middle
  // at offset.y; offset.x then moves past it by a gap, so that the next
  // pattern goes beside it. `angle` (degrees) is the ply's fibre angle: the
  // layout direction is drawn that much turned back from the fibre. Texts
  // given are written at their 2D place. False when the document holds no
  // drawing or nothing was drawn.
  bool SaveCurves(const zmapi::IZenmarDocumentPtr& document, const std::vector<SPtr<MbContour>>& contours,
                  const std::vector<WsStyleId>& styles, MbVector& offset, double angle, const std::wstring& name,
                  const std::wstring& designation, const std::vector<SPtr<TextData3D>>& texts,
                  const std::vector<SPtr<MbContour>>& markers);

  // The gap (mm) between two patterns side by side.
  static constexpr double kGap = 20.0;

private:
  std::wstring layer(std::size_t index) const;

  std::uint8_t m_options;
  std::vector<std::wstring> m_layers;
  RectifySettings m_settings;
};

}  // namespace ocm3D
