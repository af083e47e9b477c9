// Speed of the font-wide hinting and spacing over NimbusSans-Regular, per
// glyph: the autohinter alone on every glyph's outline, and the whole-font
// runs of the hinting and spacing commands, every glyph autohinted (or
// auto-spaced at 100 %) and stored back through the group run.
#include "bench/opened_font.h"

#include "document/autohint.h"
#include "document/encoding_spacing.h"
#include "document/hinting_commands.h"
#include "font/type1_font.h"

#include <benchmark/benchmark.h>

namespace {

// The first benchmark calls the autohinter directly and discards its stems after counting them.
// The hinting and spacing benchmarks supply only a step for one glyph and share a helper that
// opens the font, groups all its glyphs, times the group run and reports the counters. The
// document exists only inside that helper, so anything tied to it must be created from within the
// step.
void BM_AutohintEveryGlyph(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    Type1Font& font = *f.doc->GetFont();
    EditRecord& record = *f.doc->GetEditRecord();
    AutoHinter hinter(record, font);
    size_t stems = 0;
    for (auto _ : state) {
        for (int i = 0; i < font.GlyphCount; ++i) {
            // Glyphs that fail to load add no stems, yet remain in the item count.
            if (hinter.LoadHintProgram(*font.GlyphAt(i)) != 0)
                continue;
            hinter.HintLoadedOutline();
            stems += hinter.HStems.size() + hinter.VStems.size();
        }
    }
    benchmark::DoNotOptimize(stems);
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_AutohintEveryGlyph)->Unit(benchmark::kMillisecond);

// Times the given step over every glyph of a newly opened font. Opening and grouping happen before
// the loop and are not timed.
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
    // The rate is glyphs times iterations divided by time, and kInvert turns it into seconds per
    // glyph. With 800 glyphs, 10 iterations and 1.6 seconds, 5000 glyphs a second becomes 0.0002
    // s.
    state.counters["per glyph"] = benchmark::Counter(static_cast<double>(font.GlyphCount),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}

void BM_WholeFontHintingRun(benchmark::State& state) {
    std::unique_ptr<AutoHinter> hinter;
    RunOverFont(state, [&hinter](CharDocument& d, HWND) {
        // The hinter needs the record and font of a document that is not open until RunOverFont
        // runs. It is therefore built at the first glyph and reused for the rest, so its
        // construction is timed once.
        if (!hinter)
            hinter = std::make_unique<AutoHinter>(*d.Record, *d.Font);
        AutohintGlyph(d, *hinter);
    });
}
BENCHMARK(BM_WholeFontHintingRun)->Unit(benchmark::kMillisecond);

void BM_WholeFontSpacingRun(benchmark::State& state) {
    // Set before the run starts, since the step passes no settings of its own to SpaceGlyph.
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
