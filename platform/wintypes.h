// Basic types, handles and packing helpers of the platform layer: the words
// the program's code is written in (HWND, WPARAM, RECT, MAKELONG, ...).
// Handles are small non-zero 16-bit values so that the classic packings
// (a window and a notification code in one LPARAM) work as written.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;                // an unsigned 8-bit value
using WORD = uint16_t;               // an unsigned 16-bit value
using DWORD = uint32_t;              // an unsigned 32-bit value
using UINT = unsigned int;           // an unsigned integer (message numbers, ids)
using INT = int;                     // a signed integer
using LONG = int32_t;                // a signed 32-bit value
using BOOL = int;                    // TRUE or FALSE
using WPARAM = uintptr_t;            // first message parameter, pointer-sized
using LPARAM = intptr_t;             // second message parameter, pointer-sized
using LRESULT = intptr_t;            // a message result, pointer-sized
using COLORREF = DWORD;              // 0x00BBGGRR colour, or a palette reference
using ATOM = WORD;                   // a registered name's number

constexpr BOOL TRUE = 1;             // boolean true
constexpr BOOL FALSE = 0;            // boolean false

using HANDLE = WORD;                 // any handle; 0 means none
using HWND = WORD;                   // a window
using HMENU = WORD;                  // a menu bar or popup menu
using HACCEL = WORD;                 // an accelerator table
using HINSTANCE = WORD;              // a module (program or loaded library)
using HMODULE = WORD;                // same as HINSTANCE
using HDC = WORD;                    // a device context
using HGDIOBJ = WORD;                // any drawing object
using HPEN = WORD;                   // a pen
using HBRUSH = WORD;                 // a brush
using HFONT = WORD;                  // a font
using HBITMAP = WORD;                // a device bitmap
using HRGN = WORD;                   // a region
using HPALETTE = WORD;               // a logical palette
using HCURSOR = WORD;                // a cursor shape
using HICON = WORD;                  // an icon
using HGLOBAL = WORD;                // a global memory block
using HHOOK = WORD;                  // an installed hook
using HDROP = WORD;                  // the files of one drop

struct POINT {                       // a point in device or logical units
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {                        // an extent
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {                        // a rectangle: right and bottom lie outside it
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// A window procedure: receives every message sent or dispatched to a window.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }        // low 16 bits
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); } // bits 16..31
constexpr BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }          // low 8 bits
constexpr BYTE HIBYTE(uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }   // bits 8..15
// Two 16-bit values in one 32-bit value, low word first; as an LPARAM it stays non-negative.
constexpr LPARAM MAKELONG(WORD lo, WORD hi) {
    return static_cast<LPARAM>((static_cast<DWORD>(hi) << 16) | lo);
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); } // same as MAKELONG
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); } // two bytes

// Points packed into an LPARAM as two signed 16-bit values (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(LOWORD(lp)); } // signed x
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(HIWORD(lp)); } // signed y
inline POINT MAKEPOINT(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; } // point of lParam
constexpr LPARAM MAKELPARAM_POINT(int x, int y) {                                    // point into lParam
    return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y));
}

constexpr COLORREF RGB(int r, int g, int b) { // a colour from its components
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }         // red
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }  // green
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); } // blue
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); } // nearest palette entry
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }                  // palette entry by index
