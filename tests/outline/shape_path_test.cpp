// The drawing tools' shape path: Shift alignment, the rectangle, rounded
// rectangle and ellipse builders, and the element queries.
#include "outline/shape_path.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

bool ShiftDown() {
    return true;
}
bool ShiftUp() {
    return false;
}

std::vector<std::pair<int, int>> Points(const ShapePath& p) {
    std::vector<std::pair<int, int>> out;
    for (const PathElement& e : p.Elements)
        out.push_back({e.PointX, e.PointY});
    return out;
}

TEST(ShapePath, ShiftAlignsANewPointWithTheLastOne) {
    struct Case {
        int x, y, ex, ey;
    } cases[] = {{10, 3, 10, 0}, {3, 10, 0, 10}, {5, 5, 5, 0}};
    for (const Case& c : cases) {
        ShapePath p;
        p.ShiftHeld = ShiftDown;
        p.AddPathPoint(0, 0);
        p.AddPathPoint(c.x, c.y);
        EXPECT_EQ(Points(p).back(), std::make_pair(c.ex, c.ey)) << c.x << "," << c.y;
    }
    ShapePath line;
    line.ShiftHeld = ShiftDown;
    line.AddPathLine(0, 0, 3, 10);
    EXPECT_EQ(line.Elements[0].SecondX, 0);
    EXPECT_EQ(line.Elements[0].SecondY, 10);
}

TEST(ShapePath, RectanglesFromTheirTwoDragPoints) {
    ShapePath plain;
    plain.ShiftHeld = ShiftUp;
    plain.BuildRectangle(0, 0, 100, 50, false, false);
    EXPECT_EQ(Points(plain),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 50}, {100, 50}, {100, 0}}));

    ShapePath square;
    square.ShiftHeld = ShiftUp;
    square.BuildRectangle(0, 0, 100, 100, false, true);
    EXPECT_EQ(Points(square),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 100}, {100, 100}, {100, 0}}));

    ShapePath centred;
    centred.ShiftHeld = ShiftUp;
    centred.BuildRectangle(50, 50, 100, 80, true, false);
    EXPECT_EQ(Points(centred),
              (std::vector<std::pair<int, int>>{{0, 20}, {0, 80}, {100, 80}, {100, 20}}));
}

TEST(ShapePath, RoundedCornersNeverExceedHalfTheShorterSide) {
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.BuildRoundedRectangle(0, 0, 100, 40, 50, false, false);
    ASSERT_EQ(p.Count(), 8);
    // Radius 20: the first side starts 20 in from the corner.
    EXPECT_EQ(Points(p)[0], std::make_pair(20, 0));
    EXPECT_EQ(p.Elements[1].ElementKind, PATH_ARC);
    EXPECT_EQ(p.Elements[1].SecondX, 0);
    EXPECT_EQ(p.Elements[1].SecondY, 0);
    EXPECT_EQ(Points(p)[1], std::make_pair(0, 20));
    int16_t t;
    EXPECT_EQ(p.GetElementTension(1, t), 0);
    EXPECT_EQ(t, 100);
    EXPECT_EQ(p.GetElementTension(0, t), -1);
}

TEST(ShapePath, AnEllipseRunsCloseToTheDraggedCorners) {
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.BuildEllipse(0, 0, 100, 100, 100, false, false);
    // The box widened to (-21, -21)-(121, 121); the start is the bottom middle.
    EXPECT_EQ(Points(p), (std::vector<std::pair<int, int>>{
                             {50, -21}, {-21, 50}, {50, 121}, {121, 50}, {50, -21}}));
    EXPECT_EQ(p.Elements[1].SecondX, -21);
    EXPECT_EQ(p.Elements[1].SecondY, -21);
}

TEST(ShapePath, QueriesAnswerMinusOneOutsideThePath) {
    ShapePath p;
    int16_t x = 7, y = 7, x2, y2;
    EXPECT_EQ(p.GetLastPoint(x, y), -1);
    EXPECT_FALSE(p.HasDistinctPoints());
    p.ShiftHeld = ShiftUp;
    p.AddPathPoint(5, 5);
    p.AddPathPoint(5, 5);
    EXPECT_FALSE(p.HasDistinctPoints());
    p.AddPathLine(9, 9, 12, 9);
    EXPECT_TRUE(p.HasDistinctPoints());
    EXPECT_EQ(p.GetElementPoint(p.Count(), x, y), -1);
    EXPECT_EQ(p.GetElementLine(2, x, y, x2, y2), 0);
    EXPECT_EQ(x2, 12);
    EXPECT_EQ(p.GetLastEndPoint(x, y), 0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(p.GetElementEndPoint(1, x, y), 0); // a point ends where the one before it is
    EXPECT_EQ(x, 5);
    std::vector<PathElement> copies;
    EXPECT_EQ(p.Elements[2].CopyElementTo(copies), 0);
    EXPECT_EQ(InitPathArc(1, 1, 0, 1, 100).CopyElementTo(copies), -1);
    EXPECT_EQ(copies.size(), 1u);
}

} // namespace
