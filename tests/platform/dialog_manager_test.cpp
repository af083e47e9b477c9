// The dialog manager driven as a user would: a sample dialog of every control
// type, results, Enter and Escape, Tab and arrow keys, mnemonics, the message
// filter hook inside modal loops, nesting, colours and left-out controls.
#include "tests/platform/dialog_fixture.h"

using namespace dialog_test;
using platform::ModalKind;

namespace {

// Tests that use Script register their steps before calling DialogBox, because that call blocks
// until the dialog ends and the steps run inside its loop. A key pressed in one step is handled
// before the next step checks its effect, which is why pressing and checking are split. Tests that
// use Open get a window without such a loop and call Pump to have their keys handled.
class DialogManager : public DialogTest {};

constexpr DWORD kPush = WS_TABSTOP;

// WS_GROUP marks where a group starts, and the group runs to the next control that has it. Radio
// 103 has it and 104 does not, so the two form one group, which list 105 closes. Controls with id
// -1 are not addressed by the test.
platform::DialogTemplate Sample() {
    return Template(
        "Sample", 260, 170,
        {Item("STATIC", "&Name:", -1, SS_LEFT, 8, 10, 40, 10),
         Item("EDIT", "", 101, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 50, 8, 100, 12),
         Item("BorCheck", "&Bold", 102, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 8, 26, 60, 10),
         Item("BorRadio", "&Left", 103, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 8, 40, 60, 10),
         Item("BorRadio", "&Right", 104, BS_AUTORADIOBUTTON, 8, 52, 60, 10),
         Item("LISTBOX", "", 105,
              LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 80, 26, 70,
              50),
         Item("COMBOBOX", "", 106, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 160, 8,
              90, 60),
         Item("COMBOBOX", "", 107, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
              160, 26, 90, 60),
         Item("SCROLLBAR", "", 108, SBS_VERT | WS_GROUP, 160, 46, 10, 40),
         Item("BorShade", "", -1, BSS_GROUP, 6, 90, 150, 30),
         Item("BUTTON", " Options", -1, BS_GROUPBOX | WS_GROUP, 180, 46, 70, 40),
         Item("BorBtn", "OK", IDOK, BS_DEFPUSHBUTTON | kPush | WS_GROUP, 60, 146, 50, 14),
         Item("BorBtn", "Cancel", IDCANCEL, BS_PUSHBUTTON | kPush, 120, 146, 50, 14)});
}

// Fills the controls on WM_INITDIALOG, drives them step by step, and copies their state when the
// IDOK command arrives. The expectations after DialogBoxParam work on those copies and on the
// recorded notifications.
TEST_F(DialogManager, SampleDialogOfEveryControlTypeAsAUserDrivesIt) {
    Add("SAMPLE", Sample());
    struct Read {
        std::string name, combo1, combo2;
        UINT bold = 0, right = 0;
        int list = -1;
        BOOL modified = FALSE;
    };
    // Static, so the lambda below can use it without a capture.
    static Read read;
    // A static keeps its values between runs in one process, so it is cleared before use.
    read = Read{};
    Extra() = [](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_INITDIALOG) {
            // Added out of order on purpose: LBS_SORT makes the rows Apple, banana, cherry, so
            // index 1 is banana.
            for (const char* s : {"cherry", "Apple", "banana"})
                SendDlgItemMessage(h, 105, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            for (const char* s : {"Regular", "Italic"})
                SendDlgItemMessage(h, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            // Combo 106 has no CBS_SORT and keeps the order Regular, Italic. Starting at index 0
            // means that a single Down reaches Italic.
            SendDlgItemMessage(h, 106, CB_SETCURSEL, 0, 0);
            for (const char* s : {"Zeta", "alpha"})
                SendDlgItemMessage(h, 107, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            // With a limit of 8, the 12 characters of "Grotesk Bold" are cut to "Grotesk ",
            // trailing space included, and the edit reports EN_MAXTEXT.
            SendDlgItemMessage(h, 101, EM_LIMITTEXT, 8, 0);
            SetScrollRange(GetDlgItem(h, 108), SB_CTL, 0, 10, FALSE);
        }
        // The controls have to be read here, while they still exist; once DialogBoxParam has
        // returned, the dialog and its children are gone.
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
            char buf[64];
            GetDlgItemText(h, 101, buf, sizeof buf);
            read.name = buf;
            read.modified = static_cast<BOOL>(SendDlgItemMessage(h, 101, EM_GETMODIFY, 0, 0));
            read.bold = IsDlgButtonChecked(h, 102);
            read.right = IsDlgButtonChecked(h, 104);
            read.list = static_cast<int>(SendDlgItemMessage(h, 105, LB_GETCURSEL, 0, 0));
            GetDlgItemText(h, 106, buf, sizeof buf);
            read.combo1 = buf;
            GetDlgItemText(h, 107, buf, sizeof buf);
            read.combo2 = buf;
        }
        return 0;
    };
    Script(ModalKind::Dialog, "SAMPLE",
           {
               [](HWND d) {
                   // The first tab stop has the focus: type a name longer than the limit.
                   EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
                   hl::TypeText("Grotesk Bold");
               },
               [](HWND) { hl::PressKey(VK_TAB); },
               [](HWND d) {
                   EXPECT_EQ(GetFocus(), GetDlgItem(d, 102));
                   hl::PressKey(VK_SPACE);
               },
               [](HWND) { hl::PressKey(VK_TAB); },
               [](HWND d) {
                   // Focus lands on 103 because it carries the group's tab stop; 104 has none and
                   // is reached by arrow.
                   EXPECT_EQ(GetFocus(), GetDlgItem(d, 103));
                   hl::PressKey(VK_DOWN); // moves within the group and checks the radio
               },
               [](HWND d) {
                   EXPECT_EQ(GetFocus(), GetDlgItem(d, 104));
                   RECT r = platform::test::DlgItemScreenRect(d, 105);
                   // The offset skips 4 pixels at the top edge and one row of 16, then goes 8 down
                   // to the middle of the second row.
                   hl::Click(r.left + 20, r.top + 4 + 16 + 8); // the list is sorted: banana
               },
               [](HWND d) { ClickItem(d, 106); }, // drops the list down
               [](HWND d) {
                   EXPECT_TRUE(SendDlgItemMessage(d, 106, CB_GETDROPPEDSTATE, 0, 0));
                   hl::PressKey(VK_DOWN);
                   // While the list is dropped down, Enter belongs to the combo box. The next step
                   // proves it by finding the dialog still visible.
                   hl::PressKey(VK_RETURN); // closes the list with "Italic", not the dialog
               },
               [](HWND d) {
                   EXPECT_FALSE(SendDlgItemMessage(d, 106, CB_GETDROPPEDSTATE, 0, 0));
                   EXPECT_TRUE(IsWindowVisible(d));
                   ClickItem(d, 107);
               },
               [](HWND) { hl::TypeText("al"); }, // keys go to the focus of their time
               [](HWND) { hl::PressKey(VK_RETURN); },
           });
    // Blocks until the last scripted Enter. Focus is then in combo 107, which is no push button,
    // so Enter goes to the default button OK.
    int r = DialogBoxParam(0, "SAMPLE", 0, RecordingProc, 0);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(read.name, "Grotesk ");
    EXPECT_TRUE(read.modified);
    EXPECT_EQ(read.bold, 1u);
    EXPECT_EQ(read.right, 1u);
    EXPECT_EQ(read.list, 1);
    EXPECT_EQ(read.combo1, "Italic");
    // The typed text is kept as it is and not completed to the list entry "alpha".
    EXPECT_EQ(read.combo2, "al");
    EXPECT_TRUE(Saw(101, EN_CHANGE));
    EXPECT_TRUE(Saw(101, EN_MAXTEXT));
    EXPECT_TRUE(Saw(102, BN_CLICKED));
    EXPECT_TRUE(Saw(104, BN_CLICKED));
    EXPECT_TRUE(Saw(105, LBN_SELCHANGE));
    EXPECT_TRUE(Saw(106, CBN_DROPDOWN));
    EXPECT_TRUE(Saw(106, CBN_SELCHANGE));
    EXPECT_TRUE(Saw(106, CBN_CLOSEUP));
    EXPECT_TRUE(Saw(107, CBN_EDITCHANGE));
    // Zero left means the script was claimed by the dialog it was meant for.
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

// Each case builds its own template under its own name, so a script can only answer the dialog of
// its case. The focus starts in the edit, so the key is handled by the dialog's rules and not by a
// focused button.
TEST_F(DialogManager, EnterGivesTheDefaultButtonOrIdokAndEscapeGivesIdcancel) {
    struct Case {
        const char* name;
        bool withDefault;
        UINT key;
        int expected;
    } cases[] = {
        {"NOOK", false, VK_RETURN, IDOK},
        {"WITHDEF", true, VK_RETURN, 141},
        {"ESC", true, VK_ESCAPE, IDCANCEL},
    };
    // RecordingProc ends the dialog on IDOK and IDCANCEL without being told; other button ids that
    // should end it are listed here.
    EndIds() = {141};
    for (const Case& c : cases) {
        std::vector<platform::DialogItemTemplate> items = {
            Item("EDIT", "text", 100, WS_BORDER | WS_TABSTOP, 8, 8, 80, 12)};
        // Only NOOK goes without a button, which leaves Enter no default to press, and the dialog
        // falls back to IDOK.
        if (c.withDefault)
            items.push_back(
                Item("BorBtn", "&Einfügen", 141, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 30, 50, 14));
        Add(c.name, Template("Keys", 120, 60, items));
        UINT key = c.key;
        Script(ModalKind::Dialog, c.name, {[key](HWND) { hl::PressKey(key); }});
        // No OK button in any of them: Enter still asks for IDOK (or the default button).
        Notes().clear();
        EXPECT_EQ(DialogBox(0, c.name, 0, RecordingProc), c.expected) << c.name;
        // Holds for NOOK too, where no control has the id IDOK: the dialog manager sends the
        // command itself, with a notification code of 0, which equals BN_CLICKED.
        EXPECT_TRUE(Saw(c.expected, BN_CLICKED)) << c.name;
    }
}

// The same template is run twice, first with a script and then without one. The second run has
// nobody to end it, so the loop throws ModalStarved instead of waiting for ever.
TEST_F(DialogManager, CloseMeansCancelAndAnUnansweredDialogFailsNamingItsTemplate) {
    Add("CLOSEME",
        Template("Close", 120, 60, {Item("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 8, 8, 60, 12)}));
    // Posted and not sent, so the step returns first and the loop then handles WM_CLOSE like other
    // input.
    Script(ModalKind::Dialog, "CLOSEME", {[](HWND d) { PostMessage(d, WM_CLOSE, 0, 0); }});
    EXPECT_EQ(DialogBox(0, "CLOSEME", 0, RecordingProc), IDCANCEL);
    HWND owner = Frame();
    try {
        DialogBox(0, "CLOSEME", owner, RecordingProc);
        // Reached only when DialogBox returns normally, which would mean that the unanswered
        // dialog went unnoticed.
        ADD_FAILURE() << "expected a failure";
    } catch (const platform::ModalStarved& e) {
        EXPECT_NE(std::string(e.what()).find("CLOSEME"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(IsWindowEnabled(owner)); // the failed loop left nothing disabled
    DestroyWindow(owner);
}

// Asks the buttons themselves for their state through WM_GETDLGCODE, while SetFocus moves between
// two buttons and an edit. One button at a time may report itself as default, so both are checked
// after each move.
TEST_F(DialogManager, TheDefaultLookFollowsTheFocusedPushButton) {
    Add("DEFLOOK",
        Template("Look", 150, 60,
                 {Item("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 8, 8, 60, 12),
                  Item("BorBtn", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 30, 40, 14),
                  Item("BorBtn", "Cancel", IDCANCEL, WS_TABSTOP, 60, 30, 40, 14)}));
    HWND d = Open("DEFLOOK");
    ASSERT_TRUE(d);
    auto isDefault = [d](int id) {
        return (SendDlgItemMessage(d, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
    };
    // Focus starts in the edit, so the button marked in the template is the default.
    EXPECT_TRUE(isDefault(IDOK));
    SetFocus(GetDlgItem(d, IDCANCEL));
    EXPECT_TRUE(isDefault(IDCANCEL));
    EXPECT_FALSE(isDefault(IDOK));
    SetFocus(GetDlgItem(d, 100)); // away from the buttons the template's default comes back
    EXPECT_TRUE(isDefault(IDOK));
    EXPECT_FALSE(isDefault(IDCANCEL));
    DestroyWindow(d);
}

// Starting at 11, Tab passes over the label, which has no WS_TABSTOP, and the disabled edit 12.
// The path is 11, 13, 14 and round to 11 again.
TEST_F(DialogManager, TabCyclesTabStopsSkippingDisabledAndShiftTabGoesBack) {
    Add("TABS", Template("Tabs", 200, 100,
                         {Item("EDIT", "", 11, WS_BORDER | WS_TABSTOP, 8, 8, 60, 12),
                          Item("STATIC", "label", -1, 0, 8, 24, 60, 10),
                          Item("EDIT", "", 12, WS_BORDER | WS_TABSTOP | WS_DISABLED, 8, 36, 60, 12),
                          Item("BorCheck", "c", 13, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 52, 60, 10),
                          Item("BorBtn", "b", 14, WS_TABSTOP, 8, 66, 50, 14)}));
    HWND d = Open("TABS");
    ASSERT_TRUE(d);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        // The first round records the initial focus without a key, so four entries need only three
        // Tabs.
        if (i > 0) {
            hl::PressKey(VK_TAB);
            // The key has to be handled before GetFocus is read, or the old focus would be
            // recorded.
            Pump(d);
        }
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{11, 13, 14, 11}));
    // Shift is already up again when Pump runs, so the Tab must be judged by the key state at its
    // place in the input, not by the state at the time of handling.
    hl::KeyDown(VK_SHIFT);
    hl::PressKey(VK_TAB);
    hl::KeyUp(VK_SHIFT);
    Pump(d);
    // Going back from the first tab stop wraps to the last.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 14);
    // The last argument picks the direction: FALSE looks forward, TRUE back. Both calls wrap round
    // the ends and leave the focus where it is.
    EXPECT_EQ(GetNextDlgTabItem(d, GetDlgItem(d, 14), FALSE), GetDlgItem(d, 11));
    EXPECT_EQ(GetNextDlgTabItem(d, GetDlgItem(d, 11), TRUE), GetDlgItem(d, 14));
    DestroyWindow(d);
}

// Two groups follow each other in the template, 11 to 13 and 14 to 15, split by WS_GROUP on 14.
// Arrow keys have to wrap at a group's edge and must not run on into the neighbour.
TEST_F(DialogManager, ArrowsStayInsideTheirRadioGroup) {
    Add("RADIO",
        Template(
            "Radio", 200, 100,
            {Item("BorRadio", "a", 11, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 8, 60, 10),
             Item("BorRadio", "b", 12, BS_AUTORADIOBUTTON, 8, 20, 60, 10),
             Item("BorRadio", "c", 13, BS_AUTORADIOBUTTON, 8, 32, 60, 10),
             Item("BorRadio", "x", 14, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 80, 8, 60, 10),
             Item("BorRadio", "y", 15, BS_AUTORADIOBUTTON, 80, 20, 60, 10)}));
    HWND d = Open("RADIO");
    ASSERT_TRUE(d);
    // Each group gets its own checked button first, so a change that leaks into the second group
    // would show up on 14.
    CheckRadioButton(d, 11, 13, 11);
    CheckRadioButton(d, 14, 15, 14);
    hl::PressKey(VK_UP); // from a to c, round the group
    Pump(d);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 13);
    EXPECT_EQ(IsDlgButtonChecked(d, 13), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, 11), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, 14), 1u); // the other group is untouched
    hl::PressKey(VK_DOWN);
    Pump(d);
    // Down from 13 does not go on to 14, the next control in the template, but back to 11.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 11);
    // 15 is the last control of the dialog as well as of its group; the next one is the group's
    // start, 14, not the dialog's first control.
    EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 15), FALSE), GetDlgItem(d, 14));
    DestroyWindow(d);
}

// Mnemonics depend on the focus: with Alt they work from the check box, plain letters work there
// too, and in an edit the letters are text. The order matters, since the "w" step moves the focus
// into the edit that the last part needs.
TEST_F(DialogManager, MnemonicsWithAltAndPlainLettersAndDoubledAmpersands) {
    Add("MNEMO",
        Template("Mnemo", 200, 100,
                 {Item("STATIC", "&Width:", -1, 0, 8, 8, 40, 10),
                  Item("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 50, 8, 60, 12),
                  Item("BorBtn", "Save && E&xit", 150, WS_TABSTOP, 8, 30, 60, 14),
                  Item("BorCheck", "&Grid", 151, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 50, 60, 10),
                  Item("BorBtn", "&& only", 152, WS_TABSTOP, 80, 30, 60, 14)}));
    HWND d = Open("MNEMO");
    ASSERT_TRUE(d);
    // A check box takes no text, so letters typed while it has the focus are free to act as
    // mnemonics.
    SetFocus(GetDlgItem(d, 151));
    // Alt+X presses "Save && E&xit" (the doubled ampersand is no mnemonic).
    hl::KeyDown(VK_MENU);
    hl::PressKey('X');
    hl::KeyUp(VK_MENU);
    Pump(d);
    // 150 is not in EndIds, so the press is recorded and the dialog stays open for the rest of the
    // test.
    EXPECT_TRUE(Saw(150, BN_CLICKED));
    // A plain letter works while a button has the focus; a label passes the focus on.
    hl::TypeText("g");
    Pump(d);
    // The box was unchecked, so a single toggle through "&Grid" makes it 1.
    EXPECT_EQ(IsDlgButtonChecked(d, 151), 1u);
    hl::TypeText("w");
    Pump(d);
    // The label "&Width:" cannot take the focus itself, so its mnemonic moves on to the control
    // after it, edit 100.
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 100));
    // In the edit the same letters are typed, not taken as mnemonics.
    hl::TypeText("gx&");
    Pump(d);
    EXPECT_EQ(Text(d, 100), "gx&");
    // Had the "g" in the edit acted as a mnemonic, it would have toggled the box back to 0.
    EXPECT_EQ(IsDlgButtonChecked(d, 151), 1u);
    // "&& only" shows a literal ampersand and has no mnemonic, so neither the letters nor the
    // typed "&" press it.
    EXPECT_FALSE(Saw(152, BN_CLICKED));
    DestroyWindow(d);
}

// The message filter hook of the tests: counts F1 and takes it.
int g_f1 = 0;
// The code passed with the last F1, which tells the dialog loop from the message box loop. It
// starts at -1 because MSGF_DIALOGBOX is 0 and could not be told from a zero start.
int g_f1Code = -1;
LRESULT HelpHook(int code, WPARAM wParam, LPARAM lParam) {
    auto* m = reinterpret_cast<MSG*>(lParam);
    // By hook convention a negative code must be passed on without looking at the message, so the
    // code is tested first.
    if (code >= 0 && m && m->message == WM_KEYDOWN && m->wParam == VK_F1) {
        ++g_f1;
        g_f1Code = code;
        // A nonzero result tells the loop that the message is taken, so F1 goes no further. Other
        // messages are handed to the next hook.
        return 1;
    }
    return CallNextHookEx(0, code, wParam, lParam);
}

// One hook serves both loops, and g_f1 runs on from the first to the second: 1 after the dialog, 2
// after the message box.
TEST_F(DialogManager, F1InsideModalDialogsAndMessageBoxesReachesTheFilterHook) {
    g_f1 = 0;
    Add("HELPDLG",
        Template("Help", 120, 60, {Item("BorBtn", "OK", IDOK, WS_TABSTOP, 8, 8, 50, 14)}));
    // Installed before either loop starts, as the loops call it for the input they fetch.
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, HelpHook, 0, 0);
    Script(ModalKind::Dialog, "HELPDLG",
           {[](HWND) { hl::PressKey(VK_F1); },
            [](HWND) {
                // Checked one step after the press, because the hook sees F1 only when the loop
                // fetches it.
                EXPECT_EQ(g_f1, 1);
                EXPECT_EQ(g_f1Code, MSGF_DIALOGBOX);
                hl::PressKey(VK_RETURN);
            }});
    EXPECT_EQ(DialogBox(0, "HELPDLG", 0, RecordingProc), IDOK);
    Script(ModalKind::MessageBox, "Any help?",
           {[](HWND) { hl::PressKey(VK_F1); }, [](HWND) { hl::PressKey(VK_RETURN); }});
    EXPECT_EQ(BWCCMessageBox(0, "Any help?", "Tessaril - Message", MB_OK), IDOK);
    EXPECT_EQ(g_f1, 2);
    EXPECT_EQ(g_f1Code, MSGF_MESSAGEBOX);
    // Removed so that the modal loops of later tests do not run through HelpHook.
    UnhookWindowsHookEx(hook);
}

// Each level opens the next from its button; the last asks a question.
LRESULT NestedProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // The level arrives only with WM_INITDIALOG, so it is kept in the window for the later
        // button command. Each open dialog thus has its own level, although all share this
        // procedure.
        SetWindowLongPtr(h, GWL_USERDATA, lParam);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == 10) {
        int level = static_cast<int>(GetWindowLongPtr(h, GWL_USERDATA));
        int r;
        // Levels 1 and 2 open the next dialog with themselves as owner; level 3 shows the box.
        // Either call blocks here, inside the handling of the button's command, until the inner
        // window has ended.
        if (level < 3) {
            std::string next = "LEVEL" + std::to_string(level + 1);
            r = DialogBoxParam(0, next.c_str(), h, NestedProc, level + 1);
        } else {
            r = BWCCMessageBox(h, "Keep the changes?", "Tessaril - Message",
                               MB_YESNO | MB_ICONQUESTION);
        }
        // Has to hold before EndDialog: the inner loop must give its owner back before it returns.
        EXPECT_TRUE(IsWindowEnabled(h)) << "enabled again once the inner loop ended";
        // Appends this level as the last digit. IDNO is 7, so level 3 ends with 73, level 2 with
        // 732 and level 1 with 7321.
        EndDialog(h, r * 10 + level);
        return TRUE;
    }
    return FALSE;
}

// All answers are registered up front, since the single DialogBoxParam call runs the whole chain.
// Each script waits for its own template name, so it answers its level whenever that one opens.
TEST_F(DialogManager, ThreeDeepNestedModalDialogsWithAMessageBoxInsideUnwind) {
    for (int i = 1; i <= 3; ++i)
        Add(("LEVEL" + std::to_string(i)).c_str(),
            Template("Level", 120, 60, {Item("BorBtn", "&Next", 10, WS_TABSTOP, 8, 8, 50, 14)}));
    HWND frame = Frame();
    for (int i = 1; i <= 3; ++i)
        Script(ModalKind::Dialog, "LEVEL" + std::to_string(i), {[](HWND d) {
                   // The parent differs by level: the frame for LEVEL1, and the dialog one level
                   // further out for the others.
                   EXPECT_FALSE(IsWindowEnabled(GetParent(d)));
                   ClickItem(d, 10);
               }});
    // A part of the text is enough to match "Keep the changes?".
    platform::test::AnswerMessageBox("Keep the", IDNO);
    // Inner results come back out level by level: ((IDNO*10+3)*10+2)*10+1.
    int r = DialogBoxParam(0, "LEVEL1", frame, NestedProc, 1);
    // A level that was skipped or ended early would change a digit of the expected 7321.
    EXPECT_EQ(r, ((IDNO * 10 + 3) * 10 + 2) * 10 + 1);
    EXPECT_TRUE(IsWindowEnabled(frame));
    // ASSERT, not EXPECT, because the next line indexes the record and would read past an empty
    // one.
    ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::test::MessageBoxRecords()[0].result, IDNO);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    DestroyWindow(frame);
}

// Nothing registers the class UpDownButton, so that one item is dropped while its siblings are
// created as usual.
TEST_F(DialogManager, ControlsOfUnregisteredClassesAreLeftOutAndTheDialogOpens) {
    Add("UPDOWN", Template("Steps", 150, 60,
                           {Item("EDIT", "12", 151, WS_BORDER | WS_TABSTOP, 8, 8, 40, 12),
                            Item("UpDownButton", "", 251, 0, 50, 8, 8, 12),
                            Item("BorBtn", "OK", IDOK, WS_TABSTOP, 8, 30, 50, 14)}));
    HWND d = Open("UPDOWN");
    ASSERT_TRUE(d);
    EXPECT_EQ(GetDlgItem(d, 251), 0);
    EXPECT_EQ(Text(d, 151), "12");
    // Working on a missing control is harmless and reads as 0.
    CheckDlgButton(d, 999, 1);
    EXPECT_EQ(IsDlgButtonChecked(d, 999), 0u);
    EXPECT_FALSE(SetDlgItemText(d, 999, "x"));
    EXPECT_EQ(Text(d, 999), "");
    DestroyWindow(d);
}

// Counted by CountingOwner and set to 0 by the scripted step just before the paint of interest.
int g_ownerPaints = 0;
// BeginPaint validates the invalid area. Without that pair of calls WM_PAINT would be raised again
// and again, and the count could not stay at 1.
LRESULT CountingOwner(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        ++g_ownerPaints;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

// Disabling a window blocks its input but must not stop its painting. The dialog's loop therefore
// has to deliver messages for other windows as well as its own.
TEST_F(DialogManager, TheDisabledOwnerOfAModalDialogStillPaints) {
    WNDCLASS wc;
    wc.lpfnWndProc = CountingOwner;
    wc.lpszClassName = "CountingOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("CountingOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                              200, 0, 0, 0, nullptr);
    // Lets the owner finish its first paint before the dialog opens.
    hl::RunUntilIdle();
    Add("PAINTS",
        Template("Paints", 120, 60, {Item("BorBtn", "OK", IDOK, WS_TABSTOP, 8, 8, 50, 14)}));
    Script(ModalKind::Dialog, "PAINTS",
           {[owner](HWND) {
                // Drops the paints from creating the owner and opening the dialog, so only the one
                // requested next is counted.
                g_ownerPaints = 0;
                InvalidateRect(owner, nullptr, TRUE); // as a request from the dialog would
            },
            [owner](HWND) {
                EXPECT_FALSE(IsWindowEnabled(owner));
                // InvalidateRect only marks the area; the paint comes from the modal loop between
                // the two steps.
                EXPECT_EQ(g_ownerPaints, 1);
                hl::PressKey(VK_RETURN);
            }});
    EXPECT_EQ(DialogBox(0, "PAINTS", owner, RecordingProc), IDOK);
    DestroyWindow(owner);
}

// Changes the default button while the dialog runs. The focus stays in the edit, so Enter depends
// on the dialog's default id and not on a focused button.
TEST_F(DialogManager, SetDefIdMovesEnterToAnotherButton) {
    Add("DEFID", Template("Def", 150, 60,
                          {Item("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 8, 8, 60, 12),
                           Item("BorBtn", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 30, 40, 14),
                           Item("BorBtn", "&Test", 11, WS_TABSTOP, 60, 30, 40, 14)}));
    EndIds() = {11};
    Script(ModalKind::Dialog, "DEFID", {[](HWND d) {
               // The answer packs two values: the id in the low word and the mark that there is a
               // default in the high word.
               EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
               SendMessage(d, DM_SETDEFID, 11, 0);
               // The button itself has to change its state too, not just the id kept by the
               // dialog.
               EXPECT_EQ(SendDlgItemMessage(d, 11, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
                         DLGC_DEFPUSHBUTTON);
               hl::PressKey(VK_RETURN);
           }});
    EXPECT_EQ(DialogBox(0, "DEFID", 0, RecordingProc), 11);
}

// Runs through the ways a modal call can finish: ended with a result, destroyed from inside, or
// not started for lack of a template. The owner must be usable after each, or later calls would
// have a disabled window as owner.
TEST_F(DialogManager, ModalOwnerIsDisabledAndComesBackAndResultsPassThrough) {
    Add("RESULT",
        Template("Result", 120, 60, {Item("BorBtn", "&Whole", 14, WS_TABSTOP, 8, 8, 50, 14)}));
    HWND owner = Frame();
    EndIds() = {14};
    Script(ModalKind::Dialog, "RESULT", {[owner](HWND d) {
               EXPECT_FALSE(IsWindowEnabled(owner));
               EXPECT_EQ(GetParent(d), owner);
               ClickItem(d, 14);
           }});
    EXPECT_EQ(DialogBox(0, "RESULT", owner, RecordingProc), 14);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Destroyed instead of ended: the loop stops and the owner comes back.
    Script(ModalKind::Dialog, "RESULT", {[](HWND d) { DestroyWindow(d); }});
    // No EndDialog supplied a result here, so the caller gets -1, the same value as for a dialog
    // that could not be opened.
    EXPECT_EQ(DialogBox(0, "RESULT", owner, RecordingProc), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // No template was added under this name. The modal call reports that as -1, the modeless one
    // as a null handle.
    EXPECT_EQ(DialogBox(0, "MISSING", owner, RecordingProc), -1);
    EXPECT_EQ(CreateDialog(0, "missing", owner, RecordingProc), 0);
    DestroyWindow(owner);
}

TEST_F(DialogManager, ModelessDialogGetsItsCreationParameterAndTemplatesMatchWithoutCase) {
    Add("Progress", Template("Processing...", 120, 40,
                             {Item("STATIC", "Processing...", 100, SS_CENTER, 0, 8, 120, 10)}));
    // Static for the lambda, which captures nothing.
    static LPARAM seen = 0;
    Extra() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        if (msg == WM_INITDIALOG)
            seen = lParam;
        return 0;
    };
    // The template was added as "Progress" and is found as "PROGRESS". The last argument comes
    // back as the lParam of WM_INITDIALOG, before this call returns.
    HWND d = CreateDialogParam(0, "PROGRESS", 0, RecordingProc, 4711);
    ASSERT_TRUE(d);
    EXPECT_EQ(seen, 4711);
    EXPECT_FALSE(IsWindowVisible(d)); // shown by its user
    ShowWindow(d, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowVisible(d));
    DestroyWindow(d);
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With 8 and 16 both come to 2 pixels, so every size in a template doubles.
TEST_F(DialogManager, DialogUnitsUseFixedBaseUnits) {
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
    EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
    RECT r{4, 8, 96, 12}; // the progress bar's 96 x 12 units
    MapDialogRect(0, &r);
    // 4 * 8 / 4 = 8 across and 8 * 16 / 8 = 16 down; in the same way 96 gives 192 and 12 gives 24.
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.right, 192);
    EXPECT_EQ(r.bottom, 24);
    Add("UNITS", Template("Units", 100, 50, {Item("STATIC", "x", 5, 0, 10, 10, 30, 12)}));
    HWND d = Open("UNITS");
    RECT c;
    GetClientRect(d, &c);
    // The template's 100 x 50 units describe the client area, so frame and title come on top of
    // the 200 x 100 pixels.
    EXPECT_EQ(c.right, 200);
    EXPECT_EQ(c.bottom, 100);
    RECT s;
    GetWindowRect(GetDlgItem(d, 5), &s);
    EXPECT_EQ(s.right - s.left, 60);
    EXPECT_EQ(s.bottom - s.top, 24);
    // One dialog font for the dialog and every control.
    EXPECT_EQ(SendMessage(d, WM_GETFONT, 0, 0), static_cast<LRESULT>(GetStockObject(SYSTEM_FONT)));
    EXPECT_EQ(SendDlgItemMessage(d, 5, WM_GETFONT, 0, 0),
              static_cast<LRESULT>(GetStockObject(SYSTEM_FONT)));
    DestroyWindow(d);
}

// Checks both directions of WM_CTLCOLOR: what the dialog procedure is told, taken from the
// recorded messages, and what its answer does, read from the pixels.
TEST_F(DialogManager, CtlColorCarriesTheDcAndControlWithItsTypeAndPaintsTheReturnedBrush) {
    Add("COLORS", Template("Colors", 200, 100,
                           {Item("STATIC", "", 1, SS_LEFT, 8, 8, 40, 10),
                            Item("EDIT", "e", 2, WS_BORDER, 8, 20, 40, 12),
                            Item("LISTBOX", "", 3, WS_BORDER, 60, 8, 40, 30),
                            Item("BorBtn", "b", 4, 0, 110, 8, 40, 14),
                            Item("SCROLLBAR", "", 5, SBS_VERT, 160, 8, 10, 40)}));
    static HBRUSH red = 0;
    red = CreateSolidBrush(RGB(255, 0, 0));
    Extra() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
        // The high word of lParam holds the control type and the low word the window. Only the
        // dialog and static types get the brush; 0 leaves the others to their default colours.
        if (msg == WM_CTLCOLOR &&
            (HIWORD(lParam) == CTLCOLOR_DLG || HIWORD(lParam) == CTLCOLOR_STATIC))
            return red;
        return 0;
    };
    HWND d = Open("COLORS");
    ASSERT_TRUE(d);
    std::vector<std::pair<int, int>> got; // (control id, type)
    for (const Note& n : Notes())
        if (n.msg == WM_CTLCOLOR) {
            EXPECT_NE(n.wParam, 0u);
            HWND c = static_cast<HWND>(LOWORD(n.lParam));
            // The dialog asks for its own background as well and has no control id here, so it is
            // entered as 0.
            got.push_back({c == d ? 0 : GetDlgCtrlID(c), HIWORD(n.lParam)});
        }
    auto has = [&](int id, int type) {
        return std::find(got.begin(), got.end(), std::make_pair(id, type)) != got.end();
    };
    EXPECT_TRUE(has(0, CTLCOLOR_DLG));
    EXPECT_TRUE(has(1, CTLCOLOR_STATIC));
    EXPECT_TRUE(has(2, CTLCOLOR_EDIT));
    EXPECT_TRUE(has(3, CTLCOLOR_LISTBOX));
    EXPECT_TRUE(has(4, CTLCOLOR_BTN));
    EXPECT_TRUE(has(5, CTLCOLOR_SCROLLBAR));
    // The point lies at 50, 45 in dialog units, below the edit and the list, so it shows bare
    // background. The pixel reads as 0xRRGGBB, while RGB(255, 0, 0) as a COLORREF is 0x0000FF.
    EXPECT_EQ(hl::ClientPixel(d, 100, 90), 0xFF0000u);              // dialog background
    // The static has no text, so the point inside its 80 x 20 pixels can only show the brush.
    EXPECT_EQ(hl::ClientPixel(GetDlgItem(d, 1), 30, 5), 0xFF0000u); // the static's own
    // The window goes first, because it paints with the brush that is deleted next.
    DestroyWindow(d);
    DeleteObject(red);
}

} // namespace
