// The shell's program-wide handles and flags: the menus and accelerator
// tables of the application, the cursors, icons and header bitmaps the frame
// loads once for every window. The handles that the lower folders read too
// (captions, screen size, dialog background, F1 hook) are in
// common/program_handles.h.
#pragma once

#include "common/program_handles.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <string>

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

// The font Open dialog's starting folder and mask (folder + "*.pfb").
extern std::string OpenDialogMask;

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
