// The drape net never folds the cloth over itself: a cell sheared to or
// past a right angle would face against the surface, so the net stops
// before it, as at its other limits, and says so. On curved parts (the
// dome, the wing panel's roll) at 0, 45 and 135 degrees and large cells,
// every kept cell faces the way the surface does.
#include "DrapeNet.h"

#include "MbCylinderSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"

#include "support/FaceShells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace ocm3D;

namespace {

constexpr double kFold = 1e-9;

// The cells among the net's whose triangles (as cellTriangles winds them,
// warp then weft) face against the surface's normal under their middle, on
// a shell whose faces are oriented alike.
int cellsFacingAgainst(const MbFaceShell& shell, const DrapeNet& net) {
  int against = 0;
  for (const DrapeCell& cell : net.cells)
    for (const auto& t : cellTriangles(net, cell)) {
      const MbVector3D facing = (t[1] - t[0]).Cross(t[2] - t[0]);
      MbShellPoint under;
      const MbCartPoint3D middle = t[0] + ((t[1] - t[0]) + (t[2] - t[0])) * (1.0 / 3.0);
      if (facing.Length() < kFold || !shell.NearPointProjection(middle, under)) continue;
      if (facing.Dot(under.normal) <= 0.0) {
        ++against;
        break;
      }
    }
  return against;
}

bool saysItFolds(const DrapeNet& net) {
  for (const std::wstring& warning : net.warnings)
    if (warning.find(L"fold over itself") != std::wstring::npos) return true;
  return false;
}

// The wing panel: the flat skin over [0, 200] x [0, 100] and the roll of
// radius 50 rising from its edge y = 100 about the axis (x, 100, 50); the
// roll's face reversed so that both face up at their shared edge, as the
// host hands a shell out. `alike` false keeps the roll's own sense.
SPtr<MbFaceShell> wingPanel(bool alike) {
  const MbPlacement3D rollAxis(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  return std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(rollAxis, 50.0, 0.0, Math::pi / 2, 0, 200),
                               MbName(L"F1"), !alike)});
}

DrapeInput from(const MbCartPoint3D& start, double degrees, double cell) {
  DrapeInput input;
  input.start = start;
  input.cellSize = cell;
  input.warp = {std::cos(degrees * Math::pi / 180), std::sin(degrees * Math::pi / 180), 0};
  input.reach = 400;
  return input;
}

// The meridian of the dome of radius 100 at longitude 100 degrees, from
// latitude 20 down to the rim.
std::vector<MbCartPoint3D> dartMeridian() {
  std::vector<MbCartPoint3D> meridian;
  constexpr double lon = 100 * Math::pi / 180;
  for (int k = 0; k <= 400; ++k) {
    const double lat = 20.0 * k / 400 * Math::pi / 180;
    meridian.push_back({100 * std::cos(lat) * std::cos(lon), 100 * std::cos(lat) * std::sin(lon), 100 * std::sin(lat)});
  }
  return meridian;
}

// The dome's net started near its top at `degrees`, with a dart of the
// opening `opening` (mm each side) down the meridian.
DrapeInput besideDart(double degrees, double cell, double opening) {
  DrapeInput input = from({0, 97, std::sqrt(100.0 * 100.0 - 97.0 * 97.0)}, degrees, cell);
  const std::vector<MbCartPoint3D> meridian = dartMeridian();
  DrapeCut dart;
  dart.line = {meridian.back(), meridian.front()};
  dart.opening[0] = dart.opening[1] = opening;
  input.cuts = {dart};
  return input;
}

}  // namespace

// Started low on the dome the net shears toward a right angle round the
// sides; before, it laid nodes past it, and cells folded over (their
// shear, measured without a side, read 80 degrees or so).
TEST(DrapeFold, NoKeptCellFacesAgainstTheSurface) {
  const SPtr<MbFaceShell> dome =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)});
  const SPtr<MbFaceShell> wing = wingPanel(true);
  struct Row {
    const char* what;
    SPtr<MbFaceShell> shell;
    MbCartPoint3D start;
    bool folds;  // whether the net reaches a fold inside the surface
  };
  const double low = std::sqrt(100.0 * 100.0 - 97.0 * 97.0);
  for (const Row& r :
       {Row{"the dome's pole", dome, {0, 0, 100}, false}, Row{"low on the dome", dome, {0, 97, low}, true},
        Row{"lower on the dome, along x", dome, {90, 0, std::sqrt(1900.0)}, true},
        Row{"the wing's flat skin", wing, {100, 50, 0}, false},
        Row{"the wing's roll", wing, {100, 100 + 50 * std::sin(0.7), 50 - 50 * std::cos(0.7)}, false}})
    for (double degrees : {0.0, 45.0, 135.0})
      for (double cell : {10.0, 20.0, 45.0})
        for (DrapeEvaluation how : {DrapeEvaluation::ClosedForm, DrapeEvaluation::General}) {
          if (how == DrapeEvaluation::General && cell < 20.0) continue;  // slow, and the same net
          SCOPED_TRACE(::testing::Message() << r.what << ", " << degrees << " degrees, cells of " << cell
                                            << (how == DrapeEvaluation::General ? ", general" : ""));
          const DrapeSurface surface(r.shell);
          const DrapeNet net = computeDrapeNet(surface, from(r.start, degrees, cell), how);
          ASSERT_FALSE(net.isEmpty());
          EXPECT_EQ(cellsFacingAgainst(*r.shell, net), 0);
          // A cell sheared to within 4 degrees of a right angle is a needle
          // lying over its neighbours across the fold: left out.
          EXPECT_LE(net.maxShear, Math::pi / 2 - 4.0 * Math::pi / 180.0);
          if (!r.folds) {
            EXPECT_FALSE(saysItFolds(net));
          } else if (cell == 10.0) {
            EXPECT_TRUE(saysItFolds(net)) << "the net tells where it stopped";
          }
        }
}

// Started halfway up the dome, in cells of 5 mm, the cloth comes round both
// sides and its fibres run together at the far rim. There the net kept
// cells sheared 86 to 89.6 degrees, needles lying over each other across
// the fold with corners a fraction of a millimetre apart, and did not say
// that it folded. They are left out, and the net says it stops there.
TEST(DrapeFold, CellsAllButFoldedWhereFibresRunTogetherAreLeftOut) {
  const SPtr<MbFaceShell> dome =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)});
  const DrapeSurface surface(dome);
  for (double degrees : {45.0, 135.0}) {
    SCOPED_TRACE(degrees);
    DrapeInput input = from({100 * std::sqrt(0.5), 0, 100 * std::sqrt(0.5)}, degrees, 5.0);
    input.inside = [](const DrapePlace& place) { return place.point.z >= 0.0; };
    const DrapeNet net = computeDrapeNet(surface, input);
    ASSERT_FALSE(net.isEmpty());
    EXPECT_LE(net.maxShear, Math::pi / 2 - 4.0 * Math::pi / 180.0);
    EXPECT_TRUE(saysItFolds(net));
    EXPECT_EQ(cellsFacingAgainst(*dome, net), 0);
  }
}

// The net keeps its own side across faces that are not oriented alike: a
// roll of the opposite sense turns the surface's normal round at the
// shared edge, not the cloth, so it lays the same net as on the shell
// oriented alike, and stops at no fold.
TEST(DrapeFold, FacesOfEitherSenseLayTheSameNet) {
  const DrapeSurface alike(wingPanel(true)), opposed(wingPanel(false));
  for (double degrees : {0.0, 45.0, 135.0}) {
    SCOPED_TRACE(degrees);
    const DrapeNet one = computeDrapeNet(alike, from({100, 50, 0}, degrees, 10.0));
    const DrapeNet other = computeDrapeNet(opposed, from({100, 50, 0}, degrees, 10.0));
    EXPECT_EQ(one.cells.size(), other.cells.size());
    EXPECT_FALSE(saysItFolds(other));
    EXPECT_NEAR(one.maxShear, other.maxShear, 1e-9);
  }
}

// A net that stops at folds round the dome's sides, with a dart elsewhere:
// the cells beside the dart are laid on from each side of it, but a cell
// the net left out at a fold is not, so the cells beside the dart all lie
// by it and none faces against the surface.
TEST(DrapeFold, CellsBesideADartLieByItAndNotAtTheFolds) {
  const SPtr<MbFaceShell> dome =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)});
  const DrapeSurface surface(dome);
  // The dart runs down the meridian at longitude 100 degrees from latitude
  // 20 to the rim.
  const std::vector<MbCartPoint3D> meridian = dartMeridian();
  const double cell = 10.0;
  for (double degrees : {0.0, 135.0}) {
    SCOPED_TRACE(::testing::Message() << degrees << " degrees");
    const DrapeNet net = computeDrapeNet(surface, besideDart(degrees, cell, 4));
    ASSERT_FALSE(net.isEmpty());
    ASSERT_TRUE(saysItFolds(net));
    EXPECT_FALSE(net.sideCells.empty());
    for (const DrapeSideCell& side : net.sideCells) {
      for (int k = 0; k < 4; ++k) {
        if (!side.node[k]) continue;
        double nearest = 1e300;
        for (const MbCartPoint3D& p : meridian) nearest = std::min(nearest, p.DistanceToPoint(side.corners[k]));
        EXPECT_LT(nearest, 3.0 * cell) << side.cell.i << " " << side.cell.j;
      }
      for (const auto& t : sideCellTriangles(side)) {
        const MbVector3D facing = (t[1] - t[0]).Cross(t[2] - t[0]);
        MbShellPoint under;
        const MbCartPoint3D middle = t[0] + ((t[1] - t[0]) + (t[2] - t[0])) * (1.0 / 3.0);
        if (facing.Length() < kFold || !dome->NearPointProjection(middle, under)) continue;
        EXPECT_GE(facing.Dot(under.normal), 0.0) << side.cell.i << " " << side.cell.j;
      }
    }
  }
}

// Why each fibre placed on the net ends where it does. Started halfway up
// the dome (5 mm cells, at 45 and 135 degrees) the net folds short of the
// far rim: fibres that run into the fold end where the net stops, and none
// that ends on the rim does. With a dart down a meridian (10 mm cells, at 0
// and 135 degrees) the net is laid from each side of it: a fibre that comes
// to the dart ends at the cut, by it as far as the cloth laid on beside
// the dart takes the line, and never where the net stops. The net's own
// fibres (those the split by net fibres offers), which end at the last
// whole cell, say so alike: some end where the net stops at the fold, some
// at the dart, none where the net stops by the dart. Before, they all said
// they ended at the edge.
TEST(DrapeFold, FibresSayWhyTheyEnd) {
  const SPtr<MbFaceShell> dome =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)});
  const DrapeSurface surface(dome);
  // The fibres of either direction at a third of the way across every row.
  auto fibresOf = [](const DrapeNet& net) {
    std::vector<NetFiber> fibres;
    for (bool warp : {true, false}) {
      std::vector<double> positions;
      const int from = warp ? net.range.jMin : net.range.iMin, to = warp ? net.range.jMax : net.range.iMax;
      for (int k = from; k < to; ++k) positions.push_back((k + 0.3) * net.cellSize);
      for (NetFiber& fibre : createFibersInPositions(net, positions, warp)) fibres.push_back(std::move(fibre));
    }
    return fibres;
  };
  auto endOf = [](const NetFiber& fibre, int end) {
    return fibre.curve->PointOn(end == 0 ? fibre.curve->GetTMin() : fibre.curve->GetTMax());
  };
  for (double degrees : {45.0, 135.0}) {
    SCOPED_TRACE(::testing::Message() << "halfway up at " << degrees << " degrees");
    DrapeInput input = from({100 * std::sqrt(0.5), 0, 100 * std::sqrt(0.5)}, degrees, 5.0);
    input.inside = [](const DrapePlace& place) { return place.point.z >= 0.0; };
    const DrapeNet net = computeDrapeNet(surface, input);
    ASSERT_TRUE(saysItFolds(net));
    int stops = 0, rim = 0;
    for (const NetFiber& fibre : fibresOf(net))
      for (int end = 0; end < 2; ++end) {
        stops += fibre.ends[end] == FiberEnd::netStops ? 1 : 0;
        if (std::fabs(endOf(fibre, end).z) > 0.05) continue;
        ++rim;
        EXPECT_EQ(fibre.ends[end], FiberEnd::edge) << fibre.offset << (fibre.isWarp ? " warp" : " weft");
      }
    EXPECT_GT(stops, 0);
    EXPECT_GT(rim, 0);
    stops = 0;
    for (const NetFiber& fibre : makeNetFibers(net))
      for (int end = 0; end < 2; ++end) stops += fibre.ends[end] == FiberEnd::netStops ? 1 : 0;
    EXPECT_GT(stops, 0) << "the net's own fibres";
  }
  const std::vector<MbCartPoint3D> meridian = dartMeridian();
  auto offDart = [&](const MbCartPoint3D& p) {
    double nearest = 1e300;
    for (const MbCartPoint3D& q : meridian) nearest = std::min(nearest, q.DistanceToPoint(p));
    return nearest;
  };
  const double cell = 10.0, opening = 4.0;
  for (double degrees : {0.0, 135.0}) {
    SCOPED_TRACE(::testing::Message() << "beside a dart at " << degrees << " degrees");
    const DrapeNet net = computeDrapeNet(surface, besideDart(degrees, cell, opening));
    ASSERT_FALSE(net.sideCells.empty());
    int cuts = 0, carried = 0;
    for (const NetFiber& fibre : fibresOf(net))
      for (int end = 0; end < 2; ++end) {
        const double off = offDart(endOf(fibre, end));
        if (fibre.ends[end] == FiberEnd::cut) {
          ++cuts;
          carried += fibre.shortOfCut[end] > 0.0 ? 1 : 0;
          // Cloth beside the dart lies within a cell's diagonal of it.
          EXPECT_LE(off, opening + (fibre.shortOfCut[end] + 1.0) * std::sqrt(2.0) * cell) << fibre.offset;
        } else if (fibre.ends[end] == FiberEnd::netStops && off < opening + 0.5 * cell) {
          ADD_FAILURE() << "a fibre at " << fibre.offset << " ends by the dart, " << off << " mm off it, where the net stops";
        }
      }
    EXPECT_GT(cuts, 0);
    EXPECT_GT(carried, 0);
    cuts = 0;
    for (const NetFiber& fibre : makeNetFibers(net))
      for (int end = 0; end < 2; ++end) {
        cuts += fibre.ends[end] == FiberEnd::cut ? 1 : 0;
        if (fibre.ends[end] == FiberEnd::netStops && offDart(endOf(fibre, end)) < opening + 1.5 * cell)
          ADD_FAILURE() << "the net's own fibre at " << fibre.offset << " ends by the dart where the net stops";
      }
    EXPECT_GT(cuts, 0) << "the net's own fibres";
  }
}
