// The object table: word handles for pens, brushes, fonts, bitmaps, palettes,
// regions and DCs, the stock objects, and the calls that create, describe and
// delete objects.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

namespace platform::gdi {
namespace {

// Values below this never name an object, so that small integers passed where
// a brush is expected (system colour numbers) cannot hit one.
constexpr int kFirstHandle = 256;
// Works out to 65536 - 256 = 65280 slots, so the last handle is 256 + 65280 - 1 = 65535, the
// largest value a WORD holds. Zero is below the first handle and so can mean failure.
constexpr int kMaxHandles = 0x10000 - kFirstHandle;

// One table entry. A handle names either an object or a DC, so at most one pointer is set; both
// are null while the slot waits on the free list.
struct Slot {
    std::unique_ptr<Object> obj;
    std::unique_ptr<DC> dc;
};

// Slots are indexed by handle - kFirstHandle and are never erased, since that would shift the
// handles after them. The vector may move its slots as it grows, so a Slot* must not be kept
// across Allocate, while an Object* or DC* stays good because the slot holds just a pointer to it.
struct Table {
    std::vector<Slot> slots;
    std::deque<WORD> freeList; // oldest freed first, so a stale handle is reused late
    HGDIOBJ stock[DEFAULT_PALETTE + 1] = {};
    bool stockMade = false;
};

// A function-local static is built on first use, so the table is ready even if another file's
// static initialiser creates an object.
Table& T() {
    static Table t;
    return t;
}

// Takes the longest-freed handle if there is one, otherwise adds a slot. Returns 0 when all 65280
// slots are in use. The new slot is still empty, so the caller must fill it.
WORD Allocate() {
    Table& t = T();
    if (!t.freeList.empty()) {
        WORD h = t.freeList.front();
        t.freeList.pop_front();
        return h;
    }
    if (static_cast<int>(t.slots.size()) >= kMaxHandles) {
        return 0;
    }
    t.slots.emplace_back();
    // The new slot is already counted, hence the - 1: the first one gives 256 + 1 - 1 = 256.
    return static_cast<WORD>(kFirstHandle + t.slots.size() - 1);
}

// Range check only: the slot returned may be empty, so callers still have to test obj or dc.
Slot* SlotOf(WORD h) {
    Table& t = T();
    if (h < kFirstHandle || h - kFirstHandle >= static_cast<int>(t.slots.size())) {
        return nullptr;
    }
    return &t.slots[h - kFirstHandle];
}

// Call this for a live handle only. A second call for the same handle would queue it twice and let
// two later objects share a slot, which is why FreeDC, DeleteObject and Unreference look the
// object up first.
void Free(WORD h) {
    Slot* s = SlotOf(h);
    if (!s) {
        return;
    }
    s->obj.reset();
    s->dc.reset();
    T().freeList.push_back(h);
}

// The stock flag makes DeleteObject leave the object alone, makes SetPaletteEntries refuse it and
// keeps it out of LiveGdiObjectCount.
HGDIOBJ MakeStock(int type, std::unique_ptr<Object> o) {
    o->stock = true;
    return NewObject(type, std::move(o));
}

HGDIOBJ StockBrush(COLORREF c, UINT style = BS_SOLID) {
    auto o = std::make_unique<Object>();
    o->brush.log.lbStyle = style;
    o->brush.log.lbColor = c;
    return MakeStock(OBJ_BRUSH, std::move(o));
}

HGDIOBJ StockPen(int style, COLORREF c) {
    auto o = std::make_unique<Object>();
    o->pen.log.lopnStyle = style;
    o->pen.log.lopnColor = c;
    return MakeStock(OBJ_PEN, std::move(o));
}

HGDIOBJ StockFont(const char* face, int height, int weight, BYTE pitchFamily) {
    auto o = std::make_unique<Object>();
    o->font.log.lfHeight = height;
    o->font.log.lfWeight = weight;
    o->font.log.lfPitchAndFamily = pitchFamily;
    // snprintf cuts a long face name to LF_FACESIZE - 1 characters and still terminates it.
    std::snprintf(o->font.log.lfFaceName, LF_FACESIZE, "%s", face);
    return MakeStock(OBJ_FONT, std::move(o));
}

// The 20 static colours of the default palette.
const PALETTEENTRY kStatic[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

} // namespace

// Takes ownership. If the table is full, the object is destroyed on return and the caller gets 0.
HGDIOBJ NewObject(int type, std::unique_ptr<Object> obj) {
    WORD h = Allocate();
    if (!h) {
        return 0;
    }
    obj->type = type;
    SlotOf(h)->obj = std::move(obj);
    return h;
}

// DCs draw on the same handle range as objects, so a DC handle never equals a live object's
// handle.
HDC NewDC(std::unique_ptr<DC> dc) {
    WORD h = Allocate();
    if (!h) {
        return 0;
    }
    SlotOf(h)->dc = std::move(dc);
    return h;
}

// The dc test keeps an object handle, or a DC that is already freed, from being released here.
void FreeDC(HDC h) {
    Slot* s = SlotOf(h);
    if (s && s->dc) {
        Free(h);
    }
}

// Type 0 accepts any object. DC handles, freed handles and objects of another type all give null,
// so callers can pass on unchecked handles. The pointer stays owned by the table and dies with the
// object.
Object* GetObj(HGDIOBJ h, int type) {
    Slot* s = SlotOf(h);
    if (!s || !s->obj) {
        return nullptr;
    }
    if (type && s->obj->type != type) {
        return nullptr;
    }
    return s->obj.get();
}

DC* GetDC_(HDC h) {
    Slot* s = SlotOf(h);
    return s ? s->dc.get() : nullptr;
}

// Counts one more use of the object. While the count is above zero, DeleteObject marks the object
// instead of freeing it.
void Reference(HGDIOBJ h) {
    if (Object* o = GetObj(h)) {
        ++o->selectCount;
    }
}

// Drops one use and carries out a delete that DeleteObject had to put off. For example, a pen in
// use once and then deleted has count 1 and deletePending set; this call takes the count to 0 and
// frees the slot.
void Unreference(HGDIOBJ h) {
    Object* o = GetObj(h);
    if (!o) {
        return;
    }
    // Keeps an unmatched call from taking the count below zero, where the test for 0 would miss
    // it.
    if (o->selectCount > 0) {
        --o->selectCount;
    }
    if (o->selectCount == 0 && o->deletePending) {
        Free(h);
    }
}

// Builds the stock objects on first demand, so they take whichever handles are next at that
// moment. Indexes not assigned here keep the handle 0.
void EnsureStock() {
    Table& t = T();
    if (t.stockMade) {
        return;
    }
    t.stockMade = true;
    t.stock[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = StockBrush(0, BS_NULL);
    t.stock[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    t.stock[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_PEN] = StockPen(PS_NULL, 0);
    t.stock[ANSI_VAR_FONT] = StockFont("Helv", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    t.stock[SYSTEM_FONT] = StockFont("System", 16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    auto pal = std::make_unique<Object>();
    pal->palette.entries.assign(std::begin(kStatic), std::end(kStatic));
    t.stock[DEFAULT_PALETTE] = MakeStock(OBJ_PAL, std::move(pal));
    // The stock 1 x 1 monochrome bitmap every memory DC starts with.
    auto bmp = std::make_unique<Object>();
    bmp->bitmap.pixels.assign(1, 0);
    t.stock[kStockBitmap] = MakeStock(OBJ_BITMAP, std::move(bmp));
}

// Internal lookup, which also hands out the stock bitmap. An index outside the array, or one
// without an object, gives 0.
HGDIOBJ Stock(int index) {
    EnsureStock();
    if (index < 0 || index > DEFAULT_PALETTE) {
        return 0;
    }
    return T().stock[index];
}

// Pixels take one array element each, in row order without padding, for mono bitmaps too. Width
// and height must not be negative, as they are turned into an unsigned size.
HBITMAP NewBitmap(int width, int height, bool mono) {
    auto o = std::make_unique<Object>();
    o->bitmap.width = width;
    o->bitmap.height = height;
    o->bitmap.mono = mono;
    o->bitmap.pixels.assign(static_cast<size_t>(width) * height, mono ? 0u : 0u);
    return NewObject(OBJ_BITMAP, std::move(o));
}

} // namespace platform::gdi

using namespace platform::gdi;

// Hides the one entry that is for internal use, which Stock would otherwise return because its
// index lies within the array.
HGDIOBJ GetStockObject(int index) {
    if (index == kStockBitmap) { // not a public stock object
        return 0;
    }
    return Stock(index);
}

// TRUE means the request was accepted, not that the object is gone: one still in use is just
// marked and keeps its handle working until it is released. FALSE means the handle names no
// object, which includes DC handles.
BOOL DeleteObject(HGDIOBJ h) {
    Object* o = GetObj(h);
    if (!o) {
        return FALSE;
    }
    if (o->stock) {
        return TRUE; // stock objects are never deleted
    }
    if (o->selectCount > 0) {
        o->deletePending = true;
        return TRUE;
    }
    // A bitmap records the DC it is selected into separately from selectCount, so this has to be
    // tested as well before its pixels may go.
    if (o->type == OBJ_BITMAP && o->bitmap.selectedInto) {
        o->deletePending = true;
        return TRUE;
    }
    Free(h);
    return TRUE;
}

// Objects and DCs share the handle range, so both are tried. A DC has no stored type; it is
// derived from its device kind. A dead handle gives 0.
int GetObjectType(HGDIOBJ h) {
    if (Object* o = GetObj(h)) {
        return o->type;
    }
    if (DC* dc = GetDC_(h)) {
        return dc->kind == DeviceKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

// Copies the object's description, cut to the caller's size, and returns the bytes copied. With a
// null buffer it returns the full size needed whatever size says, so a caller can ask first and
// allocate after.
int GetObject(HGDIOBJ h, int size, void* buffer) {
    Object* o = GetObj(h);
    if (!o || size < 0) {
        return 0;
    }
    auto copy = [&](const void* src, int n) {
        if (!buffer) {
            return n;
        }
        int k = std::min(n, size);
        std::memcpy(buffer, src, static_cast<size_t>(k));
        return k;
    };
    switch (o->type) {
    case OBJ_PEN:
        return copy(&o->pen.log, sizeof(LOGPEN));
    case OBJ_BRUSH:
        return copy(&o->brush.log, sizeof(LOGBRUSH));
    case OBJ_FONT:
        return copy(&o->font.log, sizeof(LOGFONT));
    case OBJ_BITMAP: {
        BITMAP bm;
        bm.bmWidth = o->bitmap.width;
        bm.bmHeight = o->bitmap.height;
        bm.bmBitsPixel = o->bitmap.mono ? 1 : 32;
        // Mono rows are rounded up to whole 16-bit words: width 17 gives (32 / 16) * 2 = 4 bytes.
        // Colour rows take 4 bytes a pixel, so 17 gives 68. This describes the bitmap to callers;
        // the stored pixels are not packed this way.
        bm.bmWidthBytes = o->bitmap.mono ? ((o->bitmap.width + 15) / 16) * 2 : o->bitmap.width * 4;
        return copy(&bm, sizeof(BITMAP));
    }
    case OBJ_PAL: {
        // A palette is described by its entry count alone; GetPaletteEntries returns the colours.
        WORD n = static_cast<WORD>(o->palette.entries.size());
        return copy(&n, sizeof(WORD));
    }
    default:
        return 0;
    }
}

// Checks the handle and changes nothing in the object.
BOOL UnrealizeObject(HGDIOBJ h) {
    return GetObj(h) ? TRUE : FALSE;
}

// Styles beyond PS_NULL are refused. The style is unsigned, so a negative one passed to CreatePen
// becomes a large number and is refused here too. A negative width is stored as its absolute
// value: -3 becomes 3.
HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen || pen->lopnStyle > PS_NULL) {
        return 0;
    }
    auto o = std::make_unique<Object>();
    o->pen.log = *pen;
    if (o->pen.log.lopnWidth.x < 0) {
        o->pen.log.lopnWidth.x = -o->pen.log.lopnWidth.x;
    }
    return NewObject(OBJ_PEN, std::move(o));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    LOGPEN p;
    p.lopnStyle = static_cast<UINT>(style);
    p.lopnWidth.x = width;
    p.lopnColor = color;
    return CreatePenIndirect(&p);
}

// For a pattern brush lbHatch carries a bitmap handle. The bitmap's size, mono flag and pixels are
// put in the brush, and PatternAt reads those rather than looking the handle up again. Other
// styles than solid, null and pattern give 0.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) {
        return 0;
    }
    auto o = std::make_unique<Object>();
    o->brush.log = *brush;
    if (brush->lbStyle == BS_PATTERN) {
        Object* b = GetObj(static_cast<HGDIOBJ>(brush->lbHatch), OBJ_BITMAP);
        if (!b) {
            return 0;
        }
        o->brush.patW = b->bitmap.width;
        o->brush.patH = b->bitmap.height;
        o->brush.patMono = b->bitmap.mono;
        o->brush.pattern = b->bitmap.pixels;
    } else if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) {
        return 0;
    }
    return NewObject(OBJ_BRUSH, std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    LOGBRUSH b;
    b.lbColor = color;
    return CreateBrushIndirect(&b);
}

// A handle that is not a live bitmap is caught in CreateBrushIndirect, which returns 0.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    LOGBRUSH b;
    b.lbStyle = BS_PATTERN;
    b.lbHatch = bitmap;
    return CreateBrushIndirect(&b);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) {
        return 0;
    }
    auto o = std::make_unique<Object>();
    o->font.log = *font;
    // The caller's name may fill the whole array, so the last character is overwritten to
    // guarantee a terminator.
    o->font.log.lfFaceName[LF_FACESIZE - 1] = 0;
    return NewObject(OBJ_FONT, std::move(o));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // A null face is stored as an empty name, since %s must not be given a null pointer.
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face ? face : "");
    return CreateFontIndirect(&lf);
}

// ---------------------------------------------------------------------------
// Palettes

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0 || palette->palVersion != 0x300) {
        return 0;
    }
    auto o = std::make_unique<Object>();
    const PALETTEENTRY* e = &palette->palPalEntry[0];
    // palPalEntry is declared as the start of a run, so the caller must supply palNumEntries
    // entries in a row after it.
    o->palette.entries.assign(e, e + palette->palNumEntries);
    return NewObject(OBJ_PAL, std::move(o));
}

// Linear search for the smallest squared RGB distance. In the default palette RGB(200, 200, 200)
// is 3 * 64 = 192 away from entry 7 (192, 192, 192) and further from the others, so 7 is returned.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    Object* o = GetObj(palette, OBJ_PAL);
    if (!o || o->palette.entries.empty()) {
        return CLR_INVALID;
    }
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    UINT best = 0;
    long bestD = -1;
    for (size_t i = 0; i < o->palette.entries.size(); ++i) {
        const PALETTEENTRY& e = o->palette.entries[i];
        long d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) +
                 (e.peBlue - b) * (e.peBlue - b);
        // bestD of -1 means nothing has been compared yet. The strict < keeps the lowest index
        // when two entries are equally close.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

// Overwrites entries in place and never grows the palette; the result is the number written. With
// 20 entries, start 16 and count 10 write 4.
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    Object* o = GetObj(palette, OBJ_PAL);
    if (!o || o->stock || !entries || start >= o->palette.entries.size()) {
        return 0;
    }
    UINT n = std::min<UINT>(count, static_cast<UINT>(o->palette.entries.size()) - start);
    std::copy(entries, entries + n, o->palette.entries.begin() + start);
    return n;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    Object* o = GetObj(palette, OBJ_PAL);
    if (!o) {
        return 0;
    }
    // With no buffer the call reports the palette size. This comes before the range check, so
    // start does not matter here.
    if (!entries) {
        return static_cast<UINT>(o->palette.entries.size());
    }
    if (start >= o->palette.entries.size()) {
        return 0;
    }
    UINT n = std::min<UINT>(count, static_cast<UINT>(o->palette.entries.size()) - start);
    std::copy(o->palette.entries.begin() + start, o->palette.entries.begin() + start + n, entries);
    return n;
}

// ---------------------------------------------------------------------------

int platform::LiveGdiObjectCount(int type) {
    int n = 0;
    for (const Slot& s : T().slots) {
        if (s.obj && !s.obj->stock && s.obj->type == type) {
            ++n;
        }
        if (s.dc && ((type == OBJ_MEMDC && s.dc->kind == DeviceKind::Memory) ||
                     (type == OBJ_DC && s.dc->kind != DeviceKind::Memory))) {
            ++n;
        }
    }
    return n;
}
