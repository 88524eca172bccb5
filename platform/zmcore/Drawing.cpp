/*
 * Holds the 2D content of a document: its sheets, its drawn objects and their groups, and their
 * form in a document file. The content owns the objects in a list ordered by id, and groups and
 * members refer to each other by id through that list. Each object points back to its content
 * until it is deleted or the content goes, so a handle kept outside stays valid but loses its
 * kind. Reading first makes the objects in file order and joins the groups afterwards; any fault
 * empties the content.
 */
#include "Drawing.h"

#include "DrawingContent.h"
#include "DrawingTable.h"
#include "Host.h"
#include "StoredValues.h"
#include "TableCells.h"
#include "Text.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace zmapi::host {

// One object of a 2D document. One class serves every kind; it answers the
// interface of its own kind only.
class DrawingItem final
    : public Object<ILineSegment, IArc, IPolyline2D, IDrawingText, IHatch, IDrawingGroup> {
public:
  DrawingItem(DrawingContent* content, unsigned id, int type) : m_content(content), m_id(id), m_type(type) {}

  // IDrawingObject
  int GetDrawingObjectType() const override { return m_type; }
  // A table reports the host's number for drawing tables here, while GetDrawingObjectType keeps
  // the 2D kind; for other kinds the two are equal.
  int GetType() const override { return m_type == zmDrTable ? zmObjectDrawingTable : m_type; }
  int GetStyle() const override { return m_style; }
  void SetStyle(int style) override { m_style = style; }
  COLORREF GetColor() const override { return m_color; }
  void SetColor(COLORREF color) override { m_color = color; }
  std::wstring GetLayer() const override { return m_layer; }
  void SetLayer(const std::wstring& layer) override { m_layer = layer; }
  IDrawingGroupPtr GetGroup() const override {
    // A group id of 0 means no group, and a detached object has no content to look one up in.
    DrawingItem* group = m_content && m_group ? m_content->find(m_group) : nullptr;
    return group ? IDrawingGroupPtr(static_cast<IDrawingGroup*>(group)) : IDrawingGroupPtr();
  }

  // ILineSegment
  DrawingPoint GetStart() const override { return pointAt(0); }
  DrawingPoint GetEnd() const override { return pointAt(1); }
  // IArc
  DrawingPoint GetCentre() const override { return pointAt(0); }
  double GetRadius() const override { return m_radius; }
  double GetStartAngle() const override { return m_angle; }
  double GetEndAngle() const override { return m_endAngle; }
  // IPolyline2D
  std::vector<DrawingPoint> GetPoints() const override { return m_points; }
  bool IsClosed() const override { return m_closed; }
  // IDrawingText
  std::wstring GetText() const override { return m_text; }
  DrawingPoint GetPosition() const override { return pointAt(0); }
  double GetHeight() const override { return m_radius; }
  double GetAngle() const override { return m_angle; }
  // IHatch
  std::vector<DrawingPoint> GetBoundary() const override { return m_points; }
  int GetHatchStyle() const override { return m_hatchStyle; }
  double GetHatchAngle() const override { return m_angle; }
  double GetHatchStep() const override { return m_radius; }
  // IDrawingGroup
  std::wstring GetName() const override { return m_text; }
  std::vector<IDrawingObjectPtr> GetObjects() const override {
    // Members are looked up by id at each call; an id no longer found is left out, and a detached
    // group lists nothing.
    std::vector<IDrawingObjectPtr> objects;
    for (unsigned id : m_members)
      if (DrawingItem* item = m_content ? m_content->find(id) : nullptr) objects.push_back(item->asObject());
    return objects;
  }
  bool AddObjects(const std::vector<IDrawingObjectPtr>& objects) override {
    if (!m_content) return false;
    // All objects are checked before the first one moves, so a refused call leaves every group as
    // it was. An object that is this group or holds it is refused, since joining it would close a
    // ring.
    std::vector<DrawingItem*> items;
    for (const IDrawingObjectPtr& object : objects) {
      DrawingItem* item = m_content->itemOf(object);
      if (!item || item->holds(m_id)) return false;
      items.push_back(item);
    }
    for (DrawingItem* item : items) join(item);
    return true;
  }

  // A table answers for its cells too (see DrawingTable.h).
  void* QueryInterface(Iid iid) override {
    // The item answers first, so its own IAPIObject and IDrawingObject views win over those of the
    // cells.
    if (void* own = Object::QueryInterface(iid)) return own;
    return m_table ? m_table->QueryInterface(iid) : nullptr;
  }

  // The view goes through the first base, the same one Object::QueryInterface tries first, so both
  // ways give the same pointer.
  IDrawingObjectPtr asObject() { return IDrawingObjectPtr(static_cast<ILineSegment*>(this)); }
  unsigned id() const { return m_id; }
  unsigned groupId() const { return m_group; }
  const std::vector<unsigned>& members() const { return m_members; }
  // Whether the object is the item `id` or holds it, at any depth.
  bool holds(unsigned id) const {
    // The recursion ends only because groups never form a ring; AddObjects and
    // DrawingContent::read both check this before they call join.
    if (id == m_id) return true;
    if (!m_content) return false;
    for (unsigned member : m_members)
      if (DrawingItem* item = m_content->find(member); item && item->holds(id)) return true;
    return false;
  }
  void join(DrawingItem* item) {
    // The object leaves its old group first, so that it lies in one group only. Joining a group it
    // is already in moves it to the end: members 3 4 5 become 4 5 3 when 3 joins again.
    if (DrawingItem* old = item->m_group ? m_content->find(item->m_group) : nullptr) std::erase(old->m_members, item->m_id);
    item->m_group = m_id;
    m_members.push_back(item->m_id);
  }
  // Called before the content lets go of the item, as a handle outside may keep the item alive
  // longer than the content.
  void detach() { m_content = nullptr; }
  // The fields of the item's kind from its node of a document file (its
  // points read already); false, with what is wrong in `why`, when they are
  // malformed. A group's member ids go to `members`, joined once every
  // object is read.
  bool readFields(pugi::xml_node o, std::vector<unsigned>& members, std::wstring& why);

private:
  // DrawingContent fills the fields directly after add, and saves them from there.
  friend class DrawingContent;
  // A detached item still answers as a plain drawing object, but no longer converts to the
  // interface of its kind.
  bool supports(Iid iid) const override {
    if (iid == IAPIObject::IID || iid == IDrawingObject::IID) return true;
    if (!m_content) return false;
    // Tables are missing here because QueryInterface passes their requests on to m_table.
    static const std::map<int, Iid> own = {{zmDrLineSeg, ILineSegment::IID}, {zmDrArc, IArc::IID},
                                           {zmDrPolyline, IPolyline2D::IID}, {zmDrText, IDrawingText::IID},
                                           {zmDrHatch, IHatch::IID},         {zmDrGroup, IDrawingGroup::IID}};
    auto it = own.find(m_type);
    return it != own.end() && it->second == iid;
  }
  // An object without that point, such as one of another kind, gives a default point instead of
  // reading past the end.
  DrawingPoint pointAt(std::size_t i) const { return i < m_points.size() ? m_points[i] : DrawingPoint{}; }

  // Not owned; null once the item has been deleted or its content cleared.
  DrawingContent* m_content;
  unsigned m_id;
  int m_type;
  int m_style = 0;
  COLORREF m_color = 0;
  std::wstring m_layer;
  // The id of the group holding this item, 0 for none. It must agree with that group's m_members,
  // so change both together, as join does.
  unsigned m_group = 0;
  // The geometry, by kind: a segment's two ends, an arc's centre, a
  // polyline's points, a text's position, a hatch's boundary.
  std::vector<DrawingPoint> m_points;
  bool m_closed = false;
  double m_radius = 0.0;  // an arc's radius, a text's height, a hatch's step
  double m_angle = 0.0;   // an arc's start, a text's or a hatch's angle
  double m_endAngle = 0.0;
  int m_hatchStyle = zmHatchSolid;
  std::wstring m_text;              // a text's text, a group's name
  std::vector<unsigned> m_members;  // a group's objects
  SmartPtr<IAPIObject> m_table;     // a table's cells
};

// A sheet of a drawing and its format.
class Sheet final : public Object<ILayoutSheet, ISheetFormat> {
public:
  Sheet(zmDocumentFormatEnum format, bool vertical) { SetFormat(format, vertical); }

  // The sheet is its own format object, so a change made through this handle changes the sheet
  // itself. The cast is needed because a handle counts references on a non-const object.
  ISheetFormatPtr GetSheetFormat() const override {
    return ISheetFormatPtr(static_cast<ISheetFormat*>(const_cast<Sheet*>(this)));
  }
  zmDocumentFormatEnum GetFormat() const override { return m_format; }
  void SetFormat(zmDocumentFormatEnum format, bool vertical) override {
    m_vertical = vertical;
    // Any number outside A0 to A5 makes a user format that keeps the size held so far, which is
    // 210 by 297 for a new sheet.
    if (format < zmFormatA0 || format > zmFormatA5) {
      m_format = zmFormatUser;
      return;
    }
    m_format = format;
    const zmSheetSize upright = zmStandardSheetSize(format);
    // The standard size is given upright, so a sheet lying flat swaps the sides: A4 of 210 by 297
    // becomes 297 wide and 210 high.
    m_width = vertical ? upright.width : upright.height;
    m_height = vertical ? upright.height : upright.width;
  }
  bool IsVertical() const override { return m_vertical; }
  double GetWidth() const override { return m_width; }
  double GetHeight() const override { return m_height; }
  bool SetSize(double width, double height) override {
    // Written as a negated comparison so that a NaN is refused along with zero and negative sizes.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) return false;
    // A size set by hand is always a user format, even when it equals a standard one; a square
    // sheet counts as vertical.
    m_format = zmFormatUser;
    m_width = width;
    m_height = height;
    m_vertical = height >= width;
    return true;
  }

private:
  zmDocumentFormatEnum m_format = zmFormatA4;
  bool m_vertical = true;
  double m_width = 210.0;
  double m_height = 297.0;
};

// ---------------------------------------------------------------- content

DrawingContent::DrawingContent(DocumentTypeEnum type) : m_hasSheets(type == zmDocumentDrawing) {
  // A drawing starts with one upright A4 sheet; other documents have none, and Add and read refuse
  // to give them any.
  if (m_hasSheets) m_sheets.push_back(makeObject<Sheet>(zmFormatA4, true));
}

DrawingContent::~DrawingContent() {
  // Handles outside may outlive the content, and their items must not keep pointing to it.
  clear();
}

void DrawingContent::clear() {
  // Detaching comes before the list is emptied, while every item is still sure to exist. The next
  // id is left alone, so later objects do not take the ids of cleared ones.
  for (auto& item : m_objects) item->detach();
  m_objects.clear();
  m_sheets.clear();
}

// Ids only grow and new items go to the end, which keeps the list sorted for find. The returned
// pointer is owned by the list and lasts only while the item stays there or a handle holds it.
DrawingItem* DrawingContent::add(int type) {
  m_objects.push_back(makeObject<DrawingItem>(this, m_nextId++, type));
  if (type == zmDrTable) m_objects.back()->m_table = makeTableCells();
  return m_objects.back().get();
}

DrawingItem* DrawingContent::find(unsigned id) const {
  // A binary search, which relies on m_objects being in ascending order of id.
  auto it = std::lower_bound(m_objects.begin(), m_objects.end(), id,
                             [](const SmartPtr<DrawingItem>& item, unsigned key) { return item->id() < key; });
  return it != m_objects.end() && (*it)->id() == id ? it->get() : nullptr;
}

// Compares identity with each item in turn, so a deleted object or one of another document gives
// null even if its id matches one here.
DrawingItem* DrawingContent::itemOf(const IDrawingObjectPtr& object) const {
  if (!object) return nullptr;
  for (const auto& item : m_objects)
    if (isSameObject(item->asObject(), object)) return item.get();
  return nullptr;
}

namespace {

bool finite(DrawingPoint p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// An empty list passes, so callers that need points check the number themselves.
bool finite(const std::vector<DrawingPoint>& points) {
  return std::all_of(points.begin(), points.end(), [](DrawingPoint p) { return finite(p); });
}

}  // namespace

ILineSegmentPtr DrawingContent::NewLineSeg(DrawingPoint start, DrawingPoint end, int style) {
  // Arguments are checked before add, here and in the other New methods, so a refused call neither
  // leaves a half-made object nor uses up an id. Two equal ends are accepted, which newObject
  // relies on.
  if (!finite(start) || !finite(end)) return {};
  DrawingItem* item = add(zmDrLineSeg);
  item->m_points = {start, end};
  item->m_style = style;
  return ILineSegmentPtr(static_cast<ILineSegment*>(item));
}

IArcPtr DrawingContent::NewArc(DrawingPoint centre, double radius, double startAngle, double endAngle, int style) {
  // The radius must be above 0, but the angles need only be finite and are stored as given,
  // without being brought into a range or order.
  if (!finite(centre) || !(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
      !std::isfinite(endAngle))
    return {};
  DrawingItem* item = add(zmDrArc);
  item->m_points = {centre};
  item->m_radius = radius;
  item->m_angle = startAngle;
  item->m_endAngle = endAngle;
  item->m_style = style;
  return IArcPtr(static_cast<IArc*>(item));
}

IPolyline2DPtr DrawingContent::NewPolyline(const std::vector<DrawingPoint>& points, bool closed, int style) {
  if (points.size() < 2 || !finite(points)) return {};
  DrawingItem* item = add(zmDrPolyline);
  item->m_points = points;
  item->m_closed = closed;
  item->m_style = style;
  return IPolyline2DPtr(static_cast<IPolyline2D*>(item));
}

IDrawingTextPtr DrawingContent::NewText(DrawingPoint position, const std::wstring& text, double height, double angle) {
  if (!finite(position) || !(height > 0.0) || !std::isfinite(height) || !std::isfinite(angle)) return {};
  DrawingItem* item = add(zmDrText);
  item->m_points = {position};
  item->m_text = text;
  // The height shares m_radius with the arc's radius and the hatch's step; GetHeight reads it back
  // from there.
  item->m_radius = height;
  item->m_angle = angle;
  return IDrawingTextPtr(static_cast<IDrawingText*>(item));
}

IHatchPtr DrawingContent::NewHatch(const std::vector<DrawingPoint>& boundary, int hatchStyle, double angle,
                                   double step) {
  // A boundary needs three points to enclose an area; it is taken as closed, so the first point
  // need not be repeated at the end.
  if (boundary.size() < 3 || !finite(boundary) || !(step > 0.0) || !std::isfinite(step) || !std::isfinite(angle))
    return {};
  DrawingItem* item = add(zmDrHatch);
  item->m_points = boundary;
  item->m_closed = true;
  item->m_hatchStyle = hatchStyle;
  item->m_angle = angle;
  item->m_radius = step;
  return IHatchPtr(static_cast<IHatch*>(item));
}

IDrawingGroupPtr DrawingContent::NewGroup(const std::wstring& name, const std::vector<IDrawingObjectPtr>& objects) {
  // Every member is looked up before the group is made. AddObjects then cannot refuse, because
  // nothing holds the new group yet, and its result needs no check.
  for (const IDrawingObjectPtr& object : objects)
    if (!itemOf(object)) return {};
  DrawingItem* item = add(zmDrGroup);
  item->m_text = name;
  item->AddObjects(objects);
  return IDrawingGroupPtr(static_cast<IDrawingGroup*>(item));
}

IDrawingObjectPtr DrawingContent::newObject(int type) {
  // A segment can be made without data, with both ends at the default point. The other kinds
  // listed below need geometry or members and give an empty handle; tables and numbers without a
  // kind here are made bare.
  if (type == zmDrLineSeg) return IDrawingObjectPtr(NewLineSeg({}, {}, zmLineMain));
  if (type == zmDrArc || type == zmDrPolyline || type == zmDrText || type == zmDrHatch || type == zmDrGroup) return {};
  return add(type)->asObject();
}

std::vector<IDrawingObjectPtr> DrawingContent::GetObjects() const {
  std::vector<IDrawingObjectPtr> objects;
  for (const auto& item : m_objects) objects.push_back(item->asObject());
  return objects;
}

bool DrawingContent::DeleteObject(const IDrawingObjectPtr& object) {
  DrawingItem* item = itemOf(object);
  if (!item) return false;
  // Deleting a group deletes its members at every depth: if group 7 holds 3 and group 5, and 5
  // holds 4, then 3, 4, 5 and 7 all go.
  std::set<unsigned> gone;
  std::vector<unsigned> pending{item->id()};
  while (!pending.empty()) {
    unsigned id = pending.back();
    pending.pop_back();
    if (!gone.insert(id).second) continue;
    if (DrawingItem* member = find(id)) pending.insert(pending.end(), member->members().begin(), member->members().end());
  }
  // Only the object asked for can have a group that stays, since the others lie in groups that go
  // too. This must come before the erase below, after which item may no longer exist.
  if (DrawingItem* group = item->groupId() ? find(item->groupId()) : nullptr) std::erase(group->m_members, item->id());
  // Erasing keeps the remaining items in order, as find needs.
  std::erase_if(m_objects, [&](const SmartPtr<DrawingItem>& o) {
    if (!gone.count(o->id())) return false;
    o->detach();
    return true;
  });
  return true;
}

ILayoutSheetPtr DrawingContent::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return ILayoutSheetPtr(static_cast<ILayoutSheet*>(m_sheets[static_cast<std::size_t>(index)].get()));
}

ILayoutSheetPtr DrawingContent::Add(zmDocumentFormatEnum format, bool vertical) {
  // Only a drawing takes sheets; read refuses them for other documents as well.
  if (!m_hasSheets) return {};
  m_sheets.push_back(makeObject<Sheet>(format, vertical));
  return ILayoutSheetPtr(static_cast<ILayoutSheet*>(m_sheets.back().get()));
}

// ---------------------------------------------------------------- files

namespace {

// The element name of each kind, used for both writing and reading, so changing one makes files
// already stored unreadable. A kind not listed is written as an "object" element with its type
// number.
const std::map<int, const char*>& kindNames() {
  static const std::map<int, const char*> names = {
      {zmDrLineSeg, "segment"}, {zmDrArc, "arc"},     {zmDrPolyline, "polyline"}, {zmDrText, "text"},
      {zmDrHatch, "hatch"},     {zmDrGroup, "group"}, {zmDrTable, "table"}};
  return names;
}

std::optional<int> kindOf(std::string_view name) {
  for (const auto& [type, text] : kindNames())
    if (name == text) return type;
  return std::nullopt;
}

// Coordinates are written in the shortest form that reads back to the same value: (1.5, 2.5) and
// (-0.25, 4.75) give "1.5 2.5 -0.25 4.75".
std::string pointList(const std::vector<DrawingPoint>& points) {
  std::string text;
  for (DrawingPoint p : points) text += fmt::format("{}{} {}", text.empty() ? "" : " ", p.x, p.y);
  return text;
}

// Points are added only after the whole text has passed, so a failure leaves the list as it was.
// An empty text is valid and gives no points; the kind's own check decides whether that is enough.
bool parsePoints(const char* text, std::vector<DrawingPoint>& points) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::vector<double> values;
  std::string token;
  while (in >> token) {
    std::size_t used = 0;
    double value = 0.0;
    try {
      value = std::stod(token, &used);
    } catch (...) {
      return false;
    }
    // The whole token must be the number, so "12mm" fails although a number stands at its start.
    if (used != token.size() || !std::isfinite(value)) return false;
    values.push_back(value);
  }
  if (values.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < values.size(); i += 2) points.push_back({values[i], values[i + 1]});
  return true;
}

bool number(pugi::xml_node node, const char* name, double& value) {
  // A missing attribute counts as success and leaves the value the caller set, while a malformed
  // one may already have overwritten it.
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return true;
  std::istringstream in(attribute.value());
  in.imbue(std::locale::classic());
  in >> value;
  // Reaching the end shows that nothing follows the number; even a trailing space is refused.
  return !in.fail() && in.eof() && std::isfinite(value);
}

}  // namespace

void DrawingContent::write(pugi::xml_node node) const {
  for (const auto& sheet : m_sheets) {
    pugi::xml_node s = node.append_child("sheet");
    s.append_attribute("format") = static_cast<int>(sheet->GetFormat());
    s.append_attribute("vertical") = sheet->IsVertical();
    s.append_attribute("width") = sheet->GetWidth();
    s.append_attribute("height") = sheet->GetHeight();
  }
  // Objects are written in ascending order of id, which read insists on.
  for (const auto& item : m_objects) {
    auto name = kindNames().find(item->m_type);
    pugi::xml_node o = node.append_child(name == kindNames().end() ? "object" : name->second);
    o.append_attribute("id") = item->m_id;
    if (name == kindNames().end()) o.append_attribute("type") = item->m_type;
    // Fields at their default are left out, and read gives the same default when they are missing.
    if (item->m_style) o.append_attribute("style") = item->m_style;
    if (item->m_color) o.append_attribute("color") = item->m_color;
    if (!item->m_layer.empty()) o.append_attribute("layer") = utf8(item->m_layer).c_str();
    if (!item->m_points.empty()) o.append_attribute("points") = pointList(item->m_points).c_str();
    switch (item->m_type) {
      case zmDrArc:
        o.append_attribute("radius") = item->m_radius;
        o.append_attribute("start") = item->m_angle;
        o.append_attribute("end") = item->m_endAngle;
        break;
      case zmDrPolyline:
        if (item->m_closed) o.append_attribute("closed") = true;
        break;
      case zmDrText:
        o.append_attribute("height") = item->m_radius;
        o.append_attribute("angle") = item->m_angle;
        o.append_child(pugi::node_pcdata).set_value(utf8(item->m_text).c_str());
        break;
      case zmDrHatch:
        o.append_attribute("hatch") = item->m_hatchStyle;
        o.append_attribute("angle") = item->m_angle;
        o.append_attribute("step") = item->m_radius;
        break;
      case zmDrGroup: {
        o.append_attribute("name") = utf8(item->m_text).c_str();
        std::string members;
        // Members are stored as ids with a space between, such as "3 5", in the group's own order,
        // which read restores.
        for (unsigned id : item->m_members) members += (members.empty() ? "" : " ") + std::to_string(id);
        o.append_attribute("members") = members.c_str();
        break;
      }
      case zmDrTable: writeTableCells(item->m_table, o); break;
      default: break;
    }
  }
}

bool DrawingItem::readFields(pugi::xml_node o, std::vector<unsigned>& members, std::wstring& why) {
  const std::size_t count = m_points.size();
  // Once a check has failed the later ones do nothing, so the message describes the first fault.
  bool valid = true;
  // Each check names what it found and what was wanted.
  auto points = [&](bool enough, const wchar_t* wanted) {
    if (valid && !enough)
      valid = false, why = fmt::format(L"drawing object {} has {} points where {} are wanted", m_id, count, wanted);
  };
  auto field = [&](const char* name, double& value, bool positive) {
    if (!valid) return;
    // A missing radius, height or step keeps its initial 0 and fails the test for being above 0; a
    // missing angle stays 0 and passes.
    if (number(o, name, value) && (!positive || value > 0.0)) return;
    valid = false;
    why = fmt::format(L"the {} of drawing object {} holds \"{}\", which is no {}", wide(name), m_id,
                      shownValue(o.attribute(name)),
                      positive ? L"number above 0" : L"finite number");
  };
  switch (m_type) {
    case zmDrLineSeg: points(count == 2, L"2"); break;
    case zmDrArc:
      points(count == 1, L"1 (the centre)");
      field("radius", m_radius, true);
      field("start", m_angle, false);
      field("end", m_endAngle, false);
      break;
    case zmDrPolyline:
      points(count >= 2, L"2 or more");
      m_closed = o.attribute("closed").as_bool();
      break;
    case zmDrText:
      points(count == 1, L"1 (where the text stands)");
      field("height", m_radius, true);
      field("angle", m_angle, false);
      m_text = wide(o.text().get());
      break;
    case zmDrHatch:
      points(count >= 3, L"3 or more");
      field("angle", m_angle, false);
      field("step", m_radius, true);
      m_closed = true;
      m_hatchStyle = o.attribute("hatch").as_int();
      break;
    case zmDrGroup: {
      m_text = wide(o.attribute("name").as_string());
      std::istringstream in(o.attribute("members").as_string());
      std::string token;
      while (valid && in >> token) {
        // At most nine digits are taken, so the largest id is 999999999, which fits an unsigned
        // and keeps stoul from throwing.
        valid = token.size() <= 9 && token.find_first_not_of("0123456789") == std::string::npos;
        if (valid)
          members.push_back(static_cast<unsigned>(std::stoul(token)));
        else
          why = fmt::format(L"group {} lists \"{}\", which is no object id", m_id,
                            wide(token.substr(0, 40)));
      }
      break;
    }
    case zmDrTable: {
      std::wstring cells;
      // A table has no rule for its points, and the text filled in by the cell reader becomes the
      // reason in the message.
      if (readTableCells(m_table, o, cells)) return true;
      why = fmt::format(L"table {} cannot be read: {}", m_id, cells);
      return false;
    }
    default: break;
  }
  return valid;
}

bool DrawingContent::read(pugi::xml_node node, std::wstring& error) {
  // The old content goes before anything is read, so a failed read does not bring it back; the
  // caller is left with empty content and the error text.
  clear();
  m_nextId = 1;
  auto broken = [&](const std::wstring& what) {
    error = what;
    clear();
    return false;
  };
  // Memberships wait until all objects exist, since a group may list an object that comes later in
  // the file.
  std::map<unsigned, std::vector<unsigned>> groups;
  for (pugi::xml_node o : node.children()) {
    if (o.type() != pugi::node_element) continue;
    if (std::string_view(o.name()) == "sheet") {
      if (!m_hasSheets) return broken(L"a fragment holds a sheet");
      double width = 0.0, height = 0.0;
      for (const char* side : {"width", "height"})
        if (!number(o, side, side[0] == 'w' ? width : height))
          return broken(fmt::format(L"a sheet's {} \"{}\" is no finite number", wide(side),
                                    shownValue(o.attribute(side))));
      int format = o.attribute("format").as_int(zmFormatA4);
      auto sheet = makeObject<Sheet>(static_cast<zmDocumentFormatEnum>(format), o.attribute("vertical").as_bool(true));
      // An unknown format number has already become a user format in the constructor, so it needs
      // both sides too. SetSize also works out the orientation again from them, in place of the
      // stored flag.
      if (sheet->GetFormat() == zmFormatUser && !sheet->SetSize(width, height))
        return broken(L"a sheet of a user format has no size");
      m_sheets.push_back(sheet);
      continue;
    }
    std::optional<int> type = kindOf(o.name());
    // The general element carries its kind as a number, the counterpart of what write does for
    // kinds without a name.
    if (std::string_view(o.name()) == "object") type = o.attribute("type").as_int();
    if (!type) return broken(fmt::format(L"an object of an unknown kind \"{}\"", wide(o.name())));
    // An id is read as the document's own are: a larger one would read as
    // the largest number and leave the next id to wrap round.
    const unsigned id = storedId(o.attribute("id")).value_or(0);
    // m_nextId is one past the last id read, so after object 4 another 4 is refused while 7 is
    // accepted. This rules out duplicates and keeps the list sorted.
    if (id == 0 || id < m_nextId)
      return broken(fmt::format(L"a drawing object's id \"{}\" is missing, malformed or out of order",
                                shownValue(o.attribute("id"))));
    // Makes add hand out the stored id; gaps left by deleted objects remain, and new objects
    // continue after the largest id.
    m_nextId = id;
    DrawingItem* item = add(*type);
    item->m_style = o.attribute("style").as_int();
    item->m_color = o.attribute("color").as_uint();
    item->m_layer = wide(o.attribute("layer").as_string());
    if (!parsePoints(o.attribute("points").as_string(), item->m_points))
      return broken(fmt::format(L"the points of drawing object {} are not pairs of finite numbers", id));
    std::vector<unsigned> members;
    std::wstring why;
    // The item is already in the list here, but broken clears the list, so a half-read object does
    // not stay behind.
    if (!item->readFields(o, members, why)) return broken(why);
    if (!members.empty()) groups[id] = std::move(members);
  }
  // Each object lies in one group at most, and no group holds itself.
  for (const auto& [groupId, members] : groups) {
    DrawingItem* group = find(groupId);
    if (!group) return broken(fmt::format(L"group {} is missing", groupId));
    for (unsigned member : members) {
      DrawingItem* item = find(member);
      if (!item) return broken(fmt::format(L"group {} holds a missing object {}", groupId, member));
      // This also catches an id listed twice in the same group, as the first join has already set
      // the object's group.
      if (item->m_group) return broken(fmt::format(L"object {} lies in two groups", member));
      // Checked against the joins made so far: if 2 lists 3 and 3 lists 2, then 3 joins 2 first,
      // and the second join is refused because 2 already holds 3.
      if (item->holds(groupId)) return broken(fmt::format(L"group {} holds itself", groupId));
      group->join(item);
    }
  }
  return true;
}

// ---------------------------------------------------------------- host side

IDrawingObjectPtr newDrawingObject(const SmartPtr<IZenmarDocument>& document, int type) {
  Document* doc = documentOf(document);
  // A document without 2D content gives an empty handle, just like a kind that newObject cannot
  // make.
  if (!doc || !doc->drawing()) return {};
  return doc->drawing()->newObject(type);
}

std::vector<IDrawingObjectPtr> drawingObjects(const SmartPtr<IZenmarDocument>& document) {
  Document* doc = documentOf(document);
  // The empty list may mean either a document without 2D content or a drawing with no objects in
  // it.
  if (!doc || !doc->drawing()) return {};
  return doc->drawing()->GetObjects();
}

}  // namespace zmapi::host
