// Section views driven as the host drives them: command 7 with the plane,
// the layups and their sides, Enter into the views folder, edit by 995; the
// section's geometry on the skin; the views list; and command 19 putting a
// view on a drawing that opens again with the same curves.
#include "DrawingContent.h"
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "ImpViewsEditor.h"
#include "SectionViewVisualProcess.h"
#include "ViewToDrawingProcess.h"
#include "section_view_editor.h"

#include "MbSphereSurface.h"

#include <cmath>
#include <filesystem>
#include <fmt/xchar.h>

using namespace zmapi;
using vcm3D::SectionViewVisualProcess;
using vcm3D::ViewToDrawingProcess;

namespace {

constexpr int kPlane = 10202, kLayups = 10208, kScale = 10213, kMethod = 10216, kDirection = 10102;
constexpr int kViews = 10832, kPlies = 10114, kLeader = 10838, kTexts = 10841, kFile = 10847;
constexpr double kPly = 0.25;  // mm, the fixture's plies

class SectionProcessTest : public ProcessFixture<SectionViewVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    wing = makeLayup(L"Wing", 3);
    spar = makeLayup(L"Spar", 2);
    cut = addObject(o3d_planeXOY, L"Cut", MbPlacement3D(MbCartPoint3D(100, 0, 0), MbVector3D(1, 0, 0),
                                                         MbVector3D(0, 1, 0)));
    session.journal().clear();
  }
  IModelObjectPtr addObject(int type, const std::wstring& name, const MbPlacement3D& place) {
    IModelObjectPtr object = modelbuilder::addObject(part, type, name);
    entity(object)->setGeometry({nullptr, nullptr, std::nullopt, place});
    return object;
  }
  static std::shared_ptr<SectionVisualEditor> editor() { return running()->getSectionEditor(); }
  std::vector<IModelObjectPtr> views() {
    return load().manager->getViewsFolder()->GetObjects();
  }
  // A section view of both layups by `plane`, made through the host.
  void makeView(const std::wstring& plane, double scale) {
    run(7);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.pick(plane));
    ASSERT_TRUE(session.checkRow(kLayups, 0, true));
    ASSERT_TRUE(session.checkRow(kLayups, 1, true));
    ASSERT_TRUE(session.setControl(kScale, std::to_wstring(scale)));
    ASSERT_TRUE(session.enter());
    session.escape();  // the next view the command offers
  }

  IModelObjectPtr wing, spar, cut;
};

}  // namespace

TEST_F(SectionProcessTest, AViewIsMadeOfAPlaneAndLayupsAndKeptInTheViewsFolder) {
  run(7);
  ASSERT_TRUE(running());
  bool specified = false;
  EXPECT_EQ(editor()->getPlane(specified)->GetName(), L"XOY plane") << "a new view starts with the part's XOY plane";
  EXPECT_EQ(running()->getHint(), LoadString(10717));
  EXPECT_FALSE(running()->getEnterEnable()) << "no layup";

  session.controlCommand(kPlane, 2);
  EXPECT_FALSE(editor()->getPlane(specified));
  EXPECT_EQ(running()->getHint(), LoadString(10715));
  ASSERT_TRUE(session.checkRow(kLayups, 1, true));
  EXPECT_EQ(running()->getHint(), LoadString(10716));
  EXPECT_FALSE(running()->getEnterEnable()) << "no plane";
  EXPECT_FALSE(session.pick(L"Start")) << "only planes are taken";
  ASSERT_TRUE(session.pick(L"Cut"));
  EXPECT_EQ(running()->getHint(), LoadString(10718));
  EXPECT_TRUE(running()->getEnterEnable());

  // The side of a layup: the button follows the selected row, and only a
  // checked one can turn; twice gives the side back.
  session.selectRow(kLayups, 0, true);
  EXPECT_FALSE(control<IPropertyControl>(kLayups)->GetAdditionalButtonEnable(kDirection));
  session.selectRow(kLayups, 0, false);
  session.selectRow(kLayups, 1, true);
  EXPECT_TRUE(control<IPropertyControl>(kLayups)->GetAdditionalButtonEnable(kDirection));
  session.controlCommand(kLayups, kDirection);
  EXPECT_TRUE(editor()->getSideInversion(spar));
  EXPECT_TRUE(control<IPropertyControl>(kLayups)->GetAdditionalButtonPressed(kDirection));
  session.controlCommand(kLayups, kDirection);
  EXPECT_FALSE(editor()->getSideInversion(spar));
  session.controlCommand(kLayups, kDirection);
  // Unchecking and checking again starts the layup on its own side.
  ASSERT_TRUE(session.checkRow(kLayups, 1, false));
  ASSERT_TRUE(session.checkRow(kLayups, 1, true));
  EXPECT_FALSE(editor()->getSideInversion(spar));
  EXPECT_FALSE(editor()->getSideInversion(wing)) << "a layup that is not in the view";

  session.controlCommand(kMethod, 10219);
  EXPECT_FALSE(editor()->getMethod());
  ASSERT_TRUE(session.setControl(kScale, L"4"));
  ASSERT_TRUE(session.enter());
  EXPECT_EQ(requestedIds(), std::vector<int>{7}) << "views are made one after another";
  session.escape();

  const auto stored = views();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->GetName(), LoadString(10200) + L" 1");
  Run reread = load();
  SectionVisualEditor view(reread.editor->getSettings());
  ASSERT_TRUE(view.init(reread.manager, stored[0], L""));
  EXPECT_EQ(view.getObjectNameFromModel(), stored[0]->GetName());
  EXPECT_EQ(view.getPlane(specified)->GetName(), L"Cut");
  EXPECT_EQ(view.getScale(), 4.0);
  EXPECT_FALSE(view.getMethod());
  std::vector<IModelObjectPtr> layups;
  view.getLayupObjs(layups);
  ASSERT_EQ(layups.size(), 1u);
  EXPECT_TRUE(isSameObject(layups[0], spar));
  EXPECT_EQ(view.getPlyNames(reread.editor).size(), 2u);
}

TEST_F(SectionProcessTest, EscLeavesTheDocumentAsItWasAndEditingRewritesTheView) {
  const std::string before = document->snapshot();
  run(7);
  ASSERT_TRUE(session.pick(L"Cut"));
  ASSERT_TRUE(session.checkRow(kLayups, 0, true));
  session.escape();
  EXPECT_EQ(document->snapshot(), before);

  makeView(L"Cut", 1.0);
  const auto stored = views();
  ASSERT_EQ(stored.size(), 1u);
  // The host edits the view: its object is the one being edited.
  document->setEditMacroObject(entity(stored[0])->id());
  session.journal().clear();
  run(995);
  ASSERT_TRUE(running());
  EXPECT_EQ(rows(kLayups), (std::vector<std::wstring>{L"Wing", L"Spar"}));
  EXPECT_TRUE(control<IPropertyEditList>(kLayups)->GetRowCheck(1));
  ASSERT_TRUE(session.checkRow(kLayups, 0, false));
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(requestedIds().empty()) << "an edit ends with its Enter";
  EXPECT_EQ(views().size(), 1u);
  Run reread = load();
  SectionVisualEditor view(reread.editor->getSettings());
  view.init(reread.manager, views()[0], L"");
  std::vector<IModelObjectPtr> layups;
  view.getLayupObjs(layups);
  ASSERT_EQ(layups.size(), 1u);
  EXPECT_TRUE(isSameObject(layups[0], spar));
}

TEST_F(SectionProcessTest, TheCutShowsEachPlyOffByThePliesBelowItOnTheFlatAndTheRoll) {
  const double scale = 4.0;
  Run run = load();
  SectionVisualEditor view(run.editor->getSettings());
  ASSERT_TRUE(view.init(run.manager, nullptr, L"View"));
  view.setPlane(cut);
  view.setLayupObjs({wing});
  view.setScale(scale);
  ASSERT_TRUE(view.updateModel(Math::visualSag));
  std::vector<SPtr<MbContour>> contours;
  view.getContours(contours);
  ASSERT_EQ(contours.size(), 3u);
  // In the plane's coordinates x runs along the part's y and y up its z.
  for (std::size_t k = 0; k < contours.size(); ++k) {
    const double low = k * kPly * scale, high = (k + 1) * kPly * scale;
    for (const MbCartPoint& p : contours[k]->GetPoints()) {
      if (p.x < 100.0 - 1e-6) {
        EXPECT_TRUE(std::fabs(p.y - low) < 1e-9 || std::fabs(p.y - high) < 1e-9) << k << " at " << p.x;
        continue;
      }
      // On the roll the plies are arcs about its axis (y 100, z 50), inside it.
      const double r = std::hypot(p.x - 100.0, p.y - 50.0);
      EXPECT_TRUE(std::fabs(r - (50.0 - low)) < 1e-9 || std::fabs(r - (50.0 - high)) < 1e-9) << k << " at " << p.x;
    }
    EXPECT_NEAR(contours[k]->Area(), (100.0 + Math::pi / 2 * (50.0 - (low + high) / 2)) * (high - low), 0.05);
  }
  std::vector<std::optional<ocm3D::HatchData>> hatches;
  view.getHatch(hatches);
  ASSERT_EQ(hatches.size(), 3u);
  EXPECT_NE(hatches[0]->angle, hatches[1]->angle) << "plies of other directions hatch apart";
  // Following the drape: on the flat and along the roll's axis the cloth
  // lies as designed, so each ply at 0, 45 and 90 degrees (the first one's
  // fibres straight across the plane) hatches as it does without the drape,
  // to a trace: halfway along the band, a few cells from the fold, the net
  // keeps the chords its cells take across the fold.
  view.setDrapeMode(true);
  ASSERT_TRUE(view.updateModel(Math::visualSag));
  std::vector<std::optional<ocm3D::HatchData>> draped;
  view.getHatch(draped);
  ASSERT_EQ(draped.size(), 3u);
  for (std::size_t k = 0; k < draped.size(); ++k)
    EXPECT_NEAR(std::remainder(draped[k]->angle - hatches[k]->angle, Math::pi), 0.0, 1e-4) << "ply " << k;
  view.setDrapeMode(false);

  // Turned over, the stack grows below the skin; drawn as lines, each ply
  // is one open line along its middle.
  view.setLayupInv({true});
  view.setMethod(false);
  ASSERT_TRUE(view.updateModel(Math::visualSag));
  contours.clear();
  view.getContours(contours);
  ASSERT_EQ(contours.size(), 3u);
  EXPECT_FALSE(contours[2]->IsClosed());
  for (const MbCartPoint& p : contours[2]->GetPoints()) {
    if (p.x < 100.0 - 1e-6) {
      EXPECT_NEAR(p.y, -2.5 * kPly * scale, 1e-9);
    }
  }

  // Without a plane there is nothing to cut.
  view.setPlane(nullptr);
  EXPECT_FALSE(view.updateModel(Math::visualSag));
}

TEST_F(SectionProcessTest, PliesOfEachDirectionHatchApartFollowingTheDrapeAsWithout) {
  // Plies at 0, 45, 90 and 135 degrees, cut along the 0 direction across
  // the flat, where the cloth lies as designed.
  IModelObjectPtr cross = makeLayup(L"Cross", 4);
  IModelObjectPtr along = addObject(o3d_planeXOY, L"Along", MbPlacement3D(MbCartPoint3D(0, 50, 0), MbVector3D(0, 1, 0),
                                                                           MbVector3D(1, 0, 0)));
  Run run = load();
  SectionVisualEditor view(run.editor->getSettings());
  ASSERT_TRUE(view.init(run.manager, nullptr, L"View"));
  view.setPlane(along);
  view.setLayupObjs({cross});
  view.setScale(4.0);
  auto hatchesOf = [&view](bool drape) {
    view.setDrapeMode(drape);
    EXPECT_TRUE(view.updateModel(Math::visualSag));
    std::vector<std::optional<ocm3D::HatchData>> hatches;
    view.getHatch(hatches);
    std::vector<double> angles;
    for (const auto& hatch : hatches) angles.push_back(hatch ? hatch->angle : -1.0);
    return angles;
  };
  const std::vector<double> designed = hatchesOf(false), draped = hatchesOf(true);
  ASSERT_EQ(designed.size(), 4u);
  ASSERT_EQ(draped.size(), 4u);
  for (std::size_t a = 0; a < 4; ++a) {
    EXPECT_NEAR(std::remainder(draped[a] - designed[a], Math::pi), 0.0, 1e-6) << "ply " << a;
    for (std::size_t b = a + 1; b < 4; ++b)
      EXPECT_GT(std::fabs(std::remainder(draped[a] - draped[b], Math::pi)), 0.1) << "plies " << a << " and " << b;
  }
}

TEST_F(SectionProcessTest, TheViewsListHoldsTheViewsOfOneKindInFolderOrder) {
  Run empty = load();
  vcm3D::ImpViewsEditor none;
  EXPECT_TRUE(none.init(empty.manager, vcm3D::avtSection));
  EXPECT_TRUE(none.getViewNames().empty());
  EXPECT_FALSE(none.getActiveViewEditor());

  makeView(L"Cut", 1.0);
  makeView(L"Cut", 2.0);
  Run reread = load();
  vcm3D::ImpViewsEditor list;
  list.init(reread.manager, vcm3D::avtSection);
  const std::wstring first = LoadString(10200) + L" 1", second = LoadString(10200) + L" 2";
  EXPECT_EQ(list.getViewNames(), (std::vector<std::wstring>{first, second}));
  auto active = std::dynamic_pointer_cast<SectionVisualEditor>(list.getActiveViewEditor());
  ASSERT_TRUE(active);
  EXPECT_EQ(active->getScale(), 2.0) << "the last view is active";
  EXPECT_EQ(std::dynamic_pointer_cast<SectionVisualEditor>(list.setActiveViewByName(first))->getScale(), 1.0);
  EXPECT_FALSE(list.setActiveView(2));
  EXPECT_FALSE(list.getActiveViewEditor());
  vcm3D::ImpViewsEditor points;
  points.init(reread.manager, vcm3D::avtPoint);
  EXPECT_TRUE(points.getViewNames().empty()) << "section views are no point analyses";
}

namespace {

// The dome of the example, a hemisphere of radius 100 with its one ply
// laid from the pole, cut by planes that lean to the surface.
class SectionDomeTest : public ProcessFixture<SectionViewVisualProcess> {
protected:
  static constexpr double kRadius = 100.0;
  void SetUp() override {
    CompositeFixture::SetUp();
    dome = modelbuilder::addObject(part, o3d_body, L"Dome skin");
    entity(dome)->setGeometry(
        {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
             std::make_shared<MbSphereSurface>(MbPlacement3D(), kRadius, 0.0, 2 * Math::pi, 0.0, Math::pi / 2),
             MbName(L"S0"))}),
         nullptr, std::nullopt, std::nullopt});
    pole = addPoint(L"Pole", {0, 0, kRadius});
    modelbuilder::makeLayup(document3D(), dome, pole, L"Dome", 1);
    session.journal().clear();
  }
  // The balloons since the journal was last cleared that tell a ply
  // hatched by its designed direction.
  std::vector<std::wstring> undrapedTold() const {
    std::vector<std::wstring> told;
    for (const zmapi::host::JournalEntry& e : entries(Kind::Balloon))
      if (e.text.find(L"is hatched by its designed direction") != std::wstring::npos) told.push_back(e.text);
    return told;
  }

  IModelObjectPtr dome, pole;
};

}  // namespace

TEST_F(SectionDomeTest, EachBandIsItsPlyTimesTheScaleThickWhereverThePlaneCutsTheDome) {
  const double scale = 20.0, band = kPly * scale;
  for (double x : {0.0, 30.0, 80.0}) {
    IModelObjectPtr plane = modelbuilder::addObject(part, o3d_planeXOY, fmt::format(L"At {}", x));
    entity(plane)->setGeometry(
        {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(x, 0, 0), MbVector3D(1, 0, 0), MbVector3D(0, 1, 0))});
    run(7);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.pick(plane->GetName()));
    ASSERT_TRUE(session.checkRow(kLayups, 0, true));
    ASSERT_TRUE(session.setControl(kScale, std::to_wstring(scale)));
    ASSERT_TRUE(session.enter());
    session.escape();
  }
  Run reread = load();
  const auto stored = reread.manager->getViewsFolder()->GetObjects();
  ASSERT_EQ(stored.size(), 3u);
  for (std::size_t v = 0; v < stored.size(); ++v) {
    SectionVisualEditor view(reread.editor->getSettings());
    ASSERT_TRUE(view.init(reread.manager, stored[v], L""));
    ASSERT_TRUE(view.updateModel(Math::visualSag));
    std::vector<SPtr<MbContour>> contours;
    view.getContours(contours);
    ASSERT_EQ(contours.size(), 1u);
    // The plane at x cuts the sphere in a half circle of radius r about
    // the plane's origin; the band lies on it, from r out to r + band.
    const double x = std::vector<double>{0.0, 30.0, 80.0}[v];
    const double r = std::sqrt(kRadius * kRadius - x * x);
    for (const MbCartPoint& p : contours[0]->GetPoints()) {
      const double d = std::hypot(p.x, p.y);
      EXPECT_TRUE(std::fabs(d - r) < 1e-6 || std::fabs(d - (r + band)) < 1e-6) << "at x " << x << ": " << d - r;
    }
    EXPECT_NEAR(contours[0]->Area(), Math::pi / 2 * ((r + band) * (r + band) - r * r), 0.01 * band * r)
        << "at x " << x;
  }
}

// A view following the drape tells which plies it hatches by their designed
// direction (their net could not be laid) when it is made, and so when it
// is opened again: here a layup of plies at 45 and 135 degrees laid from
// the pole, the 45-degree one stored with a cell of 0.1 mm (more than a
// thousand cells across the dome: no net). The view tells it once, not at
// every change that leaves the same plies so hatched. Before, the view
// opened again said nothing, though it hatched that ply as designed.
TEST_F(SectionDomeTest, AViewFollowingTheDrapeTellsItsUndrapedPliesWhenOpenedAgain) {
  constexpr int kDrape = 10222;
  modelbuilder::makeLayup(document3D(), dome, pole, L"Crossed", 2, 45.0);
  {
    Run run = load();
    auto fine = run.editor->getPlyEditor({1u, 0u});
    auto crossing = run.editor->getPlyEditor({1u, 1u});
    ASSERT_TRUE(fine && crossing);
    fine->setName(L"Fine 45");
    fine->setAnalyseCellSize(0.1);
    crossing->setName(L"Auto 135");
    crossing->setAngle(135.0, ocm3D::typeUserAngle);
    run.editor->createOrEdit(true, run.editor->getLayupEditor(1u), {fine, crossing}, {});
  }
  IModelObjectPtr plane = modelbuilder::addObject(part, o3d_planeXOY, L"Across");
  entity(plane)->setGeometry(
      {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(0, 0, 0), MbVector3D(0, 1, 0), MbVector3D(1, 0, 0))});
  const std::wstring told =
      L"\"Fine 45\" is hatched by its designed direction: The cell size 0.1 mm is too small for the ply: the drape "
      L"net would be cut.";

  session.journal().clear();
  run(7);
  ASSERT_TRUE(running());
  ASSERT_TRUE(session.pick(L"Across"));
  ASSERT_TRUE(session.checkRow(kLayups, 1, true));
  ASSERT_TRUE(session.setControl(kDrape, L"1"));
  EXPECT_EQ(undrapedTold(), std::vector<std::wstring>{told});
  ASSERT_TRUE(session.enter());
  session.escape();
  const auto stored = load().manager->getViewsFolder()->GetObjects();
  ASSERT_EQ(stored.size(), 1u);

  session.journal().clear();
  document->setEditMacroObject(entity(stored[0])->id());
  run(995);
  ASSERT_TRUE(running());
  EXPECT_TRUE(running()->getSectionEditor()->getDrapeMode());
  EXPECT_EQ(undrapedTold(), std::vector<std::wstring>{told});
  ASSERT_TRUE(session.setControl(kScale, L"30"));
  EXPECT_EQ(undrapedTold().size(), 1u) << "the same ply, told again";
  session.escape();
}

class ViewToDrawingTest : public ProcessFixture<ViewToDrawingProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    wing = makeLayup(L"Wing", 2);
    makeLayup(L"Spar", 3);
    IModelObjectPtr plane = modelbuilder::addObject(part, o3d_planeXOY, L"Cut");
    entity(plane)->setGeometry(
        {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(100, 0, 0), MbVector3D(1, 0, 0), MbVector3D(0, 1, 0))});
    drawingFile = std::filesystem::temp_directory_path() / "torvela-section.hdx";
    session.journal().clear();
  }
  void makeView() {
    RunCommand(7, zmRunCommandMenu);
    session.pick(L"Cut");
    session.checkRow(kLayups, 0, true);
    session.checkRow(kLayups, 1, true);
    session.setControl(kScale, L"10");
    session.enter();
    session.escape();
  }
  // A drawing saved to the file and closed, the part active again.
  void makeDrawing() {
    host::Document* part3d = document;
    session.newDocument(zmDocumentDrawing, L"Sheet");
    ASSERT_TRUE(session.saveDocument(drawingFile));
    session.closeDocument();
    session.app().setActiveDocument(part3d);
  }
  static std::vector<IDrawingObjectPtr> drawingObjects(host::Document* doc) {
    SmartPtr<IZenmarDocument2D> drawing{SmartPtr<IZenmarDocument>(SmartPtr<host::Document>(doc))};
    return drawing ? drawing->GetDrawingContainer()->GetObjects() : std::vector<IDrawingObjectPtr>();
  }

  std::filesystem::path drawingFile;
  IModelObjectPtr wing;
};

TEST_F(ViewToDrawingTest, WithoutAViewTheCommandSaysSoAndStartsNothing) {
  run(19);
  EXPECT_FALSE(running());
  const auto balloons = entries(Kind::Balloon);
  ASSERT_FALSE(balloons.empty());
  EXPECT_EQ(balloons.back().text, LoadString(11121));
  EXPECT_TRUE(entries(Kind::Folder).empty()) << "the command only looked for views: it makes no folder for them";
}

TEST_F(ViewToDrawingTest, CheckedPliesAreDrawnIntoTheNamedDrawingWhichOpensAgainTheSame) {
  makeView();
  makeDrawing();
  run(19);
  ASSERT_TRUE(running());
  EXPECT_EQ(control<IPropertyList>(kViews)->GetValue(), LoadString(10200) + L" 1");
  EXPECT_EQ(rows(kPlies), (std::vector<std::wstring>{L"Ply 1", L"Ply 2", L"Ply 3", L"Ply 4", L"Ply 5"}));
  EXPECT_FALSE(running()->getEnterEnable());
  EXPECT_EQ(running()->getHint(), LoadString(11793)) << "what Enter waits for: plies";
  session.checkRow(kPlies, 1, true);
  session.checkRow(kPlies, 2, true);
  session.checkRow(kPlies, 4, true);
  EXPECT_FALSE(running()->getEnterEnable()) << "no file";
  EXPECT_EQ(running()->getHint(), LoadString(11794)) << "what Enter waits for: the file";
  EXPECT_EQ(running()->checkedElements(), (ocm3D::SectionElementFilter{{0, {1}}, {1, {0, 2}}}));
  session.setControl(kTexts, LoadString(10845));
  EXPECT_EQ(running()->textOptions(), ocm3D::stoName);
  session.setControl(kLeader, L"off");
  EXPECT_FALSE(running()->getShowLeader());
  session.setControl(kFile, drawingFile.wstring());
  EXPECT_EQ(running()->getHint(), LoadString(11795));
  ASSERT_TRUE(session.enter());

  host::Document* drawing = session.activeDocument();
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->GetPathName(), drawingFile.wstring()) << "the drawing the process opened";
  std::vector<std::wstring> texts, groups;
  std::size_t polylines = 0;
  for (const IDrawingObjectPtr& o : drawingObjects(drawing)) {
    if (IDrawingTextPtr text{o}) texts.push_back(text->GetText());
    if (IDrawingGroupPtr group{o}) groups.push_back(group->GetName());
    if (IPolyline2DPtr(o)) ++polylines;
    EXPECT_FALSE(ILineSegmentPtr(o)) << "no leader lines";
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"Ply 2", L"Ply 3", L"Ply 5"}));
  EXPECT_EQ(groups, (std::vector<std::wstring>{L"Wing", L"Spar"}));
  EXPECT_EQ(polylines, 3u);

  // Saved and opened again, the drawing holds the same curves.
  std::vector<std::vector<DrawingPoint>> curves;
  for (const IDrawingObjectPtr& o : drawingObjects(drawing))
    if (IPolyline2DPtr p{o}) curves.push_back(p->GetPoints());
  ASSERT_TRUE(session.saveDocument(drawingFile));
  session.closeDocument();
  host::Document* reopened = session.openDocument(drawingFile);
  ASSERT_TRUE(reopened);
  std::vector<std::vector<DrawingPoint>> again;
  for (const IDrawingObjectPtr& o : drawingObjects(reopened))
    if (IPolyline2DPtr p{o}) again.push_back(p->GetPoints());
  EXPECT_EQ(again, curves);
}

// The section is laid on the drawing's sheet whole: a sheet it fits keeps
// its format; one it does not fit is turned or made a larger standard
// format, and past the largest it takes the section's size. Read from the
// drawing saved and opened again.
TEST_F(ViewToDrawingTest, TheSheetHoldsTheWholeSection) {
  // Along the skin the flat runs 200 mm, wider than an upright A4 sheet
  // with its margins; across it the section is 150 mm wide.
  IModelObjectPtr along = modelbuilder::addObject(part, o3d_planeXOY, L"Along");
  entity(along)->setGeometry(
      {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(0, 30, 0), MbVector3D(0, 1, 0), MbVector3D(1, 0, 0))});
  struct Case {
    const wchar_t* plane;
    const wchar_t* scale;
    zmDocumentFormatEnum format;
    bool vertical;
  };
  for (const Case& c : {Case{L"Cut", L"10", zmFormatA4, true}, Case{L"Along", L"10", zmFormatA4, false},
                        Case{L"Along", L"4000", zmFormatUser, true}}) {
    SCOPED_TRACE(fmt::format(L"{} at {}", c.plane, c.scale));
    RunCommand(7, zmRunCommandMenu);
    session.pick(c.plane);
    session.checkRow(kLayups, 0, true);
    session.checkRow(kLayups, 1, true);
    session.setControl(kScale, c.scale);
    ASSERT_TRUE(session.enter());
    session.escape();
    makeDrawing();
    run(19);
    ASSERT_TRUE(running());
    for (int row = 0; row < 5; ++row) session.checkRow(kPlies, row, true);
    session.setControl(kFile, drawingFile.wstring());
    ASSERT_TRUE(session.enter());
    ASSERT_TRUE(session.saveDocument(drawingFile));
    session.closeDocument();

    host::Document* reopened = session.openDocument(drawingFile);
    ASSERT_TRUE(reopened);
    SmartPtr<IZenmarDocument2D> drawing{SmartPtr<IZenmarDocument>(SmartPtr<host::Document>(reopened))};
    ISheetFormatPtr sheet = drawing->GetLayoutSheets()->GetItem(0)->GetSheetFormat();
    EXPECT_EQ(sheet->GetFormat(), c.format);
    EXPECT_EQ(sheet->IsVertical(), c.vertical);
    std::vector<DrawingPoint> points;
    for (const IDrawingObjectPtr& o : drawingObjects(reopened)) {
      if (IPolyline2DPtr line{o}) for (const DrawingPoint& p : line->GetPoints()) points.push_back(p);
      if (IHatchPtr hatch{o}) for (const DrawingPoint& p : hatch->GetBoundary()) points.push_back(p);
      if (ILineSegmentPtr segment{o}) points.insert(points.end(), {segment->GetStart(), segment->GetEnd()});
      if (IDrawingTextPtr text{o}) points.push_back(text->GetPosition());
    }
    ASSERT_FALSE(points.empty());
    for (const DrawingPoint& p : points) {
      ASSERT_GE(p.x, 0.0);
      ASSERT_GE(p.y, 0.0);
      ASSERT_LE(p.x, sheet->GetWidth());
      ASSERT_LE(p.y, sheet->GetHeight());
    }
    session.closeDocument();
    session.app().setActiveDocument(document);
  }
}

TEST_F(ViewToDrawingTest, ADrawingThatCannotBeOpenedIsReportedAndNothingIsDrawnElsewhere) {
  makeView();
  // A drawing open and active beside the part must not receive the section.
  host::Document* part3d = document;
  host::Document* other = session.newDocument(zmDocumentDrawing, L"Other");
  session.app().setActiveDocument(part3d);
  run(19);
  session.checkRow(kPlies, 0, true);
  session.setControl(kFile, (std::filesystem::temp_directory_path() / "no-such-drawing.hdx").wstring());
  session.app().setActiveDocument(other);
  session.app().setActiveDocument(part3d);
  session.enter();
  EXPECT_TRUE(drawingObjects(other).empty());
  const auto balloons = entries(Kind::Balloon);
  ASSERT_FALSE(balloons.empty());
  EXPECT_NE(balloons.back().text.find(L"no-such-drawing.hdx"), std::wstring::npos);
}

TEST_F(ViewToDrawingTest, RowsStayWithTheirLayupWhenALayupOfTheViewIsGone) {
  makeView();
  makeDrawing();
  document->remove(entity(wing)->id());
  run(19);
  ASSERT_TRUE(running());
  EXPECT_EQ(rows(kPlies), (std::vector<std::wstring>{L"Ply 3", L"Ply 4", L"Ply 5"}));
  session.checkRow(kPlies, 1, true);
  // The spar is the view's second layup, whatever comes before it.
  EXPECT_EQ(running()->checkedElements(), (ocm3D::SectionElementFilter{{1, {1}}}));
  session.setControl(kFile, drawingFile.wstring());
  ASSERT_TRUE(session.enter());
  std::vector<std::wstring> texts;
  for (const IDrawingObjectPtr& o : drawingObjects(session.activeDocument()))
    if (IDrawingTextPtr text{o}) texts.push_back(text->GetText());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].ends_with(L" Ply 4")) << texts[0];
}
