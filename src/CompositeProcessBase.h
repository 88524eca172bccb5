#pragma once
// The base of every property-panel process of the module: its life in one
// undo step, its buttons, picking and the redraws after a pick, the source
// lists of layups and plies, the balloons of rebuild errors and warnings,
// and the hooks to the preview.
#include "Commands.h"
#include "CompositeSelected.h"
#include "GlobalDefines.h"
#include "Render.h"

#include "EditHelpers.h"
#include "EditorKeeper.h"
#include "HotPointProcess.h"
#include "ProcessBase.h"
#include "Undo3DHelper.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ocm3D {
class ICommonBaseEditor;
}

namespace vcm3D {
class IViewVisualEditor;
class IVisualEditor;
class ImpVisualCompositeEditor;

// The pick states shared by the ply-like processes.
enum class CompositeProcessState : int {
  unknown = 0,
  mainObj = 1,
  point = 2,
  cutObjs = 3,
  direction = 4,
  selLCS = 5,
  refObjLeader = 6,
  selCenterCS = 7,
  selMarkers = 8,
  selHoles = 9,
};
}  // namespace vcm3D

// How a process ended.
enum class CompositeProcessResult : int { unknown = 0, enter = 1, esc = 2, brush = 3, subProcess = 4 };


class CompositeProcessBase : public vzx22::ProcessBase, public vzx22::HotPointProcess {
public:
  static constexpr int clickInControl = 0;
  static constexpr int delButton = 2;

  explicit CompositeProcessBase(CompositeAppMngPtr appMng);
  ~CompositeProcessBase() override;

  // Life, buttons and undo.
  using vzx22::ProcessBase::init;
  bool init() override;
  virtual bool init(const std::wstring& xmlContext);
  // Takes the undo scope the command opened before it read the model, so
  // that what the command made on the way (the composite folder of a part
  // that had none) belongs to the run: Esc discards it with the rest.
  void adoptUndoScope(Undo3DHelperPtr scope) { m_adoptedUndo = std::move(scope); }
  virtual bool initObj();
  // Whether the process works on a selection of layups and elements (a ply
  // list, layups ticked, elements marked): initObj makes it from the plies'
  // source. A process that edits one element of the active layup makes
  // none: building it reads every element's key, which such a process
  // never looks at.
  virtual bool worksOnSelection() const { return true; }
  virtual void setIsEdit(bool isEdit);
  std::optional<bool> isEditComp(bool defaultValue) const;
  bool OnButtonClick(int buttonID) override;
  bool OnButtonUpdate(int buttonID, bool& enable, int& check) override;
  virtual bool getEnterEnable() const { return m_enterEnable; }
  vzx22::SpecPropertyToolBarEnum getSpecToolBarType() const override;
  std::wstring getHint() const override;
  int getContextMenuID() const override;
  bool OnCommandHelp(int id) override;
  zmapi::IZenmarDocument3DPtr getDocument() const override;
  virtual ocm3D::EditorKeeperPtr getWorkEditor() const { return m_editor; }
  // The work editor as a T, shared with its keeper; empty when there is none
  // or it is of another class.
  template <class T>
  std::shared_ptr<T> getEditor() const {
    return m_editor ? m_editor->getEditor<T>() : nullptr;
  }
  bool updateControls() override;
  void initSelection() override;
  virtual int getHelpID() const = 0;

  // Picking.
  bool FilterObject(zmapi::IModelObjectPtr object) const override;
  vzx22::FilterResult filterProcessObjs(zmapi::IZenmarAPIObjectPtr filterObj) const override;
  bool CreateTakeObject(zmapi::IModelObjectPtr object) override;
  bool PlacementChange(zmapi::IModelObjectPtr obj) override;
  bool ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs, int selectionType) override;

  // Mouse and hot points.
  using vzx22::ProcessBase::receiveMouseDown;
  using vzx22::ProcessBase::receiveMouseMove;
  bool receiveMouseDown(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr selectObj) override;
  bool receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr selectObj) override;
  virtual bool receiveMouseMove(zmapi::IZenmarAPIObjectPtr selectObj);
  bool beginMouseMove(vzx22::ProcPickData& pickData) override;
  bool receiveMouseDrag(vzx22::ProcPickData& pickData) override;
  bool receiveMouseUp(const MbCartPoint3D& pnt, const MbVector3D& vec, double scale, bool endDrag) override;
  virtual void CalcCursorText(std::wstring&) const {}
  void ShowCursorText();
  void initManipulator(bool visibleAxisX, bool visibleAxisY, bool visibleAxisZ, bool visibleConturXY,
                       bool visibleConturXZ, bool visibleConturYZ, bool visibleOrigin, bool editable, bool activate,
                       bool visible);
  // Sets the host process option the module's editing processes run with.
  void setEditingProcessOption();
  // The panel of a process that edits elements in place: the nested
  // process's panel while one runs; else the process's tabs, then what
  // needs the host process, which exists once the panel is built: the
  // manipulator (axes X and Z, inactive), the editing option, the first
  // preview, the highlighting, the manipulator's and hot points' places.
  void createEditingPanel();
  // The tabs createEditingPanel builds.
  virtual void createTabs() {}

  // The preview.
  virtual void createPhantom();
  bool redrawPhantom() override;
  void destroyPhantom() override;
  virtual void setVisiblePhantom(bool) {}
  void highlightPhantomFace(std::uint32_t index);
  void setAllPhantomColors();

  // Source lists and selection.
  virtual std::shared_ptr<vcm3D::ImpVisualCompositeEditor> getPliesSource() const;
  ImpVisualCompEditorPtr getActiveLayupEditor() const;
  void createSourceControls(int plySourceGroupID, bool mutiSelectLayup);
  // Takes the part of a picked object, when it holds composite layups, as
  // the source of plies: `part` becomes it, `structure` its layups that pass
  // `filter`, and the selection lists theirs. False, nothing changed, for an
  // object of no such part.
  bool takeSourcePart(const zmapi::IZenmarAPIObjectPtr& object, const LayupFilterType& filter, zmapi::IPartPtr& part,
                      std::shared_ptr<vcm3D::ImpVisualCompositeEditor>& structure);
  void updateSourceControls();
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;
  virtual bool changeLayupSourceControlValue(const std::wstring& value);
  // Moves the new element the process makes (the active one) into the layup
  // of that name; the host object made for it before goes.
  void moveNewElementToLayup(const std::wstring& layupName);
  virtual bool anySelected() const;
  virtual bool getActiveSelection(std::vector<bool>& sel) const;
  virtual void setActiveSelection(const std::vector<bool>& sel);
  void updateHighlighting() override;

  // Messages and registration.
  // Whether `designation` is already another layup's or element's of the
  // part than `self`'s; a balloon then says so, and the panel keeps the
  // field's old value and writes nothing.
  bool refuseTakenDesignation(const std::wstring& designation, const ocm3D::ICommonBaseEditor* self) const;
  // Whether another layup or element than `self` carries `designation`:
  // those the command loaded. A process whose command loads the layups
  // without their elements looks at the rest of the part too.
  virtual bool isDesignationTaken(const std::wstring& designation, const ocm3D::ICommonBaseEditor* self) const;
  virtual void showErrors() const;
  virtual bool showWarning(int headerStringId) const;
  void warningToBalloon(const ocm3D::WarningData& warning, int headerStringId) const;
  void addDescriptionOfProperties();
  void onCheckUncheckLayups(std::shared_ptr<vcm3D::IViewVisualEditor> editor, std::wstring name, bool check,
                            std::vector<bool>& inv);

  CompositeProcessResult getProcessResult() const { return m_processResult; }
  const std::wstring& getXmlContext() const { return m_xmlContext; }
  const vcm3D::CompositeSelectionPtr& getCompositeSelection() const { return m_compSelection; }
  std::shared_ptr<vcm3D::CompositeAppMng> getCompositeAppMng() const;
  const RenderPhantomPtr& getVisualData() const { return m_visualData; }

protected:
  // The rule most processes restart by: back to the navigator when the
  // navigator started the process; otherwise, after creating with Enter, the
  // host is asked to run the create command again.
  void restartAfter(int createCommand);
  // The host reports the process cancelled: the outcome becomes esc.
  void takeHostCancel();
  // Ends a run the user did not confirm (Esc, also after the copy-properties
  // pick started, or the host ending it for another command): the edited
  // object drops what it shows of the run and the run's undo step is
  // discarded, so nothing the run made or changed stays. The answer is
  // Cancel (2) after Esc and UnknownError (1) for a run that ended with no
  // outcome.
  vzx22::CommandResult cancelRun(vcm3D::IVisualEditor* editor);
  // The redraws after an accepted pick, in their order.
  void redrawAfterPick();
  // Offers each object selected before the process started to the pick
  // filter and then as a pick; true when any pick was taken.
  bool takePreSelection();
  // The visible elements of the selected layups, as the ply list shows them.
  std::vector<std::wstring> visibleSelectedElementIds() const;
  // The row of the ply list a tick changed since the list was last brought
  // up to date, with the element's selection record and editor (the editor
  // empty for an element the layup no longer has): a process that shows
  // what is ticked changes what the one row changed. Empty when the list is
  // to be filled whole.
  struct SourceTick {
    int row = -1;
    vcm3D::ElementSelectionPtr record;
    std::shared_ptr<vcm3D::IVisualEditor> editor;
  };
  std::optional<SourceTick> pendingSourceTick() const;
  // The next fill of the ply list fills it whole.
  void forgetSourceTick() { m_sourceRows.ticked = -1; }
  // The feature is open for editing in the host from now until
  // endFeatureEdit or the end of the process; an edit the process still has
  // open ends first.
  void beginFeatureEdit(const zmapi::IFeaturePtr& feature);
  void endFeatureEdit() { m_featureEdit.reset(); }

  std::wstring m_xmlContext;
  ocm3D::EditorKeeperPtr m_editor;
  RenderPhantomPtr m_visualData;
  CompositeProcessResult m_processResult = CompositeProcessResult::unknown;
  bool m_enterEnable = false;
  std::uint32_t m_needRebuiltModels = 1;
  vcm3D::CompositeSelectionPtr m_compSelection;
  Undo3DHelperPtr m_undoHlp;
  // The undo scope the command opened before it read the model (see
  // adoptUndoScope); init takes it as the run's scope.
  Undo3DHelperPtr m_adoptedUndo;

private:
  // The ply list as last filled: the records of the layups chosen it lists
  // (each with its element list as it was) and, row by row, the element's
  // selection record and editor. A tick changes its own row; the list is
  // filled again when the layups chosen or their element lists change.
  struct SourceLayup {
    const vcm3D::ILayupSelection* record = nullptr;
    const vcm3D::ElementSelectionPtr* elements = nullptr;
    std::size_t count = 0;
    bool operator==(const SourceLayup&) const = default;
  };
  struct SourceRows {
    const vcm3D::ICompositeSelection* selection = nullptr;
    std::vector<SourceLayup> layups;
    std::vector<SourceTick> rows;
    int ticked = -1;
  };
  std::vector<SourceLayup> chosenSourceLayups() const;
  // The rows still stand for the selection's records and the list shows them.
  bool sourceRowsCurrent(const zmapi::SmartPtr<zmapi::IPropertyEditList>& list) const;
  void fillPlySourceList(const zmapi::SmartPtr<zmapi::IPropertyEditList>& list);

  EditFeatureHelperPtr m_featureEdit;
  SourceRows m_sourceRows;
};
