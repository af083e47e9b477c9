// XOR drag feedback: what is shown, and that hiding restores every pixel.
#include "outline/drag_feedback.h"

#include "outline/display_list.h"
#include "view_fixture.h"

namespace hl = platform::headless;

namespace {

class FeedbackTest : public GlyphView {
  protected:
    void SetUp() override {
        GlyphView::SetUp();
        Feedback.ClearFeedback();
        Feedback.Shown = 0;
        Feedback.SetFeedbackOwner(&Record);
    }
    void TearDown() override {
        Feedback.ClearFeedback();
        Feedback.SetFeedbackOwner(nullptr);
        FreeDisplayList(Record.DisplayList);
        GlyphView::TearDown();
    }
    // Gives the feedback something to cross, with several colours underneath, so that restoring
    // pixels is tested on more than a blank background.
    void DrawGlyph() {
        AddCurveItem(Record, Record.DisplayList, OutlinePen, 20, 20, 20, 180, 180, 180, 180, 20, 0,
                     1);
        AddLineItem(Record, Record.DisplayList, Dc, OutlinePen, 180, 20, 20, 20, 0, 1);
        AddNodeItem(Record, Record.DisplayList, Dc, NodePen, NodeBrush, 20, 20, 0, 1);
        AddControlPointItem(Record, Record.DisplayList, Dc, BezierDotPen, BezierDotBrush, 20, 180,
                            0, 1);
        for (DisplayItem* item : Record.DisplayList)
            item->DrawItem(Dc);
    }
    // Uses each Add call once. The shapes overlap one another too, which XOR must also undo.
    void AddEveryShape() {
        Feedback.AddFeedbackLine(10, 10, 190, 150, 1);
        Feedback.AddFeedbackCurve(30, 30, 30, 170, 170, 170, 170, 30, 1);
        Feedback.AddFeedbackCircle(60, 60, 1);
        Feedback.AddFeedbackSquare(140, 60, 1);
        Feedback.AddFeedbackCross(100, 100, 1);
        Feedback.AddFeedbackCrosshair(100, 90, 1);
        Feedback.AddFeedbackRectangle(100, 100, 140, 130, false, false);
        Feedback.AddFeedbackEllipse(80, 80, 120, 60, false, false);
        Feedback.AddFeedbackQuarterArc(0, 100, 100, 100, 100, 0, 0);
    }
};

TEST_F(FeedbackTest, HidingRestoresEveryPixelOverTheGlyph) {
    DrawGlyph();
    std::vector<uint32_t> before = Snapshot();
    AddEveryShape();
    Feedback.ShowFeedback(Dc);
    std::vector<uint32_t> shown = Snapshot();
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += before[i] != shown[i];
    EXPECT_GT(changed, 500);
    // Drawing a shape twice with XOR would erase it, so a second show has to leave shapes already
    // on screen alone.
    Feedback.ShowFeedback(Dc); // already drawn shapes are skipped
    EXPECT_EQ(Snapshot(), shown);
    Feedback.HideFeedback(Dc);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Feedback.Shown, 0);
    Feedback.HideFeedback(Dc); // not shown: draws nothing
    EXPECT_EQ(Snapshot(), before);
    // The XOR drawing mode must not stay behind in the device context, or ordinary drawing after
    // it would be inverted.
    EXPECT_EQ(GetROP2(Dc), R2_COPYPEN);
}

TEST_F(FeedbackTest, DragStepsEraseTheOldShapesExactly) {
    DrawGlyph();
    std::vector<uint32_t> before = Snapshot();
    // The character window's order: hide, clear, add for the new position, show.
    for (int step = 0; step < 5; ++step) {
        // Hiding needs the very shapes that were drawn, so it comes before the clear; in the other
        // order their pixels would stay on screen. In the first step nothing is shown and it draws
        // nothing.
        Feedback.HideFeedback(Dc);
        Feedback.ClearFeedback();
        Feedback.AddFeedbackLine(20, 20, 100 + step * 7, 120 - step * 3, 1);
        Feedback.AddFeedbackSquare(100 + step * 7, 120 - step * 3, 1);
        Feedback.AddFeedbackCurve(20, 20, 40, 150 + step, 150, 150, 180, 20, 1);
        Feedback.ShowFeedback(Dc);
    }
    Feedback.HideFeedback(Dc);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FeedbackTest, ShapeGeometry) {
    Feedback.AddFeedbackQuarterArc(0, 100, 100, 100, 100, 0, 0);
    ASSERT_EQ(Feedback.ShapeCount(), 1);
    auto* arc = dynamic_cast<FeedbackCurve*>(Feedback.Shapes[0].get());
    ASSERT_NE(arc, nullptr);
    // The arc goes from (0, 100) to (100, 0) with its corner at (100, 100). Both controls lie 0.55
    // of the way to that corner, and they are kept in whole units, while lines store eighths.
    EXPECT_EQ(arc->Control[1].x, 55);
    EXPECT_EQ(arc->Control[1].y, 100);
    EXPECT_EQ(arc->Control[2].x, 100);
    EXPECT_EQ(arc->Control[2].y, 55);
    EXPECT_LE(arc->PointCount, FEEDBACK_CURVE_POINTS);

    Feedback.ClearFeedback();
    Feedback.AddFeedbackQuarterArc(0, 0, 50, 50, 100, 100, 0); // no shared axis: nothing
    EXPECT_EQ(Feedback.ShapeCount(), 0);
    Feedback.AddFeedbackCurve(0, 0, 2, 3, 4, 3, 6, 0, 0); // within 50 eighths
    // The ends are 6 units apart, which is 48 eighths and so just under the limit for the 3-point
    // form.
    EXPECT_EQ(dynamic_cast<FeedbackCurve*>(Feedback.Shapes[0].get())->PointCount, 3);

    Feedback.ClearFeedback();
    Feedback.AddFeedbackCrosshair(30, 40, 0);
    auto* v = dynamic_cast<FeedbackLine*>(Feedback.Shapes[0].get());
    // The first crosshair line is the vertical one. It spans -1000 to 2000 units whatever the view
    // shows, at x = 30 * 8.
    EXPECT_EQ(v->Y1, -8000);
    EXPECT_EQ(v->Y2, 16000);
    EXPECT_EQ(v->X1, 240);

    Feedback.ClearFeedback();
    SetFocus(View);
    // The key press must be processed before the rectangle is added, since Shift is looked at
    // during that call. It is released again so that later shapes are not affected.
    hl::KeyDown(VK_SHIFT);
    hl::RunUntilIdle();
    Feedback.AddFeedbackRectangle(500, 500, 560, 580, true, false); // distance 100
    hl::KeyUp(VK_SHIFT);
    hl::RunUntilIdle();
    auto* bottom = dynamic_cast<FeedbackLine*>(Feedback.Shapes[0].get());
    // The offsets 60 and 80 give the distance 100, and 100 / sqrt(2) rounds to 71. With Shift this
    // becomes half the side of a square centred on the first point.
    EXPECT_EQ(bottom->X1, (500 - 71) * 8);
    EXPECT_EQ(bottom->X2, (500 + 71) * 8);
    EXPECT_EQ(bottom->Y1, (500 - 71) * 8);

    // Shapes made with the matrix flag pass through the font matrix.
    Record.IsStandardMatrix = 0;
    Record.MatrixPermille[2] = 500; // x += y / 2
    Feedback.ClearFeedback();
    Feedback.AddFeedbackSquare(100, 100, 1);
    Feedback.AddFeedbackSquare(100, 100, 0);
    // With the flag x becomes 100 + 100 * 500 / 1000 = 150 units, or 1200 eighths. Without it x
    // stays at 100 units, or 800.
    EXPECT_EQ(dynamic_cast<FeedbackSquare*>(Feedback.Shapes[0].get())->X, 1200);
    EXPECT_EQ(dynamic_cast<FeedbackSquare*>(Feedback.Shapes[1].get())->X, 800);
}

} // namespace
