#include "font/font_dictionary.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

using std::string_view;
constexpr size_t npos = string_view::npos;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

std::string Upper(string_view s) {
    std::string u(s);
    for (char& c : u) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return u;
}

size_t SkipBlanks(string_view t, size_t p) {
    while (p < t.size() && IsSpace(t[p])) {
        ++p;
    }
    return p;
}

// The whole text as a real, or false.
bool ReadReal(string_view s, double& value) {
    if (s.empty() || s.size() > 60) {
        return false;
    }
    std::string z(s);
    char* end = nullptr;
    value = std::strtod(z.c_str(), &end);
    return end == z.c_str() + z.size() && std::isfinite(value);
}

int16_t ToInt16(double v) {
    double r = std::round(v);
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

bool ReadInt16(string_view s, int16_t& value) {
    double d;
    if (!ReadReal(s, d) || d < -32768.5 || d > 32767.5) {
        return false;
    }
    value = ToInt16(d);
    return true;
}

// The runs of number characters of a text, each read as a real.
std::vector<std::pair<bool, double>> NumberRuns(string_view s) {
    std::vector<std::pair<bool, double>> runs;
    size_t p = 0;
    while (p < s.size()) {
        if (!IsNumberChar(s[p])) {
            ++p;
            continue;
        }
        size_t q = p;
        while (q < s.size() && IsNumberChar(s[q])) {
            ++q;
        }
        double v = 0;
        bool ok = ReadReal(s.substr(p, q - p), v);
        runs.push_back({ok, v});
        p = q;
    }
    return runs;
}

// The scanner over the font text; every search stops at the end of it.
struct Scanner {
    string_view t;

    // The word after the key: blanks skipped, up to the next white space.
    string_view Word(size_t p) const {
        p = SkipBlanks(t, p);
        size_t q = p;
        while (q < t.size() && !IsSpace(t[q]) && t[q] != '/' && t[q] != '[' && t[q] != '{' &&
               t[q] != '(') {
            ++q;
        }
        return t.substr(p, q - p);
    }

    // A name value: the key must be followed by blanks and '/'.
    bool Name(size_t p, std::string& out) const {
        p = SkipBlanks(t, p);
        if (p >= t.size() || t[p] != '/') {
            return false;
        }
        size_t q = p + 1;
        while (q < t.size() && !IsSpace(t[q]) && t[q] != '/' && t[q] != '[' && t[q] != '{' &&
               t[q] != '(') {
            ++q;
        }
        if (q == p + 1) {
            return false;
        }
        out = std::string(t.substr(p + 1, q - p - 1));
        return true;
    }

    // A PostScript string right after the key, with its nested parentheses
    // and escapes kept as they stand.
    bool Parenthesised(size_t p, size_t limit, std::string& out, size_t& end) const {
        p = SkipBlanks(t, p);
        if (p >= t.size() || t[p] != '(') {
            return false;
        }
        int depth = 0;
        for (size_t q = p; q < t.size(); ++q) {
            char c = t[q];
            if (c == '\\') {
                ++q;
                continue;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                out = std::string(t.substr(p + 1, std::min(q - p - 1, limit)));
                end = q;
                return true;
            }
        }
        return false;
    }

    // The text between an opening bracket (or brace) right after the key and
    // its closing one.
    bool Enclosed(size_t p, char open, char close, std::string& out, size_t& end) const {
        p = SkipBlanks(t, p);
        if (p >= t.size() || t[p] != open) {
            return false;
        }
        size_t q = t.find(close, p + 1);
        if (q == npos) {
            return false;
        }
        out = std::string(t.substr(p + 1, q - p - 1));
        end = q;
        return true;
    }
};

void ReadBluePairs(const std::string& list, BluePairs& pairs, int capacity) {
    pairs.Count = 0;
    bool holding = false;
    int16_t held = 0;
    for (auto [ok, v] : NumberRuns(" " + list + " ")) {
        if (!ok) {
            continue;
        }
        int16_t value = ToInt16(v);
        if (!holding) {
            held = value;
            holding = true;
            continue;
        }
        holding = false;
        if (pairs.Count < capacity) {
            pairs.Pairs[pairs.Count][0] = std::min(held, value);
            pairs.Pairs[pairs.Count][1] = std::max(held, value);
            ++pairs.Count;
        }
    }
}

void ReadStemSnap(const std::string& list, StemSnapList& snap) {
    snap.Count = 0;
    for (auto [ok, v] : NumberRuns(" " + list + " ")) {
        if (!ok || v != std::floor(v) || v < -32768 || v > 32767 || snap.Count >= 12) {
            continue;
        }
        snap.Values[snap.Count++] = static_cast<int16_t>(v);
    }
}

// Reads the entries of an explicit encoding array ("dup code /name put")
// from the position after its size up to its "def"; returns where it ended.
size_t ReadEncodingArray(string_view t, size_t p, std::array<std::string, 256>& names) {
    auto nextToken = [&](size_t& pos) -> string_view {
        pos = SkipBlanks(t, pos);
        if (pos >= t.size()) {
            return {};
        }
        size_t q = pos + 1;
        while (q < t.size() && !IsSpace(t[q]) && t[q] != '/' && t[q] != '{' && t[q] != '}' &&
               t[q] != '[' && t[q] != ']') {
            ++q;
        }
        string_view tok = t.substr(pos, q - pos);
        pos = q;
        return tok;
    };
    size_t pos = p;
    while (pos < t.size()) {
        string_view tok = nextToken(pos);
        if (tok.empty() || tok == "def" || tok == "currentdict" || tok == "eexec") {
            break;
        }
        if (tok != "dup") {
            continue;
        }
        size_t save = pos;
        string_view code = nextToken(pos);
        string_view name = nextToken(pos);
        string_view put = nextToken(pos);
        long c = -1;
        if (put == "put" && name.size() > 1 && name[0] == '/' &&
            ParseRadixInteger(std::string(code), c) && c >= 0 && c <= 255) {
            names[static_cast<size_t>(c)] = std::string(name.substr(1));
        } else {
            pos = save;
        }
    }
    return pos;
}

// Keys whose lines the writer makes itself, so they are never carried.
bool IsRegeneratedKey(const std::string& upper) {
    static const char* const keys[] = {
        "SOURCE", "FAMILYBLUES", "FAMILYOTHERBLUES", "ERODE", "LENIV", "RD", "ND", "NP", "-|", "|-",
        "|",      "FID"};
    if (IsKnownFontKey(upper)) {
        return true;
    }
    return std::find(std::begin(keys), std::end(keys), upper) != std::end(keys);
}

// Collects the one-line definitions of unknown keys between from and to:
// lines that begin with a key and end with "def" or the ND/|- shorthand.
void CollectExtraKeys(string_view t, size_t from, size_t to, size_t skipFrom, size_t skipTo,
                      std::vector<std::string>& out) {
    size_t p = from;
    to = std::min(to, t.size());
    while (p < to) {
        size_t eol = p;
        while (eol < to && t[eol] != '\r' && t[eol] != '\n') {
            ++eol;
        }
        string_view line = t.substr(p, eol - p);
        bool skipped = p >= skipFrom && p < skipTo;
        size_t b = 0;
        while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) {
            ++b;
        }
        line = line.substr(b);
        while (!line.empty() && IsSpace(line.back())) {
            line.remove_suffix(1);
        }
        if (!skipped && line.size() > 1 && line[0] == '/') {
            size_t k = 1;
            while (k < line.size() && !IsSpace(line[k]) && line[k] != '[' && line[k] != '(' &&
                   line[k] != '{' && line[k] != '/') {
                ++k;
            }
            std::string key = Upper(line.substr(1, k - 1));
            auto endsWith = [&](string_view s) {
                return line.size() >= s.size() && line.substr(line.size() - s.size()) == s;
            };
            bool complete = endsWith("def") || endsWith(" ND") || endsWith(" |-") ||
                            endsWith("}ND") || endsWith("]ND");
            if (!key.empty() && !IsRegeneratedKey(key) && complete) {
                out.emplace_back(line);
            }
        }
        p = eol + 1;
    }
}

} // namespace

bool ParseRadixInteger(const std::string& text, long& value) {
    std::string s = text;
    while (!s.empty() && IsSpace(s.back())) {
        s.pop_back();
    }
    size_t b = 0;
    while (b < s.size() && IsSpace(s[b])) {
        ++b;
    }
    s = s.substr(b);
    if (s.empty() || s.size() > 40) {
        return false;
    }
    int base = 10;
    size_t hash = s.find('#');
    std::string digits = s;
    if (hash != std::string::npos) {
        char* e = nullptr;
        std::string bs = s.substr(0, hash);
        long b2 = std::strtol(bs.c_str(), &e, 10);
        if (bs.empty() || *e != '\0' || b2 < 2 || b2 > 36) {
            return false;
        }
        base = static_cast<int>(b2);
        digits = s.substr(hash + 1);
        if (digits.empty() || digits[0] == '-' || digits[0] == '+') {
            return false;
        }
    }
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(digits.c_str(), &end, base);
    if (digits.empty() || *end != '\0' || errno != 0) {
        return false;
    }
    value = v;
    return true;
}

void FontDictionary::ResetDictionary() {
    FontDictionary fresh;
    // Texts are kept, as the font's dialogs expect their last values.
    fresh.FontName = FontName;
    fresh.Version = Version;
    fresh.FullName = FullName;
    fresh.FamilyName = FamilyName;
    fresh.Weight = Weight;
    *this = std::move(fresh);
}

int16_t FontDictionary::BlueScaleInteger() const {
    return ToInt16(BlueScale * 240 + 0.49);
}

void FontDictionary::SetBlueScaleInteger(int16_t value) {
    BlueScalePresent = true;
    BlueScale = (value - 0.49) / 240.0;
}

std::array<int16_t, 6> FontDictionary::MatrixPermille() const {
    std::array<int16_t, 6> m{};
    for (int k = 0; k < 6; ++k) {
        m[static_cast<size_t>(k)] = ToInt16(FontMatrix[k] * 1000000.0);
    }
    return m;
}

bool FontDictionary::IsStandardMatrix() const {
    return MatrixPermille() == std::array<int16_t, 6>{1000, 0, 0, 1000, 0, 0};
}

int ParseDictionary(const PfbBuffer& text, FontDictionary& d) {
    d.ResetDictionary();
    string_view t(reinterpret_cast<const char*>(text.Bytes().data()), text.Bytes().size());
    Scanner sc{t};

    // The font dictionary begins at its "dict begin"; text before it (a
    // check for an already defined font) names keys in other senses.
    size_t start = t.find("dict begin");
    start = (start == npos) ? 0 : start;
    size_t charStrings = t.find("/CharStrings", start);
    size_t stop = (charStrings == npos) ? t.size() : charStrings;

    bool singular = false;
    size_t p = start;
    while (p < stop) {
        size_t s = t.find('/', p);
        if (s == npos || s >= stop) {
            break;
        }
        size_t e = s + 1;
        while (e < t.size() && !IsSpace(t[e]) && t[e] != '[' && t[e] != '(' && t[e] != '{' &&
               t[e] != '/') {
            ++e;
        }
        std::string key = Upper(t.substr(s + 1, e - s - 1));
        p = e;
        std::string value;
        size_t end = e;
        if (key == "FONTNAME") {
            if (!d.FontNamePresent && sc.Name(e, d.FontName)) {
                d.FontNamePresent = true;
            }
        } else if (key == "VERSION" || key == "NOTICE" || key == "COPYRIGHT" || key == "SOURCE" ||
                   key == "FULLNAME" || key == "FAMILYNAME" || key == "WEIGHT") {
            bool* present = nullptr;
            std::string* field = nullptr;
            size_t limit = DICT_TEXT_MAX;
            if (key == "VERSION") {
                present = &d.VersionPresent, field = &d.Version;
            } else if (key == "NOTICE") {
                present = &d.NoticePresent, field = &d.Notice, limit = DICT_NOTICE_MAX;
            } else if (key == "COPYRIGHT") {
                present = &d.CopyrightPresent, field = &d.Copyright, limit = DICT_NOTICE_MAX;
            } else if (key == "SOURCE") {
                present = &d.SourcePresent, field = &d.Source;
            } else if (key == "FULLNAME") {
                present = &d.FullNamePresent, field = &d.FullName;
            } else if (key == "FAMILYNAME") {
                present = &d.FamilyNamePresent, field = &d.FamilyName;
            } else {
                present = &d.WeightPresent, field = &d.Weight;
            }
            if (!*present && sc.Parenthesised(e, limit, value, end)) {
                *field = value;
                *present = true;
                p = end + 1;
            }
        } else if (key == "ITALICANGLE") {
            double v;
            if (!d.ItalicAnglePresent && ReadReal(sc.Word(e), v)) {
                d.ItalicAngle = v;
                d.ItalicAnglePresent = true;
            }
        } else if (key == "ISFIXEDPITCH" || key == "FORCEBOLD") {
            bool& present = key == "FORCEBOLD" ? d.ForceBoldPresent : d.IsFixedPitchPresent;
            bool& flag = key == "FORCEBOLD" ? d.ForceBold : d.IsFixedPitch;
            std::string w = Upper(sc.Word(e));
            if (!present && (w == "TRUE" || w == "FALSE")) {
                flag = (w == "TRUE");
                present = true;
            }
        } else if (key == "UNDERLINEPOSITION") {
            d.UnderlinePositionPresent =
                ReadInt16(sc.Word(e), d.UnderlinePosition) || d.UnderlinePositionPresent;
        } else if (key == "UNDERLINETHICKNESS") {
            d.UnderlineThicknessPresent =
                ReadInt16(sc.Word(e), d.UnderlineThickness) || d.UnderlineThicknessPresent;
        } else if (key == "ENCODING") {
            if (!d.EncodingPresent) {
                std::string w = Upper(sc.Word(e));
                long size = 0;
                if (w == "STANDARDENCODING") {
                    d.Encoding = w;
                    d.EncodingPresent = true;
                    d.StandardEncodingLoaded = true;
                } else if (ParseRadixInteger(w, size) && size > 0) {
                    d.Encoding = w;
                    d.EncodingPresent = true;
                    p = ReadEncodingArray(t, SkipBlanks(t, e) + w.size(), d.LoadedEncoding);
                }
            }
        } else if (key == "PAINTTYPE") {
            d.PaintTypePresent = d.PaintTypePresent || ReadInt16(sc.Word(e), d.PaintType);
        } else if (key == "FONTTYPE") {
            d.FontTypePresent = d.FontTypePresent || ReadInt16(sc.Word(e), d.FontType);
        } else if (key == "FONTMATRIX") {
            if (!d.FontMatrixPresent && sc.Enclosed(e, '[', ']', value, end)) {
                auto runs = NumberRuns(" " + value + " ");
                bool ok = runs.size() == 6 &&
                          std::all_of(runs.begin(), runs.end(), [](auto r) { return r.first; });
                if (ok) {
                    double m[6];
                    for (int k = 0; k < 6; ++k) {
                        m[k] = runs[static_cast<size_t>(k)].second;
                    }
                    double det = m[0] * m[3] - m[1] * m[2];
                    if (!(std::fabs(det) > 1e-15) || !std::isfinite(det)) {
                        singular = true;
                    } else {
                        std::copy(m, m + 6, d.FontMatrix);
                        d.FontMatrixText = value;
                        d.FontMatrixPresent = true;
                    }
                }
                p = end + 1;
            }
        } else if (key == "UNIQUEID") {
            double v;
            if (!d.UniqueIDPresent && ReadReal(sc.Word(e), v)) {
                d.UniqueID = v;
                d.UniqueIDPresent = true;
            }
        } else if (key == "FONTBBOX") {
            if (!d.FontBBoxPresent &&
                (sc.Enclosed(e, '{', '}', value, end) || sc.Enclosed(e, '[', ']', value, end))) {
                auto runs = NumberRuns(" " + value + " ");
                if (runs.size() == 4 &&
                    std::all_of(runs.begin(), runs.end(), [](auto r) { return r.first; })) {
                    for (int k = 0; k < 4; ++k) {
                        d.FontBBox[k] = ToInt16(runs[static_cast<size_t>(k)].second);
                    }
                    d.FontBBoxText = value;
                    d.FontBBoxPresent = true;
                }
                p = end + 1;
            }
        } else if (key == "BLUEVALUES" || key == "OTHERBLUES" || key == "FAMILYBLUES" ||
                   key == "FAMILYOTHERBLUES") {
            BluePairs& pairs = key == "BLUEVALUES"    ? d.BlueValues
                               : key == "OTHERBLUES"  ? d.OtherBlues
                               : key == "FAMILYBLUES" ? d.FamilyBlues
                                                      : d.FamilyOtherBlues;
            if (pairs.Count == 0 && sc.Enclosed(e, '[', ']', value, end)) {
                ReadBluePairs(value, pairs, key == "OTHERBLUES" ? 5 : 7);
                p = end + 1;
            }
        } else if (key == "BLUESCALE") {
            double v;
            if (!d.BlueScalePresent && ReadReal(sc.Word(e), v)) {
                d.BlueScale = v;
                d.BlueScalePresent = true;
            }
        } else if (key == "BLUESHIFT") {
            d.BlueShiftPresent = d.BlueShiftPresent || ReadInt16(sc.Word(e), d.BlueShift);
        } else if (key == "BLUEFUZZ") {
            d.BlueFuzzPresent = d.BlueFuzzPresent || ReadInt16(sc.Word(e), d.BlueFuzz);
        } else if (key == "MINFEATURE") {
            if (!d.MinFeaturePresent) {
                string_view w = sc.Word(e);
                if (w.empty() && sc.Enclosed(e, '{', '}', value, end)) {
                    w = value;
                }
                d.MinFeature = std::string(w);
                d.MinFeaturePresent = !w.empty();
            }
        } else if (key == "STDHW" || key == "STDVW") {
            bool& present = key == "STDHW" ? d.StdHWPresent : d.StdVWPresent;
            int16_t& field = key == "STDHW" ? d.StdHW : d.StdVW;
            if (!present && sc.Enclosed(e, '[', ']', value, end)) {
                string_view v = value;
                size_t b = 0;
                while (b < v.size() && IsSpace(v[b])) {
                    ++b;
                }
                v = v.substr(b);
                while (!v.empty() && IsSpace(v.back())) {
                    v.remove_suffix(1);
                }
                present = ReadInt16(v, field);
                p = end + 1;
            }
        } else if (key == "STEMSNAPH" || key == "STEMSNAPV") {
            StemSnapList& snap = key == "STEMSNAPH" ? d.StemSnapH : d.StemSnapV;
            if (snap.Count == 0 && sc.Enclosed(e, '[', ']', value, end)) {
                ReadStemSnap(value, snap);
                p = end + 1;
            }
        } else if (key == "PASSWORD") {
            d.PasswordPresent = d.PasswordPresent || ReadInt16(sc.Word(e), d.Password);
        } else if (key == "SUBRS") {
            // Subroutine bytes hold no keys; the scan goes on at CharStrings.
            p = stop;
        } else if (key == "PRIVATE" || key == "FONTINFO" || key == "OTHERSUBRS") {
            // Known, nothing to store.
        }
    }

    // Unknown keys of each dictionary, carried through as their text.
    size_t info = t.find("/FontInfo", start);
    size_t infoEnd = npos;
    if (info != npos) {
        for (size_t q = info; (q = t.find("end", q)) != npos; q += 3) {
            if (q > 0 && (t[q - 1] == '\r' || t[q - 1] == '\n') &&
                (q + 3 >= t.size() || IsSpace(t[q + 3]))) {
                infoEnd = q;
                break;
            }
        }
    }
    size_t clearEnd = t.find("eexec", start);
    if (info != npos && infoEnd != npos) {
        CollectExtraKeys(t, info + 1, infoEnd, 0, 0, d.ExtraFontInfo);
        CollectExtraKeys(t, start, std::min(clearEnd, stop), info, infoEnd + 1, d.ExtraFontDict);
    } else {
        CollectExtraKeys(t, start, std::min(clearEnd, stop), 0, 0, d.ExtraFontDict);
    }
    size_t priv = (clearEnd == npos) ? npos : t.find("/Private", clearEnd);
    if (priv != npos) {
        size_t subrs = t.find("/Subrs", priv);
        size_t privEnd = std::min(subrs == npos ? stop : subrs, stop);
        size_t other = t.find("/OtherSubrs", priv);
        size_t otherEnd = privEnd;
        if (other != npos && other < privEnd) {
            // The OtherSubrs procedures end at the first line that closes them.
            size_t close = t.find("] ", other);
            size_t close2 = t.find("]noaccess", other);
            size_t c = std::min(close, close2);
            otherEnd = (c == npos) ? privEnd : std::min(privEnd, c + 1);
        } else {
            other = privEnd;
        }
        CollectExtraKeys(t, priv + 1, privEnd, other, otherEnd, d.ExtraPrivate);
    }
    return singular ? DICT_SINGULAR_MATRIX : DICT_OK;
}
