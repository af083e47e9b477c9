// One PFB font held in memory while it is loaded and parsed: the loader puts
// the file's text into it (the clear text followed by the decrypted private
// part), and the parsers search it and copy ranges out of it. Positions are
// 32-bit byte offsets from 0; bytes past the text read as 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t PFB_BLOCK_SIZE = 32768; // the unit the file was once held in
constexpr int32_t MAX_PFB_SIZE = 294912;  // largest PFB file the program opens

class PfbBuffer {
  public:
    PfbBuffer() = default;
    // Reads the file; a file that is missing, unreadable or larger than
    // MAX_PFB_SIZE leaves the buffer empty and ReadResult() says why.
    explicit PfbBuffer(const std::string& path);
    explicit PfbBuffer(std::vector<uint8_t> bytes);

    int ReadResult() const { return readResult_; }
    int32_t FileLength() const { return static_cast<int32_t>(bytes_.size()); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t>& MutableBytes() { return bytes_; }

    // The byte at a position, 0 outside the text.
    uint8_t GetPfbByte(int32_t position) const;
    // Stores a byte; ignored outside the text.
    void SetPfbByte(int32_t position, uint8_t value);
    // eexec-decrypts positions from..to-1 in place, carrying the running key.
    void DecryptEexecRange(int32_t from, int32_t to, uint16_t& key);

    // First position p >= from where the text matches, trying starts below
    // the end (to, or the text's length when to is 0); from is always tried.
    // -1 when there is none.
    int32_t FindTextForward(std::string_view text, int32_t from, int32_t to = 0) const;
    int32_t FindByteForward(uint8_t byte, int32_t from, int32_t to = 0) const;
    // Highest start p with downTo < p <= from where the text matches; -1 when
    // there is none.
    int32_t FindTextBackward(std::string_view text, int32_t from, int32_t downTo = 0) const;
    // The next key after from that the font parser knows: 0 with its name
    // upper-cased and the position after its '/', or -1 (empty name,
    // position 0) when there is none.
    int NextKnownKey(int32_t from, int32_t& position, std::string& name,
                     size_t maxLength = 255) const;
    // The characters at from..to (both included), cut at maxLength; empty
    // when to < from.
    std::string PfbSubstring(int32_t from, int32_t to, size_t maxLength = 255) const;

    // True when the text at the position matches.
    bool MatchesAt(int32_t position, std::string_view text) const;

  private:
    int32_t SearchEnd(int32_t to) const;

    std::vector<uint8_t> bytes_;
    int readResult_ = 0;
};

// Whether an upper-cased key is one the dictionary parser reads.
bool IsKnownFontKey(std::string_view upperName);
