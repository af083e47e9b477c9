// The remaining batch runs on real fonts, each result read back by a tool
// that shares no code with the program: FreeType's outlines and rasters,
// t1disasm's text of the charstrings, Ghostscript's rendering of a PDF.
#include "tests/support/t1utils.h"
#include "tests/support/test_env.h"
#include "tests/tools/batch_tool.h"
#include "tests/tools/ft_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace tessaril_test;

namespace {

// t1disasm's text of each glyph's charstring, by name.
std::map<std::string, std::string> Charstrings(const fs::path& pfb) {
    std::map<std::string, std::string> glyphs;
    // If the pipe can't be opened the map stays empty. The tests that loop over it count what they
    // saw and compare the count with a minimum, so an empty map can't pass.
    FILE* p = popen(("t1disasm '" + pfb.string() + "' 2>/dev/null").c_str(), "r");
    if (!p)
        return glyphs;
    char line[512];
    std::string name;
    bool inCharStrings = false;
    // A line longer than the buffer arrives in several pieces, which are appended one after
    // another and so join up again.
    while (std::fgets(line, sizeof line, p)) {
        const std::string l = line;
        // Procedures defined earlier in the font, in its Private dictionary for instance, can also
        // look like "/name {". Nothing is collected until the CharStrings dictionary has begun.
        if (l.find("/CharStrings") != std::string::npos)
            inCharStrings = true;
        if (!inCharStrings)
            continue;
        // In "/H {" the blank before the brace is at 2, so one character from position 1 is taken:
        // "H". The lines that follow belong to this name until the next such header, and whatever
        // follows the last glyph is added to that glyph.
        if (l.size() > 3 && l[0] == '/' && l.find(" {") != std::string::npos)
            name = l.substr(1, l.find(" {") - 1);
        else if (!name.empty())
            glyphs[name] += l;
    }
    pclose(p);
    return glyphs;
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    // The search moves on by one character and matches inside words, so "stem" counts hstem and
    // vstem, and hstem3 and vstem3 as well.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// The turn of each contour: the sign of its control polygon's area (y up).
std::vector<int> Turns(const FtOutline& o) {
    std::vector<int> signs;
    // ends holds the index of each contour's last point, so the next contour starts one further
    // on: ends of 3 and 7 give the points 0..3 and 4..7. The step reads ends[c] before it advances
    // c.
    for (size_t c = 0, first = 0; c < o.ends.size(); first = size_t(o.ends[c++]) + 1) {
        double area = 0;
        const size_t last = size_t(o.ends[c]);
        for (size_t i = first; i <= last; ++i) {
            const FT_Vector& a = o.points[i];
            const FT_Vector& b = o.points[i == last ? first : i + 1];
            // These terms add up to twice the signed area, of which only the sign is used. The
            // counter-clockwise square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 =
            // 200, hence 1; run the other way it gives -200 and -1.
            area += double(a.x) * b.y - double(b.x) * a.y;
        }
        signs.push_back(area > 0 ? 1 : area < 0 ? -1 : 0);
    }
    return signs;
}

TEST(T1BatchRunsOracle, StoreKeepsEveryOutlineAndAdvanceAsFreeTypeReadsThem) {
    ScratchFolder dir("t1batchstoreft");
    CopyUrwFont(dir, "NimbusRoman-Regular");
    BatchOutcome o = Batch(dir, "NimbusRoman-Regular.pfb out.pfb store");
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    auto before = FtGlyphs(dir.path() / "NimbusRoman-Regular.pfb");
    auto after = FtGlyphs(dir.path() / "out.pfb");
    // Looking up a missing name in the loop would quietly create an empty glyph, so the counts are
    // compared first.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, g] : before) {
        EXPECT_EQ(LargestPointDistance(g.Outline, after[name].Outline), 0) << name;
        EXPECT_EQ(after[name].Advance, g.Advance) << name;
    }
}

TEST(T1BatchRunsOracle, TheGroupRunCorrectsPathDirectionsWhenAskedTo) {
    ScratchFolder dir("t1batchgroupdirections");
    CopyUrwFont(dir, "NimbusSans-Regular");
    // Reversing the font first gives an input whose contours all turn the wrong way. The two runs
    // that follow differ only in the option, so a difference in direction between their results
    // comes from it.
    ASSERT_EQ(Batch(dir, "NimbusSans-Regular.pfb reversed.pfb reverse").ExitCode, 0);
    dir.Copy(dir.path() / "NimbusSans-Regular.pfm", "reversed.pfm");
    BatchOutcome kept = Batch(dir, "reversed.pfb kept.pfb transform=0,0,100,100,0,0");
    ASSERT_EQ(kept.ExitCode, 0) << kept.Out;
    BatchOutcome fixed =
        Batch(dir, "--correct-directions reversed.pfb fixed.pfb transform=0,0,100,100,0,0");
    ASSERT_EQ(fixed.ExitCode, 0) << fixed.Out;
    auto original = FtGlyphs(dir.path() / "NimbusSans-Regular.pfb");
    auto stayed = FtGlyphs(dir.path() / "kept.pfb");
    auto corrected = FtGlyphs(dir.path() / "fixed.pfb");
    int turned = 0;
    for (const auto& [name, g] : original) {
        // A glyph without contours, such as the space, has no direction to compare and must not
        // add to the count of turned ones.
        if (g.Outline.ends.empty())
            continue;
        // Comparing whole vectors also requires the same number of contours in the same order, not
        // just the right signs.
        std::vector<int> opposite = Turns(g.Outline);
        for (int& s : opposite)
            s = -s;
        EXPECT_EQ(Turns(stayed[name].Outline), opposite) << name << ": the box was not ticked";
        EXPECT_EQ(Turns(corrected[name].Outline), Turns(g.Outline)) << name;
        ++turned;
    }
    EXPECT_GT(turned, 300);
}

TEST(T1BatchRunsOracle, HintRunStemsLieOnTheOutlineAndUnhintLeavesNone) {
    ScratchFolder dir("t1batchhintft");
    CopyUrwFont(dir, "NimbusSans-Regular");
    ASSERT_EQ(Batch(dir, "NimbusSans-Regular.pfb plain.pfb unhint").ExitCode, 0);
    ASSERT_EQ(Batch(dir, "NimbusSans-Regular.pfb hinted.pfb unhint hint").ExitCode, 0);
    auto plain = Charstrings(dir.path() / "plain.pfb");
    auto hinted = Charstrings(dir.path() / "hinted.pfb");
    auto outlines = FtGlyphs(dir.path() / "NimbusSans-Regular.pfb");
    auto hintedOutlines = FtGlyphs(dir.path() / "hinted.pfb");
    int stems = 0;
    for (const auto& [name, text] : plain) {
        EXPECT_EQ(Count(text, "stem"), 0) << name << ":\n" << text;
        // Hinting may add stems but must not move a point of the outline.
        EXPECT_EQ(LargestPointDistance(hintedOutlines[name].Outline, outlines[name].Outline), 0)
            << name;
        // Each stem's two edges are coordinates of the glyph's own points
        // (the edge stems of 20 or 21 units, and the ghost stems of -20 and
        // -21, have one edge only).
        std::set<long> xs, ys;
        for (const FT_Vector& p : outlines[name].Outline.points) {
            xs.insert(p.x);
            ys.insert(p.y);
        }
        // Charstring text puts the operands before their operator. The numbers are therefore
        // gathered as on a stack, and an operator finds its own at the end of the list.
        std::istringstream words(hinted[name]);
        std::vector<long> numbers;
        long sbx = 0;
        for (std::string w; words >> w;) {
            // The operands of hsbw are the side bearing and the width, so in "50 600 hsbw" the
            // side bearing is the last but one, 50.
            if (w == "hsbw" && numbers.size() >= 2) {
                sbx = numbers[numbers.size() - 2];
            } else if ((w == "hstem" || w == "vstem") && numbers.size() >= 2) {
                const long at = numbers[numbers.size() - 2], width = numbers.back();
                // vstem positions are relative to the side bearing.
                const std::set<long>& on = w == "hstem" ? ys : xs;
                // With a side bearing of 50, "30 80 vstem" runs from x 80 to x 160. A hstem needs
                // no such shift, as hsbw puts the origin at y 0.
                const long low = w == "hstem" ? at : at + sbx;
                if (width == -20 || width == -21 || width == 20 || width == 21)
                    EXPECT_TRUE(on.count(low) || on.count(low + width))
                        << name << " " << w << " " << at << " " << width;
                else
                    EXPECT_TRUE(on.count(low) && on.count(low + width))
                        << name << " " << w << " " << at << " " << width;
                ++stems;
            }
            // A word that strtol reads to its end is a number and joins the operands. Any other is
            // an operator and clears them, the stem just handled included, so the next operator
            // can't pick up old values.
            char* end = nullptr;
            const long v = std::strtol(w.c_str(), &end, 10);
            if (*end == '\0')
                numbers.push_back(v);
            else
                numbers.clear();
        }
    }
    // Without this a hint run that wrote no stems at all would pass, since there would be nothing
    // to compare.
    EXPECT_GT(stems, 500);
}

TEST(T1BatchRunsOracle, SpacingMovesEachOutlineWholeAndWiderSpacingWidensTheSides) {
    ScratchFolder dir("t1batchspaceft");
    CopyUrwFont(dir, "NimbusSans-Regular");
    BatchOutcome o = Batch(dir, "NimbusSans-Regular.pfb spaced.pfb space=150");
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    // The side bearings are compared between two runs of the spacing, not with the source font,
    // whose own spacing need not follow the program's standard distance.
    o = Batch(dir, "NimbusSans-Regular.pfb normal.pfb space=100");
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    auto normal = FtGlyphs(dir.path() / "normal.pfb");
    auto before = FtGlyphs(dir.path() / "NimbusSans-Regular.pfb");
    auto after = FtGlyphs(dir.path() / "spaced.pfb");
    int moved = 0;
    double sidesBefore = 0, sidesAfter = 0; // at 100 % and at 150 %
    for (const auto& [name, g] : before) {
        const FtOutline& s = after[name].Outline;
        // The loop below indexes both outlines with one counter, so the test stops here if the
        // numbers of points differ.
        ASSERT_EQ(s.points.size(), g.Outline.points.size()) << name;
        if (s.points.empty())
            continue;
        // The shift of the first point is taken as that of the glyph. Each other point must have
        // moved by the same amount in x and not at all in y.
        const long dx = s.points[0].x - g.Outline.points[0].x;
        for (size_t i = 0; i < s.points.size(); ++i) {
            EXPECT_EQ(s.points[i].x - g.Outline.points[i].x, dx) << name;
            EXPECT_EQ(s.points[i].y, g.Outline.points[i].y) << name;
        }
        const FtBox a = BoxOf(normal[name].Outline), b = BoxOf(s);
        // Advance less ink width is both side bearings together: an advance of 600 round a box of
        // 500 leaves 100. The sums run over the whole font, so a single glyph that gains little
        // does not decide the result.
        sidesBefore += normal[name].Advance - a.Width();
        sidesAfter += after[name].Advance - b.Width();
        moved += dx != 0;
    }
    EXPECT_GT(moved, 200);
    // At 150 % of the standard distance the font is spaced wider than at 100 %.
    EXPECT_GT(sidesAfter, sidesBefore * 1.2);
}

// NimbusSans-Regular with /H made of two squares that overlap, through
// t1disasm's text and t1asm.
bool MakeOverlapFont(const ScratchFolder& dir) {
    CopyUrwFont(dir, "NimbusSans-Regular");
    std::string text;
    if (!Disassemble(dir.path() / "NimbusSans-Regular.pfb", text))
        return false;
    // The newline in front ties the match to the start of a line, and the blank and brace keep it
    // from matching a longer name that begins with H.
    const size_t at = text.find("\n/H {\n");
    // A failed first search passes npos on as the start of this one, which then fails too, so both
    // can be checked together. The replaced text ends just before the closing "}ND", which stays.
    const size_t end = text.find("\t}ND", at);
    if (at == std::string::npos || end == std::string::npos)
        return false;
    // Four drawn sides each (the closepath draws nothing).
    const std::string square =
        "\t300 hlineto\n\t200 vlineto\n\t-300 hlineto\n\t-200 vlineto\n\tclosepath\n";
    // The first square covers 100..400 by 100..300 and its four sides lead back to (100,100).
    // Closing the path does not move the current point, so the second move lands on (200,200) and
    // that square covers 200..500 by 200..400.
    text.replace(at, end - at,
                 "\n/H {\n\t0 600 hsbw\n\t100 100 rmoveto\n" + square + "\t100 100 rmoveto\n" +
                     square + "\tendchar\n");
    dir.Copy(dir.path() / "NimbusSans-Regular.pfm", "Over.pfm");
    return Assemble(text, dir.path() / "Over.pfb");
}

TEST(T1BatchRunsOracle, RemovingOverlapsLeavesTheUnionOfTwoSquares) {
    ScratchFolder dir("t1batchoverlapsft");
    if (!MakeOverlapFont(dir))
        GTEST_SKIP() << "t1utils or python3 missing";
    auto before = FtGlyphs(dir.path() / "Over.pfb");
    // Two contours here show that the made glyph came through the assembler as intended. Otherwise
    // a single contour afterwards would prove nothing.
    ASSERT_EQ(before["H"].Outline.ends.size(), 2u);
    BatchOutcome o = Batch(dir, "Over.pfb out.pfb overlaps");
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    auto after = FtGlyphs(dir.path() / "out.pfb");
    const FtOutline& h = after["H"].Outline;
    ASSERT_EQ(h.ends.size(), 1u);
    // A set leaves the starting point and the direction of the contour open; only the places of
    // the corners count.
    std::set<std::pair<long, long>> corners;
    for (const FT_Vector& p : h.points)
        corners.insert({p.x, p.y});
    // Of the squares' eight corners (400,300) and (200,200) lie inside the other square and
    // vanish. The crossings (400,200) and (200,300) take their place.
    const std::set<std::pair<long, long>> expected = {{100, 100}, {400, 100}, {400, 200},
                                                      {500, 200}, {500, 400}, {200, 400},
                                                      {200, 300}, {100, 300}};
    EXPECT_EQ(corners, expected);
    // Every other glyph has no overlap: FreeType fills it as before.
    for (const char* name : {"A", "O", "g", "ampersand"}) {
        // Both rasters use the frame of the glyph before the run, so that equal indices mean the
        // same place and a shifted outline shows up as a difference.
        const FtBox frame = BoxOf(before[name].Outline);
        const Raster a = RasterOf(before[name].Outline, 0.5, frame);
        const Raster b = RasterOf(after[name].Outline, 0.5, frame);
        int differ = 0;
        for (size_t i = 0; i < a.Pixels.size(); ++i)
            differ += a.Pixels[i] != b.Pixels[i];
        EXPECT_LT(differ, a.Ink() / 100) << name;
    }
}

// FreeType's raster of a glyph written as a 1-bit BMP (by netpbm), one
// pixel a unit.
bool WriteGlyphPicture(const FtOutline& o, const fs::path& bmp, Raster& raster) {
    raster = RasterOf(o, 1.0, BoxOf(o), 10);
    const fs::path pbm = bmp.string() + ".pbm";
    {
        // The inner block closes the file, and so flushes it, before the converter reads it.
        std::ofstream f(pbm, std::ios::binary);
        // In a P4 file a set bit is black, the leftmost pixel is the highest bit of its byte, and
        // each row starts on a new byte.
        f << "P4\n" << raster.Width << " " << raster.Height << "\n";
        for (int y = 0; y < raster.Height; ++y)
            for (int x = 0; x < raster.Width; x += 8) {
                uint8_t byte = 0;
                // A row whose width is no multiple of 8 asks for columns past its right edge: at a
                // width of 13 the second byte reaches column 15. Raster::At has to answer for
                // those too.
                for (int b = 0; b < 8; ++b)
                    byte |= uint8_t(raster.At(x + b, y) << (7 - b));
                f.put(char(byte));
            }
    }
    return std::system(
               ("ppmtobmp '" + pbm.string() + "' > '" + bmp.string() + "' 2>/dev/null").c_str()) ==
           0;
}

TEST(T1BatchRunsOracle, TracingAGlyphsPictureGivesBackItsShape) {
    if (std::system("command -v ppmtobmp >/dev/null") != 0)
        GTEST_SKIP() << "netpbm is not installed";
    ScratchFolder dir("t1batchtraceft");
    CopyUrwFont(dir, "NimbusRoman-Regular");
    auto glyphs = FtGlyphs(dir.path() / "NimbusRoman-Regular.pfb");
    for (const char* name : {"a", "R", "O"}) {
        Raster picture;
        const fs::path bmp = dir.path() / (std::string(name) + ".bmp");
        ASSERT_TRUE(WriteGlyphPicture(glyphs[name].Outline, bmp, picture));
        // Traced into the space at the picture's own height: a pixel a unit.
        BatchOutcome o = Batch(dir, "NimbusRoman-Regular.pfb out.pfb 'trace=" + bmp.string() +
                                        ",space," + std::to_string(picture.Height) + "'");
        ASSERT_EQ(o.ExitCode, 0) << o.Out;
        // Each pass starts from the untouched source font and overwrites out.pfb, so the traces do
        // not build on one another.
        auto traced = FtGlyphs(dir.path() / "out.pfb");
        const FtOutline& t = traced["space"].Outline;
        ASSERT_FALSE(t.ends.empty()) << name;
        // Compared where each stands: the traced box on the picture's ink.
        const FtBox tb = BoxOf(t), gb = BoxOf(glyphs[name].Outline);
        EXPECT_NEAR(tb.Width(), gb.Width(), 4) << name;
        EXPECT_NEAR(tb.Height(), gb.Height(), 4) << name;
        FtOutline moved = t;
        for (FT_Vector& p : moved.points) {
            // Points are whole units, so the shift is rounded. Boxes starting at 40 and at 12 move
            // the trace by 28.
            p.x += FT_Pos(std::lround(gb.Left - tb.Left));
            p.y += FT_Pos(std::lround(gb.Bottom - tb.Bottom));
        }
        const Raster a = RasterOf(glyphs[name].Outline, 1.0, gb, 10);
        const Raster b = RasterOf(moved, 1.0, gb, 10);
        int differ = 0;
        for (size_t i = 0; i < a.Pixels.size(); ++i)
            differ += a.Pixels[i] != b.Pixels[i];
        EXPECT_LT(differ, a.Ink() * 4 / 100) << name << ": " << differ << " of " << a.Ink();
    }
}

TEST(T1BatchRunsOracle, AdjustGivesEveryCompositeItsBaseWidth) {
    ScratchFolder dir("t1batchadjustft");
    CopyUrwFont(dir, "NimbusSans-Regular");
    // Composites 10 units wider than their letter.
    const std::string cmd =
        "cd '" + dir.path().string() + "' && t1disasm NimbusSans-Regular.pfb | python3 '" +
        (SourceDir() / "tools/fixtures/make_seac_font.py").string() +
        "' --wider 10 2>/dev/null | t1asm -b > Wide.pfb && cp NimbusSans-Regular.pfm Wide.pfm";
    if (std::system(cmd.c_str()) != 0)
        GTEST_SKIP() << "t1utils or python3 missing";
    BatchOutcome o = Batch(dir, "Wide.pfb out.pfb adjust");
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    auto wide = FtGlyphs(dir.path() / "Wide.pfb");
    auto adjusted = FtGlyphs(dir.path() / "out.pfb");
    int composites = 0;
    for (const auto& [name, text] : Charstrings(dir.path() / "Wide.pfb")) {
        std::istringstream words(text);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        auto seac = std::find(w.begin(), w.end(), "seac");
        // The operator seac takes five operands: the accent's side bearing, its x and y, the code
        // of the base and the code of the accent. With fewer words in front of it there is no full
        // set to read.
        if (seac == w.end() || seac - w.begin() < 5)
            continue;
        const int baseCode = std::stoi(*(seac - 2));
        // The codes are those of StandardEncoding, where a plain letter has its ASCII code and its
        // own character as name, so 65 gives "A". The dotless i at 245 lies outside ASCII and
        // needs its name spelled out.
        const std::string base = baseCode == 245 ? "dotlessi" : std::string(1, char(baseCode));
        // This checks the made font itself: were the composites not 10 wider at the start, the
        // next line would hold without adjust doing anything.
        EXPECT_EQ(wide[name].Advance, wide[base].Advance + 10) << name;
        EXPECT_EQ(adjusted[name].Advance, wide[base].Advance) << name;
        EXPECT_EQ(LargestPointDistance(adjusted[name].Outline, wide[name].Outline), 0) << name;
        ++composites;
    }
    EXPECT_GT(composites, 100);
}

// The groups of neighbouring columns with long vertical runs of ink (at
// least `share` of the most any column has): first and last column of each.
std::vector<std::pair<int, int>> InkColumns(const std::vector<int>& columnInk, double share) {
    // The list must not be empty, as the maximum is read through the iterator. With columns of 0,
    // 10, 10, 2, 10 and a share of 0.6 the limit is 6, and the groups are 1..2 and 4..4.
    const int most = *std::max_element(columnInk.begin(), columnInk.end());
    std::vector<std::pair<int, int>> groups;
    for (int x = 0; x < int(columnInk.size()); ++x) {
        if (columnInk[size_t(x)] < most * share)
            continue;
        if (!groups.empty() && groups.back().second == x - 1)
            groups.back().second = x;
        else
            groups.push_back({x, x});
    }
    return groups;
}

TEST(T1BatchRunsOracle, ThePrintedSampleTextDrawsTheGlyphAsFreeTypeReadsIt) {
    if (std::system("command -v gs >/dev/null") != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    ScratchFolder dir("t1batchprintgs");
    CopyUrwFont(dir, "NimbusSans-Regular");
    BatchOutcome o = Batch(dir, "NimbusSans-Regular.pfb out.pfb printsample=H,H.pdf");
    ASSERT_EQ(o.ExitCode, 0) << o.Out;
    const fs::path pbm = dir.path() / "H.pbm";
    ASSERT_EQ(
        std::system(("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pbmraw -r300 "
                     "-dFirstPage=1 -dLastPage=1 -sOutputFile='" +
                     pbm.string() + "' '" + (dir.path() / "H.pdf").string() + "' >/dev/null 2>&1")
                        .c_str()),
        0);
    std::ifstream f(pbm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0;
    // The line end after the magic is skipped so that the peek below sees the first character of
    // the next line, which may open a comment.
    f >> magic >> std::ws;
    while (f.peek() == '#') {
        std::string comment;
        std::getline(f, comment);
    }
    f >> w >> h;
    // Exactly one whitespace character separates the height from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like whitespace.
    f.get();
    ASSERT_EQ(magic, "P4");
    ASSERT_GT(w, 0);
    const size_t pitch = size_t(w + 7) / 8;
    std::vector<char> bits(pitch * size_t(h));
    f.read(bits.data(), std::streamsize(bits.size()));
    // The page draws the glyph's outline: its stems' edges are the longest
    // vertical lines (the guide lines run across).
    std::vector<int> pageColumns(size_t(w), 0);
    // Column 10 is in byte 1 of its row, at bit 5. The cast to unsigned keeps a byte with its top
    // bit set from turning negative before the shift.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pageColumns[size_t(x)] += (uint8_t(bits[size_t(y) * pitch + x / 8]) >> (7 - x % 8)) & 1;
    // FreeType's H filled: its stems are the columns of most ink.
    auto glyphs = FtGlyphs(dir.path() / "NimbusSans-Regular.pfb");
    const Raster ft = RasterOf(glyphs["H"].Outline, 1.0, BoxOf(glyphs["H"].Outline), 0);
    std::vector<int> ftColumns(size_t(ft.Width), 0);
    for (int y = 0; y < ft.Height; ++y)
        for (int x = 0; x < ft.Width; ++x)
            ftColumns[size_t(x)] += ft.At(x, y);
    // The crossbar interrupts the inner edges of an H, so their columns hold less ink than the
    // outer ones and need the lower share. In the filled glyph both stems run the full height, and
    // a high share keeps the crossbar's columns out.
    const auto page = InkColumns(pageColumns, 0.6);
    const auto ft2 = InkColumns(ftColumns, 0.9);
    ASSERT_EQ(ft2.size(), 2u) << "the two stems";
    ASSERT_EQ(page.size(), 4u) << "the two edges of each stem";
    // A stem's right edge lies behind its last pixel, so columns 5..9 have their edges at 5 and
    // 10. The groups come from left to right, which puts the four edges in rising order.
    const std::vector<double> stems = {double(ft2[0].first), ft2[0].second + 1.0,
                                       double(ft2[1].first), ft2[1].second + 1.0};
    // Each drawn edge line: its middle.
    std::vector<double> drawn;
    for (const auto& [first, last] : page)
        drawn.push_back((first + last) / 2.0);
    // Dividing by the distance between the outer edges removes the scale and position of the page,
    // so pixels at 300 dpi can be compared with font units.
    const double pageSpan = drawn[3] - drawn[0], ftSpan = stems[3] - stems[0];
    EXPECT_NEAR((drawn[1] - drawn[0]) / pageSpan, (stems[1] - stems[0]) / ftSpan, 0.01);
    EXPECT_NEAR((drawn[2] - drawn[0]) / pageSpan, (stems[2] - stems[0]) / ftSpan, 0.01);
    // The stems' lines are as long, against the width, as the H is high.
    const int stemLine = pageColumns[size_t(std::lround(drawn[0]))];
    // The leftmost edge is measured because the crossbar does not break it. Its middle may fall on
    // a half, as 40.5 for columns 40..41, and then rounds up to 41, still within the line.
    EXPECT_NEAR(stemLine / pageSpan, ft.Height / ftSpan, 0.03);
}

} // namespace
