// Converting, flipping, splitting and deleting segments of a command list,
// and the stems and hsbw that insertion adds: exact points from small
// outlines, refusals that leave the list as it was.
#include "document/command_editing.h"

#include "document/path_editing.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

// The tests read short charstrings into an edit record, run one or more edits on its command list
// and compare the list with expected text. The constructor marks the character as loaded and
// expects the read to return 0. Commands are then reached by list index: with an hsbw and no
// stems, 0 is the hsbw, 1 the moveto and 2 the first segment. Edits insert and remove commands, so
// an index counts in the list as it stands after the call.
struct Loaded : RecordWithCommands {
    explicit Loaded(std::initializer_list<CsItem> items) {
        Record.CharacterLoaded = 1;
        Record.HitTolerance = 40; // five units either way
        auto p = MakeCharstring("test", items);
        EXPECT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
    OutlineCommand* At(size_t i) { return Record.CommandList.at(i); }
    std::vector<std::string> Lines() { return Describe(Record.CommandList); }
};

// One path from (x0, y0) by a line to (x1, y1), then a line to (0, 200) and
// the closepath; the first line is command 2.
Loaded OneLine(int x0, int y0, int x1, int y1) {
    // Type 1 line operands are relative, so the end points become differences. From (0, 0) to
    // (100, 50) the lines are 100 50 and then -100 150, which lands on (0, 200).
    return Loaded{0,       500,   Op{13}, x0,       y0,    Op{21}, x1 - x0,
                  y1 - y0, Op{5}, -x1,    200 - y1, Op{5}, Op{9},  Op{14}};
}

// The flex cuts the run into sixths and lifts the inner points by 2, 4, 4, 4 and 2 units. Running
// right raises y, running left lowers it, and running up lowers x. A run of 10 has the step 10 / 6
// = 1, so the fifth point is at 5 and the last delta is 5.
TEST(ConvertSelectedSegment, AFlexBumpsTwoUnitsToTheLeftOfTheWayItRuns) {
    struct Case {
        int x0, y0, x1, y1;
        const char* flex; // S C1 C2 J C3 C4 E R
    } cases[] = {
        {0, 0, 60, 0, "hflexto 0,0 10,2 20,4 30,4 40,4 50,2 60,0 30,0"},
        {60, 0, 0, 0, "hflexto 60,0 50,-2 40,-4 30,-4 20,-4 10,-2 0,0 30,0"},
        {0, 0, 0, 60, "vflexto 0,0 -2,10 -4,20 -4,30 -4,40 -2,50 0,60 0,30"},
        // The last delta takes what the division by six left over.
        {0, 0, 10, 0, "hflexto 0,0 1,2 2,4 3,4 4,4 5,2 10,0 3,0"},
    };
    for (const Case& c : cases) {
        Loaded g = OneLine(c.x0, c.y0, c.x1, c.y1);
        g.At(2)->SelectCommand();
        ASSERT_EQ(ConvertSelectedSegment(g.Record, SegmentForm::Flex), 0) << c.flex;
        EXPECT_EQ(g.Lines()[2], c.flex);
        EXPECT_TRUE(g.At(2)->IsSelected());
        EXPECT_EQ(g.Record.CharacterModified, 1);
    }
}

// The control points stand a truncated third in from each end: 100 / 3 = 33 and 50 / 3 = 16 from
// the start, then 100 - 33 = 67 and 50 - 16 = 34 from the end.
TEST(ConvertSelectedSegment, CurveAndLineKeepTheEnds) {
    Loaded g = OneLine(0, 0, 100, 50);
    g.At(2)->SelectCommand();
    ASSERT_EQ(ConvertSelectedSegment(g.Record, SegmentForm::Curve), 0);
    EXPECT_EQ(g.Lines()[2], "curve 0,0 33,16 67,34 100,50");
    EXPECT_EQ(ConvertSelectedSegment(g.Record, SegmentForm::Curve), -1) << "a curve already";
    ASSERT_EQ(ConvertSelectedSegment(g.Record, SegmentForm::Line), 0);
    EXPECT_EQ(g.Lines()[2], "line 0,0 100,50");
}

TEST(ConvertSelectedSegment, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        SegmentForm form;
    } cases[] = {
        {"a diagonal cannot be a flex", {2}, SegmentForm::Flex},
        {"two segments", {2, 3}, SegmentForm::Curve},
        {"no segment", {}, SegmentForm::Curve},
        {"the hsbw is no segment", {0}, SegmentForm::Curve},
        {"a line is a line", {2}, SegmentForm::Line},
    };
    for (const Case& c : cases) {
        Loaded g = OneLine(0, 0, 100, 50);
        for (int i : c.selected)
            g.At(i)->SelectCommand();
        // Taken after the selection is made, so a later difference can come only from the query or
        // the conversion.
        auto before = g.Lines();
        EXPECT_FALSE(CanConvertSelectedSegment(g.Record, c.form)) << c.what;
        EXPECT_EQ(ConvertSelectedSegment(g.Record, c.form), -1) << c.what;
        EXPECT_EQ(g.Lines(), before) << c.what;
        EXPECT_EQ(g.Record.CharacterModified, 0) << c.what;
    }
}

TEST(FlipSegmentAtPoint, CurvesBecomeLinesAndAClosepathGetsItsOwnLine) {
    // A curve from (0, 0) to (100, 0) bulging up, a line to (100, 100), the
    // closepath back to (0, 0).
    Loaded g(
        {0, 500, Op{13}, 0, 0, Op{21}, 0, 60, 100, 0, 0, -60, Op{8}, 0, 100, Op{5}, Op{9}, Op{14}});
    int index = -2;
    EXPECT_EQ(FlipSegmentAtPoint(g.Record, 500, 500, index), -1);
    EXPECT_EQ(index, -1);
    // The result is the Type 1 operator of the segment that was hit: 5 for a line, 8 for a curve,
    // 9 for a closepath. A miss gives -1.
    EXPECT_EQ(FlipSegmentAtPoint(g.Record, 100, 50, index), 5) << "a line stays";
    // With both control points at height 60 the curve peaks at 60 * 3 / 4 = 45, so (50, 45) lies
    // on it.
    EXPECT_EQ(FlipSegmentAtPoint(g.Record, 50, 45, index), 8);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(g.Lines()[2], "line 0,0 100,0");
    // (50, 50) is on the closing edge from (100, 100) to (0, 0). The new line takes index 4, and
    // the closepath moves to 5 with no length left.
    EXPECT_EQ(FlipSegmentAtPoint(g.Record, 50, 50, index), 9);
    EXPECT_EQ(g.Lines(), (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 0,0 100,0",
                                                   "line 100,0 100,100", "line 100,100 0,0",
                                                   "close 0,0 0,0", "endchar"}));
    EXPECT_TRUE(g.At(4)->IsSelected());
    EXPECT_FALSE(g.At(5)->IsSelected());
}

TEST(SplitSegmentAtPoint, TheClickBecomesANodeOfTheHitSegment) {
    Loaded g = OneLine(0, 0, 100, 0);
    int16_t x = 500, y = 500;
    int index = 0;
    EXPECT_EQ(SplitSegmentAtPoint(g.Record, x, y, index), -1);
    EXPECT_EQ(index, -1);
    // The click is two units above the line, within the tolerance of five. x and y are passed by
    // reference and come back as the node on the segment, (40, 0).
    x = 40, y = 2;
    ASSERT_EQ(SplitSegmentAtPoint(g.Record, x, y, index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 0);
    auto d = g.Lines();
    EXPECT_EQ(d[2], "line 0,0 40,0");
    EXPECT_EQ(d[3], "line 40,0 100,0");
    EXPECT_TRUE(g.At(2)->IsSelected());
}

TEST(DeleteSelectedElements, ASelectedNodeLeavesThePathAndNothingSelectedDoesNothing) {
    Loaded g({0, 500, Op{13}, 0, 0, Op{21}, 100, 0, Op{5}, 0, 100, Op{5}, -100, 0, Op{5}, Op{9},
              Op{14}});
    // The flag starts true so that false afterwards proves the call writes it even when it deletes
    // nothing.
    bool guides = true;
    EXPECT_FALSE(DeleteSelectedElements(g.Record, guides));
    EXPECT_FALSE(guides);
    g.At(3)->SelectCommand(); // the line ending at (100, 100)
    EXPECT_TRUE(DeleteSelectedElements(g.Record, guides));
    EXPECT_FALSE(guides);
    auto d = g.Lines();
    // rfind with position 0 matches just at the start of the text. Three lines were drawn, and
    // losing the node at (100, 100) leaves two.
    EXPECT_EQ(std::count_if(d.begin(), d.end(), [](auto& s) { return s.rfind("line", 0) == 0; }),
              2);
}

TEST(IsolateCommand, AnEditedNodeLeavesItsSubroutineRunAndTheSubroutineStays) {
    TwoSubroutineCalls g;
    ASSERT_EQ(g.ReadResult, 0);
    const GlyphProgram& called = *g.Font->SubrAt(4);
    // The reference points at the live subroutine, so its bytes are copied before the edit;
    // otherwise the last comparison would set it against itself.
    std::vector<uint8_t> subr(called.Bytes(), called.Bytes() + called.Length());
    auto& L = g.Record.CommandList;
    ASSERT_EQ(L.size(), 9u);
    IsolateCommand(g.Record, 3);
    L[3]->SelectCommand();
    bool guides = true;
    ASSERT_TRUE(DeleteSelectedElements(g.Record, guides));
    EXPECT_FALSE(guides);
    EXPECT_FALSE(L[2]->InSubr()) << "the rest of the edited call is written out";
    EXPECT_TRUE(L[4]->InSubr() && L[5]->InSubr()) << "the other call still calls it";
    EXPECT_EQ(std::vector<uint8_t>(called.Bytes(), called.Bytes() + called.Length()), subr);
}

TEST(SelectPathSegments, OnlySegmentsAndSelectOutlineCommandsLeavesGuidesOut) {
    Loaded g({0, 500, Op{13}, 10, 20, Op{1}, 0, 0, Op{21}, 100, 0, Op{5}, Op{9}, Op{14}});
    SelectPathSegments(g.Record);
    std::vector<bool> picked;
    for (OutlineCommand* c : g.Record.CommandList)
        picked.push_back(c->IsSelected());
    EXPECT_EQ(picked, (std::vector<bool>{false, false, false, true, true, false}));
    // This adds the hsbw, the stem and the moveto to the selection; the loop accepts the endchar
    // either way.
    SelectOutlineCommands(g.Record);
    for (OutlineCommand* c : g.Record.CommandList)
        EXPECT_TRUE(c->IsSelected() || c->Kind == KIND_ENDCHAR) << c->Name;
}

TEST(InsertStems, AfterTheHsbwAndVStemsRelativeToTheSideBearing) {
    Loaded g({20, 500, Op{13}, 0, 0, Op{21}, 100, 0, Op{5}, Op{9}, Op{14}});
    InsertVStem(g.Record, 120, 30);
    EXPECT_EQ(g.At(1)->Name, "vstem");
    EXPECT_TRUE(g.At(1)->IsSelected());
    // This stem also goes in at index 1, so the vstem moves to 2. The width -50 runs down from 300
    // to 250.
    InsertHStem(g.Record, 300, -50);
    EXPECT_EQ(g.Lines()[1], "hstem 0,300 0,250");
    // The stored operand of the vstem is 100: x less the side bearing.
    auto program = EncodeToProgram(g.Record.CommandList);
    EditRecord again;
    ASSERT_EQ(ReadInto(again, nullptr, *program), 0);
    EXPECT_EQ(Describe(again.CommandList), g.Lines());

    // Without an hsbw, index 0 is the moveto, so the stem lands behind it.
    Loaded bare({0, 0, Op{21}, 100, 0, Op{5}, Op{9}, Op{14}});
    InsertHStem(bare.Record, 10, 20);
    EXPECT_EQ(bare.At(1)->Name, "hstem") << "index 1 without a side-bearing command";
}

TEST(InsertHsbw, OnlyWhereNoneIsAndWithSideBearingZero) {
    Loaded with({20, 500, Op{13}, 0, 0, Op{21}, 100, 0, Op{5}, Op{9}, Op{14}});
    auto before = with.Lines();
    EXPECT_FALSE(InsertHsbw(with.Record));
    EXPECT_EQ(with.Lines(), before);

    Loaded bare({10, 20, Op{1}, 0, 0, Op{21}, 100, 0, Op{5}, Op{9}, Op{14}});
    // With an advance width of zero the inserted hsbw takes 500.
    bare.Record.AdvanceX = 0;
    ASSERT_TRUE(InsertHsbw(bare.Record));
    EXPECT_EQ(bare.Lines()[0], "hsbw 0,0 500,0") << "before the first stem, width 500";
    EXPECT_EQ(bare.Lines()[1], "hstem 0,10 0,30");
}

} // namespace
