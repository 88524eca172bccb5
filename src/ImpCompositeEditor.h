#pragma once
// The main composite editor of a document: the part's composite model (its
// naming settings and the models of its layups), one layup editor for every
// layup object of the composite folder, each with a unique display name,
// and the active layup the command works on.
#include "Commands.h"
#include "GlobalDefines.h"
#include "ImpVisualCompEditor.h"
#include "QT/utility.h"

#include "CompositeModel.h"
#include "EditorKeeper.h"
#include "Interfaces.h"

#include <map>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vcm3D {

class ImpVisualPlyEditor;
class ImpVisualCoreEditor;
using VisualEditorPtr = std::shared_ptr<IVisualEditor>;
using VisualEditors = std::vector<VisualEditorPtr>;

class IVisualCompositeEditor {
public:
  virtual bool init(const zmapi::IUserFolderPtr workFolder, ElementFilter filter, LayupFilterType layupFilter) = 0;
  virtual ImpVisualCompEditorPtr setActiveLayupByObj(IModelObjectPtr obj) = 0;
  virtual ImpVisualCompEditorPtr setActiveLayupByName(const std::wstring& name) = 0;
  virtual ImpVisualCompEditorPtr getActiveLayupEditor() const = 0;
  virtual IModelObjectPtr getLayup(unsigned index) const = 0;
  virtual int getActiveLayup() const = 0;
  virtual bool hasPly() const = 0;
  virtual std::wstring getDisplayLayupName(ImpVisualCompEditorPtr editor) const = 0;
  virtual void applyDataFromTable(std::vector<TableRow>& table, CompositeAppMngPtr appMng, bool canDeleteLayups) = 0;

protected:
  ~IVisualCompositeEditor() = default;
};

// What the navigator and the processes reach the model through.
class INavigator {
public:
  virtual ocm3D::CompositeSettings& getSettings() = 0;
  virtual void setThicnessType(ocm3D::ThickenssType type) = 0;
  virtual ocm3D::ThickenssType getThicnessType() const = 0;
  virtual unsigned getLayupCount() const = 0;
  virtual ImpVisualCompEditorPtr setActiveLayup(unsigned index) = 0;
  virtual unsigned getElementCount(unsigned layup) const = 0;
  virtual ocm3D::EditorKeeperPtr getObjEditor(EditObject obj) const = 0;
  virtual ImpVisualCompEditorPtr getLayupEditor(unsigned index) const = 0;
  virtual ImpVisualCompEditorPtr getLayupEditor(IModelObjectPtr object) const = 0;
  virtual std::shared_ptr<ImpVisualPlyEditor> getPlyEditor(std::pair<unsigned, unsigned> position) const = 0;
  virtual std::shared_ptr<ImpVisualCoreEditor> getCoreEditor(std::pair<unsigned, unsigned> position) const = 0;
  virtual std::shared_ptr<ImpVisualZoneEditor> getZoneEditor(std::pair<unsigned, unsigned> position) const = 0;
  virtual bool editZone(EditObject obj) const = 0;
  virtual bool editRegion(EditObject obj) const = 0;
  virtual std::vector<std::wstring> getLayupNames() const = 0;
  virtual std::vector<unsigned> getLayupIndexes() const = 0;
  virtual bool addPly(EditObject obj) const = 0;
  virtual bool editPly(EditObject obj) const = 0;
  virtual bool editPlyDrape(EditObject obj) const = 0;
  virtual bool createPlyGroup(std::vector<EditObject> objs) const = 0;
  virtual bool editPlyGroup(std::vector<EditObject> objs) const = 0;
  virtual bool editDart(EditObject obj) = 0;
  virtual bool addLayup() const = 0;
  virtual bool editLayup(EditObject obj) const = 0;
  virtual bool copyLayup(CompositeAppMngPtr appMng, EditObject layup) = 0;
  virtual bool editCore(EditObject obj) const = 0;
  virtual bool runRectify(std::vector<EditObject> objs) const = 0;
  virtual IModelObjectPtr getLayupByName(const std::wstring& name) const = 0;
  virtual void updatePliesByRelated(CompositeAppMngPtr appMng, std::vector<EditObject> indexes) = 0;
  virtual void separateDart(unsigned layupIndex, unsigned plyIndex, unsigned dart) = 0;
  virtual bool removeElements(zmapi::IZenmarDocument3DPtr doc, const std::vector<EditObject>& elements) = 0;
  virtual void updateLayupUniqueNames() = 0;
  virtual void endEdit() = 0;
  virtual void refreshModelObject() = 0;
  virtual void createOrEdit(std::optional<bool> editComp, std::shared_ptr<IVisualEditor> compEditor,
                            const VisualEditors& editors, zmapi::IUserFolderPtr objFolder) = 0;
  virtual void setDefaultDesignationToPlies(CompositeAppMngPtr appMng) = 0;
  virtual bool runDeviationAnalisys(const EditObject& obj) = 0;

protected:
  ~INavigator() = default;
};

class ICompositeObjectModelIdAccess {
public:
  virtual std::vector<std::wstring> getLayupObjectModelIds() const = 0;
  virtual ImpVisualCompEditorPtr getLayupEditorById(const std::wstring& id) const = 0;
  virtual std::vector<std::wstring> getElementObjectModelIds(const std::wstring& layupId) const = 0;

protected:
  ~ICompositeObjectModelIdAccess() = default;
};

// A loaded layup and its unique display name.
struct LayupParam {
  ImpVisualCompEditorPtr m_editor;
  std::wstring m_displayName;
};

class ImpVisualCompositeEditor : public IVisualCompositeEditor,
                                 public INavigator,
                                 public ICompositeObjectModelIdAccess,
                                 public ocm3D::EditorKeeper {
public:
  static constexpr unsigned kNone = 0xFFFFFFFFu;

  // IVisualCompositeEditor
  bool init(const zmapi::IUserFolderPtr workFolder, ElementFilter filter, LayupFilterType layupFilter) override;
  // As `init` with an empty element filter, but no layup looks at its
  // elements at all (a layup's element kind stays as its record has it): a
  // property page, which reads the one element it shows, costs the same in
  // a layup of any size.
  bool initLayups(const zmapi::IUserFolderPtr workFolder);
  // Why a process may not start here: the composite model, the active layup
  // (for a layup command only when it edits) or, when editing, the active
  // element holds a record that could not be read; nothing when none does.
  std::optional<std::wstring> refuseUnreadable(bool layupCommand, bool isEdit) const;
  ImpVisualCompEditorPtr setActiveLayupByObj(IModelObjectPtr obj) override;
  ImpVisualCompEditorPtr setActiveLayupByName(const std::wstring& name) override;
  ImpVisualCompEditorPtr getActiveLayupEditor() const override;
  IModelObjectPtr getLayup(unsigned index) const override;
  int getActiveLayup() const override { return static_cast<int>(m_activeLayup); }
  bool hasPly() const override;
  std::wstring getDisplayLayupName(ImpVisualCompEditorPtr editor) const override;
  // Updates the structure from the rows of a structure table in one undo
  // step; refused cells are reported in one message.
  void applyDataFromTable(std::vector<TableRow>& table, CompositeAppMngPtr appMng, bool canDeleteLayups) override;

  // INavigator
  ocm3D::CompositeSettings& getSettings() override { return m_model.getSettings(); }
  void setThicnessType(ocm3D::ThickenssType type) override { m_model.getSettings().m_typeThickness = type; }
  ocm3D::ThickenssType getThicnessType() const override { return m_model.getSettings().m_typeThickness; }
  unsigned getLayupCount() const override { return static_cast<unsigned>(m_editors.size()); }
  ImpVisualCompEditorPtr setActiveLayup(unsigned index) override;
  unsigned getElementCount(unsigned layup) const override;
  ocm3D::EditorKeeperPtr getObjEditor(EditObject obj) const override;
  ImpVisualCompEditorPtr getLayupEditor(unsigned index) const override;
  ImpVisualCompEditorPtr getLayupEditor(IModelObjectPtr object) const override;
  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor(std::pair<unsigned, unsigned> position) const override;
  std::shared_ptr<ImpVisualCoreEditor> getCoreEditor(std::pair<unsigned, unsigned> position) const override;
  std::shared_ptr<ImpVisualZoneEditor> getZoneEditor(std::pair<unsigned, unsigned> position) const override;
  bool editZone(EditObject obj) const override;
  bool editRegion(EditObject obj) const override;
  std::vector<std::wstring> getLayupNames() const override;
  std::vector<unsigned> getLayupIndexes() const override;
  bool addPly(EditObject obj) const override;
  bool editPly(EditObject obj) const override;
  bool editPlyDrape(EditObject obj) const override;
  bool createPlyGroup(std::vector<EditObject> objs) const override;
  bool editPlyGroup(std::vector<EditObject> objs) const override;
  bool editDart(EditObject obj) override;
  bool addLayup() const override;
  bool editLayup(EditObject obj) const override;
  // Copies the layup with all its elements into a new last layup, left active.
  bool copyLayup(CompositeAppMngPtr appMng, EditObject layup) override;
  bool editCore(EditObject obj) const override;
  bool runRectify(std::vector<EditObject> objs) const override;
  IModelObjectPtr getLayupByName(const std::wstring& name) const override;
  // Whether `candidate` is `layup` itself or has it above in its chain of
  // parents: made the parent of `layup`, it would close a loop of layups.
  bool parentClosesLoop(const ImpVisualCompEditorPtr& layup, const IModelObjectPtr& candidate) const;
  // The display names of the layups `layup` may be derived from: every
  // layup but those that would close a loop (see parentClosesLoop).
  std::vector<std::wstring> parentChoices(const ImpVisualCompEditorPtr& layup) const;
  // Updates plies taken from a layup of another part from their source plies.
  void updatePliesByRelated(CompositeAppMngPtr appMng, std::vector<EditObject> indexes) override;
  void separateDart(unsigned layupIndex, unsigned plyIndex, unsigned dart) override;
  // Removes darts, elements and regions through their layups, or whole
  // layups with their host objects.
  bool removeElements(zmapi::IZenmarDocument3DPtr doc, const std::vector<EditObject>& elements) override;
  void updateLayupUniqueNames() override;
  void endEdit() override;
  void refreshModelObject() override;
  void createOrEdit(std::optional<bool> editComp, std::shared_ptr<IVisualEditor> compEditor,
                    const VisualEditors& editors, zmapi::IUserFolderPtr objFolder) override;
  // Every element of every layup gets its default naming; the model is written.
  void setDefaultDesignationToPlies(CompositeAppMngPtr appMng) override;
  bool runDeviationAnalisys(const EditObject& obj) override;

  // ICompositeObjectModelIdAccess
  std::vector<std::wstring> getLayupObjectModelIds() const override;
  ImpVisualCompEditorPtr getLayupEditorById(const std::wstring& id) const override;
  std::vector<std::wstring> getElementObjectModelIds(const std::wstring& layupId) const override;

  virtual std::uint32_t getNexElementNumber();

  // Whether a layup or an element of a layup loaded here, other than
  // `self`, goes by `designation`; an empty designation is nobody's. A
  // designation names an element's quantities on its layup, its flat
  // pattern's files and its rows: two elements must not share one.
  bool isDesignationTaken(const std::wstring& designation, const ocm3D::ICommonBaseEditor* self) const;
  // Whether a layup or element (`visual` its visual side, if it has one)
  // goes by `designation`: its own, or without one its element ID, which
  // its quantities are noted under and which counts as its designation.
  // Nothing is copied: every new element's default designation is checked
  // against every element of the part, and `visual` is looked at only for
  // an element without a designation of its own.
  static bool goesBy(const ocm3D::CommonBaseEditor& naming, const IVisualEditor* visual,
                     const std::wstring& designation);

  // A designation two layups or elements would share once `table` is read
  // (applyDataFromTable with `canDeleteLayups`): the row (from 1) that gives
  // it, and the name of the other that has it. Empty when none is shared.
  struct SharedDesignation {
    std::size_t row = 0;
    std::wstring designation;
    std::wstring other;
  };
  std::optional<SharedDesignation> designationSharedAfterTable(const std::vector<TableRow>& table,
                                                               bool canDeleteLayups) const;

  // A new layup with its host object in the composite folder, appended and
  // made the active layup; `name` (when not empty) is the name of its
  // display parameters. Empty when the manager has no main editor or the
  // folder takes no object.
  ImpVisualCompEditorPtr createLayupEditor(CompositeAppMngPtr appMng, const std::wstring& name);
  // Gives a layup the default layup name, the next layup number and the
  // designation of that number.
  void setDefaultObjectNamingTo(ImpVisualCompEditorPtr editor);
  // Moves the active element of the active layup into the layup of that
  // display name; empty, with nothing changed, when no layup has the name.
  std::shared_ptr<ocm3D::RebuilderBaseImp> changeParentForActiveElement(CompositeAppMngPtr appMng,
                                                                        const std::wstring& parentName);
  // Fills the active layup (and, grouping, one new layup per further ply)
  // from plies of the source editor's active layup.
  void assignActiveLayupFrom(const ImpVisualCompositeEditorPtr sourceEditor, std::vector<unsigned> sourcePlies,
                             const CompositeAppMngPtr appMng, bool groupByPlies, bool saveRelations,
                             bool isBackwards);

  // The active layup: the one in edit in the document, else the context's
  // target, else the last that passes the filter.
  void findActiveLayupEditor(zmapi::IZenmarDocument3DPtr doc3D, const std::wstring& xmlContext);
  // Activates the layup, element, dart and region the context names.
  void applyConfig(const std::wstring& xmlContext);
  // The command context naming these objects.
  std::wstring createEditorsData(const std::vector<EditObject>& objects) const;
  void updateModels(bool includeComp, std::shared_ptr<IVisualEditor> compEditor, const VisualEditors& editors);

  using LayupLookup = std::pair<LayupParam, unsigned>;
  LayupLookup getLayupDataByName(const std::wstring& name) const;
  LayupLookup getLayupDataByObj(IModelObjectPtr obj) const;
  LayupLookup getLayupDataByEditor(ImpVisualCompEditorPtr editor) const;
  template <class T>
  std::shared_ptr<T> getElemEditor(std::pair<unsigned, unsigned> position) const {
    ImpVisualCompEditorPtr layup = getLayupEditor(position.first);
    return layup ? layup->ocm3D::CompRebuilder::getElementEditor<T>(position.second) : nullptr;
  }
  std::vector<ImpVisualCompEditorPtr> getActiveLayupChilds() const;
  std::wstring getDefaultObjectName() const;

  const ocm3D::CompositeModel& getModel() const { return m_model; }
  const IModelObjectPtr& getFolderObject() const { return m_folderObj; }
  // Read without a folder (the part has none yet), the model makes its
  // folder with `make` when it is first written.
  void setFolderMaker(std::function<zmapi::IUserFolderPtr()> make) { m_makeFolder = std::move(make); }

  // Warns of a stored record that could not be read, and of each value it
  // held out of range, naming the object `name`.
  static void reportReadProblems(const ocm3D::RebuilderBaseImp& record, const std::wstring& name);

private:
  // `init`; the layups look at their elements only when `lookAtElements`.
  bool loadLayups(const zmapi::IUserFolderPtr& workFolder, ElementFilter filter, LayupFilterType layupFilter,
                  bool lookAtElements);
  // Whether the layup passes the layup filter. The filters look at the
  // kinds of a layup's elements, so a verdict is kept while the layup's
  // element list is the one it was given for: a process asking for the
  // layups at each tick of a list does not read every element each time.
  bool passes(const ImpVisualCompEditorPtr& editor) const;
  bool runWith(unsigned commandId, const std::vector<EditObject>& objects) const;
  // The rows (indices into `table`) that applyDataFromTable puts under
  // layup i, whose own row is `layupRow` (null for none): those whose
  // parent cell names it, or in a table with a parent column, those of the
  // layup's elements whose line ended before it.
  std::vector<std::size_t> elementRowsOf(unsigned i, const TableRow* layupRow, const std::vector<TableRow>& table,
                                         bool parentColumn) const;
  // The host objects of the layups' elements, by their ids.
  std::map<std::wstring, IModelObjectPtr> elementObjects() const;
  // Deletes the host objects of `before` that are no element of a layup now:
  // an element removed from its layup leaves the part with it, in the undo
  // step open, rather than stay behind, kept in no layup.
  static void deleteElementsLeft(const zmapi::IZenmarDocument3DPtr& doc,
                                 const std::map<std::wstring, IModelObjectPtr>& before,
                                 const std::map<std::wstring, IModelObjectPtr>& after);
  // Warns of every stored record that could not be read and of every value
  // read out of range, naming the object.
  void reportReadProblems() const;
  static void reportReadProblems(const BaseVisualEditor& editor,
                                 const std::function<void(const std::wstring&)>& warn);
  static void reportReadProblems(const ocm3D::RebuilderBaseImp& record, const std::wstring& name,
                                 const std::function<void(const std::wstring&)>& warn);

  IModelObjectPtr m_folderObj;
  std::function<zmapi::IUserFolderPtr()> m_makeFolder;
  ocm3D::CompositeModel m_model;
  std::vector<LayupParam> m_editors;
  unsigned m_activeLayup = kNone;
  LayupFilterType m_layupFilter;
  // Layups by their keys, as getLayupEditorById last found them, and the
  // number of layups then.
  mutable std::unordered_map<std::wstring, unsigned> m_layupsById;
  mutable std::size_t m_layupsByIdCount = 0;
  struct FilterVerdict {
    std::weak_ptr<ImpVisualCompEditor> layup;
    const void* elements = nullptr;
    std::size_t count = 0;
    bool passes = false;
  };
  mutable std::unordered_map<const ImpVisualCompEditor*, FilterVerdict> m_filterVerdicts;
};

}  // namespace vcm3D
