/*
 * Chains loose curves by a greedy search for the nearest free end and wraps each chain in a
 * contour. Usable curves are first listed with their end points; each entry still unused then
 * seeds a chain that grows through nearestFreeEnd. The `used` flags are shared by all chains, so a
 * curve lands in exactly one contour. Each search scans the whole list, so the time grows with the
 * square of the number of curves.
 */
#include "CreateContours.h"

#include "MbPolyline3D.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <optional>

namespace {

// The ends are kept in the curve's own direction, even after a reversed copy of it has joined a
// chain.
struct LooseCurve {
  SPtr<MbCurve3D> curve;
  MbCartPoint3D start;
  MbCartPoint3D end;
  bool used = false;
};

struct Candidate {
  std::size_t index = 0;
  bool reversed = false;
};

// The unused curve with an end nearest to `point` within `tolerance`, and
// whether it must be reversed to continue the chain: growing at the chain's
// end the curve's start must meet, growing at its start the curve's end.
std::optional<Candidate> nearestFreeEnd(const std::vector<LooseCurve>& loose, const MbCartPoint3D& point,
                                        double tolerance, bool growAtEnd) {
  std::optional<Candidate> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < loose.size(); ++i) {
    if (loose[i].used)
      continue;
    const double toStart = loose[i].start.DistanceToPoint(point);
    const double toEnd = loose[i].end.DistanceToPoint(point);
    const double distance = std::min(toStart, toEnd);
    // The >= keeps the earlier curve on a tie, so the same input gives the same chains.
    if (distance > tolerance || distance >= bestDistance)
      continue;
    bestDistance = distance;
    // A curve with both ends equally near counts as met at its start: it is kept as it is at the
    // chain's end and reversed at the chain's start.
    const bool startMeets = toStart <= toEnd;
    best = Candidate{i, growAtEnd ? !startMeets : startMeets};
  }
  return best;
}

} // namespace

bool CreateContours(const std::vector<SPtr<MbCurve3D>>& curves, double tolerance,
                    std::vector<SPtr<MbContour3D>>& contours, bool closeChains, VERSION /*version*/) {
  std::vector<LooseCurve> loose;
  for (const SPtr<MbCurve3D>& curve : curves) {
    if (curve && curve->Length() > 0.0)
      loose.push_back({curve, curve->GetStartPoint(), curve->GetEndPoint()});
  }

  const std::size_t before = contours.size();
  for (LooseCurve& seed : loose) {
    if (seed.used)
      continue;
    seed.used = true;
    std::deque<SPtr<MbCurve3D>> chain{seed.curve};
    MbCartPoint3D chainStart = seed.start;
    MbCartPoint3D chainEnd = seed.end;
    // Reads the chain's ends anew at each call. A seed that closes on itself, or whose ends lie
    // within `tolerance`, skips both loops.
    auto isClosed = [&] { return chainStart.DistanceToPoint(chainEnd) <= tolerance; };

    while (!isClosed()) {
      const std::optional<Candidate> next = nearestFreeEnd(loose, chainEnd, tolerance, true);
      if (!next)
        break;
      LooseCurve& piece = loose[next->index];
      piece.used = true;
      chain.push_back(next->reversed ? piece.curve->Reversed() : piece.curve);
      // A reversed piece leaves its own start free: with the chain ending at (2,0), a piece from
      // (5,0) to (2,0) moves the end to (5,0).
      chainEnd = next->reversed ? piece.start : piece.end;
    }
    // The seed may come from the middle of a chain, so what precedes it is gathered here.
    while (!isClosed()) {
      const std::optional<Candidate> previous = nearestFreeEnd(loose, chainStart, tolerance, false);
      if (!previous)
        break;
      LooseCurve& piece = loose[previous->index];
      piece.used = true;
      chain.push_front(previous->reversed ? piece.curve->Reversed() : piece.curve);
      chainStart = previous->reversed ? piece.end : piece.start;
    }
    if (closeChains && !isClosed())
      chain.push_back(std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{chainEnd, chainStart}));

    contours.push_back(std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>(chain.begin(), chain.end()),
                                                     tolerance));
  }
  return contours.size() > before;
}
