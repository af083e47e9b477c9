// The drawing services (GDI): device contexts on windows and memory bitmaps,
// mapping modes, pens, brushes, fonts, bitmaps, palettes and regions, drawn by
// our own software raster into 32-bit surfaces.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Object types (GetObjectType, LiveGdiObjectCount)
constexpr int OBJ_PEN = 1;    // a pen
constexpr int OBJ_BRUSH = 2;  // a brush
constexpr int OBJ_DC = 3;     // a device context on a window
constexpr int OBJ_PAL = 5;    // a logical palette
constexpr int OBJ_FONT = 6;   // a logical font
constexpr int OBJ_BITMAP = 7; // a device bitmap
constexpr int OBJ_REGION = 8; // a region
constexpr int OBJ_MEMDC = 10; // a memory device context

// Stock objects (GetStockObject)
constexpr int WHITE_BRUSH = 0;      // solid white brush
constexpr int LTGRAY_BRUSH = 1;     // solid RGB(192,192,192) brush
constexpr int GRAY_BRUSH = 2;       // solid RGB(128,128,128) brush
constexpr int DKGRAY_BRUSH = 3;     // solid RGB(64,64,64) brush
constexpr int BLACK_BRUSH = 4;      // solid black brush
constexpr int NULL_BRUSH = 5;       // brush that paints nothing
constexpr int HOLLOW_BRUSH = 5;     // same as NULL_BRUSH
constexpr int WHITE_PEN = 6;        // one-pixel white pen
constexpr int BLACK_PEN = 7;        // one-pixel black pen
constexpr int NULL_PEN = 8;         // pen that draws nothing
constexpr int ANSI_VAR_FONT = 12;   // the proportional UI font ("Helv")
constexpr int SYSTEM_FONT = 13;     // the system font of dialogs, menus and captions
constexpr int DEFAULT_PALETTE = 15; // the 20 static colours

// Pen styles (CreatePen)
constexpr int PS_SOLID = 0;      // continuous line
constexpr int PS_DASH = 1;       // 18 pixels on, 6 off (one-pixel pens only)
constexpr int PS_DOT = 2;        // 3 pixels on, 3 off
constexpr int PS_DASHDOT = 3;    // 9 on, 6 off, 3 on, 6 off
constexpr int PS_DASHDOTDOT = 4; // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
constexpr int PS_NULL = 5;       // draws nothing

// Brush styles (LOGBRUSH)
constexpr UINT BS_SOLID = 0;   // one colour
constexpr UINT BS_NULL = 1;    // paints nothing
constexpr UINT BS_HOLLOW = 1;  // same as BS_NULL
constexpr UINT BS_PATTERN = 3; // tiles of a bitmap (lbHatch holds the HBITMAP)

// Mapping modes (SetMapMode)
constexpr int MM_TEXT = 1;        // one logical unit is one pixel, y down
constexpr int MM_TWIPS = 6;       // 1/1440 inch, y up
constexpr int MM_ISOTROPIC = 7;   // extents set by the caller, equal scale on both axes
constexpr int MM_ANISOTROPIC = 8; // extents set by the caller, each axis its own scale

// Drawing modes (SetROP2): result of pen colour P and destination D
constexpr int R2_BLACK = 1;        // 0
constexpr int R2_NOTMERGEPEN = 2;  // ~(D | P)
constexpr int R2_MASKNOTPEN = 3;   // D & ~P
constexpr int R2_NOTCOPYPEN = 4;   // ~P
constexpr int R2_MASKPENNOT = 5;   // P & ~D
constexpr int R2_NOT = 6;          // ~D
constexpr int R2_XORPEN = 7;       // D ^ P
constexpr int R2_NOTMASKPEN = 8;   // ~(D & P)
constexpr int R2_MASKPEN = 9;      // D & P
constexpr int R2_NOTXORPEN = 10;   // ~(D ^ P)
constexpr int R2_NOP = 11;         // D
constexpr int R2_MERGENOTPEN = 12; // D | ~P
constexpr int R2_COPYPEN = 13;     // P
constexpr int R2_MERGEPENNOT = 14; // P | ~D
constexpr int R2_MERGEPEN = 15;    // D | P
constexpr int R2_WHITE = 16;       // 1

// Raster operations of the blits: the high word's low byte is the truth table
// over pattern, source and destination.
constexpr DWORD SRCCOPY = 0x00CC0020;     // S
constexpr DWORD SRCPAINT = 0x00EE0086;    // S | D
constexpr DWORD SRCAND = 0x008800C6;      // S & D
constexpr DWORD SRCINVERT = 0x00660046;   // S ^ D
constexpr DWORD SRCERASE = 0x00440328;    // S & ~D
constexpr DWORD NOTSRCCOPY = 0x00330008;  // ~S
constexpr DWORD NOTSRCERASE = 0x001100A6; // ~(S | D)
constexpr DWORD MERGECOPY = 0x00C000CA;   // P & S
constexpr DWORD MERGEPAINT = 0x00BB0226;  // ~S | D
constexpr DWORD PATCOPY = 0x00F00021;     // P
constexpr DWORD PATPAINT = 0x00FB0A09;    // P | ~S | D
constexpr DWORD PATINVERT = 0x005A0049;   // P ^ D
constexpr DWORD DSTINVERT = 0x00550009;   // ~D
constexpr DWORD BLACKNESS = 0x00000042;   // 0
constexpr DWORD WHITENESS = 0x00FF0062;   // 1

// Polygon fill modes (SetPolyFillMode)
constexpr int ALTERNATE = 1; // even-odd rule
constexpr int WINDING = 2;   // non-zero winding rule

// Stretch modes (SetStretchBltMode): how rows and columns merge when shrinking
constexpr int BLACKONWHITE = 1;        // AND: black pixels survive
constexpr int WHITEONBLACK = 2;        // OR: white pixels survive
constexpr int COLORONCOLOR = 3;        // one source pixel wins
constexpr int STRETCH_ANDSCANS = 1;    // same as BLACKONWHITE
constexpr int STRETCH_ORSCANS = 2;     // same as WHITEONBLACK
constexpr int STRETCH_DELETESCANS = 3; // same as COLORONCOLOR

// Background modes (SetBkMode)
constexpr int TRANSPARENT = 1; // text cells and styled-pen gaps leave the background
constexpr int OPAQUE = 2;      // text cells are filled with the background colour

// Text alignment (SetTextAlign)
constexpr UINT TA_NOUPDATECP = 0; // the position given is used
constexpr UINT TA_UPDATECP = 1;   // the current position is used and advanced
constexpr UINT TA_LEFT = 0;       // the point is the text's left edge
constexpr UINT TA_RIGHT = 2;      // the point is the text's right edge
constexpr UINT TA_CENTER = 6;     // the point is the text's horizontal centre
constexpr UINT TA_TOP = 0;        // the point is the cell's top
constexpr UINT TA_BOTTOM = 8;     // the point is the cell's bottom
constexpr UINT TA_BASELINE = 24;  // the point is on the baseline

// ExtTextOut options
constexpr UINT ETO_OPAQUE = 0x0002;  // fill the rectangle with the background colour
constexpr UINT ETO_CLIPPED = 0x0004; // clip the text to the rectangle

// Region results and combinations
constexpr int ERROR = 0;         // failure (region calls)
constexpr int NULLREGION = 1;    // the region is empty
constexpr int SIMPLEREGION = 2;  // the region is one rectangle
constexpr int COMPLEXREGION = 3; // the region is several rectangles
constexpr int RGN_AND = 1;       // intersection
constexpr int RGN_OR = 2;        // union
constexpr int RGN_XOR = 3;       // symmetric difference
constexpr int RGN_DIFF = 4;      // first minus second
constexpr int RGN_COPY = 5;      // copy of the first

// GetDeviceCaps indices
constexpr int DRIVERVERSION = 0; // 0x030A
constexpr int TECHNOLOGY = 2;    // DT_RASDISPLAY for the screen and its bitmaps
constexpr int HORZSIZE = 4;      // width in millimetres
constexpr int VERTSIZE = 6;      // height in millimetres
constexpr int HORZRES = 8;       // width in pixels
constexpr int VERTRES = 10;      // height in pixels
constexpr int BITSPIXEL = 12;    // bits per pixel (configurable, SetDisplayCaps)
constexpr int PLANES = 14;       // colour planes (1)
constexpr int NUMBRUSHES = 16;   // -1: more than fit in a word
constexpr int NUMPENS = 18;      // -1
constexpr int NUMFONTS = 22;     // 0: no device fonts
constexpr int NUMCOLORS = 24;    // 20 on a palette device, -1 above 8 bits per pixel
constexpr int RASTERCAPS = 38;   // RC_ flags
constexpr int LOGPIXELSX = 88;   // 96 pixels per logical inch
constexpr int LOGPIXELSY = 90;   // 96
constexpr int SIZEPALETTE = 104; // 256 on a palette device, else 0
constexpr int NUMRESERVED = 106; // 20 on a palette device, else 0
constexpr int COLORRES = 108;    // 24 bits of colour resolution

constexpr int DT_PLOTTER = 0;    // device technologies
constexpr int DT_RASDISPLAY = 1; // a raster display
constexpr int DT_RASPRINTER = 2; // a raster printer
constexpr int DT_CHARSTREAM = 4; // a character-stream device

constexpr int RC_BITBLT = 0x0001;     // raster caps: BitBlt
constexpr int RC_BITMAP64 = 0x0008;   // bitmaps over 64 KB
constexpr int RC_DI_BITMAP = 0x0080;  // SetDIBits and GetDIBits
constexpr int RC_PALETTE = 0x0100;    // a palette device
constexpr int RC_DIBTODEV = 0x0200;   // SetDIBitsToDevice
constexpr int RC_STRETCHBLT = 0x0800; // StretchBlt
constexpr int RC_STRETCHDIB = 0x2000; // StretchDIBits

// Palettes
constexpr BYTE PC_RESERVED = 0x01;   // entry meant for palette animation
constexpr BYTE PC_EXPLICIT = 0x02;   // entry names a hardware index
constexpr BYTE PC_NOCOLLAPSE = 0x04; // entry kept apart from equal ones
constexpr UINT SYSPAL_STATIC = 1;    // the 20 static colours are kept
constexpr UINT SYSPAL_NOSTATIC = 2;  // only black and white are kept

// Device-independent bitmaps
constexpr DWORD BI_RGB = 0;        // uncompressed
constexpr UINT DIB_RGB_COLORS = 0; // the colour table holds RGBQUADs
constexpr UINT DIB_PAL_COLORS = 1; // the colour table holds WORD indices into the DC's palette
constexpr DWORD CBM_INIT = 4;      // CreateDIBitmap: initialise the bitmap from the bits

// Font weights, pitches and families (LOGFONT)
constexpr int FW_DONTCARE = 0; // the mapper's choice (normal)
constexpr int FW_THIN = 100;   // weights
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE DEFAULT_PITCH = 0;    // pitch: any
constexpr BYTE FIXED_PITCH = 1;      // pitch: monospaced
constexpr BYTE VARIABLE_PITCH = 2;   // pitch: proportional
constexpr BYTE FF_DONTCARE = 0x00;   // family: any
constexpr BYTE FF_ROMAN = 0x10;      // family: serif
constexpr BYTE FF_SWISS = 0x20;      // family: sans serif
constexpr BYTE FF_MODERN = 0x30;     // family: monospaced
constexpr BYTE FF_SCRIPT = 0x40;     // family: handwriting
constexpr BYTE FF_DECORATIVE = 0x50; // family: decorative
constexpr BYTE ANSI_CHARSET = 0;     // character sets
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OEM_CHARSET = 255;
constexpr int LF_FACESIZE = 32; // bytes of a face name, terminator included

// ---------------------------------------------------------------------------
// Structures

struct LOGPEN { // a pen's description
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth; // x is the width in logical units; 0 is one pixel
    COLORREF lopnColor = 0;
};

struct LOGBRUSH { // a brush's description
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0; // BS_PATTERN: the HBITMAP of the pattern
};

struct LOGFONT {       // a font request
    LONG lfHeight = 0; // <0: character height, >0: cell height, 0: default (logical units)
    LONG lfWidth = 0;  // average width; 0 lets the aspect decide (other values are ignored)
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = ANSI_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {}; // UTF-8, zero-terminated
};

struct TEXTMETRIC {    // metrics of the font selected into a DC, in logical units
    LONG tmHeight = 0; // ascent + descent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0; // tmHeight minus the character height
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0; // average advance of a..z and A..Z
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    BYTE tmFirstChar = 32;
    BYTE tmLastChar = 255;
    BYTE tmDefaultChar = 31;
    BYTE tmBreakChar = 32;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0; // bit 0 set for a proportional font (the Windows quirk)
    BYTE tmCharSet = ANSI_CHARSET;
};

struct BITMAP { // a device bitmap's description (GetObject)
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0; // bytes per row of GetBitmapBits: mono rows padded to 16 bits
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 1; // 1 for monochrome, 32 for colour bitmaps
    void* bmBits = nullptr;
};

struct RGBQUAD { // one colour-table entry of a DIB
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFOHEADER { // the header of a device-independent bitmap
    DWORD biSize = 40;    // size of this header; at least 40
    LONG biWidth = 0;
    LONG biHeight = 0; // >0: rows bottom-up; <0: rows top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0; // 1, 4, 8 or 24
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0; // entries of the colour table; 0 means 2^biBitCount
    DWORD biClrImportant = 0;
};

struct BITMAPINFO { // header and colour table; callers allocate room for the whole table
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct PALETTEENTRY { // one logical palette entry
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

struct LOGPALETTE { // a palette's description; callers allocate room for all entries
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};

// ---------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC hdc);    // a memory DC (hdc 0: the screen) holding a 1 x 1 mono bitmap
BOOL DeleteDC(HDC hdc);             // frees a memory DC; its selected objects stay alive
int SaveDC(HDC hdc);                // pushes the DC's state; returns its level (1, 2, ...)
BOOL RestoreDC(HDC hdc, int saved); // pops to a level; negative counts back from the top
int GetDeviceCaps(HDC hdc, int index); // device capabilities (indices above)

// Mapping modes and coordinate conversion. Logical to device is
// d = round((l - windowOrg) * viewportExt / windowExt) + viewportOrg, device to
// logical the inverse, with 64-bit intermediates and rounding to nearest,
// halves away from zero. Under MM_ISOTROPIC the viewport extent of the axis
// with the larger scale is shrunk so that both axes take the smaller one.
int SetMapMode(HDC hdc, int mode);                // returns the previous mode
int GetMapMode(HDC hdc);                          // the current mode
DWORD SetWindowOrg(HDC hdc, int x, int y);        // previous origin, packed MAKELONG(x, y)
DWORD SetWindowExt(HDC hdc, int x, int y);        // previous extent (MM_ISOTROPIC/ANISOTROPIC only)
DWORD SetViewportOrg(HDC hdc, int x, int y);      // previous origin
DWORD SetViewportExt(HDC hdc, int x, int y);      // previous extent (MM_ISOTROPIC/ANISOTROPIC only)
DWORD GetWindowOrg(HDC hdc);                      // packed origin
DWORD GetWindowExt(HDC hdc);                      // packed extent
DWORD GetViewportOrg(HDC hdc);                    // packed origin
DWORD GetViewportExt(HDC hdc);                    // packed extent, after the isotropic adjustment
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy);   // moves the window origin; previous one
DWORD OffsetViewportOrg(HDC hdc, int dx, int dy); // moves the viewport origin; previous one
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous); // previous may be null
// The Ex forms store the previous value in `previous` (may be null):
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous); // sets the viewport origin
// Sets the viewport extent (MM_ISOTROPIC/ANISOTROPIC only):
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL GetWindowOrgEx(HDC hdc, POINT* origin);   // the window origin
BOOL GetWindowExtEx(HDC hdc, SIZE* extent);    // the window extent
BOOL GetViewportOrgEx(HDC hdc, POINT* origin); // the viewport origin
BOOL GetViewportExtEx(HDC hdc, SIZE* extent);  // the viewport extent after the isotropic adjustment
BOOL LPtoDP(HDC hdc, POINT* points, int count); // logical to device, in place
BOOL DPtoLP(HDC hdc, POINT* points, int count); // device to logical, in place

// Attributes
COLORREF SetTextColor(HDC hdc, COLORREF color); // previous text colour
COLORREF GetTextColor(HDC hdc);                 // the text colour
COLORREF SetBkColor(HDC hdc, COLORREF color);   // previous background colour
COLORREF GetBkColor(HDC hdc);                   // the background colour
int SetBkMode(HDC hdc, int mode);               // OPAQUE or TRANSPARENT; previous mode
int GetBkMode(HDC hdc);                         // the background mode
int SetROP2(HDC hdc, int mode);                 // R2_ drawing mode; previous mode
int GetROP2(HDC hdc);                           // the drawing mode
int SetPolyFillMode(HDC hdc, int mode);         // ALTERNATE or WINDING; previous mode
int GetPolyFillMode(HDC hdc);                   // the polygon fill mode
int SetStretchBltMode(HDC hdc, int mode);       // previous mode
int GetStretchBltMode(HDC hdc);                 // the stretch mode
UINT SetTextAlign(HDC hdc, UINT flags);         // TA_ flags; previous flags
UINT GetTextAlign(HDC hdc);                     // the text alignment flags
DWORD SetBrushOrg(HDC hdc, int x, int y);       // pattern origin in device pixels; previous, packed
// Sets the pattern origin; previous may be null:
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous);
DWORD GetCurrentPosition(HDC hdc);                // packed logical current position
BOOL GetCurrentPositionEx(HDC hdc, POINT* point); // the logical current position

// ---------------------------------------------------------------------------
// Objects. Handles are small non-zero words, reused after deletion; values
// below 256 never name an object.

HGDIOBJ GetStockObject(int index);             // a stock object (never deleted); 0 if unknown
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object); // selects a pen, brush, font or bitmap; previous one
                                               // (regions: copies as clip, returns region type)
BOOL DeleteObject(HGDIOBJ object);             // frees an object; stock objects are ignored;
                                               // a selected object goes when it is deselected
int GetObject(HGDIOBJ object, int size,
              void* buffer);                 // copies LOGPEN, LOGBRUSH, LOGFONT, BITMAP,
                                             // or the WORD entry count of a palette; bytes written
int GetObjectType(HGDIOBJ object);           // OBJ_ type, 0 if not an object
BOOL UnrealizeObject(HGDIOBJ object);        // resets a brush or palette (nothing to do here)
HGDIOBJ GetCurrentObject(HDC hdc, int type); // the selected OBJ_PEN, OBJ_BRUSH, OBJ_FONT, ...

HPEN CreatePen(int style, int width, COLORREF color); // width in logical units, 0 = one pixel
HPEN CreatePenIndirect(const LOGPEN* pen);            // a pen from its description
HBRUSH CreateSolidBrush(COLORREF color);              // a brush of one colour
HBRUSH CreatePatternBrush(HBITMAP bitmap); // copies the bitmap; mono patterns use text/bk colours
// A solid, null or pattern brush from its description:
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// ---------------------------------------------------------------------------
// Drawing. Coordinates are logical; rectangles exclude their right and bottom edge.

DWORD MoveTo(HDC hdc, int x, int y); // sets the current position; previous one, packed
// Sets the current position; previous may be null:
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y); // line from the current position, end pixel left out
BOOL Polyline(HDC hdc, const POINT* points, int count); // connected lines, last pixel left out
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom); // pen border, brush inside
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);   // inside the bounding box
BOOL Polygon(HDC hdc, const POINT* points, int count);             // filled by the fill mode
BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts,
                 int polygons);                         // several, one fill
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);  // brush fill, no border, ROP2 ignored
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush); // one-pixel frame in the brush
void InvertRect(HDC hdc, const RECT* rect);             // inverts the pixels
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop); // pattern/destination ROP
COLORREF SetPixel(HDC hdc, int x, int y,
                  COLORREF color);           // the colour set, or (COLORREF)-1 if clipped
COLORREF GetPixel(HDC hdc, int x, int y);    // the pixel, or CLR_INVALID outside
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF; // GetPixel/SetPixel failure

// ---------------------------------------------------------------------------
// Bitmaps and blits

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 1 bit: Win16 mono layout; 32 bits: B,G,R,0 bytes
HBITMAP CreateCompatibleBitmap(HDC hdc, int width,
                               int height); // like the DC's bitmap (colour or mono)
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits); // bytes taken
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);        // bytes written
// Copies a block through a raster operation:
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Copies and stretches a block. Where the signs of the device extents differ
// the copy is mirrored; a negative extent runs back from its start pixel and
// includes it (a copy to row h - 1 with height -h flips h rows in place).
// Source pixels outside the source bitmap leave the destination unchanged.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop);

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage); // scan lines set
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage); // scan lines copied; bits null: header only
// The DIB calls count source rows from the bottom of a bottom-up DIB.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// ---------------------------------------------------------------------------
// Palettes. The display is true colour: palette colours resolve to their RGB.

// A palette from a LOGPALETTE (version 0x300, at least one entry):
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground); // previous palette
UINT RealizePalette(HDC hdc); // entries of the selected palette
// Index of the entry closest to a colour:
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// Replaces entries; the number replaced:
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// Copies entries (entries null: the entry count):
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetSystemPaletteUse(HDC hdc, UINT usage); // previous use (SYSPAL_STATIC)

// ---------------------------------------------------------------------------
// Regions and clipping. Regions are in device units.

HRGN CreateRectRgn(int left, int top, int right, int bottom); // a rectangular region
HRGN CreateRectRgnIndirect(const RECT* rect);                 // a rectangular region from a RECT
// Makes a region that rectangle:
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode); // RGN_ mode; the result's type
int OffsetRgn(HRGN region, int dx, int dy);                // moves a region; its type
int GetRgnBox(HRGN region, RECT* box);                     // the bounding box; the type
BOOL PtInRegion(HRGN region, int x, int y);                // whether the point lies inside
int SelectClipRgn(HDC hdc, HRGN region); // copies the region as the clip (0: none)
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom); // logical
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);   // logical
int GetClipBox(HDC hdc, RECT* box); // logical bounds of what can be drawn

// ---------------------------------------------------------------------------
// Fonts and text. Text is UTF-8; counts are in bytes (-1: up to the terminator).
// Glyphs are rendered without anti-aliasing (FreeType's monochrome mode).

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face);
HFONT CreateFontIndirect(const LOGFONT* font); // a logical font; matched when it is used
// Draws text at the point, as the alignment says:
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
                const int* dx); // dx: optional advance per character, logical
LONG TabbedTextOut(HDC hdc, int x, int y, const char* text, int count, int tabPositions,
                   const int* tabStops, int tabOrigin);    // packed extent (width, height)
DWORD GetTextExtent(HDC hdc, const char* text, int count); // packed logical (width, height)
// Logical size of the text:
BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size);
DWORD GetTabbedTextExtent(HDC hdc, const char* text, int count, int tabPositions,
                          const int* tabStops);    // packed logical (width, height)
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics); // metrics of the selected font
int GetTextFace(HDC hdc, int count, char* face);   // the matched face name; bytes copied

// ---------------------------------------------------------------------------
// Services of the platform itself (window manager, backends, resources, tests)

namespace platform {

// Screen size and depth reported by GetDeviceCaps (1024 x 768 x 32 until set).
void SetDisplayCaps(int width, int height, int bitsPerPixel); // the backend's screen

// Objects of one OBJ_ type alive now, stock objects not counted.
int LiveGdiObjectCount(int type); // for leak tests

// The rectangles of a region, top to bottom and left to right (disjoint).
std::vector<RECT> RegionRects(HRGN region);
// A new region made of the union of rectangles (the inverse of RegionRects).
HRGN CreateRegionFromRects(const std::vector<RECT>& rects);

// A bitmap from 0x00RRGGBB pixels, rows top-down (bitsPerPixel 1: white stays
// white, every other colour becomes black).
HBITMAP CreateBitmapFromPixels(int width, int height, int bitsPerPixel, const uint32_t* rgb);

// Reads a bitmap's pixels as 0x00RRGGBB, rows top-down; false for a bad handle.
bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels);

// The DC's device rectangle in its surface, for reading back what was drawn:
// false for a DC without a surface.
bool DeviceSurfaceOrigin(HDC hdc, POINT* origin);

// Makes a font file (TrueType, Type 1, BDF, PCF: what FreeType reads)
// available under the family names it carries; 0 on failure, else the number
// of faces added. AddFontResource calls it.
int RegisterFontFile(const char* path);
// Withdraws a registered file; false if it was not registered.
bool UnregisterFontFile(const char* path);

} // namespace platform
