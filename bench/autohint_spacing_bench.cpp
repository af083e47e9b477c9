// Speed of the font-wide hinting and spacing over NimbusSans-Regular, per
// glyph: the autohinter alone on every glyph's flattened outline, and the
// group runs that read each glyph into commands, hint it (or auto-space it
// at 100 %) and store it back, as the t1batch runs "hint" and "space" do.
#include "bench/opened_font.h"
#include "document/autohint.h"
#include "document/encoding_spacing.h"
#include "font/charstring_encoder.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"

#include <benchmark/benchmark.h>

namespace {

// Each benchmark opens its own document and skips with an error if that fails. One drives the
// autohinter directly over the glyph table and stores nothing. The other two put every glyph in
// the character group and hand the document a step, which it runs on each glyph in the edit
// record. Passes repeat on the same open document, so later ones start from glyphs that earlier
// ones stored.
void EveryGlyphInGroup(Type1Font& font) {
    font.CharacterGroup.clear();
    for (int i = 0; i < font.GlyphCount; ++i)
        font.CharacterGroup.push_back(font.GlyphAt(i)->ProgramName);
}

void BM_AutohintEveryGlyph(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    Type1Font& font = *f.doc->GetFont();
    EditRecord& record = *f.doc->GetEditRecord();
    // One hinter serves all glyphs; each load replaces the outline and stems it works on.
    AutoHinter hinter(record, font);
    size_t stems = 0;
    for (auto _ : state) {
        for (int i = 0; i < font.GlyphCount; ++i) {
            // A glyph that cannot be loaded is skipped, but still counts in the items processed.
            if (hinter.LoadHintProgram(*font.GlyphAt(i)) != 0)
                continue;
            hinter.HintLoadedOutline();
            stems += hinter.HStems.size() + hinter.VStems.size();
        }
    }
    // Using the total keeps the compiler from dropping the stem counts as unused.
    benchmark::DoNotOptimize(stems);
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_AutohintEveryGlyph)->Unit(benchmark::kMillisecond);

void BM_WholeFontHintingRun(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    Type1Font& font = *f.doc->GetFont();
    EveryGlyphInGroup(font);
    CharacterRun run;
    run.Step = [](CharDocument& d, HWND) {
        EditRecord& r = *d.GetEditRecord();
        GlyphProgram program("", 1000);
        // The order matters: EncodeCommandList fills the shared Encoder, and StoreEncoded then
        // moves its content into program, which the hinter loads. Composites are tested first and
        // never encoded. On any of these returns the glyph gets no new stem hints.
        if (r.IsCompositeFlag || EncodeCommandList(r.CommandList) != 0 ||
            Encoder.StoreEncoded(program) != 0)
            return;
        AutoHinter hinter(r, *d.GetFont());
        if (hinter.LoadHintProgram(program) != 0)
            return;
        hinter.HintLoadedOutline();
        // The stems go into the record's command list, which is what the run stores back after the
        // step.
        InsertStemHints(r, r.CommandList, hinter.HStems, hinter.VStems);
    };
    for (auto _ : state)
        if (f.doc->RunOnCharacterGroup(run, 0) != 0)
            state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_WholeFontHintingRun)->Unit(benchmark::kMillisecond);

void BM_WholeFontSpacingRun(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    Type1Font& font = *f.doc->GetFont();
    EveryGlyphInGroup(font);
    // The spacing settings are global, so they are reset first to keep values from earlier use out
    // of the run.
    SpacingValues = {};
    SpacingValues.Method = SPACING_METHOD_AUTO;
    SpacingValues.AutoPercent = 100;
    CharacterRun run;
    run.Step = [](CharDocument& d, HWND) {
        // Composite glyphs go through the run without being spaced.
        if (!d.GetEditRecord()->IsCompositeFlag)
            SpaceGlyph(d);
    };
    for (auto _ : state)
        if (f.doc->RunOnCharacterGroup(run, 0) != 0)
            state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_WholeFontSpacingRun)->Unit(benchmark::kMillisecond);

} // namespace
