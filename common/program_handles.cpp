/*
 * Defines the storage for handles shared across the program; all start at 0 or empty. Resources
 * that are looked up by name have a constant name table and a handle array of equal size, and a
 * name and its handle share one index. ProgramCursor relies on that pairing: it finds the index in
 * the names and returns the handle in the same slot. Reordering one table without the other would
 * therefore hand out the wrong cursor.
 */
#include "common/program_handles.h"

#include <cstring>

const char* const MessageCaption = "Tessaril - Message";
const char* const ErrorCaption = "Tessaril - Error ";

int ScreenWidth = 0;
int ScreenHeight = 0;

HCURSOR WaitCursor = 0;
HCURSOR ArrowCursor = 0;

HBITMAP DialogBackgroundBitmap = 0;
HBRUSH DialogBackgroundBrush = 0;
HHOOK HelpHookHandle = 0;
uint8_t HelpHookBusy = 0;

HMENU SV_StartMenu = 0;
HMENU SV_MainMenu = 0;
HMENU SV_MainMenuWindowPopup = 0;
HMENU KerningMenu = 0;
HMENU KerningMenuWindowPopup = 0;
HMENU LB_PopupMenu = 0;
HACCEL Acc_FileWindow = 0;
HACCEL Acc_KernWindow = 0;

uint8_t ActiveChildKind = 0;
uint8_t LastOpenFailed = 0;

// The lookup compares case too, so "CUR_Kern_UP" is found and "CUR_KERN_UP" is not. The list must
// fill the whole count: a short list would end in null pointers, which strcmp cannot take.
const char* const ProgramCursorNames[PROGRAM_CURSOR_COUNT] = {
    "CUR_CROSS",         "CUR_HAND",      "CUR_HAND_X",    "CUR_HAND_BKGRD",  "CUR_LUPE_PLUS",
    "CUR_LUPE_MINUS",    "CUR_Kern_UP",   "CUR_Kern_DOWN", "CUR_WINSIZE1",    "CUR_WINSIZE2",
    "CUR_COMDIVIDE",     "CUR_COMPURGE",  "CUR_COMFLIP",   "CUR_PATHDRAW",    "CUR_PATHTRACE",
    "CUR_PATHTRACEBACK", "CUR_PATHSTART", "CUR_PATHCUT",   "CUR_PATHADDRECT", "CUR_PATHADDCIRCLE",
    "CUR_SHIFT_H",       "CUR_SHIFT_V",
};
HCURSOR ProgramCursors[PROGRAM_CURSOR_COUNT] = {};

// "CUR_HAND" stops at index 1 and gives ProgramCursors[1]. A known name whose slot is still empty
// also gives 0, so 0 alone does not prove a misspelt name. The name must not be null.
HCURSOR ProgramCursor(const char* name) {
    for (int i = 0; i < PROGRAM_CURSOR_COUNT; ++i)
        if (std::strcmp(ProgramCursorNames[i], name) == 0)
            return ProgramCursors[i];
    return 0;
}

const char* const ProgramIconNames[PROGRAM_ICON_COUNT] = {"SV_FILECHILD", "SV_KERNCHILD",
                                                          "ALPHA_SV_ICON"};
HICON ProgramIcons[PROGRAM_ICON_COUNT] = {};

const char* const CharHeaderBitmapNames[CHAR_HEADER_BITMAP_COUNT] = {
    "BM_LoadPair_U",   "BM_LoadPair_D",  "BM_SavePair_U",  "BM_SavePair_D",    "BM_SavePair_I",
    "BM_FillOnOff_D",  "BM_FillOn_U",    "BM_FillOff_U",   "BM_StemsOn_U",     "BM_StemsOff_U",
    "BM_StemsOnOff_D", "BM_HlpLnsOn_U",  "BM_HlpLnsOff_U", "BM_HlpLnsOnOff_D", "BM_BkBmpOn_U",
    "BM_BkBmpOff_U",   "BM_BkBmpOff_D",  "BM_BkCharOn_U",  "BM_BkCharOff_U",   "BM_BkCharOff_D",
    "BM_Raster_Off_U", "BM_Raster_D",    "BM_Raster_2_U",  "BM_Raster_3_U",    "BM_Raster_4_U",
    "BM_Raster_5_U",   "BM_Raster_10_U", "BM_Raster_X_U",
};
// The first four names repeat those of the character set, but this set fills its own handle array.
const char* const KernHeaderBitmapNames[KERN_HEADER_BITMAP_COUNT] = {
    "BM_LoadPair_U", "BM_LoadPair_D", "BM_SavePair_U", "BM_SavePair_D",
    "BM_KernOn_U",   "BM_KernOff_U",  "BM_Kern_D",     "BM_Left_U",
    "BM_Left_D",     "BM_Left_I",     "BM_Right_U",    "BM_Right_D",
    "BM_Right_I",    "BM_AutoKern_U", "BM_AutoKern_D", "BM_AutoKern_I",
};
HBITMAP CharHeaderBitmaps[CHAR_HEADER_BITMAP_COUNT] = {};
HBITMAP KernHeaderBitmaps[KERN_HEADER_BITMAP_COUNT] = {};

HFONT BoldStatusFont = 0;
