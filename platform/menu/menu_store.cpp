// Menu objects and the item calls: creation, loading from the resources,
// insertion, modification and removal, states and queries, system menus.
#include "platform/menu/menu_store.h"

#include "platform/resource.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_map>

namespace platform::menu {
namespace {

// Handles of menus start high so that a window handle passed by mistake is not a menu.
constexpr HMENU kFirstHandle = 0x4001;
// The last handle given out before the counter wraps; both ends of the range are used, so after
// 0xFF00 the next one tried is 0x4001.
constexpr HMENU kLastHandle = 0xFF00;

// menus owns the Menu objects. bars and systemMenus hold plain handles and are mirrored by
// Menu::barOf and Menu::systemOf, so code that links or unlinks a menu has to change both sides.
struct Store {
    std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
    HMENU next = kFirstHandle;
    std::unordered_map<HWND, HMENU> bars;
    std::unordered_map<HWND, HMENU> systemMenus;
};

Store& TheStore() {
    static Store* store = new Store; // lives to the end: windows may go after static teardown
    return *store;
}

// The bits an item keeps from a caller's flags. MF_BYPOSITION is not among them: it tells how to
// find an item and says nothing about the item itself.
constexpr UINT kKeptFlagBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                               MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_BITMAP;

// Accepts -1 both as a 32-bit and as a 16-bit value.
bool IsAppendPosition(UINT position) {
    return position == 0xFFFFFFFFu || position == 0xFFFFu;
}

// Builds an item from the flags, id and text of AppendMenu/InsertMenu/ModifyMenu.
bool MakeItem(UINT flags, UINT id, const char* text, Item* item) {
    item->flags = flags & kKeptFlagBits;
    item->id = 0;
    item->popup = 0;
    item->text.clear();
    item->bitmap = 0;
    // A separator drops whatever else came with it: the other flags, the id and the text.
    if (flags & MF_SEPARATOR) {
        item->flags = MF_SEPARATOR;
        return true;
    }
    if (flags & MF_POPUP) {
        // With MF_POPUP the id argument carries the popup's handle. It must name a live menu, and
        // attaching it marks that menu as a popup even if CreateMenu made it.
        HMENU popup = static_cast<HMENU>(id);
        if (!Find(popup))
            return false;
        item->popup = popup;
        Find(popup)->isPopup = true;
    } else {
        // Ids keep 16 bits, and Locate cuts the searched id the same way, so 0x10005 is stored as
        // 5 and still found as 0x10005.
        item->id = id & 0xFFFF;
    }
    // Here the text argument is a bitmap handle in pointer form, so it must not be read as a
    // string.
    if (flags & MF_BITMAP)
        item->bitmap = static_cast<HBITMAP>(reinterpret_cast<uintptr_t>(text));
    else if (text)
        item->text = text;
    return true;
}

// Depth-first search in item order: a popup is searched before the items after it, and the first
// match wins when ids repeat. holder receives the menu that really contains the item, which may be
// a nested popup. The depth limit ends the descent when popups lead back to one another.
bool LocateIn(HMENU menu, UINT id, HMENU* holder, int* index, int depth) {
    Menu* m = Find(menu);
    if (!m || depth > 32)
        return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        // Popups and separators carry id 0, so without this test a search for command 0 would stop
        // at one of them.
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == id) {
            *holder = menu;
            *index = static_cast<int>(i);
            return true;
        }
        if ((it.flags & MF_POPUP) && LocateIn(it.popup, id, holder, index, depth + 1))
            return true;
    }
    return false;
}

// Builds the menu from the template tree, filling a popup before it is attached to its parent
// item. Popups nested past the depth limit are still created and attached, but stay empty.
void FillFromTemplate(HMENU menu, const std::vector<MenuItemTemplate>& items, int depth) {
    for (const MenuItemTemplate& t : items) {
        if (t.flags & MenuItemTemplate::Popup) {
            HMENU popup = Create(true);
            if (depth < 32)
                FillFromTemplate(popup, t.items, depth + 1);
            AppendMenu(menu, (t.flags & kKeptFlagBits) | MF_POPUP, popup, t.text.c_str());
        } else if (t.flags & MenuItemTemplate::Separator) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, t.flags & kKeptFlagBits, t.id, t.text.c_str());
        }
    }
}

// One row of a system menu table; a null text stands for a separator.
struct SysItem {
    const char* text;
    UINT id;
};

} // namespace

// Null for 0 and for destroyed handles. The pointer stays good while other menus are created,
// because the map holds the Menu through a unique_ptr, but it dies with Destroy.
Menu* Find(HMENU menu) {
    auto& menus = TheStore().menus;
    auto it = menus.find(menu);
    return it == menus.end() ? nullptr : it->second.get();
}

// The counter moves on with each try and skips handles in use, so a freed handle is not given out
// again until the counter has gone round. The result is 0 when the tries find no free handle.
HMENU Create(bool popup) {
    Store& s = TheStore();
    for (int tries = 0; tries < kLastHandle - kFirstHandle; ++tries) {
        HMENU h = s.next;
        s.next = s.next >= kLastHandle ? kFirstHandle : static_cast<HMENU>(s.next + 1);
        if (!s.menus.count(h)) {
            auto m = std::make_unique<Menu>();
            m->isPopup = popup;
            s.menus.emplace(h, std::move(m));
            return h;
        }
    }
    return 0;
}

// By position the search looks at this menu's own items alone; by command it also goes into the
// popups. holder and index are written only on success.
bool Locate(HMENU menu, UINT item, UINT flags, HMENU* holder, int* index) {
    Menu* m = Find(menu);
    if (!m)
        return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return false;
        *holder = menu;
        *index = static_cast<int>(item);
        return true;
    }
    return LocateIn(menu, item & 0xFFFF, holder, index, 0);
}

// The menu leaves the map before its popups are destroyed. If a popup leads back to this menu,
// Find or the map lookup no longer meets it and the recursion ends. The local pointer keeps the
// items alive for the loop at the end.
void Destroy(HMENU menu) {
    Store& s = TheStore();
    auto it = s.menus.find(menu);
    if (it == s.menus.end())
        return;
    std::unique_ptr<Menu> m = std::move(it->second);
    s.menus.erase(it);
    // The window's record is dropped only if it still names this menu, so another bar set on the
    // window is left in place.
    if (m->barOf) {
        auto b = s.bars.find(m->barOf);
        if (b != s.bars.end() && b->second == menu)
            s.bars.erase(b);
    }
    if (m->systemOf) {
        auto b = s.systemMenus.find(m->systemOf);
        if (b != s.systemMenus.end() && b->second == menu)
            s.systemMenus.erase(b);
    }
    for (const Item& item : m->items)
        if (item.flags & MF_POPUP)
            DestroyPopupOfItem(item.popup);
}

// Spares a popup that is still recorded as a window's system menu. ForgetWindow and GetSystemMenu
// free those by calling Destroy directly.
void DestroyPopupOfItem(HMENU popup) {
    // A maximised MDI child's system menu shown in a bar stays its window's.
    Menu* m = Find(popup);
    if (m && m->systemOf && SystemMenuOf(m->systemOf) == popup)
        return;
    Destroy(popup);
}

// "&Close\tAlt+F4" gives "&Close" and "Alt+F4". A text that starts with \x08 gives an empty label,
// and the bar then shows the shortcut part instead.
void SplitText(const std::string& text, std::string* label, std::string* shortcut) {
    size_t cut = text.find_first_of("\t\x08");
    if (cut == std::string::npos) {
        *label = text;
        shortcut->clear();
        return;
    }
    *label = text.substr(0, cut);
    *shortcut = text.substr(cut + 1);
}

// "Mi&nimize" gives 'n', and "A && &B" gives 'b' because the doubled '&' is stepped over as a
// pair. The loop stops before the last byte, so a trailing '&' marks nothing.
char Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

HMENU BarOf(HWND hwnd) {
    auto& bars = TheStore().bars;
    auto it = bars.find(hwnd);
    return it == bars.end() ? 0 : it->second;
}

HMENU SystemMenuOf(HWND hwnd) {
    auto& sys = TheStore().systemMenus;
    auto it = sys.find(hwnd);
    return it == sys.end() ? 0 : it->second;
}

bool IsMdiChild(HWND hwnd) {
    // For a window without WS_CHILD, GetParent can return its owner, which would say nothing about
    // being an MDI child.
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        return false;
    char name[32] = {};
    GetClassName(GetParent(hwnd), name, sizeof name);
    return strcasecmp(name, "MDICLIENT") == 0;
}

// For a maximised window with both boxes, Restore and Minimize come out enabled while Move, Size
// and Maximize are grayed. Close is left as it is.
void UpdateSystemMenuStates(HWND hwnd, HMENU sysMenu) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    bool zoomed = IsZoomed(hwnd), iconic = IsIconic(hwnd);
    bool normal = !zoomed && !iconic;
    auto set = [&](UINT id, bool enabled) {
        HMENU holder;
        int index;
        // The program may have deleted standard items from its copy; those are passed over.
        if (Locate(sysMenu, id, MF_BYCOMMAND, &holder, &index))
            EnableMenuItem(sysMenu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    set(SC_RESTORE, !normal);
    set(SC_MOVE, !zoomed);
    set(SC_SIZE, normal && (style & WS_THICKFRAME));
    set(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
    set(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
}

void SetBar(HWND hwnd, HMENU menu) {
    Store& s = TheStore();
    HMENU old = BarOf(hwnd);
    // The old link is cleared before the new one is made, so setting the same bar again ends with
    // barOf pointing at the window. A nonzero menu must be a live handle.
    if (Menu* m = Find(old))
        m->barOf = 0;
    if (menu) {
        s.bars[hwnd] = menu;
        Find(menu)->barOf = hwnd;
    } else {
        s.bars.erase(hwnd);
    }
}

void ForgetWindow(HWND hwnd) {
    Store& s = TheStore();
    HMENU bar = BarOf(hwnd);
    if (bar)
        Destroy(bar);
    HMENU sys = SystemMenuOf(hwnd);
    if (sys)
        Destroy(sys);
    // Destroy already removes the entries that its menus point back to; these calls clear what may
    // be left and do nothing otherwise.
    s.bars.erase(hwnd);
    s.systemMenus.erase(hwnd);
}

HMENU MakeSystemMenu(HWND hwnd) {
    Store& s = TheStore();
    HMENU sys = Create(true);
    static const SysItem kTopLevel[] = {
        {"&Restore", SC_RESTORE},     {"&Move", SC_MOVE},         {"&Size", SC_SIZE},
        {"Mi&nimize", SC_MINIMIZE},   {"Ma&ximize", SC_MAXIMIZE}, {nullptr, 0},
        {"&Close\tAlt+F4", SC_CLOSE},
    };
    static const SysItem kMdiChild[] = {
        {"&Restore", SC_RESTORE},
        {"&Move", SC_MOVE},
        {"&Size", SC_SIZE},
        {"Mi&nimize", SC_MINIMIZE},
        {"Ma&ximize", SC_MAXIMIZE},
        {nullptr, 0},
        {"&Close\tCtrl+F4", SC_CLOSE},
        {nullptr, 0},
        {"Nex&t\tCtrl+F6", SC_NEXTWINDOW},
    };
    // The program has no task list to switch to: a top-level window's menu ends with Close.
    bool mdiChild = IsMdiChild(hwnd);
    const SysItem* items = mdiChild ? kMdiChild : kTopLevel;
    // The counts must match the tables above, separators included: add a row there and the number
    // here has to change too.
    int count = mdiChild ? 9 : 7;
    for (int i = 0; i < count; ++i) {
        if (items[i].text)
            AppendMenu(sys, MF_STRING, items[i].id, items[i].text);
        else
            AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    }
    Menu* m = Find(sys);
    m->isSystem = true;
    m->systemOf = hwnd;
    // Together with systemOf this links window and menu both ways. Destroy needs both to drop the
    // record, and DestroyPopupOfItem needs both to spare the menu.
    s.systemMenus[hwnd] = sys;
    return sys;
}

} // namespace platform::menu

using namespace platform::menu;

HMENU CreateMenu() {
    return Create(false);
}

HMENU CreatePopupMenu() {
    return Create(true);
}

BOOL DestroyMenu(HMENU menu) {
    if (!Find(menu))
        return FALSE;
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return Find(menu) ? TRUE : FALSE;
}

HMENU LoadMenu(HINSTANCE module, const char* name) {
    const platform::MenuTemplate* t = platform::FindMenuTemplate(module, name);
    if (!t)
        return 0;
    HMENU menu = Create(false);
    if (menu)
        FillFromTemplate(menu, t->items, 0);
    return menu;
}

// MF_BYPOSITION is forced in, so InsertMenu takes the position as "at the end" and does not search
// for a command.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text) {
    return InsertMenu(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, id, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text) {
    Menu* m = Find(menu);
    if (!m)
        return FALSE;
    Item item;
    if (!MakeItem(flags, id, text, &item))
        return FALSE;
    // A menu may not be its own popup. For other items popup is 0, which cannot equal a live
    // menu's handle.
    if (item.popup == menu)
        return FALSE;
    if (flags & MF_BYPOSITION) {
        // In a menu of three items, position 1 puts the new item before the second one, and 3 or
        // more puts it last.
        if (IsAppendPosition(position) || position >= m->items.size())
            m->items.push_back(item);
        else
            m->items.insert(m->items.begin() + position, item);
        return TRUE;
    }
    HMENU holder;
    int index;
    if (!Locate(menu, position, MF_BYCOMMAND, &holder, &index)) {
        m->items.push_back(item); // Windows appends when the command is not found
        return TRUE;
    }
    // The command may sit in a nested popup; the new item then goes there, just before it, and not
    // into the menu passed in.
    Menu* h = Find(holder);
    h->items.insert(h->items.begin() + index, item);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text) {
    HMENU holder;
    int index;
    if (!Locate(menu, position, flags, &holder, &index))
        return FALSE;
    Item& old = Find(holder)->items[index];
    Item item;
    if (!MakeItem(flags, id, text, &item))
        return FALSE;
    // MakeItem knows nothing of the check-mark bitmaps, so they are carried over from the old
    // item.
    item.checkedMark = old.checkedMark;
    item.uncheckedMark = old.uncheckedMark;
    item.rect = old.rect; // an open popup keeps its layout until it is laid out again
    // Read before the slot is overwritten, since old refers to that slot. The former popup is
    // destroyed afterwards, unless the new item opens the same one.
    HMENU oldPopup = (old.flags & MF_POPUP) ? old.popup : 0;
    Find(holder)->items[index] = item;
    if (oldPopup && oldPopup != item.popup)
        DestroyPopupOfItem(oldPopup);
    return TRUE;
}

namespace {
// Shared by DeleteMenu and RemoveMenu. Without destroyPopup the item goes but its popup stays
// alive under its handle, and the caller then has to destroy or reuse it.
BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    HMENU holder;
    int index;
    if (!Locate(menu, position, flags, &holder, &index))
        return FALSE;
    Menu* h = Find(holder);
    // A copy, because erasing would leave a reference pointing at another item or past the end.
    Item item = h->items[index];
    h->items.erase(h->items.begin() + index);
    if (destroyPopup && (item.flags & MF_POPUP))
        DestroyPopupOfItem(item.popup);
    return TRUE;
}
} // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return RemoveItem(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return RemoveItem(menu, position, flags, false);
}

// check carries both the way to look the item up and the new state. The result is the former
// MF_CHECKED bit, or -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    HMENU holder;
    int index;
    if (!Locate(menu, item, check, &holder, &index))
        return static_cast<DWORD>(-1);
    Item& it = Find(holder)->items[index];
    DWORD before = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return before;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    HMENU holder;
    int index;
    if (!Locate(menu, item, enable, &holder, &index))
        return -1;
    Item& it = Find(holder)->items[index];
    BOOL before = static_cast<BOOL>(it.flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are cleared first, so MF_ENABLED, which is 0, enables the item.
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    HMENU holder;
    int index;
    if (!Locate(menu, item, flags, &holder, &index))
        return static_cast<UINT>(-1);
    const Item& it = Find(holder)->items[index];
    if (it.flags & MF_POPUP) {
        Menu* p = Find(it.popup);
        UINT count = p ? static_cast<UINT>(std::min<size_t>(p->items.size(), 255)) : 0;
        // A popup's state packs its item count above the low flag byte: a grayed popup with five
        // items gives 0x0511. The count is capped at 255 to fit one byte.
        return (count << 8) | (it.flags & 0xFF);
    }
    return it.flags;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
    HMENU holder;
    int index;
    if (!Locate(menu, item, flags, &holder, &index))
        return 0;
    const std::string& text = Find(holder)->items[index].text;
    // Without a buffer the result is the full length in bytes, without the terminator.
    if (!buffer || maxCount <= 0)
        return static_cast<int>(text.size());
    // One byte is kept for the terminator. With "aé" (three bytes) and maxCount 3, n starts at 2,
    // which would split the é, so it drops to 1 and "a" is copied.
    size_t n = std::min(text.size(), static_cast<size_t>(maxCount - 1));
    // Never end inside a UTF-8 sequence.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// A popup gives -1, as does a bad handle or position, while a separator gives its id 0.
UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = Find(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const Item& it = m->items[position];
    if (it.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = Find(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return 0;
    const Item& it = m->items[position];
    return (it.flags & MF_POPUP) ? it.popup : 0;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    HMENU holder;
    int index;
    if (!Locate(menu, position, flags, &holder, &index))
        return FALSE;
    Item& it = Find(holder)->items[index];
    // The handles are stored as they are, and the menu code here does not delete them with the
    // item. While checkedMark is 0, a checked item gets the drawn check mark.
    it.uncheckedMark = unchecked;
    it.checkedMark = checked;
    return TRUE;
}

DWORD GetMenuCheckMarkDimensions() {
    return static_cast<DWORD>(MAKELONG(13, 13));
}

// With revert the window's copy is destroyed and 0 returned; the next call without revert builds a
// fresh standard menu. Handles to the old copy are dead from then on.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd))
        return 0;
    HMENU sys = SystemMenuOf(hwnd);
    if (revert) {
        if (sys)
            Destroy(sys);
        return 0;
    }
    return sys ? sys : MakeSystemMenu(hwnd);
}

// Counts every live menu object: bars, popups and system menus alike.
int platform::LiveMenuCount() {
    return static_cast<int>(TheStore().menus.size());
}
