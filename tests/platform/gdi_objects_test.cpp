/*
 * Follows GDI objects from creation to deletion: handles, stock objects, descriptions, palettes,
 * regions and device capabilities. Lifetime is watched through platform::LiveGdiObjectCount,
 * compared with a count taken beforehand since other objects may be alive. Deleting an object that
 * a DC or a saved state still holds takes effect only when the last holder lets go, so several
 * tests depend on the order of select, delete and restore.
 */
#include "gdi_canvas.h"

#include <gtest/gtest.h>

#include <set>

TEST(GdiObjects, LiveCountsFollowCreateAndDelete) {
    // Counts are compared with these starting values and not with zero, because stock objects or
    // other tests may add to them.
    int pens = platform::LiveGdiObjectCount(OBJ_PEN);
    int brushes = platform::LiveGdiObjectCount(OBJ_BRUSH);
    int dcs = platform::LiveGdiObjectCount(OBJ_MEMDC);
    HPEN p = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
    HBRUSH b = CreateSolidBrush(RGB(4, 5, 6));
    HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PEN), pens + 1);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BRUSH), brushes + 1);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_MEMDC), dcs + 1);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    DeleteObject(p);
    DeleteObject(b);
    DeleteDC(dc);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PEN), pens);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BRUSH), brushes);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_MEMDC), dcs);
}

TEST(GdiObjects, SelectReturnsThePreviousAndDeleteWaitsForDeselect) {
    HDC dc = CreateCompatibleDC(0);
    int pens = platform::LiveGdiObjectCount(OBJ_PEN);
    HPEN p = CreatePen(PS_SOLID, 2, RGB(9, 9, 9));
    HGDIOBJ old = SelectObject(dc, p);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(p)); // still selected: goes when deselected
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PEN), pens + 1);
    // The deleted pen is still returned as the previous object, and leaving the DC is what finally
    // frees it.
    EXPECT_EQ(SelectObject(dc, old), p);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PEN), pens);
    // Type 0 means that the handle no longer names an object.
    EXPECT_EQ(GetObjectType(p), 0);
    DeleteDC(dc);
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                  WHITE_PEN, BLACK_PEN, NULL_PEN, ANSI_VAR_FONT, SYSTEM_FONT, DEFAULT_PALETTE}) {
        HGDIOBJ h = GetStockObject(i);
        ASSERT_NE(h, 0) << i;
        DeleteObject(h);
        // The same handle must come back, which shows that the stock object was not freed and made
        // again.
        EXPECT_EQ(GetStockObject(i), h);
        EXPECT_NE(GetObjectType(h), 0) << i;
    }
    LOGBRUSH lb;
    // On success GetObject returns the number of bytes it wrote.
    EXPECT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof(lb), &lb),
              static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    // An index that names no stock object gives 0.
    EXPECT_EQ(GetStockObject(99), 0);
}

TEST(GdiObjects, HandlesAreSmallWordsAndReused) {
    std::set<HGDIOBJ> seen;
    std::vector<HGDIOBJ> made;
    for (int i = 0; i < 100; ++i) {
        HGDIOBJ h = CreateSolidBrush(RGB(i, 0, 0));
        EXPECT_GE(h, 256);
        // insert reports false for a duplicate. All 100 brushes are alive together, so no two may
        // share a handle.
        EXPECT_TRUE(seen.insert(h).second);
        made.push_back(h);
    }
    for (HGDIOBJ h : made) {
        DeleteObject(h);
    }
    // Creating and freeing many more never runs out of handles.
    for (int i = 0; i < 200000; ++i) {
        HGDIOBJ h = CreatePen(PS_SOLID, 0, 0);
        // 200000 rounds are more than the 65536 values of a 16-bit word, so word-sized handles
        // last only if freed ones are used again. ASSERT stops at the first failure instead of
        // reporting each one.
        ASSERT_NE(h, 0);
        DeleteObject(h);
    }
}

TEST(GdiObjects, GetObjectDescribesObjects) {
    LOGPEN lp;
    HPEN p = CreatePen(PS_DOT, 3, RGB(1, 2, 3));
    ASSERT_EQ(GetObject(p, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
    // The width is the x of a POINT.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    DeleteObject(p);
    // The stock UI font described, changed and made again.
    LOGFONT lf;
    ASSERT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof(lf), &lf),
              static_cast<int>(sizeof(lf)));
    // Only weight and height change, so the face name must survive the trip through
    // CreateFontIndirect.
    lf.lfWeight = FW_BOLD;
    lf.lfHeight = 14;
    HFONT f = CreateFontIndirect(&lf);
    LOGFONT back;
    GetObject(f, sizeof(back), &back);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_STREQ(back.lfFaceName, lf.lfFaceName);
    DeleteObject(f);
    BITMAP bm;
    HBITMAP b = CreateCompatibleBitmap(0, 27, 25);
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 27);
    EXPECT_EQ(bm.bmHeight, 25);
    DeleteObject(b);
}

TEST(GdiObjects, PaletteColoursResolveToTheirRgb) {
    // LOGPALETTE ends in an entry array declared with a single element, so the room for further
    // entries is added by hand.
    std::vector<uint8_t> mem(sizeof(LOGPALETTE) + 20 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    PALETTEENTRY* e = &lp->palPalEntry[0];
    e[0] = {10, 20, 30, PC_NOCOLLAPSE};
    e[1] = {200, 100, 50, PC_NOCOLLAPSE};
    e[2] = {0, 0, 0, PC_NOCOLLAPSE};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, 0);
    // Entry 1 is off by 10 in each channel, while entry 0 is off by 180 in red alone.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 110, 40)), 1u);
    Canvas c(3, 1);
    HPALETTE old = SelectPalette(c.dc, pal, FALSE);
    // Returns the number of entries realized, here the whole palette.
    EXPECT_EQ(RealizePalette(c.dc), 3u);
    SetPixel(c.dc, 0, 0, PALETTEINDEX(1));
    // PALETTERGB keeps its own colour, even though 1, 2, 3 is not in the palette.
    SetPixel(c.dc, 1, 0, PALETTERGB(1, 2, 3));
    // Entry 1 is 200, 100, 50, which is C8, 64, 32 in hexadecimal.
    EXPECT_EQ(c.At(0, 0), 0x00C86432u);
    EXPECT_EQ(c.At(1, 0), 0x00010203u);
    PALETTEENTRY ne{7, 8, 9, 0};
    // The palette is changed while selected; the next PALETTEINDEX(1) has to pick up the new
    // entry.
    EXPECT_EQ(SetPaletteEntries(pal, 1, 1, &ne), 1u);
    SetPixel(c.dc, 2, 0, PALETTEINDEX(1));
    EXPECT_EQ(c.At(2, 0), 0x00070809u);
    SelectPalette(c.dc, old, FALSE);
    DeleteObject(pal);
    // Reuses the buffer with no entries, which CreatePalette refuses.
    lp->palNumEntries = 0;
    EXPECT_EQ(CreatePalette(lp), 0);
}

TEST(GdiObjects, DeviceCaps) {
    HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHBLT);
    // The display settings are shared and not kept in each DC: dc was made before this call and
    // still reports the new values.
    platform::SetDisplayCaps(800, 600, 8);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
    // With an 8-bit palette this is the number of fixed system colours.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 20);
    // Leaves a 32-bit display set. Above 8 bits there is no palette, and the colour count is given
    // as -1.
    platform::SetDisplayCaps(1024, 768, 32);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
    DeleteDC(dc);
}

TEST(GdiObjects, RegionsCombineAndListTheirRectangles) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so an empty one is made to receive the results.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
    // The union splits into bands: y 0 to 5 with x 0 to 10, y 5 to 10 with x 0 to 15, and y 10 to
    // 15 with x 5 to 15.
    EXPECT_EQ(platform::RegionRects(r).size(), 3u);
    EXPECT_TRUE(PtInRegion(r, 14, 14));
    EXPECT_FALSE(PtInRegion(r, 14, 2));
    EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
    // (7, 7) lies in both squares, so XOR leaves it out.
    EXPECT_FALSE(PtInRegion(r, 7, 7));
    EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
    int area = 0;
    for (const RECT& q : platform::RegionRects(r)) {
        area += (q.right - q.left) * (q.bottom - q.top);
    }
    // 100 pixels less the 5 * 5 overlap.
    EXPECT_EQ(area, 75);
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    // Unions that touch merge back into one rectangle.
    HRGN c = CreateRectRgn(10, 0, 20, 10);
    EXPECT_EQ(CombineRgn(r, a, c, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(platform::RegionRects(r).size(), 1u);
    OffsetRgn(r, 1, 2);
    // After the move the region is 1 to 21 by 2 to 12, and (20, 11) is its last pixel.
    EXPECT_TRUE(PtInRegion(r, 20, 11));
    // From rectangles and back: overlapping input becomes disjoint bands.
    HRGN u =
        platform::CreateRegionFromRects({RECT{0, 0, 4, 4}, RECT{2, 2, 6, 6}, RECT{9, 0, 9, 5}});
    std::vector<RECT> rs = platform::RegionRects(u);
    // The third input has no width and adds nothing. The other two overlap and become bands at y 0
    // to 2, 2 to 4 and 4 to 6, spanning x 0 to 4, 0 to 6 and 2 to 6.
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(rs[0].top, 0);
    EXPECT_EQ(rs[0].bottom, 2);
    EXPECT_EQ(rs[1].left, 0);
    EXPECT_EQ(rs[1].right, 6);
    EXPECT_EQ(rs[2].left, 2);
    EXPECT_EQ(rs[2].bottom, 6);
    DeleteObject(u);
    for (HRGN h : {a, b, r, c}) {
        DeleteObject(h);
    }
}

TEST(GdiObjects, SavedStatesKeepTheirObjectsAlive) {
    HDC dc = CreateCompatibleDC(0);
    int brushes = platform::LiveGdiObjectCount(OBJ_BRUSH);
    HBRUSH b = CreateSolidBrush(RGB(1, 1, 1));
    HGDIOBJ old = SelectObject(dc, b);
    SaveDC(dc);
    SelectObject(dc, old);
    DeleteObject(b); // the saved state still holds it
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BRUSH), brushes + 1);
    // The restore selects b again although DeleteObject was already called on it.
    RestoreDC(dc, -1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), b);
    // The last holder lets go here, and only now does the count fall.
    SelectObject(dc, old);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BRUSH), brushes);
    // Deleting a DC leaves what was selected into it alive for its owner to free.
    HPEN p = CreatePen(PS_SOLID, 0, 0);
    SelectObject(dc, p);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(p), OBJ_PEN);
    DeleteObject(p);
    EXPECT_EQ(GetObjectType(p), 0);
    EXPECT_FALSE(DeleteDC(dc)); // already gone
}
