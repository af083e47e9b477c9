// The headless screen: drawing through GetDC lands at once and keeps to the
// window's visible part; screenshots are PNG files of what the screen shows.
#include "platform/gdi.h"
#include "tests/platform/user_fixture.h"
#include "tests/support/test_env.h"

#include <fstream>

using namespace user_test;
namespace hl = platform::headless;

namespace {

// Draws through window DCs on the headless screen and reads single pixels back, then checks the
// PNG files, the simulated clock and the lifetime of DCs. Pending paints are run with RunUntilIdle
// before a test draws, so that a later repaint cannot cover what it drew.
class Headless : public UserTest {};

// The ASSERT leaves just this helper, so a caller goes on after a failure here.
void Fill(HWND h, COLORREF c) {
    HDC dc = GetDC(h);
    ASSERT_NE(dc, 0);
    RECT r;
    GetClientRect(h, &r);
    r.left -= 50; // more than the window: the DC keeps it inside
    r.bottom += 50;
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
}

TEST_F(Headless, DrawingOutsidePaintLandsAtOnceInsideTheVisiblePart) {
    HWND frame = Top(0, 0, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    // The children cover 10 to 109 and 60 to 159 on both axes, so (80, 80) lies in their overlap.
    HWND lower = Child(frame, 1, 10, 10, 100, 100, WS_CLIPSIBLINGS);
    HWND upper = Child(frame, 2, 60, 60, 100, 100, WS_CLIPSIBLINGS);
    hl::RunUntilIdle();
    Fill(frame, RGB(0, 255, 0));
    Fill(lower, RGB(255, 0, 0));
    Fill(upper, RGB(0, 0, 255));
    Fill(lower, RGB(255, 0, 0)); // drawn again, still below upper
    // A COLORREF keeps red in its low byte, while pixels read back as 0xRRGGBB.
    EXPECT_EQ(hl::ScreenPixel(20, 20), 0xFF0000u);
    EXPECT_EQ(hl::ScreenPixel(80, 80), 0x0000FFu); // upper covers lower here
    EXPECT_EQ(hl::ScreenPixel(5, 5), 0x00FF00u);   // the frame left its children out
    EXPECT_EQ(hl::ScreenPixel(5, 50), 0x00FF00u);  // lower's DC stopped at its own left edge
    EXPECT_EQ(hl::ScreenPixel(200, 200), 0x00FF00u);
    EXPECT_EQ(hl::ScreenPixel(500, 100), hl::ScreenPixel(700, 500)); // outside: the desktop
    EXPECT_EQ(hl::ClientPixel(upper, 0, 0), 0x0000FFu);
}

TEST_F(Headless, ScreenshotsArePngFiles) {
    HWND a = Top(10, 10, 200, 100);
    hl::RunUntilIdle();
    tessaril_test::ScratchFolder dir("shot");
    auto screen = dir.path() / "screen.png";
    auto window = dir.path() / "window.png";
    ASSERT_TRUE(hl::SaveScreenPng(screen.string()));
    ASSERT_TRUE(hl::SaveWindowPng(a, window.string()));
    std::ifstream f(window, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, which puts
    // the width at byte 16 and the height at 20.
    char head[24] = {};
    f.read(head, sizeof head);
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    auto be32 = [&](int at) {
        // The bytes go through unsigned char because a signed char would turn 200 into -56.
        return (static_cast<unsigned char>(head[at]) << 24) |
               (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) |
               static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 200);
    EXPECT_EQ(be32(20), 100);
    // The folder "missing" does not exist, so the save must report failure.
    EXPECT_FALSE(hl::SaveScreenPng((dir.path() / "missing" / "x.png").string()));
    uint32_t rgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    HBITMAP bm = platform::CreateBitmapFromPixels(2, 2, 32, rgb);
    EXPECT_EQ(hl::BitmapPixel(bm, 1, 0), 0x00FF00u);
    // Column 2 is outside the 2 by 2 bitmap and reads as 0.
    EXPECT_EQ(hl::BitmapPixel(bm, 2, 0), 0u);
    DeleteObject(bm);
}

TEST_F(Headless, TimerProceduresAndStarvedHandler) {
    static int calls;
    // The counter is static so that a lambda without captures can reach it; it is reset in case
    // the test runs again.
    calls = 0;
    UINT id = SetTimer(0, 0, 100, [](HWND, UINT, UINT, DWORD) { ++calls; });
    EXPECT_NE(id, 0u);
    hl::Advance(350);
    // Due at 100, 200 and 300 ms; the next call would come at 400.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(GetTickCount(), 350u);
    KillTimer(0, id);
    std::string reported;
    platform::SetModalStarvedHandler([&](const std::string& what) { reported = what; });
    platform::ModalLoop loop;
    loop.kind = platform::ModalKind::MessageBox;
    loop.key = "Datei nicht gefunden.";
    loop.done = [] { return false; };
    // With no input and a condition that stays false, the loop gives up and hands its key to the
    // handler.
    EXPECT_FALSE(platform::RunModalLoop(loop));
    EXPECT_NE(reported.find("Datei nicht gefunden."), std::string::npos);
}

} // namespace

namespace {

TEST_F(Headless, OwnDcKeepsItsSettingsAndHeldDcsFollowTheWindow) {
    WNDCLASS wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "Owned";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, "Owned");
    hl::RunUntilIdle();
    HDC dc = GetDC(a);
    SetMapMode(dc, MM_ISOTROPIC);
    ReleaseDC(a, dc);
    HDC again = GetDC(a);
    // A CS_OWNDC window gives out the same DC again, with its mapping mode intact.
    EXPECT_EQ(again, dc);
    EXPECT_EQ(GetMapMode(again), MM_ISOTROPIC);
    ReleaseDC(a, again);
    SetMapMode(dc, MM_TEXT);
    // A DC held while the window moves draws at the new place.
    HWND b = Top(200, 200, 50, 50, WS_POPUP | WS_VISIBLE);
    HDC held = GetDC(b);
    MoveWindow(b, 300, 300, 50, 50, TRUE);
    hl::RunUntilIdle();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{0, 0, 50, 50};
    FillRect(held, &r, red);
    EXPECT_EQ(hl::ScreenPixel(310, 310), 0xFF0000u);
    EXPECT_NE(hl::ScreenPixel(210, 210), 0xFF0000u);
    // Covered by another window, the held DC leaves it alone.
    HWND c = Top(290, 290, 30, 30, WS_POPUP | WS_VISIBLE);
    hl::RunUntilIdle();
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(held, &r, blue);
    // The third window covers 290 to 319, so (305, 305) belongs to it and (330, 330) to the window
    // below.
    EXPECT_NE(hl::ScreenPixel(305, 305), 0x0000FFu);
    EXPECT_EQ(hl::ScreenPixel(330, 330), 0x0000FFu);
    ReleaseDC(b, held);
    DeleteObject(red);
    DeleteObject(blue);
    DestroyWindow(c);
    DestroyWindow(a);
}

} // namespace
