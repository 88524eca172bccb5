#include "RectifyDoc.h"

#include "MbRect.h"

#include <cmath>

namespace ocm3D {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

enum Bit : std::uint8_t {
  kContour = 1u << 0,
  kId = 1u << 1,
  kName = 1u << 2,
  kLayoutDir = 1u << 3,
  kPoint = 1u << 4,
  kFiberDir = 1u << 5,
  kMarkers = 1u << 7,
};

// The layers in the order of the options they carry.
enum LayerIndex : std::size_t { lContour, lDesignation, lName, lScheme, lPoint, lDir, lMarkers };

}  // namespace

RectifyDoc::RectifyDoc(std::uint8_t options, std::vector<std::wstring> layers, const RectifySettings& settings)
    : m_options(options), m_layers(std::move(layers)), m_settings(settings) {}

std::wstring RectifyDoc::layer(std::size_t index) const {
  if (index < m_layers.size() && !m_layers[index].empty()) return m_layers[index];
  const std::wstring* names[] = {&m_settings.m_contourLayerName, &m_settings.m_plyDesignationLayerName,
                                 &m_settings.m_plyNameLayerName, &m_settings.m_schemeLayerName,
                                 &m_settings.m_pointLayerName,   &m_settings.m_dirLayerName,
                                 &m_settings.m_markersLayerName};
  return index < std::size(names) ? *names[index] : std::wstring();
}

bool RectifyDoc::SaveCurves(const zmapi::IZenmarDocumentPtr& document, const std::vector<SPtr<MbContour>>& contours,
                            const std::vector<WsStyleId>&, MbVector& offset, double angle, const std::wstring& name,
                            const std::wstring& designation, const std::vector<SPtr<TextData3D>>& texts,
                            const std::vector<SPtr<MbContour>>& markers) {
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> document2D(document);
  zmapi::IDrawingContainerPtr drawing = document2D ? document2D->GetDrawingContainer() : nullptr;
  if (!drawing) return false;

  MbRect box;
  for (const SPtr<MbContour>& contour : contours)
    if (contour) box.Include(contour->GetBounds());
  if (box.IsEmpty()) return false;
  // From the ply's frame to the document: the box's left side at offset.x,
  // its middle at offset.y.
  const MbVector shift(offset.x - box.left, offset.y - 0.5 * (box.bottom + box.top));
  auto place = [&](const MbCartPoint& p) { return zmapi::DrawingPoint{p.x + shift.x, p.y + shift.y}; };
  const double height = m_settings.m_RectifyFontHeight > 0.0f ? m_settings.m_RectifyFontHeight : 3.5;

  std::vector<zmapi::IDrawingObjectPtr> made;
  auto keep = [&](zmapi::IDrawingObjectPtr object, std::size_t layerIndex) {
    if (!object) return;
    object->SetLayer(layer(layerIndex));
    made.push_back(std::move(object));
  };
  auto polyline = [&](const std::vector<MbCartPoint>& points, bool closed, int style, std::size_t layerIndex) {
    std::vector<zmapi::DrawingPoint> placed;
    for (const MbCartPoint& p : points) placed.push_back(place(p));
    keep(zmapi::IDrawingObjectPtr(drawing->NewPolyline(placed, closed, style)), layerIndex);
  };
  // An arrow from `from` along `direction` (a unit vector) of `length`.
  auto arrow = [&](const MbCartPoint& from, const MbVector& direction, double length, std::size_t layerIndex) {
    const MbCartPoint tip = from + direction * length;
    const MbVector back = direction * (-0.15 * length);
    const MbVector side(-direction.y * 0.06 * length, direction.x * 0.06 * length);
    polyline({from, tip}, false, zmapi::zmLineThin, layerIndex);
    polyline({tip + back + side, tip, tip + back - side}, false, zmapi::zmLineThin, layerIndex);
  };

  if (m_options & kContour)
    for (const SPtr<MbContour>& contour : contours)
      if (contour) polyline(contour->GetPoints(), contour->IsClosed(), zmapi::zmLineMain, lContour);
  if (m_options & kMarkers)
    for (const SPtr<MbContour>& marker : markers)
      if (marker) polyline(marker->GetPoints(), marker->IsClosed(), zmapi::zmLineThin, lMarkers);

  // The directions start at the ply's start point (the origin of its frame),
  // a fifth of the pattern's size long.
  const double length = std::max(5.0, 0.2 * std::min(box.GetWidth(), box.GetHeight()));
  const MbCartPoint origin(0.0, 0.0);
  if (m_options & kFiberDir) arrow(origin, MbVector(1.0, 0.0), length, lDir);
  if (m_options & kLayoutDir) {
    const MbVector reference(std::cos(-angle * kDegree), std::sin(-angle * kDegree));
    arrow(origin, reference, 0.7 * length, lScheme);
  }
  if (m_options & kPoint) {
    const double r = 1.5;
    polyline({{-r, 0.0}, {r, 0.0}}, false, zmapi::zmLineThin, lPoint);
    polyline({{0.0, -r}, {0.0, r}}, false, zmapi::zmLineThin, lPoint);
  }
  // The designation and the name stand in the middle of the pattern.
  const MbCartPoint middle(0.5 * (box.left + box.right), 0.5 * (box.bottom + box.top));
  if ((m_options & kId) && !designation.empty())
    keep(zmapi::IDrawingObjectPtr(drawing->NewText(place(middle + MbVector(0.0, 0.6 * height)), designation, height, 0.0)),
         lDesignation);
  if ((m_options & kName) && !name.empty())
    keep(zmapi::IDrawingObjectPtr(drawing->NewText(place(middle - MbVector(0.0, 1.2 * height)), name, height, 0.0)),
         lName);
  for (const SPtr<TextData3D>& text : texts)
    if (text && !text->text.empty())
      keep(zmapi::IDrawingObjectPtr(drawing->NewText(place(text->location2D), text->text, height, 0.0)), lName);

  if (made.empty()) return false;
  drawing->NewGroup(designation.empty() ? name : designation + L" " + name, made);
  offset.x += box.GetWidth() + kGap;
  return true;
}

}  // namespace ocm3D
