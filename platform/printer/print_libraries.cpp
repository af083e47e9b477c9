// Opens cairo and libcups with dlopen and looks their entry points up by name.
#include "platform/printer/print_libraries.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace platform::printer {
namespace {

// Each getter opens its library once, fills a static table of function pointers and answers that
// table, or nullptr when the library or any one name is missing. The call_once makes concurrent
// first callers wait for the finished table, and a failed load is not tried again. The hidden flag
// stands apart from this and is read on every call to Cups.
std::atomic<bool> cupsHidden{false};

// A null `lib` skips dlsym, which could take a null handle as a request to search the libraries
// already loaded.
template <class F> bool Look(void* lib, const char* name, F& slot) {
    slot = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    return slot != nullptr;
}

// Look stands left of && so that it runs even after an earlier failure and every slot gets a
// value; one miss keeps `ok` false for good.
#define LOOK(api, lib, name) ok = Look(lib, #name, api.name) && ok

} // namespace

const CairoApi* Cairo() {
    static CairoApi api;
    static bool ok = true;
    static std::once_flag once;
    std::call_once(once, [] {
        // The handle is never closed, because the table's pointers lead into the library until the
        // process ends.
        void* lib = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
        LOOK(api, lib, cairo_pdf_surface_create_for_stream);
        LOOK(api, lib, cairo_pdf_surface_set_metadata);
        LOOK(api, lib, cairo_surface_finish);
        LOOK(api, lib, cairo_surface_destroy);
        LOOK(api, lib, cairo_surface_status);
        LOOK(api, lib, cairo_create);
        LOOK(api, lib, cairo_destroy);
        LOOK(api, lib, cairo_status);
        LOOK(api, lib, cairo_show_page);
        LOOK(api, lib, cairo_save);
        LOOK(api, lib, cairo_restore);
        LOOK(api, lib, cairo_scale);
        LOOK(api, lib, cairo_translate);
        LOOK(api, lib, cairo_new_path);
        LOOK(api, lib, cairo_new_sub_path);
        LOOK(api, lib, cairo_move_to);
        LOOK(api, lib, cairo_line_to);
        LOOK(api, lib, cairo_close_path);
        LOOK(api, lib, cairo_rectangle);
        LOOK(api, lib, cairo_arc);
        LOOK(api, lib, cairo_set_source_rgb);
        LOOK(api, lib, cairo_set_fill_rule);
        LOOK(api, lib, cairo_set_line_width);
        LOOK(api, lib, cairo_set_line_cap);
        LOOK(api, lib, cairo_set_line_join);
        LOOK(api, lib, cairo_set_dash);
        LOOK(api, lib, cairo_fill_preserve);
        LOOK(api, lib, cairo_stroke);
        LOOK(api, lib, cairo_fill);
        LOOK(api, lib, cairo_select_font_face);
        LOOK(api, lib, cairo_set_font_size);
        LOOK(api, lib, cairo_font_extents);
        LOOK(api, lib, cairo_text_extents);
        LOOK(api, lib, cairo_show_text);
        LOOK(api, lib, cairo_debug_reset_static_data);
        // cairo keeps its fonts (and fontconfig's patterns) until it is told
        // to let them go; at exit they go, so that no leak check sees them.
        if (ok) {
            // Registered only for a complete table, since otherwise this pointer may be null.
            std::atexit([] { api.cairo_debug_reset_static_data(); });
        }
    });
    return ok ? &api : nullptr;
}

const CupsApi* Cups() {
    static CupsApi api;
    static bool ok = true;
    static std::once_flag once;
    // Tested before the load, so a hidden call does not use up the call_once. Hiding after a load
    // leaves the table intact, and showing the library again answers the same pointer.
    if (cupsHidden) {
        return nullptr;
    }
    std::call_once(once, [] {
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        LOOK(api, lib, cupsGetDests);
        LOOK(api, lib, cupsFreeDests);
        LOOK(api, lib, cupsPrintFile);
        LOOK(api, lib, cupsLastErrorString);
        LOOK(api, lib, cupsCopyDestInfo);
        LOOK(api, lib, cupsFreeDestInfo);
        LOOK(api, lib, cupsGetDestMediaCount);
        LOOK(api, lib, cupsGetDestMediaByIndex);
    });
    return ok ? &api : nullptr;
}

void HideCups(bool hidden) {
    cupsHidden = hidden;
}

} // namespace platform::printer
