// The message box (MessageBox and the kit's BWCCMessageBox): text broken into
// lines, a drawn icon, the button sets with their default button, the
// modality, the record of boxes shown and the test answers.
#include "platform/dialog/internal.h"
#include "platform/user/modal.h"

#include <algorithm>
#include <deque>

namespace platform::dlg {
HWND BuildDialogForBox(HINSTANCE module, const DialogTemplate& t, const std::string& name,
                       HWND owner, DLGPROC proc, LPARAM param);
int RunBox(HWND dlg, HWND owner, bool everyWindow, const std::string& text);
HWND TopLevelOwner(HWND owner);

namespace {

// One prepared reply: a box whose text contains part is answered with the button id in answer, for
// as many boxes as times says. An empty part is found in every text and so matches whatever box
// comes next.
struct Answer {
    std::string part;
    int answer;
    int times;
};

std::deque<Answer>& Answers() {
    static auto* a = new std::deque<Answer>();
    return *a;
}

std::vector<MessageBoxRecord>& Records() {
    static auto* r = new std::vector<MessageBoxRecord>();
    return *r;
}

// What BoxProc needs to know about its box. It lives in Show's stack frame and the window stores
// just a pointer to it, so the box must not outlive that call. The ids are kept in button order
// because the default button is found by index.
struct BoxInfo {
    std::vector<int> ids;
    UINT type = 0;
};

// Buttons from left to right; the position in this list is what the MB_DEFBUTTON bits count. A
// type outside the listed ones, plain MB_OK included, gets a single OK button.
std::vector<std::pair<int, const char*>> ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

LRESULT BoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* bi = reinterpret_cast<BoxInfo*>(lParam);
        // Stored first because later messages carry no pointer to the BoxInfo; WM_COMMAND reads it
        // back from here and does nothing with commands that arrive before it is set.
        SetWindowLongPtr(h, GWL_USERDATA, lParam);
        // MB_DEFBUTTON2 is 0x100, so the shift gives index 1. An index past the last button, such
        // as the third on a Yes/No box, falls back to the first. Show uses the same rule for the
        // button's style, and the two must agree.
        size_t def = ((bi->type & MB_DEFMASK) >> 8);
        if (def >= bi->ids.size())
            def = 0;
        if (HWND b = GetDlgItem(h, bi->ids[def]))
            SetFocus(b);
        return FALSE;
    }
    case WM_COMMAND: {
        auto* bi = reinterpret_cast<BoxInfo*>(GetWindowLongPtr(h, GWL_USERDATA));
        if (!bi)
            return FALSE;
        int id = static_cast<int>(LOWORD(wParam));
        bool known = std::find(bi->ids.begin(), bi->ids.end(), id) != bi->ids.end();
        // A Yes/No box therefore stays open on Escape: IDCANCEL is not among its ids and it has
        // two buttons.
        if (!known && id == IDCANCEL && bi->ids.size() == 1)
            id = bi->ids[0], known = true; // Escape on a box with one button answers it
        if (known)
            EndDialog(h, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LRESULT IconProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        // Lets mouse hits pass to the window beneath, so the picture itself takes no clicks.
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(dc, &rc, ControlColors(h, dc, CTLCOLOR_STATIC));
        // The icon kind travels in the low style bits, where Show put it when it built the item,
        // so the control needs no state of its own.
        DrawMessageIcon(dc, 0, 0, static_cast<UINT>(GetWindowLong(h, GWL_STYLE)) & MB_ICONMASK);
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wParam, lParam);
    }
}

void RegisterIconClass() {
    if (ClassExists("TessarilMsgIcon"))
        return;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = IconProc;
    wc.lpszClassName = "TessarilMsgIcon";
    RegisterClass(&wc);
}

void Text(HDC dc, int x, int y, const char* s, COLORREF c) {
    int om = SetBkMode(dc, TRANSPARENT);
    COLORREF oc = SetTextColor(dc, c);
    SIZE sz;
    GetTextExtentPoint(dc, s, -1, &sz);
    TextOut(dc, x - sz.cx / 2, y - sz.cy / 2, s, -1);
    SetTextColor(dc, oc);
    SetBkMode(dc, om);
}

int Show(HWND owner, const char* text, const char* caption, UINT type) {
    RegisterDialogClasses();
    RegisterIconClass();
    std::string t = text ? text : "";
    std::string cap = caption ? caption : "Error";
    // Recorded before the box opens, with result 0, so a box that cannot be built still leaves a
    // trace. The index is kept rather than a reference because another box opened meanwhile can
    // make the vector reallocate.
    Records().push_back({t, cap, type, owner, 0});
    size_t recordIndex = Records().size() - 1;

    // Lay the box out in pixels (even numbers: the template is in dialog units of 2 pixels).
    HDC dc = GetDC(0);
    HGDIOBJ oldFont = SelectObject(dc, DialogFont());
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Three fifths of the screen width, held between 160 and 440 and made even: a 640 pixel screen
    // gives 384, while a 1024 pixel one is cut from 614 to 440.
    int wrap = std::max(160, std::min(440, sw * 3 / 5)) & ~1;
    std::vector<LineSpan> lines = BreakLines(dc, t, wrap, true);
    int textW = 0;
    for (const LineSpan& l : lines)
        textW = std::max(textW, TextWidth(dc, t.substr(l.begin, l.end - l.begin)));
    int lh = LineHeight(dc);
    SelectObject(dc, oldFont);
    ReleaseDC(0, dc);
    textW = std::min(wrap, (textW + 3) & ~1);
    int textH = std::max(1, static_cast<int>(lines.size())) * lh;
    UINT icon = type & MB_ICONMASK;
    bool hasIcon = icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
                   icon == MB_ICONASTERISK;
    auto buttons = ButtonsFor(type);
    const int margin = 16, iconSize = 32, bw = 80, bh = 28, gap = 12;
    int textX = margin + (hasIcon ? iconSize + margin : 0);
    int buttonsW =
        static_cast<int>(buttons.size()) * bw + (static_cast<int>(buttons.size()) - 1) * gap;
    int clientW = std::max({textX + textW + margin, buttonsW + 2 * margin, 200});
    clientW = (clientW + 1) & ~1;
    int bodyH = std::max(textH, hasIcon ? iconSize : 0);
    int textY = margin + (bodyH - textH) / 2;
    int buttonsY = margin + bodyH + margin;
    int clientH = buttonsY + bh + margin;

    DialogTemplate tmpl;
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    if ((type & MB_MODEMASK) == MB_SYSTEMMODAL)
        tmpl.style |= DS_SYSMODAL;
    tmpl.className = "BorDlg";
    tmpl.caption = cap;
    tmpl.cx = clientW / 2;
    tmpl.cy = clientH / 2;
    RECT frame{0, 0, clientW, clientH};
    // Grows the client rectangle by the frame, since centring must use the outer size. The clamp
    // to 0 keeps the top left corner on screen when the box is larger than the display, and the
    // last halving turns pixels into dialog units.
    AdjustWindowRectEx(&frame, tmpl.style, FALSE, WS_EX_DLGMODALFRAME);
    int ww = frame.right - frame.left, wh = frame.bottom - frame.top;
    tmpl.x = std::max(0, (sw - ww) / 2) / 2;
    tmpl.y = std::max(0, (sh - wh) / 2) / 2;
    if (hasIcon) {
        DialogItemTemplate it;
        it.className = "TessarilMsgIcon";
        it.id = -1;
        it.style = WS_CHILD | WS_VISIBLE | icon;
        it.x = margin / 2;
        it.y = (margin + (bodyH - iconSize) / 2) / 2;
        it.cx = it.cy = iconSize / 2;
        tmpl.items.push_back(it);
    }
    {
        DialogItemTemplate it;
        it.className = "STATIC";
        it.text = t;
        it.id = 0xFFFF;
        it.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
        it.x = textX / 2;
        it.y = textY / 2;
        it.cx = wrap / 2;
        it.cy = (textH + 1) / 2;
        tmpl.items.push_back(it);
    }
    BoxInfo info;
    info.type = type;
    size_t def = (type & MB_DEFMASK) >> 8;
    if (def >= buttons.size())
        def = 0;
    int bx = (clientW - buttonsW) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DialogItemTemplate it;
        it.className = "BorBtn";
        it.text = buttons[i].second;
        it.id = buttons[i].first;
        it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                   (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        it.x = (bx + static_cast<int>(i) * (bw + gap)) / 2;
        it.y = buttonsY / 2;
        it.cx = bw / 2;
        it.cy = bh / 2;
        tmpl.items.push_back(it);
        info.ids.push_back(buttons[i].first);
    }

    // A test's answer for this text becomes a responder that presses the button.
    for (auto it = Answers().begin(); it != Answers().end(); ++it) {
        if (t.find(it->part) == std::string::npos)
            continue;
        // Copied out first, because the erase below destroys the entry. The loop must also stop
        // after that, as the iterator is no longer valid.
        int answer = it->answer;
        if (--it->times <= 0)
            Answers().erase(it);
        // Must be queued before RunBox starts, since that call does not return until the box is
        // answered. An answer that names a button the box lacks throws instead of leaving the box
        // waiting.
        AddModalResponder(ModalKind::MessageBox, t, [answer](HWND box, const std::string& key) {
            HWND b = GetDlgItem(box, answer);
            if (!b)
                throw ModalStarved("message box '" + key + "' has no button " +
                                   std::to_string(answer));
            SendMessage(b, BM_CLICK, 0, 0);
        });
        break;
    }

    HWND top = TopLevelOwner(owner);
    // Task- and system-modal boxes disable every top-level window, the others their owner.
    bool everyWindow = (type & MB_MODEMASK) != MB_APPLMODAL;
    HWND box = BuildDialogForBox(0, tmpl, t, top, BoxProc, reinterpret_cast<LPARAM>(&info));
    if (!box)
        return 0;
    int result = RunBox(box, top, everyWindow, t);
    // The list may have been cleared while the box was open, so the index is checked before use.
    if (recordIndex < Records().size())
        Records()[recordIndex].result = result;
    return result;
}

} // namespace

// Paints in a 32 by 32 square whose top left corner is (x, y). Each icon's case selects its brush
// and takes it out again before deleting it, because a GDI object must not be deleted while
// selected; the pen and font follow the same rule at the end. An unknown icon draws nothing.
void DrawMessageIcon(HDC dc, int x, int y, UINT icon) {
    HPEN pen = CreatePen(PS_SOLID, 1, kDark);
    HGDIOBJ op = SelectObject(dc, pen);
    HFONT big = CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ of = SelectObject(dc, big);
    switch (icon) {
    case MB_ICONHAND: {
        HBRUSH b = CreateSolidBrush(RGB(224, 0, 0));
        HGDIOBJ ob = SelectObject(dc, b);
        Ellipse(dc, x + 1, y + 1, x + 31, y + 31);
        SelectObject(dc, ob);
        DeleteObject(b);
        for (int i = 0; i < 13; ++i) { // a white cross
            Fill(dc, RECT{x + 9 + i, y + 9 + i, x + 12 + i, y + 12 + i}, kHilite);
            Fill(dc, RECT{x + 20 - i, y + 9 + i, x + 23 - i, y + 12 + i}, kHilite);
        }
        break;
    }
    case MB_ICONEXCLAMATION: {
        HBRUSH b = CreateSolidBrush(RGB(255, 255, 0));
        HGDIOBJ ob = SelectObject(dc, b);
        POINT tri[3] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
        Polygon(dc, tri, 3);
        SelectObject(dc, ob);
        DeleteObject(b);
        Fill(dc, RECT{x + 14, y + 9, x + 18, y + 21}, kDark);
        Fill(dc, RECT{x + 14, y + 23, x + 18, y + 27}, kDark);
        break;
    }
    case MB_ICONASTERISK: {
        HBRUSH b = CreateSolidBrush(RGB(0, 0, 192));
        HGDIOBJ ob = SelectObject(dc, b);
        Ellipse(dc, x + 1, y + 1, x + 31, y + 31);
        SelectObject(dc, ob);
        DeleteObject(b);
        Fill(dc, RECT{x + 14, y + 6, x + 18, y + 10}, kHilite);
        Fill(dc, RECT{x + 14, y + 12, x + 18, y + 25}, kHilite);
        Fill(dc, RECT{x + 12, y + 23, x + 20, y + 25}, kHilite);
        break;
    }
    case MB_ICONQUESTION: {
        HBRUSH b = CreateSolidBrush(kHilite);
        HGDIOBJ ob = SelectObject(dc, b);
        Ellipse(dc, x + 1, y + 1, x + 31, y + 31);
        SelectObject(dc, ob);
        DeleteObject(b);
        Text(dc, x + 16, y + 16, "?", RGB(0, 0, 192));
        break;
    }
    default:
        break;
    }
    SelectObject(dc, of);
    DeleteObject(big);
    SelectObject(dc, op);
    DeleteObject(pen);
}

} // namespace platform::dlg

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return platform::dlg::Show(owner, text, caption, type);
}

// Same path as MessageBox, so both kinds land in one record list and use up the same prepared
// answers.
int BWCCMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return platform::dlg::Show(owner, text, caption, type);
}

namespace platform::test {
// Entries are tried in the order they were added and the first match wins, so a specific part has
// to be added before a general one. A count of zero or less adds nothing.
void AnswerMessageBox(const std::string& textPart, int answer, int times) {
    if (times > 0)
        dlg::Answers().push_back({textPart, answer, times});
}
const std::vector<MessageBoxRecord>& MessageBoxRecords() {
    return dlg::Records();
}
// Drops unused answers too, so none leaks into the next test.
void ClearMessageBoxRecords() {
    dlg::Records().clear();
    dlg::Answers().clear();
}
} // namespace platform::test
