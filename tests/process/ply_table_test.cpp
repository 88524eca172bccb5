// The ply table of command 17: the choice of plies, the host's report table
// it hands over to (its rows match the structure), the module's table style
// among the host's libraries, and the style samples the module draws into
// the table's cells.
#include "ExportFixture.h"
#include "TableCells.h"
#include "TableStyleLibraries.h"

#include "CompositeTableStyledService.h"
#include "ImpVisualPointAnalisys.h"
#include "PlyToTableProcess.h"
#include "res/ResourceIds.h"

#include "DrawingTable.h"
#include "Host.h"
#include "HostCommands.h"
#include "Selection.h"
#include "TableStyles.h"

#include <set>

using namespace zmapi;

namespace {

constexpr int kKinds = 10651, kByLayup = 10654, kBySection = 10655, kByPoints = 10656, kViews = 11039;

class PlyTableTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    if (auto libraries = host::tableStyleLibraries()) libraries->Clear();
  }
  void TearDown() override {
    ZenmarAppl::SetHostCommandAvailable(vcm3D::PlyToTableProcess::kReportTableCommand, true);
    ExportFixture::TearDown();
  }
  static std::shared_ptr<vcm3D::PlyToTableProcess> plyTable() {
    return std::dynamic_pointer_cast<vcm3D::PlyToTableProcess>(running());
  }
  // The tables of the documents made since the test began.
  static std::vector<ITablePtr> tables() {
    std::vector<ITablePtr> found;
    for (const SmartPtr<host::Document>& doc : host::Application::current()->documents())
      if (IDrawingContainerPtr drawing = doc->GetDrawingContainer())
        for (const IDrawingObjectPtr& object : drawing->GetObjects())
          if (ITablePtr table{object}) found.push_back(table);
    return found;
  }
  static std::wstring cell(const ITablePtr& table, int row, int column) {
    return table->GetCell(row, column)->GetText()->GetStr();
  }
  // The folders the samples were drawn in, as the host's journal tells
  // where their fragments were saved; each must be gone afterwards.
  std::set<fs::path> sampleFolders() const {
    std::set<fs::path> folders;
    for (const host::JournalEntry& e : entries(Kind::Document))
      if (e.text.rfind(L"saved ", 0) == 0 && e.detail.find(L"torvela-samples-") != std::wstring::npos)
        folders.insert(fs::path(zmapi::utf8(e.detail)).parent_path());
    return folders;
  }
  void expectSampleFoldersGone() const {
    const std::set<fs::path> folders = sampleFolders();
    EXPECT_FALSE(folders.empty());
    for (const fs::path& folder : folders) EXPECT_FALSE(fs::exists(folder)) << folder;
  }
};

}  // namespace

TEST_F(PlyTableTest, TheTableRowsAreThePliesChosenWithTheirSamplesDrawn) {
  run(17);
  ASSERT_TRUE(plyTable());
  // The first layup is chosen at the start; the second is added.
  EXPECT_EQ(rows(kPlies).size(), 3u);
  ASSERT_TRUE(session.checkRow(kLayups, 1, true));
  EXPECT_EQ(rows(kPlies).size(), 5u);
  for (int row = 0; row < 5; ++row) ASSERT_TRUE(session.checkRow(kPlies, row, row != 1));
  // Unticked and ticked again, the first ply keeps its place in the table.
  ASSERT_TRUE(session.checkRow(kPlies, 0, false));
  ASSERT_TRUE(session.checkRow(kPlies, 0, true));
  const std::vector<std::wstring> plyRows = rows(kPlies);
  // The host's selection holds the ticked plies and only them.
  std::multiset<std::wstring> selected, ticked;
  for (const IZenmarAPIObjectPtr& o : SmartPtr<ISelectionManager>(document3D())->GetSelectedObjects())
    selected.insert(IModelObjectPtr(o)->GetName());
  for (std::size_t k = 0; k < plyRows.size(); ++k)
    if (k != 1) ticked.insert(plyRows[k].substr(0, plyRows[k].find(L" (")));
  EXPECT_EQ(selected, ticked);
  ASSERT_TRUE(session.enter());

  const std::vector<ITablePtr> made = tables();
  ASSERT_EQ(made.size(), 1u);
  const ITablePtr& table = made.front();
  ASSERT_EQ(table->GetRowsCount(), 1 + 4);
  EXPECT_EQ(cell(table, 0, 1), L"Ply");
  // The rows are the plies left checked, in the structure's order.
  std::vector<std::wstring> names;
  for (int row = 1; row < table->GetRowsCount(); ++row) names.push_back(cell(table, row, 1));
  std::vector<std::wstring> expected;
  for (std::size_t k = 0; k < plyRows.size(); ++k)
    if (k != 1) expected.push_back(plyRows[k].substr(0, plyRows[k].find(L" (")));
  EXPECT_EQ(names, expected);
  EXPECT_EQ(cell(table, 1, 2), L"Wing");
  // The sample cells hold the drawn samples, not their names.
  std::vector<int> samples;
  for (int column = 0; column < table->GetColumnsCount(); ++column)
    if (cell(table, 0, column) == L"Line" || cell(table, 0, column) == L"Hatch") samples.push_back(column);
  ASSERT_EQ(samples.size(), 2u);
  for (int row = 1; row < table->GetRowsCount(); ++row)
    for (int column : samples) {
      EXPECT_EQ(cell(table, row, column), L"") << row;
      EXPECT_FALSE(table->GetCell(row, column)->GetInserted().empty()) << row;
    }
  expectSampleFoldersGone();
}

TEST_F(PlyTableTest, TheModulesStyleIsAddedOnceAndOnlyItIsSwitchedOn) {
  auto libraries = host::tableStyleLibraries();
  ASSERT_TRUE(libraries);
  libraries->Add(L"/user/styles/mine.hrx", false);
  for (int pass = 0; pass < 2; ++pass) EXPECT_TRUE(vcm3D::PlyToTableProcess::AddLibTableStyle());
  ASSERT_EQ(libraries->GetCount(), 2);
  EXPECT_FALSE(libraries->GetItem(0)->GetUse());
  EXPECT_EQ(libraries->GetItem(1)->GetFileName(), vcm3D::PlyToTableProcess::reportStylePath());
  EXPECT_TRUE(libraries->GetItem(1)->GetUse());
  EXPECT_TRUE(fs::exists(zmapi::utf8(vcm3D::PlyToTableProcess::reportStylePath())));
  // Switched off by the user, it is switched on again.
  libraries->GetItem(1)->SetUse(false);
  EXPECT_TRUE(vcm3D::PlyToTableProcess::AddLibTableStyle());
  EXPECT_TRUE(libraries->GetItem(1)->GetUse());
  EXPECT_FALSE(libraries->GetItem(0)->GetUse());
}

TEST_F(PlyTableTest, AHostWithoutTheReportCommandIsToldAndNothingIsMade) {
  ZenmarAppl::SetHostCommandAvailable(vcm3D::PlyToTableProcess::kReportTableCommand, false);
  run(17);
  ASSERT_TRUE(session.checkRow(kPlies, 0, true));
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(tables().empty());
  const auto told = balloons();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, LoadString(IDS_TABLE_COMMAND_MISSING));
}

TEST_F(PlyTableTest, EachWayOfChoosingKeepsItsOwnChoice) {
  run(17);
  ASSERT_TRUE(session.checkRow(kLayups, 1, true));
  ASSERT_TRUE(session.checkRow(kPlies, 1, true));
  const std::vector<std::wstring> before = rows(kPlies);
  // The kind buttons answer false to the host whatever they do.
  session.controlCommand(kKinds, kBySection);
  EXPECT_EQ(plyTable()->getReportBy(), vcm3D::ReportBy::bySection);
  // The document has no section views: nothing is chosen, Enter waits.
  EXPECT_TRUE(rows(kPlies).empty());
  EXPECT_FALSE(plyTable()->getEnterEnable());
  session.controlCommand(kKinds, kByLayup);
  EXPECT_EQ(rows(kPlies), before);
  EXPECT_FALSE(control<IPropertyEditList>(kPlies)->GetRowCheck(0));
  EXPECT_TRUE(control<IPropertyEditList>(kPlies)->GetRowCheck(1));
}

TEST_F(PlyTableTest, APointAnalysisChoosesTheLayupsItAnalyses) {
  {
    // A point analysis of the spar's layup, stored in the views folder.
    Run run = load();
    auto analysis = std::make_shared<vcm3D::ImpVisualAnalysisEditor>(run.editor->getSettings());
    ASSERT_TRUE(analysis->init(run.manager, nullptr, L"Spar check"));
    analysis->setLayupObjs({spar});
    run.editor->createOrEdit(std::nullopt, analysis->getEditor<vcm3D::BaseVisualCompEditor>(),
                             {analysis->getEditor<vcm3D::BaseVisualSingleEditor>()}, run.manager->getViewsFolder());
  }
  run(17);
  session.controlCommand(kKinds, kByPoints);
  EXPECT_EQ(plyTable()->getReportBy(), vcm3D::ReportBy::byPoints);
  auto views = control<IPropertyList>(kViews);
  ASSERT_EQ(views->GetItemCount(), 1);
  EXPECT_EQ(views->GetValue(), L"Spar check");
  // The spar's plies, all chosen.
  const std::vector<std::wstring> plies = rows(kPlies);
  ASSERT_EQ(plies.size(), 2u);
  EXPECT_NE(plies[0].find(L"(Spar)"), std::wstring::npos);
  ASSERT_TRUE(session.enter());
  ASSERT_EQ(tables().size(), 1u);
  EXPECT_EQ(tables().front()->GetRowsCount(), 1 + 2);
  EXPECT_EQ(cell(tables().front(), 1, 2), L"Spar");
}

TEST_F(PlyTableTest, TheHostsCancelEndsTheRunWithoutATable) {
  run(17);
  ASSERT_TRUE(session.checkRow(kPlies, 0, true));
  session.escape(true);
  EXPECT_FALSE(running());
  EXPECT_TRUE(tables().empty());
  EXPECT_TRUE(requestedIds().empty());
}

TEST(TableStyleServiceTest, SampleNamesThatCouldLeaveTheFolderAreRefused) {
  struct Case {
    const wchar_t* text;
    bool sample;
    const wchar_t* name;
  } cases[] = {
      {L"LineStyle_2.hfx", true, L"LineStyle_2"}, {L".hfx", true, L""},          {L"a.b.hfx", true, L"a.b"},
      {L"../evil.hfx", true, L""},               {L"a/b.hfx", true, L""},        {L"a\\b.hfx", true, L""},
      {L"plain", false, L""},                    {L"x.hfxx", false, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vcm3D::CompositeTableStyledService::isSampleText(c.text), c.sample) << zmapi::utf8(c.text);
    if (c.sample) {
      EXPECT_EQ(vcm3D::CompositeTableStyledService::sampleName(c.text), c.name) << zmapi::utf8(c.text);
    }
  }
}

// The service on a table of its own: samples drawn once per table, names
// of neither kind empty, unsafe names and other objects left alone.
TEST_F(PlyTableTest, TheServiceFillsSampleCellsOfTablesOnly) {
  SmartPtr<host::Document> drawing = host::Application::current()->newDocument(zmDocumentDrawing, L"Samples");
  const SmartPtr<IZenmarDocument> document(drawing);
  IDrawingObjectPtr object = host::newTable(document, 1, 6, {0, 0}, {20, 20, 20, 20, 20, 20});
  ITablePtr table(object);
  ASSERT_TRUE(table);
  const wchar_t* texts[] = {L"LineStyle_2.hfx", L"LineStyle_2.hfx", L"HatchStyle_1_2_0_3.hfx",
                            L"Other.hfx",       L"../evil.hfx",     L"Ply 1"};
  for (int c = 0; c < 6; ++c) table->GetCell(0, c)->GetText()->AddLine(zmTextLinePlain, texts[c]);
  IDrawingObjectPtr line{drawing->GetDrawingContainer()->NewLineSeg({0, 0}, {1, 1}, 1)};
  session.journal().clear();
  EXPECT_FALSE(vcm3D::CompositeTableStyledService().OnCreateObjectHandler({line, object}));
  std::size_t fragments = 0;
  for (const host::JournalEntry& e : entries(Kind::Document)) fragments += e.text.rfind(L"new ", 0) == 0;
  EXPECT_EQ(fragments, 3u);  // the line sample once, the hatch, the other name
  EXPECT_EQ(table->GetCell(0, 0)->GetInserted().size(), 1u);
  EXPECT_EQ(table->GetCell(0, 1)->GetInserted().size(), 1u);
  EXPECT_EQ(table->GetCell(0, 2)->GetInserted().size(), 2u);  // the rectangle and its hatch
  EXPECT_TRUE(table->GetCell(0, 3)->GetInserted().empty());
  EXPECT_EQ(cell(table, 0, 3), L"");
  EXPECT_EQ(cell(table, 0, 4), L"../evil.hfx");
  EXPECT_EQ(cell(table, 0, 5), L"Ply 1");
  expectSampleFoldersGone();
}
