// The glyphs of a Type 1 font as FreeType reads them: unhinted outlines in
// font units, their 1-bit rasters, and the comparisons the batch tests make
// with them. Nothing here shares code with the program.
#pragma once

#include "tests/exchange/outline_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tessaril_test {

struct FtGlyph {
    FtOutline Outline;
    long Advance = 0; // font units
};

// Every glyph of the font by name (FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
// empty when FreeType cannot open the font. Glyphs it cannot load are left out.
inline std::map<std::string, FtGlyph> FtGlyphs(const std::filesystem::path& font) {
    std::map<std::string, FtGlyph> glyphs;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return glyphs;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, font.c_str(), 0, &face) == 0) {
        char name[64];
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            if (FT_Get_Glyph_Name(face, FT_UInt(g), name, sizeof name) != 0 ||
                FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
                continue;
            const FT_Outline& o = face->glyph->outline;
            FtGlyph& out = glyphs[name];
            out.Advance = face->glyph->metrics.horiAdvance;
            out.Outline.points.assign(o.points, o.points + o.n_points);
            out.Outline.tags.assign(o.tags, o.tags + o.n_points);
            out.Outline.ends.assign(o.contours, o.contours + o.n_contours);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return glyphs;
}

// The exact box of the outline (curves at their extremes), font units.
struct FtBox {
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Top - Bottom; }
};

inline FtBox BoxOf(const FtOutline& o) {
    FtOutlineCopy copy(o);
    FT_BBox b{};
    FT_Outline_Get_BBox(&copy.outline, &b);
    return {double(b.xMin), double(b.yMin), double(b.xMax), double(b.yMax)};
}

// A glyph filled at `scale` pixels per unit, with a margin of `margin`
// pixels around the box `frame` (font units); rows top first.
struct Raster {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels; // 1 = ink, one byte a pixel
    int Ink() const {
        int n = 0;
        for (uint8_t p : Pixels)
            n += p;
        return n;
    }
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height && Pixels[size_t(y) * Width + x];
    }
};

inline Raster RasterOf(const FtOutline& o, double scale, const FtBox& frame, int margin = 2) {
    Raster r;
    r.Width = int(std::ceil(frame.Width() * scale)) + 2 * margin;
    r.Height = int(std::ceil(frame.Height() * scale)) + 2 * margin;
    const std::vector<uint8_t> bits = RasterizeOutline(
        o, scale, margin - frame.Left * scale, margin - frame.Bottom * scale, r.Width, r.Height);
    r.Pixels.resize(size_t(r.Width) * r.Height);
    const int pitch = (r.Width + 7) / 8;
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x)
            r.Pixels[size_t(y) * r.Width + x] =
                (bits[size_t(y) * pitch + x / 8] >> (7 - x % 8)) & 1;
    return r;
}

// The largest distance, in font units, between a point of `a` and the point
// of `b` with the same index; -1 when the two have other point or contour
// counts.
inline double LargestPointDistance(const FtOutline& a, const FtOutline& b) {
    if (a.points.size() != b.points.size() || a.ends != b.ends)
        return -1;
    double worst = 0;
    for (size_t i = 0; i < a.points.size(); ++i)
        worst = std::max(worst, std::hypot(double(a.points[i].x - b.points[i].x),
                                           double(a.points[i].y - b.points[i].y)));
    return worst;
}

} // namespace tessaril_test
