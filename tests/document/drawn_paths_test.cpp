// A finished drawing becomes a new closed, selected subpath of the
// character: corners as lines, curves and quarter arcs as curves. A Lines
// drawing that starts on the outline is spliced into its path, and when
// it ends on the same path it replaces the part of the path it bypasses.
#include "document/drawn_paths.h"

#include "document/document_dialogs.h"
#include "document/path_editing.h"
#include "font/tool_dialog_values.h"
#include "outline/shape_path.h"
#include "platform/dialogs.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

bool ShiftUp() {
    return false;
}

struct Glyph : RecordWithCommands {
    Glyph() {
        Record.CharacterLoaded = 1;
        auto p = MakeCharstring("empty", {0, 500, Op{13}, Op{14}});
        EXPECT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
};

TEST(DrawnPaths, ARectangleBecomesAClosedSubpathBeforeEndchar) {
    Glyph g;
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.BuildRectangle(0, 0, 100, 50, false, false);
    ASSERT_EQ(FinishDrawnPath(g.Record, p), 0);
    EXPECT_EQ(
        Describe(g.Record.CommandList),
        (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 0,0 0,50", "line 0,50 100,50",
                                  "line 100,50 100,0", "close 100,0 0,0", "endchar"}));
    EXPECT_TRUE(g.Record.CommandList[1]->IsSelected());
}

TEST(DrawnPaths, QuarterArcsBecomeCurvesWithTheirTension) {
    Glyph g;
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.AddPathPoint(0, -50);
    p.AddPathArc(50, 0, 50, -50, 100);
    ASSERT_EQ(AppendShapePath(g.Record, p), 0);
    // 0.552285 of the 50-unit legs is 27.6: the handles 28 units along them.
    auto d = Describe(g.Record.CommandList);
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(d[2], "curve 0,-50 28,-50 50,-28 50,0");
}

TEST(DrawnPaths, ASmoothNodeGetsItsHandleReflectedThroughTheNode) {
    Glyph g;
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.AddPathPoint(0, 0);
    p.AddPathPoint(100, 0);
    p.AddPathLine(200, 100, 250, 100); // node (200, 100), handle (250, 100)
    ASSERT_EQ(AppendShapePath(g.Record, p), 0);
    auto d = Describe(g.Record.CommandList);
    ASSERT_GE(d.size(), 4u);
    // Leaving (100, 0) straight on along the first line, 50 units long.
    EXPECT_EQ(d[3], "curve 100,0 150,0 150,100 200,100");
}

TEST(DrawnPaths, FewerThanTwoElementsInsertNothing) {
    Glyph g;
    ShapePath p;
    EXPECT_EQ(FinishDrawnPath(g.Record, p), -1);
    p.AddPathPoint(3, 3);
    EXPECT_EQ(AppendShapePath(g.Record, p), -1);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "endchar"}));
}

// A drawing of the Lines tool from the node `from`, the end of command
// `anchor`, through the points; the path goes on at `pathStart`.
ShapePath Drawing(int anchor, PointI16 from, PointI16 pathStart,
                  std::initializer_list<PointI16> points) {
    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.AppendAsNewPath = 0;
    p.SetPathParameter(anchor);
    p.SetPathStart(pathStart.x, pathStart.y);
    p.AddPathPoint(from.x, from.y);
    for (PointI16 q : points)
        p.AddPathPoint(q.x, q.y);
    return p;
}

struct Outline : RecordWithCommands {
    explicit Outline(std::initializer_list<CsItem> items) {
        Record.CharacterLoaded = 1;
        Record.HitTolerance = 40;
        auto p = MakeCharstring("outline", items);
        EXPECT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
};

// The square (0, 0)-(100, 100), three lines and a closepath with length.
const std::initializer_list<CsItem> Square = {0, 500, Op{13}, 0,    0, Op{21}, 100,   0,     Op{5},
                                              0, 100, Op{5},  -100, 0, Op{5},  Op{9}, Op{14}};

// The square as the Lines tool leaves it before a drawing from its node
// (100, 0): the right edge split at 0.1, so that command 3 runs
// (100, 0)-(100, 10) and the drawing starts after command 2.
struct SplitSquare : Outline {
    SplitSquare() : Outline(Square) {
        EXPECT_TRUE(Record.CommandList.at(3)->SplitAtParameter(0.1));
    }
    ShapePath Drawing(std::initializer_list<PointI16> points) const {
        return ::Drawing(2, {100, 0}, {100, 10}, points);
    }
};

TEST(SplicedDrawing, ADrawingEndingOffThePathIsSplicedIn) {
    SplitSquare g;
    ShapePath p = g.Drawing({{150, 50}, {200, 50}});
    EXPECT_EQ(FinishDrawnPath(g.Record, p), 0);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 0,0 100,0",
                                        "line 100,0 150,50", "line 150,50 200,50",
                                        "line 200,50 100,10", "line 100,10 100,100",
                                        "line 100,100 0,100", "close 0,100 0,0", "endchar"}));
}

TEST(SplicedDrawing, EndingOnTheRestOfThePathCutsOffWhatTheDrawingBypasses) {
    SplitSquare g;
    // Out to the right and back onto the right edge at (100, 55).
    ShapePath p = g.Drawing({{150, 0}, {150, 55}, {100, 55}});
    EXPECT_EQ(FinishDrawnPath(g.Record, p), 1);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 100,55 100,100",
                                        "line 100,100 0,100", "line 0,100 0,0", "line 0,0 100,0",
                                        "line 100,0 150,0", "line 150,0 150,55",
                                        "close 150,55 100,55", "endchar"}));
}

TEST(SplicedDrawing, EndingBeforeItsStartKeepsOnlyTheLoopDrawn) {
    SplitSquare g;
    // Down below the square and back up onto its bottom edge at (50, 0):
    // the path from (100, 0) round the square to (50, 0) is replaced.
    ShapePath p = g.Drawing({{100, -50}, {50, -50}, {50, 0}});
    EXPECT_EQ(FinishDrawnPath(g.Record, p), 1);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 50,0 100,0",
                                        "line 100,0 100,-50", "line 100,-50 50,-50",
                                        "close 50,-50 50,0", "endchar"}));
}

TEST(SplicedDrawing, EndingOnANodeSnapsOntoIt) {
    SplitSquare g;
    // (98, 103) is within reach of the corner (100, 100).
    ShapePath p = g.Drawing({{150, 0}, {150, 100}, {98, 103}});
    EXPECT_EQ(FinishDrawnPath(g.Record, p), 1);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 100,100 0,100",
                                        "line 0,100 0,0", "line 0,0 100,0", "line 100,0 150,0",
                                        "line 150,0 150,100", "close 150,100 100,100", "endchar"}));
}

TEST(SplicedDrawing, ABadAnchorSplicesNothing) {
    // The anchor must be followed by a drawing command of its path.
    for (int anchor : {-1, 0, 6, 7, 30000}) {
        SplitSquare g;
        auto before = Describe(g.Record.CommandList);
        ShapePath p = g.Drawing({{150, 0}, {150, 55}, {100, 55}});
        p.SetPathParameter(anchor);
        EXPECT_EQ(SpliceShapePath(g.Record, p), -1) << anchor;
        EXPECT_EQ(Describe(g.Record.CommandList), before) << anchor;
    }
}

TEST(SplicedDrawing, APathNeverClosedIsSplicedButNotCut) {
    SplitSquare g;
    g.Record.CommandList.FreeAt(6);
    ShapePath p = g.Drawing({{150, 0}, {150, 55}, {100, 55}});
    EXPECT_EQ(SpliceShapePath(g.Record, p), 0);
    int snapped = 7;
    EXPECT_EQ(SnapShapePathEnd(g.Record, p, snapped), -1);
    EXPECT_EQ(snapped, -1);
    auto d = Describe(g.Record.CommandList);
    ASSERT_EQ(d.size(), 10u);
    EXPECT_EQ(d[5], "line 150,55 100,55");
    EXPECT_EQ(d[6], "line 100,55 100,10");
}

TEST(SplicedDrawing, BackOnTheNodeItStartedFromTheDrawingOnlyStaysSpliced) {
    SplitSquare g;
    ShapePath p = g.Drawing({{160, 40}, {102, 2}});
    EXPECT_EQ(FinishDrawnPath(g.Record, p), 0);
    auto d = Describe(g.Record.CommandList);
    ASSERT_EQ(d.size(), 10u) << "the square keeps all its sides";
    EXPECT_EQ(d[4], "line 160,40 100,0");
    EXPECT_EQ(d[5], "line 100,0 100,10");
}

TEST(SplicedDrawing, TheClosingSegmentCanBeTheReplacedOne) {
    // Drawn from (0, 100), the start of the closepath, which it replaces;
    // the drawing comes back on the bottom edge at (50, 0).
    Outline g(Square);
    ShapePath p = Drawing(4, {0, 100}, {0, 0}, {{-50, 100}, {-50, -50}, {50, -50}, {50, 0}});
    EXPECT_EQ(FinishDrawnPath(g.Record, p), 1);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 50,0 100,0",
                                        "line 100,0 100,100", "line 100,100 0,100",
                                        "line 0,100 -50,100", "line -50,100 -50,-50",
                                        "line -50,-50 50,-50", "close 50,-50 50,0", "endchar"}));
}

TEST(SplicedDrawing, EndingOnAFlexMeetsOneOfItsCurves) {
    // A box whose top edge is an hflex from (200, 100) to (0, 100) with its
    // joint at (100, 110); drawn from (200, 0) and back onto that joint.
    Outline g({0,   500,    Op{13}, 0,      0,     Op{21}, 200,    0, Op{5},  0,
               100, Op{5},  1,      Op{10}, -100,  0,      Op{21}, 2, Op{10}, 70,
               5,   Op{21}, 2,      Op{10}, -40,   5,      Op{21}, 2, Op{10}, -30,
               0,   Op{21}, 2,      Op{10}, -30,   0,      Op{21}, 2, Op{10}, -40,
               -5,  Op{21}, 2,      Op{10}, -30,   -5,     Op{21}, 2, Op{10}, 50,
               0,   100,    0,      Op{10}, Op{9}, Op{14}});
    ASSERT_EQ(g.Record.CommandList.at(4)->Kind, KIND_HFLEX);
    ASSERT_TRUE(g.Record.CommandList.at(3)->SplitAtParameter(0.1));
    ShapePath p = Drawing(2, {200, 0}, {200, 10}, {{250, 0}, {250, 150}, {100, 110}});
    EXPECT_EQ(FinishDrawnPath(g.Record, p), 1);
    EXPECT_EQ(
        Describe(g.Record.CommandList),
        (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "curve 100,110 70,110 30,105 0,100",
                                  "line 0,100 0,0", "line 0,0 200,0", "line 200,0 250,0",
                                  "line 250,0 250,150", "close 250,150 100,110", "endchar"}));
}

TEST(FinishDrawnPath, TakesTheCharacterOutOfItsSubroutines) {
    EditRecord fontRecord;
    auto font = Type1Font::InitFontForFile(fontRecord);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(font->StoreSubr(i, *MakeCharstring("", {Op{11}})), 0);
    // 4 draws two sides of a square, 5 calls 4 and draws the third.
    ASSERT_EQ(font->StoreSubr(4, *MakeCharstring("", {100, 0, Op{5}, 0, 100, Op{5}, Op{11}})), 0);
    ASSERT_EQ(font->StoreSubr(5, *MakeCharstring("", {4, Op{10}, -100, 0, Op{5}, Op{11}})), 0);
    RecordWithCommands g;
    g.Record.CharacterLoaded = 1;
    auto glyph = MakeCharstring("sq", {0, 500, Op{13}, 0, 0, Op{21}, 5, Op{10}, Op{9}, Op{14}});
    ASSERT_EQ(ReadInto(g.Record, font.get(), *glyph), 0);
    auto before = Describe(g.Record.CommandList);
    ASSERT_TRUE(g.Record.CommandList.at(2)->InSubr());
    SubrCallStack.ResetBoundedStack();

    ShapePath p;
    p.ShiftHeld = ShiftUp;
    p.BuildRectangle(200, 0, 300, 50, false, false);
    ASSERT_EQ(FinishDrawnPath(g.Record, p), 0);
    for (OutlineCommand* c : g.Record.CommandList)
        EXPECT_FALSE(c->InSubr()) << c->Name;
    // Written out, the old square draws itself with no call left.
    auto program = EncodeToProgram(g.Record.CommandList);
    RecordWithCommands again;
    ASSERT_EQ(ReadInto(again.Record, nullptr, *program), 0);
    auto after = Describe(again.Record.CommandList);
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 6),
              std::vector<std::string>(before.begin(), before.begin() + 6));
    EXPECT_EQ(after[6], "move 200,0");
}

} // namespace

namespace {

// The Rectangle and Ellipse dialogs as a user confirming `values` (or
// cancelling) would answer them.
struct ScriptedShapeDialog : DocumentDialogs {
    int answer = IDOK;
    ToolDialogState values;
    bool lastEllipse = false;
    int RunShapeDialog(HWND, EditRecord&, Type1Font*, bool ellipse) override {
        lastEllipse = ellipse;
        if (answer == IDOK)
            ToolDialogValues = values;
        return answer;
    }
};

struct ShapeInsertion : testing::Test {
    ScriptedShapeDialog dialog;
    void SetUp() override {
        ResetToolDialogValues();
        SetDocumentDialogs(&dialog);
    }
    void TearDown() override {
        SetDocumentDialogs(nullptr);
        ResetToolDialogValues();
    }
    // The tool's path with the click as its start point.
    static ShapePath ClickAt(int x, int y) {
        ShapePath p;
        p.ShiftHeld = ShiftUp;
        p.SetPathStart(x, y);
        return p;
    }
};

// Twice the signed area of the lines and closepaths of the list:
// positive for a counter-clockwise contour.
long LineArea(const CommandCollection& list) {
    long area = 0;
    for (OutlineCommand* c : list) {
        int k = c->Kind & 0xFF;
        if ((k >= KIND_RLINETO && k <= KIND_VLINETO) || k == KIND_CLOSEPATH)
            area += long(c->P0.x) * c->P1.y - long(c->P1.x) * c->P0.y;
    }
    return area;
}

TEST_F(ShapeInsertion, ARectangleExtendsRightAndDownFromTheClick) {
    Glyph g;
    dialog.values.ShapeWidth = 100;
    dialog.values.ShapeHeight = 50;
    ShapePath p = ClickAt(10, 200);
    ASSERT_EQ(InsertRectangle(g.Record, nullptr, p, 0), 0);
    EXPECT_FALSE(dialog.lastEllipse);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 10,200", "line 10,200 10,150",
                                        "line 10,150 110,150", "line 110,150 110,200",
                                        "close 110,200 10,200", "endchar"}));
    EXPECT_EQ(g.Record.CharacterModified, 1);
}

// What the builders receive: the dialog's sizes, halved for an ellipse and
// halved again from the centre.
TEST_F(ShapeInsertion, TheBuildersGetTheSizesAsTheDialogMeansThem) {
    struct Case {
        bool ellipse;
        int width, height, radius;
        bool fromCentre;
        int x2, y2; // the builder's second point for a click at (10, 200)
    } cases[] = {
        {false, 100, 50, 0, false, 110, 150}, {false, 100, 50, 0, true, 60, 175},
        {false, 101, 51, 0, true, 60, 175},   {false, 100, 50, 10, false, 110, 150},
        {true, 100, 60, 0, false, 60, 170},   {true, 100, 60, 0, true, 35, 185},
        {true, 101, 61, 0, false, 61, 169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ellipse << " " << c.width << "x" << c.height << " r"
                                        << c.radius << " centre " << c.fromCentre);
        Glyph g;
        dialog.values.ShapeWidth = int16_t(c.width);
        dialog.values.ShapeHeight = int16_t(c.height);
        dialog.values.RectangleCornerRadius = int16_t(c.radius);
        dialog.values.ShapeOptions[0] = c.fromCentre;
        ShapePath p = ClickAt(10, 200);
        ASSERT_EQ(c.ellipse ? InsertEllipse(g.Record, nullptr, p, 0)
                            : InsertRectangle(g.Record, nullptr, p, 0),
                  0);
        ShapePath expected = ClickAt(10, 200);
        if (c.ellipse)
            expected.BuildEllipse(10, 200, c.x2, c.y2, 100, c.fromCentre, false);
        else if (c.radius > 0)
            expected.BuildRoundedRectangle(10, 200, c.x2, c.y2, c.radius, c.fromCentre, false);
        else
            expected.BuildRectangle(10, 200, c.x2, c.y2, c.fromCentre, false);
        ASSERT_EQ(p.Count(), expected.Count());
        for (int i = 0; i < p.Count(); ++i) {
            EXPECT_EQ(p.Elements[i].PointX, expected.Elements[i].PointX) << i;
            EXPECT_EQ(p.Elements[i].PointY, expected.Elements[i].PointY) << i;
        }
    }
}

// Without Inner Contour the new path always runs as an outer contour
// (counter-clockwise), whichever way a negative size builds it; with it,
// as a hole.
TEST_F(ShapeInsertion, InnerContourAndANegativeHeightDecideTheDirection) {
    for (int height : {50, -50}) {
        for (bool inner : {false, true}) {
            SCOPED_TRACE(testing::Message() << "height " << height << " inner " << inner);
            Glyph g;
            dialog.values.ShapeWidth = 100;
            dialog.values.ShapeHeight = int16_t(height);
            dialog.values.ShapeOptions[1] = inner;
            ShapePath p = ClickAt(0, 0);
            ASSERT_EQ(InsertRectangle(g.Record, nullptr, p, 0), 0);
            long area = LineArea(g.Record.CommandList);
            EXPECT_EQ(area, inner ? -10000 : 10000);
        }
    }
}

// A shape of no width or no height is a flat contour: it is inserted whole,
// closed, and reads back from its charstring as it was stored; one of
// neither is a single point, which draws nothing and is gone when the
// glyph is read again, leaving the glyph as it was.
TEST_F(ShapeInsertion, AShapeOfNoWidthOrHeightIsAFlatClosedContour) {
    struct Case {
        bool ellipse;
        int width, height;
        bool fromCentre;
    } cases[] = {{false, 0, 50, false}, {false, 100, 0, false}, {false, 0, 0, false},
                 {false, 1, 1, true},   {true, 0, 60, false},   {true, 100, 0, true},
                 {true, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ellipse << " " << c.width << "x" << c.height
                                        << " centre " << c.fromCentre);
        Glyph g;
        dialog.values.ShapeWidth = int16_t(c.width);
        dialog.values.ShapeHeight = int16_t(c.height);
        dialog.values.ShapeOptions[0] = c.fromCentre;
        ShapePath p = ClickAt(10, 200);
        ASSERT_EQ(c.ellipse ? InsertEllipse(g.Record, nullptr, p, 0)
                            : InsertRectangle(g.Record, nullptr, p, 0),
                  0);
        auto d = Describe(g.Record.CommandList);
        ASSERT_GE(d.size(), 4u);
        EXPECT_EQ(d[1].rfind("move", 0), 0u);
        EXPECT_EQ(d.back(), "endchar");
        EXPECT_EQ(d[d.size() - 2].rfind("close", 0), 0u) << testing::PrintToString(d);
        auto program = EncodeToProgram(g.Record.CommandList);
        RecordWithCommands again;
        ASSERT_EQ(ReadInto(again.Record, nullptr, *program), 0);
        const bool point = !c.ellipse && c.width / (c.fromCentre ? 2 : 1) == 0 &&
                           c.height / (c.fromCentre ? 2 : 1) == 0;
        const std::vector<std::string> expected =
            point ? std::vector<std::string>{d.front(), d.back()} : d;
        EXPECT_EQ(Describe(again.Record.CommandList), expected);
    }
}

TEST_F(ShapeInsertion, CancelOrNoCharacterInsertsNothing) {
    Glyph g;
    auto before = Describe(g.Record.CommandList);
    dialog.answer = IDCANCEL;
    dialog.values.ShapeWidth = 300;
    ShapePath p = ClickAt(0, 0);
    EXPECT_EQ(InsertEllipse(g.Record, nullptr, p, 0), -1);
    EXPECT_EQ(Describe(g.Record.CommandList), before);
    EXPECT_EQ(ToolDialogValues.ShapeWidth, 100);
    EXPECT_EQ(g.Record.CharacterModified, 0);

    dialog.answer = IDOK;
    g.Record.CharacterLoaded = 0;
    EXPECT_EQ(InsertRectangle(g.Record, nullptr, p, 0), -1);
    EXPECT_EQ(Describe(g.Record.CommandList), before);
}

} // namespace
