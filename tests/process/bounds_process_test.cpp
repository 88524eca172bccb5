// The ply border curves driven as the host drives them: command 22, the
// layup and ply lists, Enter; then the curves in the part.
#include "support/ProcessFixture.h"

#include "BoundsVisualProcess.h"
#include "Commands.h"
#include "ImpVisualPlyEditor.h"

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

TEST_F(BoundsProcessTest, EveryLoopOfTheBorderBecomesACurveAndTheCommandRunsAgain) {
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

  // The ply covers the flat and the roll of the skin: a loop on each face,
  // and both become curves (none is dropped for there being two).
  std::vector<SPtr<MbCurve3D>> loops;
  running()->getPlyEditor()->updateModel(Math::visualSag);
  running()->getPlyEditor()->getCurves(loops);
  ASSERT_GE(loops.size(), 2u);
  ASSERT_TRUE(session.enter());
  const auto curves = curvesInPart();
  ASSERT_EQ(curves.size(), loops.size());
  for (std::size_t k = 0; k < curves.size(); ++k) {
    const SPtr<MbCurve3D>& made = modelbuilder::entity(curves[k])->geometry().curve;
    ASSERT_TRUE(made);
    EXPECT_NEAR(made->Length(), loops[k]->Length(), 1e-9);
    EXPECT_FALSE(curves[k]->GetName().empty());
  }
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
