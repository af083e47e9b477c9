// Statics: text (left, centred, right, word-wrapped, one line), icons,
// bitmaps, rectangles and frames of the "STATIC" class; the kit's "BorStatic"
// labels and "BorShade" frames, dips and bumps.
#include "platform/dialog/internal.h"

#include <algorithm>
#include <cstdlib>

namespace platform::dlg {
namespace {

// Per-window state, created at WM_NCCREATE and dropped at WM_NCDESTROY.
struct StaticState : WindowState {
    // Set by WM_SETFONT and only borrowed: nothing here deletes it. Zero makes Paint use
    // DialogFont().
    HFONT font = 0;
    bool shade = false;
};

// Turns a control's text into a resource name. "#12" becomes integer resource 12, while "#0",
// "#70000" and "#abc" fail the range test and are looked up as plain strings. A string result
// points into *holder, so the holder must outlive the returned pointer and stay unchanged.
const char* ResourceName(const std::string& text, std::string* holder) {
    if (!text.empty() && text[0] == '#') {
        long v = std::strtol(text.c_str() + 1, nullptr, 10);
        if (v > 0 && v <= 0xFFFF)
            return IntResource(static_cast<WORD>(v));
    }
    *holder = text;
    return holder->c_str();
}

void PaintIcon(HWND h, HDC dc) {
    std::string holder;
    const char* name = ResourceName(WindowTextOf(h), &holder);
    // The window's own module is searched first, then module 0.
    const IconResource* ic = FindIconResource(ModuleOf(h), name);
    if (!ic)
        ic = FindIconResource(0, name);
    if (!ic)
        return;
    // The pixel count is checked before the loops because they index pixels without a bounds test.
    size_t n = static_cast<size_t>(ic->width) * static_cast<size_t>(std::max(0, ic->height));
    if (ic->pixels.size() < n)
        return;
    for (int y = 0; y < ic->height; ++y)
        for (int x = 0; x < ic->width; ++x) {
            size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(ic->width) + static_cast<size_t>(x);
            // A non-zero mask entry leaves the background showing. A mask shorter than the image
            // makes the remaining pixels opaque.
            if (i < ic->mask.size() && ic->mask[i])
                continue;
            uint32_t p = ic->pixels[i];
            // Pixels hold red in bits 16 to 23 and blue in the low byte, so 0xFF8000 is drawn as
            // red 255, green 128, blue 0.
            SetPixel(dc, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
}

void PaintBitmap(HWND h, HDC dc) {
    std::string holder;
    const char* name = ResourceName(WindowTextOf(h), &holder);
    const BitmapResource* b = FindBitmapResource(ModuleOf(h), name);
    if (!b)
        b = FindBitmapResource(0, name);
    if (!b || b->width <= 0 || b->height <= 0 ||
        b->pixels.size() < static_cast<size_t>(b->width) * static_cast<size_t>(b->height))
        return;
    HBITMAP bm = CreateBitmapFromPixels(b->width, b->height, 32, b->pixels.data());
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(dc, 0, 0, b->width, b->height, mem, 0, 0, SRCCOPY);
    // The bitmap has to be selected out of the memory DC before it can be deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
}

// Draws dips and bumps as two adjacent lines at the middle of the rectangle. With top 0 and bottom
// 10, a horizontal dip puts shadow at y 5 and highlight at y 6; a bump swaps the two colours.
void PaintShade(HWND h, HDC dc, const RECT& rc) {
    DWORD type = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & 0x0F;
    switch (type) {
    case BSS_HDIP: {
        int y = (rc.top + rc.bottom) / 2;
        HLine(dc, rc.left, rc.right, y, kShadow);
        HLine(dc, rc.left, rc.right, y + 1, kHilite);
        break;
    }
    case BSS_VDIP: {
        int x = (rc.left + rc.right) / 2;
        VLine(dc, x, rc.top, rc.bottom, kShadow);
        VLine(dc, x + 1, rc.top, rc.bottom, kHilite);
        break;
    }
    case BSS_HBUMP: {
        int y = (rc.top + rc.bottom) / 2;
        HLine(dc, rc.left, rc.right, y, kHilite);
        HLine(dc, rc.left, rc.right, y + 1, kShadow);
        break;
    }
    case BSS_VBUMP: {
        int x = (rc.left + rc.right) / 2;
        VLine(dc, x, rc.top, rc.bottom, kHilite);
        VLine(dc, x + 1, rc.top, rc.bottom, kShadow);
        break;
    }
    case BSS_RGROUP:
        Frame(dc, rc, kHilite, kShadow);
        break;
    default: // BSS_GROUP: a recessed frame
        Frame(dc, rc, kShadow, kHilite);
        break;
    }
}

void Paint(HWND h, StaticState* s, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    // This test must precede the SS_ switch because the style values overlap: 2 is BSS_HDIP for a
    // shade but SS_RIGHT for a text static.
    if (s->shade) {
        PaintShade(h, dc, rc);
        return;
    }
    DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT:
        Fill(dc, rc, kDark);
        return;
    case SS_GRAYRECT:
        Fill(dc, rc, kShadow);
        return;
    case SS_WHITERECT:
        Fill(dc, rc, kHilite);
        return;
    case SS_BLACKFRAME:
        Frame(dc, rc, kDark, kDark);
        return;
    case SS_GRAYFRAME:
        Frame(dc, rc, kShadow, kShadow);
        return;
    case SS_WHITEFRAME:
        Frame(dc, rc, kHilite, kHilite);
        return;
    default:
        break;
    }
    HBRUSH bk = ControlColors(h, dc, CTLCOLOR_STATIC);
    if (type == SS_ICON) {
        FillRect(dc, &rc, bk);
        PaintIcon(h, dc);
        return;
    }
    if (type == SS_BITMAP) {
        PaintBitmap(h, dc);
        return;
    }
    FillRect(dc, &rc, bk);
    // The font is selected before BreakLines, LineHeight and TextWidth, which measure through this
    // DC.
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DialogFont());
    // Read after ControlColors, so a text colour set on the DC there is used for enabled text.
    COLORREF color = GetTextColor(dc);
    Mnemonic m = ParseMnemonic(WindowTextOf(h), !(style & SS_NOPREFIX));
    bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    std::vector<LineSpan> lines = BreakLines(dc, m.shown, rc.right, wrap);
    if (type == SS_SIMPLE && lines.size() > 1)
        lines.resize(1);
    int lh = LineHeight(dc);
    int y = 0;
    bool enabled = IsWindowEnabled(h);
    for (const LineSpan& ln : lines) {
        // Only lines starting below the client area are skipped; one that is partly visible is
        // still drawn.
        if (y >= rc.bottom)
            break;
        std::string t = m.shown.substr(ln.begin, ln.end - ln.begin);
        int w = TextWidth(dc, t);
        int x = 0;
        if (type == SS_CENTER)
            x = (rc.right - w) / 2;
        else if (type == SS_RIGHT)
            x = rc.right - w;
        // The underline position counts from the start of the whole text, so it is rebased for the
        // line containing it: position 12 in a line spanning 10 to 18 becomes 2. Other lines keep
        // -1.
        int ul = -1;
        if (m.underline >= 0 && static_cast<size_t>(m.underline) >= ln.begin &&
            static_cast<size_t>(m.underline) < ln.end)
            ul = m.underline - static_cast<int>(ln.begin);
        if (enabled)
            DrawLine(dc, x, y, t, color, ul, m.underlineLen);
        else
            DrawDisabledLine(dc, x, y, t, ul, m.underlineLen);
        y += lh;
    }
    SelectObject(dc, oldFont);
}

// Shared window procedure of both kinds; the shade flag matters only at WM_NCCREATE, where it is
// stored in the state.
LRESULT StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool shade) {
    auto* s = StateOf<StaticState>(h);
    if (msg == WM_NCCREATE) {
        auto st = std::make_unique<StaticState>();
        st->shade = shade;
        SetState(h, std::move(st));
        return DefWindowProc(h, msg, wParam, lParam);
    }
    // Messages arriving while no state is attached get default handling, since the cases below
    // dereference s.
    if (!s)
        return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Mouse hits pass through to the window underneath.
        return HTTRANSPARENT;
    case WM_SETFONT:
        s->font = static_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return s->font;
    case WM_SETTEXT: {
        // The default handler runs first so that the repaint reads the new text.
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        InvalidateRect(h, nullptr, TRUE);
        PaintNowUnlessParentPending(h);
        return r;
    }
    case WM_ENABLE:
        // Paint chooses normal or disabled text from the enabled state, so a change needs a
        // repaint.
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing; Paint fills it for text and icons.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, s, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        // The state goes last, and s must not be used after this.
        DropState(h);
        return r;
    }
    default:
        return DefWindowProc(h, msg, wParam, lParam);
    }
}

// A window procedure has no spare parameter for the shade flag, so each kind gets its own wrapper.
LRESULT TextProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return StaticProc(h, m, w, l, false);
}
LRESULT ShadeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return StaticProc(h, m, w, l, true);
}

void Register(const char* name, WNDPROC proc) {
    // Makes repeated registration harmless; a class already present under the name is kept.
    if (ClassExists(name))
        return;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

} // namespace

void RegisterStaticClasses() {
    Register("STATIC", TextProc);
    Register("BorStatic", TextProc);
    Register("BorShade", ShadeProc);
}

} // namespace platform::dlg
