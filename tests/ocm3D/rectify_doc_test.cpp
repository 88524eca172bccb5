// The writer of 2D curves into a drawing: contours with their styles and
// hatches, texts with leader lines, groups, and what it refuses.
#include "RectifyDoc.h"

#include "Host.h"

#include <gtest/gtest.h>

using namespace ocm3D;
using namespace zmapi;

namespace {

// Five points for four corners: the last repeats the first and the closed flag is set as well,
// which the point count in the first test relies on.
SPtr<MbContour> square(double x, double y, double size) {
  return std::make_shared<MbContour>(
      std::vector<MbCartPoint>{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}}, true);
}

// `at` is where the text sits and `anchor` is the point on the pattern its leader line starts
// from. No height is set here, so the 3.5 expected below is a default.
SPtr<TextData3D> label(const std::wstring& text, MbCartPoint at, MbCartPoint anchor) {
  auto data = std::make_shared<TextData3D>();
  data->text = text;
  data->location2D = at;
  data->anchor2D = anchor;
  data->color = 0x0000FF;
  return data;
}

// GoogleTest builds a new fixture for each test, so object counts start from a fresh drawing. The
// members initialise in declaration order, and each needs the one before it.
class RectifyDocTest : public ::testing::Test {
protected:
  SmartPtr<host::Application> app = host::Application::create();
  SmartPtr<host::Document> drawing = app->newDocument(zmDocumentDrawing, L"Section");
  SmartPtr<IZenmarDocument2D> doc2d{SmartPtr<IZenmarDocument>(drawing)};

  std::vector<IDrawingObjectPtr> objects() const { return doc2d->GetDrawingContainer()->GetObjects(); }
  // Picks out the objects that convert to interface I, keeping the container's order; the tests
  // index into the result by that order.
  template <class I>
  std::vector<SmartPtr<I>> objectsOf() const {
    std::vector<SmartPtr<I>> found;
    for (const IDrawingObjectPtr& o : objects())
      if (SmartPtr<I> typed{o}) found.push_back(typed);
    return found;
  }
};

}  // namespace

TEST_F(RectifyDocTest, ContoursHatchesTextsAndGroupsAreDrawn) {
  auto open = std::make_shared<MbContour>(std::vector<MbCartPoint>{{0, 20}, {30, 20}}, false);
  HatchData hatch{zmHatchLines, 0.5, 2.0, 0x00FF00};
  RectifyDoc writer(Contour | Id | LeaderLine, RectifySettings());
  // Styles and hatches pair with contours by index, so nullopt leaves the open contour unhatched.
  // Each group gives a name, then contour indices, then text indices.
  ASSERT_TRUE(writer.SaveCurves(doc2d, {square(0, 0, 10), open}, {ws_Solid, ws_Dashed},
                                {label(L"P1", {40, 5}, {5, 5})}, {hatch, std::nullopt},
                                {{L"Upper skin", {0}, {0}}, {L"Spar cap", {1}, {}}}));

  const auto polylines = objectsOf<IPolyline2D>();
  ASSERT_EQ(polylines.size(), 2u);
  EXPECT_TRUE(polylines[0]->IsClosed());
  EXPECT_EQ(polylines[0]->GetPoints().size(), 4u) << "the repeated first point is not drawn twice";
  EXPECT_EQ(IDrawingObjectPtr(polylines[0])->GetStyle(), zmLineMain);
  EXPECT_FALSE(polylines[1]->IsClosed());
  EXPECT_EQ(IDrawingObjectPtr(polylines[1])->GetStyle(), zmLineDashed);
  EXPECT_EQ(IDrawingObjectPtr(polylines[0])->GetLayer(), L"Contour");

  const auto hatches = objectsOf<IHatch>();
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_EQ(hatches[0]->GetHatchStyle(), zmHatchLines);
  EXPECT_EQ(hatches[0]->GetHatchAngle(), 0.5);
  EXPECT_EQ(IDrawingObjectPtr(hatches[0])->GetColor(), 0x00FF00u);

  const auto texts = objectsOf<IDrawingText>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->GetText(), L"P1");
  EXPECT_EQ(texts[0]->GetPosition(), (DrawingPoint{40, 5}));
  EXPECT_EQ(texts[0]->GetHeight(), 3.5);
  EXPECT_EQ(IDrawingObjectPtr(texts[0])->GetLayer(), L"Designation");
  const auto leaders = objectsOf<ILineSegment>();
  ASSERT_EQ(leaders.size(), 1u);
  EXPECT_EQ(leaders[0]->GetStart(), (DrawingPoint{5, 5}));
  EXPECT_EQ(leaders[0]->GetEnd(), (DrawingPoint{40, 5}));

  const auto groups = objectsOf<IDrawingGroup>();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->GetName(), L"Upper skin");
  // The group lists just contour 0 and text 0, yet holds four objects: the hatch joins with its
  // contour and the leader with its text.
  EXPECT_EQ(groups[0]->GetObjects().size(), 4u);  // hatch, contour, leader, text
  EXPECT_EQ(groups[1]->GetObjects().size(), 1u);
}

TEST_F(RectifyDocTest, OptionsLeaveOutContoursAndLeadersAndBadInputDrawsNothing) {
  RectifyDoc textsOnly(Name, RectifySettings());
  // The empty style list is accepted even though a contour is passed. Without the Contour and
  // LeaderLine flags, only the text is left to draw.
  ASSERT_TRUE(textsOnly.SaveCurves(doc2d, {square(0, 0, 10)}, {}, {label(L"Ply 1", {20, 0}, {0, 0})}, {}));
  ASSERT_EQ(objects().size(), 1u);
  EXPECT_EQ(IDrawingObjectPtr(objectsOf<IDrawingText>().front())->GetLayer(), L"Name");

  RectifyDoc all(Contour | Id | Name | LeaderLine, RectifySettings());
  // With one contour the only valid index is 0, so a group naming contour 1 makes the whole call
  // fail.
  EXPECT_FALSE(all.SaveCurves(doc2d, {square(0, 0, 10)}, {}, {}, {}, {{L"bad", {1}, {}}}));
  EXPECT_FALSE(all.SaveCurves({}, {square(0, 0, 10)}, {}, {}, {}));
  SmartPtr<host::Document> part = app->newDocument(zmDocumentPart, L"Part");
  EXPECT_FALSE(all.SaveCurves(SmartPtr<IZenmarDocument2D>(SmartPtr<IZenmarDocument>(part)), {square(0, 0, 10)}, {},
                              {}, {}));
  // The one object is the text drawn earlier: the call with the bad group must not leave its valid
  // square behind.
  EXPECT_EQ(objects().size(), 1u);
}
