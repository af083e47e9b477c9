// Speed of the outline model over whole fonts, on the same glyphs of every
// URW font opened as the editor opens it: each glyph read into outline
// commands and encoded back as storing a character does; each glyph
// flattened by the glyph renderer; and, for comparison, FreeType loading
// each glyph's outline (unscaled, unhinted) and walking it. Per glyph.
#include "common/settings_record.h"
#include "document/char_document.h"
#include "font/charstring_encoder.h"
#include "outline/charstring_reader.h"
#include "outline/display_list.h"
#include "outline/glyph_renderer.h"
#include "tests/support/urw_fonts.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Three benchmarks run over one shared set of fonts, built on the first call of Shared() and held
// until the program exits. For a font in the set there is an editor document, a FreeType face and
// two parallel lists, so names[i] and faceIndices[i] mean the same glyph; that is what makes the
// figures comparable. The first benchmark sends a glyph from charstring to commands and back
// through the global Encoder, the second flattens it by name, and the third has FreeType load and
// walk it by index. The faces are released by Fonts, not by OpenFont.
struct OpenFont {
    std::unique_ptr<CharDocument> doc;
    std::vector<std::string> names;
    FT_Face face = nullptr;
    std::vector<FT_UInt> faceIndices; // FreeType's index of each name
};

struct Fonts {
    FT_Library lib = nullptr;
    std::vector<OpenFont> fonts;
    fs::path scratch;
    // The total over all opened fonts, by which the three benchmarks count their items; zero means
    // that no font could be used.
    size_t glyphs = 0;

    Fonts() {
        FT_Init_FreeType(&lib);
        // Copies with their PFMs, so nothing is looked for beside the system's.
        scratch = fs::temp_directory_path() / ("reencode_bench_" + std::to_string(getpid()));
        fs::create_directories(scratch);
        const char* src = std::getenv("TESSARIL_SOURCE_DIR");
        const fs::path pfms = fs::path(src ? src : ".") / "tests/fixtures/urw-pfm";
        std::vector<fs::path> pfbs;
        for (const char* name : urw_fonts::NAMES)
            pfbs.push_back(urw_fonts::PFB_DIR / (std::string(name) + ".pfb"));
        for (const fs::path& p : pfbs) {
            fs::path pfm = pfms / (p.stem().string() + ".pfm");
            // Fonts without a committed PFM are passed over, as are those that the document or
            // FreeType fails to open below.
            if (!fs::exists(pfm))
                continue;
            fs::copy_file(p, scratch / p.filename(), fs::copy_options::overwrite_existing);
            fs::copy_file(pfm, scratch / pfm.filename(), fs::copy_options::overwrite_existing);
            OpenFont f;
            f.doc = CharDocument::InitWithFontFile();
            if (f.doc->OpenFontFile((scratch / p.filename()).string()) != 0)
                continue;
            if (FT_New_Face(lib, (scratch / p.filename()).c_str(), 0, &f.face) != 0)
                continue;
            Type1Font& font = *f.doc->GetFont();
            for (int i = 0; i < font.GlyphCount; ++i) {
                const std::string& name = font.GlyphAt(i)->ProgramName;
                FT_UInt index = FT_Get_Name_Index(f.face, const_cast<char*>(name.c_str()));
                // FreeType returns 0 for a name it does not know, but 0 is also the usual index of
                // .notdef, so that name is let through. Other unknown names are dropped from both
                // lists, which keeps them in step.
                if (index == 0 && name != ".notdef")
                    continue;
                f.names.push_back(name);
                f.faceIndices.push_back(index);
            }
            glyphs += f.names.size();
            fonts.push_back(std::move(f));
        }
    }
    ~Fonts() {
        // Faces go before the library that made them, and the documents before the folder their
        // files are in. The error code keeps remove_all from throwing inside a destructor.
        for (OpenFont& f : fonts)
            if (f.face)
                FT_Done_Face(f.face);
        fonts.clear();
        FT_Done_FreeType(lib);
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
};

Fonts& Shared() {
    // The settings are in place before the first document is opened. Being constructed before the
    // fonts, they are also destroyed after them.
    static Settings settings;
    AppSettings = &settings;
    static Fonts f;
    return f;
}

void ReadAndReencodeEveryGlyph(benchmark::State& state) {
    Fonts& all = Shared();
    if (all.glyphs == 0) {
        state.SkipWithError("no URW font found");
        return;
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (OpenFont& f : all.fonts) {
            EditRecord& r = *f.doc->GetEditRecord();
            Type1Font& font = *f.doc->GetFont();
            CharstringReader reader(r, &font);
            for (const std::string& name : f.names) {
                // The reader serves a whole font, so its state is reset before a glyph is read.
                // The search for the program by name is part of the time measured.
                reader.ResetCharstringReader();
                reader.ReadCharstring(r.CommandList, *font.FindGlyphProgram(name));
                EncodeCommandList(r.CommandList);
                // EncodeCommandList leaves its result in the global Encoder, so the length is
                // taken before the next glyph is encoded.
                bytes += Encoder.EncodedLength();
                // The commands went into the document's own record; freeing them gives the next
                // glyph an empty list.
                FreeCommands(r.CommandList);
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.glyphs));
}
BENCHMARK(ReadAndReencodeEveryGlyph)->Unit(benchmark::kMillisecond);

void FlattenEveryGlyphWithGlyphRenderer(benchmark::State& state) {
    Fonts& all = Shared();
    if (all.glyphs == 0) {
        state.SkipWithError("no URW font found");
        return;
    }
    OutlineBuffer buffer;
    int64_t points = 0;
    for (auto _ : state) {
        for (OpenFont& f : all.fonts) {
            EditRecord& r = *f.doc->GetEditRecord();
            GlyphRenderer renderer(r, *f.doc->GetFont());
            for (const std::string& name : f.names) {
                // RenderGlyph takes the glyph to draw from this name in the buffer, so it is set
                // before the call.
                buffer.BufferGlyphName = name;
                renderer.RenderGlyph(r, buffer, RENDER_DEFAULT_FLATNESS, 0);
                points += buffer.PointCount();
            }
        }
    }
    benchmark::DoNotOptimize(points);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.glyphs));
}
BENCHMARK(FlattenEveryGlyphWithGlyphRenderer)->Unit(benchmark::kMillisecond);

// FT_Outline_Decompose stops at a nonzero return, so 0 lets the walk go on. A triangle of three
// on-curve points counts 4: one move, two lines and the closing line.
int Count(void* user) {
    ++*static_cast<int64_t*>(user);
    return 0;
}
int MoveTo(const FT_Vector*, void* user) {
    return Count(user);
}
int LineTo(const FT_Vector*, void* user) {
    return Count(user);
}
// Type 1 outlines have cubic curves, but FreeType's table has a place for a conic callback as
// well.
int ConicTo(const FT_Vector*, const FT_Vector*, void* user) {
    return Count(user);
}
int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user) {
    return Count(user);
}

void LoadAndWalkEveryGlyphWithFreeType(benchmark::State& state) {
    Fonts& all = Shared();
    if (all.glyphs == 0) {
        state.SkipWithError("no URW font found");
        return;
    }
    // The two zeros are shift and delta, which leave the coordinates in font units.
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    int64_t segments = 0;
    for (auto _ : state) {
        // The outline lies in the face's glyph slot, which the next load overwrites, so it is
        // walked straight after its own load.
        for (OpenFont& f : all.fonts)
            for (FT_UInt index : f.faceIndices)
                if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
                    FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &segments);
    }
    benchmark::DoNotOptimize(segments);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.glyphs));
}
BENCHMARK(LoadAndWalkEveryGlyphWithFreeType)->Unit(benchmark::kMillisecond);

} // namespace
