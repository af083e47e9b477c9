// Internals of the raster shared by its stages: the object table, device
// context state, regions as bands of spans, and the span writer every
// primitive draws through (clipping, ROP2, brush patterns).
#pragma once

#include "platform/gdi.h"
#include "platform/surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::printer {
struct Device;
} // namespace platform::printer

namespace platform::gdi {

// ---------------------------------------------------------------------------
// Regions: horizontal bands, each a sorted list of disjoint half-open spans.
// Adjacent bands with equal spans are merged, so equal sets compare equal.
struct Span {
    int x0, x1; // [x0, x1)
    bool operator==(const Span&) const = default;
};
struct Band {
    int y0, y1; // [y0, y1)
    std::vector<Span> spans;
};
struct Region {
    std::vector<Band> bands;

    static Region FromRect(int l, int t, int r, int b);
    static Region FromRects(const std::vector<RECT>& rects);
    bool Empty() const { return bands.empty(); }
    RECT Box() const;
    int Type() const; // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(int x, int y) const;
    void Offset(int dx, int dy);
    std::vector<RECT> Rects() const;
    // The band covering row y, or null.
    const Band* BandAt(int y) const;
};
Region Combine(const Region& a, const Region& b, int mode);

// ---------------------------------------------------------------------------
// Pixels: 0x00RRGGBB everywhere, as in the surfaces.
inline uint32_t PixelFromColorRef(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColorRefFromPixel(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
constexpr uint32_t kWhite = 0x00FFFFFF;
// Nearest of black and white, for drawing on monochrome bitmaps.
inline uint32_t MonoOf(uint32_t p) {
    unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum >= 384 ? kWhite : 0;
}
uint32_t Rop2Apply(int rop2, uint32_t pen, uint32_t dst);
uint32_t Rop3Apply(uint8_t code, uint32_t p, uint32_t s, uint32_t d);

// ---------------------------------------------------------------------------
// Objects
struct Bitmap {
    int width = 1, height = 1;
    bool mono = true;
    std::vector<uint32_t> pixels; // 0x00RRGGBB (mono: 0 or white), rows top-down
    HDC selectedInto = 0;
};
struct Pen {
    LOGPEN log;
};
struct Brush {
    LOGBRUSH log;
    int patW = 0, patH = 0; // BS_PATTERN: a copy of the bitmap's pixels
    bool patMono = false;
    std::vector<uint32_t> pattern;
};
struct Font {
    LOGFONT log;
};
struct Palette {
    std::vector<PALETTEENTRY> entries;
};

struct Object {
    int type = 0;
    bool stock = false;
    int selectCount = 0;        // DCs and saved DC states holding it
    bool deletePending = false; // DeleteObject while selected: freed on the last deselect
    Pen pen;
    Brush brush;
    Font font;
    Bitmap bitmap;
    Palette palette;
    Region region;
};

struct DC;
// Looks a handle up; null if it is not an object of that type (0: any type but DCs).
Object* GetObj(HGDIOBJ h, int type = 0);
DC* GetDC_(HDC h);
HGDIOBJ NewObject(int type, std::unique_ptr<Object> obj);
void Reference(HGDIOBJ h);   // an extra select/saved reference
void Unreference(HGDIOBJ h); // frees a delete-pending object on its last reference
HGDIOBJ Stock(int index);
constexpr int kStockBitmap = 9; // the 1 x 1 mono bitmap of new memory DCs
HDC NewDC(std::unique_ptr<DC> dc);
void FreeDC(HDC h);
HBITMAP NewBitmap(int width, int height, bool mono); // pixels all black
void EnsureStock();

// ---------------------------------------------------------------------------
// Device contexts
enum class DeviceKind { Display, Memory, Printer };

struct DCState {
    int mapMode = MM_TEXT;
    POINT winOrg{0, 0}, vpOrg{0, 0};
    SIZE winExt{1, 1}, vpExt{1, 1};
    COLORREF textColor = 0, bkColor = 0x00FFFFFF;
    int bkMode = OPAQUE, rop2 = R2_COPYPEN, polyFill = ALTERNATE, stretchMode = BLACKONWHITE;
    UINT textAlign = 0;
    POINT brushOrg{0, 0};
    POINT pos{0, 0}; // current position, logical
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0; // memory DCs
    HPALETTE palette = 0;
    bool hasClip = false;
    Region clip; // the DC's own clip region, device units
};

struct DC {
    DeviceKind kind = DeviceKind::Memory;
    bool windowDC = false;
    Surface* surface = nullptr; // window DCs: the screen
    POINT origin{0, 0};         // device (0,0) in surface pixels
    std::vector<RECT> visible;  // window DCs: screen rectangles
    DCState st;
    std::vector<DCState> saved;
    std::shared_ptr<printer::Device> printer; // printer DCs: the device and its job
    int twipsPixelsX = 96, twipsPixelsY = 96; // MM_TWIPS: device pixels per inch
    int styleCount = 0; // position in the styled pen's pattern across a polyline

    // Derived each time something changes:
    Surface bmpSurf;            // memory DCs: the selected bitmap
    int clipW = -1, clipH = -1; // window DCs: the surface size effClip was made for
    Region effClip;             // what may be drawn, in surface pixels
    RECT touched{0, 0, 0, 0};
    bool anyTouched = false;

    // Transform, derived from the mapping state.
    int64_t wox = 0, woy = 0, vox = 0, voy = 0, wex = 1, wey = 1, vex = 1, vey = 1;

    Surface BitmapSurface(); // memory DCs: the selected bitmap as a surface
    Surface* Target();       // the surface drawn into (window or bitmap)
    bool Mono() const;       // drawing lands on a monochrome bitmap
};

void RecomputeMapping(DC& dc);
void RecomputeClip(DC& dc);
// Logical to device (relative to the DC's origin) and back, as documented in gdi.h.
int64_t RoundDiv(int64_t num, int64_t den);
POINT ToDevice(const DC& dc, int x, int y);
POINT ToLogical(const DC& dc, int x, int y);
int DeviceWidth(const DC& dc, int lw);  // a length along x, in whole pixels (>= 0)
int DeviceHeight(const DC& dc, int lh); // a length along y, in whole pixels (>= 0)
int LogicalWidth(const DC& dc, int dw);
int LogicalHeight(const DC& dc, int dh);

// Resolves a COLORREF (RGB, PALETTEINDEX, PALETTERGB) to a pixel of the DC's target.
uint32_t ResolveColor(const DC& dc, COLORREF c);

// Notifies the display after a drawing call on a window DC.
void FinishDrawing(DC& dc);

// ---------------------------------------------------------------------------
// The span writer: everything drawn goes through a Paint.
struct Paint {
    enum Kind { None, Solid, Pattern } kind = None;
    uint32_t color = 0;
    int rop2 = R2_COPYPEN;
    const Brush* brush = nullptr;         // Pattern
    uint32_t monoFg = 0, monoBg = kWhite; // mono patterns: colours of 0 and 1 bits
    bool monoTarget = false;              // colour patterns reduced to black and white
    int orgX = 0, orgY = 0;               // pattern origin in surface pixels
    uint32_t PatternAt(int sx, int sy) const;
};
Paint PenPaint(DC& dc);             // the selected pen as a solid paint
Paint BrushPaint(DC& dc, HBRUSH b); // a brush (0: the selected one)
// Fills [x0, x1) of device row y (DC device coordinates), clipped.
void FillSpan(DC& dc, int y, int x0, int x1, const Paint& p);
// Fills a device rectangle, clipped.
void FillDeviceRect(DC& dc, int l, int t, int r, int b, const Paint& p);
// Plots one device pixel, clipped.
void PlotPixel(DC& dc, int x, int y, const Paint& p);

// Fills polygons given in device coordinates (vertices at pixel corners, pixels
// whose centre lies inside are filled).
void FillPolygons(DC& dc, const POINT* pts, const int* counts, int polys, int mode, const Paint& p);
// Draws a one-pixel or wide line between device points, end pixel left out.
void DrawDeviceLine(DC& dc, POINT a, POINT b, const Pen& pen, const Paint& p);

// Text (text.cpp)
void ShutdownFonts();
// The desktop's face that stands in for a request's face name.
std::string HostFaceName(const LOGFONT& lf);

// Printer DCs (printer/printer_dc.cpp) record what is drawn, in device
// coordinates, for the page; the raster's entry points hand it over.
HDC NewPrinterDC(std::shared_ptr<printer::Device> device, int dpiX, int dpiY);
int PrinterCaps(const DC& dc, int index);
// Lines through device points with the selected pen (closed: back to the first).
void PrinterStroke(DC& dc, const std::vector<POINT>& points, bool closed);
// Polygons in device points: the brush by the fill mode, the pen round each.
void PrinterPolygons(DC& dc, const std::vector<POINT>& points, const int* counts, int polys);
// A rectangle or an ellipse in a device box: brush inside, pen border.
void PrinterShape(DC& dc, const RECT& box, bool ellipse);
void PrinterFillRect(DC& dc, const RECT& box, HBRUSH brush); // brush only
// Text at a logical point, aligned as the DC says, in its font.
void PrinterText(DC& dc, int x, int y, const char* text, int count);

} // namespace platform::gdi
