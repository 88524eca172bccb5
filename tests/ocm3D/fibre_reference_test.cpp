// The reference a ply's angle is measured from, as its coordinate system's
// move option lays it at a point: against closed forms on a flat face and
// on the dome (a hemisphere of radius 100 about the origin), at 0, 45 and
// 135 degrees, the points where it has none, and a ply that takes it.
#include "ObjectModelFixture.h"

#include "FibreReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

using std::numbers::pi;

constexpr double kR = 100.0;

MbCartPoint3D onDome(double lon, double lat) {
  return {kR * std::cos(lat) * std::cos(lon), kR * std::cos(lat) * std::sin(lon), kR * std::sin(lat)};
}

// The unit meridian of the dome at (lon, lat), running down from the pole,
// and the unit parallel, running round the Z axis counter-clockwise.
MbVector3D meridian(double lon, double lat) {
  return {std::sin(lat) * std::cos(lon), std::sin(lat) * std::sin(lon), -std::cos(lat)};
}
MbVector3D parallel(double lon) {
  return {-std::sin(lon), std::cos(lon), 0.0};
}

MbPlacement3D systemAt(const MbCartPoint3D& origin, const MbVector3D& z, const MbVector3D& x) {
  return MbPlacement3D(origin, z, x);
}

}  // namespace

// Each option lays its direction into the surface; where it has nothing to
// go by, or the direction stands along the normal, there is none, and why.
TEST(FibreReference, EachOptionLaysItsDirectionIntoTheSurfaceOrSaysWhyThereIsNone) {
  const MbVector3D up(0, 0, 1);
  const MbPlacement3D axis = systemAt(MbCartPoint3D(0, 0, 0), up, {1, 0, 0});
  // A system off the face, its X axis tilted out of it by 45 degrees.
  const MbPlacement3D tilted = systemAt(MbCartPoint3D(5, 5, 5), {-1, 0, 1}, {1, 0, 1});
  const double lon = 0.7, lat = 0.6;
  struct Row {
    const char* what;
    FibreFrame frame;
    MbCartPoint3D at;
    MbVector3D normal;
    std::optional<MbVector3D> want;
    ReferenceLack lack = ReferenceLack::none;
  };
  for (const Row& r : {
           Row{"standard, flat: the X axis laid in",
               {LcsMoveOption::Standard, tilted, {}},
               {40, 30, 0},
               up,
               MbVector3D(1, 0, 0)},
           Row{"parallel keeps the axis as standard",
               {LcsMoveOption::Parallel, tilted, {}},
               {40, 30, 0},
               up,
               MbVector3D(1, 0, 0)},
           Row{"radial, flat: out from the axis",
               {LcsMoveOption::Radial, axis, {}},
               {30, 40, 0},
               up,
               MbVector3D(0.6, 0.8, 0)},
           Row{"radial, flat: its origin off the face",
               {LcsMoveOption::Radial, systemAt({10, 20, 7}, up, {0, 1, 0}), {}},
               {40, 60, 0},
               up,
               MbVector3D(0.6, 0.8, 0)},
           Row{"central, flat: out from the centre",
               {LcsMoveOption::Central, {}, MbCartPoint3D(10, 20, 0)},
               {40, 60, 0},
               up,
               MbVector3D(0.6, 0.8, 0)},
           Row{"central, flat: the centre above the face",
               {LcsMoveOption::Central, axis, MbCartPoint3D(10, 20, 9)},
               {10, 0, 0},
               up,
               MbVector3D(0, -1, 0)},
           Row{"radial, dome: down the meridian",
               {LcsMoveOption::Radial, axis, {}},
               onDome(lon, lat),
               onDome(lon, lat) - MbCartPoint3D(),
               meridian(lon, lat)},
           Row{"radial, dome: the normal's length does not matter",
               {LcsMoveOption::Radial, axis, {}},
               onDome(lon, lat),
               (onDome(lon, lat) - MbCartPoint3D()) * 0.01,
               meridian(lon, lat)},
           // From the pole to a point, laid in: (x z, y z, -(x^2 + y^2)) / R.
           Row{"central at the pole, dome: down the meridian",
               {LcsMoveOption::Central, {}, MbCartPoint3D(0, 0, kR)},
               onDome(2.5, 0.2),
               onDome(2.5, 0.2) - MbCartPoint3D(),
               meridian(2.5, 0.2)},
           // Out from the X axis at (60, 0, 80) is (0, 0, 1); laid in, (-0.8, 0, 0.6).
           Row{"radial about the X axis, dome: out from it",
               {LcsMoveOption::Radial, systemAt({}, {1, 0, 0}, {0, 1, 0}), {}},
               {60, 0, 80},
               {0.6, 0, 0.8},
               MbVector3D(-0.8, 0, 0.6)},
           Row{"standard without a system",
               {LcsMoveOption::Standard, {}, {}},
               {1, 2, 0},
               up,
               {},
               ReferenceLack::noSystem},
           Row{"radial without a system",
               {LcsMoveOption::Radial, {}, MbCartPoint3D()},
               {1, 2, 0},
               up,
               {},
               ReferenceLack::noSystem},
           Row{"central without a centre",
               {LcsMoveOption::Central, axis, {}},
               {1, 2, 0},
               up,
               {},
               ReferenceLack::noCentre},
           Row{"radial at the dome's pole: on the axis",
               {LcsMoveOption::Radial, axis, {}},
               {0, 0, kR},
               up,
               {},
               ReferenceLack::onAxis},
           Row{"radial on the axis below the origin",
               {LcsMoveOption::Radial, axis, {}},
               {0, 0, -5},
               up,
               {},
               ReferenceLack::onAxis},
           Row{"central at the centre",
               {LcsMoveOption::Central, {}, MbCartPoint3D(3, 4, 0)},
               {3, 4, 0},
               up,
               {},
               ReferenceLack::atCentre},
           Row{"standard, the X axis along the normal",
               {LcsMoveOption::Standard, MbPlacement3D({}, {0, -1, 0}, {0, 0, 1}), {}},
               {1, 2, 0},
               up,
               {},
               ReferenceLack::alongNormal},
           Row{"central at the dome's centre: along the normal",
               {LcsMoveOption::Central, {}, MbCartPoint3D()},
               onDome(1.0, 0.5),
               onDome(1.0, 0.5) - MbCartPoint3D(),
               {},
               ReferenceLack::alongNormal},
           Row{"radial on a wall facing out from the axis",
               {LcsMoveOption::Radial, axis, {}},
               {0, 50, 3},
               {0, 1, 0},
               {},
               ReferenceLack::alongNormal},
       }) {
    SCOPED_TRACE(r.what);
    const FibreReference got = fibreReference(r.frame, r.at, r.normal);
    EXPECT_EQ(got.lack, r.lack);
    EXPECT_EQ(referenceLackText(r.lack).empty(), r.lack == ReferenceLack::none);
    ASSERT_EQ(got.direction.has_value(), r.want.has_value());
    if (r.want) {
      EXPECT_TRUE(got.direction->IsSame(*r.want, 1e-9))
          << got.direction->x << " " << got.direction->y << " " << got.direction->z;
    }
  }
}

// The ply's angle turns the reference counter-clockwise about the normal:
// on the dome, radially, from the meridian toward the parallel.
TEST(FibreReference, TheDesignedFibreIsTheReferenceTurnedByTheAngle) {
  const FibreFrame radial{LcsMoveOption::Radial, MbPlacement3D(), {}};
  const FibreFrame central{LcsMoveOption::Central, {}, MbCartPoint3D(10, 20, 0)};
  const double h = std::sqrt(0.5);
  for (double lon : {0.0, 1.1, 3.0, 5.5})
    for (double lat : {0.1, 0.8, 1.4})
      for (double degrees : {0.0, 45.0, 135.0, -45.0}) {
        SCOPED_TRACE(::testing::Message() << lon << " " << lat << " " << degrees);
        const double a = degrees * pi / 180.0;
        const MbCartPoint3D p = onDome(lon, lat);
        const std::optional<MbVector3D> got = designedFibre(radial, a, p, p - MbCartPoint3D());
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->IsSame(meridian(lon, lat) * std::cos(a) + parallel(lon) * std::sin(a), 1e-9));
      }
  // Flat, from the centre out along (0.6, 0.8): 45 turns it to
  // (-0.2, 1.4) h, 135 to (-1.4, -0.2) h.
  for (auto [degrees, want] :
       {std::pair{0.0, MbVector3D(0.6, 0.8, 0)}, std::pair{45.0, MbVector3D(-0.2 * h, 1.4 * h, 0)},
        std::pair{135.0, MbVector3D(-1.4 * h, -0.2 * h, 0)}}) {
    SCOPED_TRACE(degrees);
    const std::optional<MbVector3D> got = designedFibre(central, degrees * pi / 180.0, {40, 60, 0}, {0, 0, 1});
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->IsSame(want, 1e-9)) << got->x << " " << got->y;
  }
  EXPECT_FALSE(designedFibre(central, 0.0, {10, 20, 0}, {0, 0, 1})) << "none at the centre, at any angle";
}

// A frame that counts clockwise turns the reference the other way about the
// normal: on a flat face with X along the reference, 45 gives (h, -h); on
// the dome, radially, from the meridian away from the parallel.
TEST(FibreReference, AClockwiseFrameTurnsTheReferenceTheOtherWay) {
  const double h = std::sqrt(0.5);
  FibreFrame flat{LcsMoveOption::Standard, MbPlacement3D(MbCartPoint3D(0, 0, 0), {0, 0, 1}, {1, 0, 0}), {}};
  flat.clockwise = true;
  for (auto [degrees, want] : {std::pair{45.0, MbVector3D(h, -h, 0)}, std::pair{135.0, MbVector3D(-h, -h, 0)},
                               std::pair{0.0, MbVector3D(1, 0, 0)}, std::pair{90.0, MbVector3D(0, -1, 0)}}) {
    SCOPED_TRACE(degrees);
    const std::optional<MbVector3D> got = designedFibre(flat, degrees * pi / 180.0, {20, 30, 0}, {0, 0, 1});
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->IsSame(want, 1e-9)) << got->x << " " << got->y;
  }
  FibreFrame radial{LcsMoveOption::Radial, MbPlacement3D(), {}};
  radial.clockwise = true;
  const double lon = 1.1, lat = 0.8, a = 45.0 * pi / 180.0;
  const MbCartPoint3D p = onDome(lon, lat);
  const std::optional<MbVector3D> got = designedFibre(radial, a, p, p - MbCartPoint3D());
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->IsSame(meridian(lon, lat) * std::cos(a) - parallel(lon) * std::sin(a), 1e-9));
}

// A ply on the dome takes the option of its own system, or its layup's
// while it takes the layup's: radially its 0-degree fibre runs down the
// meridian wherever it starts; at the pole it has none, its drape and flat
// pattern are refused with the reason, and its contour still rebuilds.
TEST_F(ObjectModelTest, APlyOnTheDomeTakesItsFibreFromItsSystemsMoveOption) {
  auto layup = layupOnDome();
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  const WrapSomething axis = add(zmapi::o3d_localCS, {nullptr, nullptr, std::nullopt,
                                                      MbPlacement3D(MbCartPoint3D(0, 0, 0), {0, 0, 1}, {1, 0, 0})});
  const WrapSomething pole = add(zmapi::o3d_point3D, {nullptr, nullptr, MbCartPoint3D(0, 0, kR), std::nullopt});
  ply->setAnalyseCellSize(12);
  const double lat = 0.6;
  for (bool own : {true, false})
    for (double lon : {0.4, 2.0, 4.0})
      for (double degrees : {0.0, 45.0, 135.0}) {
        SCOPED_TRACE(::testing::Message() << (own ? "own " : "layup's ") << lon << " " << degrees);
        ply->setUseLayupLcs(!own);
        (own ? static_cast<RebuilderBaseImp&>(*ply) : *layup).setLCS(axis);
        if (own)
          ply->setLCSOption(LcsMoveOption::Radial);
        else
          layup->setLCSOption(LcsMoveOption::Radial);
        ply->setStartPointParam(lon, lat, MbName(L"S"));
        ply->setAngle(degrees, typeUserAngle);
        const double a = degrees * pi / 180.0;
        MbPlacement3D place;
        ASSERT_TRUE(ply->getPlace(place));
        EXPECT_TRUE(place.GetAxisX().IsSame(meridian(lon, lat) * std::cos(a) + parallel(lon) * std::sin(a), 1e-6));
        EXPECT_TRUE(ply->fibreReferenceProblem().empty());
      }

  // Central about the pole: the same meridian.
  ply->setUseLayupLcs(false);
  ply->setLCSOption(LcsMoveOption::Central);
  ply->setLCSCenter(pole);
  ply->setStartPointParam(2.0, lat, MbName(L"S"));
  ply->setAngle(0, typeUserAngle);
  MbPlacement3D place;
  ASSERT_TRUE(ply->getPlace(place));
  EXPECT_TRUE(place.GetAxisX().IsSame(meridian(2.0, lat), 1e-6));

  // Started at the pole: on the radial axis, at the central centre.
  ply->setStartPointParam(0, pi / 2, MbName(L"S"));
  for (auto [option, words] :
       {std::pair{LcsMoveOption::Radial, L"Z axis"}, std::pair{LcsMoveOption::Central, L"centre point"}}) {
    SCOPED_TRACE(static_cast<int>(option));
    ply->setLCSOption(option);
    ASSERT_TRUE(ply->updateModel(0.05)) << "the contour needs no fibre";
    EXPECT_FALSE(ply->getPlace(place));
    EXPECT_NE(ply->fibreReferenceProblem().find(words), std::wstring::npos);
    EXPECT_FALSE(ply->fibreAt(MbCartPoint3D(0, 0, kR), {0, 0, 1}));
    EXPECT_TRUE(ply->analyseModel(0.05, atDrape, nullptr).empty());
    std::vector<WarningDartData> darts;
    WarningData warning;
    ply->getWarnings(darts, warning);
    EXPECT_EQ(warning.type, wt_errorDrape);
    EXPECT_NE(warning.text.find(words), std::wstring::npos) << zmapi::utf8(warning.text);
    EXPECT_TRUE(ply->calcRectify(0.05, rtNone, 0, 0).empty()) << "no fibre to lay the pattern along";
  }
  // Standard at the pole keeps the X axis laid in.
  ply->setLCSOption(LcsMoveOption::Standard);
  ASSERT_TRUE(ply->getPlace(place));
  EXPECT_TRUE(place.GetAxisX().IsSame(MbVector3D(1, 0, 0), 1e-6));
}

// A ply on its layup's system counts its angle as the layup does (clockwise
// when the layup's angles are mirrored); one with its own system as its own
// switch says (clockwise when not left), whatever the layup says. On the
// dome, radially, 45 degrees turns the meridian toward the parallel or away.
TEST_F(ObjectModelTest, APlysAngleCountsInTheSenseOfTheSystemItTakes) {
  auto layup = layupOnDome();
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  const WrapSomething axis = add(zmapi::o3d_localCS, {nullptr, nullptr, std::nullopt,
                                                      MbPlacement3D(MbCartPoint3D(0, 0, 0), {0, 0, 1}, {1, 0, 0})});
  layup->setLCS(axis);
  layup->setLCSOption(LcsMoveOption::Radial);
  ply->setLCS(axis);
  ply->setLCSOption(LcsMoveOption::Radial);
  const double lon = 2.0, lat = 0.6, a = 45.0 * pi / 180.0;
  ply->setStartPointParam(lon, lat, MbName(L"S"));
  ply->setAngle(45, typeUserAngle);
  struct Row {
    const char* what;
    bool own, left, mirrored;
    double sense;  // +1 counterclockwise, -1 clockwise
  };
  for (const Row& r : {Row{"layup's, not mirrored", false, false, false, 1},
                       Row{"layup's, mirrored", false, true, true, -1},
                       Row{"own, left", true, true, true, 1},
                       Row{"own, right", true, false, false, -1}}) {
    SCOPED_TRACE(r.what);
    ply->setUseLayupLcs(!r.own);
    ply->setLeftCS(r.left);
    layup->setMirroredAngle(r.mirrored);
    const MbVector3D want = meridian(lon, lat) * std::cos(a) + parallel(lon) * (r.sense * std::sin(a));
    MbPlacement3D place;
    ASSERT_TRUE(ply->getPlace(place));
    EXPECT_TRUE(place.GetAxisX().IsSame(want, 1e-6));
    const MbCartPoint3D p = onDome(lon, lat);
    const std::optional<MbVector3D> at = ply->fibreAt(p, p - MbCartPoint3D());
    ASSERT_TRUE(at);
    EXPECT_TRUE(at->IsSame(want, 1e-6));
  }
}

// The deviation map measures each node against the designed fibre there:
// on the flat skin the net is a square grid along the start's fibre (1, 0,
// 0), so against a central system whose centre lies at (-100, 50) a node
// at (x, y) deviates by the angle of its direction from the centre,
// atan(|y - 50| / (x + 100)), and a cell by the most of its corners on the
// ply; the map's largest is the most over the net's nodes on the skin,
// atan(0.5) at the skin's corners on the centre's side (the net's nodes
// past the skin's edge, farther from the centre's line, are no part of
// the ply). Against a standard system no node deviates.
TEST_F(ObjectModelTest, TheDeviationMapMeasuresEachNodeAgainstTheFibreDesignedThere) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setLCS(add(zmapi::o3d_localCS, {nullptr, nullptr, std::nullopt, MbPlacement3D()}));
  ply.setLCSCenter(point(-100, 50));
  ply.setUseLayupLcs(false);
  ply.setStartPointParam(100, 50, MbName(L"F0"));
  ply.setAnalyseCellSize(10);
  ASSERT_TRUE(ply.updateModel(0.05));
  ply.setLCSOption(LcsMoveOption::Standard);
  ASSERT_FALSE(ply.analyseModel(0.05, atDeviation, nullptr).empty());
  EXPECT_NEAR(ply.getAnalyseMaxValue(), 0.0, 1e-9);

  ply.setLCSOption(LcsMoveOption::Central);
  ASSERT_FALSE(ply.analyseModel(0.05, atDeviation, nullptr).empty());
  const DrapeNet& net = *ply.getDrapeNet();
  double most = 0.0;
  for (const DrapeCell& cell : net.cells)
    for (int a : {0, 1})
      for (int b : {0, 1}) {
        const DrapeNode& node = *net.node(cell.i + a, cell.j + b);
        if (node.inside)
          most = std::max(most, std::atan2(std::fabs(node.place.point.y - 50), node.place.point.x + 100));
      }
  EXPECT_NEAR(most, std::atan(0.5), 1e-9);
  EXPECT_NEAR(ply.getAnalyseMaxValue(), most, 1e-9);
}

// On the wing panel a standard ply's designed fibre is its direction at the
// start, (cos t, sin t, 0), laid into the surface; the roll develops, so the
// draped fibre keeps the angle t to the span while the designed one, at the
// angle a up the roll, lies at atan(tan t cos a) to it: the deviation is
// the difference, 0 for 0 and 90 degrees, at most 45 degrees (at the top
// edge) for 45 and 135. The map's largest is that over the net's nodes on
// the ply, from a start in the middle with 5 mm cells and from one near
// the corner with the cells' automatic size. Before, the cells the skin's
// top edge runs through were taken at their corners past it too, on the
// roll turned on past the edge, and the largest deviation came out as 51.6
// and 50.3 degrees.
TEST_F(WingPanelTest, TheDeviationOnTheRollIsThatOfTheFibreTurnedUpIt) {
  constexpr double kDegree = std::numbers::pi / 180;
  for (const MbCartPoint start : {MbCartPoint(100, 50), MbCartPoint(20, 30)})
    for (double angle : {0.0, 45.0, 90.0, 135.0}) {
      SCOPED_TRACE(testing::Message() << angle << " from " << start.x << ", " << start.y);
      auto [layup, ply] = plyOnThePanel();
      ply->setStartPointParam(start.x, start.y, MbName(L"F0"));
      if (start.x == 100) ply->setAnalyseCellSize(5);
      ply->setAngle(angle, ply->getAngleType());
      ASSERT_TRUE(ply->updateModel(0.05));
      ASSERT_FALSE(ply->analyseModel(0.05, atDeviation, nullptr).empty());
      const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
      double expected = 0.0;
      for (const DrapeNode& node : ply->getDrapeNet()->nodes) {
        if (!node.placed || !node.inside || node.place.point.y <= 100 || std::fabs(c) < 1e-9) continue;
        const double up = std::atan2(node.place.point.y - 100, kRadius - node.place.point.z);
        expected = std::max(expected, std::fabs(std::atan(s / c) - std::atan(s * std::cos(up) / c)));
      }
      EXPECT_NEAR(ply->getAnalyseMaxValue(), expected, 0.5 * kDegree);
      EXPECT_LE(ply->getAnalyseMaxValue(), 45 * kDegree + 1e-9);
      if (angle == 45.0 || angle == 135.0) {
        EXPECT_GT(expected, 40 * kDegree);
      }
    }
}
