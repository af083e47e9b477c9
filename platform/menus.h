// Menus and accelerator tables: menu bars and popups built in code or loaded
// from the resources, their item states, popup tracking, the system menu, the
// menu bar in a window's frame with mouse and keyboard access, and the
// accelerator tables that turn keys into commands.
#pragma once

#include "platform/resource.h"
#include "platform/user.h"
#include "platform/wintypes.h"

#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Menu item flags (MF_)

constexpr UINT MF_INSERT = 0x0000;     // ModifyMenu/ChangeMenu: insert (unused by ModifyMenu)
constexpr UINT MF_CHANGE = 0x0080;     // (accepted)
constexpr UINT MF_APPEND = 0x0100;     // (accepted)
constexpr UINT MF_DELETE = 0x0200;     // (accepted)
constexpr UINT MF_REMOVE = 0x1000;     // (accepted)
constexpr UINT MF_BYCOMMAND = 0x0000;  // the item is named by its command id (searched in popups)
constexpr UINT MF_BYPOSITION = 0x0400; // the item is named by its position (0 first)
constexpr UINT MF_SEPARATOR = 0x0800;  // a divider line
constexpr UINT MF_ENABLED = 0x0000;    // selectable
constexpr UINT MF_GRAYED = 0x0001;     // shown gray and not selectable
constexpr UINT MF_DISABLED = 0x0002;   // not selectable (shown normally)
constexpr UINT MF_UNCHECKED = 0x0000;  // no check mark
constexpr UINT MF_CHECKED = 0x0008;    // check mark
constexpr UINT MF_USECHECKBITMAPS = 0x0200; // (accepted)
constexpr UINT MF_STRING = 0x0000;          // a text item
constexpr UINT MF_BITMAP = 0x0004;          // a bitmap item (the maximised MDI child's boxes)
constexpr UINT MF_POPUP = 0x0010;           // opens a popup; the id is the popup's handle
constexpr UINT MF_MENUBARBREAK = 0x0020;    // new column with a divider
constexpr UINT MF_MENUBREAK = 0x0040;       // new column (a new line in a bar)
constexpr UINT MF_UNHILITE = 0x0000;        // not highlighted
constexpr UINT MF_HILITE = 0x0080;          // highlighted (WM_MENUSELECT)
constexpr UINT MF_SYSMENU = 0x2000;         // WM_MENUSELECT: the item is in a system menu
constexpr UINT MF_HELP = 0x4000;            // right-aligned in a menu bar
constexpr UINT MF_MOUSESELECT = 0x8000;     // WM_MENUSELECT: chosen with the mouse

// TrackPopupMenu flags
constexpr UINT TPM_LEFTBUTTON = 0x0000;  // the left button chooses
constexpr UINT TPM_RIGHTBUTTON = 0x0002; // the right button chooses too
constexpr UINT TPM_LEFTALIGN = 0x0000;   // x is the popup's left edge
constexpr UINT TPM_CENTERALIGN = 0x0004; // x is the popup's centre
constexpr UINT TPM_RIGHTALIGN = 0x0008;  // x is the popup's right edge

// Accelerator entry flags (as in AcceleratorEntry of the resources)
constexpr BYTE FVIRTKEY = 0x01;  // the key is a virtual-key code; otherwise a character code
constexpr BYTE FNOINVERT = 0x02; // no highlighting of the menu bar item
constexpr BYTE FSHIFT = 0x04;    // with Shift
constexpr BYTE FCONTROL = 0x08;  // with Ctrl
constexpr BYTE FALT = 0x10;      // with Alt

// ---------------------------------------------------------------------------
// Menus

HMENU CreateMenu();      // an empty menu bar
HMENU CreatePopupMenu(); // an empty popup
// Frees the menu and its popups (a bar set on a window is freed with the window).
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu); // the handle names a live menu
// A menu built from the module's MENU resource (module 0: the program); 0 when missing.
HMENU LoadMenu(HINSTANCE module, const char* name);

// Adds an item at the end. flags: MF_STRING/MF_SEPARATOR/MF_POPUP with states; for MF_POPUP the
// id is the popup's handle, which then belongs to the menu. text: "&" mnemonics, "\t" before
// a right-aligned shortcut, "\x08" right-aligns what follows.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text);
// Inserts before the item at position (MF_BYPOSITION, -1 appends) or with that command id.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text);
// Replaces an item's kind, text, id and states.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text);
// Removes an item; a popup it opened is destroyed.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Removes an item; a popup it opened stays alive for the caller.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Sets MF_CHECKED or MF_UNCHECKED (with MF_BYCOMMAND/MF_BYPOSITION); the former state or -1.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED; the former state or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, ...); for a popup
// item the popup's item count in the high byte; (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text ("&" and "\t" kept) cut to maxCount-1 bytes; returns the bytes copied.
int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags);
int GetMenuItemCount(HMENU menu);             // items of the menu, -1 for a bad handle
UINT GetMenuItemID(HMENU menu, int position); // the command id; (UINT)-1 for a popup or none
HMENU GetSubMenu(HMENU menu, int position);   // the popup opened at that position, 0 if none
// Bitmaps drawn as the unchecked and checked marks of the item (0: the default marks).
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
DWORD GetMenuCheckMarkDimensions(); // MAKELONG(width, height) of a check mark

BOOL SetMenu(HWND hwnd, HMENU menu); // the window's menu bar (0 removes it); the frame is redone
HMENU GetMenu(HWND hwnd);            // the window's menu bar, 0 if none
void DrawMenuBar(HWND hwnd);         // repaints the menu bar after changes

// Shows the popup at screen point (x, y) and runs its loop until an item is chosen or the
// menu is cancelled; the owner gets WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT and, after the
// popup closed, WM_COMMAND with the chosen id (WM_SYSCOMMAND for a system menu).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// The window's own copy of the system menu (made at the first call); revert TRUE drops the
// copy and returns 0. Items carry the SC_ values; choices arrive as WM_SYSCOMMAND.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// ---------------------------------------------------------------------------
// Accelerators

// A table built from the module's ACCELERATORS resource; 0 when missing. Tables live as long as
// the module.
HACCEL LoadAccelerators(HINSTANCE module, const char* name);
// When msg is a key-down or character that matches a row (the first match wins), sends
// WM_INITMENU to hwnd and then WM_COMMAND (id, MAKELONG(0, 1)), or nothing when the command's
// item in hwnd's menu bar is grayed or disabled, hwnd is disabled or the mouse is captured.
// Returns TRUE when a row matched (the message is then not dispatched).
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// ---------------------------------------------------------------------------
// Services of the menu layer for the window manager, the backends and tests

namespace platform {

// An accelerator table built in code; freed with DestroyAcceleratorTable.
HACCEL CreateAcceleratorTable(const std::vector<AcceleratorEntry>& entries);
BOOL DestroyAcceleratorTable(HACCEL table);

// Hooks of the window manager's non-client area (each called from one place):
// Lays the bar out for a strip `width` pixels wide and returns its height: one line of
// SM_CYMENU (items past the right edge are clipped); 0 for a child window or without a menu.
int MenuBarHeight(HWND hwnd, int width);
// Paints the menu bar into its strip just above the client area (after the frame is painted).
void PaintMenuBar(HWND hwnd);
// Runs first in DefWindowProc: creation with a menu (CreateWindow's or the class's), clicks on
// the bar (HTMENU) and the system-menu box, Alt, F10 and Alt+letter, SC_KEYMENU/SC_MOUSEMENU.
// True when it handled the message (the answer in *result).
bool MenuDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Frees the window's menu bar and system menu (the window is going; WM_NCDESTROY through
// DefWindowProc does the same).
void MenuWindowDestroyed(HWND hwnd);
// Brings the frame's menu bar in line with the MDI client's state: the Window popup lists the
// children ("&1 title", ids from idFirstChild, the active one checked, after a separator) and a
// maximised active child's system menu sits at position 0 with its restore box at the right end.
// `children` are the client's children in their Window-menu order.
void RefreshMdiMenus(HWND mdiClient, HMENU windowMenu, UINT idFirstChild,
                     const std::vector<HWND>& children);

// The menus open now, outermost first (the bar, if tracked, then each open popup).
std::vector<HMENU> OpenMenus();
// Chooses the item with this command id in the open menus as a click would (ends the loop).
// False when no open menu (or popup below one) holds an enabled item with that id.
bool ChooseMenuItem(UINT id);
// Closes every open menu without a choice (as Escape pressed until nothing is open).
void CancelMenus();
// Screen rectangle of a menu bar item, or of an item of an open popup; false when not shown.
bool MenuBarItemRect(HWND hwnd, int position, RECT* screen);
bool PopupItemRect(HMENU popup, int position, RECT* screen);
// Menus alive now (for the resource figures).
int LiveMenuCount();

} // namespace platform
