// A window DC over a surface of its own, for tests that paint and read pixels back.
#pragma once

#include "platform/gdi.h"
#include "platform/surface.h"

#include <cstdint>
#include <vector>

struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    platform::Surface surface;
    HDC dc;

    Canvas(int w, int h, uint32_t fill = 0x00FFFFFF)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {
        surface.width = w;
        surface.height = h;
        surface.stride = w;
        surface.pixels = pixels.data();
        dc = platform::CreateWindowSurfaceDC(&surface, POINT{0, 0}, {RECT{0, 0, w, h}});
    }
    ~Canvas() { platform::DeleteWindowSurfaceDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Number of pixels of any colour but `fill`.
    int CountOtherThan(uint32_t fill) const {
        int n = 0;
        for (uint32_t p : pixels) {
            n += p != fill;
        }
        return n;
    }
    // Number of pixels of the given colour.
    int CountOf(uint32_t c) const {
        int n = 0;
        for (uint32_t p : pixels) {
            n += p == c;
        }
        return n;
    }
};

constexpr uint32_t kWhitePx = 0x00FFFFFF;
constexpr uint32_t kBlackPx = 0x00000000;
