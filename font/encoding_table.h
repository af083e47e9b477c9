// Glyph names by character code: a font's encodings, the fixed reference
// encodings (Windows ANSI, StandardEncoding, Symbol, code pages 437 and 850)
// and the fixed lists of the user interface (labels, German keys, accented
// letters). Names are kept whole (a Type 1 name may have up to 127 characters).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

constexpr int ENCODING_CODES = 256;

class EncodingTable {
  public:
    virtual ~EncodingTable() = default;
    // The name at a code; empty for codes outside 0..255 or without a glyph.
    const std::string& NameOfCode(int code) const;
    // The lowest code 32..255 whose name equals the given one exactly, else
    // the lowest code 0..31; -1 when none or the name is empty.
    int CodeOfName(const std::string& name) const;
    // Sets the name of a code 0..255 (others are ignored).
    void SetName(int code, const std::string& name);
    void Clear();

    std::array<std::string, ENCODING_CODES> GlyphNames;
};

// CodeOfName for many names at once: the table's names by code, looked up
// without a walk over the codes. The table must outlive the index and stay
// as it was.
class EncodingCodeIndex {
  public:
    explicit EncodingCodeIndex(const EncodingTable& table);
    int CodeOfName(std::string_view name) const;

  private:
    std::unordered_map<std::string_view, int> codes_;
};

EncodingTable MakeEmptyEncoding();
EncodingTable MakeWinAnsiTable();
EncodingTable MakeStandardEncodingTable();
EncodingTable MakeStandardEncodingCopy();
EncodingTable MakeSymbolTable();
EncodingTable MakeCodePage437Table();
EncodingTable MakeCodePage850Table();
EncodingTable MakeCharLabelTable();
EncodingTable MakeGermanKeyTable();
EncodingTable MakeGermanShiftKeyTable();
EncodingTable MakeAccentedLetterTable();

// The program's fixed tables, built once.
extern const EncodingTable WinAnsiTable;
extern const EncodingTable StandardEncodingTable;
extern const EncodingTable SymbolTable;
extern const EncodingTable CodePage437Table;
extern const EncodingTable CodePage850Table;
extern const EncodingTable CharLabelTable;
extern const EncodingTable GermanKeyTable;
extern const EncodingTable GermanShiftKeyTable;
// The copy of the font encoding that the encoding dialog edits.
extern EncodingTable EncodingWorkCopy;
