// Font-matrix mappings, node picking, nearest points, and the angle,
// crossing and distance routines.
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The four permille values give x' = x + 0.2y and y' = y, a slant of one unit in five.
EditRecord SlantedRecord() {
    EditRecord r;
    r.IsStandardMatrix = 0;
    r.MatrixPermille[0] = 1000;
    r.MatrixPermille[1] = 0;
    r.MatrixPermille[2] = 200;
    r.MatrixPermille[3] = 1000;
    return r;
}

TEST(GlyphGeometry, FontMatrixMapsAndMapsBack) {
    EditRecord standard;
    int16_t x = 0, y = 0;
    ApplyFontMatrix(standard, 123, -45, x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, -45);
    ApplyInverseFontMatrix(standard, 123, -45, x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, -45);

    EditRecord r = SlantedRecord();
    // At y = 0 the slant adds nothing, at y = 100 it adds 200 * 100 / 1000 = 20 to x. The inverse
    // of (100, 0) is pinned at (101, 1), so a round trip need not be exact.
    ApplyFontMatrix(r, 100, 0, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
    ApplyFontMatrix(r, 0, 100, x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 100);
    ApplyFontMatrix(r, 0, -7, x, y); // -1.4 truncates toward zero
    EXPECT_EQ(x, -1);
    ApplyInverseFontMatrix(r, 100, 0, x, y);
    EXPECT_EQ(x, 101);
    EXPECT_EQ(y, 1);
}

TEST(GlyphGeometry, SingularMatrixNeverDividesByZero) {
    // With four equal entries the determinant is 1000 * 1000 - 1000 * 1000 = 0 and no inverse
    // exists, so the inverse mapping hands the point back unchanged.
    EditRecord r;
    r.IsStandardMatrix = 0;
    r.MatrixPermille[0] = 1000;
    r.MatrixPermille[1] = 1000;
    r.MatrixPermille[2] = 1000;
    r.MatrixPermille[3] = 1000;
    int16_t x = 0, y = 0;
    ApplyInverseFontMatrix(r, 300, -200, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, -200);
    ApplyFontMatrix(r, 30000, 30000, x, y); // saturates instead of wrapping
    EXPECT_EQ(x, 32767);
}

// The axes are not combined: a miss of 2 and 2 units is 16 eighths on each and hits, although its
// straight length of about 22.6 is above the tolerance of 20.
TEST(GlyphGeometry, NodePickUsesTheToleranceAndTheZoomSlack) {
    EditRecord r;
    r.HitTolerance = 20;
    r.ZoomFactor = STANDARD_ZOOM;
    EXPECT_TRUE(IsNearPoint(r, 100, 100, 102, 100));  // 16 eighths
    EXPECT_FALSE(IsNearPoint(r, 100, 100, 103, 100)); // 24 eighths
    EXPECT_TRUE(IsNearPoint(r, 100, 100, 98, 98));

    // Four eighths is only half a unit. The slack is not symmetric: at ten times standard zoom 98
    // is taken but 102 is not, and at thirteen times neither is.
    r.HitTolerance = 4; // close views: the slack decides
    r.ZoomFactor = 10 * STANDARD_ZOOM;
    EXPECT_TRUE(IsNearPoint(r, 100, 100, 98, 100));
    EXPECT_FALSE(IsNearPoint(r, 100, 100, 102, 100));
    EXPECT_TRUE(IsNearPoint(r, 100, 100, 101, 101));
    r.ZoomFactor = 13 * STANDARD_ZOOM;
    EXPECT_FALSE(IsNearPoint(r, 100, 100, 98, 100));
    EXPECT_FALSE(IsNearPoint(r, 100, 100, 102, 100));
    EXPECT_TRUE(IsNearPoint(r, 100, 100, 99, 101));
}

TEST(GlyphGeometry, NearestPointOnACurve) {
    EditRecord r;
    r.HitTolerance = 20;
    double t = -1;
    // Chord of 100 units: samples every 0.01.
    EXPECT_FALSE(NearestParamOnCurve(r, 0, 0, 0, 50, 100, 50, 100, 0, 0, 0, t));
    // The query is the curve's own start, yet the answer is false and t still receives a sample,
    // so callers must go by the return value.
    EXPECT_NEAR(t, 0.01, 1e-9);
    EXPECT_TRUE(NearestParamOnCurve(r, 0, 0, 0, 50, 100, 50, 100, 0, 50, 38, t));
    EXPECT_NEAR(t, 0.5, 0.02);
    EXPECT_FALSE(NearestParamOnCurve(r, 0, 0, 0, 50, 100, 50, 100, 0, 50, 60, t));
    EXPECT_TRUE(NearestParamOnCurveFull(r, 0, 0, 0, 50, 100, 50, 100, 0, 50, 37, t));
    // A closed curve is sampled with step 0.001.
    EXPECT_TRUE(NearestParamOnCurveFull(r, 0, 0, 0, 100, 100, 100, 0, 0, 38, 75, t));
    // The chord is 0 and gives no step of its own; the middle of this loop is (37.5, 75).
    EXPECT_NEAR(t, 0.5, 0.01);
}

TEST(GlyphGeometry, NearestPointOnALine) {
    EditRecord r;
    r.HitTolerance = 10;
    double t = -1;
    // The limit is strict and applies to the squared distance: 3 units off scores 9, which passes
    // a tolerance of 10 and fails one of 9.
    EXPECT_TRUE(NearestParamOnLine(r, 0, 0, 100, 0, 50, 3, t)); // best 9
    EXPECT_DOUBLE_EQ(t, 0.5);
    r.HitTolerance = 9;
    EXPECT_FALSE(NearestParamOnLine(r, 0, 0, 100, 0, 50, 3, t));
    t = -1;
    EXPECT_FALSE(NearestParamOnLine(r, 0, 0, 1, 0, 0, 0, t)); // too short: nothing sampled
    EXPECT_EQ(t, -1);
    r.HitTolerance = 30000; // even at a tiny zoom a segment of length 1 is never hit
    EXPECT_FALSE(NearestParamOnLine(r, 0, 0, 1, 1, 0, 0, t));
    EXPECT_TRUE(NearestParamOnLine(r, 0, 0, 40, 100, 20, 50, t));
    EXPECT_DOUBLE_EQ(t, 0.5);
    // HitTolerance is still 30000 here, yet the query 4 units off is refused, so this variant has
    // a limit of its own. The segment runs backwards, which puts x = 90 at t = 0.1.
    EXPECT_TRUE(NearestParamOnLineFull(r, 100, 0, 0, 0, 90, 1, t));
    EXPECT_DOUBLE_EQ(t, 0.1);
    EXPECT_FALSE(NearestParamOnLineFull(r, 100, 0, 0, 0, 90, 4, t)); // 16 is not below 10
}

TEST(GlyphGeometry, ClampKeepsTheGlyphSpace) {
    for (auto [in, out] : {std::pair{-1000, -1000}, {2000, 2000}, {2001, 2000}, {-32768, -1000}}) {
        int16_t v = static_cast<int16_t>(in);
        ClampCoordinate(v);
        EXPECT_EQ(v, out);
    }
}

// The first angle runs counterclockwise from the x axis, with straight left as -180 and not 180.
// The second runs clockwise from the y axis: it is 90 minus the first, plus 360 when negative, so
// (-1, 1) gives 90 - 135 + 360 = 315.
TEST(GeometryRoutines, DirectionsInBothConventions) {
    struct Case {
        int dx, dy;
        double math, bearing;
    } cases[] = {{1, 0, 0, 90},       {0, 1, 90, 0},     {-1, 1, 135, 315}, {-1, 0, -180, 270},
                 {-1, -1, -135, 225}, {0, -1, -90, 180}, {1, 1, 45, 45},    {1, -1, -45, 135}};
    for (const Case& c : cases) {
        double a = 0;
        EXPECT_EQ(DirectionAngle(c.dx, c.dy, a), 0);
        EXPECT_NEAR(a, c.math, 1e-9) << c.dx << "," << c.dy;
        EXPECT_EQ(DirectionAngle360(c.dx, c.dy, a), 0);
        EXPECT_NEAR(a, c.bearing, 1e-9) << c.dx << "," << c.dy;
    }
    double kept = 7;
    EXPECT_EQ(DirectionAngle(0, 0, kept), -1);
    EXPECT_EQ(DirectionAngle360(0, 0, kept), -1);
    EXPECT_EQ(kept, 7);
}

TEST(GeometryRoutines, AngleArithmetic) {
    // Second angle minus first, wrapped so that -340 becomes 20; a half turn comes out as -180
    // whichever way round it is given.
    EXPECT_EQ(AngleDifference(170, -170), 20);
    EXPECT_EQ(AngleDifference(-170, 170), -20);
    EXPECT_EQ(AngleDifference(-90, 90), -180);
    EXPECT_EQ(AngleDifference(90, -90), -180);
    // The class is the 45-degree sector of the angle reduced to 0..360: -90 is 270, and 270 / 45 =
    // 6.
    EXPECT_EQ(DirectionClass(-90), 6);
    EXPECT_EQ(DirectionClass(720), 0);
    EXPECT_EQ(DirectionClass(89.999), 1);
    EXPECT_EQ(DirectionClass(180), 4);
    EXPECT_EQ(DirectionClass(359), 7);
    double m = 0;
    // The result lies a quarter turn past the middle of the shorter arc: 300 and 340 meet at 320,
    // and 320 + 90 - 360 = 50.
    MeanAngle(10, 350, m);
    EXPECT_EQ(m, 90);
    MeanAngle(10, 30, m);
    EXPECT_EQ(m, 110);
    MeanAngle(300, 340, m);
    EXPECT_EQ(m, 50);
}

// Consecutive edges of a path meet end to start, so that contact is no crossing, while a shared
// start is one.
TEST(GeometryRoutines, SegmentCrossings) {
    struct Case {
        Segment a, b;
        bool crosses;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, true},
        {{0, 0, 10, 0}, {10, 0, 10, 10}, false}, // end of one is the start of the other
        {{0, 0, 10, 0}, {0, 0, 0, 10}, true},    // both start at one point
        {{0, 0, 10, 0}, {5, 0, 15, 0}, true},    // collinear overlap
        {{0, 0, 10, 0}, {11, 0, 20, 0}, false},  // collinear gap
        {{0, 0, 10, 0}, {5, -5, 5, 0}, true},    // touching
        {{0, 0, 10, 0}, {5, 1, 5, 9}, false},
        {{3, 3, 3, 3}, {0, 0, 10, 10}, false}, // degenerate
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentsIntersect(c.a, c.b), c.crosses)
            << c.a.x1 << "," << c.a.y1 << " " << c.b.x1 << "," << c.b.y1;
    EXPECT_TRUE(IsDegenerateSegment(Segment{3, 3, 3, 3}));
}

TEST(GeometryRoutines, IntersectionPointsAndFractions) {
    int16_t x = 0, y = 0;
    double t1 = 0, t2 = 0;
    // t1 and t2 are fractions along the first and second argument, 30 / 100 and 50 / 200, so
    // swapping the segments swaps them.
    EXPECT_EQ(SegmentIntersection({0, 50, 100, 50}, {30, 0, 30, 200}, x, y, t1, t2), 0);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 50);
    EXPECT_DOUBLE_EQ(t1, 0.3);
    EXPECT_DOUBLE_EQ(t2, 0.25);
    EXPECT_EQ(SegmentIntersection({30, 0, 30, 200}, {0, 50, 100, 50}, x, y, t1, t2), 0);
    EXPECT_DOUBLE_EQ(t1, 0.25);
    EXPECT_DOUBLE_EQ(t2, 0.3);
    EXPECT_EQ(SegmentIntersection({0, 0, 100, 100}, {0, 100, 100, 0}, x, y, t1, t2), 0);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    x = 9;
    EXPECT_EQ(SegmentIntersection({0, 0, 10, 10}, {0, 5, 10, 15}, x, y, t1, t2), -1);
    EXPECT_EQ(SegmentIntersection({0, 0, 0, 10}, {5, 0, 5, 10}, x, y, t1, t2), -1);
    EXPECT_EQ(x, 9);
}

TEST(GeometryRoutines, HullAndBoxTests) {
    EXPECT_TRUE(RectsOverlap(RECT{0, 0, 10, 10}, RECT{10, 10, 20, 20})); // shared corner
    EXPECT_TRUE(RectsOverlap(RECT{10, 10, 0, 0}, RECT{5, 5, 6, 6}));     // normalised first
    EXPECT_FALSE(RectsOverlap(RECT{0, 0, 10, 10}, RECT{11, 0, 20, 10}));
    EXPECT_FALSE(RectsOverlap(RECT{0, 0, 10, 10}, RECT{0, 11, 10, 20}));
    EXPECT_FALSE(RectsOverlap(RECT{0, 11, 10, 20}, RECT{0, 0, 10, 10}));
    PointI16 a[4] = {{0, 0}, {10, 20}, {20, 20}, {30, 0}};
    PointI16 b[4] = {{31, 0}, {40, 5}, {50, 5}, {60, 0}};
    PointI16 c[4] = {{30, 0}, {40, 5}, {50, 5}, {60, 0}};
    EXPECT_FALSE(HullBoxesOverlap(a, b));
    EXPECT_TRUE(HullBoxesOverlap(a, c));
    // The answer is cautious: a segment wholly inside the hull, cutting none of its sides, still
    // counts as a possible crossing.
    EXPECT_TRUE(SegmentMayCrossHull({15, -10, 15, 30}, a[0], a[1], a[2], a[3]));
    EXPECT_TRUE(SegmentMayCrossHull({12, 5, 14, 6}, a[0], a[1], a[2], a[3])); // inside the box
    EXPECT_FALSE(SegmentMayCrossHull({40, 0, 50, 30}, a[0], a[1], a[2], a[3]));
}

TEST(GeometryRoutines, Distances) {
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4), 5);
    // Both differences are 60000, past int16_t, and their squares of 3.6e9 are past a signed
    // 32-bit int.
    EXPECT_DOUBLE_EQ(PointDistance(-30000, -30000, 30000, 30000), 60000 * std::sqrt(2.0));
    int16_t x = 0, y = 0;
    // The direction (30, 40) has length 50, so ten more units add (6, 8). Without a length the end
    // comes back unchanged.
    ExtendSegment(0, 0, 30, 40, 10, x, y);
    EXPECT_EQ(x, 36);
    EXPECT_EQ(y, 48);
    ExtendSegment(0, 0, 30, 40, -50, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ExtendSegment(7, 8, 7, 8, 10, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    // Equal x values mean a vertical line, even when both points coincide, so the distance is 12 -
    // 5 = 7.
    EXPECT_DOUBLE_EQ(PointLineDistance(5, 5, 5, 5, 12, 0), 7);
    EXPECT_DOUBLE_EQ(PointLineDistance(0, 5, 10, 5, 3, -2), 7);
    EXPECT_NEAR(PointLineDistance(0, 0, 10, 10, 10, 0), std::sqrt(50.0), 1e-9);
}

} // namespace
