/*
 * Turns fibres of a ply's drape net into plain curves of the part. The setters pass their values
 * to m_netFiberEditor and mark its fibre model for rebuilding; the fibres themselves are placed in
 * analyseModel, once the ply has been analysed, and createCurve reads the final ones from the same
 * net editor. The ply is not stored: getPlyEditor looks it up from the layup each time and may
 * give null. Changing the layup or the ply clears the fibres.
 */
#include "ImpCurveByGridEditor.h"

#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"

namespace vcm3D {

void ImpCurveByGridEditor::setLayupEditor(std::shared_ptr<ImpVisualCompEditor> layup) {
  if (layup == m_layupEditor) return;
  m_layupEditor = std::move(layup);
  m_netFiberEditor->clearFibers();
}

std::shared_ptr<ImpVisualPlyEditor> ImpCurveByGridEditor::getPlyEditor() const {
  if (!m_layupEditor) return nullptr;
  return m_layupEditor->getElementEditor<ImpVisualPlyEditor>(m_layupEditor->getActiveElement());
}

void ImpCurveByGridEditor::setPlyAt(std::size_t position) {
  if (!m_layupEditor || position >= m_layupEditor->getElements().size()) return;
  // The active element may be something other than a ply; getPlyEditor is then null and the call
  // goes on to activate the position, although the index is the same.
  if (position == m_layupEditor->getActiveElement() && getPlyEditor()) return;
  m_layupEditor->setActivePlyAt(position);
  m_netFiberEditor->clearFibers();
}

bool ImpCurveByGridEditor::setFibersByID(const std::vector<int>& ids) {
  // Ids that are not net fibres are dropped before the count, so one fibre picked along with other
  // things still counts as one. With none or two left the former choice stays as it was.
  const std::vector<int> net = m_netFiberEditor->takeNetFiberIdsOnly(ids);
  if (net.size() != 1) return false;
  m_netFiberEditor->setSelectedNetFiberIds(net);
  resetFibers();
  return true;
}

void ImpCurveByGridEditor::setSplitPositionType(ocm3D::PlySplitPositionType type) {
  if (type == m_netFiberEditor->getSplitPositionType()) return;
  constexpr double kEdgeShift = 10.0;
  m_netFiberEditor->setSplitPositionType(type);
  // Reached on a real change of type only: a shift of 25 set by hand is replaced by 10 or 0 when
  // the type changes, but survives a repeated call with the same type.
  m_netFiberEditor->setSplitOffset(type == ocm3D::byDrapeNet ? 0.0 : kEdgeShift);
  resetFibers();
}

void ImpCurveByGridEditor::setCurveShift(double shift) {
  m_netFiberEditor->setSplitOffset(shift);
  resetFibers();
}

void ImpCurveByGridEditor::setShiftDirection(bool sign) {
  m_netFiberEditor->setSplitSign(sign);
  resetFibers();
}

void ImpCurveByGridEditor::setUseSecondShiftDirection(bool use) {
  m_netFiberEditor->m_useSecondShift = use;
  resetFibers();
}

void ImpCurveByGridEditor::setSecondShift(double shift) {
  m_netFiberEditor->m_secondShift = shift;
  resetFibers();
}

void ImpCurveByGridEditor::setUseSymmetry(bool use) {
  m_netFiberEditor->m_useSymmetry = use;
  resetFibers();
}

void ImpCurveByGridEditor::forceDrapeRedraw() {
  m_netFiberEditor->clearFibers();
  clearDrapeShellResult();
}

std::vector<zmapi::IModelObjectPtr> ImpCurveByGridEditor::createCurve(const zmapi::IPartPtr& part) const {
  std::vector<zmapi::IModelObjectPtr> curves;
  std::shared_ptr<ImpVisualPlyEditor> ply = getPlyEditor();
  if (!ply) return curves;
  // Each curve is laid onto the ply's surface, off which the fibre's chords
  // between the net's nodes run.
  const SPtr<MbFaceShell> shell = ply->getFaceShellForAnalyse();
  for (const ocm3D::NetFiber& fiber : m_netFiberEditor->getFinalFibers()) {
    const SPtr<MbCurve3D> line = shell ? ocm3D::laidOnShell(*shell, fiber.curve.get()) : fiber.curve;
    // A curve the host fails to create is left out, so the result can be shorter than the list of
    // fibres and its indexes need not match theirs.
    if (zmapi::IModelObjectPtr curve = cu::CreateUnhistoredCurve(line, part, ocm3D::FiberLineAttrName))
      curves.push_back(curve);
  }
  return curves;
}

void ImpCurveByGridEditor::setNeedRebuiltModels(std::uint32_t mask) {
  if (std::shared_ptr<ImpVisualPlyEditor> ply = getPlyEditor()) ply->setNeedRebuiltModels(mask);
  m_netFiberEditor->setNeedRebuiltModels(mask);
}

void ImpCurveByGridEditor::getFaces(std::vector<SPtr<MbFace>>& faces) const {
  if (std::shared_ptr<ImpVisualPlyEditor> ply = getPlyEditor()) ply->getFaces(faces);
}

ocm3D::AnalysisLines ImpCurveByGridEditor::analyseModel(double sag, ocm3D::AnalysisType type,
                                                         ocm3D::IProgressIndicator* progress) {
  std::shared_ptr<ImpVisualPlyEditor> ply = getPlyEditor();
  if (!ply) return {};
  // The net is clipped to the ply's outline: a ply not rebuilt yet is first.
  if (!ply->getRegion()) ply->updateModel(sag);
  ocm3D::AnalysisLines lines = ply->analyseModel(sag, type, progress);
  m_netFiberEditor->createShiftedFibers(sag, *ply);
  return lines;
}

void ImpCurveByGridEditor::clearDrapeShellResult() {
  if (std::shared_ptr<ImpVisualPlyEditor> ply = getPlyEditor()) ply->clearDrapeShellResult();
}

}  // namespace vcm3D
