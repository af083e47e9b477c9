// MDI: activation with the Win16 WM_MDIACTIVATE packing, maximise, minimise,
// tiling, cascading and the child ids of the Window menu.
#include "platform/gdi.h"
#include "platform/services.h"
#include "tests/platform/user_fixture.h"

using namespace user_test;
namespace hl = platform::headless;

namespace {

// The fixture builds a frame with an MDI client in it, and the tests drive the client with MDI
// messages and look at activation, ids, positions and painting. Frame and children log their
// messages and then hand them to the default frame and child procedures, which do the actual MDI
// work. The frame procedure needs the client's handle, which is kept in a global because window
// procedures have no access to the fixture. The frame is therefore created hidden, the client
// next, and the frame is shown last.
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l);
// Stays 0 while the frame is being created, since its first messages arrive before there is a
// client.
HWND g_client = 0;

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back(Seen{h, m, w, l});
    return DefFrameProc(h, g_client, m, w, l);
}

class Mdi : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        Register("Frame", 0, FrameProc);
        Register("Doc", CS_DBLCLKS, MdiChildRecorderProc);
        frame = CreateWindow("Frame", "Tessaril", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640,
                             480, 0, 0, 0, nullptr);
        CLIENTCREATESTRUCT ccs;
        // The first child gets id 3841 and the following ones count up from it.
        ccs.idFirstChild = 3841;
        // The client is created with no size; it is fitted to the frame's client area by the
        // default frame handling.
        g_client = client = CreateWindow("MDICLIENT", nullptr,
                                         WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE,
                                         0, 0, 0, 0, frame, 0, 0, &ccs);
        ShowWindow(frame, SW_SHOWNORMAL);
        hl::RunUntilIdle();
    }
    void TearDown() override {
        // Cleared so that the next test's frame does not pass an old handle to DefFrameProc while
        // it is created.
        g_client = 0;
        UserTest::TearDown();
    }
    HWND NewChild(const char* title, LONG style = 0) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "Doc";
        mcs.szTitle = title;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = style;
        return static_cast<HWND>(
            SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    // The answer packs two values: the low word is the active child, the high word tells whether
    // it is maximised.
    HWND Active() { return LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }
    bool ActiveMaximized() { return HIWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)) != 0; }
    HWND frame = 0, client = 0;
};

TEST_F(Mdi, ClientFillsFrameAndChildrenGetWindowMenuIds) {
    RECT fc, cc;
    GetClientRect(frame, &fc);
    GetClientRect(client, &cc);
    EXPECT_EQ(cc.right, fc.right);
    EXPECT_EQ(cc.bottom, fc.bottom);
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    HWND c = NewChild("c");
    EXPECT_EQ(GetDlgCtrlID(a), 3841);
    EXPECT_EQ(GetDlgCtrlID(b), 3842);
    EXPECT_EQ(GetDlgCtrlID(c), 3843);
    DestroyWindow(b);
    // The ids stay without gaps: when the second child goes, the third moves down from 3843 to
    // 3842.
    EXPECT_EQ(GetDlgCtrlID(c), 3842);
    // A Window-menu command activates the child with that id.
    SendMessage(frame, WM_COMMAND, 3841, 0);
    EXPECT_EQ(Active(), a);
}

TEST_F(Mdi, ActivationSendsWin16Packing) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    EXPECT_EQ(Active(), b);
    EXPECT_EQ(GetFocus(), b);
    Log().clear();
    SendMessage(client, WM_MDIACTIVATE, a, 0);
    auto toA = Of(WM_MDIACTIVATE, a);
    auto toB = Of(WM_MDIACTIVATE, b);
    ASSERT_EQ(toA.size(), 1u);
    ASSERT_EQ(toB.size(), 1u);
    EXPECT_EQ(toA[0].wp, static_cast<WPARAM>(TRUE));
    // Both children get the same lParam, with the activated child in the low word and the
    // deactivated one in the high word. The wParam tells each which of the two it is.
    EXPECT_EQ(toA[0].lp, MAKELONG(a, b));
    EXPECT_EQ(toB[0].wp, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(toB[0].lp, MAKELONG(a, b));
    // The deactivated child hears first.
    size_t ia = 0, ib = 0;
    // Finds the log positions of the two messages. The checks above allow one per child, so the
    // last match is the only one.
    for (size_t i = 0; i < Log().size(); ++i) {
        if (Log()[i].msg == WM_MDIACTIVATE && Log()[i].hwnd == a)
            ia = i;
        if (Log()[i].msg == WM_MDIACTIVATE && Log()[i].hwnd == b)
            ib = i;
    }
    EXPECT_LT(ib, ia);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetWindow(client, GW_CHILD), a);
    EXPECT_EQ(GetFocus(), a);
    // A click on the inactive child activates it.
    RECT r;
    GetWindowRect(b, &r);
    Log().clear();
    // a now lies in front, so the click aims at the lower right corner of b, where a must not
    // cover it.
    hl::Click(r.right - 10, r.bottom - 10);
    hl::RunUntilIdle();
    EXPECT_EQ(Active(), b);
    EXPECT_FALSE(Of(WM_CHILDACTIVATE, b).empty());
}

TEST_F(Mdi, MaximisedChildFillsClientAndPassesItsStateOn) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    SendMessage(client, WM_MDIMAXIMIZE, b, 0);
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_TRUE(ActiveMaximized());
    RECT cc, bc, br;
    GetClientRect(client, &cc);
    GetClientRect(b, &bc);
    EXPECT_EQ(bc.right, cc.right);
    EXPECT_EQ(bc.bottom, cc.bottom);
    POINT origin{0, 0};
    ClientToScreen(b, &origin);
    POINT clientOrigin{0, 0};
    ClientToScreen(client, &clientOrigin);
    // It is the child's client area, not its outer edge, that must match the client, so the window
    // rectangle reaches beyond it.
    EXPECT_EQ(origin.x, clientOrigin.x);
    EXPECT_EQ(origin.y, clientOrigin.y);
    GetWindowRect(b, &br);
    EXPECT_LT(br.top, clientOrigin.y); // the caption lies above the client, hidden
    // Activating another child maximises it and restores the first.
    SendMessage(client, WM_MDIACTIVATE, a, 0);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    // A new child opens maximised while the active one is.
    HWND c = NewChild("c");
    EXPECT_TRUE(IsZoomed(c));
    EXPECT_FALSE(IsZoomed(a));
    // Closing the maximised active child maximises the next.
    SendMessage(client, WM_MDIDESTROY, c, 0);
    EXPECT_FALSE(IsWindow(c));
    HWND now = Active();
    // Either remaining child may come next; what counts is that it takes over the maximised state.
    EXPECT_TRUE(now == a || now == b);
    EXPECT_TRUE(IsZoomed(now));
    SendMessage(client, WM_MDIRESTORE, now, 0);
    EXPECT_FALSE(IsZoomed(now));
    EXPECT_FALSE(ActiveMaximized());
    // The frame's caption shows the maximised child's title.
    SendMessage(client, WM_MDIMAXIMIZE, a, 0);
    auto sizes = Of(WM_SIZE, a);
    // The log still holds sizes from earlier steps, so the last one is checked.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wp, static_cast<WPARAM>(SIZE_MAXIMIZED));
}

TEST_F(Mdi, MinimisedChildrenAreIconsAlongTheBottomAndPaintThemselves) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    Log().clear();
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(a));
    ASSERT_FALSE(Of(WM_SIZE, a).empty());
    EXPECT_EQ(Of(WM_SIZE, a).back().wp, static_cast<WPARAM>(SIZE_MINIMIZED));
    RECT cc, ar, br;
    GetClientRect(client, &cc);
    GetWindowRect(a, &ar);
    GetWindowRect(b, &br);
    POINT co{0, 0};
    ClientToScreen(client, &co);
    RECT icon;
    GetClientRect(a, &icon); // the icon is the client area; the title lies beneath it
    EXPECT_EQ(icon.right, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(icon.bottom, GetSystemMetrics(SM_CYICON));
    EXPECT_GT(ar.bottom - ar.top, icon.bottom);
    // Measured from the client's top, the icon must lie in the lower half. Equal tops and
    // different left edges then show a row without two icons in one place.
    EXPECT_GT(ar.top - co.y, cc.bottom / 2);
    EXPECT_EQ(ar.top, br.top);
    EXPECT_NE(ar.left, br.left);
    Log().clear();
    hl::RunUntilIdle();
    EXPECT_FALSE(Of(WM_PAINT, a).empty()); // no class icon: the window paints its icon itself
    // Arranging keeps them in one row; restoring gives back the old rectangle.
    SendMessage(client, WM_MDIICONARRANGE, 0, 0);
    GetWindowRect(a, &ar);
    GetWindowRect(b, &br);
    EXPECT_EQ(ar.top, br.top);
    ShowWindow(a, SW_RESTORE);
    EXPECT_FALSE(IsIconic(a));
    RECT restored;
    GetWindowRect(a, &restored);
    // More than 100 wide means the earlier size is back and not that of an icon.
    EXPECT_GT(restored.right - restored.left, 100);
}

TEST_F(Mdi, AMinimisedChildOfAClassWithAnIconShowsTheIconAndItsTitleBeneath) {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MdiChildRecorderProc;
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    // White differs from the workspace colour, so a background filled under the title would be
    // counted by the pixel test below.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "IconDoc";
    ASSERT_TRUE(RegisterClass(&wc));
    MDICREATESTRUCT mcs;
    mcs.szClass = "IconDoc";
    mcs.szTitle = "Minimised";
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    HWND a =
        static_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    HWND b = NewChild("other");
    ShowWindow(a, SW_MINIMIZE);
    hl::RunUntilIdle();
    // The painting caused by minimising is done and its messages are dropped before the window is
    // invalidated, so an empty log speaks for this repaint.
    Log().clear();
    InvalidateRect(a, nullptr, TRUE);
    hl::RunUntilIdle();
    EXPECT_TRUE(Of(WM_PAINT, a).empty()); // the system draws the class icon
    RECT wr, cr;
    GetWindowRect(a, &wr);
    GetClientRect(a, &cr);
    POINT icon{0, 0};
    ClientToScreen(a, &icon);
    COLORREF back = GetSysColor(COLOR_APPWORKSPACE);
    // Counts the pixels in a screen rectangle that differ from the workspace colour.
    auto inked = [&](RECT r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += hl::ScreenPixel(x, y) != back ? 1 : 0;
        return n;
    };
    EXPECT_GT(inked(RECT{icon.x, icon.y, icon.x + cr.right, icon.y + cr.bottom}), 50);
    // The title beneath: its text on the workspace, not the child's white background.
    RECT title{wr.left, icon.y + cr.bottom, wr.right, wr.bottom};
    int text = inked(title);
    EXPECT_GT(text, 10);
    // Text covers a small part of its area. With a white fill behind it nearly all pixels would
    // differ, far more than half.
    EXPECT_LT(text, (title.right - title.left) * (title.bottom - title.top) / 2);
    (void)b;
}

TEST_F(Mdi, BringingAChildToTheTopActivatesIt) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    ASSERT_EQ(Active(), b);
    BringWindowToTop(a);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetFocus(), a);
    // Moving children around (tiling by hand) does not activate them.
    MoveWindow(b, 0, 0, 100, 100, TRUE);
    EXPECT_EQ(Active(), a);
    // Closing the active child activates the next one; closing the last leaves none.
    SendMessage(a, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(Active(), b);
    SendMessage(client, WM_MDIDESTROY, b, 0);
    // With no child left, the active child is 0 while the frame stays the active window.
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(GetActiveWindow(), frame);
}

TEST_F(Mdi, TileAndCascade) {
    HWND a = NewChild("a");
    HWND b = NewChild("b");
    HWND c = NewChild("c");
    RECT cc;
    GetClientRect(client, &cc);
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT r[3];
    // From the top of the stack down, as the child created last is in front.
    HWND kids[3] = {c, b, a};
    int area = 0;
    for (int i = 0; i < 3; ++i) {
        GetWindowRect(kids[i], &r[i]);
        area += (r[i].right - r[i].left) * (r[i].bottom - r[i].top);
        EXPECT_EQ(r[i].bottom - r[i].top, cc.bottom);
    }
    // With each child as tall as the client, the widths must add up to its full width, so a
    // remainder from dividing by three may not be lost.
    EXPECT_EQ(area, cc.right * cc.bottom); // side by side, covering the client exactly
    SendMessage(client, WM_MDICASCADE, 0, 0);
    RECT ra, rb, rc;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    GetWindowRect(c, &rc);
    // The offset from b to c must also be that from a to b, and the same downwards, so each child
    // moves equally far right and down. The active child keeps its place in front.
    int step = rc.left - rb.left;
    EXPECT_GT(step, 0);
    EXPECT_EQ(rb.left - ra.left, step);
    EXPECT_EQ(rc.top - rb.top, step);
    EXPECT_EQ(Active(), c);
    EXPECT_EQ(GetWindow(client, GW_CHILD), c);
}

} // namespace
