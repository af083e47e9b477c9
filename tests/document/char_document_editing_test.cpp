// The document's edits on a real glyph and their undo steps: conversions
// and refusals, reversal and correction of path directions (Escape puts the
// glyph back), and the hint data that insertion adds to the font.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "common/settings_record.h"
#include "document/command_editing.h"
#include "document/path_editing.h"
#include "font/font_dictionary.h"
#include "outline/outline_command.h"
#include "tests/document/document_fixture.h"
#include "tests/outline/outline_test_support.h"

using namespace tessaril_test;

namespace {

// Each test gets a freshly opened font and an r that stays null until Load has succeeded, so Load
// has to come before any use of r.
class DocumentEditing : public DocumentTest {
  protected:
    // The settings pointer is in place before the font is opened, so code reached through Open can
    // already read it.
    void SetUp() override {
        DocumentTest::SetUp();
        AppSettings = &settings;
        doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    }
    // The document goes first, while AppSettings still points at live settings, and the base
    // clean-up comes last.
    void TearDown() override {
        doc.reset();
        AppSettings = nullptr;
        DocumentTest::TearDown();
    }
    // A failed assertion leaves only this helper, not the calling test, so after a failed first
    // load the test would go on with r null.
    void Load(const char* name) {
        ASSERT_EQ(doc->LoadCharacter(name), 0);
        r = doc->GetEditRecord();
    }
    // The index of the first command of the kind; -1 when none.
    int First(int kind) const {
        // Only the low byte of Kind is compared, so bits above it do not hide a match. A command
        // named sbw is passed over even when its kind fits.
        for (size_t i = 0; i < r->CommandList.size(); ++i)
            if ((r->CommandList[i]->Kind & 0xFF) == kind && r->CommandList[i]->Name != "sbw")
                return static_cast<int>(i);
        return -1;
    }
    // The text is a copy, so it can still be compared after an edit or an undo has replaced the
    // commands it describes.
    std::vector<std::string> Outline() const { return Describe(r->CommandList); }

    Settings settings;
    std::unique_ptr<CharDocument> doc;
    EditRecord* r = nullptr;
    owl::Message msg;
};

TEST_F(DocumentEditing, LineToCurveToFlexToLineAndEachStepUndoes) {
    Load("l"); // one upright stem: vertical lines
    // The stem's side may be stored as either kind of line, so the general form is the fallback.
    // The index k is kept rather than a pointer, since each conversion changes what stands there.
    int k = First(KIND_VLINETO) >= 0 ? First(KIND_VLINETO) : First(KIND_RLINETO);
    ASSERT_GE(k, 0);
    auto original = Outline();
    r->CommandList[k]->SelectCommand();
    ASSERT_EQ(doc->ConvertNodeToCurve(msg), 0);
    EXPECT_TRUE(IsCurveKind(r->CommandList[k]->Kind));
    ASSERT_EQ(doc->ConvertNodeToFlex(msg), 0);
    EXPECT_TRUE(IsFlexKind(r->CommandList[k]->Kind));
    ASSERT_EQ(doc->ConvertNodeToLine(msg), 0);
    EXPECT_EQ(r->UndoStepName, "Change");
    EXPECT_EQ(r->CharacterModified, 1);
    // Three conversions made three steps, so it takes three undos to reach the first outline.
    for (int i = 0; i < 3; ++i)
        doc->UndoEdit();
    EXPECT_EQ(Outline(), original);

    // Two segments selected: nothing done, no step.
    size_t steps = doc->History->Snapshots.size();
    DeselectAllCommands(*r);
    r->CommandList[k]->SelectCommand();
    r->CommandList[k + 1]->SelectCommand();
    EXPECT_EQ(doc->ConvertNodeToCurve(msg), -1);
    EXPECT_EQ(doc->History->Snapshots.size(), steps);
}

TEST_F(DocumentEditing, ASplitRecordsInsertAndAMissRecordsNothing) {
    Load("l");
    int k = First(KIND_VLINETO) >= 0 ? First(KIND_VLINETO) : First(KIND_RLINETO);
    OutlineCommand* line = r->CommandList[k];
    // The midpoint lies on the line to within rounding: ends at 0 and 729 give 364, half a unit
    // off and well inside the tolerance of 40.
    int16_t x = static_cast<int16_t>((line->P0.x + line->P1.x) / 2);
    int16_t y = static_cast<int16_t>((line->P0.y + line->P1.y) / 2);
    r->HitTolerance = 40;
    auto original = Outline();
    int16_t mx = -900, my = -900;
    int index = 0;
    EXPECT_EQ(doc->SplitCommandAtPoint(mx, my, index), -1);
    EXPECT_EQ(r->UndoAvailable, 0);
    ASSERT_EQ(doc->SplitCommandAtPoint(x, y, index), 0);
    EXPECT_EQ(index, k);
    // One command became two, so the list grows by exactly one.
    EXPECT_EQ(Outline().size(), original.size() + 1);
    EXPECT_EQ(r->UndoStepName, "Insert");
    doc->UndoEdit();
    EXPECT_EQ(Outline(), original);
}

TEST_F(DocumentEditing, CorrectingAReversedOComesBackAsItWasAndACorrectGlyphIsLeftAlone) {
    Load("O");
    auto original = Outline();
    // This also shows that the font's own O is already right, which lets the later comparison use
    // it as the expected result of a correction.
    doc->CorrectPathDirections(msg, 0);
    EXPECT_EQ(r->CharacterModified, 0) << "already right";
    EXPECT_EQ(r->UndoAvailable, 0);

    // Everything is selected first so that the reversal turns both contours of the O, not just
    // one.
    SelectAllCommands(*r);
    doc->ReversePathDirection(msg, 0);
    EXPECT_EQ(r->UndoStepName, "Reverse path direction");
    EXPECT_NE(Outline(), original);
    doc->CorrectPathDirections(msg, 0);
    EXPECT_EQ(r->UndoStepName, "Correct path direction");
    EXPECT_EQ(Outline(), original);
    doc->UndoEdit();
    doc->UndoEdit();
    EXPECT_EQ(Outline(), original);
}

TEST_F(DocumentEditing, EscapeDuringCorrectionPutsTheGlyphBackWithoutAStep) {
    namespace hl = platform::headless;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DirectionsEscapeTest";
    RegisterClass(&wc);
    HWND w = CreateWindow("DirectionsEscapeTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0,
                          0, nullptr);
    hl::RunUntilIdle();
    SetFocus(w);
    Load("B");
    SelectAllCommands(*r);
    doc->ReversePathDirection(msg, 0);
    auto reversed = Outline();
    size_t steps = doc->History->Snapshots.size();
    // Earlier messages are drained before the key goes down. No idle run follows the key press, so
    // Escape is still waiting when the correction starts.
    hl::RunUntilIdle();
    hl::KeyDown(VK_ESCAPE);
    doc->CorrectPathDirections(msg, w);
    // The expected state is the reversed glyph, not the font's: Escape drops the correction but
    // leaves the earlier reversal and its step alone.
    EXPECT_EQ(Outline(), reversed);
    EXPECT_EQ(doc->History->Snapshots.size(), steps);
    DestroyWindow(w);
}

TEST_F(DocumentEditing, BlueZonesGoInSortedWithinTheirLimitsAndUndoTakesThemBack) {
    Load("H");
    FontDictionary& d = *doc->GetFont()->CurrentDictionary;
    // This is a copy, while d refers to the live dictionary and follows each edit.
    BluePairs before = d.BlueValues;
    // The edges are 3360 and 1440 in eighths of a unit. Their middle is 2400, or 300 units, and
    // the new zone reaches 10 to each side: 290 to 310.
    r->VisibleTop = 8 * 420; // the view's centre at y = 300
    r->VisibleBottom = 8 * 180;
    r->CharacterModified = 0;
    doc->AddBlueValue();
    ASSERT_EQ(d.BlueValues.Count, before.Count + 1);
    bool found = false;
    for (int i = 0; i < d.BlueValues.Count; ++i) {
        if (i > 0) {
            EXPECT_LE(d.BlueValues.Pairs[i - 1][0], d.BlueValues.Pairs[i][0]) << "sorted";
        }
        found = found || (d.BlueValues.Pairs[i][0] == 290 && d.BlueValues.Pairs[i][1] == 310);
    }
    EXPECT_TRUE(found) << "(290, 310), lower edge first";
    EXPECT_EQ(r->CharacterModified, 0) << "hint data of the font";
    EXPECT_EQ(r->UndoStepName, "Insert");
    doc->UndoEdit();
    EXPECT_EQ(d.BlueValues.Count, before.Count);

    // On top of a zone there is none to add; nor beyond seven pairs.
    size_t steps = doc->History->Snapshots.size();
    // Equal edges put the centre exactly on the first zone's lower edge. A zone starting at -15
    // would give -120 for both and a centre of -15.
    r->VisibleTop = r->VisibleBottom = static_cast<int16_t>(8 * d.BlueValues.Pairs[0][0]);
    platform::test::AnswerMessageBox("overlap", IDOK);
    doc->AddBlueValue();
    // Only the count is raised. The view still sits on a zone, yet the message expected is the one
    // about the maximum, so the limit is checked before the overlap.
    d.BlueValues.Count = 7;
    platform::test::AnswerMessageBox("maximum number", IDOK);
    doc->AddBlueValue();
    EXPECT_EQ(doc->History->Snapshots.size(), steps);
    ASSERT_EQ(doc->Messages.size(), 2u);
    EXPECT_EQ(doc->Messages[0].StringId, static_cast<int>(IDS_BLUE_ZONE_OVERLAPS));
    EXPECT_EQ(doc->Messages[1].Text,
              "File already contains the maximum number of \"blue values\".\r\n\n-  Processing "
              "aborted.");
}

TEST_F(DocumentEditing, TemporaryGuidesStopAtTwentyAndNeverMarkTheCharacter) {
    Load("H");
    r->CharacterModified = 0;
    for (int i = 0; i < TEMP_GUIDE_LIMIT; ++i)
        doc->AddHTempGuide(100 + i);
    EXPECT_EQ(r->HTempGuides.Count, TEMP_GUIDE_LIMIT);
    EXPECT_EQ(r->CharacterModified, 0);
    // The guide that reaches the limit is still accepted silently; the refusal starts with the one
    // after it.
    EXPECT_TRUE(doc->Messages.empty());
    platform::test::AnswerMessageBox("temporary guidelines", IDOK);
    doc->AddHTempGuide(500);
    EXPECT_EQ(r->HTempGuides.Count, TEMP_GUIDE_LIMIT);
    ASSERT_EQ(doc->Messages.size(), 1u);
    EXPECT_EQ(doc->Messages[0].StringId, static_cast<int>(IDS_HTEMP_GUIDES_FULL));
}

TEST_F(DocumentEditing, StemsAndHsbwInsertedAndASecondHsbwNever) {
    Load("H");
    auto original = Outline();
    // A second hsbw is refused without a message or an undo step.
    doc->InsertHsbwCommand();
    EXPECT_EQ(Outline(), original) << "the glyph has its hsbw";
    EXPECT_EQ(r->UndoAvailable, 0);
    doc->InsertVStem(r->SidebearingX + 120, 40);
    int v = First(KIND_VSTEM);
    // An index of at least 1 is needed because the next line reads the command before it.
    ASSERT_GE(v, 1);
    EXPECT_EQ(r->CommandList[v - 1]->Name, "hsbw");
    doc->UndoEdit();
    EXPECT_EQ(Outline(), original);
}

} // namespace
