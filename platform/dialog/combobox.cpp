// Combo boxes: a drop-down list, an edit field with a list that drops down
// below it, or an edit field over a list always shown (simple), sorted or
// owner-drawn, with the CB_ messages and notifications.
#include "platform/dialog/internal.h"
#include "platform/dialog/listbox.h"

#include <algorithm>

namespace platform::dlg {
namespace {

// A window procedure, ComboProc, turns each message into a call on one of the handlers, which work
// on a ComboState attached to the window. The items and the selection live in a separate list
// window, so the item messages are passed on to it, and the field or edit is brought into line
// with the list afterwards. User changes come back through ComboListNotify, ComboListDone or
// WM_COMMAND and are compared with the last reported selection before the parent is told.
// Notifications run the parent's code, which may destroy the combo, so handlers read the state
// again or test IsWindow before going on.
constexpr int kEditId = 1001;

// State of one combo, created in OnNcCreate. The flags mark work in progress, so that messages the
// combo causes itself are not taken for the user's or the program's.
struct ComboState : WindowState {
    HWND list = 0;
    HWND edit = 0;
    // The edit's own procedure, saved before EditSubclass replaces it. While it is null,
    // EditSubclass falls back to DefWindowProc.
    WNDPROC editProc = nullptr;
    bool dropped = false;
    bool focus = false;
    // Set around the combo's own SetWindowText calls. The edit reports those changes as it does
    // typing, and OnCommand drops the reports while this is set.
    bool settingText = false;
    // Set around the combo's own SetWindowPos calls, so that OnSize does not take the field's
    // height for a new dropped height.
    bool sizing = false;
    // Height of the closed control: the item height plus 8 pixels of frame and margin.
    int fieldHeight = 24;
    // Height of field and list together, so the room for the list is this minus fieldHeight.
    int droppedHeight = 100;
    // Selection when the list opened, put back when the list is closed without commit.
    int selAtDrop = -1;
    // Selection the program already knows of. CBN_SELCHANGE goes out when the list's selection
    // differs from it, and changes made by the program store it silently.
    int notifiedSel = -1;
    HFONT font = 0;
};

DWORD Style(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}
// The low two style bits hold a number, not separate flags: simple is 1, drop-down 2 and drop-down
// list 3. The whole value must be compared, because testing one bit would also match the drop-down
// list.
bool DropList(HWND h) {
    return (Style(h) & 0x3) == CBS_DROPDOWNLIST;
}
bool Simple(HWND h) {
    return (Style(h) & 0x3) == CBS_SIMPLE;
}
// Width of the edit inside the field: a simple combo has no button.
int EditWidth(HWND h, int width) {
    // The 6 is the 3-pixel margin on either side, matching the edit's x position of 3. A simple
    // combo 100 wide gets an edit of 94, and the lower limit of 1 keeps a very narrow combo from
    // giving a zero or negative width.
    return std::max(1, width - 6 - (Simple(h) ? 0 : kBarSize));
}
bool OwnerDraw(HWND h) {
    return (Style(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}
// An owner-drawn combo without CBS_HASSTRINGS keeps plain values for its items, so no text may be
// read from them or shown in the edit.
bool HasStrings(HWND h) {
    return !OwnerDraw(h) || (Style(h) & CBS_HASSTRINGS);
}

ComboState* StateOfCombo(HWND h) {
    return StateOf<ComboState>(h);
}

// The list holds the real selection; this asks for it each time and gives -1 when nothing is
// selected.
int Cur(ComboState* s) {
    return static_cast<int>(SendMessage(s->list, LB_GETCURSEL, 0, 0));
}

// Gives an empty string when the list reports an error for the index, as it does for one out of
// range.
std::string ItemText(ComboState* s, int i) {
    LRESULT n = SendMessage(s->list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0)
        return {};
    // The room beyond the text is for the closing null and for a list without strings, which
    // writes an item's value rather than characters. With 8-byte pointers a text of 5 bytes gets a
    // buffer of 14, cut back to 5 below.
    std::string t(static_cast<size_t>(n) + sizeof(uintptr_t) + 1, '\0');
    SendMessage(s->list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<size_t>(n));
    return t;
}

// In client coordinates, 2 pixels in from the top, right and bottom edges. OnLButtonDown uses the
// same rectangle for its hit test, so the drawing and the click area stay together.
RECT ButtonRect(HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    return RECT{rc.right - 2 - kBarSize, rc.top + 2, rc.right - 2, rc.bottom - 2};
}

void Redraw(HWND h) {
    InvalidateRect(h, nullptr, FALSE);
    PaintNowUnlessParentPending(h);
}

// The field shows the selection: the edit's text, or the drop-down list's own field.
void ShowSelection(HWND h, ComboState* s) {
    int i = Cur(s);
    if (s->edit && HasStrings(h)) {
        // Without the flag this text would come back as an edit change: the parent would get
        // CBN_EDITCHANGE, and in a simple combo SelectTyped would search again and could move the
        // selection just shown.
        s->settingText = true;
        SetWindowText(s->edit, i >= 0 ? ItemText(s, i).c_str() : "");
        // Selects the whole text, so that the next typed character replaces it.
        SendMessage(s->edit, EM_SETSEL, 0, -1);
        s->settingText = false;
    }
    Redraw(h);
}

// Draws the frame, the button and, for a drop-down list, the selected item. In the other kinds the
// text is the edit window's own work, so only the background is filled here.
void PaintField(HWND h, ComboState* s, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DialogFont());
    HBRUSH bk = ControlColors(h, dc, CTLCOLOR_EDIT);
    // Read after ControlColors, so that a text colour which that call leaves in the device context
    // is the one used below.
    COLORREF textColor = GetTextColor(dc);
    RECT in = rc;
    SunkenBorder(dc, &in);
    if (Simple(h)) {
        // The field only; the list below paints itself.
        RECT top{rc.left, rc.top, rc.right, rc.top + s->fieldHeight};
        SunkenBorder(dc, &top);
        FillRect(dc, &top, bk);
        SelectObject(dc, oldFont);
        return;
    }
    RECT b = ButtonRect(h);
    RECT field{in.left, in.top, b.left, in.bottom};
    FillRect(dc, &field, bk);
    RaisedBox(dc, b, s->dropped);
    Arrow(dc, RECT{b.left + (s->dropped ? 1 : 0), b.top + (s->dropped ? 1 : 0), b.right, b.bottom},
          1, IsWindowEnabled(h) ? kDark : kShadow);
    // Only this kind has no edit, so the field must draw the selection itself.
    if (DropList(h)) {
        int i = Cur(s);
        RECT f{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
        if (OwnerDraw(h)) {
            DRAWITEMSTRUCT di;
            di.CtlType = ODT_COMBOBOX;
            di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
            // With no selection the index -1 becomes the largest UINT, the usual mark for no item,
            // and itemData is 0.
            di.itemID = static_cast<UINT>(i);
            di.itemAction = ODA_DRAWENTIRE;
            // ODS_COMBOBOXEDIT lets the owner tell the field from a row of the list. The field is
            // marked selected only while the list is closed; once it is open, the highlight
            // belongs to the list.
            di.itemState = ODS_COMBOBOXEDIT |
                           (s->focus && !s->dropped ? ODS_SELECTED | ODS_FOCUS : 0) |
                           (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
            di.hwndItem = h;
            di.hDC = dc;
            di.rcItem = f;
            di.itemData = i >= 0 ? static_cast<uintptr_t>(SendMessage(s->list, LB_GETITEMDATA,
                                                                      static_cast<WPARAM>(i), 0))
                                 : 0;
            if (HWND owner = GetParent(h))
                SendMessage(owner, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        } else {
            std::string t = i >= 0 ? ItemText(s, i) : std::string();
            // Centres the line: in a field 20 pixels high, a line of 16 starts 2 pixels down.
            int y = f.top + (f.bottom - f.top - LineHeight(dc)) / 2;
            bool hot = s->focus && !s->dropped;
            if (hot) {
                Fill(dc, f, kSelBack);
                DrawFocusRect(dc, f);
            }
            // Disabled wins over highlighted, so a disabled field has grey text even if it still
            // holds the focus.
            COLORREF c = !IsWindowEnabled(h) ? kGrayText : hot ? kSelText : textColor;
            // The clip is needed only for the text, which may be wider than the field; saving and
            // restoring the context removes it again.
            SaveDC(dc);
            IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
            DrawLine(dc, f.left + 2, y, t, c);
            RestoreDC(dc, -1);
        }
    }
    SelectObject(dc, oldFont);
}

// Hides the list and settles the selection. With commit the current item stays; without it the one
// from the time of opening returns. Does nothing when the list is not open, so callers need not
// check.
void Close(HWND h, ComboState* s, bool commit) {
    if (!s->dropped)
        return;
    // Cleared before anything else, because releasing the capture and hiding the list can send
    // messages that lead back here; the nested call then returns at once.
    s->dropped = false;
    if (GetCapture() == s->list)
        ReleaseCapture();
    ShowWindow(s->list, SW_HIDE);
    if (!commit && Cur(s) != s->selAtDrop) {
        SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(s->selAtDrop), 0);
    }
    int now = Cur(s);
    // Also covers a cancel after reported moves. If the list opened at 2 and the move to 4 was
    // reported, Escape puts 2 back; 2 differs from notifiedSel 4, so the program is told again and
    // ends with the right item.
    if (now != s->notifiedSel) {
        s->notifiedSel = now;
        // Shown before the notification, so a handler that reads the combo's text gets the new
        // item.
        ShowSelection(h, s);
        Notify(h, CBN_SELCHANGE);
    }
    // The CBN_SELCHANGE handler may have destroyed the combo, and its state with it.
    if (!IsWindow(h))
        return;
    Redraw(h);
    Notify(h, CBN_CLOSEUP);
}

// Opens the list under the field, or above it when there is no room. A simple combo has its list
// in view already and a disabled one must not open, so both are turned away.
void Drop(HWND h, ComboState* s) {
    if (s->dropped || !IsWindowEnabled(h) || Simple(h))
        return;
    // Sent before the list is measured, so that the program can fill it or change the selection in
    // its handler. For the same reason the state and the selection are read afterwards.
    Notify(h, CBN_DROPDOWN);
    s = StateOfCombo(h);
    if (!s)
        return;
    s->selAtDrop = s->notifiedSel = Cur(s);
    RECT wr;
    GetWindowRect(h, &wr);
    // A dropped height of 100 with a field of 24 leaves at most 76 for the list. The lower limit
    // of 24 applies when the program gave little or no extra height.
    int maxH = std::max(s->droppedHeight - s->fieldHeight, 24);
    int height = ComboListPreferredHeight(s->list, maxH);
    int y = wr.bottom;
    // On a screen 600 high, a field from 536 to 560 with a list of 80 would end at 640, so the
    // list goes above, at 456. The limit of 0 keeps its top on the screen.
    if (y + height > GetSystemMetrics(SM_CYSCREEN))
        y = std::max<LONG>(0, wr.top - height);
    SetWindowPos(s->list, HWND_TOPMOST, wr.left, y, wr.right - wr.left, height, SWP_NOACTIVATE);
    // Shown without activation, here and in SetWindowPos, so that the dialog stays active and the
    // keyboard focus stays in the field.
    ShowWindow(s->list, SW_SHOWNA);
    int i = Cur(s);
    if (i >= 0)
        SendMessage(s->list, LB_SETCARETINDEX, static_cast<WPARAM>(i), 0);
    s->dropped = true;
    ComboListSetFirstUp(s->list);
    // With the capture the list also receives clicks outside its own window. Close releases it.
    SetCapture(s->list);
    Redraw(h);
    UpdateWindow(s->list);
}

// Keys of the field (or of the edit inside it). True when taken.
bool FieldKey(HWND h, ComboState* s, UINT msg, WPARAM vk) {
    bool alt = msg == WM_SYSKEYDOWN;
    // These keys open and close the list; closing this way keeps the item currently selected.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (s->dropped)
            Close(h, s, true);
        else
            Drop(h, s);
        return true;
    }
    // Other keys held with Alt go on to the default handling, which serves menus and mnemonics.
    if (msg != WM_KEYDOWN)
        return false;
    // Taken only while the list is open. With it closed, Enter and Escape are left to the caller.
    if (s->dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        Close(h, s, vk == VK_RETURN);
        return true;
    }
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // The list moves its selection even while hidden, so the arrows also step through the
        // items of a closed combo.
        SendMessage(s->list, WM_KEYDOWN, vk, 0);
        return true;
    case VK_HOME:
    case VK_END:
        if (s->edit)
            return false; // the edit's own Home and End
        SendMessage(s->list, WM_KEYDOWN, vk, 0);
        return true;
    default:
        return false;
    }
}

// A simple combo's list follows what the user types: the first item that starts with it.
void SelectTyped(HWND h, ComboState* s) {
    if (!Simple(h) || !HasStrings(h))
        return;
    char text[256] = {};
    // At most 255 characters are read, followed by the closing null.
    GetWindowText(s->edit, text, sizeof text);
    LRESULT i = -1;
    if (text[0])
        i = SendMessage(s->list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text));
    // No match, or an empty field, clears the selection.
    SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(i < 0 ? -1 : i), 0);
    // Recorded without CBN_SELCHANGE, because the user typed and did not pick an item; the parent
    // gets CBN_EDITCHANGE from OnCommand.
    s->notifiedSel = Cur(s);
}

// Sees the edit's messages first, so that the combo's keys work while the edit has the focus. The
// rest goes to the edit's own procedure.
LRESULT EditSubclass(HWND e, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetParent(e);
    ComboState* s = StateOfCombo(h);
    if (!s || !s->editProc)
        return DefWindowProc(e, msg, wParam, lParam);
    // Copied before FieldKey runs, because its notifications can destroy the combo and the state
    // that s points to.
    WNDPROC orig = s->editProc;
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && FieldKey(h, s, msg, wParam))
        return 0;
    if (msg == WM_GETDLGCODE) {
        LRESULT code = CallWindowProc(orig, e, msg, wParam, lParam);
        // While the list is open, Enter and Escape must reach FieldKey and not press the dialog's
        // default or cancel button.
        return s->dropped ? code | DLGC_WANTALLKEYS : code;
    }
    return CallWindowProc(orig, e, msg, wParam, lParam);
}

// Works out the field height, creates the list and then the edit, and finally shrinks the window
// to the field. The height given at creation is remembered as the dropped height.
LRESULT OnCreate(HWND h, ComboState* s, LPARAM lParam) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    DWORD st = Style(h);
    s->droppedHeight = cs ? cs->cy : 100;
    int width = cs ? cs->cx : 100;
    // The field's height: the font's line, or the owner's answer for the field item.
    int itemHeight = kBaseY;
    if (st & CBS_OWNERDRAWVARIABLE) {
        MEASUREITEMSTRUCT m;
        m.CtlType = ODT_COMBOBOX;
        m.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        // Item -1 asks the owner about the field and not about a row.
        m.itemID = static_cast<UINT>(-1);
        m.itemWidth = static_cast<UINT>(width);
        m.itemHeight = static_cast<UINT>(itemHeight);
        if (HWND owner = GetParent(h))
            SendMessage(owner, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
        // An owner's answer of 20 gives a field of 28. The limits keep a wild answer from making
        // the field vanish or fill the screen.
        itemHeight = std::clamp(static_cast<int>(m.itemHeight), 1, 255);
    }
    s->fieldHeight = itemHeight + 8;
    bool simple = Simple(h);
    // A simple combo's list is its child, always shown below the field.
    DWORD ls = (simple ? WS_CHILD | WS_VISIBLE | WS_BORDER : WS_POPUP) | WS_VSCROLL | LBS_NOTIFY;
    if (st & CBS_SORT)
        ls |= LBS_SORT;
    if (st & CBS_OWNERDRAWFIXED)
        ls |= LBS_OWNERDRAWFIXED;
    if (st & CBS_OWNERDRAWVARIABLE)
        ls |= LBS_OWNERDRAWVARIABLE;
    if (st & CBS_HASSTRINGS)
        ls |= LBS_HASSTRINGS;
    // A popup needs a top-level owner, so this climbs past the child windows. A combo that is not
    // a child serves as the owner itself.
    HWND top = h;
    while (top && (Style(top) & WS_CHILD))
        top = GetParent(top);
    int listHeight = std::max(1, s->droppedHeight - s->fieldHeight);
    // The simple list has the combo as parent and reports through WM_COMMAND. The popup has
    // another owner, so it is handed the combo's handle as its creation parameter.
    s->list =
        simple ? CreateWindowEx(0, "ComboLBox", "", ls, 0, s->fieldHeight, width, listHeight, h, 0,
                                static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE)), nullptr)
               : CreateWindowEx(WS_EX_TOPMOST, "ComboLBox", "", ls, 0, 0, width, 100, top, 0,
                                static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE)),
                                reinterpret_cast<void*>(static_cast<uintptr_t>(h)));
    // Creating a window runs other code, so the state is read again. Returning -1 makes the
    // creation of the combo itself fail.
    s = StateOfCombo(h);
    if (!s || !s->list)
        return -1;
    if (!(st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
        ComboListSetHeight(s->list, kBaseY);
    // A drop-down list gets no edit. The other handlers use a null edit to tell this kind apart.
    if (!DropList(h)) {
        s->edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3,
                                 EditWidth(h, width), s->fieldHeight - 6, h,
                                 static_cast<HMENU>(kEditId), 0, nullptr);
        if (s->edit) {
            // Must be saved before the next line replaces it, or the edit's own behaviour would be
            // lost.
            s->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(s->edit, GWL_WNDPROC));
            SetWindowLongPtr(s->edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass));
            if (cs && cs->lpszName && *cs->lpszName) {
                // The caption becomes the first text without being reported as typing.
                s->settingText = true;
                SetWindowText(s->edit, cs->lpszName);
                s->settingText = false;
            }
        }
    }
    if (simple)
        return 0; // keeps the height given: the list fills what the field leaves
    s->sizing = true;
    SetWindowPos(h, 0, 0, 0, width, s->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s->sizing = false;
    return 0;
}

// Lays out the parts again. A simple combo divides its whole height between field and list; the
// others go back to the field's height and treat a new height as room for the list.
LRESULT OnSize(HWND h, ComboState* s, LPARAM lParam) {
    if (Simple(h)) {
        int w = static_cast<int>(LOWORD(lParam));
        s->droppedHeight = static_cast<int>(HIWORD(lParam));
        if (s->edit)
            MoveWindow(s->edit, 3, 3, EditWidth(h, w), s->fieldHeight - 6, TRUE);
        if (s->list)
            MoveWindow(s->list, 0, s->fieldHeight, w,
                       std::max(1, s->droppedHeight - s->fieldHeight), TRUE);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    // If the program asks for 150 with a field of 24, 150 is kept for the next opening and the
    // window returns to 24. SetWindowPos sends another WM_SIZE from inside this one, and the flag
    // stops that from being handled the same way.
    if (!s->sizing && static_cast<int>(HIWORD(lParam)) != s->fieldHeight) {
        // A height given by the program is the dropped height; the field keeps its own.
        RECT wr;
        GetWindowRect(h, &wr);
        s->droppedHeight = static_cast<int>(wr.bottom - wr.top);
        s->sizing = true;
        SetWindowPos(h, 0, 0, 0, static_cast<int>(wr.right - wr.left), s->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        s->sizing = false;
    }
    if (s->edit)
        MoveWindow(s->edit, 3, 3, EditWidth(h, static_cast<int>(LOWORD(lParam))),
                   s->fieldHeight - 6, TRUE);
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

LRESULT OnGetDlgCode(ComboState* s) {
    // DLGC_HASSETSEL makes the dialog select the text with EM_SETSEL when the combo gets the focus
    // by Tab; OnSetSel passes that to the edit.
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | (s->edit ? DLGC_HASSETSEL : 0);
    return s->dropped ? code | DLGC_WANTALLKEYS : code;
}

// The font handle is only stored and stays the caller's to delete. With a null font PaintField
// uses the dialog font.
LRESULT OnSetFont(HWND h, ComboState* s, WPARAM wParam, LPARAM lParam) {
    s->font = static_cast<HFONT>(wParam);
    if (s->edit)
        SendMessage(s->edit, WM_SETFONT, wParam, lParam);
    SendMessage(s->list, WM_SETFONT, wParam, FALSE);
    // Rows that the list draws itself keep the height kBaseY whatever the font; owner-drawn rows
    // keep their own.
    if (!OwnerDraw(h))
        ComboListSetHeight(s->list, kBaseY);
    if (lParam)
        Redraw(h);
    return 0;
}

LRESULT OnGetFont(ComboState* s) {
    return s->font;
}

LRESULT OnEnable(HWND h, ComboState* s, WPARAM wParam) {
    if (s->edit)
        EnableWindow(s->edit, wParam != 0);
    Redraw(h);
    return 0;
}

LRESULT OnSetFocus(HWND h, ComboState* s) {
    // The edit takes the keyboard and its EN_SETFOCUS brings CBN_SETFOCUS from OnCommand, so none
    // is sent here.
    if (s->edit) {
        SetFocus(s->edit);
        return 0;
    }
    s->focus = true;
    Redraw(h);
    ControlGotFocus(h);
    Notify(h, CBN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND h, ComboState* s) {
    // With an edit, this is usually the focus passing on to it. The real loss arrives as
    // EN_KILLFOCUS.
    if (s->edit)
        return 0;
    s->focus = false;
    // Leaving the field accepts the current item, and the list closes before CBN_KILLFOCUS goes
    // out.
    Close(h, s, true);
    if (!IsWindow(h))
        return 0;
    Redraw(h);
    Notify(h, CBN_KILLFOCUS);
    return 0;
}

LRESULT OnCommand(HWND h, ComboState* s, LPARAM lParam) {
    // A simple combo's list: a click selects, a double click is the combo's own; the
    // focus stays in the edit.
    if (s->list && static_cast<HWND>(LOWORD(lParam)) == s->list && Simple(h)) {
        switch (HIWORD(lParam)) {
        case LBN_SELCHANGE:
            ComboListNotify(h, LBN_SELCHANGE);
            break;
        case LBN_DBLCLK:
            Notify(h, CBN_DBLCLK);
            break;
        case LBN_SETFOCUS:
            if (s->edit)
                SetFocus(s->edit);
            break;
        default:
            break;
        }
        return 0;
    }
    // The edit field's notifications become the combo's.
    if (s->edit && static_cast<HWND>(LOWORD(lParam)) == s->edit) {
        switch (HIWORD(lParam)) {
        case EN_CHANGE:
            if (!s->settingText) {
                // The list follows the text first, so a CBN_EDITCHANGE handler already finds the
                // matching item selected.
                SelectTyped(h, s);
                Notify(h, CBN_EDITCHANGE);
            }
            break;
        case EN_UPDATE:
            if (!s->settingText)
                Notify(h, CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS:
            s->focus = true;
            ControlGotFocus(h);
            Notify(h, CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            s->focus = false;
            Close(h, s, true);
            if (IsWindow(h))
                Notify(h, CBN_KILLFOCUS);
            break;
        default:
            break;
        }
    }
    return 0;
}

LRESULT OnLButtonDown(HWND h, ComboState* s, LPARAM lParam) {
    POINT p = MAKEPOINT(lParam);
    RECT b = ButtonRect(h);
    bool onButton = p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
    // A combo with an edit opens from its button only; a drop-down list opens from anywhere in the
    // field.
    if (Simple(h) || (!DropList(h) && !onButton))
        return 0;
    if (GetFocus() != h && (!s->edit || GetFocus() != s->edit))
        SetFocus(h);
    // Moving the focus sends notifications to the parent, which may have destroyed the combo.
    s = StateOfCombo(h);
    if (!s)
        return 0;
    if (s->dropped)
        Close(h, s, true);
    else
        Drop(h, s);
    return 0;
}

LRESULT OnKeyDown(HWND h, ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (FieldKey(h, s, msg, wParam))
        return 0;
    return DefWindowProc(h, msg, wParam, lParam);
}

LRESULT OnChar(HWND h, ComboState* s, WPARAM wParam, LPARAM lParam) {
    // With no edit to type into, characters go to the list for its search by typing. Items without
    // strings cannot be searched.
    if (DropList(h) && HasStrings(h))
        SendMessage(s->list, WM_CHAR, wParam, lParam);
    return 0;
}

LRESULT OnSetText(HWND h, ComboState* s, LPARAM lParam) {
    const char* t = reinterpret_cast<const char*>(lParam);
    if (s->edit) {
        s->settingText = true;
        SetWindowText(s->edit, t ? t : "");
        s->settingText = false;
        return TRUE;
    }
    // Without an edit, setting the text means choosing the item with exactly that text. If there
    // is none, the selection stays and CB_ERR is returned.
    LRESULT i = SendMessage(s->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
    if (i < 0)
        return CB_ERR;
    SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    Redraw(h);
    return TRUE;
}

// Copies at most size - 1 bytes and a closing null, and returns the count without the null.
LRESULT OnGetText(HWND h, ComboState* s, WPARAM wParam, LPARAM lParam) {
    auto* buf = reinterpret_cast<char*>(lParam);
    int size = static_cast<int>(wParam);
    if (!buf || size <= 0)
        return 0;
    if (s->edit)
        return GetWindowText(s->edit, buf, size);
    int i = Cur(s);
    std::string t = i >= 0 && HasStrings(h) ? ItemText(s, i) : std::string();
    size_t n = std::min(t.size(), static_cast<size_t>(size - 1));
    // Does not cut a UTF-8 character in half. For an a followed by an accented e, 3 bytes in all,
    // a buffer of 3 leaves room for 2; byte 2 is a continuation byte, so n drops to 1 and only the
    // a is copied.
    while (n > 0 && n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
        --n;
    std::copy(t.begin(), t.begin() + static_cast<long>(n), buf);
    buf[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT OnGetTextLength(HWND h, ComboState* s) {
    if (s->edit)
        return GetWindowTextLength(s->edit);
    int i = Cur(s);
    return i >= 0 && HasStrings(h) ? static_cast<LRESULT>(ItemText(s, i).size()) : 0;
}

LRESULT OnSetSel(ComboState* s, WPARAM wParam, LPARAM lParam) {
    if (s->edit)
        return SendMessage(s->edit, EM_SETSEL, wParam, lParam);
    return 0;
}

LRESULT OnAddString(ComboState* s, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s->list, LB_ADDSTRING, wParam, lParam);
}

LRESULT OnInsertString(ComboState* s, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s->list, LB_INSERTSTRING, wParam, lParam);
}

// The field is repainted only if the deleted item was the selected one, so the selection is read
// before the deletion.
LRESULT OnDeleteString(HWND h, ComboState* s, WPARAM wParam, LPARAM lParam) {
    int before = Cur(s);
    LRESULT r = SendMessage(s->list, LB_DELETESTRING, wParam, lParam);
    if (before == static_cast<int>(static_cast<intptr_t>(wParam)))
        Redraw(h);
    return r;
}

LRESULT OnGetCount(ComboState* s) {
    return SendMessage(s->list, LB_GETCOUNT, 0, 0);
}

LRESULT OnGetCurSel(ComboState* s) {
    return Cur(s);
}

LRESULT OnSetCurSel(HWND h, ComboState* s, WPARAM wParam) {
    LRESULT r = SendMessage(s->list, LB_SETCURSEL, wParam, 0);
    // Reads back what the list accepted and marks it as known, so that closing the list later does
    // not report the program's own change to it.
    s->notifiedSel = Cur(s);
    ShowSelection(h, s);
    return r;
}

LRESULT OnGetLbText(ComboState* s, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s->list, LB_GETTEXT, wParam, lParam);
}

LRESULT OnGetLbTextLen(ComboState* s, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s->list, LB_GETTEXTLEN, wParam, lParam);
}

LRESULT OnResetContent(HWND h, ComboState* s) {
    SendMessage(s->list, LB_RESETCONTENT, 0, 0);
    // Emptying the list can run other code, so the state is read again before use.
    if ((s = StateOfCombo(h)) == nullptr)
        return 0;
    s->notifiedSel = -1;
    if (s->edit) {
        s->settingText = true;
        SetWindowText(s->edit, "");
        s->settingText = false;
    }
    Redraw(h);
    return CB_OKAY;
}

LRESULT OnFindString(ComboState* s, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s->list, LB_FINDSTRING, wParam, lParam);
}

LRESULT OnFindStringExact(ComboState* s, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s->list, LB_FINDSTRINGEXACT, wParam, lParam);
}

// Selects the first item that starts with the text, searching from after wParam. With no match the
// selection and the text stay, and the negative result is returned.
LRESULT OnSelectString(HWND h, ComboState* s, WPARAM wParam, LPARAM lParam) {
    LRESULT i = SendMessage(s->list, LB_FINDSTRING, wParam, lParam);
    if (i >= 0) {
        SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        s->notifiedSel = static_cast<int>(i);
        ShowSelection(h, s);
    }
    return i;
}

LRESULT OnGetItemData(ComboState* s, WPARAM wParam) {
    return SendMessage(s->list, LB_GETITEMDATA, wParam, 0);
}

LRESULT OnSetItemData(ComboState* s, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s->list, LB_SETITEMDATA, wParam, lParam);
}

LRESULT OnSetItemHeight(HWND h, ComboState* s, WPARAM wParam, LPARAM lParam) {
    // Index -1 means the field; other values set the height of list rows. A height of 20 gives a
    // field of 28, and OnGetItemHeight takes the same 8 off again.
    if (static_cast<int>(static_cast<intptr_t>(wParam)) == -1) {
        s->fieldHeight = std::clamp(static_cast<int>(LOWORD(lParam)), 1, 255) + 8;
        RECT wr;
        GetWindowRect(h, &wr);
        s->sizing = true;
        SetWindowPos(h, 0, 0, 0, static_cast<int>(wr.right - wr.left), s->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        s->sizing = false;
        return CB_OKAY;
    }
    return SendMessage(s->list, LB_SETITEMHEIGHT, wParam, lParam);
}

LRESULT OnGetItemHeight(ComboState* s, WPARAM wParam) {
    if (static_cast<int>(static_cast<intptr_t>(wParam)) == -1)
        return s->fieldHeight - 8;
    return SendMessage(s->list, LB_GETITEMHEIGHT, wParam, 0);
}

// Asking for the state the combo is already in does nothing, because Drop and Close test for it
// themselves.
LRESULT OnShowDropDown(HWND h, ComboState* s, WPARAM wParam) {
    if (wParam)
        Drop(h, s);
    else
        Close(h, s, true);
    return TRUE;
}

LRESULT OnGetDroppedState(ComboState* s) {
    return s->dropped ? TRUE : FALSE;
}

LRESULT OnGetDroppedControlRect(HWND h, ComboState* s, LPARAM lParam) {
    if (lParam) {
        RECT wr;
        GetWindowRect(h, &wr);
        // Worked out from the field's top and the dropped height, whether the list is open or not.
        wr.bottom = wr.top + s->droppedHeight;
        *reinterpret_cast<RECT*>(lParam) = wr;
    }
    return CB_OKAY;
}

LRESULT OnLimitText(ComboState* s, WPARAM wParam) {
    if (!s->edit)
        return CB_ERR;
    SendMessage(s->edit, EM_LIMITTEXT, wParam, 0);
    return TRUE;
}

LRESULT OnGetEditSel(ComboState* s, WPARAM wParam, LPARAM lParam) {
    if (!s->edit)
        return CB_ERR;
    return SendMessage(s->edit, EM_GETSEL, wParam, lParam);
}

LRESULT OnSetEditSel(ComboState* s, LPARAM lParam) {
    if (!s->edit)
        return CB_ERR;
    // The combo message packs both ends into lParam, while the edit takes them apart. An end of
    // 0xFFFF becomes -1, the end of the text, so 0xFFFF0002 selects from character 2 onwards.
    SendMessage(s->edit, EM_SETSEL, LOWORD(lParam),
                HIWORD(lParam) == 0xFFFF ? -1 : static_cast<LPARAM>(HIWORD(lParam)));
    return TRUE;
}

// The drop-down list is a popup of the top-level window and would outlive the combo, so it is
// destroyed by hand. The edit is a child and goes with its parent.
LRESULT OnDestroy(ComboState* s) {
    if (s->list && IsWindow(s->list)) {
        if (GetCapture() == s->list)
            ReleaseCapture();
        HWND l = s->list;
        // Cleared before the destruction, so that messages sent during it do not find a list that
        // is going away.
        s->list = 0;
        DestroyWindow(l);
    }
    return 0;
}

LRESULT OnNcCreate(HWND h, WPARAM wParam, LPARAM lParam) {
    // The bars belong to the list that drops down, not to the field.
    TakeOverFrameStyles(h);
    // The state must exist before WM_CREATE, which fills it in.
    SetState(h, std::make_unique<ComboState>());
    return DefWindowProc(h, WM_NCCREATE, wParam, lParam);
}

LRESULT ComboProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboState* s = StateOfCombo(h);
    // Tested before the null check, because this message creates the state. Messages that arrive
    // without a state get the default handling.
    if (msg == WM_NCCREATE)
        return OnNcCreate(h, wParam, lParam);
    if (!s)
        return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        return OnCreate(h, s, lParam);
    case WM_SIZE:
        return OnSize(h, s, lParam);
    case WM_GETDLGCODE:
        return OnGetDlgCode(s);
    case WM_SETFONT:
        return OnSetFont(h, s, wParam, lParam);
    case WM_GETFONT:
        return OnGetFont(s);
    case WM_ENABLE:
        return OnEnable(h, s, wParam);
    case WM_ERASEBKGND:
        return 1; // the control paints all of its area
    case WM_PAINT:
        return PaintControl(h, [h, s](HDC dc) { PaintField(h, s, dc); });
    case WM_SETFOCUS:
        return OnSetFocus(h, s);
    case WM_KILLFOCUS:
        return OnKillFocus(h, s);
    case WM_COMMAND:
        return OnCommand(h, s, lParam);
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick presses comes as this message
    // and must work the button like the first.
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(h, s, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(h, s, msg, wParam, lParam);
    case WM_CHAR:
        return OnChar(h, s, wParam, lParam);
    case WM_SETTEXT:
        return OnSetText(h, s, lParam);
    case WM_GETTEXT:
        return OnGetText(h, s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return OnGetTextLength(h, s);
    case EM_SETSEL:
        return OnSetSel(s, wParam, lParam);
    case CB_ADDSTRING:
        return OnAddString(s, wParam, lParam);
    case CB_INSERTSTRING:
        return OnInsertString(s, wParam, lParam);
    case CB_DELETESTRING:
        return OnDeleteString(h, s, wParam, lParam);
    case CB_GETCOUNT:
        return OnGetCount(s);
    case CB_GETCURSEL:
        return OnGetCurSel(s);
    case CB_SETCURSEL:
        return OnSetCurSel(h, s, wParam);
    case CB_GETLBTEXT:
        return OnGetLbText(s, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return OnGetLbTextLen(s, wParam, lParam);
    case CB_RESETCONTENT:
        return OnResetContent(h, s);
    case CB_FINDSTRING:
        return OnFindString(s, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return OnFindStringExact(s, wParam, lParam);
    case CB_SELECTSTRING:
        return OnSelectString(h, s, wParam, lParam);
    case CB_GETITEMDATA:
        return OnGetItemData(s, wParam);
    case CB_SETITEMDATA:
        return OnSetItemData(s, wParam, lParam);
    case CB_SETITEMHEIGHT:
        return OnSetItemHeight(h, s, wParam, lParam);
    case CB_GETITEMHEIGHT:
        return OnGetItemHeight(s, wParam);
    case CB_SHOWDROPDOWN:
        return OnShowDropDown(h, s, wParam);
    case CB_GETDROPPEDSTATE:
        return OnGetDroppedState(s);
    case CB_GETDROPPEDCONTROLRECT:
        return OnGetDroppedControlRect(h, s, lParam);
    case CB_LIMITTEXT:
        return OnLimitText(s, wParam);
    case CB_GETEDITSEL:
        return OnGetEditSel(s, wParam, lParam);
    case CB_SETEDITSEL:
        return OnSetEditSel(s, lParam);
    case WM_DESTROY:
        return OnDestroy(s);
    case WM_NCDESTROY:
        return DestroyControlState(h, 0, wParam, lParam);
    default:
        break;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

} // namespace

// Called when the list's selection may have moved. A repeat for an item already reported is
// dropped, so the parent hears of each change once.
void ComboListNotify(HWND combo, WORD code) {
    ComboState* s = StateOfCombo(combo);
    if (!s || code != LBN_SELCHANGE)
        return;
    int now = Cur(s);
    if (now == s->notifiedSel)
        return;
    s->notifiedSel = now;
    ShowSelection(combo, s);
    Notify(combo, CBN_SELCHANGE);
}

// Lets the list end its own drop-down: commit keeps the chosen item, otherwise Close restores the
// old one. A combo without state is ignored.
void ComboListDone(HWND combo, bool commit) {
    if (ComboState* s = StateOfCombo(combo))
        Close(combo, s, commit);
}

// A repeated call finds the class in place and does nothing.
void RegisterComboBoxClass() {
    if (ClassExists("COMBOBOX"))
        return;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ComboProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "COMBOBOX";
    RegisterClass(&wc);
}

} // namespace platform::dlg
