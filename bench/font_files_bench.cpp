// Open, parse and save of the URW base-35 fonts with their PFMs: the work of
// t1roundtrip --no-afm without process start-up.
#include "common/settings_record.h"
#include "font/font_files.h"
#include "font/subr_purge.h"
#include "tests/support/urw_fonts.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fonts {
    fs::path dir;
    std::vector<std::string> pfbs;
    Fonts() {
        dir = fs::temp_directory_path() / ("tessaril-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const char* src = std::getenv("TESSARIL_SOURCE_DIR");
        fs::path pfms = fs::path(src ? src : ".") / "tests/fixtures/urw-pfm";
        for (const char* name : urw_fonts::NAMES) {
            const std::string pfb = std::string(name) + ".pfb";
            fs::copy_file(urw_fonts::PFB_DIR / pfb, dir / pfb,
                          fs::copy_options::overwrite_existing);
            fs::path pfm = pfms / (std::string(name) + ".pfm");
            if (fs::exists(pfm)) {
                fs::copy_file(pfm, dir / pfm.filename(), fs::copy_options::overwrite_existing);
                pfbs.push_back((dir / pfb).string());
            }
        }
    }
    ~Fonts() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fonts& TheFonts() {
    static Fonts fonts;
    return fonts;
}

void RoundTrip(const std::string& pfb, const std::string& out, bool purge) {
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(record);
    std::string message;
    if (LoadFontFiles(*font, pfb) != 0 || ParseFont(*font, message) != 0) {
        FreePfbData(*font);
        std::abort();
    }
    if (purge) {
        int removed = 0;
        PurgeUnusedSubrs(*font, removed);
    }
    std::vector<std::string> messages;
    if (WriteFontFiles(*font, out, out, messages) != 0) {
        std::abort();
    }
}

// Every font is saved as a new file of its own name in an empty folder, as
// FontForge's generate writes them in bench/compare_fontforge.sh; the
// folder is emptied outside the timing.
void BM_RoundTripAllUrwFonts(benchmark::State& state) {
    Settings settings;
    settings.MakeAFMFile = 0;
    AppSettings = &settings;
    Fonts& fonts = TheFonts();
    fs::path outDir = fonts.dir / "out";
    std::vector<std::string> outs;
    for (const std::string& pfb : fonts.pfbs) {
        outs.push_back((outDir / fs::path(pfb).filename()).string());
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(outDir);
        fs::create_directories(outDir);
        state.ResumeTiming();
        for (size_t i = 0; i < fonts.pfbs.size(); ++i) {
            RoundTrip(fonts.pfbs[i], outs[i], state.range(0) != 0);
        }
    }
    state.counters["fonts"] = static_cast<double>(fonts.pfbs.size());
    AppSettings = nullptr;
}
BENCHMARK(BM_RoundTripAllUrwFonts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same saves over the files of the previous round, as saving an open
// font again does: the file system then flushes and drops the old files.
void BM_RoundTripAllUrwFontsOverExistingFiles(benchmark::State& state) {
    Settings settings;
    settings.MakeAFMFile = 0;
    AppSettings = &settings;
    Fonts& fonts = TheFonts();
    std::string out = (fonts.dir / "out.pfb").string();
    for (auto _ : state) {
        for (const std::string& pfb : fonts.pfbs) {
            RoundTrip(pfb, out, false);
        }
    }
    state.counters["fonts"] = static_cast<double>(fonts.pfbs.size());
    AppSettings = nullptr;
}
BENCHMARK(BM_RoundTripAllUrwFontsOverExistingFiles)->Unit(benchmark::kMillisecond);

// The glyph re-scan that opening a font runs after the parse (subroutines
// called, metrics), over every glyph of every URW font, loaded once.
void BM_RescanAllUrwGlyphs(benchmark::State& state) {
    Fonts& fonts = TheFonts();
    std::vector<EditRecord> records(fonts.pfbs.size());
    std::vector<std::unique_ptr<Type1Font>> loaded;
    int glyphs = 0;
    for (size_t i = 0; i < fonts.pfbs.size(); ++i) {
        loaded.push_back(Type1Font::InitFontForFile(records[i]));
        std::string message;
        if (LoadFontFiles(*loaded.back(), fonts.pfbs[i]) != 0 ||
            ParseFont(*loaded.back(), message) != 0) {
            std::abort();
        }
        glyphs += loaded.back()->GlyphCount;
    }
    for (auto _ : state) {
        for (auto& font : loaded) {
            for (int g = 0; g < font->GlyphCount; ++g) {
                font->RescanGlyph(g);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_RescanAllUrwGlyphs)->Unit(benchmark::kMillisecond);

} // namespace
