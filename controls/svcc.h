// The custom-control library SVCC (libsvcc.so, loaded as "SVCC.DLL"): the
// two-half spin button `UpDownButton` that dialogs place beside numeric
// fields, and the custom-control interface of the dialog resource editor.
//
// Resource editor blocks. Their byte layouts are kept exactly as the editor
// defines them, but their 4-byte far-pointer slots cannot carry a 64-bit
// address: in the class list each such slot carries the ordinal of one of
// this library's callbacks (a DWORD whose value is the ordinal), which the
// editor resolves with GetProcAddress(library, MAKEINTRESOURCE(ordinal)).
// Every field is written byte by byte, little-endian.
#pragma once

#include "platform/kernel.h"
#include "platform/wintypes.h"

#include <cstddef>

// ---------------------------------------------------------------------------
// The control

constexpr const char* UPDOWN_CLASS = "UpDownButton"; // the global window class

// Notification codes in the high word of the WM_COMMAND lParam sent to the parent.
constexpr WORD UBN_UP = 0;   // the upper half is pressed
constexpr WORD UBN_DOWN = 1; // the lower half is pressed

constexpr UINT IDT_UPDOWN_DELAY = 998;   // first repeat after the press
constexpr UINT IDT_UPDOWN_REPEAT = 997;  // the repeats after it
constexpr UINT UPDOWN_FIRST_DELAY = 500; // ms from the press to the first repeat
constexpr UINT UPDOWN_REPEAT_DELAY = 50; // ms between repeats

// Bitmaps of the library (numbers of its resource script).
constexpr WORD BMP_UPDOWN_SMALL_DISABLED = 1700; // 14 x 20, whole button
constexpr WORD BMP_UPDOWN_SMALL_UP = 1701;       // 14 x 10, upper half released
constexpr WORD BMP_UPDOWN_SMALL_DOWN = 1702;     // 14 x 10, lower half released
constexpr WORD BMP_UPDOWN_LARGE_DISABLED = 1710; // 17 x 24
constexpr WORD BMP_UPDOWN_LARGE_UP = 1711;       // 17 x 12
constexpr WORD BMP_UPDOWN_LARGE_DOWN = 1712;     // 17 x 12
constexpr WORD BMP_UPDOWN_PRESSED_OFFSET = 2000; // 3701 is 1701 pressed, and so on
constexpr WORD BMP_UPDOWN_TOOLBOX = 101;         // 24 x 24, the editor's toolbox picture

// ---------------------------------------------------------------------------
// Exports, by ordinal (names only where they have one)

constexpr WORD SVCC_ORD_WEP = 1;          // "WEP": exit procedure
constexpr WORD SVCC_ORD_LISTCLASSES = 2;  // "LISTCLASSES": the editor's class list
constexpr WORD SVCC_ORD_WINFN = 3;        // "UPDOWNBUTTONWINFN": the window procedure
constexpr WORD SVCC_ORD_CLASSINFO = 4;    // GetUpDownClassInfo (no name)
constexpr WORD SVCC_ORD_STYLEDLGPROC = 5; // UpDownStyleDlgProc (no name)
constexpr WORD SVCC_ORD_EDITSTYLE = 6;    // EditUpDownStyle (no name)
constexpr WORD SVCC_ORD_STYLEFLAGS = 7;   // GetUpDownStyleFlags (no name)

// Found by name only (no ordinal), for tests: the dialog base units, packed
// MAKELONG(x, y), that the bitmaps and default sizes follow; 0 returns to the
// dialog manager's. Type: void (*)(LONG).
constexpr const char* SVCC_TEST_BASE_UNITS = "SvccOverrideDialogBaseUnits";

// The resource editor's callbacks handed to EditUpDownStyle.
using SvccStrToIdProc = DWORD (*)(const char* text); // MAKELONG(non-zero when valid, id)
using SvccIdToStrProc = WORD (*)(WORD id, char* buffer, WORD size); // text of an id; its length

// Types of the exports, for the caller's cast after GetProcAddress.
using SvccWepProc = int (*)(int reason);
using SvccListClassesProc = HGLOBAL (*)(const char* appName, WORD version, FARPROC loadRes,
                                        FARPROC editRes);
using SvccClassInfoProc = HGLOBAL (*)();
using SvccEditStyleProc = BOOL (*)(HWND parent, HGLOBAL styleRecord, SvccStrToIdProc strToId,
                                   SvccIdToStrProc idToStr);
using SvccStyleFlagsProc = WORD (*)(DWORD style, char* buffer, WORD maxLength);

// ---------------------------------------------------------------------------
// Block layouts (byte offsets)

// Class list, 34 bytes.
constexpr size_t CLASSLIST_SIZE = 34;
constexpr size_t CLASSLIST_COUNT = 0;       // WORD: number of classes (1)
constexpr size_t CLASSLIST_INFO_PROC = 2;   // DWORD: ordinal of GetUpDownClassInfo
constexpr size_t CLASSLIST_STYLE_PROC = 6;  // DWORD: ordinal of EditUpDownStyle
constexpr size_t CLASSLIST_FLAGS_PROC = 10; // DWORD: ordinal of GetUpDownStyleFlags
constexpr size_t CLASSLIST_CLASS = 14;      // 20 bytes: class name (left empty)
constexpr size_t CLASSLIST_CLASS_LENGTH = 20;

// Class information, 596 bytes.
constexpr size_t CLASSINFO_SIZE = 596;
constexpr size_t CLASSINFO_VERSION = 0;    // WORD: 0x0100
constexpr size_t CLASSINFO_TYPE_COUNT = 2; // WORD: control types filled (1)
constexpr size_t CLASSINFO_CLASS = 4;      // 20 bytes: "UpDownButton"
constexpr size_t CLASSINFO_CLASS_LENGTH = 20;
constexpr size_t CLASSINFO_TITLE = 24; // 94 bytes: "UpDown"
constexpr size_t CLASSINFO_TITLE_LENGTH = 94;
constexpr size_t CLASSINFO_TYPES = 128; // first of the 36-byte type entries
constexpr size_t CLASSINFO_TYPE_SIZE = 36;
// Fields of a type entry, from its start.
constexpr size_t CTLTYPE_TYPE = 0;         // WORD: type number (0)
constexpr size_t CTLTYPE_WIDTH = 2;        // WORD: default width; high bit: pixels
constexpr size_t CTLTYPE_HEIGHT = 4;       // WORD: default height; high bit: pixels
constexpr size_t CTLTYPE_STYLE = 6;        // DWORD: default style
constexpr size_t CTLTYPE_DESCRIPTION = 10; // 22 bytes: "UpDownButton"
constexpr size_t CTLTYPE_DESCRIPTION_LENGTH = 22;
constexpr size_t CTLTYPE_TOOLBOX_BITMAP = 32;      // WORD: bitmap handle of the toolbox picture
constexpr size_t CTLTYPE_DRAG_CURSOR = 34;         // WORD: cursor handle while placing it
constexpr WORD CTLSIZE_PIXELS = 0x8000;            // size in pixels rather than dialog units
constexpr DWORD UPDOWN_DEFAULT_STYLE = 0x10010001; // WS_VISIBLE | WS_TABSTOP | 1

// The editor's style record of one control, 128 bytes; the library reads and
// writes the id, the style and the title.
constexpr size_t STYLEREC_SIZE = 128;
constexpr size_t STYLEREC_ID = 8;     // WORD: control id
constexpr size_t STYLEREC_STYLE = 10; // DWORD: window style
constexpr size_t STYLEREC_CLASS = 14; // 20 bytes: class name
constexpr size_t STYLEREC_TITLE = 34; // 94 bytes: title, zero-terminated
constexpr size_t STYLEREC_TITLE_LENGTH = 94;

// Style dialog: template and control ids.
constexpr const char* UPDOWN_STYLE_DIALOG = "UPDOWN_STYLE_DIALOG";
constexpr int IDC_UPDOWN_TITLE = 100;    // edit: title
constexpr int IDC_UPDOWN_ID = 101;       // edit: id value
constexpr int IDC_UPDOWN_VISIBLE = 201;  // check: WS_VISIBLE
constexpr int IDC_UPDOWN_DISABLED = 202; // check: WS_DISABLED
