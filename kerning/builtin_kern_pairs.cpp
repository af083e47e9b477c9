/*
 * Turns fixed tables of glyph name pairs into kern pair lists and merges the chosen one into a
 * font. Each constructor resolves its table's names to WinAnsiTable codes, and AddBuiltinKernSet
 * hands the temporary list, with the font's own encoding, to MergeKernPairs.
 */
#include "kerning/builtin_kern_pairs.h"

#include "font/encoding_table.h"
#include "font/type1_font.h"
#include "kerning/kern_pair_merge.h"

#include <memory>

namespace {
#include "kerning/builtin_kern_pair_table.inc"
} // namespace

void BuiltinKernPairs::SetPairs(const BuiltinPairName* names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int first = WinAnsiTable.CodeOfName(names[i].First);
        int second = WinAnsiTable.CodeOfName(names[i].Second);
        // Zero is rejected along with negative results, so a pair with a missing name or with code
        // 0 is skipped without stopping the rest.
        if (first > 0 && second > 0) {
            SetPair(static_cast<uint8_t>(first), static_cast<uint8_t>(second), 0);
        }
    }
}

TightKernPairs::TightKernPairs() : BuiltinKernPairs(TightPairNames) {}
NormalKernPairs::NormalKernPairs() : BuiltinKernPairs(NormalPairNames) {}
LooseKernPairs::LooseKernPairs() : BuiltinKernPairs(LoosePairNames) {}

int AddBuiltinKernSet(Type1Font& font, BuiltinKernSet set) {
    std::unique_ptr<KernPairList> pairs;
    switch (set) {
    case BuiltinKernSet::Tight:
        pairs = std::make_unique<TightKernPairs>();
        break;
    case BuiltinKernSet::Normal:
        pairs = std::make_unique<NormalKernPairs>();
        break;
    case BuiltinKernSet::Loose:
        pairs = std::make_unique<LooseKernPairs>();
        break;
    }
    int dropped = MergeKernPairs(*font.KernPairs, *pairs, *font.FontEncoding);
    font.FontModified = 1;
    return dropped;
}
