// Edit controls, single- and multi-line: typing, the caret, selection with
// the mouse and Shift, Backspace/Delete/Home/End, the limit, the modify flag,
// read-only, Cut/Copy/Paste and the notifications.
#include "platform/dialog/internal.h"

#include <algorithm>

namespace platform::dlg {
namespace {

// Limits count UTF-32 characters of the text, not bytes of its UTF-8 form, and a line break stored
// as CR LF takes two of them.
constexpr size_t kDefaultLimit = 30000;
constexpr size_t kMaxLimit = 0x7FFFFFFE;
// Blank pixels left and right of the text. TextArea takes them off, so wrapping, painting and hit
// testing agree on the same edges.
constexpr int kMargin = 2;
constexpr UINT kBarRepeatTimer = 0x5B03;

// The state of one edit window. Message handlers change text, anchor, caret or topLine here, then
// ask for a repaint. Line positions are not kept up to date with the text: whoever reads lines
// first runs Layout, directly or through EnsureLayout or ShowCaret.
struct EditState : WindowState {
    std::u32string text;
    // Character indices into text, from 0 to text.size(). The caret is the end that moves and the
    // anchor the end that stays, so either may be the larger; equal values mean no selection.
    // SelLo and SelHi give them in order.
    size_t anchor = 0, caret = 0;
    size_t limit = kDefaultLimit;
    // Set by Changed and cleared by WM_SETTEXT; EM_SETMODIFY can set it either way.
    bool modified = false;
    bool focus = false;
    // True while a mouse drag extends the selection; mouse moves are ignored for the text
    // otherwise.
    bool selecting = false;
    int scrollX = 0; // single-line: pixels scrolled sideways
    int topLine = 0; // multi-line: first visible line
    HFONT font = 0;
    bool border = false;
    bool vscroll = false; // a bar asked for by the style
    int repeatCode = -1;  // the scroll code a held bar part repeats
    bool fastRepeat = false;
    // The bar is drawn and hit-tested by this control inside its own client area. UpdateBar
    // refreshes its rectangle and range from the layout.
    InnerBar vbar;
    struct Line {
        size_t begin, end; // characters of the line, without its line break
    };
    // The result of the last Layout. After a Layout it holds at least one line, even for empty
    // text, which is why callers index it without checking for that.
    std::vector<Line> lines;
    int layoutWidth = -1;
};

DWORD Style(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}
bool Multi(HWND h) {
    return (Style(h) & ES_MULTILINE) != 0;
}
bool ReadOnly(HWND h) {
    return (Style(h) & ES_READONLY) != 0;
}

size_t SelLo(const EditState* s) {
    return std::min(s->anchor, s->caret);
}
size_t SelHi(const EditState* s) {
    return std::max(s->anchor, s->caret);
}

// Masks a password one star per character, so indices into the shown string and into text stay
// interchangeable. Measuring and drawing must use this string, or the caret would drift from the
// stars.
std::u32string Shown(HWND h, const std::u32string& t) {
    if (Style(h) & ES_PASSWORD)
        return std::u32string(t.size(), U'*');
    return t;
}

// The text area inside the border (and the bar).
RECT TextArea(HWND h, const EditState* s) {
    // The border and bar insets are repeated in UpdateBar; both must use the same numbers or the
    // text and the bar would overlap. Example: a client 100 wide with a border and no bar leaves
    // text from x 4 to 96.
    RECT rc;
    GetClientRect(h, &rc);
    if (s->border)
        rc = RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    if (s->vbar.shown)
        rc.right -= kBarSize;
    return RECT{rc.left + kMargin, rc.top + (Multi(h) ? 1 : 0), rc.right - kMargin, rc.bottom};
}

// Holds a window DC with the font selected while text is measured outside WM_PAINT. The members
// are initialised in declaration order, and old needs dc, so dc has to stay declared before it.
struct DcScope {
    HWND h;
    HDC dc;
    HGDIOBJ old;
    DcScope(HWND hwnd, HFONT f) : h(hwnd), dc(GetDC(hwnd)), old(SelectObject(dc, f)) {}
    ~DcScope() {
        // The earlier font goes back first, as the DC must not be given up with our font still
        // selected in it.
        SelectObject(dc, old);
        ReleaseDC(h, dc);
    }
};

int Width(HDC dc, const std::u32string& t, size_t b, size_t e) {
    if (e <= b)
        return 0;
    return TextWidth(dc, ToU8(t.substr(b, e - b)));
}

// Splits the shown text into lines, from scratch on each call. The DC must already have the
// control's font selected, since wrapping depends on measured widths. A single-line edit gets one
// line covering the whole text.
void Layout(HWND h, EditState* s, HDC dc) {
    s->lines.clear();
    std::u32string shown = Shown(h, s->text);
    if (!Multi(h)) {
        s->lines.push_back({0, shown.size()});
        return;
    }
    RECT ta = TextArea(h, s);
    // At least one pixel, so that a window narrower than its margins still gives a usable width.
    int width = std::max<int>(1, ta.right - ta.left);
    // A multi-line edit wraps at its right edge unless ES_AUTOHSCROLL is set; then lines end just
    // at line breaks.
    bool wrap = !(Style(h) & ES_AUTOHSCROLL);
    size_t start = 0;
    while (true) {
        size_t nl = shown.find(U'\n', start);
        size_t end = nl == std::u32string::npos ? shown.size() : nl;
        size_t stop = end > start && shown[end - 1] == U'\r' ? end - 1 : end;
        // An empty line needs its own entry here, because the wrapping loop below would add
        // nothing for it.
        if (!wrap || stop == start) {
            s->lines.push_back({start, stop});
        } else {
            size_t ls = start;
            while (ls < stop) {
                size_t le = ls;
                size_t i = ls;
                // Tries one more word at a time and keeps in le the last word end that still fits.
                // Example with room for 8 equal characters: in "aaa bbb ccc" the ends 3 and 7 fit
                // and 11 does not, so le is 7; the blank is then added and the line is 0 to 8.
                while (true) {
                    size_t sp = shown.find(U' ', i);
                    if (sp == std::u32string::npos || sp > stop)
                        sp = stop;
                    if (Width(dc, shown, ls, sp) > width)
                        break;
                    le = sp;
                    if (sp >= stop)
                        break;
                    i = sp + 1;
                }
                // Not even one word fitted, so the word is broken between characters. Taking one
                // character regardless of its width guarantees progress; otherwise the loop would
                // not end in a very narrow control.
                if (le == ls) {
                    le = ls + 1;
                    while (le < stop && shown[le] != U' ' && Width(dc, shown, ls, le + 1) <= width)
                        ++le;
                }
                // Blanks after a wrapped line stay on it.
                while (le < stop && shown[le] == U' ')
                    ++le;
                s->lines.push_back({ls, le});
                ls = le;
            }
        }
        if (nl == std::u32string::npos)
            break;
        start = nl + 1;
    }
}

// For handlers that read lines without painting. It must run after a change to the text, font or
// size and before lines is used.
void EnsureLayout(HWND h, EditState* s) {
    DcScope d(h, s->font ? s->font : DialogFont());
    Layout(h, s, d.dc);
}

// Searches from the last line backwards, so an index where a wrapped line ends and the next begins
// belongs to the next one. An index inside a line break belongs to the line before it. Falls back
// to 0 when there are no lines.
size_t LineOf(const EditState* s, size_t index) {
    for (size_t i = s->lines.size(); i-- > 0;)
        if (index >= s->lines[i].begin)
            return i;
    return 0;
}

int VisibleLines(HWND h, EditState* s, HDC dc) {
    RECT ta = TextArea(h, s);
    // Counts whole lines: an area 50 high with 16-pixel lines shows 3. The minimum of 1 keeps the
    // scrolling sums sensible in a very low window.
    return std::max(1, static_cast<int>((ta.bottom - ta.top) / LineHeight(dc)));
}

// Needs a current layout, since the range comes from the line count. Does nothing unless the edit
// is multi-line and was created with WS_VSCROLL.
void UpdateBar(HWND h, EditState* s, HDC dc) {
    if (!Multi(h) || !s->vscroll)
        return;
    RECT rc;
    GetClientRect(h, &rc);
    if (s->border)
        rc = RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    s->vbar.shown = true;
    s->vbar.vertical = true;
    s->vbar.rect = RECT{rc.right - kBarSize, rc.top, rc.right, rc.bottom};
    int visible = VisibleLines(h, s, dc);
    s->vbar.info.min = 0;
    // The highest position puts the last line at the bottom of the area: 20 lines with 6 visible
    // give 14. It is 0 when everything fits.
    s->vbar.info.max = std::max(0, static_cast<int>(s->lines.size()) - visible);
    s->vbar.info.pos = s->topLine;
}

// Scrolls so that the caret is visible.
void ShowCaret(HWND h, EditState* s) {
    DcScope d(h, s->font ? s->font : DialogFont());
    // Must come before Layout: a shown bar narrows TextArea, and with it the width at which lines
    // wrap.
    if (s->vscroll)
        s->vbar.shown = Multi(h);
    Layout(h, s, d.dc);
    RECT ta = TextArea(h, s);
    std::u32string shown = Shown(h, s->text);
    size_t line = LineOf(s, s->caret);
    if (Multi(h)) {
        int visible = VisibleLines(h, s, d.dc);
        if (static_cast<int>(line) < s->topLine)
            s->topLine = static_cast<int>(line);
        if (static_cast<int>(line) >= s->topLine + visible)
            s->topLine = static_cast<int>(line) - visible + 1;
        // Also pulls the view back when deleted text has left fewer lines than the old topLine
        // allowed for.
        int maxTop = std::max(0, static_cast<int>(s->lines.size()) - visible);
        s->topLine = std::clamp(s->topLine, 0, maxTop);
        UpdateBar(h, s, d.dc);
    } else {
        int width = ta.right - ta.left;
        int x = Width(d.dc, shown, 0, s->caret);
        // Jumps by a third of the width rather than by one character, so typing at the edge does
        // not scroll on each key. With width 90 and the caret at 100, scrollX becomes 40 and the
        // caret shows at 60; going back to 30 then sets it to 0.
        if (x - s->scrollX > width - 1)
            s->scrollX = x - width + width / 3;
        if (x < s->scrollX)
            s->scrollX = std::max(0, x - width / 3);
        if (s->scrollX < 0)
            s->scrollX = 0;
    }
}

// Lays the text out again before drawing, so handlers that change the font or the size can simply
// invalidate. Draws background, text, selection and caret, then the bar.
void Paint(HWND h, EditState* s, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DialogFont());
    HBRUSH bk = ControlColors(h, dc, CTLCOLOR_EDIT);
    // Read after ControlColors has had the DC, so that a text colour set there is the one used.
    COLORREF textColor = GetTextColor(dc);
    RECT in = rc;
    if (s->border)
        SunkenBorder(dc, &in);
    FillRect(dc, &in, bk);
    Layout(h, s, dc);
    UpdateBar(h, s, dc);
    RECT ta = TextArea(h, s);
    bool enabled = IsWindowEnabled(h);
    std::u32string shown = Shown(h, s->text);
    int lh = LineHeight(dc);
    bool showSel = s->focus || (Style(h) & ES_NOHIDESEL);
    size_t lo = SelLo(s), hi = SelHi(s);
    // Clip the text to its area.
    SaveDC(dc);
    // Text scrolled sideways or cut by the bottom edge would otherwise run over the margins,
    // border and bar.
    IntersectClipRect(dc, ta.left, in.top, ta.right, in.bottom);
    // A single line is centred vertically: in an area 20 high, a 16-pixel line starts 2 below the
    // top.
    int y0 = Multi(h) ? ta.top : ta.top + (ta.bottom - ta.top - lh) / 2;
    int first = Multi(h) ? s->topLine : 0;
    for (size_t li = static_cast<size_t>(first); li < s->lines.size(); ++li) {
        int y = y0 + static_cast<int>(li - static_cast<size_t>(first)) * lh;
        if (y >= ta.bottom)
            break;
        const auto& L = s->lines[li];
        int xBase = ta.left - (Multi(h) ? 0 : s->scrollX);
        DWORD align = Style(h) & (ES_CENTER | ES_RIGHT);
        // Centred and right-aligned text is supported for multi-line edits; there the offset is
        // worked out per line. A single-line edit uses scrollX instead.
        if (Multi(h) && align) {
            int w = Width(dc, shown, L.begin, L.end);
            xBase = align == ES_RIGHT ? ta.right - w : ta.left + (ta.right - ta.left - w) / 2;
        }
        std::string line = ToU8(shown.substr(L.begin, L.end - L.begin));
        COLORREF c = enabled ? textColor : kGrayText;
        DrawLine(dc, xBase, y, line, c);
        // The extra 1 lets a selection that starts right at a line's end mark its line break too.
        // The last line has no break after it, so it gets no extra.
        if (showSel && lo < hi && hi > L.begin && lo < L.end + (li + 1 < s->lines.size() ? 1 : 0)) {
            size_t a = std::max(lo, L.begin), b = std::min(hi, L.end);
            int x0 = xBase + Width(dc, shown, L.begin, a);
            int x1 = xBase + Width(dc, shown, L.begin, b);
            if (b < hi && b == L.end)
                x1 += 4; // a selected line break
            Fill(dc, RECT{x0, y, x1, y + lh}, kSelBack);
            // The selected part is drawn a second time over its background, in the selection's
            // text colour.
            DrawLine(dc, x0, y, ToU8(shown.substr(a, b - a)), kSelText);
        }
    }
    // The caret: a one-pixel bar where the next character goes.
    if (s->focus) {
        size_t li = LineOf(s, s->caret);
        // A caret on a line above the first visible one is not drawn; the test on y below does the
        // same for the bottom.
        if (!Multi(h) || (static_cast<int>(li) >= s->topLine)) {
            const auto& L = s->lines[li];
            int xBase = ta.left - (Multi(h) ? 0 : s->scrollX);
            // The caret may stand inside a line break, past L.end, and is then drawn at the end of
            // the line.
            int x = xBase + Width(dc, shown, L.begin, std::min(s->caret, L.end));
            int y = y0 + static_cast<int>(li - static_cast<size_t>(first)) * lh;
            if (y < ta.bottom)
                VLine(dc, x, y, y + lh, kDark);
        }
    }
    // Lifts the clipping, since the bar lies outside the text area and could not be drawn with it
    // in force.
    RestoreDC(dc, -1);
    if (s->vbar.shown)
        DrawBar(dc, s->vbar.rect, true, s->vbar.info, s->vbar.pressed, enabled);
    SelectObject(dc, oldFont);
}

void Redraw(HWND h) {
    // No background erase is asked for: Paint fills the whole area itself, and erasing first would
    // flicker.
    InvalidateRect(h, nullptr, FALSE);
    PaintNowUnlessParentPending(h);
}

// Turns a client point into a character index, with a fresh layout. Points outside the text give
// the nearest line and its nearest end.
size_t HitIndex(HWND h, EditState* s, POINT p) {
    DcScope d(h, s->font ? s->font : DialogFont());
    Layout(h, s, d.dc);
    RECT ta = TextArea(h, s);
    std::u32string shown = Shown(h, s->text);
    int lh = LineHeight(d.dc);
    size_t li = 0;
    if (Multi(h)) {
        int row = (p.y - ta.top) / lh + s->topLine;
        // Division rounds towards zero, so a point slightly above the area would count as the
        // first row. Taking the line above instead lets a drag past the top scroll up through
        // ShowCaret.
        if (p.y < ta.top)
            row = s->topLine - 1;
        li = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(s->lines.size()) - 1));
    }
    const auto& L = s->lines[li];
    int xBase = ta.left - (Multi(h) ? 0 : s->scrollX);
    size_t best = L.begin;
    for (size_t i = L.begin; i <= L.end; ++i) {
        int x = xBase + Width(d.dc, shown, L.begin, i);
        if (i > L.begin) {
            int prev = xBase + Width(d.dc, shown, L.begin, i - 1);
            // The middle of a character decides which side of it is hit. With edges at 0, 8 and
            // 16, x 5 lies past the first middle, 4, but before the second, 12, so the result is
            // index 1.
            if (p.x < (prev + x) / 2)
                break;
        }
        best = i;
    }
    return best;
}

// Called after each edit that changed the text, except WM_SETTEXT. The order matters to the
// parent: EN_UPDATE comes before the repaint and EN_CHANGE after it.
void Changed(HWND h, EditState* s) {
    s->modified = true;
    ShowCaret(h, s);
    Notify(h, EN_UPDATE);
    Redraw(h);
    Notify(h, EN_CHANGE);
}

// Replaces the selection with text, cut to the limit; false when nothing could go in.
bool ReplaceSelection(HWND h, EditState* s, std::u32string ins) {
    size_t lo = SelLo(s), hi = SelHi(s);
    if (!Multi(h)) {
        // One line: a pasted line break ends the text.
        size_t cut = ins.find_first_of(U"\r\n");
        if (cut != std::u32string::npos)
            ins.resize(cut);
    }
    DWORD st = Style(h);
    for (auto& c : ins) {
        // Besides a to z, the accented letters 0xE0 to 0xFE lie 32 above their capitals. 0xF7 in
        // that range is the division sign and must stay as it is.
        if (st & ES_UPPERCASE)
            c = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 32 : c;
        else if (st & ES_LOWERCASE)
            c = FoldCase(c);
    }
    // The selected characters go away, so their room counts. With limit 10, 9 characters and 3
    // selected, 6 stay and 4 may come in. If the rest already reaches the limit, room is 0; a
    // plain subtraction could wrap around, as sizes are unsigned.
    size_t room =
        s->limit > s->text.size() - (hi - lo) ? s->limit - (s->text.size() - (hi - lo)) : 0;
    bool full = ins.size() > room;
    // Text that is too long is cut rather than refused, and the parent is told before the part
    // that fits goes in.
    if (full) {
        ins.resize(room);
        Notify(h, EN_MAXTEXT);
    }
    if (ins.empty() && lo == hi)
        return false;
    s->text.replace(lo, hi - lo, ins);
    s->caret = s->anchor = lo + ins.size();
    return true;
}

// Skips blanks to the left, then the word before them: in "foo bar  " index 9 goes to 7, then to
// 4. A newline stops it. Tabs count as part of a word.
size_t WordLeft(const std::u32string& t, size_t i) {
    while (i > 0 && t[i - 1] == U' ')
        --i;
    while (i > 0 && t[i - 1] != U' ' && t[i - 1] != U'\n')
        --i;
    return i;
}

// Skips the rest of the word, then the blanks after it, and so lands on the next word's start: in
// "foo bar" index 0 goes to 4. Line breaks stop it.
size_t WordRight(const std::u32string& t, size_t i) {
    while (i < t.size() && t[i] != U' ' && t[i] != U'\r' && t[i] != U'\n')
        ++i;
    while (i < t.size() && t[i] == U' ')
        ++i;
    return i;
}

// Character index of the end of a line break run starting at i (CR LF counts as one step).
size_t StepRight(const std::u32string& t, size_t i) {
    if (i >= t.size())
        return i;
    if (t[i] == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n')
        return i + 2;
    return i + 1;
}

// The counterpart of StepRight: steps back over CR LF as one, so the caret and Backspace do not
// end up between the two.
size_t StepLeft(const std::u32string& t, size_t i) {
    if (i == 0)
        return 0;
    if (t[i - 1] == U'\n' && i >= 2 && t[i - 2] == U'\r')
        return i - 2;
    return i - 1;
}

// Leaves the clipboard alone when nothing is selected.
void Copy(EditState* s) {
    if (SelLo(s) < SelHi(s))
        ClipboardSet(ToU8(s->text.substr(SelLo(s), SelHi(s) - SelLo(s))));
}

// Movement keys set c and fall out of the switch to the shared code at the end, which moves the
// caret. Keys that edit or do nothing return on their own.
void KeyDown(HWND h, EditState* s, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    size_t c = s->caret;
    EnsureLayout(h, s);
    switch (vk) {
    case VK_LEFT:
        // With a selection and neither Shift nor Ctrl, an arrow just drops the selection and goes
        // to its near end, without a further step.
        if (!shift && SelLo(s) != SelHi(s) && !ctrl)
            c = SelLo(s);
        else
            c = ctrl ? WordLeft(s->text, c) : StepLeft(s->text, c);
        break;
    case VK_RIGHT:
        if (!shift && SelLo(s) != SelHi(s) && !ctrl)
            c = SelHi(s);
        else
            c = ctrl ? WordRight(s->text, c) : StepRight(s->text, c);
        break;
    case VK_HOME:
        c = ctrl ? 0 : s->lines[LineOf(s, c)].begin;
        break;
    case VK_END:
        c = ctrl ? s->text.size() : s->lines[LineOf(s, c)].end;
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!Multi(h))
            return;
        size_t li = LineOf(s, c);
        // Page Up and Page Down move by 8 lines whatever the window's height, the same page size
        // the bar uses.
        int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : 8;
        int target = static_cast<int>(li) + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step);
        target = std::clamp(target, 0, static_cast<int>(s->lines.size()) - 1);
        // The column is counted in characters, not pixels, and is not remembered: from column 10
        // through a line of 4 characters the caret goes on at column 4.
        size_t col = c - s->lines[li].begin;
        const auto& L = s->lines[static_cast<size_t>(target)];
        c = std::min(L.begin + col, L.end);
        break;
    }
    case VK_DELETE:
        if (ReadOnly(h))
            return;
        if (shift) { // Shift+Del: cut
            Copy(s);
        } else if (SelLo(s) == SelHi(s)) {
            // Selects the next character or CR LF so that the replacement below removes it. At the
            // end of the text the selection stays empty, ReplaceSelection returns false and no
            // notification is sent.
            s->anchor = StepRight(s->text, s->caret);
        }
        if (ReplaceSelection(h, s, U""))
            Changed(h, s);
        return;
    case VK_INSERT:
        if (ctrl)
            Copy(s);
        else if (shift)
            SendMessage(h, WM_PASTE, 0, 0);
        return;
    default:
        return;
    }
    s->caret = c;
    // With Shift the anchor stays where it was, which is what extends the selection.
    if (!shift)
        s->anchor = c;
    ShowCaret(h, s);
    Redraw(h);
}

// Handles the control codes WM_CHAR delivers for Ctrl+C, Ctrl+V, Ctrl+X, Backspace and Enter, then
// inserts the rest as typed text.
void Char(HWND h, EditState* s, unsigned code) {
    switch (code) {
    case 3: // Ctrl+C
        Copy(s);
        return;
    case 22: // Ctrl+V
        // Sent as a message rather than called, so a window procedure that subclasses the edit
        // sees the paste too.
        SendMessage(h, WM_PASTE, 0, 0);
        return;
    case 24: // Ctrl+X
        SendMessage(h, WM_CUT, 0, 0);
        return;
    case 8: // Backspace
        if (ReadOnly(h))
            return;
        if (SelLo(s) == SelHi(s)) {
            if (s->caret == 0)
                return;
            // Moves the anchor back by one step so that the replacement removes that character or
            // CR LF.
            s->anchor = StepLeft(s->text, s->caret);
        }
        if (ReplaceSelection(h, s, U""))
            Changed(h, s);
        return;
    case 13:
        if (!Multi(h) || ReadOnly(h))
            return;
        if (ReplaceSelection(h, s, U"\r\n"))
            Changed(h, s);
        return;
    default:
        break;
    }
    // Other control codes are not text. A tab goes in when the edit is multi-line; a single-line
    // one drops it.
    if (code < 32 && !(code == 9 && Multi(h)))
        return;
    if (code == 127 || ReadOnly(h))
        return;
    std::u32string ins(1, Cp1252ToUnicode(code));
    // With one character to insert, false means that the limit is reached and nothing was selected
    // to make room.
    if (ReplaceSelection(h, s, ins))
        Changed(h, s);
    else
        MessageBeep(0);
}

LRESULT OnGetDlgCode(HWND h, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    auto* m = reinterpret_cast<MSG*>(lParam);
    // Claims Enter for ES_WANTRETURN edits; without this the dialog would take the key for its
    // default button. The message pointer may be null when the dialog asks in general.
    if (Multi(h) && (Style(h) & ES_WANTRETURN) && m && m->message == WM_KEYDOWN &&
        m->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT OnSetFont(HWND h, EditState* s, WPARAM wParam, LPARAM lParam) {
    s->font = static_cast<HFONT>(wParam);
    if (lParam)
        Redraw(h);
    return 0;
}

LRESULT OnGetFont(EditState* s) {
    return s->font;
}

LRESULT OnSetText(HWND h, EditState* s, LPARAM lParam) {
    const char* t = reinterpret_cast<const char*>(lParam);
    // The limit is not applied to text set by the program. If that text is longer, later typing
    // finds no room until enough is deleted.
    s->text = ToU32(t ? t : "");
    s->caret = s->anchor = 0;
    s->scrollX = 0;
    s->topLine = 0;
    s->modified = false; // the program's text is not a change of the user's
    Redraw(h);
    if (!Multi(h)) {
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
    }
    return TRUE;
}

LRESULT OnGetText(EditState* s, WPARAM wParam, LPARAM lParam) {
    auto* buf = reinterpret_cast<char*>(lParam);
    int size = static_cast<int>(wParam);
    if (!buf || size <= 0)
        return 0;
    std::string u = ToU8(s->text);
    // One byte of the buffer is kept for the terminator, which the returned count leaves out. With
    // room for 2 bytes, a lone two-byte character gives n 1, steps back to 0 and returns an empty
    // string.
    size_t n = std::min(u.size(), static_cast<size_t>(size - 1));
    while (n > 0 && n < u.size() && (static_cast<unsigned char>(u[n]) & 0xC0) == 0x80)
        --n; // never split a character
    std::copy(u.begin(), u.begin() + static_cast<long>(n), buf);
    buf[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT OnGetTextLength(EditState* s) {
    // Counted in UTF-8 bytes, as WM_GETTEXT copies them, without the terminator.
    return static_cast<LRESULT>(ToU8(s->text).size());
}

LRESULT OnEnable(HWND h) {
    Redraw(h);
    return 0;
}

LRESULT OnSize(HWND h, EditState* s) {
    s->layoutWidth = -1;
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

LRESULT OnSetFocus(HWND h, EditState* s) {
    s->focus = true;
    Redraw(h);
    ControlGotFocus(h);
    Notify(h, EN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND h, EditState* s) {
    s->focus = false;
    // Ends a drag in progress, so later mouse moves no longer change the selection.
    s->selecting = false;
    Redraw(h);
    Notify(h, EN_KILLFOCUS);
    return 0;
}

LRESULT OnLButtonDown(HWND h, EditState* s, WPARAM wParam, LPARAM lParam) {
    if (GetFocus() != h)
        SetFocus(h);
    // SetFocus sends messages to this window and its parent, and a handler may destroy the
    // control. The state is fetched again, as the old pointer could be dangling.
    s = StateOf<EditState>(h);
    if (!s)
        return 0;
    POINT p = MAKEPOINT(lParam);
    int pos = 0;
    {
        // The text may have changed since the last paint.
        DcScope d(h, s->font ? s->font : DialogFont());
        Layout(h, s, d.dc);
        UpdateBar(h, s, d.dc);
    }
    if (s->vbar.shown && p.x >= s->vbar.rect.left) {
        int code = InnerBarDown(s->vbar, p, &pos);
        if (s->vbar.pressed >= 0)
            SetCapture(h);
        if (code >= 0) {
            // Scrolls the view and leaves the caret where it is, so ShowCaret must not be called
            // here: it would scroll straight back.
            s->topLine =
                ApplyScrollCode(code, s->topLine, pos, s->vbar.info.min, s->vbar.info.max, 8);
            // Held arrows and page areas repeat: after 500 ms, then every 50 ms.
            s->repeatCode = code;
            s->fastRepeat = false;
            SetTimer(h, kBarRepeatTimer, 500, nullptr);
        }
        Redraw(h);
        return 0;
    }
    size_t i = HitIndex(h, s, p);
    s->caret = i;
    if (!(wParam & MK_SHIFT))
        s->anchor = i;
    s->selecting = true;
    // With the capture, a drag goes on getting mouse moves outside the window, and the button's
    // release is not missed.
    SetCapture(h);
    ShowCaret(h, s);
    Redraw(h);
    return 0;
}

LRESULT OnLButtonDblClk(HWND h, EditState* s, LPARAM lParam) {
    size_t i = HitIndex(h, s, MAKEPOINT(lParam));
    s->anchor = WordLeft(s->text, i);
    size_t e = i;
    // Stops at the end of the word instead of using WordRight, which would select the blanks after
    // it too. Double-clicking at index 5 of "foo bar" selects 4 to 7.
    while (e < s->text.size() && s->text[e] != U' ' && s->text[e] != U'\r' && s->text[e] != U'\n')
        ++e;
    s->caret = e;
    Redraw(h);
    return 0;
}

LRESULT OnMouseMove(HWND h, EditState* s, LPARAM lParam) {
    // A pressed bar part takes the mouse first; the text selection follows it otherwise. Dragging
    // the thumb sets topLine directly from the position it reports.
    if (s->vbar.pressed >= 0) {
        int pos = 0;
        if (InnerBarMove(s->vbar, MAKEPOINT(lParam), &pos) == SB_THUMBTRACK) {
            s->topLine = pos;
            Redraw(h);
        }
    } else if (s->selecting) {
        s->caret = HitIndex(h, s, MAKEPOINT(lParam));
        ShowCaret(h, s);
        Redraw(h);
    }
    return 0;
}

LRESULT OnLButtonUp(HWND h, EditState* s, LPARAM lParam) {
    if (s->vbar.pressed >= 0) {
        int pos = 0;
        KillTimer(h, kBarRepeatTimer);
        s->repeatCode = -1;
        InnerBarUp(s->vbar, MAKEPOINT(lParam), &pos);
        Redraw(h);
    }
    s->selecting = false;
    if (GetCapture() == h)
        ReleaseCapture();
    return 0;
}

LRESULT OnTimer(HWND h, EditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wParam == kBarRepeatTimer) {
        if (s->repeatCode < 0 || s->vbar.pressed < 0) {
            KillTimer(h, kBarRepeatTimer);
            return 0;
        }
        if (!s->fastRepeat) {
            s->fastRepeat = true;
            // Setting a timer with the same id replaces the first, long interval by the short one.
            SetTimer(h, kBarRepeatTimer, 50, nullptr);
        }
        POINT cur;
        GetCursorPos(&cur);
        ScreenToClient(h, &cur);
        // Repeats while the pointer is over the part that was pressed. Moving off it pauses the
        // scrolling, as the timer keeps running.
        if (HitBar(s->vbar.rect, true, s->vbar.info, cur) == s->vbar.pressed) {
            s->topLine = ApplyScrollCode(s->repeatCode, s->topLine, 0, s->vbar.info.min,
                                         s->vbar.info.max, 8);
            // The next tick hit-tests against this position, so it has to be right even if no
            // paint has come in between.
            s->vbar.info.pos = s->topLine;
            Redraw(h);
        }
        return 0;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

LRESULT OnMouseWheel(HWND h, EditState* s, WPARAM wParam) {
    if (Multi(h)) {
        int delta = static_cast<int16_t>(HIWORD(wParam));
        // A usual wheel notch of 120 scrolls 3 lines; turning away from the user is positive and
        // scrolls up. The upper bound is applied after the layout, which supplies the line count.
        s->topLine = std::max(0, s->topLine - delta / 40);
        EnsureLayout(h, s);
        s->topLine = std::min(s->topLine, std::max(0, static_cast<int>(s->lines.size()) - 1));
        Redraw(h);
    }
    return 0;
}

LRESULT OnKeyDown(HWND h, EditState* s, WPARAM wParam) {
    KeyDown(h, s, wParam);
    return 0;
}

LRESULT OnChar(HWND h, EditState* s, WPARAM wParam) {
    Char(h, s, static_cast<unsigned>(wParam));
    return 0;
}

LRESULT OnCut(HWND h, EditState* s) {
    if (ReadOnly(h))
        return 0;
    Copy(s);
    if (ReplaceSelection(h, s, U""))
        Changed(h, s);
    return 0;
}

LRESULT OnCopy(EditState* s) {
    Copy(s);
    return 0;
}

LRESULT OnPaste(HWND h, EditState* s) {
    std::string clip;
    if (ReadOnly(h) || !ClipboardGet(&clip))
        return 0;
    if (ReplaceSelection(h, s, ToU32(clip)))
        Changed(h, s);
    return 0;
}

LRESULT OnClear(HWND h, EditState* s) {
    if (!ReadOnly(h) && ReplaceSelection(h, s, U""))
        Changed(h, s);
    return 0;
}

LRESULT OnUndo() {
    return FALSE;
}

LRESULT OnGetSel(EditState* s, WPARAM wParam, LPARAM lParam) {
    auto lo = static_cast<DWORD>(SelLo(s)), hi = static_cast<DWORD>(SelHi(s));
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = lo;
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = hi;
    // The packed result has 16 bits for each end, so larger positions are held at 65535; the two
    // pointers receive the full values.
    return MAKELONG(static_cast<WORD>(std::min<DWORD>(lo, 0xFFFF)),
                    static_cast<WORD>(std::min<DWORD>(hi, 0xFFFF)));
}

LRESULT OnSetSel(HWND h, EditState* s, WPARAM wParam, LPARAM lParam) {
    long long start, end;
    // Example: lParam 0x00070003 selects 3 to 7. An end of 0xFFFF in this form stands for -1, the
    // end of the text.
    if (wParam == 0 && lParam > 0xFFFF) { // the classic packing MAKELONG(start, end)
        start = LOWORD(lParam);
        end = HIWORD(lParam) == 0xFFFF ? -1 : HIWORD(lParam);
    } else {
        start = static_cast<long long>(static_cast<intptr_t>(wParam));
        end = lParam;
    }
    size_t n = s->text.size();
    if (start < 0) { // no selection: the caret stays
        s->anchor = s->caret;
    } else {
        auto clampTo = [n](long long v) {
            // Negative or too large positions mean the end of the text, so 0 and -1 select
            // everything. A start beyond the end is kept that way and puts the caret at the
            // selection's front.
            return v < 0 || static_cast<size_t>(v) > n ? n : static_cast<size_t>(v);
        };
        s->anchor = clampTo(start);
        s->caret = clampTo(end);
    }
    ShowCaret(h, s);
    Redraw(h);
    return 0;
}

LRESULT OnReplaceSel(HWND h, EditState* s, LPARAM lParam) {
    const char* t = reinterpret_cast<const char*>(lParam);
    // Read-only is not checked here: it holds back the user's edits, not the program's. The text
    // still counts as modified, and the parent is notified.
    if (ReplaceSelection(h, s, ToU32(t ? t : "")))
        Changed(h, s);
    return 0;
}

LRESULT OnGetModify(EditState* s) {
    return s->modified ? TRUE : FALSE;
}

LRESULT OnSetModify(EditState* s, WPARAM wParam) {
    s->modified = wParam != 0;
    return 0;
}

LRESULT OnLimitText(EditState* s, WPARAM wParam) {
    // Zero asks for the largest limit. Text already longer than a new limit is not cut.
    s->limit = wParam == 0 ? kMaxLimit : std::min<size_t>(wParam, kMaxLimit);
    return 0;
}

LRESULT OnSetReadOnly(HWND h, WPARAM wParam) {
    DWORD st = Style(h);
    // The style bit is the one place this setting is kept; ReadOnly reads it afresh for each key
    // or command.
    SetWindowLong(h, GWL_STYLE,
                  static_cast<LONG_PTR>(wParam ? (st | ES_READONLY) : (st & ~ES_READONLY)));
    Redraw(h);
    return TRUE;
}

LRESULT OnGetRect(HWND h, EditState* s, LPARAM lParam) {
    if (lParam)
        *reinterpret_cast<RECT*>(lParam) = TextArea(h, s);
    return 0;
}

LRESULT OnGetLineCount(HWND h, EditState* s) {
    EnsureLayout(h, s);
    return static_cast<LRESULT>(s->lines.size());
}

LRESULT OnGetFirstVisibleLine(EditState* s) {
    return s->topLine;
}

LRESULT OnLineIndex(HWND h, EditState* s, WPARAM wParam) {
    EnsureLayout(h, s);
    long long li = static_cast<long long>(static_cast<intptr_t>(wParam));
    // A negative line number asks for the caret's line. The result is a character index that fits
    // EM_SETSEL, or -1 for a line past the last.
    if (li < 0)
        li = static_cast<long long>(LineOf(s, s->caret));
    if (li >= static_cast<long long>(s->lines.size()))
        return -1;
    return static_cast<LRESULT>(s->lines[static_cast<size_t>(li)].begin);
}

LRESULT OnLineFromChar(HWND h, EditState* s, WPARAM wParam) {
    EnsureLayout(h, s);
    long long ci = static_cast<long long>(static_cast<intptr_t>(wParam));
    size_t i = ci < 0 ? s->caret : std::min(static_cast<size_t>(ci), s->text.size());
    return static_cast<LRESULT>(LineOf(s, i));
}

LRESULT OnLineLength(HWND h, EditState* s, WPARAM wParam) {
    EnsureLayout(h, s);
    long long ci = static_cast<long long>(static_cast<intptr_t>(wParam));
    // The parameter is a character index, not a line number; a negative one means the caret. The
    // length is in characters and leaves out the line break.
    size_t i = ci < 0 ? s->caret : std::min(static_cast<size_t>(ci), s->text.size());
    const auto& L = s->lines[LineOf(s, i)];
    return static_cast<LRESULT>(L.end - L.begin);
}

LRESULT OnGetLine(HWND h, EditState* s, WPARAM wParam, LPARAM lParam) {
    EnsureLayout(h, s);
    auto* buf = reinterpret_cast<char*>(lParam);
    if (!buf || wParam >= s->lines.size())
        return 0;
    // The buffer's first word (little-endian) says how many bytes it holds.
    size_t room = static_cast<unsigned char>(buf[0]) |
                  (static_cast<size_t>(static_cast<unsigned char>(buf[1])) << 8);
    const auto& L = s->lines[wParam];
    // Copies UTF-8 bytes and adds no terminator, so the caller has to go by the returned count.
    // The size word was read before this, as the copy overwrites it.
    std::string u = ToU8(s->text.substr(L.begin, L.end - L.begin));
    size_t n = std::min<size_t>(u.size(), room);
    std::copy(u.begin(), u.begin() + static_cast<long>(n), buf);
    return static_cast<LRESULT>(n);
}

LRESULT OnLineScroll(HWND h, EditState* s, LPARAM lParam) {
    if (Multi(h)) {
        EnsureLayout(h, s);
        // The count is signed 16-bit: negative values scroll up. The last line can be brought to
        // the top, but not scrolled out of sight.
        s->topLine = std::clamp(s->topLine + static_cast<int>(static_cast<int16_t>(LOWORD(lParam))),
                                0, std::max(0, static_cast<int>(s->lines.size()) - 1));
        Redraw(h);
    }
    return TRUE;
}

// Creates the state during WM_NCCREATE, so that the messages after it find it. The window's
// initial text is taken over without notifications and without applying the limit.
LRESULT OnNcCreate(HWND h, WPARAM wParam, LPARAM lParam) {
    auto st = std::make_unique<EditState>();
    DWORD style = TakeOverFrameStyles(h);
    // The edit draws its own sunken border and bar inside its client area.
    st->border = (style & WS_BORDER) != 0;
    st->vscroll = (style & WS_VSCROLL) != 0;
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    if (cs && cs->lpszName)
        st->text = ToU32(cs->lpszName);
    SetState(h, std::move(st));
    return DefWindowProc(h, WM_NCCREATE, wParam, lParam);
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Looked up anew for each message. It is null before WM_NCCREATE has set it, and such messages
    // get the default handling.
    auto* s = StateOf<EditState>(h);
    if (msg == WM_NCCREATE)
        return OnNcCreate(h, wParam, lParam);
    if (!s)
        return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_GETDLGCODE:
        return OnGetDlgCode(h, lParam);
    case WM_SETFONT:
        return OnSetFont(h, s, wParam, lParam);
    case WM_GETFONT:
        return OnGetFont(s);
    case WM_SETTEXT:
        return OnSetText(h, s, lParam);
    case WM_GETTEXT:
        return OnGetText(s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return OnGetTextLength(s);
    case WM_ENABLE:
        return OnEnable(h);
    case WM_SIZE:
        return OnSize(h, s);
    case WM_ERASEBKGND:
        return 1; // the control paints all of its area
    case WM_PAINT:
        return PaintControl(h, [h, s](HDC dc) { Paint(h, s, dc); });
    case WM_SETFOCUS:
        return OnSetFocus(h, s);
    case WM_KILLFOCUS:
        return OnKillFocus(h, s);
    case WM_LBUTTONDOWN:
        return OnLButtonDown(h, s, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(h, s, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(h, s, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(h, s, lParam);
    case WM_TIMER:
        return OnTimer(h, s, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        return OnMouseWheel(h, s, wParam);
    case WM_KEYDOWN:
        return OnKeyDown(h, s, wParam);
    case WM_CHAR:
        return OnChar(h, s, wParam);
    case WM_CUT:
        return OnCut(h, s);
    case WM_COPY:
        return OnCopy(s);
    case WM_PASTE:
        return OnPaste(h, s);
    case WM_CLEAR:
        return OnClear(h, s);
    case WM_UNDO:
    // There is no undo buffer, so both the request and the question whether undo is possible are
    // answered with FALSE.
    case EM_CANUNDO:
        return OnUndo();
    case EM_GETSEL:
        return OnGetSel(s, wParam, lParam);
    case EM_SETSEL:
        return OnSetSel(h, s, wParam, lParam);
    case EM_REPLACESEL:
        return OnReplaceSel(h, s, lParam);
    case EM_GETMODIFY:
        return OnGetModify(s);
    case EM_SETMODIFY:
        return OnSetModify(s, wParam);
    case EM_LIMITTEXT:
        return OnLimitText(s, wParam);
    case EM_SETREADONLY:
        return OnSetReadOnly(h, wParam);
    case EM_GETRECT:
        return OnGetRect(h, s, lParam);
    case EM_GETLINECOUNT:
        return OnGetLineCount(h, s);
    case EM_GETFIRSTVISIBLELINE:
        return OnGetFirstVisibleLine(s);
    case EM_LINEINDEX:
        return OnLineIndex(h, s, wParam);
    case EM_LINEFROMCHAR:
        return OnLineFromChar(h, s, wParam);
    case EM_LINELENGTH:
        return OnLineLength(h, s, wParam);
    case EM_GETLINE:
        return OnGetLine(h, s, wParam, lParam);
    case EM_LINESCROLL:
        return OnLineScroll(h, s, lParam);
    case WM_NCDESTROY:
        return DestroyControlState(h, kBarRepeatTimer, wParam, lParam);
    default:
        break;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

} // namespace

void RegisterEditClass() {
    // Makes repeated calls harmless: the class is registered once.
    if (ClassExists("EDIT"))
        return;
    WNDCLASS wc;
    // CS_DBLCLKS is needed for selecting a word; without it Windows sends no WM_LBUTTONDBLCLK to
    // the class.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = EditProc;
    wc.hCursor = LoadCursor(0, IDC_IBEAM);
    wc.lpszClassName = "EDIT";
    RegisterClass(&wc);
}

} // namespace platform::dlg
