// The drawing tools' shape path: Shift alignment, the rectangle, rounded
// rectangle and ellipse builders, and the element queries.
#include "outline/shape_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool ShiftDown() {
    return true;
}
bool ShiftUp() {
    return false;
}

// Gives each element's main point. The second point is left out, which is the far end of a line
// and the box corner of an arc, so tests check it separately.
std::vector<std::pair<int, int>> Points(const ShapePath& p) {
    std::vector<std::pair<int, int>> out;
    for (const PathElement& e : p.Elements)
        out.push_back({e.PointX, e.PointY});
    return out;
}

TEST(ShapePath, ShiftAlignsANewPointWithTheLastOne) {
    // The larger distance from the last point wins and the other coordinate is taken from that
    // point: (10, 3) becomes (10, 0) and (3, 10) becomes (0, 10). On a tie, as with (5, 5), x is
    // kept.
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
    // A line is aligned within itself: its second end follows its first, so (3, 10) becomes (0,
    // 10).
    line.AddPathLine(0, 0, 3, 10);
    EXPECT_EQ(line.Elements[0].SecondX, 0);
    EXPECT_EQ(line.Elements[0].SecondY, 10);
}

TEST(ShapePath, RectanglesFromTheirTwoDragPoints) {
    ShapePath plain;
    plain.ShiftHeld = ShiftUp;
    // The corners run up the first side and then across, and the start is not repeated at the end.
    plain.BuildRectangle(0, 0, 100, 50, false, false);
    EXPECT_EQ(Points(plain),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 50}, {100, 50}, {100, 0}}));

    ShapePath square;
    square.ShiftHeld = ShiftUp;
    // The drag is already square, so the constraint must leave it as it is.
    square.BuildRectangle(0, 0, 100, 100, false, true);
    EXPECT_EQ(Points(square),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 100}, {100, 100}, {100, 0}}));

    ShapePath centred;
    centred.ShiftHeld = ShiftUp;
    // The first drag point is the centre, so the opposite corner is its reflection: 2 * 50 - 100 =
    // 0 and 2 * 50 - 80 = 20.
    centred.BuildRectangle(50, 50, 100, 80, true, false);
    EXPECT_EQ(Points(centred),
              (std::vector<std::pair<int, int>>{{0, 20}, {0, 80}, {100, 80}, {100, 20}}));
}

TEST(ShapePath, RoundedCornersNeverExceedHalfTheShorterSide) {
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.BuildRoundedRectangle(0, 0, 100, 40, 50, false, false);
    // Four sides and four corner arcs, in turn.
    ASSERT_EQ(p.Count(), 8);
    // Radius 20: the first side starts 20 in from the corner.
    EXPECT_EQ(Points(p)[0], std::make_pair(20, 0));
    EXPECT_EQ(p.Elements[1].ElementKind, PATH_ARC);
    // An arc keeps the box corner it rounds as its second point and the place where it ends as its
    // main point.
    EXPECT_EQ(p.Elements[1].SecondX, 0);
    EXPECT_EQ(p.Elements[1].SecondY, 0);
    EXPECT_EQ(Points(p)[1], std::make_pair(0, 20));
    int16_t t;
    EXPECT_EQ(p.GetElementTension(1, t), 0);
    EXPECT_EQ(t, 100);
    // A plain point has no tension, so the query fails.
    EXPECT_EQ(p.GetElementTension(0, t), -1);
}

TEST(ShapePath, AnEllipseRunsCloseToTheDraggedCorners) {
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    // An ellipse through the corners of a box is wider than the box by the square root of 2: 50 *
    // 1.414 = 70.7, rounded to 71 around the centre 50, which gives -21 and 121. Four quarter arcs
    // follow the start point, and the last one returns to it.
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
    // Two points in the same place do not count as distinct; the line added next changes that.
    EXPECT_FALSE(p.HasDistinctPoints());
    p.AddPathLine(9, 9, 12, 9);
    EXPECT_TRUE(p.HasDistinctPoints());
    // Count() is one past the last index, the first value that must be refused.
    EXPECT_EQ(p.GetElementPoint(p.Count(), x, y), -1);
    EXPECT_EQ(p.GetElementLine(2, x, y, x2, y2), 0);
    EXPECT_EQ(x2, 12);
    // For a line the end point is its second end, 12, not the 9 where it starts.
    EXPECT_EQ(p.GetLastEndPoint(x, y), 0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(p.GetElementEndPoint(1, x, y), 0); // a point ends where the one before it is
    EXPECT_EQ(x, 5);
    std::vector<PathElement> copies;
    EXPECT_EQ(p.Elements[2].CopyElementTo(copies), 0);
    // Arcs refuse to be copied and leave the target list as it was, so the size below stays 1.
    EXPECT_EQ(InitPathArc(1, 1, 0, 1, 100).CopyElementTo(copies), -1);
    EXPECT_EQ(copies.size(), 1u);
}

// A freehand stroke from its sampled points.
ShapePath Stroke(const std::vector<std::pair<int, int>>& points) {
    ShapePath p;
    // With Shift held, each sample would be pulled into line with the one before and the stroke
    // would lose its shape.
    p.ShiftHeld = ShiftUp;
    for (auto [x, y] : points)
        p.AddPathPoint(x, y);
    return p;
}

// The caller owns the smoothed path, while the raw path keeps a plain pointer to the same object.
// That pointer must not be used once the result is gone.
std::unique_ptr<ShapePath> Smooth(ShapePath& raw) {
    std::unique_ptr<ShapePath> out;
    EXPECT_EQ(raw.SmoothFreehand(out), 0);
    EXPECT_EQ(raw.SmoothedPath, out.get());
    return out;
}

// Points every 16 units from (x, y) in the direction (dx, dy).
void Walk(std::vector<std::pair<int, int>>& points, int steps, int dx, int dy) {
    // The start is copied out of the vector, because adding points may move its storage. Each step
    // is counted from this fixed start.
    auto [x, y] = points.back();
    for (int s = 1; s <= steps; ++s)
        points.push_back({x + s * dx * 16, y + s * dy * 16});
}

TEST(FreehandSmoothing, AShortStrokeLeavesItsLastPointAlone) {
    std::vector<std::pair<int, int>> all = {{0, 0}, {16, 5}, {30, 20}};
    // Strokes of one, two and three samples each shrink to their last sample alone, while the path
    // start and the append flag carry over.
    for (size_t n = 1; n <= all.size(); ++n) {
        ShapePath raw = Stroke({all.begin(), all.begin() + n});
        raw.SetPathStart(3, 4);
        raw.AppendAsNewPath = 0;
        auto out = Smooth(raw);
        ASSERT_TRUE(out);
        EXPECT_EQ(Points(*out), (std::vector<std::pair<int, int>>{all[n - 1]})) << n;
        EXPECT_EQ(out->PathStartX, 3);
        EXPECT_EQ(out->PathStartY, 4);
        EXPECT_EQ(out->AppendAsNewPath, 0);
    }
    // An empty stroke succeeds as well but produces no path, so callers must check the pointer.
    ShapePath empty;
    std::unique_ptr<ShapePath> none;
    EXPECT_EQ(empty.SmoothFreehand(none), 0);
    EXPECT_FALSE(none);
}

TEST(FreehandSmoothing, AStraightStrokeStaysOneStraightLine) {
    std::vector<std::pair<int, int>> pts = {{100, 100}};
    Walk(pts, 19, 1, 0);
    // A hand is never quite steady: a wobble of two units stays straight.
    pts[7].second += 2;
    pts[12].second -= 2;
    ShapePath raw = Stroke(pts);
    auto out = Smooth(raw);
    ASSERT_GE(out->Count(), 2);
    // One point between the two ends is allowed, but the loop below demands y = 100 everywhere, so
    // neither wobbling sample may survive as a vertex.
    EXPECT_LE(out->Count(), 3);
    EXPECT_EQ(Points(*out).front(), pts.front());
    EXPECT_EQ(Points(*out).back(), pts.back());
    for (const PathElement& e : out->Elements) {
        EXPECT_EQ(e.ElementKind, PATH_POINT);
        EXPECT_EQ(e.PointY, 100);
    }
}

TEST(FreehandSmoothing, ASharpCornerKeepsItsPoint) {
    // The corner early, in the middle and one before the end of the stroke;
    // a right angle and a turn of 135 degrees back.
    struct Case {
        // Steps to the right before the corner, then steps after it and their direction. {2, 8, 0,
        // 1} runs from (0, 0) to the corner (32, 0) and then up to (32, 128).
        int before, after, dx, dy;
    } cases[] = {{2, 8, 0, 1}, {8, 8, 0, 1}, {8, 8, -1, -1}, {10, 1, 0, 1}, {10, 2, -1, 1}};
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> pts = {{0, 0}};
        Walk(pts, c.before, 1, 0);
        std::pair<int, int> corner = pts.back();
        Walk(pts, c.after, c.dx, c.dy);
        ShapePath raw = Stroke(pts);
        auto out = Smooth(raw);
        auto got = Points(*out);
        bool kept = false;
        for (size_t k = 0; k < got.size(); ++k) {
            // The corner must come through exactly; a point near it would mean that it was rounded
            // off.
            kept = kept || got[k] == corner;
            if (k > 0) {
                // Two equal neighbours would form a segment of no length and no direction.
                EXPECT_NE(got[k], got[k - 1]) << "a repeated point at " << k;
            }
        }
        EXPECT_TRUE(kept) << c.before << " " << c.after;
        EXPECT_EQ(got.back(), pts.back());
    }
}

// Nearest distance of (px, py) from the curve P0..P3, sampled finely.
double DistanceFromCurve(double px, double py, const double x[4], const double y[4]) {
    // Tries 2001 points of the curve. The nearest of them can't be closer than the curve itself,
    // so the result errs on the large side and never hides a poor fit.
    double best = 1e9;
    for (int s = 0; s <= 2000; ++s) {
        double t = s / 2000.0, u = 1 - t;
        double bx =
            u * u * u * x[0] + 3 * u * u * t * x[1] + 3 * u * t * t * x[2] + t * t * t * x[3];
        double by =
            u * u * u * y[0] + 3 * u * u * t * y[1] + 3 * u * t * t * y[2] + t * t * t * y[3];
        best = std::min(best, std::hypot(bx - px, by - py));
    }
    return best;
}

TEST(FreehandSmoothing, AQuarterCircleBecomesACurveThroughItsSamples) {
    std::vector<std::pair<int, int>> pts;
    const double radius = 300;
    // The arc is 471.2 long, so s runs from 0 to 29 and gives 30 samples.
    for (int s = 0; s * 16 <= radius * M_PI / 2; ++s) {
        // Arc length over radius is the angle in radians, which spaces the samples 16 units apart
        // along the circle.
        double a = s * 16 / radius;
        pts.push_back(
            {int(std::lround(radius * std::cos(a))), int(std::lround(radius * std::sin(a)))});
    }
    ShapePath raw = Stroke(pts);
    auto out = Smooth(raw);
    // Finds a path point among the samples by exact match. Curves must start and end on samples,
    // and the two indices tell which samples each curve replaced.
    auto indexOf = [&pts](int x, int y) {
        for (size_t k = 0; k < pts.size(); ++k)
            if (pts[k] == std::make_pair(x, y))
                return int(k);
        return -1;
    };
    int curves = 0;
    for (int e = 1; e < out->Count(); ++e) {
        // A curve element stores its two controls and its end; its start is the main point of the
        // element before it, which is why the loop begins at 1.
        const PathElement &from = out->Elements[e - 1], &c = out->Elements[e];
        if (c.ElementKind != PATH_CURVE)
            continue;
        ++curves;
        int first = indexOf(from.PointX, from.PointY), last = indexOf(c.PointX, c.PointY);
        ASSERT_GE(first, 0);
        // At least two samples must lie between the ends of a curve.
        ASSERT_GT(last, first + 2);
        double x[4] = {double(from.PointX), double(c.Control1X), double(c.Control2X),
                       double(c.PointX)};
        double y[4] = {double(from.PointY), double(c.Control1Y), double(c.Control2Y),
                       double(c.PointY)};
        // Within the fit's tolerance (a squared distance of 20 from a rounded
        // sample) of the curve itself.
        for (int k = first + 1; k < last; ++k)
            EXPECT_LE(DistanceFromCurve(pts[k].first, pts[k].second, x, y), std::sqrt(20.0) + 0.8)
                << "sample " << k;
    }
    EXPECT_GE(curves, 1);
    // With 30 samples the result must have fewer than 10 elements.
    EXPECT_LT(out->Count(), int(pts.size()) / 3);
}

TEST(FreehandSmoothing, StrokesAtTheEdgeOfTheRangeOrStandingStillStaySound) {
    // Later tests depend on this global. The checks up to the restore are all EXPECTs, which carry
    // on after a failure; an ASSERT would return and skip it.
    int16_t saved = FreehandStep;
    // An ordinary step, then zero, the largest value and a negative one, to show that the results
    // stay in range whatever the step is.
    for (int16_t step : {int16_t(16), int16_t(0), int16_t(32767), int16_t(-40)}) {
        FreehandStep = step;
        // A bend near the largest coordinates: handles would reach past them.
        std::vector<std::pair<int, int>> pts;
        for (int s = 0; s < 30; ++s)
            pts.push_back({32767 - (s * s) / 2, 32767 - 16 * s});
        ShapePath edge = Stroke(pts);
        auto out = Smooth(edge);
        EXPECT_EQ(Points(*out).back(), pts.back());
        // The smallest sample x is 32767 - 420 = 32347. A coordinate that wrapped past 32767 would
        // turn negative and fail here.
        for (const PathElement& e : out->Elements)
            EXPECT_GE(e.PointX, 32767 - 29 * 29 / 2);

        // A pen held still: repeated points have no direction.
        ShapePath still = Stroke({{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {21, 5}, {21, 5}});
        auto stillOut = Smooth(still);
        EXPECT_EQ(Points(*stillOut).back(), std::make_pair(21, 5));
    }
    FreehandStep = saved;
}

TEST(FreehandSmoothing, FitHelpersMeasureTheRunBetweenTwoPoints) {
    // Points on a straight line: straight, and any curve along it fits.
    ShapePath raw = Stroke({{0, 0}, {16, 0}, {32, 1}, {48, 0}, {64, 0}, {80, 0}, {96, 0}});
    // Sample 2 lies one unit off the line, which still counts as straight.
    EXPECT_TRUE(raw.StraightRun(1, 5));
    EXPECT_DOUBLE_EQ(raw.TurnAngle(4), 0.0);
    int16_t c1x, c1y, c2x, c2y;
    EXPECT_FALSE(raw.FitCurveToRun(1, 3, c1x, c1y, c2x, c2y)); // too short to bend
    EXPECT_TRUE(raw.FitCurveToRun(1, 5, c1x, c1y, c2x, c2y));
    // Handles of 40 % of five steps along the stroke's direction.
    EXPECT_EQ(c1x, 16 + 32);
    // The run goes from 16 to 80, so both handles meet at its middle, 48. The error check below
    // uses these same handles.
    EXPECT_EQ(c2x, 80 - 32);
    // A point far off the curve is never near a sample.
    raw.Elements[3].PointY = 60;
    EXPECT_FALSE(raw.StraightRun(1, 5));
    // The moved sample is 60 units away, a squared distance of 3600, but it is reported as the
    // fixed value 32000. The run takes the error of its worst sample, and the call leaves each
    // sample's own figure in FitDistance, so those are read after it.
    EXPECT_EQ(raw.CurveFitError(1, 5, 48, 0, 48, 0), 32000);
    EXPECT_EQ(raw.Elements[3].FitDistance, 32000);
    EXPECT_EQ(raw.Elements[2].FitDistance, 1);
    // Runs that reach past the stroke are refused rather than read beyond it.
    EXPECT_FALSE(raw.FitCurveToRun(0, 4, c1x, c1y, c2x, c2y));
    // The stroke has samples 0 to 6. A fit needs a neighbour beyond each end of the run, so 1 to 5
    // is the widest one possible here, and a run ending at 6 has none after it.
    EXPECT_FALSE(raw.FitCurveToRun(2, 6, c1x, c1y, c2x, c2y));
    EXPECT_FALSE(raw.StraightRun(3, 7));
    // The last sample has no next one to turn towards, so its angle is zero.
    EXPECT_DOUBLE_EQ(raw.TurnAngle(6), 0.0);
}

} // namespace
