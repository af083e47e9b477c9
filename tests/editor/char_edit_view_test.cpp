// The edit view over a real font: what it draws (outline, nodes, filled
// glyph, template, background bitmap), its zoom and panning, and the
// messages that mouse input through the queue makes it send its window.
#include "tests/editor/edit_view_fixture.h"

#include "exchange/background_layer.h"
#include "outline/display_list.h"
#include "outline/outline_command.h"

#include <functional>

namespace hl = platform::headless;
using namespace tessaril_test;

namespace {

using EditView = EditViewTest;

// The view's centre in client pixels, where a gesture happens unless a step names another place.
constexpr int MID_X = EditViewTest::VIEW_W / 2, MID_Y = EditViewTest::VIEW_H / 2;

TEST_F(EditView, OutlineShowsEveryNodeAtItsPlaceAndFillingCoversTheGlyph) {
    const uint32_t node = RgbOf(SchemeColours.OutineDot);
    int nodes = 0, found = 0;
    for (DisplayItem* d : record->DisplayList) {
        auto* n = dynamic_cast<NodeItem*>(d);
        // Control points also pass the cast to NodeItem, so they are excluded by their own type.
        // The brush comparison leaves out nodes drawn in another colour, such as start nodes, and
        // hidden nodes leave no pixels to find.
        if (!n || dynamic_cast<ControlPointItem*>(d) || n->Brush != NodeBrush || n->Hidden)
            continue;
        ++nodes;
        POINT p = DeviceOf(n->X, n->Y);
        bool seen = false;
        // The node's place is rounded to a pixel, so its colour is looked for in the 3 by 3 pixels
        // around the computed point.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                seen = seen || Pixel(p.x + dx, p.y + dy) == node;
        found += seen;
    }
    ASSERT_GE(nodes, 8); // "A" has two contours of straight segments
    EXPECT_EQ(found, nodes);

    const uint32_t black = 0x000000;
    int outlineBlack = CountPixels(black);
    EXPECT_EQ(view->ToggleFillDisplay(), 1);
    int filledBlack = CountPixels(black);
    EXPECT_GT(filledBlack, 5 * outlineBlack);
    EXPECT_EQ(CountPixels(node), 0); // no nodes on the filled glyph
    // Setting a display that is already filled returns -1 and changes nothing, while the toggle
    // returns the new state, 1 for filled and 0 for outline.
    EXPECT_EQ(view->SetFillDisplay(), -1);
    EXPECT_EQ(view->ToggleFillDisplay(), 0);
    // Exactly the count from before filling, so going back to the outline leaves nothing of the
    // filled glyph behind.
    EXPECT_EQ(CountPixels(black), outlineBlack);
}

TEST_F(EditView, FilledDisplayWithoutACharacterShowsOnlyTheBackground) {
    record->CharacterLoaded = 0;
    // The field is written directly, so no redraw comes with it and the next line has to ask for
    // one.
    view->FillDisplay = 1;
    view->RedrawCanvas();
    EXPECT_EQ(CountPixels(RgbOf(SchemeColours.CharFill)), 0);
    EXPECT_GT(CountPixels(RgbOf(SchemeColours.Area)), 1000);
    record->CharacterLoaded = 1;
}

// A synthetic display list of `contours` closed squares of `sides` lines each.
DisplayItemList SquareContours(EditRecord& r, int contours, int sides) {
    DisplayItemList list;
    // Coordinates wrap at 50 (side 49 runs from x 49 back to 0), so the list can grow to thousands
    // of lines while the drawing stays tiny. The number of lines and contours is what matters
    // here.
    for (int c = 0; c < contours; ++c) {
        for (int i = 0; i < sides; ++i)
            AddLineItem(r, list, 0, OutlinePen, i % 50, c % 50, (i + 1) % 50, c % 50, 0, 1);
        // One start node follows the lines of each contour. Two contours of 3999 sides thus give
        // 7998 lines and 2 nodes, 8000 items together; with 4000 sides it is 8002.
        AddNodeItem(r, list, 0, StartDotPen, StartDotBrush, 0, 0, 0, 1);
    }
    return list;
}

TEST_F(EditView, FilledGlyphBeyondItsBuffersIsRefusedOnceAndDrawsNothing) {
    struct Case {
        int contours, sides;
        const char* message;
    };
    const Case cases[] = {
        {1, 9000, "Too many points"}, // more than 8000 points in one contour
        {300, 3, "Too many contours"},
        {2, 4000, "Too many points"}, // the limit reached by the second contour's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // SetFillDisplay below has to be a real change, and it would be refused with -1 if the
        // round before had left the view filled.
        view->ClearFillDisplay();
        // The message is shown once per character, so each case gets a name of its own: glyph1,
        // glyph300 and glyph2.
        record->CharacterName = "glyph" + std::to_string(c.contours);
        DisplayItemList big = SquareContours(*record, c.contours, c.sides);
        // The synthetic list takes the place of the real one, which waits in the local variable.
        // The second swap puts it back, so that FreeDisplayList frees the synthetic items and the
        // record keeps its own.
        std::swap(big, record->DisplayList);
        platform::test::ClearMessageBoxRecords();
        // The answer is laid ready first, because the box appears inside SetFillDisplay and blocks
        // until it is answered.
        platform::test::AnswerMessageBox(c.message, IDOK, 1);
        view->SetFillDisplay();
        view->RedrawCanvas(); // a repaint after the box: told once per character
        Run();
        EXPECT_EQ(platform::test::MessageBoxRecords().size(), 1u);
        EXPECT_EQ(CountPixels(RgbOf(SchemeColours.CharFill)), 0);
        std::swap(big, record->DisplayList);
        FreeDisplayList(big);
    }
    // 8000 points fit.
    view->ClearFillDisplay();
    DisplayItemList fits = SquareContours(*record, 2, 3999);
    std::swap(fits, record->DisplayList);
    platform::test::ClearMessageBoxRecords();
    view->SetFillDisplay();
    EXPECT_TRUE(platform::test::MessageBoxRecords().empty());
    std::swap(fits, record->DisplayList);
    FreeDisplayList(fits);
}

TEST_F(EditView, TemplateAndBackgroundBitmapAreDrawnBehindTheGlyph) {
    BackgroundLayer& layer = *view->Layer;
    const uint32_t templ = RgbOf(SchemeColours.BkGrdCharBorder);
    layer.ShowTemplate = 1;
    // "O" differs from the loaded "A", so the pixels in the template's colour belong to a shape
    // that the glyph itself does not cover completely.
    layer.TemplateName = "O";
    view->RedrawCanvas();
    int shown = CountPixels(templ);
    EXPECT_GT(shown, 2000);
    layer.TemplateOffsetX = 300; // the template moves, its size does not
    view->RedrawCanvas();
    // The count may differ by a tenth, since at its new place the template is covered by the glyph
    // to a different extent.
    EXPECT_NEAR(CountPixels(templ), shown, shown / 10);
    // A template name that the font lacks draws nothing, even though the template is switched on.
    layer.TemplateName = "no.such.glyph";
    view->RedrawCanvas();
    EXPECT_EQ(CountPixels(templ), 0);
    layer.ShowTemplate = 0;

    // A 4 x 4 black picture shown 400 units high at the origin.
    ASSERT_EQ(layer.CreateBackgroundBitmap("/tmp/ink.bmp", 4, 4), 0);
    const uint8_t black[8] = {};
    layer.AppendRowsDown(4, black, 4, 8, true);
    layer.ShowBitmap = 1;
    layer.DisplayHeight = 400;
    view->RedrawCanvas();
    const uint32_t ink = RgbOf(SchemeColours.BkGrdCharBmp);
    // Drawing coordinates are eighths of a font unit, so 400 units are 3200. The picture has as
    // many columns as rows and is therefore as wide as it is high, which puts its right edge at
    // 3200 too.
    POINT a = DeviceOf(0, 400 * 8), b = DeviceOf(400 * 8, 0);
    int side = b.x - a.x;
    ASSERT_GT(side, 50);
    EXPECT_EQ(Pixel(a.x + side / 4, a.y + side / 4), ink);
    EXPECT_NE(Pixel(b.x + 10, b.y - side / 2), ink); // right of the picture
    // The stretched picture is kept for the next redraws until the geometry changes.
    EXPECT_TRUE(layer.CacheValid);
    // The handle is kept because an equal handle after the next redraw shows that the stretched
    // picture was used again and not built anew.
    HBITMAP cache = layer.CachedBitmap;
    view->RedrawCanvas();
    EXPECT_EQ(layer.CachedBitmap, cache);
    view->ZoomIn();
    EXPECT_FALSE(layer.CacheValid);
    // Goes back to the zoom at which the corner points and the side were measured, so that the
    // last pixel check can use them again.
    view->ZoomOut();
    // A view closed with a stale cache frees it too.
    {
        int bitmaps = platform::LiveGdiObjectCount(OBJ_BITMAP);
        // A second, smaller view on the same record and font. The test owns it and deletes it
        // below, and the number of live bitmaps must then be the one counted before it was made.
        auto* other = new CharEditView(*record, doc->GetFont(), host);
        other->Attr.W = 200;
        other->Attr.H = 200;
        ASSERT_TRUE(other->Create());
        other->Layer->CopyBackgroundFrom(layer);
        other->RedrawCanvas();
        // The redraw before this stretched the picture for the old zoom. Zooming makes that bitmap
        // stale, and it is still held when the view is deleted.
        other->ZoomIn();
        delete other;
        EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BITMAP), bitmaps);
    }
    // Inverting exchanges the two colours of the picture: the place that showed BkGrdCharBmp above
    // must now show BkGrdCharBmpArea.
    layer.InvertBitmap = 1;
    view->RedrawCanvas();
    EXPECT_TRUE(layer.CacheValid);
    EXPECT_EQ(Pixel(a.x + side / 4, a.y + side / 4), RgbOf(SchemeColours.BkGrdCharBmpArea));
}

TEST_F(EditView, ZoomStepsStopAtTheLimits) {
    // Each step multiplies the zoom by the square root of two: 2.19 * 1.414 is 3.1, and 3.1 *
    // 1.414 is 4.38. Eight steps make a factor of 16, which takes 1.55 to 24.8.
    const double in[] = {2.19, 3.1, 4.38, 6.2, 8.77, 12.4, 17.54, 24.8};
    for (double z : in) {
        ASSERT_EQ(view->ZoomIn(), 0);
        EXPECT_NEAR(view->Zoom, z, 0.01);
    }
    // At a limit a zoom call returns -1 and leaves the zoom alone; 0 means that it changed.
    EXPECT_EQ(view->ZoomIn(), -1);
    // Written as an equivalence: the menu's magnifier is refused exactly when the zoom factor held
    // in the record has reached the limit.
    EXPECT_EQ(view->MagnifierFromMenu() == -1, record->ZoomFactor >= MAX_ZOOM);
    EXPECT_EQ(view->StandardZoom(), 0);
    EXPECT_EQ(view->StandardZoom(), -1);
    // Two steps halve the zoom, so the four steps down from the standard zoom end at a quarter of
    // it, the smallest zoom.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(view->ZoomOut(), 0);
    EXPECT_DOUBLE_EQ(view->Zoom, MIN_ZOOM);
    EXPECT_EQ(view->ZoomOut(), -1);
    EXPECT_EQ(view->SetZoomPercent(1600), 0);
    EXPECT_DOUBLE_EQ(view->Zoom, MAX_ZOOM);
    EXPECT_EQ(view->SetZoomPercent(1600), -1);
}

// One user gesture in the view's client coordinates.
struct Step {
    enum Kind { Down, Move, Up, KeyDown, KeyUp } kind;
    int button = 0; // 0 left, 1 right, 2 middle; for keys the virtual key
    // The place defaults to the centre, so a plain press and release make a click on one spot.
    int x = MID_X, y = MID_Y;
};

// One row of the table below: how a tool is armed, what the user does, and which messages the
// window must then have received in which order.
struct ProtocolCase {
    const char* name;
    // May be null, and the gesture then meets the view with no tool armed.
    std::function<void(CharEditView&)> arm;
    std::vector<Step> steps;
    std::vector<UINT> expected; // without drags, hovers and refreshes
    // Tells whether the tool waits for more input once the gesture is over; if not, the view must
    // also have given up the mouse capture.
    bool armedAfter;
};

TEST_F(EditView, MouseInputSendsTheToolsMessagesToTheWindow) {
    using S = Step;
    // The release keeps the default place. After a move the button therefore comes up at the point
    // of the press again, 30 and 20 pixels away from where the pointer had gone.
    const S down{S::Down}, up{S::Up}, move{S::Move, 0, MID_X + 30, MID_Y + 20};
    const S rdown{S::Down, 1}, rup{S::Up, 1};
    // A BEGIN message comes from arming the tool, before any step runs. In the lines case it is
    // followed by one point for the first click, a move, a point for the second click, and the end
    // on the right button.
    const std::vector<ProtocolCase> cases = {
        {"select", nullptr, {down, move, up}, {UM_VIEWPRESS, UM_VIEWRELEASE}, false},
        {"a fast second click is a second press",
         nullptr,
         {down, up, down, up},
         {UM_VIEWPRESS, UM_VIEWRELEASE, UM_VIEWPRESS, UM_VIEWRELEASE},
         false},
        {"knife",
         [](CharEditView& v) { v.EnterKnifeTool(); },
         {down, move, up},
         {UM_KNIFEBEGIN, UM_KNIFEMOVE, UM_KNIFECUT, UM_KNIFEEND},
         false},
        {"lines",
         [](CharEditView& v) { v.EnterLinesTool(); },
         {down, up, move, down, up, rdown, rup},
         {UM_LINESBEGIN, UM_LINESPOINT, UM_LINESMOVE, UM_LINESPOINT, UM_LINESEND},
         false},
        {"freehand",
         [](CharEditView& v) { v.EnterFreehandTool(); },
         {down, move, up},
         {UM_FREEHANDBEGIN, UM_FREEHANDMARK, UM_FREEHANDSAMPLE, UM_FREEHANDMARK, UM_FREEHANDSAMPLE,
          UM_FREEHANDSAMPLE, UM_FREEHANDEND},
         false},
        {"rectangle",
         [](CharEditView& v) { v.EnterRectangleTool(); },
         {down, move, up},
         {UM_RECTBEGIN, UM_RECTMOVE, UM_RECTPLACE, UM_RECTEND},
         false},
        {"ellipse cancelled",
         [](CharEditView& v) { v.EnterEllipseTool(); },
         {rdown, rup},
         {UM_ELLIPSEBEGIN, UM_ELLIPSEEND},
         false},
        {"flip",
         [](CharEditView& v) { v.EnterFlipTool(); },
         {down, move, up},
         {UM_FLIPBEGIN, UM_FLIPPRESS, UM_FLIPDRAG, UM_FLIPRELEASE},
         true}, // its handler ends it
        {"vertical guide",
         [](CharEditView& v) { v.EnterVGuideTool(); },
         {move, down, up},
         {UM_VGUIDEMOVE, UM_VGUIDEPLACE},
         false},
        {"horizontal stem cancelled",
         [](CharEditView& v) { v.EnterHStemTool(); },
         {move, rdown, rup},
         {UM_HSTEMMOVE},
         false},
        {"divide with ctrl stays",
         [](CharEditView& v) { v.EnterDivideTool(); },
         {{S::KeyDown, VK_CONTROL}, down, up, down, up},
         {UM_DIVIDECLICK, UM_DIVIDECLICK},
         true},
        {"purge once",
         [](CharEditView& v) { v.EnterPurgeTool(); },
         {down, up},
         {UM_PURGECLICK},
         false},
        {"start node",
         [](CharEditView& v) { v.EnterStartNodeTool(); },
         {down, up},
         {UM_STARTNODECLICK},
         false},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Tool and capture of the case before are dropped first and the record is emptied after
        // that, so leftovers do not count. It is emptied before arming because the BEGIN messages
        // belong to what is expected.
        view->EditTool.ClearAll();
        ReleaseCapture();
        host->Seen.clear();
        if (c.arm)
            c.arm(*view);
        for (const Step& s : c.steps) {
            POINT p = Screen(s.x, s.y);
            switch (s.kind) {
            case S::Down:
                hl::MouseDown(p.x, p.y, s.button);
                break;
            case S::Move:
                hl::MouseMove(p.x, p.y);
                break;
            case S::Up:
                hl::MouseUp(p.x, p.y, s.button);
                break;
            case S::KeyDown:
                hl::KeyDown(s.button);
                break;
            case S::KeyUp:
                hl::KeyUp(s.button);
                break;
            }
            // The queue is run after every step, so an input has been handled in full before the
            // next one is made.
            Run();
        }
        // Done after every case, though one alone presses Ctrl. A key left down would change the
        // later cases, for a right click with Ctrl is the magnifier.
        hl::KeyUp(VK_CONTROL);
        Run();
        std::vector<UINT> seen;
        // Keys that the view does not use are passed on to its window, so the Ctrl presses would
        // otherwise appear among the tool's messages.
        for (UINT m : host->Protocol(false))
            if (m != WM_KEYDOWN && m != WM_KEYUP)
                seen.push_back(m);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(view->EditTool.AnyArmed(), c.armedAfter);
        if (!c.armedAfter) {
            EXPECT_NE(GetCapture(), view->Handle());
        }
    }
}

TEST_F(EditView, MoveWithoutToolIsADragMessageWithTheMouseState) {
    POINT p = Screen(MID_X + 5, MID_Y + 7);
    hl::MouseMove(p.x, p.y);
    Run();
    // Stops the test here, because back() on an empty record is undefined.
    ASSERT_FALSE(host->Seen.empty());
    EXPECT_EQ(host->Seen.back().msg, UM_VIEWDRAG);
}

TEST_F(EditView, PressInFilledDisplayLeavesItBeforeTheSelectPress) {
    view->SetFillDisplay();
    POINT p = Screen(MID_X, MID_Y);
    hl::Click(p.x, p.y);
    Run();
    // The press does two things: it brings the outline back and is then reported as an ordinary
    // select press, so the user need not click twice.
    EXPECT_EQ(view->FillDisplay, 0);
    EXPECT_EQ(host->Protocol(false), (std::vector<UINT>{UM_VIEWPRESS, UM_VIEWRELEASE}));
}

TEST_F(EditView, MagnifierClickZoomsByTwoOnThePointAndShiftZoomsOut) {
    const double z0 = view->Zoom;
    POINT q{MID_X + 100, MID_Y - 60};
    // Read before the click, because the same pixel stands for another font point once zoom and
    // origin have changed.
    PointI16 target = view->DeviceToFont(q.x, q.y);
    view->EnterMagnifierTool();
    POINT p = Screen(q.x, q.y);
    hl::Click(p.x, p.y);
    Run();
    EXPECT_NEAR(view->Zoom, 2 * z0, 1e-9);
    // The origin is kept in eighths of a font unit and the target in whole units, hence the factor
    // 8. The tolerance of 8 is one unit, for the rounding in DeviceToFont.
    EXPECT_NEAR(view->Origin.x, target.x * 8, 8);
    EXPECT_NEAR(view->Origin.y, target.y * 8, 8);
    EXPECT_FALSE(view->EditTool.AnyArmed());
    // The tool uses the press up, so the window hears of the release alone.
    EXPECT_EQ(host->Protocol(false), std::vector<UINT>{UM_VIEWRELEASE});

    view->EnterMagnifierTool();
    // Shift has to be down while the click is handled. All three inputs are queued in order and
    // run together, and the zoom is halved back to its first value.
    hl::KeyDown(VK_SHIFT);
    hl::Click(p.x, p.y);
    hl::KeyUp(VK_SHIFT);
    Run();
    EXPECT_NEAR(view->Zoom, z0, 1e-9);

    // Ctrl with the right button is the magnifier too.
    hl::KeyDown(VK_CONTROL);
    hl::Click(p.x, p.y, 1);
    hl::KeyUp(VK_CONTROL);
    Run();
    EXPECT_NEAR(view->Zoom, 2 * z0, 1e-9);
    EXPECT_FALSE(view->EditTool.AnyArmed());
    // Sets the zoom back by hand so that the last part can compare with the first value again.
    view->Zoom = z0;

    // Released outside the view: nothing changes, but the tool ends.
    view->EnterMagnifierTool();
    // A point 50 pixels beyond the right edge. The release still reaches the view because the
    // armed tool holds the mouse capture.
    POINT outside = Screen(VIEW_W + 50, MID_Y);
    hl::MouseDown(p.x, p.y);
    hl::MouseMove(outside.x, outside.y);
    hl::MouseUp(outside.x, outside.y);
    Run();
    EXPECT_NEAR(view->Zoom, z0, 1e-9);
    EXPECT_FALSE(view->EditTool.AnyArmed());
    EXPECT_FALSE(view->BandShown);
}

TEST_F(EditView, MiddleClickAtTheLargestZoomIsASelectClick) {
    view->SetZoomPercent(1600);
    view->SyncViewState();
    host->Seen.clear();
    POINT p = Screen(MID_X, MID_Y);
    // Button 2 is the middle one. With no larger zoom left, its click is passed to the window as a
    // plain press and release.
    hl::Click(p.x, p.y, 2);
    Run();
    EXPECT_EQ(host->Protocol(false), (std::vector<UINT>{UM_VIEWPRESS, UM_VIEWRELEASE}));
    EXPECT_DOUBLE_EQ(view->Zoom, MAX_ZOOM);
}

// Right-drags by (dx, dy) pixels in a few moves.
void Pan(CharEditView& view, int dx, int dy, bool shift = false) {
    POINT a = {EditViewTest::VIEW_W / 2, EditViewTest::VIEW_H / 2};
    POINT s = a;
    ClientToScreen(view.Handle(), &s);
    if (shift)
        hl::KeyDown(VK_SHIFT);
    hl::MouseDown(s.x, s.y, 1);
    // Four moves, each handled before the next, so the view sees a drag and not a jump. With dx =
    // -40 they lie at -10, -20, -30 and -40, and the last always falls on the point of the
    // release.
    for (int i = 1; i <= 4; ++i) {
        hl::MouseMove(s.x + dx * i / 4, s.y + dy * i / 4);
        hl::RunUntilIdle();
    }
    hl::MouseUp(s.x + dx, s.y + dy, 1);
    if (shift)
        hl::KeyUp(VK_SHIFT);
    hl::RunUntilIdle();
}

TEST_F(EditView, PanningMovesThePictureWithTheMouseAndNeverWraps) {
    for (double zoom : {STANDARD_ZOOM, MIN_ZOOM, MAX_ZOOM}) {
        SCOPED_TRACE(zoom);
        view->Zoom = zoom;
        view->CentreOnFontBox();
        view->RedrawCanvas();
        // The font point under the press ends under the release.
        PointI16 grabbed = view->DeviceToFont(MID_X, MID_Y);
        Pan(*view, -40, 30);
        PointI16 there = view->DeviceToFont(MID_X - 40, MID_Y + 30);
        int tolerance = zoom == MIN_ZOOM ? 16 : 2; // a pixel at 25 % is 13 units
        EXPECT_NEAR(there.x, grabbed.x, tolerance);
        EXPECT_NEAR(there.y, grabbed.y, tolerance);
        EXPECT_FALSE(view->Panning);

        // Pan far to one side: the origin only grows, then holds at the limit.
        OriginLimits l = view->Limits();
        LONG last = view->Origin.x;
        // The bound of 40 ends the loop if the origin never reaches its limit; the check after the
        // loop then fails instead of the test hanging.
        for (int i = 0; i < 40 && view->Origin.x < l.MaxX; ++i) {
            Pan(*view, -500, 0);
            // Dragging left moves the origin right, so it may grow or stand still. A value that
            // ran over its range would come out smaller than the last one.
            EXPECT_GE(view->Origin.x, last);
            EXPECT_LE(view->Origin.x, l.MaxX);
            EXPECT_EQ(record->ScrollOrigin.x, view->Origin.x);
            last = view->Origin.x;
        }
        EXPECT_EQ(view->Origin.x, l.MaxX);
        // The thumb's position is a percentage of the allowed range, so at the largest origin it
        // stands at 100.
        EXPECT_EQ(GetScrollPos(view->Handle(), SB_HORZ), 100);
        host->Seen.clear();
        // At its horizontal limit the view must still pan vertically and tell the window to
        // refresh and to repaint its rulers.
        Pan(*view, 0, -40);
        std::vector<UINT> seen = host->Protocol();
        EXPECT_NE(std::find(seen.begin(), seen.end(), UM_REFRESH), seen.end());
        EXPECT_NE(std::find(seen.begin(), seen.end(), UM_REPAINTRULERS), seen.end());
    }
}

TEST_F(EditView, ShiftPanMovesAShownTemplateWithinItsLimits) {
    BackgroundLayer& layer = *view->Layer;
    Pan(*view, -100, 0, true); // nothing shown: a plain pan
    EXPECT_EQ(layer.TemplateOffsetX, 0);
    layer.ShowTemplate = 1;
    layer.TemplateName = "O";
    POINT before = view->Origin;
    Pan(*view, -100, 0, true);
    EXPECT_GT(layer.TemplateOffsetX, 0);
    EXPECT_EQ(layer.TemplateOffsetY, 0);
    // Shift moves the template in addition to the view, not instead of it.
    EXPECT_GT(view->Origin.x, before.x);
    // At the smallest zoom a pixel spans about 13 font units, so one drag of 550 pixels covers
    // some 7000 units and eight of them push far past the limit of 2000.
    view->Zoom = MIN_ZOOM;
    for (int i = 0; i < 8; ++i)
        Pan(*view, -550, 0, true);
    EXPECT_EQ(layer.TemplateOffsetX, 2000);
}

TEST_F(EditView, WheelAndKeysScrollTheView) {
    POINT p = Screen(MID_X, MID_Y);
    POINT o = view->Origin;
    // One notch away from the user raises the origin's y, because font coordinates grow upwards.
    hl::MouseWheel(p.x, p.y, 120);
    Run();
    EXPECT_GT(view->Origin.y, o.y);
    EXPECT_EQ(view->Origin.x, o.x);
    o = view->Origin;
    // With Shift the wheel works sideways: a notch towards the user moves the origin right and
    // leaves its y alone.
    hl::KeyDown(VK_SHIFT);
    hl::MouseWheel(p.x, p.y, -120);
    hl::KeyUp(VK_SHIFT);
    Run();
    EXPECT_GT(view->Origin.x, o.x);
    EXPECT_EQ(view->Origin.y, o.y);

    // Keys go to the window with the focus, so the view needs it before the scrolling keys are
    // tried.
    SetFocus(view->Handle());
    o = view->Origin;
    hl::PressKey(VK_NEXT);
    Run();
    EXPECT_LT(view->Origin.y, o.y);
    o = view->Origin;
    hl::PressKey(VK_HOME);
    Run();
    EXPECT_LT(view->Origin.x, o.x);
    host->Seen.clear();
    hl::PressKey(VK_F7); // not the view's: on to the window
    Run();
    std::vector<SeenMessage> keys;
    for (const SeenMessage& m : host->Seen)
        if (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP)
            keys.push_back(m);
    // The key must arrive once down and once up. The test stops here on another count, because
    // keys[0] is read next.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wp, VK_F7);
}

TEST_F(EditView, OriginLimitsFollowTheFontBox) {
    EditRecord small; // the standard font box
    OriginLimits standard = ComputeOriginLimits(small);
    // Limits are in eighths of a font unit: -2400 is -300 units, 8000 is 1000 and 12000 is 1500.
    EXPECT_EQ(standard.MinX, -2400);
    EXPECT_EQ(standard.MaxX, 8000);
    EXPECT_EQ(standard.MinY, -4000);
    EXPECT_EQ(standard.MaxY, 12000);
    EditRecord big;
    // The order is left, top, right, bottom. The right edge gives 2600 * 8 = 20800 and the top
    // 3000 * 8 = 24000, both still within 16 bits.
    big.FontBBox = BoxI16{-200, 3000, 2600, -800}; // a large-unit font
    OriginLimits l = ComputeOriginLimits(big);
    EXPECT_GE(l.MaxX, 2600 * 8);
    EXPECT_GE(l.MaxY, 3000 * 8);
    EXPECT_LE(l.MinY, -800 * 8);
    // 9000 * 8 is 72000, more than a 16-bit coordinate can hold, so the limits have to stop at
    // 32767 and -32768.
    big.FontBBox = BoxI16{-9000, 9000, 9000, -9000}; // beyond what eighths hold
    l = ComputeOriginLimits(big);
    EXPECT_LE(l.MaxX, 32767);
    EXPECT_GE(l.MinY, -32768);
}

TEST_F(EditView, TinyViewDrawsAndScrollsSafely) {
    // The sizes include one without any client area, where a scale worked out from the width or
    // height would have nothing to divide by.
    for (SIZE s : {SIZE{1, 1}, SIZE{0, 0}, SIZE{3, 200}}) {
        MoveWindow(view->Handle(), 40, 30, s.cx, s.cy, TRUE);
        view->RedrawCanvas();
        view->SetFillDisplay();
        view->ClearFillDisplay();
        view->ZoomToFit(0, 0, 500, 700);
        Pan(*view, -10, 10);
        Run();
    }
    // Fitting a box into hardly any room asks for extreme zooms; whatever was computed, the result
    // has to end up between the two limits.
    EXPECT_GE(view->Zoom, MIN_ZOOM);
    EXPECT_LE(view->Zoom, MAX_ZOOM);
}

} // namespace

namespace {

TEST_F(EditView, GuideLinesReachAcrossALargeFontBox) {
    // Finds how far the horizontal lines reach to either side. Lines of no length are passed over,
    // and the widest that remain are the guide lines.
    auto widest = [&] {
        int lo = 0, hi = 0;
        for (DisplayItem* d : record->DisplayList)
            if (auto* l = dynamic_cast<LineItem*>(d); l && l->Y1 == l->Y2 && l->X1 != l->X2) {
                lo = std::min<int>({lo, l->X1, l->X2});
                hi = std::max<int>({hi, l->X1, l->X2});
            }
        return std::pair{lo, hi};
    };
    auto [lo, hi] = widest();
    const BoxI16& b = record->FontBBox; // a 1000-unit font: about -1000..2000
    EXPECT_EQ(lo, -1000 * 8);
    // The right end is twice the larger of the box's top and right edge, but at least 2000 units.
    EXPECT_EQ(hi, std::max(2000, 2 * std::max<int>(b.top, b.right)) * 8);
    record->FontBBox = BoxI16{-700, 1800, 1600, -600}; // a font of larger units
    // The guides are items in the display list, built from the font box, so a changed box does not
    // show until the items are rebuilt.
    view->RebuildCanvasItems();
    std::tie(lo, hi) = widest();
    EXPECT_EQ(lo, -1400 * 8); // twice the box's reach
    EXPECT_EQ(hi, 3600 * 8);
    record->FontBBox = BoxI16{-9000, 9000, 9000, -9000}; // beyond 16-bit eighths
    view->RebuildCanvasItems();
    std::tie(lo, hi) = widest();
    // 4095 * 8 is 32760, the last whole unit whose eighths fit in 16 bits; 4096 * 8 would be
    // 32768. Twice the box would ask for 18000 units, so both ends are held at this limit.
    EXPECT_EQ(lo, -4095 * 8);
    EXPECT_EQ(hi, 4095 * 8);
}

} // namespace

namespace {

TEST_F(EditView, EveryToolEntryCapturesTheMouseSetsItsCursorAndSaysSo) {
    // Indexed by tool number. A 0 marks a tool whose entry sends the window no message of its own.
    const UINT begins[EDIT_TOOL_COUNT] = {0,
                                          0,
                                          0,
                                          UM_FLIPBEGIN,
                                          UM_LINESBEGIN,
                                          UM_FREEHANDBEGIN,
                                          0,
                                          UM_KNIFEBEGIN,
                                          UM_RECTBEGIN,
                                          UM_ELLIPSEBEGIN,
                                          0,
                                          0,
                                          0,
                                          0};
    for (int tool = 0; tool < EDIT_TOOL_COUNT; ++tool) {
        SCOPED_TRACE(ToolEntry(tool).Cursor);
        view->EditTool.ClearAll();
        // Filled on purpose before each entry, so that it can be seen whether the tool brings the
        // outline back.
        view->SetFillDisplay();
        host->Seen.clear();
        view->EnterTool(tool, 7, 9);
        EXPECT_TRUE(view->EditTool.Armed(tool));
        EXPECT_EQ(GetCapture(), view->Handle());
        HCURSOR cursor = view->CursorOf(ToolEntry(tool).Cursor);
        EXPECT_TRUE(cursor);
        EXPECT_EQ(GetCursor(), cursor);
        // All but the magnifier show the outline to draw on.
        EXPECT_EQ(view->FillDisplay, tool == TOOL_MAGNIFIER ? 1 : 0);
        // Going back to the outline causes a redraw, whose refresh and ruler messages are no part
        // of the tool's own announcement.
        std::vector<UINT> sent;
        for (const SeenMessage& m : host->Seen)
            if (m.msg != UM_REFRESH && m.msg != UM_REPAINTRULERS)
                sent.push_back(m.msg);
        EXPECT_EQ(sent, begins[tool] ? std::vector<UINT>{begins[tool]} : std::vector<UINT>{});
        // The first argument of EnterTool travels in the begin message, which is expected to come
        // ahead of any refresh, since the unfiltered record is read at its start.
        if (begins[tool]) {
            EXPECT_EQ(host->Seen[0].wp, 7u);
        }
        view->EndTools({tool});
    }
}

} // namespace

namespace {

// Every partial way of drawing gives the picture a full redraw gives.
TEST_F(EditView, PartialRedrawsMatchTheFullPicture) {
    // Reads the whole client area row by row, so the pixel at (x, y) lies at y * width + x; the
    // comparison further down relies on that.
    auto picture = [&] {
        std::vector<uint32_t> px;
        RECT rc;
        GetClientRect(view->Handle(), &rc);
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                px.push_back(Pixel(x, y));
        return px;
    };
    // Paints straight onto the window, past the view, so anything a partial redraw misses stays
    // red and differs from the full picture.
    auto scribble = [&](RECT r) {
        HDC dc = GetDC(view->Handle());
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &r, red);
        DeleteObject(red);
        ReleaseDC(view->Handle(), dc);
    };
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        view->FillDisplay = filled;
        view->RedrawCanvas();
        std::vector<uint32_t> full = picture();
        // A paint of part of the view.
        RECT part{100, 80, 260, 300};
        scribble(part);
        // FALSE asks for no erasing of the background: the view's own painting has to cover the
        // red completely.
        InvalidateRect(view->Handle(), &part, FALSE);
        // Paints at once, so the pixels can be read without running the queue.
        UpdateWindow(view->Handle());
        EXPECT_EQ(picture(), full);
        // The extent of the glyph, as after a node was moved.
        view->SyncViewState();
        RECT whole{0, 0, VIEW_W, VIEW_H};
        scribble(whole);
        // In eighths of a font unit, so the box runs from -100 to 750 units both ways.
        record->ExtentBox = BoxI16{-800, 6000, 6000, -800};
        view->RedrawCanvasExtent();
        // The filled display must be whole everywhere, while the outline is compared inside the
        // extent alone, as the red outside it may remain.
        if (filled) {
            EXPECT_EQ(picture(), full);
        } else {
            // Inside the extent the picture is whole again.
            POINT a = DeviceOf(-800, 6000), b = DeviceOf(6000, -800);
            std::vector<uint32_t> now = picture();
            RECT rc;
            GetClientRect(view->Handle(), &rc);
            int wrong = 0;
            // The four checks make sure that the extent lies inside the client area, since the
            // loops below use its corners to index the pixel lists.
            ASSERT_GT(a.x, 0);
            ASSERT_GT(a.y, 0);
            ASSERT_LT(b.x, rc.right);
            ASSERT_LT(b.y, rc.bottom);
            // The edge pixels are left out, because the corners were rounded to pixels and the
            // border may fall on either side.
            for (int y = a.y + 1; y < b.y; ++y)
                for (int x = a.x + 1; x < b.x; ++x)
                    wrong += now[y * rc.right + x] != full[y * rc.right + x];
            EXPECT_EQ(wrong, 0);
        }
    }
}

} // namespace

namespace {

TEST_F(EditView, ScrollBarArrowsMoveTheOriginAndTheThumbsFollow) {
    RECT client;
    GetClientRect(view->Handle(), &client);
    // The right arrow of the horizontal bar, just below the client area.
    int bar = GetSystemMetrics(SM_CYHSCROLL);
    // Half a bar in from the right edge and half a bar below the client area is the centre of the
    // arrow. The point lies outside the client area, so the click reaches the scroll bar and not
    // the drawing.
    POINT arrow = Screen(client.right - bar / 2, client.bottom + bar / 2);
    POINT o = view->Origin;
    hl::Click(arrow.x, arrow.y);
    Run();
    PointI16 left = view->DeviceToFont(0, 0), right = view->DeviceToFont(client.right, 0);
    int visible8 = (right.x - left.x) * 8;
    // One click on the arrow moves by a twenty-fifth of the visible width. That width is measured
    // between two points rounded to whole units, hence a tolerance of 16 eighths, or two units.
    EXPECT_NEAR(view->Origin.x - o.x, visible8 / 25, 16);
    EXPECT_EQ(view->Origin.y, o.y);
    OriginLimits l = view->Limits();
    // The thumb shows where the origin lies between its limits in percent, 0 at the smallest and
    // 100 at the largest, with the fraction cut off.
    EXPECT_EQ(GetScrollPos(view->Handle(), SB_HORZ),
              static_cast<int>(int64_t{view->Origin.x - l.MinX} * 100 / (l.MaxX - l.MinX)));
    // Scrolling by the bar must tell the window the same as panning does, or its rulers would keep
    // showing the old origin.
    std::vector<UINT> seen = host->Protocol();
    EXPECT_NE(std::find(seen.begin(), seen.end(), UM_REFRESH), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), UM_REPAINTRULERS), seen.end());
}

} // namespace
