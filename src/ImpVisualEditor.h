#pragma once
// The visual editors: an object-model editor bound to the host object that
// stores its element or layup. The interfaces through which processes,
// dialogs and exports reach any editor, and the three bases that do the
// binding once for every kind.
#include "GlobalDefines.h"
#include "QT/TableRow.h"

#include "CompRebuilder.h"
#include "CompositeSettings.h"
#include "EditorKeeper.h"
#include "Interfaces.h"
#include "Wrap.h"

#include "MbCartPoint3D.h"
#include "MbVector3D.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vcm3D {

// Whether an element or layup of the part other than `self` goes by a
// designation.
using DesignationTaken = std::function<bool(const std::wstring&, const ocm3D::ICommonBaseEditor* self)>;

using IModelObjectPtr = zmapi::IModelObjectPtr;
using IZenmarAPIObjectPtr = zmapi::IZenmarAPIObjectPtr;
using COLORREF = zmapi::COLORREF;

// The display parameters of an editor's host object.
struct CompositePropertyParam {
  COLORREF m_color = 0;
  std::wstring m_name;
};

// Host and object-model colours differ in the order of their lowest and
// third bytes; the top byte is dropped.
COLORREF swapRedBlue(std::uint32_t color);

class IVisualEditor {
public:
  virtual void incParamsModified() = 0;
  virtual IModelObjectPtr getModelObject() const = 0;
  virtual void refreshModelObject() = 0;
  virtual const CompositePropertyParam& getParam() const = 0;
  virtual std::wstring getObjectNameFromModel() const = 0;
  virtual void readModel() = 0;
  virtual void writeModel() = 0;
  virtual void clear() = 0;
  // The element key: the decimal hash of the host object's id.
  virtual const std::wstring& getObjectModelHash() const = 0;
  virtual IModelObjectPtr getLCS(bool& isSpecified) const = 0;
  virtual void setLCS(const IModelObjectPtr object) = 0;
  virtual void setLCSCenter(IModelObjectPtr point) = 0;
  virtual std::pair<IModelObjectPtr, bool> getLCSCenter() const = 0;
  virtual std::wstring getMaterialName() const = 0;
  virtual void setMaterialXML(const std::wstring& xml) = 0;
  virtual std::wstring getMaterialXML() const = 0;
  virtual std::wstring getPrefix() const = 0;
  virtual zmapi::zmUseColorEnum getUseColor() const = 0;

protected:
  ~IVisualEditor() = default;
};

class IElementVisualEditor {
public:
  virtual void getPointsAndNormalsOnEdges(std::vector<MbCartPoint3D>& points, std::vector<MbVector3D>& normals,
                                          double offset, unsigned straightLen, unsigned curveSag) const = 0;
  virtual void getOriginAndDirection(MbCartPoint3D& origin, MbVector3D& direction, double offset) const = 0;
  // Takes the cells of a structure-table row; answers the columns whose
  // text was refused (the value stays as it was).
  virtual std::vector<NameColumnTable> applyDataFromRow(const TableRow& row) = 0;

protected:
  ~IElementVisualEditor() = default;
};

class IPlyVisualEditor {
public:
  virtual std::vector<bool> getCuts(std::vector<IZenmarAPIObjectPtr>& parts) const = 0;
  virtual void setCuts(const std::vector<IZenmarAPIObjectPtr>& parts) = 0;
  virtual void addRemoveCutObj(IZenmarAPIObjectPtr ref) = 0;
  virtual void removeCutObj(std::size_t index) = 0;
  virtual void setStartPoint(const IModelObjectPtr obj) = 0;
  virtual std::pair<IModelObjectPtr, bool> getStartPoint() const = 0;
  virtual bool isCurrent(const IModelObjectPtr& object) const = 0;
  virtual std::pair<IModelObjectPtr, bool> getSourcePly() const = 0;
  virtual void setSourcePly(IModelObjectPtr sourcePly) = 0;
  virtual std::vector<bool> getPriorityObjects(std::vector<IZenmarAPIObjectPtr>& parts) const = 0;
  virtual void setPriorityObjects(const std::vector<IZenmarAPIObjectPtr>& parts) = 0;
  virtual void addRemovePriorityObject(IZenmarAPIObjectPtr ref) = 0;
  virtual void setRectifyStatus(bool status) = 0;
  virtual bool getRectifyStatus() const = 0;

protected:
  ~IPlyVisualEditor() = default;
};

// A core: its source body and the border objects that bound it, each with
// its missing flag.
class ICoreVisualEditor {
public:
  virtual void setSourceCore(IModelObjectPtr sourceCore) = 0;
  virtual std::pair<IModelObjectPtr, bool> getSourceCore() const = 0;
  virtual std::vector<bool> getBorders(std::vector<IModelObjectPtr>& obj) const = 0;
  virtual void setBorders(const std::vector<IModelObjectPtr>& parts) = 0;
  virtual void addRemoveBorderObj(IModelObjectPtr ref) = 0;

protected:
  ~ICoreVisualEditor() = default;
};

// A zone: its cuts and start point as host objects with missing flags, its
// ply groups' thickness and ply count.
class IZoneVisualEditor {
public:
  virtual std::vector<bool> getCuts(std::vector<IZenmarAPIObjectPtr>& parts) const = 0;
  virtual void setCuts(const std::vector<IZenmarAPIObjectPtr>& parts) = 0;
  virtual void addRemoveCutObj(IZenmarAPIObjectPtr ref) = 0;
  virtual void removeCutObj(std::size_t index) = 0;
  virtual void setStartPoint(const IModelObjectPtr obj) = 0;
  virtual std::pair<IModelObjectPtr, bool> getStartPoint() const = 0;
  virtual void addNewPliesGroup(const std::wstring& material) = 0;
  virtual double getGroupThickness(std::size_t index) const = 0;
  virtual double getZoneThickness() const = 0;
  virtual std::size_t getZonePliesCount() const = 0;

protected:
  ~IZoneVisualEditor() = default;
};

// Section views and point analyses: the layups they are made of.
class IViewVisualEditor {
public:
  virtual bool init(const CompositeAppMngPtr appMng, IModelObjectPtr editObj, const std::wstring& nextName) = 0;
  virtual std::vector<bool> getLayupObjs(std::vector<IModelObjectPtr>& refs) const = 0;
  virtual void setLayupObjs(const std::vector<IModelObjectPtr>& refs) = 0;

protected:
  ~IViewVisualEditor() = default;
};

// The binding every kind shares: the host object, the display parameters,
// the record in the object, the element key, the coordinate system, the
// material and the designation prefix.
class BaseVisualEditor : public ocm3D::IVisualEditorMethods, public IVisualEditor {
public:
  BaseVisualEditor(ocm3D::EditorKeeper& baseEditor, const ocm3D::CompositeSettings& compSettings);
  // For an editor that is an object-model editor itself: its model is
  // reached without a look-up at run time.
  BaseVisualEditor(ocm3D::RebuilderBaseImp& model, const ocm3D::CompositeSettings& compSettings);
  virtual ~BaseVisualEditor();
  BaseVisualEditor(const BaseVisualEditor&) = delete;
  BaseVisualEditor& operator=(const BaseVisualEditor&) = delete;

  // ocm3D::IVisualEditorMethods
  void getWrapperFromAPIObject(WrapSomething& objWrap) const override;

  // IVisualEditor
  void incParamsModified() override;
  IModelObjectPtr getModelObject() const override { return m_modelObj; }
  void refreshModelObject() override;
  const CompositePropertyParam& getParam() const override { return m_objParam; }
  std::wstring getObjectNameFromModel() const override;
  void readModel() override;
  void writeModel() override;
  void clear() override;
  const std::wstring& getObjectModelHash() const override;
  IModelObjectPtr getLCS(bool& isSpecified) const override;
  void setLCS(const IModelObjectPtr object) override;
  void setLCSCenter(IModelObjectPtr point) override;
  std::pair<IModelObjectPtr, bool> getLCSCenter() const override;
  std::wstring getMaterialName() const override;
  void setMaterialXML(const std::wstring& xml) override;
  std::wstring getMaterialXML() const override;
  std::wstring getPrefix() const override { return {}; }
  zmapi::zmUseColorEnum getUseColor() const override { return zmapi::useColorOur; }

  // Binds a host object (not empty): takes its name and colour and reads its
  // record. A record that cannot be read is kept as stored: the editor then
  // shows the host object's name marked unreadable, and nothing of it is
  // written back.
  void setModelObject(const IModelObjectPtr& obj);
  // setModelObject for an editor just made, whose record is read into it
  // without a copy; false when the record is damaged, and the editor must
  // then be dropped (a new one's setModelObject leaves it as it should be).
  bool loadModelObject(const IModelObjectPtr& obj);
  // loadModelObject for each of `editors` with the object of the same place
  // in `objects`; for each, whether its record was read (or kept).
  static std::vector<bool> loadModelObjects(std::span<BaseVisualEditor* const> editors,
                                            std::span<const IModelObjectPtr> objects);
  // setModelObject for an editor just made, that takes the read a load
  // kept for the object (see KeptRecords) and keeps a clean read. The
  // record is read as BaseVisualEditor::readModel reads it.
  void setNewModelObject(const IModelObjectPtr& obj);
  // The object-model editor behind this one, and the host object's name.
  std::shared_ptr<ocm3D::RebuilderBaseImp> rebuilder() const;
  std::wstring hostObjectName() const;
  // The editor's record could not be read at its last reading.
  bool isRecordUnreadable() const;
  // Copies the display parameters of another visual editor.
  void Assign(const ocm3D::IRebuilderResult& rebuilder);
  std::wstring buildDesignation(const std::wstring& prefix, std::uint32_t index) const;
  const ocm3D::CompositeSettings& compositeSettings() const { return m_compositeSettings; }
  void setColor(COLORREF color) { m_objParam.m_color = color; }
  void setParamName(const std::wstring& name) { m_objParam.m_name = name; }

protected:
  ocm3D::EditorKeeper& m_baseEditor;
  ocm3D::RebuilderBaseImp* m_model = nullptr;  // the same editor as its model, when it is one
  const ocm3D::CompositeSettings& m_compositeSettings;
  IModelObjectPtr m_modelObj;
  CompositePropertyParam m_objParam;

private:
  // Binds the host object and takes its name and colour.
  void bindModelObject(const IModelObjectPtr& obj);
  // readModel into `editor` (this one's rebuilder), telling what the read
  // took from the document in `inputs` when given.
  void readRecordInto(ocm3D::RebuilderBaseImp& editor, ocm3D::RecordInputs* inputs);
  // The bound object's key, made at its first request: a host object keeps
  // its id for life, so it is made again only when another object is bound.
  mutable std::wstring m_key;
  mutable bool m_keyMade = false;
};

// The side of an element (ply, core, zone, point analysis).
class BaseVisualSingleEditor : public IElementVisualEditor, public BaseVisualEditor {
public:
  using BaseVisualEditor::BaseVisualEditor;
  ~BaseVisualSingleEditor() override;

  void getPointsAndNormalsOnEdges(std::vector<MbCartPoint3D>&, std::vector<MbVector3D>&, double, unsigned,
                                  unsigned) const override {}
  void getOriginAndDirection(MbCartPoint3D&, MbVector3D&, double) const override {}
  // Name, designation, material and colour cells.
  std::vector<NameColumnTable> applyDataFromRow(const TableRow& row) override;

  // Creates the element's user object in the work part; empty when it cannot.
  virtual IModelObjectPtr createSingleTreeObject(const CompositeAppMngPtr appMng);
  // The kind's library binding: type GUID, library object id, icon character.
  virtual void getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const = 0;

  // Host objects and missing flags of handles (appended), and handles of objects.
  std::vector<bool> wrapsToObjsWithMissing(const WrapSomethings& refSet, std::vector<IModelObjectPtr>& objs) const;
  WrapSomethings objsToWrap(const std::vector<IModelObjectPtr>& objs) const;
};

// The side of a layup.
class BaseVisualCompEditor : public BaseVisualEditor {
public:
  using BaseVisualEditor::BaseVisualEditor;

  void incParamsModified() override;
  zmapi::zmUseColorEnum getUseColor() const override { return zmapi::useColorUnknown; }
  virtual void getCompObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const = 0;
  // Creates the layup's user object in the composite folder; empty when it cannot.
  IModelObjectPtr createCompTreeObject(const CompositeAppMngPtr appMng);
};

// An object-model editor and its visual side in one class: `Model` (an
// ocm3D editor of a ply, core, zone or layup) bound through `Visual`
// (BaseVisualSingleEditor or BaseVisualCompEditor) to the host object that
// keeps its record. Both bases declare the coordinate-system, record and
// material operations: the visual side's take host objects, the model's take
// handles, and both stay callable; the material is the model's.
template <class Model, class Visual>
class VisualModelEditor : public Model, public Visual {
public:
  using Visual::getLCS, ocm3D::RebuilderBaseImp::getLCS;
  using Visual::getLCSCenter, ocm3D::RebuilderBaseImp::getLCSCenter;
  using Visual::readModel, ocm3D::RebuilderBaseImp::readModel;
  using Visual::setLCS, ocm3D::RebuilderBaseImp::setLCS;
  using Visual::setLCSCenter, ocm3D::RebuilderBaseImp::setLCSCenter;
  using Visual::writeModel, ocm3D::RebuilderBaseImp::writeModel;
  std::wstring getMaterialName() const override { return ocm3D::RebuilderBaseImp::getMaterialName(); }
  std::wstring getMaterialXML() const override { return ocm3D::RebuilderBaseImp::getMaterialXML(); }
  void setMaterialXML(const std::wstring& xml) override { Model::setMaterialXML(xml); }
  // Without a designation, the quantities are noted by the element key of
  // the host object: elements and layups without one would otherwise all
  // write " mass" and " area", and the last written would be every one's.
  std::wstring getQuantityOwnerName() const override {
    std::wstring designation = Model::getDesignation();
    return designation.empty() ? Visual::getObjectModelHash() : designation;
  }

protected:
  // The model is made of `modelArgs` (its owner, for an element); the visual
  // side keeps this editor and the settings.
  template <class... ModelArgs>
  explicit VisualModelEditor(const ocm3D::CompositeSettings& compSettings, ModelArgs&... modelArgs)
      : Model(modelArgs...), Visual(*this, compSettings) {}
};

// The handle of a host object (an empty object gives an empty handle), and
// the host object of a handle with its missing flag.
WrapSomething handleOf(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
IModelObjectPtr objectOf(const WrapSomething& handle);
std::pair<IModelObjectPtr, bool> objectWithMissing(const WrapSomething& handle);

// The object stored as a cut for a picked object: the host's curve of it,
// else the object itself; empty when no defined handle can be made of it.
IZenmarAPIObjectPtr cuttingObjectOf(const IZenmarAPIObjectPtr& ent);
// The handles of the cutting objects of `parts`, those without one skipped.
WrapSomethings cuttingHandlesOf(const std::vector<IZenmarAPIObjectPtr>& parts);
// One entry and one missing flag per stored cut, in order: its host object
// when it is a model object, else what the host filters an empty object to.
std::vector<bool> cutObjectsWithMissing(const WrapSomethings& handles, std::vector<IZenmarAPIObjectPtr>& parts);

// The element key of a host id: the Jenkins lookup2 hash (initial value
// 31415926) of its 16-bit form, in decimal.
std::wstring elementKey(const std::wstring& hostId);

}  // namespace vcm3D
