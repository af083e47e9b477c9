// The 1-bit BMP reader. Every header field is checked against the file
// before a pixel is read: files from the wild carry V4/V5 headers, top-down
// rows, pixel offsets far into the file and truncated pixel data.
#include "exchange/bitmap_readers.h"
#include "exchange/reader_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;
constexpr int BAND_PIXELS = 256000;
// The largest file worth reading: a picture of the largest side, its
// headers and palette.
constexpr size_t BMP_FILE_LIMIT = size_t{MAX_LAYER_SIDE} * (MAX_LAYER_SIDE / 8) + 65536 * 4;

} // namespace

int ReadBmpBackground(ReaderHost host, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ShowReaderMessage(host.Dialog, IDS_BMP_NOT_FOUND);
        return -1;
    }
    std::vector<uint8_t> file;
    bool tooLarge = false;
    if (!ReadWholeFile(path, file, BMP_FILE_LIMIT, &tooLarge)) {
        ShowReaderMessage(host.Dialog, tooLarge ? IDS_BMP_TOO_LARGE : IDS_BMP_INVALID);
        return -1;
    }
    const size_t size = file.size();
    if (size < FILE_HEADER_SIZE + INFO_HEADER_SIZE + 4) {
        ShowReaderMessage(host.Dialog, IDS_BMP_INVALID);
        return -1;
    }
    const uint8_t* p = file.data();
    if (p[0] != 'B' || p[1] != 'M') {
        ShowReaderMessage(host.Dialog, IDS_BMP_INVALID);
        return -11;
    }
    uint32_t offBits = LittleLong(p + 10);
    uint32_t headerSize = LittleLong(p + 14);
    // The palette follows the header, whatever its version.
    uint64_t paletteAt = uint64_t{FILE_HEADER_SIZE} + headerSize;
    if (headerSize < INFO_HEADER_SIZE || paletteAt + 8 > size) {
        ShowReaderMessage(host.Dialog, IDS_BMP_INVALID);
        return -3;
    }
    int32_t width = static_cast<int32_t>(LittleLong(p + 18));
    int32_t rawHeight = static_cast<int32_t>(LittleLong(p + 22));
    uint16_t bitCount = LittleWord(p + 28);
    uint32_t compression = LittleLong(p + 30);
    if (bitCount != 1) {
        ShowReaderMessage(host.Dialog, IDS_BMP_COLOUR);
        return -12;
    }
    if (compression != 0) {
        ShowReaderMessage(host.Dialog, IDS_BMP_COMPRESSED);
        return -13;
    }
    bool topDown = rawHeight < 0;
    int64_t height = topDown ? -int64_t{rawHeight} : rawHeight;
    if (width <= 0 || height <= 0) {
        ShowReaderMessage(host.Dialog, IDS_BMP_INVALID);
        return -3;
    }
    if (width > MAX_LAYER_SIDE || height > MAX_LAYER_SIDE) {
        ShowReaderMessage(host.Dialog, IDS_BMP_TOO_LARGE);
        return -3;
    }
    const int rowBits = (width + 31) / 32 * 32;
    const int rowBytes = rowBits / 8;
    // The rows must lie wholly inside the file, after the palette.
    if (offBits < paletteAt + 8 ||
        uint64_t{offBits} + uint64_t(rowBytes) * uint64_t(height) > size) {
        ShowReaderMessage(host.Dialog, IDS_BMP_INVALID);
        return -3;
    }
    const uint8_t* palette = p + paletteAt;
    // A file whose colour 0 is the darker one holds black as 0 already.
    bool copy = palette[1] < palette[5];

    ReadProgress progress(host.Layer, host.Dialog, IDS_BMP_READING);
    if (host.Layer.CreateBackgroundBitmap(path, width, static_cast<int>(height)) != 0) {
        ShowReaderMessage(host.Dialog, IDS_BMP_TOO_LARGE);
        return -1;
    }
    const int bandRows = std::max(1, BAND_PIXELS / width);
    const int bands = static_cast<int>((height + bandRows - 1) / bandRows);
    std::vector<uint8_t> band(static_cast<size_t>(rowBytes) * bandRows);
    const uint8_t* pixels = p + offBits;
    int done = 0;
    for (int i = 0; i < bands; ++i) {
        int rows = static_cast<int>(std::min<int64_t>(bandRows, height - done));
        // The layer fills from its lowest line: a top-down file is read from its end.
        for (int r = 0; r < rows; ++r) {
            int64_t fileRow = topDown ? height - 1 - (done + r) : done + r;
            std::copy_n(pixels + fileRow * rowBytes, rowBytes, band.data() + size_t(r) * rowBytes);
        }
        host.Layer.AppendRowsDown(rows, band.data(), rowBits, rows * rowBytes, copy);
        done += rows;
        if (!progress.Step((i + 1) * 100 / bands))
            return -1;
    }
    return 0;
}

int SniffBitmapType(owl::Window* dialog, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ShowReaderMessage(dialog, IDS_PICTURE_NOT_FOUND);
        return -99;
    }
    uint8_t head[4] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), 4)) {
        ShowReaderMessage(dialog, IDS_PICTURE_UNREADABLE);
        return -99;
    }
    if (head[0] == 'B' && head[1] == 'M')
        return 1;
    if ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M'))
        return 3;
    return -1;
}
