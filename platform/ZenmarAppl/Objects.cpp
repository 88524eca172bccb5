/*
 * Gives libraries free functions over host objects: handles, names, features, geometry, properties
 * and creation. Many of them turn an interface pointer into the host's Entity through the local
 * entity helper, then read or change that entity, and answer a null one with an empty value or
 * false. Functions that create points, coordinate systems and curves first ask the part for a new
 * entity, then name it and attach the geometry that the query functions later read.
 */
#include "Objects.h"

#include "CurveDistance.h"
#include "Handles.h"
#include "Host.h"

#include "MbMath.h"
#include "ShellQueries.h"
#include "Text.h"

#include <filesystem>
#include <set>
#include <fmt/compile.h>
#include <fmt/format.h>
#include <fmt/xchar.h>

using namespace zmapi;
using zmapi::host::Entity;

namespace {

// Gives null for a deleted entity as well as for none, so callers need a single test.
Entity* entity(const SmartPtr<IAPIObject>& object) {
  Entity* e = host::entityOf(object);
  return e && !e->isDeleted() ? e : nullptr;
}

template <class T>
Entity* entity(const SmartPtr<T>& object) {
  return entity(SmartPtr<IAPIObject>(object));
}

// Tolerance of "lies on" tests of host shapes (mm).
constexpr double kOnTolerance = 0.01;

int g_lskDepth = 0;

// Where a point, vertex or coordinate system lies.
std::optional<MbCartPoint3D> positionOf(const Entity& e) {
  // A point takes precedence over a placement; an entity with only a curve or a shell has no
  // position.
  if (e.geometry().point) return e.geometry().point;
  if (e.geometry().placement) return e.geometry().placement->GetOrigin();
  return std::nullopt;
}

bool isCoordinateSystem(const Entity& e) {
  return e.GetType() == o3d_pointCS || e.GetType() == o3d_localCS;
}

}  // namespace

namespace ZenmarAppl {

void GetWrapperFromZmAPI(const SmartPtr<IAPIObject>& object, WrapSomething& handle, bool) {
  handle = host::handleOf(object);
}

IZenmarAPIObjectPtr GetAPIObjectByWrap(const WrapSomething& handle) {
  Entity* e = host::resolve(handle);
  return e ? IZenmarAPIObjectPtr(e->asModelObject()) : IZenmarAPIObjectPtr();
}

void GetWrapperByAPIUserObj(const SmartPtr<IAPIObject>& userObject, WrapSomething& handle) {
  handle = host::handleOf(userObject);
}

// The entity id fills the first group as eight upper-case hex digits and the other groups are
// constant: id 26 makes the first group 0000001A.
std::wstring GetObjectId(const IModelObjectPtr& object) {
  Entity* e = entity(object);
  if (!e) return {};
  // Compiled once: the navigator asks for the id of every element it lists.
  return fmt::format(FMT_COMPILE(L"{{{:08X}-5A4D-4F42-8A45-000000000000}}"), e->id());
}

bool GetObjectName(const SmartPtr<IAPIObject>& object, bool missing, std::wstring& name) {
  if (Entity* e = entity(object)) {
    name = e->GetName();
    return true;
  }
  // The name is written on failure too, as the placeholder or as an empty text, so the caller's
  // earlier value does not survive.
  name = missing ? std::wstring(L"<missing object>") : std::wstring();
  return false;
}

std::wstring GetObjectName(const SmartPtr<IAPIObject>& object, bool missing) {
  std::wstring name;
  GetObjectName(object, missing, name);
  return name;
}

std::wstring GetObjectName(const SmartPtr<IAPIObject>& object) {
  return GetObjectName(object, false);
}

std::wstring GetObjectNameWithSource(const SmartPtr<IAPIObject>& object) {
  Entity* e = entity(object);
  if (!e) return {};
  IPartPtr part = e->GetPart();
  // A part is not followed by its own name in brackets, and an object without a part keeps its
  // plain name.
  if (!part || e->kind() == host::EntityKind::Part) return e->GetName();
  return fmt::format(L"{} ({})", e->GetName(), part->GetName());
}

std::wstring getFullPartName(const IPartPtr& part) {
  if (!part) return {};
  const std::wstring file = part->GetFileName();
  if (file.empty()) return part->GetName();
  // Only the last path component is shown: a part "Rib" stored in "work/rib.dat" reads "Rib
  // (rib.dat)".
  return fmt::format(L"{} ({})", part->GetName(), zmapi::wide(zmapi::pathOf(file).filename()));
}

std::wstring indexName(const std::wstring& name, int k, bool withSpace) {
  return withSpace ? fmt::format(L"{} ({})", name, k) : fmt::format(L"{}({})", name, k);
}

std::wstring getDesignation(unsigned number, const std::wstring& prefix) {
  // Pads to three digits but does not cut longer numbers: with prefix "A", 7 gives "A007" and 1234
  // gives "A1234".
  return fmt::format(L"{}{:03}", prefix, number);
}

std::vector<IModelObjectPtr> getCompObjsFromFolder(const IUserFolderPtr& folder) {
  return folder ? folder->GetObjects() : std::vector<IModelObjectPtr>();
}

std::vector<IFeaturePtr> GetSubFeatureArray(const IModelObjectPtr& object) {
  if (!object) return {};
  IFeaturePtr feature = object->GetFeature();
  return feature ? feature->GetSubFeatures() : std::vector<IFeaturePtr>();
}

std::vector<IFeaturePtr> SubFeatureCollection(const IFeaturePtr& feature, bool, bool) {
  return feature ? feature->GetSubFeatures() : std::vector<IFeaturePtr>();
}

IPartPtr GetWorkPart(const IZenmarDocument3DPtr& document) {
  return document ? document->GetWorkPart() : IPartPtr();
}

MbMatrix3D GetInplaceMatrix(const IZenmarDocument3DPtr&) {
  return MbMatrix3D();
}

IModelObjectPtr NewEntity(const IPartPtr& part, int type) {
  return part ? part->NewEntity(type) : IModelObjectPtr();
}

void SetUserFeatureIcon(const IModelObjectPtr& object, wchar_t icon, const std::wstring&) {
  if (SmartPtr<IUserParameters> params{object}) params->SetIconChar(icon);
}

void SetPropertyObjectEditable(const IModelObjectPtr& object, bool editable) {
  if (Entity* e = entity(object)) e->setPropertyEditable(editable);
}

IModelObjectPtr GetDefaultObject(const IPartPtr& part, int type) {
  Entity* owner = entity(part);
  // The origin and the XOY plane are the only types served here; another type, or an owner that is
  // not a part, gives null.
  if (!owner || owner->kind() != host::EntityKind::Part || (type != o3d_pointCS && type != o3d_planeXOY)) return {};
  const std::wstring name = type == o3d_pointCS ? L"Origin" : L"XOY plane";
  // The origin is matched by owner and type alone, so a renamed one is still found; a plane must
  // also carry the expected name, which tells it from other planes of that type.
  for (Entity* e : owner->document()->entities())
    if (e->ownerId() == owner->id() && e->GetType() == type && (type == o3d_pointCS || e->GetName() == name))
      return IModelObjectPtr(e->asModelObject());
  // Made when first asked for: a part always has its origin and the plane
  // of its x and y axes.
  IModelObjectPtr made = part->NewEntity(type);
  made->SetName(name);
  entity(made)->setGeometry({nullptr, nullptr, std::nullopt, MbPlacement3D()});
  return made;
}

std::vector<IModelObjectPtr> GetActiveCSCollection(const IZenmarDocument3DPtr& document) {
  std::vector<IModelObjectPtr> systems;
  host::Document* doc = host::documentOf(SmartPtr<IZenmarDocument>(document));
  if (!doc) return systems;
  for (Entity* e : doc->entities())
    if (isCoordinateSystem(*e)) systems.emplace_back(e->asModelObject());
  return systems;
}

IModelObjectPtr GetEditMacroObject(const IZenmarDocument3DPtr& document) {
  host::Document* doc = host::documentOf(SmartPtr<IZenmarDocument>(document));
  Entity* e = doc ? doc->editMacroObject() : nullptr;
  return e ? IModelObjectPtr(e->asModelObject()) : IModelObjectPtr();
}

IZenmarDocument3DPtr GetDocumentOf(const IModelObjectPtr& object) {
  Entity* e = entity(object);
  return e && e->document() ? IZenmarDocument3DPtr(static_cast<IZenmarDocument3D*>(e->document())) : IZenmarDocument3DPtr();
}

// Finds the counterpart of an object in another part: the object itself if it already belongs
// there, otherwise the entity with the same id in the part's document. An equal id alone is not
// taken as proof, so the name and the owning part must match as well.
IModelObjectPtr GetObjectStandingFor(const IPartPtr& part, const IModelObjectPtr& object) {
  Entity* source = entity(object);
  Entity* target = entity(part);
  if (!source || !target) return {};
  if (isSameObject(object->GetPart(), part)) return object;
  host::Document* doc = target->document();
  Entity* same = doc ? doc->find(source->id()) : nullptr;
  if (!same || same->isDeleted() || same->GetName() != source->GetName()) return {};
  if (!isSameObject(same->asModelObject()->GetPart(), part)) return {};
  return IModelObjectPtr(same->asModelObject());
}

IUserFolderPtr getApplicationFolder(const IPartPtr& part, const std::wstring& guid) {
  return part ? part->FindUserFolder(guid) : IUserFolderPtr();
}

bool deleteObjects(const IZenmarDocument3DPtr& document, const std::vector<IModelObjectPtr>& objects,
                   bool withChildren) {
  host::Document* doc = host::documentOf(SmartPtr<IZenmarDocument>(document));
  if (!doc) return false;
  // With its children an object takes the objects it holds (a layup its
  // plies), and theirs, each once.
  std::vector<unsigned> ids;
  std::set<unsigned> seen;
  // Null, deleted and repeated objects, and those of another document, are skipped without making
  // the call fail.
  for (const IModelObjectPtr& o : objects)
    if (Entity* e = entity(o); e && e->document() == doc && seen.insert(e->id()).second) ids.push_back(e->id());
  // The list grows while it is walked, which is why the loop goes by index. If 5 holds 6 and 6
  // holds 7, starting from 5 gives 5, 6, 7; the seen set keeps a shared child from being added
  // twice.
  for (std::size_t i = 0; withChildren && i < ids.size(); ++i)
    if (Entity* e = doc->find(ids[i]))
      for (unsigned child : e->children())
        if (doc->find(child) && seen.insert(child).second) ids.push_back(child);
  // Removal waits until the list is complete, because the children are read from entities that
  // must still be found in the document.
  for (unsigned id : ids) doc->remove(id);
  return true;
}

IModelObjectPtr GetCurve(const IModelObjectPtr& object, bool, double) {
  Entity* e = entity(object);
  return e && e->geometry().curve ? object : IModelObjectPtr();
}

SPtr<MbCurve3D> getMathCurveFromAPI(const SmartPtr<IAPIObject>& object) {
  Entity* e = entity(object);
  return e ? e->geometry().curve : nullptr;
}

SmartPtr<IBody> GetBodyObj(const IModelObjectPtr& object) {
  return SmartPtr<IBody>(object);
}

IModelObjectPtr GetOpenShell(const IModelObjectPtr& object) {
  Entity* e = entity(object);
  return e && e->geometry().shell ? object : IModelObjectPtr();
}

SPtr<MbFaceShell> getShellFromAPI(const SmartPtr<IAPIObject>& object) {
  Entity* e = entity(object);
  return e ? e->geometry().shell : nullptr;
}

SPtr<MbFace> getFaceFromPlane(const SmartPtr<IAPIObject>& object) {
  Entity* e = entity(object);
  if (!e || e->GetType() != o3d_face || !e->geometry().shell) return nullptr;
  MbFace* face = e->geometry().shell->GetFace(0);
  if (!face || !face->GetSurface()) return nullptr;
  // The raw pointer from GetFace serves only for the checks; the result is taken from the shell's
  // own face list.
  return e->geometry().shell->GetFaces()[0];
}

bool IsCurveOnSurface(const IModelObjectPtr& curve, const IModelObjectPtr& carrier) {
  SPtr<MbCurve3D> c = getMathCurveFromAPI(SmartPtr<IAPIObject>(curve));
  SPtr<MbFaceShell> shell = getShellFromAPI(SmartPtr<IAPIObject>(carrier));
  if (!c || !shell) return false;
  std::vector<MbCartPoint3D> vertices;
  c->GetVertices(vertices);
  // The answer rests on the curve's vertices, each of which must lie on the shell within
  // kOnTolerance. Without vertices the loop below would pass trivially, so that case is answered
  // false here.
  if (vertices.empty()) return false;
  for (const MbCartPoint3D& p : vertices)
    if (!isPointOnSurface(shell.get(), p, kOnTolerance)) return false;
  return true;
}

bool IsPointOnCurve(const MbCartPoint3D& point, const IModelObjectPtr& curve, double tolerance) {
  SPtr<MbCurve3D> c = getMathCurveFromAPI(SmartPtr<IAPIObject>(curve));
  return c && distanceToCurve(*c, point) <= tolerance;
}

bool IsPoint(const SmartPtr<IAPIObject>& object) {
  Entity* e = entity(object);
  // A coordinate system has a position too, but as a placement; the second test keeps entities
  // with a placement out.
  return e && e->geometry().point && !e->geometry().placement;
}

bool GetVertexParamByEntity(const IModelObjectPtr& object, MbCartPoint3D& point, IPartPtr& part) {
  Entity* e = entity(object);
  std::optional<MbCartPoint3D> at = e ? positionOf(*e) : std::nullopt;
  // Both outputs are assigned only after a position is found, so on false the caller's values stay
  // as they were.
  if (!at) return false;
  point = *at;
  part = e->GetPart();
  return true;
}

// The point is both input and output: the position to project comes in and the projected point on
// the shell goes out, together with the name of the face it lies on and its u and v there. The
// outputs are assigned only after the projection succeeds.
bool GetPointOnSurface(const IModelObjectPtr& surface, MbCartPoint3D& point, MbName& face, MbCartPoint& uv) {
  Entity* e = entity(surface);
  const std::shared_ptr<MbFaceShell> shell = e ? e->geometry().shell : nullptr;
  MbShellPoint at;
  if (!shell || !shell->NearPointProjection(point, at)) return false;
  point = at.point;
  face = shell->GetFace(at.faceIndex)->GetName();
  uv = MbCartPoint(at.u, at.v);
  return true;
}

IModelObjectPtr CreatePoint(const IPartPtr& part, const MbCartPoint3D& at) {
  if (!part) return {};
  IModelObjectPtr object = part->NewEntity(o3d_point3D);
  Entity* e = object ? entity(object) : nullptr;
  if (!e) return {};
  // The number is how many 3D points the part lists once the new entity exists: if it lists three,
  // the name is "Point 3".
  std::size_t count = 0;
  for (const IModelObjectPtr& other : part->GetObjects())
    if (other && other->GetType() == o3d_point3D) ++count;
  object->SetName(L"Point " + std::to_wstring(count));
  // Curve, point and placement are the second, third and fourth fields. Setting the point and
  // leaving the placement empty is what makes IsPoint accept the object.
  e->setGeometry({nullptr, nullptr, at, std::nullopt});
  return object;
}

IModelObjectPtr CreateCoordinateSystem(const IPartPtr& part, const MbPlacement3D& place, const std::wstring& name) {
  if (!part) return {};
  IModelObjectPtr object = part->NewEntity(o3d_localCS);
  Entity* e = object ? entity(object) : nullptr;
  if (!e) return {};
  object->SetName(name);
  e->setGeometry({nullptr, nullptr, std::nullopt, place});
  return object;
}

IModelObjectPtr filterPartBody(const IModelObjectPtr& object) {
  return object;
}

double getSagFromPart(const IPartPtr& part) {
  return part ? part->GetVisualSag() : Math::visualSag;
}

bool SetPropertyValue(const IModelObjectPtr& object, std::uint64_t propertyId, const std::wstring& library,
                      const PropertyValue& value) {
  Entity* e = entity(object);
  if (!e) return false;
  // The key is the pair of property id and library, so two libraries can use the same id without
  // sharing a value.
  e->setProperty({propertyId, library}, value);
  return true;
}

PropertyValue GetPropertyValue(const IModelObjectPtr& object, std::uint64_t propertyId, const std::wstring& library) {
  Entity* e = entity(object);
  if (!e) return {};
  // An unset property reads as an empty PropertyValue, the same answer as for a missing object.
  return e->property({propertyId, library}).value_or(PropertyValue());
}

SmartPtr<IAPIObject> CheckDocumentCashByProperty(const std::wstring& library, std::uint64_t propertyId, bool) {
  host::journal().add({host::JournalKind::Property, 0, 0, fmt::format(L"description {} registered", propertyId), library});
  return {};
}

}  // namespace ZenmarAppl

namespace cu {

zmapi::IModelObjectPtr CreateUnhistoredCurve(const SPtr<MbCurve3D>& curve, const zmapi::IPartPtr& part,
                                             const std::wstring& name) {
  if (!curve || !part) return {};
  zmapi::IModelObjectPtr object = part->NewEntity(zmapi::o3d_Curve3DWithoutHistory);
  zmapi::host::Entity* entity = object ? zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)) : nullptr;
  if (!entity) return {};
  std::wstring given = name;
  // A given name is used unchanged; an empty one is replaced by "Curve " and the number of curves
  // of this type the part lists after the creation above.
  if (given.empty()) {
    std::size_t count = 0;
    for (const zmapi::IModelObjectPtr& other : part->GetObjects())
      if (other && other->GetType() == zmapi::o3d_Curve3DWithoutHistory) ++count;
    given = L"Curve " + std::to_wstring(count);
  }
  object->SetName(given);
  entity->setGeometry({nullptr, curve, std::nullopt, std::nullopt});
  return object;
}

}  // namespace cu

bool WrapperUtil::IsObjectMissing(const WrapSomething& handle) {
  // A handle that was never defined does not count as missing; only a defined one that no longer
  // resolves does.
  return handle.isDefined() && host::resolve(handle) == nullptr;
}

bool WrapperUtil::IsSameComponent(const WrapSomething& a, const WrapSomething& b) {
  return isSameObject(a.component, b.component);
}

bool cu::IsClosedCurve(const SPtr<MbCurve3D>& curve) {
  return curve && curve->IsClosed();
}

bool IsPointOnMbSolid(const WrapSomething& point, const WrapSomething& carrier) {
  Entity* p = host::resolve(point);
  Entity* c = host::resolve(carrier);
  std::optional<MbCartPoint3D> at = p ? positionOf(*p) : std::nullopt;
  // The point handle needs a position and the carrier a shell; a coordinate system is tested by
  // its origin.
  if (!at || !c || !c->geometry().shell) return false;
  return isPointOnSurface(c->geometry().shell.get(), *at, kOnTolerance);
}

std::optional<MbCartPoint3D> GetPointByWrapper(const WrapSomething& handle) {
  Entity* entity = host::resolve(handle);
  return entity ? positionOf(*entity) : std::nullopt;
}

SwitchFlagCurrentLSKHelper::SwitchFlagCurrentLSKHelper(const IZenmarDocument3DPtr&) {
  ++g_lskDepth;
}

// Runs on every way out of the scope, exceptions included, so the count falls back: with two
// nested helpers the depth reads 2, then 1, then 0.
SwitchFlagCurrentLSKHelper::~SwitchFlagCurrentLSKHelper() {
  --g_lskDepth;
}

int SwitchFlagCurrentLSKHelper::depth() {
  return g_lskDepth;
}
