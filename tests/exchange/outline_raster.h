// An outline in FreeType's form (points in font units, tags, contour ends)
// filled by FreeType into a 1-bit picture: what the exchange tests compare
// their pictures and imported outlines with.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdint>
#include <vector>

namespace tessaril_test {

struct FtOutline {
    std::vector<FT_Vector> points; // font units
    std::vector<char> tags;
    std::vector<short> ends;
};

// A copy of an outline as FreeType's outline functions take it (they may
// change the points).
struct FtOutlineCopy {
    explicit FtOutlineCopy(const FtOutline& o) : points(o.points), tags(o.tags), ends(o.ends) {
        outline.n_points = short(points.size());
        outline.n_contours = short(ends.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = ends.data();
    }
    FtOutlineCopy(const FtOutlineCopy&) = delete;
    FtOutlineCopy& operator=(const FtOutlineCopy&) = delete;

    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    FT_Outline outline{};
};

// Rows of (w + 7) / 8 bytes, the most significant bit leftmost, the top row
// first; a point p lands at p * scale + (dx, dy) pixels, y up.
inline std::vector<uint8_t> RasterizeOutline(const FtOutline& o, double scale, double dx, double dy,
                                             int w, int h) {
    FtOutlineCopy copy(o);
    for (FT_Vector& p : copy.points) {
        p.x = FT_Pos(std::lround((double(p.x) * scale + dx) * 64));
        p.y = FT_Pos(std::lround((double(p.y) * scale + dy) * 64));
    }
    std::vector<uint8_t> buffer(size_t(w + 7) / 8 * h, 0);
    FT_Bitmap bm{};
    bm.rows = unsigned(h);
    bm.width = unsigned(w);
    bm.pitch = (w + 7) / 8;
    bm.buffer = buffer.data();
    bm.pixel_mode = FT_PIXEL_MODE_MONO;
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Outline_Get_Bitmap(lib, &copy.outline, &bm);
    FT_Done_FreeType(lib);
    return buffer;
}

} // namespace tessaril_test
