// A headless glyph view for the drawing tests: a window mapped for glyph
// drawing, the colour scheme built, and read-back of its client pixels.
#pragma once

#include "common/colour_scheme.h"
#include "common/edit_record.h"
#include "common/window_routines.h"
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <gtest/gtest.h>
#include <vector>

class GlyphView : public testing::Test {
  protected:
    static constexpr int W = 400;
    static constexpr int H = 400;

    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "GlyphViewTest";
        RegisterClass(&wc);
        View =
            CreateWindow("GlyphViewTest", "", WS_POPUP | WS_VISIBLE, 0, 0, W, H, 0, 0, 0, nullptr);
        platform::headless::RunUntilIdle();
        SetUpColourScheme();
        Record.CanvasWindow = View;
        // 8 logical units (one font unit) are 1.6 pixels; font unit 100 is at the centre.
        Record.ZoomFactor = 8.0;
        Record.ScrollOrigin = {800, 800};
        Dc = GetDC(View);
        Clear();
        SetGlyphMapping(Record, Dc);
    }
    void TearDown() override {
        ReleaseDC(View, Dc);
        FreeColorScheme();
        platform::UseHeadlessBackend(640, 480);
    }
    void Clear() {
        SaveDC(Dc);
        SetMapMode(Dc, MM_TEXT);
        SetWindowOrg(Dc, 0, 0);
        SetViewportOrg(Dc, 0, 0);
        RECT all{0, 0, W, H};
        FillRect(Dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RestoreDC(Dc, -1);
    }
    // The pixel where the font-unit point lies.
    uint32_t PixelAt(int x, int y) {
        return platform::headless::ClientPixel(View, LogicalToDeviceX(Dc, x * 8),
                                               LogicalToDeviceY(Dc, y * 8));
    }
    std::vector<uint32_t> Snapshot() {
        std::vector<uint32_t> px(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                px[static_cast<size_t>(y) * W + x] = platform::headless::ClientPixel(View, x, y);
        return px;
    }

    HWND View = 0;
    HDC Dc = 0;
    EditRecord Record;
};

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kRed = 0x00FF0000;
constexpr uint32_t kBlue = 0x000000FF;
