/*
 * Lets the user change a process's values through hot points, of which one can be active under the
 * cursor and one sub-active for the in-place edit. A drag runs in order: setActiveHotPoint picks
 * the point and notes where it was grabbed, beginDragActiveHotPoint records the process's value,
 * moveActiveHotPoint turns a cursor ray into a new value, and finishDragActiveHotPoint ends it.
 * Dragged and typed values both pass through correctHPValueToDoubleEdit to applyValueFromHotPoint,
 * which by default refuses them.
 */
#include "HotPointProcess.h"

namespace vzx22 {

namespace {

constexpr double kPickPixels = 5.0;

}  // namespace

HotPointProcess::HotPointProcess() = default;

HotPointProcess::~HotPointProcess() = default;

zmapi::IZenmarDocument3DPtr HotPointProcess::getDocument() const {
  return {};
}

EditWidgetWrapPtr HotPointProcess::getEdit() {
  if (!m_edit) m_edit = std::make_shared<EditWidgetWrap>();
  return m_edit;
}

bool HotPointProcess::applyValueFromHotPoint(int, double) {
  return false;
}

double HotPointProcess::getValueForHotPoint(int) const {
  return 0.0;
}

void HotPointProcess::setRangeToSubActiveHotPoint(const EditWidgetWrapPtr& edit) {
  HotPointPtr hp = getSubActiveHotPoint();
  if (!edit || !hp) return;
  // The edit's present limits are the starting values, so an override of getHPRangeToDoubleEdit
  // that leaves one alone keeps it.
  double minVal = edit->getMin(), maxVal = edit->getMax();
  getHPRangeToDoubleEdit(hp->getId(), minVal, maxVal);
  edit->setRange(minVal, maxVal);
}

void HotPointProcess::getHPRangeToDoubleEdit(int, double&, double&) const {}

void HotPointProcess::correctHPValueToDoubleEdit(int, double&) const {}

bool HotPointProcess::setActiveHotPoint(const zmapi::IProcessPtr&, const MbCartPoint3D& point,
                                        const MbVector3D& vector, double scale) {
  // A scale of zero or less counts as 1.0. With a scale of 0.2 the reach is 5 * 0.2 = 1 model
  // unit.
  double tolerance = kPickPixels * (scale > 0.0 ? scale : 1.0);
  HotPointPtr nearest;
  double best = tolerance;
  for (const HotPointPtr& hp : m_hotPoints) {
    // Cleared before the visibility test, so that a hidden hot point cannot stay active from an
    // earlier pick.
    hp->setActive(false);
    if (!hp->isVisible() || !isVisibleHotPoints(hp->getId())) continue;
    double d = hp->distanceToRay(point, vector);
    // A point exactly at the tolerance still counts, and of two equally near the later in the list
    // wins.
    if (d <= best) {
      best = d;
      nearest = hp;
    }
  }
  m_dragging = false;
  if (!nearest) return false;
  nearest->setActive(true);
  m_grabValue = nearest->valueNearestTo(point, vector);
  return true;
}

bool HotPointProcess::moveActiveHotPoint(const MbCartPoint3D& point, const MbVector3D& vector, const MbVector3D&,
                                         double) {
  HotPointPtr hp = getActiveHotPoint();
  if (!hp) return false;
  // Only the shift since the grab counts, so the value does not jump to the cursor: a start value
  // of 10, grabbed at 12 and dragged to 15, gives 10 + (15 - 12) = 13.
  double value = m_startValue + (hp->valueNearestTo(point, vector) - m_grabValue);
  correctHPValueToDoubleEdit(hp->getId(), value);
  return applyValueFromHotPoint(hp->getId(), value);
}

void HotPointProcess::setVisibleHotPoints(bool visible) {
  for (const HotPointPtr& hp : m_hotPoints) hp->setVisible(visible);
}

bool HotPointProcess::isVisibleHotPoints(int) const {
  return true;
}

bool HotPointProcess::OnEndEdit() {
  HotPointPtr hp = getSubActiveHotPoint();
  EditWidgetWrapPtr edit = getEdit();
  if (!hp || !edit) return false;
  double value = edit->getDoubleVal();
  correctHPValueToDoubleEdit(hp->getId(), value);
  return applyValueFromHotPoint(hp->getId(), value);
}

void HotPointProcess::ShowEdit() {
  if (EditWidgetWrapPtr edit = getEdit()) edit->show();
}

void HotPointProcess::HideEdit() {
  if (EditWidgetWrapPtr edit = getEdit()) edit->hide();
}

void HotPointProcess::setHPValueByObject() {
  for (const HotPointPtr& hp : m_hotPoints) hp->updateByValue(getValueForHotPoint(hp->getId()));
}

HotPointPtr HotPointProcess::getActiveHotPoint() const {
  for (const HotPointPtr& hp : m_hotPoints)
    if (hp->isActive()) return hp;
  return nullptr;
}

HotPointPtr HotPointProcess::getSubActiveHotPoint() const {
  for (const HotPointPtr& hp : m_hotPoints)
    if (hp->isSubActive()) return hp;
  return nullptr;
}

void HotPointProcess::beginDragActiveHotPoint() {
  HotPointPtr hp = getActiveHotPoint();
  // The drag flag lets only the first event of a drag record the start value; otherwise each move
  // would add its whole shift to a value already moved.
  if (!hp || m_dragging) return;
  m_dragging = true;
  m_startValue = getValueForHotPoint(hp->getId());
}

void HotPointProcess::finishDragActiveHotPoint() {
  if (!m_dragging) return;
  m_dragging = false;
  if (HotPointPtr hp = getActiveHotPoint()) hp->setActive(false);
}

bool HotPointProcess::resetCurrentSubActiveHotPoint() {
  bool changed = false;
  for (const HotPointPtr& hp : m_hotPoints)
    if (hp->isSubActive()) {
      hp->setSubActive(false);
      changed = true;
    }
  return changed;
}

void HotPointProcess::clearPhantom() {
  for (const HotPointPtr& hp : m_hotPoints) hp->clearDrawing();
}

}  // namespace vzx22
