// The two ciphers of the Type 1 font format: eexec over the private part of
// a PFB and the charstring cipher over each glyph and subroutine program.
// Both are the same running-key cipher with different starting keys.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t CIPHER_C1 = 52845;     // multiplier of the running key
constexpr uint16_t CIPHER_C2 = 22719;     // increment of the running key
constexpr uint16_t EEXEC_KEY = 55665;     // starting key of the eexec part
constexpr uint16_t CHARSTRING_KEY = 4330; // starting key of each charstring

// Decrypts bytes in place; key carries the running key across calls.
void DecryptType1Bytes(uint8_t* bytes, size_t count, uint16_t& key);
// Encrypts bytes in place; key carries the running key across calls.
void EncryptType1Bytes(uint8_t* bytes, size_t count, uint16_t& key);
