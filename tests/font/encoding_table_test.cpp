// Name tables: lookups both ways, the fixed tables' contents (checked
// against the published encodings in the URW metrics files) and 256 codes.
#include "font/encoding_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// Code -> name of the encoded glyphs of an AFM file.
std::map<int, std::string> AfmEncoding(const std::string& file) {
    // When the metrics file is absent the stream opens in a failed state, the loop body does not
    // run and the map comes back empty. ExpectTableMatchesAfm reads that empty map as "not
    // installed".
    std::ifstream in("/usr/share/fonts/type1/urw-base35/" + file);
    std::map<int, std::string> codes;
    std::string line;
    while (std::getline(in, line)) {
        // Matching at position 0 with the blank included picks the character lines only; "Comment"
        // and "CapHeight" lines also start with C but have no blank after it.
        if (line.rfind("C ", 0) != 0)
            continue;
        std::istringstream s(line);
        std::string c, word, name;
        int code;
        s >> c >> code;
        // Words before the N key are read and dropped, so the order of the keys in between does
        // not matter. For "C 65 ; WX 667 ; N A ;" the loop ends with name "A".
        while (s >> word)
            if (word == "N" && s >> name)
                break;
        // AFM lists glyphs outside the built-in encoding with code -1; they have no place in a map
        // by code.
        if (code >= 0)
            codes[code] = name;
    }
    return codes;
}

// leftEmpty names codes that the AFM encodes but the table leaves out on purpose. They are erased
// from the expectation, so the loop then demands an empty name there rather than passing over
// them.
void ExpectTableMatchesAfm(const EncodingTable& t, const std::string& afm,
                           std::initializer_list<int> leftEmpty) {
    auto codes = AfmEncoding(afm);
    // The skip returns from this helper only. The test is reported as skipped, yet the literal
    // checks that follow in the caller still run.
    if (codes.empty())
        GTEST_SKIP() << "fonts-urw-base35 metrics not installed";
    for (int c : leftEmpty)
        codes.erase(c);
    // Starts at 32 because the built-in tables hold nothing below it. A code the AFM lacks must be
    // empty in the table too, so a surplus entry fails as well as a wrong one.
    for (int code = 32; code < 256; ++code) {
        auto it = codes.find(code);
        EXPECT_EQ(t.NameOfCode(code), it == codes.end() ? std::string() : it->second) << code;
    }
}

TEST(EncodingTable, StandardEncodingIsThePublishedVector) {
    ExpectTableMatchesAfm(StandardEncodingTable, "NimbusSans-Regular.afm", {});
    // In this encoding 39 is the curly quote; WinAnsi has quotesingle at the same code, which
    // tells the two tables apart.
    EXPECT_EQ(StandardEncodingTable.NameOfCode(39), "quoteright");
    EXPECT_EQ(StandardEncodingTable.NameOfCode(164), "fraction");
    EXPECT_EQ(StandardEncodingTable.NameOfCode(245), "dotlessi");
    EXPECT_EQ(StandardEncodingTable.CodeOfName("acute"), 194);
}

TEST(EncodingTable, SymbolIsTheSymbolFontsBuiltInEncoding) {
    // The URW font adds the apple at 128 and the Euro at 160; the table leaves 127..160 empty.
    ExpectTableMatchesAfm(SymbolTable, "StandardSymbolsPS.afm", {128, 160});
    EXPECT_EQ(SymbolTable.NameOfCode(106), "phi1");
    EXPECT_EQ(SymbolTable.NameOfCode(254), "bracerightbt");
}

TEST(EncodingTable, WinAnsiNamesAndLookups) {
    const std::pair<int, const char*> cases[] = {
        {39, "quotesingle"}, {96, "grave"},      {128, ""},   {160, ""},         {173, "hyphen"},
        {159, "Ydieresis"},  {255, "ydieresis"}, {140, "OE"}, {145, "quoteleft"}};
    for (auto [code, name] : cases)
        EXPECT_EQ(WinAnsiTable.NameOfCode(code), name) << code;
    // Both 45 and 173 are named hyphen in this table, so the reverse lookup has to settle on one:
    // the lower.
    EXPECT_EQ(WinAnsiTable.CodeOfName("hyphen"), 45);
    EXPECT_EQ(WinAnsiTable.CodeOfName("Hyphen"), -1);
    // 128 and 160 have empty names, yet an empty name must not be "found" there; -1 is the answer
    // for no code.
    EXPECT_EQ(WinAnsiTable.CodeOfName(""), -1);
}

TEST(EncodingTable, CodesOutsideTheTableHaveNoName) {
    for (const EncodingTable* t : {&WinAnsiTable, &StandardEncodingTable, &SymbolTable}) {
        // -1 and 256 lie just past the two ends of the 256 entries, so this needs a bounds check
        // on both sides.
        EXPECT_EQ(t->NameOfCode(-1), "");
        EXPECT_EQ(t->NameOfCode(256), "");
        EXPECT_EQ(t->NameOfCode(31), "") << "the built-in tables leave 0..31 empty";
    }
}

TEST(EncodingTable, AFontEncodingKeepsCodesBelow32AndLongNames) {
    EncodingTable e = MakeEmptyEncoding();
    const std::string longName = "uni0041.alternate_swash01";
    e.SetName(0, "controlNUL");
    e.SetName(31, longName);
    EXPECT_EQ(e.NameOfCode(0), "controlNUL");
    EXPECT_EQ(e.NameOfCode(31), longName);
    EXPECT_EQ(e.CodeOfName(longName), 31);
    e.SetName(65, "A");
    // Set after 65 and lower than it, so neither the last name set nor a plain walk up from 0
    // gives the expected answer; the walk would stop at 1.
    e.SetName(1, "A");
    EXPECT_EQ(e.CodeOfName("A"), 65) << "a printable code is preferred";
    // A code above 255 is dropped without an error. If it were cut to a byte it would land on 300
    // - 256 = 44, and the lookup below would find it.
    e.SetName(300, "ignored");
    EXPECT_EQ(e.CodeOfName("ignored"), -1);
}

TEST(EncodingTable, TheCodeIndexFindsWhatTheWalkOverTheCodesFinds) {
    // One table for the hard cases of a repeated name: codes on both sides of 32, codes only below
    // 32, and two printable codes set with the higher one first.
    EncodingTable odd = MakeEmptyEncoding();
    odd.SetName(1, "A");
    odd.SetName(65, "A");
    odd.SetName(200, "A");
    odd.SetName(3, "low");
    odd.SetName(4, "low");
    odd.SetName(250, "dup");
    odd.SetName(40, "dup");
    const EncodingTable* tables[] = {&WinAnsiTable,     &StandardEncodingTable, &SymbolTable,
                                     &CodePage437Table, &CodePage850Table,      &odd};
    for (const EncodingTable* t : tables) {
        EncodingCodeIndex index(*t);
        // Names from another table bring in ones that *t lacks, where index and walk must agree on
        // -1 as well. The next loop goes over the names the table does have, including the empty
        // ones.
        for (const std::string& name : StandardEncodingTable.GlyphNames)
            EXPECT_EQ(index.CodeOfName(name), t->CodeOfName(name)) << name;
        for (const std::string& name : t->GlyphNames)
            EXPECT_EQ(index.CodeOfName(name), t->CodeOfName(name)) << name;
        for (const char* name : {"", "Hyphen", "nosuchglyph"})
            EXPECT_EQ(index.CodeOfName(name), -1) << name;
    }
    EncodingCodeIndex index(odd);
    // Of 1, 65 and 200 the lowest code from 32 up wins. "low" has only 3 and 4, so the lowest of
    // those is taken, and "dup" gives 40 although 250 was set before it.
    EXPECT_EQ(index.CodeOfName("A"), 65);
    EXPECT_EQ(index.CodeOfName("low"), 3);
    EXPECT_EQ(index.CodeOfName("dup"), 40);
}

TEST(EncodingTable, CodePagesAndGermanKeys) {
    // The two code pages are checked at a code where they differ, so a mix-up of the tables shows.
    EXPECT_EQ(CodePage437Table.NameOfCode(155), "cent");
    EXPECT_EQ(CodePage850Table.NameOfCode(155), "oslash");
    EXPECT_EQ(CodePage437Table.NameOfCode(127), "SM790000");
    EXPECT_EQ(CodePage437Table.NameOfCode(254), "filledbox");
    EXPECT_EQ(CodePage437Table.NameOfCode(255), "");
    EXPECT_EQ(CodePage850Table.NameOfCode(252), "threesuperior");
    EXPECT_EQ(CodePage850Table.NameOfCode(253), "twosuperior");
    // These two tables go by key, not by character: the same key 65 is "A" in the shift table and
    // "a" in the plain one below.
    EXPECT_EQ(GermanShiftKeyTable.NameOfCode(51), "section");
    EXPECT_EQ(GermanShiftKeyTable.NameOfCode(222), "Adieresis");
    EXPECT_EQ(GermanShiftKeyTable.NameOfCode(65), "A");
    EXPECT_EQ(GermanKeyTable.NameOfCode(219), "germandbls");
    EXPECT_EQ(GermanKeyTable.NameOfCode(187), "");
    EXPECT_EQ(GermanKeyTable.NameOfCode(65), "a");
    EXPECT_EQ(GermanKeyTable.NameOfCode(96), "zero");
    EXPECT_EQ(GermanKeyTable.NameOfCode(36), "");
}

TEST(EncodingTable, CharacterLabels) {
    // The trailing blanks belong to the label, and the comparison is exact.
    EXPECT_EQ(CharLabelTable.NameOfCode(32), "Space    ");
    EXPECT_EQ(CharLabelTable.NameOfCode(33), "!");
    EXPECT_EQ(CharLabelTable.NameOfCode(44), "comma");
    EXPECT_EQ(CharLabelTable.NameOfCode(46), "Punkt");
    EXPECT_EQ(CharLabelTable.NameOfCode(65), "A");
    EXPECT_EQ(CharLabelTable.NameOfCode(176), "Grad");
    EXPECT_EQ(CharLabelTable.NameOfCode(167), "\u00a7");
}

TEST(EncodingTable, AccentedLettersInGroupsOfTen) {
    EncodingTable t = MakeAccentedLetterTable();
    int count = 0;
    // Adds 1 for each code that has a name. The total catches an entry too many or too few, which
    // the two single codes checked below would miss.
    for (int c = 0; c < 256; ++c)
        count += !t.NameOfCode(c).empty();
    EXPECT_EQ(count, 56);
    EXPECT_EQ(t.NameOfCode(101), "aacute");
    EXPECT_EQ(t.NameOfCode(206), "Otilde");
}

} // namespace
