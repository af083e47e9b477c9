// Scroll bars of windows with WS_VSCROLL / WS_HSCROLL: drawn in the frame and
// answering presses with scroll messages.
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Message and scroll code of each scroll message, in arrival order. It is global because a window
// procedure is a plain function and cannot capture a local.
std::vector<std::pair<UINT, int>> g_scrolls;

LRESULT ScrollProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_VSCROLL || m == WM_HSCROLL) {
        // Only the low word of wParam is the scroll code; the high word can carry a thumb
        // position.
        g_scrolls.push_back({m, static_cast<int>(LOWORD(w))});
        return 0;
    }
    // Painting the bars and turning presses on them into scroll messages are default handling, so
    // the rest must go through here.
    return DefWindowProc(h, m, w, l);
}

} // namespace

TEST(WindowScrollBars, ArrowPressesSendLineStepsAndTheBarIsDrawn) {
    namespace hl = platform::headless;
    platform::UseHeadlessBackend(640, 480);
    g_scrolls.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = ScrollProc;
    wc.lpszClassName = "ScrolledTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("ScrolledTest", "", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 50,
                          50, 300, 200, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    // Position 3 of 0 to 10 leaves room to step either way.
    SetScrollRange(w, SB_VERT, 0, 10, FALSE);
    SetScrollPos(w, SB_VERT, 3, FALSE);
    ShowWindow(w, SW_SHOWNORMAL);
    UpdateWindow(w);
    hl::RunUntilIdle();

    RECT c;
    GetClientRect(w, &c);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    // The client area excludes the bars, so its right edge is where the vertical bar starts; half
    // the bar's width further is its middle.
    int barX = o.x + c.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    // The bar is not one plain colour: arrows and thumb are drawn on it.
    std::vector<COLORREF> seen;
    for (int y = o.y; y < o.y + c.bottom; y += 4)
        seen.push_back(hl::ScreenPixel(barX, y));
    bool varied = false;
    for (COLORREF px : seen)
        varied = varied || px != seen.front();
    EXPECT_TRUE(varied);

    hl::Click(barX, o.y + c.bottom - 3); // the down arrow
    hl::RunUntilIdle();
    ASSERT_GE(g_scrolls.size(), 2u);
    EXPECT_EQ(g_scrolls[0], (std::pair<UINT, int>{WM_VSCROLL, SB_LINEDOWN}));
    EXPECT_EQ(g_scrolls[1], (std::pair<UINT, int>{WM_VSCROLL, SB_ENDSCROLL}));

    // Emptied so that index 0 below is the horizontal bar's first message.
    g_scrolls.clear();
    hl::Click(o.x + 3, o.y + c.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2); // the left arrow
    hl::RunUntilIdle();
    ASSERT_FALSE(g_scrolls.empty());
    // SB_LINEUP and SB_LINELEFT share the value 0, so this is a step left.
    EXPECT_EQ(g_scrolls[0], (std::pair<UINT, int>{WM_HSCROLL, SB_LINEUP}));
    DestroyWindow(w);
}
