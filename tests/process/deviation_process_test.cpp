// The drape deviation analysis driven as the host drives it: command 21
// from the menu or the navigator, the ply list, the angle edits and the
// display switch; a viewer that writes nothing.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "DeviationAnalysisVisualProcess.h"
#include "ImpVisualPlyEditor.h"

using namespace zmapi;
using vcm3D::DeviationAnalysisVisualProcess;

namespace {

constexpr int kPlies = 10879, kMaterial = 10880, kWarn = 10881, kLimit = 10882, kMaximum = 10883, kOptics = 10885,
              kSwitch = 10342, kLayups = 10108;
constexpr double kDegree = 0.017453292519943295;

class DeviationProcessTest : public ProcessFixture<DeviationAnalysisVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    layup = makeLayup(L"Wing", 2);
    session.journal().clear();
  }
  static std::shared_ptr<vcm3D::ImpVisualPlyEditor> workPly() { return running()->getPlyEditor(); }
  static double value(int id) { return control<IPropertyEdit>(id)->GetValue(); }
  static bool enabled(int id) { return control<IPropertyControl>(id)->GetEnable(); }

  IModelObjectPtr layup;
};

}  // namespace

TEST_F(DeviationProcessTest, TheMapOfAPlyWithItsAnglesInDegreesAndNothingWritten) {
  const std::string before = document->snapshot();
  run(21);
  ASSERT_TRUE(running());
  EXPECT_FALSE(running()->getEnterEnable());
  EXPECT_FALSE(workPly());
  EXPECT_FALSE(enabled(kWarn)) << "no ply, no angles";
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 2"));
  ASSERT_TRUE(workPly());
  EXPECT_EQ(workPly()->getName(), L"Ply 2");
  EXPECT_TRUE(enabled(kWarn));
  EXPECT_FALSE(control<IPropertyEdit>(kMaterial)->GetText().empty());

  // The defaults, then a limit of 45 degrees stored in radians.
  EXPECT_NEAR(value(kWarn), 5.0, 1e-9);
  EXPECT_NEAR(value(kLimit), 15.0, 1e-9);
  ASSERT_TRUE(session.setControl(kLimit, L"45"));
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseLimitValue(ocm3D::atDeviation), 0.7853981633974483);
  EXPECT_NEAR(value(kLimit), 45.0, 1e-12);
  EXPECT_FALSE(session.setControl(kWarn, L"46")) << "the warning is at most the limit";
  ASSERT_TRUE(session.setControl(kWarn, L"10"));
  EXPECT_FALSE(session.setControl(kLimit, L"9")) << "the limit is at least the warning";
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseWarnValue(ocm3D::atDeviation), 10 * kDegree);
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseWarnValue(ocm3D::atDrape), 30 * kDegree) << "the drape's own angles stay";

  // The map: the net keeps its direction on the flat; where the skin rolls
  // up, the ply's direction laid into the turning tangent planes parts from
  // the fibres.
  auto render = std::dynamic_pointer_cast<Render>(running()->getVisualData());
  ASSERT_TRUE(render);
  EXPECT_FALSE(render->analysisGrids().empty());
  EXPECT_GT(value(kMaximum), 0.0);
  EXPECT_LT(value(kMaximum), 90.0);

  // The display switch: the colour control follows it, the configuration in memory.
  EXPECT_FALSE(control<IPropertyControl>(kOptics)->GetVisible());
  ASSERT_TRUE(session.setControl(kSwitch, L"2"));
  EXPECT_TRUE(control<IPropertyControl>(kOptics)->GetVisible());

  // Choosing a layup empties the analysis until a ply is chosen again.
  ASSERT_TRUE(session.setControl(kLayups, L"Wing"));
  EXPECT_FALSE(workPly());
  EXPECT_FALSE(enabled(kLimit));

  session.escape();
  EXPECT_FALSE(running());
  EXPECT_EQ(document->snapshot(), before) << "the analysis writes nothing";
  EXPECT_TRUE(requestedIds().empty()) << "from the menu, Esc ends it";
}

TEST_F(DeviationProcessTest, FromTheNavigatorTheNamedPlyIsAnalysed) {
  Command::runCommand(21, L"<settings targetLayup=\"0\" targetPly=\"1\" />");
  ASSERT_TRUE(running());
  ASSERT_TRUE(workPly());
  EXPECT_EQ(workPly()->getName(), L"Ply 2");
  auto render = std::dynamic_pointer_cast<Render>(running()->getVisualData());
  ASSERT_TRUE(render);
  EXPECT_FALSE(render->analysisGrids().empty());
  session.escape();
  EXPECT_TRUE(requestedIds().empty());
}
