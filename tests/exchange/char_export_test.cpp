// The character export as other programs read it: Ghostscript draws the
// Illustrator files as the font draws the glyph, the import reads them back,
// and the BMP and TIFF pictures are FreeType's rendering of the glyph at
// their scale.
#include "exchange/ai_writer.h"
#include "exchange/bitmap_export.h"
#include "exchange/char_exchange.h"
#include "tests/document/glyph_tools_fixture.h"
#include "tests/exchange/outline_raster.h"
#include "tests/exchange/picture_test_support.h"

#include "common/settings_record.h"
#include "font/charstring_encoder.h"
#include "font/charstring_operators.h"
#include "outline/display_list.h"
#include "platform/kernel.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace tessaril_test;

namespace {

// Counts for one picture comparison. Pixels that differ in either direction go into differ, while
// ink comes from one side only, so Percent can go above 100 when the other picture has much stray
// ink.
struct Comparison {
    int64_t ink = 0, differ = 0;
    // With no ink the answer is 100 rather than 0, so a blank reference page fails the limits
    // below instead of passing as a perfect match.
    double Percent() const { return ink ? 100.0 * double(differ) / double(ink) : 100; }
};

// Pixel by pixel, one ink entry per pixel. The ink total is taken from a, so the percentage is
// relative to the first argument; ComparePages takes it from its second.
Comparison Compare(const Picture& a, const Picture& b) {
    Comparison c;
    if (a.width != b.width || a.height != b.height) {
        // Pictures of different sizes can't be matched pixel by pixel, so 1 of 1 is reported,
        // which Percent turns into 100. An empty Picture from a failed decode ends here too.
        c.differ = c.ink = 1;
        return c;
    }
    for (size_t i = 0; i < a.ink.size(); ++i) {
        c.ink += a.ink[i];
        c.differ += a.ink[i] != b.ink[i];
    }
    return c;
}

// Binary mode keeps the \r\n pairs that the tests search for. A file that can't be opened gives an
// empty string, not an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The A4 page as Ghostscript draws it at 600 dpi (about four pixels per
// font unit, so that the pixel it may move an edge by weighs little), as
// the rows of a PBM file.
std::string GhostscriptPage(const std::filesystem::path& file,
                            const std::filesystem::path& folder) {
    // -dSAFER stops a PostScript program from opening files, yet letter.ps loads the font from the
    // test folder, hence the read permission for that folder. The picture goes to standard output,
    // so -q is needed to keep messages out of the pixel data.
    std::string command = "gs -q -dSAFER --permit-file-read=" + folder.string() +
                          "/ -dNOPAUSE -dBATCH -sDEVICE=pbmraw -r600 -sPAPERSIZE=a4 "
                          "-sOutputFile=- '" +
                          file.string() + "' 2>/dev/null";
    std::string data;
    // A failed start or a run without output leaves data empty. The exit status isn't looked at;
    // the header scan below turns such output into an empty page.
    if (FILE* f = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
            data.append(buffer, n);
        pclose(f);
    }
    // The pixel rows follow the third line: "P4", a comment, the size.
    size_t at = 0;
    for (int line = 0; line < 3; ++line) {
        at = data.find('\n', at);
        // Fewer than three line ends means that no complete header came. The empty result makes
        // ComparePages report 100 percent.
        if (at == std::string::npos)
            return {};
        ++at;
    }
    return data.substr(at);
}

// Works on packed rows, eight pixels to a byte, where a set bit is black. For a = 0xF0 and b =
// 0xFF it adds 8 to ink and 4 to differ. The ink is that of b, so the reference page belongs in
// the second place.
Comparison ComparePages(const std::string& a, const std::string& b) {
    Comparison c;
    // Two empty pages would otherwise compare as equal, so an empty a counts as a full mismatch.
    // An empty b beside a filled a is caught by the sizes.
    if (a.empty() || a.size() != b.size()) {
        c.differ = c.ink = 1;
        return c;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // std::popcount takes only unsigned types, and the exclusive or of two chars is an int, so
        // both operands are cast back to a byte.
        c.ink += std::popcount(uint8_t(b[i]));
        c.differ += std::popcount(uint8_t(a[i] ^ b[i]));
    }
    return c;
}

// Ghostscript's exit status and what it wrote to its error output.
int GhostscriptRun(const std::filesystem::path& file, const std::filesystem::path& folder,
                   std::string& errors) {
    const std::filesystem::path log = folder / "gs.log";
    // The nullpage device runs the whole program without making a picture. Both output streams go
    // into the log, and -q silences the normal chatter, so a good file is expected to leave the
    // log empty.
    std::string command = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage '" + file.string() +
                          "' -c showpage >'" + log.string() + "' 2>&1";
    int status = std::system(command.c_str());
    errors = ReadText(log);
    return status;
}

// Opens one font and lends the exporter its settings through the global AppSettings. Tests change
// settings.ExportOptions directly, and each starts from a fresh Settings because the member
// belongs to the fixture object.
class CharExport : public GlyphToolTest {
  protected:
    void SetUp() override {
        GlyphToolTest::SetUp();
        AppSettings = &settings;
        OpenFont("NimbusSans-Regular");
        // Crop marks would count as differing ink in the page comparisons, so they are off unless
        // a test turns them on.
        settings.ExportOptions.Crosses = 0;
    }
    void TearDown() override {
        // settings is destroyed with the fixture, so the global must stop pointing at it first.
        AppSettings = nullptr;
        GlyphToolTest::TearDown();
    }
    // Loads the glyph afresh and writes it in the given format: 1 is AI 3, 2 is BMP, 3 is TIFF,
    // and 0 is the other Illustrator form. The path comes back even when the export fails, because
    // the fatal ASSERT macros can't be used in a function that returns a value.
    std::filesystem::path Export(const std::string& glyph, uint8_t format, const char* name) {
        doc->CloseCharacter(); // an import before is thrown away
        Load(glyph);
        settings.ExportOptions.AIFormat = format;
        std::filesystem::path file = dir_.path() / name;
        EXPECT_EQ(ExportCharacterFile(*doc, file.string(), nullptr), 0) << glyph;
        return file;
    }
    Settings settings;
};

TEST_F(CharExport, EveryLetterAsAi3IsDrawnByGhostscriptAsTheFontDrawsIt) {
    ASSERT_TRUE(HaveProgram("gs"));
    // The font must lie in the test folder, the only one that GhostscriptPage adds to the readable
    // files.
    const std::filesystem::path font = dir_.path() / "NimbusSans-Regular.pfb";
    double worst = 0, sum = 0;
    int letters = 0;
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
        const std::string name(1, c);
        std::filesystem::path ai = Export(name, 1, "letter.ai");
        // The font's own glyph where the export puts it, centred on its width
        // at half a point per unit, filled as a path as the export's is.
        const std::filesystem::path ps = dir_.path() / "letter.ps";
        // 297.5 is half of A4's 595 points, and 0.25 is half the width at half scale: an advance
        // of 600 units starts at 297.5 - 150 = 147.5. The stream is a temporary, so the file is
        // closed at the end of this statement, before Ghostscript reads it.
        std::ofstream(ps) << "(" << font.string() << ") (r) file .loadfont\n"
                          << "/NimbusSans-Regular findfont 1000 scalefont setfont\n"
                          << 297.5 - 0.25 * record->AdvanceX << " 300 translate 0.5 0.5 scale\n"
                          << "0 0 moveto (" << name << ") true charpath fill showpage\n";
        // The font's page goes second, so the percentage is relative to the ink of the font's own
        // drawing.
        Comparison d =
            ComparePages(GhostscriptPage(ai, dir_.path()), GhostscriptPage(ps, dir_.path()));
        // Makes sure that a real letter was compared; a failed page would report an ink of 1.
        EXPECT_GT(d.ink, 1000) << name;
        EXPECT_LE(d.Percent(), 0.5) << name;
        worst = std::max(worst, d.Percent());
        sum += d.Percent();
        ++letters;
    }
    std::printf(
        "AI 3 against the font in Ghostscript: %.3f %% of ink on average, %.3f %% at most\n",
        sum / letters, worst);
}

TEST_F(CharExport, Ai11AndEveryAccessoryAreDrawnWithoutError) {
    ASSERT_TRUE(HaveProgram("gs"));
    settings.ExportOptions.Crosses = settings.ExportOptions.Helplines = 1;
    settings.ExportOptions.Stems = settings.ExportOptions.hsbw = 1;
    // The accessories stay on for both rounds, and Export reloads the glyph each time, so the two
    // formats start from the same character.
    for (uint8_t format : {0, 1}) {
        std::filesystem::path ai = Export("B", format, "accessories.ai");
        const std::string text = ReadText(ai);
        std::string errors;
        EXPECT_EQ(GhostscriptRun(ai, dir_.path(), errors), 0) << errors;
        // Text in the log fails the test even when the exit status is zero.
        EXPECT_EQ(errors, "");
        // Each subpath is its own group; AI 3 makes them one compound path.
        EXPECT_EQ(text.find("*u") != std::string::npos, format == 1);
        // For format 1 the longer text must be found where the shorter one is found last, which
        // means that the last filled path is directly followed by the *U that closes the compound
        // path.
        EXPECT_EQ(text.rfind(format == 1 ? "\r\nf\r\nU\r\n*U\r\n" : "\r\nS\r\nU\r\n"),
                  text.rfind(format == 1 ? "\r\nf\r\nU\r\n" : "\r\nS\r\nU\r\n"));
        EXPECT_NE(text.find("%%Title: NimbusSans-Regular / B\r\n"), std::string::npos);
    }
}

// The page text of a charstring read as the loaded character.
std::string WrittenPath(CharDocument& doc, std::initializer_list<int> numbersAndOps,
                        const ExportOptionsBlock& options) {
    // Encoder is shared by the whole program, so whatever an earlier use left in it has to go
    // first. Operators are passed negated, which means that this helper can't encode negative
    // operands.
    Encoder.ResetEncoder();
    for (int v : numbersAndOps)
        if (v < 0)
            Encoder.EncodeOperator(-v);
        else
            Encoder.EncodeNumber(v);
    GlyphProgram program("", 100);
    EXPECT_EQ(Encoder.StoreEncoded(program), 0);
    // Replaces the commands of the loaded character, so a glyph must have been loaded before and
    // its own outline is gone afterwards.
    doc.ReadProgramIntoCommandList(program);
    AiWriter writer(*doc.GetEditRecord(), options);
    writer.WriteAiDocument();
    // The marker is the line that opens the first group. It is five characters long with its line
    // ends, so at + 5 is the first character of the path itself.
    size_t at = writer.Text.find("\r\nu\r\n");
    return at == std::string::npos ? std::string() : writer.Text.substr(at + 5);
}

TEST_F(CharExport, TheWriterCentresTheWidthAndFollowsTheFontMatrix) {
    Load("period");
    ExportOptionsBlock options;
    // Without hsbw the page offset stays at (200, 300), and no crop marks
    // come even when asked for.
    options.Crosses = 1;
    // Half a point per unit from (200, 300): the move to y 100 gives 350, the line to y 200 gives
    // 400, and the closepath is written as a line back to 350. The expected text runs to the end
    // of the file, so the trailer is checked here as well.
    EXPECT_EQ(WrittenPath(*doc, {0, 100, -CS_RMOVETO, 0, 100, -CS_RLINETO, -CS_CLOSEPATH}, options),
              "200.0000 350.0000 m\r\n200.0000 400.0000 L\r\n200.0000 350.0000 L\r\nf\r\nU\r\n"
              "*U\r\n%%PageTrailer\r\n"
              "gsave annotatepage grestore showpage\r\n%%Trailer\r\n"
              "Adobe_IllustratorA_AI3 /terminate get exec\r\n"
              "Adobe_customcolor /terminate get exec\r\nAdobe_cshow /terminate get exec\r\n"
              "Adobe_cmykcolor /terminate get exec\r\nAdobe_packedarray /terminate get exec\r\n"
              "%%EOF\r\n");
    // A width of 500 is centred on the page; a slanted matrix moves x by y.
    options.Crosses = 0;
    // The matrix entries are in thousandths: 200 moves x by 0.2 units for each unit of y.
    record->IsStandardMatrix = 0;
    record->MatrixPermille[2] = 200;
    // The width puts the origin at 297.5 - 0.25 * 500 = 172.5. At y 100 the slant adds 20 units or
    // 10 points, giving 182.5; at y 200 it adds 20 points, giving 192.5.
    std::string text = WrittenPath(
        *doc, {0, 500, -CS_HSBW, 0, 100, -CS_RMOVETO, 0, 100, -CS_RLINETO, -CS_CLOSEPATH}, options);
    EXPECT_EQ(text.substr(0, text.find("\r\nf")),
              "182.5000 350.0000 m\r\n192.5000 400.0000 L\r\n182.5000 350.0000 L");
}

// The path points of the outline: move ends, line ends, the curves' three
// points and a closepath's return to the start, in order; a point that
// repeats the one before (a line of no length) counts once.
std::vector<PointI16> PathPoints(const EditRecord& r) {
    std::vector<PointI16> points;
    for (OutlineCommand* c : r.CommandList) {
        // Only the low byte tells the kind of command; the higher bits are masked off before the
        // comparisons.
        int kind = c->Kind & 0xFF;
        PointI16 all[8];
        // Commands that match no branch, such as hints, add nothing. A flex adds six points,
        // entries 1 to 6 of the array, like the two curves it stands for.
        if (IsMovetoKind(kind) || kind == KIND_CLOSEPATH ||
            (kind >= KIND_RLINETO && kind <= KIND_VLINETO))
            points.push_back(c->P1);
        else if (IsCurveKind(kind))
            points.insert(points.end(), {c->P1, c->P2, c->P3});
        else if (IsFlexKind(kind) && c->GetAllPoints(all) == 0)
            points.insert(points.end(), all + 1, all + 7);
    }
    // std::unique merges neighbours only, so a point that the path visits again later is kept and
    // the order stays intact.
    points.erase(std::unique(points.begin(), points.end(),
                             [](PointI16 a, PointI16 b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    return points;
}

TEST_F(CharExport, ImportingTheExportGivesTheCommandsBackWithinAUnit) {
    for (const char* glyph : {"B", "g", "S", "ampersand", "at"}) {
        std::filesystem::path ai = Export(glyph, 1, "round.ai");
        std::vector<PointI16> before = PathPoints(*record);
        // Half a point per unit back to units: twice the page.
        int16_t top = INT16_MIN, bottom = INT16_MAX;
        for (PointI16 p : before) {
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
        }
        settings.ImportOptions = ImportOptionsBlock{};
        settings.ImportOptions.ScaleFromUnits = 0;
        settings.ImportOptions.ScaleToUnits = 3;
        // The height spans all path points, control points included. Scaling the import to this
        // same height undoes the export's halving whatever the glyph's size.
        settings.ImportOptions.ScaleToValue = int16_t(top - bottom);
        ASSERT_EQ(ImportCharacterFile(*doc, ai.string(), nullptr), 0) << glyph;
        std::vector<PointI16> after = PathPoints(*record);
        // Must be fatal: the loop below indexes both lists with the same i.
        ASSERT_EQ(after.size(), before.size()) << glyph;
        // The export places the glyph on the page, so the import comes back shifted. The shift of
        // the first point is taken off all others, and only the shape is compared, with one unit
        // left for rounding.
        const int dx = after[0].x - before[0].x, dy = after[0].y - before[0].y;
        int off = 0;
        for (size_t i = 0; i < before.size(); ++i)
            off = std::max({off, std::abs(after[i].x - before[i].x - dx),
                            std::abs(after[i].y - before[i].y - dy)});
        EXPECT_LE(off, 1) << glyph;
        EXPECT_EQ(record->UndoStepName, "Import");
    }
}

// FreeType's rendering of the glyph at `scale` pixels per unit, the font
// box's centre on the picture's centre.
Picture FreeTypePicture(const std::filesystem::path& font, const std::string& glyph,
                        const EditRecord& r, double scale, int w, int h) {
    FreeTypeFace face(font.string());
    // Returned as it is when the font or glyph can't be loaded; its zero size then makes Compare
    // report a full mismatch.
    Picture p;
    if (!face.Ok() || !face.Load(glyph))
        return p;
    const FT_Outline& src = face.GlyphOutline();
    FtOutline o;
    o.points.assign(src.points, src.points + src.n_points);
    o.tags.assign(src.tags, src.tags + src.n_points);
    o.ends.assign(src.contours, src.contours + src.n_contours);
    // The offsets passed below bring the box centre to the picture centre. With a box from -100 to
    // 300, scale 4 and w 1600, cx is 100 and the offset 800 - 400 = 400, so x = 100 lands on 400 +
    // 400 = 800.
    const double cx = (r.FontBBox.left + r.FontBBox.right) / 2.0;
    const double cy = (r.FontBBox.top + r.FontBBox.bottom) / 2.0;
    std::vector<uint8_t> bits =
        RasterizeOutline(o, scale, w / 2.0 - cx * scale, h / 2.0 - cy * scale, w, h);
    // Rows are padded to whole bytes with the leftmost pixel in the highest bit: x = 10 is in byte
    // 1, shifted down by 5.
    const size_t pitch = size_t(w + 7) / 8;
    p.width = w;
    p.height = h;
    p.ink.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.ink[size_t(y) * w + x] = (bits[size_t(y) * pitch + x / 8] >> (7 - x % 8)) & 1;
    return p;
}

TEST_F(CharExport, BmpAndTiffShowFreeTypesGlyphAtTheirScale) {
    ASSERT_TRUE(HaveProgram("tiffinfo") && HaveProgram("bmptopnm") && HaveProgram("tifftopnm"));
    const std::filesystem::path font = dir_.path() / "NimbusSans-Regular.pfb";
    for (const char* glyph : {"W", "g"})
        for (int scale : {1, 4}) {
            // 1000 stands for one pixel per font unit, so scale 4 is stored as 4000.
            settings.ExportOptions.RelBmpSize = int16_t(scale * 1000);
            std::filesystem::path bmp = Export(glyph, 2, "glyph.bmp");
            std::filesystem::path tif = Export(glyph, 3, "glyph.tif");
            const std::filesystem::path log = dir_.path() / "tiffinfo.log";
            EXPECT_EQ(std::system(
                          ("tiffinfo '" + tif.string() + "' >'" + log.string() + "' 2>&1").c_str()),
                      0);
            // tiffinfo's error output is in this log too, so its complaints about the file's
            // structure show up here as text.
            const std::string info = ReadText(log);
            EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
            EXPECT_EQ(info.find("Error"), std::string::npos) << info;
            EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;
            // netpbm's decoders: one thread each, where ImageMagick takes every core.
            Picture fromBmp = DecodeWith("bmptopnm '" + bmp.string() + "'");
            Picture fromTif = DecodeWith("tifftopnm '" + tif.string() + "'");
            BitmapExportSize size = ComputeBitmapExportSize(scale, *record);
            ASSERT_EQ(fromBmp.width, size.Width);
            ASSERT_EQ(fromBmp.height, size.Height);
            // Once both files decode to the same picture, comparing the BMP alone with FreeType
            // covers the TIFF as well.
            EXPECT_TRUE(fromBmp == fromTif) << glyph << scale;
            Comparison d = Compare(fromBmp, FreeTypePicture(font, glyph, *record, scale,
                                                            fromBmp.width, fromBmp.height));
            EXPECT_LE(d.Percent(), 1.0) << glyph << scale;
            EXPECT_GT(d.ink, 1000);
            std::printf("%s at scale %d: %.3f %% of ink differs from FreeType\n", glyph, scale,
                        d.Percent());
        }
}

TEST_F(CharExport, BitmapFilesHaveTheSizesOfTheBoxAndTheDialogShowsThem) {
    record = doc->GetEditRecord();
    Load("period");
    settings.ExportOptions.RelBmpSize = 1000;
    // libtiff writes 186 bytes besides the rows, and one more before a
    // directory that would start at an odd offset (125 x 1001 bytes of rows).
    struct Case {
        // The format, the height of the font box in units, and the expected file length. The box
        // is 1000 units wide in each case.
        uint8_t format;
        int16_t height;
        int64_t bytes;
    };
    // At one pixel per unit a row has 1000 bits: 32 words or 128 bytes in BMP, which pads to four
    // bytes, and 125 bytes in TIFF. The 62 bytes are the BMP's file header of 14, info header of
    // 40 and two colours of 4.
    for (const Case& c : {Case{2, 1000, 128 * 1000 + 62}, Case{3, 1000, 125 * 1000 + 186},
                          Case{3, 1001, 125 * 1001 + 187}}) {
        record->FontBBox = BoxI16{0, c.height, 1000, 0};
        settings.ExportOptions.AIFormat = c.format;
        std::filesystem::path file = dir_.path() / (c.format == 2 ? "box.bmp" : "box.tif");
        ASSERT_EQ(ExportCharacterFile(*doc, file.string(), nullptr), 0);
        EXPECT_EQ(std::filesystem::file_size(file), size_t(c.bytes)) << file << c.height;
        // The computed sizes must agree with the length of the file just written, so a change to a
        // writer's layout has to be made in the size functions too.
        BitmapExportSize size = ComputeBitmapExportSize(1, *record);
        EXPECT_EQ(c.format == 2 ? size.BmpFileBytes() : size.TifFileBytes(), c.bytes);
    }
    // One pixel wide: rows of a word in BMP, of a byte in TIFF.
    record->FontBBox = BoxI16{0, 1000, 1, 0};
    BitmapExportSize narrow = ComputeBitmapExportSize(1, *record);
    EXPECT_EQ(narrow.BmpRowBytes(), 4);
    EXPECT_EQ(narrow.TifRowBytes(), 1);
}

TEST_F(CharExport, LargeOutlinesAndWidePicturesAreDrawnWhole) {
    ASSERT_TRUE(HaveProgram("convert") && HaveProgram("bmptopnm"));
    // Three discs of radius 2000 on one another (the display list holds
    // coordinates up to 4095 units): their curves flatten into more than
    // 10000 points.
    Load("O");
    // 0.5523 is the usual control distance for a quarter circle of radius 1 drawn as one cubic
    // curve; here k becomes 1105.
    const int r = 2000, k = int(std::lround(0.5523 * r));
    Encoder.ResetEncoder();
    for (int v : {0, 2 * r})
        Encoder.EncodeNumber(v);
    Encoder.EncodeOperator(CS_HSBW);
    for (int disc = 0; disc < 3; ++disc) {
        // The first disc starts at its rightmost point (4000, 2000), with its centre at (2000,
        // 2000). A full circle ends where it began, so the later discs move by nothing and lie
        // exactly on the first.
        Encoder.EncodeNumber(disc == 0 ? 2 * r : 0);
        Encoder.EncodeNumber(disc == 0 ? r : 0);
        Encoder.EncodeOperator(CS_RMOVETO);
        // Relative steps of the first quarter: (0, 1105), (-895, 895) and (-1105, 0). They add up
        // to (-2000, 2000), from the rightmost point to the top.
        int d[6] = {0, k, k - r, r - k, -k, 0};
        for (int quarter = 0; quarter < 4; ++quarter) {
            for (int v : d)
                Encoder.EncodeNumber(v);
            Encoder.EncodeOperator(CS_RRCURVETO);
            for (int i = 0; i < 6; i += 2) { // a quarter turn further
                // Each step (x, y) becomes (-y, x), a quarter turn counterclockwise. The old x is
                // kept because d[i] is overwritten before it is needed.
                int x = d[i];
                d[i] = -d[i + 1];
                d[i + 1] = x;
            }
        }
        Encoder.EncodeOperator(CS_CLOSEPATH);
    }
    Encoder.EncodeOperator(CS_ENDCHAR);
    GlyphProgram program("", 1000);
    ASSERT_EQ(Encoder.StoreEncoded(program), 0);
    ASSERT_EQ(doc->ReadProgramIntoCommandList(program), 0);
    // The commands were replaced directly, so the display list is rebuilt before its points are
    // counted below.
    doc->RebuildDisplayList();
    record->FontBBox = BoxI16{0, int16_t(2 * r), int16_t(2 * r), 0};
    settings.ExportOptions.AIFormat = 2;
    settings.ExportOptions.RelBmpSize = 500;
    size_t points = 0;
    std::vector<PointI16> item;
    for (DisplayItem* d : record->DisplayList) {
        // Reset for every item, so an item that leaves it alone isn't counted with the kind of the
        // one before.
        int kind = ITEM_POINTS_NONE;
        d->QueryItemPoints(kind, item);
        points += kind == ITEM_POINTS_OUTLINE ? item.size() : 0;
    }
    // Guards the test itself: with fewer points the export below would no longer exercise a large
    // outline.
    EXPECT_GT(points, 10000u);
    const std::filesystem::path discs = dir_.path() / "discs.bmp";
    ASSERT_EQ(ExportCharacterFile(*doc, discs.string(), nullptr), 0);
    Picture p = ConvertToPbm(discs.string());
    // At 500 the scale is half a pixel per unit, so the radius is 1000 pixels. The discs coincide,
    // and the ink is that of one, about 3.14 million pixels.
    const double area = 3.14159265 * (r / 2.0) * (r / 2.0);
    int64_t ink = std::count(p.ink.begin(), p.ink.end(), 1);
    EXPECT_NEAR(double(ink), area, area / 100);

    // 20800 pixels across: the period at the right end.
    doc->CloseCharacter();
    Load("period");
    // 5200 units across at four pixels per unit make 20800 pixels. Unit 0 falls on pixel 5000 * 4
    // = 20000, which is why the period's ink must start beyond 20000.
    record->FontBBox = BoxI16{-5000, 200, 200, 0};
    settings.ExportOptions.RelBmpSize = 4000;
    const std::filesystem::path wide = dir_.path() / "wide.bmp";
    ASSERT_EQ(ExportCharacterFile(*doc, wide.string(), nullptr), 0);
    p = DecodeWith("bmptopnm '" + wide.string() + "'"); // ImageMagick stops at 16384
    ASSERT_EQ(p.width, 20800);
    // Starts at the width, one past the last column, so the first inked pixel always lowers it.
    int left = p.width, inked = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y)) {
                left = std::min(left, x);
                ++inked;
            }
    EXPECT_GT(inked, 10000);
    EXPECT_GT(left, 20000);
}

// An export that fails leaves the file it would have replaced as it was:
// a read-only folder, a write, close or rename that fails (a full disk).
TEST_F(CharExport, AFailedExportKeepsTheOldFileWhole) {
    const std::filesystem::path folder = dir_.path() / "kept";
    std::filesystem::create_directory(folder);
    const std::vector<uint8_t> old = {'o', 'l', 'd', '\n'};
    // Indexed by the format number; entry 0 only fills the place, as the loop starts at 1.
    const char* names[] = {"", "B.ai", "B.bmp", "B.tif"};
    for (uint8_t format : {1, 2, 3}) {
        const std::filesystem::path file = folder / names[format];
        { std::ofstream(file, std::ios::binary).write("old\n", 4); }
        settings.ExportOptions.AIFormat = format;
        for (platform::FileOp op : {platform::FileOp::Create, platform::FileOp::Write,
                                    platform::FileOp::Close, platform::FileOp::Rename}) {
            Load("B");
            // Old records are dropped so that the count below proves exactly one message for this
            // failure.
            platform::test::ClearMessageBoxRecords();
            platform::test::AnswerMessageBox("cannot be written", IDOK);
            platform::FailNext(op);
            EXPECT_LT(ExportCharacterFile(*doc, file.string(), nullptr), 0) << file;
            // Takes back a failure that the export may not have reached, so it can't strike a
            // later file operation.
            platform::ClearFileFailures();
            EXPECT_EQ(platform::test::MessageBoxRecords().size(), 1u) << file;
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), old) << file;
            // Each format adds one file that stays in the folder, so in round 1, 2 or 3 there must
            // be that many entries. The check depends on the formats running in this order; a
            // leftover temporary file would make one more.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), format)
                << "a temporary file was left beside " << file;
            doc->CloseCharacter();
        }
    }
    // A folder nobody may write in.
    if (geteuid() != 0) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
        Load("B");
        platform::test::AnswerMessageBox("cannot be written", IDOK);
        settings.ExportOptions.AIFormat = 2;
        EXPECT_LT(ExportCharacterFile(*doc, (folder / "B.bmp").string(), nullptr), 0);
        // Write permission comes back before the checks, so the folder can be cleaned up after the
        // test.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::ifstream in(folder / "B.bmp", std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), old);
    }
}

TEST_F(CharExport, AFileThatCannotBeWrittenIsToldAndLeftOut) {
    const std::filesystem::path missing = dir_.path() / "no-such-folder";
    for (uint8_t format : {1, 2, 3}) {
        Load("B");
        settings.ExportOptions.AIFormat = format;
        platform::test::ClearMessageBoxRecords();
        platform::test::AnswerMessageBox("cannot be written", IDOK);
        // The ending is none of the known ones; the format comes from AIFormat, not from the file
        // name.
        const std::string file = (missing / "B.out").string();
        EXPECT_LT(ExportCharacterFile(*doc, file, nullptr), 0);
        // Fatal because the next line reads the first record. That message has to name the file
        // that couldn't be written.
        ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
        EXPECT_NE(platform::test::MessageBoxRecords()[0].text.find(file), std::string::npos);
    }
    // A picture beyond the limits is refused, and no file is left.
    record->FontBBox = BoxI16{-32000, 32000, 32000, -32000};
    // The box is 64000 units each way, so at four pixels per unit the picture would be 256000
    // pixels wide and high.
    settings.ExportOptions.RelBmpSize = 4000;
    settings.ExportOptions.AIFormat = 2;
    const std::filesystem::path huge = dir_.path() / "huge.bmp";
    platform::test::ClearMessageBoxRecords();
    platform::test::AnswerMessageBox("too large", IDOK);
    EXPECT_LT(ExportCharacterFile(*doc, huge.string(), nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(huge));
    EXPECT_EQ(platform::test::MessageBoxRecords().size(), 1u);
}

} // namespace
