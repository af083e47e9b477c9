// Speed of the software raster: polygon fill of a glyph outline, the XOR
// rubber band of drag feedback, screen-sized blits and a line of text.
#include "platform/gdi.h"
#include "platform/surface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Screen {
    std::vector<uint32_t> pixels;
    platform::Surface surface;
    HDC dc;
    Screen(int w, int h) : pixels(static_cast<size_t>(w) * h, 0x00FFFFFF) {
        surface = platform::Surface{w, h, w, pixels.data()};
        dc = platform::CreateWindowSurfaceDC(&surface, POINT{0, 0}, {RECT{0, 0, w, h}});
    }
    ~Screen() { platform::DeleteWindowSurfaceDC(dc); }
};

// A glyph-like outline of 1000 points: a wavy outer contour of 600 points and
// a counter of 400 points running the other way, filling most of 1000 x 1000.
void GlyphOutline(std::vector<POINT>& pts, std::vector<int>& counts) {
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 600; ++i) {
        double a = 2 * pi * i / 600;
        double r = 470 + 25 * std::sin(9 * a);
        pts.push_back(POINT{500 + static_cast<LONG>(r * std::cos(a)),
                            500 + static_cast<LONG>(r * 0.9 * std::sin(a))});
    }
    for (int i = 0; i < 400; ++i) {
        double a = -2 * pi * i / 400;
        double r = 230 + 15 * std::sin(5 * a);
        pts.push_back(POINT{500 + static_cast<LONG>(r * std::cos(a)),
                            500 + static_cast<LONG>(r * 1.3 * std::sin(a))});
    }
    counts = {600, 400};
}

void FillGlyphOutline(benchmark::State& state) {
    Screen s(1000, 1000);
    std::vector<POINT> pts;
    std::vector<int> counts;
    GlyphOutline(pts, counts);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(s.dc, WINDING);
    for (auto _ : state) {
        PolyPolygon(s.dc, pts.data(), counts.data(), 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(FillGlyphOutline)->Unit(benchmark::kMicrosecond);

// The same outline under the glyph view's mapping (y up, 2000 units across).
void FillGlyphOutlineMapped(benchmark::State& state) {
    Screen s(1000, 1000);
    std::vector<POINT> pts;
    std::vector<int> counts;
    GlyphOutline(pts, counts);
    for (POINT& p : pts) {
        p.x = p.x * 2 - 1000;
        p.y = 1000 - p.y * 2;
    }
    SetMapMode(s.dc, MM_ISOTROPIC);
    SetWindowExt(s.dc, 2000, 2000);
    SetViewportExt(s.dc, 1000, -1000);
    SetViewportOrg(s.dc, 500, 500);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(s.dc, WINDING);
    for (auto _ : state) {
        PolyPolygon(s.dc, pts.data(), counts.data(), 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FillGlyphOutlineMapped)->Unit(benchmark::kMicrosecond);

// A full-screen rubber band with the grey dotted pen in XOR, drawn and erased.
void XorRubberBand(benchmark::State& state) {
    Screen s(1024, 768);
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(150, 150, 150));
    SelectObject(s.dc, dotted);
    SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    SetROP2(s.dc, R2_XORPEN);
    for (auto _ : state) {
        Rectangle(s.dc, 0, 0, 1024, 768);
        Rectangle(s.dc, 0, 0, 1024, 768);
        benchmark::ClobberMemory();
    }
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dotted);
}
BENCHMARK(XorRubberBand)->Unit(benchmark::kMicrosecond);

// A full-screen filled XOR rectangle drawn and erased (selection feedback).
void XorFilledScreen(benchmark::State& state) {
    Screen s(1024, 768);
    SelectObject(s.dc, GetStockObject(WHITE_PEN));
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    SetROP2(s.dc, R2_XORPEN);
    for (auto _ : state) {
        Rectangle(s.dc, 0, 0, 1024, 768);
        Rectangle(s.dc, 0, 0, 1024, 768);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(XorFilledScreen)->Unit(benchmark::kMicrosecond);

void BitBltScreen(benchmark::State& state) {
    Screen s(1024, 768);
    HDC mem = CreateCompatibleDC(s.dc);
    HBITMAP bmp = CreateCompatibleBitmap(s.dc, 1024, 768);
    HGDIOBJ old = SelectObject(mem, bmp);
    for (auto _ : state) {
        BitBlt(s.dc, 0, 0, 1024, 768, mem, 0, 0, static_cast<DWORD>(state.range(0)));
        benchmark::ClobberMemory();
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}
BENCHMARK(BitBltScreen)->Arg(SRCCOPY)->Arg(SRCINVERT)->Unit(benchmark::kMicrosecond);

void TextOutLine(benchmark::State& state) {
    Screen s(1024, 40);
    const char* text = "Character 65 'A' width 722, sidebearing 15: 42 commands";
    for (auto _ : state) {
        TextOut(s.dc, 4, 4, text, -1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TextOutLine)->Unit(benchmark::kMicrosecond);

} // namespace
