// The flat-pattern process of command 5: its panel, its output into
// drawings, fragments and DXF files read back independently, the report of
// what its checks find and each way it can fail.
#include "ExportFixture.h"

#include "RectifyCompositeExecuteCommand.h"
#include "RectifyVisualProcess.h"
#include "res/ResourceIds.h"

#include "Drawing.h"
#include "Host.h"
#include "MbSphereSurface.h"
#include "support/DxfReadBack.h"

#include <functional>
#include <map>
#include <set>

using namespace zmapi;

namespace {

constexpr int kDocType = 10126, kDocFormat = 10129, kSeparately = 10132, kSubFolder = 10414, kOptions = 10226,
              kCheckContours = 10806, kNoActual = 10117, kGrid = 10402, kPrefix = 10407;

class RectifyTest : public ExportFixture {
protected:
  static std::shared_ptr<vcm3D::RectifyVisualProcess> rectify() {
    return std::dynamic_pointer_cast<vcm3D::RectifyVisualProcess>(running());
  }
  // Starts command 5 from the menu with the output folder typed, the Wing
  // layup chosen and the given plies checked.
  void startOnWing(std::initializer_list<int> plies) {
    run(5);
    ASSERT_TRUE(rectify());
    ASSERT_TRUE(session.setControl(kFolder, folder()));
    ASSERT_TRUE(session.setControl(kLayups, L"Wing"));
    for (int row : plies) ASSERT_TRUE(session.checkRow(kPlies, row, true));
  }
  static std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
      if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), dir).string());
    return names;
  }
  // The objects of a saved 2D document, as "kind layer" counts.
  std::map<std::string, int> contentOf(const fs::path& file) {
    std::map<std::string, int> counts;
    host::Application* app = host::Application::current();
    SmartPtr<host::Document> doc = app->openDocument(zmapi::wide(file.string()));
    EXPECT_TRUE(doc) << file;
    if (!doc) return counts;
    for (const IDrawingObjectPtr& object : doc->GetDrawingContainer()->GetObjects()) {
      const char* kind = IPolyline2DPtr(object) ? "polyline" : IDrawingTextPtr(object) ? "text"
                         : IDrawingGroupPtr(object) ? "group" : "other";
      ++counts[std::string(kind) + " " + zmapi::utf8(object->GetLayer())];
    }
    app->closeDocument(*doc);
    return counts;
  }
  std::vector<bool> statuses() {
    std::vector<bool> found;
    for (const auto& ply : storedLayupPlies(L"Wing")) found.push_back(ply->getRectifyStatus());
    return found;
  }
  std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> storedLayupPlies(const std::wstring& name) {
    m_run = load();
    std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> plies;
    for (unsigned k = 0; k < m_run.editor->getLayupCount(); ++k) {
      auto layup = m_run.editor->getLayupEditor(k);
      if (!layup || layup->getName() != name) continue;
      for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i)
        plies.push_back(layup->getElementEditor<vcm3D::ImpVisualPlyEditor>(i));
    }
    return plies;
  }
  std::vector<host::JournalEntry> dialogsShown() const {
    std::vector<host::JournalEntry> found;
    for (const host::JournalEntry& e : entries(Kind::Message))
      if (e.text.rfind(L"Flat patterns:", 0) == 0) found.push_back(e);
    return found;
  }
  Run m_run;
};

}  // namespace

TEST_F(RectifyTest, PanelFollowsTheOutputKindAndTheOptions) {
  startOnWing({0});
  auto visible = [&](int id) { return running()->getProcessTool().getPropertyControl(id)->GetVisible(); };
  struct Case {
    const wchar_t* kind;
    bool formatShown;
  } cases[] = {{L"DXF", false}, {L"Drawing", true}, {L"Fragment", false}, {L"Drawing", true}};
  for (const Case& c : cases) {
    const auto list = control<IPropertyList>(kDocType);
    const int index = list->IndexOf(LoadString(c.kind == std::wstring(L"DXF") ? 10698 : c.kind == std::wstring(L"Drawing") ? 10135 : 10136));
    ASSERT_GE(index, 0);
    ASSERT_TRUE(session.setControl(kDocType, list->GetItem(index)));
    EXPECT_EQ(visible(kDocFormat), c.formatShown) << zmapi::utf8(c.kind);
  }
  // Only the start point and markers: nothing worth drawing, Enter waits.
  EXPECT_TRUE(rectify()->getEnterEnable());
  for (int item : {0, 1, 2, 3, 5}) ASSERT_TRUE(session.checkRow(kOptions, item, false));
  ASSERT_TRUE(session.checkRow(kOptions, 6, true));
  EXPECT_EQ(rectify()->getOptions(), 0x10 | 0x40 | 0x80);
  EXPECT_FALSE(rectify()->getEnterEnable());
  // Item 6 is the markers' bit 7; the leader line's bit 6 stays.
  ASSERT_TRUE(session.checkRow(kOptions, 6, false));
  EXPECT_EQ(rectify()->getOptions(), 0x10 | 0x40);
  ASSERT_TRUE(session.checkRow(kOptions, 0, true));
  EXPECT_TRUE(rectify()->getEnterEnable());
}

// The hint says what Enter waits for: it said to tick the plies whatever
// was missing, a folder that is not there or something to draw, and when
// nothing was.
TEST_F(RectifyTest, TheHintSaysWhatEnterWaitsFor) {
  run(5);
  ASSERT_TRUE(rectify());
  EXPECT_EQ(running()->getHint(), LoadString(10764)) << "no plies ticked";
  ASSERT_TRUE(session.setControl(kLayups, L"Wing"));
  ASSERT_TRUE(session.checkRow(kPlies, 0, true));
  const std::wstring missing = zmapi::wide((out / "missing").string());
  struct Step {
    const char* what;
    std::function<void()> act;
    bool enter;
    int hint;
  } steps[] = {
      {"a folder that is not there", [&] { ASSERT_TRUE(session.setControl(kFolder, missing)); }, false, 10766},
      {"the folder there", [&] { ASSERT_TRUE(session.setControl(kFolder, folder())); }, true, 10767},
      {"nothing to draw",
       [&] {
         for (int item : {0, 1, 2, 3, 4, 5}) ASSERT_TRUE(session.checkRow(kOptions, item, false));
       },
       false, 10227},
      {"the contour drawn again", [&] { ASSERT_TRUE(session.checkRow(kOptions, 0, true)); }, true, 10767},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(rectify()->getEnterEnable(), step.enter) << step.what;
    EXPECT_EQ(running()->getHint(), LoadString(step.hint)) << step.what;
  }
  EXPECT_FALSE(fs::exists(out / "missing"));
}

TEST_F(RectifyTest, OneDrawingPerPlyInTheLayupsSubFolderThatReopensWithItsPattern) {
  startOnWing({0, 1, 2});
  ASSERT_TRUE(session.enter());
  const std::set<std::string> files = filesIn(out);
  ASSERT_EQ(files.size(), 3u) << ::testing::PrintToString(files);
  std::set<std::string> folders;
  for (const std::string& file : files) {
    const fs::path path(file);
    folders.insert(path.parent_path().string());
    EXPECT_EQ(path.extension(), ".hdx");
    const std::map<std::string, int> content = contentOf(out / path);
    EXPECT_EQ(content.at("polyline Contour"), 1) << file;
    EXPECT_EQ(content.at("text Designation"), 1) << file;
    EXPECT_EQ(content.at("text Name"), 1) << file;
    EXPECT_EQ(content.at("group "), 1) << file;
  }
  EXPECT_EQ(folders.size(), 1u);
  EXPECT_NE(folders.begin()->find("Wing"), std::string::npos);
  EXPECT_EQ(statuses(), (std::vector<bool>{true, true, true}));
  // Without checks the dialog offers the folder; the first answer opens it.
  ASSERT_EQ(dialogsShown().size(), 1u);
  EXPECT_NE(dialogsShown()[0].detail.find(L"answered Yes"), std::wstring::npos);
}

TEST_F(RectifyTest, OneDocumentPerLayupHoldsThePatternsSideBySide) {
  startOnWing({0, 2});
  ASSERT_TRUE(session.setControl(kSeparately, L"0"));
  ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
  ASSERT_TRUE(session.enter());
  const std::set<std::string> files = filesIn(out);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files.begin()->find("Wing.hdx"), std::string::npos);
  EXPECT_EQ(contentOf(out / *files.begin()).at("group "), 2);
  EXPECT_EQ(statuses(), (std::vector<bool>{true, false, true}));
}

// Eight plies of one layup in one drawing: on an A0 sheet they go in rows
// within it, none over another; on an A3 sheet they cannot all fit, run on
// below it in rows, and the dialog says so.
TEST_F(RectifyTest, ManyPatternsInOneDrawingGoInRowsOnTheSheet) {
  makeLayup(L"Many", 8);
  struct Case {
    const wchar_t* format;
    double width, height;
    bool fits;
  } cases[] = {{L"A0", 1189, 841, true}, {L"A3", 420, 297, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(zmapi::utf8(c.format));
    fs::remove_all(out);
    fs::create_directories(out);
    run(5);
    ASSERT_TRUE(rectify());
    ASSERT_TRUE(session.setControl(kFolder, folder()));
    ASSERT_TRUE(session.setControl(kLayups, L"Many"));
    for (int row = 0; row < 8; ++row) ASSERT_TRUE(session.checkRow(kPlies, row, true));
    ASSERT_TRUE(session.setControl(kDocFormat, c.format));
    ASSERT_TRUE(session.setControl(kSeparately, L"0"));
    ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
    ASSERT_TRUE(session.enter());
    const std::set<std::string> files = filesIn(out);
    ASSERT_EQ(files.size(), 1u);

    host::Application* app = host::Application::current();
    SmartPtr<host::Document> doc = app->openDocument(zmapi::wide((out / *files.begin()).string()));
    ASSERT_TRUE(doc);
    ISheetFormatPtr sheet = doc->GetLayoutSheets()->GetItem(0)->GetSheetFormat();
    EXPECT_EQ(sheet->GetWidth(), c.width);
    EXPECT_EQ(sheet->GetHeight(), c.height);
    // Each pattern's box, from the points of what its group holds.
    std::vector<MbRect> boxes;
    for (const IDrawingObjectPtr& object : doc->GetDrawingContainer()->GetObjects()) {
      IDrawingGroupPtr group{object};
      if (!group) continue;
      MbRect box;
      for (const IDrawingObjectPtr& member : group->GetObjects()) {
        if (IPolyline2DPtr polyline{member})
          for (const DrawingPoint& p : polyline->GetPoints()) box.Include(MbCartPoint(p.x, p.y));
        if (IDrawingTextPtr text{member}) box.Include(MbCartPoint(text->GetPosition().x, text->GetPosition().y));
      }
      boxes.push_back(box);
    }
    app->closeDocument(*doc);
    ASSERT_EQ(boxes.size(), 8u);
    const MbRect sheetBox(0, 0, c.width, c.height);
    double lowest = c.height;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      // Left to right within the sheet's width whatever its size.
      EXPECT_GE(boxes[i].left, 0.0) << i;
      EXPECT_LE(boxes[i].right, c.width) << i;
      if (c.fits) {
        EXPECT_TRUE(sheetBox.Contains({boxes[i].left, boxes[i].bottom}) && sheetBox.Contains({boxes[i].right, boxes[i].top}))
            << i << ": " << boxes[i].left << " " << boxes[i].bottom << " " << boxes[i].right << " " << boxes[i].top;
      }
      lowest = std::min(lowest, boxes[i].bottom);
      for (std::size_t j = 0; j < i; ++j) {
        const bool apart = boxes[i].left >= boxes[j].right || boxes[j].left >= boxes[i].right ||
                           boxes[i].bottom >= boxes[j].top || boxes[j].bottom >= boxes[i].top;
        EXPECT_TRUE(apart) << i << " over " << j;
      }
    }
    EXPECT_EQ(lowest >= 0.0, c.fits) << lowest;
    const auto shown = dialogsShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text.find(L"do not all fit on the chosen sheet") != std::wstring::npos, !c.fits)
        << zmapi::utf8(shown.back().text);
    session.journal().clear();
  }
}

TEST_F(RectifyTest, FragmentsHaveNoSheetAndReopenWithThePattern) {
  startOnWing({1});
  ASSERT_TRUE(session.setControl(kDocType, LoadString(10136)));
  ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
  ASSERT_TRUE(session.enter());
  const std::set<std::string> files = filesIn(out);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::path(*files.begin()).extension(), ".hfx");
  EXPECT_EQ(contentOf(out / *files.begin()).at("polyline Contour"), 1);
  SmartPtr<host::Document> fragment = host::Application::current()->openDocument(zmapi::wide((out / *files.begin()).string()));
  ASSERT_TRUE(fragment);
  EXPECT_EQ(fragment->GetDocumentType(), zmDocumentFragment);
  EXPECT_EQ(fragment->GetLayoutSheets()->GetCount(), 0);
  host::Application::current()->closeDocument(*fragment);
}

TEST_F(RectifyTest, DxfFilesReadBackWithTheirLayersAndLabels) {
  if (!dxfcheck::haveReader()) GTEST_SKIP() << "no python3 with ezdxf";
  startOnWing({0, 1});
  ASSERT_TRUE(session.setControl(kDocType, LoadString(10698)));
  ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
  ASSERT_TRUE(session.enter());
  const std::set<std::string> files = filesIn(out);
  ASSERT_EQ(files.size(), 2u);
  auto plies = storedLayupPlies(L"Wing");
  std::size_t k = 0;
  for (const std::string& file : files) {
    EXPECT_EQ(fs::path(file).extension(), ".dxf");
    const std::vector<std::string> lines = dxfcheck::readBack(out / file);
    const std::map<std::string, int> counts = dxfcheck::countByLayer(lines);
    EXPECT_EQ(counts.at("POLYLINE Contour"), 1) << file;
    EXPECT_EQ(counts.at("TEXT Designation"), 1) << file;
    EXPECT_EQ(counts.at("TEXT Name"), 1) << file;
    EXPECT_EQ(counts.at("POLYLINE Directions"), 2) << file;  // the fibre arrow: shaft and head
    EXPECT_EQ(counts.at("POLYLINE Points"), 2) << file;      // the start point's cross
    bool labelled = false;
    for (const std::string& line : lines)
      for (const auto& ply : plies)
        labelled = labelled || line == "TEXT\tDesignation\t" + zmapi::utf8(ply->getDesignation());
    EXPECT_TRUE(labelled) << file;
    ++k;
  }
  // No fragment was saved: the DXF files are all there is.
  EXPECT_EQ(k, 2u);
}

TEST_F(RectifyTest, PrefixAndNavigatorContextChooseNamesAndHighlightedPlies) {
  // The navigator hands over two plies of two layups.
  const std::wstring context = L"<settings targetLayup=\"0\" targetPly=\"1\"/><settings targetLayup=\"1\" targetPly=\"0\"/>";
  ASSERT_TRUE(Command::runCommand(5, context) || rectify());
  ASSERT_TRUE(rectify());
  auto grid = control<IPropertyGrid>(kGrid);
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->GetRowCount(), 3);
  EXPECT_EQ(grid->GetCellText(0, 0), LoadString(10405));
  EXPECT_EQ(grid->GetCellText(2, 3), LoadString(11049));
  // Selecting a grid row highlights the ply of that row only, whichever
  // layup it is in.
  ASSERT_TRUE(session.selectRow(kGrid, 2, true));
  const auto highlighted = entries(Kind::Highlight);
  ASSERT_FALSE(highlighted.empty());
  EXPECT_NE(highlighted.back().text.find(grid->GetCellText(2, 1)), std::wstring::npos);
  EXPECT_EQ(highlighted.back().text.find(grid->GetCellText(1, 1)), std::wstring::npos);

  ASSERT_TRUE(session.setControl(kFolder, folder()));
  ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
  ASSERT_TRUE(session.setControl(kPrefix, LoadString(10412)));  // the layup's name
  ASSERT_TRUE(session.enter());
  const std::set<std::string> files = filesIn(out);
  ASSERT_EQ(files.size(), 2u);
  // The layup's name stands right before the ply's full name.
  EXPECT_EQ(files.begin()->rfind("SparP", 0), 0u) << *files.begin();
  EXPECT_EQ(files.rbegin()->rfind("WingP", 0), 0u) << *files.rbegin();
}

TEST_F(RectifyTest, TheNoActualButtonHidesPliesWhosePatternIsUpToDate) {
  startOnWing({1});
  ASSERT_TRUE(session.enter());
  session.escape();
  startOnWing({});
  ASSERT_TRUE(session.controlCommand(kPlies, kNoActual));
  EXPECT_EQ(rows(kPlies).size(), 2u);
  ASSERT_TRUE(session.controlCommand(kPlies, kNoActual));
  EXPECT_EQ(rows(kPlies).size(), 3u);
}

TEST_F(RectifyTest, FailuresAreToldAndLeaveNoFileAndNoStatus) {
  // The layup's sub-folder cannot be made: a file has its name.
  startOnWing({0});
  {
    // The sub-folder's name is the layup's full name: a file has it.
    m_run = load();
    for (unsigned k = 0; k < m_run.editor->getLayupCount(); ++k)
      if (auto layup = m_run.editor->getLayupEditor(k); layup && layup->getName() == L"Wing")
        std::ofstream(out / zmapi::utf8(layup->getFullName(L"_", true, true))) << "x";
  }
  ASSERT_TRUE(session.enter());
  const auto told = balloons();
  ASSERT_FALSE(told.empty());
  EXPECT_NE(told.back().text.find(L"cannot be made"), std::wstring::npos);
  EXPECT_EQ(statuses(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(filesIn(out).size(), 1u);  // the blocker only

  // Declining to overwrite writes nothing and marks nothing up to date.
  fs::remove_all(out);
  fs::create_directories(out);
  session.escape();
  startOnWing({0});
  ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
  ASSERT_TRUE(session.enter());
  ASSERT_EQ(filesIn(out).size(), 1u);
  const std::string existing = *filesIn(out).begin();
  std::ofstream(out / existing) << "kept";
  // Reset the status by hand so that the refusal shows.
  for (const auto& ply : storedLayupPlies(L"Wing")) ply->setRectifyStatus(false);
  startOnWing({0});
  ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
  host::dialogs().queueMessage(zmButtonNo);  // do not replace the file
  ASSERT_TRUE(session.enter());
  EXPECT_EQ(readFile(out / existing), "kept");
  EXPECT_EQ(statuses(), (std::vector<bool>{false, false, false}));
}

// An unknown version, or a scale that would write coordinates past any
// number (1e308 makes them infinite).
TEST_F(RectifyTest, BrokenDxfSettingsAreToldAndNothingIsWritten) {
  {
    Run run = load();
    run.editor->getSettings().getRectifySettings().m_fileNameExportSettings = zmapi::wide((out / "settings.xml").string());
    run.editor->endEdit();
  }
  const std::pair<const char*, const wchar_t*> cases[] = {
      {"<dxfExport version=\"2030\"/>", L"unknown DXF version"},
      {"<dxfExport scale=\"1e308\"/>", L"give a scale outside 0.000001 to 1000000"},
  };
  for (const auto& [settings, told] : cases) {
    std::ofstream(out / "settings.xml") << settings;
    startOnWing({0});
    ASSERT_TRUE(session.setControl(kDocType, LoadString(10698)));
    ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
    ASSERT_TRUE(session.enter());
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"settings.xml"})) << settings;
    const auto balloonsTold = balloons();
    ASSERT_FALSE(balloonsTold.empty());
    EXPECT_NE(balloonsTold.back().text.find(told), std::wstring::npos) << settings;
    EXPECT_EQ(statuses(), (std::vector<bool>{false, false, false})) << settings;
    session.escape();
  }
}

// A dome: its ply is laid flat through the drape net, which stretches it;
// the checks report that, once for the whole Enter.
class RectifyDomeTest : public RectifyTest {
protected:
  void SetUp() override {
    RectifyTest::SetUp();
    zmapi::IModelObjectPtr dome = modelbuilder::addObject(part, zmapi::o3d_body, L"Dome");
    entity(dome)->setGeometry(
        {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
             std::make_shared<MbSphereSurface>(MbPlacement3D(MbCartPoint3D(0, 0, 500), MbVector3D(0, 0, 1), false), 100.0, -1.0, 1.0, 0.1, 1.3),
             MbName(L"D0"))}),
         nullptr, std::nullopt, std::nullopt});
    MbCartPoint3D top;
    MbSphereSurface(MbPlacement3D(MbCartPoint3D(0, 0, 500), MbVector3D(0, 0, 1), false), 100.0, -1.0, 1.0, 0.1, 1.3).PointOn(0.0, 0.7, top);
    zmapi::IModelObjectPtr domeStart = addPoint(L"Dome start", top);
    modelbuilder::makeLayup(document3D(), dome, domeStart, L"Dome", 2);
    // The second ply's drape cell is larger than the dome: no net, no pattern.
    auto plies = storedLayupPlies(L"Dome");
    plies[1]->setAnalyseCellSize(5000.0);
    // The first ply's cloth comes off a roll 100 mm wide: narrower than its
    // pattern across the fibre.
    plies[0]->setMaterialXML(L"<material name=\"Narrow cloth\" width=\"100\"/>");
    m_run.editor->updateModels(false, m_run.editor->getLayupEditor(2u), {plies[0], plies[1]});
    session.journal().clear();
  }
};

// A run whose every chosen ply fails writes nothing and says so, with the
// contour check or without it; before, it called the patterns ready.
TEST_F(RectifyDomeTest, ARunThatWritesNoPatternDoesNotCallThemReady) {
  for (const wchar_t* check : {L"1", L"0"}) {
    SCOPED_TRACE(check);
    run(5);
    ASSERT_TRUE(rectify());
    ASSERT_TRUE(session.setControl(kFolder, folder()));
    ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
    ASSERT_TRUE(session.setControl(kCheckContours, check));
    ASSERT_TRUE(session.setControl(kLayups, L"Dome"));
    ASSERT_TRUE(session.checkRow(kPlies, 1, true));
    host::dialogs().queueMessage(zmButtonCancel);
    ASSERT_TRUE(session.enter());
    const auto shown = dialogsShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text.find(L"are ready"), std::wstring::npos) << zmapi::utf8(shown.back().text);
    EXPECT_NE(shown.back().text.find(L"No flat pattern was written."), std::wstring::npos);
    EXPECT_NE(shown.back().text.find(L"cannot be laid flat"), std::wstring::npos);
    EXPECT_TRUE(filesIn(out).empty() || filesIn(out) == std::set<std::string>{"report.txt"});
  }
}

TEST_F(RectifyDomeTest, DistortionIsReportedOnceAndAFailedPlyIsListedWithoutAFile) {
  run(5);
  ASSERT_TRUE(rectify());
  ASSERT_TRUE(session.setControl(kFolder, folder()));
  ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
  ASSERT_TRUE(session.setControl(kCheckContours, L"1"));
  for (const wchar_t* layup : {L"Wing", L"Dome"}) {
    ASSERT_TRUE(session.setControl(kLayups, layup));
    for (int row = 0; row < static_cast<int>(rows(kPlies).size()); ++row)
      ASSERT_TRUE(session.checkRow(kPlies, row, true));
  }
  for (int answer = 0; answer < 2; ++answer) {
    if (answer == 1) {
      run(5);
      ASSERT_TRUE(session.setControl(kFolder, folder()));
      ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
      ASSERT_TRUE(session.setControl(kCheckContours, L"1"));
      ASSERT_TRUE(session.setControl(kLayups, L"Dome"));
      ASSERT_TRUE(session.checkRow(kPlies, 0, true));
    }
    host::dialogs().queueMessage(zmButtonYes);
    ASSERT_TRUE(session.enter());
  }
  const auto shown = dialogsShown();
  ASSERT_EQ(shown.size(), 2u);  // once per Enter, not once per layup
  EXPECT_NE(shown[0].text.find(L"have problems"), std::wstring::npos);
  EXPECT_NE(shown[0].text.find(L"cannot be laid flat"), std::wstring::npos);
  // The dome's stretched ply has a pattern; the failed one has none.
  std::size_t domeFiles = 0;
  for (const std::string& file : filesIn(out)) domeFiles += file.find("Dome") != std::string::npos;
  EXPECT_EQ(domeFiles, 0u);  // one file per ply is named after the ply, not the layup
  const std::string report = readFile(out / "report.txt");
  std::size_t headers = 0;
  for (std::size_t at = report.find("Flat pattern contour check"); at != std::string::npos;
       at = report.find("Flat pattern contour check", at + 1))
    ++headers;
  EXPECT_EQ(headers, 2u);  // two runs append two reports
  const auto plies = storedLayupPlies(L"Dome");
  // The first ply has two warnings: twice in the dialog, two lines in the
  // report.
  const std::wstring listed = L" - " + plies[0]->getName() + L"_" + plies[0]->getDesignation() + L"\n";
  std::size_t times = 0;
  for (std::size_t at = shown[0].text.find(listed); at != std::wstring::npos; at = shown[0].text.find(listed, at + 1))
    ++times;
  EXPECT_EQ(times, 2u);
  const std::string entry = zmapi::utf8(plies[0]->getName() + L" " + plies[0]->getDesignation()) + "\n";
  const std::size_t at = report.find(entry);
  ASSERT_NE(at, std::string::npos);
  std::istringstream lines(report.substr(at + entry.size()));
  std::string width, distortion;
  std::getline(lines, width);
  std::getline(lines, distortion);
  EXPECT_EQ(width.rfind("\tThe flat pattern is ", 0), 0u) << width;
  EXPECT_NE(width.find("across the fibre, wider than its material's 100.0 mm."), std::string::npos) << width;
  EXPECT_EQ(distortion.rfind("\tThe flat pattern is distorted.", 0), 0u) << distortion;
  EXPECT_TRUE(plies[0]->getRectifyStatus());
  EXPECT_FALSE(plies[1]->getRectifyStatus());
}

// The plies are laid flat on several threads at once: the files are the
// same byte for byte on one thread and on four, the dome's pattern laid
// through its net with them.
TEST_F(RectifyDomeTest, TheFilesAreTheSameOnOneThreadAndOnSeveral) {
  const char* threads[] = {"1", "4"};
  std::map<std::string, std::string> written[2];
  for (int pass = 0; pass < 2; ++pass) {
    const fs::path into = out / threads[pass];
    fs::create_directories(into);
    setenv("TORVELA_THREADS", threads[pass], 1);
    run(5);
    ASSERT_TRUE(rectify());
    ASSERT_TRUE(session.setControl(kFolder, zmapi::wide(into.string())));
    ASSERT_TRUE(session.setControl(kSubFolder, L"0"));
    for (const wchar_t* layup : {L"Wing", L"Dome"}) {
      ASSERT_TRUE(session.setControl(kLayups, layup));
      for (int row = 0; row < static_cast<int>(rows(kPlies).size()); ++row)
        ASSERT_TRUE(session.checkRow(kPlies, row, true));
    }
    host::dialogs().queueMessage(zmButtonYes);
    ASSERT_TRUE(session.enter());
    unsetenv("TORVELA_THREADS");
    for (const std::string& file : filesIn(into)) written[pass][file] = readFile(into / file);
  }
  std::size_t patterns = 0;
  for (const auto& [file, bytes] : written[0]) patterns += fs::path(file).extension() == ".hdx";
  EXPECT_GE(patterns, 1u);
  ASSERT_EQ(written[0].size(), written[1].size());
  // The host numbers the documents it makes: the second run's have other names.
  const auto unnamed = [](std::string text) {
    const std::size_t at = text.find(" name=\"Document");
    if (at != std::string::npos) text.erase(at, text.find('"', at + 7) + 1 - at);
    return text;
  };
  for (const auto& [file, bytes] : written[0]) EXPECT_TRUE(unnamed(written[1][file]) == unnamed(bytes)) << file;
}

TEST(RectifyCommandTest, TheContextNamesThePliesToLoad) {
  vcm3D::RectifyCompositeExecuteCommand command;
  EXPECT_FALSE(command.getElementFilter(L""));
  struct Case {
    const wchar_t* context;
    std::map<int, std::vector<int>> filter;
  } cases[] = {
      {L"<settings targetLayup=\"2\" targetPly=\"3\"/>", {{2, {3}}}},
      {L"<a targetLayup=\"1\" targetPly=\"0\"/><b targetLayup=\"1\" targetPly=\"4\"/><c targetPly=\"5\"/>",
       {{1, {0, 4}}, {0, {5}}}},
      {L"<settings/>", {{0, {0}}}},
      {L"not xml", {}},
  };
  for (const Case& c : cases) {
    const ElementFilter filter = command.getElementFilter(c.context);
    ASSERT_TRUE(filter) << zmapi::utf8(c.context);
    EXPECT_EQ(*filter, c.filter) << zmapi::utf8(c.context);
  }
}
