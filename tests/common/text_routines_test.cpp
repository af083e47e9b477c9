// Text and number routines.
#include "common/text_routines.h"

#include <gtest/gtest.h>

namespace {

TEST(TextRoutines, MissingStringTableTextsAreEmpty) {
    char buffer[TEXT_BUFFER_BYTES] = "old";
    EXPECT_EQ(LoadText(buffer, 65000), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadText(65000), "");
}

TEST(TextRoutines, LoadsAndJoinsStringTableTexts) {
    char buffer[TEXT_BUFFER_BYTES] = {};
    EXPECT_EQ(LoadText(buffer, 10000), 12);
    EXPECT_STREQ(buffer, "TESSARIL.INI");
    std::string t;
    LoadTextAsString(t, 10101);
    EXPECT_EQ(t, "Identification");
    EXPECT_EQ(JoinTexts(10000, 10101), "TESSARIL.INI\r\n\nIdentification");
}

TEST(TextRoutines, FindsNumberAndOtherCharacters) {
    EXPECT_EQ(FindNumberChar("abc12", 1), 4);
    EXPECT_EQ(FindNumberChar("abc12", 6), -1);
    EXPECT_EQ(FindNumberChar("abc12", 0), -1);
    EXPECT_EQ(FindNumberChar("", 1), -1);
    EXPECT_EQ(FindNonNumberChar("12.5e3x", 1), 7);
    EXPECT_EQ(FindNonNumberChar("12.5e3", 1), -1);
}

TEST(TextRoutines, PadsOnlyToLengthsWithinRange) {
    std::string t = "abc";
    PadRight(t, 0);
    PadRight(t, 300);
    EXPECT_EQ(t, "abc");
    PadRight(t, 5);
    EXPECT_EQ(t, "abc  ");
}

TEST(TextRoutines, StripsTrailingZerosOfDecimals) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.00100000000", "0.001"}, {"1.00000000000", "1"}, {"0.00000000000", "0"},
        {"10.00000000000", "10"},   {"100", "100"},         {".000", "0"}};
    for (auto [in, out] : cases) {
        std::string t = in;
        StripTrailingZeros(t, 255);
        EXPECT_EQ(t, out) << in;
    }
}

TEST(TextRoutines, ParsesDecimalAndRadixNumbers) {
    struct Case {
        const char* text;
        int value;
        int error;
    };
    const Case cases[] = {{"16#10", 16, 0}, {"8#101", 65, 0},     {"#12", 0, -1},   {"8#", 0, -1},
                          {"-17", -17, 0},  {"2#1111111", 31, 0}, {"16#1F", 0, -1}, {"12x", 0, 3},
                          {"", 0, 1},       {"40000", 0, 5}};
    for (const Case& c : cases) {
        int16_t value = 99;
        int error = 99;
        ParseRadixNumber(c.text, value, error);
        EXPECT_EQ(error, c.error) << c.text;
        if (c.error == 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(TextRoutines, InsertsAndCutsToTheMaximum) {
    std::string t = "abef";
    InsertText(t, "cd", 2, 255);
    EXPECT_EQ(t, "abcdef");
    InsertText(t, "XYZ", 100, 8);
    EXPECT_EQ(t, "abcdefXY");
}

TEST(TextRoutines, BuildsFieldsOfOneLineTexts) {
    std::string b;
    AppendTextField("rlineto", b);
    AppendNumberField(-5, b);
    AppendPointField(10, -20, b);
    EXPECT_EQ(b, "rlineto\t -5 10;-20");
    std::string n;
    FormatInt(n, -32768);
    EXPECT_EQ(n, "-32768");
}

TEST(TextRoutines, FormatsDatesAndTimes) {
    std::tm t{};
    t.tm_year = 96;
    t.tm_mon = 11;
    t.tm_mday = 1;
    t.tm_wday = 0;
    t.tm_hour = 5;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(FormatDateTime(t), "Sun Dec 1 05:03:09 1996");
    EXPECT_EQ(FormatDate(t), "12/1/1996");
    EXPECT_EQ(FormatTime(t), "05:03");
    EXPECT_EQ(FormatDateTime().size() >= 24u, true);
}

TEST(TextRoutines, SwapsBytesAndGivesGreyLevels) {
    uint16_t w = 0x1234;
    SwapWordBytes(w);
    EXPECT_EQ(w, 0x3412);
    uint32_t l = 0x11223344;
    SwapLongBytes(l);
    EXPECT_EQ(l, 0x44332211u);
    int16_t a = 1, b = 2;
    SwapInts(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(PercentToGray(50), RGB(128, 128, 128));
    EXPECT_EQ(PercentToGray(-1), RGB(255, 255, 255));
    EXPECT_EQ(PercentToGray(101), RGB(0, 0, 0));
    EXPECT_EQ(PercentToPaletteGray(0), 0x02000000u | RGB(255, 255, 255));
}

TEST(TextRoutines, CutsByCharactersNotBytes) {
    EXPECT_EQ(CutToChars("\u00e4\u00f6\u00fc", 2), "\u00e4\u00f6");
    EXPECT_EQ(CutToChars("abc", 0), "");
    EXPECT_EQ(SameText("Abc", "abc"), false);
}

} // namespace
