#include "exchange/background_layer.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/text_routines.h"
#include "font/glyph_program.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

constexpr const char* NO_BITMAP_TEXT = " Keine Vorlage geladen";

// A memory DC holding a bitmap for the length of a copy.
class SelectedBitmap {
  public:
    explicit SelectedBitmap(HBITMAP bitmap) : dc_(CreateCompatibleDC(0)) {
        old_ = SelectObject(dc_, bitmap);
    }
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
    if (CacheValid && CachedBitmap)
        DeleteObject(CachedBitmap);
    ClearBackground();
}

int BackgroundLayer::ClearBackground() {
    CacheValid = 0;
    if (HasBitmap && LayerBitmap)
        DeleteObject(LayerBitmap);
    LayerBitmap = 0;
    BitmapDescription = NO_BITMAP_TEXT;
    HasBitmap = 0;
    return 0;
}

int BackgroundLayer::CreateBackgroundBitmap(const std::string& path, int width, int height) {
    ClearBackground();
    if (width < 1 || height < 1 || width > MAX_LAYER_SIDE || height > MAX_LAYER_SIDE)
        return -1;
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    if (!bitmap)
        return -1;
    {
        SelectedBitmap sel(bitmap);
        PatBlt(sel.dc(), 0, 0, width, height, WHITENESS);
    }
    AdoptBitmap(bitmap, path, width, height);
    RowsFilled = 0;
    return 0;
}

void BackgroundLayer::AdoptBitmap(HBITMAP bitmap, const std::string& path, int width, int height) {
    ClearBackground();
    LayerBitmap = bitmap;
    BitmapDescription = LayerFileName(path);
    BitmapWidth = static_cast<int16_t>(width);
    BitmapHeight = static_cast<int16_t>(height);
    HasBitmap = 1;
    RowsFilled = static_cast<int16_t>(height);
}

void BackgroundLayer::AppendRows(int rowCount, const uint8_t* bits, int bitWidth, int byteCount,
                                 int top, DWORD rop) {
    if (!HasBitmap || rowCount <= 0 || bitWidth <= 0)
        return;
    HBITMAP band = CreateBitmap(bitWidth, rowCount, 1, 1, nullptr);
    if (!band)
        return;
    SetBitmapBits(band, static_cast<DWORD>(byteCount), bits);
    {
        SelectedBitmap src(band), dest(LayerBitmap);
        BitBlt(dest.dc(), 0, top, BitmapWidth, rowCount, src.dc(), 0, 0, rop);
    }
    DeleteObject(band);
    RowsFilled = static_cast<int16_t>(RowsFilled + rowCount);
}

void BackgroundLayer::AppendRowsDown(int rowCount, const uint8_t* bits, int bitWidth, int byteCount,
                                     bool copy) {
    AppendRows(rowCount, bits, bitWidth, byteCount, RowsFilled, copy ? SRCCOPY : NOTSRCCOPY);
}

void BackgroundLayer::AppendRowsUp(int rowCount, const uint8_t* bits, int bitWidth, int byteCount) {
    AppendRows(rowCount, bits, bitWidth, byteCount, BitmapHeight - RowsFilled - 1, SRCCOPY);
}

void BackgroundLayer::CopyFlippedBitmap(HBITMAP bitmap, int width, int height) {
    if (!HasBitmap)
        return;
    {
        SelectedBitmap src(bitmap), dest(LayerBitmap);
        BitBlt(dest.dc(), 0, 0, width, height, src.dc(), 0, 0, SRCCOPY);
        StretchBlt(dest.dc(), 0, height - 1, width, -height, dest.dc(), 0, 0, width, height,
                   SRCCOPY);
    }
    RowsFilled = static_cast<int16_t>(height);
}

void BackgroundLayer::SendStatus(const char* text) {
    if (Record && Record->OwnerWindow)
        SendMessage(Record->OwnerWindow, UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(text));
}

int BackgroundLayer::ShrinkToDisplayHeight() {
    if (!HasBitmap || DisplayHeight <= 0 || DisplayHeight >= BitmapHeight)
        return -1;
    std::string status = LoadText(IDS_SETTING_RESOLUTION);
    SendStatus(status.c_str());
    // A tall narrow picture still keeps one column.
    int width = static_cast<int>(int64_t{BitmapWidth} * DisplayHeight / BitmapHeight);
    if (width < 1)
        width = 1;
    int height = DisplayHeight;
    HBITMAP shrunk = CreateBitmap(width, height, 1, 1, nullptr);
    int result = -1;
    if (shrunk) {
        {
            SelectedBitmap src(LayerBitmap), dest(shrunk);
            SetStretchBltMode(dest.dc(), BLACKONWHITE);
            StretchBlt(dest.dc(), 0, 0, width, height, src.dc(), 0, 0, BitmapWidth, BitmapHeight,
                       SRCCOPY);
        }
        DeleteObject(LayerBitmap);
        LayerBitmap = shrunk;
        BitmapWidth = static_cast<int16_t>(width);
        BitmapHeight = static_cast<int16_t>(height);
        RowsFilled = static_cast<int16_t>(height);
        result = 0;
    }
    SendStatus("");
    return result;
}

void BackgroundLayer::CopyBackgroundFrom(const BackgroundLayer& other) {
    Record = other.Record;
    Font = other.Font;
    if (other.HasBitmap && other.LayerBitmap) {
        HBITMAP copy = CreateBitmap(other.BitmapWidth, other.BitmapHeight, 1, 1, nullptr);
        if (copy) {
            SelectedBitmap src(other.LayerBitmap), dest(copy);
            BitBlt(dest.dc(), 0, 0, other.BitmapWidth, other.BitmapHeight, src.dc(), 0, 0, SRCCOPY);
        }
        ClearBackground();
        LayerBitmap = copy;
        HasBitmap = copy ? 1 : 0;
    } else {
        ClearBackground();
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
