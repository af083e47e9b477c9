// Character commands on a real font through the document: open by name,
// next and previous, change, store, duplicate, rename, delete and a new
// character; the saved font opens again with the same glyphs.
#include "document/char_document.h"

#include "document/document_dialogs.h"
#include "font/encoding_table.h"
#include "font/font_files.h"
#include "tests/document/document_fixture.h"

using platform::test::AnswerMessageBox;
using tessaril_test::DocumentTest;
using tessaril_test::GlyphBytes;
using tessaril_test::UrwFontDir;

namespace {

// The name dialogs answering with a name given beforehand.
struct NameGiven : DocumentDialogs {
    // What the user would have typed. A test sets it before each command that asks for a name.
    std::string Name;
    std::string TitleSeen, InitialSeen;
    // The commands take the name from EnteredName in the record, not from a return value, so the
    // answer is written there. The title and the proposed name are kept for the test to compare.
    int RunCharNameDialog(HWND, EditRecord& r, Type1Font*, const std::string& title,
                          const std::string& initial) override {
        TitleSeen = title;
        InitialSeen = initial;
        r.EnteredName = Name;
        return IDOK;
    }
    int RunCharNewDialog(HWND, EditRecord& r, Type1Font*) override {
        r.EnteredName = Name;
        return IDOK;
    }
};

class CharacterCommandTest : public DocumentTest {
  protected:
    // The dialogs are replaced through a global pointer to a member of this fixture, after the
    // base has set itself up.
    void SetUp() override {
        DocumentTest::SetUp();
        SetDocumentDialogs(&names);
        doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
        font = doc->GetFont();
        r = doc->GetEditRecord();
    }
    // The document goes first, while the dialogs and the base's screen still exist. The global
    // pointer is then cleared, because it would otherwise outlast the member it points to.
    void TearDown() override {
        doc.reset();
        SetDocumentDialogs(nullptr);
        DocumentTest::TearDown();
    }
    NameGiven names;
    std::unique_ptr<CharDocument> doc;
    // Both pointers are borrowed from doc and end with it.
    Type1Font* font = nullptr;
    EditRecord* r = nullptr;
    owl::Message result;
};

TEST_F(CharacterCommandTest, NextAndPreviousWalkTheFontOrderWithoutWrapping) {
    doc->NextCharacter(result);
    EXPECT_EQ(r->CharacterName, font->GlyphAt(0)->ProgramName) << "none loaded: the first";
    doc->PreviousCharacter(result);
    EXPECT_EQ(r->CharacterName, font->GlyphAt(0)->ProgramName) << "no wrap";
    doc->NextCharacter(result);
    EXPECT_EQ(r->CharacterName, font->GlyphAt(1)->ProgramName);
    // The name shown as text follows the loaded name, and is emptied again when the character is
    // closed below.
    EXPECT_EQ(r->CharacterNameText, r->CharacterName);

    // A modified character is offered for saving; Cancel keeps it.
    r->CharacterModified = 1;
    // Cancel stays on glyph 1 with its change. No, answered further down, drops the change and
    // moves on to glyph 2.
    AnswerMessageBox("has changed", IDCANCEL, 1);
    doc->NextCharacter(result);
    EXPECT_EQ(r->CharacterName, font->GlyphAt(1)->ProgramName);
    AnswerMessageBox("has changed", IDNO, 1);
    doc->NextCharacter(result);
    EXPECT_EQ(r->CharacterName, font->GlyphAt(2)->ProgramName);

    doc->CloseCharacter();
    EXPECT_EQ(r->CharacterLoaded, 0);
    EXPECT_TRUE(r->CharacterNameText.empty());
    // With no character loaded, Previous starts at the last glyph as Next starts at the first.
    // Next then stays on the last one.
    doc->PreviousCharacter(result);
    EXPECT_EQ(r->CharacterName, font->GlyphAt(font->GlyphCount - 1)->ProgramName);
    doc->NextCharacter(result);
    EXPECT_EQ(r->CharacterName, font->GlyphAt(font->GlyphCount - 1)->ProgramName);
}

TEST_F(CharacterCommandTest, ACharacterOpenElsewhereIsOfferedNotLoaded) {
    // A second document on the same font. It is destroyed at the end of the test body, before the
    // fixture releases doc.
    auto other = CharDocument::InitWithOpenFont(*font, *doc);
    ASSERT_EQ(other->LoadCharacter("B"), 0);
    AnswerMessageBox("already loaded", IDCANCEL, 1);
    EXPECT_LT(doc->OpenCharacterByName("B"), 0);
    EXPECT_EQ(doc->Messages.back().Text,
              "Character \"B\" is already loaded in another window.\r\n\nSwitch to that window?");
    AnswerMessageBox("already loaded", IDCANCEL, 1);
    // The direct load makes the same offer as opening by name, and a cancelled offer leaves this
    // document with no character.
    EXPECT_EQ(doc->LoadCharacter("B"), -1);
    EXPECT_EQ(r->CharacterLoaded, 0);
    EXPECT_EQ(doc->LoadCharacter("nosuchglyph"), -1);
}

TEST_F(CharacterCommandTest, SaveStoresTheChangeAndARefusedStoreKeepsItModified) {
    ASSERT_EQ(doc->LoadCharacter("A"), 0);
    // An undo step is recorded first, so that the save has something to clear.
    doc->RecordUndoStep(UNDO_MOVE);
    r->AdvanceX = static_cast<int16_t>(r->AdvanceX + 10);
    r->CharacterModified = 1;
    EXPECT_EQ(doc->SaveCharacter(result), 0);
    EXPECT_EQ(r->CharacterModified, 0);
    EXPECT_EQ(r->UndoAvailable, 0) << "saving clears the undo steps";
    EXPECT_EQ(font->FontModified, 1);
    int16_t width = 0, sb = 0;
    font->GetGlyphMetrics("A", width, sb);
    // The A of this font is 667 wide; the edit adds 10, so the stored width is 677.
    EXPECT_EQ(width, 667 + 10);

    // Two hsbw commands: interpreters reject that, so it is not stored.
    const auto before = GlyphBytes(*font);
    r->CommandList.front()->CloneCommand(r->CommandList); // a guide: harmless
    // The length is fixed before the loop because cloning adds to the same list. Tested against
    // the growing size, the loop could go on finding the hsbw it has just added.
    const size_t count = r->CommandList.size();
    for (size_t i = 0; i < count; ++i)
        if (r->CommandList[i]->Kind == KIND_HSBW)
            r->CommandList[i]->CloneCommand(r->CommandList);
    r->CharacterModified = 1;
    AnswerMessageBox("not stored", IDOK, 1);
    // The store's own code comes back to the caller. The glyph in the font is untouched, and the
    // character stays open and modified, so the edit is not lost.
    EXPECT_EQ(doc->SaveCharacter(result), STORE_SEVERAL_HSBW);
    EXPECT_EQ(GlyphBytes(*font), before);
    EXPECT_EQ(r->CharacterModified, 1);
    EXPECT_EQ(r->CharacterLoaded, 1);
}

TEST_F(CharacterCommandTest, DuplicateRenameDeleteAndNewThenSavedAndOpenedAgain) {
    // Duplicate the chosen character.
    r->ChosenCharacterName = "A";
    names.Name = "A.alt";
    // Works from the chosen name alone, with no character loaded, and makes the copy the chosen
    // character.
    EXPECT_EQ(doc->DuplicateCharacter(result, 0), 1);
    EXPECT_EQ(names.TitleSeen, "Duplicate character...");
    EXPECT_EQ(r->ChosenCharacterName, "A.alt");
    EXPECT_EQ(ChooserMode, 1);
    auto bytes = GlyphBytes(*font);
    EXPECT_EQ(bytes["A.alt"], bytes["A"]);

    // Rename onto a free name: the code of the old name is freed.
    ASSERT_EQ(doc->LoadCharacter("B"), 0);
    // The code is remembered before the rename, since it cannot be looked up by name afterwards.
    // It must be above 0, or the later check for a freed code would prove nothing.
    const int code = font->FontEncoding->CodeOfName("B");
    ASSERT_GT(code, 0);
    names.Name = "B.alt";
    EXPECT_EQ(doc->RenameCharacter(result, 0), 1);
    EXPECT_EQ(names.InitialSeen, "B");
    EXPECT_LT(font->IndexOfGlyph("B"), 0);
    EXPECT_GE(font->IndexOfGlyph("B.alt"), 0);
    EXPECT_EQ(r->CharacterName, "B.alt");
    EXPECT_TRUE(font->FontEncoding->NameOfCode(code).empty());

    // Rename onto an existing glyph: it takes the edited outline, and the
    // old name goes.
    ASSERT_EQ(doc->StoreCommandsAsGlyph("scratch"), 0);
    names.Name = "A.alt";
    AnswerMessageBox("exists in file", IDOK, 1);
    EXPECT_EQ(doc->RenameCharacter(result, 0), 1);
    EXPECT_LT(font->IndexOfGlyph("B.alt"), 0);
    bytes = GlyphBytes(*font);
    EXPECT_EQ(bytes["A.alt"], bytes["scratch"]);

    // Delete the loaded character.
    AnswerMessageBox("delete character", IDOK, 1);
    // The command returns the answer given in the box, so IDOK here means deleted and not merely
    // asked.
    EXPECT_EQ(doc->DeleteCharacter(result), IDOK);
    EXPECT_EQ(doc->Messages.back().Text, "Do you really want to delete character \"A.alt\" ?");
    EXPECT_LT(font->IndexOfGlyph("A.alt"), 0);
    EXPECT_EQ(r->CharacterLoaded, 0);

    // A new character is 0 500 hsbw endchar, stored at once, and takes its
    // WinAnsi code where the font encoding has it free.
    font->DeleteGlyph("Ntilde");
    for (int c = 0; c < ENCODING_CODES; ++c)
        if (c == 209 || font->FontEncoding->NameOfCode(c) == "Ntilde")
            font->FontEncoding->SetName(c, ""); // its code is free
    ASSERT_EQ(WinAnsiTable.CodeOfName("Ntilde"), 209);
    ASSERT_LE(font->FontEncoding->CodeOfName("Ntilde"), 0);
    names.Name = "Ntilde";
    EXPECT_EQ(doc->InsertNewCharacter(result, 0), 1);
    EXPECT_EQ(font->FontEncoding->NameOfCode(209), "Ntilde");
    EXPECT_EQ(r->CharacterLoaded, 1);
    EXPECT_EQ(r->NewCharacterFlag, 1);
    // The side bearing starts at -1, so that the 0 expected below must have been written by the
    // call.
    int16_t width = 0, sb = -1;
    ASSERT_EQ(font->GetGlyphMetrics("Ntilde", width, sb), 0);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(sb, 0);

    // Saved under a new name, the font opens again with the same glyphs.
    doc->CloseCharacter();
    std::vector<std::string> messages;
    const std::string path = (dir_.path() / "Renamed.pfb").string();
    ASSERT_EQ(WriteFontFiles(*font, path, path, messages), 0);
    // Opened as a document with a font of its own, so the comparison is between what was read back
    // from disk and what is in memory.
    auto again = CharDocument::InitWithFontFile();
    ASSERT_EQ(again->OpenFontFile(path), 0);
    EXPECT_EQ(GlyphBytes(*again->GetFont()), GlyphBytes(*font));
}

} // namespace

namespace {

TEST_F(CharacterCommandTest, SaveAsKeepsTheOldGlyphAndDeletingTheChosenOneClosesItEverywhere) {
    ASSERT_EQ(doc->LoadCharacter("C"), 0);
    r->AdvanceX = static_cast<int16_t>(r->AdvanceX + 3);
    r->CharacterModified = 1;
    names.Name = "C.wide";
    // The edit goes to the new name and the document goes on with "C.wide" as its unmodified
    // character. "C" is not written, so the two widths differ by just the 3 added above.
    EXPECT_EQ(doc->SaveCharacterAs(result, 0), 1);
    EXPECT_EQ(names.TitleSeen, "Save character as...    ");
    EXPECT_EQ(r->CharacterName, "C.wide");
    EXPECT_EQ(r->CharacterModified, 0);
    int16_t wide = 0, plain = 0, sb = 0;
    font->GetGlyphMetrics("C.wide", wide, sb);
    font->GetGlyphMetrics("C", plain, sb);
    EXPECT_EQ(wide, plain + 3) << "the old glyph stays as it was";

    auto other = CharDocument::InitWithOpenFont(*font, *doc);
    ASSERT_EQ(other->LoadCharacter("D"), 0);
    // The glyph to delete is chosen here but loaded in the other document, not in this one.
    r->ChosenCharacterName = "D";
    AnswerMessageBox("delete character", IDCANCEL, 1);
    EXPECT_EQ(doc->DeleteChosenCharacter(result), IDCANCEL);
    EXPECT_EQ(ChooserMode, 2) << "left so when cancelled";
    AnswerMessageBox("delete character", IDOK, 1);
    EXPECT_EQ(doc->DeleteChosenCharacter(result), IDOK);
    EXPECT_EQ(ChooserMode, 1);
    EXPECT_LT(font->IndexOfGlyph("D"), 0);
    // The other document's record is closed too, so no window goes on editing a glyph the font no
    // longer has.
    EXPECT_EQ(other->GetEditRecord()->CharacterLoaded, 0);
}

} // namespace
