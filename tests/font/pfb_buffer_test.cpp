/*
 * Checks how a PfbBuffer reads, searches, cuts and decrypts the bytes it is built from. Positions
 * count from 0, and searches that find nothing answer -1. For decryption the tests encrypt with
 * the free cipher functions and let the buffer undo it, with the key variable carrying the state
 * from one range to the next.
 */
#include "font/glyph_program.h"
#include "font/pfb_buffer.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(PfbBuffer, BytesOutsideTheTextReadAsZero) {
    PfbBuffer b(Bytes("abc"));
    EXPECT_EQ(b.GetPfbByte(2), 'c');
    EXPECT_EQ(b.GetPfbByte(3), 0);
    EXPECT_EQ(b.GetPfbByte(-1), 0);
    b.SetPfbByte(3, 'x');
    EXPECT_EQ(b.FileLength(), 3);
}

TEST(PfbBuffer, ForwardSearchStopsAtItsEndAndAtTheText) {
    PfbBuffer b(Bytes("xx/key yy/key"));
    EXPECT_EQ(b.FindTextForward("/key", 0), 2);
    EXPECT_EQ(b.FindTextForward("/key", 3), 9);
    // A match may start before 'to' but not at it: the key at 9 is missed with 9 and found with
    // 10.
    EXPECT_EQ(b.FindTextForward("/key", 3, 9), -1);
    EXPECT_EQ(b.FindTextForward("/key", 3, 10), 9); // a match may run past 'to'
    EXPECT_EQ(b.FindTextForward("/key", 3, 1000), 9);
    EXPECT_EQ(b.FindTextForward("/keyz", 3), -1); // but never past the text
    EXPECT_EQ(b.FindByteForward('y', 0), 5);
    EXPECT_EQ(b.FindByteForward('q', 0), -1);
}

TEST(PfbBuffer, BackwardSearchNeverTriesItsLowerBound) {
    PfbBuffer b(Bytes("x..x"));
    EXPECT_EQ(b.FindTextBackward("x", 3, 0), 3);
    EXPECT_EQ(b.FindTextBackward("x", 2, 0), -1);
}

TEST(PfbBuffer, KnownKeyScanSkipsUnknownNames) {
    PfbBuffer b(Bytes("/A 12 RD /FontInfo 10 dict /FontBBox{0 0 1 1} /foo"));
    int32_t pos = 0;
    std::string name;
    ASSERT_EQ(b.NextKnownKey(0, pos, name), 0);
    EXPECT_EQ(name, "FONTINFO");
    // 10 is the F after the slash, so a scan continued from pos does not find the same key again.
    EXPECT_EQ(pos, 10);
    ASSERT_EQ(b.NextKnownKey(pos, pos, name), 0);
    EXPECT_EQ(name, "FONTBBOX");
    EXPECT_EQ(b.NextKnownKey(pos, pos, name), -1);
    EXPECT_EQ(name, "");
    // A failed scan sets pos back to 0, so the result must be checked before pos is used as the
    // next start.
    EXPECT_EQ(pos, 0);
}

TEST(PfbBuffer, SubstringIsInclusiveAndCut) {
    PfbBuffer b(Bytes("0123456789"));
    EXPECT_EQ(b.PfbSubstring(2, 4), "234");
    EXPECT_EQ(b.PfbSubstring(4, 2), "");
    EXPECT_EQ(b.PfbSubstring(0, 9, 3), "012");
    EXPECT_EQ(b.PfbSubstring(8, 20), "89");
}

TEST(PfbBuffer, DecryptionAcrossBlocksMatchesOneArray) {
    std::vector<uint8_t> plain(70000);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    std::vector<uint8_t> enc = plain;
    uint16_t key = EEXEC_KEY;
    EncryptBytes(enc.data(), enc.size(), key);
    PfbBuffer b(enc);
    uint16_t k1 = EEXEC_KEY;
    b.DecryptEexecRange(0, 32760, k1);
    // Ranges exclude their end, so this one starts where the first stopped and goes on with the
    // advanced k1.
    b.DecryptEexecRange(32760, 70000, k1);
    EXPECT_EQ(b.Bytes(), plain);
    uint16_t k2 = EEXEC_KEY;
    b.DecryptEexecRange(10, 10, k2); // an empty range changes nothing
    EXPECT_EQ(k2, EEXEC_KEY);
}

TEST(PfbCipher, EncryptionUndoesDecryption) {
    uint8_t bytes[] = {0x10, 0xBF, 0x31, 0x70, 0x9A, 0xA9, 0xE3, 0x3D};
    uint16_t key = CHARSTRING_KEY;
    DecryptBytes(bytes, sizeof bytes, key);
    uint16_t back = CHARSTRING_KEY;
    EncryptBytes(bytes, sizeof bytes, back);
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[7], 0x3D);
    EXPECT_EQ(key, back);
}

} // namespace
