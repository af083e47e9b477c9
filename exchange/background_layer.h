// What a character view draws behind the glyph: the background bitmap read
// from a picture file or the clipboard, with its size and the height and
// offset at which it is shown. The readers fill it; the tracer reads it.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <string>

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
    HBITMAP LayerBitmap = 0; // monochrome (0 black, 1 white), lowest picture line in row 0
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

    // Frees the bitmap; 0.
    virtual int ClearBackground();
    // A white monochrome bitmap of the size, named after the path's file
    // name. 0; -1 for a size outside 1..MAX_LAYER_SIDE or a failed creation
    // (the layer is then empty).
    virtual int CreateBackgroundBitmap(const std::string& path, int width, int height);
    // Rows of the monochrome layout (bitWidth pixels wide, byteCount bytes)
    // placed from row RowsFilled on, inverted unless `copy`.
    virtual void AppendRowsDown(int rowCount, const uint8_t* bits, int bitWidth, int byteCount,
                                bool copy);
    // The same from the last row towards row 0 (pictures that arrive top
    // line first), never inverted.
    virtual void AppendRowsUp(int rowCount, const uint8_t* bits, int bitWidth, int byteCount);
    // A picture that arrives top line first, stored lowest line first.
    virtual void CopyFlippedBitmap(HBITMAP bitmap, int width, int height);
    // Reduces the bitmap to DisplayHeight rows (black survives), at least
    // one pixel wide. 0 shrunk; -1 not needed or the new bitmap could not be
    // made (the old one stays).
    virtual int ShrinkToDisplayHeight();
    // Takes the other layer's bitmap (a copy), flags and placement.
    virtual void CopyBackgroundFrom(const BackgroundLayer& other);

    // Takes a finished bitmap (a reader that builds its own) as the layer's.
    void AdoptBitmap(HBITMAP bitmap, const std::string& path, int width, int height);

  private:
    void AppendRows(int rowCount, const uint8_t* bits, int bitWidth, int byteCount, int top,
                    DWORD rop);
    void SendStatus(const char* text);
};

// The file name and extension of a path, at most 12 characters.
std::string LayerFileName(const std::string& path);
