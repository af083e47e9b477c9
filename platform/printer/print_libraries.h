// cairo and libcups, opened when the first job or printer list needs them, so
// that a program that never prints does not load them and a machine without
// CUPS still prints to PDF files. Only the entry points we call are looked up.
#pragma once

#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>
#include <cups/cups.h>

namespace platform::printer {

#define PRINT_API(name) decltype(&::name) name = nullptr

struct CairoApi {
    PRINT_API(cairo_pdf_surface_create_for_stream);
    PRINT_API(cairo_pdf_surface_set_metadata);
    PRINT_API(cairo_surface_finish);
    PRINT_API(cairo_surface_destroy);
    PRINT_API(cairo_surface_status);
    PRINT_API(cairo_create);
    PRINT_API(cairo_destroy);
    PRINT_API(cairo_status);
    PRINT_API(cairo_show_page);
    PRINT_API(cairo_save);
    PRINT_API(cairo_restore);
    PRINT_API(cairo_scale);
    PRINT_API(cairo_translate);
    PRINT_API(cairo_new_path);
    PRINT_API(cairo_new_sub_path);
    PRINT_API(cairo_move_to);
    PRINT_API(cairo_line_to);
    PRINT_API(cairo_close_path);
    PRINT_API(cairo_rectangle);
    PRINT_API(cairo_arc);
    PRINT_API(cairo_set_source_rgb);
    PRINT_API(cairo_set_fill_rule);
    PRINT_API(cairo_set_line_width);
    PRINT_API(cairo_set_line_cap);
    PRINT_API(cairo_set_line_join);
    PRINT_API(cairo_set_dash);
    PRINT_API(cairo_fill_preserve);
    PRINT_API(cairo_stroke);
    PRINT_API(cairo_fill);
    PRINT_API(cairo_select_font_face);
    PRINT_API(cairo_set_font_size);
    PRINT_API(cairo_font_extents);
    PRINT_API(cairo_text_extents);
    PRINT_API(cairo_show_text);
    PRINT_API(cairo_debug_reset_static_data);
};

struct CupsApi {
    PRINT_API(cupsGetDests);
    PRINT_API(cupsFreeDests);
    PRINT_API(cupsPrintFile);
    PRINT_API(cupsLastErrorString);
    PRINT_API(cupsCopyDestInfo);
    PRINT_API(cupsFreeDestInfo);
    PRINT_API(cupsGetDestMediaCount);
    PRINT_API(cupsGetDestMediaByIndex);
};

#undef PRINT_API

// The libraries' entry points, or null when the library (or one of the
// entry points) is missing.
const CairoApi* Cairo();
const CupsApi* Cups();
void HideCups(bool hidden);

} // namespace platform::printer
