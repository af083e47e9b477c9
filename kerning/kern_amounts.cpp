/*
 * Computes kern amounts and writes them into a font's pair list. A pair's names decide its case
 * class, the class picks the reference measure, and ComputePairAmount solves for that measure or
 * applies one of the two direct modes. AutoKernTable measures all three references first, then
 * walks the list and restores a saved copy if the observer stops the run.
 */
#include "kerning/kern_amounts.h"

#include "font/encoding_table.h"
#include "font/glyph_names.h"
#include "font/kern_pair_list.h"
#include "font/type1_font.h"
#include "kerning/auto_kern_mode.h"
#include "kerning/auto_kerner.h"
#include "kerning/kern_pair_merge.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int KERN_COMPUTED_LIMIT = 500;

// Applied before each narrowing to int16_t, so a large product cannot wrap around.
int ClampComputed(int32_t a) {
    return std::clamp<int32_t>(a, -KERN_COMPUTED_LIMIT, KERN_COMPUTED_LIMIT);
}

int ReferenceOf(const KernReferences& r, KernCaseClass c) {
    switch (c) {
    case KernCaseClass::Lower:
        return r.LowerReference;
    case KernCaseClass::Mixed:
        return r.MixedReference;
    case KernCaseClass::Upper:
        break;
    }
    return r.UpperReference;
}

} // namespace

KernCaseClass CaseClassOf(const std::string& left, const std::string& right) {
    // The right name counts only after a capital on the left: A with V is Upper, T with o is
    // Mixed, but a with V is Lower.
    if (!IsCapitalName(left))
        return KernCaseClass::Lower;
    return IsCapitalName(right) ? KernCaseClass::Upper : KernCaseClass::Mixed;
}

void ComputeCaseReference(AutoKerner& kerner, KernCaseClass caseClass, KernReferences& references) {
    switch (caseClass) {
    case KernCaseClass::Lower:
        references.LowerReference = kerner.LowerCaseReference();
        break;
    case KernCaseClass::Mixed:
        references.MixedReference = kerner.MixedCaseReference();
        break;
    case KernCaseClass::Upper:
        references.UpperReference = kerner.UpperCaseReference();
        break;
    }
}

int ComputePairAmount(AutoKerner& kerner, const Type1Font& font, const KernReferences& references,
                      const std::string& left, const std::string& right, int oldAmount,
                      int16_t& amount) {
    amount = 0;
    switch (AutoKernMode) {
    case AUTOKERN_AUTO: {
        if (kerner.LoadPair(left, right) != 0)
            return -1;
        // Both profiles must be built before ComputeGaps, and SolveKern works on the gaps of the
        // pair loaded last.
        kerner.BuildLeftProfile();
        kerner.BuildRightProfile();
        kerner.ComputeGaps();
        int k = kerner.SolveKern(ReferenceOf(references, CaseClassOf(left, right)));
        // An intensity of 125 leaves the solved value unchanged. With k = -50 and intensity 100
        // the result is -5000 / 125 = -40.
        int a = ClampComputed(static_cast<int32_t>(k) * font.AutoKernIntensity / 125);
        if (std::abs(a) < font.AutoKernMinimum)
            a = 0;
        // The maximum comes after the minimum and wins: with minimum 10 and maximum 5, an amount
        // of 40 becomes 5. The maximum must not be negative, or the clamp bounds would cross.
        a = std::clamp<int>(a, -font.AutoKernMaximum, font.AutoKernMaximum);
        amount = static_cast<int16_t>(a);
        return 0;
    }
    case AUTOKERN_SET_DIRECTLY:
        amount = static_cast<int16_t>(ClampComputed(font.FixedKernAmount));
        return 0;
    case AUTOKERN_PROPORTIONAL:
        // An old amount of -40 with a relative change of 150 and an absolute change of 5 gives -60
        // + 5 = -55.
        amount = static_cast<int16_t>(
            ClampComputed(static_cast<int32_t>(oldAmount) * font.RelativeKernChange / 100 +
                          font.AbsoluteKernChange));
        return 0;
    default:
        return -1;
    }
}

int StoreKernPair(Type1Font& font, const std::string& left, const std::string& right, int amount) {
    int first = font.FontEncoding->CodeOfName(left);
    int second = font.FontEncoding->CodeOfName(right);
    if (first < 0 || second < 0)
        return -1;
    if (font.KernPairs->SetPair(static_cast<uint8_t>(first), static_cast<uint8_t>(second),
                                ClampKernAmount(amount)) < 0)
        return -1;
    font.FontModified = 1;
    return 0;
}

int AutoKernTable(Type1Font& font, AutoKerner& kerner, KernReferences& references,
                  KernRunObserver& observer) {
    KernPairList& pairs = *font.KernPairs;
    // A full copy is taken before the first change, because the loop writes amounts straight into
    // the font's list.
    KernPairList saved;
    saved.AddMissingPairsFrom(pairs);
    uint8_t savedModified = font.FontModified;
    references.LowerReference = kerner.LowerCaseReference();
    references.MixedReference = kerner.MixedCaseReference();
    references.UpperReference = kerner.UpperCaseReference();
    const EncodingTable& encoding = *font.FontEncoding;
    bool aborted = false;
    int count = pairs.PairCount();
    for (int i = 1; i <= count && !aborted; ++i) {
        // Names and stored values both go through the font's own encoding,
        // so the amount lands on the glyphs it was computed for.
        const KernPair pair = pairs.PairAt(i);
        const std::string& left = encoding.NameOfCode(pair.FirstCode);
        const std::string& right = encoding.NameOfCode(pair.SecondCode);
        // Unselected pairs are skipped here but still reported below, so the percentage runs over
        // the whole list. A selected pair that cannot be measured keeps its old value.
        if (pair.PairSelected) {
            int16_t amount = 0;
            if (ComputePairAmount(kerner, font, references, left, right, pair.KernValue, amount) ==
                0)
                pairs.SetPair(pair.FirstCode, pair.SecondCode, ClampKernAmount(amount));
        }
        observer.PairDone(i * 100 / count, left, right);
        aborted = observer.Aborted();
    }
    // A stop asked for after the last pair also undoes the whole run. The references measured
    // above stay updated.
    if (aborted) {
        pairs.Clear();
        pairs.AddMissingPairsFrom(saved);
        font.FontModified = savedModified;
        return -1;
    }
    font.FontModified = 1;
    return 0;
}
