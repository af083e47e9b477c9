// The drawing tools of the edit view as a user works them: a tool chosen in
// the menu bar, then clicks and drags in the view, Escape or the right
// button to end, on the "A" of a real font.
#include "tests/editor/char_window_fixture.h"

#include "document/command_editing.h"
#include "editor/char_name_dialogs.h"
#include "editor/shape_dialogs.h"
#include "shell/toolbar.h"
#include "tests/editor/dialog_input.h"

#include <cmath>

namespace {

// One subpath as ReadPaths gathers it. The closing side is not stored: a triangle drawn with three
// clicks has three Nodes, and its closepath adds none.
struct Path {
    std::vector<PointI16> Nodes; // the moveto, then each segment's end
    // Counts segments, not bends: a flex adds one here, as a plain curve does.
    int Curves = 0;
};

// Gives the tests a way to act on screen points and a way to read the result back from the
// record's command list. Coordinates such as 750,150 are in the glyph's own units with y growing
// upward; ScreenPointOf turns them into pixels for the mouse.
class DrawingTools : public CharWindowRun {
  protected:
    void SetUp() override {
        CharWindowRun::SetUp();
        // The window is checked because a fatal assertion in the base SetUp returns to this line,
        // possibly before there is a window. Space is pressed just when the view starts filled.
        if (window && window->View->FillDisplay)
            Key(VK_SPACE);
    }
    // The subpaths of the character; false when the list is not a run of
    // moveto, segments and closepath per path ending with the endchar.
    bool ReadPaths(std::vector<Path>& paths) {
        paths.clear();
        bool open = false;
        const CommandCollection& list = record->CommandList;
        for (size_t i = 0; i < list.size(); ++i) {
            OutlineCommand* c = list[i];
            // The low byte holds the kind, so bits set above it don't hide a command from the
            // tests below.
            int kind = c->Kind & 0xFF;
            if (IsMovetoKind(kind)) {
                if (open)
                    return false;
                open = true;
                // A moveto's point is its P1, and it becomes node 0 of the new path.
                paths.push_back({{c->P1}, 0});
            } else if (kind == KIND_CLOSEPATH) {
                if (!open)
                    return false;
                // Closing clears the flag, so a second closepath, or a segment before the next
                // moveto, makes the list malformed.
                open = false;
            } else if (IsSegmentKind(kind) && c->Name != "sbw") {
                // An sbw never gets here, so it may stand before the first moveto; other segments
                // need an open path. Kinds that no branch names, such as stem hints, are passed
                // over.
                if (!open)
                    return false;
                int16_t x, y;
                // GetEndPoint gives the end for lines, curves and flexes alike, so the node list
                // doesn't depend on which fields a kind uses.
                c->GetEndPoint(x, y);
                paths.back().Nodes.push_back({x, y});
                paths.back().Curves += IsCurveKind(kind) || IsFlexKind(kind);
            } else if (kind == KIND_ENDCHAR && i + 1 != list.size()) {
                return false;
            }
        }
        // An empty list fails here too. The length test must come before back(), which is
        // undefined on an empty list.
        return !open && !list.empty() && list.back()->Kind == KIND_ENDCHAR;
    }
    // The check is not fatal: after a malformed list the test goes on with the paths read up to
    // the fault. Use ReadPaths where the failure needs its own message.
    std::vector<Path> Paths() {
        std::vector<Path> paths;
        EXPECT_TRUE(ReadPaths(paths));
        return paths;
    }
    // A point of the glyph plane right of the "A", where no node or segment
    // is, and its place on the screen inside the view.
    POINT FreePoint(int x, int y) {
        // A negative result means nothing was hit. The check runs against the character as it is
        // now, so a point taken in the middle of a drawing must also miss what has already been
        // drawn.
        EXPECT_LT(FindSegmentAt(*record, x, y), 0);
        EXPECT_LT(FindNodeAt(*record, x, y), 0);
        POINT p = ScreenPointOf(x, y);
        RECT view{};
        GetWindowRect(ViewWindow(), &view);
        EXPECT_TRUE(p.x > view.left && p.x < view.right && p.y > view.top && p.y < view.bottom)
            << x << "," << y;
        return p;
    }
    // Clicks land on whole pixels, so a node can't be expected on the exact unit. At 1.5 units per
    // pixel the tolerance is 4, and a click meant for x = 750 passes from 746 to 754.
    bool Near(PointI16 a, int x, int y) {
        double tolerance = 2 * UnitsPerPixel() + 1;
        return std::abs(a.x - x) <= tolerance && std::abs(a.y - y) <= tolerance;
    }
    // Leaves the left button down: the caller moves with MoveTo and must send hl::MouseUp itself.
    // It also hides the dialog helper of the same name, which the tests therefore call with its
    // full namespace.
    void Press(POINT p) {
        hl::MouseMove(p.x, p.y);
        hl::MouseDown(p.x, p.y);
        app->RunUntilIdle();
    }
    void MoveTo(POINT p) {
        hl::MouseMove(p.x, p.y);
        app->RunUntilIdle();
    }
    void RightClick(POINT p) {
        hl::Click(p.x, p.y, 1);
        app->RunUntilIdle();
        // Lets the double-click time pass, so the next press counts as a new click.
        hl::Advance(600);
    }
    bool Armed(int tool) { return window->View->EditTool.Armed(tool); }
    // Held keys go down before the click and stay down until the application has handled it, so
    // the handler can see them. A missing toolbar ends just this helper, and the test goes on; the
    // Armed check after a call shows whether the tool was chosen.
    void ToolbarButton(UINT id, std::initializer_list<UINT> held = {}) {
        ASSERT_NE(frame->FrameToolbar, nullptr);
        RECT r;
        GetWindowRect(frame->FrameToolbar->Button(id)->Window, &r);
        for (UINT k : held)
            hl::KeyDown(k);
        hl::Click(r.left + 10, r.top + 10);
        app->RunUntilIdle();
        for (UINT k : held)
            hl::KeyUp(k);
        app->RunUntilIdle();
        hl::Advance(600);
    }
    int Stems(int kind) {
        int n = 0;
        // Compares the whole Kind, not the low byte, so a stem with higher bits set is not
        // counted.
        for (const OutlineCommand* c : record->CommandList)
            n += c->Kind == kind;
        return n;
    }
    void Undo() { Keys({VK_MENU}, VK_BACK); }
    // Takes a screen point, as FreePoint returns it, and converts it to the view's client
    // coordinates before reading the pixel.
    uint32_t ViewPixel(POINT screen) {
        POINT p = screen;
        ScreenToClient(ViewWindow(), &p);
        return hl::ClientPixel(ViewWindow(), p.x, p.y);
    }
};

} // namespace

// Three clicks give a moveto and two line segments, and the closepath makes the third side. The
// size check before Escape also goes through Paths(), so the list must be well formed, with the
// path closed, while the tool is still armed.
TEST_F(DrawingTools, LinesClicksMakeACornerPathThatEscapeKeepsAndOneUndoTakesAway) {
    const std::vector<Path> before = Paths();
    const bool hadUndo = record->UndoAvailable;
    const int corners[][2] = {{750, 150}, {950, 150}, {850, 400}};
    Command(CM_DRAWLINES);
    ASSERT_TRUE(Armed(TOOL_LINES));
    for (const auto& c : corners)
        ClickAt(FreePoint(c[0], c[1]));
    // The path is in the character while it is drawn.
    ASSERT_EQ(Paths().size(), before.size() + 1);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Armed(TOOL_LINES));
    const std::vector<Path> after = Paths();
    ASSERT_EQ(after.size(), before.size() + 1);
    const Path& drawn = after.back();
    ASSERT_EQ(drawn.Nodes.size(), 3u);
    EXPECT_EQ(drawn.Curves, 0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(drawn.Nodes[i], corners[i][0], corners[i][1])) << i;
    EXPECT_TRUE(record->CharacterModified);
    Undo();
    EXPECT_EQ(Paths().size(), before.size());
    // The undo must use up the step the drawing added, not just remove its path: undo is available
    // afterwards only if it was before.
    EXPECT_EQ(record->UndoAvailable, hadUndo);
}

// The node belongs where the button went down, at 950,200, and the drag to 950,320 just shapes the
// curve. One of the two drawn segments bends, so the count is exactly 1.
TEST_F(DrawingTools, LinesDragMakesASmoothNodeAndTheRightButtonEnds) {
    const size_t paths = Paths().size();
    Command(CM_DRAWLINES);
    ClickAt(FreePoint(750, 150));
    Drag(FreePoint(950, 200), FreePoint(950, 320));
    ClickAt(FreePoint(800, 400));
    RightClick(FreePoint(900, 450));
    EXPECT_FALSE(Armed(TOOL_LINES));
    const std::vector<Path> after = Paths();
    ASSERT_EQ(after.size(), paths + 1);
    EXPECT_EQ(after.back().Curves, 1);
    EXPECT_TRUE(Near(after.back().Nodes[1], 950, 200));
}

// One click gives a single point, which is no path. Comparing the name of the undo step shows that
// no step was added and then left behind empty.
TEST_F(DrawingTools, LinesEndedAtOnceLeavesTheCharacterAndTheUndoHistoryAsTheyWere) {
    const std::vector<std::string> before = ListLines();
    const std::string undoName = record->UndoStepName;
    Command(CM_DRAWLINES);
    ClickAt(FreePoint(750, 150));
    Key(VK_ESCAPE);
    EXPECT_EQ(ListLines(), before);
    EXPECT_EQ(record->UndoStepName, undoName);
    EXPECT_FALSE(record->CharacterModified);
}

TEST_F(DrawingTools, LinesClicksAtTheHighestZoomStillMakeCorners) {
    Command(CM_ZOOM1600);
    const size_t paths = Paths().size();
    RECT view{};
    GetWindowRect(ViewWindow(), &view);
    // The clicks are laid out in pixels around the view's centre, since the fixed glyph
    // coordinates of the other tests could lie outside the view at this zoom.
    POINT c{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
    {
        // The scope prepares a drawing context for the record and this view; MarkerSize is read
        // while it exists, and the inner block ends it before the tool is chosen.
        GlyphDCScope dc(*record, ViewWindow());
        ASSERT_GE(record->MarkerSize, 0);
    }
    Command(CM_DRAWLINES);
    for (POINT p : {POINT{c.x - 40, c.y + 30}, POINT{c.x + 40, c.y + 30}, POINT{c.x, c.y - 30}}) {
        POINT client = p;
        ScreenToClient(ViewWindow(), &client);
        // FreePoint takes glyph units, so the free-space check is made by hand here, from screen
        // to client to glyph coordinates.
        PointI16 f = window->View->DeviceToFont(client.x, client.y);
        ASSERT_LT(FindSegmentAt(*record, f.x, f.y), 0) << "the test needs free space";
        ClickAt(p);
    }
    Key(VK_ESCAPE);
    const std::vector<Path> after = Paths();
    ASSERT_EQ(after.size(), paths + 1);
    // No curves means that every press and release at one place was taken as a click and not as a
    // drag.
    EXPECT_EQ(after.back().Curves, 0);
}

TEST_F(DrawingTools, LinesStartedOnEveryNodeOfTheGlyphKeepEveryPathClosedAndUndoRestoresIt) {
    const std::vector<std::string> before = ListLines();
    // The nodes are copied before the first drawing. They stay valid through the loop because each
    // pass ends with an undo that must bring back the starting list.
    std::vector<PointI16> nodes;
    for (const Path& p : Paths())
        nodes.insert(nodes.end(), p.Nodes.begin(), p.Nodes.end());
    ASSERT_GT(nodes.size(), 4u);
    for (PointI16 node : nodes) {
        Command(CM_DRAWLINES);
        ClickAt(ScreenPointOf(node.x, node.y));
        ClickAt(FreePoint(900, 300));
        ClickAt(FreePoint(950, 500));
        Key(VK_ESCAPE);
        std::vector<Path> paths;
        // ReadPaths is called directly so that a failure names the node the drawing started from.
        EXPECT_TRUE(ReadPaths(paths)) << "started at " << node.x << "," << node.y;
        // Spliced into the path, or else a new path: never dropped.
        EXPECT_NE(ListLines(), before) << "started at " << node.x << "," << node.y;
        Undo();
        EXPECT_EQ(ListLines(), before) << "started at " << node.x << "," << node.y;
    }
}

TEST_F(DrawingTools, LinesBackOnItsStartingPathClosesThePathAndEndsTheTool) {
    // The crossbar's top edge is not followed: a drawing from the left leg's
    // outside to the right leg's outside replaces the part between.
    OutlineCommand* line = FirstLine();
    ASSERT_NE(line, nullptr);
    const size_t paths = Paths().size();
    Command(CM_DRAWLINES);
    ClickAt(ScreenPointOf(line->P1.x, line->P1.y));
    ClickAt(FreePoint(-100, -100));
    // Read after the first two clicks, because the drawing may already have changed the path. It
    // is a copy, since the vector that Paths() returns is gone at the end of the statement.
    const Path first = Paths().front();
    // A node about halfway along the path, away from its start: with 8 nodes it is index 4.
    PointI16 back = first.Nodes[first.Nodes.size() / 2];
    ClickAt(ScreenPointOf(back.x, back.y));
    EXPECT_FALSE(Armed(TOOL_LINES));
    // The count stays the same because the drawing became part of the path it started on, where a
    // drawing in free space would add one.
    EXPECT_EQ(Paths().size(), paths);
}

TEST_F(DrawingTools, FreehandStrokeBecomesOneClosedPathAndAClickInsertsNothing) {
    const size_t paths = Paths().size();
    Command(CM_DRAWFREEHAND);
    ASSERT_TRUE(Armed(TOOL_FREEHAND));
    Press(FreePoint(750, 150));
    for (int i = 1; i <= 20; ++i) {
        // Twenty steps of a tenth of pi go once around a circle of radius 100 about 850,250,
        // starting from its left side. For i = 1 the cosine and sine terms are -95 and -30 after
        // the cast, so the first sample is 755,220.
        double a = i * 3.14159 / 10;
        MoveTo(FreePoint(850 + static_cast<int>(100 * std::cos(a + 3.14159)),
                         250 + static_cast<int>(100 * std::sin(a + 3.14159))));
    }
    POINT end = FreePoint(760, 160);
    hl::MouseUp(end.x, end.y);
    app->RunUntilIdle();
    EXPECT_FALSE(Armed(TOOL_FREEHAND));
    std::vector<Path> after = Paths();
    ASSERT_EQ(after.size(), paths + 1);
    EXPECT_GE(after.back().Nodes.size(), 3u);
    EXPECT_TRUE(record->CharacterModified);
    Undo();
    EXPECT_EQ(Paths().size(), paths);

    // A stroke of one sample, and one ended before it began.
    const std::vector<std::string> before = ListLines();
    const std::string undoName = record->UndoStepName;
    // The click disarms nothing the test relies on: the tool is chosen again before Escape, so the
    // two short strokes are separate cases that share one check at the end.
    Command(CM_DRAWFREEHAND);
    ClickAt(FreePoint(800, 300));
    Command(CM_DRAWFREEHAND);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Armed(TOOL_FREEHAND));
    EXPECT_EQ(ListLines(), before);
    EXPECT_EQ(record->UndoStepName, undoName);
}

TEST_F(DrawingTools, RectangleDragInsertsTheBoxShowsItsBandAndEscapeLeavesNothingDrawn) {
    const size_t paths = Paths().size();
    Command(CM_DRAWRECTANGLE);
    POINT a = FreePoint(750, 400), b = FreePoint(950, 150);
    Drag(a, b);
    EXPECT_FALSE(Armed(TOOL_RECTANGLE));
    std::vector<Path> after = Paths();
    ASSERT_EQ(after.size(), paths + 1);
    const Path& box = after.back();
    ASSERT_EQ(box.Nodes.size(), 4u); // the closepath draws the fourth side
    EXPECT_EQ(box.Curves, 0);
    // Each extreme starts at the opposite end of the 16-bit range, so the first node replaces all
    // four. Top is the largest y, because glyph coordinates grow upward.
    int16_t left = 32767, right = -32768, top = -32768, bottom = 32767;
    for (PointI16 n : box.Nodes) {
        left = std::min(left, n.x), right = std::max(right, n.x);
        top = std::max(top, n.y), bottom = std::min(bottom, n.y);
    }
    EXPECT_TRUE(Near({left, top}, 750, 400));
    EXPECT_TRUE(Near({right, bottom}, 950, 150));

    // The band follows the pointer; Escape takes it off the screen.
    POINT c = FreePoint(780, 480), d = FreePoint(900, 470);
    // The band's top side runs level with the press point, so its middle lies halfway between the
    // two x values at the height of c.
    POINT onBand{(c.x + d.x) / 2, c.y};
    const uint32_t clean = ViewPixel(onBand);
    Command(CM_DRAWRECTANGLE);
    Press(c);
    MoveTo(d);
    EXPECT_NE(ViewPixel(onBand), clean);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Armed(TOOL_RECTANGLE));
    EXPECT_EQ(ViewPixel(onBand), clean);
    // Escape came while the button was down. The release that follows must not insert a second
    // box, so the count stays at the one from the first drag.
    hl::MouseUp(d.x, d.y);
    app->RunUntilIdle();
    EXPECT_EQ(Paths().size(), paths + 1);
}

TEST_F(DrawingTools, EllipseDragInsertsFourCurvesAndUndoRemovesThem) {
    const size_t paths = Paths().size();
    Command(CM_DRAWELLIPSE);
    Drag(FreePoint(750, 400), FreePoint(950, 150));
    std::vector<Path> after = Paths();
    ASSERT_EQ(after.size(), paths + 1);
    EXPECT_EQ(after.back().Curves, 4);
    Undo();
    EXPECT_EQ(Paths().size(), paths);
}

// A press and release without a drag asks for the size in a dialog. Cancelling must leave the
// list, the undo step and the modified flag as they were, for both shapes.
TEST_F(DrawingTools, ShapeClickOpensItsDialogAndCancelRecordsNothing) {
    const std::vector<std::string> before = ListLines();
    const std::string undoName = record->UndoStepName;
    for (UINT command : {CM_DRAWRECTANGLE, CM_DRAWELLIPSE}) {
        int opened = 0;
        platform::AddModalResponder(platform::ModalKind::Dialog, "*",
                                    [&](HWND dlg, const std::string&) {
                                        ++opened;
                                        tessaril_test::input::Press(dlg, IDCANCEL);
                                    });
        Command(command);
        ClickAt(FreePoint(800, 300));
        EXPECT_EQ(opened, 1) << command;
        EXPECT_EQ(ListLines(), before);
        EXPECT_EQ(record->UndoStepName, undoName);
        EXPECT_FALSE(record->CharacterModified);
        // The responder holds a reference to this pass's counter, so it must be gone before the
        // counter goes out of scope.
        platform::ClearModalResponders();
    }
}

TEST_F(DrawingTools, ShapeClickWithTheDialogsSizeInsertsTheBoxAtTheClick) {
    const size_t paths = Paths().size();
    platform::AddModalResponder(platform::ModalKind::Dialog, "DRAWRECTANGLE",
                                [&](HWND dlg, const std::string&) {
                                    tessaril_test::input::TypeInto(dlg, IDC_SHAPE_WIDTH, "100");
                                    tessaril_test::input::TypeInto(dlg, IDC_SHAPE_HEIGHT, "50");
                                    tessaril_test::input::Press(dlg, IDOK);
                                });
    Command(CM_DRAWRECTANGLE);
    ClickAt(FreePoint(800, 300));
    std::vector<Path> after = Paths();
    ASSERT_EQ(after.size(), paths + 1);
    int16_t left = 32767, right = -32768, top = -32768, bottom = 32767;
    for (PointI16 n : after.back().Nodes) {
        left = std::min(left, n.x), right = std::max(right, n.x);
        top = std::max(top, n.y), bottom = std::min(bottom, n.y);
    }
    // The size comes from the typed numbers, so it must be exact, while the corner comes from the
    // pointer and gets the tolerance. The click is the top left corner: the box runs from about
    // 800,300 to 900,250.
    EXPECT_EQ(right - left, 100);
    EXPECT_EQ(top - bottom, 50);
    EXPECT_TRUE(Near({left, top}, 800, 300));
}

TEST_F(DrawingTools, KnifeAcrossTheLegsCutsThemAndAMissRecordsNothing) {
    const std::vector<std::string> before = ListLines();
    const std::string undoName = record->UndoStepName;
    Command(CM_KNIFE);
    // This stroke lies wholly to the right of the glyph and crosses nothing.
    Drag(FreePoint(750, 150), FreePoint(950, 150));
    EXPECT_FALSE(Armed(TOOL_KNIFE));
    EXPECT_EQ(ListLines(), before);
    EXPECT_EQ(record->UndoStepName, undoName);
    EXPECT_FALSE(record->CharacterModified);

    // Across both legs: each gets its two edges cut on the line.
    Command(CM_KNIFE);
    Drag(FreePoint(-100, 100), FreePoint(800, 100));
    int onLine = 0;
    for (const Path& p : Paths())
        for (PointI16 n : p.Nodes)
            onLine += n.y == 100;
    // Two legs with two edges each give four crossings, each with at least one node at exactly y =
    // 100. More are allowed, since a cut may leave a node on both sides.
    EXPECT_GE(onLine, 4);
    EXPECT_TRUE(record->CharacterModified);
    Undo();
    EXPECT_EQ(ListLines(), before);
}

// Choosing a tool while another is armed finishes the first one as Escape would. The two drawings
// are separate undo steps, so it takes two undos to return to the starting count.
TEST_F(DrawingTools, AnotherToolEndsTheArmedDrawingAndKeepsWhatItDrew) {
    const size_t paths = Paths().size();
    Command(CM_DRAWLINES);
    ClickAt(FreePoint(750, 150));
    ClickAt(FreePoint(950, 150));
    ClickAt(FreePoint(850, 300));
    Command(CM_DRAWRECTANGLE);
    EXPECT_FALSE(Armed(TOOL_LINES));
    EXPECT_TRUE(Armed(TOOL_RECTANGLE));
    EXPECT_EQ(Paths().size(), paths + 1);
    Drag(FreePoint(750, 500), FreePoint(950, 420));
    EXPECT_EQ(Paths().size(), paths + 2);
    Undo();
    Undo();
    EXPECT_EQ(Paths().size(), paths);
}

TEST_F(DrawingTools, LoadingAnotherCharacterEndsTheDrawingFirst) {
    struct Load {
        const char* what;
        std::function<void()> act;
    };
    // Each entry starts from the character the one before it left, so the order matters: Close
    // comes last because it leaves no character to draw on.
    const Load loads[] = {
        {"a typed letter",
         [&] {
             ASSERT_TRUE(hl::TypeChar("O"));
             app->RunUntilIdle();
         }},
        {"Character > Next", [&] { Command(CM_CHARNEXT); }},
        {"Character > Close", [&] { Command(CM_CHARCLOSE); }},
    };
    for (const Load& load : loads) {
        const std::string name = record->CharacterName;
        Command(CM_DRAWLINES);
        ClickAt(FreePoint(750, 150));
        ClickAt(FreePoint(950, 150));
        // The answer is set up before the load, because the box is modal and runs inside that
        // call. No gives up the drawing.
        platform::test::AnswerMessageBox("has changed", IDNO);
        load.act();
        // Closing may leave the name as it was, so an unloaded character counts as well as a new
        // name.
        EXPECT_TRUE(record->CharacterName != name || !record->CharacterLoaded) << load.what;
        EXPECT_FALSE(Armed(TOOL_LINES)) << load.what;
        const std::vector<std::string> loaded = ListLines();
        // A tool still armed would put its next point into the newly loaded character.
        // ScreenPointOf is used without the free-space checks, as the new glyph may have an
        // outline here.
        ClickAt(ScreenPointOf(850, 300));
        EXPECT_EQ(ListLines(), loaded) << load.what;
        EXPECT_FALSE(record->CharacterModified) << load.what;
    }
}

TEST_F(DrawingTools, FlipBendsALineTowardTheReleaseAndAClickOnTheCurveStraightensIt) {
    OutlineCommand* line = FirstLine();
    ASSERT_NE(line, nullptr);
    const std::vector<std::string> before = ListLines();
    // The command is found again by its index after each step, since bending may put another
    // object in its place. The end points are copied for the same reason.
    const int index = record->CommandList.IndexOf(line);
    const PointI16 a = line->P0, b = line->P1;
    const PointI16 middle{static_cast<int16_t>((a.x + b.x) / 2),
                          static_cast<int16_t>((a.y + b.y) / 2)};
    ToolbarButton(TB_FLIP);
    ASSERT_TRUE(Armed(TOOL_FLIP));
    Drag(ScreenPointOf(middle.x, middle.y), ScreenPointOf(middle.x + 80, middle.y + 80));
    EXPECT_FALSE(Armed(TOOL_FLIP));
    OutlineCommand* curve = record->CommandList[index];
    ASSERT_EQ(curve->Kind, KIND_RRCURVETO);
    EXPECT_TRUE(curve->P0.x == a.x && curve->P0.y == a.y);
    int16_t ex, ey;
    curve->GetEndPoint(ex, ey);
    EXPECT_TRUE(ex == b.x && ey == b.y);

    // The bent segment clicked again becomes a line; each step undoes.
    ToolbarButton(TB_FLIP);
    int16_t mx = 0, my = 0;
    {
        // A point on the curve: its middle.
        const OutlineCommand* q = record->CommandList[index];
        // The point at the middle of a cubic is (P0 + 3 P1 + 3 P2 + P3) / 8. With x values 0, 40,
        // 80 and 120 that is 480 / 8 = 60.
        mx = static_cast<int16_t>((q->P0.x + 3 * q->P1.x + 3 * q->P2.x + q->P3.x) / 8);
        my = static_cast<int16_t>((q->P0.y + 3 * q->P1.y + 3 * q->P2.y + q->P3.y) / 8);
    }
    ClickAt(ScreenPointOf(mx, my));
    EXPECT_NE(record->CommandList[index]->Kind, KIND_RRCURVETO);
    // The first undo brings the curve back, and the second restores the original line, so bending
    // and straightening are separate steps.
    Undo();
    EXPECT_EQ(record->CommandList[index]->Kind, KIND_RRCURVETO);
    Undo();
    EXPECT_EQ(ListLines(), before);
}

TEST_F(DrawingTools, FlipEndedWithEscapeLeavesTheLineStraight) {
    OutlineCommand* line = FirstLine();
    ASSERT_NE(line, nullptr);
    const std::vector<std::string> before = ListLines();
    const PointI16 a = line->P0, b = line->P1;
    ToolbarButton(TB_FLIP);
    Press(ScreenPointOf((a.x + b.x) / 2, (a.y + b.y) / 2));
    MoveTo(ScreenPointOf((a.x + b.x) / 2 + 80, (a.y + b.y) / 2));
    Key(VK_ESCAPE);
    EXPECT_FALSE(Armed(TOOL_FLIP));
    // The button is still down after Escape, so it is released at the dragged position, where a
    // live tool would bend the line.
    POINT up = ScreenPointOf((a.x + b.x) / 2 + 80, (a.y + b.y) / 2);
    hl::MouseUp(up.x, up.y);
    app->RunUntilIdle();
    EXPECT_EQ(ListLines(), before);
}

TEST_F(DrawingTools, StemAndGuideToolsPlaceAtTheClickAndTheRightButtonPlacesNothing) {
    const int hstems = Stems(KIND_HSTEM), vstems = Stems(KIND_VSTEM);
    const int guides = record->HTempGuides.Count;
    ToolbarButton(TB_HSTEM);
    ASSERT_TRUE(Armed(TOOL_HSTEM));
    // The right button disarms the tool without placing a stem, so the tool has to be chosen again
    // below.
    RightClick(FreePoint(850, 300));
    EXPECT_FALSE(Armed(TOOL_HSTEM));
    EXPECT_EQ(Stems(KIND_HSTEM), hstems);

    ToolbarButton(TB_HSTEM);
    ClickAt(FreePoint(850, 300));
    EXPECT_FALSE(Armed(TOOL_HSTEM));
    EXPECT_EQ(Stems(KIND_HSTEM), hstems + 1);
    ToolbarButton(TB_VSTEM);
    ClickAt(FreePoint(850, 300));
    EXPECT_EQ(Stems(KIND_VSTEM), vstems + 1);
    Command(CM_HGUIDE);
    ClickAt(FreePoint(850, 300));
    // A guide is counted in the record's own guide list, not among the outline commands as stems
    // are.
    EXPECT_EQ(record->HTempGuides.Count, guides + 1);
}

TEST_F(DrawingTools, DoubleClickOnTheSeacLineDecomposesItAndWithShiftOpensItsPosition) {
    platform::test::AnswerMessageBox("already exists", IDOK);
    // Both answers are registered before Ctrl+E, because the dialog is modal and runs while the
    // key is being handled.
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "SEACBUILD", [&](HWND dlg, const std::string&) {
            tessaril_test::input::TypeInto(dlg, IDC_SEAC_COMPOSITE, "Aacute");
            tessaril_test::input::TypeInto(dlg, IDC_SEAC_ACCENT, "acute");
            tessaril_test::input::TypeInto(dlg, IDC_SEAC_BASE, "A");
            tessaril_test::input::Press(dlg, IDOK);
        });
    Keys({VK_CONTROL}, 'E');
    ASSERT_TRUE(record->IsCompositeFlag);
    auto doubleClickSeac = [&](std::initializer_list<UINT> held) {
        HWND list = window->CommandLines->Handle();
        int item = -1;
        // A command's index is also its row in the list box, so the index found here is used
        // directly in the list messages.
        for (int i = 0; i < static_cast<int>(record->CommandList.size()); ++i)
            if ((record->CommandList[i]->Kind & 0xFF) == KIND_SEAC)
                item = i;
        ASSERT_GE(item, 0);
        // The row is scrolled into view before its rectangle is asked for; otherwise the click
        // could fall outside the list.
        SendMessage(list, LB_SETTOPINDEX, item, 0);
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 20, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        for (UINT k : held)
            hl::KeyDown(k);
        hl::Click(p.x, p.y);
        // A short wait keeps the second click within the double-click time; the 600 at the end
        // separates this pair from the next.
        hl::Advance(50);
        hl::Click(p.x, p.y);
        app->RunUntilIdle();
        for (UINT k : held)
            hl::KeyUp(k);
        app->RunUntilIdle();
        hl::Advance(600);
    };
    int positioned = 0;
    platform::AddModalResponder(platform::ModalKind::Dialog, "*",
                                [&](HWND dlg, const std::string&) {
                                    ++positioned;
                                    tessaril_test::input::Press(dlg, IDCANCEL);
                                });
    // Shift comes first because it leaves the composite as it is once the dialog is cancelled. The
    // plain double click removes the seac line, and there would be nothing left to click.
    doubleClickSeac({VK_SHIFT});
    EXPECT_EQ(positioned, 1);
    EXPECT_TRUE(record->IsCompositeFlag);
    platform::ClearModalResponders();
    doubleClickSeac({});
    EXPECT_FALSE(record->IsCompositeFlag);
    for (const OutlineCommand* c : record->CommandList)
        EXPECT_NE(c->Kind & 0xFF, KIND_SEAC);
}
