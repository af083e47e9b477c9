// The screen fonts the start-up adds: registered under the faces the status
// line, the window headers and the rulers ask for, with crisp glyphs of the
// designed size and the Windows-1252 letters the program shows.
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/services.h"
#include "tests/platform/gdi_canvas.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Registers the program's bitmap font files, requests them as the program does and compares
// metrics, widths and single pixels with designed values. The fixture works on copies in a scratch
// folder and registers them by full path. Make creates the requested font, Selected holds it in a
// canvas for one scope, and Draw turns the result into rows of text. The last test runs without
// the fixture and adds the files by bare name instead.
struct FaceFile {
    const char* file;
    const char* face;
    int height, weight;
    int ascent;
};
// This entry and the next share one face name, so only height and weight tell the font mapper
// which file is meant.
const FaceFile kStatus{"svfonts.fon", "SVStatusFont", 12, FW_NORMAL, 10};
const FaceFile kHeader{"svfontsb.fon", "SVStatusFont", 14, FW_BOLD, 11};
const FaceFile kScale{"svscale.fon", "SVScaleFont", 8, FW_NORMAL, 6};

// The requests of the status line, the headers and the rulers.
HFONT Make(const FaceFile& f) {
    // A positive height asks for the height of the whole cell, which is why the tests can compare
    // it directly with tmHeight.
    return CreateFont(f.height, 0, 0, 0, f.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0x28, f.face);
}

class ScreenFontTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const FaceFile* f : {&kStatus, &kHeader, &kScale}) {
            // The path is stored before the registration is checked, so TearDown also covers a
            // file whose registration failed.
            paths.push_back(folder.Copy(platform::ExecutableFolder() + f->file).string());
            ASSERT_EQ(platform::RegisterFontFile(paths.back().c_str()), 1) << f->file;
        }
    }
    void TearDown() override {
        // Registrations are not tied to the fixture object, so each test has to withdraw its own.
        for (const std::string& p : paths) {
            platform::UnregisterFontFile(p.c_str());
        }
    }
    tessaril_test::ScratchFolder folder{"svfonts"};
    std::vector<std::string> paths;
};

// Owns the font for the length of a scope. It must be declared after its canvas, so that it is
// destroyed first, while the device context still exists.
struct Selected {
    Canvas& canvas;
    HFONT font;
    HGDIOBJ old;
    Selected(Canvas& c, HFONT f) : canvas(c), font(f), old(SelectObject(c.dc, f)) {}
    ~Selected() {
        // GDI needs a font to be out of the device context before it is deleted, so the old one
        // goes back first.
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
};

TEST_F(ScreenFontTest, RequestsGetTheRegisteredFacesAtTheirCellHeights) {
    for (const FaceFile* f : {&kStatus, &kHeader, &kScale}) {
        Canvas canvas(40, 20);
        Selected s(canvas, Make(*f));
        char face[LF_FACESIZE] = {};
        GetTextFace(canvas.dc, sizeof face, face);
        EXPECT_STREQ(face, f->face) << f->file;
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, f->height) << f->file;
        EXPECT_EQ(tm.tmAscent, f->ascent) << f->file;
        EXPECT_EQ(tm.tmWeight, f->weight) << f->file;
    }
}

TEST_F(ScreenFontTest, TextExtentsAreTheDesignedAdvances) {
    struct Case {
        const FaceFile* face;
        const char* text;
        int width;
    } cases[] = {
        {&kStatus, "Status", 6 + 4 + 5 + 4 + 5 + 5},
        {&kStatus, "Zeile 12", 6 + 5 + 2 + 2 + 5 + 3 + 5 + 5},
        {&kHeader, "Status", 7 + 5 + 6 + 5 + 6 + 6}, // bold: one column wider each
        {&kScale, " -1000", 2 + 4 + 4 * 4},
        {&kScale, " 500", 2 + 3 * 4},
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 10);
        Selected s(canvas, Make(*c.face));
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint(canvas.dc, c.text, -1, &size));
        EXPECT_EQ(size.cx, c.width) << c.text;
        EXPECT_EQ(size.cy, c.face->height) << c.text;
    }
}

// The ink of text drawn at (1, 0), top-aligned, as rows of '#' and '.'.
std::vector<std::string> Draw(const FaceFile& f, const char* text, int width) {
    // The canvas is exactly one cell high, so a row index is also the row within the cell.
    Canvas canvas(width, f.height);
    Selected s(canvas, Make(f));
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 1, 0, text, -1);
    std::vector<std::string> rows;
    for (int y = 0; y < f.height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            // A pixel that is neither black nor white becomes '?', so smoothed edges fail the
            // comparison instead of passing as ink.
            row += canvas.At(x, y) == kBlackPx ? '#' : canvas.At(x, y) == kWhitePx ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ScreenFontTest, GlyphsAreDrawnPixelForPixelOnTheBaseline) {
    // With an ascent of 10 the baseline lies below row 9. The capital fills rows 3 to 9 and leaves
    // two rows for descenders. The H advances 6 columns, so the r starts at column 7.
    const std::vector<std::string> status = {
        "...........", "...........", "...........", // above the capitals
        ".#...#.....", ".#...#.....", ".#...#.#.#.", ".#####.##..", ".#...#.#...",
        ".#...#.#...", ".#...#.#...", "...........", "...........", // descent
    };
    EXPECT_EQ(Draw(kStatus, "Hr", 11), status);
    // Bold: every row doubled one pixel to the right, in a 14-pixel cell.
    const std::vector<std::string> header = {
        "........", "........", "........", "........", ".##..##.", ".##..##.", ".##..##.",
        ".######.", ".##..##.", ".##..##.", ".##..##.", "........", "........", "........",
    };
    EXPECT_EQ(Draw(kHeader, "H", 8), header);
    const std::vector<std::string> scale = {
        ".............", "......#..###.", ".....##..#.#.", ".###..#..#.#.",
        "......#..#.#.", ".....###.###.", ".............", ".............",
    };
    EXPECT_EQ(Draw(kScale, "-10", 13), scale);
    // Descenders reach the bottom row of the cell.
    std::vector<std::string> g = Draw(kStatus, "g", 6);
    // Rows 10 and 11 are the two below the baseline.
    EXPECT_EQ(g[10], "....#.");
    EXPECT_EQ(g[11], ".###..");
}

TEST_F(ScreenFontTest, GermanLettersAndMarksHaveGlyphsOfTheirOwn) {
    for (const FaceFile* f : {&kStatus, &kHeader, &kScale}) {
        // This picture serves as the reference: a letter that draws the same has no glyph of its
        // own.
        const std::vector<std::string> missing = Draw(*f, "\u20AC", 12); // not in the faces
        EXPECT_EQ(missing, Draw(*f, "\x7f", 12)) << "the default glyph stands in";
        for (const char* letter : {"Ä", "Ö", "Ü", "ä", "ö", "ü", "ß", "§", "»", "«", "°"}) {
            std::vector<std::string> drawn = Draw(*f, letter, 12);
            EXPECT_NE(drawn, missing) << letter << " in " << f->file;
            // Differing from the default glyph is not enough, because a blank cell would differ
            // too.
            bool ink = false;
            for (const std::string& row : drawn) {
                ink = ink || row.find('#') != std::string::npos;
            }
            EXPECT_TRUE(ink) << letter << " in " << f->file;
        }
    }
}

TEST_F(ScreenFontTest, UnregisteringTheFilesWithdrawsTheFaces) {
    for (const std::string& p : paths) {
        EXPECT_TRUE(platform::UnregisterFontFile(p.c_str()));
    }
    // The files are already withdrawn, so TearDown must not try them a second time.
    paths.clear();
    Canvas canvas(10, 10);
    Selected s(canvas, Make(kStatus));
    char face[LF_FACESIZE] = {};
    GetTextFace(canvas.dc, sizeof face, face);
    // The request still yields a font, but under another face name.
    EXPECT_STRNE(face, "SVStatusFont");
}

// The start-up's way: the files by name, found beside the program.
TEST(ScreenFontStartup, AddFontResourceFindsTheFilesBesideTheProgram) {
    // All three files are added before any is requested, because the status and header fonts share
    // a face and the right choice needs both present.
    for (const FaceFile* f : {&kStatus, &kHeader, &kScale}) {
        EXPECT_EQ(AddFontResource(f->file), 1) << f->file;
    }
    for (const FaceFile* f : {&kStatus, &kHeader, &kScale}) {
        Canvas canvas(10, 10);
        Selected s(canvas, Make(*f));
        char face[LF_FACESIZE] = {};
        GetTextFace(canvas.dc, sizeof face, face);
        EXPECT_STREQ(face, f->face) << f->file;
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc, &tm);
        // The face name alone cannot separate the status font from the header font; the heights 12
        // and 14 do.
        EXPECT_EQ(tm.tmHeight, f->height) << f->file;
    }
    for (const FaceFile* f : {&kStatus, &kHeader, &kScale}) {
        // Removal uses the same bare names as the adding, so no face is left behind for other
        // tests.
        EXPECT_TRUE(RemoveFontResource(f->file)) << f->file;
    }
}

} // namespace
