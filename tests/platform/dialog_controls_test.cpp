// The standard controls as their programs rely on them: edit limits, the
// modify flag, selection and keys; list box sorting, searching, selection
// modes and owner drawing; combo boxes; owner-drawn button states; scroll
// bars; subclassing.
#include "platform/dialog/window_bars.h"
#include "tests/platform/dialog_fixture.h"

#include <cstring>

using namespace dialog_test;

namespace {

// Drives the standard controls as a dialog program does: a test builds a dialog from a template in
// memory, sends messages or simulated keys and clicks, and checks the results, the notifications
// and the pixels. The control under test has id 100 and an OK button beside it, and Extra() hooks
// the dialog's messages for owner drawing. Simulated input is delivered by Pump, so that runs
// before results are read, while repeats and double clicks follow the simulated clock. Kit covers
// the Bor classes, WindowBars the bars of ordinary windows, and the last test creates controls
// without a dialog.
class Controls : public DialogTest {
  protected:
    // Opens a dialog with the control under test and stores it in dlg, which Send, SendText, Type
    // and Key rely on, so this comes first in a test. The sizes are dialog units, not pixels: a
    // width of 60 comes out as 120 pixels.
    HWND OneControl(const char* cls, DWORD style, int cx = 120, int cy = 14,
                    const char* text = "") {
        Add("ONE", Template("One", 200, 120,
                            {Item(cls, text, 100, style, 8, 8, cx, cy),
                             Item("BorBtn", "OK", IDOK, WS_TABSTOP, 8, 100, 40, 14)}));
        dlg = Open("ONE");
        return GetDlgItem(dlg, 100);
    }
    // An index of -1 has to be cast to WPARAM by the caller, as the message parameter is unsigned.
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        return SendDlgItemMessage(dlg, 100, msg, w, l);
    }
    LRESULT SendText(UINT msg, WPARAM w, const char* t) {
        return SendDlgItemMessage(dlg, 100, msg, w, reinterpret_cast<LPARAM>(t));
    }
    // Typed text goes to the window with the focus, not to id 100 as such, so tests call SetFocus
    // beforehand.
    void Type(const char* text) {
        hl::TypeText(text);
        Pump(dlg);
    }
    // Shift goes down before the key and up after it, and a single Pump then delivers the whole
    // sequence in that order.
    void Key(UINT vk, bool shift = false) {
        if (shift)
            hl::KeyDown(VK_SHIFT);
        hl::PressKey(vk);
        if (shift)
            hl::KeyUp(VK_SHIFT);
        Pump(dlg);
    }
    // A test may have destroyed its dialog already, hence the IsWindow check. The dialog goes
    // before the base class takes down what it was built on.
    void TearDown() override {
        if (dlg && IsWindow(dlg))
            DestroyWindow(dlg);
        DialogTest::TearDown();
    }
    HWND dlg = 0;
};

TEST_F(Controls, EditTypingLimitModifyFlagAndTheProgramsText) {
    HWND e = OneControl("EDIT", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    SetFocus(e);
    Send(EM_LIMITTEXT, 5);
    Type("Glyphs");
    // Six letters against a limit of five: the last one is refused and reported with EN_MAXTEXT,
    // while the five before it stay.
    EXPECT_EQ(Text(dlg, 100), "Glyph");
    EXPECT_TRUE(Saw(100, EN_MAXTEXT));
    EXPECT_TRUE(Send(EM_GETMODIFY));
    // The program's text clears the mark and is not held to the limit.
    SetDlgItemText(dlg, 100, "1234567");
    EXPECT_FALSE(Send(EM_GETMODIFY));
    EXPECT_EQ(Text(dlg, 100), "1234567");
    // Select all, then typing replaces it.
    Send(EM_SETSEL, 0, -1);
    // The result packs the start in the low word and the end in the high word. The end of -1 has
    // become the text's length, 7.
    EXPECT_EQ(Send(EM_GETSEL), MAKELONG(0, 7));
    Type("ü");
    EXPECT_EQ(Text(dlg, 100), "ü");
    EXPECT_TRUE(Send(EM_GETMODIFY));
    Send(EM_SETMODIFY, FALSE);
    EXPECT_FALSE(Send(EM_GETMODIFY));
    // The classic packing of EM_SETSEL works as well.
    SetDlgItemText(dlg, 100, "abcdef");
    Send(EM_SETSEL, 0, MAKELONG(1, 3));
    // Here lParam holds both ends, 1 in the low word and 3 in the high word. Taken as a plain end
    // position it would be 196609 and select the whole text from 0, so this check tells the two
    // forms apart.
    EXPECT_EQ(Send(EM_GETSEL), MAKELONG(1, 3));
}

TEST_F(Controls, EditKeysMoveSelectAndDelete) {
    HWND e = OneControl("EDIT", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 120, 14, "kerning");
    SetFocus(e);
    Send(EM_SETSEL, 0, 0);
    // End and Backspace take the g off the end, then Home and Delete take the k off the front:
    // kerning, kernin, ernin.
    Key(VK_END);
    Key(VK_BACK);
    EXPECT_EQ(Text(dlg, 100), "kernin");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(Text(dlg, 100), "ernin");
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, true);
    // Two steps with Shift extend the selection from the caret at 0 over "er", which the typed K
    // then replaces.
    EXPECT_EQ(Send(EM_GETSEL), MAKELONG(0, 2));
    Type("K");
    EXPECT_EQ(Text(dlg, 100), "Knin");
    // Cut and paste through the clipboard the edits share.
    Key(VK_HOME);
    Key(VK_END, true);
    Send(WM_CUT);
    EXPECT_EQ(Text(dlg, 100), "");
    // The caret ends up behind the pasted text, so the second paste appends to the first.
    Send(WM_PASTE);
    Send(WM_PASTE);
    EXPECT_EQ(Text(dlg, 100), "KninKnin");
    std::vector<int> changes;
    for (auto& c : Commands())
        if (c.first == 100 && c.second == EN_CHANGE)
            changes.push_back(1);
    // Six edits change the text: Backspace, Delete, the typed K, the cut and the two pastes. The
    // lower bound leaves room for further notifications.
    EXPECT_GE(changes.size(), 6u);
}

TEST_F(Controls, ReadOnlyEditKeepsItsTextAndMultiLineBreaksLines) {
    HWND e = OneControl("EDIT", WS_BORDER | ES_READONLY | ES_MULTILINE | WS_VSCROLL, 120, 40,
                        "FontName Grotesk\r\nFullName Grotesk Bold\r\n\r\nlast");
    SetFocus(e);
    Type("xyz");
    Key(VK_DELETE);
    EXPECT_EQ(Text(dlg, 100), "FontName Grotesk\r\nFullName Grotesk Bold\r\n\r\nlast");
    EXPECT_FALSE(Send(EM_GETMODIFY));
    // The text has four lines, the empty third one included. More are allowed, since a long line
    // may wrap at this width.
    EXPECT_GE(Send(EM_GETLINECOUNT), 4);
    // Read-only can be switched off on the living control, after which the same typing that was
    // refused goes in.
    Send(EM_SETREADONLY, FALSE);
    Send(EM_SETSEL, 0, 0);
    Type("A");
    EXPECT_EQ(Text(dlg, 100).substr(0, 9), "AFontName");
}

TEST_F(Controls, MultiLineEditTakesEnterWithWantReturnAndWrapsLongLines) {
    HWND e = OneControl("EDIT", WS_BORDER | ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, 60, 40);
    SetFocus(e);
    Type("ab");
    // ES_WANTRETURN keeps Enter in the edit, where it is stored as a carriage return and a line
    // feed. Without that style it would go to the dialog's default button, which the IDOK check
    // rules out.
    Key(VK_RETURN);
    Type("cd");
    EXPECT_EQ(Text(dlg, 100), "ab\r\ncd");
    EXPECT_FALSE(Saw(IDOK, BN_CLICKED));
    EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
    // "ab" and its two line-break characters take positions 0 to 3, so the second line starts at
    // 4.
    EXPECT_EQ(Send(EM_LINEINDEX, 1), 4);
    SetDlgItemText(dlg, 100, "one two three four five six seven eight nine ten");
    EXPECT_GT(Send(EM_GETLINECOUNT), 2); // 120 pixels wide: the words wrap
    Key(VK_END, false);
    Key(VK_BACK);
    // End went to the end of the first visual line only: the text's end is still there.
    EXPECT_EQ(Text(dlg, 100).size(),
              std::string("one two three four five six seven eight nine ten").size() - 1);
    EXPECT_EQ(Text(dlg, 100).back(), 'n');
}

TEST_F(Controls, ReadOnlyMultiLineEditScrollsWithItsBar) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    HWND e = OneControl("EDIT", WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 100, 40,
                        text.c_str());
    RECT r;
    // The pointer works in screen coordinates, so the window rectangle can be used as it is. Six
    // pixels in from the lower right corner lies on the bar's down arrow.
    GetWindowRect(e, &r);
    hl::MouseDown(r.right - 6, r.bottom - 6); // the down arrow, held
    Pump(dlg);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 1);
    // The press scrolled one line at once. A held arrow repeats after 500 ms and then every 50 ms,
    // so the repeats at 500, 550 and 600 bring the top line from 1 to 4.
    hl::Advance(500 + 50 * 2);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 4);
    hl::MouseUp(r.right - 6, r.bottom - 6);
    Pump(dlg);
    // Another half second without the button must add no line, which shows that the release
    // stopped the repeating.
    hl::Advance(500);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 4);
}

TEST_F(Controls, ListBoxSortsWithoutCaseAndFindsPrefixesAfterTheStart) {
    OneControl("LISTBOX", WS_BORDER | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 100, 60);
    for (const char* s : {"cherry", "Banana", "apricot", "Apple", "banana split", "Äpfel"})
        SendText(LB_ADDSTRING, 0, s);
    std::vector<std::string> order;
    char buf[64];
    for (int i = 0; i < Send(LB_GETCOUNT); ++i) {
        Send(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        order.push_back(buf);
    }
    // Case does not separate the items, and Äpfel comes first although its first letter has a
    // higher character code than z. "Banana" precedes "banana split" because it is the shorter of
    // two equal beginnings.
    EXPECT_EQ(order, (std::vector<std::string>{"Äpfel", "Apple", "apricot", "Banana",
                                               "banana split", "cherry"}));
    // A search starts at the item after start and goes round the end, so start itself is looked at
    // last. From 1, "ap" finds apricot at 2; from 2 it passes 3, 4, 5 and 0 and finds Apple at 1.
    // Case is ignored but the umlaut is not: "ap" skips Äpfel at 0, which "äp" finds.
    struct Case {
        int start;
        const char* text;
        LRESULT expected;
    } cases[] = {
        {-1, "ap", 1},         {1, "ap", 2},
        {2, "AP", 1}, // after the start, round the end
        {-1, "BAN", 3},        {3, "ban", 4},
        {-1, "", 0}, // an empty prefix matches the next item
        {-1, "zebra", LB_ERR}, {-1, "banana split!", LB_ERR},
        {99, "apple", 1}, // a bad start searches all
        {-1, "äp", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendText(LB_FINDSTRING, static_cast<WPARAM>(c.start), c.text), c.expected)
            << c.start << " " << c.text;
    // The exact search needs the whole text to match, so it stops at "Banana" and would not take
    // "banana split" for it.
    EXPECT_EQ(SendText(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "BANANA"), 3);
    // This one selects what it finds as well as returning its index.
    EXPECT_EQ(SendText(LB_SELECTSTRING, static_cast<WPARAM>(-1), "ch"), 5);
    EXPECT_EQ(Send(LB_GETCURSEL), 5);
    EXPECT_EQ(Send(LB_GETTEXTLEN, 4), 12);
    EXPECT_EQ(Send(LB_GETTEXT, 99, reinterpret_cast<LPARAM>(buf)), LB_ERR);
    // Deleting shifts the selection; the program's changes send no notification.
    Send(LB_DELETESTRING, 0);
    // The item removed was above the selected one, so "cherry" moves from 5 to 4 and stays
    // selected.
    EXPECT_EQ(Send(LB_GETCURSEL), 4);
    EXPECT_FALSE(Saw(100, LBN_SELCHANGE));
    Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz first"));
    Send(LB_SETITEMDATA, 0, 77);
    // LB_INSERTSTRING puts the item at the given index even in a sorted list, so "zz first" is at
    // 0 and carries the data set there.
    EXPECT_EQ(Send(LB_GETITEMDATA, 0), 77);
    // The list holds six items here, so 50 is no valid place and nothing is inserted.
    EXPECT_EQ(Send(LB_INSERTSTRING, 50, reinterpret_cast<LPARAM>("x")), LB_ERR);
}

TEST_F(Controls, ListBoxKeysAndClicksSelectAndNotify) {
    HWND l = OneControl("LISTBOX", WS_BORDER | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 100, 40);
    for (int i = 0; i < 20; ++i)
        SendText(LB_ADDSTRING, 0, ("Glyph " + std::to_string(i)).c_str());
    SetFocus(l);
    // With nothing selected the first Down selects item 0 and the second one item 1.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Send(LB_GETCURSEL), 1);
    Key(VK_END);
    EXPECT_EQ(Send(LB_GETCURSEL), 19);
    EXPECT_GT(Send(LB_GETTOPINDEX), 10); // scrolled to show it
    Send(LB_SETTOPINDEX, 0);
    RECT r;
    // The item's rectangle is in client coordinates while clicks are given in screen coordinates,
    // hence the conversion below.
    Send(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 5, r.top + 3};
    ClientToScreen(l, &p);
    hl::Click(p.x, p.y);
    // 50 ms lies within the double-click time, so the second click on the same spot turns into
    // LBN_DBLCLK.
    hl::Advance(50);
    hl::Click(p.x, p.y);
    Pump(dlg);
    EXPECT_EQ(Send(LB_GETCURSEL), 2);
    EXPECT_TRUE(Saw(100, LBN_SELCHANGE));
    EXPECT_TRUE(Saw(100, LBN_DBLCLK));
    Type("g");
    EXPECT_EQ(Send(LB_GETCURSEL), 3); // the next item starting with the letter
    // The list's own bar: the down arrow scrolls by a line, a press below the thumb by a page.
    Send(LB_SETTOPINDEX, 0);
    RECT lr;
    GetWindowRect(l, &lr);
    // The pause keeps the next click from being taken as the second half of a double click. The
    // same is done before the click on the track.
    hl::Advance(600);
    hl::Click(lr.right - 6, lr.bottom - 6);
    Pump(dlg);
    EXPECT_EQ(Send(LB_GETTOPINDEX), 1);
    hl::Advance(600);
    // 20 pixels above the bottom edge is past the arrow button and inside the track, below a thumb
    // that is still near the top.
    hl::Click(lr.right - 6, lr.bottom - 20);
    Pump(dlg);
    EXPECT_GT(Send(LB_GETTOPINDEX), 1);
    EXPECT_EQ(Send(LB_GETCURSEL), 3); // scrolling leaves the selection alone
}

TEST_F(Controls, TheWheelScrollsTheListUnderThePointer) {
    HWND l = OneControl("LISTBOX", WS_BORDER | WS_VSCROLL, 100, 40);
    for (int i = 0; i < 40; ++i)
        SendText(LB_ADDSTRING, 0, std::to_string(i).c_str());
    SetFocus(GetDlgItem(dlg, IDOK)); // the keyboard is elsewhere: the pointer decides
    RECT lr;
    GetWindowRect(l, &lr);
    // A wheel delta of -120 is one notch towards the user, which scrolls down. How many lines a
    // notch moves is left open: the checks compare positions.
    hl::MouseWheel(lr.left + 10, lr.top + 10, -120);
    Pump(dlg);
    EXPECT_GT(Send(LB_GETTOPINDEX), 0);
    LRESULT down = Send(LB_GETTOPINDEX);
    hl::MouseWheel(lr.left + 10, lr.top + 10, 120);
    Pump(dlg);
    EXPECT_LT(Send(LB_GETTOPINDEX), down);
}

TEST_F(Controls, AHeldScrollArrowOfAListRepeats) {
    HWND l = OneControl("LISTBOX", WS_BORDER | WS_VSCROLL, 100, 40);
    for (int i = 0; i < 40; ++i)
        SendText(LB_ADDSTRING, 0, std::to_string(i).c_str());
    RECT lr;
    GetWindowRect(l, &lr);
    hl::MouseDown(lr.right - 6, lr.bottom - 6);
    Pump(dlg);
    // The press itself scrolls by one line, before a timer is involved.
    EXPECT_EQ(Send(LB_GETTOPINDEX), 1);
    // One millisecond short of the first repeat nothing may have moved yet.
    hl::Advance(499);
    EXPECT_EQ(Send(LB_GETTOPINDEX), 1);
    hl::Advance(1 + 50 * 3); // the first repeat, then three more
    // One line from the press, one from the repeat at 500 ms and three from those at 550, 600 and
    // 650 make 5.
    EXPECT_EQ(Send(LB_GETTOPINDEX), 5);
    hl::MouseUp(lr.right - 6, lr.bottom - 6);
    Pump(dlg);
    hl::Advance(500);
    EXPECT_EQ(Send(LB_GETTOPINDEX), 5);
}

TEST_F(Controls, ExtendedAndMultipleSelection) {
    HWND l = OneControl("LISTBOX", WS_BORDER | LBS_NOTIFY | LBS_EXTENDEDSEL | WS_TABSTOP, 100, 80);
    for (int i = 0; i < 8; ++i)
        SendText(LB_ADDSTRING, 0, std::to_string(i).c_str());
    // Clicks an item with an optional modifier held, where 0 means none. The 600 ms afterwards
    // separate the clicks, so two calls in a row are not a double click.
    auto clickItem = [&](int i, UINT modifier) {
        RECT r;
        Send(LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 5, r.top + 3};
        ClientToScreen(l, &p);
        if (modifier)
            hl::KeyDown(modifier);
        hl::Click(p.x, p.y);
        if (modifier)
            hl::KeyUp(modifier);
        hl::Advance(600);
        Pump(dlg);
    };
    auto selected = [&]() {
        int ids[16];
        int n = static_cast<int>(Send(LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(ids)));
        // An error comes back as a negative count. It is raised to 0 so that the vector is built
        // from an empty range and not from an end before its start.
        return std::vector<int>(ids, ids + std::max(0, n));
    };
    clickItem(1, 0);
    // The plain click on 1 set the anchor, and Shift selects from there to the clicked item.
    clickItem(4, VK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4}));
    // Ctrl toggles the clicked item and leaves the others as they are, so the selection can have a
    // gap at 5.
    clickItem(6, VK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(Send(LB_GETSELCOUNT), 5);
    // The low word is the first item and the high word the last, both included: 2 and 3 are taken
    // out of the selection.
    Send(LB_SELITEMRANGE, FALSE, MAKELONG(2, 3));
    EXPECT_EQ(selected(), (std::vector<int>{1, 4, 6}));
    // The index -1 stands for the whole list here.
    Send(LB_SETSEL, TRUE, -1);
    EXPECT_EQ(Send(LB_GETSELCOUNT), 8);
    EXPECT_EQ(Send(LB_SETCURSEL, 1), LB_ERR); // not for multiple selection
    int few[2];
    // Eight items are selected but the buffer has room for two; the result is the number written,
    // not the number selected.
    EXPECT_EQ(Send(LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(few)), 2);
}

// What a WM_DRAWITEM reported, copied out because the message's own structure need not outlive the
// call.
struct Drawn {
    UINT id, action, state;
    RECT rc;
    uintptr_t data;
};
// Filled by hooks without captures, which is why these two are globals. Tests empty them before
// they depend on their contents.
std::vector<Drawn> g_drawn;
std::vector<uintptr_t> g_deleted;

TEST_F(Controls, OwnerDrawnListWithoutStringsMeasuresDrawsAndDeletesItsItems) {
    g_drawn.clear();
    g_deleted.clear();
    // The hook is set before the dialog opens, because a list with fixed item height asks for that
    // height while it is being created.
    Extra() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(m->CtlType, ODT_LISTBOX);
            m->itemHeight = 13;
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            g_drawn.push_back({d->itemID, d->itemAction, d->itemState, d->rcItem, d->itemData});
            // The fill colour shows the state the item was drawn in, so the pixel checks below can
            // tell a selected item (blue) from an unselected one (green).
            HBRUSH b =
                CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 255, 0));
            FillRect(d->hDC, &d->rcItem, b);
            DeleteObject(b);
            return TRUE;
        }
        if (msg == WM_DELETEITEM) {
            g_deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
            return TRUE;
        }
        return 0;
    };
    HWND l = OneControl("LISTBOX", LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_TABSTOP, 100, 60);
    // Without LBS_HASSTRINGS the list stores the pointer as the item's data instead of a text. The
    // addresses are what the checks compare; the contents do not matter.
    static char records[3][51];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(records[i])), i);
    EXPECT_EQ(Send(LB_GETITEMDATA, 1), reinterpret_cast<LRESULT>(records[1]));
    EXPECT_EQ(Send(LB_GETITEMHEIGHT, 0), 13);
    EXPECT_EQ(SendDlgItemMessage(dlg, 100, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(records[2])),
              2); // without strings the data is what is found
    // Earlier drawing is dropped and the whole list invalidated, so the first three records are a
    // complete pass over items 0, 1 and 2.
    g_drawn.clear();
    UpdateWindow(l);
    InvalidateRect(l, nullptr, TRUE);
    UpdateWindow(l);
    ASSERT_GE(g_drawn.size(), 3u);
    EXPECT_EQ(g_drawn[0].action, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(g_drawn[1].rc.top, 13);
    EXPECT_EQ(g_drawn[2].data, reinterpret_cast<uintptr_t>(records[2]));
    // Items are 13 pixels high, so item 1 covers rows 13 to 25 and row 20 lies inside it.
    EXPECT_EQ(hl::ClientPixel(l, 10, 20), 0x00FF00u);
    g_drawn.clear();
    // The selection change is drawn while the message is handled, without a paint cycle. Other
    // draws may come with it, so the loop looks for the one that matters: item 1, drawn as a
    // selection change and in the selected state.
    Send(LB_SETCURSEL, 1);
    bool selectDrawn = false;
    for (const Drawn& d : g_drawn)
        selectDrawn =
            selectDrawn || (d.id == 1 && d.action == ODA_SELECT && (d.state & ODS_SELECTED));
    EXPECT_TRUE(selectDrawn);
    EXPECT_EQ(hl::ClientPixel(l, 10, 20), 0x0000FFu);
    Send(LB_DELETESTRING, 0);
    // Deleting an item hands its data back through WM_DELETEITEM, which is where a program frees
    // what it attached.
    ASSERT_EQ(g_deleted.size(), 1u);
    EXPECT_EQ(g_deleted[0], reinterpret_cast<uintptr_t>(records[0]));
    DestroyWindow(dlg); // the rest go with the list
    dlg = 0;
    // One from the explicit deletion and two from the destruction of the list.
    EXPECT_EQ(g_deleted.size(), 3u);
}

TEST_F(Controls, OwnerDrawnListWithStringsKeepsAndSortsItsTexts) {
    Extra() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            m->itemHeight = 27;
            m->itemWidth = 27;
            return TRUE;
        }
        // Claims the draw as handled without painting, since this test looks at texts and
        // rectangles and not at pixels.
        return msg == WM_DRAWITEM;
    };
    OneControl("LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_SORT, 120,
               60);
    for (const char* s : {"b", "A", "c"})
        SendText(LB_ADDSTRING, 0, s);
    char buf[8];
    Send(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
    // With LBS_HASSTRINGS the list keeps and sorts the texts although the program draws them. Case
    // is ignored, so "A" precedes "b".
    EXPECT_STREQ(buf, "A");
    EXPECT_EQ(SendText(LB_FINDSTRING, static_cast<WPARAM>(-1), "C"), 2);
    RECT r0, r1;
    Send(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    Send(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r1));
    EXPECT_EQ(r0.bottom - r0.top, 27);
    EXPECT_EQ(r0.right - r0.left, 27); // columns one cell wide
    EXPECT_EQ(Send(LB_GETITEMHEIGHT, 0), 27);
    // r1 is the rectangle of item 2, which sits two rows below item 0 in the same column: 54
    // pixels.
    EXPECT_EQ(r1.top - r0.top, 2 * 27);
}

TEST_F(Controls, MultiColumnListWithTabStops) {
    HWND l = OneControl("LISTBOX", LBS_MULTICOLUMN | LBS_USETABSTOPS | WS_HSCROLL, 120, 40);
    int tabs[] = {30};
    Send(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(tabs));
    Send(LB_SETCOLUMNWIDTH, 60);
    for (int i = 0; i < 30; ++i)
        SendText(LB_ADDSTRING, 0, ("A\t" + std::to_string(i)).c_str());
    RECT r0, r5;
    Send(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    int rows = 0;
    // Items with the same left edge as item 0 make up the first column. Counting them avoids an
    // assumption about the font's height, and the item with index rows is then the first of the
    // second column.
    for (int i = 0; i < 30; ++i) {
        RECT r;
        Send(LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        if (r.left == r0.left)
            ++rows;
    }
    ASSERT_GT(rows, 0);
    Send(LB_GETITEMRECT, static_cast<WPARAM>(rows), reinterpret_cast<LPARAM>(&r5));
    EXPECT_EQ(r5.left - r0.left, 60); // the next column
    EXPECT_EQ(r5.top, r0.top);
    Send(LB_SETTOPINDEX, static_cast<WPARAM>(rows * 2 + 1));
    // A top index inside a column goes back to that column's first item. With 5 rows, asking for
    // 11 gives 10.
    EXPECT_EQ(Send(LB_GETTOPINDEX), rows * 2); // whole columns scroll
    (void)l;
}

TEST_F(Controls, ComboBoxMessagesAndTheDroppedList) {
    HWND c = OneControl("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 100, 80);
    for (const char* s : {"Helvetica", "courier", "Avant Garde"})
        SendText(CB_ADDSTRING, 0, s);
    EXPECT_EQ(Send(CB_GETCOUNT), 3);
    EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR);
    // Sorted without case the items are Avant Garde, courier and Helvetica, so index 1 is courier
    // and its text moves into the field.
    Send(CB_SETCURSEL, 1);
    EXPECT_EQ(Text(dlg, 100), "courier");
    EXPECT_EQ(SendText(CB_FINDSTRING, static_cast<WPARAM>(-1), "HEL"), 2);
    EXPECT_EQ(SendText(CB_SELECTSTRING, static_cast<WPARAM>(-1), "av"), 0);
    EXPECT_EQ(Text(dlg, 100), "Avant Garde");
    RECT wr;
    GetWindowRect(c, &wr);
    // The height in the template includes the dropped list, while the closed window is no taller
    // than its field.
    EXPECT_LT(wr.bottom - wr.top, 40); // the field keeps its own height
    Send(CB_SHOWDROPDOWN, TRUE);
    EXPECT_TRUE(Send(CB_GETDROPPEDSTATE));
    EXPECT_TRUE(Saw(100, CBN_DROPDOWN));
    // Click the third item of the dropped list.
    POINT p{wr.left + 20, wr.bottom + 1 + 16 * 2 + 8};
    // Under the field come one pixel of border and rows of 16 pixels, so 41 pixels below it is the
    // middle of item 2, Helvetica.
    hl::Click(p.x, p.y);
    Pump(dlg);
    EXPECT_FALSE(Send(CB_GETDROPPEDSTATE));
    EXPECT_EQ(Text(dlg, 100), "Helvetica");
    // The click reports a change of selection and the closing of the list, in addition to putting
    // the text into the field.
    EXPECT_TRUE(Saw(100, CBN_SELCHANGE));
    EXPECT_TRUE(Saw(100, CBN_CLOSEUP));
    // The program can close a dropped list.
    Send(CB_SHOWDROPDOWN, TRUE);
    Send(CB_SHOWDROPDOWN, FALSE);
    EXPECT_FALSE(Send(CB_GETDROPPEDSTATE));
    Send(CB_RESETCONTENT);
    EXPECT_EQ(Send(CB_GETCOUNT), 0);
    // Emptying the list clears the field's text too.
    EXPECT_EQ(Text(dlg, 100), "");
}

TEST_F(Controls, DropDownComboEditsItsTextAndSelectsFromItsList) {
    OneControl("COMBOBOX", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 100, 80);
    Send(CB_LIMITTEXT, 20);
    SetDlgItemText(dlg, 100, "A");
    for (const char* s : {"Zeta", "alpha"})
        SendText(CB_ADDSTRING, 0, s);
    // Adding items leaves the text in the edit alone.
    EXPECT_EQ(Text(dlg, 100), "A");
    EXPECT_FALSE(Saw(100, CBN_EDITCHANGE)); // the program's text is no edit change
    SetFocus(GetDlgItem(dlg, 100));
    Pump(dlg);
    // The message goes to the combo box but acts on the edit inside it, so what is typed next
    // replaces the "A".
    Send(EM_SETSEL, 0, -1);
    Type("Beta");
    EXPECT_EQ(Text(dlg, 100), "Beta");
    EXPECT_TRUE(Saw(100, CBN_EDITCHANGE));
    // Nothing is selected yet, so Down goes to index 0. That is Zeta, since this list is not
    // sorted.
    Key(VK_DOWN); // the list's first item
    EXPECT_EQ(Text(dlg, 100), "Zeta");
    EXPECT_TRUE(Saw(100, CBN_SELCHANGE));
}

TEST_F(Controls, SimpleComboShowsItsListBelowTheEditAndReportsClicksAndDoubleClicks) {
    HWND c = OneControl("COMBOBOX", CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 100, 80);
    for (const char* s : {"Times", "Courier", "Helvetica", "Symbol"})
        SendText(CB_ADDSTRING, 0, s);
    RECT wr;
    GetWindowRect(c, &wr);
    EXPECT_GT(wr.bottom - wr.top, 100); // keeps its height: the list is always shown
    Send(CB_SHOWDROPDOWN, TRUE);
    // The list of a simple combo is permanently visible, so the request to drop it changes no
    // state and sends no notification.
    EXPECT_FALSE(Send(CB_GETDROPPEDSTATE));
    EXPECT_FALSE(Saw(100, CBN_DROPDOWN));
    // The list sits below the field: 24 pixels of field, the list's border, 16 per item.
    auto itemY = [&](int i) { return static_cast<int>(wr.top) + 24 + 2 + 16 * i + 8; };
    int x = static_cast<int>(wr.left) + 20;
    // The list is a child window inside the combo, which is why its parent is compared and not the
    // window found.
    EXPECT_EQ(GetParent(WindowFromPoint(POINT{x, itemY(1)})), c); // the combo's list
    // Emptied so that the checks below see what the next click sends and nothing from before it.
    Notes().clear();
    hl::MoveClock(1000);
    // 24 pixels of field, 2 of border, two rows of 16 and half a row make 66 below the top, which
    // is Symbol.
    hl::Click(x, itemY(2)); // sorted: Courier, Helvetica, Symbol, Times
    Pump(dlg);
    EXPECT_EQ(Send(CB_GETCURSEL), 2);
    EXPECT_EQ(Text(dlg, 100), "Symbol");
    EXPECT_TRUE(Saw(100, CBN_SELCHANGE));
    EXPECT_FALSE(Saw(100, CBN_DBLCLK));
    // The notification in the Win16 packing: the id in wParam, the control and code in lParam.
    bool packed = false;
    // The comparison takes the window handle from the low word of lParam, so it depends on handles
    // that fit in 16 bits.
    for (const Note& n : Notes())
        if (n.msg == WM_COMMAND && HIWORD(n.lParam) == CBN_SELCHANGE)
            packed = n.wParam == 100 && static_cast<HWND>(LOWORD(n.lParam)) == c;
    EXPECT_TRUE(packed);
    EXPECT_EQ(GetParent(GetFocus()), c); // the focus stays in the edit
    // A second click inside the double-click time is a double click on the item.
    Notes().clear();
    hl::MoveClock(100);
    hl::Click(x, itemY(2));
    Pump(dlg);
    EXPECT_TRUE(Saw(100, CBN_DBLCLK));
    EXPECT_FALSE(Saw(100, CBN_SELCHANGE)); // the same item again
    // Two clicks far apart in time are two single clicks.
    Notes().clear();
    hl::MoveClock(1000);
    hl::Click(x, itemY(0));
    // A full second passes between the two clicks, so although they hit the same spot they stay
    // separate.
    hl::MoveClock(1000);
    hl::Click(x, itemY(0));
    Pump(dlg);
    EXPECT_FALSE(Saw(100, CBN_DBLCLK));
    EXPECT_EQ(Text(dlg, 100), "Courier");
    // Typing selects the first item that starts with the text, without case.
    Notes().clear();
    Send(EM_SETSEL, 0, -1);
    Type("h");
    // "h" is the beginning of Helvetica at index 1. The edit is not completed to the full name, so
    // the next key makes "hx", which no item starts with, and the selection goes away.
    EXPECT_EQ(Send(CB_GETCURSEL), 1);
    EXPECT_EQ(Text(dlg, 100), "h"); // the user's text stays
    Type("x");
    EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR);
    EXPECT_TRUE(Saw(100, CBN_EDITCHANGE));
    // The arrows move the list's selection and show it in the edit.
    Key(VK_DOWN);
    // After the failed match there is no selection, so Down begins again at the first item.
    EXPECT_EQ(Text(dlg, 100), "Courier");
    EXPECT_TRUE(Saw(100, CBN_SELCHANGE));
}

TEST_F(Controls, OwnerDrawnVariableComboMeasuresEachItemAndItsField) {
    static std::vector<int> measured;
    measured.clear();
    Extra() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(m->CtlType, ODT_COMBOBOX);
            measured.push_back(static_cast<int>(m->itemID));
            m->itemHeight = 13;
            return TRUE;
        }
        return 0;
    };
    OneControl("COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | WS_VSCROLL,
               56, 70);
    SendText(CB_ADDSTRING, 0, "A");
    SendText(CB_ADDSTRING, 0, "B");
    // The item -1 is the combo's own field, measured when the combo is created. The items follow
    // as they are added, once for each of the two. The id is unsigned in the structure, and the
    // cast to int above turns it back into -1.
    EXPECT_EQ(measured, (std::vector<int>{-1, 0, 1}));
    // The same -1 asks for the field's height instead of an item's.
    EXPECT_EQ(Send(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 13);
    EXPECT_EQ(Send(CB_GETITEMHEIGHT, 1), 13);
}

TEST_F(Controls, OwnerDrawnButtonReportsPressAndReleaseThroughDrawItem) {
    g_drawn.clear();
    Extra() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        if (msg == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(d->CtlType, ODT_BUTTON);
            g_drawn.push_back({d->CtlID, d->itemAction, d->itemState, d->rcItem, 0});
            return TRUE;
        }
        return 0;
    };
    HWND b = OneControl("BUTTON", BS_OWNERDRAW, 27 / 2, 25 / 2);
    // The focus starts on the OK button so that the press has to move it, and the focus change
    // shows up among the recorded draws.
    SetFocus(GetDlgItem(dlg, IDOK));
    Pump(dlg);
    g_drawn.clear();
    RECT r;
    GetWindowRect(b, &r);
    hl::MouseDown(r.left + 3, r.top + 3);
    Pump(dlg);
    hl::MouseMove(r.right + 30, r.top + 3); // out while held
    Pump(dlg);
    hl::MouseMove(r.left + 4, r.top + 4);
    Pump(dlg);
    // Taken just before the release, so the check further down proves that the click is reported
    // on release and not on press.
    auto notesBefore = Commands().size();
    hl::MouseUp(r.left + 4, r.top + 4);
    Pump(dlg);
    std::vector<std::pair<UINT, UINT>> seen;
    for (const Drawn& d : g_drawn)
        seen.push_back({d.action, d.state});
    // The focus arrives first, then the button is drawn pressed. It is drawn released while the
    // pointer is outside, pressed again when the pointer returns, and released at the end. The
    // focus flag stays set throughout.
    std::vector<std::pair<UINT, UINT>> expected = {
        {ODA_FOCUS, ODS_FOCUS},  {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
        {ODA_SELECT, ODS_FOCUS}, {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
        {ODA_SELECT, ODS_FOCUS},
    };
    EXPECT_EQ(seen, expected);
    ASSERT_GT(Commands().size(), notesBefore);
    EXPECT_EQ(Commands().back(), (std::pair<int, int>{100, BN_CLICKED}));
    // Released outside: no click (and, later than a double click, a fresh press).
    hl::Advance(600);
    hl::MouseDown(r.left + 3, r.top + 3);
    hl::MouseUp(r.right + 30, r.top + 3);
    Pump(dlg);
    EXPECT_EQ(Commands().back(), (std::pair<int, int>{100, BN_CLICKED}));
    // The last command would look the same whether the old click or a new one had put it there, so
    // the clicks are counted: one, from the first press.
    int clicks = 0;
    for (auto& c : Commands())
        clicks += c.first == 100 && c.second == BN_CLICKED;
    EXPECT_EQ(clicks, 1);
    // A new text is drawn at once, even while the dialog itself still has to paint.
    g_drawn.clear();
    InvalidateRect(dlg, nullptr, TRUE);
    SetWindowText(b, "37%");
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn.back().action, static_cast<UINT>(ODA_DRAWENTIRE));
}

TEST_F(Controls, CheckBoxesAndRadioButtonsKeepTheirStates) {
    Add("CHECKS",
        Template("Checks", 200, 100,
                 {Item("BorCheck", "&Stems", 155, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 8, 80, 10),
                  Item("BUTTON", "&Plain", 156, BS_CHECKBOX | WS_TABSTOP, 8, 20, 80, 10),
                  Item("BUTTON", "3", 157, BS_AUTO3STATE | WS_TABSTOP, 8, 32, 80, 10),
                  Item("BorRadio", "r1", 251, BS_RADIOBUTTON | WS_GROUP, 8, 50, 80, 10),
                  Item("BorRadio", "r2", 252, BS_RADIOBUTTON, 8, 62, 80, 10),
                  Item("BorRadio", "a1", 253, BS_AUTORADIOBUTTON | WS_GROUP | WS_DISABLED, 100, 50,
                       80, 10),
                  Item("BorRadio", "a2", 254, BS_AUTORADIOBUTTON, 100, 62, 80, 10),
                  Item("BorCheck", "next", 255, BS_AUTOCHECKBOX | WS_GROUP, 100, 74, 80, 10)}));
    // The automatic box 155 switches itself on. The three-state box 157 is clicked twice and goes
    // from 0 over 1 to 2, its undetermined state.
    dlg = Open("CHECKS");
    ClickItem(dlg, 155);
    ClickItem(dlg, 156);
    ClickItem(dlg, 157);
    ClickItem(dlg, 157);
    Pump(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 155), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 156), 0u); // a plain check box leaves it to the program
    EXPECT_TRUE(Saw(156, BN_CLICKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 157), 2u);
    // The two middle numbers give the range to clear and the last one the button to check, so 251
    // goes off and 252 on.
    CheckRadioButton(dlg, 251, 252, 252);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 251), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 252), 1u);
    // The state word can carry further bits such as the focus, so the check bits are masked out
    // before the comparison.
    EXPECT_EQ(SendDlgItemMessage(dlg, 252, BM_GETSTATE, 0, 0) & BST_CHECKED, BST_CHECKED);
    // An automatic radio button unchecks the others of its group, disabled ones too.
    CheckDlgButton(dlg, 253, 1);
    CheckDlgButton(dlg, 255, 1);
    // A group runs from a control with WS_GROUP to the next one that has it, here from 253 up to
    // but not including 255. So this click clears 253 and leaves the check box 255 and the radio
    // button 252 of the earlier group checked.
    ClickItem(dlg, 254);
    Pump(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 254), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 253), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 255), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 252), 1u);
    // Sets the pushed look from the program, without a click and without changing the check mark.
    SendDlgItemMessage(dlg, 155, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(SendDlgItemMessage(dlg, 155, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(Controls, ScrollBarControlSendsCodesWithItsHandleAndDragsItsThumb) {
    HWND sb = OneControl("SCROLLBAR", SBS_VERT, 9, 60);
    SetScrollRange(sb, SB_CTL, 0, 100, TRUE);
    SetScrollPos(sb, SB_CTL, 50, TRUE);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 50);
    int lo, hi;
    GetScrollRange(sb, SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 100);
    // The return value is the position before the call, 50. The new one is limited to the range's
    // end, so 500 becomes 100.
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 500, TRUE), 50);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 100); // clamped
    // Back to the top, because the drag below expects the thumb directly under the up arrow.
    SetScrollPos(sb, SB_CTL, 0, TRUE);
    Notes().clear();
    RECT r;
    GetWindowRect(sb, &r);
    hl::Click(r.left + 5, r.bottom - 4); // the down arrow
    Pump(dlg);
    // In the 16-bit packing used here the scroll code is in wParam and the bar's handle in the
    // high word of lParam, which lets a parent tell several bars apart.
    std::vector<std::pair<WORD, HWND>> codes;
    for (const Note& n : Notes())
        if (n.msg == WM_VSCROLL)
            codes.push_back({static_cast<WORD>(n.wParam), static_cast<HWND>(HIWORD(n.lParam))});
    // One click gives a line step for the press and SB_ENDSCROLL for the release.
    EXPECT_EQ(codes, (std::vector<std::pair<WORD, HWND>>{{SB_LINEDOWN, sb}, {SB_ENDSCROLL, sb}}));
    // Drag the thumb from the top to the middle.
    Notes().clear();
    int w = r.right - r.left;
    // The arrow buttons are as long as the bar is wide, so a thumb at position 0 starts w pixels
    // below the top. The press lands 3 pixels inside it.
    hl::MouseDown(r.left + 5, r.top + w + 3);
    // The thumb's middle goes to the bar's middle.
    int mid = (r.top + r.bottom) / 2 - w / 2 + 3;
    // The thumb is w long too and was taken 3 pixels from its edge. Half its length up from the
    // bar's middle and 3 down again is where the pointer has to be for the thumb to sit centred.
    hl::MouseMove(r.left + 5, mid);
    hl::MouseUp(r.left + 5, mid);
    Pump(dlg);
    std::vector<WORD> seen;
    int lastPos = -1;
    for (const Note& n : Notes())
        if (n.msg == WM_VSCROLL) {
            seen.push_back(static_cast<WORD>(n.wParam));
            // The position shares lParam with the handle and is in its low word.
            if (n.wParam == SB_THUMBPOSITION)
                lastPos = LOWORD(n.lParam);
        }
    EXPECT_EQ(seen, (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    // Whole pixels are converted to a range of 0 to 100, so the middle may miss 50 by a little.
    EXPECT_NEAR(lastPos, 50, 2);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0); // the parent moves the thumb, not the bar
}

TEST_F(Controls, WindowScrollBarsFollowTheirRange) {
    HWND f = Frame();
    SetScrollRange(f, SB_VERT, 0, 100, FALSE);
    // Giving a window a range that is not empty adds the bar's style bit, although the window was
    // not asked to show a bar.
    EXPECT_TRUE(GetWindowLong(f, GWL_STYLE) & WS_VSCROLL);
    SetScrollPos(f, SB_VERT, 40, TRUE);
    EXPECT_EQ(GetScrollPos(f, SB_VERT), 40);
    SetScrollRange(f, SB_VERT, 0, 20, FALSE);
    // The shorter range pulls the position from 40 down to its new end, 20.
    EXPECT_EQ(GetScrollPos(f, SB_VERT), 20);
    SetScrollRange(f, SB_VERT, 0, 0, FALSE); // an empty range takes the bar away
    EXPECT_FALSE(GetWindowLong(f, GWL_STYLE) & WS_VSCROLL);
    // Shows both bars whatever their ranges are; the next call hides the horizontal one alone.
    ShowScrollBar(f, SB_BOTH, TRUE);
    EXPECT_TRUE(GetWindowLong(f, GWL_STYLE) & WS_HSCROLL);
    ShowScrollBar(f, SB_HORZ, FALSE);
    EXPECT_FALSE(GetWindowLong(f, GWL_STYLE) & WS_HSCROLL);
    DestroyWindow(f);
}

// The procedure that NoDigits replaced. It is kept in a global because a window procedure has no
// parameter of its own to carry it.
WNDPROC g_original = nullptr;
// Swallows typed digits and passes the rest on. CallWindowProc has to be used for that, so the
// edit goes on working with its original procedure.
LRESULT NoDigits(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR && wParam >= '0' && wParam <= '9')
        return 0;
    return CallWindowProc(g_original, h, msg, wParam, lParam);
}

TEST_F(Controls, SubclassedControlsSeeEveryMessageFirst) {
    for (const char* cls : {"EDIT", "LISTBOX", "COMBOBOX", "BUTTON", "STATIC", "SCROLLBAR"}) {
        HWND c = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, Frame(), 0, 0, nullptr);
        ASSERT_TRUE(c) << cls;
        // Subclassing needs a procedure that can be read and called later, so a null one would
        // break programs for that class.
        auto orig = reinterpret_cast<WNDPROC>(GetWindowLongPtr(c, GWL_WNDPROC));
        ASSERT_TRUE(orig) << cls;
    }
    HWND e = OneControl("EDIT", WS_BORDER | WS_TABSTOP);
    g_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(e, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(NoDigits)));
    SetFocus(e);
    Type("a1b2");
    // The digits are gone before the edit sees them, which shows that typed characters pass
    // through the replacement first.
    EXPECT_EQ(Text(dlg, 100), "ab");
}

} // namespace

namespace {

// Checks the Bor controls against bitmaps and brushes supplied by the test, by reading pixels of
// the finished dialog.
class Kit : public DialogTest {
  protected:
    // Adds a 20 by 20 picture of a single colour, hence the 400 pixels, under the given resource
    // number. One flat colour makes a single pixel enough to tell which picture was drawn. The
    // tests add their pictures before the dialog opens.
    void AddBitmap(WORD number, uint32_t colour) {
        platform::NamedResource<platform::BitmapResource> b;
        b.id.number = number;
        b.value.width = 20;
        b.value.height = 20;
        b.value.pixels.assign(400, colour);
        resources.bitmaps.push_back(b);
    }
};

TEST_F(Kit, PictureButtonsShowTheBitmapsOfTheirControlIdAndTheirPressedFace) {
    AddBitmap(1401, 0xFF0000); // up face: id + 1000 (1400 is the program's own)
    AddBitmap(3401, 0x0000FF); // pressed face: id + 3000
    AddBitmap(1941, 0x00FF00); // an icon-like picture without BBS_BITMAP
    Add("PICTURES", Template("Pictures", 150, 60,
                             {Item("BorBtn", "", 401, BBS_BITMAP, 8, 8, 10, 10),
                              Item("BorBtn", "", 941, 0, 40, 8, 10, 10),
                              Item("BorBtn", "Plain", 942, WS_TABSTOP, 80, 8, 40, 14)}));
    HWND d = Open("PICTURES");
    ASSERT_TRUE(d);
    HWND b = GetDlgItem(d, 401);
    // (10, 10) is the middle of the picture, away from a frame that might be drawn round it.
    EXPECT_EQ(hl::ClientPixel(b, 10, 10), 0xFF0000u);
    EXPECT_EQ(hl::ClientPixel(GetDlgItem(d, 941), 10, 10), 0x00FF00u);
    EXPECT_NE(hl::ClientPixel(GetDlgItem(d, 942), 40, 14), 0x00FF00u); // no bitmap 1942: a button
    RECT r;
    GetWindowRect(b, &r);
    hl::MouseDown(r.left + 5, r.top + 5);
    Pump(d);
    // While the button is held, bitmap 3401 replaces 1401; the release below brings the first one
    // back and reports the click.
    EXPECT_EQ(hl::ClientPixel(b, 10, 10), 0x0000FFu);
    hl::MouseUp(r.left + 5, r.top + 5);
    Pump(d);
    EXPECT_EQ(hl::ClientPixel(b, 10, 10), 0xFF0000u);
    EXPECT_TRUE(Saw(401, BN_CLICKED));
    DestroyWindow(d);
}

TEST_F(Kit, ChiseledDialogLeavesItsBackgroundToTheProgramsPatternBrush) {
    uint32_t px[64];
    for (int i = 0; i < 64; ++i)
        px[i] = (i % 2) ? 0x808080 : 0xC0C0C0;
    HBITMAP bm = platform::CreateBitmapFromPixels(8, 8, 32, px);
    static HBRUSH pattern = 0;
    pattern = CreatePatternBrush(bm);
    // The brush keeps the pattern on its own, so the bitmap can go as soon as the brush exists.
    DeleteObject(bm);
    Extra() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        // WM_CTLCOLOR carries the kind of control in the high word of lParam. The brush is
        // returned for the dialog itself and 0 for the rest, so the label has to take over the
        // dialog's background.
        return msg == WM_CTLCOLOR && HIWORD(lParam) == CTLCOLOR_DLG ? pattern : 0;
    };
    Add("PATTERN",
        Template("Pattern", 100, 60, {Item("BorStatic", "Label", 5, 0, 10, 10, 40, 10)}));
    HWND d = Open("PATTERN");
    ASSERT_TRUE(d);
    // The pattern runs on under the label: its origin is the dialog's.
    EXPECT_NE(hl::ClientPixel(d, 60, 80), hl::ClientPixel(d, 61, 80));
    HWND label = GetDlgItem(d, 5);
    RECT lr;
    GetWindowRect(label, &lr);
    POINT at{lr.left, lr.top};
    // Gives the label's corner in the dialog's coordinates, in which the stripes are counted.
    ScreenToClient(d, &at);
    int x = 70; // a blank part of the label
    // The colour must follow the column in the dialog, not the one in the label. With the label at
    // 20, column 70 is the dialog's 90, even and light, and the next one is odd and dark. Checking
    // two neighbours rules out a plain background.
    EXPECT_EQ(hl::ClientPixel(label, x, 1) == 0x808080u, ((at.x + x) % 2) == 1);
    EXPECT_EQ(hl::ClientPixel(label, x + 1, 1) == 0x808080u, ((at.x + x + 1) % 2) == 1);
    DestroyWindow(d);
    // The dialog painted with this brush, so it is destroyed first.
    DeleteObject(pattern);
}

} // namespace

namespace {

// Pairs of scroll code and position, in the order in which they arrived.
std::vector<std::pair<WORD, int>> g_scrolls;
LRESULT ScrollRecorder(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        // The message is noted and nothing more: the bar is not moved in answer, so its thumb
        // stays at 0 from one press to the next.
        g_scrolls.push_back({static_cast<WORD>(wParam), static_cast<int>(LOWORD(lParam))});
        return 0;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

class WindowBars : public DialogTest {};

// What the window manager's frame code calls for a press on a window's bar.
TEST_F(WindowBars, PressesOnAWindowsBarSendItsCodesAndTrackTheThumb) {
    WNDCLASS wc;
    wc.lpfnWndProc = ScrollRecorder;
    wc.lpszClassName = "ScrollRecorder";
    RegisterClass(&wc);
    HWND w = CreateWindow("ScrollRecorder", "View", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                          300, 0, 0, 0, nullptr);
    SetScrollRange(w, SB_VERT, 0, 100, TRUE);
    SetScrollPos(w, SB_VERT, 0, TRUE);
    hl::RunUntilIdle();
    // The rectangle is passed to the call by hand, so the presses do not depend on where the
    // window's frame really puts its bar.
    RECT bar{280, 20, 297, 280}; // a bar 17 pixels wide, 260 long, in screen pixels
    g_scrolls.clear();
    platform::WindowScrollBarPress(w, SB_VERT, bar, POINT{288, 275}); // the down arrow
    platform::WindowScrollBarPress(w, SB_VERT, bar, POINT{288, 200}); // below the thumb
    // Both presses report position 0, since line and page steps carry none, and each one is closed
    // by SB_ENDSCROLL.
    EXPECT_EQ(g_scrolls,
              (std::vector<std::pair<WORD, int>>{
                  {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    // The thumb (at the top, just below the up arrow) dragged to the middle of the track.
    g_scrolls.clear();
    // Move and release are queued before the press because the call follows the thumb to the end
    // of the drag before it returns. The bar's middle is 150, the thumb's half length 8 and the
    // grip 4 pixels inside it, which makes 146.
    hl::MouseMove(288, 150 - 8 + 4);
    hl::MouseUp(288, 150 - 8 + 4);
    // The bar starts at 20 and its up arrow is 17 long, so the thumb begins at 37 and is taken 4
    // pixels below that.
    platform::WindowScrollBarPress(w, SB_VERT, bar, POINT{288, 37 + 4});
    // The checks below index from both ends and need at least three entries. How many tracking
    // messages a drag sends is left open, so the last two are found from the back.
    ASSERT_GE(g_scrolls.size(), 3u);
    EXPECT_EQ(g_scrolls[0].first, SB_THUMBTRACK);
    EXPECT_EQ(g_scrolls[g_scrolls.size() - 2].first, SB_THUMBPOSITION);
    EXPECT_NEAR(g_scrolls[g_scrolls.size() - 2].second, 50, 2);
    EXPECT_EQ(g_scrolls.back().first, SB_ENDSCROLL);
    DestroyWindow(w);
}

} // namespace

TEST(StandardClasses, PlainCreateWindowFindsThemBeforeAnyDialog) {
    // There is no fixture here, so the test installs the backend itself. No dialog has been opened
    // on it, and the standard classes must be known all the same.
    platform::UseHeadlessBackend(640, 480);
    HWND button = CreateWindow("BUTTON", "Go", WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 60,
                               24, 0, 0, 0, nullptr);
    ASSERT_NE(button, 0);
    char name[32] = {};
    GetClassName(button, name, sizeof name);
    EXPECT_STREQ(name, "BUTTON");
    // An unknown class name gives a null handle, which shows that the success above is not simply
    // granted to whatever name is asked for.
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    DestroyWindow(button);
}
