// The dart in the view: its three hot points (the two shift widths and the
// end of a section dart's cut) with their in-place edit, the manipulator
// that turns a section dart's bound angle, the mouse events for them, and
// the highlighting of the border and of the layup's other plies.
#include "DartVisualProcess.h"

#include "ImpVisualCompEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"

#include "Manipulator3DHelper.h"
#include "res/ResourceIds.h"

#include <cmath>
#include <list>
#include <set>

namespace vcm3D {

namespace {

constexpr double kHalfTurn = 180.0;

// Works on a copy, so the dart's own placement is not changed.
MbPlacement3D transformed(const MbPlacement3D& place, const MbMatrix3D& matrix) {
  MbPlacement3D moved = place;
  moved.Transform(matrix);
  return moved;
}

}  // namespace

void DartVisualProcess::createHotPoints() {
  // Lets the method be called again without adding a second set of points.
  if (!m_hotPoints.empty()) return;
  for (int id : {pt_Width1, pt_Width2, pt_CutEnd})
    m_hotPoints.push_back(std::make_shared<vzx22::HotPoint>(getDocument(), id, false, false, true));
}

bool DartVisualProcess::isVisibleHotPoints(int hpType) const {
  auto dart = dartEditor();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  // While the drape is shown, all hot points are hidden.
  if (!dart || !layup || m_DrawDrapeMode) return false;
  if (!layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::PlyRebuilder>(layup->getActiveElement())) return false;
  // A trajectory dart has no hot points: its widths stand on its curve.
  if (!dart->getPoint(ocm3D::dpt_onBound).first || dart->getMethod() == ocm3D::dm_trajectory) return false;
  // Relies on the order of the ids: the two width points must not lie above pt_Width2 and
  // pt_CutEnd must, or the cut's end would also appear on a two-point dart.
  return hpType <= pt_Width2 || dart->getMethod() == ocm3D::dm_section;
}

bool DartVisualProcess::updateHotPoints() {
  auto dart = dartEditor();
  for (const vzx22::HotPointPtr& hotPoint : m_hotPoints) {
    const int id = hotPoint->getId();
    bool visible = isVisibleHotPoints(id);
    // The line is laid anew just for a point that is not active. An active point keeps its line
    // and follows the value alone, since shifting the origin in the middle of a drag would change
    // what the dragged distance means.
    if (visible && !hotPoint->isActive()) {
      MbPlacement3D place;
      if (dart && dart->getHotPointParam(id, place)) {
        // The line's origin lies where the value is 0, so that the hot
        // point stands at the placement and moves with its value.
        const double value = getValueForHotPoint(id);
        // With the placement 7 along the axis and a value of 5, the line starts at 2, and
        // updateByValue(5) brings the point back to 7.
        hotPoint->setLine(place.GetOrigin() - place.GetAxisZ() * value, place.GetAxisZ());
        hotPoint->updateByValue(value);
      } else {
        // The dart gives no placement for this point, so it is hidden rather than left at an old
        // position.
        visible = false;
      }
    }
    if (visible && hotPoint->isActive()) hotPoint->updateByValue(getValueForHotPoint(id));
    hotPoint->setVisible(visible);
    if (visible) {
      hotPoint->refresh();
    } else {
      hotPoint->clearDrawing();
    }
  }
  return false;
}

double DartVisualProcess::getValueForHotPoint(int hpType) const {
  auto dart = dartEditor();
  if (!dart) return 0.0;
  switch (hpType) {
    case pt_Width1: return dart->getFirstShiftWidth();
    case pt_Width2: return dart->getSecondShiftWidth();
    case pt_CutEnd: return dart->getShift();
    default: return 0.0;
  }
}

// Takes a value from a hot point into the dart and returns false when it is refused, in which case
// the dart is unchanged and nothing is redrawn.
bool DartVisualProcess::applyValueFromHotPoint(int hpType, double val) {
  auto dart = dartEditor();
  if (!dart || !std::isfinite(val)) return false;
  auto refresh = [this] {
    // Set before redrawPhantom, which may reach redrawDrape, where the flag is used up.
    m_resetDrapeShellResult = true;
    redrawPhantom();
    updateHotPoints();
    updateControls();
  };
  if (hpType == pt_Width1 || hpType == pt_Width2) {
    // A width is no less than nothing; a symmetrical dart keeps both halves equal.
    const double width = std::max(val, 0.0);
    if (hpType == pt_Width1 || dart->isSymmetrical()) dart->setFirstShiftWidth(width);
    if (hpType == pt_Width2 || dart->isSymmetrical()) dart->setSecondShiftWidth(width);
    refresh();
    return true;
  }
  if (hpType != pt_CutEnd) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  auto ply = layup ? layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::PlyRebuilder>(layup->getActiveElement())
                   : nullptr;
  if (!ply) return false;
  ocm3D::DartData data;
  ply->getDartData(dart->getDartModelId(), data);
  // The cut cannot run past the dart's curve in the active ply. Unlike a width, a value outside is
  // refused, not clamped: for a length of 120, 120 is taken while 120.5 and -1 are not.
  if (val < 0.0 || val > data.getLength()) return false;
  dart->setShift(val);
  refresh();
  return true;
}

void DartVisualProcess::UpdateDoubleEdit() {
  if (!m_visualData) {
    HideEdit();
    return;
  }
  vzx22::EditWidgetWrapPtr edit = getEdit();
  if (!edit) return;
  // The in-place field belongs to the sub-active hot point, the last one clicked or dragged;
  // without a visible one there is nothing to edit.
  vzx22::HotPointPtr sub = getSubActiveHotPoint();
  auto dart = dartEditor();
  if (!sub || !isVisibleHotPoints(sub->getId()) || !dart) {
    HideEdit();
    return;
  }
  MbPlacement3D place;
  if (!dart->getHotPointParam(sub->getId(), place)) return;
  // The dart's placement is carried through the document's in-place matrix before the field is put
  // there.
  edit->setPlacement(transformed(place, ZenmarAppl::GetInplaceMatrix(getDocument())));
  edit->setDoubleVal(getValueForHotPoint(sub->getId()));
  setRangeToSubActiveHotPoint(edit);
  ShowEdit();
}

bool DartVisualProcess::OnEndEdit() {
  const bool taken = vzx22::HotPointProcess::OnEndEdit();
  // A value that was not taken left the dart as it was, so there is nothing to redraw.
  if (taken) {
    redrawPhantom();
    updateManipulator();
    UpdateDoubleEdit();
  }
  return taken;
}

bool DartVisualProcess::receiveMouseUp(const MbCartPoint3D&, const MbVector3D&, double, bool) {
  getMouseDownPick().flag = false;
  // The point just used becomes the sub-active one, which UpdateDoubleEdit below needs in order to
  // show the field beside it. A plain click therefore opens the field as well.
  if (vzx22::HotPointPtr active = getActiveHotPoint()) {
    resetCurrentSubActiveHotPoint();
    active->setSubActive(true);
  }
  if (isDragActiveHotPoint()) {
    finishDragActiveHotPoint();
    redrawPhantom();
    updateHotPoints();
    updateManipulator();
  }
  UpdateDoubleEdit();
  return true;
}

bool DartVisualProcess::receiveMouseDrag(vzx22::ProcPickData& pickData) {
  const bool dragged = CompositeProcessBase::receiveMouseDrag(pickData);
  // The point is marked once the base has accepted the drag, so the field later follows the point
  // being dragged.
  if (vzx22::HotPointPtr active = getActiveHotPoint(); dragged && active) {
    resetCurrentSubActiveHotPoint();
    active->setSubActive(true);
  }
  return dragged;
}

// ---------------------------------------------------------------- manipulator

void DartVisualProcess::updateManipulator() {
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  auto dart = dartEditor();
  if (!manipulator || !dart) return;
  MbPlacement3D place;
  // Just a section dart has a bound angle to turn, and it must also be able to give a placement;
  // otherwise the manipulator is hidden.
  const bool shown = dart->getMethod() == ocm3D::dm_section && dart->getPlace(place);
  if (shown) manipulator->setPlacement(place);
  manipulator->setVisibleManipulator(shown);
}

// The bound angle turns with the manipulator; whatever the step, the angle
// stored is folded into [0, 180], the range of the angle field.
bool DartVisualProcess::RotateManipulator(int, double, double, double, double, double, double, double angle, bool) {
  auto dart = dartEditor();
  if (!getManipulator() || !dart || !std::isfinite(angle)) return false;
  double a = dart->getAngle() - angle;
  // The bounds themselves are kept, so 180 stays 180 and does not become 0. A result of 200 folds
  // to 20; a result of -20 stays -20 after fmod, which keeps the sign, and the added half turn
  // makes it 160.
  if (a < 0.0 || a > kHalfTurn) {
    a = std::fmod(a, kHalfTurn);
    if (a < 0.0) a += kHalfTurn;
  }
  dart->setAngle(a);
  m_resetDrapeShellResult = true;
  redrawPhantom();
  updateHotPoints();
  updateManipulator();
  updateControls();
  return true;
}

// The dart does not move with the manipulator, so the handle is put back at the dart's placement.
bool DartVisualProcess::MoveManipulator(int, double, double, double, double, bool) {
  updateManipulator();
  return true;
}

bool DartVisualProcess::ChangeManipulatorValue(int manipulatorId, int, double) {
  return manipulatorId == ID_EDIT_HOT_POINTS && OnEndEdit();
}

// ---------------------------------------------------------------- highlighting

zmapi::IModelObjectPtr DartVisualProcess::getPlyBorderObject() const {
  if (auto dart = dartEditor()) {
    // A border reported as missing is passed over, and the layup's cutting curve is used instead.
    auto [border, missing] = dart->getDartBorder();
    if (border && !missing) return border;
  }
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return nullptr;
  bool specified = false;
  return layup->getCut(specified);
}

void DartVisualProcess::updateHighlighting() {
  CompositeProcessBase::updateHighlighting();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (m_visualData && layup) {
    // A set, so that an id shared by several plies is passed on once.
    std::set<int> ids;
    for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i) {
      // The active ply is left out so that it keeps its normal look in the preview.
      if (i == layup->getActiveElement()) continue;
      if (auto ply = layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::PlyRebuilder>(i))
        m_visualData->getPolysIDs(ply, ids);
    }
    const std::list<int> list(ids.begin(), ids.end());
    auto show = getProcessTool().getControl<zmapi::IPropertyCheckBox>(IDS_SHOW_DARTS);
    // If the check box does not exist, the other plies are hidden, the same as when it is not
    // checked.
    if (show && show->GetCheck()) {
      m_visualData->highlight(list, zmapi::zmECChooseObject2, 2);
    } else {
      m_visualData->setVisible(list, false);
    }
  }
  // Done outside the block above, so the border is marked even when there is no preview.
  if (IModelObjectPtr border = getPlyBorderObject()) getHighlighter().SelectObject(border);
}

}  // namespace vcm3D
