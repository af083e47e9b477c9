// Every glyph of the URW fonts and of the fixture fonts read into commands
// and encoded back keeps its outline, composites and flexes included.
#include "font/font_files.h"
#include "outline/glyph_renderer.h"
#include "tests/outline/outline_test_support.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace tessaril_test;

namespace {

// Reads glyph programs into command lists, encodes the lists back and reads the result again;
// lists, advances and rendered points must agree between the two readings. RoundTripFont does this
// for one font and adds what it met to a Counts that its caller owns, and the two round-trip tests
// check the totals at the end, so a run that met no flex or composite fails instead of passing
// empty. The third test takes malformed fonts, where a negative result is an accepted outcome.
struct Counts {
    // Apart from glyphs these count commands, so one glyph can add several. A glyph is counted
    // after its comparisons have passed.
    int glyphs = 0, composites = 0, flexes = 0, subrCommands = 0, sbws = 0;
};

// Opens a copy of the font (with a PFM beside it) and round-trips every glyph.
void RoundTripFont(const fs::path& src, const fs::path& pfm, Counts& counts) {
    SCOPED_TRACE(src.string());
    ScratchFolder dir("reencode");
    fs::path pfb = dir.Copy(src);
    // The metrics file takes the font's stem: flex.pfb gets NimbusSans-Regular.pfm as flex.pfm.
    dir.Copy(pfm, src.stem().string() + ".pfm");
    EditRecord fontRecord;
    auto font = Type1Font::InitFontForFile(fontRecord);
    ASSERT_EQ(LoadFontFiles(*font, pfb.string()), 0);
    std::string message;
    ASSERT_EQ(ParseFont(*font, message), 0) << message;
    for (int i = 0; i < font->GlyphCount; ++i) {
        const GlyphProgram& program = *font->GlyphAt(i);
        SCOPED_TRACE(program.ProgramName);
        RecordWithCommands first, second;
        ASSERT_EQ(ReadInto(first.Record, font.get(), program), 0);
        auto encoded = EncodeToProgram(first.Record.CommandList);
        // Checked before the program is used, so a full encoder shows as itself and not as a
        // difference between the lists.
        ASSERT_FALSE(Encoder.EncoderOverflowed());
        ASSERT_EQ(ReadInto(second.Record, font.get(), *encoded), 0);
        ASSERT_EQ(Describe(first.Record.CommandList), Describe(second.Record.CommandList));
        ASSERT_EQ(first.Record.AdvanceX, second.Record.AdvanceX);
        ASSERT_EQ(first.Record.AdvanceY, second.Record.AdvanceY);
        // The renderer draws both programs alike, within the one unit that
        // rounds a fractional coordinate when a command is made.
        EditRecord view;
        GlyphRenderer renderer(view, *font);
        OutlineBuffer before, after;
        ASSERT_EQ(renderer.RenderProgram(view, before, 10, 1, program), 0);
        ASSERT_EQ(renderer.RenderProgram(view, after, 10, 1, *encoded), 0);
        ASSERT_EQ(before.ContourCount, after.ContourCount);
        // The loop indexes both buffers by the first one's count, so the counts must agree before
        // it runs.
        ASSERT_EQ(before.PointCount(), after.PointCount());
        for (int k = 0; k < before.PointCount(); ++k) {
            // One font unit is 8 logical units: 800 against 808 passes, 809 fails.
            ASSERT_NEAR(before.Points[k].x, after.Points[k].x, 8) << k;
            ASSERT_NEAR(before.Points[k].y, after.Points[k].y, 8) << k;
        }
        ASSERT_EQ(before.AdvanceWidth, after.AdvanceWidth);
        ++counts.glyphs;
        for (OutlineCommand* c : first.Record.CommandList) {
            counts.composites += c->Kind == KIND_SEAC;
            counts.flexes += IsFlexKind(c->Kind);
            counts.subrCommands += c->InSubr();
            counts.sbws += c->Name == "sbw";
        }
    }
}

TEST(GlyphsReencoded, EveryUrwGlyphKeepsItsOutline) {
    std::vector<fs::path> fonts = tessaril_test::UrwFonts();
    Counts counts;
    for (const fs::path& src : fonts)
        RoundTripFont(src, FixturePath("urw-pfm/" + src.stem().string() + ".pfm"), counts);
    // An empty font list would leave the loop without work and the count at 0.
    EXPECT_GT(counts.glyphs, 10000);
    RecordProperty("glyphs", counts.glyphs);
}

TEST(GlyphsReencoded, FixtureFontsKeepFlexSeacSbwAndSubroutines) {
    Counts counts;
    for (const char* name : {"flex", "seac", "sbw", "hintreplace", "numbers", "unusedsubrs",
                             "longnames", "lowcodes", "leniv0", "lenivneg", "blendglyph"})
        RoundTripFont(FixturePath(std::string("type1/") + name + ".pfb"),
                      FixturePath("urw-pfm/NimbusSans-Regular.pfm"), counts);
    EXPECT_GT(counts.glyphs, 0);
    // These totals prove that the fixtures still contain the cases they are named for.
    EXPECT_GT(counts.flexes, 0);
    EXPECT_GT(counts.composites, 0);
    EXPECT_GT(counts.sbws, 0);
    EXPECT_GT(counts.subrCommands, 0);
}

// Broken fonts that still open: every glyph is read without a crash, and
// the faults a glyph carries are reported as its errors.
TEST(GlyphsReencoded, BrokenFontsReadEveryGlyphSafely) {
    int opened = 0, errors = 0;
    for (const auto& e : fs::directory_iterator(FixturePath("malformed"))) {
        if (e.path().extension() != ".pfb")
            continue;
        SCOPED_TRACE(e.path().string());
        ScratchFolder dir("broken");
        fs::path pfb = dir.Copy(e.path());
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), e.path().stem().string() + ".pfm");
        EditRecord fontRecord;
        auto font = Type1Font::InitFontForFile(fontRecord);
        if (LoadFontFiles(*font, pfb.string()) != 0)
            continue;
        std::string message;
        if (ParseFont(*font, message) != 0) {
            FreePfbData(*font);
            continue;
        }
        ++opened;
        for (int i = 0; i < font->GlyphCount; ++i) {
            RecordWithCommands r;
            int result = ReadInto(r.Record, font.get(), *font->GlyphAt(i));
            // Zero is success and a fault is negative, so a positive result fails here.
            EXPECT_LE(result, 0);
            errors += result != 0;
            // The outcome is ignored: a list cut short by a fault must still go through the
            // encoder without a crash.
            EncodeToProgram(r.Record.CommandList);
        }
    }
    // Without these two checks the test would pass on a folder where no font opens or no glyph is
    // faulty.
    EXPECT_GT(opened, 0);
    EXPECT_GT(errors, 0);
}

} // namespace
