#pragma once
// The writer of 2D curves into a host drawing or fragment: each contour as a
// polyline of its line style on the contour layer, its hatch beneath it,
// texts on the designation or name layer (with a leader line to the point
// they label when asked), and the curves of one group (a layup of a
// section, a ply of a flat pattern) gathered in a named group.
#include "CompositeSettings.h"
#include "Ocm3DExport.h"
#include "IRebuilderResult.h"

#include "Drawing.h"
#include "MbRect.h"
#include "MbVector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ocm3D {

// What a flat pattern or a section shows, one bit each.
enum RectifyResultopt : std::uint8_t {
  Contour = 1 << 0,
  Id = 1 << 1,
  Name = 1 << 2,
  LayoutDir = 1 << 3,
  Point = 1 << 4,
  FiberDir = 1 << 5,
  LeaderLine = 1 << 6,
  Markers = 1 << 7,
};

// Curves and texts (by their positions in the lists given to SaveCurves)
// that are drawn as one named group.
struct CurveGroup {
  std::wstring name;
  std::vector<std::size_t> contours;
  std::vector<std::size_t> texts;
};

class OCM3D_EXPORT RectifyDoc {
public:
  RectifyDoc(std::uint8_t options, RectifySettings settings);

  // Draws into `document`: with the `Contour` option every contour (a
  // closed one as a closed polyline) in its style (`ws_Solid` when `styles`
  // has none for it), and its hatch when `hatches` has one; every text at
  // its 2D location in the settings' font height, with a leader line to its
  // 2D anchor under the `LeaderLine` option; then the groups. False,
  // drawing nothing, without a 2D document or with a group that names a
  // contour or text outside the lists.
  bool SaveCurves(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document,
                  const std::vector<SPtr<MbContour>>& contours, const std::vector<WsStyleId>& styles,
                  const std::vector<SPtr<TextData3D>>& texts, const std::vector<std::optional<HatchData>>& hatches,
                  const std::vector<CurveGroup>& groups = {}) const;

  // Draws one flat pattern (RectifyDocPattern.cpp): the ply's developed
  // contours in the ply's frame (the start point at the origin, the fibre
  // along x) with, by the options, its designation and name, layout and
  // fibre directions, start point and markers, each on the layer the
  // settings name, as one group named after the ply. The pattern's box is
  // (patternBox) put with its left side at offset.x and its middle at
  // offset.y; offset.x then moves past it by kGap, so that the next pattern
  // goes beside it (layOutPatterns lays a sheet's patterns out in rows).
  // `angle` (degrees) is the ply's fibre turned counterclockwise from its
  // layout direction (its angle, negated where it counts clockwise): the
  // layout direction is drawn that much turned back from the fibre. False when the document
  // holds no drawing or there is nothing to draw.
  bool SaveCurves(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document,
                  const std::vector<SPtr<MbContour>>& contours, const std::vector<WsStyleId>& styles,
                  MbVector& offset, double angle, const std::wstring& name, const std::wstring& designation,
                  const std::vector<SPtr<TextData3D>>& texts, const std::vector<SPtr<MbContour>>& markers) const;
  // The gap (mm) between two patterns side by side, and between two rows.
  static constexpr double kGap = 20.0;
  // The box SaveCurves places of a pattern of these contours, in the ply's
  // frame; empty when there is none.
  static MbRect patternBox(const std::vector<SPtr<MbContour>>& contours);
  // Where patterns of these boxes go, in turn, on a sheet `width` by
  // `height` (mm), the first's offset being `first` (its left side at
  // first.x, its middle at first.y): side by side, kGap apart, in rows no
  // wider than the sheet less first.x on either side, a row's patterns on
  // its middle line and each next row kGap below the tallest pattern of the
  // row above. The rows as a whole are centred on first.y, so that patterns
  // that fit in one row stand as they always have, beside each other on
  // first.y; rows too tall for the sheet start first.x below its top and
  // run on below its bottom. Without a sheet (a width that is not
  // positive) one row from `first`. An empty box keeps its place in the
  // list and takes none on the sheet. `offSheet` tells whether a pattern
  // runs out of the sheet even so (one wider than it, rows taller).
  static std::vector<MbVector> layOutPatterns(const std::vector<MbRect>& boxes, const MbVector& first, double width,
                                              double height, bool& offSheet);

  std::uint8_t getOptions() const { return m_options; }

private:
  std::uint8_t m_options;
  RectifySettings m_settings;
};

}  // namespace ocm3D
