#pragma once
// Splits one ply of the active layup into several: by cut objects, by
// fibres of the ply's drape net, or into strips of a width with an overlap
// between neighbours, with one point inside each piece that becomes a new
// ply. The preview shows the new plies, the cut fibres and the overlaps;
// Enter adds the new plies after the layup's elements, designated after the
// source, and may remove the source, in one undo step.
#include "CompositeProcessBase.h"
#include "DrapeNetControls.h"

#include <memory>
#include <string>
#include <vector>

namespace vcm3D {

class ImpDissectionEditor;
class ImpVisualPlyEditor;

enum class SplitProcessState : int { unknown = 0, selCutObj = 1, selPoint = 2 };
enum class SplitProcessHoverCursor : int { empty = 0, warp = 1, weft = 2, cross = 3 };

class SplitVisualProcess : public CompositeProcessBase, public DrapeNetControls {
public:
  static constexpr int kCommand = 18;

  explicit SplitVisualProcess(CompositeAppMngPtr appMng);
  ~SplitVisualProcess() override;

  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return kCommand; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override;

  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  // With the method by the drape net, a click on the preview chooses the
  // net fibres under it, or no longer.
  bool receiveMouseDown(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr object) override;
  // Hovering over the net tells a warp fibre, a weft fibre or a crossing.
  bool beginMouseMove(vzx22::ProcPickData& pickData) override;
  using CompositeProcessBase::receiveMouseMove;
  bool receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) override {
    return beginMouseMove(pickData);
  }

  bool redrawPhantom() override;
  void updateHighlighting() override;

  // The panel.
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  void setEnableControls(bool enable) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) override;

  RenderPhantomPtr getRenderPhantom() const override { return m_visualData; }
  // The active element of the main editor's active layup, when a ply.
  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const override;

  std::shared_ptr<ImpDissectionEditor> getDissectionEditor() const;
  SplitProcessState getProcessState() const { return m_processState; }
  bool getDrawDrapeMode() const { return m_drawDrapeMode; }
  bool getSelectFibersMode() const { return m_selectFibersMode; }
  // Toggles a cut object.
  void addRemoveBorderObj(const zmapi::IModelObjectPtr& object);

private:
  // The host's cancel code turns the result into Esc.
  void calcProcessResult();
  // A full refresh: the preview, the warnings and the panel.
  void refresh();
  // The net fibres under the pick ray.
  std::vector<int> pickedIds(const vzx22::ProcPickData& pickData) const;
  void remakePhantom();
  bool showDrapeChecked() const;
  // Whether a new ply's designation (the source's with its number) is
  // another element's: Enter waits for another first number.
  bool newDesignationTaken(const ImpDissectionEditor& editor) const;
  // Whether strips by width would overlap by their width or more: each
  // strip would then be wider than its material by the overlap, and the
  // strips could not be cut from it.
  static bool overlapTooWide(const ImpDissectionEditor& editor);
  // Whether a cut fibre ends inside the source ply where its drape net
  // stops: the strips on either side of it would not be parted, and the
  // new plies' areas would not add up to the source's.
  static bool cutFiberEndsInside(const ImpDissectionEditor& editor);
  // The panel's commands by control: the method's buttons, and the cuts'
  // and the points' lists (false for a button the list does not have).
  void changeMethod(ImpDissectionEditor& editor, int buttonID);
  bool cutsCommand(ImpDissectionEditor& editor, int buttonID);
  bool pointsCommand(ImpDissectionEditor& editor, int buttonID);
  // The split's source changed on the panel: another layup (no ply chosen
  // in it yet), or the ply at that position of the layup.
  void changeLayup(ImpDissectionEditor& editor);
  void changePly(ImpDissectionEditor& editor, std::size_t position);

  SplitProcessState m_processState = SplitProcessState::unknown;
  bool m_drawDrapeMode = false;
  bool m_selectFibersMode = false;
  SplitProcessHoverCursor m_cursorTextShown = SplitProcessHoverCursor::empty;
  // The host's selection when the split started: Esc puts it back, as the
  // points the split selected go with the run.
  std::vector<zmapi::IZenmarAPIObjectPtr> m_selectionBefore;
};

}  // namespace vcm3D
