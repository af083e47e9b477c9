// Painting: the frame layout and its hit test, visible regions on the one
// screen, update areas, device contexts for windows, the non-client look
// and the default window procedure.
#include "platform/dialog/window_bars.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/services.h"
#include "platform/user/wm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi.h"

namespace platform::user {

// ---------------------------------------------------------------------------
// Frame layout

NcLayout ComputeNcLayout(DWORD style, DWORD exStyle, bool menu, bool iconic) {
    // Gives the thickness of everything between a window's outer edge and its client area, one
    // margin per side, from the styles alone. The caption, menu row and scroll bars are stacked
    // onto a common border, so the order of the steps below fixes where each strip lies.
    NcLayout nc;
    if (iconic) {
        // The icon is the client area, the title lies beneath it.
        SIZE cell = IconWindowSize();
        // The spare width is halved and the remainder goes to the right, so the two margins and
        // the icon add up to the cell even when the spare is odd: 43 spare pixels give 21 left and
        // 22 right.
        nc.left = (cell.cx - GetSystemMetrics(SM_CXICON)) / 2;
        nc.right = cell.cx - GetSystemMetrics(SM_CXICON) - nc.left;
        nc.bottom = kIconTitleHeight;
        return nc;
    }
    // The first matching style decides, from widest claim to narrowest. WS_CAPTION is WS_BORDER
    // and WS_DLGFRAME together, so the comparison with WS_DLGFRAME matches a dialog frame without
    // the border bit; a plain captioned window falls through to WS_BORDER.
    int b = 0;
    if (style & WS_THICKFRAME)
        b = GetSystemMetrics(SM_CXFRAME);
    else if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_CAPTION) == WS_DLGFRAME))
        b = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        b = GetSystemMetrics(SM_CXBORDER);
    nc.border = b;
    nc.left = nc.right = nc.bottom = b;
    nc.top = b;
    // Both bits of WS_CAPTION have to be set, since either one alone is only a border style.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // SM_CYCAPTION counts the caption's top border line, which is the frame's.
        nc.caption = true;
        // With a border of 4 and SM_CYCAPTION of 20 the client would start at row 23, and
        // captionBottom is the same row.
        nc.top = b + GetSystemMetrics(SM_CYCAPTION) - 1;
        nc.captionBottom = nc.top;
    }
    // A child window gets no menu row even when the caller reports a menu. The row goes under the
    // caption and pushes the client area down by its height.
    if (menu && !(style & WS_CHILD)) {
        nc.menuTop = nc.top;
        nc.menuHeight = GetSystemMetrics(SM_CYMENU);
        nc.top += nc.menuHeight;
    }
    // The bars widen the right and bottom margins, so they lie between the client area and the
    // border, and code that finds them starts from the client's right and bottom edges.
    if (style & WS_VSCROLL) {
        nc.vscroll = GetSystemMetrics(SM_CXVSCROLL);
        nc.right += nc.vscroll;
    }
    if (style & WS_HSCROLL) {
        nc.hscroll = GetSystemMetrics(SM_CYHSCROLL);
        nc.bottom += nc.hscroll;
    }
    return nc;
}

// Painting and hit testing both take their layout from here, so what is drawn and what can be
// clicked stay in step.
NcLayout NcLayoutOf(const Window* w) {
    if (w->handle == WM().desktop)
        return NcLayout{};
    // Removing WS_CAPTION also removes WS_BORDER and WS_DLGFRAME, so the border comes out as 0
    // while the menu row and scroll bars stay. The last argument keeps this layout from ever being
    // the iconic one.
    if (w->fillsScreen) // the host draws the caption and the frame
        return ComputeNcLayout(w->style & ~static_cast<DWORD>(WS_CAPTION | WS_THICKFRAME),
                               w->exStyle & ~static_cast<DWORD>(WS_EX_DLGMODALFRAME),
                               GetMenu(w->handle) != 0, false);
    return ComputeNcLayout(w->style, w->exStyle, GetMenu(w->handle) != 0,
                           (w->style & WS_MINIMIZE) != 0);
}

namespace {

// Rectangles relative to the window's top left corner. A box the window lacks stays empty: the hit
// test then finds no point in it and the painter skips it.
struct CaptionBoxes {
    RECT sys{}, min{}, max{}, text{};
};

// Boxes are cut from both ends of the caption and the title gets what is left. With a width of
// 200, a border of 4 and boxes of 18, the system box spans 4 to 22, maximise 178 to 196, minimise
// 160 to 178 and the text 22 to 160.
CaptionBoxes CaptionBoxesOf(const Window* w, const NcLayout& nc) {
    CaptionBoxes b;
    int width = w->rect.right - w->rect.left;
    int top = nc.border, bottom = nc.captionBottom - 1; // the separator line is left out
    int box = GetSystemMetrics(SM_CXSIZE);
    int left = nc.border, right = width - nc.border;
    if (w->style & WS_SYSMENU) {
        b.sys = RECT{left, top, left + box, bottom};
        left += box;
    }
    // Maximise is taken before minimise, so it sits at the far right, and a window without it has
    // its minimise box there instead.
    if (w->style & WS_MAXIMIZEBOX) {
        b.max = RECT{right - box, top, right, bottom};
        right -= box;
    }
    if (w->style & WS_MINIMIZEBOX) {
        b.min = RECT{right - box, top, right, bottom};
        right -= box;
    }
    b.text = RECT{left, top, right, bottom};
    return b;
}

} // namespace

// Takes a screen point and asks from the most specific area outwards: client, sizing border,
// caption boxes, menu row, scroll bars. What none of them claims is plain border.
int NcHitTest(Window* w, POINT pt) {
    RECT wr = WindowScreenRect(w);
    if (!RectContains(wr, pt))
        return HTNOWHERE;
    // The whole of a minimised window, icon included, acts as a caption, so a press anywhere on it
    // starts a move and a double click restores it.
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;
    POINT p{pt.x - wr.left, pt.y - wr.top};
    RECT c = ClientRectInWindow(w);
    if (RectContains(c, p))
        return HTCLIENT;
    NcLayout nc = NcLayoutOf(w);
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    // A maximised window cannot be sized by its edges. A window that fills the screen has a border
    // of 0 here, so none of the four edge tests can be true for it.
    if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
        // Corners reach along the edges by a caption's height, which makes them easier to grab
        // than the border's own small square. With a border of 4 and a corner of 20, the point (2,
        // 15) is top left, while (2, 25) is the left edge.
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool l = p.x < nc.border, r = p.x >= width - nc.border;
        bool t = p.y < nc.border, bt = p.y >= height - nc.border;
        if (l || r || t || bt) {
            bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
            bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
            if ((t && nearLeft) || (l && nearTop))
                return HTTOPLEFT;
            if ((t && nearRight) || (r && nearTop))
                return HTTOPRIGHT;
            if ((bt && nearLeft) || (l && nearBottom))
                return HTBOTTOMLEFT;
            if ((bt && nearRight) || (r && nearBottom))
                return HTBOTTOMRIGHT;
            if (l)
                return HTLEFT;
            if (r)
                return HTRIGHT;
            if (t)
                return HTTOP;
            return HTBOTTOM;
        }
    }
    // The separator line at captionBottom - 1 belongs to the caption but to no box, so a hit there
    // is HTCAPTION even beneath a button.
    if (nc.caption && p.y >= nc.border && p.y < nc.captionBottom && p.x >= nc.border &&
        p.x < width - nc.border) {
        CaptionBoxes b = CaptionBoxesOf(w, nc);
        if (RectContains(b.sys, p))
            return HTSYSMENU;
        if (RectContains(b.min, p))
            return HTMINBUTTON;
        if (RectContains(b.max, p))
            return HTMAXBUTTON;
        return HTCAPTION;
    }
    if (nc.menuHeight && p.y >= nc.menuTop && p.y < nc.menuTop + nc.menuHeight)
        return HTMENU;
    // Each bar is bounded by the client's extent along its length, so the square where two bars
    // meet belongs to neither and ends up as HTBORDER.
    if (nc.vscroll && p.x >= c.right && p.x < c.right + nc.vscroll && p.y >= c.top &&
        p.y < c.bottom)
        return HTVSCROLL;
    if (nc.hscroll && p.y >= c.bottom && p.y < c.bottom + nc.hscroll && p.x >= c.left &&
        p.x < c.right)
        return HTHSCROLL;
    return HTBORDER;
}

// ---------------------------------------------------------------------------
// Visible regions

Region VisibleRegion(Window* w, bool clientOnly) {
    // Starts from the window's rectangle on the screen and cuts away what hides it. The result is
    // in screen coordinates and is empty for a window that fails Visible, so callers can draw
    // through it without a separate check.
    WindowManager& wm = WM();
    Region reg;
    if (!Visible(w))
        return reg;
    Surface& s = wm.backend().Screen();
    RECT start = clientOnly ? ClientScreenRect(w) : WindowScreenRect(w);
    reg.Add(RectIntersect(start, RECT{0, 0, s.width, s.height}));
    // The desktop shows only where no visible top-level window lies.
    if (w->handle == wm.desktop) {
        for (HWND h : w->children)
            if (Window* c = wm.Get(h); c && (c->style & WS_VISIBLE))
                reg.Subtract(WindowScreenRect(c));
        return reg;
    }
    // Climbs from the window to the desktop. At each level the region is limited to the parent's
    // client area and loses the siblings in front, so a window covering an ancestor hides the
    // descendants too.
    for (Window* a = w; a && a->handle != wm.desktop;) {
        Window* p = wm.Get(a->parent);
        if (!p)
            break;
        if (p->handle != wm.desktop)
            reg.Intersect(ClientScreenRect(p));
        // Top-level windows are cut by those above them whatever their styles; deeper down this
        // happens only for a window with WS_CLIPSIBLINGS.
        if ((a->style & WS_CLIPSIBLINGS) || p->handle == wm.desktop) {
            // The child list runs from front to back, so the siblings before this one cover it,
            // and the walk stops on reaching the window itself.
            for (HWND h : p->children) {
                if (h == a->handle)
                    break;
                Window* sib = wm.Get(h);
                if (sib && (sib->style & WS_VISIBLE))
                    reg.Subtract(WindowScreenRect(sib));
            }
        }
        a = p;
        if (reg.Empty())
            return reg;
    }
    // A child shows only inside the client area, even where its rectangle reaches beyond
    // it: the frame under that overhang is still the window's own to paint.
    if (w->style & WS_CLIPCHILDREN)
        for (HWND h : w->children)
            if (Window* c = wm.Get(h); c && (c->style & WS_VISIBLE))
                reg.Subtract(RectIntersect(WindowScreenRect(c), ClientScreenRect(w)));
    return reg;
}

// ---------------------------------------------------------------------------
// Update areas

void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children) {
    // Only records what needs painting; the messages go out later from FindPaintWindow,
    // UpdateWindow or BeginPaint. The rectangle is in client coordinates, and null means the whole
    // client area.
    WindowManager& wm = WM();
    // The desktop gets no paint message, as FindPaintWindow passes over it, so its part is filled
    // at once. Its rectangle is used as screen coordinates.
    if (w->handle == wm.desktop) {
        RECT r = clientRect ? *clientRect : w->rect;
        Region reg = VisibleRegion(w, false);
        reg.Intersect(r);
        PaintDesktop(reg);
        if (children)
            for (HWND h : w->children)
                if (Window* c = wm.Get(h)) {
                    RECT cr = WindowScreenRect(c);
                    RECT i = RectIntersect(cr, r);
                    if (!RectEmpty(i))
                        InvalidateBelow(w, i, nullptr);
                }
        return;
    }
    RECT c = ClientRectInWindow(w);
    RECT full{0, 0, c.right - c.left, c.bottom - c.top};
    RECT r = clientRect ? RectIntersect(*clientRect, full) : full;
    if (!RectEmpty(r)) {
        // The update area is a single bounding rectangle: 10 by 10 squares at (0, 0) and (90, 90)
        // together mark the full 100 by 100. An erase request sticks, and a later call without one
        // does not cancel it.
        w->update = RectUnion(w->update, r);
        if (erase)
            w->erase = true;
    }
    // A parent without WS_CLIPCHILDREN paints across its children, so they are marked as well even
    // when the caller did not ask for it; otherwise they would stay overdrawn.
    if (!children && (w->style & WS_CLIPCHILDREN))
        return;
    RECT screen = RectOffset(r, ClientScreenRect(w).left, ClientScreenRect(w).top);
    for (HWND h : w->children) {
        Window* k = wm.Get(h);
        if (!k || !(k->style & WS_VISIBLE))
            continue;
        RECT kr = WindowScreenRect(k);
        RECT i = RectIntersect(kr, screen);
        if (RectEmpty(i))
            continue;
        // If the overlap reaches outside the child's client area, part of its frame is affected
        // too and needs WM_NCPAINT.
        RECT kc = ClientScreenRect(k);
        if (!RectEqualOrInside(i, kc))
            k->ncDirty = true;
        // The overlap may include frame pixels, which gives negative client coordinates here; the
        // nested call cuts the rectangle to the child's client area.
        RECT local = RectOffset(i, -kc.left, -kc.top);
        InvalidateWindow(k, &local, erase, children);
    }
}

// Touching edges count as inside, so equal rectangles pass. Callers use a false result to learn
// that an area spills out of the client area onto the frame.
bool RectEqualOrInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Works in screen coordinates and walks down from the given parent, marking every visible window
// that overlaps the rectangle. Covered windows may be marked as well, since their drawing is
// clipped by VisibleRegion anyway.
void InvalidateBelow(Window* parent, const RECT& screenRect, Window* except) {
    // What was uncovered: the parent's area there and every other window under it.
    WindowManager& wm = WM();
    if (!parent || RectEmpty(screenRect))
        return;
    std::function<void(Window*)> walk = [&](Window* w) {
        // Skipping a window skips everything inside it, so the children of the excepted window and
        // of hidden windows stay unmarked.
        if (w == except || !(w->style & WS_VISIBLE))
            return;
        RECT wr = WindowScreenRect(w);
        RECT i = RectIntersect(wr, screenRect);
        if (RectEmpty(i))
            return;
        // The desktop is painted at once, limited to where no window covers it, before the walk
        // goes on to its windows.
        if (w->handle == wm.desktop) {
            Region reg = VisibleRegion(w, false);
            reg.Intersect(i);
            PaintDesktop(reg);
        } else {
            RECT cr = ClientScreenRect(w);
            if (!RectEqualOrInside(i, cr))
                w->ncDirty = true;
            RECT ci = RectIntersect(cr, i);
            // Erasing is requested in every case, because the uncovered pixels still show whatever
            // lay on top.
            if (!RectEmpty(ci)) {
                RECT local = RectOffset(ci, -cr.left, -cr.top);
                w->update = RectUnion(w->update, local);
                w->erase = true;
            }
        }
        for (HWND h : w->children)
            if (Window* k = wm.Get(h))
                walk(k);
    };
    walk(parent);
}

// Marks frame and client for the window and its visible descendants, without regard to
// WS_CLIPCHILDREN.
void InvalidateWhole(Window* w) {
    WindowManager& wm = WM();
    if (w->handle == wm.desktop) {
        Surface& s = wm.backend().Screen();
        InvalidateBelow(w, RECT{0, 0, s.width, s.height}, nullptr);
        return;
    }
    w->ncDirty = true;
    RECT c = ClientRectInWindow(w);
    // Plain assignment is enough here, since the full client area contains any earlier update
    // area.
    w->update = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    w->erase = true;
    for (HWND h : w->children)
        if (Window* k = wm.Get(h); k && (k->style & WS_VISIBLE))
            InvalidateWhole(k);
}

// Finds the next window owed a paint message, or null when there is none. Searching has a side
// effect: dirty frames met on the way are painted at once through WM_NCPAINT. A filter of 0
// accepts every window.
Window* FindPaintWindow(HWND filter) {
    WindowManager& wm = WM();
    // Parents before their children, so a parent's erase never covers a child's painting.
    std::function<Window*(Window*)> walk = [&](Window* w) -> Window* {
        if (!(w->style & WS_VISIBLE))
            return nullptr;
        if (w->handle != wm.desktop && (!filter || BelongsTo(w->handle, filter))) {
            if (w->ncDirty) {
                // The flag is cleared before the message so that a handler which dirties the frame
                // again is not lost. The handler may also destroy the window, so the pointer is
                // fetched again from its handle.
                w->ncDirty = false;
                HWND h = w->handle;
                Send(h, WM_NCPAINT, 1, 0);
                if (!(w = wm.Get(h)))
                    return nullptr;
            }
            // The update area is left as it is. BeginPaint or ValidateRect has to clear it, and
            // until then the same window is found again.
            if (!RectEmpty(w->update))
                return w;
        }
        // The list is copied because a WM_NCPAINT handler deeper in the walk can change the
        // children. It is reversed to go from back to front.
        std::vector<HWND> kids(w->children.rbegin(), w->children.rend());
        for (HWND h : kids)
            if (Window* k = wm.Get(h))
                if (Window* found = walk(k))
                    return found;
        return nullptr;
    };
    return walk(wm.Get(wm.desktop));
}

// ---------------------------------------------------------------------------
// Pixels

void NoteDrawn(const RECT& r) {
    // Collects changed screen pixels into one bounding rectangle until the next present. While
    // nothing is pending the old rectangle is out of date, so it is replaced rather than joined.
    WindowManager& wm = WM();
    if (RectEmpty(r))
        return;
    wm.dirtyRect = wm.dirty ? RectUnion(wm.dirtyRect, r) : r;
    wm.dirty = true;
}

// Hands the collected rectangle to the backend. A call that comes too early leaves the dirty state
// standing, so its pixels go out with a later present.
void PresentIfDirty(bool force) {
    WindowManager& wm = WM();
    if (!wm.dirty)
        return;
    DWORD now = wm.backend().Now();
    // The unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF8 to 0x00000008 it
    // gives 16, which is enough to present.
    if (!force && now - wm.lastPresent < 15)
        return;
    wm.lastPresent = now;
    // The state is reset before the call, so drawing noted from then on begins a new rectangle.
    wm.dirty = false;
    RECT r = wm.dirtyRect;
    wm.backend().Present(&r);
}

// Writes pixels straight to the screen surface without a DC. It notes the drawn area but does not
// present it, so callers can layer many fills before anything is shown.
void FillScreen(const Region& clip, const RECT& r, COLORREF c) {
    Surface& s = WM().backend().Screen();
    // A COLORREF holds red in its lowest byte, while the surface wants it above green and blue:
    // RGB(255, 128, 0) is 0x000080FF as a COLORREF and becomes 0xFF8000.
    uint32_t px = (static_cast<uint32_t>(GetRValue(c)) << 16) |
                  (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    for (const RECT& cr : clip.rects) {
        // Cutting to the surface keeps the writes below inside the pixel memory, even for a clip
        // or rectangle that reaches off the screen.
        RECT i = RectIntersect(RectIntersect(cr, r), RECT{0, 0, s.width, s.height});
        if (RectEmpty(i))
            continue;
        // The stride is counted in pixels here, not bytes, as it is added to the pixel pointer
        // directly.
        for (int y = i.top; y < i.bottom; ++y)
            std::fill(s.pixels + static_cast<size_t>(y) * s.stride + i.left,
                      s.pixels + static_cast<size_t>(y) * s.stride + i.right, px);
        NoteDrawn(i);
    }
}

void PaintDesktop(const Region& r) {
    if (r.Empty())
        return;
    RECT b = r.Bounds();
    FillScreen(r, b, GetSysColor(COLOR_BACKGROUND));
}

namespace {

// A small caption box with a glyph: the system-menu bar or a triangle.
void PaintBox(const Region& clip, RECT box, int kind) {
    // kind 0 system menu, 1 minimise, 2 maximise, 3 restore
    FillScreen(clip, box, GetSysColor(COLOR_BTNFACE));
    // All glyphs are placed from the box's centre, so they follow the box size; only their own
    // dimensions are fixed.
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    if (kind == 0) {
        FillScreen(clip, RECT{box.left + 3, cy - 1, box.right - 3, cy + 2}, ink);
        return;
    }
    // Draws four rows 1, 3, 5 and 7 pixels wide, starting at the tip. A direction of 1 widens
    // downwards and so points up; -1 points down.
    auto tri = [&](int apexY, int dir) {
        for (int i = 0; i < 4; ++i) {
            int y = apexY + dir * i;
            FillScreen(clip, RECT{cx - i, y, cx + i + 1, y + 1}, ink);
        }
    };
    if (kind == 1)
        tri(cy + 2, -1);
    else if (kind == 2)
        tri(cy - 2, 1);
    else {
        // Restore shows both triangles: the upper one covers rows cy - 6 to cy - 3, the lower one
        // cy + 2 to cy + 5, with four rows free between them.
        tri(cy - 6, 1);
        tri(cy + 5, -1);
    }
}

} // namespace

// Only a window that fills the screen names the host window, because its own caption is not drawn.
void UpdateHostTitle(Window* w) {
    if (!w->fillsScreen)
        return;
    std::string title = w->text;
    if (w->mdiClient)
        MdiMaximizedCaption(w, &title);
    WindowManager& wm = WM();
    // The last title is remembered so that the host is called only on a change; this runs at every
    // frame paint.
    if (title != wm.hostTitle) {
        wm.hostTitle = title;
        wm.backend().SetHostTitle(title);
    }
}

namespace {

// What lies behind a minimised window: the MDI client's workspace or the desktop.
COLORREF IconBackground(const Window* w) {
    Window* parent = WM().Get(w->parent);
    return parent && IsMdiClient(parent) ? GetSysColor(COLOR_APPWORKSPACE)
                                         : GetSysColor(COLOR_BACKGROUND);
}

// A minimised window's title beneath its icon: on the caption colour while it is active.
void PaintIconTitle(Window* w, const Region& clip, const RECT& wr) {
    // The caller has already taken the icon's area out of the clip, so filling the whole window
    // rectangle leaves the icon untouched.
    FillScreen(clip, wr, IconBackground(w));
    RECT title{wr.left, wr.bottom - kIconTitleHeight, wr.right, wr.bottom};
    if (w->activeLook)
        FillScreen(clip, title, GetSysColor(COLOR_ACTIVECAPTION));
    if (w->text.empty())
        return;
    // A DC is made only if some of the title strip shows. The clip also cuts off a title wider
    // than the strip.
    Region vis = clip;
    vis.Intersect(title);
    if (vis.Empty())
        return;
    // The origin is the screen's corner, so text positions below are screen coordinates.
    HDC dc = platform::CreateWindowSurfaceDC(&WM().backend().Screen(), POINT{0, 0}, vis.rects);
    if (!dc)
        return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(w->activeLook ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    SIZE ext{};
    GetTextExtentPoint(dc, w->text.c_str(), static_cast<int>(w->text.size()), &ext);
    // The title is centred but starts at least one pixel in, so one that is too long keeps its
    // beginning: 100 pixels of text in a strip of 72 would give -14 and is set to 1.
    int x = title.left + std::max(1, static_cast<int>((title.right - title.left - ext.cx) / 2));
    int y = title.top + (kIconTitleHeight - ext.cy) / 2;
    TextOut(dc, x, y, w->text.c_str(), static_cast<int>(w->text.size()));
    // The stock font is taken out again before the DC goes. This DC was not entered in the window
    // manager's list, so it is deleted directly and not through FreeDC.
    SelectObject(dc, oldFont);
    platform::DeleteWindowSurfaceDC(dc);
}

} // namespace

// A minimised window whose class has no icon still gets WM_PAINT, so it can draw its own picture
// in the icon area.
UINT PaintMessageOf(const Window* w) {
    return (w->style & WS_MINIMIZE) && w->cls->icon ? WM_PAINTICON : WM_PAINT;
}

// Paints the frame in layers, each fill covering part of the one before, all through a clip that
// leaves out the client area. The order of the fills therefore matters.
void PaintNonClient(Window* w) {
    WindowManager& wm = WM();
    if (w->handle == wm.desktop)
        return;
    // For a minimised window only the surroundings of the icon and the title are drawn here; the
    // icon is the client area and comes with the paint message.
    if (w->style & WS_MINIMIZE) {
        Region clip = VisibleRegion(w, false);
        clip.Subtract(ClientScreenRect(w));
        if (!clip.Empty())
            PaintIconTitle(w, clip, WindowScreenRect(w));
        return;
    }
    // Done before the clip is checked, so the host title is kept up to date even when no part of
    // the frame is visible.
    UpdateHostTitle(w);
    Region clip = VisibleRegion(w, false);
    if (clip.Empty())
        return;
    RECT wr = WindowScreenRect(w);
    RECT cr = ClientScreenRect(w);
    clip.Subtract(cr);
    if (clip.Empty())
        return;
    NcLayout nc = NcLayoutOf(w);
    // The layout is relative to the window, the fills want screen coordinates.
    auto at = [&](RECT r) { return RectOffset(r, wr.left, wr.top); };
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    // With a border of 4 this leaves a frame line at pixel 0, border colour at 1 and 2, and a
    // second line at 3. The area inside that line is filled with the frame colour as well and is
    // covered by the caption and menu below. A border of 1 is just the line.
    if (nc.border > 0) {
        FillScreen(clip, wr, frame);
        if (nc.border > 1) {
            bool active = w->activeLook;
            RECT inner{1, 1, width - 1, height - 1};
            FillScreen(clip, at(inner),
                       GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
            RECT line{nc.border - 1, nc.border - 1, width - nc.border + 1, height - nc.border + 1};
            FillScreen(clip, at(line), frame);
        }
    }
    if (nc.caption) {
        RECT cap{nc.border, nc.border, width - nc.border, nc.captionBottom - 1};
        FillScreen(clip, at(cap),
                   GetSysColor(w->activeLook ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        FillScreen(clip,
                   at(RECT{nc.border, nc.captionBottom - 1, width - nc.border, nc.captionBottom}),
                   frame);
        CaptionBoxes b = CaptionBoxesOf(w, nc);
        // Each box gives up one pixel column to a dividing line on the side that faces the title:
        // the right side for the system box, the left side for the other two.
        if (!RectEmpty(b.sys)) {
            PaintBox(clip, at(RECT{b.sys.left, b.sys.top, b.sys.right - 1, b.sys.bottom}), 0);
            FillScreen(clip, at(RECT{b.sys.right - 1, b.sys.top, b.sys.right, b.sys.bottom}),
                       frame);
        }
        if (!RectEmpty(b.min)) {
            PaintBox(clip, at(RECT{b.min.left + 1, b.min.top, b.min.right, b.min.bottom}), 1);
            FillScreen(clip, at(RECT{b.min.left, b.min.top, b.min.left + 1, b.min.bottom}), frame);
        }
        if (!RectEmpty(b.max)) {
            PaintBox(clip, at(RECT{b.max.left + 1, b.max.top, b.max.right, b.max.bottom}),
                     (w->style & WS_MAXIMIZE) ? 3 : 2);
            FillScreen(clip, at(RECT{b.max.left, b.max.top, b.max.left + 1, b.max.bottom}), frame);
        }
        std::string title = w->text;
        if (w->mdiClient)
            MdiMaximizedCaption(w, &title);
        DrawCaptionText(w, clip, at(b.text), title);
    }
    // The last row of the menu strip is a line in the frame colour. The items are drawn at the
    // end, once this background is in place.
    if (nc.menuHeight) {
        RECT m{nc.border, nc.menuTop, width - nc.border, nc.menuTop + nc.menuHeight - 1};
        FillScreen(clip, at(m), GetSysColor(COLOR_MENU));
        FillScreen(clip, at(RECT{m.left, m.bottom, m.right, m.bottom + 1}), frame);
    }
    RECT c = ClientRectInWindow(w);
    // A window DC has its origin at the window's corner, so the bar rectangles are passed as they
    // are, without the shift to screen coordinates.
    if (nc.vscroll || nc.hscroll) {
        // The bars themselves belong to the dialog layer's scroll-bar code; the
        // corner between two bars stays plain.
        HDC dc = GetWindowDC(w->handle);
        if (nc.vscroll)
            platform::PaintWindowScrollBar(w->handle, SB_VERT, dc,
                                           RECT{c.right, c.top, c.right + nc.vscroll, c.bottom});
        if (nc.hscroll)
            platform::PaintWindowScrollBar(w->handle, SB_HORZ, dc,
                                           RECT{c.left, c.bottom, c.right, c.bottom + nc.hscroll});
        ReleaseDC(w->handle, dc);
        if (nc.vscroll && nc.hscroll)
            FillScreen(clip,
                       at(RECT{c.right, c.bottom, c.right + nc.vscroll, c.bottom + nc.hscroll}),
                       GetSysColor(COLOR_SCROLLBAR));
    }
    if (nc.menuHeight)
        platform::PaintMenuBar(w->handle);
}

// Both the rectangle and the clip are in screen coordinates. The text colour follows the active
// look, like the caption colour behind it.
void DrawCaptionText(Window* w, const Region& clip, const RECT& r, const std::string& text) {
    if (text.empty() || RectEmpty(r))
        return;
    // Limiting the clip to the text area keeps a long title from running over the caption boxes.
    Region vis = clip;
    vis.Intersect(r);
    if (vis.Empty())
        return;
    WindowManager& wm = WM();
    HDC dc = platform::CreateWindowSurfaceDC(&wm.backend().Screen(), POINT{0, 0}, vis.rects);
    if (!dc)
        return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(w->activeLook ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    SIZE ext{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &ext);
    // Centred, but at least two pixels from the left, so a title that is too long loses its end
    // and not its start.
    int x = r.left + std::max(2, static_cast<int>((r.right - r.left - ext.cx) / 2));
    int y = r.top + (r.bottom - r.top - ext.cy) / 2;
    TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, oldFont);
    platform::DeleteWindowSurfaceDC(dc);
}

// ---------------------------------------------------------------------------
// Device contexts

namespace {

// Gives an existing DC the origin and visible region its window has now, leaving its selected
// objects and other settings to the DC. The stored extra clip, if in use, is applied again in
// screen coordinates.
void ApplyClip(const DcRecord& r, Window* w) {
    Region vis = VisibleRegion(w, !r.window);
    if (r.clipped)
        vis.Intersect(r.clip);
    RECT o = r.window ? WindowScreenRect(w) : ClientScreenRect(w);
    platform::SetWindowSurfaceDCClip(r.dc, POINT{o.left, o.top}, vis.rects);
}

} // namespace

// Makes a DC for the client area, or for the whole window including the frame, and records it so
// that it can be found again when it is freed or when windows move. The optional clip narrows it
// further, as BeginPaint needs for the update area.
HDC MakeDC(Window* w, bool whole, const RECT* clipScreen) {
    WindowManager& wm = WM();
    // A window DC is not shared this way even for a CS_OWNDC class, since its origin and clip
    // differ from those of the client DC.
    if (!whole && (w->cls->style & CS_OWNDC)) {
        // The window keeps one DC with its settings; each use gets the present clip.
        for (DcRecord& r : wm.dcs)
            if (r.own && r.hwnd == w->handle) {
                r.clipped = clipScreen != nullptr;
                if (clipScreen)
                    r.clip = *clipScreen;
                ApplyClip(r, w);
                return r.dc;
            }
    }
    Region vis = VisibleRegion(w, !whole);
    if (clipScreen)
        vis.Intersect(*clipScreen);
    RECT o = whole ? WindowScreenRect(w) : ClientScreenRect(w);
    HDC dc =
        platform::CreateWindowSurfaceDC(&wm.backend().Screen(), POINT{o.left, o.top}, vis.rects);
    if (dc) {
        DcRecord r;
        r.dc = dc;
        r.hwnd = w->handle;
        r.window = whole;
        // The first client DC of a CS_OWNDC window is marked as its own here, and the loop above
        // finds it on later calls.
        r.own = !whole && (w->cls->style & CS_OWNDC);
        r.clipped = clipScreen != nullptr;
        if (clipScreen)
            r.clip = *clipScreen;
        wm.dcs.push_back(r);
    }
    return dc;
}

// Ends the use of a recorded DC; a handle not in the list is ignored. Ordinary DCs are deleted, an
// own DC stays with its window.
void FreeDC(HDC dc) {
    WindowManager& wm = WM();
    for (auto it = wm.dcs.begin(); it != wm.dcs.end(); ++it)
        if (it->dc == dc) {
            if (it->own) {
                // Kept; after a paint it draws on the whole visible client again.
                if (it->clipped) {
                    it->clipped = false;
                    if (Window* w = wm.Get(it->hwnd))
                        ApplyClip(*it, w);
                }
                return;
            }
            wm.dcs.erase(it);
            platform::DeleteWindowSurfaceDC(dc);
            return;
        }
}

// DCs held while windows move, open or close would go on drawing by the old clip and origin; this
// brings them up to date. Screen DCs are recorded without a window and are passed over.
void RefreshDCs() {
    WindowManager& wm = WM();
    for (const DcRecord& r : wm.dcs)
        if (r.hwnd)
            if (Window* w = wm.Get(r.hwnd))
                ApplyClip(r, w);
}

// Deletes the window's own DC, which FreeDC keeps. DCs borrowed with GetDC or GetWindowDC are left
// for their holder to release.
void DropDCsOf(Window* w) {
    WindowManager& wm = WM();
    for (auto it = wm.dcs.begin(); it != wm.dcs.end();) {
        if (it->hwnd == w->handle && it->own) {
            platform::DeleteWindowSurfaceDC(it->dc);
            // Erasing returns the next position, so the loop must not step on in this case.
            it = wm.dcs.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
void OnSurfaceDrawn(const Surface*, const RECT& touched) {
    // Surfaces can be drawn on while there is no window manager, and calling WM() is avoided then.
    if (!WMExists())
        return;
    NoteDrawn(touched);
    // During a paint the present waits for EndPaint, so half-drawn content is not shown in
    // between. Outside one it is throttled, because this runs for every drawing call.
    if (WM().paintDepth == 0)
        PresentIfDirty(false);
}
} // namespace

void InstallDrawnHook() {
    platform::SetSurfaceDrawnHook(OnSurfaceDrawn);
}

// ---------------------------------------------------------------------------
// Default window procedure

namespace {

void EraseWithClassBrush(Window* w, HDC dc) {
    if (!w->cls->background || !dc)
        return;
    RECT c;
    GetClientRect(w->handle, &c);
    FillRect(dc, &c, w->cls->background);
}

// Copies as much as fits with the closing zero and returns the byte count without it. A missing
// buffer or a size of 0 gives 0 and writes nothing.
int CopyText(const std::string& text, char* buf, int size) {
    if (!buf || size <= 0)
        return 0;
    // For "aé", the bytes 61 C3 A9, and a size of 3, n starts at 2. The byte at 2 is a
    // continuation byte, so n drops to 1 and only "a" is copied.
    int n = std::min(static_cast<int>(text.size()), size - 1);
    // Never cut a UTF-8 sequence in two.
    while (n > 0 && n < static_cast<int>(text.size()) &&
           (static_cast<unsigned char>(text[static_cast<size_t>(n)]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buf, text.data(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

void SysCommand(Window* w, WPARAM wp, LPARAM lp) {
    HWND h = w->handle;
    // The low four bits of a system command carry extra information, here the edge to size by, and
    // have to be masked off before comparing.
    UINT cmd = static_cast<UINT>(wp) & 0xFFF0;
    switch (cmd) {
    case SC_MOVE:
    case SC_SIZE: {
        if (w->fillsScreen)
            return; // the host window manager moves and sizes the host window
        if ((w->style & WS_MAXIMIZE) && cmd == SC_SIZE)
            return;
        // Low bits 1 to 8 stand for HTLEFT to HTBOTTOMRIGHT, as WM_NCLBUTTONDOWN packs them. Zero
        // means no edge was pressed, and sizing then uses the bottom right corner.
        int hit = static_cast<int>(wp & 0x0F);
        if (cmd == SC_SIZE)
            hit = hit ? hit - 1 + HTLEFT : HTBOTTOMRIGHT;
        else
            hit = HTCAPTION;
        // The point in lp counts only when the low bits show that a mouse press started this;
        // otherwise tracking begins at the present cursor position.
        POINT start = MAKEPOINT(lp);
        if (!(wp & 0x0F))
            GetCursorPos(&start);
        RunNestedTracking(w, hit, cmd == SC_SIZE, start);
        return;
    }
    case SC_MINIMIZE:
        ShowWindow(h, SW_MINIMIZE);
        return;
    case SC_MAXIMIZE:
        ShowWindow(h, SW_SHOWMAXIMIZED);
        return;
    case SC_RESTORE:
        ShowWindow(h, SW_RESTORE);
        return;
    case SC_CLOSE:
        // WM_CLOSE is held back for classes with CS_NOCLOSE and while CloseWaitsForModalLoops
        // reports that a modal loop has to finish first.
        if (!(w->cls->style & CS_NOCLOSE) && !CloseWaitsForModalLoops(w))
            Send(h, WM_CLOSE, 0, 0);
        return;
    default:
        return;
    }
}

// The wheel over a window with scroll bars: what its bar sends for the arrow, three lines a
// notch (Shift, or a window with a horizontal bar only, scrolls across); a child without bars
// hands it to its parent.
void WheelAsScrolling(Window* w, WPARAM wp, LPARAM lp) {
    // The cast to a signed 16 bit value keeps the direction: 0xFF88 is -120, a notch towards the
    // user.
    int delta = static_cast<int16_t>(HIWORD(wp));
    bool shift = (LOWORD(wp) & MK_SHIFT) != 0;
    UINT bar = 0;
    if ((w->style & WS_VSCROLL) && !(shift && (w->style & WS_HSCROLL)))
        bar = WM_VSCROLL;
    else if (w->style & WS_HSCROLL)
        bar = WM_HSCROLL;
    if (!bar) {
        if ((w->style & WS_CHILD) && w->parent != WM().desktop)
            Send(w->parent, WM_MOUSEWHEEL, wp, lp);
        return;
    }
    if (delta == 0)
        return;
    HWND h = w->handle;
    // A delta of 240 gives 6 lines. A partial notch such as 40 divides to 0 and is raised to 1, so
    // it still scrolls 3 lines.
    int lines = 3 * std::max(1, std::abs(delta) / 120);
    WPARAM code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
    // A scroll handler may destroy its window, so the handle is checked before each further
    // message.
    for (int i = 0; i < lines && WM().Get(h); ++i)
        Send(h, bar, code, 0);
    if (WM().Get(h))
        Send(h, bar, SB_ENDSCROLL, 0);
}

} // namespace

// Handles the messages a window procedure passes on. Many cases only translate one message into
// another and send it, so the window's own procedure can step in at every stage.
LRESULT DefaultWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w)
        return 0;
    // The menu code has the first say and supplies the result if it handled the message. It can
    // run handlers that destroy the window, hence the second lookup.
    if (LRESULT r = 0; platform::MenuDefWindowProc(hwnd, msg, wp, lp, &r))
        return r;
    if (!(w = wm.Get(hwnd)))
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        if (cs && cs->lpszName)
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCHITTEST:
        return NcHitTest(w, MAKEPOINT(lp));
    case WM_NCPAINT:
        PaintNonClient(w);
        return 0;
    case WM_NCACTIVATE:
        // The look is stored first, since the frame, caption and title colours are all chosen from
        // it.
        w->activeLook = wp != 0;
        if (Visible(w))
            PaintNonClient(w);
        return TRUE;
    case WM_SETTEXT:
        w->text = lp ? reinterpret_cast<const char*>(lp) : "";
        UpdateHostTitle(w);
        if ((w->style & WS_CAPTION) == WS_CAPTION && Visible(w))
            PaintNonClient(w);
        // A maximised MDI child shows its title in the frame window's caption, so the frame has to
        // be repainted too.
        if ((w->style & WS_CHILD) && (w->style & WS_MAXIMIZE))
            if (Window* client = MdiClientOf(w))
                if (Window* frame = wm.Get(client->parent))
                    PaintNonClient(frame);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(w->text, reinterpret_cast<char*>(lp), static_cast<int>(wp));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair is needed even with nothing to draw: BeginPaint clears the update area, and
        // without that the window would be found for painting over and over. It also erases the
        // background.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PAINTICON: {
        // The class icon on what lies behind the window.
        w->erase = false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
            HBRUSH back = CreateSolidBrush(IconBackground(w));
            RECT c{0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
            FillRect(dc, &c, back);
            DeleteObject(back);
            if ((w = wm.Get(hwnd)))
                DrawIcon(dc, 0, 0, w->cls->icon);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Returning 0 without a brush tells BeginPaint that nothing was erased, and fErase stays
        // TRUE for the window to deal with.
        if (!w->cls->background)
            return 0;
        EraseWithClassBrush(w, static_cast<HDC>(wp));
        return 1;
    case WM_SETCURSOR: {
        // The hit code is signed, and HTERROR is -2, so the word must be sign extended to compare
        // equal.
        int hit = static_cast<short>(LOWORD(lp));
        UINT mouse = HIWORD(lp);
        // Parents are asked first, up the chain, and one that returns nonzero keeps the child from
        // setting its own cursor.
        if ((w->style & WS_CHILD) && w->parent != wm.desktop)
            if (Send(w->parent, WM_SETCURSOR, wp, lp))
                return TRUE;
        if (hit == HTERROR) {
            if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
                MessageBeep(0);
            return FALSE;
        }
        if (hit == HTCLIENT) {
            if (w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        CursorShape shape = CursorShape::Arrow;
        switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            shape = CursorShape::SizeWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = CursorShape::SizeNS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = CursorShape::SizeNWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = CursorShape::SizeNESW;
            break;
        }
        SetCursor(StockCursor(shape));
        return TRUE;
    }
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent != wm.desktop) {
            // A nonzero answer from the parent wins over the default of activating.
            LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wp, lp);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // A minimised window can be active without taking the keyboard focus.
        if (LOWORD(wp) != WA_INACTIVE && !(w->style & WS_MINIMIZE))
            SetFocus(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        RECT c = ClientRectInWindow(w);
        // WM_MOVE reports the client area's corner, so the frame's offset is added to the window
        // position.
        if (pos && !(pos->flags & SWP_NOMOVE))
            Send(hwnd, WM_MOVE, 0, MAKELPARAM_POINT(w->rect.left + c.left, w->rect.top + c.top));
        // The WM_MOVE handler may have destroyed the window. For a client area of 640 by 480,
        // WM_SIZE then carries 640 in the low word and 480 in the high word.
        if ((w = wm.Get(hwnd)) && pos && !(pos->flags & SWP_NOSIZE)) {
            w->sizeSent = true;
            UINT type = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                        : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                   : SIZE_RESTORED;
            Send(
                hwnd, WM_SIZE, type,
                MAKELONG(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
        }
        return 0;
    }
    case WM_NCLBUTTONDOWN: {
        int hit = static_cast<int>(wp);
        // HTCAPTION leaves nonzero low bits in the command, so SysCommand starts from the press
        // position in lp and not from the cursor.
        if (hit == HTCAPTION)
            Send(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
        else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME))
            Send(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + 1), lp);
        else if (hit == HTMINBUTTON || hit == HTMAXBUTTON)
            RunNestedTracking(w, hit, false, MAKEPOINT(lp));
        else if (hit == HTVSCROLL || hit == HTHSCROLL) {
            // The bar's rectangle is rebuilt from the client area in screen coordinates, matching
            // the strip that NcHitTest reported.
            NcLayout nc = NcLayoutOf(w);
            RECT c = ClientScreenRect(w);
            RECT bar = hit == HTVSCROLL ? RECT{c.right, c.top, c.right + nc.vscroll, c.bottom}
                                        : RECT{c.left, c.bottom, c.right, c.bottom + nc.hscroll};
            platform::WindowScrollBarPress(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, bar,
                                           MAKEPOINT(lp));
        }
        return 0;
    }
    case WM_NCLBUTTONDBLCLK: {
        int hit = static_cast<int>(wp);
        // Minimised is tested before the maximise box, so a double click on an icon restores it
        // and never maximises it.
        if (hit == HTSYSMENU)
            Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
        else if (hit == HTCAPTION && (w->style & WS_MINIMIZE))
            Send(hwnd, WM_SYSCOMMAND, SC_RESTORE, lp);
        else if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            Send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
        return 0;
    }
    case WM_SYSCOMMAND:
        SysCommand(w, wp, lp);
        return 0;
    case WM_MOUSEWHEEL:
        WheelAsScrolling(w, wp, lp);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 pressed in a child closes its top-level window. Going through SC_CLOSE keeps the
        // checks for CS_NOCLOSE and modal loops in force.
        if (wp == VK_F4 && (lp & KF_ALTDOWN_BIT)) {
            Window* top = TopLevelOf(w);
            if (top)
                Send(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_CANCELMODE:
        if (wm.capture == hwnd)
            ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_GETMINMAXINFO:
    case WM_SHOWWINDOW:
    case WM_CHILDACTIVATE:
        return 0;
    }
    return 0;
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

// ---------------------------------------------------------------------------
// The painting calls

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd ? hwnd : wm.desktop);
    if (!w)
        return FALSE;
    // Without a window the whole screen is marked, desktop and all visible windows; the given
    // rectangle plays no part.
    if (!hwnd) {
        InvalidateWhole(w);
        return TRUE;
    }
    InvalidateWindow(w, rect, erase != FALSE, false);
    return TRUE;
}

// Takes an area out of the update area. Removing too little only costs extra painting, so where
// the remainder is not a rectangle the area stays as it is.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return FALSE;
    // Once nothing is left to paint, a pending erase is dropped as well.
    if (!rect || RectEqualOrInside(w->update, *rect)) {
        w->update = RECT{};
        w->erase = false;
        return TRUE;
    }
    // The update area is one rectangle: a validated band along one side shrinks it.
    RECT u = w->update;
    RECT v = RectIntersect(u, *rect);
    if (RectEmpty(v))
        return TRUE;
    // With an update area of 100 by 100, validating the full-width rows 0 to 30 leaves rows 30 to
    // 100. A band across the middle touches neither end and changes nothing, and neither does a
    // corner.
    if (v.left <= u.left && v.right >= u.right) {
        if (v.top <= u.top)
            u.top = v.bottom;
        else if (v.bottom >= u.bottom)
            u.bottom = v.top;
    } else if (v.top <= u.top && v.bottom >= u.bottom) {
        if (v.left <= u.left)
            u.left = v.right;
        else if (v.right >= u.right)
            u.right = v.left;
    }
    w->update = RectEmpty(u) ? RECT{} : u;
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    if (!WM().Get(hwnd))
        return FALSE;
    // The update area is kept as one rectangle: the region's bounds.
    RECT bounds{};
    for (const RECT& r : platform::RegionRects(region))
        bounds = RectUnion(bounds, r);
    // An empty region marks nothing, yet the call succeeds for an existing window.
    if (!RectEmpty(bounds))
        InvalidateRect(hwnd, &bounds, erase);
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    if (!region)
        return ValidateRect(hwnd, nullptr);
    // The rectangles are applied one after another, each to what the earlier ones left, so several
    // bands can clear the area between them.
    for (const RECT& r : platform::RegionRects(region))
        ValidateRect(hwnd, &r);
    return WM().Get(hwnd) ? TRUE : FALSE;
}

// Reports the update area without validating it, so the paint message still follows. The result
// tells whether there was anything to update.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->update;
    bool any = !RectEmpty(w->update);
    if (any && erase && w->erase) {
        // Erased now, inside the update area only.
        RECT cs = ClientScreenRect(w);
        RECT clip = RectOffset(w->update, cs.left, cs.top);
        HDC dc = MakeDC(w, false, &clip);
        // Cleared before the message, so the erase done here is not repeated by BeginPaint.
        w->erase = false;
        Send(hwnd, WM_ERASEBKGND, dc, 0);
        FreeDC(dc);
    }
    return any ? TRUE : FALSE;
}

// Paints at once, without waiting for the message loop: first the window's frame, then its client
// area, then its descendants, and finally the result is shown.
BOOL UpdateWindow(HWND hwnd) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w)
        return FALSE;
    // Works on handles and looks each one up again after every message, since a handler may
    // destroy the window or its children.
    std::function<void(HWND)> paint = [&](HWND h) {
        Window* x = wm.Get(h);
        if (!x || !Visible(x))
            return;
        if (x->ncDirty) {
            x->ncDirty = false;
            Send(h, WM_NCPAINT, 1, 0);
            if (!(x = wm.Get(h)))
                return;
        }
        if (!RectEmpty(x->update)) {
            Send(h, PaintMessageOf(x), 0, 0);
            if (!(x = wm.Get(h)))
                return;
        }
        // A copy from back to front, so a change to the child list during painting does not
        // disturb the loop.
        std::vector<HWND> kids(x->children.rbegin(), x->children.rend());
        for (HWND k : kids)
            paint(k);
    };
    paint(hwnd);
    // Forced past the throttle, because the caller expects to see the result on return.
    PresentIfDirty(true);
    return TRUE;
}

BOOL RedrawWindowFrame(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return FALSE;
    // The frame is painted now, so a pending request for it is dropped.
    w->ncDirty = false;
    Send(hwnd, WM_NCPAINT, 1, 0);
    return TRUE;
}

// Opens a paint: the frame comes first, then the update area is moved into rcPaint, a DC is
// clipped to it and the background is erased. EndPaint has to follow to free the DC and lower the
// paint depth.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w || !ps)
        return 0;
    if (w->ncDirty) {
        w->ncDirty = false;
        Send(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = wm.Get(hwnd)))
            return 0;
    }
    RECT c;
    GetClientRect(hwnd, &c);
    ps->rcPaint = RectIntersect(w->update, c);
    bool erase = w->erase;
    // Reset before any painting, so an invalidation made while the window draws starts a new
    // update area and leads to another paint.
    w->update = RECT{};
    w->erase = false;
    RECT cs = ClientScreenRect(w);
    RECT clip = RectOffset(ps->rcPaint, cs.left, cs.top);
    ps->hdc = MakeDC(w, false, &clip);
    ps->fErase = erase ? TRUE : FALSE;
    // Raised before the erase message, so the erased but still unpainted state is not presented.
    wm.paintDepth++;
    if (erase && !RectEmpty(ps->rcPaint)) {
        // fErase stays TRUE only if the handler returned 0, which leaves the background to the
        // painting code.
        if (Send(hwnd, WM_ERASEBKGND, ps->hdc, 0))
            ps->fErase = FALSE;
    }
    return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    WindowManager& wm = WM();
    if (wm.paintDepth > 0)
        wm.paintDepth--;
    if (ps && ps->hdc)
        FreeDC(ps->hdc);
    // Only the outermost paint presents, and subject to the throttle; pixels held back remain
    // noted for a later call.
    if (wm.paintDepth == 0)
        PresentIfDirty(false);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd ? hwnd : wm.desktop);
    if (!w)
        return 0;
    if (!hwnd) {
        // The screen DC draws everywhere.
        Surface& s = wm.backend().Screen();
        HDC dc = platform::CreateWindowSurfaceDC(&s, POINT{0, 0},
                                                 std::vector<RECT>{RECT{0, 0, s.width, s.height}});
        if (dc) {
            // Recorded because FreeDC deletes only DCs it finds in the list. No window is entered,
            // so RefreshDCs leaves its clip at the full screen.
            DcRecord r;
            r.dc = dc;
            r.window = true;
            wm.dcs.push_back(r);
        }
        return dc;
    }
    return MakeDC(w, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    return MakeDC(w, true, nullptr);
}

// Own DCs survive the release, as FreeDC keeps them. During a paint the present is left to
// EndPaint.
int ReleaseDC(HWND, HDC dc) {
    if (!dc)
        return 0;
    FreeDC(dc);
    // Drawing outside WM_PAINT shows at once.
    if (WM().paintDepth == 0)
        PresentIfDirty(true);
    return 1;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefaultWindowProc(hwnd, msg, wp, lp);
}
