// The PFB file: reading its segments into the text the parsers search (the
// clear text followed by the decrypted private part), and the writer that
// assembles a whole PFB in memory (clear text, eexec part with every
// charstring encrypted, trailer) before it is saved.
#pragma once

#include "font/font_dictionary.h"
#include "font/pfb_buffer.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Results of reading a PFB (the load codes of the font).
constexpr int LOAD_PFB_NOT_FOUND = -11;  // the PFB path names no file
constexpr int LOAD_PFB_TOO_LARGE = -12;  // larger than MAX_PFB_SIZE
constexpr int LOAD_PFM_READ_ERROR = -13; // the PFM cannot be read or is inconsistent
constexpr int LOAD_PFM_NOT_FOUND = -21;  // no PFM in any of the places looked in
constexpr int LOAD_PFB_INVALID = -32;    // the segments or the clear text are not as required
constexpr int LOAD_EEXEC_TOO_LONG = -33; // the encrypted part runs past the end of the file

constexpr uint8_t PFB_SEGMENT_MARKER = 0x80;
constexpr uint8_t PFB_ASCII_SEGMENT = 0x01;
constexpr uint8_t PFB_BINARY_SEGMENT = 0x02;
constexpr uint8_t PFB_EOF_SEGMENT = 0x03;

// Turns the bytes of a PFB file into the parsers' text: the clear-text
// segment, then every binary segment that follows it joined and
// eexec-decrypted (its first four bytes are the cipher's random bytes).
// 0, LOAD_PFB_INVALID or LOAD_EEXEC_TOO_LONG; clearTextLength is the length
// of the clear text (the position where the decrypted part begins).
int ReadPfbSegments(const std::vector<uint8_t>& file, std::vector<uint8_t>& text,
                    int32_t& clearTextLength);

// Reads a PFB file into a buffer as ReadPfbSegments gives it.
// 0, LOAD_PFB_NOT_FOUND, LOAD_PFB_TOO_LARGE, LOAD_PFB_INVALID or
// LOAD_EEXEC_TOO_LONG.
int LoadPfbText(const std::string& path, PfbBuffer& buffer, int32_t& clearTextLength);

// VMusage of the last PFB written in this run, for the AFM file.
struct VMUsageRecord {
    bool Flag = false;
    int32_t Minimum = 0;
    int32_t Maximum = 0;
};
extern VMUsageRecord VMUsage;
void ResetVMUsage();

// The OtherSubrs procedures 0 to 3 (flex and hint replacement) written into
// every PFB, one text per line as the string table holds them.
constexpr int OTHERSUBRS_FIRST_ID = 19000;
std::string OtherSubrsText();

// What a PFB is made of. Programs hold plain charstring bytes behind four
// lenIV bytes; a subroutine number without a program is written as return.
struct PfbContent {
    const FontDictionary* Dictionary = nullptr;
    std::string CopyrightComment; // the text of the "% " line
    double FontMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};
    int16_t FontBBox[4] = {}; // left, bottom, right, top
    // Names of all 256 codes (empty: not encoded).
    std::array<std::string, 256> Encoding;
    // Write "StandardEncoding" instead of the array: only for a font loaded
    // with it whose encoding was not edited.
    bool StandardEncoding = false;
    struct Program {
        std::string_view Name; // glyphs only
        const uint8_t* Bytes = nullptr;
        size_t Length = 0;
    };
    std::vector<Program> Subrs;
    std::vector<Program> Glyphs;
    std::tm CreationTime{};
};

// Results of BuildPfb.
constexpr int PFB_BUILD_OK = 0;
constexpr int PFB_BUILD_TOO_LARGE = -1;     // the file would pass MAX_PFB_SIZE
constexpr int PFB_BUILD_NO_DICTIONARY = -2; // no dictionary was given

// Assembles the whole file. The file is refused, never cut, when it would be
// larger than the loader opens. Glyphs without a name or bytes are left out. The dictionary's
// version is written as "001.001" when it has none.
// With plainText the text the parsers would read from the file (clear text,
// then the eexec part before encryption) is given as well.
int BuildPfb(const PfbContent& content, std::vector<uint8_t>& file,
             std::vector<uint8_t>* plainText = nullptr);

// Helpers of the dictionary text, shared with the dumps and the AFM file.
std::string FormatNineDecimals(double value);
std::string FormatItalicAngle(double value);
std::string FormatUniqueID(double value);
// "Sat Dec 21 05:03:09 1996" (the date form of written files).
std::string FormatDateText(const std::tm& time);
std::string FormatCreationDate(const std::tm& time);
