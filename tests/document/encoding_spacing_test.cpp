// The spacing methods and the encoding edit on glyphs of NimbusSans: what
// each method does to the side bearings, the width and the outline, and
// that a cancelled dialog leaves the character and the font as they were.
#include "document/encoding_spacing.h"

#include "common/private_messages.h"
#include "document/document_dialogs.h"
#include "document/glyph_tool_dialogs.h"
#include "font/charstring_encoder.h"
#include "outline/charstring_reader.h"
#include "outline/glyph_renderer.h"
#include "tests/document/document_fixture.h"

#include <functional>
#include <utility>
#include <vector>

using tessaril_test::UrwFontDir;

namespace {

// Sets SpacingValues, runs the spacing on a loaded NimbusSans glyph and compares outline, width
// and side bearings before and after. SpacingTest calls SpaceGlyph directly. SpacingCommandTest
// goes through SpaceCharacter and EditEncoding, with a scripted object standing in for the user at
// the dialogs. Rendered gives points for exact comparison, Measure the left, black and right
// extents. The settings are shared with the code under test, so they are put back to their
// defaults before each test.
struct Extent {
    int16_t left = 0, black = 0, right = 0;
};

// The outline as the commands draw it, with the width.
std::pair<std::vector<std::pair<int, int>>, int> Rendered(CharDocument& doc) {
    GlyphRenderer renderer(*doc.Record, *doc.Font);
    OutlineBuffer buffer;
    buffer.Reset();
    renderer.RenderCommandList(*doc.Record, buffer, 10, 0);
    std::vector<std::pair<int, int>> points;
    // The start of the contour after the last one serves as the number of points. Without contours
    // the list stays empty, which the tests take as the sign of a glyph that draws nothing.
    const int n = buffer.ContourCount > 0 ? buffer.ContourStart(buffer.ContourCount) : 0;
    for (int k = 0; k < n; ++k)
        points.emplace_back(buffer.Points[static_cast<size_t>(k)].x,
                            buffer.Points[static_cast<size_t>(k)].y);
    return {points, buffer.AdvanceWidth};
}

class SpacingTest : public tessaril_test::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Tests set just the fields they need and lean on these defaults for the rest, the 100
        // percent case above all.
        SpacingValues = {};
        doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    }
    // Pass -1 for a glyph without contours: the measurement then reports failure but still fills
    // in the extents, with the advance width as black.
    Extent Measure(int expected = 0) {
        Extent e;
        EXPECT_EQ(MeasureHorizontalExtent(*doc, e.left, e.black, e.right), expected);
        return e;
    }
    // A failed assertion here leaves only Load, not the calling test, which would carry on without
    // the glyph it asked for.
    void Load(const std::string& name) { ASSERT_EQ(doc->LoadCharacter(name), 0); }
    std::unique_ptr<CharDocument> doc;
};

// Only the method is chosen, so this also pins the default percentages and changes: together they
// must amount to no change at all.
TEST_F(SpacingTest, ProportionalChangeAtHundredPercentLeavesOutlinesAndWidthsAlone) {
    SpacingValues.Method = SPACING_METHOD_PROPORTIONAL;
    for (const char* name : {"n", "O", "A", "f", "space", "quotedbl"}) {
        SCOPED_TRACE(name);
        Load(name);
        const auto before = Rendered(*doc);
        const int16_t sidebearing = doc->Record->SidebearingX;
        SpaceGlyph(*doc);
        EXPECT_EQ(Rendered(*doc), before);
        if (!before.first.empty()) { // nothing drawn: the side bearing means nothing
            EXPECT_EQ(doc->Record->SidebearingX, sidebearing);
        }
        doc->CloseCharacter();
    }
}

TEST_F(SpacingTest, SetDirectlyPutsTheSidebearingsWhereAsked) {
    Load("n");
    const Extent before = Measure();
    const auto outline = Rendered(*doc).first;
    SpacingValues.Method = SPACING_METHOD_DIRECT;
    SpacingValues.LeftSidebearing = 40;
    SpacingValues.RightSidebearing = 60;
    SpaceGlyph(*doc);
    EXPECT_EQ(doc->Record->SidebearingX, 40);
    // The width is rebuilt from its parts: 40 on the left, the measured black width and 60 on the
    // right, so black + 100.
    EXPECT_EQ(doc->Record->AdvanceX, before.black + 100);
    const Extent after = Measure();
    EXPECT_EQ(after.left, 40);
    EXPECT_EQ(after.right, 60);
    // The outline moved as a whole, unchanged in shape.
    const auto moved = Rendered(*doc).first;
    ASSERT_EQ(moved.size(), outline.size());
    // Each x moves by the same distance and y stays. A glyph that began at 70 would move by 40 -
    // 70 = -30.
    for (size_t i = 0; i < moved.size(); ++i)
        ASSERT_EQ(moved[i], std::make_pair(outline[i].first + 40 - before.left, outline[i].second));
}

TEST_F(SpacingTest, GlyphWithoutContoursTakesTheShortPaths) {
    Load("space");
    EXPECT_EQ(Measure(-1).black, doc->Record->AdvanceX);
    const int16_t width = doc->Record->AdvanceX;
    // Auto-spacing has nothing to measure: the space keeps its width.
    SpacingValues.Method = SPACING_METHOD_AUTO;
    SpaceGlyph(*doc);
    EXPECT_EQ(doc->Record->AdvanceX, width);
    SpacingValues.Method = SPACING_METHOD_DIRECT;
    // With no outline between the bearings, the right one becomes the whole width and the stored
    // side bearing ends at 0.
    SpacingValues.RightSidebearing = 321;
    SpaceGlyph(*doc);
    EXPECT_EQ(doc->Record->AdvanceX, 321);
    EXPECT_EQ(doc->Record->SidebearingX, 0);
}

TEST_F(SpacingTest, ProportionalChangeCentresTheUnscaledOutlineInTheScaledWidth) {
    struct Case {
        int16_t leftPercent, leftChange, widthPercent, widthChange;
    };
    // The cases double the width, halve the left bearing and add 20, and take 30 units off the
    // black part.
    for (const Case c : {Case{100, 0, 200, 0}, Case{50, 20, 100, 0}, Case{100, 0, 100, -30}}) {
        SCOPED_TRACE(c.widthPercent);
        Load("n");
        const Extent e = Measure();
        SpacingValues.Method = SPACING_METHOD_PROPORTIONAL;
        SpacingValues.LeftPercent = c.leftPercent;
        SpacingValues.LeftChange = c.leftChange;
        SpacingValues.WidthPercent = c.widthPercent;
        SpacingValues.WidthChange = c.widthChange;
        SpaceGlyph(*doc);
        // The left bearing is scaled and changed by its own fields first, then scaled with the
        // width. The right one has only the width percentage. With bearings 70 and 60, black 400
        // and 200 percent: a = 140, m = 800, b = 120, so the width is 1060.
        const double a = (e.left * c.leftPercent / 100.0 + c.leftChange) * c.widthPercent / 100.0;
        const double m = e.black * c.widthPercent / 100.0 + c.widthChange;
        const double b = e.right * c.widthPercent / 100.0;
        EXPECT_EQ(doc->Record->AdvanceX, std::lrint(a + m + b));
        const Extent after = Measure();
        // The outline keeps its size, so the room gained or lost in the black part is split
        // evenly: (800 - 400) / 2 puts the left edge at 140 + 200 = 340. The tolerance covers
        // rounding to whole units.
        EXPECT_NEAR(after.left, a + (m - e.black) / 2, 1);
        EXPECT_EQ(after.black, e.black);
        EXPECT_EQ(doc->Record->SidebearingX, after.left);
        doc->CloseCharacter();
    }
}

TEST_F(SpacingTest, NegativeWidthBecomesZero) {
    Load("i");
    SpacingValues.Method = SPACING_METHOD_PROPORTIONAL;
    SpacingValues.WidthPercent = 1;
    // One percent of the width less 1000 units is far below zero, so the result has to be clamped.
    SpacingValues.WidthChange = -1000;
    SpaceGlyph(*doc);
    EXPECT_EQ(doc->Record->AdvanceX, 0);
}

TEST_F(SpacingTest, FixedWidthMovesTheOutlineOnlyWhenCentring) {
    Load("o");
    const auto outline = Rendered(*doc).first;
    SpacingValues.Method = SPACING_METHOD_FIXED;
    SpacingValues.FixedWidth = 600;
    SpacingValues.CentreCharacter = 0;
    SpaceGlyph(*doc);
    EXPECT_EQ(doc->Record->AdvanceX, 600);
    EXPECT_EQ(Rendered(*doc).first, outline);
    EXPECT_EQ(doc->Record->SidebearingX, Measure().left);

    SpacingValues.CentreCharacter = 1;
    // This second run starts from the glyph already 600 wide, so only the position can still
    // change.
    SpaceGlyph(*doc);
    const Extent e = Measure();
    EXPECT_EQ(doc->Record->AdvanceX, 600);
    // Whole units cannot always be halved: a black width of 501 leaves 99, which splits at best
    // into 49 and 50.
    EXPECT_LE(std::abs(e.left - e.right), 3);
}

TEST_F(SpacingTest, AutoSpacingBalancesRoundGlyphsAndLeavesUnstoredOnesAlone) {
    SpacingValues.Method = SPACING_METHOD_AUTO;
    for (const char* name : {"o", "O"}) {
        SCOPED_TRACE(name);
        Load(name);
        SpaceGlyph(*doc);
        const Extent e = Measure();
        EXPECT_LE(std::abs(e.left - e.right), 3);
        // Equal bearings alone would also pass if both were zero or negative.
        EXPECT_GT(e.left, 0);
        doc->CloseCharacter();
    }
    // Under a name the font does not have, the spacer has nothing to go by.
    Load("n");
    // Only the name in the record changes. The outline of n stays loaded, so the glyph is left
    // alone because of the name and not for want of contours.
    doc->Record->CharacterName = "notInTheFont";
    const auto before = Rendered(*doc);
    SpaceGlyph(*doc);
    EXPECT_EQ(Rendered(*doc), before);
}

// Answers the spacing and encoding dialogs the way a test arranges.
struct ScriptedDialogs : DocumentDialogs {
    // Each function plays a whole dialog session and returns the button that ended it. A test must
    // set the one its command will call, since calling an empty std::function throws.
    std::function<int(EditRecord&)> Spacing;
    std::function<int(EncodingTable&)> Encoding;
    int RunSpacingDialog(HWND, EditRecord& r, Type1Font*) override { return Spacing(r); }
    int RunEncodingDialog(HWND, EditRecord&, Type1Font*, EncodingTable& copy) override {
        return Encoding(copy);
    }
};

class SpacingCommandTest : public SpacingTest {
  protected:
    void SetUp() override {
        SpacingTest::SetUp();
        SetDocumentDialogs(&dialogs);
    }
    void TearDown() override {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before
        // that member is destroyed.
        SetDocumentDialogs(nullptr);
        SpacingTest::TearDown();
    }
    ScriptedDialogs dialogs;
};

TEST_F(SpacingCommandTest, CancelAfterTestRestoresTheCharacter) {
    Load("n");
    const auto before = Rendered(*doc);
    dialogs.Spacing = [&](EditRecord&) {
        SpacingValues.Method = SPACING_METHOD_DIRECT;
        SpacingValues.LeftSidebearing = 200;
        ApplySpacing(*doc, 0);
        // Checked while the dialog is still open: without a real change here, the comparison after
        // Cancel would prove nothing.
        EXPECT_EQ(doc->Record->SidebearingX, 200);
        return IDCANCEL;
    };
    EXPECT_EQ(SpaceCharacter(*doc, 0), IDCANCEL);
    EXPECT_EQ(Rendered(*doc), before);
    EXPECT_EQ(doc->Record->CharacterModified, 0);
}

TEST_F(SpacingCommandTest, OkAppliesOnceWithAnUndoStep) {
    Load("n");
    const auto before = Rendered(*doc);
    dialogs.Spacing = [&](EditRecord&) {
        SpacingValues.Method = SPACING_METHOD_DIRECT;
        SpacingValues.LeftSidebearing = 40;
        SpacingValues.RightSidebearing = 60;
        ApplySpacing(*doc, 0); // a Test first: OK must not apply twice
        return IDOK;
    };
    EXPECT_EQ(SpaceCharacter(*doc, 0), IDOK);
    EXPECT_EQ(Measure().left, 40);
    EXPECT_EQ(Measure().right, 60);
    EXPECT_EQ(doc->Record->CharacterModified, 1);
    // Applying 40 and 60 twice would give the same bearings, so the measurements cannot show it.
    // What counts is that a single undo reaches the outline from before the Test.
    doc->UndoEdit();
    EXPECT_EQ(Rendered(*doc), before);
}

struct NeverStop : RunProgressSink {
    void SetProgress(int) override {}
    bool CancelRequested() override { return false; }
};

TEST_F(SpacingCommandTest, GroupButtonSpacesEveryGlyphOfTheGroupAndNoOther) {
    // The group run gets a progress sink that needs no window and never asks to stop, so it
    // reaches the last glyph.
    doc->MakeRunProgress = [](HWND) { return std::make_unique<NeverStop>(); };
    doc->Font->CharacterGroup = {"n", "o"};
    Load("h");
    const auto h = Rendered(*doc);
    dialogs.Spacing = [&](EditRecord&) {
        SpacingValues.Method = SPACING_METHOD_DIRECT;
        SpacingValues.LeftSidebearing = 11;
        SpacingValues.RightSidebearing = 22;
        return ID_WHOLE_FILE;
    };
    EXPECT_EQ(SpaceCharacter(*doc, 0), ID_WHOLE_FILE);
    EXPECT_EQ(Rendered(*doc), h); // the loaded character is not in the group
    doc->CloseCharacter();
    for (const char* name : {"n", "o"}) {
        SCOPED_TRACE(name);
        // Loading each glyph again shows that the run stored its result in the font and did not
        // just change a loaded record.
        Load(name);
        const Extent e = Measure();
        EXPECT_EQ(e.left, 11);
        EXPECT_EQ(e.right, 22);
        doc->CloseCharacter();
    }
}

TEST_F(SpacingCommandTest, EncodingChangesOnlyOnOk) {
    EncodingTable& encoding = *doc->Font->FontEncoding;
    // The reference follows the font's live table while this copy keeps the old names for
    // comparison.
    const EncodingTable original = encoding;
    doc->Font->FontModified = 0;
    dialogs.Encoding = [](EncodingTable& copy) {
        copy.SetName(65, "B");
        return IDCANCEL;
    };
    EXPECT_EQ(EditEncoding(*doc, 0), IDCANCEL);
    EXPECT_EQ(encoding.GlyphNames, original.GlyphNames);
    EXPECT_EQ(doc->Font->FontModified, 0);

    // OK with nothing edited must not mark the font as modified.
    dialogs.Encoding = [](EncodingTable&) { return IDOK; };
    EXPECT_EQ(EditEncoding(*doc, 0), IDOK);
    EXPECT_EQ(doc->Font->FontModified, 0);

    dialogs.Encoding = [](EncodingTable& copy) {
        // The dialog starts from the font's current names, so the B of the cancelled round must
        // not show up here.
        EXPECT_EQ(copy.NameOfCode(65), "A");
        copy.SetName(65, "B");
        return IDOK;
    };
    EXPECT_EQ(EditEncoding(*doc, 0), IDOK);
    EXPECT_EQ(encoding.NameOfCode(65), "B");
    EXPECT_EQ(doc->Font->FontModified, 1);
}

} // namespace
