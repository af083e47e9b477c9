// Charstring bytes in size classes, their decryption and the called-subroutine set.
#include "font/glyph_program.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int SizeClassForLength(int length) {
    if (length < 0)
        return 1;
    for (int k = 1; k <= SIZE_CLASS_COUNT; ++k)
        if (length < SizeClassCapacity(k))
            return k;
    return 0;
}

// The key arithmetic wraps at 16 bits; it is done unsigned so that the
// product never overflows a signed int (only the low 16 bits matter, so
// nothing is masked on the way). The key lives in a local for the loop.

// Decryption's next key depends on the cipher bytes alone and is affine in
// the key: r' = C1 * r + s with s = C1 * c + C2, all modulo 2^16. Over a
// block of eight bytes the keys are r_j = C1^j * r + x_(j-1), where the x_j
// (the keys the block would give from 0) are a running sum that eight
// 16-bit lanes compute in three steps; only r_8 = C1^8 * r + x_7 waits on
// the block before. Bytes past the last whole block take one step each.
#if defined(__SSE2__)
namespace {

constexpr uint16_t CipherPower(int n) {
    uint32_t p = 1;
    for (int i = 0; i < n; ++i)
        p = (p * CIPHER_C1) & 0xFFFFu;
    return static_cast<uint16_t>(p);
}

} // namespace

void DecryptBytes(uint8_t* bytes, size_t count, uint16_t& key) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c1 = _mm_set1_epi16(static_cast<short>(CIPHER_C1));
    const __m128i c2 = _mm_set1_epi16(static_cast<short>(CIPHER_C2));
    const __m128i p2 = _mm_set1_epi16(static_cast<short>(CipherPower(2)));
    const __m128i p4 = _mm_set1_epi16(static_cast<short>(CipherPower(4)));
    // C1^j in lane j.
    const __m128i powers =
        _mm_setr_epi16(static_cast<short>(CipherPower(0)), static_cast<short>(CipherPower(1)),
                       static_cast<short>(CipherPower(2)), static_cast<short>(CipherPower(3)),
                       static_cast<short>(CipherPower(4)), static_cast<short>(CipherPower(5)),
                       static_cast<short>(CipherPower(6)), static_cast<short>(CipherPower(7)));
    constexpr uint32_t p8 = CipherPower(8);
    uint32_t r = key;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i c =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i)), zero);
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, c1), c2);
        x = _mm_add_epi16(x, _mm_mullo_epi16(_mm_slli_si128(x, 2), c1));
        x = _mm_add_epi16(x, _mm_mullo_epi16(_mm_slli_si128(x, 4), p2));
        x = _mm_add_epi16(x, _mm_mullo_epi16(_mm_slli_si128(x, 8), p4));
        __m128i keys = _mm_add_epi16(_mm_mullo_epi16(_mm_set1_epi16(static_cast<short>(r)), powers),
                                     _mm_slli_si128(x, 2));
        __m128i plain = _mm_xor_si128(c, _mm_srli_epi16(keys, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(plain, zero));
        r = (p8 * r + static_cast<uint32_t>(_mm_extract_epi16(x, 7))) & 0xFFFFu;
    }
    for (; i < count; ++i) {
        uint32_t cipher = bytes[i];
        bytes[i] = static_cast<uint8_t>(cipher ^ (r >> 8));
        r = (cipher + r) * CIPHER_C1 + CIPHER_C2;
    }
    key = static_cast<uint16_t>(r);
}
#else
namespace {

// C1 * c + C2 for every byte c.
struct CipherStepTable {
    uint32_t step[256];
    constexpr CipherStepTable() : step{} {
        for (uint32_t c = 0; c < 256; ++c)
            step[c] = CIPHER_C1 * c + CIPHER_C2;
    }
};
constexpr CipherStepTable kCipherSteps;

} // namespace

// Without vector lanes: four steps cost one multiply on the key's
// dependency chain.
void DecryptBytes(uint8_t* bytes, size_t count, uint16_t& key) {
    constexpr uint32_t a1 = CIPHER_C1;
    constexpr uint32_t a2 = a1 * a1;
    constexpr uint32_t a3 = a2 * a1;
    constexpr uint32_t a4 = a3 * a1;
    uint32_t r = key;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t k1 = kCipherSteps.step[bytes[i]];
        uint32_t k2 = a1 * k1 + kCipherSteps.step[bytes[i + 1]];
        uint32_t k3 = a1 * k2 + kCipherSteps.step[bytes[i + 2]];
        uint32_t k4 = a1 * k3 + kCipherSteps.step[bytes[i + 3]];
        uint32_t r1 = a1 * r + k1;
        uint32_t r2 = a2 * r + k2;
        uint32_t r3 = a3 * r + k3;
        bytes[i] = static_cast<uint8_t>(bytes[i] ^ (r >> 8));
        bytes[i + 1] = static_cast<uint8_t>(bytes[i + 1] ^ (r1 >> 8));
        bytes[i + 2] = static_cast<uint8_t>(bytes[i + 2] ^ (r2 >> 8));
        bytes[i + 3] = static_cast<uint8_t>(bytes[i + 3] ^ (r3 >> 8));
        r = a4 * r + k4;
    }
    for (; i < count; ++i) {
        uint32_t cipher = bytes[i];
        bytes[i] = static_cast<uint8_t>(cipher ^ (r >> 8));
        r = (cipher + r) * a1 + CIPHER_C2;
    }
    key = static_cast<uint16_t>(r);
}
#endif

// Encryption's next key waits on the cipher byte, so every step waits on
// the one before; the key's own product is taken off that chain:
// (c + r) * C1 + C2 = c * C1 + (r * C1 + C2).
void EncryptBytes(uint8_t* bytes, size_t count, uint16_t& key) {
    uint32_t r = key;
    for (size_t i = 0; i < count; ++i) {
        uint32_t cipher = bytes[i] ^ ((r >> 8) & 0xFFu);
        bytes[i] = static_cast<uint8_t>(cipher);
        r = cipher * CIPHER_C1 + (r * CIPHER_C1 + CIPHER_C2);
    }
    key = static_cast<uint16_t>(r);
}

int SubrUsageTable::ResetSubrUsage() {
    for (auto& r : Records)
        r = SubrUsageRecord{};
    return 0;
}

int SubrUsageTable::MarkUsed(int number) {
    if (number < 0 || number > MAX_SUBR_NUMBER)
        return -1;
    Records[number].used = 1;
    return 0;
}

GlyphProgram::GlyphProgram(const std::string& name, int expectedSize) : ProgramName(name) {
    Allocate(SizeClassForLength(expectedSize));
}

void GlyphProgram::Allocate(int sizeClass) {
    SizeClass = static_cast<int16_t>(sizeClass);
    if (sizeClass == 0) {
        Buffer.reset();
        return;
    }
    size_t bytes = static_cast<size_t>(SizeClassCapacity(sizeClass)) + 1;
    Buffer = std::make_unique<uint8_t[]>(bytes);
    std::memset(Buffer.get(), 0, bytes);
}

int GlyphProgram::SetProgramByte(int index, uint8_t value) {
    ThumbnailValid = 0;
    if (!Buffer)
        return -1;
    if (index < 0 || index > ProgramLength)
        return -2;
    Buffer[index] = value;
    return 0;
}

int GlyphProgram::GetProgramByte(int index, uint8_t& value) const {
    if (!Buffer)
        return -1;
    if (index < 0 || index > ProgramLength)
        return -2;
    value = Buffer[index];
    return 0;
}

int GlyphProgram::AppendProgramByte(uint8_t value) {
    ThumbnailValid = 0;
    if (!Buffer || ProgramLength >= MAX_PROGRAM_BYTES)
        return -1;
    if (ProgramLength + 1 >= SizeClassCapacity(SizeClass)) {
        // Move to the next class so that one spare byte stays behind the program.
        std::unique_ptr<uint8_t[]> old = std::move(Buffer);
        Allocate(SizeClass + 1);
        std::memcpy(Buffer.get(), old.get(), ProgramLength);
    }
    Buffer[ProgramLength++] = value;
    return 0;
}

int GlyphProgram::AppendProgramBytes(const uint8_t* block, int length) {
    if (!Buffer || length < 0 || ProgramLength + length > MAX_PROGRAM_BYTES)
        return -1;
    for (int i = 0; i < length; ++i)
        AppendProgramByte(block[i]);
    return 0;
}

int GlyphProgram::CopyProgramTo(GlyphProgram& target) const {
    if (&target == this)
        return Buffer ? 0 : -1;
    target.Allocate(SizeClass);
    if (!Buffer) {
        target.ProgramLength = 0;
        return -1;
    }
    std::memcpy(target.Buffer.get(), Buffer.get(), ProgramLength);
    target.ProgramLength = ProgramLength;
    return 0;
}

int GlyphProgram::LoadProgramBytes(const uint8_t* block, int length) {
    if (length < 0 || length > MAX_PROGRAM_BYTES || (length > 0 && block == nullptr))
        return -1;
    ThumbnailValid = 0;
    if (Buffer && length < ProgramLength) {
        // A shorter block fits the current buffer; the class stays.
        if (length > 0)
            std::memmove(Buffer.get(), block, length);
    } else if (Buffer && SizeClassForLength(length) == SizeClass) {
        // The buffer is already of the class a new one would have: it is
        // filled as a new one would be (the block, then zeros).
        if (length > 0)
            std::memmove(Buffer.get(), block, length);
        std::memset(Buffer.get() + length, 0, SizeClassCapacity(SizeClass) + 1 - length);
    } else {
        std::unique_ptr<uint8_t[]> old = std::move(Buffer); // the block may lie in it
        Allocate(SizeClassForLength(length));
        if (length > 0)
            std::memcpy(Buffer.get(), block, length);
    }
    ProgramLength = static_cast<uint16_t>(length);
    return 0;
}

std::unique_ptr<GlyphProgram> GlyphProgram::CloneProgram() const {
    auto copy = std::make_unique<GlyphProgram>(ProgramName, ProgramLength);
    copy->ModifiedFlag = ModifiedFlag;
    copy->SourceFontName = SourceFontName;
    copy->AnchorX = AnchorX;
    copy->AnchorY = AnchorY;
    copy->ClearProgram();
    if (Buffer)
        copy->AppendProgramBytes(Buffer.get(), ProgramLength);
    return copy;
}

int GlyphProgram::DecryptCharstring(int lenIV) {
    if (lenIV != LEN_IV && lenIV != 0 && lenIV != -1)
        return -1;
    if (!Buffer)
        return -1;
    if (lenIV != -1) {
        uint16_t key = CHARSTRING_KEY;
        DecryptBytes(Buffer.get(), ProgramLength, key);
    }
    if (lenIV != LEN_IV) {
        // Hold the program in the usual form: four leading bytes, then the charstring.
        if (ProgramLength + LEN_IV > MAX_PROGRAM_BYTES)
            return -1;
        std::vector<uint8_t> plain(LEN_IV, 0);
        plain.insert(plain.end(), Buffer.get(), Buffer.get() + ProgramLength);
        uint8_t keep = ThumbnailValid;
        LoadProgramBytes(plain.data(), static_cast<int>(plain.size()));
        ThumbnailValid = keep;
    }
    return 0;
}

int GlyphProgram::ClearProgram() {
    ProgramLength = 0;
    ThumbnailValid = 0;
    return 0;
}

int GlyphProgram::AddCalledSubr(int number) {
    CalledSubrs.insert(number);
    return 0;
}

int GlyphProgram::MarkUsedSubrs(SubrUsageTable& table) const {
    for (int n : CalledSubrs)
        table.MarkUsed(n);
    return 0;
}

uint8_t* GlyphProgram::ThumbnailBits() {
    if (!Thumbnail)
        Thumbnail = std::make_unique<uint8_t[]>(THUMBNAIL_BYTES); // cleared
    return Thumbnail.get();
}
