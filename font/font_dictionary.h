// The keys of a Type 1 font's dictionaries that the program reads, edits and
// writes back (the font dictionary, its FontInfo and its Private
// dictionary), and the parser that fills them from a loaded PFB text. Keys
// the program does not edit are carried through as the text the file gave.
#pragma once

#include "font/pfb_buffer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t DICT_TEXT_MAX = 255;    // most text values
constexpr size_t DICT_NOTICE_MAX = 1024; // Notice and Copyright

// Results of ParseDictionary.
constexpr int DICT_OK = 0;
constexpr int DICT_SINGULAR_MATRIX = -1; // the FontMatrix cannot be inverted

// Shown when a font's FontMatrix is refused.
constexpr const char* DICT_SINGULAR_MATRIX_TEXT =
    "Error opening file:\r\n\n- The font matrix of the file is singular.";

// Up to seven blue zones, each stored as (low, high).
struct BluePairs {
    int16_t Count = 0;
    int16_t Pairs[7][2] = {};
};

struct StemSnapList {
    int16_t Count = 0;
    int16_t Values[12] = {};
};

struct FontDictionary {
    bool FontNamePresent = false;
    std::string FontName;
    bool VersionPresent = false;
    std::string Version;
    bool NoticePresent = false;
    std::string Notice;
    bool CopyrightPresent = false;
    std::string Copyright;
    bool SourcePresent = false;
    std::string Source;
    bool FullNamePresent = false;
    std::string FullName;
    bool FamilyNamePresent = false;
    std::string FamilyName;
    bool WeightPresent = false;
    std::string Weight;
    bool ItalicAnglePresent = false;
    double ItalicAngle = 0; // degrees, counter-clockwise from vertical
    bool IsFixedPitchPresent = false;
    bool IsFixedPitch = false;
    bool UnderlinePositionPresent = true;
    int16_t UnderlinePosition = -100; // font units
    bool UnderlineThicknessPresent = true;
    int16_t UnderlineThickness = 50; // font units
    bool EncodingPresent = false;
    std::string Encoding; // upper-cased word: STANDARDENCODING or the array size
    bool PaintTypePresent = false;
    int16_t PaintType = 0;
    bool FontTypePresent = false;
    int16_t FontType = 0;
    bool FontMatrixPresent = false;
    std::string FontMatrixText; // the text between the brackets
    double FontMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};
    bool UniqueIDPresent = false;
    double UniqueID = 0;
    bool FontBBoxPresent = false;
    std::string FontBBoxText; // the text between the braces or brackets
    int16_t FontBBox[4] = {}; // left, bottom, right, top in font units
    BluePairs BlueValues;
    BluePairs OtherBlues; // at most 5 pairs
    BluePairs FamilyBlues;
    BluePairs FamilyOtherBlues;
    bool BlueScalePresent = false;
    double BlueScale = 0; // the real the file gave
    bool BlueShiftPresent = false;
    int16_t BlueShift = 0;
    bool BlueFuzzPresent = false;
    int16_t BlueFuzz = 0;
    bool MinFeaturePresent = false;
    std::string MinFeature;
    bool StdHWPresent = false;
    int16_t StdHW = 0;
    bool StdVWPresent = false;
    int16_t StdVW = 0;
    StemSnapList StemSnapH;
    StemSnapList StemSnapV;
    bool ForceBoldPresent = false;
    bool ForceBold = false;
    bool PasswordPresent = false;
    int16_t Password = 0;

    // Definitions of keys the program does not edit, each the whole text of
    // its line ("/StrokeWidth 0 def"), in file order.
    std::vector<std::string> ExtraFontDict;
    std::vector<std::string> ExtraFontInfo;
    std::vector<std::string> ExtraPrivate;
    // The comment lines at the head of the clear text, each whole ("% ..."),
    // in file order: the file's own header but its "%!" first line and the
    // %%CreationDate and %%VMusage lines, which every written file gets anew.
    std::vector<std::string> HeaderComments;

    // The encoding as loaded: the names of all 256 codes of an explicit
    // array (empty where none is given); all empty for StandardEncoding.
    std::array<std::string, 256> LoadedEncoding;
    bool StandardEncodingLoaded = false;

    // Every present flag cleared but UnderlinePosition (-100) and
    // UnderlineThickness (50); arrays, extras and the encoding emptied.
    void ResetDictionary();
    // BlueScale in the integer form the dialogs show: value x 240 + 0.49.
    int16_t BlueScaleInteger() const;
    void SetBlueScaleInteger(int16_t value);
    // FontMatrix entries x 1000000, rounded and held in 16 bits.
    std::array<int16_t, 6> MatrixPermille() const;
    bool IsStandardMatrix() const;
};

// Fills the dictionary from the text of a loaded font (clear text followed by
// the decrypted private part). A key counts where the font defines it: not
// in a comment, a string or a procedure (but for the procedure that is the
// value of the key just read). With the clear text's length the four random
// bytes that begin the decrypted part are passed over as well.
// DICT_OK, or DICT_SINGULAR_MATRIX.
int ParseDictionary(const PfbBuffer& text, FontDictionary& dictionary,
                    int32_t clearTextLength = -1);

// Reads a number in decimal or in PostScript radix form (8#101); false when
// the text is not a whole integer.
bool ParseRadixInteger(const std::string& text, long& value);
