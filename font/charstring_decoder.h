// The byte-level reading of Type 1 charstrings that every interpreter shares
// (metrics, reader, renderer, token list): numbers, operators, subroutine
// calls with their limits, seac components, div. Interpreters derive from
// CharstringInterpreter and act on the operators they care about, so that
// they can never disagree about what a charstring says.
#pragma once

#include "font/charstring_operators.h"
#include "font/glyph_program.h"
#include "font/operand_stack.h"

#include <cstdint>

// Errors that end the interpretation of a glyph.
constexpr int CS_ERROR_BAD_SUBR = -11;    // negative, past the last or unfilled subroutine
constexpr int CS_ERROR_SUBR_DEPTH = -12;  // subroutines nested deeper than 10
constexpr int CS_ERROR_NESTED_SEAC = -13; // a seac inside a seac component
constexpr int CS_ERROR_TRUNCATED = -14;   // a number or escape cut off by the end
constexpr int MAX_SUBR_NESTING = 10;

// Subroutines 0..3 have fixed roles (Flex end, Flex start, Flex point, hint replacement).
constexpr int FLEX_END_SUBR = 0;
constexpr int FLEX_START_SUBR = 1;
constexpr int FLEX_POINT_SUBR = 2;
constexpr int HINT_REPLACEMENT_SUBR = 3;
// The othersubr of hint replacement: "n 1 3 callothersubr pop callsubr"
// replaces the hints by the stems of subroutine n (by those that follow
// when n is 3, which holds none).
constexpr int HINT_REPLACEMENT_OTHERSUBR = 3;

// One token as the cursor reads it (the subroutine purge keeps tokens of
// its own, `CharstringToken`).
struct DecodedToken {
    enum Kind : uint8_t { Number, Operator, End, Truncated };
    Kind kind = End;
    int32_t number = 0; // Number: the value as encoded (32-bit)
    int op = 0;         // Operator: CS_* code
    int offset = 0;     // first byte of the token
    int size = 0;       // bytes of the token
};

// Decodes the number that starts at bytes[0] (first byte 32..255); its size
// in bytes, or 0 when it is cut off before `available` bytes.
// (Inline, as is the cursor: every interpreter runs them for every byte.)
inline int DecodeNumber(const uint8_t* b, int available, int32_t& value) {
    uint8_t v = b[0];
    if (v >= 32 && v <= 246) {
        value = v - 139;
        return 1;
    }
    if (v >= 247 && v <= 254) {
        if (available < 2)
            return 0;
        if (v <= 250)
            value = (v - 247) * 256 + b[1] + 108;
        else
            value = -(v - 251) * 256 - b[1] - 108;
        return 2;
    }
    if (v == 255) {
        if (available < 5)
            return 0;
        uint32_t u = (uint32_t{b[1]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 8) | b[4];
        value = static_cast<int32_t>(u);
        return 5;
    }
    return 0;
}

// Reads the tokens of a charstring one by one, from byte LEN_IV on.
class CharstringCursor {
  public:
    CharstringCursor(const uint8_t* bytes, int length, int start = LEN_IV)
        : Data(bytes), Length(bytes ? length : 0), Pos(start) {}
    explicit CharstringCursor(const GlyphProgram& program)
        : CharstringCursor(program.Bytes(), program.Bytes() ? program.Length() : 0) {}
    DecodedToken Next();
    int Position() const { return Pos; }
    bool AtEnd() const { return Pos >= Length; }

  private:
    const uint8_t* Data;
    int Length;
    int Pos;
};

inline DecodedToken CharstringCursor::Next() {
    DecodedToken t;
    t.offset = Pos;
    if (Pos >= Length) {
        t.kind = DecodedToken::End;
        return t;
    }
    uint8_t v = Data[Pos];
    if (v >= 32) {
        int n = DecodeNumber(Data + Pos, Length - Pos, t.number);
        if (n == 0) {
            t.kind = DecodedToken::Truncated;
            t.size = Length - Pos;
            Pos = Length;
            return t;
        }
        t.kind = DecodedToken::Number;
        t.size = n;
        Pos += n;
        return t;
    }
    if (v == CS_ESCAPE) {
        if (Pos + 1 >= Length) {
            t.kind = DecodedToken::Truncated;
            t.size = 1;
            Pos = Length;
            return t;
        }
        t.kind = DecodedToken::Operator;
        t.op = CS_ESCAPED + Data[Pos + 1];
        t.size = 2;
        Pos += 2;
        return t;
    }
    t.kind = DecodedToken::Operator;
    t.op = v;
    t.size = 1;
    Pos += 1;
    return t;
}

// Base of every charstring interpreter: runs a program token by token,
// pushes numbers onto the operand stack, runs callsubr (with the limits),
// return, div, and seac components through RunComponent; every other
// operator goes to Operator(). Every interpreter holds its own operand
// stack: a run never shares it with another one that may start while it is
// under way (a repaint inside a modal loop renders while a reader is in the
// middle of a glyph).
class CharstringInterpreter {
  public:
    CharstringInterpreter() = default;
    virtual ~CharstringInterpreter() = default;

    // Interprets a glyph program; 0 or a CS_ERROR_* code.
    int Run(const GlyphProgram& program);

  protected:
    enum class Step { Continue, EndProgram, Stop };
    // The program of subroutine `number`; nullptr when negative, past the
    // last or unfilled.
    virtual const GlyphProgram* Subroutine(int number) = 0;
    // Called with the number of a callsubr before its subroutine runs;
    // false skips running it (the fixed subroutines 0..3 of most users).
    virtual bool EnterSubroutine(int number) {
        (void)number;
        return true;
    }
    // Called when a subroutine entered through EnterSubroutine has run to
    // its end without an error.
    virtual void LeaveSubroutine(int number) { (void)number; }
    // Called with every operator read, before it is acted on (callsubr,
    // return and div included).
    virtual void OperatorRead(int op) { (void)op; }
    // Every operator but callsubr, return and div. Stop ends the glyph (or
    // the seac component being run); EndProgram ends the current program.
    virtual Step Operator(int op) = 0;
    // Runs a seac component as a separate interpretation with its own
    // subroutine nesting; CS_ERROR_NESTED_SEAC inside a component. An
    // error ends the whole interpretation once Operator() returns.
    int RunComponent(const GlyphProgram& component);
    // Set by a derived interpreter to end the interpretation with an error.
    int PendingError = 0;
    // Operands as the 16-bit and integer values that fields and codes take.
    int16_t PopInt16() { return RoundToInt16(Ops.PopOperand()); }
    int PopInt();
    // Takes the operands of an operator the interpreter does not act on.
    void DropOperands(int op) {
        for (int i = CharstringOperandCount(op); i > 0; --i)
            Ops.PopOperand();
    }

    OperandStack Ops;
    bool InComponent = false;

  private:
    int RunProgram(const GlyphProgram& program, int depth);
    bool Stopped = false;
};
