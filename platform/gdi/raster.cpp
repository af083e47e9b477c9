// Raster primitives: the span writer (clip, ROP2, brush patterns), lines with
// styled and wide pens, rectangles, ellipses, rectangle fills and pixels.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cmath>

namespace platform::gdi {

// Combines pen p and destination d bit by bit. The inverting operations also set bits above the
// colour, so the result is masked: R2_NOT on 0 gives all 32 bits set, then kWhite. An unknown code
// acts as a plain copy.
uint32_t Rop2Apply(int rop2, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (rop2) {
    case R2_BLACK:
        r = 0;
        break;
    case R2_NOTMERGEPEN:
        r = ~(d | p);
        break;
    case R2_MASKNOTPEN:
        r = d & ~p;
        break;
    case R2_NOTCOPYPEN:
        r = ~p;
        break;
    case R2_MASKPENNOT:
        r = p & ~d;
        break;
    case R2_NOT:
        r = ~d;
        break;
    case R2_XORPEN:
        r = d ^ p;
        break;
    case R2_NOTMASKPEN:
        r = ~(d & p);
        break;
    case R2_MASKPEN:
        r = d & p;
        break;
    case R2_NOTXORPEN:
        r = ~(d ^ p);
        break;
    case R2_NOP:
        r = d;
        break;
    case R2_MERGENOTPEN:
        r = d | ~p;
        break;
    case R2_MERGEPENNOT:
        r = p | ~d;
        break;
    case R2_MERGEPEN:
        r = d | p;
        break;
    case R2_WHITE:
        r = ~0u;
        break;
    default: // R2_COPYPEN
        r = p;
        break;
    }
    return r & kWhite;
}

// The cases handle frequent codes directly; other codes are built by OR-ing one term for each set
// bit. Code 0xB8 has bits 3, 4, 5 and 7 set, which comes out as d where s is 1 and p where s is 0.
uint32_t Rop3Apply(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // Bit (P*4 + S*2 + D) of the code is the result for those input bits.
    switch (code) {
    case 0xCC:
        return s;
    case 0x00:
        return 0;
    case 0xFF:
        return kWhite;
    case 0xF0:
        return p;
    case 0x55:
        return ~d & kWhite;
    case 0x5A:
        return p ^ d;
    case 0x66:
        return s ^ d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x33:
        return ~s & kWhite;
    default:
        break;
    }
    // The complements set bits above the colour as well, so this path must end with the kWhite
    // mask. The direct cases mask only where they invert.
    uint32_t np = ~p, ns = ~s, nd = ~d, r = 0;
    if (code & 0x01)
        r |= np & ns & nd;
    if (code & 0x02)
        r |= np & ns & d;
    if (code & 0x04)
        r |= np & s & nd;
    if (code & 0x08)
        r |= np & s & d;
    if (code & 0x10)
        r |= p & ns & nd;
    if (code & 0x20)
        r |= p & ns & d;
    if (code & 0x40)
        r |= p & s & nd;
    if (code & 0x80)
        r |= p & s & d;
    return r & kWhite;
}

// Takes surface coordinates and tiles the pattern from the origin that BrushPaint set. The paint
// must be of kind Pattern, with a width and height above zero, because both are used as divisors.
uint32_t Paint::PatternAt(int sx, int sy) const {
    int w = brush->patW, h = brush->patH;
    int px = (sx - orgX) % w;
    int py = (sy - orgY) % h;
    // In C++ the remainder takes the sign of the dividend: 3 pixels left of the origin with width
    // 8 gives -3, which becomes column 5.
    if (px < 0) {
        px += w;
    }
    if (py < 0) {
        py += h;
    }
    uint32_t v = brush->pattern[static_cast<size_t>(py) * w + px];
    if (brush->patMono) {
        // In a mono pattern, set pixels take the background colour and clear ones the text colour,
        // as resolved when the Paint was made.
        return v ? monoBg : monoFg;
    }
    return monoTarget ? MonoOf(v) : v;
}

// Turns the selected pen into a Paint. A missing or null pen returns the Paint as constructed,
// which callers recognise by its kind None. Width and dash style are not in the Paint, so line
// drawing needs the Pen as well.
Paint PenPaint(DC& dc) {
    Paint p;
    Object* o = GetObj(dc.st.pen, OBJ_PEN);
    if (!o || o->pen.log.lopnStyle == PS_NULL) {
        return p;
    }
    p.kind = Paint::Solid;
    p.color = ResolveColor(dc, o->pen.log.lopnColor);
    p.rop2 = dc.st.rop2;
    return p;
}

// Handle 0 means the brush selected in the DC. A pattern paint points into the brush object
// instead of copying it, so the Paint must not outlive that brush.
Paint BrushPaint(DC& dc, HBRUSH b) {
    Paint p;
    Object* o = GetObj(b ? b : dc.st.brush, OBJ_BRUSH);
    if (!o || o->brush.log.lbStyle == BS_NULL) {
        return p;
    }
    p.rop2 = dc.st.rop2;
    // Empty patterns are kept out here because PatternAt divides by the width and height.
    if (o->brush.log.lbStyle == BS_PATTERN && o->brush.patW > 0 && o->brush.patH > 0) {
        p.kind = Paint::Pattern;
        p.brush = &o->brush;
        p.monoFg = ResolveColor(dc, dc.st.textColor);
        p.monoBg = ResolveColor(dc, dc.st.bkColor);
        p.monoTarget = dc.Mono();
        // Moves the brush origin into surface coordinates, the ones PatternAt is called with. The
        // pattern therefore lines up across separate fills in the same DC.
        p.orgX = dc.origin.x + dc.st.brushOrg.x;
        p.orgY = dc.origin.y + dc.st.brushOrg.y;
        return p;
    }
    p.kind = Paint::Solid;
    p.color = ResolveColor(dc, o->brush.log.lbColor);
    return p;
}

namespace {

// Grows the DC's changed area, a half-open box in surface coordinates. Columns [5, 9) on row 2
// followed by [1, 3) on row 4 give left 1, top 2, right 9, bottom 5. The first write sets the box
// outright, as there is no earlier one to merge with.
inline void Touch(DC& dc, int x0, int y, int x1) {
    if (!dc.anyTouched) {
        dc.touched = RECT{x0, y, x1, y + 1};
        dc.anyTouched = true;
        return;
    }
    dc.touched.left = std::min<LONG>(dc.touched.left, x0);
    dc.touched.right = std::max<LONG>(dc.touched.right, x1);
    dc.touched.top = std::min<LONG>(dc.touched.top, y);
    dc.touched.bottom = std::max<LONG>(dc.touched.bottom, y + 1);
}

// Writes surface pixels [x0, x1) of one row, already clipped.
inline void WriteRun(uint32_t* row, int y, int x0, int x1, const Paint& p) {
    if (p.kind == Paint::Solid) {
        // Solid copy and XOR have their own loops to avoid a Rop2Apply call for each pixel. The
        // other cases take the general route.
        if (p.rop2 == R2_COPYPEN) {
            std::fill(row + x0, row + x1, p.color);
        } else if (p.rop2 == R2_XORPEN) {
            for (int x = x0; x < x1; ++x) {
                row[x] ^= p.color;
            }
        } else {
            for (int x = x0; x < x1; ++x) {
                row[x] = Rop2Apply(p.rop2, p.color, row[x]);
            }
        }
    } else {
        for (int x = x0; x < x1; ++x) {
            row[x] = Rop2Apply(p.rop2, p.PatternAt(x, y), row[x]);
        }
    }
}

} // namespace

// Fills device pixels [x0, x1) of one row. The row is moved to surface coordinates by the DC
// origin and cut against each clip span in its band. With origin.x 10, a call for [0, 20) covers
// surface [10, 30); clip spans [5, 15) and [25, 40) leave [10, 15) and [25, 30) to write.
void FillSpan(DC& dc, int y, int x0, int x1, const Paint& p) {
    if (p.kind == Paint::None || x0 >= x1) {
        return;
    }
    Surface* s = dc.Target();
    if (!s) {
        return;
    }
    int sy = y + dc.origin.y;
    const Band* band = dc.effClip.BandAt(sy);
    if (!band) {
        return;
    }
    int sx0 = x0 + dc.origin.x, sx1 = x1 + dc.origin.x;
    // Computed after the band lookup, so a row outside the clip region never produces a row
    // pointer.
    uint32_t* row = s->pixels + static_cast<size_t>(sy) * s->stride;
    for (const Span& c : band->spans) {
        // Relies on the spans of a band being ordered left to right: once one starts past the end,
        // the rest do too.
        if (c.x0 >= sx1) {
            break;
        }
        int a = std::max(c.x0, sx0), b = std::min(c.x1, sx1);
        if (a < b) {
            WriteRun(row, sy, a, b, p);
            Touch(dc, a, sy, b);
        }
    }
}

// Edges are half-open device coordinates. Rows are limited to the clip box first, so a very tall
// rectangle costs no more than its visible rows; FillSpan clips the columns. An empty or reversed
// rectangle draws nothing.
void FillDeviceRect(DC& dc, int l, int t, int r, int b, const Paint& p) {
    if (p.kind == Paint::None) {
        return;
    }
    RECT box = dc.effClip.Box();
    t = std::max<int>(t, box.top - dc.origin.y);
    b = std::min<int>(b, box.bottom - dc.origin.y);
    for (int y = t; y < b; ++y) {
        FillSpan(dc, y, l, r, p);
    }
}

// Single-pixel counterpart of FillSpan for sloped lines, with its own clip test. The pattern is
// sampled with surface coordinates here too.
void PlotPixel(DC& dc, int x, int y, const Paint& p) {
    Surface* s = dc.Target();
    if (!s || p.kind == Paint::None) {
        return;
    }
    int sx = x + dc.origin.x, sy = y + dc.origin.y;
    if (!dc.effClip.Contains(sx, sy)) {
        return;
    }
    uint32_t* px = s->pixels + static_cast<size_t>(sy) * s->stride + sx;
    uint32_t c = p.kind == Paint::Solid ? p.color : p.PatternAt(sx, sy);
    *px = Rop2Apply(p.rop2, c, *px);
    Touch(dc, sx, sy, sx + 1);
}

namespace {

// Run lengths in pixels, drawn and skipped in turn starting with a drawn one. n of 0 means an
// unbroken line.
struct Style {
    int n = 0;
    int len[6] = {};
};

// The lengths add up to 24, 6, 24 and 24. A changed pattern must still divide kStylePeriods, or
// dashes would jump where the count wraps.
Style StyleOf(UINT style) {
    switch (style) {
    case PS_DASH:
        return Style{2, {18, 6}};
    case PS_DOT:
        return Style{2, {3, 3}};
    case PS_DASHDOT:
        return Style{4, {9, 6, 3, 6}};
    case PS_DASHDOTDOT:
        return Style{6, {9, 3, 3, 3, 3, 3}};
    default:
        return Style{};
    }
}

// A multiple of every pattern's period, so the count can wrap without a jump.
constexpr int kStylePeriods = 24;

// Whether the pixel at this step of the pattern is drawn.
bool StyleOn(const Style& st, int count) {
    int period = 0;
    for (int i = 0; i < st.n; ++i) {
        period += st.len[i];
    }
    int k = count % period;
    for (int i = 0; i < st.n; ++i) {
        if (k < st.len[i]) {
            return (i % 2) == 0;
        }
        k -= st.len[i];
    }
    return true;
}

// Clipped row span of the clip box, to skip rows that cannot be drawn.
void RowRange(const DC& dc, int& y0, int& y1) {
    RECT box = dc.effClip.Box();
    y0 = std::max<int>(y0, box.top - dc.origin.y);
    y1 = std::min<int>(y1, box.bottom - dc.origin.y);
}

// A wide line: every pixel centre within width/2 of the segment (round caps).
void WideLine(DC& dc, POINT a, POINT b, int width, const Paint& p) {
    double r = width / 2.0;
    double ax = a.x, ay = a.y, dx = b.x - a.x, dy = b.y - a.y;
    double l2 = dx * dx + dy * dy, len = std::sqrt(l2);
    int y0 = static_cast<int>(std::ceil(std::min(ay, ay + dy) - r));
    int y1 = static_cast<int>(std::ceil(std::max(ay, ay + dy) + r));
    RowRange(dc, y0, y1);
    for (int y = y0; y < y1; ++y) {
        // An inverted interval stands for empty, so min and max work without a first-time case,
        // and lo <= hi later tells whether the row was hit.
        double lo = 1e300, hi = -1e300;
        auto disc = [&](double cx, double cy) {
            double v = r * r - (y - cy) * (y - cy);
            if (v >= 0) {
                double h = std::sqrt(v);
                lo = std::min(lo, cx - h);
                hi = std::max(hi, cx + h);
            }
        };
        disc(ax, ay);
        disc(ax + dx, ay + dy);
        // Equal end points have no direction, so the discs alone draw a round dot. It also means
        // dx and dy are not both zero below.
        if (len > 0) {
            double ry = y - ay;
            double blo, bhi; // perpendicular distance within r
            if (dy != 0) {
                // Solves |(x - ax) * dy - ry * dx| <= r * len for x, which is the distance to the
                // line multiplied by len. Dividing by a negative dy reverses the bounds, hence the
                // swap.
                blo = ax + (ry * dx - r * len) / dy;
                bhi = ax + (ry * dx + r * len) / dy;
                if (blo > bhi) {
                    std::swap(blo, bhi);
                }
            } else if (std::fabs(ry) <= r) {
                // On a horizontal line the distance does not depend on x, so the row is either
                // wholly within reach or, with 1 and 0 as bounds, empty.
                blo = -1e300;
                bhi = 1e300;
            } else {
                blo = 1;
                bhi = 0;
            }
            double tlo, thi; // projection within the segment
            if (dx != 0) {
                // Solves 0 <= (x - ax) * dx + ry * dy <= l2 for x, which keeps points whose foot
                // lies between the two ends. A vertical line has no x in this, so the row passes
                // or fails as a whole.
                tlo = ax + (0 - ry * dy) / dx;
                thi = ax + (l2 - ry * dy) / dx;
                if (tlo > thi) {
                    std::swap(tlo, thi);
                }
            } else if (ry * dy >= 0 && ry * dy <= l2) {
                tlo = -1e300;
                thi = 1e300;
            } else {
                tlo = 1;
                thi = 0;
            }
            double slo = std::max(blo, tlo), shi = std::min(bhi, thi);
            if (slo <= shi) {
                lo = std::min(lo, slo);
                hi = std::max(hi, shi);
            }
        }
        if (lo <= hi) {
            // Rounding both ends up gives the half-open pixel range: a right edge of exactly 12.0
            // stops at pixel 11, and 11.73 does as well.
            FillSpan(dc, y, static_cast<int>(std::ceil(lo)), static_cast<int>(std::ceil(hi)), p);
        }
    }
}

// A pen of logical width 0 or 1 stays one pixel wide at any scale. Others are scaled and limited
// to 1 to 4096, so a thick pen never shrinks to nothing.
int PenDeviceWidth(const DC& dc, const Pen& pen) {
    if (pen.log.lopnWidth.x <= 1) {
        return 1;
    }
    return std::clamp(DeviceWidth(dc, pen.log.lopnWidth.x), 1, 4096);
}

} // namespace

// Draws from a up to but not including b when the pen is one pixel wide, so joined segments don't
// paint a shared corner twice, which would show with XOR. Such a line with a equal to b draws
// nothing, while a wide one draws a dot. For dashed pens styleCount carries the pattern into the
// next segment, and callers reset it when a new figure starts.
void DrawDeviceLine(DC& dc, POINT a, POINT b, const Pen& pen, const Paint& p) {
    if (p.kind == Paint::None) {
        return;
    }
    int width = PenDeviceWidth(dc, pen);
    if (width > 1) {
        WideLine(dc, a, b, width, p); // wide pens draw solid, as on Windows
        return;
    }
    Style st = StyleOf(pen.log.lopnStyle);
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int y = a.y;
    if (dx == 0 && dy == 0) {
        return;
    }
    if (st.n == 0) {
        if (dy == 0) { // horizontal runs go through the span writer
            if (sx > 0) {
                FillSpan(dc, y, a.x, b.x, p);
            } else {
                // Going left, the start pixel is included and the end left out: from 10 to 4 this
                // fills [5, 11), pixels 5 to 10.
                FillSpan(dc, y, b.x + 1, a.x + 1, p);
            }
            return;
        }
    }
    RECT box = dc.effClip.Box();
    if (dy == 0 && st.n) { // a styled horizontal line: whole dashes through the span writer
        int b0 = box.left - dc.origin.x, b1 = box.right - dc.origin.x;
        // Visible steps counted from a, in the direction of drawing. Going left from 10 with a box
        // of [0, 8), steps 0 to 2 lie outside, so lo is 10 - 7 = 3.
        int lo = std::max(0, sx > 0 ? b0 - a.x : a.x - (b1 - 1));
        int hi = std::min(dx, sx > 0 ? b1 - a.x : a.x - b0 + 1);
        for (int i = lo; i < hi;) {
            // The skipped steps still count towards the pattern, so clipping does not shift the
            // dashes.
            int k = (dc.styleCount + i) % kStylePeriods, seg = 0;
            while (k >= st.len[seg]) {
                k -= st.len[seg];
                // Wraps because a dotted pattern repeats within the 24 steps. For dots k = 7 loses
                // 3 twice and ends at 1 in run 0, leaving 2 pixels to draw.
                seg = (seg + 1) % st.n;
            }
            int n = std::min(st.len[seg] - k, hi - i);
            int at = a.x + i * sx;
            if (seg % 2 == 0) {
                if (sx > 0) {
                    FillSpan(dc, y, at, at + n, p);
                } else {
                    FillSpan(dc, y, at - n + 1, at + 1, p);
                }
            }
            i += n;
        }
        // Advances by the full length, not the visible part, so the next segment starts at the
        // same phase however this one was clipped. Reducing dx first keeps the sum small.
        dc.styleCount = (dc.styleCount + dx % kStylePeriods) % kStylePeriods;
        return;
    }
    // Step i moves one pixel along the major axis and round(i * minor / major)
    // along the other; the end pixel (i == steps) is left out. The closed form
    // lets the steps outside the clip box be skipped.
    int steps = std::max(dx, dy);
    bool xMajor = dx >= dy;
    int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int b0 = (xMajor ? box.left - dc.origin.x : box.top - dc.origin.y);
    int b1 = (xMajor ? box.right - dc.origin.x : box.bottom - dc.origin.y);
    int start = xMajor ? a.x : a.y, dir = xMajor ? sx : sy;
    int lo = 0, hi = steps;
    // The same step limits as for dashes, applied to the major axis alone; PlotPixel still clips
    // the other axis.
    if (dir > 0) {
        lo = std::max(lo, b0 - start);
        hi = std::min(hi, b1 - start);
    } else {
        lo = std::max(lo, start - (b1 - 1));
        hi = std::min(hi, start - b0 + 1);
    }
    // m = round(i * minor / major) kept incrementally: q and r of (2 i minor + major) / 2 major.
    int64_t twoMajor = 2 * int64_t{major};
    // Starts at the first visible step without walking the earlier ones, in 64 bits because the
    // product of two lengths can exceed an int. With major 10 and minor 4, r begins at 10, is 18
    // at step 1 and 26 at step 2, where it wraps to 6 and q becomes 1, matching round(0.8).
    int64_t num = 2 * int64_t{std::max(lo, 0)} * minor + major;
    int64_t q = num / twoMajor, r = num % twoMajor;
    // The pattern as one flag per step of its common period.
    bool on[kStylePeriods];
    for (int k = 0; k < kStylePeriods; ++k) {
        // The test for n comes first because StyleOn cannot take an empty style.
        on[k] = st.n == 0 || StyleOn(st, k);
    }
    int phase = static_cast<int>((dc.styleCount + int64_t{lo}) % kStylePeriods);
    for (int i = lo; i < hi; ++i, r += 2 * int64_t{minor}) {
        // One subtraction is enough: minor is at most major, so a step adds no more than twoMajor.
        if (r >= twoMajor) {
            r -= twoMajor;
            ++q;
        }
        bool draw = on[phase];
        // The phase moves on for gaps too, so it has to be advanced before the draw test.
        if (++phase == kStylePeriods) {
            phase = 0;
        }
        if (draw) {
            int m = static_cast<int>(q);
            if (xMajor) {
                PlotPixel(dc, a.x + i * sx, a.y + m * sy, p);
            } else {
                PlotPixel(dc, a.x + m * sx, a.y + i * sy, p);
            }
        }
    }
    dc.styleCount = (dc.styleCount + steps % kStylePeriods) % kStylePeriods;
}

namespace {

DC* Begin(HDC h) {
    return GetDC_(h);
}

// Runs FinishDrawing when the enclosing function returns, by whichever path. Create it after the
// DC has been checked, since it holds a reference, and before any drawing.
struct DrawScope {
    DC& dc;
    ~DrawScope() { FinishDrawing(dc); }
};

// Gives null when no live pen is selected. The pointer belongs to the object table.
Pen* SelectedPen(DC& dc) {
    Object* o = GetObj(dc.st.pen, OBJ_PEN);
    return o ? &o->pen : nullptr;
}

// Maps two corners and sorts them, because the mapping or the caller may have them reversed. Left
// and top are never greater than right and bottom in the result, which the fill code treats as
// half-open.
RECT DeviceRect(const DC& dc, int l, int t, int r, int b) {
    POINT a = ToDevice(dc, l, t), c = ToDevice(dc, r, b);
    return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// The closed one-pixel outline of a device rectangle, each pixel once.
void OutlineRect(DC& dc, const RECT& r, const Pen& pen, const Paint& p) {
    int l = r.left, t = r.top, rr = r.right - 1, bb = r.bottom - 1;
    // In a box one pixel wide or high, opposite sides would run over the same pixels twice, so it
    // is filled once instead.
    if (rr - l < 1 || bb - t < 1) { // one or two pixels across: all border
        FillDeviceRect(dc, r.left, r.top, r.right, r.bottom, p);
        return;
    }
    // Goes round the corners in order; each side leaves out its end pixel, which the next side
    // draws first. A 4 x 3 box gets 3 + 2 + 3 + 2 = 10 pixels, its 12 less the 2 inside.
    POINT pts[5] = {{l, t}, {rr, t}, {rr, bb}, {l, bb}, {l, t}};
    dc.styleCount = 0; // each figure starts its pen pattern afresh
    for (int i = 0; i < 4; ++i) {
        DrawDeviceLine(dc, pts[i], pts[i + 1], pen, p);
    }
}

// Row spans [xl, xr] (inclusive; xl > xr when empty) of the ellipse in a
// device box, for rows [top, top + xl.size()).
void EllipseSpans(const RECT& box, int top, std::vector<int>& xl, std::vector<int>& xr) {
    int h = box.bottom - box.top;
    double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    double a = (box.right - box.left) / 2.0, b = h / 2.0;
    for (size_t i = 0; i < xl.size(); ++i) {
        xl[i] = 1;
        xr[i] = 0;
        double dy = (top + static_cast<int>(i) - cy) / b;
        double v = 1 - dy * dy;
        if (v < 0) {
            continue;
        }
        double hw = a * std::sqrt(v);
        // The small margin keeps a pixel whose centre lies exactly on the curve when the square
        // root comes out slightly short.
        xl[i] = static_cast<int>(std::ceil(cx - hw - 1e-9));
        xr[i] = static_cast<int>(std::floor(cx + hw + 1e-9));
    }
}

} // namespace

} // namespace platform::gdi

using namespace platform::gdi;
using platform::Surface;

// Packs the previous position with x in the low word and y in the high word, each cut to 16 bits.
// Failure returns 0, which a previous position of (0, 0) gives too.
DWORD MoveTo(HDC h, int x, int y) {
    POINT p;
    if (!MoveToEx(h, x, y, &p)) {
        return 0;
    }
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// The position is kept in logical units and mapped when a line is drawn. Resetting styleCount
// starts the dashes afresh for the LineTo calls that follow.
BOOL MoveToEx(HDC h, int x, int y, POINT* previous) {
    DC* dc = Begin(h);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->st.pos;
    }
    dc->st.pos = POINT{x, y};
    dc->styleCount = 0;
    return TRUE;
}

// Leaves styleCount alone, so a chain of LineTo calls continues one dash pattern. The position
// moves even when no pen is selected and nothing is drawn.
BOOL LineTo(HDC h, int x, int y) {
    DC* dc = Begin(h);
    if (!dc) {
        return FALSE;
    }
    DrawScope scope{*dc};
    if (dc->printer) {
        PrinterStroke(*dc, {ToDevice(*dc, dc->st.pos.x, dc->st.pos.y), ToDevice(*dc, x, y)}, false);
    } else if (Pen* pen = SelectedPen(*dc)) {
        DrawDeviceLine(*dc, ToDevice(*dc, dc->st.pos.x, dc->st.pos.y), ToDevice(*dc, x, y), *pen,
                       PenPaint(*dc));
    }
    dc->st.pos = POINT{x, y};
    return TRUE;
}

// Neither uses nor moves the current position. The pattern is reset once and then runs on across
// the corners, and with a one-pixel pen the very last point stays unpainted.
BOOL Polyline(HDC h, const POINT* pts, int count) {
    DC* dc = Begin(h);
    if (!dc || !pts || count < 2) {
        return FALSE;
    }
    DrawScope scope{*dc};
    if (dc->printer) {
        std::vector<POINT> dev;
        for (int i = 0; i < count; ++i) {
            dev.push_back(ToDevice(*dc, pts[i].x, pts[i].y));
        }
        PrinterStroke(*dc, dev, false);
        return TRUE;
    }
    Pen* pen = SelectedPen(*dc);
    if (!pen) {
        return TRUE;
    }
    Paint p = PenPaint(*dc);
    dc->styleCount = 0;
    POINT prev = ToDevice(*dc, pts[0].x, pts[0].y);
    for (int i = 1; i < count; ++i) {
        POINT cur = ToDevice(*dc, pts[i].x, pts[i].y);
        DrawDeviceLine(*dc, prev, cur, *pen, p);
        prev = cur;
    }
    return TRUE;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
    DC* dc = Begin(h);
    if (!dc) {
        return FALSE;
    }
    DrawScope scope{*dc};
    RECT d = DeviceRect(*dc, l, t, r, b);
    if (dc->printer) {
        PrinterShape(*dc, d, false);
        return TRUE;
    }
    Pen* pen = SelectedPen(*dc);
    Paint pp = PenPaint(*dc), bp = BrushPaint(*dc, 0);
    if (!pen || pp.kind == Paint::None) {
        // Without a border the filled area is one pixel smaller, as on Windows.
        FillDeviceRect(*dc, d.left, d.top, d.right - 1, d.bottom - 1, bp);
        return TRUE;
    }
    int w = PenDeviceWidth(*dc, *pen);
    // Centres the border on the rectangle's edge. For an edge box of 10 to 20 and a width of 3,
    // outer is 9 to 21 and inner is 12 to 18; with width 1 outer equals the original box.
    RECT outer{d.left - (w - 1) / 2, d.top - (w - 1) / 2, d.right + w / 2, d.bottom + w / 2};
    RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    if (inner.left < inner.right && inner.top < inner.bottom) {
        FillDeviceRect(*dc, inner.left, inner.top, inner.right, inner.bottom, bp);
    }
    if (w == 1) {
        // One-pixel borders go through the line code so that dashed pens keep their pattern; wider
        // ones are solid and are filled as strips.
        OutlineRect(*dc, outer, *pen, pp);
        return TRUE;
    }
    // The border is so thick that it leaves no interior, so one fill covers the box.
    if (inner.left >= inner.right || inner.top >= inner.bottom) {
        FillDeviceRect(*dc, outer.left, outer.top, outer.right, outer.bottom, pp);
        return TRUE;
    }
    // Top and bottom strips take the full width and the side strips just the rows between, so no
    // pixel is painted twice, which matters for drawing modes such as XOR.
    FillDeviceRect(*dc, outer.left, outer.top, outer.right, inner.top, pp);
    FillDeviceRect(*dc, outer.left, inner.bottom, outer.right, outer.bottom, pp);
    FillDeviceRect(*dc, outer.left, inner.top, inner.left, inner.bottom, pp);
    FillDeviceRect(*dc, inner.right, inner.top, outer.right, inner.bottom, pp);
    return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
    DC* dc = Begin(h);
    if (!dc) {
        return FALSE;
    }
    DrawScope scope{*dc};
    RECT d = DeviceRect(*dc, l, t, r, b);
    if (dc->printer) {
        PrinterShape(*dc, d, true);
        return TRUE;
    }
    Pen* pen = SelectedPen(*dc);
    Paint pp = PenPaint(*dc), bp = BrushPaint(*dc, 0);
    int w = 0;
    RECT box = d;
    // Without a border the box shrinks by one pixel, as in Rectangle, and w stays 0, which turns
    // off the border steps below.
    if (!pen || pp.kind == Paint::None) {
        box.right -= 1;
        box.bottom -= 1;
    } else {
        w = PenDeviceWidth(*dc, *pen);
        box = RECT{d.left - (w - 1) / 2, d.top - (w - 1) / 2, d.right + w / 2, d.bottom + w / 2};
    }
    if (box.right <= box.left || box.bottom <= box.top) {
        return TRUE;
    }
    // Rows that can be drawn, and around them the rows the border test looks at.
    RECT clip = dc->effClip.Box();
    int drawTop = std::max<int>(box.top, clip.top - dc->origin.y);
    int drawBottom = std::min<int>(box.bottom, clip.bottom - dc->origin.y);
    if (drawTop >= drawBottom) {
        return TRUE;
    }
    // Adds up to w rows on each side of the visible ones because the border test looks that far.
    // The vectors are sized by visible rows, not by the height of the ellipse.
    int top = std::max<int>(box.top, drawTop - w);
    int bottom = std::min<int>(box.bottom, drawBottom + w);
    std::vector<int> xl(bottom - top), xr(bottom - top);
    EllipseSpans(box, top, xl, xr);
    int n = bottom - top;
    for (int i = drawTop - top; i < drawBottom - top; ++i) {
        int y = top + i;
        if (xl[i] > xr[i]) {
            continue;
        }
        // The inside: pixels whose neighbourhood of radius w lies in the ellipse,
        // so that the border is closed and disjoint from the fill.
        int il = xl[i], ir = xr[i];
        bool inside = true;
        for (int k = -w; k <= w && inside; ++k) {
            int j = i + k;
            // Leaving the arrays here means leaving the ellipse's box, since the extra rows were
            // cut off at nothing else. Such a row is all border.
            if (j < 0 || j >= n || xl[j] > xr[j]) {
                inside = false;
                break;
            }
            il = std::max(il, xl[j]);
            ir = std::min(ir, xr[j]);
        }
        // The loop narrowed the row to columns shared by all rows within w; this takes off w more
        // on each side. In a 5 x 5 box with w = 1, row 1 has neighbours [1, 3] and [0, 4], giving
        // [1, 3] and then [2, 2]: one inside pixel with two border pixels on either side.
        il += w;
        ir -= w;
        if (!inside || il > ir) {
            FillSpan(*dc, y, xl[i], xr[i] + 1, w ? pp : bp);
            continue;
        }
        FillSpan(*dc, y, il, ir + 1, bp);
        if (w) {
            FillSpan(*dc, y, xl[i], il, pp);
            FillSpan(*dc, y, ir + 1, xr[i] + 1, pp);
        }
    }
    return TRUE;
}

// The brush must be a live handle: 0 is refused here, so BrushPaint never falls back to the
// selected brush.
int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
    DC* dc = Begin(h);
    if (!dc || !rect || !GetObj(brush, OBJ_BRUSH)) {
        return FALSE;
    }
    DrawScope scope{*dc};
    RECT d = DeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (dc->printer) {
        PrinterFillRect(*dc, d, brush);
        return TRUE;
    }
    Paint p = BrushPaint(*dc, brush);
    // The brush is copied over the destination whatever drawing mode the DC has set.
    p.rop2 = R2_COPYPEN;
    FillDeviceRect(*dc, d.left, d.top, d.right, d.bottom, p);
    return TRUE;
}

// Draws a border one device pixel thick whatever the mapping scale, using the brush and not the
// pen. Top and bottom rows include the corners, and the sides run between them.
int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
    DC* dc = Begin(h);
    if (!dc || !rect || !GetObj(brush, OBJ_BRUSH)) {
        return FALSE;
    }
    DrawScope scope{*dc};
    RECT d = DeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (d.left >= d.right || d.top >= d.bottom) {
        return TRUE;
    }
    Paint p = BrushPaint(*dc, brush);
    p.rop2 = R2_COPYPEN;
    FillDeviceRect(*dc, d.left, d.top, d.right, d.top + 1, p);
    // For a single row the bottom edge is the top edge, already painted. The same holds for a
    // single column below.
    if (d.bottom - d.top > 1) {
        FillDeviceRect(*dc, d.left, d.bottom - 1, d.right, d.bottom, p);
    }
    FillDeviceRect(*dc, d.left, d.top + 1, d.left + 1, d.bottom - 1, p);
    if (d.right - d.left > 1) {
        FillDeviceRect(*dc, d.right - 1, d.top + 1, d.right, d.bottom - 1, p);
    }
    return TRUE;
}

void InvertRect(HDC h, const RECT* rect) {
    DC* dc = Begin(h);
    if (!dc || !rect) {
        return;
    }
    DrawScope scope{*dc};
    RECT d = DeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // The colour does not matter, since R2_NOT uses the destination alone, but the kind must be
    // Solid or the fill would return at once.
    Paint p;
    p.kind = Paint::Solid;
    p.rop2 = R2_NOT;
    FillDeviceRect(*dc, d.left, d.top, d.right, d.bottom, p);
}

BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop) {
    DC* dc = Begin(h);
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    // Shifting by 2 lines up the result bits that differ only in S; if any pair differs, a source
    // is needed. 0xF0 gives 0xCC, which & 0x33 clears, so it passes; 0xCC gives 0xFF and is
    // refused.
    if (!dc || (((code >> 2) ^ code) & 0x33) != 0) {
        return FALSE; // a raster operation that needs a source
    }
    DrawScope scope{*dc};
    RECT d = DeviceRect(*dc, x, y, x + width, y + height);
    Surface* s = dc->Target();
    if (!s) {
        return FALSE;
    }
    Paint brush = BrushPaint(*dc, 0);
    // The same test for the pattern, with a shift of 4. Code 0x55 just inverts the destination and
    // does not depend on a brush, so it goes on even with a null one.
    if (brush.kind == Paint::None && (((code >> 4) ^ code) & 0x0F) != 0) {
        return TRUE; // a null brush paints nothing
    }
    for (int yy = d.top; yy < d.bottom; ++yy) {
        int sy = yy + dc->origin.y;
        const Band* band = dc->effClip.BandAt(sy);
        if (!band) {
            continue;
        }
        // Writes rows directly because FillSpan works with two-operand codes. It therefore has to
        // do its own clipping and Touch calls.
        uint32_t* row = s->pixels + static_cast<size_t>(sy) * s->stride;
        for (const Span& c : band->spans) {
            int a = std::max<int>(c.x0, d.left + dc->origin.x);
            int b = std::min<int>(c.x1, d.right + dc->origin.x);
            for (int sx = a; sx < b; ++sx) {
                uint32_t pat = brush.kind == Paint::Solid     ? brush.color
                               : brush.kind == Paint::Pattern ? brush.PatternAt(sx, sy)
                                                              : 0;
                // The source is passed as 0; the check at the top has made sure that it cannot
                // affect the result.
                row[sx] = Rop3Apply(code, pat, 0, row[sx]);
            }
            if (a < b) {
                Touch(*dc, a, sy, b);
            }
        }
    }
    return TRUE;
}

// Returns the colour after ResolveColor, which can differ from the one asked for, or CLR_INVALID
// if the point is clipped or there is no surface.
COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
    DC* dc = Begin(h);
    if (!dc) {
        return CLR_INVALID;
    }
    DrawScope scope{*dc};
    POINT d = ToDevice(*dc, x, y);
    if (!dc->Target() || !dc->effClip.Contains(d.x + dc->origin.x, d.y + dc->origin.y)) {
        return CLR_INVALID;
    }
    Paint p;
    p.kind = Paint::Solid;
    p.color = ResolveColor(*dc, color);
    PlotPixel(*dc, d.x, d.y, p);
    return ColorRefFromPixel(p.color);
}

// Points outside the clip region give CLR_INVALID even where the surface has a pixel. Nothing is
// drawn, so there is no DrawScope.
COLORREF GetPixel(HDC h, int x, int y) {
    DC* dc = Begin(h);
    if (!dc) {
        return CLR_INVALID;
    }
    POINT d = ToDevice(*dc, x, y);
    Surface* s = dc->Target();
    int sx = d.x + dc->origin.x, sy = d.y + dc->origin.y;
    if (!s || !dc->effClip.Contains(sx, sy)) {
        return CLR_INVALID;
    }
    return ColorRefFromPixel(s->pixels[static_cast<size_t>(sy) * s->stride + sx]);
}

BOOL Polygon(HDC h, const POINT* pts, int count) {
    return PolyPolygon(h, pts, &count, 1);
}

// pts holds the polygons one after another, with counts giving the length of each. All counts are
// checked before a point is read, so a bad one fails the call with nothing drawn.
BOOL PolyPolygon(HDC h, const POINT* pts, const int* counts, int polys) {
    DC* dc = Begin(h);
    if (!dc || !pts || !counts || polys < 1) {
        return FALSE;
    }
    // A 64-bit sum cannot overflow while the counts are added. More than 16777216 points are
    // refused before the copy is allocated.
    int64_t total = 0;
    for (int i = 0; i < polys; ++i) {
        if (counts[i] < 2) {
            return FALSE;
        }
        total += counts[i];
    }
    if (total > (1 << 24)) {
        return FALSE;
    }
    DrawScope scope{*dc};
    std::vector<POINT> dev(static_cast<size_t>(total));
    for (int64_t i = 0; i < total; ++i) {
        dev[i] = ToDevice(*dc, pts[i].x, pts[i].y);
    }
    if (dc->printer) {
        PrinterPolygons(*dc, dev, counts, polys);
        return TRUE;
    }
    Paint bp = BrushPaint(*dc, 0);
    if (bp.kind != Paint::None) {
        // Filled before the outline, so that the pen is drawn on top of the fill's edge.
        FillPolygons(*dc, dev.data(), counts, polys, dc->st.polyFill, bp);
    }
    Pen* pen = SelectedPen(*dc);
    Paint pp = PenPaint(*dc);
    if (pen && pp.kind != Paint::None) {
        size_t at = 0;
        for (int i = 0; i < polys; ++i) {
            dc->styleCount = 0;
            for (int k = 0; k < counts[i]; ++k) {
                // The remainder closes the figure: with 3 points the sides are 0-1, 1-2 and 2-0.
                // The dash pattern runs on around one polygon and restarts at the next.
                POINT a = dev[at + k], b = dev[at + (k + 1) % counts[i]];
                DrawDeviceLine(*dc, a, b, *pen, pp);
            }
            at += counts[i];
        }
    }
    return TRUE;
}
