// Accelerator tables and their translation with the Windows rules: rows with
// a virtual key match key-downs with exactly their Shift, Ctrl and Alt state;
// rows with a character match the typed character (so Ctrl+I and Tab are
// both character 9), with Alt only as WM_SYSCHAR; the first matching row wins.
// A command whose item in the window's menu bar is grayed or disabled is not
// sent, and nothing is sent to a disabled window or while the mouse is
// captured.
#include "platform/menu/menu_store.h"
#include "platform/resource.h"

#include <map>
#include <unordered_map>

namespace platform::menu {
namespace {

struct Tables {
    std::unordered_map<HACCEL, std::vector<AcceleratorEntry>> tables;
    std::map<const AcceleratorTemplate*, HACCEL> loaded;
    HACCEL next = 0x6001;
};

Tables& TheTables() {
    static auto* tables = new Tables;
    return *tables;
}

HACCEL Add(const std::vector<AcceleratorEntry>& entries) {
    Tables& t = TheTables();
    for (int tries = 0; tries < 0x1000; ++tries) {
        HACCEL h = t.next;
        t.next = t.next >= 0x6FFF ? 0x6001 : static_cast<HACCEL>(t.next + 1);
        if (!t.tables.count(h)) {
            t.tables.emplace(h, entries);
            return h;
        }
    }
    return 0;
}

bool Down(int vk) {
    return GetKeyState(vk) < 0;
}

bool Matches(const AcceleratorEntry& e, const MSG& msg) {
    bool altContext = (msg.lParam & KF_ALTDOWN_BIT) != 0;
    if (e.flags & AcceleratorEntry::VirtKey) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        if (e.key != msg.wParam)
            return false;
        bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
        bool alt = msg.message == WM_SYSKEYDOWN ? (altContext || Down(VK_MENU)) : Down(VK_MENU);
        return shift == ((e.flags & AcceleratorEntry::Shift) != 0) &&
               ctrl == ((e.flags & AcceleratorEntry::Control) != 0) &&
               alt == ((e.flags & AcceleratorEntry::Alt) != 0);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    if ((msg.wParam & 0xFF) != e.key || msg.wParam > 0xFF)
        return false;
    // The typed character already carries Shift and Ctrl; only Alt tells rows apart.
    bool alt = msg.message == WM_SYSCHAR;
    return alt == ((e.flags & AcceleratorEntry::Alt) != 0);
}

// False when the command's item in the bar is grayed or disabled.
bool CommandEnabled(HMENU bar, UINT command) {
    HMENU holder;
    int index;
    if (!bar || !Locate(bar, command, MF_BYCOMMAND, &holder, &index))
        return true;
    return !(Find(holder)->items[index].flags & (MF_GRAYED | MF_DISABLED));
}

} // namespace
} // namespace platform::menu

using namespace platform::menu;

HACCEL LoadAccelerators(HINSTANCE module, const char* name) {
    const platform::AcceleratorTemplate* t = platform::FindAcceleratorTemplate(module, name);
    if (!t)
        return 0;
    Tables& tables = TheTables();
    auto it = tables.loaded.find(t);
    if (it != tables.loaded.end() && tables.tables.count(it->second))
        return it->second;
    HACCEL h = Add(t->entries);
    tables.loaded[t] = h;
    return h;
}

HACCEL platform::CreateAcceleratorTable(const std::vector<AcceleratorEntry>& entries) {
    return Add(entries);
}

BOOL platform::DestroyAcceleratorTable(HACCEL table) {
    Tables& tables = TheTables();
    if (!tables.tables.erase(table))
        return FALSE;
    for (auto it = tables.loaded.begin(); it != tables.loaded.end(); ++it)
        if (it->second == table) {
            tables.loaded.erase(it);
            break;
        }
    return TRUE;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
    if (!msg || !IsWindow(hwnd))
        return 0;
    Tables& tables = TheTables();
    auto it = tables.tables.find(table);
    if (it == tables.tables.end())
        return 0;
    UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_SYSCHAR)
        return 0;
    // Copy the row: the handlers below may free or reload tables.
    platform::AcceleratorEntry row;
    bool found = false;
    for (const platform::AcceleratorEntry& e : it->second)
        if (Matches(e, *msg)) {
            row = e;
            found = true;
            break;
        }
    if (!found)
        return 0;
    ClearAltAlone();
    if (!IsWindowEnabled(hwnd) || GetCapture())
        return 1;
    HMENU bar = GetMenu(hwnd);
    if (bar) {
        SendMessage(hwnd, WM_INITMENU, bar, 0);
        if (!IsWindow(hwnd))
            return 1;
        if (!CommandEnabled(GetMenu(hwnd), row.command))
            return 1;
    }
    SendMessage(hwnd, WM_COMMAND, row.command, MAKELONG(0, 1));
    return 1;
}
