// Bitmaps, icons and cursors made from the resources: bitmaps through the
// raster's bitmap-from-pixels entry, cursors as monochrome AND/XOR planes with
// their hot spot, icons kept with their mask and drawn as Windows draws them
// (the mask ANDed, then the picture XORed).
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/services.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace platform {
namespace {

// The two bitmaps stay 0 until the icon is first drawn. In the image's mask a nonzero entry means
// transparent.
struct Icon {
    IconResource image;
    HBITMAP picture = 0; // colour, transparent pixels black
    HBITMAP mask = 0;    // mono, transparent pixels white
    bool stock = false;
};

// The first map owns the icons; the second only remembers which handle a source already has.
struct Objects {
    std::unordered_map<HICON, std::unique_ptr<Icon>> icons;
    std::map<const void*, HICON> loadedIcons; // resource (or stock id) -> handle
    HICON next = 0x7801;
};

Objects& TheObjects() {
    static auto* objects = new Objects;
    return *objects;
}

// Windows passes integer resource ids in the name pointer; values below 0x10000 are ids, not
// addresses.
bool IsIntResource(const char* name) {
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

// Handles run from 0x7801 to 0x7FFF, 2047 values and as many tries. When all are in use the result
// is 0 and the icon is freed with the parameter.
HICON AddIcon(std::unique_ptr<Icon> icon) {
    Objects& o = TheObjects();
    for (int tries = 0; tries < 0x07FF; ++tries) {
        HICON h = o.next;
        o.next = o.next >= 0x7FFF ? 0x7801 : static_cast<HICON>(o.next + 1);
        if (!o.icons.count(h)) {
            o.icons.emplace(h, std::move(icon));
            return h;
        }
    }
    return 0;
}

// The stock icons: a plain picture per kind, drawn here.
std::unique_ptr<Icon> StockIcon(uintptr_t id) {
    auto icon = std::make_unique<Icon>();
    icon->stock = true;
    IconResource& r = icon->image;
    r.width = r.height = 32;
    r.pixels.assign(32 * 32, 0);
    // Starts wholly transparent; the drawing below clears the mask wherever it sets a pixel.
    r.mask.assign(32 * 32, 1);
    uint32_t color = 0x0000C0;
    switch (id) {
    case 32513:
        color = 0xC00000;
        break; // stop
    case 32514:
        color = 0x0000C0;
        break; // question
    case 32515:
        color = 0xE0C000;
        break; // exclamation
    case 32516:
        color = 0x0000C0;
        break; // information
    default:
        break;
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int i = y * 32 + x;
            if (id == 32512) { // a window with a title bar
                if (x >= 2 && x < 30 && y >= 4 && y < 28) {
                    r.mask[i] = 0;
                    bool edge = x == 2 || x == 29 || y == 4 || y == 27;
                    r.pixels[i] = edge ? 0x000000 : (y < 10 ? 0x000080 : 0xFFFFFF);
                }
                continue;
            }
            int dx = x - 16, dy = y - 16;
            // A disc of radius 14 around (16, 16), with a black rim from radius 13. At (16, 3), dy
            // is -13 and 169 >= 169, so the pixel belongs to the rim.
            if (dx * dx + dy * dy <= 14 * 14) {
                r.mask[i] = 0;
                r.pixels[i] = dx * dx + dy * dy >= 13 * 13 ? 0x000000 : color;
                // A bar three pixels wide with a dot beneath it, as in an exclamation mark. The
                // stop icon gets a level bar of 17 x 5 pixels instead.
                bool mark =
                    (dx >= -1 && dx <= 1) && ((dy >= -8 && dy <= 3) || (dy >= 6 && dy <= 8));
                if (mark && id != 32513)
                    r.pixels[i] = 0xFFFFFF;
                if (id == 32513 && dy >= -2 && dy <= 2 && dx >= -8 && dx <= 8)
                    r.pixels[i] = 0xFFFFFF;
            }
        }
    return icon;
}

// Builds both bitmaps once and keeps them for later draws. It reads width * height pixels
// unchecked, which holds because LoadIcon admits only images with that count and the stock icons
// are made so.
void MakeBitmaps(Icon& icon) {
    if (icon.picture)
        return;
    const IconResource& r = icon.image;
    size_t n = static_cast<size_t>(r.width) * r.height;
    std::vector<uint32_t> picture(n), mask(n);
    for (size_t i = 0; i < n; ++i) {
        bool transparent = i < r.mask.size() && r.mask[i];
        // Transparent pixels must be black, or the XOR in DrawIcon would change the background
        // there.
        picture[i] = transparent ? 0 : r.pixels[i];
        mask[i] = transparent ? 0xFFFFFF : 0x000000;
    }
    icon.picture = CreateBitmapFromPixels(r.width, r.height, 32, picture.data());
    icon.mask = CreateBitmapFromPixels(r.width, r.height, 1, mask.data());
}

} // namespace

HCURSOR LoadResourceCursor(HINSTANCE module, const char* name) {
    const CursorResource* c = FindCursorResource(module, name);
    if (!c || c->width <= 0 || c->height <= 0 || c->width > 256 || c->height > 256 ||
        c->pixels.size() != static_cast<size_t>(c->width) * c->height)
        return 0;
    // CreateCursor wants rows padded to 16 bits: a width of 20 gives 35 / 16 = 2 words, so 4
    // bytes.
    int rowBytes = ((c->width + 15) / 16) * 2;
    std::vector<uint8_t> andPlane(static_cast<size_t>(rowBytes) * c->height, 0);
    std::vector<uint8_t> xorPlane(andPlane.size(), 0);
    for (int y = 0; y < c->height; ++y)
        for (int x = 0; x < c->width; ++x) {
            uint8_t v = c->pixels[static_cast<size_t>(y) * c->width + x];
            size_t byte = static_cast<size_t>(y) * rowBytes + x / 8;
            // The leftmost pixel is the top bit: x = 10 falls in byte 1 with bit 0x20.
            uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            // The two planes together encode four cases: AND 1 with XOR 0 keeps the screen, 1 with
            // 1 inverts it, 0 with 1 is white, and 0 with 0 is black.
            if (v == CursorResource::Transparent || v == CursorResource::Inverse)
                andPlane[byte] |= bit;
            if (v == CursorResource::White || v == CursorResource::Inverse)
                xorPlane[byte] |= bit;
        }
    // Cursors belong to the window system (a fresh one after a backend reset): no cache here.
    return CreateCursor(module, c->hotX, c->hotY, c->width, c->height, andPlane.data(),
                        xorPlane.data());
}

} // namespace platform

using namespace platform;

// Makes a new bitmap on each call, unlike LoadIcon, which shares handles. A resource whose pixel
// count does not match its size yields 0.
HBITMAP LoadBitmap(HINSTANCE module, const char* name) {
    const BitmapResource* b = FindBitmapResource(module, name);
    if (!b || b->width <= 0 || b->height <= 0 ||
        b->pixels.size() != static_cast<size_t>(b->width) * b->height)
        return 0;
    return CreateBitmapFromPixels(b->width, b->height, 32, b->pixels.data());
}

// Loading the same icon again returns the same handle while it lives. Nothing counts the loads, so
// one DestroyIcon ends a module's icon for every holder.
HICON LoadIcon(HINSTANCE module, const char* name) {
    Objects& o = TheObjects();
    const void* key;
    std::unique_ptr<Icon> icon;
    if (module == 0 && IsIntResource(name)) {
        uintptr_t id = reinterpret_cast<uintptr_t>(name);
        if (id < 32512 || id > 32516)
            return 0;
        // Stock icons are keyed by their id and module icons by the address of their resource, so
        // both share one map.
        key = name;
        auto cached = o.loadedIcons.find(key);
        if (cached != o.loadedIcons.end() && o.icons.count(cached->second))
            return cached->second;
        icon = StockIcon(id);
    } else {
        const IconResource* r = FindIconResource(module, name);
        if (!r || r->width <= 0 || r->height <= 0 || r->width > 256 || r->height > 256 ||
            r->pixels.size() != static_cast<size_t>(r->width) * r->height)
            return 0;
        key = r;
        auto cached = o.loadedIcons.find(key);
        if (cached != o.loadedIcons.end() && o.icons.count(cached->second))
            return cached->second;
        icon = std::make_unique<Icon>();
        icon->image = *r;
        // A mask shorter than the picture is filled up with 0, making the remaining pixels opaque.
        icon->image.mask.resize(icon->image.pixels.size(), 0);
    }
    HICON h = AddIcon(std::move(icon));
    if (h)
        o.loadedIcons[key] = h;
    return h;
}

BOOL DestroyIcon(HICON handle) {
    Objects& o = TheObjects();
    auto it = o.icons.find(handle);
    if (it == o.icons.end())
        return FALSE;
    // Stock icons stay alive for later loads, yet the caller is told that the call succeeded.
    if (it->second->stock)
        return TRUE;
    if (it->second->picture)
        DeleteObject(it->second->picture);
    if (it->second->mask)
        DeleteObject(it->second->mask);
    o.icons.erase(it);
    // The entry must go too: the handle number can be given out again, and a later load would then
    // find another icon behind it. LoadIcon stores a new handle under one key only, so the search
    // may stop at the first match.
    for (auto k = o.loadedIcons.begin(); k != o.loadedIcons.end(); ++k)
        if (k->second == handle) {
            o.loadedIcons.erase(k);
            break;
        }
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON handle) {
    Objects& o = TheObjects();
    auto it = o.icons.find(handle);
    if (it == o.icons.end() || !hdc)
        return FALSE;
    Icon& icon = *it->second;
    MakeBitmaps(icon);
    if (!icon.picture || !icon.mask)
        return FALSE;
    HDC mem = CreateCompatibleDC(hdc);
    if (!mem)
        return FALSE;
    // A monochrome source is drawn in the target's text colour for 0 bits and its background
    // colour for 1 bits. Black and white make the mask exact: ANDing with white keeps the screen,
    // with black clears it. The XOR then adds the picture to the cleared pixels and leaves the
    // others alone.
    COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(hdc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(mem, icon.mask);
    BitBlt(hdc, x, y, icon.image.width, icon.image.height, mem, 0, 0, SRCAND);
    SelectObject(mem, icon.picture);
    BitBlt(hdc, x, y, icon.image.width, icon.image.height, mem, 0, 0, SRCINVERT);
    // The icon's bitmap must leave the context before that is deleted, as it is kept for the next
    // draw.
    SelectObject(mem, old);
    DeleteDC(mem);
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBack);
    return TRUE;
}
