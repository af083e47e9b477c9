// The font-wide computations: the font bounding box over every glyph (with
// its progress and Cancel, and beyond the 16-bit range of eighths), the
// guide heights from d, H, x and p, and the estimated file size.
#include "document/font_measures.h"

#include "document/char_document.h"
#include "document/character_runs.h"
#include "font/font_dictionary.h"
#include "tests/document/document_fixture.h"
#include "tests/font/charstring_builder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H

using tessaril_test::DocumentTest;
using tessaril_test::MakeCharstring;
using tessaril_test::Op;
using tessaril_test::UrwFontDir;

namespace {

class StopAfter : public RunProgressSink {
  public:
    explicit StopAfter(int polls) : polls_(polls) {}
    void SetProgress(int) override {}
    // True on exactly the poll that brings the count to zero: StopAfter(1) cancels at the first
    // poll, while StopAfter(-1) counts away from zero and lets the run finish.
    bool CancelRequested() override { return --polls_ == 0; }

  private:
    int polls_;
};

class FontMeasureTest : public tessaril_test::OutlineItemsTest {
  protected:
    // A new font holding only the given glyphs.
    std::unique_ptr<CharDocument>
    NewFont(std::initializer_list<std::unique_ptr<GlyphProgram>> glyphs = {}) {
        auto doc = CharDocument::InitWithNewFont();
        EXPECT_EQ(doc->CreateNewFont((dir_.path() / "new.pfb").string()), 0);
        Type1Font& font = *doc->GetFont();
        // Deleting at index 0 stays valid as the list shrinks; the loop ends only because each
        // deletion lowers GlyphCount.
        while (font.GlyphCount > 0)
            font.DeleteGlyph(font.GlyphAt(0)->ProgramName);
        // Elements of an initializer_list are const, so the unique_ptrs are read by reference and
        // cannot be moved out.
        for (const auto& g : glyphs)
            font.StoreGlyph(g->ProgramName, *g, true);
        return doc;
    }
};

// A closed box from (x0, y0) to (x1, y1) with a curve along its top.
std::unique_ptr<GlyphProgram> Box(const std::string& name, int x0, int y0, int x1, int y1) {
    // The curve starts and ends at y1 - 40 with both control points at y1, so it peaks three
    // quarters of the way up, at y1 - 40 + 30 = y1 - 10. Expected tops in these tests are
    // therefore 10 below the y1 passed in.
    const int w = x1 - x0, h = y1 - y0;
    return MakeCharstring(name, {0, 1000, Op{CS_HSBW}, x0, y0, Op{CS_RMOVETO}, w, Op{CS_HLINETO},
                                 h - 40, Op{CS_VLINETO}, 0, 40, -w, 0, 0, -40, Op{CS_RRCURVETO},
                                 Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
}

TEST_F(FontMeasureTest, BoxOverEveryGlyphInEighthsAndOnSaveInFontUnits) {
    auto doc = NewFont({Box("a", -50, -210, 400, 500), Box("b", 100, 0, 950, 740)});
    doc->MakeRunProgress = [](HWND) { return std::make_unique<StopAfter>(-1); };
    ASSERT_EQ(doc->CalculateFontBBox(0), 0);
    const RenderedBox& b = CalculatedFontBox;
    // Values are in eighths of a font unit. Left and bottom come from a (-50 * 8 = -400, -210 * 8
    // = -1680), right and top from b (950 * 8 = 7600, and 740 - 10 = 730 for the top).
    EXPECT_EQ((std::vector<int32_t>{b.Left, b.Top, b.Right, b.Bottom}),
              (std::vector<int32_t>{-400, 730 * 8, 7600, -1680}));
    ASSERT_EQ(doc->UpdateFontBBoxOnSave(0), 0);
    const BoxI16& f = doc->GetEditRecord()->FontBBox;
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}),
              (std::vector<int>{-50, 730, 950, -210}));
    // The centre is kept in eighths: half the sum of the edges times 8 is the sum times 4, here
    // 900 * 4 = 3600.
    EXPECT_EQ(doc->GetEditRecord()->BBoxCentreX, (-50 + 950) * 4);
}

TEST_F(FontMeasureTest, CancelKeepsThePartialBoxAndEmptyFontsGetTheDefault) {
    auto doc = NewFont({Box("a", 0, 0, 100, 100), Box("b", 0, 0, 3000, 100)});
    doc->MakeRunProgress = [](HWND) { return std::make_unique<StopAfter>(1); };
    // A cancelled run still returns 0; RunAborted is what tells it apart from a complete one.
    ASSERT_EQ(doc->CalculateFontBBox(0), 0);
    EXPECT_EQ(RunAborted, 1);
    // 100 * 8 = 800 from a alone; had b been measured as well, this would be 24000.
    EXPECT_EQ(CalculatedFontBox.Right, 800) << "only a was measured";

    // This glyph has a width but no outline, so there is nothing to measure and the fixed default
    // box is stored.
    auto empty = NewFont({MakeCharstring("space", {0, 250, Op{CS_HSBW}, Op{CS_ENDCHAR}})});
    ASSERT_EQ(empty->UpdateFontBBoxOnSave(0), 0);
    const BoxI16& f = empty->GetEditRecord()->FontBBox;
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}),
              (std::vector<int>{-100, 900, 1000, -300}));
}

TEST_F(FontMeasureTest, GlyphsBeyondTheRangeOfSixteenBitEighthsAreMeasuredWhole) {
    // In eighths these edges reach 9000 * 8 = 72000 and -6000 * 8 = -48000, outside the 16-bit
    // range of -32768 to 32767, while the results in font units fit again.
    auto doc = NewFont({Box("wide", -6000, -5000, 9000, 7000)});
    ASSERT_EQ(doc->UpdateFontBBoxOnSave(0), 0);
    const BoxI16& f = doc->GetEditRecord()->FontBBox;
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}),
              (std::vector<int>{-6000, 6990, 9000, -5000}));
    // The AFM path measures each glyph separately, so its record is checked for the same range;
    // its fields run left, bottom, right, top.
    ASSERT_EQ(doc->CreateAfmFile(), 0);
    const GlyphMetricsRecord& m = doc->GetFont()->GlyphMetrics->Records[0];
    EXPECT_EQ((std::vector<int>{m.llx, m.lly, m.urx, m.ury}),
              (std::vector<int>{-6000, -5000, 9000, 6990}));
}

TEST_F(FontMeasureTest, GuideHeightsComeFromTheGuideGlyphsAsFreeTypeDrawsThem) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, (UrwFontDir() / "NimbusSans-Regular.pfb").c_str(), 0, &face), 0);
    // FT_LOAD_NO_SCALE keeps the outline in font units, and FT_Outline_Get_BBox gives the exact
    // extent of the curves rather than that of their control points.
    auto box = [&](const char* name) {
        FT_Load_Glyph(face, FT_Get_Name_Index(face, const_cast<char*>(name)),
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        FT_BBox bb;
        FT_Outline_Get_BBox(&face->glyph->outline, &bb);
        return bb;
    };
    ASSERT_EQ(doc->CalculateGuidelines(0), 0);
    EXPECT_TRUE(doc->Messages.empty());
    const GuideMeasures& g = CalculatedGuides;
    // Measured heights are in eighths, hence the division, and may differ from FreeType by one
    // font unit. The descender is the lowest point of p; the other three are highest points.
    EXPECT_NEAR(g.Ascender / 8.0, box("d").yMax, 1.0);
    EXPECT_NEAR(g.CapHeight / 8.0, box("H").yMax, 1.0);
    EXPECT_NEAR(g.XHeight / 8.0, box("x").yMax, 1.0);
    EXPECT_NEAR(g.Descender / 8.0, box("p").yMin, 1.0);
    const EditRecord& r = *doc->GetEditRecord();
    int32_t sum = 0, most = 0;
    // Codes 32 to 255 are 224 entries, the divisor of the average. Widths are read as unsigned, so
    // one above 32767 would not count as negative.
    for (int code = 32; code <= 255; ++code) {
        sum += static_cast<uint16_t>(r.CharWidths[code]);
        most = std::max<int32_t>(most, static_cast<uint16_t>(r.CharWidths[code]));
    }
    EXPECT_EQ(g.MaxWidth, most);
    EXPECT_EQ(g.AvgWidth, sum / 224);
    // The face goes before the library, because releasing the library also frees the faces it
    // still owns.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    ASSERT_EQ(doc->UpdateGuidelinesOnSave(0), 0);
    // g refers to the global, so it shows what the save pass has just computed; the integer
    // division drops the remaining eighths.
    EXPECT_EQ(r.GuideHeights.CapHeight, g.CapHeight / 8);
    EXPECT_EQ(r.GuideHeights.Descender, g.Descender / 8);
}

TEST_F(FontMeasureTest, AMissingGuideGlyphIsReportedAndKeepsItsValue) {
    // Only H exists, so d, x and p are missing, which accounts for the three boxes answered below.
    auto doc = NewFont({Box("H", 0, 0, 600, 700)});
    EditRecord& r = *doc->GetEditRecord();
    r.GuideHeights.Ascender = 720;
    platform::test::AnswerMessageBox("Cannot adjust", IDOK, 3);
    ASSERT_EQ(doc->CalculateGuidelines(0), 0);
    ASSERT_EQ(doc->Messages.size(), 3u);
    EXPECT_EQ(doc->Messages[0].Text, "Cannot adjust Ascender.\r\n\nPrevious value restored.");
    EXPECT_EQ(doc->Messages[1].Text, "Cannot adjust x-Height.\r\n\nPrevious value restored.");
    // The previous value is carried over in eighths, 720 * 8 = 5760, so that all results share one
    // unit.
    EXPECT_EQ(CalculatedGuides.Ascender, 720 * 8);
    EXPECT_NEAR(CalculatedGuides.CapHeight, 690 * 8, 8) << "the top of the curve";

    doc->Messages.clear();
    ASSERT_EQ(doc->UpdateGuidelinesOnSave(0), 0);
    EXPECT_TRUE(doc->Messages.empty()) << "silent on save";
    EXPECT_EQ(r.GuideHeights.Ascender, 720);
}

TEST_F(FontMeasureTest, FileSizeEstimateCountsGlyphsSubroutinesAndEncodingNames) {
    auto doc = NewFont({Box("a", 0, 0, 100, 100)});
    Type1Font& font = *doc->GetFont();
    // The estimate starts from a fixed 6672 and adds the glyph's length less 4; every subroutine
    // then adds its length plus 12.
    int32_t expected = 6672 + font.GlyphAt(0)->Length() - 4;
    for (int i = 0; i < font.SubrCount; ++i)
        expected += font.SubrAt(i)->Length() + 12;
    // With the standard encoding no names are counted, so the sum so far is the whole estimate.
    font.CurrentDictionary->Encoding = "STANDARDENCODING";
    EXPECT_EQ(doc->EstimateFontFileSize(), expected);
    // With this encoding value the length of each name for codes 32 to 255 is added on top.
    font.CurrentDictionary->Encoding = "256";
    for (int code = 32; code <= 255; ++code)
        expected += static_cast<int32_t>(font.FontEncoding->NameOfCode(code).size());
    EXPECT_EQ(doc->EstimateFontFileSize(), expected);
}

} // namespace
