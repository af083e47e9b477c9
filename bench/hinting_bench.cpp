// Speed of the whole-font runs of the hinting and spacing commands: every
// glyph of NimbusSans-Regular autohinted (or auto-spaced at 100 %) and
// stored back through the group run, per glyph.
#include "bench/opened_font.h"

#include "document/autohint.h"
#include "document/encoding_spacing.h"
#include "document/hinting_commands.h"

#include <benchmark/benchmark.h>

namespace {

void RunOverFont(benchmark::State& state, const RunStep& step) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    Type1Font& font = *f.doc->GetFont();
    GroupEveryGlyph(font);
    CharacterRun run;
    run.Step = step;
    for (auto _ : state)
        if (f.doc->RunOnCharacterGroup(run, 0) != 0)
            state.SkipWithError("the run failed");
    state.counters["glyphs"] = font.GlyphCount;
    state.counters["per glyph"] = benchmark::Counter(static_cast<double>(font.GlyphCount),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}

void BM_WholeFontHintingRun(benchmark::State& state) {
    std::unique_ptr<AutoHinter> hinter;
    RunOverFont(state, [&hinter](CharDocument& d, HWND) {
        if (!hinter)
            hinter = std::make_unique<AutoHinter>(*d.Record, *d.Font);
        AutohintGlyph(d, *hinter);
    });
}
BENCHMARK(BM_WholeFontHintingRun)->Unit(benchmark::kMillisecond);

void BM_WholeFontSpacingRun(benchmark::State& state) {
    SpacingValues = {};
    SpacingValues.Method = SPACING_METHOD_AUTO;
    SpacingValues.AutoPercent = 100;
    RunOverFont(state, [](CharDocument& d, HWND) {
        if (!d.Record->IsCompositeFlag)
            SpaceGlyph(d);
    });
}
BENCHMARK(BM_WholeFontSpacingRun)->Unit(benchmark::kMillisecond);

} // namespace
