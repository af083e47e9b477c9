// The frame's client area: the MDI client, the docked toolbar along one edge
// and the status line along the bottom; the toolbar's life (built hidden,
// shown while a character window exists, rebuilt for every change of form)
// and its buttons' way to the active child.
#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "platform/user.h"
#include "shell/frame_window.h"
#include "shell/status_line.h"
#include "shell/toolbar.h"

#include <strings.h>
#include <vector>

namespace {

// Compares window class names without regard to case. The buffer starts zeroed, so a failed
// GetClassName leaves an empty string that matches no class name used here; a name of more than 63
// characters is compared in its cut form.
bool IsClass(HWND hwnd, const char* name) {
    char buffer[64] = {};
    GetClassName(hwnd, buffer, sizeof buffer);
    return strcasecmp(buffer, name) == 0;
}

// Without settings the bar counts as not docked: PlaceClient then keeps no margin for it and
// PlaceDockedToolbar does nothing.
bool Docked() {
    return AppSettings && !AppSettings->BtnMoveable;
}

// The edge codes are 1 top, 2 bottom, 3 left and 4 right. A stored value outside 1 to 4, say 7,
// falls back to 3, so the switches that use it need no default case.
int Edge() {
    int edge = AppSettings ? AppSettings->BtnStaticPos : 3;
    return edge >= 1 && edge <= 4 ? edge : 3;
}

} // namespace

// SetupWindow calls this once the frame has its window. The bar starts hidden, yet a docked bar is
// placed and its margin reserved at once, because PlaceClient asks for the docking state and not
// whether the bar can be seen.
void FrameWindow::BuildToolbar() {
    FrameToolbar = new Toolbar(this);
    FrameToolbar->AutoCreate = false;
    FrameToolbar->Create();
    ShowToolbar(0);
    PlaceDockedToolbar();
    PlaceClient();
}

// The old bar has to go before UnregisterClass, which fails while a window of the class exists.
// This does not place the new bar: callers follow it with PlaceDockedToolbar and PlaceClient.
void FrameWindow::RebuildToolbar() {
    delete FrameToolbar; // destroys its window
    FrameToolbar = nullptr;
    UnregisterClass("SV_ButtonWindow", owl::ModuleInstance());
    FrameToolbar = new Toolbar(this);
    FrameToolbar->AutoCreate = false;
    FrameToolbar->Create();
    if (FrameToolbar->Handle())
        BringWindowToTop(FrameToolbar->Handle());
    int count = 0;
    CountCharWindows(count);
    // Character windows alone decide whether the new bar shows; an open kerning window by itself
    // leaves it hidden.
    ShowToolbar(count > 0);
    // Has the bar's caption drawn as active without really activating it.
    if (FrameToolbar->Handle())
        SendMessage(FrameToolbar->Handle(), WM_NCACTIVATE, 1, 0);
}

void FrameWindow::ShowToolbar(int show) {
    if (FrameToolbar)
        FrameToolbar->ShowToolbar(show);
}

// Gives the MDI client what the docked bar and the status line leave over. With a frame area of
// 800 by 600, the bar at the left and no status line, the client gets x 27, width 773 and height
// 600.
void FrameWindow::PlaceClient() {
    if (!ClientWnd || !ClientWnd->Handle())
        return;
    RECT r;
    GetClientRect(Handle(), &r);
    int x = 0, y = 0, w = r.right, h = r.bottom;
    if (Docked()) {
        switch (Edge()) {
        case 3:
            x += 27;
            w -= 27;
            break;
        case 4:
            w -= 27;
            break;
        case 1:
            y += 26;
            h -= 26;
            break;
        case 2:
            h -= 26;
            break;
        }
    }
    if (StatusLineOn())
        h -= STATUS_LINE_HEIGHT;
    // In a very small frame the margins can exceed the area, so negative sizes are cut to 0.
    MoveWindow(ClientWnd->Handle(), x, y, w > 0 ? w : 0, h > 0 ? h : 0, TRUE);
}

// The bar reaches one pixel past the frame on its outer sides, which hides that part of its
// border, and ends where PlaceClient starts the client. At the left it covers x -1 to 26 and the
// client begins at 27; at the bottom of a 600 high area without status line it starts at 574, the
// client's height. Both methods' numbers must change together.
void FrameWindow::PlaceDockedToolbar() {
    if (!Docked() || !FrameToolbar || !FrameToolbar->Handle())
        return;
    RECT r;
    GetClientRect(Handle(), &r);
    int W = r.right, H = r.bottom;
    int s = StatusLineOn() ? STATUS_LINE_HEIGHT : 0;
    HWND bar = FrameToolbar->Handle();
    switch (Edge()) {
    case 3:
        MoveWindow(bar, -1, -1, 28, H + 2 - s, TRUE);
        break;
    case 4:
        MoveWindow(bar, W - 27, -1, 28, H + 2 - s, TRUE);
        break;
    case 1:
        MoveWindow(bar, -1, -1, W + 2, 27, TRUE);
        break;
    case 2:
        MoveWindow(bar, -1, H - 27 + 1 - s, W + 2, 27, TRUE);
        break;
    }
}

// The focus moves from the toolbar to the MDI client before the button goes on, so the keyboard is
// back with the document area when the child acts. The child is looked up before that move.
void FrameWindow::UMToolbarButton(owl::Message& msg) {
    owl::MDIChild* child = GetActiveChild();
    if (ClientWnd && ClientWnd->Handle())
        SetFocus(ClientWnd->Handle());
    if (child && child->Handle())
        SendMessage(child->Handle(), UM_TOOLBARBUTTON, msg.WParam, 0);
}

// WParam is the window handle of the child that reports, LParam its EditRecord or 0. A kerning
// window greys the whole bar; a character window without a record leaves the buttons as they are.
void FrameWindow::UMRefresh(owl::Message& msg) {
    int count = 0;
    CountCharWindows(count);
    if (count == 0) {
        ShowToolbar(0);
        return;
    }
    owl::MDIChild* active = GetActiveChild();
    if (!active || !active->Handle() || active->Handle() != static_cast<HWND>(msg.WParam) ||
        !FrameToolbar)
        return; // only the active child sets the buttons
    if (IsClass(active->Handle(), "SV_KernWindow"))
        FrameToolbar->DisableToolbar();
    else if (IsClass(active->Handle(), "SV_FileWindow") && msg.LParam)
        FrameToolbar->UpdateToolbarState(*reinterpret_cast<const EditRecord*>(msg.LParam));
}

void FrameWindow::UMChildMinimized(owl::Message& msg) {
    owl::MDIChild* active = GetActiveChild();
    if (FrameToolbar && active && active->Handle() == static_cast<HWND>(msg.WParam))
        FrameToolbar->DisableToolbar();
}

void FrameWindow::UMSetToolbarSet(owl::Message& msg) {
    ShowToolbar(msg.WParam == 1);
}

void FrameWindow::UMFocusClient(owl::Message&) {
    if (ClientWnd && ClientWnd->Handle())
        SetFocus(ClientWnd->Handle());
}

// WParam 100 frees the toolbar and 101 to 104 dock it to an edge; other values are ignored, which
// also keeps the table index below within 0 to 3.
void FrameWindow::UMToolbarDock(owl::Message& msg) {
    if (!AppSettings)
        return;
    WPARAM how = msg.WParam;
    if (how < 100 || how > 104)
        return;
    // The handles are gathered first, so the child list is not being walked while the children
    // work on the messages.
    std::vector<HWND> chars, kerns;
    for (owl::MDIChild* child : MDIChildren()) {
        HWND hwnd = child->Handle();
        if (!hwnd)
            continue;
        if (IsClass(hwnd, "SV_FileWindow"))
            chars.push_back(hwnd);
        else if (IsClass(hwnd, "SV_KernWindow"))
            kerns.push_back(hwnd);
    }
    // BtnMoveable has to be set before the rebuild, because Docked reads it: PlaceClient then
    // gives the client the full width again. The children compute their layout after that, when
    // the client has its final size.
    if (how == 100) {
        AppSettings->BtnMoveable = 1;
        for (HWND hwnd : chars) {
            SendMessage(hwnd, UM_REBUILDALLVIEWS, 0, 0);
            SendMessage(hwnd, UM_REDRAWALLVIEWS, 0, 0);
        }
        for (HWND hwnd : kerns)
            SendMessage(hwnd, UM_KERNREFRESH, 0, 0);
        RebuildToolbar();
        PlaceDockedToolbar();
        PlaceClient();
        for (HWND hwnd : chars) {
            SendMessage(hwnd, UM_COMPUTELAYOUT, 0, 0);
            SendMessage(hwnd, UM_LAYOUTCHILDREN, 0, 0);
        }
        for (HWND hwnd : kerns) {
            SendMessage(hwnd, UM_COMPUTELAYOUT, 0, 0);
            SendMessage(hwnd, UM_LAYOUTCHILDREN, 0, 0);
        }
        SendMessage(Handle(), UM_BROADCASTGRID, 0, 0);
        if (owl::MDIChild* active = GetActiveChild())
            if (active->Handle())
                SendMessage(active->Handle(), UM_REFRESH, 0, 0);
        return;
    }
    static const uint8_t edges[] = {3, 1, 4, 2}; // 101 left, 102 top, 103 right, 104 bottom
    AppSettings->BtnMoveable = 0;
    // For 102 the index is 1 and the edge 1, the top. Both settings must be stored before the bar
    // is rebuilt and placed, since the placing methods read them.
    AppSettings->BtnStaticPos = edges[how - 101];
    RebuildToolbar();
    PlaceClient();
    PlaceDockedToolbar();
}

// The frame's own client area: the status line and the margins around the
// docked toolbar.

void FrameWindow::WMLButtonDown(owl::Message&) {
    // The capture brings the button's release here even if the mouse has left the frame; without
    // it the hint could stay in the status line.
    SetCapture(Handle());
    std::string text = LoadText(IDS_PREFERENCES_HINT);
    SendMessage(Handle(), UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void FrameWindow::WMLButtonUp(owl::Message&) {
    SendMessage(Handle(), UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
    ReleaseCapture();
}

// Double clicks reach the frame because GetWindowClass adds CS_DBLCLKS to its class.
void FrameWindow::WMLButtonDblClk(owl::Message&) {
    Perform(WM_COMMAND, CM_PREFERENCES);
}

// Passes the click to the active child unless it is minimised. At least one character window must
// be open, though the active child may be of another kind.
void FrameWindow::WMRButtonDown(owl::Message& msg) {
    int count = 0;
    CountCharWindows(count);
    owl::MDIChild* active = GetActiveChild();
    if (count > 0 && active && active->Handle() && !IsIconic(active->Handle()))
        SendMessage(active->Handle(), UM_STATUSPOPUP, msg.WParam, msg.LParam);
    DefaultProcessing(msg);
}
