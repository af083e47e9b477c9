/*
 * Checks how a DC turns logical coordinates into device pixels and back, by setting modes, extents
 * and origins on memory DCs and comparing the converted points with worked values. The first tests
 * cover the arithmetic and its rounding, later ones the isotropic adjustment, the fixed modes and
 * saved states. The last one draws through a mapping onto a Canvas to show that painting obeys the
 * same conversion. The mode has to be set before the extents, because fixed modes ignore extents.
 */
#include "gdi_canvas.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the DC settings, a point to convert and the pixel it must reach. The
// extents have no effect in MM_TEXT and MM_TWIPS, so those rows just give 1.
struct MappingCase {
    int mode;
    SIZE winExt, vpExt;
    POINT winOrg, vpOrg;
    POINT logical, device; // LPtoDP(logical) == device
};

// Rounding is to nearest with halves away from zero, in both directions.
const MappingCase kCases[] = {
    {MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {17, -4}, {17, -4}},
    {MM_TEXT, {1, 1}, {1, 1}, {10, 20}, {3, 4}, {17, -4}, {10, -20}},
    {MM_ANISOTROPIC, {2000, 2000}, {50, -50}, {0, 0}, {200, 150}, {1000, 1000}, {225, 125}},
    // 20 * 50 / 2000 = 0.5 -> 1 and -0.5 -> -1 (away from zero)
    {MM_ANISOTROPIC, {2000, 2000}, {50, -50}, {0, 0}, {0, 0}, {20, 20}, {1, -1}},
    {MM_ANISOTROPIC, {2000, 2000}, {50, -50}, {0, 0}, {0, 0}, {-20, -20}, {-1, 1}},
    {MM_ANISOTROPIC, {2000, 2000}, {50, -50}, {0, 0}, {0, 0}, {19, 21}, {0, -1}},
    {MM_ANISOTROPIC, {3, 3}, {1, 1}, {0, 0}, {0, 0}, {4, -5}, {1, -2}},
    // Large logical values need 64-bit intermediates.
    {MM_ANISOTROPIC,
     {7, 7},
     {30000, 30000},
     {0, 0},
     {0, 0},
     {16000, -16000},
     {68571429, -68571429}},
    {MM_ANISOTROPIC, {2000, 100}, {77, 100}, {500, 0}, {0, 0}, {1500, 50}, {39, 50}},
    {MM_TWIPS, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {1440, 1440}, {96, -96}},
    {MM_TWIPS, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {-7, 22}, {0, -1}},
    {MM_TWIPS, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {-8, 23}, {-1, -2}},
};

} // namespace

TEST(GdiMapping, LogicalToDeviceTable) {
    for (const MappingCase& c : kCases) {
        // A new DC for each row, so that no setting carries over from the row before.
        HDC dc = CreateCompatibleDC(0);
        SetMapMode(dc, c.mode);
        SetWindowExt(dc, c.winExt.cx, c.winExt.cy);
        SetViewportExt(dc, c.vpExt.cx, c.vpExt.cy);
        SetWindowOrg(dc, c.winOrg.x, c.winOrg.y);
        SetViewportOrg(dc, c.vpOrg.x, c.vpOrg.y);
        POINT p = c.logical;
        // The result is (logical - window origin) * viewport extent / window extent + viewport
        // origin. For x = 1500 with origin 500, 1000 * 77 / 2000 = 38.5 gives 39. At 96 dots per
        // inch a pixel is 15 twips, so 22 gives -1 and 23 gives -2 with y pointing up.
        LPtoDP(dc, &p, 1);
        EXPECT_EQ(p.x, c.device.x) << "mode " << c.mode << " x " << c.logical.x;
        EXPECT_EQ(p.y, c.device.y) << "mode " << c.mode << " y " << c.logical.y;
        DeleteDC(dc);
    }
}

TEST(GdiMapping, DeviceToLogicalRoundsHalvesAwayFromZero) {
    HDC dc = CreateCompatibleDC(0);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 2000, 2000);
    // One pixel is 2.5 units across and 3.33 units up, so whole pixels land on halves and thirds
    // and exercise the rounding.
    SetViewportExt(dc, 800, -600);
    SetViewportOrg(dc, 200, 150);
    struct {
        POINT device, logical;
    } cases[] = {
        {{200, 150}, {0, 0}},   {{205, 150}, {13, 0}}, // 5 * 2000 / 800 = 12.5 -> 13
        {{195, 150}, {-13, 0}},                        // -12.5 -> -13
        {{201, 151}, {3, -3}},                         // 2.5 -> 3, -3.33 -> -3
        {{210, 140}, {25, 33}},                        // 25, 33.33 -> 33
        {{0, 0}, {-500, 500}},
    };
    for (auto& c : cases) {
        POINT p = c.device;
        // The inverse takes the viewport origin off first: device (0, 0) is -200 * 2.5 = -500
        // across and -150 * 2000 / -600 = 500 up.
        DPtoLP(dc, &p, 1);
        EXPECT_EQ(p.x, c.logical.x) << c.device.x;
        EXPECT_EQ(p.y, c.logical.y) << c.device.y;
    }
    DeleteDC(dc);
}

TEST(GdiMapping, IsotropicGivesTheSameLengthPerPixelAcrossAndUp) {
    HDC dc = CreateCompatibleDC(0);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExt(dc, 2000, 2000);
    SetViewportExt(dc, 400, -300);
    SetViewportOrg(dc, 200, 150);
    SIZE vp;
    GetViewportExtEx(dc, &vp);
    // The window extents are equal, so the smaller viewport size, 300, rules both axes; each axis
    // keeps its own sign.
    EXPECT_EQ(vp.cx, 300); // the wider axis takes the smaller scale
    EXPECT_EQ(vp.cy, -300);
    POINT pts[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    LPtoDP(dc, pts, 3);
    // 1000 * 300 / 2000 = 150 pixels.
    EXPECT_EQ(pts[1].x - pts[0].x, 150);
    EXPECT_EQ(pts[0].y - pts[2].y, 150); // y points up
    // And back: a pixel spans the same logical length in both directions.
    POINT back[3] = {{200, 150}, {210, 150}, {200, 140}};
    DPtoLP(dc, back, 3);
    // 10 * 2000 / 300 = 66.67, rounded to 67.
    EXPECT_EQ(back[1].x - back[0].x, 67);
    EXPECT_EQ(back[2].y - back[0].y, 67);
    // The same the other way round: a tall client.
    SetViewportExt(dc, 300, -400);
    GetViewportExtEx(dc, &vp);
    EXPECT_EQ(vp.cx, 300);
    EXPECT_EQ(vp.cy, -300);
    DeleteDC(dc);
}

TEST(GdiMapping, AnisotropicKeepsBothScales) {
    HDC dc = CreateCompatibleDC(0);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 2000, 2000);
    SetViewportExt(dc, 400, -300);
    SIZE vp;
    GetViewportExtEx(dc, &vp);
    EXPECT_EQ(vp.cx, 400);
    EXPECT_EQ(vp.cy, -300);
    // Extents are ignored in the fixed modes.
    SetMapMode(dc, MM_TEXT);
    // Has no effect under MM_TEXT, where one unit stays one pixel.
    SetViewportExt(dc, 5, 5);
    POINT p{7, 9};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 9);
    DeleteDC(dc);
}

TEST(GdiMapping, SaveDCRestoresMappingAndAttributes) {
    HDC dc = CreateCompatibleDC(0);
    int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 10, 10);
    SetViewportExt(dc, 20, 20);
    SetTextColor(dc, RGB(1, 2, 3));
    // A second level, so that the restore below has to go past it.
    SaveDC(dc);
    SetROP2(dc, R2_XORPEN);
    // A positive number names a saved level. Going back to level 1 drops level 2 as well and
    // undoes everything set since the first save.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    // A negative number counts back from the newest save.
    EXPECT_FALSE(RestoreDC(dc, -1)); // nothing saved any more
    DeleteDC(dc);
}

TEST(GdiMapping, DrawingFollowsTheMapping) {
    Canvas c(100, 100);
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExt(c.dc, 1000, 1000);
    SetViewportExt(c.dc, 100, -100);
    // Moves logical zero to the bottom edge: with a scale of a tenth, y becomes 100 - y / 10.
    SetViewportOrg(c.dc, 0, 100);
    RECT r{100, 300, 300, 100}; // y up: top above bottom
    FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The rectangle covers x 10 to 29 and y 70 to 89, so 20 * 20 pixels; the right and bottom
    // edges are left out.
    EXPECT_EQ(c.CountOf(kBlackPx), 400);
    EXPECT_EQ(c.At(10, 70), kBlackPx);
    EXPECT_EQ(c.At(29, 89), kBlackPx);
    EXPECT_EQ(c.At(30, 89), kWhitePx);
    EXPECT_EQ(c.At(10, 90), kWhitePx);
}
