// Writes the loaded character, filled black on white, as a 1-bit BMP file
// or an uncompressed TIFF file (through libtiff): the picture covers the
// font bounding box at RelBmpSize / 1000 pixels per font unit, the box's
// centre on the picture's centre.
#pragma once

#include "common/settings_record.h"

#include <cstdint>
#include <string>
#include <vector>

struct EditRecord;

// Results beyond 0 of the exporters.
constexpr int BITMAP_EXPORT_WRITE_FAILED = -1;
constexpr int BITMAP_EXPORT_TOO_LARGE = -2; // no picture of that size is made
// The longest side and the most bytes of one exported picture.
constexpr int64_t BITMAP_EXPORT_MAX_SIDE = 32767;
constexpr int64_t BITMAP_EXPORT_MAX_BYTES = int64_t{64} << 20;

// The picture's size for the scale and the box; what the export dialog shows.
struct BitmapExportSize {
    int64_t Width = 0, Height = 0;
    int64_t BmpRowBytes() const { return ((Width + 7) / 8 + 3) & ~int64_t{3}; }
    int64_t TifRowBytes() const { return (Width + 7) / 8; }
    int64_t BmpFileBytes() const { return BmpRowBytes() * Height + 62; }
    // What libtiff writes: the 8-byte header, the rows, a byte that puts the
    // directory on an even offset when needed, the directory's 13 entries
    // (StripByteCounts among them) and the two resolutions.
    int64_t TifFileBytes() const {
        const int64_t rows = TifRowBytes() * Height;
        return 8 + rows + (rows & 1) + 2 + 13 * 12 + 4 + 16;
    }
};
BitmapExportSize ComputeBitmapExportSize(double scale, const EditRecord& record);

// A 1-bit picture, top row first, rows of (Width + 7) / 8 bytes, the most
// significant bit leftmost, 1 = ink.
struct GlyphPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Bits;
    size_t RowBytes() const { return (static_cast<size_t>(Width) + 7) / 8; }
};

class BitmapExporter {
  public:
    BitmapExporter(EditRecord& record, const ExportOptionsBlock& options);
    virtual ~BitmapExporter();

    // Begins the file, which is held in memory until it is closed: 0, or
    // BITMAP_EXPORT_WRITE_FAILED.
    virtual int CreateBitmapOutput(const std::string& name);
    // Renders and writes the whole file: 0, BITMAP_EXPORT_TOO_LARGE, or
    // BITMAP_EXPORT_WRITE_FAILED.
    virtual int WriteGlyphBitmap();
    // The filled outline of the display list at the options' scale; the
    // size is set first. 0, or BITMAP_EXPORT_TOO_LARGE.
    virtual int CreateGlyphBitmap(GlyphPicture& picture);
    virtual void DrawGlyphPolygons(GlyphPicture& picture);
    virtual int WriteBitmapRows(const GlyphPicture& picture);
    // Writes the file to a temporary file beside the target and renames it
    // over the target: 0, or BITMAP_EXPORT_WRITE_FAILED (the old file is
    // then untouched).
    virtual int CloseBitmapOutput();

    double Scale = 1;
    int64_t Width = 0, Height = 0;

  protected:
    // Adds bytes to the file; false when it could not.
    bool Put(const std::vector<uint8_t>& bytes);
    // Saves Bytes safely under Name: 0, or BITMAP_EXPORT_WRITE_FAILED.
    int SaveBytes();
    EditRecord& Record;
    ExportOptionsBlock Options;
    std::string Name;
    bool Failed = false;
    bool Open = false;          // between create and close
    std::vector<uint8_t> Bytes; // the file as written so far
};

class TifExporter : public BitmapExporter {
  public:
    using BitmapExporter::BitmapExporter;
    ~TifExporter() override;
    int CreateBitmapOutput(const std::string& name) override;
    int WriteGlyphBitmap() override;
    int WriteBitmapRows(const GlyphPicture& picture) override;
    int CloseBitmapOutput() override;

    // The file in memory that libtiff writes: Bytes and a position in them.
    struct Memory {
        std::vector<uint8_t>* Bytes = nullptr;
        uint64_t At = 0;
    };

  private:
    Memory memory_;
    void* Tiff = nullptr; // TIFF*
};
