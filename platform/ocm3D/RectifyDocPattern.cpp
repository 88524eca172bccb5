// The flat pattern of one ply drawn by the writer of 2D curves.
#include "RectifyDoc.h"

#include <algorithm>
#include <cmath>

namespace ocm3D {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;


}  // namespace

// Null contours are skipped, so a list of nothing but nulls gives the same empty box as an empty
// list. SaveCurves measures with this too, so boxes handed to layOutPatterns must come from the
// same contours that are drawn later.
MbRect RectifyDoc::patternBox(const std::vector<SPtr<MbContour>>& contours) {
  MbRect box;
  for (const SPtr<MbContour>& contour : contours)
    if (contour) box.Include(contour->GetBounds());
  return box;
}

// Works in two passes: the first fixes each box's row and x, the second its y, because a row's
// height is known only once its last box is in.
std::vector<MbVector> RectifyDoc::layOutPatterns(const std::vector<MbRect>& boxes, const MbVector& first,
                                                 double width, double height, bool& offSheet) {
  offSheet = false;
  std::vector<MbVector> offsets(boxes.size(), first);
  const bool sheet = width > 0.0;
  const double margin = first.x;
  // The rows: the index of each one's first box, and its tallest box.
  std::vector<std::size_t> rowOf(boxes.size(), 0);
  std::vector<double> rowHeights;
  double x = margin;
  bool rowEmpty = true;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].IsEmpty()) continue;
    const double w = boxes[i].GetWidth();
    // With a width of 210, first.x of 10 and boxes 100 wide, the first stands at 10; the second
    // would run from 130 to 230, past 200, so it opens a new row.
    if (rowHeights.empty() || (sheet && !rowEmpty && x + w > width - margin)) {
      rowHeights.push_back(0.0);
      x = margin;
    }
    // An empty box keeps row 0 here, but the second pass skips it before reading this.
    rowOf[i] = rowHeights.size() - 1;
    rowHeights.back() = std::max(rowHeights.back(), boxes[i].GetHeight());
    offsets[i].x = x;
    x += w + kGap;
    rowEmpty = false;
  }
  // Must come before the total: with no rows, the unsigned size() - 1 below would wrap round to a
  // huge count.
  if (rowHeights.empty()) return offsets;
  // Rows 100 and 60 high total 180 with the gap; if that fits the sheet and first.y is 150, top is
  // 240 and the middles fall at 190 and 90.
  double total = kGap * static_cast<double>(rowHeights.size() - 1);
  for (double h : rowHeights) total += h;
  // Rows taller than the sheet start at its top margin and run on below.
  double top = sheet && total > height ? height - margin : first.y + 0.5 * total;
  std::vector<double> middles;
  for (double h : rowHeights) {
    middles.push_back(top - 0.5 * h);
    top -= h + kGap;
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].IsEmpty()) continue;
    offsets[i].y = middles[rowOf[i]];
    const double halfHeight = 0.5 * boxes[i].GetHeight();
    // The sheet is taken to span 0 to width and 0 to height, with y growing upwards; the margin
    // does not count here.
    if (sheet && (offsets[i].x < 0.0 || offsets[i].x + boxes[i].GetWidth() > width ||
                  offsets[i].y - halfHeight < 0.0 || offsets[i].y + halfHeight > height))
      offSheet = true;
  }
  return offsets;
}

// The line styles passed in are ignored: contours use the main line, all else thin lines. `offset`
// moves only on success, so a failed call leaves the place free for the next pattern.
bool RectifyDoc::SaveCurves(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document,
                            const std::vector<SPtr<MbContour>>& contours, const std::vector<WsStyleId>&,
                            MbVector& offset, double angle, const std::wstring& name, const std::wstring& designation,
                            const std::vector<SPtr<TextData3D>>& texts,
                            const std::vector<SPtr<MbContour>>& markers) const {
  zmapi::IDrawingContainerPtr drawing = document ? document->GetDrawingContainer() : nullptr;
  if (!drawing) return false;

  const MbRect box = patternBox(contours);
  // The box is needed even without the Contour option, since it sets the pattern's place and the
  // arrows' length.
  if (box.IsEmpty()) return false;
  // From the ply's frame to the document: the box's left side at offset.x,
  // its middle at offset.y.
  const MbVector shift(offset.x - box.left, offset.y - 0.5 * (box.bottom + box.top));
  auto place = [&](const MbCartPoint& p) { return zmapi::DrawingPoint{p.x + shift.x, p.y + shift.y}; };
  const double height = m_settings.m_RectifyFontHeight > 0.0f ? m_settings.m_RectifyFontHeight : 3.5;

  std::vector<zmapi::IDrawingObjectPtr> made;
  // Every object passes through here to get its layer and join the group; null ones are dropped.
  auto keep = [&](zmapi::IDrawingObjectPtr object, const std::wstring& layer) {
    if (!object) return;
    object->SetLayer(layer);
    made.push_back(std::move(object));
  };
  // Takes points in the ply's frame and shifts them itself, so callers must not place them first.
  auto polyline = [&](const std::vector<MbCartPoint>& points, bool closed, int style, const std::wstring& layer) {
    std::vector<zmapi::DrawingPoint> placed;
    for (const MbCartPoint& p : points) placed.push_back(place(p));
    keep(zmapi::IDrawingObjectPtr(drawing->NewPolyline(placed, closed, style)), layer);
  };
  // An arrow from `from` along `direction` (a unit vector) of `length`.
  auto arrow = [&](const MbCartPoint& from, const MbVector& direction, double length, const std::wstring& layer) {
    const MbCartPoint tip = from + direction * length;
    // For a length of 20 the head's barbs end 3 behind the tip and 1.2 to either side.
    const MbVector back = direction * (-0.15 * length);
    const MbVector side(-direction.y * 0.06 * length, direction.x * 0.06 * length);
    polyline({from, tip}, false, zmapi::zmLineThin, layer);
    polyline({tip + back + side, tip, tip + back - side}, false, zmapi::zmLineThin, layer);
  };

  if (m_options & Contour)
    for (const SPtr<MbContour>& contour : contours)
      if (contour) polyline(contour->GetPoints(), contour->IsClosed(), zmapi::zmLineMain, m_settings.m_contourLayerName);
  if (m_options & Markers)
    for (const SPtr<MbContour>& marker : markers)
      if (marker) polyline(marker->GetPoints(), marker->IsClosed(), zmapi::zmLineThin, m_settings.m_markersLayerName);

  // The directions start at the ply's start point (the origin of its frame),
  // a fifth of the pattern's size long.
  const double length = std::max(5.0, 0.2 * std::min(box.GetWidth(), box.GetHeight()));
  const MbCartPoint origin(0.0, 0.0);
  if (m_options & FiberDir) arrow(origin, MbVector(1.0, 0.0), length, m_settings.m_dirLayerName);
  if (m_options & LayoutDir) {
    // An angle of 45 points this arrow 45 degrees clockwise from the fibre's x axis.
    const MbVector reference(std::cos(-angle * kDegree), std::sin(-angle * kDegree));
    arrow(origin, reference, 0.7 * length, m_settings.m_schemeLayerName);
  }
  if (m_options & Point) {
    const double r = 1.5;
    polyline({{-r, 0.0}, {r, 0.0}}, false, zmapi::zmLineThin, m_settings.m_pointLayerName);
    polyline({{0.0, -r}, {0.0, r}}, false, zmapi::zmLineThin, m_settings.m_pointLayerName);
  }
  // The designation and the name stand in the middle of the pattern.
  const MbCartPoint middle(0.5 * (box.left + box.right), 0.5 * (box.bottom + box.top));
  // At a height of 3.5 the designation is placed 2.1 above the middle and the name 4.2 below it,
  // which keeps the two lines apart.
  if ((m_options & Id) && !designation.empty())
    keep(zmapi::IDrawingObjectPtr(drawing->NewText(place(middle + MbVector(0.0, 0.6 * height)), designation, height, 0.0)),
         m_settings.m_plyDesignationLayerName);
  if ((m_options & Name) && !name.empty())
    keep(zmapi::IDrawingObjectPtr(drawing->NewText(place(middle - MbVector(0.0, 1.2 * height)), name, height, 0.0)),
         m_settings.m_plyNameLayerName);
  // These texts depend on no option bit, and their 2D locations are read in the ply's frame.
  for (const SPtr<TextData3D>& text : texts)
    if (text && !text->text.empty())
      keep(zmapi::IDrawingObjectPtr(drawing->NewText(place(text->location2D), text->text, height, 0.0)), m_settings.m_plyNameLayerName);

  // Reached when the options and empty texts leave nothing to draw; returning here avoids an empty
  // group and leaves `offset` as it was.
  if (made.empty()) return false;
  drawing->NewGroup(designation.empty() ? name : designation + L" " + name, made);
  offset.x += box.GetWidth() + kGap;
  return true;
}

}  // namespace ocm3D
