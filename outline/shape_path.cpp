// The drawing tools' shape path and its builders.
#include "outline/shape_path.h"

#include "common/window_routines.h"
#include "outline/geometry_routines.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Collects path elements from points and drags, builds closed shapes from them, and turns a
// freehand stroke into corners, straight runs and fitted curves. The Init functions hold
// coordinates to 16 bits, and the builders append to Elements without clearing it. SmoothFreehand
// walks the stroke with TurnAngle, StraightRun and FitCurveToRun and writes into a new path, using
// FitDistance in the old elements as scratch. FreehandStep must still hold the spacing the points
// were recorded with, since it sets the length of the curve handles.
int16_t FreehandStep = 16;

namespace {

// Clamps instead of wrapping, so 40000 becomes 32767 and not a negative coordinate.
int16_t I16(int v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// To the nearest integer, ties to even.
int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Two opposite corners in no fixed order: x1 may exceed x2 and y1 may exceed y2. The builders read
// this order to choose their direction and the signs of their offsets, so it must not be
// normalised.
struct Box {
    int x1, y1, x2, y2;
};

Box RectangleBox(int x1, int y1, int x2, int y2, bool fromCentre, bool square) {
    double d = PointDistance(x1, y1, x2, y2);
    if (fromCentre && square) {
        // Here h is half the side, so that a corner lies as far from the centre as the pointer. A
        // drag from (0, 0) to (30, 40) has length 50 and h = 35; moving right negates h, which
        // gives the box (35, 35, -35, -35).
        int h = RoundEven(d * std::sqrt(0.5));
        if (x2 > x1)
            h = -h;
        return {x1 - h, y1 - h, x1 + h, y1 + h};
    }
    if (fromCentre)
        return {2 * x1 - x2, 2 * y1 - y2, x2, y2};
    if (square) {
        // The side is the drag length times the root of one half, and each axis follows its own
        // drag direction: (0, 0) to (30, -40) gives h = 35 and the box (0, 0, 35, -35).
        int h = std::abs(RoundEven(d * std::sqrt(0.5)));
        return {x1, y1, x1 > x2 ? x1 - h : x1 + h, y1 > y2 ? y1 - h : y1 + h};
    }
    return {x1, y1, x2, y2};
}

// Rounded to the nearest integer (ties to even) and held in 16 bits, so that
// handles of strokes near the edge of the coordinate range cannot wrap.
int16_t Round16(double v) {
    // The negated test also catches a NaN, whose conversion to an integer would be undefined.
    if (!(v > -32768.0))
        return -32768;
    if (v > 32767.0)
        return 32767;
    return static_cast<int16_t>(std::nearbyint(v));
}

constexpr double CORNER_ANGLE = 70.0;  // degrees of turn that make a corner
constexpr double STRAIGHT_SLACK = 2.8; // units a straight run may stray
constexpr int FIT_TOLERANCE = 20;      // squared units between stroke and curve
// Larger than FIT_TOLERANCE, so one point without a near sample rejects the curve, yet small
// enough for the 16-bit FitDistance.
constexpr int16_t NO_SAMPLE_NEAR = 32000;

// Appends a copy of the point element e; an element that cannot be copied
// still leaves its point, so the smoothed path never misses one.
void CopyPoint(const PathElement& e, std::vector<PathElement>& list) {
    if (e.CopyElementTo(list) != 0)
        list.push_back(InitPathPoint(e.PointX, e.PointY));
}

} // namespace

int PathElement::CopyElementTo(std::vector<PathElement>& list) const {
    if (ElementKind == PATH_ARC)
        return -1;
    PathElement copy = *this;
    copy.FitDistance = 0;
    list.push_back(copy);
    return 0;
}

PathElement InitPathPoint(int x, int y) {
    PathElement e;
    e.ElementKind = PATH_POINT;
    e.PointX = I16(x), e.PointY = I16(y);
    return e;
}

PathElement InitPathLine(int x, int y, int x2, int y2) {
    PathElement e = InitPathPoint(x, y);
    e.ElementKind = PATH_LINE;
    e.SecondX = I16(x2), e.SecondY = I16(y2);
    return e;
}

PathElement InitPathCurve(int x, int y, int c1x, int c1y, int c2x, int c2y) {
    PathElement e = InitPathPoint(x, y);
    e.ElementKind = PATH_CURVE;
    e.Control1X = I16(c1x), e.Control1Y = I16(c1y);
    e.Control2X = I16(c2x), e.Control2Y = I16(c2y);
    return e;
}

PathElement InitPathArc(int x, int y, int cx, int cy, int tension) {
    PathElement e = InitPathPoint(x, y);
    e.ElementKind = PATH_ARC;
    e.SecondX = I16(cx), e.SecondY = I16(cy);
    e.Tension = I16(tension);
    return e;
}

bool ShapePath::Shift() const {
    return ShiftHeld ? ShiftHeld() : IsShiftDown();
}

void ShapePath::SetPathStart(int x, int y) {
    PathStartX = I16(x);
    PathStartY = I16(y);
}

void ShapePath::SetPathParameter(int value) {
    AnchorCommandIndex = I16(value);
}

void ShapePath::AddPathPoint(int x, int y) {
    // The smaller offset is dropped: after (100, 100), a request for (130, 105) becomes (130,
    // 100). Equal offsets keep x and take over the last y.
    if (Shift() && !Elements.empty()) {
        int lx = Elements.back().PointX, ly = Elements.back().PointY;
        if (std::abs(lx - x) < std::abs(ly - y))
            x = lx;
        else
            y = ly;
    }
    Elements.push_back(InitPathPoint(x, y));
}

void ShapePath::AddPathLine(int x, int y, int x2, int y2) {
    // The second point is aligned with this element's own point, not with the element before, so
    // this also works on an empty path.
    if (Shift()) {
        if (std::abs(x2 - x) < std::abs(y2 - y))
            x2 = x;
        else
            y2 = y;
    }
    Elements.push_back(InitPathLine(x, y, x2, y2));
}

void ShapePath::AddPathArc(int x, int y, int cx, int cy, int tension) {
    Elements.push_back(InitPathArc(x, y, cx, cy, tension));
}

uint8_t ShapePath::GetElementKind(int i) const {
    // 0 is none of the PATH_ kinds, so it marks an index out of range.
    return i >= 0 && i < Count() ? Elements[i].ElementKind : 0;
}

int ShapePath::GetElementPoint(int i, int16_t& x, int16_t& y) const {
    if (i < 0 || i >= Count())
        return -1;
    x = Elements[i].PointX;
    y = Elements[i].PointY;
    return 0;
}

int ShapePath::GetElementTension(int i, int16_t& t) const {
    if (i < 0 || i >= Count() || Elements[i].ElementKind != PATH_ARC)
        return -1;
    t = Elements[i].Tension;
    return 0;
}

int ShapePath::GetElementLine(int i, int16_t& x, int16_t& y, int16_t& x2, int16_t& y2) const {
    if (i < 0 || i >= Count())
        return -1;
    // The kind is not checked, unlike in GetElementCurve: for an arc, x2 and y2 receive its
    // corner.
    const PathElement& e = Elements[i];
    x = e.PointX, y = e.PointY, x2 = e.SecondX, y2 = e.SecondY;
    return 0;
}

int ShapePath::GetElementCurve(int i, int16_t& x, int16_t& y, int16_t& c1x, int16_t& c1y,
                               int16_t& c2x, int16_t& c2y) const {
    if (i < 0 || i >= Count() || Elements[i].ElementKind != PATH_CURVE)
        return -1;
    const PathElement& e = Elements[i];
    x = e.PointX, y = e.PointY;
    c1x = e.Control1X, c1y = e.Control1Y, c2x = e.Control2X, c2y = e.Control2Y;
    return 0;
}

void ShapePath::GetPathStart(int16_t& x, int16_t& y) const {
    x = PathStartX;
    y = PathStartY;
}

int ShapePath::GetLastPoint(int16_t& x, int16_t& y) const {
    return Elements.empty() ? -1 : GetElementPoint(Count() - 1, x, y);
}

int ShapePath::GetElementEndPoint(int i, int16_t& x, int16_t& y) const {
    if (i < 0 || i >= Count())
        return -1;
    const PathElement& e = Elements[i];
    if (e.ElementKind == PATH_LINE) {
        x = e.SecondX, y = e.SecondY;
    } else if (e.ElementKind == PATH_POINT) {
        // A plain point has no handle, so the point before it is given instead; the first element
        // can only give itself.
        const PathElement& from = i == 0 ? e : Elements[i - 1];
        x = from.PointX, y = from.PointY;
    }
    return 0;
}

int ShapePath::GetLastEndPoint(int16_t& x, int16_t& y) const {
    return Elements.empty() ? -1 : GetElementEndPoint(Count() - 1, x, y);
}

bool ShapePath::HasDistinctPoints() const {
    // Compares points only, not handles or controls. An empty path never enters the loop, so
    // Elements[0] is not read.
    for (const PathElement& e : Elements)
        if (e.PointX != Elements[0].PointX || e.PointY != Elements[0].PointY)
            return true;
    return false;
}

void ShapePath::BuildRectangle(int x1, int y1, int x2, int y2, bool fromCentre, bool square) {
    Box b = RectangleBox(x1, y1, x2, y2, fromCentre, square);
    // Going through AddPathPoint means Shift applies. Each later corner already shares x or y with
    // the one before and stays put, but the first would be aligned with an element already in the
    // path.
    auto add = [this](int x, int y) { AddPathPoint(x, y); };
    // Both branches start on the left side, so the direction depends only on the order of y1 and
    // y2. With y upwards, y1 < y2 runs clockwise: (0, 0) to (10, 20) gives (0, 0), (0, 20), (10,
    // 20), (10, 0).
    if (b.x1 > b.x2) {
        add(b.x2, b.y2), add(b.x1, b.y2), add(b.x1, b.y1), add(b.x2, b.y1);
    } else {
        add(b.x1, b.y1), add(b.x1, b.y2), add(b.x2, b.y2), add(b.x2, b.y1);
    }
}

void ShapePath::BuildRoundedRectangle(int x1, int y1, int x2, int y2, int radius, bool fromCentre,
                                      bool square) {
    Box b = RectangleBox(x1, y1, x2, y2, fromCentre, square);
    int rx = radius, ry = radius;
    int m = std::min(std::abs(b.x1 - b.x2), std::abs(b.y1 - b.y2));
    // Two radii must fit into the shorter side: with sides 100 and 30, a radius of 20 is cut to
    // 15.
    if (2 * radius > m)
        rx = ry = m / 2;
    // The sign makes b.y1 - ry and b.y2 + ry point into the box. For (0, 0) to (100, 30) and
    // radius 10, ry is -10, so the left side runs from y = 10 to y = 20.
    if (b.y1 < b.y2)
        ry = -ry;
    // Appends directly, so a held Shift cannot move these points.
    auto point = [this](int x, int y) { Elements.push_back(InitPathPoint(x, y)); };
    auto arc = [this](int x, int y, int cx, int cy) {
        Elements.push_back(InitPathArc(x, y, cx, cy, 100));
    };
    if (b.x1 > b.x2) {
        rx = -rx;
        point(b.x1, b.y1 - ry);
        arc(b.x1 + rx, b.y1, b.x1, b.y1);
        point(b.x2 - rx, b.y1);
        arc(b.x2, b.y1 - ry, b.x2, b.y1);
        point(b.x2, b.y2 + ry);
        arc(b.x2 - rx, b.y2, b.x2, b.y2);
        point(b.x1 + rx, b.y2);
        arc(b.x1, b.y2 + ry, b.x1, b.y2);
    } else {
        point(b.x1 + rx, b.y1);
        arc(b.x1, b.y1 - ry, b.x1, b.y1);
        point(b.x1, b.y2 + ry);
        arc(b.x1 + rx, b.y2, b.x1, b.y2);
        point(b.x2 - rx, b.y2);
        arc(b.x2, b.y2 + ry, b.x2, b.y2);
        point(b.x2, b.y1 - ry);
        arc(b.x2 - rx, b.y1, b.x2, b.y1);
    }
}

void ShapePath::BuildEllipse(int x1, int y1, int x2, int y2, int tension, bool fromCentre,
                             bool circle) {
    Box b;
    if (fromCentre) {
        b = RectangleBox(x1, y1, x2, y2, true, circle);
    } else {
        // The ellipse runs close to the dragged corners.
        int dx = x2 - x1, dy = y2 - y1;
        // Adding 0.2075 of the extent on both sides makes the box about 1.415 times as large,
        // close to the root of two, which brings the curve near the dragged corners. A drag from 0
        // to 100 gives -21 to 121. A negative extent widens outwards too.
        auto widen = [](int v) { return RoundEven(v * 0.2075); };
        // Off the centre, Shift makes the shape round; `circle` is used only in the branch above.
        if (Shift()) {
            int h = RoundEven(PointDistance(x1, y1, x2, y2) * std::sqrt(0.5));
            dx = dx < 0 ? -h : h;
            dy = dy < 0 ? -h : h;
            b = {x1 - widen(dx), y1 - widen(dy), x1 + dx + widen(dx), y1 + dy + widen(dy)};
        } else {
            b = {x1 - widen(dx), y1 - widen(dy), x2 + widen(dx), y2 + widen(dy)};
        }
    }
    int midX = b.x1 + (b.x2 - b.x1) / 2, midY = b.y2 + (b.y1 - b.y2) / 2;
    auto arc = [this, tension](int x, int y, int cx, int cy) {
        Elements.push_back(InitPathArc(x, y, cx, cy, tension));
    };
    // The four arcs go to the left side first, whichever way x was dragged, and the last one ends
    // on this starting point.
    Elements.push_back(InitPathPoint(midX, b.y1));
    if (b.x1 > b.x2) {
        arc(b.x2, midY, b.x2, b.y1);
        arc(midX, b.y2, b.x2, b.y2);
        arc(b.x1, midY, b.x1, b.y2);
        arc(midX, b.y1, b.x1, b.y1);
    } else {
        arc(b.x1, midY, b.x1, b.y1);
        arc(midX, b.y2, b.x1, b.y2);
        arc(b.x2, midY, b.x2, b.y2);
        arc(midX, b.y1, b.x2, b.y1);
    }
}

double ShapePath::TurnAngle(int a) const {
    // The first and last points lack a neighbour on one side and so have no turn.
    if (a < 1 || a + 1 >= Count())
        return 0;
    const PathElement &p0 = Elements[a - 1], &p1 = Elements[a], &p2 = Elements[a + 1];
    // A repeated point has no direction: the turn over it counts as none
    // rather than as whatever an unset angle held.
    double d1 = 0, d2 = 0;
    if (DirectionAngle(p1.PointX - p0.PointX, p1.PointY - p0.PointY, d1) != 0 ||
        DirectionAngle(p2.PointX - p1.PointX, p2.PointY - p1.PointY, d2) != 0)
        return 0;
    return AngleDifference(d1, d2);
}

bool ShapePath::StraightRun(int i, int j) const {
    if (i < 0 || j >= Count() || j <= i)
        return false;
    if (j == i + 1)
        return true;
    const PathElement &a = Elements[i], &b = Elements[j];
    for (int k = i + 1; k < j; ++k)
        if (PointLineDistance(a.PointX, a.PointY, b.PointX, b.PointY, Elements[k].PointX,
                              Elements[k].PointY) > STRAIGHT_SLACK)
            return false;
    return true;
}

bool ShapePath::FitCurveToRun(int i, int j, int16_t& c1x, int16_t& c1y, int16_t& c2x,
                              int16_t& c2y) {
    // The tangents need a point before i and one after j.
    if (j - i < 3 || i < 1 || j + 1 >= Count())
        return false;
    // The handle length grows with the run; held well inside MulDiv's range.
    int64_t run = int64_t{j - i + 1} * FreehandStep;
    run = std::clamp<int64_t>(run, -100000000, 100000000);
    // 40 percent of the number of points times their spacing: from i = 1 to j = 6 with a step of
    // 16, the run is 96 and the handle 38.
    double h = std::abs(MulDiv(static_cast<int>(run), 40, 100));

    const PathElement &pi = Elements[i], &pj = Elements[j];
    const PathElement &before = Elements[i - 1], &after = Elements[i + 1];
    // The tangent at i runs from the point before to the point after it. The one at j uses its
    // neighbours the same way but points back into the run, so two curves that meet at a point
    // have their handles on one line, apart from rounding.
    double tx = double(after.PointX) - before.PointX;
    double ty = double(after.PointY) - before.PointY;
    double tLength = std::hypot(tx, ty);
    // When both neighbours coincide, the offset is zero and the control point falls on the end
    // point itself.
    double ts = tLength == 0 ? 1 : h / tLength;
    c1x = Round16(pi.PointX + tx * ts);
    c1y = Round16(pi.PointY + ty * ts);

    double ux = double(Elements[j - 1].PointX) - Elements[j + 1].PointX;
    double uy = double(Elements[j - 1].PointY) - Elements[j + 1].PointY;
    double uLength = std::nearbyint(std::hypot(ux, uy));
    double us = uLength == 0 ? 1 : h / uLength;
    c2x = Round16(pj.PointX + ux * us);
    c2y = Round16(pj.PointY + uy * us);

    return CurveFitError(i, j, c1x, c1y, c2x, c2y) <= FIT_TOLERANCE;
}

int ShapePath::CurveFitError(int i, int j, int c1x, int c1y, int c2x, int c2y) {
    if (i < 0 || j >= Count() || j <= i)
        return 0;
    for (int k = i + 1; k < j; ++k)
        Elements[k].FitDistance = NO_SAMPLE_NEAR;
    const PathElement &p0 = Elements[i], &p3 = Elements[j];
    double x0 = p0.PointX, y0 = p0.PointY;
    // Coefficients of the Bezier curve as a cubic in t, for the nested evaluation in the sampling
    // loop.
    double cx = 3.0 * (c1x - x0), bx = 3.0 * (c2x - c1x) - cx, ax = p3.PointX - x0 - cx - bx;
    double cy = 3.0 * (c1y - y0), by = 3.0 * (c2y - c1y) - cy, ay = p3.PointY - y0 - cy - by;
    int span = std::max(std::abs(p3.PointX - p0.PointX), std::abs(p3.PointY - p0.PointY));
    // Steps about one unit along the longer extent, but takes no more than about 100 samples: a
    // span of 40 gives 0.025, a span of 500 gives 0.01. A span of 1 gives a step of 1 and no
    // sample, so points between keep 32000.
    double dt = span == 0 ? 0.01 : std::max(1.0 / span, 0.01);
    for (double t = dt; t < 1.0; t += dt) {
        double sx = x0 + std::nearbyint(((ax * t + bx) * t + cx) * t);
        double sy = y0 + std::nearbyint(((ay * t + by) * t + cy) * t);
        for (int k = i + 1; k < j; ++k) {
            double dx = sx - Elements[k].PointX, dy = sy - Elements[k].PointY;
            // Differences are whole numbers, so those that pass are at most 9 and d is at most
            // 162, which fits FitDistance.
            if (std::fabs(dx) >= 10 || std::fabs(dy) >= 10)
                continue;
            int d = static_cast<int>(dx * dx + dy * dy);
            if (d < Elements[k].FitDistance)
                Elements[k].FitDistance = static_cast<int16_t>(d);
        }
    }
    int error = 0;
    for (int k = i + 1; k < j; ++k)
        error = std::max<int>(error, Elements[k].FitDistance);
    return error;
}

int ShapePath::SmoothFreehand(std::unique_ptr<ShapePath>& result) {
    const int n = Count();
    if (n == 0)
        return 0;
    auto smoothed = std::make_unique<ShapePath>();
    // Moving the unique_ptr into `result` keeps the object in place, so this pointer holds as long
    // as the caller keeps the path alive.
    SmoothedPath = smoothed.get();
    smoothed->PathStartX = PathStartX;
    smoothed->PathStartY = PathStartY;
    smoothed->AppendAsNewPath = AppendAsNewPath;
    std::vector<PathElement>& out = smoothed->Elements;
    CopyPoint(Elements[0], out);

    auto lastIs = [&out](const PathElement& e) {
        return !out.empty() && out.back().PointX == e.PointX && out.back().PointY == e.PointY;
    };
    // Set while the last point of the result is a corner, which the end of
    // the stroke must not replace.
    bool endsOnCorner = false;
    // Point 0 is already in the result, and FitCurveToRun needs a point before the start of its
    // run.
    int i = 1;
    while (i < n - 1) {
        if (i < n - 2) {
            endsOnCorner = false;
            if (std::fabs(TurnAngle(i + 1)) > CORNER_ANGLE) {
                // The next point is a corner: run straight to it and keep it
                // (without a repeat of the point before, which would only
                // make a line of no length).
                if (!lastIs(Elements[i]))
                    CopyPoint(Elements[i], out);
                CopyPoint(Elements[i + 1], out);
                // The next pass starts at the corner and clears this flag, unless the corner is
                // point n - 2; then no further run begins and the flag survives to the end.
                endsOnCorner = true;
            } else {
                // Both begin at the next point, so a run that cannot be extended still moves on by
                // one point.
                int lastStraight = i + 1, lastCurve = i + 1;
                int16_t k1x = 0, k1y = 0, k2x = 0, k2y = 0;
                for (int j = i + 1; j < n - 2; ++j) {
                    if (std::fabs(TurnAngle(j)) > CORNER_ANGLE) {
                        // A corner ends the run. Its index is beyond any lastCurve found so far,
                        // so the run goes straight to it.
                        lastStraight = j;
                        break;
                    }
                    int16_t c1x, c1y, c2x, c2y;
                    if (StraightRun(i, j)) {
                        lastStraight = j;
                    } else if (FitCurveToRun(i, j, c1x, c1y, c2x, c2y)) {
                        lastCurve = j;
                        k1x = c1x, k1y = c1y, k2x = c2x, k2y = c2y;
                    } else {
                        // Neither a line nor a curve reaches j. A curve needs j - i of at least 3,
                        // so a run that already bends at i + 2 stops here and yields just the
                        // point i + 1.
                        break;
                    }
                }
                if (lastCurve > lastStraight) {
                    const PathElement& end = Elements[lastCurve];
                    out.push_back(InitPathCurve(end.PointX, end.PointY, k1x, k1y, k2x, k2y));
                    // The increment at the end of the loop makes the next run start on the curve's
                    // end: with lastCurve = 9, i becomes 8 and then 9.
                    i = lastCurve - 1;
                } else {
                    CopyPoint(Elements[lastStraight], out);
                    i = lastStraight - 1;
                }
            }
        }
        ++i;
    }
    // The stroke ends exactly at its last point.
    if (!out.empty() && !endsOnCorner)
        out.pop_back();
    CopyPoint(Elements[n - 1], out);
    result = std::move(smoothed);
    return 0;
}
