// The PCX reader: 2, 16 and 256 colours, run-length encoded, decoded into a
// bottom-up device-independent bitmap that becomes the layer's (colour)
// bitmap. The header is validated before anything is allocated and the
// decoder stops at the end of the file.
#include "exchange/bitmap_readers.h"
#include "exchange/reader_support.h"

#include "platform/gdi.h"
#include "platform/user.h"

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
// The decoded picture may not take more than this.
constexpr uint64_t PCX_DIB_LIMIT = uint64_t{256} << 20;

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

// Four planes of one line into 4-bit pixels, the leftmost in the high half.
void UnpackPcxPlanes(const uint8_t* line, int bytesPerLine, int width, uint8_t* row) {
    for (int x = 0; x < width; ++x) {
        int byte = x / 8, bit = 7 - x % 8;
        int index = 0;
        for (int p = 0; p < 4; ++p)
            index |= ((line[p * bytesPerLine + byte] >> bit) & 1) << p;
        if (x % 2 == 0)
            row[x / 2] = static_cast<uint8_t>(index << 4);
        else
            row[x / 2] |= static_cast<uint8_t>(index);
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
    const int lineBytes = h.planes * h.bytesPerLine;
    const uint64_t rowSize = kind == PcxKind::Planar16 ? (uint64_t(h.width + 1) / 2 + 3) / 4 * 4
                                                       : (uint64_t(h.bytesPerLine) + 3) / 4 * 4;
    const uint64_t dibSize = rowSize * uint64_t(h.height);
    if (dibSize > PCX_DIB_LIMIT) {
        ShowReaderText(host.Dialog, PCX_NO_BITMAP);
        return -1;
    }
    std::vector<uint8_t> dib(static_cast<size_t>(dibSize));
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    std::vector<uint8_t> packed(static_cast<size_t>(rowSize));
    PcxLineReader reader(file.data() + PCX_HEADER_SIZE, file.size() - PCX_HEADER_SIZE);
    {
        ReadProgress progress(host.Layer, host.Dialog, IDS_PCX_READING);
        for (int i = 0; i < h.height; ++i) {
            if (!reader.ReadLine(line.data(), line.size())) {
                ShowReaderText(host.Dialog, PCX_READ_ERROR);
                return -1;
            }
            const uint8_t* row = line.data();
            size_t take = std::min<size_t>(rowSize, line.size());
            if (kind == PcxKind::Planar16) {
                std::fill(packed.begin(), packed.end(), 0);
                UnpackPcxPlanes(line.data(), h.bytesPerLine, h.width, packed.data());
                row = packed.data();
                take = static_cast<size_t>(rowSize);
            }
            // Lines arrive top first; the DIB is bottom-up, so the lowest
            // line lands in the bitmap's row 0 as the layer keeps it.
            std::copy_n(row, take, dib.data() + size_t(i) * rowSize);
            int percent = h.height > 1 ? i * 100 / (h.height - 1) : 100;
            if (!progress.Step(percent))
                return -1; // a Cancel is silent
        }
    }

    std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    info->bmiHeader = BITMAPINFOHEADER{};
    info->bmiHeader.biWidth = h.width;
    info->bmiHeader.biHeight = h.height;
    RGBQUAD* colours = info->bmiColors;
    if (kind == PcxKind::Mono) {
        info->bmiHeader.biBitCount = 1;
        info->bmiHeader.biClrUsed = 2;
        colours[0] = RGBQUAD{};
        colours[1].rgbBlue = colours[1].rgbGreen = colours[1].rgbRed = 255;
    } else if (kind == PcxKind::Planar16) {
        info->bmiHeader.biBitCount = 4;
        info->bmiHeader.biClrUsed = 16;
        for (int c = 0; c < 16; ++c) {
            colours[c].rgbRed = h.colourMap[3 * c];
            colours[c].rgbGreen = h.colourMap[3 * c + 1];
            colours[c].rgbBlue = h.colourMap[3 * c + 2];
        }
    } else {
        info->bmiHeader.biBitCount = 8;
        info->bmiHeader.biClrUsed = 256;
        // The palette follows the marker 12 at 769 bytes before the end; a
        // file without it keeps a grey ramp.
        const size_t at = file.size() >= PCX_HEADER_SIZE + 769 ? file.size() - 769 : 0;
        bool marked = at != 0 && file[at] == 12;
        for (int c = 0; c < 256; ++c) {
            const uint8_t* t = marked ? &file[at + 1 + 3 * c] : nullptr;
            colours[c].rgbRed = t ? t[0] : static_cast<BYTE>(c);
            colours[c].rgbGreen = t ? t[1] : static_cast<BYTE>(c);
            colours[c].rgbBlue = t ? t[2] : static_cast<BYTE>(c);
        }
    }
    HDC screen = GetDC(0);
    HBITMAP bitmap =
        CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib.data(), info, DIB_RGB_COLORS);
    ReleaseDC(0, screen);
    if (!bitmap) {
        ShowReaderText(host.Dialog, PCX_NO_BITMAP);
        return -1;
    }
    host.Layer.AdoptBitmap(bitmap, path, h.width, h.height);
    return 0;
}
