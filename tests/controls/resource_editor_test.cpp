// The library as the dialog resource editor uses it: the exports, the class
// list whose slots name the callbacks by ordinal, the class information, the
// style-flags text and the style dialog.
#include "tests/controls/svcc_fixture.h"

#if __has_include("platform/dialogs.h")
#include "platform/dialogs.h"
#include "platform/user/modal.h"
// Guards the style dialog tests at the end, so that the remaining tests still build where the
// platform has no dialog header.
#define SVCC_TEST_DIALOGS 1
#endif

#include <cstring>
#include <string>

namespace svcc_test {
namespace {

// Calls the custom-control library through its exports, as a dialog editor would, and checks the
// raw memory blocks it returns. The class list yields ordinals, Ordinal turns an ordinal into a
// typed callback, and the callbacks give class information, style text or an edited style record.
// Blocks are read byte by byte with Word, Dword and Text while locked, then unlocked and freed by
// the test. The dialog tests queue a responder first, because the edit call returns only once that
// responder has closed the dialog.
WORD Word(const BYTE* p, size_t at) {
    return static_cast<WORD>(p[at] | (p[at + 1] << 8));
}
// The low word comes first. Building the value from bytes also allows offsets such as 2, 6 and 10,
// which are not aligned for a DWORD.
DWORD Dword(const BYTE* p, size_t at) {
    return Word(p, at) | (static_cast<DWORD>(Word(p, at + 2)) << 16);
}
// The search for the terminator stops at the end of the field, so a name that fills its field is
// not read past it.
std::string Text(const BYTE* p, size_t at, size_t field) {
    return std::string(reinterpret_cast<const char*>(p + at),
                       strnlen(reinterpret_cast<const char*>(p + at), field));
}

class ResourceEditorTest : public SvccTest {
  protected:
    // The ordinal travels in the place of the name pointer, and an ordinal that is not exported
    // gives null. Nothing checks the type, so the caller must name the signature that belongs to
    // the ordinal.
    template <class Proc> Proc Ordinal(WORD ordinal) {
        return reinterpret_cast<Proc>(GetProcAddress(library, MAKEINTRESOURCE(ordinal)));
    }
};

TEST_F(ResourceEditorTest, ExportsByNameAndOrdinal) {
    EXPECT_EQ(GetProcAddress(library, "WEP"), GetProcAddress(library, MAKEINTRESOURCE(1)));
    EXPECT_EQ(GetProcAddress(library, "LISTCLASSES"), GetProcAddress(library, MAKEINTRESOURCE(2)));
    EXPECT_EQ(GetProcAddress(library, "UPDOWNBUTTONWINFN"),
              GetProcAddress(library, MAKEINTRESOURCE(3)));
    // Ordinals 1 to 7 must all resolve and 8 must not, so adding or dropping an export means
    // changing this range.
    for (WORD ordinal = 1; ordinal <= 7; ++ordinal) {
        EXPECT_NE(GetProcAddress(library, MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
    }
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(8)), nullptr);
    // The callbacks have no names.
    EXPECT_EQ(GetProcAddress(library, "GetUpDownClassInfo"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "EditUpDownStyle"), nullptr);
}

TEST_F(ResourceEditorTest, ClassListNamesTheCallbacksByOrdinal) {
    auto list = reinterpret_cast<SvccListClassesProc>(GetProcAddress(library, "LISTCLASSES"));
    ASSERT_NE(list, nullptr);
    HGLOBAL block = list("WORKSHOP", 0x0100, nullptr, nullptr);
    ASSERT_NE(block, 0);
    ASSERT_EQ(GlobalSize(block), CLASSLIST_SIZE);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
    EXPECT_EQ(Word(p, 0), 1);
    // The three slots are copied out now because the block is unlocked and freed before they are
    // used.
    DWORD infoOrdinal = Dword(p, 2), styleOrdinal = Dword(p, 6), flagsOrdinal = Dword(p, 10);
    for (size_t i = 14; i < 34; ++i) {
        EXPECT_EQ(p[i], 0) << "class name field at " << i;
    }
    GlobalUnlock(block);
    GlobalFree(block);

    // The editor resolves each slot through GetProcAddress.
    ASSERT_LT(infoOrdinal, 0x10000u);
    auto info = Ordinal<SvccClassInfoProc>(static_cast<WORD>(infoOrdinal));
    auto edit = Ordinal<SvccEditStyleProc>(static_cast<WORD>(styleOrdinal));
    auto flags = Ordinal<SvccStyleFlagsProc>(static_cast<WORD>(flagsOrdinal));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(flags, nullptr);
    char text[32];
    // The result counts the characters without the terminator: "BS_DEFPUSHBUTTON" has 16.
    EXPECT_EQ(flags(0x10010001, text, sizeof text), 16);
    EXPECT_STREQ(text, "BS_DEFPUSHBUTTON");
    HGLOBAL infoBlock = info();
    ASSERT_NE(infoBlock, 0);
    EXPECT_EQ(GlobalSize(infoBlock), CLASSINFO_SIZE);
    GlobalFree(infoBlock);
}

TEST_F(ResourceEditorTest, ClassInformationProposesBitmapSizeStyleAndPictures) {
    auto info = Ordinal<SvccClassInfoProc>(SVCC_ORD_CLASSINFO);
    // A separate export replaces the dialog base units, so the proposed sizes do not depend on the
    // system font of the machine.
    auto overrideUnits =
        reinterpret_cast<void (*)(LONG)>(GetProcAddress(library, SVCC_TEST_BASE_UNITS));
    ASSERT_NE(overrideUnits, nullptr);
    struct Case {
        LONG baseUnits;
        WORD width, height;
    } cases[] = {{MAKELONG(8, 16), 14, 20}, {MAKELONG(8, 19), 14, 20}, {MAKELONG(10, 20), 17, 24}};
    for (const Case& c : cases) {
        overrideUnits(c.baseUnits);
        HGLOBAL block = info();
        ASSERT_NE(block, 0);
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
        EXPECT_EQ(Word(p, 0), 0x0100);
        EXPECT_EQ(Word(p, 2), 1);
        EXPECT_EQ(Text(p, 4, 20), "UpDownButton");
        EXPECT_EQ(Text(p, 24, 94), "UpDown");
        // The first type entry begins at this offset, and the fields below are counted from it.
        const size_t t = 128;
        EXPECT_EQ(Word(p, t), 0);
        // The top bit is set along with the size, so a width of 14 is stored as 0x800E and a
        // height of 20 as 0x8014.
        EXPECT_EQ(Word(p, t + 2), 0x8000 | c.width) << HIWORD(c.baseUnits);
        EXPECT_EQ(Word(p, t + 4), 0x8000 | c.height) << HIWORD(c.baseUnits);
        EXPECT_EQ(Dword(p, t + 6), 0x10010001u);
        EXPECT_EQ(Text(p, t + 10, 22), "UpDownButton");
        // The block carries handles as 16-bit words. GetObject succeeding shows that this one
        // names a live bitmap.
        HBITMAP toolbox = Word(p, t + 32);
        BITMAP bm;
        ASSERT_EQ(GetObject(toolbox, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 24);
        EXPECT_EQ(bm.bmHeight, 24);
        HCURSOR cursor = Word(p, t + 34);
        EXPECT_NE(cursor, 0) << "drag cursor";
        // Freeing the block does not free the handles stored in it, so each pass destroys its
        // cursor here and its bitmap further down.
        DestroyCursor(cursor);
        // The other type entries stay empty.
        for (size_t i = t + 36; i < CLASSINFO_SIZE; ++i) {
            ASSERT_EQ(p[i], 0) << i;
        }
        GlobalUnlock(block);
        DeleteObject(toolbox);
        GlobalFree(block);
    }
    // Replaces the last test value, so the 10 x 20 units do not outlast this test.
    overrideUnits(0);
}

TEST_F(ResourceEditorTest, StyleFlagsTextFollowsTheLowNibble) {
    auto flags = Ordinal<SvccStyleFlagsProc>(SVCC_ORD_STYLEFLAGS);
    struct Case {
        DWORD style;
        const char* text;
    } cases[] = {{0x00000001, "BS_DEFPUSHBUTTON"}, {0x50010001, "BS_DEFPUSHBUTTON"},
                 {0x00000011, "BS_DEFPUSHBUTTON"}, {0x00000000, "BS_PUSHBUTTON"},
                 {0x00000002, "BS_PUSHBUTTON"},    {0x0000000F, "BS_PUSHBUTTON"}};
    for (const Case& c : cases) {
        char text[40];
        WORD n = flags(c.style, text, sizeof text);
        EXPECT_STREQ(text, c.text) << std::hex << c.style;
        EXPECT_EQ(n, std::strlen(c.text));
    }
    // A short buffer gets what fits, terminated; nothing is written past it.
    char small[8];
    std::memset(small, 'x', sizeof small);
    // A size of 6 leaves room for five characters and the terminator at index 5. The 'x' at index
    // 6 must survive.
    EXPECT_EQ(flags(0, small, 6), 5);
    EXPECT_STREQ(small, "BS_PU");
    EXPECT_EQ(small[6], 'x');
    // With no room, or no buffer at all, the callback reports 0 characters.
    EXPECT_EQ(flags(0, small, 0), 0);
    EXPECT_EQ(flags(0, nullptr, 10), 0);
}

#ifdef SVCC_TEST_DIALOGS
// The editor's style record and callbacks.
DWORD StrToId(const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Rejects text without digits, trailing characters and values outside a WORD. Zero means
    // failure.
    if (end == text || *end || v < 0 || v > 0xFFFF) {
        return 0;
    }
    // The low word 1 marks success and the high word holds the id, so "77" gives 0x004D0001. Even
    // id 0 can thus be told from a failure.
    return static_cast<DWORD>(MAKELONG(1, static_cast<WORD>(v)));
}
WORD IdToStr(WORD id, char* buffer, WORD size) {
    return static_cast<WORD>(std::snprintf(buffer, size, "%u", id));
}

// Builds a record as the editor would hand it over, and the caller frees it. GHND zeroes the
// memory, so fields not written here start as 0. The title must fit its field together with its
// terminator.
HGLOBAL MakeStyleRecord(WORD id, DWORD style, const char* title) {
    HGLOBAL h = GlobalAlloc(GHND, STYLEREC_SIZE);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    p[STYLEREC_ID] = static_cast<BYTE>(id);
    p[STYLEREC_ID + 1] = static_cast<BYTE>(id >> 8);
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, the order in which Dword reads it back.
        p[STYLEREC_STYLE + i] = static_cast<BYTE>(style >> (8 * i));
    }
    std::strcpy(reinterpret_cast<char*>(p + STYLEREC_CLASS), "UpDownButton");
    std::strcpy(reinterpret_cast<char*>(p + STYLEREC_TITLE), title);
    GlobalUnlock(h);
    return h;
}

TEST_F(ResourceEditorTest, StyleDialogShowsTheRecordAndStoresOnlyVisibleAndDisabled) {
    auto edit = Ordinal<SvccEditStyleProc>(SVCC_ORD_EDITSTYLE);
    HGLOBAL record = MakeStyleRecord(250, WS_VISIBLE | WS_TABSTOP | WS_CHILD | 1, "UpDown");
    std::string shownTitle, shownId;
    // 9 is neither checked nor unchecked, so a responder that never ran would fail the
    // comparisons.
    UINT shownVisible = 9, shownDisabled = 9;
    // It must be in place before the edit call, which is modal. The locals captured by reference
    // are still alive when it runs, since the edit call returns before they go out of scope.
    platform::AddModalResponder(platform::ModalKind::Dialog, UPDOWN_STYLE_DIALOG,
                                [&](HWND dlg, const std::string&) {
                                    char buf[300];
                                    GetDlgItemText(dlg, IDC_UPDOWN_TITLE, buf, sizeof buf);
                                    shownTitle = buf;
                                    GetDlgItemText(dlg, IDC_UPDOWN_ID, buf, sizeof buf);
                                    shownId = buf;
                                    shownVisible = IsDlgButtonChecked(dlg, IDC_UPDOWN_VISIBLE);
                                    shownDisabled = IsDlgButtonChecked(dlg, IDC_UPDOWN_DISABLED);
                                    // The controls are changed only after the shown values have
                                    // been read, so one pass covers both directions.
                                    SetDlgItemText(dlg, IDC_UPDOWN_TITLE, "Größer");
                                    SetDlgItemText(dlg, IDC_UPDOWN_ID, "77");
                                    CheckDlgButton(dlg, IDC_UPDOWN_DISABLED, 1);
                                    EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDOK));
                                });
    EXPECT_EQ(edit(parent, record, &StrToId, &IdToStr), 1);
    EXPECT_EQ(shownTitle, "UpDown");
    EXPECT_EQ(shownId, "250");
    EXPECT_EQ(shownVisible, 1u);
    EXPECT_EQ(shownDisabled, 0u);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(record));
    EXPECT_EQ(Word(p, STYLEREC_ID), 77);
    // The style is built anew from the two check boxes: tab stop, child and the low bit 1 that
    // went in are all gone.
    EXPECT_EQ(Dword(p, STYLEREC_STYLE), WS_VISIBLE | WS_DISABLED);
    EXPECT_EQ(Text(p, STYLEREC_TITLE, STYLEREC_TITLE_LENGTH), "Größer");
    GlobalUnlock(record);
    GlobalFree(record);
}

TEST_F(ResourceEditorTest, StyleDialogCancelChangesNothing) {
    auto edit = Ordinal<SvccEditStyleProc>(SVCC_ORD_EDITSTYLE);
    HGLOBAL record = MakeStyleRecord(5, WS_VISIBLE | WS_TABSTOP, "Zahl");
    std::vector<BYTE> before(STYLEREC_SIZE);
    // The whole record is kept, not just the edited fields, so a stray write anywhere in it is
    // found after the cancel.
    std::memcpy(before.data(), GlobalLock(record), STYLEREC_SIZE);
    GlobalUnlock(record);
    platform::AddModalResponder(platform::ModalKind::Dialog, UPDOWN_STYLE_DIALOG,
                                [&](HWND dlg, const std::string&) {
                                    SetDlgItemText(dlg, IDC_UPDOWN_TITLE, "anders");
                                    CheckDlgButton(dlg, IDC_UPDOWN_VISIBLE, 0);
                                    EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDCANCEL));
                                });
    // Cancel returns 0 and OK returns 1. The tab stop bit, which OK would drop, must still be
    // there.
    EXPECT_EQ(edit(parent, record, &StrToId, &IdToStr), 0);
    EXPECT_EQ(std::memcmp(before.data(), GlobalLock(record), STYLEREC_SIZE), 0);
    GlobalUnlock(record);
    GlobalFree(record);
}

TEST_F(ResourceEditorTest, StyleDialogKeepsTheIdWhenItsTextIsNoId) {
    auto edit = Ordinal<SvccEditStyleProc>(SVCC_ORD_EDITSTYLE);
    HGLOBAL record = MakeStyleRecord(12, WS_VISIBLE, "x");
    platform::AddModalResponder(platform::ModalKind::Dialog, UPDOWN_STYLE_DIALOG,
                                [&](HWND dlg, const std::string&) {
                                    // StrToId finds no digits and returns 0, so the old id 12
                                    // stays. The dialog still closes with OK and the call returns
                                    // 1.
                                    SetDlgItemText(dlg, IDC_UPDOWN_ID, "zwölf");
                                    EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDOK));
                                });
    EXPECT_EQ(edit(parent, record, &StrToId, &IdToStr), 1);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(record));
    EXPECT_EQ(Word(p, STYLEREC_ID), 12);
    GlobalUnlock(record);
    GlobalFree(record);
}
#endif

} // namespace
} // namespace svcc_test
