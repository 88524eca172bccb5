#pragma once
// The fibres of the curve-by-grid process on a ply's drape net: a chosen
// net fibre and fibres at shifts from it, or fibres at shifts from the edges
// of the flattened ply; optionally a mirror fibre or a fibre at a second
// shift.
#include "NetFiberBaseEditor.h"

#include <memory>
#include <vector>

namespace ocm3D {
class PlyRebuilder;
}

namespace vcm3D {

class ImpNetByGridEditor : public ocm3D::NetFiberBaseEditor {
public:
  bool m_useSecondShift = false;
  bool m_useSymmetry = false;
  double m_secondShift = 0.0;

  // Brings the net fibres up to date and, when they are out of date, places
  // the fibres again.
  void createShiftedFibers(double sag, const ocm3D::PlyRebuilder& ply);
  // The chosen net fibre and the fibres at shifts from it; none without a
  // drape net.
  std::vector<ocm3D::NetFiber> createFiberNetByFiberNet(const ocm3D::PlyRebuilder& ply) const;
  // The offsets across the flattened ply measured from its edges; none when
  // the flat bounds could not be worked out.
  std::vector<double> edgePositions(const MbRect& flat) const;
  // The placed fibres that become curves: all but the chosen net fibre.
  std::vector<ocm3D::NetFiber> getFinalFibers() const;
};

}  // namespace vcm3D
