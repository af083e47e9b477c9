// Printer DCs and the printers of WIN.INI: the list without CUPS, the
// device metrics from each printer's set-up, the mapping modes on paper, and
// jobs written as PDF (read back with poppler), aborted or failing.
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "tests/platform/kernel_test_support.h"
#include "tests/support/pdf_pages.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A missing section or key gives an empty string, which is how the tests see that an entry is
// gone. Values longer than 255 characters would be cut.
std::string Profile(const char* section, const char* key) {
    char buffer[256] = "";
    GetProfileString(section, key, "", buffer, sizeof buffer);
    return buffer;
}

class Printers : public kernel_test::WindowsDirTest {
  protected:
    // The order matters: the base class provides the Windows folder first, and CUPS is hidden
    // before the printers are installed. Otherwise the queues of the machine running the tests
    // would get into the list.
    void SetUp() override {
        WindowsDirTest::SetUp();
        platform::test::HideCupsLibrary(true);
        platform::InstallPrinters();
    }
    void TearDown() override {
        platform::test::HideCupsLibrary(false);
        // A chooser set by a test may capture its locals by reference, so it must not outlive that
        // test.
        platform::SetPrintFileChooser(nullptr);
        WindowsDirTest::TearDown();
    }
    // The three names have to match an entry in WIN.INI; otherwise the result is 0.
    HDC PdfDC() { return CreateDC("TSPRINT", "PDF File", "FILE:", nullptr); }
    // A one-page job drawn by `draw` into `path`; the EndDoc result.
    int Print(const std::string& path, const std::function<void(HDC)>& draw) {
        HDC dc = PdfDC();
        // The ASSERT_ macros return without a value and so cannot be used in a function with a
        // result. A failure is recorded and the job runs on.
        EXPECT_NE(dc, 0);
        DOCINFO info;
        info.lpszDocName = "job";
        info.lpszOutput = path.c_str();
        EXPECT_GT(StartDoc(dc, &info), 0);
        EXPECT_GT(StartPage(dc), 0);
        draw(dc);
        EXPECT_GT(EndPage(dc), 0);
        int result = EndDoc(dc);
        DeleteDC(dc);
        return result;
    }
    tessaril_test::ScratchFolder out{"pdf"};
};

TEST_F(Printers, WithoutCupsThePdfDeviceIsListedAndBecomesTheDefault) {
    // An entry under devices holds driver and port, while the default under windows puts the
    // device name in front of them.
    EXPECT_EQ(Profile("devices", "PDF File"), "TSPRINT,FILE:");
    EXPECT_EQ(Profile("windows", "device"), "PDF File,TSPRINT,FILE:");

    // A queue CUPS no longer has goes at the next start; a printer written by
    // hand and the user's own choice of default stay.
    WriteProfileString("devices", "Gone", "TSPRINT,CUPS:");
    WriteProfileString("devices", "Laser", "LASER4,LPT1:");
    WriteProfileString("windows", "device", "Laser,LASER4,LPT1:");
    // Installing again stands for the next start. The entry "Gone" names our driver and a CUPS
    // port but has no queue behind it, so it goes, while the entry of another driver is left
    // alone.
    platform::InstallPrinters();
    EXPECT_EQ(Profile("devices", "Gone"), "");
    EXPECT_EQ(Profile("devices", "Laser"), "LASER4,LPT1:");
    EXPECT_EQ(Profile("windows", "device"), "Laser,LASER4,LPT1:");

    // A default naming a printer that is gone falls back to one that is listed.
    WriteProfileString("windows", "device", "Gone,TSPRINT,CUPS:");
    platform::InstallPrinters();
    EXPECT_EQ(Profile("windows", "device"), "PDF File,TSPRINT,FILE:");
}

TEST_F(Printers, OnlyListedDevicesOfOurDriverOpen) {
    // Each of the three calls gets one name wrong, first the driver, then the device, then the
    // port, so that each is shown to be checked.
    EXPECT_EQ(CreateDC("LASER4", "PDF File", "FILE:", nullptr), 0);
    EXPECT_EQ(CreateDC("TSPRINT", "Nowhere", "FILE:", nullptr), 0);
    EXPECT_EQ(CreateDC("TSPRINT", "PDF File", "LPT1:", nullptr), 0);
    HDC dc = PdfDC();
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dc);
}

TEST_F(Printers, MetricsFollowThePrintersPaperOrientationAndResolution) {
    // Pixels come from the paper size and each axis's own resolution: A4 at 300 dpi is 210 / 25.4
    // * 300 = 2480.3, so 2480 across. Landscape swaps the sides. Sizes are whole millimetres, so
    // Letter's 215.9 by 279.4 becomes 216 by 279.
    struct Case {
        const char* paper;
        bool landscape;
        int dpiX, dpiY;
        int horzRes, vertRes, horzSize, vertSize;
    } cases[] = {
        {"A4", false, 300, 300, 2480, 3508, 210, 297},
        {"A4", true, 600, 600, 7016, 4961, 297, 210},
        {"Letter", false, 150, 150, 1275, 1650, 216, 279},
        {"A4", false, 600, 300, 4961, 3508, 210, 297},
        {"Nonsense", false, 300, 300, 2480, 3508, 210, 297}, // an unknown paper is the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + (c.landscape ? " landscape " : " ") +
                     std::to_string(c.dpiX) + "x" + std::to_string(c.dpiY));
        platform::PrinterSettings s;
        s.paper = c.paper;
        s.landscape = c.landscape;
        s.resolution = {c.dpiX, c.dpiY};
        // Written before the DC is created, which then takes its metrics from these settings.
        ASSERT_TRUE(platform::WritePrinterSettings("PDF File", s));
        HDC dc = PdfDC();
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzSize);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertSize);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpiX);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpiY);
        // The offset starts at -1, so a zero afterwards proves that the escape wrote it.
        POINT size{}, offset{-1, -1};
        EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
        EXPECT_GT(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
        EXPECT_EQ(size.x, c.horzRes);
        EXPECT_EQ(size.y, c.vertRes);
        EXPECT_EQ(offset.x, 0);
        EXPECT_EQ(Escape(dc, 9999, 0, nullptr, nullptr), 0);
        DeleteDC(dc);
    }
}

TEST_F(Printers, MappingModesWorkOnPaperAsOnTheScreen) {
    HDC printer = PdfDC();
    HDC screen = CreateCompatibleDC(0);
    // MM_TWIPS: an inch is the device's pixels per inch, y up.
    SetMapMode(printer, MM_TWIPS);
    // A twip is 1/1440 inch, so this is one inch right and two inches down. At 300 dpi that gives
    // 300 and, with y turned over, +600. Comparing differences keeps the origin out of it.
    POINT inch[2] = {{0, 0}, {1440, -2880}};
    LPtoDP(printer, inch, 2);
    EXPECT_EQ(inch[1].x - inch[0].x, 300);
    EXPECT_EQ(inch[1].y - inch[0].y, 600);
    // MM_ANISOTROPIC: the same numbers, the same rounding as any DC.
    for (HDC dc : {printer, screen}) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExt(dc, 10400, 10400);
        SetWindowOrg(dc, 2220, 0);
        SetViewportOrg(dc, 1240, 2338);
        SetViewportExt(dc, 2764, -2764);
    }
    // The points include negative ones and ones that do not divide evenly. For x = 555 the result
    // is (555 - 2220) * 2764 / 10400 + 1240, about 797.49, so a different way of rounding could
    // show.
    for (POINT p : {POINT{0, 0}, POINT{555, 8000}, POINT{-333, -1777}, POINT{4441, 7}}) {
        POINT a = p, b = p;
        LPtoDP(printer, &a, 1);
        LPtoDP(screen, &b, 1);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
    DeleteDC(screen);
    DeleteDC(printer);
}

TEST_F(Printers, AJobBecomesAPdfOfThePaperWithItsShapesAndText) {
    if (!pdf_pages::ToolsPresent())
        GTEST_SKIP() << "poppler-utils is not installed";
    std::string path = (out.path() / "page.pdf").string();
    ASSERT_GT(Print(path,
                    [](HDC dc) {
                        SelectObject(dc, GetStockObject(BLACK_BRUSH));
                        Rectangle(dc, 300, 300, 600, 900); // 1 x 2 inches at 300 dpi
                        HFONT font = CreateFont(-100, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0,
                                                0, VARIABLE_PITCH | FF_SWISS, "Helv");
                        HGDIOBJ old = SelectObject(dc, font);
                        SetBkMode(dc, TRANSPARENT);
                        TextOut(dc, 300, 1200, "Zeichen: g", -1);
                        // A font must not be deleted while it is selected into a DC, so the old
                        // one goes back first.
                        SelectObject(dc, old);
                        DeleteObject(font);
                    }),
              0);
    // A4 in points of 1/72 inch: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89.
    EXPECT_NE(pdf_pages::Info(path).find("595.276 x 841.89 pts (A4)"), std::string::npos)
        << pdf_pages::Info(path);
    EXPECT_NE(pdf_pages::Text(path).find("Zeichen: g"), std::string::npos);
    pdf_pages::Raster page = pdf_pages::Render(path);
    ASSERT_GE(page.width, 2480); // poppler rounds the page up to whole pixels
    ASSERT_LE(page.width, 2481);
    // Two points inside the rectangle and two just outside it. The few pixels of distance from the
    // edges leave room for the outline and for the renderer's rounding.
    EXPECT_TRUE(page.At(450, 600));
    EXPECT_TRUE(page.At(302, 302));
    EXPECT_FALSE(page.At(296, 600));
    EXPECT_FALSE(page.At(450, 905));
}

TEST_F(Printers, PolygonsFillByTheirFillMode) {
    if (!pdf_pages::ToolsPresent())
        GTEST_SKIP() << "poppler-utils is not installed";
    // Two squares drawn the same way round overlap in [400, 500).
    const POINT points[] = {{300, 300}, {500, 300}, {500, 500}, {300, 500},
                            {400, 400}, {600, 400}, {600, 600}, {400, 600}};
    const int counts[] = {4, 4};
    std::string path = (out.path() / "fill.pdf").string();
    ASSERT_GT(Print(path,
                    [&](HDC dc) {
                        SelectObject(dc, GetStockObject(BLACK_BRUSH));
                        // Without a pen no outline is drawn, so the tested pixels depend on the
                        // filling alone.
                        SelectObject(dc, GetStockObject(NULL_PEN));
                        SetPolyFillMode(dc, WINDING);
                        PolyPolygon(dc, points, counts, 2);
                        SetPolyFillMode(dc, ALTERNATE);
                        // Moves the second drawing 1000 pixels to the right on the same page, so
                        // the overlap at 450 is looked up at 1450.
                        OffsetViewportOrg(dc, 1000, 0);
                        PolyPolygon(dc, points, counts, 2);
                    }),
              0);
    pdf_pages::Raster page = pdf_pages::Render(path);
    // Both squares run the same way round, so the overlap has winding number 2, which is not zero
    // and gets filled. Even-odd counts two crossings there and leaves it empty.
    EXPECT_TRUE(page.At(450, 450));   // winding: the overlap is filled
    EXPECT_FALSE(page.At(1450, 450)); // even-odd: a hole
    EXPECT_TRUE(page.At(1350, 350));
}

TEST_F(Printers, AnAbortedOrFailedJobLeavesNoFileAndACancelledChoiceStartsNothing) {
    std::string path = (out.path() / "never.pdf").string();
    HDC dc = PdfDC();
    DOCINFO info;
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    Rectangle(dc, 0, 0, 100, 100);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(EndDoc(dc), SP_ERROR); // no job is left to end

    // The file system refuses the file: the job says so, and nothing is left.
    fs::create_directories(out.path() / "old");
    std::string kept = (out.path() / "old" / "kept.pdf").string();
    kernel_test::WriteText(kept, "old content");
    platform::SetFileFailureHook(
        [](platform::FileOp op, const std::string&) { return op == platform::FileOp::Write; });
    info.lpszOutput = kept.c_str();
    // Starting still succeeds with the hook in place; the refused write shows only when EndDoc
    // produces the file.
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    EndPage(dc);
    EXPECT_EQ(EndDoc(dc), SP_OUTOFDISK);
    EXPECT_NE(platform::LastPrintError().find("kept.pdf"), std::string::npos);
    platform::SetFileFailureHook(nullptr);
    EXPECT_EQ(kernel_test::ReadText(kept), "old content");
    // One entry means that just the old file is there, with no partial or temporary file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path() / "old"), {}), 1);

    // The PDF device asks for its file; a cancelled question starts no job.
    int asked = 0;
    // This job names no output file, so the device has to ask. Returning false stands for the user
    // cancelling.
    platform::SetPrintFileChooser([&](const std::string& doc, std::string&) {
        ++asked;
        EXPECT_EQ(doc, "Title");
        return false;
    });
    DOCINFO ask;
    ask.lpszDocName = "Title";
    EXPECT_EQ(StartDoc(dc, &ask), SP_USERABORT);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    DeleteDC(dc);
}

TEST_F(Printers, AJobReachesARunningCupsQueue) {
    // Undoes the hiding from the set-up and installs again, so that real queues can enter the
    // list.
    platform::test::HideCupsLibrary(false);
    platform::InstallPrinters();
    char keys[4096] = "";
    // A null key asks for the names of all keys in the section, each ended by a zero byte, with
    // one more zero after the last. The loop below steps over each name and its terminator.
    int n = GetProfileString("devices", nullptr, "", keys, sizeof keys);
    std::string queue;
    for (int at = 0; at < n && keys[at]; at += static_cast<int>(std::strlen(keys + at)) + 1)
        if (Profile("devices", keys + at) == "TSPRINT,CUPS:")
            queue = keys + at;
    if (queue.empty())
        GTEST_SKIP() << "no CUPS destination (cupsd is not running or has no queue)";
    HDC dc = CreateDC("TSPRINT", queue.c_str(), "CUPS:", nullptr);
    ASSERT_NE(dc, 0);
    DOCINFO info;
    info.lpszDocName = "Tessaril printer test";
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    Rectangle(dc, 100, 100, 400, 400);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0) << platform::LastPrintError();
    DeleteDC(dc);
}

} // namespace
