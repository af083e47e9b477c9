// Program-wide texts and handles that every folder reads: the message-box
// captions, the screen size, the shared cursors, the dialog background and
// the F1 hook. The frame loads and frees them; the others only use them.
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
