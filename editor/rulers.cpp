/*
 * Paints two scales along an edit view, in eighths of a font unit, and a corner frame, and turns
 * clicks on them into messages to the parent window. SetRulerMapping gives a DC the view's zoom
 * and scroll origin; SetRulerLevels reads the visible range from that mapping and picks the
 * densities of ticks and labels. DrawTicks must run before DrawLabels, which sets the mapping
 * again but takes the range and level as they were left. MarkShown and MarkPos carry the pointer
 * line from one MarkRulerPosition call to the next.
 */
#include "editor/rulers.h"

#include "common/colour_scheme.h"
#include "common/gdi_handles.h"
#include "common/private_messages.h"
#include "common/window_routines.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The colour of LTGRAY_BRUSH, which fills the frame, so the opaque background of a label blends
// into the ruler.
constexpr COLORREF LIGHT_GREY = RGB(192, 192, 192);
constexpr COLORREF FRAME_SHADOW = RGB(127, 127, 127);

// Steps of the tick kinds 4..1 and of the label levels 4..1, in eighths,
// with the offset of each step's first position.
struct Spacing {
    int level; // drawn from this level up
    int32_t step;
    int32_t offset;
    int kind; // ticks only
};
// In font units: ticks every 2, every 10, at 50, 150, 250 and so on, and every 100. A position can
// be in several rows; its ticks share one end, so the longest covers the others.
constexpr Spacing TICKS[] = {{4, 16, 0, 4}, {3, 80, 0, 3}, {2, 800, 400, 2}, {1, 800, 0, 1}};
// Labels every 10, 50, 100 and 500 font units. Each step is a multiple of 8, so a position divides
// into whole units without remainder.
constexpr Spacing LABELS[] = {{4, 80, 0, 0}, {3, 400, 0, 0}, {2, 800, 0, 0}, {1, 4000, 0, 0}};

// The multiples `offset + i * step` strictly between lo and hi, lowest first.
template <class F> void EachBetween(int32_t lo, int32_t hi, int32_t step, int32_t offset, F f) {
    // The vertical scale has y up, so its top edge, passed as lo, is the larger value.
    if (lo > hi)
        std::swap(lo, hi);
    // Division truncates toward zero, so the start is at or before the first wanted value, or is
    // that value. For step 80, lo = 100 starts at 80, which the test drops, and lo = -100 starts
    // at -80. The 64-bit type keeps the last addition from overflowing near the end of the int32_t
    // range.
    int64_t first = (static_cast<int64_t>(lo) - offset) / step;
    for (int64_t v = first * step + offset; v < hi; v += step)
        if (v > lo)
            f(static_cast<int32_t>(v));
}

} // namespace

// ---------------------------------------------------------------------------
// The base

RulerWindow::RulerWindow(EditRecord& record, owl::Window* parent, const char* title)
    : owl::Window(parent, title), Record(&record) {
    Attr.Style = WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS;
}

void RulerWindow::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    // Without this style the second press of a quick pair arrives as another WM_LBUTTONDOWN, so
    // fast clicks each count.
    wc.style &= ~CS_DBLCLKS;
}

OWL_DEFINE_RESPONSE_TABLE(RulerWindow, owl::Window,
                          owl::OnMessage(WM_ERASEBKGND, &RulerWindow::WMEraseBkgnd),
                          owl::OnMessage(WM_LBUTTONDOWN, &RulerWindow::WMLButtonDown));

LRESULT RulerWindow::SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Before the window exists there is no parent to ask; the message is dropped and the result is
    // 0.
    HWND parent = Handle() ? GetParent(Handle()) : 0;
    return parent ? SendMessage(parent, msg, wParam, lParam) : 0;
}

// The empty bodies let RepaintRuler run on a ruler without a scale, such as the corner, where it
// draws nothing.
void RulerWindow::SetRulerMapping(HDC) {}
void RulerWindow::SetRulerLevels(HDC) {}
void RulerWindow::DrawTicks(HDC) {}
void RulerWindow::DrawTick(HDC, int32_t, int) {}
void RulerWindow::DrawLabels(HDC) {}
void RulerWindow::DrawLabel(HDC, int32_t) {}
void RulerWindow::MarkRulerPosition(int32_t) {}

void RulerWindow::DrawRulerFrame(HDC dc) {
    RECT rc{};
    GetClientRect(Handle(), &rc);
    if (rc.right <= 0 || rc.bottom <= 0)
        return;
    RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
    // LineTo leaves out its end point. The white line therefore owns the lower left and upper
    // right corner pixels, and the shadow starts one pixel to the right and stops one below the
    // top.
    MoveTo(dc, rc.left, rc.bottom - 1);
    LineTo(dc, rc.left, rc.top);
    LineTo(dc, rc.right, rc.top);
    GdiObject shadow(CreatePen(PS_SOLID, 0, FRAME_SHADOW));
    SelectObject(dc, shadow);
    MoveTo(dc, rc.left + 1, rc.bottom - 1);
    LineTo(dc, rc.right - 1, rc.bottom - 1);
    LineTo(dc, rc.right - 1, rc.top);
    // The former pen goes back before the shadow pen leaves scope, as GDI can't delete a pen that
    // is still selected.
    SelectObject(dc, old);
}

void RulerWindow::RepaintRuler() {
    if (!Handle())
        return;
    WindowDC dc(Handle());
    SetRulerLevels(dc);
    DrawTicks(dc);
    DrawLabels(dc);
}

void RulerWindow::WMEraseBkgnd(owl::Message& msg) {
    DrawRulerFrame(static_cast<HDC>(msg.WParam));
    // A nonzero result tells Windows that the background is done, so it isn't erased again.
    msg.Result = 1;
}

void RulerWindow::WMLButtonDown(owl::Message& msg) {
    SendToWindow(UM_EXECCOMMAND, CM_FILLOUTLINE);
    msg.Result = 0;
}

// ---------------------------------------------------------------------------
// The scales

ScaleRuler::ScaleRuler(EditRecord& record, owl::Window* parent, const char* title, bool horizontal)
    : RulerWindow(record, parent, title), Horizontal(horizontal) {
    // Ticks end at the edge next to the view.
    static const int H_STARTS[6] = {-4, 1, 6, 10, 12, 13};
    static const int V_STARTS[6] = {1, 6, 11, 15, 17, 18};
    // LineTo stops one pixel short of this, so a horizontal tick of kind 4, starting at 12, covers
    // rows 12 and 13.
    TickBase = horizontal ? 14 : 19;
    std::copy(horizontal ? H_STARTS : V_STARTS, (horizontal ? H_STARTS : V_STARTS) + 6, TickStart);
}

void ScaleRuler::Paint(HDC dc, PAINTSTRUCT&) {
    DrawTicks(dc);
    DrawLabels(dc);
    // The line counts as gone after a paint; otherwise the next MarkRulerPosition would XOR it
    // back in while trying to erase it.
    MarkShown = 0;
}

// Needs the ruler mapping already set in the DC.
int32_t ScaleRuler::LogicalAlong(HDC dc, int pixel) {
    return Horizontal ? DeviceToLogicalX(dc, pixel) : DeviceToLogicalY(dc, pixel);
}

int ScaleRuler::ClientLength() {
    RECT rc{};
    GetClientRect(Handle(), &rc);
    return Horizontal ? rc.right : rc.bottom;
}

bool ScaleRuler::Visible(int64_t position) const {
    int64_t lo = std::min(VisibleFrom, VisibleTo), hi = std::max(VisibleFrom, VisibleTo);
    return position > lo && position < hi;
}

// The cross axis is mapped one to one, so `from` and `to` are pixels while `position` is in
// eighths.
void ScaleRuler::LineAcross(HDC dc, int32_t position, int from, int to) {
    if (Horizontal) {
        MoveTo(dc, position, from);
        LineTo(dc, position, to);
    } else {
        MoveTo(dc, from, position);
        LineTo(dc, to, position);
    }
}

void ScaleRuler::SetRulerLevels(HDC dc) {
    SetRulerMapping(dc);
    int length = ClientLength();
    VisibleFrom = LogicalAlong(dc, 0);
    VisibleTo = LogicalAlong(dc, length);
    // One pixel in eighths, by which DrawLabel moves a horizontal label off its tick.
    PixelWidth = Horizontal ? LogicalAlong(dc, 1) - VisibleFrom : 0;
    TickLevel = 1;
    LabelLevel = 1;
    // Pixels per 1000 font units; a view too small to map has no finer levels.
    int64_t span = std::abs(static_cast<int64_t>(VisibleTo) - VisibleFrom);
    if (span <= 0)
        return;
    // 8000 eighths are 1000 units. A length of 600 pixels showing 4800 eighths gives 1000, so both
    // levels are 3: ticks every 10 units, 10 pixels apart, and labels every 50 units, 50 pixels
    // apart.
    int64_t v = static_cast<int64_t>(length) * 8000 / span;
    TickLevel = v > 2000 ? 4 : v > 300 ? 3 : v > 150 ? 2 : 1;
    LabelLevel = v > 2700 ? 4 : v > 900 ? 3 : v > 380 ? 2 : 1;
}

void ScaleRuler::DrawTicks(HDC dc) {
    if (!Handle() || !Record->CanvasWindow)
        return;
    int keep = SaveDC(dc);
    RECT rc{};
    GetClientRect(Handle(), &rc);
    RECT clip{2, 2, rc.right - (Horizontal ? 2 : 1), rc.bottom - (Horizontal ? 1 : 2)};
    if (clip.right > clip.left && clip.bottom > clip.top) {
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        SetRulerLevels(dc);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        for (const Spacing& s : TICKS)
            if (TickLevel >= s.level)
                EachBetween(VisibleFrom, VisibleTo, s.step, s.offset,
                            [&](int32_t p) { DrawTick(dc, p, s.kind); });
    }
    RestoreDC(dc, keep);
}

void ScaleRuler::DrawTick(HDC dc, int32_t position, int kind) {
    if (!Visible(position) || kind < 0 || kind > 5)
        return;
    HGDIOBJ old = 0;
    // The origin of the scale stands out in white among the black ticks.
    if (position == 0)
        old = SelectObject(dc, GetStockObject(WHITE_PEN));
    LineAcross(dc, position, TickStart[kind], TickBase);
    if (old)
        SelectObject(dc, old);
}

void ScaleRuler::DrawLabels(HDC dc) {
    if (!Handle() || !Record->CanvasWindow)
        return;
    int keep = SaveDC(dc);
    SetRulerMapping(dc);
    GdiObject font(CreateFont(8, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "SVScaleFont"));
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, LIGHT_GREY);
    SetBkMode(dc, OPAQUE);
    for (const Spacing& s : LABELS)
        if (LabelLevel >= s.level)
            EachBetween(VisibleFrom, VisibleTo, s.step, 0,
                        [&](int32_t p) { DrawLabel(dc, p / 8); });
    // Also takes the label font out of the DC before its object leaves scope.
    RestoreDC(dc, keep);
}

void ScaleRuler::DrawLabel(HDC dc, int32_t value) {
    int64_t p = static_cast<int64_t>(value) * 8;
    if (!Visible(p))
        return;
    // Horizontal: just right of the tick; vertical: the text's bottom on it.
    POINT at =
        Horizontal ? POINT{static_cast<int>(p + PixelWidth), 2} : POINT{1, static_cast<int>(p)};
    std::string text = " " + std::to_string(value);
    // The label font has a fixed pixel size: draw in device pixels.
    LPtoDP(dc, &at, 1);
    int keep = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrg(dc, 0, 0);
    SetViewportOrg(dc, 0, 0);
    SetTextAlign(dc, Horizontal ? TA_LEFT | TA_TOP : TA_LEFT | TA_BOTTOM);
    TextOut(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
    RestoreDC(dc, keep);
}

void ScaleRuler::MarkRulerPosition(int32_t position) {
    if (!Handle() || !Record->CanvasWindow)
        return;
    WindowDC dc(Handle());
    SetRulerMapping(dc);
    HGDIOBJ old = SelectObject(dc, RulerMarkPen ? RulerMarkPen : GetStockObject(BLACK_PEN));
    int mode = SetROP2(dc, R2_XORPEN);
    // A second XOR on the same pixels restores them, so the mapping must still be the one the line
    // was drawn with. For an unchanged position the line is erased and drawn again, and stays
    // visible.
    if (MarkShown)
        LineAcross(dc, MarkPos, 1, TickBase);
    LineAcross(dc, position, 1, TickBase);
    SetROP2(dc, mode);
    SelectObject(dc, old);
    MarkShown = 1;
    MarkPos = position;
}

// The view's scale along the rulers: e pixels per 2000 eighths, and the
// view's client size.
static int RulerExtent(const EditRecord& record, int& w, int& h) {
    RECT rc{};
    if (record.CanvasWindow)
        GetClientRect(record.CanvasWindow, &rc);
    w = rc.right;
    h = rc.bottom;
    int m = std::min(w, h);
    // At zoom 1 the shorter side of the view spans 2000 font units: a view of 800 by 600 gives 600
    // / 8 = 75 pixels per 250 units. The clamp keeps the conversion to int in range, and the
    // minimum of 1 keeps the viewport extent from being zero, also without a view.
    int e = static_cast<int>(std::nearbyint(std::clamp(record.ZoomFactor * m, 0.0, 1e8))) / 8;
    return std::max(e, 1);
}

void ScaleRuler::SetRulerMapping(HDC dc) {
    int w, h;
    int e = RulerExtent(*Record, w, h);
    // The mode comes first because the fixed mapping modes ignore the extents.
    SetMapMode(dc, MM_ANISOTROPIC);
    if (Horizontal) {
        SetWindowExt(dc, 2000, 100);
        SetViewportExt(dc, e, 100);
        // The scroll origin lands on the middle of the view, not of the ruler, so both agree even
        // when their lengths differ.
        SetViewportOrg(dc, w / 2, 0);
        SetWindowOrg(dc, Record->ScrollOrigin.x, 0);
    } else {
        SetWindowExt(dc, 100, 2000);
        // The negative extent turns y upward.
        SetViewportExt(dc, 100, -e);
        SetViewportOrg(dc, 0, h / 2);
        SetWindowOrg(dc, 0, Record->ScrollOrigin.y);
    }
}

OWL_DEFINE_RESPONSE_TABLE(ScaleRuler, RulerWindow,
                          owl::OnMessage(WM_LBUTTONDOWN, &ScaleRuler::RulerLButtonDown));

// Shift+click: the stem tool of the ruler's direction; a plain click: its guide tool.
void ScaleRuler::RulerLButtonDown(owl::Message& msg) {
    if (msg.WParam & MK_SHIFT)
        SendToWindow(UM_TOOLBARBUTTON, Horizontal ? TB_HSTEM : TB_VSTEM);
    else
        SendToWindow(UM_EXECCOMMAND, Horizontal ? CM_HGUIDE : CM_VGUIDE);
    msg.Result = 0;
}

HorizontalRuler::HorizontalRuler(EditRecord& record, owl::Window* parent, const char* title)
    : ScaleRuler(record, parent, title, true) {}

VerticalRuler::VerticalRuler(EditRecord& record, owl::Window* parent, const char* title)
    : ScaleRuler(record, parent, title, false) {}

// ---------------------------------------------------------------------------
// Corner

RulerCorner::RulerCorner(EditRecord& record, owl::Window* parent, const char* title)
    : RulerWindow(record, parent, title) {
    Attr.W = VRULER_WIDTH;
    Attr.H = HRULER_HEIGHT;
}

// Clicks are left to the base class, whose handler sends the fill command.
void RulerCorner::Paint(HDC dc, PAINTSTRUCT&) {
    DrawRulerFrame(dc);
}
