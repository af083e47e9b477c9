// The message queue and everything that feeds or drains it: sending,
// posting, peeking, timers on the backend's clock, mouse and keyboard input
// with hit testing, capture and double clicks, focus and activation,
// cursors, hooks and the modal loops.
#include "platform/user/wm.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <strings.h>

namespace platform::user {

namespace {

// Scope marker put around a call into a window, timer or hook procedure. Because the decrement
// sits in the destructor, the depth comes back down even when the procedure leaves by an
// exception, such as the ModalStarved thrown from a nested loop.
struct DepthGuard {
    DepthGuard() { WM().dispatchDepth++; }
    ~DepthGuard() { WM().dispatchDepth--; }
};

// True for client and non-client moves and buttons. WM_MOUSEWHEEL lies just past WM_MBUTTONDBLCLK
// and is left out, so the wheel passes TakeQueued without PrepareMouse and is not swallowed by the
// tracking loop.
bool IsMouseMsg(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MBUTTONDBLCLK) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}
bool IsNcMouse(UINT m) {
    return m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK;
}
bool IsMove(UINT m) {
    return m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
}
bool IsButtonDown(UINT m) {
    // The non-client messages run in the same order as the client ones, so a fixed shift maps one
    // to the other: WM_NCLBUTTONDOWN 0xA1 - 0xA0 + 0x200 gives WM_LBUTTONDOWN 0x201. The same
    // shift is used wherever this file folds the two ranges together.
    UINT c = IsNcMouse(m) ? m - WM_NCMOUSEMOVE + WM_MOUSEMOVE : m;
    return c == WM_LBUTTONDOWN || c == WM_RBUTTONDOWN || c == WM_MBUTTONDOWN ||
           c == WM_LBUTTONDBLCLK || c == WM_RBUTTONDBLCLK || c == WM_MBUTTONDBLCLK;
}
bool IsKeyMsg(UINT m) {
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// A window that takes no input: disabled itself or inside a disabled window.
bool TakesNoInput(const Window* w) {
    WindowManager& wm = WM();
    // The walk follows parents, not owners, and stops below the desktop. A null window runs no
    // round and so counts as taking input; callers check for null themselves.
    for (const Window* a = w; a && a->handle != wm.desktop; a = wm.Get(a->parent))
        if (a->style & WS_DISABLED)
            return true;
    return false;
}

bool InRange(UINT m, UINT first, UINT last) {
    // Two zeros mean no filter at all, as in the Windows message calls; otherwise both ends are
    // included.
    if (first == 0 && last == 0)
        return true;
    return m >= first && m <= last;
}

WPARAM MouseKeys(const std::array<BYTE, 256>& keys) {
    WPARAM mk = 0;
    if (keys[VK_LBUTTON] & 0x80)
        mk |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        mk |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        mk |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;
    return mk;
}

// Bit 0x80 of an entry means held and bit 0x01 is the toggle of the lock keys. The toggle flips
// only on the change from up to down, so auto-repeat leaves it alone: Caps Lock goes 0x00, 0x81 on
// press, 0x81 on repeat, 0x01 on release, then 0x80 on the next press.
void SetKey(std::array<BYTE, 256>& keys, UINT vk, bool down) {
    if (vk > 255)
        return;
    bool was = keys[vk] & 0x80;
    if (down) {
        if (!was && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
            keys[vk] ^= 0x01;
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= static_cast<BYTE>(~0x80);
    }
}

// Buttons are numbered 1 for right and 2 for middle; any other number is taken as left. ButtonMsg
// uses the same numbering and the two must stay in step.
UINT ButtonVk(int button) {
    return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON;
}

// Client-area mouse message number for a button event.
UINT ButtonMsg(int kind, int button) {
    if (kind == 0)
        return WM_MOUSEMOVE;
    UINT base = button == 1 ? WM_RBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    // Kind 1 is a press and any other kind a release, whose message number directly follows its
    // press: WM_RBUTTONDOWN 0x204 becomes WM_RBUTTONUP 0x205.
    return kind == 1 ? base : base + 1;
}

// The kind must match exactly; the key is compared without regard to case, and a responder
// registered under "*" answers to any key of its kind.
bool Responds(const Responder& r, ModalKind kind, const std::string& key) {
    if (r.kind != kind)
        return false;
    return r.key == "*" || strcasecmp(r.key.c_str(), key.c_str()) == 0;
}

const char* KindName(ModalKind k) {
    switch (k) {
    case ModalKind::Dialog:
        return "dialog";
    case ModalKind::MessageBox:
        return "message box";
    case ModalKind::PopupMenu:
        return "popup menu";
    case ModalKind::MainLoop:
        return "message loop";
    }
    return "loop";
}

// Gives the loop's window to the next responder. False when none is left.
bool RunResponder(ModalKind kind, const std::string& key, HWND window) {
    WindowManager& wm = WM();
    for (size_t i = 0; i < wm.responders.size(); ++i) {
        if (!Responds(wm.responders[i], kind, key))
            continue;
        // The function is copied and its use counted off before it runs. It may add or clear
        // responders or start a nested loop, so no reference into the vector may be held across
        // the call, and a responder on its last use must not be found again from inside itself.
        ModalResponder fn = wm.responders[i].fn;
        if (--wm.responders[i].times <= 0)
            wm.responders.erase(wm.responders.begin() + static_cast<long>(i));
        fn(window, key);
        return true;
    }
    return false;
}

// Reports that a headless loop has neither input nor a responder left. With a handler installed
// the handler decides, and if it returns, RunModalLoop ends with false; without one the exception
// unwinds through the loops.
void Starve(ModalKind kind, const std::string& key) {
    std::string what = std::string("nothing left to do in ") + KindName(kind) + " '" + key + "'";
    WindowManager& wm = WM();
    if (wm.starved) {
        auto handler = wm.starved;
        handler(what);
        return;
    }
    throw ModalStarved(what);
}

int MsToNextTimer() {
    WindowManager& wm = WM();
    if (wm.timers.empty())
        return 250;
    DWORD now = wm.backend().Now();
    long best = LONG_MAX;
    for (const Timer& t : wm.timers)
        best = std::min(best, static_cast<long>(static_cast<int32_t>(t.next - now)));
    return static_cast<int>(std::clamp(best, 0L, 250L));
}

bool TakeQueued(MSG* out, HWND filter, UINT first, UINT last, UINT flags);

} // namespace

// A null filter accepts everything, messages without a window included. Otherwise the window
// itself or one of its descendants matches, so a filter on a dialog also lets its controls'
// messages through.
bool BelongsTo(HWND hwnd, HWND filter) {
    if (!filter)
        return true;
    if (hwnd == filter)
        return true;
    return IsChild(filter, hwnd) != FALSE;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowManager& wm = WM();
    Window* w = wm.Get(hwnd);
    if (!w || !w->proc)
        return 0;
    // The procedure is read out before the call because handling the message may destroy the
    // window. For the same reason callers must look a handle up again after a Send instead of
    // going on with an older Window pointer.
    WNDPROC proc = w->proc;
    DepthGuard guard;
    return proc(hwnd, msg, wp, lp);
}

// Appends without checking the window or the queue's length; PostMessage does both before it comes
// here. The time is stamped now, while the point is the caller's.
void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, POINT pt) {
    WindowManager& wm = WM();
    QueuedMsg q;
    q.msg = MSG{hwnd, msg, wp, lp, wm.backend().Now(), pt};
    wm.queue.push_back(q);
}

// ---------------------------------------------------------------------------
// Activation and focus

void ActivateTopLevel(Window* w, UINT how) {
    WindowManager& wm = WM();
    if (!w || w->handle == wm.desktop)
        return;
    HWND h = w->handle;
    // An already active window is only raised and gets no activation messages.
    if (wm.active == h) {
        SetWindowPosInternal(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    HWND old = wm.active;
    if (Window* o = wm.Get(old)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        // The high word says whether the window receiving the message is minimized, and the low
        // word carries the other window's handle.
        if (wm.Get(old))
            Send(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(h, (o->style & WS_MINIMIZE) ? 1 : 0));
    }
    if (!(w = wm.Get(h)))
        return;
    // The change comes after the old window's messages, so its procedures still see themselves as
    // active, and before the new window's, which already find it in place.
    wm.active = h;
    SetWindowPosInternal(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!wm.Get(h))
        return;
    Send(h, WM_NCACTIVATE, TRUE, 0);
    if (!(w = wm.Get(h)))
        return;
    Send(h, WM_ACTIVATE, how, MAKELONG(old, (w->style & WS_MINIMIZE) ? 1 : 0));
}

// Finds a successor for an active window that is going away, and does nothing for a window that is
// not active. The owner is preferred if it is visible and enabled, so a closing dialog hands back
// to the window it belongs to.
void ActivateOther(Window* w) {
    WindowManager& wm = WM();
    HWND h = w->handle;
    if (wm.active != h)
        return;
    Window* next = nullptr;
    Window* o = wm.Get(w->owner);
    if (o && Visible(o) && !(o->style & WS_DISABLED))
        next = o;
    if (!next) {
        Window* d = wm.Get(wm.desktop);
        for (HWND c : d->children) {
            Window* x = wm.Get(c);
            // Windows owned by the one going away are passed over along with hidden, disabled and
            // minimized ones; the first child of the desktop that remains is taken.
            if (x && x != w && Visible(x) && !(x->style & WS_DISABLED) && x->owner != h &&
                !(x->style & WS_MINIMIZE)) {
                next = x;
                break;
            }
        }
    }
    if (next) {
        ActivateTopLevel(next, WA_ACTIVE);
    } else {
        Send(h, WM_NCACTIVATE, FALSE, 0);
        if (wm.Get(h))
            Send(h, WM_ACTIVATE, WA_INACTIVE, 0);
        // Activation is cleared before the focus is dropped, and the focus is dropped only if it
        // lies in this window.
        wm.active = 0;
        if (wm.focus && (wm.focus == h || IsChild(h, wm.focus)))
            SetFocus(0);
    }
}

// Removes what still refers to a window that is going away: capture, focus, activation, timers,
// queued messages and the last click. The handle and its parent links must still resolve at this
// point, because the tests use IsChild and the window may still be sent deactivation messages.
void WindowGone(Window* w) {
    WindowManager& wm = WM();
    HWND h = w->handle;
    auto inside = [&](HWND x) { return x && (x == h || IsChild(h, x)); };
    if (inside(wm.capture))
        wm.capture = 0;
    if (inside(wm.focus)) {
        Window* p = (w->style & WS_CHILD) ? wm.Get(w->parent) : nullptr;
        // The focus is cleared before SetFocus is called, so SetFocus finds no old holder and
        // sends no WM_KILLFOCUS into the window being destroyed. A parent that is itself being
        // destroyed is not given the focus.
        wm.focus = 0;
        if (p && !p->destroying && p->handle != wm.desktop)
            SetFocus(p->handle);
    }
    if (wm.active == h)
        ActivateOther(w);
    // ActivateTopLevel can return early, before it changes wm.active, if the successor vanishes
    // while the old window is being told. This keeps the dead handle from staying active.
    if (wm.active == h)
        wm.active = 0;
    wm.timers.erase(std::remove_if(wm.timers.begin(), wm.timers.end(),
                                   [&](const Timer& t) { return t.hwnd == h; }),
                    wm.timers.end());
    wm.queue.erase(std::remove_if(wm.queue.begin(), wm.queue.end(),
                                  [&](const QueuedMsg& q) { return q.msg.hwnd == h; }),
                   wm.queue.end());
    if (wm.lastClick.hwnd == h)
        wm.lastClick.valid = false;
}

// ---------------------------------------------------------------------------
// Cursors

HCURSOR StockCursor(CursorShape shape) {
    WindowManager& wm = WM();
    for (size_t i = 0; i < wm.cursors.size(); ++i)
        if (wm.cursors[i] && wm.cursors[i]->stock && wm.cursors[i]->image.shape == shape)
            return static_cast<HCURSOR>(i + 1);
    auto c = std::make_unique<Cursor>();
    c->stock = true;
    c->image.shape = shape;
    c->image.width = c->image.height = 32;
    wm.cursors.push_back(std::move(c));
    return static_cast<HCURSOR>(wm.cursors.size());
}

void ApplyCursor() {
    WindowManager& wm = WM();
    const Cursor* c = nullptr;
    if (wm.cursor >= 1 && wm.cursor <= wm.cursors.size())
        c = wm.cursors[wm.cursor - 1].get();
    // The pointer shows only with a valid cursor and a show count of zero or more, so both a zero
    // handle and a negative count hide it.
    wm.backend().SetCursor(c ? &c->image : nullptr, c && wm.showCount >= 0);
}

// ---------------------------------------------------------------------------
// Input

void QueueMouse(UINT kind, POINT pt, int button, int wheelDelta) {
    WindowManager& wm = WM();
    Surface& s = wm.backend().Screen();
    RECT bound = wm.clipping ? wm.clipRect : RECT{0, 0, s.width, s.height};
    // The right and bottom edges are exclusive: on a screen 640 wide, x 700 becomes 639. The inner
    // max keeps the upper bound from falling below the lower one in an empty rectangle, which
    // std::clamp does not allow.
    pt.x = std::clamp(pt.x, bound.left, std::max(bound.left, bound.right - 1));
    pt.y = std::clamp(pt.y, bound.top, std::max(bound.top, bound.bottom - 1));
    wm.cursorPos = pt;
    // The asynchronous state changes before the flags are built, so a press carries its own button
    // in wParam and a release no longer does. It changes even if the event later finds no window.
    if (kind == 1 || kind == 2)
        SetKey(wm.asyncKeys, ButtonVk(button), kind == 1);
    WPARAM mk = MouseKeys(wm.asyncKeys);
    DWORD now = wm.backend().Now();
    if (kind == 3) {
        // The wheel goes to the window under the pointer (or the one holding the mouse);
        // what it does there is that window's, or its default procedure's.
        HWND target = wm.capture ? wm.capture : WindowFromPoint(pt);
        if (!target || target == wm.desktop)
            return;
        QueuedMsg q;
        q.input = true;
        q.msg =
            MSG{target,
                WM_MOUSEWHEEL,
                static_cast<WPARAM>(MAKELONG(static_cast<WORD>(mk),
                                             static_cast<WORD>(static_cast<int16_t>(wheelDelta)))),
                MAKELPARAM_POINT(pt.x, pt.y),
                now,
                pt};
        wm.queue.push_back(q);
        return;
    }
    // With a capture there is no hit test: hit stays HTCLIENT and the holder gets client messages
    // wherever the pointer is.
    HWND h = wm.capture;
    int hit = HTCLIENT;
    UINT msgNum = ButtonMsg(static_cast<int>(kind), button);
    if (!h) {
        h = WindowFromPoint(pt);
        if (!h) {
            // Over the desktop: kept only for a capture set before it is taken.
            if (kind == 0)
                SetCursor(StockCursor(CursorShape::Arrow));
            QueuedMsg q;
            q.input = true;
            q.mk = mk;
            q.msg = MSG{wm.desktop, msgNum, mk, MAKELPARAM_POINT(pt.x, pt.y), now, pt};
            if (kind != 0 || wm.queue.empty() || wm.queue.back().msg.hwnd != wm.desktop)
                wm.queue.push_back(q);
            else
                wm.queue.back() = q;
            return;
        }
        for (;;) {
            // The answer is cut to a signed 16-bit value so that HTTRANSPARENT, which is -1, is
            // recognised even if a procedure returns 0xFFFF. A transparent child passes the
            // question to its parent, up to the top-level window.
            hit = static_cast<int>(
                static_cast<short>(Send(h, WM_NCHITTEST, 0, MAKELPARAM_POINT(pt.x, pt.y))));
            Window* w = wm.Get(h);
            if (hit == HTTRANSPARENT && w && (w->style & WS_CHILD) && w->parent != wm.desktop) {
                h = w->parent;
                continue;
            }
            break;
        }
        Window* w = wm.Get(h);
        if (!w)
            return;
        if (TakesNoInput(w) || hit == HTERROR) {
            Window* top = TopLevelOf(w);
            // Input on a disabled window is not queued. Its top-level window is told at once, with
            // HTERROR and the message number, so that it can react to a press on a blocked window.
            Send(top->handle, WM_SETCURSOR, top->handle,
                 MAKELONG(static_cast<WORD>(HTERROR), static_cast<WORD>(msgNum)));
            return;
        }
        if (hit == HTNOWHERE)
            return;
    }
    Window* w = wm.Get(h);
    if (!w)
        return;
    bool nc = hit != HTCLIENT;
    if (kind == 1) {
        // The second press counts as a double click within the time and the box, on the
        // same window and part; client double clicks only for CS_DBLCLKS classes.
        ClickRecord& c = wm.lastClick;
        // The metrics give the full width and height of the box, so half of each is allowed on
        // either side of the first press: a width of 4 accepts 2 pixels left or right.
        int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        bool dbl = c.valid && c.hwnd == h && c.button == static_cast<UINT>(button) && c.nc == nc &&
                   now - c.time <= GetDoubleClickTime() && std::abs(pt.x - c.pt.x) <= dx &&
                   std::abs(pt.y - c.pt.y) <= dy && (nc || (w->cls->style & CS_DBLCLKS));
        if (dbl) {
            // A double-click number is the press plus two, 0x201 to 0x203. The record is then made
            // invalid, so a quick third press starts over as a single click instead of making a
            // second double click.
            msgNum += 2;
            c.valid = false;
        } else {
            c = ClickRecord{h, static_cast<UINT>(button), now, pt, nc, true};
        }
    }
    QueuedMsg q;
    q.input = true;
    // The button flags and hit code travel beside the message. A non-client message has the hit
    // code in wParam, and PrepareMouse needs the flags if a capture later turns it into a client
    // message.
    q.mk = mk;
    q.hit = hit;
    if (nc) {
        q.msg = MSG{h,
                    msgNum - WM_MOUSEMOVE + WM_NCMOUSEMOVE,
                    static_cast<WPARAM>(hit),
                    MAKELPARAM_POINT(pt.x, pt.y),
                    now,
                    pt};
    } else {
        RECT cr = ClientScreenRect(w);
        q.msg = MSG{h, msgNum, mk, MAKELPARAM_POINT(pt.x - cr.left, pt.y - cr.top), now, pt};
    }
    if (kind == 0) {
        // Looks back from the newest entry for the last mouse message. A waiting move is
        // overwritten in its place, even if it was for another window; a button message ends the
        // search, so a move is never carried back across a press or release. Entries that
        // IsMouseMsg does not count are skipped.
        for (auto it = wm.queue.rbegin(); it != wm.queue.rend(); ++it) {
            if (!IsMouseMsg(it->msg.message))
                continue;
            if (IsMove(it->msg.message)) {
                *it = q; // one pending mouse move: the newest position replaces it
                return;
            }
            break;
        }
    }
    wm.queue.push_back(q);
}

namespace {

LPARAM LastKeyDown = 1; // the lParam of the key-down that host text belongs to

// Leaves out the control codes and 0x7F, and also negative codes. QueueTypedText and
// TranslateMessage share this test, so they agree on which characters the host supplies.
bool Printable(int code) {
    return code >= 0x20 && code != 0x7F;
}

} // namespace

// Turns one key event into a key message for the focus window. The key table is updated before a
// target is sought, so GetAsyncKeyState stays right even when nobody gets the message.
void QueueKey(UINT vk, BYTE scan, bool extended, bool down) {
    WindowManager& wm = WM();
    if (vk == 0 || vk > 255)
        return;
    // Both states are read before SetKey overwrites them: the first tells an auto-repeat from a
    // fresh press, the second lets the release of Alt still count as an Alt key.
    bool prevDown = wm.asyncKeys[vk] & 0x80;
    bool altBefore = wm.asyncKeys[VK_MENU] & 0x80;
    SetKey(wm.asyncKeys, vk, down);
    bool alt = (wm.asyncKeys[VK_MENU] & 0x80) || (!down && vk == VK_MENU && altBefore);
    bool ctrl = wm.asyncKeys[VK_CONTROL] & 0x80;
    HWND target = wm.focus;
    bool sys = false;
    // Without a focus the active window gets the key, always in its system form.
    if (!target) {
        target = wm.active;
        sys = true;
    }
    if (!target)
        return;
    // Alt makes a system key, but Ctrl and Alt together, which is AltGr, leave it ordinary. F10 is
    // a system key by itself.
    if ((alt && !ctrl) || vk == VK_F10)
        sys = true;
    // The low word is a repeat count of one and the scan code starts at bit 16: scan 0x1E gives
    // 0x001E0001 before the flags. The previous-state flag is set on each release and on a press
    // of a key already held.
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
    if (extended)
        lp |= KF_EXTENDED_BIT;
    if (alt)
        lp |= KF_ALTDOWN_BIT;
    if (!down || prevDown)
        lp |= KF_REPEAT_BIT;
    if (!down)
        lp |= KF_UP_BIT;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    if (down)
        LastKeyDown = lp;
    QueuedMsg q;
    q.input = true;
    q.msg = MSG{target, msg, vk, lp, wm.backend().Now(), wm.cursorPos};
    wm.queue.push_back(q);
}

void QueueTypedText(const char* utf8) {
    WindowManager& wm = WM();
    // Ctrl or Alt alone make commands and mnemonics, whose characters come from the key;
    // both together are AltGr, which types.
    bool ctrl = wm.asyncKeys[VK_CONTROL] & 0x80, alt = wm.asyncKeys[VK_MENU] & 0x80;
    if (ctrl != alt)
        return;
    HWND target = wm.focus;
    UINT msg = WM_CHAR;
    if (!target) {
        target = wm.active; // as the keys themselves go without a focus
        msg = WM_SYSCHAR;
    }
    if (!target || !utf8)
        return;
    for (const char* s = utf8; *s;) {
        int used = 0;
        int code = Utf8ToCp1252(s, &used);
        // A decoder that consumes nothing would keep the loop on the same byte for ever, so the
        // rest of the text is dropped.
        if (used <= 0)
            break;
        s += used;
        if (!Printable(code))
            continue; // not in Windows-1252, or a control the key itself types
        QueuedMsg q;
        q.input = true;
        q.msg = MSG{target,      msg, static_cast<WPARAM>(code), LastKeyDown, wm.backend().Now(),
                    wm.cursorPos};
        wm.queue.push_back(q);
    }
}

namespace {

// Work done when a mouse message leaves the queue: a capture set since it was queued takes
// it, a press activates, WM_SETCURSOR asks for the shape. False when activation ate it.
bool PrepareMouse(QueuedMsg& q) {
    WindowManager& wm = WM();
    MSG& m = q.msg;
    // The capture may have been set after the message was queued, so it is rebuilt for the holder
    // from the stored screen point and flags. A non-client message becomes its client counterpart,
    // because a holder expects client coordinates. The wheel keeps the target chosen when it was
    // queued.
    if (wm.capture && m.hwnd != wm.capture && m.message != WM_MOUSEWHEEL) {
        Window* c = wm.Get(wm.capture);
        if (c) {
            UINT client =
                IsNcMouse(m.message) ? m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE : m.message;
            RECT cr = ClientScreenRect(c);
            m.hwnd = wm.capture;
            m.message = client;
            m.wParam = q.mk;
            m.lParam = MAKELPARAM_POINT(m.pt.x - cr.left, m.pt.y - cr.top);
            q.hit = HTCLIENT;
        }
    }
    if (m.hwnd == wm.desktop)
        return false;
    Window* w = wm.Get(m.hwnd);
    if (!w)
        return false;
    UINT clientMsg = IsNcMouse(m.message) ? m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE : m.message;
    // A double click is treated as the press it began as, 0x203 back to 0x201, so activation,
    // WM_SETCURSOR and the button state need no case of their own.
    if (clientMsg == WM_LBUTTONDBLCLK || clientMsg == WM_RBUTTONDBLCLK ||
        clientMsg == WM_MBUTTONDBLCLK)
        clientMsg -= 2;
    // The message-time state of the buttons.
    auto noteButtons = [&] {
        if (clientMsg == WM_MOUSEMOVE || clientMsg == WM_MOUSEWHEEL)
            return;
        bool down = clientMsg == WM_LBUTTONDOWN || clientMsg == WM_RBUTTONDOWN ||
                    clientMsg == WM_MBUTTONDOWN;
        // The messages are ordered left, right, middle with three numbers each, so two comparisons
        // find the button.
        UINT vk = (clientMsg <= WM_LBUTTONDBLCLK)   ? VK_LBUTTON
                  : (clientMsg <= WM_RBUTTONDBLCLK) ? VK_RBUTTON
                                                    : VK_MBUTTON;
        SetKey(wm.syncKeys, vk, down);
    };
    // A window disabled since the input was queued (a modal dialog opened over it by the
    // first click of a double click) gets none of it, as it would get none aimed now.
    if (q.input && !wm.capture && TakesNoInput(w)) {
        // The button state is recorded although the message is dropped; otherwise a release over a
        // window disabled in the meantime would leave the button held in GetKeyState.
        noteButtons();
        return false;
    }
    bool eat = false;
    if (IsButtonDown(m.message) && !wm.capture) {
        Window* top = TopLevelOf(w);
        // A press activates only if its window is not the active one already. The window is asked
        // first, and an answer of 0 counts as MA_ACTIVATE; the two answers that eat the press take
        // effect at the end.
        if (m.hwnd != wm.active) {
            LRESULT r = Send(m.hwnd, WM_MOUSEACTIVATE, top ? top->handle : 0,
                             MAKELONG(static_cast<WORD>(q.hit), static_cast<WORD>(clientMsg)));
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
                eat = true;
            if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) && top &&
                wm.Get(top->handle)) {
                if (wm.active != top->handle && !(top->style & WS_DISABLED))
                    ActivateTopLevel(top, WA_CLICKACTIVE);
                // Captioned children (MDI children, the floating toolbar) come to the top
                // and are told they were activated.
                std::vector<HWND> chain;
                // WS_CAPTION consists of two bits, so both must be present; testing for either
                // would also match windows with a plain border. The handles are collected first
                // and looked up again, since moving one window can run procedures that destroy the
                // next.
                for (Window* a = wm.Get(m.hwnd); a && (a->style & WS_CHILD); a = wm.Get(a->parent))
                    if ((a->style & WS_CAPTION) == WS_CAPTION)
                        chain.push_back(a->handle);
                for (HWND ah : chain)
                    if (Window* a = wm.Get(ah))
                        SetWindowPosInternal(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            }
        }
    }
    if (!wm.capture && wm.Get(m.hwnd))
        Send(m.hwnd, WM_SETCURSOR, m.hwnd,
             MAKELONG(static_cast<WORD>(q.hit), static_cast<WORD>(clientMsg)));
    // The window may have gone during activation or WM_SETCURSOR, and then there is nobody to
    // deliver to.
    if (!wm.Get(m.hwnd))
        return false;
    noteButtons();
    return !eat;
}

// Brings the synchronous table up to date as a key message leaves the queue, so GetKeyState
// describes the moment of that message and not keys pressed since. WM_CHAR and its relatives are
// in the key range too but change nothing.
void NoteKeyTaken(const MSG& m) {
    WindowManager& wm = WM();
    bool down = !(m.lParam & KF_UP_BIT);
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_KEYUP ||
        m.message == WM_SYSKEYUP)
        SetKey(wm.syncKeys, static_cast<UINT>(m.wParam), down);
}

// Takes the first queued message that passes the window and number filters. When one is removed,
// this is also where mouse messages are prepared, key state is recorded and wm.current is set.
bool TakeQueued(MSG* out, HWND filter, UINT first, UINT last, UINT flags) {
    WindowManager& wm = WM();
    for (size_t i = 0; i < wm.queue.size(); ++i) {
        const MSG& m = wm.queue[i].msg;
        if (m.hwnd == wm.desktop && !wm.capture) {
            // A press over the desktop that no capture took: nobody gets it.
            wm.queue.erase(wm.queue.begin() + static_cast<long>(i));
            // At index 0 this wraps to the largest size_t and the loop's increment brings it back
            // to 0, which is well defined for an unsigned type. The restarts further down rely on
            // the same wrap.
            --i;
            continue;
        }
        if (!InRange(m.message, first, last))
            continue;
        if (filter && !BelongsTo(m.hwnd, filter))
            continue;
        // Looking without removing returns the message as queued: it activates nothing, changes no
        // key state and does not redirect it to a capture.
        if (!(flags & PM_REMOVE)) {
            *out = m;
            return true;
        }
        // The entry is copied and erased before PrepareMouse runs, because its sends can reach
        // code that reads or changes this queue.
        QueuedMsg q = wm.queue[i];
        wm.queue.erase(wm.queue.begin() + static_cast<long>(i));
        if (IsMouseMsg(q.msg.message) && !PrepareMouse(q)) {
            i = static_cast<size_t>(-1); // the queue may have changed: look again from the start
            continue;
        }
        if (IsKeyMsg(q.msg.message)) {
            NoteKeyTaken(q.msg);
            // Keys queued for a window disabled since (a modal dialog opened by the key
            // before) go where the keyboard's focus is now, or nowhere.
            Window* to = wm.Get(q.msg.hwnd);
            // Only real input is redirected; a key message that a program posted to a disabled
            // window still arrives there. The key state has been recorded by now, whether or not
            // the key finds a receiver.
            if (q.input && to && TakesNoInput(to)) {
                Window* focus = wm.Get(wm.focus);
                if (!focus || TakesNoInput(focus)) {
                    i = static_cast<size_t>(-1);
                    continue;
                }
                q.msg.hwnd = wm.focus;
            }
        }
        wm.current = q.msg;
        *out = q.msg;
        return true;
    }
    return false;
}

// Sets the order of delivery: queued messages, then quit, then painting, then timers. WM_QUIT
// therefore waits until no queued message matches the filter, and a due timer waits while a window
// still needs painting.
bool PeekInternal(MSG* msg, HWND filter, UINT first, UINT last, UINT flags) {
    WindowManager& wm = WM();
    wm.FreeGraveyard();
    wm.backend().Poll();
    PresentIfDirty(false);
    if (TakeQueued(msg, filter, first, last, flags))
        return true;
    if (wm.quitPending && InRange(WM_QUIT, first, last)) {
        *msg =
            MSG{0, WM_QUIT, static_cast<WPARAM>(wm.quitCode), 0, wm.backend().Now(), wm.cursorPos};
        if (flags & PM_REMOVE)
            wm.quitPending = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
        // Paint messages are made on demand and never stored. Removing one clears nothing here, so
        // the same window comes back for as long as FindPaintWindow reports it.
        if (Window* w = FindPaintWindow(filter)) {
            *msg = MSG{w->handle, PaintMessageOf(w), 0, 0, wm.backend().Now(), wm.cursorPos};
            if (flags & PM_REMOVE)
                wm.current = *msg;
            return true;
        }
    }
    if (InRange(WM_TIMER, first, last)) {
        DWORD now = wm.backend().Now();
        Timer* best = nullptr;
        for (Timer& t : wm.timers) {
            if (static_cast<int32_t>(now - t.next) < 0)
                continue;
            if (filter && !BelongsTo(t.hwnd, filter))
                continue;
            // Among the due timers the one waiting longest goes first, so a short interval cannot
            // keep the others from their turn.
            if (!best || static_cast<int32_t>(t.next - best->next) < 0)
                best = &t;
        }
        if (best) {
            *msg = MSG{best->hwnd, WM_TIMER,    best->id, reinterpret_cast<LPARAM>(best->proc),
                       now,        wm.cursorPos};
            if (flags & PM_REMOVE) {
                // The next due time counts from now, not from the time missed, so late ticks merge
                // into one: an interval of 100 due at 1000 but taken at 1350 is next due at 1450.
                // A look without removal leaves the timer due.
                best->next = now + best->interval;
                wm.current = *msg;
            }
            return true;
        }
    }
    return false;
}

// The nested loop of a caption drag, a frame sizing or a caption box press.
struct Tracker {
    HWND hwnd;
    int hit;
    bool sizing;
    // The starting point and the window's starting rectangle stay fixed during the drag. Each step
    // is worked out from them, not from the last position, so limits met on the way do not build
    // up and moving back restores the old place.
    POINT anchor;
    RECT orig;
    bool keyboard;
};

void TrackTo(Tracker& t, POINT pt) {
    WindowManager& wm = WM();
    Window* w = wm.Get(t.hwnd);
    if (!w)
        return;
    int dx = pt.x - t.anchor.x, dy = pt.y - t.anchor.y;
    RECT r = t.orig;
    if (!t.sizing) {
        r = RectOffset(r, dx, dy);
    } else {
        // The limits are asked for anew on each step, starting from the system minimum and a wide
        // maximum that the window may change. The window is looked up again afterwards because it
        // was sent a message.
        MINMAXINFO mmi{};
        mmi.ptMinTrackSize =
            POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{32000, 32000};
        Send(t.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!(w = wm.Get(t.hwnd)))
            return;
        bool left = t.hit == HTLEFT || t.hit == HTTOPLEFT || t.hit == HTBOTTOMLEFT;
        bool right = t.hit == HTRIGHT || t.hit == HTTOPRIGHT || t.hit == HTBOTTOMRIGHT;
        bool top = t.hit == HTTOP || t.hit == HTTOPLEFT || t.hit == HTTOPRIGHT;
        bool bottom = t.hit == HTBOTTOM || t.hit == HTBOTTOMLEFT || t.hit == HTBOTTOMRIGHT;
        auto clampW = [&](int v) {
            return std::clamp(
                v, static_cast<int>(mmi.ptMinTrackSize.x),
                static_cast<int>(std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x)));
        };
        auto clampH = [&](int v) {
            return std::clamp(
                v, static_cast<int>(mmi.ptMinTrackSize.y),
                static_cast<int>(std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y)));
        };
        // The opposite edge stays put while the size is limited. With left 100, right 300, dx 150
        // and a least width of 112, the wanted width of 50 becomes 112 and left ends at 188, so
        // the window stops shrinking and does not slide.
        if (left)
            r.left = r.right - clampW(r.right - (r.left + dx));
        if (right)
            r.right = r.left + clampW(r.right + dx - r.left);
        if (top)
            r.top = r.bottom - clampH(r.bottom - (r.top + dy));
        if (bottom)
            r.bottom = r.top + clampH(r.bottom + dy - r.top);
    }
    SetWindowPosInternal(w, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | (t.sizing ? 0 : SWP_NOSIZE));
}

} // namespace

// Runs until the button is released, a key ends it, input runs out or the window goes. Returns 0
// for a maximized window's caption, a cancelled drag or a window that is gone, and 1 otherwise.
int RunNestedTracking(Window* w, int hit, bool sizing, POINT start) {
    WindowManager& wm = WM();
    if (!sizing && hit == HTCAPTION && (w->style & WS_MAXIMIZE))
        return 0;
    Tracker t{w->handle, hit, sizing, start, w->rect, false};
    bool box = hit == HTMINBUTTON || hit == HTMAXBUTTON;
    POINT last = start;
    bool released = false;
    bool cancelled = false;
    for (int guard = 0; guard < 1000000 && !released && wm.Get(t.hwnd); ++guard) {
        // Mouse input is the loop's own; anything else is dispatched as usual.
        if (!wm.queue.empty() && IsMouseMsg(wm.queue.front().msg.message)) {
            MSG m = wm.queue.front().msg;
            wm.queue.pop_front();
            last = m.pt;
            UINT c = IsNcMouse(m.message) ? m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE : m.message;
            if (c == WM_LBUTTONUP || c == WM_LBUTTONDOWN || c == WM_RBUTTONDOWN) {
                // These messages are taken straight off the queue and so miss PrepareMouse; the
                // button's release has to be recorded here or GetKeyState would go on reporting it
                // held.
                SetKey(wm.syncKeys, VK_LBUTTON, false);
                released = true;
            }
            if (!box)
                TrackTo(t, m.pt);
            continue;
        }
        MSG m;
        if (PeekInternal(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // The quit is posted again so that the loop outside this one sees it and ends as
                // well.
                PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
            if (CallMsgFilter(&m, sizing ? MSGF_SIZE : MSGF_MOVE))
                continue;
            if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                if (m.wParam == VK_ESCAPE) {
                    cancelled = true;
                    break;
                }
                if (m.wParam == VK_RETURN)
                    break;
                // The arrow keys move (or size) by 8 pixels, as from the system menu.
                int dx = m.wParam == VK_LEFT ? -8 : m.wParam == VK_RIGHT ? 8 : 0;
                int dy = m.wParam == VK_UP ? -8 : m.wParam == VK_DOWN ? 8 : 0;
                if ((dx || dy) && !box) {
                    // The keys shift the last known point and feed it to TrackTo like a mouse
                    // position, so mouse and keyboard steps share the same limits.
                    last = POINT{last.x + dx, last.y + dy};
                    TrackTo(t, last);
                }
                continue;
            }
            if (IsKeyMsg(m.message))
                continue;
            DispatchMessage(&m);
            continue;
        }
        if (wm.backend().IsHeadless())
            break; // no more input: the button counts as released where it is
        PresentIfDirty(true);
        wm.backend().Wait(MsToNextTimer());
    }
    Window* x = wm.Get(t.hwnd);
    if (!x)
        return 0;
    if (cancelled && !box) {
        SetWindowPosInternal(x, 0, t.orig.left, t.orig.top, t.orig.right - t.orig.left,
                             t.orig.bottom - t.orig.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    // A caption button acts only if it was released over the same button it was pressed on;
    // sliding off first leaves the window as it was.
    if (box && released && NcHitTest(x, last) == hit) {
        UINT cmd = hit == HTMINBUTTON         ? SC_MINIMIZE
                   : (x->style & WS_MAXIMIZE) ? SC_RESTORE
                                              : SC_MAXIMIZE;
        Send(t.hwnd, WM_SYSCOMMAND, cmd, MAKELPARAM_POINT(last.x, last.y));
    }
    return 1;
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

// ---------------------------------------------------------------------------
// Messages

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Send(hwnd, msg, wParam, lParam);
}

// Refuses an unknown window and a queue already holding 100000 messages, so a program that posts
// without end gets FALSE instead of using up memory. A null window is accepted; DispatchMessage
// later ignores such a message, so the loop itself must handle it.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& wm = WM();
    if (hwnd && !wm.Get(hwnd))
        return FALSE;
    if (wm.queue.size() >= 100000)
        return FALSE;
    Post(hwnd, msg, wParam, lParam, wm.cursorPos);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    WindowManager& wm = WM();
    // Only a flag is set. PeekInternal makes the WM_QUIT once the queue has nothing matching, and
    // two calls before that give a single quit with the later code.
    wm.quitPending = true;
    wm.quitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags) {
    if (!msg)
        return FALSE;
    return PeekInternal(msg, hwnd, first, last, removeFlags) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    WindowManager& wm = WM();
    if (!msg)
        return FALSE;
    while (!PeekInternal(msg, hwnd, first, last, PM_REMOVE)) {
        if (wm.backend().IsHeadless()) {
            // In a headless run an idle main loop lets a registered responder act, then looks for
            // messages again. The key is empty here, so a responder has to be registered under an
            // empty key or "*".
            if (RunResponder(ModalKind::MainLoop, "", 0))
                continue;
            // Nothing will ever happen: the loop ends as if WM_QUIT came.
            *msg = MSG{0, WM_QUIT, 0, 0, wm.backend().Now(), wm.cursorPos};
            return FALSE;
        }
        PresentIfDirty(true);
        wm.backend().Wait(MsToNextTimer());
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
    WindowManager& wm = WM();
    MSG m;
    // The message found is only looked at and stays for the GetMessage or PeekMessage that
    // follows.
    while (!PeekInternal(&m, 0, 0, 0, PM_NOREMOVE)) {
        if (wm.backend().IsHeadless())
            return FALSE;
        PresentIfDirty(true);
        wm.backend().Wait(MsToNextTimer());
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    // PeekInternal puts a timer's procedure in lParam. Such a timer is called directly, without
    // the window's procedure, and so works without a window too.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        DepthGuard guard;
        proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    WindowManager& wm = WM();
    // The modifiers come from the synchronous table, which matches the key message just taken; a
    // Shift released since the key was pressed does not change the character.
    bool shift = wm.syncKeys[VK_SHIFT] & 0x80;
    bool caps = wm.syncKeys[VK_CAPITAL] & 0x01;
    bool ctrl = wm.syncKeys[VK_CONTROL] & 0x80;
    bool alt = wm.syncKeys[VK_MENU] & 0x80;
    BYTE ch = CharForKey(static_cast<UINT>(msg->wParam), shift, caps, ctrl, alt);
    if (!ch)
        return FALSE;
    // Where the host types the text, it brings the printable characters (QueueTypedText);
    // the controls (Enter, Tab, Ctrl+letter) and the Ctrl or Alt combinations stay the key's.
    if (wm.backend().TypesHostText() && ctrl == alt && Printable(ch))
        return FALSE;
    QueuedMsg q;
    q.msg = *msg;
    q.msg.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    q.msg.wParam = ch;
    // The character goes to the front so that it follows its own key-down, ahead of keys already
    // typed after it.
    wm.queue.push_front(q);
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc)
        return 0;
    DepthGuard guard;
    return proc(hwnd, msg, wParam, lParam);
}

BOOL InSendMessage() {
    return FALSE;
}
// The time and point come from wm.current, which changes when a message is removed and not when
// one is merely looked at.
DWORD GetMessageTime() {
    return WM().current.time;
}
DWORD GetMessagePos() {
    const MSG& m = WM().current;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}
// ---------------------------------------------------------------------------
// Focus, activation, capture

HWND SetFocus(HWND hwnd) {
    WindowManager& wm = WM();
    HWND old = wm.focus;
    if (hwnd == old)
        return old;
    Window* w = hwnd ? wm.Get(hwnd) : nullptr;
    if (hwnd && !w)
        return 0;
    if (w) {
        Window* top = TopLevelOf(w);
        if (top && top->handle != wm.active) {
            // Activation comes before the focus moves, and handlers of its messages may set the
            // focus themselves. If they chose this window there is nothing left to do; otherwise
            // the holder is read again so that WM_KILLFOCUS goes to the right window.
            ActivateTopLevel(top, WA_ACTIVE);
            if (wm.focus == hwnd)
                return old;
            old = wm.focus;
        }
    }
    if (old && wm.Get(old))
        Send(old, WM_KILLFOCUS, hwnd, 0);
    // The window may have been destroyed by the old holder's WM_KILLFOCUS handler; the focus is
    // then left as it stands.
    if (hwnd && !wm.Get(hwnd))
        return old;
    wm.focus = hwnd;
    if (hwnd)
        Send(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

HWND GetFocus() {
    return WM().focus;
}

HWND SetActiveWindow(HWND hwnd) {
    WindowManager& wm = WM();
    HWND old = wm.active;
    Window* w = wm.Get(hwnd);
    if (!w)
        return 0;
    // A child may be named, but activation goes to the top-level window around it.
    w = TopLevelOf(w);
    ActivateTopLevel(w, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return WM().active;
}

// An unknown handle leaves the capture unchanged and null gives it up. The new holder also
// receives mouse messages already queued, since PrepareMouse redirects them as they are taken.
HWND SetCapture(HWND hwnd) {
    WindowManager& wm = WM();
    HWND old = wm.capture;
    if (hwnd && !wm.Get(hwnd))
        return old;
    wm.capture = hwnd;
    return old;
}

BOOL ReleaseCapture() {
    WM().capture = 0;
    return TRUE;
}

HWND GetCapture() {
    return WM().capture;
}

// ---------------------------------------------------------------------------
// Cursor

HCURSOR LoadCursor(HINSTANCE inst, const char* name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // A name below 0x10000 is a number, not a pointer, and without an instance it picks a stock
    // shape. An unknown number gives 0 without asking the loader, which serves the remaining
    // cases.
    if (id < 0x10000 && inst == 0) {
        switch (id) {
        case 32512:
            return StockCursor(CursorShape::Arrow);
        case 32513:
            return StockCursor(CursorShape::IBeam);
        case 32514:
            return StockCursor(CursorShape::Wait);
        case 32515:
            return StockCursor(CursorShape::Cross);
        case 32516:
            return StockCursor(CursorShape::UpArrow);
        case 32640:
        case 32641:
            return StockCursor(CursorShape::Size);
        case 32642:
            return StockCursor(CursorShape::SizeNWSE);
        case 32643:
            return StockCursor(CursorShape::SizeNESW);
        case 32644:
            return StockCursor(CursorShape::SizeWE);
        case 32645:
            return StockCursor(CursorShape::SizeNS);
        }
        return 0;
    }
    if (auto loader = platform::CursorResourceLoader())
        return loader(inst, name);
    return 0;
}

HCURSOR CreateCursor(HINSTANCE, int xHot, int yHot, int width, int height, const void* andPlane,
                     const void* xorPlane) {
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andPlane || !xorPlane)
        return 0;
    WindowManager& wm = WM();
    auto c = std::make_unique<Cursor>();
    c->image.shape = CursorShape::Custom;
    c->image.width = width;
    c->image.height = height;
    c->image.xHot = std::clamp(xHot, 0, width - 1);
    c->image.yHot = std::clamp(yHot, 0, height - 1);
    // Each row of one-bit pixels is padded to a multiple of 16 bits: width 20 gives (20 + 15) / 16
    // * 2 = 4 bytes. Both planes must hold this many bytes times the height; they are copied, so
    // the caller keeps its own.
    size_t bytes = static_cast<size_t>((width + 15) / 16 * 2) * static_cast<size_t>(height);
    c->image.andPlane.reset(new uint8_t[bytes]);
    c->image.xorPlane.reset(new uint8_t[bytes]);
    std::copy_n(static_cast<const uint8_t*>(andPlane), bytes, c->image.andPlane.get());
    std::copy_n(static_cast<const uint8_t*>(xorPlane), bytes, c->image.xorPlane.get());
    // Slots emptied by DestroyCursor are used again, so a handle kept after its cursor was
    // destroyed may come to name a different one.
    for (size_t i = 0; i < wm.cursors.size(); ++i)
        if (!wm.cursors[i]) {
            wm.cursors[i] = std::move(c);
            return static_cast<HCURSOR>(i + 1);
        }
    wm.cursors.push_back(std::move(c));
    return static_cast<HCURSOR>(wm.cursors.size());
}

BOOL DestroyCursor(HCURSOR cursor) {
    WindowManager& wm = WM();
    if (cursor < 1 || cursor > wm.cursors.size() || !wm.cursors[cursor - 1] ||
        wm.cursors[cursor - 1]->stock)
        return FALSE;
    // The current cursor is replaced before its image is freed, as the backend was given a pointer
    // to that image. Creating the arrow can grow the vector, so the slot is reached by index again
    // afterwards.
    if (wm.cursor == cursor)
        SetCursor(StockCursor(CursorShape::Arrow));
    // The slot is emptied and not erased, since erasing would shift the later entries and change
    // what their handles mean.
    wm.cursors[cursor - 1].reset();
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    WindowManager& wm = WM();
    HCURSOR old = wm.cursor;
    if (cursor == old)
        return old;
    wm.cursor = cursor;
    ApplyCursor();
    return old;
}

HCURSOR GetCursor() {
    return WM().cursor;
}

int ShowCursor(BOOL show) {
    WindowManager& wm = WM();
    // The count nests: two hides need two shows before the pointer is back.
    wm.showCount += show ? 1 : -1;
    ApplyCursor();
    return wm.showCount;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt)
        return FALSE;
    *pt = WM().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    WindowManager& wm = WM();
    // A move made by the program goes the same way as one by the user: it is held inside the clip
    // rectangle and queues a mouse move. The host pointer is then placed at the corrected
    // position, not at the one asked for.
    QueueMouse(0, POINT{x, y}, 0, 0);
    wm.backend().WarpPointer(wm.cursorPos);
    return TRUE;
}

void ClipCursor(const RECT* rect) {
    WindowManager& wm = WM();
    Surface& s = wm.backend().Screen();
    if (!rect) {
        wm.clipping = false;
        wm.backend().ConfinePointer(nullptr);
        return;
    }
    RECT r = RectIntersect(*rect, RECT{0, 0, s.width, s.height});
    // A rectangle entirely off the screen shrinks to a single pixel at its corner. An empty one
    // would put the upper bound of the clamps below the lower.
    if (RectEmpty(r))
        r = RECT{rect->left, rect->top, rect->left + 1, rect->top + 1};
    wm.clipping = true;
    wm.clipRect = r;
    wm.backend().ConfinePointer(&r);
    POINT p = wm.cursorPos;
    POINT q{std::clamp(p.x, r.left, r.right - 1), std::clamp(p.y, r.top, r.bottom - 1)};
    if (q.x != p.x || q.y != p.y)
        SetCursorPos(q.x, q.y);
}

void GetClipCursor(RECT* rect) {
    WindowManager& wm = WM();
    if (!rect)
        return;
    Surface& s = wm.backend().Screen();
    *rect = wm.clipping ? wm.clipRect : RECT{0, 0, s.width, s.height};
}

// ---------------------------------------------------------------------------
// Timers and keyboard

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
    WindowManager& wm = WM();
    if (hwnd && !wm.Get(hwnd))
        return 0;
    // A timer without a window gets a fresh number and the caller's id is ignored; the returned
    // number is the one KillTimer needs. Zero is skipped when the counter wraps because it means
    // failure.
    if (!hwnd) {
        id = wm.nextTimerId++;
        if (wm.nextTimerId == 0)
            wm.nextTimerId = 1;
    }
    // The upper limit of 0x7FFFFFFF keeps a due time within half the clock's range, which the
    // signed comparisons in PeekInternal and MsToNextTimer depend on. Zero is raised to 1 ms.
    UINT interval = std::clamp<UINT>(elapseMs, 1, 0x7FFFFFFF);
    DWORD next = wm.backend().Now() + interval;
    // Setting the same window and id again restarts that timer with the new interval and procedure
    // instead of adding a second.
    for (Timer& t : wm.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = interval;
            t.next = next;
            t.proc = proc;
            // A window's timer may have id 0, but returning 0 would read as failure, so 1 is
            // returned; the timer is still stored, and must be killed, under 0.
            return id ? id : 1;
        }
    wm.timers.push_back(Timer{hwnd, id, interval, next, proc});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    WindowManager& wm = WM();
    auto it = std::find_if(wm.timers.begin(), wm.timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == wm.timers.end())
        return FALSE;
    wm.timers.erase(it);
    return TRUE;
}

UINT GetDoubleClickTime() {
    return 500;
}

short GetKeyState(int vk) {
    if (vk < 0 || vk > 255)
        return 0;
    BYTE s = WM().syncKeys[static_cast<size_t>(vk)];
    // A held key sets the top bit, which makes the result negative, and the lowest bit carries the
    // lock toggle. GetAsyncKeyState reads the other table, which changes as input arrives, and
    // leaves the toggle out.
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

short GetAsyncKeyState(int vk) {
    if (vk < 0 || vk > 255)
        return 0;
    BYTE s = WM().asyncKeys[static_cast<size_t>(vk)];
    return static_cast<short>((s & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state256) {
    if (!state256)
        return FALSE;
    std::copy(WM().syncKeys.begin(), WM().syncKeys.end(), state256);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, HTASK) {
    WindowManager& wm = WM();
    // Only message filter hooks are supported; other kinds return 0 and are not stored.
    if (idHook != WH_MSGFILTER || !proc)
        return 0;
    HHOOK h = wm.nextHook++;
    if (wm.nextHook == 0)
        wm.nextHook = 1;
    wm.hooks.insert(wm.hooks.begin(), Hook{h, proc}); // the newest is called first
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    WindowManager& wm = WM();
    auto it = std::find_if(wm.hooks.begin(), wm.hooks.end(),
                           [&](const Hook& h) { return h.handle == hook; });
    if (it == wm.hooks.end())
        return FALSE;
    wm.hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    WindowManager& wm = WM();
    auto it = std::find_if(wm.hooks.begin(), wm.hooks.end(),
                           [&](const Hook& h) { return h.handle == hook; });
    // The hook after the caller's in the list is the one installed before it. An unknown handle or
    // the oldest hook ends the chain with 0, meaning not handled.
    if (it == wm.hooks.end() || ++it == wm.hooks.end())
        return 0;
    HOOKPROC proc = it->proc;
    return proc(code, wParam, lParam);
}

BOOL CallMsgFilter(MSG* msg, int code) {
    WindowManager& wm = WM();
    if (!msg || wm.hooks.empty())
        return FALSE;
    // Only the newest hook is called here; older ones run if it passes the message on through
    // CallNextHookEx. The pointer is copied since a hook may remove itself. A true result tells
    // the loops that the message is used up and must not be dispatched.
    HOOKPROC proc = wm.hooks.front().proc;
    DepthGuard guard;
    return proc(code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Modal loops and responders

namespace platform {

namespace {
// These hooks are plain globals outside the window manager and are null until set. LoadCursor
// tests for that and returns 0 when no loader is installed.
CursorLoader g_cursorLoader = nullptr;
MdiMenuHookFn g_mdiMenuHook = nullptr;
} // namespace

void SetCursorResourceLoader(CursorLoader loader) {
    g_cursorLoader = loader;
}
CursorLoader CursorResourceLoader() {
    return g_cursorLoader;
}
void SetMdiMenuHook(MdiMenuHookFn hook) {
    g_mdiMenuHook = hook;
}
MdiMenuHookFn MdiMenuHook() {
    return g_mdiMenuHook;
}
namespace {
MdiChooseChildFn g_mdiChooseChild = nullptr;
}
void SetMdiChooseChildHook(MdiChooseChildFn hook) {
    g_mdiChooseChild = hook;
}
MdiChooseChildFn MdiChooseChildHook() {
    return g_mdiChooseChild;
}

namespace {

// Asks the innermost loop, once, to end as its Cancel would; a question waits for its answer.
void CancelInnermostLoop(WindowManager& wm) {
    if (wm.modalLoops.empty())
        return;
    RunningLoop& running = wm.modalLoops.back();
    if (running.cancelled || !running.loop->cancel)
        return;
    // The mark is set before the callback runs, so a callback that leads back here does not cancel
    // the same loop twice. A loop without a cancel callback simply runs on until it ends by
    // itself.
    running.cancelled = true;
    running.loop->cancel();
}

// Keeps the loop on the list of running loops while it runs. A close that waited for the
// loops goes on with the next loop out, and reaches its window when the last has returned.
class RunningLoopScope {
  public:
    explicit RunningLoopScope(const ModalLoop& loop) : loop_(loop) {
        WindowManager& wm = WM();
        // The loop is stored by address, which also identifies it on removal, so the ModalLoop
        // must outlive this scope.
        wm.modalLoops.push_back(RunningLoop{&loop, false});
        if (wm.waitingClose)
            CancelInnermostLoop(wm); // a dialog opened on the way out ends at once
    }
    ~RunningLoopScope() {
        if (!WMExists())
            return;
        WindowManager& wm = WM();
        auto& loops = wm.modalLoops;
        loops.erase(std::remove_if(loops.begin(), loops.end(),
                                   [this](const RunningLoop& r) { return r.loop == &loop_; }),
                    loops.end());
        // While an exception is unwinding, such as a starved loop, no further loop is cancelled
        // and no close is posted; the waiting close stays recorded.
        if (!wm.waitingClose || std::uncaught_exceptions() > 0)
            return;
        if (!loops.empty()) {
            CancelInnermostLoop(wm);
            return;
        }
        HWND target = wm.waitingClose;
        // The request is cleared before the close is posted, so loops started while that close is
        // handled, such as a question about saving, are not cancelled at once.
        wm.waitingClose = 0;
        if (wm.Get(target))
            user::Post(target, WM_SYSCOMMAND, SC_CLOSE, 0, wm.cursorPos);
    }
    RunningLoopScope(const RunningLoopScope&) = delete;
    RunningLoopScope& operator=(const RunningLoopScope&) = delete;

  private:
    const ModalLoop& loop_;
};

// The window lies in the loop's window: its child, or owned by it or by one of those.
bool LiesIn(Window* w, HWND loopWindow) {
    WindowManager& wm = WM();
    // A child leads to its parent and any other window to its owner. The limit of 64 steps ends
    // the walk should the links ever form a ring.
    for (int depth = 0; w && depth < 64; ++depth) {
        if (w->handle == loopWindow)
            return true;
        w = wm.Get((w->style & WS_CHILD) ? w->parent : w->owner);
    }
    return false;
}

} // namespace

// True tells the caller to drop the close for now: it is remembered, the innermost loop is asked
// to end, and SC_CLOSE is posted to the window once the last loop has returned. False lets the
// close go ahead immediately.
bool user::CloseWaitsForModalLoops(Window* w) {
    WindowManager& wm = WM();
    if (!w || wm.modalLoops.empty())
        return false;
    const ModalLoop& innermost = *wm.modalLoops.back().loop;
    // Closing a dialog or box from within is its own Cancel; a menu's owner waits.
    if (innermost.kind != ModalKind::PopupMenu && innermost.window && LiesIn(w, innermost.window))
        return false;
    wm.waitingClose = w->handle;
    CancelInnermostLoop(wm);
    return true;
}

// Runs a dialog, message box or menu until it reports done, which gives true. A destroyed window,
// a quit or running out of responders gives false.
bool RunModalLoop(const ModalLoop& loop) {
    WindowManager& wm = WM();
    RunningLoopScope running(loop);
    for (int idleRounds = 0;;) {
        // Done is tested before the window, so a loop that finished by destroying its own window
        // still counts as completed.
        if (loop.done && loop.done())
            return true;
        if (loop.window && !wm.Get(loop.window))
            return false;
        MSG m;
        if (PeekInternal(&m, 0, 0, 0, PM_REMOVE)) {
            idleRounds = 0;
            if (m.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(m.wParam));
                return false;
            }
            // The hook sees a message first, then the loop's own translation, and only what both
            // leave alone is translated and dispatched.
            if (CallMsgFilter(&m, loop.filterCode))
                continue;
            if (loop.preTranslate && loop.preTranslate(m))
                continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        if (wm.backend().IsHeadless()) {
            // After a responder has acted the loop starts over, so the end condition and any
            // messages it posted are looked at before the next responder is used.
            if (RunResponder(loop.kind, loop.key, loop.window))
                continue;
            Starve(loop.kind, loop.key);
            return false;
        }
        ++idleRounds;
        PresentIfDirty(true);
        wm.backend().Wait(MsToNextTimer());
    }
}

// Responders are kept in the order added and the first match is used, so a "*" entry added early
// is used up before a more exact one behind it. An empty function or a count below one is ignored.
void AddModalResponder(ModalKind kind, const std::string& key, ModalResponder responder,
                       int times) {
    if (!responder || times <= 0)
        return;
    WM().responders.push_back(Responder{kind, key, std::move(responder), times});
}

void ClearModalResponders() {
    WM().responders.clear();
}

int PendingModalResponders() {
    int n = 0;
    // Counts the uses left, not the entries: one responder with three uses left adds three.
    for (const Responder& r : WM().responders)
        n += r.times;
    return n;
}

void SetModalStarvedHandler(ModalStarvedHandler handler) {
    WM().starved = std::move(handler);
}

} // namespace platform
