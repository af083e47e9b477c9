// Commands in a headless glyph view: their display items drawn, nodes,
// handles and stem lines picked at the view's tolerance, and the XOR drag
// feedback of lines and curves erased exactly.
#include "common/settings_record.h"
#include "outline/curve_command.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/guide_commands.h"
#include "outline/hint_commands.h"
#include "outline/line_commands.h"
#include "tests/outline/outline_test_support.h"
#include "view_fixture.h"

using namespace tessaril_test;

namespace {

// The charstring fixes the indexes used below: 0 hsbw, 1 stem, 2 move, 3 line, 4 curve, 5
// closepath, 6 endchar. With side bearing 20 the move lands on (40, 20), the line ends at (40,
// 160), and the curve runs by the controls (40, 200) and (160, 200) to (160, 20).
class CommandView : public GlyphView {
  protected:
    void SetUp() override {
        GlyphView::SetUp();
        Record.CurrentDC = Dc;
        Feedback.ClearFeedback();
        // Shown is reset together with the shapes, so that the first HideFeedback of a test finds
        // nothing to erase.
        Feedback.Shown = 0;
        Feedback.SetFeedbackOwner(&Record);
        // hsbw, stem, move, line up, curve, closepath, endchar
        auto p = MakeCharstring("", {20,
                                     200,
                                     Op{CS_HSBW},
                                     40,
                                     20,
                                     Op{CS_VSTEM},
                                     20,
                                     20,
                                     Op{CS_RMOVETO},
                                     140,
                                     Op{CS_VLINETO},
                                     0,
                                     40,
                                     120,
                                     0,
                                     0,
                                     -180,
                                     Op{CS_RRCURVETO},
                                     Op{CS_CLOSEPATH},
                                     Op{CS_ENDCHAR}});
        ASSERT_EQ(ReadInto(Record, nullptr, *p), 0);
        ASSERT_EQ(Record.CommandList.size(), 7u);
        // The commands append to one common list, and each keeps its share as the range
        // DisplayFirst to DisplayEnd, with the end excluded.
        for (OutlineCommand* c : Record.CommandList)
            c->BuildDisplayItems(Record.DisplayList);
        for (OutlineCommand* c : Record.CommandList)
            c->DrawCommand(Dc);
    }
    void TearDown() override {
        Feedback.ClearFeedback();
        // The owner is let go before the base teardown, so Feedback keeps no pointer to the record
        // of a finished test.
        Feedback.SetFeedbackOwner(nullptr);
        FreeDisplayList(Record.DisplayList);
        Record.CommandList.FreeAll();
        GlyphView::TearDown();
    }
    OutlineCommand* At(int i) { return Record.CommandList[i]; }
};

TEST_F(CommandView, OutlineIsDrawnFromTheItems) {
    // The line x = 40 from y 20 to 160 and the curve's end segment.
    EXPECT_NE(PixelAt(40, 90), kWhite);
    // This point lies inside the contour and clear of the stem between 60 and 80, so white here
    // shows that the outline is stroked and not filled.
    EXPECT_EQ(PixelAt(100, 90), kWhite);
    // Every command's items lie inside the list.
    for (OutlineCommand* c : Record.CommandList) {
        EXPECT_LE(c->DisplayFirst, c->DisplayEnd);
        EXPECT_LE(c->DisplayEnd, static_cast<int>(Record.DisplayList.size()));
    }
    EXPECT_EQ(At(3)->DisplayEnd - At(3)->DisplayFirst, 2) << "a line and its node";
    EXPECT_EQ(At(4)->DisplayEnd - At(4)->DisplayFirst, 6) << "handles, controls, curve, node";
}

TEST_F(CommandView, NodesArePickedWithinTheTolerance) {
    int16_t x = 0, y = 0;
    ASSERT_GT(Record.HitTolerance, 0);
    OutlineCommand* line = At(3);
    // The click is one unit off in both directions, yet x and y come back as the node itself and
    // not as the click.
    EXPECT_TRUE(line->HitTestCommand(41, 161, x, y, 0));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 160);
    EXPECT_EQ(Record.HitUnselectedNode, 1);
    EXPECT_FALSE(line->HitTestCommand(60, 160, x, y, 0));
    EXPECT_FALSE(line->Hit);
    // The body between the nodes has its own test: (40, 100) is 60 units from the nearer node but
    // on the line, while x = 70 is 30 units beside it.
    EXPECT_TRUE(line->HitTestSegment(40, 100));
    EXPECT_FALSE(line->HitTestSegment(70, 100));
}

TEST_F(CommandView, SelectedCurveOffersItsControlPointsAndBody) {
    auto* curve = static_cast<CurvetoCommand*>(At(4));
    curve->SelectCommand();
    int16_t x = 0, y = 0;
    EXPECT_TRUE(curve->HitTestCommand(40, 200, x, y, 0));
    EXPECT_EQ(curve->DragPart, CURVE_PART_FIRST_CONTROL);
    EXPECT_EQ(Record.HitHandle, 1);
    EXPECT_TRUE(curve->HitTestCommand(160, 20, x, y, 0));
    EXPECT_EQ(curve->DragPart, CURVE_PART_END);
    // This is the middle of the curve: x = (40 + 3*40 + 3*160 + 160) / 8 = 100 and y = (160 +
    // 3*200 + 3*200 + 20) / 8 = 172.5, which is why the grabbed parameter must be near 0.5.
    EXPECT_TRUE(curve->HitTestCommand(100, 172, x, y, 0));
    EXPECT_EQ(curve->DragPart, CURVE_PART_BODY);
    EXPECT_GT(GrabbedCurveParam, 0.3);
    EXPECT_LT(GrabbedCurveParam, 0.7);
    EXPECT_EQ(x, 40) << "the body hands out its start, so the drag offset adds to it";
    EXPECT_EQ(y, 160);
    // Read from a subroutine, only the end node can be grabbed.
    curve->PutIntoSubr(9);
    EXPECT_FALSE(curve->HitTestCommand(100, 172, x, y, 0));
    EXPECT_TRUE(curve->HitTestCommand(160, 20, x, y, 0));
}

TEST_F(CommandView, StemAndSideBearingHandlesArePicked) {
    OutlineCommand* hsbw = At(0);
    OutlineCommand* stem = At(1);
    int16_t hx, hy;
    Record.DisplayList[stem->DisplayFirst + 1]->GetItemPosition(hx, hy);
    // Side bearing 20 plus stem offset 40 gives the low edge at 60. Stem positions in the
    // charstring are relative to the side bearing.
    EXPECT_EQ(hx, 60);
    int16_t x = 0, y = 0;
    EXPECT_FALSE(stem->HitTestCommand(hx, hy, x, y, 0)) << "stems never report a grab";
    EXPECT_TRUE(stem->Hit);
    stem->SelectCommand();
    // The return value is ignored on purpose, since a stem answers through Hit and DragPart. Once
    // it is selected, DragPart tells which of its two handles was met.
    stem->HitTestCommand(hx, hy, x, y, 0);
    EXPECT_EQ(stem->DragPart, 1);
    Record.DisplayList[hsbw->DisplayFirst + 3]->GetItemPosition(hx, hy);
    // The advance width counts from the origin and not from the side bearing, so the handle is at
    // 200 and not at 220.
    EXPECT_EQ(hx, 200);
    hsbw->SelectCommand();
    EXPECT_TRUE(hsbw->HitTestCommand(hx, hy, x, y, 0));
    EXPECT_EQ(hsbw->DragPart, 2);
    EXPECT_EQ(x, 200);
}

TEST_F(CommandView, LineDragFeedbackErasesExactly) {
    // The snapshot is taken with the glyph already drawn. XOR drawing the same shapes a second
    // time must bring back exactly these pixels, including those where feedback crossed the
    // outline.
    std::vector<uint32_t> before = Snapshot();
    OutlineCommand* line = At(3);
    line->SelectCommand();
    line->AddDragFeedback(30, 10);
    // The moved segment, its node, and the curve that starts there.
    EXPECT_EQ(Feedback.ShapeCount(), 3);
    Feedback.ShowFeedback(Dc);
    EXPECT_NE(Snapshot(), before);
    Feedback.HideFeedback(Dc);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CommandView, CurveBodyDragFeedbackShowsTheReshapedCurve) {
    auto* curve = static_cast<CurvetoCommand*>(At(4));
    curve->SelectCommand();
    int16_t x, y;
    // The grab comes first because it sets the curve's DragPart to the body and stores the grabbed
    // parameter, the state a real drag would start from.
    ASSERT_TRUE(curve->HitTestCommand(100, 172, x, y, 0));
    std::vector<uint32_t> before = Snapshot();
    curve->AddDragFeedback(60, 50);
    EXPECT_EQ(Feedback.ShapeCount(), 5);
    Feedback.ShowFeedback(Dc);
    Feedback.HideFeedback(Dc);
    EXPECT_EQ(Snapshot(), before);
}

} // namespace

namespace {

class CutTest : public GlyphView {
  protected:
    // ASSERT_EQ leaves only this helper when it fails, and the calling test goes on after it.
    void Read(std::initializer_list<CsItem> items) {
        auto p = MakeCharstring("", items);
        ASSERT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
    // These are lent to the cutting calls. The crossing test passes Segment in empty, while the
    // knife test fills it with the knife line first. Cuts gathers results over several calls, so a
    // test clears it before judging a new call by itself.
    OutlineBuffer Segment, Scratch;
    CutPointList Cuts;
};

TEST_F(CutTest, CrossingLinesBothGetANodeAtTheCrossing) {
    // A bow tie: (20,20) -> (180,180) -> (180,20) -> (20,180) -> closepath.
    Read({0, 200, Op{CS_HSBW}, 20, 20, Op{CS_RMOVETO}, 160, 160, Op{CS_RLINETO}, -160,
          Op{CS_VLINETO}, -160, 160, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    size_t before = Record.CommandList.size();
    OutlineCommand* first = Record.CommandList[2];
    ASSERT_TRUE(first->FindLaterIntersections(Segment, Scratch, Cuts));
    ASSERT_EQ(Cuts.size(), 1u);
    // The diagonals y = x and x + y = 200 meet at (100, 100), reported here in eighths of a unit:
    // 100 * 8 = 800.
    EXPECT_EQ(Cuts[0].x, 800);
    EXPECT_EQ(Cuts[0].y, 800);
    // Both crossing lines are split in two, which adds one command for each of them.
    EXPECT_EQ(Record.CommandList.size(), before + 2);
    std::vector<std::string> d = Describe(Record.CommandList);
    EXPECT_NE(std::find(d.begin(), d.end(), "line 20,20 100,100"), d.end());
    EXPECT_NE(std::find(d.begin(), d.end(), "line 100,100 180,180"), d.end());
    EXPECT_NE(std::find(d.begin(), d.end(), "line 180,20 100,100"), d.end());
    // Neighbours meeting at a node are no crossing.
    Cuts.clear();
    // After the cuts, index 5 is the line from (180, 20) to (100, 100). It touches its successor
    // only at the new node, so nothing is found and nothing is cut.
    EXPECT_FALSE(Record.CommandList[5]->FindLaterIntersections(Segment, Scratch, Cuts));
}

TEST_F(CutTest, KnifeCutsALineAndACurve) {
    Read({0, 200, Op{CS_HSBW}, 40, 20, Op{CS_RMOVETO}, 140, Op{CS_VLINETO}, 0, 40, 120, 0, 0, -180,
          Op{CS_RRCURVETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    Segment.Reset();
    // The knife is given in whole units, and the cut points below come back in whole units too,
    // unlike the eighths of the crossing test.
    Segment.AddPoint(0, 100);
    Segment.AddPoint(200, 100);
    Segment.CloseContour();
    // Both pointers are fetched before any cut, because splitting the line inserts a command and
    // moves the curve to a higher index.
    OutlineCommand* line = Record.CommandList[2];
    OutlineCommand* curve = Record.CommandList[3];
    ASSERT_TRUE(line->IntersectWithSegment(Segment, Scratch, Cuts));
    ASSERT_TRUE(curve->IntersectWithSegment(Segment, Scratch, Cuts));
    // Each call has added one point to the same list, so the line's cut is entry 0 and the curve's
    // is entry 1.
    ASSERT_EQ(Cuts.size(), 2u);
    EXPECT_EQ(Cuts[0].x, 40);
    EXPECT_EQ(Cuts[0].y, 100);
    EXPECT_EQ(Cuts[1].y, 100);
    // At parameter 0.82 the curve is at about (149.7, 100.5), hence x near 150. The tolerance of 1
    // allows for flattening and rounding.
    EXPECT_NEAR(Cuts[1].x, 150, 1);
    EXPECT_EQ(curve->P0.y, 100) << "the curve now starts at the cut";
}

} // namespace

namespace {

TEST_F(CommandView, ClickAwayFromTheHandlesGrabsNothing) {
    OutlineCommand* stem = At(1);
    stem->SelectCommand();
    int16_t hx, hy, x, y;
    Record.DisplayList[stem->DisplayFirst + 3]->GetItemPosition(hx, hy);
    stem->HitTestCommand(hx, hy, x, y, 0);
    EXPECT_EQ(stem->DragPart, 2);
    // The previous pick left DragPart at 2. A miss must set it back to 0, or a later drag would
    // still move the handle picked before.
    stem->HitTestCommand(hx + 50, hy, x, y, 0);
    EXPECT_EQ(stem->DragPart, 0);
    EXPECT_FALSE(stem->Hit);
}

} // namespace

namespace {

// Settings with stems and font guides hidden.
struct HiddenHints {
    Settings Values;
    // Saved takes the current pointer in its initializer, before the constructor body redirects
    // AppSettings to Values. The object must therefore live as long as the settings are in use,
    // and its destructor puts the old pointer back.
    Settings* Saved = AppSettings;
    HiddenHints() {
        Values.Stems = 0;
        Values.HelpLines = 0;
        AppSettings = &Values;
    }
    ~HiddenHints() { AppSettings = Saved; }
};

TEST_F(CommandView, HiddenStemsAndGuidesAreNeitherDrawnNorPickedButStemsAreWritten) {
    // The settings are switched before the list is rebuilt, because hidden commands show up as
    // empty item ranges when BuildDisplayItems runs.
    HiddenHints hidden;
    FreeDisplayList(Record.DisplayList);
    // The guide's value goes onto the operand stack first, as the constructor call itself carries
    // no position.
    Operands.PushOperand(500);
    auto* ascender = Record.CommandList.AtInsert(0, std::make_unique<AscenderGuide>(Record));
    Operands.PushOperand(120);
    auto* temp = Record.CommandList.AtInsert(1, std::make_unique<HTempGuide>(Record, 0));
    for (OutlineCommand* c : Record.CommandList)
        c->BuildDisplayItems(Record.DisplayList);
    // Two guides now stand in front of the list, so the stem has moved from index 1 to 3.
    OutlineCommand* stem = At(3);
    EXPECT_EQ(stem->DisplayFirst, stem->DisplayEnd);
    EXPECT_EQ(ascender->DisplayFirst, ascender->DisplayEnd);
    EXPECT_EQ(temp->DisplayEnd - temp->DisplayFirst, 2) << "temporary guides are always shown";
    int16_t x, y;
    // x = 60 is the stem's low edge, so only the hidden setting can make this pick miss.
    EXPECT_FALSE(stem->HitTestCommand(60, 0, x, y, 0));
    EXPECT_FALSE(stem->Hit);
    // The order is left, top, right, bottom with y growing upward, so top is the larger number.
    // The box encloses everything, which leaves visibility as the only reason for not being
    // selected.
    RECT all{-2000, 2000, 2000, -2000};
    stem->ToggleSelectionInRect(all);
    ascender->ToggleSelectionInRect(all);
    EXPECT_FALSE(stem->IsSelected());
    EXPECT_FALSE(ascender->IsSelected());
    temp->ToggleSelectionInRect(all);
    EXPECT_TRUE(temp->IsSelected());
    // Hiding affects the view and not the program: the bytes must start with hsbw and the stem. As
    // both guides precede hsbw in the list, this also shows that they write nothing ahead of it.
    auto encoded = EncodeToProgram(Record.CommandList);
    auto stems = MakeCharstring("", {20, 200, Op{CS_HSBW}, 40, 20, Op{CS_VSTEM}});
    auto body = BodyBytes(*encoded);
    auto prefix = BodyBytes(*stems);
    // std::equal reads as many bytes from body as prefix has, so the length must be checked first.
    ASSERT_GE(body.size(), prefix.size());
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), body.begin()));
}

} // namespace

namespace {

class CompositeView : public GlyphView {
  protected:
    // FontRecord is declared before Font because members are initialised in that order and Font is
    // created from it.
    EditRecord FontRecord;
    std::unique_ptr<Type1Font> Font = Type1Font::InitFontForFile(FontRecord);
    void SetUp() override {
        GlyphView::SetUp();
        Record.CurrentDC = Dc;
        ASSERT_EQ(
            Font->StoreGlyph("A",
                             *MakeCharstring("A", {0, 200, Op{CS_HSBW}, 20, 0, Op{CS_RMOVETO}, 80,
                                                   150, Op{CS_RLINETO}, 80, -150, Op{CS_RLINETO},
                                                   Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
                             false),
            0);
        ASSERT_EQ(
            Font->StoreGlyph("grave",
                             *MakeCharstring("grave", {0, 100, Op{CS_HSBW}, 0, 0, Op{CS_RMOVETO},
                                                       30, Op{CS_HLINETO}, 20, Op{CS_VLINETO},
                                                       Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
                             false),
            0);
        // The operands of seac are the accent's side bearing 0, its offset (80, 170), and the
        // standard encoding codes 65 for A and 193 for grave. Both glyphs must therefore be in the
        // font before this is read.
        auto p = MakeCharstring("", {0, 200, Op{CS_HSBW}, 0, 80, 170, 65, 193, Op{CS_SEAC}});
        ASSERT_EQ(ReadInto(Record, Font.get(), *p), 0);
        for (OutlineCommand* c : Record.CommandList)
            c->BuildDisplayItems(Record.DisplayList);
        Seac = static_cast<SeacCommand*>(Record.CommandList[1]);
    }
    void TearDown() override {
        FreeDisplayList(Record.DisplayList);
        Record.CommandList.FreeAll();
        GlyphView::TearDown();
    }
    SeacCommand* Seac = nullptr;
};

TEST_F(CompositeView, OnlyTheAccentsBoxHitsTheComposite) {
    // The accent spans (80, 170) to (110, 190).
    EXPECT_LE(Seac->SeacBox.left, 80);
    EXPECT_GE(Seac->SeacBox.right, 110);
    int16_t x, y;
    // The grave is 30 wide and 20 high, so at its offset (95, 180) is the centre of its box. The
    // point (100, 100) is within the base letter but well below that box.
    EXPECT_TRUE(Seac->HitTestCommand(95, 180, x, y, 0));
    EXPECT_EQ(Record.HitUnselectedNode, 1);
    EXPECT_FALSE(Seac->HitTestCommand(100, 100, x, y, 0)) << "a click on the base";
    EXPECT_FALSE(Seac->Hit);
    RECT around{70, 200, 120, 160};
    Seac->ToggleSelectionInRect(around);
    EXPECT_TRUE(Seac->IsSelected());
    // Selecting the composite reaches down to the commands of the accent it holds.
    EXPECT_TRUE(Seac->AccentCommands[1]->IsSelected());
}

} // namespace
