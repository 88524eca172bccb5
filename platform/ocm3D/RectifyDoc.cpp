/*
 * Draws flat contours, hatches and texts into the drawing of a 2D document and binds the results
 * into named groups. SaveCurves first checks the drawing and the group indices, then draws
 * contours, then texts, noting which drawing objects each input index produced. Groups come last
 * because they are assembled from those notes. The option bits given at construction decide what
 * is drawn, and the settings supply layer names and the text height.
 */
#include "RectifyDoc.h"

namespace ocm3D {

namespace {

// Styles without a case of their own, ws_Solid among them, fall back to the main line.
int lineStyleOf(WsStyleId style) {
  switch (style) {
    case ws_Dashed: return zmapi::zmLineDashed;
    case ws_DashDot: return zmapi::zmLineAxis;
    case ws_Dotted: return zmapi::zmLineThin;
    default: return zmapi::zmLineMain;
  }
}

// A closed square stored as five points with the last equal to the first comes back as four; an
// open contour keeps all its points.
std::vector<zmapi::DrawingPoint> pointsOf(const MbContour& contour) {
  std::vector<zmapi::DrawingPoint> points;
  for (const MbCartPoint& p : contour.GetPoints()) points.push_back({p.x, p.y});
  // A closed contour may repeat its first point at its end; the polyline
  // closes itself.
  if (contour.IsClosed() && points.size() > 2 && points.front() == points.back()) points.pop_back();
  return points;
}

// An index equal to the count is already out of range: with 3 contours only 0 to 2 pass. Empty
// groups pass.
bool validGroups(const std::vector<CurveGroup>& groups, std::size_t contours, std::size_t texts) {
  for (const CurveGroup& group : groups) {
    for (std::size_t k : group.contours)
      if (k >= contours) return false;
    for (std::size_t k : group.texts)
      if (k >= texts) return false;
  }
  return true;
}

}  // namespace

RectifyDoc::RectifyDoc(std::uint8_t options, RectifySettings settings)
    : m_options(options), m_settings(std::move(settings)) {}

bool RectifyDoc::SaveCurves(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document,
                            const std::vector<SPtr<MbContour>>& contours, const std::vector<WsStyleId>& styles,
                            const std::vector<SPtr<TextData3D>>& texts,
                            const std::vector<std::optional<HatchData>>& hatches,
                            const std::vector<CurveGroup>& groups) const {
  zmapi::IDrawingContainerPtr drawing = document ? document->GetDrawingContainer() : zmapi::IDrawingContainerPtr();
  // Checked before anything is drawn, so a refused call leaves the drawing untouched, and the
  // grouping loop below can index without further checks.
  if (!drawing || !validGroups(groups, contours.size(), texts.size())) return false;

  // What each contour and text became, for the groups.
  std::vector<std::vector<zmapi::IDrawingObjectPtr>> ofContour(contours.size()), ofText(texts.size());
  // Without the Contour option the loop never runs, so hatches are left out too and the contour
  // lists stay empty.
  for (std::size_t k = 0; (m_options & Contour) && k < contours.size(); ++k) {
    if (!contours[k]) continue;
    const std::vector<zmapi::DrawingPoint> points = pointsOf(*contours[k]);
    // Hatches and styles are matched to contours by index and may be shorter than the contour
    // list; missing entries mean no hatch and a solid line.
    if (k < hatches.size() && hatches[k])
      if (zmapi::IDrawingObjectPtr hatch{drawing->NewHatch(points, hatches[k]->style, hatches[k]->angle, hatches[k]->step)}) {
        hatch->SetColor(hatches[k]->color);
        hatch->SetLayer(m_settings.m_contourLayerName);
        ofContour[k].push_back(hatch);
      }
    const WsStyleId style = k < styles.size() ? styles[k] : ws_Solid;
    if (zmapi::IDrawingObjectPtr line{drawing->NewPolyline(points, contours[k]->IsClosed(), lineStyleOf(style))}) {
      line->SetLayer(m_settings.m_contourLayerName);
      ofContour[k].push_back(line);
    }
  }
  // One layer serves all texts of the call, chosen by the Id option.
  const std::wstring& textLayer = (m_options & Id) ? m_settings.m_plyDesignationLayerName : m_settings.m_plyNameLayerName;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!texts[k]) continue;
    const zmapi::DrawingPoint at{texts[k]->location2D.x, texts[k]->location2D.y};
    if ((m_options & LeaderLine) && texts[k]->anchor2D) {
      const zmapi::DrawingPoint anchor{texts[k]->anchor2D->x, texts[k]->anchor2D->y};
      if (zmapi::IDrawingObjectPtr leader{drawing->NewLineSeg(anchor, at, zmapi::zmLineThin)}) {
        leader->SetLayer(m_settings.m_schemeLayerName);
        leader->SetColor(texts[k]->color);
        ofText[k].push_back(leader);
      }
    }
    if (zmapi::IDrawingObjectPtr text{drawing->NewText(at, texts[k]->text, m_settings.m_RectifyFontHeight, 0.0)}) {
      text->SetLayer(textLayer);
      text->SetColor(texts[k]->color);
      ofText[k].push_back(text);
    }
  }
  for (const CurveGroup& group : groups) {
    std::vector<zmapi::IDrawingObjectPtr> members;
    for (std::size_t k : group.contours) members.insert(members.end(), ofContour[k].begin(), ofContour[k].end());
    for (std::size_t k : group.texts) members.insert(members.end(), ofText[k].begin(), ofText[k].end());
    // Null or undrawn members add nothing, so a group may shrink, and one left with no objects is
    // not created.
    if (!members.empty()) drawing->NewGroup(group.name, members);
  }
  return true;
}

}  // namespace ocm3D
