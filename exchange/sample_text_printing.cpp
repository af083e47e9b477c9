// The sample-text print engine: the layout of the text, its mapping, the
// glyph row with kerning, the guide lines and advance marks, the legend.
#include "exchange/sample_text_printing.h"

#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "exchange/print_dialogs.h"
#include "font/encoding_table.h"
#include "font/kern_pair_list.h"
#include "font/type1_font.h"
#include "outline/glyph_geometry.h"
#include "outline/glyph_renderer.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/user.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SampleTextPrinter::SampleTextPrinter(EditRecord& record, Type1Font& font, const std::string& text,
                                     Settings& settings, owl::Window* parent)
    : CharPrinter(record, font, "", settings, parent) {
    LayoutSampleText(text);
}

SampleTextPrinter::~SampleTextPrinter() = default;

int SampleTextPrinter::SizeMode() const {
    return Options().StringSizeMode;
}

// Glyph slots count from 1 while Codes counts from 0, so slot i belongs to Codes[i - 1]. The text
// is converted to one byte per character before the cut, so the limit counts characters and cannot
// split one.
void SampleTextPrinter::LayoutSampleText(const std::string& text) {
    Text = text;
    Codes = platform::Utf8ToCp1252(text).substr(0, SAMPLE_TEXT_LIMIT);
    int n = static_cast<int>(Codes.size());
    // BufferCount still holds the previous length here and is updated last. Going from 3 to 5
    // characters creates only slots 4 and 5; going from 5 to 3 frees those two, and the rest are
    // reused.
    for (int i = BufferCount + 1; i <= n; ++i)
        GlyphBuffers[i] = std::make_unique<OutlineBuffer>();
    for (int i = n + 1; i <= BufferCount; ++i)
        GlyphBuffers[i].reset();
    TotalAdvance = 0;
    EditRecord* primary = Font.PrimaryRecord ? Font.PrimaryRecord : &Record;
    const EncodingTable* encoding =
        primary->FontEncoding ? primary->FontEncoding : Font.FontEncoding.get();
    for (int i = 1; i <= n; ++i) {
        OutlineBuffer& b = *GlyphBuffers[i];
        b.Reset();
        int code = static_cast<unsigned char>(Codes[i - 1]);
        std::string name = encoding ? encoding->NameOfCode(code) : std::string();
        // A code without a name is drawn as a space but keeps its own value for the kerning
        // lookup. A named one takes the code that the encoding gives back for its name.
        b.BufferGlyphName = name.empty() ? "space" : name;
        GlyphCodes[i] = name.empty() || !encoding ? code : encoding->CodeOfName(name);
        Renderer->RenderGlyph(*primary, b, RENDER_DEFAULT_FLATNESS, 0);
        // A glyph the font lacks takes no room on the line.
        if (b.AdvanceWidth < 0)
            b.AdvanceWidth = 0;
        TotalAdvance += b.AdvanceWidth;
    }
    BufferCount = static_cast<int16_t>(n);
}

// Returns the kerning between slot i and the next one, so the last glyph gets 0.
int SampleTextPrinter::KernAfter(int i) const {
    if (!Options().Kerning || i < 1 || i >= BufferCount)
        return 0;
    const OutlineBuffer& a = *GlyphBuffers[i];
    const OutlineBuffer& b = *GlyphBuffers[i + 1];
    const EditRecord* primary = Font.PrimaryRecord ? Font.PrimaryRecord : &Record;
    // The pair shown in the kerning window prints with its unsaved amount.
    if (primary->KernLeftGlyph && primary->KernRightGlyph &&
        a.BufferGlyphName == primary->KernLeftGlyph->BufferGlyphName &&
        b.BufferGlyphName == primary->KernRightGlyph->BufferGlyphName) {
        // The amount being edited is scaled by the horizontal font matrix: -50 at 1200 permille
        // becomes -60.
        int amount = Font.CurrentKernAmount;
        if (primary->MatrixPermille[0] != 1000)
            amount = MulDiv(amount, primary->MatrixPermille[0], 1000);
        return amount;
    }
    int16_t value = 0;
    // The range check comes before the casts, which would otherwise turn a code outside 0 to 255
    // into that of another glyph.
    if (Font.KernPairs && GlyphCodes[i] >= 0 && GlyphCodes[i] <= 255 && GlyphCodes[i + 1] >= 0 &&
        GlyphCodes[i + 1] <= 255)
        Font.KernPairs->GetPairValue(static_cast<uint8_t>(GlyphCodes[i]),
                                     static_cast<uint8_t>(GlyphCodes[i + 1]), value);
    return value;
}

// Sets up the same layout for paper and preview. A larger window extent makes the text smaller, so
// in size mode 0 it grows with the text, from 1300 upwards. An advance of 5000 gives 6000 on a
// page 200 mm wide and 280 high; turned sideways, the ratio is 140 and the extent 5000 * 115 / 140
// = 4107.
void SampleTextPrinter::TextMapping(HDC dc, int w, int h) {
    const PrintOptionsBlock& o = Options();
    int extent = 1300;
    int ex, ey;
    if (o.StringSizeMode == 0) {
        int hs = std::max(1, GetDeviceCaps(PrinterDC, HORZSIZE));
        int vs = std::max(1, GetDeviceCaps(PrinterDC, VERTSIZE));
        int x = hs < vs
                    ? static_cast<int>(int64_t{TotalAdvance} * 120 / 100)
                    : static_cast<int>(int64_t{TotalAdvance} * 115 / std::max(1, hs * 100 / vs));
        extent = std::max(1300, x);
    }
    PageExtents(dc, w, h, o.StringSizeMode, o.StringSize1000, o.StringSizeCap, ex, ey);
    // The mode must be set before the extents, since the fixed mapping modes ignore them.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, extent, extent);
    SetWindowOrg(dc, 0, 0);
    // The origin lies halfway across and about two thirds down; the negated y extent turns the
    // axis so that heights run upwards.
    SetViewportOrg(dc, w / 2, (h / 3) * 2);
    SetViewportExt(dc, ex, -ey);
}

int SampleTextPrinter::SetPrintPreviewMapping(HDC dc, HWND pane) {
    if (!PrinterDC)
        return -1;
    // The pane gives only the size in pixels; the page's proportions still come from PrinterDC.
    RECT r{};
    GetClientRect(pane, &r);
    TextMapping(dc, r.right, r.bottom);
    return 0;
}

int SampleTextPrinter::SetPrinterMapping(HDC dc) {
    if (!PrinterDC)
        return -1;
    TextMapping(dc, GetDeviceCaps(PrinterDC, HORZRES), GetDeviceCaps(PrinterDC, VERTRES));
    return 0;
}

// Returns the window origin's x, the distance from the text's start to the middle of the area. The
// mapping must already be set, because DPtoLP converts the width through it. In an area 4000 units
// wide, a text of 3000 gives 1500; one of 3900 exceeds 3600 and gives 2000 - 200 = 1800, so it
// starts 200 from the left edge.
int SampleTextPrinter::StartOffset(HDC dc, int areaWidth) const {
    POINT p[2] = {{0, 0}, {areaWidth, 0}};
    DPtoLP(dc, p, 2);
    int64_t a = std::llabs(int64_t{p[1].x} - p[0].x);
    // The text is centred; one wider than nine tenths of the area starts
    // near the left edge and runs on past the right one.
    if (TotalAdvance > a * 9 / 10)
        return static_cast<int>(a / 2 - a / 20);
    return TotalAdvance / 2;
}

void SampleTextPrinter::GuideLines(HDC dc, int areaWidth) {
    POINT p[2] = {{0, 0}, {areaWidth, 0}};
    DPtoLP(dc, p, 2);
    // DrawPage has already moved the origin, so x = 0 is the start of the text. The lines stop at
    // the area's edges or 800 units beyond the text, whichever comes first.
    int x1 = std::max<int>(p[0].x, -800), x2 = std::min<int>(p[1].x, TotalAdvance + 800);
    HPEN pen = MakePen(PS_DASH);
    HGDIOBJ old = SelectObject(dc, pen);
    const GuideHeightSet& g = Record.GuideHeights;
    for (int height : {g.Ascender, g.CapHeight, g.XHeight, g.Baseline, g.Descender}) {
        int16_t ax, ay, bx, by;
        ApplyFontMatrix(Record, x1, height, ax, ay);
        ApplyFontMatrix(Record, x2, height, bx, by);
        MoveTo(dc, ax, ay);
        LineTo(dc, bx, by);
    }
    // The pen must leave the DC first, as GDI does not delete a selected object properly.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void SampleTextPrinter::DrawTextGuidelinesPreview(HDC dc, HWND pane) {
    RECT r{};
    GetClientRect(pane, &r);
    GuideLines(dc, r.right);
}

void SampleTextPrinter::DrawTextGuidelines(HDC dc) {
    GuideLines(dc, GetDeviceCaps(PrinterDC, HORZRES));
}

// Marks the end of a glyph relative to its own origin: a cross where the next glyph starts and,
// when there is kerning, a tick below the baseline at the plain advance.
void SampleTextPrinter::DrawAdvanceMarks(HDC dc, int arm, int advance, int kern) {
    HPEN pen = MakePen(PS_SOLID);
    HGDIOBJ old = SelectObject(dc, pen);
    auto line = [&](int xa, int ya, int xb, int yb) {
        int16_t ax, ay, bx, by;
        ApplyFontMatrix(Record, xa, ya, ax, ay);
        ApplyFontMatrix(Record, xb, yb, bx, by);
        MoveTo(dc, ax, ay);
        LineTo(dc, bx, by);
    };
    int x = advance, k = kern, a = arm;
    if (k != 0) {
        line(x, 0, x, -a);
        // The arrow runs from the tick towards the cross and needs room for its gaps. With arm 30,
        // advance 500 and kern 100 it lies at y = -45 from 510 to 595, its barbs reaching back to
        // 582; with kern -40 it runs from 490 to 465.
        if (std::abs(k) >= 25) {
            int y = -(a + a / 2);
            int s = k > 0 ? 1 : -1;
            int tip = x + k - s * 5;
            line(x + s * 10, y, tip, y);
            line(tip, y, x + k - s * 18, y + 8);
            line(tip, y, x + k - s * 18, y - 8);
        }
    }
    int c = x + k;
    for (auto [dx, dy] : {std::pair{-a, 0}, {0, -a}, {a, 0}, {0, a}})
        line(c, 0, c + dx, dy);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Needs the mapping set beforehand; a null pane means the printer. Outlines keep their own
// coordinates, and the window origin moves instead.
void SampleTextPrinter::DrawPage(HDC dc, int areaWidth, HWND pane) {
    const PrintOptionsBlock& o = Options();
    HPEN pen = MakePen(PS_SOLID);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HBRUSH brush = MakeFillBrush(dc);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    int origin = StartOffset(dc, areaWidth);
    SetWindowOrg(dc, origin, 0);
    if (o.Helplines) {
        if (pane)
            DrawTextGuidelinesPreview(dc, pane);
        else
            DrawTextGuidelines(dc);
    }
    // The cross at the start of the line; the loop adds one after each glyph.
    if (o.Crosses)
        DrawAdvanceMarks(dc, 30, 0, 0);
    // With WINDING, overlapping contours of the same direction stay filled instead of cancelling
    // each other out.
    int oldMode = SetPolyFillMode(dc, WINDING);
    int at = origin;
    for (int i = 1; i <= BufferCount; ++i) {
        const OutlineBuffer& b = *GlyphBuffers[i];
        SetWindowOrg(dc, at, 0);
        std::vector<POINT> points;
        std::vector<int> counts;
        int first = 0;
        for (int c = 0; c < b.ContourCount; ++c) {
            int n = b.ContourPointCounts[c];
            if (n >= 2) {
                counts.push_back(n);
                for (int k = 0; k < n; ++k)
                    points.push_back(POINT{b.Points[first + k].x, b.Points[first + k].y});
            }
            // Skipped contours must be counted too, or the next one would start at the wrong
            // point.
            first += n;
        }
        // One call for the whole glyph lets inner contours cut holes; separate polygons would fill
        // them.
        if (!counts.empty())
            PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
        int kern = KernAfter(i);
        if (o.Crosses)
            DrawAdvanceMarks(dc, 30, b.AdvanceWidth, kern);
        // Lowering the origin shifts the next glyph right. From 600, an advance of 500 with kern
        // -20 leaves 120, a step of 480.
        at -= b.AdvanceWidth + kern;
    }
    SetPolyFillMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    if (o.FillPattern >= 0)
        DeleteObject(brush);
}

int SampleTextPrinter::OpenPrintingDialog() {
    PrintingBox = std::make_unique<PrintingDialog>(&Record, Font.SampleText, Parent,
                                                   "IS_PRINTING_TESTSTRING", PrintingBoxPosition());
    // The box is modeless, so control comes back here and the job can run while it is up.
    if (PrintingBox->Create())
        PrintingBox->Show(SW_SHOWNORMAL);
    return 0;
}

void SampleTextPrinter::DrawLegend(HDC dc) {
    const std::string labels[4] = {LoadText(IDS_PRINT_SAMPLE_LABEL), LoadText(IDS_PRINT_FONT_LABEL),
                                   LoadText(IDS_PRINT_FILE_LABEL), LoadText(IDS_PRINT_DATE_LABEL)};
    DrawLegendLines(dc, labels, Font.SampleText);
}

void SampleTextPrinter::MakeJobTitle(std::string& text) {
    text = "Tessaril - Testwort aus " + Record.FontNameString;
}

int SampleTextPrinter::DrawPrintPreview(HDC dc, HWND pane) {
    if (!dc)
        return -1;
    RECT r{};
    GetClientRect(pane, &r);
    // The background is filled in pixels, before the text mapping changes what the rectangle
    // means.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int saved = SaveDC(dc);
    SetPrintPreviewMapping(dc, pane);
    DrawPage(dc, r.right, pane);
    // Restoring first gives the legend the DC's earlier mapping and origin, not those of the last
    // glyph.
    RestoreDC(dc, saved);
    if (Options().FillChar)
        DrawLegendPlaceholders(dc, pane);
    return 0;
}

int SampleTextPrinter::RunPrintJob(int) {
    // The job frame supplies the DC and the lambda draws the page on it, with the same DrawPage as
    // the preview but measured by the printer's resolution.
    return RunJobFrame([this](HDC dc) {
        int saved = SaveDC(dc);
        SetPrinterMapping(dc);
        DrawPage(dc, GetDeviceCaps(PrinterDC, HORZRES), 0);
        RestoreDC(dc, saved);
        if (Options().FillChar)
            DrawLegend(dc);
    });
}
