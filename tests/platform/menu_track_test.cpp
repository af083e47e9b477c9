// Open menus: the bar chosen with the mouse and the keyboard, popups tracked
// at a point, the system menu, WM_MENUSELECT while moving with keys, and the
// message-filter hook that sees F1 inside a menu.
#include "menu_fixture.h"
#include "platform/gdi.h"

using namespace menu_test;
namespace hl = platform::headless;
using platform::ModalKind;

namespace {

// The system menu sends WM_SYSCOMMAND instead, so the message is a parameter.
std::vector<WPARAM> Commands(UINT msg = WM_COMMAND) {
    std::vector<WPARAM> ids;
    for (const Seen& s : Only(msg))
        ids.push_back(s.wp);
    return ids;
}

// Queues an action for the moment a menu loop waits for input. Call it before the input that opens
// the menu; several calls are used up in the order they were made, one per wait unless times says
// more. The function is copied, but what it captures by reference must live until the loop has
// run.
void Respond(std::function<void()> fn, int times = 1) {
    platform::AddModalResponder(
        ModalKind::PopupMenu, "*", [fn](HWND, const std::string&) { fn(); }, times);
}

} // namespace

TEST_F(MenuTest, ClicksOnTheBarAndAnItemSendItsCommand) {
    HWND frame = MakeFrame();
    RECT file;
    ASSERT_TRUE(platform::MenuBarItemRect(frame, 0, &file));
    HMENU filePopup = GetSubMenu(GetMenu(frame), 0);
    // The rectangle of an item is asked for inside the responder, because the popup has a place on
    // the screen only while it is open.
    Respond([&] {
        RECT item;
        ASSERT_TRUE(platform::PopupItemRect(filePopup, 1, &item)); // Open
        POINT p = Centre(item);
        hl::MouseMove(p.x, p.y);
        hl::Click(p.x, p.y);
    });
    POINT p = Centre(file);
    hl::Click(p.x, p.y);
    hl::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_OPEN});
    EXPECT_EQ(Only(WM_INITMENU).size(), 1u);
    ASSERT_FALSE(Only(WM_INITMENUPOPUP).empty());
    EXPECT_EQ(Only(WM_INITMENUPOPUP)[0].wp, filePopup);
    // The low word is the popup's position in the bar, 0 for File, and the high word is 0 because
    // it is not a system menu.
    EXPECT_EQ(Only(WM_INITMENUPOPUP)[0].lp, MAKELONG(0, 0));
    EXPECT_TRUE(platform::OpenMenus().empty());
    // A responder still pending would mean that the menu never waited and the checks above proved
    // nothing.
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

TEST_F(MenuTest, ClickOnAGrayedItemSendsNothingAndOutsideCloses) {
    HWND frame = MakeFrame();
    RECT file;
    ASSERT_TRUE(platform::MenuBarItemRect(frame, 0, &file));
    HMENU filePopup = GetSubMenu(GetMenu(frame), 0);
    // The menu stays open after the click on the grayed item and waits again, so a second
    // responder has to close it.
    Respond([&] {
        RECT item;
        ASSERT_TRUE(platform::PopupItemRect(filePopup, 2, &item)); // Save, grayed
        hl::Click(Centre(item).x, Centre(item).y);
    });
    // The frame covers 20 to 620 across and 20 to 420 down, so this point is outside the window as
    // well.
    Respond([&] { hl::Click(790, 590); }); // outside every menu
    hl::Click(Centre(file).x, Centre(file).y);
    hl::RunUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(platform::OpenMenus().empty());
    ASSERT_FALSE(Only(WM_MENUSELECT).empty());
    // The last WM_MENUSELECT has flags 0xFFFF and menu 0, which tells the program that the menu is
    // closed and its hint text can go.
    EXPECT_EQ(Only(WM_MENUSELECT).back().lp, MAKELONG(0xFFFF, 0)); // the closing form
}

TEST_F(MenuTest, TrackedPopupSendsTheChoiceToItsOwner) {
    HWND frame = MakeFrame();
    HMENU menu = LoadMenu(kModule, "TEST_POPUP");
    HMENU popup = GetSubMenu(menu, 0);
    Respond([] { EXPECT_TRUE(platform::ChooseMenuItem(CM_COPY)); });
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 100, 0, frame, nullptr));
    EXPECT_TRUE(Commands().empty()); // posted: it arrives after TrackPopupMenu returned
    hl::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_COPY});
    ASSERT_FALSE(Only(WM_INITMENU).empty());
    // There is no bar in play, so WM_INITMENU carries the tracked popup itself.
    EXPECT_EQ(Only(WM_INITMENU)[0].wp, popup);

    // A right-button release over an item chooses it with TPM_RIGHTBUTTON.
    Log().clear();
    Respond([&] {
        RECT item;
        // The popup is opened a second time at the same point, but its items are measured again
        // while it is open.
        ASSERT_TRUE(platform::PopupItemRect(popup, 0, &item));
        hl::MouseMove(Centre(item).x, Centre(item).y);
        hl::MouseDown(Centre(item).x, Centre(item).y, 1);
        hl::MouseUp(Centre(item).x, Centre(item).y, 1);
    });
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 100, 0, frame, nullptr);
    hl::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_CUT});
    // Destroying the outer menu takes the tracked popup with it.
    DestroyMenu(menu);
}

TEST_F(MenuTest, EscapeClosesAPopupWithoutACommand) {
    HWND frame = MakeFrame();
    HMENU menu = LoadMenu(kModule, "TEST_POPUP");
    Respond([] { hl::PressKey(VK_ESCAPE); });
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTBUTTON, 50, 50, 0, frame, nullptr);
    hl::RunUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    DestroyMenu(menu);
}

TEST_F(MenuTest, KeysThroughTheBarSendMenuSelectInWin16Packing) {
    HWND frame = MakeFrame();
    HMENU bar = GetMenu(frame);
    HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1), zoom = GetSubMenu(edit, 2);
    // One responder supplies the whole series of keys, and the menu loop takes them in order.
    Respond([] {
        hl::PressKey(VK_DOWN);  // File opens with New selected
        hl::PressKey(VK_DOWN);  // Open
        hl::PressKey(VK_RIGHT); // Edit opens with Cut selected
        hl::PressKey(VK_UP);    // wraps to Zoom (a popup)
        hl::PressKey(VK_RIGHT); // Zoom opens with 50%
        hl::PressKey(VK_ESCAPE);
        hl::PressKey(VK_ESCAPE); // back on the bar
        hl::PressKey(VK_ESCAPE); // closed
    });
    // Alt pressed and released with nothing between selects the bar without opening a popup. That
    // gives the first expected message, File highlighted in the bar.
    hl::KeyDown(VK_MENU);
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    struct Expect {
        WPARAM item;
        WORD flags;
        HMENU menu;
    };
    // For a popup item wParam is the popup's handle, for a command its id; lParam has the flags
    // low and the owning menu high. The first Down opens File at New, the next goes to Open. Right
    // gives two messages, Edit in the bar and then Cut. Up gives Zoom, Right gives 50%. The first
    // two Escapes send nothing, and the third sends the closing form.
    const Expect expected[] = {
        {file, MF_POPUP | MF_HILITE, bar}, {CM_NEW, MF_HILITE, file},
        {CM_OPEN, MF_HILITE, file},        {edit, MF_POPUP | MF_HILITE, bar},
        {CM_CUT, MF_HILITE, edit},         {zoom, MF_POPUP | MF_HILITE, edit},
        {CM_ZOOM50, MF_HILITE, zoom},      {0, 0xFFFF, 0},
    };
    std::vector<Seen> seen = Only(WM_MENUSELECT);
    // The count is asserted before the loop, since the loop indexes both lists by the same i.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].wp, expected[i].item);
        EXPECT_EQ(LOWORD(seen[i].lp), expected[i].flags);
        EXPECT_EQ(HIWORD(seen[i].lp), expected[i].menu);
    }
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Only(WM_INITMENU).size(), 1u);
}

TEST_F(MenuTest, AltLetterAndMnemonicChooseAnItem) {
    HWND frame = MakeFrame();
    (void)frame;
    // Registered before the keys: Alt+F opens File, and the letter X then picks Exit by its
    // mnemonic without Enter.
    Respond([] { hl::PressKey('X'); }); // E&xit
    hl::KeyDown(VK_MENU);
    hl::PressKey('F');
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_EXIT});

    // F10 selects the bar's first title; Right moves to Edit, Down opens it at Cut.
    Log().clear();
    // The popup is not open when this runs. F10 has just selected File in the bar, and the loop
    // already waits there, so a PopupMenu responder answers for the bar too.
    Respond([] {
        hl::PressKey(VK_RIGHT);
        hl::PressKey(VK_DOWN);
        hl::PressKey(VK_RETURN);
    });
    hl::PressKey(VK_F10);
    hl::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_CUT});
}

namespace {
int gFilterF1 = 0;
int gFilterCode = -1;
HWND gActiveInHook = 0;
// For WH_MSGFILTER, lParam points to the message that the menu loop is about to handle. Returning
// 1 keeps F1 from the menu; everything else goes to the next hook. A negative code must be passed
// on without being looked at.
LRESULT HelpHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        ++gFilterF1;
        gFilterCode = code;
        gActiveInHook = GetActiveWindow(); // where the help request goes
        return 1;
    }
    return CallNextHookEx(0, code, wParam, lParam);
}
} // namespace

TEST_F(MenuTest, F1InsideAMenuReachesTheMessageFilterHook) {
    HWND frame = MakeFrame();
    gFilterF1 = 0;
    gFilterCode = -1;
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, HelpHook, kModule, 0);
    ASSERT_NE(hook, 0);
    // F1 is swallowed by the hook, so the loop is left without input and waits again; that brings
    // up the second responder.
    Respond([] { hl::PressKey(VK_F1); });
    Respond([] {
        EXPECT_FALSE(platform::OpenMenus().empty()); // the hook took F1; the menu stays
        // The first Escape closes the popup and goes back to the bar, the second leaves the bar.
        hl::PressKey(VK_ESCAPE);
        hl::PressKey(VK_ESCAPE);
    });
    hl::KeyDown(VK_MENU);
    hl::PressKey('F');
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    EXPECT_EQ(gFilterF1, 1);
    EXPECT_EQ(gFilterCode, MSGF_MENU);
    EXPECT_EQ(gActiveInHook, frame); // an open menu leaves the frame active
    // The hook would otherwise stay installed after the test and count F1 in later menus.
    UnhookWindowsHookEx(hook);
}

TEST_F(MenuTest, RebuiltSystemMenuSendsWmSysCommand) {
    HWND frame = MakeFrame();
    HMENU sys = GetSystemMenu(frame, FALSE);
    ASSERT_NE(sys, 0);
    // A second call gives the same handle, so the changes below are made to the menu that
    // Alt+Space will open.
    EXPECT_EQ(GetSystemMenu(frame, FALSE), sys);
    ASSERT_EQ(GetMenuItemCount(sys), 7); // no task list to switch to: Close is the last item
    EXPECT_EQ(GetMenuItemID(sys, 1), SC_MOVE);
    EXPECT_EQ(GetMenuItemID(sys, 6), SC_CLOSE);
    // Deleting from the end leaves the positions still to come unchanged. Going up from 0 would
    // skip items, as the one at 1 moves to 0 after the first deletion.
    for (int i = 6; i >= 0; --i)
        DeleteMenu(sys, i, MF_BYPOSITION);
    AppendMenu(sys, MF_STRING, SC_MOVE, "&Verschieben");
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, 101, "Leiste &links");
    AppendMenu(sys, MF_STRING, 103, "Leiste &rechts");
    Respond([] { EXPECT_TRUE(platform::ChooseMenuItem(103)); });
    hl::KeyDown(VK_MENU);
    hl::PressKey(VK_SPACE); // Alt+Space opens the system menu
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    // Alt+Space itself arrives as SC_KEYMENU and opens the menu, then the choice follows.
    // FrameProc stops 103 after logging it, because it is below 0xF000.
    EXPECT_EQ(Commands(WM_SYSCOMMAND), (std::vector<WPARAM>{SC_KEYMENU, 103}));
    EXPECT_TRUE(Commands().empty());
    ASSERT_FALSE(Only(WM_INITMENUPOPUP).empty());
    EXPECT_EQ(Only(WM_INITMENUPOPUP)[0].wp, sys);
    EXPECT_EQ(HIWORD(Only(WM_INITMENUPOPUP)[0].lp), 1); // a system menu
    ASSERT_FALSE(Only(WM_MENUSELECT).empty());
    // The low word holds the flags, and the system menu is marked there.
    EXPECT_TRUE(LOWORD(Only(WM_MENUSELECT)[0].lp) & MF_SYSMENU);
    EXPECT_EQ(GetSystemMenu(frame, TRUE), 0); // reverting drops the copy
    EXPECT_FALSE(IsMenu(sys));
}

namespace {
// A system colour as the screen's 0x00RRGGBB.
uint32_t ScreenColor(int index) {
    // A COLORREF has red in the lowest byte, the screen in the third, so red and blue change
    // places: pure red, 0x0000FF, becomes 0xFF0000.
    COLORREF c = GetSysColor(index);
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
} // namespace

TEST_F(MenuTest, OpenMenuIsDrawnOverTheFrame) {
    HWND frame = MakeFrame();
    HMENU file = GetSubMenu(GetMenu(frame), 0);
    RECT title;
    ASSERT_TRUE(platform::MenuBarItemRect(frame, 0, &title));
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(title.bottom + 1, origin.y); // the bar and its divider sit right above the client
    // One pixel in from the corner is background, clear of the title's letters.
    EXPECT_EQ(hl::ScreenPixel(title.left + 1, title.top + 1), ScreenColor(COLOR_MENU));
    // The pixels are read while the menu is open; after the loop has ended the popup is gone from
    // the screen.
    Respond([&] {
        RECT item;
        ASSERT_TRUE(platform::PopupItemRect(file, 1, &item));
        // The highlighted title, the popup's first item highlighted, the next one plain.
        EXPECT_EQ(hl::ScreenPixel(title.left + 1, title.top + 1), ScreenColor(COLOR_HIGHLIGHT));
        RECT first;
        ASSERT_TRUE(platform::PopupItemRect(file, 0, &first));
        // Three pixels from the right edge keeps the sample off the text, so it shows the
        // background of the row.
        EXPECT_EQ(hl::ScreenPixel(first.right - 3, first.top + 1), ScreenColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(hl::ScreenPixel(item.right - 3, item.top + 1), ScreenColor(COLOR_MENU));
        // Ends the menu loop without a command, as the empty command list confirms below.
        platform::CancelMenus();
    });
    hl::KeyDown(VK_MENU);
    hl::PressKey('F');
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(hl::ScreenPixel(title.left + 1, title.top + 1), ScreenColor(COLOR_MENU));
}

TEST_F(MenuTest, AltWithAClickBetweenOpensNoMenu) {
    HWND frame = MakeFrame();
    RECT client;
    GetClientRect(frame, &client);
    // The middle of the client area, turned into screen coordinates because the click expects
    // those. It lies away from the bar, so the click can't open a menu by itself.
    POINT p{client.right / 2, client.bottom / 2};
    ClientToScreen(frame, &p);
    // Alt opens the bar when it is released, provided nothing else happened while it was down. The
    // click in between has to cancel that.
    hl::KeyDown(VK_MENU);
    hl::Click(p.x, p.y);
    hl::KeyUp(VK_MENU);
    hl::RunUntilIdle(); // a menu loop here would starve and fail the test
    EXPECT_TRUE(Only(WM_INITMENU).empty());
}

TEST_F(MenuTest, AStarvedMenuLoopLeavesNothingOpen) {
    HWND frame = MakeFrame();
    HMENU menu = LoadMenu(kModule, "TEST_POPUP");
    HMENU popup = GetSubMenu(menu, 0);
    // No responder is registered, so the loop has nothing to wait for and throws. The exception
    // leaves through TrackPopupMenu, which still has to close the popup and give up the mouse
    // capture on the way.
    EXPECT_THROW(TrackPopupMenu(popup, 0, 10, 10, 0, frame, nullptr), platform::ModalStarved);
    EXPECT_TRUE(platform::OpenMenus().empty());
    EXPECT_EQ(GetCapture(), 0);
    Respond([] { EXPECT_TRUE(platform::ChooseMenuItem(CM_CUT)); }); // the next one works
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 10, 10, 0, frame, nullptr));
    hl::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_CUT});
    DestroyMenu(menu);
}

TEST_F(MenuTest, ItemBitmapStandsForTheUncheckedMark) {
    HWND frame = MakeFrame();
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, CM_ZOOM50, "&Magnifier");
    AppendMenu(popup, MF_STRING | MF_CHECKED, CM_ZOOM100, "&Standard");
    // Five by five pixels of pure red, a colour the test can count on the screen.
    std::vector<uint32_t> red(5 * 5, 0xFF0000);
    HBITMAP mark = platform::CreateBitmapFromPixels(5, 5, 32, red.data());
    // The first bitmap is for the unchecked state, and 0 for the checked state keeps the standard
    // check mark. Both items get the same bitmaps, so they differ in their state alone.
    ASSERT_TRUE(SetMenuItemBitmaps(popup, CM_ZOOM50, MF_BYCOMMAND, mark, 0));
    ASSERT_TRUE(SetMenuItemBitmaps(popup, CM_ZOOM100, MF_BYCOMMAND, mark, 0));
    Respond([&] {
        RECT first, second;
        ASSERT_TRUE(platform::PopupItemRect(popup, 0, &first));
        ASSERT_TRUE(platform::PopupItemRect(popup, 1, &second));
        // Counts red pixels in the leftmost 18 columns of an item, where the mark is drawn.
        auto redIn = [](const RECT& r) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.left + 18; ++x)
                    n += hl::ScreenPixel(x, y) == 0xFF0000;
            return n;
        };
        // All 5 * 5 = 25 pixels show, so the bitmap is drawn once, unscaled and uncut.
        EXPECT_EQ(redIn(first), 25); // the bitmap, unchecked
        EXPECT_EQ(redIn(second), 0); // checked: the check mark instead
        platform::CancelMenus();
    });
    TrackPopupMenu(popup, 0, 100, 100, 0, frame, nullptr);
    // The menu goes before the bitmap it refers to. Destroying the menu does not delete the
    // bitmap, so the test does that itself.
    DestroyMenu(popup);
    DeleteObject(mark);
}
