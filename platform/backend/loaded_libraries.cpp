// FreeType, fontconfig and libpng loaded when first used. A program that
// never draws text or writes a screenshot (the command-line tools) does not
// pay for mapping and relocating them, and their dependencies, at start-up.
// The functions below stand in for the libraries' own: they are hidden in
// this library, so the platform's calls bind to them while a program that
// links a library itself still gets the library's function.
// The C library's headers come first, outside the hidden region, so that
// only the three libraries' own declarations are hidden.
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <mutex>

// FreeType marks its functions visible by default; without that mark they
// take the hidden visibility of the region.
#include <freetype/config/public-macros.h>
#undef FT_PUBLIC_FUNCTION_ATTRIBUTE
#define FT_PUBLIC_FUNCTION_ATTRIBUTE

#pragma GCC visibility push(hidden)
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <png.h>
#pragma GCC visibility pop

namespace {

struct Library {
    const char* soname;
    void* handle = nullptr;
    std::once_flag opened;
};

Library freetype{"libfreetype.so.6", nullptr, {}};
Library fontconfig{"libfontconfig.so.1", nullptr, {}};
Library libpng{"libpng16.so.16", nullptr, {}};

// The library's function `name`, or null when the library or the function
// is missing (the callers then see their usual failure result).
template <typename F> F Resolve(Library& lib, const char* name) {
    static_assert(sizeof(F) == sizeof(void*));
    std::call_once(lib.opened, [&lib] { lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL); });
    return lib.handle ? reinterpret_cast<F>(dlsym(lib.handle, name)) : nullptr;
}

// Defines the stand-in for `name`: the library's function is looked up once
// (thread-safe as any function-local static) and called with the arguments;
// `fail` is returned when it is missing.
#define FORWARD(lib, name, fail, args)                                                             \
    static auto real = Resolve<decltype(&name)>(lib, #name);                                       \
    if (real == nullptr) {                                                                         \
        return fail;                                                                               \
    }                                                                                              \
    return real args

constexpr FT_Error kNoFreeType = FT_Err_Cannot_Open_Resource;

} // namespace

#pragma GCC visibility push(hidden)
extern "C" {

// FreeType.
FT_Error FT_Init_FreeType(FT_Library* library) {
    if (library != nullptr) {
        *library = nullptr;
    }
    FORWARD(freetype, FT_Init_FreeType, kNoFreeType, (library));
}
FT_Error FT_Done_FreeType(FT_Library library) {
    FORWARD(freetype, FT_Done_FreeType, kNoFreeType, (library));
}
FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face) {
    FORWARD(freetype, FT_New_Face, kNoFreeType, (library, path, index, face));
}
FT_Error FT_Done_Face(FT_Face face) {
    FORWARD(freetype, FT_Done_Face, kNoFreeType, (face));
}
FT_Error FT_Set_Pixel_Sizes(FT_Face face, FT_UInt width, FT_UInt height) {
    FORWARD(freetype, FT_Set_Pixel_Sizes, kNoFreeType, (face, width, height));
}
FT_Error FT_Select_Size(FT_Face face, FT_Int strike) {
    FORWARD(freetype, FT_Select_Size, kNoFreeType, (face, strike));
}
FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
    FORWARD(freetype, FT_Load_Glyph, kNoFreeType, (face, glyph, flags));
}
FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong code) {
    FORWARD(freetype, FT_Get_Char_Index, 0, (face, code));
}
void* FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) {
    FORWARD(freetype, FT_Get_Sfnt_Table, nullptr, (face, tag));
}

// fontconfig.
FcBool FcInit(void) {
    FORWARD(fontconfig, FcInit, FcFalse, ());
}
void FcFini(void) {
    FORWARD(fontconfig, FcFini, , ());
}
FcPattern* FcPatternCreate(void) {
    FORWARD(fontconfig, FcPatternCreate, nullptr, ());
}
void FcPatternDestroy(FcPattern* p) {
    FORWARD(fontconfig, FcPatternDestroy, , (p));
}
FcBool FcPatternAddInteger(FcPattern* p, const char* object, int i) {
    FORWARD(fontconfig, FcPatternAddInteger, FcFalse, (p, object, i));
}
FcBool FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) {
    FORWARD(fontconfig, FcPatternAddString, FcFalse, (p, object, s));
}
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) {
    FORWARD(fontconfig, FcPatternGetString, FcResultNoMatch, (p, object, n, s));
}
FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int n, int* i) {
    FORWARD(fontconfig, FcPatternGetInteger, FcResultNoMatch, (p, object, n, i));
}
int FcWeightFromOpenType(int weight) {
    FORWARD(fontconfig, FcWeightFromOpenType, FC_WEIGHT_REGULAR, (weight));
}
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) {
    FORWARD(fontconfig, FcConfigSubstitute, FcFalse, (config, p, kind));
}
void FcDefaultSubstitute(FcPattern* p) {
    FORWARD(fontconfig, FcDefaultSubstitute, , (p));
}
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
    if (result != nullptr) {
        *result = FcResultNoMatch;
    }
    FORWARD(fontconfig, FcFontMatch, nullptr, (config, p, result));
}

// libpng. Nothing is called on a null write structure, which is what its
// creation gives without the library.
png_structp png_create_write_struct(png_const_charp version, png_voidp error, png_error_ptr onError,
                                    png_error_ptr onWarning) {
    FORWARD(libpng, png_create_write_struct, nullptr, (version, error, onError, onWarning));
}
png_infop png_create_info_struct(png_const_structrp png) {
    FORWARD(libpng, png_create_info_struct, nullptr, (png));
}
void png_destroy_write_struct(png_structpp png, png_infopp info) {
    FORWARD(libpng, png_destroy_write_struct, , (png, info));
}
jmp_buf* png_set_longjmp_fn(png_structrp png, png_longjmp_ptr jump, size_t size) {
    FORWARD(libpng, png_set_longjmp_fn, nullptr, (png, jump, size));
}
void png_init_io(png_structrp png, png_FILE_p file) {
    FORWARD(libpng, png_init_io, , (png, file));
}
void png_set_IHDR(png_const_structrp png, png_inforp info, png_uint_32 width, png_uint_32 height,
                  int depth, int colour, int interlace, int compression, int filter) {
    FORWARD(libpng, png_set_IHDR, ,
            (png, info, width, height, depth, colour, interlace, compression, filter));
}
void png_write_info(png_structrp png, png_const_inforp info) {
    FORWARD(libpng, png_write_info, , (png, info));
}
void png_write_row(png_structrp png, png_const_bytep row) {
    FORWARD(libpng, png_write_row, , (png, row));
}
void png_write_end(png_structrp png, png_inforp info) {
    FORWARD(libpng, png_write_end, , (png, info));
}

// libpng's simplified reading (pictures from the clipboard). Without the
// library the image reports a failure.
int png_image_begin_read_from_memory(png_imagep image, png_const_voidp memory, size_t size) {
    FORWARD(libpng, png_image_begin_read_from_memory, 0, (image, memory, size));
}
int png_image_finish_read(png_imagep image, png_const_colorp background, void* buffer,
                          png_int_32 rowStride, void* colormap) {
    FORWARD(libpng, png_image_finish_read, 0, (image, background, buffer, rowStride, colormap));
}
void png_image_free(png_imagep image) {
    FORWARD(libpng, png_image_free, , (image));
}

} // extern "C"
#pragma GCC visibility pop
