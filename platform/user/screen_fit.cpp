// Dialogs that fit the screen. The screen is the host window's client area,
// often smaller than a dialog: a dialog that is shown larger than the screen
// grows the host window as far as the desktop allows, and the host window
// gets its old place back when the last such dialog goes (unless the user
// sized it meanwhile). On a desktop too small for the dialog, its top-left
// corner stays on the screen and its push buttons are moved up into view.
#include "platform/user/wm.h"

#include <algorithm>
#include <strings.h>

namespace platform::user {

namespace {

bool IsDialogFrame(const Window* w) {
    return IsTopLevel(w) && !(w->style & WS_CHILD) && !w->fillsScreen &&
           (w->exStyle & WS_EX_DLGMODALFRAME);
}

SIZE ScreenSize() {
    const Surface& s = WM().backend().Screen();
    return SIZE{s.width, s.height};
}

bool IsPushButton(const Window* c) {
    if (!c->cls || (c->style & WS_CHILD) == 0 || !(c->style & WS_VISIBLE))
        return false;
    const char* name = c->cls->name.c_str();
    if (strcasecmp(name, "BUTTON") != 0 && strcasecmp(name, "BorBtn") != 0)
        return false;
    DWORD type = c->style & 0x0F; // push or default push button
    return type == 0 || type == 1;
}

// The dialog is larger than the screen: its push buttons that lie outside the screen are moved
// to its visible edge, above the controls there.
void PullButtonsIntoView(Window* dlg) {
    WindowManager& wm = WM();
    HWND h = dlg->handle;
    SIZE screen = ScreenSize();
    for (HWND ch : std::vector<HWND>(dlg->children)) {
        Window* c = wm.Get(ch);
        dlg = wm.Get(h);
        if (!c || !dlg || !IsPushButton(c))
            continue;
        RECT r = WindowScreenRect(c);
        int w = r.right - r.left, ht = r.bottom - r.top;
        int x = std::clamp<int>(r.left, 0, std::max(0, static_cast<int>(screen.cx) - w));
        int y = std::clamp<int>(r.top, 0, std::max(0, static_cast<int>(screen.cy) - ht));
        if (x == r.left && y == r.top)
            continue;
        RECT client = ClientScreenRect(dlg);
        SetWindowPosInternal(c, HWND_TOP, x - client.left, y - client.top, 0, 0,
                             SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

} // namespace

void FitDialogOnScreen(Window* w) {
    WindowManager& wm = WM();
    if (!w || !IsDialogFrame(w) || !ScreenWindow())
        return;
    HWND h = w->handle;
    RECT r = WindowScreenRect(w);
    int width = r.right - r.left, height = r.bottom - r.top;
    SIZE screen = ScreenSize();
    // Never above or left of the screen: the caption must stay reachable.
    int x = std::max<int>(0, r.left), y = std::max<int>(0, r.top);
    if (x + width > screen.cx || y + height > screen.cy) {
        HostPlacement host = wm.backend().Host();
        if (!host.maximized && !host.minimized) {
            // The host window grows by what the dialog lacks; its frame keeps its size.
            RECT from = host.normal;
            SIZE frame = wm.backend().HostFrame();
            LONG frameW = frame.cx, frameH = frame.cy;
            LONG needW = std::max<LONG>(screen.cx, std::min<LONG>(x, screen.cx) + width);
            LONG needH = std::max<LONG>(screen.cy, std::min<LONG>(y, screen.cy) + height);
            RECT grown{from.left, from.top, from.left + needW + frameW, from.top + needH + frameH};
            if (wm.backend().PlaceHostNow(grown)) {
                if (!wm.growth.active) {
                    // Given back as it was: at its place, with the screen's old size.
                    wm.growth.active = true;
                    wm.growth.from = RECT{from.left, from.top, from.left + screen.cx + frameW,
                                          from.top + screen.cy + frameH};
                }
                if (std::find(wm.growth.dialogs.begin(), wm.growth.dialogs.end(), h) ==
                    wm.growth.dialogs.end())
                    wm.growth.dialogs.push_back(h);
                wm.growth.to = ScreenSize();
            }
            if (!(w = wm.Get(h)))
                return;
            screen = ScreenSize();
        }
        x = std::max<int>(0, std::min<int>(x, screen.cx - width));
        y = std::max<int>(0, std::min<int>(y, screen.cy - height));
    }
    if (x != r.left || y != r.top)
        SetWindowPosInternal(w, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if ((w = wm.Get(h)) && (width > screen.cx || height > screen.cy))
        PullButtonsIntoView(w);
}

void DialogLeftScreen(HWND h) {
    WindowManager& wm = WM();
    auto& list = wm.growth.dialogs;
    auto it = std::find(list.begin(), list.end(), h);
    if (it == list.end())
        return;
    list.erase(it);
    if (!list.empty())
        return;
    wm.growth.active = false;
    SIZE now = ScreenSize();
    HostPlacement host = wm.backend().Host();
    // A host window the user sized or maximised since keeps what the user made of it.
    if (now.cx != wm.growth.to.cx || now.cy != wm.growth.to.cy || host.maximized || host.minimized)
        return;
    wm.backend().PlaceHostNow(wm.growth.from);
}

} // namespace platform::user
