/*
 * Limits kerning amounts and unites two pair lists, keeping the target's value where both have a
 * pair.
 */
#include "kerning/kern_pair_merge.h"

#include <algorithm>

// 3500 becomes 2000; the limits fit int16_t, so the cast loses nothing.
int16_t ClampKernAmount(int amount) {
    return static_cast<int16_t>(std::clamp(amount, KERN_AMOUNT_MIN, KERN_AMOUNT_MAX));
}

int MergeKernPairs(KernPairList& target, const KernPairList& source,
                   const EncodingTable& encoding) {
    int dropped = 0;
    for (int i = 1; i <= source.PairCount(); ++i) {
        const KernPair& p = source.PairAt(i);
        int index = 0;
        // A repeat within the source is skipped too, once its first copy was appended.
        if (p.IsInvalidPair(encoding) || target.FindPair(p.FirstCode, p.SecondCode, index)) {
            continue;
        }
        if (target.AppendPair(p.FirstCode, p.SecondCode, p.KernValue, p.PairSelected) < 0) {
            ++dropped;
        }
    }
    target.DeleteInvalidPairs(encoding);
    return dropped;
}
