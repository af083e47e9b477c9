// The one set of pens, brushes and the logical palette that every view
// draws with, built from seventeen colour roles of one of three colour sets
// (Standard, Black and White, Alternative from the settings).
#pragma once

#include "platform/gdi.h"
#include "platform/wintypes.h"

constexpr int COLOR_SET_STANDARD = 0;
constexpr int COLOR_SET_BLACK_WHITE = 1;
constexpr int COLOR_SET_ALTERNATIVE = 2;
constexpr int COLOR_ROLE_COUNT = 17;
constexpr int APP_PALETTE_ENTRIES = 20; // entries 0..18 are the program's; 19 is free
constexpr DWORD PALETTE_RELATIVE = 0x02000000;

// The colour roles, in the order of the AltColors of the settings; every
// value is palette-relative.
struct ColourRoles {
    COLORREF CharFill = 0;
    COLORREF CharFillBorder = 0;
    COLORREF Active = 0;
    COLORREF Outline = 0;
    COLORREF StartDot = 0;
    COLORREF OutineDot = 0;
    COLORREF BezierDot = 0;
    COLORREF StemDot = 0;
    COLORREF Stem = 0;
    COLORREF Area = 0;
    COLORREF Border = 0;
    COLORREF Fontbox = 0;
    COLORREF FontboxBorder = 0;
    COLORREF BkGrdChar = 0;
    COLORREF BkGrdCharBorder = 0;
    COLORREF BkGrdCharBmp = 0;
    COLORREF BkGrdCharBmpArea = 0;
};

extern ColourRoles SchemeColours;
extern COLORREF GreyColor;      // RGB 150, 150, 150
extern COLORREF RulerMarkColor; // by the screen's depth
extern COLORREF PaletteGrey;    // palette-relative 190, 190, 190
extern COLORREF WorkspaceColor; // COLOR_APPWORKSPACE when the set was applied
extern int SchemePenWidth;      // width of the scheme's pens; 0 = one pixel

extern HPALETTE AppPalette;

extern HPEN NullPen;
extern HPEN CharFillBorderPen;
extern HPEN FontboxBorderPen;
extern HPEN BezierDotPen;
extern HPEN ActiveDottedPen;
extern HPEN OutlinePen;
extern HPEN StemDottedPen;
extern HPEN StemDashedPen;
extern HPEN StartDotPen;
extern HPEN StemDotPen;
extern HPEN NodePen;
extern HPEN ActivePen;
extern HPEN GreyDottedPen;
extern HPEN BkGrdCharPen;
extern HPEN RulerMarkPen;

extern HBRUSH WorkspaceBrush;
extern HBRUSH HintHandleBrush; // the stock LTGRAY_BRUSH
extern HBRUSH CharFillBrush;
extern HBRUSH BezierDotBrush;
extern HBRUSH AreaBrush;
extern HBRUSH FontboxBrush;
extern HBRUSH StartDotBrush;
extern HBRUSH NodeBrush;
extern HBRUSH ActiveBrush;
extern HBRUSH BkGrdCharBorderBrush;

// Builds the colours, AppPalette, the pens and the brushes for colour set
// 0, 1 or 2 (any other number keeps the role colours as they were), the old
// objects deleted first, and realises the palette in `frame` (0: none).
void ApplyColorSet(int colorSet, HWND frame);
// The scheme as the frame sets it up at start-up: pens one pixel wide, the
// system's workspace colour and the colour set of AppSettings (the
// standard set without settings). The frame, the tools that run the
// engines without a window and the tests all call this, so that every one
// of them measures outlines with the same pens.
void SetUpColourScheme();
// True once the scheme's pens exist. Outline extents are measured from the
// display items drawn with OutlinePen; without it every box would be
// empty, so a measuring operation refuses instead of answering.
bool OutlinePenReady();
// Deletes every object of the scheme (the frame's destructor).
void FreeColorScheme();
// Entry `index` of a palette block being built: the colour and PC_NOCOLLAPSE.
void SetPaletteEntry(LOGPALETTE* block, int index, COLORREF colour);
