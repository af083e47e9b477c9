// Glyph-view mapping numbers, grid snap, the Shift constraint, the Escape
// poll, window placement and the host queries.
#include "common/window_routines.h"

#include "common/settings_record.h"
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "tests/support/test_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace hl = platform::headless;

namespace {

// Checks numbers worked out by hand against what the window routines return. Each test runs on a
// headless 800 x 600 screen with the global AppSettings pointing at the fixture's own Settings, so
// a field a test sets is what the next routine call reads. Windows come from Popup, which lets the
// message queue run empty before handing the window back. The tests then call a routine, often one
// that changes its arguments in place, and compare coordinates, messages, pixels or return codes.
LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}

class WindowRoutines : public testing::Test {
  protected:
    void SetUp() override {
        // The size matters beyond setup: the placement test derives its expected corners from an
        // 800 x 600 screen.
        platform::UseHeadlessBackend(800, 600);
        WNDCLASS wc;
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "Plain";
        RegisterClass(&wc);
        // The routines take no settings argument and read through this pointer, so it must be set
        // before the first call that needs it.
        AppSettings = &settings;
    }
    void TearDown() override {
        // The Settings object is a member of the fixture and dies with it, so the global must not
        // keep pointing there.
        AppSettings = nullptr;
        platform::UseHeadlessBackend(800, 600);
    }
    // A top-level popup whose client area is exactly w x h.
    HWND Popup(int x, int y, int w, int h) {
        HWND hwnd = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0, 0, nullptr);
        // Creation messages are handled here, so a test that later peeks at the queue finds only
        // the input it made itself.
        hl::RunUntilIdle();
        return hwnd;
    }
    // Keys go to the focus window, hence SetFocus first. The queue then runs until idle so that
    // the key has been handled before the caller asks for the Shift state.
    void HoldShift(HWND focus, bool down) {
        SetFocus(focus);
        if (down)
            hl::KeyDown(VK_SHIFT);
        else
            hl::KeyUp(VK_SHIFT);
        hl::RunUntilIdle();
    }
    Settings settings;
};

TEST_F(WindowRoutines, GlyphMappingTakesTheSmallerScaleOnBothAxes) {
    // A wide view: the height decides the scale, so one font unit is as
    // long across as up.
    HWND view = Popup(0, 0, 400, 200);
    EditRecord r;
    r.CanvasWindow = view;
    r.ZoomFactor = 1.0;
    // This logical point lands in the middle of the view: 800 maps to x 200 and 1600 to y 100.
    r.ScrollOrigin = {800, 1600};
    HDC dc = GetDC(view);
    SetGlyphMapping(r, dc);
    EXPECT_EQ(GetMapMode(dc), MM_ISOTROPIC);
    // 200 / 8 = 25 pixels for 2000 logical units, on both axes, y up.
    SIZE ext;
    GetViewportExtEx(dc, &ext);
    // The width alone would allow 400 / 8 = 50 pixels. Isotropic mode shrinks the larger extent to
    // match the smaller, so reading it back gives 25, and one pixel is 2000 / 25 = 80 units.
    EXPECT_EQ(ext.cx, 25);
    EXPECT_EQ(ext.cy, -25);
    EXPECT_EQ(LogicalToDeviceX(dc, 800), 200);
    EXPECT_EQ(LogicalToDeviceY(dc, 1600), 100);
    EXPECT_EQ(LogicalToDeviceX(dc, 800 + 2000), 225);
    EXPECT_EQ(LogicalToDeviceY(dc, 1600 + 2000), 75);
    // The way back uses the same scale: (225 - 200) * 80 + 800 = 2800.
    EXPECT_EQ(DeviceToLogicalX(dc, 225), 2800);
    EXPECT_EQ(DeviceToLogicalY(dc, 75), 3600);
    // Marks, tolerance and visible edges come from the adjusted scale.
    EXPECT_EQ(r.MarkerSize, 400);   // 5 pixels = 5 * 80 logical units
    EXPECT_EQ(r.HitTolerance, 400); // half of 10 pixels
    // The visible edges lie 8 pixels inside the client area. Here the left one is 800 - 192 * 80 =
    // -14560.
    EXPECT_EQ(r.VisibleLeft, 800 + (8 - 200) * 80);
    EXPECT_EQ(r.VisibleRight, 800 + (392 - 200) * 80);
    EXPECT_EQ(r.VisibleTop, 1600 + (100 - 8) * 80);
    EXPECT_EQ(r.VisibleBottom, 1600 - (192 - 100) * 80);
    ReleaseDC(view, dc);
}

TEST_F(WindowRoutines, GlyphMappingFollowsTheZoomAndIgnoresANullContext) {
    HWND view = Popup(0, 0, 320, 480);
    EditRecord r;
    r.CanvasWindow = view;
    r.ZoomFactor = 8.0; // 320 * 8 / 8 = 320 pixels per 2000 units: 1 pixel = 6.25 units
    HDC dc = GetDC(view);
    SetGlyphMapping(r, dc);
    // The scroll origin was left at its default, so logical 0 sits at the centre (160, 240). The
    // results 480 and -80 lie outside the view; the mapping itself does not clip.
    EXPECT_EQ(LogicalToDeviceX(dc, 2000), 160 + 320);
    EXPECT_EQ(LogicalToDeviceY(dc, 2000), 240 - 320);
    EXPECT_EQ(r.MarkerSize, 31); // 5 pixels: 31.25 logical units, rounded
    EXPECT_EQ(r.HitTolerance, 31);
    ReleaseDC(view, dc);

    EditRecord untouched;
    untouched.CanvasWindow = view;
    // With no context the routine leaves the record alone, so the marks keep the zero of a fresh
    // record.
    SetGlyphMapping(untouched, 0);
    EXPECT_EQ(untouched.MarkerSize, 0);
    EXPECT_EQ(untouched.HitTolerance, 0);
}

TEST_F(WindowRoutines, PreviewMappingUsesZoomOnePointFourAndSmallerMarks) {
    HWND view = Popup(0, 0, 400, 400);
    EditRecord r;
    r.ScrollOrigin = {999, 999}; // not used by previews
    HDC dc = GetDC(view);
    SetPreviewMapping(r, view, dc);
    // 1.4 * 400 = 560, / 8 = 70 pixels per 2000 units.
    EXPECT_EQ(LogicalToDeviceX(dc, 2000), 270);
    // Logical 0 falls on the centre line. If the scroll origin of 999 were used, it would land
    // about 35 pixels lower, at 235.
    EXPECT_EQ(LogicalToDeviceY(dc, 0), 200);
    EXPECT_EQ(r.MarkerSize, 143 * 8 / 10); // 5 pixels = 142.86 units, rounded, then 8/10

    HDC copy = GetDC(view);
    // The destination comes first. A newly fetched context maps one unit to one pixel, so 270 for
    // 2000 units can only come from the copied mapping.
    CopyMapping(copy, dc);
    EXPECT_EQ(LogicalToDeviceX(copy, 2000), 270);
    EXPECT_EQ(LogicalToDeviceY(copy, 2000), 130);
    ReleaseDC(view, copy);
    ReleaseDC(view, dc);
}

TEST_F(WindowRoutines, SnapToGridRoundsHalvesAwayFromTheOrigin) {
    settings.RasterOn = 1;
    settings.RasterWidth = 10;
    struct Case {
        // Grid lines lie at the origin plus multiples of 10, and the distance from the origin is
        // what gets rounded. For {3, -6}: -6 - 3 = -9 rounds to -10, plus 3 gives -7. For {-3, 2}
        // the distance is 5, a half, which goes outward to 10 and gives 7.
        int originX, x, expected;
    } cases[] = {{0, 14, 10}, {0, 15, 20}, {0, -15, -20}, {0, -14, -10}, {0, 0, 0}, {3, 14, 13},
                 {3, 19, 23}, {3, -6, -7}, {8, 4, 8},     {8, 2, -2},    {-3, 2, 7}};
    for (const Case& c : cases) {
        settings.RasterOriginX = static_cast<int16_t>(c.originX);
        settings.RasterOriginY = static_cast<int16_t>(c.originX);
        int16_t x = static_cast<int16_t>(c.x), y = static_cast<int16_t>(c.x);
        EXPECT_EQ(SnapToGrid(x, y), 0);
        EXPECT_EQ(x, c.expected) << "origin " << c.originX << " x " << c.x;
        EXPECT_EQ(y, c.expected) << "origin " << c.originX << " y " << c.x;
    }
}

TEST_F(WindowRoutines, SnapToGridLeavesThePointWhenOffOrWithoutWidth) {
    // The same pair passes through all three refused calls and is checked once at the end, so a
    // change made by any of them would show.
    int16_t x = 14, y = -14;
    settings.RasterOn = 0;
    EXPECT_EQ(SnapToGrid(x, y), -1);
    settings.RasterOn = 1;
    settings.RasterWidth = 0; // only a hand-edited INI file gives this
    EXPECT_EQ(SnapToGrid(x, y), -1);
    settings.RasterWidth = -5;
    EXPECT_EQ(SnapToGrid(x, y), -1);
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, -14);
}

TEST_F(WindowRoutines, ShiftHoldsAMoveToOneAxis) {
    HWND w = Popup(0, 0, 100, 100);
    int16_t dx = 5, dy = -5;
    ConstrainToAxis(dx, dy);
    EXPECT_EQ(dx, 5); // Shift up: unchanged
    EXPECT_EQ(dy, -5);
    HoldShift(w, true);
    EXPECT_TRUE(IsShiftDown());
    EXPECT_FALSE(IsCtrlDown());
    ConstrainToAxis(dx, dy); // a tie keeps dx
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 0);
    dx = 3;
    dy = -7;
    // Magnitudes are compared, not signed values: 7 beats 3, and dy keeps its minus sign.
    ConstrainToAxis(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -7);
    HoldShift(w, false);
    EXPECT_FALSE(IsShiftDown());
}

TEST_F(WindowRoutines, EscapeIsSeenOnlyWhenItIsTheFirstKeyWaiting) {
    HWND w = Popup(0, 0, 100, 100);
    SetFocus(w);
    hl::RunUntilIdle();
    // The queue is not run after this point, because that would dispatch the very messages the
    // test wants to find waiting.
    hl::MouseMove(50, 50);
    hl::KeyDown('A');
    hl::KeyDown(VK_ESCAPE);
    // The first waiting key is 'A', so the answer is no, and even PM_REMOVE must not take that key
    // away.
    EXPECT_FALSE(EscapePressed(w, PM_REMOVE));
    MSG m;
    // The other key is still there, then handled; the Escape follows.
    ASSERT_TRUE(PeekMessage(&m, w, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM{'A'});
    EXPECT_TRUE(EscapePressed(w, PM_NOREMOVE));
    EXPECT_TRUE(EscapePressed(w, PM_REMOVE));
    EXPECT_FALSE(EscapePressed(w, PM_REMOVE));
    // The mouse move was left queued.
    EXPECT_TRUE(PeekMessage(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
}

TEST_F(WindowRoutines, PlacementKeepsTheSizeAndTheRulesOfEachRoutine) {
    RECT r;
    HWND big = Popup(0, 0, 1000, 700);
    // Half the spare width goes to the left but only a third of the spare height goes above: -200
    // / 2 = -100 and -100 / 3 = -33.
    CenterOnScreen(big); // larger than the 800 x 600 screen
    GetWindowRect(big, &r);
    EXPECT_EQ(r.left, -100);
    EXPECT_EQ(r.top, -33);
    EXPECT_EQ(r.right - r.left, 1000);

    HWND over = Popup(500, 400, 300, 200);
    HWND a = Popup(0, 0, 200, 110);
    // The same rule relative to the other window: 500 + 100 / 2 = 550 and 400 + 90 / 3 = 430.
    CenterOverWindow(a, over);
    GetWindowRect(a, &r);
    EXPECT_EQ(r.left, 550);
    EXPECT_EQ(r.top, 430);
    // The plain rule gives left 150, so the right edge would be 1150. Pulling it back to 800 makes
    // left -200, which is then raised to 0.
    CenterOverWindow(big, over); // pulled back, never negative
    GetWindowRect(big, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);

    HWND main = Popup(100, 50, 600, 500);
    HWND dlg = Popup(0, 0, 200, 200);
    settings.ListPos = 0;
    // ListPos 0 sets the dialog 10 pixels inside the left edge of the main window, ListPos 1 10
    // pixels inside the right: 100 + 600 - 200 - 10 = 490. The top is 50 + 300 / 3 = 150 for the
    // first.
    PlaceBesideMainWindow(dlg, main);
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 150);
    settings.ListPos = 1;
    PlaceBesideMainWindow(dlg, main);
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.left, 490);
    EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(WindowRoutines, DialogUnitsBecomePixelsWithPositiveExtents) {
    struct Case {
        int x, y, w, h;
        int px, py, pw, ph;
    } cases[] = {
        {4, 8, 40, 16, 8, 16, 80, 32}, {10, 3, -6, -4, 20, 6, 12, 8}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        DialogUnitsToPixels(0, x, y, w, h);
        EXPECT_EQ(x, c.px);
        EXPECT_EQ(y, c.py);
        EXPECT_EQ(w, c.pw);
        EXPECT_EQ(h, c.ph);
    }
}

TEST_F(WindowRoutines, ButtonBitmapsCopyTheirFixedSize) {
    HWND w = Popup(0, 0, 100, 100);
    // The bitmap is larger than what gets drawn, so the edges found below come from the routine's
    // fixed size and not from the bitmap's.
    std::vector<uint32_t> red(60 * 60, 0x00FF0000);
    HBITMAP bmp = platform::CreateBitmapFromPixels(60, 60, 32, red.data());
    HDC dc = GetDC(w);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawButtonBitmap(dc, bmp, 10, 10);
    DrawPanelBitmap(0, bmp, 0, 0); // no DC: nothing
    ReleaseDC(w, dc);
    EXPECT_EQ(hl::ClientPixel(w, 10, 10), 0x00FF0000u);
    // This is the last red pixel: columns 10 to 37 and rows 10 to 35 make 28 x 26.
    EXPECT_EQ(hl::ClientPixel(w, 37, 35), 0x00FF0000u);
    EXPECT_EQ(hl::ClientPixel(w, 38, 35), 0x00FFFFFFu);
    EXPECT_EQ(hl::ClientPixel(w, 37, 36), 0x00FFFFFFu);
    DeleteObject(bmp);
}

TEST_F(WindowRoutines, AtmFoldersKeepTheDefaultWhenTheFileIsMissing) {
    tessaril_test::ScratchFolder home("atm");
    tessaril_test::SetConfigHome(home.path());
    std::string dir = "/fonts/pfb";
    EXPECT_EQ(ReadAtmPfbDir(dir), 0);
    EXPECT_EQ(dir, "/fonts/pfb");
    std::string empty;
    EXPECT_EQ(ReadAtmPfmDir(empty), -1);
    EXPECT_EQ(empty, "");

    std::filesystem::create_directories(home.path() / "tessaril");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the next read.
    std::ofstream(home.path() / "tessaril" / "atm.ini")
        << "[Setup]\nPFB_Dir=/usr/share/fonts/pfb\nPFM_Dir=\n";
    EXPECT_EQ(ReadAtmPfbDir(dir), 0);
    EXPECT_EQ(dir, "/usr/share/fonts/pfb");
    std::string pfm = "/kept";
    // An empty entry gives -1 even though the caller passed a default, unlike a missing file,
    // where a default yields 0.
    EXPECT_EQ(ReadAtmPfmDir(pfm), -1); // present but empty
}

TEST_F(WindowRoutines, VersionClassesAndTheNewerSystemLayout) {
    tessaril_test::ScratchFolder home("version");
    tessaril_test::SetConfigHome(home.path());
    std::filesystem::path windir = home.path() / "tessaril";
    std::filesystem::create_directories(windir / "system32");
    struct Case {
        DWORD version;
        int expected;
    } cases[] = {{0x0002, 0}, {0x0003, 1}, {0x0A03, 2}, {0x5F03, 3}, {0x0004, 3}};
    for (const Case& c : cases) {
        platform::SetVersionOverride(c.version);
        DetectWindowsVersion();
        EXPECT_EQ(WindowsVersionClass, c.expected) << std::hex << c.version;
    }
    std::ofstream(windir / "config") << "x"; // a file counts as well as a folder
    platform::SetVersionOverride(0x0A03);
    DetectWindowsVersion();
    EXPECT_EQ(WindowsVersionClass, 4);
    EXPECT_EQ(CountFiles((windir / "*").string()), 4); // ".", "..", config, system32

    NoNameCounter = 7;
    InitUtilityDefaults();
    EXPECT_EQ(NoNameCounter, 0);
    EXPECT_EQ(WindowsVersionClass, 4);
    // The override is not tied to the fixture, so it is lifted here to keep it from reaching later
    // tests.
    platform::SetVersionOverride(std::nullopt);
}

} // namespace
