// Reading back printed PDF files with poppler's tools: the text, the page
// size, and a page rendered as a black-and-white raster.
#pragma once

#include "tests/support/shell_command.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pdf_pages {

// What the shell command writes to its standard output.
inline std::string Run(const std::string& command) {
    return tessaril_test::CommandOutput(command);
}

inline bool ToolsPresent() {
    return std::system("command -v pdftoppm >/dev/null && command -v pdftotext >/dev/null") == 0;
}

inline std::string Text(const std::string& pdf) {
    return Run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

inline std::string Info(const std::string& pdf) {
    return Run("pdfinfo '" + pdf + "' 2>/dev/null");
}

// One page at `dpi` (1-based page number), black pixels set.
struct Raster {
    int width = 0, height = 0;
    std::vector<bool> black;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               black[static_cast<size_t>(y) * width + x];
    }
    long Ink() const {
        long n = 0;
        for (bool b : black)
            n += b;
        return n;
    }
};

inline Raster Render(const std::string& pdf, int page = 1, int dpi = 300) {
    std::string pbm =
        Run("pdftoppm -r " + std::to_string(dpi) + " -mono -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " '" + pdf + "' 2>/dev/null");
    Raster r;
    std::istringstream in(pbm);
    std::string magic;
    in >> magic >> r.width >> r.height;
    in.get();
    if (magic != "P4" || r.width <= 0 || r.height <= 0)
        return Raster{};
    std::string bits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t stride = (static_cast<size_t>(r.width) + 7) / 8;
    if (bits.size() < stride * r.height)
        return Raster{};
    r.black.resize(static_cast<size_t>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            r.black[static_cast<size_t>(y) * r.width + x] =
                (static_cast<unsigned char>(bits[y * stride + x / 8]) >> (7 - x % 8)) & 1;
    return r;
}

// Centres of the vertical runs of black of length [minimum, maximum] in column x.
inline std::vector<double> VerticalRuns(const Raster& r, int x, int minimum, int maximum) {
    std::vector<double> centres;
    for (int y = 0; y < r.height;) {
        if (!r.At(x, y)) {
            ++y;
            continue;
        }
        int start = y;
        while (r.At(x, y))
            ++y;
        if (y - start >= minimum && y - start <= maximum)
            centres.push_back((start + y - 1) / 2.0);
    }
    return centres;
}

// Centres of the horizontal runs of black in row y, in order.
inline std::vector<double> HorizontalRuns(const Raster& r, int y, int maximum) {
    std::vector<double> centres;
    for (int x = 0; x < r.width;) {
        if (!r.At(x, y)) {
            ++x;
            continue;
        }
        int start = x;
        while (r.At(x, y))
            ++x;
        if (x - start <= maximum)
            centres.push_back((start + x - 1) / 2.0);
    }
    return centres;
}

} // namespace pdf_pages
