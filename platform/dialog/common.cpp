// Shared drawing, text and state helpers of the controls and dialogs.
#include "platform/dialog/internal.h"

#include "platform/kernel.h"
#include "platform/services.h"
#include "platform/user/extension.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace platform::dlg {

// --- state ---------------------------------------------------------------------

namespace {
// The table is allocated once and not freed, so a window torn down during static destruction at
// program exit still finds it. Each entry owns its state; GetState hands out a bare pointer that
// is good only until DropState or another SetState for that window.
std::unordered_map<HWND, std::unique_ptr<WindowState>>& States() {
    static auto* states = new std::unordered_map<HWND, std::unique_ptr<WindowState>>();
    return *states;
}
} // namespace

// Takes ownership. A state already stored for this window is destroyed by the assignment, so
// pointers to it go stale here.
void SetState(HWND hwnd, std::unique_ptr<WindowState> state) {
    States()[hwnd] = std::move(state);
}

WindowState* GetState(HWND hwnd) {
    auto it = States().find(hwnd);
    return it == States().end() ? nullptr : it->second.get();
}

// The counterpart of SetState for a dying window. A window without state is left alone, so calling
// it twice does no harm.
void DropState(HWND hwnd) {
    auto it = States().find(hwnd);
    if (it == States().end())
        return;
    // Destroy after erasing so that a destructor that sends messages sees no stale state.
    std::unique_ptr<WindowState> gone = std::move(it->second);
    // The pointer was moved out first because erase invalidates the iterator. The state itself
    // dies when gone leaves scope, after the table has already forgotten the window.
    States().erase(it);
}

// Clears the border and scroll bar bits so that the system neither reserves space for them nor
// paints them. The style returned is the one from before the change, which is the caller's only
// record of which of these parts were asked for.
DWORD TakeOverFrameStyles(HWND hwnd) {
    constexpr DWORD frame = WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (style & frame)
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~frame));
    return style;
}

// Common WM_NCDESTROY ending for controls. A timer of 0 means there is none to stop. The state is
// dropped after DefWindowProc, so code that runs during default processing can still reach it; the
// caller must not touch its state pointer afterwards.
LRESULT DestroyControlState(HWND hwnd, UINT timer, WPARAM wParam, LPARAM lParam) {
    if (timer)
        KillTimer(hwnd, timer);
    LRESULT r = DefWindowProc(hwnd, WM_NCDESTROY, wParam, lParam);
    DropState(hwnd);
    return r;
}

// --- drawing --------------------------------------------------------------------

void Fill(HDC dc, const RECT& r, COLORREF c) {
    // Empty and inverted rectangles paint nothing, so callers may shrink a rectangle past zero
    // without testing it first.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The end x1 is exclusive, as in a RECT: x0 = 2, x1 = 5 paints pixels 2, 3 and 4. VLine treats y1
// the same way.
void HLine(HDC dc, int x0, int x1, int y, COLORREF c) {
    RECT r{x0, y, x1, y + 1};
    Fill(dc, r, c);
}

void VLine(HDC dc, int x, int y0, int y1, COLORREF c) {
    RECT r{x, y0, x + 1, y1};
    Fill(dc, r, c);
}

// The top and left lines stop one pixel short, and the br lines are drawn last at full length, so
// br owns the top right and bottom left corners. For a box of 0 to 10, tl covers x 0 to 8 on the
// top row and br takes x 9.
void Frame(HDC dc, const RECT& r, COLORREF tl, COLORREF br) {
    HLine(dc, r.left, r.right - 1, r.top, tl);
    VLine(dc, r.left, r.top, r.bottom - 1, tl);
    HLine(dc, r.left, r.right, r.bottom - 1, br);
    VLine(dc, r.right - 1, r.top, r.bottom, br);
}

// Draws two nested one-pixel frames and shrinks the caller's rectangle to what is left inside: {0,
// 0, 100, 20} comes back as {2, 2, 98, 18}.
void SunkenBorder(HDC dc, RECT* r) {
    Frame(dc, *r, kShadow, kHilite);
    RECT in{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1};
    Frame(dc, in, kDark, kFace);
    *r = RECT{in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
}

void RaisedBox(HDC dc, const RECT& r, bool pressed) {
    Fill(dc, r, kFace);
    // Pressed, the box has one flat shadow line and no raised inner edge.
    if (pressed) {
        Frame(dc, r, kShadow, kShadow);
        return;
    }
    Frame(dc, r, kHilite, kDark);
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Frame(dc, in, kFace, kShadow);
    // These two lines paint over the kFace lines just drawn, which makes the highlight two pixels
    // thick at the top and left.
    HLine(dc, in.left, in.right - 1, in.top, kHilite);
    VLine(dc, in.left, in.top, in.bottom - 1, kHilite);
}

// Sets every second pixel instead of inverting, so drawing it a second time does not remove it;
// the area has to be repainted to lose the focus mark.
void DrawFocusRect(HDC dc, const RECT& r) {
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, kDark);
        SetPixel(dc, x, r.bottom - 1, kDark);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, kDark);
        SetPixel(dc, r.right - 1, y, kDark);
    }
}

// Builds a triangle from size parallel lines, each two pixels longer than its neighbour. dir 0
// points up, 1 down, 2 left and any other value right. A 16 by 16 box gives size 4 and lines of 1,
// 3, 5 and 7 pixels.
void Arrow(HDC dc, const RECT& r, int dir, COLORREF c) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The lower bound of 2 keeps a recognisable tip in very small boxes.
    int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    for (int i = 0; i < size; ++i) {
        switch (dir) {
        case 0:
            HLine(dc, cx - i, cx + i + 1, cy - size / 2 + i, c);
            break;
        case 1:
            HLine(dc, cx - (size - 1 - i), cx + (size - 1 - i) + 1, cy - size / 2 + i, c);
            break;
        case 2:
            VLine(dc, cx - size / 2 + i, cy - i, cy + i + 1, c);
            break;
        default:
            VLine(dc, cx - size / 2 + i, cy - (size - 1 - i), cy + (size - 1 - i) + 1, c);
            break;
        }
    }
}

// --- text ------------------------------------------------------------------------

HFONT DialogFont() {
    // A stock object belongs to the system, so users of this font have no need to delete it.
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// A control that answers WM_GETFONT with 0 has no font of its own and is measured and drawn with
// the dialog font.
HFONT ControlFont(HWND hwnd) {
    auto f = static_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    return f ? f : DialogFont();
}

std::string WindowTextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    if (n <= 0)
        return {};
    // One byte more than the text for the terminator that GetWindowText writes. The resize below
    // cuts it off again and also covers a text that came back shorter than announced.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
}

namespace {
// Length of a UTF-8 sequence, judged by its lead byte alone. A stray continuation byte or an
// invalid lead counts as 1, so scanning loops move forward on any input.
size_t Utf8Len(unsigned char c) {
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1;
}
} // namespace

// Decodes UTF-8 without failing: a malformed byte becomes U+FFFD and decoding resumes at the very
// next byte, so one bad byte does not swallow the valid text after it.
std::u32string ToU32(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = Utf8Len(c);
        // A sequence cut off by the end of the string is handled as a single bad byte, which keeps
        // the loop below from reading past the end.
        if (i + n > s.size())
            n = 1;
        char32_t cp;
        if (n == 1) {
            cp = c < 0x80 ? c : 0xFFFD;
        } else {
            // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. For C3 A9 this gives 3, and the next byte makes it (3 << 6) |
            // 0x29 = 0xE9.
            cp = c & (0x7F >> n);
            bool ok = true;
            for (size_t k = 1; k < n; ++k) {
                auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (!ok) {
                cp = 0xFFFD;
                n = 1;
            }
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Picks the shortest form for the code point and puts six bits into each trailing byte. U+20AC
// takes three bytes: E2 82 AC.
std::string ToU8(char32_t c) {
    std::string o;
    if (c < 0x80) {
        o.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        o.push_back(static_cast<char>(0xC0 | (c >> 6)));
        o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        o.push_back(static_cast<char>(0xE0 | (c >> 12)));
        o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        o.push_back(static_cast<char>(0xF0 | (c >> 18)));
        o.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return o;
}

std::string ToU8(const std::u32string& s) {
    std::string o;
    o.reserve(s.size());
    for (char32_t c : s)
        o += ToU8(c);
    return o;
}

// Folds ASCII and Latin-1 capitals, which both lie 32 below their small letters. 0xD7 is left out
// because it is the multiplication sign; letters beyond Latin-1 come back unchanged.
char32_t FoldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

namespace {
// The letter an accented Latin-1 letter sorts with (Ä with A, ß with s).
char32_t BaseLetter(char32_t c) {
    c = FoldCase(c);
    if (c < 0xDF || c > 0xFF || c == 0xF7)
        return c;
    // Indexed from 0xDF, one entry per code up to 0xFF. Ä (0xC4) is first folded to 0xE4, which
    // gives index 5 and the letter a.
    static const char base[] = "saaaaaaaceeeeiiiidnooooo/ouuuuyty";
    return static_cast<char32_t>(static_cast<unsigned char>(base[c - 0xDF]));
}
} // namespace

// Returns -1, 0 or 1. \"Äb\" sorts before \"ac\" because the base letters a, b and a, c decide.
// \"a\" and \"ä\" tie there and in length, and the last pass puts \"a\" first. So 0 means equal
// but for case, with accents still counting.
int CompareNoCase(const std::string& a, const std::string& b) {
    std::u32string x = ToU32(a), y = ToU32(b);
    size_t n = std::min(x.size(), y.size());
    // First by base letters, so that umlauts sort with their letters; then by the letters.
    for (size_t i = 0; i < n; ++i) {
        char32_t p = BaseLetter(x[i]), q = BaseLetter(y[i]);
        if (p != q)
            return p < q ? -1 : 1;
    }
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        char32_t p = FoldCase(x[i]), q = FoldCase(y[i]);
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

// Unlike CompareNoCase it has no base letter step, so \"a\" is not a prefix of \"äb\". An empty
// prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    std::u32string t = ToU32(text), p = ToU32(prefix);
    if (p.size() > t.size())
        return false;
    for (size_t i = 0; i < p.size(); ++i)
        if (FoldCase(t[i]) != FoldCase(p[i]))
            return false;
    return true;
}

char32_t Cp1252ToUnicode(unsigned code) {
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Only the low byte counts. Codes 0x80 to 0x9F need the table, with U+FFFD for the unassigned
    // ones; the others equal their Unicode value.
    code &= 0xFF;
    if (code >= 0x80 && code < 0xA0)
        return high[code - 0x80];
    return code;
}

// Splits a caption into the text to show and its access key. \"S&ave && go\" shows \"Save & go\"
// with underline 1, length 1 and key a. The offset and length count bytes of the shown text, not
// characters.
Mnemonic ParseMnemonic(const std::string& text, bool prefix) {
    Mnemonic m;
    if (!prefix) {
        m.shown = text;
        return m;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone & at the very end has nothing to mark and is shown as it stands.
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                m.shown.push_back('&');
                ++i;
                continue;
            }
            // The first marked letter wins; later single & signs are dropped from the text without
            // effect.
            if (m.underline < 0) {
                size_t n =
                    std::min(Utf8Len(static_cast<unsigned char>(text[i + 1])), text.size() - i - 1);
                m.underline = static_cast<int>(m.shown.size());
                m.underlineLen = static_cast<int>(n);
                std::u32string cp = ToU32(text.substr(i + 1, n));
                m.key = cp.empty() ? 0 : FoldCase(cp[0]);
            }
            continue;
        }
        m.shown.push_back(text[i]);
    }
    return m;
}

int TextWidth(HDC dc, const std::string& s) {
    if (s.empty())
        return 0;
    SIZE size;
    GetTextExtentPoint(dc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
}

int LineHeight(HDC dc) {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // A metric of zero or less falls back to the base height, so line layout does not end up with
    // a height of 0.
    return tm.tmHeight > 0 ? tm.tmHeight : kBaseY;
}

int Ascent(HDC dc) {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return tm.tmAscent > 0 ? tm.tmAscent : kBaseY * 3 / 4;
}

// underline is a byte offset into s, and a negative one means no underline. The text mode, colour
// and alignment of the device context are put back at the end, so calls leave no trace in it.
void DrawLine(HDC dc, int x, int y, const std::string& s, COLORREF color, int underline,
              int underlineLen) {
    if (s.empty())
        return;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, color);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, x, y, s.data(), static_cast<int>(s.size()));
    if (underline >= 0 && static_cast<size_t>(underline) < s.size()) {
        // The width of the text before the marked letter gives the start of the line, which
        // therefore fits proportional fonts too.
        int x0 = x + TextWidth(dc, s.substr(0, static_cast<size_t>(underline)));
        int w = TextWidth(
            dc, s.substr(static_cast<size_t>(underline), static_cast<size_t>(underlineLen)));
        HLine(dc, x0, x0 + w, y + Ascent(dc) + 1, color);
    }
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

// The highlight copy goes down first, one pixel right and below, so that the grey text covers it
// and only an etched edge remains.
void DrawDisabledLine(HDC dc, int x, int y, const std::string& s, int underline, int underlineLen) {
    DrawLine(dc, x + 1, y + 1, s, kHilite, underline, underlineLen);
    DrawLine(dc, x, y, s, kGrayText, underline, underlineLen);
}

// Returns byte ranges into text, without line ends or the blanks at a break. Empty text gives one
// empty span, and a final newline adds one. With 10 pixels a character and width 50, \"ab cd ef\"
// gives {0, 5} and {6, 8}.
std::vector<LineSpan> BreakLines(HDC dc, const std::string& text, int width, bool wrap) {
    std::vector<LineSpan> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        // Wrap the paragraph [start, stop) greedily at blanks.
        if (!wrap || stop == start) {
            lines.push_back({start, stop});
        } else {
            size_t ls = start;
            while (ls < stop) {
                size_t lineEnd = ls;
                size_t i = ls;
                while (true) {
                    size_t sp = text.find(' ', i);
                    if (sp == std::string::npos || sp > stop)
                        sp = stop;
                    // Measures from the line start to the next blank each time, so lineEnd holds
                    // the last word end that still fits.
                    if (TextWidth(dc, text.substr(ls, sp - ls)) > width)
                        break;
                    lineEnd = sp;
                    if (sp >= stop)
                        break;
                    i = sp + 1;
                }
                // Nothing fitted. At least one whole character is taken even if it is too wide,
                // since otherwise ls would not advance and the loop would not end.
                if (lineEnd == ls) {
                    // A word wider than the line is cut between characters.
                    size_t k = ls + Utf8Len(static_cast<unsigned char>(text[ls]));
                    while (k < stop && text[k] != ' ') {
                        size_t n = Utf8Len(static_cast<unsigned char>(text[k]));
                        if (TextWidth(dc, text.substr(ls, k + n - ls)) > width)
                            break;
                        k += n;
                    }
                    lineEnd = std::min(k, stop);
                }
                lines.push_back({ls, lineEnd});
                ls = lineEnd;
                // Blanks at the break belong to neither line.
                while (ls < stop && text[ls] == ' ')
                    ++ls;
            }
        }
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// --- messages ---------------------------------------------------------------------

void Notify(HWND ctl, WORD code) {
    HWND parent = GetParent(ctl);
    if (!parent)
        return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(ctl)), MAKELONG(ctl, code));
}

// The parent chooses the brush and may set text colours in dc; if it answers 0, or there is no
// parent, DefaultColors decides.
HBRUSH ControlColors(HWND ctl, HDC dc, WORD type) {
    HWND parent = GetParent(ctl);
    HBRUSH b = 0;
    if (parent)
        b = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELONG(ctl, type)));
    if (!b)
        b = DefaultColors(parent, dc, type, ctl);
    return b;
}

void PaintNowUnlessParentPending(HWND hwnd) {
    if (!IsWindowVisible(hwnd))
        return;
    // An ancestor that still has to paint goes first (its background would cover the
    // control); painting it paints the control after it.
    HWND first = hwnd;
    // Climbs through child windows up to the first one that is not a child. Each ancestor with a
    // pending update replaces the previous choice, so the outermost one is painted.
    for (HWND c = hwnd; GetWindowLong(c, GWL_STYLE) & WS_CHILD;) {
        HWND p = GetParent(c);
        if (!p)
            break;
        RECT r;
        if (GetUpdateRect(p, &r, FALSE))
            first = p;
        c = p;
    }
    UpdateWindow(first);
}

bool ClassExists(const char* name) {
    WNDCLASS wc;
    return GetClassInfo(0, name, &wc) != 0;
}

namespace {
// Like the state table, the hooks and the private text are created on first use and not freed, so
// they work before and after other static objects live.
EditClipboardHooks& Hooks() {
    static auto* hooks = new EditClipboardHooks();
    return *hooks;
}
std::string& PrivateClip() {
    static auto* clip = new std::string();
    return *clip;
}
} // namespace

// Tries the hook, then the system clipboard, then the private text, which serves when the
// clipboard cannot be opened. ClipboardGet asks in the same order.
void ClipboardSet(const std::string& text) {
    if (Hooks().setText) {
        Hooks().setText(text);
        return;
    }
    // The system's clipboard as CF_TEXT; a clipboard held by someone else keeps its text.
    if (OpenClipboard(0)) {
        EmptyClipboard();
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1))) {
            if (void* p = GlobalLock(block)) {
                std::memcpy(p, text.c_str(), text.size() + 1);
                GlobalUnlock(block);
                // On success the system owns the block and it must not be freed here; after a
                // failure it is still ours.
                if (!SetClipboardData(CF_TEXT, block))
                    GlobalFree(block);
            } else {
                GlobalFree(block);
            }
        }
        CloseClipboard();
        return;
    }
    PrivateClip() = text;
}

bool ClipboardGet(std::string* text) {
    if (Hooks().getText)
        return Hooks().getText(text);
    if (OpenClipboard(0)) {
        bool got = false;
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            DWORD size = GlobalSize(block);
            if (const char* p = static_cast<const char*>(GlobalLock(block))) {
                // The block is another program's: read no further than it is long.
                size_t n = 0;
                while (n < size && p[n])
                    ++n;
                text->assign(p, n);
                GlobalUnlock(block);
                got = true;
            }
        }
        CloseClipboard();
        // Empty text counts as nothing to paste, on every path but the hook, whose own answer is
        // passed on.
        return got && !text->empty();
    }
    *text = PrivateClip();
    return !text->empty();
}

} // namespace platform::dlg

namespace platform {
void SetEditClipboardHooks(EditClipboardHooks hooks) {
    // Hooks left empty bring back the system clipboard, as both clipboard functions test the hook
    // before each use.
    dlg::Hooks() = std::move(hooks);
}

namespace {
// Plain CreateWindow calls of the standard classes (the toolbar's buttons)
// find them registered on first use.
const bool g_registrarSet = (SetStandardClassRegistrar(RegisterDialogClasses), true);
} // namespace

void RegisterDialogClasses() {
    // Both classes must be present to skip the work, so a run that registered only one of them is
    // repeated. BuildDialog calls this for every dialog, which makes the early return the usual
    // path.
    if (dlg::ClassExists("BUTTON") && dlg::ClassExists("BorShade"))
        return;
    dlg::RegisterButtonClasses();
    dlg::RegisterStaticClasses();
    dlg::RegisterEditClass();
    dlg::RegisterListBoxClasses();
    dlg::RegisterComboBoxClass();
    dlg::RegisterScrollBarClass();
    dlg::RegisterDialogWindowClasses();
}
} // namespace platform
