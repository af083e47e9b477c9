// Subroutines made from the loaded character: a path made into a new one,
// inserted into another glyph and expanded back draws as before; a
// subroutine still called is never deleted; a flattened program holds no
// call and draws the same.
#include "document/subroutine_commands.h"

#include "common/private_messages.h"
#include "document/char_document.h"
#include "font/charstring_operators.h"
#include "tests/document/glyph_tools_fixture.h"

using namespace tessaril_test;

namespace {

// Works on the real subroutine table of NimbusSans. Most tests load a glyph, select its first path
// and make that a subroutine; the font's own programs change only when StoreCharacter is called,
// and several tests depend on whether it was.
class SubroutineTest : public GlyphToolTest {
  protected:
    void SetUp() override {
        GlyphToolTest::SetUp();
        OpenFont("NimbusSans-Regular");
    }
    // Selects the segments of the first closed path.
    void SelectFirstPath() {
        DeselectAllCommands(*record);
        bool inPath = false;
        for (OutlineCommand* c : record->CommandList) {
            // The moveto only marks the beginning and is not selected itself. The segments after
            // it are, up to and including the first closepath, where the loop ends.
            if (IsMovetoKind(c->Kind & 0xFF) && !inPath) {
                inPath = true;
            } else if (inPath && IsPathSegment(*c)) {
                c->SelectCommand();
                if ((c->Kind & 0xFF) == KIND_CLOSEPATH)
                    break;
            }
        }
    }
    // The selected path made into a new subroutine through the save dialog's New.
    int MakeSubroutineOfSelection() {
        // Subroutines are numbered from 0, so the count before the save is the number the new one
        // receives.
        const int n = font->SubrCount;
        dialogs.OnSave = [&](GlyphProgram& program) {
            EXPECT_EQ(CreateSubroutine(*doc, n, program), 0);
        };
        EXPECT_EQ(SaveSubroutineDialog(*doc, 0), 0);
        return n;
    }
};

TEST_F(SubroutineTest, APathMadeASubroutineInsertedAndExpandedDrawsAsBefore) {
    FreeTypeFace original((UrwFontDir() / "NimbusSans-Regular.pfb").string());
    // Read by FreeType from the untouched font file, so the comparison does not depend on the
    // document's own reader.
    const std::string h = original.Points("H"), l = original.Points("L");

    Load("H");
    SelectFirstPath();
    const int n = MakeSubroutineOfSelection();
    ASSERT_EQ(font->SubrCount, n + 1);
    // Until the glyph is stored, the call exists only in the loaded record and not in the font's
    // program for "H".
    ASSERT_EQ(doc->StoreCharacter("H"), 0);
    EXPECT_TRUE(font->GlyphAt(font->IndexOfGlyph("H"))->CallsSubr(n));
    doc->CloseCharacter();

    // Into "L": its own path stays, the subroutine's comes after it.
    Load("L");
    dialogs.InsertNumber = static_cast<int16_t>(n);
    dialogs.Answer = [] { return IDOK; };
    ASSERT_EQ(InsertSubroutine(*doc, 0), 0);
    EXPECT_EQ(record->UndoStepName, "Insert Subroutine");
    ASSERT_EQ(doc->StoreCharacter("L"), 0);
    EXPECT_TRUE(font->GlyphAt(font->IndexOfGlyph("L"))->CallsSubr(n));
    FreeTypeFace withCall(Save());
    EXPECT_EQ(withCall.Points("H"), h);
    const std::string inserted = withCall.Points("L");
    EXPECT_NE(inserted, l);

    // Expanded back: the same drawing without the call.
    doc->CloseCharacter();
    // Loaded afresh, so that the commands and their subroutine marks come from the stored program
    // with its call.
    Load("L");
    // ExpandSubroutine is given no number, so the selection has to be noted beforehand. The stack
    // is shared and is emptied first, or entries from earlier use would remain in it.
    SelectedSubrStack.ResetBoundedStack();
    for (OutlineCommand* c : record->CommandList)
        c->NoteSubrSelection();
    ExpandSubroutine(*doc);
    ASSERT_EQ(doc->StoreCharacter("L"), 0);
    EXPECT_FALSE(font->GlyphAt(font->IndexOfGlyph("L"))->CallsSubr(n));
    FreeTypeFace expanded(Save());
    // Compared with the drawing after the insertion, not with the original "L": expanding drops
    // the call but keeps the inserted path.
    EXPECT_EQ(expanded.Points("L"), inserted);
}

TEST_F(SubroutineTest, ASubroutineStillCalledIsNotDeletedAndItsCallersAreNamed) {
    Load("H");
    SelectFirstPath();
    const int n = MakeSubroutineOfSelection();
    // Storing makes "H" a caller in the font, which is what the deletion must find. The next test
    // leaves this out and may delete.
    ASSERT_EQ(doc->StoreCharacter("H"), 0);
    platform::test::AnswerMessageBox("still call", IDOK, 1);
    EXPECT_EQ(DeleteSubroutine(*doc, n), -1);
    EXPECT_EQ(font->SubrCount, n + 1);
    EXPECT_NE(doc->Messages.back().Text.find(": H"), std::string::npos);
}

TEST_F(SubroutineTest, DeletingTheUncalledLastOneMakesItsCommandsPlain) {
    Load("H");
    const auto before = Outline(*record);
    SelectFirstPath();
    const int n = MakeSubroutineOfSelection();
    // "H" was never stored, so no glyph of the font calls the subroutine. The loaded record still
    // refers to it, and its commands have to lose their marks without moving.
    EXPECT_EQ(DeleteSubroutine(*doc, n), 0);
    EXPECT_EQ(font->SubrCount, n);
    for (OutlineCommand* c : record->CommandList)
        EXPECT_FALSE(c->InSubr());
    EXPECT_EQ(Outline(*record), before);
    EXPECT_EQ(DeleteSubroutine(*doc, 2), -1) << "the reserved ones stay";
}

TEST_F(SubroutineTest, FlatteningRemovesEveryCallAndKeepsTheDrawing) {
    Load("H");
    SelectFirstPath();
    MakeSubroutineOfSelection();
    ASSERT_EQ(doc->StoreCharacter("H"), 0);
    GlyphProgram program("", 1000);
    ASSERT_EQ(font->LoadCharstring("H", program), 0);
    // Without a call to begin with, finding none after the flattening would prove nothing.
    ASSERT_TRUE(ProgramHasOperator(program, CS_CALLSUBR, false));
    RecordWithCommands called, flat;
    // Reading this program needs the font, where the called subroutine is looked up. The flattened
    // one is read with no font at all and must still give the same commands.
    ReadInto(called.Record, font, program);
    ASSERT_EQ(FlattenGlyphProgram(font, program), 0);
    EXPECT_FALSE(ProgramHasOperator(program, CS_CALLSUBR, false));
    ReadInto(flat.Record, nullptr, program);
    EXPECT_EQ(Describe(flat.Record.CommandList), Describe(called.Record.CommandList));
}

TEST_F(SubroutineTest, InsertingIntoAFontWithOnlyTheReservedOnesSaysSo) {
    // Numbers 0 to 3 are the reserved ones. The loop takes the last subroutine off each time, so
    // the numbers of those that remain do not change.
    while (font->SubrCount > 4)
        font->DropLastSubr(font->SubrCount - 1);
    Load("H");
    platform::test::AnswerMessageBox("no insertable", IDOK, 1);
    EXPECT_EQ(InsertSubroutine(*doc, 0), 2);
    // The refusal comes before the dialog is opened, since there is no number it could offer.
    EXPECT_TRUE(dialogs.Opened.empty());
}

TEST_F(SubroutineTest, ANumberOutsideTheTableIsNeverInserted) {
    Load("H");
    const auto before = Outline(*record);
    dialogs.Answer = [] { return IDOK; };
    // Below the table, a reserved number, and the count itself, which is one past the last valid
    // number. The casts give the list a single type, that of SubrCount.
    for (int16_t n : {int16_t(-1), int16_t(2), font->SubrCount}) {
        dialogs.InsertNumber = n;
        EXPECT_EQ(InsertSubroutine(*doc, 0), 2) << n;
        EXPECT_EQ(Outline(*record), before);
    }
}

} // namespace

namespace {

TEST_F(SubroutineTest, RemovingUnusedOnesKeepsEveryOutlineAndEveryCallWithinTheTable) {
    // Two subroutines nobody calls behind the font's own, then a used one.
    Load("H");
    SelectFirstPath();
    MakeSubroutineOfSelection();
    MakeSubroutineOfSelection();
    // Closed without being stored, so both subroutines remain in the table with no glyph that
    // calls them.
    doc->CloseCharacter();
    Load("L");
    SelectFirstPath();
    const int used = MakeSubroutineOfSelection();
    ASSERT_EQ(doc->StoreCharacter("L"), 0);
    doc->CloseCharacter();
    FreeTypeFace before(Save());
    const int count = font->SubrCount;

    platform::test::AnswerMessageBox("unused subroutines found and removed", IDOK, 1);
    ASSERT_EQ(doc->RemoveUnusedSubroutines(), 0);
    // At least the two made here must go; the font may have unused ones of its own, so the exact
    // number is left open.
    EXPECT_LE(font->SubrCount, count - 2);
    EXPECT_LT(font->SubrCount, used + 1) << "the used one moved down";
    FreeTypeFace after(Save());
    for (int i = 0; i < font->GlyphCount; ++i) {
        const GlyphProgram& g = *font->GlyphAt(i);
        EXPECT_EQ(after.Points(g.ProgramName), before.Points(g.ProgramName)) << g.ProgramName;
        // Removing entries moves later subroutines down, so each call has to be renumbered with
        // them. A stale number could point past the end of the shorter table.
        for (int n : g.CalledSubrs)
            EXPECT_LT(n, font->SubrCount) << g.ProgramName;
    }
}

} // namespace
