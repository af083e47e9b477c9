// Text, number, date, byte-order and grey-level routines.
#include "common/text_routines.h"

#include "platform/resource.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Cuts, builds, scans and parses short texts, and converts dates, byte order and grey levels.
// Limits count UTF-8 characters, not bytes: texts that are loaded, joined, inserted into or
// stripped of zeros end in CutToChars, which counts first bytes and cuts before the one that would
// exceed the limit. The parsers report failure through return values or an error argument. No
// state is kept between calls; besides their arguments the functions use only the string table and
// the clock.
std::string CutToChars(const std::string& text, int n) {
    if (n <= 0)
        return std::string();
    int chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Count the first byte of every UTF-8 sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut waits for the first byte of character n + 1, so character n keeps its
            // trailing bytes: with n = 2, "aéb" (four bytes) is cut at index 3, after both bytes
            // of é.
            if (chars == n)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

std::string LoadText(UINT id) {
    std::vector<char> buffer(TEXT_BUFFER_BYTES + 3, 0);
    int n = LoadString(0, id, buffer.data(), static_cast<int>(buffer.size()));
    if (n <= 0)
        return std::string();
    return CutToChars(std::string(buffer.data(), n), MAX_TEXT_CHARS);
}

int LoadText(char* buffer, UINT id) {
    buffer[0] = 0;
    std::string text = LoadText(id);
    // The extra byte copies the terminating NUL. No buffer size is passed in, so the caller must
    // supply the full TEXT_BUFFER_BYTES.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

void LoadTextAsString(std::string& text, UINT id) {
    text = LoadText(id);
}

std::string JoinTexts(UINT id1, UINT id2) {
    // The separator counts as three of the 255 characters, so a long first text shortens the
    // second or pushes it out.
    return CutToChars(LoadText(id1) + "\r\n\n" + LoadText(id2), MAX_TEXT_CHARS);
}

void FormatInt(std::string& text, int16_t value) {
    text = std::to_string(value);
}

bool IsNumberChar(char c) {
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
}

void StripTrailingZeros(std::string& text, int maxLength) {
    // Without a point the zeros are significant, so "100" stays. With one, the point itself stops
    // the loop: "10.00" becomes "10." and then "10", while ".0" is emptied and becomes "0".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        if (text.empty())
            text = "0";
    }
    text = CutToChars(text, maxLength);
}

void PadRight(std::string& text, int n) {
    if (n < 1 || n > MAX_TEXT_CHARS)
        return;
    while (static_cast<int>(text.size()) < n)
        text.push_back(' ');
}

namespace {

// Positions are 1-based, hence text[i - 1]; a start of 0 is refused. E and e count as number
// characters because of exponents, so a search for a number in "we 12" from 1 stops at 2, not at
// 4.
int FindFrom(const std::string& text, int start, bool wantNumber) {
    if (text.empty() || start < 1 || start > static_cast<int>(text.size()))
        return -1;
    for (int i = start; i <= static_cast<int>(text.size()); ++i)
        if (IsNumberChar(text[i - 1]) == wantNumber)
            return i;
    return -1;
}

// A signed decimal integer as a 16-bit value; the 1-based position of the
// first character that spoils it, or 0.
int ParseDecimal(const std::string& text, long& value) {
    value = 0;
    if (text.empty())
        return 1;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    // A sign alone is refused with the position after it: "-" gives 2.
    if (i >= text.size())
        return static_cast<int>(i) + 1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return static_cast<int>(i) + 1;
        value = value * 10 + (c - '0');
        // Stopping here keeps value small however long the text is. 32768 is let through because
        // "-32768" is valid; without the minus sign it is refused after the loop.
        if (value > 32768)
            return static_cast<int>(i) + 1;
    }
    if (negative)
        value = -value;
    if (value > 32767)
        return static_cast<int>(text.size());
    return 0;
}

} // namespace

int FindNumberChar(const std::string& text, int start) {
    return FindFrom(text, start, true);
}
int FindNonNumberChar(const std::string& text, int start) {
    return FindFrom(text, start, false);
}

bool SameText(const std::string& a, const std::string& b) {
    return a == b;
}

void ParseRadixNumber(const std::string& text, int16_t& value, int& error) {
    size_t hash = text.find('#');
    if (hash == std::string::npos) {
        long v;
        error = ParseDecimal(text, v);
        value = error == 0 ? static_cast<int16_t>(v) : 0;
        return;
    }
    // Failure is set first, so each early return below reports it; only a complete conversion
    // clears it at the end.
    error = -1;
    value = 0;
    if (hash == 0 || hash + 1 >= text.size())
        return;
    long base;
    if (ParseDecimal(text.substr(0, hash), base) != 0)
        return;
    const std::string digits = text.substr(hash + 1);
    uint16_t sum = 0;
    uint16_t power = 1;
    int taken = 0;
    // Digits are taken from the right while power grows by the base: "8#17" gives 7 * 1 + 1 * 8 =
    // 15.
    for (size_t k = digits.size(); k-- > 0 && taken < 5; ++taken) {
        char c = digits[k];
        if (c < '0' || c > '9')
            return; // letters of bases above 10 are not read as digits
        sum = static_cast<uint16_t>(sum + (c - '0') * power);
        power = static_cast<uint16_t>(power * base);
    }
    // The sum is unsigned 16-bit and is reinterpreted as signed, so "10#65535" gives -1 with error
    // 0.
    value = static_cast<int16_t>(sum);
    error = 0;
}

void InsertText(std::string& destination, const std::string& source, int position, int maxLength) {
    size_t at = position < 0 ? 0 : static_cast<size_t>(position);
    // std::string::insert throws for a position past the end, so the position is limited first.
    if (at > destination.size())
        at = destination.size();
    destination.insert(at, source);
    destination = CutToChars(destination, maxLength);
}

void AppendTextField(const std::string& text, std::string& buffer) {
    buffer += text;
    buffer += '\t';
}

void AppendNumberField(int value, std::string& buffer) {
    buffer += ' ';
    buffer += std::to_string(value);
}

void AppendPointField(int x, int y, std::string& buffer) {
    buffer += ' ';
    buffer += std::to_string(x);
    buffer += ';';
    buffer += std::to_string(y);
}

namespace {

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

} // namespace

std::string FormatDateTime(const std::tm& t) {
    char text[64];
    // tm_year counts from 1900, so 96 prints as 1996. The names come from the fixed tables above,
    // which keeps the text independent of the locale.
    std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d %04d", kWeekdays[t.tm_wday % 7],
                  kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_year + 1900);
    return text;
}

std::string FormatDateTime() {
    return FormatDateTime(Now());
}

std::string FormatDate(const std::tm& t) {
    return std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday) + "/" +
           std::to_string(t.tm_year + 1900);
}

std::string FormatDate() {
    return FormatDate(Now());
}

std::string FormatTime(const std::tm& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min);
    return text;
}

std::string FormatTime() {
    return FormatTime(Now());
}

void SwapWordBytes(uint16_t& v) {
    // The shift is done in int, and the cast drops the surplus upper byte: 0x1234 becomes 0x3412.
    v = static_cast<uint16_t>((v >> 8) | (v << 8));
}

void SwapLongBytes(uint32_t& v) {
    v = (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

void SwapInts(int16_t& a, int16_t& b) {
    int16_t t = a;
    a = b;
    b = t;
}

COLORREF PercentToGray(int p) {
    if (p < 0)
        return RGB(255, 255, 255);
    if (p > 100)
        return RGB(0, 0, 0);
    // p is the share of black, so the level falls as p rises: 50 gives 255 - 127 = 128.
    int g = 255 - (p * 255) / 100;
    return RGB(g, g, g);
}

COLORREF PercentToPaletteGray(int p) {
    // The high byte 2 marks a PALETTERGB colour, which GDI matches to the nearest entry of the
    // logical palette in the device context.
    return 0x02000000u | PercentToGray(p);
}

bool ReadWholeNumber(const std::string& text, int& value) {
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    std::string s = text.substr(first, last - first + 1);
    size_t i = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    // Nine digits at most keep the sum within a 32-bit int, so the loop needs no overflow test. A
    // sign without digits is refused here too.
    if (i == s.size() || s.size() - i > 9)
        return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
        v = v * 10 + (s[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}
