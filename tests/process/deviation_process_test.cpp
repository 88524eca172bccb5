// The drape deviation analysis driven as the host drives it: command 21
// from the menu or the navigator, the ply list, the angle edits and the
// display switch; a viewer that writes nothing.
#include "support/ProcessFixture.h"
#include "TessellationManager.h"

#include "Commands.h"
#include "DeviationAnalysisVisualProcess.h"
#include "ImpVisualPlyEditor.h"

using namespace zmapi;
using vcm3D::DeviationAnalysisVisualProcess;

namespace {

constexpr int kPlies = 10879, kMaterial = 10880, kWarn = 10881, kLimit = 10882, kMaximum = 10883, kOptics = 10885,
              kSwitch = 10342, kLayups = 10108, kDirections = 10886;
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
  // The angle edits answer as the base does (false: its layup list only).
  EXPECT_FALSE(session.setControl(kLimit, L"45"));
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseLimitValue(ocm3D::atDeviation), 0.7853981633974483);
  EXPECT_NEAR(value(kLimit), 45.0, 1e-12);
  session.setControl(kWarn, L"46");
  EXPECT_NEAR(value(kWarn), 5.0, 1e-9) << "the warning is at most the limit";
  session.setControl(kWarn, L"10");
  session.setControl(kLimit, L"9");
  EXPECT_NEAR(value(kLimit), 45.0, 1e-12) << "the limit is at least the warning";
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseWarnValue(ocm3D::atDeviation), 10 * kDegree);
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseWarnValue(ocm3D::atDrape), 30 * kDegree) << "the drape's own angles stay";

  // The map: the net keeps its direction on the flat; where the skin rolls
  // up, the ply's direction laid into the turning tangent planes parts from
  // the fibres.
  auto render = std::dynamic_pointer_cast<Render>(running()->getVisualData());
  ASSERT_TRUE(render);
  EXPECT_FALSE(render->analysisGrids().empty());
  EXPECT_GT(value(kMaximum), 0.0);
  EXPECT_LT(value(kMaximum), M_PI / 2) << "radians";

  // The display switch: the colour control follows it, the configuration in memory.
  EXPECT_FALSE(control<IPropertyControl>(kOptics)->GetVisible());
  EXPECT_FALSE(session.setControl(kSwitch, L"2")) << "the base's answer";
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

TEST_F(DeviationProcessTest, TheDirectionSwitchShowsAndHidesTheNetsDirectionMarks) {
  run(21);
  ASSERT_TRUE(running());
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 2"));  // at 45 degrees
  host::TessellationManager* preview = host::tessellationOf(SmartPtr<IAPIObject>(document3D()));
  ASSERT_TRUE(preview);
  auto marks = [&] {
    const std::vector<int> ids = workPly()->getRebuiltModelTessIds(ocm3D::rdtNodeDirs);
    return ids.size() == 1 ? preview->state(ids[0]) : nullptr;
  };
  ASSERT_TRUE(marks());
  EXPECT_FALSE(marks()->visible) << "the switch starts in its first position";
  const std::vector<int> meshes = std::dynamic_pointer_cast<Render>(running()->getVisualData())->analysisGrids();

  EXPECT_FALSE(session.setControl(kDirections, L"2")) << "the base's answer";
  ASSERT_TRUE(marks());
  EXPECT_TRUE(marks()->visible);
  EXPECT_EQ(std::dynamic_pointer_cast<Render>(running()->getVisualData())->analysisGrids(), meshes)
      << "the mesh is not drawn again";
  // One arrowhead a node, three corners each; on the flat face the net runs
  // along the ply's direction, so every arrow there points at 45 degrees.
  const std::vector<float>& p = marks()->points;
  ASSERT_FALSE(p.empty());
  ASSERT_EQ(p.size() % 9, 0u);
  std::size_t flat = 0;
  for (std::size_t k = 0; k < p.size(); k += 9) {
    if (std::fabs(p[k + 2]) > 1e-4 || std::fabs(p[k + 5]) > 1e-4 || std::fabs(p[k + 8]) > 1e-4) continue;
    ++flat;
    const double baseX = (p[k + 3] + p[k + 6]) / 2, baseY = (p[k + 4] + p[k + 7]) / 2;
    const double dx = p[k] - baseX, dy = p[k + 1] - baseY;
    EXPECT_NEAR(std::atan2(dy, dx), M_PI / 4, 1e-3);
  }
  EXPECT_GT(flat, 10u);

  session.setControl(kDirections, L"1");
  ASSERT_TRUE(marks());
  EXPECT_FALSE(marks()->visible);
  // Another ply redraws the map: its marks follow the switch again.
  session.setControl(kDirections, L"2");
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));
  ASSERT_TRUE(marks());
  EXPECT_TRUE(marks()->visible);
}
