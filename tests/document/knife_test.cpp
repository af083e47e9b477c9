// The knife cuts the filled parts its line crosses into closed pieces and
// selects those on its left; a line that misses changes nothing.
#include "document/path_editing.h"

#include "outline/remove_overlaps.h"
#include "outline/shape_path.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Two overlapping squares, A 0..100 and B 50..150, both counter-clockwise.
std::unique_ptr<GlyphProgram> OverlappingSquares() {
    return MakeCharstring("squares",
                          {0,   500,   Op{13}, 0,   0,     Op{21}, 100, 0,     Op{5},  0,
                           100, Op{5}, -100,   0,   Op{5}, Op{9},  50,  -50,   Op{21}, 100,
                           0,   Op{5}, 0,      100, Op{5}, -100,   0,   Op{5}, Op{9},  Op{14}});
}

TEST(Knife, CutsOnlyTheContoursItCrossesAndSelectsTheirLeftPieces) {
    RecordWithCommands r;
    r.Record.CharacterLoaded = 1;
    auto p = OverlappingSquares();
    ASSERT_EQ(ReadInto(r.Record, nullptr, *p), 0);
    std::vector<std::string> before = Describe(r.Record.CommandList);
    const std::vector<std::string> squareB(before.begin() + 6, before.begin() + 11);
    UndoHistory history(r.Record, nullptr);
    std::string message;
    // Upwards through A alone at x 25: A falls into 0..25 (left of the knife,
    // selected) and 25..100; B, which the knife misses, keeps its segments
    // and is not selected, though it overlaps A.
    ASSERT_EQ(CutWithKnife(r.Record, nullptr, history, 0, Knife(25, -50, 25, 200), &message), 0)
        << message;
    std::vector<std::string> after = Describe(r.Record.CommandList);
    int contours = 0;
    std::vector<size_t> starts;
    for (size_t i = 0; i < r.Record.CommandList.size(); ++i)
        if (IsMovetoKind(r.Record.CommandList[i]->Kind & 0xFF)) {
            ++contours;
            starts.push_back(i);
        }
    ASSERT_EQ(contours, 3);
    EXPECT_NE(std::search(after.begin(), after.end(), squareB.begin(), squareB.end()), after.end());
    for (size_t s : starts) {
        // Each contour is selected whole or not at all, and only the piece
        // left of x 25 is.
        int16_t maxX = -32768;
        bool selected = r.Record.CommandList[s]->IsSelected();
        for (size_t k = s + 1; k < r.Record.CommandList.size(); ++k) {
            OutlineCommand* c = r.Record.CommandList[k];
            if (IsMovetoKind(c->Kind & 0xFF) || c->Kind == KIND_ENDCHAR)
                break;
            EXPECT_EQ(c->IsSelected(), selected);
            int16_t x, y;
            if (c->GetEndPoint(x, y) == 0)
                maxX = std::max(maxX, x);
        }
        EXPECT_EQ(selected, maxX == 25) << "contour at " << s;
    }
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
