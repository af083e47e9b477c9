/*
 * Keeps a character's background picture as packed one-bit rows, lowest line first, and turns them
 * into a GDI bitmap when a view needs one. CreateBackgroundBitmap sizes the rows and makes them
 * white; the append calls or CopyFlippedBitmap then fill them, with RowsFilled marking how far
 * they have come. The GDI bitmap is a copy of the rows, so whatever changes them must also drop
 * it; RowForWriting and ShrinkToDisplayHeight both do.
 */
#include "exchange/background_layer.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/text_routines.h"
#include "font/glyph_program.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* NO_BITMAP_TEXT = " Keine Vorlage geladen";

// A memory DC holding a bitmap for the length of a copy.
class SelectedBitmap {
  public:
    explicit SelectedBitmap(HBITMAP bitmap) : dc_(CreateCompatibleDC(0)) {
        old_ = SelectObject(dc_, bitmap);
    }
    // The old object goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC. CopyFlippedBitmap relies on this when it deletes its bitmap after the inner
    // scope.
    ~SelectedBitmap() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

  private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace

std::string LayerFileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, 12);
}

BackgroundLayer::BackgroundLayer(EditRecord& record, Type1Font* font)
    : Record(&record), Font(font), BitmapDescription(NO_BITMAP_TEXT),
      ClipboardGlyph(std::make_unique<GlyphProgram>("", 0)) {}

BackgroundLayer::~BackgroundLayer() {
    // Tested before ClearBackground, which sets CacheValid to 0 and would hide the bitmap from
    // this check.
    if (CacheValid && CachedBitmap)
        DeleteObject(CachedBitmap);
    ClearBackground();
}

void BackgroundLayer::FreeScreenBitmap() {
    if (screenBitmap_)
        DeleteObject(screenBitmap_);
    screenBitmap_ = 0;
}

int BackgroundLayer::ClearBackground() {
    // Size, offsets and show flags keep their values; HasBitmap alone tells that there is no
    // picture.
    CacheValid = 0;
    FreeScreenBitmap();
    Rows.clear();
    Rows.shrink_to_fit();
    BitmapDescription = NO_BITMAP_TEXT;
    HasBitmap = 0;
    return 0;
}

int BackgroundLayer::CreateBackgroundBitmap(const std::string& path, int width, int height) {
    ClearBackground();
    if (width < 1 || height < 1 || width > MAX_LAYER_SIDE || height > MAX_LAYER_SIDE)
        return -1;
    // The limit of 8192 fits into int16_t, so the casts lose nothing. Both members are set before
    // the rows are allocated because RowBytes reads BitmapWidth: 100 pixels take 115 / 16 * 2 = 14
    // bytes.
    BitmapWidth = static_cast<int16_t>(width);
    BitmapHeight = static_cast<int16_t>(height);
    Rows.assign(RowBytes() * size_t(height), 0xFF);
    BitmapDescription = LayerFileName(path);
    HasBitmap = 1;
    RowsFilled = 0;
    return 0;
}

// y is not checked and must lie in 0..BitmapHeight - 1. Fetch the pointer anew after a call of
// ScreenBitmap: writing through an older one would leave the new bitmap stale.
uint8_t* BackgroundLayer::RowForWriting(int y) {
    if (screenBitmap_)
        FreeScreenBitmap();
    return Rows.data() + size_t(y) * RowBytes();
}

HBITMAP BackgroundLayer::ScreenBitmap() {
    // CreateBitmap reads the full size from the buffer, so the rows must really be that long. It
    // takes row 0 as the top line, which means the picture stands upside down in the returned
    // bitmap.
    if (!HasBitmap || BitmapWidth <= 0 || BitmapHeight <= 0 ||
        Rows.size() < RowBytes() * size_t(BitmapHeight))
        return 0;
    if (!screenBitmap_)
        screenBitmap_ = CreateBitmap(BitmapWidth, BitmapHeight, 1, 1, Rows.data());
    return screenBitmap_;
}

void BackgroundLayer::PutRows(int rowCount, const uint8_t* bits, int bitWidth, int byteCount,
                              int first, int step, bool copy) {
    rowCount = std::min(rowCount, BitmapHeight - RowsFilled);
    if (!HasBitmap || rowCount <= 0 || bitWidth <= 0 || byteCount < rowCount)
        return;
    const size_t stride = size_t(byteCount) / size_t(rowCount);
    // Pixels the given rows do not hold stay white.
    const int pixels = static_cast<int>(
        std::min<int64_t>(BitmapWidth, std::min<int64_t>(bitWidth, int64_t(stride) * 8)));
    const size_t whole = size_t(pixels) / 8;
    // Selects the leftover pixels of the last byte. For 13 pixels, whole is 1 and 0xFF00 >> 5
    // gives 0xF8, the five leftmost bits. For a multiple of 8 the mask is 0, and the byte after
    // the last whole one is neither read nor written.
    const uint8_t tailMask = static_cast<uint8_t>(0xFF00 >> (pixels % 8));
    for (int r = 0; r < rowCount; ++r) {
        const uint8_t* in = bits + size_t(r) * stride;
        uint8_t* out = RowForWriting(first + r * step);
        for (size_t i = 0; i < whole; ++i)
            out[i] = copy ? in[i] : static_cast<uint8_t>(~in[i]);
        if (tailMask) {
            const uint8_t v = copy ? in[whole] : static_cast<uint8_t>(~in[whole]);
            out[whole] = static_cast<uint8_t>((v & tailMask) | (out[whole] & ~tailMask));
        }
    }
    // The next append continues from here, so a reader can deliver its picture in strips.
    RowsFilled = static_cast<int16_t>(RowsFilled + rowCount);
}

void BackgroundLayer::AppendRowsDown(int rowCount, const uint8_t* bits, int bitWidth, int byteCount,
                                     bool copy) {
    PutRows(rowCount, bits, bitWidth, byteCount, RowsFilled, 1, copy);
}

void BackgroundLayer::AppendRowsUp(int rowCount, const uint8_t* bits, int bitWidth, int byteCount) {
    // With 100 rows of which 30 are filled, the next strip starts at row 69 and works down to row
    // 0.
    PutRows(rowCount, bits, bitWidth, byteCount, BitmapHeight - RowsFilled - 1, -1, true);
}

void BackgroundLayer::CopyFlippedBitmap(HBITMAP bitmap, int width, int height) {
    if (!HasBitmap)
        return;
    width = std::min<int>(width, BitmapWidth);
    height = std::min<int>(height, BitmapHeight);
    // Through a monochrome bitmap, so that a colour picture becomes black
    // and white by the copy's rules.
    HBITMAP mono = CreateBitmap(BitmapWidth, BitmapHeight, 1, 1, nullptr);
    if (!mono)
        return;
    {
        // The copy has the layer's full size, not the source's, so that its rows are as long as
        // those in Rows. Whatever the source does not cover stays white from the PatBlt.
        SelectedBitmap src(bitmap), dest(mono);
        PatBlt(dest.dc(), 0, 0, BitmapWidth, BitmapHeight, WHITENESS);
        BitBlt(dest.dc(), 0, 0, width, height, src.dc(), 0, 0, SRCCOPY);
    }
    std::vector<uint8_t> bits(Rows.size());
    GetBitmapBits(mono, LONG(bits.size()), bits.data());
    DeleteObject(mono);
    const size_t rowBytes = RowBytes();
    for (int y = 0; y < height; ++y)
        std::memcpy(RowForWriting(height - 1 - y), bits.data() + size_t(y) * rowBytes, rowBytes);
    // Counts only the copied rows; for a source lower than the layer, the rows above keep what
    // they held.
    RowsFilled = static_cast<int16_t>(height);
}

void BackgroundLayer::SendStatus(const char* text) {
    if (Record && Record->OwnerWindow)
        SendMessage(Record->OwnerWindow, UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(text));
}

namespace {

// The source pixels [first, first + count) of target pixel d when n source
// pixels become m: whole runs when shrinking, the middle pixel otherwise.
void SourceRun(int d, int m, int n, int& first, int& count) {
    if (n > m) {
        // Neighbouring runs meet without gap or overlap, so no source pixel is lost: 10 pixels
        // onto 4 give runs of 2, 3, 2 and 3, starting at 0, 2, 5 and 7. The 64-bit product avoids
        // overflow.
        first = static_cast<int>(int64_t{d} * n / m);
        count = std::max(1, static_cast<int>(int64_t{d + 1} * n / m) - first);
    } else {
        // ShrinkToDisplayHeight gets here only for the column of a picture one pixel wide; in its
        // other cases the target is smaller than the source.
        first = static_cast<int>((int64_t{2} * d + 1) * n / (2 * int64_t{m}));
        count = 1;
    }
}

// True when the bits [first, first + count) of a row are all set (white).
bool AllWhite(const uint8_t* row, int first, int count) {
    for (int x = first; x < first + count; ++x)
        if (!((row[x >> 3] >> (7 - (x & 7))) & 1))
            return false;
    return true;
}

} // namespace

int BackgroundLayer::ShrinkToDisplayHeight() {
    if (!HasBitmap || DisplayHeight <= 0 || DisplayHeight >= BitmapHeight)
        return -1;
    std::string status = LoadText(IDS_SETTING_RESOLUTION);
    SendStatus(status.c_str());
    // A tall narrow picture still keeps one column.
    int width = static_cast<int>(int64_t{BitmapWidth} * DisplayHeight / BitmapHeight);
    if (width < 1)
        width = 1;
    // A picture of 3000 by 2000 with a DisplayHeight of 800 becomes 1200 by 800.
    const int height = DisplayHeight;
    const int oldWidth = BitmapWidth, oldHeight = BitmapHeight;
    const size_t oldBytes = RowBytes(), newBytes = size_t(width + 15) / 16 * 2;
    // A target pixel is white only when every source pixel it covers is:
    // the covered rows are ANDed, then each run of columns is tested.
    std::vector<uint8_t> shrunk(newBytes * size_t(height), 0);
    std::vector<uint8_t> merged(oldBytes);
    std::vector<int> colFirst(static_cast<size_t>(width)), colCount(static_cast<size_t>(width));
    for (int c = 0; c < width; ++c)
        SourceRun(c, width, oldWidth, colFirst[size_t(c)], colCount[size_t(c)]);
    for (int r = 0; r < height; ++r) {
        int first = 0, count = 0;
        SourceRun(r, height, oldHeight, first, count);
        std::memcpy(merged.data(), Row(first), oldBytes);
        for (int y = first + 1; y < first + count; ++y) {
            const uint8_t* in = Row(y);
            for (size_t i = 0; i < oldBytes; ++i)
                merged[i] &= in[i];
        }
        uint8_t* out = shrunk.data() + size_t(r) * newBytes;
        // The target starts all black, so only white pixels need a bit set.
        for (int c = 0; c < width; ++c)
            if (AllWhite(merged.data(), colFirst[size_t(c)], colCount[size_t(c)]))
                out[c >> 3] |= static_cast<uint8_t>(0x80 >> (c & 7));
    }
    // The members change only now, because Row() works out its addresses from BitmapWidth and the
    // loop above still needed the old rows.
    FreeScreenBitmap();
    Rows = std::move(shrunk);
    BitmapWidth = static_cast<int16_t>(width);
    BitmapHeight = static_cast<int16_t>(height);
    RowsFilled = static_cast<int16_t>(height);
    SendStatus("");
    return 0;
}

void BackgroundLayer::CopyBackgroundFrom(const BackgroundLayer& other) {
    Record = other.Record;
    Font = other.Font;
    // Empties this layer before copying, so `other` must be a different layer. It also drops the
    // GDI bitmap, which ScreenBitmap makes again from the copied rows; handles are not shared
    // between layers.
    ClearBackground();
    if (other.HasBitmap) {
        Rows = other.Rows;
        HasBitmap = 1;
    }
    BitmapWidth = other.BitmapWidth;
    BitmapHeight = other.BitmapHeight;
    RowsFilled = other.RowsFilled;
    ShowBitmap = other.ShowBitmap;
    ShowTemplate = other.ShowTemplate;
    TemplateName = other.TemplateName;
    TemplateOffsetX = other.TemplateOffsetX;
    TemplateOffsetY = other.TemplateOffsetY;
    InvertBitmap = other.InvertBitmap;
    BitmapOffsetX = other.BitmapOffsetX;
    BitmapOffsetY = other.BitmapOffsetY;
    DisplayHeight = other.DisplayHeight;
    BitmapDescription = other.BitmapDescription;
}
