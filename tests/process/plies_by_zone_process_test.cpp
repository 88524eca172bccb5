// Plies generated from zones, driven as the host drives command 27: a part
// picked through one of its objects, a layup of zones chosen, the recount,
// the merge and backwards options, Enter and Esc; then the new layup's
// plies read back with their border offsets.
#include "Handles.h"
#include "support/ProcessFixture.h"

#include "ImpPliesByZoneVisualEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualZoneEditor.h"
#include "PliesByZoneVisualProcess.h"

#include "Text.h"
#include "Wrap.h"

#include <fmt/xchar.h>

#include <cmath>
#include <numbers>

using namespace zmapi;

namespace {

constexpr int kLayups = 10108, kZones = 10114, kMerge = 11022, kBackwards = 10433, kRecount = 11027, kGrid = 10486,
              kSource = 10354, kName = 10010;
const wchar_t* const kCarbon = L"<material name=\"Carbon\"/>";

struct GroupSetup {
  double angle;
  std::size_t plies;
  const wchar_t* material = kCarbon;
};
struct ZoneSetup {
  std::vector<IModelObjectPtr> cuts;
  IModelObjectPtr start;
  std::vector<GroupSetup> groups;
  std::vector<std::pair<ocm3D::BorderZoneType, double>> borders;  // one per cut
};

class PliesByZoneProcessTest : public ProcessFixture<vcm3D::PliesByZoneVisualProcess> {
protected:
  // A layup "Zones" on the skin holding these zones, its angles mirrored
  // (counted clockwise) or not.
  void makeZoneLayup(const std::vector<ZoneSetup>& zones, bool mirrored = false) {
    Run run = load();
    auto layup = run.editor->createLayupEditor(run.manager, L"");
    layup->setObj(skin);
    layup->setName(L"Zones");
    layup->setMirroredAngle(mirrored);
    vcm3D::VisualEditors created;
    for (const ZoneSetup& setup : zones) {
      auto zone = std::dynamic_pointer_cast<vcm3D::ImpVisualZoneEditor>(
          layup->createElementEditor(run.manager, ocm3D::SingleModelType::Zone, true, nullptr));
      for (const IModelObjectPtr& cut : setup.cuts) zone->addRemoveCutObj(IZenmarAPIObjectPtr(cut));
      zone->setStartPoint(setup.start);
      for (const GroupSetup& g : setup.groups) {
        zone->ocm3D::ZoneBaseEditor::addNewPliesGroup(g.angle, ocm3D::typeUserAngle, g.material);
        zone->setCountPliesGroup(zone->getCountGroups() - 1, g.plies);
      }
      for (std::size_t b = 0; b < setup.borders.size(); ++b) {
        zone->setShiftTypeBorder(b, setup.borders[b].first);
        zone->setShiftValueBorder(b, setup.borders[b].second);
      }
      created.push_back(zone);
    }
    run.editor->createOrEdit(std::nullopt, layup, created, run.manager->getCompositeFolder());
  }
  // Runs the command, picks the part through its skin and chooses the layup of zones.
  void start() {
    run(27);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.pick(L"Skin"));
    ASSERT_TRUE(session.setControl(kLayups, L"Zones"));
  }
  static std::vector<std::wstring> gridLines() {
    auto grid = control<IPropertyGrid>(kGrid);
    std::vector<std::wstring> lines;
    for (int r = 1; r < grid->GetRowCount(); ++r)
      lines.push_back(fmt::format(L"{} | {} | {}", grid->GetCellText(r, 1), grid->GetCellText(r, 2),
                                  grid->GetCellText(r, 3)));
    return lines;
  }
  // The plies of the last layup as the model loads them again.
  std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> newPlies() {
    m_after = load();
    auto layup = m_after.editor->getLayupEditor(m_after.editor->getLayupCount() - 1);
    std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> plies;
    for (std::size_t i = 0; layup && i < layup->getRebuilderCount(); ++i)
      plies.push_back(layup->getElementEditor<vcm3D::ImpVisualPlyEditor>(i));
    return plies;
  }
  // The signed offset of a ply's border at the cut of that name: positive
  // outward, 0 where the border keeps its place.
  static double offsetAt(const vcm3D::ImpVisualPlyEditor& ply, const std::wstring& cut) {
    WrapSomethings cuts;
    ply.getBoundaryCuts(cuts);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      host::Entity* e = host::resolve(cuts[i]);
      if (!e || e->GetName() != cut) continue;
      return ply.getOffsetDirection(i) ? ply.getOffsetDistance(i) : -ply.getOffsetDistance(i);
    }
    ADD_FAILURE() << "no border at " << zmapi::utf8(cut);
    return 0.0;
  }

  Run m_after;
};

}  // namespace

TEST_F(PliesByZoneProcessTest, EachStaggerProfileSetsTheOffsetsOfThePliesEndingAtABorder) {
  struct Case {
    ocm3D::BorderZoneType type;
    std::vector<double> atCutA;
  };
  // Three plies end at each border, 0.5 apart; at Cut B they always step up.
  const Case cases[] = {
      {ocm3D::decreas, {0.0, -0.5, -1.0}},
      {ocm3D::increase, {0.0, 0.5, 1.0}},
      {ocm3D::symDecreas, {0.75, 0.25, -0.25}},
      {ocm3D::symIncrease, {-0.75, -0.25, 0.25}},
  };
  makeZoneLayup({{{cutA, cutB}, startPoint, {{0.0, 2}, {90.0, 1}}, {{ocm3D::decreas, 0.5}, {ocm3D::increase, 0.5}}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    {
      Run run = load();
      auto zone = run.editor->getZoneEditor({0, 0});
      zone->setShiftTypeBorder(0, c.type);
      run.editor->createOrEdit(false, run.editor->getLayupEditor(0u), {zone}, {});
    }
    const std::string before = document->snapshot();
    const int stepsBefore = steps();
    start();
    EXPECT_FALSE(running()->getEnterEnable()) << "nothing is counted yet";
    ASSERT_TRUE(session.controlCommand(kRecount, 0));
    EXPECT_EQ(gridLines().size(), 3u);
    ASSERT_TRUE(session.enter());
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_TRUE(requests().empty()) << "the command does not start again";

    auto plies = newPlies();
    ASSERT_EQ(plies.size(), 3u);
    std::vector<double> angles, atA, atB;
    for (const auto& ply : plies) {
      angles.push_back(ply->getAngle());
      atA.push_back(offsetAt(*ply, L"Cut A"));
      atB.push_back(offsetAt(*ply, L"Cut B"));
      EXPECT_FALSE(ply->isAutoOffset());
      EXPECT_FALSE(ply->getUseLayupMaterial());
      EXPECT_EQ(ply->getMaterialName(), L"Carbon");
    }
    EXPECT_EQ(angles, (std::vector<double>{0.0, 90.0, 0.0})) << "the groups take turns";
    EXPECT_EQ(atA, c.atCutA);
    EXPECT_EQ(atB, (std::vector<double>{0.0, 0.5, 1.0}));

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(document->snapshot(), before);
  }
}

// Each ply ends where its stagger puts it: the area it is stored with and
// the one it is laid again with are those of its own staggered lines. Three
// plies of one zone; at one border 10 mm steps centred on it (-15, -5, 5),
// at the other 10 mm steps outward (0, 10, 20).
TEST_F(PliesByZoneProcessTest, PliesEndAtTheirStaggeredLinesOnTheFlatFaceAndRoundTheRoll) {
  using std::numbers::pi;
  // A line x = 100 over the flat face and on round the roll.
  std::vector<MbCartPoint3D> across{{100, -10, 0}, {100, 100, 0}};
  for (int k = 1; k <= 16; ++k)
    across.push_back({100, 100 + 50 * std::sin(pi / 32 * k), 50 - 50 * std::cos(pi / 32 * k)});
  const IModelObjectPtr roundTheRoll = addCurve(L"Across", across);
  // A generator of the roll an eighth of a turn up it.
  const double up = 50 * std::sin(pi / 4), in = 50 - 50 * std::cos(pi / 4);
  const IModelObjectPtr generator = addCurve(L"Generator", {{0, 100 + up, in}, {200, 100 + up, in}});
  struct Case {
    const char* where;
    std::vector<IModelObjectPtr> cuts;
    double depth;  // of the zone beyond the x = 100 border: 60 on the flat face, the flat face and 1/8 of the roll
  };
  const Case cases[] = {
      {"a strip of the flat face", {cutA, cutB}, 60},
      {"the flat face and the roll", {roundTheRoll, generator}, 100 + 12.5 * pi},
  };
  std::vector<ZoneSetup> zones;
  for (const Case& c : cases)
    zones.push_back({c.cuts, startPoint, {{0.0, 3}}, {{ocm3D::symIncrease, 10}, {ocm3D::increase, 10}}});
  makeZoneLayup(zones);
  for (std::size_t z = 0; z < std::size(cases); ++z) {
    const Case& c = cases[z];
    SCOPED_TRACE(c.where);
    start();
    ASSERT_TRUE(session.checkRow(kZones, static_cast<int>(1 - z), false));
    ASSERT_TRUE(session.controlCommand(kRecount, 0));
    ASSERT_TRUE(session.enter());

    auto plies = newPlies();
    ASSERT_EQ(plies.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      const double area = (85 + 10.0 * k) * (c.depth + 10.0 * k);
      EXPECT_NEAR(plies[k]->getArea(), area, 1e-3 * area) << "stored, ply " << k;
      ASSERT_TRUE(plies[k]->updateModel(0.05));
      EXPECT_NEAR(plies[k]->getArea(), area, 1e-3 * area) << "laid again, ply " << k;
      EXPECT_EQ(plies[k]->getMovableBorders(), (std::vector<bool>{true, true})) << "its borders are the zone's";
    }
  }
}

TEST_F(PliesByZoneProcessTest, MergingJoinsPliesOfNeighbouringZonesAlongTheirSharedCut) {
  IModelObjectPtr farStart = addPoint(L"Far start", MbCartPoint3D(150, 30, 0));
  makeZoneLayup({{{cutA, cutB}, startPoint, {{0.0, 2}, {45.0, 1}}, {}},
                 {{cutA}, farStart, {{0.005, 1}, {45.0, 1, L"<material name=\"carbon\"/>"}}, {}}});
  start();
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"Z001 | 0 | Carbon", L"Z001 | 45 | Carbon",
                                                    L"Z001 | 0 | Carbon", L"Z002 | 0 | Carbon",
                                                    L"Z002 | 45 | carbon"}));
  ASSERT_TRUE(session.setControl(kMerge, L"on"));
  EXPECT_EQ(gridLines().size(), 5u) << "the options count at the next recount";
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"Z001,Z002 | 0 | Carbon", L"Z001 | 45 | Carbon",
                                                    L"Z001 | 0 | Carbon", L"Z002 | 45 | carbon"}))
      << "angles 0.005 apart merge, a material named in other letters does not, nor two plies of one zone";
  ASSERT_TRUE(session.setControl(kBackwards, L"on"));
  ASSERT_TRUE(session.setControl(kMerge, L"off"));
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  EXPECT_EQ(gridLines().front(), L"Z002 | 0 | Carbon") << "the last zone first";
  ASSERT_TRUE(session.setControl(kBackwards, L"off"));
  ASSERT_TRUE(session.setControl(kMerge, L"on"));
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  ASSERT_TRUE(session.setControl(kName, L"From zones"));
  ASSERT_TRUE(session.enter());

  auto plies = newPlies();
  ASSERT_EQ(plies.size(), 4u);
  // The second zone (Cut A alone, which the roll joins round) is the whole
  // skin slit by Cut A, the first lies within it: the merged ply covers the
  // skin and keeps the slit; Cut B, the first zone's border, runs through
  // the skin and bounds the merged ply nowhere.
  WrapSomethings cuts;
  plies[0]->getBoundaryCuts(cuts);
  ASSERT_EQ(cuts.size(), 1u) << "the merged ply keeps the cut that still slits it";
  EXPECT_EQ(host::resolve(cuts[0])->GetName(), L"Cut A");
  EXPECT_NEAR(plies[0]->getArea(), 20000 + 5000 * std::numbers::pi, 1e-3);
  auto layup = m_after.editor->getLayupEditor(m_after.editor->getLayupCount() - 1);
  EXPECT_EQ(layup->getName(), L"From zones");
}

// The new layup counts its plies' angles in the sense the layup of zones
// counts them: from a mirrored one the plies turn clockwise. Before, the
// new layup took the system but not the sense, and turned them the other way.
TEST_F(PliesByZoneProcessTest, PliesFromAMirroredLayupOfZonesCountTheirAnglesClockwise) {
  makeZoneLayup({{{cutA, cutB}, startPoint, {{45.0, 1}}, {}}}, true);
  start();
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  ASSERT_TRUE(session.enter());
  auto plies = newPlies();
  ASSERT_EQ(plies.size(), 1u);
  ASSERT_TRUE(plies[0]->useLayupLcs());
  EXPECT_TRUE(plies[0]->fibreFrame().clockwise);
}

TEST_F(PliesByZoneProcessTest, UntickedZonesMakeNoPliesAndEscLeavesNoEmptyLayup) {
  makeZoneLayup({{{cutA, cutB}, startPoint, {{0.0, 1}}, {}}});
  const std::string before = document->snapshot();
  const int stepsBefore = steps();
  start();
  ASSERT_TRUE(session.checkRow(kZones, 0, false));
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  EXPECT_TRUE(gridLines().empty());
  EXPECT_FALSE(running()->getEnterEnable());
  ASSERT_TRUE(session.checkRow(kZones, 0, true));
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  EXPECT_TRUE(running()->getEnterEnable());

  // Clearing the source keeps the grid and what Enter would write.
  ASSERT_TRUE(session.controlCommand(kSource, CompositeProcessBase::delButton));
  EXPECT_EQ(gridLines().size(), 1u);
  EXPECT_TRUE(running()->getEnterEnable());
  EXPECT_EQ(running()->getProcessState(), vcm3D::PliesByZoneProcessState::compositePart);
  // With no source model no zone is ticked: the recount takes every zone of
  // the layup chosen last.
  ASSERT_TRUE(session.controlCommand(kRecount, 0));
  EXPECT_EQ(gridLines().size(), 1u);

  // A part without composite layups is refused, and the process keeps waiting.
  host::Document* bare = session.newDocument(zmDocumentPart, L"Bare");
  session.app().setActiveDocument(document);
  EXPECT_FALSE(session.pickObject(IModelObjectPtr(bare->GetWorkPart())));
  EXPECT_EQ(running()->getProcessState(), vcm3D::PliesByZoneProcessState::compositePart);

  session.escape();
  EXPECT_FALSE(running());
  EXPECT_EQ(document->snapshot(), before) << "the new layup went with the run";
  EXPECT_EQ(steps(), stepsBefore);
}
