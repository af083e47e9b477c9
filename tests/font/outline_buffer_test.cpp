// Outline buffer: contours are counted in order within fixed room.
#include "font/outline_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(OutlineBuffer, CountsClosedContoursAndLeavesOpenPointsOutside) {
    OutlineBuffer b;
    EXPECT_EQ(b.ContourCount, 0);
    EXPECT_EQ(b.AdvanceWidth, -1);
    // The points come back to (0, 0), but closing does not depend on that: the second contour runs
    // from (5, 5) to (6, 6) and closes too.
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 0}})
        b.AddPoint(static_cast<int16_t>(x), static_cast<int16_t>(y));
    EXPECT_TRUE(b.CloseContour());
    EXPECT_FALSE(b.CloseContour()) << "no open points";
    b.AddPoint(5, 5);
    b.AddPoint(6, 6);
    EXPECT_TRUE(b.CloseContour());
    b.AddPoint(1, 1); // open at the end: belongs to no contour
    EXPECT_EQ(b.ContourCount, 2);
    EXPECT_EQ(b.ContourPointCounts[0], 4);
    EXPECT_EQ(b.ContourPointCounts[1], 2);
    // The start is the number of points in the contours before it, 4 here. PointCount() is 4 + 2 +
    // 1 = 7 and includes the open point.
    EXPECT_EQ(b.ContourStart(1), 4);
    EXPECT_EQ(b.PointCount(), 7);
    b.Reset();
    EXPECT_EQ(b.ContourCount, 0);
    EXPECT_EQ(b.PointCount(), 0);
}

TEST(OutlineBuffer, StaysWithinItsCapacity) {
    OutlineBuffer b;
    for (int i = 0; i < OUTLINE_MAX_POINTS; ++i)
        ASSERT_TRUE(b.AddPoint(1, 1));
    EXPECT_FALSE(b.AddPoint(1, 1));
    b.Reset();
    for (int i = 0; i < OUTLINE_MAX_CONTOURS; ++i) {
        b.AddPoint(0, 0);
        ASSERT_TRUE(b.CloseContour());
    }
    // A point is added first, so that the refusal comes from the contour limit and not from a lack
    // of open points.
    b.AddPoint(0, 0);
    EXPECT_FALSE(b.CloseContour());
    EXPECT_EQ(b.ContourCount, OUTLINE_MAX_CONTOURS);
}

} // namespace
