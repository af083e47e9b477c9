// The frame's menu bar under MDI: the Window popup lists the children, a
// maximised child's system menu is the bar's first item with its restore box
// at the end, and WM_MDISETMENU moves both to a new bar.
#include "menu_fixture.h"

#include "platform/dialogs.h"

#include <functional>
#include <string>
#include <vector>

using namespace menu_test;
namespace hl = platform::headless;

namespace {

// Zero until SetUp has created the client window, so the messages of the frame's own creation
// reach DefFrameProc without a client. TearDown resets it, as the handle means nothing on the next
// test's screen.
HWND gClient = 0;

// Unlike FrameProc, this passes its commands on. DefFrameProc needs them to act on the ids of the
// Window menu, such as 3850 for the list of more windows.
LRESULT MdiFrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND || m == WM_SYSCOMMAND)
        Log().push_back(Seen{m, w, l});
    return DefFrameProc(h, gClient, m, w, l);
}

// It writes to the same log as the frame, and an entry doesn't tell which of the two windows it
// came from.
LRESULT KidProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SYSCOMMAND)
        Log().push_back(Seen{m, w, l});
    return DefMDIChildProc(h, m, w, l);
}

class MdiMenuTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // One structure registers both classes; between the calls just the procedure and the name
        // change.
        WNDCLASS wc;
        wc.lpfnWndProc = MdiFrameProc;
        wc.lpszClassName = "MdiMenuFrame";
        ASSERT_NE(RegisterClass(&wc), 0);
        wc.lpfnWndProc = KidProc;
        wc.lpszClassName = "MdiKid";
        ASSERT_NE(RegisterClass(&wc), 0);
        bar = LoadMenu(kModule, "TEST_MENU");
        // Help plays the Window menu here. Its one item stays on top, and the separator and the
        // children are added below.
        windowMenu = GetSubMenu(bar, 2);
        frame = CreateWindow("MdiMenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700,
                             500, 0, bar, kModule, nullptr);
        // The frame has to exist before this point, since the client is its child and takes its
        // size. The ids of the children count up from 3841 in the order of the list.
        CLIENTCREATESTRUCT ccs;
        ccs.hWindowMenu = windowMenu;
        ccs.idFirstChild = 3841;
        RECT rc;
        GetClientRect(frame, &rc);
        gClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               rc.right, rc.bottom, frame, 0, kModule, &ccs);
        ASSERT_NE(gClient, 0);
        SetActiveWindow(frame);
        hl::RunUntilIdle();
    }
    void TearDown() override {
        gClient = 0;
        MenuTest::TearDown();
    }
    // Creates a child through the client, as a program does. Pass WS_MAXIMIZE to have it open
    // maximised; the handle comes back after the menu has been brought up to date.
    HWND Child(const char* title, LONG style = 0) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "MdiKid";
        mcs.szTitle = title;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = style;
        HWND child = static_cast<HWND>(
            SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        hl::RunUntilIdle();
        return child;
    }
    // The buffer starts as zeros, so a position without text reads as an empty string.
    std::string Text(HMENU menu, int pos) {
        char text[128] = {};
        GetMenuString(menu, pos, text, sizeof text, MF_BYPOSITION);
        return text;
    }
    HMENU bar = 0, windowMenu = 0;
    HWND frame = 0;
};

} // namespace

TEST_F(MdiMenuTest, WindowMenuListsTheChildrenWithTheActiveOneChecked) {
    ASSERT_EQ(GetMenuItemCount(windowMenu), 1);
    HWND one = Child("One");
    HWND two = Child("Two");
    // The item of Help, a separator and two children: 1 + 1 + 2 = 4.
    ASSERT_EQ(GetMenuItemCount(windowMenu), 4);
    EXPECT_EQ(GetMenuState(windowMenu, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(Text(windowMenu, 2), "&1 One");
    EXPECT_EQ(Text(windowMenu, 3), "&2 Two");
    EXPECT_EQ(GetMenuItemID(windowMenu, 2), 3841u);
    EXPECT_EQ(GetMenuItemID(windowMenu, 3), 3842u);
    // A new child becomes the active one, so the check is on the child created last.
    EXPECT_EQ(GetMenuState(windowMenu, 3842, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(windowMenu, 3841, MF_BYCOMMAND), MF_UNCHECKED);

    SendMessage(gClient, WM_MDIACTIVATE, one, 0);
    hl::RunUntilIdle();
    EXPECT_EQ(GetMenuState(windowMenu, 3841, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(windowMenu, 3842, MF_BYCOMMAND), MF_UNCHECKED);

    // With One gone, Two moves up: it takes the number 1 and the id 3841. An id therefore names a
    // place in the list and can't be kept as a lasting name for a window.
    SendMessage(gClient, WM_MDIDESTROY, one, 0);
    hl::RunUntilIdle();
    ASSERT_EQ(GetMenuItemCount(windowMenu), 3);
    EXPECT_EQ(Text(windowMenu, 2), "&1 Two");
    EXPECT_EQ(GetMenuItemID(windowMenu, 2), 3841u); // renumbered with the child
    SendMessage(gClient, WM_MDIDESTROY, two, 0);
    hl::RunUntilIdle();
    EXPECT_EQ(GetMenuItemCount(windowMenu), 1); // the separator goes with the last child
}

TEST_F(MdiMenuTest, MaximisedChildPutsItsSystemMenuFirstAndRestoreBoxLast) {
    Child("One");
    HWND two = Child("Two");
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    SendMessage(gClient, WM_MDIMAXIMIZE, two, 0);
    hl::RunUntilIdle();
    // Three titles plus the system menu in front and the restore box behind make five.
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(two, FALSE));
    EXPECT_EQ(Text(bar, 1), "&File"); // every popup one place further
    // The restore box is a plain item with a command id, unlike the popups before it, for which
    // GetMenuItemID gives -1.
    EXPECT_EQ(GetMenuItemID(bar, 4), SC_RESTORE);
    // The mask leaves out the item count that a popup reports in the high byte, and any other
    // state bit.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & (MF_POPUP | MF_BITMAP), MF_POPUP | MF_BITMAP);

    // The restore box restores the child.
    RECT box;
    ASSERT_TRUE(platform::MenuBarItemRect(frame, 4, &box));
    hl::Click(Centre(box).x, Centre(box).y);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsZoomed(two));
    // Both extra items are gone and File is back at position 0. Code that addresses the bar by
    // position has to allow for the shift while a child is maximised.
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(Text(bar, 0), "&File");
}

TEST_F(MdiMenuTest, MaximisedChildsSystemMenuInTheBarSendsToTheChild) {
    HWND kid = Child("Kid", WS_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(kid));
    ASSERT_EQ(GetSubMenu(bar, 0), GetSystemMenu(kid, FALSE));
    // Registered before the click, because the popup it opens runs its own loop and needs somebody
    // to answer it.
    platform::AddModalResponder(platform::ModalKind::PopupMenu, "*", [](HWND, const std::string&) {
        EXPECT_TRUE(platform::ChooseMenuItem(SC_CLOSE));
    });
    RECT item;
    // Position 0 is the child's system menu for as long as the child is maximised.
    ASSERT_TRUE(platform::MenuBarItemRect(frame, 0, &item));
    hl::Click(Centre(item).x, Centre(item).y);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(kid));
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    // The log holds both kinds of message. SC_CLOSE as a WM_SYSCOMMAND is what the child should
    // get, so other kinds count as 0 and just a WM_COMMAND with that id fails.
    for (const Seen& s : Log())
        EXPECT_NE(s.msg == WM_COMMAND ? s.wp : 0, SC_CLOSE); // never a frame command
}

TEST_F(MdiMenuTest, MdiSetMenuPutsTheNewBarOnTheFrameWithTheList) {
    Child("One");
    // A second copy of the same menu, this time with Edit as the Window menu, so the list has to
    // follow the popup named in the message and not a position.
    HMENU other = LoadMenu(kModule, "TEST_MENU");
    HMENU otherWindow = GetSubMenu(other, 1);
    // Both handles travel in one LPARAM, the bar in the low word and the Window popup in the high
    // word.
    SendMessage(gClient, WM_MDISETMENU, 0, MAKELONG(other, otherWindow));
    hl::RunUntilIdle();
    EXPECT_EQ(GetMenu(frame), other);
    EXPECT_EQ(GetMenuItemCount(windowMenu), 1); // the old Window popup lost its list
    // Edit's three items, the separator and the one child make five, with the child at position 4.
    ASSERT_EQ(GetMenuItemCount(otherWindow), 5);
    EXPECT_EQ(Text(otherWindow, 4), "&1 One");
    // The old bar is off the frame now, so the test destroys it.
    DestroyMenu(bar);
}

TEST_F(MdiMenuTest, MoreWindowsAsksForAChildAndActivatesTheChosenOne) {
    std::vector<HWND> kids;
    for (int i = 1; i <= 10; ++i)
        kids.push_back(Child(("Kid " + std::to_string(i)).c_str()));
    // Ten children are one more than the menu lists. Nine take 3841 to 3849, and the item for the
    // rest has the next id, 3841 + 9 = 3850.
    int last = GetMenuItemCount(windowMenu) - 1;
    ASSERT_EQ(GetMenuItemID(windowMenu, last), 3850u);
    EXPECT_EQ(Text(windowMenu, last), "&More Windows...");
    // LOWORD takes the window handle out of the result, whose high word tells whether the child is
    // maximised.
    ASSERT_EQ(LOWORD(SendMessage(gClient, WM_MDIGETACTIVE, 0, 0)), kids[9]);

    // Runs one round of the dialog and returns the child that is active afterwards. The responder
    // is registered before the command, since SendMessage comes back only when the dialog has
    // closed. No pending responder at the end means the dialog did appear and got its answer. The
    // rounds build on each other: each starts with the child the last one left active.
    auto ask = [&](std::function<void(HWND)> answer) {
        platform::AddModalResponder(platform::ModalKind::Dialog, kMdiSelectWindowDialog,
                                    [answer](HWND dlg, const std::string&) { answer(dlg); });
        SendMessage(frame, WM_COMMAND, 3850, 0);
        hl::RunUntilIdle();
        EXPECT_EQ(platform::PendingModalResponders(), 0);
        return static_cast<HWND>(LOWORD(SendMessage(gClient, WM_MDIGETACTIVE, 0, 0)));
    };
    auto list = [](HWND dlg) { return GetDlgItem(dlg, kMdiSelectWindowList); };

    // Every child in the menu's order, the active one selected; OK takes the selection.
    EXPECT_EQ(ask([&](HWND dlg) {
                  char caption[64] = {};
                  GetWindowText(dlg, caption, sizeof caption);
                  EXPECT_STREQ(caption, "Select Window");
                  HWND l = list(dlg);
                  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 10);
                  char t[64] = {};
                  SendMessage(l, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(t));
                  EXPECT_STREQ(t, "Kid 1");
                  SendMessage(l, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(t));
                  EXPECT_STREQ(t, "Kid 10");
                  // The child created last, kids[9], is active and sits at index 9.
                  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 9);
                  // Setting the selection activates nothing by itself. OK reads it, and index 3 is
                  // kids[3].
                  SendMessage(l, LB_SETCURSEL, 3, 0);
                  EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDOK));
              }),
              kids[3]);

    // Cancel changes nothing.
    EXPECT_EQ(ask([&](HWND dlg) {
                  // The selection is moved before cancelling, to show that it is dropped: kids[3]
                  // from the round before stays active.
                  SendMessage(list(dlg), LB_SETCURSEL, 0, 0);
                  EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDCANCEL));
              }),
              kids[3]);
    EXPECT_EQ(ask([&](HWND) { hl::PressKey(VK_ESCAPE); }), kids[3]);

    // A double click on a title is OK; the keys move the selection first.
    EXPECT_EQ(ask([&](HWND dlg) {
                  RECT r = platform::test::DlgItemScreenRect(dlg, kMdiSelectWindowList);
                  int x = (r.left + r.right) / 2;
                  int y = static_cast<int>(r.top) + 2 + 8; // the first title
                  // The first step of the clock keeps these clicks apart from earlier input; the
                  // second leaves 100 ms between them, short enough for a double click.
                  hl::MoveClock(1000);
                  hl::Click(x, y);
                  hl::MoveClock(100);
                  hl::Click(x, y);
              }),
              kids[0]);
    // The last round left kids[0] active, so the selection starts at index 0. Down moves it to 1
    // and Enter takes it.
    EXPECT_EQ(ask([&](HWND) {
                  hl::PressKey(VK_DOWN);
                  hl::PressKey(VK_RETURN);
              }),
              kids[1]);
}

namespace {

TEST_F(MdiMenuTest, ADoubleClickOnAChildsSystemBoxClosesIt) {
    HWND child = Child("doc");
    MoveWindow(child, 10, 10, 300, 200, TRUE);
    hl::RunUntilIdle();
    RECT wr;
    GetWindowRect(child, &wr);
    int box = GetSystemMetrics(SM_CXSIZE);
    // The middle of the system box: in from the window's corner by the width of the frame, then by
    // half the box.
    POINT p{wr.left + GetSystemMetrics(SM_CXFRAME) + box / 2,
            wr.top + GetSystemMetrics(SM_CYFRAME) + box / 2};
    // Confirms the spot before clicking, so a wrong coordinate fails here and not as a window that
    // stayed open.
    ASSERT_EQ(SendMessage(child, WM_NCHITTEST, 0, MAKELONG(p.x, p.y)), HTSYSMENU);
    // The clock isn't moved between the clicks, and both are made before the loop runs.
    hl::Click(p.x, p.y); // the first click opens the system menu,
    hl::Click(p.x, p.y); // the second, quick one closes the window
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(MenuTest, AClickRightOfTheLastTitleOpensNoMenu) {
    HWND frame = MakeFrame();
    RECT wr;
    GetWindowRect(frame, &wr);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    // The bar lies right above the client area, so half its height up from the client's origin is
    // the middle of the bar.
    int y = origin.y - GetSystemMetrics(SM_CYMENU) / 2;
    // Twenty pixels in from the right edge is still the menu bar by hit test, but past the title
    // of Help.
    ASSERT_EQ(SendMessage(frame, WM_NCHITTEST, 0, MAKELONG(wr.right - 20, y)), HTMENU);
    Log().clear();
    hl::Click(wr.right - 20, y);
    hl::RunUntilIdle(); // a menu that opened would wait here for a responder
    EXPECT_TRUE(Only(WM_INITMENUPOPUP).empty());
}

} // namespace
