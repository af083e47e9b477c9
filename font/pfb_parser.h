// Reading the subroutines and glyph programs out of a loaded PFB text (the
// clear text followed by the decrypted private part), with every index,
// count and length checked against the text, and the multiple-master test.
// Programs come out as plain charstring bytes behind four lenIV bytes,
// whatever lenIV the file used.
#pragma once

#include "common/private_messages.h"
#include "font/glyph_program.h"
#include "font/pfb_buffer.h"
#include "font/type1_font.h"

#include <cstdint>
#include <initializer_list>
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
    std::vector<ParsedProgram> Glyphs; // in file order, one per name (its first definition)
    // Entries read (a number or a name given twice counts twice), and the
    // count the CharStrings dictionary declares.
    int SubrsRead = 0;
    int GlyphsRead = 0;
    int DeclaredGlyphs = 0;
};

// Results of ParseFontProgram; Message gets the line of the load message
// ("- File contains too many subroutines.").
constexpr int PARSE_OK = 0;
constexpr int PARSE_REFUSED = -1;

// The whole load message for a line ("Error opening file:\r\n\n" + line).
std::string ParseErrorText(const std::string& line);

// "The font file is damaged: ..." with how many of how many glyphs and
// subroutines were read, when the file yields fewer than it declares; ""
// for a whole font. The text comes from the program's string table.
std::string DamagedFontText(const ParsedFontProgram& program);

// A string-table text with %1, %2, ... replaced by the numbers in turn.
std::string NumberedText(UINT id, std::initializer_list<long> numbers);

// With countOnly the programs are checked and counted but not decrypted or
// kept (a written file's verification).
int ParseFontProgram(const PfbBuffer& text, int32_t clearTextLength, ParsedFontProgram& out,
                     std::string& message, bool countOnly = false);

// True when the font dictionary (clear text and Private, not the programs)
// defines the /Blend key of a multiple master font.
bool IsMultipleMasterText(const PfbBuffer& text);
