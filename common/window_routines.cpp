// Window, drawing and system routines shared by every window of the program.
#include "common/window_routines.h"

#include "common/colour_scheme.h"
#include "common/gdi_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Maps glyph and preview windows to logical units, places windows, handles palettes and bitmaps,
// snaps points to the raster and queries keys, files and the system version. Both views go through
// MapGlyphView, which also stores the marker size, hit tolerance and visible limits in the
// EditRecord; these values therefore belong to the view mapped last. GlyphDCScope lends the record
// a mapped device context for its lifetime. The routines share AppSettings and AppPalette, and
// InitUtilityDefaults must run before WindowsVersionClass is meaningful.
uint8_t WindowsVersionClass = 0;
int16_t NoNameCounter = 0;

namespace {

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative and
// put a visible limit on the wrong side.
int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The nearest integer with halves to even, as the view extents have always
// been rounded; kept within the range the platform accepts.
int NearestEven(double v) {
    // Converting an infinite or NaN value to int is undefined, so it becomes 0 here, and
    // MapGlyphView then replaces that with an extent of one pixel.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -1e8, 1e8)));
}

void MapGlyphView(EditRecord& record, HDC dc, int w, int h, double zoom, int originX, int originY) {
    SetMapMode(dc, MM_ISOTROPIC);
    // In MM_ISOTROPIC the window extent must be set before the viewport extent, because GDI then
    // shrinks one viewport extent to keep both axes at the same scale. At zoom 8 a client of 800
    // by 600 asks for 800 and -600; the 800 is reduced to 600, so 2000 units span the client
    // height.
    SetWindowExt(dc, 2000, 2000);
    int ex = NearestEven(zoom * w) / 8;
    int ey = NearestEven(zoom * -h) / 8;
    // A client too small for one pixel per 2000 units still maps, with y up.
    if (ex == 0)
        ex = 1;
    if (ey == 0)
        ey = -1;
    SetViewportExt(dc, ex, ey);
    // The logical point (originX, originY) lands in the middle of the client area, so scrolling
    // only changes the window origin.
    SetViewportOrg(dc, w / 2, h / 2);
    SetWindowOrg(dc, originX, originY);
    // These conversions use the mapping just set and must follow it. Subtracting two converted
    // points cancels the origins and leaves the logical length of 5 pixels, so markers keep their
    // screen size at every zoom.
    record.MarkerSize = Saturate16(DeviceToLogicalX(dc, 5) - DeviceToLogicalX(dc, 0));
    record.HitTolerance = Saturate16((DeviceToLogicalX(dc, 10) - DeviceToLogicalX(dc, 0)) / 2);
    record.VisibleLeft = Saturate16(DeviceToLogicalX(dc, 8));
    record.VisibleRight = Saturate16(DeviceToLogicalX(dc, w - 8));
    record.VisibleTop = Saturate16(DeviceToLogicalY(dc, 8));
    record.VisibleBottom = Saturate16(DeviceToLogicalY(dc, h - 8));
}

void ClientSize(HWND window, int& w, int& h) {
    RECT rc;
    if (window && GetClientRect(window, &rc)) {
        w = rc.right - rc.left;
        h = rc.bottom - rc.top;
    } else {
        w = h = 0;
    }
}

void MoveKeepingSize(HWND window, int x, int y) {
    // The flags make the zero size and the zero insert-after handle ignored, and keep the window
    // from being activated by the move.
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h) {
    if (!dc)
        return;
    MemoryDC mem(dc);
    if (!mem)
        return;
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so it is released here
    // before the memory context goes away.
    SelectObject(mem, old);
}

int SnapOne(int v, int w, int half, int o) {
    // Integer division truncates towards zero, so half a cell is added or subtracted by the sign
    // of v. With width 10 and origin 2, 26 gives 22, while 27, midway, gives 32. Near the 16-bit
    // limits the result is clamped instead of wrapping.
    int64_t s = v > 0 ? w * ((int64_t{v} + half - o) / w) : w * ((int64_t{v} - half - o) / w);
    return static_cast<int>(std::clamp<int64_t>(s + o, INT16_MIN, INT16_MAX));
}

int ReadAtmDir(const char* key, std::string& buffer) {
    std::vector<char> text(TEXT_BUFFER_BYTES);
    // The caller's text serves as the default, so a missing key leaves it in place, cut to 255
    // characters; -1 comes back only when the result is empty.
    std::string fallback = CutToChars(buffer, MAX_TEXT_CHARS);
    GetPrivateProfileString("Setup", key, fallback.c_str(), text.data(),
                            static_cast<int>(text.size()), "ATM.INI");
    buffer = CutToChars(text.data(), MAX_TEXT_CHARS);
    return buffer.empty() ? -1 : 0;
}

bool EntryExists(const std::string& folder, const char* name) {
    platform::FileSearch search;
    platform::FindData data;
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return search.First(path + name, platform::FA_ANYFILE, data);
}

} // namespace

void SetGlyphMapping(EditRecord& record, HDC dc) {
    if (!dc)
        return;
    int w, h;
    // The size is that of the record's canvas window, even when dc belongs to another window.
    ClientSize(record.CanvasWindow, w, h);
    MapGlyphView(record, dc, w, h, record.ZoomFactor, record.ScrollOrigin.x, record.ScrollOrigin.y);
}

// The previous CurrentDC is kept and put back by the destructor, so scopes can nest if they end in
// reverse order. The mapping values stored in the record are not put back.
GlyphDCScope::GlyphDCScope(EditRecord& record, HWND window)
    : Record(record), Saved(record.CurrentDC), Dc(window ? WindowDC(window) : WindowDC()) {
    Record.CurrentDC = Dc;
    if (Dc)
        SetGlyphMapping(Record, Dc);
}

GlyphDCScope::~GlyphDCScope() {
    // This runs before the member Dc is destroyed, so the record stops referring to that context
    // first.
    Record.CurrentDC = Saved;
}

void SetPreviewMapping(EditRecord& record, HWND window, HDC dc) {
    if (!dc)
        return;
    if (AppPalette) {
        SetSystemPaletteUse(dc, SYSPAL_STATIC);
        // Unrealizing makes the next RealizePalette map all entries anew instead of reusing the
        // earlier mapping.
        UnrealizeObject(AppPalette);
        SelectPalette(dc, AppPalette, FALSE);
        RealizePalette(dc);
    }
    int w, h;
    ClientSize(window, w, h);
    MapGlyphView(record, dc, w, h, 1.4, 0, 0);
    // Preview markers are drawn at 80 percent: 50 units become 40. This overwrites the edit view's
    // value until SetGlyphMapping runs again.
    record.MarkerSize = static_cast<int16_t>(record.MarkerSize * 8 / 10);
}

void CopyMapping(HDC target, HDC source) {
    POINT org;
    SIZE ext;
    // The mode goes first because the fixed modes ignore extents, and the window extent precedes
    // the viewport extent as MM_ISOTROPIC requires.
    SetMapMode(target, GetMapMode(source));
    GetWindowExtEx(source, &ext);
    SetWindowExt(target, ext.cx, ext.cy);
    GetViewportExtEx(source, &ext);
    SetViewportExt(target, ext.cx, ext.cy);
    GetWindowOrgEx(source, &org);
    SetWindowOrg(target, org.x, org.y);
    GetViewportOrgEx(source, &org);
    SetViewportOrg(target, org.x, org.y);
}

// The result includes the origins, so this and its three counterparts convert positions; for a
// length, subtract two results.
int LogicalToDeviceX(HDC dc, int value) {
    POINT p{value, 0};
    LPtoDP(dc, &p, 1);
    return p.x;
}

int LogicalToDeviceY(HDC dc, int value) {
    POINT p{0, value};
    LPtoDP(dc, &p, 1);
    return p.y;
}

int DeviceToLogicalX(HDC dc, int value) {
    POINT p{value, 0};
    DPtoLP(dc, &p, 1);
    return p.x;
}

int DeviceToLogicalY(HDC dc, int value) {
    POINT p{0, value};
    DPtoLP(dc, &p, 1);
    return p.y;
}

void RealizeAppPalette(HWND window) {
    WindowDC dc(window);
    if (!dc)
        return;
    HPALETTE old = SelectPalette(dc, AppPalette, FALSE);
    SetSystemPaletteUse(dc, SYSPAL_STATIC);
    UnrealizeObject(AppPalette);
    RealizePalette(dc);
    SetSystemPaletteUse(dc, SYSPAL_STATIC);
    // The former palette is selected again so that the context does not keep holding AppPalette.
    if (old)
        SelectPalette(dc, old, FALSE);
}

int ScreenBitsPerPixel() {
    return GetDeviceCaps(WindowDC(0), BITSPIXEL);
}

void CenterOnScreen(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r))
        return;
    int w = r.right - r.left, h = r.bottom - r.top;
    // A window larger than the screen starts at its top-left corner, never above or left of it.
    MoveKeepingSize(window, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2),
                    std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 3));
}

void CenterOverWindow(HWND window, HWND over) {
    RECT a, b;
    if (!GetWindowRect(window, &a) || !GetWindowRect(over, &b))
        return;
    int aw = a.right - a.left, ah = a.bottom - a.top;
    int bw = b.right - b.left, bh = b.bottom - b.top;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x = b.left + (bw - aw) / 2;
    if (x + aw > sw)
        x = sw - aw;
    int y = b.top + (bh - ah) / 3;
    if (y + ah > sh)
        y = sh - ah;
    // The limits at 0 come after those at the right and bottom edges, so a window larger than the
    // screen still shows its top-left corner.
    MoveKeepingSize(window, std::max(x, 0), std::max(y, 0));
}

void PlaceBesideMainWindow(HWND window, HWND reference) {
    RECT d, r;
    if (!GetWindowRect(window, &d) || !GetWindowRect(reference, &r))
        return;
    int dw = d.right - d.left, dh = d.bottom - d.top;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Before the settings exist, the list counts as being at the left, as in the default record.
    bool listAtLeft = !AppSettings || AppSettings->ListPos == 0;
    int x = listAtLeft ? r.left + 10 : r.right - dw - 10;
    if (x + dw > sw)
        x = sw - dw;
    int y = r.top + (r.bottom - r.top - dh) / 3;
    if (y + dh > sh)
        y = sh - dh;
    MoveKeepingSize(window, std::max(x, 0), std::max(y, 0));
}

HFONT CreateStatusLineFont() {
    LOGFONT lf{};
    // The stock font fills the fields that are not set below. The caller owns the new font and
    // must delete it.
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    lf.lfHeight = 12;
    lf.lfWidth = 0;
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = 0x28;
    std::strncpy(lf.lfFaceName, "SVStatusFont", sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

void DrawButtonBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    BlitBitmap(dc, bitmap, x, y, 28, 26);
}

void DrawPanelBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    BlitBitmap(dc, bitmap, x, y, 34, 19);
}

int SnapToGrid(int16_t& x, int16_t& y) {
    if (!AppSettings || !AppSettings->RasterOn)
        return -1;
    int w = AppSettings->RasterWidth;
    // A width of 0 or less can only come from a hand-edited INI file.
    if (w <= 0)
        return -1;
    int half = w / 2;
    int ox = AppSettings->RasterOriginX % w;
    int oy = AppSettings->RasterOriginY % w;
    // Moving the origin back by a whole cell leaves the grid unchanged: with width 10, origin 17
    // is reduced to 7 and then to -3.
    if (ox > half)
        ox -= w;
    if (oy > half)
        oy -= w;
    x = static_cast<int16_t>(SnapOne(x, w, half, ox));
    y = static_cast<int16_t>(SnapOne(y, w, half, oy));
    return 0;
}

int ConstrainToAxis(int16_t& dx, int16_t& dy) {
    if (IsShiftDown()) {
        // The larger movement wins: (3, -7) becomes (0, -7). On a tie dx is kept.
        if (std::abs(int{dx}) < std::abs(int{dy}))
            dx = 0;
        else
            dy = 0;
    }
    return 0;
}

bool IsShiftDown() {
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool IsCtrlDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool EscapePressed(HWND window, UINT removal) {
    MSG msg;
    // The first look leaves the message queued, so a key other than Escape still reaches the
    // window. Escape itself is taken out only if removal says so; with PM_NOREMOVE the next call
    // finds it again.
    if (!PeekMessage(&msg, window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE))
        return false;
    if (msg.wParam != VK_ESCAPE)
        return false;
    PeekMessage(&msg, window, WM_KEYDOWN, WM_KEYDOWN, removal);
    return true;
}

int CountFiles(const std::string& pathMask) {
    platform::FileSearch search;
    platform::FindData data;
    int n = 0;
    if (search.First(pathMask, platform::FA_ANYFILE, data)) {
        do
            ++n;
        while (search.Next(data));
    }
    return n;
}

int ReadAtmPfbDir(std::string& buffer) {
    return ReadAtmDir("PFB_Dir", buffer);
}

int ReadAtmPfmDir(std::string& buffer) {
    return ReadAtmDir("PFM_Dir", buffer);
}

void DetectWindowsVersion() {
    DWORD v = GetVersion();
    // GetVersion has the major number in the lowest byte and the minor in the next, so 0x0A03 is
    // 3.10 and gives class 2.
    int major = LOBYTE(v), minor = HIBYTE(LOWORD(v));
    if (major < 3)
        WindowsVersionClass = 0;
    else if (major == 3 && minor == 0)
        WindowsVersionClass = 1;
    else if (major == 3 && minor == 10)
        WindowsVersionClass = 2;
    else
        WindowsVersionClass = 3;
    // Class 4 is a refinement of 3.10 only, made when the Windows directory holds both entries.
    if (WindowsVersionClass == 2) {
        char dir[TEXT_BUFFER_BYTES] = {};
        GetWindowsDirectory(dir, sizeof dir);
        if (EntryExists(dir, "system32") && EntryExists(dir, "config"))
            WindowsVersionClass = 4;
    }
}

void InitUtilityDefaults() {
    NoNameCounter = 0;
    DetectWindowsVersion();
}

void DialogUnitsToPixels(HWND dialog, int& x, int& y, int& width, int& height) {
    // MapDialogRect converts corners, not sizes, so width and height go in as right and bottom
    // edges and come back as differences.
    RECT r{x, y, x + width, y + height};
    MapDialogRect(dialog, &r);
    x = r.left;
    y = r.top;
    width = std::abs(r.right - r.left);
    height = std::abs(r.bottom - r.top);
}
