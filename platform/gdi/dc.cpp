// Device contexts: window and memory DCs, their attributes, the mapping modes
// with the one rounding rule, SaveDC/RestoreDC, object selection, palettes in
// DCs and the device capabilities.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gdi {
namespace {

// Keeps the state behind each device context handle: what is selected, how logical units map to
// pixels, and which surface pixels may be written. Setters change DCState, then RecomputeMapping
// or RecomputeClip rebuilds the derived fields of DC, which the conversion functions and Target
// read, so a change to mapping or clip inputs without its recompute leaves stale values. Each
// handle in a current or saved state owns one reference, and SelectObject, SaveDC, RestoreDC and
// DestroyDC keep those counts balanced. A non-stock bitmap also carries a mark naming the one DC
// that holds it. The display capabilities and the drawn hook are shared by the whole process.
struct Caps {
    int width = 1024, height = 768, bpp = 32;
} caps;

// Null until SetSurfaceDrawnHook installs one; FinishDrawing tests it before each call.
SurfaceDrawnHook drawnHook = nullptr;

// Keeps the low 16 bits of each value, x in the low word and y in the high one: (-1, 2) packs to
// 0x0002FFFF. Larger coordinates lose their upper bits, so the Ex functions are the ones that
// report full values.
DWORD Pack(LONG x, LONG y) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// Zero counts as positive, so the result is never 0. RecomputeMapping relies on that when it needs
// a non-zero extent.
int64_t Sign(int64_t v) {
    return v < 0 ? -1 : 1;
}

// Takes one reference for each handle the state holds. The list must match UnreferenceState
// exactly, or objects would leak or be freed while still selected.
void ReferenceState(const DCState& s) {
    Reference(s.pen);
    Reference(s.brush);
    Reference(s.font);
    Reference(s.palette);
    Reference(s.bitmap);
}

void UnreferenceState(const DCState& s) {
    Unreference(s.pen);
    Unreference(s.brush);
    Unreference(s.font);
    Unreference(s.palette);
    Unreference(s.bitmap);
}

// Clears the mark on the outgoing bitmap and stores the new handle. It changes no reference counts
// and does not mark the new bitmap; callers do that through Reference, Unreference and MarkBitmap.
// Passing the current bitmap just clears its mark.
void SetBitmapOf(DC& dc, HBITMAP h) {
    if (Object* old = GetObj(dc.st.bitmap, OBJ_BITMAP)) {
        old->bitmap.selectedInto = 0;
    }
    dc.st.bitmap = h;
}

// Points the bitmap's "selected into" mark at the DC that holds it now.
void MarkBitmap(DC& dc, HDC self) {
    if (Object* b = GetObj(dc.st.bitmap, OBJ_BITMAP)) {
        // The stock bitmap sits in many memory DCs at once. A mark on it would make SelectObject
        // refuse it everywhere but in one DC.
        if (!b->stock) {
            b->bitmap.selectedInto = self;
        }
    }
}

// Builds a DC that is not yet in the handle table, with default objects selected and referenced.
// Callers may still fill in device fields before NewDC takes ownership.
std::unique_ptr<DC> NewDCState(DeviceKind kind) {
    EnsureStock();
    auto dc = std::make_unique<DC>();
    dc->kind = kind;
    dc->st.pen = Stock(BLACK_PEN);
    dc->st.brush = Stock(WHITE_BRUSH);
    dc->st.font = Stock(SYSTEM_FONT);
    dc->st.palette = Stock(DEFAULT_PALETTE);
    // Display and printer DCs keep a bitmap handle of 0; a memory DC has one from the start, so
    // selecting another always has an old one to return.
    if (kind == DeviceKind::Memory) {
        dc->st.bitmap = Stock(kStockBitmap);
    }
    ReferenceState(dc->st);
    RecomputeMapping(*dc);
    RecomputeClip(*dc);
    return dc;
}

// Gives back the references of the saved states as well as the current one; otherwise an object
// held just by a SaveDC level would never reach a count of zero. The handle is freed last, and dc
// must not be used afterwards.
void DestroyDC(HDC h, DC& dc) {
    for (const DCState& s : dc.saved) {
        UnreferenceState(s);
    }
    dc.saved.clear();
    // Must come before the references are dropped, since that may free a bitmap whose deletion is
    // pending.
    SetBitmapOf(dc, dc.st.bitmap); // clears the mark
    UnreferenceState(dc.st);
    FreeDC(h);
}

} // namespace

HDC NewPrinterDC(std::shared_ptr<printer::Device> device, int dpiX, int dpiY) {
    auto dc = NewDCState(DeviceKind::Printer);
    dc->printer = std::move(device);
    // NewDCState has already computed the mapping, but in MM_TEXT, the starting mode, the
    // resolution plays no part. It is picked up when SetMapMode switches to MM_TWIPS.
    dc->twipsPixelsX = dpiX;
    dc->twipsPixelsY = dpiY;
    return NewDC(std::move(dc));
}

// The result borrows the bitmap's pixel storage and owns nothing, so it must be rebuilt when
// another bitmap is selected; RecomputeClip does this. The stride is counted in pixels, with no
// padding between rows.
Surface DC::BitmapSurface() {
    Surface s;
    if (Object* b = GetObj(st.bitmap, OBJ_BITMAP)) {
        s.width = b->bitmap.width;
        s.height = b->bitmap.height;
        s.stride = b->bitmap.width;
        s.pixels = b->bitmap.pixels.data();
    }
    return s;
}

// Returns null when there is nothing to draw on, so callers must test it. For a memory DC the
// pointer leads into the DC itself and lives no longer than the DC does.
Surface* DC::Target() {
    if (windowDC) {
        // A screen that changed size since the clip was made never gets written past its end.
        if (surface && (surface->width != clipW || surface->height != clipH)) {
            RecomputeClip(*this);
        }
        return surface;
    }
    return bmpSurf.pixels ? &bmpSurf : nullptr;
}

bool DC::Mono() const {
    if (windowDC) {
        return false;
    }
    Object* b = GetObj(st.bitmap, OBJ_BITMAP);
    return b && b->bitmap.mono;
}

// Rounds to nearest with halves away from zero, so results mirror around 0: 5/2 gives (10 + 2) / 4
// = 3, and -5/2 gives -3. Plain integer division would cut toward zero and make shapes differ on
// the two sides of the origin. den must not be 0.
int64_t RoundDiv(int64_t num, int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t a = num < 0 ? -num : num;
    int64_t q = (2 * a + den) / (2 * den);
    return num < 0 ? -q : q;
}

// Rebuilds the transform from the requested values in st, which it never changes. In isotropic
// mode the adjusted extents therefore exist in the derived fields alone, and a later change of
// either extent starts again from what the caller asked for.
void RecomputeMapping(DC& dc) {
    const DCState& s = dc.st;
    dc.wox = s.winOrg.x;
    dc.woy = s.winOrg.y;
    dc.vox = s.vpOrg.x;
    dc.voy = s.vpOrg.y;
    switch (s.mapMode) {
    case MM_TWIPS:
        dc.wex = 1440;
        dc.wey = 1440;
        dc.vex = dc.twipsPixelsX;
        // The minus sign makes logical y grow upward: at 96 pixels per inch, y = 1440 maps to -96
        // while x = 1440 maps to 96.
        dc.vey = -dc.twipsPixelsY;
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
        dc.wex = s.winExt.cx;
        dc.wey = s.winExt.cy;
        dc.vex = s.vpExt.cx;
        dc.vey = s.vpExt.cy;
        if (s.mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller scale: shrink the other viewport extent.
            int64_t ax = std::llabs(dc.vex) * std::llabs(dc.wey);
            int64_t ay = std::llabs(dc.vey) * std::llabs(dc.wex);
            // Comparing cross products avoids dividing. Window 100 x 100 with viewport 200 x 100
            // gives ax = 20000 and ay = 10000, so vex shrinks to 10000 / 100 = 100 and both scales
            // become 1. The signs survive, so a flipped axis stays flipped.
            if (ax > ay) {
                dc.vex = Sign(dc.vex) *
                         RoundDiv(std::llabs(dc.vey) * std::llabs(dc.wex), std::llabs(dc.wey));
            } else if (ay > ax) {
                dc.vey = Sign(dc.vey) *
                         RoundDiv(std::llabs(dc.vex) * std::llabs(dc.wey), std::llabs(dc.wex));
            }
            // Shrinking can round an extent down to 0, as with window 1 x 1000 and viewport 1 x 1,
            // where vex becomes 1/1000. ToLogical divides by the viewport extents, so one pixel
            // with the requested sign is kept.
            if (dc.vex == 0) {
                dc.vex = Sign(s.vpExt.cx);
            }
            if (dc.vey == 0) {
                dc.vey = Sign(s.vpExt.cy);
            }
        }
        break;
    }
    default:
        // MM_TEXT: one logical unit is one pixel, and only the two origins shift the result.
        dc.wex = dc.wey = dc.vex = dc.vey = 1;
        break;
    }
}

// Device coordinates are kept within 27 bits, so that the raster's own
// arithmetic (pen widths, rectangle borders) can never overflow.
constexpr int64_t kDeviceLimit = int64_t{1} << 27;

LONG ClampDevice(int64_t v) {
    return static_cast<LONG>(std::clamp(v, -kDeviceLimit, kDeviceLimit));
}

// Subtracts the window origin, scales, rounds, then adds the viewport origin. Rounding before the
// last addition makes a viewport shift move everything by whole pixels. In MM_TWIPS at 96 per
// inch, x = 7 gives 672/1440, rounded to 0, and x = 8 gives 768/1440, rounded to 1.
POINT ToDevice(const DC& dc, int x, int y) {
    return POINT{ClampDevice(RoundDiv((x - dc.wox) * dc.vex, dc.wex) + dc.vox),
                 ClampDevice(RoundDiv((y - dc.woy) * dc.vey, dc.wey) + dc.voy)};
}

// The inverse of ToDevice with the extents swapped, but not an exact one where several logical
// units share a pixel: the 7 twips that map to pixel 0 come back as 0.
POINT ToLogical(const DC& dc, int x, int y) {
    return POINT{static_cast<LONG>(RoundDiv((x - dc.vox) * dc.wex, dc.vex) + dc.wox),
                 static_cast<LONG>(RoundDiv((y - dc.voy) * dc.wey, dc.vey) + dc.woy)};
}

// A length ignores both origins and drops the sign of flipped axes. Small lengths may become 0: 5
// twips at 96 per inch is 480/1440. A caller that needs at least one pixel must see to it itself.
int DeviceWidth(const DC& dc, int lw) {
    return ClampDevice(std::llabs(RoundDiv(int64_t{lw} * dc.vex, dc.wex)));
}
int DeviceHeight(const DC& dc, int lh) {
    return ClampDevice(std::llabs(RoundDiv(int64_t{lh} * dc.vey, dc.wey)));
}
int LogicalWidth(const DC& dc, int dw) {
    return static_cast<int>(std::llabs(RoundDiv(int64_t{dw} * dc.wex, dc.vex)));
}
int LogicalHeight(const DC& dc, int dh) {
    return static_cast<int>(std::llabs(RoundDiv(int64_t{dh} * dc.wey, dc.vey)));
}

// Computes effClip in surface pixels as the intersection of what the target offers and the DC's
// own clip region. It must run after a change to the bitmap, surface, origin, visible rectangles
// or own clip.
void RecomputeClip(DC& dc) {
    Region base;
    if (dc.windowDC) {
        base = Region::FromRects(dc.visible);
        if (dc.surface) {
            // Remembers the size this clip was cut to, which is how Target notices a resized
            // surface.
            dc.clipW = dc.surface->width;
            dc.clipH = dc.surface->height;
            base = Combine(base, Region::FromRect(0, 0, dc.surface->width, dc.surface->height),
                           RGN_AND);
        } else {
            // With no surface nothing can be drawn, whatever the visible rectangles say.
            base = Region();
        }
    } else {
        // The bitmap surface is refreshed here too, so Target and the clip always describe the
        // same bitmap.
        dc.bmpSurf = dc.BitmapSurface();
        base = Region::FromRect(0, 0, dc.bmpSurf.width, dc.bmpSurf.height);
    }
    if (dc.st.hasClip) {
        // Works on a copy: the stored clip stays in device units, so when a window moves, the same
        // region can be shifted by the new origin. An empty clip with hasClip set blocks all
        // drawing, while hasClip false means no limit.
        Region own = dc.st.clip;
        own.Offset(dc.origin.x, dc.origin.y);
        base = Combine(base, own, RGN_AND);
    }
    dc.effClip = std::move(base);
}

uint32_t ResolveColor(const DC& dc, COLORREF c) {
    uint32_t p;
    // A high byte of 1 marks a palette index in the low 16 bits. An index past the end falls back
    // to entry 0, and a missing or empty palette gives black.
    if ((c >> 24) == 0x01) {
        Object* pal = GetObj(dc.st.palette, OBJ_PAL);
        size_t i = c & 0xFFFF;
        if (!pal || pal->palette.entries.empty()) {
            p = 0;
        } else {
            if (i >= pal->palette.entries.size()) {
                i = 0;
            }
            const PALETTEENTRY& e = pal->palette.entries[i];
            p = (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
        }
    } else {
        // Other high bytes are masked off, so a PALETTERGB value is treated as plain RGB. Red and
        // blue trade places: COLORREF 0x000000FF becomes pixel 0x00FF0000.
        p = PixelFromColorRef(c & 0x00FFFFFF);
    }
    // On a monochrome bitmap the colour is reduced by its channel sum, with 384 and above giving
    // white. Pure red sums to 255 and so turns black.
    return dc.Mono() ? MonoOf(p) : p;
}

// Reports the touched rectangle when a window DC really drew something. The flag is cleared in
// every case, so one call's drawing is not reported again by the next; touched itself is left
// alone and counts only while anyTouched is set.
void FinishDrawing(DC& dc) {
    if (dc.windowDC && dc.anyTouched && drawnHook && dc.surface) {
        drawnHook(dc.surface, dc.touched);
    }
    dc.anyTouched = false;
}

} // namespace platform::gdi

using namespace platform::gdi;
using platform::Surface;

namespace {
DC* D(HDC h) {
    return GetDC_(h);
}
} // namespace

// ---------------------------------------------------------------------------
// The seam with the window manager

HDC platform::CreateWindowSurfaceDC(Surface* surface, POINT origin,
                                    const std::vector<RECT>& visible) {
    auto dc = NewDCState(DeviceKind::Display);
    dc->windowDC = true;
    dc->surface = surface;
    dc->origin = origin;
    dc->visible = visible;
    // NewDCState computed the clip before this was a window DC, so it has to be done again with
    // the surface and visible rectangles in place. The surface is kept as a bare pointer and must
    // outlive its use by the DC.
    RecomputeClip(*dc);
    return NewDC(std::move(dc));
}

// Moves an existing window DC without touching its attributes or selections. Handles that are not
// window DCs are ignored.
void platform::SetWindowSurfaceDCClip(HDC h, POINT origin, const std::vector<RECT>& visible) {
    if (DC* dc = D(h); dc && dc->windowDC) {
        dc->origin = origin;
        dc->visible = visible;
        RecomputeClip(*dc);
    }
}

void platform::DeleteWindowSurfaceDC(HDC h) {
    if (DC* dc = D(h); dc && dc->windowDC) {
        DestroyDC(h, *dc);
    }
}

void platform::SetSurfaceDrawnHook(SurfaceDrawnHook hook) {
    drawnHook = hook;
}

void platform::SetDisplayCaps(int width, int height, int bitsPerPixel) {
    // Sizes stay at 1 or more and the depth within 1 to 32, so GetDeviceCaps never reports an
    // empty screen.
    caps.width = std::max(1, width);
    caps.height = std::max(1, height);
    caps.bpp = std::clamp(bitsPerPixel, 1, 32);
}

// Gives where device (0,0) lies on the surface. It returns false for a DC with no surface to draw
// on, and leaves origin untouched then; a null origin turns the call into a plain test.
bool platform::DeviceSurfaceOrigin(HDC h, POINT* origin) {
    DC* dc = D(h);
    if (!dc || !dc->Target()) {
        return false;
    }
    if (origin) {
        *origin = dc->origin;
    }
    return true;
}

// ---------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc) {
    // The source DC is only checked, and 0 is accepted; none of its attributes are copied. The new
    // DC starts with the 1 x 1 mono bitmap, so a real one must be selected before useful drawing.
    if (hdc && !D(hdc)) {
        return 0;
    }
    HDC h = NewDC(NewDCState(DeviceKind::Memory));
    return h;
}

BOOL DeleteDC(HDC h) {
    DC* dc = D(h);
    if (!dc || dc->windowDC) {
        return FALSE; // window DCs go back through ReleaseDC/EndPaint
    }
    DestroyDC(h, *dc);
    return TRUE;
}

// Pushes a copy of the current state and returns its level, 1 for the first. The copy takes its
// own references, so an object deselected later stays alive for RestoreDC.
int SaveDC(HDC h) {
    DC* dc = D(h);
    if (!dc) {
        return 0;
    }
    dc->saved.push_back(dc->st);
    ReferenceState(dc->st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
    DC* dc = D(h);
    if (!dc || level == 0) {
        return FALSE;
    }
    int n = static_cast<int>(dc->saved.size());
    // A negative level counts back from the newest. With three saved states, -1 gives 3 and -3
    // gives 1; level 1 discards states 3 and 2 and then restores the first.
    int target = level < 0 ? n + level + 1 : level; // the level to return to
    if (target < 1 || target > n) {
        return FALSE;
    }
    while (static_cast<int>(dc->saved.size()) > target) {
        UnreferenceState(dc->saved.back());
        dc->saved.pop_back();
    }
    // The saved state's references move along with it, so no new ones are taken for the objects
    // that become current.
    DCState s = std::move(dc->saved.back());
    dc->saved.pop_back();
    // The saved bitmap comes back unless another DC holds it now.
    if (s.bitmap != dc->st.bitmap) {
        Object* b = GetObj(s.bitmap, OBJ_BITMAP);
        if (b && b->bitmap.selectedInto && b->bitmap.selectedInto != h) {
            // The current bitmap stays selected. Its extra reference replaces the one held for the
            // saved bitmap, because the release of the current state below drops one.
            Unreference(s.bitmap);
            s.bitmap = dc->st.bitmap;
            Reference(s.bitmap);
        } else {
            // The outgoing bitmap loses its mark while it surely still exists; the release below
            // may free it.
            SetBitmapOf(*dc, dc->st.bitmap);
        }
    }
    UnreferenceState(dc->st);
    dc->st = std::move(s);
    // The mark is set again because the bitmap may have changed, and st now names the one really
    // held.
    MarkBitmap(*dc, h);
    RecomputeMapping(*dc);
    RecomputeClip(*dc);
    return TRUE;
}

// Printer DCs answer for themselves. Every other DC, memory DCs included, reports the display's
// values, whatever bitmap is selected.
int GetDeviceCaps(HDC h, int index) {
    DC* dc = D(h);
    if (!dc) {
        return 0;
    }
    if (dc->printer) {
        return PrinterCaps(*dc, index);
    }
    bool palette = caps.bpp <= 8;
    switch (index) {
    case DRIVERVERSION:
        return 0x030A;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Millimetres at 96 pixels per inch: pixels / 96 * 25.4, kept in integers. A width of 1024
        // gives 260096 / 960 = 270, cut down.
        return caps.width * 254 / 960;
    case VERTSIZE:
        return caps.height * 254 / 960;
    case HORZRES:
        return caps.width;
    case VERTRES:
        return caps.height;
    case BITSPIXEL:
        return caps.bpp;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case NUMFONTS:
        return 0;
    case NUMCOLORS:
        return palette ? 20 : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
               RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case NUMRESERVED:
        return palette ? 20 : 0;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Mapping

int SetMapMode(HDC h, int mode) {
    DC* dc = D(h);
    if (!dc ||
        (mode != MM_TEXT && mode != MM_TWIPS && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) {
        return 0;
    }
    int old = dc->st.mapMode;
    dc->st.mapMode = mode;
    // The fixed modes forget custom extents, so a later switch to a scalable mode starts at 1:1.
    // Switching between isotropic and anisotropic keeps them.
    if (mode == MM_TEXT || mode == MM_TWIPS) {
        dc->st.winExt = SIZE{1, 1};
        dc->st.vpExt = SIZE{1, 1};
    }
    RecomputeMapping(*dc);
    return old;
}

int GetMapMode(HDC h) {
    DC* dc = D(h);
    return dc ? dc->st.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* previous) {
    DC* dc = D(h);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->st.winOrg;
    }
    dc->st.winOrg = POINT{x, y};
    RecomputeMapping(*dc);
    return TRUE;
}

BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* previous) {
    DC* dc = D(h);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->st.vpOrg;
    }
    dc->st.vpOrg = POINT{x, y};
    RecomputeMapping(*dc);
    return TRUE;
}

BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* previous) {
    DC* dc = D(h);
    if (!dc) {
        return FALSE;
    }
    // Reports the extents in effect rather than those stored, for instance 1440 in MM_TWIPS. It is
    // filled in even when the call then changes nothing or fails.
    if (previous) {
        *previous = SIZE{static_cast<LONG>(dc->wex), static_cast<LONG>(dc->wey)};
    }
    if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) {
        return TRUE; // the fixed modes keep their extents
    }
    // A zero extent would end up as a divisor in the conversions, so it is refused and the old one
    // stays.
    if (x == 0 || y == 0) {
        return FALSE;
    }
    dc->st.winExt = SIZE{x, y};
    RecomputeMapping(*dc);
    return TRUE;
}

BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* previous) {
    DC* dc = D(h);
    if (!dc) {
        return FALSE;
    }
    // In isotropic mode this is the adjusted extent: after asking for 200 x 100 on a 100 x 100
    // window, it reads 100 x 100.
    if (previous) {
        *previous = SIZE{static_cast<LONG>(dc->vex), static_cast<LONG>(dc->vey)};
    }
    if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) {
        return TRUE;
    }
    if (x == 0 || y == 0) {
        return FALSE;
    }
    dc->st.vpExt = SIZE{x, y};
    RecomputeMapping(*dc);
    return TRUE;
}

BOOL GetWindowOrgEx(HDC h, POINT* p) {
    DC* dc = D(h);
    if (!dc || !p) {
        return FALSE;
    }
    *p = dc->st.winOrg;
    return TRUE;
}

BOOL GetViewportOrgEx(HDC h, POINT* p) {
    DC* dc = D(h);
    if (!dc || !p) {
        return FALSE;
    }
    *p = dc->st.vpOrg;
    return TRUE;
}

BOOL GetWindowExtEx(HDC h, SIZE* s) {
    DC* dc = D(h);
    if (!dc || !s) {
        return FALSE;
    }
    *s = SIZE{static_cast<LONG>(dc->wex), static_cast<LONG>(dc->wey)};
    return TRUE;
}

BOOL GetViewportExtEx(HDC h, SIZE* s) {
    DC* dc = D(h);
    if (!dc || !s) {
        return FALSE;
    }
    *s = SIZE{static_cast<LONG>(dc->vex), static_cast<LONG>(dc->vey)};
    return TRUE;
}

// The packed forms return the previous value in 16-bit halves. Their 0 is ambiguous, as it means
// either failure or a previous value of (0, 0).
DWORD SetWindowOrg(HDC h, int x, int y) {
    POINT p;
    return SetWindowOrgEx(h, x, y, &p) ? Pack(p.x, p.y) : 0;
}
DWORD SetViewportOrg(HDC h, int x, int y) {
    POINT p;
    return SetViewportOrgEx(h, x, y, &p) ? Pack(p.x, p.y) : 0;
}
DWORD SetWindowExt(HDC h, int x, int y) {
    SIZE s;
    return SetWindowExtEx(h, x, y, &s) ? Pack(s.cx, s.cy) : 0;
}
DWORD SetViewportExt(HDC h, int x, int y) {
    SIZE s;
    return SetViewportExtEx(h, x, y, &s) ? Pack(s.cx, s.cy) : 0;
}
DWORD GetWindowOrg(HDC h) {
    POINT p;
    return GetWindowOrgEx(h, &p) ? Pack(p.x, p.y) : 0;
}
DWORD GetViewportOrg(HDC h) {
    POINT p;
    return GetViewportOrgEx(h, &p) ? Pack(p.x, p.y) : 0;
}
DWORD GetWindowExt(HDC h) {
    SIZE s;
    return GetWindowExtEx(h, &s) ? Pack(s.cx, s.cy) : 0;
}
DWORD GetViewportExt(HDC h) {
    SIZE s;
    return GetViewportExtEx(h, &s) ? Pack(s.cx, s.cy) : 0;
}
DWORD OffsetWindowOrg(HDC h, int dx, int dy) {
    DC* dc = D(h);
    if (!dc) {
        return 0;
    }
    POINT p = dc->st.winOrg;
    // Goes through SetWindowOrg, so the result is the origin before the move and the mapping is
    // recomputed there.
    return SetWindowOrg(h, p.x + dx, p.y + dy);
}
DWORD OffsetViewportOrg(HDC h, int dx, int dy) {
    DC* dc = D(h);
    if (!dc) {
        return 0;
    }
    POINT p = dc->st.vpOrg;
    return SetViewportOrg(h, p.x + dx, p.y + dy);
}

// Converts in place, relative to the DC's origin rather than to the surface. A count of 0 succeeds
// even with a null array, while a negative count fails.
BOOL LPtoDP(HDC h, POINT* pts, int count) {
    DC* dc = D(h);
    if (!dc || (!pts && count > 0) || count < 0) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        pts[i] = ToDevice(*dc, pts[i].x, pts[i].y);
    }
    return TRUE;
}

BOOL DPtoLP(HDC h, POINT* pts, int count) {
    DC* dc = D(h);
    if (!dc || (!pts && count > 0) || count < 0) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        pts[i] = ToLogical(*dc, pts[i].x, pts[i].y);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Attributes

#define GDI_ATTRIBUTE(Type, SetName, GetName, field, valid)                                        \
    Type SetName(HDC h, Type v) {                                                                  \
        DC* dc = D(h);                                                                             \
        if (!dc || !(valid)) {                                                                     \
            return 0;                                                                              \
        }                                                                                          \
        Type old = dc->st.field;                                                                   \
        dc->st.field = v;                                                                          \
        return old;                                                                                \
    }                                                                                              \
    Type GetName(HDC h) {                                                                          \
        DC* dc = D(h);                                                                             \
        return dc ? dc->st.field : 0;                                                              \
    }

// Each use generates a setter and a getter. The setter returns the old value, or 0 if the DC is
// bad or the check on v fails, in which case nothing is stored; for colours that 0 can also be a
// genuine black. No recompute follows, since neither mapping nor clip depends on these fields.
// Colours are stored unresolved, palette indexes included.
GDI_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, textColor, true)
GDI_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, bkColor, true)
GDI_ATTRIBUTE(int, SetBkMode, GetBkMode, bkMode, v == OPAQUE || v == TRANSPARENT)
GDI_ATTRIBUTE(int, SetROP2, GetROP2, rop2, v >= R2_BLACK && v <= R2_WHITE)
GDI_ATTRIBUTE(int, SetPolyFillMode, GetPolyFillMode, polyFill, v == ALTERNATE || v == WINDING)
GDI_ATTRIBUTE(int, SetStretchBltMode, GetStretchBltMode, stretchMode, v >= 1 && v <= 4)
GDI_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, textAlign, true)
#undef GDI_ATTRIBUTE

BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* previous) {
    DC* dc = D(h);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->st.brushOrg;
    }
    dc->st.brushOrg = POINT{x, y};
    return TRUE;
}

DWORD SetBrushOrg(HDC h, int x, int y) {
    POINT p;
    return SetBrushOrgEx(h, x, y, &p) ? Pack(p.x, p.y) : 0;
}

BOOL GetCurrentPositionEx(HDC h, POINT* p) {
    DC* dc = D(h);
    if (!dc || !p) {
        return FALSE;
    }
    *p = dc->st.pos;
    return TRUE;
}

DWORD GetCurrentPosition(HDC h) {
    POINT p;
    return GetCurrentPositionEx(h, &p) ? Pack(p.x, p.y) : 0;
}

// ---------------------------------------------------------------------------
// Selection

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
    DC* dc = D(h);
    Object* o = GetObj(obj);
    if (!dc || !o || o->deletePending) {
        return 0;
    }
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
    case OBJ_PEN:
        slot = &dc->st.pen;
        break;
    case OBJ_BRUSH:
        slot = &dc->st.brush;
        break;
    case OBJ_FONT:
        slot = &dc->st.font;
        break;
    case OBJ_REGION:
        // A region is not held in a slot like the others, so the return value here is whatever
        // SelectClipRgn reports.
        return SelectClipRgn(h, obj);
    case OBJ_BITMAP: {
        if (dc->kind != DeviceKind::Memory) {
            return 0;
        }
        if (o->bitmap.selectedInto && o->bitmap.selectedInto != h) {
            return 0; // a bitmap lives in one DC at a time
        }
        HGDIOBJ old = dc->st.bitmap;
        if (old == obj) {
            return old;
        }
        // Clears the old bitmap's mark before its reference is dropped, as that may free it.
        SetBitmapOf(*dc, obj);
        MarkBitmap(*dc, h);
        Reference(obj);
        // Drop the old reference after taking the new, in case they share a pending delete.
        Unreference(old);
        // The new bitmap has its own size and pixels, so both the cached surface and the clip must
        // be rebuilt before drawing.
        RecomputeClip(*dc);
        return old;
    }
    default:
        return 0;
    }
    HGDIOBJ old = *slot;
    *slot = obj;
    // Taking the new reference first matters when the same object is selected again: its count
    // never touches zero in between.
    Reference(obj);
    Unreference(old);
    return old;
}

HGDIOBJ GetCurrentObject(HDC h, int type) {
    DC* dc = D(h);
    if (!dc) {
        return 0;
    }
    switch (type) {
    case OBJ_PEN:
        return dc->st.pen;
    case OBJ_BRUSH:
        return dc->st.brush;
    case OBJ_FONT:
        return dc->st.font;
    case OBJ_BITMAP:
        return dc->st.bitmap;
    case OBJ_PAL:
        return dc->st.palette;
    default:
        return 0;
    }
}

// The last argument has no effect. The new palette counts at once for ResolveColor, with no need
// for RealizePalette.
HPALETTE SelectPalette(HDC h, HPALETTE pal, BOOL) {
    DC* dc = D(h);
    if (!dc || !GetObj(pal, OBJ_PAL)) {
        return 0;
    }
    HPALETTE old = dc->st.palette;
    dc->st.palette = pal;
    Reference(pal);
    Unreference(old);
    return old;
}

// Changes nothing and reports the number of entries in the selected palette, since ResolveColor
// reads that palette directly.
UINT RealizePalette(HDC h) {
    DC* dc = D(h);
    if (!dc) {
        return 0;
    }
    Object* p = GetObj(dc->st.palette, OBJ_PAL);
    return p ? static_cast<UINT>(p->palette.entries.size()) : 0;
}

// The requested use is ignored: a valid DC always gets SYSPAL_STATIC, a bad one 0.
UINT SetSystemPaletteUse(HDC h, UINT) {
    return D(h) ? SYSPAL_STATIC : 0;
}
