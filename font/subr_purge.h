// Removing the subroutines no glyph calls and closing the gaps in their
// numbering. Every program is decoded into tokens; a subroutine counts as
// used when a literal number before a callsubr names it, including the
// hint-replacement forms "N 1 3 callothersubr pop callsubr" and "N S
// callsubr" where subroutine S is itself such a call. When any call cannot
// be proven that way, nothing is renumbered.
#pragma once

#include "font/type1_font.h"

#include <cstdint>
#include <vector>

constexpr int TOKEN_LIST_CAPACITY = 4000;

// One token of the list: a number or an operator by its byte (and whether
// the escape came before it).
struct CharstringToken {
    uint8_t Kind = 0;  // 0 number, 1 command
    int32_t Value = 0; // the number, or the command 0..255
    uint8_t Escape = 0;
};

class CharstringTokenList {
  public:
    CharstringTokenList() { ClearTokens(); }
    // An empty list; until a program is loaded it counts as calling
    // subroutines, so that it is never taken for a program free of calls.
    void ClearTokens();
    // Append a token; false when the list already holds TOKEN_LIST_CAPACITY.
    bool AppendNumberToken(int32_t value) { return Append({0, value, 0}); }
    bool AppendOperatorToken(int16_t code, uint8_t escaped) { return Append({1, code, escaped}); }
    // Decodes the program behind its lenIV bytes (through the shared
    // decoder) up to its end or its return; false when it does not fit the
    // list or ends inside a number.
    bool LoadProgramTokens(const GlyphProgram& program);
    bool HasCallsubr() const { return ContainsCallsubr; }
    // Gives every noted call operand (`CallOperands`) the new number of the
    // subroutine it names, from `newNumbers` (indexed by the old number;
    // 0..3 and unused ones keep theirs); true when a number changed.
    bool RenumberSubrCalls(const std::vector<int>& newNumbers);
    // The program's bytes again (its own lenIV bytes, numbers in their
    // shortest form).
    std::vector<uint8_t> EncodeTokens(const GlyphProgram& program) const;

    std::vector<CharstringToken> Tokens;
    // The tokens proven to name the subroutine of a call.
    std::vector<size_t> CallOperands;
    bool ContainsCallsubr = true;

  private:
    bool Append(const CharstringToken& t) {
        if (Tokens.size() >= TOKEN_LIST_CAPACITY) {
            return false;
        }
        Tokens.push_back(t);
        return true;
    }
};

// Results of PurgeUnusedSubrs.
constexpr int PURGE_DONE = 0;       // unused subroutines removed, calls renumbered
constexpr int PURGE_NOT_PROVEN = 1; // a call could not be followed: nothing changed

// Removes the unused subroutines from 4 on; `removed` tells how many.
int PurgeUnusedSubrs(Type1Font& font, int& removed);
