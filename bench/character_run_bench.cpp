// Speed of a run over the whole font: every glyph of a URW font read into
// outline commands and stored back through the group run (the t1batch run
// "store"), with the glyph snapshot that lets a cancelled run restore the
// font; and the AFM metrics pass that measures every glyph's box.
#include "document/char_document.h"
#include "document/character_runs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Silent : public RunProgressSink {
  public:
    void SetProgress(int) override {}
    bool CancelRequested() override { return false; }
};

// NimbusSans-Regular, copied with its PFM and opened as the editor opens it.
struct OpenedFont {
    fs::path scratch = fs::temp_directory_path() / ("run_bench_" + std::to_string(getpid()));
    std::unique_ptr<CharDocument> doc;
    OpenedFont() {
        fs::create_directories(scratch);
        const char* src = std::getenv("TESSARIL_SOURCE_DIR");
        const fs::path pfm =
            fs::path(src ? src : ".") / "tests/fixtures/urw-pfm/NimbusSans-Regular.pfm";
        fs::copy_file("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb",
                      scratch / "NimbusSans-Regular.pfb", fs::copy_options::overwrite_existing);
        fs::copy_file(pfm, scratch / "NimbusSans-Regular.pfm",
                      fs::copy_options::overwrite_existing);
        doc = CharDocument::InitWithFontFile();
        if (doc->OpenFontFile((scratch / "NimbusSans-Regular.pfb").string()) != 0)
            doc.reset();
        else
            doc->MakeRunProgress = [](HWND) { return std::make_unique<Silent>(); };
    }
    ~OpenedFont() {
        doc.reset();
        fs::remove_all(scratch);
    }
};

void BM_WholeFontStoreRun(benchmark::State& state) {
    OpenedFont f;
    if (!f.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    Type1Font& font = *f.doc->GetFont();
    font.CharacterGroup.clear();
    for (int i = 0; i < font.GlyphCount; ++i)
        font.CharacterGroup.push_back(font.GlyphAt(i)->ProgramName);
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
