// PFM files: reading the URW PFMs made by another tool, writing the program's
// own layout, and refusing inconsistent files.
#include "font/file_io.h"
#include "font/pfb_file.h"
#include "font/pfm_file.h"
#include "tests/support/test_env.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

// A failed read is recorded with EXPECT because a gtest ASSERT needs a void function. The caller
// then gets whatever bytes came back. The limit of 1 << 24 bytes is 16 MiB.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::vector<uint8_t> b;
    EXPECT_EQ(ReadFileBytes(p.string(), 1 << 24, b), FILE_OK) << p;
    return b;
}

// Takes every entry of the folder without looking at extensions, so a stray file there would
// change the count checked below. The sort gives a fixed order, since directory_iterator promises
// none.
std::vector<fs::path> UrwPfms() {
    std::vector<fs::path> v;
    for (const auto& e : fs::directory_iterator(FixturePath("urw-pfm"))) {
        v.push_back(e.path());
    }
    std::sort(v.begin(), v.end());
    return v;
}

TEST(PfmFile, PfmsOfAnotherToolAreReadAtTheOffsetsTheyGive) {
    std::vector<fs::path> pfms = UrwPfms();
    // The exact count keeps the loop from passing on an empty or half-filled folder.
    ASSERT_EQ(pfms.size(), 35u);
    for (const fs::path& p : pfms) {
        SCOPED_TRACE(p.string());
        PfmData pfm;
        ASSERT_EQ(ParsePfm(ReadAll(p), pfm), 0);
        // Each fixture is named after its PostScript name, so the stem serves as the expected
        // value and no table of names is needed.
        EXPECT_EQ(pfm.PostScriptName, p.stem().string());
        EXPECT_FALSE(pfm.FaceName.empty());
        // Widths is indexed by character code, and 32 is the space.
        EXPECT_NE(pfm.Widths[32], 0);
        // The two symbol fonts are told apart by name. They must carry the Windows symbol
        // character set, which is 2, and their capital height is not checked.
        bool symbol = p.stem() == "D050000L" || p.stem() == "StandardSymbolsPS";
        if (symbol) {
            EXPECT_EQ(pfm.Header.dfCharSet, 2);
        } else {
            EXPECT_GT(pfm.Metrics.etmCapHeight, 400);
        }
        EXPECT_LE(pfm.KernPairs.size(), 512u);
    }
    PfmData sans;
    ASSERT_EQ(ParsePfm(ReadAll(FixturePath("urw-pfm/NimbusSans-Regular.pfm")), sans), 0);
    // The face name has a space where the PostScript name has a hyphenated form, so mixing up the
    // two strings would show here.
    EXPECT_EQ(sans.FaceName, "Nimbus Sans");
    EXPECT_EQ(sans.Widths['A'], 667);
    EXPECT_EQ(sans.Widths['i'], 222);
    EXPECT_EQ(sans.Metrics.etmCapHeight, 729);
    EXPECT_FALSE(sans.KernPairs.empty());
    PfmData bold;
    ASSERT_EQ(ParsePfm(ReadAll(FixturePath("urw-pfm/NimbusSans-Bold.pfm")), bold), 0);
    EXPECT_EQ(bold.Header.dfWeight, 700);
}

// Goes through parse, build and parse again. The text and numbers must survive, while size and
// offsets are compared with the built bytes because BuildPfm lays the file out anew.
TEST(PfmFile, WrittenPfmReadsBackWithSizeAndOffsetsOfItsBytes) {
    PfmData pfm;
    ASSERT_EQ(ParsePfm(ReadAll(FixturePath("urw-pfm/NimbusRoman-Italic.pfm")), pfm), 0);
    std::vector<uint8_t> out = BuildPfm(pfm);
    PfmData back;
    ASSERT_EQ(ParsePfm(out, back), 0);
    EXPECT_EQ(back.Header.dfSize, out.size());
    // The string lengths leave out their terminators, so the 13 has to cover those too. For the
    // names "Face" and "Face-Regular" the widths would start at 199 + 13 + 4 + 12 = 228.
    EXPECT_EQ(back.Extension.dfExtentTable,
              199 + 13 + pfm.FaceName.size() + pfm.PostScriptName.size());
    // The width table has one two-byte entry for each code from 32 to 255: 224 * 2 = 448 bytes.
    EXPECT_EQ(back.Extension.dfPairKernTable, back.Extension.dfExtentTable + 448);
    EXPECT_EQ(back.FaceName, pfm.FaceName);
    EXPECT_EQ(back.PostScriptName, pfm.PostScriptName);
    for (int c = 32; c < 256; ++c) {
        EXPECT_EQ(back.Widths[c], pfm.Widths[c]) << c;
    }
    // This has to be an ASSERT: with fewer pairs read back, the loop below would index past the
    // end of back.KernPairs.
    ASSERT_EQ(back.KernPairs.size(), pfm.KernPairs.size());
    for (size_t i = 0; i < pfm.KernPairs.size(); ++i) {
        EXPECT_EQ(back.KernPairs[i].First, pfm.KernPairs[i].First);
        EXPECT_EQ(back.KernPairs[i].Second, pfm.KernPairs[i].Second);
        EXPECT_EQ(back.KernPairs[i].Amount, pfm.KernPairs[i].Amount);
    }
    EXPECT_EQ(back.Header.dfWeight, pfm.Header.dfWeight);
    EXPECT_EQ(back.Header.dfPitchAndFamily, pfm.Header.dfPitchAndFamily);
    // Without pairs the file ends after the widths and its size says so.
    pfm.KernPairs.clear();
    out = BuildPfm(pfm);
    // The same back object is parsed into again, so what it held from the file with pairs must be
    // replaced.
    ASSERT_EQ(ParsePfm(out, back), 0);
    EXPECT_EQ(back.Header.dfSize, out.size());
    EXPECT_EQ(out.size(), back.Extension.dfExtentTable + 448);
    EXPECT_EQ(back.Metrics.etmKernPairs, 0);
}

TEST(PfmFile, InconsistentFilesAreRefused) {
    // A small valid file on which each case does its damage. It holds one kern pair so that the
    // last check has a declared count of 1 to find.
    std::vector<uint8_t> good = BuildPfm([] {
        PfmData p;
        p.FaceName = "Face";
        p.PostScriptName = "Face-Regular";
        p.KernPairs.push_back({65, 86, -80});
        return p;
    }());
    // Overwrites four bytes in little-endian order, the order of the file's offsets. 60000 is
    // 0xEA60 and becomes 60 EA 00 00. The caller must keep at + 3 inside the buffer.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
        }
    };
    // The label is printed when a case fails, and damage changes a copy of the good file in place.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The byte positions are the header fields named by the labels, such as 105 for the face name
    // offset and 123 for the widths. The good file is far shorter than 60000 bytes, so that offset
    // lies outside it. An offset of size - 10 starts inside the file but leaves 10 bytes for a
    // table of 448.
    const Case cases[] = {
        {"cut inside the header", [](auto& b) { b.resize(100); }},
        {"metrics past the end", [&](auto& b) { put32(b, 119, 60000); }},
        {"face name past the end", [&](auto& b) { put32(b, 105, 60000); }},
        {"PostScript name without terminator",
         [&](auto& b) {
             // The name is made to start at the very last byte, and that byte is then made
             // non-zero. The offset itself is valid, and a search for the terminator runs into the
             // end of the file.
             put32(b, 139, uint32_t(b.size() - 1));
             b.back() = 'x';
         }},
        {"widths past the end", [&](auto& b) { put32(b, 123, uint32_t(b.size() - 10)); }},
        {"last code below the first", [](auto& b) { b[96] = 10; }},
        {"names that overflow the name block",
         [](auto& b) {
             // A 250-character face name with the PostScript name behind it.
             std::vector<uint8_t> t(b.begin(), b.begin() + 199);
             // Behind the 199 copied bytes come 250 + 1 bytes of face name, 3 of PostScript name
             // and 448 of widths, 901 in all.
             t.insert(t.end(), 250, 'F');
             t.push_back(0);
             t.insert(t.end(), {'P', 'S', 0});
             t.insert(t.end(), 448, 0);
             // The offsets follow from those lengths: face 199, PostScript name 450 and widths
             // 453. They all lie inside the file, so the refusal has to come from the length of
             // the names.
             uint32_t face = 199, ps = 199 + 251, ext = ps + 3;
             // The casts keep the low byte of each shifted value. A kern table offset of 0 stands
             // for no table, which matters because the old offset would now point into other data.
             for (int k = 0; k < 4; ++k) {
                 t[105 + k] = uint8_t(face >> (8 * k));
                 t[139 + k] = uint8_t(ps >> (8 * k));
                 t[123 + k] = uint8_t(ext >> (8 * k));
                 t[131 + k] = 0;
             }
             b = t;
         }},
    };
    PfmData pfm;
    // The undamaged file must parse first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_EQ(ParsePfm(good, pfm), 0);
    // The file holds a pair, yet this is 0: the field reports a count only when the table could
    // not deliver all the pairs it declared.
    EXPECT_EQ(pfm.DeclaredKernPairs, 0);
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so damage does not add up from one case to the next.
        std::vector<uint8_t> b = good;
        c.damage(b);
        EXPECT_EQ(ParsePfm(b, pfm), LOAD_PFM_READ_ERROR) << c.what;
    }
    // A kern table past the end is a damaged file, read without its pairs.
    std::vector<uint8_t> b = good;
    put32(b, 131, 60000);
    ASSERT_EQ(ParsePfm(b, pfm), 0);
    // The same pfm was filled from the good file earlier, so this also shows that no old pair
    // stays behind.
    EXPECT_TRUE(pfm.KernPairs.empty());
    EXPECT_EQ(pfm.DeclaredKernPairs, 1);
}

TEST(PfmFile, KernTableShorterThanItsCountGivesTheCompletePairs) {
    PfmData p;
    p.FaceName = "F";
    p.PostScriptName = "F";
    for (int i = 0; i < 100; ++i) {
        // The second code runs from 66 to 165 and so fits a byte. The pairs all differ, with
        // amounts from 0 to -99.
        p.KernPairs.push_back({65, uint8_t(66 + i), int16_t(-i)});
    }
    std::vector<uint8_t> b = BuildPfm(p);
    // The pairs are the last thing in the file, at four bytes each. Cutting 161 bytes removes 40
    // whole pairs and one byte of the next, and that broken pair must be dropped as well.
    b.resize(b.size() - 40 * 4 - 1); // 59 complete pairs are left
    PfmData back;
    ASSERT_EQ(ParsePfm(b, back), 0);
    EXPECT_EQ(back.KernPairs.size(), 59u);
    // The metrics are corrected to the number of pairs read, and DeclaredKernPairs keeps the count
    // the file claimed.
    EXPECT_EQ(back.Metrics.etmKernPairs, 59);
    EXPECT_EQ(back.DeclaredKernPairs, 100); // damaged: it should have held 100
}

TEST(PfmFile, HeaderFieldsComeFromTheFontAndKeepTheLoadedWeight) {
    FontDictionary d;
    d.ResetDictionary();
    d.ItalicAnglePresent = true;
    // The slant is stored in tenths of a degree, so -12.5 has to come out as -125.
    d.ItalicAngle = -12.5;
    d.UnderlinePosition = -100;
    d.UnderlineThickness = 25;
    d.WeightPresent = true;
    d.Weight = "Bold";
    BoxI16 box{-100, 800, 1000, -150}; // left, top, right, bottom
    GuideHeightSet g{750, 700, 500, 0, -250, 900, 450};
    PfmData pfm;
    pfm.Header.dfWeight = 0; // a new font: the Weight name decides
    // A value other than the symbol set's 2, to show that it is replaced by 0.
    pfm.Header.dfCharSet = 7;
    FillPfmFields(pfm, d, box, g, std::string(70, 'c'));
    EXPECT_EQ(pfm.Header.dfWeight, 700);
    EXPECT_EQ(pfm.Header.dfItalic, 1);
    EXPECT_EQ(pfm.Metrics.etmSlant, -125);
    EXPECT_EQ(pfm.Header.dfAscent, 800);
    EXPECT_EQ(pfm.Header.dfInternalLeading, 0); // 950 units high
    // The height is top minus bottom of the box: 800 - (-150) = 950.
    EXPECT_EQ(pfm.Header.dfPixHeight, 950);
    EXPECT_EQ(pfm.Header.dfCharSet, 0);
    // Underline offset and descent count downwards in the metrics, so -100 and -250 from the font
    // appear as 100 and 250. The halved thickness 25 / 2 is truncated to 12.
    EXPECT_EQ(pfm.Metrics.etmUnderlineOffset, 100);
    EXPECT_EQ(pfm.Metrics.etmDoubleUpperUnderlineOffset, 50);
    EXPECT_EQ(pfm.Metrics.etmDoubleUpperUnderlineWidth, 12);
    EXPECT_EQ(pfm.Metrics.etmLowerCaseDescent, 250);
    EXPECT_EQ(pfm.Metrics.etmStrikeOutOffset, (700 + 500 + 750) / 6);
    EXPECT_EQ(pfm.Header.dfCopyright[59], 'c');
    // A loaded weight stays, whatever ForceBold says; a symbol set stays.
    pfm.Header.dfWeight = 600;
    pfm.Header.dfCharSet = 2;
    // 0.04 degrees is 0.4 tenths, so the slant becomes 0. The font still counts as italic because
    // the angle itself is not zero.
    d.ItalicAngle = 0.04;
    FillPfmFields(pfm, d, box, g, "");
    EXPECT_EQ(pfm.Header.dfWeight, 600);
    EXPECT_EQ(pfm.Header.dfCharSet, 2);
    EXPECT_EQ(pfm.Header.dfItalic, 1);
    EXPECT_EQ(pfm.Metrics.etmSlant, 0);
    // An empty text must clear the characters left by the first call on the same object.
    EXPECT_EQ(pfm.Header.dfCopyright[0], 0);
}

// FreeType reads the kern pairs of a PFM attached to its PFB.
std::vector<long> FreeTypeKerning(const fs::path& pfb, const fs::path& pfm,
                                  const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<long> values;
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, pfb.c_str(), 0, &face), 0);
    // Attaching adds the PFM's kerning to the open face, so it has to come after FT_New_Face and
    // before the first kerning query.
    EXPECT_EQ(FT_Attach_File(face, pfm.c_str()), 0) << pfm;
    for (const auto& [a, b] : pairs) {
        // Starting from zero, each pair adds exactly one value, kerned or not, so two result lists
        // can be compared position by position. An unknown glyph name gives index 0.
        FT_Vector k{0, 0};
        FT_UInt ga = FT_Get_Name_Index(face, a.c_str());
        FT_UInt gb = FT_Get_Name_Index(face, b.c_str());
        // Unscaled kerning comes in font units, so no character size has to be set on the face.
        FT_Get_Kerning(face, ga, gb, FT_KERNING_UNSCALED, &k);
        values.push_back(k.x);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return values;
}

TEST(PfmFile, FreeTypeReadsTheSameKernPairsFromAWrittenPfm) {
    for (const char* name : {"NimbusSans-Regular", "URWBookman-Demi", "C059-Italic"}) {
        SCOPED_TRACE(name);
        ScratchFolder dir("pfmkern");
        fs::path pfb = dir.Copy(UrwFontDir() / (std::string(name) + ".pfb"));
        fs::path inPfm = FixturePath(std::string("urw-pfm/") + name + ".pfm");
        PfmData pfm;
        ASSERT_EQ(ParsePfm(ReadAll(inPfm), pfm), 0);
        fs::path outPfm = dir.path() / (std::string(name) + ".pfm");
        ASSERT_EQ(SaveFileSafely(outPfm.string(), BuildPfm(pfm)), FILE_OK);
        // Every glyph pair of the face's first 60 glyphs, kerned or not.
        std::vector<std::pair<std::string, std::string>> pairs;
        FT_Library lib;
        FT_Face face;
        ASSERT_EQ(FT_Init_FreeType(&lib), 0);
        ASSERT_EQ(FT_New_Face(lib, pfb.c_str(), 0, &face), 0);
        std::vector<std::string> names;
        // Up to 200 glyphs are taken, which gives up to 40,000 ordered pairs.
        for (FT_Long i = 0; i < std::min<FT_Long>(face->num_glyphs, 200); ++i) {
            char n[64];
            FT_Get_Glyph_Name(face, FT_UInt(i), n, sizeof n);
            names.push_back(n);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        // Both orders of two glyphs are queried, because kerning "AV" and "VA" are separate
        // entries.
        for (const std::string& a : names) {
            for (const std::string& b : names) {
                pairs.push_back({a, b});
            }
        }
        std::vector<long> before = FreeTypeKerning(pfb, inPfm, pairs);
        std::vector<long> after = FreeTypeKerning(pfb, outPfm, pairs);
        EXPECT_EQ(before, after);
        // Two lists of zeros would be equal as well, so at least one pair must really be kerned.
        EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](long v) { return v != 0; }));
    }
}

} // namespace
