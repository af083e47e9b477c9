// What the picture and tracing tests share: a layer on the headless screen,
// its pixels as the picture shows them, and pictures decoded by ImageMagick.
#pragma once

#include "common/edit_record.h"
#include "exchange/background_layer.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "tests/support/pnm_fields.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tessaril_test {

// A picture of 0/1 pixels (1 black), top line first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    bool At(int x, int y) const { return ink[size_t(y) * width + x] != 0; }
    bool operator==(const Picture&) const = default;
};

// The layer's rows as the picture they hold (row 0 is the lowest line).
inline Picture LayerPicture(const BackgroundLayer& layer) {
    Picture p;
    if (!layer.HasBitmap || layer.Rows.size() < layer.RowBytes() * size_t(layer.BitmapHeight))
        return {};
    p.width = layer.BitmapWidth;
    p.height = layer.BitmapHeight;
    p.ink.resize(size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = layer.Row(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x)
            p.ink[size_t(y) * p.width + x] = !((row[x >> 3] >> (7 - (x & 7))) & 1);
    }
    return p;
}

inline bool HaveProgram(const char* name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// A PBM (P4) picture; empty when the data are not one.
inline Picture ParsePbm(const std::vector<uint8_t>& data) {
    Picture p;
    PnmFields fields(data.data(), data.size());
    if (fields.Next() != "P4")
        return p;
    int w = fields.NextInt(), h = fields.NextInt();
    const size_t at = fields.Offset();
    size_t row = size_t(w + 7) / 8;
    if (w <= 0 || h <= 0 || data.size() < at + row * h)
        return p;
    p.width = w;
    p.height = h;
    p.ink.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.ink[size_t(y) * w + x] = (data[at + y * row + x / 8] >> (7 - x % 8)) & 1;
    return p;
}

// What a shell command that writes a PBM to its output decodes.
inline Picture DecodeWith(const std::string& command) {
    std::vector<uint8_t> data;
    if (FILE* f = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            data.insert(data.end(), buf, buf + n);
        pclose(f);
    }
    return ParsePbm(data);
}

// What `convert FILE pbm:-` decodes; empty when it fails.
inline Picture ConvertToPbm(const std::string& file) {
    return DecodeWith("convert '" + file + "' pbm:-");
}

// A layer with its record on the headless screen.
struct LayerFixture {
    LayerFixture() {
        platform::UseHeadlessBackend(800, 600);
        platform::test::ClearMessageBoxRecords();
        layer = std::make_unique<BackgroundLayer>(record, nullptr);
    }
    // The last message box's text, empty when none was shown.
    static std::string LastMessage() {
        const auto& boxes = platform::test::MessageBoxRecords();
        return boxes.empty() ? std::string() : boxes.back().text;
    }
    EditRecord record;
    std::unique_ptr<BackgroundLayer> layer;
};

} // namespace tessaril_test
