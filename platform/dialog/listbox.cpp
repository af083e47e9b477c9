// List boxes: sorted and unsorted strings, item data, single, multiple and
// extended selection, multiple columns, tab stops, owner-drawn items with and
// without strings, scrolling; and the list a combo box drops down.
#include "platform/dialog/listbox.h"
#include "platform/dialog/internal.h"

#include <algorithm>
#include <cstring>

namespace platform::dlg {
namespace {

// Runs the LISTBOX and ComboLBox window classes and the few calls a combo box makes on its
// drop-down list. ListProc finds the window's ListState by handle and passes each message to a
// handler, which changes the items, the selection or `top` and then repaints the touched rows or
// the whole control. Row positions are not stored but worked out from the client size, the style,
// the row heights and `top`. Area depends on whether the bar is shown, so UpdateBar runs before
// painting and before a mouse press is resolved. Messages to the owner can run foreign code, so
// several handlers look the state up again afterwards.
constexpr size_t kMaxItems = 32767;
// Drives the repeat of a held arrow or page area. DestroyControlState receives the same id, so a
// repeat still running ends with the window.
constexpr UINT kBarRepeatTimer = 0x5B02;

// One row. Lists that keep strings fill `text` on insertion and leave `data` at 0 until
// LB_SETITEMDATA; lists without strings put the message's lParam into `data` and leave `text`
// empty.
struct Item {
    std::string text;
    uintptr_t data = 0;
    // Meaningful in multiple and extended lists; a single-selection list reads `cur` instead, see
    // Selected.
    bool sel = false;
    // Own height in a variable-height list; 0 means the list's common itemHeight, see HeightOf.
    int height = 0;
};

// Everything one list window remembers between messages. It is created in WM_NCCREATE and freed in
// WM_NCDESTROY, so handlers for later messages such as WM_DESTROY can still use it.
struct ListState : WindowState {
    std::vector<Item> items;
    int cur = -1;   // single selection: the selected item; multiple: the caret item
    int anchor = 0; // start of an extended range
    // In a multi-column list this is the first item of the leftmost column, so it has to stay a
    // multiple of RowsPerColumn.
    int top = 0;    // first visible item
    int itemHeight = kBaseY;
    // 0 until LB_SETCOLUMNWIDTH or an owner's measurement sets it; ColumnWidth then falls back to
    // half the area.
    int colWidth = 0;
    std::vector<int> tabs; // pixels
    bool focus = false;
    // True between a press in the item area and its release. A combo's list leaves it false and
    // follows the pointer without a button.
    bool tracking = false;
    bool border = false;
    bool vscroll = false, hscroll = false; // bars asked for by the style
    int repeatCode = -1;                   // the scroll code a held bar part repeats
    bool fastRepeat = false;
    // 0 means DialogFont(), chosen wherever a DC is set up.
    HFONT font = 0;
    InnerBar bar;
    // A combo box's list: owner messages and notifications go through the combo.
    HWND combo = 0;
    bool firstUp = false;
    DWORD comboStyle = 0;
};

// Reads the live style on each call, so a style changed after creation takes effect at once.
// Border and scroll bits are the exception: they were taken off the window and live in ListState.
DWORD Style(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

bool OwnerDraw(HWND h) {
    return (Style(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool Variable(HWND h) {
    return (Style(h) & LBS_OWNERDRAWVARIABLE) != 0;
}
// A list that is not owner-drawn keeps strings whatever LBS_HASSTRINGS says; an owner-drawn one
// needs the flag.
bool HasStrings(HWND h) {
    return !OwnerDraw(h) || (Style(h) & LBS_HASSTRINGS);
}
// Decides which selection model applies: per-item `sel` flags with `cur` as caret, or `cur` alone.
bool Multi(HWND h) {
    return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
bool MultiColumn(HWND h) {
    return (Style(h) & LBS_MULTICOLUMN) != 0;
}
int Count(const ListState* s) {
    return static_cast<int>(s->items.size());
}

// Owner-draw messages for a drop-down list go to the parent of the combo, since the dialog knows
// the combo and not its popup list.
HWND OwnerOf(HWND h, const ListState* s) {
    return s->combo ? GetParent(s->combo) : GetParent(h);
}
// The window and control id an owner sees in the draw, measure and delete structures: the combo
// stands in for its list.
HWND ItemWindow(HWND h, const ListState* s) {
    return s->combo ? s->combo : h;
}
UINT CtlType(const ListState* s) {
    return s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
}
UINT CtlId(HWND h, const ListState* s) {
    return static_cast<UINT>(GetDlgCtrlID(ItemWindow(h, s)));
}

// A combo's list reports to the combo whatever its own style. A plain list stays silent without
// LBS_NOTIFY.
void NotifySel(HWND h, ListState* s, WORD code) {
    if (s->combo) {
        ComboListNotify(s->combo, code);
        return;
    }
    if (Style(h) & LBS_NOTIFY)
        Notify(h, code);
}

// The part of the client area that holds items: inside the two-pixel border and beside the bar if
// one is shown. For a 100 x 100 client with border and vertical bar this is x 2..81, y 2..97.
RECT Area(HWND h, const ListState* s) {
    RECT rc;
    GetClientRect(h, &rc);
    if (s->border)
        rc = RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    if (s->bar.shown) {
        if (s->bar.vertical)
            rc.right -= kBarSize;
        else
            rc.bottom -= kBarSize;
    }
    return rc;
}

// The index must be valid, as it is used unchecked.
int HeightOf(const ListState* s, int i) {
    int h = s->items[static_cast<size_t>(i)].height;
    return h > 0 ? h : s->itemHeight;
}

// At least 1 even when the area is shorter than a row, because callers divide by the result.
int RowsPerColumn(HWND h, const ListState* s) {
    RECT a = Area(h, s);
    return std::max(1, static_cast<int>((a.bottom - a.top) / std::max(1, s->itemHeight)));
}

// Without a set width two columns fit side by side, but a column is not narrower than 16 pixels,
// which also keeps the divisions by this value sound.
int ColumnWidth(HWND h, const ListState* s) {
    if (s->colWidth > 0)
        return s->colWidth;
    RECT a = Area(h, s);
    return std::max(16, static_cast<int>(a.right - a.left) / 2);
}

// How many items fit from `top` on.
int VisibleCount(HWND h, const ListState* s) {
    // Counts whole items, and at least 1, so that paging and scrolling still advance in a tiny
    // window. A row cut off at the bottom is not counted; Paint and HitItem add it themselves.
    RECT a = Area(h, s);
    // Whole columns times rows: 250 pixels with 100-pixel columns and 6 rows give 2 * 6 = 12.
    if (MultiColumn(h)) {
        int cols = std::max(1, static_cast<int>(a.right - a.left) / ColumnWidth(h, s));
        return cols * RowsPerColumn(h, s);
    }
    if (!Variable(h))
        return std::max(1, static_cast<int>((a.bottom - a.top) / std::max(1, s->itemHeight)));
    int y = 0, n = 0;
    for (int i = s->top; i < Count(s); ++i) {
        y += HeightOf(s, i);
        // The first item counts even when it is taller than the area.
        if (y > a.bottom - a.top && n > 0)
            break;
        ++n;
    }
    return std::max(1, n);
}

// The largest `top` that still fills the window, so the list does not scroll past its end. The
// result depends on bar.shown through Area.
int MaxTop(HWND h, const ListState* s) {
    int n = Count(s);
    if (MultiColumn(h)) {
        int rows = RowsPerColumn(h, s);
        RECT a = Area(h, s);
        int cols = std::max(1, static_cast<int>(a.right - a.left) / ColumnWidth(h, s));
        // Rounds up to count a partly filled last column. With 10 items, 4 rows and 2 visible
        // columns there are 3 columns, so the last top is (3 - 2) * 4 = 4.
        int allCols = (n + rows - 1) / rows;
        return std::max(0, allCols - cols) * rows;
    }
    if (Variable(h)) {
        RECT a = Area(h, s);
        // Heights differ, so it walks back from the last item while whole items still fit. Heights
        // 20, 30, 40 in 75 pixels: 40 and 30 fit, 20 more would not, so the result is 1.
        int y = 0, i = n;
        while (i > 0 && y + HeightOf(s, i - 1) <= a.bottom - a.top) {
            y += HeightOf(s, i - 1);
            --i;
        }
        return i;
    }
    return std::max(0, n - VisibleCount(h, s));
}

// Recomputes visibility, rectangle and range of the bar from the present items and size.
// Insertions and deletions do not call it, so code that needs a current bar has to.
void UpdateBar(HWND h, ListState* s) {
    DWORD st = Style(h);
    // Columns scroll sideways and a single column scrolls up and down; a list has one bar at most,
    // and the style bit for the other direction is ignored.
    bool vertical = !MultiColumn(h);
    bool want = vertical ? s->vscroll : s->hscroll;
    s->bar.vertical = vertical;
    if (!want) {
        s->bar.shown = false;
        return;
    }
    // Area subtracts the bar while it is marked as shown. Measuring without it could find that
    // everything fits and then lose a row once the bar appears.
    s->bar.shown = true; // measure with the bar in place
    int maxTop = MaxTop(h, s);
    // With LBS_DISABLENOSCROLL the bar stays in place even when there is nothing to scroll.
    s->bar.shown = maxTop > 0 || (st & LBS_DISABLENOSCROLL);
    RECT rc;
    GetClientRect(h, &rc);
    if (s->border)
        rc = RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    s->bar.rect = vertical ? RECT{rc.right - kBarSize, rc.top, rc.right, rc.bottom}
                           : RECT{rc.left, rc.bottom - kBarSize, rc.right, rc.bottom};
    int rows = MultiColumn(h) ? RowsPerColumn(h, s) : 1;
    s->bar.info.min = 0;
    // Bar units are columns in a multi-column list and items otherwise. With 4 rows, maxTop 12
    // gives a range of 0..3.
    s->bar.info.max = maxTop / rows;
    s->bar.info.pos = s->top / rows;
}

// Gives the rectangle of an item relative to the current `top`, also for items scrolled out of
// view, whose rectangle then lies outside Area. Returns false for an index outside the list and
// leaves *out alone.
bool ItemRect(HWND h, const ListState* s, int i, RECT* out) {
    RECT a = Area(h, s);
    if (i < 0 || i >= Count(s))
        return false;
    if (MultiColumn(h)) {
        int rows = RowsPerColumn(h, s);
        int rel = i - s->top;
        // Plain division rounds toward zero, so items before `top` need their own rounding. With
        // rows 4 and top 8, item 2 has rel -6: col is -((6 + 3) / 4) = -2 and row is -6 + 8 = 2.
        int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
        int row = rel - col * rows;
        int cw = ColumnWidth(h, s);
        *out = RECT{a.left + col * cw, a.top + row * s->itemHeight, a.left + (col + 1) * cw,
                    a.top + (row + 1) * s->itemHeight};
        return true;
    }
    int y = a.top;
    if (i >= s->top) {
        for (int k = s->top; k < i; ++k)
            y += HeightOf(s, k);
    } else {
        // Items above the top get their place by subtracting the heights in between, which may
        // differ from item to item.
        for (int k = i; k < s->top; ++k)
            y -= HeightOf(s, k);
    }
    *out = RECT{a.left, y, a.right, y + HeightOf(s, i)};
    return true;
}

// Returns the item under a client point, or -1 on the border, the bar or the empty space after the
// last item.
int HitItem(HWND h, const ListState* s, POINT p) {
    RECT a = Area(h, s);
    if (p.x < a.left || p.x >= a.right || p.y < a.top || p.y >= a.bottom)
        return -1;
    int vis = VisibleCount(h, s);
    // One item more than VisibleCount, so that a row cut off at the bottom can be clicked as well.
    for (int i = s->top; i < Count(s) && i < s->top + vis + 1; ++i) {
        RECT r;
        if (ItemRect(h, s, i, &r) && p.x >= r.left && p.x < r.right && p.y >= r.top &&
            p.y < r.bottom)
            return i;
    }
    return -1;
}

// Hides the two selection models from callers; an index outside the list counts as not selected.
bool Selected(HWND h, const ListState* s, int i) {
    if (i < 0 || i >= Count(s))
        return false;
    return Multi(h) ? s->items[static_cast<size_t>(i)].sel : i == s->cur;
}

// Draws one item, or has the owner draw it. The caller has already selected the font, set the
// colours through ControlColors and clipped to the item area.
void DrawItem(HWND h, ListState* s, HDC dc, int i, UINT action, HBRUSH bk) {
    RECT r;
    if (!ItemRect(h, s, i, &r))
        return;
    bool sel = Selected(h, s, i);
    // A combo's list shows no focus rectangle.
    bool focusItem = s->focus && i == s->cur && !s->combo;
    if (OwnerDraw(h)) {
        DRAWITEMSTRUCT di;
        di.CtlType = CtlType(s);
        di.CtlID = CtlId(h, s);
        di.itemID = static_cast<UINT>(i);
        di.itemAction = action;
        di.itemState = (sel ? ODS_SELECTED : 0) | (focusItem ? ODS_FOCUS : 0) |
                       (IsWindowEnabled(ItemWindow(h, s)) ? 0 : ODS_DISABLED);
        di.hwndItem = ItemWindow(h, s);
        di.hDC = dc;
        di.rcItem = r;
        di.itemData = s->items[static_cast<size_t>(i)].data;
        if (HWND owner = OwnerOf(h, s))
            SendMessage(owner, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        // The owner draws the whole item, including selection and focus, guided by itemState;
        // nothing is added here.
        return;
    }
    if (sel)
        Fill(dc, r, kSelBack);
    else
        FillRect(dc, &r, bk);
    const std::string& t = s->items[static_cast<size_t>(i)].text;
    // Disabled wins over selected. For an ordinary item the colour is the one ControlColors left
    // in the DC, so the parent's choice shows.
    COLORREF c = !IsWindowEnabled(h) ? kGrayText : sel ? kSelText : GetTextColor(dc);
    // Centres the text: a 16-pixel line in a 20-pixel row starts 2 pixels down.
    int y = r.top + (r.bottom - r.top - LineHeight(dc)) / 2;
    if ((Style(h) & LBS_USETABSTOPS) && t.find('\t') != std::string::npos) {
        // Transparent mode keeps the selection fill visible behind the text. Mode and colour are
        // put back because the next item reads its colour from this DC.
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oc = SetTextColor(dc, c);
        std::vector<int> tabs = s->tabs;
        // A single stop makes TabbedTextOut repeat it at equal distances, so an empty list of
        // stops means one every 64 pixels.
        if (tabs.empty())
            tabs.push_back(64);
        // The last argument measures the stops from where the text starts, not from the window
        // edge.
        TabbedTextOut(dc, r.left + 2, y, t.data(), static_cast<int>(t.size()),
                      static_cast<int>(tabs.size()), tabs.data(), r.left + 2);
        SetTextColor(dc, oc);
        SetBkMode(dc, oldMode);
    } else {
        DrawLine(dc, r.left + 2, y, t, c);
    }
    if (focusItem)
        DrawFocusRect(dc, r);
}

// Paints the whole control: border, background, items, then the bar. Nothing is erased beforehand,
// since ListProc answers WM_ERASEBKGND itself.
void Paint(HWND h, ListState* s, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DialogFont());
    HBRUSH bk = 0;
    // For a drop-down list the colours are asked for in the combo's name, so the dialog sees the
    // control it knows.
    if (s->combo)
        bk = ControlColors(s->combo, dc, CTLCOLOR_LISTBOX);
    else
        bk = ControlColors(h, dc, CTLCOLOR_LISTBOX);
    RECT in = rc;
    if (s->border)
        SunkenBorder(dc, &in);
    else if (s->combo)
        Frame(dc, rc, kDark, kDark);
    // Has to come before Area: items may have been added or removed since, and the bar's presence
    // changes the width or height left for items.
    UpdateBar(h, s);
    RECT a = Area(h, s);
    if (s->combo && !s->border)
        a = RECT{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1};
    FillRect(dc, &a, bk);
    // Saves the unclipped state. The bar lies outside the item area, so the clip has to be gone
    // again before DrawBar.
    SaveDC(dc);
    IntersectClipRect(dc, a.left, a.top, a.right, a.bottom);
    int vis = VisibleCount(h, s);
    // `<=` takes in the partly visible row after the last whole one; the clip cuts it off.
    for (int i = s->top; i < Count(s) && i <= s->top + vis; ++i)
        DrawItem(h, s, dc, i, ODA_DRAWENTIRE, bk);
    // An empty list has no item to carry the focus mark, so a row-sized rectangle at the top shows
    // it.
    if (s->focus && Count(s) == 0 && !s->combo && !OwnerDraw(h))
        DrawFocusRect(dc, RECT{a.left, a.top, a.right, a.top + s->itemHeight});
    RestoreDC(dc, -1);
    if (s->bar.shown)
        DrawBar(dc, s->bar.rect, s->bar.vertical, s->bar.info, s->bar.pressed, IsWindowEnabled(h));
    SelectObject(dc, oldFont);
}

void RedrawAll(HWND h) {
    InvalidateRect(h, nullptr, FALSE);
    PaintNowUnlessParentPending(h);
}

// Redraws some items at once, as Windows does on selection and focus changes.
void RedrawItems(HWND h, ListState* s, const std::vector<int>& which, UINT action) {
    // Draws straight to the window without invalidating it. A hidden window needs nothing, as it
    // is painted in full when shown.
    if (!IsWindowVisible(h))
        return;
    HDC dc = GetDC(h);
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DialogFont());
    HBRUSH bk = ControlColors(s->combo ? s->combo : h, dc, CTLCOLOR_LISTBOX);
    // Keeps a cut-off bottom row from drawing over the border or the bar.
    RECT a = Area(h, s);
    IntersectClipRect(dc, a.left, a.top, a.right, a.bottom);
    for (int i : which)
        if (i >= s->top && i < Count(s))
            DrawItem(h, s, dc, i, action, bk);
    SelectObject(dc, oldFont);
    ReleaseDC(h, dc);
}

// Scrolls no further than needed to show item i and repaints only if `top` moved. An index outside
// the list does nothing.
void EnsureVisible(HWND h, ListState* s, int i) {
    if (i < 0 || i >= Count(s))
        return;
    int old = s->top;
    if (MultiColumn(h)) {
        int rows = RowsPerColumn(h, s);
        int vis = VisibleCount(h, s);
        // Brings in the item's column as the leftmost one when it lies before the view, or as the
        // last visible one when it lies after. With 4 rows and 2 visible columns, item 13 gives 12
        // - (8 - 4) = 8, so columns 8..11 and 12..15 show.
        if (i < s->top)
            s->top = (i / rows) * rows;
        else if (i >= s->top + vis)
            s->top = (i / rows) * rows - (vis - rows);
    } else if (i < s->top) {
        s->top = i;
    } else {
        // Steps one by one because with variable heights the number of visible items changes with
        // `top`. Stopping at i keeps an item taller than the window at the top.
        while (i >= s->top + VisibleCount(h, s) && s->top < i)
            ++s->top;
    }
    s->top = std::clamp(s->top, 0, MaxTop(h, s));
    if (s->top != old)
        RedrawAll(h);
}

// Moves the single selection to i, or clears it with -1. Moving to the present item neither
// redraws nor notifies, so a held mouse does not send a stream of LBN_SELCHANGE.
void SetCaretSingle(HWND h, ListState* s, int i, bool notify) {
    if (i == s->cur)
        return;
    int old = s->cur;
    s->cur = i;
    RedrawItems(h, s, {old, i}, ODA_SELECT);
    EnsureVisible(h, s, i);
    // Comes last, so that a parent asking for the selection inside its handler gets the new item.
    if (notify)
        NotifySel(h, s, LBN_SELCHANGE);
}

// Sets or clears an inclusive range given in either order. Ends outside the list are cut to it, so
// an empty list or an anchor past the end is harmless.
void SelectRange(ListState* s, int a, int b, bool on) {
    if (a > b)
        std::swap(a, b);
    a = std::max(a, 0);
    b = std::min(b, Count(s) - 1);
    for (int i = a; i <= b; ++i)
        s->items[static_cast<size_t>(i)].sel = on;
}

// Copies the selection flags, so that a change can be made freely and compared afterwards.
std::vector<bool> Snapshot(const ListState* s) {
    std::vector<bool> v;
    for (const auto& it : s->items)
        v.push_back(it.sel);
    return v;
}

// Repaints the items whose flag differs from the snapshot, plus the old and new caret, instead of
// the whole list.
void RedrawChanged(HWND h, ListState* s, const std::vector<bool>& before, int oldCaret) {
    std::vector<int> changed;
    for (int i = 0; i < Count(s); ++i)
        if (static_cast<size_t>(i) >= before.size() ||
            before[static_cast<size_t>(i)] != s->items[static_cast<size_t>(i)].sel)
            changed.push_back(i);
    if (oldCaret != s->cur) {
        changed.push_back(oldCaret);
        changed.push_back(s->cur);
    }
    RedrawItems(h, s, changed, ODA_SELECT);
}

// The user picked item i (mouse or keys) in a multiple-selection list.
void PickMulti(HWND h, ListState* s, int i, bool shift, bool ctrl, bool toggle) {
    // Taken before any change; it serves the redraw and the decision whether to notify. `toggle`
    // is set for clicks and the space bar and clear for movement, which must not flip an item. In
    // the extended branch i has to be a valid index.
    std::vector<bool> before = Snapshot(s);
    int oldCaret = s->cur;
    if (Style(h) & LBS_MULTIPLESEL) {
        if (toggle && i >= 0)
            s->items[static_cast<size_t>(i)].sel = !s->items[static_cast<size_t>(i)].sel;
        s->cur = i;
    } else { // extended
        if (shift) {
            if (!ctrl)
                SelectRange(s, 0, Count(s) - 1, false);
            // The anchor stays put, so the range can be resized. With anchor 3, picking 6 selects
            // 3..6, and then picking 1 selects 1..3. With Ctrl the earlier selection is kept and
            // the range is added.
            SelectRange(s, s->anchor, i, true);
        } else if (ctrl) {
            if (toggle)
                s->items[static_cast<size_t>(i)].sel = !s->items[static_cast<size_t>(i)].sel;
            s->anchor = i;
        } else {
            // A plain pick leaves this item as the sole selection and starts later Shift ranges
            // here.
            SelectRange(s, 0, Count(s) - 1, false);
            s->items[static_cast<size_t>(i)].sel = true;
            s->anchor = i;
        }
        s->cur = i;
    }
    RedrawChanged(h, s, before, oldCaret);
    EnsureVisible(h, s, i);
    // Clicking the item that is already the sole selection and caret changes nothing and is not
    // reported.
    if (before != Snapshot(s) || oldCaret != s->cur)
        NotifySel(h, s, LBN_SELCHANGE);
}

// Shrinks the list to whole rows, as lists without LBS_NOINTEGRALHEIGHT are.
void FitIntegralHeight(HWND h, ListState* s) {
    // A combo sizes its list itself, and variable rows have no common height to round to.
    if (s->combo || Variable(h) || (Style(h) & LBS_NOINTEGRALHEIGHT) || s->itemHeight <= 0)
        return;
    RECT rc;
    GetClientRect(h, &rc);
    // Space that holds no rows: two border pixels above and below, and the horizontal bar, which
    // is reserved even while it is hidden.
    int frame = (s->border ? 4 : 0) + (MultiColumn(h) && s->hscroll ? kBarSize : 0);
    int inner = static_cast<int>(rc.bottom) - frame;
    int rows = inner / s->itemHeight;
    // Less than one row is left as it is, since rounding down would leave no room for items.
    if (rows < 1 || inner % s->itemHeight == 0)
        return;
    RECT wr;
    GetWindowRect(h, &wr);
    // What the window has beyond its client area. With 16-pixel rows an inner height of 100 holds
    // 6 rows, so the window becomes 96 + frame + extra high.
    int extra = static_cast<int>(wr.bottom - wr.top - rc.bottom);
    SetWindowPos(h, 0, 0, 0, static_cast<int>(wr.right - wr.left),
                 rows * s->itemHeight + frame + extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tells the owner that an item is going away, so it can free what itemData refers to. It has to be
// sent while the item is still in the list, as the data is read from there.
void SendDelete(HWND h, ListState* s, int i) {
    if (!OwnerDraw(h))
        return;
    DELETEITEMSTRUCT d;
    d.CtlType = CtlType(s);
    d.CtlID = CtlId(h, s);
    d.itemID = static_cast<UINT>(i);
    d.hwndItem = ItemWindow(h, s);
    d.itemData = s->items[static_cast<size_t>(i)].data;
    if (HWND owner = OwnerOf(h, s))
        SendMessage(owner, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

// Asks the owner for an item's height. The structure is filled with the present values first, so
// an owner that leaves a field alone keeps the default.
int Measure(HWND h, ListState* s, int index, uintptr_t data, int width) {
    MEASUREITEMSTRUCT m;
    m.CtlType = CtlType(s);
    m.CtlID = CtlId(h, s);
    m.itemID = static_cast<UINT>(index);
    m.itemWidth = static_cast<UINT>(std::max(0, width));
    m.itemHeight = static_cast<UINT>(s->itemHeight);
    m.itemData = data;
    if (HWND owner = OwnerOf(h, s))
        SendMessage(owner, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    // In a multi-column list the answer for item 0 can also set the column width, but only if the
    // owner changed the width it was offered.
    if (static_cast<int>(m.itemWidth) != width && MultiColumn(h) && index == 0)
        s->colWidth = static_cast<int>(m.itemWidth);
    // Keeps rows at least one pixel high, as a row height of zero would hide the item, and at most
    // 255.
    return std::clamp(static_cast<int>(m.itemHeight), 1, 255);
}

// Shared by LB_ADDSTRING and LB_INSERTSTRING. Returns the index the item ended up at, which in a
// sorted list can differ from the end.
LRESULT Insert(HWND h, ListState* s, int index, LPARAM lParam, bool sorted) {
    if (s->items.size() >= kMaxItems)
        return LB_ERRSPACE;
    Item it;
    if (HasStrings(h)) {
        const char* t = reinterpret_cast<const char*>(lParam);
        it.text = t ? t : "";
    } else {
        it.data = static_cast<uintptr_t>(lParam);
    }
    if (index < 0 || index > Count(s)) {
        // An index past the end is an error, while -1 appends. An index equal to the count is
        // valid and appends as well.
        if (index != -1 && index > Count(s))
            return LB_ERR;
        index = Count(s);
    }
    if (sorted && HasStrings(h)) {
        index = Count(s);
        // The search stops at the first item that sorts after the new text, so equal strings keep
        // their order of arrival: a second "b" added to a, b, c gets index 2. It relies on the
        // list being in order already; LB_INSERTSTRING skips it.
        for (int i = 0; i < Count(s); ++i)
            if (CompareNoCase(it.text, s->items[static_cast<size_t>(i)].text) < 0) {
                index = i;
                break;
            }
    }
    if (Variable(h)) {
        RECT a = Area(h, s);
        // Measured before the item is stored, so the owner is told the index the item is about to
        // get.
        it.height = Measure(h, s, index, it.data, a.right - a.left);
    }
    s->items.insert(s->items.begin() + index, std::move(it));
    // The selection, caret and anchor follow their item when something is inserted before it. -1
    // stays -1, as index is at least 0 here.
    if (!Multi(h) && s->cur >= index)
        ++s->cur;
    if (Multi(h) && s->cur >= index && s->cur >= 0)
        ++s->cur;
    if (s->anchor > index)
        ++s->anchor;
    InvalidateRect(h, nullptr, FALSE);
    return index;
}

// Searches circularly, beginning after the start item and testing that one last: with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. A start of -1 or outside the list begins at item 0.
LRESULT Find(HWND h, const ListState* s, WPARAM wParam, LPARAM lParam, bool exact) {
    int n = Count(s);
    if (n == 0)
        return LB_ERR;
    int start = static_cast<int>(static_cast<intptr_t>(wParam));
    if (start < -1 || start >= n)
        start = -1;
    const char* t = reinterpret_cast<const char*>(lParam);
    std::string key = HasStrings(h) && t ? t : "";
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const Item& it = s->items[static_cast<size_t>(i)];
        // Without strings there is no text to compare, so lParam itself is matched against the
        // item data.
        if (!HasStrings(h)) {
            if (it.data == static_cast<uintptr_t>(lParam))
                return i;
            continue;
        }
        if (exact ? CompareNoCase(it.text, key) == 0 : StartsWithNoCase(it.text, key))
            return i;
    }
    return LB_ERR;
}

// Applies a scroll code in bar units, which are columns in a multi-column list, then turns the
// result back into an item index. This keeps `top` on a column start.
void Scroll(HWND h, ListState* s, int code, int thumb) {
    int rows = MultiColumn(h) ? RowsPerColumn(h, s) : 1;
    int unitMax = MaxTop(h, s) / rows;
    // A page keeps one old row in sight: 10 visible rows scroll by 9. Multi-column lists move by
    // the full number of visible columns.
    int page = std::max(1, VisibleCount(h, s) / rows - (MultiColumn(h) ? 0 : 1));
    int pos = ApplyScrollCode(code, s->top / rows, thumb, 0, unitMax, page);
    int top = std::clamp(pos * rows, 0, MaxTop(h, s));
    if (top != s->top) {
        s->top = top;
        RedrawAll(h);
    }
}

// Turns a key into a target item and then applies it by selection style. An empty list is left
// early, because the clamp below needs n - 1 to be at least 0.
void KeyDown(HWND h, ListState* s, WPARAM vk) {
    int n = Count(s);
    if (n == 0)
        return;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    int c = s->cur < 0 ? 0 : s->cur;
    int rows = MultiColumn(h) ? RowsPerColumn(h, s) : 1;
    int page = std::max(1, VisibleCount(h, s) - 1);
    int target;
    switch (vk) {
    case VK_UP:
        target = c - 1;
        break;
    case VK_DOWN:
        // With nothing selected, Down goes to the first item and not past it to the second.
        target = s->cur < 0 ? 0 : c + 1;
        break;
    case VK_LEFT:
        target = MultiColumn(h) ? c - rows : c - 1;
        break;
    case VK_RIGHT:
        target = MultiColumn(h) ? c + rows : c + 1;
        break;
    case VK_PRIOR:
        target = c - page;
        break;
    case VK_NEXT:
        target = c + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = n - 1;
        break;
    case VK_SPACE:
        if (Multi(h) && s->cur >= 0) {
            // The space bar works like a click on the caret item: it toggles in a multiple list.
            // In an extended list ctrl is passed as true, so other selections survive and Shift
            // adds the range from the anchor.
            if (Style(h) & LBS_MULTIPLESEL)
                PickMulti(h, s, s->cur, false, false, true);
            else
                PickMulti(h, s, s->cur, shift, true, true);
        }
        return;
    default:
        return;
    }
    target = std::clamp(target, 0, n - 1);
    if (!Multi(h)) {
        SetCaretSingle(h, s, target, true);
    } else if (Style(h) & LBS_MULTIPLESEL) {
        int old = s->cur;
        // In a multiple list the arrows move the caret and leave the selection alone; no
        // LBN_SELCHANGE is sent.
        s->cur = target;
        RedrawItems(h, s, {old, target}, ODA_FOCUS);
        EnsureVisible(h, s, target);
    } else {
        // Ctrl alone moves the caret without touching selection or anchor, so the user can reach a
        // distant item and toggle it with the space bar.
        if (ctrl && !shift) {
            int old = s->cur;
            s->cur = target;
            RedrawItems(h, s, {old, target}, ODA_FOCUS);
            EnsureVisible(h, s, target);
        } else {
            PickMulti(h, s, target, shift, ctrl, false);
        }
    }
}

// Fixed owner-drawn lists ask for their common row height once, during creation, so the owner has
// to answer WM_MEASUREITEM before CreateWindow has returned. Variable lists ask for each item in
// Insert.
LRESULT OnCreate(HWND h, ListState* s) {
    if (OwnerDraw(h) && !Variable(h)) {
        RECT a = Area(h, s);
        s->itemHeight =
            Measure(h, s, 0, 0,
                    ColumnWidth(h, s) > 0 && MultiColumn(h) ? ColumnWidth(h, s) : a.right - a.left);
        FitIntegralHeight(h, s);
    }
    return 0;
}

// Keeps arrows and characters for the list; otherwise the dialog would use them to move between
// controls.
LRESULT OnGetDlgCode() {
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

LRESULT OnMouseActivate(HWND h, ListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (s->combo)
        return MA_NOACTIVATE; // the dialog keeps the activation while its combo's list is down
    return DefWindowProc(h, msg, wParam, lParam);
}

LRESULT OnSetFont(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    s->font = static_cast<HFONT>(wParam);
    // An owner-drawn list keeps the height its owner gave; others take the line height of the new
    // font and are fitted to whole rows again.
    if (!OwnerDraw(h)) {
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, s->font ? s->font : DialogFont());
        s->itemHeight = LineHeight(dc);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        FitIntegralHeight(h, s);
    }
    if (lParam)
        RedrawAll(h);
    return 0;
}

LRESULT OnGetFont(ListState* s) {
    return s->font;
}

LRESULT OnEnable(HWND h) {
    RedrawAll(h);
    return 0;
}

// Repainting is enough: the bar and the rows are laid out again from the new size in Paint.
LRESULT OnSize(HWND h) {
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

// The caret item is redrawn after the flag changes, because DrawItem reads `focus` to decide on
// the focus rectangle.
LRESULT OnSetFocus(HWND h, ListState* s) {
    s->focus = true;
    RedrawItems(h, s, {s->cur}, ODA_FOCUS);
    ControlGotFocus(h);
    if (!s->combo)
        Notify(h, LBN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND h, ListState* s) {
    s->focus = false;
    RedrawItems(h, s, {s->cur}, ODA_FOCUS);
    if (!s->combo)
        Notify(h, LBN_KILLFOCUS);
    return 0;
}

LRESULT OnLButtonDown(HWND h, ListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT p = MAKEPOINT(lParam);
    if (s->combo) {
        RECT rc;
        GetClientRect(h, &rc);
        // A press outside the drop-down list closes it without a choice.
        if (p.x < rc.left || p.x >= rc.right || p.y < rc.top || p.y >= rc.bottom) {
            ComboListDone(s->combo, false);
            return 0;
        }
    } else if (GetFocus() != h) {
        SetFocus(h);
    }
    // SetFocus sends messages and notifications at once, and the parent may destroy the list while
    // handling them, so the old pointer must not be used further.
    s = StateOf<ListState>(h);
    if (!s)
        return 0;
    UpdateBar(h, s); // items may have come since the last paint
    if (s->bar.shown) {
        RECT br = s->bar.rect;
        if (p.x >= br.left && p.x < br.right && p.y >= br.top && p.y < br.bottom) {
            int pos = 0;
            int code = InnerBarDown(s->bar, p, &pos);
            if (code >= 0) {
                Scroll(h, s, code, pos);
                // Held arrows and page areas repeat: after 500 ms, then every 50 ms.
                s->repeatCode = code;
                s->fastRepeat = false;
                SetTimer(h, kBarRepeatTimer, 500, nullptr);
            }
            // A combo's list does not take the capture itself, here or for items below.
            if (!s->combo)
                SetCapture(h);
            RedrawAll(h);
            return 0;
        }
    }
    int i = HitItem(h, s, p);
    if (i >= 0) {
        if (Multi(h))
            PickMulti(h, s, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
        else
            SetCaretSingle(h, s, i, true);
    }
    if (!s->combo) {
        s->tracking = true;
        SetCapture(h);
    }
    // A double click arrives in place of the second press, so it selects first and then reports;
    // the parent finds the item selected when LBN_DBLCLK comes.
    if (msg == WM_LBUTTONDBLCLK && i >= 0)
        NotifySel(h, s, LBN_DBLCLK);
    return 0;
}

LRESULT OnMouseMove(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    POINT p = MAKEPOINT(lParam);
    // While a bar part is held the move belongs to the bar, even with the pointer over the items.
    if (s->bar.pressed >= 0) {
        int pos = 0;
        if (InnerBarMove(s->bar, p, &pos) == SB_THUMBTRACK)
            Scroll(h, s, SB_THUMBTRACK, pos);
        return 0;
    }
    if (!s->tracking && !s->combo)
        return 0;
    RECT a = Area(h, s);
    // Dragging above or below a single column scrolls one line for each mouse move. The point is
    // then pulled back to the edge, so the item there is picked and the selection grows with the
    // scrolling.
    if (s->tracking && !MultiColumn(h)) {
        if (p.y < a.top && s->top > 0)
            Scroll(h, s, SB_LINEUP, 0);
        else if (p.y >= a.bottom)
            Scroll(h, s, SB_LINEDOWN, 0);
        p.y = std::clamp<LONG>(p.y, a.top, a.bottom - 1);
        p.x = std::clamp<LONG>(p.x, a.left, a.right - 1);
    }
    int i = HitItem(h, s, p);
    if (i < 0)
        return 0;
    if (s->combo) {
        SetCaretSingle(h, s, i, false); // follows the pointer; chosen on release
    } else if (!Multi(h)) {
        SetCaretSingle(h, s, i, true);
    } else if (Style(h) & LBS_EXTENDEDSEL) {
        // Dragging acts like a Shift pick from the anchor set by the press. Moves within one item
        // are skipped.
        if (i != s->cur)
            PickMulti(h, s, i, true, (wParam & MK_CONTROL) != 0, false);
    }
    return 0;
}

LRESULT OnLButtonUp(HWND h, ListState* s, LPARAM lParam) {
    if (s->bar.pressed >= 0) {
        int pos = 0;
        KillTimer(h, kBarRepeatTimer);
        s->repeatCode = -1;
        // Arrows and page areas have scrolled on the press already, so only a released thumb still
        // sets a position.
        int code = InnerBarUp(s->bar, MAKEPOINT(lParam), &pos);
        if (code == SB_THUMBPOSITION)
            Scroll(h, s, code, pos);
        if (GetCapture() == h && !s->combo)
            ReleaseCapture();
        RedrawAll(h);
        return 0;
    }
    if (s->combo) {
        POINT p = MAKEPOINT(lParam);
        int i = HitItem(h, s, p);
        if (i >= 0) {
            SetCaretSingle(h, s, i, false);
            // Releasing over an item accepts it. A release elsewhere leaves the list open.
            ComboListDone(s->combo, true);
        } else if (s->firstUp) {
            s->firstUp = false; // the release of the press that opened the list
        }
        return 0;
    }
    s->tracking = false;
    if (GetCapture() == h)
        ReleaseCapture();
    return 0;
}

LRESULT OnMouseWheel(HWND h, ListState* s, WPARAM wParam) {
    // The high word is signed: 0xFF88 is -120 and scrolls down. Each message moves one line, or
    // one column, whatever the size of the delta.
    int delta = static_cast<int16_t>(HIWORD(wParam));
    Scroll(h, s, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return 0;
}

LRESULT OnTimer(HWND h, ListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wParam == kBarRepeatTimer) {
        // The button was released or the press ended otherwise, so a tick still in the queue only
        // stops the timer.
        if (s->repeatCode < 0 || s->bar.pressed < 0) {
            KillTimer(h, kBarRepeatTimer);
            return 0;
        }
        if (!s->fastRepeat) {
            s->fastRepeat = true;
            SetTimer(h, kBarRepeatTimer, 50, nullptr);
        }
        POINT cur;
        GetCursorPos(&cur);
        ScreenToClient(h, &cur);
        // Repeats while the pointer is on the part that was pressed; moving away pauses it and
        // coming back resumes it. Paging also halts once the thumb has reached the pointer, since
        // the hit is then the thumb.
        if (HitBar(s->bar.rect, s->bar.vertical, s->bar.info, cur) == s->bar.pressed) {
            Scroll(h, s, s->repeatCode, 0);
            // The next tick tests against the bar's position, which must be current even if
            // painting was put off.
            UpdateBar(h, s);
        }
        return 0;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

LRESULT OnKeyDown(HWND h, ListState* s, WPARAM wParam) {
    // Lets the parent handle the key first: -2 means it did everything, an index names the item to
    // move to, and any other answer such as -1 leads to the normal key handling.
    if ((Style(h) & LBS_WANTKEYBOARDINPUT) && !s->combo) {
        LRESULT r = SendMessage(GetParent(h), WM_VKEYTOITEM,
                                MAKELONG(static_cast<WORD>(wParam), static_cast<WORD>(s->cur)), h);
        if (r == -2)
            return 0;
        if (r >= 0 && r < Count(s)) {
            SetCaretSingle(h, s, static_cast<int>(r), true);
            return 0;
        }
    }
    KeyDown(h, s, wParam);
    return 0;
}

LRESULT OnChar(HWND h, ListState* s, WPARAM wParam) {
    // Control characters such as Tab or Enter are no search keys, and a list without strings has
    // nothing to search.
    if (!HasStrings(h) || wParam < 32)
        return 0;
    std::string key = ToU8(Cp1252ToUnicode(static_cast<unsigned>(wParam)));
    LRESULT i =
        Find(h, s, static_cast<WPARAM>(s->cur), reinterpret_cast<LPARAM>(key.c_str()), false);
    if (i >= 0) {
        if (Multi(h))
            PickMulti(h, s, static_cast<int>(i), false, false, false);
        else
            SetCaretSingle(h, s, static_cast<int>(i), true);
    }
    return 0;
}

LRESULT OnVScroll(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    // The code is in wParam and the thumb position in the low word of lParam. Both scroll messages
    // come here, because the list has one scrolling direction.
    Scroll(h, s, LOWORD(wParam), static_cast<int16_t>(LOWORD(lParam)));
    return 0;
}

LRESULT OnAddString(HWND h, ListState* s, LPARAM lParam) {
    return Insert(h, s, -1, lParam, (Style(h) & LBS_SORT) != 0);
}

LRESULT OnInsertString(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    return Insert(h, s, static_cast<int>(static_cast<intptr_t>(wParam)), lParam, false);
}

LRESULT OnDeleteString(HWND h, ListState* s, WPARAM wParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (i < 0 || i >= Count(s))
        return LB_ERR;
    // The owner may change or destroy the list while handling WM_DELETEITEM, so state and index
    // are checked again before the erase.
    SendDelete(h, s, i);
    s = StateOf<ListState>(h);
    if (!s || i >= Count(s))
        return LB_ERR;
    s->items.erase(s->items.begin() + i);
    // A single selection is lost with its item. A caret in a multiple list stays at the same place
    // and steps back only from the end: deleting item 4 of 5 leaves it at 3, deleting the sole
    // item at -1.
    if (s->cur == i && !Multi(h))
        s->cur = -1;
    else if (s->cur > i || (s->cur == i && s->cur >= Count(s)))
        --s->cur;
    if (s->anchor > i)
        --s->anchor;
    // Fewer items can leave `top` beyond the last full view.
    s->top = std::clamp(s->top, 0, MaxTop(h, s));
    InvalidateRect(h, nullptr, FALSE);
    return Count(s);
}

LRESULT OnResetContent(HWND h, ListState* s) {
    // Owners hear of each item before the list is cleared, as the data is read from the items.
    for (int i = 0; i < Count(s); ++i)
        SendDelete(h, s, i);
    s = StateOf<ListState>(h);
    if (!s)
        return 0;
    s->items.clear();
    s->cur = -1;
    s->anchor = 0;
    s->top = 0;
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

LRESULT OnGetCount(ListState* s) {
    return Count(s);
}

LRESULT OnGetCurSel(HWND h, ListState* s) {
    // A multiple list answers with its caret, selected or not.
    if (Multi(h))
        return s->cur;
    return s->cur >= 0 ? s->cur : LB_ERR;
}

LRESULT OnSetCurSel(HWND h, ListState* s, WPARAM wParam) {
    if (Multi(h))
        return LB_ERR;
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    // An index outside the list clears the selection and returns LB_ERR. -1 does the same through
    // the normal path, so LB_ERR is no sign of failure there. None of these calls notifies the
    // parent.
    if (i < -1 || i >= Count(s)) {
        SetCaretSingle(h, s, -1, false);
        return LB_ERR;
    }
    SetCaretSingle(h, s, i, false);
    return i < 0 ? LB_ERR : i;
}

LRESULT OnGetSel(HWND h, ListState* s, WPARAM wParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (i < 0 || i >= Count(s))
        return LB_ERR;
    return Selected(h, s, i) ? 1 : 0;
}

LRESULT OnSetSel(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    if (!Multi(h))
        return LB_ERR;
    int i = static_cast<int>(lParam);
    if (i < -1 || i >= Count(s))
        return LB_ERR;
    std::vector<bool> before = Snapshot(s);
    // -1 addresses all items. The caret and the anchor stay where they are.
    if (i == -1)
        SelectRange(s, 0, Count(s) - 1, wParam != 0);
    else
        s->items[static_cast<size_t>(i)].sel = wParam != 0;
    RedrawChanged(h, s, before, s->cur);
    return 0;
}

LRESULT OnSelItemRange(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    if (!Multi(h))
        return LB_ERR;
    std::vector<bool> before = Snapshot(s);
    // Low word first item, high word last, both included; SelectRange swaps and cuts them as
    // needed.
    SelectRange(s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
    RedrawChanged(h, s, before, s->cur);
    return 0;
}

LRESULT OnGetSelCount(HWND h, ListState* s) {
    if (!Multi(h))
        return LB_ERR;
    int n = 0;
    for (const auto& it : s->items)
        n += it.sel ? 1 : 0;
    return n;
}

LRESULT OnGetSelItems(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    if (!Multi(h))
        return LB_ERR;
    auto* out = reinterpret_cast<int*>(lParam);
    int room = static_cast<int>(wParam);
    int n = 0;
    // Writes ascending indexes as ints and stops when the caller's array is full, so the result is
    // the number written, not the number selected.
    for (int i = 0; i < Count(s) && n < room && out; ++i)
        if (s->items[static_cast<size_t>(i)].sel)
            out[n++] = i;
    return n;
}

LRESULT OnGetText(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (i < 0 || i >= Count(s) || !lParam)
        return LB_ERR;
    const Item& it = s->items[static_cast<size_t>(i)];
    if (!HasStrings(h)) {
        // Without strings the caller gets the raw item data, so its buffer needs room for a
        // uintptr_t.
        std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
        return sizeof it.data;
    }
    // Copies the closing zero too: the buffer has to hold LB_GETTEXTLEN + 1 bytes, while the
    // returned length leaves the zero out.
    std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
    return static_cast<LRESULT>(it.text.size());
}

LRESULT OnGetTextLen(HWND h, ListState* s, WPARAM wParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (i < 0 || i >= Count(s))
        return LB_ERR;
    return HasStrings(h) ? static_cast<LRESULT>(s->items[static_cast<size_t>(i)].text.size())
                         : static_cast<LRESULT>(sizeof(uintptr_t));
}

LRESULT OnGetItemData(ListState* s, WPARAM wParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (i < 0 || i >= Count(s))
        return LB_ERR;
    return static_cast<LRESULT>(s->items[static_cast<size_t>(i)].data);
}

LRESULT OnSetItemData(ListState* s, WPARAM wParam, LPARAM lParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (i < 0 || i >= Count(s))
        return LB_ERR;
    s->items[static_cast<size_t>(i)].data = static_cast<uintptr_t>(lParam);
    return LB_OKAY;
}

LRESULT OnFindString(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    return Find(h, s, wParam, lParam, false);
}

LRESULT OnFindStringExact(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    return Find(h, s, wParam, lParam, true);
}

LRESULT OnSelectString(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    LRESULT i = Find(h, s, wParam, lParam, false);
    if (i >= 0) {
        if (Multi(h)) {
            std::vector<bool> before = Snapshot(s);
            // A multiple list adds the found item to the selection and keeps the others; a single
            // list moves its selection. Neither notifies the parent.
            s->items[static_cast<size_t>(i)].sel = true;
            int old = s->cur;
            s->cur = static_cast<int>(i);
            RedrawChanged(h, s, before, old);
        } else {
            SetCaretSingle(h, s, static_cast<int>(i), false);
        }
    }
    return i;
}

LRESULT OnGetTopIndex(ListState* s) {
    return s->top;
}

LRESULT OnSetTopIndex(HWND h, ListState* s, WPARAM wParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    // An empty list accepts any index from 0 up, and the clamp below brings it to 0.
    if (i < 0 || (i >= Count(s) && Count(s) > 0))
        return LB_ERR;
    if (MultiColumn(h))
        i = (i / RowsPerColumn(h, s)) * RowsPerColumn(h, s);
    s->top = std::clamp(i, 0, MaxTop(h, s));
    RedrawAll(h);
    return LB_OKAY;
}

LRESULT OnGetItemRect(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    RECT r;
    if (!lParam || !ItemRect(h, s, static_cast<int>(static_cast<intptr_t>(wParam)), &r))
        return LB_ERR;
    *reinterpret_cast<RECT*>(lParam) = r;
    return LB_OKAY;
}

// In a multiple list this moves the caret without selecting; in a single list caret and selection
// are the same thing, so the selection moves.
LRESULT OnSetCaretIndex(HWND h, ListState* s, WPARAM wParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (i < 0 || i >= Count(s))
        return LB_ERR;
    if (!Multi(h)) {
        SetCaretSingle(h, s, i, false);
    } else {
        int old = s->cur;
        s->cur = i;
        RedrawItems(h, s, {old, i}, ODA_FOCUS);
        EnsureVisible(h, s, i);
    }
    return LB_OKAY;
}

LRESULT OnGetCaretIndex(ListState* s) {
    return s->cur;
}

LRESULT OnSetTabStops(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    s->tabs.clear();
    auto* stops = reinterpret_cast<const int*>(lParam);
    int n = static_cast<int>(wParam);
    if (n == 1 && stops) {
        // One value is a repeated distance. Dialog units become pixels by kBaseX / 4: 32 units are
        // 64 pixels, giving stops at 64, 128 and so on below 4096. The minimum of 1 keeps the loop
        // from standing still.
        int every = std::max(1, stops[0] * kBaseX / 4);
        for (int x = every; x < 4096; x += every)
            s->tabs.push_back(x);
    } else {
        for (int i = 0; i < n && i < 256 && stops; ++i)
            s->tabs.push_back(stops[i] * kBaseX / 4);
    }
    InvalidateRect(h, nullptr, FALSE);
    return TRUE;
}

LRESULT OnSetColumnWidth(HWND h, ListState* s, WPARAM wParam) {
    s->colWidth = std::max(1, static_cast<int>(wParam));
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

LRESULT OnSetItemHeight(HWND h, ListState* s, WPARAM wParam, LPARAM lParam) {
    int height = std::clamp(static_cast<int>(LOWORD(lParam)), 1, 255);
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    // Sets one item's height in a variable list, where the index must be valid; elsewhere the
    // index is ignored and the height applies to all rows.
    if (Variable(h)) {
        if (i < 0 || i >= Count(s))
            return LB_ERR;
        s->items[static_cast<size_t>(i)].height = height;
    } else {
        s->itemHeight = height;
    }
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

LRESULT OnGetItemHeight(HWND h, ListState* s, WPARAM wParam) {
    int i = static_cast<int>(static_cast<intptr_t>(wParam));
    if (Variable(h) && i >= 0 && i < Count(s))
        return HeightOf(s, i);
    return s->itemHeight;
}

LRESULT OnDestroy(HWND h, ListState* s) {
    // Runs at WM_DESTROY, while the state still exists, so the owner can release its item data.
    for (int i = 0; i < Count(s); ++i)
        SendDelete(h, s, i);
    // Looked up anew after the owner's handlers have run. Clearing the items means they cannot be
    // reported a second time.
    if (auto* st = StateOf<ListState>(h))
        st->items.clear();
    return 0;
}

LRESULT OnNcCreate(HWND h, WPARAM wParam, LPARAM lParam) {
    auto st = std::make_unique<ListState>();
    // Returns the original style, the sole chance to learn of border and bars: afterwards these
    // bits are gone from the window.
    DWORD style = TakeOverFrameStyles(h);
    // The list draws its border and bars inside its own client area.
    st->border = (style & WS_BORDER) != 0;
    st->vscroll = (style & WS_VSCROLL) != 0;
    st->hscroll = (style & WS_HSCROLL) != 0;
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    // A popup list is a combo's drop-down, and its creation parameter carries the combo's handle
    // as a number. A child list with a creation parameter is not mistaken for one.
    if (cs && cs->lpCreateParams && (style & WS_POPUP))
        st->combo = static_cast<HWND>(reinterpret_cast<uintptr_t>(cs->lpCreateParams));
    SetState(h, std::move(st));
    return DefWindowProc(h, WM_NCCREATE, wParam, lParam);
}

LRESULT ListProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Looked up for each message. WM_NCCREATE creates the state, so messages before it, or after
    // it was freed, get the default handling.
    auto* s = StateOf<ListState>(h);
    if (msg == WM_NCCREATE)
        return OnNcCreate(h, wParam, lParam);
    if (!s)
        return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        return OnCreate(h, s);
    case WM_GETDLGCODE:
        return OnGetDlgCode();
    case WM_MOUSEACTIVATE:
        return OnMouseActivate(h, s, msg, wParam, lParam);
    case WM_SETFONT:
        return OnSetFont(h, s, wParam, lParam);
    case WM_GETFONT:
        return OnGetFont(s);
    case WM_ENABLE:
        return OnEnable(h);
    case WM_SIZE:
        return OnSize(h);
    case WM_ERASEBKGND:
        return 1; // the control paints all of its area
    case WM_PAINT:
        return PaintControl(h, [h, s](HDC dc) { Paint(h, s, dc); });
    case WM_SETFOCUS:
        return OnSetFocus(h, s);
    case WM_KILLFOCUS:
        return OnKillFocus(h, s);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(h, s, msg, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(h, s, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(h, s, lParam);
    case WM_MOUSEWHEEL:
        return OnMouseWheel(h, s, wParam);
    case WM_TIMER:
        return OnTimer(h, s, msg, wParam, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(h, s, wParam);
    case WM_CHAR:
        return OnChar(h, s, wParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
        return OnVScroll(h, s, wParam, lParam);
    case LB_ADDSTRING:
        return OnAddString(h, s, lParam);
    case LB_INSERTSTRING:
        return OnInsertString(h, s, wParam, lParam);
    case LB_DELETESTRING:
        return OnDeleteString(h, s, wParam);
    case LB_RESETCONTENT:
        return OnResetContent(h, s);
    case LB_GETCOUNT:
        return OnGetCount(s);
    case LB_GETCURSEL:
        return OnGetCurSel(h, s);
    case LB_SETCURSEL:
        return OnSetCurSel(h, s, wParam);
    case LB_GETSEL:
        return OnGetSel(h, s, wParam);
    case LB_SETSEL:
        return OnSetSel(h, s, wParam, lParam);
    case LB_SELITEMRANGE:
        return OnSelItemRange(h, s, wParam, lParam);
    case LB_GETSELCOUNT:
        return OnGetSelCount(h, s);
    case LB_GETSELITEMS:
        return OnGetSelItems(h, s, wParam, lParam);
    case LB_GETTEXT:
        return OnGetText(h, s, wParam, lParam);
    case LB_GETTEXTLEN:
        return OnGetTextLen(h, s, wParam);
    case LB_GETITEMDATA:
        return OnGetItemData(s, wParam);
    case LB_SETITEMDATA:
        return OnSetItemData(s, wParam, lParam);
    case LB_FINDSTRING:
        return OnFindString(h, s, wParam, lParam);
    case LB_FINDSTRINGEXACT:
        return OnFindStringExact(h, s, wParam, lParam);
    case LB_SELECTSTRING:
        return OnSelectString(h, s, wParam, lParam);
    case LB_GETTOPINDEX:
        return OnGetTopIndex(s);
    case LB_SETTOPINDEX:
        return OnSetTopIndex(h, s, wParam);
    case LB_GETITEMRECT:
        return OnGetItemRect(h, s, wParam, lParam);
    case LB_SETCARETINDEX:
        return OnSetCaretIndex(h, s, wParam);
    case LB_GETCARETINDEX:
        return OnGetCaretIndex(s);
    case LB_SETTABSTOPS:
        return OnSetTabStops(h, s, wParam, lParam);
    case LB_SETCOLUMNWIDTH:
        return OnSetColumnWidth(h, s, wParam);
    case LB_SETITEMHEIGHT:
        return OnSetItemHeight(h, s, wParam, lParam);
    case LB_GETITEMHEIGHT:
        return OnGetItemHeight(h, s, wParam);
    case WM_DESTROY:
        return OnDestroy(h, s);
    case WM_NCDESTROY:
        return DestroyControlState(h, kBarRepeatTimer, wParam, lParam);
    default:
        break;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

} // namespace

// Called by the combo when a mouse press opens the list, whose release may then come to the list
// without hitting an item.
void ComboListSetFirstUp(HWND list) {
    if (auto* s = StateOf<ListState>(list))
        s->firstUp = true;
}

// Sets the common row height, which items without their own height use. It does not repaint.
void ComboListSetHeight(HWND list, int height) {
    if (auto* s = StateOf<ListState>(list))
        s->itemHeight = std::clamp(height, 1, 255);
}

int ComboListPreferredHeight(HWND list, int maxHeight) {
    auto* s = StateOf<ListState>(list);
    if (!s)
        return maxHeight;
    // Two pixels for the one-pixel frame Paint draws above and below. Five 16-pixel rows give 82;
    // an empty list still gets one row, 18 in all.
    int total = 2;
    for (int i = 0; i < Count(s); ++i)
        total += HeightOf(s, i);
    if (Count(s) == 0)
        total += s->itemHeight;
    return std::min(total, maxHeight);
}

void RegisterListBoxClasses() {
    for (const char* name : {"LISTBOX", "ComboLBox"}) {
        // Makes a repeated call harmless: a class that is already registered is left alone.
        if (ClassExists(name))
            continue;
        WNDCLASS wc;
        // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, and with it for LBN_DBLCLK.
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = ListProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
}

} // namespace platform::dlg
