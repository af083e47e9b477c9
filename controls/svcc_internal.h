// What the library's units share among themselves: its module handle, the
// dialog-font test and the procedures its export table names.
#pragma once

#include "controls/svcc.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace svcc {

// The library's own module, set by its start-up (bitmaps, cursor, dialog).
HINSTANCE LibraryInstance();
void SetLibraryInstance(HINSTANCE module);

// True when the dialog base units are 20 pixels high or more: the large bitmaps.
bool IsLargeDialogFont();

// A bitmap of the library by number, made from its resource; 0 when missing.
HBITMAP LoadLibraryBitmap(WORD number);

// Registers the window class (the result is not looked at).
void RegisterUpDownClass();

LRESULT UpDownButtonWinFn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HGLOBAL ListClasses(const char* appName, WORD version, FARPROC loadRes, FARPROC editRes);
HGLOBAL GetUpDownClassInfo();
BOOL EditUpDownStyle(HWND parent, HGLOBAL styleRecord, SvccStrToIdProc strToId,
                     SvccIdToStrProc idToStr);
LRESULT UpDownStyleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD GetUpDownStyleFlags(DWORD style, char* buffer, WORD maxLength);

} // namespace svcc
