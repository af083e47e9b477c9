// Speed of a run over the whole font: every glyph of a URW font read into
// outline commands and stored back through the group run (the t1batch run
// "store"), with the glyph snapshot that lets a cancelled run restore the
// font; and the AFM metrics pass that measures every glyph's box.
#include "bench/opened_font.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WholeFontStoreRun(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    Type1Font& font = *f.doc->GetFont();
    GroupEveryGlyph(font);
    for (auto _ : state)
        if (f.doc->RunOnCharacterGroup(CharacterRun{}, 0) != 0)
            state.SkipWithError("the run failed");
    state.counters["glyphs"] = font.GlyphCount;
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_WholeFontStoreRun)->Unit(benchmark::kMillisecond);

void BM_AfmMetricsPass(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    for (auto _ : state)
        f.doc->CreateAfmFile();
    state.SetItemsProcessed(state.iterations() * f.doc->GetFont()->GlyphCount);
}
BENCHMARK(BM_AfmMetricsPass)->Unit(benchmark::kMillisecond);

} // namespace
