#pragma once
// The drape-net part of a ply split: on the source ply's drape net it
// places the fibres the ply is cut along (net fibres the user chose, or
// strips of a width with an optional overlap between neighbours), tells
// each new ply which of them bound it and which border carries the overlap,
// and finds one point inside each part the fibres divide the ply into.
#include "NetFiberBaseEditor.h"

#include "MbCartPoint3D.h"
#include "MbCurve3D.h"
#include "MbRect.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace ocm3D {
class PlyRebuilder;
class PlyBaseEditor;
}  // namespace ocm3D

namespace vcm3D {

class ImpNetDissectionEditor : public ocm3D::NetFiberBaseEditor {
public:
  // The side of every cut fibre its overlap lies on: toward smaller
  // offsets (left) or larger ones (right).
  enum class StartDissection : int { left = 0, right = 1 };
  // Where a new ply lies against its bounding fibres.
  enum class PlyPlace : int { before, between, after };

  // What the overlap does with the placed fibres: which end fibre is
  // dropped and the side the overlaps lie on.
  struct OverlapRule {
    bool dropFirst = false;
    bool dropLast = false;
    StartDissection side = StartDissection::left;
  };
  // The overlap rule for fibres from `first` to `last` (offsets) of a
  // type: leftSide lays overlaps to the left, rightSide to the right, each
  // away from the edge it starts at, so that the strip at that edge keeps
  // its width and every other takes the overlap (none is dropped: the last
  // fibre from the right side bounds the strip at the top edge, and without
  // it that strip and the next would be one strip wider than the material);
  // the other types by the gaps to the flat bounds, when they are known
  // (`flat`), else keeping `side`.
  static OverlapRule settleOverlap(ocm3D::PlySplitPositionType type, double first, double last,
                                   const std::optional<MbRect>& flat, double overlap, StartDissection side);
  // Of fibres sorted by offset, those that bound the place `c`: the first
  // above it and the last below it, each with the fibres within 0.01 of it
  // (one line); the first or last alone outside them.
  static std::vector<std::size_t> pickAround(double c, const std::vector<double>& sortedOffsets);
  // The border of a ply of `borders` movable borders that takes the
  // overlap; none when the ply has no border on the overlap's side.
  static std::optional<std::size_t> overlapBorder(PlyPlace place, StartDissection side, std::size_t borders);

  // Places the cut fibres and the overlap fibres on the ply's drape net
  // when they are out of date; true when they were placed anew (or found
  // none), so that the new plies bounded by the old ones are bounded again.
  bool createDissectionFibers(double sag, const ocm3D::PlyRebuilder& ply);
  // The cut fibres that bound a new ply: by its start point on the source
  // ply, the warp fibres, then the weft fibres.
  std::vector<ocm3D::NetFiber> getFibersForPly(const ocm3D::PlyRebuilder& newPly,
                                               const ocm3D::PlyRebuilder* sourcePly) const;
  // Gives a new ply its bounding fibres for cutting and, with an overlap
  // between strips, moves its border on the overlap's side out by it.
  void setCutFiber(ocm3D::PlyBaseEditor& newPly, const ocm3D::PlyRebuilder* sourcePly) const;
  // One point inside each part of the ply between neighbouring cut fibres,
  // strip after strip; none by the drape net, without a drape or without
  // the ply's flat bounds.
  std::vector<MbCartPoint3D> getPointsForPlyParts(const ocm3D::PlyRebuilder* ply, double sag) const;
  // Whether a cut fibre ends inside the ply, where its drape net stops (a
  // fold, a seam where the net met itself) short of the outline: the ply's
  // region would go on round that end, and the new plies on either side of
  // the fibre would not be parted there. A strip line, and a chosen net
  // fibre alike, says so by why its ends are where they are
  // (ocm3D::NetFiber::ends), however little short of the outline it stops;
  // one that ends at the ply's edge or at a dart passes. Worked out when
  // the fibres are placed (createDissectionFibers) and kept with them;
  // false without placed fibres, and for fibres given otherwise.
  bool cutFiberEndsInside() const;

  // A width of 0.01 or less is not taken. Each setter has the cut fibres
  // placed again.
  void setSplitWidth(double width);
  double getSplitWidth() const { return m_splitWidth; }
  void setUseOverlap(bool use);
  bool isUseOverLap() const { return m_isUseOverlap; }
  void setOverlapValue(double value);
  double getOverlapValue() const { return m_overlapValue; }
  StartDissection getStartDissection() const { return m_startDissection; }

private:
  double m_splitWidth = 1000.0;
  bool m_isUseOverlap = false;
  double m_overlapValue = 10.0;
  StartDissection m_startDissection = StartDissection::left;
  // The placed fibres the kept answer of cutFiberEndsInside is for (not
  // kept alive by it), and that answer.
  std::weak_ptr<const ocm3D::RebuiltFiberModel> m_checkedFibers;
  bool m_fiberEndsInside = false;
};

}  // namespace vcm3D
