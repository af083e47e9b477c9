// Reshaping, tracing fits and lengths of cubic Bezier segments.
#include "outline/curve_routines.h"

#include "common/window_routines.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double HANDLE_FACTOR = 0.552285; // handles of a quarter circle

// Nearest integer (ties to even), saturated to 16 bits.
int16_t Round16(double v) {
    // NaN passes through std::clamp unchanged and has no defined conversion to an integer, so it
    // is caught first.
    if (std::isnan(v))
        return 0;
    v = std::clamp(std::nearbyint(v), -32768.0, 32767.0);
    return static_cast<int16_t>(v);
}

// The one difference in arithmetic between tracing and interactive reshaping: tracing limits
// values to 32000 either way and treats a tiny denominator as singular, while the other mode uses
// the full 16-bit range and gives up only at exactly zero.
struct Fit {
    bool trace;
    int16_t Convert(double v) const { return trace ? RealToIntClamped(v) : Round16(v); }
    bool Singular(double den) const { return trace ? std::fabs(den) < 1e-7 : den == 0.0; }
};

// One handle of the general case: its end measured from (ax, ay), the
// curve walked from A (handle toward B1) to D (handle from C2).
void SolveHandle(const Fit& fit, double ax, double ay, double b1x, double b1y, double c2x,
                 double c2y, double dx_, double dy_, double px, double py, double t, int16_t oldX,
                 int16_t oldY, int16_t& outX, int16_t& outY) {
    // Finds how far the handle at A must reach along its old direction for the curve to pass (px,
    // py) at t. What the end points contribute is subtracted first; the rest is a sum of both
    // handles, and combining its x and y with the slope m2 cancels the other handle.
    double dx1 = b1x - ax, dy1 = b1y - ay;
    double dx2 = dx_ - c2x, dy2 = dy_ - c2y;
    // A vertical handle would have an infinite slope and a horizontal one a slope of zero, and
    // both slopes are used as divisors. Small substitutes keep the division possible.
    if (dx1 == 0)
        dx1 = 0.001;
    if (dx2 == 0)
        dx2 = 0.001;
    double m1 = dy1 / dx1, m2 = dy2 / dx2;
    if (m1 == 0)
        m1 = 0.0001;
    if (m2 == 0)
        m2 = 0.0001;
    // h is the weight of D with both handles drawn in, a the weight of the handle sought; at t =
    // 0.5 they are 0.5 and 0.375.
    double h = 3 * t * t - 2 * t * t * t;
    double a = 3 * t * (1 - t) * (1 - t);
    double rx = px - (ax + (dx_ - ax) * h);
    double ry = py - (ay + (dy_ - ay) * h);
    double denY = a * (m2 / m1 - 1);
    // Parallel handles make the denominator zero, as no single solution exists; the old coordinate
    // is then kept.
    outY = fit.Singular(denY) ? oldY : Round16(ay + fit.Convert((m2 * rx - ry) / denY));
    double denX = a * (m1 / m2 - 1);
    outX = fit.Singular(denX) ? oldX : Round16(ax + fit.Convert((ry / m2 - rx) / denX));
}

void Reshape(const Fit& fit, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             int16_t x3, int16_t y3, int16_t px, int16_t py, double t, int16_t& c1x, int16_t& c1y,
             int16_t& c2x, int16_t& c2y, ReshapeKeys keys, bool clampResult);

} // namespace

// Stops at 32000, short of the 16-bit limit: 40000 gives 32000, and NaN gives 0.
int16_t RealToIntClamped(double r) {
    if (std::isnan(r))
        return 0;
    r = std::clamp(r, -32000.0, 32000.0);
    return static_cast<int16_t>(std::nearbyint(r));
}

namespace {

void Reshape(const Fit& fit, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             int16_t x3, int16_t y3, int16_t px, int16_t py, double t, int16_t& c1x, int16_t& c1y,
             int16_t& c2x, int16_t& c2y, ReshapeKeys keys, bool clampResult) {
    double u = 1 - t;
    // One handle is vertical and the other horizontal, so one coordinate of each is fixed and a
    // single unknown is left per axis. With x0 = 0, x3 = 100, px = 50 and t = 0.5, c2x is (200 -
    // 50) / 1.5 = 100. The formulas divide by t and u, so t has to lie strictly between 0 and 1.
    if (x1 == x0 && y2 == y3) {
        c1x = x0;
        c2y = y2;
        c2x = fit.Convert(((px - x0) / (t * t) - t * x3 - 2 * t * x0 + 3.0 * x0) / (3 * u));
        c1y = fit.Convert(((py - y3) / (u * u) - u * y0 - 2 * u * y3 + 3.0 * y3) / (3 * t));
    } else if (y1 == y0 && x2 == x3) {
        c1y = y0;
        c2x = x2;
        c2y = fit.Convert(((py - y0) / (t * t) - t * y3 - 2 * t * y0 + 3.0 * y0) / (3 * u));
        c1x = fit.Convert(((px - x3) / (u * u) - u * x0 - 2 * u * x3 + 3.0 * x3) / (3 * t));
    } else {
        SolveHandle(fit, x0, y0, x1, y1, x2, y2, x3, y3, px, py, t, x1, y1, c1x, c1y);
        // The second handle is the first one of the curve walked backwards, so the points are
        // swapped and u takes the place of t.
        SolveHandle(fit, x3, y3, x2, y2, x1, y1, x0, y0, px, py, u, x2, y2, c2x, c2y);
    }
    // Two vertical handles are parallel, so the general solution does not determine them and is
    // replaced here. The middle of such a curve lies at 0.75 of the handles' mean height over the
    // chord. With ends at 0, handles at 40 and py = 60, s is 1.5 and the handles double to 80,
    // whose middle is at 60. px and t play no part.
    if (x1 == x0 && x2 == x3) {
        int m0 = Round16((y0 + y3) * 0.5), mh = Round16((y1 + y2) * 0.5), h = mh - m0;
        if (h != 0) {
            double s = static_cast<double>(py - m0) / h;
            c2y = Round16((y2 - y3) * s / 0.75 + y3);
            c1y = Round16((y1 - y0) * s / 0.75 + y0);
            c1x = x1;
            c2x = x2;
        }
    }
    if (y1 == y0 && y2 == y3) {
        int m0 = Round16((x0 + x3) * 0.5), mh = Round16((x1 + x2) * 0.5), h = mh - m0;
        if (h != 0) {
            double s = static_cast<double>(px - m0) / h;
            c2x = Round16((x2 - x3) * s / 0.75 + x3);
            c1x = Round16((x1 - x0) * s / 0.75 + x0);
            c1y = y1;
            c2y = y2;
        }
    }
    // Applied after solving, so a held key has the last word: Ctrl keeps the first handle and
    // Shift the second. With both, the old curve comes back.
    if (keys.ctrl) {
        c1x = x1;
        c1y = y1;
    }
    if (keys.shift) {
        c2x = x2;
        c2y = y2;
    }
    if (clampResult) {
        ClampCoordinate(c1x);
        ClampCoordinate(c1y);
        ClampCoordinate(c2x);
        ClampCoordinate(c2y);
    }
}

} // namespace

void ReshapeCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                              int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                              int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y,
                              ReshapeKeys keys) {
    Reshape(Fit{false}, x0, y0, x1, y1, x2, y2, x3, y3, px, py, t, c1x, c1y, c2x, c2y, keys, true);
}

// Reads the keys at the moment of the call, so callers outside a drag, such as the merge on
// deletion, are affected by a held key too.
void ReshapeCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                              int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                              int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y) {
    ReshapeCurveThroughPoint(x0, y0, x1, y1, x2, y2, x3, y3, px, py, t, c1x, c1y, c2x, c2y,
                             ReshapeKeys{IsCtrlDown(), IsShiftDown()});
}

void FitTraceCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                               int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                               int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y,
                               ReshapeKeys keys) {
    Reshape(Fit{true}, x0, y0, x1, y1, x2, y2, x3, y3, px, py, t, c1x, c1y, c2x, c2y, keys, false);
}

void FitTraceCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                               int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                               int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y) {
    FitTraceCurveThroughPoint(x0, y0, x1, y1, x2, y2, x3, y3, px, py, t, c1x, c1y, c2x, c2y,
                              ReshapeKeys{IsCtrlDown(), IsShiftDown()});
}

bool LineToCurveHandles(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t ex, int16_t ey,
                        int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y, bool shift) {
    const double k = HANDLE_FACTOR;
    auto bend = [&](int bx, int by) {
        c1x = Round16(x0 + std::nearbyint((bx - x0) * k));
        c1y = Round16(y0 + std::nearbyint((by - y0) * k));
        c2x = Round16(x1 + std::nearbyint((bx - x1) * k));
        c2y = Round16(y1 + std::nearbyint((by - y1) * k));
    };
    if (!shift) {
        bend(ex, ey);
        return true;
    }
    int dx = x1 - x0, dy = y1 - y0;
    // With Shift, an upright or level line gets its corner opposite its middle, which makes the
    // bend symmetrical.
    if (dx == 0) {
        bend(ex, (y0 + y1) / 2);
    } else if (dy == 0) {
        bend((x0 + x1) / 2, ey);
    } else {
        // A slanted line becomes a quarter of an ellipse, with its corner at (x1, y0) or (x0, y1)
        // depending on the side the pointer is on. The sign is turned for lines whose dx and dy
        // agree, because the same corner then lies on the other side. A pointer on the line takes
        // the second corner.
        int o = Orientation({x0, y0}, {x1, y1}, {ex, ey});
        if ((dx > 0 && dy > 0) || (dx < 0 && dy < 0))
            o = -o;
        if (o > 0) {
            c1x = Round16(x0 + std::nearbyint(dx * k));
            c1y = y0;
            c2x = x1;
            c2y = Round16(y1 - std::nearbyint(dy * k));
        } else {
            c1x = x0;
            c1y = Round16(y0 + std::nearbyint(dy * k));
            c2x = Round16(x1 - std::nearbyint(dx * k));
            c2y = y1;
        }
    }
    return true;
}

// For an existing curve: its old handles are ignored, and only its ends and the corner count.
bool LineToCurveHandles(int16_t x0, int16_t y0, int16_t, int16_t, int16_t, int16_t, int16_t x1,
                        int16_t y1, int16_t ex, int16_t ey, int16_t& c1x, int16_t& c1y,
                        int16_t& c2x, int16_t& c2y) {
    return LineToCurveHandles(x0, y0, x1, y1, ex, ey, c1x, c1y, c2x, c2y, IsShiftDown());
}

int CurveLength(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                int16_t y3, int16_t& length) {
    // Polynomial coefficients relative to the start point, so that a sample takes three
    // multiplications per axis.
    double cx = 3.0 * (x1 - x0), bx = 3.0 * (x2 - x1) - cx, ax = x3 - x0 - cx - bx;
    double cy = 3.0 * (y1 - y0), by = 3.0 * (y2 - y1) - cy, ay = y3 - y0 - cy - by;
    double total = 0;
    double qx = x0, qy = y0;
    // Adds up short chords between samples rounded to whole units, so the result is an
    // approximation. The chord added behind the loop reaches P3 exactly, and Round16 limits the
    // length to 32767.
    for (double t = 0.01; t < 1.0; t += 0.01) {
        double sx = x0 + std::nearbyint(((ax * t + bx) * t + cx) * t);
        double sy = y0 + std::nearbyint(((ay * t + by) * t + cy) * t);
        total += std::hypot(sx - qx, sy - qy);
        qx = sx;
        qy = sy;
    }
    total += std::hypot(x3 - qx, y3 - qy);
    length = Round16(total);
    return 0;
}

int LineLength(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t& length) {
    // Working in double keeps the differences and their squares from overflowing; distances 3 and
    // 4 give 5.
    double dx = std::fabs(static_cast<double>(x1) - x0),
           dy = std::fabs(static_cast<double>(y1) - y0);
    length = Round16(std::sqrt(dx * dx + dy * dy));
    return 0;
}
