#include "gdi_canvas.h"

#include <gtest/gtest.h>

TEST(GdiRaster, FillRectCoversExactlyTheRectangle) {
    Canvas c(20, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{2, 3, 7, 5};
    FillRect(c.dc, &r, red);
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
    EXPECT_EQ(c.Count(kWhitePx), 8);
    EXPECT_EQ(c.At(9, 2), kBlackPx);
    EXPECT_EQ(c.At(10, 2), kWhitePx);
    MoveTo(c.dc, 0, 5);
    LineTo(c.dc, 7, 12);
    EXPECT_EQ(c.Count(kWhitePx), 15);
    EXPECT_EQ(c.At(6, 11), kBlackPx);
    EXPECT_EQ(c.At(7, 12), kWhitePx);
}

TEST(GdiRaster, TextOutDrawsInTheTextColour) {
    Canvas c(200, 40);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(0, 0, 255));
    TextOut(c.dc, 5, 5, "Hello", -1);
    EXPECT_GT(c.CountOf(0x000000FF), 20);
    EXPECT_EQ(c.Count(kWhitePx), c.CountOf(0x000000FF)); // no anti-aliasing
}
