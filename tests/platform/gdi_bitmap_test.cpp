/*
 * Runs bitmap storage, blits, raster operations and DIB conversion and compares the resulting
 * pixels with values worked out by hand. MemBitmap keeps a bitmap selected in a memory DC to act
 * as a source or target, while a Canvas is a window surface whose pixels can be read directly.
 * Bitmaps have no such vector, so they are read back through platform::ReadBitmapPixels. MakeDib
 * packs the header, palette and bits for the DIB tests. Expected pixels are 0x00RRGGBB, but RGB()
 * puts red in the low byte, so the same colour looks reversed in the two forms.
 */
#include "gdi_canvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A memory DC holding a new bitmap; frees both.
struct MemBitmap {
    HDC dc;
    // The bitmap the DC held at creation, kept so that the destructor can put it back.
    HBITMAP bmp, old;
    // Takes ownership of b: the destructor deletes it, so the caller must not.
    MemBitmap(HBITMAP b) : dc(CreateCompatibleDC(0)), bmp(b) {
        old = static_cast<HBITMAP>(SelectObject(dc, bmp));
    }
    ~MemBitmap() {
        // The order matters: a bitmap still selected in a DC is not free to be deleted, so it is
        // swapped out first and deleted last.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    // Copies the whole bitmap out on every call, which is fine for the few pixels used here. Rows
    // come top-down without padding, and x and y must lie inside the bitmap because nothing checks
    // them.
    uint32_t At(int x, int y) const {
        int w, h;
        std::vector<uint32_t> px;
        platform::ReadBitmapPixels(bmp, &w, &h, &px);
        return px[static_cast<size_t>(y) * w + x];
    }
};

} // namespace

TEST(GdiBitmap, MonochromeBitsUseTheWin16Layout) {
    // 34 pixels wide: 5 bytes of bits, padded to 6; 33 rows give 198 bytes.
    BITMAP bm;
    HBITMAP b = CreateBitmap(34, 33, 1, 1, nullptr);
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidthBytes, 6);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // All bits start at zero, so a pixel not set below must read as black.
    std::vector<uint8_t> bits(198, 0);
    bits[0] = 0x80;          // (0, 0) white
    bits[4] = 0x40;          // (33, 0) white: bit 6 of byte 4
    // Row 32 starts at byte 6 * 32 = 192. Byte 193 holds pixels 8 to 15 with the leftmost in the
    // top bit, so bit 0 is x = 15.
    bits[6 * 32 + 1] = 0x01; // (15, 32) white
    EXPECT_EQ(SetBitmapBits(b, 198, bits.data()), 198);
    std::vector<uint32_t> px;
    int w, h;
    platform::ReadBitmapPixels(b, &w, &h, &px);
    EXPECT_EQ(px[0], kWhitePx);
    EXPECT_EQ(px[1], kBlackPx);
    EXPECT_EQ(px[33], kWhitePx);
    // The pixels read back are packed 34 to a row, unlike the bits with their 6-byte rows.
    EXPECT_EQ(px[32 * 34 + 15], kWhitePx);
    // The 0xEE filler makes any byte that GetBitmapBits leaves unwritten, padding included, fail
    // the comparison.
    std::vector<uint8_t> back(198, 0xEE);
    EXPECT_EQ(GetBitmapBits(b, 198, back.data()), 198);
    EXPECT_EQ(back, bits);
    // A short buffer takes only whole rows.
    EXPECT_EQ(SetBitmapBits(b, 13, bits.data()), 12);
    DeleteObject(b);
}

TEST(GdiBitmap, MonoToColourPaintsZeroInTextAndOneInBackground) {
    // 0xA0 is 1010 0000, and the second byte only pads the row to a 16-bit word.
    const uint8_t bits[2] = {0xA0, 0}; // white, black, white, black
    MemBitmap mono(CreateBitmap(4, 1, 1, 1, bits));
    // The fill differs from both the text and the background colour, so a pixel the blit missed
    // would show.
    Canvas c(4, 1, 0x00123456);
    // The colours are set on the destination DC, since the monochrome source has none of its own.
    // A 1 bit becomes the green background, 0x0000FF00, and a 0 bit the red text colour,
    // 0x00FF0000.
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 255, 0));
    BitBlt(c.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.At(0, 0), 0x0000FF00u);
    EXPECT_EQ(c.At(1, 0), 0x00FF0000u);
    EXPECT_EQ(c.At(2, 0), 0x0000FF00u);
    EXPECT_EQ(c.At(3, 0), 0x00FF0000u);
}

TEST(GdiBitmap, ColourToMonoMakesTheSourceBackgroundWhite) {
    Canvas c(3, 1);
    SetPixel(c.dc, 0, 0, RGB(255, 255, 255));
    // One step of red away from white, to show that the match is exact and not by nearest colour.
    SetPixel(c.dc, 1, 0, RGB(254, 255, 255));
    SetPixel(c.dc, 2, 0, RGB(10, 20, 30));
    MemBitmap mono(CreateBitmap(3, 1, 1, 1, nullptr));
    // In this direction the source DC's background decides, so it is set on c.dc and not on the
    // target.
    SetBkColor(c.dc, RGB(255, 255, 255));
    BitBlt(mono.dc, 0, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.At(0, 0), kWhitePx);
    EXPECT_EQ(mono.At(1, 0), kBlackPx); // only the background colour itself stays white
    EXPECT_EQ(mono.At(2, 0), kBlackPx);
    // The same blit with another background: pixel 2 now matches and turns white, while pixel 0,
    // which was white, turns black.
    SetBkColor(c.dc, RGB(10, 20, 30));
    BitBlt(mono.dc, 0, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.At(0, 0), kBlackPx);
    EXPECT_EQ(mono.At(2, 0), kWhitePx);
}

TEST(GdiBitmap, BlitPastTheSourceCopiesOnlyWhatIsInside) {
    HDC screen = CreateCompatibleDC(0);
    MemBitmap src(CreateCompatibleBitmap(0, 14, 10));
    RECT all{0, 0, 14, 10};
    FillRect(src.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Canvas c(40, 40, 0x00ABCDEF);
    // Asks for 28 x 26 from a 14 x 10 source. Only x 5 to 18 and y 5 to 14 have source pixels
    // behind them; the rest must keep the fill.
    BitBlt(c.dc, 5, 5, 28, 26, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.CountOf(kBlackPx), 14 * 10);
    EXPECT_EQ(c.At(5, 5), kBlackPx);
    EXPECT_EQ(c.At(18, 14), kBlackPx);
    EXPECT_EQ(c.At(19, 14), 0x00ABCDEFu);
    EXPECT_EQ(c.At(18, 15), 0x00ABCDEFu);
    // A source origin to the left of the bitmap: the inside part lands shifted.
    Canvas d(40, 40, 0x00ABCDEF);
    // Destination (x, y) reads source (x - 3, y - 2), so the bitmap covers x 3 to 16 and y 2 to
    // 11.
    BitBlt(d.dc, 0, 0, 20, 20, src.dc, -3, -2, SRCCOPY);
    EXPECT_EQ(d.At(2, 1), 0x00ABCDEFu);
    EXPECT_EQ(d.At(3, 2), kBlackPx);
    EXPECT_EQ(d.CountOf(kBlackPx), 14 * 10);
    DeleteDC(screen);
}

TEST(GdiBitmap, MemoryDCStartsMonochromeSoCompatibleBitmapsAreMono) {
    HDC mem = CreateCompatibleDC(0);
    // A new memory DC holds a monochrome bitmap until another is selected, and the compatible
    // bitmap copies that depth.
    HBITMAP a = CreateCompatibleBitmap(mem, 8, 8);
    BITMAP bm;
    GetObject(a, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HBITMAP b = CreateCompatibleBitmap(0, 8, 8);
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // A bitmap lives in one DC at a time.
    HGDIOBJ old = SelectObject(mem, b);
    HDC other = CreateCompatibleDC(0);
    // Refused, with 0 returned, because b is still selected in mem.
    EXPECT_EQ(SelectObject(other, b), 0);
    // Putting the old bitmap back releases b, so the next select into other succeeds.
    SelectObject(mem, old);
    EXPECT_NE(SelectObject(other, b), 0);
    // b is still selected in other here; deleting the DC lets go of it, so that b can be freed
    // below.
    DeleteDC(other);
    DeleteDC(mem);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiBitmap, StretchBltMirrorsOnNegativeExtents) {
    MemBitmap src(CreateCompatibleBitmap(0, 3, 2));
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    // Two marks in opposite corners, so that a flip along the wrong axis would put them in the
    // wrong place.
    SetPixel(src.dc, 2, 1, RGB(0, 0, 255));
    Canvas c(3, 2);
    // Height -2 from row 1 runs upwards over rows 1 and 0, so source row 0 lands on row 1.
    StretchBlt(c.dc, 0, 1, 3, -2, src.dc, 0, 0, 3, 2, SRCCOPY); // flipped top to bottom
    EXPECT_EQ(c.At(0, 1), 0x00FF0000u);
    EXPECT_EQ(c.At(2, 0), 0x000000FFu);
    Canvas d(3, 2);
    // Width -3 from column 2 runs left over columns 2, 1 and 0; the rows keep their order.
    StretchBlt(d.dc, 2, 0, -3, 2, src.dc, 0, 0, 3, 2, SRCCOPY); // flipped left to right
    EXPECT_EQ(d.At(2, 0), 0x00FF0000u);
    EXPECT_EQ(d.At(0, 1), 0x000000FFu);
    // Growing doubles each pixel.
    Canvas e(6, 4);
    StretchBlt(e.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, SRCCOPY);
    // The single red pixel becomes a 2 x 2 block whose far corner is (1, 1).
    EXPECT_EQ(e.CountOf(0x00FF0000), 4);
    EXPECT_EQ(e.At(1, 1), 0x00FF0000u);
    EXPECT_EQ(e.At(5, 3), 0x000000FFu);
}

TEST(GdiBitmap, BlackOnWhiteKeepsBlackPixelsWhenShrinking) {
    MemBitmap src(CreateCompatibleBitmap(0, 8, 1));
    RECT all{0, 0, 8, 1};
    FillRect(src.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Shrinking 8 pixels to 2 gives each target pixel four source pixels. Pixel 5 falls in the
    // second group, 4 to 7.
    SetPixel(src.dc, 5, 0, RGB(0, 0, 0));
    for (int mode : {BLACKONWHITE, COLORONCOLOR}) {
        // Grey is neither expected result, so a pixel that was not written would fail.
        Canvas c(2, 1, 0x00777777);
        SetStretchBltMode(c.dc, mode);
        StretchBlt(c.dc, 0, 0, 2, 1, src.dc, 0, 0, 8, 1, SRCCOPY);
        EXPECT_EQ(c.At(0, 0), kWhitePx);
        // BLACKONWHITE combines the group with AND, so one black pixel wins over three white ones.
        // COLORONCOLOR drops pixels instead, and the black one is not the one it keeps.
        EXPECT_EQ(c.At(1, 0), mode == BLACKONWHITE ? kBlackPx : kWhitePx) << mode;
    }
}

TEST(GdiBitmap, TernaryRasterOperationsFollowTheirCode) {
    const uint32_t s = 0x00F0F0F0, d = 0x00CCAA55, p = 0x0033FF0F;
    struct {
        // Bits 16 to 23 of the code are a truth table, read at bit P * 4 + S * 2 + D. 0xB8 has
        // bits 3, 4, 5 and 7 set, which gives D where S is 1 and P where S is 0.
        DWORD rop;
        // Inverting also sets the top byte, which surface pixels keep at zero, hence the 0xFFFFFF
        // masks. For SRCERASE, F0 & ~CC, F0 & ~AA and F0 & ~55 give 0x003050A0.
        uint32_t expect;
    } cases[] = {
        {SRCCOPY, s},
        {SRCPAINT, s | d},
        {SRCAND, s & d},
        {SRCINVERT, s ^ d},
        {SRCERASE, s & ~d & 0xFFFFFF},
        {NOTSRCCOPY, ~s & 0xFFFFFF},
        {NOTSRCERASE, ~(s | d) & 0xFFFFFF},
        {MERGECOPY, p & s},
        {MERGEPAINT, (~s | d) & 0xFFFFFF},
        {PATCOPY, p},
        {PATPAINT, (p | ~s | d) & 0xFFFFFF},
        {PATINVERT, p ^ d},
        {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {0x00B8074A, ((s & d) | (~s & p)) & 0xFFFFFF}, // where S is set D, else P
        {0x00E20746, ((s & p) | (~s & d)) & 0xFFFFFF}, // where S is set P, else D
    };
    MemBitmap src(CreateCompatibleBitmap(0, 1, 1));
    SetPixel(src.dc, 0, 0, RGB(0xF0, 0xF0, 0xF0));
    // The same colour as p, written red first.
    HBRUSH brush = CreateSolidBrush(RGB(0x33, 0xFF, 0x0F));
    for (auto& c : cases) {
        // A fresh target for each code, since the blit overwrites d.
        Canvas dst(1, 1, d);
        SelectObject(dst.dc, brush);
        BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop);
        EXPECT_EQ(dst.At(0, 0), c.expect) << std::hex << c.rop;
        // Takes the brush out before dst goes, so that no DC holds it when it is deleted.
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteObject(brush);
}

TEST(GdiBitmap, PatBltAndInvertRect) {
    Canvas c(10, 10, 0x00102030);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 5, 5, PATCOPY));
    EXPECT_EQ(c.CountOf(kBlackPx), 25);
    // Inverts all 100 pixels: the 25 black ones turn white and the others become 0x00EFDFCF.
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 10, 10, DSTINVERT));
    EXPECT_EQ(c.CountOf(kWhitePx), 25);
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 1, 1, SRCCOPY)); // needs a source
    RECT r{0, 0, 10, 10};
    // A second inversion undoes the first, so the corner is black again and (9, 9) has its fill
    // back.
    InvertRect(c.dc, &r);
    EXPECT_EQ(c.CountOf(kBlackPx), 25);
    EXPECT_EQ(c.At(9, 9), 0x00102030u);
}

TEST(GdiBitmap, BitBltWithinOneSurfaceScrolls) {
    Canvas c(10, 1);
    for (int x = 0; x < 10; ++x) {
        SetPixel(c.dc, x, 0, RGB(x, 0, 0));
    }
    // Source and target overlap. A plain left-to-right copy would read pixels it had already
    // overwritten: x = 4 would get 0 from pixel 2 instead of the original 2.
    BitBlt(c.dc, 2, 0, 8, 1, c.dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 10; ++x) {
        EXPECT_EQ(c.At(x, 0), static_cast<uint32_t>(x - 2) << 16) << x;
    }
}

namespace {

// A DIB of 5 x 3 pixels in the given depth with its palette.
std::vector<uint8_t> MakeDib(int bpp, const std::vector<uint32_t>& rgbTopDown,
                             std::vector<uint8_t>& bits) {
    const int w = 5, h = 3;
    // Colours in order of first use. At 1 bit there may be two at most and at 4 bits sixteen, or
    // an index would spill into the neighbouring pixel.
    std::vector<uint32_t> palette;
    for (uint32_t p : rgbTopDown) {
        if (bpp <= 8 && std::find(palette.begin(), palette.end(), p) == palette.end()) {
            palette.push_back(p);
        }
    }
    // Rows are padded to 4 bytes. Five pixels take 4 bytes at 1 and 4 bits, 8 at 8 bits and 16 at
    // 24 bits.
    size_t stride = ((w * bpp + 31) / 32) * 4;
    // Must start at zero, because the 1-bit and 4-bit cases only OR their indices in.
    bits.assign(stride * h, 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bits.data() + stride * (h - 1 - y); // bottom-up
        for (int x = 0; x < w; ++x) {
            uint32_t p = rgbTopDown[y * w + x];
            unsigned idx = static_cast<unsigned>(std::find(palette.begin(), palette.end(), p) -
                                                 palette.begin());
            switch (bpp) {
            case 1:
                // The leftmost pixel is the top bit: x = 0 shifts by 7 and x = 4 by 3.
                row[x / 8] |= static_cast<uint8_t>(idx << (7 - x % 8));
                break;
            case 4:
                row[x / 2] |= static_cast<uint8_t>(idx << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(idx);
                break;
            default:
                // 24-bit pixels are stored blue, green, red.
                row[3 * x] = static_cast<uint8_t>(p);
                row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
            }
        }
    }
    // Room for 256 palette entries whatever the depth, so that the callers can treat the buffer as
    // a BITMAPINFO of any kind used here.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    BITMAPINFOHEADER hdr;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biBitCount = static_cast<WORD>(bpp);
    hdr.biClrUsed = static_cast<DWORD>(palette.size());
    std::memcpy(info.data(), &hdr, sizeof(hdr));
    for (size_t i = 0; i < palette.size(); ++i) {
        // Each entry is blue, green, red and a zero byte, starting right behind the 40-byte
        // header.
        info[40 + 4 * i] = static_cast<uint8_t>(palette[i]);
        info[40 + 4 * i + 1] = static_cast<uint8_t>(palette[i] >> 8);
        info[40 + 4 * i + 2] = static_cast<uint8_t>(palette[i] >> 16);
    }
    return info;
}

} // namespace

// Takes a picture from DIB to bitmap, back to a DIB and into a second bitmap, then also draws the
// first DIB straight to a canvas, at each depth.
TEST(GdiBitmap, DeviceIndependentBitmapsRoundTrip) {
    const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, K = 0, W = 0xFFFFFF;
    const std::vector<uint32_t> colour = {R, G, B, K, W, W, K, B, G, R, R, R, G, G, B};
    const std::vector<uint32_t> mono = {K, W, K, W, W, W, W, K, K, K, K, W, K, W, K};
    for (int bpp : {1, 4, 8, 24}) {
        const std::vector<uint32_t>& px = bpp == 1 ? mono : colour;
        std::vector<uint8_t> bits;
        std::vector<uint8_t> info = MakeDib(bpp, px, bits);
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        HBITMAP bmp = CreateDIBitmap(0, &bi->bmiHeader, CBM_INIT, bits.data(), bi, DIB_RGB_COLORS);
        ASSERT_NE(bmp, 0) << bpp;
        std::vector<uint32_t> got;
        int w, h;
        platform::ReadBitmapPixels(bmp, &w, &h, &got);
        // px runs top-down and the DIB bottom-up, so equality also shows that the rows were turned
        // over.
        EXPECT_EQ(got, px) << bpp;
        // Back out in the same depth gives the same bits.
        std::vector<uint8_t> info2(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
        auto* bi2 = reinterpret_cast<BITMAPINFO*>(info2.data());
        // The buffer is only zeroed bytes, so the header size has to be set by hand. GetDIBits
        // fills in the width and height, and the completed header is then used to make the second
        // bitmap.
        bi2->bmiHeader.biSize = 40;
        bi2->bmiHeader.biBitCount = static_cast<WORD>(bpp);
        std::vector<uint8_t> out(bits.size(), 0);
        EXPECT_EQ(GetDIBits(0, bmp, 0, 3, out.data(), bi2, DIB_RGB_COLORS), 3);
        EXPECT_EQ(bi2->bmiHeader.biWidth, 5);
        EXPECT_EQ(bi2->bmiHeader.biHeight, 3);
        // Compares pictures rather than bytes, so a palette in another order with matching indices
        // still passes.
        HBITMAP again =
            CreateDIBitmap(0, &bi2->bmiHeader, CBM_INIT, out.data(), bi2, DIB_RGB_COLORS);
        std::vector<uint32_t> got2;
        platform::ReadBitmapPixels(again, &w, &h, &got2);
        EXPECT_EQ(got2, px) << bpp;
        // Drawn straight to a device, upright.
        Canvas c(5, 3);
        EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 5, 3, 0, 0, 0, 3, bits.data(), bi, DIB_RGB_COLORS),
                  3);
        EXPECT_EQ(c.pixels, px) << bpp;
        Canvas s(10, 6);
        StretchDIBits(s.dc, 0, 0, 10, 6, 0, 0, 5, 3, bits.data(), bi, DIB_RGB_COLORS, SRCCOPY);
        // At double size (9, 5) comes from source (4, 2), which is index 2 * 5 + 4 = 14.
        EXPECT_EQ(s.At(9, 5), px[14]) << bpp;
        EXPECT_EQ(s.At(0, 0), px[0]) << bpp;
        DeleteObject(bmp);
        DeleteObject(again);
    }
}

// Spoils one header field at a time and repairs it before the next, so each refusal has a single
// cause. The result 0 means that no scan lines were taken.
TEST(GdiBitmap, BadDibHeadersAreRefused) {
    std::vector<uint8_t> bits;
    std::vector<uint8_t> info = MakeDib(8, std::vector<uint32_t>(15, 0x123456), bits);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    HBITMAP bmp = CreateCompatibleBitmap(0, 5, 3);
    bi->bmiHeader.biBitCount = 16;
    EXPECT_EQ(SetDIBits(0, bmp, 0, 3, bits.data(), bi, DIB_RGB_COLORS), 0);
    bi->bmiHeader.biBitCount = 8;
    // One more than the 256 colours that 8 bits can index.
    bi->bmiHeader.biClrUsed = 257;
    EXPECT_EQ(SetDIBits(0, bmp, 0, 3, bits.data(), bi, DIB_RGB_COLORS), 0);
    bi->bmiHeader.biClrUsed = 1;
    bi->bmiHeader.biCompression = 1;
    EXPECT_EQ(SetDIBits(0, bmp, 0, 3, bits.data(), bi, DIB_RGB_COLORS), 0);
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biSize = 12;
    EXPECT_EQ(SetDIBits(0, bmp, 0, 3, bits.data(), bi, DIB_RGB_COLORS), 0);
    bi->bmiHeader.biSize = 40;
    // A row would now need 1 MiB, while the three rows of bits hold 24 bytes.
    bi->bmiHeader.biWidth = 1 << 20;
    EXPECT_EQ(
        StretchDIBits(CreateCompatibleDC(0), 0, 0, 1, 1, 0, 0, 1, 1, bits.data(), bi, 0, SRCCOPY),
        0);
    DeleteObject(bmp);
}
