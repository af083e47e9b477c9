// Type 1 number and operator encoding into the shared encoder buffer.
#include "font/charstring_encoder.h"

#include <cstring>

// Builds one charstring at a time in a fixed buffer: the number and operator methods all end in
// Append, which either copies its bytes whole or sets Overflowed. StoreEncoded hands the result to
// a glyph program only if nothing was dropped. It does not empty the buffer, so ResetEncoder has
// to come before the next charstring.
CharstringEncoder Encoder;
int16_t LastEmittedSubr = -1;

// The ranges must stay equal to those of EncodeNumberBytes, which writes the bytes counted here.
int EncodedNumberSize(int32_t v) {
    if (v >= -107 && v <= 107)
        return 1;
    if (v >= -1131 && v <= 1131)
        return 2;
    return 5;
}

int EncodeNumberBytes(int32_t v, uint8_t* out) {
    if (v >= -107 && v <= 107) {
        out[0] = static_cast<uint8_t>(v + 139);
        return 1;
    }
    if (v >= 108 && v <= 1131) {
        // For 1000, w is 892 and the bytes are 250 and 124; -1000 takes the branch below and gives
        // 254 and 124.
        int w = v - 108;
        out[0] = static_cast<uint8_t>(w / 256 + 247);
        out[1] = static_cast<uint8_t>(w % 256);
        return 2;
    }
    if (v >= -1131 && v <= -108) {
        int w = -v - 108;
        out[0] = static_cast<uint8_t>(w / 256 + 251);
        out[1] = static_cast<uint8_t>(w % 256);
        return 2;
    }
    uint32_t u = static_cast<uint32_t>(v);
    out[0] = 255;
    out[1] = static_cast<uint8_t>(u >> 24);
    out[2] = static_cast<uint8_t>(u >> 16);
    out[3] = static_cast<uint8_t>(u >> 8);
    out[4] = static_cast<uint8_t>(u);
    return 5;
}

CharstringEncoder::CharstringEncoder() {
    ResetEncoder();
}

bool CharstringEncoder::Append(const uint8_t* bytes, int count) {
    // A shorter item may still fit after a longer one was dropped, so Overflowed stays set until
    // ResetEncoder and the gap is not forgotten.
    if (EncodedCount + count > MAX_PROGRAM_BYTES) {
        Overflowed = true;
        return false;
    }
    std::memcpy(EncodedBytes + EncodedCount, bytes, count);
    EncodedCount = static_cast<uint16_t>(EncodedCount + count);
    return true;
}

void CharstringEncoder::EncodeNumber(int32_t value) {
    uint8_t bytes[5];
    int n = EncodeNumberBytes(value, bytes);
    Append(bytes, n);
}

void CharstringEncoder::EncodeOperator(int code) {
    if (code < 0 || code > 255)
        return;
    uint8_t b = static_cast<uint8_t>(code);
    Append(&b, 1);
}

void CharstringEncoder::EncodeOperatorCode(int code) {
    if (code < 0 || code >= CS_CODE_LIMIT)
        return;
    if (code >= CS_ESCAPED) {
        EncodeOperator(CS_ESCAPE);
        code -= CS_ESCAPED;
    }
    EncodeOperator(code);
}

void CharstringEncoder::EncodeHintReplacement(int subr) {
    EncodeNumber(subr);
    EncodeNumber(1);
    EncodeNumber(3);
    EncodeOperatorCode(CS_CALLOTHERSUBR);
    EncodeOperatorCode(CS_POP);
    EncodeOperatorCode(CS_CALLSUBR);
}

int CharstringEncoder::StoreEncoded(GlyphProgram& program) const {
    if (Overflowed)
        return -1;
    program.ClearProgram();
    return program.LoadProgramBytes(EncodedBytes, EncodedCount);
}

void CharstringEncoder::ResetEncoder() {
    std::memset(EncodedBytes, 0, sizeof EncodedBytes);
    EncodedCount = LEN_IV;
    Overflowed = false;
    // No callsubr has been emitted in the new charstring. Constructing any CharstringEncoder
    // resets this shared value too.
    LastEmittedSubr = -1;
}
