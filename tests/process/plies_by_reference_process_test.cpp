// Plies by reference driven as the host drives command 10: the part of a
// second open document picked as the source, a layup chosen and plies
// ticked, the options, Enter; then the destination read back, and the taken
// plies following their changed source.
#include "support/ProcessFixture.h"

#include "ImpVisualPlyEditor.h"
#include "PliesByReferenceVisualProcess.h"

#include <filesystem>
#include <set>
#include <unistd.h>

using namespace zmapi;

namespace {

constexpr int kLayups = 10108, kPlies = 10114, kSource = 10354, kGroup = 10358, kRelations = 10361,
              kBackwards = 10433;

class PliesByReferenceProcessTest : public ProcessFixture<vcm3D::PliesByReferenceVisualProcess> {
protected:
  // The source part: a layup "Source" of five plies at 0, 45, ... 180
  // degrees. A part derived from it (a copy of its document, holding its
  // objects as it took them in) is opened beside it with an empty layup
  // "Taken" and is the active one.
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Source", 5);
    source = document;
    auto path = std::filesystem::temp_directory_path() / ("torvela-reference-" + std::to_string(::getpid()) + ".hpx");
    ASSERT_TRUE(session.saveDocument(path));
    document = session.openDocument(path);
    ASSERT_TRUE(document && document != source);
    part = document->GetWorkPart();
    addDestination(L"Taken");
    session.journal().clear();
  }
  void addDestination(const std::wstring& name) {
    Run run = load();
    auto layup = run.editor->createLayupEditor(run.manager, L"");
    layup->setObj(findObject(L"Skin"));
    layup->setName(name);
    run.editor->createOrEdit(std::nullopt, layup, {}, run.manager->getCompositeFolder());
  }
  bool pickSource(host::Document* doc) { return session.pickObject(IModelObjectPtr(doc->GetWorkPart())); }
  // Runs the command on the destination, takes the source's "Source" layup
  // and ticks these plies.
  void start(const std::vector<int>& plies) {
    run(10);
    ASSERT_TRUE(running());
    ASSERT_TRUE(pickSource(source));
    ASSERT_TRUE(session.setControl(kLayups, L"Source"));
    for (int ply : plies) ASSERT_TRUE(session.checkRow(kPlies, ply, true));
  }
  // The angles of each layup's plies, as the model loads them again.
  std::vector<std::vector<double>> layupAngles() {
    Run run = load();
    std::vector<std::vector<double>> angles;
    for (unsigned l = 0; l < run.editor->getLayupCount(); ++l) {
      angles.emplace_back();
      for (unsigned e = 0; e < run.editor->getElementCount(l); ++e)
        angles.back().push_back(run.editor->getPlyEditor({l, e})->getAngle());
    }
    return angles;
  }

  host::Document* source = nullptr;
};

}  // namespace

TEST_F(PliesByReferenceProcessTest, TickedPliesAreTakenInTheirOrderOrBackwardsInOneUndoStep) {
  const std::string before = document->snapshot();
  const int stepsBefore = steps();
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards);
    start({1, 4});
    ASSERT_TRUE(session.setControl(kGroup, L"off"));
    ASSERT_TRUE(session.setControl(kBackwards, backwards ? L"on" : L"off"));
    ASSERT_TRUE(session.enter());
    EXPECT_EQ(requestedIds(), std::vector<int>{10}) << "the command starts again";
    session.escape();
    EXPECT_EQ(steps(), stepsBefore + 1);

    auto angles = layupAngles();
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_EQ(angles[1], backwards ? (std::vector<double>{180, 45}) : (std::vector<double>{45, 180}));
    Run run = load();
    auto taken = run.editor->getPlyEditor({1, 0});
    EXPECT_TRUE(taken->isRelated());
    EXPECT_EQ(taken->getDesignation(), run.editor->getSettings().m_PrefixPlyByRef + (backwards ? L"P005" : L"P002"));
    EXPECT_TRUE(isSameObject(taken->getSourcePly().first, run.editor->getPlyEditor({0, backwards ? 4u : 1u})->getModelObject()))
        << "the source ply as this part holds it";
    bool specified = false;
    EXPECT_TRUE(isSameObject(run.editor->getLayupEditor(1u)->getParent(specified), run.editor->getLayup(0)));
    EXPECT_TRUE(run.editor->getLayupEditor(1u)->isTechnologicalLayup());

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(document->snapshot(), before);
    session.journal().clear();
  }
}

TEST_F(PliesByReferenceProcessTest, GroupingGivesEachFurtherPlyANewLayupAndRelationsAreKeptOnRequest) {
  start({0, 2, 3});
  ASSERT_TRUE(session.setControl(kGroup, L"on"));
  ASSERT_TRUE(session.setControl(kRelations, L"off"));
  ASSERT_TRUE(session.setControl(kBackwards, L"on"));
  ASSERT_TRUE(session.enter());
  auto angles = layupAngles();
  ASSERT_EQ(angles.size(), 4u);
  EXPECT_EQ(angles[1], std::vector<double>{0}) << "the first ticked ply goes into the destination";
  EXPECT_EQ(angles[2], std::vector<double>{135}) << "new layups are made for the last ticked ply first";
  EXPECT_EQ(angles[3], std::vector<double>{90});
  Run run = load();
  EXPECT_FALSE(run.editor->getPlyEditor({1, 0})->isRelated());
  EXPECT_EQ(run.editor->getLayupEditor(2u)->getName(), LoadString(10081)) << "default layup naming";
}

TEST_F(PliesByReferenceProcessTest, ClearingTheSourceTurnsEnterOffAndAnotherPartIsTakenOnlyAfterIt) {
  start({1});
  EXPECT_TRUE(running()->getEnterEnable());
  host::Document* other = session.newDocument(zmDocumentPart, L"Other");
  modelbuilder::addSkin(other->GetWorkPart());
  {
    Run run = modelbuilder::load(IZenmarDocument3DPtr(SmartPtr<host::Document>(other)));
    run.manager->getCompositeFolder();
  }
  session.app().setActiveDocument(document);
  EXPECT_FALSE(pickSource(other)) << "a second part has no effect while the source is held";

  ASSERT_TRUE(session.controlCommand(kSource, CompositeProcessBase::delButton));
  EXPECT_FALSE(running()->getEnterEnable());
  EXPECT_TRUE(control<IPropertyEditList>(kPlies)->GetRowCount() == 0);
  EXPECT_FALSE(session.enter());
  EXPECT_TRUE(pickSource(other));
  EXPECT_EQ(running()->getProcessState(), vcm3D::PliesByReferenceProcessState::unknown);
}

TEST_F(PliesByReferenceProcessTest, PliesOfAPartThisOneIsNotMadeFromAreRefusedAndNothingChanges) {
  // A source part whose layup this part holds no counterpart of: its plies
  // would lose their start points and cuts and come without area. The
  // balloon says why; the destination, its record and the undo list stay as
  // they were.
  host::Document* foreign = session.newDocument(zmDocumentPart, L"Foreign");
  modelbuilder::makeLayup(IZenmarDocument3DPtr(SmartPtr<host::Document>(foreign)),
                          modelbuilder::addSkin(foreign->GetWorkPart()), nullptr, L"Elsewhere", 2, 30.0);
  session.app().setActiveDocument(document);
  const std::string before = document->snapshot();
  const int stepsBefore = steps();
  run(10);
  ASSERT_TRUE(running());
  ASSERT_TRUE(pickSource(foreign));
  ASSERT_TRUE(session.setControl(kLayups, L"Elsewhere"));
  ASSERT_TRUE(session.checkRow(kPlies, 1, true));
  ASSERT_TRUE(session.setControl(kGroup, L"off"));
  session.enter();
  const auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, fmt::format(fmt::runtime(LoadString(11432)), L"Elsewhere",
                                          ZenmarAppl::getFullPartName(foreign->GetWorkPart())));
  EXPECT_TRUE(requestedIds().empty()) << "nothing was taken: the command does not start again";
  session.escape();
  EXPECT_EQ(steps(), stepsBefore);
  EXPECT_EQ(document->snapshot(), before);

  // Saved and read again, the destination is still the empty, ordinary layup.
  const auto saved = saveAndReopen("reference-foreign");
  Run run = load();
  std::filesystem::remove(saved);
  ASSERT_EQ(run.editor->getLayupCount(), 2u);
  auto layup = run.editor->getLayupEditor(1u);
  EXPECT_EQ(layup->getName(), L"Taken");
  EXPECT_EQ(run.editor->getElementCount(1), 0u);
  EXPECT_FALSE(layup->isTechnologicalLayup());
}

TEST_F(PliesByReferenceProcessTest, TakenPliesFollowTheirChangedSource) {
  start({1});
  ASSERT_TRUE(session.enter());
  session.escape();
  {
    // The source ply changes as this part holds the source layup.
    Run run = load();
    auto ply = run.editor->getPlyEditor({0, 1});
    ply->setAngle(-30.0, ocm3D::typeUserAngle);
    run.editor->createOrEdit(false, run.editor->getLayupEditor(0u), {ply}, {});
  }
  Run run = load();
  run.editor->updatePliesByRelated(run.manager, {EditObject{EditObjType::ply, 1, 0, kNotSet}});
  EXPECT_EQ(layupAngles()[1], std::vector<double>{-30});
}

// A taken ply follows its own source where another ply of the source layup
// goes by the same designation and name (a part saved so).
TEST_F(PliesByReferenceProcessTest, TakenPliesFollowTheirOwnSourceAmongPliesOfOneName) {
  start({1});
  ASSERT_TRUE(session.enter());
  session.escape();
  {
    Run run = load();
    auto first = run.editor->getPlyEditor({0, 0}), second = run.editor->getPlyEditor({0, 1});
    first->setDesignation(second->getDesignation());
    first->setName(second->getName());
    second->setAngle(-30.0, ocm3D::typeUserAngle);
    run.editor->createOrEdit(false, run.editor->getLayupEditor(0u), {first, second}, {});
  }
  {
    Run run = load();
    ASSERT_EQ(run.editor->getPlyEditor({0, 0})->getFullName(L" ", true, true),
              run.editor->getPlyEditor({0, 1})->getFullName(L" ", true, true));
  }
  Run run = load();
  run.editor->updatePliesByRelated(run.manager, {EditObject{EditObjType::ply, 1, 0, kNotSet}});
  EXPECT_EQ(layupAngles()[1], std::vector<double>{-30});
}

// The same ply taken twice: the second take cannot go by the designation
// the first took, so it keeps the default one it was made with, and a
// refresh from the source leaves both as they are. Read from the part saved
// and opened again.
TEST_F(PliesByReferenceProcessTest, APlyTakenTwiceGoesByADesignationNoOtherHas) {
  for (int take = 0; take < 2; ++take) {
    start({1});
    ASSERT_TRUE(session.setControl(kGroup, L"off"));
    ASSERT_TRUE(session.enter());
    session.escape();
  }
  load().editor->updatePliesByRelated(
      nullptr, {EditObject{EditObjType::ply, 1, 0, kNotSet}, EditObject{EditObjType::ply, 1, 1, kNotSet}});
  auto path = std::filesystem::temp_directory_path() / ("torvela-taken-twice-" + std::to_string(::getpid()) + ".hpx");
  ASSERT_TRUE(session.saveDocument(path));
  session.closeDocument();
  document = session.openDocument(path);
  ASSERT_TRUE(document);

  Run run = load();
  ASSERT_EQ(run.editor->getElementCount(1), 2u);
  EXPECT_EQ(run.editor->getPlyEditor({1, 0})->getDesignation(), run.editor->getSettings().m_PrefixPlyByRef + L"P002");
  std::set<std::wstring> designations;
  std::size_t elements = 0;
  for (unsigned l = 0; l < run.editor->getLayupCount(); ++l)
    for (unsigned e = 0; e < run.editor->getElementCount(l); ++e, ++elements)
      designations.insert(run.editor->getPlyEditor({l, e})->getDesignation());
  EXPECT_EQ(designations.size(), elements) << "every element goes by a designation of its own";
  EXPECT_TRUE(run.editor->getPlyEditor({1, 1})->isRelated());
}
