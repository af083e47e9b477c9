// Charstrings read into outline commands and encoded back: every operator,
// flex, seac, hint replacement, sbw, five-byte numbers and div, and the
// errors that end a glyph.
#include "outline/charstring_reader.h"

#include "outline/curve_command.h"
#include "outline/glyph_renderer.h"
#include "outline/hint_commands.h"
#include "outline/line_commands.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

// Each test gets its own font, so a subroutine or glyph added in one test is not seen by another.
// Subroutines 0 to 5 and the glyphs "A" and "grave" are there before a test body runs, and the
// first subroutine a test adds therefore gets number 6.
class ReaderTest : public testing::Test {
  protected:
    // Must stay above Font: members are initialised in order of declaration, and Font's
    // initialiser takes this record.
    EditRecord FontRecord;
    std::unique_ptr<Type1Font> Font = Type1Font::InitFontForFile(FontRecord);

    // The order of the AddSubr calls is what gives the subroutines their numbers. Tests name 4 and
    // 5 directly in their charstrings, so a call inserted before them would change what those
    // charstrings draw.
    void SetUp() override {
        // Subroutines 0..3 as fonts carry them, then 4: a line, 5: a line and a curve.
        for (int i = 0; i < 4; ++i)
            AddSubr({Op{CS_RETURN}});
        // Written with rlineto although dy is 0. When the encoder expands this subroutine in place
        // it writes 100 hlineto instead, which lets a test tell a kept call from an expanded one.
        AddSubr({100, 0, Op{CS_RLINETO}, Op{CS_RETURN}});
        AddSubr({0, 50, Op{CS_RLINETO}, 10, 10, 20, 20, 30, 0, Op{CS_RRCURVETO}, Op{CS_RETURN}});
        // The side bearing 20 plus the move of 20 puts the first point at 40,0, and the two lines
        // go on to 340,700 and 640,0. The seac tests reach this glyph as character code 65.
        AddGlyph("A", {20, 600, Op{CS_HSBW}, 20, 0, Op{CS_RMOVETO}, 300, 700, Op{CS_RLINETO}, 300,
                       -700, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
        // Its first point is 40,600, made of the side bearing 30 and the move 10,600. The seac
        // tests reach it as character code 193 and expect both the 30 and the move in their
        // results.
        AddGlyph("grave", {30, 300, Op{CS_HSBW}, 10, 600, Op{CS_RMOVETO}, 100, Op{CS_HLINETO}, 50,
                           Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    }
    // SubrCallStack is shared by all readers, so it is emptied here in case a test stopped while
    // entries were still on it.
    void TearDown() override { SubrCallStack.ResetBoundedStack(); }
    // Appends by storing at the current SubrCount. The ASSERT inside leaves just this helper on
    // failure, and the calling test runs on with its later subroutine numbers shifted.
    void AddSubr(std::initializer_list<CsItem> items) {
        ASSERT_EQ(Font->StoreSubr(Font->SubrCount, *MakeCharstring("", items)), 0);
    }
    void AddGlyph(const std::string& name, std::initializer_list<CsItem> items) {
        ASSERT_EQ(Font->StoreGlyph(name, *MakeCharstring(name, items), false), 0);
    }
};

// The items member only refers to its array of values. That array lives as long as the cases array
// initialised with it, so a list must not be kept beyond the test.
struct RoundTripCase {
    const char* what;
    std::initializer_list<CsItem> items;
};

// Reading, encoding and reading again gives the same outline.
TEST_F(ReaderTest, EveryCaseEncodesBackToTheSameOutline) {
    // In the flex row the path starts at x 100, and the seven moves add up to 200,0, which gives
    // the absolute end point 300,0 handed to subroutine 0 after the height 50. The last row sits
    // on the limits of the number forms: 108 is the first value too large for one byte, 1131 the
    // last that fits two, and -1200 and 32000 need five.
    const RoundTripCase cases[] = {
        {"lines of every kind",
         {50, 500, Op{CS_HSBW}, 10, 20, Op{CS_RMOVETO}, 100, 50, Op{CS_RLINETO}, 80, Op{CS_HLINETO},
          -90, Op{CS_VLINETO}, 0, 0, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}},
        {"curves of every kind",
         {0,
          500,
          Op{CS_HSBW},
          100,
          Op{CS_HMOVETO},
          10,
          20,
          30,
          40,
          50,
          60,
          Op{CS_RRCURVETO},
          50,
          50,
          50,
          50,
          Op{CS_VHCURVETO},
          40,
          30,
          20,
          10,
          Op{CS_HVCURVETO},
          Op{CS_CLOSEPATH},
          Op{CS_ENDCHAR}}},
        {"moves of every kind and two subpaths",
         {0,
          400,
          Op{CS_HSBW},
          100,
          Op{CS_VMOVETO},
          50,
          Op{CS_HLINETO},
          Op{CS_CLOSEPATH},
          30,
          Op{CS_HMOVETO},
          50,
          Op{CS_VLINETO},
          Op{CS_CLOSEPATH},
          10,
          10,
          Op{CS_RMOVETO},
          5,
          5,
          Op{CS_RLINETO},
          Op{CS_ENDCHAR}}},
        {"stems, stem triples and dotsection",
         {20,
          500,
          Op{CS_HSBW},
          0,
          50,
          Op{CS_HSTEM},
          10,
          40,
          Op{CS_VSTEM},
          10,
          20,
          40,
          20,
          70,
          20,
          Op{CS_HSTEM3},
          5,
          10,
          30,
          10,
          60,
          10,
          Op{CS_VSTEM3},
          Op{CS_DOTSECTION},
          10,
          Op{CS_HMOVETO},
          10,
          Op{CS_VLINETO},
          Op{CS_DOTSECTION},
          Op{CS_CLOSEPATH},
          Op{CS_ENDCHAR}}},
        {"sbw with a vertical side bearing",
         {30, 40, 600, 0, Op{CS_SBW}, 0, 100, Op{CS_HSTEM}, 10, 10, Op{CS_RMOVETO}, 100,
          Op{CS_HLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}},
        {"div with real results and a zero divisor",
         {0, 1000, 3, Op{CS_DIV}, Op{CS_HSBW}, 7, 2, Op{CS_DIV}, -7, 2, Op{CS_DIV}, Op{CS_RMOVETO},
          50, 0, Op{CS_DIV}, Op{CS_HLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}},
        {"a flex",
         {0,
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
          50,
          300,
          0,
          0,
          Op{CS_CALLSUBR},
          -200,
          Op{CS_VLINETO},
          Op{CS_CLOSEPATH},
          Op{CS_ENDCHAR}}},
        {"hint replacement by a subroutine that draws",
         {0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}, 5, 1, 3,
          Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}, 100, Op{CS_VLINETO}, Op{CS_CLOSEPATH},
          Op{CS_ENDCHAR}}},
        {"subroutine calls, nested and repeated",
         {0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 4, Op{CS_CALLSUBR}, 5, Op{CS_CALLSUBR}, 5,
          Op{CS_CALLSUBR}, 4, Op{CS_CALLSUBR}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}},
        {"a seac composite", {20, 600, Op{CS_HSBW}, 30, 150, 200, 65, 193, Op{CS_SEAC}}},
        {"values beyond one byte",
         {-1200, 32000, Op{CS_HSBW}, 1131, -1131, Op{CS_RMOVETO}, 108, Op{CS_HLINETO}, -108,
          Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}},
    };
    // Outlines are compared here, not bytes, because the encoder may choose another spelling:
    // lines from a subroutine used for hint replacement or called twice in a row need not come
    // back as the same calls.
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto program = MakeCharstring("", c.items);
        // Two separate records, so nothing left by the first reading can make the second one look
        // right.
        RecordWithCommands first, second;
        ASSERT_EQ(ReadInto(first.Record, Font.get(), *program), 0);
        auto encoded = EncodeToProgram(first.Record.CommandList);
        ASSERT_EQ(ReadInto(second.Record, Font.get(), *encoded), 0);
        EXPECT_EQ(Describe(first.Record.CommandList), Describe(second.Record.CommandList));
        EXPECT_EQ(first.Record.SidebearingX, second.Record.SidebearingX);
        EXPECT_EQ(first.Record.AdvanceX, second.Record.AdvanceX);
        // Without this, two empty lists would count as equal and a reader that produced nothing
        // would pass.
        EXPECT_FALSE(Describe(first.Record.CommandList).empty());
    }
}

// Each hint set is read where it stands: the first at the head of the
// list (also from a subroutine reached through a replacement there), every
// later one at the point of replacement, its first stem marked; none of them
// under a subroutine chain. Every form is written back in place.
TEST_F(ReaderTest, HintSetsAreReadWhereTheyStandInEveryForm) {
    // 6, 7: hint sets; 8 and 9: hint replacement as URW fonts and some
    // others write it (the set follows in the caller, or its number comes
    // from the caller).
    AddSubr({0, 40, Op{CS_HSTEM}, Op{CS_RETURN}});
    // Two stems in one set, so the test can see that just the first of them is marked as the start
    // of the set.
    AddSubr({300, 40, Op{CS_HSTEM}, 5, 15, Op{CS_VSTEM}, Op{CS_RETURN}});
    // Pushes its own 3, so the call it ends in goes to subroutine 3, which returns at once. The
    // stems have to follow in the glyph after the call to 8.
    AddSubr({3, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}, Op{CS_RETURN}});
    // Pushes no number of its own and relies on one left by the caller. With 7 9 callsubr the 9 is
    // used up by the call, the 7 stays on the stack, passes through the othersubr and pop, and
    // subroutine 7 is called.
    AddSubr({1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}, Op{CS_RETURN}});
    // The plain replacement sequence with subroutine 3 as its target: it marks the point of
    // replacement and draws nothing itself.
    const std::vector<CsItem> replacement = {
        3, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}};
    // Puts the first set straight after hsbw and the later one between the two lines, so all cases
    // share one outline and differ just in how the hints are spelled.
    auto glyph = [](std::vector<CsItem> first, std::vector<CsItem> later) {
        std::vector<CsItem> g = {0, 500, Op{CS_HSBW}};
        g.insert(g.end(), first.begin(), first.end());
        g.insert(g.end(), {10, Op{CS_HMOVETO}, 100, Op{CS_HLINETO}});
        g.insert(g.end(), later.begin(), later.end());
        g.insert(g.end(), {100, Op{CS_VLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
        return g;
    };
    // The stems go in behind the replacement sequence, which is the form the encoder is expected
    // to write for a later set.
    std::vector<CsItem> inPlace = replacement;
    inPlace.insert(inPlace.end(), {300, 40, Op{CS_HSTEM}, 5, 15, Op{CS_VSTEM}});
    // Serves both as the last case and as the expected encoding of all four. The first set has no
    // replacement sequence before it, since it stands at the head of the glyph.
    const auto written = glyph({0, 40, Op{CS_HSTEM}}, inPlace);
    const struct {
        const char* what;
        std::vector<CsItem> items;
    } cases[] = {
        {"subroutine sets", glyph({6, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}},
                                  {7, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}})},
        {"sets after a replacement subroutine",
         glyph({8, Op{CS_CALLSUBR}, 0, 40, Op{CS_HSTEM}},
               {8, Op{CS_CALLSUBR}, 300, 40, Op{CS_HSTEM}, 5, 15, Op{CS_VSTEM}})},
        {"set numbers handed to a replacement subroutine",
         glyph({6, 9, Op{CS_CALLSUBR}}, {7, 9, Op{CS_CALLSUBR}})},
        {"sets in place", written},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordWithCommands r;
        ASSERT_EQ(ReadInto(r.Record, Font.get(), *MakeCharstring("", c.items)), 0);
        const CommandCollection& list = r.Record.CommandList;
        // The side bearing is 0,0, so stem positions appear unshifted: 300 with width 40 becomes
        // 300 to 340, and 5 with width 15 becomes 5 to 20.
        EXPECT_EQ(Describe(list), (std::vector<std::string>{
                                      "hsbw 0,0 500,0", "hstem 0,0 0,40", "move 10,0",
                                      "line 10,0 110,0", "hstem 0,300 0,340", "vstem 5,0 20,0",
                                      "line 110,0 110,100", "close 110,100 10,0", "endchar"}));
        std::vector<int> starts;
        for (OutlineCommand* command : list) {
            EXPECT_FALSE(command->InSubr()) << command->Name;
            // The name test keeps hsbw out of the list, which the cast alone may let through.
            if (auto* stem = dynamic_cast<StemCommand*>(command); stem && stem->Name != "hsbw")
                starts.push_back(stem->StartsHintSet);
        }
        // In order: the hstem at the head is unmarked, the hstem after the replacement starts a
        // set, and the vstem belongs to that same set.
        EXPECT_EQ(starts, (std::vector<int>{0, 1, 0}));
        // Whatever form was read, the bytes written are those of the in-place form, so the calls
        // to 6, 7, 8 and 9 are gone from the result.
        EXPECT_EQ(BodyBytes(*EncodeToProgram(list)), BodyBytes(*MakeCharstring("", written)));
    }
}

// Glyphs already in the shortest form come back byte for byte.
TEST_F(ReaderTest, CanonicalGlyphsComeBackByteForByte) {
    // A glyph belongs here only if the encoder would choose the same operators: hlineto or vlineto
    // for a line along an axis, sbw just where the side bearing has a height (40 here), and no
    // subroutine called twice in a row.
    const std::initializer_list<CsItem> cases[] = {
        {50,
         500,
         Op{CS_HSBW},
         0,
         40,
         Op{CS_HSTEM},
         10,
         30,
         Op{CS_VSTEM},
         10,
         20,
         Op{CS_RMOVETO},
         100,
         50,
         Op{CS_RLINETO},
         80,
         Op{CS_HLINETO},
         -90,
         Op{CS_VLINETO},
         Op{CS_CLOSEPATH},
         Op{CS_ENDCHAR}},
        {0,
         500,
         Op{CS_HSBW},
         100,
         Op{CS_HMOVETO},
         10,
         20,
         30,
         40,
         50,
         60,
         Op{CS_RRCURVETO},
         50,
         50,
         50,
         50,
         Op{CS_VHCURVETO},
         40,
         30,
         20,
         10,
         Op{CS_HVCURVETO},
         Op{CS_CLOSEPATH},
         Op{CS_ENDCHAR}},
        {30, 40, 600, 0, Op{CS_SBW}, 10, 10, Op{CS_RMOVETO}, 100, Op{CS_HLINETO}, Op{CS_CLOSEPATH},
         Op{CS_ENDCHAR}},
        {20, 600, Op{CS_HSBW}, 30, 150, 200, 65, 193, Op{CS_SEAC}},
        {0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 4, Op{CS_CALLSUBR}, 5, Op{CS_CALLSUBR},
         Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}},
        {0,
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
         50,
         300,
         0,
         0,
         Op{CS_CALLSUBR},
         Op{CS_CLOSEPATH},
         Op{CS_ENDCHAR}},
    };
    // Only numbers the cases in the trace output, as they have no names.
    int n = 0;
    for (const auto& items : cases) {
        SCOPED_TRACE(n++);
        auto program = MakeCharstring("", items);
        RecordWithCommands r;
        ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
        auto encoded = EncodeToProgram(r.Record.CommandList);
        EXPECT_EQ(BodyBytes(*encoded), BodyBytes(*program));
    }
}

// The leading bytes 139 and 239 are the one-byte forms of 0 and 100, 13 is hsbw, 12 12 is div, 5
// is rlineto and 14 is endchar. Keeping just 16 bits would turn both 65536 values into 0 and lose
// the expected x of 1.
TEST_F(ReaderTest, FiveByteNumbersKeepAll32Bits) {
    // 255 0 1 0 0 is 65536 and 255 255 255 255 156 is -100; 65536 / 65536 = 1.
    auto program = RawCharstring({139, 139 + 100, 13, 255, 0,   1,   0,   0,   255, 0, 1,
                                  0,   0,         12, 12,  255, 255, 255, 255, 156, 5, 14});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    auto d = Describe(r.Record.CommandList);
    // Stops the test before d[1] is read from a list that is too short.
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(d[1], "line 0,0 1,-100");
}

// 7/2 is 3.5 and gives 4, -7/2 is -3.5 and gives -4, so the first line ends at 4,-4. 50 divided by
// 0 stays 50, and the second line runs from x 4 to 54.
TEST_F(ReaderTest, DivRoundsHalvesAwayFromZeroAndKeepsTheDividendForZero) {
    auto program =
        MakeCharstring("", {0, 500, Op{CS_HSBW}, 7, 2, Op{CS_DIV}, -7, 2, Op{CS_DIV},
                            Op{CS_RLINETO}, 50, 0, Op{CS_DIV}, Op{CS_HLINETO}, Op{CS_ENDCHAR}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    auto d = Describe(r.Record.CommandList);
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(d[1], "line 0,0 4,-4");
    EXPECT_EQ(d[2], "line 4,-4 54,-4");
}

// hsbw and rmoveto find nothing and take zeros. rlineto finds one value, which is popped first as
// dy, and dx comes from the empty stack: the line goes to 0,30 and not to 30,0.
TEST_F(ReaderTest, EmptyStackPopsGiveZero) {
    auto program = MakeCharstring(
        "", {Op{CS_HSBW}, Op{CS_RMOVETO}, 30, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    EXPECT_EQ(Describe(r.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 0,0", "move 0,0", "line 0,0 0,30",
                                        "close 0,30 0,0", "endchar"}));
}

// The removed move still shifts the current point: it stays at 10,10, so 20 hmoveto leads to
// 30,10. closepath does not move the point either, so the last move starts from 30,20 and reaches
// 60,50. That last subpath is left open in the charstring, and the reader closes it before
// endchar.
TEST_F(ReaderTest, ClosepathRightAfterAMoveRemovesTheMove) {
    auto program = MakeCharstring("", {0, 500, Op{CS_HSBW}, 10, 10, Op{CS_RMOVETO},
                                       Op{CS_CLOSEPATH}, 20, Op{CS_HMOVETO}, 10, Op{CS_VLINETO}, 30,
                                       30, Op{CS_RMOVETO}, 10, Op{CS_HLINETO}, Op{CS_ENDCHAR}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    EXPECT_EQ(Describe(r.Record.CommandList),
              (std::vector<std::string>{"hsbw 0,0 500,0", "move 30,10", "line 30,10 30,20",
                                        "close 30,20 30,10", "move 60,50", "line 60,50 70,50",
                                        "close 70,50 60,50", "endchar"}));
}

// A glyph stored unchanged keeps the order of its stems.
TEST_F(ReaderTest, StemTriplesKeepTheirOrder) {
    auto program = MakeCharstring(
        "", {0, 500, Op{CS_HSBW}, 10, 20, 40, 20, 70, 20, Op{CS_VSTEM3}, Op{CS_ENDCHAR}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    auto& l = r.Record.CommandList;
    // One vstem3 becomes three separate stems, which with hsbw and endchar makes five commands.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[1]->P0.x, 10);
    EXPECT_EQ(l[2]->P0.x, 40);
    EXPECT_EQ(l[3]->P0.x, 70);
}

// Both calls draw the same line, but just the first line remembers subroutine 4. The second is
// read as an ordinary line with an empty chain.
TEST_F(ReaderTest, RepeatedSubroutineCallsKeepTheFirstInItsChain) {
    auto program = MakeCharstring("", {0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 4, Op{CS_CALLSUBR},
                                       4, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    auto& l = r.Record.CommandList;
    ASSERT_EQ(l.size(), 6u); // hsbw, move, line, line, closepath, endchar
    EXPECT_EQ(l[2]->SubrChain.StackCount(), 1);
    EXPECT_EQ(l[2]->SubrChain.BottomValue(), 4);
    EXPECT_TRUE(l[3]->SubrChain.StackIsEmpty());
    // Each call has to be taken off the shared stack again, or commands read later would carry a
    // chain they do not belong to.
    EXPECT_TRUE(SubrCallStack.StackIsEmpty());
    // Written back as one call, then the second line expanded.
    auto encoded = EncodeToProgram(l);
    // The closepath is not in the source program. It is the one the reader added for the open
    // subpath, and it is written out like any other command.
    auto expected = MakeCharstring("", {0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 4, Op{CS_CALLSUBR},
                                        100, Op{CS_HLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    EXPECT_EQ(BodyBytes(*encoded), BodyBytes(*expected));
}

// With 30 vlineto between them the two runs of subroutine 4 are apart, so both keep their calls
// and the program comes back unchanged, unlike two calls in direct succession.
TEST_F(ReaderTest, OrdinaryCommandBetweenTwoRunsMakesTheSecondCallAgain) {
    auto program =
        MakeCharstring("", {0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 4, Op{CS_CALLSUBR}, 30,
                            Op{CS_VLINETO}, 4, Op{CS_CALLSUBR}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    auto encoded = EncodeToProgram(r.Record.CommandList);
    EXPECT_EQ(BodyBytes(*encoded), BodyBytes(*program));
}

// 99 is deliberately not grave's side bearing. The result 30 can then come only from grave's own
// hsbw and not from the operand.
TEST_F(ReaderTest, SeacReadsBothComponentsWithTheCompositeMetrics) {
    auto program = MakeCharstring("", {20, 600, Op{CS_HSBW}, 99, 150, 200, 65, 193, Op{CS_SEAC}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    EXPECT_EQ(r.Record.IsCompositeFlag, 1);
    EXPECT_EQ(r.Record.SidebearingX, 20) << "the components' hsbw are dropped";
    EXPECT_EQ(r.Record.AdvanceX, 600);
    EXPECT_EQ(r.Record.SeacAsb, 30) << "the accent's own side bearing replaces the one read";
    EXPECT_EQ(SeacBaseName, "A");
    EXPECT_EQ(SeacAccentName, "grave");
    // Only hsbw and seac are in the main list. The commands of the two components are held in the
    // seac command's own lists, and the cast below relies on seac being at index 1.
    ASSERT_EQ(r.Record.CommandList.size(), 2u);
    auto* seac = static_cast<SeacCommand*>(r.Record.CommandList[1]);
    EXPECT_EQ(seac->P0.x, 150);
    EXPECT_EQ(seac->P0.y, 200);
    EXPECT_EQ(seac->BaseCommands.back()->Kind, KIND_ENDCHAR);
    // The accent's first move is from the composite's side-bearing point, then offset.
    EXPECT_EQ(seac->AccentCommands[0]->P1.x, 20 + 10 + 150);
    // 600 is the height of grave's own move and 200 the vertical offset given to seac.
    EXPECT_EQ(seac->AccentCommands[0]->P1.y, 600 + 200);
    std::string text;
    seac->WriteCommandText(text);
    EXPECT_EQ(text, "|seac A+grave 150 200\t");
}

// A reader that renders a glyph and takes the metrics of another before
// every rlineto, as a repaint inside a modal loop may while a glyph is read.
class InterruptedReader : public CharstringReader {
  public:
    // The base class takes the font by address while this class keeps a reference to the same
    // font, so the font must outlive the reader.
    InterruptedReader(EditRecord& record, Type1Font& font)
        : CharstringReader(record, &font), Fonts(font) {}

  protected:
    // The other work is done before the base class handles rlineto, while dx and dy still wait on
    // the operand stack. If rendering or the metrics lookup touched this reader's operands, the
    // line drawn afterwards would end at a wrong point.
    Step Operator(int op) override {
        if (op == CS_RLINETO) {
            EditRecord record;
            OutlineBuffer buffer;
            buffer.BufferGlyphName = "A";
            GlyphRenderer renderer(record, Fonts);
            EXPECT_EQ(renderer.RenderGlyph(record, buffer, 10, 0), 0);
            int16_t width = 0, sidebearing = 0;
            EXPECT_EQ(Fonts.GetGlyphMetrics("grave", width, sidebearing), 0);
        }
        return CharstringReader::Operator(op);
    }
    Type1Font& Fonts;
};

// The glyph reaches rlineto twice, once directly and once inside subroutine 4, so the interruption
// is also tried while a subroutine call is open.
TEST_F(ReaderTest, OtherInterpretationsInTheMiddleOfAGlyphLeaveItsOperandsAlone) {
    auto program =
        MakeCharstring("", {20, 600, Op{CS_HSBW}, 20, 0, Op{CS_RMOVETO}, 300, 700, Op{CS_RLINETO},
                            4, Op{CS_CALLSUBR}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    RecordWithCommands plain, interrupted;
    ASSERT_EQ(ReadInto(plain.Record, Font.get(), *program), 0);
    InterruptedReader reader(interrupted.Record, *Font);
    // This reader is driven by hand instead of through ReadInto, so it is reset here before it
    // reads.
    reader.ResetCharstringReader();
    ASSERT_EQ(reader.ReadCharstring(interrupted.Record.CommandList, *program), 0);
    EXPECT_EQ(Describe(interrupted.Record.CommandList), Describe(plain.Record.CommandList));
    // Checks the uninterrupted reading on its own, so that two equally wrong outlines cannot pass:
    // 20 + 20 gives the start 40, and adding 300,700 gives the end.
    EXPECT_EQ(Describe(plain.Record.CommandList)[2], "line 40,0 340,700");
}

// Code 194 is acute in the standard encoding, which the fixture does not add. The reading still
// succeeds, and with no accent to take a side bearing from, the operand 77 stays.
TEST_F(ReaderTest, MissingAccentKeepsTheSideBearingRead) {
    auto program = MakeCharstring("", {20, 600, Op{CS_HSBW}, 77, 150, 200, 65, 194, Op{CS_SEAC}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    EXPECT_EQ(r.Record.SeacAsb, 77);
}

TEST_F(ReaderTest, ErrorsEndTheGlyphAndAreReported) {
    // Valid as long as "A" is a simple glyph. It becomes a nested composite when its program is
    // stored under "A" further down.
    AddGlyph("nested", {0, 500, Op{CS_HSBW}, 0, 0, 0, 65, 193, Op{CS_SEAC}});
    // A subroutine calling itself.
    AddSubr({6, Op{CS_CALLSUBR}, Op{CS_RETURN}});
    // Subroutines 0 to 6 exist at this point, so -5 and 400 lie outside on either side, and 6
    // calls itself until the depth limit ends it. The last row uses character code 0 for both
    // parts and is expected to read without an error; the nesting error is checked after the loop.
    struct {
        const char* what;
        std::initializer_list<CsItem> items;
        int error;
    } cases[] = {
        {"negative subroutine",
         {0, 500, Op{CS_HSBW}, -5, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}},
         CS_ERROR_BAD_SUBR},
        {"subroutine past the last",
         {0, 500, Op{CS_HSBW}, 400, Op{CS_CALLSUBR}},
         CS_ERROR_BAD_SUBR},
        {"endless recursion", {0, 500, Op{CS_HSBW}, 6, Op{CS_CALLSUBR}}, CS_ERROR_SUBR_DEPTH},
        {"seac in a seac component", {0, 500, Op{CS_HSBW}, 0, 0, 0, 0, 0, Op{CS_SEAC}}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto program = MakeCharstring("", c.items);
        RecordWithCommands r;
        EXPECT_EQ(ReadInto(r.Record, Font.get(), *program), c.error);
    }
    // A composite whose base glyph is itself a composite.
    Font->StoreGlyph("A", *Font->FindGlyphProgram("nested"), false);
    // "A" now holds a seac whose base is code 65, which is "A" itself. Only the refusal of a seac
    // within a component keeps this from going round for ever.
    auto composite = MakeCharstring("", {0, 500, Op{CS_HSBW}, 0, 0, 0, 65, 193, Op{CS_SEAC}});
    RecordWithCommands r;
    EXPECT_EQ(ReadInto(r.Record, Font.get(), *composite), CS_ERROR_NESTED_SEAC);
    // The flag has to be back at 0 even though the component failed, so the record is not left as
    // if it were still inside one.
    EXPECT_EQ(r.Record.ReadingComponent, 0);
}

} // namespace

namespace {

// Random byte strings, operators and numbers mixed, never crash the reader
// or the encoder, and what was encoded reads again.
TEST_F(ReaderTest, RandomCharstringsReadSafelyAndEncodeBack) {
    // A fixed seed gives the same 3000 programs on every run, so the round number in a failure
    // trace is enough to find the program again.
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps without harm here. The result is taken from the upper bits and
    // lies between 0 and 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        auto program = std::make_unique<GlyphProgram>("", 200);
        // Fills the LEN_IV lead bytes that stand before a Type 1 charstring's program, so the
        // random bytes begin where the program does.
        for (int i = 0; i < LEN_IV; ++i)
            program->AppendProgramByte(0);
        int length = 1 + next() % 120;
        for (int i = 0; i < length; ++i) {
            // Half of the bytes lie between 89 and 188, which are the numbers -50 to 49. Three in
            // ten are operator bytes from 0 to 31, and two in ten can be any byte, including the
            // starts of longer numbers that may be cut off by the end.
            int r = next() % 10;
            // Mostly small numbers and path operators, some of everything else.
            uint8_t b = r < 5   ? static_cast<uint8_t>(139 + next() % 100 - 50)
                        : r < 8 ? static_cast<uint8_t>(next() % 32)
                                : static_cast<uint8_t>(next() % 256);
            program->AppendProgramByte(b);
        }
        RecordWithCommands first, second;
        int result = ReadInto(first.Record, Font.get(), *program);
        // Random input may well end in an error, which is fine. The rule checked is that the
        // result is 0 or a negative error code, not a positive value.
        EXPECT_LE(result, 0);
        auto encoded = EncodeToProgram(first.Record.CommandList);
        // A program that did not fit is not a full copy of the outline, so reading it again would
        // say nothing. The flag is read right after the encoding it belongs to.
        if (Encoder.EncoderOverflowed())
            continue;
        EXPECT_LE(ReadInto(second.Record, Font.get(), *encoded), 0);
    }
}

} // namespace

namespace {

// The first reading gives nine commands: hsbw, three stems, the move, two lines, closepath and
// endchar. Rereading drops the line of length zero and leaves eight.
TEST_F(ReaderTest, RereadingGivesTheCanonicalCommands) {
    auto program = MakeCharstring("", {0,
                                       500,
                                       Op{CS_HSBW},
                                       10,
                                       20,
                                       40,
                                       20,
                                       70,
                                       20,
                                       Op{CS_HSTEM3},
                                       10,
                                       Op{CS_HMOVETO},
                                       100,
                                       0,
                                       Op{CS_RLINETO},
                                       0,
                                       0,
                                       Op{CS_RLINETO},
                                       Op{CS_CLOSEPATH},
                                       Op{CS_ENDCHAR}});
    RecordWithCommands r;
    CharstringReader reader(r.Record, Font.get());
    reader.ResetCharstringReader();
    ASSERT_EQ(reader.ReadCharstring(r.Record.CommandList, *program), 0);
    // A return of 0 does not show that anything was done, so the size is checked next: all nine
    // commands, the zero line included, are still there.
    EXPECT_EQ(reader.RereadCommandList(), 0) << "nothing while no character is loaded";
    EXPECT_EQ(r.Record.CommandList.size(), 9u);
    // This flag is what lets the second call rebuild the list.
    r.Record.CharacterLoaded = 1;
    ASSERT_EQ(reader.RereadCommandList(), 0);
    // The zero line is gone; the stems stay three single stems.
    auto& l = r.Record.CommandList;
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(Describe(l)[5], "line 10,0 110,0");
    // The stems at 10, 40 and 70 share the width 20 and are evenly spaced, so they could be
    // written as one hstem3. The name shows that the list still holds single stems.
    EXPECT_EQ(l[1]->Name, "hstem");
}

} // namespace

namespace {

// The line of subroutine 6 itself has the chain 6, and the line it gets from subroutine 4 has the
// chain 6, 4. Only the outer call is written back, since calling 6 already brings in 4.
TEST_F(ReaderTest, NestedSubroutinesGiveTheWholeChainAndOneOuterCall) {
    AddSubr({30, Op{CS_VLINETO}, 4, Op{CS_CALLSUBR}, Op{CS_RETURN}}); // 6 calls 4
    auto program = MakeCharstring("", {0, 500, Op{CS_HSBW}, 10, Op{CS_HMOVETO}, 6, Op{CS_CALLSUBR},
                                       Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    RecordWithCommands r;
    ASSERT_EQ(ReadInto(r.Record, Font.get(), *program), 0);
    auto& l = r.Record.CommandList;
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[2]->SubrChain.StackCount(), 1);
    ASSERT_EQ(l[3]->SubrChain.StackCount(), 2);
    // EntryAt counts from 1 at the bottom of the stack, so the deepest call is the last entry.
    EXPECT_EQ(l[3]->SubrChain.EntryAt(1).value, 6) << "outermost at the bottom";
    EXPECT_EQ(l[3]->SubrChain.EntryAt(2).value, 4);
    std::string text;
    l[3]->WriteCommandText(text);
    // The text lists the whole chain before the command, outermost first, and the rlineto with dy
    // 0 is shown as hline with one operand.
    EXPECT_EQ(text, "|6\t|4\thline\t 100");
    EXPECT_EQ(BodyBytes(*EncodeToProgram(l)), BodyBytes(*program));
}

} // namespace
