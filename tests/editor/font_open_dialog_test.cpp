// File > Open's font dialog as the user drives it: files picked by a click,
// by a typed path, folder or mask; damaged and multiple master files named
// as such; the file header dialog and the font browser opened from it.
#include "editor/font_open_dialog.h"

#include "common/private_messages.h"
#include "common/progress_dialog.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "editor/file_dialog_ids.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"
#include "tests/editor/dialog_test_support.h"
#include "tests/support/t1utils.h"
#include "tests/support/test_env.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace hl = platform::headless;
namespace fs = std::filesystem;
using tessaril_test::UrwFontDir;

namespace {

using tessaril_test::DlgText;
using tessaril_test::PressDlgItem;

// A click on a list's entry, found by its text, as the user makes it.
void ClickEntry(HWND dlg, int list, const std::string& text, int clicks = 1) {
    // Works by screen position rather than by setting the selection, so the list sends its own
    // notifications to the dialog. An ASSERT here leaves only this helper; the calling step
    // carries on.
    HWND box = GetDlgItem(dlg, list);
    // A start index of -1 searches the whole list from the top. A text that is absent gives
    // LB_ERR, which is negative and trips the ASSERT below.
    LRESULT index = SendMessage(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(index, 0) << text;
    // Scrolls the entry into view first: the rectangle of an entry outside the visible part would
    // put the click outside the box.
    SendMessage(box, LB_SETTOPINDEX, index, 0);
    RECT r{};
    SendMessage(box, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(box, &p);
    // No time passes between the clicks, so two of them count as a double click.
    for (int i = 0; i < clicks; ++i)
        hl::Click(p.x, p.y);
    hl::RunUntilIdle();
    // Moves the clock on, so that a following ClickEntry is a new single click and not the second
    // half of a double click.
    hl::Advance(600);
}

// Typed into the name box, replacing what it holds, then Enter; the
// dialog's loop takes the keys once the step returns.
void TypeName(HWND dlg, const std::string& text) {
    // Typed keys go to the window with the focus, so the name box must have it first.
    SetFocus(GetDlgItem(dlg, ID_FILE_NAME));
    // 0 to -1 selects the whole text, so the first character typed replaces it.
    SendDlgItemMessage(dlg, ID_FILE_NAME, EM_SETSEL, 0, -1);
    hl::TypeText(text.c_str());
    // Nothing has been acted on when this returns. Checks of what Enter did belong in the next
    // step given to Run, not after this call in the same one.
    hl::PressKey(VK_RETURN);
}

// The lines of the font list, as it shows them.
std::vector<std::string> BrowserLines(HWND dlg) {
    std::vector<std::string> lines;
    int n = static_cast<int>(SendDlgItemMessage(dlg, IDC_BROWSER_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT is not told the size of the buffer, so a line has to fit in 255 characters
        // and its terminator.
        char line[256] = {};
        SendDlgItemMessage(dlg, IDC_BROWSER_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        lines.push_back(line);
    }
    return lines;
}

// Builds the opening segment of a PFB file: the marker 0x80, type 1 for clear text, the length in
// four bytes with the lowest first, then the text. A text of 300 bytes gets the length bytes 2C 01
// 00 00. No encrypted segment or end marker follows, so the result serves for reading the header
// only.
std::string PfbStart(const std::string& clear) {
    std::string s = {'\x80', '\x01'};
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(clear.size() >> (8 * i) & 0xFF);
    return s + clear;
}

// Gives each test its own folder with five PFB files at the top: two real fonts, and one each that
// is damaged, multiple master and cut short. Counts and list positions in the tests rest on this
// set, so a file added here changes them.
class FontOpenDialog : public tessaril_test::EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        folder.Copy(UrwFontDir() / "NimbusRoman-Regular.pfb");
        folder.Copy(UrwFontDir() / "NimbusSans-Bold.pfb");
        // The subfolder holds a single font, so a listing of it can be told from the parent's by
        // its count.
        fs::create_directory(folder.path() / "More");
        folder.Copy(UrwFontDir() / "URWGothic-Book.pfb", "More/URWGothic-Book.pfb");
        // The segment's length is right, but the text breaks off straight after the font name,
        // without its def. The tests expect this to count as no Type 1 font and to be left out of
        // the font list.
        std::ofstream(folder.path() / "Damaged.pfb", std::ios::binary)
            << PfbStart("%!PS-AdobeFont-1.0: X\n/FontInfo 1 dict\n/FontName /X");
        // The /Blend entry marks the multiple master font. The open dialog offers no use of it,
        // yet the font list shows it under its name MM.
        std::ofstream(folder.path() / "Multi.pfb", std::ios::binary)
            << PfbStart("%!PS\n/FontInfo /FontName /MM def /Blend 3 dict\n");
        // Four bytes in all, fewer than the six of a segment header, so the length field itself is
        // cut off.
        std::ofstream(folder.path() / "Short.pfb", std::ios::binary) << "\x80\x01%!";
        // The only file that *.txt matches, and one that *.pfb passes over.
        std::ofstream(folder.path() / "notes.txt") << "x";
    }
    // Runs the open dialog on the folder's *.pfb; each step works in it in turn.
    int Run(std::vector<std::function<void(HWND)>> steps, const std::string& preselect = "") {
        // The dialog gets the address of this string: the mask goes in and the chosen file comes
        // out. Setting it afresh lets one test call Run more than once.
        path = Folder() + "/*.pfb";
        // The steps are registered before Execute, since that call returns only when the dialog
        // has closed. The last step must therefore close it or type something that does.
        for (const auto& step : steps)
            On("FILEOPEN", step);
        FileOpenDialog dialog(parent.get(), "FILEOPEN", &path, preselect, &position);
        return dialog.Execute();
    }
    // The tests join names to this with "/". The header dialog and the browser are given the
    // folder with that separator at its end.
    std::string Folder() const { return folder.path().string(); }

    tessaril_test::ScratchFolder folder{"open-dialog"};
    std::string path;
    // Handed to the dialog by address, so it is kept in the fixture, which outlives each run.
    DialogPosition position;
};

TEST_F(FontOpenDialog, ClickingAFileNamesItsFontAndOkOpensIt) {
    EXPECT_EQ(Run({[&](HWND dlg) {
                  EXPECT_EQ(DlgText(dlg, ID_FOLDER_TEXT), Folder());
                  // No recent files: the name box offers the mask.
                  EXPECT_EQ(SendDlgItemMessage(dlg, ID_FILE_NAME, CB_GETCOUNT, 0, 0), 1);
                  // With only a mask in the name box there is no font to test yet.
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_TEST)));
                  ClickEntry(dlg, ID_FILE_LIST, "NimbusSans-Bold.pfb");
                  // This name comes from inside the file, so it has no extension; the name box
                  // below shows the file's own name.
                  EXPECT_EQ(DlgText(dlg, IDC_OPEN_FONTNAME), "NimbusSans-Bold");
                  EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), "NimbusSans-Bold.pfb");
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_TEST)));
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_FILEHEADER)));
                  // The copy can be written to, so the read-only mark stays hidden. The next test
                  // covers the opposite case.
                  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_OPEN_READONLY)));
                  PressDlgItem(dlg, IDOK);
              }}),
              IDOK);
    // The path keeps its case: the file system tells names apart by it.
    EXPECT_EQ(path, Folder() + "/NimbusSans-Bold.pfb");
}

TEST_F(FontOpenDialog, FilesThatAreNoFontsAreNamedAsSuch) {
    // Takes away the right to write but leaves the right to read: the font should be marked
    // read-only and still be usable.
    fs::permissions(folder.path() / "NimbusRoman-Regular.pfb", fs::perms::owner_read);
    // One file to click with what the dialog should then show: the text in place of the font name,
    // whether Test and File Header are enabled, and whether the read-only mark is visible.
    struct Case {
        const char* file;
        std::string shown;
        bool usable;
        bool readOnly;
    } cases[] = {
        {"Damaged.pfb", LoadText(IDS_PEEK_NOT_TYPE1), false, false},
        {"Short.pfb", LoadText(IDS_PEEK_NOT_TYPE1), false, false},
        {"Multi.pfb", LoadText(IDS_PEEK_MULTIPLE_MASTER), false, false},
        {"NimbusRoman-Regular.pfb", "NimbusRoman-Regular", true, true},
    };
    EXPECT_EQ(Run({[&](HWND dlg) {
                  // The usable font comes last, after three refused files in the same dialog, so
                  // the buttons have to be enabled again and not just left as they were.
                  for (const Case& c : cases) {
                      SCOPED_TRACE(c.file);
                      ClickEntry(dlg, ID_FILE_LIST, c.file);
                      EXPECT_EQ(DlgText(dlg, IDC_OPEN_FONTNAME), c.shown);
                      EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_TEST)), c.usable);
                      EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_FILEHEADER)), c.usable);
                      EXPECT_EQ(IsWindowVisible(GetDlgItem(dlg, IDC_OPEN_READONLY)) != 0,
                                c.readOnly);
                  }
                  PressDlgItem(dlg, IDCANCEL);
              }}),
              IDCANCEL);
    // The cases compare with the same resource that the dialog uses and would pass with a wrong
    // text in it; this fixes the wording itself.
    EXPECT_EQ(LoadText(IDS_PEEK_MULTIPLE_MASTER), "> File is a multiple master font <");
}

TEST_F(FontOpenDialog, AFontThatGivesItsNameBeforeFontInfoIsNamedAndListed) {
    // As Computer Modern and other fonts do: /FontName first.
    fs::path pfb = tessaril_test::EditedUrwFont(
        folder.path() / "NameFirst.pfb", "NimbusSans-Regular", [](std::string& s) {
            // The match takes in the line break, so the whole line moves and no blank one stays
            // behind.
            const std::string line = "/FontName /NimbusSans-Regular def\n";
            size_t at = s.find(line);
            ASSERT_NE(at, std::string::npos);
            // Erased before /FontInfo is looked up, because removing the line shifts the positions
            // of what follows it.
            s.erase(at, line.size());
            s.insert(s.find("/FontInfo"), line);
        });
    ASSERT_FALSE(pfb.empty());
    // Proves the premise on the finished file. The ASSERT inside the lambda ends only the lambda,
    // so an edit that failed there is caught here by the unchanged order.
    ASSERT_LT(tessaril_test::Disassembled(pfb).find("/FontName"),
              tessaril_test::Disassembled(pfb).find("/FontInfo"));
    std::vector<std::string> lines;
    // Registered before Run, since the browser opens from within the open dialog's step, while Run
    // is still busy.
    On("FONTBROWSER", [&](HWND dlg) {
        lines = BrowserLines(dlg);
        PressDlgItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(Run({[&](HWND dlg) {
                  ClickEntry(dlg, ID_FILE_LIST, "NameFirst.pfb");
                  EXPECT_EQ(DlgText(dlg, IDC_OPEN_FONTNAME), "NimbusSans-Regular");
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_TEST)));
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_FILEHEADER)));
                  // The browser opens, is read and is cancelled within this press; the open dialog
                  // is still there for the next one.
                  PressDlgItem(dlg, IDC_OPEN_FONTLIST);
                  PressDlgItem(dlg, IDCANCEL);
              }}),
              IDCANCEL);
    // The list holds the folder's other fonts too, so just this line is looked for. A line is the
    // font name, a tab and the file name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "NimbusSans-Regular\tNameFirst.pfb"),
              lines.end());
}

// Each step begins by checking what the name typed at the end of the step before has done. Only
// the fourth name is a file that exists, so the dialog stays open through the first three.
TEST_F(FontOpenDialog, OkTakesTheTypedNameFolderOrMask) {
    auto listed = [](HWND dlg) { return SendDlgItemMessage(dlg, ID_FILE_LIST, LB_GETCOUNT, 0, 0); };
    EXPECT_EQ(Run({[&](HWND dlg) { TypeName(dlg, "More"); },
                   [&](HWND dlg) {
                       // A folder lists it and the dialog stays.
                       EXPECT_EQ(DlgText(dlg, ID_FOLDER_TEXT), Folder() + "/More");
                       EXPECT_EQ(listed(dlg), 1);
                       // A full path, because the dialog is now in More and a bare mask would
                       // apply there.
                       TypeName(dlg, Folder() + "/*.txt");
                   },
                   [&](HWND dlg) {
                       // A mask lists what it matches.
                       EXPECT_EQ(DlgText(dlg, ID_FOLDER_TEXT), Folder());
                       EXPECT_EQ(listed(dlg), 1);
                       TypeName(dlg, "Missing");
                   },
                   [&](HWND dlg) {
                       // A file that is not there is refused.
                       EXPECT_EQ(DlgText(dlg, IDC_OPEN_FONTNAME), LoadText(IDS_PEEK_NOT_FOUND));
                       // The refused name is left in the box for the user to correct.
                       EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), "Missing");
                       // A name without extension is a PFB.
                       TypeName(dlg, "More/URWGothic-Book");
                   }}),
              IDOK);
    // The relative name was resolved against the folder that the mask step went back to. Resolved
    // against More it would have given More/More.
    EXPECT_EQ(path, Folder() + "/More/URWGothic-Book.pfb");
    // A typed full path wins over the list's selection.
    EXPECT_EQ(Run({[&](HWND dlg) {
                  ClickEntry(dlg, ID_FILE_LIST, "NimbusSans-Bold.pfb");
                  TypeName(dlg, Folder() + "/NimbusRoman-Regular.pfb");
              }}),
              IDOK);
    EXPECT_EQ(path, Folder() + "/NimbusRoman-Regular.pfb");
}

TEST_F(FontOpenDialog, RecentFilesAndTheOfferedNameAreSelectedAtStart) {
    // Slot 1 is left empty on purpose, between two slots in use.
    settings.OldFile[0] = Folder() + "/More/URWGothic-Book.pfb";
    settings.OldFile[2] = Folder() + "/NimbusSans-Bold.pfb";
    // Counts the slots up to the last one in use, the empty one included.
    settings.OldFiles = 3;
    EXPECT_EQ(Run({[&](HWND dlg) {
                      // Three slots with one empty make two entries. The mask, which is the single
                      // entry when there are no recent files, is not added to them.
                      EXPECT_EQ(SendDlgItemMessage(dlg, ID_FILE_NAME, CB_GETCOUNT, 0, 0), 2);
                      // The first recent file's folder is listed, the offered name chosen.
                      EXPECT_EQ(DlgText(dlg, ID_FOLDER_TEXT), Folder() + "/More");
                      EXPECT_EQ(DlgText(dlg, IDC_OPEN_FONTNAME), "URWGothic-Book");
                      // The offered name carries no extension, yet its file is selected and usable
                      // without a click.
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_OPEN_TEST)));
                      PressDlgItem(dlg, IDOK);
                  }},
                  "URWGothic-Book"),
              IDOK);
    EXPECT_EQ(path, Folder() + "/More/URWGothic-Book.pfb");
}

TEST_F(FontOpenDialog, FileHeaderShowsTheClearTextOfTheSelectedFile) {
    std::ofstream(folder.path() / "Copyright.pfb", std::ios::binary)
        << PfbStart("%!PS-AdobeFont-1.0: C\n/FontInfo 2 dict\n/Notice (\xA9 1999 URW) def\n"
                    "/FontName /Copyrighted def\ncurrentfile eexec\n");
    std::string header;
    On("FILEHEADER", [&](HWND dlg) {
        header = DlgText(dlg, IDC_HEADER_TEXT);
        EXPECT_EQ(DlgText(dlg, IDC_HEADER_PATH), Folder() + "/Copyright.pfb");
        PressDlgItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(Run({[&](HWND dlg) {
                  ClickEntry(dlg, ID_FILE_LIST, "Copyright.pfb");
                  EXPECT_EQ(DlgText(dlg, IDC_OPEN_FONTNAME), "Copyrighted");
                  PressDlgItem(dlg, IDC_OPEN_FILEHEADER);
                  // Back in the list, with the file still chosen.
                  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, ID_FILE_LIST));
                  EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), "Copyright.pfb");
                  PressDlgItem(dlg, IDCANCEL);
              }}),
              IDCANCEL);
    // The shown text differs from the file in three ways: the leading %! is gone, each line feed
    // has become CR LF as an edit control needs, and the byte A9 has become C2 A9, its UTF-8 form.
    EXPECT_EQ(header, "PS-AdobeFont-1.0: C\r\n/FontInfo 2 dict\r\n/Notice (\xC2\xA9 1999 URW) "
                      "def\r\n/FontName /Copyrighted def\r\ncurrentfile eexec" +
                          LoadText(IDS_HEADER_ENCRYPTED_PART));
}

TEST_F(FontOpenDialog, FileHeaderRefusesMissingFilesAndShowsNonFontsAsSuch) {
    struct Case {
        const char* file;
        // Chooses the path of the case: with null the header dialog must open and no box appear,
        // otherwise the box must appear and the dialog stay away.
        const char* box; // message box text, or null
        std::string shown;
    } cases[] = {
        {"Short.pfb", nullptr, LoadText(IDS_HEADER_NOT_TYPE1)},
        {"notes.txt", nullptr, LoadText(IDS_HEADER_NOT_TYPE1)},
        {"Gone.pfb", "File not found", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case counts its own message boxes, so those of the case before must not remain.
        platform::test::ClearMessageBoxRecords();
        std::string shown;
        bool opened = false;
        if (c.box)
            platform::test::AnswerMessageBox(c.box, IDOK);
        else
            On("FILEHEADER", [&](HWND dlg) {
                opened = true;
                shown = DlgText(dlg, IDC_HEADER_TEXT);
                PressDlgItem(dlg, IDCANCEL);
            });
        // Run directly and not through the open dialog, whose *.pfb list could offer neither the
        // text file nor the missing one.
        FileHeaderDialog dialog(Folder() + "/", c.file, parent.get(), "FILEHEADER", nullptr);
        // A missing file gives the same result as a dialog that was opened and cancelled; the
        // opened flag tells the two apart.
        EXPECT_EQ(dialog.Execute(), IDCANCEL);
        EXPECT_EQ(opened, c.box == nullptr);
        EXPECT_EQ(shown, c.shown);
        const auto& boxes = platform::test::MessageBoxRecords();
        // An ASSERT, because boxes[0] is read below and must exist.
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].text, LoadText(IDS_HEADER_NOT_FOUND));
            EXPECT_TRUE(boxes[0].style & MB_ICONEXCLAMATION);
        }
    }
}

TEST_F(FontOpenDialog, FontListShowsEveryFontOfTheFolderAndTakesTheChosenOne) {
    std::vector<std::string> lines;
    On("FONTBROWSER", [&](HWND dlg) {
        lines = BrowserLines(dlg);
        EXPECT_EQ(DlgText(dlg, IDC_BROWSER_FOLDER), Folder());
        // The file chosen in the open dialog is chosen here too.
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_BROWSER_LIST, LB_GETCURSEL, 0, 0), 2);
        SetDlgItemText(dlg, IDC_SAMPLE_TEXT, "");
        // The double click both chooses the font and closes the browser, so no button is pressed
        // here.
        ClickEntry(dlg, IDC_BROWSER_LIST, "NimbusRoman-Regular\tNimbusRoman-Regular.pfb", 2);
    });
    EXPECT_EQ(Run({[&](HWND dlg) {
                  ClickEntry(dlg, ID_FILE_LIST, "NimbusSans-Bold.pfb");
                  PressDlgItem(dlg, IDC_OPEN_FONTLIST);
                  // Choosing in the browser must not close the open dialog; the lines after this
                  // still work in it.
                  ASSERT_TRUE(IsWindow(dlg));
                  EXPECT_EQ(DlgText(dlg, IDC_OPEN_FONTNAME), "NimbusRoman-Regular");
                  PressDlgItem(dlg, IDOK);
              }}),
              IDOK);
    // Files without a FontName are left out; multiple master fonts are listed.
    EXPECT_EQ(lines, (std::vector<std::string>{"MM\tMulti.pfb",
                                               "NimbusRoman-Regular\tNimbusRoman-Regular.pfb",
                                               "NimbusSans-Bold\tNimbusSans-Bold.pfb"}));
    EXPECT_EQ(path, Folder() + "/NimbusRoman-Regular.pfb");
    // An emptied sample text is kept as the program's name.
    EXPECT_EQ(settings.PreviewString, "Tessaril");
}

// The dialog's sample preview, and its pixels.
HWND SamplePreviewOf(HWND dlg) {
    // Looks through the direct children by class name, and gives 0 when there is no preview among
    // them.
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassName(w, name, sizeof name);
        if (std::string(name) == "SV_PreviewWindow")
            return w;
    }
    return 0;
}
std::vector<uint32_t> Pixels(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    std::vector<uint32_t> px;
    // Row by row, so two results are equal only if the previews have the same number of pixels and
    // the same colour at each place.
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            px.push_back(hl::ClientPixel(w, x, y));
    return px;
}

TEST_F(FontOpenDialog, TestDrawsTheSampleInTheChosenFontAndAnotherFileClearsIt) {
    settings.PreviewString = "Hamburg";
    Run({[&](HWND dlg) {
        HWND preview = SamplePreviewOf(dlg);
        ASSERT_NE(preview, HWND(0));
        // Taken before anything is selected; the blank state that the later pictures are compared
        // with.
        const std::vector<uint32_t> empty = Pixels(preview);
        ClickEntry(dlg, ID_FILE_LIST, "NimbusSans-Bold.pfb");
        PressDlgItem(dlg, IDC_OPEN_TEST);
        const std::vector<uint32_t> bold = Pixels(preview);
        EXPECT_NE(bold, empty) << "the sample is drawn";
        ClickEntry(dlg, ID_FILE_LIST, "NimbusRoman-Regular.pfb");
        EXPECT_EQ(Pixels(preview), empty) << "a new selection clears it";
        PressDlgItem(dlg, IDC_OPEN_TEST);
        const std::vector<uint32_t> roman = Pixels(preview);
        EXPECT_NE(roman, empty);
        // Two differing pictures show that the sample follows the chosen file and is not drawn in
        // one fixed font.
        EXPECT_NE(roman, bold) << "in the font of the file";
        PressDlgItem(dlg, IDCANCEL);
    }});
}

TEST_F(FontOpenDialog, TheFontListDrawsTheSampleOfTheFontTested) {
    settings.PreviewString = "Hamburg";
    // The browser takes both strings by address. With no file name given, the test has to choose
    // an entry itself.
    std::string folderName = Folder() + "/", fileName;
    On("FONTBROWSER", [&](HWND dlg) {
        HWND preview = SamplePreviewOf(dlg);
        ASSERT_NE(preview, HWND(0));
        const std::vector<uint32_t> empty = Pixels(preview);
        ClickEntry(dlg, IDC_BROWSER_LIST, "NimbusSans-Bold\tNimbusSans-Bold.pfb");
        PressDlgItem(dlg, IDC_OPEN_TEST);
        EXPECT_NE(Pixels(preview), empty);
        PressDlgItem(dlg, IDCANCEL);
    });
    FontBrowserDialog browser(&folderName, &fileName, parent.get(), "FONTBROWSER", nullptr);
    EXPECT_EQ(browser.Execute(), IDCANCEL);
}

// The progress box: its bar, and no sample text as the browser has.
bool IsProgressBox(HWND w) {
    // Both conditions are needed: the missing sample text field is what tells this box from the
    // browser.
    return GetDlgItem(w, ID_PROGRESS_BAR) != 0 && GetDlgItem(w, IDC_SAMPLE_TEXT) == 0;
}

TEST_F(FontOpenDialog, CancellingTheBrowsersProgressBoxEndsItWithNothingChosen) {
    // Eleven PFB files: the scan shows its progress box.
    for (int i = 0; i < 6; ++i)
        folder.Copy(UrwFontDir() / "NimbusSans-Bold.pfb", "Copy" + std::to_string(i) + ".pfb");
    // A file name is given so that its clearing after the cancel can be seen.
    std::string folderName = Folder() + "/", fileName = "NimbusSans-Bold.pfb";
    int opened = 0;
    HWND progress = 0;
    bool sawProgressBox = false;
    // The hook only watches: it returns false each time, so no file operation is made to fail. It
    // gives the test a way to act in the middle of the scan, which runs inside Execute.
    platform::SetFileFailureHook([&](platform::FileOp op, const std::string&) {
        // The user presses the box's Cancel while the third file is read.
        if (op == platform::FileOp::Open && ++opened == 3) {
            // Kept for after the scan, to check that the box has been destroyed.
            progress = GetActiveWindow();
            sawProgressBox = IsProgressBox(progress);
            EXPECT_TRUE(platform::test::ClickDlgItem(progress, IDCANCEL));
        }
        return false;
    });
    FontBrowserDialog browser(&folderName, &fileName, parent.get(), "FONTBROWSER", nullptr);
    EXPECT_EQ(browser.Execute(), IDCANCEL);
    // The hook refers to this test's local variables, so it has to be taken out before they go.
    platform::SetFileFailureHook(nullptr);
    EXPECT_TRUE(sawProgressBox);
    EXPECT_FALSE(IsWindow(progress));
    // Cancelling clears the folder as well as the file name, although both were given.
    EXPECT_EQ(folderName, "");
    EXPECT_EQ(fileName, "");
    // Ten show none, and the scan reads them all.
    fs::remove(folder.path() / "Copy0.pfb");
    // The cancelled scan emptied this string, and the same browser object still reads it by
    // address, so it is filled again for the second run.
    folderName = Folder() + "/";
    opened = 0;
    platform::SetFileFailureHook([&](platform::FileOp op, const std::string&) {
        if (op == platform::FileOp::Open) {
            EXPECT_FALSE(IsProgressBox(GetActiveWindow()));
            ++opened;
        }
        return false;
    });
    On("FONTBROWSER", [&](HWND dlg) {
        // Ten PFB files without the damaged and the short one, which have no font name to list:
        // the two real fonts, the multiple master and five copies.
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_BROWSER_LIST, LB_GETCOUNT, 0, 0), 8);
        PressDlgItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(browser.Execute(), IDCANCEL);
    platform::SetFileFailureHook(nullptr);
    // Ten opens for ten files also means that the scan opens none of them twice.
    EXPECT_EQ(opened, 10); // every PFB, short and damaged ones too
    EXPECT_EQ(fileName, "");
}

} // namespace
