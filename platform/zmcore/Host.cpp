/*
 * Keeps the host's objects in memory: an application holds the open documents, and a document
 * holds its entities, which name each other by id rather than by pointer. A setter first calls
 * touch, which lets the document put a copy of the old state into its innermost open change frame;
 * a closed frame can then be merged, compared or rolled back. Objects can outlive what held them,
 * so removing and closing clear back pointers, and methods that need the document test for it
 * first. Process-wide counters mark when objects changed or went.
 */
#include "DrawingContent.h"
#include "Host.h"

#include "TableStyleLibraries.h"
#include "TableStyles.h"

#include "Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <cwctype>
#include <fmt/format.h>
#include <fmt/xchar.h>
#include <typeinfo>

namespace zmapi::host {

namespace {

// Adds a line to the log of calls while a test records them.
template <typename... Args>
void recordCall(fmt::wformat_string<Args...> format, Args&&... args) {
  // The text is formatted only while recording, but the arguments are evaluated by the caller
  // either way; one that is costly to build needs its own test, as in SetElementObjects.
  if (CallRecording::active()) calls().push_back(fmt::format(format, std::forward<Args>(args)...));
}

bool isModelObjectView(Iid iid) {
  return iid == IAPIObject::IID || iid == IZenmarAPIObject::IID || iid == IModelObject::IID;
}

// Compares without regard to case, one character at a time. The lengths are tested first because
// the three-iterator std::equal would otherwise read past a shorter `b`.
bool sameGuid(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// Does not own the application: create sets it to the newest one, and the destructor clears it
// only if it still points to the one being destroyed.
Application* g_current = nullptr;

// Never destroyed: a document may close while statics go (a host kept in
// one), and the releases are to be there then.
std::vector<std::function<void(Document&)>>& closeReleases() {
  static auto* releases = new std::vector<std::function<void(Document&)>>;
  return *releases;
}

// The next change stamp; stamps are shared by all documents and never given twice.
std::uint64_t nextStamp() {
  // Counting starts at 1, so 0 can stand for no stamp. Relaxed order is enough, as the stamps need
  // only be distinct and order no other memory.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Goes up when entities are detached, removed or rolled away, when a document closes, and when an
// application starts or ends. A raw pointer found earlier can be relied on only while this has not
// moved.
std::atomic<std::uint64_t> g_objectsGone{0};

}  // namespace

std::uint64_t objectsGoneStamp() {
  return g_objectsGone.load(std::memory_order_relaxed);
}

void noteObjectsGone() {
  g_objectsGone.fetch_add(1, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- StoredRecord

StoredRecord::StoredRecord(std::shared_ptr<const std::string> file, std::string_view text)
    : m_owner(std::move(file)), m_text(text), m_nulAt(xmlNulAt(text)) {}

// The string goes into shared memory before the view is taken, so `m_text` points at storage that
// copies of the record share. A view of a string held directly would break when the record is
// copied or moved.
StoredRecord::StoredRecord(std::string text) {
  auto own = std::make_shared<const std::string>(std::move(text));
  m_text = *own;
  m_nulAt = xmlNulAt(m_text);
  m_owner = std::move(own);
}

// The record is held as UTF-8. If reading that back does not give the same wide text, the wide
// text is kept beside it, so wideText returns exactly what was stored. `m_exact` points into the
// same shared block as `m_text`, and `m_owner` keeps both alive.
StoredRecord::StoredRecord(const std::wstring& text) {
  struct Own {
    std::string text;
    std::optional<std::wstring> exact;
  };
  auto own = std::make_shared<Own>();
  own->text = utf8(text);
  if (wide(own->text) != text) own->exact = text;
  m_text = own->text;
  m_nulAt = xmlNulAt(m_text);
  m_exact = own->exact ? &*own->exact : nullptr;
  m_owner = std::move(own);
}

std::wstring StoredRecord::wideText() const {
  return m_exact ? *m_exact : wide(m_text);
}

bool isPlainUtf8(std::string_view text) {
  return isValidUtf8(text);
}

// ---------------------------------------------------------------- Entity

Entity::Entity(Document* doc, unsigned id, EntityKind kind, int type)
    : m_doc(doc), m_id(id), m_kind(kind), m_type(type), m_stamp(nextStamp()) {}

// Asked in stages: the views every entity has, then interfaces tied to an object type, which
// answer yes or no on the spot, and last those that depend on the kind. A new type-bound interface
// belongs before the switch.
bool Entity::supports(Iid iid) const {
  if (isModelObjectView(iid) || iid == IFeature::IID) return true;
  if (iid == IFace::IID) return m_type == o3d_face;
  if (iid == IBody::IID || iid == IMassInertiaParam::IID) return m_type == o3d_body;
  if (iid == ILocalCoordinateSystem::IID) return m_type == o3d_localCS || m_type == o3d_pointCS;
  if (iid == IPlane3D::IID) return m_type == o3d_planeXOY;
  if (iid == IPoint3D::IID || iid == IPoint3DParamSurface::IID) return m_type == o3d_point3D;
  if (iid == IUserDesignationCompObj::IID)
    return m_kind == EntityKind::UserObject && m_type == o3d_UserDesignationCompObj;
  switch (m_kind) {
    case EntityKind::Part: return iid == IPart::IID || iid == IColorParam::IID;
    case EntityKind::Folder: return iid == IUserFolder::IID;
    case EntityKind::UserObject:
      return iid == IUserParameters::IID || iid == IUserObject3D::IID || iid == IColorParam::IID;
    case EntityKind::Object: return iid == IColorParam::IID;
  }
  return false;
}

// Looked up by id at each call, so an owner that has been removed gives null rather than a
// dangling pointer.
Entity* Entity::owner() const {
  return m_doc ? m_doc->find(m_owner) : nullptr;
}

std::wstring Entity::GetLibraryPath() const {
  std::filesystem::path stored = pathOf(m_libraryPath);
  if (stored.empty() || stored.is_absolute()) return m_libraryPath;
  // A relative path that climbs out of the folder names no library of it.
  std::filesystem::path inside = stored.lexically_normal();
  // The path is normalized before the test, so "sub/../a.lib" is "a.lib" and is kept inside the
  // folder, while "../a.lib" still starts with ".." and gives an empty text.
  if (inside.empty() || *inside.begin() == "..") return {};
  Application* app = m_doc ? m_doc->application() : Application::current();
  // Without an application or its folder there is nothing to resolve against, and the relative
  // path is returned as it is stored.
  if (!app || app->applicationsFolder().empty()) return m_libraryPath;
  return wide(pathOf(app->applicationsFolder()) / inside);
}

void Entity::SetName(const std::wstring& name) {
  // touch must come before the assignment: it makes the document clone the entity as it is now,
  // and after the change the clone would hold the new name. The setters below keep the same order.
  touch();
  m_name = name;
  recordCall(L"name {} {}", m_id, name);
}

SmartPtr<IFeature> Entity::GetFeature() const {
  return SmartPtr<IFeature>(const_cast<Entity*>(this));
}

// A part answers with itself; any other entity climbs its owners to the nearest part, so an object
// in a folder finds the part above that folder.
SmartPtr<IPart> Entity::GetPart() const {
  if (m_kind == EntityKind::Part) return SmartPtr<IPart>(const_cast<Entity*>(this));
  for (Entity* e = owner(); e; e = e->owner())
    if (e->m_kind == EntityKind::Part) return SmartPtr<IPart>(e);
  return {};
}

void Entity::SetHidden(bool hidden) {
  touch();
  m_hidden = hidden;
}

void Entity::Calculate() {
  touch();
  m_massCalculated = true;
  recordCall(L"mass calculate {}", m_id);
}

void Entity::SetUserMassOption(bool on) {
  touch();
  m_userMassOption = on;
  recordCall(L"mass option {} {}", m_id, on);
}

void Entity::SetUserMass(double mass) {
  touch();
  m_userMass = mass;
  recordCall(L"mass value {} {}", m_id, mass);
}

// A live entity answers true whether or not its point could be placed; placeOnFace leaves the old
// point when it cannot.
bool Entity::Update() {
  recordCall(L"update {}", m_id);
  if (isDeleted()) return false;
  if (m_geometry.definition) placeOnFace();
  return true;
}

// ---------------------------------------------------------------- points on faces

const PointDefinition& Entity::definition() const {
  // One shared set of defaults stands in for a missing definition, so the getters can read through
  // a reference without creating anything.
  static const PointDefinition none;
  return m_geometry.definition ? *m_geometry.definition : none;
}

// The first edit creates the definition with its defaults, so setting U alone already makes the
// entity a defined point; touch has noted the state without one by then.
void Entity::editDefinition(const std::function<void(PointDefinition&)>& edit) {
  touch();
  if (!m_geometry.definition) m_geometry.definition = PointDefinition();
  edit(*m_geometry.definition);
}

void Entity::SetAssociative(bool associative) {
  editDefinition([&](PointDefinition& d) { d.associative = associative; });
}

void Entity::SetDefinition(int kind) {
  editDefinition([&](PointDefinition& d) { d.kind = kind; });
}

// The carrier must be live, of this document and have a shell, and a name that is given must be
// found in it. On false nothing is changed. An empty name is accepted and means the shell's first
// face when the point is placed.
bool Entity::SetFace(const SmartPtr<IModelObject>& carrier, const std::wstring& faceName) {
  Entity* e = entityOf(SmartPtr<IAPIObject>(carrier));
  if (!e || e->isDeleted() || e->m_doc != m_doc || !e->m_geometry.shell) return false;
  if (!faceName.empty() && !e->m_geometry.shell->FindFaceByName(MbName(faceName))) return false;
  editDefinition([&](PointDefinition& d) {
    d.carrier = e->m_id;
    d.face = faceName;
  });
  return true;
}

SmartPtr<IModelObject> Entity::GetFaceCarrier() const {
  Entity* e = m_doc ? m_doc->find(definition().carrier) : nullptr;
  return e ? SmartPtr<IModelObject>(e->asModelObject()) : SmartPtr<IModelObject>();
}

void Entity::SetParamKind(int kind) {
  editDefinition([&](PointDefinition& d) { d.paramKind = kind; });
}

void Entity::SetU(double u) {
  editDefinition([&](PointDefinition& d) { d.u = u; });
}

void Entity::SetV(double v) {
  editDefinition([&](PointDefinition& d) { d.v = v; });
}

void Entity::SetKeepInside(bool keep) {
  editDefinition([&](PointDefinition& d) { d.keepInside = keep; });
}

bool Entity::placeOnFace() {
  const PointDefinition& d = definition();
  if (d.kind != zmPointOnSurface || !m_doc) return false;
  Entity* carrier = m_doc->find(d.carrier);
  const MbFaceShell* shell = carrier ? carrier->m_geometry.shell.get() : nullptr;
  // The chain gives null for a missing carrier, one without a shell, or a name no longer in the
  // shell, and one test below covers them all.
  const MbFace* face = !shell ? nullptr : d.face.empty() ? shell->GetFace(0) : shell->FindFaceByName(MbName(d.face));
  if (!face || !std::isfinite(d.u) || !std::isfinite(d.v)) return false;
  double u = d.u, v = d.v;
  if (d.paramKind == zmSurfaceParamFraction) {
    // A fraction is measured across the face's own range: with U from 10 to 30, a stored 0.25
    // gives 10 + 0.25 * 20 = 15.
    u = face->GetUMin() + u * (face->GetUMax() - face->GetUMin());
    v = face->GetVMin() + v * (face->GetVMax() - face->GetVMin());
  } else if (d.paramKind != zmSurfaceParamOwn) {
    return false;
  }
  // Clamping comes after the conversion, so it works on surface parameters in both modes: on that
  // range a fraction of 1.2 gives 34 and is brought back to 30.
  if (d.keepInside) {
    u = std::clamp(u, face->GetUMin(), face->GetUMax());
    v = std::clamp(v, face->GetVMin(), face->GetVMax());
  }
  MbCartPoint3D at;
  if (!face->PointOn(u, v, at)) return false;
  // A point already in place is left alone, so a recalculation that moves nothing neither takes a
  // new stamp nor enters a change frame.
  if (m_geometry.point && *m_geometry.point == at) return true;
  touch();
  m_geometry.point = at;
  return true;
}

void Entity::setGeometry(Geometry geometry) {
  touch();
  m_geometry = std::move(geometry);
  // With no shell in the new geometry the points that lie on this entity are not moved; they keep
  // their last position.
  if (!m_doc || !m_geometry.shell) return;
  // Points tied to this carrier follow its new shape; those not associative wait for their own
  // Update. Placing a point neither adds nor removes entities, so the list stays valid during the
  // loop.
  for (Entity* e : m_doc->entities())
    if (e->m_geometry.definition && e->m_geometry.definition->associative && e->m_geometry.definition->carrier == m_id)
      e->placeOnFace();
}

void Entity::SetTypeGuid(const std::wstring& guid) {
  touch();
  m_typeGuid = guid;
  recordCall(L"kind {}", m_id);
}

void Entity::SetExcluded(bool excluded) {
  touch();
  m_excluded = excluded;
}

std::vector<SmartPtr<IFeature>> Entity::GetSubFeatures() const {
  std::vector<SmartPtr<IFeature>> result;
  if (!m_doc) return result;
  result.reserve(m_children.size());
  for (unsigned id : m_children)
    if (Entity* e = m_doc->find(id)) result.emplace_back(e);
  return result;
}

SmartPtr<IModelObject> Entity::GetModelObject() const {
  return SmartPtr<IModelObject>(const_cast<Entity*>(this)->asModelObject());
}

// The holder is the entity whose child list names this one, which need not be the owner: an object
// owned by the part can be listed in a folder.
SmartPtr<IFeature> Entity::GetOwnerFeature() const {
  Entity* holder = m_doc ? m_doc->holderOf(m_id) : nullptr;
  return holder ? SmartPtr<IFeature>(holder) : SmartPtr<IFeature>();
}

void Entity::SetVariable(const FeatureVariable& variable) {
  touch();
  // The index can lag behind a list that was filled without it; a difference in size shows that,
  // and it is then rebuilt from the list.
  if (m_variableIndex.size() != m_variables.size()) {
    m_variableIndex.clear();
    for (std::size_t i = 0; i < m_variables.size(); ++i) m_variableIndex.emplace(m_variables[i].name, i);
  }
  // emplace does both the lookup and the insertion. With three variables a new name is given
  // position 3, just where push_back puts it; a known name leaves the index alone and the variable
  // is replaced in its place.
  auto [it, added] = m_variableIndex.emplace(variable.name, m_variables.size());
  if (added)
    m_variables.push_back(variable);
  else
    m_variables[it->second] = variable;
}

std::vector<SmartPtr<IModelObject>> Entity::GetObjects() const {
  std::vector<SmartPtr<IModelObject>> result;
  if (!m_doc) return result;
  // A part lists what it owns directly, leaving folders out; any other entity lists its children,
  // and ids that no longer resolve are skipped.
  if (m_kind == EntityKind::Part) {
    for (Entity* e : m_doc->entities())
      if (e->m_owner == m_id && e->m_kind != EntityKind::Folder) result.emplace_back(e->asModelObject());
    return result;
  }
  for (unsigned id : m_children)
    if (Entity* e = m_doc->find(id)) result.emplace_back(e->asModelObject());
  return result;
}

SmartPtr<IModelObject> Entity::CreateObject(int type) {
  if (!m_doc || m_kind != EntityKind::Folder) return {};
  Entity* e = m_doc->create(EntityKind::UserObject, type, m_id);
  if (!e) return {};
  // The folder is noted only once the object exists, so a failed create leaves it unchanged, yet
  // before its child list grows.
  touch();
  m_children.push_back(e->m_id);
  m_doc->childrenChanged();
  return SmartPtr<IModelObject>(e->asModelObject());
}

bool Entity::AddObjects(const std::vector<SmartPtr<IModelObject>>& objects) {
  if (!m_doc || m_kind != EntityKind::Folder) return false;
  touch();
  for (const SmartPtr<IModelObject>& o : objects) {
    Entity* e = entityOf(SmartPtr<IAPIObject>(o));
    // Empty handles and objects of another document are passed over, and the call still answers
    // true.
    if (!e || e->m_doc != m_doc) continue;
    // An object lives in one folder: it leaves the folder that held it.
    Entity* previous = e->owner();
    // Ownership moves only from one folder to another. An object owned by the part keeps that
    // owner and is merely listed here, so removing this folder, which takes what the folder owns,
    // leaves the object in place.
    if (previous && previous != this && previous->m_kind == EntityKind::Folder) {
      previous->touch();
      e->touch();
      std::erase(previous->m_children, e->m_id);
      e->m_owner = m_id;
    }
    if (std::find(m_children.begin(), m_children.end(), e->m_id) == m_children.end()) m_children.push_back(e->m_id);
    recordCall(L"folder {} add {}", m_id, e->m_id);
  }
  m_doc->childrenChanged();
  return true;
}

bool Entity::SetVisualSag(double sag) {
  if (!std::isfinite(sag) || sag <= 0.0) return false;
  touch();
  m_visualSag = sag;
  return true;
}

std::wstring Entity::GetFileName() const {
  return m_doc ? m_doc->GetPathName() : std::wstring();
}

std::vector<SmartPtr<IUserFolder>> Entity::GetUserFolders() const {
  std::vector<SmartPtr<IUserFolder>> result;
  if (!m_doc || m_kind != EntityKind::Part) return result;
  for (unsigned id : m_doc->m_entities.folders())
    if (Entity* e = m_doc->m_entities.get(id); e && e->m_owner == m_id) result.emplace_back(e);
  return result;
}

SmartPtr<IUserFolder> Entity::FindUserFolder(const std::wstring& guid) const {
  for (SmartPtr<IUserFolder>& f : GetUserFolders())
    if (sameGuid(f->GetGuid(), guid)) return f;
  return {};
}

SmartPtr<IUserFolder> Entity::CreateUserFolder(const std::wstring& guid, int commandId, int icon,
                                               const std::wstring& name) {
  if (!m_doc || m_kind != EntityKind::Part) return {};
  Entity* e = m_doc->create(EntityKind::Folder, o3d_userFolder, m_id);
  if (!e) return {};
  // No touch is needed for these fields: create has already noted the folder in an open change
  // frame as not having been there, and a rollback drops it whole.
  e->m_guid = guid;
  e->m_commandId = commandId;
  e->m_icon = icon;
  e->m_name = name;
  journal().add({JournalKind::Folder, commandId, icon, name, guid});
  return SmartPtr<IUserFolder>(e);
}

SmartPtr<IModelObject> Entity::NewEntity(int type) {
  if (!m_doc || m_kind != EntityKind::Part) return {};
  EntityKind kind = (type == o3d_UserDesignationObject3D || type == o3d_UserDesignationCompObj) ? EntityKind::UserObject
                                                                                                : EntityKind::Object;
  Entity* e = m_doc->create(kind, type, m_id);
  return e ? SmartPtr<IModelObject>(e->asModelObject()) : SmartPtr<IModelObject>();
}

void Entity::SetColor(COLORREF color) {
  touch();
  m_color = color;
  recordCall(L"color {} {:#08x}", m_id, color);
}

// Replaces the child list but leaves each object's owner as it is. The order given is kept, and
// objects of another document are left out.
void Entity::SetElementObjects(const std::vector<SmartPtr<IModelObject>>& objects) {
  touch();
  m_children.clear();
  for (const SmartPtr<IModelObject>& o : objects) {
    Entity* e = entityOf(SmartPtr<IAPIObject>(o));
    if (!e || e->m_doc != m_doc) continue;
    m_children.push_back(e->m_id);
  }
  if (m_doc) m_doc->childrenChanged();
  if (CallRecording::active()) {
    std::wstring ids;
    for (unsigned id : m_children) ids += fmt::format(L" {}", id);
    recordCall(L"elements {}:{}", m_id, ids);
  }
}

// Made at the first request and then kept, also when copyStateFrom replaces the rest of the state,
// so a kernel pointer handed out stays good as long as the entity.
const std::shared_ptr<EntityKernel>& Entity::kernel() {
  if (!m_kernel) m_kernel = std::make_shared<EntityKernel>(m_id, m_type, m_proxy);
  return m_kernel;
}

std::optional<PropertyValue> Entity::property(const PropertyKey& key) const {
  auto it = m_properties.find(key);
  if (it == m_properties.end()) return std::nullopt;
  return it->second;
}

void Entity::setProperty(const PropertyKey& key, const PropertyValue& value) {
  touch();
  m_properties[key] = value;
}

// The caller gets a bare void* and casts it to the interface it asked for. Each branch therefore
// casts to that very base first, as the bases lie at different addresses within the object.
void* EntityKernel::QueryKernelInterface(int number) {
  if (number == IfGeometryProxyNumber) return m_proxy ? static_cast<IfSomething*>(this) : nullptr;
  if (number == IfUserDesignationObject3DNumber && m_type == o3d_UserDesignationObject3D)
    return static_cast<IfUserDesignationObject3D*>(this);
  if (number == IfUserDesignationCompObjNumber && m_type == o3d_UserDesignationCompObj)
    return static_cast<IfUserDesignationCompObj*>(this);
  return nullptr;
}

void EntityKernel::ParametersModified() {
  ++m_modified;
  recordCall(L"modified {}", m_id);
}

void Entity::copyStateFrom(const Entity& other) {
  // The assignment below copies every field, so the document, the id and the kernel object are
  // saved and put back: the entity keeps its identity and takes only the state. The new stamp
  // marks it as changed, whatever stamp `other` had.
  Document* doc = m_doc;
  unsigned id = m_id;
  std::shared_ptr<EntityKernel> kernel = m_kernel;
  *this = other;
  m_doc = doc;
  m_id = id;
  m_kernel = kernel;
  m_stamp = nextStamp();
}

SmartPtr<Entity> Entity::clone() const {
  // The copy has no document, so changing it enters no frame, and it gets no kernel object, since
  // copyStateFrom keeps the target's empty one.
  SmartPtr<Entity> copy = makeObject<Entity>(nullptr, m_id, m_kind, m_type);
  copy->copyStateFrom(*this);
  return copy;
}

void Entity::touch() {
  // The document is told first, so that the clone it may take is made before the caller changes
  // anything. Without a document only the stamp moves.
  if (m_doc) m_doc->touch(*this);
  m_stamp = nextStamp();
}

void Entity::setRecord(const std::wstring& record) {
  touch();
  m_record = StoredRecord(record);
  recordCall(L"record {}", m_id);
}

void Entity::setRecordText(std::string record) {
  touch();
  // Text that is not plain UTF-8 is kept as the wide text it reads to, as
  // setRecord would keep that.
  m_record = isPlainUtf8(record) ? StoredRecord(std::move(record)) : StoredRecord(wide(record));
  recordCall(L"record {}", m_id);
}

// ---------------------------------------------------------------- storage

std::optional<std::wstring> UserDataStorage::Read(const std::wstring& name) const {
  auto it = m_records.find(name);
  if (it == m_records.end()) return std::nullopt;
  return it->second;
}

void UserDataStorage::Write(const std::wstring& name, const std::wstring& text) {
  m_records[name] = text;
  // The journal gets the name and the length of the text, not the text itself.
  journal().add({JournalKind::Storage, 0, 0, name, fmt::format(L"{} characters", text.size())});
}

std::vector<std::wstring> UserDataStorage::GetNames() const {
  std::vector<std::wstring> names;
  for (const auto& [name, text] : m_records) names.push_back(name);
  return names;
}

// ---------------------------------------------------------------- Document

Document::Document(Application* app, DocumentTypeEnum type, std::wstring name)
    : m_app(app),
      m_type(type),
      m_name(std::move(name)),
      m_storage(makeObject<UserDataStorage>()),
      m_objectsStamp(nextStamp()) {
  // Only these two types have drawing content; GetLayoutSheets and GetDrawingContainer give an
  // empty result for the others.
  if (m_type == zmDocumentDrawing || m_type == zmDocumentFragment) m_drawing = makeObject<DrawingContent>(m_type);
  if (!is3D()) return;
  // A 3D document starts with its part. `m_workPart` is set from it afterwards, and from then on
  // create uses it as the owner when none is given.
  Entity* part = create(EntityKind::Part, zmObjectPart7, 0);
  part->m_name = m_name;
  m_workPart = part->id();
}

Document::~Document() {
  detachAll();
}

void Document::detachAll() {
  noteObjectsGone();
  // Entities can outlive the document through handles held elsewhere. Clearing their document
  // first makes their later calls take the path without one instead of following a dead pointer.
  for (auto& [id, e] : m_entities) e->m_doc = nullptr;
  m_entities.clear();
}

bool Document::is3D() const {
  return m_type == zmDocumentPart || m_type == zmDocumentAssembly || m_type == zmDocumentTechnologyAssembly;
}

SmartPtr<ILayoutSheets> Document::GetLayoutSheets() const {
  return m_drawing ? SmartPtr<ILayoutSheets>(m_drawing) : SmartPtr<ILayoutSheets>();
}

SmartPtr<IDrawingContainer> Document::GetDrawingContainer() const {
  return m_drawing ? SmartPtr<IDrawingContainer>(m_drawing) : SmartPtr<IDrawingContainer>();
}

bool Document::supports(Iid iid) const {
  if (iid == IZenmarDocument3D::IID) return is3D();
  if (iid == IZenmarDocument2D::IID) return m_type == zmDocumentDrawing || m_type == zmDocumentFragment;
  return true;
}

namespace {
std::map<Iid, Document::ExtensionFactory>& extensionFactories() {
  // Made on first use, so an extension can be registered while statics are still being set up,
  // whatever their order.
  static std::map<Iid, Document::ExtensionFactory> factories;
  return factories;
}
}  // namespace

void Document::registerExtension(Iid iid, ExtensionFactory factory) {
  extensionFactories()[iid] = std::move(factory);
}

// Disabling also drops the instance made so far; once enabled again, the next query has the
// factory make a fresh one.
void Document::setExtensionEnabled(Iid iid, bool enabled) {
  m_extensionEnabled[iid] = enabled;
  if (!enabled) m_extensions.erase(iid);
}

// The document's own interfaces come first and cannot be disabled here. An extension is made at
// its first query and kept for this document; when the factory gives nothing, that is not
// remembered and the next query tries again.
void* Document::QueryInterface(Iid iid) {
  if (void* own = Object::QueryInterface(iid)) return own;
  auto enabled = m_extensionEnabled.find(iid);
  if (enabled != m_extensionEnabled.end() && !enabled->second) return nullptr;
  auto it = m_extensions.find(iid);
  if (it == m_extensions.end()) {
    auto factory = extensionFactories().find(iid);
    if (factory == extensionFactories().end()) return nullptr;
    SmartPtr<IAPIObject> made = factory->second(*this);
    if (!made) return nullptr;
    it = m_extensions.emplace(iid, made).first;
  }
  return it->second->QueryInterface(iid);
}

bool Document::IsActive() const {
  return m_app && m_app->activeDocument() == this;
}

SmartPtr<IPart> Document::GetWorkPart() const {
  Entity* part = find(m_workPart);
  return part ? SmartPtr<IPart>(part) : SmartPtr<IPart>();
}

SmartPtr<IUserDataStorage> Document::GetUserDataStorage() const {
  return SmartPtr<IUserDataStorage>(m_storage);
}

Entity* Document::currentLCS() const {
  Entity* lcs = m_currentLCS ? find(m_currentLCS) : nullptr;
  // The stored id alone is not enough: the object may since have been deleted, have no placement
  // or be of another type, and each case counts as having no current system.
  if (!lcs || lcs->isDeleted() || !lcs->geometry().placement) return nullptr;
  return lcs->GetType() == o3d_localCS || lcs->GetType() == o3d_pointCS ? lcs : nullptr;
}

void Document::childrenChanged() {
  // The child index is only marked stale and is rebuilt at the next holderOf, so many changes in a
  // row cost one rebuild. Code that edits a child list must call this.
  m_holdersStale = true;
  m_objectsStamp = nextStamp();
}

Entity* Document::find(unsigned id) const {
  return m_entities.get(id);
}

Entity* Document::holderOf(unsigned id) const {
  if (m_holdersStale) {
    // Rebuilds the map from child to holder over all entities. emplace keeps the first entry, so
    // an object listed by several entities is credited to the first one met.
    m_holders.clear();
    for (const auto& [holder, e] : m_entities)
      for (unsigned child : e->m_children) m_holders.emplace(child, holder);
    m_holdersStale = false;
  }
  auto it = m_holders.find(id);
  return it == m_holders.end() ? nullptr : find(it->second);
}

// A list of its own, so entities may be created while it is walked; the pointers do not own, and
// one whose entity is removed meanwhile must not be used.
std::vector<Entity*> Document::entities() const {
  std::vector<Entity*> result;
  result.reserve(m_entities.size());
  for (const auto& [id, e] : m_entities) result.push_back(e.get());
  return result;
}

Entity* Document::create(EntityKind kind, int type, unsigned owner) {
  // Ids are never reused and never wrap: past the last one nothing is made.
  if (m_nextId == 0 || m_nextId > kMaxObjectId) {
    journal().add({JournalKind::Message, 0, zmMessageError, L"The document has no object ids left.", m_name});
    return nullptr;
  }
  unsigned id = m_nextId++;
  m_objectsStamp = nextStamp();
  SmartPtr<Entity> e = makeObject<Entity>(this, id, kind, type);
  e->m_owner = owner ? owner : m_workPart;
  m_entities.emplace(id, e);
  // An empty pointer records that the object was not there when the frame opened; rollBack drops
  // such objects.
  if (!m_frames.empty()) m_frames.back().before.emplace(id, SmartPtr<Entity>());
  return e.get();
}

void Document::remove(unsigned id) {
  auto it = m_entities.find(id);
  if (it == m_entities.end()) return;
  // Held here because the erase below may release the last other reference while the entity is
  // still used.
  SmartPtr<Entity> e = it->second;
  if (e->m_kind == EntityKind::Folder || e->m_kind == EntityKind::Part) {
    // The ids are collected before anything is removed, since the recursive calls erase from the
    // very map being walked. A folder in a part takes its own objects with it in turn.
    std::vector<unsigned> held;
    for (const auto& [otherId, other] : m_entities)
      if (other->m_owner == id) held.push_back(otherId);
    for (unsigned h : held) remove(h);
  }
  // Noted while it is still whole and in the document, so that a rollback can bring it back.
  touch(*e);
  m_entities.erase(id);
  childrenChanged();
  // Other entities may still list the id; each of them is noted and then loses it, so no child
  // list names a removed object.
  for (auto& [otherId, other] : m_entities) {
    if (std::find(other->m_children.begin(), other->m_children.end(), id) == other->m_children.end()) continue;
    other->touch();
    std::erase(other->m_children, id);
  }
  e->m_doc = nullptr;
  noteObjectsGone();
}

// ---------------------------------------------------------------- changes

void Document::touch(Entity& entity) {
  if (m_frames.empty()) return;
  std::map<unsigned, SmartPtr<Entity>>& before = m_frames.back().before;
  // Only the first touch in a frame counts: if a name goes from A to B to C, the frame keeps A.
  // Only the innermost frame is written; mergeChanges passes the copies outward.
  if (before.count(entity.m_id)) return;
  before.emplace(entity.m_id, entity.clone());
}

std::size_t Document::openChanges(bool scope) {
  // A drawing's content is kept whole: its sheets and curves are no objects
  // of the document that a change would note one by one.
  m_frames.push_back({{}, m_nextId, m_workPart, m_storage->records(), scope, drawingText()});
  // The result is the frame's position, which closeChanges takes. Closing a frame further down
  // moves the ones above it by one, so frames are best closed from the innermost.
  return m_frames.size() - 1;
}

Document::Changes Document::closeChanges(std::size_t depth) {
  // A depth that names no frame gives an empty set with the present state: rolling it back changes
  // nothing, and differsFrom finds no difference.
  if (depth >= m_frames.size()) return {{}, m_nextId, m_workPart, m_storage->records(), false, drawingText()};
  Changes changes = std::move(m_frames[depth]);
  m_frames.erase(m_frames.begin() + static_cast<std::ptrdiff_t>(depth));
  return changes;
}

// Only the object states pass on. The outer frame took its own next id, storage and drawing text
// when it opened, earlier than the inner one, so those already hold the older state.
void Document::mergeChanges(std::size_t depth, Changes changes) {
  if (depth >= m_frames.size()) return;
  // Keys already there keep their older state.
  m_frames[depth].before.merge(changes.before);
}

bool Document::differsFrom(const Changes& changes) const {
  // The document-wide values come first, before any object is turned into text. An object made and
  // removed again counts as a difference, since the next id has moved on.
  if (m_nextId != changes.nextId || m_workPart != changes.workPart || m_storage->records() != changes.storage ||
      drawingText() != changes.drawing)
    return true;
  for (const auto& [id, before] : changes.before) {
    const Entity* now = find(id);
    if (!before || !now) {
      if (before || now) return true;
      continue;
    }
    // Compared by their text, so an object that was touched and then set back to what it was is no
    // difference.
    if (objectText(*now) != objectText(*before)) return true;
  }
  return false;
}

void Document::rollBack(Changes changes) {
  // Objects are put back in the order of their ids, as a document file
  // holds them; the ones made since are dropped first.
  for (const auto& [id, before] : changes.before) {
    if (before) continue;
    auto it = m_entities.find(id);
    if (it == m_entities.end()) continue;
    // Handles to the dropped object may live on; without a document it no longer reaches into this
    // one.
    it->second->m_doc = nullptr;
    m_entities.erase(it);
    noteObjectsGone();
  }
  for (auto& [id, before] : changes.before) {
    if (!before) continue;
    auto mine = m_entities.find(id);
    if (mine != m_entities.end()) {
      // An object still here takes back its old state in place, so pointers and handles to it keep
      // working.
      mine->second->copyStateFrom(*before);
      continue;
    }
    // A deleted object comes back as a new object of the same id; handles
    // to the deleted one stay dead.
    before->m_doc = this;
    m_entities.emplace(id, before);
  }
  m_nextId = changes.nextId;
  m_workPart = changes.workPart;
  m_storage->setRecords(std::move(changes.storage));
  if (drawingText() != changes.drawing) setDrawingText(changes.drawing);
  // The restored states can bring other child lists with them, so the holder index has to be built
  // anew.
  childrenChanged();
}

// Gives the present state of the same objects. Taken before rollBack, it is the set of changes
// that undoes the rollback; an object absent now is noted with an empty pointer and would be
// dropped again.
Document::Changes Document::stateOf(const Changes& changes) const {
  Changes now{{}, m_nextId, m_workPart, m_storage->records(), false, drawingText()};
  for (const auto& [id, before] : changes.before) {
    const Entity* current = find(id);
    now.before.emplace(id, current ? current->clone() : SmartPtr<Entity>());
  }
  return now;
}

// ---------------------------------------------------------------- Application

Application::Application()
    : m_libraryManager(makeObject<LibraryManager>()),
      m_error(makeObject<ErrorObject>()),
      m_settings(makeObject<SystemSettings>()) {}

SmartPtr<ISystemSettings> Application::GetSystemSettings() const {
  return m_hasSystemSettings ? SmartPtr<ISystemSettings>(m_settings) : SmartPtr<ISystemSettings>();
}

SmartPtr<ILibArraySettings> SystemSettings::GetTableStyleLibraries() const {
  return tableStyleLibraryList();
}

COLORREF SystemSettings::GetEditColor(zmEditColorTypeEnum kind) const {
  auto it = m_colors.find(kind);
  return it == m_colors.end() ? 0 : it->second;
}

SmartPtr<Application> Application::create() {
  SmartPtr<Application> app(new Application());
  // The newest application becomes the current one, even while an earlier one is alive.
  g_current = app.get();
  noteObjectsGone();
  return app;
}

Application* Application::current() {
  return g_current;
}

Application::~Application() {
  // Documents held elsewhere outlive the application, so their pointer to it is cleared.
  for (SmartPtr<Document>& d : m_documents) d->m_app = nullptr;
  if (g_current == this) g_current = nullptr;
  noteObjectsGone();
}

bool Application::supports(Iid iid) const {
  if (iid == IDocuments::IID) return m_hasDocuments;
  return true;
}

SmartPtr<ILibraryManager> Application::GetLibraryManager() const {
  return m_hasLibraryManager ? SmartPtr<ILibraryManager>(m_libraryManager) : SmartPtr<ILibraryManager>();
}

SmartPtr<IDocuments> Application::GetDocuments() const {
  return SmartPtr<IDocuments>(SmartPtr<IApplication>(const_cast<Application*>(this)));
}

SmartPtr<IZenmarError> Application::GetZenmarError() const {
  return SmartPtr<IZenmarError>(m_error);
}

SmartPtr<IZenmarDocument> Application::GetActiveDocument() const {
  // The cast settles which base leads to IZenmarDocument. GetItem and Open take the same one, for
  // drawings too, so a document is given out as the same interface pointer by all three.
  return m_active ? SmartPtr<IZenmarDocument>(static_cast<IZenmarDocument3D*>(m_active)) : SmartPtr<IZenmarDocument>();
}

SmartPtr<IZenmarDocument> Application::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return SmartPtr<IZenmarDocument>(static_cast<IZenmarDocument3D*>(m_documents[index].get()));
}

namespace {
// Whether two paths name one existing file.
bool samePath(const std::wstring& a, const std::wstring& b) {
  // An empty path matches nothing, so a document without one is not taken for the file asked for.
  // equivalent compares files rather than spellings, and with the error argument a missing file
  // gives false instead of an exception.
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(std::filesystem::path(utf8(a)), std::filesystem::path(utf8(b)), error);
}
}  // namespace

SmartPtr<IZenmarDocument> Application::Open(const std::wstring& path, bool, bool) {
  // A document already open is made active rather than read a second time.
  SmartPtr<Document> doc;
  for (const SmartPtr<Document>& open : m_documents)
    if (samePath(open->GetPathName(), path)) doc = open;
  if (doc) setActiveDocument(doc.get());
  if (!doc) doc = openDocument(path);
  return doc ? SmartPtr<IZenmarDocument>(static_cast<IZenmarDocument3D*>(doc.get())) : SmartPtr<IZenmarDocument>();
}

SmartPtr<Document> Application::newDocument(DocumentTypeEnum type, const std::wstring& name) {
  // The counter moves only for a document without a name, so named ones leave no gaps: the first
  // two unnamed ones are Document1 and Document2.
  std::wstring title = name.empty() ? fmt::format(L"Document{}", ++m_untitled) : name;
  SmartPtr<Document> doc = makeObject<Document>(this, type, title);
  m_documents.push_back(doc);
  m_active = doc.get();
  journal().add({JournalKind::Document, 0, type, L"new " + title, L""});
  return doc;
}

// On failure the reason goes to the journal, the result is empty, and the list of documents and
// the active one stay as they were.
SmartPtr<Document> Application::openDocument(const std::wstring& path) {
  std::wstring error;
  SmartPtr<Document> doc = Document::load(this, path, error);
  if (!doc) {
    journal().add({JournalKind::Message, 0, zmMessageError, error, path});
    return doc;
  }
  m_documents.push_back(doc);
  m_active = doc.get();
  journal().add({JournalKind::Document, 0, doc->GetDocumentType(), L"opened " + doc->GetName(), path});
  return doc;
}

bool Application::saveDocument(Document& doc, const std::wstring& path) {
  std::wstring error;
  if (!doc.save(path, error)) {
    journal().add({JournalKind::Message, 0, zmMessageError, error, path});
    return false;
  }
  journal().add({JournalKind::Document, 0, doc.GetDocumentType(), L"saved " + doc.GetName(), path});
  return true;
}

bool Document::isOpen() const {
  // Its application may be gone: a document outlives the host it was opened
  // in while something holds it.
  if (!m_app) return true;
  const Application* app = Application::current();
  // The comparison comes first for a reason: `m_app` is not null here, so when the two are equal
  // `app` is not null either and may be followed.
  return app == m_app &&
         std::ranges::any_of(app->documents(), [&](const SmartPtr<Document>& d) { return d.get() == this; });
}

void Application::closeDocument(Document& doc) {
  // Keeps the document alive to the end: the erase may drop the last other reference, while the
  // journal and the releases still use it.
  SmartPtr<Document> keep(&doc);
  std::erase_if(m_documents, [&](const SmartPtr<Document>& d) { return d.get() == &doc; });
  noteObjectsGone();
  // The last document left in the list takes over as active, or none when the list is empty.
  if (m_active == &doc) m_active = m_documents.empty() ? nullptr : m_documents.back().get();
  journal().add({JournalKind::Document, 0, doc.GetDocumentType(), L"closed " + doc.GetName(), L""});
  // The releases run last, in the order they were registered, when the document is off the list
  // but still whole.
  for (const auto& release : closeReleases()) release(doc);
}

// A release is kept for the life of the process and is called for each document closed after this,
// so register it once.
void onDocumentClosed(std::function<void(Document&)> release) {
  closeReleases().push_back(std::move(release));
}

void Application::setActiveDocument(Document* doc) {
  // The pointer does not own the document and may be null; closeDocument replaces it when that
  // document goes.
  m_active = doc;
}

// ---------------------------------------------------------------- libraries

SmartPtr<IProceduresLibraries> LibraryManager::GetProceduresLibraries() const {
  // The manager is its own collection of libraries: this only gives another interface of the same
  // object.
  return SmartPtr<IProceduresLibraries>(SmartPtr<ILibraryManager>(const_cast<LibraryManager*>(this)));
}

// The name must match exactly, case included, and among libraries of one name the first added is
// found.
SmartPtr<IProceduresLibrary> LibraryManager::GetItem(const std::wstring& name) const {
  for (const SmartPtr<ProceduresLibrary>& l : m_libraries)
    if (l->GetName() == name) return SmartPtr<IProceduresLibrary>(l);
  return {};
}

void LibraryManager::addLibrary(const std::wstring& name, const std::wstring& iconFont) {
  m_libraries.push_back(makeObject<ProceduresLibrary>(name, iconFont));
}

// ---------------------------------------------------------------- lookups

Entity* entityOf(const SmartPtr<IAPIObject>& object) {
  // Every entity answers as a model object, and no class derives from
  // Entity: an object is one when its whole type is, and the whole object
  // is then the entity. This spares a search of the interfaces' bases on
  // every lookup.
  IAPIObject* p = object.get();
  // An object of a class derived from Entity would fail this test and count as no entity, so
  // Entity must stay without derived classes.
  if (!p || typeid(*p) != typeid(Entity)) return nullptr;
  // dynamic_cast to void* gives the start of the whole object. As its type is known to be Entity,
  // that address is the entity's, whichever base the handle pointed to.
  return static_cast<Entity*>(dynamic_cast<void*>(p));
}

Document* documentOf(const SmartPtr<IZenmarDocument>& document) {
  return dynamic_cast<Document*>(document.get());
}

}  // namespace zmapi::host
