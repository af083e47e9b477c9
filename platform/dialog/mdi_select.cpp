// "More Windows..." of the MDI Window menu: a modal "Select Window" dialog lists
// every child's title in the menu's order; OK or a double click activates the
// chosen child, Cancel leaves things as they are.
#include "platform/dialog/internal.h"
#include "platform/user/extension.h"

#include <vector>

namespace platform::dlg {
namespace {

struct Choice {
    std::vector<HWND> children; // the ones listed, in order
    HWND chosen = 0;
};

void Choose(HWND dlg, Choice* c) {
    LRESULT i = SendDlgItemMessage(dlg, kMdiSelectWindowList, LB_GETCURSEL, 0, 0);
    if (i < 0 || static_cast<size_t>(i) >= c->children.size())
        return; // nothing chosen: OK does nothing, as with an empty selection
    c->chosen = c->children[static_cast<size_t>(i)];
    EndDialog(dlg, IDOK);
}

// The dialog is modal: one choice is open at a time.
Choice* g_choice = nullptr;

LRESULT SelectWindowProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Choice* c = g_choice;
    switch (msg) {
    case WM_INITDIALOG: {
        if (!c)
            return TRUE;
        HWND active = 0;
        if (!c->children.empty())
            active = LOWORD(SendMessage(GetParent(c->children[0]), WM_MDIGETACTIVE, 0, 0));
        int sel = 0;
        for (size_t i = 0; i < c->children.size(); ++i) {
            char title[256] = {};
            GetWindowText(c->children[i], title, sizeof title);
            SendDlgItemMessage(dlg, kMdiSelectWindowList, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(title));
            if (c->children[i] == active)
                sel = static_cast<int>(i);
        }
        SendDlgItemMessage(dlg, kMdiSelectWindowList, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
        SetFocus(GetDlgItem(dlg, kMdiSelectWindowList));
        return FALSE; // the focus was set here
    }
    case WM_COMMAND:
        if (!c)
            return FALSE;
        if (LOWORD(wParam) == IDOK ||
            (LOWORD(wParam) == kMdiSelectWindowList && HIWORD(lParam) == LBN_DBLCLK)) {
            Choose(dlg, c);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

HWND ChooseChild(HWND frame, const std::vector<HWND>& children) {
    Choice c;
    for (HWND w : children)
        if (IsWindow(w) && IsWindowVisible(w))
            c.children.push_back(w);
    if (c.children.empty())
        return 0;
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = "Select Window";
    t.cx = 160;
    t.cy = 100;
    auto item = [](const char* cls, const char* text, int id, DWORD style, int x, int y, int cx,
                   int cy) {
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
    };
    t.items.push_back(item("LISTBOX", "", kMdiSelectWindowList,
                           WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 6, 148, 68));
    t.items.push_back(item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 80, 44, 14));
    t.items.push_back(
        item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 86, 80, 44, 14));
    Choice* outer = g_choice;
    g_choice = &c;
    int r = DialogBoxIndirectParam(0, &t, kMdiSelectWindowDialog, frame, SelectWindowProc, 0);
    g_choice = outer;
    return r == IDOK ? c.chosen : 0;
}

const bool g_hookSet = (SetMdiChooseChildHook(&ChooseChild), true);

} // namespace
} // namespace platform::dlg
