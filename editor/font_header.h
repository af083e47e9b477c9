// Reading the clear-text start of a PFB file without loading the font: its
// FontName for the open dialog and the font browser, and the text the file
// header dialog shows. Also the reader that loads a whole font for the
// sample texts of those dialogs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct EditRecord;
class BrowserFont;

// How much of a file each reader looks at.
constexpr size_t PEEK_HEADER_BYTES = 4001;
constexpr size_t SCAN_HEADER_BYTES = 4000;
// The longest FontName taken from a file.
constexpr size_t HEADER_FONT_NAME_MAX = 127;

// Results of PeekFontHeader.
constexpr int PEEK_OK = 0;
constexpr int PEEK_NOT_TYPE1 = -1;
constexpr int PEEK_NOT_FOUND = -2;
constexpr int PEEK_LOCKED = -4;
constexpr int PEEK_MULTIPLE_MASTER = -5;

// The first occurrence of `pattern` (byte for byte) that begins at or after
// `start` and lies inside `buffer`; -1 when there is none.
int FindInHeader(std::string_view buffer, std::string_view pattern, size_t start);

// The FontName of a font's clear text: "/FontInfo", then "/FontName" (after
// it, else from the start of the text), then a literal name of
// 1..HEADER_FONT_NAME_MAX characters ending at white space, then "def". 0
// with the name, PEEK_NOT_TYPE1 otherwise.
int FontNameFromHeader(std::string_view header, std::string& name);

// Reads the start of the file at `path`: PEEK_OK with its FontName, or one
// of the PEEK_ codes. `readOnly` tells whether the file may not be written.
int PeekFontHeader(const std::string& path, std::string& fontName, bool& readOnly);

// The text the file header dialog shows for the first bytes of a file: the
// clear text after "%!" up to and including "eexec" with the marker text
// after it, line ends as CR LF, as UTF-8 (cp1252 bytes converted). Empty
// when the bytes are no PFB start.
std::string FileHeaderText(std::string_view bytes);

// The font of the open dialogs' sample texts, with an edit record of its own.
class FontHeaderReader {
  public:
    FontHeaderReader();
    virtual ~FontHeaderReader();
    FontHeaderReader(const FontHeaderReader&) = delete;
    FontHeaderReader& operator=(const FontHeaderReader&) = delete;

    // No character, nothing modified, no undo or redo, the standard matrix.
    virtual void InitReaderRecord();
    virtual void FreeReaderRecord();
    // Reads and parses the font at `path` into the reader's font: 0, or -1
    // when it cannot be read, is a multiple master font or does not parse.
    // The program's current edit record is left as it was.
    virtual int LoadPreviewFont(const std::string& path);

    std::unique_ptr<EditRecord> Record;
    std::unique_ptr<BrowserFont> Font;
};
