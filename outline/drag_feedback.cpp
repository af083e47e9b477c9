// XOR drag feedback: shapes, the list, and the rubber bands of the drawing tools.
#include "outline/drag_feedback.h"

#include "common/colour_scheme.h"
#include "common/window_routines.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Shows temporary outlines during a drag by XORing them onto the view, so that drawing a shape a
// second time removes it. The Add methods convert font units to mapped eighths at once and append
// shapes; rectangles, ellipses and crosshairs are composed of lines, curves and marks.
// ShowFeedback then draws the shapes not yet on screen, and HideFeedback draws the visible ones
// again to erase them. Pen, MarkerSize and DC mapping must therefore be the same in both passes,
// and hiding has to come before clearing.
FeedbackList Feedback;

namespace {

int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// NaN and infinity become 0, and the clamp keeps the conversion to int defined. In the default
// rounding mode ties go to the even number, so 2.5 gives 2.
int Nearest(double v) {
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

// The handle length of a quarter circle as a share of its radius, 4/3 * (sqrt(2) - 1).
constexpr double BEZIER_CIRCLE_FACTOR = 0.552285;
constexpr double ELLIPSE_WIDENING = 0.2075;

} // namespace

// --- shapes ---

void FeedbackShape::DrawIfHidden(HDC dc) {
    // Drawing twice in XOR would erase the shape, so the flag lets a repeated call pass without
    // effect.
    if (Drawn)
        return;
    Drawn = 1;
    Draw(dc);
}

void FeedbackShape::EraseIfDrawn(HDC dc) {
    if (!Drawn)
        return;
    // The erasing pass is the same Draw call; only the flag tells the two apart.
    Drawn = 0;
    Draw(dc);
}

// Scales to eighths before the matrix is applied, as ApplyFontMatrix is given 16-bit values.
// Without an owner or with ApplyMatrix off, the scaled point is returned as it is: (10, -5) gives
// (80, -40).
PointI16 FeedbackShape::Map(int x, int y) const {
    int16_t ex = Saturate16(int64_t{x} * 8), ey = Saturate16(int64_t{y} * 8);
    if (ApplyMatrix && Owner) {
        int16_t mx = 0, my = 0;
        ApplyFontMatrix(*Owner, ex, ey, mx, my);
        return PointI16{mx, my};
    }
    return PointI16{ex, ey};
}

RECT FeedbackShape::MarkSquare(int x, int y) const {
    // Read at drawing time, so a MarkerSize changed between showing and hiding would leave the old
    // mark on screen. Without an owner the square is empty.
    int m = Owner ? Owner->MarkerSize : 0;
    RECT r;
    r.left = x - m / 2;
    r.top = y + m / 2;
    r.right = r.left + m;
    r.bottom = r.top - m;
    return r;
}

FeedbackLine::FeedbackLine(EditRecord* owner, int x1, int y1, int x2, int y2, uint8_t applyMatrix)
    : FeedbackShape(owner, applyMatrix) {
    // Mapped once, here: a later change of the font matrix does not move the line, and erasing
    // hits the same pixels.
    PointI16 a = Map(x1, y1), b = Map(x2, y2);
    X1 = a.x;
    Y1 = a.y;
    X2 = b.x;
    Y2 = b.y;
}

void FeedbackLine::Draw(HDC dc) {
    MoveToEx(dc, X1, Y1, nullptr);
    LineTo(dc, X2, Y2);
}

namespace {

struct P32 {
    int32_t x, y;
};

P32 Mid(P32 a, P32 b) {
    return P32{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

} // namespace

FeedbackCurve::FeedbackCurve(EditRecord* owner, int x0, int y0, int x1, int y1, int x2, int y2,
                             int x3, int y3, uint8_t applyMatrix)
    : FeedbackShape(owner, applyMatrix) {
    // Control keeps the points in font units, unscaled and unmapped, while Points holds the
    // polyline to draw.
    Control[0] = PointI16{Saturate16(x0), Saturate16(y0)};
    Control[1] = PointI16{Saturate16(x1), Saturate16(y1)};
    Control[2] = PointI16{Saturate16(x2), Saturate16(y2)};
    Control[3] = PointI16{Saturate16(x3), Saturate16(y3)};
    Points.reserve(FEEDBACK_CURVE_POINTS);
    // Subdivision in eighths before the matrix; each stored point is mapped.
    auto store = [&](P32 p) {
        PointI16 q{Saturate16(p.x), Saturate16(p.y)};
        if (ApplyMatrix && Owner) {
            int16_t mx = 0, my = 0;
            ApplyFontMatrix(*Owner, q.x, q.y, mx, my);
            q = PointI16{mx, my};
        }
        Points.push_back(q);
    };
    auto far = [](P32 a, P32 b) { return std::abs(a.x - b.x) > 50 || std::abs(a.y - b.y) > 50; };
    // A lambda cannot call itself by name, so the recursion sits in a local struct that borrows
    // the two lambdas by reference.
    struct Rec {
        decltype(store)& Store;
        decltype(far)& Far;
        void Run(P32 q0, P32 q1, P32 q2, P32 q3, int depth) {
            P32 m01 = Mid(q0, q1), m12 = Mid(q1, q2), m23 = Mid(q2, q3);
            P32 m012 = Mid(m01, m12), m123 = Mid(m12, m23);
            P32 m = Mid(m012, m123);
            ++depth;
            // The depth is raised before this test, so there are at most four levels: 1 + 2 + 4 +
            // 8 = 15 midpoints, 17 points with the ends. This is coarser than the display items,
            // as it splits only beyond 50 eighths.
            if (Far(q0, m) && depth < 4)
                Run(q0, m01, m012, m, depth);
            Store(m);
            if (Far(q3, m) && depth < 4)
                Run(m, m123, m23, q3, depth);
        }
    } rec{store, far};
    P32 p0{x0 * 8, y0 * 8}, p1{x1 * 8, y1 * 8}, p2{x2 * 8, y2 * 8}, p3{x3 * 8, y3 * 8};
    store(p0);
    rec.Run(p0, p1, p2, p3, 0);
    store(p3);
    PointCount = static_cast<int>(Points.size());
}

void FeedbackCurve::Draw(HDC dc) {
    if (PointCount <= 0)
        return;
    POINT pts[FEEDBACK_CURVE_POINTS];
    // The count is cut to the size of the stack array, whatever the vector holds.
    int n = std::min(PointCount, FEEDBACK_CURVE_POINTS);
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{Points[i].x, Points[i].y};
    Polyline(dc, pts, n);
}

FeedbackCircle::FeedbackCircle(EditRecord* owner, int x, int y, uint8_t applyMatrix)
    : FeedbackShape(owner, applyMatrix) {
    PointI16 p = Map(x, y);
    X = p.x;
    Y = p.y;
}

void FeedbackCircle::Draw(HDC dc) {
    RECT r = MarkSquare(X, Y);
    // The null brush keeps the inside out of the XOR, so only the rim changes pixels.
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old);
}

FeedbackSquare::FeedbackSquare(EditRecord* owner, int x, int y, uint8_t applyMatrix)
    : FeedbackShape(owner, applyMatrix) {
    PointI16 p = Map(x, y);
    X = p.x;
    Y = p.y;
}

void FeedbackSquare::Draw(HDC dc) {
    RECT r = MarkSquare(X, Y);
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old);
}

FeedbackCross::FeedbackCross(EditRecord* owner, int x, int y, uint8_t applyMatrix)
    : FeedbackShape(owner, applyMatrix) {
    PointI16 p = Map(x, y);
    X = p.x;
    Y = p.y;
}

void FeedbackCross::Draw(HDC dc) {
    // Multiplying first keeps the fraction: a MarkerSize of 8 gives 48 / 10 = 4, whereas 6 / 10
    // alone would be 0.
    int arm = (Owner ? Owner->MarkerSize : 0) * 6 / 10;
    // Four arms from the centre (in XOR the pixels the arms share cancel,
    // and drawing the cross again still restores every pixel).
    MoveToEx(dc, X, Y, nullptr);
    LineTo(dc, X + arm, Y);
    MoveToEx(dc, X, Y, nullptr);
    LineTo(dc, X - arm, Y);
    MoveToEx(dc, X, Y, nullptr);
    LineTo(dc, X, Y + arm);
    MoveToEx(dc, X, Y, nullptr);
    LineTo(dc, X, Y - arm);
}

// --- the list ---

void FeedbackList::ClearFeedback() {
    // Nothing is drawn here, so shapes still visible must be erased with HideFeedback first or
    // their pixels stay.
    Shapes.clear();
}

namespace {

// Sets up pen and XOR mode once for the whole list, and restores both so that ordinary painting on
// this DC is not affected.
template <class F> void DrawShapes(FeedbackList& list, HDC dc, F each) {
    HGDIOBJ oldPen = SelectObject(dc, GreyDottedPen ? GreyDottedPen : GetStockObject(BLACK_PEN));
    int oldRop = SetROP2(dc, R2_XORPEN);
    for (auto& s : list.Shapes)
        each(*s);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldPen);
}

} // namespace

void FeedbackList::ShowFeedback(HDC dc) {
    // May be called again after shapes were added: those already drawn are skipped and only the
    // new ones appear.
    DrawShapes(*this, dc, [dc](FeedbackShape& s) { s.DrawIfHidden(dc); });
    Shown = 1;
}

void FeedbackList::HideFeedback(HDC dc) {
    if (!Shown)
        return;
    DrawShapes(*this, dc, [dc](FeedbackShape& s) { s.EraseIfDrawn(dc); });
    Shown = 0;
}

void FeedbackList::AddFeedbackLine(int x1, int y1, int x2, int y2, uint8_t applyMatrix) {
    Shapes.push_back(std::make_unique<FeedbackLine>(Owner, x1, y1, x2, y2, applyMatrix));
}

void FeedbackList::AddFeedbackCurve(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                                    uint8_t applyMatrix) {
    Shapes.push_back(
        std::make_unique<FeedbackCurve>(Owner, x0, y0, x1, y1, x2, y2, x3, y3, applyMatrix));
}

void FeedbackList::AddFeedbackQuarterArc(int sx, int sy, int cx, int cy, int ex, int ey,
                                         uint8_t applyMatrix) {
    // (cx, cy) is the corner where the end tangents meet, and each handle runs the factor's share
    // of the way to it. From (0, 100) by corner (100, 100) to (100, 0) the handles are (55, 100)
    // and (100, 55). The start must share a coordinate with the corner, or nothing is added.
    const double k = BEZIER_CIRCLE_FACTOR;
    if (sy == cy)
        AddFeedbackCurve(sx, sy, sx + Nearest((cx - sx) * k), sy, ex, ey + Nearest((cy - ey) * k),
                         ex, ey, applyMatrix);
    if (sx == cx)
        AddFeedbackCurve(sx, sy, sx, sy + Nearest((cy - sy) * k), ex + Nearest((cx - ex) * k), ey,
                         ex, ey, applyMatrix);
}

void FeedbackList::AddFeedbackCircle(int x, int y, uint8_t applyMatrix) {
    Shapes.push_back(std::make_unique<FeedbackCircle>(Owner, x, y, applyMatrix));
}

void FeedbackList::AddFeedbackSquare(int x, int y, uint8_t applyMatrix) {
    Shapes.push_back(std::make_unique<FeedbackSquare>(Owner, x, y, applyMatrix));
}

void FeedbackList::AddFeedbackCross(int x, int y, uint8_t applyMatrix) {
    Shapes.push_back(std::make_unique<FeedbackCross>(Owner, x, y, applyMatrix));
}

void FeedbackList::AddFeedbackCrosshair(int x, int y, uint8_t applyMatrix) {
    // One span serves both axes, so the two lines cross the whole glyph space through (x, y).
    GlyphSpan span = Owner ? GlyphSpaceSpan(*Owner) : GlyphSpan{};
    AddFeedbackLine(x, span.Low, x, span.High, applyMatrix);
    AddFeedbackLine(span.Low, y, span.High, y, applyMatrix);
}

void FeedbackList::AddBox(int left, int bottom, int right, int top) {
    // Each edge starts where the previous one ended. GDI lines omit their last pixel, so a corner
    // is not XORed twice by the edges.
    AddFeedbackLine(left, bottom, right, bottom, 1);
    AddFeedbackLine(right, bottom, right, top, 1);
    AddFeedbackLine(right, top, left, top, 1);
    AddFeedbackLine(left, top, left, bottom, 1);
    AddFeedbackSquare(left, bottom, 1);
    AddFeedbackSquare(right, bottom, 1);
    AddFeedbackSquare(right, top, 1);
    AddFeedbackSquare(left, top, 1);
}

void FeedbackList::AddFeedbackRectangle(int x0, int y0, int x1, int y1, bool fromCentre,
                                        bool square) {
    // The leg of a square whose diagonal is the drag length: a drag by (30, 40) is 50 long and
    // gives 35.
    int h = Nearest(PointDistance(x0, y0, x1, y1) * std::sqrt(0.5));
    int ax, ay, bx, by;
    if (fromCentre) {
        if (IsShiftDown()) {
            // Here h is half the side, so the corners lie about as far from the centre as the drag
            // point.
            ax = x0 - h;
            ay = y0 - h;
            bx = x0 + h;
            by = y0 + h;
        } else {
            // The opposite corner is the drag point mirrored in the centre: centre 10 and drag 30
            // give -10.
            ax = x0 - (x1 - x0);
            ay = y0 - (y1 - y0);
            bx = x1;
            by = y1;
        }
    } else {
        ax = x0;
        ay = y0;
        bx = x1;
        by = y1;
        if (square) {
            // The square grows toward the pointer; an offset of zero counts as positive.
            bx = x0 + (x1 < x0 ? -std::abs(h) : std::abs(h));
            by = y0 + (y1 < y0 ? -std::abs(h) : std::abs(h));
        }
    }
    int left = std::min(ax, bx), right = std::max(ax, bx);
    int bottom = std::min(ay, by), top = std::max(ay, by);
    AddBox(left, bottom, right, top);
    // Halving the width instead of the sum rounds toward the left and bottom edges, also for
    // negative coordinates: -5..0 gives -3.
    AddFeedbackCross(left + (right - left) / 2, bottom + (top - bottom) / 2, 1);
}

void FeedbackList::AddFeedbackEllipse(int x0, int y0, int x1, int y1, bool fromCentre,
                                      bool circle) {
    int dx = x1 - x0, dy = y1 - y0;
    const double w = ELLIPSE_WIDENING;
    int h = Nearest(PointDistance(x0, y0, x1, y1) * std::sqrt(0.5));
    int ax, ay, bx, by;
    if (fromCentre) {
        if (circle) {
            // For a diagonal drag this agrees with the free ellipse: (100, 100) gives h = 100.
            ax = x0 - h;
            ay = y0 - h;
            bx = x0 + h;
            by = y0 + h;
        } else {
            ax = x0 - dx;
            ay = y0 - dy;
            bx = x1;
            by = y1;
        }
    } else {
        AddFeedbackCross(x0, y0, 1);
        if (circle) {
            int u = dx < 0 ? -std::abs(h) : std::abs(h);
            int t = dy < 0 ? -std::abs(h) : std::abs(h);
            // The end point is moved before the widening below, so that both axes grow by the same
            // amount and the circle stays round.
            x1 = x0 + u;
            y1 = y0 + t;
            dx = u;
            dy = t;
        }
        // The box becomes about 1.415 times the drag, close to sqrt(2), so the ellipse passes near
        // the corners of the dragged box. A drag from (0, 0) to (100, 100) gives -21..121. The
        // signed offsets push outward for leftward and downward drags too.
        ax = x0 - Nearest(dx * w);
        ay = y0 - Nearest(dy * w);
        bx = x1 + Nearest(dx * w);
        by = y1 + Nearest(dy * w);
    }
    int left = std::min(ax, bx), right = std::max(ax, bx);
    int bottom = std::min(ay, by), top = std::max(ay, by);
    int mx = left + (right - left) / 2, my = bottom + (top - bottom) / 2;
    // Top to right, right to bottom, bottom to left, left to top.
    AddFeedbackQuarterArc(mx, top, right, top, right, my, 1);
    // Each quarter starts at the exact point where the previous one ended, so rounding leaves no
    // gap between them.
    AddFeedbackQuarterArc(right, my, right, bottom, mx, bottom, 1);
    AddFeedbackQuarterArc(mx, bottom, left, bottom, left, my, 1);
    AddFeedbackQuarterArc(left, my, left, top, mx, top, 1);
    // The squares mark the four joints of the quarters, which are the extremes of the ellipse
    // before the matrix is applied.
    AddFeedbackSquare(mx, top, 1);
    AddFeedbackSquare(right, my, 1);
    AddFeedbackSquare(mx, bottom, 1);
    AddFeedbackSquare(left, my, 1);
    AddFeedbackCross(mx, my, 1);
}
