// The program's menu bars and accelerator tables as loaded from its
// resources, the status-line help texts of their items, the recent-file items
// of the File menu and the grid check marks.
#include "shell/menu_state.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "platform/backend/headless.h"
#include "platform/kernel.h"
#include "platform/resource.h"
#include "platform/user.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hl = platform::headless;

namespace {

// The caller owns the returned menu and gives it back with DestroyMenu, since no window takes it
// over here.
HMENU Load(const char* name) {
    return LoadMenu(platform::ProgramInstance(), name);
}

// Searching by command id reaches into the popups, so a whole bar can be passed. The buffer starts
// empty, so an id that is not found reads as "" and not as leftover bytes.
std::string ItemText(HMENU menu, UINT id) {
    char text[256] = "";
    GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// Every command id of a menu and its popups, in menu order.
void ForEachCommand(HMENU menu, const std::function<void(UINT)>& fn) {
    // The count is read once, so fn may change an item's state but must not add or remove items
    // while the walk runs.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // A popup has no command id of its own, so it is walked in its place and then skipped,
        // which keeps the ids in menu order.
        if (HMENU sub = GetSubMenu(menu, i)) {
            ForEachCommand(sub, fn);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        // Separators report 0 and items without an id report -1; neither is a command.
        if (id != 0 && id != static_cast<UINT>(-1))
            fn(id);
    }
}

// Reads by position because popups cannot be found by a command id. The titles keep their
// ampersands, so the mnemonic letters are compared as well.
std::vector<std::string> PopupTitles(HMENU bar) {
    std::vector<std::string> titles;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[64] = "";
        GetMenuString(bar, i, text, sizeof text, MF_BYPOSITION);
        titles.push_back(text);
    }
    return titles;
}

class MenuResources : public testing::Test {
  protected:
    void SetUp() override { platform::UseHeadlessBackend(640, 480); }
};

} // namespace

// Position five counts from zero: File, Edit, Character, View, Tools, Window puts Window at 5, and
// the kerning bar has it there too. The first item of that popup leads to the other kind of
// window: the main bar offers the kerning window and the kerning bar the character window.
TEST_F(MenuResources, BarsHaveTheirPopupsWithTheWindowMenuAtPositionFive) {
    using V = std::vector<std::string>;
    HMENU start = Load("SV_StartMenu");
    HMENU main = Load("SV_MainMenu");
    HMENU kern = Load("KerningMenu");
    HMENU list = Load("LB_PopupMenu");
    // An assertion that ends the test, because the calls below need all four handles.
    ASSERT_TRUE(start && main && kern && list);
    EXPECT_EQ(PopupTitles(start), (V{"&File", "&Help"}));
    EXPECT_EQ(PopupTitles(main),
              (V{"&File", "&Edit", "&Character", "&View", "&Tools", "&Window", "&Help"}));
    EXPECT_EQ(PopupTitles(kern),
              (V{"&File", "&Kernpair", "&Edit", "&View", "&Tools", "&Window", "&Help"}));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(main, 5), 0), CM_KERNINGWINDOW);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(kern, 5), 0), CM_CHARACTERWINDOW);
    // The texts are compared exactly, with the control character before the key name and the
    // leading spaces, so a change in any of them in the resource fails here.
    EXPECT_EQ(ItemText(start, CM_FILEOPEN), "&Open... \bF4");
    EXPECT_EQ(ItemText(main, CM_FILEPARAMETERS), "File &Parameter... \tCtrl+P");
    EXPECT_EQ(ItemText(main, CM_CHARPREVIOUS), "    P&revious\tF6");
    EXPECT_EQ(ItemText(list, CM_NUMERICPOSITION), "Command P&ositioning...");
    for (HMENU m : {start, main, kern, list})
        DestroyMenu(m);
}

// Nothing runs between loading and checking, so these are the states stored in the resource
// itself, before ApplyCharacterMenuState has touched a bar.
TEST_F(MenuResources, ItemsStartGrayedOrCheckedAsTheBarsAreLoaded) {
    HMENU main = Load("SV_MainMenu");
    HMENU kern = Load("KerningMenu");
    for (UINT id : {CM_FILECLOSE, CM_FILESAVE, CM_UNDO, CM_PASTE, CM_DRAWLINES, CM_CONVERTTOFLEX,
                    CM_CHARSELECT, CM_ZOOMSTANDARD, CM_MAGNIFIER, CM_FONTBOX, CM_FONTMATRIX}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(GetMenuState(main, id, MF_BYCOMMAND) & MF_GRAYED);
    }
    // GetMenuState returns -1, with every bit set, for an id the menu lacks. These checks
    // therefore also fail if the item is missing, not just if it is grayed.
    for (UINT id : {CM_FILENEW, CM_REDO, CM_COPYCHARACTER, CM_CHARNEW, CM_FITTOWINDOW, CM_HGUIDE,
                    CM_PREFERENCES})
        EXPECT_FALSE(GetMenuState(main, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    // The two bars differ in their starting state: saving is grayed in the main bar above but
    // enabled in the kerning bar.
    EXPECT_TRUE(GetMenuState(kern, CM_KERNINGONOFF, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(kern, CM_FILESAVE, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(main);
    DestroyMenu(kern);
}

// Every command of every menu either has a status-line text beginning "@ "
// or is one of the few the table leaves empty.
TEST_F(MenuResources, EveryMenuCommandHasAnAtSignHelpText) {
    for (const char* name : {"SV_StartMenu", "SV_MainMenu", "KerningMenu", "LB_PopupMenu"}) {
        HMENU menu = Load(name);
        // The lambda returns nothing, as ASSERT_GT inside it requires. A failed assertion leaves
        // just this call, so the walk goes on with the next command and the menu is still
        // destroyed.
        ForEachCommand(menu, [&](UINT id) {
            // Zero means that the command has no help text.
            UINT sid = MenuHelpStringId(id);
            // These two commands must have a text. They are checked before the early return below,
            // which would otherwise pass over a missing entry in silence.
            if (id == CM_CHARTOTEMPLATE || id == CM_CONVERTTOLINE) {
                EXPECT_NE(sid, 0u);
            }
            if (sid == 0)
                return; // commands without a text show an empty help pane
            char text[256];
            // LoadString returns the number of characters copied, so 0 means that the id points to
            // a string the resources do not hold.
            ASSERT_GT(LoadString(0, sid, text, sizeof text), 0) << name << " " << id;
            EXPECT_EQ(std::string(text).substr(0, 2), "@ ") << id;
        });
        DestroyMenu(menu);
    }
}

// A nonzero command id decides the text by itself. With id 0 the popup handle decides, and with
// neither, or with a popup that has no text, the result is an empty string.
TEST_F(MenuResources, HelpTextFollowsTheSelectedItemOrThePopupsFirstItem) {
    HMENU main = Load("SV_MainMenu");
    EXPECT_EQ(MenuHelpText(CM_FILEOPEN, 0), "@ Open PFB and PFM File");
    EXPECT_EQ(MenuHelpText(CM_RECENTFILE3, 0), "@ Open this file");
    // This id is written as a number; it is the one that Shift+F4 sends in the accelerator test
    // below.
    EXPECT_EQ(MenuHelpText(24336, 0), "@ Arrange windows to tile");
    // With id 0 the popup is recognised by what it contains, so the handle is taken from the
    // loaded bar and the bar has to stay alive until the last of these calls.
    EXPECT_EQ(MenuHelpText(0, GetSubMenu(main, 0)), "@ File functions");
    EXPECT_EQ(MenuHelpText(0, GetSubMenu(main, 1)), "@ Edit commands and paths");
    EXPECT_EQ(MenuHelpText(0, GetSubMenu(main, 3)), "@ Settings der Zeichenfläche");
    EXPECT_EQ(MenuHelpText(0, GetSubMenu(main, 4)), "@ Tessaril tool functions");
    EXPECT_EQ(MenuHelpText(0, GetSubMenu(main, 2)), "@ Edit character");
    HMENU list = Load("LB_PopupMenu");
    EXPECT_EQ(MenuHelpText(0, GetSubMenu(list, 0)), ""); // its first item has no popup text
    DestroyMenu(list);
    EXPECT_EQ(MenuHelpText(0, 0), "");
    // The optional third argument names what the clipboard holds and changes the paste text. Left
    // out, it gives the general text that mentions both commands and a character.
    EXPECT_EQ(MenuHelpText(CM_PASTE, 0, ClipboardPasteKind::Character),
              "@ Paste character into file from clipboard");
    EXPECT_EQ(MenuHelpText(CM_PASTE, 0, ClipboardPasteKind::Commands),
              "@ Paste command(s) from clipboard after selected command");
    EXPECT_EQ(MenuHelpText(CM_PASTE, 0), "@ Paste command(s) or character from clipboard");
    DestroyMenu(main);
}

// ---------------------------------------------------------------------------
// Accelerators

namespace {

// A window procedure is a plain function and cannot reach the fixture, so the received commands go
// through this shared list. It outlives each test and has to be cleared before each key that is
// checked.
std::vector<WPARAM>& Commands() {
    static std::vector<WPARAM> ids;
    return ids;
}

// Stores the whole wParam, which the tests compare with a bare command id; any extra bits in it
// would fail the comparison. WM_COMMAND stops here, so nothing else acts on it.
LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) {
        Commands().push_back(w);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// One key stroke and its expected result. The held keys go down in the listed order and come up in
// reverse, as a hand on the keyboard would do it.
struct KeyCase {
    std::vector<UINT> held;
    UINT vk;
    WPARAM command; // 0: none
};

class Accelerators : public testing::Test {
  protected:
    // The order matters: the backend must be there before any window call, the class before the
    // window that uses it, and the menu before the frame that receives it.
    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "AccelTestFrame";
        RegisterClass(&wc);
        menu = LoadMenu(platform::ProgramInstance(), "SV_MainMenu");
        // The menu is attached to the frame because TranslateAccelerator looks there to find out
        // whether a command is grayed.
        frame = CreateWindow("AccelTestFrame", "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                             400, 0, menu, 0, nullptr);
        // Key messages go to the window with the focus, so without this the injected keys would
        // not reach the frame.
        SetFocus(frame);
    }

    // Plays each case against one accelerator table and expects exactly the listed command. The
    // ASSERT inside leaves just this method, so a table that cannot be loaded fails the test but
    // does not stop its caller.
    void Check(const char* table, const std::vector<KeyCase>& cases) {
        HACCEL acc = LoadAccelerators(platform::ProgramInstance(), table);
        ASSERT_NE(acc, 0);
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << table << " vk " << c.vk << " held " << c.held.size());
            Commands().clear();
            // All keys are injected before Pump reads a message, and by then the modifiers are up
            // again. A row with a modifier can match only if the key state seen during translation
            // is that of the message and not the final one.
            for (UINT vk : c.held)
                hl::KeyDown(vk);
            hl::PressKey(c.vk);
            for (auto it = c.held.rbegin(); it != c.held.rend(); ++it)
                hl::KeyUp(*it);
            // Empties the queue for each case, so that no message is left to send its command
            // during the next one.
            Pump(acc);
            // Comparing the whole list catches a command sent twice as well as a wrong one.
            if (c.command)
                EXPECT_EQ(Commands(), std::vector<WPARAM>{c.command});
            else
                EXPECT_TRUE(Commands().empty());
        }
    }

    // A small message loop that runs until the queue is empty instead of waiting for WM_QUIT. The
    // limit of 10000 messages keeps a window that goes on posting from hanging the test.
    void Pump(HACCEL acc) {
        MSG msg;
        for (int guard = 0; guard < 10000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++guard) {
            // A message that was translated must not go on to TranslateMessage, which could make a
            // character from the same key and fire a second command. An untranslated key does go
            // on; its WM_CHAR comes back through this loop and can then match a character row.
            if (!TranslateAccelerator(frame, acc, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }

    // Main menu attached to the frame. A test that swaps in another menu puts this one back.
    HMENU menu = 0;
    HWND frame = 0;
};

} // namespace

TEST_F(Accelerators, CharacterWindowKeysReachTheirCommands) {
    // Enable every item so the grayed rule does not hide a row.
    ForEachCommand(menu, [&](UINT id) { EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED); });
    // Enter and Ctrl+M both produce character 13 but must reach different commands, so Enter has
    // to match as a key before its character is made. The 'Q' row expects nothing, which shows
    // that a key without a row sends no command.
    Check("Acc_FileWindow", {
                                {{}, VK_F4, CM_FILEOPEN},
                                {{VK_MENU}, VK_F4, CM_EXIT},
                                {{VK_SHIFT}, VK_F4, 24336},
                                {{VK_SHIFT}, VK_F5, 24337},
                                {{VK_CONTROL}, 'I', CM_FILEINFO},
                                {{}, VK_TAB, CM_FILEINFO}, // Tab is the character of Ctrl+I
                                {{VK_CONTROL}, 'H', CM_HINTING},
                                {{}, VK_BACK, CM_HINTING}, // Backspace is the character of Ctrl+H
                                {{VK_MENU}, VK_BACK, CM_UNDO},
                                {{VK_MENU, VK_SHIFT}, VK_BACK, CM_REDO},
                                {{VK_CONTROL}, VK_INSERT, CM_COPYCOMMANDS},
                                {{VK_MENU}, VK_INSERT, CM_COPYCHARACTER},
                                {{VK_SHIFT}, VK_INSERT, CM_PASTE},
                                {{}, VK_INSERT, CM_INSERTCOMMAND},
                                {{}, VK_DELETE, CM_DELETE},
                                {{}, VK_ADD, CM_ZOOMIN},
                                {{VK_CONTROL}, VK_ADD, CM_ZOOMIN},
                                {{VK_CONTROL}, VK_SUBTRACT, CM_ZOOMOUT},
                                {{}, VK_RETURN, CM_ZOOMSTANDARD},
                                {{VK_CONTROL}, VK_RETURN, CM_FITTOWINDOW},
                                {{VK_CONTROL}, 'M', CM_FONTMATRIX},
                                {{}, VK_SPACE, CM_FILLOUTLINE},
                                {{VK_MENU}, 'K', CM_KERNINGWINDOW},
                                {{VK_MENU}, 'W', CM_NEWVIEW},
                                {{}, VK_F11, CM_TOGGLESTEMS},
                                {{}, VK_F12, CM_TOGGLEGUIDES},
                                {{VK_CONTROL}, 'R', CM_GRIDCUSTOM},
                                {{}, 'Q', 0},
                            });
    Commands().clear();
    // Types the character itself and not a particular key, so the plus sign is covered apart from
    // the VK_ADD rows above.
    ASSERT_TRUE(hl::TypeChar("+"));
    Pump(LoadAccelerators(platform::ProgramInstance(), "Acc_FileWindow"));
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_ZOOMIN});
}

TEST_F(Accelerators, KerningWindowKeysReachTheirCommands) {
    HMENU kern = LoadMenu(platform::ProgramInstance(), "KerningMenu");
    // The frame must carry the menu that belongs to the table, because the grayed state is looked
    // up there. No items are enabled first in this test, so these rows also rely on the states the
    // kerning bar is loaded with.
    SetMenu(frame, kern);
    Check("Acc_KernWindow",
          {
              {{}, VK_RETURN, CM_KERNAMOUNT},
              {{VK_CONTROL}, 'M', CM_FONTMATRIX}, // the row above Enter's character
              {{}, VK_F12, CM_KERNING},
              {{}, VK_MULTIPLY, CM_ZOOMSTANDARD},
              {{}, VK_DELETE, CM_KERNPAIRDELETE},
              {{VK_MENU}, VK_BACK, CM_KERNUNDO},
              {{VK_CONTROL}, 189, CM_UNDERLINE},
              {{}, VK_SPACE, CM_KERNINGONOFF},
              {{VK_MENU}, 'Z', CM_CHARACTERWINDOW},
              {{VK_CONTROL}, 'L', CM_KERNLEFTCHAR},
          });
    Commands().clear();
    ASSERT_TRUE(hl::TypeChar("_"));
    Pump(LoadAccelerators(platform::ProgramInstance(), "Acc_KernWindow"));
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_UNDERLINE});
    // The frame gets its own menu back before the kerning menu is destroyed; otherwise it would be
    // left holding a dead handle.
    SetMenu(frame, menu);
    DestroyMenu(kern);
}

// The menu keeps its loaded states here. Delete reaches CM_DELETE in the test above, where all
// items are enabled, but sends nothing while its item is grayed. The F4 row shows that the table
// itself still works.
TEST_F(Accelerators, GrayedCommandsIgnoreTheirKeys) {
    Check("Acc_FileWindow", {{{}, VK_F2, 0}, {{}, VK_DELETE, 0}, {{}, VK_F4, CM_FILEOPEN}});
}

// ---------------------------------------------------------------------------
// Recent files and grid marks

namespace {

class RecentFiles : public testing::Test {
  protected:
    void SetUp() override { platform::UseHeadlessBackend(640, 480); }
    Settings settings;
};

// Lists the separator and file items as "id:text", for example "191:&1 /f/a.pfb", and leaves out
// the fixed items of the File menu.
std::vector<std::string> FileItems(HMENU file) {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        UINT id = GetMenuItemID(file, i);
        // A separator does not report a usable id, so it is recognised by its place. One directly
        // before CM_RECENTFILE1, or at the very end, counts as CM_RECENTSEPARATOR; another gets 0
        // and falls out below. A separator left behind by a rebuild would thus show up in the
        // list.
        if (GetMenuState(file, i, MF_BYPOSITION) & MF_SEPARATOR)
            // ours: the one above the first file, or a trailing one
            id = i + 1 == GetMenuItemCount(file) || GetMenuItemID(file, i + 1) == CM_RECENTFILE1
                     ? CM_RECENTSEPARATOR
                     : 0;
        // Relies on the separator and the five file ids being consecutive, starting at 190. The -1
        // of a popup is far above the range as an unsigned number.
        if (id >= CM_RECENTSEPARATOR && id <= CM_RECENTFILE5) {
            char text[300] = "";
            GetMenuString(file, i, text, sizeof text, MF_BYPOSITION);
            items.push_back(std::to_string(id) + ":" + text);
        }
    }
    return items;
}

} // namespace

TEST_F(RecentFiles, FileMenuListsTheRecentFilesBelowASeparator) {
    HMENU main = LoadMenu(platform::ProgramInstance(), "SV_MainMenu");
    settings.OldFiles = 2;
    settings.OldFile[0] = "/home/Ann/Fonts/Serif.pfb";
    settings.OldFile[1] = "/tmp/b.pfb";
    RebuildRecentFileMenu(main, false, settings);
    RebuildRecentFileMenu(main, false, settings); // a rebuild replaces, never repeats
    HMENU file = GetSubMenu(main, 0);
    EXPECT_EQ(FileItems(file), (std::vector<std::string>{"190:", "191:&1 /home/Ann/Fonts/Serif.pfb",
                                                         "192:&2 /tmp/b.pfb"}));
    // With two files the menu ends in separator, first file, second file, so the separator is
    // third from the end.
    EXPECT_TRUE(GetMenuState(file, GetMenuItemCount(file) - 3, MF_BYPOSITION) & MF_SEPARATOR);

    // Just the count is set to zero while the paths stay in the array, so the count alone decides
    // how many items are made.
    settings.OldFiles = 0;
    RebuildRecentFileMenu(main, false, settings);
    EXPECT_TRUE(FileItems(file).empty()); // no separator for an empty list
    // With the separator and the files gone, Exit is the last item again.
    EXPECT_EQ(GetMenuItemID(file, GetMenuItemCount(file) - 1), CM_EXIT);
    DestroyMenu(main);
}

// A maximized MDI child puts its system menu box at position 0 of the bar and pushes File to
// position 1. The rebuild has to find the File popup there and must not fill the box.
TEST_F(RecentFiles, MaximizedChildsBoxAtPositionZeroStillLeavesTheFilePopup) {
    HMENU main = LoadMenu(platform::ProgramInstance(), "SV_MainMenu");
    HMENU box = CreatePopupMenu();
    // The box belongs to the bar once inserted, so the DestroyMenu at the end frees both.
    InsertMenu(main, 0, MF_BYPOSITION | MF_POPUP, box, "-");
    settings.OldFiles = 1;
    settings.OldFile[0] = "/f/a.pfb";
    RebuildRecentFileMenu(main, false, settings);
    EXPECT_EQ(FileItems(GetSubMenu(main, 1)),
              (std::vector<std::string>{"190:", "191:&1 /f/a.pfb"}));
    EXPECT_EQ(GetMenuItemCount(box), 0);
    DestroyMenu(main);
}

// Positions count from one: with three entries 0 and 4 are refused with -1, while 1 removes "a".
// Then "b" and "c" move up, the count drops to 2 and the freed third slot is cleared. Removing
// position 2, the last entry, has nothing to move and just lowers the count.
TEST_F(RecentFiles, RemovingAnEntryMovesTheLaterOnesUp) {
    settings.OldFiles = 3;
    settings.OldFile[0] = "a";
    settings.OldFile[1] = "b";
    settings.OldFile[2] = "c";
    EXPECT_EQ(RemoveRecentFile(settings, 0), -1);
    EXPECT_EQ(RemoveRecentFile(settings, 4), -1);
    EXPECT_EQ(RemoveRecentFile(settings, 1), 0);
    EXPECT_EQ(settings.OldFiles, 2);
    EXPECT_EQ(settings.OldFile[0], "b");
    EXPECT_EQ(settings.OldFile[1], "c");
    EXPECT_EQ(settings.OldFile[2], "");
    EXPECT_EQ(RemoveRecentFile(settings, 2), 0);
    EXPECT_EQ(settings.OldFiles, 1);
    settings.OldFiles = 9; // a count beyond the list is held to its five entries
    EXPECT_EQ(RemoveRecentFile(settings, 6), -1);
}

// RasterOn is looked at before the width: off with width 4 checks the Off item. When on, a width
// with its own item checks that item, and another width, such as 7, checks Custom.
TEST_F(RecentFiles, GridMenuChecksTheItemOfTheRasterWidth) {
    HMENU main = LoadMenu(platform::ProgramInstance(), "SV_MainMenu");
    struct Case {
        uint8_t on;
        int16_t width;
        UINT checked;
    };
    for (Case c : {Case{0, 4, CM_GRIDOFF}, Case{1, 2, CM_GRID2}, Case{1, 10, CM_GRID10},
                   Case{1, 7, CM_GRIDCUSTOM}, Case{1, 5, CM_GRID5}}) {
        settings.RasterOn = c.on;
        settings.RasterWidth = c.width;
        CheckGridMenu(main, settings);
        // Walks the whole id range, which must be without gaps. The same menu serves all cases, so
        // this also shows that the mark of the previous case was taken away.
        for (UINT id = CM_GRIDOFF; id <= CM_GRIDCUSTOM; ++id)
            EXPECT_EQ((GetMenuState(main, id, MF_BYCOMMAND) & MF_CHECKED) != 0, id == c.checked)
                << int(c.on) << "/" << c.width << " item " << id;
    }
    DestroyMenu(main);
}

// ---------------------------------------------------------------------------
// The character menu's state by the active window's record

namespace {

// Starts from a loaded character in the standard view. A test changes the record, the clipboard or
// both, calls Apply and reads the states back from the bar and the context popup.
class CharacterMenuState : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        bar = LoadMenu(platform::ProgramInstance(), "SV_MainMenu");
        list = LoadMenu(platform::ProgramInstance(), "LB_PopupMenu");
        // The popup is part of the loaded list menu and goes with it, so TearDown destroys just
        // the bar and the list.
        popup = GetSubMenu(list, 0);
        record.CharacterLoaded = 1;
        // This zoom, with the origin at the centre of the bounding box, is what counts as the
        // standard view. The zoom test below relies on it.
        record.ZoomFactor = 1.55;
        record.ScrollOrigin = {record.BBoxCentreX, record.BBoxCentreY};
    }
    void TearDown() override {
        DestroyMenu(bar);
        DestroyMenu(list);
    }
    bool Grayed(HMENU m, UINT id) { return GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED; }
    // The menus do not follow the record by themselves, so this must be called again after each
    // change before a state is read.
    void Apply() { ApplyCharacterMenuState(bar, popup, record, clipboard, settings); }

    HMENU bar = 0, list = 0, popup = 0;
    EditRecord record;
    ClipboardContents clipboard;
    Settings settings;
};

} // namespace

// Goes through one record in steps, each changing a few fields and keeping the rest, so the order
// of the steps matters.
TEST_F(CharacterMenuState, OneSelectedCurveConvertsToLineAndToFlexOnlyWhenAligned) {
    record.SelectionStatistics.SelectedCommands = 1;
    record.SelectionStatistics.SelectedPathCommands = 1;
    record.SelectionStatistics.SinglePathKind = 8; // rrcurveto
    record.SelectionStatistics.SelectedRuns = 1;
    Apply();
    // The bar and the popup hold these items separately, and both have to be set.
    for (HMENU m : {bar, popup}) {
        EXPECT_FALSE(Grayed(m, CM_CONVERTTOLINE));
        EXPECT_TRUE(Grayed(m, CM_CONVERTTOCURVE));
        EXPECT_TRUE(Grayed(m, CM_CONVERTTOFLEX));
        EXPECT_FALSE(Grayed(m, CM_NUMERICPOSITION));
        EXPECT_FALSE(Grayed(m, CM_COPYCOMMANDS));
    }
    // A curve can become a flex only when it is aligned; this flag alone turns the item on.
    record.SelectionStatistics.SingleIsVertical = 1;
    Apply();
    EXPECT_FALSE(Grayed(bar, CM_CONVERTTOFLEX));
    EXPECT_FALSE(Grayed(popup, CM_CONVERTTOFLEX));

    record.SelectionStatistics.SinglePathKind = 41; // a flex goes to line or curve only
    Apply();
    EXPECT_FALSE(Grayed(bar, CM_CONVERTTOLINE));
    EXPECT_FALSE(Grayed(bar, CM_CONVERTTOCURVE));
    EXPECT_TRUE(Grayed(bar, CM_CONVERTTOFLEX));

    record.SelectionStatistics.SelectedCommands = 3; // two runs: nothing to copy as one block
    record.SelectionStatistics.SelectedPathCommands = 3;
    record.SelectionStatistics.SelectedRuns = 2;
    Apply();
    // The kind is still 41 from the step before, so the conversion is grayed by the number of
    // selected commands and not by the kind. Deleting works on a selection of any shape and stays
    // enabled.
    EXPECT_TRUE(Grayed(bar, CM_NUMERICPOSITION));
    EXPECT_TRUE(Grayed(bar, CM_INSERTCOMMAND));
    EXPECT_TRUE(Grayed(bar, CM_COPYCOMMANDS));
    EXPECT_TRUE(Grayed(bar, CM_CONVERTTOLINE));
    EXPECT_FALSE(Grayed(bar, CM_DELETE));
}

// One path command is selected and the clipboard holds commands, which would otherwise enable
// converting and pasting. The grayed items are therefore due to the composite flag.
TEST_F(CharacterMenuState, CompositeGraysEditingAndEnablesTheCompositeItems) {
    record.IsCompositeFlag = 1;
    record.SelectionStatistics.SelectedCommands = 1;
    record.SelectionStatistics.SelectedPathCommands = 1;
    record.SelectionStatistics.SinglePathKind = 5;
    clipboard.Commands = true;
    Apply();
    for (UINT id : {CM_TRANSFORM, CM_HINTING, CM_SPACING, CM_PASTE, CM_DRAWLINES, CM_KNIFE,
                    CM_REVERSEPATH, CM_REMOVEOVERLAPS, CM_CONVERTTOCURVE})
        EXPECT_TRUE(Grayed(bar, id)) << id;
    for (UINT id : {CM_COMPOSITEEXPAND, CM_COMPOSITEPOSITION, CM_COMPOSITESPACING})
        EXPECT_FALSE(Grayed(bar, id)) << id;
    EXPECT_TRUE(Grayed(popup, CM_PASTE));
    EXPECT_FALSE(Grayed(popup, CM_DELETE));

    // Just the flag changes back, which shows that the items are enabled again and not merely
    // grayed once.
    record.IsCompositeFlag = 0;
    Apply();
    EXPECT_TRUE(Grayed(bar, CM_COMPOSITEEXPAND));
    EXPECT_FALSE(Grayed(bar, CM_TRANSFORM));
    EXPECT_FALSE(Grayed(bar, CM_HINTING));
}

TEST_F(CharacterMenuState, NoCharacterGraysTheCharacterItemsButKeepsSpacing) {
    record.CharacterLoaded = 0;
    // Grayed by hand first, so that the check below would notice if Apply enabled the item without
    // a character.
    EnableMenuItem(bar, CM_SPACING, MF_BYCOMMAND | MF_GRAYED);
    Apply();
    for (UINT id : {CM_CHARSAVE, CM_CHARPRINT, CM_ZOOMSTANDARD, CM_FILLOUTLINE, CM_DRAWLINES,
                    CM_CHARTOTEMPLATE, CM_PASTE})
        EXPECT_TRUE(Grayed(bar, id)) << id;
    EXPECT_TRUE(Grayed(bar, CM_SPACING)); // keeps its state
    // These items concern the font and not a single character, so they stay enabled. The file
    // header is the exception once the font is untitled.
    for (UINT id : {CM_FILESAVE, CM_FILECLOSE, CM_FONTBOX, CM_CHARSELECT, CM_FILEHEADER})
        EXPECT_FALSE(Grayed(bar, id)) << id;
    record.Untitled = 1;
    clipboard.Character = true; // a character pastes into the font without one loaded
    Apply();
    EXPECT_TRUE(Grayed(bar, CM_FILEHEADER));
    EXPECT_FALSE(Grayed(bar, CM_PASTE));
    EXPECT_EQ(ItemText(bar, CM_PASTE), "&Paste <Character> \tShift+Ins  ");
}

TEST_F(CharacterMenuState, ZoomItemsFollowTheViewAndPasteUndoRedoAreRetitled) {
    Apply();
    EXPECT_TRUE(Grayed(bar, CM_ZOOMSTANDARD)); // the standard view is shown
    EXPECT_FALSE(Grayed(bar, CM_MAGNIFIER));
    // Sixteen times the standard 1.55. At this zoom the magnifier has nothing further to offer,
    // while the way back to the standard view opens.
    record.ZoomFactor = 24.8;
    Apply();
    EXPECT_FALSE(Grayed(bar, CM_ZOOMSTANDARD));
    EXPECT_TRUE(Grayed(bar, CM_MAGNIFIER));

    // The clipboard flags are filled in by position, so these rows depend on the order in which
    // ClipboardContents declares its fields.
    struct PasteCase {
        ClipboardContents clip;
        const char* text;
        bool barOn, popupOn;
    };
    // In the first row two flags are set and the bitmap decides the title. An AI path can be
    // pasted from the bar but not from the popup, and an empty clipboard grays both.
    const PasteCase cases[] = {
        {{true, false, true, false}, "&Paste <Bitmap>    \tShift+Ins  ", true, true},
        {{false, false, false, true}, "&Paste <AI path>    \tShift+Ins  ", true, false},
        {{true, false, false, false}, "&Paste <Command(s)>\tShift+Ins  ", true, true},
        {{false, false, false, false}, "&Paste   \tShift + Ins  ", false, false},
    };
    for (const PasteCase& c : cases) {
        clipboard = c.clip;
        Apply();
        EXPECT_EQ(ItemText(bar, CM_PASTE), c.text);
        EXPECT_EQ(!Grayed(bar, CM_PASTE), c.barOn) << c.text;
        EXPECT_EQ(!Grayed(popup, CM_PASTE), c.popupOn) << c.text;
    }

    // The step name becomes part of the Undo title. Redo has no step, so its title ends after the
    // label, without a key, and the item is grayed.
    record.UndoStepName = "Move";
    record.UndoAvailable = 1;
    Apply();
    EXPECT_EQ(ItemText(bar, CM_UNDO), "&Undo:       Move\tAlt+Back");
    EXPECT_EQ(ItemText(bar, CM_REDO), "Redo:        ");
    EXPECT_FALSE(Grayed(bar, CM_UNDO));
    EXPECT_TRUE(Grayed(bar, CM_REDO));
}
