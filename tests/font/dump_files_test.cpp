// The decoded .dfb and .dfm texts.
#include "font/dump_files.h"
#include "font/file_io.h"
#include "font/font_files.h"
#include "font/pfm_file.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;

namespace {

// Puts the four lead bytes in front, so the cases list only what OperatorListing is to decode.
std::string Listing(std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), 4, 0);
    GlyphProgram p("", static_cast<int>(bytes.size()));
    p.LoadProgramBytes(bytes.data(), static_cast<int>(bytes.size()));
    return OperatorListing(p);
}

TEST(DumpFiles, OperatorListingOfNumbersAndOperators) {
    // The leading 28 leaves no text. The last five bytes list as 0, although CharstringCursor
    // reads the same bytes as 65536.
    EXPECT_EQ(Listing({28, 139, 247, 0, 251, 0, 255, 0, 1, 0, 0}), "0 108 -108 0 ");
    // The unknown escape 12 99 is left out as well. Names are followed by a space, except endchar,
    // which ends the line.
    EXPECT_EQ(Listing({30, 31, 12, 6, 12, 12, 12, 99, 14}),
              "vhcurveto hvcurveto seac div endchar\r\n");
    EXPECT_EQ(Listing({}), "");
    // A number or escape cut off by the end reads as if zero bytes followed.
    EXPECT_EQ(Listing({139, 247}), "0 108 ");
    // Filled up with zeros this is 255 0 2 0 0, or 131072, which lists as 0 like the 65536 above.
    EXPECT_EQ(Listing({255, 0, 2}), "0 ");
    EXPECT_EQ(Listing({12}), "dotsection ");
}

// The member order matters: record must exist before font is created from it and is destroyed
// after it, and dictionary refers into font.
struct OpenFont {
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(record);
    FontDictionary& dictionary = *font->CurrentDictionary;
};

TEST(DumpFiles, DumpsAreWrittenBesideThePfb) {
    ScratchFolder dir("dump");
    fs::path pfb = dir.Copy(FixturePath("type1/seac.pfb"));
    // Renamed to the base name of the .pfb so that loading finds the metrics beside it.
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "seac.pfm");
    OpenFont f;
    ASSERT_EQ(LoadFontFiles(*f.font, pfb.string()), 0);
    std::string message;
    ASSERT_EQ(ParseFont(*f.font, message), 0);
    std::string path;
    ASSERT_EQ(DumpPfb(*f.font, path), 0);
    EXPECT_EQ(path, (dir.path() / "seac.dfb").string());
    std::vector<uint8_t> b;
    ASSERT_EQ(ReadFileBytes(path, 1 << 20, b), FILE_OK);
    std::string dfb(b.begin(), b.end());
    EXPECT_NE(dfb.find("> FONTNAME:\r\nFixSeac-Regular\r\n"), std::string::npos);
    EXPECT_NE(dfb.find("> SUBROUTINES: 4\r\n\r\nSubroutine No. 0:\r\n3 0 callothersubr pop pop "
                       "setcurrentpoint return \r\n\r\n"),
              std::string::npos);
    EXPECT_NE(dfb.find("Aacute: 20 600 hsbw 20 150 0 65 194 seac \r\n"), std::string::npos);
    EXPECT_NE(dfb.find("> CHARACTERS:(7)"), std::string::npos);

    // No kern pairs: the .dfm ends with its title and one empty line.
    f.font->KernPairs->Clear();
    // Carries the cleared list over to the buffer form before the dump is made.
    KernListToBuffer(*f.font);
    PfmHeaderFields h;
    DecodePfmHeader(f.record.PfmHeader, h);
    // The same -1 is printed as 65535 for the ascent and as -1 for the slant, so the dump treats
    // one field as unsigned and the other as signed.
    h.dfAscent = -1;
    EncodePfmHeader(h, f.record.PfmHeader);
    PfmExtTextMetricFields m;
    DecodePfmExtTextMetric(f.record.PfmExtTextMetric, m);
    m.etmSlant = -1;
    EncodePfmExtTextMetric(m, f.record.PfmExtTextMetric);
    ASSERT_EQ(DumpPfm(*f.font, path), 0);
    ASSERT_EQ(ReadFileBytes(path, 1 << 20, b), FILE_OK);
    std::string dfm(b.begin(), b.end());
    // The title has 14 characters and the two line ends 4, hence the last 18.
    EXPECT_EQ(dfm.substr(dfm.size() - 18), "Kerning Table:\r\n\r\n");
    EXPECT_NE(dfm.find(" Ascent = 65535\r\n"), std::string::npos);
    EXPECT_NE(dfm.find(" Slant = -1\r\n"), std::string::npos);
    EXPECT_NE(dfm.find("65: A  667\r\n"), std::string::npos);
}

TEST(DumpFiles, KernPairsAreListedInColumns) {
    ScratchFolder dir("dumpkern");
    fs::path pfb = dir.Copy(FixturePath("type1/seac.pfb"));
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "seac.pfm");
    OpenFont f;
    ASSERT_EQ(LoadFontFiles(*f.font, pfb.string()), 0);
    FreePfbData(*f.font);
    // ParseFont is not called here, so the names printed for the pair are set by hand.
    f.font->FontEncoding->SetName('A', "A");
    f.font->FontEncoding->SetName('V', "V");
    f.font->KernPairs->Clear();
    f.font->KernPairs->SetPair('A', 'V', -80);
    KernListToBuffer(*f.font);
    // Returns the text directly, without writing a .dfm file.
    std::string dfm = PfmDumpText(*f.font);
    EXPECT_NE(dfm.find("   0: A             V                  -80  \r\n"), std::string::npos);
}

} // namespace
