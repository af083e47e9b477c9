// The screen window: the program's main window fills the screen (the host
// window's client area), follows its size, leaves caption and frame to the
// host, gives the host its title and hears the host's buttons as system
// commands; its placement and show states are the host window's.
#include "platform/menus.h"
#include "platform/user/wm.h"
#include "tests/platform/user_fixture.h"

using namespace user_test;
namespace hl = platform::headless;

namespace {

class ScreenWindow : public UserTest {
  protected:
    HWND MainWindow(int x = 30, int y = 40, int w = 500, int h = 400) {
        HWND frame =
            CreateWindow("Recorder", "Tessaril", WS_OVERLAPPEDWINDOW, x, y, w, h, 0, 0, 0, nullptr);
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 101, "&File");
        SetMenu(frame, bar);
        EXPECT_TRUE(SetScreenWindow(frame));
        ShowWindow(frame, SW_SHOWNORMAL);
        hl::RunUntilIdle();
        return frame;
    }
    static RECT Rect(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return r;
    }
    static RECT Client(HWND h) {
        RECT r{};
        GetClientRect(h, &r);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        return RECT{o.x, o.y, o.x + r.right, o.y + r.bottom};
    }
};

TEST_F(ScreenWindow, FillsTheScreenUnderItsMenuBarWithoutCaptionOrFrame) {
    HWND frame = MainWindow();
    RECT r = Rect(frame), c = Client(frame);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 800);
    EXPECT_EQ(c.bottom, 600);
    EXPECT_EQ(c.top, GetSystemMetrics(SM_CYMENU)); // only the menu bar is above the client
    EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0, MAKELONG(400, 5)), HTMENU);
    EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0, MAKELONG(0, 599)), HTCLIENT);
    // Where it was asked to stand is the host window's place.
    EXPECT_EQ(hl::Host().normal.left, 30);
    EXPECT_EQ(hl::Host().normal.top, 40);
    EXPECT_EQ(hl::Host().normal.right, 530);
    EXPECT_EQ(GetScreenWindow(), frame);
}

TEST_F(ScreenWindow, FollowsEveryResizeOfTheHostWindow) {
    HWND frame = MainWindow();
    Log().clear();
    hl::ResizeHost(900, 700);
    EXPECT_EQ(Rect(frame).right, 900);
    EXPECT_EQ(Rect(frame).bottom, 700);
    auto sizes = Of(WM_SIZE, frame);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(sizes.back().lp), 900);
    EXPECT_EQ(HIWORD(sizes.back().lp), 700 - GetSystemMetrics(SM_CYMENU));
    // A move or size asked of the window itself leaves it filling the screen.
    MoveWindow(frame, 10, 10, 300, 200, TRUE);
    EXPECT_EQ(Rect(frame).left, 0);
    EXPECT_EQ(Rect(frame).right, 900);
    hl::ResizeHost(640, 480);
    EXPECT_EQ(Rect(frame).right, 640);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
}

TEST_F(ScreenWindow, ItsCaptionTextIsTheHostTitle) {
    HWND frame = MainWindow();
    EXPECT_EQ(hl::HostTitle(), "Tessaril");
    SetWindowText(frame, "Tessaril - font.pfb");
    EXPECT_EQ(hl::HostTitle(), "Tessaril - font.pfb");
}

TEST_F(ScreenWindow, TheHostButtonsArriveAsSystemCommands) {
    HWND frame = MainWindow();
    bool refuse = true;
    int closes = 0;
    Hook() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == frame && m == WM_CLOSE) {
            ++closes;
            return refuse; // the program may refuse to close
        }
        return false;
    };
    Log().clear();
    hl::HostCommand(SC_CLOSE);
    hl::RunUntilIdle();
    auto commands = Of(WM_SYSCOMMAND, frame);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wp, SC_CLOSE);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(IsWindow(frame));

    hl::HostCommand(SC_MAXIMIZE);
    hl::RunUntilIdle();
    EXPECT_TRUE(IsZoomed(frame));
    EXPECT_TRUE(hl::Host().maximized);
    EXPECT_EQ(Rect(frame).right, 800); // still the screen, no larger
    WINDOWPLACEMENT p{};
    GetWindowPlacement(frame, &p);
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(p.rcNormalPosition.left, 30); // the normal place is kept while maximised
    hl::HostCommand(SC_MINIMIZE);
    hl::RunUntilIdle();
    EXPECT_TRUE(IsIconic(frame));
    hl::HostCommand(SC_RESTORE);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsIconic(frame));

    refuse = false;
    hl::HostCommand(SC_CLOSE);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(ScreenWindow, AltF4AndTheSystemMenuStillCloseIt) {
    HWND frame = MainWindow();
    hl::KeyDown(VK_MENU);
    hl::PressKey(VK_F4);
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(frame));

    frame = MainWindow();
    platform::AddModalResponder(platform::ModalKind::PopupMenu, "*", [](HWND, const std::string&) {
        EXPECT_TRUE(platform::ChooseMenuItem(SC_CLOSE));
    });
    hl::KeyDown(VK_MENU);
    hl::PressKey(VK_SPACE); // Alt+Space: the system menu, at the window's corner
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(ScreenWindow, APlaceOffTheDesktopIsPulledOntoIt) {
    struct Case {
        RECT asked, placed;
    };
    const Case cases[] = {
        {{1800, -300, 2300, 100}, {1420, 0, 1920, 400}}, // moved back onto the desktop
        {{100, 50, 3100, 450}, {0, 50, 1920, 450}},      // wider than the desktop: cut
    };
    for (const Case& c : cases) {
        platform::UseHeadlessBackend(800, 600);
        Register("Recorder", 0);
        MainWindow(c.asked.left, c.asked.top, c.asked.right - c.asked.left,
                   c.asked.bottom - c.asked.top);
        RECT n = hl::Host().normal;
        EXPECT_EQ(n.left, c.placed.left);
        EXPECT_EQ(n.top, c.placed.top);
        EXPECT_EQ(n.right, c.placed.right);
        EXPECT_EQ(n.bottom, c.placed.bottom);
    }
}

} // namespace
