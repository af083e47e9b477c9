// Angles, orientation, crossings and distances of font-unit segments.
#include "outline/geometry_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Ties go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4. The
// rounded value must fit an int.
int Nearest(double v) {
    return static_cast<int>(std::nearbyint(v));
}

int16_t Saturate16(double v) {
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(v))
        return 0;
    if (v >= INT16_MAX)
        return INT16_MAX;
    if (v <= INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(v);
}

} // namespace

int DirectionAngle(int dx, int dy, double& angle) {
    if (dx == 0 && dy == 0)
        return -1;
    if (dx != 0) {
        double a = std::atan(double(dy) / double(dx)) * DEGREES_PER_RADIAN;
        // atan covers only the right half-plane, so leftward vectors are turned by half a circle:
        // (-1, 1) gives -45 + 180 = 135. With dy == 0 the minus branch applies, which makes
        // straight left -180 and not 180.
        if (dx < 0)
            a = dy > 0 ? a + 180 : a - 180;
        angle = a;
    } else {
        angle = dy > 0 ? 90 : -90;
    }
    return 0;
}

int DirectionAngle360(int dx, int dy, double& angle) {
    if (dx == 0 && dy == 0)
        return -1;
    if (dy != 0) {
        double b = std::atan(double(dx) / double(dy)) * DEGREES_PER_RADIAN;
        // The quotient dx / dy measures from +y, and the quadrant decides the offset: (1, -1)
        // gives -45 + 180 = 135, (-1, 1) gives -45 + 360 = 315.
        if (dx >= 0)
            angle = dy > 0 ? b : b + 180;
        else
            angle = dy > 0 ? b + 360 : b + 180;
    } else {
        angle = dx > 0 ? 90 : 270;
    }
    return 0;
}

// At most one turn is corrected, so both angles must already lie in DirectionAngle's range. From
// 170 to -170 the raw -340 becomes 20.
double AngleDifference(double a, double b) {
    double d = b - a;
    if (a >= 0 && b < 0 && d < -180)
        d += 360;
    else if (a < 0 && b >= 0 && d >= 180)
        d -= 360;
    return d;
}

int DirectionClass(double angle) {
    if (!std::isfinite(angle))
        return 0;
    angle = std::fmod(angle, 360.0); // the same as subtracting or adding 360 repeatedly
    if (angle < 0)
        angle += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which has to count as 0.
    if (angle >= 360)
        angle -= 360;
    if (angle == 0)
        return 0;
    if (angle < 90)
        return 1;
    if (angle == 90)
        return 2;
    if (angle < 180)
        return 3;
    if (angle == 180)
        return 4;
    if (angle < 270)
        return 5;
    if (angle == 270)
        return 6;
    return 7;
}

int MeanAngle(double a, double b, double& angle) {
    double m;
    // Bearings more than 180 apart are averaged across north: 350 and 10 give (360 + 360) / 2 + 90
    // = 450, folded to 90. Without the extra 360 the result would point the opposite way.
    if (a + 180 < b || b + 180 < a)
        m = (a + b + 360) / 2 + 90;
    else
        m = (a + b) / 2 + 90;
    if (m >= 360)
        m -= 360;
    angle = m;
    return 0;
}

int Orientation(PointI16 p0, PointI16 p1, PointI16 p2) {
    // Differences of 16-bit coordinates reach 65535, and products of such values overflow 32 bits.
    int64_t dx1 = p1.x - p0.x, dy1 = p1.y - p0.y;
    int64_t dx2 = p2.x - p0.x, dy2 = p2.y - p0.y;
    if (dx1 * dy2 > dy1 * dx2)
        return 1;
    if (dx1 * dy2 < dy1 * dx2)
        return -1;
    // Only collinear points get here. With P0 = (0, 0) and P1 = (10, 0), P2 at x = -5 gives -1, at
    // 15 gives 1 and at 5 gives 0. SegmentsIntersect relies on this to tell overlapping collinear
    // segments from separate ones.
    if (dx1 * dx2 < 0 || dy1 * dy2 < 0)
        return -1;
    if (dx1 * dx1 + dy1 * dy1 < dx2 * dx2 + dy2 * dy2)
        return 1;
    return 0;
}

bool IsDegenerateSegment(const Segment& s) {
    return s.x1 == s.x2 && s.y1 == s.y2;
}

namespace {

PointI16 P(int32_t x, int32_t y) {
    return PointI16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

} // namespace

bool SegmentsIntersect(const Segment& s1, const Segment& s2) {
    if (s1.x2 == s2.x1 && s1.y2 == s2.y1)
        return false;
    if (s1.x1 == s2.x2 && s1.y1 == s2.y2)
        return false;
    if (IsDegenerateSegment(s1) || IsDegenerateSegment(s2))
        return false;
    PointI16 a1 = P(s1.x1, s1.y1), b1 = P(s1.x2, s1.y2);
    PointI16 a2 = P(s2.x1, s2.y1), b2 = P(s2.x2, s2.y2);
    // Equal non-zero signs put both ends of s2 on one side of s1. An end lying on s1 yields 0, so
    // touching passes. The same test with the roles swapped must pass too.
    if (Orientation(a1, b1, b2) * Orientation(a1, b1, a2) > 0)
        return false;
    return Orientation(a2, b2, b1) * Orientation(a2, b2, a1) <= 0;
}

int SegmentIntersection(const Segment& s1, const Segment& s2, int16_t& x, int16_t& y, double& t1,
                        double& t2) {
    double d1x = s1.x2 - s1.x1, d1y = s1.y2 - s1.y1;
    double d2x = s2.x2 - s2.x1, d2y = s2.y2 - s2.y1;
    if (d2x == 0 && d1x == 0)
        return -1;
    // A vertical s2 has no finite slope, so its x is put into the line of s1. d1x cannot be 0 here
    // because two vertical lines have already returned.
    if (d2x == 0) {
        double m1 = d1y / d1x, k1 = s1.y1 - m1 * s1.x1;
        double cx = s2.x1;
        double cy = Nearest(m1 * cx + k1);
        t1 = std::fabs((cx - s1.x1) / d1x);
        t2 = d2y != 0 ? std::fabs((cy - s2.y1) / d2y) : 0.0;
        x = Saturate16(cx);
        y = Saturate16(cy);
        return 0;
    }
    if (d1x == 0) {
        double m2 = d2y / d2x, k2 = s2.y1 - m2 * s2.x1;
        double cx = s1.x1;
        double cy = Nearest(m2 * cx + k2);
        t1 = d1y != 0 ? std::fabs((cy - s1.y1) / d1y) : 0.0;
        t2 = std::fabs((cx - s2.x1) / d2x);
        x = Saturate16(cx);
        y = Saturate16(cy);
        return 0;
    }
    double m1 = d1y / d1x, k1 = s1.y1 - m1 * s1.x1;
    double m2 = d2y / d2x, k2 = s2.y1 - m2 * s2.x1;
    if (m1 - m2 == 0)
        return -1;
    // For (0,0)-(10,10) and (0,10)-(10,0) the slopes are 1 and -1 and the intercepts 0 and 10,
    // giving (5, 5) and both fractions 0.5. The fractions are taken from the rounded x.
    double cx = Nearest((k2 - k1) / (m1 - m2));
    double cy = Nearest((k2 * m1 - k1 * m2) / (m1 - m2));
    t1 = std::fabs((cx - s1.x1) / d1x);
    t2 = std::fabs((cx - s2.x1) / d2x);
    x = Saturate16(cx);
    y = Saturate16(cy);
    return 0;
}

namespace {

RECT BoxOf(const PointI16* p, int n) {
    // The inverted start lets the first point set all four sides, for coordinates within 32000
    // either way. top takes the smallest y, so top <= bottom.
    RECT r{32000, 32000, -32000, -32000};
    for (int i = 0; i < n; ++i) {
        r.left = std::min<LONG>(r.left, p[i].x);
        r.right = std::max<LONG>(r.right, p[i].x);
        r.top = std::min<LONG>(r.top, p[i].y);
        r.bottom = std::max<LONG>(r.bottom, p[i].y);
    }
    return r;
}

} // namespace

bool SegmentMayCrossHull(const Segment& s, PointI16 p1, PointI16 p2, PointI16 p3, PointI16 p4) {
    auto seg = [](PointI16 a, PointI16 b) { return Segment{a.x, a.y, b.x, b.y}; };
    // A Bezier curve stays inside the convex hull of its control points. Joining every pair covers
    // the hull's sides whatever order the points lie in.
    const Segment hull[6] = {seg(p1, p2), seg(p2, p3), seg(p3, p4),
                             seg(p1, p4), seg(p1, p3), seg(p2, p4)};
    for (const Segment& h : hull)
        if (SegmentsIntersect(s, h))
            return true;
    // A segment wholly inside the hull meets none of the six lines, so the boxes decide. This can
    // also answer yes for a segment that misses the curve.
    PointI16 pts[4] = {p1, p2, p3, p4};
    RECT box = BoxOf(pts, 4);
    RECT own{std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2),
             std::max(s.y1, s.y2)};
    return RectsOverlap(box, own);
}

bool HullBoxesOverlap(const PointI16 a[4], const PointI16 b[4]) {
    return RectsOverlap(BoxOf(a, 4), BoxOf(b, 4));
}

bool RectsOverlap(const RECT& r1In, const RECT& r2In) {
    RECT r1 = r1In, r2 = r2In;
    for (RECT* r : {&r1, &r2}) {
        if (r->left > r->right)
            std::swap(r->left, r->right);
        if (r->top > r->bottom)
            std::swap(r->top, r->bottom);
    }
    // Strict comparisons make shared edges count: 0..10 overlaps 10..20 but not 11..20.
    if (r1.right < r2.left || r2.right < r1.left || r1.bottom < r2.top)
        return false;
    return r2.bottom >= r1.top;
}

double PointDistance(int x1, int y1, int x2, int y2) {
    int64_t dx = int64_t{x1} - x2, dy = int64_t{y1} - y2;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

int ExtendSegment(int ax, int ay, int bx, int by, double distance, int16_t& x, int16_t& y) {
    double d = PointDistance(ax, ay, bx, by);
    if (d == 0) {
        x = Saturate16(ax);
        y = Saturate16(ay);
        return 0;
    }
    // The step is measured from B: A = (0, 0), B = (3, 4) and distance 10 give f = 2 and the point
    // (9, 12).
    double f = distance / d;
    x = Saturate16(bx + double(Nearest(f * (bx - ax))));
    y = Saturate16(by + double(Nearest(f * (by - ay))));
    return 0;
}

double PointLineDistance(int l1x, int l1y, int l2x, int l2y, int px, int py) {
    int dx = l2x - l1x, dy = l2y - l1y;
    if (dx == 0)
        return std::fabs(double(px - l1x));
    if (dy == 0)
        return std::fabs(double(py - l1y));
    double m = double(dy) / dx, k = l1y - m * l1x;
    // Dividing the vertical gap by sqrt(m * m + 1) makes it perpendicular: for the line
    // (0,0)-(10,10) and P = (0, 10), 10 / sqrt(2) is about 7.07.
    return std::fabs(py - (m * px + k)) / std::sqrt(m * m + 1);
}
