/*
 * Draws the glyph in the display list as a black and white picture the size of the scaled font box
 * and writes it as BMP or, through libtiff, as TIFF. The order is CreateBitmapOutput,
 * WriteGlyphBitmap, CloseBitmapOutput. Both formats collect the whole file in Bytes, and the disk
 * is touched only on closing, when no step has set Failed. CreateGlyphBitmap sets Scale, Width and
 * Height, which the drawing and the writers then read. In the picture a 1 bit is ink; the writers
 * invert it, since in both files 0 is black.
 */
#include "exchange/bitmap_export.h"

#include "common/edit_record.h"
#include "font/file_io.h"
#include "outline/display_list.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Low byte first, as BMP requires: Put32 of 62 appends 3E 00 00 00.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool SizeAllowed(int64_t w, int64_t h) {
    // The sides are tested first, so the byte count is only worked out from bounded values.
    return w >= 1 && h >= 1 && w <= BITMAP_EXPORT_MAX_SIDE && h <= BITMAP_EXPORT_MAX_SIDE &&
           (w + 7) / 8 * h <= BITMAP_EXPORT_MAX_BYTES;
}

// One side of a contour in picture coordinates, stored with y0 < y1. dir keeps the direction it
// was drawn in: 1 down the picture, -1 up.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

} // namespace

BitmapExportSize ComputeBitmapExportSize(double scale, const EditRecord& record) {
    const BoxI16& box = record.FontBBox;
    BitmapExportSize size;
    // A box from -100 to 900 at scale 0.5 gives 500 pixels. Swapped corners give the same size; an
    // empty box gives 0, which SizeAllowed refuses.
    size.Width = std::llround(scale * std::abs(double(box.right) - box.left));
    size.Height = std::llround(scale * std::abs(double(box.top) - box.bottom));
    return size;
}

BitmapExporter::BitmapExporter(EditRecord& record, const ExportOptionsBlock& options)
    : Record(record), Options(options) {}

BitmapExporter::~BitmapExporter() = default;

int BitmapExporter::CreateBitmapOutput(const std::string& name) {
    Name = name;
    Bytes.clear();
    Open = true;
    return 0;
}

bool BitmapExporter::Put(const std::vector<uint8_t>& bytes) {
    if (!Open || Failed)
        return false;
    Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
    return true;
}

int BitmapExporter::SaveBytes() {
    if (!Open)
        return BITMAP_EXPORT_WRITE_FAILED;
    // Cleared before saving, so a second close reports failure and does not write the file again.
    Open = false;
    // The old file stays whole until the new one is written.
    if (Failed || SaveFileSafely(Name, Bytes) != FILE_OK)
        return BITMAP_EXPORT_WRITE_FAILED;
    return 0;
}

int BitmapExporter::CloseBitmapOutput() {
    return SaveBytes();
}

int BitmapExporter::CreateGlyphBitmap(GlyphPicture& picture) {
    // RelBmpSize is the number of pixels for 1000 font units; 500 gives a scale of 0.5.
    Scale = Options.RelBmpSize / 1000.0;
    BitmapExportSize size = ComputeBitmapExportSize(Scale, Record);
    Width = size.Width;
    Height = size.Height;
    if (!SizeAllowed(size.Width, size.Height))
        return BITMAP_EXPORT_TOO_LARGE;
    picture.Width = static_cast<int>(size.Width);
    picture.Height = static_cast<int>(size.Height);
    picture.Bits.assign(picture.RowBytes() * picture.Height, 0);
    DrawGlyphPolygons(picture);
    return 0;
}

void BitmapExporter::DrawGlyphPolygons(GlyphPicture& picture) {
    // Display-list points are eighths of a unit, already through the font
    // matrix; scale pixels per unit, the box's centre on the picture's.
    const BoxI16& box = Record.FontBBox;
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    const double w = picture.Width, h = picture.Height;
    // With a box from -100 to 900, scale 0.5 and 500 pixels, the point 7200 is 900 units and maps
    // to (900 - 400) * 0.5 + 250 = 500, the right edge. mapY subtracts because picture rows count
    // downwards.
    auto mapX = [&](int16_t x) { return (x / 8.0 - cx) * Scale + w / 2; };
    auto mapY = [&](int16_t y) { return h / 2 - (y / 8.0 - cy) * Scale; };
    std::vector<Edge> edges;
    std::vector<std::pair<double, double>> contour;
    auto closeContour = [&] {
        // Every contour is closed, whether or not its path ends at its start.
        for (size_t i = 0; contour.size() > 1 && i < contour.size(); ++i) {
            // The modulo joins the last point to the first. Horizontal sides are left out: they
            // cross no sampling line and would make the slope division below divide by zero.
            auto a = contour[i], b = contour[(i + 1) % contour.size()];
            if (a.second != b.second)
                edges.push_back(a.second < b.second
                                    ? Edge{a.first, a.second, b.first, b.second, 1}
                                    : Edge{b.first, b.second, a.first, a.second, -1});
        }
        contour.clear();
    };
    std::vector<PointI16> points;
    for (DisplayItem* item : Record.DisplayList) {
        int kind = ITEM_POINTS_NONE;
        item->QueryItemPoints(kind, points);
        if (kind == ITEM_POINTS_OUTLINE)
            for (const PointI16& p : points)
                contour.emplace_back(mapX(p.x), mapY(p.y));
        else if (kind == ITEM_POINTS_CONTOUR_END)
            closeContour();
    }
    // Takes in a last contour that no end item followed.
    closeContour();
    // Non-zero winding, sampled at the pixel centres.
    std::vector<std::pair<double, int>> crossings;
    const size_t rowBytes = picture.RowBytes();
    for (int row = 0; row < picture.Height; ++row) {
        const double y = row + 0.5;
        crossings.clear();
        // The lower end is excluded so that a corner lying exactly on the sampling line counts
        // once: of the edges 3 to 10.5 and 10.5 to 20, only the second is hit at 10.5.
        for (const Edge& e : edges)
            if (y >= e.y0 && y < e.y1)
                crossings.emplace_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            // The sum holds for the span up to the next crossing. Two nested contours of the same
            // direction give 1, 2, 1, 0 and are filled throughout; opposite directions give 1, 0,
            // 1, 0 and leave a hole.
            winding += crossings[k].second;
            if (winding == 0)
                continue;
            // Takes the pixels whose centre lies in the span, start included and end excluded: 2.5
            // to 5.5 fills pixels 2, 3 and 4. Spans that meet therefore neither overlap nor leave
            // a gap. The clamping cuts off outlines that reach beyond the box.
            double from = std::max(0.0, std::ceil(crossings[k].first - 0.5));
            double to = std::min(w, std::ceil(crossings[k + 1].first - 0.5));
            for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x)
                picture.Bits[size_t(row) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
}

int BitmapExporter::WriteGlyphBitmap() {
    GlyphPicture picture;
    // Drawn before the header is built, because the header needs Width and Height.
    if (int made = CreateGlyphBitmap(picture); made != 0)
        return made;
    BitmapExportSize size{Width, Height};
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    Put32(header, static_cast<uint32_t>(size.BmpFileBytes()));
    Put32(header, 0);
    // Offset of the pixels: 14 bytes of file header, 40 of info header and 8 for the two colours.
    Put32(header, 62);
    Put32(header, 40);
    Put32(header, static_cast<uint32_t>(Width));
    Put32(header, static_cast<uint32_t>(Height));
    Put16(header, 1);
    Put16(header, 1);
    // The rest of the info header; the two equal values are pixels per metre, about 300 per inch.
    for (uint32_t v : {0u, 0u, 11808u, 11808u, 0u, 0u})
        Put32(header, v);
    Put32(header, 0x00000000); // colour 0: black
    Put32(header, 0x00FFFFFF); // colour 1: white
    if (!Put(header))
        return BITMAP_EXPORT_WRITE_FAILED;
    return WriteBitmapRows(picture);
}

int BitmapExporter::WriteBitmapRows(const GlyphPicture& picture) {
    // Bottom-up rows of whole 32-bit words; a 0 bit is black.
    const size_t rowBytes = picture.RowBytes();
    std::vector<uint8_t> row(static_cast<size_t>(BitmapExportSize{Width, Height}.BmpRowBytes()));
    for (int y = picture.Height - 1; y >= 0; --y) {
        // Bytes beyond the picture's own row keep this value, so the padding is white.
        std::fill(row.begin(), row.end(), 0xFF);
        for (size_t k = 0; k < rowBytes; ++k)
            row[k] = static_cast<uint8_t>(~picture.Bits[size_t(y) * rowBytes + k]);
        if (!Put(row))
            return BITMAP_EXPORT_WRITE_FAILED;
    }
    return 0;
}

// --- TIFF ---

namespace {

using TiffMemory = TifExporter::Memory;

tmsize_t TiffMemoryRead(thandle_t h, void* buffer, tmsize_t size) {
    auto* m = static_cast<TiffMemory*>(h);
    // A seek may have gone past the end; this check also keeps the subtraction below from
    // wrapping.
    if (size < 0 || m->At >= m->Bytes->size())
        return 0;
    const size_t n = std::min<uint64_t>(uint64_t(size), m->Bytes->size() - m->At);
    std::memcpy(buffer, m->Bytes->data() + m->At, n);
    m->At += n;
    return tmsize_t(n);
}

tmsize_t TiffMemoryWrite(thandle_t h, void* buffer, tmsize_t size) {
    auto* m = static_cast<TiffMemory*>(h);
    // Caps the growth of the buffer; -1 makes the write fail in libtiff.
    if (size < 0 || m->At + uint64_t(size) > uint64_t(BITMAP_EXPORT_MAX_BYTES) * 2)
        return -1;
    // Grows only when writing past the end. libtiff also goes back to patch offsets in bytes
    // already written, and those are overwritten in place.
    if (m->At + uint64_t(size) > m->Bytes->size())
        m->Bytes->resize(size_t(m->At + uint64_t(size)));
    std::memcpy(m->Bytes->data() + m->At, buffer, size_t(size));
    m->At += uint64_t(size);
    return size;
}

toff_t TiffMemorySeek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(h);
    uint64_t base = whence == SEEK_CUR ? m->At : whence == SEEK_END ? m->Bytes->size() : 0;
    // offset is unsigned, but a negative step still works by wrapping: from 100, a step of -20
    // ends at 80.
    m->At = base + offset;
    return m->At;
}

int TiffMemoryClose(thandle_t) {
    // Nothing is released here: Bytes belongs to the exporter and is saved after TIFFClose.
    return 0;
}

toff_t TiffMemorySize(thandle_t h) {
    return static_cast<TiffMemory*>(h)->Bytes->size();
}

int TiffMemoryMap(thandle_t, void**, toff_t*) {
    // 0 means that no mapping is available, so libtiff uses the read function.
    return 0;
}

void TiffMemoryUnmap(thandle_t, void*, toff_t) {}

} // namespace

TifExporter::~TifExporter() {
    // Reached with an open handle when the output was never closed; the TIFF is then finished in
    // memory only and not saved.
    if (Tiff)
        TIFFClose(static_cast<TIFF*>(Tiff));
}

int TifExporter::CreateBitmapOutput(const std::string& name) {
    BitmapExporter::CreateBitmapOutput(name);
    // Must be ready before the open call, which already writes the TIFF header through it. The "l"
    // in the mode asks for little-endian order.
    memory_ = Memory{&Bytes, 0};
    Tiff = TIFFClientOpen(name.c_str(), "wl", &memory_, TiffMemoryRead, TiffMemoryWrite,
                          TiffMemorySeek, TiffMemoryClose, TiffMemorySize, TiffMemoryMap,
                          TiffMemoryUnmap);
    return Tiff ? 0 : BITMAP_EXPORT_WRITE_FAILED;
}

int TifExporter::WriteGlyphBitmap() {
    GlyphPicture picture;
    if (int made = CreateGlyphBitmap(picture); made != 0)
        return made;
    TIFF* t = static_cast<TIFF*>(Tiff);
    if (!t)
        return BITMAP_EXPORT_WRITE_FAILED;
    // TIFFSetField is variadic and reads each value by the type its tag expects, hence the
    // uint32_t casts and the double resolutions. The whole picture forms one strip.
    bool set = TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0) &&
               TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(Width)) &&
               TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(Height)) &&
               TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1) &&
               TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
               TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
               TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1) &&
               TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(Height)) &&
               TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0) &&
               TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0) &&
               TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (!set)
        return BITMAP_EXPORT_WRITE_FAILED;
    return WriteBitmapRows(picture);
}

int TifExporter::WriteBitmapRows(const GlyphPicture& picture) {
    // Top row first; a 0 bit is black.
    TIFF* t = static_cast<TIFF*>(Tiff);
    const size_t rowBytes = picture.RowBytes();
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < picture.Height; ++y) {
        for (size_t k = 0; k < rowBytes; ++k)
            row[k] = static_cast<uint8_t>(~picture.Bits[size_t(y) * rowBytes + k]);
        if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0) {
            // Makes SaveBytes refuse on closing, so an incomplete picture does not replace an
            // existing file.
            Failed = true;
            return BITMAP_EXPORT_WRITE_FAILED;
        }
    }
    return 0;
}

int TifExporter::CloseBitmapOutput() {
    TIFF* t = static_cast<TIFF*>(Tiff);
    if (!t)
        return BITMAP_EXPORT_WRITE_FAILED;
    // Cleared first, so that neither the destructor nor a second call closes the handle again.
    Tiff = nullptr;
    // Flushed separately because TIFFClose returns no result and a failed write would go
    // unnoticed. Saving comes after the close, when Bytes is complete.
    if (TIFFFlush(t) != 1)
        Failed = true;
    TIFFClose(t);
    return SaveBytes();
}
