// Display items drawn into a headless glyph view, picked at the view's
// tolerance, and measured for extents and filled pictures.
#include "outline/display_list.h"

#include "outline/glyph_geometry.h"
#include "view_fixture.h"

namespace {

class DisplayListTest : public GlyphView {
  protected:
    // The list owns its items. The raw pointers returned by the Add calls are good until this
    // point and must not be deleted by a test.
    void TearDown() override {
        FreeDisplayList(Record.DisplayList);
        GlyphView::TearDown();
    }
    DisplayItemList& List() { return Record.DisplayList; }
};

TEST_F(DisplayListTest, ItemsDrawWithTheirOwnStyleOrTheSelectionColour) {
    // The last two arguments are flags: 0, 1 draws an item in its own pen and brush, while 1, 1
    // keeps it from being drawn at all.
    LineItem* line = AddLineItem(Record, List(), Dc, OutlinePen, 20, 40, 180, 40, 0, 1);
    NodeItem* node = AddNodeItem(Record, List(), Dc, NodePen, NodeBrush, 100, 150, 0, 1);
    AddControlPointItem(Record, List(), Dc, BezierDotPen, BezierDotBrush, 40, 150, 0, 1);
    for (DisplayItem* item : List())
        item->DrawItem(Dc);
    EXPECT_EQ(PixelAt(100, 40), kBlack);
    EXPECT_EQ(PixelAt(100, 150), kBlue);
    EXPECT_EQ(PixelAt(40, 150), 0x00B4B4B4u); // the control point's fill
    EXPECT_EQ(PixelAt(100, 60), kWhite);

    line->SelectItem(Dc);
    node->SelectItem(Dc);
    // Selecting alone is not relied on to repaint, so the items are drawn again over their old
    // pixels before the colours are read.
    line->DrawItem(Dc);
    node->DrawItem(Dc);
    EXPECT_EQ(PixelAt(100, 40), kRed);
    EXPECT_EQ(PixelAt(100, 150), kRed);
    line->DeselectItem(Dc);
    EXPECT_EQ(line->ShowOwnStyle, 1);

    // Both flags: never drawn. The DC keeps the pen it had.
    Clear();
    HGDIOBJ before = GetCurrentObject(Dc, OBJ_PEN);
    LineItem* hidden = AddLineItem(Record, List(), Dc, OutlinePen, 20, 60, 180, 60, 1, 1);
    hidden->DrawItem(Dc);
    // The view was cleared, so black here proves that the deselected line has gone back from red
    // to its own pen.
    line->DrawItem(Dc);
    EXPECT_EQ(PixelAt(100, 60), kWhite);
    EXPECT_EQ(PixelAt(100, 40), kBlack);
    EXPECT_EQ(GetCurrentObject(Dc, OBJ_PEN), before);
}

TEST_F(DisplayListTest, MarksDisappearWhenTheyGrowTooLarge) {
    NodeItem* node = AddNodeItem(Record, List(), Dc, NodePen, NodeBrush, 100, 100, 0, 1);
    LineItem* line = AddLineItem(Record, List(), Dc, OutlinePen, 20, 100, 180, 100, 0, 1);
    // 320 is the largest marker size at which a node is still drawn. DrawItem works out Hidden
    // afresh on each call, so shrinking the marker brings the node back, while lines ignore the
    // limit.
    Record.MarkerSize = 321;
    node->DrawItem(Dc);
    EXPECT_EQ(node->Hidden, 1);
    EXPECT_EQ(PixelAt(100, 100), kWhite);
    line->DrawItem(Dc);
    EXPECT_EQ(PixelAt(60, 100), kBlack);
    Record.MarkerSize = 320;
    node->DrawItem(Dc);
    EXPECT_EQ(node->Hidden, 0);
    EXPECT_EQ(PixelAt(100, 100), kBlue);
}

TEST_F(DisplayListTest, NodesAndHandlesArePickedAtTheViewsTolerance) {
    // Zoom 8 in a 400-pixel view: 5 logical units a pixel, tolerance 25 eighths.
    ASSERT_EQ(Record.HitTolerance, 25);
    EXPECT_TRUE(IsNearPoint(Record, 100, 100, 103, 97));   // 24 eighths each way
    EXPECT_FALSE(IsNearPoint(Record, 100, 100, 104, 100)); // 32 eighths
    // A stem's handles sit on the visible edges and follow scrolling.
    LineHandleSquareItem* low =
        AddSquareHandle(Record, List(), Dc, StemDotPen, HintHandleBrush, 50, -1000, 50, 2000,
                        HANDLE_VERTICAL, HANDLE_SIDE_LOW, 0, 1);
    AddCircleHandle(Record, List(), Dc, StemDotPen, HintHandleBrush, 50, -1000, 50, 2000,
                    HANDLE_VERTICAL, HANDLE_SIDE_HIGH, 0, 1);
    int16_t x = 0, y = 0;
    low->GetItemPosition(x, y);
    EXPECT_EQ(x, 50);
    // The stem line runs from -1000 to 2000, yet its low handle sits at the bottom of the visible
    // area, which the record keeps in eighths.
    EXPECT_EQ(y, Record.VisibleBottom / 8);
    EXPECT_TRUE(IsNearPoint(Record, x, y, 51, y + 2));
    for (DisplayItem* item : List())
        item->DrawItem(Dc);
    // Line items and handles use logical coordinates in eighths, so x = 50 is 400. The samples lie
    // 8 pixels inside the bottom and top edges, within the handles' fill.
    EXPECT_EQ(platform::headless::ClientPixel(View, LogicalToDeviceX(Dc, 400), H - 8), 0x00C0C0C0u);
    EXPECT_EQ(platform::headless::ClientPixel(View, LogicalToDeviceX(Dc, 400), 8), 0x00C0C0C0u);

    Record.ScrollOrigin.y += 400; // 50 units up: no rebuild
    // The mapping must follow the new scroll origin. The handle then works out its position from
    // the current view when asked, so 400 eighths of scrolling shift it by 50 units.
    SetGlyphMapping(Record, Dc);
    int16_t x2 = 0, y2 = 0;
    low->GetItemPosition(x2, y2);
    EXPECT_EQ(x2, 50);
    EXPECT_EQ(y2, y + 50);
}

TEST_F(DisplayListTest, HandlesOfSlantedAndDegenerateLines) {
    Record.VisibleLeft = -800;
    Record.VisibleRight = 1600;
    auto* h = AddSquareHandle(Record, List(), Dc, StemDotPen, HintHandleBrush, 0, 0, 100, 50,
                              HANDLE_HORIZONTAL, HANDLE_SIDE_HIGH, 0, 1);
    h->UpdateHandlePosition();
    // The line rises 50 over 100, so at the right edge 1600, which is 200 units, it is extended to
    // a height of 100 units, or 800 eighths.
    EXPECT_EQ(h->CentreX, 1600);
    EXPECT_EQ(h->CentreY, 800);
    // A line with no run along the edge keeps its own position (no division by zero).
    auto* flat = AddSquareHandle(Record, List(), Dc, StemDotPen, HintHandleBrush, 30, 10, 30, 90,
                                 HANDLE_HORIZONTAL, HANDLE_SIDE_LOW, 0, 1);
    flat->UpdateHandlePosition();
    EXPECT_EQ(flat->CentreX, -800);
    // This line is vertical and has no slope to follow to the left edge, so the height of its
    // first point is used: 10 * 8 = 80.
    EXPECT_EQ(flat->CentreY, 80);
}

TEST_F(DisplayListTest, CurvesFlattenOnceAndFillPicturesWithTheirPoints) {
    CurveItem* tiny =
        AddCurveItem(Record, List(), OutlinePen, 10, 10, 11, 12, 12, 12, 13, 10, 0, 1);
    // The points are counted when the item is added, before any drawing. This curve is only 3
    // units wide and gets the minimum of 3 points.
    EXPECT_EQ(tiny->PointCount, 3);
    EXPECT_EQ(tiny->X1, 80);
    EXPECT_EQ(tiny->X2, 104);
    CurveItem* arc =
        AddCurveItem(Record, List(), OutlinePen, 20, 20, 20, 180, 180, 180, 180, 20, 0, 1);
    EXPECT_GT(arc->PointCount, 30);
    arc->DrawItem(Dc);
    // At parameter 0.5 the height is (20 + 3*180 + 3*180 + 20) / 8 = 140, well below the control
    // points at 180.
    EXPECT_EQ(PixelAt(100, 140), kBlack); // the top of the arch
    int kind = -1;
    std::vector<PointI16> pts;
    arc->QueryItemPoints(kind, pts);
    EXPECT_EQ(kind, ITEM_POINTS_OUTLINE);
    EXPECT_EQ(static_cast<int>(pts.size()), arc->PointCount);
    // A curve that would need more than the buffer keeps its end point.
    CurveItem* huge = AddCurveItem(Record, List(), OutlinePen, -4000, 0, 30000, 30000, -30000,
                                   30000, 4000, 0, 0, 1);
    EXPECT_EQ(huge->PointCount, FLATTEN_BUFFER_POINTS);
    EXPECT_EQ(huge->Truncated, 1);
    // The end 4000 * 8 = 32000 still fits 16 bits. Even with a full buffer the last point is this
    // end, so the next item joins on.
    EXPECT_EQ(huge->X2, 32000);
    EXPECT_EQ(arc->Truncated, 0);

    LineItem* line = AddLineItem(Record, List(), Dc, OutlinePen, 0, 0, 5, 6, 0, 1);
    line->QueryItemPoints(kind, pts);
    EXPECT_EQ(kind, ITEM_POINTS_OUTLINE);
    // A line hands out only its end point (5, 6) in eighths, and the call replaces the arc's
    // points that pts held before.
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].x, 40);
    EXPECT_EQ(pts[0].y, 48);
    LineItem* stem = AddLineItem(Record, List(), Dc, StemDottedPen, 0, 0, 5, 6, 0, 1);
    stem->QueryItemPoints(kind, pts);
    // The pen decides the role: the same kind of line counts as outline or not, and below a node
    // ends a contour only when it has the start dot style.
    EXPECT_EQ(kind, ITEM_POINTS_NONE);
    NodeItem* start = AddNodeItem(Record, List(), Dc, StartDotPen, StartDotBrush, 0, 0, 0, 1);
    start->QueryItemPoints(kind, pts);
    EXPECT_EQ(kind, ITEM_POINTS_CONTOUR_END);
    NodeItem* node = AddNodeItem(Record, List(), Dc, NodePen, NodeBrush, 0, 0, 0, 1);
    node->QueryItemPoints(kind, pts);
    EXPECT_EQ(kind, ITEM_POINTS_NONE);
}

TEST_F(DisplayListTest, ExtentsCountTheOutlineStemsAndControlPoints) {
    Record.MarkerSize = 20;
    auto* stem = AddLineItem(Record, List(), Dc, StemDashedPen, 50, 2000, 50, -1000, 0, 1);
    auto* curve = AddCurveItem(Record, List(), OutlinePen, 0, 0, 0, 100, 100, 100, 100, 0, 0, 1);
    auto* guide = AddLineItem(Record, List(), Dc, OutlinePen, -1000, 700, 2000, 700, 0, 1);
    auto* cp =
        AddControlPointItem(Record, List(), Dc, BezierDotPen, BezierDotBrush, 300, 400, 0, 1);
    stem->AddItemToExtent(Record); // sets the box to the stem line
    EXPECT_EQ(Record.ExtentBox.left, 400);
    EXPECT_EQ(Record.ExtentBox.right, 400);
    EXPECT_EQ(Record.ExtentBox.top, -8000);
    EXPECT_EQ(Record.ExtentBox.bottom, 16000);
    // The box is emptied again so that the next figures come from the curve alone.
    Record.ExtentBox = {EXTENT_EMPTY_LEFT, EXTENT_EMPTY_TOP, EXTENT_EMPTY_RIGHT,
                        EXTENT_EMPTY_BOTTOM};
    curve->AddItemToExtent(Record);
    guide->AddItemToExtent(Record); // outline lines do not count for the extent
    EXPECT_EQ(Record.ExtentBox.left, 0);
    EXPECT_EQ(Record.ExtentBox.right, 800);
    EXPECT_EQ(Record.ExtentBox.bottom, 0);
    // The true top of the curve counts and not its control points at 100: 0.375 * (100 + 100) = 75
    // units, or 600 eighths.
    EXPECT_EQ(Record.ExtentBox.top, 600); // the curve's top, 75 units
    cp->AddItemToExtent(Record);
    // A control point counts with half its marker around it: 300 * 8 + 10 = 2410 and 400 * 8 + 10
    // = 3210 for a marker size of 20.
    EXPECT_EQ(Record.ExtentBox.right, 2410);
    EXPECT_EQ(Record.ExtentBox.top, 3210);

    BoxI16 box{EXTENT_EMPTY_LEFT, EXTENT_EMPTY_TOP, EXTENT_EMPTY_RIGHT, EXTENT_EMPTY_BOTTOM};
    // The contour box chooses the other way round from the extent: the outline line at 700 * 8 =
    // 5600 counts, and the stem, which would have stretched the height, does not.
    guide->AddItemToContourBox(box);
    stem->AddItemToContourBox(box);
    EXPECT_EQ(box.left, -8000);
    EXPECT_EQ(box.right, 16000);
    EXPECT_EQ(box.top, 5600);
    EXPECT_EQ(box.bottom, 5600);
}

} // namespace
