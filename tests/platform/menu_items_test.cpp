// Menu items: loading from the resources, states by command anywhere in the
// tree, retitling, insertion and deletion, and the queries the program reads.
#include "menu_fixture.h"

#include <cstring>

using namespace menu_test;

TEST_F(MenuTest, LoadedMenuKeepsStructureTextsAndStates) {
    HMENU bar = LoadMenu(kModule, "test_menu"); // names match without regard to case
    ASSERT_NE(bar, 0);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    char text[64];
    // The result is the length in bytes without the terminator.
    EXPECT_EQ(GetMenuString(bar, 0, text, sizeof text, MF_BYPOSITION), 5);
    EXPECT_STREQ(text, "&File");
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, 0);
    // The separator counts as an item: New, Open, Save, separator, Exit.
    EXPECT_EQ(GetMenuItemCount(file), 5);
    EXPECT_EQ(GetMenuItemID(file, 1), CM_OPEN);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)); // a popup has no id
    GetMenuString(file, CM_OPEN, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Open...\tF3");
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), MF_SEPARATOR);
    // Save is in File and 100% is in Zoom, two levels down. By command, the search starts at the
    // bar and goes through the popups below it; by position, it looks at the given menu alone.
    EXPECT_EQ(GetMenuState(bar, CM_SAVE, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(bar, CM_ZOOM100, MF_BYCOMMAND), MF_CHECKED);
    // A popup item reports its item count in the high byte.
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), (3u << 8) | MF_POPUP);
    // The literal is split after \x08 because a hex escape takes in all the hex digits that
    // follow, and F and 1 are both hex digits.
    GetMenuString(GetSubMenu(bar, 2), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Contents...\x08"
                       "F1");
    EXPECT_EQ(LoadMenu(kModule, "NO_SUCH_MENU"), 0);
    // The handle of File was taken earlier, so the test can still ask about it once its parent is
    // gone.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file)); // popups go with their menu
}

TEST_F(MenuTest, StatesByCommandReachNestedPopupsAndReturnTheFormerState) {
    HMENU bar = LoadMenu(kModule, "TEST_MENU");
    // Each call returns the state from before it, so the expected value is what the previous call
    // set: 50% starts unchecked, and the second call reports the check made by the first.
    EXPECT_EQ(CheckMenuItem(bar, CM_ZOOM50, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(bar, CM_ZOOM50, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(bar, CM_SAVE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // Disabled and grayed are separate states: the query below reports MF_DISABLED with no gray
    // bit.
    EXPECT_EQ(EnableMenuItem(bar, CM_SAVE, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(bar, CM_SAVE, MF_BYCOMMAND), MF_DISABLED);
    // Missing items give -1 and change nothing.
    EXPECT_EQ(CheckMenuItem(bar, 9999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(bar, 9999, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(GetMenuState(bar, 9999, MF_BYCOMMAND), static_cast<UINT>(-1));
    // The bar has positions 0 to 2, so 7 is past its end.
    EXPECT_EQ(EnableMenuItem(bar, 7, MF_BYPOSITION | MF_GRAYED), -1);
    DestroyMenu(bar);
}

TEST_F(MenuTest, RetitlingReplacesTextAndStateAsGiven) {
    HMENU bar = LoadMenu(kModule, "TEST_MENU");
    // MF_STRING and MF_ENABLED are both zero. Flags without a state bit therefore enable the item,
    // and Save loses the gray it was loaded with. To keep a state when retitling, the caller has
    // to pass it again, as the next ModifyMenu does with MF_GRAYED.
    ASSERT_TRUE(ModifyMenu(bar, CM_SAVE, MF_BYCOMMAND | MF_STRING, CM_SAVE, "&Save All\tF2"));
    char text[64];
    GetMenuString(bar, CM_SAVE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Save All\tF2");
    EXPECT_EQ(GetMenuState(bar, CM_SAVE, MF_BYCOMMAND), MF_ENABLED);
    ASSERT_TRUE(
        ModifyMenu(bar, CM_SAVE, MF_BYCOMMAND | MF_GRAYED, CM_SAVE, "&Undo:  move\tAlt+Back"));
    EXPECT_EQ(GetMenuState(bar, CM_SAVE, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_FALSE(ModifyMenu(bar, 9999, MF_BYCOMMAND, 9999, "x"));
    DestroyMenu(bar);
}

TEST_F(MenuTest, RecentFileItemsAreAppendedAndDeletedByCommandWherever) {
    HMENU bar = LoadMenu(kModule, "TEST_MENU");
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 190, nullptr));
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 191, "&1 /home/a.pfb"));
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 192, "&2 /home/b.pfb"));
    // Insertion goes in front of the named item. File has five items at 0 to 4, the new separator
    // is 5, and 195 takes place 6 from 191, which moves to 7 with 192 at 8: nine in all.
    ASSERT_TRUE(InsertMenu(file, 191, MF_BYCOMMAND | MF_STRING, 195, "&0 first"));
    EXPECT_EQ(GetMenuItemCount(file), 9);
    EXPECT_EQ(GetMenuItemID(file, 6), 195u);
    // The ids 193 and 194 don't exist and their calls find nothing. Three items go, 9 - 3 = 6, and
    // the separator with id 190 stays.
    for (UINT id = 191; id <= 195; ++id)
        DeleteMenu(bar, id, MF_BYCOMMAND); // by command from the bar: found inside File
    EXPECT_EQ(GetMenuItemCount(file), 6);
    EXPECT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 500, "Top"));
    EXPECT_EQ(GetMenuItemID(file, 0), 500u);
    DestroyMenu(bar);
}

TEST_F(MenuTest, DeleteDestroysAPopupAndRemoveKeepsIt) {
    HMENU bar = LoadMenu(kModule, "TEST_MENU");
    HMENU edit = GetSubMenu(bar, 1);
    HMENU zoom = GetSubMenu(edit, 2);
    // RemoveMenu takes the item out but leaves its popup alive and without a parent. From here the
    // test has to attach it again or destroy it, since destroying the bar would no longer reach
    // it.
    ASSERT_TRUE(RemoveMenu(edit, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(zoom));
    EXPECT_EQ(GetMenuItemCount(edit), 2);
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, zoom, "&Zoom"));
    EXPECT_EQ(GetSubMenu(bar, 3), zoom);
    // Zoom was appended behind the three titles, at position 3. DeleteMenu destroys the popup
    // along with the item.
    ASSERT_TRUE(DeleteMenu(bar, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(zoom));
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, zoom, "gone")); // a dead popup is refused
    DestroyMenu(bar);
}

TEST_F(MenuTest, MenuStringIsCutWithoutSplittingACharacter) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 1,
               "Gr\xC3\xB6\xC3\x9F"
               "e"); // "Größe"
    // The text has 7 bytes in UTF-8: G, r, two for ö, two for ß, and e. Five bytes of buffer leave
    // four beside the terminator, just enough for "Grö".
    char text[5];
    EXPECT_EQ(GetMenuString(popup, 1, text, sizeof text, MF_BYCOMMAND), 4);
    EXPECT_STREQ(text, "Gr\xC3\xB6");
    // Three bytes of room would end in the middle of ö, so the cut falls back to "Gr" and the
    // result is 2, not 3.
    char small[4];
    EXPECT_EQ(GetMenuString(popup, 1, small, sizeof small, MF_BYCOMMAND), 2);
    EXPECT_STREQ(small, "Gr");
    DestroyMenu(popup);
}
