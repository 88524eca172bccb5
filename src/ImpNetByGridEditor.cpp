/*
 * Places fibres across a ply's drape net at set distances, either from a chosen net fibre or from
 * the bottom and top of the flattened ply. createShiftedFibers picks the way by split position
 * type and stores the result as the action-fibre model, which getFinalFibers reads back. By drape
 * net, the list starts with the chosen fibre as a reference, and getFinalFibers relies on that
 * order to drop it.
 */
#include "ImpNetByGridEditor.h"

#include "PlyRebuilder.h"

namespace vcm3D {

void ImpNetByGridEditor::createShiftedFibers(double sag, const ocm3D::PlyRebuilder& ply) {
  updateNetFibers(sag, ply);
  if (!doUpdateRebuiltModel(ocm3D::rdtActionFiber)) return;
  resetRebuiltModel(ocm3D::rdtActionFiber);
  std::vector<ocm3D::NetFiber> fibers;
  if (getSplitPositionType() == ocm3D::byDrapeNet) {
    fibers = createFiberNetByFiberNet(ply);
  } else {
    MbRect flat;
    if (ply.getGabaritRectifiedPly(sag, flat)) fibers = createFibersInPositions(ply, edgePositions(flat), true);
  }
  // The model was reset above, so finding nothing leaves no placed fibres instead of outdated
  // ones.
  if (fibers.empty()) return;
  setRebuiltModel(ocm3D::rdtActionFiber, ocm3D::createCutFiberRebuiltModel(std::move(fibers), ocm3D::rdtActionFiber));
}

std::vector<double> ImpNetByGridEditor::edgePositions(const MbRect& flat) const {
  // A net that could not be laid flat has no edges to measure from.
  if (flat.IsEmpty()) return {};
  const double s = getSplitOffset();
  const bool sign = getSplitSign();
  std::vector<double> positions{sign ? flat.top - s : flat.bottom + s};
  // Symmetry wins over the second shift when both are set. With bounds 0 to 100, offset 10 and
  // sign true, the first position is 90; symmetry adds 10, or else a second shift of 25 adds 25.
  if (m_useSymmetry)
    positions.push_back(sign ? flat.bottom + s : flat.top - s);
  else if (m_useSecondShift)
    positions.push_back(sign ? flat.bottom + m_secondShift : flat.top - m_secondShift);
  return positions;
}

std::vector<ocm3D::NetFiber> ImpNetByGridEditor::createFiberNetByFiberNet(const ocm3D::PlyRebuilder& ply) const {
  const std::vector<ocm3D::NetFiber>& selected = getSelectedNetFibers();
  const double x0 = selected.empty() ? 0.0 : selected.front().offset;
  const bool warp = selected.empty() || selected.front().isWarp;
  if (!ply.getDrapeNet() || ply.getDrapeNet()->isEmpty()) return {};
  const double s = getSplitOffset();
  const bool sign = getSplitSign();
  std::vector<double> positions{x0, sign ? x0 - s : x0 + s};
  if (m_useSymmetry)
    positions.push_back(sign ? x0 + s : x0 - s);
  else if (m_useSecondShift)
    positions.push_back(sign ? x0 + m_secondShift : x0 - m_secondShift);
  std::vector<ocm3D::NetFiber> fibers = createFibersInPositions(ply, {positions.front()}, warp);
  // The chosen fibre leads the list even where the net has no line at its
  // place, so that the final fibres always leave out exactly it.
  if (fibers.empty()) fibers.push_back({x0, warp, 0, nullptr});
  // A line broken by a dart comes in several pieces; one is kept, because getFinalFibers erases a
  // single entry.
  fibers.resize(1);
  for (std::size_t k = 1; k < positions.size(); ++k)
    for (ocm3D::NetFiber& fiber : createFibersInPositions(ply, {positions[k]}, warp)) fibers.push_back(std::move(fiber));
  return fibers;
}

std::vector<ocm3D::NetFiber> ImpNetByGridEditor::getFinalFibers() const {
  std::vector<ocm3D::NetFiber> fibers = getActionFibers();
  // Fibres measured from the edges have no reference at the front, so all of them stay.
  if (getSplitPositionType() == ocm3D::byDrapeNet && !fibers.empty()) fibers.erase(fibers.begin());
  return fibers;
}

}  // namespace vcm3D
