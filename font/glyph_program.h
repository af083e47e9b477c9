// One Type 1 charstring (a CharStrings entry or a Subrs entry) held as plain,
// decrypted bytes behind four leading lenIV bytes, in a buffer that grows
// through eight size classes, with the set of subroutines the glyph calls.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

constexpr int LEN_IV = 4;                 // leading bytes of every program in memory
constexpr int MAX_PROGRAM_BYTES = 6399;   // the largest length a program may hold
constexpr int SIZE_CLASS_COUNT = 8;       // buffer classes 1..8
constexpr int THUMBNAIL_BYTES = 201;      // bits of the chooser's thumbnail
constexpr uint16_t CHARSTRING_KEY = 4330; // initial key of charstring encryption
constexpr uint16_t EEXEC_KEY = 55665;     // initial key of eexec encryption
constexpr uint16_t CIPHER_C1 = 52845;
constexpr uint16_t CIPHER_C2 = 22719;
constexpr int MAX_SUBR_NUMBER = 1000;    // subroutine numbers 0..1000 reach the usage table
constexpr int MAX_GLYPH_NAME = 127;      // the Type 1 limit of a name
constexpr int MAX_TYPED_GLYPH_NAME = 20; // names typed into the editor's dialogs

// Nominal capacity of size class k (1..8); its buffer is one byte larger.
constexpr int SizeClassCapacity(int k) {
    return 50 << (k - 1);
}
// The class that holds a program of the given length (0 when none does).
int SizeClassForLength(int length);

// Plain text of cipher bytes with the Type 1 decryption; `key` is updated so
// that a stream can be decrypted in pieces.
void DecryptBytes(uint8_t* bytes, size_t count, uint16_t& key);
// Cipher text of plain bytes (the inverse of DecryptBytes).
void EncryptBytes(uint8_t* bytes, size_t count, uint16_t& key);

// Used flags and new numbers of subroutines 0..1000 for the removal of
// unused subroutines.
struct SubrUsageRecord {
    uint8_t used = 0;
    int16_t newNumber = -1;
};

class SubrUsageTable {
  public:
    SubrUsageTable() { ResetSubrUsage(); }
    int ResetSubrUsage();
    // Marks a subroutine as used; numbers outside 0..1000 are ignored (-1).
    int MarkUsed(int number);
    SubrUsageRecord Records[MAX_SUBR_NUMBER + 1];
};

class GlyphProgram {
  public:
    // Name as loaded (kept whole); a buffer chosen for the expected size.
    // An expected size of 6400 or more leaves the program without a buffer.
    GlyphProgram(const std::string& name, int expectedSize);
    virtual ~GlyphProgram() = default;
    GlyphProgram(const GlyphProgram&) = delete;
    GlyphProgram& operator=(const GlyphProgram&) = delete;

    // 0, or -1 no buffer, -2 index beyond the length. Index = length writes
    // the spare byte behind the program.
    int SetProgramByte(int index, uint8_t value);
    // 0, or -1 no buffer, -2 index beyond the length (value unchanged).
    int GetProgramByte(int index, uint8_t& value) const;
    // Appends one byte, moving to the next size class when needed.
    // 0, or -1 when the byte was refused (no buffer, or 6399 bytes held);
    // callers that store a whole program test the result.
    int AppendProgramByte(uint8_t value);
    // Appends a block of bytes; -1 (and nothing appended) when the program
    // would grow past MAX_PROGRAM_BYTES or has no buffer.
    int AppendProgramBytes(const uint8_t* block, int length);
    // Replaces the target's bytes by a copy of these; -1 (target emptied,
    // class 0) when this program has no buffer.
    int CopyProgramTo(GlyphProgram& target) const;
    // Replaces the bytes by a block (lenIV bytes included). -1 and nothing
    // changed for a negative length or one above MAX_PROGRAM_BYTES.
    int LoadProgramBytes(const uint8_t* block, int length);
    // A new program with this name, modified flag and bytes (no called
    // subroutines, no thumbnail).
    std::unique_ptr<GlyphProgram> CloneProgram() const;
    // Decrypts the bytes in place as read from a font with the given lenIV:
    // 4 as they stand; 0 decrypts and puts four zero bytes in front; -1
    // (not encrypted) only puts the four bytes in front. Other values are
    // refused with -1 and the bytes are left as they are.
    int DecryptCharstring(int lenIV = LEN_IV);
    int ClearProgram();
    void ClearCalledSubrs() { CalledSubrs.clear(); }
    // Records a called subroutine once; 0.
    int AddCalledSubr(int number);
    bool CallsSubr(int number) const { return CalledSubrs.count(number) != 0; }
    int CalledSubrCount() const { return static_cast<int>(CalledSubrs.size()); }
    // Marks every called subroutine in the table; numbers outside 0..1000
    // do not reach it.
    int MarkUsedSubrs(SubrUsageTable& table) const;

    // The bytes, lenIV bytes included (nullptr without a buffer).
    const uint8_t* Bytes() const { return Buffer.get(); }
    int Length() const { return ProgramLength; }

    std::string ProgramName;    // glyph name; empty for subroutines and scratch programs
    std::string SourceFontName; // font a clipboard character came from
    int16_t AnchorX = 0;        // a clipboard character's anchor point (font units)
    int16_t AnchorY = 0;
    uint8_t ModifiedFlag = 0;   // stored since loading
    uint16_t ProgramLength = 0; // bytes held, lenIV bytes included
    // The chooser's thumbnail bits, all clear until first drawn; made when
    // first asked for, as most programs (every subroutine) never get one.
    uint8_t* ThumbnailBits();
    uint8_t ThumbnailValid = 0; // ThumbnailBits shows the current bytes
    int16_t SizeClass = 0;      // 0 (no buffer) or 1..8
    std::set<int> CalledSubrs;  // subroutines the glyph calls, each once

  private:
    void Allocate(int sizeClass);
    std::unique_ptr<uint8_t[]> Buffer;
    std::unique_ptr<uint8_t[]> Thumbnail;
};
