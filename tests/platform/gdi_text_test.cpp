/*
 * Text is drawn through GDI calls into in-memory canvases and then judged by its pixels: how many
 * have an exact colour, and which columns and rows they span. Expected positions come mostly from
 * extents or metrics measured with the same font, so few results depend on a particular font's
 * widths. The usual path is to set the device context's state, draw, measure the same string and
 * compare ink with measurement. Fonts are created, selected, used, replaced by another font and
 * only then deleted.
 */
#include "gdi_canvas.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Columns [first, last] holding ink of the given colour, or {-1, -1}.
std::pair<int, int> InkColumns(const Canvas& c, uint32_t ink) {
    // One hit settles a column, so the inner loop stops there. Columns are visited left to right,
    // so the last hit is the rightmost one. The colour must match exactly; a blended shade does
    // not count as ink.
    int first = -1, last = -1;
    for (int x = 0; x < c.width; ++x) {
        for (int y = 0; y < c.height; ++y) {
            if (c.At(x, y) == ink) {
                if (first < 0) {
                    first = x;
                }
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Same scan with the axes swapped: rows form the outer loop, so the break can leave a row at its
// first hit and the result is the top and bottom inked row.
std::pair<int, int> InkRows(const Canvas& c, uint32_t ink) {
    int first = -1, last = -1;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.At(x, y) == ink) {
                if (first < 0) {
                    first = y;
                }
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

TEST(GdiText, TextOutDrawsCrispInTheTextColour) {
    Canvas c(200, 40);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(0, 0, 255));
    TextOut(c.dc, 5, 5, "Hello", -1);
    // RGB() keeps red in the low byte, while canvas pixels keep blue there, so the blue set above
    // reads back as 0x000000FF.
    EXPECT_GT(c.CountOf(0x000000FF), 20);
    // Any in-between shade would add to the non-white count but not to the blue one, and the two
    // would differ.
    EXPECT_EQ(c.CountOtherThan(kWhitePx), c.CountOf(0x000000FF)); // no anti-aliasing
}

TEST(GdiText, ExtentsGrowWithTheText) {
    HDC dc = CreateCompatibleDC(0);
    SIZE a, b, e;
    GetTextExtentPoint(dc, "Boxk", -1, &a);
    GetTextExtentPoint(dc, "Boxkämpfer", -1, &b);
    GetTextExtentPoint(dc, "", 0, &e);
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(b.cx, a.cx);
    EXPECT_EQ(e.cx, 0);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // The extent's height is the full cell, ascent plus descent, although nothing in "Boxk"
    // reaches below the baseline.
    EXPECT_EQ(a.cy, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    // This older call returns both sizes in one DWORD, width in the low word and height in the
    // high word.
    DWORD packed = GetTextExtent(dc, "Boxk", 4);
    EXPECT_EQ(LOWORD(packed), a.cx);
    EXPECT_EQ(HIWORD(packed), a.cy);
    // The count is in bytes and may cut the text short.
    SIZE two;
    GetTextExtentPoint(dc, "Boxk", 2, &two);
    EXPECT_LT(two.cx, a.cx);
    DeleteDC(dc);
}

TEST(GdiText, HeightSelectsCellOrCharacterSize) {
    HDC dc = CreateCompatibleDC(0);
    TEXTMETRIC cell, chr;
    // A positive height asks for the whole cell, a negative one for the characters without
    // internal leading. So 30 gives a cell of about 30, while -30 gives a taller cell whose height
    // minus leading is about 30. The tolerance of 1 below allows for rounding.
    HFONT f1 = CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HFONT f2 = CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, f1);
    GetTextMetrics(dc, &cell);
    SelectObject(dc, f2);
    GetTextMetrics(dc, &chr);
    EXPECT_NEAR(cell.tmHeight, 30, 1);
    EXPECT_NEAR(chr.tmHeight - chr.tmInternalLeading, 30, 1);
    EXPECT_GT(chr.tmHeight, cell.tmHeight);
    char face[LF_FACESIZE];
    EXPECT_GT(GetTextFace(dc, LF_FACESIZE, face), 0);
    EXPECT_STREQ(face, "DejaVu Sans");
    // Bold is wider than regular.
    HFONT bold = CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    SIZE normal, heavy;
    // The regular -30 font is still selected here, so the two measurements differ in weight alone.
    GetTextExtentPoint(dc, "mmmm", -1, &normal);
    SelectObject(dc, bold);
    GetTextExtentPoint(dc, "mmmm", -1, &heavy);
    EXPECT_GT(heavy.cx, normal.cx);
    // The original font goes back in first, because a font should not be deleted while a device
    // context has it selected.
    SelectObject(dc, old);
    DeleteObject(f1);
    DeleteObject(f2);
    DeleteObject(bold);
    DeleteDC(dc);
}

TEST(GdiText, AlignmentMovesTheText) {
    // Each call draws the same word at the same reference point (150, 50) on a fresh canvas, so
    // any difference in ink comes from the alignment flags alone.
    auto draw = [](UINT align) {
        auto c = std::make_unique<Canvas>(300, 100);
        SetBkMode(c->dc, TRANSPARENT);
        SetTextAlign(c->dc, align);
        TextOut(c->dc, 150, 50, "Tessaril", -1);
        return c;
    };
    SIZE ext;
    {
        // Measuring needs only a device context with the default font, so a one-pixel canvas is
        // enough.
        Canvas m(1, 1);
        GetTextExtentPoint(m.dc, "Tessaril", -1, &ext);
    }
    auto left = draw(TA_LEFT | TA_TOP);
    auto right = draw(TA_RIGHT | TA_TOP);
    auto centre = draw(TA_CENTER | TA_TOP);
    auto bottom = draw(TA_LEFT | TA_BOTTOM);
    auto base = draw(TA_LEFT | TA_BASELINE);
    auto [l0, l1] = InkColumns(*left, kBlackPx);
    auto [r0, r1] = InkColumns(*right, kBlackPx);
    auto [c0, c1] = InkColumns(*centre, kBlackPx);
    EXPECT_GE(l0, 150);
    EXPECT_LE(r1, 149);
    // Ink has the same offset inside the cell in both drawings, so the shift is exactly one
    // extent. With a width of 40, ink starting at 151 when left-aligned starts at 111 when
    // right-aligned. Centring shifts by half, and an odd width may round by one pixel.
    EXPECT_EQ(l0 - r0, ext.cx);
    EXPECT_NEAR(l0 - c0, ext.cx / 2, 1);
    auto [t0, t1] = InkRows(*left, kBlackPx);
    auto [b0, b1] = InkRows(*bottom, kBlackPx);
    auto [s0, s1] = InkRows(*base, kBlackPx);
    EXPECT_GE(t0, 50);
    EXPECT_LE(b1, 49);
    // Vertically the same holds: bottom alignment lifts the cell by its full height, so its ink
    // ends above row 50.
    EXPECT_EQ(t0 - b0, ext.cy);
    EXPECT_LT(s0, 50);
    EXPECT_GT(s1, 45); // "T" sits on the baseline, nothing of "Tessaril" goes far below
}

TEST(GdiText, UpdateCpAdvancesTheCurrentPosition) {
    Canvas c(300, 50);
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveTo(c.dc, 10, 10);
    // With TA_UPDATECP the coordinates passed here are ignored. Text starts at the current
    // position (10, 10), which then moves right by the text's width and keeps its y.
    TextOut(c.dc, 0, 0, "abc", 3);
    SIZE ext;
    GetTextExtentPoint(c.dc, "abc", 3, &ext);
    POINT p;
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 10 + ext.cx);
    EXPECT_EQ(p.y, 10);
}

TEST(GdiText, OpaqueFillsTheCellAndExtTextOutClips) {
    Canvas c(200, 40);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 255, 0));
    TextOut(c.dc, 10, 5, "ab", 2);
    SIZE ext;
    GetTextExtentPoint(c.dc, "ab", 2, &ext);
    // Background and glyph pixels together must make up exactly the cell's area, which catches
    // both gaps in the fill and paint spilling outside it.
    EXPECT_EQ(c.CountOf(0x0000FF00) + c.CountOf(kBlackPx), ext.cx * ext.cy);
    EXPECT_EQ(c.At(10, 5), 0x0000FF00u);
    Canvas d(200, 40);
    // The right edge is exclusive, so columns 0 to 14 may be painted. The text starts at 5 and
    // would run past them without clipping; ETO_OPAQUE fills all 15 * 40 = 600 pixels, not just
    // the text's cell.
    RECT r{0, 0, 15, 40};
    SetBkColor(d.dc, RGB(255, 0, 0));
    ExtTextOut(d.dc, 5, 5, ETO_CLIPPED | ETO_OPAQUE, &r, "WWWWWW", -1, nullptr);
    auto [x0, x1] = InkColumns(d, kBlackPx);
    EXPECT_LE(x1, 14);
    EXPECT_EQ(d.CountOf(0x00FF0000) + d.CountOf(kBlackPx), 15 * 40);
}

TEST(GdiText, TabbedTextOutJumpsToTabStops) {
    Canvas c(400, 30);
    SetBkMode(c.dc, TRANSPARENT);
    int tabs[2] = {70, 110};
    // Tab stops count from the last argument, 20: "b" starts at 20 + 70 = 90 and "c" at 20 + 110 =
    // 130. The returned width leaves that origin out, hence 110 plus the width of "c".
    LONG ext = TabbedTextOut(c.dc, 20, 0, "a\tb\tc", -1, 2, tabs, 20);
    SIZE one;
    GetTextExtentPoint(c.dc, "c", 1, &one);
    EXPECT_EQ(LOWORD(ext), 110 + one.cx);
    auto [x0, x1] = InkColumns(c, kBlackPx);
    EXPECT_GE(x1, 130);
    EXPECT_LT(x1, 130 + one.cx);
    DWORD e2 = GetTabbedTextExtent(c.dc, "a\tb\tc", -1, 2, tabs);
    EXPECT_EQ(LOWORD(e2), LOWORD(ext));
}

TEST(GdiText, RegisteredFontFileIsFoundByItsFaceName) {
    tessaril_test::ScratchFolder dir("bdf");
    std::string path = (dir.path() / "tiny.bdf").string();
    {
        // The inner scope closes the stream, so the whole font is on disk before it is registered.
        std::ofstream f(path);
        f << "STARTFONT 2.1\n"
             "FONT -Tessaril-SVTinyFace-Medium-R-Normal--8-80-75-75-P-50-ISO10646-1\n"
             "SIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -1\n"
             "STARTPROPERTIES 6\nFAMILY_NAME \"SVTinyFace\"\nWEIGHT_NAME \"Medium\"\n"
             "FONT_ASCENT 7\nFONT_DESCENT 1\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING "
             "\"1\"\n"
             "ENDPROPERTIES\nCHARS 2\n"
             "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 4 7 0 0\nBITMAP\n"
             "60\n90\n90\nF0\n90\n90\n90\nENDCHAR\n"
             "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 1 1 0 "
             "0\nBITMAP\n00\nENDCHAR\n"
             "ENDFONT\n";
    }
    EXPECT_EQ(platform::RegisterFontFile((dir.path() / "missing.bdf").string().c_str()), 0);
    ASSERT_EQ(platform::RegisterFontFile(path.c_str()), 1);
    Canvas c(40, 20);
    // The face name is written in lower case on purpose; it must still find "SVTinyFace". Height 8
    // equals the font's ascent 7 plus descent 1, so no scaling is needed.
    HFONT f = CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "svtinyface");
    HGDIOBJ old = SelectObject(c.dc, f);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 8);
    EXPECT_EQ(tm.tmAscent, 7);
    SIZE ext;
    GetTextExtentPoint(c.dc, "AA", 2, &ext);
    // Two glyphs, each advancing by the DWIDTH of 5.
    EXPECT_EQ(ext.cx, 10);
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 0, 0, "A", 1);
    // One term per bitmap row: 60 and 90 set two pixels, F0 sets four, 16 in all. The glyph is as
    // tall as the ascent, so its first row lands on y = 0.
    EXPECT_EQ(c.CountOf(kBlackPx), 2 + 2 + 2 + 4 + 2 + 2 + 2); // the glyph's bits
    EXPECT_EQ(c.At(1, 0), kBlackPx);
    EXPECT_EQ(c.At(0, 3), kBlackPx);
    SelectObject(c.dc, old);
    DeleteObject(f);
    EXPECT_TRUE(platform::UnregisterFontFile(path.c_str()));
}

TEST(GdiText, UnderlineDrawsALineUnderTheText) {
    Canvas plain(120, 40);
    Canvas under(120, 40);
    // The seventh argument turns underlining on; the second font differs in nothing else.
    HFONT f = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 1, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HFONT g = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    SelectObject(under.dc, f);
    SelectObject(plain.dc, g);
    SetBkMode(plain.dc, TRANSPARENT);
    SetBkMode(under.dc, TRANSPARENT);
    TextOut(plain.dc, 2, 2, "ooo", 3);
    TextOut(under.dc, 2, 2, "ooo", 3);
    SIZE ext;
    GetTextExtentPoint(under.dc, "ooo", 3, &ext);
    // The letters have no descenders to hide the line, so the extra ink is at least one row about
    // as wide as the text, with two pixels of slack.
    EXPECT_GE(under.CountOf(kBlackPx) - plain.CountOf(kBlackPx), ext.cx - 2);
    SelectObject(under.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(plain.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteObject(g);
}

TEST(GdiText, HeightsAndExtentsAreLogicalUnderAMapping) {
    HDC plain = CreateCompatibleDC(0);
    HDC mapped = CreateCompatibleDC(0);
    // The mode comes first because the extents are ignored in the fixed mapping modes.
    SetMapMode(mapped, MM_ANISOTROPIC);
    SetWindowExt(mapped, 2000, 2000);
    SetViewportExt(mapped, 500, -500); // four logical units per pixel, y up
    HFONT small = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    // 80 logical units are 20 pixels here, so both contexts use the same pixel size. Results come
    // back in logical units, four times as large, and stay positive although y is flipped.
    HFONT big = CreateFont(-80, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    SelectObject(plain, small);
    SelectObject(mapped, big);
    TEXTMETRIC a, b;
    GetTextMetrics(plain, &a);
    GetTextMetrics(mapped, &b);
    EXPECT_EQ(b.tmHeight, 4 * a.tmHeight);
    SIZE ea, eb;
    GetTextExtentPoint(plain, "Kerning", -1, &ea);
    GetTextExtentPoint(mapped, "Kerning", -1, &eb);
    EXPECT_EQ(eb.cx, 4 * ea.cx);
    SelectObject(plain, GetStockObject(SYSTEM_FONT));
    SelectObject(mapped, GetStockObject(SYSTEM_FONT));
    DeleteObject(small);
    DeleteObject(big);
    DeleteDC(plain);
    DeleteDC(mapped);
}
