// Reversing a closed path keeps its start and its area and flips its
// direction; rotating its start keeps the shape; paths that are not
// closed, or selections outside a path, are left alone.
#include "document/path_direction.h"

#include "document/path_editing.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace tessaril_test;

namespace {

// Runs charstring items through ReadInto, so the tests work on commands that the reader made.
// Index 0 is then the hsbw, 1 the first moveto and 2 the first segment, which is the numbering the
// tests below rely on.
struct Loaded : RecordWithCommands {
    explicit Loaded(std::initializer_list<CsItem> items) {
        Record.CharacterLoaded = 1;
        auto p = MakeCharstring("test", items);
        // An ASSERT returns from its function and so cannot stand in a constructor; a failed read
        // is reported here and the test still runs on.
        EXPECT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
    OutlineCommand* At(size_t i) { return Record.CommandList.at(i); }
};

// The square of (0, 0) and (100, 100), drawn counter-clockwise by three
// lines and a closepath with length.
const std::initializer_list<CsItem> Square = {0, 500, Op{13}, 0,    0, Op{21}, 100,   0,     Op{5},
                                              0, 100, Op{5},  -100, 0, Op{5},  Op{9}, Op{14}};

// A counter-clockwise contour from (0, 0): an hflex to (200, 0), a curve
// up to (200, 200), a line to (0, 200) and the closepath down to (0, 0).
const std::initializer_list<CsItem> FlexCurveLine = {
    0,      500, Op{13}, 0,  0,  Op{21}, 1,   Op{10}, 100, 0,     Op{21}, 2, Op{10}, -70,   5,
    Op{21}, 2,   Op{10}, 40, 5,  Op{21}, 2,   Op{10}, 30,  0,     Op{21}, 2, Op{10}, 30,    0,
    Op{21}, 2,   Op{10}, 40, -5, Op{21}, 2,   Op{10}, 30,  -5,    Op{21}, 2, Op{10}, 50,    200,
    0,      0,   Op{10}, 50, 0,  50,     100, -100,   100, Op{8}, -200,   0, Op{5},  Op{9}, Op{14}};

// Signed area of every closed path of the list, its curves sampled at the
// same parameters whichever way they run.
double SignedArea(const CommandCollection& list) {
    // Shoelace sum: each edge adds the cross product of its two ends, and half the total is the
    // area, positive for counter-clockwise. For Square the edges give 0, 10000, 10000 and 0, so
    // the result is 10000. Paths of one list are added together, so opposite directions cancel.
    double area = 0;
    PointI16 prev{};
    auto to = [&](double x, double y) {
        area += prev.x * y - x * prev.y;
        prev = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    };
    // Sampled points are rounded to whole units both ways, so the sums of
    // a path and its reversal cancel exactly.
    auto curve = [&](PointI16 a, PointI16 b, PointI16 c, PointI16 d) {
        // With t in sixteenths, a reversed curve merely swaps t and u and meets the same points.
        // At i = 16 the sample is d itself, so the curve ends exactly where the next segment
        // begins.
        for (int i = 1; i <= 16; ++i) {
            double t = i / 16.0, u = 1 - t;
            double x =
                u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
            double y =
                u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
            to(std::round(x), std::round(y));
        }
    };
    for (OutlineCommand* c : list) {
        int k = c->Kind & 0xFF;
        if (IsMovetoKind(k))
            continue;
        // Only the low byte of Kind is compared, so the name check is needed to keep an sbw, which
        // draws nothing, from being added as a line.
        if (k >= 5 && k <= 7 && c->Name != "sbw") {
            prev = c->P0;
            to(c->P1.x, c->P1.y);
        } else if (k == KIND_CLOSEPATH) {
            // The closing edge counts like a line. It adds nothing when the path already ended at
            // its start, since both ends are then the same point.
            prev = c->P0;
            to(c->P1.x, c->P1.y);
        } else if (IsCurveKind(k)) {
            prev = c->P0;
            curve(c->P0, c->P1, c->P2, c->P3);
        } else if (IsFlexKind(k)) {
            // A flex yields eight points: p[0] to p[6] are two curves that share p[3], and p[7] is
            // no part of the drawn outline, so it stays out of the sum.
            PointI16 p[8];
            c->GetAllPoints(p);
            prev = p[0];
            curve(p[0], p[1], p[2], p[3]);
            curve(p[3], p[4], p[5], p[6]);
        }
    }
    return area / 2;
}

int CountKind(const CommandCollection& list, bool (*test)(int)) {
    int n = 0;
    for (OutlineCommand* c : list)
        n += test(c->Kind) ? 1 : 0;
    return n;
}

TEST(ReversePath, ASquareKeepsItsStartAndRunsTheOtherWay) {
    Loaded g(Square);
    // Index 3 is the line from (100, 0) to (100, 100), in the middle of the path: any segment
    // names the whole path, not just itself.
    g.At(3)->SelectCommand();
    ReversePath(g.Record);
    // The old closepath, now a line, comes first and the old first line becomes the closepath from
    // (100, 0), so the start stays at (0, 0) and the number of commands is unchanged.
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 0,0 0,100",
                                        "line 0,100 100,100", "line 100,100 100,0",
                                        "close 100,0 0,0", "endchar"}));
    // The index still reads 3 although no command is selected any more, so it must not be taken as
    // proof of a selection.
    EXPECT_EQ(g.Record.SelectedCommandIndex, 3);
    EXPECT_EQ(FirstSelectedIndex(g.Record), -1);
    EXPECT_DOUBLE_EQ(SignedArea(g.Record.CommandList), -10000);
}

TEST(ReversePath, CurvesAndAFlexAreReversedAsWhatTheyAre) {
    Loaded g(FlexCurveLine);
    double before = SignedArea(g.Record.CommandList);
    // An area of zero would equal its own negative, and the check for the flipped sign below would
    // pass without any reversal.
    ASSERT_GT(before, 0);
    int curves = CountKind(g.Record.CommandList, IsCurveKind);
    g.At(1)->SelectCommand(); // the moveto is enough to name the path
    ReversePath(g.Record);

    EXPECT_DOUBLE_EQ(SignedArea(g.Record.CommandList), -before);
    EXPECT_EQ(CountKind(g.Record.CommandList, IsCurveKind), curves);
    // The flex was the first segment and is now the last. It cannot be turned into a closepath as
    // a line can, so it stays a flex and a closepath without length follows it: eight commands
    // instead of seven.
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 0,0 0,200",
                                        "line 0,200 200,200", "curve 200,200 300,100 250,0 200,0",
                                        "hflexto 200,0 170,5 130,10 100,10 70,10 30,5 0,0 100,0",
                                        "close 0,0 0,0", "endchar"}));
    // Reversing again brings the contour back as it was drawn.
    g.At(1)->SelectCommand();
    ReversePath(g.Record);
    // Only the area is compared here, not the command list, which the first reversal made longer.
    EXPECT_DOUBLE_EQ(SignedArea(g.Record.CommandList), before);
}

TEST(ReversePath, WhatIsNotOneClosedPathIsLeftAlone) {
    struct Case {
        const char* what;
        int select; // -1: nothing selected
        bool dropClosepath;
    };
    const Case cases[] = {
        {"nothing selected", -1, false},
        {"the hsbw before every path", 0, false},
        {"the endchar after the paths", 6, false},
        {"a path that was never closed", 3, true},
    };
    for (const Case& c : cases) {
        Loaded g(Square);
        if (c.dropClosepath) {
            // Index 5 is the square's closepath. Without it the moveto and three lines remain, and
            // index 3 still names a line of them.
            g.Record.CommandList.FreeAt(5);
        }
        if (c.select >= 0)
            g.At(c.select)->SelectCommand();
        // Taken after the closepath was dropped, so that only what ReversePath does can make a
        // difference.
        auto before = Describe(g.Record.CommandList);
        ReversePath(g.Record);
        EXPECT_EQ(Describe(g.Record.CommandList), before) << c.what;
    }
}

TEST(ReversePath, OnlyThePathOfTheSelectionIsReversed) {
    // The second square's move is from the first one's last point (0, 100).
    Loaded g({0,   500,   Op{13}, 0,   0,     Op{21}, 100, 0,     Op{5},  0,
              100, Op{5}, -100,   0,   Op{5}, Op{9},  300, -100,  Op{21}, 100,
              0,   Op{5}, 0,      100, Op{5}, -100,   0,   Op{5}, Op{9},  Op{14}});
    g.At(8)->SelectCommand(); // a line of the second square
    ReversePath(g.Record);
    auto d = Describe(g.Record.CommandList);
    // Two squares of five commands each between the hsbw and the endchar; the second one's moveto
    // is at index 6 and its closepath at 10.
    ASSERT_EQ(d.size(), 12u);
    EXPECT_EQ(d[2], "line 0,0 100,0") << "the first square runs as before";
    EXPECT_EQ(d[7], "line 300,0 300,100");
    EXPECT_EQ(d[10], "close 400,0 300,0");
    // The first square still gives 10000 and the reversed second one -10000.
    EXPECT_DOUBLE_EQ(SignedArea(g.Record.CommandList), 0);
}

TEST(RotatePathStart, TheEndOfTheSecondSegmentBecomesTheStart) {
    Loaded g(Square);
    double before = SignedArea(g.Record.CommandList);
    // Index 3 ends at (100, 100), which becomes the start. The segments after it move to the
    // front, the old closepath becomes the line from (0, 100) to (0, 0), and the chosen segment
    // itself ends up as the closepath.
    ASSERT_EQ(RotatePathStart(g.Record, 3), 0);
    EXPECT_EQ(Describe(g.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "line 100,100 0,100",
                                        "line 0,100 0,0", "line 0,0 100,0", "close 100,0 100,100",
                                        "endchar"}));
    EXPECT_DOUBLE_EQ(SignedArea(g.Record.CommandList), before);
}

TEST(RotatePathStart, ACurveAtTheEndStaysAndTheClosepathJoinsIt) {
    Loaded g(FlexCurveLine);
    double before = SignedArea(g.Record.CommandList);
    // The chosen segment would have to become the closepath, which a flex cannot, so it stays last
    // and a closepath without length is put behind it.
    ASSERT_EQ(RotatePathStart(g.Record, 2), 0); // the end of the flex
    EXPECT_EQ(
        Describe(g.Record.CommandList),
        (std::vector<std::string>{"hsbw 0,0 500,0", "move 0,0", "curve 200,0 250,0 300,100 200,200",
                                  "line 200,200 0,200", "line 0,200 0,0",
                                  "hflexto 0,0 30,5 70,10 100,10 130,10 170,5 200,0 100,0",
                                  "close 200,0 200,0", "endchar"}));
    EXPECT_DOUBLE_EQ(SignedArea(g.Record.CommandList), before);
}

TEST(RotatePathStart, RefusesWhatIsNoNodeOfAClosedPath) {
    // In order: below the list, the hsbw, the moveto, the closepath, the endchar, one past the end
    // and far past it. The closepath is refused although it is a segment, for its end is the start
    // already.
    for (int k : {-1, 0, 1, 5, 6, 7, 30000}) {
        Loaded g(Square);
        auto before = Describe(g.Record.CommandList);
        EXPECT_EQ(RotatePathStart(g.Record, k), -1) << k;
        EXPECT_EQ(Describe(g.Record.CommandList), before) << k;
    }
    Loaded open(Square);
    open.Record.CommandList.FreeAt(5);
    // Index 3 is accepted for the closed square above, so the refusal comes from the missing
    // closepath alone.
    EXPECT_EQ(RotatePathStart(open.Record, 3), -1) << "a path never closed";
}

TEST(InsertClosingLine, OnlyAClosepathWithLengthGetsItsLine) {
    Loaded g(Square);
    EXPECT_EQ(InsertClosingLine(g.Record, 4), -1) << "not a closepath";
    // The closepath from (0, 100) to (0, 0) is split in two: a line takes over its edge at index
    // 5, and the closepath moves to index 6 with both ends at the start.
    ASSERT_EQ(InsertClosingLine(g.Record, 5), 0);
    auto d = Describe(g.Record.CommandList);
    EXPECT_EQ(d[5], "line 0,100 0,0");
    EXPECT_EQ(d[6], "close 0,0 0,0");
    EXPECT_EQ(InsertClosingLine(g.Record, 6), -1) << "no length left";
    EXPECT_EQ(InsertClosingLine(g.Record, 99), -1);
}

// Squares as charstring items: each from its lower left corner, drawn
// counter-clockwise (ccw) or clockwise, the moveto relative to the last
// point drawn (a closepath leaves the current point there).
std::vector<CsItem> Squares(std::initializer_list<std::tuple<int, int, int, bool>> squares) {
    std::vector<CsItem> items = {0, 500, Op{13}};
    // The point the next moveto is relative to. After a counter-clockwise square of 100 at (0, 0)
    // it is (0, 100), so a square at (300, 0) needs the moveto 300, -100.
    int cx = 0, cy = 0;
    for (auto [x, y, size, ccw] : squares) {
        items.insert(items.end(), {x - cx, y - cy, Op{21}});
        if (ccw)
            items.insert(items.end(), {size, 0, Op{5}, 0, size, Op{5}, -size, 0, Op{5}, Op{9}});
        else
            items.insert(items.end(), {0, size, Op{5}, size, 0, Op{5}, 0, -size, Op{5}, Op{9}});
        // Three sides are drawn before the closepath, so the last point is the upper left corner
        // when counter-clockwise and the lower right one when clockwise.
        cx = ccw ? x : x + size;
        cy = ccw ? y + size : y;
    }
    items.push_back(Op{14});
    return items;
}

// The same loading as Loaded, but from a vector, for glyphs whose items are put together at run
// time by Squares or a loop.
struct LoadedItems : RecordWithCommands {
    explicit LoadedItems(const std::vector<CsItem>& items) {
        Record.CharacterLoaded = 1;
        auto p = MakeCharstring("test", items);
        EXPECT_EQ(ReadInto(Record, nullptr, *p), 0);
    }
};

// The signed area of each closed path, in order.
std::vector<int> PathAreaSigns(const EditRecord& r) {
    std::vector<int> signs;
    // Holds copies of the current path's commands only, as SignedArea would otherwise add up all
    // the paths of the glyph.
    CommandCollection one;
    for (OutlineCommand* c : r.CommandList) {
        if (IsMovetoKind(c->Kind))
            one.FreeAll();
        if (IsMovetoKind(c->Kind) || IsSegmentKind(c->Kind))
            c->CloneCommand(one);
        // The closepath was copied just above, so its edge is already part of the area. A path
        // that is never closed gets no sign, which would shift the signs after it.
        if ((c->Kind & 0xFF) == KIND_CLOSEPATH) {
            double a = SignedArea(one);
            signs.push_back(a > 0 ? 1 : a < 0 ? -1 : 0);
        }
    }
    return signs;
}

TEST(FixPathDirections, OuterPathsRunCounterClockwiseAndEachNestingLevelAlternates) {
    struct Case {
        const char* what;
        std::vector<CsItem> glyph;
        std::vector<int> signs;
        int reversed;
    } cases[] = {
        {"an O drawn clockwise twice: only the outer turns",
         Squares({{0, 0, 400, false}, {100, 100, 200, false}}),
         {1, -1},
         1},
        {"already right: nothing changes",
         Squares({{0, 0, 400, true}, {100, 100, 200, false}}),
         {1, -1},
         0},
        {"three levels deep and the innermost first",
         Squares({{200, 200, 100, false}, {0, 0, 500, false}, {100, 100, 300, true}}),
         {1, 1, -1},
         3},
        {"a mark inside along its square's side",
         Squares({{0, 0, 100, true}, {0, 10, 50, true}}),
         {1, -1},
         1},
        // Far beyond the points that fixed rays would aim at, side by side.
        {"two islands far out",
         Squares({{2500, -1500, 300, false}, {3000, 2200, 300, false}}),
         {1, 1},
         2},
    };
    for (const Case& c : cases) {
        LoadedItems g(c.glyph);
        // Starts at a value no count can have, so a case that expects 0 fails if the function
        // never writes its result.
        int reversed = -1;
        ASSERT_EQ(FixPathDirections(g.Record, 0, &reversed), 0) << c.what;
        EXPECT_EQ(reversed, c.reversed) << c.what;
        EXPECT_EQ(PathAreaSigns(g.Record), c.signs) << c.what;
        // A glyph that was right already must not be marked as modified.
        EXPECT_EQ(g.Record.CharacterModified, c.reversed > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(FirstSelectedIndex(g.Record), -1) << c.what;
    }
    // A default record was never loaded. The count pointer may be left out.
    EditRecord none;
    EXPECT_EQ(FixPathDirections(none, 0), -1) << "no character loaded";
}

// All 300 squares are clockwise and none lies inside another, so each is an outer path and has to
// be turned. Any fixed limit on the number of paths would show as a smaller count.
TEST(FixPathDirections, MoreThanTwoHundredFiftySixPathsAreAllSeen) {
    std::vector<std::tuple<int, int, int, bool>> grid;
    std::vector<CsItem> items = {0, 500, Op{13}};
    int cx = 0, cy = 0;
    for (int i = 0; i < 300; ++i) {
        int x = (i % 20) * 30, y = (i / 20) * 30;
        items.insert(items.end(),
                     {x - cx, y - cy, Op{21}, 0, 10, Op{5}, 10, 0, Op{5}, 0, -10, Op{5}, Op{9}});
        cx = x, cy = y;
    }
    items.push_back(Op{14});
    LoadedItems g(items);
    int reversed = 0;
    ASSERT_EQ(FixPathDirections(g.Record, 0, &reversed), 0);
    EXPECT_EQ(reversed, 300);
    auto signs = PathAreaSigns(g.Record);
    EXPECT_EQ(std::count(signs.begin(), signs.end(), 1), 300);
}

TEST(SelectedPaths, NumberedInListOrderAndReversedTogether) {
    LoadedItems g(Squares({{0, 0, 100, true}, {300, 0, 50, true}}));
    SelectedPathList list;
    g.Record.CommandList[8]->SelectCommand(); // a line of the second square
    CollectSelectedPaths(g.Record, list);
    // PathCount covers every path of the glyph, selected or not, while Numbers holds only the
    // selected ones, counted from 1.
    EXPECT_EQ(list.PathCount, 2);
    EXPECT_EQ(list.Numbers, std::vector<int>{2});
    DeselectAllCommands(g.Record);
    SelectPathFirstSegment(g.Record, 1);
    EXPECT_EQ(FirstSelectedIndex(g.Record), 2);
    SelectPathFirstSegment(g.Record, 7); // no such path
    // The earlier selection at index 2 is still the last one: a number without a path neither
    // selects nor deselects anything.
    EXPECT_EQ(LastSelectedIndex(g.Record), 2);

    // Both reversed, and the first segment of each selected afterwards.
    g.Record.CommandList[8]->SelectCommand();
    // Index 2 is still selected from the call above, so with index 8 added both paths hold a
    // selected segment. Unlike ReversePath, this leaves a selection behind.
    ASSERT_EQ(ReverseSelectedPaths(g.Record, 0), 0);
    EXPECT_EQ(PathAreaSigns(g.Record), (std::vector<int>{-1, -1}));
    EXPECT_EQ(FirstSelectedIndex(g.Record), 2);
    EXPECT_TRUE(g.Record.CommandList[7]->IsSelected());
}

TEST(RemoveLastSubpath, TheLastPathGoesAndAnEndcharEndsTheList) {
    LoadedItems g(Squares({{0, 0, 100, true}, {200, 0, 100, true}}));
    RemoveLastSubpath(g.Record);
    auto d = Describe(g.Record.CommandList);
    // From twelve commands the second square's five are gone, leaving the hsbw, the first square
    // and the endchar.
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d[5], "close 0,100 0,0");
    EXPECT_EQ(d.back(), "endchar");
}

} // namespace
