#include "font/pfb_parser.h"

#include "font/glyph_program.h"
#include "platform/resource.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

using std::string_view;
constexpr size_t npos = string_view::npos;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

size_t SkipSpace(string_view t, size_t p) {
    while (p < t.size() && IsSpace(t[p])) {
        ++p;
    }
    return p;
}

// The token at p (up to white space); p moves past it.
string_view Token(string_view t, size_t& p) {
    p = SkipSpace(t, p);
    size_t q = p;
    while (q < t.size() && !IsSpace(t[q])) {
        ++q;
    }
    string_view tok = t.substr(p, q - p);
    p = q;
    return tok;
}

// A whole token in base 10 with an optional sign, as strtol reads it (18
// characters never overflow).
bool ToLong(string_view s, long& v) {
    if (s.empty() || s.size() > 18) {
        return false;
    }
    size_t i = 0;
    // strtol skips leading white space; a token can only start with a
    // vertical tab, which is no separator here.
    while (i < s.size() && (s[i] == '\v' || IsSpace(s[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size()) {
        return false;
    }
    long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
        value = value * 10 + (s[i] - '0');
    }
    v = negative ? -value : value;
    return true;
}

// A key followed by white space (or a delimiter), searched from 'from'.
size_t FindKey(string_view t, string_view key, size_t from, size_t to = npos) {
    for (size_t p = t.find(key, from); p != npos && p < to; p = t.find(key, p + 1)) {
        size_t e = p + key.size();
        if (e >= t.size() || IsSpace(t[e]) || t[e] == '[' || t[e] == '{' || t[e] == '(') {
            return p;
        }
    }
    return npos;
}

// Reads "length TOKEN " and the data after it; false when any part is
// missing or the data would run past the text.
bool ReadEntryData(string_view t, size_t& p, string_view& data) {
    long length = 0;
    if (!ToLong(Token(t, p), length) || length < 0) {
        return false;
    }
    string_view rd = Token(t, p);
    if (rd.empty() || p >= t.size() || t[p] != ' ') {
        return false;
    }
    ++p;
    if (static_cast<size_t>(length) > t.size() - p) {
        return false;
    }
    data = t.substr(p, static_cast<size_t>(length));
    p += static_cast<size_t>(length);
    return true;
}

// Decrypts one charstring and puts it behind four lenIV bytes.
std::vector<uint8_t> PlainProgram(string_view data, int lenIV) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    if (lenIV < 0) {
        bytes.insert(bytes.begin(), 4, 0);
        return bytes;
    }
    uint16_t key = CHARSTRING_KEY;
    DecryptBytes(bytes.data(), bytes.size(), key);
    if (lenIV == 4) {
        return bytes;
    }
    size_t drop = std::min(bytes.size(), static_cast<size_t>(lenIV));
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(drop));
    bytes.insert(bytes.begin(), 4, 0);
    return bytes;
}

// Skips the end token of an entry ("NP", "|", "noaccess put", "ND", "|-",
// "noaccess def", "readonly put").
void SkipEndToken(string_view t, size_t& p) {
    size_t q = p;
    string_view tok = Token(t, q);
    if (tok == "noaccess" || tok == "readonly" || tok == "executeonly") {
        Token(t, q);
    }
    p = q;
}

// The glyph names met so far, by their index in the glyph list plus one
// (0 for a free slot): open addressing in one array, as a font has at most
// MAX_GLYPHS names and a node per name cost more than the rest of the scan.
class NameTable {
  public:
    explicit NameTable(size_t expected) {
        size_t size = 16;
        while (size < 2 * std::max<size_t>(expected, 1) + 1) {
            size *= 2;
        }
        slots_.assign(size, 0);
    }

    // The slot of the name: its entry, or the free slot it would take. The
    // table grows first when the next name could fill it past half.
    uint32_t& Slot(string_view name, const std::vector<ParsedProgram>& glyphs) {
        if (2 * (glyphs.size() + 1) > slots_.size()) {
            Grow(glyphs);
        }
        return Find(name, glyphs);
    }

  private:
    uint32_t& Find(string_view name, const std::vector<ParsedProgram>& glyphs) {
        size_t mask = slots_.size() - 1;
        for (size_t i = std::hash<string_view>{}(name)&mask;; i = (i + 1) & mask) {
            uint32_t& s = slots_[i];
            if (s == 0 || glyphs[s - 1].Name == name) {
                return s;
            }
        }
    }

    void Grow(const std::vector<ParsedProgram>& glyphs) {
        std::vector<uint32_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        for (uint32_t s : old) {
            if (s != 0) {
                Find(glyphs[s - 1].Name, glyphs) = s;
            }
        }
    }

    std::vector<uint32_t> slots_;
};

} // namespace

std::string NumberedText(UINT id, std::initializer_list<long> numbers) {
    char buffer[512] = "";
    LoadString(0, id, buffer, sizeof buffer);
    std::string text = buffer;
    int n = 1;
    for (long number : numbers) {
        std::string mark = "%" + std::to_string(n++);
        std::string digits = std::to_string(number);
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + digits.size())) {
            text.replace(at, mark.size(), digits);
        }
    }
    return text;
}

std::string DamagedFontText(const ParsedFontProgram& program) {
    long glyphs = program.GlyphsRead;
    long subrs = static_cast<long>(program.Subrs.size());
    bool glyphsShort = glyphs < program.DeclaredGlyphs;
    bool subrsShort = program.SubrsRead < subrs;
    if (glyphsShort && subrsShort) {
        return NumberedText(IDS_DAMAGED_BOTH,
                            {glyphs, program.DeclaredGlyphs, program.SubrsRead, subrs});
    }
    if (glyphsShort) {
        return NumberedText(IDS_DAMAGED_GLYPHS, {glyphs, program.DeclaredGlyphs});
    }
    if (subrsShort) {
        return NumberedText(IDS_DAMAGED_SUBRS, {program.SubrsRead, subrs});
    }
    return {};
}

std::string ParseErrorText(const std::string& line) {
    return "Error opening file:\r\n\n" + line;
}

int ParseFontProgram(const PfbBuffer& buffer, int32_t clearTextLength, ParsedFontProgram& out,
                     std::string& message, bool countOnly) {
    out = ParsedFontProgram{};
    message.clear();
    string_view t(reinterpret_cast<const char*>(buffer.Bytes().data()), buffer.Bytes().size());
    size_t priv = std::min(static_cast<size_t>(std::max(clearTextLength, 0)) + 4, t.size());

    size_t rd = t.find(" RD", priv);
    // Only a " -|" that starts before the first " RD" counts: the search
    // stops there instead of running through the whole text.
    size_t alt = rd == npos ? t.find(" -|", priv) : t.substr(0, rd + 2).find(" -|", priv);
    out.AlternativeTokens = alt != npos && (rd == npos || alt < rd);

    size_t charStrings = FindKey(t, "/CharStrings", priv);
    size_t lenIVKey = FindKey(t, "/lenIV", priv, charStrings);
    if (lenIVKey != npos) {
        size_t p = lenIVKey + 6;
        long v = 4;
        if (ToLong(Token(t, p), v) && v >= -1 && v <= 64) {
            out.LenIV = static_cast<int>(v);
        }
    }

    // Subroutines: "dup index length RD data NP", in any order of index.
    size_t subrs = FindKey(t, "/Subrs", priv, charStrings);
    if (subrs != npos) {
        size_t p = subrs + 6;
        long count = 0;
        if (!ToLong(Token(t, p), count) || count < 0) {
            count = 0;
        }
        if (count > MAX_SUBRS) {
            message = "- File contains too many subroutines.";
            return PARSE_REFUSED;
        }
        out.Subrs.resize(static_cast<size_t>(count));
        Token(t, p); // "array"
        while (true) {
            size_t q = p;
            if (Token(t, q) != "dup") {
                break;
            }
            long index = -1;
            if (!ToLong(Token(t, q), index) || index < 0 || index >= count) {
                message = "- Subroutine not found.";
                return PARSE_REFUSED;
            }
            string_view data;
            if (!ReadEntryData(t, q, data)) {
                message = "- Subroutine not found.";
                return PARSE_REFUSED;
            }
            if (data.size() > static_cast<size_t>(MAX_PROGRAM_BYTES)) {
                message = "- Subroutine contains too many commands.";
                return PARSE_REFUSED;
            }
            ParsedProgram& s = out.Subrs[static_cast<size_t>(index)];
            if (!countOnly) {
                s.Bytes = PlainProgram(data, out.LenIV);
            }
            if (s.Bytes.size() > static_cast<size_t>(MAX_PROGRAM_BYTES)) {
                message = "- Subroutine contains too many commands.";
                return PARSE_REFUSED;
            }
            ++out.SubrsRead;
            s.Defined = true;
            SkipEndToken(t, q);
            p = q;
        }
    }

    // Glyphs: "/name length RD data ND" up to the dictionary's end. A font
    // has no glyphs without the dictionary: its key was lost in a damaged file.
    if (charStrings == npos) {
        message = "- Character not found.";
        return PARSE_REFUSED;
    }
    size_t p = charStrings + 12;
    long declared = 0;
    if (!ToLong(Token(t, p), declared) || declared < 0) {
        declared = 0;
    }
    if (declared > MAX_GLYPHS) {
        message = "- File contains too many characters.";
        return PARSE_REFUSED;
    }
    out.DeclaredGlyphs = static_cast<int>(declared);
    size_t begin = t.find("begin", p);
    if (begin == npos) {
        return PARSE_OK;
    }
    p = begin + 5;
    out.Glyphs.reserve(static_cast<size_t>(declared));
    NameTable seen(static_cast<size_t>(declared));
    while (true) {
        p = SkipSpace(t, p);
        if (p >= t.size() || t[p] != '/') {
            break;
        }
        size_t q = p + 1;
        while (q < t.size() && !IsSpace(t[q])) {
            ++q;
        }
        string_view name = t.substr(p + 1, q - p - 1);
        if (name.empty()) {
            name = "?NoName";
        }
        string_view data;
        if (!ReadEntryData(t, q, data)) {
            message = "- Character not found.";
            return PARSE_REFUSED;
        }
        if (data.size() > static_cast<size_t>(MAX_PROGRAM_BYTES)) {
            message = "- Character too long.";
            return PARSE_REFUSED;
        }
        std::vector<uint8_t> bytes;
        if (!countOnly) {
            bytes = PlainProgram(data, out.LenIV);
        }
        if (bytes.size() > static_cast<size_t>(MAX_PROGRAM_BYTES)) {
            message = "- Character too long.";
            return PARSE_REFUSED;
        }
        ++out.GlyphsRead;
        // A name defined again keeps its first definition, as FreeType and
        // other font tools read it; the later ones are not kept. The declared
        // count is only a size hint: every entry the dictionary holds is read.
        uint32_t& slot = seen.Slot(name, out.Glyphs);
        if (slot == 0) {
            if (out.Glyphs.size() >= static_cast<size_t>(MAX_GLYPHS)) {
                message = "- File contains too many characters.";
                return PARSE_REFUSED;
            }
            slot = static_cast<uint32_t>(out.Glyphs.size()) + 1;
            out.Glyphs.push_back({std::string(name), std::move(bytes), true});
        }
        SkipEndToken(t, q);
        p = q;
    }
    return PARSE_OK;
}

bool IsMultipleMasterText(const PfbBuffer& buffer) {
    string_view t(reinterpret_cast<const char*>(buffer.Bytes().data()), buffer.Bytes().size());
    size_t end = FindKey(t, "/Subrs", 0);
    end = std::min(end, FindKey(t, "/CharStrings", 0));
    return FindKey(t, "/Blend", 0, end) != npos;
}
