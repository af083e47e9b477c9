// Shared routines for windows, device contexts, the keyboard and the host:
// the coordinate mapping of every glyph view, single-coordinate conversions,
// window placement, the small bitmap blits, the grid snap, the Shift
// constraint, the Escape poll of long loops, the font manager's folders and
// the classification of the Windows version.
#pragma once

#include "common/edit_record.h"
#include "common/gdi_handles.h"
#include "platform/user.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <string>

// 0 before 3.0, 1 = 3.0, 2 = 3.1, 3 = later, 4 = a 3.1 report with both
// system32 and config under the Windows directory.
extern uint8_t WindowsVersionClass;
// Untitled fonts made so far (NoName1 .. NoName99).
extern int16_t NoNameCounter;

// The mapping of a glyph view: logical units of 1/8 font unit, y up, the
// record's ScrollOrigin at the client centre, one scale on both axes (the
// smaller of ZoomFactor x width and x height). Sets the record's
// MarkerSize, HitTolerance and Visible* limits. Nothing for a null DC.
void SetGlyphMapping(EditRecord& record, HDC dc);
// While it lives, the record's CurrentDC is a DC of `window` with the glyph
// mapping (none without a window); the former one comes back after.
class GlyphDCScope {
  public:
    GlyphDCScope(EditRecord& record, HWND window);
    ~GlyphDCScope();
    GlyphDCScope(const GlyphDCScope&) = delete;
    GlyphDCScope& operator=(const GlyphDCScope&) = delete;

  private:
    EditRecord& Record;
    HDC Saved;
    WindowDC Dc;
};
// The same for another window at zoom 1.4 and window origin 0,0, with
// AppPalette realised in the DC first; the marker size becomes 8/10.
void SetPreviewMapping(EditRecord& record, HWND window, HDC dc);
// Mapping mode, window and viewport origins and extents of source into target.
void CopyMapping(HDC target, HDC source);
// One coordinate through the DC's mapping (the other taken as 0).
int LogicalToDeviceX(HDC dc, int value);
int LogicalToDeviceY(HDC dc, int value);
int DeviceToLogicalX(HDC dc, int value);
int DeviceToLogicalY(HDC dc, int value);
// Selects and realises AppPalette in the window's DC.
void RealizeAppPalette(HWND window);
int ScreenBitsPerPixel();

// Centred across, a third of the free height above; may go negative.
void CenterOnScreen(HWND window);
// Centred over `over`, pulled back inside the screen, never negative.
void CenterOverWindow(HWND window, HWND over);
// 10 pixels inside the edge of `reference` on the command list's side
// (AppSettings->ListPos), a third of its free height down, kept on screen.
void PlaceBesideMainWindow(HWND window, HWND reference);

// A rectangle of the dialog's template units in pixels: x and y become the
// mapped left and top, width and height the mapped (never negative) extents.
void DialogUnitsToPixels(HWND dialog, int& x, int& y, int& width, int& height);

// The status line's face (SVStatusFont, 12 pixels), which the header
// controls and the command list use too; the caller deletes it.
HFONT CreateStatusLineFont();
// 28 x 26 pixels of a toolbar button bitmap at (x, y); nothing for a null DC.
void DrawButtonBitmap(HDC dc, HBITMAP bitmap, int x, int y);
// 34 x 19 pixels of a header or status-line bitmap.
void DrawPanelBitmap(HDC dc, HBITMAP bitmap, int x, int y);

// The point (font units) onto the grid of AppSettings; 0, or -1 when the
// grid is off or its width is not positive (nothing changed).
int SnapToGrid(int16_t& x, int16_t& y);
// While Shift is down, the smaller component (dy on a tie) becomes 0; 0.
int ConstrainToAxis(int16_t& dx, int16_t& dy);
bool IsShiftDown();
bool IsCtrlDown();
// Whether the first key-down waiting for the window is Escape; that message
// is then taken with `removal` (PM_REMOVE removes it). Other messages stay.
bool EscapePressed(HWND window, UINT removal = PM_REMOVE);

// Directory entries matching the mask, all attributes.
int CountFiles(const std::string& pathMask);
// [Setup] PFB_Dir / PFM_Dir of ATM.INI, the current text as the default;
// 0, or -1 when the result is empty.
int ReadAtmPfbDir(std::string& buffer);
int ReadAtmPfmDir(std::string& buffer);
void DetectWindowsVersion();
// Start values of the unit: NoNameCounter cleared, the version detected.
void InitUtilityDefaults();
