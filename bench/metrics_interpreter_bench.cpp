// Speed of the font's charstring metrics interpreter: widths and the
// subroutine scan over a few hundred hand-built glyphs that call nested
// subroutines and seac components.
#include "font/charstring_decoder.h"
#include "font/charstring_encoder.h"
#include "font/type1_font.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// One static BenchFont is built in memory on the first call of Font() and serves both benchmarks,
// so building it stays outside the timed loops. A single CharstringEncoder writes all its
// programs: operands go in before their operator, then Encode() turns the result into a
// GlyphProgram and clears the encoder for the next. Subroutines are stored first, then the glyphs
// that call them. One benchmark sums widths asked for by glyph name, the other rescans the glyphs
// by index.
constexpr int kGlyphs = 400;
constexpr int kSubrs = 60;

// EncodedCount sizes the program, so it is read before ResetEncoder; without the reset the next
// program would begin with these bytes.
std::unique_ptr<GlyphProgram> Encode(CharstringEncoder& e) {
    auto p = std::make_unique<GlyphProgram>("", e.EncodedCount);
    e.StoreEncoded(*p);
    e.ResetEncoder();
    return p;
}

void Line(CharstringEncoder& e, int dx, int dy) {
    e.EncodeNumber(dx);
    e.EncodeNumber(dy);
    e.EncodeOperator(CS_RLINETO);
}

void Curve(CharstringEncoder& e, int k) {
    for (int v : {k, 20, 40, -k, 30, 10})
        e.EncodeNumber(v);
    e.EncodeOperator(CS_RRCURVETO);
}

// A font whose glyphs have stems, moves, lines, curves and three to five
// subroutine calls (each subroutine calls one more), plus seac composites.
struct BenchFont {
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(record);

    BenchFont() {
        CharstringEncoder e;
        for (int i = 0; i < 4; ++i) {
            e.EncodeOperator(CS_RETURN);
            font->StoreSubr(font->SubrCount, *Encode(e));
        }
        for (int n = 4; n < 4 + kSubrs; ++n) {
            for (int k = 0; k < 6; ++k)
                Curve(e, 10 + k + n);
            // A call leads to the next higher index, so there is no cycle, and multiples of three
            // end the chain: 4 calls 5, 5 calls 6, 6 calls none.
            if (n + 1 < 4 + kSubrs && n % 3 != 0) {
                e.EncodeNumber(n + 1);
                e.EncodeOperator(CS_CALLSUBR);
            }
            e.EncodeOperator(CS_RETURN);
            font->StoreSubr(font->SubrCount, *Encode(e));
        }
        for (int g = 0; g < kGlyphs; ++g) {
            const std::string name =
                g < 26 ? std::string(1, char('A' + g)) : "g" + std::to_string(g);
            e.EncodeNumber(20 + g % 50);
            e.EncodeNumber(400 + g);
            e.EncodeOperator(CS_HSBW);
            for (int s = 0; s < 4; ++s) {
                e.EncodeNumber(100 * s);
                e.EncodeNumber(80);
                e.EncodeOperator(s % 2 ? CS_HSTEM : CS_VSTEM);
            }
            e.EncodeNumber(50);
            e.EncodeNumber(0);
            e.EncodeOperator(CS_RMOVETO);
            for (int k = 0; k < 3 + g % 3; ++k) {
                Line(e, 30 + k, -k);
                // Skips the four bare returns and stays within 4 to 63: g = 10, k = 2 gives 96 %
                // 60 = 36, so subroutine 40.
                e.EncodeNumber(4 + (g * 7 + k * 13) % kSubrs);
                e.EncodeOperator(CS_CALLSUBR);
            }
            // seac names its components by character code, so composites start after the letters A
            // to Z are stored: g = 30 puts accent B on base 'A' + 4, an E.
            if (g >= 26 && g % 10 == 0) {
                for (int v : {0, 100, 200, 'A' + g % 26, int('B')})
                    e.EncodeNumber(v);
                e.EncodeOperatorCode(CS_SEAC);
            }
            e.EncodeOperator(CS_CLOSEPATH);
            e.EncodeOperator(CS_ENDCHAR);
            font->StoreGlyph(name, *Encode(e), false);
        }
    }
};

BenchFont& Font() {
    static BenchFont f;
    return f;
}

void BM_GlyphWidths(benchmark::State& state) {
    Type1Font& font = *Font().font;
    for (auto _ : state) {
        // The widths built above run from 400 to 799 and add up to 239800, more than an int16_t
        // holds.
        int total = 0;
        for (int i = 0; i < font.GlyphCount; ++i) {
            int16_t w, sb;
            font.GetGlyphMetrics(font.GlyphAt(i)->ProgramName, w, sb);
            total += w;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_GlyphWidths);

void BM_RescanAllGlyphs(benchmark::State& state) {
    Type1Font& font = *Font().font;
    for (auto _ : state) {
        for (int i = 0; i < font.GlyphCount; ++i)
            font.RescanGlyph(i);
        benchmark::DoNotOptimize(font.GlyphAt(0)->CalledSubrCount());
    }
    state.SetItemsProcessed(state.iterations() * font.GlyphCount);
}
BENCHMARK(BM_RescanAllGlyphs);

} // namespace

BENCHMARK_MAIN();
