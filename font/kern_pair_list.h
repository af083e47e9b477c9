// The kern pairs of a font: two character codes, a signed kern value, a
// selected flag and a work mark; at most 10000 pairs in insertion order with
// find, set, delete, select, merge and three stable sorts by glyph name.
#pragma once

#include "font/encoding_table.h"

#include <cstdint>
#include <vector>

constexpr int MAX_KERN_PAIRS = 10000;

struct KernPair {
    uint8_t FirstCode = 0;
    uint8_t SecondCode = 0;
    int16_t KernValue = 0;
    uint8_t PairSelected = 0;
    uint8_t DeleteMark = 0;

    // The value lies outside -1000..2000 or a code has no name in the encoding.
    bool IsInvalidPair(const EncodingTable& encoding) const;
};

class KernPairList {
  public:
    KernPairList();
    virtual ~KernPairList() = default;

    int PairCount() const { return static_cast<int>(Pairs.size()); }
    // Pair 1..PairCount. A pair's codes change only through the list's own
    // operations (its value and flags may be set through PairAt).
    KernPair& PairAt(int index) { return Pairs[index - 1]; }
    const KernPair& PairAt(int index) const { return Pairs[index - 1]; }

    // True and the 1-based index of the first pair of these codes, or false
    // and -1.
    bool FindPair(uint8_t first, uint8_t second, int& index) const;
    // 0 updated, 1 appended (selected), -1 list full.
    int SetPair(uint8_t first, uint8_t second, int16_t value);
    int SetPairWithFlag(uint8_t first, uint8_t second, int16_t value, uint8_t selected);
    // SetPairWithFlag for a pair the caller knows is not in the list: 1
    // appended, -1 list full.
    int AppendPair(uint8_t first, uint8_t second, int16_t value, uint8_t selected);
    int DeletePair(uint8_t first, uint8_t second);
    int DeletePairAt(int index);
    // Deletes the pairs at the given 0-based indices; indices outside the
    // list are ignored.
    int DeletePairsAt(const std::vector<int16_t>& indices);
    bool HasInvalidPairs(const EncodingTable& encoding) const;
    // -1 when at least one pair was deleted, else 0.
    int DeleteInvalidPairs(const EncodingTable& encoding);
    int AddMissingPairsFrom(const KernPairList& source);
    // After an encoding change: every pair moves to the codes its two glyphs
    // (the names `before` gave its codes) have in `after`. A pair whose glyph
    // has no code in `after` (or that had none before) goes to a code without
    // a name, so that it stays an invalid pair for the user to delete; it is
    // dropped only when `after` names every code. A pair that lands on the
    // codes of one met before (a glyph that had two codes) is dropped too.
    // Returns how many pairs were dropped.
    int MovePairsToCodes(const EncodingTable& before, const EncodingTable& after);
    // 0 and the value, or -1 and 0.
    int GetPairValue(uint8_t first, uint8_t second, int16_t& value) const;
    int SelectAllPairs();
    int SelectNoPairs();
    int CountSelectedPairs() const;
    int SortPairsByFirst(const EncodingTable& encoding);
    int SortPairsBySecond(const EncodingTable& encoding);
    int SortPairsByValue(const EncodingTable& encoding);
    void Clear() {
        Pairs.clear();
        IndexValid = false;
    }

  private:
    static size_t KeyOf(uint8_t first, uint8_t second) { return size_t{first} << 8 | second; }
    void BuildIndex() const;

    std::vector<KernPair> Pairs;
    // Per code pair, the 1-based index of its first pair (0: none); built
    // when first asked and again after pairs were removed or moved.
    mutable std::vector<uint16_t> Index;
    mutable bool IndexValid = false;
};
