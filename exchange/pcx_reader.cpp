// The PCX reader: 2, 16 and 256 colours, run-length encoded, decoded line by
// line into the layer's monochrome rows (a colour other than pure white is
// ink). The header is validated before anything is allocated and the
// decoder stops at the end of the file.
#include "exchange/bitmap_readers.h"
#include "exchange/reader_support.h"

#include <algorithm>
#include <cstring>

const char* const PCX_CANNOT_OPEN = "Cannot open file.                ";
const char* const PCX_READ_ERROR = "Error reading file.         ";
const char* const PCX_NOT_PCX = "File is not a valid PCX file.     ";
const char* const PCX_TRUE_COLOUR = "True Color (24-bit) PCX files are not supported.          ";
const char* const PCX_NO_BITMAP = "Cannot create Windows bitmap.             ";
const char* const PCX_ABORTED = "Execution aborted.           ";

namespace {

constexpr size_t PCX_HEADER_SIZE = 128;
constexpr size_t PCX_FILE_LIMIT = size_t{1} << 30;

enum class PcxKind { Mono, Planar16, Indexed256 };

struct PcxHeader {
    int bitsPerPixel = 0, planes = 0;
    int width = 0, height = 0;
    int bytesPerLine = 0;
    const uint8_t* colourMap = nullptr; // 16 RGB triples
};

// Run-length decoding of one line after another, stopping at the end of
// the data.
class PcxLineReader {
  public:
    PcxLineReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // False when the file ends before the line is complete.
    bool ReadLine(uint8_t* line, size_t length) {
        size_t filled = 0;
        while (filled < length) {
            if (pos_ >= size_)
                return false;
            uint8_t b = data_[pos_++];
            size_t count = 1;
            if (b >= 192) {
                count = b - 192u;
                if (pos_ >= size_)
                    return false;
                b = data_[pos_++];
            }
            // A run that reaches past the line is cut there.
            count = std::min(count, length - filled);
            std::memset(line + filled, b, count);
            filled += count;
        }
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Marks the pixels of one layer row black or white, the leftmost in the
// most significant bit; `white` tells a pixel's colour from its index.
template <class IsWhite> void PutLayerPixels(uint8_t* out, int width, IsWhite white) {
    for (int x = 0; x < width; x += 8) {
        uint8_t bits = 0xFF;
        for (int i = 0; i < 8 && x + i < width; ++i)
            if (!white(x + i))
                bits = static_cast<uint8_t>(bits & ~(0x80 >> i));
        out[x >> 3] = bits;
    }
}

std::string DepthText(int bitsPerPixel, int planes) {
    if (bitsPerPixel == 8 && planes == 3)
        return PCX_TRUE_COLOUR;
    return "PCX files of " + std::to_string(bitsPerPixel) + " bits per pixel in " +
           std::to_string(planes) + " planes are not supported.";
}

// The header's fields, or the message that refuses them.
const char* ParsePcxHeader(const std::vector<uint8_t>& file, PcxHeader& h, PcxKind& kind,
                           std::string& depthMessage) {
    if (file.size() < PCX_HEADER_SIZE)
        return PCX_READ_ERROR;
    const uint8_t* p = file.data();
    if (p[0] != 10)
        return PCX_NOT_PCX;
    h.bitsPerPixel = p[3];
    h.planes = p[65];
    int xMin = LittleWord(p + 4), yMin = LittleWord(p + 6);
    int xMax = LittleWord(p + 8), yMax = LittleWord(p + 10);
    h.bytesPerLine = LittleWord(p + 66);
    h.colourMap = p + 16;
    if (h.bitsPerPixel == 8 && h.planes == 1)
        kind = PcxKind::Indexed256;
    else if (h.bitsPerPixel == 1 && h.planes == 4)
        kind = PcxKind::Planar16;
    else if (h.bitsPerPixel == 1 && h.planes == 1)
        kind = PcxKind::Mono;
    else {
        depthMessage = DepthText(h.bitsPerPixel, h.planes);
        return depthMessage.c_str();
    }
    if (xMax < xMin || yMax < yMin)
        return PCX_NOT_PCX;
    h.width = xMax - xMin + 1;
    h.height = yMax - yMin + 1;
    if (h.width > MAX_LAYER_SIDE || h.height > MAX_LAYER_SIDE)
        return PCX_NO_BITMAP;
    int needed = kind == PcxKind::Indexed256 ? h.width : (h.width + 7) / 8;
    if (h.bytesPerLine < needed)
        return PCX_NOT_PCX;
    return nullptr;
}

} // namespace

int ReadPcxBackground(ReaderHost host, const std::string& path) {
    std::vector<uint8_t> file;
    bool tooLarge = false;
    if (!ReadWholeFile(path, file, PCX_FILE_LIMIT, &tooLarge)) {
        ShowReaderText(host.Dialog, tooLarge ? PCX_READ_ERROR : PCX_CANNOT_OPEN);
        return -1;
    }
    PcxHeader h;
    PcxKind kind = PcxKind::Mono;
    std::string depthMessage;
    if (const char* refused = ParsePcxHeader(file, h, kind, depthMessage)) {
        ShowReaderText(host.Dialog, refused);
        return -1;
    }
    // Only pure white is paper in a picture of colours.
    bool whiteIndex[256] = {};
    if (kind == PcxKind::Planar16) {
        for (int c = 0; c < 16; ++c)
            whiteIndex[c] = h.colourMap[3 * c] == 255 && h.colourMap[3 * c + 1] == 255 &&
                            h.colourMap[3 * c + 2] == 255;
    } else if (kind == PcxKind::Indexed256) {
        // The palette follows the marker 12 at 769 bytes before the end; a
        // file without it keeps a grey ramp.
        const size_t at = file.size() >= PCX_HEADER_SIZE + 769 ? file.size() - 769 : 0;
        const bool marked = at != 0 && file[at] == 12;
        for (int c = 0; c < 256; ++c)
            whiteIndex[c] = marked ? file[at + 1 + 3 * c] == 255 && file[at + 2 + 3 * c] == 255 &&
                                         file[at + 3 + 3 * c] == 255
                                   : c == 255;
    }
    const int lineBytes = h.planes * h.bytesPerLine;
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    PcxLineReader reader(file.data() + PCX_HEADER_SIZE, file.size() - PCX_HEADER_SIZE);
    BackgroundLayer& layer = host.Layer;
    ReadProgress progress(layer, host.Dialog, IDS_PCX_READING);
    if (layer.CreateBackgroundBitmap(path, h.width, h.height) != 0) {
        ShowReaderText(host.Dialog, PCX_NO_BITMAP);
        return -1;
    }
    const size_t monoBytes = std::min<size_t>(layer.RowBytes(), size_t(h.bytesPerLine));
    for (int i = 0; i < h.height; ++i) {
        if (!reader.ReadLine(line.data(), line.size())) {
            layer.ClearBackground();
            ShowReaderText(host.Dialog, PCX_READ_ERROR);
            return -1;
        }
        // Lines arrive top first; the layer keeps the lowest line in row 0.
        uint8_t* out = layer.RowForWriting(h.height - 1 - i);
        const uint8_t* in = line.data();
        if (kind == PcxKind::Mono) {
            std::copy_n(in, monoBytes, out); // a bit 1 is white, as in the layer
        } else if (kind == PcxKind::Planar16) {
            const int bpl = h.bytesPerLine;
            PutLayerPixels(out, h.width, [&](int x) {
                const int byte = x / 8, bit = 7 - x % 8;
                int index = 0;
                for (int p = 0; p < 4; ++p)
                    index |= ((in[p * bpl + byte] >> bit) & 1) << p;
                return whiteIndex[index];
            });
        } else {
            PutLayerPixels(out, h.width, [&](int x) { return whiteIndex[in[x]]; });
        }
        int percent = h.height > 1 ? i * 100 / (h.height - 1) : 100;
        if (!progress.Step(percent))
            return -1; // a Cancel is silent
    }
    layer.RowsFilled = static_cast<int16_t>(h.height);
    return 0;
}
