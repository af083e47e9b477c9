// Classes, the window tree, geometry, show states, texts, window longs and
// properties.
#include "platform/user/extension.h"
#include "platform/user/wm.h"

#include "platform/gdi.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform::user {

// ---------------------------------------------------------------------------
// Rectangles and regions

bool RectEmpty(const RECT& r) {
    // Edges that meet or cross both count as empty, so {5,0,5,9} and {8,0,3,9} are empty.
    // RectIntersect relies on the crossed case to recognise rectangles that do not meet.
    return r.right <= r.left || r.bottom <= r.top;
}

RECT RectIntersect(const RECT& a, const RECT& b) {
    // Rectangles that lie apart give crossed edges here: {0,0,10,10} and {20,0,30,10} yield left
    // 20 and right 10. The test below turns such a result into the zero rectangle, so callers see
    // one form of "nothing in common".
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (RectEmpty(r))
        return RECT{};
    return r;
}

RECT RectUnion(const RECT& a, const RECT& b) {
    // An empty operand is ignored rather than merged. Otherwise the zero rectangle that
    // Region::Bounds starts from would stretch the result to the origin.
    if (RectEmpty(a))
        return b;
    if (RectEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT RectOffset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

bool RectContains(const RECT& r, POINT p) {
    // Left and top edges belong to the rectangle, right and bottom edges do not. Two windows that
    // share an edge therefore do not both claim the points on it: with {0,0,10,10} and
    // {10,0,20,10}, x = 10 hits the second one.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void Region::Intersect(const RECT& r) {
    // Clipping each rectangle on its own can only shrink it, so rectangles that did not overlap
    // before do not overlap afterwards. Those left with nothing are dropped.
    std::vector<RECT> out;
    for (const RECT& a : rects) {
        RECT i = RectIntersect(a, r);
        if (!RectEmpty(i))
            out.push_back(i);
    }
    rects.swap(out);
}

void Region::Subtract(const RECT& s) {
    if (RectEmpty(s))
        return;
    // Each rectangle that is hit is replaced by up to four strips around the hole. {0,0,10,10}
    // minus {2,3,6,8} leaves {0,0,10,3} above, {0,8,10,10} below, {0,3,2,8} on the left and
    // {6,3,10,8} on the right.
    std::vector<RECT> out;
    for (const RECT& a : rects) {
        RECT i = RectIntersect(a, s);
        if (RectEmpty(i)) {
            out.push_back(a);
            continue;
        }
        // The strips above and below take the full width, the side strips just the height of the
        // hole. The corners thus belong to one strip each and the pieces do not overlap.
        if (a.top < i.top)
            out.push_back(RECT{a.left, a.top, a.right, i.top});
        if (i.bottom < a.bottom)
            out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
        if (a.left < i.left)
            out.push_back(RECT{a.left, i.top, i.left, i.bottom});
        if (i.right < a.right)
            out.push_back(RECT{i.right, i.top, a.right, i.bottom});
    }
    rects.swap(out);
}

void Region::Add(const RECT& r) {
    if (RectEmpty(r))
        return;
    // The parts that existing rectangles already cover are cut out of the new one first, and the
    // rest is appended. This keeps the region free of overlaps. Adding {0,0,10,10} to a region
    // that holds {0,0,5,10} appends {5,0,10,10}.
    Region piece{{r}};
    for (const RECT& a : rects)
        piece.Subtract(a);
    rects.insert(rects.end(), piece.rects.begin(), piece.rects.end());
}

RECT Region::Bounds() const {
    // Starts from the empty rectangle, which RectUnion skips. A region without rectangles
    // therefore has empty bounds.
    RECT b{};
    for (const RECT& r : rects)
        b = RectUnion(b, r);
    return b;
}

// ---------------------------------------------------------------------------
// The manager

namespace {
// The one manager, which owns the window table and the classes. It is null until the first call of
// WM() and again after ResetWM(), and WMExists() can ask about it without creating it.
std::unique_ptr<WindowManager> g_wm;

LRESULT DesktopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Every point of the desktop is reported as client area, as the desktop has no frame or
    // caption to hit. Other messages get the default treatment.
    if (m == WM_NCHITTEST)
        return HTCLIENT;
    return DefWindowProc(h, m, w, l);
}

bool SameName(const std::string& a, const char* b) {
    // Names compare without regard to case, for classes and for window properties alike. A null
    // name matches nothing.
    return b && strcasecmp(a.c_str(), b) == 0;
}

void RegisterSystemClasses(WindowManager& wm) {
    auto desk = std::make_shared<WindowClass>();
    desk->name = "#32769";
    desk->proc = DesktopProc;
    // The system mark keeps UnregisterClass from removing the class, makes RegisterClass refuse
    // the same name from any module, and lets FindRegisteredClass find it for any instance.
    desk->system = true;
    wm.classes.push_back(desk);
    RegisterMdiClientClass();
}
} // namespace

WindowManager::WindowManager() = default;
WindowManager::~WindowManager() = default;

bool WMExists() {
    return g_wm != nullptr;
}

WindowManager& WM() {
    if (!g_wm) {
        // The global is set before the rest of the setup runs. Code called from here that asks for
        // WM() gets this manager instead of starting the construction again.
        g_wm = std::make_unique<WindowManager>();
        WindowManager& wm = *g_wm;
        RegisterSystemClasses(wm);
        // The desktop: the whole screen, parent of every top-level window.
        auto w = std::make_unique<Window>();
        w->handle = wm.NewHandle();
        for (auto& c : wm.classes)
            if (c->name == "#32769")
                w->cls = c;
        w->proc = DesktopProc;
        w->style = WS_VISIBLE | WS_CLIPCHILDREN;
        Surface& s = wm.backend().Screen();
        w->rect = RECT{0, 0, s.width, s.height};
        w->normalRect = w->rect;
        wm.desktop = w->handle;
        // A window's table index is its handle less kFirstHandle. The table grows as needed, and
        // Get and GetAny depend on this same mapping.
        size_t slot = w->handle - kFirstHandle;
        if (wm.table.size() <= slot)
            wm.table.resize(slot + 1);
        wm.table[slot] = std::move(w);
        wm.cursor = StockCursor(CursorShape::Arrow);
        // The desktop is painted whole once, as no window covers it yet. This comes after its
        // window is in the table and wm.desktop is set.
        Region all;
        all.Add(RECT{0, 0, s.width, s.height});
        PaintDesktop(all);
        InstallDrawnHook();
        // GetTickCount follows the backend's clock (the headless one moves only when told).
        platform::SetTickSource([] { return CurrentBackend().Now(); });
        platform::SetDisplayCaps(s.width, s.height, 32);
    }
    return *g_wm;
}

void ResetWM() {
    if (!g_wm)
        return;
    // The program's windows go as they would at exit, so window objects hear of it.
    try {
        // Window procedures run during this teardown and may throw. The handler around it swallows
        // that, so the manager is released below in any case.
        WindowManager& wm = *g_wm;
        // An exit out of the middle of a message may leave the depth above zero, and FreeGraveyard
        // frees nothing while it is. The count starts afresh for the teardown.
        g_wm->dispatchDepth = 0;
        if (Window* d = wm.Get(wm.desktop))
            for (HWND h : std::vector<HWND>(d->children))
                DestroyWindow(h);
    } catch (...) {
    }
    g_wm.reset();
}

Backend& WindowManager::backend() {
    return CurrentBackend();
}

Window* WindowManager::Get(HWND h) {
    // Get is the lookup for normal use: a stale handle, an empty slot and a window already
    // destroyed give null. Since a sent message can destroy its window, callers look the handle up
    // again after a Send instead of keeping the pointer.
    if (h < kFirstHandle)
        return nullptr;
    size_t slot = h - kFirstHandle;
    if (slot >= table.size() || !table[slot] || table[slot]->destroyed)
        return nullptr;
    return table[slot].get();
}

Window* WindowManager::GetAny(HWND h) {
    // Unlike Get, this also returns a window marked destroyed whose object still sits in the
    // table. The teardown code and the walks up the parents need that to finish their work on a
    // dying window.
    if (h < kFirstHandle)
        return nullptr;
    size_t slot = h - kFirstHandle;
    if (slot >= table.size() || !table[slot])
        return nullptr;
    return table[slot].get();
}

HWND WindowManager::NewHandle() {
    // Handles are not reused at once, so a stale handle stops being a window.
    const size_t limit = 0xFFF0 - kFirstHandle;
    // The search goes on from where the last one stopped and wraps round at the limit. A slot
    // counts as taken until its object is freed, even if the window is destroyed. The slot is not
    // reserved here: the caller must store a window in it before asking for another handle.
    for (size_t tries = 0; tries < limit; ++tries) {
        size_t slot = nextSlot;
        nextSlot = (nextSlot + 1) % limit;
        if (slot >= table.size() || !table[slot])
            return static_cast<HWND>(kFirstHandle + slot);
    }
    // Zero means that every slot is taken. CreateWindowEx then fails.
    return 0;
}

namespace {
// The kernel's resource figures follow the window table.
void ReportWindows(WindowManager& wm) {
    // Counts live windows, the desktop among them. Destroyed ones that still wait for
    // FreeGraveyard are left out, although they keep their slots.
    size_t used = 0;
    for (auto& slot : wm.table)
        if (slot && !slot->destroyed)
            ++used;
    platform::ReportTableUse(platform::ResourceTable::Windows, used, 0xFFF0 - kFirstHandle);
}
} // namespace

void WindowManager::FreeGraveyard() {
    // While a message is being dispatched, callers further up the stack may still hold pointers to
    // destroyed windows. Their objects are freed when no dispatch is running, and their handles
    // become available again at that point.
    if (dispatchDepth > 0)
        return;
    for (auto& slot : table)
        if (slot && slot->destroyed)
            slot.reset();
}

// ---------------------------------------------------------------------------
// Tree and geometry helpers

// Window coordinates stay far inside what the arithmetic on them can hold.
int ClampPos(int v) {
    // The limit is 1048576 either way. A clamped position plus a clamped size is at most 2097152,
    // so the right and bottom edges cannot overflow an int.
    return std::clamp(v, -(1 << 20), 1 << 20);
}
int ClampSize(int v) {
    // A negative size becomes zero, which keeps right from falling left of left in the rectangles
    // built from it.
    return std::clamp(v, 0, 1 << 20);
}

bool IsTopLevel(const Window* w) {
    // Decided by the actual parent, not by the style bits. A window moved under the desktop by
    // SetParent counts as top-level even if it still has WS_CHILD. The pointer must not be null.
    return w->parent == WM().desktop;
}

bool IsMdiClient(const Window* w) {
    return w && w->mdi != nullptr;
}

Window* MdiClientOf(Window* child) {
    // Null unless the window is a child whose direct parent is an MDI client. ShowWindow,
    // CreateWindowEx and DestroyWindow use the result to hand state changes and destruction over
    // to the MDI code.
    if (!child || !(child->style & WS_CHILD))
        return nullptr;
    Window* p = WM().Get(child->parent);
    return IsMdiClient(p) ? p : nullptr;
}

Window* TopLevelOf(Window* w) {
    WindowManager& wm = WM();
    // Climbs until the next parent is the desktop. The desktop itself comes back unchanged and
    // null stays null, so a caller that needs a real top-level window must check for both, as
    // CreateWindowEx does for an owner.
    while (w && w->parent != wm.desktop && w->handle != wm.desktop) {
        Window* p = wm.Get(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w;
}

RECT ClientRectInWindow(const Window* w) {
    // The result is relative to the window's own top-left corner, not to the screen. With borders
    // of 4, a window 100 wide has a client area from 4 to 96.
    NcLayout nc = NcLayoutOf(w);
    RECT r{nc.left, nc.top, w->rect.right - w->rect.left - nc.right,
           w->rect.bottom - w->rect.top - nc.bottom};
    // A window smaller than its frame gets an empty client area instead of an inverted one: 6 wide
    // with borders of 4 gives right = 2, which is raised to 4.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

RECT WindowScreenRect(const Window* w) {
    WindowManager& wm = WM();
    RECT r = w->rect;
    if (w->handle == wm.desktop)
        return r;
    // A child's rectangle is relative to its parent's client area, so that area's screen position
    // is added. This function and ClientScreenRect call each other up the tree until a window
    // directly under the desktop is reached. GetAny lets the sum work below a parent that was just
    // destroyed.
    const Window* p = wm.GetAny(w->parent);
    if (p && p->handle != wm.desktop) {
        RECT pc = ClientScreenRect(p);
        r = RectOffset(r, pc.left, pc.top);
    }
    return r;
}

RECT ClientScreenRect(const Window* w) {
    RECT wr = WindowScreenRect(w);
    RECT c = ClientRectInWindow(w);
    return RectOffset(c, wr.left, wr.top);
}

bool Visible(const Window* w) {
    WindowManager& wm = WM();
    // A window shows if it and all its ancestors up to the desktop carry WS_VISIBLE. A chain that
    // ends before the desktop counts as hidden.
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (w->handle == wm.desktop)
            return true;
        w = wm.GetAny(w->parent);
    }
    return false;
}

void LinkChild(Window* parent, Window* child, HWND after) {
    auto& v = parent->children;
    // The list runs from the topmost window to the lowest. The child is taken out first, so the
    // same call serves for linking a new window and for moving one already listed, without a
    // double entry. The child's parent field is left to the caller.
    v.erase(std::remove(v.begin(), v.end(), child->handle), v.end());
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        // Topmost windows stay above the others.
        size_t i = 0;
        // A window that is not topmost goes behind the leading run of topmost ones: with T1 and T2
        // topmost, C put on top of [T1, T2, A, B] gives [T1, T2, C, A, B]. A topmost child skips
        // the loop and goes to the front.
        if (!(child->exStyle & WS_EX_TOPMOST))
            while (i < v.size()) {
                Window* s = WM().GetAny(v[i]);
                if (!s || !(s->exStyle & WS_EX_TOPMOST))
                    break;
                ++i;
            }
        v.insert(v.begin() + static_cast<long>(i), child->handle);
        return;
    }
    if (after == HWND_BOTTOM) {
        v.push_back(child->handle);
        return;
    }
    // Any other value names the sibling that the window shall lie directly beneath. If that
    // sibling is not in the list, the window goes to the very front.
    auto it = std::find(v.begin(), v.end(), after);
    if (it == v.end())
        v.insert(v.begin(), child->handle);
    else
        v.insert(it + 1, child->handle);
}

void UnlinkChild(Window* parent, Window* child) {
    auto& v = parent->children;
    v.erase(std::remove(v.begin(), v.end(), child->handle), v.end());
}

std::vector<Window*> ChildrenInCreationOrder(Window* w) {
    // The child list changes with the stacking order, while seq is fixed at creation. Sorting by
    // it gives GetDlgItem and EnumChildWindows an order that does not change when a window is
    // raised.
    std::vector<Window*> out;
    for (HWND h : w->children)
        if (Window* c = WM().Get(h))
            out.push_back(c);
    std::sort(out.begin(), out.end(), [](Window* a, Window* b) { return a->seq < b->seq; });
    return out;
}

namespace {

StandardClassRegistrar g_standardClasses = nullptr;

std::shared_ptr<WindowClass> FindRegisteredClass(const char* name, HINSTANCE inst) {
    WindowManager& wm = WM();
    // Three passes set the order of preference: a private class of the asking module, then global
    // and system classes, then a class of that name from any other module. The last pass lets a
    // window be created from a class that another instance registered.
    if (!name)
        return nullptr;
    // The module's own classes first, then global and system ones.
    for (auto& c : wm.classes)
        if (SameName(c->name, name) && c->inst == inst && !(c->style & CS_GLOBALCLASS) &&
            !c->system)
            return c;
    for (auto& c : wm.classes)
        if (SameName(c->name, name) && ((c->style & CS_GLOBALCLASS) || c->system))
            return c;
    for (auto& c : wm.classes)
        if (SameName(c->name, name))
            return c;
    return nullptr;
}

std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE inst) {
    if (auto c = FindRegisteredClass(name, inst))
        return c;
    // The standard classes are registered when a name is not found. The flag stops the recursion
    // if the registrar itself looks up a class. The registrar is called again on each later miss
    // too, so it has to cope with classes that already exist.
    static bool registering = false;
    if (!name || !g_standardClasses || registering)
        return nullptr;
    registering = true;
    g_standardClasses();
    registering = false;
    return FindRegisteredClass(name, inst);
}

int g_defaultPlacement = 0;

void SendSizeMove(Window* w) {
    // Both messages speak of the client area: WM_SIZE gives its width and height, WM_MOVE its
    // origin in the parent's coordinates. A window at (10,20) whose client area starts at (4,24)
    // hears (14,44).
    RECT c = ClientRectInWindow(w);
    RECT wr = w->rect;
    UINT type = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
    HWND h = w->handle;
    Send(h, WM_SIZE, type,
         MAKELONG(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    // The size handler may have destroyed the window. If it is still there, the move message
    // carries the position read before WM_SIZE was sent.
    if (WM().Get(h))
        Send(h, WM_MOVE, 0, MAKELPARAM_POINT(wr.left + c.left, wr.top + c.top));
}

void ParentNotify(Window* w, UINT event) {
    if (!(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY))
        return;
    WindowManager& wm = WM();
    // The low word holds the handle of the window concerned, the high word its id.
    LPARAM lp = MAKELONG(w->handle, w->id);
    for (Window* p = wm.Get(w->parent); p && p->handle != wm.desktop;) {
        HWND ph = p->handle;
        // What the loop needs from the parent is read before the Send, because the handler may
        // destroy that parent. The climb ends after the first ancestor that is not a child or that
        // has WS_EX_NOPARENTNOTIFY; that ancestor is still told.
        bool child = (p->style & WS_CHILD) && !(p->exStyle & WS_EX_NOPARENTNOTIFY);
        HWND next = p->parent;
        Send(ph, WM_PARENTNOTIFY, event, lp);
        if (!child)
            break;
        p = wm.Get(next);
    }
}

void GetMinMax(Window* w, MINMAXINFO* mmi) {
    WindowManager& wm = WM();
    NcLayout nc = NcLayoutOf(w);
    RECT area;
    Window* p = wm.Get(w->parent);
    if (p && p->handle != wm.desktop)
        area = RectOffset(ClientRectInWindow(p), -ClientRectInWindow(p).left,
                          -ClientRectInWindow(p).top);
    else
        area = RECT{0, 0, wm.backend().Screen().width, wm.backend().Screen().height};
    // Maximised, the frame lies just outside the area; the caption stays inside.
    mmi->ptMaxSize = POINT{area.right - area.left + nc.left + nc.right,
                           area.bottom - area.top + nc.border + nc.bottom};
    // On a screen of 640 by 480 with nc.left, nc.right, nc.bottom and nc.border all 4, the size is
    // 648 by 488 and the position (-4,-4). The client area then spans the full width.
    mmi->ptMaxPosition = POINT{-nc.left, -nc.border};
    mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi->ptMaxTrackSize = POINT{mmi->ptMaxSize.x, mmi->ptMaxSize.y};
    // The window may change any of these defaults, and its handler may also destroy it. Callers
    // that go on using the window should look it up again.
    Send(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi));
}

void DestroyTree(Window* w) {
    WindowManager& wm = WM();
    HWND h = w->handle;
    // Marks the window before any handler runs. A DestroyWindow call for it from inside WM_DESTROY
    // then returns at once instead of starting a second teardown.
    w->destroying = true;
    Send(h, WM_DESTROY, 0, 0);
    w = wm.GetAny(h);
    // The window hears WM_DESTROY before its children and WM_NCDESTROY after they are gone. The
    // list is copied because each child unlinks itself from it while it is destroyed.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (Window* c = wm.Get(k))
            if (!c->destroying)
                DestroyTree(c);
    w = wm.GetAny(h);
    Send(h, WM_NCDESTROY, 0, 0);
    w = wm.GetAny(h);
    // Other parts of the manager let go of the window while its object and its parent link are
    // still whole. After that it leaves its parent's list and gives up its use of the class, which
    // lets UnregisterClass succeed once no window uses it.
    WindowGone(w);
    DropDCsOf(w);
    if (Window* p = wm.GetAny(w->parent))
        UnlinkChild(p, w);
    if (w->cls)
        w->cls->users--;
    // From here on Get no longer finds the window. The object stays in its slot until
    // FreeGraveyard runs, so pointers held further up the stack remain valid until then.
    w->destroyed = true;
    ReportWindows(wm);
}

} // namespace

// ---------------------------------------------------------------------------
// Show states

void MaximizeWindow(Window* w, const RECT& rect) {
    // The normal rectangle is saved from the normal state alone. For a minimised window w->rect is
    // the icon's place, and saving that would make a later restore shrink the window to icon size.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        w->normalRect = w->rect;
    w->style &= ~WS_MINIMIZE;
    w->style |= WS_MAXIMIZE;
    SetWindowPosInternal(w, HWND_TOP, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void RestoreWindow(Window* w) {
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return;
    if (w->style & WS_MINIMIZE) {
        // The icon's place is remembered, so the next time the window is minimised it goes back
        // there instead of looking for a free cell.
        w->iconPos = POINT{w->rect.left, w->rect.top};
        w->hasIconPos = true;
    }
    // Both bits go, so a restored window returns to its normal rectangle. This holds also for one
    // that was maximised before it was minimised, as MinimizeWindow has already cleared
    // WS_MAXIMIZE.
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    RECT r = w->normalRect;
    SetWindowPosInternal(w, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void MinimizeWindow(Window* w) {
    WindowManager& wm = WM();
    if (w->style & WS_MINIMIZE)
        return;
    // A maximised window saved its normal rectangle when it was maximised. Its present one fills
    // the parent and must not replace that.
    if (!(w->style & WS_MAXIMIZE))
        w->normalRect = w->rect;
    w->style &= ~WS_MAXIMIZE;
    w->style |= WS_MINIMIZE;
    SIZE icon = IconWindowSize();
    int cx = icon.cx, cy = icon.cy;
    POINT pos = w->iconPos;
    if (!w->hasIconPos) {
        // The next free icon cell along the bottom of the parent, from the left.
        Window* p = wm.Get(w->parent);
        RECT area = p ? ClientRectInWindow(p) : RECT{};
        int ah = area.bottom - area.top, aw = area.right - area.left;
        int sx = GetSystemMetrics(SM_CXICONSPACING), sy = GetSystemMetrics(SM_CYICONSPACING);
        for (int n = 0; n < 1000; ++n) {
            // Cells fill from the left and then row by row upwards. In an area 640 wide with a
            // spacing of 72 there are 8 cells to a row. Cell 9 is then the second one in the
            // second row from the bottom: its x is 72 + (72 - 68) / 2 = 74. A very narrow parent
            // still gets one cell per row.
            int perRow = std::max(1, aw / sx);
            int cxCell = (n % perRow) * sx + (sx - cx) / 2;
            int cyCell = ah - (n / perRow + 1) * sy + (sy - cy) / 2;
            bool taken = false;
            for (HWND sh : p ? p->children : std::vector<HWND>{}) {
                Window* s = wm.Get(sh);
                // A cell is taken when a minimised sibling stands exactly on it. An icon that was
                // moved to somewhere between the cells blocks none of them.
                if (s && s != w && (s->style & WS_MINIMIZE) && s->rect.left == cxCell &&
                    s->rect.top == cyCell)
                    taken = true;
            }
            if (!taken) {
                pos = POINT{cxCell, cyCell};
                break;
            }
        }
    }
    SetWindowPosInternal(w, HWND_TOP, pos.x, pos.y, cx, cy, SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

SIZE IconWindowSize() {
    // An icon window is 4 narrower than its cell, which leaves 2 free on either side when
    // MinimizeWindow centres it.
    return SIZE{GetSystemMetrics(SM_CXICONSPACING) - 4,
                GetSystemMetrics(SM_CYICON) + kIconTitleHeight};
}

Window* ScreenWindow() {
    WindowManager& wm = WM();
    // The stored handle alone is not enough: the window may be gone, or SetScreenWindow may have
    // taken the role away from it. Null means that no window fills the screen at present.
    Window* w = wm.Get(wm.screenWindow);
    return w && w->fillsScreen ? w : nullptr;
}

void HostSystemCommand(UINT command) {
    WindowManager& wm = WM();
    Window* target = ScreenWindow();
    // Without a window that fills the screen, the command goes to the top-level window without an
    // owner that was created first, that is, the one with the lowest seq.
    if (!target) {
        Window* d = wm.Get(wm.desktop);
        for (HWND h : d->children)
            if (Window* w = wm.Get(h); w && !w->owner && (!target || w->seq < target->seq))
                target = w;
    }
    if (target)
        Post(target->handle, WM_SYSCOMMAND, command, 0, wm.cursorPos);
}

void ScreenResized() {
    WindowManager& wm = WM();
    Window* d = wm.Get(wm.desktop);
    Surface& s = wm.backend().Screen();
    // The desktop follows the new size first, because the positions and the visibility of the
    // windows below it are worked out against it.
    d->rect = RECT{0, 0, s.width, s.height};
    platform::SetDisplayCaps(s.width, s.height, 32);
    if (Window* screen = ScreenWindow())
        SetWindowPosInternal(screen, 0, 0, 0, s.width, s.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Maximised windows are asked for their limits again and take the new maximum. Others keep
    // their place. The copy is needed because handlers may change the list while it is walked.
    for (HWND h : std::vector<HWND>(d->children)) {
        Window* w = wm.Get(h);
        if (w && !w->fillsScreen && (w->style & WS_MAXIMIZE)) {
            MINMAXINFO mmi{};
            GetMinMax(w, &mmi);
            SetWindowPosInternal(w, 0, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                                 mmi.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    InvalidateWhole(d);
}

// ---------------------------------------------------------------------------
// SetWindowPos

bool SetWindowPosInternal(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WindowManager& wm = WM();
    HWND h = w->handle;
    // The window that fills the screen cannot be moved or sized through here. Whatever the caller
    // asks for is replaced by the full screen, and the flags that would keep the old place are
    // cleared.
    if (w->fillsScreen) {
        const Surface& screen = wm.backend().Screen();
        x = y = 0;
        cx = screen.width;
        cy = screen.height;
        flags &= ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
    }
    WINDOWPOS wp;
    wp.hwnd = h;
    wp.hwndInsertAfter = after;
    // With SWP_NOMOVE or SWP_NOSIZE the present values are filled in, so the window is told a
    // complete rectangle in either case.
    wp.x = (flags & SWP_NOMOVE) ? w->rect.left : ClampPos(x);
    wp.y = (flags & SWP_NOMOVE) ? w->rect.top : ClampPos(y);
    wp.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : ClampSize(cx);
    wp.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : ClampSize(cy);
    wp.flags = flags;
    // The window may alter the position, the order and the flags in wp before they take effect.
    // From here on the values are read back from wp, and the caller's arguments no longer count.
    Send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    w = wm.Get(h);
    if (!w)
        return false;
    flags = wp.flags;
    // Visibility and screen place are noted before the change. The repainting further down needs
    // to know which area the window covered.
    bool wasVisible = Visible(w);
    RECT oldScreen = WindowScreenRect(w);
    // Clamped a second time, since the handler may have written anything into the structure.
    wp.x = ClampPos(wp.x);
    wp.y = ClampPos(wp.y);
    RECT newRect{wp.x, wp.y, wp.x + ClampSize(wp.cx), wp.y + ClampSize(wp.cy)};
    bool moved = newRect.left != w->rect.left || newRect.top != w->rect.top;
    bool sized = (newRect.right - newRect.left) != (w->rect.right - w->rect.left) ||
                 (newRect.bottom - newRect.top) != (w->rect.bottom - w->rect.top);
    w->rect = newRect;
    bool reordered = false;
    Window* p = wm.Get(w->parent);
    if (!(flags & SWP_NOZORDER) && p) {
        std::vector<HWND> before = p->children;
        if (wp.hwndInsertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (wp.hwndInsertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        LinkChild(p, w, wp.hwndInsertAfter);
        if (IsTopLevel(w)) {
            // Owned windows stay above their owner, and so do the windows they own (a box
            // owned by a dialog that is still hidden), in their order.
            auto ownedByW = [&](Window* o) {
                // Follows the chain of owners upwards from o. The bound of 64 steps ends the
                // search if the owners form a loop.
                for (int depth = 0; o && depth < 64; ++depth) {
                    if (o->owner == h)
                        return true;
                    o = wm.Get(o->owner);
                }
                return false;
            };
            // Walks the old order from the bottom and puts each owned window on top, which keeps
            // their order among themselves. If W owns D1 and D2 and is raised in [D1, D2, A, W],
            // it first gives [W, D1, D2, A], then D2 and D1 are raised in turn, for [D1, D2, W,
            // A].
            for (auto it = before.rbegin(); it != before.rend(); ++it) {
                Window* o = wm.Get(*it);
                if (o && o != w && ownedByW(o))
                    LinkChild(p, o, HWND_TOP);
            }
        }
        // Compares the whole lists, so a call that leaves each window where it was causes no
        // repainting on account of the order.
        reordered = before != p->children;
    }
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    bool nowVisible = Visible(w);
    if (!(flags & SWP_NOREDRAW)) {
        // What the window uncovers at its old place is repainted by the windows beneath. This
        // applies if it was visible and has moved, changed its size, gone into hiding or changed
        // its rank.
        if (wasVisible && (moved || sized || !nowVisible || reordered))
            InvalidateBelow(p ? p : wm.Get(wm.desktop), oldScreen, w);
        if (nowVisible &&
            (moved || sized || !wasVisible || reordered || (flags & SWP_FRAMECHANGED)))
            InvalidateWhole(w);
    }
    if (moved || sized || reordered || wasVisible != nowVisible)
        RefreshDCs();
    Send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    w = wm.Get(h);
    // Activating a top-level window is not done here; SetWindowPos and ShowWindow do it after this
    // call. A child is told that it was activated, unless the flags say otherwise or hide it.
    if (w && (w->style & WS_CHILD) && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)))
        Send(h, WM_CHILDACTIVATE, 0, 0);
    return true;
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClass(const WNDCLASS* wc) {
    // The extra bytes are limited to 0 to 4096 for the class and for each window. Later code uses
    // these counts as buffer sizes without checking them again.
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc ||
        wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra > 4096)
        return 0;
    WindowManager& wm = WM();
    // Two modules may use the same name for private classes. A clash arises if the module is the
    // same, if either of the two classes is global, or if the existing one is a system class.
    for (auto& c : wm.classes)
        if (SameName(c->name, wc->lpszClassName) &&
            (c->inst == wc->hInstance || (c->style & CS_GLOBALCLASS) ||
             (wc->style & CS_GLOBALCLASS) || c->system))
            return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->inst = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
    c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    wm.classes.push_back(c);
    return static_cast<ATOM>(0xC000 + wm.classes.size());
}

BOOL UnregisterClass(const char* className, HINSTANCE inst) {
    WindowManager& wm = WM();
    for (auto it = wm.classes.begin(); it != wm.classes.end(); ++it) {
        auto& c = *it;
        if (SameName(c->name, className) && !c->system &&
            (c->inst == inst || (c->style & CS_GLOBALCLASS))) {
            // A class with live windows stays. CreateWindowEx raises the count and DestroyTree
            // lowers it.
            if (c->users > 0)
                return FALSE;
            wm.classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE inst, const char* className, WNDCLASS* out) {
    auto c = FindClass(className, inst);
    if (!c || !out)
        return FALSE;
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->clsExtra;
    out->cbWndExtra = c->wndExtra;
    out->hInstance = c->inst;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // The menu name and the class name point into the registered class. They hold just as long as
    // the class is registered, so a caller that needs them longer has to copy them.
    out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
    Window* w = WM().Get(hwnd);
    if (!w || !buffer || maxCount <= 0)
        return 0;
    // Longer names are cut to leave room for the final zero, which the result does not count.
    // "#32769" with maxCount 4 gives "#32" and returns 3.
    int n = std::min(static_cast<int>(w->cls->name.size()), maxCount - 1);
    std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

WORD GetClassWord(HWND hwnd, int index) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GCW_HBRBACKGROUND:
        return w->cls->background;
    case GCW_HCURSOR:
        return w->cls->cursor;
    case GCW_HICON:
        return w->cls->icon;
    case GCW_STYLE:
        return static_cast<WORD>(w->cls->style);
    }
    // The index is a byte offset into the class's extra bytes, and both bytes must lie inside:
    // with 4 extra bytes the last valid offset is 2. The low byte comes first.
    if (index < 0 || index + 2 > w->cls->clsExtra)
        return 0;
    return static_cast<WORD>(w->cls->extra[index] | (w->cls->extra[index + 1] << 8));
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    WORD old = GetClassWord(hwnd, index);
    switch (index) {
    case GCW_HBRBACKGROUND:
        // The class is shared, so a change here is seen by all its windows, not just by the one
        // given.
        w->cls->background = value;
        return old;
    case GCW_HCURSOR:
        w->cls->cursor = value;
        return old;
    case GCW_HICON:
        w->cls->icon = value;
        return old;
    case GCW_STYLE:
        w->cls->style = value;
        return old;
    }
    if (index < 0 || index + 2 > w->cls->clsExtra)
        return 0;
    w->cls->extra[index] = static_cast<uint8_t>(value);
    w->cls->extra[index + 1] = static_cast<uint8_t>(value >> 8);
    return old;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    if (index == GCL_WNDPROC)
        return reinterpret_cast<LONG_PTR>(w->cls->proc);
    if (index < 0 || index + 4 > w->cls->clsExtra)
        return 0;
    uint32_t v = 0;
    // Starts with the highest byte, as the lowest is stored first: the bytes 78 56 34 12 (hex)
    // give 0x12345678. SetClassLong writes them in the same order.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | w->cls->extra[index + i];
    return static_cast<LONG>(v);
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetClassLong(hwnd, index);
    if (index == GCL_WNDPROC) {
        // Affects windows created from now on. Existing ones keep their procedure, because
        // CreateWindowEx copies it into the window.
        w->cls->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    if (index < 0 || index + 4 > w->cls->clsExtra)
        return 0;
    for (int i = 0; i < 4; ++i)
        w->cls->extra[index + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return old;
}

// ---------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE inst,
                    void* param) {
    WindowManager& wm = WM();
    auto cls = FindClass(className, inst);
    if (!cls)
        return 0;
    Window* parentW = nullptr;
    Window* owner = nullptr;
    // The parent argument has two meanings. For a child it is the parent and must exist; for any
    // other window it names the owner, while the desktop becomes the parent.
    if (style & WS_CHILD) {
        parentW = wm.Get(parent);
        if (!parentW)
            return 0;
    } else {
        parentW = wm.Get(wm.desktop);
        if (parent) {
            // The owner of a top-level window is the top-level window of the one given.
            owner = TopLevelOf(wm.Get(parent));
            if (!owner || owner->handle == wm.desktop)
                return 0;
        }
    }
    HWND h = wm.NewHandle();
    if (!h)
        return 0;
    auto wptr = std::make_unique<Window>();
    Window* w = wptr.get();
    w->handle = h;
    w->cls = cls;
    cls->users++;
    w->proc = cls->proc;
    // The window starts hidden and in its normal state, whatever was asked for. The three states
    // are applied at the end, after WM_CREATE has succeeded, through the same functions that later
    // changes use.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->parent = parentW->handle;
    w->owner = owner ? owner->handle : 0;
    w->seq = wm.nextSeq++;
    w->inst = inst;
    // For a child the menu argument carries its id, the one that GetDlgItem looks for.
    if (style & WS_CHILD)
        w->id = static_cast<WORD>(menu);
    else
        w->menu = menu;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    // Top-level windows are clipped by the windows above them; an overlapped window
    // always has a caption.
    if (!(style & WS_CHILD))
        w->style |= WS_CLIPSIBLINGS;
    if (!(style & (WS_CHILD | WS_POPUP)))
        w->style |= WS_CAPTION;
    if (x == CW_USEDEFAULT) {
        if (style & WS_CHILD) {
            x = y = 0;
        } else {
            // Default places step down and to the right: 20, 44, 68 and so on up to 188, then from
            // 20 again. The given y is ignored.
            int n = g_defaultPlacement++ % 8;
            x = y = 20 + n * 24;
        }
    }
    // A default width replaces the height as well. On a screen of 640 by 480 a top-level window
    // gets 480 by 360, while a child gets an empty size.
    if (width == CW_USEDEFAULT) {
        Surface& s = wm.backend().Screen();
        width = (style & WS_CHILD) ? 0 : s.width * 3 / 4;
        height = (style & WS_CHILD) ? 0 : s.height * 3 / 4;
    }
    x = ClampPos(x);
    y = ClampPos(y);
    w->rect = RECT{x, y, x + ClampSize(width), y + ClampSize(height)};
    w->normalRect = w->rect;
    // Keeps the place as it was asked for, before any limit is applied. SetScreenWindow later puts
    // the host window there.
    w->asked = w->rect;
    size_t slot = h - kFirstHandle;
    if (wm.table.size() <= slot)
        wm.table.resize(slot + 1);
    // The table takes ownership. The pointer w stays valid, because the object itself does not
    // move, not even when the table grows.
    wm.table[slot] = std::move(wptr);
    ReportWindows(wm);
    // The window is in the table and in the tree before its first message, so its handlers can
    // already use the handle, ask for the parent and create children.
    LinkChild(parentW, w, HWND_TOP);
    if (owner) {
        // An owned window starts above its owner anyway (it is at the top).
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    // The window is told the style as requested, with the bits for visible, minimised and
    // maximised, although w->style does not have them yet.
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    auto fail = [&]() -> HWND {
        // A refused window is torn down directly by DestroyTree. It goes without the parent notice
        // and the hiding that DestroyWindow adds, since neither its creation nor its appearance
        // has been announced.
        if (Window* ww = wm.Get(h))
            DestroyTree(ww);
        return 0;
    };
    // A window the user sizes is made no larger than it may grow; a dialog keeps its size
    // (the screen is fitted to it when it shows).
    if (!(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION &&
        ((style & WS_THICKFRAME) || !(style & WS_POPUP))) {
        MINMAXINFO mmi{};
        GetMinMax(w, &mmi);
        if (!(w = wm.Get(h)))
            return 0;
        // The size is cut to the largest one that the window itself allows in its answer to
        // WM_GETMINMAXINFO. The top-left corner stays where it is.
        int cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
        cw = std::min(cw, static_cast<int>(mmi.ptMaxTrackSize.x));
        ch = std::min(ch, static_cast<int>(mmi.ptMaxTrackSize.y));
        w->rect.right = w->rect.left + cw;
        w->rect.bottom = w->rect.top + ch;
        w->normalRect = w->rect;
    }
    // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the creation. Either handler may also
    // destroy the window itself, which is why the handle is looked up after each message.
    if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
        return fail();
    if (!wm.Get(h))
        return 0;
    if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    if (!(w = wm.Get(h)))
        return 0;
    if (style & WS_CHILD) {
        // A child hears its size and position at once, even while hidden. A top-level window hears
        // them when it is first shown, and sizeSent records that it has been told.
        w->sizeSent = true;
        SendSizeMove(w);
    }
    if (!(w = wm.Get(h)))
        return 0;
    ParentNotify(w, WM_CREATE);
    if (!(w = wm.Get(h)))
        return 0;
    if (style & WS_MINIMIZE)
        MinimizeWindow(w);
    else if (style & WS_MAXIMIZE) {
        // The MDI code handles a maximised child of an MDI client; any other window asks for its
        // own limits and is maximised to them.
        if (Window* client = MdiClientOf(w))
            MdiChildStateRequest(client, w, SW_SHOWMAXIMIZED);
        else {
            MINMAXINFO mmi{};
            GetMinMax(w, &mmi);
            if ((w = wm.Get(h)))
                MaximizeWindow(w, RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                                       mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                                       mmi.ptMaxPosition.y + mmi.ptMaxSize.y});
        }
    }
    if ((w = wm.Get(h)) && (style & WS_VISIBLE))
        ShowWindow(h, SW_SHOW);
    return wm.Get(h) ? h : 0;
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE inst, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, inst,
                          param);
}

BOOL DestroyWindow(HWND hwnd) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w || hwnd == wm.desktop)
        return FALSE;
    // The teardown is already under way further up the stack, for instance when WM_DESTROY calls
    // this function again. It counts as success.
    if (w->destroying)
        return TRUE;
    if (Window* client = MdiClientOf(w))
        MdiChildDestroyed(client, w);
    if (!(w = wm.Get(hwnd)))
        return TRUE;
    ParentNotify(w, WM_DESTROY);
    if (!(w = wm.Get(hwnd)))
        return TRUE;
    // Owned windows go first.
    Window* desk = wm.Get(wm.desktop);
    if (IsTopLevel(w))
        for (HWND oh : std::vector<HWND>(desk->children))
            if (Window* o = wm.Get(oh))
                if (o->owner == hwnd)
                    DestroyWindow(oh);
    if (!(w = wm.Get(hwnd)))
        return TRUE;
    // The window is hidden while it is still whole and linked, because its place on the screen and
    // the windows beneath must be known to repaint the area it leaves.
    if (w->style & WS_VISIBLE)
        SetWindowPosInternal(w, 0, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                 SWP_NOACTIVATE);
    if ((w = wm.Get(hwnd)))
        DestroyTree(w);
    // By now the handle stands for no window, but it is just compared with the list of dialogs
    // that made the host window grow. If this was the last of them, the host window can shrink
    // back.
    DialogLeftScreen(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return WM().Get(hwnd) != nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    // Stops at the first window that is not a child, so ownership does not count. A window is not
    // its own child.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = wm.Get(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    // For a window that is not a child the answer is its owner, not the desktop.
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
    WindowManager& wm = WM();
    Window* w = wm.Get(child);
    Window* np = newParent ? wm.Get(newParent) : wm.Get(wm.desktop);
    if (!w || !np || child == wm.desktop)
        return 0;
    // Refuses a new parent that is the window itself or lies below it. Such a link would close a
    // loop, and the walks up the parents would not end.
    for (Window* a = np; a; a = wm.Get(a->parent))
        if (a == w)
            return 0;
    Window* op = wm.Get(w->parent);
    HWND old = op ? op->handle : 0;
    bool vis = Visible(w);
    // The old area is repainted before the window is unlinked, because its screen position is
    // worked out through the old parent. The window's rectangle is not changed; it then counts
    // from the new parent's client area.
    if (vis)
        InvalidateBelow(op, WindowScreenRect(w), w);
    UnlinkChild(op, w);
    w->parent = np->handle;
    LinkChild(np, w, HWND_TOP);
    if (Visible(w))
        InvalidateWhole(w);
    RefreshDCs();
    // Zero can mean a refusal or that the window stood directly on the desktop before.
    return old == wm.desktop ? 0 : old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w)
        return 0;
    if (relation == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    Window* p = wm.Get(w->parent);
    if (!p)
        return 0;
    auto& v = p->children;
    auto it = std::find(v.begin(), v.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        // The list starts with the topmost window, so "first" and "previous" lead towards the top
        // and "last" and "next" towards the bottom.
        return v.front();
    case GW_HWNDLAST:
        return v.back();
    case GW_HWNDNEXT:
        return (it != v.end() && it + 1 != v.end()) ? *(it + 1) : 0;
    case GW_HWNDPREV:
        return (it != v.end() && it != v.begin()) ? *(it - 1) : 0;
    }
    return 0;
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : WM().desktop, GW_CHILD);
}
HWND GetNextWindow(HWND hwnd, UINT relation) {
    return GetWindow(hwnd, relation);
}
HWND GetDesktopWindow() {
    return WM().desktop;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    WindowManager& wm = WM();
    Window* p = wm.Get(parent);
    if (!p)
        return 0;
    RECT c = ClientRectInWindow(p);
    // The point is in the parent's client coordinates, the same ones in which the children's
    // rectangles are given. Outside the client area the answer is 0; inside it, but on no child,
    // it is the parent itself. Disabled children are found as well.
    if (!RectContains(RECT{0, 0, c.right - c.left, c.bottom - c.top}, pt))
        return 0;
    for (HWND h : p->children) {
        Window* w = wm.Get(h);
        if (w && (w->style & WS_VISIBLE) && RectContains(w->rect, pt))
            return h;
    }
    return parent;
}

HWND WindowFromPoint(POINT pt) {
    WindowManager& wm = WM();
    Window* cur = wm.Get(wm.desktop);
    for (;;) {
        Window* next = nullptr;
        RECT pc = ClientScreenRect(cur);
        // A point on the frame or caption belongs to the window itself, so its children are not
        // searched.
        if (cur->handle != wm.desktop && !RectContains(pc, pt))
            break;
        for (HWND h : cur->children) {
            Window* w = wm.Get(h);
            if (w && (w->style & WS_VISIBLE) && RectContains(WindowScreenRect(w), pt)) {
                // Leaves the search through the siblings with nothing found. A sibling that lies
                // beneath the disabled child is therefore not hit either. A disabled top-level
                // window is still returned.
                if ((w->style & WS_CHILD) && (w->style & WS_DISABLED))
                    break; // a disabled child's input goes to its parent
                next = w;
                break;
            }
        }
        if (!next)
            break;
        cur = next;
    }
    return cur->handle == wm.desktop ? 0 : cur->handle;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    WindowManager& wm = WM();
    Window* p = wm.Get(parent ? parent : wm.desktop);
    if (!p || !proc)
        return FALSE;
    // The handles of the whole subtree are gathered before the first callback, because the
    // callback may create, destroy or move windows. A parent comes before its children, and those
    // destroyed meanwhile are skipped.
    std::vector<HWND> all;
    std::vector<Window*> stack = ChildrenInCreationOrder(p);
    std::function<void(Window*)> walk = [&](Window* w) {
        all.push_back(w->handle);
        for (Window* c : ChildrenInCreationOrder(w))
            walk(c);
    };
    for (Window* c : stack)
        walk(c);
    for (HWND h : all)
        if (wm.Get(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

HWND GetDlgItem(HWND parent, int id) {
    WindowManager& wm = WM();
    Window* p = wm.Get(parent);
    if (!p)
        return 0;
    // Looks at direct children. If several share an id, the one created first wins, whatever the
    // stacking order.
    for (Window* c : ChildrenInCreationOrder(p))
        if ((c->style & WS_CHILD) && c->id == static_cast<WORD>(id))
            return c->handle;
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    return (w && (w->style & WS_CHILD)) ? w->id : 0;
}

// ---------------------------------------------------------------------------
// Show, move, size

BOOL ShowWindow(HWND hwnd, int cmd) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w)
        return FALSE;
    // The result tells whether the window's own visible bit was set before the call. It does not
    // report success, and hidden ancestors do not matter.
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (Window* client = MdiClientOf(w)) {
        // The MDI client handles changes of state for its children. A plain SW_SHOWNORMAL for a
        // child that is neither minimised nor maximised changes no state and takes the ordinary
        // path.
        if (cmd == SW_SHOWMAXIMIZED || cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED ||
            cmd == SW_SHOWMINNOACTIVE || cmd == SW_RESTORE ||
            (cmd == SW_SHOWNORMAL && (w->style & (WS_MINIMIZE | WS_MAXIMIZE)))) {
            MdiChildStateRequest(client, w, cmd);
            return was;
        }
    }
    if (w->fillsScreen && cmd != SW_HIDE) {
        // The host window takes the requested state. The window itself goes on filling the screen,
        // so the command becomes a plain show and no minimising or maximising follows below.
        wm.backend().ShowHost(cmd);
        if (cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA)
            cmd = SW_SHOW;
    }
    bool activate = true;
    switch (cmd) {
    case SW_HIDE:
        if (!was)
            return was;
        Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = wm.Get(hwnd)))
            return was;
        SetWindowPosInternal(w, 0, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                 SWP_NOACTIVATE);
        DialogLeftScreen(hwnd);
        if ((w = wm.Get(hwnd))) {
            // Focus must not stay inside a hidden window. It passes to the parent if a child is
            // hidden, and to no window if a top-level one is.
            if (wm.focus && (wm.focus == hwnd || IsChild(hwnd, wm.focus)))
                SetFocus((w->style & WS_CHILD) ? w->parent : 0);
            if (wm.active == hwnd)
                ActivateOther(w);
        }
        return was;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        activate = false;
        break;
    case SW_MINIMIZE:
        activate = false;
        break;
    default:
        break;
    }
    if (!was) {
        Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = wm.Get(hwnd)))
            return was;
    }
    if (cmd == SW_SHOWMAXIMIZED) {
        MINMAXINFO mmi{};
        GetMinMax(w, &mmi);
        if (!(w = wm.Get(hwnd)))
            return was;
        if (IsTopLevel(w))
            wm.backend().SetMinimumScreenSize(mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y);
        MaximizeWindow(w, RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                               mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                               mmi.ptMaxPosition.y + mmi.ptMaxSize.y});
    } else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        MinimizeWindow(w);
    } else if (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE) {
        RestoreWindow(w);
    }
    if (!(w = wm.Get(hwnd)))
        return was;
    // The fitting is done while a newly shown window is still hidden, so a dialog appears at its
    // final place. A window that was visible already is left alone.
    if (!was)
        FitDialogOnScreen(w);
    if (!(w = wm.Get(hwnd)))
        return was;
    if (!(w->style & WS_VISIBLE))
        SetWindowPosInternal(w, 0, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                 SWP_NOACTIVATE);
    if (!(w = wm.Get(hwnd)))
        return was;
    if (!w->sizeSent) {
        // A top-level window hears its size when it is first shown.
        w->sizeSent = true;
        SendSizeMove(w);
        if (!(w = wm.Get(hwnd)))
            return was;
    }
    if (activate && IsTopLevel(w) && !(w->style & WS_DISABLED))
        ActivateTopLevel(w, WA_ACTIVE);
    // Minimising the active window hands activation to another one. SW_SHOWMINIMIZED does not come
    // this way.
    if (cmd == SW_MINIMIZE && wm.active == hwnd && IsTopLevel(w))
        ActivateOther(w);
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    return (w && Visible(w)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    // A window that fills the screen has no minimised state of its own: SetScreenWindow clears the
    // style bit, and the host window gives the answer. IsZoomed does the same for maximised.
    if (w && w->fillsScreen)
        return WM().backend().Host().minimized ? TRUE : FALSE;
    return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    if (w && w->fillsScreen)
        return WM().backend().Host().maximized ? TRUE : FALSE;
    return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return FALSE;
    return SetWindowPosInternal(w, 0, x, y, width, height,
                                SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w)
        return FALSE;
    if (!SetWindowPosInternal(w, insertAfter, x, y, cx, cy, flags))
        return FALSE;
    // The internal function leaves activation out, so it is done here, for a visible top-level
    // window. The move has sent messages, hence the new lookup.
    if ((w = wm.Get(hwnd)) && IsTopLevel(w) && !(flags & SWP_NOACTIVATE) && Visible(w))
        ActivateTopLevel(w, WA_ACTIVE);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = WM().Get(hwnd);
    if (!w || !rect)
        return FALSE;
    RECT c = ClientRectInWindow(w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = WM().Get(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = WindowScreenRect(w);
    return TRUE;
}

void ClientToScreen(HWND hwnd, POINT* pt) {
    Window* w = WM().Get(hwnd);
    if (!w || !pt)
        return;
    RECT c = ClientScreenRect(w);
    pt->x += c.left;
    pt->y += c.top;
}

void ScreenToClient(HWND hwnd, POINT* pt) {
    Window* w = WM().Get(hwnd);
    if (!w || !pt)
        return;
    RECT c = ClientScreenRect(w);
    pt->x -= c.left;
    pt->y -= c.top;
}

void MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
    if (!pts)
        return;
    // Each point goes through screen coordinates. A zero handle on either side stands for the
    // screen and skips that half.
    for (UINT i = 0; i < count; ++i) {
        if (from)
            ClientToScreen(from, &pts[i]);
        if (to)
            ScreenToClient(to, &pts[i]);
    }
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect)
        return FALSE;
    NcLayout nc = ComputeNcLayout(style, exStyle, menu != FALSE, false);
    // Widens a desired client rectangle by the frame around it, the reverse of what
    // ClientRectInWindow takes off. With borders of 4, left 0 and right 100 become -4 and 104.
    rect->left -= nc.left;
    rect->top -= nc.top;
    rect->right += nc.right;
    rect->bottom += nc.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
    Window* w = WM().Get(hwnd);
    if (!w || !wp)
        return FALSE;
    wp->flags = 0;
    if (w->fillsScreen) {
        // The screen window stands where the host window stands.
        HostPlacement host = WM().backend().Host();
        wp->showCmd = host.minimized   ? SW_SHOWMINIMIZED
                      : host.maximized ? SW_SHOWMAXIMIZED
                                       : SW_SHOWNORMAL;
        wp->rcNormalPosition = host.normal;
        // The value -1 stands for a position that is not set.
        wp->ptMinPosition = POINT{-1, -1};
        wp->ptMaxPosition = POINT{-1, -1};
        return TRUE;
    }
    wp->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                             : SW_SHOWNORMAL;
    // The saved rectangle means something while the window is minimised or maximised. In the
    // normal state it may be out of date, and the present rectangle is the right one.
    wp->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
    wp->ptMinPosition = w->hasIconPos ? w->iconPos : POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w || !wp)
        return FALSE;
    RECT r = wp->rcNormalPosition;
    // For a minimised or maximised window just the saved rectangle changes, which takes effect
    // when it is restored. A normal window moves at once, and for the one that fills the screen
    // the host window moves.
    if (w->fillsScreen)
        wm.backend().PlaceHost(r);
    else if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
        w->normalRect = r;
    else
        SetWindowPosInternal(w, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    if ((w = wm.Get(hwnd)))
        ShowWindow(hwnd, static_cast<int>(wp->showCmd));
    return TRUE;
}

BOOL SetScreenWindow(HWND hwnd) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w || !IsTopLevel(w) || (w->style & WS_CHILD))
        return FALSE;
    // Just one window can fill the screen. The former one loses the mark but keeps its present
    // rectangle.
    if (Window* old = ScreenWindow())
        old->fillsScreen = false;
    // Where the window was made to stand becomes the host window's place (not limited to
    // the screen as it is now, which is the host window's present client area); the window
    // itself then fills the screen, and the host draws its caption and frame.
    // The smallest size comes first, so that the place is made reachable at that size.
    MINMAXINFO mmi{};
    GetMinMax(w, &mmi);
    if (!(w = wm.Get(hwnd)))
        return FALSE;
    wm.backend().SetMinimumScreenSize(mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y);
    wm.backend().PlaceHost(w->asked);
    w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
    // The mark must be set before the call below. SetWindowPosInternal then ignores the zeros
    // passed to it and gives the window the whole screen.
    w->fillsScreen = true;
    wm.screenWindow = hwnd;
    SetWindowPosInternal(w, 0, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if ((w = wm.Get(hwnd)))
        UpdateHostTitle(w);
    return TRUE;
}

HWND GetScreenWindow() {
    Window* w = ScreenWindow();
    return w ? w->handle : 0;
}

// ---------------------------------------------------------------------------
// Enable and text

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // Focus and mouse capture are taken from the window and from anything inside it, as a
        // disabled window shall get no input. The style bit is already set by then, and WM_ENABLE
        // comes last. If the state does not change, no message is sent.
        if (wm.focus && (wm.focus == hwnd || IsChild(hwnd, wm.focus)))
            SetFocus(0);
        if (wm.capture && (wm.capture == hwnd || IsChild(hwnd, wm.capture)))
            ReleaseCapture();
        Send(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = WM().Get(hwnd);
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!WM().Get(hwnd))
        return FALSE;
    return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0 || !WM().Get(hwnd))
        return 0;
    // The buffer holds a valid empty string even if the window's procedure does not answer the
    // message.
    buffer[0] = 0;
    return static_cast<int>(
        Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!WM().Get(hwnd))
        return 0;
    return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---------------------------------------------------------------------------
// Window longs, words, properties

namespace {
bool ExtraRange(const Window* w, int index, int size) {
    // With 8 extra bytes, a value of 4 bytes fits at offset 4 but not at 5. ReadExtra and
    // WriteExtra do no check of their own, so this must come first.
    return index >= 0 && index + size <= static_cast<int>(w->extra.size());
}
uint64_t ReadExtra(const Window* w, int index, int size) {
    uint64_t v = 0;
    // The lowest byte is stored first, so values of different widths can overlap: after the long
    // 0x12345678 is written at 0, the word at 0 reads 0x5678 and the word at 2 reads 0x1234.
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | w->extra[static_cast<size_t>(index + i)];
    return v;
}
void WriteExtra(Window* w, int index, int size, uint64_t v) {
    for (int i = 0; i < size; ++i)
        w->extra[static_cast<size_t>(index + i)] = static_cast<uint8_t>(v >> (8 * i));
}

LONG_PTR GetSpecial(Window* w, int index, bool* ok) {
    *ok = true;
    // These indexes name fields of the window; others are offsets into its extra bytes. The ok
    // flag tells the two apart, since zero is a valid value for a field.
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWW_HINSTANCE:
        return w->inst;
    case GWW_HWNDPARENT:
        return GetParent(w->handle);
    case GWW_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    }
    *ok = false;
    return 0;
}

LONG_PTR SetSpecial(Window* w, int index, LONG_PTR v, bool* ok) {
    bool known = false;
    // The old value is read before the change, and the same lookup decides whether the index is a
    // known one.
    LONG_PTR old = GetSpecial(w, index, &known);
    *ok = known;
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is ignored, so the window keeps one that can be called.
        if (v)
            w->proc = reinterpret_cast<WNDPROC>(v);
        break;
    case GWW_HINSTANCE:
        w->inst = static_cast<HINSTANCE>(v);
        break;
    case GWW_ID:
        w->id = static_cast<WORD>(v);
        break;
    case GWL_STYLE: {
        // Visibility changes go through ShowWindow; the frame is repainted when it changes.
        DWORD keep = w->style & WS_VISIBLE;
        // WS_VISIBLE is taken from the present style, whatever the new value says. Writing a style
        // without it does not hide the window.
        w->style = (static_cast<DWORD>(v) & ~WS_VISIBLE) | keep;
        if (!(w->style & WS_CHILD))
            w->style |= WS_CLIPSIBLINGS;
        break;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(v);
        break;
    case GWL_USERDATA:
        w->userData = v;
        break;
    case GWW_HWNDPARENT:
        // For a child this changes nothing; SetParent moves it. For other windows the value
        // becomes the new owner.
        if (!(w->style & WS_CHILD))
            w->owner = static_cast<HWND>(v);
        break;
    }
    return old;
}
} // namespace

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    bool ok;
    LONG_PTR v = GetSpecial(w, index, &ok);
    if (ok)
        return v;
    if (!ExtraRange(w, index, 4))
        return 0;
    // Goes through a signed 32-bit value, so a negative number stored in 4 bytes comes back
    // negative.
    return static_cast<LONG>(static_cast<uint32_t>(ReadExtra(w, index, 4)));
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    bool ok;
    LONG_PTR old = SetSpecial(w, index, value, &ok);
    if (ok)
        return old;
    if (!ExtraRange(w, index, 4))
        return 0;
    old = static_cast<LONG>(static_cast<uint32_t>(ReadExtra(w, index, 4)));
    WriteExtra(w, index, 4, static_cast<uint32_t>(value));
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    bool ok;
    LONG_PTR v = GetSpecial(w, index, &ok);
    if (ok)
        return v;
    // The same as GetWindowLong for the named fields, but the extra bytes are read at pointer
    // width: 8 bytes where LONG_PTR has 64 bits.
    if (!ExtraRange(w, index, sizeof(LONG_PTR)))
        return 0;
    return static_cast<LONG_PTR>(ReadExtra(w, index, sizeof(LONG_PTR)));
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    bool ok;
    LONG_PTR old = SetSpecial(w, index, value, &ok);
    if (ok)
        return old;
    if (!ExtraRange(w, index, sizeof(LONG_PTR)))
        return 0;
    old = static_cast<LONG_PTR>(ReadExtra(w, index, sizeof(LONG_PTR)));
    WriteExtra(w, index, sizeof(LONG_PTR), static_cast<uint64_t>(value));
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    bool ok;
    LONG_PTR v = GetSpecial(w, index, &ok);
    if (ok)
        return static_cast<WORD>(v);
    if (!ExtraRange(w, index, 2))
        return 0;
    return static_cast<WORD>(ReadExtra(w, index, 2));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = WM().Get(hwnd);
    if (!w)
        return 0;
    // Negative indexes are the named fields and the rest are offsets into the extra bytes. An
    // unknown negative index changes nothing and returns 0.
    if (index < 0) {
        bool ok;
        return static_cast<WORD>(SetSpecial(w, index, value, &ok));
    }
    if (!ExtraRange(w, index, 2))
        return 0;
    WORD old = static_cast<WORD>(ReadExtra(w, index, 2));
    WriteExtra(w, index, 2, value);
    return old;
}

BOOL SetProp(HWND hwnd, const char* name, HANDLE data) {
    Window* w = WM().Get(hwnd);
    if (!w || !name)
        return FALSE;
    // A property that exists under the same name, in any case of letters, gets the new value, so a
    // name occurs once in the list.
    for (auto& p : w->props)
        if (SameName(p.first, name)) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(name, data);
    return TRUE;
}

HANDLE GetProp(HWND hwnd, const char* name) {
    Window* w = WM().Get(hwnd);
    if (!w || !name)
        return 0;
    for (auto& p : w->props)
        if (SameName(p.first, name))
            return p.second;
    return 0;
}

HANDLE RemoveProp(HWND hwnd, const char* name) {
    Window* w = WM().Get(hwnd);
    if (!w || !name)
        return 0;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (SameName(it->first, name)) {
            // The value is handed back and not freed. What it refers to remains the caller's
            // business.
            HANDLE v = it->second;
            w->props.erase(it);
            return v;
        }
    return 0;
}

// ---------------------------------------------------------------------------
// System values

int GetSystemMetrics(int index) {
    // The screen figures follow the backend's present screen size; the others are fixed. An
    // unknown index gives 0.
    switch (index) {
    case SM_CXSCREEN:
        return CurrentBackend().Screen().width;
    case SM_CYSCREEN:
        return CurrentBackend().Screen().height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 18;
    case SM_CXFULLSCREEN:
        return CurrentBackend().Screen().width;
    case SM_CYFULLSCREEN:
        // The height without a caption, using the same 20 as SM_CYCAPTION.
        return CurrentBackend().Screen().height - 20;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
        return 100;
    case SM_CYMIN:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMINTRACK:
        return 100;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    // MinimizeWindow divides the parent's width by this spacing, so it must not be 0.
    case SM_CXICONSPACING:
        return 72;
    case SM_CYICONSPACING:
        return 64;
    }
    return 0;
}

COLORREF GetSysColor(int index) {
    // A fixed palette. An index not listed returns 0, which is the same value as black.
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(192, 192, 192);
    case COLOR_BACKGROUND:
        return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
        return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
        return RGB(255, 255, 255);
    case COLOR_MENU:
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INACTIVECAPTIONTEXT:
        return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_BTNFACE:
        return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE:
        return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    }
    return 0;
}

namespace platform {
void SetStandardClassRegistrar(StandardClassRegistrar registrar) {
    // Just stores the function. FindClass calls it when a class name is not found, so it has to be
    // set before the first window of a standard class is created.
    user::g_standardClasses = registrar;
}
} // namespace platform
