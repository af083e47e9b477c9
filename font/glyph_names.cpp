// Glyph-name classifiers and name checks.
#include "font/glyph_names.h"

#include "font/glyph_program.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Comparison is exact and case-sensitive, which is what keeps "Aacute" and "aacute" in different
// classes below.
bool OneOf(const std::string& name, std::initializer_list<const char*> list) {
    for (const char* n : list)
        if (name == n)
            return true;
    return false;
}

} // namespace

void TrimBlanks(std::string& text) {
    size_t first = text.find_first_not_of(' ');
    // A text of blanks alone has no first character to keep; substr would throw on npos, so it is
    // emptied here.
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

// Works in place. With no terminator in the first 255 bytes the text is cut there and the closing
// zero can land on byte 255, so such a buffer needs 256 bytes.
void TrimBlanksZ(char* text) {
    if (!text)
        return;
    std::string s(text, strnlen(text, 255));
    TrimBlanks(s);
    std::memcpy(text, s.c_str(), s.size() + 1);
}

// Strips every leading "(" and every trailing ")" without pairing them: "((Bold)" gives "Bold",
// while "Sans (Bold)" loses its closing one and becomes "Sans (Bold".
void StripParentheses(std::string& text) {
    size_t first = text.find_first_not_of('(');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(0, first);
    size_t last = text.find_last_not_of(')');
    // When only ")" characters are left, as from "())", last is npos and last + 1 wraps to 0, so
    // the whole text is erased.
    text.erase(last + 1);
}

bool EncodingsEqual(const EncodingTable& a, const EncodingTable& b) {
    for (int code = 0; code < ENCODING_CODES; ++code) {
        std::string na = a.NameOfCode(code);
        TrimBlanks(na);
        // A code without a name in a is skipped, whatever b holds there.
        if (na.empty())
            continue;
        std::string nb = b.NameOfCode(code);
        TrimBlanks(nb);
        if (na != nb)
            return false;
    }
    return true;
}

bool IsCapitalName(const std::string& name) {
    if (name.size() == 1)
        return name[0] >= 'A' && name[0] <= 'Z';
    return OneOf(name, {"Aacute",      "Eacute",      "Iacute",      "Oacute",      "Uacute",
                        "Yacute",      "Agrave",      "Egrave",      "Igrave",      "Ograve",
                        "Ugrave",      "Acircumflex", "Ecircumflex", "Icircumflex", "Ocircumflex",
                        "Ucircumflex", "Adieresis",   "Edieresis",   "Idieresis",   "Odieresis",
                        "Udieresis",   "Ydieresis",   "AE",          "OE",          "Ntilde",
                        "Aring",       "Atilde",      "Ccedilla",    "Lslash",      "Oslash",
                        "Otilde",      "Scaron",      "Zcaron",      "Eth",         "Thorn"});
}

bool IsSmallName(const std::string& name) {
    if (name.size() == 1)
        return name[0] >= 'a' && name[0] <= 'z';
    // germandbls, fi and fl count as small although the capital list has no counterpart; dotlessi
    // is absent and so classifies as other.
    return OneOf(name, {"aacute",      "eacute",      "iacute",      "oacute",      "uacute",
                        "yacute",      "agrave",      "egrave",      "igrave",      "ograve",
                        "ugrave",      "acircumflex", "ecircumflex", "icircumflex", "ocircumflex",
                        "ucircumflex", "adieresis",   "edieresis",   "idieresis",   "odieresis",
                        "udieresis",   "ydieresis",   "ae",          "oe",          "ntilde",
                        "aring",       "atilde",      "ccedilla",    "lslash",      "oslash",
                        "otilde",      "scaron",      "zcaron",      "eth",         "thorn",
                        "germandbls",  "fi",          "fl"});
}

// Figures go by their glyph names: "five" matches, the character "5" does not.
bool IsFigureName(const std::string& name) {
    return OneOf(name,
                 {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"});
}

int ClassifyGlyphName(const std::string& name) {
    if (IsCapitalName(name))
        return NAME_CLASS_CAPITAL;
    if (IsSmallName(name))
        return NAME_CLASS_SMALL;
    if (IsFigureName(name))
        return NAME_CLASS_FIGURE;
    return NAME_CLASS_OTHER;
}

bool IsAccentBaseName(const std::string& name) {
    return OneOf(name, {"A", "E", "I", "N", "O", "S", "U", "Y", "Z", "a", "e", "dotlessi", "n", "o",
                        "s", "u", "y", "z"});
}

bool IsAccentName(const std::string& name) {
    return OneOf(name, {"acute", "circumflex", "dieresis", "grave", "ring", "tilde", "caron"});
}

bool IsComposableName(const std::string& name) {
    // Built on the first call and kept for later ones.
    static const EncodingTable accented = MakeAccentedLetterTable();
    return accented.CodeOfName(name) >= 0;
}

// The first failing check decides the result, so the order of the checks matters.
int ValidateGlyphName(const std::string& given) {
    std::string name = given;
    TrimBlanks(name);
    // Tested first because its period and letters would pass the character check below. Its code
    // is positive, so a test for negative results does not catch it.
    if (name == ".notdef")
        return NAME_IS_NOTDEF;
    if (name.empty())
        return NAME_EMPTY;
    if (name.size() > MAX_TYPED_GLYPH_NAME)
        return NAME_TOO_LONG;
    if (name.find(' ') != std::string::npos)
        return NAME_HAS_BLANK;
    // Unsigned numbers stop here: "12" gives this code, and only a signed name such as "-12" can
    // reach the number test.
    if (name[0] >= '0' && name[0] <= '9')
        return NAME_STARTS_WITH_DIGIT;
    size_t start = (name[0] == '+' || name[0] == '-') ? 1 : 0;
    // A lone sign is kept out, since stol would throw on it, and five digits at most cannot
    // overflow a long.
    if (start < name.size() && name.size() - start <= 5 &&
        name.find_first_not_of("0123456789", start) == std::string::npos) {
        long v = std::stol(name);
        // A signed value outside 16 bits, such as "+40000", falls through and is refused below for
        // its sign.
        if (v >= -32768 && v <= 32767)
            return NAME_IS_NUMBER;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_';
        if (!ok)
            return NAME_BAD_CHARACTER;
    }
    return NAME_VALID;
}
