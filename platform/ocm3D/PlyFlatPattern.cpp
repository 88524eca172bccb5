/*
 * Lays a ply out flat in three steps: one gathers the ply's inputs into a job, one develops the
 * pattern from that job alone, and one stores the pattern in the ply's state and hands out its
 * contours. calcRectify runs them in that order. Markers are flattened through the stored pattern,
 * so they come out empty until a pattern has been taken.
 */
#include "PlyRebuilder.h"

#include "HostGeometry.h"

#include <algorithm>

namespace ocm3D {

std::vector<SPtr<MbContour>> PlyRebuilder::calcRectify(double sag, RectifyRoundType roundType, double radius,
                                                       double minAngle) {
  return takeFlatPattern(developFlat(rectifyJob(sag, roundType, radius, minAngle)));
}

PlyRebuilder::RectifyJob PlyRebuilder::rectifyJob(double sag, RectifyRoundType roundType, double radius,
                                                  double minAngle) const {
  RectifyJob job;
  job.shell = getFaceShellForAnalyse();
  if (!state().m_region || !job.shell) return job;
  MbPlacement3D place;
  // A failed getPlace ends the job only when fibreReferenceProblem gives a reason; otherwise the
  // frame keeps its initial fibre direction.
  if (getPlace(place)) {
    job.frame.fibre = place.GetAxisX();
  } else if (!fibreReferenceProblem().empty()) {
    return job;  // no fibre to lay the pattern along
  }
  // Set only past both early returns; developFlat gives no pattern without it.
  job.ready = true;
  // The job holds its own copy, so replacing the state's region later leaves it unchanged.
  job.region = std::make_shared<const ShellRegion>(*state().m_region);
  job.frame.start = startParam(*job.shell);
  // A darted ply is laid flat through its darted net.
  job.exactFirst = m_ignoreDarts || m_darts.empty();
  // Prepared even when the exact way goes first, since developFlat falls back to the net if that
  // gives nothing.
  job.drape = drapeJob();
  job.sag = sag;
  job.warnShear = drapeAngles().first;
  job.roundType = roundType;
  job.radius = radius;
  job.minAngle = minAngle;
  if (roundType == rtExceptCut)
    for (const WrapSomethings* handles : {&m_cuts, &m_boundaryCuts})
      for (const WrapSomething& handle : *handles)
        if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) {
          job.cuts.emplace_back();
          curve->GetVertices(job.cuts.back());
        }
  return job;
}

std::optional<FlatPattern> PlyRebuilder::developFlat(const RectifyJob& job) {
  if (!job.ready) return std::nullopt;
  std::optional<FlatPattern> flat;
  if (job.exactFirst) flat = developExactly(*job.shell, *job.region, job.frame);
  if (!flat) {
    auto net = std::make_shared<DrapeNet>();
    if (job.drape.ready) *net = computeDrapeNet(*job.drape.surface, job.drape.input);
    flat = developByNet(*job.shell, *job.region, net, job.sag, job.warnShear);
  }
  if (job.roundType != rtNone && job.radius > 0.0) {
    // A corner on a cut is where the cut meets the border: the cut's points
    // laid flat tell where the cuts run.
    std::vector<std::vector<MbCartPoint>> cutsFlat;
    for (const std::vector<MbCartPoint3D>& points : job.cuts) {
      std::vector<MbCartPoint> line;
      // Points that flatten has no place for are left out, and their neighbours are joined
      // straight.
      for (const MbCartPoint3D& p : points)
        if (std::optional<MbCartPoint> q = flat->flatten(p)) line.push_back(*q);
      cutsFlat.push_back(std::move(line));
    }
    auto onCut = [&cutsFlat](const MbCartPoint& p) {
      for (const std::vector<MbCartPoint>& line : cutsFlat)
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
          const MbVector d = line[k + 1] - line[k];
          const double length2 = d.x * d.x + d.y * d.y;
          // The nearest place on the segment, held between its ends: for (0, 0) to (10, 0) and p =
          // (12, 0), 1.2 becomes 1 and the distance is 2. A segment without length counts as its
          // first point.
          const double t =
              length2 > 0.0 ? std::clamp(((p.x - line[k].x) * d.x + (p.y - line[k].y) * d.y) / length2, 0.0, 1.0) : 0.0;
          if (p.DistanceToPoint(line[k] + d * t) <= Math::lengthAccuracy) return true;
        }
      return false;
    };
    const RectifyRoundType roundType = job.roundType;
    // With rtall every corner passes the test; otherwise those on a cut do not.
    flat->contours = roundCorners(flat->contours, job.radius, job.minAngle,
                                  [&](const MbCartPoint& p) { return roundType == rtall || !onCut(p); });
  }
  return flat;
}

std::vector<SPtr<MbContour>> PlyRebuilder::takeFlatPattern(std::optional<FlatPattern> flat) {
  // An empty result is stored too, so a failed development drops the earlier pattern.
  state().m_flat = std::move(flat);
  std::vector<SPtr<MbContour>> contours;
  if (!state().m_flat) return contours;
  // Callers get copies; changing them leaves the stored pattern as it is.
  for (const MbContour& contour : state().m_flat->contours) contours.push_back(std::make_shared<MbContour>(contour));
  return contours;
}

std::vector<SPtr<MbContour>> PlyRebuilder::getFlatMarkers(double) const {
  if (!state().m_flat || !state().m_flat->flatten) return {};
  std::vector<SPtr<MbContour>> markers;
  for (const SPtr<MbCurve3D>& curve : getMathMarkers()) {
    std::vector<MbCartPoint3D> points;
    curve->GetVertices(points);
    std::vector<MbCartPoint> flat;
    for (const MbCartPoint3D& p : points)
      if (std::optional<MbCartPoint> q = state().m_flat->flatten(p)) flat.push_back(*q);
    if (flat.size() < 2) continue;
    const bool closed = flat.size() > 2 && points.front().DistanceToPoint(points.back()) <= Math::lengthAccuracy;
    // The closed flag stands for the repeated last point: a square given by five points keeps
    // four.
    if (closed) flat.pop_back();
    markers.push_back(std::make_shared<MbContour>(flat, closed));
  }
  return markers;
}

}  // namespace ocm3D
