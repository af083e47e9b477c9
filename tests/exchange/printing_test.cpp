// Printing a URW glyph and a kerned sample text to the PDF device and reading
// the PDF back (poppler), the printer checks, and the Print dialog, the
// printing box and the printer choice driven through the real queue.
#include "common/dialog_base.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "exchange/char_printing.h"
#include "exchange/print_commands.h"
#include "exchange/print_dialogs.h"
#include "exchange/sample_text_printing.h"
#include "font/kern_pair_list.h"
#include "outline/charstring_reader.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/user/modal.h"
#include "tests/font/charstring_builder.h"
#include "tests/kerning/kern_fonts.h"
#include "tests/support/pdf_pages.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace hl = platform::headless;
namespace fs = std::filesystem;
using tessaril_test::Op;

namespace {

// One inch is 25.4 mm, so at 300 dots per inch a millimetre is about 11.81 pixels, and the 180 mm
// per 1000 units used below come to 2126 pixels, or 2.126 pixels a unit.
constexpr double kPixelsPerMm = 300 / 25.4; // the raster of the checks

class Owner : public owl::Window {
  public:
    Owner() : owl::Window(nullptr, "Owner") {}
};

// Every accessory on, the glyph filled black, 1000 units = 180 mm.
void AllAccessories(PrintOptionsBlock& o) {
    // Subject 0 is the single character and 1 the sample text. Size mode 1 reads the size field as
    // millimetres per 1000 font units, so the expected pixel distances do not depend on the
    // glyph's height.
    o.PrintSubject = 0;
    o.CharSizeMode = 1;
    o.CharSize1000 = 180;
    o.FillChar = o.Crosses = o.ComDots = o.HelpDots = o.Helplines = o.Stems = o.Coords = 1;
    // The fill is a grey in per cent. Tests that switch the accessories off again leave this at
    // 100, which is why the glyph still prints black there.
    o.FillPattern = 100;
}

// The fixture for the tests that need a printer, a font and an owner window. The engines are built
// on its record, font and settings, so a test can change the settings after building an engine and
// the engine sees the change, as the kerning test does.
class Printing : public testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp here, but TearDown still runs, so it has to cope with an owner
        // that was never made and a library that was never loaded.
        if (!pdf_pages::ToolsPresent())
            GTEST_SKIP() << "poppler-utils is not installed";
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::test::ClearMessageBoxRecords();
        tessaril_test::SetConfigHome(config.path());
        // CUPS is hidden before InstallPrinters sets up the printers, so that the default and the
        // number of entries the tests expect do not depend on the machine.
        platform::test::HideCupsLibrary(true);
        platform::InstallPrinters();
        CreateDialogPositions();
        svcc = LoadLibrary("SVCC.DLL");
        owner = std::make_unique<Owner>();
        owner->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(owner->Create());
        font = kern_test::OpenUrwFont(fonts, "NimbusSans-Regular");
    }
    void TearDown() override {
        // A responder is used up by the dialog it answers. One still waiting here means that an
        // expected dialog did not open, and it is cleared so that it cannot answer a dialog of the
        // next test.
        EXPECT_EQ(platform::PendingModalResponders(), 0);
        platform::ClearModalResponders();
        // The chooser set by Run is global and would otherwise outlive the test with a path into a
        // removed folder.
        platform::SetPrintFileChooser(nullptr);
        platform::test::HideCupsLibrary(false);
        owner.reset();
        FreeDialogPositions();
        // 16-bit Windows returns error codes below 32 from LoadLibrary, so only values from 32 up
        // are handles to free. The initial 0 of a skipped SetUp falls under the same test.
        if (svcc >= 32)
            FreeLibrary(svcc);
    }
    EditRecord& Record() { return font->record; }
    // Replaces the record's command list with the named glyph. The list is emptied first so that
    // the glyph of an earlier call does not print along with it. A failed ASSERT returns from this
    // helper only; the calling test goes on.
    void LoadGlyph(const std::string& name) {
        const GlyphProgram* program = font->font->FindGlyphProgram(name);
        ASSERT_NE(program, nullptr) << name;
        Record().CommandList.FreeAll();
        CharstringReader reader(Record(), font->font.get());
        reader.ResetCharstringReader();
        ASSERT_EQ(reader.ReadCharstring(Record().CommandList, *program), 0);
    }
    // Stores the device's resolution in dots per inch, x and y apart. It takes effect with the
    // next CreatePrinterDC, so call it before Run or before making the DC by hand.
    void Resolution(int x, int y) {
        platform::PrinterSettings s;
        s.resolution = {x, y};
        ASSERT_TRUE(platform::WritePrinterSettings("PDF File", s));
    }
    // Prints through the engine's job into out/<file>; the job's result.
    int Run(CharPrinter& engine, const std::string& file) {
        std::string path = (out.path() / file).string();
        // The chooser answers the question for the output file without a dialog. It holds its own
        // copy of the path because it stays installed after Run returns, until TearDown removes
        // it.
        platform::SetPrintFileChooser([path](const std::string&, std::string& p) {
            p = path;
            return true;
        });
        // The order matters: the default printer is looked up first, the DC is made for that
        // printer, and the job draws into the DC. Making the DC anew for each run also picks up a
        // changed resolution or size.
        EXPECT_EQ(engine.FindDefaultPrinter(), 0);
        EXPECT_EQ(engine.CreatePrinterDC(), 0);
        return engine.RunPrintJob(0);
    }
    std::string PdfPath(const std::string& file) const { return (out.path() / file).string(); }

    // Members are destroyed in reverse order, so the font opened from the fonts folder goes before
    // the folder itself does.
    tessaril_test::ScratchFolder config{"config"}, fonts{"fonts"}, out{"out"};
    std::unique_ptr<kern_test::OpenFont> font;
    std::unique_ptr<Owner> owner;
    Settings settings;
    HINSTANCE svcc = 0;
};

// The centres of the crop marks' vertical arms (24 units = 51 px long at
// this scale) found in the columns around x.
std::vector<double> CropMarkRows(const pdf_pages::Raster& page, int x) {
    // Rounding and the pen can shift an arm by a few pixels, so nine columns are tried from left
    // to right, and the first one that holds two runs of a fitting length wins. The limits 44 and
    // 58 lie around the 51 pixels of an arm. An empty result means no column had a pair.
    for (int dx = -4; dx <= 4; ++dx) {
        std::vector<double> rows = pdf_pages::VerticalRuns(page, x + dx, 44, 58);
        if (rows.size() >= 2)
            return rows;
    }
    return {};
}

// Where logical x (eighths of units) of the character lands on the raster.
double DeviceX(int units, int advance, const pdf_pages::Raster& page) {
    // The character is centred on the page by its advance width. For an advance of 556, position 0
    // lies 278 * 2.126 = 591 pixels left of the middle and position 556 as far to the right.
    double perUnit = 180 * kPixelsPerMm / 1000;
    return page.width / 2.0 + (units - advance / 2.0) * perUnit;
}

TEST_F(Printing, AGlyphPrintsAtTheAskedScaleWithItsAccessoriesAndLegend) {
    LoadGlyph("g");
    AllAccessories(settings.PrintOptions);
    CharPrinter engine(Record(), *font->font, "g", settings, owner.get());
    ASSERT_EQ(Run(engine, "g.pdf"), 0);

    // The legend is checked as text taken from the PDF and the drawing as pixels, so a failure
    // shows which of the two went wrong.
    std::string text = pdf_pages::Text(PdfPath("g.pdf"));
    for (const char* word : {"Zeichen:", "Fontname:", "Datei:", "Ausdruck:"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    EXPECT_NE(text.find("Nimbus"), std::string::npos) << text;
    EXPECT_NE(text.find(" g"), std::string::npos);

    pdf_pages::Raster page = pdf_pages::Render(PdfPath("g.pdf"));
    int advance = font->font->FindGlyphProgram("g") ? 556 : 0; // the AFM's WX of g
    // Marks stand at the origin and at the advance width. In each of these columns the two arms
    // are 1000 units apart, which is 180 mm or 2126 pixels; three pixels are left for rounding.
    for (int at : {0, advance}) {
        std::vector<double> rows = CropMarkRows(page, static_cast<int>(DeviceX(at, advance, page)));
        ASSERT_EQ(rows.size(), 2u) << "crop marks at " << at;
        EXPECT_NEAR(rows[1] - rows[0], 2126, 3);
    }
}

TEST_F(Printing, PixelsThatAreNotSquareDrawTheGlyphUndistorted) {
    LoadGlyph("g");
    AllAccessories(settings.PrintOptions);
    // A device pixel is now half as wide as it is high, while the page is still measured in the
    // same raster. If the drawing took the vertical scale for both directions, the marks would
    // stand 295 instead of 591 pixels from the middle, and CropMarkRows would find nothing in its
    // nine columns.
    Resolution(600, 300);
    CharPrinter engine(Record(), *font->font, "g", settings, owner.get());
    ASSERT_EQ(Run(engine, "wide.pdf"), 0);
    pdf_pages::Raster page = pdf_pages::Render(PdfPath("wide.pdf"));
    std::vector<double> left = CropMarkRows(page, static_cast<int>(DeviceX(0, 556, page)));
    std::vector<double> right = CropMarkRows(page, static_cast<int>(DeviceX(556, 556, page)));
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_NEAR(left[1] - left[0], 2126, 3);
}

// Black pixels of FreeType's monochrome rendering of the glyph at
// `pixelsPerEm`, its outline grown by half the printer pen's one pixel on
// each side (the printed glyph is filled and then outlined with that pen).
long FreeTypeInk(const fs::path& pfb, const char* glyph, double pixelsPerEm) {
    // Returns -1 when a FreeType step fails, which the caller's check for a count above zero
    // catches.
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, pfb.c_str(), 0, &face))
        return -1;
    // At 72 dots per inch a point is a pixel, so the size can be given as pixels per em. FreeType
    // takes it in 64ths: 2126 pixels become about 136063.
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(pixelsPerEm * 64)), 0, 72, 72);
    FT_UInt index = FT_Get_Name_Index(face, glyph);
    long ink = -1;
    // FreeType returns 0 for success, so the chain stops at the first failure and ink stays -1.
    // The glyph is loaded as an outline, without hinting that would move its points, and it must
    // be grown before it is rendered. The 64 is one pixel in 64ths, which gives half a pixel on
    // each side.
    if (!FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) &&
        !FT_Outline_Embolden(&face->glyph->outline, 64) &&
        !FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO)) {
        const FT_Bitmap& b = face->glyph->bitmap;
        ink = 0;
        // Rows are pitch bytes apart, which may be more than the width needs, and the leftmost
        // pixel is the highest bit of a byte.
        for (unsigned y = 0; y < b.rows; ++y)
            for (unsigned x = 0; x < b.width; ++x)
                ink += (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ink;
}

TEST_F(Printing, TheFilledGlyphMatchesFreeTypesRasterAtTheSameScale) {
    LoadGlyph("g");
    PrintOptionsBlock& o = settings.PrintOptions;
    AllAccessories(o);
    // These extras would add ink of their own and spoil the comparison. The fill pattern stays at
    // 100, so the outline is still filled.
    o.FillChar = o.Crosses = o.ComDots = o.HelpDots = o.Helplines = o.Stems = o.Coords = 0;
    CharPrinter engine(Record(), *font->font, "g", settings, owner.get());
    ASSERT_EQ(Run(engine, "fill.pdf"), 0);
    long printed = pdf_pages::Render(PdfPath("fill.pdf")).Ink();
    long expected =
        FreeTypeInk(urw_fonts::PFB_DIR / "NimbusSans-Regular.pfb", "g", 180 * kPixelsPerMm);
    ASSERT_GT(expected, 0);
    // The counts are compared as a ratio, because two rasterizers may differ by single pixels
    // along the edges; one per cent allows for that but not for a wrong scale or an unfilled
    // counter.
    EXPECT_NEAR(static_cast<double>(printed) / expected, 1.0, 0.01)
        << printed << " against " << expected;
}

TEST_F(Printing, OverlappingContoursPrintWithoutAHole) {
    // Two squares drawn the same way round. The second is placed from the
    // first's end, and is large enough to overlap the first in 150..300
    // wherever closepath leaves the current point.
    auto program = tessaril_test::MakeCharstring(
        "box", {0,   500,   Op{13}, 100, 100,   Op{21}, 200, 0,     Op{5},  0,
                200, Op{5}, -200,   0,   Op{5}, Op{9},  50,  -150,  Op{21}, 300,
                0,   Op{5}, 0,      400, Op{5}, -300,   0,   Op{5}, Op{9},  Op{14}});
    // The first square covers 100..300 both ways. If closepath leaves the point at (100,300), the
    // second shape starts at (150,150) and covers 150..450 by 150..550; if it returns to
    // (100,100), the shape starts at (150,-50) and covers 150..450 by -50..350. The points tested
    // below give the same answer in both cases.
    Record().CommandList.FreeAll();
    CharstringReader reader(Record(), font->font.get());
    reader.ResetCharstringReader();
    ASSERT_EQ(reader.ReadCharstring(Record().CommandList, *program), 0);
    PrintOptionsBlock& o = settings.PrintOptions;
    AllAccessories(o);
    o.FillChar = o.Crosses = o.ComDots = o.HelpDots = o.Helplines = o.Stems = o.Coords = 0;
    CharPrinter engine(Record(), *font->font, "box", settings, owner.get());
    ASSERT_EQ(Run(engine, "box.pdf"), 0);
    pdf_pages::Raster page = pdf_pages::Render(PdfPath("box.pdf"));
    double perUnit = 180 * kPixelsPerMm / 1000;
    // The baseline lies at two thirds of the page height, counted from the top, and font units go
    // up while raster rows go down. (250,250) is therefore in the middle column for the advance of
    // 500, about 531 rows above the baseline.
    int baseline = page.height / 3 * 2;
    auto at = [&](int x, int y) {
        return page.At(static_cast<int>(DeviceX(x, 500, page)),
                       static_cast<int>(baseline - y * perUnit));
    };
    // Both shapes run the same way round, so the winding number here is 2: a winding fill paints
    // it, while an alternating fill would leave it white. The next two points lie in one shape
    // each and the last in neither.
    EXPECT_TRUE(at(250, 250)); // the overlap
    EXPECT_TRUE(at(125, 125));
    EXPECT_TRUE(at(425, 320));
    EXPECT_FALSE(at(50, 50));
}

// Advance widths (WX) of the AFM file, by glyph name.
std::map<std::string, int> AfmWidths(const std::string& name) {
    std::ifstream in(urw_fonts::AFM_DIR / (name + ".afm"));
    std::map<std::string, int> widths;
    std::string line;
    while (std::getline(in, line)) {
        size_t wx = line.find("WX "), n = line.find("; N ");
        // Only character lines count, for example "C 65 ; WX 667 ; N A ; B ...", which gives A the
        // width 667. Requiring "C " at the very start keeps out other lines such as comments; stoi
        // stops at the blank after the number.
        if (line.rfind("C ", 0) == 0 && wx != std::string::npos && n != std::string::npos) {
            std::string glyph = line.substr(n + 4);
            widths[glyph.substr(0, glyph.find(' '))] = std::stoi(line.substr(wx + 3));
        }
    }
    return widths;
}

TEST_F(Printing, TheSampleTextPrintsItsAdvanceMarksWhereTheKernedWidthsPutThem) {
    font->font->SampleText = "AVATAR";
    PrintOptionsBlock& o = settings.PrintOptions;
    o.PrintSubject = 1;
    o.StringSizeMode = 1;
    o.StringSize1000 = 30;
    o.Kerning = 1;
    o.Crosses = 1;
    o.Helplines = o.FillChar = 0;
    o.FillPattern = -1;
    SampleTextPrinter engine(Record(), *font->font, "AVATAR", settings, owner.get());
    ASSERT_EQ(Run(engine, "avatar.pdf"), 0);

    std::map<std::string, int> widths = AfmWidths("NimbusSans-Regular");
    const std::string text = "AVATAR";
    // Positions are in font units from the start of the text. For A before V, with a width of 667
    // and a kern of -71, the tick is at 667 and the cross at 596, and V starts from 596.
    std::vector<double> expected = {0}; // the start cross
    double at = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string a(1, text[i]), b = i + 1 < text.size() ? std::string(1, text[i + 1]) : "";
        // The font's pairs (its PFM holds the AFM's first 512).
        int16_t k = 0;
        if (!b.empty())
            font->font->KernPairs->GetPairValue(a[0], b[0], k);
        at += widths[a];
        if (k != 0)
            expected.push_back(at); // the tick at the unkerned advance
        at += k;
        expected.push_back(at); // the cross where the next glyph starts
    }
    // One start cross, six crosses after the glyphs and at least two ticks make nine marks. With
    // fewer, the test would not be exercising kerning at all.
    ASSERT_GE(expected.size(), text.size() + 3) << "AV and AT are kerned";

    // Below the baseline only the marks' vertical arms stand.
    pdf_pages::Raster page = pdf_pages::Render(PdfPath("avatar.pdf"));
    // A, V, T and R do not reach below the baseline, so five pixels under it a row meets no
    // letter.
    int row = page.height / 3 * 2 + 5;
    std::vector<double> found = pdf_pages::HorizontalRuns(page, row, 6);
    double perUnit = 30 * kPixelsPerMm / 1000;
    std::string seen;
    for (size_t i = 0; i < found.size(); ++i)
        seen += std::to_string((found[i] - found[0]) / perUnit) + " ";
    // A negative kern puts the cross left of the tick that was added before it (596 after 667),
    // while the runs are found from left to right.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(found.size(), expected.size()) << seen;
    // Both sides are measured from the first mark, so the test does not depend on where the line
    // starts on the page. At 0.354 pixels a unit, a kern of 71 units is 25 pixels, far more than
    // the tolerance of 2.
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR(found[i] - found[0], expected[i] * perUnit, 2) << i;
}

TEST_F(Printing, KerningComesFromThePairsOrTheKerningWindowsPairAndCanBeSwitchedOff) {
    SampleTextPrinter engine(Record(), *font->font, "AVAV", settings, owner.get());
    // KernAfter counts glyphs from 1, so in "AVAV" index 1 is the pair A V, index 2 is V A and
    // index 4 the last glyph. The settings are read at each call, so switching kerning here works
    // on the engine already built.
    settings.PrintOptions.Kerning = 1;
    EXPECT_EQ(engine.KernAfter(1), -71); // A V from the kern pairs
    EXPECT_EQ(engine.KernAfter(4), 0);   // nothing after the last glyph
    // The pair the kerning window shows prints with its amount, stored or not.
    EditRecord& primary = font->font->PrimaryRecord ? *font->font->PrimaryRecord : Record();
    OutlineBuffer left, right;
    left.BufferGlyphName = "V";
    right.BufferGlyphName = "A";
    primary.KernLeftGlyph = &left;
    primary.KernRightGlyph = &right;
    font->font->CurrentKernAmount = -40;
    EXPECT_EQ(engine.KernAfter(2), -40);
    // The horizontal matrix entry is in thousandths and scales the amount as well: -40 * 500 /
    // 1000 = -20.
    primary.MatrixPermille[0] = 500;
    EXPECT_EQ(engine.KernAfter(2), -20);
    settings.PrintOptions.Kerning = 0;
    EXPECT_EQ(engine.KernAfter(1), 0);
    EXPECT_EQ(engine.KernAfter(2), 0);
    // The two buffers are locals, while the record lives on in the fixture, so the pointers must
    // be cleared before the buffers go.
    primary.KernLeftGlyph = nullptr;
    primary.KernRightGlyph = nullptr;
    primary.MatrixPermille[0] = 1000;
}

TEST_F(Printing, ANarrowLineIsCentredAndAWideOneStartsNearTheLeftEdge) {
    HDC dc = CreateCompatibleDC(0);
    // The mode comes first, because GDI ignores the extents in its fixed mapping modes. Two units
    // then fall on a pixel, and the 1000 pixels passed below are a page 2000 units wide.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1300, 1300);
    SetViewportExt(dc, 650, -650); // 2000 units across 1000 pixels
    SampleTextPrinter narrow(Record(), *font->font, "AV", settings, owner.get());
    // The offset is counted to the left from the middle of the page. "AV" is 1334 units wide and
    // fits, so half of that centres it. "AVAVAV" needs 4002 units, more than the page, so it
    // starts a twentieth of the page, 100 units, from the left edge: 1000 - 100 = 900.
    EXPECT_EQ(narrow.StartOffset(dc, 1000), (667 + 667) / 2);
    SampleTextPrinter wide(Record(), *font->font, "AVAVAV", settings, owner.get());
    EXPECT_EQ(wide.StartOffset(dc, 1000), 2000 / 2 - 2000 / 20);
    DeleteDC(dc);
}

// A value is device, driver and port with commas between. Blanks around the parts are dropped, and
// the shown name loses the port's colon. A part that is not there gives -1, -2 or -4 for device,
// driver or port; one made only of blanks gives -3, -5 or -6.
TEST(PrinterValues, DeviceValuesSplitIntoTheirThreeParts) {
    struct Case {
        const char* value;
        int result;
        const char* shown;
    } cases[] = {
        {"Laser 4,LASER4,LPT1:", 0, "Laser 4 an LPT1"},
        {" PDF File , TSPRINT , FILE: ", 0, "PDF File an FILE"},
        {",,,", -1, ""},
        {"Laser 4", -2, ""},
        {" ,LASER4,LPT1:", -3, ""},
        {"Laser 4,LASER4", -4, ""},
        {"Laser 4, ,LPT1:", -5, ""},
        {"Laser 4,LASER4, ", -6, ""},
    };
    for (const Case& c : cases) {
        std::string device, driver, port;
        EXPECT_EQ(SplitDeviceValue(c.value, device, driver, port), c.result) << c.value;
        if (c.result == 0) {
            EXPECT_EQ(MakePrinterDisplayName(device, port), c.shown);
        }
    }
}

TEST_F(Printing, PensWidenFromEightHundredFiftyDotsPerInch) {
    CharPrinter engine(Record(), *font->font, "g", settings, owner.get());
    // GDI draws a pen of width 0 one pixel thick at any scale, which is enough on the coarser
    // devices. The DC is made again for each resolution because the pen width is set along with
    // it.
    for (auto [dpi, width] : {std::pair{300, 0}, {600, 0}, {1200, 1}}) {
        Resolution(dpi, dpi);
        ASSERT_EQ(engine.FindDefaultPrinter(), 0);
        ASSERT_EQ(engine.CreatePrinterDC(), 0);
        EXPECT_EQ(engine.PenWidth, width) << dpi;
    }
    // Size mode 2 depends on the capital height. With a height of 0 there is nothing to scale by,
    // and the DC is refused with -1.
    settings.PrintOptions.CharSizeMode = 2;
    Record().GuideHeights.CapHeight = 0;
    EXPECT_EQ(engine.CreatePrinterDC(), -1);
}

TEST_F(Printing, CancelInThePrintingBoxStopsTheJobAndLeavesNoFile) {
    LoadGlyph("g");
    CharPrinter engine(Record(), *font->font, "g", settings, owner.get());
    engine.OpenPrintingDialog();
    ASSERT_TRUE(engine.PrintingBox && engine.PrintingBox->Handle());
    hl::RunUntilIdle();
    // The press comes before the job starts, so the box has to remember it until the job looks.
    // The result is the abort code, and no partly written PDF stays behind.
    ASSERT_TRUE(platform::test::ClickDlgItem(engine.PrintingBox->Handle(), IDCANCEL));
    EXPECT_EQ(Run(engine, "cancelled.pdf"), PRINT_ABORTED);
    EXPECT_FALSE(fs::exists(PdfPath("cancelled.pdf")));
    engine.ClosePrintingBox();
    // Without a press the same job is written.
    engine.OpenPrintingDialog();
    EXPECT_EQ(Run(engine, "printed.pdf"), 0);
    EXPECT_TRUE(fs::exists(PdfPath("printed.pdf")));
}

// --- the dialogs, driven by clicks and keys ---------------------------------

void Press(HWND dlg, int id) {
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    hl::Advance(600);
}

// Replaces the text of a field: click into it, go to the end, rub out and type. Six backspaces are
// enough for the values used here, which are shown padded to four characters; without them the new
// digits would be added to the old ones.
void Type(HWND dlg, int id, const char* text) {
    Press(dlg, id);
    hl::PressKey(VK_END);
    for (int i = 0; i < 6; ++i)
        hl::PressKey(VK_BACK);
    hl::TypeText(text);
    hl::RunUntilIdle();
}

// The text comes back with its padding, so the tests compare with strings such as "  10".
std::string Text(HWND dlg, int id) {
    char buffer[64] = "";
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}

class PrintDialogs : public Printing {
  protected:
    void SetUp() override {
        Printing::SetUp();
        // The skip in the base class returned from its own SetUp only. Without this check the code
        // below would use a font that was never opened.
        if (IsSkipped())
            return;
        LoadGlyph("g");
        character =
            std::make_unique<CharPrinter>(Record(), *font->font, "g", settings, owner.get());
        sample = std::make_unique<SampleTextPrinter>(Record(), *font->font, "AVATAR", settings,
                                                     owner.get());
        // The dialog works with both engines and can switch between them, so each needs its
        // printer and DC before it opens.
        for (CharPrinter* e : {character.get(), static_cast<CharPrinter*>(sample.get())}) {
            ASSERT_EQ(e->FindDefaultPrinter(), 0);
            ASSERT_EQ(e->CreatePrinterDC(), 0);
        }
    }
    // Runs the Print dialog; `act` works in it as the user would.
    int RunDialog(const std::function<void(HWND)>& act) {
        // Execute does not return until the dialog closes, so the responder has to be queued
        // beforehand, and act must end by closing the dialog. Pane may be used only while act
        // runs, since current points to a local of this function.
        platform::AddModalResponder(platform::ModalKind::Dialog, "PRINT_DIALOG",
                                    [&](HWND dlg, const std::string&) { act(dlg); });
        PrintDialog dialog(&Record(), font->font.get(), owner.get(), character.get(), sample.get(),
                           "PRINT_DIALOG", DialogPositions[PRINT_DIALOG_POSITION], &settings);
        current = &dialog;
        return dialog.Execute();
    }
    HWND Pane() const { return current && current->Pane ? current->Pane->Handle() : 0; }
    PrintDialog* current = nullptr;
    std::unique_ptr<CharPrinter> character;
    std::unique_ptr<SampleTextPrinter> sample;
};

TEST_F(PrintDialogs, ThePreviewShowsThePageInThePrintersShape) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        platform::PrinterSettings s;
        s.landscape = landscape;
        platform::WritePrinterSettings("PDF File", s);
        // The DC keeps the orientation it was made with, so it is made again after the settings
        // change and before the dialog draws its preview.
        ASSERT_EQ(character->CreatePrinterDC(), 0);
        RunDialog([&](HWND dlg) {
            HWND pane = Pane();
            ASSERT_NE(pane, 0);
            RECT r;
            GetClientRect(pane, &r);
            double ratio = static_cast<double>(r.right) / r.bottom;
            // The page is A4: 297 / 210 is about 1.41 and 210 / 297 about 0.71. The tolerance
            // covers the rounding of a small pane to whole pixels.
            EXPECT_NEAR(ratio, landscape ? 297.0 / 210 : 210.0 / 297, 0.03);
            // The glyph is drawn, and only inside the page's middle.
            int ink = 0;
            for (int y = 0; y < r.bottom; ++y)
                for (int x = 0; x < r.right; ++x)
                    ink += hl::ClientPixel(pane, x, y) == 0;
            EXPECT_GT(ink, 50);
            Press(dlg, IDCANCEL);
        });
    }
}

TEST_F(PrintDialogs, CancelValidatesAndKeepsTheOptionsLikeOk) {
    const PrintOptionsBlock before = settings.PrintOptions;
    bool stayedOpen = false;
    EXPECT_EQ(RunDialog([&](HWND dlg) {
                  Press(dlg, IDC_PRINT_UNITS1000);
                  Press(dlg, IDC_PRINT_CROSSES);
                  Press(dlg, IDC_PRINT_BLACK);
                  Type(dlg, IDC_PRINT_SIZE1000, "5"); // invalid: Cancel shows the message
                  // The answer is queued before the press, because the message box blocks the
                  // dialog as soon as it appears.
                  platform::test::AnswerMessageBox("Character height", IDOK);
                  Press(dlg, IDCANCEL);
                  stayedOpen = IsWindow(dlg);
                  Type(dlg, IDC_PRINT_SIZE1000, "300");
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    // One message proves that the second Cancel, with a valid 300, passed without complaint.
    ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::test::MessageBoxRecords()[0].text, LoadText(IDS_PRINT_BAD_SIZE1000));
    const PrintOptionsBlock& after = settings.PrintOptions;
    EXPECT_EQ(after.CharSizeMode, 1);
    EXPECT_EQ(after.CharSize1000, 300);
    EXPECT_NE(after.Crosses, before.Crosses);
}

TEST_F(PrintDialogs, FieldsClampWhilePreviewingAndOkRefusesWhatIsOutOfRange) {
    EXPECT_EQ(RunDialog([&](HWND dlg) {
                  Press(dlg, IDC_PRINT_UNITS1000);
                  Type(dlg, IDC_PRINT_SIZE1000, "5");
                  // A click on another control updates the preview, and that clamps the typed 5 to
                  // the lower limit of 10, both in the field and in the settings. OK below does
                  // not clamp the same 5 but shows the message and stays open.
                  Press(dlg, IDC_PRINT_LEGEND);
                  EXPECT_EQ(Text(dlg, IDC_PRINT_SIZE1000), "  10");
                  EXPECT_EQ(settings.PrintOptions.CharSize1000, 10);
                  Type(dlg, IDC_PRINT_SIZE1000, "5");
                  platform::test::AnswerMessageBox("Character height", IDOK);
                  Press(dlg, IDOK);
                  EXPECT_TRUE(IsWindow(dlg));
                  // Black twice toggles the grey between full and none.
                  Press(dlg, IDC_PRINT_BLACK);
                  EXPECT_EQ(Text(dlg, IDC_PRINT_GREY), " 100");
                  Press(dlg, IDC_PRINT_BLACK);
                  EXPECT_EQ(Text(dlg, IDC_PRINT_GREY), "   0");
                  Type(dlg, IDC_PRINT_SIZE1000, "200");
                  Press(dlg, IDOK);
              }),
              IDOK);
    EXPECT_EQ(settings.PrintOptions.CharSizeMode, 1);
    EXPECT_EQ(settings.PrintOptions.CharSize1000, 200);
    EXPECT_EQ(settings.PrintOptions.FillPattern, 0);
}

TEST_F(PrintDialogs, SwitchingTheSubjectKeepsWhatWasTypedAndShowsTheOthersFields) {
    RunDialog([&](HWND dlg) {
        Press(dlg, IDC_PRINT_UNITS1000);
        Type(dlg, IDC_PRINT_SIZE1000, "150");
        Press(dlg, IDC_PRINT_SUBJECT);
        hl::PressKey(VK_DOWN);
        hl::PressKey(VK_RETURN);
        hl::RunUntilIdle();
        // Both subjects share one size field on the screen but keep their sizes apart: the typed
        // 150 goes to the character's size before the field is filled with the sample text's 30.
        EXPECT_EQ(settings.PrintOptions.PrintSubject, 1);
        EXPECT_EQ(Text(dlg, IDC_PRINT_SIZE1000), "  30");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_PRINT_KERNING)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_PRINT_STEMS)));
        Press(dlg, IDOK);
    });
    EXPECT_EQ(settings.PrintOptions.CharSize1000, 150);
    EXPECT_EQ(settings.PrintOptions.StringSize1000, 30);
}

TEST_F(PrintDialogs, ThePrinterChoiceListsThePrintersAndMakesTheChosenOneTheDefault) {
    WriteProfileString("devices", "Laser", "LASER4,LPT1:,COM1:");
    WriteProfileString("devices", "Broken", ",,,");
    WriteProfileString("devices", "Draft", "TSPRINT,FILE:");
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "SELECT_PRINTER", [&](HWND dlg, const std::string&) {
            // Three entries fit the PDF device, Laser and Draft: Laser counts once in spite of its
            // two ports, and the entry without a driver is left out. End therefore picks Draft.
            EXPECT_EQ(SendDlgItemMessage(dlg, IDC_PRINTER_LIST, CB_GETCOUNT, 0, 0), 3);
            // The default is selected: the PDF device.
            EXPECT_EQ(SendDlgItemMessage(dlg, IDC_PRINTER_LIST, CB_GETCURSEL, 0, 0), 0);
            Press(dlg, IDC_PRINTER_LIST);
            hl::PressKey(VK_END);
            hl::PressKey(VK_RETURN);
            hl::RunUntilIdle();
            Press(dlg, IDOK);
        });
    PrinterSetupDialog setup(owner.get(), "SELECT_PRINTER",
                             DialogPositions[PRINTER_SETUP_POSITION]);
    EXPECT_EQ(setup.Execute(), IDOK);
    char device[81] = "";
    GetProfileString("windows", "device", "", device, sizeof device);
    EXPECT_STREQ(device, "Draft,TSPRINT,FILE:");
}

TEST_F(PrintDialogs, WithoutAMatchingOrAnyPrinterTheChoiceSelectsNothingAndOkWritesNothing) {
    auto run = [&](const std::function<void(HWND)>& act) {
        platform::AddModalResponder(platform::ModalKind::Dialog, "SELECT_PRINTER",
                                    [&](HWND dlg, const std::string&) { act(dlg); });
        PrinterSetupDialog setup(owner.get(), "SELECT_PRINTER",
                                 DialogPositions[PRINTER_SETUP_POSITION]);
        return setup.Execute();
    };
    // The default names a printer that is not in the list, so nothing is selected, and the value
    // must still be there unchanged after OK and Cancel.
    WriteProfileString("windows", "device", "Elsewhere,LASER4,LPT1:");
    EXPECT_EQ(run([&](HWND dlg) {
                  EXPECT_EQ(SendDlgItemMessage(dlg, IDC_PRINTER_LIST, CB_GETCURSEL, 0, 0), CB_ERR);
                  Press(dlg, IDOK);
                  EXPECT_TRUE(IsWindow(dlg)); // nothing chosen: OK stays
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    char device[81] = "";
    GetProfileString("windows", "device", "", device, sizeof device);
    EXPECT_STREQ(device, "Elsewhere,LASER4,LPT1:");

    // A null key removes the whole section, which leaves no printer to list.
    WriteProfileString("devices", nullptr, nullptr);
    platform::test::AnswerMessageBox("No printer installed.", IDOK);
    EXPECT_EQ(run([&](HWND dlg) {
                  EXPECT_EQ(SendDlgItemMessage(dlg, IDC_PRINTER_LIST, CB_GETCOUNT, 0, 0), 0);
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
}

TEST_F(PrintDialogs, OurDriversSetupChangesThePaperThePreviewAndTheNextDC) {
    // This dialog opens from inside the Print dialog, so its responder must be queued before the
    // outer one runs.
    platform::AddModalResponder(platform::ModalKind::Dialog, "PRINTER_DEVICEMODE",
                                [&](HWND dlg, const std::string&) {
                                    Press(dlg, 103); // Landscape
                                    Press(dlg, IDOK);
                                });
    RunDialog([&](HWND dlg) {
        Press(dlg, IDC_PRINT_SETUP);
        HWND pane = Pane();
        RECT r;
        GetClientRect(pane, &r);
        EXPECT_GT(r.right, r.bottom); // wide and low now
        Press(dlg, IDCANCEL);
    });
    // HORZSIZE is in millimetres: 297 is the long side of A4, now across the page. It shows that
    // the engine's DC was made anew and not only the preview redrawn.
    EXPECT_EQ(GetDeviceCaps(character->PrinterDC, HORZSIZE), 297);
    EXPECT_TRUE(platform::ReadPrinterSettings("PDF File").landscape);
}

TEST_F(PrintDialogs, ThePrintCommandAsksForThePdfFileAndPrintsWhatTheDialogChose) {
    // PrintCharacter takes no settings of its own and reads them through this global. It is set
    // back to null at the end because the fixture's settings go away with the test.
    AppSettings = &settings;
    std::string pdf = PdfPath("command.pdf");
    platform::AddModalResponder(platform::ModalKind::Dialog, "PRINT_DIALOG",
                                [&](HWND dlg, const std::string&) { Press(dlg, IDOK); });
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "PRINT_TO_FILE", [&](HWND dlg, const std::string&) {
            // The name is entered without its last four characters, ".pdf", while the text is read
            // back from the full path.
            SetDlgItemText(dlg, ID_FILE_NAME, pdf.substr(0, pdf.size() - 4).c_str());
            Press(dlg, IDOK);
        });
    EXPECT_EQ(PrintCharacter(Record(), *font->font, "g", owner.get()), 0);
    EXPECT_NE(pdf_pages::Text(pdf).find("Zeichen:"), std::string::npos); // ".pdf" was added

    // Choosing no file aborts quietly; a printer WIN.INI names badly is named in a message.
    platform::AddModalResponder(platform::ModalKind::Dialog, "PRINT_DIALOG",
                                [&](HWND dlg, const std::string&) { Press(dlg, IDOK); });
    platform::AddModalResponder(platform::ModalKind::Dialog, "PRINT_TO_FILE",
                                [&](HWND dlg, const std::string&) { Press(dlg, IDCANCEL); });
    platform::test::AnswerMessageBox("Printing aborted.", IDOK);
    EXPECT_EQ(PrintCharacter(Record(), *font->font, "g", owner.get()), PRINT_ABORTED);
    struct Case {
        const char* device;
        const char* message;
    } cases[] = {
        {",,,", "Printer not properly set."},
        {"PDF File,TSPRINT, ", "Printer not connected."},
        {"Laser,LASER4,LPT1:", "Cannot open printer driver."},
    };
    // These fail before a dialog is needed, so only the message box is answered. The first value
    // has no device name and the second a blank port; the third splits well, but its driver cannot
    // be opened.
    for (const Case& c : cases) {
        WriteProfileString("windows", "device", c.device);
        platform::test::AnswerMessageBox(c.message, IDOK);
        EXPECT_EQ(PrintCharacter(Record(), *font->font, "g", owner.get()), -1) << c.device;
    }
    AppSettings = nullptr;
}

} // namespace
