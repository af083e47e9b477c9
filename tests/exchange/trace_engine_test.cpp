// The tracer on FreeType renderings of real glyphs (contour counts against
// potrace, holes turning the other way, the traced outline rendered back
// against the source) and on small pictures that show the walk's and the
// fitting's edge cases.
#include "exchange/trace_engine.h"
#include "tests/exchange/picture_test_support.h"
#include "tests/support/test_env.h"

#include "common/settings_record.h"
#include "outline/shape_path.h"
#include "tests/outline/outline_test_support.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace tessaril_test;
namespace fs = std::filesystem;

namespace {

// Loads a picture (1 black, top line first) into the layer.
void LoadPicture(BackgroundLayer& layer, const Picture& p) {
    ASSERT_EQ(layer.CreateBackgroundBitmap("", p.width, p.height), 0);
    const int rowBytes = (p.width + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(rowBytes) * p.height, 0xFF);
    // The layer's row 0 is the picture's lowest line.
    for (int r = 0; r < p.height; ++r)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, p.height - 1 - r))
                bits[size_t(r) * rowBytes + x / 8] &= uint8_t(~(0x80 >> (x % 8)));
    layer.AppendRowsDown(p.height, bits.data(), rowBytes * 8, int(bits.size()), true);
}

Picture Blank(int w, int h) {
    return Picture{w, h, std::vector<uint8_t>(size_t(w) * h, 0)};
}

void Fill(Picture& p, int x0, int y0, int x1, int y1, uint8_t v = 1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            p.ink[size_t(y) * p.width + x] = v;
}

struct Traced {
    std::vector<ShapePath> paths;
    int truncated = 0;
    int64_t longest = 0;
};

// Traces with glyph units equal to pixels (display height = rows - 1).
Traced Trace(LayerFixture& f, const Picture& p, TraceOptionsBlock options = {}) {
    LoadPicture(*f.layer, p);
    f.layer->DisplayHeight = static_cast<int16_t>(p.height - 1);
    TraceEngine engine(*f.layer, options);
    Traced t;
    engine.SmoothTraceBitmap();
    while (engine.FindNextContour() == 0) {
        engine.FollowContour();
        t.longest = std::max<int64_t>(t.longest, engine.StepCount);
        if (engine.ProcessContour() == 0) {
            ShapePath path;
            engine.EmitTracedPath(path);
            if (path.Count() >= 2)
                t.paths.push_back(path);
        }
    }
    t.truncated = engine.TruncatedContours;
    return t;
}

// Twice the signed area of the polygon of the path's points (y up).
double SignedArea(const ShapePath& path) {
    double a = 0;
    for (int i = 0; i < path.Count(); ++i) {
        const PathElement &p = path.Elements[size_t(i)],
                          &q = path.Elements[size_t((i + 1) % path.Count())];
        a += double(p.PointX) * q.PointY - double(q.PointX) * p.PointY;
    }
    return a;
}

int Positive(const Traced& t) {
    return int(std::count_if(t.paths.begin(), t.paths.end(),
                             [](const ShapePath& p) { return SignedArea(p) > 0; }));
}

class FreeTypeFace {
  public:
    explicit FreeTypeFace(const fs::path& file) {
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, file.c_str(), 0, &face);
    }
    ~FreeTypeFace() {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

// The glyph rendered in monochrome at `ppem`, with a margin of 4 pixels;
// `nodes` the outline's points on the curve.
Picture RenderGlyph(FT_Face face, char c, int ppem, int* nodes = nullptr) {
    FT_Set_Pixel_Sizes(face, 0, ppem);
    if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
        return {};
    if (nodes) {
        *nodes = 0;
        for (int i = 0; i < face->glyph->outline.n_points; ++i)
            *nodes += (face->glyph->outline.tags[i] & 1) ? 1 : 0;
    }
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
    const FT_Bitmap& b = face->glyph->bitmap;
    Picture p = Blank(int(b.width) + 8, int(b.rows) + 8);
    for (unsigned y = 0; y < b.rows; ++y)
        for (unsigned x = 0; x < b.width; ++x)
            if ((b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1)
                p.ink[size_t(y + 4) * p.width + x + 4] = 1;
    return p;
}

// The traced paths (pixel units, y up from the lowest row's centre) filled by
// FreeType into a picture of the source's size.
Picture RenderPaths(FT_Library lib, const std::vector<ShapePath>& paths, int w, int h) {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    // Pixel centres sit half a pixel inside the pixel grid.
    auto add = [&](int x, int y, char tag) {
        points.push_back(FT_Vector{x * 64 + 32, y * 64 + 32});
        tags.push_back(tag);
    };
    for (const ShapePath& path : paths) {
        for (const PathElement& e : path.Elements) {
            if (e.ElementKind == PATH_CURVE) {
                add(e.Control1X, e.Control1Y, FT_CURVE_TAG_CUBIC);
                add(e.Control2X, e.Control2Y, FT_CURVE_TAG_CUBIC);
            }
            add(e.PointX, e.PointY, FT_CURVE_TAG_ON);
        }
        ends.push_back(short(points.size() - 1));
    }
    FT_Outline outline{};
    outline.n_points = short(points.size());
    outline.n_contours = short(ends.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = ends.data();
    outline.flags = FT_OUTLINE_EVEN_ODD_FILL;
    std::vector<uint8_t> buffer(size_t(w + 7) / 8 * h, 0);
    FT_Bitmap bm{};
    bm.rows = unsigned(h);
    bm.width = unsigned(w);
    bm.pitch = (w + 7) / 8;
    bm.buffer = buffer.data();
    bm.pixel_mode = FT_PIXEL_MODE_MONO;
    FT_Outline_Get_Bitmap(lib, &outline, &bm);
    Picture p = Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.ink[size_t(y) * w + x] = (buffer[size_t(y) * bm.pitch + x / 8] >> (7 - x % 8)) & 1;
    return p;
}

// The subpaths potrace finds in the picture; -1 when it cannot run.
int PotraceContours(const Picture& p, const fs::path& folder) {
    fs::path pbm = folder / "glyph.pbm", svg = folder / "glyph.svg";
    {
        std::ofstream out(pbm, std::ios::binary);
        out << "P4\n" << p.width << " " << p.height << "\n";
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; x += 8) {
                uint8_t byte = 0;
                for (int b = 0; b < 8 && x + b < p.width; ++b)
                    byte |= p.At(x + b, y) ? 0x80 >> b : 0;
                out.put(char(byte));
            }
    }
    std::string cmd = "potrace -b svg -o '" + svg.string() + "' '" + pbm.string() + "'";
    if (std::system(cmd.c_str()) != 0)
        return -1;
    std::ifstream in(svg);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // Every subpath of the path data starts with a moveto.
    int count = 0;
    for (size_t at = text.find(" d=\""); at != std::string::npos; at = text.find(" d=\"", at)) {
        size_t end = text.find('"', at + 4);
        for (size_t i = at + 4; i < end && i < text.size(); ++i)
            count += (text[i] == 'M' || text[i] == 'm') ? 1 : 0;
        at = end;
    }
    return count;
}

struct GlyphCase {
    char glyph;
    int holes;
};

class TracedGlyphs : public testing::TestWithParam<GlyphCase>, public LayerFixture {};

TEST_P(TracedGlyphs, MatchPotraceAndTheSource) {
    if (!HaveProgram("potrace"))
        GTEST_SKIP() << "potrace is not installed";
    ScratchFolder scratch("trace");
    fs::path font = scratch.Copy(UrwFontDir() / "NimbusRoman-Regular.pfb");
    FreeTypeFace ft(font);
    ASSERT_NE(ft.face, nullptr);
    int nodes = 0;
    Picture source = RenderGlyph(ft.face, GetParam().glyph, 1000, &nodes);
    ASSERT_GT(source.width, 8);
    int expected = PotraceContours(source, scratch.path());
    ASSERT_GT(expected, 0);
    Traced t = Trace(*this, source);
    EXPECT_EQ(int(t.paths.size()), expected);
    // Outer contours turn one way, holes the other.
    const int outer = expected - GetParam().holes;
    int positive = Positive(t);
    EXPECT_TRUE(positive == outer || positive == GetParam().holes)
        << positive << " of " << t.paths.size();
    if (outer != GetParam().holes) {
        EXPECT_EQ(SignedArea(t.paths[0]) > 0, positive == outer);
    }
    // The traced outline's rendering against the source picture (flipped to y up).
    Picture back = RenderPaths(ft.lib, t.paths, source.width, source.height);
    int64_t ink = 0, differ = 0, elements = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            bool s = source.At(x, source.height - 1 - y);
            bool b = back.At(x, back.height - 1 - y);
            ink += s;
            differ += s != b;
        }
    for (const ShapePath& p : t.paths)
        elements += p.Count();
    double percent = 100.0 * double(differ) / double(ink);
    EXPECT_LE(percent, 3.0);
    std::printf("glyph %c: %zu contours (potrace %d), %.2f %% of ink differs, %lld nodes "
                "(%.2f x the glyph's %d)\n",
                GetParam().glyph, t.paths.size(), expected, percent, (long long)elements,
                double(elements) / nodes, nodes);
}

INSTANTIATE_TEST_SUITE_P(NimbusRoman, TracedGlyphs,
                         testing::Values(GlyphCase{'&', 2}, GlyphCase{'g', 2}, GlyphCase{'B', 2},
                                         GlyphCase{'8', 2}, GlyphCase{'O', 1}, GlyphCase{'%', 2}));

TEST(Tracing, SmoothingRemovesSpecksButKeepsTheGlyph) {
    LayerFixture f;
    ScratchFolder scratch("speckle");
    FreeTypeFace ft(scratch.Copy(UrwFontDir() / "NimbusRoman-Regular.pfb"));
    Picture clean = RenderGlyph(ft.face, 'B', 500);
    TraceOptionsBlock options;
    options.MinSize = 1; // contours of 9 steps count
    size_t cleanCount = Trace(f, clean, options).paths.size();
    // 4 x 4 specks of ink on the paper and of paper in the ink, well away
    // from any edge.
    Picture speckled = clean;
    std::mt19937 random(7);
    int specks = 0;
    for (int tries = 0; tries < 4000 && specks < 40; ++tries) {
        int x = 8 + int(random() % unsigned(clean.width - 20));
        int y = 8 + int(random() % unsigned(clean.height - 20));
        uint8_t v = clean.ink[size_t(y) * clean.width + x];
        bool uniform = true;
        for (int dy = -6; dy < 10 && uniform; ++dy)
            for (int dx = -6; dx < 10 && uniform; ++dx)
                uniform = clean.ink[size_t(y + dy) * clean.width + x + dx] == v &&
                          speckled.ink[size_t(y + dy) * clean.width + x + dx] == v;
        if (!uniform)
            continue;
        Fill(speckled, x, y, x + 3, y + 3, uint8_t(!v));
        ++specks;
    }
    ASSERT_GE(specks, 20);
    size_t noisy = Trace(f, speckled, options).paths.size();
    EXPECT_GT(noisy, cleanCount + size_t(specks) / 2);
    options.Smoothing = 3;
    EXPECT_EQ(Trace(f, speckled, options).paths.size(), cleanCount);
}

TEST(Tracing, SmoothingIsAMajorityOverTheWholeWindow) {
    // Against a direct count of every window, the last rows included.
    TraceBitmap b;
    b.Width = 31;
    b.Height = 17;
    std::mt19937 random(3);
    b.Pixels.resize(size_t(b.Width) * b.Height);
    for (auto& p : b.Pixels)
        p = random() % 2;
    TraceBitmap before = b;
    const int r = 2;
    ASSERT_EQ(b.SmoothTraceRows(r), 0);
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x) {
            bool inner = x >= r && y >= r && x < b.Width - r && y < b.Height - r;
            int count = 0;
            for (int dy = -r; inner && dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    count += before.Ink(x + dx, y + dy);
            uint8_t want = inner ? (count > 12 ? 1 : 0) : before.At(x, y);
            EXPECT_EQ(b.At(x, y), want) << x << "," << y;
        }
    TraceBitmap tiny = before;
    tiny.Height = 3;
    EXPECT_EQ(tiny.SmoothTraceRows(3), -1);
    EXPECT_EQ(b.SmoothTraceRows(11), -1);
}

TEST(Tracing, AContourThroughAOnePixelNeckIsFollowedWhole) {
    // The lowest leftmost pixel joins a block to the right and a block above.
    LayerFixture f;
    Picture p = Blank(24, 16);
    Fill(p, 5, 15, 9, 15);   // the neck pixel (5, 0) and the arm to the right
    Fill(p, 10, 11, 20, 15); // the right block, rows 0..4 from the bottom
    Fill(p, 5, 10, 5, 14);   // the arm upward
    Fill(p, 0, 3, 8, 9);     // the upper block, rows 6..12
    Traced t = Trace(f, p);
    ASSERT_EQ(t.paths.size(), 1u);
    int16_t maxX = 0, maxY = 0;
    for (const PathElement& e : t.paths[0].Elements) {
        maxX = std::max(maxX, e.PointX);
        maxY = std::max(maxY, e.PointY);
    }
    EXPECT_GE(maxX, 19);
    EXPECT_GE(maxY, 11);
}

TEST(Tracing, HolesWithAOnePixelWallAreTracedTurningTheOtherWay) {
    LayerFixture f;
    Picture p = Blank(24, 24);
    Fill(p, 0, 0, 20, 20);
    Fill(p, 5, 5, 19, 15, 0); // the right wall is column 20 alone
    Traced t = Trace(f, p);
    ASSERT_EQ(t.paths.size(), 2u);
    EXPECT_EQ(Positive(t), 1);
}

TEST(Tracing, ARectangleBecomesFourLines) {
    LayerFixture f;
    Picture p = Blank(60, 40);
    Fill(p, 10, 10, 49, 29);
    Traced t = Trace(f, p);
    ASSERT_EQ(t.paths.size(), 1u);
    const ShapePath& path = t.paths[0];
    EXPECT_EQ(path.Count(), 5); // the start and four lines back to it
    for (const PathElement& e : path.Elements)
        EXPECT_EQ(e.ElementKind, PATH_POINT);
}

TEST(Tracing, LongContoursAreKeptWhole) {
    // A serpentine of one-pixel lines: one contour of far more than 32767 steps.
    LayerFixture f;
    Picture p = Blank(402, 400);
    for (int y = 1; y < 399; y += 3) {
        Fill(p, 1, y, 400, y);
        int x = (y / 3) % 2 ? 1 : 400;
        if (y + 3 < 399)
            Fill(p, x, y, x, y + 3);
    }
    Traced t = Trace(f, p);
    EXPECT_EQ(t.paths.size(), 1u);
    EXPECT_GT(t.longest, 100000);
    EXPECT_EQ(t.truncated, 0);
}

TEST(Tracing, WideAndOneRowPicturesAreHandled) {
    LayerFixture f;
    Picture wide = Blank(2048, 60);
    Fill(wide, 2000, 10, 2047, 50); // ink up to the last column
    Fill(wide, 0, 0, 30, 59);
    EXPECT_EQ(Trace(f, wide).paths.size(), 2u);
    // A picture of one row has no height to scale by; it maps as two rows.
    ASSERT_EQ(f.layer->CreateBackgroundBitmap("", 64, 1), 0);
    f.layer->DisplayHeight = 800;
    TraceEngine engine(*f.layer, TraceOptionsBlock{});
    int16_t x = 0, y = 0;
    engine.TraceToGlyphPoint(8, 8, x, y);
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 800);
}

TEST(Tracing, GlyphPointsAreScaledToTheDisplayHeightAndClamped) {
    LayerFixture f;
    ASSERT_EQ(f.layer->CreateBackgroundBitmap("", 10, 101), 0);
    f.layer->DisplayHeight = 800;
    f.layer->BitmapOffsetX = 10;
    f.layer->BitmapOffsetY = -20;
    TraceEngine engine(*f.layer, TraceOptionsBlock{});
    int16_t x = 0, y = 0;
    engine.TraceToGlyphPoint(8 * 50, 8 * 100, x, y);
    EXPECT_EQ(x, 410);
    EXPECT_EQ(y, 780);
    engine.TraceToGlyphPoint(8 * 1000, -8 * 1000, x, y);
    EXPECT_EQ(x, 2000);
    EXPECT_EQ(y, -1000);
    // A straight piece through coincident ends measures from that point.
    engine.Points.clear();
    for (TracePt q : {TracePt{0, 0}, TracePt{30, 40}, TracePt{0, 0}})
        engine.Points.emplace_back(q.x, q.y);
    double d = 0;
    engine.LineDeviation(0, 2, d);
    EXPECT_DOUBLE_EQ(d, 50.0);
}

} // namespace

namespace {

TEST(TracingIntoACharacter, EachContourBecomesANewClosedPath) {
    RecordWithCommands g;
    g.Record.CharacterLoaded = 1;
    auto empty = MakeCharstring("empty", {0, 500, Op{13}, Op{14}});
    ASSERT_EQ(ReadInto(g.Record, nullptr, *empty), 0);
    platform::UseHeadlessBackend(800, 600);
    BackgroundLayer layer(g.Record, nullptr);
    Picture p = Blank(60, 40);
    Fill(p, 10, 10, 49, 29);
    LoadPicture(layer, p);
    layer.DisplayHeight = 390; // ten units a pixel
    ASSERT_EQ(TraceIntoCharacter(g.Record, layer, TraceOptionsBlock{}, {}), 0);
    std::vector<std::string> d = Describe(g.Record.CommandList);
    ASSERT_GE(d.size(), 4u);
    EXPECT_EQ(d.front(), "hsbw 0,0 500,0");
    EXPECT_EQ(d.back(), "endchar");
    int moves = 0, lines = 0, closes = 0;
    for (const std::string& c : d) {
        moves += c.rfind("move", 0) == 0;
        lines += c.rfind("line", 0) == 0;
        closes += c.rfind("close", 0) == 0;
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_GE(lines, 3);
    for (const char* corner : {"100,100", "490,100", "490,290", "100,290"})
        EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](const std::string& c) {
            return c.find(corner) != std::string::npos;
        })) << corner;
}

} // namespace
TEST(Tracing, SmallDotsBecomeClosedPaths) {
    // Dots of a few pixels, square and with their corners cut (the dot of a
    // small i), each traced as one path of several nodes.
    for (int side : {7, 9, 11}) {
        for (bool round : {false, true}) {
            LayerFixture f;
            Picture p = Blank(20, 20);
            Fill(p, 6, 6, 5 + side, 5 + side);
            if (round)
                for (int x : {6, 5 + side})
                    for (int y : {6, 5 + side})
                        p.ink[size_t(y) * p.width + x] = 0;
            TraceOptionsBlock options;
            options.MinSize = 1;
            Traced t = Trace(f, p, options);
            ASSERT_EQ(t.paths.size(), 1u) << side << round;
            EXPECT_GE(t.paths[0].Count(), 3) << side << round;
        }
    }
}
