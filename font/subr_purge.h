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

struct CharstringToken {
    uint8_t Kind = 0;  // 0 number, 1 command
    int32_t Value = 0; // the number, or the command 0..255
    uint8_t Escape = 0;
};

class CharstringTokenList {
  public:
    // Decodes the program behind its lenIV bytes up to its end or its
    // return; false when it does not fit the list or ends inside a number.
    bool LoadProgramTokens(const GlyphProgram& program);
    bool HasCallsubr() const { return ContainsCallsubr; }
    // The program's bytes again (its own lenIV bytes, numbers in their
    // shortest form).
    std::vector<uint8_t> EncodeTokens(const GlyphProgram& program) const;

    std::vector<CharstringToken> Tokens;
    bool ContainsCallsubr = false;
};

// Results of PurgeUnusedSubrs.
constexpr int PURGE_DONE = 0;       // unused subroutines removed, calls renumbered
constexpr int PURGE_NOT_PROVEN = 1; // a call could not be followed: nothing changed

// Removes the unused subroutines from 4 on; `removed` tells how many.
int PurgeUnusedSubrs(Type1Font& font, int& removed);
