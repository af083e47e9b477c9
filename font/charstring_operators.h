// The vocabulary of Type 1 charstrings: every operator the program writes or
// acts on, with its code, its name and the operands it takes, in one table
// that the decoder, the encoder, the dumps, the token list, the reader and
// the outline commands all read, so that they cannot disagree about it.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

// Operator codes: 0..31 as the byte stands; an escaped operator 12 e has
// the code CS_ESCAPED + e.
constexpr int CS_HSTEM = 1;
constexpr int CS_VSTEM = 3;
constexpr int CS_VMOVETO = 4;
constexpr int CS_RLINETO = 5;
constexpr int CS_HLINETO = 6;
constexpr int CS_VLINETO = 7;
constexpr int CS_RRCURVETO = 8;
constexpr int CS_CLOSEPATH = 9;
constexpr int CS_CALLSUBR = 10;
constexpr int CS_RETURN = 11;
constexpr int CS_ESCAPE = 12; // the byte before an escaped operator's number
constexpr int CS_HSBW = 13;
constexpr int CS_ENDCHAR = 14;
constexpr int CS_RMOVETO = 21;
constexpr int CS_HMOVETO = 22;
constexpr int CS_VHCURVETO = 30;
constexpr int CS_HVCURVETO = 31;
constexpr int CS_ESCAPED = 32;
constexpr int CS_DOTSECTION = CS_ESCAPED + 0;
constexpr int CS_VSTEM3 = CS_ESCAPED + 1;
constexpr int CS_HSTEM3 = CS_ESCAPED + 2;
constexpr int CS_SEAC = CS_ESCAPED + 6;
constexpr int CS_SBW = CS_ESCAPED + 7;
constexpr int CS_DIV = CS_ESCAPED + 12;
constexpr int CS_CALLOTHERSUBR = CS_ESCAPED + 16;
constexpr int CS_POP = CS_ESCAPED + 17;
constexpr int CS_SETCURRENTPOINT = CS_ESCAPED + 33;
// One past the largest code a charstring can hold (12 255).
constexpr int CS_CODE_LIMIT = CS_ESCAPED + 256;

struct CharstringOperator {
    int code;         // CS_* code
    const char* name; // as the format spells it
    // Values it takes from the operand stack, last pushed first. For
    // callothersubr: its number and argument count (the arguments stay).
    int operands;
};

inline constexpr CharstringOperator CHARSTRING_OPERATORS[] = {
    {CS_HSTEM, "hstem", 2},
    {CS_VSTEM, "vstem", 2},
    {CS_VMOVETO, "vmoveto", 1},
    {CS_RLINETO, "rlineto", 2},
    {CS_HLINETO, "hlineto", 1},
    {CS_VLINETO, "vlineto", 1},
    {CS_RRCURVETO, "rrcurveto", 6},
    {CS_CLOSEPATH, "closepath", 0},
    {CS_CALLSUBR, "callsubr", 1},
    {CS_RETURN, "return", 0},
    {CS_HSBW, "hsbw", 2},
    {CS_ENDCHAR, "endchar", 0},
    {CS_RMOVETO, "rmoveto", 2},
    {CS_HMOVETO, "hmoveto", 1},
    {CS_VHCURVETO, "vhcurveto", 4},
    {CS_HVCURVETO, "hvcurveto", 4},
    {CS_DOTSECTION, "dotsection", 0},
    {CS_VSTEM3, "vstem3", 6},
    {CS_HSTEM3, "hstem3", 6},
    {CS_SEAC, "seac", 5},
    {CS_SBW, "sbw", 4},
    {CS_DIV, "div", 2},
    {CS_CALLOTHERSUBR, "callothersubr", 2},
    {CS_POP, "pop", 0},
    {CS_SETCURRENTPOINT, "setcurrentpoint", 2},
};

namespace charstring_detail {

// The table's entry of every code (-1: none), so that a look-up is one index.
struct OperatorIndex {
    int8_t entry[CS_CODE_LIMIT] = {};
    constexpr OperatorIndex() {
        for (int8_t& e : entry)
            e = -1;
        for (size_t i = 0; i < std::size(CHARSTRING_OPERATORS); ++i)
            entry[CHARSTRING_OPERATORS[i].code] = static_cast<int8_t>(i);
    }
};
inline constexpr OperatorIndex OPERATOR_INDEX;

// The table's index of a code; -1 for a code it does not hold.
constexpr int OperatorEntry(int code) {
    return code < 0 || code >= CS_CODE_LIMIT ? -1 : OPERATOR_INDEX.entry[code];
}

} // namespace charstring_detail

// The table's entry of a code; nullptr for a code it does not hold.
constexpr const CharstringOperator* FindCharstringOperator(int code) {
    int i = charstring_detail::OperatorEntry(code);
    return i < 0 ? nullptr : &CHARSTRING_OPERATORS[i];
}

// The values the operator takes from the operand stack; 0 for a code the
// table does not hold.
constexpr int CharstringOperandCount(int code) {
    int i = charstring_detail::OperatorEntry(code);
    return i < 0 ? 0 : CHARSTRING_OPERATORS[i].operands;
}

// The name of an operator the table holds, fixed when the program is built
// (for the commands that spell their own operator).
consteval const char* CharstringOperatorLiteral(int code) {
    int i = charstring_detail::OperatorEntry(code);
    if (i < 0)
        throw "not an operator of the table";
    return CHARSTRING_OPERATORS[i].name;
}

// The operator's name as the format spells it ("rlineto", "seac");
// "escape" followed by its number for an unknown escaped operator and "op"
// followed by the byte for an unknown one.
std::string CharstringOperatorName(int code);
