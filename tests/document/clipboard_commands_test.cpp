// Commands and whole characters through the clipboard between two open
// fonts: what is copied holds no subroutine call, a pasted closed path keeps
// where it was, and a paste over a glyph asks first.
#include "document/clipboard_commands.h"

#include "common/private_messages.h"
#include "document/char_document.h"
#include "document/subroutine_commands.h"
#include "font/charstring_operators.h"
#include "font/clipboard_formats.h"
#include "tests/document/glyph_tools_fixture.h"

#include <set>
#include <sstream>

using namespace tessaril_test;

namespace {

// Splits the text at blanks and leaves out entries beginning with 'w'. As a set it ignores order
// and repeats, so outlines can be compared wherever their paths start.
std::set<std::string> PointSet(const std::string& points) {
    std::istringstream in(points);
    std::set<std::string> s;
    for (std::string p; in >> p;)
        if (p[0] != 'w')
            s.insert(p);
    return s;
}

class ClipboardTest : public GlyphToolTest {
  protected:
    // The commands reach the clipboard through a global pointer, so it is set to this fixture's
    // own object and cleared again before the base tears down.
    void SetUp() override {
        GlyphToolTest::SetUp();
        AppClipboard = &clipboard;
        OpenFont("NimbusSans-Regular");
        other = Open(UrwFontDir() / "NimbusRoman-Regular.pfb");
    }
    void TearDown() override {
        AppClipboard = nullptr;
        GlyphToolTest::TearDown();
    }
    // The first moveto only opens the path and is not selected itself. From there each segment is
    // selected up to and including the closepath, where the loop stops, so later paths stay out.
    // Kinds are compared by their low byte.
    void SelectFirstPath(EditRecord& r) {
        DeselectAllCommands(r);
        bool inPath = false;
        for (OutlineCommand* c : r.CommandList) {
            if (IsMovetoKind(c->Kind & 0xFF) && !inPath) {
                inPath = true;
            } else if (inPath && IsPathSegment(*c)) {
                c->SelectCommand();
                if ((c->Kind & 0xFF) == KIND_CLOSEPATH)
                    break;
            }
        }
    }
    std::string SaveOther() {
        const std::string out = (dir_.path() / "other.pfb").string();
        std::string message;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(
            WritePfbAndPfm(*other->GetFont(), out, (dir_.path() / "other.pfm").string(), message),
            0);
        return out;
    }
    ClipboardFormats clipboard{0};
    std::unique_ptr<CharDocument> other;
};

TEST_F(ClipboardTest, APathCopiedThroughASubroutinePastesIntoAnotherFontWhereItWas) {
    Load("H");
    SelectFirstPath(*record);
    // The path is made a subroutine first: what is copied must not call it.
    const int n = font->SubrCount;
    // Stands in for the user saving in the dialog: the selected path becomes subroutine n while
    // the dialog runs.
    dialogs.OnSave = [&](GlyphProgram& p) { EXPECT_EQ(CreateSubroutine(*doc, n, p), 0); };
    ASSERT_EQ(SaveSubroutineDialog(*doc, 0), 0);
    ASSERT_EQ(CopyCommands(*doc), 0);
    GlyphProgram copied("", 1000);
    ASSERT_EQ(clipboard.GetClipboardCommands(copied), 0);
    EXPECT_FALSE(ProgramHasOperator(copied, CS_CALLSUBR, false));

    ASSERT_EQ(other->LoadCharacter("period"), 0);
    ASSERT_EQ(PasteCommands(*other), 0);
    EXPECT_EQ(other->GetEditRecord()->UndoStepName, "Insert");
    ASSERT_EQ(other->StoreCharacter("period"), 0);
    FreeTypeFace pasted(SaveOther());
    FreeTypeFace sans((UrwFontDir() / "NimbusSans-Regular.pfb").string());
    const auto h = PointSet(sans.Points("H"));
    const auto now = PointSet(pasted.Points("period"));
    // Checked in one direction only, as "period" may keep points of its own beside the pasted
    // ones.
    for (const std::string& p : h)
        EXPECT_TRUE(now.count(p)) << p << " of H is where it was";
}

TEST_F(ClipboardTest, SelectionsInTwoRunsOrWithoutASegmentAreNotCopied) {
    Load("H");
    DeselectAllCommands(*record);
    EXPECT_EQ(CopyCommands(*doc), -1);
    SelectFirstPath(*record);
    // Takes the third selected command out of the middle, which leaves two commands selected, a
    // gap, and then the rest.
    record->CommandList[static_cast<size_t>(FirstSelectedIndex(*record) + 2)]->DeselectCommand();
    EXPECT_EQ(CopyCommands(*doc), -1);
    // Neither refused copy may have put anything on the clipboard.
    EXPECT_FALSE(clipboard.HasCommandsFormat());
}

TEST_F(ClipboardTest, AWholeCharacterGoesToTheOtherFontAfterTheOverwriteQuestion) {
    Load("H");
    ASSERT_EQ(CopyCharacter(*doc), 0);
    const auto before = GlyphBytes(*other->GetFont());
    platform::test::AnswerMessageBox("Overwrite character?", IDCANCEL, 1);
    EXPECT_EQ(PasteCharacter(*other), -1);
    EXPECT_TRUE(GlyphBytes(*other->GetFont()) == before);

    platform::test::AnswerMessageBox("Overwrite character?", IDOK, 1);
    ASSERT_EQ(PasteCharacter(*other), 0);
    EXPECT_EQ(other->GetEditRecord()->ChosenCharacterName, "H");
    FreeTypeFace pasted(SaveOther());
    FreeTypeFace sans((UrwFontDir() / "NimbusSans-Regular.pfb").string());
    // A whole character replaces the glyph, so the full texts must agree, order included, and not
    // just the sets of points.
    EXPECT_EQ(pasted.Points("H"), sans.Points("H"));
}

TEST_F(ClipboardTest, PastingOverACharacterOpenWithChangesAsksAndCancelKeepsThem) {
    Load("H");
    ASSERT_EQ(CopyCharacter(*doc), 0);
    // A second window of the other font has "H" open and changed.
    auto editing = CharDocument::InitWithOpenFont(*other->GetFont(), *other);
    ASSERT_EQ(editing->LoadCharacter("H"), 0);
    editing->GetEditRecord()->CharacterModified = 1;
    const auto before = GlyphBytes(*other->GetFont());
    platform::test::AnswerMessageBox("unsaved changes", IDCANCEL, 1);
    EXPECT_EQ(PasteCharacter(*other), -1);
    EXPECT_TRUE(GlyphBytes(*other->GetFont()) == before);
    EXPECT_EQ(editing->GetEditRecord()->CharacterModified, 1);
    EXPECT_EQ(editing->GetEditRecord()->CharacterName, "H");
    // The flag is taken back first, so that closing has no change left to ask about.
    editing->GetEditRecord()->CharacterModified = 0;
    editing->CloseCharacter();
    editing->DetachFromFont();
}

TEST_F(ClipboardTest, ACharacterWithABadNameOnTheClipboardIsRefused) {
    // Apart from the blank in its name this is a complete program, 0 500 hsbw endchar, so the name
    // is the reason for the refusal. The clipboard itself accepts it; the paste is what turns it
    // down.
    auto p = MakeCharstring("bad name", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    ASSERT_EQ(clipboard.PutClipboardCharacter(*p), 0);
    const int count = other->GetFont()->GlyphCount;
    EXPECT_EQ(PasteCharacter(*other), -1);
    EXPECT_EQ(other->GetFont()->GlyphCount, count);
}

} // namespace
