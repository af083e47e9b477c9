// Pictures from the desktop's clipboard as colour bitmaps: PNG through
// libpng, BMP by our own reader (every field checked against the bytes),
// TIFF through libtiff. Transparent parts become white, the paper of a
// background picture. libtiff is loaded when the first TIFF arrives.
#include "platform/gdi/gdi_internal.h"
#include "platform/services.h"

#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace platform {

namespace {

// Larger pictures are refused before their pixels are made.
constexpr int kMaxSide = 32767;
// 33,554,432 pixels, or 128 MiB at four bytes each. A picture 32767 wide may be 1024 rows high,
// but not 1025.
constexpr int64_t kMaxPixels = int64_t{1} << 25;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows top-down
};

// Takes 64-bit sizes, and tests the sides before multiplying, so the product cannot overflow. The
// reason is written only on refusal.
bool SizeOk(int64_t w, int64_t h, std::string* why) {
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels)
        return true;
    *why = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels, beyond what can be read";
    return false;
}

// Lays a colour over white by its alpha: 255 keeps the colour, 0 gives white. Adding 127 rounds to
// the nearest value: c = 0 with a = 128 gives (32385 + 127) / 255 = 127.
uint32_t OverWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return mix(r) << 16 | mix(g) << 8 | mix(b);
}

// Uses libpng's simplified interface: the first call reads only the header, so the size can be
// refused before any pixel memory is taken. Each way out frees the image's internal state.
bool ReadPng(const std::string& bytes, Picture& out, std::string* why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *why = image.message[0] ? image.message : "libpng cannot be loaded";
        png_image_free(&image);
        return false;
    }
    if (!SizeOk(image.width, image.height, why)) {
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer from it. As the format has no
    // alpha channel, libpng itself blends transparent pixels onto the given background. The row
    // stride of 0 below means tightly packed rows, which the 3 * i indexing relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255}; // what transparent parts are laid on
    if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) {
        *why = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    png_image_free(&image);
    return true;
}

// ---------------------------------------------------------------------------
// BMP: Windows and OS/2 headers; 1, 4, 8, 16, 24 and 32 bits, uncompressed or with bit
// fields.

uint32_t U16(const std::string& b, size_t at) {
    // Little-endian: bytes 34 12 give 0x1234. The casts keep bytes above 0x7F from being
    // sign-extended. Nothing is checked against the length here; callers must have done so.
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
uint32_t U32(const std::string& b, size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// A channel under a bit mask, scaled to 0..255.
uint32_t Channel(uint32_t px, uint32_t mask) {
    // Without this test the loop below would find no set bit to stop at. Example: mask 0x03E0
    // gives shift 5 and max 31, so px 0x0200 is 16 * 255 / 31 = 131.
    if (!mask)
        return 0;
    int shift = 0;
    while (!(mask >> shift & 1))
        ++shift;
    uint32_t max = mask >> shift;
    return ((px & mask) >> shift) * 255 / max;
}

// Checks the headers, then the masks or palette, then the extent of the pixel data, and only then
// allocates and converts. The row loop has no bounds checks of its own and depends on these.
bool ReadBmp(const std::string& b, Picture& out, std::string* why) {
    *why = "the BMP picture is damaged";
    // 26 bytes are the 14-byte file header and the smallest, 12-byte, picture header. This also
    // keeps the subtraction of 14 below from wrapping.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    size_t bits = U32(b, 10);
    size_t headerSize = U32(b, 14);
    if (headerSize < 12 || headerSize > b.size() - 14)
        return false;
    // From here on the header is either 12 bytes or at least 40. In the second case the file
    // reaches byte 54, which covers the fields read up to offset 49.
    bool core = headerSize < 40;
    if (core && headerSize != 12)
        return false;
    int64_t width, height;
    uint32_t bpp, compression = 0, colours = 0;
    if (core) {
        width = U16(b, 18);
        height = static_cast<int16_t>(U16(b, 20));
        bpp = U16(b, 24);
    } else {
        width = static_cast<int32_t>(U32(b, 18));
        height = static_cast<int32_t>(U32(b, 22));
        bpp = U16(b, 28);
        compression = U32(b, 30);
        colours = U32(b, 46);
    }
    // A negative height marks rows stored from the top down. In 64 bits even the lowest 32-bit
    // value can be negated.
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!SizeOk(width, height, why))
        return false;
    *why = "the BMP picture is damaged";
    if (compression == 1 || compression == 2)
        *why = "compressed BMP pictures cannot be read";
    if (compression != 0 && compression != 3)
        return false;
    if (compression == 3 && bpp != 16 && bpp != 32)
        return false;
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    // Without bit fields, 16-bit pixels hold five bits per channel.
    if (bpp == 16)
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (compression == 3) {
        // Both layouts put the masks at file offset 54. A 40-byte header does not count them in
        // its size, hence the separate length check.
        size_t at = 14 + 40; // after a 40-byte header, or inside a longer one
        if (at + 12 > b.size())
            return false;
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(b, at + 4 * static_cast<size_t>(i));
    }
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        if (bpp != 1 && bpp != 4 && bpp != 8)
            return false;
        size_t max = size_t{1} << bpp;
        // A colour count of 0 means a full palette. The count is compared with the maximum before
        // it takes part in the length check.
        size_t n = colours ? colours : max;
        size_t entry = core ? 3 : 4;
        size_t at = 14 + headerSize;
        if (n > max || at + n * entry > b.size())
            return false;
        // The table has its full size even when the file supplies fewer colours, so every index a
        // pixel can hold is valid; the missing entries are black.
        palette.assign(max, 0);
        for (size_t i = 0; i < n; ++i) {
            size_t p = at + i * entry;
            palette[i] = uint32_t{static_cast<uint8_t>(b[p + 2])} << 16 |
                         uint32_t{static_cast<uint8_t>(b[p + 1])} << 8 | static_cast<uint8_t>(b[p]);
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
    // so 32 bytes for 30 of data.
    size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    // The offset is tested first, so the subtraction cannot wrap.
    if (bits > b.size() || stride * static_cast<size_t>(height) > b.size() - bits)
        return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int64_t y = 0; y < height; ++y) {
        // The output runs top-down, so for a bottom-up file y = 0 reads the last stored row.
        const auto* row = reinterpret_cast<const uint8_t*>(b.data()) + bits +
                          stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int64_t x = 0; x < width; ++x) {
            if (bpp <= 8) {
                size_t bit = static_cast<size_t>(x) * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8
                // and takes byte 1 shifted by 4; x = 3 starts at bit 12 and takes the same byte
                // unshifted.
                uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                dst[x] = palette[index];
            } else if (bpp == 24) {
                const uint8_t* p = row + 3 * x;
                dst[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
            } else {
                const uint8_t* p = row + (bpp / 8) * x;
                uint32_t px = bpp == 16 ? uint32_t{p[0]} | uint32_t{p[1]} << 8
                                        : uint32_t{p[0]} | uint32_t{p[1]} << 8 |
                                              uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
                dst[x] = Channel(px, masks[0]) << 16 | Channel(px, masks[1]) << 8 |
                         Channel(px, masks[2]);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// TIFF through libtiff, read from memory.

struct TiffApi {
    // The types are taken from the header's declarations, so the looked-up pointers keep the right
    // signatures without linking to the library.
    decltype(&TIFFClientOpen) ClientOpen = nullptr;
    decltype(&TIFFGetField) GetField = nullptr;
    decltype(&TIFFReadRGBAImageOriented) ReadRGBAImageOriented = nullptr;
    decltype(&TIFFClose) Close = nullptr;
};

const TiffApi* Tiff() {
    // Runs once. A missing library or function is remembered too: later calls return nullptr
    // without trying again.
    static const TiffApi* api = []() -> const TiffApi* {
        void* lib = dlopen("libtiff.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return nullptr;
        static TiffApi a;
        a.ClientOpen = reinterpret_cast<decltype(a.ClientOpen)>(dlsym(lib, "TIFFClientOpen"));
        a.GetField = reinterpret_cast<decltype(a.GetField)>(dlsym(lib, "TIFFGetField"));
        a.ReadRGBAImageOriented = reinterpret_cast<decltype(a.ReadRGBAImageOriented)>(
            dlsym(lib, "TIFFReadRGBAImageOriented"));
        a.Close = reinterpret_cast<decltype(a.Close)>(dlsym(lib, "TIFFClose"));
        return a.ClientOpen && a.GetField && a.ReadRGBAImageOriented && a.Close ? &a : nullptr;
    }();
    return api;
}

// The stream libtiff reads from. It only borrows the bytes, so both must outlive the open TIFF.
struct Memory {
    const std::string* bytes;
    uint64_t at = 0;
};

// Gives at most what is left; at or past the end it returns 0, which libtiff sees as a short read.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    uint64_t size = m->bytes->size();
    if (n < 0 || m->at >= size)
        return 0;
    uint64_t k = std::min<uint64_t>(static_cast<uint64_t>(n), size - m->at);
    std::memcpy(buf, m->bytes->data() + m->at, k);
    m->at += k;
    return static_cast<tmsize_t>(k);
}
tmsize_t MemWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
// The offset is unsigned, so a step back arrives as a huge number and wraps to the right place: -4
// from the end gives size - 4. A position past the end is accepted here and stopped in MemRead.
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes->size() : 0;
    m->at = base + off;
    return m->at;
}
int MemClose(thandle_t) {
    return 0;
}
toff_t MemSize(thandle_t h) {
    return static_cast<Memory*>(h)->bytes->size();
}
// 0 says that the data cannot be mapped, which leaves libtiff with the read and seek callbacks.
int MemMap(thandle_t, void**, toff_t*) {
    return 0;
}
void MemUnmap(thandle_t, void*, toff_t) {}

bool ReadTiff(const std::string& bytes, Picture& out, std::string* why) {
    const TiffApi* t = Tiff();
    if (!t) {
        *why = "libtiff cannot be loaded";
        return false;
    }
    *why = "the TIFF picture cannot be read";
    Memory m{&bytes};
    TIFF* tif = t->ClientOpen("clipboard", "rm", &m, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                              MemMap, MemUnmap);
    if (!tif)
        return false;
    uint32_t w = 0, h = 0;
    // The size is checked before the raster is allocated. If SizeOk refuses, its reason replaces
    // the general one.
    bool ok = t->GetField(tif, TIFFTAG_IMAGEWIDTH, &w) == 1 &&
              t->GetField(tif, TIFFTAG_IMAGELENGTH, &h) == 1 && SizeOk(w, h, why);
    std::vector<uint32_t> raster;
    if (ok) {
        raster.resize(static_cast<size_t>(w) * h);
        // Asks for rows from the top down, as Picture keeps them. The final 0 tells libtiff not to
        // stop at the first decoding error.
        ok = t->ReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
    }
    // Closed before the result is looked at, so success and failure both release it while the
    // stream still exists.
    t->Close(tif);
    if (!ok)
        return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.pixels.resize(raster.size());
    for (size_t i = 0; i < raster.size(); ++i) {
        uint32_t p = raster[i];
        out.pixels[i] = OverWhite(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p), TIFFGetA(p));
    }
    return true;
}

} // namespace

// Chooses the reader by the exact type string. The readers write their reason without testing the
// pointer, so they get a local string and the caller may pass null.
HBITMAP PictureToBitmap(const std::string& bytes, const std::string& type, std::string* why) {
    std::string reason;
    Picture picture;
    bool ok = type == "image/png"   ? ReadPng(bytes, picture, &reason)
              : type == "image/bmp" ? ReadBmp(bytes, picture, &reason)
              : type == "image/tiff"
                  ? ReadTiff(bytes, picture, &reason)
                  : (reason = "pictures of type " + type + " cannot be read", false);
    if (!ok) {
        if (why)
            *why = reason;
        return 0;
    }
    HBITMAP bitmap = gdi::NewBitmap(picture.width, picture.height, false);
    // Picture and bitmap use the same pixel layout, so the buffer is moved in rather than copied.
    if (gdi::Object* o = gdi::GetObj(bitmap, OBJ_BITMAP))
        o->bitmap.pixels = std::move(picture.pixels);
    return bitmap;
}

} // namespace platform
