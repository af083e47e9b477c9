// Kern pair list operations and its stable sorts.
#include "font/kern_pair_list.h"

#include <algorithm>
#include <string>

// Holds the kern pairs in one vector in list order and finds them through a table with one entry
// per code pair, which gives the 1-based position of the first such pair or 0. A lookup builds the
// table when it is not valid; appending keeps it up to date, while deletions and sorts only mark
// it stale. SetPair goes through SetPairWithFlag, which changes the pair FindPair gives or hands
// over to AppendPair. Validity and sort order depend on the glyph names an encoding gives the
// codes, so the caller passes the encoding in.
bool KernPair::IsInvalidPair(const EncodingTable& encoding) const {
    if (KernValue < -1000 || KernValue > 2000)
        return true;
    return encoding.NameOfCode(FirstCode).empty() || encoding.NameOfCode(SecondCode).empty();
}

// With room for the full list from the start, appending never moves the pairs, and references from
// PairAt stay valid meanwhile.
KernPairList::KernPairList() {
    Pairs.reserve(MAX_KERN_PAIRS);
}

void KernPairList::BuildIndex() const {
    Index.assign(size_t{1} << 16, 0);
    // Runs backwards so that the first of equal pairs is written last and wins: with the same
    // codes at 3 and 7, the entry is first 7, then 3. Positions up to 10000 fit the 16-bit
    // entries.
    for (size_t i = Pairs.size(); i-- > 0;)
        Index[KeyOf(Pairs[i].FirstCode, Pairs[i].SecondCode)] = static_cast<uint16_t>(i + 1);
    IndexValid = true;
}

bool KernPairList::FindPair(uint8_t first, uint8_t second, int& index) const {
    if (!IndexValid)
        BuildIndex();
    index = Index[KeyOf(first, second)];
    if (index == 0) {
        index = -1;
        return false;
    }
    return true;
}

int KernPairList::SetPair(uint8_t first, uint8_t second, int16_t value) {
    return SetPairWithFlag(first, second, value, 1);
}

int KernPairList::SetPairWithFlag(uint8_t first, uint8_t second, int16_t value, uint8_t selected) {
    int index;
    if (FindPair(first, second, index)) {
        // Only the value changes; `selected` counts for new pairs alone.
        PairAt(index).KernValue = value;
        return 0;
    }
    return AppendPair(first, second, value, selected);
}

int KernPairList::AppendPair(uint8_t first, uint8_t second, int16_t value, uint8_t selected) {
    if (PairCount() >= MAX_KERN_PAIRS)
        return -1;
    KernPair p;
    p.FirstCode = first;
    p.SecondCode = second;
    p.KernValue = value;
    p.PairSelected = selected;
    Pairs.push_back(p);
    // An entry that is already there names an earlier pair with these codes and must stay. The
    // pair has been pushed, so the size is its 1-based position.
    if (IndexValid && Index[KeyOf(first, second)] == 0)
        Index[KeyOf(first, second)] = static_cast<uint16_t>(Pairs.size());
    return 1;
}

int KernPairList::DeletePair(uint8_t first, uint8_t second) {
    int index;
    if (!FindPair(first, second, index))
        return -1;
    return DeletePairAt(index);
}

int KernPairList::DeletePairAt(int index) {
    if (index < 1 || index > PairCount())
        return -1;
    Pairs.erase(Pairs.begin() + (index - 1));
    // All later pairs moved down by one, so their entries no longer fit.
    IndexValid = false;
    return 0;
}

int KernPairList::MovePairsToCodes(const EncodingTable& before, const EncodingTable& after) {
    // The lowest code without a name in `after`, or -1 when all are named; it takes in pairs whose
    // glyph has no code any more.
    int unnamed = -1;
    for (int code = 0; code < ENCODING_CODES && unnamed < 0; ++code)
        if (after.NameOfCode(code).empty())
            unnamed = code;
    // The code of one side's glyph in `after`, or -1 when it has none.
    auto moved = [&](uint8_t code) {
        const std::string& name = before.NameOfCode(code);
        if (name.empty())
            return -1;
        if (after.NameOfCode(code) == name)
            return static_cast<int>(code); // a glyph with several codes keeps this one
        return after.CodeOfName(name);
    };
    // Prefers the pair's own code if that has no name now. If 86 was "V" and is now "W", with no
    // "V" elsewhere and 3 the first unnamed code, the pair 65, 86 becomes 65, 3.
    auto lost = [&](uint8_t code) {
        return after.NameOfCode(code).empty() ? static_cast<int>(code) : unnamed;
    };
    std::vector<bool> met(65536);
    std::vector<KernPair> kept;
    kept.reserve(MAX_KERN_PAIRS);
    int dropped = 0;
    for (KernPair p : Pairs) {
        int first = moved(p.FirstCode);
        int second = moved(p.SecondCode);
        const bool valid = first >= 0 && second >= 0;
        first = first >= 0 ? first : lost(p.FirstCode);
        second = second >= 0 ? second : lost(p.SecondCode);
        const size_t key = static_cast<size_t>(first) << 8 | static_cast<size_t>(second & 0xFF);
        // Only valid pairs are checked for duplicates, since several lost ones may share the
        // unnamed code and are all to be kept. The test of `valid` must also come before met[key],
        // because a negative code gives a key outside the table.
        if (first < 0 || second < 0 || (valid && met[key])) {
            ++dropped;
            continue;
        }
        if (valid)
            met[key] = true;
        p.FirstCode = static_cast<uint8_t>(first);
        p.SecondCode = static_cast<uint8_t>(second);
        kept.push_back(p);
    }
    Pairs.swap(kept);
    return dropped;
}

int KernPairList::DeletePairsAt(const std::vector<int16_t>& indices) {
    // Marks are set first and the pairs removed in one pass, so the indices may come in any order
    // or twice, and no removal shifts the ones still to come.
    for (auto& p : Pairs)
        p.DeleteMark = 0;
    for (int16_t k : indices)
        if (k >= 0 && k < PairCount())
            Pairs[k].DeleteMark = 1;
    std::vector<KernPair> kept;
    // The swap below makes this vector the list's storage, so it gets the full capacity too.
    kept.reserve(MAX_KERN_PAIRS);
    for (const auto& p : Pairs)
        if (!p.DeleteMark)
            kept.push_back(p);
    Pairs.swap(kept);
    IndexValid = false;
    return 0;
}

bool KernPairList::HasInvalidPairs(const EncodingTable& encoding) const {
    for (const auto& p : Pairs)
        if (p.IsInvalidPair(encoding))
            return true;
    return false;
}

int KernPairList::DeleteInvalidPairs(const EncodingTable& encoding) {
    std::vector<int16_t> bad;
    // Collects 0-based positions, as DeletePairsAt takes them; the other operations count from 1.
    for (size_t i = 0; i < Pairs.size(); ++i)
        if (Pairs[i].IsInvalidPair(encoding))
            bad.push_back(static_cast<int16_t>(i));
    if (bad.empty())
        return 0;
    DeletePairsAt(bad);
    return -1;
}

// Pairs already here keep their value and flag. Of equal pairs in `source` the first wins, because
// it is found once it has been added.
int KernPairList::AddMissingPairsFrom(const KernPairList& source) {
    for (const auto& p : source.Pairs) {
        int index;
        if (!FindPair(p.FirstCode, p.SecondCode, index))
            SetPairWithFlag(p.FirstCode, p.SecondCode, p.KernValue, p.PairSelected);
    }
    return 0;
}

int KernPairList::GetPairValue(uint8_t first, uint8_t second, int16_t& value) const {
    int index;
    if (!FindPair(first, second, index)) {
        value = 0;
        return -1;
    }
    value = PairAt(index).KernValue;
    return 0;
}

int KernPairList::SelectAllPairs() {
    for (auto& p : Pairs)
        p.PairSelected = 1;
    return 0;
}

int KernPairList::SelectNoPairs() {
    for (auto& p : Pairs)
        p.PairSelected = 0;
    return 0;
}

int KernPairList::CountSelectedPairs() const {
    return static_cast<int>(std::count_if(Pairs.begin(), Pairs.end(),
                                          [](const KernPair& p) { return p.PairSelected; }));
}

namespace {

// Byte-wise name order; a prefix orders first.
int CompareNames(const std::string& a, const std::string& b) {
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

} // namespace

// Compares glyph names, not codes; a code without a name has an empty one and comes first. Codes
// that share a name tie, and the stable sort leaves such pairs in list order.
int KernPairList::SortPairsByFirst(const EncodingTable& e) {
    // The pairs change places, so the positions in the index no longer hold.
    IndexValid = false;
    std::stable_sort(Pairs.begin(), Pairs.end(), [&e](const KernPair& a, const KernPair& b) {
        int c = CompareNames(e.NameOfCode(a.FirstCode), e.NameOfCode(b.FirstCode));
        if (c != 0)
            return c < 0;
        return CompareNames(e.NameOfCode(a.SecondCode), e.NameOfCode(b.SecondCode)) < 0;
    });
    return 0;
}

int KernPairList::SortPairsBySecond(const EncodingTable& e) {
    IndexValid = false;
    std::stable_sort(Pairs.begin(), Pairs.end(), [&e](const KernPair& a, const KernPair& b) {
        int c = CompareNames(e.NameOfCode(a.SecondCode), e.NameOfCode(b.SecondCode));
        if (c != 0)
            return c < 0;
        return CompareNames(e.NameOfCode(a.FirstCode), e.NameOfCode(b.FirstCode)) < 0;
    });
    return 0;
}

int KernPairList::SortPairsByValue(const EncodingTable& e) {
    IndexValid = false;
    std::stable_sort(Pairs.begin(), Pairs.end(), [&e](const KernPair& a, const KernPair& b) {
        // Larger values come first, as in 50, 0, -80; the names only order pairs of equal value.
        if (a.KernValue != b.KernValue)
            return a.KernValue > b.KernValue;
        int c = CompareNames(e.NameOfCode(a.FirstCode), e.NameOfCode(b.FirstCode));
        if (c != 0)
            return c < 0;
        return CompareNames(e.NameOfCode(a.SecondCode), e.NameOfCode(b.SecondCode)) < 0;
    });
    return 0;
}
