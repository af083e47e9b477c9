// Reshaping curves through a point, lines bent into curves, and lengths.
#include "outline/curve_routines.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One coordinate of a cubic at parameter t, worked out here independently of the routines under
// test. At 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
double Bezier(double a, double b, double c, double d, double t) {
    double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

TEST(CurveRoutines, QuarterCircleReshapedPassesThroughTheTarget) {
    // x1 = x0 and y2 = y3: the handles stay vertical and horizontal.
    int16_t c1x, c1y, c2x, c2y;
    ReshapeCurveThroughPoint(0, 0, 0, 55, 45, 100, 100, 100, 40, 80, 0.5, c1x, c1y, c2x, c2y,
                             ReshapeKeys{});
    EXPECT_EQ(c1x, 0);
    EXPECT_EQ(c2y, 100);
    // Only c2x and c1y are free, and each follows from one coordinate: c2x = (40 - 12.5) / 0.375,
    // about 73, and c1y = (80 - 50) / 0.375 = 80. Rounding to integers explains the tolerance.
    EXPECT_NEAR(Bezier(0, c1x, c2x, 100, 0.5), 40, 1.0);
    EXPECT_NEAR(Bezier(0, c1y, c2y, 100, 0.5), 80, 1.0);
}

TEST(CurveRoutines, GeneralCurveKeepsHandleDirections) {
    int16_t c1x, c1y, c2x, c2y;
    ReshapeCurveThroughPoint(0, 0, 30, 60, 170, 60, 200, 0, 100, 70, 0.5, c1x, c1y, c2x, c2y,
                             ReshapeKeys{});
    // First handle keeps slope 2, second slope -2.
    EXPECT_NEAR(static_cast<double>(c1y) / c1x, 2.0, 0.1);
    // The second handle is measured from the end point (200, 0), which gives it a negative run and
    // so the slope -2.
    EXPECT_NEAR(static_cast<double>(c2y) / (c2x - 200), -2.0, 0.1);
    EXPECT_NEAR(Bezier(0, c1y, c2y, 0, 0.5), 70, 1.5);
}

TEST(CurveRoutines, ModifierKeysHoldControlPoints) {
    struct {
        ReshapeKeys keys;
        bool firstKept, secondKept;
    } cases[] = {
        {{true, false}, true, false}, {{false, true}, false, true}, {{true, true}, true, true}};
    for (auto& c : cases) {
        int16_t c1x, c1y, c2x, c2y;
        ReshapeCurveThroughPoint(0, 0, 0, 55, 45, 100, 100, 100, 30, 90, 0.5, c1x, c1y, c2x, c2y,
                                 c.keys);
        // Comparing with the flag works both ways: a held point must stay and a free one must
        // move. With both held the curve cannot reach (30, 90) and still passes near (29, 71) at
        // 0.5.
        EXPECT_EQ(c1x == 0 && c1y == 55, c.firstKept);
        EXPECT_EQ(c2x == 45 && c2y == 100, c.secondKept);
    }
}

TEST(CurveRoutines, BothHandlesVerticalScaleTheirHeights) {
    // x1 = x0, x2 = x3: case 4 after case 3.
    int16_t c1x, c1y, c2x, c2y;
    ReshapeCurveThroughPoint(0, 0, 0, 100, 200, 100, 200, 0, 100, 150, 0.5, c1x, c1y, c2x, c2y,
                             ReshapeKeys{});
    EXPECT_EQ(c1x, 0);
    EXPECT_EQ(c2x, 200);
    // m0 0, mh 100, s 1.5: heights 100 * 1.5 / 0.75 = 200.
    EXPECT_EQ(c1y, 200);
    EXPECT_EQ(c2y, 200);
}

TEST(CurveRoutines, ReshapeStaysInsideTheGlyphSpaceWhileTheTraceFitDoesNot) {
    int16_t c1x, c1y, c2x, c2y;
    // At 0.02 the control points weigh only about 0.058 and 0.001, so reaching 1900 would need
    // coordinates in the tens of thousands. The limited version gives up the target to stay in
    // range.
    ReshapeCurveThroughPoint(0, 0, 0, 100, 100, 200, 200, 200, 1900, 1900, 0.02, c1x, c1y, c2x, c2y,
                             ReshapeKeys{});
    for (int16_t v : {c1x, c1y, c2x, c2y}) {
        EXPECT_GE(v, -1000);
        EXPECT_LE(v, 2000);
    }
    FitTraceCurveThroughPoint(0, 0, 0, 100, 100, 200, 200, 200, 1900, 1900, 0.02, c1x, c1y, c2x,
                              c2y, ReshapeKeys{});
    EXPECT_GT(std::max({std::abs(c1x), std::abs(c1y), std::abs(c2x), std::abs(c2y)}), 2000);
}

TEST(CurveRoutines, RealToIntClampedSaturates) {
    EXPECT_EQ(RealToIntClamped(1e9), 32000);
    EXPECT_EQ(RealToIntClamped(-1e9), -32000);
    // 2.5 becomes 2, so halves are not rounded up, and -7.6 becomes -8, so the value is not merely
    // truncated.
    EXPECT_EQ(RealToIntClamped(2.5), 2);
    EXPECT_EQ(RealToIntClamped(-7.6), -8);
}

TEST(CurveRoutines, LineBentTowardAPoint) {
    int16_t c1x, c1y, c2x, c2y;
    // Each handle goes roughly 0.55 of the way from its end to the target: from 0 toward 50 gives
    // 28, from 100 toward 50 gives 72.
    EXPECT_TRUE(LineToCurveHandles(0, 0, 100, 0, 50, 50, c1x, c1y, c2x, c2y, false));
    EXPECT_EQ(c1x, 28);
    EXPECT_EQ(c1y, 28);
    EXPECT_EQ(c2x, 72);
    EXPECT_EQ(c2y, 28);
    // With Shift a horizontal line bends toward its middle.
    LineToCurveHandles(0, 0, 100, 0, 20, 50, c1x, c1y, c2x, c2y, true);
    EXPECT_EQ(c1x, 28);
    EXPECT_EQ(c2x, 72);
    EXPECT_EQ(c1y, 28);
}

TEST(CurveRoutines, Lengths) {
    int16_t l;
    CurveLength(0, 0, 100, 0, 200, 0, 300, 0, l);
    EXPECT_EQ(l, 300);
    LineLength(0, 0, 3, 4, l);
    EXPECT_EQ(l, 5);
    // All four points coincide, and the length must come out as a plain 0.
    CurveLength(0, 0, 0, 0, 0, 0, 0, 0, l);
    EXPECT_EQ(l, 0);
}

} // namespace
