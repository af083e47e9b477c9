// Mouse and keyboard input through the queue: hit testing, capture, double
// clicks, mouse-move coalescing, activation, and the German key layout.
#include "platform/dialogs.h"
#include "tests/platform/user_fixture.h"

using namespace user_test;
namespace hl = platform::headless;

namespace {

// The tests put mouse and key events into the headless queue, run it until idle and compare the
// recorded messages with what a Win16 program would expect. Events are often queued in full before
// any is handled, because several rules depend on the state at the time of handling, not of
// queueing. Time is simulated and moves when a test advances it, which makes the double-click
// limits exact. Hooks stand in for a program's reactions, such as taking the capture or disabling
// a window. Most tests clear the log after the set-up so that creation messages do not count.
class Input : public UserTest {};

// Lists the button messages of one window in order. Moves are left out because they would blur the
// comparison; of the non-client messages it takes the left press and double click but not the
// release.
std::vector<UINT> MouseMessages(HWND h) {
    std::vector<UINT> out;
    for (const Seen& s : Log())
        if (s.hwnd == h &&
            ((s.msg >= WM_MOUSEFIRST && s.msg <= WM_MBUTTONDBLCLK && s.msg != WM_MOUSEMOVE) ||
             s.msg == WM_NCLBUTTONDBLCLK || s.msg == WM_NCLBUTTONDOWN))
            out.push_back(s.msg);
    return out;
}

TEST_F(Input, TheWheelBecomesTheScrollMessagesOfTheBarsOfTheWindowUnderThePointer) {
    HWND top = Top(0, 0, 400, 300);
    HWND view = Child(top, 1, 10, 10, 200, 150, WS_VSCROLL | WS_HSCROLL);
    HWND plain = Child(view, 2, 5, 5, 40, 40); // no bars: the wheel goes on to its parent
    HWND other = Child(top, 3, 250, 10, 100, 100);
    // The focus is put on a window away from the pointer, so a wheel that followed the focus would
    // show up there.
    SetFocus(other);
    hl::RunUntilIdle();
    RECT v, p;
    GetWindowRect(view, &v);
    GetWindowRect(plain, &p);
    // 100 pixels into the view is clear of the small child, which covers 5 to 45; 10 pixels into
    // the child is over it.
    int vx = v.left + 100, vy = v.top + 100, px = p.left + 10, py = p.top + 10;
    struct Case {
        int x, y, delta;
        bool shift;
        UINT msg;
        WPARAM code;
    };
    const Case cases[] = {
        {vx, vy, -120, false, WM_VSCROLL, SB_LINEDOWN},
        {vx, vy, 120, false, WM_VSCROLL, SB_LINEUP},
        {px, py, -120, false, WM_VSCROLL, SB_LINEDOWN}, // over the child without bars
        {vx, vy, -120, true, WM_HSCROLL, SB_LINEDOWN},
    };
    for (const Case& c : cases) {
        Log().clear();
        // Shift is held until the wheel message has been handled and turns the vertical scroll
        // into a horizontal one.
        if (c.shift)
            hl::KeyDown(VK_SHIFT);
        hl::MouseWheel(c.x, c.y, c.delta);
        hl::RunUntilIdle();
        if (c.shift)
            hl::KeyUp(VK_SHIFT);
        auto bars = Of(c.msg, view);
        // One notch is a delta of 120 and gives three line steps and a closing SB_ENDSCROLL, four
        // messages in all.
        ASSERT_EQ(bars.size(), 4u) << c.x << "," << c.y;
        EXPECT_EQ(bars[0].wp, c.code);
        EXPECT_EQ(bars[2].wp, c.code); // three lines a notch
        EXPECT_EQ(bars[3].wp, static_cast<WPARAM>(SB_ENDSCROLL));
        EXPECT_TRUE(Of(WM_MOUSEWHEEL, other).empty());
    }
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND plain = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
    HWND dbl = Top(300, 0, 200, 200, WS_POPUP | WS_VISIBLE, "Clicker");
    hl::RunUntilIdle();
    Log().clear();
    hl::Click(50, 50);
    hl::Advance(100);
    // 100 ms later and one pixel away, this would complete a double click, but the class lacks
    // CS_DBLCLKS and gets a plain press.
    hl::Click(51, 51);
    hl::Click(350, 50);
    hl::Advance(100);
    hl::Click(351, 50);
    hl::RunUntilIdle();
    EXPECT_EQ(MouseMessages(plain),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(MouseMessages(dbl),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(Input, DoubleClickNeedsTimeAndPlace) {
    HWND dbl = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE, "Clicker");
    hl::RunUntilIdle();
    struct Case {
        DWORD gap;
        int dx;
        // The limits are inclusive: 500 ms still pairs and 501 does not, 2 pixels still pair and 3
        // do not.
        bool dbl;
    } cases[] = {{500, 0, true}, {501, 0, false}, {100, 2, true}, {100, 3, false}};
    for (const Case& c : cases) {
        Log().clear();
        // Two seconds keep the last click of the case before from pairing with the first click of
        // this one.
        hl::Advance(2000);
        hl::Click(100, 100);
        hl::Advance(c.gap);
        hl::Click(100 + c.dx, 100);
        hl::RunUntilIdle();
        bool got = !Of(WM_LBUTTONDBLCLK, dbl).empty();
        EXPECT_EQ(got, c.dbl) << "gap " << c.gap << " dx " << c.dx;
    }
    // A third quick click starts a new pair.
    Log().clear();
    hl::Advance(2000);
    hl::Click(100, 100);
    hl::Click(100, 100);
    hl::Click(100, 100);
    hl::RunUntilIdle();
    // The double click uses up the pair, so the third press is a plain one and not a second double
    // click.
    EXPECT_EQ(MouseMessages(dbl), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                     WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Input, CaptionDoubleClickArrivesWithoutClassDoubleClicks) {
    HWND frame = Top(0, 0, 200, 200);
    hl::RunUntilIdle();
    Log().clear();
    // A height of 8 lies in the caption, so the presses arrive as non-client messages, which give
    // double clicks whatever the class style says.
    hl::Click(100, 8);
    hl::Click(100, 8);
    hl::RunUntilIdle();
    EXPECT_EQ(MouseMessages(frame), (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}));
    ASSERT_EQ(Of(WM_NCLBUTTONDBLCLK, frame).size(), 1u);
    EXPECT_EQ(Of(WM_NCLBUTTONDBLCLK, frame)[0].wp, static_cast<WPARAM>(HTCAPTION));
}

TEST_F(Input, CaptureTakesMouseInputAnywhereInClientCoordinates) {
    HWND a = Top(100, 100, 200, 200, WS_POPUP | WS_VISIBLE);
    HWND b = Top(400, 100, 200, 200, WS_POPUP | WS_VISIBLE);
    hl::RunUntilIdle();
    // The capture is taken and released while the messages are handled, as a program would do it.
    // Returning false leaves the default handling in place.
    Hook() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == a && m == WM_LBUTTONDOWN)
            SetCapture(a);
        if (h == a && m == WM_LBUTTONUP)
            ReleaseCapture();
        return false;
    };
    // The whole drag is queued before anything runs: the capture set by the press
    // still takes the moves and the release that were queued over b.
    hl::MouseDown(150, 150);
    hl::MouseMove(450, 150);
    hl::MouseUp(50, 20);
    hl::Click(450, 150);
    Log().clear();
    hl::RunUntilIdle();
    auto moves = Of(WM_MOUSEMOVE, a);
    ASSERT_EQ(moves.size(), 1u);
    // Window a starts at 100,100 and has no border, so screen x 450 becomes 350. The release at
    // 50,20 becomes -50,-80: captured coordinates may be negative, and the lParam words must be
    // read as signed.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lp), 350);
    auto ups = Of(WM_LBUTTONUP, a);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(ups[0].lp), -50);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lp), -80);
    EXPECT_EQ(GetCapture(), 0);
    // Released, the next click goes to the window under it again.
    EXPECT_EQ(Of(WM_LBUTTONDOWN, b).size(), 1u);
    // Destroying the capture window ends the capture.
    SetCapture(b);
    DestroyWindow(b);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(Input, OnePendingMouseMove) {
    HWND a = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    hl::RunUntilIdle();
    // Nothing is dispatched between these calls, so the moves pile up. Moves at 10, 20 and 30
    // merge into the last, but the press separates them from 40 and 50, which merge into 50.
    hl::MouseMove(10, 10);
    hl::MouseMove(20, 20);
    hl::MouseMove(30, 30);
    hl::MouseDown(30, 30);
    hl::MouseMove(40, 40);
    hl::MouseMove(50, 50);
    MSG m;
    std::vector<std::pair<UINT, int>> got;
    while (PeekMessage(&m, a, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        got.emplace_back(m.message, GET_X_LPARAM(m.lParam));
    EXPECT_EQ(got, (std::vector<std::pair<UINT, int>>{
                       {WM_MOUSEMOVE, 30}, {WM_LBUTTONDOWN, 30}, {WM_MOUSEMOVE, 50}}));
}

TEST_F(Input, ClickActivatesTopLevelAndBringsCaptionedChildForward) {
    HWND a = Top(0, 0, 300, 300);
    HWND b = Top(400, 0, 300, 300);
    HWND c1 = CreateWindow("Recorder", "one", WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS,
                           10, 10, 100, 100, a, 0, 0, nullptr);
    HWND c2 = CreateWindow("Recorder", "two", WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS,
                           50, 50, 100, 100, a, 0, 0, nullptr);
    hl::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), b);
    // The child created last is on top, and GW_CHILD returns the topmost one.
    EXPECT_EQ(GetWindow(a, GW_CHILD), c2);
    Log().clear();
    // An x of 30 is left of the second child, which starts at 50, so the click hits the first
    // although it lies behind.
    hl::Click(30, 50); // client of c1, inside frame a
    hl::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetWindow(a, GW_CHILD), c1);
    EXPECT_FALSE(Of(WM_MOUSEACTIVATE, c1).empty());
    EXPECT_FALSE(Of(WM_CHILDACTIVATE, c1).empty());
    ASSERT_FALSE(Of(WM_ACTIVATE, a).empty());
    // The low word tells how the window was activated; here it must say by a click.
    EXPECT_EQ(LOWORD(Of(WM_ACTIVATE, a)[0].wp), WA_CLICKACTIVE);
    EXPECT_EQ(LOWORD(Of(WM_ACTIVATE, b)[0].wp), WA_INACTIVE);
    EXPECT_EQ(GetFocus(), a); // the default WM_ACTIVATE handling focuses it
}

TEST_F(Input, DisabledWindowsTakeNoMouseInput) {
    HWND a = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    HWND btn = Child(a, 5, 10, 10, 50, 50);
    hl::RunUntilIdle();
    EnableWindow(btn, FALSE);
    Log().clear();
    // 20,20 lies inside the disabled child, which covers 10 to 60.
    hl::Click(20, 20);
    hl::RunUntilIdle();
    EXPECT_TRUE(Of(WM_LBUTTONDOWN, btn).empty());
    EXPECT_EQ(Of(WM_LBUTTONDOWN, a).size(), 1u); // a disabled child's click goes to its parent
    EnableWindow(a, FALSE);
    // The count before the click is kept so that exactly one further beep can be checked. With the
    // top-level window disabled there is no parent left to take the click.
    int beeps = hl::BeepCount();
    Log().clear();
    hl::Click(100, 100);
    hl::RunUntilIdle();
    EXPECT_TRUE(Of(WM_LBUTTONDOWN, a).empty());
    EXPECT_EQ(hl::BeepCount(), beeps + 1);
}

TEST_F(Input, InputQueuedForAWindowDisabledSinceDoesNotReachIt) {
    HWND a = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    HWND button = Child(a, 5, 10, 10, 50, 50);
    HWND b = Top(400, 0, 200, 200, WS_POPUP | WS_VISIBLE);
    HWND field = Child(b, 6, 10, 10, 50, 50);
    hl::RunUntilIdle();
    // The first release or Space opens a dialog, as it were: `a` is disabled, the focus
    // moves to the field of `b`.
    Hook() = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
        // The check that a is still enabled makes the hook act once per round; enabling a again
        // further down arms it for the Space key.
        if (h == button && (m == WM_LBUTTONUP || (m == WM_KEYUP && w == VK_SPACE)) &&
            IsWindowEnabled(a)) {
            EnableWindow(a, FALSE);
            SetFocus(field);
        }
        return false;
    };
    SetFocus(button);
    Log().clear();
    hl::Click(20, 20);
    hl::Click(20, 20); // queued before the first click opened anything
    hl::RunUntilIdle();
    // The second click is dropped when its turn comes. It goes neither to the button nor to the
    // disabled parent, since whether a window is enabled is looked up at delivery.
    EXPECT_EQ(MouseMessages(button), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(MouseMessages(a).empty());
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000) << "the button counts as released";

    EnableWindow(a, TRUE);
    SetFocus(button);
    Log().clear();
    hl::PressKey(VK_SPACE);
    hl::PressKey('A'); // queued for the button, which is disabled when it comes
    hl::RunUntilIdle();
    EXPECT_EQ(Of(WM_KEYDOWN, button).size(), 1u);
    ASSERT_EQ(Of(WM_KEYDOWN, field).size(), 1u);
    // The press and release of 'A' follow the focus as it is when they are handled, so the field
    // gets both.
    EXPECT_EQ(Of(WM_KEYDOWN, field)[0].wp, static_cast<WPARAM>('A'));
    EXPECT_EQ(Of(WM_KEYUP, field).size(), 1u);
    // Where nothing has the focus, such keys go nowhere.
    EnableWindow(a, TRUE);
    SetFocus(button);
    Hook() = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (h == button && m == WM_KEYUP && w == VK_SPACE) {
            EnableWindow(a, FALSE);
            SetFocus(0);
        }
        return false;
    };
    Log().clear();
    hl::PressKey(VK_SPACE);
    hl::PressKey('A');
    hl::RunUntilIdle();
    EXPECT_TRUE(Of(WM_KEYDOWN, button).size() == 1u && Of(WM_KEYUP, button).size() == 1u);
    EXPECT_TRUE(Of(WM_KEYDOWN, field).empty());
    // Without a focus window, Windows gives keys to the active window as system keys; the test
    // checks that b does not get one.
    EXPECT_TRUE(Of(WM_SYSKEYDOWN, b).empty());
}

// One character to type and what it must produce: the UTF-8 text, the virtual key, the scan code,
// the single-byte character WM_CHAR carries, and whether the key needs AltGr.
struct Typed {
    const char* ch;
    UINT vk;
    BYTE scan;
    BYTE code;
    bool altgr;
};

TEST_F(Input, GermanLayoutKeysAndCharacters) {
    HWND a = Top(0, 0, 300, 300);
    hl::RunUntilIdle();
    ASSERT_EQ(GetFocus(), a);
    // "z" has scan code 0x15, where a US keyboard has Y, because the German layout swaps the two.
    // "€" arrives as 0x80, its place in code page 1252.
    const Typed cases[] = {
        {"ü", VK_OEM_1, 0x1A, 0xFC, false}, {"Ö", VK_OEM_3, 0x27, 0xD6, false},
        {"ß", VK_OEM_4, 0x0C, 0xDF, false}, {"§", '3', 0x04, 0xA7, false},
        {"@", 'Q', 0x10, '@', true},        {"z", 'Z', 0x15, 'z', false},
        {"#", VK_OEM_2, 0x2B, '#', false},  {"€", 'E', 0x12, 0x80, true},
        {"µ", 'M', 0x32, 0xB5, true},       {"_", VK_OEM_MINUS, 0x35, '_', false},
    };
    for (const Typed& t : cases) {
        Log().clear();
        bool shiftInHandler = false;
        // Shift is released again by the time the queue is empty, so its state is read while the
        // key-down is handled. A negative value means the key is held.
        Hook() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
            if (m == WM_KEYDOWN && w == t.vk)
                shiftInHandler = GetKeyState(VK_SHIFT) < 0;
            return false;
        };
        ASSERT_TRUE(hl::TypeChar(t.ch)) << t.ch;
        hl::RunUntilIdle();
        std::vector<Seen> downs;
        // Shift, Ctrl and Alt send key-downs of their own, so only those of the expected key are
        // counted.
        for (const Seen& s : Of(WM_KEYDOWN, a))
            if (s.wp == t.vk)
                downs.push_back(s);
        ASSERT_EQ(downs.size(), 1u) << t.ch;
        EXPECT_EQ((downs[0].lp >> 16) & 0xFF, t.scan) << t.ch;
        // AltGr sets the Alt bit, yet the key arrives as WM_KEYDOWN and not as a system key, so
        // that it can still type a character.
        EXPECT_EQ((downs[0].lp & KF_ALTDOWN_BIT) != 0, t.altgr) << t.ch;
        auto chars = Of(WM_CHAR, a);
        ASSERT_EQ(chars.size(), 1u) << t.ch;
        EXPECT_EQ(chars[0].wp, t.code) << t.ch;
        // The search compares whole UTF-8 sequences. "Ö", "§" and "_" are the cases typed with
        // Shift.
        bool wantShift = std::string("Ö§_").find(t.ch) != std::string::npos;
        EXPECT_EQ(shiftInHandler, wantShift) << t.ch;
    }
    // The key state is back to rest afterwards.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

TEST_F(Input, CapsLockTogglesLettersAndUmlautsOnly) {
    HWND a = Top(0, 0, 300, 300);
    hl::RunUntilIdle();
    hl::PressKey(VK_CAPITAL);
    hl::RunUntilIdle();
    // The low bit holds the toggle and the sign bit tells whether the key is down.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_GE(GetKeyState(VK_CAPITAL), 0); // toggled, not held
    Log().clear();
    hl::PressKey('A');
    hl::PressKey(VK_OEM_7);
    hl::PressKey('1');
    hl::KeyDown(VK_SHIFT);
    hl::PressKey('A');
    hl::KeyUp(VK_SHIFT);
    hl::RunUntilIdle();
    std::vector<WPARAM> chars;
    for (const Seen& s : Of(WM_CHAR, a))
        chars.push_back(s.wp);
    // Caps Lock raises 'A' and the umlaut Ä (0xC4) but leaves '1' a digit and not '!'. Shift
    // reverses it, so the last letter is small.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 0xC4, '1', 'a'}));
    hl::PressKey(VK_CAPITAL);
    hl::RunUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(Input, AltKeysAreSystemKeysAndCtrlLettersAreControlCharacters) {
    HWND a = Top(0, 0, 300, 300);
    hl::RunUntilIdle();
    Log().clear();
    hl::KeyDown(VK_MENU);
    hl::PressKey('K');
    hl::KeyUp(VK_MENU);
    hl::KeyDown(VK_CONTROL);
    hl::PressKey('I');
    hl::KeyUp(VK_CONTROL);
    hl::PressKey(VK_TAB);
    hl::RunUntilIdle();
    auto sys = Of(WM_SYSKEYDOWN, a);
    // The Alt key is itself the first system key-down, so 'K' is the second. Without Shift its
    // character is the small 'k'.
    ASSERT_EQ(sys.size(), 2u);
    EXPECT_EQ(sys[1].wp, static_cast<WPARAM>('K'));
    EXPECT_NE(sys[1].lp & KF_ALTDOWN_BIT, 0);
    ASSERT_EQ(Of(WM_SYSCHAR, a).size(), 1u);
    EXPECT_EQ(Of(WM_SYSCHAR, a)[0].wp, static_cast<WPARAM>('k'));
    // Ctrl+I and Tab both type character 9.
    auto chars = Of(WM_CHAR, a);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wp, 9u);
    EXPECT_EQ(chars[1].wp, 9u);
    // Alt+F4 closes the window by default.
    hl::KeyDown(VK_MENU);
    hl::PressKey(VK_F4);
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(a));
}

TEST_F(Input, EscapeWaitingForTheActiveWindowIsFoundThroughItsFocusedChild) {
    HWND a = Top(0, 0, 300, 300);
    HWND edit = Child(a, 100, 10, 10, 100, 20);
    hl::RunUntilIdle();
    SetFocus(edit);
    // The queue is not run after these calls, so the keys are still waiting for the peeks below.
    hl::PressKey('A');
    hl::PressKey(VK_ESCAPE);
    MSG m;
    // The first waiting key-down of the active window is 'A': not Escape, nothing removed.
    ASSERT_TRUE(PeekMessage(&m, GetActiveWindow(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    // A peek for the parent also finds messages of its children, and the message keeps the child
    // as its target.
    EXPECT_EQ(m.hwnd, edit);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
    // Once A is handled, the Escape is removed and the key-ups stay.
    ASSERT_TRUE(PeekMessage(&m, a, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, a, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_TRUE(PeekMessage(&m, a, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
}

TEST_F(Input, CursorSetWhileCapturedStays) {
    WNDCLASS wc;
    wc.lpfnWndProc = RecorderProc;
    wc.hCursor = LoadCursor(0, IDC_CROSS);
    wc.lpszClassName = "Crossed";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND a = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE, "Crossed");
    hl::RunUntilIdle();
    hl::MouseMove(10, 10);
    hl::RunUntilIdle();
    // LoadCursor must return the same handle each time for a system cursor, or these comparisons
    // would fail.
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_CROSS));
    // During a capture a mouse move does not bring the class cursor back, so a wait cursor set by
    // the program stays until the release.
    SetCapture(a);
    SetCursor(LoadCursor(0, IDC_WAIT));
    hl::MouseMove(20, 20);
    hl::RunUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_WAIT));
    ReleaseCapture();
    hl::MouseMove(30, 30);
    hl::RunUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_CROSS));
    // Clipping confines the position.
    RECT clip{50, 50, 100, 100};
    ClipCursor(&clip);
    SetCursorPos(200, 10);
    POINT p;
    GetCursorPos(&p);
    // The right and bottom edges are exclusive: x 200 is held at 99, one less than 100, and y 10
    // is raised to 50.
    EXPECT_EQ(p.x, 99);
    EXPECT_EQ(p.y, 50);
    // Lifts the limit again, so the pointer is free after the test.
    ClipCursor(nullptr);
}

} // namespace
