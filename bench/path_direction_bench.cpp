// Speed of Correct Path Directions: every glyph of a URW font with every
// path reversed, its directions corrected. Figures are per glyph.
#include "document/path_direction.h"
#include "document/path_editing.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H

#include <memory>
#include <string>
#include <vector>

namespace {

// The font is read once through FreeType into a static set of records whose paths are then
// reversed, so that the correction has work to do. The timed loop clones one glyph at a time into
// a work record, corrects the clone and frees it. Cloning matters: correcting the kept glyphs
// themselves would leave later passes with paths already put right.
const char* const kFont = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

// The first call, with no buffer, returns the size and the second fills the vector; an absent
// value gives an empty one.
std::vector<uint8_t> PsValue(FT_Face face, PS_Dict_Keys key, FT_UInt index) {
    FT_Long n = FT_Get_PS_Font_Value(face, key, index, nullptr, 0);
    std::vector<uint8_t> v(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        FT_Get_PS_Font_Value(face, key, index, v.data(), n);
    return v;
}

// Each glyph read into its own record with its paths reversed.
struct ReversedGlyphs {
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForNew(record);
    std::vector<std::unique_ptr<EditRecord>> glyphs;

    ReversedGlyphs() {
        FT_Library lib;
        FT_Face face;
        FT_Init_FreeType(&lib);
        if (FT_New_Face(lib, kFont, 0, &face) != 0) {
            FT_Done_FreeType(lib);
            return;
        }
        FT_Int subrs = 0, count = 0;
        FT_Get_PS_Font_Value(face, PS_DICT_NUM_SUBRS, 0, &subrs, sizeof subrs);
        FT_Get_PS_Font_Value(face, PS_DICT_NUM_CHAR_STRINGS, 0, &count, sizeof count);
        // Puts LEN_IV zero bytes before the plain charstring, in place of the filler bytes that
        // FreeType strips from a Type 1 charstring.
        auto program = [](const std::vector<uint8_t>& plain) {
            std::vector<uint8_t> all(LEN_IV, 0);
            all.insert(all.end(), plain.begin(), plain.end());
            auto p = std::make_unique<GlyphProgram>("", static_cast<int>(all.size()));
            p->LoadProgramBytes(all.data(), static_cast<int>(all.size()));
            return p;
        };
        // Stored before the glyphs are read, since their charstrings may call these subroutines.
        for (FT_Int i = 0; i < subrs; ++i)
            font->StoreSubr(i, *program(PsValue(face, PS_DICT_SUBR, i)));
        for (FT_Int i = 0; i < count; ++i) {
            auto r = std::make_unique<EditRecord>();
            r->CharacterLoaded = 1;
            CharstringReader reader(*r, font.get());
            reader.ResetCharstringReader();
            // A glyph that fails to read has its partial command list freed and is not counted in
            // the figures.
            if (reader.ReadCharstring(r->CommandList,
                                      *program(PsValue(face, PS_DICT_CHAR_STRING, i))) != 0) {
                r->CommandList.FreeAll();
                continue;
            }
            // The reversal acts on the selection, so the whole glyph is selected for it and
            // deselected before it is kept.
            SelectAllCommands(*r);
            ReverseSelectedPaths(*r, 0);
            DeselectAllCommands(*r);
            glyphs.push_back(std::move(r));
        }
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
};

void CorrectPathDirectionsPerGlyph(benchmark::State& state) {
    // The benchmark library may call this function several times while it settles the iteration
    // count; the static keeps the font from being read again.
    static ReversedGlyphs f;
    if (f.glyphs.empty()) {
        state.SkipWithError("font not found");
        return;
    }
    EditRecord work;
    work.CharacterLoaded = 1;
    for (auto _ : state) {
        for (auto& r : f.glyphs) {
            for (OutlineCommand* c : r->CommandList)
                c->CloneCommand(work.CommandList);
            // The clones belong to the work record from here on, so their Owner is set to it
            // before the correction runs.
            for (OutlineCommand* c : work.CommandList)
                c->Owner = &work;
            benchmark::DoNotOptimize(FixPathDirections(work, 0));
            work.CommandList.FreeAll();
        }
    }
    // Items are glyphs, so 10 passes over 800 glyphs count as 8000.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.glyphs.size()));
}
BENCHMARK(CorrectPathDirectionsPerGlyph)->Unit(benchmark::kMillisecond);

} // namespace
