// The auto-spacer on hand-built glyphs (a straight stem, overlap, glyphs
// beyond the usual height range, the italic lean either way) and on the
// URW fonts against the side bearings their AFMs give.
#include "document/auto_spacing.h"

#include "font/font_dictionary.h"
#include "font/font_files.h"
#include "font/type1_font.h"
#include "tests/font/charstring_builder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

namespace fs = std::filesystem;
using tessaril_test::CsItem;
using tessaril_test::FixturePath;
using tessaril_test::MakeCharstring;
using tessaril_test::Op;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

class AutoSpacerTest : public testing::Test {
  protected:
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForNew(record);

    void SetUp() override {
        record.GuideHeights.CapHeight = 700;
        record.GuideHeights.XHeight = 500;
        record.GuideHeights.Descender = -200;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(font->StoreSubr(font->SubrCount, *MakeCharstring("", {Op{CS_RETURN}})), 0);
    }
    // A rectangle x0..x1 by y0..y1 in a glyph of the given width.
    void AddBox(const std::string& name, int x0, int y0, int x1, int y1, int width) {
        auto program = MakeCharstring(name, {0, width, Op{CS_HSBW}, x0, y0, Op{CS_RMOVETO}, x1 - x0,
                                             0, Op{CS_RLINETO}, 0, y1 - y0, Op{CS_RLINETO}, x0 - x1,
                                             0, Op{CS_RLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
        ASSERT_EQ(font->StoreGlyph(name, *program, false), 0);
    }
    int Load(AutoSpacer& spacer, const std::string& name) {
        return spacer.LoadGlyphFromProgram(name, *font->GlyphAt(font->IndexOfGlyph(name)));
    }
};

TEST_F(AutoSpacerTest, StraightStemIsSpacedAtTheTargetDistanceOnBothSides) {
    AddBox("H", 100, 0, 200, 700, 400);
    AutoSpacer spacer(record, *font);
    ASSERT_EQ(Load(spacer, "H"), 0);
    int16_t lsb = 0, rsb = 0;
    ASSERT_EQ(AutoSpaceSidebearings(spacer, 100, lsb, rsb), 0);
    // Every band lies at the same gap, so the distance is that gap.
    EXPECT_EQ(lsb, BaseDistance);
    EXPECT_EQ(rsb, BaseDistance);
    ASSERT_EQ(AutoSpaceSidebearings(spacer, 50, lsb, rsb), 0);
    EXPECT_EQ(lsb, BaseDistance / 2);
    EXPECT_EQ(rsb, BaseDistance / 2);
}

TEST_F(AutoSpacerTest, OverlapOnEitherSideMovesTheReferenceAway) {
    AddBox("H", -300, 0, 900, 700, 400);
    AutoSpacer spacer(record, *font);
    ASSERT_EQ(Load(spacer, "H"), 0);
    // Both references start deep inside the glyph.
    spacer.SetExtent(300, 100);
    spacer.BuildLeftProfile();
    spacer.BuildRightProfile();
    spacer.BuildReferenceProfiles();
    spacer.ComputeLeftDiff();
    spacer.ComputeRightDiff();
    // The glyph moves right by 390 to lie 90 clear of x 0; the right
    // reference ends 90 right of x 900, 590 beyond the advance width.
    EXPECT_EQ(spacer.FindLeftSidebearing(90), 390);
    EXPECT_EQ(spacer.FindRightSidebearing(90), 590);
}

TEST_F(AutoSpacerTest, ProfilesHoldOnlyTheBandsFromMinus500To1019) {
    // A capital from y -900 to 1500: its profile holds bands -25 (y -500)
    // to 50 (y 1000..1019) and no others; it shares bands 0..35 (y 0..700)
    // with the capital reference, all at the same gap, so it is spaced at
    // exactly the distance.
    AddBox("H", 100, -900, 200, 1500, 400);
    AutoSpacer spacer(record, *font);
    // Nothing loaded: the extent starts from 2000 and -500.
    spacer.MeasureXExtent();
    EXPECT_EQ(spacer.ExtentLeft, 1980);
    EXPECT_EQ(spacer.ExtentRight, -480);
    ASSERT_EQ(Load(spacer, "H"), 0);
    spacer.MeasureXExtent();
    EXPECT_EQ(spacer.ExtentLeft, 80);
    EXPECT_EQ(spacer.ExtentRight, 220);
    spacer.BuildLeftProfile();
    ASSERT_NE(spacer.LeftProfile.Band(-25), nullptr);
    ASSERT_NE(spacer.LeftProfile.Band(50), nullptr);
    EXPECT_TRUE(spacer.LeftProfile.Band(-25)->Valid);
    EXPECT_TRUE(spacer.LeftProfile.Band(50)->Valid);
    EXPECT_EQ(spacer.LeftProfile.Band(-26), nullptr);
    EXPECT_EQ(spacer.LeftProfile.Band(51), nullptr);
    EXPECT_EQ(spacer.LeftProfile.Bands.size(), 76u);
    int16_t lsb = 0, rsb = 0;
    ASSERT_EQ(AutoSpaceSidebearings(spacer, 100, lsb, rsb), 0);
    EXPECT_EQ(spacer.LeftBands, 36);
    EXPECT_EQ(lsb, BaseDistance);
    EXPECT_EQ(rsb, BaseDistance);
}

// The distance is sqrt(n / sum 1/d^2) over the common bands. A stem whose
// upper part (y 350..700) lies at x 100 and lower part at x 120: bands
// 17..35 (y 340..719) reach x 100, bands 0..16 x 120, so with the upper
// gap g, 19 bands lie at g and 17 at g + 20. The search climbs to the
// first g whose rounded distance reaches 56:
//   g = 48: sqrt(36 / (19/48^2 + 17/68^2)) = 54.95 -> 55
//   g = 49: sqrt(36 / (19/49^2 + 17/69^2)) = 55.99 -> 56
// so the left side bearing (to x 100) is 49.
TEST_F(AutoSpacerTest, TheDistanceIsTheQuadraticMeanOfTheGaps) {
    auto program = MakeCharstring("H", {0,
                                        400,
                                        Op{CS_HSBW},
                                        120,
                                        0,
                                        Op{CS_RMOVETO},
                                        100,
                                        0,
                                        Op{CS_RLINETO},
                                        0,
                                        700,
                                        Op{CS_RLINETO},
                                        -120,
                                        0,
                                        Op{CS_RLINETO},
                                        0,
                                        -350,
                                        Op{CS_RLINETO},
                                        20,
                                        0,
                                        Op{CS_RLINETO},
                                        Op{CS_CLOSEPATH},
                                        Op{CS_ENDCHAR}});
    ASSERT_EQ(font->StoreGlyph("H", *program, false), 0);
    AutoSpacer spacer(record, *font);
    ASSERT_EQ(Load(spacer, "H"), 0);
    int16_t lsb = 0, rsb = 0;
    ASSERT_EQ(AutoSpaceSidebearings(spacer, 100, lsb, rsb), 0);
    EXPECT_EQ(spacer.LeftBands, 36);
    EXPECT_EQ(lsb, 49);
    EXPECT_EQ(rsb, BaseDistance);
}

TEST_F(AutoSpacerTest, OtherGlyphsUseTheReferenceFromDescenderToCapHeight) {
    // A figure stem from the descender to the cap height, and a shorter one
    // beside it reaching only below the baseline: the latter is near only
    // in bands the capital and small references lack.
    auto program = MakeCharstring("one", {0,
                                          600,
                                          Op{CS_HSBW},
                                          200,
                                          -200,
                                          Op{CS_RMOVETO},
                                          100,
                                          0,
                                          Op{CS_RLINETO},
                                          0,
                                          900,
                                          Op{CS_RLINETO},
                                          -100,
                                          0,
                                          Op{CS_RLINETO},
                                          Op{CS_CLOSEPATH},
                                          -150,
                                          -200,
                                          Op{CS_RMOVETO},
                                          100,
                                          0,
                                          Op{CS_RLINETO},
                                          0,
                                          150,
                                          Op{CS_RLINETO},
                                          -100,
                                          0,
                                          Op{CS_RLINETO},
                                          Op{CS_CLOSEPATH},
                                          Op{CS_ENDCHAR}});
    ASSERT_EQ(font->StoreGlyph("one", *program, false), 0);
    AutoSpacer spacer(record, *font);
    ASSERT_EQ(Load(spacer, "one"), 0);
    EXPECT_EQ(spacer.GlyphClass, 3);
    int16_t lsb = 0, rsb = 0;
    ASSERT_EQ(AutoSpaceSidebearings(spacer, 100, lsb, rsb), 0);
    EXPECT_EQ(spacer.LeftBands, 46); // bands -10..35
    // The low stem at x 50 is the closest in its bands and counts: spaced
    // from the tall stem alone, the low one would stick out to the left.
    EXPECT_GT(lsb, 0);
    EXPECT_LT(lsb, BaseDistance);
}

TEST_F(AutoSpacerTest, ReferenceLeansWithTheItalicAngleEitherWay) {
    AddBox("H", 100, 0, 200, 700, 400);
    for (double angle : {-12.0, 11.0}) {
        SCOPED_TRACE(angle);
        font->CurrentDictionary->ItalicAnglePresent = true;
        font->CurrentDictionary->ItalicAngle = angle;
        AutoSpacer spacer(record, *font);
        spacer.BuildReferenceProfiles();
        const SpacingBand* b10 = spacer.LeftReferences[0].Band(10);
        ASSERT_NE(b10, nullptr);
        int expected =
            static_cast<int>(std::nearbyint(200 * std::tan(-angle * std::numbers::pi / 180)));
        EXPECT_EQ(b10->X, expected);
        EXPECT_EQ(
            spacer.RightReferences[2].Band(-5)->X,
            static_cast<int>(std::nearbyint(-100 * std::tan(-angle * std::numbers::pi / 180))));
        // -12 leans right (the top lies right of the foot), +11 left.
        EXPECT_EQ(b10->X > 0, angle < 0);
    }
    EXPECT_EQ(static_cast<int>(std::nearbyint(200 * std::tan(12 * std::numbers::pi / 180))), 43);
}

TEST_F(AutoSpacerTest, GlyphWithoutContoursOrCommonBandsIsLeftAlone) {
    auto space = MakeCharstring("space", {0, 278, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    ASSERT_EQ(font->StoreGlyph("space", *space, false), 0);
    AddBox("a", 100, 600, 200, 700, 400); // a small letter wholly above the x-height
    AutoSpacer spacer(record, *font);
    EXPECT_EQ(Load(spacer, "space"), -1);
    EXPECT_EQ(spacer.LoadGlyphByName("nosuchglyph"), -1);
    ASSERT_EQ(Load(spacer, "a"), 0);
    int16_t lsb = 7, rsb = 7;
    EXPECT_EQ(AutoSpaceSidebearings(spacer, 100, lsb, rsb), -1);
    EXPECT_EQ(lsb, 7);
    EXPECT_EQ(spacer.FindLeftSidebearing(90), 0);
    EXPECT_EQ(spacer.BalanceSidebearings(), 0);
}

TEST_F(AutoSpacerTest, BalanceCentresAStemBetweenItsReferences) {
    AddBox("I", 100, 0, 200, 700, 500);
    AutoSpacer spacer(record, *font);
    ASSERT_EQ(Load(spacer, "I"), 0);
    spacer.SetExtent(0, 500);
    spacer.BuildLeftProfile();
    spacer.BuildRightProfile();
    spacer.BuildReferenceProfiles();
    spacer.ComputeLeftDiff();
    spacer.ComputeRightDiff();
    // Gaps 100 and 300: moving both references left by 100 evens them.
    EXPECT_EQ(spacer.BalanceSidebearings(), 100);
}

// Side bearings of the AFM: name -> (lsb, rsb).
std::map<std::string, std::pair<int, int>> AfmSidebearings(const fs::path& afm) {
    std::map<std::string, std::pair<int, int>> out;
    std::ifstream in(afm);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("C ", 0) != 0)
            continue;
        int wx = 0, llx = 0, lly = 0, urx = 0, ury = 0;
        std::string name;
        std::istringstream fields(line);
        std::string tok;
        while (fields >> tok) {
            if (tok == "WX")
                fields >> wx;
            else if (tok == "N")
                fields >> name;
            else if (tok == "B")
                fields >> llx >> lly >> urx >> ury;
        }
        out[name] = {llx, wx - urx};
    }
    return out;
}

const char* const DIGITS[] = {"zero", "one", "two",   "three", "four",
                              "five", "six", "seven", "eight", "nine"};

std::vector<std::string> SpacedNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
        names.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c)
        names.emplace_back(1, c);
    for (const char* d : DIGITS)
        names.emplace_back(d);
    return names;
}

class UrwSpacingTest : public testing::Test {
  protected:
    struct Spaced {
        int lsb, rsb, cls;
    };
    // Auto-spaces the letters and figures of the font at 100 %.
    std::map<std::string, Spaced> SpaceFont(const std::string& fontName) {
        fs::path pfb = dir_.Copy(UrwFontDir() / (fontName + ".pfb"));
        dir_.Copy(FixturePath("urw-pfm/" + fontName + ".pfm"), fontName + ".pfm");
        EditRecord fontRecord;
        auto font = Type1Font::InitFontForFile(fontRecord);
        EXPECT_EQ(LoadFontFiles(*font, pfb.string()), 0);
        std::string message;
        EXPECT_EQ(ParseFont(*font, message), 0) << message;
        std::map<std::string, Spaced> out;
        AutoSpacer spacer(fontRecord, *font);
        EXPECT_EQ(BaseDistance, 56);
        spacer.SetWideDistance();
        EXPECT_EQ(BaseDistance, 90);
        for (const std::string& name : SpacedNames()) {
            int16_t lsb = 0, rsb = 0;
            EXPECT_EQ(spacer.LoadGlyphByName(name), 0) << name;
            EXPECT_EQ(AutoSpaceSidebearings(spacer, 100, lsb, rsb), 0) << name;
            out[name] = {lsb, rsb, spacer.GlyphClass};
        }
        int16_t lsb = 0, rsb = 0;
        EXPECT_EQ(spacer.LoadGlyphByName("space"), -1);
        EXPECT_EQ(AutoSpaceSidebearings(spacer, 100, lsb, rsb), -1);
        return out;
    }
    ScratchFolder dir_{"autospace"};
};

TEST_F(UrwSpacingTest, RoundAndStraightGlyphsGetEvenAndMatchingSidebearings) {
    auto spaced = SpaceFont("NimbusSans-Regular");
    for (const char* name : {"O", "o", "H", "I", "l"}) {
        SCOPED_TRACE(name);
        EXPECT_LE(std::abs(spaced[name].lsb - spaced[name].rsb), 3);
    }
    for (std::string group : {"BDEFHKLNPR", "bhklmnpr"}) {
        SCOPED_TRACE(group);
        int lo = 32767, hi = -32768;
        for (char c : group) {
            lo = std::min(lo, spaced[std::string(1, c)].lsb);
            hi = std::max(hi, spaced[std::string(1, c)].lsb);
        }
        EXPECT_LE(hi - lo, 4); // every one within 2 of the middle
    }
}

// Median |difference| from the AFM's side bearings, per class, printed for
// the record (a measurement, not a bound). A glyph that is one straight
// stem over its reference's whole height ("I", "l") has the same gap in
// every common band, so both its side bearings are the distance, 90.
TEST_F(UrwSpacingTest, StraightStemsSitAtTheDistanceAndTheMediansArePrinted) {
    const char* const CLASS_NAMES[] = {"capitals", "small", "", "other"};
    for (const char* name : {"NimbusSans-Regular", "NimbusRoman-Regular"}) {
        const std::string fontName = name;
        SCOPED_TRACE(fontName);
        auto spaced = SpaceFont(fontName);
        auto afm = AfmSidebearings("/usr/share/fonts/type1/urw-base35/" + fontName + ".afm");
        std::map<int, std::vector<int>> deltas;
        std::vector<int> all;
        for (auto& [name, s] : spaced) {
            ASSERT_TRUE(afm.count(name)) << name;
            for (int d : {std::abs(s.lsb - afm[name].first), std::abs(s.rsb - afm[name].second)}) {
                deltas[s.cls].push_back(d);
                all.push_back(d);
            }
        }
        auto median = [](std::vector<int> v) {
            std::sort(v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
        };
        for (auto& [cls, v] : deltas)
            std::printf("%s %s: median |delta| %.1f over %zu side bearings\n", name,
                        CLASS_NAMES[cls], median(v), v.size());
        std::printf("%s all: median |delta| %.1f\n", name, median(all));
        if (fontName == "NimbusSans-Regular")
            for (const char* stem : {"I", "l"}) {
                EXPECT_EQ(spaced[stem].lsb, SPACING_WIDE_DISTANCE) << stem;
                EXPECT_EQ(spaced[stem].rsb, SPACING_WIDE_DISTANCE) << stem;
            }
    }
}

} // namespace
