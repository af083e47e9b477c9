// Speed of flattening glyphs: every glyph of a URW font through the glyph
// renderer into an outline buffer, beside FreeType loading the same glyphs'
// outlines (unscaled, unhinted) and walking them. Figures are per glyph.
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "outline/glyph_renderer.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TYPE1_TABLES_H

#include <memory>
#include <string>
#include <vector>

namespace {

// A static Fixture opens the font with FreeType, copies its charstrings into a Type1Font and keeps
// the face open, because the last benchmark walks that same face. The first benchmark flattens
// glyphs by name, the second flattens programs looked up beforehand, so the gap between them shows
// what the search costs. The subroutines have to be stored along with the glyphs, since the
// renderer follows calls into them. The renderer and its buffer are made before the timed loop and
// reused for all glyphs.
const char* const kFont = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";

// Called with no buffer, FreeType returns the number of bytes needed; the second call fetches
// them. A result of zero or less gives an empty vector.
std::vector<uint8_t> PsValue(FT_Face face, PS_Dict_Keys key, FT_UInt index) {
    FT_Long n = FT_Get_PS_Font_Value(face, key, index, nullptr, 0);
    std::vector<uint8_t> v(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        FT_Get_PS_Font_Value(face, key, index, v.data(), n);
    return v;
}

// FreeType hands out charstrings without their lenIV filler bytes, so as many zeros are put back
// in front. A charstring of 50 bytes becomes a program of 50 + LEN_IV.
std::unique_ptr<GlyphProgram> Program(const std::string& name, const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> all(LEN_IV, 0);
    all.insert(all.end(), plain.begin(), plain.end());
    auto p = std::make_unique<GlyphProgram>(name, static_cast<int>(all.size()));
    p->LoadProgramBytes(all.data(), static_cast<int>(all.size()));
    return p;
}

struct Fixture {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // Has to come before font, whose initialiser uses it.
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForNew(record);
    std::vector<std::string> names;

    Fixture() {
        FT_Init_FreeType(&lib);
        // On failure face stays null and names stays empty; the benchmarks test one or the other
        // and report the font as not found.
        if (FT_New_Face(lib, kFont, 0, &face) != 0)
            return;
        // The font's charstrings as FreeType decrypted them, in our form.
        FT_Int subrs = 0, glyphs = 0;
        // The count is written as an FT_Int; if the font has no such value it stays 0 and the loop
        // below does nothing.
        FT_Get_PS_Font_Value(face, PS_DICT_NUM_SUBRS, 0, &subrs, sizeof subrs);
        FT_Get_PS_Font_Value(face, PS_DICT_NUM_CHAR_STRINGS, 0, &glyphs, sizeof glyphs);
        for (FT_Int i = 0; i < subrs; ++i)
            font->StoreSubr(i, *Program("", PsValue(face, PS_DICT_SUBR, i)));
        for (FT_Int i = 0; i < glyphs; ++i) {
            std::vector<uint8_t> key = PsValue(face, PS_DICT_CHAR_STRING_KEY, i);
            std::string name(key.begin(), key.end());
            name = name.c_str(); // the value carries its terminator
            // Names are kept just for glyphs that were stored with a result of 0, so the
            // benchmarks do not ask for one that was refused.
            if (font->StoreGlyph(name, *Program(name, PsValue(face, PS_DICT_CHAR_STRING, i)),
                                 false) == 0)
                names.push_back(name);
        }
    }
    ~Fixture() {
        // The face is closed before its library, and is null when the font could not be opened.
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
};

// Built on the first call and then shared, so the cost of reading the font falls outside the timed
// loops.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void FlattenWithGlyphRenderer(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.names.empty()) {
        state.SkipWithError("font not found");
        return;
    }
    GlyphRenderer renderer(f.record, *f.font);
    OutlineBuffer buffer;
    int flatness = static_cast<int>(state.range(0));
    int64_t points = 0;
    for (auto _ : state) {
        for (const std::string& name : f.names) {
            buffer.BufferGlyphName = name;
            renderer.RenderGlyph(f.record, buffer, flatness, 0);
            // Points add up over all passes, not just one, which is why the counter below divides
            // by passes times glyphs: 2 glyphs of 30 and 50 points over 10 passes give 800 / 20 =
            // 40.
            points += buffer.PointCount();
        }
        benchmark::DoNotOptimize(buffer.Points.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.names.size()));
    state.counters["points_per_glyph"] =
        double(points) / double(state.iterations() * static_cast<int64_t>(f.names.size()));
}
// The argument is the flatness handed to the renderer, so the two runs show how the cost changes
// with it.
BENCHMARK(FlattenWithGlyphRenderer)->Arg(10)->Arg(40);

// The flattening alone: the font's programs passed in, without the glyph
// store's search by name.
void FlattenProgramsWithGlyphRenderer(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.names.empty()) {
        state.SkipWithError("font not found");
        return;
    }
    // These point at programs held by the font, so they are good as long as its glyphs are not
    // changed; the loop below just reads them.
    std::vector<const GlyphProgram*> programs;
    for (const std::string& name : f.names)
        programs.push_back(f.font->FindGlyphProgram(name));
    GlyphRenderer renderer(f.record, *f.font);
    OutlineBuffer buffer;
    int flatness = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (const GlyphProgram* p : programs)
            renderer.RenderProgram(f.record, buffer, flatness, 0, *p);
        benchmark::DoNotOptimize(buffer.Points.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(programs.size()));
}
BENCHMARK(FlattenProgramsWithGlyphRenderer)->Arg(10)->Arg(40);

// The four callbacks add one to the int64_t passed as user, and return 0 because any other value
// would end FreeType's walk of the outline.
int MoveTo(const FT_Vector*, void* user) {
    ++*static_cast<int64_t*>(user);
    return 0;
}
int LineTo(const FT_Vector*, void* user) {
    ++*static_cast<int64_t*>(user);
    return 0;
}
int ConicTo(const FT_Vector*, const FT_Vector*, void* user) {
    ++*static_cast<int64_t*>(user);
    return 0;
}
int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user) {
    ++*static_cast<int64_t*>(user);
    return 0;
}

void LoadAndWalkWithFreeType(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.face) {
        state.SkipWithError("font not found");
        return;
    }
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    int64_t segments = 0;
    // This walk goes by glyph index over the whole face, so its items are counted by num_glyphs
    // and not by the list of names.
    FT_Long glyphs = f.face->num_glyphs;
    for (auto _ : state) {
        for (FT_Long i = 0; i < glyphs; ++i) {
            // Unscaled loading gives the outline in font units. It stays in the face's slot until
            // the next load, so it is walked at once.
            if (FT_Load_Glyph(f.face, static_cast<FT_UInt>(i),
                              FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
                FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &segments);
        }
    }
    benchmark::DoNotOptimize(segments);
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(LoadAndWalkWithFreeType);

} // namespace
