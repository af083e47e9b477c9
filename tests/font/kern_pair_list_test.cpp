// Kern pair list: set, find, delete, merge, validity and the stable sorts.
#include "font/kern_pair_list.h"

#include "font/encoding_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Positions in the list run from 1 to PairCount(), hence the loop bounds. The result keeps the
// list order but leaves out values and flags, so tests can compare order alone.
std::vector<std::pair<int, int>> Codes(const KernPairList& l) {
    std::vector<std::pair<int, int>> r;
    for (int i = 1; i <= l.PairCount(); ++i)
        r.push_back({l.PairAt(i).FirstCode, l.PairAt(i).SecondCode});
    return r;
}

TEST(KernPairList, RefusesThe10001stPairButStillUpdatesAFullList) {
    KernPairList l;
    // i / 256 and i % 256 give each i its own codes, for example 300 gives (1, 44), so each call
    // adds a pair and returns 1. The last one is (39, 15), which makes (200, 200) new and refused,
    // while (0, 5) exists and is updated.
    for (int i = 0; i < MAX_KERN_PAIRS; ++i)
        ASSERT_EQ(l.SetPair(static_cast<uint8_t>(i / 256), static_cast<uint8_t>(i % 256), 1), 1);
    EXPECT_EQ(l.SetPair(200, 200, 5), -1);
    EXPECT_EQ(l.PairCount(), MAX_KERN_PAIRS);
    EXPECT_EQ(l.SetPair(0, 5, -30), 0);
    int16_t v = 0;
    EXPECT_EQ(l.GetPairValue(0, 5, v), 0);
    EXPECT_EQ(v, -30);
}

TEST(KernPairList, SelectedFlagsOfNewAndUpdatedPairs) {
    KernPairList l;
    EXPECT_EQ(l.SetPair('A', 'V', -80), 1);
    EXPECT_EQ(l.PairAt(1).PairSelected, 1);
    l.SelectNoPairs();
    // An update returns 0 and leaves the selection as it was, whereas a new pair set with SetPair
    // starts selected.
    EXPECT_EQ(l.SetPair('A', 'V', -60), 0);
    EXPECT_EQ(l.PairAt(1).PairSelected, 0);
    EXPECT_EQ(l.SetPairWithFlag('T', 'o', -40, 0), 1);
    EXPECT_EQ(l.CountSelectedPairs(), 0);
    l.SelectAllPairs();
    EXPECT_EQ(l.CountSelectedPairs(), 2);
    // The start value 7 shows that a miss writes 0 into v. FindPair likewise writes -1 into index,
    // so neither output keeps its old content.
    int16_t v = 7;
    EXPECT_EQ(l.GetPairValue('x', 'y', v), -1);
    EXPECT_EQ(v, 0);
    int index = 0;
    EXPECT_FALSE(l.FindPair('x', 'y', index));
    EXPECT_EQ(index, -1);
}

TEST(KernPairList, DeletesPairsByIndexAndByCodes) {
    KernPairList l;
    for (uint8_t c : {'P', 'Q', 'R', 'S'})
        l.SetPair(c, 'a', 1);
    // With four pairs the valid positions are 1 to 4, so 0 and 5 are the nearest wrong ones.
    EXPECT_EQ(l.DeletePairAt(0), -1);
    EXPECT_EQ(l.DeletePairAt(5), -1);
    EXPECT_EQ(l.DeletePairAt(4), 0);
    EXPECT_EQ(Codes(l), (std::vector<std::pair<int, int>>{{'P', 'a'}, {'Q', 'a'}, {'R', 'a'}}));
    EXPECT_EQ(l.DeletePair('Q', 'a'), 0);
    EXPECT_EQ(l.DeletePair('Q', 'a'), -1);
    // S is added again at the end. DeletePairsAt counts positions from 0, unlike DeletePairAt and
    // PairAt, which count from 1. The positions 77 and -1 match no pair and are passed over
    // without changing the result.
    l.SetPair('S', 'a', 1);
    // P R S -> delete indices 0 and 2 -> R
    EXPECT_EQ(l.DeletePairsAt({0, 2, 77, -1}), 0);
    EXPECT_EQ(Codes(l), (std::vector<std::pair<int, int>>{{'R', 'a'}}));
}

TEST(KernPairList, DeletesInvalidPairsOnly) {
    KernPairList l;
    // Valid values run from -1000 to 2000 with both ends included: 2001 and -1001 are one step
    // outside, and the two pairs on the limits must stay.
    l.SetPair('A', 'B', 2001);
    l.SetPair('A', 'C', -1001);
    l.SetPair('A', 128, 0); // no name at 128 in WinAnsi
    l.SetPair('A', 'D', -1000);
    l.SetPair('A', 'E', 2000);
    EXPECT_TRUE(l.HasInvalidPairs(WinAnsiTable));
    // Here -1 reports that pairs were removed. The second call finds none left to remove and
    // returns 0.
    EXPECT_EQ(l.DeleteInvalidPairs(WinAnsiTable), -1);
    EXPECT_EQ(Codes(l), (std::vector<std::pair<int, int>>{{'A', 'D'}, {'A', 'E'}}));
    EXPECT_EQ(l.DeleteInvalidPairs(WinAnsiTable), 0);
}

TEST(KernPairList, AddsOnlyMissingPairsFromAnotherList) {
    KernPairList mine, other;
    mine.SetPair('A', 'V', -80);
    other.SetPairWithFlag('A', 'V', -10, 0);
    other.SetPairWithFlag('T', 'a', -50, 0);
    mine.AddMissingPairsFrom(other);
    // No start value is needed, since GetPairValue writes v on a miss as well.
    int16_t v;
    mine.GetPairValue('A', 'V', v);
    EXPECT_EQ(v, -80);
    mine.GetPairValue('T', 'a', v);
    EXPECT_EQ(v, -50);
    // The added pair brings its flag 0 along from the other list; adding it through SetPair would
    // have selected it.
    EXPECT_EQ(mine.PairAt(2).PairSelected, 0);
}

TEST(KernPairList, SortsStablyByValueThenNames) {
    KernPairList l;
    l.SetPair('B', 'a', 0);
    l.SetPair('A', 'a', -50);
    l.SetPair('C', 'a', 20);
    l.SetPair('A', 'b', 0);
    // Larger values come first, so 20 leads and -50 ends the list. The two pairs with value 0 are
    // ordered by name, which puts A b before B a although B a was set first.
    l.SortPairsByValue(WinAnsiTable);
    EXPECT_EQ(Codes(l),
              (std::vector<std::pair<int, int>>{{'C', 'a'}, {'A', 'b'}, {'B', 'a'}, {'A', 'a'}}));
}

TEST(KernPairList, SortsByFirstAndSecondNameBytewise) {
    KernPairList l;
    l.SetPair('a', 'x', 0);
    l.SetPair(0xC1, 'x', 0); // Aacute
    l.SetPair('B', 'x', 0);
    l.SetPair('A', 'y', 0);
    l.SetPair('A', 'x', 0);
    // The order follows the names, not the codes: Aacute sorts between A and B, while its code
    // 0xC1 would put it last. Capitals precede small letters because bytes are compared.
    l.SortPairsByFirst(WinAnsiTable);
    EXPECT_EQ(Codes(l), (std::vector<std::pair<int, int>>{
                            {'A', 'x'}, {'A', 'y'}, {0xC1, 'x'}, {'B', 'x'}, {'a', 'x'}}));
    // Among the pairs with second name x, the first names keep the order A, Aacute, B, a that the
    // sort before left.
    l.SortPairsBySecond(WinAnsiTable);
    EXPECT_EQ(Codes(l), (std::vector<std::pair<int, int>>{
                            {'A', 'x'}, {0xC1, 'x'}, {'B', 'x'}, {'a', 'x'}, {'A', 'y'}}));
}

} // namespace

// Finding a pair after the list was changed in every way that moves or
// removes pairs gives the first pair of those codes, as a scan finds it.
TEST(KernPairList, FindsTheFirstPairOfItsCodesAfterEveryChange) {
    EncodingTable encoding = MakeWinAnsiTable();
    KernPairList list;
    // Compares FindPair with a plain scan for all 16 combinations of four codes, including those
    // that were not set. Running it after each change exposes a lookup that still holds positions
    // from before the change.
    auto check = [&](const char* step) {
        for (int a : {'A', 'T', 'V', 'o'})
            for (int b : {'A', 'T', 'V', 'o'}) {
                int expected = -1;
                for (int i = 1; i <= list.PairCount() && expected < 0; ++i)
                    if (list.PairAt(i).FirstCode == a && list.PairAt(i).SecondCode == b)
                        expected = i;
                int index = 0;
                EXPECT_EQ(list.FindPair(static_cast<uint8_t>(a), static_cast<uint8_t>(b), index),
                          expected > 0)
                    << step;
                EXPECT_EQ(index, expected) << step << " " << char(a) << char(b);
            }
    };
    check("empty");
    list.SetPair('A', 'V', -80);
    list.SetPair('T', 'o', -60);
    list.SetPair('V', 'A', -70);
    check("set");
    list.AppendPair('T', 'o', 5, 0); // a second pair of the same codes
    list.SetPair('o', 'V', -10);
    check("appended");
    list.SortPairsByValue(encoding);
    check("sorted by value");
    list.SortPairsBySecond(encoding);
    check("sorted by second");
    // One of the two T o pairs goes, and the other must now be found at its own position.
    list.DeletePair('T', 'o');
    check("deleted the first T o");
    // Position 0 is the first pair, so the positions of all the others move down by one.
    list.DeletePairsAt({0});
    check("deleted by index");
    list.Clear();
    check("cleared");
    list.SetPair('V', 'A', 1);
    check("set after clearing");
}
