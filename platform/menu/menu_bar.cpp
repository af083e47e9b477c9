// The menu bar in a window's frame: setting and drawing it, and the default
// handling that opens it with the mouse, Alt, F10 and Alt+letter, and the
// system menu with a click on its box or Alt+Space.
#include "platform/gdi.h"
#include "platform/menu/menu_loop.h"
#include "platform/menu/menu_view.h"

namespace platform::menu {
namespace {

// Alt went down with no other key since: its release opens the menu bar.
bool gAltAlone = false;
bool gF10Down = false;

// Keys reach the window that has the focus; the menu belongs to its top-level window.
HWND TopLevelOf(HWND hwnd) {
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(hwnd);
        if (!parent)
            break;
        hwnd = parent;
    }
    return hwnd;
}

HWND MdiChildOf(HWND hwnd) {
    for (HWND w = hwnd; w; w = GetParent(w))
        if (IsMdiChild(w))
            return w;
    return 0;
}

int BarItemWithMnemonic(HMENU bar, UINT ch) {
    Menu* m = Find(bar);
    if (!m)
        return -1;
    char c = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    for (size_t i = 0; i < m->items.size(); ++i)
        if (!(m->items[i].flags & MF_SEPARATOR) && Mnemonic(m->items[i].text) == c)
            return static_cast<int>(i);
    return -1;
}

void KeyMenu(HWND hwnd, UINT ch) {
    if (ch == ' ') {
        // A maximised MDI child's system menu is the first item of the frame's bar.
        if (IsMdiChild(hwnd) && IsZoomed(hwnd)) {
            HWND frame = TopLevelOf(hwnd);
            Menu* bar = Find(BarOf(frame));
            if (bar && !bar->items.empty() && bar->items[0].bitmap == kSysMenuBoxBitmap) {
                TrackBar(frame, 0, true, true);
                return;
            }
        }
        if (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)
            TrackSystemMenu(hwnd, true);
        return;
    }
    HMENU bar = BarOf(hwnd);
    if (!bar || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        if (ch == 0 && (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU))
            TrackSystemMenu(hwnd, true);
        else if (ch)
            MessageBeep(0);
        return;
    }
    if (ch == 0) {
        TrackBar(hwnd, -1, false, true);
        return;
    }
    int pos = BarItemWithMnemonic(bar, ch);
    if (pos < 0) {
        MessageBeep(0);
        return;
    }
    TrackBar(hwnd, pos, true, true);
}

} // namespace

void ClearAltAlone() {
    gAltAlone = false;
    gF10Down = false; // an accelerator took F10
}

} // namespace platform::menu

using namespace platform::menu;

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        return FALSE;
    if (menu && !Find(menu))
        return FALSE;
    SetBar(hwnd, menu);
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    return BarOf(hwnd);
}

void DrawMenuBar(HWND hwnd) {
    platform::PaintMenuBar(hwnd);
}

int platform::MenuBarHeight(HWND hwnd, int width) {
    HMENU bar = BarOf(hwnd);
    Menu* m = Find(bar);
    if (!m || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        return 0;
    m->barHeight = LayoutBar(bar, width > 0 ? width : 1);
    return m->barHeight;
}

void platform::PaintMenuBar(HWND hwnd) {
    RECT strip;
    if (!BarStrip(hwnd, &strip) || !IsWindowVisible(hwnd))
        return;
    LayOutBarOf(hwnd);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    Offset(&strip, -wr.left, -wr.top);
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    PaintBar(BarOf(hwnd), dc, strip, BarSelection(hwnd));
    ReleaseDC(hwnd, dc);
}

bool platform::MenuDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                 LRESULT* result) {
    switch (msg) {
    case WM_NCCREATE: {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (!cs || (cs->style & WS_CHILD))
            return false;
        HMENU menu = cs->hMenu;
        if (!menu && cs->lpszClass) {
            WNDCLASS wc;
            if (GetClassInfo(cs->hInstance, cs->lpszClass, &wc) && wc.lpszMenuName)
                menu = LoadMenu(cs->hInstance, wc.lpszMenuName);
        }
        if (menu && Find(menu))
            SetBar(hwnd, menu);
        return false;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU) {
            // The empty part of the bar, right of the last title, opens nothing.
            int item = BarItemAt(hwnd, MAKEPOINT(lParam));
            if (item >= 0)
                TrackBar(hwnd, item, true, false);
            *result = 0;
            return true;
        }
        if (wParam == HTSYSMENU && (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) {
            TrackSystemMenu(hwnd, false);
            *result = 0;
            return true;
        }
        return false;
    case WM_SETCURSOR:
        // A click while Alt is down (Alt+drag) means Alt was not pressed for the menu.
        if (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN ||
            HIWORD(lParam) == WM_MBUTTONDOWN)
            gAltAlone = false;
        return false;
    case WM_KEYDOWN:
        gAltAlone = false;
        gF10Down = false;
        return false;
    case WM_SYSKEYDOWN:
        if (wParam == VK_MENU) {
            if (!(lParam & KF_REPEAT_BIT))
                gAltAlone = true;
        } else {
            gAltAlone = false;
        }
        gF10Down = wParam == VK_F10;
        return false;
    case WM_SYSKEYUP:
        if ((wParam == VK_MENU && gAltAlone) || (wParam == VK_F10 && gF10Down)) {
            gAltAlone = false;
            gF10Down = false;
            SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
            *result = 0;
            return true;
        }
        return false;
    case WM_SYSCHAR: {
        gAltAlone = false;
        HWND target = TopLevelOf(hwnd);
        if (wParam == '-') {
            if (HWND child = MdiChildOf(hwnd)) {
                SendMessage(child, WM_SYSCOMMAND, SC_KEYMENU, ' ');
                *result = 0;
                return true;
            }
        }
        SendMessage(target, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        *result = 0;
        return true;
    }
    case WM_SYSCOMMAND:
        // A command of the host window (Alt+F4 taken by the desktop) came between Alt's press
        // and its release: the release opens no menu over what the command brings up.
        if ((wParam & 0xFFF0) != SC_KEYMENU)
            gAltAlone = false;
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            if (!Tracking())
                KeyMenu(hwnd, static_cast<UINT>(lParam & 0xFF));
            *result = 0;
            return true;
        }
        if ((wParam & 0xFFF0) == SC_MOUSEMENU) {
            if (!Tracking())
                TrackSystemMenu(hwnd, false);
            *result = 0;
            return true;
        }
        return false;
    case WM_NCDESTROY:
        ForgetWindow(hwnd);
        return false;
    default:
        return false;
    }
}

void platform::MenuWindowDestroyed(HWND hwnd) {
    ForgetWindow(hwnd);
}
