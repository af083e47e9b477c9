// Shared by the dialog tests: a fresh headless screen, dialog templates built
// in code and registered as the program's, a recording dialog procedure, and
// helpers that act as a user would (clicks on controls, keys, scripts of
// steps that run inside modal loops).
#pragma once

#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/user/modal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dialog_test {

namespace hl = platform::headless;

struct Note { // a message a dialog procedure saw
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

inline std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
}

// WM_COMMAND notifications (id, code) the procedure saw, in order.
inline std::vector<std::pair<int, int>> Commands() {
    std::vector<std::pair<int, int>> out;
    for (const Note& n : Notes())
        if (n.msg == WM_COMMAND)
            out.push_back({static_cast<int>(LOWORD(n.wParam)), static_cast<int>(HIWORD(n.lParam))});
    return out;
}

inline bool Saw(int id, int code) {
    for (auto& c : Commands())
        if (c.first == id && c.second == code)
            return true;
    return false;
}

// Extra behaviour a test gives the recording procedure.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& Extra() {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> extra;
    return extra;
}

// Records everything; ends the dialog with the id of OK, Cancel and the ids in EndIds().
inline std::vector<int>& EndIds() {
    static std::vector<int> ids;
    return ids;
}

inline LRESULT RecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG || msg == WM_COMMAND || msg == WM_CTLCOLOR || msg == WM_DRAWITEM ||
        msg == WM_MEASUREITEM || msg == WM_DELETEITEM || msg == WM_VSCROLL || msg == WM_HSCROLL)
        Notes().push_back({msg, wParam, lParam});
    if (Extra()) {
        if (LRESULT r = Extra()(h, msg, wParam, lParam))
            return r;
    }
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) {
        int id = static_cast<int>(LOWORD(wParam));
        bool ends = id == IDOK || id == IDCANCEL;
        for (int e : EndIds())
            ends = ends || e == id;
        if (ends) {
            EndDialog(h, id);
            return TRUE;
        }
    }
    return FALSE;
}

inline platform::DialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style,
                                         int x, int y, int cx, int cy) {
    platform::DialogItemTemplate it;
    it.className = cls;
    it.text = text;
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
}

inline platform::DialogTemplate Template(const char* caption, int cx, int cy,
                                         std::vector<platform::DialogItemTemplate> items) {
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.className = "BorDlg";
    t.caption = caption;
    t.x = 20;
    t.y = 20;
    t.cx = cx;
    t.cy = cy;
    t.items = std::move(items);
    return t;
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::test::ClearMessageBoxRecords();
        Notes().clear();
        Extra() = nullptr;
        EndIds().clear();
        platform::RegisterModuleResources(0, &resources);
    }
    void TearDown() override {
        platform::UnregisterModuleResources(&resources);
        Extra() = nullptr;
        platform::ClearModalResponders();
        platform::test::ClearMessageBoxRecords();
    }

    // Adds a template under a name (the program's module).
    void Add(const char* name, platform::DialogTemplate t) {
        platform::NamedResource<platform::DialogTemplate> r;
        r.id.name = name;
        r.value = std::move(t);
        resources.dialogs.push_back(std::move(r));
    }

    // A modeless dialog from a registered template, shown and painted.
    HWND Open(const char* name, HWND owner = 0) {
        HWND d = CreateDialogParam(0, name, owner, RecordingProc, 0);
        if (d) {
            ShowWindow(d, SW_SHOWNORMAL);
            Pump(d);
        }
        return d;
    }

    // A plain top-level window to own dialogs.
    static HWND Frame() {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "DialogTestFrame";
        RegisterClass(&wc);
        HWND f = CreateWindow("DialogTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              640, 480, 0, 0, 0, nullptr);
        hl::RunUntilIdle();
        return f;
    }

    // Runs the queue with the dialog keyboard interface of a modeless dialog.
    static void Pump(HWND dlg) {
        MSG m;
        for (int guard = 0; guard < 100000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
            if (IsWindow(dlg) && IsDialogMessage(dlg, &m))
                continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }

    static POINT Center(HWND dlg, int id) {
        RECT r = platform::test::DlgItemScreenRect(dlg, id);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static void ClickItem(HWND dlg, int id) {
        EXPECT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    }
    static std::string Text(HWND dlg, int id) {
        char buf[512];
        GetDlgItemText(dlg, id, buf, sizeof buf);
        return buf;
    }
    // Steps run one by one each time the modal loop of `name` becomes idle.
    static void Script(platform::ModalKind kind, const std::string& name,
                       std::vector<std::function<void(HWND)>> steps) {
        for (auto& s : steps)
            platform::AddModalResponder(kind, name, [s](HWND w, const std::string&) { s(w); });
    }

    platform::ModuleResources resources;
};

} // namespace dialog_test
