// The character print engine: the default printer of WIN.INI, the page
// mapping, the layers of the page (stems, guide lines, crop marks, the fill,
// control and anchor points, coordinates, legend) and the job itself.
#include "exchange/char_printing.h"

#include "common/colour_scheme.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "exchange/print_dialogs.h"
#include "font/type1_font.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"
#include "outline/glyph_renderer.h"
#include "outline/outline_command.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/user.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Prints one glyph, or previews it in a window, by drawing option-controlled layers over a filled
// outline. The printer is looked up first and its device context opened next; the preview needs
// that context too, because the page size in millimetres comes from it. Both paths then run the
// same sequence: render the glyph into Buffer, set a mapping that centres it by its advance width,
// draw the layers, free Buffer. All layers share one coordinate space of eighths of a font unit
// with y counting upwards, while the legend is drawn last under a mapping of its own.
std::string PrinterDisplayName;

namespace {

// Strips blanks only, not tabs. A text of nothing but blanks gives an empty string, which
// SplitDeviceValue relies on to reject a missing field.
std::string Trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Turns one of the eight direction classes into the text corner that sits on the labelled point.
// Two neighbouring classes share a quadrant: TA_BOTTOM with TA_LEFT puts the text above and to the
// right of the point. The quadrants must agree with the signs in DrawCoordinateTicks, or the
// preview's ticks would lie elsewhere than the printed text.
UINT AlignOfClass(int cls) {
    switch (cls) {
    case 0:
    case 1:
        return TA_BOTTOM | TA_LEFT;
    case 2:
    case 3:
        return TA_TOP | TA_LEFT;
    case 4:
    case 5:
        return TA_TOP | TA_RIGHT;
    default:
        return TA_BOTTOM | TA_RIGHT;
    }
}

std::string PointLabel(int x, int y) {
    return " (" + std::to_string(x) + "," + std::to_string(y) + ") ";
}

// Keeps a DC's pen and brush and puts them back, deleting what was made.
struct ToolScope {
    // Several pens or brushes may be selected in turn. Only the first replaced one is remembered,
    // since the later ones are this scope's own and will be deleted.
    HDC dc;
    HGDIOBJ oldPen = 0, oldBrush = 0;
    std::vector<HGDIOBJ> made;
    explicit ToolScope(HDC d) : dc(d) {}
    void Pen(HPEN pen) {
        made.push_back(pen);
        HGDIOBJ old = SelectObject(dc, pen);
        if (!oldPen)
            oldPen = old;
    }
    // Stock brushes are passed with own false, so that they are selected and put back but not
    // deleted.
    void Brush(HBRUSH brush, bool own) {
        if (own)
            made.push_back(brush);
        HGDIOBJ old = SelectObject(dc, brush);
        if (!oldBrush)
            oldBrush = old;
    }
    // The old tools go back first, because GDI does not delete an object properly while it is
    // still selected into a device context.
    ~ToolScope() {
        if (oldPen)
            SelectObject(dc, oldPen);
        if (oldBrush)
            SelectObject(dc, oldBrush);
        for (HGDIOBJ o : made)
            DeleteObject(o);
    }
};

void Line(HDC dc, POINT a, POINT b) {
    MoveTo(dc, a.x, a.y);
    LineTo(dc, b.x, b.y);
}

void Circle(HDC dc, POINT c, int r) {
    Ellipse(dc, c.x - r, c.y - r, c.x + r, c.y + r);
}

} // namespace

// Splits "device,driver,port" at the first two commas: "Laser,DRV,LPT1:" gives "Laser", "DRV" and
// "LPT1:". Each failure has its own code from -1 to -6, in the order the fields are read, and
// fields read before the failure are already stored in the outputs.
int SplitDeviceValue(const std::string& value, std::string& device, std::string& driver,
                     std::string& port) {
    // This is the default text FindDefaultPrinter hands to GetProfileString, so -1 means that no
    // printer is set at all.
    if (value == ",,,")
        return -1;
    size_t first = value.find(',');
    if (first == std::string::npos)
        return -2;
    device = Trimmed(value.substr(0, first));
    if (device.empty())
        return -3;
    size_t second = value.find(',', first + 1);
    if (second == std::string::npos)
        return -4;
    driver = Trimmed(value.substr(first + 1, second - first - 1));
    if (driver.empty())
        return -5;
    // The port is all the text after the second comma, including any further commas.
    port = Trimmed(value.substr(second + 1));
    if (port.empty())
        return -6;
    return 0;
}

// Drops one trailing colon from the port, so "Laser" on "LPT1:" is shown as "Laser an LPT1".
std::string MakePrinterDisplayName(const std::string& device, const std::string& port) {
    std::string shown = port;
    if (!shown.empty() && shown.back() == ':')
        shown.pop_back();
    return device + " an " + shown;
}

std::string PrintDateText(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    char text[32];
    // tm_mon counts from 0, hence the plus one. tm_year counts from 1900, so the remainder by 100
    // gives the two-digit year: 124 becomes 24.
    std::snprintf(text, sizeof text, "%02d.%02d.%02d   %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

CharPrinter::CharPrinter(EditRecord& record, Type1Font& font, const std::string& glyphName,
                         Settings& settings, owl::Window* parent)
    : Record(record), Font(font), AppSettingsRef(settings), Parent(parent),
      Renderer(std::make_unique<GlyphRenderer>(record, font)), GlyphName(glyphName.substr(0, 255)) {
}

// Closes the printing box if one is still open and releases the printer context, so an instance
// can be dropped after a failed job without further steps.
CharPrinter::~CharPrinter() {
    ClosePrintingBox();
    if (PrinterDC)
        DeleteDC(PrinterDC);
}

const PrintOptionsBlock& CharPrinter::Options() const {
    return AppSettingsRef.PrintOptions;
}

int CharPrinter::SizeMode() const {
    return Options().CharSizeMode;
}

// Mode 2 scales the glyph by its cap height and therefore needs a positive one. Both functions
// that create a device context refuse with -1 when this fails.
bool CharPrinter::SizeModeUsable(int mode) const {
    return mode != 2 || Record.GuideHeights.CapHeight > 0;
}

// Must succeed before CreatePrinterDC, which opens the printer by the three names stored here. On
// failure the display name is left empty, while the three names keep their previous values.
int CharPrinter::FindDefaultPrinter() {
    PrinterDisplayName.clear();
    char value[PRINTER_NAME_LIMIT + 1] = "";
    GetProfileString("windows", "device", ",,,", value, sizeof value);
    std::string device, driver, port;
    int result = SplitDeviceValue(value, device, driver, port);
    if (result != 0)
        return result;
    DeviceName = device.substr(0, PRINTER_NAME_LIMIT);
    DriverName = driver.substr(0, PRINTER_NAME_LIMIT);
    PortName = port.substr(0, PRINTER_NAME_LIMIT);
    PrinterDisplayName = MakePrinterDisplayName(DeviceName, PortName);
    return 0;
}

// Gives the whole sheet in device pixels, including margins the printer cannot reach. On failure x
// and y are left untouched.
int CharPrinter::GetPhysicalPageSize(int& x, int& y) {
    POINT p{};
    if (Escape(PrinterDC, GETPHYSPAGESIZE, 0, nullptr, &p) <= 0)
        return -1;
    x = p.x, y = p.y;
    return 0;
}

int CharPrinter::GetPrintingOffset(int& x, int& y) {
    POINT p{};
    if (Escape(PrinterDC, GETPRINTINGOFFSET, 0, nullptr, &p) <= 0)
        return -1;
    x = p.x, y = p.y;
    return 0;
}

// The context comes from GetDC, so the caller has to release it for the same window. Returns -1
// for an unusable size mode and -2 when no context is available.
int CharPrinter::CreatePreviewDC(HDC& dc, HWND window) {
    if (!SizeModeUsable(SizeMode()))
        return -1;
    dc = GetDC(window);
    return dc ? 0 : -2;
}

// The size mode is tested before the old context is deleted, so a result of -1 leaves an earlier
// printer context in place, while -2 leaves none.
int CharPrinter::CreatePrinterDC() {
    if (!SizeModeUsable(SizeMode()))
        return -1;
    if (PrinterDC)
        DeleteDC(PrinterDC);
    PrinterDC = CreateDC(DriverName.c_str(), DeviceName.c_str(), PortName.c_str(), nullptr);
    if (!PrinterDC)
        return -2;
    // Integer division: 300 dpi gives 0, which GDI draws one pixel wide under every mapping, and
    // 1700 dpi gives 2.
    PenWidth = static_cast<int16_t>(GetDeviceCaps(PrinterDC, LOGPIXELSX) / 850);
    return 0;
}

// Singles out printers that can only print characters and so cannot draw an outline. Needs an open
// printer context.
int CharPrinter::CheckPrinterTechnology() {
    return GetDeviceCaps(PrinterDC, TECHNOLOGY) == DT_CHARSTREAM ? PRINT_CHAR_STREAM : 0;
}

// Computes how many device pixels 1300 font units take on each axis, for a page that is w by h
// pixels. The millimetres come from the printer even when dc is a window, so the preview pane
// stands for the whole printable area and shows the glyph in its true proportion to the page.
void CharPrinter::PageExtents(HDC dc, int w, int h, int mode, int size1000, int sizeCap, int& ex,
                              int& ey) {
    // Both sizes serve as divisors below, so a driver that reports 0 is raised to 1.
    double horzSize = std::max(1, GetDeviceCaps(PrinterDC, HORZSIZE));
    double vertSize = std::max(1, GetDeviceCaps(PrinterDC, VERTSIZE));
    if (mode == 0) {
        // The smaller side takes the 1300 units; the other axis follows the
        // pixels' own shape (square on the screen).
        double aspect = static_cast<double>(std::max(1, GetDeviceCaps(dc, LOGPIXELSY))) /
                        std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
        ex = std::min(w, h);
        ey = static_cast<int>(std::lround(ex * aspect));
    } else {
        // mm is the printed length of 1000 font units. With a cap height of 700 and a wanted cap
        // size of 70 mm it is 70 * 1000 / 700 = 100 mm. On an area 2400 pixels and 200 mm wide, ex
        // becomes 2400 * 1.3 * 100 / 200 = 1560 pixels for 1300 units.
        double mm = mode == 1
                        ? size1000
                        : sizeCap * (1000.0 / std::max<int>(1, Record.GuideHeights.CapHeight));
        ex = static_cast<int>(std::lround(w * 1.3 * mm / horzSize));
        ey = static_cast<int>(std::lround(h * 1.3 * mm / vertSize));
    }
    ex = std::max(1, ex);
    ey = std::max(1, ey);
}

namespace {

// The window extent of 10400 is 1300 font units times 8, matching Mapped. The map mode has to come
// first, since extents are ignored in the fixed modes.
void CharMapping(HDC dc, int w, int h, int ex, int ey, int advance) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 10400, 10400);
    // Half the advance width lands on the middle of the page: for an advance of 600 the origin is
    // 2400, half of 4800. The baseline lies two thirds of the way down.
    SetWindowOrg(dc, advance * 8 / 2, 0);
    SetViewportOrg(dc, w / 2, (h / 3) * 2);
    // The negative height turns the axis, so that y counts upwards as in the font.
    SetViewportExt(dc, ex, -ey);
}

} // namespace

// Needs both the printer context and a rendered Buffer. Without Buffer the advance counts as 0 and
// the glyph's origin, not its middle, is put at the centre.
int CharPrinter::SetPrintPreviewMapping(HDC dc, HWND pane) {
    if (!PrinterDC)
        return -1;
    RECT r{};
    GetClientRect(pane, &r);
    const PrintOptionsBlock& o = Options();
    int ex, ey;
    PageExtents(dc, r.right, r.bottom, o.CharSizeMode, o.CharSize1000, o.CharSizeCap, ex, ey);
    CharMapping(dc, r.right, r.bottom, ex, ey, Buffer ? Buffer->AdvanceWidth : 0);
    return 0;
}

int CharPrinter::SetPrinterMapping(HDC dc) {
    if (!PrinterDC)
        return -1;
    // HORZRES and VERTRES are the printable area in pixels, the counterpart of the pane's client
    // size in the preview.
    int w = GetDeviceCaps(PrinterDC, HORZRES), h = GetDeviceCaps(PrinterDC, VERTRES);
    const PrintOptionsBlock& o = Options();
    int ex, ey;
    PageExtents(dc, w, h, o.CharSizeMode, o.CharSize1000, o.CharSizeCap, ex, ey);
    CharMapping(dc, w, h, ex, ey, Buffer ? Buffer->AdvanceWidth : 0);
    return 0;
}

// Measures 100 logical units, that is 12.5 font units, under the current mapping of dc. Taking the
// difference of two points cancels the origin, and the minimum of 1 lets callers divide by the
// result.
int CharPrinter::PixelsPer100Units(HDC dc) {
    POINT p[2] = {{0, 0}, {0, 100}};
    LPtoDP(dc, p, 2);
    return std::max<int>(1, std::abs(p[1].y - p[0].y));
}

// Finds where a page edge lies in logical units: kind 0 is the left edge, 1 the top and 3 the
// right. Only the coordinate across that edge is meaningful; the 100 merely fills the other one.
// Without a window the right edge is that of the printer page.
void CharPrinter::PageEdgeToLogical(HWND window, HDC dc, int kind, int& x, int& y) {
    POINT p{0, 100};
    if (kind == 1) {
        p = POINT{100, 0};
    } else if (kind == 3) {
        RECT r{};
        if (window)
            GetClientRect(window, &r);
        p = POINT{window ? r.right : GetDeviceCaps(PrinterDC, HORZRES), 100};
    }
    DPtoLP(dc, &p, 1);
    x = p.x, y = p.y;
}

int CharPrinter::OpenPrintingDialog() {
    PrintingBox = std::make_unique<PrintingDialog>(&Record, GlyphName, Parent, "IS_PRINTING_CHAR",
                                                   PrintingBoxPosition());
    if (PrintingBox->Create())
        PrintingBox->Show(SW_SHOWNORMAL);
    return 0;
}

// Does nothing when no box is open, so it can be called after a job and again from the destructor.
void CharPrinter::ClosePrintingBox() {
    if (PrintingBox) {
        PrintingBox->CloseBox();
        PrintingBox.reset();
    }
}

// Draws grey bars in place of the legend text, four rows of a label and a value. It works on a
// grid of 2050 units across the pane with the origin at the bottom left, so the bars scale with
// the pane.
void CharPrinter::DrawLegendPlaceholders(HDC dc, HWND pane) {
    RECT r{};
    GetClientRect(pane, &r);
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 2050, -2050);
    SetViewportExt(dc, std::max<LONG>(1, r.right), std::max<LONG>(1, r.bottom));
    SetWindowOrg(dc, 0, 0);
    SetViewportOrg(dc, 0, r.bottom);
    HBRUSH grey = CreateSolidBrush(PercentToGray(25));
    for (int y : {310, 260, 210, 160}) {
        RECT label{220, y + 30, 390, y}, value{425, y + 30, 820, y};
        FillRect(dc, &label, grey);
        FillRect(dc, &value, grey);
    }
    DeleteObject(grey);
    RestoreDC(dc, saved);
}

// Twips are 1/1440 inch and count upwards. The window origin is the page height in twips, mm *
// 1440 / 25.4, so 254 mm gives 14400. That puts y = 0 at the bottom of the printable area, and
// legend rows are given as heights above it.
void CharPrinter::SetLegendMapping(HDC dc) {
    SetMapMode(dc, MM_TWIPS);
    SetWindowOrg(dc, 0,
                 static_cast<int>(int32_t{GetDeviceCaps(PrinterDC, VERTSIZE)} * 14400 / 254));
    SetViewportOrg(dc, 0, 0);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
}

// The caller supplies the four labels and the first value; the other three values are the font
// name, the file path and the current time. Labels are in normal type at x 1000, values in bold at
// x 2400.
void CharPrinter::DrawLegendLines(HDC dc, const std::string (&labels)[4],
                                  const std::string& firstValue) {
    int saved = SaveDC(dc);
    SetLegendMapping(dc);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    // 240 twips are a sixth of an inch, or 12 points, which fits the row spacing of 280.
    HFONT normal = CreateFont(240, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                              VARIABLE_PITCH | FF_SWISS, "Helv");
    HFONT bold = CreateFont(240, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            VARIABLE_PITCH | FF_SWISS, "Helv");
    const std::string values[4] = {firstValue, Record.FontNameString, Record.PfbPath,
                                   PrintDateText(std::time(nullptr))};
    const int rows[4] = {1720, 1440, 1160, 880};
    HGDIOBJ old = SelectObject(dc, normal);
    for (int i = 0; i < 4; ++i)
        TextOut(dc, 1000, rows[i], labels[i].c_str(), -1);
    SelectObject(dc, bold);
    for (int i = 0; i < 4; ++i)
        TextOut(dc, 2400, rows[i], values[i].c_str(), -1);
    // The original font must be selected again before the two made here can be deleted.
    SelectObject(dc, old);
    DeleteObject(normal);
    DeleteObject(bold);
    RestoreDC(dc, saved);
}

void CharPrinter::DrawLegend(HDC dc) {
    static const std::string labels[4] = {"Zeichen:", "Fontname:", "Datei:", "Ausdruck:"};
    DrawLegendLines(dc, labels, GlyphName);
}

// Applies the font matrix, then multiplies by 8: a result of (500, 700) becomes (4000, 5600).
// Every layer that takes coordinates from the command list goes through here to line up with the
// fill.
POINT CharPrinter::Mapped(int x, int y) const {
    int16_t mx, my;
    ApplyFontMatrix(Record, x, y, mx, my);
    return POINT{mx * 8, my * 8};
}

// The pen belongs to the caller; handing it to ToolScope::Pen takes care of its deletion.
HPEN CharPrinter::MakePen(int style, COLORREF colour) const {
    return CreatePen(style, PenWidth, colour);
}

void CharPrinter::DrawGuidelines(HDC dc) {
    ToolScope tools(dc);
    tools.Pen(MakePen(PS_DASH));
    const GuideHeightSet& g = Record.GuideHeights;
    for (int height : {g.Ascender, g.CapHeight, g.XHeight, g.Baseline, g.Descender})
        Line(dc, Mapped(Record.FontBBox.left, height), Mapped(Record.FontBBox.right, height));
}

// Draws a cross at each corner of the box formed by the advance width and the height from 0 to
// 1000. arm is in font units, so 12 gives arms of 96 logical units.
void CharPrinter::DrawCropMarks(HDC dc, int arm) {
    ToolScope tools(dc);
    tools.Pen(MakePen(PS_SOLID));
    int advance = Buffer ? Buffer->AdvanceWidth : 0;
    int top = Mapped(0, 1000).y;
    int a = arm * 8;
    for (POINT c : {POINT{0, 0}, POINT{advance * 8, 0}, POINT{advance * 8, top}, POINT{0, top}}) {
        for (POINT d : {POINT{-a, 0}, POINT{0, -a}, POINT{a, 0}, POINT{0, a}})
            Line(dc, c, POINT{c.x + d.x, c.y + d.y});
    }
}

// A horizontal stem hint holds its two edges as the y of its start and end points. Each edge
// becomes a dotted line across the font's bounding box; x is only there to satisfy the calls.
void CharPrinter::DrawHStems(HDC dc) {
    ToolScope tools(dc);
    tools.Pen(MakePen(PS_DOT));
    for (OutlineCommand* c : Record.CommandList) {
        if (c->Kind != KIND_HSTEM)
            continue;
        int16_t x, y1, y2;
        c->GetStartPoint(x, y1);
        c->GetEndPoint(x, y2);
        for (int y : {y1, y2})
            Line(dc, Mapped(Record.FontBBox.left, y), Mapped(Record.FontBBox.right, y));
    }
}

// The same for vertical stems, with the edges taken from x and the lines running from the bottom
// to the top of the bounding box.
void CharPrinter::DrawVStems(HDC dc) {
    ToolScope tools(dc);
    tools.Pen(MakePen(PS_DOT));
    for (OutlineCommand* c : Record.CommandList) {
        if (c->Kind != KIND_VSTEM)
            continue;
        int16_t x1, x2, y;
        c->GetStartPoint(x1, y);
        c->GetEndPoint(x2, y);
        for (int x : {x1, x2})
            Line(dc, Mapped(x, Record.FontBBox.bottom), Mapped(x, Record.FontBBox.top));
    }
}

void CharPrinter::DrawControlPoints(HDC dc, int size) {
    ToolScope tools(dc);
    HPEN dotted = MakePen(PS_DOT), solid = MakePen(PS_SOLID);
    // Both pens pass through ToolScope so that both are deleted. The loop then switches between
    // them with plain SelectObject calls, and the scope still restores the original pen.
    tools.Pen(dotted);
    tools.Pen(solid);
    tools.Brush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), false);
    // A size of 3 gives a radius of 32 logical units, that is 4 font units.
    int r = size * 8 * 4 / 3;
    for (OutlineCommand* c : Record.CommandList) {
        std::vector<POINT> handles, circles;
        if (IsCurveKind(c->Kind)) {
            int16_t sx, sy, ex, ey, x1, y1, x2, y2;
            c->GetStartPoint(sx, sy);
            c->GetEndPoint(ex, ey);
            c->GetControlPoints(x1, y1, x2, y2);
            // The points are stored in pairs, each pair being one handle line: start to first
            // control point, second control point to end.
            handles = {Mapped(sx, sy), Mapped(x1, y1), Mapped(x2, y2), Mapped(ex, ey)};
            circles = {handles[1], handles[2]};
        } else if (IsFlexKind(c->Kind)) {
            PointI16 p[8];
            c->GetAllPoints(p);
            // S-C1, C2-J, J-C3, C4-E; circles at C1, C2, J, C3, C4.
            handles = {Mapped(p[0].x, p[0].y), Mapped(p[1].x, p[1].y), Mapped(p[2].x, p[2].y),
                       Mapped(p[3].x, p[3].y), Mapped(p[3].x, p[3].y), Mapped(p[4].x, p[4].y),
                       Mapped(p[5].x, p[5].y), Mapped(p[6].x, p[6].y)};
            circles = {handles[1], handles[2], handles[3], handles[5], handles[6]};
        } else {
            continue;
        }
        // Lines come before circles, so that the white circles cover the line ends.
        SelectObject(dc, dotted);
        for (size_t i = 0; i + 1 < handles.size(); i += 2)
            Line(dc, handles[i], handles[i + 1]);
        SelectObject(dc, solid);
        for (POINT p : circles)
            Circle(dc, p, r);
    }
}

void CharPrinter::DrawAnchorPoints(HDC dc, int size) {
    ToolScope tools(dc);
    tools.Pen(MakePen(PS_SOLID));
    tools.Brush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), false);
    int half = size * 8, r = size * 8 * 4 / 3;
    for (OutlineCommand* c : Record.CommandList) {
        bool line =
            (c->Kind >= KIND_RLINETO && c->Kind <= KIND_VLINETO) || c->Kind == KIND_CLOSEPATH;
        bool round = IsCurveKind(c->Kind) || IsFlexKind(c->Kind);
        if (!line && !round)
            continue;
        int16_t x, y;
        c->GetEndPoint(x, y);
        POINT p = Mapped(x, y);
        // Ends of straight segments get squares and ends of curves get circles. Stem hints and
        // other kinds get no mark.
        if (line)
            Rectangle(dc, p.x - half, p.y - half, p.x + half, p.y + half);
        else
            Circle(dc, p, r);
    }
}

// Gathers the texts and positions for both the printed coordinates and the preview's ticks, so the
// two stay in step. dc must already have its mapping, since page edges are converted through it.
// height is the text height in logical units and only shifts the second label of a vertical stem.
void CharPrinter::CollectLabels(HDC dc, HWND pane, int height, std::vector<Label>& labels) {
    const PrintOptionsBlock& o = Options();
    auto add = [&](POINT at, int cls, std::string text) {
        labels.push_back({at, cls, std::move(text), AlignOfClass(cls)});
    };
    for (OutlineCommand* c : Record.CommandList) {
        bool line =
            (c->Kind >= KIND_RLINETO && c->Kind <= KIND_VLINETO) || c->Kind == KIND_CLOSEPATH;
        double angle = 0;
        int16_t x, y;
        if (line || IsCurveKind(c->Kind) || IsFlexKind(c->Kind)) {
            c->CornerAngle(angle);
            // The angle at the segment's end selects the side on which its label is placed; the
            // control points of the same segment use that class too.
            int cls = DirectionClass(angle);
            if (o.ComDots) {
                c->GetEndPoint(x, y);
                add(Mapped(x, y), cls, PointLabel(x, y));
            }
            if (o.HelpDots && IsCurveKind(c->Kind)) {
                int16_t x1, y1, x2, y2;
                c->GetControlPoints(x1, y1, x2, y2);
                add(Mapped(x1, y1), cls, PointLabel(x1, y1));
                add(Mapped(x2, y2), cls, PointLabel(x2, y2));
            }
            if (o.HelpDots && IsFlexKind(c->Kind)) {
                PointI16 p[8];
                c->GetAllPoints(p);
                // For a flex only the joint in the middle is labelled, not its four control
                // points.
                add(Mapped(p[3].x, p[3].y), cls, PointLabel(p[3].x, p[3].y));
            }
        }
        if (o.Stems && c->Kind == KIND_HSTEM) {
            int16_t y1, y2;
            c->GetStartPoint(x, y1);
            c->GetEndPoint(x, y2);
            int edgeX, edgeY;
            PageEdgeToLogical(pane, dc, 0, edgeX, edgeY);
            // Labels start at the left of the bounding box, or at the page edge when the box
            // reaches beyond it, so they stay on the page.
            int at = std::max(Record.FontBBox.left * 8, edgeX);
            std::string w = std::to_string(std::abs(y2 - y1));
            // The text is width/position: edges at 0 and 80 give "80/0" and "80/80". Class 2 hangs
            // the first label below its line and class 0 sets the second above its line.
            add(POINT{at, Mapped(0, y1).y}, 2, w + "/" + std::to_string(y1));
            add(POINT{at, Mapped(0, y2).y}, 0, w + "/" + std::to_string(y2));
        }
        if (o.Stems && c->Kind == KIND_VSTEM) {
            int16_t x1, x2;
            c->GetStartPoint(x1, y);
            c->GetEndPoint(x2, y);
            int edgeX, edgeY;
            PageEdgeToLogical(pane, dc, 1, edgeX, edgeY);
            int at = std::min(Record.FontBBox.top * 8, edgeY);
            std::string w = std::to_string(std::abs(x2 - x1));
            add(POINT{Mapped(x1, 0).x, at}, 2, " " + w + "/" + std::to_string(x1));
            // Moved down by one text height, so the labels of a narrow stem do not overprint each
            // other.
            add(POINT{Mapped(x2, 0).x, at - height}, 2, " " + w + "/" + std::to_string(x2));
        }
    }
    if (o.Helplines) {
        int edgeX, edgeY;
        PageEdgeToLogical(pane, dc, 3, edgeX, edgeY);
        int at = std::min(Record.FontBBox.right * 8, edgeX);
        const GuideHeightSet& g = Record.GuideHeights;
        // Class 6 right-aligns the text at the right edge, above its line; the trailing blank
        // keeps it off the edge.
        for (int h : {g.Ascender, g.CapHeight, g.XHeight, g.Baseline, g.Descender})
            add(POINT{at, Mapped(0, h).y}, 6, std::to_string(h) + " ");
    }
    if (o.Crosses) {
        int advance = Buffer ? Buffer->AdvanceWidth : 0;
        int cls = DirectionClass(135.0);
        // The alignment is fixed here for the printed text, while the class only steers the
        // preview's ticks.
        labels.push_back({POINT{0, 0}, cls, " 0", TA_TOP | TA_LEFT});
        labels.push_back(
            {POINT{advance * 8, 0}, cls, " " + std::to_string(advance), TA_TOP | TA_LEFT});
    }
}

void CharPrinter::DrawCoordinates(HDC dc, int textSize) {
    // Yields a height in logical units that prints at the same physical size whatever the glyph's
    // scale. At 300 dpi with 12 pixels per 100 units, a textSize of 180 gives 3600 / 12 = 300
    // units, or 36 pixels. At 600 dpi with 24 pixels it is 150 * 600 / 300 = 300 units again, now
    // 72 pixels and the same 0.12 inch.
    int h = (textSize * 20) / PixelsPer100Units(PrinterDC);
    h = h * GetDeviceCaps(PrinterDC, LOGPIXELSX) / 300;
    std::vector<Label> labels;
    CollectLabels(dc, 0, h, labels);
    int saved = SaveDC(dc);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    HFONT font = CreateFont(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            VARIABLE_PITCH | FF_SWISS, "Helv");
    HGDIOBJ old = SelectObject(dc, font);
    for (const Label& l : labels) {
        SetTextAlign(dc, l.align);
        TextOut(dc, l.at.x, l.at.y, l.text.c_str(), -1);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    RestoreDC(dc, saved);
}

void CharPrinter::DrawCoordinateTicks(HDC dc, HWND pane, int size) {
    // u is both the thickness of a tick and half its length. At 4 pixels per 100 units a size of
    // 400 gives 1600 / 4 / 5 = 80 logical units.
    int u = std::max(1, (size * 4 / PixelsPer100Units(dc)) / 5);
    std::vector<Label> labels;
    CollectLabels(dc, pane, u, labels);
    ToolScope tools(dc);
    tools.Pen(CreatePen(PS_SOLID, u, PercentToGray(25)));
    for (const Label& l : labels) {
        // Up and right for classes 0 and 1, down and right for 2 and 3,
        // down and left for 4 and 5, up and left for 6 and 7 (y counts up).
        int sx = l.cls <= 3 ? 1 : -1;
        int sy = (l.cls <= 1 || l.cls >= 6) ? 1 : -1;
        // Shifting by half the pen's thickness makes the bar begin beside the point instead of
        // straddling it.
        POINT a{l.at.x + sx * u / 2, l.at.y + sy * u / 2};
        Line(dc, a, POINT{a.x + sx * 2 * u, a.y});
    }
}

// A negative pattern means no fill and returns a stock brush, which must not be deleted. DrawFill
// tests the same condition to decide on ownership, so the two have to change together.
HBRUSH CharPrinter::MakeFillBrush(HDC dc) {
    int pattern = Options().FillPattern;
    if (pattern < 0)
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    COLORREF grey = PercentToPaletteGray(pattern);
    // With a palette in use, entry 19 is overwritten with the wanted grey and realized before the
    // brush is made. PC_NOCOLLAPSE asks for an entry of its own instead of a match with an
    // existing colour.
    if (AppPalette) {
        PALETTEENTRY e{GetRValue(grey), GetGValue(grey), GetBValue(grey), PC_NOCOLLAPSE};
        SetPaletteEntries(AppPalette, 19, 1, &e);
        RealizePalette(dc);
    }
    return CreateSolidBrush(grey);
}

// Draws every contour in one PolyPolygon call, so that counters are cut out; separate polygons
// would fill them. The buffer's points are used without a factor and so have to be in the same
// eighths of a unit as Mapped. The pen draws the outline even when the brush is empty.
void CharPrinter::DrawFill(HDC dc) {
    if (!Buffer || Buffer->ContourCount <= 0)
        return;
    ToolScope tools(dc);
    tools.Pen(MakePen(PS_SOLID));
    tools.Brush(MakeFillBrush(dc), Options().FillPattern >= 0);
    std::vector<POINT> points;
    std::vector<int> counts;
    int at = 0;
    for (int i = 0; i < Buffer->ContourCount; ++i) {
        int n = Buffer->ContourPointCounts[i];
        // PolyPolygon needs at least two points for each polygon, so shorter contours are left
        // out.
        if (n >= 2) {
            counts.push_back(n);
            for (int k = 0; k < n; ++k)
                points.push_back(POINT{Buffer->Points[at + k].x, Buffer->Points[at + k].y});
        }
        // Advances past skipped contours too: with counts 4, 1 and 5, the third contour starts at
        // point 5.
        at += n;
    }
    if (counts.empty())
        return;
    // Nonzero winding, as Type 1 fills: overlapping contours stay solid.
    int oldMode = SetPolyFillMode(dc, WINDING);
    PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
    SetPolyFillMode(dc, oldMode);
}

void CharPrinter::MakeJobTitle(std::string& text) {
    text = "Tessaril - \"" + GlyphName + "\" aus " + Record.FontNameString;
}

// Replaces any earlier buffer. It has to run before a mapping is set, since centring reads the
// advance width; a negative width is raised to 0 for the centring and the crop marks.
void CharPrinter::RenderCharacter(int flatness) {
    Buffer = std::make_unique<OutlineBuffer>();
    Buffer->BufferGlyphName = GlyphName;
    Renderer->RenderCommandList(Record, *Buffer, flatness, 1);
    if (Buffer->AdvanceWidth < 0)
        Buffer->AdvanceWidth = 0;
}

// The order decides what stays visible: stems, guide lines and crop marks lie under the fill,
// points and coordinates above it. A null pane means printing.
void CharPrinter::DrawLayers(HDC dc, HWND pane) {
    // The preview's marks are larger, and its coordinates are placeholder
    // ticks drawn after the anchor points.
    bool preview = pane != 0;
    const PrintOptionsBlock& o = Options();
    if (o.Stems) {
        DrawHStems(dc);
        DrawVStems(dc);
    }
    if (o.Helplines)
        DrawGuidelines(dc);
    if (o.Crosses)
        DrawCropMarks(dc, preview ? 30 : 12);
    DrawFill(dc);
    if (o.HelpDots)
        DrawControlPoints(dc, preview ? 5 : 3);
    if (o.Coords && !preview)
        DrawCoordinates(dc, 180);
    if (o.ComDots)
        DrawAnchorPoints(dc, preview ? 5 : 3);
    if (o.Coords && preview)
        DrawCoordinateTicks(dc, pane, 400);
}

int CharPrinter::DrawPrintPreview(HDC dc, HWND pane) {
    if (!dc)
        return -1;
    RECT r{};
    GetClientRect(pane, &r);
    // The pane is cleared before the mapping is set, while its client rectangle can still be used
    // as it is.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RenderCharacter(PREVIEW_OUTLINE_FLATNESS);
    int saved = SaveDC(dc);
    SetPrintPreviewMapping(dc, pane);
    DrawLayers(dc, pane);
    RestoreDC(dc, saved);
    // The FillChar option switches the legend, not the fill, which depends on FillPattern. The
    // placeholders come after RestoreDC because they set up their own mapping.
    if (Options().FillChar)
        DrawLegendPlaceholders(dc, pane);
    FreeBuffer();
    return 0;
}

// Runs a one-page document around drawPage. Returns 0, PRINT_ABORTED when the user cancels, or -1
// without a printer context, -2 if the document, -3 if the page and -4 if the closing of the
// document fails.
int CharPrinter::RunJobFrame(const std::function<void(HDC)>& drawPage) {
    if (!PrinterDC)
        return -1;
    std::string title;
    MakeJobTitle(title);
    DOCINFO info;
    // info only points into title, so the string has to stay alive through StartDoc.
    info.lpszDocName = title.c_str();
    int started = StartDoc(PrinterDC, &info);
    // SP_USERABORT is itself negative, so it must be tested before the general error check.
    if (started == SP_USERABORT)
        return PRINT_ABORTED; // the user cancelled the choice of the output file
    if (started < 0)
        return -2;
    // Without a printing box there is nothing to cancel with. The request is read after drawing
    // and after EndPage, so a page being drawn is first completed.
    auto cancelled = [this] {
        if (!PrintingBox || !PrintCancelRequested(*PrintingBox))
            return false;
        AbortDoc(PrinterDC);
        EndDoc(PrinterDC);
        return true;
    };
    if (StartPage(PrinterDC) < 0) {
        AbortDoc(PrinterDC);
        return -3;
    }
    // Keeps the mapping and text settings made by drawPage from outlasting the page.
    int saved = SaveDC(PrinterDC);
    drawPage(PrinterDC);
    RestoreDC(PrinterDC, saved);
    if (cancelled())
        return PRINT_ABORTED;
    if (EndPage(PrinterDC) < 0) {
        AbortDoc(PrinterDC);
        return -3;
    }
    if (cancelled())
        return PRINT_ABORTED;
    return EndDoc(PrinterDC) < 0 ? -4 : 0;
}

// The argument is ignored. Rendering comes first because the mapping reads the advance width, and
// the buffer is freed only after the last layer has used it.
int CharPrinter::RunPrintJob(int) {
    return RunJobFrame([this](HDC dc) {
        RenderCharacter(PRINT_OUTLINE_FLATNESS);
        SetPrinterMapping(dc);
        DrawLayers(dc, 0);
        if (Options().FillChar)
            DrawLegend(dc);
        FreeBuffer();
    });
}
