#pragma once
// The object model's checks of a ply, a zone and the darts of a ply's
// layup. Each check records what it finds as the element's warnings (its
// summary warning and its dart warnings), replacing what the same check
// found before, and answers true when it found nothing.
#include "Ocm3DExport.h"
#include "IRebuilderResult.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ocm3D {
class RebuilderBaseImp;
}

class OCM3D_EXPORT PlyChecker {
public:
  explicit PlyChecker(std::shared_ptr<ocm3D::RebuilderBaseImp> element) : m_element(std::move(element)) {}

  // A ply whose material gives it no thickness or no weight
  // (wt_errorWidthMaterial).
  bool checkPlyMaterialProblem(double sag);
  // A ply without an area to lay flat (wt_errorRectify).
  bool checkPlyContourProblem(double sag);
  // A ply whose cuts or start point were deleted (wt_missing) or whose last
  // rebuild failed (wt_errorBuild); and, for each dart of its layup, a
  // deleted point (wt_missing), a point on the border that is not on the
  // ply's border (wt_errorBoundPoint) or a point on the surface outside the
  // ply (wt_errorShellPoint).
  bool checkPlyGeometryProblem();
  // A ply that crosses the border of a zone of its layup (wt_zoneViolation):
  // it shares some but not all of its area with the zone, nor holds it all.
  bool checkPlyZoneProblem();
  // A piece of a split ply whose joint with its neighbours runs through a
  // zone of its layup (wt_zoneViolation): a point of its outline along one
  // of its cuts (or the net fibres that cut it) lies inside the zone, away
  // from the zone's border. Leaves a zone warning of checkPlyZoneProblem as
  // it is when the joints are clear.
  bool checkSplitZoneProblem();
  // A zone whose cuts or start point were deleted (wt_missing), whose
  // last rebuild failed (wt_errorBuild), or that has no plies
  // (wt_errorLayup).
  bool checkZoneProblem();
  // A dart of the ply's layup whose point on the border lies inside a zone
  // (a dart warning wt_zoneViolation).
  bool checkDartZoneProblem(std::uint32_t dartId);

  bool hasDartWarnings(std::uint32_t dartId) const;
  bool hasDartWarning(std::uint32_t dartId, ocm3D::WarningType type) const;
  bool hasAnyDartWarning() const;
  void getWarnings(std::vector<ocm3D::WarningDartData>& dartWarnings, ocm3D::WarningData& warning) const;

private:
  // Records `found` as the summary warning when it is one, else forgets a
  // summary warning of any of `kinds`.
  void record(const ocm3D::WarningData& found, std::initializer_list<ocm3D::WarningType> kinds);
  // Replaces the dart warnings of `kinds` (of `dartId` only, when given) by
  // `found`.
  void recordDarts(std::vector<ocm3D::WarningDartData> found, std::initializer_list<ocm3D::WarningType> kinds,
                   std::optional<std::uint32_t> dartId = std::nullopt);

  std::shared_ptr<ocm3D::RebuilderBaseImp> m_element;
};
