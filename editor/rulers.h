// The rulers of a character window: a horizontal ruler above the edit view,
// a vertical one at its left and the corner where they meet. They show
// font-unit coordinates at the view's zoom and origin, with ticks and labels
// whose density follows the zoom, and an XOR line at the pointer that the
// tool handlers move. Clicks start the guide and stem tools or switch the
// fill display.
#pragma once

#include "common/edit_record.h"
#include "platform/owl.h"

#include <cstdint>

constexpr int HRULER_HEIGHT = 17;
constexpr int VRULER_WIDTH = 22;

// The base of the three: frame, erase and the corner's click.
class RulerWindow : public owl::Window {
  public:
    RulerWindow(EditRecord& record, owl::Window* parent, const char* title = "");

    EditRecord* Record;
    uint8_t MarkShown = 0; // the XOR position line is on the screen
    int32_t MarkPos = 0;   // its position in 1/8 font units
    int TickBase = 0;      // row or column where every tick ends
    int TickStart[6] = {}; // where a tick of kind 0..5 starts

    const char* ClassName() override { return "SV_Scale"; }
    void GetWindowClass(WNDCLASS& wc) override;

    // The view's mapping along the ruler; nothing in the base.
    virtual void SetRulerMapping(HDC dc);
    // The raised light grey frame.
    virtual void DrawRulerFrame(HDC dc);
    virtual void SetRulerLevels(HDC dc);
    // Ticks and labels again, without erasing.
    virtual void RepaintRuler();
    virtual void DrawTicks(HDC dc);
    virtual void DrawTick(HDC dc, int32_t position, int kind);
    virtual void DrawLabels(HDC dc);
    virtual void DrawLabel(HDC dc, int32_t value);
    // The XOR line at `position` (1/8 font units), the former one erased.
    virtual void MarkRulerPosition(int32_t position);

    OWL_DECLARE_RESPONSE_TABLE()
    void WMEraseBkgnd(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);

  protected:
    LRESULT SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam = 0);
};

// The two scales: everything but their mapping and their clicks. Along a
// horizontal scale x is in eighths and y in pixels; along a vertical one the
// other way round.
class ScaleRuler : public RulerWindow {
  public:
    ScaleRuler(EditRecord& record, owl::Window* parent, const char* title, bool horizontal);

    const bool Horizontal;
    int TickLevel = 1;       // 1..4, how fine the ticks are
    int LabelLevel = 1;      // 1..4, how dense the labels are
    int32_t VisibleFrom = 0; // logical coordinate at the left or top client edge
    int32_t VisibleTo = 0;   // and at the right or bottom edge
    int32_t PixelWidth = 0;  // horizontal: logical units per pixel

    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void SetRulerLevels(HDC dc) override;
    void DrawTicks(HDC dc) override;
    void DrawTick(HDC dc, int32_t position, int kind) override;
    void DrawLabels(HDC dc) override;
    void DrawLabel(HDC dc, int32_t value) override;
    void MarkRulerPosition(int32_t position) override;
    void SetRulerMapping(HDC dc) override;

    OWL_DECLARE_RESPONSE_TABLE()
    void RulerLButtonDown(owl::Message& msg);

  protected:
    // The scale's coordinate of a client pixel, the length in pixels.
    int32_t LogicalAlong(HDC dc, int pixel);
    int ClientLength();
    // Strictly inside the visible bounds.
    bool Visible(int64_t position) const;
    // The line across the scale at `position` from `from` to `to` (pixels).
    void LineAcross(HDC dc, int32_t position, int from, int to);
};

class HorizontalRuler : public ScaleRuler {
  public:
    HorizontalRuler(EditRecord& record, owl::Window* parent, const char* title = "");
};

class VerticalRuler : public ScaleRuler {
  public:
    VerticalRuler(EditRecord& record, owl::Window* parent, const char* title = "");
};

// The corner: a raised frame; a click switches the fill display.
class RulerCorner : public RulerWindow {
  public:
    RulerCorner(EditRecord& record, owl::Window* parent, const char* title = "");
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
};
