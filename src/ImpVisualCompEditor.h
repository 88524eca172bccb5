#pragma once
// The editor of one layup: the object model's layup bound to its host
// object in the composite folder, owning the editors of its elements, darts
// and regions.
#include "ImpVisualEditor.h"
#include "QT/TableRow.h"
#include "QT/utility.h"

#include "CompRebuilder.h"
#include "MbName.h"

#include <optional>
#include <set>
#include <unordered_map>

namespace vcm3D {

class ImpVisualPlyEditor;
class ImpVisualCoreEditor;
class ImpVisualDartEditor;
class ImpVisualRegionEditor;
class ImpVisualZoneEditor;

class ImpVisualCompEditor : public VisualModelEditor<ocm3D::CompBaseEditor, BaseVisualCompEditor> {
public:
  explicit ImpVisualCompEditor(const ocm3D::CompositeSettings& compSettings);
  ~ImpVisualCompEditor() override;

  using ocm3D::CompRebuilder::getElementEditor;
  void Assign(const ocm3D::IRebuilderResult& rebuilder) override;

  // Rebuilds the element, dart and region editors from the bound layup
  // object; `filter` keeps the sub-features at those positions.
  void init(std::optional<std::vector<int>> filter) override;
  // As `init`, with the editor of one element alone: the element whose host
  // object is `object`, a sub-feature of the layup's (what a property page
  // shows). Its siblings are not looked at: false, with no element loaded,
  // when the object is no element.
  bool initElement(const IModelObjectPtr& object);
  void refreshModelObject() override;
  void clear() override;
  void getCompObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const override;
  std::wstring getPrefix() const override;

  // The first element whose element key is `id`, as a T; empty when none
  // has that key or it is no T.
  template <class T>
  std::shared_ptr<T> getElementEditor(const std::wstring& id) const;
  std::vector<std::wstring> getElementModelIds() const;
  std::shared_ptr<ImpVisualPlyEditor> setActivePlyByName(const std::wstring& name);
  // Makes the element at `position` the active one (nothing when none is
  // given or it lies past the elements) and answers the active element as a
  // ply, empty when it is no ply.
  std::shared_ptr<ImpVisualPlyEditor> setActivePlyAt(std::optional<std::size_t> position);
  // Makes the element whose host object is `obj` the active one and
  // answers it as a ply; empty, the active element left as it was, when no
  // element has that object (empty too when the element is no ply).
  std::shared_ptr<ImpVisualPlyEditor> setActivePlyByObj(IModelObjectPtr obj);
  bool detachElementEditor(std::shared_ptr<ocm3D::RebuilderBaseImp> editor);

  // A new element of the kind, made the active element; it takes over the
  // data of `elementEditor` when one is given.
  std::shared_ptr<ocm3D::RebuilderBaseImp> createElementEditor(CompositeAppMngPtr appMng, ocm3D::SingleModelType type,
                                                               bool setDefaultDesignation,
                                                               std::shared_ptr<ocm3D::RebuilderBaseImp> elementEditor);

  // A new dart of the method, named by default with `number` (the process
  // passes the layup's next dart id), made the active dart; empty without a
  // layup model.
  std::shared_ptr<ImpVisualDartEditor> createVisualDartEditor(CompositeAppMngPtr appMng, ocm3D::DartMethod method,
                                                              std::uint32_t number);
  // A new region named by default with `number` (the process passes the
  // layup's next region id), made the active region.
  std::shared_ptr<ImpVisualRegionEditor> createVisualRegionEditor(CompositeAppMngPtr appMng, std::uint32_t number);
  std::uint32_t getNextDartId() const;
  std::uint32_t getNextRegionId() const;

  // The layup's references as host objects.
  IModelObjectPtr getObj(bool& isSpecified) const;
  void setObj(IModelObjectPtr object);
  IModelObjectPtr getCut(bool& isSpecified) const;
  void setCut(IModelObjectPtr object);
  IModelObjectPtr getParent(bool& isSpecified) const;
  void setParent(IModelObjectPtr object);
  IModelObjectPtr getLCSBasePoint(bool& isSpecified) const;
  void setLCSBasePoint(IModelObjectPtr object);
  using ocm3D::CompRebuilder::getCut;
  using ocm3D::CompRebuilder::getLCSBasePoint;
  using ocm3D::CompRebuilder::getObj;
  using ocm3D::CompRebuilder::getParent;
  using ocm3D::CompBaseEditor::setCut;
  using ocm3D::CompBaseEditor::setLCSBasePoint;
  using ocm3D::CompBaseEditor::setObj;
  using ocm3D::CompBaseEditor::setParent;
  std::wstring getSourceLayupName() const;
  // A layup taken from a layup of another part, unless the model says otherwise.
  bool isTechnologicalLayup() const;

  bool isPointValid(IModelObjectPtr& point) const;
  bool getDirectPointProjectionOnFace(const MbCartPoint3D& origin, const MbVector3D& dir, double& u, double& v,
                                      MbName& name) const;
  bool isValidPointParam(double u, double v, MbName& faceName) const;

  // The number of plies of the chain of parent layups.
  unsigned getParentPlyCount() const;

  // Structure edits. Each changes the element list and the object model at
  // once and writes the host objects it touched; darts and regions reach
  // the document with the whole model.
  // Removes the darts, elements and regions the items name.
  void removeElements(const std::vector<EditObject>& obj);
  // Removes darts from one ply: a dart no other ply carries leaves the
  // layup (and `needEditLayup` becomes true). False for a position that is
  // no ply.
  bool removeDart(std::uint32_t indexPly, std::set<std::uint32_t> darts, bool& needEditLayup);
  // Removes the elements at the positions; true when one was removed.
  bool removeRebuilders(std::vector<std::uint32_t> indexes);
  void removeRebuilders(std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> rebuilders);
  // Moves the elements as one block next to the target: after it from
  // above, before it from below. False (nothing moved) for an empty list, a
  // position equal to the target or positions on both sides of it.
  bool moveRebuilders(std::vector<std::uint32_t> fromPly, std::uint32_t toPly);
  // As moveRebuilders, then writes the layup's new element order.
  bool movePly(std::vector<std::uint32_t> fromPly, std::uint32_t toPly);
  // Appends a default-named copy of each element and writes them; false
  // (nothing copied) when a position names no element, or one whose stored
  // record could not be read (a balloon says which).
  bool copyElements(CompositeAppMngPtr appMng, std::vector<std::uint32_t> indexes);
  // Gives this layup copies of the darts and regions of `source`, under the
  // same ids, so that copies of its plies are cut by them as its plies are.
  void copyDartsAndRegionsFrom(const ImpVisualCompEditor& source);
  // Why the elements at `positions` cannot be copied: the first of them
  // whose stored record could not be read, as the user is told it. A copy
  // of it would be made of defaults, not of what it stores.
  std::optional<std::wstring> copyRefusal(const std::vector<std::uint32_t>& positions) const;
  // One copy of the ply for each point, starting there, with the cuts toggled.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> dissectionPly(CompositeAppMngPtr appMng,
                                                                 std::shared_ptr<ImpVisualPlyEditor> plyEditor,
                                                                 const std::vector<IModelObjectPtr>& cuts,
                                                                 const std::vector<IModelObjectPtr>& points);
  void moveDart(std::uint32_t fromPly, std::uint32_t toPly, std::vector<std::uint32_t> fromDarts);
  void copyDart(std::uint32_t fromPly, std::uint32_t toPly, std::vector<std::uint32_t> fromDarts);
  // Gives the ply its own copy of a dart other plies carry too.
  bool separateDart(std::uint32_t indexPly, std::uint32_t indexDart);
  // Every element gets the next default name, number and designation of its kind.
  void setDefaultDesignationToAllPlies(CompositeAppMngPtr appMng);
  // Writes and appends element editors made elsewhere.
  void createElements(const std::vector<std::shared_ptr<IVisualEditor>>& editors);
  // Fills a technological layup from plies of another layup: one new ply
  // per source ply, or without a manager the plies made from them earlier
  // updated. `taken` tells the designations the part's elements go by.
  void assignFrom(std::shared_ptr<ImpVisualCompEditor> sourceEditor, std::vector<std::uint32_t> sourcePlies,
                  CompositeAppMngPtr appMng, bool saveRelations, bool backwards,
                  const DesignationTaken& taken);
  // Imports one layup from the structure table: `row` is its own row or
  // null, `table` its element rows. Updates matched plies and cores,
  // removes those without a row, creates those of rows without a key, puts
  // the matched elements into the order of their rows, and fills the lists
  // for the write-back. Answers the refused cells as "element: column".
  std::vector<std::wstring> applyDataFromTable(const TableRow* row, const std::vector<TableRow>& table,
                                               CompositeAppMngPtr appMng,
                                               std::vector<std::shared_ptr<IVisualEditor>>& allEditors,
                                               std::vector<std::shared_ptr<IVisualEditor>>& editedEditors,
                                               std::vector<std::shared_ptr<IVisualEditor>>& createdEditors);

private:
  // The position of the first element whose key is `id`, through an index
  // from keys to positions made at the first look-up and made again only
  // when it does not answer (an element moved, came, went or was bound
  // anew); npos when no element has that key.
  std::size_t elementIndexOf(const std::wstring& id) const;
  bool elementHasKey(std::size_t index, const std::wstring& id) const;

  mutable std::unordered_map<std::wstring, std::size_t> m_elementsById;

  // Reads the element `object` of the kind into a new editor added last.
  void loadElement(ocm3D::SingleModelType kind, const IModelObjectPtr& object);
  // A new element editor of that kind (a ply, core or zone) appended to
  // the elements, without its host object.
  std::shared_ptr<BaseVisualSingleEditor> addElementEditor(ocm3D::SingleModelType kind);
  // A new element's editor, as the visual editor and as the model it is.
  struct ElementEditor {
    std::shared_ptr<BaseVisualSingleEditor> visual;
    std::shared_ptr<ocm3D::RebuilderBaseImp> model;
  };
  ElementEditor makeElementEditor(ocm3D::SingleModelType kind);
  void loadElements(const std::vector<std::pair<ocm3D::SingleModelType, IModelObjectPtr>>& listed);
  // At most one ply carries the dart.
  bool isUniqueDart(std::uint32_t dartIndex) const;
  std::shared_ptr<IVisualEditor> visualAt(std::size_t index) const;
  std::vector<std::shared_ptr<IVisualEditor>> visualElements() const;

  std::shared_ptr<ImpVisualPlyEditor> createVisualPlyEditor(CompositeAppMngPtr appMng);
  // A new core of this layup with its host object, made the active element.
  std::shared_ptr<ImpVisualCoreEditor> createVisualCoreEditor(CompositeAppMngPtr appMng);
  // A new zone of this layup with its host object, made the active element.
  std::shared_ptr<ImpVisualZoneEditor> createVisualZoneEditor(CompositeAppMngPtr appMng);
  void setDefaultObjectNamingToActiveElement(ocm3D::CompositeSettings& settings);
  // The layup's coordinate-system object, else its base point, when it lies on the base surface.
  IModelObjectPtr defaultStartPoint() const;
};

template <class T>
std::shared_ptr<T> ImpVisualCompEditor::getElementEditor(const std::wstring& id) const {
  const std::size_t index = elementIndexOf(id);
  return index < m_elements.size() ? ocm3D::CompRebuilder::getElementEditor<T>(index) : nullptr;
}

}  // namespace vcm3D
