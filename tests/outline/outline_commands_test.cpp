// The outline commands' own operations: derived moves, the operators chosen
// from the geometry, texts, splits, merges on delete, node insertion,
// flexes, composites, guides and blue zones, subroutine runs.
#include "common/settings_record.h"
#include "outline/curve_command.h"
#include "outline/endchar_commands.h"
#include "outline/flex_command.h"
#include "outline/guide_commands.h"
#include "outline/hint_commands.h"
#include "outline/line_commands.h"
#include "outline/moveto_command.h"
#include "outline/point_transformer.h"
#include "tests/outline/outline_test_support.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

// Fixture for tests that read a charstring, edit the resulting commands and compare the bytes or
// texts they write. R and L are references into Doc, so Doc has to stay declared before them.
// Operands, Encoder, Transformer and Polar are not members but globals shared by all tests, so a
// test that changes one of them must leave it in a state the next test can start from.
class CommandTest : public testing::Test {
  protected:
    RecordWithCommands Doc;
    EditRecord& R = Doc.Record;
    CommandCollection& L = Doc.Record.CommandList;

    // Passes no font, which is enough as long as the charstring has no seac; CompositeTest calls
    // ReadInto itself with one. The ASSERT returns only from this helper, so after a failed read
    // the calling test still runs on and may index a list that is too short.
    void Read(std::initializer_list<CsItem> items) {
        auto p = MakeCharstring("", items);
        ASSERT_EQ(ReadInto(R, nullptr, *p), 0);
    }
    // Encoded and Bytes both go through BodyBytes, so an expected program can be spelled as
    // operands and operators and compared byte for byte with what the list writes.
    std::vector<uint8_t> Encoded() { return BodyBytes(*EncodeToProgram(L)); }
    static std::vector<uint8_t> Bytes(std::initializer_list<CsItem> items) {
        return BodyBytes(*MakeCharstring("", items));
    }
    std::string Text(OutlineCommand* c) {
        std::string t;
        c->WriteCommandText(t);
        return t;
    }
};

// Settings with absolute coordinates in the command texts.
struct AbsoluteCoordinates {
    // Member order matters: Saved takes the old pointer in its initializer, before the constructor
    // body redirects AppSettings to Values. The destructor body puts the pointer back before
    // Values is destroyed, so AppSettings does not point at a dead object once the scope ends.
    Settings Values;
    Settings* Saved = AppSettings;
    AbsoluteCoordinates() {
        Values.AbsComCoords = 1;
        AppSettings = &Values;
    }
    ~AbsoluteCoordinates() { AppSettings = Saved; }
};

TEST_F(CommandTest, MoveIsDerivedFromItsNeighbours) {
    // Side bearing 40 plus 60 puts the first node at (100, 0), and the line runs up to (100, 100).
    Read({40, 500, Op{CS_HSBW}, 60, Op{CS_HMOVETO}, 100, Op{CS_VLINETO}, Op{CS_CLOSEPATH},
          Op{CS_ENDCHAR}});
    EXPECT_EQ(Encoded(), Bytes({40, 500, Op{CS_HSBW}, 60, Op{CS_HMOVETO}, 100, Op{CS_VLINETO},
                                Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}));
    // Moving the first node changes the move's operator, not the move itself.
    L[2]->SetPoints(100, 25, 100, 100, 0, 0, 0, 0);
    // The move is worked out again from the side bearing point (40, 0) to the new first node (100,
    // 25), which gives 60 25 and needs rmoveto instead of hmoveto. The line keeps its end at y
    // 100, so its length falls to 100 - 25 = 75.
    EXPECT_EQ(Encoded(), Bytes({40, 500, Op{CS_HSBW}, 60, 25, Op{CS_RMOVETO}, 75, Op{CS_VLINETO},
                                Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}));
    EXPECT_EQ(Text(L[1]), "rmove\t 60 25");
    AbsoluteCoordinates abs;
    // The same move now shows its target point, not its displacement; a semicolon in place of the
    // space marks absolute values.
    EXPECT_EQ(Text(L[1]), "rmove\t 100;25");
}

TEST_F(CommandTest, MoveWithNothingAfterItGoesToTheSideBearingPoint) {
    Read({40, 500, Op{CS_HSBW}, 10, 10, Op{CS_RMOVETO}, 5, Op{CS_HLINETO}, Op{CS_ENDCHAR}});
    // Take out everything after the move.
    L.FreeRange(2, L.size());
    // The 10 10 that was read does not survive in the move. With no segment left to lead to, its
    // target is the side bearing point (40, 0), where the pen already stands, so the displacement
    // is 0 and the horizontal form is written.
    EXPECT_EQ(Encoded(), Bytes({40, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}}));
}

TEST_F(CommandTest, MoveAfterAnEmptySubpathStartsFromTheLastRealSegment) {
    // The first subpath has no segment: a closepath is put in before the
    // second move, and the second move must not start from (0, 0).
    Read({20,
          500,
          Op{CS_HSBW},
          100,
          100,
          Op{CS_RMOVETO},
          50,
          50,
          Op{CS_RMOVETO},
          10,
          Op{CS_HLINETO},
          Op{CS_CLOSEPATH},
          10,
          10,
          Op{CS_RMOVETO},
          40,
          40,
          Op{CS_RMOVETO},
          10,
          Op{CS_VLINETO},
          Op{CS_ENDCHAR}});
    // Tracing the input: 20 + 100 + 50 gives x 170 and 100 + 50 gives y 150, so the first line is
    // 170,150 to 180,150. A closepath does not move the current point, so the next two moves add
    // 50 to each coordinate of (180, 150) and reach (230, 200).
    auto before = Describe(L);
    // The written program is read into a fresh record, so the comparison covers a full round trip:
    // a wrong start for either move would shift each line after it.
    RecordWithCommands again;
    auto p = EncodeToProgram(L);
    ASSERT_EQ(ReadInto(again.Record, nullptr, *p), 0);
    auto after = Describe(again.Record.CommandList);
    // Every segment stays where it was.
    auto segments = [](const std::vector<std::string>& d) {
        // Keeps the entries that start with "line", so the test demands nothing about how moves
        // and closepaths come back.
        std::vector<std::string> s;
        for (auto& line : d)
            if (line.rfind("line", 0) == 0)
                s.push_back(line);
        return s;
    };
    EXPECT_EQ(segments(after), segments(before));
    EXPECT_EQ(segments(before),
              (std::vector<std::string>{"line 170,150 180,150", "line 230,200 230,210"}));
}

TEST_F(CommandTest, LinesWriteTheOperatorTheirGeometryNeeds) {
    // The three lines are all given as rlineto, so the operators expected below can only come from
    // the geometry, not from what was read.
    Read({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 0, 0, Op{CS_RLINETO}, 100, 0, Op{CS_RLINETO}, 0,
          50, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    ASSERT_EQ(L.size(), 7u) << "the zero line stays in the list";
    // The 0 0 line has no bytes here although it still counts as a command, so list indexes and
    // written operators do not run in step.
    EXPECT_EQ(Encoded(), Bytes({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 50,
                                Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}));
    EXPECT_EQ(Text(L[2]), "rline\t 0 0");
    EXPECT_EQ(Text(L[3]), "hline\t 100");
    EXPECT_EQ(Text(L[4]), "vline\t 50");
    // Walked backwards the vertical line is -50 vlineto.
    Encoder.ResetEncoder();
    // The line runs from (110, 0) to (110, 50), hence -50 in reverse. The command writes straight
    // into the shared Encoder, which is why it is reset first: the buffer then holds nothing but
    // this command after its LEN_IV leading bytes. EncodedCount includes those bytes, so both ends
    // of the range are counted from the start of the buffer.
    L[4]->EncodeCommandReversed();
    EXPECT_EQ(
        std::vector<uint8_t>(Encoder.Bytes() + LEN_IV, Encoder.Bytes() + Encoder.EncodedCount),
        Bytes({-50, Op{CS_VLINETO}}));
}

TEST_F(CommandTest, DiagonalLineTextWithAbsoluteCoordinates) {
    // There is no move, so the line starts at (0, 0) and its end point equals its displacement.
    // Only the semicolon tells the absolute text from the relative one.
    Read({0, 500, Op{CS_HSBW}, 120, 340, Op{CS_RLINETO}, Op{CS_ENDCHAR}});
    AbsoluteCoordinates abs;
    EXPECT_EQ(Text(L[1]), "rline\t 120;340");
}

TEST_F(CommandTest, SplittingALinePutsTheFirstPartBeforeIt) {
    Read({0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, Op{CS_ENDCHAR}});
    OutlineCommand* line = L[2];
    // A quarter of 100 units puts the new node at x 25. The existing object keeps the far part and
    // slides from index 2 to 3, so a pointer held across a split refers to the end of the segment,
    // not to its beginning.
    ASSERT_TRUE(line->SplitAtParameter(0.25));
    ASSERT_EQ(L[3], line);
    EXPECT_EQ(Describe(L)[2], "line 0,0 25,0");
    EXPECT_EQ(Describe(L)[3], "line 25,0 100,0");
}

TEST_F(CommandTest, DeletingALineBeforeACurveKeepsThePathThroughTheRemovedNode) {
    // The line covers (0, 0) to (100, 0). The curve adds its three displacements to that: (130,
    // 40), (170, 40) and (200, 0).
    Read({0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 30, 40, 40, 0, 30, -40,
          Op{CS_RRCURVETO}, Op{CS_ENDCHAR}});
    OutlineCommand* line = L[2];
    auto* curve = static_cast<CurvetoCommand*>(L[3]);
    line->SelectCommand();
    // The line goes and the curve object stays, moving down to index 2. It takes over the line's
    // start and keeps its own end, so its control points have to be refitted to pass near the lost
    // node.
    ASSERT_TRUE(DeleteSelectedCommand(line));
    EXPECT_EQ(L[2], curve);
    EXPECT_EQ(curve->P0.x, 0);
    EXPECT_EQ(curve->P0.y, 0);
    EXPECT_EQ(curve->P3.x, 200);
    EXPECT_EQ(curve->P3.y, 0);
    // The removed node (100, 0) lies on the merged curve.
    double best = 1e9;
    // Evaluates the cubic at 1001 parameter values and keeps the smallest distance to (100, 0).
    // The result is the distance of the nearest sample, so the limit of 3 units leaves room for
    // the sampling step as well as for the fit.
    for (int i = 0; i <= 1000; ++i) {
        double t = i / 1000.0, u = 1 - t;
        double x = u * u * u * curve->P0.x + 3 * u * u * t * curve->P1.x +
                   3 * u * t * t * curve->P2.x + t * t * t * curve->P3.x;
        double y = u * u * u * curve->P0.y + 3 * u * u * t * curve->P1.y +
                   3 * u * t * t * curve->P2.y + t * t * t * curve->P3.y;
        best = std::min(best, std::hypot(x - 100, y));
    }
    EXPECT_LT(best, 3.0);
}

TEST_F(CommandTest, DeletingALineBeforeALineJoinsThem) {
    Read({0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 50, Op{CS_VLINETO},
          Op{CS_ENDCHAR}});
    L[2]->SelectCommand();
    // The node at (100, 0) disappears, and one diagonal from the first line's start to the second
    // line's end replaces the two axis-parallel lines.
    ASSERT_TRUE(DeleteSelectedCommand(L[2]));
    EXPECT_EQ(Describe(L)[2], "line 0,0 100,50");
}

TEST_F(CommandTest, DeletingAClosepathRemovesItsSubpath) {
    Read({0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, Op{CS_CLOSEPATH}, 10,
          Op{CS_VMOVETO}, 30, Op{CS_HLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    OutlineCommand* close = L[3];
    close->SelectCommand();
    ASSERT_TRUE(DeleteSelectedCommand(close));
    // The move and line in front of the closepath go with it. The second subpath was read relative
    // to (100, 0), the end of the deleted one, yet it keeps its absolute place: 0 + 10 gives y 10
    // and 100 + 30 gives x 130.
    EXPECT_EQ(Describe(L),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 100,10", "line 100,10 130,10",
                                        "close 130,10 100,10", "endchar"}));
}

TEST_F(CommandTest, ClosepathWritesNothingRightAfterItsMove) {
    Read({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 5, Op{CS_HLINETO}, Op{CS_ENDCHAR}});
    // An editing operation left a move directly before the closepath.
    Operands.PushOperand(7);
    auto move = std::make_unique<MovetoCommand>(R, KIND_HMOVETO);
    R.CurrentPoint = {20, 0};
    auto close = std::make_unique<ClosepathCommand>(R);
    // Both insertions go just before the endchar. The size is taken anew for the second one, so
    // the closepath lands after the move and not in front of it.
    L.AtInsert(L.size() - 1, std::move(move));
    L.AtInsert(L.size() - 1, std::move(close));
    auto bytes = Encoded();
    // Neither the pushed 7 nor the current point (20, 0) shows up in the output. The inserted move
    // has no segment to lead to, so it goes from the last line's end at x 15 back to the side
    // bearing at 0, which is -15. The closepath behind it adds no byte.
    EXPECT_EQ(bytes, Bytes({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 5, Op{CS_HLINETO},
                            Op{CS_CLOSEPATH}, -15, Op{CS_HMOVETO}, Op{CS_ENDCHAR}}));
}

TEST_F(CommandTest, CurveWritesTheOperatorItsTangentsAllow) {
    // The curve leaves its start vertically (0 50) and arrives horizontally (50 0). That fits
    // vhcurveto, which leaves out the two zero operands and so needs four numbers where rrcurveto
    // needs six.
    Read({0, 500, Op{CS_HSBW}, 0, 50, 50, 50, 50, 0, Op{CS_RRCURVETO}, Op{CS_ENDCHAR}});
    auto* c = static_cast<CurvetoCommand*>(L[1]);
    EXPECT_EQ(c->P1.y, 50);
    EXPECT_EQ(c->P2.x, 50);
    EXPECT_EQ(c->P2.y, 100);
    EXPECT_EQ(c->P3.x, 100);
    EXPECT_EQ(Encoded(),
              Bytes({0, 500, Op{CS_HSBW}, 50, 50, 50, 50, Op{CS_VHCURVETO}, Op{CS_ENDCHAR}}));
    // The text gives the displacement to the end of the curve, 50 + 50 in each direction, and not
    // the four operands that are written.
    EXPECT_EQ(Text(c), "vhcurve\t 100 100");
    // Both tests true: hvcurveto wins; four equal points are still written.
    c->P1 = c->P0;
    c->P2 = c->P3 = c->P0;
    EXPECT_EQ(c->ChooseOperator(), KIND_HVCURVETO);
    EXPECT_EQ(Encoded(),
              Bytes({0, 500, Op{CS_HSBW}, 0, 0, 0, 0, Op{CS_HVCURVETO}, Op{CS_ENDCHAR}}));
}

TEST_F(CommandTest, SplittingACurveRoundsEveryLevel) {
    Read({0, 500, Op{CS_HSBW}, 0, 100, 100, 0, 0, -100, Op{CS_RRCURVETO}, Op{CS_ENDCHAR}});
    auto* c = static_cast<CurvetoCommand*>(L[1]);
    ASSERT_TRUE(c->SplitAtParameter(0.5));
    // Halving goes level by level. The points (0, 0), (0, 100), (100, 100), (100, 0) give the
    // midpoints (0, 50), (50, 100), (100, 50); those give (25, 75) and (75, 75); and those give
    // the new node (50, 75). Each half takes its control points from the outer edge of this
    // scheme.
    EXPECT_EQ(Describe(L)[1], "curve 0,0 0,50 25,75 50,75");
    EXPECT_EQ(Describe(L)[2], "curve 50,75 75,75 100,50 100,0");
    EXPECT_FALSE(c->InsertNodeAtPoint(0.5, 100, 0)) << "a node on the end changes nothing";
    EXPECT_EQ(L.size(), 4u);
}

TEST_F(CommandTest, HandleRatiosAreReappliedInsideTheirRange) {
    Read({0, 500, Op{CS_HSBW}, 0, 100, 100, 0, 0, -100, Op{CS_RRCURVETO}, Op{CS_ENDCHAR}});
    auto* c = static_cast<CurvetoCommand*>(L[1]);
    c->P3 = {100, 100};
    // The ratios are computed first and then overwritten by hand, to set one value on the limit
    // and one just inside it.
    ASSERT_EQ(c->ComputeHandleRatiosX(), 0);
    c->HandleRatioX1 = 2.0;
    c->HandleRatioX2 = -1.99;
    c->P3.x = 200;
    c->ReapplyHandleRatios();
    EXPECT_EQ(c->P1.x, 0) << "a ratio of exactly 2.0 is left alone";
    // The x distance between the curve's ends is now 200, so the ratio gives -1.99 * 200 = -398,
    // counted from the end at x 200. The accepted range thus reaches at least to -1.99 but
    // excludes 2.0.
    EXPECT_EQ(c->P2.x, 200 - 398);
}

TEST_F(CommandTest, FlexIsReadAndWrittenAsTheFlexSequence) {
    // The first rmoveto inside the flex goes to a reference point, here (200, 0), and the next one
    // is relative to that: 200 - 70 gives (130, 5). The others lead through (170, 10), the joint
    // (200, 10), (230, 10) and (270, 5) to the end (300, 0). The last call carries the flex height
    // 35 and the absolute end point 300 0.
    std::initializer_list<CsItem> flex = {0,
                                          500,
                                          Op{CS_HSBW},
                                          100,
                                          Op{CS_HMOVETO},
                                          1,
                                          Op{CS_CALLSUBR},
                                          100,
                                          0,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          -70,
                                          5,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          40,
                                          5,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          30,
                                          0,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          30,
                                          0,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          40,
                                          -5,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          30,
                                          -5,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          35,
                                          300,
                                          0,
                                          0,
                                          Op{CS_CALLSUBR},
                                          Op{CS_CLOSEPATH},
                                          Op{CS_ENDCHAR}};
    Read(flex);
    ASSERT_EQ(L[2]->Kind, KIND_HFLEX);
    auto* f = static_cast<FlexCommand*>(L[2]);
    EXPECT_EQ(f->P0.x, 100);
    EXPECT_EQ(f->E.x, 300);
    EXPECT_EQ(f->P3.x, 200);
    EXPECT_EQ(f->P3.y, 10);
    // 200 is the span from x 100 to x 300, and 10 is how far the joint stands off the base line.
    EXPECT_EQ(Text(f), "hflex\t 200 10");
    // The height read (35) is written back as 50.
    auto bytes = Encoded();
    auto expected = BodyBytes(*MakeCharstring("", flex));
    // A charstring number from -107 to 107 is one byte, the value plus 139, so the height 35 is
    // byte 174. It is the first 174 in this sequence, so find stops at the right byte; other
    // numbers in the list above could put an earlier match in the way.
    auto at35 = std::find(expected.begin(), expected.end(), uint8_t(139 + 35));
    ASSERT_NE(at35, expected.end());
    *at35 = 139 + 50;
    EXPECT_EQ(bytes, expected);
}

TEST_F(CommandTest, FlexJointStaysWithinTwentyUnitsAndControlsFollow) {
    Read({0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 100, Op{CS_HLINETO},
          Op{CS_ENDCHAR}});
    L[2]->SelectCommand();
    // The new flex starts at the selected line's end (100, 0) and is 200 units long, although the
    // next line covered only 100. The start of that next line is therefore moved to x 300.
    // Selection passes from the line to the flex.
    ASSERT_TRUE(L[2]->InsertHFlexAfter());
    auto* f = static_cast<FlexCommand*>(L[3]);
    ASSERT_EQ(f->Kind, KIND_HFLEX);
    EXPECT_EQ(Text(f), "hflex\t 200 10");
    EXPECT_TRUE(f->IsSelected());
    EXPECT_FALSE(L[2]->IsSelected());
    EXPECT_EQ(L[4]->P0.x, 300) << "the following line starts after the flex";
    EXPECT_EQ(f->E.x, 300);
    // Part 3 is the joint. It stands at y 10, so a drag of 30 would take it to 40, and it is held
    // at 20. The transform is reset on both sides of the drag because the offset lives in the
    // shared Transformer and would otherwise reach later operations.
    f->DragPart = 3;
    Transformer.ResetTransform();
    Transformer.SetMoveOffset(0, 30);
    f->TransformSelectedPoints();
    Transformer.ResetTransform();
    EXPECT_EQ(f->P3.y, 20);
    EXPECT_EQ(f->P2.y, 20);
    EXPECT_EQ(f->C3.y, 20);
}

TEST_F(CommandTest, FlexConvertsIntoTwoSelectedCurves) {
    Read({0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 100, Op{CS_HLINETO},
          Op{CS_ENDCHAR}});
    L[2]->SelectCommand();
    ASSERT_TRUE(L[2]->InsertVFlexAfter());
    OutlineCommand* f = L[3];
    ASSERT_EQ(f->Kind, KIND_VFLEX);
    ASSERT_TRUE(f->SplitAtParameter(0.5));
    // The split takes the flex out of the list but does not destroy it yet, so asking it for its
    // index is still allowed and yields a negative number. After FreeRetired the pointer f must
    // not be used.
    EXPECT_LT(f->IndexInList(), 0);
    L.FreeRetired();
    // The flex runs 200 units up from (100, 0) with its joint 10 units to the side, at (110, 100).
    // Each half becomes an ordinary curve that meets the other at the joint.
    EXPECT_EQ(Describe(L)[3], "curve 100,0 105,30 110,70 110,100");
    EXPECT_EQ(Describe(L)[4], "curve 110,100 110,130 105,170 100,200");
    EXPECT_TRUE(L[3]->IsSelected());
    EXPECT_TRUE(L[4]->IsSelected());
}

TEST_F(CommandTest, InsertingACurveHalvesTheNextSegment) {
    Read({0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 10, Op{CS_HLINETO}, 7, Op{CS_HLINETO},
          Op{CS_ENDCHAR}});
    L[2]->SelectCommand();
    ASSERT_TRUE(L[2]->InsertCurveAfter());
    // The next line is 7 units long. Half of that is 3.5, cut to 3, so the curve ends at x 13 with
    // its control points at thirds, 11 and 12, and the rest of the line starts at 13.
    EXPECT_EQ(Describe(L)[3], "curve 10,0 11,0 12,0 13,0");
    EXPECT_EQ(L[4]->P0.x, 13);
    L[4]->SelectCommand();
    // The read charstring had no closepath, but the reader closed the open subpath, so one stands
    // at index 5. The insertion depends on the command it is called on being selected; a selected
    // neighbour does not count.
    EXPECT_FALSE(L[5]->InsertLineAfter()) << "the closepath is not selected";
}

TEST_F(CommandTest, StemsAreAbsoluteAndWrittenRelative) {
    Read({50, 500, Op{CS_HSBW}, 30, 40, Op{CS_VSTEM}, 20, 50, Op{CS_HSTEM}, Op{CS_ENDCHAR}});
    // The first edge is the side bearing 50 plus 30, the second lies 40 further on. Text and bytes
    // subtract the side bearing again and give 30 40.
    EXPECT_EQ(L[1]->P0.x, 80);
    EXPECT_EQ(L[1]->P1.x, 120);
    EXPECT_EQ(Text(L[1]), "vstem\t 30 40");
    EXPECT_EQ(Text(L[2]), "hstem\t 20 50");
    {
        // The block ends the absolute setting before the bytes are compared below.
        AbsoluteCoordinates abs;
        EXPECT_EQ(Text(L[1]), "vstem\t 80;120");
    }
    EXPECT_EQ(Encoded(), Bytes({50, 500, Op{CS_HSBW}, 30, 40, Op{CS_VSTEM}, 20, 50, Op{CS_HSTEM},
                                Op{CS_ENDCHAR}}));
}

TEST_F(CommandTest, SideBearingLinesSwapWhenDraggedPastEachOther) {
    Read({50, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    OutlineCommand* hsbw = L[0];
    // The lines now stand at 50 and 20. The transform is the identity, so the call below shows
    // just the ordering step that follows a drag: the left position becomes the side bearing, the
    // right one the width.
    hsbw->P1.x = 20; // the width line dragged left of the side-bearing line
    hsbw->SelectCommand();
    hsbw->DragPart = 2;
    Transformer.ResetTransform();
    hsbw->TransformSelectedPoints();
    EXPECT_EQ(R.SidebearingX, 20);
    EXPECT_EQ(R.AdvanceX, 50);
    EXPECT_EQ(hsbw->P0.x, 20);
    EXPECT_EQ(Text(hsbw), "hsbw\t 20 50");
    hsbw->MoveCommandBy(5, 5);
    EXPECT_EQ(hsbw->P0.x, 25);
    EXPECT_EQ(hsbw->P1.x, 50) << "a whole move takes only the side-bearing line";
}

TEST_F(CommandTest, SideBearingBeyondTheWidthIsKept) {
    // The side bearing 398 lies to the right of the width 384. Reading and writing must leave that
    // order alone; the swap belongs to dragging.
    Read({398, 384, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    EXPECT_EQ(Text(L[0]), "hsbw\t 398 384");
    EXPECT_EQ(Encoded(), Bytes({398, 384, Op{CS_HSBW}, Op{CS_ENDCHAR}}));
}

TEST_F(CommandTest, CloningAnSbwKeepsTheMetrics) {
    Read({30, 40, 600, 70, Op{CS_SBW}, Op{CS_ENDCHAR}});
    CommandCollection copies;
    // A clone must neither change the metrics of the record it came from nor leave operands on the
    // shared stack, where the next command built would pick them up.
    L[0]->CloneCommand(copies);
    EXPECT_EQ(R.SidebearingX, 30);
    EXPECT_EQ(R.SidebearingY, 40);
    EXPECT_EQ(R.AdvanceX, 600);
    EXPECT_EQ(R.AdvanceY, 70);
    EXPECT_EQ(Operands.OperandCount(), 0);
}

TEST_F(CommandTest, FirstSbwIsKeptUnlessTheUserAgrees) {
    Read({30, 40, 600, 70, Op{CS_SBW}, Op{CS_ENDCHAR}});
    OutlineCommand* sbw = L[0];
    sbw->SelectCommand();
    // Without a replaced hook the question is answered No. The return value therefore does not
    // tell whether the command was deleted; the list has to be checked.
    EXPECT_TRUE(DeleteSelectedCommand(sbw)) << "the answer No still reports success";
    EXPECT_EQ(L[0], sbw);
    auto saved = ConfirmSbwDeletion;
    // The hook is a global, so it is put back right after the call. The check in between is an
    // EXPECT, which lets the test run on to the restoring line even when it fails.
    ConfirmSbwDeletion = [](EditRecord&) { return true; };
    EXPECT_TRUE(DeleteSelectedCommand(sbw));
    ConfirmSbwDeletion = saved;
    EXPECT_EQ(L.size(), 1u);
}

TEST_F(CommandTest, SubroutineRunsAreWrittenAsOneCall) {
    Read({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 100, Op{CS_VLINETO},
          Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    // The two lines are neighbours with the same number, so they form one run, and a single 7
    // callsubr stands for both in the glyph's bytes.
    L[2]->PutIntoSubr(7);
    L[3]->PutIntoSubr(7);
    EXPECT_EQ(Text(L[2]), "|7\thline\t 100");
    EXPECT_EQ(Encoded(), Bytes({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 7, Op{CS_CALLSUBR},
                                Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}));
    // Selecting one marks the whole run.
    L[2]->SelectCommand();
    // Extending only sets Marked on the rest of the run; it is SelectIfHit that turns the mark
    // into a selection.
    L[2]->ExtendSelectionToSubrRun();
    EXPECT_TRUE(L[3]->Marked);
    L[3]->SelectIfHit();
    EXPECT_TRUE(L[3]->IsSelected());
    L[3]->RemoveFromSubrs();
    // The run has shrunk to the first line. The call still stands for that one, and the vertical
    // line is written out again after it.
    EXPECT_EQ(Encoded(), Bytes({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 7, Op{CS_CALLSUBR}, 100,
                                Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}));
}

TEST_F(CommandTest, NameSearchesClampTheirStart) {
    Read({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, Op{CS_CLOSEPATH},
          Op{CS_ENDCHAR}});
    // The list is hsbw, hmoveto, hlineto, closepath, endchar, and the search looks for part of a
    // name, so "to" fits indexes 1 and 2. Starts outside the list are tolerated in both
    // directions: -5 searches forward from the beginning, 99 searches backward from the end, and
    // no match gives -1.
    EXPECT_EQ(FindNextCommandByName(R, 99, "to"), -1);
    EXPECT_EQ(FindNextCommandByName(R, -5, "to"), 1);
    EXPECT_EQ(FindPrevCommandByName(R, 99, "to"), 2);
    EXPECT_EQ(FindPrevCommandByName(R, -1, "to"), -1);
    EXPECT_EQ(FindPrevCommandByName(R, 99, "close"), 3);
    RecordWithCommands empty;
    EXPECT_EQ(FindNextCommandByName(empty.Record, 0, "to"), -1);
}

TEST_F(CommandTest, PrevSelectedIsCyclicWithinASubpath) {
    Read({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 100, Op{CS_VLINETO},
          Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    EXPECT_FALSE(L[2]->IsPrevSelected());
    L[4]->SelectCommand();
    // The command in front of the first line is the move, but that is skipped: the predecessor is
    // the closepath at the end of the same subpath.
    EXPECT_TRUE(L[2]->IsPrevSelected());
    // Y grows upward, so top is the larger value, 200 against -50. The vertical line ends at (110,
    // 100), inside this rectangle. The second rectangle has its left side exactly at x 110, so
    // nothing is toggled and the earlier selection stays.
    RECT rect{0, 200, 200, -50};
    L[3]->ToggleSelectionInRect(rect);
    EXPECT_TRUE(L[3]->IsSelected());
    RECT edge{110, 200, 200, -50};
    L[3]->ToggleSelectionInRect(edge);
    EXPECT_TRUE(L[3]->IsSelected()) << "a point on the edge is outside";
}

TEST_F(CommandTest, EndcharIsNeverSelected) {
    Read({0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    OutlineCommand* e = L[1];
    e->SelectCommand();
    EXPECT_FALSE(e->IsSelected());
    // The rectangle takes in everything within 2000 units of the origin, so position cannot be the
    // reason why the endchar stays unselected. Deletion is refused as well, which keeps the
    // terminator in the list.
    RECT all{-2000, 2000, 2000, -2000};
    e->ToggleSelectionInRect(all);
    EXPECT_FALSE(e->IsSelected());
    EXPECT_FALSE(DeleteSelectedCommand(e));
}

class CompositeTest : public CommandTest {
  protected:
    EditRecord FontRecord;
    // Font is built on FontRecord, so the record must be declared first; it is then also destroyed
    // last.
    std::unique_ptr<Type1Font> Font = Type1Font::InitFontForFile(FontRecord);
    void SetUp() override {
        // Both components must be in the font before the seac is read, because it names them only
        // by their StandardEncoding codes: 65 is A and 193 is grave.
        ASSERT_EQ(Font->StoreGlyph(
                      "A",
                      *MakeCharstring("A", {0, 600, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 300, 700,
                                            Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
                      false),
                  0);
        ASSERT_EQ(Font->StoreGlyph(
                      "grave",
                      *MakeCharstring("grave", {30, 300, Op{CS_HSBW}, 10, 600, Op{CS_RMOVETO}, 100,
                                                Op{CS_HLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
                      false),
                  0);
        // The operands are the accent's side bearing 30, its offset 150 200, then the base and
        // accent codes. A seac ends the glyph by itself, so the list holds two commands and no
        // endchar.
        auto p = MakeCharstring("", {0, 600, Op{CS_HSBW}, 30, 150, 200, 65, 193, Op{CS_SEAC}});
        ASSERT_EQ(ReadInto(R, Font.get(), *p), 0);
        ASSERT_EQ(L.size(), 2u);
        Seac = static_cast<SeacCommand*>(L[1]);
    }
    SeacCommand* Seac = nullptr;
};

TEST_F(CompositeTest, MovingTheCompositeMovesOnlyTheAccent) {
    auto base = Describe(Seac->BaseCommands);
    int16_t accentX = Seac->AccentCommands[1]->P1.x;
    Seac->SelectCommand();
    Transformer.ResetTransform();
    Transformer.SetMoveOffset(30, -10);
    Seac->TransformSelectedPoints();
    Transformer.ResetTransform();
    EXPECT_EQ(Seac->P0.x, 180);
    EXPECT_EQ(Seac->P0.y, 190);
    EXPECT_EQ(Seac->AccentCommands[1]->P1.x, accentX + 30);
    EXPECT_EQ(Describe(Seac->BaseCommands), base);
    // Only the offset changes: 150 + 30 = 180 and 200 - 10 = 190. The accent's side bearing and
    // both codes are written as they were read.
    EXPECT_EQ(Encoded(), Bytes({0, 600, Op{CS_HSBW}, 30, 180, 190, 65, 193, Op{CS_SEAC}}));
}

TEST_F(CompositeTest, DeletingTheCompositeLeavesAnEndchar) {
    Seac->SelectCommand();
    ASSERT_TRUE(DeleteSelectedCommand(Seac));
    // The seac was also the end of the glyph, so an endchar has to take its place; the count stays
    // at 2.
    ASSERT_EQ(L.size(), 2u);
    EXPECT_EQ(L[1]->Kind, KIND_ENDCHAR);
}

TEST_F(CompositeTest, DecomposingAppendsBaseWithoutItsEndcharThenAccent) {
    // The sizes are read up front because the composite leaves the list during the decomposition
    // and is gone after FreeRetired.
    size_t base = Seac->BaseCommands.size(), accent = Seac->AccentCommands.size();
    ASSERT_EQ(Seac->DecomposeSeac(), 0);
    EXPECT_LT(Seac->IndexInList(), 0);
    L.FreeRetired();
    // The hsbw counts 1, the base gives all but its endchar, and the accent gives everything. An
    // endchar left from the base would end the glyph before the accent is drawn.
    EXPECT_EQ(L.size(), 1 + base - 1 + accent);
    EXPECT_EQ(L.back()->Kind, KIND_ENDCHAR) << "the accent's endchar ends the list";
    EXPECT_NE(L[base - 1]->Kind, KIND_ENDCHAR);
}

TEST_F(CompositeTest, CloneCopiesBothComponents) {
    CommandCollection copies;
    Seac->CloneCommand(copies);
    ASSERT_EQ(copies.size(), 1u);
    auto* copy = static_cast<SeacCommand*>(copies[0]);
    EXPECT_EQ(Describe(copy->BaseCommands), Describe(Seac->BaseCommands));
    EXPECT_EQ(Describe(copy->AccentCommands), Describe(Seac->AccentCommands));
    EXPECT_EQ(copy->P0.x, 150);
}

TEST_F(CommandTest, GuidesAndZonesWriteNoBytes) {
    Read({0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    BluePairs blues;
    blues.Count = 1;
    blues.Pairs[0][0] = 480;
    blues.Pairs[0][1] = 500;
    // These references look into blues, and the zone works on the same data through ZonesOf, so
    // the checks further down see what dragging and deleting write back.
    int16_t& count = blues.Count;
    auto& pairs = blues.Pairs;
    Operands.PushOperand(480);
    Operands.PushOperand(20);
    // The zone takes its two operands from the stack as lower edge and height: 480 + 20 = 500. The
    // text puts the upper edge first.
    auto* zone = L.AtInsert(0, std::make_unique<BlueValueZone>(R, 0, ZonesOf(blues)));
    Operands.PushOperand(700);
    auto* ascender = L.AtInsert(0, std::make_unique<AscenderGuide>(R));
    EXPECT_EQ(Text(zone), "blue value\t 500 480");
    EXPECT_EQ(Text(ascender), "\xC2\xA7 Ascender     \t 700");
    EXPECT_EQ(Encoded(), Bytes({0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}}));
    EXPECT_EQ(zone->PutIntoSubr(4), -1);
    // Dragging the upper line below the lower one stores the pair in that order.
    zone->SelectCommand();
    zone->DragPart = 2;
    Transformer.ResetTransform();
    // The upper line goes from 500 to 460, below the lower one at 480. Unlike the two hsbw lines,
    // the pair is not sorted. FontMetricsChanged is cleared before the drag so that the 1 found
    // afterwards must come from it.
    Transformer.SetMoveOffset(0, -40);
    FontMetricsChanged = 0;
    zone->TransformSelectedPoints();
    Transformer.ResetTransform();
    EXPECT_EQ(pairs[0][0], 480);
    EXPECT_EQ(pairs[0][1], 460);
    EXPECT_EQ(FontMetricsChanged, 1);
    ASSERT_TRUE(DeleteSelectedCommand(zone));
    EXPECT_EQ(count, 0);
}

TEST_F(CommandTest, DeletingATemporaryGuideDropsItsEntry) {
    R.HTempGuides.Count = 3;
    R.HTempGuides.Positions[0] = 100;
    R.HTempGuides.Positions[1] = 200;
    R.HTempGuides.Positions[2] = 300;
    Operands.PushOperand(200);
    // The 1 is the guide's slot in HTempGuides. Deleting the guide closes the gap: 300 moves from
    // slot 2 to slot 1 and the count drops from 3 to 2.
    auto* guide = L.Insert(std::make_unique<HTempGuide>(R, 1));
    guide->SelectCommand();
    ASSERT_TRUE(DeleteSelectedCommand(guide));
    EXPECT_EQ(R.HTempGuides.Count, 2);
    EXPECT_EQ(R.HTempGuides.Positions[1], 300);
    EXPECT_TRUE(L.empty());
}

} // namespace

namespace {

TEST_F(CommandTest, DirectionsDeferToNeighboursAndEndOnZeroSubpaths) {
    Read({0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 0, 0, Op{CS_RLINETO}, 0, 0, Op{CS_RLINETO},
          Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    double angle = -1;
    // Every segment of this subpath has length zero, so no neighbour can supply a direction. The
    // search must then give up with -1 and not circle round the subpath.
    EXPECT_EQ(L[2]->SegmentDirection(angle), -1);
    EXPECT_EQ(L[2]->StartDirection(angle), -1);
    EXPECT_EQ(L[2]->CornerAngle(angle), -1);

    RecordWithCommands square;
    auto p = MakeCharstring("", {0, 500, Op{CS_HSBW}, 0, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 0, 0,
                                 Op{CS_RLINETO}, 100, Op{CS_VLINETO}, -100, Op{CS_HLINETO},
                                 Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    ASSERT_EQ(ReadInto(square.Record, nullptr, *p), 0);
    auto& s = square.Record.CommandList;
    // The zero line after the first side looks back to it and ahead to the next.
    ASSERT_EQ(s[3]->SegmentDirection(angle), 0);
    // SegmentDirection takes the angle from the side ahead, which goes up at 90 degrees, while
    // StartDirection takes it from the side behind, which goes right at 0.
    EXPECT_DOUBLE_EQ(angle, 90.0);
    ASSERT_EQ(s[3]->StartDirection(angle), 0);
    EXPECT_DOUBLE_EQ(angle, 0.0);
    // The corner at (100, 0) between a rightward and an upward side.
    Polar.SetOffsetRadii(10, 10);
    // The radii have to be set before this call, and the point is fetched only after it has
    // succeeded. Both coordinates must leave the corner, so the offset is diagonal, and its length
    // may differ from 10 by up to 5 because the result is in whole units.
    ASSERT_EQ(s[3]->ComputeOffsetPoint(), 0);
    int16_t x, y;
    s[3]->GetOffsetPoint(x, y);
    EXPECT_NE(x, 100);
    EXPECT_NE(y, 0);
    EXPECT_NEAR(std::hypot(x - 100, y), 10, 5);
}

} // namespace
