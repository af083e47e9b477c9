// Auto-kerning: the run over the 518 pairs of the loose set, one pair as the
// Enter key of the kerning window computes it, and how the amounts of a run
// over every pair of A-Z and a-z compare with the fonts' own AFM pairs
// (recall, precision, F1 and rank correlation, reported as counters); and
// the kerning window's two views drawn at 1024 x 768.
#include "font/encoding_table.h"
#include "font/font_files.h"
#include "kerning/auto_kern_mode.h"
#include "kerning/auto_kerner.h"
#include "kerning/builtin_kern_pairs.h"
#include "kerning/kern_amounts.h"
#include "kerning/pair_view.h"
#include "outline/glyph_renderer.h"
#include "platform/backend/headless.h"
#include "tests/support/urw_fonts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each benchmark takes its font from a process-wide cache, so every font is copied, loaded and
// parsed once and then shared. The kerning benchmarks fill the font's pair list or choose one
// pair, then build a new engine and new references in each pass. The AFM comparison reads the pair
// list left by the last pass after timing ends and turns it into counters. The view benchmarks use
// the same cached font on a headless screen. Because the font is shared, an encoding or pair list
// set by one benchmark is still there for the next one using that font.
struct BenchFont {
    fs::path dir;
    EditRecord record;
    // Declared after the record it was created with, so it is destroyed first and the record
    // outlives it.
    std::unique_ptr<Type1Font> font;

    // Puts the PFB and its PFM side by side under one base name in a private folder, then loads
    // and parses the copy. The process id in the folder name keeps simultaneous runs apart. A
    // missing source file makes copy_file throw, while a load or parse error aborts the program,
    // so a constructed object holds a parsed font.
    explicit BenchFont(const std::string& name) {
        dir = fs::temp_directory_path() /
              ("tessaril-kernbench-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir);
        const char* src = std::getenv("TESSARIL_SOURCE_DIR");
        fs::path pfm = fs::path(src ? src : ".") / "tests/fixtures/urw-pfm" / (name + ".pfm");
        fs::copy_file(urw_fonts::PFB_DIR / (name + ".pfb"), dir / (name + ".pfb"),
                      fs::copy_options::overwrite_existing);
        fs::copy_file(pfm, dir / (name + ".pfm"), fs::copy_options::overwrite_existing);
        font = Type1Font::InitFontForFile(record);
        std::string message;
        if (LoadFontFiles(*font, (dir / (name + ".pfb")).string()) != 0 ||
            ParseFont(*font, message) != 0)
            std::abort();
    }
    ~BenchFont() {
        // The error_code overload is used so that a failed removal does not throw out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Creates the font on the first request for a name and returns the same object afterwards. The map
// holds pointers, so a returned reference stays valid when more fonts are added.
BenchFont& Font(const std::string& name) {
    static std::map<std::string, std::unique_ptr<BenchFont>> fonts;
    auto& f = fonts[name];
    if (!f)
        f = std::make_unique<BenchFont>(name);
    return *f;
}

void BM_AutoKernTableLoose(benchmark::State& state) {
    // The encoding is replaced before any pairs are added, since the list identifies its glyphs by
    // character code. It is not put back afterwards.
    Type1Font& font = *Font("NimbusSans-Regular").font;
    *font.FontEncoding = MakeWinAnsiTable();
    AutoKernMode = AUTOKERN_AUTO;
    for (auto _ : state) {
        // Refilling the list stays outside the timing. It is needed in every pass because the
        // previous run has left its amounts in the pairs.
        state.PauseTiming();
        font.KernPairs->Clear();
        AddBuiltinKernSet(font, BuiltinKernSet::Loose);
        state.ResumeTiming();
        // The engine and references are new in each pass, so the time includes building them and
        // nothing carries over from the pass before.
        AutoKerner kerner(font);
        KernReferences refs;
        KernRunObserver quiet;
        AutoKernTable(font, kerner, refs, quiet);
    }
    state.counters["pairs"] = font.KernPairs->PairCount();
}
BENCHMARK(BM_AutoKernTableLoose)->Unit(benchmark::kMillisecond);

// What the Enter key does: a new engine, the reference of the pair's case
// class, the pair's amount.
void BM_AutoKernSinglePair(benchmark::State& state) {
    Type1Font& font = *Font("NimbusSans-Regular").font;
    AutoKernMode = AUTOKERN_AUTO;
    for (auto _ : state) {
        AutoKerner kerner(font);
        KernReferences refs;
        // The reference for the case class of A and V must be in refs before the pair's amount is
        // computed from it.
        ComputeCaseReference(kerner, CaseClassOf("A", "V"), refs);
        int16_t amount = 0;
        ComputePairAmount(kerner, font, refs, "A", "V", 0, amount);
        benchmark::DoNotOptimize(amount);
    }
}
BENCHMARK(BM_AutoKernSinglePair)->Unit(benchmark::kMillisecond);

// Maps glyph name pairs to their AFM amounts. A line such as "KPX A V -70" stores -70 under {A,
// V}; lines with another keyword or too few fields are passed over. A repeated pair keeps its last
// value, and a file that cannot be opened gives an empty map.
std::map<std::pair<std::string, std::string>, int> AfmPairs(const std::string& name) {
    std::ifstream in(urw_fonts::AFM_DIR / (name + ".afm"));
    std::map<std::pair<std::string, std::string>, int> pairs;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kpx, a, b;
        int v = 0;
        if (words >> kpx >> a >> b >> v && kpx == "KPX")
            pairs[{a, b}] = v;
    }
    return pairs;
}

// Gives each value its zero-based position in ascending order, with equal values sharing the mean
// of their positions. For {5, 3, 5} the sorted indices put 3 first, so it gets rank 0, and the two
// fives occupy positions 1 and 2 and both get 1.5.
std::vector<double> Ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> rank(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        // Extends j to the last element equal to the one at i, so i to j is one group of ties.
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
            ++j;
        for (size_t k = i; k <= j; ++k)
            rank[order[k]] = (i + j) / 2.0;
        i = j + 1;
    }
    return rank;
}

// Computes the ordinary correlation coefficient on the ranks instead of the values, which stays
// correct with ties. Both vectors must have the same length, as x.size() bounds every loop.
double Spearman(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<double> rx = Ranks(x), ry = Ranks(y);
    double n = static_cast<double>(x.size()), mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i)
        mx += rx[i] / n, my += ry[i] / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (rx[i] - mx) * (ry[i] - my);
        sxx += (rx[i] - mx) * (rx[i] - mx);
        syy += (ry[i] - my) * (ry[i] - my);
    }
    // Empty input, or a side whose values are all equal, has no rank variance; the result is then
    // 0 instead of a division by zero.
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

// Every ordered pair of A-Z and a-z auto-kerned with the default settings,
// scored against the AFM: recall over the AFM pairs of 20 units or more
// (found with the right sign), precision over the kerns of 10 or more.
void BM_LettersAgainstAfm(benchmark::State& state, const std::string& name) {
    Type1Font& font = *Font(name).font;
    AutoKernMode = AUTOKERN_AUTO;
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += c;
    for (char c = 'a'; c <= 'z'; ++c)
        letters += c;
    for (auto _ : state) {
        // The list is rebuilt with 52 x 52 = 2704 zero pairs inside the timed loop, so this setup
        // is part of the reported time.
        font.KernPairs->Clear();
        for (char a : letters)
            for (char b : letters)
                font.KernPairs->SetPair(static_cast<uint8_t>(a), static_cast<uint8_t>(b), 0);
        AutoKerner kerner(font);
        KernReferences refs;
        KernRunObserver quiet;
        AutoKernTable(font, kerner, refs, quiet);
    }
    auto afm = AfmPairs(name);
    int relevant = 0, found = 0, kerned = 0, correct = 0;
    std::vector<double> ours, theirs;
    const KernPairList& pairs = *font.KernPairs;
    // PairAt counts from 1, so the loop includes PairCount itself.
    for (int i = 1; i <= pairs.PairCount(); ++i) {
        const KernPair& p = pairs.PairAt(i);
        auto it = afm.find({font.FontEncoding->NameOfCode(p.FirstCode),
                            font.FontEncoding->NameOfCode(p.SecondCode)});
        // A pair the AFM does not list counts as a wanted amount of 0, so kerning it by 10 or more
        // lowers precision.
        int want = it == afm.end() ? 0 : it->second;
        bool strong = std::abs(want) >= 20;
        // A zero amount never matches, even though it would otherwise pass as the same sign as a
        // positive one.
        bool sameSign = (p.KernValue < 0) == (want < 0) && p.KernValue != 0;
        relevant += strong;
        found += strong && sameSign;
        // Recall has no minimum for our own amount: with -40 wanted, a kern of -6 is found but not
        // counted here. With -15 wanted, a kern of -12 is counted here but is not correct, because
        // the AFM amount is below 20.
        if (std::abs(p.KernValue) >= 10) {
            ++kerned;
            correct += strong && sameSign;
        }
        // The rank correlation uses only pairs listed in the AFM, including those where our amount
        // is 0.
        if (it != afm.end()) {
            ours.push_back(p.KernValue);
            theirs.push_back(want);
        }
    }
    double recall = relevant ? 100.0 * found / relevant : 0;
    double precision = kerned ? 100.0 * correct / kerned : 0;
    state.counters["pairs"] = pairs.PairCount();
    state.counters["afm_pairs_20"] = relevant;
    state.counters["kerns_10"] = kerned;
    state.counters["recall_pct"] = recall;
    state.counters["precision_pct"] = precision;
    // The harmonic mean of the two percentages: recall 80 and precision 60 give 9600 / 140, about
    // 68.6. Both being zero gives 0.
    state.counters["F1"] =
        recall + precision > 0 ? 2 * recall * precision / (recall + precision) : 0;
    state.counters["rank_corr_afm_pairs"] = Spearman(ours, theirs);
}
BENCHMARK_CAPTURE(BM_LettersAgainstAfm, NimbusSans, std::string("NimbusSans-Regular"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LettersAgainstAfm, NimbusRoman, std::string("NimbusRoman-Regular"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One view filling a 1024 x 768 screen, drawn as the window redraws it.
template <class View> void DrawView(benchmark::State& state, const std::string& sample) {
    platform::UseHeadlessBackend(1024, 768);
    BenchFont& f = Font("NimbusSans-Regular");
    // Connects the font to the record that names A and V as the pair, before the renderer and view
    // are built on them.
    f.font->PrimaryRecord = &f.record;
    f.record.KernLeftGlyph->BufferGlyphName = "A";
    f.record.KernRightGlyph->BufferGlyphName = "V";
    GlyphRenderer renderer(f.record, *f.font);
    owl::Window parent(nullptr, "bench");
    parent.Attr.Style = WS_POPUP | WS_VISIBLE;
    parent.Attr.W = 1024;
    parent.Attr.H = 768;
    parent.Create();
    auto* view = new View(&parent, *f.font, renderer);
    view->Attr.X = 0;
    view->Attr.Y = 0;
    view->Attr.W = 1024;
    view->Attr.H = 768;
    view->Create();
    for (auto _ : state) {
        // Resolved at compile time, so a view without SetSampleText still compiles. For the sample
        // view, setting the text is timed with each redraw.
        if constexpr (std::is_same_v<View, SampleTextView>)
            view->SetSampleText(sample);
        view->RedrawPair();
    }
    // The cached font outlives this call, so later benchmarks get it without a primary record.
    f.font->PrimaryRecord = nullptr;
}

void BM_DrawPairView(benchmark::State& state) {
    DrawView<KernPairView>(state, "");
}
BENCHMARK(BM_DrawPairView)->Unit(benchmark::kMillisecond);

void BM_DrawSampleText60(benchmark::State& state) {
    // The sample is 60 characters long, counting spaces and punctuation.
    DrawView<SampleTextView>(state, "AVATAR Tower, Yvonne! WAVE of Type: LT AT AY Fo Pa Te Vo Wa.");
}
BENCHMARK(BM_DrawSampleText60)->Unit(benchmark::kMillisecond);

} // namespace
