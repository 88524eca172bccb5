#pragma once
#include <optional>
// The host's helper functions over objects: internal handles, names and
// ids, folders and features, creation of entities and user objects, shape
// queries on host objects, properties.
#include "Interfaces.h"
#include "Wrap.h"
#include "ZenmarApplExport.h"

#include "MbCartPoint.h"
#include "MbCartPoint3D.h"
#include "MbCurve3D.h"
#include "MbFace.h"
#include "MbFaceShell.h"
#include "MbMatrix3D.h"
#include "MbPlacement3D.h"
#include "SPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZenmarAppl {

// Handles.
ZENMARAPPL_EXPORT void GetWrapperFromZmAPI(const zmapi::SmartPtr<zmapi::IAPIObject>& object, WrapSomething& handle,
                                           bool flag);
ZENMARAPPL_EXPORT zmapi::IZenmarAPIObjectPtr GetAPIObjectByWrap(const WrapSomething& handle);
ZENMARAPPL_EXPORT void GetWrapperByAPIUserObj(const zmapi::SmartPtr<zmapi::IAPIObject>& userObject,
                                              WrapSomething& handle);

// Ids and names.
ZENMARAPPL_EXPORT std::wstring GetObjectId(const zmapi::IModelObjectPtr& object);
// The name shown for an object; `missing` asks for the host's text of a
// lost object when there is none. Answers whether the object was there.
ZENMARAPPL_EXPORT bool GetObjectName(const zmapi::SmartPtr<zmapi::IAPIObject>& object, bool missing,
                                     std::wstring& name);
ZENMARAPPL_EXPORT std::wstring GetObjectName(const zmapi::SmartPtr<zmapi::IAPIObject>& object, bool missing);
ZENMARAPPL_EXPORT std::wstring GetObjectName(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
// The object's name followed by the part it comes from; empty for none.
ZENMARAPPL_EXPORT std::wstring GetObjectNameWithSource(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
// A part's full display name: its name, and the name of its file when it has one.
ZENMARAPPL_EXPORT std::wstring getFullPartName(const zmapi::IPartPtr& part);
// A name made distinct by a number: different `k` give different texts.
ZENMARAPPL_EXPORT std::wstring indexName(const std::wstring& name, int k, bool withSpace);
// The prefix followed by the number with at least three digits.
ZENMARAPPL_EXPORT std::wstring getDesignation(unsigned number, const std::wstring& prefix);

// Folders, features, entities.
ZENMARAPPL_EXPORT std::vector<zmapi::IModelObjectPtr> getCompObjsFromFolder(const zmapi::IUserFolderPtr& folder);
// The object of `part` that stands for `object`: the object itself when it
// is the part's, else the part's object of the same identity (the same id
// and name, as in a copy of the object's document); empty when the part
// has none (the reference is missing there).
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr GetObjectStandingFor(const zmapi::IPartPtr& part,
                                                              const zmapi::IModelObjectPtr& object);
// The part's folder of an application (by its GUID); empty when the part has none.
ZENMARAPPL_EXPORT zmapi::IUserFolderPtr getApplicationFolder(const zmapi::IPartPtr& part, const std::wstring& guid);
ZENMARAPPL_EXPORT std::vector<zmapi::IFeaturePtr> GetSubFeatureArray(const zmapi::IModelObjectPtr& object);
ZENMARAPPL_EXPORT std::vector<zmapi::IFeaturePtr> SubFeatureCollection(const zmapi::IFeaturePtr& feature, bool all,
                                                                       bool deep);
ZENMARAPPL_EXPORT zmapi::IPartPtr GetWorkPart(const zmapi::IZenmarDocument3DPtr& document);
// The matrix from the work part's space to the document's space, for a
// part edited in the context of an assembly. This host edits every part in
// its own space: the identity, also without a document.
ZENMARAPPL_EXPORT MbMatrix3D GetInplaceMatrix(const zmapi::IZenmarDocument3DPtr& document);
// The 3D document that holds the object; empty for none.
ZENMARAPPL_EXPORT zmapi::IZenmarDocument3DPtr GetDocumentOf(const zmapi::IModelObjectPtr& object);
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr NewEntity(const zmapi::IPartPtr& part, int type);
ZENMARAPPL_EXPORT void SetUserFeatureIcon(const zmapi::IModelObjectPtr& object, wchar_t icon, const std::wstring& font);
ZENMARAPPL_EXPORT void SetPropertyObjectEditable(const zmapi::IModelObjectPtr& object, bool editable);
// An object the host keeps for every part: the part's origin coordinate
// system (o3d_pointCS) or the plane of its x and y axes (o3d_planeXOY).
// Empty for another type.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr GetDefaultObject(const zmapi::IPartPtr& part, int type);
// The document's coordinate systems (the parts' origins and the user's
// local ones) in creation order.
ZENMARAPPL_EXPORT std::vector<zmapi::IModelObjectPtr> GetActiveCSCollection(
    const zmapi::IZenmarDocument3DPtr& document);
// The object the user edits in the host's model tree, or empty.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr GetEditMacroObject(const zmapi::IZenmarDocument3DPtr& document);
ZENMARAPPL_EXPORT bool deleteObjects(const zmapi::IZenmarDocument3DPtr& document,
                                     const std::vector<zmapi::IModelObjectPtr>& objects, bool withChildren = true);

// Shapes of host objects.
// The curve object of an edge or a curve, empty for anything else.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr GetCurve(const zmapi::IModelObjectPtr& object, bool flag, double tolerance);
ZENMARAPPL_EXPORT SPtr<MbCurve3D> getMathCurveFromAPI(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
// The body of an object: the object itself when it is a body, empty for
// anything else (this host keeps faces and edges apart from bodies).
ZENMARAPPL_EXPORT zmapi::SmartPtr<zmapi::IBody> GetBodyObj(const zmapi::IModelObjectPtr& object);
// The object carrying faces (a body or a face), empty for anything else.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr GetOpenShell(const zmapi::IModelObjectPtr& object);
ZENMARAPPL_EXPORT SPtr<MbFaceShell> getShellFromAPI(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
// The kernel face of a face object, whatever its surface (a plane, a
// cylinder, a sphere, a mesh); empty for anything else.
ZENMARAPPL_EXPORT SPtr<MbFace> getFaceFromPlane(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
ZENMARAPPL_EXPORT bool IsCurveOnSurface(const zmapi::IModelObjectPtr& curve, const zmapi::IModelObjectPtr& carrier);
// Whether the point lies on the object's curve within `tolerance` (mm);
// false for an object without a curve.
ZENMARAPPL_EXPORT bool IsPointOnCurve(const MbCartPoint3D& point, const zmapi::IModelObjectPtr& curve,
                                      double tolerance);
ZENMARAPPL_EXPORT bool IsPoint(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
// The position (mm) of a point or vertex object, or the origin of a
// coordinate system; `point` stays as it is otherwise.
ZENMARAPPL_EXPORT bool GetVertexParamByEntity(const zmapi::IModelObjectPtr& object, MbCartPoint3D& point,
                                              zmapi::IPartPtr& part);
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr filterPartBody(const zmapi::IModelObjectPtr& object);
// The point of the object's surface nearest to `point` (moved there), the
// name of its face and the face's (u, v) at it; false for an object
// without a surface.
ZENMARAPPL_EXPORT bool GetPointOnSurface(const zmapi::IModelObjectPtr& surface, MbCartPoint3D& point, MbName& face,
                                         MbCartPoint& uv);
// A new point of the part at `at`, named as the host names points
// ("Point N"); null without a part.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr CreatePoint(const zmapi::IPartPtr& part, const MbCartPoint3D& at);
// A new coordinate system of the part placed at `place`, named `name`;
// null without a part.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr CreateCoordinateSystem(const zmapi::IPartPtr& part,
                                                                const MbPlacement3D& place, const std::wstring& name);
// The part's visual sag (mm), handed to rebuilds and checks.
ZENMARAPPL_EXPORT double getSagFromPart(const zmapi::IPartPtr& part);

// Host properties of objects, by id and the property library that defines them.
ZENMARAPPL_EXPORT bool SetPropertyValue(const zmapi::IModelObjectPtr& object, std::uint64_t propertyId,
                                        const std::wstring& library, const zmapi::PropertyValue& value);
ZENMARAPPL_EXPORT zmapi::PropertyValue GetPropertyValue(const zmapi::IModelObjectPtr& object, std::uint64_t propertyId,
                                                        const std::wstring& library);

// Registers a property description of a property library with the active
// document's property cache; answers the description, or empty.
ZENMARAPPL_EXPORT zmapi::SmartPtr<zmapi::IAPIObject> CheckDocumentCashByProperty(const std::wstring& library,
                                                                                 std::uint64_t propertyId, bool add);

}  // namespace ZenmarAppl

namespace cu {
// The curve ends where it starts.
ZENMARAPPL_EXPORT bool IsClosedCurve(const SPtr<MbCurve3D>& curve);
// A curve of the part without history: an object that holds `curve` as it
// is. An empty name gets the host's next "Curve N". Null without a part or
// a curve.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr CreateUnhistoredCurve(const SPtr<MbCurve3D>& curve,
                                                               const zmapi::IPartPtr& part, const std::wstring& name);
}  // namespace cu

namespace WrapperUtil {
// The handle names something, but no longer finds it.
ZENMARAPPL_EXPORT bool IsObjectMissing(const WrapSomething& handle);
ZENMARAPPL_EXPORT bool IsSameComponent(const WrapSomething& a, const WrapSomething& b);
}  // namespace WrapperUtil

// The point of a handle (the origin of a coordinate system) lies on the
// faces of the carrier's handle.
ZENMARAPPL_EXPORT bool IsPointOnMbSolid(const WrapSomething& point, const WrapSomething& carrier);
// The position of the object a handle names (a point, a vertex, the origin
// of a coordinate system); none for anything else or a handle without a
// live object.
ZENMARAPPL_EXPORT std::optional<MbCartPoint3D> GetPointByWrapper(const WrapSomething& handle);

// A scope in which new objects are made in the part's own coordinate
// system rather than the current one.
class ZENMARAPPL_EXPORT SwitchFlagCurrentLSKHelper {
public:
  explicit SwitchFlagCurrentLSKHelper(const zmapi::IZenmarDocument3DPtr& document);
  ~SwitchFlagCurrentLSKHelper();
  SwitchFlagCurrentLSKHelper(const SwitchFlagCurrentLSKHelper&) = delete;
  SwitchFlagCurrentLSKHelper& operator=(const SwitchFlagCurrentLSKHelper&) = delete;
  static int depth();
};
