// A finished drawing becomes a new closed, selected subpath of the
// character: corners as lines, curves and quarter arcs as curves.
#include "document/drawn_paths.h"

#include "outline/shape_path.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

bool ShiftUp() {
    return false;
}

struct Glyph : RecordWithCommands {
    Glyph() {
        Record.CharacterLoaded = 1;
        auto p = MakeCharstring("empty", {0, 500, Op{13}, Op{14}});
        EXPECT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
};

TEST(DrawnPaths, ARectangleBecomesAClosedSubpathBeforeEndchar) {
    Glyph g;
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.BuildRectangle(0, 0, 100, 50, false, false);
    ASSERT_EQ(FinishDrawnPath(g.Record, p), 0);
    EXPECT_EQ(
        Describe(g.Record.CommandList),
        (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 0,0 0,50", "line 0,50 100,50",
                                  "line 100,50 100,0", "close 100,0 0,0", "endchar"}));
    EXPECT_TRUE(g.Record.CommandList[1]->IsSelected());
}

TEST(DrawnPaths, QuarterArcsBecomeCurvesWithTheirTension) {
    Glyph g;
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.AddPathPoint(0, -50);
    p.AddPathArc(50, 0, 50, -50, 100);
    ASSERT_EQ(AppendShapePath(g.Record, p), 0);
    // 0.552285 of the 50-unit legs is 27.6: the handles 28 units along them.
    auto d = Describe(g.Record.CommandList);
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(d[2], "curve 0,-50 28,-50 50,-28 50,0");
}

TEST(DrawnPaths, ASmoothNodeGetsItsHandleReflectedThroughTheNode) {
    Glyph g;
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.AddPathPoint(0, 0);
    p.AddPathPoint(100, 0);
    p.AddPathLine(200, 100, 250, 100); // node (200, 100), handle (250, 100)
    ASSERT_EQ(AppendShapePath(g.Record, p), 0);
    auto d = Describe(g.Record.CommandList);
    ASSERT_GE(d.size(), 4u);
    // Leaving (100, 0) straight on along the first line, 50 units long.
    EXPECT_EQ(d[3], "curve 100,0 150,0 150,100 200,100");
}

TEST(DrawnPaths, FewerThanTwoElementsInsertNothing) {
    Glyph g;
    ShapePath p;
    EXPECT_EQ(FinishDrawnPath(g.Record, p), -1);
    p.AddPathPoint(3, 3);
    EXPECT_EQ(AppendShapePath(g.Record, p), -1);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "endchar"}));
}

} // namespace
