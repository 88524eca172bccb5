// The ply process driven as the host drives it: the ply commands run by id,
// picks, panel commands and values, the start-point hot point, Enter and Esc
// through the host's process machinery, then the document and the journal
// read back.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "ImpVisualPlyEditor.h"
#include "PlyVisualProcess.h"

#include "MaterialCatalog.h"
#include "ProcessDriver.h"
#include "Undo3DHelper.h"

using namespace zmapi;
using vcm3D::CompositeProcessState;

namespace {

// Controls of the panel.
constexpr int kDesignation = 10234, kName = 10084, kUV = 10720, kStartPoint = 10045, kAngle = 10094, kCuts = 10041,
              kMaterialChoice = 10152, kMaterial = 10168;
constexpr int kChooseMaterial = 10002;

class PlyProcessTest : public ProcessFixture<vcm3D::PlyVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    addCurve(L"Closed", {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}});
    getTolmeraIntegrator()->clearChoices();
    session.journal().clear();
  }

  static std::shared_ptr<vcm3D::ImpVisualPlyEditor> workPly() { return running()->plyEditor(); }
  std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> storedPlies() {
    return storedElements<vcm3D::ImpVisualPlyEditor>();
  }
};

}  // namespace

TEST_F(PlyProcessTest, CreatingWritesTheNewPlyIntoItsLayupInOneStepAndAsksForTheCommandAgain) {
  makeLayup(L"Wing", 1);
  int before = steps();
  run(3);
  ASSERT_TRUE(running());
  EXPECT_EQ(text(kDesignation), L"P002") << "the next ply number";
  EXPECT_EQ(state(), CompositeProcessState::point);

  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  EXPECT_EQ(state(), CompositeProcessState::cutObjs);
  EXPECT_TRUE(session.pick(L"Cut A"));
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut A"});
  ASSERT_TRUE(session.setControl(kAngle, L"45"));
  ASSERT_TRUE(session.setControl(kName, L"Diagonal"));
  EXPECT_TRUE(running()->getEnterEnable());
  ASSERT_TRUE(session.enter());

  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 2u);
  auto& ply = plies[1];
  EXPECT_EQ(ply->getName(), L"Diagonal");
  EXPECT_EQ(ply->getDesignation(), L"P002");
  EXPECT_EQ(ply->getAngle(), 45.0);
  EXPECT_EQ(ply->getAngleType(), ocm3D::typeAngle45);
  std::vector<IZenmarAPIObjectPtr> cuts;
  ply->getCuts(cuts);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_TRUE(isSameObject(IModelObjectPtr(cuts[0]), cutA));
  ASSERT_TRUE(ply->getModelObject());
  EXPECT_EQ(ply->getModelObject()->GetName(), L"P002 Diagonal");
  EXPECT_FALSE(entity(ply->getModelObject())->record().empty());
  EXPECT_EQ(ply->getParam().m_color, vcm3D::swapRedBlue(ply->getAngleColor())) << "the colour of its angle";
  EXPECT_EQ(steps(), before + 1);
  auto asked = requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].id, 3);
}

TEST_F(PlyProcessTest, EditingChangesTheNamedPlyAndReopensTheNavigatorOnly) {
  makeLayup(L"Wing", 2);
  run(999);
  EXPECT_FALSE(running()) << "from the menu no ply is named";
  Command::runCommand(999, L"<settings targetLayup=\"0\" targetPly=\"1\" />");
  ASSERT_TRUE(running());
  EXPECT_EQ(text(kName), L"Ply 2");
  EXPECT_FALSE(control<IPropertyList>(10108)->GetEnable());
  ASSERT_TRUE(session.setControl(kAngle, L"30"));
  EXPECT_EQ(control<IPropertyList>(kAngle)->GetValue(), L"30") << "a user angle";
  session.setControl(kName, L"");
  EXPECT_EQ(text(kName), L"Ply 2") << "an empty name is dropped";
  ASSERT_TRUE(session.enter());

  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 2u);
  EXPECT_EQ(plies[1]->getName(), L"Ply 2");
  EXPECT_EQ(plies[1]->getAngle(), 30.0);
  EXPECT_EQ(plies[1]->getAngleType(), ocm3D::typeUserAngle);
  EXPECT_EQ(plies[0]->getAngle(), 0.0);
  EXPECT_TRUE(requests().empty());
}

TEST_F(PlyProcessTest, EscLeavesTheDocumentAsItWas) {
  makeLayup(L"Wing", 1);
  std::string before = document->snapshot();
  int stepsBefore = steps();
  // Esc, also after the copy-properties pick started.
  for (bool copyProperties : {false, true}) {
    SCOPED_TRACE(copyProperties);
    run(3);
    session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
    session.pick(L"Cut B");
    if (copyProperties) session.pressButton(vzx22::pbCopyProps);
    session.escape();
    EXPECT_FALSE(running());
    EXPECT_EQ(document->snapshot(), before);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_TRUE(requests().empty());
  }
}

TEST_F(PlyProcessTest, WithoutALayupOfPliesNothingRuns) {
  run(3);
  EXPECT_FALSE(running());
  auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, LoadString(10237));
}

TEST_F(PlyProcessTest, TheStartPointComesFromAPickPercentagesOrTheHotPoint) {
  makeLayup(L"Wing", 1);
  run(3);
  // A new ply in a layup without a coordinate system on its surface starts
  // from surface parameters, so the hot point shows.
  EXPECT_TRUE(running()->isVisibleHotPoints(0));
  EXPECT_FALSE(session.pick(L"Above")) << "a point off the skin";
  EXPECT_TRUE(session.pick(L"Start"));
  EXPECT_EQ(state(), CompositeProcessState::direction);
  EXPECT_EQ(text(kStartPoint), L"Start");
  EXPECT_FALSE(control<IPropertyControl>(kUV)->GetEnable()) << "the point gives the start";
  EXPECT_FALSE(running()->isVisibleHotPoints(0));
  EXPECT_FALSE(session.pick(L"Start")) << "a second point pick changes nothing";

  session.controlCommand(kStartPoint, CompositeProcessBase::delButton);
  EXPECT_FALSE(workPly()->getStartPoint().first);
  EXPECT_TRUE(running()->isVisibleHotPoints(0));
  ASSERT_TRUE(session.setControl(kUV, L"25 50"));
  double u = 0, v = 0;
  workPly()->getStartPointParamPercent(u, v);
  EXPECT_NEAR(u, 25.0, 1e-6);
  EXPECT_NEAR(v, 50.0, 1e-6);
  session.setControl(kUV, L"250 50");
  workPly()->getStartPointParamPercent(u, v);
  EXPECT_NEAR(u, 25.0, 1e-6) << "a pair off the face is dropped";

  MbCartPoint3D at = workPly()->getStartPointCoord();
  ASSERT_TRUE(session.dragHotPoint(at, MbCartPoint3D(at.x + 30, at.y + 10, at.z)));
  MbCartPoint3D moved = workPly()->getStartPointCoord();
  EXPECT_NEAR(moved.x, at.x + 30, 1e-6);
  EXPECT_NEAR(moved.y, at.y + 10, 1e-6);
  ASSERT_TRUE(session.enter());
  EXPECT_NEAR(storedPlies()[1]->getStartPointCoord().x, at.x + 30, 1e-6);
}

TEST_F(PlyProcessTest, ACutThatWouldTakeTheStartPointAwayIsRefused) {
  makeLayup(L"Wing", 1);
  run(3);
  session.controlCommand(kUV, CompositeProcessBase::clickInControl);
  session.setControl(kUV, L"0 0");
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  EXPECT_FALSE(session.pick(L"Closed")) << "a closed curve around the start point";
  auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, LoadString(11122));
  EXPECT_TRUE(rows(kCuts).empty());

  for (const wchar_t* name : {L"Cut A", L"Cut B"}) session.pick(name);
  EXPECT_TRUE(session.pick(L"Cut A")) << "a second pick takes it out again";
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut B"});
  session.pick(L"Cut A");
  session.checkRow(kCuts, 0, true);
  session.checkRow(kCuts, 1, true);
  EXPECT_TRUE(session.controlCommand(kCuts, CompositeProcessBase::delButton));
  EXPECT_TRUE(rows(kCuts).empty());
  EXPECT_FALSE(session.controlCommand(kCuts, CompositeProcessBase::delButton)) << "nothing checked";
}

TEST_F(PlyProcessTest, EnterWaitsWhileTheRebuildReportsABlockingError) {
  makeLayup(L"Wing", 1);
  run(3);
  struct Row {
    ocm3D::WarningType type;
    bool enter;
  };
  for (const Row& r : {Row{ocm3D::wt_none, true}, Row{ocm3D::wt_errorWrongCutObj, false},
                       Row{ocm3D::wt_errorOffset, false}, Row{ocm3D::wt_errorLayup, false},
                       Row{ocm3D::wt_zoneViolation, true}}) {
    SCOPED_TRACE(static_cast<int>(r.type));
    ocm3D::WarningData warning;
    warning.type = r.type;
    workPly()->setWarning(warning);
    EXPECT_EQ(running()->getEnterEnable(), r.enter);
    EXPECT_EQ(running()->getHint(), LoadString(r.enter ? 10013 : 10709));
  }
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  EXPECT_EQ(running()->getHint(), LoadString(10044));
}

TEST_F(PlyProcessTest, AFailedRebuildShowsItsErrorAsABalloon) {
  makeLayup(L"Wing", 1);
  run(3);
  workPly()->failNextRebuild(L"no area left");
  session.setControl(kAngle, L"90");
  bool shown = false;
  for (const host::JournalEntry& e : entries(Kind::Balloon))
    if (e.text == L"no area left") shown = true;
  EXPECT_TRUE(shown);
}

TEST_F(PlyProcessTest, TheOwnMaterialComesFromTheCatalogue) {
  makeLayup(L"Wing", 1);
  run(3);
  EXPECT_TRUE(control<IPropertyControl>(kMaterial)->GetReadOnly()) << "the layup's material";
  ASSERT_TRUE(session.setControl(kMaterialChoice, L"1"));
  EXPECT_FALSE(workPly()->getUseLayupMaterial());
  getTolmeraIntegrator()->queueChoice({L"<material name=\"Carbon UD\"/>"});
  session.controlCommand(kMaterial, kChooseMaterial);
  EXPECT_EQ(text(kMaterial), L"Carbon UD");
  ASSERT_TRUE(session.enter());
  EXPECT_EQ(storedPlies()[1]->getMaterialName(), L"Carbon UD");
}
