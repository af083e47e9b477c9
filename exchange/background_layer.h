// What a character view draws behind the glyph: the background picture read
// from a file or the clipboard as monochrome rows, with its size and the
// height and offset at which it is shown. The readers fill it; the tracer
// reads it; the views draw it through a bitmap made when they need one.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct EditRecord;
class GlyphProgram;
class Type1Font;

// The largest side of a background bitmap in pixels; the readers refuse
// larger pictures before allocating anything.
constexpr int MAX_LAYER_SIDE = 8192;

class BackgroundLayer {
  public:
    BackgroundLayer(EditRecord& record, Type1Font* font);
    virtual ~BackgroundLayer();
    BackgroundLayer(const BackgroundLayer&) = delete;
    BackgroundLayer& operator=(const BackgroundLayer&) = delete;

    EditRecord* Record;
    Type1Font* Font;
    // The picture in the monochrome layout (0 black, 1 white, most
    // significant bit leftmost, rows padded to 16 bits), its lowest line in
    // row 0. The readers write these rows; the tracer reads them.
    std::vector<uint8_t> Rows;
    uint8_t HasBitmap = 0;
    uint8_t BitmapFromFile = 1;
    uint8_t ShowBitmap = 0;
    uint8_t InvertBitmap = 0; // drawn and traced with black and white exchanged
    int16_t BitmapWidth = 0, BitmapHeight = 0;
    int16_t RowsFilled = 0;                       // rows appended since the bitmap was created
    int16_t BitmapOffsetX = 0, BitmapOffsetY = 0; // lower left corner in font units
    int16_t DisplayHeight = 800;                  // font units of the picture's full height
    std::string BitmapDescription;
    HBITMAP CachedBitmap = 0; // the view's, freed here
    uint8_t CacheValid = 0;

    // The template glyph drawn behind the character.
    uint8_t ShowTemplate = 0;
    uint8_t TemplateFromFont = 1;  // 1: the font's glyph TemplateName; 0: ClipboardGlyph
    uint8_t ClipboardTemplate = 0; // ClipboardGlyph holds a character
    std::string TemplateName;      // at most 255 characters
    std::unique_ptr<GlyphProgram> ClipboardGlyph;
    int16_t TemplateOffsetX = 0, TemplateOffsetY = 0; // font units

    // Frees the picture; 0.
    virtual int ClearBackground();
    // A white picture of the size, named after the path's file name. 0; -1
    // for a size outside 1..MAX_LAYER_SIDE (the layer is then empty).
    virtual int CreateBackgroundBitmap(const std::string& path, int width, int height);
    // Bytes per row of Rows.
    size_t RowBytes() const { return size_t(BitmapWidth + 15) / 16 * 2; }
    // Row y (0 the lowest line) for writing; the screen bitmap is made again
    // when a view next draws it.
    uint8_t* RowForWriting(int y);
    const uint8_t* Row(int y) const { return Rows.data() + size_t(y) * RowBytes(); }
    // Rows of the monochrome layout (byteCount / rowCount bytes each) placed
    // from row RowsFilled on, inverted unless `copy`.
    virtual void AppendRowsDown(int rowCount, const uint8_t* bits, int bitWidth, int byteCount,
                                bool copy);
    // The same from the last row towards row 0 (pictures that arrive top
    // line first), never inverted.
    virtual void AppendRowsUp(int rowCount, const uint8_t* bits, int bitWidth, int byteCount);
    // A bitmap of any kind whose top line is its row 0, stored lowest line
    // first by the rules of a copy to monochrome (only the background colour
    // is white).
    virtual void CopyFlippedBitmap(HBITMAP bitmap, int width, int height);
    // Reduces the picture to DisplayHeight rows (black survives), at least
    // one pixel wide. 0 shrunk; -1 not needed.
    virtual int ShrinkToDisplayHeight();
    // Takes the other layer's picture (a copy), flags and placement.
    virtual void CopyBackgroundFrom(const BackgroundLayer& other);
    // The picture as a monochrome bitmap for the views, made when first asked
    // for after a change; 0 without a picture. The layer owns it.
    HBITMAP ScreenBitmap();

  private:
    // Rows placed from row `first` on, upwards or downwards.
    void PutRows(int rowCount, const uint8_t* bits, int bitWidth, int byteCount, int first,
                 int step, bool copy);
    void FreeScreenBitmap();
    void SendStatus(const char* text);
    HBITMAP screenBitmap_ = 0;
};

// The file name and extension of a path, at most 12 characters.
std::string LayerFileName(const std::string& path);
