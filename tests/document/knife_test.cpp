// The knife cuts the filled parts its line crosses into closed pieces and
// selects those on its left; a line that misses changes nothing.
#include "document/path_editing.h"

#include "outline/remove_overlaps.h"
#include "outline/shape_path.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

// A square ring: outer 0..300 counter-clockwise, the hole 100..200 clockwise.
std::unique_ptr<GlyphProgram> Ring() {
    return MakeCharstring("ring",
                          {0,   500,   Op{13}, 0, 0,     Op{21}, 300,  0,     Op{5},  0,
                           300, Op{5}, -300,   0, Op{5}, Op{9},  100,  -200,  Op{21}, 0,
                           100, Op{5}, 100,    0, Op{5}, 0,      -100, Op{5}, Op{9},  Op{14}});
}

struct Loaded : RecordWithCommands {
    Loaded() {
        Record.CharacterLoaded = 1;
        auto p = Ring();
        EXPECT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
};

ShapePath Knife(int x1, int y1, int x2, int y2) {
    ShapePath p;
    p.Elements.push_back(InitPathPoint(x1, y1));
    p.Elements.push_back(InitPathPoint(x2, y2));
    return p;
}

TEST(Knife, CutsARingIntoTwoClosedContoursAndSelectsTheLeftOne) {
    Loaded r;
    std::vector<FlatContour> before = FlattenOutline(r.Record, 0.01);
    UndoHistory history(r.Record, nullptr);
    std::string message;
    ASSERT_EQ(CutWithKnife(r.Record, nullptr, history, 0, Knife(-50, 150, 350, 150), &message), 0)
        << message;
    int contours = 0, selectedContours = 0;
    for (OutlineCommand* c : r.Record.CommandList)
        if (IsMovetoKind(c->Kind & 0xFF)) {
            ++contours;
            selectedContours += c->IsSelected();
        }
    EXPECT_EQ(contours, 2);
    EXPECT_EQ(selectedContours, 1);
    // Every selected node lies above the knife (its left as it runs right).
    for (OutlineCommand* c : r.Record.CommandList) {
        int16_t x, y;
        if (c->IsSelected() && IsSegmentKind(c->Kind & 0xFF) && c->GetEndPoint(x, y) == 0) {
            EXPECT_GE(y, 150);
        }
    }
    // The same area is filled, every point once.
    EXPECT_TRUE(SameFilledArea(before, FlattenOutline(r.Record, 0.01), 150, 0.75));
    EXPECT_EQ(r.Record.UndoStepName, "Knife");
    ASSERT_EQ(history.StepBack(), 0);
    EXPECT_TRUE(SameFilledArea(before, FlattenOutline(r.Record, 0.01), 150, 0.75));
    int after = 0;
    for (OutlineCommand* c : r.Record.CommandList)
        after += IsMovetoKind(c->Kind & 0xFF);
    EXPECT_EQ(after, 2); // the ring's own two contours again
}

TEST(Knife, ALineThroughTheHoleOnlyOrMissingChangesNothing) {
    for (ShapePath knife : {Knife(120, 150, 180, 150), Knife(400, 0, 400, 300)}) {
        Loaded r;
        auto described = Describe(r.Record.CommandList);
        UndoHistory history(r.Record, nullptr);
        EXPECT_EQ(CutWithKnife(r.Record, nullptr, history, 0, knife), -1);
        EXPECT_EQ(Describe(r.Record.CommandList), described);
        EXPECT_TRUE(history.Snapshots.empty());
    }
}

TEST(Knife, AKnifeNeedsTwoPoints) {
    Loaded r;
    UndoHistory history(r.Record, nullptr);
    ShapePath one;
    one.Elements.push_back(InitPathPoint(0, 0));
    EXPECT_EQ(CutWithKnife(r.Record, nullptr, history, 0, one), -1);
}

} // namespace
