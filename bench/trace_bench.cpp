// Speed of the tracer on a 2000-pixel rendering of NimbusRoman "&", beside
// potrace (the command, as a user runs it) on the same bitmap. Both report
// the contours they find; potrace's CPU time per run is its counter. A
// second pair starts from a 4000-pixel BMP file: the batch trace's read,
// reduction to the display height and trace, beside potrace of that file.
#include "common/edit_record.h"
#include "common/settings_record.h"
#include "exchange/background_layer.h"
#include "exchange/bitmap_readers.h"
#include "exchange/trace_engine.h"
#include "outline/shape_path.h"
#include "platform/backend/headless.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

const char* const kFont = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
const char* const kPbm = "/tmp/tessaril-trace-bench.pbm";
const char* const kBmp = "/tmp/tessaril-trace-bench.bmp";

// The glyph's monochrome rendering as PBM rows (1 black), top line first.
struct Glyph {
    int width = 0, height = 0, rowBytes = 0;
    std::vector<uint8_t> rows;
};

Glyph Render(char c, int ppem) {
    Glyph g;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    if (FT_New_Face(lib, kFont, 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
        FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_HINTING | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        const FT_Bitmap& b = face->glyph->bitmap;
        g.width = int(b.width);
        g.height = int(b.rows);
        g.rowBytes = (g.width + 7) / 8;
        for (int y = 0; y < g.height; ++y)
            g.rows.insert(g.rows.end(), b.buffer + y * b.pitch,
                          b.buffer + y * b.pitch + g.rowBytes);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return g;
}

void LoadLayer(BackgroundLayer& layer, const Glyph& g) {
    layer.CreateBackgroundBitmap("", g.width, g.height);
    const int rowBytes = (g.width + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(rowBytes) * g.height, 0xFF);
    // The layer keeps the lowest line first and black as 0.
    for (int r = 0; r < g.height; ++r)
        for (int i = 0; i < g.rowBytes; ++i)
            bits[size_t(r) * rowBytes + i] =
                uint8_t(~g.rows[size_t(g.height - 1 - r) * g.rowBytes + i]);
    layer.AppendRowsDown(g.height, bits.data(), rowBytes * 8, int(bits.size()), true);
}

void BM_TraceAmpersand2000(benchmark::State& state) {
    platform::UseHeadlessBackend(640, 480);
    Glyph g = Render('&', 2000);
    EditRecord record;
    BackgroundLayer layer(record, nullptr);
    LoadLayer(layer, g);
    int contours = 0;
    for (auto _ : state) {
        TraceEngine engine(layer, TraceOptionsBlock{});
        contours = 0;
        engine.TraceAll([&](ShapePath&) { ++contours; });
    }
    state.counters["contours"] = contours;
}
BENCHMARK(BM_TraceAmpersand2000)->Unit(benchmark::kMillisecond);

// potrace of a file, as a user runs it: its own CPU time per run (which
// the benchmark's clock does not see) and the contours it finds.
void RunPotrace(benchmark::State& state, const char* file) {
    std::string svg;
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        FILE* f = popen((std::string("potrace -b svg -o - ") + file).c_str(), "r");
        if (!f) {
            state.SkipWithError("potrace is not installed");
            return;
        }
        svg.clear();
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            svg.append(buf, n);
        pclose(f);
    }
    getrusage(RUSAGE_CHILDREN, &after);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    const double cpu =
        ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    state.counters["potrace_cpu_ms"] =
        state.iterations() > 0 ? cpu / static_cast<double>(state.iterations()) : 0;
    int contours = 0;
    for (size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at + 1))
        for (size_t i = at + 4; i < svg.size() && svg[i] != '"'; ++i)
            contours += (svg[i] == 'M' || svg[i] == 'm') ? 1 : 0;
    state.counters["contours"] = contours;
}

void BM_PotraceAmpersand2000(benchmark::State& state) {
    Glyph g = Render('&', 2000);
    {
        std::ofstream out(kPbm, std::ios::binary);
        out << "P4\n" << g.width << " " << g.height << "\n";
        out.write(reinterpret_cast<const char*>(g.rows.data()), std::streamsize(g.rows.size()));
    }
    RunPotrace(state, kPbm);
    std::remove(kPbm);
}
BENCHMARK(BM_PotraceAmpersand2000)->Unit(benchmark::kMillisecond);

// The glyph as a bottom-up 1-bit BMP file, colour 0 black.
void WriteBmp(const Glyph& g, const char* path) {
    const uint32_t row = uint32_t(g.width + 31) / 32 * 4;
    std::vector<uint8_t> b(62 + size_t(row) * g.height, 0);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 62, 4);
    put(14, 40, 4);
    put(18, uint32_t(g.width), 4);
    put(22, uint32_t(g.height), 4);
    put(26, 1, 2);
    put(28, 1, 2);
    put(58, 0x00FFFFFF, 4);
    for (int y = 0; y < g.height; ++y)
        for (int i = 0; i < g.rowBytes; ++i)
            b[62 + size_t(g.height - 1 - y) * row + i] =
                uint8_t(~g.rows[size_t(y) * g.rowBytes + i]);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// What `t1batch ... trace=FILE.bmp,GLYPH` does with the picture: read into
// the layer, reduced to the display height (800 units), traced.
void BM_TraceFromFile4000(benchmark::State& state) {
    platform::UseHeadlessBackend(640, 480);
    WriteBmp(Render('&', 4000), kBmp);
    EditRecord record;
    int contours = 0;
    for (auto _ : state) {
        BackgroundLayer layer(record, nullptr);
        if (ReadBmpBackground(ReaderHost{layer}, kBmp) != 0) {
            state.SkipWithError("the picture was not read");
            break;
        }
        layer.ShrinkToDisplayHeight();
        TraceEngine engine(layer, TraceOptionsBlock{});
        contours = 0;
        engine.TraceAll([&](ShapePath&) { ++contours; });
    }
    state.counters["contours"] = contours;
    std::remove(kBmp);
}
BENCHMARK(BM_TraceFromFile4000)->Unit(benchmark::kMillisecond);

void BM_PotraceFromFile4000(benchmark::State& state) {
    WriteBmp(Render('&', 4000), kBmp);
    RunPotrace(state, kBmp);
    std::remove(kBmp);
}
BENCHMARK(BM_PotraceFromFile4000)->Unit(benchmark::kMillisecond);

} // namespace
