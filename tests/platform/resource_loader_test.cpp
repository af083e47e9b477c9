// The resource compiler's output read back through the loaders: the test
// program's own script (resource_test.rc) is compiled into it.
#include "platform/kernel.h"
#include "platform/resource.h"
#include "tests/platform/resource_test_ids.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Reads strings, menus, accelerators, dialogs and pictures through the lookup functions and
// compares them with literal expectations. Text is the shared way to fetch a string: it passes
// LoadString a buffer prefilled with 'X', so the returned count equals strlen only when the
// terminator stands right behind the copied text. Handle 0 reaches the program's own resources and
// also a set registered without a handle, but not one registered under another handle. The last
// two tests add sets to state the whole process shares, so each takes its set out again before
// checking that it is gone.
std::string Text(UINT id, int size = 256) {
    std::vector<char> buf(static_cast<size_t>(size) + 1, 'X');
    int n = LoadString(0, id, buf.data(), size);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf.data()))) << id;
    return buf.data();
}

// Whole texts are compared, so trailing blanks, a CR beside its LF, quotes and escaped characters
// all count.
TEST(Resources, StringsKeepTheirTextsExactly) {
    EXPECT_EQ(Text(IDS_TESTBASE), "Zeichen »§« für Ümläute");
    EXPECT_EQ(Text(IDS_TESTBASE + 1), "Error: Too many points in char.   ");
    EXPECT_EQ(Text(IDS_TESTBASE + 2), "Line one\r\n\nLine \"two\" and \"three\"");
    EXPECT_EQ(Text(IDS_TESTBASE + 3), "Tab\there, back\\slash, bell\x08, octalA");
    EXPECT_EQ(Text(IDS_TESTBASE + 4), "joined from two");
    EXPECT_EQ(Text(IDS_TESTBASE + 50), "local");
    // In hexadecimal this id is 0xEA6B, which lies 11 above IDS_TESTBASE.
    EXPECT_EQ(Text(60011), "hex id");
    // The program's own script is there too.
    EXPECT_EQ(Text(10000), "TESSARIL.INI");
    EXPECT_EQ(Text(10256), "OutineDot");
}

TEST(Resources, LoadStringCutsAtCharacterBoundariesAndMissingIdsAreEmpty) {
    // The size is in bytes and includes the terminator. "Zeichen " takes 8 bytes and "»" two more
    // in UTF-8, so the text up to there needs 11. Size 10 leaves 9 for text, and half a character
    // is dropped rather than copied.
    EXPECT_EQ(Text(IDS_TESTBASE, 10), "Zeichen "); // "»" would not fit whole
    EXPECT_EQ(Text(IDS_TESTBASE, 11), "Zeichen »");
    EXPECT_EQ(Text(60999), "");
    char buf[4] = "abc";
    // With size 0 there is no room even for a terminator, so nothing may be written; the preset
    // "abc" would show a stray zero.
    EXPECT_EQ(LoadString(0, IDS_TESTBASE, buf, 0), 0);
    EXPECT_STREQ(buf, "abc");
    // Four bytes hold three characters of "joined from two" and the terminator, which the return
    // value leaves out. ProgramInstance() reaches the same strings as handle 0.
    EXPECT_EQ(LoadString(ProgramInstance(), IDS_TESTBASE + 4, buf, 4), 3);
    EXPECT_STREQ(buf, "joi");
}

TEST(Resources, MenusKeepTheirTreeTextsIdsAndFlags) {
    const MenuTemplate* menu = FindMenuTemplate(0, "test_menu");
    ASSERT_NE(menu, nullptr);
    // The size checks are ASSERTs because the lines after them index into the lists; a short list
    // must end the test before it is read out of range.
    ASSERT_EQ(menu->items.size(), 2u);
    const auto& file = menu->items[0];
    EXPECT_EQ(file.text, "&File");
    // Flags are compared as a whole, not bit by bit, so an extra flag fails as surely as a missing
    // one.
    EXPECT_EQ(file.flags, MenuItemTemplate::Popup);
    ASSERT_EQ(file.items.size(), 5u);
    EXPECT_EQ(file.items[0].text, "&Open...\tCtrl+O");
    EXPECT_EQ(file.items[0].id, CM_TESTOPEN);
    EXPECT_EQ(file.items[1].id, CM_TESTSAVE);
    EXPECT_EQ(file.items[1].flags, MenuItemTemplate::Grayed);
    EXPECT_EQ(file.items[2].flags, MenuItemTemplate::Separator);
    EXPECT_EQ(file.items[3].flags, MenuItemTemplate::Popup | MenuItemTemplate::Inactive);
    ASSERT_EQ(file.items[3].items.size(), 1u);
    EXPECT_EQ(file.items[3].items[0].flags,
              MenuItemTemplate::Checked | MenuItemTemplate::MenuBreak);
    EXPECT_EQ(file.items[4].id, CM_TESTQUIT);
    // The hex escape ends before "H", which is no hex digit, so this is character 8 followed by
    // "Help".
    EXPECT_EQ(menu->items[1].text, "\x08Help");
    EXPECT_EQ(menu->items[1].flags, MenuItemTemplate::Help);
    EXPECT_EQ(FindMenuTemplate(0, "NO_SUCH_MENU"), nullptr);
}

TEST(Resources, AcceleratorsFollowTheScriptsRules) {
    const AcceleratorTemplate* keys = FindAcceleratorTemplate(0, "TEST_KEYS");
    ASSERT_NE(keys, nullptr);
    using A = AcceleratorEntry;
    // Rows are matched by position, so the order of the entries counts too. Without VirtKey the
    // key is a character code, and a control character is its letter less 64: 'O' is 79, which
    // gives 15 for "^O". With VirtKey it is a virtual key number instead.
    struct {
        BYTE flags;
        WORD key;
        WORD command;
    } expected[] = {
        {0, 15, CM_TESTOPEN},      // "^O" is character 15
        {A::VirtKey, 0x70, 60900}, // VK_F1
        {A::VirtKey | A::Control | A::Shift, 'S', CM_TESTSAVE},
        {A::Alt, 'a', 60300},
        {0, '+', 60301},
        {0, 0xFC, 60302}, // "ü" as its code 252
        {A::VirtKey | A::Alt | A::NoInvert, 8, 60303},
        {A::VirtKey, 107, 60304},
    };
    // The loop below indexes both lists with one counter, so unequal lengths have to stop the test
    // here.
    ASSERT_EQ(keys->entries.size(), std::size(expected));
    for (size_t i = 0; i < keys->entries.size(); ++i) {
        EXPECT_EQ(keys->entries[i].flags, expected[i].flags) << i;
        EXPECT_EQ(keys->entries[i].key, expected[i].key) << i;
        EXPECT_EQ(keys->entries[i].command, expected[i].command) << i;
    }
}

TEST(Resources, DialogTemplatesCarryEveryField) {
    const DialogTemplate* d = FindDialogTemplate(0, "Test_Dialog");
    ASSERT_NE(d, nullptr);
    // The low byte 0xC0 is DS_MODALFRAME 0x80 plus DS_SETFONT 0x40; the latter belongs to a
    // template that names a font, as the size and face below do.
    EXPECT_EQ(d->style,
              0x80C800C0u); // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 200);
    EXPECT_EQ(d->cy, 100);
    EXPECT_EQ(d->caption, "Preferences...   ");
    EXPECT_EQ(d->fontSize, 8);
    EXPECT_EQ(d->fontFace, "DejaVu Sans");
    EXPECT_EQ(d->menu, "TEST_MENU");
    EXPECT_EQ(d->className, "BorDlg");
    // Styles are the complete values, defaults included. 0x50000000 is WS_CHILD | WS_VISIBLE,
    // 0x00010000 is WS_TABSTOP and 0x00020000 is WS_GROUP. The list box adds WS_BORDER 0x00800000
    // and WS_VSCROLL 0x00200000, which make 0x00A00000, and LBS_NOTIFY 1 and LBS_SORT 2, which
    // make 3.
    struct {
        const char* cls;
        const char* text;
        int id;
        DWORD style;
    } expected[] = {
        {"STATIC", "&Name:", -1, 0x50020000},  // LTEXT: SS_LEFT | WS_GROUP
        {"STATIC", "right", 101, 0x50020002},  // RTEXT: SS_RIGHT
        {"STATIC", "centre", 102, 0x50020081}, // CTEXT | SS_NOPREFIX
        {"EDIT", "", 103, 0x50010080},         // WS_BORDER taken away, ES_AUTOHSCROLL
        {"BUTTON", "&Help", 99, 0x50010000},   // PUSHBUTTON
        {"BUTTON", "Schalter", 1, 0x50010001}, // DEFPUSHBUTTON
        {"BUTTON", "check", 104, 0x50010002},
        {"BUTTON", "Remove Unused Subroutines ", 105, 0x50010003},
        {"BUTTON", "radio", 106, 0x50020004},
        {"BUTTON", "auto", 107, 0x50000009},
        {"BUTTON", " Saving Options", 108, 0x50000007},
        {"LISTBOX", "", 109, 0x50A00003}, // LBS_NOTIFY | WS_BORDER | LBS_SORT | WS_VSCROLL
        {"COMBOBOX", "", 110, 0x50010003},
        {"SCROLLBAR", "", 111, 0x50000000},
        {"STATIC", "TEST_ICON", 112, 0x50000003}, // ICON: SS_ICON
        {"UpDownButton", "", 113, 0x50010000},
        {"BUTTON", "owner", 114, 0x4000000B}, // NOT WS_VISIBLE
    };
    ASSERT_EQ(d->items.size(), std::size(expected));
    for (size_t i = 0; i < d->items.size(); ++i) {
        const auto& c = d->items[i];
        EXPECT_EQ(c.className, expected[i].cls) << i;
        EXPECT_EQ(c.text, expected[i].text) << i;
        EXPECT_EQ(c.id, expected[i].id) << i;
        EXPECT_EQ(c.style, expected[i].style) << i;
    }
    // Position and size are checked on one control, the EDIT with id 103.
    EXPECT_EQ(d->items[3].x, 50);
    EXPECT_EQ(d->items[3].y, 5);
    EXPECT_EQ(d->items[3].cx, 80);
    EXPECT_EQ(d->items[3].cy, 12);
    // Index 16 is the last row above, the owner-drawn button with id 114.
    EXPECT_EQ(d->items[16].exStyle, 0x20u);

    // A template named by a number from a header, found by number or "#n".
    const DialogTemplate* numbered = FindDialogTemplate(0, MAKEINTRESOURCE(IDD_TESTNUMBERED));
    ASSERT_NE(numbered, nullptr);
    // Pointers are compared, so both spellings must lead to the same template object and not to
    // equal copies.
    EXPECT_EQ(FindDialogTemplate(0, "#4711"), numbered);
    EXPECT_EQ(numbered->style, 0x80880000u); // WS_POPUP | WS_BORDER | WS_SYSMENU without STYLE
    EXPECT_TRUE(numbered->items.empty());
    EXPECT_EQ(FindDialogTemplate(0, "4711"), nullptr); // a text name is not a number
}

TEST(Resources, BitmapsCursorsAndIcons) {
    const BitmapResource* b = FindBitmapResource(0, "test_bitmap");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 4);
    EXPECT_EQ(b->height, 2);
    // Pixels run row by row from the top left as 0x00RRGGBB; the first four values are the upper
    // row.
    EXPECT_EQ(b->pixels, (std::vector<uint32_t>{0xC0C0C0, 0xC0C0C0, 0x000000, 0xFFFFFF, 0xC0C0C0,
                                                0x000000, 0xFFFFFF, 0xC0C0C0}));
    ASSERT_EQ(b->indices.size(), 8u);
    // A palette bitmap keeps its indices beside the resolved colours, and the two must agree:
    // index 3 leads to white, just as pixels[3] does.
    EXPECT_EQ(b->palette[b->indices[3]], 0xFFFFFFu);

    const BitmapResource* png = FindBitmapResource(0, "TEST_PNG");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width, 3);
    EXPECT_EQ(png->pixels,
              (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x123456}));

    const CursorResource* c = FindCursorResource(0, "TEST_CURSOR");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->hotX, 1);
    EXPECT_EQ(c->hotY, 0);
    using C = CursorResource;
    // A cursor pixel is one of four states instead of a colour, because it can also let the screen
    // through or invert it.
    EXPECT_EQ(c->pixels, (std::vector<uint8_t>{C::Black, C::Transparent, C::Inverse, C::White,
                                               C::Black, C::Black}));

    const IconResource* i = FindIconResource(0, "test_icon");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->mask, (std::vector<uint8_t>{1, 0, 0, 1}));
    EXPECT_EQ(i->pixels[1], 0xFF0000u);
    // Each kind has its own names.
    EXPECT_EQ(FindBitmapResource(0, "TEST_ICON"), nullptr);
}

TEST(Resources, ExplicitRegistrationAndRemoval) {
    // Registration and removal both go by the address of this set, so it is static and stays alive
    // throughout.
    static ModuleResources extra;
    extra.strings = {{61000, "extra"}};
    // The name is the number 77 with an empty text, which is how MAKEINTRESOURCE(77) finds it; the
    // bitmap is a single pixel.
    extra.bitmaps.push_back({{77, ""}, {1, 1, {0x123456}, {}, {}}});
    RegisterModuleResources(0x7770, &extra);
    char buf[16];
    EXPECT_EQ(LoadString(0x7770, 61000, buf, sizeof buf), 5);
    EXPECT_EQ(LoadString(0, 61000, buf, sizeof buf), 0); // not the program's
    EXPECT_NE(FindBitmapResource(0x7770, MAKEINTRESOURCE(77)), nullptr);
    UnregisterModuleResources(&extra);
    EXPECT_EQ(LoadString(0x7770, 61000, buf, sizeof buf), 0);
}

// A set registered with its strings made apart: texts, found or missing,
// never build the rest; any other lookup builds it once.
int restMade = 0;
// The counter rises with each call, while the bitmap is added on the first one only. A caller that
// asked again instead of keeping the result would therefore push restMade to 2 and fail the test.
const ModuleResources& MakeRest() {
    static ModuleResources rest;
    if (restMade++ == 0)
        rest.bitmaps.push_back({{78, ""}, {1, 1, {0x654321}, {}, {}}});
    return rest;
}
// Only the string table is filled; the other tables stay empty, so a bitmap can come from MakeRest
// alone.
const ModuleResources& MakeStrings() {
    static const ModuleResources strings{"", {{61100, "apart"}}, {}, {}, {}, {}, {}, {}};
    return strings;
}

TEST(Resources, StringsMadeApartDoNotBuildTheRest) {
    RegisterModuleResources(&MakeRest, &MakeStrings);
    EXPECT_EQ(Text(61100), "apart");
    EXPECT_EQ(Text(61101), "");
    // This has to stand before the first bitmap lookup. Even the missing id 61101 must be answered
    // from the strings alone.
    EXPECT_EQ(restMade, 0);
    const BitmapResource* b = FindBitmapResource(0, MAKEINTRESOURCE(78));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pixels, std::vector<uint32_t>{0x654321});
    // The second lookup must use the set already built, which the count of 1 below confirms.
    EXPECT_NE(FindBitmapResource(0, MAKEINTRESOURCE(78)), nullptr);
    EXPECT_EQ(restMade, 1);
    // A set registered by functions is removed by the address of the function that makes it.
    UnregisterModuleResources(&MakeRest);
    EXPECT_EQ(Text(61100), "");
    EXPECT_EQ(FindBitmapResource(0, MAKEINTRESOURCE(78)), nullptr);
}

} // namespace
