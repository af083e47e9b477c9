// The colour sets, the palette and the life of the scheme's pens and brushes.
#include "common/colour_scheme.h"

#include "common/settings_record.h"
#include "platform/backend/headless.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

namespace {

// GetObject copies the attributes the pen was created with, so the checks look at the GDI object
// itself and not at the SchemeColours entry it should match.
COLORREF PenColour(HPEN pen) {
    LOGPEN lp;
    GetObject(pen, sizeof lp, &lp);
    return lp.lopnColor;
}

UINT PenStyle(HPEN pen) {
    LOGPEN lp;
    GetObject(pen, sizeof lp, &lp);
    return lp.lopnStyle;
}

COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH lb;
    GetObject(brush, sizeof lb, &lb);
    return lb.lbColor;
}

// FreeColorScheme runs in TearDown even when an assertion has ended a test early. AppSettings is
// then cleared because a test may have pointed it at a local Settings object that is gone by that
// time.
class ColourScheme : public testing::Test {
  protected:
    void SetUp() override { platform::UseHeadlessBackend(640, 480); }
    void TearDown() override {
        FreeColorScheme();
        AppSettings = nullptr;
    }
};

TEST_F(ColourScheme, StandardAndBlackAndWhiteSetsGiveTheirColours) {
    ApplyColorSet(COLOR_SET_STANDARD, 0);
    EXPECT_EQ(SchemeColours.OutineDot, PALETTERGB(0, 0, 255));
    EXPECT_EQ(BrushColour(NodeBrush), PALETTERGB(0, 0, 255));
    EXPECT_EQ(BrushColour(FontboxBrush), PALETTERGB(255, 255, 215));
    EXPECT_EQ(PenColour(OutlinePen), PALETTERGB(0, 0, 0));
    EXPECT_EQ(PenStyle(StemDottedPen), UINT(PS_DOT));
    EXPECT_EQ(PenStyle(StemDashedPen), UINT(PS_DASH));
    EXPECT_EQ(PenStyle(NullPen), UINT(PS_NULL));
    // PALETTERGB sets a flag in the high byte of the COLORREF and RGB leaves it zero, so comparing
    // whole values also tells the two kinds apart.
    EXPECT_EQ(PenColour(GreyDottedPen), RGB(150, 150, 150)); // not palette-relative
    // A stock object has one fixed handle, so comparing handles is enough here.
    EXPECT_EQ(HintHandleBrush, GetStockObject(LTGRAY_BRUSH));

    // The second set is applied with no FreeColorScheme in between, as when the user switches
    // sets.
    ApplyColorSet(COLOR_SET_BLACK_WHITE, 0);
    EXPECT_EQ(BrushColour(NodeBrush), PALETTERGB(192, 192, 192));
    EXPECT_EQ(BrushColour(FontboxBrush), PALETTERGB(247, 247, 247));
    EXPECT_EQ(PenColour(OutlinePen), PALETTERGB(127, 127, 127));
    EXPECT_EQ(PenColour(ActivePen), PALETTERGB(255, 0, 0));
}

TEST_F(ColourScheme, AlternativeSetTakesTheSettingsColoursAndBadNumbersKeepRoles) {
    Settings s;
    // Every slot and channel gets a different number, so a wrong index or swapped channels would
    // show. Slot 5 becomes (5, 15, 25), which is what OutineDot must hold, and slot 16 becomes
    // (16, 26, 36).
    for (int i = 0; i < ALT_COLOR_COUNT; ++i)
        s.AltColors[i] = RgbColor{uint8_t(i), uint8_t(10 + i), uint8_t(20 + i)};
    AppSettings = &s;
    ApplyColorSet(COLOR_SET_ALTERNATIVE, 0);
    EXPECT_EQ(SchemeColours.CharFill, PALETTERGB(0, 10, 20));
    EXPECT_EQ(SchemeColours.OutineDot, PALETTERGB(5, 15, 25));
    EXPECT_EQ(SchemeColours.BkGrdCharBmpArea, PALETTERGB(16, 26, 36));
    EXPECT_EQ(BrushColour(AreaBrush), PALETTERGB(9, 19, 29));

    ApplyColorSet(7, 0); // no such set: the roles stay, the objects are rebuilt
    EXPECT_EQ(SchemeColours.OutineDot, PALETTERGB(5, 15, 25));
    EXPECT_EQ(BrushColour(NodeBrush), PALETTERGB(5, 15, 25));
}

TEST_F(ColourScheme, PaletteHoldsTheRolesInItsOrder) {
    ApplyColorSet(COLOR_SET_STANDARD, 0);
    ASSERT_NE(AppPalette, 0);
    // With a null buffer GetPaletteEntries copies nothing and returns the size of the palette.
    EXPECT_EQ(GetPaletteEntries(AppPalette, 0, 0, nullptr), UINT(APP_PALETTE_ENTRIES));
    PALETTEENTRY e[APP_PALETTE_ENTRIES];
    GetPaletteEntries(AppPalette, 0, APP_PALETTE_ENTRIES, e);
    // Dropping peFlags leaves a plain RGB value to compare; the flags are checked separately in
    // the loop below.
    auto rgb = [](const PALETTEENTRY& p) { return RGB(p.peRed, p.peGreen, p.peBlue); };
    EXPECT_EQ(rgb(e[0]), RGB(255, 255, 242));  // Area
    EXPECT_EQ(rgb(e[1]), RGB(150, 150, 150));  // GreyColor
    EXPECT_EQ(rgb(e[4]), RGB(0, 0, 255));      // OutineDot
    EXPECT_EQ(rgb(e[9]), RGB(128, 128, 0));    // FontboxBorder
    EXPECT_EQ(rgb(e[17]), RGB(220, 219, 217)); // BkGrdCharBmp
    EXPECT_EQ(rgb(e[18]), RGB(190, 190, 190)); // PaletteGrey
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(e[i].peFlags, PC_NOCOLLAPSE) << i;
}

// The counts are compared as differences from a baseline, so objects that already exist in the
// backend do not disturb them.
TEST_F(ColourScheme, ApplyingTwiceLeavesOneOfEachObjectAlive) {
    int pens = platform::LiveGdiObjectCount(OBJ_PEN);
    int brushes = platform::LiveGdiObjectCount(OBJ_BRUSH);
    int palettes = platform::LiveGdiObjectCount(OBJ_PAL);
    ApplyColorSet(COLOR_SET_STANDARD, 0);
    int pensOnce = platform::LiveGdiObjectCount(OBJ_PEN);
    int brushesOnce = platform::LiveGdiObjectCount(OBJ_BRUSH);
    EXPECT_EQ(pensOnce - pens, 15);
    EXPECT_EQ(brushesOnce - brushes, 9); // the light grey handle brush is a stock one
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PAL) - palettes, 1);
    // Unchanged totals show that the second application releases the first set's objects before or
    // while it makes its own. A leak would raise the pens to 30 above the baseline instead of 15.
    ApplyColorSet(COLOR_SET_BLACK_WHITE, 0);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PEN), pensOnce);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BRUSH), brushesOnce);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PAL) - palettes, 1);
    FreeColorScheme();
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PEN), pens);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BRUSH), brushes);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_PAL), palettes);
}

TEST_F(ColourScheme, RulerMarkColourFollowsTheScreenDepth) {
    struct Case {
        int bits;
        COLORREF expected;
    } cases[] = {{4, RGB(128, 0, 0)},
                 {8, RGB(0, 255, 255)},
                 {16, RGB(50, 255, 255)},
                 {32, RGB(50, 128, 128)}};
    for (const Case& c : cases) {
        // The depth has to be set before the scheme is applied, because the marker colour is
        // picked while applying. The pen is checked too, as it must be rebuilt with the new
        // colour.
        platform::SetDisplayCaps(640, 480, c.bits);
        ApplyColorSet(COLOR_SET_STANDARD, 0);
        EXPECT_EQ(RulerMarkColor, c.expected) << c.bits;
        EXPECT_EQ(PenColour(RulerMarkPen), c.expected) << c.bits;
    }
    platform::SetDisplayCaps(640, 480, 32);
}

} // namespace
