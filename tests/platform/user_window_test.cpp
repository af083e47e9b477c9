// Windows: classes by name, the tree and Z order, frame metrics, geometry,
// text, extra bytes, properties, subclassing, compositing on the screen and
// the modal loops with their responders and message-filter hook.
#include "platform/gdi.h"
#include "platform/user/modal.h"
#include "tests/platform/user_fixture.h"

using namespace user_test;
namespace hl = platform::headless;

namespace {

class Windows : public UserTest {};

TEST_F(Windows, ClassesAreFoundWithoutCaseAndUnregisteredOnlyWhenUnused) {
    WNDCLASS wc;
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "recorder";
    EXPECT_EQ(RegisterClass(&wc), 0); // the same name in another case is taken
    HWND a = CreateWindow("RECORDER", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(a, 0);
    char name[32];
    EXPECT_EQ(GetClassName(a, name, sizeof name), 8);
    EXPECT_STREQ(name, "Recorder");
    EXPECT_FALSE(UnregisterClass("Recorder", 0));
    DestroyWindow(a);
    EXPECT_TRUE(UnregisterClass("recorder", 0));
    EXPECT_EQ(CreateWindow("Recorder", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    // A global class of another module is seen by everyone.
    wc.style = CS_GLOBALCLASS;
    wc.hInstance = 77;
    wc.lpszClassName = "UpDownButton";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_NE(CreateWindow("updownbutton", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 5, nullptr), 0);
}

TEST_F(Windows, FrameMetricsOfBorderAndCaption) {
    HWND frame = Top(0, 0, 400, 400);
    // The floating toolbar: two 27-pixel buttons side by side, nine 25-pixel rows.
    HWND bar = CreateWindow("Recorder", "", WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 30,
                            56, GetSystemMetrics(SM_CYCAPTION) + 226, frame, 0, 0, nullptr);
    RECT c;
    GetClientRect(bar, &c);
    EXPECT_EQ(c.right, 2 * 27);
    EXPECT_EQ(c.bottom, 9 * 25);
    // The splash: a popup with a 1-pixel border, the bitmap plus 2.
    HWND splash =
        CreateWindow("Recorder", "", WS_POPUP | WS_BORDER, 100, 100, 302, 202, 0, 0, 0, nullptr);
    GetClientRect(splash, &c);
    EXPECT_EQ(c.right, 300);
    EXPECT_EQ(c.bottom, 200);
    RECT adj{0, 0, 54, 225};
    AdjustWindowRect(&adj, WS_CHILD | WS_CAPTION, FALSE);
    EXPECT_EQ(adj.right - adj.left, 56);
    EXPECT_EQ(adj.bottom - adj.top, GetSystemMetrics(SM_CYCAPTION) + 226);
    POINT p{0, 0};
    ClientToScreen(bar, &p);
    RECT fc;
    GetWindowRect(frame, &fc);
    POINT fp{0, 0};
    ClientToScreen(frame, &fp);
    EXPECT_EQ(p.x, fp.x + 20 + 1);
    EXPECT_EQ(p.y, fp.y + 30 + GetSystemMetrics(SM_CYCAPTION));
    // Hit testing of the parts.
    RECT br;
    GetWindowRect(bar, &br);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM_POINT(br.left + 40, br.top + 5)),
              HTCAPTION);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM_POINT(br.left + 5, br.top + 5)),
              HTSYSMENU);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM_POINT(br.left + 20, br.top + 40)),
              HTCLIENT);
}

TEST_F(Windows, CaptionDragMovesAChildInsideItsParent) {
    HWND frame = Top(0, 0, 500, 500, WS_POPUP | WS_VISIBLE);
    HWND bar = CreateWindow("Recorder", "", WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS,
                            20, 30, 56, 100, frame, 0, 0, nullptr);
    hl::RunUntilIdle();
    RECT r;
    GetWindowRect(bar, &r);
    hl::MouseDown(r.left + 30, r.top + 8);
    hl::MouseMove(r.left + 80, r.top + 48);
    hl::MouseMove(r.left + 130, r.top + 108);
    hl::MouseUp(r.left + 130, r.top + 108);
    hl::RunUntilIdle();
    RECT after;
    GetWindowRect(bar, &after);
    EXPECT_EQ(after.left - r.left, 100);
    EXPECT_EQ(after.top - r.top, 100);
    EXPECT_EQ(after.right - after.left, 56);
    // Moving from the system menu: arrow keys, Enter ends; Escape puts it back.
    SetFocus(bar);
    hl::PressKey(VK_RIGHT);
    hl::PressKey(VK_DOWN);
    hl::PressKey(VK_RETURN);
    SendMessage(bar, WM_SYSCOMMAND, SC_MOVE, 0);
    RECT keyed;
    GetWindowRect(bar, &keyed);
    EXPECT_EQ(keyed.left - after.left, 8);
    EXPECT_EQ(keyed.top - after.top, 8);
    hl::PressKey(VK_LEFT);
    hl::PressKey(VK_ESCAPE);
    SendMessage(bar, WM_SYSCOMMAND, SC_MOVE, 0);
    RECT back;
    GetWindowRect(bar, &back);
    EXPECT_EQ(back.left, keyed.left);
}

TEST_F(Windows, TreeZOrderShowHideAndGeometry) {
    HWND top = Top(10, 20, 300, 200, WS_POPUP | WS_VISIBLE);
    HWND a = Child(top, 1, 0, 0, 50, 50);
    HWND b = Child(top, 2, 10, 10, 50, 50);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_TRUE(IsChild(top, a));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b); // newest on top
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    BringWindowToTop(a);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetDlgItem(top, 2), b);
    EXPECT_EQ(GetDlgItem(top, 3), 0);
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(a));
    ShowWindow(top, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(a));
    MoveWindow(b, -5, 190, 40, 30, TRUE); // partly outside its parent
    RECT wr;
    GetWindowRect(b, &wr);
    EXPECT_EQ(wr.left, 5);
    EXPECT_EQ(wr.top, 210);
    POINT p{0, 0};
    ScreenToClient(b, &p);
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(WindowFromPoint(POINT{6, 215}), 0); // outside the parent: not there
    EXPECT_EQ(WindowFromPoint(POINT{12, 215}), b);
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
    // Absurd geometry is held to sane bounds instead of overflowing.
    HWND huge = Top(0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, -5, WS_POPUP | WS_VISIBLE);
    ASSERT_NE(huge, 0);
    MoveWindow(huge, 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, TRUE);
    GetWindowRect(huge, &wr);
    EXPECT_GT(wr.right, wr.left);
    hl::RunUntilIdle();
}

TEST_F(Windows, TextExtraBytesPropertiesAndSubclassing) {
    WNDCLASS wc;
    wc.lpfnWndProc = RecorderProc;
    wc.cbWndExtra = 10;
    wc.lpszClassName = "Extra";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND a = CreateWindow("Extra", "Grüße", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    char buf[8];
    EXPECT_EQ(GetWindowTextLength(a), 7);
    EXPECT_EQ(GetWindowText(a, buf, 4), 2); // "Grü" is 4 bytes: the ü is not cut in two
    EXPECT_STREQ(buf, "Gr");
    SetWindowText(a, "Tessaril");
    EXPECT_EQ(GetWindowText(a, buf, sizeof buf), 7);
    SetWindowWord(a, 8, 0xBEEF);
    SetWindowLong(a, 0, 0x12345678);
    EXPECT_EQ(GetWindowWord(a, 8), 0xBEEF);
    EXPECT_EQ(GetWindowLong(a, 0), 0x12345678);
    EXPECT_EQ(GetWindowWord(a, 9), 0); // past the end
    EXPECT_EQ(SetWindowLong(a, 8, 1), 0);
    EXPECT_TRUE(SetProp(a, "Prop", 42));
    EXPECT_EQ(GetProp(a, "PROP"), 42);
    EXPECT_EQ(RemoveProp(a, "prop"), 42);
    EXPECT_EQ(GetProp(a, "Prop"), 0);
    static WNDPROC original;
    static int seen;
    seen = 0;
    original = reinterpret_cast<WNDPROC>(SetWindowLong(
        a, GWL_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER)
                ++seen;
            return CallWindowProc(original, h, m, w, l);
        })));
    EXPECT_EQ(original, &RecorderProc);
    Log().clear();
    SendMessage(a, WM_USER, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Of(WM_USER, a).size(), 1u);
}

TEST_F(Windows, CreationAndDestructionMessages) {
    HWND top = Top(0, 0, 100, 100, WS_POPUP);
    HWND kid = Child(top, 9, 0, 0, 10, 10);
    std::vector<UINT> create;
    for (const Seen& s : Log())
        if (s.hwnd == kid)
            create.push_back(s.msg);
    ASSERT_GE(create.size(), 4u);
    EXPECT_EQ(create[0], WM_NCCREATE);
    EXPECT_EQ(create[1], WM_CREATE);
    auto notes = Of(WM_PARENTNOTIFY, top);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].lp, MAKELONG(kid, 9));
    Log().clear();
    DestroyWindow(top);
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& s : Log())
        if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY)
            order.emplace_back(s.hwnd, s.msg);
    EXPECT_EQ(order,
              (std::vector<std::pair<HWND, UINT>>{
                  {top, WM_DESTROY}, {kid, WM_DESTROY}, {kid, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
    // A window refusing WM_CREATE is not made.
    Hook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_CREATE)
            return false;
        *r = -1;
        return true;
    };
    EXPECT_EQ(Top(0, 0, 10, 10), 0);
}

TEST_F(Windows, CompositingFollowsZOrderAndClipping) {
    // Frames and captions are drawn by the window system itself: their pixels show who is on top.
    HWND lower = Top(100, 100, 200, 150);
    HWND upper = Top(150, 120, 200, 150);
    hl::RunUntilIdle();
    COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
    COLORREF inactive = GetSysColor(COLOR_INACTIVECAPTION);
    auto px = [](COLORREF c) {
        return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    };
    EXPECT_EQ(GetActiveWindow(), upper);
    EXPECT_EQ(hl::ScreenPixel(250, 128), px(active));
    EXPECT_EQ(hl::ScreenPixel(120, 108), px(inactive));
    // Where they overlap, the lower caption does not show through.
    BringWindowToTop(lower);
    hl::RunUntilIdle();
    EXPECT_EQ(hl::ScreenPixel(250, 108), px(active));
    EXPECT_EQ(hl::ScreenPixel(320, 128), px(inactive));
    // Moving a window away uncovers the desktop there.
    MoveWindow(lower, 500, 400, 200, 150, TRUE);
    hl::RunUntilIdle();
    EXPECT_EQ(hl::ScreenPixel(110, 108), px(GetSysColor(COLOR_BACKGROUND)));
    EXPECT_EQ(hl::ScreenPixel(250, 128), px(inactive));
}

TEST_F(Windows, AChildShowsOnlyInsideItsParentsClientArea) {
    // A window with a child one pixel larger than its client area on every side, moved over
    // a white window: the frame is the parent's all round, nothing of the white window is
    // left in it, and the child shows inside the client area only.
    Hook() = [](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
        if (m != WM_ERASEBKGND || GetWindowLong(h, GWL_STYLE) & WS_CLIPCHILDREN)
            return false;
        RECT all{};
        GetClientRect(h, &all);
        FillRect(static_cast<HDC>(w), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        *r = 1;
        return true;
    };
    Top(100, 100, 200, 150, WS_POPUP | WS_VISIBLE);
    hl::RunUntilIdle();
    HWND parent = Top(400, 300, 200, 150, WS_POPUP | WS_BORDER | WS_CLIPCHILDREN | WS_VISIBLE);
    RECT c{};
    GetClientRect(parent, &c);
    Child(parent, 1, -1, -1, c.right + 2, c.bottom + 2);
    hl::RunUntilIdle();
    MoveWindow(parent, 110, 110, 200, 150, TRUE); // over the white window, child and all
    hl::RunUntilIdle();
    const COLORREF f = GetSysColor(COLOR_WINDOWFRAME);
    const uint32_t frame =
        (static_cast<uint32_t>(GetRValue(f)) << 16) | (GetGValue(f) << 8) | GetBValue(f);
    RECT w{};
    GetWindowRect(parent, &w);
    int notFrame = 0;
    for (int x = w.left; x < w.right; ++x)
        notFrame +=
            (hl::ScreenPixel(x, w.top) != frame) + (hl::ScreenPixel(x, w.bottom - 1) != frame);
    for (int y = w.top; y < w.bottom; ++y)
        notFrame +=
            (hl::ScreenPixel(w.left, y) != frame) + (hl::ScreenPixel(w.right - 1, y) != frame);
    EXPECT_EQ(notFrame, 0) << "pixels of the frame drawn otherwise";
    EXPECT_EQ(hl::ScreenPixel(w.left + 1, w.top + 1), 0xFFFFFFu);
    EXPECT_EQ(hl::ScreenPixel(w.right - 2, w.bottom - 2), 0xFFFFFFu);
}

TEST_F(Windows, ModalLoopUsesHookAndResponders) {
    HWND dlg = Top(0, 0, 100, 100);
    hl::RunUntilIdle();
    static std::vector<int> codes;
    codes.clear();
    HHOOK hook = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int code, WPARAM, LPARAM lp) -> LRESULT {
            codes.push_back(code);
            auto* m = reinterpret_cast<MSG*>(lp);
            return m->message == WM_USER + 1; // consumed
        },
        0, 0);
    bool done = false;
    int dispatched = 0;
    Hook() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_USER + 1)
            ADD_FAILURE() << "the hook consumed it";
        if (m == WM_USER + 2)
            ++dispatched;
        return false;
    };
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "PREFS", [&](HWND w, const std::string&) {
            EXPECT_EQ(w, dlg);
            PostMessage(w, WM_USER + 1, 0, 0);
            PostMessage(w, WM_USER + 2, 0, 0);
            platform::AddModalResponder(platform::ModalKind::Dialog, "prefs",
                                        [&](HWND, const std::string&) { done = true; });
        });
    platform::ModalLoop loop;
    loop.kind = platform::ModalKind::Dialog;
    loop.key = "PREFS";
    loop.window = dlg;
    loop.filterCode = MSGF_DIALOGBOX;
    loop.done = [&] { return done; };
    EXPECT_TRUE(platform::RunModalLoop(loop));
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(codes, (std::vector<int>{MSGF_DIALOGBOX, MSGF_DIALOGBOX}));
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    // Nothing left to do: the loop reports the dialog by name.
    done = false;
    try {
        platform::RunModalLoop(loop);
        ADD_FAILURE() << "the loop waited";
    } catch (const platform::ModalStarved& e) {
        EXPECT_NE(std::string(e.what()).find("PREFS"), std::string::npos);
    }
    UnhookWindowsHookEx(hook);
}

} // namespace

namespace {

TEST_F(Windows, ActivationMovesOnWhenTheActiveWindowGoes) {
    HWND owner = Top(0, 0, 200, 200);
    HWND other = Top(300, 0, 200, 200);
    HWND popup = CreateWindow("Recorder", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 100,
                              owner, 0, 0, nullptr);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetActiveWindow(), popup);
    // Shown without activation, a window leaves the active one alone.
    HWND quiet = Top(600, 0, 100, 100, WS_POPUP);
    ShowWindow(quiet, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), popup);
    // The owner comes back when its popup goes, even with another window above it.
    BringWindowToTop(other);
    SetActiveWindow(popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    // Hiding the active window activates the next one.
    ShowWindow(owner, SW_HIDE);
    EXPECT_NE(GetActiveWindow(), owner);
    EXPECT_NE(GetFocus(), owner);
    // A focused child that is destroyed hands the focus to its parent.
    HWND kid = Child(other, 4, 0, 0, 10, 10);
    SetFocus(kid);
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(kid);
    EXPECT_EQ(GetFocus(), other);
}

TEST_F(Windows, HooksChainAndSetCursorPosMovesTheMouse) {
    static std::vector<int> calls;
    calls.clear();
    static HHOOK first, second;
    first = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            calls.push_back(1);
            return CallNextHookEx(first, code, w, l);
        },
        0, 0);
    second = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            calls.push_back(2);
            return CallNextHookEx(second, code, w, l);
        },
        0, 0);
    MSG m{};
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_MENU));
    EXPECT_EQ(calls, (std::vector<int>{2, 1})); // the newest first
    UnhookWindowsHookEx(second);
    UnhookWindowsHookEx(first);
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_MENU));

    HWND a = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    hl::RunUntilIdle();
    Log().clear();
    SetCursorPos(40, 50);
    hl::RunUntilIdle();
    auto moves = Of(WM_MOUSEMOVE, a);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lp, MAKELPARAM_POINT(40, 50));
    ASSERT_EQ(Of(WM_SETCURSOR, a).size(), 1u);
    EXPECT_EQ(LOWORD(Of(WM_SETCURSOR, a)[0].lp), HTCLIENT);
}

} // namespace
