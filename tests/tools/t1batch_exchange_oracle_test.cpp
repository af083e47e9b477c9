// Glyphs exported by the batch harness as pictures and Illustrator files,
// checked against FreeType: the pictures decoded by netpbm against FreeType's
// raster at the same scale, the Illustrator files imported back in place
// against FreeType's outline of every letter.
#include "tests/support/test_env.h"
#include "tests/tools/batch_tool.h"
#include "tests/tools/ft_glyphs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace tessaril_test;

namespace {

const std::string Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A raw PBM (P4) as one byte a pixel, 1 = black; empty on any other input.
Raster ReadPbm(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    Raster r;
    f >> magic >> r.Width >> r.Height;
    f.get();
    if (magic != "P4" || !f || r.Width <= 0 || r.Height <= 0)
        return {};
    const size_t pitch = size_t(r.Width + 7) / 8;
    std::vector<char> row(pitch);
    r.Pixels.resize(size_t(r.Width) * r.Height);
    for (int y = 0; y < r.Height; ++y) {
        if (!f.read(row.data(), std::streamsize(pitch)))
            return {};
        for (int x = 0; x < r.Width; ++x)
            r.Pixels[size_t(y) * r.Width + x] = (uint8_t(row[x / 8]) >> (7 - x % 8)) & 1;
    }
    return r;
}

// The font's /FontBBox as FreeType reads it.
FtBox FontBox(const fs::path& pfb) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FtBox box;
    FT_Init_FreeType(&lib);
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        box = {double(face->bbox.xMin), double(face->bbox.yMin), double(face->bbox.xMax),
               double(face->bbox.yMax)};
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return box;
}

TEST(T1BatchExchangeOracle, ExportedPicturesAreFreeTypesRasterOfTheGlyph) {
    if (std::system("command -v bmptopnm >/dev/null && command -v tifftopnm >/dev/null") != 0)
        GTEST_SKIP() << "netpbm is not installed";
    ScratchFolder dir("t1batchpictures");
    CopyUrwFont(dir, "NimbusRoman-Regular");
    const std::string glyphs[] = {"A", "R", "a", "g", "O", "ampersand", "Q", "s"};
    std::string runs;
    for (const std::string& g : glyphs)
        runs += " export=" + g + "," + g + ".bmp export=" + g + "," + g + ".tif";
    const BatchOutcome o = Batch(dir, "NimbusRoman-Regular.pfb x.pfb" + runs);
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    auto ft = FtGlyphs(dir.path() / "NimbusRoman-Regular.pfb");
    // At the export's default of 1000 ‰ a pixel is a unit; the picture is the
    // font's box, the glyph placed as the box's centre on the picture's.
    const FtBox box = FontBox(dir.path() / "NimbusRoman-Regular.pfb");
    const int w = int(std::lround(box.Width())), h = int(std::lround(box.Height()));
    for (const std::string& g : glyphs) {
        const std::vector<uint8_t> bits =
            RasterizeOutline(ft[g].Outline, 1.0, w / 2.0 - (box.Left + box.Right) / 2,
                             h / 2.0 - (box.Bottom + box.Top) / 2, w, h);
        int ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ink += (bits[size_t(y) * ((w + 7) / 8) + x / 8] >> (7 - x % 8)) & 1;
        ASSERT_GT(ink, 1000) << g;
        for (const char* ext : {".bmp", ".tif"}) {
            const fs::path picture = dir.path() / (g + ext), pbm = dir.path() / (g + ".pbm");
            const std::string decode = std::string(ext) == ".bmp" ? "bmptopnm" : "tifftopnm";
            ASSERT_EQ(std::system((decode + " '" + picture.string() +
                                   "' 2>/dev/null | ppmtopgm | pgmtopbm -threshold > '" +
                                   pbm.string() + "'")
                                      .c_str()),
                      0)
                << g << ext;
            const Raster decoded = ReadPbm(pbm);
            ASSERT_EQ(decoded.Width, w) << g << ext;
            ASSERT_EQ(decoded.Height, h) << g << ext;
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differ += decoded.At(x, y) !=
                              bool((bits[size_t(y) * ((w + 7) / 8) + x / 8] >> (7 - x % 8)) & 1);
            EXPECT_LT(differ, ink * 2 / 100) << g << ext << ": " << differ << " of " << ink;
        }
    }
}

TEST(T1BatchExchangeOracle, EveryLetterExportedAndImportedAtItsSizeComesBackWithinOneUnit) {
    ScratchFolder dir("t1batchairound");
    CopyUrwFont(dir, "NimbusSans-Regular");
    std::string runs;
    for (char c : Letters)
        runs += std::string(" export=") + c + "," + c + ".ai importkeep=" + c + ".ai," + c;
    const BatchOutcome o = Batch(dir, "NimbusSans-Regular.pfb back.pfb" + runs);
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    auto before = FtGlyphs(dir.path() / "NimbusSans-Regular.pfb");
    auto after = FtGlyphs(dir.path() / "back.pfb");
    for (char c : Letters) {
        const std::string name(1, c);
        // The export puts a unit at half a point on an A4 page, the advance
        // width centred across it (297.5 points) and the baseline 300 points
        // up; read back at two units a point, the glyph stands that far
        // from the origin.
        FtOutline expected = before[name].Outline;
        const double dx = 2 * (297.5 - 0.5 * (before[name].Advance / 2.0)), dy = 600;
        for (FT_Vector& p : expected.points) {
            p.x += FT_Pos(std::lround(dx));
            p.y += FT_Pos(dy);
        }
        const double worst = LargestPointDistance(expected, after[name].Outline);
        EXPECT_GE(worst, 0) << name << ": other points";
        EXPECT_LE(worst, 1.0) << name;
    }
}

} // namespace
