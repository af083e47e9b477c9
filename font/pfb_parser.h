// Reading the subroutines and glyph programs out of a loaded PFB text (the
// clear text followed by the decrypted private part), with every index,
// count and length checked against the text, and the multiple-master test.
// Programs come out as plain charstring bytes behind four lenIV bytes,
// whatever lenIV the file used.
#pragma once

#include "font/glyph_program.h"
#include "font/pfb_buffer.h"
#include "font/type1_font.h"

#include <cstdint>
#include <string>
#include <vector>

struct ParsedProgram {
    std::string Name; // glyphs only; "?NoName" for an entry without one
    std::vector<uint8_t> Bytes;
    bool Defined = false; // false for a subroutine number the file skipped
};

struct ParsedFontProgram {
    // The token forms the file used: " RD"/" ND"/" NP", or " -|"/" |-"/" |".
    bool AlternativeTokens = false;
    int LenIV = 4;
    std::vector<ParsedProgram> Subrs;  // the declared count, by number
    std::vector<ParsedProgram> Glyphs; // in file order, one per name
};

// Results of ParseFontProgram; Message gets the line of the load message
// ("- File contains too many subroutines.").
constexpr int PARSE_OK = 0;
constexpr int PARSE_REFUSED = -1;

// The whole load message for a line ("Error opening file:\r\n\n" + line).
std::string ParseErrorText(const std::string& line);

// With countOnly the programs are checked and counted but not decrypted or
// kept (a written file's verification).
int ParseFontProgram(const PfbBuffer& text, int32_t clearTextLength, ParsedFontProgram& out,
                     std::string& message, bool countOnly = false);

// True when the font dictionary (clear text and Private, not the programs)
// defines the /Blend key of a multiple master font.
bool IsMultipleMasterText(const PfbBuffer& text);
