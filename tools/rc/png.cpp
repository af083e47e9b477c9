// PNG pictures for BITMAP statements, converted at build time.
#include "tools/rc/script.h"

#include <cstdio>
#include <png.h>

namespace rc {

// Decodes a PNG into 0x00RRGGBB pixels, top row first. Fail throws instead of returning, so the
// file and the libpng structs have to be released before it is called. Only the size and the
// pixels are set here, not the palette and indices that an inline bitmap also gets.
void ReadPng(const std::string& path, const Where& where, platform::BitmapResource& bitmap) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        Fail(where, "cannot open the picture " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        std::fclose(f);
        Fail(where, "out of memory reading " + path);
    }
    std::vector<png_byte> rows;
    // No error callbacks were given above, so libpng reports a failure in any later call by
    // jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        Fail(where, "the picture " + path + " is not a readable PNG");
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > 4096 || h > 4096) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        Fail(where, "the picture " + path + " must be 1..4096 pixels each way");
    }
    // Everything becomes 8-bit RGB; an alpha channel is dropped.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t stride = png_get_rowbytes(png, info);
    // The packing loop below steps three bytes per pixel and relies on this.
    if (stride != static_cast<size_t>(w) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        Fail(where, "unexpected pixel layout in " + path);
    }
    rows.resize(stride * h);
    std::vector<png_bytep> pointers(h);
    for (png_uint_32 y = 0; y < h; ++y)
        pointers[y] = rows.data() + y * stride;
    png_read_image(png, pointers.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    bitmap.width = static_cast<int>(w);
    bitmap.height = static_cast<int>(h);
    bitmap.pixels.resize(static_cast<size_t>(w) * h);
    // The bytes 12 34 56 (hex) become 0x123456.
    for (size_t i = 0; i < bitmap.pixels.size(); ++i)
        bitmap.pixels[i] =
            (uint32_t(rows[i * 3]) << 16) | (uint32_t(rows[i * 3 + 1]) << 8) | rows[i * 3 + 2];
}

} // namespace rc
