/*
 * XORs bytes in place with the high byte of a 16-bit running key, which each cipher byte then
 * advances.
 */
#include "font/pfb_cipher.h"

void DecryptType1Bytes(uint8_t* bytes, size_t count, uint16_t& key) {
    uint16_t r = key;
    for (size_t i = 0; i < count; ++i) {
        // Kept because the key advances on the cipher byte, which the next line overwrites with
        // the plain one.
        uint8_t e = bytes[i];
        bytes[i] = static_cast<uint8_t>(e ^ (r >> 8));
        r = static_cast<uint16_t>(static_cast<uint32_t>(e + r) * CIPHER_C1 + CIPHER_C2);
    }
    key = r;
}

void EncryptType1Bytes(uint8_t* bytes, size_t count, uint16_t& key) {
    uint16_t r = key;
    for (size_t i = 0; i < count; ++i) {
        uint8_t y = static_cast<uint8_t>(bytes[i] ^ (r >> 8));
        bytes[i] = y;
        r = static_cast<uint16_t>(static_cast<uint32_t>(y + r) * CIPHER_C1 + CIPHER_C2);
    }
    key = r;
}
