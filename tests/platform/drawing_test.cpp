// 2D documents: sheets, the objects a drawing or fragment holds, groups,
// and a document that saves and opens again with the same content.
#include "DrawingContent.h"
#include "Host.h"
#include "Text.h"

#include <cmath>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>

using namespace zmapi;
using zmapi::host::Application;
using zmapi::host::Document;

namespace {

// Makes the folder on each call, which does nothing when it is there already. Names are fixed, so
// writing a file again replaces what an earlier row or run left.
std::filesystem::path tempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "torvela-drawing-tests";
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Goes through the document interface to the 2D one. The document must be a drawing or a fragment:
// a part has no 2D interface, and the pointer used here would be null.
IDrawingContainerPtr containerOf(const SmartPtr<Document>& doc) {
  return SmartPtr<IZenmarDocument2D>(SmartPtr<IZenmarDocument>(doc))->GetDrawingContainer();
}

// What a document holds, as a text that compares whole.
std::string contentOf(const SmartPtr<Document>& doc) {
  // Sheets come first, then one line for each object in the container's order, so a changed order
  // shows as a difference just as a changed value does.
  std::string text;
  SmartPtr<IZenmarDocument2D> doc2d{SmartPtr<IZenmarDocument>(doc)};
  ILayoutSheetsPtr sheets = doc2d->GetLayoutSheets();
  for (int i = 0; i < sheets->GetCount(); ++i) {
    ISheetFormatPtr f = sheets->GetItem(i)->GetSheetFormat();
    text += "sheet " + std::to_string(f->GetFormat()) + " " + std::to_string(f->GetWidth()) + "x" +
            std::to_string(f->GetHeight()) + "\n";
  }
  // std::to_string writes six decimals, so 1.0 / 3.0 appears as 0.333333 and 1e-9 as 0.000000;
  // coordinates are compared to that precision.
  auto pts = [](const std::vector<DrawingPoint>& points) {
    std::string s;
    for (DrawingPoint p : points) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    return s;
  };
  // What all objects have in common is written first. Each conversion below gives null for an
  // object of another kind, so just the matching branch adds its geometry, and a kind with no
  // branch still leaves its common line.
  for (const IDrawingObjectPtr& o : doc2d->GetDrawingContainer()->GetObjects()) {
    text += std::to_string(o->GetDrawingObjectType()) + " style " + std::to_string(o->GetStyle()) + " colour " +
            std::to_string(o->GetColor()) + " layer " + utf8(o->GetLayer());
    if (IDrawingGroupPtr g = o->GetGroup()) text += " in " + utf8(g->GetName());
    if (ILineSegmentPtr s{o}) text += pts({s->GetStart(), s->GetEnd()});
    if (IArcPtr a{o})
      text += pts({a->GetCentre()}) + " r" + std::to_string(a->GetRadius()) + " " + std::to_string(a->GetStartAngle()) +
              " " + std::to_string(a->GetEndAngle());
    if (IPolyline2DPtr p{o}) text += pts(p->GetPoints()) + (p->IsClosed() ? " closed" : "");
    if (IDrawingTextPtr t{o})
      text += pts({t->GetPosition()}) + " '" + utf8(t->GetText()) + "' h" + std::to_string(t->GetHeight()) + " a" +
              std::to_string(t->GetAngle());
    if (IHatchPtr h{o})
      text += pts(h->GetBoundary()) + " hatch " + std::to_string(h->GetHatchStyle()) + " " +
              std::to_string(h->GetHatchAngle()) + " " + std::to_string(h->GetHatchStep());
    if (IDrawingGroupPtr g{o}) text += " group " + utf8(g->GetName()) + " of " + std::to_string(g->GetObjects().size());
    text += "\n";
  }
  return text;
}

class DrawingTest : public ::testing::Test {
protected:
  SmartPtr<Application> app = Application::create();
};

}  // namespace

TEST_F(DrawingTest, DrawingsHaveSheetsFragmentsNonePartsNoContent) {
  SmartPtr<Document> drawing = app->newDocument(zmDocumentDrawing, L"Sheet");
  SmartPtr<Document> fragment = app->newDocument(zmDocumentFragment, L"Piece");
  SmartPtr<Document> part = app->newDocument(zmDocumentPart, L"Part");

  ILayoutSheetsPtr sheets = SmartPtr<IZenmarDocument2D>(SmartPtr<IZenmarDocument>(drawing))->GetLayoutSheets();
  ASSERT_EQ(sheets->GetCount(), 1);
  ISheetFormatPtr a4 = sheets->GetItem(0)->GetSheetFormat();
  EXPECT_EQ(a4->GetFormat(), zmFormatA4);
  EXPECT_EQ(a4->GetWidth(), 210.0);
  EXPECT_EQ(a4->GetHeight(), 297.0);
  // The second argument chooses how the sheet lies: with false an A3 sheet is 420 wide and 297
  // high. The sheet format is changed in place, so the same pointer shows the new size.
  a4->SetFormat(zmFormatA3, false);
  EXPECT_EQ(a4->GetWidth(), 420.0);
  EXPECT_EQ(a4->GetHeight(), 297.0);
  // A side of zero is refused as a whole: the format stays A3 instead of turning into a half-set
  // custom size.
  EXPECT_FALSE(a4->SetSize(0.0, 100.0));
  EXPECT_EQ(a4->GetFormat(), zmFormatA3);
  EXPECT_TRUE(sheets->Add(zmFormatA1, true));
  EXPECT_EQ(sheets->GetCount(), 2);
  EXPECT_FALSE(sheets->GetItem(2));

  // A fragment still answers with a sheet collection, but it is empty and takes no sheet, so
  // callers can count its sheets without testing for null. A part differs: it has no 2D interface
  // at all.
  ILayoutSheetsPtr none = SmartPtr<IZenmarDocument2D>(SmartPtr<IZenmarDocument>(fragment))->GetLayoutSheets();
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_FALSE(none->Add(zmFormatA4, true));
  EXPECT_FALSE(SmartPtr<IZenmarDocument2D>(SmartPtr<IZenmarDocument>(part)));
}

TEST_F(DrawingTest, ObjectsAnswerOnlyTheirOwnKindAndRefuseBadGeometry) {
  SmartPtr<Document> drawing = app->newDocument(zmDocumentDrawing);
  IDrawingContainerPtr c = containerOf(drawing);
  IDrawingObjectPtr segment(c->NewLineSeg({0, 0}, {10, 0}, zmLineMain));
  IDrawingObjectPtr arc(c->NewArc({0, 0}, 5, 0, std::numbers::pi, zmLineThin));
  ASSERT_TRUE(segment && arc);
  EXPECT_TRUE(ILineSegmentPtr(segment));
  EXPECT_FALSE(IArcPtr(segment));
  EXPECT_FALSE(IDrawingGroupPtr(segment));
  EXPECT_TRUE(IArcPtr(arc));
  EXPECT_FALSE(IPolyline2DPtr(arc));

  EXPECT_FALSE(c->NewArc({0, 0}, 0.0, 0, 1, zmLineMain));
  EXPECT_FALSE(c->NewPolyline({{0, 0}}, false, zmLineMain));
  EXPECT_FALSE(c->NewText({0, 0}, L"x", -1.0, 0));
  EXPECT_FALSE(c->NewHatch({{0, 0}, {1, 0}}, zmHatchSolid, 0, 1));
  EXPECT_FALSE(c->NewLineSeg({std::nan(""), 0}, {1, 0}, zmLineMain));
  // The refused calls above (radius 0, a polyline of one point, a negative text height, a hatch of
  // two points, a coordinate that is not a number) must leave nothing behind, so only the segment
  // and the arc are counted.
  EXPECT_EQ(c->GetObjects().size(), 2u);
}

TEST_F(DrawingTest, GroupsHoldObjectsOfTheirDocumentAndDeleteWithThem) {
  SmartPtr<Document> drawing = app->newDocument(zmDocumentDrawing);
  SmartPtr<Document> other = app->newDocument(zmDocumentFragment);
  IDrawingContainerPtr c = containerOf(drawing);
  IDrawingObjectPtr a(c->NewLineSeg({0, 0}, {1, 0}, zmLineMain));
  IDrawingObjectPtr b(c->NewText({0, 0}, L"A", 2.5, 0));
  IDrawingObjectPtr foreign(containerOf(other)->NewLineSeg({0, 0}, {1, 0}, zmLineMain));

  // One object of another document refuses the whole group. The segment must not stay half
  // grouped, since the next line puts it into a group of its own.
  EXPECT_FALSE(c->NewGroup(L"bad", {a, foreign}));
  IDrawingGroupPtr inner = c->NewGroup(L"inner", {a});
  IDrawingGroupPtr outer = c->NewGroup(L"outer", {IDrawingObjectPtr(inner), b});
  ASSERT_TRUE(inner && outer);
  EXPECT_TRUE(isSameObject(a->GetGroup(), inner));
  EXPECT_TRUE(isSameObject(IDrawingObjectPtr(inner)->GetGroup(), outer));
  // A group cannot take the group that holds it, nor itself.
  EXPECT_FALSE(inner->AddObjects({IDrawingObjectPtr(outer)}));
  EXPECT_FALSE(inner->AddObjects({IDrawingObjectPtr(inner)}));
  // An object moves from one group to another.
  EXPECT_TRUE(inner->AddObjects({b}));
  // The outer group held the inner one and the text. The text has moved into the inner group, so
  // one member is left: an object is in one group at a time.
  EXPECT_EQ(outer->GetObjects().size(), 1u);
  EXPECT_TRUE(isSameObject(b->GetGroup(), inner));

  // Deleting the outer group takes the inner group with it, and through that the segment and the
  // text, so the container ends up empty.
  EXPECT_TRUE(c->DeleteObject(IDrawingObjectPtr(outer)));
  EXPECT_TRUE(c->GetObjects().empty());
  EXPECT_FALSE(ILineSegmentPtr(a));  // a deleted object keeps only its identity
  EXPECT_FALSE(c->DeleteObject(a));
}

TEST_F(DrawingTest, DocumentsSaveAndOpenWithTheSameContent) {
  for (DocumentTypeEnum type : {zmDocumentDrawing, zmDocumentFragment}) {
    SCOPED_TRACE(type);
    SmartPtr<Document> doc = app->newDocument(type, L"Round trip");
    IDrawingContainerPtr c = containerOf(doc);
    IDrawingObjectPtr seg(c->NewLineSeg({0.1, 0.2}, {1.0 / 3.0, 1e-9}, zmLineMain));
    seg->SetColor(0x0000FF);
    // Quotes and angle brackets have a meaning in XML, so this name comes back unchanged only if
    // it is escaped on saving. The text below does the same for a line break and for characters
    // past ASCII.
    seg->SetLayer(L"Section \"A\" <1>");
    IDrawingObjectPtr arc(c->NewArc({5, 5}, 2.5, -0.5, 2.0 * std::numbers::pi, zmLineThin));
    IDrawingObjectPtr poly(c->NewPolyline({{0, 0}, {10, 0}, {10, 5}}, true, zmLineDashed));
    IDrawingObjectPtr text(c->NewText({1, 2}, L"Ply 1\nKohlefaser ±45°", 3.5, 0.25));
    IDrawingObjectPtr hatch(c->NewHatch({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, zmHatchLines, 0.7853981633974483, 1.5));
    // The arc and the text stay out of the group, so the comparison covers grouped and ungrouped
    // objects alike.
    c->NewGroup(L"Layup 1", {seg, poly, hatch});
    host::newDrawingObject(SmartPtr<IZenmarDocument>(doc), zmDrTable);
    const std::string before = contentOf(doc);

    const std::filesystem::path file = tempFile(type == zmDocumentDrawing ? "round.hdx" : "round.hfx");
    ASSERT_TRUE(app->saveDocument(*doc, file.wstring()));
    // The document must be closed first. While it is open, opening its path gives the same
    // document back, and the file would never be read.
    app->closeDocument(*doc);
    SmartPtr<Document> back = app->openDocument(file.wstring());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDocumentType(), type);
    EXPECT_EQ(contentOf(back), before);
    // Opening a file that is open already gives that document.
    SmartPtr<IZenmarDocument> again = app->Open(file.wstring(), true, false);
    EXPECT_EQ(host::documentOf(again), back.get());
  }
}

TEST_F(DrawingTest, DamagedContentIsRefusedWithAMessage) {
  struct Row {
    const char* what;
    const char* content;
    const wchar_t* told = L"";  // in the message: what was found and wanted
  };
  // Each row breaks one rule of the stored drawing. Ids must rise from object to object, a group
  // may list only objects that exist, an object belongs to one group, and groups may not contain
  // each other: in "group holding itself" group 1 lists 2 and group 2 lists 1.
  const Row rows[] = {
      {"unknown kind", "<drawing><blob id='1'/></drawing>"},
      {"segment of one point", "<drawing><segment id='1' points='0 0'/></drawing>",
       L"drawing object 1 has 1 points where 2 are wanted"},
      {"text without height", "<drawing><text id='1' points='0 0' height='0' angle='0'>x</text></drawing>",
       L"the height of drawing object 1 holds \"0\", which is no number above 0"},
      {"arc of a start that is none", "<drawing><arc id='1' points='0 0' radius='5' start='x' end='1'/></drawing>",
       L"the start of drawing object 1 holds \"x\", which is no finite number"},
      {"group of a word", "<drawing><group id='1' name='g' members='one'/></drawing>",
       L"group 1 lists \"one\", which is no object id"},
      {"number that is none", "<drawing><polyline id='1' points='0 0 1 nan'/></drawing>",
       L"the points of drawing object 1 are not pairs of finite numbers"},
      {"ids out of order", "<drawing><segment id='2' points='0 0 1 1'/><segment id='1' points='0 0 1 1'/></drawing>"},
      {"group of a missing object", "<drawing><group id='1' name='g' members='7'/></drawing>"},
      {"object in two groups",
       "<drawing><segment id='1' points='0 0 1 1'/><group id='2' members='1'/><group id='3' members='1'/></drawing>"},
      {"group holding itself", "<drawing><group id='1' members='2'/><group id='2' members='1'/></drawing>"},
      {"id past the largest",
       "<drawing><segment id='1' points='0 0 1 1'/><text id='26666666666666666666' points='0 0' height='1' "
       "angle='0'>x</text><group id='30' members='1'/></drawing>"},
      {"id of ten digits", "<drawing><segment id='4294967295' points='0 0 1 1'/></drawing>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::filesystem::path file = tempFile("damaged.hdx");
    std::ofstream(file) << "<zenmarDocument format='1' type='1' name='D'>" << r.content << "</zenmarDocument>";
    EXPECT_FALSE(app->openDocument(file.wstring()));
    // The journal keeps growing from row to row, so only its last entry belongs to this file. The
    // check that it is not empty has to stop the test, as back() of an empty list is undefined.
    ASSERT_FALSE(host::journal().entries().empty());
    EXPECT_EQ(host::journal().entries().back().kind, host::JournalKind::Message);
    EXPECT_NE(host::journal().entries().back().text.find(r.told), std::wstring::npos)
        << std::string(host::journal().entries().back().text.begin(), host::journal().entries().back().text.end());
  }
}
