// The three built-in kern pair sets (tight, normal, loose): pairs that
// typically need kerning, all with the amount 0, as code page 1252 codes,
// ready to be added to a font and then given values.
#pragma once

#include "font/kern_pair_list.h"

class Type1Font;

struct BuiltinPairName {
    const char* First;
    const char* Second;
};

class BuiltinKernPairs : public KernPairList {
  protected:
    // Sets every pair in order, each with the amount 0 (new pairs selected).
    template <size_t N> explicit BuiltinKernPairs(const BuiltinPairName (&names)[N]) {
        SetPairs(names, N);
    }

  private:
    void SetPairs(const BuiltinPairName* names, size_t count);
};

class TightKernPairs : public BuiltinKernPairs {
  public:
    TightKernPairs();
};

class NormalKernPairs : public BuiltinKernPairs {
  public:
    NormalKernPairs();
};

class LooseKernPairs : public BuiltinKernPairs {
  public:
    LooseKernPairs();
};

enum class BuiltinKernSet { Tight, Normal, Loose };

// Adds the set's pairs the font lacks (amount 0, selected) and removes the
// pairs its encoding cannot name; the font is marked modified. The number
// of pairs left out because the list was full.
int AddBuiltinKernSet(Type1Font& font, BuiltinKernSet set);
