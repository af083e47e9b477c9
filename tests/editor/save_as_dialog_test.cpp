// Font > Save As and File Info as the document opens them: the name and
// save options, the file facts, and the names and texts the user edits,
// refused when invalid and written into a font that still parses.
#include "editor/save_as_dialog.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "editor/editor_dialogs.h"
#include "editor/file_dialog_ids.h"
#include "font/font_dictionary.h"
#include "font/type1_font.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"
#include "tests/editor/dialog_driving.h"
#include "tests/support/test_env.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace hl = platform::headless;
namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::UrwFontDir;

namespace {

using tessaril_test::Press;
using tessaril_test::Text;

// The text replaced in a field as the user types it (pastes it, where the
// keyboard has no key for a character).
void Type(HWND dlg, int id, const std::string& text) {
    // Keystrokes go to the window that has the focus, so the field must take it before a key is
    // pressed.
    SetFocus(GetDlgItem(dlg, id));
    // A range of 0 to -1 selects the whole text, so the first key typed, or Delete, replaces what
    // was there instead of adding to it.
    SendDlgItemMessage(dlg, id, EM_SETSEL, 0, -1);
    // Where char is signed, the UTF-8 bytes from 0x80 up are negative: "\xC2\xA9 2026" is
    // therefore not ASCII and goes in through SetDlgItemText.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
    // The empty text has to be tested first, because all_of is true for an empty range, and typing
    // no keys would leave the selected text standing.
    if (text.empty())
        hl::PressKey(VK_DELETE);
    else if (ascii)
        hl::TypeText(text.c_str());
    else
        SetDlgItemText(dlg, id, text.c_str());
    // The queued keys are handled before returning, so a Press that follows finds the field
    // complete.
    hl::RunUntilIdle();
}

TEST(FileInfoTexts, SizesDatesTimesAndMemoryReadAsShown) {
    // A single dot is set before the last three digits, however long the number: 1234567 gives
    // "1234.567", while the free memory further down is grouped throughout as "1.234.567". Below
    // 1000 there is no dot.
    EXPECT_EQ(FormatFileSize(45821), "45.821 Bytes");
    EXPECT_EQ(FormatFileSize(999), "999 Bytes");
    EXPECT_EQ(FormatFileSize(1234567), "1234.567 Bytes");
    platform::DateTime when;
    when.year = 1995;
    when.month = 3;
    when.day = 7;
    when.hour = 9;
    when.minute = 5;
    // Day and month stand without a leading zero, but the year is cut to two digits and keeps its
    // zero, so 2007 reads "07". The time pads both of its parts.
    EXPECT_EQ(FormatFileDate(when), "7.3.95");
    EXPECT_EQ(FormatFileTime(when), "09:05");
    when.year = 2007;
    EXPECT_EQ(FormatFileDate(when), "7.3.07");
    EXPECT_EQ(FormatFreeMemory(999999), "999 KB frei");
    EXPECT_EQ(FormatFreeMemory(1000000), "1.000 KB frei");
    EXPECT_EQ(FormatFreeMemory(1234567890), "1.234.567 KB frei");
}

// Each test starts with a scratch folder holding copies of the fonts and a document opened on the
// NimbusSans copy, so tests can edit and save without touching the installed fonts.
class FontFileDialogs : public tessaril_test::EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        InstallEditorDialogs();
        fs::path pfb = folder.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
        folder.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
        folder.Copy(UrwFontDir() / "NimbusRoman-Regular.pfb");
        doc = CharDocument::InitWithFontFile();
        // A fatal failure here makes the framework skip the test body, so the tests may use doc
        // without checking it.
        ASSERT_EQ(doc->OpenFontFile(pfb.string()), 0);
    }
    void TearDown() override {
        // The provider outlives the fixture unless it is taken out, and a later test would then
        // find the editor's dialogs installed.
        SetDocumentDialogs(nullptr);
        doc.reset();
        EditorDialogTest::TearDown();
    }
    // The action is registered first because the document's call is modal: it returns only once
    // the dialog has closed. So act must end by pressing a button that closes it, and that
    // button's id is the result.
    int ShowFileInfo(const std::function<void(HWND)>& act) {
        On("FILEINFO", act);
        owl::Message result{};
        return doc->ShowFileInfo(result, parent->Handle());
    }
    std::string Folder() const { return folder.path().string(); }
    // Both accessors go through doc on every call, so they stay right after a test puts another
    // document in its place. A reference kept from before such a change would dangle.
    EditRecord& Record() { return *doc->GetEditRecord(); }
    FontDictionary& Dictionary() { return *doc->GetFont()->CurrentDictionary; }

    // Declared before doc, so the folder is destroyed after it and the document never outlives its
    // files.
    tessaril_test::ScratchFolder folder{"file-info"};
    std::unique_ptr<CharDocument> doc;
};

TEST_F(FontFileDialogs, FileInfoShowsTheFontsFilesCountsAndNames) {
    // The size is read from the copy and formatted by the tested routine's own helper, so the
    // check holds for whichever release of the font is installed.
    const int64_t size = fs::file_size(folder.path() / "NimbusSans-Regular.pfb");
    EXPECT_EQ(ShowFileInfo([&](HWND dlg) {
                  EXPECT_EQ(Text(dlg, IDC_INFO_PFB_PATH), Folder() + "/NimbusSans-Regular.pfb");
                  EXPECT_EQ(Text(dlg, IDC_INFO_PFM_PATH), Folder() + "/NimbusSans-Regular.pfm");
                  EXPECT_EQ(Text(dlg, IDC_INFO_PFB_SIZE), FormatFileSize(size));
                  EXPECT_EQ(Text(dlg, IDC_INFO_GLYPHS), std::to_string(doc->GetFont()->GlyphCount));
                  EXPECT_EQ(Text(dlg, IDC_INFO_FONTNAME), "NimbusSans-Regular");
                  EXPECT_EQ(Text(dlg, IDC_INFO_FULLNAME), "Nimbus Sans");
                  EXPECT_EQ(Text(dlg, IDC_INFO_FAMILYNAME), "Nimbus Sans");
                  EXPECT_EQ(Text(dlg, IDC_INFO_MENUNAME), Record().FaceName);
                  EXPECT_NE(Text(dlg, IDC_INFO_SYSTEM).find("% free"), std::string::npos);
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_FILEHEADER)));
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    // Looking and cancelling must not mark the font as changed.
    EXPECT_EQ(doc->GetFont()->FontModified, 0);
}

TEST_F(FontFileDialogs, FileInfoOfANewFontHasNoFiles) {
    // The assignment destroys the document that SetUp opened, after the new one has been made.
    doc = CharDocument::InitWithNewFont();
    ASSERT_EQ(doc->CreateNewFont(Folder() + "/noname.pfb"), 0);
    // Set after CreateNewFont, so nothing done there can overwrite it. The font has been given a
    // path by now, yet the dialog must report it as unsaved and show no size or date.
    Record().Untitled = 1;
    ShowFileInfo([&](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_INFO_PFB_PATH), "File is not saved");
        EXPECT_EQ(Text(dlg, IDC_INFO_PFB_SIZE), "");
        EXPECT_EQ(Text(dlg, IDC_INFO_PFM_DATE), "");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_FILEHEADER)));
        Press(dlg, IDCANCEL);
    });
}

TEST_F(FontFileDialogs, FileInfoRefusesBadFieldsAndStoresNothingUntilAllAreValid) {
    // The FontName of 28 characters passes and the one of 30 is refused; for the menu name 30 pass
    // and 31 do not. A name of blanks counts as empty, not as one containing a blank.
    struct Case {
        const char* fontName;
        const char* menuName;
        UINT message; // 0: accepted
    } cases[] = {
        {"Twenty-Nine-Characters-Long1", "M", 0},
        {"Thirty-Characters-Long-Name-12", "M", IDS_FONTNAME_TOO_LONG},
        {"Two Words", "M", IDS_FONTNAME_BLANK},
        {"   ", "M", IDS_FONTNAME_EMPTY},
        {"Bad(Name", "M", IDS_FONTNAME_BAD_CHARACTER},
        {"Bad/Name", "M", IDS_FONTNAME_BAD_CHARACTER},
        {"Caf\xC3\xA9", "M", IDS_FONTNAME_BAD_CHARACTER},
        // A good FontName is not kept while the menu name is refused.
        {"Good-Name", "  ", IDS_MENUNAME_EMPTY},
        {"Good-Name", "Menu Name Of Thirty-One Chars..", IDS_MENUNAME_TOO_LONG},
        {"Good-Name", "Menu Name Of Thirty Characters", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontName + std::string(" / ") + c.menuName);
        // These are copies taken anew in each round. All cases share one document, so after the
        // first, accepted case the refused ones must leave that case's name in place, not the
        // font's own.
        const std::string before = Dictionary().FontName;
        const std::string menuBefore = Record().FaceName;
        // The count of boxes is compared below, so those of earlier rounds have to go.
        platform::test::ClearMessageBoxRecords();
        // The answer must be waiting before OK is pressed, since the message box is modal and
        // opens inside that press.
        if (c.message)
            platform::test::AnswerMessageBox("Invalid input", IDOK);
        int result = ShowFileInfo([&](HWND dlg) {
            Type(dlg, IDC_INFO_FONTNAME, c.fontName);
            Type(dlg, IDC_INFO_MENUNAME, c.menuName);
            Press(dlg, IDOK);
            if (c.message) {
                // A refusal leaves the dialog open for correction, so it takes a Cancel to end it,
                // which is why the result below is IDCANCEL.
                EXPECT_TRUE(IsWindow(dlg));
                Press(dlg, IDCANCEL);
            }
        });
        const auto& boxes = platform::test::MessageBoxRecords();
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            // Fatal, because the next line reads the first element.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LoadText(c.message));
            EXPECT_EQ(Dictionary().FontName, before);
            EXPECT_EQ(Record().FaceName, menuBefore);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.empty());
            // An accepted FontName lands in two places, the font's dictionary and the edit record,
            // and the two must agree.
            EXPECT_EQ(Dictionary().FontName, c.fontName);
            EXPECT_EQ(Record().FontNameString, c.fontName);
            EXPECT_EQ(Record().FaceName, c.menuName);
            EXPECT_EQ(doc->GetFont()->FontModified, 1);
        }
    }
}

TEST_F(FontFileDialogs, EditedTextsAreSavedIntoAFontThatStillParses) {
    // The lone parentheses are the point: PostScript strings are delimited by parentheses, so an
    // unescaped "(" would run on past the end of the notice and a ")" would cut the full name
    // short.
    ShowFileInfo([&](HWND dlg) {
        Type(dlg, IDC_INFO_NOTICE, "\xC2\xA9 2026 (Tessaril");
        Type(dlg, IDC_INFO_FULLNAME, "  Nimbus Sans) Test  ");
        Type(dlg, IDC_INFO_FAMILYNAME, "");
        Press(dlg, IDOK);
    });
    // Font texts are Windows-1252 bytes; blanks around names go.
    EXPECT_EQ(Dictionary().Notice, "\xA9 2026 (Tessaril");
    EXPECT_EQ(Dictionary().FullName, "Nimbus Sans) Test");
    // An emptied field removes the entry instead of keeping it with an empty text.
    EXPECT_FALSE(Dictionary().FamilyNamePresent);
    const std::string copy = Folder() + "/Saved.pfb";
    ASSERT_EQ(doc->GetFont()->WritePfb(copy), 0);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(copy, bytes));
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    // FreeType reads from this memory without copying it, so bytes must live until the face is
    // released. The check is not fatal, so the library is still freed when parsing fails and face
    // stays null.
    EXPECT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                 static_cast<FT_Long>(bytes.size()), 0, &face),
              0);
    if (face) {
        PS_FontInfoRec info;
        EXPECT_EQ(FT_Get_PS_Font_Info(face, &info), 0);
        // FreeType hands the text back with the backslash still in it, which shows that the escape
        // was written to the file. The dictionary above holds the same name without one.
        EXPECT_STREQ(info.full_name, "Nimbus Sans\\) Test");
        EXPECT_STREQ(info.notice, "\xA9 2026 \\(Tessaril");
        EXPECT_EQ(face->num_glyphs, doc->GetFont()->GlyphCount + 0);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    // Shown again as the user typed it.
    ShowFileInfo([&](HWND dlg) {
        // The single byte A9 in the font becomes the two UTF-8 bytes C2 A9 again for display.
        EXPECT_EQ(Text(dlg, IDC_INFO_NOTICE), "\xC2\xA9 2026 (Tessaril");
        Press(dlg, IDCANCEL);
    });
}

TEST_F(FontFileDialogs, SaveAsOffersTheFontsFileAndKeepsTheOptionsEitherWay) {
    // Gives the first dialog a known state for the AFM box. The check of the other box relies on
    // ExpandFileName being on already.
    settings.MakeAFMFile = 0;
    std::string chosen;
    On("FILESAVEAS", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, ID_FILE_NAME), "NimbusSans-Regular.pfb");
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SAVE_EXPAND_NAME), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SAVE_AFM), BST_UNCHECKED);
        // The box is switched and the dialog then cancelled: the options are kept even so, and
        // only the file name is dropped.
        Press(dlg, IDC_SAVE_AFM);
        Press(dlg, IDCANCEL);
    });
    // The pattern supplies the folder for the result. On Cancel the output string stays as it was,
    // here empty.
    EXPECT_EQ(Dialogs().RunFileSaveAsDialog(parent->Handle(), Record(), doc->GetFont(),
                                            Folder() + "/*.pfb", chosen),
              IDCANCEL);
    EXPECT_EQ(settings.MakeAFMFile, 1);
    EXPECT_EQ(chosen, "");
    On("FILESAVEAS", [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SAVE_AFM), BST_CHECKED);
        Press(dlg, IDC_SAVE_EXPAND_NAME);
        Type(dlg, ID_FILE_NAME, "Copy Of Sans");
        Press(dlg, IDOK);
    });
    EXPECT_EQ(Dialogs().RunFileSaveAsDialog(parent->Handle(), Record(), doc->GetFont(),
                                            Folder() + "/*.pfb", chosen),
              IDOK);
    // The name keeps its case and gets the extension.
    EXPECT_EQ(chosen, Folder() + "/Copy Of Sans.pfb");
    EXPECT_EQ(settings.ExpandFileName, 0);
}

} // namespace
