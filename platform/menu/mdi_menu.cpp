// The frame's menu bar as the MDI client keeps it: the Window popup lists the
// children after a separator ("&1 title", the active one checked), and a
// maximised active child's system menu sits at position 0 of the bar with
// its restore box at the right end. WM_MDISETMENU puts a new bar on the frame.
#include "platform/menu/menu_store.h"
#include "platform/user/extension.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace platform::menu {
namespace {

// Keeps each number to a single digit after the ampersand. Further children are reached through
// the extra item at the end.
constexpr size_t kListedChildren = 9;

// What the last refresh changed for one MDI client, kept so that the next one can undo exactly
// that, together with the arguments needed to repeat it.
struct ClientMenus {
    HMENU decoratedBar = 0;     // the bar that got the child's boxes
    HMENU windowMenu = 0;       // the Window popup that got the list
    std::vector<UINT> addedIds; // the list's items
    bool addedSeparator = false;
    UINT idFirstChild = 0;
    std::vector<HWND> children; // the order last given
};

// Allocated once and never destroyed, so it remains usable while other static objects are torn
// down.
std::unordered_map<HWND, ClientMenus>& Clients() {
    static auto* clients = new std::unordered_map<HWND, ClientMenus>;
    return *clients;
}

// Finds the boxes by their bitmaps rather than by position, so items added around them since do no
// harm. A bar that can no longer be found is left alone.
void Undecorate(HMENU bar) {
    Menu* m = Find(bar);
    if (!m)
        return;
    auto& items = m->items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const Item& it) {
                                   return it.bitmap == kSysMenuBoxBitmap ||
                                          it.bitmap == kRestoreBoxBitmap;
                               }),
                items.end());
}

// Works on c.windowMenu, so it must run before that field is given a new popup.
void RemoveList(ClientMenus& c) {
    Menu* m = Find(c.windowMenu);
    if (m && !c.addedIds.empty()) {
        auto& items = m->items;
        auto isListed = [&](const Item& it) {
            // Popups and separators are excluded because their id field could happen to match a
            // listed id.
            return !(it.flags & (MF_POPUP | MF_SEPARATOR)) &&
                   std::find(c.addedIds.begin(), c.addedIds.end(), it.id) != c.addedIds.end();
        };
        auto first = std::find_if(items.begin(), items.end(), isListed);
        // The separator is known only by standing directly before the first listed item, so it has
        // to go before the items do. It is removed only if this code added it, and erase then
        // leaves the iterator valid.
        if (first != items.end() && c.addedSeparator && first != items.begin() &&
            ((first - 1)->flags & MF_SEPARATOR))
            first = items.erase(first - 1);
        items.erase(std::remove_if(items.begin(), items.end(), isListed), items.end());
    }
    c.addedIds.clear();
    c.addedSeparator = false;
}

// Takes back the previous changes, then rebuilds both the boxes and the list from the current
// state. Repeated calls therefore do not pile up items.
void Refresh(HWND mdiClient, HMENU windowMenu, UINT idFirstChild,
             const std::vector<HWND>& children) {
    HWND frame = GetParent(mdiClient);
    ClientMenus& c = Clients()[mdiClient];
    // Undone with the remembered handles, before they are overwritten below.
    Undecorate(c.decoratedBar);
    RemoveList(c);
    c.decoratedBar = 0;
    // A destroyed client has its menus tidied above and its record dropped. The reference c is
    // dead after the erase, hence the return.
    if (!IsWindow(mdiClient)) {
        Clients().erase(mdiClient);
        return;
    }
    c.windowMenu = windowMenu;
    c.idFirstChild = idFirstChild;
    c.children = children;
    LRESULT active = SendMessage(mdiClient, WM_MDIGETACTIVE, 0, 0);
    // The reply packs the active child in the low word and the maximised state in the high word.
    HWND activeChild = LOWORD(active);
    bool maximised = HIWORD(active) != 0;

    HMENU bar = GetMenu(frame);
    if (bar && activeChild && maximised) {
        HMENU sys = GetSystemMenu(activeChild, FALSE);
        // With MF_POPUP the id argument carries the submenu, and with MF_BITMAP the text pointer
        // carries the bitmap's number.
        InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, sys,
                   reinterpret_cast<const char*>(uintptr_t{kSysMenuBoxBitmap}));
        AppendMenu(bar, MF_BITMAP | MF_HELP, SC_RESTORE,
                   reinterpret_cast<const char*>(uintptr_t{kRestoreBoxBitmap}));
        c.decoratedBar = bar;
    }

    if (Find(windowMenu)) {
        std::vector<HWND> listed;
        for (HWND w : children)
            if (IsWindow(w) && IsWindowVisible(w))
                listed.push_back(w);
        // Counted before anything is appended: a popup with no items of its own gets no leading
        // separator.
        if (!listed.empty() && GetMenuItemCount(windowMenu) > 0) {
            AppendMenu(windowMenu, MF_SEPARATOR, 0, nullptr);
            c.addedSeparator = true;
        }
        for (size_t i = 0; i < listed.size() && i < kListedChildren; ++i) {
            char title[256] = {};
            GetWindowText(listed[i], title, sizeof title);
            std::string text = "&";
            text += std::to_string(i + 1);
            text += ' ';
            text += title;
            // The item takes the child's control id, which is also what RemoveList later looks
            // for.
            UINT id = static_cast<UINT>(GetDlgCtrlID(listed[i]));
            AppendMenu(windowMenu, MF_STRING | (listed[i] == activeChild ? MF_CHECKED : 0), id,
                       text.c_str());
            c.addedIds.push_back(id);
        }
        if (listed.size() > kListedChildren) {
            // The first id after the nine listed ones: with idFirstChild 100 and ten visible
            // children it is 109.
            UINT id = idFirstChild + static_cast<UINT>(kListedChildren);
            AppendMenu(windowMenu, MF_STRING, id, "&More Windows...");
            c.addedIds.push_back(id);
        }
    }
    DrawMenuBar(frame);
}

// WM_MDISETMENU: the frame gets the new bar, the list moves to the new Window popup.
void OnMdiSetMenu(HWND frame, HWND mdiClient, HMENU frameMenu, HMENU windowMenu) {
    ClientMenus& c = Clients()[mdiClient];
    // The old bar must lose its boxes and the old popup its list before the switch, while the
    // record still names them.
    Undecorate(c.decoratedBar);
    RemoveList(c);
    c.decoratedBar = 0;
    if (frameMenu && GetMenu(frame) != frameMenu)
        SetMenu(frame, frameMenu);
    // Copied because Refresh assigns to, and may erase, the record that holds this list.
    std::vector<HWND> children = c.children;
    Refresh(mdiClient, windowMenu, c.idFirstChild, children);
}

// The constructor of the static object below registers both callbacks during static
// initialisation, with no explicit call needed.
struct InstallHooks {
    InstallHooks() {
        platform::SetMdiMenuHook(&OnMdiSetMenu);
        platform::SetCursorResourceLoader(&platform::LoadResourceCursor);
    }
} installHooks;

} // namespace

// Repeats the last refresh with the remembered popup, first id and children, for the first live
// client whose parent is this frame. A frame without one is ignored.
void RefreshFrameOf(HWND frame) {
    for (auto& [client, c] : Clients())
        if (GetParent(client) == frame && IsWindow(client)) {
            std::vector<HWND> children = c.children;
            Refresh(client, c.windowMenu, c.idFirstChild, children);
            // Leaving at once is required: Refresh can change the map, which would upset the
            // iteration.
            return;
        }
}

} // namespace platform::menu

void platform::RefreshMdiMenus(HWND mdiClient, HMENU windowMenu, UINT idFirstChild,
                               const std::vector<HWND>& children) {
    platform::menu::Refresh(mdiClient, windowMenu, idFirstChild, children);
}
