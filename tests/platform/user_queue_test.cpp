// The queue: order, filters, removal from the middle, re-entrant sends,
// lazy paint and timer messages on the headless clock.
#include "tests/platform/user_fixture.h"

using namespace user_test;
namespace hl = platform::headless;

namespace {

class Queue : public UserTest {};

std::vector<UINT> Drain(HWND filter = 0, UINT first = 0, UINT last = 0) {
    std::vector<UINT> out;
    MSG m;
    while (PeekMessage(&m, filter, first, last, PM_REMOVE)) {
        out.push_back(m.message);
        if (m.message == WM_PAINT)
            ValidateRect(m.hwnd, nullptr);
    }
    return out;
}

TEST_F(Queue, PeekFiltersByWindowWithDescendantsAndByRangeAndRemovesFromTheMiddle) {
    HWND a = Top(0, 0, 200, 200);
    HWND child = Child(a, 1, 10, 10, 50, 50);
    HWND grandchild = Child(child, 2, 1, 1, 10, 10);
    HWND b = Top(300, 0, 200, 200);
    hl::RunUntilIdle();
    PostMessage(b, WM_USER + 1, 0, 0);
    PostMessage(grandchild, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    PostMessage(b, WM_USER + 4, 0, 0);
    PostMessage(child, WM_USER + 5, 0, 0);

    MSG m;
    // Looking leaves everything queued; the filter covers a's descendants, not b.
    ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    EXPECT_EQ(m.hwnd, grandchild);
    // A range picks from the middle: only WM_USER+3 and later of the window.
    ASSERT_TRUE(PeekMessage(&m, a, WM_USER + 3, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3u);
    EXPECT_FALSE(PeekMessage(&m, b, WM_USER + 2, WM_USER + 3, PM_REMOVE));
    // The rest keep their order.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 4, WM_USER + 5}));
}

TEST_F(Queue, PostedBeforeQuitBeforePaintBeforeTimer) {
    HWND a = Top(0, 0, 200, 200);
    hl::RunUntilIdle();
    SetTimer(a, 7, 10, nullptr);
    hl::MoveClock(20); // the timer is due, nothing has run
    InvalidateRect(a, nullptr, TRUE);
    PostMessage(a, WM_USER, 0, 0);
    PostQuitMessage(3);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(Queue, TimersFireOncePerPeriodInDueOrderAndStopWhenKilled) {
    HWND a = Top(0, 0, 100, 100);
    hl::RunUntilIdle();
    Log().clear();
    SetTimer(a, 1, 50, nullptr);
    SetTimer(a, 2, 120, nullptr);
    hl::Advance(260);
    std::vector<WPARAM> ids;
    for (const Seen& s : Of(WM_TIMER, a))
        ids.push_back(s.wp);
    // 50, 100, 120, 150, 200, 240, 250
    EXPECT_EQ(ids, (std::vector<WPARAM>{1, 1, 2, 1, 1, 2, 1}));
    KillTimer(a, 1);
    Log().clear();
    hl::Advance(100);
    ASSERT_EQ(Of(WM_TIMER, a).size(), 1u);
    EXPECT_EQ(Of(WM_TIMER, a)[0].wp, 2u);
    // A due timer that is killed before its message is taken sends nothing.
    Log().clear();
    SetTimer(a, 3, 10, nullptr);
    KillTimer(a, 2);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    KillTimer(a, 3);
    hl::Advance(1000);
    EXPECT_TRUE(Of(WM_TIMER, a).empty());
}

TEST_F(Queue, SendMessageIsReentrant) {
    HWND a = Top(0, 0, 100, 100);
    HWND b = Top(200, 0, 100, 100);
    int depth = 0, maxDepth = 0;
    Hook() = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
        if (m != WM_USER)
            return false;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // a -> b -> a -> b ... until the count runs out; each level adds one.
        *r = w == 0 ? 0 : 1 + SendMessage(h == a ? b : a, WM_USER, w - 1, 0);
        --depth;
        return true;
    };
    EXPECT_EQ(SendMessage(a, WM_USER, 6, 0), 6);
    EXPECT_EQ(maxDepth, 7);
    // Sent messages never pass through the queue.
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, WM_USER, WM_USER, PM_NOREMOVE));
}

TEST_F(Queue, WindowDestroyedInsideItsOwnHandlerStaysSafe) {
    HWND a = Top(0, 0, 100, 100);
    PostMessage(a, WM_USER + 1, 0, 0);
    Hook() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_USER)
            DestroyWindow(h);
        return false;
    };
    SendMessage(a, WM_USER, 0, 0);
    EXPECT_FALSE(IsWindow(a));
    // Its queued messages went with it.
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
}

TEST_F(Queue, GetMessageEndsOnQuitAndWhenNothingIsLeft) {
    HWND a = Top(0, 0, 100, 100);
    hl::RunUntilIdle();
    PostMessage(a, WM_USER, 0, 0);
    PostQuitMessage(5);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 5u);
    // With nothing queued, the headless main loop asks its responders, then ends.
    int asked = 0;
    platform::AddModalResponder(platform::ModalKind::MainLoop, "", [&](HWND, const std::string&) {
        ++asked;
        PostMessage(a, WM_USER + 1, 0, 0);
    });
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1u);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(asked, 1);
}

} // namespace
