// Speed of Remove Overlaps over every glyph of a URW font with 1, 2, 4 or 8
// copies of its path, each copy moved by another (37, 23) units, the
// overlaps of the whole character removed (1: the glyph alone, which has no
// crossings). Figures are per glyph; bench/compare_overlaps.sh runs
// FontForge's removeOverlap() on the same doubled glyphs.
#include "document/path_editing.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"
#include "outline/curve_command.h"
#include "outline/line_commands.h"
#include "outline/moveto_command.h"
#include "outline/remove_overlaps.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// FreeType opens the font and hands over its plain charstrings, which are rebuilt as GlyphPrograms
// and read into one EditRecord per glyph. That reading happens once per font path and is kept in a
// static map. The timed loop then clones a glyph's commands into a shared work record, adds the
// moved copies, runs OverlapRemover on it and frees the list, so the kept glyphs stay as they were
// read. Laying the copies and freeing them are part of the time measured.
const char* const kRoman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
const char* const kSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

// Asks twice: with no buffer FreeType returns the size needed, then the second call fills a vector
// of that size. A missing value gives a size of zero or less and so an empty vector.
std::vector<uint8_t> PsValue(FT_Face face, PS_Dict_Keys key, FT_UInt index) {
    FT_Long n = FT_Get_PS_Font_Value(face, key, index, nullptr, 0);
    std::vector<uint8_t> v(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        FT_Get_PS_Font_Value(face, key, index, v.data(), n);
    return v;
}

// A Type 1 charstring begins with lenIV filler bytes that FreeType has already dropped, so LEN_IV
// zeros are put in front to restore the layout. The size passed on counts them too.
std::unique_ptr<GlyphProgram> Program(const std::string& name, const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> all(LEN_IV, 0);
    all.insert(all.end(), plain.begin(), plain.end());
    auto p = std::make_unique<GlyphProgram>(name, static_cast<int>(all.size()));
    p->LoadProgramBytes(all.data(), static_cast<int>(all.size()));
    return p;
}

// Adds in int and passes the sum through Clamp16 before it is stored. The largest move here is
// copy 7 of 8: (259, 161).
void MovePoint(PointI16& p, int dx, int dy) {
    p.x = Clamp16(p.x + dx);
    p.y = Clamp16(p.y + dy);
}

struct Fixture {
    // Declared before font, which is made from it: members are initialised in this order and
    // destroyed in reverse.
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForNew(record);
    // Each glyph's commands, flex as curves.
    std::vector<std::unique_ptr<EditRecord>> originals;

    explicit Fixture(const char* path) {
        FT_Library lib;
        FT_Face face;
        FT_Init_FreeType(&lib);
        // A font that cannot be opened leaves originals empty, which RemoveOverlaps reports as an
        // error.
        if (FT_New_Face(lib, path, 0, &face) != 0) {
            FT_Done_FreeType(lib);
            return;
        }
        FT_Int subrs = 0, glyphs = 0;
        FT_Get_PS_Font_Value(face, PS_DICT_NUM_SUBRS, 0, &subrs, sizeof subrs);
        FT_Get_PS_Font_Value(face, PS_DICT_NUM_CHAR_STRINGS, 0, &glyphs, sizeof glyphs);
        // The subroutines go in before any glyph is read, because the reader is given this font to
        // resolve the calls in a charstring.
        for (FT_Int i = 0; i < subrs; ++i)
            font->StoreSubr(i, *Program("", PsValue(face, PS_DICT_SUBR, i)));
        for (FT_Int i = 0; i < glyphs; ++i) {
            std::vector<uint8_t> key = PsValue(face, PS_DICT_CHAR_STRING_KEY, i);
            std::string name(key.begin(), key.end());
            // The key's bytes include a terminating zero; assigning through c_str() cuts the name
            // there.
            name = name.c_str();
            auto program = Program(name, PsValue(face, PS_DICT_CHAR_STRING, i));
            auto r = std::make_unique<EditRecord>();
            r->CharacterLoaded = 1;
            CharstringReader reader(*r, font.get());
            reader.ResetCharstringReader();
            // Glyphs that fail to read and composites are left out, so the per-glyph figures cover
            // plain outlines.
            if (reader.ReadCharstring(r->CommandList, *program) != 0 || r->IsCompositeFlag) {
                r->CommandList.FreeAll();
                continue;
            }
            // The conversion works on selected commands, hence the selection around it.
            SelectAllCommands(*r);
            ConvertSelectedFlexToCurves(*r);
            DeselectAllCommands(*r);
            originals.push_back(std::move(r));
        }
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
};

Fixture& Shared(const char* path) {
    static std::map<std::string, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[path];
    if (!f)
        f = std::make_unique<Fixture>(path);
    return *f;
}

// The glyph's path with `copies - 1` further copies, copy k moved by k
// times (37, 23), before the endchar.
void LayCopies(const EditRecord& glyph, int copies, EditRecord& work) {
    for (OutlineCommand* c : glyph.CommandList)
        c->CloneCommand(work.CommandList);
    CommandCollection added;
    for (int k = 1; k < copies; ++k)
        for (OutlineCommand* c : glyph.CommandList) {
            // Hints, the endchar and other commands are not copied. P2 and P3 are moved for curves
            // alone, as the other two kinds use just P0 and P1.
            bool curve = dynamic_cast<CurvetoCommand*>(c);
            if (!curve && !dynamic_cast<MovetoCommand*>(c) && !dynamic_cast<LinetoCommand*>(c))
                continue;
            c->CloneCommand(added);
            OutlineCommand* m = added.back();
            MovePoint(m->P0, 37 * k, 23 * k);
            MovePoint(m->P1, 37 * k, 23 * k);
            if (curve) {
                MovePoint(m->P2, 37 * k, 23 * k);
                MovePoint(m->P3, 37 * k, 23 * k);
            }
        }
    // Inserting at size() - 1 relies on the endchar being the last command of the list. The copies
    // wait in their own list until then, so that position is still the original endchar's.
    work.CommandList.AtInsertAll(work.CommandList.size() - 1, std::move(added));
    for (OutlineCommand* c : work.CommandList)
        c->Owner = &work;
}

void RemoveOverlaps(benchmark::State& state, const char* path) {
    Fixture& f = Shared(path);
    if (f.originals.empty()) {
        state.SkipWithError("font not found");
        return;
    }
    const int copies = static_cast<int>(state.range(0));
    EditRecord work;
    work.CharacterLoaded = 1;
    for (auto _ : state) {
        for (auto& r : f.originals) {
            LayCopies(*r, copies, work);
            bool changed;
            std::string message;
            benchmark::DoNotOptimize(OverlapRemover(work, 0).Run(changed, message));
            // LayCopies appends, so the list has to be empty again before the next glyph.
            work.CommandList.FreeAll();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.originals.size()));
}
void RemoveOverlapsPerGlyph(benchmark::State& state) {
    RemoveOverlaps(state, kRoman);
}
BENCHMARK(RemoveOverlapsPerGlyph)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Every glyph of NimbusSans-Regular with 8 copies: where the cost of many
// overlapping copies shows.
void RemoveOverlapsSans(benchmark::State& state) {
    RemoveOverlaps(state, kSans);
}
BENCHMARK(RemoveOverlapsSans)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
