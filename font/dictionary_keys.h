// The keys of a Type 1 font's dictionaries in one table, in the order the
// PFB writer writes them: each key's name, its dictionary, the form and the
// fields of its value, its limit and the line the writer makes of it. The
// dictionary parser, the known-key scan, the carrying of unknown keys and the
// writer all walk it, so that a key is spelled once.
#pragma once

#include "font/font_dictionary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class DictionaryPart : uint8_t {
    FontDict, // the clear-text font dictionary
    FontInfo, // its FontInfo dictionary
    Private,  // the Private dictionary of the eexec part
};

enum class KeyForm : uint8_t {
    Name,       // "/value"
    Text,       // a parenthesised string, cut at Limit characters
    Real,       // a number kept as a real
    Boolean,    // true or false
    Integer,    // a number rounded to 16 bits
    StdWidth,   // one integer in brackets
    Blues,      // a bracketed list of pairs, at most Limit of them read
    StemSnap,   // a bracketed list of integers, at most Limit of them read
    Word,       // the word after the key, or the text of its braces
    Encoding,   // StandardEncoding or an explicit array
    Matrix,     // six numbers in brackets
    Box,        // four numbers in braces or brackets
    FontInfo,   // the FontInfo dictionary itself, written with its keys at its place
    Erode,      // the Erode procedure
    OtherSubrs, // the OtherSubrs procedures
    Subrs,      // the subroutines: the scan passes over their bytes
    Extras,     // the place of the keys carried through as their text
    Structure,  // made by the writer's own sequence, by definefont or never; nothing stored
};

// Whether a key is an entry of the size written in front of its dictionary.
enum class KeyCount : uint8_t {
    Written,  // when the writer writes its line
    NotEmpty, // when its line is written with a text that is not empty
    Always,   // always (an entry made elsewhere or by definefont)
    Never,    // never (a key the written file does without)
};

struct FontKey {
    const char* Name; // as a file writes it; empty for the place of the extras
    DictionaryPart Part;
    KeyForm Form;
    bool FontDictionary::*Present = nullptr;
    std::string FontDictionary::*TextField = nullptr;
    double FontDictionary::*RealField = nullptr;
    bool FontDictionary::*FlagField = nullptr;
    int16_t FontDictionary::*NumberField = nullptr;
    BluePairs FontDictionary::*BluesField = nullptr;
    StemSnapList FontDictionary::*SnapField = nullptr;
    size_t Limit = 0;      // characters of a text; pairs or values of a list
    bool LastWins = false; // every occurrence is read and the last holds (else the first)
    bool Scanned = true;   // the known-key scan of the PFB buffer stops at it
    // The written line: "/" + Name + Before + value + After + the line end.
    const char* Before = " ";
    const char* After = " def";
    const char* Fixed = nullptr;             // written in place of the value, whatever was read
    const char* Absent = nullptr;            // written when the key is absent (null: no line)
    std::string (*Format)(double) = nullptr; // the text of a real value
    KeyCount Count = KeyCount::Written;
    bool ClearLineEnd = false; // ends with CR although it stands in the private part
};

// Every key, the writer's order within each dictionary.
std::span<const FontKey> FontKeys();

// The key of an upper-cased name, or null.
const FontKey* FindFontKey(std::string_view upperName);

// The text of a key's value as the writer writes it; nothing when the key
// gets no line. For the forms with a value of their own (Name to Word).
std::optional<std::string> WrittenKeyValue(const FontKey& key, const FontDictionary& dictionary);

// A text value as the body of a PostScript string: escapes already in it
// stay, a parenthesis without its partner and a trailing backslash get a
// backslash, so that the string ends where it should. Text read from a font
// comes back unchanged.
std::string PostScriptStringBody(std::string_view text);

// The longest FontName the program writes.
constexpr size_t FONT_NAME_MAX = 29;
// A FontName a PostScript interpreter reads as one name: 1..FONT_NAME_MAX
// printable ASCII characters, none of them a delimiter ( ) < > [ ] { } / %.
bool IsValidFontName(std::string_view name);
