// The laminate at points driven as the host drives it: command 15, picks,
// the layups list, the texts in their units and precision, the information
// window, Enter into the views folder and the edit by 989.
#include "support/ProcessFixture.h"

#include "AnalysisVisualProcess.h"
#include "Commands.h"
#include "ImpViewsEditor.h"
#include "ImpVisualPointAnalisys.h"

#include "PlyRebuilder.h"
#include "Text.h"

using namespace zmapi;
using vcm3D::AnalysisVisualProcess;

namespace {

// These numbers address the process's controls wherever a test reads rows, checks rows, sets a
// value or sends a control command.
constexpr int kPoints = 10540, kLayups = 10208, kPrecision = 10545, kLength = 10548, kMass = 10558, kShort = 10563,
              kDisplay = 10566;

// Command 15 driven over two layups and three named points. The tests address layups by row
// number, so they depend on the order in which the layups are made here: Wing is row 0, Spar row
// 1.
class AnalysisProcessTest : public ProcessFixture<AnalysisVisualProcess> {
protected:
  // Wing gets two plies and Spar three, which is where the later sums of five plies come from. The
  // journal is cleared last, so that making the model leaves no entries among those a test looks
  // at.
  void SetUp() override {
    CompositeFixture::SetUp();
    wing = makeLayup(L"Wing", 2);
    spar = makeLayup(L"Spar", 3, 90.0);
    onRoll = addPoint(L"On the roll", MbCartPoint3D(150, 140, 20));
    session.journal().clear();
  }
  // Asks for the running process at each call, so it follows a change of process. One must be
  // running, since the result is dereferenced unchecked.
  static std::shared_ptr<vcm3D::ImpVisualAnalysisEditor> editor() { return running()->getAnalysisEditor(); }
  static std::size_t pointCount() {
    std::vector<IModelObjectPtr> points;
    editor()->getPoints(points);
    return points.size();
  }

  IModelObjectPtr wing, spar, onRoll;
};

}  // namespace

// Takes one analysis from an empty run through Enter, a fresh read of the document and an edit.
// The order of the points is followed throughout: Start is deleted and picked again, so it ends up
// behind On the roll.
TEST_F(AnalysisProcessTest, PointsAndLayupsMakeTheAnalysisAndEnterKeepsIt) {
  run(15);
  ASSERT_TRUE(running());
  // The hint follows what is still lacking: 10768 with nothing chosen, 10770 once there is a
  // point, 10771 once a layup is checked too.
  EXPECT_EQ(running()->getHint(), LoadString(10768));
  ASSERT_TRUE(session.pick(L"Start"));
  ASSERT_TRUE(session.pick(L"Start"));
  EXPECT_EQ(pointCount(), 1u) << "a point picked twice is listed once";
  EXPECT_FALSE(session.pick(L"Cut A")) << "only points are taken";
  EXPECT_EQ(running()->getHint(), LoadString(10770));
  EXPECT_FALSE(running()->getEnterEnable());
  session.checkRow(kLayups, 0, true);
  EXPECT_EQ(running()->getHint(), LoadString(10771));
  EXPECT_TRUE(running()->getEnterEnable());
  ASSERT_TRUE(session.pick(L"On the roll"));
  ASSERT_TRUE(session.pick(L"Above"));
  EXPECT_EQ(rows(kPoints), (std::vector<std::wstring>{L"Start", L"On the roll", L"Above"}));

  // Deleting selected rows removes exactly those points.
  session.selectRow(kPoints, 2, true);
  // Rows 2 and 0 are selected with row 1 left between them. If row 0 were removed first, Above
  // would slide from row 2 to row 1, so a deletion working with outdated row numbers would take
  // the wrong point or miss one.
  session.selectRow(kPoints, 0, true);
  session.controlCommand(kPoints, 2);
  EXPECT_EQ(rows(kPoints), (std::vector<std::wstring>{L"On the roll"}));
  ASSERT_TRUE(session.pick(L"Start"));

  // Unchecking a layup takes it out again; the rows keep the model's order.
  session.checkRow(kLayups, 1, true);
  // Spar is checked before Wing is unchecked, so one layup stays chosen throughout and the result
  // must be Spar alone.
  session.checkRow(kLayups, 0, false);
  std::vector<IModelObjectPtr> chosen;
  editor()->getLayupObjs(chosen);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_TRUE(isSameObject(chosen[0], spar));
  EXPECT_EQ(rows(kLayups), (std::vector<std::wstring>{L"Wing", L"Spar"}));
  session.checkRow(kLayups, 0, true);

  ASSERT_TRUE(session.enter());
  EXPECT_EQ(requestedIds(), std::vector<int>{15}) << "analyses are made one after another";
  session.escape();

  // The document is read anew, so the expectations below rest on what Enter stored and not on what
  // the process still held in memory.
  Run reread = load();
  vcm3D::ImpViewsEditor list;
  list.init(reread.manager, vcm3D::avtPoint);
  ASSERT_EQ(list.getViewNames().size(), 1u);
  auto stored = std::dynamic_pointer_cast<vcm3D::ImpVisualAnalysisEditor>(list.getActiveViewEditor());
  ASSERT_TRUE(stored);
  std::vector<IModelObjectPtr> points;
  stored->getPoints(points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->GetName(), L"On the roll");
  EXPECT_EQ(reread.manager->getCompositeFolder()->GetObjects().size(), 2u) << "the analysis is no layup";

  // The host edits it: its points come back with their texts.
  document->setEditMacroObject(entity(reread.manager->getViewsFolder()->GetObjects()[0])->id());
  // Without this the 15 requested after the first Enter could still be found by the last
  // expectation, which wants no request at all.
  session.journal().clear();
  run(989);
  ASSERT_TRUE(running());
  EXPECT_EQ(rows(kPoints), (std::vector<std::wstring>{L"On the roll", L"Start"}));
  EXPECT_FALSE(running()->calcCursorText(findObject(L"Start")).empty());
  // Only Spar goes; Wing stays checked, so the analysis is still complete and Enter is accepted.
  session.checkRow(kLayups, 1, false);
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(requestedIds().empty()) << "an edit ends with its Enter";
}

TEST_F(AnalysisProcessTest, TheSummedThicknessIsThatOfThePliesAtThePoint) {
  run(15);
  ASSERT_TRUE(session.pick(L"Start"));
  ASSERT_TRUE(session.pick(L"On the roll"));
  ASSERT_TRUE(session.pick(L"Above"));
  session.checkRow(kLayups, 0, true);
  session.checkRow(kLayups, 1, true);
  session.setControl(kPrecision, L"4");

  // The plies over each point, read from the plies themselves.
  Run run = load();
  // Sums thickness and number of the plies whose region holds the point, over all layups, without
  // using the analysis under test. Elements that are not plies are passed over.
  auto thicknessAt = [&](const MbCartPoint3D& at) {
    double mm = 0.0;
    unsigned plies = 0;
    for (unsigned l = 0; l < run.editor->getLayupCount(); ++l)
      for (const auto& element : run.editor->getLayupEditor(l)->getElements())
        if (auto ply = std::dynamic_pointer_cast<ocm3D::PlyRebuilder>(element)) {
          // A ply's region may not have been built yet, and the test of the point below needs it.
          if (!ply->getRegion()) ply->updateModel(Math::visualSag);
          if (!ply->regionHolds(at)) continue;
          // Ply thickness is held in metres: 0.00025 becomes 0.25 mm.
          mm += ply->getThickness(ocm3D::ThickenssType::common) * 1000.0;
          ++plies;
        }
    return std::pair{mm, plies};
  };
  struct Row {
    const wchar_t* point;
    MbCartPoint3D at;
  };
  for (const Row& r : {Row{L"Start", {20, 30, 0}}, Row{L"On the roll", {150, 140, 20}}, Row{L"Above", {20, 30, 40}}}) {
    SCOPED_TRACE(r.point);
    const auto [mm, plies] = thicknessAt(r.at);
    const vcm3D::ShortInfoStrings info = running()->getShortInfoAtPoint(findObject(r.point));
    EXPECT_EQ(info.sumThickness, fillTemplate(LoadString(10584), mm, 4u) + LoadString(10581));
    // Where no ply lies over the point the count text is empty, while the thickness text is still
    // filled in, with zero.
    EXPECT_EQ(info.countPly, plies ? fillTemplate(LoadString(10583), plies) : std::wstring());
    EXPECT_TRUE(info.countCore.empty());
  }
  EXPECT_EQ(thicknessAt({20, 30, 0}).second, 5u) << "every ply of both layups lies over the start";

  // Metres and grams: a coordinate of 150 mm shows as 0.15, the thickness
  // in metres; the unit texts follow.
  session.setControl(kLength, LoadString(10551));
  session.setControl(kMass, LoadString(10562));
  const vcm3D::ShortInfoStrings metres = running()->getShortInfoAtPoint(findObject(L"On the roll"));
  EXPECT_EQ(metres.x, fillTemplate(LoadString(10578), 0.15, 4u) + LoadString(10582));
  // Five plies of 0.25 mm make 1.25 mm, or 0.00125 m. Precision 4 still applies after the change
  // of unit.
  EXPECT_EQ(metres.sumThickness, fillTemplate(LoadString(10584), 0.00125, 4u) + LoadString(10582));
  const std::wstring extended = running()->getExtendedInfoAtPointStr(findObject(L"Start"));
  EXPECT_NE(extended.find(LoadString(10598)), std::wstring::npos) << "masses in grams";
  EXPECT_NE(extended.find(L"Spar"), std::wstring::npos);

  // The short text: line feeds alone after the heading, and carriage
  // returns with line feeds after the value lines.
  const std::wstring text = running()->getShortInfoAtPointStr(findObject(L"Start"));
  EXPECT_EQ(text.substr(0, LoadString(10577).size() + 2), LoadString(10577) + L"\n\t");
  EXPECT_TRUE(text.ends_with(L"\r\n"));
}

TEST_F(AnalysisProcessTest, TheInformationWindowShowsOnlyWhenTheAnalysisIsComplete) {
  run(15);
  ASSERT_TRUE(running());
  // The window is fetched once and the same object is asked again after each display command.
  auto window = running()->getAPIProcess()->GetInfoWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetCaption(), LoadString(10569));
  session.controlCommand(kDisplay, 0);
  EXPECT_FALSE(window->IsVisible()) << "no point yet";
  ASSERT_TRUE(session.pick(L"Start"));
  session.checkRow(kLayups, 0, true);
  session.controlCommand(kDisplay, 0);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->GetText().find(LoadString(10587)), std::wstring::npos) << "short texts only";
  // Text 10587 serves as the mark of the extended texts: absent before this switch, present after
  // the next display command.
  session.setControl(kShort, L"off");
  session.controlCommand(kDisplay, 0);
  EXPECT_NE(window->GetText().find(LoadString(10587)), std::wstring::npos) << "now with the extended texts";

  // Hovering over a picked point shows its short information at the cursor.
  ASSERT_TRUE(session.processes()->hover(findObject(L"Start")));
  EXPECT_EQ(running()->getAPIProcess()->GetCursorText(), running()->calcCursorText(findObject(L"Start")));
  EXPECT_TRUE(running()->getAPIProcess()->GetCursorText().starts_with(L"Start\n"));

  // Esc keeps nothing of the run.
  session.escape();
  EXPECT_TRUE(load().manager->getViewsFolder()->GetObjects().empty());
}

TEST_F(AnalysisProcessTest, EachAngleLineShowsTheThicknessOfItsOwnPlies) {
  // A third layup of one ply at 0 degrees, twice as thick: at the start the
  // plies without material lie at 0 (0.25 and 0.5 mm), 45, 90, 135 and 180
  // degrees (0.25 mm each).
  makeLayup(L"Thick", 1);
  {
    // The block ends this run's objects before command 15 starts on the changed document.
    Run run = load();
    // Layup 2, ply 0: the only ply of Thick, which was made after Wing and Spar.
    auto ply = run.editor->getPlyEditor({2, 0});
    ASSERT_TRUE(ply);
    ply->setThickness(0.0005, ocm3D::ThickenssType::common);
    run.editor->createOrEdit(false, run.editor->getLayupEditor(2u), {ply}, {});
  }
  run(15);
  ASSERT_TRUE(session.pick(L"Start"));
  for (int row = 0; row < 3; ++row) session.checkRow(kLayups, row, true);
  session.setControl(kPrecision, L"3");
  const std::wstring text = running()->getExtendedInfoAtPointStr(findObject(L"Start"));
  const std::wstring mm = LoadString(10581), degrees = LoadString(10608);
  // Builds the whole line, from its tabs to its line feed, so a wrong thickness, unit or ply count
  // makes the search fail.
  auto angleLine = [&](double angle, double thickness, unsigned plies) {
    return L"\t\t" + fillTemplate(LoadString(10589), angle, 3u, degrees, thickness, 3u, mm, plies) + L"\n";
  };
  // Wing's first ply and the one of Thick share this angle: 0.25 + 0.5 = 0.75 mm from two plies.
  EXPECT_NE(text.find(angleLine(0, 0.75, 2)), std::wstring::npos) << zmapi::utf8(text);
  // 180 degrees keeps a line of its own. Were it folded into 0, that line would read 1.0 mm from
  // three plies.
  for (double angle : {45.0, 90.0, 135.0, 180.0})
    EXPECT_NE(text.find(angleLine(angle, 0.25, 1)), std::wstring::npos) << angle;
  // The material's line sums them all.
  EXPECT_NE(text.find(fillTemplate(LoadString(10584), 1.75, 3u) + mm), std::wstring::npos);
}
