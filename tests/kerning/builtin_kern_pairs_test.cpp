// The built-in kern pair sets: their sizes, their overlap, and what they add
// to fonts of a Windows ANSI encoding and of a symbol encoding.
#include "kerning/builtin_kern_pairs.h"

#include "font/encoding_table.h"
#include "tests/kerning/kern_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

using namespace kern_test;

namespace {

using PairSet = std::set<std::pair<int, int>>;

// Drops order and amounts so that sets can be compared by their code pairs alone. PairAt counts
// from 1, hence the loop runs up to and including PairCount. A pair held twice would collapse into
// one entry here.
PairSet CodesOf(const KernPairList& list) {
    PairSet s;
    for (int i = 1; i <= list.PairCount(); ++i)
        s.insert({list.PairAt(i).FirstCode, list.PairAt(i).SecondCode});
    return s;
}

// One-sided difference: what a holds and b lacks. An empty result proves only that a lies within
// b, so the tests also ask the other way round.
PairSet Minus(const PairSet& a, const PairSet& b) {
    PairSet r;
    for (const auto& p : a)
        if (!b.count(p))
            r.insert(p);
    return r;
}

std::pair<int, int> Codes(const char* a, const char* b) {
    return {WinAnsiTable.CodeOfName(a), WinAnsiTable.CodeOfName(b)};
}

} // namespace

TEST(BuiltinKernPairs, SetsHoldTheirPairsOnceEachWithAmountZeroSelected) {
    TightKernPairs tight;
    NormalKernPairs normal;
    LooseKernPairs loose;
    EXPECT_EQ(tight.PairCount(), 115);
    EXPECT_EQ(normal.PairCount(), 203);
    EXPECT_EQ(loose.PairCount(), 518);
    // The casts give the braced list one element type; three different derived pointers would not
    // deduce to one.
    for (const KernPairList* list :
         {static_cast<const KernPairList*>(&tight), static_cast<const KernPairList*>(&normal),
          static_cast<const KernPairList*>(&loose)}) {
        EXPECT_EQ(list->CountSelectedPairs(), list->PairCount());
        for (int i = 1; i <= list->PairCount(); ++i)
            EXPECT_EQ(list->PairAt(i).KernValue, 0);
    }
    EXPECT_EQ(tight.PairAt(1).FirstCode, 'A');
    EXPECT_EQ(tight.PairAt(1).SecondCode, 146); // quoteright
    EXPECT_EQ(tight.PairAt(115).FirstCode, 'y');
    EXPECT_EQ(tight.PairAt(115).SecondCode, '.');

    PairSet t = CodesOf(tight), n = CodesOf(normal), l = CodesOf(loose);
    // Tight lies wholly inside both other sets, so Normal must exceed it by 203 - 115 = 88 pairs.
    EXPECT_TRUE(Minus(t, n).empty());
    EXPECT_TRUE(Minus(t, l).empty());
    EXPECT_EQ(Minus(n, t).size(), 88u);
    // Normal is not a subset of Loose: these three pairs are its own. The other 200 are shared,
    // which leaves Loose with 518 - 200 = 318 pairs that Normal lacks.
    EXPECT_EQ(Minus(n, l),
              (PairSet{Codes("P", "a"), Codes("f", "quotedblright"), Codes("t", "quotedblright")}));
    EXPECT_EQ(Minus(l, n).size(), 318u);
}

TEST(BuiltinKernPairs, WinAnsiFontWithEveryNameTakesEachSetWhole) {
    tessaril_test::ScratchFolder dir("kernsets");
    auto f = OpenUrwFont(dir, "NimbusSans-Regular");
    Type1Font& font = *f->font;
    // The font re-encoded as Windows ANSI: it has a glyph for every name.
    *font.FontEncoding = MakeWinAnsiTable();
    LooseKernPairs loose;
    NormalKernPairs normal;
    // The exact counts below hold only if the font has a glyph for each name in use. Tight needs
    // no pass of its own, being part of both sets.
    for (const KernPairList* set :
         {static_cast<const KernPairList*>(&loose), static_cast<const KernPairList*>(&normal)})
        for (int i = 1; i <= set->PairCount(); ++i)
            for (int code : {set->PairAt(i).FirstCode, set->PairAt(i).SecondCode})
                ASSERT_GE(font.IndexOfGlyph(WinAnsiTable.NameOfCode(code)), 0) << code;

    font.KernPairs->Clear();
    font.FontModified = 0;
    EXPECT_EQ(AddBuiltinKernSet(font, BuiltinKernSet::Tight), 0);
    EXPECT_EQ(font.KernPairs->PairCount(), 115);
    EXPECT_EQ(font.FontModified, 1);
    // A value given after the first set stays when a set adds its pair again.
    font.KernPairs->SetPair('A', 'T', -80);
    // With the selection emptied first, the 88 selected pairs can only be those the Normal set
    // adds to the 115 already there.
    font.KernPairs->SelectNoPairs();
    EXPECT_EQ(AddBuiltinKernSet(font, BuiltinKernSet::Normal), 0);
    EXPECT_EQ(font.KernPairs->PairCount(), 203);
    EXPECT_EQ(font.KernPairs->CountSelectedPairs(), 88);
    int16_t value = 0;
    EXPECT_EQ(font.KernPairs->GetPairValue('A', 'T', value), 0);
    EXPECT_EQ(value, -80);
    EXPECT_EQ(AddBuiltinKernSet(font, BuiltinKernSet::Loose), 0);
    // The font now holds the union: all 518 Loose pairs plus the three that only Normal has.
    EXPECT_EQ(font.KernPairs->PairCount(), 518 + 3);
}

TEST(BuiltinKernPairs, SymbolFontKeepsOnlyPairsWhoseCodesHaveNames) {
    tessaril_test::ScratchFolder dir("kernsets");
    auto f = OpenUrwFont(dir, "D050000L");
    Type1Font& font = *f->font;
    font.KernPairs->Clear();
    LooseKernPairs loose;
    int named = 0;
    for (int i = 1; i <= loose.PairCount(); ++i)
        named += !font.FontEncoding->NameOfCode(loose.PairAt(i).FirstCode).empty() &&
                 !font.FontEncoding->NameOfCode(loose.PairAt(i).SecondCode).empty();
    // A count strictly between none and 518 is needed to tell filtering by name from taking
    // nothing or taking the whole set.
    ASSERT_GT(named, 0);
    ASSERT_LT(named, 518);
    EXPECT_EQ(AddBuiltinKernSet(font, BuiltinKernSet::Loose), 0);
    EXPECT_EQ(font.KernPairs->PairCount(), named);
    EXPECT_FALSE(font.KernPairs->HasInvalidPairs(*font.FontEncoding));
}
