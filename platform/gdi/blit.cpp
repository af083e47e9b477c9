// Bitmaps and blits: device bitmaps (monochrome in Win16's layout, colour as
// 32-bit pixels), BitBlt and StretchBlt over any ternary raster operation,
// the mono/colour conversion rules, and device-independent bitmaps of 1, 4, 8
// and 24 bits.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {
namespace {

// A side of 32767 and 2^26 pixels are separate limits: 8192 x 8192 just fits, while 32767 x 2049
// passes the side test but has too many pixels. The product is taken in 64 bits so that it cannot
// overflow before the comparison.
constexpr int kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t{1} << 26;

bool SizeOk(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && int64_t{w} * h <= kMaxPixels;
}

// Pixels a blit reads, with the rule that turns them into the destination's kind.
struct Source {
    // Points at the pixel for source coordinates (ox, oy), not (0, 0). It either borrows a
    // surface's pixels, which must outlive the Source, or points into own.
    const uint32_t* px = nullptr;
    // Counted in pixels rather than bytes.
    int stride = 0;
    // The origin can be negative. With ox = -40, source x 0 is the 41st pixel of the stored row.
    int ox = 0, oy = 0, w = 0, h = 0; // valid source coordinates [ox, ox+w) x [oy, oy+h)
    // Selects the rule in Convert. Dib is kept apart from Colour because reducing it to mono goes
    // through MonoOf instead of a comparison with a background colour.
    enum Kind { Colour, Mono, Dib } kind = Colour;
    uint32_t bk = kWhite;      // a colour source's background colour (colour to mono)
    // When this is filled, px points into it, so a plain copy of the Source would still read from
    // the original's buffer. Pass a Source by pointer or reference.
    std::vector<uint32_t> own; // a private copy when source and destination overlap

    bool Inside(int x, int y) const { return x >= ox && x < ox + w && y >= oy && y < oy + h; }
    // Does no range check, so test Inside first. A coordinate left of ox would read from the
    // previous row.
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y - oy) * stride + (x - ox)]; }
};

// The source pixel as the destination sees it.
inline uint32_t Convert(const Source& s, uint32_t v, bool destMono, uint32_t text, uint32_t bk) {
    if (destMono) {
        switch (s.kind) {
        case Source::Mono:
            return v;
        case Source::Colour:
            // Only an exact match with the source background turns white. Every other colour,
            // however light, turns black.
            return v == s.bk ? kWhite : 0;
        case Source::Dib:
            return MonoOf(v);
        }
    }
    if (s.kind == Source::Mono) {
        // White mono pixels take the destination's background colour and black ones its text
        // colour, so a mono bitmap drawn on a colour DC takes on that DC's colours.
        return v ? bk : text;
    }
    return v;
}

// The source index range [first, first + count) of destination index d along one axis.
inline void MapIndex(int d, int dn, int sn, bool mirror, bool merge, int& first, int& count) {
    if (merge && sn > dn) {
        // The multiplication is done in 64 bits because the product of an index and an extent can
        // exceed an int.
        first = static_cast<int>(int64_t{d} * sn / dn);
        int b = static_cast<int>(int64_t{d + 1} * sn / dn);
        count = std::max(1, b - first);
    } else {
        first = static_cast<int>((int64_t{2} * d + 1) * sn / (2 * int64_t{dn}));
        count = 1;
    }
    if (mirror) {
        // Reflects the whole range, not just its first index: with sn = 10, the range 0-1 becomes
        // 8-9.
        first = sn - first - count;
    }
}

// A ternary code is a truth table of eight bits, indexed by pattern (4), source (2) and
// destination (1). The source matters if two entries that differ only in the source bit disagree,
// hence the shift by 2. For 0xCC the test gives 0x33, so it needs a source; for 0xF0 it gives 0.
bool NeedsSource(uint8_t code) {
    return (((code >> 2) ^ code) & 0x33) != 0;
}
// The same test for the pattern bit, whose entries lie four apart. 0xF0 needs a pattern and 0xCC
// does not.
bool NeedsPattern(uint8_t code) {
    return (((code >> 4) ^ code) & 0x0F) != 0;
}

// The general blit. Destination corners in device units (relative to the DC),
// source corners in source pixels; the signs of the extents decide mirroring.
void Blit(DC& dst, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw,
          int sh, DWORD rop) {
    // The truth table sits in bits 16 to 23 of the raster operation; the low word is not used.
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    Surface* target = dst.Target();
    if (!target || dw == 0 || dh == 0) {
        return;
    }
    // A negative extent runs back from its start pixel, which it includes:
    // a copy to row h - 1 with height -h flips h rows in place.
    bool mirrorX = false, mirrorY = false;
    if (dw < 0) {
        dx += dw + 1;
        dw = -dw;
        mirrorX = !mirrorX;
    }
    if (dh < 0) {
        dy += dh + 1;
        dh = -dh;
        mirrorY = !mirrorY;
    }
    bool useSrc = src && NeedsSource(code);
    if (useSrc) {
        if (sw == 0 || sh == 0) {
            return;
        }
        if (sw < 0) {
            sx += sw + 1;
            sw = -sw;
            // Toggled rather than set, so negative extents on both sides cancel out and give an
            // unmirrored copy.
            mirrorX = !mirrorX;
        }
        if (sh < 0) {
            sy += sh + 1;
            sh = -sh;
            mirrorY = !mirrorY;
        }
    } else {
        // Without a source the extents are made equal and mirroring is dropped, so the mapping
        // below stays trivial. The pattern is looked up by device position and must not be
        // flipped.
        sw = dw;
        sh = dh;
        mirrorX = mirrorY = false;
    }
    int mode = dst.st.stretchMode;
    // Merging has an effect only when shrinking; MapIndex ignores the flag when the source is no
    // larger than the destination.
    bool merge = mode == BLACKONWHITE || mode == WHITEONBLACK;

    bool destMono = dst.Mono();
    uint32_t text = ResolveColor(dst, dst.st.textColor), bk = ResolveColor(dst, dst.st.bkColor);
    // The brush is resolved once for the whole blit, and only if the operation depends on it.
    Paint brush = NeedsPattern(code) ? BrushPaint(dst, 0) : Paint{};
    // Compares the extents after normalising, so sizes that agree with both axes flipped the same
    // way on each side still qualify.
    bool oneToOne = useSrc && sw == dw && sh == dh && !mirrorX && !mirrorY;
    // True when pixels can be used without Convert. A DIB is excluded even on a colour
    // destination, where Convert hands the value back unchanged.
    bool sameKind = useSrc && ((src->kind == Source::Mono) == destMono) && src->kind != Source::Dib;

    RECT box = dst.effClip.Box();
    // Cuts the row range down to the clip box up front, so a huge destination costs no more than
    // its visible rows. The clip box is in surface coordinates, while row counts from dy relative
    // to the DC origin, hence both subtractions.
    int rowBegin = std::max(0, static_cast<int>(box.top) - dst.origin.y - dy);
    int rowEnd = std::min(dh, static_cast<int>(box.bottom) - dst.origin.y - dy);
    for (int row = rowBegin; row < rowEnd; ++row) {
        int y = dy + row;
        int syAbs = y + dst.origin.y;
        // The box may contain rows with no band, since a clip region can have gaps; those rows are
        // skipped.
        const Band* band = dst.effClip.BandAt(syAbs);
        if (!band) {
            continue;
        }
        uint32_t* out = target->pixels + static_cast<size_t>(syAbs) * target->stride;
        int r0, rn;
        MapIndex(row, dh, sh, mirrorY, merge, r0, rn);
        r0 += sy;
        for (const Span& c : band->spans) {
            // Spans are half open and in surface coordinates, so the destination's own edges are
            // shifted by the origin before the two are intersected.
            int a = std::max(c.x0, dx + dst.origin.x);
            int b = std::min(c.x1, dx + dw + dst.origin.x);
            if (a >= b) {
                continue;
            }
            if (oneToOne && sameKind && code == 0xCC) {
                // Straight copy of the part that lies inside the source.
                int srcRow = r0;
                if (srcRow < src->oy || srcRow >= src->oy + src->h) {
                    continue;
                }
                // The source x that belongs to the span's left edge. In this branch lo and hi are
                // source coordinates, and adding a - s0 takes them back to the destination.
                int s0 = sx + (a - dst.origin.x - dx);
                int lo = std::max(s0, src->ox), hi = std::min(s0 + (b - a), src->ox + src->w);
                if (lo < hi) {
                    const uint32_t* from = src->px +
                                           static_cast<size_t>(srcRow - src->oy) * src->stride +
                                           (lo - src->ox);
                    std::memmove(out + a + (lo - s0), from,
                                 sizeof(uint32_t) * static_cast<size_t>(hi - lo));
                    if (!dst.anyTouched) {
                        // The first write replaces the rectangle, whose old contents mean nothing
                        // while anyTouched is false. Later writes widen it to the bounding box,
                        // with right and bottom exclusive.
                        dst.touched = RECT{a + (lo - s0), syAbs, a + (hi - s0), syAbs + 1};
                        dst.anyTouched = true;
                    } else {
                        dst.touched.left = std::min<LONG>(dst.touched.left, a + (lo - s0));
                        dst.touched.right = std::max<LONG>(dst.touched.right, a + (hi - s0));
                        dst.touched.top = std::min<LONG>(dst.touched.top, syAbs);
                        dst.touched.bottom = std::max<LONG>(dst.touched.bottom, syAbs + 1);
                    }
                }
                continue;
            }
            // Starts as an empty range (low end above high end), so a span in which nothing is
            // drawn leaves dst.touched unchanged.
            int touchedLo = b, touchedHi = a;
            if (oneToOne) {
                // No stretching: one source pixel per destination pixel, read in a run.
                int srcRow = r0;
                if (srcRow < src->oy || srcRow >= src->oy + src->h) {
                    continue;
                }
                int s0 = sx + (a - dst.origin.x - dx); // source x of destination x = a
                // Here lo and hi are destination columns. With a = 10, s0 = -3, ox = 0 and w = 8,
                // the source covers columns 13 to 20, so lo = 13 and hi is at most 21. Clamping
                // once here spares the loop a test per pixel.
                int lo = std::max(a, a + (src->ox - s0));
                int hi = std::min(b, a + (src->ox + src->w - s0));
                const uint32_t* in = src->px + static_cast<size_t>(srcRow - src->oy) * src->stride;
                // Added to a destination column, this gives the index in the source row. With a =
                // 10, s0 = -3 and ox = 0 it is -13, so column 13 reads in[0].
                int off = s0 - a - src->ox;
                // Takes op as a generic parameter so that each operation gets its own instance of
                // the loop. Operands come in the order pattern, source, destination.
                auto run = [&](auto op) {
                    for (int x = lo; x < hi; ++x) {
                        uint32_t v = in[x + off];
                        uint32_t sv = sameKind ? v : Convert(*src, v, destMono, text, bk);
                        uint32_t p = brush.kind == Paint::Solid     ? brush.color
                                     : brush.kind == Paint::Pattern ? brush.PatternAt(x, syAbs)
                                                                    : 0;
                        out[x] = op(p, sv, out[x]);
                    }
                };
                // The common operations get loops of their own.
                switch (code) {
                case 0xCC:
                    run([](uint32_t, uint32_t s, uint32_t) { return s; });
                    break;
                case 0x66:
                    run([](uint32_t, uint32_t s, uint32_t d) { return s ^ d; });
                    break;
                case 0x88:
                    run([](uint32_t, uint32_t s, uint32_t d) { return s & d; });
                    break;
                case 0xEE:
                    run([](uint32_t, uint32_t s, uint32_t d) { return s | d; });
                    break;
                case 0x33:
                    // The mask clears the bits outside the colour channels that the complement has
                    // set.
                    run([](uint32_t, uint32_t s, uint32_t) { return ~s & kWhite; });
                    break;
                default:
                    run([code](uint32_t p, uint32_t s, uint32_t d) {
                        return Rop3Apply(code, p, s, d);
                    });
                    break;
                }
                touchedLo = lo;
                touchedHi = hi;
            }
            // After a one-to-one run the loop starts at b and does nothing. It serves stretched
            // and mirrored blits and those that use no source.
            for (int x = oneToOne ? b : a; x < b; ++x) {
                uint32_t s = 0;
                if (useSrc) {
                    int col = x - dst.origin.x - dx;
                    int c0, cn;
                    MapIndex(col, dw, sw, mirrorX, merge, c0, cn);
                    c0 += sx;
                    // Pixels are converted to the destination's kind first and merged afterwards.
                    // BLACKONWHITE ANDs them, so one black pixel makes the result black;
                    // WHITEONBLACK ORs them, so white wins. Source pixels outside the valid area
                    // take no part, and in the other modes the range holds a single pixel.
                    bool any = false;
                    for (int yy = r0; yy < r0 + rn; ++yy) {
                        for (int xx = c0; xx < c0 + cn; ++xx) {
                            if (!src->Inside(xx, yy)) {
                                continue;
                            }
                            uint32_t v = Convert(*src, src->At(xx, yy), destMono, text, bk);
                            if (!any) {
                                s = v;
                                any = true;
                            } else if (mode == BLACKONWHITE) {
                                s &= v;
                            } else {
                                s |= v;
                            }
                        }
                    }
                    if (!any) {
                        continue; // outside the source: the destination keeps its pixel
                    }
                }
                uint32_t p = brush.kind == Paint::Solid     ? brush.color
                             : brush.kind == Paint::Pattern ? brush.PatternAt(x, syAbs)
                                                            : 0;
                out[x] = Rop3Apply(code, p, s, out[x]);
                touchedLo = std::min(touchedLo, x);
                touchedHi = std::max(touchedHi, x + 1);
            }
            if (touchedLo < touchedHi) {
                if (!dst.anyTouched) {
                    dst.touched = RECT{touchedLo, syAbs, touchedHi, syAbs + 1};
                    dst.anyTouched = true;
                } else {
                    dst.touched.left = std::min<LONG>(dst.touched.left, touchedLo);
                    dst.touched.right = std::max<LONG>(dst.touched.right, touchedHi);
                    dst.touched.top = std::min<LONG>(dst.touched.top, syAbs);
                    dst.touched.bottom = std::max<LONG>(dst.touched.bottom, syAbs + 1);
                }
            }
        }
    }
}

// The source of a DC: its surface in device coordinates relative to its origin.
bool SourceOf(DC& dc, const DC& dst, Source& s) {
    Surface* surf = dc.Target();
    if (!surf) {
        return false;
    }
    s.px = surf->pixels;
    s.stride = surf->stride;
    // Source coordinates are relative to the DC origin, but the pixels start at the surface
    // corner. The negated origin makes source (0, 0) land on the origin's pixel and leaves the
    // whole surface readable, including what lies left of or above it.
    s.ox = -dc.origin.x;
    s.oy = -dc.origin.y;
    s.w = surf->width;
    s.h = surf->height;
    s.kind = dc.Mono() ? Source::Mono : Source::Colour;
    // Taken from the source DC, not the destination, because it decides which source colours
    // become white on a mono destination.
    s.bk = ResolveColor(dc, dc.st.bkColor);
    const Surface* dt = const_cast<DC&>(dst).Target();
    // Compares pixel pointers, so two different DCs on one surface are caught as well. Without the
    // copy, a scroll could read rows that the blit has already overwritten.
    if (dt && dt->pixels == surf->pixels) {
        // Same pixels on both sides (scrolling): read from a copy.
        s.own.assign(surf->pixels, surf->pixels + static_cast<size_t>(surf->stride) * surf->height);
        s.px = s.own.data();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Device-independent bitmaps

struct Dib {
    // The sign of the header's height is split off into bottomUp.
    int width = 0, height = 0; // height > 0
    bool bottomUp = true;
    int bpp = 0;
    // Bytes per stored row, padded to a multiple of four.
    size_t stride = 0;
    // Holds 2^bpp entries for 1, 4 and 8 bits and stays empty for 24.
    std::vector<uint32_t> colors;
};

// Accepts only uncompressed DIBs and fills d for DibPixel and TopRow. On failure d may be partly
// filled and must not be used.
bool ParseDib(const BITMAPINFO* info, UINT usage, const DC* dc, Dib& d) {
    if (!info) {
        return false;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The lower bound on the height is tested before the value is negated below, because the
    // smallest int has no positive counterpart.
    if (h.biSize < 40 || h.biSize > 4096 || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        h.biWidth <= 0 || h.biHeight == 0 || h.biHeight < -kMaxSide) {
        return false;
    }
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24) {
        return false;
    }
    d.width = h.biWidth;
    d.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    d.bottomUp = h.biHeight > 0;
    d.bpp = h.biBitCount;
    if (!SizeOk(d.width, d.height)) {
        return false;
    }
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 4
    // words or 16 bytes.
    d.stride = ((static_cast<size_t>(d.width) * d.bpp + 31) / 32) * 4;
    if (d.bpp <= 8) {
        DWORD max = 1u << d.bpp;
        // Zero in biClrUsed stands for a full table, such as 256 entries at 8 bits.
        DWORD n = h.biClrUsed ? h.biClrUsed : max;
        if (n > max) {
            return false;
        }
        // The table follows the header at the distance biSize states, so longer headers work too.
        const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
        // The table gets its full size even if the file supplies fewer entries. A pixel index
        // beyond n then reads black instead of running off the vector.
        d.colors.assign(max, 0);
        for (DWORD i = 0; i < n; ++i) {
            if (usage == DIB_PAL_COLORS) {
                // With DIB_PAL_COLORS the table holds 16-bit palette indices, low byte first, two
                // bytes apart, which are resolved through the DC. Without a DC they become 0.
                WORD idx = static_cast<WORD>(table[2 * i] | (table[2 * i + 1] << 8));
                uint32_t px = 0;
                if (dc) {
                    px = ResolveColor(*dc, PALETTEINDEX(idx));
                }
                d.colors[i] = px;
            } else {
                const uint8_t* q = table + 4 * i;
                // RGB entries are stored as blue, green, red and an unused byte; pixels here keep
                // red in the high byte.
                d.colors[i] = (uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0];
            }
        }
    }
    return true;
}

// Pixel x of one stored DIB row.
inline uint32_t DibPixel(const Dib& d, const uint8_t* row, int x) {
    switch (d.bpp) {
    case 1:
        // The leftmost pixel is in the highest bit: x = 10 reads byte 1, shifted right by 5.
        return d.colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4:
        // Even columns are in the high half of the byte, odd ones in the low half.
        return d.colors[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
    case 8:
        return d.colors[row[x]];
    default: {
        const uint8_t* p = row + 3 * static_cast<size_t>(x);
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    }
}

// Top-down row index of stored scan line `scan` (scan 0 is the first stored row).
inline int TopRow(const Dib& d, int scan) {
    return d.bottomUp ? d.height - 1 - scan : scan;
}

// Stored scans [start, start + lines) as top-down 32-bit pixels in a Source.
void DibSource(const Dib& d, const void* bits, int start, int lines, Source& s) {
    s.own.assign(static_cast<size_t>(d.width) * lines, 0);
    const uint8_t* b = static_cast<const uint8_t*>(bits);
    // The topmost image row covered. For a bottom-up DIB of height 10 with start 2 and 3 lines it
    // is 5: scan 4 is row 5 and goes to the buffer's row 0, scan 2 is row 7 and goes to row 2.
    int top = d.bottomUp ? d.height - start - lines : start;
    for (int i = 0; i < lines; ++i) {
        int scan = start + i;
        const uint8_t* row = b + static_cast<size_t>(i) * d.stride;
        int y = TopRow(d, scan) - top;
        uint32_t* out = s.own.data() + static_cast<size_t>(y) * d.width;
        for (int x = 0; x < d.width; ++x) {
            out[x] = DibPixel(d, row, x);
        }
    }
    s.px = s.own.data();
    s.stride = d.width;
    s.ox = 0;
    s.oy = top;
    s.w = d.width;
    s.h = lines;
    s.kind = Source::Dib;
}

Bitmap* BitmapOf(HBITMAP h) {
    Object* o = GetObj(h, OBJ_BITMAP);
    return o ? &o->bitmap : nullptr;
}

// Whether bitmaps made for this DC are monochrome (a memory DC holding one).
bool CompatibleMono(HDC hdc) {
    DC* dc = GetDC_(hdc);
    return dc && dc->Mono();
}

// Calls FinishDrawing when the scope ends, whichever way the function leaves it. The DC must
// outlive it.
struct DrawScope {
    DC& dc;
    ~DrawScope() { FinishDrawing(dc); }
};

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Only the product counts, so any mix of planes and bits that multiplies to 1 or 32 is
    // accepted.
    UINT depth = planes * bitsPerPixel;
    // An empty size yields a 1 x 1 monochrome bitmap instead of a failure, whatever depth was
    // asked for.
    if (width == 0 || height == 0) {
        width = height = 1;
        depth = 1;
    }
    if (!SizeOk(width, height) || (depth != 1 && depth != 32)) {
        return 0;
    }
    HBITMAP h = NewBitmap(width, height, depth == 1);
    if (h && bits) {
        BITMAP bm;
        GetObject(h, sizeof(bm), &bm);
        // The byte count comes from the new bitmap's own row size, so bits must hold the complete
        // image in that layout.
        SetBitmapBits(h, static_cast<DWORD>(bm.bmWidthBytes) * height, bits);
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (hdc && !GetDC_(hdc)) {
        return 0;
    }
    if (width == 0 || height == 0) {
        // An empty size gives a monochrome bitmap here too, even for a colour DC.
        return NewBitmap(1, 1, true);
    }
    if (!SizeOk(width, height)) {
        return 0;
    }
    return NewBitmap(width, height, CompatibleMono(hdc));
}

LONG SetBitmapBits(HBITMAP h, DWORD count, const void* bits) {
    Bitmap* b = BitmapOf(h);
    // Stock bitmaps are shared, so writing to them is refused.
    if (!b || !bits || GetObj(h)->stock) {
        return 0;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    size_t taken = 0;
    if (b->mono) {
        // Mono rows are padded to 16 bits: a width of 17 takes 4 bytes.
        size_t rowBytes = ((b->width + 15) / 16) * 2;
        // Only whole rows are taken. A short buffer leaves the remaining rows as they were, and
        // the return value tells how many bytes were used.
        for (int y = 0; y < b->height && taken + rowBytes <= count; ++y, taken += rowBytes) {
            uint32_t* out = b->pixels.data() + static_cast<size_t>(y) * b->width;
            for (int x = 0; x < b->width; ++x) {
                out[x] = (in[taken + (x >> 3)] >> (7 - (x & 7))) & 1 ? kWhite : 0;
            }
        }
    } else {
        // Colour data is read as whole 4-byte pixels in the order blue, green, red; the fourth
        // byte is ignored.
        size_t n = std::min<size_t>(count / 4, b->pixels.size());
        for (size_t i = 0; i < n; ++i, taken += 4) {
            b->pixels[i] =
                (uint32_t{in[taken + 2]} << 16) | (uint32_t{in[taken + 1]} << 8) | in[taken];
        }
    }
    return static_cast<LONG>(taken);
}

LONG GetBitmapBits(HBITMAP h, LONG count, void* bits) {
    Bitmap* b = BitmapOf(h);
    if (!b || !bits || count <= 0) {
        return 0;
    }
    uint8_t* out = static_cast<uint8_t*>(bits);
    size_t written = 0, limit = static_cast<size_t>(count);
    if (b->mono) {
        size_t rowBytes = ((b->width + 15) / 16) * 2;
        std::vector<uint8_t> row(rowBytes);
        for (int y = 0; y < b->height && written < limit; ++y) {
            std::fill(row.begin(), row.end(), 0);
            const uint32_t* in = b->pixels.data() + static_cast<size_t>(y) * b->width;
            for (int x = 0; x < b->width; ++x) {
                if (in[x]) {
                    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                }
            }
            // Unlike SetBitmapBits, this may end in the middle of a row. The row is packed in full
            // first and then cut to the space left.
            size_t n = std::min(rowBytes, limit - written);
            std::memcpy(out + written, row.data(), n);
            written += n;
        }
    } else {
        // A colour pixel is written only if all four of its bytes fit, so up to three bytes at the
        // end of the buffer can stay untouched.
        for (size_t i = 0; i < b->pixels.size() && written + 4 <= limit; ++i, written += 4) {
            uint32_t p = b->pixels[i];
            out[written] = static_cast<uint8_t>(p);
            out[written + 1] = static_cast<uint8_t>(p >> 8);
            out[written + 2] = static_cast<uint8_t>(p >> 16);
            out[written + 3] = 0;
        }
    }
    return static_cast<LONG>(written);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop) {
    DC* d = GetDC_(dest);
    if (!d) {
        return FALSE;
    }
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    Source s;
    bool useSrc = NeedsSource(code);
    // The source DC is looked up only if the operation reads it, so a pattern fill works with no
    // valid source handle.
    DC* sdc = useSrc ? GetDC_(src) : nullptr;
    if (useSrc && (!sdc || !SourceOf(*sdc, *d, s))) {
        return FALSE;
    }
    DrawScope scope{*d};
    // Both corners are mapped and then subtracted, so scaling and axis direction end up in the
    // extents. A flipped axis gives a negative extent, which Blit treats as mirroring.
    POINT a = ToDevice(*d, x, y), b = ToDevice(*d, x + width, y + height);
    POINT sa{0, 0}, sb{0, 0};
    if (sdc) {
        sa = ToDevice(*sdc, xSrc, ySrc);
        sb = ToDevice(*sdc, xSrc + widthSrc, ySrc + heightSrc);
    }
    Blit(*d, a.x, a.y, b.x - a.x, b.y - a.y, useSrc ? &s : nullptr, sa.x, sa.y, sb.x - sa.x,
         sb.y - sa.y, rop);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    // Equal logical sizes can still differ in device units if the two DCs have different mappings,
    // and then this stretches.
    return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

// ---------------------------------------------------------------------------

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header || (hdc && !GetDC_(hdc))) {
        return 0;
    }
    // The size comes from header, while the layout of the bits is read from info; SetDIBits copes
    // if the two differ.
    int w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (!SizeOk(w, h)) {
        return 0;
    }
    HBITMAP bm = NewBitmap(w, h, CompatibleMono(hdc));
    if (bm && (init & CBM_INIT) && bits && info) {
        // A bitmap that could not be filled is deleted, so the caller gets either a usable handle
        // or 0.
        if (SetDIBits(hdc, bm, 0, static_cast<UINT>(h), bits, info, usage) <= 0) {
            DeleteObject(bm);
            return 0;
        }
    }
    return bm;
}

int SetDIBits(HDC hdc, HBITMAP h, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    Bitmap* b = BitmapOf(h);
    Dib d;
    if (!b || !bits || GetObj(h)->stock || !ParseDib(info, usage, GetDC_(hdc), d)) {
        return 0;
    }
    // Must come before the subtraction below, which is unsigned and would wrap round for a start
    // beyond the height.
    if (startScan >= static_cast<UINT>(d.height)) {
        return 0;
    }
    int lines = static_cast<int>(std::min<UINT>(scanLines, d.height - startScan));
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    // DIB and bitmap are aligned at the top left. Extra DIB columns and rows are dropped, and
    // bitmap pixels that the DIB does not cover keep their value.
    int w = std::min(d.width, b->width);
    for (int i = 0; i < lines; ++i) {
        int y = TopRow(d, static_cast<int>(startScan) + i);
        if (y >= b->height) {
            continue;
        }
        const uint8_t* row = in + static_cast<size_t>(i) * d.stride;
        uint32_t* out = b->pixels.data() + static_cast<size_t>(y) * b->width;
        for (int x = 0; x < w; ++x) {
            uint32_t p = DibPixel(d, row, x);
            out[x] = b->mono ? MonoOf(p) : p;
        }
    }
    // Counts the scans processed, including those skipped for lying below the bitmap.
    return lines;
}

int GetDIBits(HDC hdc, HBITMAP h, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
    Bitmap* b = BitmapOf(h);
    if (!b || !info || info->bmiHeader.biSize < 40 || (hdc && !GetDC_(hdc))) {
        return 0;
    }
    (void)usage; // colour tables are always written as RGB
    BITMAPINFOHEADER& hd = info->bmiHeader;
    int bpp = hd.biBitCount;
    // A bit count of zero asks for the bitmap's natural format: 1 bit for mono, 24 for colour.
    if (bpp == 0) {
        bpp = b->mono ? 1 : 24;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
        return 0;
    }
    hd.biWidth = b->width;
    // The positive height declares the result bottom-up, which the row order in the copy loop
    // relies on.
    hd.biHeight = b->height;
    hd.biPlanes = 1;
    hd.biBitCount = static_cast<WORD>(bpp);
    hd.biCompression = BI_RGB;
    size_t stride = ((static_cast<size_t>(b->width) * bpp + 31) / 32) * 4;
    hd.biSizeImage = static_cast<DWORD>(stride * b->height);
    // Colour tables: black and white; the 16 VGA colours; a 6 x 6 x 6 cube.
    std::vector<uint32_t> table;
    if (bpp == 1) {
        table = {0, kWhite};
    } else if (bpp == 4) {
        table = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    } else if (bpp == 8) {
        for (int r = 0; r < 6; ++r) {
            for (int g = 0; g < 6; ++g) {
                for (int bl = 0; bl < 6; ++bl) {
                    // Each channel has six levels 51 apart, from 0 to 255. Blue varies fastest, so
                    // a colour's index is 36r + 6g + b; nearest computes it directly and depends
                    // on this order.
                    table.push_back((uint32_t(r * 51) << 16) | (uint32_t(g * 51) << 8) |
                                    uint32_t(bl * 51));
                }
            }
        }
    }
    hd.biClrUsed = static_cast<DWORD>(table.size());
    // The caller's info must have room for the table behind the header: 2, 16 or 216 entries of
    // four bytes.
    uint8_t* colors = reinterpret_cast<uint8_t*>(info) + hd.biSize;
    for (size_t i = 0; i < table.size(); ++i) {
        colors[4 * i] = static_cast<uint8_t>(table[i]);
        colors[4 * i + 1] = static_cast<uint8_t>(table[i] >> 8);
        colors[4 * i + 2] = static_cast<uint8_t>(table[i] >> 16);
        colors[4 * i + 3] = 0;
    }
    // With no buffer the call is a query: header and colour table are filled in and the height is
    // returned.
    if (!bits) {
        return b->height;
    }
    if (startScan >= static_cast<UINT>(b->height)) {
        return 0;
    }
    int lines = static_cast<int>(std::min<UINT>(scanLines, b->height - startScan));
    // Turns a pixel into an index of the table written above, so the two must be changed together.
    auto nearest = [&](uint32_t p) -> unsigned {
        if (bpp == 1) {
            return MonoOf(p) ? 1 : 0;
        }
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
        if (bpp == 8) {
            // Adding 25 before dividing by 51 rounds to the nearest level: 128 gives 153 / 51 = 3,
            // which stands for 153. The largest index is 215.
            return static_cast<unsigned>(((r + 25) / 51) * 36 + ((g + 25) / 51) * 6 +
                                         (bl + 25) / 51);
        }
        unsigned best = 0;
        long bestD = -1;
        for (unsigned i = 0; i < table.size(); ++i) {
            int tr = (table[i] >> 16) & 0xFF, tg = (table[i] >> 8) & 0xFF, tb = table[i] & 0xFF;
            long dd = (tr - r) * (tr - r) + (tg - g) * (tg - g) + (tb - bl) * (tb - bl);
            // The strict comparison keeps the lower index on a tie.
            if (bestD < 0 || dd < bestD) {
                bestD = dd;
                best = i;
            }
        }
        return best;
    };
    uint8_t* out = static_cast<uint8_t*>(bits);
    for (int i = 0; i < lines; ++i) {
        // Scan 0 is the bottom row, and the buffer starts with scan startScan.
        int y = b->height - 1 - (static_cast<int>(startScan) + i);
        const uint32_t* in = b->pixels.data() + static_cast<size_t>(y) * b->width;
        uint8_t* row = out + static_cast<size_t>(i) * stride;
        // Clears the padding bytes and also the pixel bytes, since the 1-bit and 4-bit cases OR
        // their bits in.
        std::memset(row, 0, stride);
        for (int x = 0; x < b->width; ++x) {
            uint32_t p = in[x];
            switch (bpp) {
            case 1:
                row[x >> 3] |= static_cast<uint8_t>(nearest(p) << (7 - (x & 7)));
                break;
            case 4:
                row[x >> 1] |= static_cast<uint8_t>(nearest(p) << ((x & 1) ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(nearest(p));
                break;
            default:
                row[3 * x] = static_cast<uint8_t>(p);
                row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
                break;
            }
        }
    }
    return lines;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DC* d = GetDC_(hdc);
    Dib dib;
    if (!d || !bits || !ParseDib(info, usage, d, dib)) {
        return 0;
    }
    DrawScope scope{*d};
    Source s;
    // The whole image is decoded to 32 bits, even if only a small part of it is drawn.
    DibSource(dib, bits, 0, dib.height, s);
    // Source rows count from the bottom of a bottom-up DIB.
    int sy = dib.bottomUp ? dib.height - ySrc - heightSrc : ySrc;
    POINT a = ToDevice(*d, x, y), b = ToDevice(*d, x + width, y + height);
    Blit(*d, a.x, a.y, b.x - a.x, b.y - a.y, &s, xSrc, sy, widthSrc, heightSrc, rop);
    return dib.height;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    DC* d = GetDC_(hdc);
    Dib dib;
    if (!d || !bits || !ParseDib(info, usage, d, dib) || width <= 0 || height <= 0) {
        return 0;
    }
    if (startScan >= static_cast<UINT>(dib.height)) {
        return 0;
    }
    // bits holds only these scans, yet ySrc still refers to the whole DIB. Rows outside the band
    // are left undrawn.
    int lines = static_cast<int>(std::min<UINT>(scanLines, dib.height - startScan));
    DrawScope scope{*d};
    Source s;
    DibSource(dib, bits, static_cast<int>(startScan), lines, s);
    // With a DIB height of 100, ySrc = 10 and height = 20, a bottom-up image starts at row 70 from
    // the top, and rows 70 to 89 are scans 29 down to 10.
    int sy = dib.bottomUp ? dib.height - ySrc - height : ySrc;
    POINT a = ToDevice(*d, x, y);
    int saved = d->st.stretchMode;
    d->st.stretchMode = COLORONCOLOR;
    // Only the corner was mapped; width and height go in as device pixels on both sides, so the
    // image is never scaled by the DC's mapping.
    Blit(*d, a.x, a.y, width, height, &s, xSrc, sy, width, height, SRCCOPY);
    d->st.stretchMode = saved;
    return lines;
}

// ---------------------------------------------------------------------------

HBITMAP platform::CreateBitmapFromPixels(int width, int height, int bitsPerPixel,
                                         const uint32_t* rgb) {
    if (!SizeOk(width, height)) {
        return 0;
    }
    bool mono = bitsPerPixel == 1;
    HBITMAP h = NewBitmap(width, height, mono);
    Bitmap* b = BitmapOf(h);
    if (b && rgb) {
        // rgb must hold width x height pixels, top row first and without padding.
        for (size_t i = 0; i < b->pixels.size(); ++i) {
            uint32_t p = rgb[i] & kWhite;
            // For a mono bitmap only pure white stays white and everything else becomes black,
            // which keeps mono pixels at the two values 0 and kWhite.
            b->pixels[i] = mono ? (p == kWhite ? kWhite : 0) : p;
        }
    }
    return h;
}

// Each output pointer may be null if that value is not wanted. The pixels are copied out top row
// first, so later drawing does not change them.
bool platform::ReadBitmapPixels(HBITMAP h, int* width, int* height, std::vector<uint32_t>* px) {
    Bitmap* b = BitmapOf(h);
    if (!b) {
        return false;
    }
    if (width) {
        *width = b->width;
    }
    if (height) {
        *height = b->height;
    }
    if (px) {
        *px = b->pixels;
    }
    return true;
}
