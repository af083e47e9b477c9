// The auto-kerning engine on real fonts: its amounts against the fonts' own
// kern pairs, the bounded solver, the modes, and the run over a table that
// names glyphs through the font's own encoding and can be cancelled.
#include "kerning/auto_kerner.h"

#include "font/encoding_table.h"
#include "kerning/auto_kern_mode.h"
#include "kerning/builtin_kern_pairs.h"
#include "kerning/kern_amounts.h"
#include "tests/font/charstring_builder.h"
#include "tests/kerning/kern_fonts.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using namespace kern_test;

namespace {

std::vector<std::tuple<int, int, int, int>> Snapshot(const KernPairList& list) {
    std::vector<std::tuple<int, int, int, int>> s;
    for (int i = 1; i <= list.PairCount(); ++i) {
        const KernPair& p = list.PairAt(i);
        s.emplace_back(p.FirstCode, p.SecondCode, p.KernValue, p.PairSelected);
    }
    return s;
}

class StopAfter : public KernRunObserver {
  public:
    explicit StopAfter(int pairs) : left_(pairs) {}
    void PairDone(int percent, const std::string&, const std::string&) override { last = percent; }
    bool Aborted() override { return --left_ <= 0; }
    int last = 0;

  private:
    int left_;
};

struct AutoKernFont : ::testing::Test {
    void Open(const std::string& name) {
        f = OpenUrwFont(dir, name);
        AutoKernMode = AUTOKERN_AUTO;
    }
    void TearDown() override { AutoKernMode = AUTOKERN_AUTO; }
    Type1Font& font() { return *f->font; }

    tessaril_test::ScratchFolder dir{"autokern"};
    std::unique_ptr<OpenFont> f;
};

} // namespace

TEST_F(AutoKernFont, NormalSetAgreesInSignWithTheFontsOwnStrongPairs) {
    for (const char* name : {"NimbusSans-Regular", "NimbusRoman-Regular"}) {
        SCOPED_TRACE(name);
        Open(name);
        std::map<std::pair<std::string, std::string>, int> afm;
        for (const AfmPair& p : UrwAfmPairs(name))
            afm[{p.first, p.second}] = p.value;
        font().KernPairs->Clear();
        AddBuiltinKernSet(font(), BuiltinKernSet::Normal);
        AutoKerner kerner(font());
        KernReferences refs;
        KernRunObserver quiet;
        ASSERT_EQ(AutoKernTable(font(), kerner, refs, quiet), 0);
        int strong = 0, agree = 0;
        const KernPairList& pairs = *font().KernPairs;
        for (int i = 1; i <= pairs.PairCount(); ++i) {
            const KernPair& p = pairs.PairAt(i);
            auto it = afm.find({font().FontEncoding->NameOfCode(p.FirstCode),
                                font().FontEncoding->NameOfCode(p.SecondCode)});
            if (it == afm.end() || std::abs(it->second) < 40)
                continue;
            ++strong;
            agree += (p.KernValue < 0) == (it->second < 0) && p.KernValue != 0;
        }
        ASSERT_GE(strong, 40);
        EXPECT_GE(agree * 100, strong * 90) << agree << " of " << strong;
        RecordProperty(std::string(name) + "_sign_agreement", agree * 100 / strong);
    }
}

// A small letter before a capital is measured and solved like any other
// pair, and wide gaps count whole. In NimbusSans, "l" becomes a stem at
// x 50..150 (advance 200) and "H" one at x 300..400, both y 0..700: bands
// 0..35 (y 0..719) each hold the gap 300 - (150 - 200) = 350, so the
// measure is sqrt(36 / (36 / 350^2)) = 350. Against a reference of 100 the
// solver steps k := k - (m - t) div 3 - 1 with m = 350 + k:
//   0, -84, -140, -177, -202, -219, -230, -237, -242, -245, -247, -249,
//   -250 (m = 100): k = -250; 36 bands (720 units) need no 60 % rule;
// the amount is -250 * 100 div 125 = -200, within the maximum 200.
TEST_F(AutoKernFont, ASmallLetterBeforeACapitalIsKernedLikeEveryPair) {
    Open("NimbusSans-Regular");
    auto stem = [&](const std::string& name, int x0, int x1, int width) {
        auto program = tessaril_test::MakeCharstring(
            name, {0, width, tessaril_test::Op{CS_HSBW}, x0, 0, tessaril_test::Op{CS_RMOVETO},
                   x1 - x0, 0, tessaril_test::Op{CS_RLINETO}, 0, 700, tessaril_test::Op{CS_RLINETO},
                   x0 - x1, 0, tessaril_test::Op{CS_RLINETO}, tessaril_test::Op{CS_CLOSEPATH},
                   tessaril_test::Op{CS_ENDCHAR}});
        ASSERT_EQ(font().StoreGlyph(name, *program, false), 0);
    };
    stem("l", 50, 150, 200);
    stem("H", 300, 400, 500);
    AutoKerner kerner(font());
    int measure = 0;
    ASSERT_EQ(kerner.MeasurePair("l", "H", measure), 0);
    EXPECT_EQ(kerner.ValidGapCount(), 36);
    EXPECT_EQ(measure, 350);
    KernReferences refs;
    refs.LowerReference = 100;
    EXPECT_EQ(CaseClassOf("l", "H"), KernCaseClass::Lower);
    int16_t amount = 0;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "l", "H", 0, amount), 0);
    EXPECT_EQ(amount, -200);
}

// The engine keeps each glyph's profiles between pairs and runs (the
// kerning window keeps one engine open): a glyph or subroutine stored in
// between is measured afresh. Stems of known edges give the gaps by hand.
TEST_F(AutoKernFont, AGlyphOrSubroutineChangedBetweenRunsIsMeasuredAfresh) {
    using tessaril_test::Op;
    Open("NimbusSans-Regular");
    // A stem from x0 to x1, 700 high, drawn by the glyph itself or by a
    // subroutine the glyph calls.
    auto path = [](int x0, int x1) {
        return std::vector<tessaril_test::CsItem>{
            x0,      0, Op{CS_RMOVETO}, x1 - x0,         0, Op{CS_RLINETO}, 0, 700, Op{CS_RLINETO},
            x0 - x1, 0, Op{CS_RLINETO}, Op{CS_CLOSEPATH}};
    };
    auto stem = [&](const std::string& name, int x0, int x1, int width) {
        std::vector<tessaril_test::CsItem> items{0, width, Op{CS_HSBW}};
        for (auto& item : path(x0, x1))
            items.push_back(item);
        items.push_back(Op{CS_ENDCHAR});
        ASSERT_EQ(font().StoreGlyph(name, *tessaril_test::MakeCharstring(name, items), false), 0);
    };
    const int subr = font().SubrCount;
    auto subrStem = [&](int x0, int x1) {
        auto items = path(x0, x1);
        items.push_back(Op{CS_RETURN});
        ASSERT_GE(font().StoreSubr(subr, *tessaril_test::MakeCharstring("", items)), 0);
    };
    stem("l", 50, 150, 200); // right edge 150, 50 before its advance
    stem("H", 300, 400, 500);
    subrStem(250, 400);
    ASSERT_EQ(
        font().StoreGlyph("I",
                          *tessaril_test::MakeCharstring(
                              "I", {0, 500, Op{CS_HSBW}, subr, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}}),
                          false),
        0);

    AutoKerner kerner(font());
    struct Case {
        const char* right;
        int gap; // the right glyph's left edge + 50
    };
    auto measures = [&](std::vector<Case> cases) {
        for (const Case& c : cases) {
            int measure = 0;
            ASSERT_EQ(kerner.MeasurePair("l", c.right, measure), 0) << c.right;
            EXPECT_EQ(measure, c.gap) << c.right; // one gap in every band
        }
    };
    measures({{"H", 350}, {"I", 300}});
    stem("H", 200, 400, 500);
    measures({{"H", 250}, {"I", 300}});
    subrStem(120, 400);
    measures({{"H", 250}, {"I", 170}});
    stem("l", 50, 100, 200); // now 100 before its advance
    measures({{"H", 300}, {"I", 220}});
}

TEST_F(AutoKernFont, SolverEndsAtTheNearestValueForAnUnreachableTarget) {
    Open("NimbusSans-Regular");
    AutoKerner kerner(font());
    ASSERT_EQ(kerner.LoadPair("A", "V"), 0);
    kerner.BuildLeftProfile();
    kerner.BuildRightProfile();
    kerner.ComputeGaps();
    ASSERT_GT(kerner.ValidGapCount(), 15);
    // No shift brings the measure down to 1: the gaps turn negative first.
    int k = kerner.SolveKern(1);
    EXPECT_GE(k, -KERN_SOLVE_LIMIT);
    EXPECT_LE(k, KERN_SOLVE_LIMIT);
    kerner.ShiftGaps(k);
    double atK = kerner.GapMeasure();
    for (int other : {k - 40, k + 40}) {
        kerner.ShiftGaps(other);
        EXPECT_GE(kerner.GapMeasure(), atK - 1) << other;
    }
    // Targets beyond 1000 are not searched for.
    EXPECT_EQ(kerner.SolveKern(1001), 0);
    EXPECT_EQ(kerner.SolveKern(-1001), 0);
    // A reachable target is met where the search crosses it.
    int reference = kerner.UpperCaseReference();
    ASSERT_EQ(kerner.LoadPair("A", "V"), 0);
    kerner.BuildLeftProfile();
    kerner.BuildRightProfile();
    kerner.ComputeGaps();
    int kv = kerner.SolveKern(reference);
    EXPECT_LT(kv, -20);
    kerner.ShiftGaps(kv);
    EXPECT_NEAR(kerner.GapMeasure(), reference, 6);
}

TEST_F(AutoKernFont, ModesGiveTheirAmounts) {
    Open("NimbusSans-Regular");
    AutoKerner kerner(font());
    KernReferences refs;
    ComputeCaseReference(kerner, KernCaseClass::Upper, refs);
    int16_t a = 0;
    font().AutoKernIntensity = 125;
    font().AutoKernMaximum = 500;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", 0, a), 0);
    int full = a;
    EXPECT_LT(full, -20);
    font().AutoKernIntensity = 100;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", 0, a), 0);
    EXPECT_NEAR(a, full * 4 / 5, 1);
    font().AutoKernMaximum = 0;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", 0, a), 0);
    EXPECT_EQ(a, 0);
    font().AutoKernMaximum = 200;
    font().AutoKernMinimum = 500;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", 0, a), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(ComputePairAmount(kerner, font(), refs, "A", "nosuchglyph", 0, a), -1);

    AutoKernMode = AUTOKERN_PROPORTIONAL;
    font().RelativeKernChange = 50;
    font().AbsoluteKernChange = -10;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", -60, a), 0);
    EXPECT_EQ(a, -40);
    font().RelativeKernChange = 500;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", 2000, a), 0);
    EXPECT_EQ(a, 500);
    AutoKernMode = AUTOKERN_SET_DIRECTLY;
    font().FixedKernAmount = -35;
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", 0, a), 0);
    EXPECT_EQ(a, -35);
}

TEST_F(AutoKernFont, StoredAmountsStayInTheRangeTheListKeeps) {
    Open("NimbusSans-Regular");
    font().KernPairs->Clear();
    font().FontModified = 0;
    EXPECT_EQ(StoreKernPair(font(), "A", "V", 40000), 0);
    int16_t v = 0;
    font().KernPairs->GetPairValue('A', 'V', v);
    EXPECT_EQ(v, 2000);
    EXPECT_EQ(StoreKernPair(font(), "A", "V", -3000), 0);
    font().KernPairs->GetPairValue('A', 'V', v);
    EXPECT_EQ(v, -1000);
    EXPECT_EQ(font().FontModified, 1);
    EXPECT_FALSE(font().KernPairs->HasInvalidPairs(*font().FontEncoding));

    // A full list refuses a new pair and the font stays unmodified.
    for (int i = 0; font().KernPairs->PairCount() < MAX_KERN_PAIRS; ++i)
        font().KernPairs->SetPair(static_cast<uint8_t>(i / 256), static_cast<uint8_t>(i), 0);
    font().FontModified = 0;
    EXPECT_EQ(StoreKernPair(font(), "T", "o", -50), -1);
    EXPECT_EQ(font().FontModified, 0);
    EXPECT_EQ(StoreKernPair(font(), "A", "V", -50), 0);
}

TEST_F(AutoKernFont, TableRunKernsTheGlyphsTheFontsEncodingNames) {
    Open("NimbusSans-Regular");
    // A and V at codes whose Windows ANSI names are other letters.
    font().FontEncoding->SetName(200, "A");
    font().FontEncoding->SetName(201, "V");
    KernPairList& pairs = *font().KernPairs;
    pairs.Clear();
    pairs.SetPair(200, 201, 0);
    pairs.SetPair('T', 'o', 0);
    pairs.SetPair('H', 'H', 33);
    pairs.PairAt(3).PairSelected = 0;
    AutoKerner kerner(font());
    KernReferences refs;
    StopAfter never(1000);
    ASSERT_EQ(AutoKernTable(font(), kerner, refs, never), 0);
    EXPECT_EQ(never.last, 100);
    ASSERT_EQ(pairs.PairCount(), 3);
    int16_t expected = 0;
    ComputeCaseReference(kerner, KernCaseClass::Upper, refs);
    ASSERT_EQ(ComputePairAmount(kerner, font(), refs, "A", "V", 0, expected), 0);
    EXPECT_LT(expected, 0);
    EXPECT_EQ(pairs.PairAt(1).KernValue, expected);
    EXPECT_LT(pairs.PairAt(2).KernValue, 0);
    EXPECT_EQ(pairs.PairAt(3).KernValue, 33); // not selected
    EXPECT_EQ(font().FontModified, 1);
}

TEST_F(AutoKernFont, CancelledTableRunLeavesTheListAsItWas) {
    Open("NimbusRoman-Regular");
    font().KernPairs->Clear();
    AddBuiltinKernSet(font(), BuiltinKernSet::Tight);
    KernPairList& pairs = *font().KernPairs;
    for (int i = 1; i <= pairs.PairCount(); ++i) {
        pairs.PairAt(i).KernValue = static_cast<int16_t>(i - 50);
        pairs.PairAt(i).PairSelected = i % 3 != 0;
    }
    font().FontModified = 0;
    auto before = Snapshot(pairs);
    AutoKerner kerner(font());
    KernReferences refs;
    StopAfter stop(20);
    EXPECT_EQ(AutoKernTable(font(), kerner, refs, stop), -1);
    EXPECT_LT(stop.last, 100);
    EXPECT_EQ(Snapshot(pairs), before);
    EXPECT_EQ(font().FontModified, 0);
}
