// Document files: our own XML, one element per object in creation order.
#include "Geometry.h"
#include "Host.h"
#include "StoredValues.h"
#include "FileAccess.h"
#include "Text.h"
#include "XmlAttributes.h"
#include "XmlScratch.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zmapi::host {

namespace {

constexpr const char* kRoot = "zenmarDocument";
constexpr int kFormat = 1;

const char* kindName(EntityKind kind) {
  switch (kind) {
    case EntityKind::Part: return "part";
    case EntityKind::Folder: return "folder";
    case EntityKind::UserObject: return "user";
    case EntityKind::Object: return "object";
  }
  return "object";
}

std::optional<EntityKind> kindFromName(std::string_view name) {
  for (EntityKind k : {EntityKind::Part, EntityKind::Folder, EntityKind::UserObject, EntityKind::Object})
    if (name == kindName(k)) return k;
  return std::nullopt;
}

std::string idList(const std::vector<unsigned>& ids) {
  std::string text;
  for (unsigned id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

bool parseIdList(const char* text, std::vector<unsigned>& ids) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token.find_first_not_of("0123456789") != std::string::npos || token.size() > 9) return false;
    ids.push_back(static_cast<unsigned>(std::stoul(token)));
  }
  return true;
}

void setText(pugi::xml_node node, const char* name, const std::wstring& value) {
  if (!value.empty()) node.append_attribute(name) = utf8(value).c_str();
}

std::wstring getText(pugi::xml_node node, const char* name) {
  return wide(node.attribute(name).as_string());
}

// A record's text as it reads: text of white space alone reads as none, as it
// does when a file holds it as plain text, so that a record whose white space
// came with letters that are not UTF-8 (dropped when read) or in a CDATA
// section reads the same again after a save.
// A carriage return given by a character reference is written back as a
// plain one, which the next reading takes for a line end: it reads as the
// line end it becomes, as a carriage return written plainly always did.
std::wstring recordText(std::string_view text) {
  std::wstring read = wide(text);
  if (read.find_first_not_of(L" \t\r\n") == std::wstring::npos) read.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (read[i] != L'\r') read[kept++] = read[i];
    else if (i + 1 == read.size() || read[i + 1] != L'\n') read[kept++] = L'\n';
  }
  read.resize(kept);
  return read;
}

// A record as read from a document: a view into the file's text when it lies
// there and is plain UTF-8; otherwise its own text, as the wide text it reads
// to gives it, so that the record saves as before.
StoredRecord storedRecord(const char* text, const std::shared_ptr<const std::string>& file) {
  const std::string_view record(text);
  if (record.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
  const bool inFile =
      file && record.data() >= file->data() && record.data() + record.size() <= file->data() + file->size();
  if (!isPlainUtf8(record) || record.find('\r') != std::string_view::npos) {
    const std::wstring read = recordText(record);
    return read.empty() ? StoredRecord() : StoredRecord(read);
  }
  if (inFile) return StoredRecord(file, record);
  return StoredRecord(std::string(record));
}

std::size_t lineAt(std::string_view bytes, std::size_t offset) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) + 1;
}

// Where an element lies, for a message: its name and the object it is
// part of, if any.
std::wstring placeOf(const pugi::xml_node& node) {
  std::wstring place = fmt::format(L"the element \"{}\"", wide(node.name()));
  for (pugi::xml_node up = node; up; up = up.parent())
    if (std::string_view(up.name()) == "object" && up.attribute("id"))
      return place + fmt::format(L" of object {}", wide(up.attribute("id").value()));
  return place;
}

bool holdsNul(std::wstring_view text) {
  return text.find(L'\0') != std::wstring_view::npos;
}

bool validDocumentType(int type) {
  return type >= zmDocumentDrawing && type <= zmDocumentTechnologyAssembly;
}

// An object that holds itself through the children lists, if any: a
// depth-first walk that meets an object still on its path.
template <class Entities>
std::optional<unsigned> childCycle(const Entities& entities) {
  enum class Mark { New, OnPath, Done };
  std::map<unsigned, Mark> marks;
  for (const auto& [start, unused] : entities) {
    if (marks[start] != Mark::New) continue;
    std::vector<std::pair<unsigned, std::size_t>> path{{start, 0}};
    marks[start] = Mark::OnPath;
    while (!path.empty()) {
      auto& [id, next] = path.back();
      const std::vector<unsigned>& children = entities.at(id)->children();
      if (next == children.size()) {
        marks[id] = Mark::Done;
        path.pop_back();
        continue;
      }
      unsigned child = children[next++];
      Mark& mark = marks[child];
      if (mark == Mark::OnPath) return child;
      if (mark == Mark::New) {
        mark = Mark::OnPath;
        path.emplace_back(child, 0);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

void Document::writeXml(pugi::xml_document& xml, bool withoutOpenScopes) const {
  // Without the open scopes' changes: each object as it was when the
  // outermost scope that changed it opened (none: made inside one), and the
  // document's own fields as they were when the first scope opened.
  const Changes* first = nullptr;
  std::map<unsigned, const Entity*> objects;
  for (const auto& [id, e] : m_entities) objects.emplace(id, e.get());
  if (withoutOpenScopes) {
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
      if (!frame->scope) continue;
      first = &*frame;
      for (const auto& [id, before] : frame->before) {
        if (before)
          objects[id] = before.get();
        else
          objects.erase(id);
      }
    }
  }
  pugi::xml_node root = xml.append_child(kRoot);
  root.append_attribute("format") = kFormat;
  root.append_attribute("type") = static_cast<int>(m_type);
  setText(root, "name", m_name);
  root.append_attribute("nextId") = first ? first->nextId : m_nextId;
  root.append_attribute("workPart") = first ? first->workPart : m_workPart;
  if (currentLCS()) root.append_attribute("currentLCS") = m_currentLCS;

  pugi::xml_node storage = root.append_child("storage");
  for (const auto& [name, text] : first ? first->storage : m_storage->records()) {
    pugi::xml_node rec = storage.append_child("record");
    setText(rec, "name", name);
    rec.append_child(pugi::node_pcdata).set_value(utf8(text).c_str());
  }

  for (const auto& [id, e] : objects) writeObject(root, *e);
  if (m_drawing) m_drawing->write(root.append_child("drawing"));
}

void Document::writeObject(pugi::xml_node& root, const Entity& entity) {
  const Entity* e = &entity;
  pugi::xml_node o = root.append_child("object");
  o.append_attribute("id") = e->m_id;
  o.append_attribute("kind") = kindName(e->m_kind);
  o.append_attribute("type") = e->m_type;
  o.append_attribute("owner") = e->m_owner;
  setText(o, "name", e->m_name);
  o.append_attribute("color") = e->m_color;
  o.append_attribute("useColor") = static_cast<int>(e->m_useColor);
  if (e->m_hidden) o.append_attribute("hidden") = true;
  if (e->m_excluded) o.append_attribute("excluded") = true;
  if (e->m_massCalculated) o.append_attribute("massCalculated") = true;
  if (e->m_visualSag != Entity::kDefaultVisualSag) o.append_attribute("sag") = e->m_visualSag;
  if (e->m_userMassOption) o.append_attribute("userMass") = e->m_userMass;
  if (!e->m_children.empty()) o.append_attribute("children") = idList(e->m_children).c_str();
  if (e->m_kind == EntityKind::Folder) {
    setText(o, "guid", e->m_guid);
    o.append_attribute("command") = e->m_commandId;
    o.append_attribute("icon") = e->m_icon;
  }
  if (e->m_kind == EntityKind::UserObject) {
    o.append_attribute("libraryObjectId") = e->m_libraryObjectId;
    setText(o, "typeGuid", e->m_typeGuid);
    setText(o, "libraryPath", e->m_libraryPath);
    setText(o, "libraryName", e->m_libraryName);
    o.append_attribute("iconChar") = static_cast<unsigned>(e->m_iconChar);
    if (e->m_parametersEditable) o.append_attribute("editable") = true;
  }
  for (const FeatureVariable& v : e->m_variables) {
    pugi::xml_node var = o.append_child("variable");
    setText(var, "name", v.name);
    setText(var, "note", v.note);
    var.append_attribute("value") = numberText({v.value}).c_str();
  }
  if (!e->m_record.empty())
    o.append_child("record").append_child(pugi::node_pcdata).set_value(std::string(e->m_record.text()).c_str());
  if (e->m_proxy) o.append_attribute("proxy") = true;
  if (e->m_propertyEditable) o.append_attribute("propertyEditable") = true;
  writeGeometry(o, e->m_geometry);
  for (const auto& [key, value] : e->m_properties) {
    pugi::xml_node prop = o.append_child("property");
    prop.append_attribute("id") = static_cast<unsigned long long>(key.first);
    setText(prop, "library", key.second);
    prop.append_attribute("kind") = static_cast<int>(value.GetKind());
    switch (value.GetKind()) {
      case PropertyValue::Kind::Text: setText(prop, "value", value.GetString()); break;
      case PropertyValue::Kind::Double: prop.append_attribute("value") = numberText({value.GetDouble()}).c_str(); break;
      default: prop.append_attribute("value") = value.GetInt(); break;
    }
  }
}

std::string Document::objectText(const Entity& entity) {
  // Every object a step changed is written here at least once as the
  // harnesses and undo compare it: the document is a scratch one.
  ScratchDocument<pugi::xml_document> xml;
  writeObject(*xml, entity);
  std::string text;
  StringWriter<pugi::xml_writer> out(text);
  xml->save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return text;
}

// The file is written whole beside the target and then put in its place, so
// a save that fails leaves the file that was there as it was.
bool Document::save(const std::wstring& path, std::wstring& error) {
  if (std::optional<std::wstring> what = textWithNul()) {
    error = fmt::format(L"The document could not be written to {}: {} holds a NUL character, which a document "
                        L"file cannot hold.",
                        path, *what);
    return false;
  }
  std::wstring why;
  if (!write(path, why)) {
    error = fmt::format(L"The document could not be written to {} ({}).", path, why);
    return false;
  }
  return true;
}

bool Document::write(const std::wstring& path, std::wstring& why) {
  if (std::optional<std::wstring> what = textWithNul()) {
    why = fmt::format(L"{} holds a NUL character, which a document file cannot hold", *what);
    return false;
  }
  pugi::xml_document xml;
  // A command still running keeps its changes out of the file: the file
  // holds the document as it was before the command began.
  writeXml(xml, true);
  std::ostringstream text;
  xml.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
  if (!writeFileReplacing(fileToReplace(path), text.str(), why)) return false;
  m_path = path;
  return true;
}

std::wstring Document::fileToReplace(const std::wstring& path) const {
  namespace fs = std::filesystem;
  const fs::path given = pathOf(path);
  struct stat st {};
  if (m_path.empty() || ::lstat(given.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code error;
  const fs::path own = fs::absolute(pathOf(m_path), error).lexically_normal();
  if (error || own != fs::absolute(given, error).lexically_normal() || error) return path;
  const fs::path file = fs::canonical(given, error);
  if (error || !fs::is_regular_file(file, error)) return path;
  return wide(file);
}

// The first text the document would write that holds a NUL, named; none
// when every one can be written whole.
std::optional<std::wstring> Document::textWithNul() const {
  if (holdsNul(m_name)) return L"its name";
  for (const std::wstring& name : m_storage->GetNames())
    if (holdsNul(name) || holdsNul(*m_storage->Read(name))) return fmt::format(L"the stored record {}", name);
  for (const auto& entry : m_entities) {
    const auto& e = entry.second;
    const auto named = [id = entry.first](const wchar_t* field) {
      return fmt::format(L"the {} of object {}", field, id);
    };
    if (holdsNul(e->m_name)) return named(L"name");
    if (e->m_record.text().find('\0') != std::string_view::npos) return named(L"record");
    for (const std::wstring* text : {&e->m_guid, &e->m_typeGuid, &e->m_libraryPath, &e->m_libraryName})
      if (holdsNul(*text)) return named(L"library fields");
    for (const FeatureVariable& v : e->m_variables)
      if (holdsNul(v.name) || holdsNul(v.note)) return named(L"variables");
    for (const auto& [key, value] : e->m_properties)
      if (holdsNul(key.second) ||
          (value.GetKind() == PropertyValue::Kind::Text && holdsNul(value.GetString())))
        return named(L"properties");
  }
  return std::nullopt;
}

SmartPtr<Document> Document::load(Application* app, const std::wstring& path, std::wstring& error) {
  auto bytes = std::make_shared<std::string>();
  std::wstring why;
  if (!readRegularFile(path, *bytes, why)) {
    error = fmt::format(L"The file {} is not a readable document: {}.", path, why);
    return {};
  }
  if (std::optional<std::size_t> nul = xmlNulAt(*bytes)) {
    error = fmt::format(L"The document {} is damaged: line {} holds a NUL character, which no text of a document "
                        L"may hold.",
                        path, lineAt(*bytes, *nul));
    return {};
  }
  // Parsed where it lies, so that the objects' records can stay in the text.
  pugi::xml_document xml;
  pugi::xml_parse_result parsed = xml.load_buffer_inplace(bytes->data(), bytes->size());
  if (!parsed) {
    error = fmt::format(L"The file {} is not a readable document: {}.", path, wide(parsed.description()));
    return {};
  }
  if (auto [node, name] = repeatedAttribute(xml.document_element()); node) {
    error = fmt::format(L"The document {} is damaged: {} gives the attribute \"{}\" twice.", path, placeOf(node),
                        wide(name));
    return {};
  }
  SmartPtr<Document> doc = readXml(app, xml, path, error, bytes);
  if (doc) doc->m_path = path;
  return doc;
}

std::string Document::snapshot() const {
  pugi::xml_document xml;
  writeXml(xml, false);
  std::ostringstream out;
  xml.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

bool Document::restore(const std::string& state) {
  pugi::xml_document xml;
  std::wstring error;
  if (!xml.load_buffer(state.data(), state.size())) return false;
  SmartPtr<Document> saved = readXml(m_app, xml, m_path, error);
  if (!saved) return false;
  // Objects that exist in both keep their identity and take the saved state;
  // the others come and go.
  for (auto it = m_entities.begin(); it != m_entities.end();) {
    if (saved->m_entities.count(it->first)) {
      ++it;
      continue;
    }
    it->second->m_doc = nullptr;
    it = m_entities.erase(it);
    noteObjectsGone();
  }
  for (auto& [id, e] : saved->m_entities) {
    auto mine = m_entities.find(id);
    if (mine == m_entities.end()) {
      e->m_doc = this;
      m_entities.emplace(id, e);
    } else {
      mine->second->copyStateFrom(*e);
    }
  }
  saved->m_entities.clear();
  m_storage = saved->m_storage;
  m_drawing = saved->m_drawing;
  m_nextId = saved->m_nextId;
  m_workPart = saved->m_workPart;
  m_currentLCS = saved->m_currentLCS;
  childrenChanged();
  return true;
}

std::string Document::drawingText() const {
  if (!m_drawing) return {};
  ScratchDocument<pugi::xml_document> xml;
  m_drawing->write(xml->append_child("drawing"));
  std::string text;
  StringWriter<pugi::xml_writer> out(text);
  xml->save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return text;
}

bool Document::setDrawingText(const std::string& text) {
  if (!m_drawing) return false;
  pugi::xml_document xml;
  std::wstring error;
  SmartPtr<DrawingContent> drawing = makeObject<DrawingContent>(m_type);
  if (!xml.load_buffer(text.data(), text.size()) || !drawing->read(xml.child("drawing"), error)) return false;
  m_drawing = drawing;
  return true;
}

Document::Kept Document::keep() const {
  Kept kept{{}, m_nextId, m_workPart, m_currentLCS, m_storage->records(), drawingText()};
  for (const auto& [id, e] : m_entities) kept.objects.emplace(id, Kept::Object{e->m_stamp, e->clone(), objectText(*e)});
  return kept;
}

bool Document::putBack(Kept& kept) {
  bool changed = false;
  for (auto it = m_entities.begin(); it != m_entities.end();) {
    if (kept.objects.count(it->first)) {
      ++it;
      continue;
    }
    it->second->m_doc = nullptr;
    it = m_entities.erase(it);
    noteObjectsGone();
    changed = true;
  }
  for (auto& [id, k] : kept.objects) {
    auto mine = m_entities.find(id);
    if (mine == m_entities.end()) {
      // A deleted object comes back as a new object of the same id.
      SmartPtr<Entity> e = k.copy->clone();
      e->m_doc = this;
      mine = m_entities.emplace(id, e).first;
      changed = true;
    } else if (mine->second->m_stamp != k.stamp && objectText(*mine->second) != k.text) {
      mine->second->copyStateFrom(*k.copy);
      changed = true;
    }
    // An object found as kept is not looked at again until it changes.
    k.stamp = mine->second->m_stamp;
  }
  if (m_storage->records() != kept.storage) {
    m_storage->setRecords(kept.storage);
    changed = true;
  }
  if (drawingText() != kept.drawing) {
    setDrawingText(kept.drawing);
    changed = true;
  }
  if (m_nextId != kept.nextId || m_workPart != kept.workPart || m_currentLCS != kept.currentLCS) changed = true;
  m_nextId = kept.nextId;
  m_workPart = kept.workPart;
  m_currentLCS = kept.currentLCS;
  if (changed) childrenChanged();
  return changed;
}

SmartPtr<Entity> Document::readObject(const pugi::xml_node& o, const std::shared_ptr<const std::string>& file,
                                      std::wstring& what) {
  auto fail = [&what](std::wstring text) {
    what = std::move(text);
    return SmartPtr<Entity>();
  };
  // The fields are read in the order writeObject writes them, each looked
  // for from where the one before it was found: one compare of names each,
  // rather than one with every attribute before it.
  pugi::xml_attribute from = o.first_attribute();
  const auto field = [&o, &from](const char* name) { return o.attribute(name, from); };
  const auto text = [&field](const char* name) { return wide(field(name).as_string()); };
  std::optional<unsigned> storedObjectId = storedId(field("id"));
  if (!storedObjectId)
    return fail(fmt::format(L"an object id \"{}\" is no whole number from 0 to {}", shownValue(o.attribute("id")),
                            Document::kMaxObjectId));
  unsigned id = *storedObjectId;
  std::optional<EntityKind> kind = kindFromName(field("kind").as_string());
  const int type = field("type").as_int();
  if (id == 0 || m_entities.count(id)) return fail(fmt::format(L"object id {} is missing or repeated", id));
  if (!kind) return fail(fmt::format(L"object {} has an unknown kind", id));
  std::optional<unsigned> owner = storedId(field("owner"));
  if (!owner) return fail(fmt::format(L"object {} names its owner badly", id));
  SmartPtr<Entity> e = makeObject<Entity>(this, id, *kind, type);
  e->m_owner = *owner;
  e->m_name = text("name");
  e->m_color = field("color").as_uint(0x909090);
  e->m_useColor = static_cast<zmUseColorEnum>(field("useColor").as_int(useColorOwner));
  e->m_hidden = field("hidden").as_bool();
  e->m_excluded = field("excluded").as_bool();
  e->m_massCalculated = field("massCalculated").as_bool();
  // A sag that is no positive number is the default one.
  if (double sag = field("sag").as_double(Entity::kDefaultVisualSag); std::isfinite(sag) && sag > 0.0)
    e->m_visualSag = sag;
  const pugi::xml_attribute userMass = field("userMass");
  e->m_userMassOption = static_cast<bool>(userMass);
  e->m_userMass = userMass.as_double();
  if (!parseIdList(field("children").as_string(), e->m_children))
    return fail(fmt::format(L"object {} lists its children badly", id));
  e->m_guid = text("guid");
  e->m_commandId = field("command").as_int();
  e->m_icon = field("icon").as_int();
  e->m_libraryObjectId = field("libraryObjectId").as_int();
  e->m_typeGuid = text("typeGuid");
  e->m_libraryPath = text("libraryPath");
  e->m_libraryName = text("libraryName");
  e->m_iconChar = static_cast<wchar_t>(field("iconChar").as_uint());
  e->m_parametersEditable = field("editable").as_bool();
  for (pugi::xml_node var : o.children("variable"))
    e->m_variables.push_back({getText(var, "name"), getText(var, "note"), var.attribute("value").as_double()});
  if (o.child("record").next_sibling("record")) return fail(fmt::format(L"object {} holds two records", id));
  e->m_record = storedRecord(o.child("record").text().get(), file);
  e->m_proxy = field("proxy").as_bool();
  e->m_propertyEditable = field("propertyEditable").as_bool();
  std::wstring shapeError;
  if (!readGeometry(o, e->m_geometry, shapeError)) return fail(fmt::format(L"object {}: {}", id, shapeError));
  for (pugi::xml_node prop : o.children("property")) {
    PropertyKey key{prop.attribute("id").as_ullong(), getText(prop, "library")};
    switch (static_cast<PropertyValue::Kind>(prop.attribute("kind").as_int())) {
      case PropertyValue::Kind::Text: e->m_properties[key] = PropertyValue(getText(prop, "value")); break;
      case PropertyValue::Kind::Double:
        e->m_properties[key] = PropertyValue(prop.attribute("value").as_double());
        break;
      case PropertyValue::Kind::Bool: e->m_properties[key] = PropertyValue(prop.attribute("value").as_bool()); break;
      default: e->m_properties[key] = PropertyValue(prop.attribute("value").as_int()); break;
    }
  }
  return e;
}

// Every reference must name an object of the file, and owners form a tree
// of bounded depth: an object owning itself, directly or through others,
// would make every walk up its owners endless.
std::optional<std::wstring> Document::brokenLinks() const {
  for (const auto& [id, e] : m_entities) {
    if (e->m_owner != 0 && !m_entities.count(e->m_owner))
      return fmt::format(L"object {} belongs to a missing object {}", id, e->m_owner);
    for (unsigned child : e->m_children) {
      if (!m_entities.count(child)) return fmt::format(L"object {} holds a missing object {}", id, child);
      if (child == id) return fmt::format(L"object {} holds itself", id);
    }
  }
  // An object has one holder and is held once: an element two layups list
  // would go with either of them when it is removed, and one listed twice
  // would show twice.
  std::map<unsigned, unsigned> holders;
  for (const auto& [id, e] : m_entities)
    for (unsigned child : e->m_children) {
      auto [it, first] = holders.emplace(child, id);
      if (first) continue;
      if (it->second == id) return fmt::format(L"object {} lists object {} twice", id, child);
      return fmt::format(L"object {} is held by both object {} and object {}", child, it->second, id);
    }
  for (const auto& [id, e] : m_entities) {
    int depth = 0;
    for (unsigned up = e->m_owner; up != 0; up = m_entities.at(up)->m_owner) {
      if (up == id) return fmt::format(L"object {} owns itself through its owners", id);
      if (++depth > kMaxNesting)
        return fmt::format(L"object {} is held deeper than {} levels, or its owners form a cycle", id, kMaxNesting);
    }
  }
  if (std::optional<unsigned> looped = childCycle(m_entities))
    return fmt::format(L"object {} holds itself through the objects it holds", *looped);
  return std::nullopt;
}

SmartPtr<Document> Document::readXml(Application* app, const pugi::xml_document& xml, const std::wstring& path,
                                     std::wstring& error, const std::shared_ptr<const std::string>& file) {
  pugi::xml_node root = xml.child(kRoot);
  if (!root) {
    error = fmt::format(L"The file {} is not a document of this host.", path);
    return {};
  }
  if (root.attribute("format").as_int() != kFormat) {
    error = fmt::format(L"The document {} has a format this host does not read.", path);
    return {};
  }
  int type = root.attribute("type").as_int();
  if (!validDocumentType(type)) {
    error = fmt::format(L"The document {} names an unknown document type {}.", path, type);
    return {};
  }

  SmartPtr<Document> doc(new Document(app, static_cast<DocumentTypeEnum>(type), getText(root, "name")));
  doc->m_entities.clear();  // the file holds the work part itself
  auto broken = [&](const std::wstring& what) {
    error = fmt::format(L"The document {} is damaged: {}.", path, what);
    return SmartPtr<Document>();
  };

  for (pugi::xml_node rec : root.child("storage").children("record"))
    doc->m_storage->restore(getText(rec, "name"), recordText(rec.text().get()));

  unsigned maxId = 0;
  for (pugi::xml_node o : root.children("object")) {
    std::wstring what;
    SmartPtr<Entity> e = doc->readObject(o, file, what);
    if (!e) return broken(what);
    doc->m_entities.emplace(e->m_id, e);
    maxId = std::max(maxId, e->m_id);
  }

  if (std::optional<std::wstring> what = doc->brokenLinks()) return broken(*what);
  std::optional<unsigned> nextId = storedId(root.attribute("nextId"), kMaxObjectId + 1);
  if (!nextId)
    return broken(fmt::format(L"its next object id \"{}\" is no whole number from 0 to {}",
                              shownValue(root.attribute("nextId")), Document::kMaxObjectId + 1));
  doc->m_workPart = root.attribute("workPart").as_uint();
  if (doc->is3D()) {
    Entity* part = doc->find(doc->m_workPart);
    if (!part || part->kind() != EntityKind::Part) return broken(L"its work part is missing");
  }
  doc->m_nextId = std::max(*nextId, maxId + 1);
  // A current system the file names but does not hold is the part's own.
  doc->m_currentLCS = root.attribute("currentLCS").as_uint();
  if (!doc->currentLCS()) doc->m_currentLCS = 0;
  pugi::xml_node drawing = root.child("drawing");
  if (drawing && !doc->m_drawing) return broken(L"a document of this type holds no drawing");
  std::wstring drawingError;
  if (drawing && !doc->m_drawing->read(drawing, drawingError)) return broken(drawingError);
  return doc;
}

}  // namespace zmapi::host
