// Speed of Expand over the whole font: every glyph of a URW font expanded
// by 20 units across and up through the group run (the t1batch run
// "expand=20,20"), per glyph. The amount changes sign each pass, so that
// the glyphs keep their size over many passes.
#include "bench/opened_font.h"
#include "common/colour_scheme.h"
#include "document/expand_commands.h"
#include "font/tool_dialog_values.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ExpandEveryGlyph(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    // The outline pen of the colour scheme marks what the extents measure.
    SetUpColourScheme();
    Type1Font& font = *f.doc->GetFont();
    font.CharacterGroup.clear();
    for (int i = 0; i < font.GlyphCount; ++i)
        font.CharacterGroup.push_back(font.GlyphAt(i)->ProgramName);
    ToolDialogState& v = ToolDialogValues;
    v.ExpandOptions[0] = v.ExpandOptions[1] = v.ExpandOptions[2] = 0;
    int16_t amount = 20;
    for (auto _ : state) {
        v.ExpandHorizontal = v.ExpandVertical = amount;
        amount = static_cast<int16_t>(-amount);
        if (f.doc->RunOnCharacterGroup({ExpandRunStep, true, 0}, 0) != 0)
            state.SkipWithError("the run failed");
    }
    FreeColorScheme();
    state.counters["glyphs"] = font.GlyphCount;
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_ExpandEveryGlyph)->Unit(benchmark::kMillisecond);

} // namespace
