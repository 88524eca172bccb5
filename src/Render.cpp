/*
 * Shows a rebuilt element in the host document as tessellation objects and keeps track of them by
 * id. redrawPhantom updates the model, then drawResult draws grids, polygons and texts; the ids
 * drawn are gathered in a `used` set, and whatever m_phantoms holds beyond that set is deleted.
 * Grids and polygons carry their object's id as an attribute and texts carry it in a field, which
 * is how a later drawing finds the object again. The analysis net lives apart, in m_edgePhantoms
 * and m_analysisGrids, so neither that cleanup nor the recolouring of m_phantoms touches its
 * grids.
 */
#include "Render.h"

#include "GlobalDefines.h"

#include "RefreshWindowUtil.h"
#include "TessellationLists.h"
#include "VG4ProgressBarHelper.h"
#include "ZenmarAppl.h"

#include "MbAttribute.h"
#include "MbMatrix3D.h"
#include "res/ResourceIds.h"

#include <cmath>

namespace {

// A drape-net line whose colour key the list has no colour for.
constexpr std::uint32_t kUnknownKeyColor = 0x808080;
// Attributes looked up by name on an item. Where one is missing, the drawing code falls back: no
// fixed size, an identity placement, the object's own sidedness, drawn on top.
const wchar_t* const SCALABLE_ID_ATTR_NAME = L"Scalable";
const wchar_t* const PLACEMENT_ID_ATTR_NAME = L"Placement";
const wchar_t* const DOUBLESIDED_ID_ATTR_NAME = L"Ocm3D_Doublesided";
const wchar_t* const DRAW_ON_TOP_ID_ATTR_NAME = L"Ocm3D_DrawOnTop";
const wchar_t* const kTextFont = L"Microsoft Sans Serif";
constexpr double kTextHeight = 10.0;
constexpr int kTextProperty = 62;
constexpr int kHeavyLine = 6;

// The lighting of every colour the preview sets itself.
const zmapi::Lighting kSimpleLighting{0.5, 0.0, 0.0, 0.8, 0.6, 1.0};

zmapi::Matrix16 matrixOf(const MbPlacement3D& place) {
  return place.GetMatrix().GetValues();
}

// The coordinates of the points, three floats each.
std::vector<float> coordinatesOf(const std::vector<MbFloatPoint3D>& points) {
  std::vector<float> out(points.size() * 3);
  float* at = out.data();
  for (const MbFloatPoint3D& p : points) {
    *at++ = p.x;
    *at++ = p.y;
    *at++ = p.z;
  }
  return out;
}

// Loops of consecutive indices over the points appended so far.
std::vector<int> loopFrom(std::size_t first, std::size_t count) {
  std::vector<int> loop(count);
  for (std::size_t i = 0; i < count; ++i) loop[i] = static_cast<int>(first + i);
  return loop;
}

}  // namespace

Render::Render(zmapi::IZenmarDocument3DPtr document, std::shared_ptr<ocm3D::IRebuilderResult> maker, double sag)
    : m_doc3D(std::move(document)), m_maker(std::move(maker)), m_sag(sag) {
  // Taken from m_doc3D because the parameter has already been moved from. It is null when the
  // document does not offer the interface, hence the checks for it in the methods below.
  m_tessMngPtr = zmapi::SmartPtr<zmapi::IExternalTessellationManager>(m_doc3D);
  zmapi::SmartPtr<zmapi::IApplication> app = ZenmarAppl::GetZenmar();
  zmapi::SmartPtr<zmapi::ISystemSettings> settings = app ? app->GetSystemSettings() : nullptr;
  // Without settings both highlight colours keep their initial 0.
  if (!settings) return;
  m_chooseColor1 = settings->GetEditColor(zmapi::zmECChooseObject1);
  m_chooseColor2 = settings->GetEditColor(zmapi::zmECChooseObject2);
}

// ---------------------------------------------------------------- drawing

zmapi::SmartPtr<zmapi::IExternalTessellationObject> Render::objectFor(MbAttributeContainer& item, bool& existing) {
  // The item's identifier counts only while m_phantoms still holds it. An item whose object was
  // deleted, by clearPhantom for instance, still carries the old id, fails this test and gets a
  // new object.
  auto* identifier = static_cast<MbIdentifier*>(item.GetSimpleAttribute(at_Identifier));
  existing = identifier && m_phantoms.count(identifier->GetId());
  // The lookup can come back null even for a known id. The callers then leave the id out of
  // `used`, so the cleanup drops it and the next drawing creates the object anew.
  if (existing) return m_tessMngPtr->FindObject(identifier->GetId());
  zmapi::SmartPtr<zmapi::IExternalTessellationObject> object = m_tessMngPtr->CreateObject();
  if (!object) return object;
  m_phantoms.insert(object->GetId());
  // The new id is written back to the item, over a stale one if there is one; this is what lets
  // the next drawing recognise it.
  if (identifier)
    identifier->SetId(object->GetId());
  else
    item.AddAttribute(std::make_shared<MbIdentifier>(object->GetId()));
  return object;
}

// Fixed size on screen, drawing on top and the colour: what every item sets.
namespace {
template <class Item>
void applyItemDisplay(zmapi::IExternalTessellationObject& object, const Item& item, std::uint32_t chooseColor) {
  // Fixed size needs the attribute to be present and false; an item without it scales with the
  // view.
  if (MbBoolAttribute* scalable = item.GetBoolAttribute(SCALABLE_ID_ATTR_NAME); scalable && !scalable->GetValue()) {
    object.SetFixedSize(true, true, true);
    MbPlacementAttribute* place = item.GetPlacementAttribute(PLACEMENT_ID_ATTR_NAME);
    object.SetMatrix(matrixOf(place ? place->GetPlacement() : MbPlacement3D()));
  }
  MbBoolAttribute* onTop = item.GetBoolAttribute(DRAW_ON_TOP_ID_ATTR_NAME);
  // Absence means on top, so an item has to ask explicitly to be drawn in depth order.
  object.SetDrawOnTop(onTop ? onTop->GetValue() : true);
  object.SetColor(item.IsSelected() ? chooseColor : item.GetColor(), kSimpleLighting);
}
}  // namespace

void Render::drawGrid(MbFloatGrid& grid, std::set<int>& used) {
  bool existing = false;
  zmapi::SmartPtr<zmapi::IExternalTessellationObject> object = objectFor(grid, existing);
  if (!object) return;
  // A grid already on screen is only marked as used: its mesh, sidedness and colour are not sent
  // again. Leaving the id out of `used` would have the cleanup delete an object still wanted.
  if (existing) {
    used.insert(object->GetId());
    return;
  }
  grid.Prepare();
  const std::vector<float> points = coordinatesOf(grid.GetPoints());
  std::vector<float> normals;
  normals.reserve(grid.GetNormals().size() * 3);
  for (const MbFloatVector3D& n : grid.GetNormals()) {
    // Normals are brought to unit length: (0, 3, 4) has length 5, so f is 0.2 and the result is
    // (0, 0.6, 0.8). A zero vector is passed on as it is, which avoids dividing by zero.
    double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    bool keep = length < 1e-30 || std::abs(length - 1.0) < 1e-30;
    float f = keep ? 1.0f : static_cast<float>(1.0 / length);
    normals.insert(normals.end(), {n.x * f, n.y * f, n.z * f});
  }
  // The triangles' corners one after another, as FillTriangles lays them
  // out, written straight from the grid.
  std::vector<int> indices;
  indices.reserve(grid.GetTriangles().size() * 3);
  for (const auto& t : grid.GetTriangles())
    for (std::uint32_t corner : t) indices.push_back(static_cast<int>(corner));
  // The mesh is set only when points, normals and triangles are all there. Otherwise the object
  // stays without one but still counts as used.
  if (!points.empty() && !normals.empty() && !indices.empty()) object->SetTriangleMesh(points, indices, normals, {});
  if (MbBoolAttribute* sided = grid.GetBoolAttribute(DOUBLESIDED_ID_ATTR_NAME))
    object->SetDoubleSided(sided->GetValue(), sided->GetValue() ? 0 : 2);
  applyItemDisplay(*object, grid, m_chooseColor1);
  used.insert(object->GetId());
}

void Render::drawPolygon(MbFloatPolygon3D& polygon, std::set<int>& used) {
  bool existing = false;
  zmapi::SmartPtr<zmapi::IExternalTessellationObject> object = objectFor(polygon, existing);
  if (!object) return;
  // As with grids, a polygon already shown is marked and left unchanged.
  if (existing) {
    used.insert(object->GetId());
    return;
  }
  const std::size_t count = polygon.GetPointsCount();
  const std::vector<float> points = coordinatesOf(polygon.GetPoints());
  // One loop through every point, as FillGridPolygons lays it out: its
  // length, then its indices.
  std::vector<int> indices;
  // Four points give 4, 0, 1, 2, 3. A polygon without points leaves the list empty, and then no
  // polyline is set.
  if (count) {
    indices.reserve(count + 1);
    indices.push_back(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) indices.push_back(static_cast<int>(i));
  }
  std::vector<zmapi::COLORREF> colors;
  // Without a visual attribute the colour list stays empty, and the object's overall colour set at
  // the end is the only one given.
  if (polygon.GetSimpleAttribute(at_Visual)) colors.push_back(polygon.GetColor());
  // Width and style belong to the polyline, so they are set only once the host has accepted it.
  if (!points.empty() && !indices.empty() && object->SetPolylines(points, indices, colors)) {
    object->SetWidths({static_cast<double>(polygon.GetWidth())});
    object->SetStyles({static_cast<int>(polygon.GetStyle())});
  }
  applyItemDisplay(*object, polygon, m_chooseColor1);
  used.insert(object->GetId());
}

void Render::drawTexts(std::set<int>& used) {
  std::vector<SPtr<ocm3D::TextData3D>> texts;
  m_maker->getTexts(texts);
  // Unlike grids and polygons, a text already shown has its font, content, position and colour set
  // again on each drawing.
  for (const SPtr<ocm3D::TextData3D>& text : texts) {
    if (!text) continue;
    zmapi::SmartPtr<zmapi::IExternalTextObject> object;
    if (m_phantoms.count(static_cast<int>(text->id))) object = m_tessMngPtr->FindTextObject(static_cast<int>(text->id));
    // Reached for a new text and also for a known id whose object is gone. In the second case the
    // old id stays out of `used` and falls to the cleanup.
    if (!object) {
      object = m_tessMngPtr->CreateTextObject();
      if (!object) continue;
      text->id = static_cast<std::uint32_t>(object->GetId());
      m_phantoms.insert(object->GetId());
    }
    zmapi::SmartPtr<zmapi::ITextFont> font = object->GetFont();
    if (font) {
      font->SetName(kTextFont);
      font->SetHeight(kTextHeight);
    }
    // One text, so each of these lists describes a single entry: one string, one x, y, z triple,
    // one font and, below, one property and one colour.
    object->SetTexts({text->text});
    object->SetPositions({text->location.x, text->location.y, text->location.z});
    object->SetFonts({font});
    // A text with a non-scalable origin keeps its size on screen, with the matrix moving it to
    // that origin.
    if (text->nonscalableOrigin) {
      object->SetMatrix(MbMatrix3D::Translation(MbVector3D(text->nonscalableOrigin->x, text->nonscalableOrigin->y,
                                                            text->nonscalableOrigin->z))
                            .GetValues());
      object->SetFixedSize(true, true, true);
    }
    object->SetTextSwitch(true);
    object->SetProperties({kTextProperty});
    object->SetColors({text->color});
    used.insert(object->GetId());
  }
}

// Draws the polygons as well as collecting their ids, and creates objects on the way. Nothing is
// deleted here; that is left to the caller with the complete `used` set. The answer tells whether
// the result listed polygons, even if an entry was null.
bool Render::getPolysIDs(std::shared_ptr<ocm3D::IRebuilderResult> result, std::set<int>& used) {
  if (!result || !m_tessMngPtr) return false;
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  result->getPolys(polys);
  for (const SPtr<MbFloatPolygon3D>& polygon : polys)
    if (polygon) drawPolygon(*polygon, used);
  return !polys.empty();
}

void Render::drawResult() {
  std::set<int> used;
  std::vector<SPtr<MbFloatGrid>> grids;
  m_maker->getGrids(grids);
  for (const SPtr<MbFloatGrid>& grid : grids)
    if (grid) drawGrid(*grid, used);
  bool anyPolys = getPolysIDs(m_maker, used);
  drawTexts(used);
  // Has to follow all three kinds of drawing: run before drawTexts, it would delete the objects of
  // texts that are about to be reused.
  clearUnusedPhantoms(used);
  // Texts alone do not count as shapes, so redrawPhantom hides a preview that consists of nothing
  // else.
  m_lastHadShapes = !grids.empty() || anyPolys;
}

void Render::clearUnusedPhantoms(const std::set<int>& used) {
  // Collected first, because erasing from the set while looping over it would invalidate the
  // iterator. With phantoms 3, 4, 7 and used 3, 7, object 4 goes.
  std::vector<int> unused;
  for (int id : m_phantoms)
    if (!used.count(id)) unused.push_back(id);
  if (unused.empty()) return;
  for (int id : unused) m_phantoms.erase(id);
  m_tessMngPtr->DeleteObjects(unused);
}

bool Render::redrawPhantom() {
  m_successUpdate = false;
  if (!m_tessMngPtr || !m_maker) return false;
  m_successUpdate = m_maker->updateModel(m_sag);
  // Drawn even when the update failed, from whatever the maker then holds. Visibility follows the
  // shapes found, while the returned value follows the update.
  drawResult();
  setVisible(m_lastHadShapes);
  return m_successUpdate;
}

// ---------------------------------------------------------------- analysis mesh

std::uint32_t Render::analysisLineColor(int key) const {
  // With the six initial colours keys 0 to 5 have a colour; -1 or 6 gets the fallback.
  if (key < 0 || static_cast<std::size_t>(key) >= m_analysisMeshColors.size()) return kUnknownKeyColor;
  return m_analysisMeshColors[static_cast<std::size_t>(key)];
}

bool Render::redrawAnalysisMesh(ocm3D::AnalysisType type) {
  VG4ProgressBarHelper progress(IDS_BUILDING_DRAPE, ModuleInstance());
  m_successUpdate = false;
  if (!m_tessMngPtr || !m_maker) return false;
  // Created once and kept between calls. Its id is not put in m_phantoms, otherwise drawResult
  // below would delete it as unused.
  if (!m_edgePhantoms) m_edgePhantoms = m_tessMngPtr->CreateObject();
  ocm3D::AnalysisLines lines;
  // A failed update leaves `lines` empty, which counts as failure and blanks the net below.
  if (m_maker->updateModel(m_sag)) lines = m_maker->analyseModel(m_sag, type, nullptr);
  m_successUpdate = !lines.empty();

  std::vector<float> points;
  std::vector<std::vector<int>> loops;
  std::vector<zmapi::COLORREF> colors;
  std::size_t count = 0;
  for (const auto& [key, linePoints] : lines) {
    for (const MbCartPoint3D& p : linePoints)
      points.insert(points.end(), {float(p.x), float(p.y), float(p.z)});
    // `count` is the index of the line's first point in the shared array: lines of 3 and 2 points
    // give the loops 0, 1, 2 and 3, 4.
    loops.push_back(loopFrom(count, linePoints.size()));
    count += linePoints.size();
    // Colours per line are sent only when the list has at least five entries; a shorter list set
    // through setAnalysisMeshColor leaves them out.
    if (m_analysisMeshColors.size() > 4) colors.push_back(analysisLineColor(key));
  }
  std::vector<int> indices;
  ZenmarAppl::FillGridPolygons(loops, indices);
  if (m_edgePhantoms) {
    if (!loops.empty() && !points.empty() && m_edgePhantoms->SetPolylines(points, indices, colors)) {
      std::vector<unsigned> heavy;
      m_maker->getMaxPlaces(heavy);
      std::vector<double> widths;
      if (!heavy.empty()) {
        // One width per line, in the order the lines were added. Five lines with heavy place 2
        // give 1, 1, 6, 1, 1, and a place past the end is ignored.
        widths.assign(lines.size(), 1.0);
        for (unsigned place : heavy)
          if (place < widths.size()) widths[place] = kHeavyLine;
      } else {
        widths = {1.0};
      }
      m_edgePhantoms->SetWidths(widths);
    } else {
      // The object is given an empty mesh rather than removed, so the pointer stays usable for the
      // next call.
      m_edgePhantoms->SetTriangleMesh({}, {}, {}, {});
    }
  }
  drawAnalysisGrids();
  drawResult();
  return m_successUpdate;
}

void Render::clearAnalysisGrids() {
  if (m_tessMngPtr && !m_analysisGrids.empty()) m_tessMngPtr->DeleteObjects(m_analysisGrids);
  m_analysisGrids.clear();
}

void Render::drawAnalysisGrids() {
  clearAnalysisGrids();
  std::vector<SPtr<MbFloatGrid>> grids;
  m_maker->getAnalysisGrids(grids);
  for (const SPtr<MbFloatGrid>& grid : grids) {
    if (!grid) continue;
    std::set<int> used;
    // Tells the ids drawGrid adds from those the result already owns; an id known before stays in
    // m_phantoms.
    const std::set<int> before = m_phantoms;
    drawGrid(*grid, used);
    // Drawn as any grid, then kept apart from the result's own objects.
    for (int id : used)
      if (!before.count(id)) {
        // Must leave m_phantoms before the next drawResult, which would not find the id in `used`
        // and would delete the grid.
        m_phantoms.erase(id);
        m_analysisGrids.push_back(id);
        // drawGrid puts a grid on top unless its attribute says otherwise; for the analysis this
        // is always turned off.
        if (auto object = m_tessMngPtr->FindObject(id)) object->SetDrawOnTop(false);
      }
  }
}

// The position in the list is the key analysisLineColor looks up. Lines already drawn change only
// at the next redrawAnalysisMesh.
void Render::setAnalysisMeshColor(const std::list<std::uint32_t>& colors) {
  m_analysisMeshColors.assign(colors.begin(), colors.end());
}

void Render::setAllPhantomColors(bool simple, const AdvColor& color) {
  if (m_edgePhantoms) m_edgePhantoms->SetDrawOnTop(simple);
  if (!m_tessMngPtr) return;
  // The values are positional and must keep the order of the fields of zmapi::Lighting.
  zmapi::Lighting own{color.Ambient, color.Diffuse, color.Specularity, color.Shininess, color.Transparency,
                      color.Emission};
  for (int id : m_phantoms)
    if (auto object = m_tessMngPtr->FindObject(id))
      object->SetColor(simple ? m_chooseColor1 : color.Color, simple ? kSimpleLighting : own);
}

void Render::setAnalysisVisible(bool visible) {
  // The net lines show only if the last update succeeded, whereas the analysis grids follow
  // `visible` alone. The preview's own objects are shown in both cases.
  if (m_edgePhantoms) m_edgePhantoms->SetVisible(visible && isSuccessUpdate());
  if (m_tessMngPtr && !m_analysisGrids.empty()) m_tessMngPtr->SetVisible(m_analysisGrids, visible);
  setVisible(true);
}

// ---------------------------------------------------------------- visibility and highlighting

void Render::setVisible(bool visible) {
  showOrHide(std::vector<int>(m_phantoms.begin(), m_phantoms.end()), visible);
}

void Render::setVisible(const std::list<int>& ids, bool visible) const {
  showOrHide(std::vector<int>(ids.begin(), ids.end()), visible);
}

void Render::showOrHide(const std::vector<int>& ids, bool visible) const {
  // An empty list also skips the window refresh.
  if (!m_tessMngPtr || ids.empty()) return;
  m_tessMngPtr->SetVisible(ids, visible);
  RefreshWindowUtil::tryRefreshWindow(zmapi::IZenmarDocumentPtr(m_doc3D));
}

void Render::highlight(const std::list<int>& ids, zmapi::zmEditColorTypeEnum kind, int width) const {
  // Any kind other than zmECChooseObject2 gets the first colour.
  highlight(ids, kind == zmapi::zmECChooseObject2 ? m_chooseColor2 : m_chooseColor1, width);
}

void Render::highlight(const std::list<int>& ids, std::uint32_t color, int width) const {
  if (!m_tessMngPtr) return;
  for (int id : ids) {
    auto object = m_tessMngPtr->FindObject(id);
    if (!object) continue;
    // Sets the list of colours as well as the overall colour further down, and makes hidden
    // objects visible. The window is not refreshed here, and the former colour and width are not
    // kept.
    object->SetColors({color});
    object->SetWidths({static_cast<double>(width)});
    object->SetVisible(true);
    object->SetColor(color, kSimpleLighting);
  }
}

void Render::highlightFace(std::uint32_t id) {
  highlight({static_cast<int>(id)}, m_chooseColor2, 5);
}

void Render::clearPhantom() {
  if (!m_tessMngPtr) return;
  clearAnalysisGrids();
  // The items keep their old ids, but with m_phantoms emptied those no longer match, so the next
  // drawing builds everything again.
  m_tessMngPtr->DeleteObjects(std::vector<int>(m_phantoms.begin(), m_phantoms.end()));
  m_phantoms.clear();
  if (m_edgePhantoms) {
    m_edgePhantoms->Remove();
    m_edgePhantoms.reset();
  }
  RefreshWindowUtil::tryRefreshWindow(zmapi::IZenmarDocumentPtr(m_doc3D));
}
