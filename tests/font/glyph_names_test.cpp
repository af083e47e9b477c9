// Glyph-name routines: trimming, classification, composites and the check
// of typed names.
#include "font/glyph_names.h"

#include <gtest/gtest.h>

namespace {

// Blanks at the ends don't count, so " A " passes while "A B" fails on its inner blank. A signed
// number such as "-12" must report as a number, although "a-b" shows that the minus sign is itself
// a bad character.
TEST(GlyphNames, ValidatesTypedNames) {
    const std::pair<const char*, int> cases[] = {
        {" A ", NAME_VALID},
        {"", NAME_EMPTY},
        {"abcdefghijklmnopqrstu", NAME_TOO_LONG},
        {"A B", NAME_HAS_BLANK},
        {"1abc", NAME_STARTS_WITH_DIGIT},
        {"-12", NAME_IS_NUMBER},
        {"+7", NAME_IS_NUMBER},
        {".notdef", NAME_IS_NOTDEF},
        {"a-b", NAME_BAD_CHARACTER},
        {"a\xc3\xa4", NAME_BAD_CHARACTER},
    };
    // Streaming the quoted name identifies the failing row, even for the empty or padded names.
    for (auto [name, result] : cases)
        EXPECT_EQ(ValidateGlyphName(name), result) << '"' << name << '"';
}

TEST(GlyphNames, AcceptsStandardNamesWithPeriodsAndUnderscores) {
    for (const char* name : {"a.sc", "f_k", "uni1EC4.alt", "a_b", "one.oldstyle"})
        EXPECT_EQ(ValidateGlyphName(name), NAME_VALID) << name;
}

TEST(GlyphNames, ClassifiesNames) {
    // Case matters, as "Eth" and "eth" land in different classes, and "AB" shows that capital
    // letters alone don't make a capital.
    const std::pair<const char*, int> cases[] = {
        {"Eth", NAME_CLASS_CAPITAL},      {"A", NAME_CLASS_CAPITAL},
        {"AB", NAME_CLASS_OTHER},         {"eth", NAME_CLASS_SMALL},
        {"germandbls", NAME_CLASS_SMALL}, {"fi", NAME_CLASS_SMALL},
        {"nine", NAME_CLASS_FIGURE},      {"space", NAME_CLASS_OTHER},
        {"dotlessi", NAME_CLASS_OTHER},   {"Euro", NAME_CLASS_OTHER},
        {"Ccedilla", NAME_CLASS_CAPITAL},
    };
    for (auto [name, cls] : cases)
        EXPECT_EQ(ClassifyGlyphName(name), cls) << name;
}

TEST(GlyphNames, ComposableAccentAndBaseNames) {
    EXPECT_TRUE(IsComposableName("Aring"));
    EXPECT_TRUE(IsComposableName("zcaron"));
    // Ccedilla classifies as a capital yet isn't composable, in step with cedilla not counting as
    // an accent below.
    EXPECT_FALSE(IsComposableName("Ccedilla"));
    EXPECT_TRUE(IsAccentName("caron"));
    EXPECT_FALSE(IsAccentName("cedilla"));
    EXPECT_TRUE(IsAccentBaseName("dotlessi"));
    EXPECT_FALSE(IsAccentBaseName("i"));
}

TEST(GlyphNames, TrimsBlanksAndParentheses) {
    std::string s = "   ";
    TrimBlanks(s);
    EXPECT_EQ(s, "");
    s = "  a\tb ";
    TrimBlanks(s);
    EXPECT_EQ(s, "a\tb");
    // The trimmed text must start at z[0], so a writable array is needed here, not a string
    // literal.
    char z[16] = "  xy  ";
    TrimBlanksZ(z);
    EXPECT_STREQ(z, "xy");
    s = "((abc))";
    StripParentheses(s);
    EXPECT_EQ(s, "abc");
    // Parentheses go in outer pairs: "(a)b)" loses one pair, and the remaining "a)b" no longer
    // opens with one.
    s = "(a)b)";
    StripParentheses(s);
    EXPECT_EQ(s, "a)b");
}

TEST(GlyphNames, EncodingsEqualComparesOnlyTheFirstTablesNames) {
    // The comparison isn't symmetric: an empty first table has no names to mismatch, but swapping
    // the arguments makes it fail.
    EncodingTable empty = MakeEmptyEncoding();
    EXPECT_TRUE(EncodingsEqual(empty, WinAnsiTable));
    EXPECT_FALSE(EncodingsEqual(WinAnsiTable, empty));
    EncodingTable padded = MakeWinAnsiTable();
    padded.SetName(65, " A ");
    EXPECT_TRUE(EncodingsEqual(padded, WinAnsiTable));
    EXPECT_FALSE(EncodingsEqual(StandardEncodingTable, WinAnsiTable));
}

} // namespace
