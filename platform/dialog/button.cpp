// Buttons: push, default, check, radio, group box and owner-drawn buttons of
// the "BUTTON" class, and the kit's look-alikes "BorBtn" (with glyphs for the
// standard ids and picture buttons chosen by control id), "BorCheck" and
// "BorRadio".
#include "platform/dialog/internal.h"

#include <algorithm>

namespace platform::dlg {
namespace {

// Four window classes share one window procedure; thin wrappers tell it the look and whether the
// class forces a check or radio type. The procedure keeps a state object per window from
// WM_NCCREATE to WM_NCDESTROY and turns mouse, keyboard and BM_ messages into changes of that
// state. A change of the pressed, focus or check state is drawn at once from the stored state, and
// WM_PAINT draws from the same state, so it must be stored before drawing. A press that ends on
// the button goes on to the click code, which updates automatic checks and then notifies. The type
// is worked out afresh from the window style each time, since BM_SETSTYLE can change it.
enum class Look { Plain, Kit };

// Per-window state, made in WM_NCCREATE and dropped in WM_NCDESTROY. The button type is not kept
// here; TypeOf derives it from the style and the two class flags.
struct ButtonState : WindowState {
    // 0 is unchecked, 1 checked and 2 the third state, which BM_SETCHECK accepts for the 3-state
    // types alone.
    UINT check = 0;
    // Drawn as held down. The mouse, the space bar, BM_SETSTATE and BM_CLICK all set it, so it can
    // be true while tracking and spaceDown are both false.
    bool pushed = false;
    bool focus = false;
    bool tracking = false; // the mouse button went down on it and is held
    // Set from the first space key-down until the key-up or the loss of focus; it keeps
    // auto-repeat from starting the press again.
    bool spaceDown = false;
    // Borrowed from whoever sent WM_SETFONT and not deleted here; 0 makes Paint use DialogFont().
    HFONT font = 0;
    Look look = Look::Plain;
    bool checkClass = false; // BorCheck
    bool radioClass = false; // BorRadio
};

// The type the rest of the code must work with, instead of the raw style bits. The check and radio
// classes accept just the types of their own family and turn others into the automatic one: a
// "BorCheck" window with type bits BS_PUSHBUTTON acts as BS_AUTOCHECKBOX. A null state skips these
// class rules.
DWORD TypeOf(HWND h, const ButtonState* s) {
    DWORD t = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK;
    if (s && s->checkClass && t != BS_CHECKBOX && t != BS_AUTOCHECKBOX && t != BS_3STATE &&
        t != BS_AUTO3STATE)
        return BS_AUTOCHECKBOX;
    if (s && s->radioClass && t != BS_RADIOBUTTON && t != BS_AUTORADIOBUTTON)
        return BS_AUTORADIOBUTTON;
    if (t == BS_USERBUTTON)
        return BS_PUSHBUTTON;
    return t;
}

bool IsPush(DWORD t) {
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}
bool IsCheck(DWORD t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadio(DWORD t) {
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

// Looks up the bitmap numbered control id plus offset, first in the window's own module and then
// in module 0. Returns null when neither has it, or when the id is not positive or the sum does
// not fit the 16 bits of an integer resource name.
const BitmapResource* PictureFor(HWND h, int offset) {
    int id = GetDlgCtrlID(h);
    if (id <= 0 || id + offset > 0xFFFF)
        return nullptr;
    const char* name = IntResource(static_cast<WORD>(id + offset));
    if (const BitmapResource* b = FindBitmapResource(ModuleOf(h), name))
        return b;
    return FindBitmapResource(0, name);
}

// A kit push button becomes a picture button either by the BBS_BITMAP style or just because a
// bitmap for its up state exists. With the style alone there may be no bitmap, which PaintPicture
// has to cope with.
bool IsPicture(HWND h, const ButtonState* s) {
    if (s->look != Look::Kit || !IsPush(TypeOf(h, s)))
        return false;
    if (GetWindowLong(h, GWL_STYLE) & BBS_BITMAP)
        return true;
    return PictureFor(h, BWCC_BITMAP_UP) != nullptr;
}

// Hands the drawing of an owner-drawn button to its parent. The action says what changed (all,
// selection or focus), while itemState carries the whole current state, so callers update the
// state first. SendMessage returns after the parent has handled it, so the structure can live on
// the stack. Without a parent nothing is drawn.
void SendDrawItem(HWND h, ButtonState* s, HDC dc, UINT action) {
    DRAWITEMSTRUCT di;
    di.CtlType = ODT_BUTTON;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    di.itemID = 0;
    di.itemAction = action;
    di.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    di.hwndItem = h;
    di.hDC = dc;
    GetClientRect(h, &di.rcItem);
    HWND parent = GetParent(h);
    if (parent)
        SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

// The kit's glyphs beside the text of the standard buttons.
void DrawGlyph(HDC dc, int x, int y, int id, bool enabled) {
    COLORREF c;
    switch (id) {
    case IDOK:
    case IDYES:
        c = enabled ? RGB(0, 128, 0) : kShadow;
        // The tick is built from 2 by 2 blocks. This stroke steps down and right from (2,7) to
        // (5,10); the next one starts at (5,10) and climbs to (13,2), so the two meet.
        for (int i = 0; i < 4; ++i) // short stroke of the tick
            Fill(dc, RECT{x + 2 + i, y + 7 + i, x + 4 + i, y + 9 + i}, c);
        for (int i = 0; i < 9; ++i) // long stroke
            Fill(dc, RECT{x + 5 + i, y + 10 - i, x + 7 + i, y + 12 - i}, c);
        break;
    case IDCANCEL:
    case IDNO:
    case IDABORT:
        c = enabled ? RGB(192, 0, 0) : kShadow;
        // Both diagonals of the cross in one pass: one block moves right from column 2, the other
        // left from column 11, on the same row.
        for (int i = 0; i < 10; ++i) {
            Fill(dc, RECT{x + 2 + i, y + 2 + i, x + 4 + i, y + 4 + i}, c);
            Fill(dc, RECT{x + 11 - i, y + 2 + i, x + 13 - i, y + 4 + i}, c);
        }
        break;
    default:
        break;
    }
}

bool HasGlyph(HWND h) {
    int id = GetDlgCtrlID(h);
    return id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO || id == IDABORT;
}

// Picks the bitmap by state, with pressed taking precedence over focused. A missing down or focus
// bitmap falls back to the up one, so a button with just that picture still draws, though the
// states then look alike.
void PaintPicture(HWND h, ButtonState* s, HDC dc, const RECT& rc) {
    const BitmapResource* b = nullptr;
    if (s->pushed)
        b = PictureFor(h, BWCC_BITMAP_DOWN);
    else if (s->focus)
        b = PictureFor(h, BWCC_BITMAP_FOCUS);
    if (!b)
        b = PictureFor(h, BWCC_BITMAP_UP);
    // Without a bitmap, or with fewer pixels than its size calls for, a plain face is drawn. The
    // product is taken in size_t so that a large width and height cannot overflow int, and the
    // check keeps the bitmap creation below from reading past the pixels.
    if (!b || b->width <= 0 || b->height <= 0 ||
        b->pixels.size() < static_cast<size_t>(b->width) * static_cast<size_t>(b->height)) {
        Fill(dc, rc, kFace);
        return;
    }
    HBITMAP bm = CreateBitmapFromPixels(b->width, b->height, 32, b->pixels.data());
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    // Centred: a 63 pixel wide picture in an 80 pixel wide button starts at x = 8. A picture
    // larger than the button gets a negative start and is cut on both sides.
    int x = (rc.right - b->width) / 2, y = (rc.bottom - b->height) / 2;
    Fill(dc, rc, kFace);
    BitBlt(dc, x, y, b->width, b->height, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before it is deleted, as GDI does not delete a
    // selected bitmap.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
}

// Works from the outside in: r shrinks past each ring, so a default button has one pixel less of
// face on every side. The caller has already filled the background, which shows through at the
// four corners the outline leaves out.
void PaintPush(HWND h, ButtonState* s, HDC dc, const RECT& rc, DWORD type) {
    bool enabled = IsWindowEnabled(h);
    bool def = type == BS_DEFPUSHBUTTON;
    // Outline with its corners left out, a second ring for the default button.
    RECT r = rc;
    HLine(dc, r.left + 1, r.right - 1, r.top, kDark);
    HLine(dc, r.left + 1, r.right - 1, r.bottom - 1, kDark);
    VLine(dc, r.left, r.top + 1, r.bottom - 1, kDark);
    VLine(dc, r.right - 1, r.top + 1, r.bottom - 1, kDark);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (def) {
        Frame(dc, r, kDark, kDark);
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    Fill(dc, r, kFace);
    // Moves text and glyph one pixel right and down while pressed, so they seem to sink with the
    // face.
    int shift = 0;
    if (s->pushed) {
        HLine(dc, r.left, r.right, r.top, kShadow);
        VLine(dc, r.left, r.top, r.bottom, kShadow);
        shift = 1;
    } else {
        HLine(dc, r.left, r.right - 1, r.top, kHilite);
        VLine(dc, r.left, r.top, r.bottom - 1, kHilite);
        HLine(dc, r.left + 1, r.right - 2, r.top + 1, kHilite);
        VLine(dc, r.left + 1, r.top + 1, r.bottom - 2, kHilite);
        HLine(dc, r.left, r.right, r.bottom - 1, kShadow);
        VLine(dc, r.right - 1, r.top, r.bottom, kShadow);
        HLine(dc, r.left + 1, r.right - 1, r.bottom - 2, kShadow);
        VLine(dc, r.right - 2, r.top + 1, r.bottom - 1, kShadow);
    }
    Mnemonic m = ParseMnemonic(WindowTextOf(h));
    int tw = TextWidth(dc, m.shown), th = LineHeight(dc);
    bool glyph = s->look == Look::Kit && HasGlyph(h);
    // Glyph and text are centred as one block, with 20 pixels kept for the glyph and its gap. In a
    // button 100 wide with text 40 wide, total is 60, the glyph starts at 20 and the text at 40.
    int total = tw + (glyph ? 20 : 0);
    int x = (rc.right - total) / 2 + shift, y = (rc.bottom - th) / 2 + shift;
    if (glyph) {
        DrawGlyph(dc, x, (rc.bottom - 15) / 2 + shift, GetDlgCtrlID(h), enabled);
        x += 20;
    }
    if (enabled)
        DrawLine(dc, x, y, m.shown, kText, m.underline, m.underlineLen);
    else
        DrawDisabledLine(dc, x, y, m.shown, m.underline, m.underlineLen);
    if (s->focus)
        DrawFocusRect(dc, RECT{x - 2, y, x + tw + 2, y + th});
}

// Draws a 13 pixel box at the left edge, or at the right edge with BS_LEFTTEXT, and the text
// beside it. Paint sends every remaining type here, so one that is not a check type is drawn as a
// radio button.
void PaintCheckOrRadio(HWND h, ButtonState* s, HDC dc, const RECT& rc, DWORD type, HBRUSH bk) {
    bool enabled = IsWindowEnabled(h);
    FillRect(dc, &rc, bk);
    DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    bool leftText = (style & BS_LEFTTEXT) != 0;
    const int box = 13;
    int by = (rc.bottom - box) / 2;
    int bx = leftText ? rc.right - box : 0;
    RECT b{bx, by, bx + box, by + box};
    if (IsCheck(type)) {
        if (s->look == Look::Kit) {
            RECT in = b;
            SunkenBorder(dc, &in);
            Fill(dc, in, s->pushed ? kFace : kWindow);
        } else {
            Frame(dc, b, kDark, kDark);
            Fill(dc, RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1},
                 s->pushed ? kFace : kWindow);
        }
        COLORREF mark = enabled ? kDark : kShadow;
        // The third state is a grey square that looks the same enabled or disabled; the mark
        // colour applies to state 1 alone.
        if (s->check == 2) {
            Fill(dc, RECT{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3}, kShadow);
        } else if (s->check == 1) {
            if (s->look == Look::Kit) {
                for (int i = 0; i < 3; ++i)
                    Fill(dc, RECT{b.left + 3 + i, b.top + 5 + i, b.left + 4 + i, b.top + 8 + i},
                         mark);
                for (int i = 0; i < 5; ++i)
                    Fill(dc, RECT{b.left + 6 + i, b.top + 7 - i, b.left + 7 + i, b.top + 10 - i},
                         mark);
            } else {
                // Two diagonals of single pixels, from 1 to 11, which leave the frame of the box
                // untouched.
                for (int i = 1; i < box - 1; ++i) {
                    SetPixel(dc, b.left + i, b.top + i, mark);
                    SetPixel(dc, b.right - 1 - i, b.top + i, mark);
                }
            }
        }
    } else {
        // The centre pixel of the 13 pixel box, 6 in from each side, so the diamond's rows from -6
        // to +6 fill it exactly.
        int cx = b.left + box / 2, cy = b.top + box / 2;
        if (s->look == Look::Kit) {
            // The kit's radio button is a diamond: lit from the top left, pressed in when on.
            for (int i = 0; i <= 6; ++i) {
                // Each pass draws one row from the top and its mirror from the bottom, and the
                // rows widen from 1 pixel at i = 0 to 13 at i = 6. There both are the middle row,
                // so the colours of the bottom half, set last, win at the left and right tips.
                int half = i;
                int yTop = cy - 6 + i, yBot = cy + 6 - i;
                HLine(dc, cx - half, cx + half + 1, yTop, kFace);
                HLine(dc, cx - half, cx + half + 1, yBot, kFace);
                bool on = s->check != 0;
                SetPixel(dc, cx - half, yTop, on ? kShadow : kHilite);
                SetPixel(dc, cx + half, yTop, on ? kShadow : kHilite);
                SetPixel(dc, cx - half, yBot, on ? kHilite : kShadow);
                SetPixel(dc, cx + half, yBot, on ? kHilite : kDark);
            }
            if (s->check)
                for (int i = 0; i <= 3; ++i) {
                    HLine(dc, cx - i, cx + i + 1, cy - 3 + i, enabled ? kDark : kShadow);
                    HLine(dc, cx - i, cx + i + 1, cy + 3 - i, enabled ? kDark : kShadow);
                }
        } else {
            HPEN pen = CreatePen(PS_SOLID, 1, kDark);
            HBRUSH fill = CreateSolidBrush(s->pushed ? kFace : kWindow);
            HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, fill);
            Ellipse(dc, b.left, b.top, b.left + 12, b.top + 12);
            // The dot is drawn with the stock brush and no pen. The old pen and brush were saved
            // above, and putting them back below frees the two created objects for deletion.
            SelectObject(dc, GetStockObject(enabled ? BLACK_BRUSH : GRAY_BRUSH));
            SelectObject(dc, GetStockObject(NULL_PEN));
            if (s->check)
                Ellipse(dc, b.left + 3, b.top + 3, b.left + 10, b.top + 10);
            SelectObject(dc, op);
            SelectObject(dc, ob);
            DeleteObject(pen);
            DeleteObject(fill);
        }
    }
    Mnemonic m = ParseMnemonic(WindowTextOf(h));
    int th = LineHeight(dc);
    int tw = TextWidth(dc, m.shown);
    // In a button 120 wide with text 50 wide, BS_LEFTTEXT puts the box at 107 and the text at 53;
    // text too long for that starts at 0. Otherwise the text starts at 18.
    int tx = leftText ? std::max(0, bx - 4 - tw) : box + 5;
    int ty = (rc.bottom - th) / 2;
    if (enabled)
        DrawLine(dc, tx, ty, m.shown, GetTextColor(dc), m.underline, m.underlineLen);
    else
        DrawDisabledLine(dc, tx, ty, m.shown, m.underline, m.underlineLen);
    if (s->focus && !m.shown.empty())
        DrawFocusRect(dc, RECT{tx - 1, ty, std::min<LONG>(rc.right, tx + tw + 1), ty + th});
}

// Paints just the frame and the strip behind the caption. The inside is left alone, so controls
// lying within the group are not painted over.
void PaintGroup(HWND h, HDC dc, const RECT& rc, HBRUSH bk) {
    Mnemonic m = ParseMnemonic(WindowTextOf(h));
    int th = LineHeight(dc);
    // The frame's top edge runs through the middle of the caption line: with a line height of 16
    // it lies 8 pixels down.
    int mid = th / 2;
    RECT f{rc.left, rc.top + mid, rc.right, rc.bottom};
    // An etched frame: a shadow line with a white line beside it.
    Frame(dc, RECT{f.left, f.top, f.right - 1, f.bottom - 1}, kShadow, kShadow);
    Frame(dc, RECT{f.left + 1, f.top + 1, f.right, f.bottom}, kHilite, kHilite);
    HLine(dc, f.left + 1, f.right - 2, f.top, kShadow);
    VLine(dc, f.left, f.top, f.bottom - 1, kShadow);
    if (!m.shown.empty()) {
        int tw = TextWidth(dc, m.shown);
        // Clears the frame behind the caption, with 2 pixels to spare on each side of the text
        // that starts at 10.
        RECT t{8, rc.top, 8 + tw + 4, rc.top + th};
        FillRect(dc, &t, bk);
        if (IsWindowEnabled(h))
            DrawLine(dc, 10, rc.top, m.shown, GetTextColor(dc), m.underline, m.underlineLen);
        else
            DrawDisabledLine(dc, 10, rc.top, m.shown, m.underline, m.underlineLen);
    }
}

// Chooses the painter by type. Owner-drawn buttons leave before a font or colour is set up, and
// the picture test comes before the push test because picture buttons are push buttons too.
void Paint(HWND h, ButtonState* s, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    DWORD type = TypeOf(h, s);
    if (type == BS_OWNERDRAW) {
        SendDrawItem(h, s, dc, ODA_DRAWENTIRE);
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DialogFont());
    // The DC's text colour is read back after this call when check, radio and group captions are
    // drawn; push buttons use kText instead.
    HBRUSH bk = ControlColors(h, dc, CTLCOLOR_BTN);
    if (IsPicture(h, s)) {
        PaintPicture(h, s, dc, rc);
    } else if (IsPush(type)) {
        FillRect(dc, &rc, bk);
        PaintPush(h, s, dc, rc, type);
    } else if (type == BS_GROUPBOX) {
        PaintGroup(h, dc, rc, bk);
    } else {
        PaintCheckOrRadio(h, s, dc, rc, type, bk);
    }
    SelectObject(dc, oldFont);
}

// Redraws now (state changes show at once, as the toolbar and progress bar need).
void Redraw(HWND h, ButtonState* s, UINT action) {
    // A hidden button needs no drawing now, as its next WM_PAINT uses the stored state.
    if (!IsWindowVisible(h))
        return;
    HDC dc = GetDC(h);
    // The action matters to owner-drawn buttons alone; the others are repainted whole.
    if (TypeOf(h, s) == BS_OWNERDRAW)
        SendDrawItem(h, s, dc, action);
    else
        Paint(h, s, dc);
    ReleaseDC(h, dc);
}

void SetPushed(HWND h, ButtonState* s, bool pushed) {
    // Without this test every mouse move during a press would repaint the button.
    if (s->pushed == pushed)
        return;
    s->pushed = pushed;
    Redraw(h, s, ODA_SELECT);
}

// Finishes a click from the mouse, the space bar or BM_CLICK. Automatic types change their check
// first; the plain check and radio types just notify and keep their check until BM_SETCHECK is
// sent.
void Clicked(HWND h, ButtonState* s) {
    DWORD type = TypeOf(h, s);
    if (type == BS_AUTOCHECKBOX) {
        s->check = s->check ? 0 : 1;
        Redraw(h, s, ODA_SELECT);
    } else if (type == BS_AUTO3STATE) {
        // Runs 0, 1, 2 and back to 0.
        s->check = (s->check + 1) % 3;
        Redraw(h, s, ODA_SELECT);
    } else if (type == BS_AUTORADIOBUTTON) {
        // Check this one, uncheck the other automatic radio buttons of its group (disabled and
        // hidden ones too): the group runs from a WS_GROUP sibling to the next one.
        std::vector<HWND> kids;
        if (HWND parent = GetParent(h)) {
            EnumChildWindows(
                parent,
                [](HWND c, LPARAM l) -> BOOL {
                    reinterpret_cast<std::vector<HWND>*>(l)->push_back(c);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&kids));
            // EnumChildWindows also reports children of children, which would break up the run of
            // siblings the group search relies on.
            kids.erase(std::remove_if(kids.begin(), kids.end(),
                                      [parent](HWND c) { return GetParent(c) != parent; }),
                       kids.end());
        }
        auto at = std::find(kids.begin(), kids.end(), h);
        if (at != kids.end()) {
            auto grouped = [](HWND c) { return (GetWindowLong(c, GWL_STYLE) & WS_GROUP) != 0; };
            // With siblings A (WS_GROUP), B, C (WS_GROUP) and a click on B, the search goes back
            // to A and forward to C, so the group is A and B. If no earlier sibling has WS_GROUP,
            // the group starts at the first child.
            auto first = at;
            while (first != kids.begin() && !grouped(*first))
                --first;
            auto last = at + 1;
            while (last != kids.end() && !grouped(*last))
                ++last;
            // The others are cleared before this one is checked, so two radio buttons do not show
            // as checked at the same time.
            for (auto it = first; it != last; ++it) {
                auto* os = *it == h ? nullptr : StateOf<ButtonState>(*it);
                if (os && TypeOf(*it, os) == BS_AUTORADIOBUTTON && os->check) {
                    os->check = 0;
                    Redraw(*it, os, ODA_SELECT);
                }
            }
        }
        if (!s->check) {
            s->check = 1;
            Redraw(h, s, ODA_SELECT);
        }
    }
    // Comes last, when the new check is stored and drawn, so a handler that asks for it gets the
    // new value. It is also sent when a radio button was already checked. The state is not used
    // after this, as a handler may destroy the window.
    Notify(h, BN_CLICKED);
}

// The window procedure behind all four classes. Messages that arrive before WM_NCCREATE has
// attached a state, or after it was dropped, go straight to DefWindowProc.
LRESULT ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, Look look, bool check,
                   bool radio) {
    auto* s = StateOf<ButtonState>(h);
    if (msg == WM_NCCREATE) {
        auto st = std::make_unique<ButtonState>();
        st->look = look;
        st->checkClass = check;
        st->radioClass = radio;
        SetState(h, std::move(st));
        return DefWindowProc(h, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    // The dialog code uses these answers to find and move the default button, so a push button
    // must report whether it is the default one now. Check and owner-drawn buttons answer plain
    // DLGC_BUTTON.
    case WM_GETDLGCODE: {
        DWORD t = TypeOf(h, s);
        if (t == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadio(t))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (t == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (t == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case WM_SETFONT:
        s->font = static_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return s->font;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        InvalidateRect(h, nullptr, TRUE);
        PaintNowUnlessParentPending(h);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    // Claims the erasing is done, because the painting fills what it needs; this spares flicker
    // and keeps a group box from wiping its inside.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, s, dc);
        EndPaint(h, &ps);
        return 0;
    }
    // Owner-drawn and radio buttons report a double click. For the rest, the second click of a
    // fast pair counts as another press, so quick clicking loses none.
    case WM_LBUTTONDBLCLK: {
        DWORD t = TypeOf(h, s);
        if (t == BS_OWNERDRAW || IsRadio(t)) {
            Notify(h, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    }
    case WM_LBUTTONDOWN:
        if (TypeOf(h, s) == BS_GROUPBOX)
            return 0;
        if (GetFocus() != h)
            SetFocus(h);
        // SetFocus sends messages to this and other windows, and their handlers may destroy the
        // button, so the state is fetched again before use.
        s = StateOf<ButtonState>(h);
        if (!s)
            return 0;
        // With the capture held, moves and the release arrive even when the pointer is outside the
        // button.
        SetCapture(h);
        s->tracking = true;
        SetPushed(h, s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) {
            RECT rc;
            GetClientRect(h, &rc);
            POINT p = MAKEPOINT(lParam);
            bool inside = p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom;
            // Dragging off the button lifts it and dragging back presses it again, while tracking
            // goes on.
            SetPushed(h, s, inside);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            s->tracking = false;
            RECT rc;
            GetClientRect(h, &rc);
            POINT p = MAKEPOINT(lParam);
            bool inside = p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom;
            // Taken before SetPushed clears the flag below. The click counts if the button was
            // still pressed and the pointer is inside at the release.
            bool was = s->pushed && inside;
            if (GetCapture() == h)
                ReleaseCapture();
            SetPushed(h, s, false);
            if (was)
                Clicked(h, s);
        }
        return 0;
    // Ends a mouse press without a click.
    case WM_CANCELMODE:
        if (s->tracking) {
            s->tracking = false;
            if (GetCapture() == h)
                ReleaseCapture();
            SetPushed(h, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Space presses on key-down and clicks on key-up. Repeated key-downs are swallowed while
        // spaceDown is set.
        if (wParam == VK_SPACE && TypeOf(h, s) != BS_GROUPBOX) {
            if (!s->spaceDown) {
                s->spaceDown = true;
                SetPushed(h, s, true);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            bool was = s->pushed;
            SetPushed(h, s, false);
            if (was)
                Clicked(h, s);
            return 0;
        }
        break;
    // The space was already dealt with as a key, so its character is not passed on.
    case WM_CHAR:
        if (wParam == ' ')
            return 0;
        break;
    case WM_SETFOCUS:
        s->focus = true;
        Redraw(h, s, ODA_FOCUS);
        ControlGotFocus(h);
        return 0;
    // Losing the focus drops any press, by mouse or space, without a click. Since spaceDown is
    // cleared, a later key-up does nothing. An owner-drawn button's parent gets separate draw
    // requests for selection and focus.
    case WM_KILLFOCUS:
        s->focus = false;
        s->spaceDown = false;
        if (s->tracking) {
            s->tracking = false;
            if (GetCapture() == h)
                ReleaseCapture();
        }
        if (s->pushed) {
            s->pushed = false;
            Redraw(h, s, ODA_SELECT);
        }
        Redraw(h, s, ODA_FOCUS);
        return 0;
    case BM_GETCHECK:
        return IsCheck(TypeOf(h, s)) || IsRadio(TypeOf(h, s)) ? s->check : 0;
    case BM_SETCHECK: {
        DWORD t = TypeOf(h, s);
        if (!IsCheck(t) && !IsRadio(t))
            return 0;
        UINT v = static_cast<UINT>(wParam);
        // Out-of-range values count as checked: 5 becomes 1, and so does 2 on a button without a
        // third state. Radio siblings are not touched here; that happens in Clicked.
        if (v > 2 || (v == 2 && t != BS_3STATE && t != BS_AUTO3STATE))
            v = v ? 1 : 0;
        if (v != s->check) {
            s->check = v;
            Redraw(h, s, ODA_SELECT);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check value, at most 2, takes the low two bits, with the pressed and focus flags
        // above them.
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(h, s, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
        // Owner-drawn buttons keep their type, since a change to default or plain push button
        // would take the drawing away from the parent.
        if ((style & BS_TYPEMASK) == BS_OWNERDRAW)
            return 0;
        style = (style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SetWindowLong(h, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (lParam)
            Redraw(h, s, ODA_DRAWENTIRE);
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(h) || TypeOf(h, s) == BS_GROUPBOX)
            return 0;
        // Both states are drawn in turn, so the press shows briefly before the click is handled.
        SetPushed(h, s, true);
        SetPushed(h, s, false);
        Clicked(h, s);
        return 0;
    // The state goes after the default handling, and s must not be used once DropState has run.
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        DropState(h);
        return r;
    }
    default:
        break;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return ButtonProc(h, m, w, l, Look::Plain, false, false);
}
LRESULT KitBtnProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return ButtonProc(h, m, w, l, Look::Kit, false, false);
}
LRESULT KitCheckProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return ButtonProc(h, m, w, l, Look::Kit, true, false);
}
LRESULT KitRadioProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return ButtonProc(h, m, w, l, Look::Kit, false, true);
}

// Leaves a class that already exists as it is, so registering twice does no harm. CS_DBLCLKS is
// needed for WM_LBUTTONDBLCLK to arrive at all, and CS_GLOBALCLASS lets other modules create these
// windows.
void Register(const char* name, WNDPROC proc) {
    if (ClassExists(name))
        return;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

} // namespace

void RegisterButtonClasses() {
    Register("BUTTON", PlainProc);
    Register("BorBtn", KitBtnProc);
    Register("BorCheck", KitCheckProc);
    Register("BorRadio", KitRadioProc);
}

} // namespace platform::dlg
