// Every glyph of the URW fonts read into commands and encoded back keeps its
// outline, composites and flexes included.
#include "font/font_files.h"
#include "tests/outline/outline_test_support.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace tessaril_test;

namespace {

TEST(UrwGlyphs, EveryGlyphEncodesBackToTheSameOutline) {
    std::vector<fs::path> fonts;
    for (const auto& e : fs::directory_iterator(UrwFontDir()))
        if (e.path().extension() == ".pfb")
            fonts.push_back(e.path());
    std::sort(fonts.begin(), fonts.end());
    ASSERT_FALSE(fonts.empty());
    int glyphs = 0, composites = 0, flexes = 0, subrCalls = 0;
    for (const fs::path& src : fonts) {
        SCOPED_TRACE(src.string());
        ScratchFolder dir("urwreencode");
        fs::path pfb = dir.Copy(src);
        dir.Copy(FixturePath("urw-pfm/" + src.stem().string() + ".pfm"));
        EditRecord fontRecord;
        FontDictionary dictionary;
        auto font = Type1Font::InitFontForFile(fontRecord);
        font->CurrentDictionary = &dictionary;
        ASSERT_EQ(LoadFontFiles(*font, pfb.string()), 0);
        std::string message;
        ASSERT_EQ(ParseFont(*font, message), 0) << message;
        for (int i = 0; i < font->GlyphCount; ++i) {
            const GlyphProgram& program = *font->GlyphAt(i);
            SCOPED_TRACE(program.ProgramName);
            RecordWithCommands first, second;
            ASSERT_EQ(ReadInto(first.Record, font.get(), program), 0);
            auto encoded = EncodeToProgram(first.Record.CommandList);
            ASSERT_FALSE(Encoder.EncoderOverflowed());
            ASSERT_EQ(ReadInto(second.Record, font.get(), *encoded), 0);
            auto a = Describe(first.Record.CommandList);
            ASSERT_EQ(a, Describe(second.Record.CommandList));
            ASSERT_EQ(first.Record.AdvanceX, second.Record.AdvanceX);
            ++glyphs;
            for (OutlineCommand* c : first.Record.CommandList) {
                composites += c->Kind == KIND_SEAC;
                flexes += IsFlexKind(c->Kind);
                subrCalls += c->InSubr();
            }
        }
        FreePfbData(*font);
    }
    EXPECT_GT(glyphs, 10000);
    RecordProperty("glyphs", glyphs);
    RecordProperty("composites", composites);
    RecordProperty("flexes", flexes);
    RecordProperty("subroutine_commands", subrCalls);
}

} // namespace
