// The seam between the window manager and the raster: a 32-bit pixel surface
// (the screen, or a bitmap) and the device contexts the window manager makes
// for windows on it. Only the platform itself includes this header.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <vector>

namespace platform {

// Pixels as 0x00RRGGBB, rows top-down, `stride` pixels apart.
struct Surface {
    int width = 0;
    int height = 0;
    int stride = 0;
    uint32_t* pixels = nullptr;
};

// The screen surface the window manager composes into (owned by the backend).
Surface& ScreenSurface();

// A device context on a window: drawing lands on `surface` with the device
// origin at `origin` (screen pixels of the window's client or whole-window
// corner) and is clipped to `visible` (screen rectangles, disjoint).
HDC CreateWindowSurfaceDC(Surface* surface, POINT origin, const std::vector<RECT>& visible);
// Replaces the visible rectangles of such a context (the window moved or was uncovered).
void SetWindowSurfaceDCClip(HDC dc, POINT origin, const std::vector<RECT>& visible);
// Frees a context made by CreateWindowSurfaceDC.
void DeleteWindowSurfaceDC(HDC dc);

// Called by the raster after every drawing call on a window context, so that a
// display backend can present drawing done outside WM_PAINT at once.
using SurfaceDrawnHook = void (*)(const Surface*, const RECT& touched);
void SetSurfaceDrawnHook(SurfaceDrawnHook hook);

} // namespace platform
