// The SDL2 functions the platform calls, resolved from libSDL2 when the
// first SDL screen is opened rather than linked: programs that never show a
// window (the tools, the headless tests) do not load SDL's libraries. Only
// the header's types and constants are used at build time.
#pragma once

#include <SDL.h>

namespace platform {

struct SdlApi {
    decltype(&SDL_ConvertPixels) ConvertPixels = nullptr;
    decltype(&SDL_CreateCursor) CreateCursor = nullptr;
    decltype(&SDL_CreateSystemCursor) CreateSystemCursor = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_FreeCursor) FreeCursor = nullptr;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
    decltype(&SDL_GetDisplayDPI) GetDisplayDPI = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
    decltype(&SDL_GetTicks) GetTicks = nullptr;
    decltype(&SDL_GetWindowBordersSize) GetWindowBordersSize = nullptr;
    decltype(&SDL_GetWindowDisplayIndex) GetWindowDisplayIndex = nullptr;
    decltype(&SDL_GetWindowFlags) GetWindowFlags = nullptr;
    decltype(&SDL_GetWindowPosition) GetWindowPosition = nullptr;
    decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&SDL_GetWindowSurface) GetWindowSurface = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_LockSurface) LockSurface = nullptr;
    decltype(&SDL_MaximizeWindow) MaximizeWindow = nullptr;
    decltype(&SDL_MinimizeWindow) MinimizeWindow = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_RestoreWindow) RestoreWindow = nullptr;
    decltype(&SDL_SetCursor) SetCursor = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_SetWindowMinimumSize) SetWindowMinimumSize = nullptr;
    decltype(&SDL_SetWindowPosition) SetWindowPosition = nullptr;
    decltype(&SDL_SetWindowSize) SetWindowSize = nullptr;
    decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
    decltype(&SDL_ShowCursor) ShowCursor = nullptr;
    decltype(&SDL_ShowWindow) ShowWindow = nullptr;
    decltype(&SDL_UnlockSurface) UnlockSurface = nullptr;
    decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&SDL_WarpMouseInWindow) WarpMouseInWindow = nullptr;
    decltype(&SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&SDL_HasClipboardText) HasClipboardText = nullptr;
    decltype(&SDL_GetClipboardText) GetClipboardText = nullptr;
    decltype(&SDL_SetClipboardText) SetClipboardText = nullptr;
    decltype(&SDL_free) free = nullptr;
    decltype(&SDL_WasInit) WasInit = nullptr;
    decltype(&SDL_SetWindowMouseRect) SetWindowMouseRect = nullptr; // SDL 2.0.18 on; optional
};

// The table; its entries are null until LoadSdl succeeded.
SdlApi& Sdl();
// Loads libSDL2-2.0.so.0 once and resolves every entry; false (with the
// reason in `why` when given) when the library or a function is missing.
bool LoadSdl(const char** why = nullptr);
// True once LoadSdl succeeded (the library stays loaded).
bool SdlLoaded();

} // namespace platform
