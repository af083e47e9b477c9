// menudemo: a frame with a menu bar, the File menu opened with its Zoom
// popup at start-up. With TESSARIL_BACKEND=headless and a file name as the
// argument it writes a screenshot of the open menus and ends; on the desktop
// it waits for the user. "menudemo --mdi [file]" shows an MDI frame with a
// maximised child instead: its system menu first in the bar, the restore box
// last, the Window menu listing the children.
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/user/modal.h"

#include <cstdio>
#include <string>

namespace {

HWND gClient = 0;

LRESULT MdiFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProc(hwnd, gClient, msg, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        std::printf("command %u\n", static_cast<unsigned>(wParam));
        if (wParam == 104)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

HMENU BuildBar() {
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, "&New\tCtrl+N");
    AppendMenu(file, MF_STRING, 102, "&Open...\tF3");
    AppendMenu(file, MF_STRING | MF_GRAYED, 103, "&Save\tF2");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    HMENU zoom = CreatePopupMenu();
    AppendMenu(zoom, MF_STRING, 6091, "&50%");
    AppendMenu(zoom, MF_STRING | MF_CHECKED, 6092, "&100%");
    AppendMenu(zoom, MF_STRING, 6093, "&200%");
    AppendMenu(file, MF_POPUP, zoom, "&Zoom");
    AppendMenu(file, MF_STRING | MF_CHECKED, 105, "Snap To &Grid");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, 106,
               "&Help...\x08"
               "F1");
    AppendMenu(file, MF_STRING, 104, "E&xit\tAlt+F4");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 201,
               "&Undo: Gr\xC3\xB6\xC3\x9F"
               "e\tAlt+Back");
    AppendMenu(edit, MF_STRING, 202, "Cu&t\tShift+Del");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, file, "&File");
    AppendMenu(bar, MF_POPUP, edit, "&Edit");
    AppendMenu(bar, MF_POPUP, CreatePopupMenu(), "&Character");
    AppendMenu(bar, MF_POPUP, CreatePopupMenu(), "&Window");
    AppendMenu(bar, MF_POPUP | MF_HELP, CreatePopupMenu(), "&Help"); // at the right end
    return bar;
}

} // namespace

// The MDI frame: two children, the second maximised, the Window menu open.
int RunMdi(const std::string& shot) {
    WNDCLASS wc;
    wc.lpfnWndProc = MdiFrameProc;
    wc.lpszClassName = "MenuDemoMdiFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "MenuDemoChild";
    RegisterClass(&wc);
    HMENU bar = BuildBar();
    HWND frame = CreateWindow("MenuDemoMdiFrame", "Tessaril", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                              30, 640, 420, 0, bar, 0, nullptr);
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = GetSubMenu(bar, 3);
    ccs.idFirstChild = 3841;
    RECT rc;
    GetClientRect(frame, &rc);
    gClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rc.right,
                           rc.bottom, frame, 0, 0, &ccs);
    for (const char* title : {"NimbusSans-Regular.pfb", "C059-Bold.pfb"}) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "MenuDemoChild";
        mcs.szTitle = title;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = title[0] == 'C' ? WS_MAXIMIZE : 0;
        SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    }
    SetActiveWindow(frame);
    UpdateWindow(frame);
    if (platform::HeadlessBackendActive())
        platform::AddModalResponder(platform::ModalKind::PopupMenu, "*",
                                    [shot](HWND, const std::string&) {
                                        if (!shot.empty())
                                            platform::headless::SaveScreenPng(shot);
                                        platform::CancelMenus();
                                    });
    PostMessage(frame, WM_SYSCOMMAND, SC_KEYMENU, 'w'); // the Window menu
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (TranslateMDISysAccel(gClient, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (platform::HeadlessBackendActive() && platform::OpenMenus().empty() &&
            platform::PendingModalResponders() == 0)
            DestroyWindow(frame);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--mdi")
        return RunMdi(argc > 2 ? argv[2] : "");
    std::string shot = argc > 1 ? argv[1] : "";
    WNDCLASS wc;
    wc.lpfnWndProc = FrameProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "MenuDemoFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindow("MenuDemoFrame", "Menu demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                              30, 640, 420, 0, BuildBar(), 0, nullptr);
    SetActiveWindow(frame);
    UpdateWindow(frame);
    if (platform::HeadlessBackendActive()) {
        // Once the menus are open and idle: the picture, then close them.
        platform::AddModalResponder(platform::ModalKind::PopupMenu, "*",
                                    [shot](HWND, const std::string&) {
                                        if (!shot.empty())
                                            platform::headless::SaveScreenPng(shot);
                                        platform::CancelMenus();
                                    });
    }
    // Alt+F opens File; Down, Down, Down, Down moves to Zoom, Right opens it.
    PostMessage(frame, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT})
        PostMessage(frame, WM_KEYDOWN, vk, 0);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (platform::HeadlessBackendActive() && platform::OpenMenus().empty() &&
            platform::PendingModalResponders() == 0) {
            DestroyWindow(frame);
        }
    }
    return 0;
}
