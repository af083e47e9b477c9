// Glyph programs: size classes, byte access, copies, decryption and the
// called-subroutine set.
#include "font/glyph_program.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies exactly Length() bytes, so the spare byte past the end, which SetProgramByte can reach,
// takes no part in comparisons.
std::vector<uint8_t> BytesOf(const GlyphProgram& p) {
    return std::vector<uint8_t>(p.Bytes(), p.Bytes() + p.Length());
}

TEST(GlyphProgram, GrowsToTheNextClassWhenTheNominalCapacityIsReached) {
    GlyphProgram p("A", 0);
    EXPECT_EQ(p.SizeClass, 1);
    // 49 bytes stay in class 1. The loop stops one short of the nominal capacity, so that the step
    // up can be pinned to a single append.
    for (int i = 0; i < 49; ++i)
        ASSERT_EQ(p.AppendProgramByte(static_cast<uint8_t>(i)), 0);
    EXPECT_EQ(p.SizeClass, 1);
    // The 50th byte brings the length to 50 and moves the program to class 2. A class is left when
    // its nominal capacity is reached, not when it is exceeded.
    ASSERT_EQ(p.AppendProgramByte(49), 0);
    EXPECT_EQ(p.SizeClass, 2);
    ASSERT_EQ(p.Length(), 50);
    // Each byte equals its index, so a byte lost or shifted by the move to the larger class would
    // show up here.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(p.Bytes()[i], i);
}

TEST(GlyphProgram, ChoosesTheClassFromTheExpectedSize) {
    // The sizes lie on both sides of the class limits: 49 gives class 1 but 50 gives class 2, and
    // 199 gives 3 but 200 gives 4. A negative size counts like 0. From 6400 on no class fits and
    // the result is class 0, a program without a buffer.
    const std::pair<int, int> cases[] = {{-5, 1},  {0, 1},    {49, 1},   {50, 2},   {199, 3},
                                         {200, 4}, {3199, 7}, {3200, 8}, {6399, 8}, {6400, 0}};
    for (auto [size, cls] : cases)
        EXPECT_EQ(GlyphProgram("x", size).SizeClass, cls) << size;
}

TEST(GlyphProgram, RefusesAppendsBeyondTheLargestLengthAndSaysSo) {
    GlyphProgram p("big", 0);
    for (int i = 0; i < MAX_PROGRAM_BYTES; ++i)
        ASSERT_EQ(p.AppendProgramByte(7), 0);
    // The refusal comes back as -1 and the length stays at the limit, so a caller that ignores the
    // result loses the byte without other notice.
    EXPECT_EQ(p.AppendProgramByte(7), -1);
    EXPECT_EQ(p.Length(), MAX_PROGRAM_BYTES);
    uint8_t block[2] = {1, 2};
    GlyphProgram q("q", 0);
    // q stops one byte short of the limit: the first byte of the block would fit and the second
    // would not. The unchanged length shows that the first was not taken either.
    for (int i = 0; i < MAX_PROGRAM_BYTES - 1; ++i)
        q.AppendProgramByte(1);
    EXPECT_EQ(q.AppendProgramBytes(block, 2), -1)
        << "a block that does not fit goes in whole or not at all";
    EXPECT_EQ(q.Length(), MAX_PROGRAM_BYTES - 1);
}

TEST(GlyphProgram, WithoutBufferRefusesReadsWritesAndCopies) {
    // An expected size of 6400 leaves the program in class 0. Reads, writes and appends then
    // answer -1, which differs from the -2 given for an index out of range.
    GlyphProgram none("n", 6400);
    uint8_t b = 0;
    EXPECT_EQ(none.GetProgramByte(0, b), -1);
    EXPECT_EQ(none.SetProgramByte(0, 1), -1);
    EXPECT_EQ(none.AppendProgramByte(1), -1);
    EXPECT_EQ(none.Length(), 0);
    GlyphProgram target("t", 0);
    target.AppendProgramByte(5);
    // A failed copy also changes the target: it held one byte before and ends with length 0 and
    // class 0. Callers can't count on the target keeping its old program.
    EXPECT_EQ(none.CopyProgramTo(target), -1);
    EXPECT_EQ(target.SizeClass, 0);
    EXPECT_EQ(target.Length(), 0);
}

TEST(GlyphProgram, ReadsTheSpareByteButNothingBeyond) {
    GlyphProgram p("p", 0);
    p.AppendProgramByte(1);
    p.AppendProgramByte(2);
    // The length is 2, so index 2 is one past the program. It can be written and read back, but
    // writing it does not lengthen the program; index 3 and index -1 give -2.
    ASSERT_EQ(p.SetProgramByte(2, 99), 0);
    uint8_t b = 0;
    EXPECT_EQ(p.GetProgramByte(2, b), 0);
    EXPECT_EQ(b, 99);
    EXPECT_EQ(p.Length(), 2);
    // A refused read leaves the output variable as it was, so the return value is the way to tell
    // a failure from a real byte.
    b = 42;
    EXPECT_EQ(p.GetProgramByte(3, b), -2);
    EXPECT_EQ(b, 42);
    EXPECT_EQ(p.SetProgramByte(3, 1), -2);
    EXPECT_EQ(p.GetProgramByte(-1, b), -2);
}

TEST(GlyphProgram, ByteChangesInvalidateTheThumbnailButCopiesDoNot) {
    GlyphProgram p("p", 0);
    p.AppendProgramByte(1);
    // The flag is set by hand before each step, so a 0 seen afterwards can come only from the call
    // in between.
    p.ThumbnailValid = 1;
    GlyphProgram t("t", 0);
    // Copying reads p without changing its bytes, so the thumbnail drawn from them still holds.
    p.CopyProgramTo(t);
    EXPECT_EQ(p.ThumbnailValid, 1);
    p.SetProgramByte(0, 3);
    EXPECT_EQ(p.ThumbnailValid, 0);
    p.ThumbnailValid = 1;
    p.ClearProgram();
    EXPECT_EQ(p.ThumbnailValid, 0);
}

TEST(GlyphProgram, ThumbnailBitsStartClearAndStayWhereTheyAre) {
    GlyphProgram p("p", 0);
    // The pointer is kept across the append below. Code that holds it relies on the bits neither
    // moving nor being cleared when program bytes are added.
    uint8_t* bits = p.ThumbnailBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::count(bits, bits + THUMBNAIL_BYTES, 0), THUMBNAIL_BYTES);
    // Writing the last byte checks the far end of the THUMBNAIL_BYTES range.
    bits[THUMBNAIL_BYTES - 1] = 0x80;
    p.AppendProgramByte(1);
    EXPECT_EQ(p.ThumbnailBits(), bits);
    EXPECT_EQ(p.ThumbnailBits()[THUMBNAIL_BYTES - 1], 0x80);
}

TEST(GlyphProgram, LoadingAShorterBlockKeepsTheClass) {
    GlyphProgram p("p", 1000);
    std::vector<uint8_t> big(1000, 3);
    ASSERT_EQ(p.LoadProgramBytes(big.data(), 1000), 0);
    EXPECT_EQ(p.SizeClass, 6);
    uint8_t small[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten bytes would fit class 1, but a load does not shrink the program: class 6, chosen for
    // 1000 bytes, stays, while the length follows the new block.
    ASSERT_EQ(p.LoadProgramBytes(small, 10), 0);
    EXPECT_EQ(p.SizeClass, 6);
    EXPECT_EQ(BytesOf(p), std::vector<uint8_t>(small, small + 10));
}

TEST(GlyphProgram, RefusesBlocksTooLongOrNegativeAndKeepsItsBytes) {
    GlyphProgram p("p", 0);
    uint8_t two[2] = {8, 9};
    p.LoadProgramBytes(two, 2);
    std::vector<uint8_t> huge(6400, 1);
    // Both refusals must happen before anything is overwritten, as the two bytes loaded earlier
    // are still expected below. A block of exactly MAX_PROGRAM_BYTES is accepted.
    EXPECT_EQ(p.LoadProgramBytes(huge.data(), 6400), -1);
    EXPECT_EQ(p.LoadProgramBytes(two, -1), -1);
    EXPECT_EQ(BytesOf(p), std::vector<uint8_t>(two, two + 2));
    ASSERT_EQ(p.LoadProgramBytes(huge.data(), MAX_PROGRAM_BYTES), 0);
    EXPECT_EQ(p.Length(), MAX_PROGRAM_BYTES);
}

TEST(GlyphProgram, CloneCopiesNameBytesAndModifiedFlagOnly) {
    GlyphProgram p("Agrave", 0);
    // 120 bytes bring the program to class 3 by growth. The values wrap at 8 bits, for example 86
    // * 3 = 258 is stored as 2.
    for (int i = 0; i < 120; ++i)
        p.AppendProgramByte(static_cast<uint8_t>(i * 3));
    p.ModifiedFlag = 1;
    p.ThumbnailValid = 1;
    p.AddCalledSubr(7);
    // The clone starts without called subroutines and with an invalid thumbnail, though p has
    // both. Whoever needs them must collect or draw them again for the clone.
    auto c = p.CloneProgram();
    EXPECT_EQ(c->ProgramName, "Agrave");
    EXPECT_EQ(c->SizeClass, 3);
    EXPECT_EQ(BytesOf(*c), BytesOf(p));
    EXPECT_EQ(c->ModifiedFlag, 1);
    EXPECT_EQ(c->CalledSubrCount(), 0);
    EXPECT_EQ(c->ThumbnailValid, 0);
}

TEST(GlyphProgram, KeepsGlyphNamesLongerThan20) {
    // The name has 27 characters, and both the constructor and the clone must keep it whole.
    const std::string name = "uni1EC4.alternate.small_cap";
    GlyphProgram p(name, 0);
    EXPECT_EQ(p.ProgramName, name);
    EXPECT_EQ(p.CloneProgram()->ProgramName, name);
}

// Takes the bytes by value, so the caller's plain copy survives for the comparison. The key is a
// local variable because EncryptBytes advances it. No leading bytes are added; a caller that wants
// them puts them into plain.
std::vector<uint8_t> Encrypted(std::vector<uint8_t> plain) {
    uint16_t key = CHARSTRING_KEY;
    EncryptBytes(plain.data(), plain.size(), key);
    return plain;
}

TEST(GlyphProgram, DecryptsCharstringsWithLenIV4AsTheyStand) {
    // The first four bytes are the lenIV bytes. Decryption works in place and leaves them in front
    // of the charstring, so the length stays 8.
    const std::vector<uint8_t> plain = {0x11, 0x22, 0x33, 0x44, 189, 139, 13, 14};
    auto cipher = Encrypted(plain);
    GlyphProgram p("a", 0);
    p.LoadProgramBytes(cipher.data(), static_cast<int>(cipher.size()));
    ASSERT_EQ(p.DecryptCharstring(), 0);
    EXPECT_EQ(BytesOf(p), plain);
    // The program does not remember that it was decrypted: a second call runs the cipher over
    // plain bytes and spoils them. Each loaded charstring must be decrypted once.
    p.DecryptCharstring();
    EXPECT_NE(BytesOf(p), plain) << "decrypting twice does not give the plain bytes back";
}

TEST(GlyphProgram, HoldsCharstringsOfOtherLenIVValuesBehindFourBytes) {
    // A charstring stored without leading bytes gets four zeros put in front, so the decrypted
    // program has the same layout as one with lenIV 4: the charstring starts at offset 4.
    const std::vector<uint8_t> charstring = {189, 139, 13, 14};
    std::vector<uint8_t> expected = {0, 0, 0, 0};
    expected.insert(expected.end(), charstring.begin(), charstring.end());

    auto cipher = Encrypted(charstring); // lenIV 0: encrypted, no leading bytes
    GlyphProgram zero("z", 0);
    zero.LoadProgramBytes(cipher.data(), static_cast<int>(cipher.size()));
    ASSERT_EQ(zero.DecryptCharstring(0), 0);
    EXPECT_EQ(BytesOf(zero), expected);

    GlyphProgram clear("c", 0); // lenIV -1: not encrypted at all
    clear.LoadProgramBytes(charstring.data(), static_cast<int>(charstring.size()));
    ASSERT_EQ(clear.DecryptCharstring(-1), 0);
    EXPECT_EQ(BytesOf(clear), expected);

    GlyphProgram other("o", 0);
    other.LoadProgramBytes(cipher.data(), static_cast<int>(cipher.size()));
    EXPECT_EQ(other.DecryptCharstring(2), -1);
    EXPECT_EQ(BytesOf(other), cipher) << "a refused lenIV leaves the bytes as they are";
}

TEST(GlyphProgram, EexecStreamDecryptsInPieces) {
    std::vector<uint8_t> plain(100);
    for (int i = 0; i < 100; ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    auto data = plain;
    uint16_t key = EEXEC_KEY;
    EncryptBytes(data.data(), data.size(), key);
    uint16_t dkey = EEXEC_KEY;
    // dkey leaves this call holding the state for byte 30, and the next call continues from it.
    // Starting the second piece with EEXEC_KEY again would apply the state of byte 0.
    DecryptBytes(data.data(), 30, dkey);
    DecryptBytes(data.data() + 30, 70, dkey);
    EXPECT_EQ(data, plain);
}

// Keys near 0xFFFF with large bytes make (cipher + key) * 52845 pass the
// range of a signed int; the cipher must still wrap at 16 bits (the
// sanitizer build reports any overflow here).
TEST(GlyphProgram, CipherWrapsAtSixteenBitsForLargeKeysAndBytes) {
    const std::vector<uint8_t> plain = {0xFF, 0xFE, 0x00, 0x80, 0xFF, 0xFF,
                                        0x7F, 0x01, 0xFF, 0x00, 0xFF}; // blocks of 4 and a tail
    // With the key 0xFFFF the first cipher byte is 0xFF ^ 0xFF = 0, and the product is 65535 *
    // 52845 = 3463197075, above the signed limit of 2147483647. Modulo 65536, the next key is
    // 35410.
    for (uint16_t start : {uint16_t(0xFFFF), uint16_t(0xFF00), EEXEC_KEY, CHARSTRING_KEY}) {
        // Reference: the published recurrence in 64-bit arithmetic.
        std::vector<uint8_t> expected;
        uint64_t r = start;
        for (uint8_t p : plain) {
            uint8_t c = static_cast<uint8_t>(p ^ (r >> 8));
            expected.push_back(c);
            r = ((c + r) * 52845u + 22719u) % 65536u;
        }
        auto data = plain;
        uint16_t key = start;
        EncryptBytes(data.data(), data.size(), key);
        EXPECT_EQ(data, expected) << start;
        EXPECT_EQ(key, static_cast<uint16_t>(r)) << start;
        uint16_t dkey = start;
        DecryptBytes(data.data(), data.size(), dkey);
        EXPECT_EQ(data, plain) << start;
        // Both directions derive the next key from the cipher byte, so encrypting and decrypting
        // the same stream must end with equal keys.
        EXPECT_EQ(dkey, key) << start;
    }
}
// Decryption runs eight bytes at a time: every length and every split of
// a stream into two pieces must give the published recurrence's bytes and
// key, whatever the start key.
TEST(GlyphProgram, DecryptionMatchesTheRecurrenceAtEveryLengthAndSplit) {
    // 41 bytes are five blocks of eight and one more, so the lengths from 0 to 41 cover every tail
    // of 0 to 7 bytes.
    std::vector<uint8_t> cipher(41);
    for (size_t i = 0; i < cipher.size(); ++i)
        cipher[i] = static_cast<uint8_t>(i * 151 + 17);
    for (uint16_t start : {uint16_t(0), uint16_t(0xFFFF), EEXEC_KEY, CHARSTRING_KEY}) {
        for (size_t n = 0; n <= cipher.size(); ++n) {
            std::vector<uint8_t> expected(cipher.begin(), cipher.begin() + static_cast<long>(n));
            uint64_t r = start;
            for (uint8_t& b : expected) {
                // The cipher byte is saved before b is overwritten, because the next key depends
                // on it and not on the plain byte.
                uint8_t c = b;
                b = static_cast<uint8_t>(c ^ (r >> 8));
                r = ((c + r) * 52845u + 22719u) % 65536u;
            }
            // With split at 0 or n one piece is empty, and its call must leave the key alone.
            // Splits that are no multiple of eight make the second piece start in the middle of
            // what would be a block.
            for (size_t split = 0; split <= n; ++split) {
                std::vector<uint8_t> data(cipher.begin(), cipher.begin() + static_cast<long>(n));
                uint16_t key = start;
                DecryptBytes(data.data(), split, key);
                DecryptBytes(data.data() + split, n - split, key);
                ASSERT_EQ(data, expected) << start << " " << n << " " << split;
                ASSERT_EQ(key, static_cast<uint16_t>(r)) << start << " " << n << " " << split;
            }
        }
    }
}

TEST(GlyphProgram, CalledSubroutinesAreASetWithoutDuplicatesOrCap) {
    GlyphProgram p("p", 0);
    // Numbers 4 to 303 make 300 different entries. Adding 4 twice more must leave the count at
    // 300.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(p.AddCalledSubr(4 + i), 0);
    p.AddCalledSubr(4);
    p.AddCalledSubr(4);
    EXPECT_EQ(p.CalledSubrCount(), 300);
    EXPECT_TRUE(p.CallsSubr(4));
    EXPECT_TRUE(p.CallsSubr(303));
    EXPECT_FALSE(p.CallsSubr(304));
    p.ClearCalledSubrs();
    EXPECT_FALSE(p.CallsSubr(4));
}

TEST(GlyphProgram, MarksOnlySubroutinesTheUsageTableHolds) {
    GlyphProgram p("p", 0);
    // 5 and 1000 get marked, while 1001 and -3 must neither reach a record nor turn the result
    // into an error. Record 6 was not called and keeps its initial values, 0 and -1.
    for (int n : {5, 1000, 1001, -3})
        p.AddCalledSubr(n);
    SubrUsageTable table;
    EXPECT_EQ(p.MarkUsedSubrs(table), 0);
    EXPECT_EQ(table.Records[5].used, 1);
    EXPECT_EQ(table.Records[1000].used, 1);
    EXPECT_EQ(table.Records[6].used, 0);
    EXPECT_EQ(table.Records[6].newNumber, -1);
}

} // namespace
