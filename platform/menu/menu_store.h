// The menu objects behind HMENU handles: items with their states, the
// popups they open, the window a bar belongs to, and the lookups by command
// id or position that every menu call shares. Internal to the menu layer.
#pragma once

#include "platform/menus.h"
#include "platform/services.h"

#include <string>
#include <vector>

namespace platform::menu {

// Bitmap items the layer draws itself (the maximised MDI child's boxes in the frame's bar).
constexpr HBITMAP kSysMenuBoxBitmap = 0xFFF1; // the child's system-menu box
constexpr HBITMAP kRestoreBoxBitmap = 0xFFF2; // the child's restore box

struct Item {
    UINT flags = 0; // MF_ kind and state bits (never MF_BYPOSITION)
    UINT id = 0;    // command id; 0 for separators and popups
    HMENU popup = 0;
    std::string text;
    HBITMAP bitmap = 0; // MF_BITMAP items
    HBITMAP checkedMark = 0, uncheckedMark = 0;
    RECT rect; // last layout: bar items in window coordinates, popup items in the popup's client
};

struct Menu {
    bool isPopup = false;
    std::vector<Item> items;
    HWND barOf = 0;        // the window whose menu bar it is
    HWND systemOf = 0;     // the window whose system menu it is
    bool isSystem = false; // a system menu (choices are WM_SYSCOMMAND)
    int barHeight = 0;     // height at the last bar layout
};

Menu* Find(HMENU menu);
HMENU Create(bool popup);
// The menu holding the item and its index; false when there is none. By command the search runs
// through the items in order and into each popup as it is met.
bool Locate(HMENU menu, UINT item, UINT flags, HMENU* holder, int* index);
// Destroys the menu and its popups (not those removed before).
void Destroy(HMENU menu);
// Destroys a popup an item opened, unless it is a window's own system menu.
void DestroyPopupOfItem(HMENU popup);

// The text before the shortcut and the shortcut ("\t" or "\x08" splits them).
void SplitText(const std::string& text, std::string* label, std::string* shortcut);
// The mnemonic of a text: the lower-cased byte after a single '&', 0 if none.
char Mnemonic(const std::string& text);

inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline void Offset(RECT* r, int dx, int dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

// The bar set on a window, and the window a bar belongs to.
HMENU BarOf(HWND hwnd);
// The window's system menu copy, 0 when none was made.
HMENU SystemMenuOf(HWND hwnd);
// True when the window is an MDI child (its parent is an MDI client).
bool IsMdiChild(HWND hwnd);
// Grays the system menu's items that do not apply to the window's present state.
void UpdateSystemMenuStates(HWND hwnd, HMENU sysMenu);
// Records the menu as the window's bar (0: none); the former bar stays alive.
void SetBar(HWND hwnd, HMENU menu);
// Frees the bar and the system menu of a window that is going.
void ForgetWindow(HWND hwnd);
// Brings the Window list and the child's boxes of a frame's bar up to date (titles change).
void RefreshFrameOf(HWND frame);
// Forgets a pending lone Alt or F10 press (an accelerator used the key).
void ClearAltAlone();
// Builds the window's system menu copy (the standard items for its kind).
HMENU MakeSystemMenu(HWND hwnd);

} // namespace platform::menu
