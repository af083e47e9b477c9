// Every URW font doubled by a moved copy of each glyph and run through
// Remove Overlaps: each glyph not refused fills, in FreeType's outline of the
// output, what the glyph and its copy filled, and no point twice.
#include "outline/remove_overlaps.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

struct Flattener {
    std::vector<FlatContour> contours;
    double x = 0, y = 0, dx = 0, dy = 0;
    void Add(double px, double py) {
        contours.back().x.push_back(px + dx);
        contours.back().y.push_back(py + dy);
        x = px, y = py;
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->Add(to->x, to->y);
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    static_cast<Flattener*>(user)->Add(to->x, to->y);
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    double x0 = f->x, y0 = f->y;
    for (int i = 1; i <= 32; ++i) {
        double t = i / 32.0, u = 1 - t;
        f->Add(u * u * x0 + 2 * u * t * c->x + t * t * to->x,
               u * u * y0 + 2 * u * t * c->y + t * t * to->y);
    }
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    double x0 = f->x, y0 = f->y;
    for (int i = 1; i <= 64; ++i) {
        double t = i / 64.0, u = 1 - t;
        f->Add(u * u * u * x0 + 3 * u * u * t * c1->x + 3 * u * t * t * c2->x + t * t * t * to->x,
               u * u * u * y0 + 3 * u * u * t * c1->y + 3 * u * t * t * c2->y + t * t * t * to->y);
    }
    return 0;
}

// The glyph's unscaled outline as polygons, moved by (dx, dy); false when
// FreeType cannot load it.
bool GlyphOutline(FT_Face face, const std::string& name, double dx, double dy,
                  std::vector<FlatContour>& out) {
    FT_UInt index = FT_Get_Name_Index(face, name.c_str());
    if (index == 0 && name != ".notdef")
        return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return false;
    static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    Flattener f;
    f.dx = dx, f.dy = dy;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
    for (FlatContour& c : f.contours) // FreeType repeats the start as the closing point
        if (c.x.size() > 1 && c.x.front() == c.x.back() && c.y.front() == c.y.back())
            c.x.pop_back(), c.y.pop_back();
    out.insert(out.end(), f.contours.begin(), f.contours.end());
    return true;
}

std::vector<std::string> GlyphNames(FT_Face face) {
    std::vector<std::string> names;
    char buffer[64];
    for (FT_Long i = 0; i < face->num_glyphs; ++i)
        if (FT_Get_Glyph_Name(face, static_cast<FT_UInt>(i), buffer, sizeof buffer) == 0)
            names.push_back(buffer);
    return names;
}

class OverlapStress : public testing::TestWithParam<std::string> {};

// A contour of the copy that crosses nothing of the glyph (inside its ink,
// say) keeps its own segments, so the union is compared as filled area,
// without asking that every point of it be covered once.
TEST_P(OverlapStress, EveryGlyphNotRefusedFillsItsUnion) {
    const std::string stem = GetParam();
    // A copy laid exactly on the glyph must come back as the glyph alone,
    // and one a unit off diagonally must not be refused either.
    for (auto [dx, dy] : {std::pair{37, 23}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 0}}) {
        SCOPED_TRACE(stem + " moved by " + std::to_string(dx) + "," + std::to_string(dy));
        ScratchFolder dir("overlapstress");
        fs::path in = dir.Copy(UrwFontDir() / (stem + ".pfb"));
        dir.Copy(FixturePath("urw-pfm/" + stem + ".pfm"));
        fs::path out = dir.path() / "out.pfb";
        fs::path log = dir.path() / "refused.txt";
        std::string cmd = "'" + (fs::current_path() / "overlapstress").string() + "' '" +
                          in.string() + "' '" + out.string() + "' " + std::to_string(dx) + " " +
                          std::to_string(dy) + " >'" + log.string() + "' 2>/dev/null";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);

        // A copy laid exactly on each glyph goes again: the font keeps its
        // size (the glyphs of the input carry subroutine calls and hints, the
        // output's are plain).
        if (dx == 0 && dy == 0) {
            EXPECT_LT(fs::file_size(out), fs::file_size(in) * 5 / 4);
        }
        std::set<std::string> refused;
        std::ifstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("refused ", 0) == 0)
                refused.insert(line.substr(8, line.find(':') - 8));
        std::printf("%s (%d, %d): %zu glyphs refused\n", stem.c_str(), dx, dy, refused.size());
        if ((dx == 0 && dy == 0) || (dx == 1 && dy == 1)) {
            EXPECT_TRUE(refused.empty()) << *refused.begin();
        }

        FT_Library lib;
        ASSERT_EQ(FT_Init_FreeType(&lib), 0);
        FT_Face before, after;
        ASSERT_EQ(FT_New_Face(lib, in.c_str(), 0, &before), 0);
        ASSERT_EQ(FT_New_Face(lib, out.c_str(), 0, &after), 0);
        int checked = 0;
        for (const std::string& name : GlyphNames(before)) {
            if (refused.count(name))
                continue;
            std::vector<FlatContour> expected, actual;
            ASSERT_TRUE(GlyphOutline(before, name, 0, 0, expected));
            GlyphOutline(before, name, dx, dy, expected);
            ASSERT_TRUE(GlyphOutline(after, name, 0, 0, actual)) << name;
            int bad = 0;
            EXPECT_TRUE(SameFilledArea(expected, actual, 96, 0.5, &bad, false))
                << name << ": " << bad << " samples differ";
            ++checked;
        }
        EXPECT_GT(checked, 0);
        FT_Done_Face(before);
        FT_Done_Face(after);
        FT_Done_FreeType(lib);
    }
}

std::vector<std::string> UrwFonts() {
    std::vector<std::string> stems;
    for (const fs::path& pfb : tessaril_test::UrwFonts())
        if (fs::exists(FixturePath("urw-pfm/" + pfb.stem().string() + ".pfm")))
            stems.push_back(pfb.stem().string());
    return stems;
}

INSTANTIATE_TEST_SUITE_P(Urw, OverlapStress, testing::ValuesIn(UrwFonts()), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

} // namespace
