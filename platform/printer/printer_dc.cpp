// Printer device contexts: the device's metrics from its paper and
// resolution, the job calls, the page recorded in device coordinates as it is
// drawn, and each finished page rendered as vector PDF through cairo. At the
// end of the job the PDF replaces its file whole or goes to CUPS.
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/printer/print_libraries.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace platform::printer {

using gdi::DC;
using gdi::GetObj;
using gdi::Object;

namespace {

// One text for the whole process, not one per device. A StartDoc that succeeds clears it. A
// failure whose cause is known here replaces it, and the other error returns leave it as it was.
std::string lastError;
PrintFileChooser fileChooser;

// One drawing call of a page, in device pixels.
struct PageOp {
    enum Kind { Path, Shape, Text } kind = Path;
    std::vector<std::vector<POINT>> figures; // Path
    bool closed = false;
    bool border = false;  // the outline of a filled polygon
    RECT box{};           // Shape
    bool ellipse = false; // Shape
    bool fill = false;
    uint32_t fillColor = 0;
    int fillMode = ALTERNATE;
    bool stroke = false;
    uint32_t strokeColor = 0;
    int strokeWidth = 1; // device pixels
    int strokeStyle = PS_SOLID;
    // Text
    std::string text;
    POINT at{};
    LOGFONT font;
    int height = 0; // device pixels; negative: the characters' height, positive: the cell's
    UINT align = 0;
    uint32_t textColor = 0;
    bool opaque = false;
    uint32_t bkColor = 0;
};

} // namespace

// The printer side of a DC. The cairo surface and context exist only while a job is open, and
// inPage is true only inside inDoc. StartDoc hands cairo this object's address for AppendPdf, so a
// Device must stay at one address while its surface lives.
struct Device {
    std::string driver, name, port;
    bool toFile = false;
    int dpiX = 300, dpiY = 300;
    double paperWmm = 210, paperHmm = 297;
    int paperW = 0, paperH = 0; // device pixels

    bool inDoc = false, inPage = false;
    std::string docName, outputPath;
    std::string pdf; // the job's bytes so far
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<PageOp> page;

    // Runs before the members are destroyed, so cairo can still append to pdf while a job left
    // open is being torn down.
    ~Device() { DropJob(); }

    // Ends a job without delivering it and can be called at any time, also twice. The bytes are
    // cleared after the surface is destroyed, because destroying an unfinished surface finishes it
    // and may call AppendPdf once more. Paper, resolution and names stay, so the device can start
    // another job.
    void DropJob() {
        const CairoApi* c = Cairo();
        if (c && cr) {
            c->cairo_destroy(cr);
        }
        if (c && surface) {
            c->cairo_surface_destroy(surface);
        }
        cr = nullptr;
        surface = nullptr;
        pdf.clear();
        page.clear();
        inDoc = inPage = false;
    }
};

namespace {

bool SameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Null both for a handle that is no DC and for a DC without a printer, which is how the job calls
// below turn away screen DCs.
Device* DeviceOf(HDC h) {
    DC* dc = gdi::GetDC_(h);
    return dc ? dc->printer.get() : nullptr;
}

cairo_status_t AppendPdf(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<Device*>(closure)->pdf.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Splits 0x00RRGGBB into cairo's range of 0 to 1: 0x808080 gives 128 / 255, about 0.5, for each
// channel.
void SetColor(const CairoApi& c, cairo_t* cr, uint32_t pixel) {
    c.cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                           (pixel & 0xFF) / 255.0);
}

// The pen's pattern in device pixels, as the screen's raster draws it.
void SetDash(const CairoApi& c, cairo_t* cr, int style, int width) {
    // Lengths of line and gap in turn for a pen one pixel wide. They grow with the pen: PS_DASH at
    // width 3 draws 54 pixels and skips 18.
    static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                        dashDotDot[] = {9, 3, 3, 3, 3, 3};
    const double* pattern = nullptr;
    int n = 0;
    switch (style) {
    case PS_DASH:
        pattern = dash, n = 2;
        break;
    case PS_DOT:
        pattern = dot, n = 2;
        break;
    case PS_DASHDOT:
        pattern = dashDot, n = 4;
        break;
    case PS_DASHDOTDOT:
        pattern = dashDotDot, n = 6;
        break;
    default:
        break;
    }
    double scaled[6];
    for (int i = 0; i < n; ++i) {
        scaled[i] = pattern[i] * std::max(1, width);
    }
    // Also called for solid pens: a count of 0 turns dashing off, which would otherwise carry over
    // from the op drawn before.
    c.cairo_set_dash(cr, n ? scaled : nullptr, n, 0);
}

// Paints the path that RenderPage has just built. The fill goes first so that the stroke lies on
// top of it, and cairo_fill_preserve keeps the path for that stroke.
void FillAndStroke(const CairoApi& c, cairo_t* cr, const PageOp& op) {
    if (op.fill) {
        c.cairo_set_fill_rule(cr, op.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                         : CAIRO_FILL_RULE_EVEN_ODD);
        SetColor(c, cr, op.fillColor);
        c.cairo_fill_preserve(cr);
    }
    if (op.stroke) {
        SetColor(c, cr, op.strokeColor);
        c.cairo_set_line_width(cr, op.strokeWidth);
        SetDash(c, cr, op.strokeStyle, op.strokeWidth);
        c.cairo_stroke(cr);
    }
    // Without a stroke the path is still there, and the next op's figures would be added to it.
    c.cairo_new_path(cr);
}

void RenderText(const CairoApi& c, cairo_t* cr, const PageOp& op) {
    std::string face = gdi::HostFaceName(op.font);
    c.cairo_select_font_face(
        cr, face.c_str(), op.font.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        op.font.lfWeight >= FW_SEMIBOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // A negative height is the characters' (the em); a positive one the cell's.
    double size = op.height == 0 ? 12.0 * 300 / 72 : std::abs(op.height);
    // A cell height covers ascent plus descent, so the face is measured at size 1 to find their
    // share. If they add up to 1.2, a cell of 60 pixels needs a font size of 60 / 1.2 = 50.
    c.cairo_set_font_size(cr, 1.0);
    cairo_font_extents_t unit;
    c.cairo_font_extents(cr, &unit);
    if (op.height > 0 && unit.ascent + unit.descent > 0) {
        size /= unit.ascent + unit.descent;
    }
    c.cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    c.cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    c.cairo_text_extents(cr, op.text.c_str(), &te);
    double x = op.at.x, y = op.at.y;
    // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared whole and not tested
    // bit by bit. TA_BASELINE contains TA_BOTTOM in the same way below.
    UINT h = op.align & (TA_CENTER | TA_RIGHT);
    if (h == TA_CENTER) {
        x -= te.x_advance / 2;
    } else if (h == TA_RIGHT) {
        x -= te.x_advance;
    }
    UINT v = op.align & TA_BASELINE;
    // cairo places text by its baseline and y grows downwards. With y = 100, ascent 40 and descent
    // 10, top alignment puts the baseline at 140, bottom alignment at 90 and baseline alignment at
    // 100.
    double base = v == TA_BASELINE ? y : v == TA_BOTTOM ? y - fe.descent : y + fe.ascent;
    // The background covers the whole cell, as wide as the text's advance, so blanks at the ends
    // are painted too. It has to come before the glyphs or it would hide them.
    if (op.opaque) {
        SetColor(c, cr, op.bkColor);
        c.cairo_rectangle(cr, x, base - fe.ascent, te.x_advance, fe.ascent + fe.descent);
        c.cairo_fill(cr);
    }
    SetColor(c, cr, op.textColor);
    c.cairo_move_to(cr, x, base);
    c.cairo_show_text(cr, op.text.c_str());
    // cairo_show_text leaves a current point behind the last glyph, and an ellipse drawn next
    // would be joined to it by a line.
    c.cairo_new_path(cr);
}

// Replays the recorded ops in drawing order, so later ones cover earlier ones, then emits the
// page. It needs an open job, since the context and the cairo table are used without a check.
void RenderPage(Device& d) {
    const CairoApi& c = *Cairo();
    cairo_t* cr = d.cr;
    c.cairo_save(cr);
    // The surface is measured in points, 1/72 inch, and the ops in device pixels: at 300 dpi,
    // pixel 300 lands on point 72. The save and restore around the page keep this scale from being
    // applied again on the next one.
    c.cairo_scale(cr, 72.0 / d.dpiX, 72.0 / d.dpiY);
    c.cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    c.cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (const PageOp& op : d.page) {
        switch (op.kind) {
        case PageOp::Path:
            for (const std::vector<POINT>& fig : op.figures) {
                // Lines run through pixel centres; filled areas have their
                // corners where the raster puts them, and a polygon's border
                // straddles the filled area's edge.
                double off = op.fill || op.border ? 0.0 : 0.5;
                // All figures of an op go into one path, so the fill rule sees them together and
                // an inner figure can cut a hole in an outer one.
                c.cairo_new_sub_path(cr);
                for (size_t i = 0; i < fig.size(); ++i) {
                    (i ? c.cairo_line_to : c.cairo_move_to)(cr, fig[i].x + off, fig[i].y + off);
                }
                if (op.closed) {
                    c.cairo_close_path(cr);
                }
            }
            FillAndStroke(c, cr, op);
            break;
        case PageOp::Shape: {
            // The box's right and bottom edges are exclusive. A box from 10 to 20 gives l = 10.5
            // and w = 9, so a line one pixel wide covers pixels 10 to 19. An empty box is held at
            // size 0.
            double l = op.box.left + 0.5, t = op.box.top + 0.5;
            double w = std::max(0.0, op.box.right - op.box.left - 1.0),
                   h = std::max(0.0, op.box.bottom - op.box.top - 1.0);
            if (op.ellipse) {
                c.cairo_save(cr);
                c.cairo_translate(cr, l + w / 2, t + h / 2);
                // A scale of 0 would put the context into an error state that lasts for the rest
                // of the job, hence the small minimum for flat ellipses.
                c.cairo_scale(cr, std::max(w, 0.01) / 2, std::max(h, 0.01) / 2);
                c.cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                // The scale is undone before the stroke, while the path keeps its shape. Otherwise
                // the pen would be stretched along with the circle.
                c.cairo_restore(cr);
            } else {
                c.cairo_rectangle(cr, l, t, w, h);
            }
            FillAndStroke(c, cr, op);
            break;
        }
        case PageOp::Text:
            RenderText(c, cr, op);
            break;
        }
    }
    c.cairo_restore(cr);
    c.cairo_show_page(cr);
    d.page.clear();
}

// The pen of a DC as a stroke of the op; false when it draws nothing.
bool TakePen(DC& dc, PageOp& op) {
    Object* o = GetObj(dc.st.pen, OBJ_PEN);
    if (!o || o->pen.log.lopnStyle == PS_NULL || dc.st.rop2 == R2_NOP) {
        return false;
    }
    op.stroke = true;
    op.strokeColor = gdi::ResolveColor(dc, o->pen.log.lopnColor);
    // A pen of width 0 still draws, as the thinnest line the device has, so the width never falls
    // below one pixel.
    op.strokeWidth = std::max(1, gdi::DeviceWidth(dc, o->pen.log.lopnWidth.x));
    op.strokeStyle = static_cast<int>(o->pen.log.lopnStyle);
    return true;
}

// A null h means the brush selected into the DC. On false the op is left unfilled, and the caller
// decides whether anything else remains to draw.
bool TakeBrush(DC& dc, HBRUSH h, PageOp& op) {
    Object* o = GetObj(h ? h : dc.st.brush, OBJ_BRUSH);
    if (!o || o->brush.log.lbStyle == BS_NULL) {
        return false;
    }
    op.fill = true;
    // Patterns print as their middle grey; the Parts print solid fills only.
    op.fillColor =
        o->brush.log.lbStyle == BS_SOLID ? gdi::ResolveColor(dc, o->brush.log.lbColor) : 0x808080;
    op.fillMode = dc.st.polyFill;
    return true;
}

// The one way into a page's list. Ops drawn outside StartPage and EndPage are dropped, and so are
// those with no fill, no stroke and no text, so callers need not check for either.
void Record(DC& dc, PageOp op) {
    if (Device* d = dc.printer.get();
        d && d->inPage && (op.fill || op.stroke || !op.text.empty())) {
        d->page.push_back(std::move(op));
    }
}

} // namespace
} // namespace platform::printer

namespace platform::gdi {

using printer::PageOp;

// Reads dc.printer without a check, so it may be called for printer DCs only.
int PrinterCaps(const DC& dc, int index) {
    const printer::Device& d = *dc.printer;
    switch (index) {
    case DRIVERVERSION:
        return 0x030A;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZSIZE:
        // Worked back from the rounded pixel count so that it agrees with HORZRES: 2480 pixels at
        // 300 dpi are 209.97 mm, reported as 210.
        return static_cast<int>(std::lround(d.paperW * 25.4 / d.dpiX));
    case VERTSIZE:
        return static_cast<int>(std::lround(d.paperH * 25.4 / d.dpiY));
    case HORZRES:
        return d.paperW;
    case VERTRES:
        return d.paperH;
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT;
    case LOGPIXELSX:
        return d.dpiX;
    case LOGPIXELSY:
        return d.dpiY;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

// The points must already be in device pixels, since they are recorded unchanged. Fewer than two
// points make no line.
void PrinterStroke(DC& dc, const std::vector<POINT>& points, bool closed) {
    PageOp op;
    if (points.size() < 2 || !printer::TakePen(dc, op)) {
        return;
    }
    op.figures.push_back(points);
    op.closed = closed;
    printer::Record(dc, std::move(op));
}

void PrinterPolygons(DC& dc, const std::vector<POINT>& points, const int* counts, int polys) {
    PageOp fill, outline;
    size_t at = 0;
    for (int i = 0; i < polys; ++i) {
        // The polygons' points lie one after another. With counts 4 and 3 the first figure takes
        // points 0 to 3 and the second 4 to 6, so the counts must not add up to more than there
        // are points.
        std::vector<POINT> fig(points.begin() + at, points.begin() + at + counts[i]);
        at += counts[i];
        fill.figures.push_back(fig);
        outline.figures.push_back(std::move(fig));
    }
    fill.closed = outline.closed = true;
    outline.border = true;
    // The fill and the border are two ops: the border's lines run through
    // pixel centres like the screen's, the fill's edges do not.
    if (printer::TakeBrush(dc, 0, fill)) {
        printer::Record(dc, std::move(fill));
    }
    if (printer::TakePen(dc, outline)) {
        printer::Record(dc, std::move(outline));
    }
}

void PrinterShape(DC& dc, const RECT& box, bool ellipse) {
    PageOp op;
    op.kind = PageOp::Shape;
    op.box = box;
    op.ellipse = ellipse;
    // The results are ignored because a shape may have a fill, a border or both, and Record drops
    // it when it has neither. The fill mode is set after this call, which would overwrite it with
    // the DC's.
    printer::TakeBrush(dc, 0, op);
    op.fillMode = WINDING;
    printer::TakePen(dc, op);
    printer::Record(dc, std::move(op));
}

void PrinterFillRect(DC& dc, const RECT& box, HBRUSH brush) {
    PageOp op;
    if (!printer::TakeBrush(dc, brush, op)) {
        return;
    }
    op.figures.push_back({{box.left, box.top},
                          {box.right, box.top},
                          {box.right, box.bottom},
                          {box.left, box.bottom}});
    op.closed = true;
    printer::Record(dc, std::move(op));
}

// Takes logical coordinates, unlike the other recorders, and converts them here. A negative count
// means the text ends at its NUL. Font, colours and alignment are copied into the op, so later
// changes to the DC do not affect it.
void PrinterText(DC& dc, int x, int y, const char* text, int count) {
    if (!text) {
        return;
    }
    PageOp op;
    op.kind = PageOp::Text;
    op.text.assign(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
    op.at = ToDevice(dc, x, y);
    if (Object* f = GetObj(dc.st.font, OBJ_FONT)) {
        op.font = f->font.log;
    }
    // The sign tells RenderText whether the height is the characters' or the cell's, so it is
    // taken off before the scaling and put back afterwards.
    int h = DeviceHeight(dc, std::abs(op.font.lfHeight));
    op.height = op.font.lfHeight < 0 ? -h : h;
    op.align = dc.st.textAlign;
    op.textColor = ResolveColor(dc, dc.st.textColor);
    op.opaque = dc.st.bkMode == OPAQUE;
    op.bkColor = ResolveColor(dc, dc.st.bkColor);
    printer::Record(dc, std::move(op));
}

} // namespace platform::gdi

using platform::printer::Device;
using platform::printer::DeviceOf;

HDC CreateDC(const char* driver, const char* device, const char* port, const void*) {
    using namespace platform;
    if (!driver || !device || !port || !printer::SameText(driver, kPrinterDriver)) {
        return 0;
    }
    // The PDF device is always there; the others must be listed for our driver.
    bool toFile = printer::SameText(port, kPdfPort);
    char listed[256] = "";
    GetProfileString("devices", device, "", listed, sizeof listed);
    std::string value = listed;
    // A listed device reads "driver,port". Including the comma in the comparison keeps a driver
    // whose name merely begins with ours from matching.
    std::string expected = std::string(kPrinterDriver) + ",";
    bool pdfDevice = toFile && printer::SameText(device, kPdfDevice);
    if (!pdfDevice && !printer::SameText(value.substr(0, expected.size()), expected)) {
        return 0;
    }
    if (!toFile && !printer::SameText(port, kCupsPort)) {
        return 0;
    }
    auto d = std::make_shared<Device>();
    d->driver = driver;
    d->name = device;
    d->port = port;
    d->toFile = toFile;
    PrinterSettings s = ReadPrinterSettings(device);
    std::vector<PaperSize> papers = PrinterPapers(device);
    // PrinterPapers starts with the standard papers, so the list is never empty. Its first entry,
    // A4, is used when the remembered name is not on offer.
    const PaperSize* paper = &papers.front();
    for (const PaperSize& p : papers) {
        if (printer::SameText(p.name, s.paper)) {
            paper = &p;
        }
    }
    d->paperWmm = s.landscape ? paper->heightMm : paper->widthMm;
    d->paperHmm = s.landscape ? paper->widthMm : paper->heightMm;
    d->dpiX = s.resolution.x;
    d->dpiY = s.resolution.y;
    // A4 at 300 dpi is 210 * 300 / 25.4 = 2480.3, rounded to 2480 pixels across.
    d->paperW = static_cast<int>(std::lround(d->paperWmm * d->dpiX / 25.4));
    d->paperH = static_cast<int>(std::lround(d->paperHmm * d->dpiY / 25.4));
    // Copied out first, because the order in which arguments are evaluated is not fixed and d may
    // already be moved from when they are read.
    int dpiX = d->dpiX, dpiY = d->dpiY;
    return platform::gdi::NewPrinterDC(std::move(d), dpiX, dpiY);
}

int Escape(HDC hdc, int escape, int, const void*, void* out) {
    Device* d = DeviceOf(hdc);
    if (!d) {
        return 0;
    }
    POINT* p = static_cast<POINT*>(out);
    switch (escape) {
    case GETPHYSPAGESIZE:
        if (p) {
            *p = POINT{d->paperW, d->paperH};
        }
        return 1;
    case GETPRINTINGOFFSET:
        if (p) {
            *p = POINT{0, 0}; // the whole paper is printable: a PDF page has no margins
        }
        return 1;
    default:
        return 0;
    }
}

// Chooses the destination and opens the PDF in memory; no output file is written before EndDoc. A
// failed start leaves inDoc false, so the call can be repeated.
int StartDoc(HDC hdc, const DOCINFO* info) {
    using namespace platform;
    Device* d = DeviceOf(hdc);
    const printer::CairoApi* c = printer::Cairo();
    if (!d || d->inDoc) {
        return SP_ERROR;
    }
    // Since no job opens without cairo, EndPage and EndDoc can use the table unchecked once they
    // have seen inPage or inDoc.
    if (!c) {
        printer::lastError = "The PDF writer (libcairo) is not installed.";
        return SP_ERROR;
    }
    d->docName = info && info->lpszDocName ? info->lpszDocName : "";
    d->outputPath.clear();
    // A name given by the caller wins, even on a CUPS device, whose job then goes to that file. An
    // outputPath left empty is what sends the job to CUPS in EndDoc.
    if (info && info->lpszOutput && *info->lpszOutput) {
        d->outputPath = info->lpszOutput;
    } else if (d->toFile) {
        if (!printer::fileChooser) {
            printer::lastError = "No file was named for the PDF.";
            return SP_ERROR;
        }
        std::string path;
        if (!printer::fileChooser(d->docName, path) || path.empty()) {
            return SP_USERABORT;
        }
        d->outputPath = path;
    }
    d->pdf.clear();
    d->surface = c->cairo_pdf_surface_create_for_stream(
        printer::AppendPdf, d, d->paperWmm * 72 / 25.4, d->paperHmm * 72 / 25.4);
    // On failure cairo returns a surface in an error state and not null, so it is still destroyed,
    // by DropJob.
    if (c->cairo_surface_status(d->surface) != CAIRO_STATUS_SUCCESS) {
        d->DropJob();
        return SP_ERROR;
    }
    c->cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_TITLE, d->docName.c_str());
    c->cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_CREATOR, "Tessaril");
    d->cr = c->cairo_create(d->surface);
    d->inDoc = true;
    printer::lastError.clear();
    return 1;
}

int StartPage(HDC hdc) {
    Device* d = DeviceOf(hdc);
    if (!d || !d->inDoc || d->inPage) {
        return SP_ERROR;
    }
    d->page.clear();
    d->inPage = true;
    return 1;
}

int EndPage(HDC hdc) {
    Device* d = DeviceOf(hdc);
    if (!d || !d->inPage) {
        return SP_ERROR;
    }
    d->inPage = false;
    platform::printer::RenderPage(*d);
    // cairo keeps the first error of a context, so one check here covers every drawing call of the
    // page and of the pages before it. The job stays open after an error.
    return platform::printer::Cairo()->cairo_status(d->cr) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc) {
    using namespace platform;
    Device* d = DeviceOf(hdc);
    if (!d || !d->inDoc) {
        return SP_ERROR;
    }
    // A page still open is finished as part of the job. SP_ERROR is negative, success is 1.
    if (d->inPage && EndPage(hdc) < 0) {
        d->DropJob();
        return SP_ERROR;
    }
    const printer::CairoApi& c = *printer::Cairo();
    c.cairo_destroy(d->cr);
    d->cr = nullptr;
    // Finishing writes the rest of the PDF through AppendPdf, so the status is read after it and
    // the bytes are taken only then.
    c.cairo_surface_finish(d->surface);
    bool ok = c.cairo_surface_status(d->surface) == CAIRO_STATUS_SUCCESS;
    c.cairo_surface_destroy(d->surface);
    d->surface = nullptr;
    // Everything the delivery needs is taken out before DropJob clears the bytes. The device is
    // then free for a new job whether or not the delivery succeeds.
    std::string pdf = std::move(d->pdf);
    std::string docName = d->docName, output = d->outputPath, queue = d->name;
    d->DropJob();
    if (!ok) {
        printer::lastError = "The PDF could not be made.";
        return SP_ERROR;
    }
    if (!output.empty()) {
        if (!WriteFileReplacing(output, pdf)) {
            printer::lastError = output + ": " + std::strerror(errno);
            return SP_OUTOFDISK;
        }
        return 1;
    }
    const printer::CupsApi* cups = printer::Cups();
    if (!cups) {
        printer::lastError = "CUPS (libcups) is not installed.";
        return SP_ERROR;
    }
    // mkstemp replaces the six X's in place, so this must be a writable array. Only the unique
    // name is wanted: the descriptor is closed and the file is written by name.
    char temp[] = "/tmp/tessaril-print-XXXXXX";
    int fd = mkstemp(temp);
    if (fd < 0) {
        printer::lastError = std::strerror(errno);
        return SP_OUTOFDISK;
    }
    close(fd);
    int result = SP_OUTOFDISK;
    if (WriteFileReplacing(temp, pdf)) {
        int job = cups->cupsPrintFile(queue.c_str(), temp, docName.c_str(), 0, nullptr);
        // cupsPrintFile returns the job's number, or 0 when it fails. That number is EndDoc's
        // result for CUPS, while a PDF file gives 1.
        if (job > 0) {
            result = job;
        } else {
            const char* why = cups->cupsLastErrorString();
            printer::lastError = why ? why : "CUPS refused the job.";
            result = SP_ERROR;
        }
    } else {
        printer::lastError = std::strerror(errno);
    }
    unlink(temp);
    return result;
}

// Succeeds for any printer DC, with or without a job. Output is delivered only by EndDoc, so no
// file or queue has to be undone.
int AbortDoc(HDC hdc) {
    Device* d = DeviceOf(hdc);
    if (!d) {
        return SP_ERROR;
    }
    d->DropJob();
    return 1;
}

void platform::SetPrintFileChooser(PrintFileChooser chooser) {
    printer::fileChooser = std::move(chooser);
}

std::string platform::LastPrintError() {
    return printer::lastError;
}
