// Remove Overlaps on small hand-made outlines: the filled area stays, every
// point of it is covered once, and untouched outlines stay as they were.
#include "outline/remove_overlaps.h"

#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessaril_test;

namespace {

// A contour as points; a point with curve = true is the end of a curve whose
// two control points are the entries before it.
struct Node {
    int x, y;
    bool curveEnd = false;
};
using Shape = std::vector<std::vector<Node>>;

std::unique_ptr<GlyphProgram> ShapeProgram(const Shape& shape) {
    std::vector<CsItem> cs{0, 500, Op{13}};
    int cx = 0, cy = 0;
    for (const auto& contour : shape) {
        cs.insert(cs.end(), {contour[0].x - cx, contour[0].y - cy, Op{21}});
        cx = contour[0].x, cy = contour[0].y;
        for (size_t i = 1; i < contour.size(); ++i) {
            if (i + 2 < contour.size() && contour[i + 2].curveEnd) {
                for (int k = 0; k < 3; ++k) {
                    cs.push_back(contour[i + k].x - cx);
                    cs.push_back(contour[i + k].y - cy);
                    cx = contour[i + k].x, cy = contour[i + k].y;
                }
                cs.push_back(Op{8});
                i += 2;
                continue;
            }
            cs.insert(cs.end(), {contour[i].x - cx, contour[i].y - cy, Op{5}});
            cx = contour[i].x, cy = contour[i].y;
        }
        cs.push_back(Op{9}); // the current point stays where the last segment ended
    }
    cs.push_back(Op{14});
    CharstringEncoder enc;
    for (const CsItem& item : cs) {
        if (std::holds_alternative<int32_t>(item))
            enc.EncodeNumber(std::get<int32_t>(item));
        else
            enc.EncodeOperator(std::get<Op>(item).code);
    }
    auto p = std::make_unique<GlyphProgram>("shape", enc.EncodedCount);
    enc.StoreEncoded(*p);
    return p;
}

int CountMovetos(const CommandCollection& list) {
    int n = 0;
    for (OutlineCommand* c : list)
        n += IsMovetoKind(c->Kind & 0xFF);
    return n;
}

double FilledArea(const std::vector<FlatContour>& contours) {
    double a = 0;
    for (const FlatContour& f : contours)
        for (size_t i = 0; i < f.x.size(); ++i) {
            size_t j = (i + 1) % f.x.size();
            a += f.x[i] * f.y[j] - f.x[j] * f.y[i];
        }
    return std::fabs(a / 2);
}

std::vector<Node> Square(int x, int y, int size, bool counterClockwise = true) {
    if (counterClockwise)
        return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    return {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
}

std::vector<Node> Moved(std::vector<Node> c, int dx, int dy) {
    for (Node& n : c)
        n.x += dx, n.y += dy;
    return c;
}

struct ShapeCase {
    const char* name;
    Shape shape;
    int contours; // after the operation
    bool changed;
    double area; // |sum of the signed areas| after, 0: not checked
    // Every filled point is covered by one contour, before and after (false
    // where a contour that crosses nothing lies on another the same way).
    bool coveredOnce = true;
};

class RemoveOverlapsShapes : public testing::TestWithParam<ShapeCase> {};

// Counter-clockwise, as outer contours run.
const std::vector<Node> Dome = {{180, 20}, {180, 120}, {20, 120}, {20, 20, true}};

const ShapeCase Cases[] = {
    {"TwoOverlappingSquares", {Square(0, 0, 100), Square(50, 50, 100)}, 1, true, 17500},
    {"InnerSquareOfOppositeDirectionStaysAHole",
     {Square(0, 0, 300), Square(100, 100, 100, false)},
     2,
     false,
     80000},
    // Crossing nothing, the inner square keeps its segments and its
    // direction, so that Correct Path Directions can still make it a hole:
    // 300² + 100² = 100000.
    {"InnerSquareOfSameDirectionIsKept",
     {Square(0, 0, 300), Square(100, 100, 100)},
     2,
     false,
     100000,
     false},
    // The two crossing squares become their union, 100² + 100² - 50² =
    // 17500; the inner one crosses nothing and stays: 17500 + 30² = 18400.
    {"UncrossedSquareInsideCrossingOnesIsKept",
     {Square(0, 0, 100), Square(50, 50, 100), Square(10, 10, 30)},
     2,
     true,
     18400,
     false},
    {"FigureEightBecomesTwoLoops", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}, 2, true, 5000},
    // Edges that run along each other end to end cross nothing.
    {"SquaresTouchingAlongAnEdgeStayTwo",
     {Square(0, 0, 100), Square(100, 0, 100)},
     2,
     false,
     20000},
    {"SquaresTouchingAtACornerStayTwo",
     {Square(0, 0, 100), Square(100, 100, 100)},
     2,
     false,
     20000},
    {"CopyMovedAlongAnEdgeByOneUnit",
     {Square(0, 0, 100), Moved(Square(0, 0, 100), 1, 0)},
     1,
     true,
     10100},
    {"CopyMovedDiagonally",
     {Square(0, 0, 100), Moved(Square(0, 0, 100), 37, 23)},
     1,
     true,
     10000 * 2 - 63 * 77},
    {"CurveCrossingALineTwice", {Square(0, 0, 200), Moved(Dome, 0, 150)}, 1, true, 0},
    {"SeparateSquaresStayAsTheyAre", {Square(0, 0, 100), Square(200, 0, 100)}, 2, false, 20000},
    // The hole 100..200 crosses nothing, but a square that crosses the
    // outer one covers it: there the crossing squares wind twice and the
    // hole was filled, so it is rebuilt with them and the union is one
    // contour, 300² + 50 * 200 = 100000.
    {"HoleCoveredByACrossingSquareIsFilled",
     {Square(0, 0, 300),
      Square(100, 100, 100, false),
      {{50, 50}, {350, 50}, {350, 250}, {50, 250}}},
     1,
     true,
     100000},
    // The union 17500 plus the square beside it, 100²: 27500.
    {"SquareBesideCrossingOnesIsKept",
     {Square(0, 0, 100), Square(50, 50, 100), Square(300, 0, 100)},
     2,
     true,
     27500},
};

TEST_P(RemoveOverlapsShapes, KeepsTheFilledAreaCoveredOnce) {
    const ShapeCase& c = GetParam();
    RecordWithCommands r;
    r.Record.CharacterLoaded = 1;
    auto program = ShapeProgram(c.shape);
    ASSERT_EQ(ReadInto(r.Record, nullptr, *program), 0);
    std::vector<FlatContour> before = FlattenOutline(r.Record, 0.01);
    std::vector<std::string> described = Describe(r.Record.CommandList);

    bool changed = false;
    std::string message;
    ASSERT_EQ(OverlapRemover(r.Record, 0).Run(changed, message), 0) << message;
    EXPECT_EQ(changed, c.changed);
    std::vector<FlatContour> after = FlattenOutline(r.Record, 0.01);
    int bad = 0;
    EXPECT_TRUE(SameFilledArea(before, after, 200, 0.75, &bad, c.coveredOnce))
        << bad << " samples differ";
    EXPECT_EQ(CountMovetos(r.Record.CommandList), c.contours)
        << testing::PrintToString(Describe(r.Record.CommandList));
    if (c.area > 0) {
        EXPECT_NEAR(FilledArea(after), c.area, 1.0);
    }
    if (!c.changed) {
        EXPECT_EQ(Describe(r.Record.CommandList), described);
    }
    // Run again: nothing is left to do.
    described = Describe(r.Record.CommandList);
    ASSERT_EQ(OverlapRemover(r.Record, 0).Run(changed, message), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Describe(r.Record.CommandList), described);
}

INSTANTIATE_TEST_SUITE_P(Table, RemoveOverlapsShapes, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RemoveOverlaps, TheRebuiltOutlineKeepsItsSideBearingAndEndsWithEndchar) {
    RecordWithCommands r;
    r.Record.CharacterLoaded = 1;
    auto program = ShapeProgram({Square(0, 0, 100), Square(50, 50, 100)});
    ASSERT_EQ(ReadInto(r.Record, nullptr, *program), 0);
    bool changed;
    std::string message;
    ASSERT_EQ(OverlapRemover(r.Record, 0).Run(changed, message), 0);
    std::vector<std::string> d = Describe(r.Record.CommandList);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.front().rfind("hsbw", 0), 0u);
    EXPECT_EQ(r.Record.CommandList.back()->Kind, KIND_ENDCHAR);
    // The union's eight corners and nothing else.
    int lines = 0;
    for (const std::string& s : d)
        lines += s.rfind("line", 0) == 0 || s.rfind("close", 0) == 0;
    EXPECT_EQ(lines, 8);
}

// A contour that crosses nothing comes out of a rebuild with its own
// segments, in its place among the contours: a moveto to its first point,
// its lines, and its closing segment a closepath.
TEST(RemoveOverlaps, AContourThatCrossesNothingKeepsItsSegmentsInItsPlace) {
    RecordWithCommands r;
    r.Record.CharacterLoaded = 1;
    auto program = ShapeProgram(
        {Square(300, 0, 100), Square(0, 0, 100), Square(50, 50, 100), Square(600, 0, 50, false)});
    ASSERT_EQ(ReadInto(r.Record, nullptr, *program), 0);
    bool changed;
    std::string message;
    ASSERT_EQ(OverlapRemover(r.Record, 0).Run(changed, message), 0) << message;
    EXPECT_TRUE(changed);
    std::vector<std::string> d = Describe(r.Record.CommandList);
    ASSERT_GE(d.size(), 15u);
    const std::vector<std::string> first = {"move 300,0", "line 300,0 400,0", "line 400,0 400,100",
                                            "line 400,100 300,100", "close 300,100 300,0"};
    EXPECT_EQ(std::vector<std::string>(d.begin() + 1, d.begin() + 6), first);
    const std::vector<std::string> last = {"move 600,0",         "line 600,0 600,50",
                                           "line 600,50 650,50", "line 650,50 650,0",
                                           "close 650,0 600,0",  "endchar"};
    EXPECT_EQ(std::vector<std::string>(d.end() - 6, d.end()), last);
    EXPECT_EQ(CountMovetos(r.Record.CommandList), 3);
}

TEST(RemoveOverlaps, AnOutlineWithoutContoursHasNothingToDo) {
    RecordWithCommands r;
    r.Record.CharacterLoaded = 1;
    auto program = MakeCharstring("space", {0, 250, Op{13}, Op{14}});
    ASSERT_EQ(ReadInto(r.Record, nullptr, *program), 0);
    bool changed;
    std::string message;
    EXPECT_EQ(OverlapRemover(r.Record, 0).Run(changed, message), -1);
    EXPECT_FALSE(changed);
}

} // namespace
