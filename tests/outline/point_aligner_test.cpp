// The point aligner: crossing offsets merge into their average, nodes of
// one vertical or horizontal line stay on one line.
#include "outline/point_aligner.h"

#include "font/operand_stack.h"
#include "font/tool_dialog_values.h"
#include "outline/line_commands.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

// Builds lists of line commands by hand, each with a node and an offset point, runs the aligner on
// the record and reads the offsets back by index. The retain settings live in the global
// ToolDialogValues, so a guard object sets them for one scope. The cases cover averaging along a
// shared vertical or horizontal, merging of crossing moves, how far ahead a crossing is looked
// for, and which nodes take part.
struct Lines : RecordWithCommands {
    // One selected line per node ending at `node`, with its offset point.
    void Add(PointI16 node, PointI16 offset, bool selected = true) {
        // The operand stack is shared between commands, so it is emptied before each one is built.
        // The points are assigned after construction and replace whatever the constructor set.
        Operands.ClearOperands();
        auto l = std::make_unique<LinetoCommand>(Record, KIND_RLINETO);
        l->P0 = {0, 0};
        l->P1 = node;
        l->NotSelected = selected ? 0 : 1;
        l->SetOffsetPoint(offset.x, offset.y);
        Record.CommandList.Insert(std::move(l));
    }
    PointI16 Offset(int i) {
        int16_t x, y;
        Record.CommandList[i]->GetOffsetPoint(x, y);
        return {x, y};
    }
};

// Sets both global flags and puts the old values back on leaving the scope, also when a failed
// assertion returns early.
struct RetainFlags {
    RetainFlags(uint8_t v, uint8_t h)
        : v0(ToolDialogValues.RetainVerticals), h0(ToolDialogValues.RetainHorizontals) {
        ToolDialogValues.RetainVerticals = v;
        ToolDialogValues.RetainHorizontals = h;
    }
    ~RetainFlags() {
        ToolDialogValues.RetainVerticals = v0;
        ToolDialogValues.RetainHorizontals = h0;
    }
    uint8_t v0, h0;
};

TEST(PointAligner, NodesOfOneVerticalMeetAtTheAverageOnlyWhenAsked) {
    for (uint8_t retain : {1, 0}) {
        RetainFlags flags(retain, 0);
        Lines r;
        r.Add({100, 0}, {96, -4});
        r.Add({100, 500}, {99, 504});
        PointAligner(r.Record, nullptr).AlignOffsetPoints();
        // (96 + 99) / 2 = 97.5 is cut to 97.
        EXPECT_EQ(r.Offset(0).x, retain ? 97 : 96);
        EXPECT_EQ(r.Offset(1).x, retain ? 97 : 99);
        EXPECT_EQ(r.Offset(0).y, -4);
    }
}

TEST(PointAligner, HorizontalsAverageTowardZero) {
    RetainFlags flags(0, 1);
    Lines r;
    r.Add({0, -100}, {-4, -97});
    r.Add({500, -100}, {504, -98});
    PointAligner(r.Record, nullptr).AlignOffsetPoints();
    // (-97 - 98) / 2 = -97.5 becomes -97; rounding down would give -98.
    EXPECT_EQ(r.Offset(0).y, -97);
    EXPECT_EQ(r.Offset(1).y, -97);
}

TEST(PointAligner, OffsetsCrossingTheFirstTakeTheGroupsAverage) {
    RetainFlags flags(0, 0);
    Lines r;
    // Three moves that all cross the first one's.
    r.Add({0, 0}, {100, 100});
    r.Add({100, 0}, {0, 90});
    r.Add({50, -10}, {50, 110});
    r.Add({90, 10}, {10, 40});
    PointAligner(r.Record, nullptr).AlignOffsetPoints();
    // The average is taken over the whole group: 160 / 4 = 40 and 340 / 4 = 85.
    PointI16 m{(100 + 0 + 50 + 10) / 4, (100 + 90 + 110 + 40) / 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.Offset(i).x, m.x) << i;
        EXPECT_EQ(r.Offset(i).y, m.y) << i;
    }
}

TEST(PointAligner, ACrossingMoreThanFivePlacesOnIsNotMerged) {
    RetainFlags flags(0, 0);
    Lines r;
    r.Add({0, 0}, {100, 100});
    for (int16_t x = 1000; x < 1500; x += 100)
        r.Add({x, 0}, {static_cast<int16_t>(x + 10), 10}); // far away, crossing nothing
    // Five far nodes take places 1 to 5, so this one is six places after the first. Merged, both x
    // values would be 50.
    r.Add({100, 0}, {0, 100});
    PointAligner(r.Record, nullptr).AlignOffsetPoints();
    EXPECT_EQ(r.Offset(0).x, 100);
    EXPECT_EQ(r.Offset(6).x, 0);
}

TEST(PointAligner, UnselectedAndSingleNodesStayPut) {
    RetainFlags flags(1, 1);
    Lines r;
    r.Add({100, 0}, {96, -4});
    r.Add({100, 500}, {99, 504}, false);
    // Both nodes have x = 100 and the vertical flag is on, so x would become 97 if the unselected
    // node counted. The aligner is a named object because its entries are read after the run.
    PointAligner aligner(r.Record, nullptr);
    aligner.AlignOffsetPoints();
    EXPECT_EQ(aligner.AlignerEntries.size(), 1u);
    EXPECT_EQ(r.Offset(0).x, 96);
    EXPECT_EQ(r.Offset(1).x, 99);
}

} // namespace
