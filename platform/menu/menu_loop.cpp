// The menu loop. While menus are open every message passes through here
// first (after the WH_MSGFILTER hooks with MSGF_MENU, so F1 reaches the
// program's help hook): mouse messages are hit-tested against the open
// popups and the bar by their screen point, keys move the selection, choose,
// open and close popups; the owner hears WM_INITMENU, WM_INITMENUPOPUP and
// WM_MENUSELECT as Windows sends them, and gets the chosen command posted
// after the menus are closed.
#include "platform/menu/menu_loop.h"

#include "platform/gdi.h"
#include "platform/menu/menu_view.h"
#include "platform/user/modal.h"

#include <cctype>
#include <string>
#include <vector>

namespace platform::menu {
namespace {

// Windows gives its own menu windows this class name.
constexpr const char* kPopupClass = "#32768";

// One open menu in the chain. Entry 0 is the bar, or the outermost popup when there is no bar;
// each further entry is opened from the selected item of the one before it, so the last entry is
// the deepest menu.
struct Level {
    HMENU menu = 0;
    // Position of the highlighted item, or -1 for none.
    int selected = -1;
    HWND window = 0; // the popup's window; 0 for the bar
};

// The state of one menu session. It lives on the stack of TrackBar, TrackSystemMenu or
// TrackPopupMenu, and gTracker points to it meanwhile, so the window procedure and the public
// functions can reach it.
struct Tracker {
    HWND owner = 0;     // hears the menu messages
    HWND barWindow = 0; // the window whose bar is tracked; 0 for a popup alone
    UINT flags = 0;     // TPM_ flags
    std::vector<Level> levels;
    // While set, mouse moves with no button held leave the selection alone, so a resting mouse
    // does not take it from the arrow keys. A button press clears it.
    bool keyboard = false;
    // Ends the loop. It does not tell whether a command was picked; that is what chosen is for.
    bool done = false;
    bool chosen = false;
    UINT command = 0;
    UINT commandMessage = WM_COMMAND;
    HWND commandTarget = 0;
    // Alt went down inside the loop with no other key since, so its release closes the menu. It
    // starts false: the release of the Alt in Alt+letter that opened the menu must not close it
    // again.
    bool altDown = false;
    bool fromSystemBox = false; // a system menu opened by a press on its window's box
    DWORD openedAt = 0;         // when it was opened
};

// Non-null while a menu session runs. The three Track functions refuse to start when it is set, so
// sessions do not nest.
Tracker* gTracker = nullptr;

bool IsBarLevel(const Tracker& t, size_t level) {
    return t.barWindow && level == 0;
}

bool IsSystem(HMENU menu) {
    Menu* m = Find(menu);
    return m && m->isSystem;
}

// Grayed items count as selectable: they can be highlighted and reported to the owner. Opening or
// choosing one needs Enabled as well.
bool Selectable(const Item& it) {
    return !(it.flags & MF_SEPARATOR);
}

bool Enabled(const Item& it) {
    return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

// Paints popups and keeps clicks on them from activating them, so the owner stays the active
// window. The erase is skipped because WM_PAINT fills the whole client area itself.
LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_MENU));
        FillRect(dc, &r, back);
        DeleteObject(back);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, &r, frame);
        DeleteObject(frame);
        // The window stores nothing of its own; its menu and highlight are found by looking its
        // handle up among the open levels. A window with no level yet gets just background and
        // frame.
        if (gTracker)
            for (const Level& l : gTracker->levels)
                if (l.window == hwnd)
                    PaintPopup(l.menu, dc, l.selected);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void EnsurePopupClass() {
    WNDCLASS existing;
    if (GetClassInfo(0, kPopupClass, &existing))
        return;
    WNDCLASS wc;
    wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    RegisterClass(&wc);
}

// The bar is part of its window's frame and is painted directly. A popup is invalidated and
// updated at once, so the new highlight is on screen before the owner's handler for the selection
// runs.
void RepaintLevel(const Tracker& t, size_t level) {
    if (IsBarLevel(t, level)) {
        PaintMenuBar(t.barWindow);
        return;
    }
    HWND w = t.levels[level].window;
    if (w) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
}

// What a popup shows, to tell whether the owner changed it.
std::string LookOf(HMENU menu) {
    // The text covers flags, bitmaps, check marks and label, that is, what can change the picture.
    // A change of command id or of popup handle alone does not count as a new look.
    std::string look;
    if (Menu* m = Find(menu))
        for (const Item& it : m->items)
            look += std::to_string(it.flags) + ':' + std::to_string(it.bitmap) + ':' +
                    std::to_string(it.checkedMark) + ':' + std::to_string(it.uncheckedMark) + ':' +
                    it.text + '\n';
    return look;
}

// A snapshot indexed by level, taken just before a message to the owner and compared afterwards by
// RelayChangedPopups.
std::vector<std::string> OpenLooks(const Tracker& t) {
    std::vector<std::string> looks;
    for (const Level& l : t.levels)
        looks.push_back(LookOf(l.menu));
    return looks;
}

// The owner may change open menus while they show (item texts and states on
// WM_INITMENUPOPUP or WM_MENUSELECT): a changed popup is laid out again, resized to fit
// and repainted.
void RelayChangedPopups(Tracker& t, const std::vector<std::string>& before) {
    // Both sizes are checked because the owner's handler may have opened or closed levels since
    // the snapshot. The window is tested too, as it may have been destroyed in the meantime.
    for (size_t level = 0; level < t.levels.size() && level < before.size(); ++level) {
        const Level& l = t.levels[level];
        if (IsBarLevel(t, level) || !l.window || !IsWindow(l.window) ||
            LookOf(l.menu) == before[level])
            continue;
        SIZE size = LayoutPopup(l.menu);
        RECT r;
        GetWindowRect(l.window, &r);
        // The size often stays the same, for instance when a check mark changes; then a repaint is
        // enough and the window is not resized.
        if (r.right - r.left != size.cx || r.bottom - r.top != size.cy)
            SetWindowPos(l.window, 0, 0, 0, size.cx, size.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(l.window, nullptr, TRUE);
        UpdateWindow(l.window);
    }
}

void SendMenuSelect(Tracker& t, size_t level, bool mouse) {
    const Level& l = t.levels[level];
    Menu* m = Find(l.menu);
    if (!m || l.selected < 0 || static_cast<size_t>(l.selected) >= m->items.size())
        return;
    const Item& it = m->items[l.selected];
    // The item's own state plus how it was reached. A checked, enabled command picked by mouse
    // gives MF_CHECKED 0x0008, MF_HILITE 0x0080 and MF_MOUSESELECT 0x8000, together 0x8088.
    UINT flags = (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                              MF_BITMAP | MF_HELP)) |
                 MF_HILITE;
    if (mouse)
        flags |= MF_MOUSESELECT;
    if (m->isSystem || it.bitmap == kSysMenuBoxBitmap || it.bitmap == kRestoreBoxBitmap)
        flags |= MF_SYSMENU;
    // An item that opens a popup has no command to report, so the owner gets the popup's handle in
    // place of an id. It is read before the message goes out, because the handler may alter the
    // items.
    WPARAM item = (it.flags & MF_POPUP) ? it.popup : it.id;
    std::vector<std::string> before = OpenLooks(t);
    SendMessage(t.owner, WM_MENUSELECT, item, MAKELONG(static_cast<WORD>(flags), l.menu));
    if (gTracker == &t)
        RelayChangedPopups(t, before);
}

// Closes the levels deeper than the given one, deepest first; the given level stays open and keeps
// its selection. Each entry leaves the list before its window is destroyed, so code run by the
// destruction finds no level for a dying window.
void CloseAbove(Tracker& t, size_t level) {
    while (t.levels.size() > level + 1) {
        HWND w = t.levels.back().window;
        t.levels.pop_back();
        if (w)
            DestroyWindow(w);
    }
}

// The one place that moves a highlight. Selecting the item already selected does nothing, so the
// owner hears no repeated WM_MENUSELECT. The message runs the owner's code, so callers must not
// rely on item references from before the call.
void Select(Tracker& t, size_t level, int position, bool mouse) {
    if (level >= t.levels.size())
        return;
    Level& l = t.levels[level];
    if (l.selected == position)
        return;
    l.selected = position;
    RepaintLevel(t, level);
    if (position >= 0)
        SendMenuSelect(t, level, mouse);
}

// The screen rectangle of an item of a level.
RECT ItemScreenRect(const Tracker& t, size_t level, int position) {
    // Item rectangles are kept relative to the bar strip or to the popup's client area, so each
    // kind needs its own origin. A position outside the menu gives an empty rectangle.
    const Level& l = t.levels[level];
    Menu* m = Find(l.menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return RECT{};
    RECT r = m->items[position].rect;
    if (IsBarLevel(t, level)) {
        RECT strip;
        BarStrip(t.barWindow, &strip);
        Offset(&r, strip.left, strip.top);
    } else {
        POINT origin{0, 0};
        ClientToScreen(l.window, &origin);
        Offset(&r, origin.x, origin.y);
    }
    return r;
}

// Opens a popup window for `popup` with its top-left corner near (x, y), kept on the screen;
// `avoid` is the rectangle it opens from (flipped to its other side when there is no room).
void ShowPopup(Tracker& t, HMENU popup, int x, int y, const RECT* avoid, bool besides) {
    EnsurePopupClass();
    SIZE size = LayoutPopup(popup);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // A submenu flips to the left of its parent item. On a 640 wide screen, a popup 100 wide at x
    // 598 would end at 698; if the parent item starts at 450, x becomes 350. Without a rectangle
    // to avoid, or below a bar, it slides to 540 instead.
    if (x + size.cx > sw) {
        x = (besides && avoid) ? avoid->left - size.cx : sw - size.cx;
    }
    if (y + size.cy > sh) {
        y = (!besides && avoid) ? avoid->top - size.cy : sh - size.cy;
    }
    // Comes after the flips, which can go below zero: a popup too big for the screen then shows
    // its top-left part, where the first items are.
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    HWND w = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, x, y, size.cx, size.cy,
                            t.owner, 0, 0, nullptr);
    // The level is added before the window is shown, since painting finds the items through it.
    // Adding may move the vector's storage, so a reference to a Level taken before this call is no
    // longer valid.
    t.levels.push_back(Level{popup, -1, w});
    if (w) {
        ShowWindow(w, SW_SHOWNA);
        UpdateWindow(w);
    }
}

// Opens the popup of the selected item of `level`.
bool OpenSelected(Tracker& t, size_t level, bool selectFirst) {
    // A copy, not a reference: the owner's handler and ShowPopup below can both change the list of
    // levels while this function runs.
    Level l = t.levels[level];
    Menu* m = Find(l.menu);
    if (!m || l.selected < 0 || static_cast<size_t>(l.selected) >= m->items.size())
        return false;
    const Item& it = m->items[l.selected];
    if (!(it.flags & MF_POPUP) || !Enabled(it) || !Find(it.popup))
        return false;
    // Popups left open from another item go first, so the new one becomes the entry right after
    // this level.
    CloseAbove(t, level);
    HMENU popup = it.popup;
    bool system = IsSystem(popup);
    // The states of the system menu's items depend on its window, so they are brought up to date
    // before the owner sees the menu and may adjust it.
    if (system)
        UpdateSystemMenuStates(Find(popup)->systemOf, popup);
    std::vector<std::string> before = OpenLooks(t);
    SendMessage(t.owner, WM_INITMENUPOPUP, popup, MAKELONG(static_cast<WORD>(l.selected), system));
    // The handler may have cancelled the session or destroyed the popup; then nothing is shown and
    // the caller learns that no level was added.
    if (!gTracker || gTracker->done || !Find(popup))
        return false;
    RelayChangedPopups(t, before);
    // Measured after the message and the new layout, because a changed parent popup may have moved
    // the item.
    RECT from = ItemScreenRect(t, level, l.selected);
    if (IsBarLevel(t, level))
        ShowPopup(t, popup, from.left, from.bottom, &from, false);
    else
        ShowPopup(t, popup, from.right - 2, from.top - 2, &from, true);
    // Keyboard opening highlights the first item that is not a separator, grayed or not. A popup
    // with none keeps selection -1.
    if (selectFirst) {
        Menu* pm = Find(popup);
        for (size_t i = 0; pm && i < pm->items.size(); ++i)
            if (Selectable(pm->items[i])) {
                Select(t, t.levels.size() - 1, static_cast<int>(i), false);
                break;
            }
    }
    return true;
}

// Just marks the session as over. The windows and levels stay until Run takes them down, since
// functions further up the call stack may still be using them.
void Finish(Tracker& t) {
    t.done = true;
}

// Records the command and ends the loop; Run posts it once the menus are gone. On a grayed item,
// or one that opens a popup, nothing is recorded and the menu stays open.
void Choose(Tracker& t, size_t level, int position) {
    Menu* m = Find(t.levels[level].menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return;
    const Item& it = m->items[position];
    if (!Enabled(it) || (it.flags & MF_POPUP))
        return;
    t.chosen = true;
    t.command = it.id;
    t.commandMessage = WM_COMMAND;
    t.commandTarget = t.owner;
    // System menu commands go to the window the menu belongs to, which need not be the owner: a
    // maximised MDI child's system menu opens from the frame's bar.
    if (m->isSystem) {
        t.commandMessage = WM_SYSCOMMAND;
        t.commandTarget = m->systemOf ? m->systemOf : t.owner;
    } else if (it.bitmap == kRestoreBoxBitmap) {
        // The restore box of a maximised MDI child: the command is the child's.
        t.commandMessage = WM_SYSCOMMAND;
        Menu* bar = Find(t.levels[0].menu);
        if (bar && !bar->items.empty() && bar->items[0].bitmap == kSysMenuBoxBitmap)
            if (Menu* sys = Find(bar->items[0].popup))
                t.commandTarget = sys->systemOf;
    }
    Finish(t);
}

// Level -1 means the point is on no menu. A level with position -1 means it is inside a popup but
// on none of its items, such as its border.
struct Hit {
    int level = -1;
    int position = -1;
};

Hit HitTest(const Tracker& t, POINT pt) {
    // Deepest first, because a submenu overlaps the menu it opened from and lies on top of it.
    for (int level = static_cast<int>(t.levels.size()) - 1; level >= 0; --level) {
        const Level& l = t.levels[level];
        Menu* m = Find(l.menu);
        if (!m)
            continue;
        if (!IsBarLevel(t, level)) {
            RECT wr;
            if (!l.window || !GetWindowRect(l.window, &wr) || !Contains(wr, pt))
                continue;
        }
        for (size_t i = 0; i < m->items.size(); ++i) {
            RECT r = ItemScreenRect(t, level, static_cast<int>(i));
            if (Contains(r, pt))
                return {level, static_cast<int>(i)};
        }
        // A popup takes the point even between its items, so nothing beneath it is hit. The bar
        // does not: a point right of its last title ends as level -1, and a press there closes the
        // menu.
        if (!IsBarLevel(t, level))
            return {level, -1};
    }
    return {};
}

bool BarPopupOpen(const Tracker& t) {
    return t.barWindow && t.levels.size() > 1;
}

void MouseMove(Tracker& t, Hit h) {
    if (h.level < 0 || h.position < 0)
        return;
    size_t level = static_cast<size_t>(h.level);
    if (IsBarLevel(t, level)) {
        // With just a title highlighted and no popup open, moving over the bar changes nothing.
        // Once a popup is open, moving to another title switches to that title's popup.
        if (!BarPopupOpen(t) || t.levels[0].selected == h.position)
            return;
        CloseAbove(t, 0);
        Select(t, 0, h.position, true);
        OpenSelected(t, 0, false);
        return;
    }
    if (t.levels[level].selected == h.position) {
        CloseAbove(t, level);
        return;
    }
    CloseAbove(t, level);
    if (!Selectable(Find(t.levels[level].menu)->items[h.position]))
        return;
    Select(t, level, h.position, true); // the owner may change the menu here
    OpenSelected(t, level, false);      // nothing for a command item
}

void ButtonDown(Tracker& t, Hit h) {
    if (h.level < 0) {
        Finish(t); // a press outside every menu closes them
        return;
    }
    size_t level = static_cast<size_t>(h.level);
    if (IsBarLevel(t, level)) {
        if (h.position < 0)
            return;
        // A second press on the title whose popup is open closes the whole menu.
        if (t.levels[0].selected == h.position && BarPopupOpen(t)) {
            Finish(t);
            return;
        }
        CloseAbove(t, 0);
        Select(t, 0, h.position, true);
        OpenSelected(t, 0, false);
        return;
    }
    // Inside a popup a press acts like a move; the command is chosen when the button is released.
    MouseMove(t, h);
}

// A release off the items does nothing, so after a plain click on a title the menu stays open.
// That also lets the user either click twice or press, drag and release.
void ButtonUp(Tracker& t, Hit h) {
    if (h.level < 0 || h.position < 0)
        return;
    size_t level = static_cast<size_t>(h.level);
    // HitTest found this position in the same menu a moment ago and no owner code has run since,
    // so the menu is not checked again.
    const Item& it = Find(t.levels[level].menu)->items[h.position];
    if (IsBarLevel(t, level) && (it.flags & MF_POPUP))
        return;
    Select(t, level, h.position, true);
    Choose(t, level, h.position);
}

// Moves the selection of a level by step (wrapping, separators skipped).
void Step(Tracker& t, size_t level, int step) {
    Menu* m = Find(t.levels[level].menu);
    if (!m || m->items.empty())
        return;
    int n = static_cast<int>(m->items.size());
    int pos = t.levels[level].selected;
    for (int tries = 0; tries < n; ++tries) {
        // With no selection, stepping forward starts at the first item and backward at the last.
        // Otherwise n is added before the remainder to keep it from going negative: with 5 items,
        // 0 stepping back gives (0 - 1 + 5) % 5 = 4, and 4 stepping forward gives 0. The count of
        // tries ends the search in a menu of separators.
        pos = pos < 0 ? (step > 0 ? 0 : n - 1) : (pos + step + n) % n;
        if (Selectable(m->items[pos])) {
            Select(t, level, pos, false);
            return;
        }
    }
}

void StepBar(Tracker& t, int step) {
    // Read before CloseAbove, which makes it false. If a popup was open, the next title's popup
    // opens as well; otherwise just the highlight moves.
    bool wasOpen = BarPopupOpen(t);
    CloseAbove(t, 0);
    Step(t, 0, step);
    if (wasOpen)
        OpenSelected(t, 0, true);
}

// The first single '&' decides, and later ones are not looked at. A doubled one stands for a
// literal ampersand and is skipped: in "R&&D &Tools" the letter is T. A trailing '&' marks
// nothing.
bool MnemonicMatches(const std::string& text, UINT ch) {
    std::string label, shortcut;
    SplitText(text, &label, &shortcut);
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(label[i + 1]);
        if (c < 0x80)
            return std::tolower(c) == std::tolower(static_cast<int>(ch & 0xFF));
        // A Latin-1 letter after '&' is two UTF-8 bytes; the typed code is Windows-1252.
        if ((c == 0xC3 || c == 0xC2) && i + 2 < label.size()) {
            // Joins the two bytes into one code: for É, bytes C3 89, (3 << 6) | 9 is 0xC9.
            // Lowering adds 0x20 and gives 0xE9, so a typed é matches too. 0xD7 is left out of the
            // range because it is the multiplication sign, not a letter.
            unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(label[i + 2]) & 0x3F);
            auto lower = [](unsigned v) {
                return (v >= 0xC0 && v <= 0xDE && v != 0xD7) ? v + 0x20 : v;
            };
            return lower(code) == lower(ch & 0xFF);
        }
        return false;
    }
    return false;
}

void Character(Tracker& t, UINT ch) {
    // A letter is looked up in the deepest open menu alone, so the same letter in a parent menu or
    // the bar is not considered. The first match wins; if that item is grayed, it is highlighted
    // but not chosen.
    size_t level = t.levels.size() - 1;
    Menu* m = Find(t.levels[level].menu);
    if (!m)
        return;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (!Selectable(it) || !MnemonicMatches(it.text, ch))
            continue;
        // Taken now because the item reference may not be valid after Select.
        bool popup = (it.flags & MF_POPUP) != 0;
        CloseAbove(t, level);
        Select(t, level, static_cast<int>(i), false); // the owner may change the menu here
        if (popup)
            OpenSelected(t, level, true);
        else
            Choose(t, level, static_cast<int>(i));
        return;
    }
    MessageBeep(0);
}

void Key(Tracker& t, UINT vk) {
    size_t deepest = t.levels.size() - 1;
    Level& d = t.levels[deepest];
    Menu* m = Find(d.menu);
    bool onBar = IsBarLevel(t, deepest);
    switch (vk) {
    case VK_ESCAPE:
        // At level 0 Escape ends the session; deeper down it closes one level at a time, leaving
        // the parent's item highlighted.
        if (deepest == 0) {
            Finish(t);
            return;
        }
        CloseAbove(t, deepest - 1);
        if (t.barWindow && deepest == 1)
            t.keyboard = true; // back on the bar with its title highlighted
        return;
    case VK_UP:
    case VK_DOWN:
        if (onBar) {
            OpenSelected(t, 0, true);
            return;
        }
        Step(t, deepest, vk == VK_DOWN ? 1 : -1);
        return;
    case VK_LEFT:
        if (onBar) {
            StepBar(t, -1);
            return;
        }
        // The first submenu is level 2 under a bar (bar, popup, submenu) and level 1 for a popup
        // alone. There Left closes just the submenu; in the bar's first popup it goes to the
        // previous title instead.
        if (deepest >= (t.barWindow ? 2u : 1u)) {
            CloseAbove(t, deepest - 1);
            return;
        }
        if (t.barWindow)
            StepBar(t, -1);
        return;
    case VK_RIGHT:
        if (onBar) {
            StepBar(t, 1);
            return;
        }
        // An item with a popup keeps Right for itself even when it is grayed and does not open;
        // the step to the next title is for other items.
        if (m && d.selected >= 0 && static_cast<size_t>(d.selected) < m->items.size() &&
            (m->items[d.selected].flags & MF_POPUP)) {
            OpenSelected(t, deepest, true);
            return;
        }
        if (t.barWindow)
            StepBar(t, 1);
        return;
    case VK_RETURN:
        if (!m || d.selected < 0 || static_cast<size_t>(d.selected) >= m->items.size())
            return;
        if (m->items[d.selected].flags & MF_POPUP)
            OpenSelected(t, deepest, true);
        else
            Choose(t, deepest, d.selected);
        return;
    case VK_F10:
        Finish(t);
        return;
    default:
        return;
    }
}

// A second left press on the box that opened a window's system menu, within the double-click
// time, closes the menu and the window, as a double click on the box does.
bool SecondPressOnSystemBox(Tracker& t, const MSG& msg) {
    bool left = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCLBUTTONDBLCLK;
    // The unsigned difference stays right when the tick count wraps: opened at 0xFFFFFFF0 and
    // pressed again at 0x10 gives 0x20, or 32 milliseconds.
    if (!left || !t.fromSystemBox || GetTickCount() - t.openedAt > GetDoubleClickTime())
        return false;
    // The window itself is asked what lies under the pointer, since the mouse may have moved off
    // the box between the presses.
    if (SendMessage(t.owner, WM_NCHITTEST, 0, MAKELONG(msg.pt.x, msg.pt.y)) != HTSYSMENU)
        return false;
    t.chosen = true;
    t.command = SC_CLOSE;
    t.commandMessage = WM_SYSCOMMAND;
    t.commandTarget = t.owner;
    Finish(t);
    return true;
}

// Relies on the button and move messages being numbered in a row. The wheel lies past the end of
// the first range and is not taken by the menu.
bool IsMouseMessage(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// True means the menu has used the message up; false leaves it to the normal dispatch, which
// painting and timers need while a menu is open.
bool HandleMessage(Tracker& t, MSG& msg) {
    if (t.done)
        return false;
    if (IsMouseMessage(msg.message)) {
        Hit h = HitTest(t, msg.pt);
        // The right button can choose in a popup shown alone with TPM_RIGHTBUTTON; under a bar its
        // release is swallowed.
        bool rightChooses = !t.barWindow && (t.flags & TPM_RIGHTBUTTON);
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            if ((GetKeyState(VK_LBUTTON) < 0) || (GetKeyState(VK_RBUTTON) < 0) || !t.keyboard)
                MouseMove(t, h);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            t.keyboard = false;
            if (SecondPressOnSystemBox(t, msg))
                break;
            ButtonDown(t, h);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            ButtonUp(t, h);
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            if (rightChooses)
                ButtonUp(t, h);
            break;
        default:
            break;
        }
        return true;
    }
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam == VK_MENU) {
            t.altDown = true;
            return true;
        }
        t.altDown = false;
        if (msg.wParam == VK_ESCAPE || msg.wParam == VK_UP || msg.wParam == VK_DOWN ||
            msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT || msg.wParam == VK_RETURN ||
            msg.wParam == VK_F10) {
            Key(t, static_cast<UINT>(msg.wParam));
            return true;
        }
        // The key itself is swallowed, so the focused window does not see letters typed into the
        // menu.
        TranslateMessage(&msg); // letters come back as WM_CHAR / WM_SYSCHAR
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (msg.wParam == VK_MENU && t.altDown)
            Finish(t);
        t.altDown = false;
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        Character(t, static_cast<UINT>(msg.wParam));
        return true;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return true;
    default:
        return false;
    }
}

// Makes the tracker the open one for its lifetime; when the loop ends by an exception (a
// starved headless loop fails the test) the popups and the capture go all the same.
class TrackerScope {
  public:
    explicit TrackerScope(Tracker& t) : t_(t) { gTracker = &t; }
    ~TrackerScope() {
        // Run clears gTracker on its normal way out, so the cleanup below is for an early return
        // before Run or for an exception.
        if (gTracker != &t_)
            return;
        gTracker = nullptr;
        for (auto it = t_.levels.rbegin(); it != t_.levels.rend(); ++it)
            if (it->window && IsWindow(it->window))
                DestroyWindow(it->window);
        t_.levels.clear();
        if (t_.owner && GetCapture() == t_.owner)
            ReleaseCapture();
    }
    TrackerScope(const TrackerScope&) = delete;
    TrackerScope& operator=(const TrackerScope&) = delete;

  private:
    Tracker& t_;
};

std::string ClassNameOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// Runs the loop for a prepared tracker; closes everything and delivers the command.
void Run(Tracker& t) {
    // Whoever held the capture gets it back after the menu. Meanwhile the owner holds it, so
    // presses outside the popups also arrive here and can close them.
    HWND previousCapture = GetCapture();
    SetCapture(t.owner);
    ModalLoop loop;
    loop.kind = ModalKind::PopupMenu;
    loop.key = ClassNameOf(t.owner);
    loop.window = t.owner;
    loop.filterCode = MSGF_MENU;
    // The owner may be destroyed by a message handled during the loop; without this test the loop
    // would go on for a window that is gone.
    loop.done = [&t] { return t.done || !IsWindow(t.owner); };
    loop.preTranslate = [&t](MSG& msg) { return HandleMessage(t, msg); };
    // Unlike Finish, a cancel also drops a command already recorded, so none is posted.
    loop.cancel = [&t] {
        t.chosen = false;
        t.done = true;
    };
    // The session can be over before the loop starts: a command item in the bar chosen by its
    // letter, or a cancel from the owner's WM_INITMENU handler.
    if (!t.done)
        RunModalLoop(loop);
    CloseAbove(t, 0);
    // CloseAbove keeps level 0. For a bar that entry has no window, but for a popup alone it is a
    // real window that still has to go.
    if (!t.barWindow && !t.levels.empty()) {
        HWND w = t.levels[0].window;
        t.levels.clear();
        if (w)
            DestroyWindow(w);
    }
    HWND bar = t.barWindow;
    // Cleared before the repaint, so BarSelection answers -1 and the bar is drawn without a
    // highlight.
    gTracker = nullptr;
    if (bar && IsWindow(bar))
        PaintMenuBar(bar);
    if (GetCapture() == t.owner)
        ReleaseCapture();
    if (previousCapture && IsWindow(previousCapture) && previousCapture != t.owner)
        SetCapture(previousCapture);
    // Flags 0xFFFF with menu 0 tell the owner that the menu has closed, which is when programs
    // clear their status line help.
    if (IsWindow(t.owner))
        SendMessage(t.owner, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
    // Posted rather than sent, so the command runs after this function has returned and may itself
    // open a menu or dialog. The target is tested because it can differ from the owner and may be
    // gone.
    if (t.chosen && IsWindow(t.commandTarget))
        PostMessage(t.commandTarget, t.commandMessage, t.command, 0);
}

} // namespace

bool Tracking() {
    return gTracker != nullptr;
}

bool BarStrip(HWND hwnd, RECT* screen) {
    HMENU bar = BarOf(hwnd);
    if (!bar || (GetWindowLong(hwnd, GWL_STYLE) & (WS_CHILD | WS_MINIMIZE)))
        return false;
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The strip sits directly above the client area. With a bar line of 18, h is 19, and a client
    // area starting at screen y 60 gives a strip from 41 to 60.
    int h = GetMetrics().barLine + 1; // the frame's one line (SM_CYMENU)
    *screen = RECT{origin.x, origin.y - h, origin.x + client.right, origin.y};
    return true;
}

// Brings the bar's item rectangles up to date for the current width; callers run it before they
// read those rectangles.
void LayOutBarOf(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    MenuBarHeight(hwnd, client.right);
}

int BarItemAt(HWND hwnd, POINT screen) {
    RECT strip;
    if (!BarStrip(hwnd, &strip) || !Contains(strip, screen))
        return -1;
    LayOutBarOf(hwnd);
    Menu* m = Find(BarOf(hwnd));
    for (size_t i = 0; i < m->items.size(); ++i) {
        RECT r = m->items[i].rect;
        Offset(&r, strip.left, strip.top);
        if (Contains(r, screen))
            return static_cast<int>(i);
    }
    return -1;
}

// Gives -1 for a window whose bar is not being tracked, including one that is showing a popup
// alone.
int BarSelection(HWND hwnd) {
    if (!gTracker || gTracker->barWindow != hwnd || gTracker->levels.empty())
        return -1;
    return gTracker->levels[0].selected;
}

void TrackBar(HWND hwnd, int position, bool openPopup, bool keyboard) {
    HMENU bar = BarOf(hwnd);
    if (gTracker || !bar)
        return;
    RefreshFrameOf(hwnd);
    bar = BarOf(hwnd);
    Tracker t;
    t.owner = hwnd;
    t.barWindow = hwnd;
    t.keyboard = keyboard;
    // Set up before WM_INITMENU, so a handler that tries to open another menu is refused. No level
    // exists yet at that point.
    TrackerScope scope(t);
    SendMessage(hwnd, WM_INITMENU, bar, 0);
    // The owner may replace or empty its menu while handling WM_INITMENU, so the bar is looked up
    // again before a level is made of it.
    Menu* m = Find(BarOf(hwnd));
    if (!m || m->items.empty() || !IsWindow(hwnd))
        return;
    bar = BarOf(hwnd);
    LayOutBarOf(hwnd);
    t.levels.push_back(Level{bar, -1, 0});
    // Position -1, as passed for Alt or F10 alone, highlights the first title that is not a
    // separator and opens nothing.
    if (position < 0 || static_cast<size_t>(position) >= m->items.size()) {
        Step(t, 0, 1);
    } else {
        Select(t, 0, position, !keyboard);
    }
    // By keyboard, a bar item that opens no popup is chosen right away. By mouse it waits for the
    // button's release, which reaches ButtonUp.
    if (openPopup && t.levels[0].selected >= 0 && !OpenSelected(t, 0, keyboard) && keyboard)
        Choose(t, 0, t.levels[0].selected); // a command item in the bar itself
    Run(t);
}

void TrackSystemMenu(HWND hwnd, bool keyboard) {
    if (gTracker || !IsWindow(hwnd))
        return;
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    int h = 0;
    if (HMENU bar = BarOf(hwnd)) {
        RECT client;
        GetClientRect(hwnd, &client);
        h = MenuBarHeight(hwnd, client.right);
        (void)bar;
    }
    int x = wr.left + (origin.x - wr.left > 0 ? origin.x - wr.left : 0);
    // The menu opens at the top edge of the bar if there is one, otherwise at the top of the
    // client area. With a client area at y 60 and a bar 19 high, that is 41.
    int y = origin.y - h;
    Tracker t;
    t.owner = hwnd;
    t.keyboard = keyboard;
    // Opened by mouse, a quick second press on the box counts as a double click. The time is taken
    // before the owner's handlers run, so a slow handler uses up part of the double-click time.
    t.fromSystemBox = !keyboard;
    t.openedAt = GetTickCount();
    TrackerScope scope(t);
    SendMessage(hwnd, WM_INITMENU, sys, 0);
    if (!Find(sys) || !IsWindow(hwnd))
        return;
    UpdateSystemMenuStates(hwnd, sys);
    SendMessage(hwnd, WM_INITMENUPOPUP, sys, MAKELONG(0, 1));
    ShowPopup(t, sys, x, y, nullptr, false);
    if (keyboard)
        Step(t, 0, 1);
    Run(t);
}

} // namespace platform::menu

using namespace platform::menu;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner,
                    const RECT* /*rect*/) {
    // FALSE means no menu was shown. TRUE comes after the menu has closed, whether or not
    // something was chosen; the choice reaches the owner as a posted message.
    if (gTracker || !Find(menu) || !IsWindow(owner))
        return FALSE;
    Tracker t;
    t.owner = owner;
    t.flags = flags;
    TrackerScope scope(t);
    SendMessage(owner, WM_INITMENU, menu, 0);
    if (!Find(menu) || !IsWindow(owner))
        return FALSE;
    SendMessage(owner, WM_INITMENUPOPUP, menu, MAKELONG(0, IsSystem(menu)));
    // Measured after WM_INITMENUPOPUP, when the owner has filled in its items. For a width of 120
    // and x 300, centring starts the popup at 240 and right alignment at 180.
    SIZE size = LayoutPopup(menu);
    if (flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        x -= size.cx;
    ShowPopup(t, menu, x, y, nullptr, false);
    Run(t);
    return TRUE;
}

// Outermost first, with the bar's menu at the front when a bar is tracked; empty when no menu is
// open.
std::vector<HMENU> platform::OpenMenus() {
    std::vector<HMENU> open;
    if (gTracker)
        for (const Level& l : gTracker->levels)
            open.push_back(l.menu);
    return open;
}

namespace {
// The path of positions from `menu` down to the enabled command item `id`.
bool PathTo(HMENU menu, UINT id, std::vector<int>* path, int depth) {
    Menu* m = Find(menu);
    // The depth limit ends the search should a menu contain itself through its popups.
    if (!m || depth > 16)
        return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (it.flags & MF_SEPARATOR)
            continue;
        // The position is put on the path before the item is tried and taken off if the branch
        // fails, so on false the path is as it was. For an item at 3 in the first menu of a bar
        // the result is {0, 3}.
        path->push_back(static_cast<int>(i));
        if (!(it.flags & MF_POPUP) && it.id == id)
            return true;
        if ((it.flags & MF_POPUP) && Enabled(it) && PathTo(it.popup, id, path, depth + 1))
            return true;
        path->pop_back();
    }
    return false;
}
} // namespace

// Picks a command in the open menus as the mouse would: each popup on the way is really opened, so
// the owner hears the usual messages and can update items before the choice.
bool platform::ChooseMenuItem(UINT id) {
    if (!gTracker)
        return false;
    Tracker& t = *gTracker;
    // Starts at the deepest open menu, so popups already open are used where they lead to the
    // command.
    for (int level = static_cast<int>(t.levels.size()) - 1; level >= 0; --level) {
        std::vector<int> path;
        if (!PathTo(t.levels[level].menu, id, &path, 0))
            continue;
        size_t l = static_cast<size_t>(level);
        for (size_t step = 0; step < path.size(); ++step) {
            CloseAbove(t, l);
            Select(t, l, path[step], true);
            if (step + 1 < path.size()) {
                if (!OpenSelected(t, l, false))
                    return false;
                ++l;
            }
        }
        Menu* m = Find(t.levels[l].menu);
        // PathTo does not test the state of the command item itself, and the owner may have
        // changed the menu while it opened, so both position and state are checked at the end.
        if (!m || static_cast<size_t>(path.back()) >= m->items.size() ||
            !Enabled(m->items[path.back()]))
            return false;
        Choose(t, l, path.back());
        return t.chosen;
    }
    return false;
}

// Asks the running loop to end; the windows close when Run gets control back. A command already
// recorded is still posted.
void platform::CancelMenus() {
    if (gTracker)
        Finish(*gTracker);
}

// Works whether or not a menu is open. On false the caller's rectangle is left untouched.
bool platform::MenuBarItemRect(HWND hwnd, int position, RECT* screen) {
    Menu* m = Find(BarOf(hwnd));
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return false;
    RECT strip;
    if (!BarStrip(hwnd, &strip))
        return false;
    LayOutBarOf(hwnd);
    *screen = m->items[position].rect;
    Offset(screen, strip.left, strip.top);
    return true;
}

bool platform::PopupItemRect(HMENU popup, int position, RECT* screen) {
    if (!gTracker)
        return false;
    for (size_t level = 0; level < gTracker->levels.size(); ++level) {
        const Level& l = gTracker->levels[level];
        Menu* m = Find(l.menu);
        // The bar has no popup window and is passed over here; MenuBarItemRect answers for it.
        if (l.menu != popup || !l.window || !m || position < 0 ||
            static_cast<size_t>(position) >= m->items.size())
            continue;
        *screen = ItemScreenRect(*gTracker, level, position);
        return true;
    }
    return false;
}
