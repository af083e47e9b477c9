// Adding pairs from another list (a built-in set, a kern file) to a font's
// list: only pairs the font can name and lacks are added, the list is
// cleaned of invalid pairs afterwards, and pairs that no longer fit are
// counted so that the caller can say so.
#pragma once

#include "font/encoding_table.h"
#include "font/kern_pair_list.h"

// The lowest and highest amounts a stored pair may carry.
constexpr int KERN_AMOUNT_MIN = -1000;
constexpr int KERN_AMOUNT_MAX = 2000;

// The amount brought into the range the pair list keeps.
int16_t ClampKernAmount(int amount);

// Adds the source's valid pairs that the target lacks (value and selected
// flag as in the source), then deletes the target's invalid pairs. The
// number of valid new pairs left out because the target was full.
int MergeKernPairs(KernPairList& target, const KernPairList& source, const EncodingTable& encoding);
