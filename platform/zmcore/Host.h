#pragma once
// The in-memory host behind the interfaces: one application with its open
// documents, the parts and objects inside them, user folders, user-data
// storage, and the host's own settings that a test or script sets (version,
// applications folder, main window, test mode). Documents save to and load
// from files of our own XML format.
#include "Drawing.h"
#include "DrawingContent.h"
#include "Handles.h"
#include "Interfaces.h"
#include "Journal.h"
#include "PanelControls.h"
#include "ProcessObjects.h"
#include "TableCells.h"
#include "TableStyleLibraries.h"
#include "TessellationManager.h"
#include "Wrap.h"
#include "ZmCoreExport.h"

#include "MbCartPoint3D.h"
#include "MbCurve3D.h"
#include "MbFaceShell.h"
#include "MbPlacement3D.h"
#include "SPtr.h"

#include <cstdint>
#include <optional>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi
#include <string>
#include <string_view>
#include <vector>

namespace zmapi::host {

class Document;
class Application;

// What kind of host object an entity is; it decides which interfaces it has.
enum class EntityKind { Part, Folder, UserObject, Object };

// How a point is made (IPoint3D, IPoint3DParamSurface): on a face of the
// object `carrier` (a face object or a body; 0: none yet), the face named
// `face` in it (empty: its first), at (u, v) of the kind `paramKind`.
struct PointDefinition {
  int kind = zmPointByCoordinates;
  bool associative = false;
  unsigned carrier = 0;
  std::wstring face;
  int paramKind = zmSurfaceParamFraction;
  double u = 0.0;
  double v = 0.0;
  bool keepInside = false;
  bool operator==(const PointDefinition&) const = default;
};

// The shape of a host object: the faces of a body or face, the curve of an
// edge or curve, the position of a point, the placement of a coordinate
// system. An object has what its type gives it.
struct Geometry {
  std::shared_ptr<MbFaceShell> shell;
  SPtr<MbCurve3D> curve;
  std::optional<MbCartPoint3D> point;
  std::optional<MbPlacement3D> placement;
  // How a point is made, when it is made from something (see PointDefinition).
  std::optional<PointDefinition> definition = std::nullopt;
};

// The kernel object of a host object: it answers the kernel interfaces of
// the object's kind and counts the parameters-modified notices it is given.
class ZMCORE_EXPORT EntityKernel final : public IfSomething,
                                         public IfUserDesignationObject3D,
                                         public IfUserDesignationCompObj {
public:
  EntityKernel(unsigned id, int type, bool proxy) : m_id(id), m_type(type), m_proxy(proxy) {}
  void* QueryKernelInterface(int number) override;
  void ParametersModified() override;
  int modifiedCount() const { return m_modified; }

private:
  unsigned m_id;
  int m_type;
  bool m_proxy;
  int m_modified = 0;
};

// An object-model record as the host keeps it: UTF-8 text, either its own or
// a view into the file the document was read from (which it keeps alive), so
// that opening a document copies and converts no record; wide text is made
// on request. A wide text that UTF-8 cannot carry exactly (a lone surrogate,
// a code beyond U+10FFFF) is kept as it was given as well. Whether the text
// holds a NUL character, raw or as a character reference, is looked for once
// when the record is made, not by every reader.
class ZMCORE_EXPORT StoredRecord {
public:
  StoredRecord() = default;
  // A view into `file`, which the record keeps alive.
  StoredRecord(std::shared_ptr<const std::string> file, std::string_view text);
  explicit StoredRecord(std::string text);
  explicit StoredRecord(const std::wstring& text);
  std::string_view text() const { return m_text; }
  // What keeps the text alive: whoever holds it may keep the view of text()
  // as long as it does, with no copy of the text made.
  const std::shared_ptr<const void>& owner() const { return m_owner; }
  std::wstring wideText() const;
  bool empty() const { return m_text.empty(); }
  // Where the text holds a NUL character (zmapi::xmlNulAt), if it does.
  std::optional<std::size_t> nulAt() const { return m_nulAt; }

private:
  std::shared_ptr<const void> m_owner;
  std::string_view m_text;
  std::optional<std::size_t> m_nulAt;
  const std::wstring* m_exact = nullptr;  // the given wide text, when UTF-8 does not carry it
};

// Whether `text` is UTF-8 that reads to wide text and back to the same
// bytes: well-formed sequences, none longer than it needs, no surrogate,
// nothing beyond U+10FFFF.
ZMCORE_EXPORT bool isPlainUtf8(std::string_view text);

// Moves whenever an object may have left an open document: deleted, dropped
// by an undo or a revert, its document closed or destroyed, or the current
// application changed. While it stays, every object that was in an open
// document still is. noteObjectsGone moves it (the host's own).
ZMCORE_EXPORT std::uint64_t objectsGoneStamp();
ZMCORE_EXPORT void noteObjectsGone();

// A host property's key: its id and the property library file that defines it.
using PropertyKey = std::pair<std::uint64_t, std::wstring>;

class ZMCORE_EXPORT Entity final
    : public Object<IPart, IFeature, IUserParameters, IUserObject3D, IUserFolder, IColorParam, IUserDesignationCompObj,
                    IFace, IBody, ILocalCoordinateSystem, IPlane3D, IMassInertiaParam, IPoint3D, IPoint3DParamSurface> {
public:
  Entity(Document* doc, unsigned id, EntityKind kind, int type);

  // IModelObject
  std::wstring GetName() const override { return m_name; }
  void SetName(const std::wstring& name) override;
  int GetType() const override { return m_type; }
  SmartPtr<IFeature> GetFeature() const override;
  SmartPtr<IPart> GetPart() const override;
  bool IsHidden() const override { return m_hidden; }
  void SetHidden(bool hidden) override;
  bool Update() override;

  // IFeature
  bool isExluded() const override { return m_excluded; }
  void SetExcluded(bool excluded) override;
  std::vector<SmartPtr<IFeature>> GetSubFeatures() const override;
  SmartPtr<IModelObject> GetModelObject() const override;
  SmartPtr<IFeature> GetOwnerFeature() const override;
  std::vector<FeatureVariable> GetVariables() const override { return m_variables; }
  void SetVariable(const FeatureVariable& variable) override;

  // IUserParameters
  int GetLibraryObjectId() const override { return m_libraryObjectId; }
  void SetLibraryObjectId(int id) override { touch(), m_libraryObjectId = id; }
  const std::wstring& GetTypeGuid() const override { return m_typeGuid; }
  void SetTypeGuid(const std::wstring& guid) override;
  // The library's file: a stored file name or relative path is found in the
  // host's applications folder, so a document carries no machine's folders.
  std::wstring GetLibraryPath() const override;
  // As stored in the document.
  const std::wstring& storedLibraryPath() const { return m_libraryPath; }
  void SetLibraryPath(const std::wstring& path) override { touch(), m_libraryPath = path; }
  std::wstring GetLibraryName() const override { return m_libraryName; }
  void SetLibraryName(const std::wstring& name) override { touch(), m_libraryName = name; }
  wchar_t GetIconChar() const override { return m_iconChar; }
  void SetIconChar(wchar_t icon) override { touch(), m_iconChar = icon; }

  // IUserObject3D
  bool GetParametersEditable() const override { return m_parametersEditable; }
  void SetParametersEditable(bool editable) override { touch(), m_parametersEditable = editable; }

  // IUserFolder
  std::wstring GetGuid() const override { return m_guid; }
  int GetCommandId() const override { return m_commandId; }
  int GetIcon() const override { return m_icon; }
  std::vector<SmartPtr<IModelObject>> GetObjects() const override;
  SmartPtr<IModelObject> CreateObject(int type) override;
  bool AddObjects(const std::vector<SmartPtr<IModelObject>>& objects) override;

  // IPart
  std::wstring GetFileName() const override;
  double GetVisualSag() const override { return m_visualSag; }
  bool SetVisualSag(double sag) override;
  // The sag a part has until it is set.
  static constexpr double kDefaultVisualSag = 0.05;
  std::vector<SmartPtr<IUserFolder>> GetUserFolders() const override;
  SmartPtr<IUserFolder> FindUserFolder(const std::wstring& guid) const override;
  SmartPtr<IUserFolder> CreateUserFolder(const std::wstring& guid, int commandId, int icon,
                                         const std::wstring& name) override;
  SmartPtr<IModelObject> NewEntity(int type) override;

  // IUserDesignationCompObj
  void SetElementObjects(const std::vector<SmartPtr<IModelObject>>& objects) override;

  // IColorParam
  COLORREF GetColor() const override { return m_color; }
  void SetColor(COLORREF color) override;
  zmUseColorEnum GetUseColor() const override { return m_useColor; }
  void SetUseColor(zmUseColorEnum use) override { touch(), m_useColor = use; }

  // IBody
  bool IsSolid() const override { return m_geometry.shell && !m_geometry.shell->IsEmpty(); }

  // IMassInertiaParam (bodies only). Each call but the queries is logged.
  bool IsCalculated() const override { return m_massCalculated; }
  void Calculate() override;
  bool GetUserMassOption() const override { return m_userMassOption; }
  void SetUserMassOption(bool on) override;
  double GetUserMass() const override { return m_userMass; }
  void SetUserMass(double mass) override;

  // IPoint3D (points only).
  bool GetAssociative() const override { return definition().associative; }
  void SetAssociative(bool associative) override;
  int GetDefinition() const override { return definition().kind; }
  void SetDefinition(int kind) override;
  // IPoint3DParamSurface (points only).
  bool SetFace(const SmartPtr<IModelObject>& carrier, const std::wstring& faceName) override;
  SmartPtr<IModelObject> GetFaceCarrier() const override;
  std::wstring GetFaceName() const override { return definition().face; }
  int GetParamKind() const override { return definition().paramKind; }
  void SetParamKind(int kind) override;
  double GetU() const override { return definition().u; }
  void SetU(double u) override;
  double GetV() const override { return definition().v; }
  void SetV(double v) override;
  bool GetKeepInside() const override { return definition().keepInside; }
  void SetKeepInside(bool keep) override;

  // The host side.
  IModelObject* asModelObject() { return static_cast<IPart*>(this); }
  unsigned id() const { return m_id; }
  EntityKind kind() const { return m_kind; }
  Document* document() const { return m_doc; }
  bool isDeleted() const { return m_doc == nullptr; }
  unsigned ownerId() const { return m_owner; }
  const std::vector<unsigned>& children() const { return m_children; }
  // The object-model record stored in the object: as wide text, made on
  // each request, and as the UTF-8 text the host keeps.
  std::wstring record() const { return m_record.wideText(); }
  std::string_view recordText() const { return m_record.text(); }
  // The stored record itself, so that a reader can keep its text without a
  // copy (see StoredRecord::owner).
  const StoredRecord& storedRecord() const { return m_record; }
  void setRecord(const std::wstring& record);
  void setRecordText(std::string record);
  // Changes with every change of a stored field of the object (undo and redo
  // included): two looks at the object with the same stamp see the same
  // object. A stamp is never given twice, in any document.
  std::uint64_t changeStamp() const { return m_stamp; }
  const Geometry& geometry() const { return m_geometry; }
  // Points defined on a face of this object follow the new faces.
  void setGeometry(Geometry geometry);
  // A point defined on a face put where its definition says; false (the
  // point kept where it is) when it is made from no face or the face is gone.
  bool placeOnFace();
  // The object's kernel object, made on first request.
  const std::shared_ptr<EntityKernel>& kernel();
  // Whether the host's property panel lets the user edit the object.
  bool propertyEditable() const { return m_propertyEditable; }
  void setPropertyEditable(bool editable) { touch(), m_propertyEditable = editable; }
  // Marks the object a stand-in for another one (a geometry proxy).
  void setProxy(bool proxy) { touch(), m_proxy = proxy; }
  std::optional<PropertyValue> property(const PropertyKey& key) const;
  void setProperty(const PropertyKey& key, const PropertyValue& value);

private:
  // Takes every stored field of `other`, keeping this object's identity.
  void copyStateFrom(const Entity& other);
  // A detached copy of the object's stored fields.
  SmartPtr<Entity> clone() const;
  // Called before every change of a stored field: the document keeps the
  // object as it was for the undo scope open around the change.
  void touch();
  friend class Document;
  bool supports(Iid iid) const override;
  Entity* owner() const;
  // The point's definition, or the one a point without it has.
  const PointDefinition& definition() const;
  // Changes the point's definition (made when the point has none).
  void editDefinition(const std::function<void(PointDefinition&)>& edit);

  Document* m_doc;  // null once the object is deleted or its document closed
  unsigned m_id;
  EntityKind m_kind;
  int m_type;
  unsigned m_owner = 0;              // the part or folder holding it
  std::vector<unsigned> m_children;  // sub-features, or a folder's objects, in order
  std::wstring m_name;
  COLORREF m_color = 0x909090;
  zmUseColorEnum m_useColor = useColorOwner;
  bool m_hidden = false;
  bool m_excluded = false;
  bool m_massCalculated = false;
  double m_visualSag = kDefaultVisualSag;
  bool m_userMassOption = false;
  double m_userMass = 0.0;
  std::vector<FeatureVariable> m_variables;
  // Each variable's place in m_variables by name; made again whenever it
  // does not count as many variables (after a read or a restore).
  std::map<std::wstring, std::size_t> m_variableIndex;
  int m_libraryObjectId = 0;
  std::wstring m_typeGuid, m_libraryPath, m_libraryName;
  wchar_t m_iconChar = 0;
  bool m_parametersEditable = false;
  std::wstring m_guid;
  int m_commandId = 0;
  int m_icon = 0;
  StoredRecord m_record;
  std::uint64_t m_stamp;
  Geometry m_geometry;
  bool m_proxy = false;
  bool m_propertyEditable = false;
  std::map<PropertyKey, PropertyValue> m_properties;
  std::shared_ptr<EntityKernel> m_kernel;
};

class ZMCORE_EXPORT UserDataStorage final : public Object<IUserDataStorage> {
public:
  std::optional<std::wstring> Read(const std::wstring& name) const override;
  void Write(const std::wstring& name, const std::wstring& text) override;
  std::vector<std::wstring> GetNames() const override;
  // Puts back a record read from a file, without showing a write.
  void restore(const std::wstring& name, const std::wstring& text) { m_records[name] = text; }
  const std::map<std::wstring, std::wstring>& records() const { return m_records; }
  void setRecords(std::map<std::wstring, std::wstring> records) { m_records = std::move(records); }

private:
  std::map<std::wstring, std::wstring> m_records;
};

// A document's objects: gone through in id order, as a file holds them,
// and found by id without a walk down the ordered tree.
class EntityTable {
public:
  using Ordered = std::map<unsigned, SmartPtr<Entity>>;
  using iterator = Ordered::iterator;
  using const_iterator = Ordered::const_iterator;

  iterator begin() { return m_ordered.begin(); }
  iterator end() { return m_ordered.end(); }
  const_iterator begin() const { return m_ordered.begin(); }
  const_iterator end() const { return m_ordered.end(); }
  std::size_t size() const { return m_ordered.size(); }
  std::size_t count(unsigned id) const { return m_byId.count(id); }
  // The object of that id, or null.
  Entity* get(unsigned id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
  }
  const SmartPtr<Entity>& at(unsigned id) const { return m_ordered.at(id); }
  iterator find(unsigned id) { return m_ordered.find(id); }
  std::pair<iterator, bool> emplace(unsigned id, const SmartPtr<Entity>& entity) {
    auto placed = m_ordered.emplace(id, entity);
    if (placed.second) {
      m_byId.emplace(id, entity.get());
      if (entity->kind() == EntityKind::Folder) m_folders.insert(id);
    }
    return placed;
  }
  iterator erase(iterator it) {
    m_byId.erase(it->first);
    m_folders.erase(it->first);
    return m_ordered.erase(it);
  }
  void erase(unsigned id) {
    m_byId.erase(id);
    m_folders.erase(id);
    m_ordered.erase(id);
  }
  void clear() {
    m_byId.clear();
    m_folders.clear();
    m_ordered.clear();
  }
  // The ids of the folders among the objects, in id order: the folders are
  // looked up without a walk over every object.
  const std::set<unsigned>& folders() const { return m_folders; }

private:
  Ordered m_ordered;
  std::unordered_map<unsigned, Entity*> m_byId;
  std::set<unsigned> m_folders;
};

class ZMCORE_EXPORT Document final : public Object<IZenmarDocument3D, IZenmarDocument2D> {
public:
  Document(Application* app, DocumentTypeEnum type, std::wstring name);
  ~Document() override;

  // IZenmarDocument
  DocumentTypeEnum GetDocumentType() const override { return m_type; }
  std::wstring GetPathName() const override { return m_path; }
  std::wstring GetName() const override { return m_name; }
  bool IsActive() const override;
  // IZenmarDocument3D
  SmartPtr<IPart> GetWorkPart() const override;
  SmartPtr<IUserDataStorage> GetUserDataStorage() const override;
  // IZenmarDocument2D
  SmartPtr<ILayoutSheets> GetLayoutSheets() const override;
  SmartPtr<IDrawingContainer> GetDrawingContainer() const override;

  bool is3D() const;
  // The sheets and objects of a 2D document; null for a 3D one.
  DrawingContent* drawing() const { return m_drawing.get(); }
  // The live object with this id, or null (never made, or deleted).
  Entity* find(unsigned id) const;
  // Every live object in creation order.
  std::vector<Entity*> entities() const;
  // The first object, in id order, whose sub-features or folder list hold
  // `id`; null when none does. The answers come from an index made again on
  // the first question after such a list changed.
  Entity* holderOf(unsigned id) const;
  // Sub-feature or folder lists changed (or objects came and went).
  void childrenChanged();
  // Changes whenever an object is added to or removed from the document
  // (undo and redo included).
  std::uint64_t objectsStamp() const { return m_objectsStamp; }
  // The highest object id a document holds (ids are written with at most
  // nine digits).
  static constexpr unsigned kMaxObjectId = 999999999u;
  // How deep objects may be held in one another, and contours in contours.
  static constexpr int kMaxNesting = 64;
  // Makes an object held by `owner` (0: the work part); null (with a
  // message) once the document has used its last id.
  Entity* create(EntityKind kind, int type, unsigned owner);
  // Deletes objects (with what they hold); their handles then report missing.
  void remove(unsigned id);
  UserDataStorage& storage() { return *m_storage; }
  Application* application() const { return m_app; }
  // Whether it is still one of the running application's open documents
  // (always, for one of no application). A closed document lives on while
  // something holds it, its objects attached.
  bool isOpen() const;
  // The object the user is editing in the host's model tree, or 0.
  void setEditMacroObject(unsigned id) { m_editMacroObject = id; }
  Entity* editMacroObject() const { return find(m_editMacroObject); }
  // The coordinate system the user works in (0: the part's own), into which
  // exports write their coordinates; kept with the document. A deleted or
  // placeless system, or an object of another kind, counts as none.
  void setCurrentLCS(unsigned id) { m_currentLCS = id; }
  Entity* currentLCS() const;

  // Writes the document to `path`; false with `error` filled when it cannot.
  bool save(const std::wstring& path, std::wstring& error);
  // The same, with only the reason in `why` ("writing: No space left on
  // device"), for a caller that names the file itself.
  bool write(const std::wstring& path, std::wstring& why);
  // Reads a document file; null with `error` filled when it is not one.
  static SmartPtr<Document> load(Application* app, const std::wstring& path, std::wstring& error);

  // Further host services a document answers for by interface (the
  // preview's tessellation manager, for one): made on the first request by
  // the factory registered for the interface, unless switched off for this
  // document to play a host without it.
  using ExtensionFactory = std::function<SmartPtr<IAPIObject>(Document&)>;
  static void registerExtension(Iid iid, ExtensionFactory factory);
  void setExtensionEnabled(Iid iid, bool enabled);
  void* QueryInterface(Iid iid) override;

  // The whole content as a text, and the content put back from such a text.
  // Objects that exist before and after keep their identity.
  std::string snapshot() const;
  bool restore(const std::string& state);

  // The content as it stands, kept to be compared with and put back later
  // at a cost that follows what changed since, not the size of the
  // document: an object whose change stamp is the one kept is not looked at.
  struct Kept {
    struct Object {
      std::uint64_t stamp = 0;  // the object's stamp when it was last seen as kept
      SmartPtr<Entity> copy;    // detached
      std::string text;         // the copy's stored fields as text
    };
    std::map<unsigned, Object> objects;
    unsigned nextId = 0, workPart = 0, currentLCS = 0;
    std::map<std::wstring, std::wstring> storage;
    std::string drawing;  // the drawing's content as text, for a 2D document
  };
  Kept keep() const;
  // Puts back what differs from `kept` (an object's fields, objects made or
  // deleted, the document's own fields, its stored records or drawing),
  // outside undo; objects that exist in both keep their identity. The stamps
  // of the objects looked at are noted in `kept`, so that the next look
  // passes over them. Each object whose stamp moved is compared once; false
  // when nothing differed (and nothing was touched).
  bool putBack(Kept& kept);

  // What changed while an undo scope was open: each object written, made or
  // deleted as it was before its first change in the scope (null: it did not
  // exist yet), and the document's own fields then. Rolling it back puts the
  // document exactly as it was when the scope opened; its cost follows what
  // changed, not the size of the document.
  struct Changes {
    std::map<unsigned, SmartPtr<Entity>> before;
    unsigned nextId = 0;
    unsigned workPart = 0;
    std::map<std::wstring, std::wstring> storage;
    bool scope = false;  // kept for an undo scope (a command's changes), not between steps
    std::string drawing = {};  // the drawing's content as text, for a 2D document
  };
  // Starts keeping changes in a new innermost frame, one of an undo scope
  // or not; answers its depth.
  std::size_t openChanges(bool scope = false);
  // Takes up again, as the innermost frame, changes handed over before.
  void resumeChanges(Changes changes) { m_frames.push_back(std::move(changes)); }
  // Ends the frame at `depth` and hands over what it kept. Frames opened
  // after it keep theirs.
  Changes closeChanges(std::size_t depth);
  // Adds the changes of a closed frame to the frame at `depth`, which keeps
  // its own older state of an object changed in both.
  void mergeChanges(std::size_t depth, Changes changes);
  std::size_t openChangeFrames() const { return m_frames.size(); }
  // Whether the document differs from how it was when `changes` began.
  bool differsFrom(const Changes& changes) const;
  // Puts every object and field that `changes` kept back as it was.
  void rollBack(Changes changes);
  // The objects and fields `changes` kept, as they are now: rolled back
  // later, it puts them back to this moment (how a step is redone).
  Changes stateOf(const Changes& changes) const;

private:
  friend class Application;
  friend class Entity;
  // The document as a file holds it; `withoutOpenScopes`: as it was before
  // the changes of the undo scopes still open (a command still running).
  void writeXml(pugi::xml_document& xml, bool withoutOpenScopes) const;
  // `file`, when given, is the text `xml` was parsed from in place: records
  // are kept as views into it rather than copied.
  static SmartPtr<Document> readXml(Application* app, const pugi::xml_document& xml, const std::wstring& path,
                                    std::wstring& error, const std::shared_ptr<const std::string>& file = {});
  bool supports(Iid iid) const override;
  void detachAll();
  void touch(Entity& entity);
  // One object's stored fields as a document file holds them, and as text.
  static void writeObject(pugi::xml_node& root, const Entity& entity);
  static std::string objectText(const Entity& entity);
  std::string drawingText() const;
  // Puts the drawing back from such a text; false (the drawing kept) when
  // the text cannot be read.
  bool setDrawingText(const std::string& text);
  std::optional<std::wstring> textWithNul() const;
  // The file a write to `path` replaces: the document's own file when
  // `path` is the symbolic link it was opened or saved through and the link
  // leads to a regular file (the link stays a link); `path` itself
  // otherwise, so that any other link is refused as a target.
  std::wstring fileToReplace(const std::wstring& path) const;
  // One object read from its node of a document file into this document's
  // keeping (not yet among its objects): empty, with what is wrong in
  // `what`, when the node is damaged or repeats an id.
  SmartPtr<Entity> readObject(const pugi::xml_node& o, const std::shared_ptr<const std::string>& file,
                              std::wstring& what);
  // What is wrong with the references between the objects, if anything:
  // an owner or child missing, an object holding itself, owners too deep.
  std::optional<std::wstring> brokenLinks() const;

  Application* m_app;
  DocumentTypeEnum m_type;
  std::wstring m_name;
  std::wstring m_path;
  unsigned m_nextId = 1;
  unsigned m_workPart = 0;
  unsigned m_editMacroObject = 0;
  unsigned m_currentLCS = 0;
  EntityTable m_entities;
  SmartPtr<UserDataStorage> m_storage;
  SmartPtr<DrawingContent> m_drawing;
  std::map<Iid, SmartPtr<IAPIObject>> m_extensions;
  std::map<Iid, bool> m_extensionEnabled;
  std::vector<Changes> m_frames;                             // the open undo scopes' changes, innermost last
  mutable std::unordered_map<unsigned, unsigned> m_holders;  // object → first holder
  mutable bool m_holdersStale = true;
  std::uint64_t m_objectsStamp;
};

class ZMCORE_EXPORT ErrorObject final : public Object<IZenmarError> {
public:
  void Reset() override { m_code = 0; }
  int GetErrorCode() const override { return m_code; }
  void setCode(int code) { m_code = code; }

private:
  int m_code = 0;
};

// A procedure library the host knows: its name and the icon font of its items.
class ZMCORE_EXPORT ProceduresLibrary final : public Object<IProceduresLibrary> {
public:
  ProceduresLibrary(std::wstring name, std::wstring iconFont)
      : m_name(std::move(name)), m_iconFont(std::move(iconFont)) {}
  std::wstring GetName() const override { return m_name; }
  std::wstring GetIconFontName() const override { return m_iconFont; }

private:
  std::wstring m_name, m_iconFont;
};

class ZMCORE_EXPORT LibraryManager final : public Object<ILibraryManager, IProceduresLibraries> {
public:
  SmartPtr<IProceduresLibraries> GetProceduresLibraries() const override;
  int GetCount() const override { return static_cast<int>(m_libraries.size()); }
  SmartPtr<IProceduresLibrary> GetItem(const std::wstring& name) const override;
  void addLibrary(const std::wstring& name, const std::wstring& iconFont);

private:
  std::vector<SmartPtr<ProceduresLibrary>> m_libraries;
};

class ZMCORE_EXPORT SystemSettings final : public Object<ISystemSettings> {
public:
  COLORREF GetEditColor(zmEditColorTypeEnum kind) const override;
  SmartPtr<ILibArraySettings> GetTableStyleLibraries() const override;
  void setEditColor(zmEditColorTypeEnum kind, COLORREF color) { m_colors[kind] = color; }

private:
  std::map<zmEditColorTypeEnum, COLORREF> m_colors{{zmECSelectObject, 0x0000FF},
                                                   {zmECChooseObject1, 0x00C000},
                                                   {zmECChooseObject2, 0xFF8000},
                                                   {zmECChooseObject3, 0x00FFFF}};
};

class ZMCORE_EXPORT Application final : public Object<IApplication, IDocuments> {
public:
  // The host application of this process; it becomes `current()`.
  static SmartPtr<Application> create();
  static Application* current();
  ~Application() override;

  // IApplication
  SmartPtr<ILibraryManager> GetLibraryManager() const override;
  SmartPtr<IDocuments> GetDocuments() const override;
  SmartPtr<IZenmarError> GetZenmarError() const override;
  SmartPtr<IZenmarDocument> GetActiveDocument() const override;
  WindowHandle GetMainWindowHandle() const override { return m_mainWindow; }
  SmartPtr<ISystemSettings> GetSystemSettings() const override;
  // IDocuments
  int GetCount() const override { return static_cast<int>(m_documents.size()); }
  SmartPtr<IZenmarDocument> GetItem(int index) const override;
  SmartPtr<IZenmarDocument> Open(const std::wstring& path, bool visible, bool readOnly) override;

  // The user's and the test's side.
  SmartPtr<Document> newDocument(DocumentTypeEnum type, const std::wstring& name = L"");
  SmartPtr<Document> openDocument(const std::wstring& path);
  bool saveDocument(Document& doc, const std::wstring& path);
  void closeDocument(Document& doc);
  Document* activeDocument() const { return m_active; }
  void setActiveDocument(Document* doc);
  const std::vector<SmartPtr<Document>>& documents() const { return m_documents; }

  void setVersion(int major, int minor) { m_major = major, m_minor = minor; }
  int majorVersion() const { return m_major; }
  int minorVersion() const { return m_minor; }
  void setApplicationsFolder(std::wstring path) { m_applicationsFolder = std::move(path); }
  const std::wstring& applicationsFolder() const { return m_applicationsFolder; }
  void setMainWindow(WindowHandle handle) { m_mainWindow = handle; }
  void setTestMode(bool on) { m_testMode = on; }
  bool testMode() const { return m_testMode; }
  // The answers the user gives the host's next file choosers, in order: a
  // path, or empty for a cancelled chooser. A chooser with no answer queued
  // is cancelled.
  void queueFileChoice(std::wstring path) { m_fileChoices.push_back(std::move(path)); }
  std::optional<std::wstring> takeFileChoice() {
    if (m_fileChoices.empty()) return std::nullopt;
    std::wstring path = std::move(m_fileChoices.front());
    m_fileChoices.erase(m_fileChoices.begin());
    return path;
  }
  // Taking these away lets a test play a host that lacks them.
  void setHasDocuments(bool has) { m_hasDocuments = has; }
  void setHasLibraryManager(bool has) { m_hasLibraryManager = has; }
  void setHasSystemSettings(bool has) { m_hasSystemSettings = has; }
  SystemSettings& systemSettings() { return *m_settings; }
  LibraryManager& libraryManager() { return *m_libraryManager; }
  ErrorObject& errorObject() { return *m_error; }

private:
  Application();
  bool supports(Iid iid) const override;

  std::vector<SmartPtr<Document>> m_documents;
  Document* m_active = nullptr;
  SmartPtr<LibraryManager> m_libraryManager;
  SmartPtr<ErrorObject> m_error;
  SmartPtr<SystemSettings> m_settings;
  bool m_hasSystemSettings = true;
  int m_major = 25, m_minor = 0;
  std::wstring m_applicationsFolder;
  WindowHandle m_mainWindow = 0;
  bool m_testMode = false;
  std::vector<std::wstring> m_fileChoices;
  bool m_hasDocuments = true;
  bool m_hasLibraryManager = true;
  unsigned m_untitled = 0;
};

// The host object behind an interface, when it is one of ours.
ZMCORE_EXPORT Entity* entityOf(const SmartPtr<IAPIObject>& object);
ZMCORE_EXPORT Document* documentOf(const SmartPtr<IZenmarDocument>& document);

// Called as each document closes, once its application no longer lists it:
// what keeps state beside a document lets that state go here, so that the
// document goes with its close rather than within whatever comes next (the
// next command on another document). The calls must not throw; they last as
// long as the process.
ZMCORE_EXPORT void onDocumentClosed(std::function<void(Document&)> release);

}  // namespace zmapi::host
