// Font > Save As, File Info and File Parameter as the document opens them:
// the name and save options, the file facts, the names, texts and values the
// user edits, refused when invalid and written into a font that still parses.
#include "editor/save_as_dialog.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "editor/editor_dialogs.h"
#include "editor/file_dialog_ids.h"
#include "editor/file_parameters_dialog.h"
#include "font/font_dictionary.h"
#include "font/type1_font.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/free_space.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"
#include "tests/editor/dialog_test_support.h"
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

using tessaril_test::DlgText;
using tessaril_test::PressDlgItem;

// The text replaced in a field as the user types it (pastes it, where the
// keyboard has no key for a character).
void Type(HWND dlg, int id, const std::string& text) {
    SetFocus(GetDlgItem(dlg, id));
    // Selects the whole text, so that what follows replaces it and is not inserted into it.
    SendDlgItemMessage(dlg, id, EM_SETSEL, 0, -1);
    // Bytes of a multi-byte UTF-8 character are negative where char is signed, so one such byte
    // sends the whole text down the paste branch.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
    // An empty text has no keys to type; Delete removes the selection instead.
    if (text.empty())
        hl::PressKey(VK_DELETE);
    else if (ascii)
        hl::TypeText(text.c_str());
    else
        SetDlgItemText(dlg, id, text.c_str());
    // The keys are delivered here, so a caller can read the field or press a button right after.
    hl::RunUntilIdle();
}

// The two number formats differ. A file size gets a single point before its last three digits, so
// 1234567 reads "1234.567", while free memory is grouped throughout.
TEST(FileInfoTexts, SizesDatesTimesAndMemoryReadAsShown) {
    EXPECT_EQ(FormatFileSize(45821), "45.821 Bytes");
    EXPECT_EQ(FormatFileSize(999), "999 Bytes");
    EXPECT_EQ(FormatFileSize(1234567), "1234.567 Bytes");
    platform::DateTime when;
    when.year = 1995;
    when.month = 3;
    when.day = 7;
    when.hour = 9;
    when.minute = 5;
    // Day and month have no leading zero, the year is cut to two digits and padded: 1995 gives
    // "95" and 2007 gives "07".
    EXPECT_EQ(FormatFileDate(when), "7.3.95");
    EXPECT_EQ(FormatFileTime(when), "09:05");
    when.year = 2007;
    EXPECT_EQ(FormatFileDate(when), "7.3.07");
    // The argument is in bytes and a KB counts 1000 of them, rounded down: 999999 gives 999, and
    // one byte more gives 1.000.
    EXPECT_EQ(FormatFreeMemory(999999), "999 KB frei");
    EXPECT_EQ(FormatFreeMemory(1000000), "1.000 KB frei");
    EXPECT_EQ(FormatFreeMemory(1234567890), "1.234.567 KB frei");
}

// Opens a real font through the document and lets a test act inside the dialogs the document
// brings up. The helpers register the action first and then make the call that blocks until the
// dialog is closed.
class FontFileDialogs : public tessaril_test::EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        InstallEditorDialogs();
        // The font and its metrics are copied side by side with the same stem, since the tests
        // save and edit; the originals stay as they are.
        fs::path pfb = folder.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
        folder.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
        folder.Copy(UrwFontDir() / "NimbusRoman-Regular.pfb");
        doc = CharDocument::InitWithFontFile();
        ASSERT_EQ(doc->OpenFontFile(pfb.string()), 0);
    }
    void TearDown() override {
        platform::SetFreeSpaceOverride(std::nullopt);
        // The dialogs are registered globally for the document, so they are taken back here, and
        // the document is released before the base class takes down what it set up.
        SetDocumentDialogs(nullptr);
        doc.reset();
        EditorDialogTest::TearDown();
    }
    // The document reports the outcome of this dialog in the message's WParam, whereas
    // ShowFileInfo hands it back as its return value.
    int EditFileParameters(const std::function<void(HWND)>& act) {
        On("FILEPARAMETERS", act);
        owl::Message result{};
        doc->EditFileParameters(result, parent->Handle());
        return static_cast<int>(result.WParam);
    }
    int ShowFileInfo(const std::function<void(HWND)>& act) {
        On("FILEINFO", act);
        owl::Message result{};
        return doc->ShowFileInfo(result, parent->Handle());
    }
    std::string Folder() const { return folder.path().string(); }
    // Looked up anew on each call, so it also fits after a test has put another document in place,
    // as the new font test does.
    EditRecord& Record() { return *doc->GetEditRecord(); }
    FontDictionary& Dictionary() { return *doc->GetFont()->CurrentDictionary; }

    tessaril_test::ScratchFolder folder{"file-info"};
    std::unique_ptr<CharDocument> doc;
};

TEST_F(FontFileDialogs, FileInfoShowsTheFontsFilesCountsAndNames) {
    // Taken from the disk, so the expected size follows the font file in use.
    const int64_t size = fs::file_size(folder.path() / "NimbusSans-Regular.pfb");
    platform::SetFreeSpace64Override(uint64_t{12345678901}); // more than 32 bits hold
    EXPECT_EQ(ShowFileInfo([&](HWND dlg) {
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_PFB_PATH), Folder() + "/NimbusSans-Regular.pfb");
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_PFM_PATH), Folder() + "/NimbusSans-Regular.pfm");
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_PFB_SIZE), FormatFileSize(size));
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_GLYPHS),
                            std::to_string(doc->GetFont()->GlyphCount));
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_FONTNAME), "NimbusSans-Regular");
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_FULLNAME), "Nimbus Sans");
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_FAMILYNAME), "Nimbus Sans");
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_MENUNAME), Record().FaceName);
                  // The figure before the percent sign depends on the machine, so just the wording
                  // is compared.
                  EXPECT_NE(DlgText(dlg, IDC_INFO_SYSTEM).find("% free"), std::string::npos);
                  // 12345678901 bytes divided by 1000 give 12345678. Cut to 32 bits the value
                  // would be 3755744309 and would read "3.755.744".
                  EXPECT_EQ(DlgText(dlg, IDC_INFO_MEMORY), "12.345.678 KB frei");
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_FILEHEADER)));
                  PressDlgItem(dlg, IDCANCEL);
              }),
              IDCANCEL);
    // Looking at the facts and leaving by Cancel must not mark the font as changed.
    EXPECT_EQ(doc->GetFont()->FontModified, 0);
}

TEST_F(FontFileDialogs, FileInfoOfANewFontHasNoFiles) {
    // Replaces the document the fixture opened from disk, so that none of its paths or dates can
    // show up in the dialog.
    doc = CharDocument::InitWithNewFont();
    ASSERT_EQ(doc->CreateNewFont(Folder() + "/noname.pfb"), 0);
    // Puts the record in the state of a font not yet saved; the path field then carries a remark
    // and the size and date fields stay blank.
    Record().Untitled = 1;
    ShowFileInfo([&](HWND dlg) {
        EXPECT_EQ(DlgText(dlg, IDC_INFO_PFB_PATH), "File is not saved");
        EXPECT_EQ(DlgText(dlg, IDC_INFO_PFB_SIZE), "");
        EXPECT_EQ(DlgText(dlg, IDC_INFO_PFM_DATE), "");
        // Without a file there is no header to open.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_FILEHEADER)));
        PressDlgItem(dlg, IDCANCEL);
    });
}

TEST_F(FontFileDialogs, FileInfoRefusesBadFieldsAndStoresNothingUntilAllAreValid) {
    // Each case fills both names. The first FontName has 28 characters and passes, the second has
    // 30 and is refused; for menu names 30 pass and 31 are refused. A FontName of nothing but
    // blanks counts as empty, while a blank between words has its own message.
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
        // Read again for each case, since an accepted case changes the names that the next one
        // starts from.
        const std::string before = Dictionary().FontName;
        const std::string menuBefore = Record().FaceName;
        platform::test::ClearMessageBoxRecords();
        if (c.message)
            platform::test::AnswerMessageBox("Invalid input", IDOK);
        int result = ShowFileInfo([&](HWND dlg) {
            Type(dlg, IDC_INFO_FONTNAME, c.fontName);
            Type(dlg, IDC_INFO_MENUNAME, c.menuName);
            PressDlgItem(dlg, IDOK);
            // After a refusal the dialog stays open with the input. It has to be cancelled here,
            // or ShowFileInfo would not return.
            if (c.message) {
                EXPECT_TRUE(IsWindow(dlg));
                PressDlgItem(dlg, IDCANCEL);
            }
        });
        const auto& boxes = platform::test::MessageBoxRecords();
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LoadText(c.message));
            // Both names are compared even where just one was bad: nothing is stored until all
            // fields have passed.
            EXPECT_EQ(Dictionary().FontName, before);
            EXPECT_EQ(Record().FaceName, menuBefore);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(Dictionary().FontName, c.fontName);
            // The FontName is held twice, in the dictionary and in the edit record, and both must
            // follow the edit.
            EXPECT_EQ(Record().FontNameString, c.fontName);
            EXPECT_EQ(Record().FaceName, c.menuName);
            EXPECT_EQ(doc->GetFont()->FontModified, 1);
        }
    }
}

// Uses texts that are awkward in a Type 1 file: a character outside ASCII, single parentheses and
// an emptied field. FreeType then reads the saved font as an independent judge.
TEST_F(FontFileDialogs, EditedTextsAreSavedIntoAFontThatStillParses) {
    ShowFileInfo([&](HWND dlg) {
        Type(dlg, IDC_INFO_NOTICE, "\xC2\xA9 2026 (Tessaril");
        Type(dlg, IDC_INFO_FULLNAME, "  Nimbus Sans) Test  ");
        Type(dlg, IDC_INFO_FAMILYNAME, "");
        PressDlgItem(dlg, IDOK);
    });
    // Font texts are Windows-1252 bytes; blanks around names go.
    EXPECT_EQ(Dictionary().Notice, "\xA9 2026 (Tessaril");
    EXPECT_EQ(Dictionary().FullName, "Nimbus Sans) Test");
    // Emptying the family name removes the entry as a whole and does not leave an empty text
    // behind.
    EXPECT_FALSE(Dictionary().FamilyNamePresent);
    const std::string copy = Folder() + "/Saved.pfb";
    ASSERT_EQ(doc->GetFont()->WritePfb(copy), 0);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(copy, bytes));
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so the bytes must live until the face is
    // closed.
    EXPECT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                 static_cast<FT_Long>(bytes.size()), 0, &face),
              0);
    if (face) {
        PS_FontInfoRec info;
        EXPECT_EQ(FT_Get_PS_Font_Info(face, &info), 0);
        // A lone parenthesis would upset the nesting of a PostScript string, so the file has a
        // backslash before it. FreeType hands the text back with that backslash, while the
        // dictionary holds it without.
        EXPECT_STREQ(info.full_name, "Nimbus Sans\\) Test");
        EXPECT_STREQ(info.notice, "\xA9 2026 \\(Tessaril");
        EXPECT_EQ(face->num_glyphs, doc->GetFont()->GlyphCount + 0);
        // The face is released before the library it belongs to.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    // Shown again as the user typed it.
    ShowFileInfo([&](HWND dlg) {
        EXPECT_EQ(DlgText(dlg, IDC_INFO_NOTICE), "\xC2\xA9 2026 (Tessaril");
        PressDlgItem(dlg, IDCANCEL);
    });
}

// Two runs of the dialog: the first switches an option and cancels, the second switches another
// and accepts. Options are kept after both, the chosen path just after OK.
TEST_F(FontFileDialogs, SaveAsOffersTheFontsFileAndKeepsTheOptionsEitherWay) {
    // Sets a known start, so that the one press below is sure to turn the option on.
    settings.MakeAFMFile = 0;
    std::string chosen;
    On("FILESAVEAS", [&](HWND dlg) {
        EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), "NimbusSans-Regular.pfb");
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SAVE_EXPAND_NAME), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SAVE_AFM), BST_UNCHECKED);
        PressDlgItem(dlg, IDC_SAVE_AFM);
        PressDlgItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(Dialogs().RunFileSaveAsDialog(parent->Handle(), Record(), doc->GetFont(),
                                            Folder() + "/*.pfb", chosen),
              IDCANCEL);
    // Cancel gives up the file name but not the check box, which goes to the settings either way.
    EXPECT_EQ(settings.MakeAFMFile, 1);
    EXPECT_EQ(chosen, "");
    On("FILESAVEAS", [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SAVE_AFM), BST_CHECKED);
        // Turns name expansion off, so the typed name is taken as it is; with it on, a short name
        // is padded with underscores, as the next test shows.
        PressDlgItem(dlg, IDC_SAVE_EXPAND_NAME);
        Type(dlg, ID_FILE_NAME, "Copy Of Sans");
        PressDlgItem(dlg, IDOK);
    });
    EXPECT_EQ(Dialogs().RunFileSaveAsDialog(parent->Handle(), Record(), doc->GetFont(),
                                            Folder() + "/*.pfb", chosen),
              IDOK);
    // The name keeps its case and gets the extension.
    EXPECT_EQ(chosen, Folder() + "/Copy Of Sans.pfb");
    EXPECT_EQ(settings.ExpandFileName, 0);
}

// Saves to another folder by typing a full path, saves again, and then types a folder that does
// not exist. After each save the record must name the files that were really written, because a
// plain Save relies on it.
TEST_F(FontFileDialogs, SaveAsToATypedFullPathWritesThereAndNamesTheFilesWritten) {
    tessaril_test::ScratchFolder other("save-as-elsewhere");
    settings.RequestFileSave = 0;
    settings.MakeAFMFile = 0;
    const std::string typed = other.path().string() + "/Copy.pfb";
    On("FILESAVEAS", [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SAVE_EXPAND_NAME), BST_CHECKED);
        // Typed over the offered name, as the dialog opens with it.
        EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), "NimbusSans-Regular.pfb");
        // Typed without setting the focus or a selection first: the dialog must open with the name
        // field active and its text selected.
        hl::TypeText(typed.c_str());
        hl::RunUntilIdle();
        EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), typed);
        // Return stands for the default button, so OK is reached by keyboard alone.
        hl::PressKey(VK_RETURN);
    });
    owl::Message result{};
    // No question: the folder is there (an unanswered box would end the test).
    EXPECT_EQ(doc->SaveFontFileAs(result, parent->Handle()), 1);
    // Only the name is padded; the folder is the one typed.
    const fs::path pfb = other.path() / "Copy____.pfb";
    // "Copy" has four letters and is filled up with underscores to eight, "Copy____"; the metrics
    // file gets the same stem.
    EXPECT_TRUE(fs::exists(pfb));
    EXPECT_TRUE(fs::exists(other.path() / "Copy____.pfm"));
    // The font came from this folder; a file here would mean that the typed folder had been
    // ignored.
    EXPECT_FALSE(fs::exists(folder.path() / "Copy____.pfb"));
    EXPECT_EQ(Record().PfbPath, pfb.string());
    EXPECT_EQ(Record().PfmPath, (other.path() / "Copy____.pfm").string());
    EXPECT_TRUE(platform::test::MessageBoxRecords().empty());
    // A later Save goes to the same files without asking.
    const auto written = fs::last_write_time(pfb);
    EXPECT_EQ(doc->SaveFontFile(result, parent->Handle()), 1);
    EXPECT_TRUE(platform::test::MessageBoxRecords().empty());
    // Equal times are accepted, as both saves may fall within one step of the file system's clock.
    EXPECT_GE(fs::last_write_time(pfb), written);

    // A folder that is not there: the user may take the current one (the
    // folder listed last); the record and later saves then name the files
    // where they were written.
    On("FILESAVEAS", [&](HWND) {
        hl::TypeText("/no-such-folder-here/Other.pfb");
        hl::PressKey(VK_RETURN);
    });
    // The missing folder is asked about twice, first for the font and then for the metrics, so two
    // answers are queued in that order.
    platform::test::AnswerMessageBox("Path not found for PFB file", IDOK);
    platform::test::AnswerMessageBox("PFM file not found", IDOK);
    EXPECT_EQ(doc->SaveFontFileAs(result, parent->Handle()), 1);
    // "Other" gets three underscores to reach eight characters. The file lands in the folder of
    // the save before, not in the one the font was opened from.
    const fs::path other2 = other.path() / "Other___.pfb";
    EXPECT_TRUE(fs::exists(other2));
    EXPECT_EQ(Record().PfbPath, other2.string());
    EXPECT_EQ(Record().PfmPath, (other.path() / "Other___.pfm").string());
    EXPECT_EQ(Record().DocumentTitle, "Other___");
    // Removes the two boxes answered above, so that the last check speaks for the plain Save
    // alone.
    platform::test::ClearMessageBoxRecords();
    EXPECT_EQ(doc->SaveFontFile(result, parent->Handle()), 1);
    EXPECT_TRUE(platform::test::MessageBoxRecords().empty());
}

// Checks the two text readers without a dialog: which numbers a stem list keeps, and the two forms
// in which a blue scale may be typed.
TEST(FileParameterTexts, StemSnapsAndBlueScaleReadAsTyped) {
    // Commas, blanks and the letter x all separate numbers. 20000 and 0 are dropped as out of
    // range, 91.6 is rounded to 92, and the result is sorted with its duplicate kept.
    StemSnapList snaps = ReadStemSnapText("120, 88x92 20000 0 91.6");
    EXPECT_EQ(std::vector<int16_t>(snaps.Values, snaps.Values + snaps.Count),
              (std::vector<int16_t>{88, 92, 92, 120}));
    EXPECT_EQ(ReadStemSnapText("13 12 11 10 9 8 7 6 5 4 3 2 1").Count, 12);
    // Thirteen numbers for twelve places: the first twelve, 13 down to 2, are taken and then
    // sorted, so the smallest is 2 and the final 1 is lost.
    EXPECT_EQ(ReadStemSnapText("13 12 11 10 9 8 7 6 5 4 3 2 1").Values[0], 2);
    double scale = 0;
    ASSERT_TRUE(ReadBlueScaleText("0.04", scale)); // the real value itself
    EXPECT_DOUBLE_EQ(scale, 0.04);
    ASSERT_TRUE(ReadBlueScaleText("10", scale)); // the integer form
    // The integer form is converted by formula: (10 - 0.49) / 240 is 0.039625, close to the real
    // value 0.04 but not equal to it.
    EXPECT_DOUBLE_EQ(scale, (10 - 0.49) / 240);
    EXPECT_FALSE(ReadBlueScaleText("x", scale));
}

TEST_F(FontFileDialogs, FileParameterShowsTheFontsValuesAndAWeightChangeEndsWithOk) {
    // A copy by value, because the dialog writes into the dictionary itself.
    FontDictionary before = Dictionary();
    EXPECT_EQ(EditFileParameters([&](HWND dlg) {
                  EXPECT_EQ(DlgText(dlg, IDC_PARAM_WEIGHT), before.Weight);
                  EXPECT_EQ(DlgText(dlg, IDC_PARAM_ANGLE), "0.0");
                  EXPECT_EQ(DlgText(dlg, IDC_PARAM_UNDERLINE_POSITION), "-151");
                  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PARAM_PROPORTIONAL), BST_CHECKED);
                  // The first zone is read next, so there must be one.
                  ASSERT_GT(before.BlueValues.Count, 0);
                  EXPECT_EQ(DlgText(dlg, IDC_PARAM_ZONE_FIRST),
                            std::to_string(before.BlueValues.Pairs[0][0]));
                  // The field shows an integer while the font holds a real number. Reading it back
                  // would not give the same value, which is why an untouched field must leave
                  // BlueScale as it was.
                  EXPECT_EQ(DlgText(dlg, IDC_PARAM_BLUESCALE),
                            std::to_string(before.BlueScaleInteger()));
                  Type(dlg, IDC_PARAM_WEIGHT, "Book");
                  PressDlgItem(dlg, IDOK);
              }),
              1); // done
    const FontDictionary& d = Dictionary();
    EXPECT_EQ(d.Weight, "Book");
    EXPECT_EQ(doc->GetFont()->FontModified, 1);
    // What was not touched keeps the file's own values exactly.
    EXPECT_EQ(d.BlueScale, before.BlueScale);
    EXPECT_EQ(d.ItalicAngle, before.ItalicAngle);
    EXPECT_EQ(d.StemSnapH.Count, before.StemSnapH.Count);
    EXPECT_EQ(d.BlueValues.Count, before.BlueValues.Count);
    EXPECT_EQ(d.IsFixedPitch, before.IsFixedPitch);
    // The font's zones stay in its own order (not sorted) while no row is
    // edited, and OK without a change is no change.
    FontDictionary& font = Dictionary();
    // Two zones with the higher one first. They are put straight into the dictionary, so that the
    // dialog meets an order it would not have made itself.
    font.BlueValues.Count = 2;
    font.BlueValues.Pairs[0][0] = 729;
    font.BlueValues.Pairs[0][1] = 741;
    font.BlueValues.Pairs[1][0] = 709;
    font.BlueValues.Pairs[1][1] = 723;
    // The weight change above left this at 1; it is cleared so that the following OK is judged
    // alone.
    doc->GetFont()->FontModified = 0;
    EditFileParameters([&](HWND dlg) { PressDlgItem(dlg, IDOK); });
    EXPECT_EQ(doc->GetFont()->FontModified, 0);
    // Sorting would have put 709 in front.
    EXPECT_EQ(font.BlueValues.Pairs[0][0], 729);
}

// Goes to both sides of each limit: values just outside are refused, values on or within it are
// stored. A valid new weight is typed along with each one, to show whether anything was stored.
TEST_F(FontFileDialogs, FileParameterRefusesValuesOutOfRangeAndStoresNothingThen) {
    struct Case {
        int field;
        const char* typed;
        UINT message; // 0: accepted
    } cases[] = {
        {IDC_PARAM_ANGLE, "91", IDS_PARAM_BAD_ANGLE},
        {IDC_PARAM_ANGLE, "x", IDS_PARAM_BAD_ANGLE},
        {IDC_PARAM_UNIQUEID, "16777216", IDS_PARAM_BAD_UNIQUEID},
        {IDC_PARAM_UNDERLINE_POSITION, "-501", IDS_PARAM_BAD_UNDERLINE_POSITION},
        {IDC_PARAM_UNDERLINE_THICKNESS, "-1", IDS_PARAM_BAD_UNDERLINE_THICKNESS},
        {IDC_PARAM_ZONE_FIRST + 10, "-20", IDS_PARAM_ZONES_OVERLAP},
        {IDC_PARAM_ANGLE, "15", 0},
        {IDC_PARAM_UNIQUEID, "16777215", 0},
        {IDC_PARAM_UNDERLINE_POSITION, "-500", 0},
        {IDC_PARAM_UNDERLINE_THICKNESS, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " '" + c.typed + "'");
        // Compared after a refusal: the weight was valid, yet it must not get into the font while
        // another field is bad.
        const std::string weight = Dictionary().Weight;
        platform::test::ClearMessageBoxRecords();
        if (c.message)
            platform::test::AnswerMessageBox("Invalid value", IDOK);
        EditFileParameters([&](HWND dlg) {
            Type(dlg, IDC_PARAM_WEIGHT, "Changed");
            Type(dlg, c.field, c.typed);
            PressDlgItem(dlg, IDOK);
            // The refused dialog is still open and needs a second button to end.
            if (c.message)
                PressDlgItem(dlg, IDCANCEL);
        });
        const auto& boxes = platform::test::MessageBoxRecords();
        // Asserted before the box is read, so that an absent message fails here and is not read
        // past the end of the list.
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0].text, LoadText(c.message));
            EXPECT_EQ(Dictionary().Weight, weight);
        } else {
            EXPECT_EQ(Dictionary().Weight, "Changed");
        }
    }
    const FontDictionary& d = Dictionary();
    // The dialog shows the slant to the right as positive, the font stores it as negative, so 15
    // typed becomes -15.
    EXPECT_EQ(d.ItalicAngle, -15);
    // The largest number 24 bits can hold, 2^24 - 1; one more was refused above.
    EXPECT_EQ(d.UniqueID, 16777215);
    EXPECT_EQ(d.UnderlinePosition, -500);
    EXPECT_EQ(d.UnderlineThickness, 0);
    EXPECT_EQ(LoadText(IDS_PARAM_BAD_ANGLE),
              "Invalid value.\r\n\n- Angle Y must be a number between -90 and +90.");
}

// The next or previous list in the zone list box, chosen by key.
void ChooseZoneList(HWND dlg, UINT key) {
    // A key goes to the window with the focus, so the list box needs it first. After the key has
    // been handled, the zone rows show the other list.
    SetFocus(GetDlgItem(dlg, IDC_PARAM_ZONE_LIST));
    hl::PressKey(key);
    hl::RunUntilIdle();
}

// Edits two zone lists through the same rows, switching between them, and checks that neither
// loses its values and that OK stores both.
TEST_F(FontFileDialogs, FileParameterZonesAreSortedKeptAcrossListsAndStoredOnOk) {
    // Field ids go up by 10 per row and by 1 for the second value: row(2, 1) is the first id plus
    // 11. Rows count from 1.
    auto row = [](int i, int second) { return IDC_PARAM_ZONE_FIRST + 10 * (i - 1) + second; };
    EditFileParameters([&](HWND dlg) {
        // Empties all seven rows, so the font's own zones do not mix with those typed below.
        for (int i = 1; i <= 7; ++i) {
            Type(dlg, row(i, 0), "");
            Type(dlg, row(i, 1), "");
        }
        Type(dlg, row(1, 0), "700");
        Type(dlg, row(1, 1), "720");
        Type(dlg, row(2, 0), "0"); // a pair given top first
        Type(dlg, row(2, 1), "-15");
        Type(dlg, row(3, 0), "500"); // half a row is no zone
        // Other Blues and back: the edited rows stay.
        ChooseZoneList(dlg, VK_DOWN);
        // The second list offers fewer rows than the first, so the sixth is hidden while it is
        // shown.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, row(6, 0))));
        // Goes into the same fields that held the first list's 700 and 720 before the switch.
        Type(dlg, row(1, 0), "-250");
        Type(dlg, row(1, 1), "-230");
        ChooseZoneList(dlg, VK_UP);
        // The rows come back in order and not as typed: the pair 0, -15 was turned round and moved
        // up to row 1, and 700 to 720 is now row 2.
        EXPECT_EQ(DlgText(dlg, row(1, 0)), "-15");
        EXPECT_EQ(DlgText(dlg, row(2, 1)), "720");
        Type(dlg, IDC_PARAM_SNAP_V, "90, 85");
        Type(dlg, IDC_PARAM_BLUESCALE, "0.04");
        // One press clears the box that was checked for this font, which makes it fixed pitch.
        PressDlgItem(dlg, IDC_PARAM_PROPORTIONAL);
        PressDlgItem(dlg, IDOK);
    });
    const FontDictionary& d = Dictionary();
    // Three rows were filled, but the one with just 500 has no second value and is dropped.
    ASSERT_EQ(d.BlueValues.Count, 2);
    EXPECT_EQ(d.BlueValues.Pairs[0][0], -15);
    EXPECT_EQ(d.BlueValues.Pairs[0][1], 0);
    EXPECT_EQ(d.BlueValues.Pairs[1][0], 700);
    // The other list was on display when OK was pressed, so these values come from what was kept
    // at the switch.
    ASSERT_EQ(d.OtherBlues.Count, 1);
    EXPECT_EQ(d.OtherBlues.Pairs[0][0], -250);
    ASSERT_EQ(d.StemSnapV.Count, 2);
    // Typed as 90, 85 and stored in ascending order.
    EXPECT_EQ(d.StemSnapV.Values[0], 85);
    EXPECT_DOUBLE_EQ(d.BlueScale, 0.04);
    // The entry must be present as well as true, or the value would not count as given in the
    // font.
    EXPECT_TRUE(d.IsFixedPitchPresent);
    EXPECT_TRUE(d.IsFixedPitch);
}

} // namespace
