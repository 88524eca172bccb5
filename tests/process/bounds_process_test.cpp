// The ply border curves driven as the host drives them: command 22, the
// layup and ply lists, Enter; then the curves in the part.
#include "support/ProcessFixture.h"

#include "BoundsVisualProcess.h"
#include "Commands.h"
#include "ImpVisualPlyEditor.h"

#include <cmath>
#include <numbers>

using namespace zmapi;
using vcm3D::BoundsVisualProcess;

namespace {

constexpr int kPlies = 10180, kLayups = 10108;

class BoundsProcessTest : public ProcessFixture<BoundsVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Wing", 2);
    session.journal().clear();
  }
  std::vector<IModelObjectPtr> curvesInPart() const {
    std::vector<IModelObjectPtr> curves;
    for (const IModelObjectPtr& object : part->GetObjects())
      if (object->GetType() == o3d_Curve3DWithoutHistory) curves.push_back(object);
    return curves;
  }
};

}  // namespace

TEST_F(BoundsProcessTest, TheOutlineAcrossBothFacesBecomesOneCurveAndTheCommandRunsAgain) {
  run(22);
  ASSERT_TRUE(running());
  EXPECT_FALSE(running()->getEnterEnable());
  EXPECT_EQ(running()->getHint(), LoadString(11073));
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));
  ASSERT_TRUE(running()->getPlyEditor());
  EXPECT_TRUE(running()->getEnterEnable());
  EXPECT_EQ(running()->getHint(), LoadString(11072));

  // Choosing a layup again empties the choice.
  ASSERT_TRUE(session.setControl(kLayups, L"Wing"));
  EXPECT_FALSE(running()->getEnterEnable());
  EXPECT_TRUE(control<IPropertyList>(kPlies)->GetValue().empty());
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));

  // The ply covers the flat and the roll of the skin: its outline is one
  // loop round both, 2 (200 + 100 + 25 pi) mm, and never along the fold
  // between them; it becomes one curve.
  ASSERT_TRUE(session.enter());
  const auto curves = curvesInPart();
  ASSERT_EQ(curves.size(), 1u);
  const SPtr<MbCurve3D>& made = modelbuilder::entity(curves[0])->geometry().curve;
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsClosed());
  EXPECT_NEAR(made->Length(), 2 * (200 + 100 + 25 * std::numbers::pi), 0.1);
  std::vector<MbCartPoint3D> points;
  made->GetVertices(points);
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const MbCartPoint3D& a = points[k];
    const MbCartPoint3D& b = points[k + 1];
    EXPECT_FALSE(std::fabs(a.y - 100) < 1e-6 && std::fabs(b.y - 100) < 1e-6 && std::fabs(a.z) < 1e-6 &&
                 std::fabs(b.z) < 1e-6 && std::min(a.x, b.x) > 1e-6 && std::max(a.x, b.x) < 200 - 1e-6)
        << "an edge along the fold at x = " << a.x;
  }
  EXPECT_FALSE(curves[0]->GetName().empty());
  EXPECT_EQ(requestedIds(), std::vector<int>{22}) << "border curves are made one ply after another";
}

TEST_F(BoundsProcessTest, EscMakesNothing) {
  const std::string before = document->snapshot();
  run(22);
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 2"));
  session.escape();
  EXPECT_TRUE(curvesInPart().empty());
  EXPECT_EQ(document->snapshot(), before);
  EXPECT_TRUE(requestedIds().empty());
}

TEST_F(BoundsProcessTest, ABorderThatGivesNoCurveSaysWhy) {
  run(22);
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));
  // The ply's rebuild fails on Enter: no border, so no curve, and a message.
  running()->getPlyEditor()->failNextRebuild(L"the outline cannot be closed");
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(curvesInPart().empty());
  const auto messages = entries(Kind::Message);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().id, 11074);
}
