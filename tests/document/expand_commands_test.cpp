// Expand and Make Outline on real glyphs: stems widen by twice the amount,
// an empty glyph only changes its width, an extreme thinning never divides
// by nothing, the outlined "O" has its copies as holes, and the user's
// clipboard survives Make Outline.
#include "document/expand_commands.h"

#include "common/private_messages.h"
#include "document/char_document.h"
#include "font/clipboard_formats.h"
#include "tests/document/glyph_tools_fixture.h"

#include <algorithm>
#include <cmath>

using namespace tessaril_test;

namespace {

// Runs Expand and Make Outline on NimbusSans glyphs and a hand-made square, and judges the results
// from FreeType's reading of a saved font or from the nodes of the loaded record. The amounts and
// options travel through the shared ToolDialogValues. ExpandGlyph and OutlineGlyph are also handed
// the extents, whose Before part has to be measured while the glyph is still unchanged.
// ExpandCharacter and MakeOutline take the full command path, with dialogs.Answer acting for the
// user.
void SetExpand(int h, int v, bool adjust = false, bool setWidth = false, int widthPercent = 100) {
    ToolDialogState& t = ToolDialogValues;
    t.ExpandHorizontal = static_cast<int16_t>(h);
    t.ExpandVertical = static_cast<int16_t>(v);
    t.ExpandOptions[EO_ADJUST_WIDTH] = adjust;
    t.ExpandOptions[EO_SET_HEIGHT] = 0;
    t.ExpandOptions[EO_SET_WIDTH] = setWidth;
    t.ExpandWidthPercent = static_cast<int16_t>(widthPercent);
}

// The crossings of FreeType's outline with the line y = mid, in order (font
// units; curves flattened finely enough for the measure).
std::vector<double> CrossingsAt(const FT_Outline& o, double y) {
    std::vector<double> xs;
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        const int end = o.contours[c];
        for (int i = start; i <= end; ++i) {
            const FT_Vector& a = o.points[i];
            const FT_Vector& b = o.points[i == end ? start : i + 1];
            // An end exactly on the line counts as above it, so a contour rising 100, 200, 300
            // through y = 200 crosses once, not twice. Horizontal edges never pass the test, which
            // keeps the division below from meeting a zero.
            if ((a.y < y) != (b.y < y))
                xs.push_back(a.x + (y - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        start = end + 1;
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// Signed area of each closed path of the loaded outline by its nodes.
std::vector<double> PathAreas(const EditRecord& r) {
    std::vector<double> areas;
    std::vector<PointI16> nodes;
    for (OutlineCommand* c : r.CommandList) {
        const int k = c->Kind & 0xFF;
        if (IsMovetoKind(k)) {
            nodes = {c->P1};
        } else if (IsPathSegment(*c)) {
            int16_t x, y;
            c->GetEndPoint(x, y);
            nodes.push_back({x, y});
            if (k == KIND_CLOSEPATH) {
                double a = 0;
                // The sum runs round from the last node to the first. The closepath ends on the
                // start node again, and that repeated point adds zero. A counter-clockwise square
                // of side 100 sums to 20000, halved to 10000.
                for (size_t i = 0; i < nodes.size(); ++i) {
                    const PointI16 p = nodes[i], q = nodes[(i + 1) % nodes.size()];
                    a += double(p.x) * q.y - double(q.x) * p.y;
                }
                areas.push_back(a / 2);
            }
        }
    }
    return areas;
}

class ExpandTest : public GlyphToolTest {
  protected:
    void SetUp() override {
        GlyphToolTest::SetUp();
        OpenFont("NimbusSans-Regular");
    }
};

TEST_F(ExpandTest, EveryStemOfHWidensByTwiceTheAmountAsFreeTypeDrawsIt) {
    FreeTypeFace original((UrwFontDir() / "NimbusSans-Regular.pfb").string());
    ASSERT_TRUE(original.Load("H"));
    const std::vector<double> before = CrossingsAt(original.GlyphOutline(), 200);
    ASSERT_EQ(before.size(), 4u) << "two stems at the height of the lower half";

    SetExpand(20, 20);
    GroupOf({"H"});
    ASSERT_EQ(doc->RunOnCharacterGroup({ExpandRunStep, true, PROGRESS_EXPAND}, 0), 0);
    FreeTypeFace expanded(Save());
    ASSERT_TRUE(expanded.Load("H"));
    const std::vector<double> after = CrossingsAt(expanded.GlyphOutline(), 200);
    ASSERT_EQ(after.size(), 4u);
    // Sorted crossings pair up as the left and right edges of a stem: 0 and 1, then 2 and 3. Each
    // edge moves out by 20, so a stem of 80 becomes 120, give or take rounding.
    for (int stem = 0; stem < 2; ++stem) {
        const double was = before[2 * stem + 1] - before[2 * stem];
        const double now = after[2 * stem + 1] - after[2 * stem];
        EXPECT_NEAR(now - was, 40, 4) << "stem " << stem;
    }
}

TEST_F(ExpandTest, ZeroAmountsWithoutOptionsKeepTheShape) {
    Load("R");
    SelectOutlineOnly(*record);
    const auto before = Outline(*record);
    SetExpand(0, 0);
    ExpandExtents e;
    doc->MeasureOutlineExtent(e.Before);
    ExpandGlyph(*doc, e);
    EXPECT_EQ(Outline(*record), before);
}

TEST_F(ExpandTest, AnEmptyGlyphOnlyScalesItsWidthWhenAdjustWidthIsOn) {
    Load("space");
    const int width = record->AdvanceX;
    SetExpand(20, 20, true, false, 80);
    ExpandExtents e;
    doc->MeasureOutlineExtent(e.Before);
    ExpandGlyph(*doc, e);
    // The amounts of 20 add nothing, as there is no outline to widen. Integer division drops the
    // fraction: 278 * 80 / 100 gives 222.
    EXPECT_EQ(record->AdvanceX, width * 80 / 100);
    EXPECT_EQ(record->SidebearingX, 0);
}

TEST_F(ExpandTest, SetWidthScalesTheExpandedOutlineBackToItsWidth) {
    Load("H");
    SelectOutlineOnly(*record);
    ExpandExtents e;
    doc->MeasureOutlineExtent(e.Before);
    // Expanding by 20 adds about 40 units to the width, and 100 percent of the width in e.Before
    // is the size to scale back to.
    SetExpand(20, 0, false, true, 100);
    ExpandGlyph(*doc, e);
    doc->MeasureOutlineExtent(e.After);
    EXPECT_NEAR(e.After.Width, e.Before.Width, 2);
    EXPECT_NEAR(e.After.LeftEdge, e.Before.LeftEdge, 2);
}

TEST_F(ExpandTest, AThinningThatLeavesNoWidthSkipsTheRescaleInsteadOfDividingByIt) {
    Load("bar");
    SelectOutlineOnly(*record);
    ExpandExtents e;
    doc->MeasureOutlineExtent(e.Before);
    ASSERT_GT(e.Before.Width, 0);
    // Taking 100 units from both sides is more than the bar is wide, so no usable width remains to
    // scale from.
    SetExpand(-100, 0, true, true, 100);
    ExpandGlyph(*doc, e);
    EXPECT_TRUE(CommandsFitGlyphProgram(record->CommandList));
    doc->MeasureOutlineExtent(e.After);
    // A scale factor from a width near zero would throw the edges far out, so a loose bound is
    // enough to catch it.
    EXPECT_LE(std::abs(e.After.LeftEdge), 2000);
    EXPECT_LE(std::abs(e.After.RightEdge), 2000);
}

TEST_F(ExpandTest, TestsThenCancelLeaveTheCharacterUnchanged) {
    Load("R");
    SelectOutlineOnly(*record);
    const auto before = Outline(*record);
    dialogs.Answer = [&] {
        SetExpand(10, 10);
        ApplyExpand(*doc, 0);
        // The horizontal amounts of the two Tests cancel out but the vertical ones do not, so the
        // outline differs from the original whether or not the second Test builds on the first.
        SetExpand(-10, 5);
        ApplyExpand(*doc, 0);
        EXPECT_NE(Outline(*record), before);
        return IDCANCEL;
    };
    EXPECT_EQ(ExpandCharacter(*doc, 0), IDCANCEL);
    EXPECT_EQ(Outline(*record), before);
    EXPECT_FALSE(doc->History->CanUndo());
}

TEST_F(ExpandTest, OutlineOfOGivesFourPathsWithTheInnerCopiesReversed) {
    Load("O");
    const std::vector<double> before = PathAreas(*record);
    ASSERT_EQ(before.size(), 2u);
    ToolDialogValues.OutlineStrokeWidths[0] = ToolDialogValues.OutlineStrokeWidths[1] = 20;
    ToolDialogValues.OutlineOption = 1;
    dialogs.Answer = [] { return IDOK; };
    ASSERT_EQ(MakeOutline(*doc, 0), IDOK);
    EXPECT_EQ(record->UndoStepName, "Outline");
    const std::vector<double> after = PathAreas(*record);
    ASSERT_EQ(after.size(), 4u);
    // Copies 0 and 1 are the widened contours in their old order, 2 and 3 the thinned ones. The
    // product with the old area is positive when the direction is kept and negative when it is
    // reversed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(after[i] * before[i], 0) << "the outer copy keeps its direction";
        EXPECT_LT(after[i + 2] * before[i], 0) << "the inner copy runs against it";
        // The widened copy of the outer contour encloses more, the thinned less.
        EXPECT_GT(std::abs(after[0]), std::abs(before[0]));
        EXPECT_LT(std::abs(after[2]), std::abs(before[0]));
    }
}

TEST_F(ExpandTest, AnOddThicknessGoesOneUnitLessOutwardThanInward) {
    // The square runs from (100, 100) to (300, 300), so its right edge shows directly how far each
    // copy moved.
    auto p = MakeCharstring("square", {0, 500, Op{13}, 100, 100, Op{21}, 200, 0, Op{5}, 0, 200,
                                       Op{5}, -200, 0, Op{5}, Op{9}, Op{14}});
    ASSERT_EQ(font->StoreGlyph("square", *p, true), 0);
    Load("square");
    ToolDialogValues.OutlineStrokeWidths[0] = ToolDialogValues.OutlineStrokeWidths[1] = 5;
    ToolDialogValues.OutlineOption = 0;
    ToolDialogValues.RetainHorizontals = ToolDialogValues.RetainVerticals = 0;
    ExpandExtents e;
    doc->MeasureOutlineExtent(e.Before);
    ASSERT_EQ(OutlineGlyph(*doc, e), 0);
    // The right edge (x = 300) of each copy: 2 out, 3 in.
    std::vector<int> right;
    // Lower than any coordinate here, and set again after each closepath so that every path
    // reports its own rightmost node.
    int most = -30000;
    for (OutlineCommand* c : record->CommandList) {
        int16_t x, y;
        if (IsPathSegment(*c) && c->GetEndPoint(x, y) == 0)
            most = std::max<int>(most, x);
        if ((c->Kind & 0xFF) == KIND_CLOSEPATH) {
            right.push_back(most);
            most = -30000;
        }
    }
    EXPECT_EQ(right, (std::vector<int>{302, 297}));
}

TEST_F(ExpandTest, MakeOutlineLeavesWhatTheUserCopiedOnTheClipboard) {
    ClipboardFormats clipboard(0);
    AppClipboard = &clipboard;
    // Two short lines that cannot be mistaken for any part of the O, should Make Outline leave its
    // own commands behind.
    auto copied = MakeCharstring("", {10, 0, Op{5}, 0, 10, Op{5}});
    ASSERT_EQ(clipboard.PutClipboardCommands(*copied), 0);
    Load("O");
    dialogs.Answer = [] { return IDOK; };
    EXPECT_EQ(MakeOutline(*doc, 0), IDOK);
    GlyphProgram now("", 100);
    ASSERT_EQ(clipboard.GetClipboardCommands(now), 0);
    EXPECT_EQ(BodyBytes(now), BodyBytes(*copied));
    AppClipboard = nullptr;
}

TEST_F(ExpandTest, AGlyphWithoutPathsRefusesMakeOutlineWithAMessage) {
    Load("space");
    dialogs.Answer = [] { return IDOK; };
    // The answer is arranged beforehand because the message appears inside MakeOutline. Even
    // though it is answered with OK, the command fails and leaves no undo step.
    platform::test::AnswerMessageBox("no closed path", IDOK, 1);
    EXPECT_EQ(MakeOutline(*doc, 0), -1);
    EXPECT_FALSE(doc->History->CanUndo());
}

} // namespace
