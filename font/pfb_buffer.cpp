/*
 * Holds a font's text as one byte array and answers position-based reads, searches and in-place
 * changes on it. Positions are checked or clamped against FileLength(), so a caller may scan past
 * either end and get 0, an empty string or -1. The forward searches share SearchEnd for their
 * limit, and the text searches compare through MatchesAt. NextKnownKey builds on these: it finds a
 * slash, cuts out the name behind it and asks IsKnownFontKey whether to stop there.
 */
#include "font/pfb_buffer.h"

#include "font/file_io.h"
#include "font/glyph_program.h"

#include <algorithm>
#include <cctype>

PfbBuffer::PfbBuffer(const std::string& path) {
    readResult_ = ReadFileBytes(path, MAX_PFB_SIZE, bytes_);
    if (readResult_ != FILE_OK) {
        bytes_.clear();
    }
}

PfbBuffer::PfbBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

uint8_t PfbBuffer::GetPfbByte(int32_t position) const {
    if (position < 0 || position >= FileLength()) {
        return 0;
    }
    return bytes_[static_cast<size_t>(position)];
}

void PfbBuffer::SetPfbByte(int32_t position, uint8_t value) {
    if (position >= 0 && position < FileLength()) {
        bytes_[static_cast<size_t>(position)] = value;
    }
}

void PfbBuffer::DecryptEexecRange(int32_t from, int32_t to, uint16_t& key) {
    from = std::max(from, 0);
    to = std::min(to, FileLength());
    // An empty range leaves key as it was. The key depends on the bytes already decrypted, so
    // adjoining ranges must be passed in ascending order.
    if (to <= from) {
        return;
    }
    DecryptBytes(bytes_.data() + from, static_cast<size_t>(to - from), key);
}

int32_t PfbBuffer::SearchEnd(int32_t to) const {
    int32_t end = (to == 0) ? FileLength() : std::min(to, FileLength());
    return std::max(end, 0);
}

bool PfbBuffer::MatchesAt(int32_t position, std::string_view text) const {
    // The size test comes first so that the length fits the cast and the subtraction cannot go
    // below 0. In a text of 10 bytes, a 5-byte pattern can start at 5 at the latest.
    if (position < 0 || text.size() > static_cast<size_t>(FileLength()) ||
        position > FileLength() - static_cast<int32_t>(text.size())) {
        return false;
    }
    return std::equal(text.begin(), text.end(), bytes_.begin() + position,
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

int32_t PfbBuffer::FindTextForward(std::string_view text, int32_t from, int32_t to) const {
    int32_t end = SearchEnd(to);
    from = std::max(from, 0);
    // Tried before the limit is looked at, so a match at from counts even when from is at or past
    // the end.
    if (MatchesAt(from, text)) {
        return from;
    }
    if (text.empty() || from >= end) {
        return -1;
    }
    auto first = bytes_.begin() + from + 1;
    auto last = bytes_.begin() + end;
    // A match may run past the search end but never past the text.
    auto hit = std::search(first, bytes_.end(), text.begin(), text.end(),
                           [](uint8_t b, char a) { return static_cast<uint8_t>(a) == b; });
    if (hit == bytes_.end() || hit >= last) {
        return -1;
    }
    return static_cast<int32_t>(hit - bytes_.begin());
}

int32_t PfbBuffer::FindByteForward(uint8_t byte, int32_t from, int32_t to) const {
    int32_t end = SearchEnd(to);
    from = std::max(from, 0);
    // GetPfbByte gives 0 past the text, so without the length test a search for byte 0 would
    // report a position that does not exist.
    if (GetPfbByte(from) == byte && from < FileLength()) {
        return from;
    }
    for (int32_t p = from + 1; p < end; ++p) {
        if (bytes_[static_cast<size_t>(p)] == byte) {
            return p;
        }
    }
    return -1;
}

int32_t PfbBuffer::FindTextBackward(std::string_view text, int32_t from, int32_t downTo) const {
    downTo = std::clamp(downTo, 0, FileLength());
    // downTo itself is not tried, so with the default of 0 a match at the very start of the text
    // is not reported.
    for (int32_t p = std::min(from, FileLength()); p > downTo; --p) {
        if (MatchesAt(p, text)) {
            return p;
        }
    }
    return -1;
}

int PfbBuffer::NextKnownKey(int32_t from, int32_t& position, std::string& name,
                            size_t maxLength) const {
    int32_t p = from;
    while (true) {
        int32_t slash = FindByteForward('/', p);
        if (slash < 0) {
            break;
        }
        int32_t blank = FindByteForward(' ', slash + 1);
        if (blank < 0) {
            break;
        }
        int32_t end = blank;
        for (char c : {'[', '(', '{'}) {
            // blank is at least 1 here, so it is not mistaken for the 0 that means the whole text.
            // In "/FontBBox{0 0" the blank follows the first 0, and the brace cuts the name back
            // to FontBBox.
            int32_t q = FindByteForward(static_cast<uint8_t>(c), slash + 1, blank);
            if (q >= 0 && q < end) {
                end = q;
            }
        }
        std::string key = PfbSubstring(slash + 1, end - 1, 64);
        for (char& c : key) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (IsKnownFontKey(key)) {
            name = key.substr(0, maxLength);
            position = slash + 1;
            return 0;
        }
        // Goes on right behind this slash, not behind the blank, so that in "/Foo/FontName " the
        // second name gets its own try.
        p = slash + 1;
    }
    name.clear();
    position = 0;
    return -1;
}

std::string PfbBuffer::PfbSubstring(int32_t from, int32_t to, size_t maxLength) const {
    std::string s;
    from = std::max(from, 0);
    to = std::min(to, FileLength() - 1);
    for (int32_t p = from; p <= to && s.size() < maxLength; ++p) {
        s.push_back(static_cast<char>(bytes_[static_cast<size_t>(p)]));
    }
    return s;
}
