// Program-wide texts and handles that every folder reads: the message-box
// captions, the screen size, the shared cursors, the dialog background, the
// F1 hook, and the menus, accelerators, cursors and header bitmaps of the
// windows. The frame and the application object load and free them; the
// others only use them.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

extern const char* const MessageCaption; // "Tessaril - Message"
extern const char* const ErrorCaption;   // "Tessaril - Error " (with its trailing blank)
constexpr const char* HELP_FILE = "Tessaril.hlp";

extern int ScreenWidth;
extern int ScreenHeight;

extern HCURSOR WaitCursor;
extern HCURSOR ArrowCursor;

// The dialogs' background: a pattern brush of the bitmap DlgBkgrd.
extern HBITMAP DialogBackgroundBitmap;
extern HBRUSH DialogBackgroundBrush;

// The message-filter hook that turns F1 into a help request.
extern HHOOK HelpHookHandle;
extern uint8_t HelpHookBusy;

// Menus, kept for the program's life by the application object.
extern HMENU SV_StartMenu;
extern HMENU SV_MainMenu;
extern HMENU SV_MainMenuWindowPopup; // position 5 of SV_MainMenu
extern HMENU KerningMenu;
extern HMENU KerningMenuWindowPopup; // position 5 of KerningMenu
extern HMENU LB_PopupMenu;
extern HACCEL Acc_FileWindow;
extern HACCEL Acc_KernWindow;

// 0 none, 1 character window, 2 kerning window.
extern uint8_t ActiveChildKind;
// Set by a character window whose font failed to load.
extern uint8_t LastOpenFailed;

// Cursors shared by every window, in the order the frame loads them.
constexpr int PROGRAM_CURSOR_COUNT = 22;
extern const char* const ProgramCursorNames[PROGRAM_CURSOR_COUNT];
extern HCURSOR ProgramCursors[PROGRAM_CURSOR_COUNT];
// ProgramCursors by name (CUR_CROSS, ...); 0 when unknown.
HCURSOR ProgramCursor(const char* name);

constexpr int PROGRAM_ICON_COUNT = 3;
extern const char* const ProgramIconNames[PROGRAM_ICON_COUNT];
extern HICON ProgramIcons[PROGRAM_ICON_COUNT];

// Header bitmaps: the character window's set, then the kerning window's.
constexpr int CHAR_HEADER_BITMAP_COUNT = 28;
constexpr int KERN_HEADER_BITMAP_COUNT = 16;
extern const char* const CharHeaderBitmapNames[CHAR_HEADER_BITMAP_COUNT];
extern const char* const KernHeaderBitmapNames[KERN_HEADER_BITMAP_COUNT];
extern HBITMAP CharHeaderBitmaps[CHAR_HEADER_BITMAP_COUNT];
extern HBITMAP KernHeaderBitmaps[KERN_HEADER_BITMAP_COUNT];

// The window headers' bold face "SVStatusFont"; 0 when the stock font is missing.
extern HFONT BoldStatusFont;
