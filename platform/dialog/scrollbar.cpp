// Scroll bars: the geometry and look every bar shares, the "SCROLLBAR"
// control, the bars drawn inside list boxes and edits, and the scroll state of
// windows with WS_HSCROLL / WS_VSCROLL.
#include "platform/backend/headless.h"
#include "platform/dialog/internal.h"
#include "platform/dialog/window_bars.h"

#include <algorithm>
#include <map>

namespace platform::dlg {

// Splits the bar into arrows, thumb and page areas. Drawing, hit testing and dragging all go
// through it, so what is seen and what is clicked agree. Example: a vertical bar 16 wide and 100
// high has arrows of 16 and a track from 16 to 84; with range 0 to 100 and position 50 the thumb
// starts at 16 + 50 * 52 / 100 = 42 and ends at 58.
BarParts LayoutBar(const RECT& r, bool vertical, const BarInfo& info) {
    BarParts p;
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    int arrow = std::min(thick, len / 2);
    if (vertical) {
        p.up = RECT{r.left, r.top, r.right, r.top + arrow};
        p.down = RECT{r.left, r.bottom - arrow, r.right, r.bottom};
    } else {
        p.up = RECT{r.left, r.top, r.left + arrow, r.bottom};
        p.down = RECT{r.right - arrow, r.top, r.right, r.bottom};
    }
    int track0 = (vertical ? r.top : r.left) + arrow;
    int track1 = (vertical ? r.bottom : r.right) - arrow;
    int thumb = std::min(thick, track1 - track0);
    // The thumb needs a non-empty range and at least 6 pixels of track; a bar 16 pixels thick
    // loses it below a length of 38.
    p.hasThumb = info.max > info.min && track1 - track0 >= thumb && thumb >= 6;
    int t0 = track0;
    if (p.hasThumb) {
        // 64-bit because offset times track pixels can exceed an int for wide ranges. The clamp
        // keeps the thumb inside the track even if pos is outside the range.
        long long span = info.max - info.min;
        long long off = std::clamp(info.pos, info.min, info.max) - info.min;
        t0 = track0 + static_cast<int>(off * (track1 - track0 - thumb) / span);
    }
    int t1 = p.hasThumb ? t0 + thumb : t0;
    if (vertical) {
        p.thumb = RECT{r.left, t0, r.right, t1};
        p.pageUp = RECT{r.left, track0, r.right, t0};
        p.pageDown = RECT{r.left, t1, r.right, track1};
    } else {
        p.thumb = RECT{t0, r.top, t1, r.bottom};
        p.pageUp = RECT{track0, r.top, t0, r.bottom};
        p.pageDown = RECT{t1, r.top, track1, r.bottom};
    }
    return p;
}

namespace {
bool In(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

// Painted from back to front: track, held page area, arrows, thumb, and the frame last so it stays
// on top. pressedPart uses the numbers HitBar returns, and -1 shows nothing held.
void DrawBar(HDC dc, const RECT& r, bool vertical, const BarInfo& info, int pressedPart,
             bool enabled) {
    BarParts p = LayoutBar(r, vertical, info);
    // The track: a light grey, darker where a page button is held.
    Fill(dc, r, RGB(224, 224, 224));
    if (pressedPart == 2)
        Fill(dc, p.pageUp, kShadow);
    if (pressedPart == 3)
        Fill(dc, p.pageDown, kShadow);
    bool live = enabled && info.max > info.min;
    RaisedBox(dc, p.up, pressedPart == 0);
    RaisedBox(dc, p.down, pressedPart == 1);
    Arrow(dc, p.up, vertical ? 0 : 2, live ? kDark : kShadow);
    Arrow(dc, p.down, vertical ? 1 : 3, live ? kDark : kShadow);
    if (p.hasThumb && enabled)
        RaisedBox(dc, p.thumb, false);
    Frame(dc, r, kShadow, kShadow);
}

// Returns 0 and 1 for the arrows, 2 and 3 for the page areas, 5 for the thumb and -1 for none. The
// first four index the scroll code tables, so these numbers and the tables' order must change
// together.
int HitBar(const RECT& r, bool vertical, const BarInfo& info, POINT pt) {
    BarParts p = LayoutBar(r, vertical, info);
    if (In(p.up, pt))
        return 0;
    if (In(p.down, pt))
        return 1;
    if (p.hasThumb && In(p.thumb, pt))
        return 5;
    if (!p.hasThumb)
        return -1;
    if (In(p.pageUp, pt))
        return 2;
    if (In(p.pageDown, pt))
        return 3;
    return -1;
}

// The inverse of LayoutBar: turns the thumb's leading edge into a position, rounding to the
// nearest. In the example there, an edge at 42 is 26 of 52 free pixels and gives (26 * 100 + 26) /
// 52 = 50. When the range has more positions than free pixels, a drag cannot reach all of them.
int ThumbPosition(const RECT& r, bool vertical, const BarInfo& info, int thumbStart) {
    BarParts p = LayoutBar(r, vertical, info);
    int track0 = vertical ? p.up.bottom : p.up.right;
    int track1 = vertical ? p.down.top : p.down.left;
    int thumb = vertical ? p.thumb.bottom - p.thumb.top : p.thumb.right - p.thumb.left;
    int room = track1 - track0 - thumb;
    if (room <= 0 || info.max <= info.min)
        return info.min;
    int off = std::clamp(thumbStart - track0, 0, room);
    long long span = info.max - info.min;
    return info.min + static_cast<int>((off * span + room / 2) / room);
}

// Turns a scroll code into a new position kept in min..max: at 95 of 100 a page of 10 gives 105,
// cut to 100. A code not listed, such as SB_ENDSCROLL, keeps the position, and a max below min
// counts as min.
int ApplyScrollCode(int code, int pos, int thumbPos, int min, int max, int page) {
    switch (code) {
    case SB_LINEUP:
        pos -= 1;
        break;
    case SB_LINEDOWN:
        pos += 1;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = thumbPos;
        break;
    case SB_TOP:
        pos = min;
        break;
    case SB_BOTTOM:
        pos = max;
        break;
    default:
        break;
    }
    return std::clamp(pos, min, std::max(min, max));
}

// Starts a press on a bar drawn inside another control. An arrow or page area returns its code for
// the owner to apply. On the thumb it sets *pos, remembers where the thumb was gripped and returns
// -1, since nothing has moved yet. A miss also returns -1 but leaves *pos alone.
int InnerBarDown(InnerBar& bar, POINT p, int* pos) {
    int part = HitBar(bar.rect, bar.vertical, bar.info, p);
    bar.pressed = part;
    if (part == 5) {
        BarParts parts = LayoutBar(bar.rect, bar.vertical, bar.info);
        bar.grab = bar.vertical ? p.y - parts.thumb.top : p.x - parts.thumb.left;
        *pos = bar.info.pos;
        return -1;
    }
    static const int codes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
    return part >= 0 && part <= 3 ? codes[part] : -1;
}

// The grip offset is taken off the mouse position so the thumb does not jump to the pointer.
// Writing info.pos back makes the next paint show the dragged position.
int InnerBarMove(InnerBar& bar, POINT p, int* pos) {
    if (bar.pressed != 5)
        return -1;
    *pos = ThumbPosition(bar.rect, bar.vertical, bar.info, (bar.vertical ? p.y : p.x) - bar.grab);
    bar.info.pos = *pos;
    return SB_THUMBTRACK;
}

// Ends the press whatever part it began on. A thumb drag alone yields a final code, because arrows
// and page areas have already given theirs on the way down.
int InnerBarUp(InnerBar& bar, POINT p, int* pos) {
    int was = bar.pressed;
    bar.pressed = -1;
    if (was != 5)
        return -1;
    *pos = ThumbPosition(bar.rect, bar.vertical, bar.info, (bar.vertical ? p.y : p.x) - bar.grab);
    return SB_THUMBPOSITION;
}

namespace {

constexpr UINT kRepeatTimer = 0x5B01;

struct BarState : WindowState {
    BarInfo info;
    // The part drawn as held; it goes to -1 while the mouse has slid off, whereas part stays set
    // until the release.
    int pressed = -1;
    int part = -1; // the part the press started on
    int grab = 0;
    // Where the drag has got to. A drag does not touch info.pos; the parent sets that through
    // SBM_SETPOS.
    int trackPos = 0;
    bool focus = false;
    bool fastRepeat = false;
};

bool Vertical(HWND h) {
    return (GetWindowLong(h, GWL_STYLE) & SBS_VERT) != 0;
}

// Reports to the parent in the 16-bit layout: code in wParam, position in the low word of lParam
// and the bar's own handle in the high word. The bar does not change its position itself; it waits
// for the parent to set the new one.
void Send(HWND h, WORD code, int pos) {
    HWND parent = GetParent(h);
    if (parent)
        SendMessage(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, code,
                    MAKELONG(static_cast<WORD>(pos), h));
}

void Redraw(HWND h) {
    InvalidateRect(h, nullptr, FALSE);
    PaintNowUnlessParentPending(h);
}

const WORD kCodes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};

LRESULT BarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<BarState>(h);
    if (msg == WM_NCCREATE) {
        SetState(h, std::make_unique<BarState>());
        return DefWindowProc(h, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProc(h, msg, wParam, lParam);
    RECT rc;
    GetClientRect(h, &rc);
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        ControlColors(h, dc, CTLCOLOR_SCROLLBAR);
        BarInfo shown = s->info;
        // During a drag the thumb follows the mouse even if the parent ignores SB_THUMBTRACK.
        if (s->part == 5)
            shown.pos = s->trackPos;
        DrawBar(dc, rc, Vertical(h), shown, s->pressed, IsWindowEnabled(h));
        if (s->focus) {
            BarParts p = LayoutBar(rc, Vertical(h), shown);
            if (p.hasThumb)
                DrawFocusRect(dc, RECT{p.thumb.left + 2, p.thumb.top + 2, p.thumb.right - 2,
                                       p.thumb.bottom - 2});
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ENABLE:
        Redraw(h);
        return 0;
    case WM_SETFOCUS:
        s->focus = true;
        Redraw(h);
        ControlGotFocus(h);
        return 0;
    case WM_KILLFOCUS:
        s->focus = false;
        Redraw(h);
        return 0;
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick clicks arrives under this
    // message and has to act as a normal press.
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != h)
            SetFocus(h);
        // Changing the focus sends messages to other windows, which may destroy this one, so the
        // state is looked up again before use.
        if (!(s = StateOf<BarState>(h)))
            return 0;
        POINT p = MAKEPOINT(lParam);
        int part = HitBar(rc, Vertical(h), s->info, p);
        if (part < 0)
            return 0;
        SetCapture(h);
        s->part = s->pressed = part;
        if (part == 5) {
            BarParts parts = LayoutBar(rc, Vertical(h), s->info);
            s->grab = Vertical(h) ? p.y - parts.thumb.top : p.x - parts.thumb.left;
            s->trackPos = s->info.pos;
            Redraw(h);
            return 0;
        }
        Redraw(h);
        Send(h, kCodes[part], 0);
        s->fastRepeat = false;
        // Half a second before the first repeat; the timer handler then resets the same timer to
        // 50 ms.
        SetTimer(h, kRepeatTimer, 500, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (s->part < 0)
            return 0;
        POINT p = MAKEPOINT(lParam);
        if (s->part == 5) {
            int pos = ThumbPosition(rc, Vertical(h), s->info, (Vertical(h) ? p.y : p.x) - s->grab);
            if (pos != s->trackPos) {
                s->trackPos = pos;
                Redraw(h);
                Send(h, SB_THUMBTRACK, pos);
            }
            return 0;
        }
        // Sliding off the pressed part lets it up and sliding back presses it again; moving onto
        // another part does not press that one.
        int now = HitBar(rc, Vertical(h), s->info, p) == s->part ? s->part : -1;
        if (now != s->pressed) {
            s->pressed = now;
            Redraw(h);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            if (!s->fastRepeat) {
                s->fastRepeat = true;
                SetTimer(h, kRepeatTimer, 50, nullptr);
            }
            if (s->pressed >= 0 && s->pressed <= 3) {
                POINT cur;
                GetCursorPos(&cur);
                ScreenToClient(h, &cur);
                // Tested against the current layout: holding the mouse in a page area repeats
                // until the thumb, moved by the parent, arrives under the pointer, and then stops.
                if (HitBar(rc, Vertical(h), s->info, cur) == s->pressed)
                    Send(h, kCodes[s->pressed], 0);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
        if (s->part < 0)
            return 0;
        int part = s->part;
        // Cleared before the capture is released and the parent is told, so messages sent back
        // from there find no press in progress.
        s->part = s->pressed = -1;
        KillTimer(h, kRepeatTimer);
        if (GetCapture() == h)
            ReleaseCapture();
        if (part == 5)
            Send(h, SB_THUMBPOSITION, s->trackPos);
        // Closes the press, after any final thumb position. WM_CANCELMODE takes the same path, so
        // a drag cut short also reports the place it reached.
        Send(h, SB_ENDSCROLL, 0);
        if ((s = StateOf<BarState>(h)))
            Redraw(h);
        return 0;
    }
    case WM_KEYDOWN: {
        bool v = Vertical(h);
        WORD code;
        switch (wParam) {
        case VK_UP:
            if (!v)
                return 0;
            code = SB_LINEUP;
            break;
        case VK_DOWN:
            if (!v)
                return 0;
            code = SB_LINEDOWN;
            break;
        case VK_LEFT:
            if (v)
                return 0;
            code = SB_LINEUP;
            break;
        case VK_RIGHT:
            if (v)
                return 0;
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return 0;
        }
        Send(h, code, 0);
        Send(h, SB_ENDSCROLL, 0);
        return 0;
    }
    case SBM_SETPOS: {
        int old = s->info.pos;
        // Goes through intptr_t so that a negative position survives the trip through the unsigned
        // wParam.
        s->info.pos = std::clamp(static_cast<int>(static_cast<intptr_t>(wParam)), s->info.min,
                                 std::max(s->info.min, s->info.max));
        if (lParam && old != s->info.pos)
            Redraw(h);
        return old;
    }
    case SBM_GETPOS:
        return s->info.pos;
    case SBM_SETRANGE:
        s->info.min = static_cast<int>(static_cast<intptr_t>(wParam));
        s->info.max = static_cast<int>(lParam);
        s->info.pos = std::clamp(s->info.pos, s->info.min, std::max(s->info.min, s->info.max));
        Redraw(h);
        return 0;
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s->info.min;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s->info.max;
        return 0;
    case WM_NCDESTROY: {
        KillTimer(h, kRepeatTimer);
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        DropState(h);
        return r;
    }
    default:
        break;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

// The bars of ordinary windows, by window and bar.
struct WindowBars {
    // Indexed by SB_HORZ (0) and SB_VERT (1). known tells a bar whose range or position the
    // program has set from one that exists through its style alone.
    BarInfo bar[2];
    bool known[2] = {false, false};
};
std::map<HWND, WindowBars>& Bars() {
    static auto* bars = new std::map<HWND, WindowBars>();
    return *bars;
}

// Where a window's bars lie, in whole-window coordinates (beside the client area).
bool WindowBarRect(HWND h, int bar, RECT* out) {
    DWORD st = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    if (!(st & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)))
        return false;
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    // Offset of the client area inside the window. With an offset of 4 and a client width of 200,
    // the vertical bar starts at x = 204. Both bars run just as far as the client area, so the
    // corner between them is left free.
    int x = o.x - wr.left, y = o.y - wr.top;
    if (bar == SB_VERT)
        *out = RECT{x + cr.right, y, x + cr.right + GetSystemMetrics(SM_CXVSCROLL), y + cr.bottom};
    else
        *out = RECT{x, y + cr.bottom, x + cr.right, y + cr.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    return true;
}

void PaintBarsNow(HWND h);

bool IsBarControl(HWND h) {
    return StateOf<BarState>(h) != nullptr;
}

DWORD BarStyle(int bar) {
    return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
}

void RefreshFrame(HWND h) {
    // Changes no position, size or order; SWP_FRAMECHANGED makes the window recompute its client
    // area, which grows or shrinks with the bar.
    SetWindowPos(h, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void ShowBar(HWND h, int bar, bool show) {
    DWORD st = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    DWORD want = show ? (st | BarStyle(bar)) : (st & ~BarStyle(bar));
    if (want != st) {
        SetWindowLong(h, GWL_STYLE, static_cast<LONG_PTR>(want));
        RefreshFrame(h);
    }
}

} // namespace

void RegisterScrollBarClass() {
    if (ClassExists("SCROLLBAR"))
        return;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = BarProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "SCROLLBAR";
    RegisterClass(&wc);
}

} // namespace platform::dlg

using namespace platform::dlg;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    // A control keeps its own position, so its handle is served by messages even when bar says
    // SB_HORZ or SB_VERT; the map is for the bars of ordinary windows.
    if (bar == SB_CTL || IsBarControl(hwnd))
        return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    WindowBars& wb = Bars()[hwnd];
    BarInfo& b = wb.bar[bar];
    wb.known[bar] = true;
    int old = b.pos;
    b.pos = std::clamp(pos, b.min, std::max(b.min, b.max));
    if (redraw && old != b.pos)
        PaintBarsNow(hwnd);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL || IsBarControl(hwnd))
        return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    auto it = Bars().find(hwnd);
    return it == Bars().end() ? 0 : it->second.bar[bar].pos;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (bar == SB_CTL || IsBarControl(hwnd)) {
        SendMessage(hwnd, SBM_SETRANGE, static_cast<WPARAM>(min), max);
        return;
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    WindowBars& wb = Bars()[hwnd];
    BarInfo& b = wb.bar[bar];
    wb.known[bar] = true;
    // Stored before ShowBar, because the frame change may repaint the bar from these values.
    b.min = min;
    b.max = max;
    b.pos = std::clamp(b.pos, min, std::max(min, max));
    // An empty range takes the bar away, as on Windows.
    ShowBar(hwnd, bar, min != max);
    if (redraw)
        PaintBarsNow(hwnd);
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    int lo = 0, hi = 0;
    if (bar == SB_CTL || IsBarControl(hwnd)) {
        SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo),
                    reinterpret_cast<LPARAM>(&hi));
    } else if (bar == SB_HORZ || bar == SB_VERT) {
        auto it = Bars().find(hwnd);
        if (it != Bars().end() && it->second.known[bar]) {
            lo = it->second.bar[bar].min;
            hi = it->second.bar[bar].max;
        } else if (GetWindowLong(hwnd, GWL_STYLE) & BarStyle(bar)) {
            hi = 100; // a bar from the style alone has the range 0..100
        }
    }
    if (min)
        *min = lo;
    if (max)
        *max = hi;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return;
    }
    if (bar == SB_HORZ || bar == SB_BOTH)
        ShowBar(hwnd, SB_HORZ, show != 0);
    if (bar == SB_VERT || bar == SB_BOTH)
        ShowBar(hwnd, SB_VERT, show != 0);
}

namespace platform::dlg {
namespace {
// Draws the bars at once through a whole-window DC (the frame's own painting draws them too
// where the window manager asks for them).
void PaintBarsNow(HWND h) {
    if (!IsWindowVisible(h))
        return;
    HDC dc = GetWindowDC(h);
    if (!dc)
        return;
    for (int bar : {SB_HORZ, SB_VERT}) {
        RECT r;
        if (WindowBarRect(h, bar, &r))
            PaintWindowScrollBar(h, bar, dc, r);
    }
    ReleaseDC(h, dc);
}
} // namespace
} // namespace platform::dlg

namespace platform {

void PaintWindowScrollBar(HWND hwnd, int bar, HDC dc, const RECT& r) {
    BarInfo info;
    info.max = 100;
    auto it = Bars().find(hwnd);
    if (it != Bars().end() && it->second.known[bar])
        info = it->second.bar[bar];
    DrawBar(dc, r, bar == SB_VERT, info, -1, IsWindowEnabled(hwnd) != 0);
}

void WindowScrollBarPress(HWND hwnd, int bar, const RECT& barScreen, POINT screenPt) {
    BarInfo info;
    info.max = 100;
    auto it = Bars().find(hwnd);
    if (it != Bars().end() && it->second.known[bar])
        info = it->second.bar[bar];
    bool vertical = bar == SB_VERT;
    UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    int part = HitBar(barScreen, vertical, info, screenPt);
    if (part < 0)
        return;
    if (part <= 3) {
        // One click is one step here; holding the button does not repeat as it does in the
        // control.
        SendMessage(hwnd, msg, kCodes[part], 0);
        SendMessage(hwnd, msg, SB_ENDSCROLL, 0);
        return;
    }
    // The thumb: follow the mouse until the button goes up.
    BarParts parts = LayoutBar(barScreen, vertical, info);
    // barScreen, the press point and m.pt are all screen coordinates, so the messages' own client
    // or frame coordinates are not needed.
    int grab = vertical ? screenPt.y - parts.thumb.top : screenPt.x - parts.thumb.left;
    int pos = info.pos;
    SetCapture(hwnd);
    MSG m;
    while (GetCapture() == hwnd) {
        if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            // With the headless backend an empty queue ends the drag instead of waiting for input.
            if (HeadlessBackendActive())
                break;
            WaitMessage();
            continue;
        }
        // Moves and the release, over the client area or the frame alike (screen points).
        bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
        bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
        if (move || up) {
            POINT p = m.pt;
            // info is the copy from the start of the press, so what the window's handler does to
            // its bar meanwhile does not shift the mapping.
            int np = ThumbPosition(barScreen, vertical, info, (vertical ? p.y : p.x) - grab);
            if (move && np != pos) {
                pos = np;
                SendMessage(hwnd, msg, SB_THUMBTRACK, MAKELONG(static_cast<WORD>(pos), 0));
            }
            if (up) {
                pos = np;
                break;
            }
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // The high word is 0 where a control would put its handle, which tells the window that its own
    // bar is meant.
    SendMessage(hwnd, msg, SB_THUMBPOSITION, MAKELONG(static_cast<WORD>(pos), 0));
    SendMessage(hwnd, msg, SB_ENDSCROLL, 0);
}

} // namespace platform
