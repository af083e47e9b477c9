// Fills a Type1Font with the charstrings and subroutines FreeType reads from
// a PFB (decrypted, lenIV bytes removed), so that the renderer can be
// compared with FreeType's own outline of the same glyph.
#pragma once

#include "font/glyph_program.h"
#include "font/type1_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H

#include <memory>
#include <string>
#include <vector>

namespace tessaril_test {

// A program in our form: four leading bytes, then the plain charstring.
inline std::unique_ptr<GlyphProgram> ProgramFromPlain(const std::string& name,
                                                      const std::vector<uint8_t>& plain) {
    auto p = std::make_unique<GlyphProgram>(name, static_cast<int>(plain.size()) + LEN_IV);
    std::vector<uint8_t> all(LEN_IV, 0);
    all.insert(all.end(), plain.begin(), plain.end());
    p->LoadProgramBytes(all.data(), static_cast<int>(all.size()));
    return p;
}

inline std::vector<uint8_t> PsValue(FT_Face face, PS_Dict_Keys key, FT_UInt index) {
    FT_Long n = FT_Get_PS_Font_Value(face, key, index, nullptr, 0);
    if (n <= 0)
        return {};
    std::vector<uint8_t> v(static_cast<size_t>(n));
    FT_Get_PS_Font_Value(face, key, index, v.data(), n);
    return v;
}

// The glyph names in FreeType's glyph order; empty when the file is not read.
inline std::vector<std::string> FillFontFromFreeType(FT_Face face, Type1Font& font) {
    std::vector<std::string> names;
    FT_Int subrs = 0, glyphs = 0;
    FT_Get_PS_Font_Value(face, PS_DICT_NUM_SUBRS, 0, &subrs, sizeof subrs);
    FT_Get_PS_Font_Value(face, PS_DICT_NUM_CHAR_STRINGS, 0, &glyphs, sizeof glyphs);
    for (FT_Int i = 0; i < subrs; ++i)
        font.StoreSubr(i, *ProgramFromPlain("", PsValue(face, PS_DICT_SUBR, i)));
    for (FT_Int i = 0; i < glyphs; ++i) {
        std::vector<uint8_t> key = PsValue(face, PS_DICT_CHAR_STRING_KEY, i);
        std::string name(key.begin(), key.end());
        name = name.c_str(); // the value carries its terminator
        std::vector<uint8_t> cs = PsValue(face, PS_DICT_CHAR_STRING, i);
        if (font.StoreGlyph(name, *ProgramFromPlain(name, cs), false) == 0)
            names.push_back(name);
        else
            names.push_back(""); // beyond the font's glyph table
    }
    return names;
}

} // namespace tessaril_test
