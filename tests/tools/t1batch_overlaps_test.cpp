// The batch's overlaps run over a real font with three glyphs made for it,
// read back by FreeType: a glyph without crossings keeps its outline point
// for point, two nested squares running the same way stay two contours, and
// two crossing squares become their union.
#include "font/font_files.h"
#include "font/type1_font.h"
#include "tests/font/charstring_builder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace fs = std::filesystem;
using tessaril_test::CsItem;
using tessaril_test::FixturePath;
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

struct FtOutline {
    std::vector<long> points; // x, y pairs
    std::vector<char> tags;
    std::vector<short> contours;
    bool operator==(const FtOutline&) const = default;
};

// Every glyph's outline in font units, by name.
std::map<std::string, FtOutline> Outlines(const fs::path& pfb) {
    std::map<std::string, FtOutline> out;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0)
        return out;
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        char name[64];
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            if (FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name) != 0 ||
                FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
                continue;
            const FT_Outline& o = face->glyph->outline;
            FtOutline& f = out[name];
            for (int i = 0; i < o.n_points; ++i) {
                f.points.push_back(o.points[i].x);
                f.points.push_back(o.points[i].y);
                f.tags.push_back(static_cast<char>(o.tags[i] & 3));
            }
            f.contours.assign(o.contours, o.contours + o.n_contours);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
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

    auto before = Outlines(dir.path() / "made.pfb");
    auto after = Outlines(dir.path() / "out.pfb");
    ASSERT_GT(before.size(), 300u);
    ASSERT_EQ(after.size(), before.size());
    // The nested squares: both contours as they were, 4 + 4 points.
    ASSERT_EQ(after["A"].contours, (std::vector<short>{3, 7}));
    // The crossing squares: one contour round their union, whose eight
    // corners are the six of the squares outside each other and the two
    // crossings (300, 200) and (200, 300).
    const FtOutline& b = after["B"];
    ASSERT_EQ(b.contours.size(), 1u);
    EXPECT_EQ(b.points.size(), 16u);
    // Every other glyph of the font but one has no crossing: FreeType reads
    // the same outline, point for point. The one, uniEFD3, has a small
    // square whose left edge runs along part of another's (x -12, y -15..-5
    // on y -16..-4), which is rebuilt.
    int same = 0;
    for (const auto& [glyph, outline] : before) {
        if (glyph == "B" || glyph == "uniEFD3")
            continue;
        EXPECT_TRUE(after[glyph] == outline) << glyph;
        same += after[glyph] == outline;
    }
    EXPECT_EQ(same, static_cast<int>(before.size()) - 2);
    EXPECT_FALSE(after["uniEFD3"] == before["uniEFD3"]);
}

} // namespace
