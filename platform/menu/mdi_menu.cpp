// The frame's menu bar as the MDI client keeps it: the Window popup lists the
// children after a separator ("&1 title", the active one checked), and a
// maximised active child's system menu sits at position 0 of the bar with
// its restore box at the right end.
#include "platform/menu/menu_store.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace platform::menu {
namespace {

constexpr int kListedChildren = 9;

struct ClientMenus {
    HMENU decoratedBar = 0; // the bar that got the child's boxes
    HMENU windowMenu = 0;   // the Window popup that got the list
    UINT idFirstChild = 0;
    bool addedSeparator = false;
};

std::unordered_map<HWND, ClientMenus>& Clients() {
    static auto* clients = new std::unordered_map<HWND, ClientMenus>;
    return *clients;
}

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

void RemoveList(const ClientMenus& c) {
    Menu* m = Find(c.windowMenu);
    if (!m)
        return;
    auto& items = m->items;
    auto isListed = [&](const Item& it) {
        return !(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id >= c.idFirstChild &&
               it.id < c.idFirstChild + kListedChildren + 1;
    };
    auto first = std::find_if(items.begin(), items.end(), isListed);
    if (first == items.end())
        return;
    if (c.addedSeparator && first != items.begin() && ((first - 1)->flags & MF_SEPARATOR))
        --first;
    items.erase(
        std::remove_if(first, items.end(),
                       [&](const Item& it) { return isListed(it) || (it.flags & MF_SEPARATOR); }),
        items.end());
}

struct Children {
    std::vector<HWND> list;
    HWND client = 0;
};

BOOL CollectChild(HWND hwnd, LPARAM lParam) {
    Children* c = reinterpret_cast<Children*>(lParam);
    if (GetParent(hwnd) == c->client)
        c->list.push_back(hwnd);
    return TRUE;
}

} // namespace
} // namespace platform::menu

using namespace platform::menu;

void platform::RefreshMdiMenus(HWND mdiClient, HMENU windowMenu, UINT idFirstChild) {
    HWND frame = GetParent(mdiClient);
    ClientMenus& c = Clients()[mdiClient];
    Undecorate(c.decoratedBar);
    RemoveList(c);
    c = ClientMenus{};
    if (!IsWindow(mdiClient)) {
        Clients().erase(mdiClient);
        return;
    }
    LRESULT active = SendMessage(mdiClient, WM_MDIGETACTIVE, 0, 0);
    HWND activeChild = LOWORD(active);
    bool maximised = HIWORD(active) != 0;

    HMENU bar = GetMenu(frame);
    if (bar && activeChild && maximised) {
        HMENU sys = GetSystemMenu(activeChild, FALSE);
        InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, sys,
                   reinterpret_cast<const char*>(uintptr_t{kSysMenuBoxBitmap}));
        AppendMenu(bar, MF_BITMAP | MF_HELP, SC_RESTORE,
                   reinterpret_cast<const char*>(uintptr_t{kRestoreBoxBitmap}));
        c.decoratedBar = bar;
    }

    c.windowMenu = windowMenu;
    c.idFirstChild = idFirstChild;
    if (Find(windowMenu)) {
        Children children;
        children.client = mdiClient;
        EnumChildWindows(mdiClient, CollectChild, reinterpret_cast<LPARAM>(&children));
        std::vector<HWND>& list = children.list;
        list.erase(
            std::remove_if(list.begin(), list.end(), [](HWND w) { return !IsWindowVisible(w); }),
            list.end());
        auto idOf = [&](HWND w) {
            UINT id = static_cast<UINT>(GetDlgCtrlID(w));
            return id >= idFirstChild ? id - idFirstChild : 0xFFFFu;
        };
        std::stable_sort(list.begin(), list.end(),
                         [&](HWND a, HWND b) { return idOf(a) < idOf(b); });
        if (!list.empty() && GetMenuItemCount(windowMenu) > 0) {
            AppendMenu(windowMenu, MF_SEPARATOR, 0, nullptr);
            c.addedSeparator = true;
        }
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(kListedChildren); ++i) {
            char title[256] = {};
            GetWindowText(list[i], title, sizeof title);
            std::string text = "&" + std::to_string(i + 1) + " " + title;
            // The child's own id when the client numbered it, so that choosing it finds it.
            UINT id = idOf(list[i]) < static_cast<UINT>(kListedChildren)
                          ? idFirstChild + idOf(list[i])
                          : idFirstChild + static_cast<UINT>(i);
            AppendMenu(windowMenu, MF_STRING | (list[i] == activeChild ? MF_CHECKED : 0), id,
                       text.c_str());
        }
        if (list.size() > static_cast<size_t>(kListedChildren))
            AppendMenu(windowMenu, MF_STRING, idFirstChild + kListedChildren, "&More Windows...");
    }
    DrawMenuBar(frame);
}
