// The PFM file (Windows printer font metrics) that goes with every PFB:
// its header, extension and extended text metrics field by field, the face
// and PostScript names, the widths and the kern pairs. The reader follows the
// offsets the file gives, each checked against its size, so PFMs of other
// tools read correctly; the writer produces the program's own layout.
#pragma once

#include "common/edit_record.h"
#include "font/font_dictionary.h"
#include "font/kern_pair_list.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int PFM_FIXED_BYTES = 199; // header, extension and extended text metrics
constexpr int PFM_WIDTH_BYTES = 448; // 224 widths of codes 32..255
constexpr int PFM_MAX_WIDTH = 5000;  // widths above this read as 5000

// The 117 bytes at the start of the file.
struct PfmHeaderFields {
    uint16_t dfVersion = 0x0100;
    uint32_t dfSize = 0;
    uint8_t dfCopyright[60] = {};
    uint16_t dfType = 0x0081;
    uint16_t dfPoints = 10;
    uint16_t dfVertRes = 300;
    uint16_t dfHorizRes = 300;
    int16_t dfAscent = 0;
    int16_t dfInternalLeading = 0;
    int16_t dfExternalLeading = 0;
    uint8_t dfItalic = 0;
    uint8_t dfUnderline = 0;
    uint8_t dfStrikeOut = 0;
    uint16_t dfWeight = 400;
    uint8_t dfCharSet = 0;
    uint16_t dfPixWidth = 0;
    uint16_t dfPixHeight = 0;
    uint8_t dfPitchAndFamily = 0x21;
    uint16_t dfAvgWidth = 0;
    uint16_t dfMaxWidth = 0;
    uint8_t dfFirstChar = 32;
    uint8_t dfLastChar = 255;
    uint8_t dfDefaultChar = 117;
    uint8_t dfBreakChar = 0;
    uint16_t dfWidthBytes = 0;
    uint32_t dfDevice = 199;
    uint32_t dfFace = 210;
    uint32_t dfBitsPointer = 0;
    uint32_t dfBitsOffset = 0;
};

// The 30 bytes after the header.
struct PfmExtensionFields {
    uint16_t dfSizeFields = 30;
    uint32_t dfExtMetricsOffset = 147;
    uint32_t dfExtentTable = 0;
    uint32_t dfOriginTable = 0;
    uint32_t dfPairKernTable = 0;
    uint32_t dfTrackKernTable = 0;
    uint32_t dfDriverInfo = 0;
    uint32_t dfReserved = 0;
};

// The 52 bytes of extended text metrics (font units unless said).
struct PfmExtTextMetricFields {
    int16_t etmSize = 52;
    int16_t etmPointSize = 240;
    int16_t etmOrientation = 0;
    int16_t etmMasterHeight = 1000;
    int16_t etmMinScale = 3;
    int16_t etmMaxScale = 1000;
    int16_t etmMasterUnits = 1000;
    int16_t etmCapHeight = 0;
    int16_t etmXHeight = 0;
    int16_t etmLowerCaseAscent = 0;
    int16_t etmLowerCaseDescent = 0;
    int16_t etmSlant = 0; // tenths of a degree
    int16_t etmSuperScript = -500;
    int16_t etmSubScript = 250;
    int16_t etmSuperScriptSize = 500;
    int16_t etmSubScriptSize = 500;
    int16_t etmUnderlineOffset = 100;
    int16_t etmUnderlineWidth = 50;
    int16_t etmDoubleUpperUnderlineOffset = 50;
    int16_t etmDoubleLowerUnderlineOffset = 100;
    int16_t etmDoubleUpperUnderlineWidth = 25;
    int16_t etmDoubleLowerUnderlineWidth = 25;
    int16_t etmStrikeOutOffset = 0;
    int16_t etmStrikeOutWidth = 50;
    uint16_t etmKernPairs = 0;
    uint16_t etmKernTracks = 0;
};

struct PfmKernEntry {
    uint8_t First = 0;
    uint8_t Second = 0;
    int16_t Amount = 0;
};

struct PfmData {
    PfmHeaderFields Header;
    PfmExtensionFields Extension;
    PfmExtTextMetricFields Metrics;
    std::string FaceName;       // Windows-1252 bytes as in the file
    std::string PostScriptName; // likewise
    uint16_t Widths[256] = {};  // advance widths by code (32..255 used)
    std::vector<PfmKernEntry> KernPairs;
    // The pairs the metrics declare when the kern table holds fewer (a
    // damaged file), else 0.
    uint16_t DeclaredKernPairs = 0;
};

// Field-by-field conversions between the file's byte layout and the fields.
void DecodePfmHeader(const uint8_t* bytes, PfmHeaderFields& h);
void EncodePfmHeader(const PfmHeaderFields& h, uint8_t* bytes);
void DecodePfmExtension(const uint8_t* bytes, PfmExtensionFields& e);
void EncodePfmExtension(const PfmExtensionFields& e, uint8_t* bytes);
void DecodePfmExtTextMetric(const uint8_t* bytes, PfmExtTextMetricFields& m);
void EncodePfmExtTextMetric(const PfmExtTextMetricFields& m, uint8_t* bytes);

// Reads a whole PFM. 0, or LOAD_PFM_READ_ERROR (-13) when a part lies
// outside the file, a name does not fit the 256-byte name block, or the
// widths are not a range of codes inside the file. A kern table cut short is
// read as far as it goes (DeclaredKernPairs then says how many it should
// have held).
int ParsePfm(const std::vector<uint8_t>& file, PfmData& pfm);

// The file in the program's layout (names at 199, widths behind them, the
// kern table behind the widths); dfSize and the offsets are those of the
// bytes written, and etmKernPairs the number of pairs written.
std::vector<uint8_t> BuildPfm(const PfmData& pfm);

// Copies a read PFM into the editing record (header, extension and metrics
// in their file layout, name block, names, widths) and its kern pairs into
// the record's kern buffer; the guide heights and widths follow.
void PfmToRecord(const PfmData& pfm, EditRecord& record);
// The PFM the record holds, with the font's kern pairs.
PfmData PfmFromRecord(const EditRecord& record, const KernPairList& pairs);

// Refills the header fields from the font, as saving does: the box, the
// italic angle, the underline, the guide heights and widths. A loaded
// dfWeight is kept; a font without one (dfWeight 0) gets the weight its
// Weight name says.
void FillPfmFields(PfmData& pfm, const FontDictionary& dictionary, const BoxI16& fontBBox,
                   const GuideHeightSet& guides, const std::string& copyright);

// The Windows weight class of a FontInfo Weight name (400 when unknown).
uint16_t WeightFromName(const std::string& weight);
