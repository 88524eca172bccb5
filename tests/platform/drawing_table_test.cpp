// Tables of 2D documents: cells of text lines, fragment lines that insert
// the fragment's drawing, saved with the document and read back; damaged
// tables refused.
#include "DrawingTable.h"
#include "TableCells.h"

#include "Host.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace zmapi;

namespace {

// Every test gets its own application and scratch folder. The folder's name carries the process
// id, so test programs running at the same time don't write over each other's files.
class DrawingTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    app = host::Application::create();
    folder = fs::temp_directory_path() / ("torvela_table_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  // The loop ends only because each closeDocument shortens the list. Closing from the back leaves
  // the earlier entries in place, and documents a test left open are closed before their folder
  // goes.
  void TearDown() override {
    while (!app->documents().empty()) app->closeDocument(*app->documents().back());
    fs::remove_all(folder);
  }
  std::wstring path(const std::string& name) const { return zmapi::wide((folder / name).string()); }

  SmartPtr<host::Application> app;
  fs::path folder;
};

}  // namespace

TEST_F(DrawingTableTest, CellsAndInsertedFragmentsSaveAndReopen) {
  // A fragment with a line and a hatched box, to be inserted into a cell.
  SmartPtr<host::Document> fragment = app->newDocument(zmDocumentFragment, L"Sample");
  IDrawingContainerPtr sample = fragment->GetDrawingContainer();
  sample->NewLineSeg({0, 0}, {20, 0}, zmLineMain);
  sample->NewHatch({{0, 0}, {20, 0}, {20, 8}, {0, 8}}, zmHatchLines, 0.7, 2.0);
  // A fragment line takes the path of a file, so the sample has to be on disk before a cell can
  // insert it.
  ASSERT_TRUE(app->saveDocument(*fragment, path("sample.hfx")));
  app->closeDocument(*fragment);

  SmartPtr<host::Document> drawing = app->newDocument(zmDocumentDrawing, L"Table");
  const SmartPtr<IZenmarDocument> document(drawing);
  IDrawingObjectPtr object = host::newTable(document, 2, 2, {10, 20}, {30, 40});
  ITablePtr table(object);
  ASSERT_TRUE(table);
  EXPECT_EQ(object->GetType(), zmObjectDrawingTable);
  table->GetCell(0, 0)->GetText()->AddLine(zmTextLinePlain, L"Ply");
  // Lines added one after another join with a line break when the cell's text is read as a whole:
  // "Ply" and "name" come back as "Ply\nname".
  table->GetCell(0, 0)->GetText()->AddLine(zmTextLinePlain, L"name");
  table->GetCell(1, 1)->GetText()->AddLine(zmTextLinePlain, L"P\u00e9 1");
  EXPECT_TRUE(table->GetCell(1, 0)->GetText()->AddLine(zmTextLineFragment, path("sample.hfx")));
  EXPECT_FALSE(table->GetCell(0, 1)->GetText()->AddLine(zmTextLineFragment, path("missing.hfx")));
  // Rows and columns count from 0, so a table of two rows ends at row 1, and asking for row 2
  // gives a null cell, not the nearest one.
  EXPECT_FALSE(table->GetCell(2, 0));
  fs::remove(folder / "sample.hfx");  // the cell keeps what it showed
  ASSERT_TRUE(app->saveDocument(*drawing, path("table.hdx")));
  app->closeDocument(*drawing);

  SmartPtr<host::Document> reopened = app->openDocument(path("table.hdx"));
  ASSERT_TRUE(reopened);
  std::vector<IDrawingObjectPtr> objects = reopened->GetDrawingContainer()->GetObjects();
  ASSERT_EQ(objects.size(), 1u);
  ITablePtr back(objects[0]);
  IDrawingTablePtr placed(objects[0]);
  ASSERT_TRUE(back && placed);
  EXPECT_EQ(back->GetRowsCount(), 2);
  EXPECT_EQ(back->GetColumnsCount(), 2);
  EXPECT_EQ(placed->GetPosition(), (DrawingPoint{10, 20}));
  EXPECT_EQ(back->GetCell(0, 0)->GetText()->GetStr(), L"Ply\nname");
  EXPECT_EQ(back->GetCell(1, 1)->GetText()->GetStr(), L"P\u00e9 1");
  // The inserted objects come back in the order they were drawn in the fragment, the segment first
  // and the hatch second. The fragment's own file was deleted before the save, so they can come
  // only from the table's document.
  const std::vector<IDrawingObjectPtr> inserted = back->GetCell(1, 0)->GetInserted();
  ASSERT_EQ(inserted.size(), 2u);
  EXPECT_TRUE(ILineSegmentPtr(inserted[0]));
  EXPECT_EQ(IHatchPtr(inserted[1])->GetHatchStep(), 2.0);
  EXPECT_EQ(back->GetCell(1, 0)->GetText()->GetLine(0)->GetKind(), zmTextLineFragment);
}

TEST_F(DrawingTableTest, DamagedTablesAreRefused) {
  struct Case {
    const char* name;
    const char* table;
  } cases[] = {
      {"negative size", R"(<object id="1" type="25" rows="-1" columns="2"/>)"},
      {"too large", R"(<object id="1" type="25" rows="100000" columns="100000"/>)"},
      {"too many rows of no column", R"(<object id="1" type="25" rows="66666666666666666666" columns="0"/>)"},
      {"cell outside", R"(<object id="1" type="25" rows="1" columns="1"><cell row="3" column="0"/></object>)"},
      {"bad cell drawing",
       R"(<object id="1" type="25" rows="1" columns="1"><cell row="0" column="0"><line kind="7" text="x"><drawing><polyline id="1" points="1"/></drawing></line></cell></object>)"},
  };
  for (const Case& c : cases) {
    const fs::path file = folder / "damaged.hdx";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before load opens it. Each case replaces the file of the one before.
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<zenmarDocument format=\"1\" type=\"1\" name=\"D\" nextId=\"1\">"
                        << "<storage/><drawing>" << c.table << "</drawing></zenmarDocument>";
    std::wstring error;
    EXPECT_FALSE(host::Document::load(app.get(), zmapi::wide(file.string()), error)) << c.name;
    // The message has to name the table by its object id, which is 1 in every case, so that a user
    // can tell which table of a drawing is damaged.
    EXPECT_NE(error.find(L"table 1"), std::wstring::npos) << c.name << ": " << zmapi::utf8(error);
  }
}

TEST_F(DrawingTableTest, ATableOfAPlyTableOfTwentyThousandPliesFitsAndOnePastTheLimitIsRefused) {
  SmartPtr<host::Document> drawing = app->newDocument(zmDocumentDrawing, L"Table");
  const SmartPtr<IZenmarDocument> document(drawing);
  // The report's title row and a row a ply, in the six columns of the
  // module's report style.
  ITablePtr table(host::newTable(document, 20001, 6, {0, 0}, {}));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetRowsCount(), 20001);
  EXPECT_TRUE(table->GetCell(20000, 5));
  // One column of 1000001 rows and two columns of 500001 rows are both refused: the second has
  // half the rows but 1000002 cells, so it is cells that are limited, not rows. The table above
  // needs 20001 x 6 = 120006.
  EXPECT_FALSE(host::newTable(document, 1000001, 1, {0, 0}, {}));
  EXPECT_FALSE(host::newTable(document, 500001, 2, {0, 0}, {}));
}
