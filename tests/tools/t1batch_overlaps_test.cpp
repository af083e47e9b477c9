// The batch's overlaps run over a real font with three glyphs made for it,
// read back by FreeType: a glyph without crossings keeps its outline point
// for point, two nested squares running the same way stay two contours, and
// two crossing squares become their union.
#include "font/font_files.h"
#include "font/type1_font.h"
#include "tests/font/charstring_builder.h"
#include "tests/support/test_env.h"
#include "tests/tools/ft_glyphs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using tessaril_test::CsItem;
using tessaril_test::FixturePath;
using tessaril_test::FtGlyphs;
using tessaril_test::FtOutline;
using tessaril_test::LargestPointDistance;
using tessaril_test::MakeCharstring;
using tessaril_test::Op;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

// A glyph of counter-clockwise squares (x, y, size).
std::unique_ptr<GlyphProgram> Squares(const std::string& name,
                                      const std::vector<std::array<int, 3>>& squares) {
    std::vector<CsItem> items{0, 600, Op{CS_HSBW}};
    int cx = 0, cy = 0;
    for (auto [x, y, size] : squares) {
        items.insert(items.end(), {x - cx, y - cy, Op{CS_RMOVETO}, size, 0, Op{CS_RLINETO}, 0, size,
                                   Op{CS_RLINETO}, -size, 0, Op{CS_RLINETO}, Op{CS_CLOSEPATH}});
        cx = x, cy = y + size;
    }
    items.push_back(Op{CS_ENDCHAR});
    return MakeCharstring(name, items);
}

// The same outline point for point, with the same on- and off-curve points.
bool SameOutline(const FtOutline& a, const FtOutline& b) {
    return a.ends == b.ends && a.tags == b.tags && LargestPointDistance(a, b) == 0;
}

TEST(T1BatchOverlaps, GlyphsWithoutCrossingsKeepTheirOutlineAndNestedSquaresStayTwo) {
    ScratchFolder dir("t1batchoverlaps");
    const std::string name = "NimbusSans-Regular";
    const fs::path source = dir.Copy(UrwFontDir() / (name + ".pfb"));
    dir.Copy(FixturePath("urw-pfm/" + name + ".pfm"));
    dir.Copy(FixturePath("urw-pfm/" + name + ".pfm"), "made.pfm");
    {
        EditRecord record;
        auto font = Type1Font::InitFontForFile(record);
        ASSERT_EQ(LoadFontFiles(*font, source.string()), 0);
        std::string message;
        ASSERT_EQ(ParseFont(*font, message), 0) << message;
        // "A": a square inside another, both counter-clockwise (crossing
        // nothing); "B": two squares that cross.
        ASSERT_EQ(font->StoreGlyph("A", *Squares("A", {{0, 0, 500}, {100, 100, 300}}), false), 0);
        ASSERT_EQ(font->StoreGlyph("B", *Squares("B", {{0, 0, 300}, {200, 200, 300}}), false), 0);
        ASSERT_EQ(WritePfb(*font, (dir.path() / "made.pfb").string()), 0);
    }
    const std::string cmd = "cd '" + dir.path().string() + "' && '" +
                            (fs::current_path() / "t1batch").string() +
                            "' made.pfb out.pfb overlaps >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto before = FtGlyphs(dir.path() / "made.pfb");
    auto after = FtGlyphs(dir.path() / "out.pfb");
    ASSERT_GT(before.size(), 300u);
    ASSERT_EQ(after.size(), before.size());
    // The nested squares: both contours as they were, 4 + 4 points.
    ASSERT_EQ(after["A"].Outline.ends, (std::vector<short>{3, 7}));
    // The crossing squares: one contour round their union, whose eight
    // corners are the six of the squares outside each other and the two
    // crossings (300, 200) and (200, 300).
    const FtOutline& b = after["B"].Outline;
    ASSERT_EQ(b.ends.size(), 1u);
    EXPECT_EQ(b.points.size(), 8u);
    // Every other glyph of the font but one has no crossing: FreeType reads
    // the same outline, point for point. The one, uniEFD3, has a small
    // square whose left edge runs along part of another's (x -12, y -15..-5
    // on y -16..-4), which is rebuilt.
    int same = 0;
    for (const auto& [glyph, g] : before) {
        if (glyph == "B" || glyph == "uniEFD3")
            continue;
        const bool kept = SameOutline(after[glyph].Outline, g.Outline);
        EXPECT_TRUE(kept) << glyph;
        same += kept;
    }
    EXPECT_EQ(same, static_cast<int>(before.size()) - 2);
    EXPECT_FALSE(SameOutline(after["uniEFD3"].Outline, before["uniEFD3"].Outline));
}

} // namespace
