// Glyph-space geometry: font-matrix mappings, node picking and nearest
// points on segments.
#include "outline/glyph_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int16_t Saturate16(int64_t v) {
    if (v > INT16_MAX)
        return INT16_MAX;
    if (v < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(v);
}

int16_t TruncTo16(double v) {
    // Comparisons with NaN are false, so without this test it would reach the cast.
    if (std::isnan(v))
        return 0;
    if (v >= INT16_MAX)
        return INT16_MAX;
    if (v <= INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(std::trunc(v));
}

// The nearest integer, ties to even.
int Nearest(double v) {
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

void ApplyFontMatrix(const EditRecord& record, int x, int y, int16_t& outX, int16_t& outY) {
    if (record.IsStandardMatrix) {
        outX = Saturate16(x);
        outY = Saturate16(y);
        return;
    }
    const int16_t* m = record.MatrixPermille;
    // The matrix entries are thousandths and there is no offset part. With entries 1000, 0, 200,
    // 1000 the point (100, 500) maps to x = (100000 + 100000) / 1000 = 200 and keeps y = 500.
    int64_t nx = int64_t{x} * m[0] + int64_t{y} * m[2];
    int64_t ny = int64_t{x} * m[1] + int64_t{y} * m[3];
    outX = Saturate16(nx / 1000); // C++ division truncates toward zero
    outY = Saturate16(ny / 1000);
}

void ApplyInverseFontMatrix(const EditRecord& record, int x, int y, int16_t& outX, int16_t& outY) {
    const int16_t* m = record.MatrixPermille;
    int64_t det = int64_t{m[0]} * m[3] - int64_t{m[1]} * m[2];
    if (record.IsStandardMatrix || det == 0) {
        outX = Saturate16(x);
        outY = Saturate16(y);
        return;
    }
    // det carries two factors of 1000 and the numerators below only one. Dividing one out here
    // leaves nx / d and ny / d in font units.
    double d = static_cast<double>(det) / 1000.0;
    double nx = static_cast<double>(int64_t{m[3]} * x - int64_t{m[2]} * y);
    double ny = static_cast<double>(int64_t{m[0]} * y - int64_t{m[1]} * x);
    outX = TruncTo16(nx / d + 1.0);
    outY = TruncTo16(ny / d + 1.0);
}

bool IsNearPoint(const EditRecord& record, int x, int y, int px, int py) {
    int64_t tol = record.HitTolerance;
    // Scaling by 8 brings font units to the eighths of HitTolerance. A tolerance of 20 picks nodes
    // up to 2 units away on each axis, since 16 < 20 but 24 is not.
    int64_t X = int64_t{x} * 8, Y = int64_t{y} * 8, PX = int64_t{px} * 8, PY = int64_t{py} * 8;
    if (X - tol < PX && PX < X + tol && Y - tol < PY && PY < Y + tol)
        return true;
    // In close views a fixed window in font units is accepted as well, so a small tolerance cannot
    // make a node unpickable. The closest zoom takes one unit either side; the one before it takes
    // px from x - 2 to x + 1.
    if (record.ZoomFactor > 8 * STANDARD_ZOOM) {
        if (record.ZoomFactor > 12 * STANDARD_ZOOM)
            return x - 2 < px && px < x + 2 && y - 2 < py && py < y + 2;
        return x - 3 < px && px < x + 2 && y - 3 < py && py < y + 2;
    }
    return false;
}

namespace {

// Best squared distance and its parameter over the samples of a curve.
double CurveSearch(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, int px, int py,
                   double& t) {
    // t = 0 with best = 9999 means that no sample came near. Both callers reject that pair, but t
    // has been overwritten by then.
    t = 0.0;
    double best = 9999;
    // These are the coefficients of P0 + k1 s + k2 s^2 + k3 s^3, so each sample below costs three
    // multiplications per axis.
    double k1x = 3.0 * (x1 - x0), k1y = 3.0 * (y1 - y0);
    double k2x = 3.0 * (x2 - x1) - k1x, k2y = 3.0 * (y2 - y1) - k1y;
    double k3x = double(x3 - x0) - k1x - k2x, k3y = double(y3 - y0) - k1y - k2y;
    int extent = std::max(std::abs(x3 - x0), std::abs(y3 - y0));
    // The step follows the larger distance between the end points: 200 units give 0.005, about one
    // sample per unit. When the ends coincide there is no extent to divide by, and 0.001 is used.
    double step = extent > 0 ? 1.0 / extent : 0.001;
    for (double s = step; s < 1.0; s += step) {
        double sx = x0 + Nearest(((k3x * s + k2x) * s + k1x) * s);
        double sy = y0 + Nearest(((k3y * s + k2y) * s + k1y) * s);
        if (std::abs(px - sx) < 50 && std::abs(py - sy) < 50) {
            double d2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
            // The strict comparison keeps the earliest of equally near samples.
            if (d2 < best) {
                best = d2;
                t = s;
            }
        }
    }
    return best;
}

// Which sweep a line search used: 1 horizontal, 2 vertical, 3 along x, 4 along y.
double LineSearch(int x0, int y0, int x1, int y1, int px, int py, int window, double& t,
                  int& sweep) {
    int dx = x1 - x0, dy = y1 - y0;
    double best = 9999;
    auto sample = [&](double sx, double sy, double st) {
        if (std::abs(px - sx) < window && std::abs(py - sy) < window) {
            double d2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
            if (d2 < best) {
                best = d2;
                t = st;
            }
        }
    };
    // Diagonal lines are swept along their longer axis, so neighbouring samples are at most about
    // one unit apart on the other axis.
    bool alongX;
    if (dy == 0 && std::abs(dx) > 1) {
        sweep = 1;
        alongX = true;
    } else if (dx == 0 && std::abs(dy) > 1) {
        sweep = 2;
        alongX = false;
    } else if (std::abs(dx) > std::abs(dy)) {
        sweep = 3;
        alongX = true;
    } else {
        sweep = 4;
        alongX = false;
    }
    if (alongX) {
        int lo = std::min(x0, x1), hi = std::max(x0, x1);
        // Both end points are left out, so a line spanning less than 2 units on the sweep axis
        // yields no sample and best stays 9999.
        for (int x = lo + 1; x < hi; ++x) {
            double y = sweep == 1 ? y0 : y0 + Nearest(double(x - x0) / dx * dy);
            // The signed quotient measures from P0 in either direction: from x0 = 10 to x1 = 0, x
            // = 9 gives -1 / -10 = 0.1.
            sample(x, y, double(x - x0) / double(x1 - x0));
        }
    } else {
        int lo = std::min(y0, y1), hi = std::max(y0, y1);
        for (int y = lo + 1; y < hi; ++y) {
            double x = sweep == 2 ? x0 : x0 + Nearest(double(y - y0) / dy * dx);
            sample(x, y, double(y - y0) / double(y1 - y0));
        }
    }
    return best;
}

} // namespace

bool NearestParamOnCurve(const EditRecord& record, int x0, int y0, int x1, int y1, int x2, int y2,
                         int x3, int y3, int px, int py, double& t) {
    double best = CurveSearch(x0, y0, x1, y1, x2, y2, x3, y3, px, py, t);
    // best is a squared distance, so a HitTolerance of 20 admits about 4.4 units. Points within 3
    // percent of either end of the parameter range do not count.
    return best < record.HitTolerance && 0.03 < t && t < 0.97;
}

bool NearestParamOnCurveFull(const EditRecord&, int x0, int y0, int x1, int y1, int x2, int y2,
                             int x3, int y3, int px, int py, double& t) {
    double best = CurveSearch(x0, y0, x1, y1, x2, y2, x3, y3, px, py, t);
    // The limit ignores the record's tolerance. Samples are rounded to whole units, so squared
    // distances up to 9 pass, which is 3 units along an axis.
    return best < 10 && 0.0001 < t && t < 0.9999;
}

bool NearestParamOnLine(const EditRecord& record, int x0, int y0, int x1, int y1, int px, int py,
                        double& t) {
    int sweep = 0;
    double found = t;
    // The search writes to a copy, so the caller's t survives when nothing is found. Once a sample
    // is found t is updated, even if the distance or range test then fails.
    double best = LineSearch(x0, y0, x1, y1, px, py, 100, found, sweep);
    if (!(best < 9999))
        return false; // too short to sweep
    t = found;
    return best < record.HitTolerance && 0.05 < found && found < 0.95;
}

bool NearestParamOnLineFull(const EditRecord&, int x0, int y0, int x1, int y1, int px, int py,
                            double& t) {
    int sweep = 0;
    double found = t;
    double best = LineSearch(x0, y0, x1, y1, px, py, 50, found, sweep);
    if (!(best < 9999))
        return false;
    t = found;
    if (!(best < 10))
        return false;
    // The first sample of this sweep lies at 1 / |dx|, so the tighter range only drops samples
    // beside the ends of lines at least 1000 units wide.
    if (sweep == 3)
        return 0.001 < found && found < 0.999;
    return 0.0001 < found && found < 0.9999;
}

GlyphSpan GlyphSpaceSpan(const EditRecord& record) {
    // 4095 * 8 = 32760 still fits a signed 16-bit value, while 4096 * 8 = 32768 does not.
    constexpr int EIGHTHS_LIMIT = 4095; // font units that 16-bit eighths hold
    const BoxI16& b = record.FontBBox;
    GlyphSpan span;
    // Twice the box's reach: a 1000-unit font keeps -1000..2000.
    int lo = 2 * std::min<int>({b.left, b.right, b.bottom, b.top});
    int hi = 2 * std::max<int>({b.left, b.right, b.bottom, b.top});
    // One span serves both axes. A box reaching from -200 to 1200 gives lo = -400 and hi = 2400,
    // so the span is -1000..2400; a reach of 3000 is cut from 6000 to 4095.
    span.Low = std::max(-EIGHTHS_LIMIT, std::min(span.Low, lo));
    span.High = std::min(EIGHTHS_LIMIT, std::max(span.High, hi));
    return span;
}

void ClampCoordinate(int16_t& v) {
    // These limits are fixed and match GlyphSpan's defaults; they do not widen with the font box
    // as GlyphSpaceSpan does.
    if (v < -1000)
        v = -1000;
    else if (v > 2000)
        v = 2000;
}
