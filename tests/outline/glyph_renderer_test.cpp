// The glyph renderer on hand-built charstrings (every operator, Flex, seac,
// sbw, 5-byte numbers, div, the limits) and on every URW glyph compared
// with FreeType's outline of it.
#include "outline/glyph_renderer.h"

#include "font/font_files.h"
#include "font/type1_font.h"
#include "tests/font/charstring_builder.h"
#include "tests/outline/freetype_font.h"
#include "tests/support/test_env.h"

#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using tessaril_test::CsItem;
using tessaril_test::MakeCharstring;
using tessaril_test::Op;

namespace {

// Coordinates are widened to int and compared by a defaulted ==, so that whole contours can be
// checked in one expression.
struct P {
    int x, y;
    bool operator==(const P&) const = default;
};

// Cuts the buffer's flat point array into contours: Points holds them end to end and
// ContourPointCounts gives each length, so the index runs on across contours. Counts of 4 and 3
// give points 0..3 and 4..6. Points of a contour that was not counted are not returned.
std::vector<std::vector<P>> Contours(const OutlineBuffer& b) {
    std::vector<std::vector<P>> out;
    int at = 0;
    for (int c = 0; c < b.ContourCount; ++c) {
        std::vector<P> pts;
        for (int i = 0; i < b.ContourPointCounts[c]; ++i, ++at)
            pts.push_back(P{b.Points[at].x, b.Points[at].y});
        out.push_back(pts);
    }
    return out;
}

// Programs go from item lists through MakeCharstring into the font, or straight to the renderer,
// and the result lands in one shared buffer. Members are built in the order they are declared, so
// record and font must stay above the renderer that is made from them. Each render fills the
// buffer anew, so a test that compares two drawings has to copy the first out with Contours.
class RendererTest : public testing::Test {
  protected:
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForNew(record);
    OutlineBuffer buffer;
    GlyphRenderer renderer{record, *font};

    // The bodies are bare returns, so whatever subroutines 0, 1 and 2 do for Flex must come from
    // their numbers. They also fix the numbering: the first subroutine a test adds is 4.
    void SetUp() override {
        // Subroutines 0..3 as every font carries them.
        for (int i = 0; i < 4; ++i)
            AddSubr({Op{CS_RETURN}});
    }
    void AddGlyph(const std::string& name, std::initializer_list<CsItem> items) {
        ASSERT_EQ(font->StoreGlyph(name, *MakeCharstring(name, items), false), 0);
    }
    // Appends at SubrCount, so a subroutine's number follows from the order of the calls, and a
    // test must add them in the order its charstrings expect.
    void AddSubr(std::initializer_list<CsItem> items) {
        ASSERT_EQ(font->StoreSubr(font->SubrCount, *MakeCharstring("", items)), 0);
    }
    int Render(const std::string& name, int flatness = 10, uint8_t eighths = 0) {
        buffer.BufferGlyphName = name;
        return renderer.RenderGlyph(record, buffer, flatness, eighths);
    }
    // Draws a program that is not stored in the font; its subroutine calls still reach the font's
    // own table.
    int RenderItems(std::initializer_list<CsItem> items, int flatness = 10) {
        return renderer.RenderProgram(record, buffer, flatness, 0, *MakeCharstring("", items));
    }
};

// The side bearing 50 is the starting x, and closepath repeats the first point, so two lines give
// four points. With eighths set to 1 the coordinates are multiplied by 8 (150 becomes 1200), but
// the advance width stays in font units.
TEST_F(RendererTest, SquareInFontUnitsAndInEighths) {
    AddGlyph("sq", {50, 500, Op{CS_HSBW}, 0, 0, Op{CS_RMOVETO}, 100, 0, Op{CS_RLINETO}, 0, 100,
                    Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    ASSERT_EQ(Render("sq"), 0);
    EXPECT_EQ(buffer.AdvanceWidth, 500);
    auto c = Contours(buffer);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], (std::vector<P>{{50, 0}, {150, 0}, {150, 100}, {50, 0}}));
    ASSERT_EQ(Render("sq", 10, 1), 0);
    EXPECT_EQ(buffer.AdvanceWidth, 500);
    EXPECT_EQ(Contours(buffer)[0], (std::vector<P>{{400, 0}, {1200, 0}, {1200, 800}, {400, 0}}));
    ASSERT_EQ(Render("sq", 10, 2), 0); // only 1 means eighths
    EXPECT_EQ(Contours(buffer)[0][1], (P{150, 0}));
}

TEST_F(RendererTest, MissingGlyphAndOpenContours) {
    EXPECT_EQ(Render("nothere"), -1);
    // The width of -1 sets a missing glyph apart from an empty program, which gives 0.
    EXPECT_EQ(buffer.AdvanceWidth, -1);
    EXPECT_EQ(buffer.ContourCount, 0);
    // Endchar closes an open contour; a charstring that just stops does not.
    ASSERT_EQ(RenderItems({0, 300, Op{CS_HSBW}, 10, 10, Op{CS_RMOVETO}, 50, Op{CS_HLINETO}, 50,
                           Op{CS_VLINETO}, Op{CS_ENDCHAR}}),
              0);
    EXPECT_EQ(buffer.ContourCount, 1);
    EXPECT_EQ(Contours(buffer)[0].back(), (P{10, 10}));
    // Without endchar the contour is not counted, yet the call succeeds and the width that hsbw
    // set is kept.
    ASSERT_EQ(RenderItems({0, 300, Op{CS_HSBW}, 10, 10, Op{CS_RMOVETO}, 50, Op{CS_HLINETO}}), 0);
    EXPECT_EQ(buffer.ContourCount, 0);
    EXPECT_EQ(buffer.AdvanceWidth, 300);
    // An empty program (only the lenIV bytes) draws nothing.
    GlyphProgram empty("", 10);
    for (int i = 0; i < LEN_IV; ++i)
        empty.AppendProgramByte(0);
    // The render before left a width of 300, so the 0 below shows that a render resets the width
    // even when no hsbw follows.
    EXPECT_EQ(renderer.RenderProgram(record, buffer, 10, 0, empty), 0);
    EXPECT_EQ(buffer.ContourCount, 0);
    EXPECT_EQ(buffer.AdvanceWidth, 0);
}

// The first move still shifts the current point, since the second is relative to it: 500 - 490 =
// 10. Its own point must be dropped once another move follows, or the contour would begin at (500,
// 500).
TEST_F(RendererTest, AMovetoAfterAMovetoLeavesNoStrayPoint) {
    ASSERT_EQ(
        RenderItems({0, 300, Op{CS_HSBW}, 500, 500, Op{CS_RMOVETO}, -490, -490, Op{CS_RMOVETO}, 50,
                     0, Op{CS_RLINETO}, 0, 50, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
        0);
    ASSERT_EQ(buffer.ContourCount, 1);
    EXPECT_EQ(Contours(buffer)[0], (std::vector<P>{{10, 10}, {60, 10}, {60, 60}, {10, 10}}));
}

TEST_F(RendererTest, CurvesOfEveryFormEndOnTheirEndPoints) {
    // From (100, 0): rrcurveto to (200, 0), vhcurveto to (350, 150),
    // hvcurveto back to (200, 0).
    ASSERT_EQ(RenderItems({0,
                           600,
                           Op{CS_HSBW},
                           100,
                           0,
                           Op{CS_RMOVETO},
                           0,
                           100,
                           100,
                           0,
                           0,
                           -100,
                           Op{CS_RRCURVETO},
                           100,
                           50,
                           50,
                           100,
                           Op{CS_VHCURVETO},
                           -100,
                           -50,
                           -50,
                           -100,
                           Op{CS_HVCURVETO},
                           Op{CS_CLOSEPATH},
                           Op{CS_ENDCHAR}}),
              0);
    auto c = Contours(buffer);
    ASSERT_EQ(c.size(), 1u);
    const auto& pts = c[0];
    // Each curve gives at least seven midpoints and its end.
    ASSERT_GE(pts.size(), 1u + 3 * 8 + 1);
    // std::find stops at the first match, so (200, 0) is found as the end of the first curve
    // although the third ends there too. A missing point gives pts.size().
    auto index = [&](P p) { return std::find(pts.begin(), pts.end(), p) - pts.begin(); };
    EXPECT_EQ(pts.front(), (P{100, 0}));
    auto first = index({200, 0}), second = index({350, 150});
    EXPECT_LT(first, second);
    EXPECT_EQ(pts[pts.size() - 2], (P{200, 0}));
    EXPECT_EQ(pts.back(), (P{100, 0}));
    // At t = 0.5 a cubic is (p0 + 3 p1 + 3 p2 + p3) / 8: the first curve gives (150, 75), the
    // second (237.5, 112.5), which rounds to (238, 113).
    EXPECT_NE(index({150, 75}), static_cast<long>(pts.size()));  // the first curve's middle
    EXPECT_NE(index({238, 113}), static_cast<long>(pts.size())); // the second curve's middle
}

TEST_F(RendererTest, NegativeCoordinatesRoundLikePositiveOnes) {
    // A curve and its mirror image give mirrored points: rounding is the
    // same on both sides of zero, and 0 stays 0.
    auto glyph = [&](int s) {
        // s flips x alone. Rounding by adding a half and taking the floor would send 2.5 to 3 but
        // -2.5 to -2, and mirrored x values could then differ by one.
        RenderItems({0, 0, Op{CS_HSBW}, 0, 0, Op{CS_RMOVETO}, s * 13, 7, s * 21, 29, s * 37, -41,
                     Op{CS_RRCURVETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
        return Contours(buffer);
    };
    auto right = glyph(1), left = glyph(-1);
    ASSERT_EQ(right.size(), 1u);
    ASSERT_EQ(right[0].size(), left[0].size());
    for (size_t i = 0; i < right[0].size(); ++i) {
        EXPECT_EQ(right[0][i].x, -left[0][i].x) << i;
        EXPECT_EQ(right[0][i].y, left[0][i].y) << i;
    }
    EXPECT_EQ(left[0][0], (P{0, 0}));
}

// 4096 units are 32768 eighths, one more than int16_t holds. The curve has its top at t = 0.5,
// where y is 3/4 of 9000 = 6750 and x is 0, so a wrapped value can show up as a y outside 0..6750.
TEST_F(RendererTest, CoordinatesBeyond4096UnitsDoNotWrap) {
    ASSERT_EQ(RenderItems({0, 0, Op{CS_HSBW}, -6000, 0, Op{CS_RMOVETO}, 0, 9000, 12000, 0, 0, -9000,
                           Op{CS_RRCURVETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
              0);
    auto c = Contours(buffer);
    ASSERT_EQ(c.size(), 1u);
    for (size_t i = 1; i < c[0].size(); ++i) {
        EXPECT_GE(c[0][i].y, 0);
        EXPECT_LE(c[0][i].y, 6750);
    }
    EXPECT_NE(std::find(c[0].begin(), c[0].end(), P{0, 6750}), c[0].end());
    EXPECT_EQ(c[0][c[0].size() - 2], (P{6000, 0}));
}

TEST_F(RendererTest, DivGivesARealResultAndZeroLeavesTheDividend) {
    ASSERT_EQ(RenderItems({0,
                           0,
                           Op{CS_HSBW},
                           0,
                           0,
                           Op{CS_RMOVETO},
                           7,
                           2,
                           Op{CS_DIV},
                           0,
                           Op{CS_RLINETO},
                           7,
                           2,
                           Op{CS_DIV},
                           0,
                           Op{CS_RLINETO},
                           0,
                           9,
                           0,
                           Op{CS_DIV},
                           Op{CS_RLINETO},
                           Op{CS_CLOSEPATH},
                           Op{CS_ENDCHAR}}),
              0);
    // 3.5 rounds half away from zero; two of them make exactly 7.
    EXPECT_EQ(Contours(buffer)[0], (std::vector<P>{{0, 0}, {4, 0}, {7, 0}, {7, 9}, {0, 0}}));
}

// The first of the seven moves goes to a reference point that is not drawn: (50, 0) and (-50, 10)
// together give the first control offset (0, 10). The other five are used as they stand. The 300
// and 100 before subroutine 0 are the absolute end point, which the moves reach as well: 100 + 50
// - 50 + 5 * 40 = 300.
TEST_F(RendererTest, FlexDrawsItsTwoCurves) {
    // The Flex mechanism: subr 1, seven rmoveto pairs each with subr 2, then
    // height, end x, end y and subr 0; a height below the threshold is still two curves.
    std::initializer_list<CsItem> flex = {0,
                                          500,
                                          Op{CS_HSBW},
                                          100,
                                          100,
                                          Op{CS_RMOVETO},
                                          1,
                                          Op{CS_CALLSUBR},
                                          50,
                                          0,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          -50,
                                          10,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          40,
                                          0,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          40,
                                          -10,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          40,
                                          -10,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          40,
                                          0,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          40,
                                          10,
                                          Op{CS_RMOVETO},
                                          2,
                                          Op{CS_CALLSUBR},
                                          5,
                                          300,
                                          100,
                                          0,
                                          Op{CS_CALLSUBR},
                                          Op{CS_CLOSEPATH},
                                          Op{CS_ENDCHAR}};
    ASSERT_EQ(RenderItems(flex), 0);
    auto flexed = Contours(buffer);
    // Two plain rrcurvetos with the same offsets must match point for point, so the moves inside
    // Flex may not start contours of their own.
    ASSERT_EQ(RenderItems({0,
                           500,
                           Op{CS_HSBW},
                           100,
                           100,
                           Op{CS_RMOVETO},
                           0,
                           10,
                           40,
                           0,
                           40,
                           -10,
                           Op{CS_RRCURVETO},
                           40,
                           -10,
                           40,
                           0,
                           40,
                           10,
                           Op{CS_RRCURVETO},
                           Op{CS_CLOSEPATH},
                           Op{CS_ENDCHAR}}),
              0);
    EXPECT_EQ(flexed, Contours(buffer));
    EXPECT_EQ(CharstringReadMode, 1);
}

TEST_F(RendererTest, SeacDrawsBaseAndShiftedAccent) {
    AddGlyph("A", {20, 600, Op{CS_HSBW}, 0, 0, Op{CS_RMOVETO}, 100, Op{CS_HLINETO}, 100,
                   Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    AddGlyph("acute", {30, 300, Op{CS_HSBW}, 0, 500, Op{CS_RMOVETO}, 50, Op{CS_HLINETO}, 50,
                       Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    // Codes 65 and 194 are A and acute in StandardEncoding. The accent is shifted by the
    // composite's side bearing plus adx minus asb, 20 + 150 - 30 = 140, and its own hsbw adds 30
    // again, so it starts at x = 170. The base contour comes first.
    AddGlyph("Aacute", {20, 600, Op{CS_HSBW}, 30, 150, 200, 65, 194, Op{CS_SEAC}});
    LastSeacBaseName.clear();
    ASSERT_EQ(Render("Aacute"), 0);
    EXPECT_EQ(buffer.AdvanceWidth, 600);
    auto c = Contours(buffer);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], (std::vector<P>{{20, 0}, {120, 0}, {120, 100}, {20, 0}}));
    EXPECT_EQ(c[1][0], (P{20 + 150, 500 + 200}));
    EXPECT_EQ(LastSeacBaseName, "A");
    EXPECT_EQ(LastSeacAccentName, "acute");
    EXPECT_EQ(LastSeacAccentX, 150 + 20 - 30);
    EXPECT_EQ(LastSeacAccentY, 200);

    // A seac inside a seac component is an error of that glyph.
    AddGlyph("B", {0, 600, Op{CS_HSBW}, 0, 0, 0, 65, 194, Op{CS_SEAC}});
    // B works as a composite by itself, but as the base of Bacute it brings a second seac into the
    // same drawing.
    AddGlyph("Bacute", {0, 600, Op{CS_HSBW}, 0, 0, 0, 66, 194, Op{CS_SEAC}});
    EXPECT_EQ(Render("Bacute"), CS_ERROR_NESTED_SEAC);
}

// sbw takes both bearings and both widths, so y starts at 30, which hsbw cannot express. The
// advance is the third operand, 700.
TEST_F(RendererTest, SbwSetsBothSideBearings) {
    ASSERT_EQ(RenderItems({20, 30, 700, 0, Op{CS_SBW}, 0, 0, Op{CS_RMOVETO}, 10, 0, Op{CS_RLINETO},
                           0, 10, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
              0);
    EXPECT_EQ(buffer.AdvanceWidth, 700);
    EXPECT_EQ(Contours(buffer)[0][0], (P{20, 30}));
}

TEST_F(RendererTest, SubroutinesHintsAndTheirLimits) {
    AddSubr({40, 0, Op{CS_RLINETO}, Op{CS_RETURN}});                     // 4
    AddSubr({5, Op{CS_CALLSUBR}, Op{CS_RETURN}});                        // 5 calls itself
    AddSubr({0, 10, Op{CS_HSTEM}, 20, 30, Op{CS_VSTEM}, Op{CS_RETURN}}); // 6: hints only
    // For othersubr 3 the 6 is the argument, 1 the argument count and 3 the number; pop brings the
    // 6 back for callsubr. The hints must leave no point, so the outline is the line from
    // subroutine 4, the line up and the closing point.
    ASSERT_EQ(
        RenderItems({0, 0, Op{CS_HSBW}, 0, 0, Op{CS_RMOVETO}, 4, Op{CS_CALLSUBR},
                     // hint replacement: subr 6 through othersubr 3
                     6, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}, Op{CS_DOTSECTION},
                     0, 40, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
        0);
    EXPECT_EQ(Contours(buffer)[0], (std::vector<P>{{0, 0}, {40, 0}, {40, 40}, {0, 0}}));
    // A subroutine that calls itself has to end in an error and not exhaust the stack. The font
    // holds subroutines 0..6 at this point, so 77 and -1 probe both ends of the index check.
    EXPECT_EQ(RenderItems({0, 0, Op{CS_HSBW}, 5, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}}),
              CS_ERROR_SUBR_DEPTH);
    EXPECT_EQ(RenderItems({0, 0, Op{CS_HSBW}, 77, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}}),
              CS_ERROR_BAD_SUBR);
    EXPECT_EQ(RenderItems({0, 0, Op{CS_HSBW}, -1, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}}),
              CS_ERROR_BAD_SUBR);
}

TEST_F(RendererTest, BlendOthersubrsTakeMasterSeven) {
    std::initializer_list<CsItem> items = {0,
                                           0,
                                           Op{CS_HSBW},
                                           100,
                                           1,
                                           2,
                                           3,
                                           4,
                                           5,
                                           6,
                                           7,
                                           8,
                                           14,
                                           Op{CS_CALLOTHERSUBR},
                                           0,
                                           Op{CS_RMOVETO},
                                           10,
                                           10,
                                           Op{CS_RLINETO},
                                           Op{CS_CLOSEPATH},
                                           Op{CS_ENDCHAR}};
    // No pop follows callothersubr: the result 106 is on the stack at once and joins the 0 as the
    // operands of rmoveto.
    ASSERT_EQ(RenderItems(items), 0);
    // One result: base 100, seven deltas 1..7 for masters 2..8, then the
    // argument count 8: the result is the base plus master 7's delta, 6.
    EXPECT_EQ(Contours(buffer)[0][0], (P{106, 0}));
}

TEST_F(RendererTest, BuffersStopAtTheirLimitsAndSaySo) {
    // 1000 lines in a subroutine, called 9 times: more than 8001 points.
    CharstringEncoder enc;
    for (int i = 0; i < 1000; ++i) {
        enc.EncodeNumber(1);
        enc.EncodeNumber(0);
        enc.EncodeOperator(CS_RLINETO);
    }
    enc.EncodeOperator(CS_RETURN);
    GlyphProgram lines("", enc.EncodedCount);
    ASSERT_EQ(enc.StoreEncoded(lines), 0);
    ASSERT_EQ(font->StoreSubr(4, lines), 0);
    // The first contour fits: start, 1000 lines, one more line and the closing point make 1003.
    // The second would need 1 + 8 * 1000 points on top, more than 9000 in all, and meets the limit
    // while still open, so it is not counted.
    ASSERT_EQ(RenderItems({0,
                           0,
                           Op{CS_HSBW},
                           0,
                           0,
                           Op{CS_RMOVETO},
                           4,
                           Op{CS_CALLSUBR},
                           0,
                           1,
                           Op{CS_RLINETO},
                           Op{CS_CLOSEPATH},
                           0,
                           5,
                           Op{CS_RMOVETO},
                           4,
                           Op{CS_CALLSUBR},
                           4,
                           Op{CS_CALLSUBR},
                           4,
                           Op{CS_CALLSUBR},
                           4,
                           Op{CS_CALLSUBR},
                           4,
                           Op{CS_CALLSUBR},
                           4,
                           Op{CS_CALLSUBR},
                           4,
                           Op{CS_CALLSUBR},
                           4,
                           Op{CS_CALLSUBR},
                           Op{CS_CLOSEPATH},
                           Op{CS_ENDCHAR}}),
              RENDER_ERROR_BUFFER_FULL);
    EXPECT_EQ(buffer.ContourCount, 1); // the contour closed before the limit
    EXPECT_EQ(buffer.ContourPointCounts[0], 1003);
    EXPECT_LE(buffer.PointCount(), OUTLINE_MAX_POINTS);

    // 300 small contours: more than 256.
    AddSubr({5, 0, Op{CS_RMOVETO}, 1, 0, Op{CS_RLINETO}, 0, 1, Op{CS_RLINETO}, Op{CS_CLOSEPATH},
             Op{CS_RETURN}}); // 5
    CharstringEncoder g;
    g.EncodeNumber(0);
    g.EncodeNumber(0);
    g.EncodeOperator(CS_HSBW);
    // Each contour has just four points, so 256 of them use 1024, and it is the contour limit, not
    // the point limit, that stops this render.
    for (int i = 0; i < 300; ++i) {
        g.EncodeNumber(5);
        g.EncodeOperator(CS_CALLSUBR);
    }
    g.EncodeOperator(CS_ENDCHAR);
    GlyphProgram many("", g.EncodedCount);
    ASSERT_EQ(g.StoreEncoded(many), 0);
    EXPECT_EQ(renderer.RenderProgram(record, buffer, 10, 0, many), RENDER_ERROR_BUFFER_FULL);
    EXPECT_EQ(buffer.ContourCount, OUTLINE_MAX_CONTOURS);
}

// Entry 0 halves x: 50 becomes 25, 150 becomes 75 and the width 500 becomes 250, while y is kept.
// The record is changed after the fixture made the renderer, so the matrix has to be read when
// drawing and not when the renderer is constructed.
TEST_F(RendererTest, FontMatrixScalesPointsAndWidth) {
    record.IsStandardMatrix = 0;
    record.MatrixPermille[0] = 500;
    record.MatrixPermille[3] = 1000;
    AddGlyph("sq", {50, 500, Op{CS_HSBW}, 0, 0, Op{CS_RMOVETO}, 100, 0, Op{CS_RLINETO}, 0, 100,
                    Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    ASSERT_EQ(Render("sq"), 0);
    EXPECT_EQ(buffer.AdvanceWidth, 250);
    EXPECT_EQ(Contours(buffer)[0], (std::vector<P>{{25, 0}, {75, 0}, {75, 100}, {25, 0}}));
}

// --- against FreeType, on the real fonts ---

struct FtContour {
    // Off-curve control points are left out, since a flattened outline need not pass near them.
    std::vector<P> onCurve;
    // The extent of the curve itself, not of its control points.
    FT_BBox box{};
};

// Loads one glyph unscaled, in font units, and splits its outline; a load error gives an empty
// list. The glyph stays in the face's slot, where the caller reads its advance, so that must
// happen before another glyph is loaded.
std::vector<FtContour> FreeTypeContours(FT_Face face, FT_UInt index) {
    std::vector<FtContour> out;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return out;
    const FT_Outline& o = face->glyph->outline;
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        FtContour fc;
        FT_Outline one{};
        int end = o.contours[c];
        // Each contour becomes an outline of its own that points into the glyph's arrays, because
        // FT_Outline_Get_BBox measures a whole outline. Its end index has to be counted from the
        // contour's own start: with ends 3 and 7, the second has start 4, four points and last =
        // 3.
        one.n_points = static_cast<short>(end - start + 1);
        one.n_contours = 1;
        one.points = o.points + start;
        one.tags = o.tags + start;
        short last = static_cast<short>(end - start);
        one.contours = &last;
        FT_Outline_Get_BBox(&one, &fc.box);
        for (int i = start; i <= end; ++i)
            if (o.tags[i] & 1)
                fc.onCurve.push_back(P{int(o.points[i].x), int(o.points[i].y)});
        out.push_back(fc);
        start = end + 1;
    }
    return out;
}

TEST(RendererAgainstFreeType, EveryUrwGlyphHasFreeTypesOutline) {
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    int fonts = 0, glyphs = 0, composites = 0;
    for (const std::filesystem::path& urwFont : tessaril_test::UrwFonts()) {
        tessaril_test::ScratchFolder tmp("render");
        std::filesystem::path copy = tmp.Copy(urwFont);
        FT_Face face;
        ASSERT_EQ(FT_New_Face(lib, copy.c_str(), 0, &face), 0) << copy;
        EditRecord record;
        auto font = Type1Font::InitFontForNew(record);
        std::vector<std::string> names = tessaril_test::FillFontFromFreeType(face, *font);
        GlyphRenderer renderer(record, *font);
        OutlineBuffer buffer;
        ++fonts;
        // names follows FreeType's glyph order, so gi serves both sides. Glyphs that did not fit
        // have an empty name, which keeps the indices in step, and are skipped.
        for (FT_UInt gi = 0; gi < names.size(); ++gi) {
            if (names[gi].empty())
                continue;
            buffer.BufferGlyphName = names[gi];
            // Left over from an earlier glyph, this name would make a plain glyph count as a
            // composite.
            LastSeacBaseName.clear();
            ASSERT_EQ(renderer.RenderGlyph(record, buffer, 4, 0), 0) << names[gi];
            composites += !LastSeacBaseName.empty();
            std::vector<FtContour> ft = FreeTypeContours(face, gi);
            // This has to be an ASSERT, because the loop below indexes our contours by FreeType's
            // count.
            ASSERT_EQ(buffer.ContourCount, static_cast<int>(ft.size()))
                << urwFont.filename() << " " << names[gi];
            EXPECT_EQ(buffer.AdvanceWidth, face->glyph->metrics.horiAdvance) << names[gi];
            auto ours = Contours(buffer);
            for (size_t c = 0; c < ft.size(); ++c) {
                int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
                for (P p : ours[c]) {
                    minX = std::min(minX, p.x);
                    minY = std::min(minY, p.y);
                    maxX = std::max(maxX, p.x);
                    maxY = std::max(maxY, p.y);
                }
                const FT_BBox& b = ft[c].box;
                // One unit is allowed because our points are rounded to whole units and a
                // flattened curve can stop short of its true extreme.
                EXPECT_LE(std::abs(minX - int(b.xMin)), 1) << names[gi] << " contour " << c;
                EXPECT_LE(std::abs(minY - int(b.yMin)), 1) << names[gi] << " contour " << c;
                EXPECT_LE(std::abs(maxX - int(b.xMax)), 1) << names[gi] << " contour " << c;
                EXPECT_LE(std::abs(maxY - int(b.yMax)), 1) << names[gi] << " contour " << c;
                // The search runs from FreeType's points to ours, since our contour also holds the
                // samples between them, which have no partner there.
                for (P q : ft[c].onCurve) {
                    bool near = std::any_of(ours[c].begin(), ours[c].end(), [&](P p) {
                        return std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1;
                    });
                    EXPECT_TRUE(near)
                        << names[gi] << " contour " << c << " point " << q.x << "," << q.y;
                    if (!near)
                        break;
                }
            }
            ++glyphs;
            // HasFailure stays true once set, so the first bad glyph ends both loops, and the face
            // and library are still released on the way out.
            if (HasFailure())
                break;
        }
        FT_Done_Face(face);
        if (HasFailure())
            break;
    }
    FT_Done_FreeType(lib);
    // Without these counts a run that finds no fonts, or skips their glyphs, would pass.
    EXPECT_EQ(fonts, 35);
    EXPECT_GT(glyphs, 10000);
    std::cout << glyphs << " glyphs of " << fonts << " fonts, " << composites << " seac\n";
}

TEST(RendererAgainstFreeType, FontsOpenedFromTheirFilesDrawAsFreeTypeReadsThem) {
    // Our own PFB reading, then the renderer, against the charstrings as
    // FreeType decrypted them (which the test above holds to FreeType's outlines).
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    int fonts = 0;
    for (const std::filesystem::path& urwFont : tessaril_test::UrwFonts()) {
        tessaril_test::ScratchFolder tmp("opened");
        std::filesystem::path pfb = tmp.Copy(urwFont);
        // The matching PFM is placed beside the PFB, as LoadFontFiles is given just the one path.
        tmp.Copy(tessaril_test::FixturePath("urw-pfm/" + urwFont.stem().string() + ".pfm"));
        EditRecord record;
        auto opened = Type1Font::InitFontForFile(record); // makes its own dictionary
        // ParseFont is handed no path, so the files must be loaded into the font first.
        ASSERT_EQ(LoadFontFiles(*opened, pfb.string()), 0) << pfb;
        std::string message;
        ASSERT_EQ(ParseFont(*opened, message), 0) << message;

        FT_Face face;
        ASSERT_EQ(FT_New_Face(lib, pfb.c_str(), 0, &face), 0);
        EditRecord ftRecord;
        auto fed = Type1Font::InitFontForNew(ftRecord);
        std::vector<std::string> names = tessaril_test::FillFontFromFreeType(face, *fed);
        FT_Done_Face(face);

        GlyphRenderer ours(record, *opened), theirs(ftRecord, *fed);
        OutlineBuffer a, b;
        int compared = 0;
        for (const std::string& name : names) {
            // Names absent from the opened font are passed over here; the count after the loop
            // keeps that from hiding a font that was hardly read.
            if (name.empty() || opened->IndexOfGlyph(name) < 0)
                continue;
            a.BufferGlyphName = b.BufferGlyphName = name;
            // Both sides use the same renderer, so the points must agree exactly, and eighths make
            // the comparison finer than whole units.
            ASSERT_EQ(ours.RenderGlyph(record, a, 10, 1), 0) << name;
            ASSERT_EQ(theirs.RenderGlyph(ftRecord, b, 10, 1), 0) << name;
            ASSERT_EQ(Contours(a), Contours(b)) << urwFont.filename() << " " << name;
            EXPECT_EQ(a.AdvanceWidth, b.AdvanceWidth) << name;
            ++compared;
        }
        EXPECT_GT(compared, 100) << urwFont.filename();
        ++fonts;
    }
    FT_Done_FreeType(lib);
    EXPECT_EQ(fonts, 35);
}

TEST(RendererAgainstFreeType, SeacCompositesDrawWhereFreeTypeDrawsThem) {
    // A new font with a base, an accent and seac composites, written as a
    // PFB and drawn by both.
    EditRecord record;
    auto font = Type1Font::InitFontForNew(record); // makes its own dictionary
    tessaril_test::ScratchFolder dir("seac");
    std::string path = (dir.path() / "NoName1.pfb").string();
    ASSERT_EQ(InitNewFont(*font, path, 1), 0);
    auto add = [&](const std::string& name, std::initializer_list<CsItem> items) {
        ASSERT_EQ(font->StoreGlyph(name, *MakeCharstring(name, items), false), 0);
    };
    add("A", {20, 600, Op{CS_HSBW}, 0, 0, Op{CS_RMOVETO}, 300, Op{CS_HLINETO}, 400, Op{CS_VLINETO},
              Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    add("acute", {40, 300, Op{CS_HSBW}, 0, 500, Op{CS_RMOVETO}, 100, Op{CS_HLINETO}, 80,
                  Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    add("grave", {-15, 300, Op{CS_HSBW}, 0, 500, Op{CS_RMOVETO}, 90, Op{CS_HLINETO}, 70,
                  Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    // Side bearings as well-formed composites have them: the composite's
    // that of its base, asb that of the accent.
    add("Aacute", {20, 600, Op{CS_HSBW}, 40, 150, 30, 65, 194, Op{CS_SEAC}});
    // The accent starts at x = 20 - 60 = -40 and y = 500 - 45 = 455; its bearing of -15 is given
    // as asb too, so the two cancel out.
    add("Agrave", {20, 650, Op{CS_HSBW}, -15, -60, -45, 65, 193, Op{CS_SEAC}});
    std::string message;
    ASSERT_EQ(WritePfbAndPfm(*font, path, path, message), 0) << message;

    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
    GlyphRenderer renderer(record, *font);
    OutlineBuffer buffer;
    for (const char* name : {"A", "acute", "grave", "Aacute", "Agrave"}) {
        FT_UInt gi = FT_Get_Name_Index(face, const_cast<char*>(name));
        ASSERT_NE(gi, 0u) << name;
        std::vector<FtContour> ft = FreeTypeContours(face, gi);
        buffer.BufferGlyphName = name;
        ASSERT_EQ(renderer.RenderGlyph(record, buffer, 10, 0), 0);
        auto ours = Contours(buffer);
        ASSERT_EQ(ours.size(), ft.size()) << name;
        for (size_t c = 0; c < ft.size(); ++c) {
            // Comparing first points is enough to show a misplaced accent, since a wrong shift
            // moves the whole contour. It relies on both sides listing the contours in the same
            // order.
            EXPECT_EQ(ours[c][0].x, ft[c].onCurve[0].x) << name << " contour " << c;
            EXPECT_EQ(ours[c][0].y, ft[c].onCurve[0].y) << name << " contour " << c;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

} // namespace
