// The dialog manager: dialogs built from templates in dialog units, modal
// and modeless runs, the dialog keyboard interface, default colours and the
// helpers on a dialog's controls.
#include "platform/backend/headless.h"
#include "platform/dialog/internal.h"
#include "platform/user/modal.h"

#include "platform/menus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace platform::dlg {

namespace {

// What a dialog remembers from creation to WM_NCDESTROY. BuildDialog fills it, DialogWndProc hands
// it to the state table, which then owns it, and the functions here look it up again by handle
// after any call that can run foreign code, since the dialog may be gone by then.
struct DialogState : WindowState {
    HWND hwnd = 0;
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    // Set for dialogs that RunModal will drive. It keeps BuildDialog from showing them and tells
    // IsDialogMessage that the loop already calls the message filter.
    bool modal = false;
    // EndDialog sets this and the modal loop polls it; the window outlives the flag until RunModal
    // destroys it.
    bool ended = false;
    int result = 0;
    HWND owner = 0;
    // Holds just the windows that were enabled before, so that giving them back does not enable
    // one that somebody else had disabled.
    std::vector<HWND> disabled; // windows this dialog disabled while modal
    // The direct child to focus when the dialog becomes active again. It may be dead, hidden or
    // disabled by then, so RestoreFocus tests it.
    HWND lastFocus = 0;
    // Differs from defId while another push button has the focus and borrows the default look.
    HWND shownDefault = 0; // push button drawn as the default now
    int defId = 0;         // 0: no default push button
    HFONT font = 0;
    std::string name;
    HINSTANCE module = 0;
    bool chiseled = false;
    bool initialFocusPending = false; // the first focus could not be set while hidden
};

// Carries the new state from BuildDialog into the first messages of CreateWindowEx, which arrive
// before the handle is known to the caller. DialogWndProc empties it at once, so a dialog created
// from within a message handler can use it again.
DialogState* g_pending = nullptr;

// Returns null for a null handle, for a window without state and for a state whose hwnd is another
// window, so callers can pass any handle.
DialogState* FindDialog(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    auto* s = StateOf<DialogState>(hwnd);
    return s && s->hwnd == hwnd ? s : nullptr;
}

// Direct children only: the enumeration also reports grandchildren, such as the edit inside a
// combo box, and these are filtered out. Tab, group and mnemonic searches all rely on the order of
// this list.
std::vector<HWND> Children(HWND dlg) {
    std::vector<HWND> all;
    EnumChildWindows(
        dlg,
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> direct;
    for (HWND h : all)
        if (GetParent(h) == dlg)
            direct.push_back(h);
    return direct;
}

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

// A control that can take the focus: its own WS_VISIBLE bit counts, so that the first focus
// can be chosen before the dialog itself is shown.
bool Usable(HWND h) {
    return (StyleOf(h) & WS_VISIBLE) && IsWindowEnabled(h);
}

// Without a window the answer is 0, so callers can test the bits directly. msg lets a control
// decide by the key at hand; null asks in general.
LRESULT DlgCode(HWND h, MSG* msg) {
    return h ? SendMessage(h, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

// The control of the dialog that holds hwnd (hwnd itself or an ancestor below the dialog).
HWND ControlOf(HWND dlg, HWND hwnd) {
    while (hwnd && GetParent(hwnd) != dlg) {
        hwnd = GetParent(hwnd);
        if (hwnd == dlg)
            return 0;
    }
    return hwnd;
}

// Focus as the keyboard gives it: a control that can select text gets all of it selected, so that
// typing replaces the old content. SetFocus alone leaves the selection as it was.
void SetDlgFocus(HWND ctl) {
    if (!ctl)
        return;
    SetFocus(ctl);
    if (DlgCode(ctl, nullptr) & DLGC_HASSETSEL)
        SendMessage(ctl, EM_SETSEL, 0, -1);
}

// Prefers a usable tab stop. If the dialog has none, the first usable control that is not static
// will do, and 0 means there is nothing to focus.
HWND FirstTabItem(HWND dlg) {
    for (HWND h : Children(dlg))
        if ((StyleOf(h) & WS_TABSTOP) && Usable(h))
            return h;
    for (HWND h : Children(dlg))
        if (Usable(h) && !(DlgCode(h, nullptr) & DLGC_STATIC))
            return h;
    return 0;
}

void RestoreFocus(DialogState* s) {
    HWND f = s->lastFocus;
    if (!f || !IsWindow(f) || !IsChild(s->hwnd, f) || !Usable(f))
        f = FirstTabItem(s->hwnd);
    if (!f)
        return;
    // The first focus failed while the dialog was hidden, so this one stands in for it and selects
    // the text too. Later returns to the dialog keep the user's selection.
    if (s->initialFocusPending) {
        s->initialFocusPending = false;
        SetDlgFocus(f);
    } else {
        SetFocus(f);
    }
}

void SetButtonLook(HWND btn, bool isDefault) {
    if (!btn)
        return;
    LRESULT code = DlgCode(btn, nullptr);
    // Check boxes, radio buttons and other controls report neither bit and keep their style.
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return;
    bool now = (code & DLGC_DEFPUSHBUTTON) != 0;
    // The style is sent only on a change, which spares the button a needless redraw.
    if (now != isDefault)
        SendMessage(btn, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// The dialog is asked through its own window procedure, so its dialog procedure can supply a brush
// before the default applies.
HBRUSH DialogBrush(HWND dlg, HDC dc) {
    auto b = static_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLOR, dc, MAKELONG(dlg, CTLCOLOR_DLG)));
    return b ? b : DefaultColors(dlg, dc, CTLCOLOR_DLG, dlg);
}

// For these messages the dialog procedure's return value is the answer itself, such as a brush or
// a comparison result, so it must not be flattened to TRUE.
bool IsValueMessage(UINT msg) {
    return msg == WM_CTLCOLOR || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
           msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

LRESULT DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* s = FindDialog(hwnd);
    // WM_GETMINMAXINFO may come before WM_NCCREATE, so whichever message arrives first claims the
    // waiting state.
    if (!s && g_pending && (msg == WM_NCCREATE || msg == WM_GETMINMAXINFO || msg == WM_CREATE)) {
        DialogState* p = g_pending;
        g_pending = nullptr;
        p->hwnd = hwnd;
        // From here the state table owns the state, and BuildDialog sees g_pending empty and no
        // longer deletes it.
        std::unique_ptr<WindowState> own(p);
        SetState(hwnd, std::move(own));
        s = p;
    }
    // WM_NCCREATE goes straight to the default: a 0 from the dialog procedure means \"not
    // handled\", while a 0 answer to this message would stop the creation.
    if (s && s->proc && msg != WM_NCCREATE) {
        LRESULT r = s->proc(hwnd, msg, wParam, lParam);
        s = FindDialog(hwnd); // the procedure may have destroyed the dialog
        // Handled: value messages answer with the procedure's value, the rest with TRUE. The
        // dialog's own clean-up on WM_NCDESTROY runs whatever the procedure answers.
        if (r && msg != WM_NCDESTROY)
            return IsValueMessage(msg) ? r : TRUE;
    }
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

void RegisterOne(const char* name) {
    WNDCLASS wc;
    // The global class style lets dialogs created for any module instance find the class.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogWndProc;
    wc.cbWndExtra = 30;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// The first default push button in template order wins. Class names are compared in capitals, and
// the style by its type bits, so that other button flags do not get in the way. 0 stands for none.
int DefIdFromTemplate(const DialogTemplate& t) {
    for (const auto& it : t.items) {
        std::string c = it.className;
        for (auto& ch : c)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if ((c == "BUTTON" || c == "BORBTN") && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return it.id;
    }
    return 0;
}

std::string NameOf(const char* name) {
    if (!name)
        return {};
    // An integer resource has no text behind the pointer, so its number is written out: resource
    // 12 becomes \"#12\".
    if (IsIntResource(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

// Every enabled top-level window but the dialog, for task- and system-modal runs.
std::vector<HWND> TopLevelWindows() {
    // All top-level windows are collected here; DisableForModal skips the dialog itself and the
    // ones already disabled.
    std::vector<HWND> out;
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
    return out;
}

} // namespace

// Registers the standard dialog class and the kit's chiseled one.
void RegisterDialogWindowClasses() {
    if (!ClassExists("#32770"))
        RegisterOne("#32770");
    if (!ClassExists("BorDlg"))
        RegisterOne("BorDlg");
}

// The nearest dialog at or above hwnd decides, so a control reports the module its dialog was
// built for. Outside a dialog the window's own instance handle is used.
HINSTANCE ModuleOf(HWND hwnd) {
    for (HWND h = hwnd; h; h = GetParent(h))
        if (DialogState* s = FindDialog(h))
            return s->module;
    return static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
}

// Sets the text and background colours in dc and returns a brush to match. The stock brushes
// belong to the system; a brush from the dialog procedure stays that procedure's property.
HBRUSH DefaultColors(HWND dlg, HDC dc, WORD type, HWND ctl) {
    switch (type) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        SetTextColor(dc, kText);
        SetBkColor(dc, kWindow);
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    case CTLCOLOR_STATIC:
    case CTLCOLOR_BTN:
        // Labels and buttons sit on the dialog's own background, pattern aligned with it.
        if (dlg && FindDialog(dlg) && ctl && ctl != dlg) {
            SetTextColor(dc, kText);
            SetBkColor(dc, kFace);
            RECT r;
            GetWindowRect(ctl, &r);
            POINT p{r.left, r.top};
            ScreenToClient(dlg, &p);
            HBRUSH b =
                static_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLOR, dc, MAKELONG(dlg, CTLCOLOR_DLG)));
            if (b) {
                // Shifts an 8 by 8 pattern back by the control's position in the dialog. At x = 13
                // the origin is 3, as -13 % 8 is -5 and adding 8 gives 3, so the pattern continues
                // without a seam.
                SetBrushOrg(dc, ((-p.x) % 8 + 8) % 8, ((-p.y) % 8 + 8) % 8);
                // The dialog procedure may have set its own text colour while answering, so ours
                // is set again; its background colour is kept.
                SetTextColor(dc, kText);
                return b;
            }
        }
        SetTextColor(dc, kText);
        SetBkColor(dc, kFace);
        return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    default:
        SetTextColor(dc, kText);
        SetBkColor(dc, kFace);
        return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    }
}

// To be called when a control receives the focus. It records the control for RestoreFocus and
// moves the default look: a focused push button takes it, any other control gives it back to the
// defId button.
void ControlGotFocus(HWND ctl) {
    // The control of a dialog that holds ctl (an edit inside a combo box counts as the combo).
    HWND dlg = GetParent(ctl);
    while (dlg && !FindDialog(dlg)) {
        // A window that is neither a dialog nor a child ends the search, so owners further up are
        // not taken for the parent dialog.
        if (!(StyleOf(dlg) & WS_CHILD))
            return;
        ctl = dlg;
        dlg = GetParent(dlg);
    }
    DialogState* s = FindDialog(dlg);
    if (!s)
        return;
    s->lastFocus = ctl;
    LRESULT code = DlgCode(ctl, nullptr);
    HWND def = s->defId ? GetDlgItem(dlg, s->defId) : 0;
    HWND want = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? ctl : def;
    if (s->shownDefault != want) {
        // The remembered button may have been destroyed since.
        if (s->shownDefault && IsWindow(s->shownDefault))
            SetButtonLook(s->shownDefault, false);
        SetButtonLook(want, true);
        s->shownDefault = want;
    }
}

// Builds a dialog window with its controls and sends WM_INITDIALOG. Not shown yet.
HWND BuildDialog(HINSTANCE module, const DialogTemplate& t, const std::string& name, HWND owner,
                 DLGPROC proc, LPARAM param, bool modal) {
    RegisterDialogClasses();
    auto* s = new DialogState();
    s->proc = proc;
    s->param = param;
    s->modal = modal;
    s->owner = owner;
    s->font = DialogFont();
    s->name = name;
    s->module = module;
    s->defId = DefIdFromTemplate(t);

    std::string cls = "#32770";
    if (!t.className.empty() && CompareNoCase(t.className, "BorDlg") == 0) {
        cls = "BorDlg";
        s->chiseled = true;
    } else if (!t.className.empty() && ClassExists(t.className.c_str())) {
        cls = t.className;
    }

    // Created hidden whatever the template says, so that the user does not watch the controls
    // appear and change during WM_INITDIALOG. The template's wish is read again at the end.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD ex = t.exStyle;
    if (style & DS_MODALFRAME)
        ex |= WS_EX_DLGMODALFRAME;
    if (style & DS_SYSMODAL)
        ex |= WS_EX_TOPMOST;
    RECT client{0, 0, t.cx, t.cy};
    MapDialogRect(0, &client);
    HMENU menu = 0;
    if (!t.menu.empty() && !(style & WS_CHILD))
        menu = LoadMenu(module, t.menu.c_str());
    RECT win = client;
    // The template gives the client area, so caption, frame and menu are added around it. The menu
    // has to be loaded before, as its presence changes the height.
    AdjustWindowRectEx(&win, style, menu != 0, ex);
    int w = win.right - win.left, h = win.bottom - win.top;
    RECT pos{t.x, t.y, 0, 0};
    MapDialogRect(0, &pos);
    POINT at{pos.left, pos.top};
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Centres on a visible owner, else on the screen. An owner from x 100 to 500 and a dialog 200
    // wide give 100 + (400 - 200) / 2 = 200.
    if (style & DS_CENTER) {
        RECT o{0, 0, sw, sh};
        if (owner && IsWindowVisible(owner))
            GetWindowRect(owner, &o);
        at = POINT{o.left + (o.right - o.left - w) / 2, o.top + (o.bottom - o.top - h) / 2};
    } else if (!(style & DS_ABSALIGN) && owner && !(style & WS_CHILD)) {
        ClientToScreen(owner, &at);
    }
    if (!(style & WS_CHILD)) {
        // Keep the whole dialog on the screen.
        at.x = std::max(0, std::min(at.x, sw - w));
        at.y = std::max(0, std::min(at.y, sh - h));
    }

    g_pending = s;
    HWND dlg = CreateWindowEx(ex, cls.c_str(), t.caption.c_str(), style, at.x, at.y, w, h, owner,
                              menu, module, nullptr);
    // Still pending means no window took the state over, so it is deleted here. Once taken, it is
    // freed with the window.
    if (g_pending == s) { // the window never reached its procedure
        g_pending = nullptr;
        delete s;
        return 0;
    }
    if (!dlg)
        return 0;
    SendMessage(dlg, WM_SETFONT, s->font, FALSE);

    for (const auto& it : t.items) {
        if (!ClassExists(it.className.c_str()))
            continue; // a class nobody registered (a library that failed to load): left out
        RECT r{it.x, it.y, it.x + it.cx, it.y + it.cy};
        MapDialogRect(dlg, &r);
        // Whatever the template says, a control is a child of the dialog and not a popup.
        DWORD cs = (it.style | WS_CHILD) & ~WS_POPUP;
        HWND c = CreateWindowEx(it.exStyle, it.className.c_str(), it.text.c_str(), cs, r.left,
                                r.top, r.right - r.left, r.bottom - r.top, dlg,
                                static_cast<HMENU>(static_cast<WORD>(it.id)), module, nullptr);
        if (c)
            SendMessage(c, WM_SETFONT, s->font, FALSE);
        // Creating a control can send messages to the dialog procedure, which may destroy the
        // dialog. s would then point to freed memory, so the loop must stop.
        if (!IsWindow(dlg))
            return 0;
    }
    if (s->defId)
        s->shownDefault = GetDlgItem(dlg, s->defId);

    HWND first = FirstTabItem(dlg);
    LRESULT focus = SendMessage(dlg, WM_INITDIALOG, first, param);
    if (!IsWindow(dlg))
        return 0;
    // A nonzero answer leaves the focus to us; 0 says that the procedure has placed it itself.
    if (focus) {
        first = FirstTabItem(dlg); // the procedure may have hidden or disabled controls
        SetDlgFocus(first);
        // A hidden window may refuse the focus. The flag lets RestoreFocus repeat the attempt once
        // the dialog is shown.
        if (DialogState* d = FindDialog(dlg))
            d->initialFocusPending = first && GetFocus() != first;
    }
    if (!IsWindow(dlg))
        return 0;
    if ((t.style & WS_VISIBLE) && !modal) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }
    return dlg;
}

// Shows the dialog, runs the loop until EndDialog or destruction, then destroys the window. The
// result is the value given to EndDialog, or -1 if the dialog was already gone.
int RunModal(HWND dlg, int filterCode, ModalKind kind, const std::string& key) {
    DialogState* s = FindDialog(dlg);
    if (!s)
        return -1;
    ShowWindow(dlg, SW_SHOWNORMAL);
    if (s->lastFocus == 0 || !IsChild(dlg, GetFocus()))
        RestoreFocus(s);
    UpdateWindow(dlg);
    ModalLoop loop;
    loop.kind = kind;
    loop.key = key;
    loop.window = dlg;
    loop.filterCode = filterCode;
    // The closures hold the handle, not s, because the state can be freed while the loop runs. A
    // vanished dialog counts as done.
    loop.done = [dlg]() {
        DialogState* d = FindDialog(dlg);
        return !d || d->ended;
    };
    loop.preTranslate = [dlg](MSG& m) { return IsDialogMessage(dlg, &m) != 0; };
    if (kind == ModalKind::Dialog)
        loop.cancel = [dlg] { PostMessage(dlg, WM_CLOSE, 0, 0); };
    try {
        RunModalLoop(loop);
    } catch (...) {
        // A failing test's loop: leave no disabled owner and no dialog behind.
        if (DialogState* d = FindDialog(dlg)) {
            for (HWND h : d->disabled)
                if (IsWindow(h))
                    EnableWindow(h, TRUE);
            d->disabled.clear();
        }
        if (IsWindow(dlg))
            DestroyWindow(dlg);
        throw;
    }
    // Looked up again, as the loop may have outlived the old pointer.
    s = FindDialog(dlg);
    int result = s ? s->result : -1;
    if (s) {
        // Done before DestroyWindow, since a disabled owner could not take the activation and it
        // might pass to some other window. After EndDialog the list is already empty.
        for (HWND h : s->disabled)
            if (IsWindow(h))
                EnableWindow(h, TRUE);
        s->disabled.clear();
        if (s->owner && IsWindow(s->owner))
            SetActiveWindow(s->owner);
    }
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    return result;
}

// Disables the owner (or, task/system-modal, every top-level window) for a modal run.
void DisableForModal(HWND dlg, HWND owner, bool everyWindow) {
    DialogState* s = FindDialog(dlg);
    if (!s)
        return;
    std::vector<HWND> targets;
    if (everyWindow) {
        targets = TopLevelWindows();
    } else if (owner) {
        targets.push_back(owner);
    }
    for (HWND h : targets) {
        // Skipping disabled windows keeps the list to those this dialog has to give back, and
        // avoids a second entry for an owner disabled earlier.
        if (h == dlg || !IsWindowEnabled(h))
            continue;
        EnableWindow(h, FALSE);
        s->disabled.push_back(h);
    }
}

// Disabling just a child would leave the rest of its window open to input, so the owner is the
// top-level window around it.
HWND TopOwner(HWND owner) {
    while (owner && (StyleOf(owner) & WS_CHILD))
        owner = GetParent(owner);
    return owner;
}

} // namespace platform::dlg

using namespace platform::dlg;

// ---------------------------------------------------------------------------

LRESULT DefDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null for a window of a class that calls this without being one of our dialogs; each case
    // below that uses s tests it.
    DialogState* s = FindDialog(hdlg);
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC dc = static_cast<HDC>(wParam);
        HBRUSH b = DialogBrush(hdlg, dc);
        // Anchors a pattern brush at the client corner, the same origin that DefaultColors
        // computes for the controls.
        SetBrushOrg(dc, 0, 0);
        RECT r;
        GetClientRect(hdlg, &r);
        FillRect(dc, &r, b);
        if (s && s->chiseled)
            Frame(dc, r, kHilite, kShadow);
        return 1;
    }
    case WM_CTLCOLOR:
        return DefaultColors(hdlg, static_cast<HDC>(wParam), HIWORD(lParam),
                             static_cast<HWND>(LOWORD(lParam)));
    // Closing only asks: it becomes an IDCANCEL command, and the dialog procedure decides whether
    // to end. A disabled Cancel button blocks it, while a dialog without one still gets the
    // command.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hdlg, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            SendMessage(hdlg, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
        return 0;
    }
    case WM_ACTIVATE:
        if (s) {
            // On losing activation the focused control is noted, a nested edit as its combo box.
            // On gaining it the focus is restored unless it is already inside, for instance after
            // a click on a control.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(hdlg, f))
                    s->lastFocus = ControlOf(hdlg, f);
            } else if (!IsChild(hdlg, GetFocus())) {
                RestoreFocus(s);
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (s)
            RestoreFocus(s);
        return 0;
    case WM_SETFONT:
        if (s)
            s->font = static_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return s ? s->font : 0;
    case DM_GETDEFID:
        if (s && s->defId)
            return MAKELONG(static_cast<WORD>(s->defId), DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (s) {
            // The old button must be looked up before defId is overwritten, or its default look
            // could not be taken away.
            HWND old = s->defId ? GetDlgItem(hdlg, s->defId) : 0;
            s->defId = static_cast<int>(wParam);
            HWND now = GetDlgItem(hdlg, s->defId);
            if (old != now) {
                SetButtonLook(old, false);
                SetButtonLook(now, true);
                s->shownDefault = now;
            }
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word says that wParam is the control itself. Otherwise wParam gives the
        // direction, nonzero meaning backwards.
        if (LOWORD(lParam))
            target = static_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hdlg, GetFocus(), wParam != 0);
        SetDlgFocus(target);
        return 0;
    }
    case WM_NCDESTROY: {
        // A dialog destroyed instead of ended gives back the windows it disabled.
        if (s) {
            for (HWND h : s->disabled)
                if (IsWindow(h))
                    EnableWindow(h, TRUE);
            s->disabled.clear();
        }
        LRESULT r = DefWindowProc(hdlg, msg, wParam, lParam);
        // Last, because this frees s; nothing after it may use the state.
        DropState(hdlg);
        return r;
    }
    default:
        return DefWindowProc(hdlg, msg, wParam, lParam);
    }
}

HWND CreateDialogIndirectParam(HINSTANCE module, const platform::DialogTemplate* tmpl,
                               const char* name, HWND owner, DLGPROC proc, LPARAM param) {
    if (!tmpl)
        return 0;
    return BuildDialog(module, *tmpl, name ? name : "", owner, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
    const platform::DialogTemplate* t = platform::FindDialogTemplate(module, templateName);
    if (!t)
        return 0;
    return BuildDialog(module, *t, NameOf(templateName), owner, proc, param, false);
}

HWND CreateDialog(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(module, templateName, owner, proc, 0);
}

// The blocking run. -1 reports that no dialog came up or that it was destroyed from outside;
// otherwise the value is the one passed to EndDialog.
int DialogBoxIndirectParam(HINSTANCE module, const platform::DialogTemplate* tmpl, const char* name,
                           HWND owner, DLGPROC proc, LPARAM param) {
    if (!tmpl)
        return -1;
    owner = TopOwner(owner);
    // The owner is disabled before the dialog exists, as WM_INITDIALOG may already run loops.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    std::string key = name ? name : "";
    HWND dlg = BuildDialog(module, *tmpl, key, owner, proc, param, true);
    DialogState* s = FindDialog(dlg);
    // Covers both a failed creation and a dialog destroyed during WM_INITDIALOG. The owner is in
    // no list yet, so it has to be enabled here.
    if (!s) {
        if (ownerWasEnabled && IsWindow(owner))
            EnableWindow(owner, TRUE);
        return -1;
    }
    // Entered into the list only if this call disabled it, so an owner that was disabled before
    // stays that way.
    if (ownerWasEnabled)
        s->disabled.push_back(owner);
    if (tmpl->style & DS_SYSMODAL)
        DisableForModal(dlg, owner, true);
    if (s->ended) { // ended during WM_INITDIALOG
        int r = s->result;
        // EndDialog ran before the owner was in the list and could not enable it, so that happens
        // here. The dialog is destroyed without having been run in the loop.
        for (HWND h : s->disabled)
            if (IsWindow(h))
                EnableWindow(h, TRUE);
        s->disabled.clear();
        DestroyWindow(dlg);
        return r;
    }
    return RunModal(dlg, MSGF_DIALOGBOX, platform::ModalKind::Dialog, key);
}

int DialogBoxParam(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc,
                   LPARAM param) {
    const platform::DialogTemplate* t = platform::FindDialogTemplate(module, templateName);
    if (!t)
        return -1;
    return DialogBoxIndirectParam(module, t, NameOf(templateName).c_str(), owner, proc, param);
}

int DialogBox(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(module, templateName, owner, proc, 0);
}

// Ends the run without destroying the window: it stores the result, enables the disabled windows
// and hides the dialog. For a modal dialog RunModal notices the flag, activates the owner and
// destroys the window. FALSE means that hdlg is no dialog.
BOOL EndDialog(HWND hdlg, int result) {
    DialogState* s = FindDialog(hdlg);
    if (!s)
        return FALSE;
    s->ended = true;
    s->result = result;
    // The owner comes back before the dialog goes, so that it gets the activation.
    for (HWND h : s->disabled)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
    s->disabled.clear();
    ShowWindow(hdlg, SW_HIDE);
    if (!s->modal && s->owner && IsWindow(s->owner))
        SetActiveWindow(s->owner);
    return TRUE;
}

// Converts dialog units to pixels with the fixed base units; the window is not consulted.
// Multiplying before dividing keeps precision: with a base of 7, 3 units give 21 / 4 = 5, whereas
// 7 / 4 * 3 would give 3.
void MapDialogRect(HWND, RECT* rect) {
    if (!rect)
        return;
    rect->left = rect->left * kBaseX / 4;
    rect->right = rect->right * kBaseX / 4;
    rect->top = rect->top * kBaseY / 8;
    rect->bottom = rect->bottom * kBaseY / 8;
}

LONG GetDialogBaseUnits() {
    return static_cast<LONG>(MAKELONG(kBaseX, kBaseY));
}

// ---------------------------------------------------------------------------
// The keyboard interface

namespace {

// Finds the control whose caption marks ch and activates it. The search starts after the focused
// control and wraps, so repeated presses walk through controls sharing a letter. With four
// children and the focus on index 2 the order is 3, 0, 1, 2.
bool HandleMnemonic(HWND dlg, char32_t ch) {
    ch = FoldCase(ch);
    if (ch == 0)
        return false;
    std::vector<HWND> kids = Children(dlg);
    HWND focus = ControlOf(dlg, GetFocus());
    size_t start = 0;
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == focus)
            start = i + 1;
    for (size_t k = 0; k < kids.size(); ++k) {
        HWND h = kids[(start + k) % kids.size()];
        if (!Usable(h))
            continue;
        LRESULT code = DlgCode(h, nullptr);
        bool isStatic = (code & DLGC_STATIC) != 0;
        if (!isStatic && !(code & DLGC_BUTTON))
            continue;
        // In a label with SS_NOPREFIX an & is plain text and marks no key.
        bool prefix = !(isStatic && (StyleOf(h) & SS_NOPREFIX) && !(code & DLGC_BUTTON));
        Mnemonic m = ParseMnemonic(WindowTextOf(h), prefix);
        if (m.key != ch)
            continue;
        if (isStatic) {
            // A label gives the focus to the next control that takes it.
            size_t idx = (start + k) % kids.size();
            for (size_t j = 1; j < kids.size(); ++j) {
                HWND n = kids[(idx + j) % kids.size()];
                if (Usable(n) && !(DlgCode(n, nullptr) & DLGC_STATIC)) {
                    SetDlgFocus(n);
                    break;
                }
            }
        } else {
            // A push button is clicked without taking the focus; check boxes and radio buttons
            // take it first.
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                SetFocus(h);
            SendMessage(h, BM_CLICK, 0, 0);
        }
        return true;
    }
    return false;
}

// A disabled button beeps and sends nothing. If no control has this id the command is sent all the
// same, so Enter and Escape work in dialogs without OK or Cancel buttons.
void PressButton(HWND dlg, int id) {
    HWND btn = GetDlgItem(dlg, id);
    if (btn && !IsWindowEnabled(btn)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(btn, BN_CLICKED));
}

} // namespace

// TRUE means the message was consumed, either as a dialog key or by being dispatched here, so the
// caller must not dispatch it again. FALSE leaves a message for another window to the caller.
BOOL IsDialogMessage(HWND hdlg, MSG* msg) {
    if (!msg || !hdlg || !IsWindow(hdlg))
        return FALSE;
    if (msg->hwnd != hdlg && !IsChild(hdlg, msg->hwnd))
        return FALSE;
    DialogState* s = FindDialog(hdlg);
    // A modeless dialog's messages reach the message filter here; modal loops call it themselves.
    if (!(s && s->modal) && CallMsgFilter(msg, MSGF_DIALOGBOX))
        return TRUE;

    HWND focus = GetFocus();
    // A focus outside the dialog counts as none: the key codes are then 0 and the searches start
    // from the beginning.
    if (focus && !IsChild(hdlg, focus))
        focus = 0;
    switch (msg->message) {
    case WM_KEYDOWN: {
        // The control sees the message itself and can claim single keys. A claimed key leaves the
        // switch and is dispatched normally.
        LRESULT code = DlgCode(focus, msg);
        if (code & DLGC_WANTALLKEYS)
            break;
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            SetDlgFocus(GetNextDlgTabItem(hdlg, ControlOf(hdlg, focus), shift));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND cur = ControlOf(hdlg, focus);
            HWND next = GetNextDlgGroupItem(hdlg, cur, back);
            if (next && next != cur) {
                SetDlgFocus(next);
                // Moving onto a radio button by arrow also selects it, as a click would.
                if (DlgCode(next, nullptr) & DLGC_RADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // Enter presses the focused push button, else the default button, else IDOK.
            int id = IDOK;
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                id = GetDlgCtrlID(ControlOf(hdlg, focus));
            else if (s && s->defId)
                id = s->defId;
            PressButton(hdlg, id);
            return TRUE;
        }
        case VK_ESCAPE:
            PressButton(hdlg, IDCANCEL);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = DlgCode(focus, msg);
        // An edit field wants its characters, so plain letters are typed there. The WM_SYSCHAR
        // case has no such test, so Alt with a letter works from any control.
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        if (HandleMnemonic(hdlg, Cp1252ToUnicode(static_cast<unsigned>(msg->wParam))))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        if (HandleMnemonic(hdlg, Cp1252ToUnicode(static_cast<unsigned>(msg->wParam))))
            return TRUE;
        break;
    default:
        break;
    }
    // Reached only by keys the dialog did not use. As a consumed WM_KEYDOWN is not translated, it
    // leaves no WM_CHAR behind.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND hdlg, HWND ctl, BOOL previous) {
    std::vector<HWND> kids = Children(hdlg);
    if (kids.empty())
        return 0;
    int n = static_cast<int>(kids.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[static_cast<size_t>(i)] == ctl)
            at = i;
    // An unknown ctl starts just outside the list, so the first probe is the first child going
    // forward and the last one going back.
    if (at < 0)
        at = previous ? 0 : n - 1;
    // k runs up to n, so ctl itself is tried last. With four children, going back from 0 gives (-1
    // % 4 + 4) % 4 = 3.
    for (int k = 1; k <= n; ++k) {
        int i = previous ? ((at - k) % n + n) % n : (at + k) % n;
        HWND h = kids[static_cast<size_t>(i)];
        if ((StyleOf(h) & WS_TABSTOP) && Usable(h))
            return h;
    }
    return ctl;
}

HWND GetNextDlgGroupItem(HWND hdlg, HWND ctl, BOOL previous) {
    std::vector<HWND> kids = Children(hdlg);
    int n = static_cast<int>(kids.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[static_cast<size_t>(i)] == ctl)
            at = i;
    if (at < 0)
        return ctl;
    // The group runs from the last WS_GROUP control at or before ctl to the next one.
    int first = at;
    while (first > 0 && !(StyleOf(kids[static_cast<size_t>(first)]) & WS_GROUP))
        --first;
    int last = at;
    while (last + 1 < n && !(StyleOf(kids[static_cast<size_t>(last + 1)]) & WS_GROUP))
        ++last;
    int size = last - first + 1;
    // Wraps inside the group and leaves out ctl. In a group of indices 2 to 4, moving on from 4
    // gives offset (2 + 1) % 3 = 0, which is index 2. WS_TABSTOP is not required here.
    for (int k = 1; k < size; ++k) {
        int off = at - first;
        int i = first + (previous ? ((off - k) % size + size) % size : (off + k) % size);
        HWND h = kids[static_cast<size_t>(i)];
        if (Usable(h) && !(DlgCode(h, nullptr) & DLGC_STATIC))
            return h;
    }
    return ctl;
}

// ---------------------------------------------------------------------------
// Helpers on controls

BOOL SetDlgItemText(HWND hdlg, int id, const char* text) {
    HWND c = GetDlgItem(hdlg, id);
    return c ? SetWindowText(c, text ? text : "") : FALSE;
}

int GetDlgItemText(HWND hdlg, int id, char* buffer, int size) {
    // Emptied first, so the buffer holds a valid string even if the control does not exist.
    if (buffer && size > 0)
        buffer[0] = '\0';
    HWND c = GetDlgItem(hdlg, id);
    if (!c || !buffer || size <= 0)
        return 0;
    return GetWindowText(c, buffer, size);
}

void SetDlgItemInt(HWND hdlg, int id, UINT value, BOOL isSigned) {
    char buf[24];
    if (isSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        std::snprintf(buf, sizeof buf, "%u", value);
    SetDlgItemText(hdlg, id, buf);
}

// Accepts blanks, a sign, digits and blanks, and nothing else: \"12a\" fails. 0 is also a valid
// number, so translated is what tells success from failure. A signed \" -42 \" returns 4294967254,
// which is -42 once cast to int.
UINT GetDlgItemInt(HWND hdlg, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    char buf[64];
    if (GetDlgItemText(hdlg, id, buf, sizeof buf) <= 0)
        return 0;
    const char* p = buf;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = false;
    // For unsigned reading a minus is not skipped, so the digit test below rejects the text.
    if (*p == '-' && isSigned) {
        neg = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    unsigned long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Tested after every digit, so v stays small enough that the next step cannot overflow its
        // 64 bits.
        if (v > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return 0;
    if (isSigned) {
        long long sv = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
        // The two ends differ: -2147483648 passes while 2147483648 does not.
        if (sv < INT32_MIN || sv > INT32_MAX)
            return 0;
        if (translated)
            *translated = TRUE;
        return static_cast<UINT>(static_cast<int>(sv));
    }
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(v);
}

void CheckDlgButton(HWND hdlg, int id, UINT check) {
    if (HWND c = GetDlgItem(hdlg, id))
        SendMessage(c, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND hdlg, int id) {
    HWND c = GetDlgItem(hdlg, id);
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends are included, and ids without a control are passed over. A check outside the range
// clears the whole group.
void CheckRadioButton(HWND hdlg, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        CheckDlgButton(hdlg, id, id == check ? 1 : 0);
}

LRESULT SendDlgItemMessage(HWND hdlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(hdlg, id);
    // 0 can be the control's answer or the sign that it does not exist.
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

namespace platform::test {
RECT DlgItemScreenRect(HWND hdlg, int id) {
    RECT r{};
    if (HWND c = GetDlgItem(hdlg, id))
        GetWindowRect(c, &r);
    return r;
}

// Clicks the middle of the control in screen coordinates. The result says that the control exists,
// not that the click had an effect.
bool ClickDlgItem(HWND hdlg, int id) {
    if (!GetDlgItem(hdlg, id))
        return false;
    RECT r = DlgItemScreenRect(hdlg, id);
    headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}
} // namespace platform::test

// Used by the message box.
namespace platform::dlg {
HWND BuildDialogForBox(HINSTANCE module, const DialogTemplate& t, const std::string& name,
                       HWND owner, DLGPROC proc, LPARAM param) {
    // Built as modal, so it stays hidden until RunBox shows it. Unlike DialogBoxIndirectParam,
    // this leaves the owner enabled.
    return BuildDialog(module, t, name, owner, proc, param, true);
}
int RunBox(HWND dlg, HWND owner, bool everyWindow, const std::string& text) {
    DialogState* s = FindDialog(dlg);
    if (!s)
        return -1;
    // With everyWindow the owner is left to DisableForModal, which finds it among the top-level
    // windows. Either way it lands in the list that EndDialog gives back.
    if (owner && IsWindowEnabled(owner) && !everyWindow) {
        EnableWindow(owner, FALSE);
        s->disabled.push_back(owner);
    }
    if (everyWindow)
        DisableForModal(dlg, owner, true);
    return RunModal(dlg, MSGF_MESSAGEBOX, platform::ModalKind::MessageBox, text);
}
HWND TopLevelOwner(HWND owner) {
    return TopOwner(owner);
}
} // namespace platform::dlg
