// Illustrator path text into charstrings: the operators, guides, the
// scaling and its messages, the clipboard's end of text, and inputs that
// give nothing to scale by.
#include "exchange/ai_reader.h"
#include "tests/exchange/outline_raster.h"
#include "tests/exchange/picture_test_support.h"
#include "tests/support/test_env.h"

#include "common/text_routines.h"
#include "font/charstring_decoder.h"
#include "font/glyph_program.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <bit>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

// The charstring as text: numbers and operator names.
std::string Tokens(const GlyphProgram& program) {
    std::string out;
    CharstringCursor cursor(program);
    // The loop stops at the first token that is neither a number nor an operator. A program that
    // cannot be read further therefore gives a shorter text, not an error, and the comparison with
    // the expected text shows it.
    for (DecodedToken t = cursor.Next();
         t.kind == DecodedToken::Number || t.kind == DecodedToken::Operator; t = cursor.Next()) {
        if (!out.empty())
            out += ' ';
        if (t.kind == DecodedToken::Number) {
            out += std::to_string(t.number);
            continue;
        }
        switch (t.op) {
        case CS_HSBW:
            out += "hsbw";
            break;
        case CS_RMOVETO:
            out += "rmoveto";
            break;
        case CS_RLINETO:
            out += "rlineto";
            break;
        case CS_RRCURVETO:
            out += "rrcurveto";
            break;
        case CS_CLOSEPATH:
            out += "closepath";
            break;
        case CS_ENDCHAR:
            out += "endchar";
            break;
        default:
            // Operators without a name here still appear by number, so an unexpected one cannot
            // slip through a comparison.
            out += "op" + std::to_string(t.op);
        }
    }
    return out;
}

// Ends with %%EndSetup, which the reader needs before it takes any path; a drawing without it is
// answered with -22.
const std::string PROLOG = "%!PS-Adobe-3.0\r\n%%BeginSetup\r\n0 0 0 1 k\r\n%%EndSetup\r\n";

// The results of the steps in their order. After a step fails, the later numbers stay 0 and the
// tokens stay empty, so converted has to be read together with the two before it.
struct Import {
    int measured = 0, scaled = 0, converted = 0;
    std::string tokens;
};

class AiImport : public testing::Test, public LayerFixture {
  protected:
    // Each test gets a new fixture, so changes to the options last for one test only. The heights
    // are used where a test scales to cap height or x-height; the 0 is there for the test of a
    // missing target height.
    AiImport() {
        options.ScaleFromUnits = 0; // total height
        options.ScaleToUnits = 2;   // 1000 units
        record.GuideHeights.CapHeight = 700;
        record.GuideHeights.XHeight = 0;
    }
    // Imports the text as the clipboard gives it.
    Import Run(const std::string& text) {
        AiReader reader(record, 0, options);
        reader.SetAiSourceBuffer(text.data(), text.size());
        Import r;
        // The steps depend on each other: the extent measured here gives the scaling its factor,
        // and the scaling has to be known before the paths are converted.
        r.measured = reader.MeasureImportExtent();
        if (r.measured != 0)
            return r;
        r.scaled = reader.ComputeImportScaling();
        if (r.scaled != 0)
            return r;
        GlyphProgram program("", 100);
        r.converted = reader.ConvertAiPaths(program);
        r.tokens = Tokens(program);
        reader.FinishAiImport();
        return r;
    }
    ImportOptionsBlock options;
};

TEST_F(AiImport, PathOperatorsBecomeOneClosedContourPerPaintedPath) {
    // 500 points high, scaled to 1000 units and moved to the origin.
    Import r = Run(PROLOG + "10 10 m\r\n110 10 L\r\n110 260 60 510 10 510 C\r\n10 400 10 300 v\r\n"
                            "10 200 10 10 y\r\nF\r\n"
                            "200 10 m\r\n300 10 l\r\n300 110 l\r\nf\r\n%%Trailer\r\n");
    ASSERT_EQ(r.converted, 0);
    // The drawing spans x 10 to 300 and y 10 to 510, so the factor is 1000 / 500 = 2 and the width
    // (300 - 10) * 2 = 580. The v curve takes the current point as its first control point, hence
    // the leading 0 0; the y curve uses its end as the second, hence the trailing 0 0. Closing
    // does not move the pen: the second contour starts (200 - 10) * 2 = 380 right of the first
    // one's end.
    EXPECT_EQ(r.tokens, "0 580 hsbw 0 0 rmoveto 200 0 rlineto 0 500 -100 500 -100 0 rrcurveto "
                        "0 0 0 -220 0 -200 rrcurveto 0 -200 0 -380 0 0 rrcurveto closepath "
                        "380 0 rmoveto 200 0 rlineto 0 200 rlineto closepath endchar");
}

TEST_F(AiImport, CommandCountsAndGuides) {
    EXPECT_EQ(Run(PROLOG + "0 0 m\r\n100 0 L\r\n0 100 L\r\nn\r\n").converted, 0);
    // A lone move is too little to import, while the three path lines above are enough even though
    // n paints nothing.
    EXPECT_EQ(Run(PROLOG + "0 0 m\r\n").measured, -22);
    EXPECT_EQ(Run("0 0 m\r\n100 0 L\r\n0 100 L\r\nn\r\n").measured, -22); // no %%EndSetup
    // A helper path (painted with the guide mark) leaves the charstring.
    const std::string guides = PROLOG + "0 0 m\r\n0 100 L\r\n100 100 L\r\nf\r\n" +
                               "0 0 m\r\n50 50 L\r\n0 50 L\r\n(F) *\r\n";
    std::string without = Run(guides).tokens;
    options.GuideObjects = 1;
    std::string with = Run(guides).tokens;
    // Counting the letter v counts rmoveto, and so contours, only as long as the drawing has no
    // curves, since rrcurveto has a v as well.
    EXPECT_EQ(std::count(without.begin(), without.end(), 'v'), 1); // one rmoveto
    // With GuideObjects at 1 the helper path stays in the charstring as a second contour.
    EXPECT_EQ(std::count(with.begin(), with.end(), 'v'), 2);
    options.DelPaths = 0;
    // With DelPaths at 0 the import writes no hsbw of its own. GuideObjects is still 1 from above.
    EXPECT_EQ(Run(guides).tokens.find("hsbw"), std::string::npos);
}

TEST_F(AiImport, ClipboardTextEndsAtItsTrailerOrItsEnd) {
    options.ScaleToUnits = 3; // 100 units for the total height: points stay points
    options.ScaleToValue = 100;
    const std::string body = PROLOG + "0 0 m\r\n0 100 L\r\n100 100 L\r\nf\r\n";
    Import cut = Run(body + "%%Trailer\r\n200 200 m\r\n300 200 L\r\nf\r\n");
    // One move only: the path after the trailer is not read.
    EXPECT_EQ(std::count(cut.tokens.begin(), cut.tokens.end(), 'v'), 1);
    // Without a trailer the block's end ends it; a last line without CR counts.
    Import open = Run(body + "200 0 m\r\n300 0 L\r\n300 100 L");
    EXPECT_EQ(open.converted, 0);
    // The second path has neither a painting operator nor a line end after its last line, and is
    // still written as a contour.
    EXPECT_EQ(std::count(open.tokens.begin(), open.tokens.end(), 'v'), 2);
    EXPECT_EQ(Run("%%EndSetup").measured, -22); // shorter than any line end
}

TEST_F(AiImport, ScalingKeepsTheCharacterInsideTheBox) {
    // Queued before the run, because the message appears while the scaling is worked out.
    platform::test::AnswerMessageBox("too wide", IDOK);
    // 3000 wide and 500 high: 1000 units high would make it 6000 wide.
    Import r = Run(PROLOG + "0 0 m\r\n3000 0 L\r\n3000 500 L\r\nf\r\n");
    ASSERT_EQ(r.converted, 0);
    EXPECT_EQ(LastMessage(), LoadText(IDS_IMPORT_TOO_WIDE));
    // The width is held at 2000, so the factor drops from 2 to 2000 / 3000. The height follows
    // with the same factor: 500 * 2 / 3 = 333.3, rounded to 333.
    EXPECT_EQ(r.tokens, "0 2000 hsbw 0 0 rmoveto 2000 0 rlineto 0 333 rlineto closepath endchar");
    // Cap height as the target: 500 points become 700 units.
    options.ScaleToUnits = 0;
    // The factor is 700 / 500 = 1.4, which makes the 100 points of width 140 units.
    EXPECT_EQ(Run(PROLOG + "0 0 m\r\n0 500 L\r\n100 500 L\r\nf\r\n").tokens,
              "0 140 hsbw 0 0 rmoveto 0 700 rlineto 140 0 rlineto closepath endchar");
}

TEST_F(AiImport, TheFirstMoveStartsAtTheSideBearingTheImportWrites) {
    options.ZeroShift = 0;
    options.ScaleToUnits = 3; // points stay points
    options.ScaleToValue = 100;
    // Drawn from x 100 to 200: the side bearing is 100, the outline stays there.
    EXPECT_EQ(Run(PROLOG + "100 0 m\r\n200 0 L\r\n200 100 L\r\nf\r\n").tokens,
              "100 200 hsbw 0 0 rmoveto 100 0 rlineto 0 100 rlineto closepath endchar");
}

TEST_F(AiImport, NothingToScaleByIsRefusedWithAMessage) {
    // A single horizontal rule has no height.
    const std::string rule = PROLOG + "0 0 m\r\n100 0 L\r\nS\r\n";
    // The options are changed step by step so that each run gets past the check before it: first
    // no height in the drawing, then a given size of 0, then a target height of 0.
    platform::test::AnswerMessageBox(LoadText(IDS_IMPORT_NO_EXTENT), IDOK);
    EXPECT_EQ(Run(rule).scaled, -1);
    options.ScaleFromUnits = 2;
    options.ScaleFromValue = 0;
    platform::test::AnswerMessageBox(LoadText(IDS_IMPORT_NO_MILLIMETRES), IDOK);
    EXPECT_EQ(Run(rule).scaled, -1);
    options.ScaleFromValue = 100;
    options.ScaleToUnits = 1; // an x-height of 0
    platform::test::AnswerMessageBox(LoadText(IDS_IMPORT_NO_TARGET_HEIGHT), IDOK);
    EXPECT_EQ(Run(rule).scaled, -1);
}

TEST_F(AiImport, CoordinatesAreRoundedOnceHalvesAwayFromZero) {
    AiReader reader(record, 0, options);
    // The halves rule out rounding to even, which would make 2.5 into 2, and adding a half and
    // cutting down, which would make -2.5 into -2. 1.4999 would become 2 if it were first rounded
    // to 1.5. No scaling has been worked out for this reader, so the values are only rounded.
    for (auto [in, out] : {std::pair{2.5, 3.0}, {-2.5, -3.0}, {0.5, 1.0}, {1.4999, 1.0}}) {
        double v = in;
        EXPECT_EQ(reader.TransformImportX(v), out) << in;
    }
    // Absurd numbers are held, not overflowed.
    Import r = Run(PROLOG + "0 0 m\r\n1e300 0 L\r\n0 1e300 L\r\nf\r\n");
    // Only the measuring is checked here; the outcome of the later steps is left open.
    EXPECT_EQ(r.measured, 0);
}

TEST_F(AiImport, FilesAreReadToTheirEnd) {
    ScratchFolder scratch("ai");
    auto file = scratch.path() / "drawing.ai";
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the reader opens the file.
    std::ofstream(file) << PROLOG << "0 0 m\n0 100 L\n100 100 L\nf\n%%Trailer\n"
                        << "0 0 m\n0 50 L\n50 50 L\nf\n";
    AiReader reader(record, 0, options);
    // A failed opening leaves the reader usable: the same one opens the real file next.
    EXPECT_EQ(reader.OpenAiInput((scratch.path() / "missing.ai").string()), -11);
    ASSERT_EQ(reader.OpenAiInput(file.string()), 0);
    ASSERT_EQ(reader.MeasureImportExtent(), 0);
    ASSERT_EQ(reader.ComputeImportScaling(), 0);
    GlyphProgram program("", 100);
    ASSERT_EQ(reader.ConvertAiPaths(program), 0);
    std::string t = Tokens(program);
    // Two contours: in a file the path after %%Trailer counts too, unlike in clipboard text.
    EXPECT_EQ(std::count(t.begin(), t.end(), 'v'), 2);
    EXPECT_EQ(reader.CloseAiInput(), 0);
}

} // namespace

namespace {

// An outline of cubic curves and lines in font units.
using Outline = FtOutline;

// Returns the number of pixels in which the two outlines differ and sets ink to the number the
// first one fills, the base for a percentage.
int64_t InkDifference(FT_Library, const Outline& a, const Outline& b, double scale, int w, int h,
                      int64_t* ink) {
    // Both outlines are drawn with the same scale, origin and size, so their bytes can be compared
    // one by one.
    auto render = [&](const Outline& o) { return RasterizeOutline(o, scale, 0, 0, w, h); };
    std::vector<uint8_t> ra = render(a), rb = render(b);
    int64_t differ = 0;
    *ink = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        *ink += std::popcount(unsigned(ra[i]));
        // Each byte holds eight pixels, and the exclusive or leaves those set in only one picture:
        // 0xF0 against 0xE0 is 4 pixels of ink and 1 that differs.
        differ += std::popcount(unsigned(ra[i] ^ rb[i]));
    }
    return differ;
}

// The charstring's path, its pen starting at (dx, dy).
Outline OutlineOfCharstring(const GlyphProgram& program, int dx, int dy, int* contours) {
    Outline o;
    std::vector<int32_t> args;
    // The numbers of hsbw are dropped, so the side bearing does not move the pen and the caller
    // alone decides where the outline starts.
    int32_t x = dx, y = dy;
    *contours = 0;
    CharstringCursor cursor(program);
    for (DecodedToken t = cursor.Next();
         t.kind == DecodedToken::Number || t.kind == DecodedToken::Operator; t = cursor.Next()) {
        if (t.kind == DecodedToken::Number) {
            args.push_back(t.number);
            continue;
        }
        auto add = [&](char tag) {
            o.points.push_back(FT_Vector{x, y});
            o.tags.push_back(tag);
        };
        // An operator is followed only with exactly the numbers it takes; with any other count it
        // adds no points.
        if (t.op == CS_RMOVETO && args.size() == 2) {
            x += args[0];
            y += args[1];
            add(FT_CURVE_TAG_ON);
            ++*contours;
        } else if (t.op == CS_RLINETO && args.size() == 2) {
            x += args[0];
            y += args[1];
            add(FT_CURVE_TAG_ON);
        } else if (t.op == CS_RRCURVETO && args.size() == 6) {
            // Three pairs, each relative to the point before: two control points off the curve,
            // then the end point on it.
            for (int k = 0; k < 3; ++k) {
                x += args[size_t(2 * k)];
                y += args[size_t(2 * k + 1)];
                add(k < 2 ? FT_CURVE_TAG_CUBIC : FT_CURVE_TAG_ON);
            }
        } else if (t.op == CS_CLOSEPATH) {
            // FreeType wants the index of a contour's last point, so at least one point has to be
            // there before the path is closed.
            o.ends.push_back(short(o.points.size() - 1));
        }
        // Clears the numbers after each operator, also after those not followed here, so none are
        // left for the next one.
        args.clear();
    }
    return o;
}

TEST(AiImportOfGhostscript, NimbusSansBMatchesTheFontsOwnOutline) {
    LayerFixture f;
    ScratchFolder scratch("ai-b");
    auto font = scratch.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    ASSERT_EQ(FT_New_Face(lib, font.c_str(), 0, &face), 0);
    // Without scaling the points come in whole font units, the same units the charstring is
    // written in.
    ASSERT_EQ(FT_Load_Char(face, 'B', FT_LOAD_NO_SCALE), 0);
    const FT_Outline& src = face->glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&src, &box);
    Outline original;
    // Copied, because the glyph slot belongs to the face and is filled anew by the next load.
    original.points.assign(src.points, src.points + src.n_points);
    original.tags.assign(src.tags, src.tags + src.n_points);
    original.ends.assign(src.contours, src.contours + src.n_contours);

    // The drawing scaled to the glyph's own height, moved onto its box.
    ImportOptionsBlock options;
    options.ScaleFromUnits = 0;
    options.ScaleToUnits = 3;
    options.ScaleToValue = int16_t(box.yMax - box.yMin);
    AiReader reader(f.record, 0, options);
    ASSERT_EQ(reader.OpenAiInput(FixturePath("illustrator/nimbussans-B.ai").string()), 0);
    ASSERT_EQ(reader.MeasureImportExtent(), 0);
    ASSERT_EQ(reader.ComputeImportScaling(), 0);
    GlyphProgram program("", 100);
    ASSERT_EQ(reader.ConvertAiPaths(program), 0);
    int contours = 0;
    // The import moved the drawing to the origin, so the pen starts at the corner of the glyph's
    // box to lay both outlines over each other.
    Outline imported = OutlineOfCharstring(program, int(box.xMin), int(box.yMin), &contours);
    // The outer shape of the B and its two counters.
    EXPECT_EQ(contours, 3);
    int64_t ink = 0;
    const double scale = 0.5;
    // Half a pixel per unit, with 8 pixels to spare beyond the right and top edges of the glyph.
    int64_t differ = InkDifference(lib, original, imported, scale, int(box.xMax * scale) + 8,
                                   int(box.yMax * scale) + 8, &ink);
    double percent = 100.0 * double(differ) / double(ink);
    // The imported points are rounded to whole units, so a small difference along the edges is
    // allowed.
    EXPECT_LE(percent, 1.0);
    std::printf("imported B: %d contours, %.2f %% of ink differs\n", contours, percent);
    // The face goes first: closing the library also frees its faces, and this one could not be
    // released after that.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

} // namespace
