// The character document: its life on a shared font, opening a font's files
// with the messages of each failure, and the removal of unused subroutines,
// on copies of URW fonts and fixtures with the committed PFMs.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "font/font_files.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/user.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

using platform::test::AnswerMessageBox;
using platform::test::MessageBoxRecords;

// Every test starts on a fresh headless screen with no boxes recorded.
class CharDocumentTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        platform::test::ClearMessageBoxRecords();
    }
    void TearDown() override { platform::UseHeadlessBackend(640, 480); }
};

// A copy of the font in the folder with a committed PFM beside it.
fs::path CopyWithPfm(const fs::path& pfb, const ScratchFolder& dir,
                     const std::string& pfm = "NimbusSans-Regular") {
    fs::path copy = dir.Copy(pfb);
    // The PFM takes the stem of the copied font, so unusedsubrs.pfb gets unusedsubrs.pfm beside
    // it. The default metrics serve any fixture for which only the presence of a PFM matters, not
    // a match with its glyphs.
    dir.Copy(FixturePath("urw-pfm/" + pfm + ".pfm"), copy.stem().string() + ".pfm");
    return copy;
}

TEST_F(CharDocumentTest, OpensAUrwFontAndScansItsGlyphsSubroutines) {
    ScratchFolder dir("docopen");
    fs::path pfb = CopyWithPfm(UrwFontDir() / "NimbusRoman-Bold.pfb", dir, "NimbusRoman-Bold");
    auto doc = CharDocument::InitWithFontFile();
    Type1Font& font = *doc->GetFont();
    // Before any file is opened the document is already attached to its font as the one view, and
    // its record is the primary one.
    EXPECT_EQ(font.ViewCount(), 1);
    EXPECT_EQ(font.PrimaryRecord, doc->GetEditRecord());
    ASSERT_EQ(doc->OpenFontFile(pfb.string()), 0);
    EXPECT_TRUE(doc->Messages.empty());
    EXPECT_EQ(CurrentEditRecord, doc->GetEditRecord());
    EXPECT_EQ(font.FontLoaded, 1);
    EXPECT_EQ(font.FontModified, 0);
    EXPECT_EQ(font.PfbData, nullptr) << "the loaded text is freed once parsed";
    const EditRecord& r = *doc->GetEditRecord();
    EXPECT_EQ(r.FontNameText, "NimbusRoman-Bold");
    // The centre is kept as eight times the midpoint: (left + right) / 2 * 8 is (left + right) *
    // 4. With edges -100 and 301 that gives 804, exact although the sum is odd.
    EXPECT_EQ(r.BBoxCentreX, (r.FontBBox.left + r.FontBBox.right) * 4);
    EXPECT_EQ(r.BBoxCentreY, (r.FontBBox.top + r.FontBBox.bottom) * 4);
    int callers = 0;
    // One glyph with a called subroutine is enough for the check, so it does not depend on how
    // many glyphs of this font call one.
    for (int i = 0; i < font.GlyphCount; ++i)
        callers += font.GlyphAt(i)->CalledSubrCount() > 0 ? 1 : 0;
    EXPECT_GT(callers, 0) << "each glyph's called subroutines are known after opening";
}

// A window procedure is a plain function and can capture nothing, so the texts it sees go into
// this variable. The test clears it before each open.
std::vector<std::string> StatusTexts;

// lParam carries a pointer to the text, which is copied into a string at once. Messages with
// another wParam are not recorded, and every message still goes on to DefWindowProc.
LRESULT RecordStatusHelp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_STATUSHELP && wParam == 1)
        StatusTexts.push_back(reinterpret_cast<const char*>(lParam));
    return DefWindowProc(window, message, wParam, lParam);
}

// The open command tells the owner's status line what it does and clears
// the text when it ends, opened or not.
TEST_F(CharDocumentTest, OpeningShowsAStatusTextAndClearsItAfterwards) {
    WNDCLASS wc;
    wc.lpfnWndProc = RecordStatusHelp;
    wc.lpszClassName = "StatusOwner";
    RegisterClass(&wc);
    HWND owner =
        CreateWindow("StatusOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, 0, 0, 0, nullptr);
    ScratchFolder dir("docstatus");
    fs::path pfb = CopyWithPfm(UrwFontDir() / "NimbusSans-Regular.pfb", dir);
    // The first round opens a good font, the second fails on a missing file. Both must send the
    // same two texts, which shows that the failing path clears the status line as well.
    for (const fs::path& path : {pfb, dir.path() / "missing.pfb"}) {
        SCOPED_TRACE(path.string());
        StatusTexts.clear();
        auto doc = CharDocument::InitWithFontFile();
        doc->GetEditRecord()->OwnerWindow = owner;
        // The answer is set in both rounds, though only the missing file brings up this box.
        AnswerMessageBox("PFB file not found", IDOK);
        doc->OpenFontFile(path.string());
        EXPECT_EQ(StatusTexts, (std::vector<std::string>{"Opening file...", ""}));
        // The record lets go of the window before the document ends with the round. The window
        // itself is destroyed only after both rounds.
        doc->GetEditRecord()->OwnerWindow = 0;
    }
    DestroyWindow(owner);
}

// A save into a folder that does not exist asks whether to use the current
// folder; OK writes the files there, Cancel writes nothing.
TEST_F(CharDocumentTest, SaveIntoAMissingFolderOffersTheCurrentFolder) {
    ScratchFolder dir("docsavecwd");
    fs::path pfb = CopyWithPfm(UrwFontDir() / "NimbusSans-Regular.pfb", dir);
    auto doc = CharDocument::InitWithFontFile();
    ASSERT_EQ(doc->OpenFontFile(pfb.string()), 0);
    // The current folder belongs to the whole process, so it is remembered here and put back
    // below. Between the change and the return there are only EXPECT checks, which do not leave
    // the function, so a failed check cannot strand later tests in the scratch folder.
    fs::path here = fs::current_path();
    fs::create_directory(dir.path() / "cwd");
    fs::current_path(dir.path() / "cwd");
    // The folder "gone" is never created, so the path is missing for the PFB and the PFM alike.
    // The same .pfb name is passed for both, and the PFM is expected under Out.pfm.
    std::string missing = (dir.path() / "gone" / "Out.pfb").string();
    std::vector<std::string> messages;

    // Cancel at the PFB question ends the save there: the PFM question is not asked, and the one
    // message is the save error.
    AnswerMessageBox("Path not found for PFB file.", IDCANCEL);
    EXPECT_EQ(WriteFontFiles(*doc->GetFont(), missing, missing, messages), SAVE_PFB_FAILED);
    EXPECT_EQ(messages, std::vector<std::string>{SAVE_PFB_ERROR_TEXT});
    EXPECT_TRUE(fs::is_empty(dir.path() / "cwd"));

    // The trailing slash is part of what is compared: the boxes show the folder with it, and the
    // record's path is this string followed by the file name.
    std::string cwd = (dir.path() / "cwd").string() + "/";
    AnswerMessageBox("Path not found for PFB file.", IDOK);
    AnswerMessageBox("PFM file not found on the path specified.", IDOK);
    messages.clear();
    EXPECT_EQ(WriteFontFiles(*doc->GetFont(), missing, missing, messages), SAVE_OK);
    fs::current_path(here);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fs::exists(dir.path() / "cwd" / "Out.pfb"));
    EXPECT_TRUE(fs::exists(dir.path() / "cwd" / "Out.pfm"));
    EXPECT_EQ(doc->GetEditRecord()->PfbPath, cwd + "Out.pfb");
    const auto& boxes = MessageBoxRecords();
    // The records were not cleared between the two saves. Box 0 is the cancelled PFB question, and
    // boxes 1 and 2 are the PFB and PFM questions of the save that went through.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].text, "Path not found for PFB file.\r\nOK to use current path\r\n    \"" +
                                 cwd + "\"\r\n ?");
    EXPECT_EQ(boxes[2].text, "PFM file not found on the path specified.\r\nOK to use current "
                             "path\r\n" +
                                 cwd + "  ?");
    EXPECT_EQ(boxes[2].caption, MESSAGE_CAPTION);
    EXPECT_EQ(boxes[2].style, UINT(MB_OKCANCEL | MB_ICONQUESTION));
}

TEST_F(CharDocumentTest, EachFailedOpenShowsItsMessageAndLeavesNoFont) {
    ScratchFolder dir("docfail");
    // Copied without a PFM beside it, so the missing metrics are the reason this open fails.
    fs::path noPfm = dir.Copy(FixturePath("type1/keysfirst.pfb"), "lonely.pfb");
    struct Case {
        fs::path pfb;
        int stringId;
        const char* caption;
        const char* text;
    };
    // The malformed fonts each get a PFM, so that their failure comes from the font text and not
    // from missing metrics. A null text marks the case whose wording is checked only by its
    // beginning.
    const Case cases[] = {
        {dir.path() / "missing.pfb", 20334, ERROR_CAPTION, "Error:\r\n\n- PFB file not found."},
        {noPfm, 20336, ERROR_CAPTION, "Error:\r\n\n- PFM file not found."},
        {CopyWithPfm(FixturePath("malformed/zero-segment-type.pfb"), dir), 20338, ERROR_CAPTION,
         "Error:\r\n\n- PFB file is invalid."},
        {CopyWithPfm(FixturePath("malformed/multiple-master-blend.pfb"), dir), 20342, ERROR_CAPTION,
         "Error:\r\n\n- File is a multiple master font."},
        {CopyWithPfm(FixturePath("malformed/huge-subrs-count.pfb"), dir), 0, MESSAGE_CAPTION,
         nullptr}, // the parser's own line
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one box can be demanded and box 0 is the one of
        // this case.
        platform::test::ClearMessageBoxRecords();
        auto doc = CharDocument::InitWithFontFile();
        // Every expected text begins with "Error", so one pattern answers the box of each case.
        AnswerMessageBox("Error", IDOK);
        EXPECT_EQ(doc->OpenFontFile(c.pfb.string()), -1) << c.pfb;
        ASSERT_EQ(doc->Messages.size(), 1u) << c.pfb;
        EXPECT_EQ(doc->Messages[0].StringId, c.stringId) << c.pfb;
        ASSERT_EQ(MessageBoxRecords().size(), 1u) << c.pfb;
        const platform::MessageBoxRecord& box = MessageBoxRecords()[0];
        EXPECT_EQ(box.caption, c.caption) << c.pfb;
        EXPECT_EQ(box.style, MB_ICONEXCLAMATION | MB_OK) << c.pfb;
        EXPECT_EQ(box.result, IDOK) << c.pfb;
        // Without a fixed text only the prefix is tested: rfind with position 0 can match only at
        // the start of the string and then returns 0.
        if (c.text)
            EXPECT_EQ(box.text, c.text) << c.pfb;
        else
            EXPECT_EQ(box.text.rfind("Error opening file:\r\n\n", 0), 0u) << box.text;
        // A failed open must leave neither a font marked as loaded nor the loaded file text
        // behind.
        EXPECT_EQ(doc->GetFont()->FontLoaded, 0) << c.pfb;
        EXPECT_EQ(doc->GetFont()->PfbData, nullptr) << c.pfb;
    }
}

TEST_F(CharDocumentTest, PurgesUnusedSubroutinesAndReportsHowMany) {
    ScratchFolder dir("docpurge");
    fs::path pfb = CopyWithPfm(FixturePath("type1/unusedsubrs.pfb"), dir);
    auto doc = CharDocument::InitWithFontFile();
    ASSERT_EQ(doc->OpenFontFile(pfb.string()), 0);
    Type1Font& font = *doc->GetFont();
    ASSERT_EQ(font.SubrCount, 9);
    // The count of 2 covers both reports of this test: "There were 2 unused subroutines found and
    // removed." and, on the later run, "No unused subroutine found." both contain this pattern.
    AnswerMessageBox("unused subroutine", IDOK, 2);
    ASSERT_EQ(doc->RemoveUnusedSubroutines(), 0);
    EXPECT_EQ(font.SubrCount, 7);
    EXPECT_EQ(font.FontModified, 1);
    ASSERT_EQ(MessageBoxRecords().size(), 1u);
    EXPECT_EQ(doc->Messages[0].StringId, 20348);
    EXPECT_EQ(MessageBoxRecords()[0].text, "There were 2 unused subroutines found and removed.");
    EXPECT_EQ(MessageBoxRecords()[0].caption, "Tessaril - Message");
    EXPECT_EQ(MessageBoxRecords()[0].style, MB_ICONINFORMATION | MB_OK);
    // The glyphs' lists follow the new numbers: a second pass finds nothing.
    font.FontModified = 0;
    // Starts at -1, so that the 0 below shows the purge wrote its count even when it found
    // nothing.
    int removed = -1;
    ASSERT_EQ(doc->PurgeUnusedSubroutines(removed), 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(font.FontModified, 0) << "nothing removed, nothing changed";
    doc->RemoveUnusedSubroutines();
    EXPECT_EQ(MessageBoxRecords().back().text, "No unused subroutine found.");

    // A character whose save question is cancelled stops the command.
    EditRecord& r = *doc->GetEditRecord();
    // Setting the flags and a name is enough to make the command believe a changed character is
    // open; no glyph is read for it.
    r.CharacterLoaded = 1;
    r.CharacterModified = 1;
    r.CharacterName = "A";
    // The number of messages before the command. Exactly one more afterwards means it stopped at
    // the question and never reached its own report.
    size_t shown = doc->Messages.size();
    AnswerMessageBox("has changed", IDCANCEL, 1);
    EXPECT_EQ(doc->RemoveUnusedSubroutines(), -1);
    ASSERT_EQ(doc->Messages.size(), shown + 1) << "only the save question";
    EXPECT_EQ(doc->Messages.back().StringId, 20366);
    EXPECT_EQ(r.CharacterName, "A") << "the modified character stays loaded";
}

TEST_F(CharDocumentTest, DocumentsShareTheFontAndTheLastOneFreesIt) {
    ScratchFolder dir("docshare");
    fs::path pfb = CopyWithPfm(UrwFontDir() / "NimbusSans-Regular.pfb", dir);
    auto first = CharDocument::InitWithFontFile();
    ASSERT_EQ(first->OpenFontFile(pfb.string()), 0);
    Type1Font* font = first->GetFont();
    // The second document takes its paths, encoding and kerning data from the first one's record,
    // without opening the files again.
    auto second = CharDocument::InitWithOpenFont(*font, *first);
    EXPECT_EQ(second->GetFont(), font);
    EXPECT_EQ(font->ViewCount(), 2);
    EXPECT_EQ(second->GetEditRecord()->PfbPath, pfb.string());
    EXPECT_EQ(second->GetEditRecord()->FontEncoding, first->GetEditRecord()->FontEncoding);
    EXPECT_EQ(second->GetEditRecord()->PfmKernBuffer, first->GetEditRecord()->PfmKernBuffer);
    // The active record is set to the first document's on purpose: when that document goes, both
    // the primary and the active pointer have to move to the second, or they would point to a
    // freed record.
    font->SetActiveRecord(first->GetEditRecord());
    // A save under a new name reaches every document's record.
    std::vector<std::string> messages;
    std::string saved = (dir.path() / "Saved.pfb").string();
    // The name is passed with .pfb for both files; the records end up with Saved.pfb and
    // Saved.pfm.
    ASSERT_EQ(WriteFontFiles(*font, saved, saved, messages), SAVE_OK);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(second->GetEditRecord()->PfbPath, saved);
    EXPECT_EQ(second->GetEditRecord()->PfmPath, (dir.path() / "Saved.pfm").string());
    first.reset(); // the font stays for the second document
    // These reads go through the plain font pointer, which is valid only while a document remains.
    // After the second reset it must not be used.
    EXPECT_EQ(font->ViewCount(), 1);
    EXPECT_EQ(font->PrimaryRecord, second->GetEditRecord());
    EXPECT_EQ(font->ActiveRecord, second->GetEditRecord());
    EXPECT_GT(font->GlyphCount, 0);
    second.reset(); // frees the font (the sanitizers see a leak or a double free)
}

TEST_F(CharDocumentTest, NewDocumentStartsWithItsRecordDefaults) {
    auto doc = CharDocument::InitWithNewFont();
    const EditRecord& r = *doc->GetEditRecord();
    EXPECT_EQ(r.Untitled, 1) << "a new font is untitled";
    EXPECT_EQ(r.UndoStepName, "Not possible");
    EXPECT_DOUBLE_EQ(r.ZoomFactor, 1.55);
    EXPECT_EQ(r.ScrollOrigin.x, 300);
    EXPECT_EQ(r.ScrollOrigin.y, 400);
    EXPECT_EQ(r.ExtentBox.left, EXTENT_EMPTY_LEFT);
    // This value is a global and not a field of the record, but creating the document sets it up
    // too.
    EXPECT_EQ(SubrDialogValue, 4);
    // Only InitNewFont gives the new font its glyphs. The space comes at index 1, after another
    // glyph at index 0.
    ASSERT_EQ(doc->GetFont()->InitNewFont("/tmp/NoName1.pfb", 1), 0);
    EXPECT_EQ(doc->GetFont()->IndexOfGlyph("space"), 1);
}

// Views that log UM_SETVIEWNUMBER and may refuse to close.
std::vector<std::pair<HWND, WPARAM>>& Numbers() {
    static std::vector<std::pair<HWND, WPARAM>> n;
    return n;
}
bool& RefuseClose() {
    static bool refuse = false;
    return refuse;
}
// Returning 0 for WM_CLOSE keeps the window alive, since it is DefWindowProc that destroys a
// window on that message. The numbering message is logged and then passed on like the rest.
LRESULT ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == UM_SETVIEWNUMBER)
        Numbers().push_back({h, w});
    if (m == WM_CLOSE && RefuseClose())
        return 0;
    return DefWindowProc(h, m, w, l);
}

TEST_F(CharDocumentTest, ViewListRenumbersAndClosesTheOtherViews) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "DocViewStandIn";
    ASSERT_NE(RegisterClass(&wc), 0);
    auto doc = CharDocument::InitWithNewFont();
    HWND v[3];
    for (HWND& h : v) {
        h = CreateWindow("DocViewStandIn", "view", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
        ASSERT_EQ(doc->AttachViewWindow(h), 0);
    }
    // A window already in the list is refused, so no view can be counted twice.
    EXPECT_EQ(doc->AttachViewWindow(v[1]), -1);
    EXPECT_EQ(doc->FirstWindow(), v[0]);
    // Drops whatever attaching has logged, so that the comparison sees only the renumbering caused
    // by the detach.
    Numbers().clear();
    ASSERT_EQ(doc->DetachViewWindow(v[0]), 0);
    // With v0 gone from the front, v1 moves up to number 1 and v2 to number 2; v0 itself is told
    // nothing.
    EXPECT_EQ(Numbers(), (std::vector<std::pair<HWND, WPARAM>>{{v[1], 1}, {v[2], 2}}));
    EXPECT_EQ(doc->DetachViewWindow(v[0]), -1);
    ASSERT_EQ(doc->AttachViewWindow(v[0]), 0); // v1 v2 v0

    RefuseClose() = true;
    // A view that will not close makes the whole command fail, and the other windows are still
    // there afterwards.
    EXPECT_EQ(doc->CloseOtherViews(v[1]), -1);
    EXPECT_TRUE(IsWindow(v[0]) && IsWindow(v[2]));
    RefuseClose() = false;
    EXPECT_EQ(doc->CloseOtherViews(v[1]), 0);
    EXPECT_FALSE(IsWindow(v[0]) || IsWindow(v[2]));
    EXPECT_TRUE(IsWindow(v[1]));
}

} // namespace
