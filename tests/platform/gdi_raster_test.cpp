/*
 * Draws lines, shapes, polygons and patterns and checks which pixels change, mostly on a Canvas
 * whose pixel vector is the surface itself. Many checks count pixels of one colour and then probe
 * both sides of an edge, since right and bottom edges are left out. Tests that need an offset
 * client, several visible rectangles or a surface that changes under the DC build the
 * platform::Surface themselves. Pens and brushes are usually swapped for stock ones before
 * deletion, because a selected object is freed only once deselected.
 */
#include "gdi_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A picture that is not uniform, so that XOR mistakes cannot hide.
void PaintBackground(Canvas& c) {
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // The top byte stays zero, as in pixels the DC draws, so whole words can be compared.
            c.pixels[static_cast<size_t>(y) * c.width + x] =
                static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                static_cast<uint32_t>((y * 13) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
        }
    }
}

// Counts the positions that differ. Both vectors must be equally long, because only the size of a
// is used.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

// Gives five corners in the order a pen would draw the star, so the edges cross and wind twice
// around the centre.
std::vector<POINT> Star(int cx, int cy, int r) {
    std::vector<POINT> pts;
    for (int i = 0; i < 5; ++i) {
        // Starts at the top, since y grows downwards, and turns 144 degrees each step. Star(50,
        // 50, 45) begins at (50, 5).
        double a = -M_PI / 2 + i * 4 * M_PI / 5; // every second corner of a pentagon
        pts.push_back(POINT{cx + static_cast<LONG>(std::lround(r * std::cos(a))),
                            cy + static_cast<LONG>(std::lround(r * std::sin(a)))});
    }
    return pts;
}

} // namespace

TEST(GdiRaster, FillRectCoversExactlyTheRectangle) {
    Canvas c(20, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{2, 3, 7, 5};
    FillRect(c.dc, &r, red);
    // 5 columns by 2 rows; column 7 and row 5 are already outside.
    EXPECT_EQ(c.CountOf(0x00FF0000), 10);
    EXPECT_EQ(c.At(2, 3), 0x00FF0000u);
    EXPECT_EQ(c.At(6, 4), 0x00FF0000u);
    EXPECT_EQ(c.At(7, 4), kWhitePx);
    EXPECT_EQ(c.At(6, 5), kWhitePx);
    DeleteObject(red);
}

TEST(GdiRaster, LineToLeavesOutItsEndPixel) {
    Canvas c(20, 20);
    MoveTo(c.dc, 2, 2);
    LineTo(c.dc, 10, 2);
    // x runs from 2 to 9, which is 8 pixels.
    EXPECT_EQ(c.CountOtherThan(kWhitePx), 8);
    EXPECT_EQ(c.At(9, 2), kBlackPx);
    EXPECT_EQ(c.At(10, 2), kWhitePx);
    MoveTo(c.dc, 0, 5);
    LineTo(c.dc, 7, 12);
    // The diagonal adds 7 pixels, (0, 5) to (6, 11), to the first 8.
    EXPECT_EQ(c.CountOtherThan(kWhitePx), 15);
    EXPECT_EQ(c.At(6, 11), kBlackPx);
    EXPECT_EQ(c.At(7, 12), kWhitePx);
    // A closed polyline touches each corner once.
    Canvas d(20, 20);
    POINT box[5] = {{2, 2}, {12, 2}, {12, 8}, {2, 8}, {2, 2}};
    // XOR with a white pen turns white to black, and a second touch would turn it back. A corner
    // drawn twice would therefore be missing from the count.
    SetROP2(d.dc, R2_XORPEN);
    SelectObject(d.dc, GetStockObject(WHITE_PEN));
    Polyline(d.dc, box, 5);
    // The four sides are 10, 6, 10 and 6 pixels, each without its end point, which the next side
    // draws.
    EXPECT_EQ(d.CountOf(kBlackPx), 32);
}

TEST(GdiRaster, DrawingTwiceInAnXorModeRestoresEveryPixel) {
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(150, 150, 150));
    HPEN solid = CreatePen(PS_SOLID, 0, RGB(10, 200, 30));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(255, 0, 255));
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(90, 60, 30));
    std::vector<POINT> star = Star(60, 50, 40);
    using Shape = std::function<void(HDC)>;
    const Shape shapes[] = {
        [](HDC dc) {
            MoveTo(dc, 3, 4);
            LineTo(dc, 117, 93);
            LineTo(dc, 5, 90);
            LineTo(dc, 3, 4);
        },
        [](HDC dc) {
            POINT p[4] = {{0, 0}, {119, 1}, {60, 99}, {1, 0}};
            Polyline(dc, p, 4);
        },
        [](HDC dc) { Rectangle(dc, 10, 10, 110, 90); },
        [](HDC dc) { Rectangle(dc, 110, 90, 10, 10); },
        [](HDC dc) { Ellipse(dc, 5, 8, 100, 77); },
        [&](HDC dc) { Polygon(dc, star.data(), static_cast<int>(star.size())); },
    };
    const HPEN pens[] = {dotted, solid, wide, dashed};
    // These modes undo themselves: d ^ p ^ p is d again, and so is a pixel inverted twice.
    const int modes[] = {R2_XORPEN, R2_NOTXORPEN, R2_NOT};
    for (int mode : modes) {
        for (HPEN pen : pens) {
            for (size_t i = 0; i < std::size(shapes); ++i) {
                Canvas c(120, 100);
                PaintBackground(c);
                std::vector<uint32_t> before = c.pixels;
                SelectObject(c.dc, pen);
                // Shapes at even positions get the brush and the others a null brush, so both
                // filled and hollow outlines are covered.
                SelectObject(c.dc, i % 2 ? GetStockObject(NULL_BRUSH) : brush);
                SetROP2(c.dc, mode);
                shapes[i](c.dc);
                // Makes sure the first pass drew something; otherwise the comparison after the
                // second pass would prove nothing.
                EXPECT_GT(Differences(c.pixels, before), 0) << "mode " << mode << " shape " << i;
                shapes[i](c.dc);
                EXPECT_EQ(Differences(c.pixels, before), 0) << "mode " << mode << " shape " << i;
                // Puts stock objects back so that the shared pens and brush are free to be deleted
                // after the loops.
                SelectObject(c.dc, GetStockObject(BLACK_PEN));
                SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
            }
        }
    }
    for (HGDIOBJ o :
         {HGDIOBJ(dotted), HGDIOBJ(solid), HGDIOBJ(wide), HGDIOBJ(dashed), HGDIOBJ(brush)}) {
        DeleteObject(o);
    }
}

TEST(GdiRaster, DottedPenLeavesItsGapsUntouched) {
    for (int bkMode : {OPAQUE, TRANSPARENT}) {
        Canvas c(40, 5);
        SetBkMode(c.dc, bkMode);
        // Red would show if the gaps were painted in the background colour, which must not happen
        // even in OPAQUE mode.
        SetBkColor(c.dc, RGB(255, 0, 0));
        HPEN dot = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
        SelectObject(c.dc, dot);
        MoveTo(c.dc, 0, 2);
        LineTo(c.dc, 36, 2);
        // 3 on, 3 off from the start of the line.
        for (int x = 0; x < 36; ++x) {
            // x 0 to 2 gives x / 3 = 0, black; x 3 to 5 gives 1, a gap; the pattern repeats every
            // 6 pixels.
            EXPECT_EQ(c.At(x, 2), (x / 3) % 2 == 0 ? kBlackPx : kWhitePx) << x;
        }
        EXPECT_EQ(c.CountOf(0x00FF0000), 0);
        SelectObject(c.dc, GetStockObject(BLACK_PEN));
        DeleteObject(dot);
    }
}

TEST(GdiRaster, WidePenDrawsAThickLine) {
    Canvas c(60, 40);
    HPEN wide = CreatePen(PS_SOLID, 6, RGB(0, 0, 0));
    SelectObject(c.dc, wide);
    MoveTo(c.dc, 10, 20);
    LineTo(c.dc, 50, 20);
    int column = 0;
    for (int y = 0; y < 40; ++y) {
        // Measured at x = 30, halfway along, where the shape of the line's ends has no influence.
        column += c.At(30, y) == kBlackPx;
    }
    EXPECT_EQ(column, 6);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

TEST(GdiRaster, RectangleBorderInsideAndNullPenOnePixelSmaller) {
    Canvas c(30, 30);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    SelectObject(c.dc, GetStockObject(WHITE_PEN));
    SetBkColor(c.dc, RGB(0, 0, 0));
    Rectangle(c.dc, 2, 2, 12, 8); // 10 x 6 with a white border: 6 x 2... inside black
    // The box is 10 x 6, and the white border takes one pixel from each side, leaving 8 x 4 black.
    EXPECT_EQ(c.CountOf(kBlackPx), 8 * 4);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 15, 15, 25, 21);
    // Without a pen the fill is one pixel short on the right and bottom: x 15 to 23 and y 15 to
    // 19, so 9 * 5.
    EXPECT_EQ(c.CountOf(kBlackPx), 8 * 4 + 9 * 5);
    EXPECT_EQ(c.At(23, 19), kBlackPx);
    EXPECT_EQ(c.At(24, 19), kWhitePx);
    EXPECT_EQ(c.At(23, 20), kWhitePx);
}

TEST(GdiRaster, EllipseStaysInsideItsBox) {
    Canvas c(50, 50);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(c.dc, 10, 10, 40, 30);
    // The starting values lie outside the canvas, so the first black pixel replaces all four, and
    // they fail the checks if nothing was drawn.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            if (c.At(x, y) == kBlackPx) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    EXPECT_EQ(minX, 10);
    // The box ends at 40 and 30, and both edges are left out.
    EXPECT_EQ(maxX, 39);
    EXPECT_EQ(minY, 10);
    EXPECT_EQ(maxY, 29);
    EXPECT_EQ(c.At(10, 10), kWhitePx); // corners stay outside
    EXPECT_EQ(c.At(25, 20), kBlackPx);
}

TEST(GdiRaster, FillRulesOnASelfOverlappingStar) {
    std::vector<POINT> star = Star(50, 50, 45);
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(100, 100);
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(c.dc, mode);
        Polygon(c.dc, star.data(), 5);
        // The centre is wound around twice. That is an even number, so ALTERNATE leaves it open,
        // but it is not zero, so WINDING fills it.
        EXPECT_EQ(c.At(50, 50), mode == WINDING ? kBlackPx : kWhitePx) << mode;
        EXPECT_EQ(c.At(50, 10), kBlackPx) << mode; // a point of the star
        EXPECT_EQ(c.At(2, 2), kWhitePx) << mode;
    }
}

TEST(GdiRaster, PolygonFillsPixelsWhoseCentreIsInside) {
    Canvas c(20, 20);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    POINT sq[4] = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};
    Polygon(c.dc, sq, 4);
    // Centres at x + 0.5 and y + 0.5 are inside for x 2 to 11 and y 3 to 8, giving 10 * 6 pixels.
    EXPECT_EQ(c.CountOf(kBlackPx), 60);
    EXPECT_EQ(c.At(2, 3), kBlackPx);
    EXPECT_EQ(c.At(11, 8), kBlackPx);
    EXPECT_EQ(c.At(12, 8), kWhitePx);
}

TEST(GdiRaster, PolyPolygonTakesManyPointsAndPolygons) {
    Canvas c(600, 600);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(c.dc, WINDING);
    // 256 squares of 4 points and one circle of 8001 - 1024 points.
    std::vector<POINT> pts;
    std::vector<int> counts;
    for (int i = 0; i < 255; ++i) {
        // Squares of 10 pixels every 20 pixels, 16 to a row, with white gaps of 10 between them.
        int x = (i % 16) * 20, y = (i / 16) * 20;
        pts.insert(pts.end(), {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}});
        counts.push_back(4);
    }
    // The squares use 255 * 4 = 1020 points, so the circle gets 6981.
    int n = 8001 - static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        pts.push_back(POINT{450 + static_cast<LONG>(std::lround(100 * std::cos(a))),
                            450 + static_cast<LONG>(std::lround(100 * std::sin(a)))});
    }
    counts.push_back(n);
    ASSERT_EQ(pts.size(), 8001u);
    ASSERT_EQ(counts.size(), 256u);
    // The points form one flat list, and counts says how many belong to each polygon. Its sum must
    // equal the number of points.
    EXPECT_TRUE(PolyPolygon(c.dc, pts.data(), counts.data(), 256));
    EXPECT_EQ(c.At(5, 5), kBlackPx);
    // Column 15 of row 14 is square 14 * 16 + 15 = 239.
    EXPECT_EQ(c.At(305, 285), kBlackPx); // the last square: (15, 15) * 20 + 5 ... row 15 has 15
    EXPECT_EQ(c.At(450, 450), kBlackPx);
    EXPECT_EQ(c.At(15, 15), kWhitePx);
    int squares = 255 * 100;
    // The circle starts at 350 and the squares end at 310 at most, so they cannot overlap and can
    // simply be subtracted.
    int disc = c.CountOf(kBlackPx) - squares;
    // The exact area is about 31416; the tolerance allows for pixels along the edge.
    EXPECT_NEAR(disc, M_PI * 100 * 100, 400);
}

TEST(GdiRaster, ClippingToVisibleRectsAndClipRegions) {
    std::vector<uint32_t> px(40 * 40, kWhitePx);
    platform::Surface s{40, 40, 40, px.data()};
    // The window's client starts at (5, 5); only two strips of it are visible.
    HDC dc =
        platform::CreateWindowSurfaceDC(&s, POINT{5, 5}, {RECT{5, 5, 15, 35}, RECT{25, 5, 35, 35}});
    // In client coordinates and larger than the surface on all sides, so only the clipping limits
    // the fill.
    RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int black = 0;
    for (uint32_t p : px) {
        black += p == kBlackPx;
    }
    EXPECT_EQ(black, 2 * 10 * 30);
    // (20, 20) on the surface lies between the strips.
    EXPECT_EQ(px[20 * 40 + 20], kWhitePx);
    // Own clip: intersect and exclude in logical units of the window.
    std::fill(px.begin(), px.end(), kWhitePx);
    // Client 0 to 20 is surface 5 to 25. The second strip starts at 25, so only the first stays
    // visible, 10 wide and 20 high.
    IntersectClipRect(dc, 0, 0, 20, 20);
    ExcludeClipRect(dc, 0, 0, 5, 5);
    RECT box;
    // The excluded corner makes the shape complex, while the box is still given in client
    // coordinates.
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10); // the visible strips end there
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    black = 0;
    for (uint32_t p : px) {
        black += p == kBlackPx;
    }
    EXPECT_EQ(black, 10 * 20 - 25);
    // A null region removes the DC's own clip but not the visible rectangles, and two separate
    // strips are still complex.
    SelectClipRgn(dc, 0);
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    platform::DeleteWindowSurfaceDC(dc);
}

namespace {
// The hook is a plain function without a context argument, so it leaves its results in these
// globals for the test to read.
RECT lastTouched;
int drawnCalls = 0;
void OnDrawn(const platform::Surface*, const RECT& r) {
    lastTouched = r;
    ++drawnCalls;
}
} // namespace

TEST(GdiRaster, WindowDrawingReportsTheTouchedRectangle) {
    std::vector<uint32_t> px(50 * 50, kWhitePx);
    platform::Surface s{50, 50, 50, px.data()};
    HDC dc = platform::CreateWindowSurfaceDC(&s, POINT{10, 20}, {RECT{0, 0, 50, 50}});
    platform::SetSurfaceDrawnHook(OnDrawn);
    // Reset here because the counter is a global that keeps its value between runs.
    drawnCalls = 0;
    MoveTo(dc, 1, 2);
    LineTo(dc, 6, 2);
    EXPECT_EQ(drawnCalls, 1);
    // The line covers client x 1 to 5 in row 2. The origin (10, 20) moves it to surface x 11 to 15
    // in row 22, with right and bottom one past the last pixel.
    EXPECT_EQ(lastTouched.left, 11);
    EXPECT_EQ(lastTouched.top, 22);
    EXPECT_EQ(lastTouched.right, 16);
    EXPECT_EQ(lastTouched.bottom, 23);
    // A memory DC reports nothing.
    HDC mem = CreateCompatibleDC(dc);
    Rectangle(mem, 0, 0, 1, 1);
    EXPECT_EQ(drawnCalls, 1);
    // The hook is global and would go on being called for later drawing if it stayed set.
    platform::SetSurfaceDrawnHook(nullptr);
    DeleteDC(mem);
    platform::DeleteWindowSurfaceDC(dc);
}

TEST(GdiRaster, Rop2TruthTable) {
    const uint32_t d = 0x00F0CC55, p = 0x00AA33C3;
    // Indexed by the mode itself. The codes run from 1 to 16, so slot 0 is only a filler.
    // R2_XORPEN, 7, gives F0 ^ AA, CC ^ 33 and 55 ^ C3, which is 0x005AFF96.
    const uint32_t expect[17] = {0,      0,     ~(d | p), d & ~p, ~p,       p & ~d,
                                 ~d,     d ^ p, ~(d & p), d & p,  ~(d ^ p), d,
                                 d | ~p, p,     p | ~d,   d | p,  ~0u};
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        Canvas c(2, 1, d);
        HPEN pen = CreatePen(PS_SOLID, 0, RGB(0xAA, 0x33, 0xC3));
        SelectObject(c.dc, pen);
        SetROP2(c.dc, mode);
        MoveTo(c.dc, 0, 0);
        // Draws just one pixel, as the end is left out; the second pixel must keep d in every
        // mode.
        LineTo(c.dc, 1, 0);
        EXPECT_EQ(c.At(0, 0), expect[mode] & 0x00FFFFFF) << mode;
        EXPECT_EQ(c.At(1, 0), d) << mode;
        SelectObject(c.dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST(GdiRaster, SetPixelAndGetPixel) {
    Canvas c(4, 4);
    EXPECT_EQ(SetPixel(c.dc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(10, 20, 30));
    EXPECT_EQ(c.At(1, 2), 0x000A141Eu);
    // Coordinates stop at 3, so x = 4 is already outside and yields CLR_INVALID.
    EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, -1, 0, 0), CLR_INVALID);
}

TEST(GdiRaster, PatternBrushTilesFromTheBrushOrigin) {
    // A 2 x 2 checker in Win16 mono layout: rows of one 16-bit word.
    const uint8_t bits[4] = {0x80, 0, 0x40, 0};
    HBITMAP pat = CreateBitmap(2, 2, 1, 1, bits);
    HBRUSH br = CreatePatternBrush(pat);
    DeleteObject(pat); // the brush keeps its own copy
    Canvas c(6, 2);
    SetTextColor(c.dc, RGB(255, 0, 0)); // mono patterns: 0 bits in the text colour
    SetBkColor(c.dc, RGB(0, 0, 255));   // 1 bits in the background colour
    RECT r{0, 0, 6, 2};
    FillRect(c.dc, &r, br);
    // The top bit of the first row is 1, so (0, 0) takes the background colour, blue.
    EXPECT_EQ(c.At(0, 0), 0x000000FFu);
    EXPECT_EQ(c.At(1, 0), 0x00FF0000u);
    EXPECT_EQ(c.At(0, 1), 0x00FF0000u);
    EXPECT_EQ(c.At(1, 1), 0x000000FFu);
    // Shifts the tiles right by one. Pixel 0 now needs pattern column -1, which has to wrap round
    // to column 1.
    SetBrushOrg(c.dc, 1, 0);
    FillRect(c.dc, &r, br);
    EXPECT_EQ(c.At(0, 0), 0x00FF0000u);
    EXPECT_EQ(c.At(1, 0), 0x000000FFu);
    DeleteObject(br);
}

TEST(GdiRaster, ExtremeCoordinatesAreClippedSafely) {
    Canvas c(50, 50);
    HPEN wide = CreatePen(PS_SOLID, 1000000, RGB(0, 0, 0));
    HPEN dot = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    // Close to the largest int, so that a width such as 2 * big no longer fits in 32 bits.
    const int big = 0x7FFFFFF0;
    SelectObject(c.dc, dot);
    MoveTo(c.dc, -big, -big);
    // The line spans some four billion pixels, far too many to step through, yet the part on the
    // canvas must still appear.
    LineTo(c.dc, big, big);
    EXPECT_GT(c.CountOf(kBlackPx), 0);
    Rectangle(c.dc, -big, -big, big, big);
    Ellipse(c.dc, -big, -big, big, big);
    SelectObject(c.dc, wide);
    MoveTo(c.dc, -big, 10);
    LineTo(c.dc, big, 10);
    // The pen is a million pixels wide, so the line covers the whole canvas whatever was drawn
    // before.
    EXPECT_EQ(c.CountOf(kBlackPx), 50 * 50);
    POINT tri[3] = {{-big, -big}, {big, 0}, {0, big}};
    // The result is not checked from here on; the calls only have to return without failing.
    Polygon(c.dc, tri, 3);
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExt(c.dc, 1, 1);
    // The scale multiplies coordinates that are already near the limit by 100000, so the
    // conversion itself exceeds 32 bits.
    SetViewportExt(c.dc, 100000, 100000);
    Rectangle(c.dc, -big, -big, big, big);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    DeleteObject(dot);
}

TEST(GdiRaster, AScreenThatShrankIsNeverWrittenPastItsEnd) {
    std::vector<uint32_t> px(40 * 40, kWhitePx);
    platform::Surface s{40, 40, 40, px.data()};
    HDC dc = platform::CreateWindowSurfaceDC(&s, POINT{0, 0}, {RECT{0, 0, 40, 40}});
    std::vector<uint32_t> small(10 * 10, kWhitePx);
    // The DC was given the address of s, so this assignment changes the surface beneath it while
    // its visible rectangle is still 40 x 40.
    s = platform::Surface{10, 10, 10, small.data()}; // the backend resized its screen
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Index 99 is (9, 9), the last pixel of the new surface, so the fill reaches its end.
    EXPECT_EQ(small[99], kBlackPx);
    MoveTo(dc, 0, 0);
    LineTo(dc, 39, 39);
    TextOut(dc, 0, 0, "WWWW", 4);
    // The old buffer stays white, which shows that the DC reads the pixel pointer from the surface
    // when it draws.
    EXPECT_EQ(px[0], kWhitePx);
    platform::DeleteWindowSurfaceDC(dc);
}
