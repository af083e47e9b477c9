// The clipboard: registered formats, data handed over to the clipboard,
// another program holding it, and the desktop bridge that offers Illustrator
// text as "ADOBE AI3".
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/services.h"

#include "tests/support/pnm_fields.h"
#include "tests/support/shell_command.h"
#include "tests/support/test_env.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Drives the clipboard functions on a headless backend, both as the program itself and through
// hooks that play another program or the desktop. ClipboardTest gives each test an empty clipboard
// and two registered formats. Its helper Block makes a text block to hand over, and Read fetches
// one back, opening and closing the clipboard itself, so it is called while the clipboard is
// closed. DesktopPictures builds on this with a picture source whose offers are pasted and
// compared with what netpbm makes of the same files.
class ClipboardTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(320, 240);
        // A hold still in force would make the OpenClipboard below fail, so it is lifted first.
        platform::HoldClipboardByOtherProgram(false);
        ASSERT_TRUE(OpenClipboard(0));
        EmptyClipboard();
        CloseClipboard();
        // Registering a known name again returns its number, so repeating this for each test does
        // no harm.
        commands = RegisterClipboardFormat("Tessaril-Commands");
        ai = RegisterClipboardFormat("ADOBE AI3");
    }
    // Runs after failed tests too, hence the hold is lifted here as well; emptying then frees
    // whatever blocks the test handed over.
    void TearDown() override {
        platform::HoldClipboardByOtherProgram(false);
        if (OpenClipboard(0)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    // The size includes the terminator, so "x" takes two bytes. The block belongs to the caller
    // until SetClipboardData accepts it; from then on the clipboard frees it.
    static HGLOBAL Block(const char* text) {
        HGLOBAL h =
            GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(strlen(text) + 1));
        std::memcpy(GlobalLock(h), text, strlen(text) + 1);
        GlobalUnlock(h);
        return h;
    }
    // A refused open gives "<not open>", while a format that is not there gives an empty text, so
    // the two failures can be told apart.
    static std::string Read(UINT format) {
        if (!OpenClipboard(0))
            return "<not open>";
        HGLOBAL h = GetClipboardData(format);
        std::string text;
        if (h) {
            const char* p = static_cast<const char*>(GlobalLock(h));
            // The length is bounded by the block's size, because data from elsewhere need not end
            // in a zero. The text is copied before the unlock, as the pointer is good only while
            // the block is locked.
            text.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return text;
    }
    UINT commands = 0, ai = 0;
};

// Lines end in CR alone, without LF, and the path is drawn with the short operators m, l, c and f.
constexpr const char* kAiText = "%!PS-Adobe-2.0 EPSF-1.2\r"
                                "%%Creator:Adobe Illustrator(TM) 3.2\r"
                                "%%BoundingBox:0 0 500 700\r"
                                "%%EndComments\r"
                                "%%EndProlog\r"
                                "0 g\r"
                                "100 100 m\r"
                                "400 100 l\r"
                                "400 300 500 600 250 650 c\r"
                                "f\r"
                                "%%Trailer\r";

TEST_F(ClipboardTest, RegisteredFormatsAreNumberedFromC000AndIgnoreCase) {
    UINT a = RegisterClipboardFormat("Tessaril-EncodingVector");
    EXPECT_GE(a, 0xC000u);
    // Another spelling yields the same number, and the name read back below is still the one
    // registered first.
    EXPECT_EQ(RegisterClipboardFormat("TESSARIL-ENCODINGVECTOR"), a);
    UINT b = RegisterClipboardFormat("Tessaril-Character");
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    char name[64];
    // The returned length, 23, does not count the terminator.
    EXPECT_EQ(GetClipboardFormatName(a, name, sizeof name), 23);
    EXPECT_STREQ(name, "Tessaril-EncodingVector");
    // CF_TEXT is a predefined format and was never registered, so it has no name to return.
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}

TEST_F(ClipboardTest, DataRoundTripsAndBelongsToTheClipboard) {
    EXPECT_FALSE(IsClipboardFormatAvailable(commands));
    EXPECT_EQ(SetClipboardData(commands, Block("x")), 0); // not open
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL first = Block("first");
    EXPECT_EQ(SetClipboardData(commands, first), first);
    HGLOBAL second = Block("second");
    EXPECT_EQ(SetClipboardData(commands, second), second); // replaces and frees the first
    // A size of 0 shows that the handle no longer stands for a block.
    EXPECT_EQ(GlobalSize(first), 0u);
    HBITMAP bmp = CreateBitmap(4, 3, 1, 1, nullptr);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
    // The clipboard already owns this block under the other format; accepting it twice would leave
    // two entries that both free it.
    EXPECT_EQ(SetClipboardData(ai, second), 0);        // one block under two formats is refused
    EXPECT_EQ(SetClipboardData(CF_BITMAP, 0x7777), 0); // not a bitmap
    // The refused calls above must not have added or removed anything, which leaves the text block
    // and the bitmap.
    EXPECT_EQ(CountClipboardFormats(), 2);
    // Enumeration starts with 0, continues with the format last returned and ends when 0 comes
    // back; the formats appear in the order they were set.
    EXPECT_EQ(EnumClipboardFormats(0), commands);
    EXPECT_EQ(EnumClipboardFormats(commands), CF_BITMAP);
    EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), 0u);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(commands));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(Read(commands), "second");
    ASSERT_TRUE(OpenClipboard(0));
    HBITMAP got = GetClipboardData(CF_BITMAP);
    BITMAP info;
    // GetObject returns the number of bytes it filled in, so the full size means that every field
    // of info can be read.
    ASSERT_EQ(GetObject(got, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    EmptyClipboard(); // frees the block and the bitmap
    CloseClipboard();
    EXPECT_EQ(GlobalSize(second), 0u);
    // Object type 0 means that the handle no longer names a GDI object, the counterpart of size 0
    // for a block.
    EXPECT_EQ(GetObjectType(bmp), 0);
    EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST_F(ClipboardTest, AnotherProgramHoldingTheClipboardKeepsItsContents) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(commands, Block("kept"));
    CloseClipboard();
    platform::HoldClipboardByOtherProgram(true);
    // The refusal leaves the data alone: "kept" is still read once the hold is lifted.
    EXPECT_FALSE(OpenClipboard(0));
    platform::HoldClipboardByOtherProgram(false);
    EXPECT_EQ(Read(commands), "kept");
    // Opened by one window, the clipboard refuses another.
    ASSERT_TRUE(OpenClipboard(0x1234));
    EXPECT_FALSE(OpenClipboard(0x2345));
    EXPECT_EQ(GetOpenClipboardWindow(), 0x1234);
    CloseClipboard();
    // The clipboard was closed one line above, and closing it when it is not open reports failure.
    EXPECT_FALSE(CloseClipboard());
}

TEST_F(ClipboardTest, AnotherProgramsDataReplacesOurs) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(commands, Block("ours"));
    CloseClipboard();
    platform::InjectClipboardData(ai, std::string(kAiText));
    // Data from another program replaces the whole contents, not just the format it brings.
    EXPECT_FALSE(IsClipboardFormatAvailable(commands));
    EXPECT_TRUE(IsClipboardFormatAvailable(ai));
    EXPECT_EQ(Read(ai), kAiText);
    // No window of this program owns what another program copied.
    EXPECT_EQ(GetClipboardOwner(), 0);

    // Another program's bitmap: the caller copies it, the clipboard keeps it.
    HBITMAP picture = CreateBitmap(8, 2, 1, 1, nullptr);
    platform::InjectClipboardBitmap(picture);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(ai));
    ASSERT_TRUE(OpenClipboard(0));
    // The very handle comes back rather than a copy, so the caller must not delete it.
    EXPECT_EQ(GetClipboardData(CF_BITMAP), picture);
    CloseClipboard();
    platform::InjectClipboardData(ai, std::string(kAiText));
    EXPECT_EQ(GetObjectType(picture), 0); // freed with the former contents

    // A block freed by mistake after the hand-over is not handed out again.
    ASSERT_TRUE(OpenClipboard(0));
    HGLOBAL block = GetClipboardData(ai);
    GlobalFree(block);
    // The clipboard finds that its handle has gone stale and returns 0; after that the format is
    // no longer listed as available either.
    EXPECT_EQ(GetClipboardData(ai), 0);
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(ai));
}

TEST_F(ClipboardTest, IllustratorTextIsRecognisedByItsHeaderAndPathOperators) {
    struct Case {
        const char* what;
        std::string text;
        bool ai;
    };
    // To pass, a text needs a "%!PS-Adobe" first line, an Illustrator creator or AI3 comments, and
    // a path made of a moveto and a drawing operator with the right operands. The operand case
    // fails since "0 m" has one number where m takes two, and "1 1 1 l" has three where l takes
    // two. Both LF and CR line ends are accepted, and so is the capital L.
    const Case cases[] = {
        {"Illustrator 3 clip", kAiText, true},
        {"LF line ends", "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n1 2 m\n3 4 L\nS\n",
         true},
        {"AI comments stand for the creator",
         "%!PS-Adobe-2.0\n%%AI3_Margin:0 0 0 0\n0 0 m\n1 1 l\nf\n", true},
        {"plain text", "Hello world\n", false},
        {"PostScript without a creator", "%!PS-Adobe-2.0\n0 0 moveto\n1 1 lineto\nfill\n", false},
        {"header not on the first line", "x\n%!PS-Adobe-2.0\n%%Creator:AI\n0 0 m\n1 1 l\nf\n",
         false},
        {"no path", "%!PS-Adobe-2.0\n%%Creator:Adobe Illustrator\n%%EndProlog\n", false},
        {"moveto but no drawing", "%!PS-Adobe-2.0\n%%Creator:Adobe Illustrator\n0 0 m\n", false},
        {"wrong operand count", "%!PS-Adobe-2.0\n%%Creator:Adobe Illustrator\n0 m\n1 1 1 l\nf x\n",
         false},
        {"empty", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::LooksLikeIllustratorText(c.text), c.ai) << c.what;
}

TEST_F(ClipboardTest, DesktopTextIsOfferedAsAi3OnlyWhenItIsIllustratorText) {
    platform::HostClipboard& host = platform::HeadlessHostClipboard();
    host.SetText("just some words");
    EXPECT_FALSE(IsClipboardFormatAvailable(ai));
    // Ordinary desktop words do not turn up under any format, CF_TEXT included.
    EXPECT_EQ(CountClipboardFormats(), 0);

    // The desktop holds UTF-8, where "ö" is C3 B6 and "ß" is C3 9F. The literal is broken before
    // the "e" because that letter would otherwise be read as part of the hex escape.
    host.SetText("%!PS-Adobe-2.0 EPSF-1.2\n%%Creator:Adobe Illustrator(TM) 3.2\n"
                 "%%Title:(Gr\xC3\xB6\xC3\x9F"
                 "e)\n10 10 m\n20 20 l\nS\n");
    EXPECT_TRUE(IsClipboardFormatAvailable(ai));
    std::string got = Read(ai);
    // The two-byte characters have become single bytes, F6 and DF.
    EXPECT_NE(got.find("(Gr\xF6\xDF"
                       "e)"),
              std::string::npos);                              // Windows-1252 on the clipboard
    // The desktop text had a bare LF here, and it arrives as CR LF.
    EXPECT_NE(got.find("\r\n10 10 m\r\n"), std::string::npos); // lines end in CR for the reader

    // The program's own copy empties the clipboard: the desktop's older text is not offered.
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(commands, Block("cmds"));
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(ai));
    EXPECT_TRUE(IsClipboardFormatAvailable(commands));

    // A new copy elsewhere replaces the program's data.
    host.SetText(kAiText);
    // The text is offered again although the program emptied the clipboard before: what counts is
    // that the desktop's copy is the newer one.
    EXPECT_TRUE(IsClipboardFormatAvailable(ai));
    EXPECT_FALSE(IsClipboardFormatAvailable(commands));
}

TEST_F(ClipboardTest, ProgramsAi3TextGoesToTheDesktopAsText) {
    platform::HostClipboard& host = platform::HeadlessHostClipboard();
    host.SetText("before");
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(ai, Block("%!PS-Adobe-2.0\r%%Title:(\xC4)\r"));
    EXPECT_EQ(host.GetText(), "before"); // handed over when the clipboard is closed
    CloseClipboard();
    // On the way out the byte C4 becomes C3 84, its UTF-8 form, while the CR line ends stay as
    // they are.
    EXPECT_EQ(host.GetText(), "%!PS-Adobe-2.0\r%%Title:(\xC3\x84)\r");
    // The program still reads its own bytes and not a version converted there and back.
    EXPECT_EQ(Read(ai), "%!PS-Adobe-2.0\r%%Title:(\xC4)\r");
    // The text just put on the desktop must not be taken for a new copy by another program, which
    // would replace the program's data.
    EXPECT_EQ(CountClipboardFormats(), 1);
}

// ---------------------------------------------------------------------------
// Pictures the desktop offers.

// Another program's picture on the desktop clipboard.
class OfferedPicture : public platform::HostPictures {
  public:
    // Tells one offer from the next by number, so a change can be noticed without fetching the
    // picture.
    uint64_t PictureOffer() override { return offer; }
    // Counts its calls and always succeeds, so a picture that cannot be pasted has failed in
    // decoding, not in fetching.
    bool FetchPicture(std::string& b, std::string& t) override {
        ++fetches;
        b = bytes;
        t = type;
        return true;
    }
    // The number moves on even when the same bytes are offered again, which makes them a new copy.
    void Offer(const std::string& data, const std::string& kind) {
        bytes = data;
        type = kind;
        ++offer;
    }
    std::string bytes, type;
    uint64_t offer = 0;
    int fetches = 0;
};

// A file that cannot be opened yields an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string CommandOutput(const std::string& command) {
    return tessaril_test::CommandOutput(command + " 2>/dev/null");
}

// A netpbm picture (P4, P5 or P6 of maxval 255) as 0x00RRGGBB pixels; empty when it is none.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
// Reads the text header first and then the raw raster. Width and height are stored only after all
// checks, so a failed parse, for instance of empty command output, leaves width 0.
Rgb ParsePnm(const std::string& d) {
    Rgb p;
    tessaril_test::PnmFields fields(reinterpret_cast<const uint8_t*>(d.data()), d.size());
    std::string magic = fields.Next();
    int w = fields.NextInt(), h = fields.NextInt();
    // A P4 header has no maximum value; asking for one would eat into the raster, so 1 is assumed.
    int max = magic == "P4" ? 1 : fields.NextInt();
    const size_t at = fields.Offset();
    if (w <= 0 || h <= 0 || max != (magic == "P4" ? 1 : 255))
        return p;
    // P4 packs eight pixels into a byte and pads each row to whole bytes: a width of 10 gives (10
    // + 7) / 8 = 2. P5 takes one byte per pixel and P6 three.
    size_t row = magic == "P4" ? size_t(w + 7) / 8 : magic == "P5" ? size_t(w) : size_t(w) * 3;
    if (d.size() < at + row * h)
        return p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* r = reinterpret_cast<const uint8_t*>(d.data()) + at + y * row;
            // In P4 the leftmost pixel is the highest bit and a set bit is black: x = 10 looks at
            // byte 1, shifted by 7 - 2 = 5. A P5 grey is repeated in all three channels, so 0x80
            // becomes 0x808080.
            uint32_t px;
            if (magic == "P4")
                px = (r[x / 8] >> (7 - x % 8)) & 1 ? 0 : 0xFFFFFF;
            else if (magic == "P5")
                px = r[x] * 0x010101u;
            else
                px = uint32_t{r[3 * x]} << 16 | uint32_t{r[3 * x + 1]} << 8 | r[3 * x + 2];
            p.pixels.push_back(px);
        }
    return p;
}

class DesktopPictures : public ClipboardTest {
  protected:
    void SetUp() override {
        ClipboardTest::SetUp();
        platform::SetHostPictures(&desktop);
    }
    void TearDown() override {
        // The source is a member of this fixture, so the pointer to it has to be withdrawn before
        // the fixture is destroyed.
        platform::SetHostPictures(nullptr);
        ClipboardTest::TearDown();
    }
    // The clipboard's bitmap as pixels; empty when it gives none.
    Rgb Pasted() {
        Rgb p;
        if (!OpenClipboard(0))
            return p;
        // The bitmap stays the clipboard's property, so its pixels are copied out before the
        // clipboard is closed.
        if (HANDLE b = GetClipboardData(CF_BITMAP))
            platform::ReadBitmapPixels(static_cast<HBITMAP>(b), &p.width, &p.height, &p.pixels);
        CloseClipboard();
        return p;
    }
    // Each test gets a new fixture object and with it a source whose counts start at 0.
    OfferedPicture desktop;
};

TEST_F(DesktopPictures, PicturesArriveAsTheColourBitmapsNetpbmDecodes) {
    if (system("command -v bmptopnm >/dev/null && command -v tifftopnm >/dev/null && "
               "command -v pnmtopng >/dev/null") != 0)
        GTEST_SKIP() << "netpbm is missing";
    struct Case {
        const char* file;
        const char* type;
        const char* oracle; // netpbm's decoding of the file
    };
    const std::string dir = tessaril_test::FixturePath("pictures/").string();
    const Case cases[] = {
        {"magick-v3.bmp", "image/bmp", "bmptopnm"},
        {"magick-v5.bmp", "image/bmp", "bmptopnm"},
        {"top-down.bmp", "image/bmp", "bmptopnm"},
        {"pillow.bmp", "image/bmp", "bmptopnm"},
        {"grey.tif", "image/tiff", "tifftopnm"},
        {"strips-64.tif", "image/tiff", "tifftopnm"},
        {"magick-lzw.tif", "image/tiff", "tifftopnm"},
        {"min-is-black.tif", "image/tiff", "tifftopnm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + c.file;
        Rgb expected = ParsePnm(CommandOutput(std::string(c.oracle) + " '" + path + "'"));
        // Without this, a decoder that printed nothing would match a paste that gave nothing, and
        // the case would pass without comparing a picture.
        ASSERT_GT(expected.width, 0);
        desktop.Offer(FileBytes(path), c.type);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
        Rgb got = Pasted();
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.height, expected.height);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both pixel lists.
        EXPECT_TRUE(got.pixels == expected.pixels);
        // The same picture as PNG, made by netpbm from its own decoding.
        desktop.Offer(CommandOutput(std::string(c.oracle) + " '" + path + "' | pnmtopng"),
                      "image/png");
        got = Pasted();
        EXPECT_TRUE(got.pixels == expected.pixels);
    }
}

TEST_F(DesktopPictures, AnOfferIsFetchedOnceAndGivesWayToTheProgramsOwnCopy) {
    const std::string bmp =
        FileBytes(tessaril_test::FixturePath("pictures/magick-v3.bmp").string());
    desktop.Offer(bmp, "image/bmp");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(desktop.fetches, 0) << "asking does not fetch";
    EXPECT_GT(Pasted().width, 0);
    EXPECT_GT(Pasted().width, 0);
    // Two pastes of one offer cost a single fetch, so the decoded picture is kept until the offer
    // changes.
    EXPECT_EQ(desktop.fetches, 1);

    // The program copies something of its own: the desktop's picture is no longer offered.
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(commands, Block("glyph"));
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    // Another program's next copy replaces the program's.
    desktop.Offer(bmp, "image/bmp");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(commands));

    // A picture that cannot be read (compressed BMP, a truncated PNG, an unknown type) is
    // pasted as nothing, and then no longer offered.
    for (const auto& [bytes, type] : std::vector<std::pair<std::string, std::string>>{
             {FileBytes(tessaril_test::FixturePath("pictures/rle8.bmp").string()), "image/bmp"},
             {bmp.substr(0, bmp.size() / 2), "image/bmp"},
             {"\x89PNG\r\n\x1a\n", "image/png"},
             {bmp, "image/jpeg"}}) {
        // The last case offers a readable BMP as image/jpeg, so the announced type decides and not
        // the bytes.
        desktop.Offer(bytes, type);
        // The format is available at first because nothing has been fetched yet; only the paste
        // reveals that the picture is unreadable and withdraws it.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
        EXPECT_EQ(Pasted().width, 0);
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    }
}

} // namespace
