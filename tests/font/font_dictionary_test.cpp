// The dictionary parser on small texts: value forms, first-wins and
// last-wins keys, limits, and values that do not read as their type.
#include "font/font_dictionary.h"

#include <gtest/gtest.h>

namespace {

// Wraps the body as a whole clear text: header line, "10 dict begin", the keys, then /CharStrings.
// The keys must stand behind the "begin", because those before it are not taken. Pass result when
// the return code matters.
FontDictionary Parse(const std::string& body, int* result = nullptr) {
    std::string text = "%!PS-AdobeFont-1.0: X 1\r10 dict begin\r" + body + "\r/CharStrings 1 dict";
    PfbBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    FontDictionary d;
    int r = ParseDictionary(buffer, d);
    if (result) {
        *result = r;
    }
    return d;
}

TEST(FontDictionary, BlueZonesArePairedOrderedAndLimited) {
    FontDictionary d = Parse("/BlueValues [-15 0 721 736] def /OtherBlues [0 -15] def");
    ASSERT_EQ(d.BlueValues.Count, 2);
    EXPECT_EQ(d.BlueValues.Pairs[0][0], -15);
    EXPECT_EQ(d.BlueValues.Pairs[1][1], 736);
    ASSERT_EQ(d.OtherBlues.Count, 1);
    EXPECT_EQ(d.OtherBlues.Pairs[0][0], -15); // stored as (low, high)
    EXPECT_EQ(d.OtherBlues.Pairs[0][1], 0);
    // 18 numbers make 9 pairs, of which 7 are kept; the 12 numbers of OtherBlues make 6, of which
    // 5 are kept. These are the limits of the Type 1 format.
    d = Parse("/BlueValues [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18] def");
    EXPECT_EQ(d.BlueValues.Count, 7);
    d = Parse("/OtherBlues [1 2 3 4 5 6 7 8 9 10 11 12] def");
    EXPECT_EQ(d.OtherBlues.Count, 5);
    // The first array would normally win, but an empty one does not count. From [1 2 3] only the
    // pair (1, 2) is made and the odd number at the end is dropped.
    d = Parse("/BlueValues [] def /BlueValues [1 2 3] def");
    EXPECT_EQ(d.BlueValues.Count, 1); // an empty array leaves room for a later one
}

TEST(FontDictionary, StemSnapKeepsWholeNumbersUpToTwelve) {
    // 100.5 is left out because it is not whole, leaving two values; the second array has 13
    // numbers and stops at 12.
    FontDictionary d = Parse("/StemSnapH [80 90 100.5] def /StemSnapV [" +
                             std::string("1 2 3 4 5 6 7 8 9 10 11 12 13") + "] def");
    ASSERT_EQ(d.StemSnapH.Count, 2);
    EXPECT_EQ(d.StemSnapH.Values[1], 90);
    EXPECT_EQ(d.StemSnapV.Count, 12);
    d = Parse("/StdHW [81] def /StdVW [ 93 ] def");
    EXPECT_EQ(d.StdHW, 81);
    EXPECT_EQ(d.StdVW, 93);
}

TEST(FontDictionary, BlueScaleKeepsTheRealAndOffersTheIntegerForm) {
    FontDictionary d = Parse("/BlueScale 0.04546 def");
    ASSERT_TRUE(d.BlueScalePresent);
    EXPECT_DOUBLE_EQ(d.BlueScale, 0.04546);
    // The format ties the value to a size as 240 * BlueScale + 0.49. 0.039625 gives 9.51 + 0.49 =
    // 10, and 0.04379 gives 10.9996, which reaches 11 only by rounding.
    EXPECT_EQ(Parse("/BlueScale 0.039625 def").BlueScaleInteger(), 10);
    EXPECT_EQ(Parse("/BlueScale 0.04379 def").BlueScaleInteger(), 11);
}

TEST(FontDictionary, MatrixBoxAndSingularMatrix) {
    FontDictionary d = Parse("/FontMatrix [0.001 0 0 0.001 0 0] readonly def");
    EXPECT_TRUE(d.IsStandardMatrix());
    d = Parse("/FontMatrix [0.0005 0 0 0.0005 0 0] readonly def");
    // The integer form is the matrix value times 1,000,000: 0.001 is 1000 and 0.0005 is 500.
    EXPECT_EQ(d.MatrixPermille()[0], 500);
    EXPECT_FALSE(d.IsStandardMatrix());
    // In the integer form 0.05 would be 50000, above the 32767 of a signed 16-bit number, so the
    // real value is what must be kept.
    d = Parse("/FontMatrix [0.05 0 0 0.05 0 0] def"); // far beyond 16-bit permille
    EXPECT_DOUBLE_EQ(d.FontMatrix[0], 0.05);
    int r = 0;
    // The determinant is 0.001 * 0.001 - 0.002 * 0.0005 = 0: the matrix has no inverse, although
    // none of its four scale entries is zero.
    Parse("/FontMatrix [0.001 0.002 0.0005 0.001 0 0] def", &r);
    EXPECT_EQ(r, DICT_SINGULAR_MATRIX);
    // Braces serve as well as brackets, and neither the opening nor the closing one needs a blank
    // beside it.
    d = Parse("/FontBBox{-168 -218 1000 898}readonly def");
    EXPECT_EQ(d.FontBBox[0], -168);
    EXPECT_EQ(d.FontBBox[3], 898);
    d = Parse("/FontBBox [1 2 3] def"); // not four numbers: absent
    EXPECT_FALSE(d.FontBBoxPresent);
}

TEST(FontDictionary, TextsNamesAndFlags) {
    FontDictionary d =
        Parse("/FontInfo 4 dict dup begin\r/FullName (A (b) c) readonly def\r/Weight (Bold) def\r"
              "/isFixedPitch   true def\r/UnderlinePosition -100 def\rend readonly def\r"
              "/FontName /My-Font def\r/FullName (Second) def\r/UnderlinePosition -120 def\r"
              "/ForceBold false def /ItalicAngle x def");
    // The inner brackets are balanced and belong to the text, so the string ends at the bracket
    // that matches the first one.
    EXPECT_EQ(d.FullName, "A (b) c"); // the first occurrence wins
    EXPECT_EQ(d.Weight, "Bold");
    EXPECT_TRUE(d.IsFixedPitchPresent && d.IsFixedPitch);
    EXPECT_EQ(d.UnderlinePosition, -120); // the last occurrence wins
    EXPECT_EQ(d.FontName, "My-Font");
    EXPECT_TRUE(d.ForceBoldPresent);
    // Present and value are separate: a key set to false must not look like a missing key.
    EXPECT_FALSE(d.ForceBold);
    EXPECT_FALSE(d.ItalicAnglePresent); // "x" is no number
    // Longer than the 1024 characters kept, so the text is cut there and not refused.
    std::string notice(1500, 'n');
    d = Parse("/Notice (" + notice + ") readonly def");
    EXPECT_EQ(d.Notice.size(), 1024u);
    d = Parse("/FontName/Glued def"); // a PostScript name ends at the next slash
    EXPECT_EQ(d.FontName, "Glued");
}

TEST(FontDictionary, EncodingArrayKeepsEveryCodeInAnyRadix) {
    FontDictionary d =
        Parse("/Encoding 256 array\r0 1 255 {1 index exch /.notdef put} for\r"
              "dup 10 /A put\rdup 8#101 /A put\rdup 66/B put\rdup 300 /C put\rreadonly def\r"
              "/FontName /After def");
    EXPECT_FALSE(d.StandardEncodingLoaded);
    // 8#101 is octal for 65, "66/B" has no blank between code and name, and code 300 lies beyond
    // the 256 entries and is passed over. Code 10 is kept although it is below 32.
    EXPECT_EQ(d.LoadedEncoding[10], "A");
    EXPECT_EQ(d.LoadedEncoding[65], "A");
    EXPECT_EQ(d.LoadedEncoding[66], "B");
    EXPECT_EQ(d.FontName, "After"); // the scan goes on after the array
    EXPECT_TRUE(Parse("/Encoding StandardEncoding def").StandardEncodingLoaded);
}

TEST(FontDictionary, KeysOfAnEarlierPreambleAreNotTaken) {
    // The text before "11 dict begin" asks whether the font is already loaded and mentions both
    // keys. A plain search for /UniqueID would stop there and meet "known" or the 7, not the 5 of
    // the definition.
    std::string text =
        "%!PS-AdobeFont-1.0: X 1\rFontDirectory/X known{/X findfont dup/UniqueID known{dup "
        "/UniqueID get 7 eq exch/FontType get 1 eq and}{pop false}ifelse}if\r"
        "11 dict begin\r/FontType 1 def\r/UniqueID 5 def\r/CharStrings 1 dict";
    PfbBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    FontDictionary d;
    ASSERT_EQ(ParseDictionary(buffer, d), DICT_OK);
    EXPECT_EQ(d.UniqueID, 5);
    EXPECT_EQ(d.FontType, 1);
}

TEST(FontDictionary, RadixNumbers) {
    long v = 0;
    EXPECT_TRUE(ParseRadixInteger("8#101", v));
    EXPECT_EQ(v, 65);
    // Blanks around the number are accepted, while in "12a" below the letter behind the digits
    // makes the whole text no number.
    EXPECT_TRUE(ParseRadixInteger(" 16#FF ", v));
    EXPECT_EQ(v, 255);
    // 1 is no usable base: it would have 0 as its single digit.
    EXPECT_FALSE(ParseRadixInteger("1#0", v));
    EXPECT_FALSE(ParseRadixInteger("12a", v));
    EXPECT_FALSE(ParseRadixInteger("", v));
}

} // namespace
