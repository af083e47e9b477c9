// Number and date forms of the PFB dictionary text, the values of its keys
// as written, and the OtherSubrs procedures every written font carries.
#include "font/dictionary_keys.h"
#include "font/pfb_file.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// Shortens a printed number: "1.250000000" becomes "1.25" and "3.000000000" becomes "3". Zeros go
// only when there is a decimal point, so "100" keeps its own.
std::string StripZeros(std::string s) {
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') {
            s.pop_back();
        }
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
    }
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return "0";
    s.erase(0, b);
    // A tiny negative value prints as "-0.000000000" and has shrunk to "-0" by now.
    if (s == "-0" || s.empty())
        return "0";
    return s;
}

// Procedures 0 to 2 run the flex mechanism and 3 hint replacement as the
// Type 1 format defines them, for interpreters that execute them: 1 starts
// collecting the seven flex points, 2 records the current point, 0 draws the
// two curves through the collected points and leaves the end point for
// setcurrentpoint. 3 leaves its argument, so that "pop callsubr" calls the
// hint subroutine.
const char* const OTHERSUBRS_LINES[] = {
    "/OtherSubrs",
    "[{ % 0: end of flex: flexheight x y -> x y",
    "  3 -1 roll pop",
    "  userdict /T1FlexPoints known {",
    "   userdict /T1FlexPoints get dup length 14 eq {",
    "    dup 2 6 getinterval aload pop curveto",
    "    8 6 getinterval aload pop curveto",
    "   } { pop } ifelse",
    "   userdict /T1FlexPoints undef",
    "  } if",
    "} executeonly",
    "{ % 1: start of flex",
    "  userdict /T1FlexPoints [] put",
    "} executeonly",
    "{ % 2: one flex point",
    "  userdict /T1FlexPoints known {",
    "   userdict /T1FlexPoints [userdict /T1FlexPoints get aload pop currentpoint] put",
    "  } if",
    "} executeonly",
    "{ % 3: hint replacement: leaves the subroutine number for callsubr",
    "} executeonly",
    "] ND",
};

} // namespace

std::string FormatNineDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%11.9f", value);
    return StripZeros(text);
}

std::string FormatItalicAngle(double value) {
    // Nine decimals keep any angle the file gave.
    return FormatNineDecimals(value);
}

std::string FormatUniqueID(double value) {
    char text[64];
    // No decimals, padded to 12 places; the padding is then cut off, so 4000001 comes out as its
    // seven digits alone.
    std::snprintf(text, sizeof text, "%12.0f", value);
    std::string s = text;
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

std::string FormatDateText(const std::tm& t) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // The double remainder keeps both table indexes in range even for negative fields, since %
    // keeps the sign: a weekday of -1 gives 6, "Sat", and a month of 12 gives "Jan". tm_year
    // counts from 1900, so 100 prints as 2000.
    std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d %04d",
                  days[((t.tm_wday % 7) + 7) % 7], months[((t.tm_mon % 12) + 12) % 12], t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

std::string FormatCreationDate(const std::tm& t) {
    return "%%CreationDate: " + FormatDateText(t);
}

std::string OtherSubrsText() {
    std::string s;
    for (const char* line : OTHERSUBRS_LINES) {
        // Counts the line break too and stops between lines, so a procedure line is not cut in the
        // middle. PfbWriter appends this text as it is, which is why each line brings its own
        // break.
        if (s.size() + std::char_traits<char>::length(line) + 1 > 6000) {
            break;
        }
        s += line;
        s += '\n';
    }
    return s;
}

// Makes text fit between the parentheses of a PostScript string. Balanced parentheses may stand as
// they are; only unmatched ones get a backslash. For example, a)b(c becomes a\)b\(c: the first has
// no opener when it is met, the second is still open at the end.
std::string PostScriptStringBody(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    std::vector<size_t> open; // output positions of '(' still waiting for ')'
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escape is copied as a pair, so an escaped parenthesis does not take part in the
        // balance and is not escaped twice.
        if (c == '\\') {
            out += c;
            // An escape keeps its character; a backslash at the end escapes itself.
            out += i + 1 < text.size() ? text[++i] : '\\';
        } else if (c == '(') {
            open.push_back(out.size());
            out += c;
        } else if (c == ')') {
            if (open.empty())
                out += '\\';
            else
                open.pop_back();
            out += c;
        } else {
            out += c;
        }
    }
    // Works from the last position to the first, because an insertion moves everything behind it.
    // For "((" the positions are 0 and 1; inserting at 0 first would leave 1 pointing at the wrong
    // character.
    for (auto p = open.rbegin(); p != open.rend(); ++p)
        out.insert(*p, 1, '\\');
    return out;
}

bool IsValidFontName(std::string_view name) {
    if (name.empty() || name.size() > FONT_NAME_MAX)
        return false;
    for (char c : name)
        if (c < '!' || c > '~' || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos)
            return false;
    return true;
}

// Returns nullopt when the key is not to be written, which differs from an empty value. PfbWriter
// uses it both to write the lines and to count the entries, so a change here moves the declared
// dictionary sizes along with the content.
std::optional<std::string> WrittenKeyValue(const FontKey& key, const FontDictionary& d) {
    if (key.Fixed != nullptr) {
        return key.Fixed;
    }
    // An explicit Present flag outranks the counts. A key with none of the three members set
    // counts as absent and falls back to its Absent text.
    bool present = key.Present != nullptr      ? d.*key.Present
                   : key.BluesField != nullptr ? (d.*key.BluesField).Count > 0
                   : key.SnapField != nullptr  ? (d.*key.SnapField).Count > 0
                                               : false;
    if (!present) {
        return key.Absent != nullptr ? std::optional<std::string>(key.Absent) : std::nullopt;
    }
    std::string s;
    // The member pointers are used unchecked, so a key's table entry must set the one its Form
    // reads, and Format as well for Real.
    switch (key.Form) {
    case KeyForm::Text:
        return PostScriptStringBody(d.*key.TextField);
    case KeyForm::Name:
    case KeyForm::Word:
        return d.*key.TextField;
    case KeyForm::Real:
        return key.Format(d.*key.RealField);
    case KeyForm::Boolean:
        return d.*key.FlagField ? "true" : "false";
    case KeyForm::Integer:
    case KeyForm::StdWidth:
        return std::to_string(d.*key.NumberField);
    case KeyForm::Blues: {
        const BluePairs& pairs = d.*key.BluesField;
        // Bounded by the array as well as by Count. The pairs -15 0 and 700 715 give "-15 0 700
        // 715 ", with the blank at the end kept.
        for (int i = 0; i < pairs.Count && i < static_cast<int>(std::size(pairs.Pairs)); ++i) {
            s += std::to_string(pairs.Pairs[i][0]) + " " + std::to_string(pairs.Pairs[i][1]) + " ";
        }
        return s;
    }
    case KeyForm::StemSnap: {
        const StemSnapList& snap = d.*key.SnapField;
        for (int i = 0; i < snap.Count && i < static_cast<int>(std::size(snap.Values)); ++i) {
            s += std::to_string(snap.Values[i]) + " ";
        }
        return s;
    }
    // Forms such as Matrix, Box and Encoding have no single value; PfbWriter::WriteKey writes them
    // through its own methods before it would ask here.
    default:
        return std::nullopt;
    }
}
