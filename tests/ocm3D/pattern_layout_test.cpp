// Where the flat patterns of one drawing go on its sheet: in one row as
// long as they fit, in rows within the sheet's width when they do not.
#include "RectifyDoc.h"

#include <gtest/gtest.h>

using namespace ocm3D;

namespace {

// A box of the given size somewhere in a ply's frame.
MbRect box(double width, double height) {
  return MbRect(-7.0, -3.0, -7.0 + width, -3.0 + height);
}

struct Placed {
  double x, y;
};

}  // namespace

TEST(PatternLayoutTest, PatternsGoInRowsWithinTheSheet) {
  const double gap = RectifyDoc::kGap;
  struct Case {
    const char* what;
    std::vector<MbRect> boxes;
    double width, height;
    std::vector<Placed> expected;
    bool offSheet;
  } cases[] = {
      // Patterns that fit in one row stand beside each other on the sheet's
      // middle line, an empty box taking no place.
      {"one row", {box(100, 40), MbRect(), box(200, 80)}, 841, 1189,
       {{25, 594.5}, {25, 594.5}, {25 + 100 + gap, 594.5}}, false},
      // Three rows centred on the middle line, each kGap below the tallest
      // box of the row above, a row's boxes on its own middle line.
      {"rows",
       {box(300, 100), box(300, 60), box(300, 200), box(500, 50)},
       841, 1189,
       {{25, 594.5 + 195 - 50}, {25 + 300 + gap, 594.5 + 195 - 50}, {25, 594.5 + 195 - 100 - gap - 100},
        {25, 594.5 + 195 - 100 - gap - 200 - gap - 25}},
       false},
      // Rows taller than the sheet start below its top and run on past it.
      {"rows taller than the sheet", {box(150, 250), box(150, 250)}, 210, 297, {{25, 297 - 25 - 125}, {25, 297 - 25 - 250 - gap - 125}},
       true},
      // A box wider than the sheet has its own row and runs off it.
      {"wider than the sheet", {box(50, 10), box(400, 10)}, 210, 297, {{25, 148.5 + 20 - 5}, {25, 148.5 + 20 - 10 - gap - 5}}, true},
      // No sheet: one row however long.
      {"fragment", {box(900, 10), box(900, 30)}, 0, 0, {{0, 0}, {900 + gap, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MbVector first = c.width > 0 ? MbVector(25.0, 0.5 * c.height) : MbVector(0.0, 0.0);
    bool offSheet = !c.offSheet;
    const std::vector<MbVector> offsets = RectifyDoc::layOutPatterns(c.boxes, first, c.width, c.height, offSheet);
    ASSERT_EQ(offsets.size(), c.expected.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      EXPECT_DOUBLE_EQ(offsets[i].x, c.expected[i].x) << i;
      EXPECT_DOUBLE_EQ(offsets[i].y, c.expected[i].y) << i;
    }
    EXPECT_EQ(offSheet, c.offSheet);
  }
}
