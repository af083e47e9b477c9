#include "font/font_dictionary.h"

#include "font/dictionary_keys.h"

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

void ReadBluePairs(const std::string& list, BluePairs& pairs, size_t capacity) {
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
        if (static_cast<size_t>(pairs.Count) < capacity) {
            pairs.Pairs[pairs.Count][0] = std::min(held, value);
            pairs.Pairs[pairs.Count][1] = std::max(held, value);
            ++pairs.Count;
        }
    }
}

void ReadStemSnap(const std::string& list, StemSnapList& snap, size_t capacity) {
    snap.Count = 0;
    for (auto [ok, v] : NumberRuns(" " + list + " ")) {
        if (!ok || v != std::floor(v) || v < -32768 || v > 32767 ||
            static_cast<size_t>(snap.Count) >= capacity) {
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

// Keys whose lines the writer makes itself (every key of the table), so
// they are never carried.
bool IsRegeneratedKey(const std::string& upper) {
    return FindFontKey(upper) != nullptr;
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

namespace {

// Where the dictionaries lie in the text: from the font dictionary's
// "dict begin" (text before it, a check for an already defined font, names
// keys in other senses) to CharStrings or the end.
struct DictionaryRange {
    size_t Start = 0;
    size_t Stop = 0;
};

DictionaryRange FindDictionaryRange(string_view t) {
    size_t start = t.find("dict begin");
    start = (start == npos) ? 0 : start;
    size_t charStrings = t.find("/CharStrings", start);
    return {start, charStrings == npos ? t.size() : charStrings};
}

// Where the text from p on leaves a comment: at its line end.
size_t EndOfComment(string_view t, size_t p, size_t stop) {
    while (p < stop && t[p] != '\r' && t[p] != '\n') {
        ++p;
    }
    return p;
}

// Where the string that opens at p ends (after its closing parenthesis, with
// nested ones and escapes counted); npos when it does not end before stop.
size_t EndOfString(string_view t, size_t p, size_t stop) {
    int depth = 0;
    for (size_t q = p; q < stop; ++q) {
        if (t[q] == '\\') {
            ++q;
        } else if (t[q] == '(') {
            ++depth;
        } else if (t[q] == ')' && --depth == 0) {
            return q + 1;
        }
    }
    return npos;
}

// Where the procedure that opens at p ends (after its closing brace, with
// nested procedures, strings and comments in it); npos when it does not end
// before stop.
size_t EndOfProcedure(string_view t, size_t p, size_t stop) {
    int depth = 0;
    for (size_t q = p; q < stop; ++q) {
        char c = t[q];
        if (c == '%') {
            q = EndOfComment(t, q, stop);
        } else if (c == '(') {
            size_t e = EndOfString(t, q, stop);
            if (e == npos) {
                return npos;
            }
            q = e - 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return q + 1;
        }
    }
    return npos;
}

// The scan of every "/" key of the range; each key of the table is read by
// the reader of its form, the others are passed over. The scan goes on
// after a value that was read, else right after the key, so a name value
// (the one after FontName) is met as a key and passed over. Keys in
// comments, strings and procedures are no definitions of the font and are
// passed over with them; a string or procedure that never closes is read
// into as before, so a damaged one hides nothing after it.
class KeyScan {
  public:
    KeyScan(string_view t, FontDictionary& d) : t_(t), sc_{t}, d_(d) {}

    // The bytes from skipFrom to skipTo (the cipher's random bytes) hold no
    // text.
    void Run(const DictionaryRange& range, size_t skipFrom, size_t skipTo) {
        stop_ = range.Stop;
        size_t p = range.Start;
        while (p < stop_) {
            size_t s = t_.find_first_of("/%({", p);
            if (s == npos || s >= stop_) {
                break;
            }
            if (s >= skipFrom && s < skipTo) {
                p = skipTo;
                continue;
            }
            if (t_[s] != '/') {
                size_t end = t_[s] == '%'   ? EndOfComment(t_, s, stop_)
                             : t_[s] == '(' ? EndOfString(t_, s, stop_)
                                            : EndOfProcedure(t_, s, stop_);
                p = end == npos ? s + 1 : end;
                continue;
            }
            size_t e = s + 1;
            while (e < t_.size() && !IsSpace(t_[e]) && t_[e] != '[' && t_[e] != '(' &&
                   t_[e] != '{' && t_[e] != '/') {
                ++e;
            }
            const FontKey* key = FindFontKey(Upper(t_.substr(s + 1, e - s - 1)));
            p = key == nullptr ? e : ReadKey(*key, e);
        }
    }

    bool Singular() const { return singular_; }

  private:
    // Reads the value after the key's end e; returns where the scan goes on.
    size_t ReadKey(const FontKey& k, size_t e) {
        switch (k.Form) {
        case KeyForm::Name:
            return ReadName(k, e);
        case KeyForm::Text:
            return ReadText(k, e);
        case KeyForm::Real:
            return ReadRealValue(k, e);
        case KeyForm::Boolean:
            return ReadBoolean(k, e);
        case KeyForm::Integer:
            return ReadInteger(k, e);
        case KeyForm::StdWidth:
            return ReadStdWidth(k, e);
        case KeyForm::Blues:
            return ReadList(d_.*k.BluesField, e, k.Limit, ReadBluePairs);
        case KeyForm::StemSnap:
            return ReadList(d_.*k.SnapField, e, k.Limit, ReadStemSnap);
        case KeyForm::Word:
            return ReadWord(k, e);
        case KeyForm::Encoding:
            return ReadEncoding(e);
        case KeyForm::Matrix:
            return ReadMatrix(e);
        case KeyForm::Box:
            return ReadBox(e);
        case KeyForm::Subrs:
            // Subroutine bytes hold no keys; the scan goes on at CharStrings.
            return stop_;
        case KeyForm::FontInfo:
        case KeyForm::Erode:
        case KeyForm::OtherSubrs:
        case KeyForm::Extras:
        case KeyForm::Structure:
            break; // known, nothing to store
        }
        return e;
    }

    size_t ReadName(const FontKey& k, size_t e) {
        if (!(d_.*k.Present) && sc_.Name(e, d_.*k.TextField)) {
            d_.*k.Present = true;
        }
        return e;
    }

    size_t ReadText(const FontKey& k, size_t e) {
        std::string value;
        size_t end = e;
        if (d_.*k.Present || !sc_.Parenthesised(e, k.Limit, value, end)) {
            return e;
        }
        d_.*k.TextField = value;
        d_.*k.Present = true;
        return end + 1;
    }

    size_t ReadRealValue(const FontKey& k, size_t e) {
        double v;
        if (!(d_.*k.Present) && ReadReal(sc_.Word(e), v)) {
            d_.*k.RealField = v;
            d_.*k.Present = true;
        }
        return e;
    }

    size_t ReadBoolean(const FontKey& k, size_t e) {
        std::string w = Upper(sc_.Word(e));
        if (!(d_.*k.Present) && (w == "TRUE" || w == "FALSE")) {
            d_.*k.FlagField = (w == "TRUE");
            d_.*k.Present = true;
        }
        return e;
    }

    size_t ReadInteger(const FontKey& k, size_t e) {
        bool& present = d_.*k.Present;
        if (k.LastWins) {
            present = ReadInt16(sc_.Word(e), d_.*k.NumberField) || present;
        } else {
            present = present || ReadInt16(sc_.Word(e), d_.*k.NumberField);
        }
        return e;
    }

    size_t ReadStdWidth(const FontKey& k, size_t e) {
        std::string value;
        size_t end = e;
        if (d_.*k.Present || !sc_.Enclosed(e, '[', ']', value, end)) {
            return e;
        }
        string_view v = value;
        size_t b = 0;
        while (b < v.size() && IsSpace(v[b])) {
            ++b;
        }
        v = v.substr(b);
        while (!v.empty() && IsSpace(v.back())) {
            v.remove_suffix(1);
        }
        d_.*k.Present = ReadInt16(v, d_.*k.NumberField);
        return end + 1;
    }

    // A bracketed list of blue pairs or stem widths; the first one that
    // holds a value counts.
    template <class List>
    size_t ReadList(List& list, size_t e, size_t limit,
                    void (*read)(const std::string&, List&, size_t)) {
        std::string value;
        size_t end = e;
        if (list.Count != 0 || !sc_.Enclosed(e, '[', ']', value, end)) {
            return e;
        }
        read(value, list, limit);
        return end + 1;
    }

    size_t ReadWord(const FontKey& k, size_t e) {
        if (d_.*k.Present) {
            return e;
        }
        std::string value;
        size_t end = e;
        string_view w = sc_.Word(e);
        if (w.empty() && sc_.Enclosed(e, '{', '}', value, end)) {
            w = value;
        }
        d_.*k.TextField = std::string(w);
        d_.*k.Present = !w.empty();
        return e;
    }

    size_t ReadEncoding(size_t e) {
        if (d_.EncodingPresent) {
            return e;
        }
        std::string w = Upper(sc_.Word(e));
        long size = 0;
        if (w == "STANDARDENCODING") {
            d_.Encoding = w;
            d_.EncodingPresent = true;
            d_.StandardEncodingLoaded = true;
        } else if (ParseRadixInteger(w, size) && size > 0) {
            d_.Encoding = w;
            d_.EncodingPresent = true;
            return ReadEncodingArray(t_, SkipBlanks(t_, e) + w.size(), d_.LoadedEncoding);
        }
        return e;
    }

    // A matrix that cannot be inverted is refused: the font is not opened.
    size_t ReadMatrix(size_t e) {
        std::string value;
        size_t end = e;
        if (d_.FontMatrixPresent || !sc_.Enclosed(e, '[', ']', value, end)) {
            return e;
        }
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
                singular_ = true;
            } else {
                std::copy(m, m + 6, d_.FontMatrix);
                d_.FontMatrixText = value;
                d_.FontMatrixPresent = true;
            }
        }
        return end + 1;
    }

    size_t ReadBox(size_t e) {
        std::string value;
        size_t end = e;
        if (d_.FontBBoxPresent ||
            !(sc_.Enclosed(e, '{', '}', value, end) || sc_.Enclosed(e, '[', ']', value, end))) {
            return e;
        }
        auto runs = NumberRuns(" " + value + " ");
        if (runs.size() == 4 &&
            std::all_of(runs.begin(), runs.end(), [](auto r) { return r.first; })) {
            for (int k = 0; k < 4; ++k) {
                d_.FontBBox[k] = ToInt16(runs[static_cast<size_t>(k)].second);
            }
            d_.FontBBoxText = value;
            d_.FontBBoxPresent = true;
        }
        return end + 1;
    }

    string_view t_;
    Scanner sc_;
    FontDictionary& d_;
    size_t stop_ = 0;
    bool singular_ = false;
};

// Unknown keys of the clear text: those of FontInfo (up to the "end" that
// begins a line) and those of the font dictionary around it.
void CollectClearTextExtras(string_view t, const DictionaryRange& range, FontDictionary& d) {
    size_t info = t.find("/FontInfo", range.Start);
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
    size_t clearEnd = std::min(t.find("eexec", range.Start), range.Stop);
    if (info != npos && infoEnd != npos) {
        CollectExtraKeys(t, info + 1, infoEnd, 0, 0, d.ExtraFontInfo);
        CollectExtraKeys(t, range.Start, clearEnd, info, infoEnd + 1, d.ExtraFontDict);
    } else {
        CollectExtraKeys(t, range.Start, clearEnd, 0, 0, d.ExtraFontDict);
    }
}

// Unknown keys of the Private dictionary, up to its Subrs, leaving out the
// OtherSubrs procedures.
void CollectPrivateExtras(string_view t, const DictionaryRange& range, FontDictionary& d) {
    size_t clearEnd = t.find("eexec", range.Start);
    size_t priv = (clearEnd == npos) ? npos : t.find("/Private", clearEnd);
    if (priv == npos) {
        return;
    }
    size_t subrs = t.find("/Subrs", priv);
    size_t privEnd = std::min(subrs == npos ? range.Stop : subrs, range.Stop);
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

// The comment lines the clear text begins with, but the ones every written
// file gets anew.
void ReadHeaderComments(string_view t, std::vector<std::string>& out) {
    size_t p = 0;
    for (bool first = true; p < t.size() && t[p] == '%'; first = false) {
        size_t eol = EndOfComment(t, p, t.size());
        string_view line = t.substr(p, eol - p);
        bool regenerated = (first && line.starts_with("%!")) ||
                           line.starts_with("%%CreationDate") || line.starts_with("%%VMusage");
        if (!regenerated) {
            out.emplace_back(line);
        }
        // One line end: CR, LF or CR LF.
        p = eol;
        if (p < t.size() && t[p] == '\r') {
            ++p;
        }
        if (p < t.size() && t[p] == '\n') {
            ++p;
        }
    }
}

} // namespace

int ParseDictionary(const PfbBuffer& text, FontDictionary& d, int32_t clearTextLength) {
    d.ResetDictionary();
    string_view t(reinterpret_cast<const char*>(text.Bytes().data()), text.Bytes().size());
    DictionaryRange range = FindDictionaryRange(t);
    KeyScan scan(t, d);
    size_t skipFrom = clearTextLength < 0 ? npos : static_cast<size_t>(clearTextLength);
    scan.Run(range, skipFrom, clearTextLength < 0 ? npos : skipFrom + 4);
    ReadHeaderComments(t.substr(0, std::min(skipFrom, t.size())), d.HeaderComments);
    CollectClearTextExtras(t, range, d);
    CollectPrivateExtras(t, range, d);
    return scan.Singular() ? DICT_SINGULAR_MATRIX : DICT_OK;
}
