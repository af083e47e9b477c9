// The modal loop of open menus: tracking a window's menu bar (mouse or
// keyboard) and popups (TrackPopupMenu, the system menu). Internal to the
// menu layer.
#pragma once

#include "platform/menu/menu_store.h"

namespace platform::menu {

// Tracks the window's menu bar. position: the bar item to select first (-1: the first item);
// openPopup: open that item's popup at once (a click, Alt+letter); keyboard: opened by a key,
// so an opened popup gets its first item selected.
void TrackBar(HWND hwnd, int position, bool openPopup, bool keyboard);
// Tracks the window's system menu under its system-menu box.
void TrackSystemMenu(HWND hwnd, bool keyboard);
// True while a menu loop runs.
bool Tracking();
// The bar item under a screen point, -1 if none.
int BarItemAt(HWND hwnd, POINT screen);
// The window's menu-bar strip in screen pixels; false without a bar.
bool BarStrip(HWND hwnd, RECT* screen);
// Lays the window's bar out for its present width.
void LayOutBarOf(HWND hwnd);
// The bar position highlighted now for this window (-1 when none).
int BarSelection(HWND hwnd);

} // namespace platform::menu
