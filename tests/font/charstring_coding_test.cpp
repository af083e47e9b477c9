// Charstring numbers and operators: the encoder, the shared decoder and the
// interpretation loop with its limits, and the operand and bounded stacks.
#include "font/charstring_decoder.h"
#include "font/charstring_encoder.h"
#include "font/operand_stack.h"
#include "tests/font/charstring_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using tessaril_test::MakeCharstring;
using tessaril_test::MakeRawProgram;
using tessaril_test::Op;

namespace {

// Leaves out the first LEN_IV bytes, which EncodedCount includes, so expected values in the tests
// list only the bytes of the encoded tokens.
std::vector<int> EncodedBytes(const CharstringEncoder& e) {
    return std::vector<int>(e.Bytes() + LEN_IV, e.Bytes() + e.EncodedCount);
}

TEST(CharstringEncoder, WritesTheShortestFormOfEachNumber) {
    // Cases sit on both sides of each change of length. One byte holds -107 to 107 as value + 139.
    // Two bytes reach 1131: 1131 - 108 = 1023 = 3 * 256 + 255, giving 247 + 3 = 250, then 255.
    // Negative values mirror this from 251. Beyond that comes 255 with four bytes, high byte
    // first: 1132 = 4 * 256 + 108.
    const std::pair<int32_t, std::vector<int>> cases[] = {
        {-107, {32}},
        {107, {246}},
        {108, {247, 0}},
        {1131, {250, 255}},
        {1132, {255, 0, 0, 4, 108}},
        {-108, {251, 0}},
        {-1131, {254, 255}},
        {-1132, {255, 255, 255, 251, 148}},
        {0, {139}},
        {100000, {255, 0, 1, 134, 160}},
    };
    CharstringEncoder e;
    for (const auto& [value, bytes] : cases) {
        // Without the reset, each case would also see the bytes of the cases before it.
        e.ResetEncoder();
        e.EncodeNumber(value);
        EXPECT_EQ(EncodedBytes(e), bytes) << value;
    }
}

TEST(CharstringEncoder, NumbersReadBackUnchanged) {
    CharstringEncoder e;
    const int32_t values[] = {-2000000, -32768, -1132, -1131, -108,  -107,  0,
                              107,      108,    1131,  1132,  32767, 65536, 2000000};
    for (int32_t v : values)
        e.EncodeNumber(v);
    // The cursor gets the whole buffer with its lead bytes and must skip them itself, since the
    // first token expected is already the first value.
    CharstringCursor c(e.Bytes(), e.EncodedCount);
    for (int32_t v : values) {
        DecodedToken t = c.Next();
        ASSERT_EQ(t.kind, DecodedToken::Number);
        EXPECT_EQ(t.number, v);
    }
    // End directly after the last value shows that no number left a stray byte behind.
    EXPECT_EQ(c.Next().kind, DecodedToken::End);
}

// Bad codes are dropped rather than cut down to a byte: 256 would become 0, and -1 would become
// 255, the prefix of a five-byte number.
TEST(CharstringEncoder, IgnoresOperatorCodesOutsideAByte) {
    CharstringEncoder e;
    e.EncodeOperator(256);
    e.EncodeOperator(-1);
    EXPECT_EQ(e.EncodedLength(), 0);
    e.EncodeOperator(14);
    EXPECT_EQ(EncodedBytes(e), std::vector<int>{14});
}

TEST(CharstringEncoder, ResetLeavesFourZeroBytesToStore) {
    CharstringEncoder e;
    e.EncodeNumber(500);
    e.ResetEncoder();
    EXPECT_EQ(e.EncodedLength(), 0);
    // Created with size 0, yet the store succeeds, so a program need not be sized for the
    // charstring beforehand.
    GlyphProgram p("p", 0);
    ASSERT_EQ(e.StoreEncoded(p), 0);
    ASSERT_EQ(p.Length(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.Bytes()[i], 0);
}

TEST(CharstringEncoder, RefusesToStoreACharstringThatGrewTooLong) {
    CharstringEncoder e;
    // Stops once fewer than five bytes are free, so the next five-byte number must overflow
    // whatever the exact remainder is.
    while (e.EncodedCount + 5 <= MAX_PROGRAM_BYTES)
        e.EncodeNumber(100000);
    int before = e.EncodedCount;
    e.EncodeNumber(100000); // a five-byte number that no longer fits
    EXPECT_EQ(e.EncodedCount, before) << "nothing is written past the buffer";
    EXPECT_TRUE(e.EncoderOverflowed());
    GlyphProgram p("p", 0);
    uint8_t old[6] = {0, 0, 0, 0, 139, 14};
    p.LoadProgramBytes(old, 6);
    // An overflow makes the whole charstring unusable, even though the buffer holds complete
    // numbers. The store is refused before the target is touched, so its six old bytes survive.
    EXPECT_EQ(e.StoreEncoded(p), -1);
    EXPECT_EQ(p.Length(), 6) << "the program keeps its bytes";
    // The overflow mark lasts until a reset, which makes the encoder usable again.
    e.ResetEncoder();
    EXPECT_FALSE(e.EncoderOverflowed());
}

TEST(CharstringEncoder, FillsExactlyToTheLargestProgram) {
    CharstringEncoder e;
    // Each operator takes one byte, so the count meets MAX_PROGRAM_BYTES exactly. The limit is
    // inclusive: a full buffer still stores, and one more byte sets the overflow mark.
    while (e.EncodedCount < MAX_PROGRAM_BYTES)
        e.EncodeOperator(9);
    EXPECT_FALSE(e.EncoderOverflowed());
    GlyphProgram p("p", 0);
    ASSERT_EQ(e.StoreEncoded(p), 0);
    EXPECT_EQ(p.Length(), MAX_PROGRAM_BYTES);
    e.EncodeOperator(9);
    EXPECT_TRUE(e.EncoderOverflowed());
}

TEST(CharstringCursor, ReadsOperatorsEscapesAndReportsCutOffTokens) {
    // After the four lead bytes, 139 is the number 0, the pair 12 6 is one escaped operator of
    // size 2, and 14 is endchar.
    auto p = MakeRawProgram("", {0, 0, 0, 0, 139, 12, 6, 14});
    CharstringCursor c(*p);
    EXPECT_EQ(c.Next().kind, DecodedToken::Number);
    DecodedToken seac = c.Next();
    EXPECT_EQ(seac.kind, DecodedToken::Operator);
    EXPECT_EQ(seac.op, CS_SEAC);
    EXPECT_EQ(seac.size, 2);
    EXPECT_EQ(c.Next().op, CS_ENDCHAR);
    EXPECT_EQ(c.Next().kind, DecodedToken::End);

    // Each program stops inside a token: 255 has two of its four value bytes, 247 lacks its second
    // byte, and 12 lacks the escaped code.
    for (auto bytes : {std::vector<int>{0, 0, 0, 0, 255, 0, 0}, std::vector<int>{0, 0, 0, 0, 247},
                       std::vector<int>{0, 0, 0, 0, 12}}) {
        GlyphProgram q("", 0);
        for (int b : bytes)
            q.AppendProgramByte(static_cast<uint8_t>(b));
        CharstringCursor cq(q);
        EXPECT_EQ(cq.Next().kind, DecodedToken::Truncated);
        // A cut-off token also moves the cursor to the end, so a loop that reads until AtEnd stops
        // and does not reread the same bytes.
        EXPECT_TRUE(cq.AtEnd());
    }
}

TEST(CharstringOperators, EveryOperatorOfTheTableReadsBackAsWritten) {
    CharstringEncoder e;
    // EncodeOperatorCode takes the combined code and writes the escape byte itself, whereas
    // MakeCharstring splits the code into two EncodeOperator calls.
    for (const CharstringOperator& o : CHARSTRING_OPERATORS)
        e.EncodeOperatorCode(o.code);
    CharstringCursor c(e.Bytes(), e.EncodedCount);
    for (const CharstringOperator& o : CHARSTRING_OPERATORS) {
        DecodedToken t = c.Next();
        ASSERT_EQ(t.kind, DecodedToken::Operator) << o.name;
        EXPECT_EQ(t.op, o.code) << o.name;
        EXPECT_EQ(t.size, o.code >= CS_ESCAPED ? 2 : 1) << o.name;
        // Compares addresses, so the lookup must return the table's own entry. Two entries sharing
        // a code would fail here too.
        EXPECT_EQ(FindCharstringOperator(o.code), &o);
    }
    EXPECT_EQ(c.Next().kind, DecodedToken::End);
    e.ResetEncoder();
    // CS_CODE_LIMIT is the first code past the valid range; like -1 it writes nothing.
    e.EncodeOperatorCode(CS_CODE_LIMIT);
    e.EncodeOperatorCode(-1);
    EXPECT_EQ(e.EncodedLength(), 0);
    EXPECT_EQ(FindCharstringOperator(2), nullptr);
    // A code that the table lacks counts as taking no operands.
    EXPECT_EQ(CharstringOperandCount(CS_ESCAPED + 40), 0);
}

TEST(CharstringCursor, NamesOperatorsAsTheFormatSpellsThem) {
    EXPECT_EQ(CharstringOperatorName(CS_RRCURVETO), "rrcurveto");
    EXPECT_EQ(CharstringOperatorName(CS_CALLOTHERSUBR), "callothersubr");
    EXPECT_EQ(CharstringOperatorName(CS_SETCURRENTPOINT), "setcurrentpoint");
    // Codes without a name still get a readable one built from their number, with the escaped part
    // counted from CS_ESCAPED.
    EXPECT_EQ(CharstringOperatorName(CS_ESCAPED + 40), "escape40");
    EXPECT_EQ(CharstringOperatorName(2), "op2");
}

TEST(CharstringCursor, KeepsFiveByteNumbersAsThirtyTwoBitValues) {
    // The bytes 0 1 0 0 after 255 make the integer 65536, not a 16.16 fixed-point 1.0, and four
    // bytes of 255 make -1.
    auto big = MakeRawProgram("", {0, 0, 0, 0, 255, 0, 1, 0, 0, 255, 255, 255, 255, 255});
    CharstringCursor c(*big);
    EXPECT_EQ(c.Next().number, 65536);
    EXPECT_EQ(c.Next().number, -1);
}

// A minimal interpreter over a map of subroutines that records operators.
class RecordingInterpreter : public CharstringInterpreter {
  public:
    // The maps own the programs, while Subroutine hands out plain pointers into them, so entries
    // must not be replaced during a Run.
    std::map<int, std::unique_ptr<GlyphProgram>> Subrs;
    std::map<std::string, std::unique_ptr<GlyphProgram>> Glyphs;
    // Operators in the order they reach Operator, those of components included. A callsubr is
    // handled by the base class and does not appear.
    std::vector<int> Seen;
    // Topmost operand first: for "a b rlineto" the entries are b, then a.
    std::vector<double> PoppedAtRlineto;
    void LeaveOperand(double v) { Ops.PushOperand(v); }

  protected:
    // Null for an unknown number is what makes Run end with CS_ERROR_BAD_SUBR.
    const GlyphProgram* Subroutine(int n) override {
        auto it = Subrs.find(n);
        return it == Subrs.end() ? nullptr : it->second.get();
    }
    Step Operator(int op) override {
        Seen.push_back(op);
        if (op == CS_RLINETO) {
            PoppedAtRlineto.push_back(Ops.PopOperand());
            PoppedAtRlineto.push_back(Ops.PopOperand());
        }
        // The character codes among the operands are ignored; a glyph stored as "component" stands
        // in for both parts. Without one, seac is merely recorded.
        if (op == CS_SEAC) {
            auto it = Glyphs.find("component");
            if (it != Glyphs.end())
                RunComponent(*it->second);
        }
        // Stop ends the charstring being run, which for a component is not the outer glyph.
        return op == CS_ENDCHAR ? Step::Stop : Step::Continue;
    }
};

TEST(CharstringInterpreter, DivGivesARealAndDivisionByZeroLeavesTheDividend) {
    RecordingInterpreter in;
    // 7 2 div leaves 3.5 and 5 0 div leaves 5. Popping starts at the top, so 5 is recorded before
    // 3.5.
    auto g = MakeCharstring("g", {7, 2, Op{CS_DIV}, 5, 0, Op{CS_DIV}, Op{CS_RLINETO}});
    ASSERT_EQ(in.Run(*g), 0);
    ASSERT_EQ(in.PoppedAtRlineto.size(), 2u);
    EXPECT_DOUBLE_EQ(in.PoppedAtRlineto[0], 5.0);
    EXPECT_DOUBLE_EQ(in.PoppedAtRlineto[1], 3.5);
}

TEST(CharstringInterpreter, PopsFromAnEmptyStackGiveZero) {
    RecordingInterpreter in;
    // Run must clear the stack when it starts; otherwise the first pop would give 99.
    in.LeaveOperand(99); // left over from an earlier charstring
    auto g = MakeCharstring("g", {Op{CS_RLINETO}});
    ASSERT_EQ(in.Run(*g), 0);
    EXPECT_EQ(in.PoppedAtRlineto, (std::vector<double>{0, 0}));
}

TEST(CharstringInterpreter, EndsTheGlyphWithAnErrorForABadSubroutineNumber) {
    for (int n : {-1, 5, 70000}) {
        RecordingInterpreter in; // holds no subroutines at all
        // The closepath would show up in Seen if the loop went on after the failed call.
        auto g = MakeCharstring("g", {n, Op{CS_CALLSUBR}, Op{CS_CLOSEPATH}});
        EXPECT_EQ(in.Run(*g), CS_ERROR_BAD_SUBR) << n;
        EXPECT_TRUE(in.Seen.empty()) << "nothing after the bad call is interpreted";
    }
}

TEST(CharstringInterpreter, RefusesSubroutinesNestedDeeperThanTen) {
    RecordingInterpreter in;
    // Subroutine k calls k+1; the chain's length decides.
    for (int k = 4; k < 20; ++k)
        in.Subrs[k] = MakeCharstring("", {k + 1, Op{CS_CALLSUBR}, Op{CS_RETURN}});
    in.Subrs[13] = MakeCharstring("", {Op{CS_CLOSEPATH}, Op{CS_RETURN}}); // depth 10 ends here
    auto ten = MakeCharstring("g", {4, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    EXPECT_EQ(in.Run(*ten), 0);
    // Subroutines 4 to 13 make ten levels; letting 13 call 14 adds an eleventh, which is refused.
    in.Subrs[13] = MakeCharstring("", {14, Op{CS_CALLSUBR}, Op{CS_RETURN}});
    in.Subrs[14] = MakeCharstring("", {Op{CS_CLOSEPATH}, Op{CS_RETURN}});
    EXPECT_EQ(in.Run(*ten), CS_ERROR_SUBR_DEPTH);
    RecordingInterpreter loop;
    // The same glyph calls subroutine 4 of this interpreter, which calls itself, so only the depth
    // limit can end it.
    loop.Subrs[4] = MakeCharstring("", {4, Op{CS_CALLSUBR}, Op{CS_RETURN}});
    EXPECT_EQ(loop.Run(*ten), CS_ERROR_SUBR_DEPTH) << "a subroutine calling itself ends";
}

TEST(CharstringInterpreter, RefusesASeacInsideASeacComponent) {
    RecordingInterpreter in;
    // The component holds a seac of its own, so Operator calls RunComponent a second time while
    // the first is still running. Run reports that as an error instead of recursing.
    in.Glyphs["component"] = MakeCharstring("component", {0, 0, 0, 65, 66, Op{CS_SEAC}});
    auto g = MakeCharstring("g", {0, 0, 0, 65, 66, Op{CS_SEAC}, Op{CS_CLOSEPATH}});
    EXPECT_EQ(in.Run(*g), CS_ERROR_NESTED_SEAC);
}

TEST(CharstringInterpreter, EndcharInAComponentEndsOnlyTheComponent) {
    RecordingInterpreter in;
    // The hstem behind endchar must stay out of Seen, while the outer closepath must still be
    // recorded.
    in.Glyphs["component"] = MakeCharstring("component", {Op{CS_ENDCHAR}, Op{CS_HSTEM}});
    auto g = MakeCharstring("g", {0, 0, 0, 65, 66, Op{CS_SEAC}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    ASSERT_EQ(in.Run(*g), 0);
    EXPECT_EQ(in.Seen, (std::vector<int>{CS_SEAC, CS_ENDCHAR, CS_CLOSEPATH, CS_ENDCHAR}));
}

TEST(CharstringInterpreter, ReportsACutOffCharstring) {
    RecordingInterpreter in;
    // The number 0 is complete, but 255 is followed by one byte instead of four.
    auto g = MakeRawProgram("g", {0, 0, 0, 0, 139, 255, 0});
    EXPECT_EQ(in.Run(*g), CS_ERROR_TRUNCATED);
}

TEST(OperandStack, PopOnEmptyGivesZeroAndCountZero) {
    OperandStack s;
    EXPECT_EQ(s.PopOperand(), 0);
    EXPECT_EQ(s.OperandCount(), 0);
    s.PushOperand(1.5);
    s.PushOperand(-2);
    EXPECT_EQ(s.OperandCount(), 2);
    EXPECT_EQ(s.PopOperand(), -2);
    s.ClearOperands();
    EXPECT_TRUE(s.OperandStackEmpty());
}

TEST(OperandStack, RoundsIntoSixteenBitFieldsHalvesAwayFromZero) {
    // Values beyond the range saturate: 40000 gives 32767. 1e300 has to be limited before the
    // conversion, because converting a double that does not fit the integer type is undefined in
    // C++.
    const std::pair<double, int> cases[] = {{2.5, 3},         {-2.5, -3},    {2.4999, 2},
                                            {-0.4, 0},        {3.5, 4},      {40000, 32767},
                                            {-40000, -32768}, {1e300, 32767}};
    for (auto [v, r] : cases)
        EXPECT_EQ(RoundToInt16(v), r) << v;
}

TEST(BoundedStack, RefusesPushesWhenFullAndPopsWhenLocked) {
    BoundedStack s;
    // A successful push returns the new count, so i + 1 is expected; a full stack returns -1 and
    // stays unchanged.
    for (int i = 0; i < BOUNDED_STACK_DEPTH; ++i)
        ASSERT_EQ(s.PushTop(static_cast<int16_t>(i)), i + 1);
    EXPECT_EQ(s.PushTop(99), -1);
    EXPECT_EQ(s.PushBottom(99), -1);
    EXPECT_EQ(s.StackCount(), 20);
    s.SetStackLock(1);
    // Locked pops return -1 and remove nothing. A stored -1 would look the same, so the count is
    // checked as well.
    EXPECT_EQ(s.PopTop(), -1);
    EXPECT_EQ(s.PopBottom(), -1);
    EXPECT_EQ(s.StackCount(), 20);
    // SetStackLock returns the previous state, here 1.
    EXPECT_EQ(s.SetStackLock(0), 1);
    EXPECT_EQ(s.PopTop(), 19);
    EXPECT_EQ(s.PopBottom(), 0);
    EXPECT_EQ(s.BottomValue(), 1);
}

TEST(BoundedStack, PushBottomPutsTheNewEntryUnderTheOthers) {
    BoundedStack s;
    s.PushTop(3);
    s.PushTop(5);
    // From the bottom up the stack is now 7, 3, 5. EntryAt counts from 1 at the bottom, while
    // sequence keeps the order of pushing, so the lowest entry carries 3.
    EXPECT_EQ(s.PushBottom(7), 3);
    EXPECT_EQ(s.BottomValue(), 7);
    EXPECT_EQ(s.TopValue(), 5);
    EXPECT_EQ(s.EntryAt(1).sequence, 3);
    EXPECT_EQ(s.EntryAt(2).value, 3);
}

TEST(BoundedStack, AnEmptyStackReadsMinusOneAtTheBottomAfterAReset) {
    BoundedStack s;
    s.PushTop(8);
    s.ResetBoundedStack();
    EXPECT_TRUE(s.StackIsEmpty());
    EXPECT_EQ(s.EntryAt(1).value, -1);
    EXPECT_EQ(s.EntryAt(1).sequence, 0);
    EXPECT_EQ(s.TopValue(), -1);
    // A pop on an empty stack must not push the count below zero, or the 4 pushed next would land
    // in the wrong place.
    EXPECT_EQ(s.PopTop(), -1);
    s.PushTop(4);
    EXPECT_EQ(s.PopTop(), 4);
    EXPECT_FALSE(s.StackHasItems());
}

} // namespace
