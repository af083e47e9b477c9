// The glyph engines through the batch harness on real fonts, each result
// checked against FreeType's reading of the font before the run: expand,
// make outline, small caps, transform, decomposition and composite widths.
#include "tests/support/test_env.h"
#include "tests/tools/batch_tool.h"
#include "tests/tools/ft_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace tessaril_test;

namespace {

const char* const TestFonts[] = {"NimbusSans-Regular", "NimbusRoman-Regular"};

bool HasContours(const FtGlyph& g) {
    return !g.Outline.ends.empty();
}

// The box of both outlines together.
FtBox Frame(const FtOutline& a, const FtOutline& b) {
    FtBox x = BoxOf(a), y = BoxOf(b);
    return {std::min(x.Left, y.Left), std::min(x.Bottom, y.Bottom), std::max(x.Right, y.Right),
            std::max(x.Top, y.Top)};
}

TEST(T1BatchEngines, ExpandWidensEveryContouredGlyphByTwiceTheAmountWithMoreInk) {
    for (const char* font : TestFonts) {
        ScratchFolder dir("t1batchexpand");
        CopyUrwFont(dir, font);
        BatchOutcome o = Batch(dir, std::string(font) + ".pfb out.pfb expand=20,0");
        ASSERT_EQ(o.ExitCode, 0) << o.Out;
        auto before = FtGlyphs(dir.path() / (std::string(font) + ".pfb"));
        auto after = FtGlyphs(dir.path() / "out.pfb");
        std::vector<double> widenings;
        for (const auto& [name, g] : before) {
            if (!HasContours(g))
                continue;
            ASSERT_TRUE(after.count(name)) << font << " " << name;
            const FtOutline& e = after[name].Outline;
            const double widened = BoxOf(e).Width() - BoxOf(g.Outline).Width();
            // 20 units on either side; a slanted side's corner reaches further
            // out (up to the mitre limit of three times the amount), a corner
            // sharper than that limit less far.
            EXPECT_GE(widened, 20) << font << " " << name;
            EXPECT_LE(widened, 2 * 3 * 20) << font << " " << name;
            widenings.push_back(widened);
            const FtBox frame = Frame(g.Outline, e);
            EXPECT_GT(RasterOf(e, 0.25, frame).Ink(), RasterOf(g.Outline, 0.25, frame).Ink())
                << font << " " << name;
        }
        ASSERT_GT(widenings.size(), 300u) << font;
        std::sort(widenings.begin(), widenings.end());
        EXPECT_NEAR(widenings[widenings.size() / 2], 40, 2) << font << ": the median";
    }
}

// True when a pixel within `reach` pixels of (x, y) differs in ink from it:
// the point lies near the glyph's edge.
bool NearEdge(const Raster& r, int x, int y, int reach) {
    const bool ink = r.At(x, y);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy <= reach * reach && r.At(x + dx, y + dy) != ink)
                return true;
    return false;
}

TEST(T1BatchEngines, MakeOutlineLeavesARingAboutTheThicknessAroundEveryContour) {
    for (const char* font : TestFonts) {
        ScratchFolder dir("t1batchoutline");
        CopyUrwFont(dir, font);
        BatchOutcome o = Batch(dir, std::string(font) + ".pfb out.pfb outline=20");
        ASSERT_EQ(o.ExitCode, 0) << o.Out;
        auto before = FtGlyphs(dir.path() / (std::string(font) + ".pfb"));
        auto after = FtGlyphs(dir.path() / "out.pfb");
        int checked = 0;
        long allInk = 0, allInkNear = 0, allBand = 0, allBandInk = 0;
        for (const auto& [name, g] : before) {
            if (!HasContours(g))
                continue;
            // A quarter unit a pixel: the ring is 5 pixels wide, half of it
            // on either side of the glyph's edge.
            const FtBox frame = Frame(g.Outline, after[name].Outline);
            const Raster glyph = RasterOf(g.Outline, 0.25, frame, 6);
            const Raster ring = RasterOf(after[name].Outline, 0.25, frame, 6);
            ASSERT_GT(ring.Ink(), 0) << font << " " << name;
            int inkNear = 0, ink = 0, band = 0, bandInk = 0;
            for (int y = 0; y < glyph.Height; ++y)
                for (int x = 0; x < glyph.Width; ++x) {
                    const bool r = ring.At(x, y);
                    if (r) {
                        ++ink;
                        inkNear += NearEdge(glyph, x, y, 4); // 16 units
                    }
                    if (NearEdge(glyph, x, y, 1)) { // 4 units
                        ++band;
                        bandInk += r;
                    }
                }
            // The ring follows the edge and covers it. Sharp corners reach
            // out further, and where a stroke or a dot is hardly wider than
            // the ring the rings of its sides run into each other: so over
            // the font, not glyph by glyph.
            allInk += ink;
            allInkNear += inkNear;
            allBand += band;
            allBandInk += bandInk;
            ++checked;
        }
        EXPECT_GT(checked, 300) << font;
        EXPECT_GT(allInkNear, allInk * 98 / 100) << font;
        EXPECT_GT(allBandInk, allBand * 97 / 100) << font;
    }
}

TEST(T1BatchEngines, SmallCapsGiveEachSmallLetterTheCapitalAtThreeQuartersItsHeight) {
    for (const char* font : TestFonts) {
        ScratchFolder dir("t1batchsmallcaps");
        CopyUrwFont(dir, font);
        BatchOutcome o = Batch(dir, std::string(font) + ".pfb out.pfb smallcaps");
        ASSERT_EQ(o.ExitCode, 0) << o.Out;
        auto before = FtGlyphs(dir.path() / (std::string(font) + ".pfb"));
        auto after = FtGlyphs(dir.path() / "out.pfb");
        for (char capital = 'A'; capital <= 'Z'; ++capital) {
            const std::string upper(1, capital), lower(1, char(capital - 'A' + 'a'));
            const FtBox cap = BoxOf(before[upper].Outline);
            const FtBox small = BoxOf(after[lower].Outline);
            // The small caps preset: 75 % of the height, 80 % of the width.
            EXPECT_NEAR(small.Height(), cap.Height() * 0.75, 3) << font << " " << lower;
            EXPECT_NEAR(small.Width(), cap.Width() * 0.80, 3) << font << " " << lower;
            EXPECT_EQ(after[upper].Outline.points.size(), before[upper].Outline.points.size())
                << "the capital itself stays";
        }
    }
}

// The PFM's x-height (the extended text metrics' etmXHeight), which the
// rotation centre is taken from.
int PfmXHeight(const fs::path& pfm) {
    std::ifstream f(pfm, std::ios::binary);
    std::string b(std::istreambuf_iterator<char>(f), {});
    auto u16 = [&](size_t at) { return int(uint8_t(b[at])) | int(uint8_t(b[at + 1])) << 8; };
    const size_t etm = size_t(u16(119)) | size_t(u16(121)) << 16;
    return int16_t(u16(etm + 16));
}

TEST(T1BatchEngines, TransformGivesFreeTypesOutlineMovedScaledTurnedAndSlanted) {
    const std::string font = "NimbusSans-Regular";
    ScratchFolder dir("t1batchtransform");
    CopyUrwFont(dir, font);
    const int xHeight = PfmXHeight(dir.path() / (font + ".pfm"));
    ASSERT_GT(xHeight, 400);
    auto before = FtGlyphs(dir.path() / (font + ".pfb"));
    struct Case {
        const char* Run;
        // The expected point for a point of the glyph, its advance width given.
        std::function<FT_Vector(FT_Vector, long)> Map;
    };
    const double turn = 30 * M_PI / 180;
    const Case cases[] = {
        {"transform=30,-20,100,100,0,0",
         [](FT_Vector p, long) {
             return FT_Vector{p.x + 30, p.y - 20};
         }},
        {"transform=0,0,120,80,0,0",
         [](FT_Vector p, long) {
             return FT_Vector{FT_Pos(std::lround(p.x * 1.2)), FT_Pos(std::lround(p.y * 0.8))};
         }},
        {"transform=0,0,100,100,30,0",
         [&](FT_Vector p, long advance) {
             // Clockwise about half the width and half the x-height.
             const double cx = double(advance / 2), cy = double(xHeight / 2);
             const double dx = p.x - cx, dy = p.y - cy;
             return FT_Vector{FT_Pos(std::lround(std::cos(turn) * dx + std::sin(turn) * dy + cx)),
                              FT_Pos(std::lround(std::cos(turn) * dy - std::sin(turn) * dx + cy))};
         }},
        {"transform=0,0,100,100,0,20",
         [](FT_Vector p, long) {
             return FT_Vector{FT_Pos(std::lround(p.x + p.y * 0.2)), p.y};
         }},
    };
    for (const Case& c : cases) {
        BatchOutcome o = Batch(dir, font + ".pfb out.pfb " + c.Run);
        ASSERT_EQ(o.ExitCode, 0) << c.Run << "\n" << o.Out;
        auto after = FtGlyphs(dir.path() / "out.pfb");
        int checked = 0;
        for (const auto& [name, g] : before) {
            if (!HasContours(g))
                continue;
            FtOutline expected = g.Outline;
            for (FT_Vector& p : expected.points)
                p = c.Map(p, g.Advance);
            const double worst = LargestPointDistance(expected, after[name].Outline);
            EXPECT_GE(worst, 0) << c.Run << " " << name << ": other points";
            EXPECT_LE(worst, 1.5) << c.Run << " " << name;
            ++checked;
        }
        EXPECT_GT(checked, 300);
    }
    EXPECT_EQ(Batch(dir, font + ".pfb out.pfb transform=0,0,100,100,400,0").ExitCode, 1);
    EXPECT_EQ(Batch(dir, font + ".pfb out.pfb transform=0,0,100").ExitCode, 2);
}

// NimbusSans-Regular with its accented letters made composites of their
// letter and accent (tools/fixtures/make_seac_font.py); false when t1utils
// or python3 are missing.
bool MakeSeacFont(const ScratchFolder& dir) {
    CopyUrwFont(dir, "NimbusSans-Regular");
    const std::string script = (SourceDir() / "tools/fixtures/make_seac_font.py").string();
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && t1disasm NimbusSans-Regular.pfb | python3 '" + script +
                            "' 2>/dev/null | t1asm -b > Seac.pfb && cp NimbusSans-Regular.pfm "
                            "Seac.pfm";
    return std::system(cmd.c_str()) == 0;
}

// The composites of the font: the glyphs whose charstring ends in seac, by
// t1disasm's text.
std::vector<std::string> Composites(const fs::path& pfb) {
    std::vector<std::string> names;
    const std::string cmd = "t1disasm '" + pfb.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return names;
    char line[512];
    std::string glyph;
    while (std::fgets(line, sizeof line, p)) {
        const std::string l = line;
        if (l.size() > 3 && l[0] == '/' && l.find(" {") != std::string::npos)
            glyph = l.substr(1, l.find(" {") - 1);
        else if (l.find(" seac") != std::string::npos)
            names.push_back(glyph);
    }
    pclose(p);
    return names;
}

TEST(T1BatchEngines, DecomposingEveryCompositeGivesFreeTypesSeacOutline) {
    ScratchFolder dir("t1batchdecompose");
    if (!MakeSeacFont(dir))
        GTEST_SKIP() << "t1utils or python3 missing";
    const std::vector<std::string> composites = Composites(dir.path() / "Seac.pfb");
    ASSERT_GT(composites.size(), 100u);
    BatchOutcome o = Batch(dir, "Seac.pfb out.pfb decompose");
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    EXPECT_NE(o.Out.find("There were " + std::to_string(composites.size()) +
                         " composite characters found and decomposed."),
              std::string::npos)
        << o.Out;
    EXPECT_TRUE(Composites(dir.path() / "out.pfb").empty());
    auto seac = FtGlyphs(dir.path() / "Seac.pfb");
    auto plain = FtGlyphs(dir.path() / "out.pfb");
    for (const std::string& name : composites) {
        EXPECT_EQ(LargestPointDistance(seac[name].Outline, plain[name].Outline), 0) << name;
        EXPECT_EQ(plain[name].Advance, seac[name].Advance) << name;
    }
}

} // namespace
