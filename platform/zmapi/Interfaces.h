#pragma once
// The host's application interface: the interfaces the module reaches host
// objects through. Every text is a wide string.
#include "Enums.h"
#include "SmartPtr.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zmapi {

struct IApplication;
struct IZenmarDocument;
struct IZenmarDocument3D;
struct IZenmarDocument2D;
struct IPart;
struct IFeature;
struct IModelObject;
struct IUserFolder;
struct IUserDataStorage;
struct ILibraryManager;
struct IProceduresLibraries;
struct IProceduresLibrary;
struct IZenmarError;
struct IDocuments;
struct ILibraryPropertiesObject;
struct ILibArraySettings;

// A host object of any kind: what picks and lists hand around.
struct ZM_EXPORT IZenmarAPIObject : IAPIObject {
  ZM_INTERFACE(IZenmarAPIObject, 2, IAPIObject)
};

struct ZM_EXPORT IZenmarError : IAPIObject {
  ZM_INTERFACE(IZenmarError, 10, IAPIObject)
  virtual void Reset() = 0;
  virtual int GetErrorCode() const = 0;
};

struct ZM_EXPORT IProceduresLibrary : IAPIObject {
  ZM_INTERFACE(IProceduresLibrary, 11, IAPIObject)
  virtual std::wstring GetName() const = 0;
  virtual std::wstring GetIconFontName() const = 0;
};

struct ZM_EXPORT IProceduresLibraries : IAPIObject {
  ZM_INTERFACE(IProceduresLibraries, 12, IAPIObject)
  virtual int GetCount() const = 0;
  // The library registered under `name`, or empty.
  virtual SmartPtr<IProceduresLibrary> GetItem(const std::wstring& name) const = 0;
};

struct ZM_EXPORT ILibraryManager : IAPIObject {
  ZM_INTERFACE(ILibraryManager, 13, IAPIObject)
  virtual SmartPtr<IProceduresLibraries> GetProceduresLibraries() const = 0;
};

struct ZM_EXPORT IDocuments : IAPIObject {
  ZM_INTERFACE(IDocuments, 14, IAPIObject)
  virtual int GetCount() const = 0;
  virtual SmartPtr<IZenmarDocument> GetItem(int index) const = 0;
  // Opens a document file; empty when it cannot be read.
  virtual SmartPtr<IZenmarDocument> Open(const std::wstring& path, bool visible, bool readOnly) = 0;
};

using WindowHandle = std::uintptr_t;

// The host's settings a library reads.
struct ZM_EXPORT ISystemSettings : IAPIObject {
  ZM_INTERFACE(ISystemSettings, 16, IAPIObject)
  // The host colour (0x00BBGGRR) of one kind of edit highlighting.
  virtual COLORREF GetEditColor(zmEditColorTypeEnum kind) const = 0;
  // The files whose table styles the host's report tables may use
  // (TableStyles.h).
  virtual SmartPtr<ILibArraySettings> GetTableStyleLibraries() const = 0;
};

struct ZM_EXPORT IApplication : IAPIObject {
  ZM_INTERFACE(IApplication, 15, IAPIObject)
  virtual SmartPtr<ILibraryManager> GetLibraryManager() const = 0;
  virtual SmartPtr<IDocuments> GetDocuments() const = 0;
  virtual SmartPtr<IZenmarError> GetZenmarError() const = 0;
  virtual SmartPtr<IZenmarDocument> GetActiveDocument() const = 0;
  virtual WindowHandle GetMainWindowHandle() const = 0;
  virtual SmartPtr<ISystemSettings> GetSystemSettings() const = 0;
};

// The four callbacks a library hands to the host when it is loaded.
using RunCommandFunc = std::function<void(unsigned, zmRunCommandModeEnum)>;
using CommandStateFunc = std::function<void(int, bool&, int&, std::wstring&)>;
using MenuIdFunc = std::function<int()>;
using PropertiesObjectFunc =
    std::function<ILibraryPropertiesObject*(SmartPtr<IZenmarAPIObject>)>;

// The host's side of a loaded library. Its setters are known by their place:
// the host asks the library through the handlers set at places 1, 2, 4 and 7;
// places 3, 5 and 6 take handlers this host never calls.
struct ZM_EXPORT IZenmarLibraryActions {
  virtual void SetRunCommand(RunCommandFunc f) = 0;                       // 1
  virtual void SetLibCommandState(CommandStateFunc f) = 0;                // 2
  virtual void SetLibraryIdle(std::function<void()> f) = 0;               // 3
  virtual void SetLibraryPropertiesObject(PropertiesObjectFunc f) = 0;    // 4
  virtual void SetLibraryBeforeUnload(std::function<void()> f) = 0;       // 5
  virtual void SetLibraryAfterLoad(std::function<void()> f) = 0;          // 6
  virtual void SetGetMenuId(MenuIdFunc f) = 0;                            // 7

protected:
  ~IZenmarLibraryActions() = default;
};

// A text kept under a name in a document.
class ZM_EXPORT StorageValue {
public:
  StorageValue() = default;
  explicit StorageValue(std::wstring text) : m_text(std::move(text)), m_set(true) {}
  const std::wstring& GetString() const { return m_text; }
  bool IsEmpty() const { return !m_set; }
  void SetString(std::wstring text) {
    m_text = std::move(text);
    m_set = true;
  }
  void Clear() {
    m_text.clear();
    m_set = false;
  }

private:
  std::wstring m_text;
  bool m_set = false;
};

struct ZM_EXPORT IUserDataStorage : IAPIObject {
  ZM_INTERFACE(IUserDataStorage, 20, IAPIObject)
  virtual std::optional<std::wstring> Read(const std::wstring& name) const = 0;
  virtual void Write(const std::wstring& name, const std::wstring& text) = 0;
  virtual std::vector<std::wstring> GetNames() const = 0;
};

struct ZM_EXPORT IZenmarDocument : IAPIObject {
  ZM_INTERFACE(IZenmarDocument, 30, IAPIObject)
  virtual DocumentTypeEnum GetDocumentType() const = 0;
  virtual std::wstring GetPathName() const = 0;
  virtual std::wstring GetName() const = 0;
  virtual bool IsActive() const = 0;
};

struct ZM_EXPORT IZenmarDocument3D : IZenmarDocument {
  ZM_INTERFACE(IZenmarDocument3D, 31, IZenmarDocument)
  virtual SmartPtr<IPart> GetWorkPart() const = 0;
  virtual SmartPtr<IUserDataStorage> GetUserDataStorage() const = 0;
};

struct ILayoutSheets;
struct IDrawingContainer;

// A drawing or a fragment (see Drawing.h).
struct ZM_EXPORT IZenmarDocument2D : IZenmarDocument {
  ZM_INTERFACE(IZenmarDocument2D, 32, IZenmarDocument)
  // The sheets of a drawing; none in a fragment.
  virtual SmartPtr<ILayoutSheets> GetLayoutSheets() const = 0;
  // The objects the document holds, and the making of new ones.
  virtual SmartPtr<IDrawingContainer> GetDrawingContainer() const = 0;
};

// A variable of a feature: a named value with a note.
struct FeatureVariable {
  std::wstring name;
  std::wstring note;
  double value = 0.0;
};

struct ZM_EXPORT IFeature : IAPIObject {
  ZM_INTERFACE(IFeature, 40, IAPIObject)
  virtual bool isExluded() const = 0;
  virtual void SetExcluded(bool excluded) = 0;
  // The ordered sub-features.
  virtual std::vector<SmartPtr<IFeature>> GetSubFeatures() const = 0;
  virtual SmartPtr<IModelObject> GetModelObject() const = 0;
  virtual SmartPtr<IFeature> GetOwnerFeature() const = 0;
  virtual std::vector<FeatureVariable> GetVariables() const = 0;
  virtual void SetVariable(const FeatureVariable& variable) = 0;
  virtual std::wstring GetName() const = 0;
};

struct ZM_EXPORT IModelObject : IZenmarAPIObject {
  ZM_INTERFACE(IModelObject, 50, IZenmarAPIObject)
  virtual std::wstring GetName() const = 0;
  virtual void SetName(const std::wstring& name) = 0;
  virtual int GetType() const = 0;  // zmObj3dTypeEnum, or zmObjectPart7 for a part
  virtual SmartPtr<IFeature> GetFeature() const = 0;
  virtual SmartPtr<IPart> GetPart() const = 0;
  virtual bool IsHidden() const = 0;
  virtual void SetHidden(bool hidden) = 0;
  virtual bool Update() = 0;
};

struct ZM_EXPORT IColorParam : IAPIObject {
  ZM_INTERFACE(IColorParam, 51, IAPIObject)
  virtual COLORREF GetColor() const = 0;
  virtual void SetColor(COLORREF color) = 0;
  virtual zmUseColorEnum GetUseColor() const = 0;
  virtual void SetUseColor(zmUseColorEnum use) = 0;
};

// The binding of a user object to the library that made it.
struct ZM_EXPORT IUserParameters : IAPIObject {
  ZM_INTERFACE(IUserParameters, 52, IAPIObject)
  virtual int GetLibraryObjectId() const = 0;
  virtual void SetLibraryObjectId(int id) = 0;
  virtual const std::wstring& GetTypeGuid() const = 0;
  virtual void SetTypeGuid(const std::wstring& guid) = 0;
  virtual std::wstring GetLibraryPath() const = 0;
  virtual void SetLibraryPath(const std::wstring& path) = 0;
  virtual std::wstring GetLibraryName() const = 0;
  virtual void SetLibraryName(const std::wstring& name) = 0;
  virtual wchar_t GetIconChar() const = 0;
  virtual void SetIconChar(wchar_t icon) = 0;
};

struct ZM_EXPORT IUserObject3D : IAPIObject {
  ZM_INTERFACE(IUserObject3D, 53, IAPIObject)
  virtual bool GetParametersEditable() const = 0;
  virtual void SetParametersEditable(bool editable) = 0;
};

// A user folder of the model tree, known by its GUID.
struct ZM_EXPORT IUserFolder : IModelObject {
  ZM_INTERFACE(IUserFolder, 60, IModelObject)
  virtual std::wstring GetGuid() const = 0;
  virtual int GetCommandId() const = 0;
  virtual int GetIcon() const = 0;
  // The folder's objects in folder order.
  virtual std::vector<SmartPtr<IModelObject>> GetObjects() const = 0;
  // A new user object of `type` (611) inside the folder.
  virtual SmartPtr<IModelObject> CreateObject(int type) = 0;
  // Takes these objects into the folder, after the ones it holds.
  virtual bool AddObjects(const std::vector<SmartPtr<IModelObject>>& objects) = 0;
};

struct ZM_EXPORT IPart : IModelObject {
  ZM_INTERFACE(IPart, 70, IModelObject)
  virtual std::wstring GetFileName() const = 0;
  virtual std::vector<SmartPtr<IUserFolder>> GetUserFolders() const = 0;
  virtual SmartPtr<IUserFolder> FindUserFolder(const std::wstring& guid) const = 0;
  virtual SmartPtr<IUserFolder> CreateUserFolder(const std::wstring& guid, int commandId, int icon,
                                                 const std::wstring& name) = 0;
  // A new entity of `type` in the part.
  virtual SmartPtr<IModelObject> NewEntity(int type) = 0;
  // The part's objects in creation order, folders and their contents excluded.
  virtual std::vector<SmartPtr<IModelObject>> GetObjects() const = 0;
  // The part's tessellation settings: the visual sag (mm), the largest
  // distance between a surface and the facets that show it. A value that is
  // not a positive number is refused and the sag kept.
  virtual double GetVisualSag() const = 0;
  virtual bool SetVisualSag(double sag) = 0;
};

// A layup-like user object that holds an ordered list of element objects.
struct ZM_EXPORT IUserDesignationCompObj : IAPIObject {
  ZM_INTERFACE(IUserDesignationCompObj, 54, IAPIObject)
  // Replaces the object's list of element objects (its sub-features).
  virtual void SetElementObjects(const std::vector<SmartPtr<IModelObject>>& objects) = 0;
  virtual bool Update() = 0;
};

// Kinds of host geometry, known by their interfaces.
struct ZM_EXPORT IFace : IAPIObject {
  ZM_INTERFACE(IFace, 90, IAPIObject)
};
struct ZM_EXPORT IBody : IAPIObject {
  ZM_INTERFACE(IBody, 91, IAPIObject)
  // Whether the body is a solid with faces (this host's bodies are solid
  // exactly when they carry a shell of faces).
  virtual bool IsSolid() const = 0;
};
struct ZM_EXPORT ILocalCoordinateSystem : IAPIObject {
  ZM_INTERFACE(ILocalCoordinateSystem, 92, IAPIObject)
};
struct ZM_EXPORT IPlane3D : IAPIObject {
  ZM_INTERFACE(IPlane3D, 93, IAPIObject)
};
// The mass and inertia settings of a body: whether its values are
// computed, the request to compute them, and a user mass that replaces the
// computed one while its option is on.
struct ZM_EXPORT IMassInertiaParam : IAPIObject {
  ZM_INTERFACE(IMassInertiaParam, 94, IAPIObject)
  virtual bool IsCalculated() const = 0;
  virtual void Calculate() = 0;
  virtual bool GetUserMassOption() const = 0;
  virtual void SetUserMassOption(bool on) = 0;
  virtual double GetUserMass() const = 0;
  virtual void SetUserMass(double mass) = 0;
};

// A point of the part and how it is made: from its coordinates, or on a
// face at the face's (u, v) (IPoint3DParamSurface holds them). The host
// places the point by its definition whenever it updates the point; an
// associative point is placed again whenever its face changes, one that is
// not keeps its place until it is updated.
struct ZM_EXPORT IPoint3D : IAPIObject {
  ZM_INTERFACE(IPoint3D, 95, IAPIObject)
  virtual bool GetAssociative() const = 0;
  virtual void SetAssociative(bool associative) = 0;
  // zmPointDefinitionEnum.
  virtual int GetDefinition() const = 0;
  virtual void SetDefinition(int definition) = 0;
};

// The face parameters of a point defined on a face.
struct ZM_EXPORT IPoint3DParamSurface : IAPIObject {
  ZM_INTERFACE(IPoint3DParamSurface, 96, IAPIObject)
  // The face: the object that carries it (a face object or a body) and the
  // face's name in it (empty: its first face). False for an object of
  // another part or without faces.
  virtual bool SetFace(const SmartPtr<IModelObject>& carrier, const std::wstring& faceName) = 0;
  virtual SmartPtr<IModelObject> GetFaceCarrier() const = 0;
  virtual std::wstring GetFaceName() const = 0;
  // zmSurfaceParamKindEnum: what u and v are.
  virtual int GetParamKind() const = 0;
  virtual void SetParamKind(int kind) = 0;
  virtual double GetU() const = 0;
  virtual void SetU(double u) = 0;
  virtual double GetV() const = 0;
  virtual void SetV(double v) = 0;
  // Whether (u, v) are held inside the face's parameter box, so that the
  // point stays on the face when the face shrinks.
  virtual bool GetKeepInside() const = 0;
  virtual void SetKeepInside(bool keep) = 0;
};

// A value of a host property: a text, a flag, an integer or a number.
class ZM_EXPORT PropertyValue {
public:
  enum class Kind { None, Text, Bool, Int, Double };
  PropertyValue() = default;
  explicit PropertyValue(int value) : m_kind(Kind::Int), m_int(value) {}
  explicit PropertyValue(bool value) : m_kind(Kind::Bool), m_int(value ? 1 : 0) {}
  explicit PropertyValue(double value) : m_kind(Kind::Double), m_double(value) {}
  explicit PropertyValue(std::wstring value) : m_kind(Kind::Text), m_text(std::move(value)) {}
  Kind GetKind() const { return m_kind; }
  int GetInt() const { return m_kind == Kind::Double ? static_cast<int>(m_double) : m_int; }
  bool GetBool() const { return GetInt() != 0; }
  double GetDouble() const { return m_kind == Kind::Double ? m_double : m_int; }
  const std::wstring& GetString() const { return m_text; }
  bool operator==(const PropertyValue&) const = default;

private:
  Kind m_kind = Kind::None;
  int m_int = 0;
  double m_double = 0.0;
  std::wstring m_text;
};

// One row of an object's property page as the host and a library exchange
// it: the library describes the row (id, kind, bounds, flags, choices),
// fills its value, and reads back the value the user entered. The row's
// caption is the text of its id in the resources of the module whose
// handle the row carries.
struct ZM_EXPORT IPropertyParam {
  virtual int GetId() const = 0;
  virtual void SetId(int id) = 0;
  virtual zmObjectPropertyControlTypeEnum GetControlType() const = 0;
  virtual void SetControlType(zmObjectPropertyControlTypeEnum type) = 0;
  virtual double GetMinValue() const = 0;
  virtual double GetMaxValue() const = 0;
  virtual void SetBounds(double minValue, double maxValue) = 0;
  virtual bool IsReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual const PropertyValue& GetValue() const = 0;
  virtual void SetValue(const PropertyValue& value) = 0;
  virtual const std::vector<std::wstring>& GetChoices() const = 0;
  virtual void SetChoices(std::vector<std::wstring> choices) = 0;
  // The resource module the caption is loaded from (null: the host's own).
  virtual const void* GetResourceModule() const = 0;
  virtual void SetResourceModule(const void* module) = 0;

protected:
  ~IPropertyParam() = default;
};

// Mouse state handed to a page while the pointer moves over the panel.
struct MouseParams {
  int buttons = 0;
  int keys = 0;
};

// The page object a library hands to the host's property panel for one
// object. The host asks it for its rows by index, has it fill and apply
// them, and releases it when the panel shows something else.
struct ZM_EXPORT ILibraryPropertiesObject : IAPIObject {
  ZM_INTERFACE(ILibraryPropertiesObject, 80, IAPIObject)
  virtual std::wstring GetGroupName() = 0;
  // Describes the row at `index`; false when the page has no such row.
  virtual bool GetProperty(int index, IPropertyParam* param) = 0;
  // Fills the value of the row the parameter names.
  virtual bool UpdateProperty(IPropertyParam* param) = 0;
  // Applies the value the user entered; 1 when something changed.
  virtual int ApplyProperty(IPropertyParam* param) = 0;
  // The row's choice button was pressed.
  virtual bool OnChoiceProperty(IPropertyParam* param) = 0;
  virtual bool GetMouseEnterLeavePoint(int x, int y, const MouseParams& mouse) = 0;
};
constexpr Iid IID_ILibraryPropertiesObject = ILibraryPropertiesObject::IID;

using IZenmarAPIObjectPtr = SmartPtr<IZenmarAPIObject>;
using IModelObjectPtr = SmartPtr<IModelObject>;
using IPartPtr = SmartPtr<IPart>;
using IUserFolderPtr = SmartPtr<IUserFolder>;
using IZenmarDocument3DPtr = SmartPtr<IZenmarDocument3D>;
using IZenmarDocumentPtr = SmartPtr<IZenmarDocument>;
using IFeaturePtr = SmartPtr<IFeature>;

}  // namespace zmapi
