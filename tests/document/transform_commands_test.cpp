// Transform on the loaded character: each transformation and its inverse
// bring a real glyph back, the preview and Cancel leave it as it was, Shift
// repeats the last values, and a result that does not fit is refused.
#include "document/transform_commands.h"

#include "common/private_messages.h"
#include "document/char_document.h"
#include "font/charstring_operators.h"
#include "outline/flex_command.h"
#include "platform/backend/headless.h"
#include "platform/user.h"
#include "tests/document/glyph_tools_fixture.h"

#include <cstdlib>
#include <sstream>

using namespace tessaril_test;

namespace {

// Clears every slot before filling in the named ones, because ToolDialogValues is shared by the
// whole program: a 30 left in TV_ANGLE by an earlier call would otherwise turn the next plain move
// as well. An empty list therefore means all zeros.
void SetValues(std::initializer_list<std::pair<TransformSlot, int>> values, bool proportional) {
    for (int16_t& v : ToolDialogValues.TransformValues)
        v = 0;
    for (auto [slot, value] : values)
        ToolDialogValues.TransformValues[slot] = static_cast<int16_t>(value);
    ToolDialogValues.TransformOption = proportional ? 1 : 0;
}

// Every coordinate of two outlines of the same shape differs by at most `tolerance`.
void ExpectNear(const std::vector<std::string>& a, const std::vector<std::string>& b,
                int tolerance) {
    // ASSERT leaves only this helper, not the test that called it; it keeps a[i] and b[i] within
    // both vectors.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        std::istringstream sa(a[i]), sb(b[i]);
        std::string wa, wb;
        while (sa >> wa && sb >> wb) {
            int xa, ya, xb, yb;
            char c;
            std::istringstream pa(wa), pb(wb);
            // A word such as "400,0" parses as number, separator, number and is compared with the
            // tolerance. A word such as "move" fails the first extraction and must match exactly.
            if (pa >> xa >> c >> ya && pb >> xb >> c >> yb) {
                EXPECT_LE(std::abs(xa - xb), tolerance) << a[i] << " / " << b[i];
                EXPECT_LE(std::abs(ya - yb), tolerance) << a[i] << " / " << b[i];
            } else {
                EXPECT_EQ(wa, wb);
            }
        }
    }
}

class TransformTest : public GlyphToolTest {
  protected:
    // The selection comes last because it is made on the commands of the loaded record. A test
    // that calls Load again has to select again too.
    void SetUp() override {
        GlyphToolTest::SetUp();
        OpenFont("NimbusRoman-Regular");
        Load("R");
        SelectOutlineOnly(*record);
    }
};

TEST_F(TransformTest, EachTransformationFollowedByItsInverseGivesTheGlyphBack) {
    struct Case {
        const char* what;
        // An initializer_list only points at its elements. They live as long as `cases` because
        // the aggregate is initialised in place; a Case copied out of this function would be left
        // with dangling lists.
        std::initializer_list<std::pair<TransformSlot, int>> forward, back;
        bool proportional;
    } cases[] = {
        {"move", {{TV_MOVE_X, 137}, {TV_MOVE_Y, -45}}, {{TV_MOVE_X, -137}, {TV_MOVE_Y, 45}}, true},
        {"rotate", {{TV_ANGLE, 30}}, {{TV_ANGLE, -30}}, true},
        {"scale", {{TV_PROPORTIONAL, 100}}, {{TV_PROPORTIONAL, -50}}, true},
        {"scale each axis",
         {{TV_HORIZONTAL, 100}, {TV_VERTICAL, -50}},
         {{TV_HORIZONTAL, -50}, {TV_VERTICAL, 100}},
         false},
        {"slant", {{TV_SKEW_FIRST, 20}}, {{TV_SKEW_FIRST, -20}}, true},
        {"mirror",
         {{TV_MIRROR_VERTICAL, 1}, {TV_MIRROR_HORIZONTAL, 1}},
         {{TV_MIRROR_VERTICAL, 1}, {TV_MIRROR_HORIZONTAL, 1}},
         true},
    };
    // Scale values are changes in percent: 100 doubles (factor 2) and -50 halves (factor 0.5), so
    // the pair multiplies to 1. The mirror case is its own inverse and uses the same values both
    // ways.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh load per case keeps the rounding left by one transformation out of the next
        // comparison.
        Load("R");
        SelectOutlineOnly(*record);
        const auto before = Outline(*record);
        SetValues(c.forward, c.proportional);
        TransformGlyph(*record);
        // Without this check a transformation that does nothing would pass the comparison below.
        EXPECT_NE(Outline(*record), before);
        SetValues(c.back, c.proportional);
        TransformGlyph(*record);
        // Coordinates are compared as whole numbers, and a turn there and back can round one of
        // them off by a unit.
        ExpectNear(Outline(*record), before, 1);
        record->CharacterModified = 0;
    }
}

TEST_F(TransformTest, MirrorAboutAVerticalAxisReflectsAtTheAdvanceWidth) {
    // The operators are 13 hsbw, 21 rmoveto, 5 rlineto, 9 closepath and 14 endchar: a bar 50 wide
    // and 100 high with its lower left corner at 100,0 and an advance width of 500.
    auto p = MakeCharstring("bar", {0, 500, Op{13}, 100, 0, Op{21}, 50, 0, Op{5}, 0, 100, Op{5},
                                    -50, 0, Op{5}, Op{9}, Op{14}});
    RecordWithCommands r;
    r.Record.CharacterLoaded = 1;
    ASSERT_EQ(ReadInto(r.Record, nullptr, *p), 0);
    SelectOutlineOnly(r.Record);
    SetValues({{TV_MIRROR_VERTICAL, 1}}, true);
    TransformGlyph(r.Record);
    const auto after = Outline(r.Record);
    // Reflection takes x to 500 - x, so the start at 100 lands on 400 while y stays 0. The line is
    // searched for, so its position in the outline does not matter.
    EXPECT_NE(std::find(after.begin(), after.end(), "move 400,0"), after.end()) << after[1];
}

TEST_F(TransformTest, TestsThenCancelLeaveTheCharacterExactlyAsBefore) {
    const auto before = Outline(*record);
    // The lambda plays the user while TransformCharacter has its dialog open, and its return value
    // is the button that closes the dialog.
    dialogs.Answer = [&] {
        SetValues({{TV_ANGLE, 45}}, true);
        ApplyTransform(*doc);
        SetValues({{TV_MOVE_X, 300}}, true);
        ApplyTransform(*doc);
        // Shows that the trials really reached the record, so that the equality after Cancel means
        // something.
        EXPECT_NE(Outline(*record), before);
        return IDCANCEL;
    };
    EXPECT_EQ(TransformCharacter(*doc, 0), IDCANCEL);
    EXPECT_EQ(Outline(*record), before);
    EXPECT_FALSE(doc->History->CanUndo());
    EXPECT_EQ(doc->PreviewHistory, nullptr);
}

TEST_F(TransformTest, OkAppliesOnceWithAMoveStepAndShiftRepeatsWithoutTheDialog) {
    const auto before = Outline(*record);
    dialogs.Answer = [&] {
        SetValues({{TV_MOVE_X, 10}}, true);
        ApplyTransform(*doc); // a preview never adds to the result
        return IDOK;
    };
    EXPECT_EQ(TransformCharacter(*doc, 0), IDOK);
    const auto once = Outline(*record);
    EXPECT_NE(once, before);
    EXPECT_EQ(record->UndoStepName, "Move");
    EXPECT_EQ(record->CharacterModified, 1);

    // Shift held in a window of the program, as the user holds it.
    namespace hl = platform::headless;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TransformShiftTest";
    RegisterClass(&wc);
    HWND w = CreateWindow("TransformShiftTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0,
                          nullptr);
    hl::RunUntilIdle();
    // The key press goes to the window with the focus, and the queue is run afterwards so that
    // Shift counts as held before TransformCharacter is called.
    SetFocus(w);
    hl::KeyDown(VK_SHIFT);
    hl::RunUntilIdle();
    EXPECT_EQ(TransformCharacter(*doc, 0), IDOK);
    // Shift is released before the window goes, so that it is not still held for whatever runs
    // next.
    hl::KeyUp(VK_SHIFT);
    hl::RunUntilIdle();
    DestroyWindow(w);
    // The one entry is the dialog answered with OK further up.
    EXPECT_EQ(dialogs.Opened.size(), 1u) << "Shift shows no dialog";
    // The same move again: twice as far from the original as once.
    SetValues({{TV_MOVE_X, -10}}, true);
    TransformGlyph(*record);
    // The move stands at 10 after OK and at 20 after the repeat; -10 brings it back to 10. Whole
    // units need no tolerance here.
    EXPECT_EQ(Outline(*record), once);
}

TEST_F(TransformTest, NothingSelectedShowsNoDialog) {
    DeselectAllCommands(*record);
    // The 0 differs from both IDOK and IDCANCEL, so a caller can tell that no dialog was answered.
    EXPECT_EQ(TransformCharacter(*doc, 0), 0);
    EXPECT_TRUE(dialogs.Opened.empty());
}

TEST_F(TransformTest, IdentityValuesLeaveTheOutlineButStillRecordTheStep) {
    const auto before = Outline(*record);
    SetValues({}, false);
    dialogs.Answer = [] { return IDOK; };
    EXPECT_EQ(TransformCharacter(*doc, 0), IDOK);
    EXPECT_EQ(Outline(*record), before);
    EXPECT_TRUE(doc->History->CanUndo());
}

// Scales the loaded glyph ten times, beyond what one more such scale can hold.
void MakeLarge(EditRecord& r) {
    // 900 percent more is a factor of 10: a coordinate of 600 becomes 6000, which fits, but the
    // next such scale would need 60000, above the 32767 of a signed 16-bit value.
    SetValues({{TV_PROPORTIONAL, 900}}, true);
    TransformGlyph(r);
}

TEST_F(TransformTest, AResultBeyondSixteenBitsIsRefusedAndTheCharacterStays) {
    MakeLarge(*record);
    const auto before = Outline(*record);
    dialogs.Answer = [] {
        SetValues({{TV_PROPORTIONAL, 900}}, true);
        return IDOK;
    };
    platform::test::AnswerMessageBox("does not fit", IDOK, 1);
    EXPECT_EQ(TransformCharacter(*doc, 0), -1);
    EXPECT_EQ(Outline(*record), before);
    // Neither the refused run nor MakeLarge leaves an undo step; the latter calls TransformGlyph
    // directly, without the command around it.
    EXPECT_FALSE(doc->History->CanUndo());
    ASSERT_EQ(doc->Messages.size(), 1u);
    EXPECT_EQ(doc->Messages[0].StringId, static_cast<int>(IDS_TOOL_RESULT_TOO_LARGE));
}

TEST(TransformFlex, AFlexBecomesCurvesWhenTurnedAndStaysAFlexWhenMoved) {
    // hsbw, a moveto and an hflex through the flex subroutines, closepath.
    std::vector<CsItem> items = {0, 500, Op{CS_HSBW}, 100, Op{CS_HMOVETO}, 1, Op{CS_CALLSUBR}};
    // The first delta leads to the reference point, the other six to the curve points, each
    // relative to the one before. From 100,0 they add up to 200,0, so the flex ends at 300,0, the
    // end point passed with the flex height 35 to the closing subroutine call.
    const int deltas[7][2] = {{100, 0}, {-70, 5}, {40, 5}, {30, 0}, {30, 0}, {40, -5}, {30, -5}};
    for (const auto& d : deltas)
        for (CsItem i : {CsItem{d[0]}, CsItem{d[1]}, CsItem{Op{CS_RMOVETO}}, CsItem{2},
                         CsItem{Op{CS_CALLSUBR}}})
            items.push_back(i);
    for (CsItem i : {CsItem{35}, CsItem{300}, CsItem{0}, CsItem{0}, CsItem{Op{CS_CALLSUBR}},
                     CsItem{Op{CS_CLOSEPATH}}, CsItem{Op{CS_ENDCHAR}}})
        items.push_back(i);
    auto program = MakeCharstring("flex", items);
    RecordWithCommands r;
    r.Record.CharacterLoaded = 1;
    ASSERT_EQ(ReadInto(r.Record, nullptr, *program), 0);
    auto countFlex = [&] {
        int n = 0;
        for (OutlineCommand* c : r.Record.CommandList)
            n += dynamic_cast<FlexCommand*>(c) != nullptr;
        return n;
    };
    ASSERT_EQ(countFlex(), 1);
    SelectOutlineOnly(r.Record);
    SetValues({{TV_MOVE_X, 5}}, true);
    TransformGlyph(r.Record);
    EXPECT_EQ(countFlex(), 1);
    // A flex needs both ends at the same x or y. Turned by 10 degrees, ends 200 apart differ by
    // about 35 in y, so two ordinary curves have to take its place.
    SetValues({{TV_ANGLE, 10}}, true);
    TransformGlyph(r.Record);
    EXPECT_EQ(countFlex(), 0);
}

TEST_F(TransformTest, AGroupRunChangesTheMembersAndABadMemberRestoresThemAll) {
    const auto bytes = GlyphBytes(*font);
    doc->CloseCharacter();
    GroupOf({"A", "B"});
    SetValues({{TV_MOVE_X, 10}}, true);
    // This answer stays in force for the second run below too. It leaves the values alone, so each
    // run uses what SetValues stored before it.
    dialogs.Answer = [] { return ID_WHOLE_FILE; };
    Load("A");
    SelectOutlineOnly(*record);
    EXPECT_EQ(TransformCharacter(*doc, 0), ID_WHOLE_FILE);
    auto now = GlyphBytes(*font);
    EXPECT_TRUE(now["A"] != bytes.at("A"));
    EXPECT_TRUE(now["B"] != bytes.at("B"));
    // "C" is outside the group and shows that the run keeps to the members.
    EXPECT_TRUE(now["C"] == bytes.at("C"));

    // A scale that takes "B" beyond 16 bits breaks the run off.
    Load("B");
    SelectOutlineOnly(*record);
    MakeLarge(*record);
    ASSERT_EQ(doc->StoreCharacter("B"), 0);
    // Taken after the enlarged "B" is stored, so the comparison below expects that "B" and not the
    // one of the font file.
    const auto beforeRun = GlyphBytes(*font);
    Load("A");
    SelectOutlineOnly(*record);
    SetValues({{TV_PROPORTIONAL, 900}}, true);
    platform::test::AnswerMessageBox("does not fit", IDOK, 1);
    // A run broken off still returns the button, unlike the single character, which returns -1.
    // The failure shows in Messages.
    EXPECT_EQ(TransformCharacter(*doc, 0), ID_WHOLE_FILE);
    EXPECT_TRUE(GlyphBytes(*font) == beforeRun);
    EXPECT_EQ(doc->Messages.back().StringId, static_cast<int>(IDS_TOOL_RESULT_TOO_LARGE));
}

} // namespace
