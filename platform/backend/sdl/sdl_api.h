// The SDL2 functions the platform calls, resolved from libSDL2 when the
// first SDL screen is opened rather than linked: programs that never show a
// window (the tools, the headless tests) do not load SDL's libraries. Only
// the header's types and constants are used at build time.
#pragma once

#include <SDL.h>

namespace platform {

struct SdlApi {
    decltype(&SDL_CreateCursor) CreateCursor = nullptr;
    decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
    decltype(&SDL_CreateSystemCursor) CreateSystemCursor = nullptr;
    decltype(&SDL_CreateTexture) CreateTexture = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyRenderer) DestroyRenderer = nullptr;
    decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_FreeCursor) FreeCursor = nullptr;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
    decltype(&SDL_GetTicks) GetTicks = nullptr;
    decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_RenderClear) RenderClear = nullptr;
    decltype(&SDL_RenderCopy) RenderCopy = nullptr;
    decltype(&SDL_RenderPresent) RenderPresent = nullptr;
    decltype(&SDL_SetCursor) SetCursor = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_SetWindowMinimumSize) SetWindowMinimumSize = nullptr;
    decltype(&SDL_ShowCursor) ShowCursor = nullptr;
    decltype(&SDL_UpdateTexture) UpdateTexture = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&SDL_WarpMouseInWindow) WarpMouseInWindow = nullptr;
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
