// Undo and redo of whole characters through the document: the history of
// the UndoSteps = 2 example step by step, font-level data restored with the
// character, a step that is recorded only once its checks passed, and the
// preview history.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "common/settings_record.h"
#include "font/font_dictionary.h"
#include "tests/document/document_fixture.h"

using tessaril_test::DocumentTest;
using tessaril_test::UrwFontDir;

namespace {

// Runs each test on "A" with room for two undo steps. `r` is a plain pointer obtained from `doc`,
// so it must not be used once the document is gone.
class UndoEditTest : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        AppSettings = &settings;
        settings.UndoSteps = 2;
        doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
        ASSERT_EQ(doc->LoadCharacter("A"), 0);
        r = doc->GetEditRecord();
    }
    void TearDown() override {
        // The document goes first, while AppSettings still points at the settings it was opened
        // with.
        doc.reset();
        AppSettings = nullptr;
        DocumentTest::TearDown();
    }
    // Step k records its undo step, then sets the width to 100 k.
    void Step(int k, UINT id) {
        // The snapshot has to come before the change: it holds the width that undoing step k
        // returns to, 100 (k - 1) from step 2 on.
        doc->RecordUndoStep(id);
        r->AdvanceX = static_cast<int16_t>(100 * k);
        r->CharacterModified = 1;
    }
    Settings settings;
    std::unique_ptr<CharDocument> doc;
    EditRecord* r = nullptr;
};

TEST_F(UndoEditTest, TheUndoStepsTwoExampleStepByStep) {
    const int16_t original = r->AdvanceX;
    // The three snapshots hold the original width, 100 and 200. The first undo adds 300 and drops
    // the original, leaving 100, 200, 300; redo takes 300 out again. After two more undos the
    // width is 100, and step 4 replaces all three with a single snapshot of 100.
    Step(1, UNDO_MOVE);
    Step(2, UNDO_DELETE);
    Step(3, UNDO_INSERT);
    struct Expect {
        const char* action;
        int16_t width;
        size_t count;
        int index;
        const char* undoName;
        const char* redoName;
    };
    // Undo pushes the present state (four snapshots, trimmed to three),
    // redo takes it back out; a new step then drops the redo steps.
    const Expect table[] = {
        {"start", 300, 3, 2, "Insert", "Not possible"},
        {"undo", 200, 3, 1, "Delete", "Insert"},
        {"redo", 300, 2, 1, "Insert", "Not possible"},
        {"undo", 200, 3, 1, "Delete", "Insert"},
        {"undo", 100, 3, 0, "Not possible", "Delete"},
        {"step 4", 400, 1, 0, "Change", "Not possible"},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.action);
        const std::string action = e.action;
        // "start" matches no branch, so the first row checks the state the three steps left.
        if (action == "undo")
            doc->UndoEdit();
        else if (action == "redo")
            doc->RedoEdit();
        else if (action == "step 4")
            Step(4, UNDO_CHANGE);
        EXPECT_EQ(r->AdvanceX, e.width);
        EXPECT_EQ(doc->History->Snapshots.size(), e.count);
        // Index alone does not tell whether undo is possible: it is 0 both after the last undo,
        // with nothing left to undo, and after step 4, which can be undone. CanUndo is therefore
        // checked separately.
        EXPECT_EQ(doc->History->Index, e.index);
        EXPECT_EQ(r->UndoStepName, e.undoName);
        EXPECT_EQ(r->RedoStepName, e.redoName);
        EXPECT_EQ(r->UndoAvailable, doc->History->CanUndo());
        EXPECT_EQ(r->RedoAvailable, doc->History->CanRedo());
    }
    EXPECT_NE(r->AdvanceX, original);
    doc->UndoEdit();
    EXPECT_EQ(r->AdvanceX, 100) << "the state before step 4";
    EXPECT_EQ(r->CharacterModified, 1);
    EXPECT_EQ(r->RedoStepName, "Change");
}

TEST_F(UndoEditTest, UndoPutsBackTheGuidesAndZonesTheStepChanged) {
    Type1Font& font = *doc->GetFont();
    // A second document on the same font shows whether undo reaches the font's own guides or only
    // the record of the document that was edited.
    auto other = CharDocument::InitWithOpenFont(font, *doc);
    FontDictionary& d = *font.CurrentDictionary;
    const int16_t ascender = r->GuideHeights.Ascender;
    const int16_t zone = d.BlueValues.Pairs[0][1];
    // Cleared so that the 1 expected below must come from the calls in this test.
    font.FontModified = 0;

    doc->RecordUndoStep(UNDO_MOVE);
    r->GuideHeights.Ascender = static_cast<int16_t>(ascender + 50);
    // `d` refers to the font's dictionary itself, so this edit goes past the edit record and undo
    // has to restore both places.
    d.BlueValues.Pairs[0][1] = static_cast<int16_t>(zone + 5);
    r->HTempGuides.Count = 1;
    r->HTempGuides.Positions[0] = 333;
    doc->UndoEdit();
    EXPECT_EQ(r->GuideHeights.Ascender, ascender);
    EXPECT_EQ(d.BlueValues.Pairs[0][1], zone);
    EXPECT_EQ(r->HTempGuides.Count, 0);
    EXPECT_EQ(other->GetEditRecord()->GuideHeights.Ascender, ascender) << "the font's copy too";
    EXPECT_EQ(font.FontModified, 1);

    // Redo can bring these edits back although no step was recorded after them, because undo saved
    // the present state first.
    doc->RedoEdit();
    EXPECT_EQ(r->GuideHeights.Ascender, ascender + 50);
    EXPECT_EQ(d.BlueValues.Pairs[0][1], zone + 5);
    EXPECT_EQ(r->HTempGuides.Positions[0], 333);
}

TEST_F(UndoEditTest, AStepIsRecordedOnlyOnceItsChecksPassed) {
    { PendingUndoStep refused(*doc->History, UNDO_DELETE); }
    // The pending step went out of scope without Commit, so it must leave no snapshot behind.
    EXPECT_TRUE(doc->History->Snapshots.empty());
    EXPECT_EQ(r->UndoAvailable, 0);

    const int16_t before = r->AdvanceX;
    // The state is captured here, in the constructor; Commit only enters it in the history. The 1
    // written in between is therefore not what undo returns to.
    PendingUndoStep step(*doc->History, UNDO_DELETE);
    r->AdvanceX = 1; // changed while checking; the step holds the state before
    step.Commit();
    EXPECT_EQ(r->UndoStepName, "Delete");
    doc->UndoEdit();
    EXPECT_EQ(r->AdvanceX, before);
}

TEST_F(UndoEditTest, PreviewHistoryTakesTrialsBackWithoutTouchingTheMainOne) {
    const int16_t before = r->AdvanceX;
    doc->RestorePreviewUndo(); // none yet: nothing happens
    doc->BeginPreviewUndo();
    r->AdvanceX = 1;
    // Restoring does not use up the preview state: the second trial goes back to the same width as
    // the first.
    doc->RestorePreviewUndo();
    EXPECT_EQ(r->AdvanceX, before);
    r->AdvanceX = 2;
    doc->RestorePreviewUndo();
    EXPECT_EQ(r->AdvanceX, before) << "trials never accumulate";
    EXPECT_EQ(doc->EndPreviewUndo(), 0);
    EXPECT_EQ(doc->PreviewHistory, nullptr);
    // Ending a preview that is no longer there is allowed and also returns 0.
    EXPECT_EQ(doc->EndPreviewUndo(), 0);
    EXPECT_TRUE(doc->History->Snapshots.empty());
}

} // namespace
