// MDI: the MDICLIENT window class, child activation with the Win16
// WM_MDIACTIVATE packing, maximised and minimised children, tiling,
// cascading, icon arrangement, and the default frame and child procedures.
#include "platform/menus.h"
#include "platform/user/extension.h"
#include "platform/user/wm.h"

#include "platform/gdi.h"

#include <algorithm>
#include <cmath>

namespace platform::user {

namespace {

// Accepts null, so the result of wm.Get can be passed straight in. It also gives null for a window
// that has no MDI data.
MdiClientData* DataOf(Window* client) {
    return client ? client->mdi.get() : nullptr;
}

// Drops dead children from the order and numbers the rest without gaps, so that the child at index
// i has id idFirstChild + i. DefFrameProc turns menu ids back into children by that rule, so this
// must run after each change to the order. The client must have its MDI data.
void Renumber(Window* client) {
    MdiClientData* d = DataOf(client);
    WindowManager& wm = WM();
    d->order.erase(std::remove_if(d->order.begin(), d->order.end(),
                                  [&](HWND h) {
                                      Window* c = wm.Get(h);
                                      // A child marked as destroying still exists but has to leave
                                      // the menu; MdiChildDestroyed sets the mark just before it
                                      // calls here.
                                      return !c || c->destroying;
                                  }),
                   d->order.end());
    UINT id = d->idFirstChild;
    for (HWND h : d->order)
        if (Window* c = wm.Get(h))
            c->id = static_cast<WORD>(id++);
    platform::RefreshMdiMenus(client->handle, d->windowMenu, d->idFirstChild, d->order);
}

// A maximised child's title appears in the frame's caption, so a change of that state concerns the
// frame too. The menus are refreshed even while the frame is hidden; painting is skipped then.
void RepaintFrameCaption(Window* client) {
    if (MdiClientData* d = DataOf(client))
        platform::RefreshMdiMenus(client->handle, d->windowMenu, d->idFirstChild, d->order);
    if (Window* frame = WM().Get(client->parent))
        if (Visible(frame))
            PaintNonClient(frame);
}

// Position and size at which the child's own client area exactly fills the MDI client, with its
// borders and caption outside the edges. With side and bottom borders of 4, a top part of 24 and a
// client of 600 by 400, the result is (-4, -24, 604, 404). The state bits are masked out so that
// the layout is that of a normal window.
RECT MaximizedRect(Window* client, Window* child) {
    RECT c = ClientRectInWindow(client);
    int w = c.right - c.left, h = c.bottom - c.top;
    NcLayout nc =
        ComputeNcLayout(child->style & ~(WS_MINIMIZE | WS_MAXIMIZE), child->exStyle, false, false);
    return RECT{-nc.left, -nc.top, w + nc.right, h + nc.bottom};
}

void Activate(Window* client, HWND child);

void Restore(Window* client, Window* child) {
    // Must be read before RestoreWindow changes the state; only a child that was maximised affects
    // the frame's caption.
    bool wasMax = (child->style & WS_MAXIMIZE) != 0;
    RestoreWindow(child);
    if (wasMax)
        RepaintFrameCaption(client);
}

void Maximize(Window* client, Window* child) {
    WindowManager& wm = WM();
    MdiClientData* d = DataOf(client);
    HWND ch = child->handle;
    // At most one child may be maximised, so the others are restored first. Restoring can run
    // window procedures, which is why the child is looked up again by its handle afterwards.
    for (HWND h : d->order)
        if (Window* o = wm.Get(h); o && o != child && (o->style & WS_MAXIMIZE))
            RestoreWindow(o);
    if (!(child = wm.Get(ch)))
        return;
    if (!(child->style & WS_VISIBLE))
        child->style |= WS_VISIBLE;
    if (!(child->style & WS_MAXIMIZE))
        MaximizeWindow(child, MaximizedRect(client, child));
    Activate(client, ch);
    // Activate returns at once when this child is already active, so the caption and menus need
    // their own refresh here.
    RepaintFrameCaption(client);
}

// The child to activate when `gone` stops being available: the next one down in Z order,
// preferring children that are not minimised.
HWND NextChild(Window* client, HWND gone) {
    WindowManager& wm = WM();
    HWND iconic = 0;
    for (HWND h : client->children) {
        Window* c = wm.Get(h);
        if (!c || h == gone || c->destroying || !(c->style & WS_VISIBLE))
            continue;
        if (c->style & WS_MINIMIZE) {
            // Keeps the topmost minimised child as a fallback for when no other visible child
            // exists; without one the result is 0.
            if (!iconic)
                iconic = h;
            continue;
        }
        return h;
    }
    return iconic;
}

// Switches the active child: tells the old one, then raises, notifies and perhaps focuses the new
// one. Window procedures run at many points in between and may destroy windows, so pointers are
// fetched again from handles after the messages. A child of 0 just deactivates the old one.
void Activate(Window* client, HWND child) {
    WindowManager& wm = WM();
    MdiClientData* d = DataOf(client);
    if (!d || d->active == child || d->activating)
        return;
    HWND ch = client->handle;
    // Blocks nested calls. The messages and SetFocus below can reach DefMDIChildProc, which calls
    // Activate itself on WM_CHILDACTIVATE and WM_SETFOCUS.
    d->activating = true;
    HWND old = d->active;
    Window* o = wm.Get(old);
    Window* n = wm.Get(child);
    // A maximised child hands its state to the one that becomes active.
    bool keepMax = o && (o->style & WS_MAXIMIZE) && n && !(n->style & WS_MINIMIZE);
    // Set before any message goes out, so a handler that asks with WM_MDIGETACTIVE already gets
    // the new child.
    d->active = child;
    if (o) {
        // Both children receive the same lParam, with the activated child in the low word and the
        // deactivated one in the high word; wParam tells them which side they are on. Handles 0x12
        // (new) and 0x34 (old) give 0x00340012.
        Send(old, WM_NCACTIVATE, FALSE, 0);
        if (wm.Get(old))
            Send(old, WM_MDIACTIVATE, FALSE, MAKELONG(child, old));
    }
    if ((n = wm.Get(child))) {
        if (keepMax && !(n->style & WS_MAXIMIZE)) {
            // The old child is restored before the new one is maximised, so two children are not
            // maximised at once.
            if ((o = wm.Get(old)))
                RestoreWindow(o);
            if ((n = wm.Get(child)))
                MaximizeWindow(n, MaximizedRect(client, n));
        }
        if ((n = wm.Get(child)))
            SetWindowPosInternal(n, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Window* frame = wm.Get(client->parent);
        // The child's caption is drawn as active only when the top-level window around the frame
        // is the active one. Otherwise the child becomes the active child without looking active
        // or taking the focus.
        bool frameActive = frame && TopLevelOf(frame) && TopLevelOf(frame)->handle == wm.active;
        if (wm.Get(child))
            Send(child, WM_NCACTIVATE, frameActive ? TRUE : FALSE, 0);
        if (wm.Get(child))
            Send(child, WM_MDIACTIVATE, TRUE, MAKELONG(child, old));
        if (wm.Get(child) && frameActive) {
            HWND f = wm.focus;
            Window* top = frame ? TopLevelOf(frame) : nullptr;
            // The focus moves when nobody has it or when it lies inside this top-level window.
            // Focus held by some other window is left alone.
            if (!f || !top || f == top->handle || f == ch || IsChild(top->handle, f))
                SetFocus(child);
        }
    }
    if (Window* c = wm.Get(ch)) {
        // The flag must be cleared even if the child has died on the way; left set, it would make
        // this client ignore later activations.
        if (MdiClientData* dd = DataOf(c))
            dd->activating = false;
        RepaintFrameCaption(c);
    }
}

void Minimize(Window* client, Window* child) {
    WindowManager& wm = WM();
    HWND h = child->handle;
    bool wasMax = (child->style & WS_MAXIMIZE) != 0;
    MinimizeWindow(child);
    if (wasMax)
        RepaintFrameCaption(client);
    MdiClientData* d = DataOf(client);
    if (d && d->active == h) {
        // NextChild falls back to a minimised child, which is not wanted here. If all the others
        // are icons, the child just minimised stays the active one.
        HWND next = NextChild(client, h);
        if (next && next != h && wm.Get(next) && !(wm.Get(next)->style & WS_MINIMIZE))
            Activate(client, next);
    }
}

// Visible children, either the minimised or the other ones, in Z order from the top. The list is a
// snapshot, so callers can change the Z order while walking it, but its pointers hold only as long
// as the windows live.
std::vector<Window*> Arrangeable(Window* client, bool iconic, bool skipDisabled) {
    WindowManager& wm = WM();
    std::vector<Window*> out;
    for (HWND h : client->children) {
        Window* c = wm.Get(h);
        if (!c || !(c->style & WS_VISIBLE) || c->destroying)
            continue;
        if (((c->style & WS_MINIMIZE) != 0) != iconic)
            continue;
        if (skipDisabled && (c->style & WS_DISABLED))
            continue;
        out.push_back(c);
    }
    return out;
}

void ArrangeIcons(Window* client) {
    RECT c = ClientRectInWindow(client);
    int aw = c.right - c.left, ah = c.bottom - c.top;
    int sx = GetSystemMetrics(SM_CXICONSPACING), sy = GetSystemMetrics(SM_CYICONSPACING);
    SIZE icon = IconWindowSize();
    int cx = icon.cx, cy = icon.cy;
    // At least one icon per row, so a client narrower than the spacing does not lead to a division
    // by zero below.
    int perRow = std::max(1, aw / sx);
    std::vector<Window*> icons = Arrangeable(client, true, false);
    // The list comes in Z order; sorting by seq makes the slots independent of which icon is on
    // top.
    std::sort(icons.begin(), icons.end(), [](Window* a, Window* b) { return a->seq < b->seq; });
    int n = 0;
    for (Window* w : icons) {
        // Rows fill from the left and stack upwards from the bottom edge, with the icon centred in
        // its cell. With spacing 75, icons 32 wide and four per row, icon 5 lands in column 1 of
        // the second row from below: x = 75 + 21 = 96.
        int x = (n % perRow) * sx + (sx - cx) / 2;
        int y = ah - (n / perRow + 1) * sy + (sy - cy) / 2;
        SetWindowPosInternal(w, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        ++n;
    }
}

// Number of rows that ArrangeIcons fills, rounded up: 5 icons at 4 per row give (5 + 3) / 4 = 2.
// The row width must be computed as it is there, or Tile and Cascade would reserve the wrong
// height.
int IconRows(Window* client) {
    size_t icons = Arrangeable(client, true, false).size();
    if (!icons)
        return 0;
    RECT c = ClientRectInWindow(client);
    int perRow =
        std::max(1, static_cast<int>((c.right - c.left) / GetSystemMetrics(SM_CXICONSPACING)));
    return static_cast<int>((icons + static_cast<size_t>(perRow) - 1) /
                            static_cast<size_t>(perRow));
}

// Tile and Cascade call this first; otherwise a child would get an ordinary size while still
// marked as maximised.
void RestoreMaximized(Window* client) {
    for (Window* w : Arrangeable(client, false, false))
        if (w->style & WS_MAXIMIZE)
            Restore(client, w);
}

void Tile(Window* client, UINT how) {
    RestoreMaximized(client);
    std::vector<Window*> wins = Arrangeable(client, false, (how & MDITILE_SKIPDISABLED) != 0);
    if (wins.empty())
        return;
    RECT c = ClientRectInWindow(client);
    int aw = c.right - c.left;
    // The icon rows at the bottom stay free. If they would take the whole height, the icons are
    // ignored and the full area is used.
    int ah = c.bottom - c.top - IconRows(client) * GetSystemMetrics(SM_CYICONSPACING);
    if (ah < 1)
        ah = c.bottom - c.top;
    int n = static_cast<int>(wins.size());
    // Up to three windows get a line each; beyond that the grid is about square. 4 windows make 2
    // lines, 5 make 3.
    int lines = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    // `lines` columns (side by side) or rows (one above the other); the later lines take
    // the extra windows.
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        int count = n / lines + (line >= lines - n % lines ? 1 : 0);
        for (int k = 0; k < count; ++k, ++index) {
            int x, y, w, h;
            if (!horizontal) {
                // Size is the difference of two rounded edges, so neighbours meet without gaps and
                // the last one reaches the border. A width of 100 in 3 columns gives edges 0, 33,
                // 66, 100.
                x = aw * line / lines;
                w = aw * (line + 1) / lines - x;
                y = ah * k / count;
                h = ah * (k + 1) / count - y;
            } else {
                y = ah * line / lines;
                h = ah * (line + 1) / lines - y;
                x = aw * k / count;
                w = aw * (k + 1) / count - x;
            }
            SetWindowPosInternal(wins[static_cast<size_t>(index)], 0, x, y, w, h,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void Cascade(Window* client) {
    RestoreMaximized(client);
    std::vector<Window*> wins = Arrangeable(client, false, false);
    if (wins.empty())
        return;
    std::reverse(wins.begin(), wins.end()); // bottom first: the top window ends in front
    RECT c = ClientRectInWindow(client);
    int aw = c.right - c.left;
    int ah = c.bottom - c.top - IconRows(client) * GetSystemMetrics(SM_CYICONSPACING);
    if (ah < 1)
        ah = c.bottom - c.top;
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
    int n = static_cast<int>(wins.size());
    // The windows shrink to leave room for all the steps, but not below two thirds of the area.
    int w = std::max(aw - (n - 1) * step, aw * 2 / 3);
    int h = std::max(ah - (n - 1) * step, ah * 2 / 3);
    // Number of steps before the cascade starts again at the corner. For an area of 600 by 400, a
    // step of 23 and 10 windows, the size is 400 by 266, leaving 200 and 134: min(8, 5) + 1 = 6,
    // so the seventh window is back at (0, 0).
    int fit = std::max(1, std::min((aw - w) / step, (ah - h) / step) + 1);
    for (int i = 0; i < n; ++i) {
        int k = i % fit;
        SetWindowPosInternal(wins[static_cast<size_t>(i)], HWND_TOP, k * step, k * step, w, h,
                             SWP_NOACTIVATE);
    }
}

LRESULT CALLBACK_MdiClient(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowManager& wm = WM();
    Window* client = wm.Get(hwnd);
    if (!client)
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        // The other messages use this data without testing for it, so it has to exist before
        // anything else is done with the client.
        client->mdi = std::make_unique<MdiClientData>();
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        if (cs && cs->lpCreateParams) {
            auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            client->mdi->windowMenu = ccs->hWindowMenu;
            client->mdi->idFirstChild = ccs->idFirstChild;
        }
        // The frame records its client here, which is how MdiMaximizedCaption gets from the frame
        // to the active child.
        if (Window* frame = wm.Get(client->parent))
            frame->mdiClient = hwnd;
        // The client's bars would only be needed for children moved past its edge,
        // which it does not scroll to; without children they would stand empty.
        client->style &= ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL);
        return DefWindowProc(hwnd, msg, wp, lp);
    }
    case WM_NCDESTROY:
        // Cleared only if the frame still refers to this client, so that the entry of another
        // client survives.
        if (Window* frame = wm.Get(client->parent); frame && frame->mdiClient == hwnd)
            frame->mdiClient = 0;
        return 0;
    case WM_MDICREATE: {
        auto* mcs = reinterpret_cast<MDICREATESTRUCT*>(lp);
        if (!mcs)
            return 0;
        MdiClientData* d = DataOf(client);
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        DWORD asked = static_cast<DWORD>(mcs->style);
        // With MDIS_ALLCHILDSTYLES the program chooses the styles itself, apart from popup and
        // visible. Otherwise the child gets the full set of frame parts, and just a few requested
        // bits are added.
        if (client->style & MDIS_ALLCHILDSTYLES)
            style = WS_CHILD | WS_CLIPSIBLINGS | (asked & ~(WS_POPUP | WS_VISIBLE));
        else
            style |= asked & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL |
                              WS_CLIPCHILDREN | WS_DISABLED);
        bool maximize = (style & WS_MAXIMIZE) != 0;
        bool minimize = (style & WS_MINIMIZE) != 0;
        // The child is created in its normal state. Minimising or maximising follows once it is in
        // the order, through the same functions as later requests.
        style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        Window* active = wm.Get(d->active);
        // A child opened while the active one is maximised opens maximised as well, unless it was
        // asked to be minimised, which is tested first below.
        if (active && (active->style & WS_MAXIMIZE))
            maximize = true;
        RECT c = ClientRectInWindow(client);
        int aw = c.right - c.left, ah = c.bottom - c.top;
        int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
        if (x == CW_USEDEFAULT) {
            // Default positions step down and right and repeat after eight. With a step of 23 and
            // two children present, the new one goes to (46, 46). A default x also replaces y.
            int n = static_cast<int>(d->order.size()) % 8;
            x = y = n * step;
        }
        if (cx == CW_USEDEFAULT) {
            cx = aw * 3 / 4;
            cy = ah * 3 / 4;
        }
        // The next free id by the numbering rule, so the child has a sensible one during its
        // creation messages; Renumber confirms it afterwards.
        HMENU id = static_cast<HMENU>(d->idFirstChild + d->order.size());
        HWND child = CreateWindowEx(0, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, hwnd, id,
                                    mcs->hOwner, mcs);
        Window* cw = wm.Get(child);
        // Creation runs the child's window procedure, which may have destroyed the child or even
        // the client.
        if (!cw || !(client = wm.Get(hwnd)))
            return 0;
        d = DataOf(client);
        d->order.push_back(child);
        Renumber(client);
        // Set after creation because the style passed in leaves it out. Activation, tiling and
        // WM_MDINEXT skip children without this bit.
        cw->style |= WS_VISIBLE;
        InvalidateWhole(cw);
        if (minimize)
            Minimize(client, cw);
        else if (maximize)
            Maximize(client, cw);
        // A minimised newcomer leaves the active child as it is. After Maximize this call has
        // nothing left to do.
        if (wm.Get(child) && (client = wm.Get(hwnd)) && !minimize)
            Activate(client, child);
        return wm.Get(child) ? child : 0;
    }
    case WM_MDIDESTROY: {
        HWND child = static_cast<HWND>(wp);
        // The parent test keeps a wrong handle from destroying a window that is not a child of
        // this client.
        if (Window* c = wm.Get(child); c && c->parent == hwnd)
            DestroyWindow(child);
        return 0;
    }
    case WM_MDIACTIVATE: {
        HWND child = static_cast<HWND>(wp);
        Window* c = wm.Get(child);
        if (c && c->parent == hwnd)
            Activate(client, child);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        MdiClientData* d = DataOf(client);
        Window* a = wm.Get(d->active);
        // The low word holds the active child and the high word is 1 when it is maximised.
        return MAKELONG(d->active, (a && (a->style & WS_MAXIMIZE)) ? 1 : 0);
    }
    case WM_MDIMAXIMIZE:
        if (Window* c = wm.Get(static_cast<HWND>(wp)); c && c->parent == hwnd)
            Maximize(client, c);
        return 0;
    case WM_MDIRESTORE:
        if (Window* c = wm.Get(static_cast<HWND>(wp)); c && c->parent == hwnd)
            Restore(client, c);
        return 0;
    case WM_MDINEXT: {
        MdiClientData* d = DataOf(client);
        HWND from = wp ? static_cast<HWND>(wp) : d->active;
        std::vector<HWND> z;
        for (HWND h : client->children)
            if (Window* c = wm.Get(h); c && (c->style & WS_VISIBLE))
                z.push_back(h);
        if (z.size() < 2)
            return 0;
        // A nonzero lParam goes backwards by raising the bottom child. It undoes a forward step: A
        // B C becomes B C A when going forward, since A is sent to the bottom, and raising A again
        // gives A B C.
        if (lp) {
            Activate(client, z.back());
        } else {
            HWND next = 0;
            auto it = std::find(z.begin(), z.end(), from);
            // Wraps to the top child when the starting one is last or not among the visible ones.
            next = (it == z.end() || it + 1 == z.end()) ? z.front() : *(it + 1);
            Activate(client, next);
            if (Window* f = wm.Get(from))
                SetWindowPosInternal(f, HWND_BOTTOM, 0, 0, 0, 0,
                                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_MDITILE:
        Tile(client, static_cast<UINT>(wp));
        return TRUE;
    case WM_MDICASCADE:
        Cascade(client);
        return TRUE;
    case WM_MDIICONARRANGE:
        ArrangeIcons(client);
        return 0;
    case WM_MDISETMENU: {
        MdiClientData* d = DataOf(client);
        // The previous frame menu is the message's result. A zero handle in lParam leaves the
        // stored menu in place, and the hook receives the stored pair.
        HMENU old = d->frameMenu;
        HMENU frameMenu = LOWORD(lp), windowMenu = HIWORD(lp);
        if (frameMenu)
            d->frameMenu = frameMenu;
        if (windowMenu)
            d->windowMenu = windowMenu;
        if (auto hook = platform::MdiMenuHook())
            hook(client->parent, hwnd, d->frameMenu, d->windowMenu);
        return old;
    }
    case WM_SIZE: {
        MdiClientData* d = DataOf(client);
        // A maximised child has to follow the client's size, or its borders would come into view
        // when the client grows.
        if (Window* a = wm.Get(d->active); a && (a->style & WS_MAXIMIZE)) {
            RECT r = MaximizedRect(client, a);
            SetWindowPosInternal(a, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_SETFOCUS: {
        MdiClientData* d = DataOf(client);
        // The client has no use for the keyboard itself and passes the focus on to its active
        // child.
        if (d->active && wm.Get(d->active))
            SetFocus(d->active);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
        FillRect(static_cast<HDC>(wp), &r, b);
        DeleteObject(b);
        return 1;
    }
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

} // namespace

// Windows of class MDICLIENT can be created once this has added the class to the manager's list.
void RegisterMdiClientClass() {
    auto c = std::make_shared<WindowClass>();
    c->name = "MDICLIENT";
    c->proc = CALLBACK_MdiClient;
    c->system = true;
    WM().classes.push_back(c);
}

// Carries out a show command for a child. Maximising and restoring also activate it; minimising
// may hand activation to another child.
void MdiChildStateRequest(Window* client, Window* child, int showCmd) {
    WindowManager& wm = WM();
    HWND h = child->handle;
    // A hidden child is made visible first, since the functions below pass over hidden children
    // when they arrange or choose one.
    if (!(child->style & WS_VISIBLE)) {
        child->style |= WS_VISIBLE;
        InvalidateWhole(child);
    }
    switch (showCmd) {
    case SW_SHOWMAXIMIZED:
        Maximize(client, child);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        Minimize(client, child);
        break;
    default:
        Restore(client, child);
        if (wm.Get(h) && (client = wm.Get(client->handle)))
            Activate(client, h);
        break;
    }
}

// Takes a dying child out of the client while its window still exists, so that it can receive its
// deactivation messages. A successor is activated first, then the remaining children are
// renumbered.
void MdiChildDestroyed(Window* client, Window* child) {
    WindowManager& wm = WM();
    MdiClientData* d = DataOf(client);
    if (!d)
        return;
    HWND h = child->handle;
    HWND ch = client->handle;
    child->destroying = true; // leaves the Window-menu order now
    bool wasMax = (child->style & WS_MAXIMIZE) != 0;
    if (d->active == h) {
        HWND next = NextChild(client, h);
        // With no active child recorded, Activate sends no second deactivation to the dying one.
        // It also finds no old child whose maximised state it could pass on, so that is done by
        // hand below.
        d->active = 0;
        Send(h, WM_NCACTIVATE, FALSE, 0);
        Send(h, WM_MDIACTIVATE, FALSE, MAKELONG(next, h));
        if ((client = wm.Get(ch)) && next && wm.Get(next)) {
            Activate(client, next);
            Window* n = wm.Get(next);
            if (wasMax && n && !(n->style & WS_MINIMIZE) && (client = wm.Get(ch)))
                Maximize(client, n);
        }
    }
    if ((client = wm.Get(ch))) {
        Renumber(client);
        if (wasMax)
            RepaintFrameCaption(client);
    }
    if (Window* c = wm.GetAny(h))
        c->destroying = false; // DestroyWindow goes on with the usual messages
}

// Builds the caption of a frame whose active child is maximised: "Editor" and "Letter" give
// "Editor - [Letter]". On false the text is untouched.
bool MdiMaximizedCaption(Window* frame, std::string* text) {
    WindowManager& wm = WM();
    Window* client = wm.Get(frame->mdiClient);
    MdiClientData* d = DataOf(client);
    if (!d)
        return false;
    Window* a = wm.Get(d->active);
    if (!a || !(a->style & WS_MAXIMIZE))
        return false;
    *text = frame->text + " - [" + a->text + "]";
    return true;
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

LRESULT DefFrameProc(HWND hwnd, HWND mdiClient, UINT msg, WPARAM wp, LPARAM lp) {
    WindowManager& wm = WM();
    Window* client = wm.Get(mdiClient);
    MdiClientData* d = client ? client->mdi.get() : nullptr;
    switch (msg) {
    case WM_COMMAND:
        // A zero low word in lParam means that the command comes from a menu or accelerator; a
        // control would put its handle there.
        if (d && LOWORD(lp) == 0) {
            UINT id = LOWORD(wp);
            // Past nine children the tenth item is "More Windows...": a dialog picks the child.
            constexpr UINT kListed = 9;
            // With idFirstChild 100, ids 100 to 108 are the first nine children and 109 opens the
            // dialog once there are ten or more. This is tested first because 109 would otherwise
            // pick the tenth child directly.
            bool more = id == d->idFirstChild + kListed && d->order.size() > kListed;
            if (more || (id >= d->idFirstChild && id < d->idFirstChild + d->order.size())) {
                HWND child = 0;
                if (!more) {
                    child = d->order[id - d->idFirstChild];
                } else if (auto choose = platform::MdiChooseChildHook()) {
                    // A copy, because the order can change while the dialog runs its own message
                    // loop.
                    std::vector<HWND> children = d->order;
                    child = choose(hwnd, children);
                    // The dialog's loop may have closed the client or the child.
                    client = wm.Get(mdiClient);
                    if (!client || !child || !IsWindow(child))
                        return 0;
                }
                if (Window* c = wm.Get(child)) {
                    // Activation alone would leave an icon minimised, so such a child is restored,
                    // which activates it as well.
                    if (c->style & WS_MINIMIZE)
                        MdiChildStateRequest(client, c, SW_RESTORE);
                    else
                        Send(mdiClient, WM_MDIACTIVATE, child, 0);
                }
                return 0;
            }
            // System commands start at 0xF000. A maximised child's system menu sits in the frame's
            // menu bar, so these go to the active child.
            if (id >= 0xF000 && d->active)
                return Send(d->active, WM_SYSCOMMAND, id, 0);
        }
        break;
    case WM_SIZE:
        // When the frame is minimised the client keeps its size, which spares the children a
        // useless new layout.
        if (client && wp != SIZE_MINIMIZED)
            MoveWindow(mdiClient, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (client)
            SetFocus(mdiClient);
        return 0;
    case WM_NCACTIVATE:
        // The active child's caption follows the frame's; the frame's own is left to DefWindowProc
        // below.
        if (d && d->active && wm.Get(d->active))
            Send(d->active, WM_NCACTIVATE, wp, lp);
        break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    // A window that is not an MDI child gets the ordinary default handling, so this procedure also
    // works for such windows.
    Window* client = w ? MdiClientOf(w) : nullptr;
    if (!client)
        return DefWindowProc(hwnd, msg, wp, lp);
    MdiClientData* d = client->mdi.get();
    switch (msg) {
    case WM_CHILDACTIVATE:
        if (!w->destroying)
            Activate(client, hwnd);
        return 0;
    case WM_SETFOCUS:
        // Focus arriving in a child by whatever way makes it the active one. When Activate itself
        // set the focus, the child is already recorded as active and nothing happens.
        if (d->active != hwnd && !w->destroying)
            Activate(client, hwnd);
        return 0;
    case WM_CLOSE:
        // The client does the destroying, so closing a child takes the same path as a
        // WM_MDIDESTROY from the program.
        Send(client->handle, WM_MDIDESTROY, hwnd, 0);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        if (mmi) {
            RECT r = MaximizedRect(client, w);
            mmi->ptMaxPosition = POINT{r.left, r.top};
            mmi->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
            // The maximised child is larger than the client by its borders, so the size limit has
            // to allow for that.
            mmi->ptMaxTrackSize = mmi->ptMaxSize;
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command internally, so they are masked off before
        // comparing.
        switch (wp & 0xFFF0) {
        case SC_MAXIMIZE:
            Maximize(client, w);
            return 0;
        case SC_MINIMIZE:
            Minimize(client, w);
            return 0;
        case SC_RESTORE:
            MdiChildStateRequest(client, w, SW_RESTORE);
            return 0;
        case SC_CLOSE:
            // WM_CLOSE goes through the child's own procedure, which can ask the user and refuse.
            if (!(w->cls->style & CS_NOCLOSE) && !CloseWaitsForModalLoops(w))
                Send(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_NEXTWINDOW:
            Send(client->handle, WM_MDINEXT, hwnd, 0);
            return 0;
        case SC_PREVWINDOW:
            Send(client->handle, WM_MDINEXT, hwnd, 1);
            return 0;
        }
        break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// Belongs in the message loop, ahead of the normal translation. TRUE means that the key has been
// used up and the message should not be dispatched.
BOOL TranslateMDISysAccel(HWND mdiClient, const MSG* msg) {
    WindowManager& wm = WM();
    Window* client = wm.Get(mdiClient);
    if (!msg || !client || !client->mdi)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    // Bit 0x80 means that the key is down. Ctrl must be held and Alt must not, so Alt+F4 remains
    // the frame's.
    if (!(wm.syncKeys[VK_CONTROL] & 0x80) || (wm.syncKeys[VK_MENU] & 0x80))
        return FALSE;
    HWND active = client->mdi->active;
    Window* a = wm.Get(active);
    if (!a || (a->style & WS_DISABLED))
        return FALSE;
    if (msg->wParam == VK_F4) {
        // Sent as a system command rather than WM_CLOSE, so that the child's checks for SC_CLOSE
        // apply to the keyboard too.
        Send(active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == VK_F6) {
        bool shift = wm.syncKeys[VK_SHIFT] & 0x80;
        Send(active, WM_SYSCOMMAND, shift ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return TRUE;
    }
    return FALSE;
}
