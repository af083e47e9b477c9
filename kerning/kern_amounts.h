// Kern amounts for the kerning window without its window: the reference
// measure of a pair's case class, the amount of one pair in the three modes
// (auto-kerning, set directly, proportional change), storing a pair, and
// the auto-kerning run over the selected pairs of a font.
#pragma once

#include <cstdint>
#include <string>

class AutoKerner;
class Type1Font;

// The reference measures kept between runs, one per case class.
struct KernReferences {
    int LowerReference = 135;
    int MixedReference = 135;
    int UpperReference = 135;
};

enum class KernCaseClass { Lower, Mixed, Upper };

// Left glyph not a capital: lower; both capitals: upper; else mixed.
KernCaseClass CaseClassOf(const std::string& left, const std::string& right);
// Measures the reference pairs of the class into its field of `references`.
void ComputeCaseReference(AutoKerner& kerner, KernCaseClass caseClass, KernReferences& references);
// The amount for the pair by the global AutoKernMode and the font's
// kerning parameters; 0, or -1 (amount 0) when the pair cannot be measured.
int ComputePairAmount(AutoKerner& kerner, const Type1Font& font, const KernReferences& references,
                      const std::string& left, const std::string& right, int oldAmount,
                      int16_t& amount);
// Stores the amount (brought into the range the list keeps) for the pair
// named through the font's encoding and marks the font modified; -1 and
// nothing changed when a name has no code or the list is full.
int StoreKernPair(Type1Font& font, const std::string& left, const std::string& right, int amount);

// What a table run shows and how it is stopped (the progress box and status
// panes of the kerning window).
class KernRunObserver {
  public:
    virtual ~KernRunObserver() = default;
    // After each pair: the share done and the pair's names.
    virtual void PairDone(int percent, const std::string& left, const std::string& right) {
        (void)percent, (void)left, (void)right;
    }
    // Asked after each pair; true stops the run.
    virtual bool Aborted() { return false; }
};

// Auto-kerns every selected pair of the font's list. 0; -1 when stopped,
// the list and the modified flag then exactly as before the run.
int AutoKernTable(Type1Font& font, AutoKerner& kerner, KernReferences& references,
                  KernRunObserver& observer);
