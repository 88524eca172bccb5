/*
 * Keeps the preview objects of a 3D document, meshes, polylines and texts, as plain state that a
 * renderer or test can read. Clients change an object through its interface, which writes into the
 * state the object owns; the manager holds a reference to the object together with a pointer to
 * that state. Objects point back to the manager without owning it, so that link is cut whenever an
 * object is dropped or the manager dies. Creation, deletion, visibility and removal requests are
 * also logged in order and written to the journal.
 */
#include "Tessellation.h"

#include "Host.h"
#include "TessellationManager.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace zmapi::host {

namespace {

// `lead` followed by the ids, separated by blanks.
std::wstring idList(const wchar_t* lead, const std::vector<int>& ids) {
  // With the lead "shown: " and the ids 3 and 7 this gives "shown: 3 7"; an empty list leaves the
  // lead alone.
  std::wstring text = lead;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) text += L' ';
    for (const char digit : fmt::format_int(ids[i]).str()) text += static_cast<wchar_t>(digit);
  }
  return text;
}

bool indicesWithin(const std::vector<int>& indices, std::size_t pointCount) {
  return std::all_of(indices.begin(), indices.end(),
                     [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < pointCount; });
}

// A polygon index list: each polyline as its count and its indices.
bool validPolygons(const std::vector<int>& polygons, std::size_t pointCount) {
  // With 4 points, {3, 0, 1, 2, 2, 2, 3} is valid: a count of 3 takes 0 1 2, then a count of 2
  // takes 2 3, and the list ends exactly there. {3, 0, 1} fails, as only two entries follow the
  // count. An empty list passes.
  std::size_t at = 0;
  while (at < polygons.size()) {
    int count = polygons[at++];
    // Checked before the indices are read, so the inner loop cannot run past the end of the list.
    if (count < 1 || polygons.size() - at < static_cast<std::size_t>(count)) return false;
    for (int k = 0; k < count; ++k, ++at)
      if (polygons[at] < 0 || static_cast<std::size_t>(polygons[at]) >= pointCount) return false;
  }
  return true;
}

// What both kinds of object share: an id, a visible flag, a matrix, fixed
// size switches and their removal through their manager.
template <class I>
class PreviewObject : public Object<I> {
public:
  PreviewObject(TessellationManager* manager, int id, bool text) : m_manager(manager) {
    m_state.id = id;
    m_state.text = text;
  }
  int GetId() const override { return m_state.id; }
  void SetMatrix(const Matrix16& matrix) override {
    m_state.matrix = matrix;
    m_state.hasMatrix = true;
  }
  void SetFixedSize(bool first, bool second, bool third) override { m_state.fixedSize = {first, second, third}; }
  void SetVisible(bool visible) override { m_state.visible = visible; }
  bool GetVisible() const override { return m_state.visible; }
  void SetColors(const std::vector<COLORREF>& colors) override { m_state.colors = colors; }
  void Remove() override {
    // The pointer is cleared before the call, so a second Remove does nothing and the manager
    // hears of the removal once.
    if (TessellationManager* m = std::exchange(m_manager, nullptr)) m->removeObject(m_state.id);
  }
  TessellationState& state() { return m_state; }
  // Called when the manager lets go of the object; a client that still holds it can then call
  // Remove without reaching a manager that has forgotten it or is gone.
  void detach() { m_manager = nullptr; }

protected:
  TessellationManager* m_manager;
  // The manager's entry points straight at this member, which stays valid because the same entry
  // holds a reference to the object.
  TessellationState m_state;
};

class MeshObject final : public PreviewObject<IExternalTessellationObject> {
public:
  using PreviewObject::PreviewObject;
  bool SetTriangleMesh(const std::vector<float>& points, const std::vector<int>& triangles,
                       const std::vector<float>& normals, const std::vector<COLORREF>& colors) override {
    // Points are flat x, y, z triples: 12 floats make 4 points, so triangle indices may run from 0
    // to 3. All checks come before the first assignment, so refused input leaves the earlier
    // geometry as it was.
    std::size_t count = points.size() / 3;
    if (points.size() % 3 || triangles.size() % 3 || (!normals.empty() && normals.size() != points.size()) ||
        !indicesWithin(triangles, count))
      return false;
    m_state.points = points;
    m_state.triangles = triangles;
    m_state.normals = normals;
    m_state.colors = colors;
    // An object shows either a mesh or polylines. Polygons left over from an earlier SetPolylines
    // would contradict the new points; SetPolylines clears the triangles and normals for the same
    // reason.
    m_state.polygons.clear();
    return true;
  }
  bool SetPolylines(const std::vector<float>& points, const std::vector<int>& polygons,
                    const std::vector<COLORREF>& colors) override {
    if (points.size() % 3 || !validPolygons(polygons, points.size() / 3)) return false;
    m_state.points = points;
    m_state.polygons = polygons;
    m_state.colors = colors;
    m_state.triangles.clear();
    m_state.normals.clear();
    return true;
  }
  void SetWidths(const std::vector<double>& widths) override { m_state.widths = widths; }
  void SetStyles(const std::vector<int>& styles) override { m_state.styles = styles; }
  void SetColor(COLORREF color, const Lighting& lighting) override {
    // The flag tells a colour that was set to 0 from one that was never set, as 0 is also the
    // default.
    m_state.hasColor = true;
    m_state.color = color;
    m_state.lighting = lighting;
  }
  void SetDoubleSided(bool doubleSided, int mode) override {
    m_state.hasDoubleSided = true;
    m_state.doubleSided = doubleSided;
    m_state.doubleSidedMode = mode;
  }
  void SetDrawOnTop(bool onTop) override {
    m_state.hasDrawOnTop = true;
    m_state.drawOnTop = onTop;
  }
};

class TextFont final : public Object<ITextFont> {
public:
  void SetName(const std::wstring& name) override { m_name = name; }
  std::wstring GetName() const override { return m_name; }
  void SetHeight(double height) override { m_height = height; }
  double GetHeight() const override { return m_height; }

private:
  std::wstring m_name;
  double m_height = 0.0;
};

class TextObject final : public PreviewObject<IExternalTextObject> {
public:
  TextObject(TessellationManager* manager, int id) : PreviewObject(manager, id, true), m_font(makeObject<TextFont>()) {}
  SmartPtr<ITextFont> GetFont() const override { return SmartPtr<ITextFont>(m_font); }
  void SetTexts(const std::vector<std::wstring>& texts) override { m_state.texts = texts; }
  void SetPositions(const std::vector<double>& positions) override { m_state.positions = positions; }
  void SetFonts(const std::vector<SmartPtr<ITextFont>>& fonts) override {
    // Only the first font's name and height are taken, as they are at this moment; later changes
    // to that font do not reach the state. A nonzero count also stops syncFont from putting the
    // object's own font back.
    m_state.fontCount = fonts.size();
    if (!fonts.empty() && fonts.front()) {
      m_state.fontName = fonts.front()->GetName();
      m_state.fontHeight = fonts.front()->GetHeight();
    }
  }
  void SetTextSwitch(bool on) override { m_state.textSwitch = on; }
  void SetProperties(const std::vector<int>& properties) override { m_state.properties = properties; }
  // The font as it is now, for a reader of the state.
  void syncFont() {
    // The object's own font counts only while no font list is set; SetFonts with an empty list
    // brings it back into force.
    if (m_state.fontCount == 0) {
      m_state.fontName = m_font->GetName();
      m_state.fontHeight = m_font->GetHeight();
    }
  }

private:
  SmartPtr<TextFont> m_font;
};

template <class Obj>
void detachObject(const SmartPtr<IAPIObject>& object) {
  // The cast gives null for an object of the other kind, so callers simply try both kinds in turn.
  if (auto* o = dynamic_cast<Obj*>(object.get())) o->detach();
}

std::wstring colors(const std::vector<COLORREF>& list) {
  std::wstring text;
  // The values 255 and 0 come out as "0x0000FF 0x000000".
  for (COLORREF c : list) text += fmt::format(L"{}0x{:06X}", text.empty() ? L"" : L" ", c);
  return text;
}

// Every 3D document answers for a manager, made on its first request.
[[maybe_unused]] const bool registered = [] {
  // Runs during static initialisation, so the factory is in place once the library is loaded. A
  // document that is not 3D gets an empty pointer.
  Document::registerExtension(IExternalTessellationManager::IID, [](Document& doc) -> SmartPtr<IAPIObject> {
    if (!doc.is3D()) return {};
    return SmartPtr<IAPIObject>(makeObject<TessellationManager>());
  });
  return true;
}();

}  // namespace

TessellationManager::~TessellationManager() {
  // Clients may hold objects longer than the manager lives; without this their Remove would call
  // through a dangling pointer.
  for (const Entry& e : m_live) {
    detachObject<MeshObject>(e.object);
    detachObject<TextObject>(e.object);
  }
}

SmartPtr<IExternalTessellationObject> TessellationManager::CreateObject() {
  // Meshes and texts draw on the same counter, so an id names one live object whichever its kind:
  // a mesh made first is 1 and a text made next is 2.
  int id = m_nextId++;
  SmartPtr<MeshObject> object = makeObject<MeshObject>(this, id, false);
  m_live.push_back({SmartPtr<IAPIObject>(object), &object->state()});
  m_requests.push_back({TessellationRequest::Create, {id}});
  journal().add({JournalKind::Preview, id, 0, L"object made", L""});
  return SmartPtr<IExternalTessellationObject>(object);
}

SmartPtr<IExternalTextObject> TessellationManager::CreateTextObject() {
  int id = m_nextId++;
  SmartPtr<TextObject> object = makeObject<TextObject>(this, id);
  m_live.push_back({SmartPtr<IAPIObject>(object), &object->state()});
  m_requests.push_back({TessellationRequest::CreateText, {id}});
  journal().add({JournalKind::Preview, id, 0, L"text made", L""});
  return SmartPtr<IExternalTextObject>(object);
}

SmartPtr<IExternalTessellationObject> TessellationManager::FindObject(int id) const {
  for (const Entry& e : m_live)
    if (e.state->id == id) return SmartPtr<IExternalTessellationObject>(e.object);
  return {};
}

SmartPtr<IExternalTextObject> TessellationManager::FindTextObject(int id) const {
  for (const Entry& e : m_live)
    if (e.state->id == id) return SmartPtr<IExternalTextObject>(e.object);
  return {};
}

bool TessellationManager::DeleteObjects(const std::vector<int>& ids) {
  // Logged before the lookup, so the request keeps ids that match nothing. Deleting {5, 5} with 5
  // alive removes it once, skips the repeat and returns true.
  m_requests.push_back({TessellationRequest::Delete, ids});
  journal().add({JournalKind::Preview, 0, 0, idList(L"objects deleted: ", ids), L""});
  bool any = false;
  for (int id : ids) {
    auto it = std::find_if(m_live.begin(), m_live.end(), [&](const Entry& e) { return e.state->id == id; });
    if (it == m_live.end()) continue;
    // Must come before the erase, which may release the last reference and ends the use of the
    // iterator.
    detachObject<MeshObject>(it->object);
    detachObject<TextObject>(it->object);
    m_live.erase(it);
    any = true;
  }
  return any;
}

bool TessellationManager::SetVisible(const std::vector<int>& ids, bool visible) {
  m_requests.push_back({TessellationRequest::Visibility, ids, visible});
  journal().add({JournalKind::Preview, 0, visible ? 1 : 0, idList(visible ? L"shown: " : L"hidden: ", ids), L""});
  bool any = false;
  for (const Entry& e : m_live)
    if (std::find(ids.begin(), ids.end(), e.state->id) != ids.end()) {
      // Written straight into the state, so a hide through the manager and one through the object
      // end in the same flag. Unknown ids are passed over: {1, 9} with only 1 alive changes 1 and
      // returns true.
      e.state->visible = visible;
      any = true;
    }
  return any;
}

void TessellationManager::removeObject(int id) {
  auto it = std::find_if(m_live.begin(), m_live.end(), [&](const Entry& e) { return e.state->id == id; });
  if (it == m_live.end()) return;
  // The call comes from the object's own Remove, and erasing the entry may drop the last other
  // reference. This copy puts off the object's destruction until the function ends.
  SmartPtr<IAPIObject> keep = it->object;
  m_live.erase(it);
  m_requests.push_back({TessellationRequest::Remove, {id}});
  journal().add({JournalKind::Preview, id, 0, L"object removed", L""});
}

std::vector<const TessellationState*> TessellationManager::objects() const {
  std::vector<const TessellationState*> result;
  for (const Entry& e : m_live) {
    // A client can change a text's font without the manager hearing of it, so the name and height
    // are refreshed at each reading. The pointers returned last only as long as their objects stay
    // in the list.
    if (auto* text = dynamic_cast<TextObject*>(e.object.get())) text->syncFont();
    result.push_back(e.state);
  }
  return result;
}

const TessellationState* TessellationManager::state(int id) const {
  // Goes through objects() rather than the entries themselves, so that a text's font is up to date
  // here too.
  for (const TessellationState* s : objects())
    if (s->id == id) return s;
  return nullptr;
}

std::vector<std::wstring> TessellationManager::describe() const {
  std::vector<std::wstring> lines;
  for (const TessellationState* s : objects()) {
    // A visible mesh with id 1, 12 floats, 6 indices and the colour 255 reads "object 1 mesh 4
    // points 2 triangles colour 0x0000FF".
    std::wstring line = fmt::format(L"{} {}{}", s->text ? L"text" : L"object", s->id, s->visible ? L"" : L" hidden");
    if (s->text) {
      for (const std::wstring& t : s->texts) line += L" \"" + t + L"\"";
      if (!s->fontName.empty()) line += fmt::format(L" font {} {}", s->fontName, s->fontHeight);
    } else if (!s->triangles.empty()) {
      line += fmt::format(L" mesh {} points {} triangles", s->points.size() / 3, s->triangles.size() / 3);
    } else if (!s->polygons.empty()) {
      line += fmt::format(L" polylines {} points", s->points.size() / 3);
    } else {
      line += L" empty";
    }
    if (s->hasColor) line += fmt::format(L" colour 0x{:06X}", s->color);
    if (!s->colors.empty()) line += L" colours " + colors(s->colors);
    if (!s->widths.empty()) line += fmt::format(L" width {}", s->widths.front());
    if (s->hasDrawOnTop && s->drawOnTop) line += L" on-top";
    if (s->hasDoubleSided && s->doubleSided) line += L" double-sided";
    if (s->fixedSize[0] || s->fixedSize[1] || s->fixedSize[2]) line += L" fixed-size";
    lines.push_back(line);
  }
  return lines;
}

bool TessellationManager::restart() {
  // Starting again at 1 beside a live object could give two objects the same id, and lookups would
  // find only the first.
  if (!m_live.empty()) return false;
  m_nextId = 1;
  m_requests.clear();
  return true;
}

TessellationManager* tessellationOf(const SmartPtr<IAPIObject>& document) {
  SmartPtr<IExternalTessellationManager> manager(document);
  // The result is null when another class answers for the interface. It carries no reference, so
  // it is good only while something else keeps the manager alive.
  return dynamic_cast<TessellationManager*>(manager.get());
}

}  // namespace zmapi::host
