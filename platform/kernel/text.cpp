// Text helpers: UTF-8 decoding, comparisons without regard to case and cuts at
// character boundaries, for sorted lists, masks and buffers.
#include "platform/kernel/internal.h"

#include <cstring>

namespace platform {
namespace kernel {

// Needs pos < text.size() and always advances pos by at least one byte, so loops over it end. A
// byte that starts no valid sequence is consumed alone and returned as 0xDC00 plus its value, for
// example 0xFF as 0xDCFF. Valid text cannot yield such a value, because encoded surrogates are
// refused below.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t c = 0;
    // The top bits of the first byte give the length, its low bits the start of the value. For C3
    // A4 that is 3, then 3 << 6 | 0x24 = 0xE4.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        c = b0 & 0x07;
    } else {
        ++pos;
        return 0xDC00 + b0;
    }
    // A sequence cut off by the end of the text gives up only its first byte; the others are
    // decoded on their own in later calls.
    if (pos + len > text.size()) {
        ++pos;
        return 0xDC00 + b0;
    }
    for (int i = 1; i < len; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Skipping just the first byte keeps what follows: E4 62 63 yields 0xDCE4, then b and
            // c.
            ++pos;
            return 0xDC00 + b0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum is looked up by length. C0 80 decodes to 0, below the 0x80 required of two
    // bytes, and is refused.
    if (c < minimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return 0xDC00 + b0;
    }
    pos += len;
    return c;
}

// Maps one character to one character for ASCII, Latin-1 and part of Latin Extended-A. Other
// scripts and the markers for bad bytes come back unchanged.
char32_t FoldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 0x20;
    if (c == 0x178)
        return 0xFF;
    // In these ranges capitals are even and the small letter follows, so 0x100 becomes 0x101.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    // Here the capitals are odd instead, so 0x139 becomes 0x13A.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    return c;
}

// The size includes the terminator, and the result is the number of bytes before it. A two-byte
// character does not fit a buffer of 2, which then receives an empty string.
int CopyCut(std::string_view text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    size_t n = Utf8CutLength(text, static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace kernel

namespace {

// The letter a folded Latin-1 letter sorts with (ä with a), as a German user expects.
char32_t SortLetter(char32_t c) {
    if (c < 0xDF || c > 0xFF)
        return c;
    static const char base[] = "saaaaaaaceeeeiiii"
                               "dnooooo"
                               "\xF7"
                               "ouuuuyty";
    // The table starts at 0xDF, so ä (0xE4) reads entry 5, an a. The entry 0xF7 marks the division
    // sign, which sorts as itself.
    char32_t b = static_cast<unsigned char>(base[c - 0xDF]);
    return b == 0xF7 ? c : b;
}

} // namespace

// Returns -1, 0 or 1. Both strings are decoded in step, and malformed bytes take part with their
// marker values.
int CompareNoCase(std::string_view a, std::string_view b) {
    // Base letters first, then the exact folded letters, so that "Ärger"
    // sorts among the a's yet differs from "Arger".
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = SortLetter(kernel::FoldCase(kernel::DecodeUtf8(a, i)));
        char32_t cb = SortLetter(kernel::FoldCase(kernel::DecodeUtf8(b, j)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // Reached only when all base letters agree. "Ärger" precedes "Arzt" in the first pass by g <
    // z, but follows "Arger" here because 0xE4 > 0x61.
    i = j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = kernel::FoldCase(kernel::DecodeUtf8(a, i));
        char32_t cb = kernel::FoldCase(kernel::DecodeUtf8(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Accents count: "Ä" equals "ä" but not "A".
bool EqualNoCase(std::string_view a, std::string_view b) {
    return CompareNoCase(a, b) == 0;
}

// For "aä" (3 bytes) and a limit of 2, byte 2 is a continuation byte, so the cut moves back to 1.
// Reading text[n] is in range because n is below the size here.
size_t Utf8CutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    size_t n = maxBytes;
    // Step back over continuation bytes to the start of the character that
    // would be split.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c = kernel::DecodeUtf8(text, pos);
        // Recognises the decoder's marker for a bad byte. Empty text is valid.
        if (c >= 0xDC80 && c <= 0xDCFF && pos == start + 1 &&
            static_cast<unsigned char>(text[start]) >= 0x80)
            return false;
    }
    return true;
}

namespace {

// Code points of Windows-1252's bytes 0x80..0x9F (0 where the code page has none).
const char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, so c must not exceed 0xFFFF. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        char32_t c = b;
        // Only 0x80 to 0x9F need the table; the other bytes equal their code points. Its gaps
        // become U+FFFD.
        if (b >= 0x80 && b < 0xA0)
            c = Cp1252High[b - 0x80] ? Cp1252High[b - 0x80] : 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text, char missing) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = kernel::DecodeUtf8(text, pos);
        // These code points are their own byte. U+0080 to U+009F are left out, since the code page
        // uses those bytes for other characters.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Stays in place when the table has no match, which also covers each malformed byte.
        char byte = missing;
        for (int i = 0; i < 32; ++i)
            if (Cp1252High[i] && Cp1252High[i] == c)
                byte = static_cast<char>(0x80 + i);
        out.push_back(byte);
    }
    return out;
}

} // namespace platform

// Rounds halves away from zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. A zero divisor or a
// result beyond int gives -1, which can also be a genuine result.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The 64-bit product of two ints cannot overflow.
    int64_t num = static_cast<int64_t>(a) * b;
    int64_t den = c;
    // Moves the sign to the numerator so that the rounding below deals with a positive divisor.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}
