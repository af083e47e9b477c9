// The bilevel TIFF reader. libtiff decodes the strips; this file walks the
// directories to the first full-size picture, refuses what the layer cannot
// hold and hands the rows to the layer from the top of the picture down.
#include "exchange/bitmap_readers.h"
#include "exchange/reader_support.h"

#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

constexpr uint32_t MAX_STRIPS = 1024;

// libtiff reports through global handlers: while a read runs they only
// note that something went wrong, so that the reader shows its own message.
bool tiffFailed = false;
void NoteTiffError(const char*, const char*, va_list) {
    tiffFailed = true;
}
void IgnoreTiffWarning(const char*, const char*, va_list) {}

class TiffHandlers {
  public:
    TiffHandlers()
        : error_(TIFFSetErrorHandler(NoteTiffError)),
          warning_(TIFFSetWarningHandler(IgnoreTiffWarning)) {
        tiffFailed = false;
    }
    ~TiffHandlers() {
        TIFFSetErrorHandler(error_);
        TIFFSetWarningHandler(warning_);
    }

  private:
    TIFFErrorHandler error_, warning_;
};

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// The header as the file holds it: -1 .. -4 as OpenTif gives them.
int CheckTifHeader(owl::Window* dialog, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ShowReaderMessage(dialog, IDS_TIF_NOT_FOUND);
        return -1;
    }
    uint8_t head[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), 8);
    if (in.gcount() < 4) {
        ShowReaderMessage(dialog, IDS_TIF_INVALID);
        return -2;
    }
    bool little = head[0] == 'I' && head[1] == 'I';
    bool big = head[0] == 'M' && head[1] == 'M';
    if (!little && !big) {
        ShowReaderMessage(dialog, IDS_TIF_UNREADABLE);
        return -3;
    }
    int magic = little ? head[2] | head[3] << 8 : head[2] << 8 | head[3];
    if (magic != 42) {
        ShowReaderMessage(dialog, IDS_TIF_NOT_TIFF);
        return -4;
    }
    return 0;
}

bool IsReducedImage(TIFF* tif) {
    uint32_t subfile = 0;
    uint16_t oldSubfile = 0;
    if (TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &subfile) && (subfile & FILETYPE_REDUCEDIMAGE))
        return true;
    return TIFFGetField(tif, TIFFTAG_OSUBFILETYPE, &oldSubfile) &&
           oldSubfile == OFILETYPE_REDUCEDIMAGE;
}

// A refusal that shows no message: a file of thumbnails only.
constexpr UINT NO_FULL_SIZE_PICTURE = ~UINT{0};

// Moves to the first directory that is not a thumbnail; the message id of
// the refusal (NO_FULL_SIZE_PICTURE for none), or 0.
UINT FindFullSizeDirectory(TIFF* tif) {
    std::set<uint64_t> seen;
    for (;;) {
        if (!seen.insert(TIFFCurrentDirOffset(tif)).second)
            return IDS_TIF_INVALID; // the chain comes back on itself
        if (!IsReducedImage(tif))
            return 0;
        if (TIFFLastDirectory(tif))
            return NO_FULL_SIZE_PICTURE;
        if (!TIFFReadDirectory(tif))
            return IDS_TIF_INVALID;
    }
}

UINT CheckTifTags(TIFF* tif, uint32_t& width, uint32_t& height, bool& invert) {
    uint16_t compression = COMPRESSION_NONE, bits = 1, samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (compression != COMPRESSION_NONE && compression != COMPRESSION_CCITTRLE &&
        compression != COMPRESSION_LZW && compression != COMPRESSION_PACKBITS)
        return IDS_TIF_COMPRESSION;
    if (bits != 1 || samples != 1)
        return IDS_TIF_COLOUR;
    if (TIFFIsTiled(tif))
        return IDS_TIF_TILED;
    if (TIFFNumberOfStrips(tif) > MAX_STRIPS)
        return IDS_TIF_TOO_LARGE;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
        return IDS_TIF_NOT_TIFF;
    if (width > MAX_LAYER_SIDE || height > MAX_LAYER_SIDE)
        return IDS_TIF_TOO_LARGE;
    // Photometric 0 keeps white as 0; the layer keeps white as 1.
    invert = photometric == PHOTOMETRIC_MINISWHITE;
    return 0;
}

} // namespace

int ReadTifBackground(ReaderHost host, const std::string& path) {
    if (CheckTifHeader(host.Dialog, path) != 0)
        return -1;
    TiffHandlers handlers;
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path.c_str(), "rm"));
    if (!tif) {
        ShowReaderMessage(host.Dialog, IDS_TIF_INVALID);
        return -1;
    }
    uint32_t width = 0, height = 0;
    bool invert = false;
    UINT refused = FindFullSizeDirectory(tif.get());
    if (!refused)
        refused = CheckTifTags(tif.get(), width, height, invert);
    if (refused) {
        if (refused != NO_FULL_SIZE_PICTURE)
            ShowReaderMessage(host.Dialog, refused);
        return -1;
    }
    tmsize_t scanline = TIFFScanlineSize(tif.get());
    const size_t rowLength = (width + 7) / 8;
    if (scanline < static_cast<tmsize_t>(rowLength)) {
        ShowReaderMessage(host.Dialog, IDS_TIF_INVALID);
        return -1;
    }
    std::vector<uint8_t> row(static_cast<size_t>(scanline));
    ReadProgress progress(host.Layer, host.Dialog, IDS_TIF_READING);
    if (host.Layer.CreateBackgroundBitmap(path, static_cast<int>(width),
                                          static_cast<int>(height)) != 0) {
        ShowReaderMessage(host.Dialog, IDS_TIF_TOO_LARGE);
        return -1;
    }
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif.get(), row.data(), y, 0) < 0 || tiffFailed) {
            // A damaged strip is not shown as a blank picture.
            host.Layer.ClearBackground();
            ShowReaderMessage(host.Dialog, IDS_TIF_DAMAGED);
            return -1;
        }
        if (invert)
            for (size_t i = 0; i < rowLength; ++i)
                row[i] = static_cast<uint8_t>(~row[i]);
        host.Layer.AppendRowsUp(1, row.data(), static_cast<int>(width),
                                static_cast<int>(rowLength));
        if (!progress.Step(static_cast<int>(uint64_t{y + 1} * 100 / height))) {
            host.Layer.ClearBackground();
            return -1;
        }
    }
    return 0;
}
