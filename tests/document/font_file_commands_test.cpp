// The File commands of the document: a new font saved under a chosen name
// (padded, asked before overwriting) opens again with its glyphs; Save asks
// first, runs its passes and writes; a write that fails keeps the font
// modified and says why.
#include "document/char_document.h"

#include "common/colour_scheme.h"
#include "common/settings_record.h"
#include "document/document_dialogs.h"
#include "font/font_files.h"
#include "tests/document/document_fixture.h"

#include <fstream>

namespace fs = std::filesystem;
using platform::test::AnswerMessageBox;
using tessaril_test::DocumentTest;
using tessaril_test::GlyphBytes;
using tessaril_test::UrwFontDir;

namespace {

// The Save As dialog answering with a path chosen beforehand.
struct ChosenPath : DocumentDialogs {
    // Tests set this between saves, so one fixture can send consecutive saves to different
    // targets.
    std::string Path;
    std::string MaskSeen;
    int Answer = IDOK;
    int Runs = 0;
    // The path is handed back even when Answer is IDCANCEL, so the code under test has to go by
    // the return value and not by whether a path came back.
    int RunFileSaveAsDialog(HWND, EditRecord&, Type1Font*, const std::string& mask,
                            std::string& path) override {
        ++Runs;
        MaskSeen = mask;
        path = Path;
        return Answer;
    }
};

class FontFileCommandTest : public DocumentTest {
  protected:
    // Both globals point at members of this fixture, and gtest builds a new fixture for each test,
    // so settings or a dialog script changed in one test don't reach the next.
    void SetUp() override {
        DocumentTest::SetUp();
        AppSettings = &settings;
        SetDocumentDialogs(&dialog);
    }
    // The globals are cleared while settings and dialog still exist; left set, they would dangle
    // once the fixture is destroyed.
    void TearDown() override {
        SetDocumentDialogs(nullptr);
        AppSettings = nullptr;
        DocumentTest::TearDown();
    }
    std::string InDir(const std::string& name) const { return (dir_.path() / name).string(); }
    Settings settings;
    ChosenPath dialog;
    owl::Message result;
};

// Follows a font through its first save, a fresh read from disk and a second save, which takes a
// different route because the font now has a file of its own.
TEST_F(FontFileCommandTest, NewFontSavedUnderAPaddedNameOpensAgainWithItsGlyphs) {
    auto doc = CharDocument::InitWithNewFont();
    ASSERT_EQ(doc->CreateNewFont(InDir("NoName1.pfb")), 0);
    Type1Font& font = *doc->GetFont();
    EXPECT_EQ(font.FontLoaded, 1);
    EXPECT_EQ(doc->GetEditRecord()->FontNameText, doc->GetEditRecord()->FontNameString);
    settings.RequestFileSave = 0; // a new font still goes through Save As
    // The stem has two characters, so six underscores are added to reach eight: ab becomes
    // ab______, for the .pfb and the .pfm alike.
    dialog.Path = InDir("ab.pfb");
    EXPECT_EQ(doc->SaveFontFile(result, 0), 1);
    EXPECT_EQ(result.WParam, 1u);
    EXPECT_EQ(dialog.Runs, 1);
    // The mask starts in the folder of the path the new font was created with.
    EXPECT_EQ(dialog.MaskSeen, dir_.path().string() + "/*.pfb");
    const EditRecord& r = *doc->GetEditRecord();
    EXPECT_EQ(r.PfbPath, InDir("ab______.pfb"));
    EXPECT_EQ(r.PfmPath, InDir("ab______.pfm"));
    EXPECT_TRUE(fs::exists(r.PfbPath));
    EXPECT_TRUE(fs::exists(r.PfmPath));
    EXPECT_EQ(r.Untitled, 0);
    EXPECT_EQ(font.FontModified, 0);

    // A second document reads the file back, so the glyph comparison covers both writing and
    // parsing rather than the font still in memory.
    auto again = CharDocument::InitWithFontFile();
    ASSERT_EQ(again->OpenFontFile(r.PfbPath), 0);
    EXPECT_EQ(GlyphBytes(*again->GetFont()), GlyphBytes(font));

    // Saved again: now under its own name, after the question.
    settings.RequestFileSave = 1;
    // The answer is matched by a part of the box's text, and the last argument is how many such
    // boxes are expected. SaveFontFile returns 2 when the user backs out and 1 when the file was
    // written.
    AnswerMessageBox("Do you really want to save file", IDCANCEL, 1);
    EXPECT_EQ(doc->SaveFontFile(result, 0), 2);
    EXPECT_EQ(doc->Messages.back().Text,
              "Do you really want to save file \r\n\n\"ab______.pfb\"\r\n\n ?");
    // Still one run: a font that already has a name is saved without the Save As dialog.
    EXPECT_EQ(dialog.Runs, 1);
    AnswerMessageBox("Do you really want to save file", IDOK, 1);
    EXPECT_EQ(doc->SaveFontFile(result, 0), 1);
}

TEST_F(FontFileCommandTest, SaveAsOntoAnExistingFileAsksYesOrNo) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    const std::string target = InDir("existing.pfb");
    // The temporary stream closes at the end of this statement, so the seven bytes are on disk
    // before the save looks for the file.
    std::ofstream(target) << "keep me";
    dialog.Path = target;
    AnswerMessageBox("already exists", IDNO, 1);
    EXPECT_EQ(doc->SaveFontFileAs(result, 0), 2);
    EXPECT_EQ(doc->Messages.back().Text,
              "File \"existing.pfb\" already exists.\r\n\n-  Overwrite file?");
    // The low four bits of a message box style hold its button set; masking them leaves out icon
    // and default button flags.
    EXPECT_EQ(doc->Messages.back().Style & 0x0F, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(fs::file_size(target), 7u) << "untouched";

    AnswerMessageBox("already exists", IDYES, 1);
    EXPECT_EQ(doc->SaveFontFileAs(result, 0), 1);
    EXPECT_GT(fs::file_size(target), 1000u);
    EXPECT_EQ(doc->GetEditRecord()->PfbPath, target) << "8 characters: not padded";

    // With the dialog itself cancelled, the save ends with the same 2 as a refused overwrite, and
    // no overwrite answer is prepared because that question is never reached.
    dialog.Answer = IDCANCEL;
    EXPECT_EQ(doc->SaveFontFileAs(result, 0), 2);
}

TEST_F(FontFileCommandTest, AFailedWriteKeepsTheFontOpenModifiedAndSaysWhy) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    Type1Font& font = *doc->GetFont();
    // Set by hand, so that finding it still 1 afterwards shows that only a successful write clears
    // it.
    font.FontModified = 1;
    const std::string oldPath = doc->GetEditRecord()->PfbPath;
    // A folder stands where the file should go.
    fs::create_directory(InDir("blocked8.pfb"));
    // The stem already has eight characters, so padding leaves it alone and the write really meets
    // the folder.
    dialog.Path = InDir("blocked8.pfb");
    // The existence check sees the folder too, so the overwrite question comes first and the write
    // fails only after it is answered with Yes.
    AnswerMessageBox("already exists", IDYES, 1);
    AnswerMessageBox("Cannot save", IDOK, 1);
    EXPECT_EQ(doc->SaveFontFileAs(result, 0), 2);
    EXPECT_EQ(font.FontModified, 1);
    EXPECT_EQ(font.FontLoaded, 1);
    // The record keeps the old path after the failure, so a later plain Save does not aim at the
    // blocked name.
    EXPECT_EQ(doc->GetEditRecord()->PfbPath, oldPath);
    ASSERT_FALSE(doc->Messages.empty());
    EXPECT_NE(doc->Messages.back().Text.find("Cannot save"), std::string::npos);
}

TEST_F(FontFileCommandTest, SavePassesMeasureTheFontBeforeItIsWritten) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    EditRecord& r = *doc->GetEditRecord();
    // These start values could not pass the checks below, so passing them proves that the passes
    // ran before the save returned.
    r.FontBBox = BoxI16{0, 10, 10, 0};
    r.GuideHeights.CapHeight = 1;
    // With the question switched off no answer has to be prepared for this save.
    settings.RequestFileSave = 0;
    settings.ComputeFontbox = 1;
    settings.ComputeHelplines = 1;
    settings.MakeAFMFile = 1;
    SetUpColourScheme(); // the guide glyphs are measured by their outline items
    EXPECT_EQ(doc->SaveFontFile(result, 0), 1);
    FreeColorScheme();
    EXPECT_LT(r.FontBBox.left, 0);
    EXPECT_GT(r.FontBBox.top, 900);
    EXPECT_GT(r.GuideHeights.CapHeight, 700);
    EXPECT_TRUE(fs::exists(fs::path(r.PfbPath).replace_extension(".afm")));

    // A character whose save question is cancelled stops the whole save.
    ASSERT_EQ(doc->LoadCharacter("A"), 0);
    // Nothing was edited; the flag alone makes the save ask about the loaded character.
    r.CharacterModified = 1;
    {
        // An unchanged write time shows that the cancel came before the font file was touched.
        const auto before = fs::last_write_time(r.PfbPath);
        AnswerMessageBox("has changed", IDCANCEL, 1);
        EXPECT_EQ(doc->SaveFontFile(result, 0), 2);
        EXPECT_EQ(fs::last_write_time(r.PfbPath), before);
    }
    EXPECT_EQ(r.CharacterLoaded, 1) << "loaded again";
}

} // namespace

namespace {

TEST_F(FontFileCommandTest, TheLastViewClosesOnlyAfterTheFontWasOfferedForSaving) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    Type1Font& font = *doc->GetFont();
    // Both documents now share one font, so closing the first one's view loses nothing and no
    // question is asked, although the font is modified.
    auto second = CharDocument::InitWithOpenFont(font, *doc);
    font.FontModified = 1;
    EXPECT_TRUE(font.CanCloseFontView(*doc->GetEditRecord())) << "another document keeps it";
    EXPECT_TRUE(doc->Messages.empty());
    // With the second document gone, doc is the last holder, and from here on closing has to ask.
    second.reset();

    EditRecord& r = *doc->GetEditRecord();
    AnswerMessageBox("Do you want to save changes", IDCANCEL, 1);
    EXPECT_FALSE(doc->CanCloseDocument());
    EXPECT_EQ(font.FontModified, 1);

    // A font whose write fails stays open with its changes.
    const std::string kept = r.PfbPath;
    fs::create_directory(InDir("blocked8.pfb"));
    // Pointing the record at the folder makes the write fail after Yes; the real path is put back
    // below before the closing checks go on.
    r.PfbPath = InDir("blocked8.pfb");
    AnswerMessageBox("Do you want to save changes", IDYES, 1);
    AnswerMessageBox("Cannot save", IDOK, 1);
    EXPECT_FALSE(font.QuerySaveFont(r));
    EXPECT_EQ(font.FontModified, 1);
    r.PfbPath = kept;

    // No allows the close and also clears the modified flag, which is why the second call finds
    // nothing to ask.
    AnswerMessageBox("Do you want to save changes", IDNO, 1);
    EXPECT_TRUE(doc->CanCloseDocument());
    EXPECT_EQ(font.FontModified, 0) << "the changes are forgotten";
    EXPECT_TRUE(doc->CanCloseDocument()) << "unmodified: nothing asked";
}

} // namespace
