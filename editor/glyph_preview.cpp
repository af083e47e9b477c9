// The glyph, kern pair and sample text previews.
#include "editor/glyph_preview.h"

#include "common/colour_scheme.h"
#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/window_routines.h"
#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "platform/gdi.h"
#include "platform/services/clipboard_text.h"

#include <cmath>
#include <vector>

namespace {

// Slanted glyphs lean right of their advance: they sit further left.
int ItalicShift(const Type1Font* font) {
    // A missing font or dictionary counts as upright. An angle of -12 gives 80, while exactly -5.0
    // still gives 40.
    const FontDictionary* d = font ? font->CurrentDictionary.get() : nullptr;
    return d && d->ItalicAnglePresent && d->ItalicAngle < -5.0 ? 80 : 40;
}

int ClientWidth(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.right - rc.left;
}

int ClientHeight(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.bottom - rc.top;
}

} // namespace

GlyphPreview::GlyphPreview(EditRecord* record, Type1Font* font, owl::Window* parent,
                           const char* title)
    : owl::Window(parent, title), Record(record), Font(font) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    Attr.X = 20;
    Attr.Y = 20;
    Attr.W = 100;
    Attr.H = 100;
    // An empty buffer lets a paint that comes before the first ShowGlyph draw the background
    // alone, because FillOutline returns when there are no contours.
    Buffer.ContourCount = 0;
    Buffer.AdvanceWidth = 0;
    // Without both a record and a font the renderer stays null, and RenderInto then empties its
    // buffer and reports failure.
    if (record && font)
        Renderer = std::make_unique<GlyphRenderer>(*record, *font);
}

GlyphPreview::~GlyphPreview() = default;

OWL_DEFINE_RESPONSE_TABLE(GlyphPreview, owl::Window,
                          owl::OnMessage(WM_LBUTTONDBLCLK, &GlyphPreview::WMLButtonDblClk),
                          owl::OnMessage(WM_ERASEBKGND, &GlyphPreview::WMEraseBkgnd));

void GlyphPreview::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    // Windows sends WM_LBUTTONDBLCLK only to classes with this style, so WMLButtonDblClk depends
    // on it.
    wc.style |= CS_DBLCLKS;
    // The area brush is rebuilt when the colour set changes, so the class
    // keeps none and each erase takes the current one.
    wc.hbrBackground = 0;
}

void GlyphPreview::WMEraseBkgnd(owl::Message& msg) {
    HDC dc = static_cast<HDC>(msg.WParam);
    RECT rc;
    GetClientRect(msg.Receiver, &rc);
    FillRect(dc, &rc, AreaBrush ? AreaBrush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A nonzero result tells Windows that the background has been erased.
    msg.Result = 1;
}

void GlyphPreview::WMLButtonDblClk(owl::Message& msg) {
    if (HWND parent = GetParent(msg.Receiver))
        SendMessage(parent, UM_PREVIEWDBLCLK, 0, 0);
}

// Takes dialog units. An existing window is moved at once; before creation the pixel values go
// into Attr, replacing the constructor's defaults. The result is always 0.
int GlyphPreview::PlacePreview(int x, int y, int width, int height) {
    HWND parent = Handle() ? GetParent(Handle()) : 0;
    DialogUnitsToPixels(parent, x, y, width, height);
    if (Handle())
        SetWindowPos(Handle(), 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    else {
        Attr.X = x;
        Attr.Y = y;
        Attr.W = width;
        Attr.H = height;
    }
    return 0;
}

// Runs `draw` outside WM_PAINT with the application palette realized first. Without a window it
// does nothing, yet callers have already updated their buffers or do so regardless, so a later
// Paint can show the result. Callbacks set the mapping themselves, as ShowGlyph does in both of
// its calls.
template <class Draw> void GlyphPreview::WithOwnDC(Draw draw) {
    if (!Handle())
        return;
    HDC dc = GetDC(Handle());
    HPALETTE oldPalette = AppPalette ? SelectPalette(dc, AppPalette, FALSE) : 0;
    if (AppPalette)
        RealizePalette(dc);
    draw(dc);
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    ReleaseDC(Handle(), dc);
}

// Puts logical point (300, 350) at the client centre with y pointing up, and fits 650 units into
// half the shorter side. A 130 by 130 client gets a viewport extent of 65, so a pixel is 10 units
// and x runs from -350 to 950.
void GlyphPreview::SetGlyphPreviewMapping(HDC dc) {
    int w = ClientWidth(Handle()), h = ClientHeight(Handle());
    SetMapMode(dc, MM_ISOTROPIC);
    // In MM_ISOTROPIC the window extent has to be set before the viewport extent, since Windows
    // shrinks the latter to keep both axes at one scale.
    SetWindowExt(dc, 650, 650);
    SetWindowOrg(dc, 300, 350);
    SetViewportExt(dc, std::max(1, w / 2), -std::max(1, h / 2));
    SetViewportOrg(dc, w / 2, h / 2);
}

void GlyphPreview::PaintPreviewBackground(HDC dc) {
    HGDIOBJ old = SelectObject(dc, AreaBrush ? AreaBrush : GetStockObject(WHITE_BRUSH));
    // These are logical units, so SetGlyphPreviewMapping must have run, and the origin must not
    // yet have been moved for a glyph. The bounds lie well outside what a square client shows,
    // which also keeps the rectangle's border out of sight.
    Rectangle(dc, -1000, 1800, 1800, -1000);
    SelectObject(dc, old);
}

void GlyphPreview::FillOutline(HDC dc, const OutlineBuffer& buffer) {
    const int contours = std::min<int>(buffer.ContourCount, OUTLINE_MAX_CONTOURS);
    if (contours <= 0)
        return;
    std::vector<int> counts(static_cast<size_t>(contours));
    size_t total = 0;
    for (int i = 0; i < contours; ++i) {
        counts[static_cast<size_t>(i)] = buffer.ContourPointCounts[static_cast<size_t>(i)];
        total += static_cast<size_t>(counts[static_cast<size_t>(i)]);
    }
    // The points of all contours lie one after another in a single array. If the counts add up to
    // more points than are stored, nothing is drawn rather than reading past the end.
    if (total > buffer.Points.size())
        return;
    std::vector<POINT> points(total);
    for (size_t i = 0; i < total; ++i)
        points[i] = POINT{buffer.Points[i].x, buffer.Points[i].y};
    HGDIOBJ oldBrush =
        SelectObject(dc, CharFillBrush ? CharFillBrush : GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen =
        SelectObject(dc, CharFillBorderPen ? CharFillBorderPen : GetStockObject(BLACK_PEN));
    // With WINDING, overlapping contours of the same direction stay filled, and a counter is left
    // open by a contour running the opposite way.
    int oldMode = SetPolyFillMode(dc, WINDING);
    PolyPolygon(dc, points.data(), counts.data(), contours);
    SetPolyFillMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void GlyphPreview::DrawPreviewGlyph(HDC dc) {
    // Moves only the origin, so the scale must already be set. An advance of 600 with a shift of
    // 40 puts x = 340 at the centre, leaving the middle of the advance 40 units left of it.
    SetWindowOrg(dc, Buffer.AdvanceWidth / 2 + ItalicShift(Font), 350);
    FillOutline(dc, Buffer);
}

bool GlyphPreview::RenderInto(OutlineBuffer& buffer, const std::string& name, int flatness) {
    // RenderGlyph gets no name argument; the glyph to render is passed in the buffer itself.
    buffer.BufferGlyphName = name;
    if (!Renderer) {
        buffer.Reset();
        return false;
    }
    return Renderer->RenderGlyph(*Record, buffer, flatness, 0) == 0;
}

void GlyphPreview::ShowGlyph(const std::string& name) {
    GlyphName = name;
    TrimBlanks(GlyphName);
    // The background goes first, so the previous glyph disappears even when the new one fails to
    // render.
    WithOwnDC([&](HDC dc) {
        SetGlyphPreviewMapping(dc);
        PaintPreviewBackground(dc);
    });
    if (GlyphName.empty()) {
        // Later repaints show the background alone.
        Buffer.Reset();
        return;
    }
    if (RenderInto(Buffer, GlyphName, PREVIEW_FLATNESS))
        WithOwnDC([&](HDC dc) {
            SetGlyphPreviewMapping(dc);
            DrawPreviewGlyph(dc);
        });
}

// Draws the given program under the name set by the last ShowGlyph. Without a renderer the result
// is -1 and only the background appears.
void GlyphPreview::RedrawGlyph(const GlyphProgram& program) {
    Buffer.BufferGlyphName = GlyphName;
    int rendered =
        Renderer ? Renderer->RenderProgram(*Record, Buffer, PREVIEW_FLATNESS, 0, program) : -1;
    WithOwnDC([&](HDC dc) {
        SetGlyphPreviewMapping(dc);
        PaintPreviewBackground(dc);
        if (rendered == 0)
            DrawPreviewGlyph(dc);
    });
}

void GlyphPreview::Paint(HDC dc, PAINTSTRUCT& ps) {
    SetGlyphPreviewMapping(dc);
    PaintPreviewBackground(dc);
    DrawPreviewGlyph(dc);
    owl::Window::Paint(dc, ps);
}

// ---------------------------------------------------------------------------

void KernPairPreview::SetKernPair(const std::string& left, const std::string& right, int kern) {
    LeftName = left;
    TrimBlanks(LeftName);
    RightName = right;
    TrimBlanks(RightName);
    KernValue = static_cast<int16_t>(kern);
    // Cleared first, so an empty name leaves the pair unrendered and later repaints show the
    // background alone.
    PairRendered = false;
    if (!LeftName.empty() && !RightName.empty()) {
        bool l = RenderInto(LeftBuffer, LeftName, PREVIEW_FLATNESS);
        bool r = RenderInto(RightBuffer, RightName, PREVIEW_FLATNESS);
        PairRendered = l && r;
    }
    WithOwnDC([&](HDC dc) {
        SetGlyphPreviewMapping(dc);
        PaintPreviewBackground(dc);
        if (PairRendered)
            DrawKernPair(dc);
    });
}

void KernPairPreview::DrawKernPair(HDC dc) {
    // A repaint after a pair that did not render shows the background only.
    if (!PairRendered)
        return;
    // The end of the left glyph's advance lands on the client centre, where the right glyph starts
    // when the kern is 0.
    SetWindowOrg(dc, LeftBuffer.AdvanceWidth, 350);
    FillOutline(dc, LeftBuffer);
    int k = KernValue;
    const EditRecord* primary = Font ? Font->PrimaryRecord : nullptr;
    // The kern is scaled by the primary record's horizontal matrix factor: a kern of 100 at 800
    // permille becomes 80.
    if (primary && primary->MatrixPermille[0] != 1000)
        k = MulDiv(KernValue, primary->MatrixPermille[0], 1000);
    // The sign is reversed because raising the origin moves the drawing left. A kern of -50 gives
    // an origin of 50, so the right glyph starts 50 units left of the centre.
    SetWindowOrg(dc, -k, 350);
    FillOutline(dc, RightBuffer);
}

void KernPairPreview::Paint(HDC dc, PAINTSTRUCT& ps) {
    SetGlyphPreviewMapping(dc);
    PaintPreviewBackground(dc);
    DrawKernPair(dc);
    owl::Window::Paint(dc, ps);
}

// ---------------------------------------------------------------------------

SampleTextPreview::~SampleTextPreview() = default;

OWL_DEFINE_RESPONSE_TABLE(SampleTextPreview, GlyphPreview,
                          owl::OnMessage(WM_LBUTTONDOWN, &SampleTextPreview::WMLButtonDown));

void SampleTextPreview::WMLButtonDown(owl::Message& msg) {
    if (HWND parent = GetParent(msg.Receiver))
        SendMessage(parent, UM_SAMPLEPREVIEWCLICK, 0, 0);
}

// Renders one buffer per character but draws nothing; RedrawPreviewText or the next Paint does
// that. The conversion to one byte per character comes before the cut, so the limit counts
// characters and cannot split one.
void SampleTextPreview::SetPreviewText(const std::string& text) {
    Text = platform::Utf8ToCp1252(text);
    if (Text.size() > SAMPLE_TEXT_MAX_CHARS)
        Text.resize(SAMPLE_TEXT_MAX_CHARS);
    const int n = static_cast<int>(Text.size());
    // Slots are numbered from 1, and 1 to AllocatedCount are the ones in use. Going from 3 to 5
    // characters allocates 4 and 5; going back frees them.
    for (int i = AllocatedCount + 1; i <= n; ++i) {
        Buffers[static_cast<size_t>(i)] = std::make_unique<OutlineBuffer>();
        Buffers[static_cast<size_t>(i)]->ContourCount = 0;
        Buffers[static_cast<size_t>(i)]->AdvanceWidth = 0;
    }
    for (int i = n + 1; i <= AllocatedCount; ++i)
        Buffers[static_cast<size_t>(i)].reset();
    AllocatedCount = n;
    TotalAdvance = 0;
    for (int i = 1; i <= n; ++i) {
        // The cast keeps codes above 127 positive: byte 0xE9 becomes 233, not a negative number.
        const int code = static_cast<unsigned char>(Text[static_cast<size_t>(i - 1)]);
        std::string name =
            Record && Record->FontEncoding ? Record->FontEncoding->NameOfCode(code) : std::string();
        // A code without a glyph name is rendered as a space.
        if (name.empty())
            name = "space";
        OutlineBuffer& b = *Buffers[static_cast<size_t>(i)];
        RenderInto(b, name, SAMPLE_TEXT_FLATNESS);
        TotalAdvance += b.AdvanceWidth;
    }
}

void SampleTextPreview::PaintPreviewBackground(HDC dc) {
    HGDIOBJ old = SelectObject(dc, AreaBrush ? AreaBrush : GetStockObject(WHITE_BRUSH));
    // Unlike the base class version this measures in client pixels, so it must run before any
    // mapping is set on the DC. The extra margin pushes the border outside the client area.
    Rectangle(dc, -1, -1, ClientWidth(Handle()) + 2, ClientHeight(Handle()) + 2);
    SelectObject(dc, old);
}

// Replaces the extents and viewport origin with its own: 2000 units span 1.5 times the shorter
// side. In a strip 40 pixels high that is 60 pixels, so 1000 units take 30.
void SampleTextPreview::DrawPreviewText(HDC dc) {
    if (Text.empty())
        return;
    const int w = ClientWidth(Handle()), h = ClientHeight(Handle());
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExt(dc, 2000, 2000);
    SetViewportExt(dc, std::max(1, static_cast<int>(std::lround(1.5 * w))),
                   -std::max(1, static_cast<int>(std::lround(1.5 * h))));
    SetViewportOrg(dc, h / 2, h / 2);
    // Converting both client edges gives the width in logical units; the origin cancels out in the
    // difference.
    POINT edges[2] = {{0, 0}, {w, 0}};
    DPtoLP(dc, edges, 2);
    const int32_t width = std::abs(static_cast<int32_t>(edges[1].x) - edges[0].x);
    // The smaller value wins: the first roughly centres the text, the second starts it near the
    // left edge once it exceeds seven eighths of the width. For a width of 10000, an advance of
    // 4000 gives -2270, while 12000 gives 105 and the text runs off to the right.
    int32_t x0 = std::min<int32_t>(730 - (width - TotalAdvance) / 2, 730 - width / 16);
    for (int i = 1; i <= AllocatedCount; ++i) {
        const OutlineBuffer& b = *Buffers[static_cast<size_t>(i)];
        SetWindowOrg(dc, x0, 300);
        FillOutline(dc, b);
        // Lowering the origin by the advance moves the next glyph right by that amount.
        x0 -= b.AdvanceWidth;
    }
}

void SampleTextPreview::RedrawPreviewText() {
    WithOwnDC([&](HDC dc) {
        PaintPreviewBackground(dc);
        SetGlyphPreviewMapping(dc);
        DrawPreviewText(dc);
    });
}

void SampleTextPreview::ClearPreviewText() {
    // The buffers stay allocated for the next SetPreviewText; the empty text alone makes
    // DrawPreviewText return, so repaints stay blank.
    Text.clear();
    WithOwnDC([&](HDC dc) { PaintPreviewBackground(dc); });
}

void SampleTextPreview::Paint(HDC dc, PAINTSTRUCT& ps) {
    owl::Window::Paint(dc, ps);
    // The background needs the DC's initial pixel mapping, so it comes before
    // SetGlyphPreviewMapping, the reverse of GlyphPreview::Paint.
    PaintPreviewBackground(dc);
    SetGlyphPreviewMapping(dc);
    DrawPreviewText(dc);
}
