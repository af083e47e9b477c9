// Loading libSDL2 at run time and resolving the functions the platform uses.
#include "platform/backend/sdl/sdl_api.h"

#include <dlfcn.h>

namespace platform {

namespace {

// Opens SDL2 at run time and looks up each function by name into the one table that Sdl() returns.
// LoadSdl does the work on its first call and repeats that result afterwards, so it must have
// succeeded before anything is called through the table. If a required function is missing the
// table is emptied again, which leaves callers with the full required set or nothing.
template <typename F> bool Resolve(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

// Stays false until LoadSdl succeeds, so SdlLoaded can answer without causing a load.
bool g_loaded = false;
// Null unless loading failed; the text is not owned here and must not be freed.
const char* g_why = nullptr;

bool LoadOnce() {
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // SDL's names from satisfying other libraries' references.
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        g_why = dlerror();
        return false;
    }
    SdlApi& api = Sdl();
    bool ok = true;
    // Resolve stands left of && so that each lookup runs even after a miss, while ok stays false
    // once one has failed.
    ok = Resolve(lib, api.ConvertPixels, "SDL_ConvertPixels") && ok;
    ok = Resolve(lib, api.CreateCursor, "SDL_CreateCursor") && ok;
    ok = Resolve(lib, api.CreateSystemCursor, "SDL_CreateSystemCursor") && ok;
    ok = Resolve(lib, api.CreateWindow, "SDL_CreateWindow") && ok;
    ok = Resolve(lib, api.DestroyWindow, "SDL_DestroyWindow") && ok;
    ok = Resolve(lib, api.FreeCursor, "SDL_FreeCursor") && ok;
    ok = Resolve(lib, api.GetCurrentVideoDriver, "SDL_GetCurrentVideoDriver") && ok;
    ok = Resolve(lib, api.GetDisplayDPI, "SDL_GetDisplayDPI") && ok;
    ok = Resolve(lib, api.GetError, "SDL_GetError") && ok;
    ok = Resolve(lib, api.GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds") && ok;
    ok = Resolve(lib, api.GetTicks, "SDL_GetTicks") && ok;
    ok = Resolve(lib, api.GetWindowBordersSize, "SDL_GetWindowBordersSize") && ok;
    ok = Resolve(lib, api.GetWindowDisplayIndex, "SDL_GetWindowDisplayIndex") && ok;
    ok = Resolve(lib, api.GetWindowFlags, "SDL_GetWindowFlags") && ok;
    ok = Resolve(lib, api.GetWindowPosition, "SDL_GetWindowPosition") && ok;
    ok = Resolve(lib, api.GetWindowSize, "SDL_GetWindowSize") && ok;
    ok = Resolve(lib, api.GetWindowSurface, "SDL_GetWindowSurface") && ok;
    ok = Resolve(lib, api.InitSubSystem, "SDL_InitSubSystem") && ok;
    ok = Resolve(lib, api.LockSurface, "SDL_LockSurface") && ok;
    ok = Resolve(lib, api.MaximizeWindow, "SDL_MaximizeWindow") && ok;
    ok = Resolve(lib, api.MinimizeWindow, "SDL_MinimizeWindow") && ok;
    ok = Resolve(lib, api.PollEvent, "SDL_PollEvent") && ok;
    ok = Resolve(lib, api.Quit, "SDL_Quit") && ok;
    ok = Resolve(lib, api.QuitSubSystem, "SDL_QuitSubSystem") && ok;
    ok = Resolve(lib, api.RestoreWindow, "SDL_RestoreWindow") && ok;
    ok = Resolve(lib, api.SetCursor, "SDL_SetCursor") && ok;
    ok = Resolve(lib, api.SetHint, "SDL_SetHint") && ok;
    ok = Resolve(lib, api.SetWindowMinimumSize, "SDL_SetWindowMinimumSize") && ok;
    ok = Resolve(lib, api.SetWindowPosition, "SDL_SetWindowPosition") && ok;
    ok = Resolve(lib, api.SetWindowSize, "SDL_SetWindowSize") && ok;
    ok = Resolve(lib, api.SetWindowTitle, "SDL_SetWindowTitle") && ok;
    ok = Resolve(lib, api.ShowCursor, "SDL_ShowCursor") && ok;
    ok = Resolve(lib, api.ShowWindow, "SDL_ShowWindow") && ok;
    ok = Resolve(lib, api.UnlockSurface, "SDL_UnlockSurface") && ok;
    ok = Resolve(lib, api.UpdateWindowSurfaceRects, "SDL_UpdateWindowSurfaceRects") && ok;
    ok = Resolve(lib, api.WaitEventTimeout, "SDL_WaitEventTimeout") && ok;
    ok = Resolve(lib, api.WarpMouseInWindow, "SDL_WarpMouseInWindow") && ok;
    ok = Resolve(lib, api.StartTextInput, "SDL_StartTextInput") && ok;
    ok = Resolve(lib, api.HasClipboardText, "SDL_HasClipboardText") && ok;
    ok = Resolve(lib, api.GetClipboardText, "SDL_GetClipboardText") && ok;
    ok = Resolve(lib, api.SetClipboardText, "SDL_SetClipboardText") && ok;
    ok = Resolve(lib, api.free, "SDL_free") && ok;
    ok = Resolve(lib, api.WasInit, "SDL_WasInit") && ok;
    // Optional: the result is left out of ok, so this pointer can be null after a successful load
    // and callers must test it.
    Resolve(lib, api.SetWindowMouseRect, "SDL_SetWindowMouseRect");
    if (!ok) {
        g_why = "a function is missing";
        // Drops the pointers already found, so no half-filled table remains.
        api = SdlApi{};
    }
    // The library stays loaded: SDL keeps threads and handlers of its own.
    return ok;
}

} // namespace

// A function-local static is built on first use, so the table exists whatever the order of static
// initialisation.
SdlApi& Sdl() {
    static SdlApi api;
    return api;
}

bool LoadSdl(const char** why) {
    // The static runs LoadOnce a single time, even with several threads calling. A failure is
    // remembered too, and later calls do not try again.
    static const bool ok = LoadOnce();
    g_loaded = ok;
    // The reason is an empty string when loading succeeded, never null.
    if (why)
        *why = g_why ? g_why : "";
    return ok;
}

bool SdlLoaded() {
    return g_loaded;
}

} // namespace platform
