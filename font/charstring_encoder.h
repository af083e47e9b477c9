// Builds charstring bytes (Type 1 numbers and operators behind four zero
// lenIV bytes) and stores them into a glyph program. One global instance,
// `Encoder`, used by one encoding pass at a time.
#pragma once

#include "font/charstring_operators.h"
#include "font/glyph_program.h"

#include <cstdint>

constexpr int ENCODER_BUFFER_BYTES = 6401;

class CharstringEncoder {
  public:
    CharstringEncoder();
    virtual ~CharstringEncoder() = default;

    // Appends the shortest encoding of a number; a number that does not fit
    // before MAX_PROGRAM_BYTES is dropped and marks the charstring too long.
    void EncodeNumber(int32_t value);
    // Appends a command byte 0..255 (an escaped command is 12, then its number);
    // other codes are ignored; a byte past MAX_PROGRAM_BYTES marks the
    // charstring too long.
    void EncodeOperator(int code);
    // Appends an operator by its CS_* code: its byte, or the escape and its
    // number; codes outside the format's range are ignored.
    void EncodeOperatorCode(int code);
    // Appends a hint replacement with the stems of subroutine `subr`:
    // "subr 1 3 callothersubr pop callsubr".
    void EncodeHintReplacement(int subr);
    // Replaces the program's bytes by the charstring built so far. A charstring
    // that grew too long is refused with -1 and the program keeps its bytes.
    int StoreEncoded(GlyphProgram& program) const;
    // Length of the charstring proper (without the lenIV bytes).
    int EncodedLength() const { return EncodedCount - LEN_IV; }
    void ResetEncoder();
    // Something was dropped since the last reset because the charstring is full.
    bool EncoderOverflowed() const { return Overflowed; }

    const uint8_t* Bytes() const { return EncodedBytes; }

    uint8_t EncodedBytes[ENCODER_BUFFER_BYTES] = {};
    uint16_t EncodedCount = LEN_IV;

  private:
    bool Append(const uint8_t* bytes, int count);
    bool Overflowed = false;
};

// Number of bytes of a number's shortest encoding (1, 2 or 5).
int EncodedNumberSize(int32_t value);
// Writes a number's shortest encoding into out (room for 5 bytes); its size.
int EncodeNumberBytes(int32_t value, uint8_t* out);

extern CharstringEncoder Encoder;
// The subroutine of the last callsubr emitted while a command list is encoded.
extern int16_t LastEmittedSubr;
