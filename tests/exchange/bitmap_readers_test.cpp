// The BMP, PCX and TIFF readers against ImageMagick's decoding of the same
// files (made by ImageMagick, netpbm, Pillow and libtiff's tools), their
// refusals with their messages, and damaged files that must be refused
// cleanly instead of read past their ends.
#include "exchange/bitmap_readers.h"
#include "tests/exchange/picture_test_support.h"
#include "tests/support/test_env.h"

#include "common/text_routines.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace tessaril_test;
namespace fs = std::filesystem;

namespace {

fs::path Fixture(const std::string& name) {
    return FixturePath("pictures/" + name);
}

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

int ReadAny(BackgroundLayer& layer, const std::string& path) {
    std::string ext = fs::path(path).extension();
    ReaderHost host{layer};
    if (ext == ".bmp")
        return ReadBmpBackground(host, path);
    if (ext == ".pcx")
        return ReadPcxBackground(host, path);
    return ReadTifBackground(host, path);
}

class Readers : public testing::TestWithParam<const char*>, public LayerFixture {};

TEST_P(Readers, LoadThePictureImageMagickDecodes) {
    if (!HaveProgram("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    std::string file = Fixture(GetParam());
    // The thumbnail comes first in its file; the picture is the second image.
    std::string name = GetParam();
    Picture expected = ConvertToPbm(name == "thumbnail-first.tif" ? file + "[1]" : file);
    // ImageMagick inverts Pillow's 1-bit PCX (whose header palette is unused);
    // Pillow, which wrote it, and netpbm read it as black on white.
    if (name == "pillow-1bit.pcx")
        expected = DecodeWith("pcxtoppm '" + file + "' | ppmtopgm | pgmtopbm -threshold");
    ASSERT_EQ(expected.width, 397);
    ASSERT_EQ(ReadAny(*layer, file), 0) << LastMessage();
    EXPECT_EQ(layer->BitmapWidth, 397);
    EXPECT_EQ(layer->BitmapHeight, 100);
    EXPECT_TRUE(LayerPicture(*layer) == expected);
    EXPECT_EQ(layer->BitmapDescription, LayerFileName(file));
}

INSTANTIATE_TEST_SUITE_P(Files, Readers,
                         testing::Values("pillow.bmp", "magick-v3.bmp", "magick-v5.bmp",
                                         "netpbm.bmp", "white-first.bmp", "top-down.bmp",
                                         "pillow-1bit.pcx", "netpbm-16.pcx", "pillow-256.pcx",
                                         "magick-none.tif", "magick-lzw.tif", "magick-packbits.tif",
                                         "pillow-ccitt.tif", "big-endian-lzw.tif",
                                         "min-is-white.tif", "min-is-black.tif", "strips-1.tif",
                                         "strips-64.tif", "one-strip.tif", "thumbnail-first.tif"));

struct Refusal {
    const char* file;
    UINT message; // 0: the PCX text below
    const char* text;
};

class Refusals : public testing::TestWithParam<Refusal>, public LayerFixture {};

TEST_P(Refusals, ShowTheirMessageAndLeaveNoBitmap) {
    const Refusal& r = GetParam();
    std::string text = r.message ? LoadText(r.message) : r.text;
    platform::test::AnswerMessageBox(text, IDOK);
    EXPECT_LT(ReadAny(*layer, Fixture(r.file)), 0);
    EXPECT_EQ(LastMessage(), text);
    EXPECT_FALSE(layer->HasBitmap);
}

INSTANTIATE_TEST_SUITE_P(Files, Refusals,
                         testing::Values(Refusal{"rle8.bmp", IDS_BMP_COLOUR, nullptr},
                                         Refusal{"netpbm-24.pcx", 0, PCX_TRUE_COLOUR},
                                         Refusal{"group3-2d.tif", IDS_TIF_COMPRESSION, nullptr},
                                         Refusal{"group4.tif", IDS_TIF_COMPRESSION, nullptr},
                                         Refusal{"tiled.tif", IDS_TIF_TILED, nullptr},
                                         Refusal{"grey.tif", IDS_TIF_COLOUR, nullptr},
                                         Refusal{"missing.bmp", IDS_BMP_NOT_FOUND, nullptr},
                                         Refusal{"missing.tif", IDS_TIF_NOT_FOUND, nullptr},
                                         Refusal{"missing.pcx", 0, PCX_CANNOT_OPEN}));

class DamagedFiles : public testing::Test, public LayerFixture {
  protected:
    // Reads the changed copy and expects the refusal with the text.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& name,
                       const std::string& text) {
        fs::path p = scratch.path() / name;
        Write(p, bytes);
        layer->ClearBackground();
        platform::test::AnswerMessageBox(text, IDOK);
        EXPECT_LT(ReadAny(*layer, p), 0) << name;
        EXPECT_EQ(LastMessage(), text) << name;
        EXPECT_FALSE(layer->HasBitmap) << name;
    }
    int ReadCopy(const std::vector<uint8_t>& bytes, const std::string& name) {
        fs::path p = scratch.path() / name;
        Write(p, bytes);
        return ReadAny(*layer, p);
    }
    ScratchFolder scratch{"readers"};
};

// A 1-bit BMP of the size with a 40-byte header; pixels all white.
std::vector<uint8_t> MakeBmp(int width, int height, uint32_t offBits = 62) {
    uint32_t row = (uint32_t(width) + 31) / 32 * 4;
    uint32_t rows = uint32_t(height < 0 ? -height : height);
    std::vector<uint8_t> b(offBits + row * rows, 0xFF);
    std::fill(b.begin(), b.begin() + offBits, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, offBits);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    Put32(b, 22, uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, 1);
    Put32(b, 58, 0x00FFFFFF); // colour 1 white
    return b;
}

TEST_F(DamagedFiles, BmpFieldsAreCheckedAgainstTheFile) {
    const std::string invalid = LoadText(IDS_BMP_INVALID);
    ExpectRefused(MakeBmp(0, 10), "zero-width.bmp", invalid);
    ExpectRefused(MakeBmp(10, 0), "zero-height.bmp", invalid);
    std::vector<uint8_t> cut = Bytes(Fixture("pillow.bmp"));
    cut.resize(cut.size() - 1);
    ExpectRefused(cut, "truncated.bmp", invalid);
    std::vector<uint8_t> header = Bytes(Fixture("pillow.bmp"));
    Put32(header, 14, 0x7FFFFFF0); // the palette would lie beyond the file
    ExpectRefused(header, "header-size.bmp", invalid);
    std::vector<uint8_t> offset = Bytes(Fixture("pillow.bmp"));
    Put32(offset, 10, 30); // pixels inside the header
    ExpectRefused(offset, "offset-in-header.bmp", invalid);
    ExpectRefused(MakeBmp(MAX_LAYER_SIDE + 1, 1), "too-wide.bmp", LoadText(IDS_BMP_TOO_LARGE));
    std::vector<uint8_t> first = MakeBmp(8, 8);
    first.resize(57);
    ExpectRefused(first, "short.bmp", invalid);
}

TEST_F(DamagedFiles, BmpOfOddShapesLoads) {
    // One pixel wide and tall: the band would not fit a fixed buffer.
    std::vector<uint8_t> narrow = MakeBmp(1, 3000);
    narrow[62 + 4 * 1500] = 0x7F; // one black pixel in row 1500 from the bottom
    ASSERT_EQ(ReadCopy(narrow, "narrow.bmp"), 0);
    Picture p = LayerPicture(*layer);
    ASSERT_EQ(p.width, 1);
    ASSERT_EQ(p.height, 3000);
    EXPECT_TRUE(p.At(0, 3000 - 1 - 1500));
    EXPECT_EQ(std::count(p.ink.begin(), p.ink.end(), 1), 1);
    // Pixels far beyond the first 64 KB of the file.
    std::vector<uint8_t> far = MakeBmp(16, 2, 70000);
    far[70000] = 0x00; // the lowest row starts black
    ASSERT_EQ(ReadCopy(far, "far.bmp"), 0);
    p = LayerPicture(*layer);
    EXPECT_TRUE(p.At(0, 1));
    EXPECT_FALSE(p.At(0, 0));
    // Several bands and a rest: 1000 x 600 is read in bands of 256 rows.
    std::vector<uint8_t> bands = MakeBmp(1000, 600);
    bands[62 + 128 * 599] = 0x00; // the top row starts black
    ASSERT_EQ(ReadCopy(bands, "bands.bmp"), 0);
    p = LayerPicture(*layer);
    EXPECT_TRUE(p.At(0, 0));
    EXPECT_FALSE(p.At(0, 1));
    EXPECT_EQ(std::count(p.ink.begin(), p.ink.end(), 1), 8);
}

TEST_F(DamagedFiles, PcxHeaderIsValidated) {
    const std::vector<uint8_t> good = Bytes(Fixture("pillow-1bit.pcx"));
    std::vector<uint8_t> b = good;
    b[0] = 11;
    ExpectRefused(b, "not.pcx", PCX_NOT_PCX);
    b = good;
    Put16(b, 8, 0); // Xmax below Xmin
    Put16(b, 4, 5);
    ExpectRefused(b, "x-backwards.pcx", PCX_NOT_PCX);
    b = good;
    Put16(b, 66, 10); // 397 pixels need 50 bytes a line
    ExpectRefused(b, "short-lines.pcx", PCX_NOT_PCX);
    b = good;
    b.resize(b.size() / 2);
    ExpectRefused(b, "truncated.pcx", PCX_READ_ERROR);
    b = good;
    b.resize(100);
    ExpectRefused(b, "header.pcx", PCX_READ_ERROR);
    b = good;
    b[3] = 2; // 2 bits per pixel in 1 plane: the message names it
    ExpectRefused(b, "2bit.pcx", "PCX files of 2 bits per pixel in 1 planes are not supported.");
    b = good;
    Put16(b, 8, 0xFFFF);
    Put16(b, 10, 0xFFFF);
    ExpectRefused(b, "huge.pcx", PCX_NO_BITMAP);
}

TEST_F(DamagedFiles, SmallPcxOf256ColoursLoadsWithoutItsPalette) {
    // 2 x 2 pixels, 256 colours, shorter than a palette: no seek before the start.
    std::vector<uint8_t> b(128 + 4, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    Put16(b, 8, 1);
    Put16(b, 10, 1);
    b[65] = 1;
    Put16(b, 66, 2);
    b[128] = 0xC2; // a run of two 255s, then two 0s
    b[129] = 255;
    b[130] = 0xC2;
    b[131] = 0;
    ASSERT_EQ(ReadCopy(b, "tiny.pcx"), 0);
    Picture p = LayerPicture(*layer);
    ASSERT_EQ(p.width, 2);
    EXPECT_FALSE(p.At(0, 0));
    EXPECT_TRUE(p.At(0, 1));
}

// A little-endian TIFF of 1-bit rows: one directory at offset 8 with the
// entries (tag, type, value) and the strip after it.
std::vector<uint8_t> MakeTiff(std::vector<std::array<uint32_t, 3>> entries,
                              const std::vector<uint8_t>& strip, uint32_t next = 0) {
    size_t dirSize = 2 + entries.size() * 12 + 4;
    uint32_t stripAt = uint32_t(8 + dirSize);
    for (auto& e : entries)
        if (e[0] == 273 && e[2] == 0)
            e[2] = stripAt;
    std::vector<uint8_t> b(8 + dirSize, 0);
    b[0] = b[1] = 'I';
    Put16(b, 2, 42);
    Put32(b, 4, 8);
    Put16(b, 8, uint32_t(entries.size()));
    size_t at = 10;
    for (auto& e : entries) {
        Put16(b, at, e[0]);
        Put16(b, at + 2, e[1]);
        Put32(b, at + 4, 1);
        Put32(b, at + 8, e[2]);
        at += 12;
    }
    Put32(b, at, next);
    b.insert(b.end(), strip.begin(), strip.end());
    return b;
}

std::vector<std::array<uint32_t, 3>> TiffTags(uint32_t w, uint32_t h, uint32_t compression,
                                              uint32_t stripBytes, uint32_t subfile = 0) {
    return {{254, 4, subfile}, {256, 4, w}, {257, 4, h}, {258, 3, 1}, {259, 3, compression},
            {262, 3, 1},       {273, 4, 0}, {277, 3, 1}, {278, 4, h}, {279, 4, stripBytes}};
}

TEST_F(DamagedFiles, TiffSizesChainsAndDamagedStripsAreRefused) {
    std::vector<uint8_t> white(8, 0xFF);
    ASSERT_EQ(ReadCopy(MakeTiff(TiffTags(8, 8, 1, 8), white), "good.tif"), 0);
    ExpectRefused(MakeTiff(TiffTags(0, 8, 1, 8), white), "zero.tif", LoadText(IDS_TIF_INVALID));
    ExpectRefused(MakeTiff(TiffTags(MAX_LAYER_SIDE + 1, 1, 1, 1100), std::vector<uint8_t>(1100)),
                  "wide.tif", LoadText(IDS_TIF_TOO_LARGE));
    // A thumbnail whose next directory is itself: the walk would never end.
    ExpectRefused(MakeTiff(TiffTags(8, 8, 1, 8, 1), white, 8), "loop.tif",
                  LoadText(IDS_TIF_INVALID));
    // LZW data that is not LZW: an error, not a blank picture.
    std::vector<uint8_t> junk(8, 0xFF);
    ExpectRefused(MakeTiff(TiffTags(8, 8, 5, 8), junk), "junk.tif", LoadText(IDS_TIF_DAMAGED));
    std::vector<uint8_t> cut = Bytes(Fixture("magick-lzw.tif"));
    std::vector<uint8_t> head(cut.begin(), cut.begin() + 3);
    ExpectRefused(head, "three.tif", LoadText(IDS_TIF_INVALID));
}

// FreeType's rasters of every letter at 1000 pixels per em as the tools of
// the desktop write them 1-bit: the layer's rows are what netpbm decodes.
// Rows of an odd number of bytes (NimbusRoman's "a" is 405 pixels wide)
// and widths that are not a multiple of 8, 16 or 32 are among them.
TEST_F(DamagedFiles, ATiffOfThumbnailsOnlyIsRefusedWithoutAMessage) {
    platform::test::ClearMessageBoxRecords();
    std::vector<uint8_t> white(8, 0xFF);
    EXPECT_LT(ReadCopy(MakeTiff(TiffTags(8, 8, 1, 8, 1), white), "thumbnail.tif"), 0);
    EXPECT_TRUE(platform::test::MessageBoxRecords().empty());
    EXPECT_FALSE(layer->HasBitmap);
}

TEST(Readers1Bit, LettersWrittenByImageMagickAndNetpbmLoadAsNetpbmDecodesThem) {
    for (const char* tool :
         {"mogrify", "pamtotiff", "ppmtobmp", "ppmtopcx", "tifftopnm", "bmptopnm", "pcxtoppm"})
        ASSERT_TRUE(HaveProgram(tool)) << tool;
    LayerFixture f;
    ScratchFolder scratch("letters");
    const fs::path font = scratch.Copy(UrwFontDir() / "NimbusRoman-Regular.pfb");
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, font.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 1000), 0);
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += {c, char(c - 'A' + 'a')};
    std::map<std::string, Picture> rasters;
    for (char c : letters) {
        ASSERT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
        const FT_Bitmap& b = face->glyph->bitmap;
        const std::string name = std::string(1, c) + (std::islower(c) ? "_small" : "_capital");
        std::ofstream out(scratch.path() / (name + ".pbm"), std::ios::binary);
        out << "P4\n" << b.width << ' ' << b.rows << '\n';
        for (unsigned y = 0; y < b.rows; ++y)
            out.write(reinterpret_cast<const char*>(b.buffer + y * b.pitch), (b.width + 7) / 8);
        Picture& p = rasters[name];
        p.width = int(b.width);
        p.height = int(b.rows);
        for (unsigned y = 0; y < b.rows; ++y)
            for (unsigned x = 0; x < b.width; ++x)
                p.ink.push_back((b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    // One script makes every file and netpbm's decoding of each (NAME.dec).
    const std::string script = R"(set -e
cd ")" + scratch.path().string() +
                               R"("
mkdir magick
# ImageMagick's bilevel reduction is its slow part: four processes at a time.
ls *.pbm | xargs -P 4 -n 7 mogrify -path magick -format tif -type bilevel
ls *.pbm | xargs -P 4 -n 7 mogrify -path magick -format bmp3 -type bilevel
for f in *.pbm; do
  b=${f%.pbm}
  mv magick/$b.tif magick-$b.tif
  mv magick/$b.bmp3 magick-$b.bmp
  pamtotiff $f > netpbm-$b.tif 2>/dev/null
  ppmtobmp $f > netpbm-$b.bmp 2>/dev/null
  ppmtopcx $f > netpbm-$b.pcx 2>/dev/null
done
for f in *.tif; do tifftopnm $f > $f.dec 2>/dev/null; done
for f in *.bmp; do bmptopnm $f > $f.dec 2>/dev/null; done
for f in *.pcx; do pcxtoppm $f 2>/dev/null | ppmtopgm | pgmtopbm -threshold > $f.dec; done
)";
    const fs::path run = scratch.path() / "make.sh";
    std::ofstream(run) << script;
    ASSERT_EQ(std::system(("sh '" + run.string() + "' >/dev/null 2>&1").c_str()), 0);
    int files = 0;
    for (const auto& [name, raster] : rasters)
        for (const char* file :
             {"magick-%.tif", "magick-%.bmp", "netpbm-%.tif", "netpbm-%.bmp", "netpbm-%.pcx"}) {
            std::string path = file;
            path.replace(path.find('%'), 1, name);
            path = (scratch.path() / path).string();
            Picture decoded = ParsePbm(Bytes(path + ".dec"));
            ASSERT_TRUE(decoded == raster) << path << " is not the raster netpbm reads";
            ASSERT_EQ(ReadAny(*f.layer, path), 0) << path << ": " << f.LastMessage();
            EXPECT_TRUE(LayerPicture(*f.layer) == decoded) << path;
            ++files;
        }
    EXPECT_EQ(files, 52 * 5);
}

TEST(BackgroundLayer, ShrinksToTheDisplayHeightKeepingOneColumn) {
    LayerFixture f;
    BackgroundLayer& layer = *f.layer;
    EXPECT_EQ(layer.CreateBackgroundBitmap("", 0, 10), -1);
    EXPECT_FALSE(layer.HasBitmap);
    ASSERT_EQ(layer.CreateBackgroundBitmap("/a/b/picture-name.bmp", 3, 1600), 0);
    EXPECT_EQ(layer.BitmapDescription, "picture-name");
    EXPECT_EQ(layer.ShrinkToDisplayHeight(), 0);
    EXPECT_EQ(layer.BitmapWidth, 1); // 3 x 800 / 1600 rounds down to 1
    EXPECT_EQ(layer.BitmapHeight, 800);
    ASSERT_EQ(layer.CreateBackgroundBitmap("", 1, 1601), 0);
    EXPECT_EQ(layer.ShrinkToDisplayHeight(), 0);
    EXPECT_EQ(layer.BitmapWidth, 1); // 0 by the product: still one column
    ASSERT_EQ(layer.CreateBackgroundBitmap("", 1001, 1600), 0);
    EXPECT_EQ(layer.ShrinkToDisplayHeight(), 0);
    EXPECT_EQ(layer.BitmapWidth, 500);
    EXPECT_EQ(LayerPicture(layer).height, 800);
    ASSERT_EQ(layer.CreateBackgroundBitmap("", 1001, 800), 0);
    EXPECT_EQ(layer.ShrinkToDisplayHeight(), -1);
    EXPECT_EQ(layer.BitmapWidth, 1001);
}

TEST(BackgroundLayer, ShrinkingKeepsBlackLines) {
    LayerFixture f;
    BackgroundLayer& layer = *f.layer;
    layer.DisplayHeight = 100;
    ASSERT_EQ(layer.CreateBackgroundBitmap("", 16, 400), 0);
    // One black row (the 201st from the bottom) in a white picture.
    std::vector<uint8_t> white(2 * 200, 0xFF), black(2, 0x00);
    layer.AppendRowsDown(200, white.data(), 16, int(white.size()), true);
    layer.AppendRowsDown(1, black.data(), 16, 2, true);
    ASSERT_EQ(layer.ShrinkToDisplayHeight(), 0);
    Picture p = LayerPicture(layer);
    ASSERT_EQ(p.height, 100);
    EXPECT_EQ(std::count(p.ink.begin(), p.ink.end(), 1), 4);
}

} // namespace

namespace {

TEST(BackgroundLayer, PicturesTopLineFirstAreStoredUprightAndCopiesStandAlone) {
    LayerFixture f;
    // 3 x 2, top line black, bottom line white.
    std::vector<uint32_t> rgb = {0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    HBITMAP clip = platform::CreateBitmapFromPixels(3, 2, 1, rgb.data());
    ASSERT_EQ(f.layer->CreateBackgroundBitmap("", 3, 2), 0);
    f.layer->CopyFlippedBitmap(clip, 3, 2);
    DeleteObject(clip);
    Picture shown = LayerPicture(*f.layer);
    EXPECT_EQ(shown.ink, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0}));
    BackgroundLayer copy(f.record, nullptr);
    f.layer->DisplayHeight = 300;
    copy.CopyBackgroundFrom(*f.layer);
    f.layer->ClearBackground();
    EXPECT_EQ(copy.DisplayHeight, 300);
    EXPECT_TRUE(LayerPicture(copy) == shown);
}

} // namespace
