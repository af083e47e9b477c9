/*
 * Draws the current kern pair and a line of sample text in font units, and turns mouse and scroll
 * bar input into messages for the parent window. Both views share the font's state and one
 * mapping. The sample view overrides the drawing call, so painting, buffering and redrawing work
 * for either. Sample glyphs are prepared once when the text is set, and drawing then records where
 * each glyph's centre fell in pixels. Picking a pair from the sample relies on those centres, so
 * it works only after a draw.
 */
#include "kerning/pair_view.h"

#include "common/colour_scheme.h"
#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/kern_pair_list.h"
#include "font/type1_font.h"
#include "kerning/kern_pair_merge.h"
#include "outline/glyph_renderer.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Added to the split bar's position before it is sent, so position 0 is reported as 23.
constexpr int HEADER_HEIGHT = 23;
constexpr int CROSS_ARM = 20;
// Used as the window origin's y. With y up, the baseline at y = 0 falls 300 font units below the
// viewport origin.
constexpr int BASELINE_OFFSET = 300;
// Fixed, unlike the pair view's flatness, because sample outlines are rendered when the text is
// set and not again for each view size.
constexpr int SAMPLE_FLATNESS = 15;
constexpr int MARK_BASE = -325;

HCURSOR NamedCursor(const char* name) {
    HCURSOR cursor = LoadCursor(owl::ModuleInstance(), name);
    return cursor ? cursor : LoadCursor(0, IDC_ARROW);
}

void Cross(HDC dc, int x, int y) {
    MoveToEx(dc, x - CROSS_ARM, y, nullptr);
    LineTo(dc, x + CROSS_ARM, y);
    MoveToEx(dc, x, y - CROSS_ARM, nullptr);
    LineTo(dc, x, y + CROSS_ARM);
}

// A negative width marks a glyph without metrics. Zero is a real width and is kept.
int AdvanceOf(const OutlineBuffer& b) {
    return b.AdvanceWidth < 0 ? KERN_MISSING_GLYPH_WIDTH : b.AdvanceWidth;
}

} // namespace

// ---------------------------------------------------------------------------
// Pair view

OWL_DEFINE_RESPONSE_TABLE(KernPairView, owl::Window,
                          owl::OnMessage(WM_LBUTTONDOWN, &KernPairView::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &KernPairView::WMLButtonUp),
                          owl::OnMessage(WM_LBUTTONDBLCLK, &KernPairView::WMLButtonDblClk),
                          owl::OnMessage(WM_RBUTTONDOWN, &KernPairView::WMRButtonDown),
                          owl::OnMessage(WM_RBUTTONUP, &KernPairView::WMRButtonUp),
                          owl::OnMessage(WM_MOUSEMOVE, &KernPairView::WMMouseMove))

KernPairView::KernPairView(owl::Window* parent, Type1Font& font, GlyphRenderer& renderer)
    : owl::Window(parent, ""), Font(font), Renderer(renderer) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    Attr.X = -1;
    Attr.Y = 30;
    Attr.W = 800;
    Attr.H = 600;
}

// Without CS_DBLCLKS Windows sends no double-click messages, and the WM_LBUTTONDBLCLK handlers of
// this view and the sample view would not run.
void KernPairView::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    wc.style |= CS_DBLCLKS;
    wc.hbrBackground = AreaBrush ? AreaBrush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// The primary record wins when there is one. Otherwise ActiveRecord must be set, since it is
// dereferenced.
EditRecord& KernPairView::Record() const {
    return Font.PrimaryRecord ? *Font.PrimaryRecord : *Font.ActiveRecord;
}

HWND KernPairView::KernWindow() const {
    return Parent() ? Parent()->Handle() : 0;
}

void KernPairView::Paint(HDC dc, PAINTSTRUCT& ps) {
    if (ps.fErase)
        EraseView(dc, ps.rcPaint);
    DrawPair(dc, Handle());
}

void KernPairView::EraseView(HDC dc, const RECT& rect) {
    FillRect(dc, &rect, AreaBrush ? AreaBrush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void KernPairView::ClearView() {
    HDC dc = GetDC(Handle());
    RECT r;
    GetClientRect(Handle(), &r);
    EraseView(dc, r);
    ReleaseDC(Handle(), dc);
}

// Equal scale on both axes: 4000/3 font units across the shorter side, y up.
// A view wider than tall shows more of a line instead of stretching glyphs.
void KernPairView::SetViewMapping(HDC dc, const RECT& client) {
    // In MM_ISOTROPIC the window extent must be set before the viewport extent, because Windows
    // shrinks the latter to keep the units square. In a 400 by 400 view, 600 pixels stand for 2000
    // units, or 0.3 pixel per unit, so 1333 units are visible. The negative y extent turns the
    // axis upward.
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 2000, 2000, nullptr);
    SetViewportExtEx(dc, static_cast<int>(std::lround(3.0 * client.right / 2.0)),
                     static_cast<int>(std::lround(-3.0 * client.bottom / 2.0)), nullptr);
}

// A kern of -50 with a matrix entry of 500 is drawn as -25. Only drawing uses the result; the
// stored amount stays unscaled.
int KernPairView::ScaledAmount() const {
    int k = Font.CurrentKernAmount;
    int permille = Record().MatrixPermille[0];
    if (permille != 1000)
        k = static_cast<int>(std::lround(static_cast<double>(k) * permille / 1000.0));
    return k;
}

// Runs from x = 0 to `right`, so the caller must first put the window origin at the glyph's own
// start.
void KernPairView::DrawUnderline(HDC dc, int right) const {
    const FontDictionary& d = *Font.CurrentDictionary;
    int p = d.UnderlinePositionPresent ? d.UnderlinePosition : -100;
    int t = d.UnderlineThicknessPresent ? d.UnderlineThickness : 50;
    // A thickness of zero or less leaves no bar to fill, so a single pen line marks the position.
    if (t <= 0) {
        HGDIOBJ old = SelectObject(dc, CharFillBorderPen);
        MoveToEx(dc, 0, p, nullptr);
        LineTo(dc, right, p);
        SelectObject(dc, old);
        return;
    }
    HGDIOBJ oldPen = SelectObject(dc, NullPen);
    HGDIOBJ oldBrush = SelectObject(dc, CharFillBrush);
    // The position is the middle of the bar. The defaults -100 and 50 give a bar from -75 down to
    // -125.
    Rectangle(dc, 0, p + t / 2, right, p + t / 2 - t);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void KernPairView::DrawOutline(HDC dc, const OutlineBuffer& b) const {
    if (b.ContourCount <= 0)
        return;
    std::vector<POINT> points;
    std::vector<int> counts;
    int at = 0;
    for (int c = 0; c < b.ContourCount; ++c) {
        int n = b.ContourPointCounts[c];
        for (int i = 0; i < n && at + i < static_cast<int>(b.Points.size()); ++i)
            points.push_back({b.Points[at + i].x, b.Points[at + i].y});
        counts.push_back(n);
        at += n;
    }
    // All contours go into one call so that the caller's winding fill mode sees them together and
    // inner contours can stay open as holes.
    PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
}

void KernPairView::DrawPair(HDC dc, HWND window) {
    RECT r;
    GetClientRect(window, &r);
    bool minimized = IsIconic(window);
    if (minimized) {
        r.top -= 12;
        r.right -= 3;
        r.bottom -= 13;
    }
    EditRecord& record = Record();
    // Leaves before SaveDC, so there is no state to restore when either side of the pair is
    // absent.
    if (!record.KernLeftGlyph || !record.KernRightGlyph)
        return;
    // The matching RestoreDC brings back the mapping, fill mode, pens and brushes, so nothing
    // selected below needs to be put back one by one.
    int saved = SaveDC(dc);
    SetViewMapping(dc, r);
    SetViewportOrgEx(dc, r.right / 2, (r.bottom - r.top) / 2, nullptr);
    int height = std::abs(r.bottom - r.top);
    // Taller views get a finer outline: 500 pixels give 10, and from 2500 pixels up the value
    // stays at 2. The first case avoids a division by zero.
    int flatness = height < 1 ? 500 : std::max(2, 5000 / height);
    OutlineBuffer& left = *record.KernLeftGlyph;
    OutlineBuffer& right = *record.KernRightGlyph;
    Renderer.RenderGlyph(record, left, flatness, 0);
    Renderer.RenderGlyph(record, right, flatness, 0);
    int lw = AdvanceOf(left), rw = AdvanceOf(right);

    // The left glyph's advance width becomes the x at the view's centre, so the glyph ends there.
    // With a width of 600 it starts 600 units to the left.
    SetWindowOrgEx(dc, lw, BASELINE_OFFSET, nullptr);
    SetPolyFillMode(dc, WINDING);
    SelectObject(dc, CharFillBorderPen);
    SelectObject(dc, CharFillBrush);
    DrawOutline(dc, left);
    SelectObject(dc, OutlinePen);
    if (!minimized) {
        Cross(dc, 0, 0);
        Cross(dc, lw, 0);
    }
    int k = Font.KerningShown ? ScaledAmount() : 0;
    // The underline stops where the right glyph starts, so the two underlines meet whether the
    // kern opens or closes the gap.
    if (Font.UnderlineShown)
        DrawUnderline(dc, lw + k);
    // The right glyph's origin lies k units from the centre. For k = -40 the window origin is 40,
    // so x = 0 falls 40 units left of it, over the left glyph's advance.
    SetWindowOrgEx(dc, -k, BASELINE_OFFSET, nullptr);
    SelectObject(dc, CharFillBorderPen);
    SelectObject(dc, CharFillBrush);
    DrawOutline(dc, right);
    if (Font.UnderlineShown)
        DrawUnderline(dc, rw);
    // The right glyph's crosses change pen only when a nonzero kern is actually being shown.
    SelectObject(dc, Font.KerningShown && Font.CurrentKernAmount != 0 ? ActivePen : OutlinePen);
    if (!minimized) {
        Cross(dc, 0, 0);
        Cross(dc, rw, 0);
    }
    RestoreDC(dc, saved);
}

void KernPairView::DrawPairBuffered(HDC dc, HWND window) {
    RECT r;
    GetClientRect(window, &r);
    HDC memory = CreateCompatibleDC(dc);
    // A zero size would yield a monochrome bitmap instead of one matching the device, so each side
    // is at least one pixel.
    HBITMAP bitmap =
        CreateCompatibleBitmap(dc, std::max<int>(1, r.right), std::max<int>(1, r.bottom));
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HPALETTE oldPalette = AppPalette ? SelectPalette(memory, AppPalette, FALSE) : 0;
    EraseView(memory, r);
    // A virtual call, so the sample view gets its text buffered by this same method.
    DrawPair(memory, window);
    BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
    if (oldPalette)
        SelectPalette(memory, oldPalette, FALSE);
    // A bitmap cannot be deleted while selected into a device context, so the old one goes back
    // first.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Erases and draws straight on the screen, without waiting for a paint message. Before the window
// exists it does nothing.
void KernPairView::RedrawPair() {
    if (!Handle())
        return;
    HDC dc = GetDC(Handle());
    RECT r;
    GetClientRect(Handle(), &r);
    EraseView(dc, r);
    DrawPair(dc, Handle());
    ReleaseDC(Handle(), dc);
}

void KernPairView::RedrawPairBuffered() {
    if (!Handle())
        return;
    HDC dc = GetDC(Handle());
    DrawPairBuffered(dc, Handle());
    ReleaseDC(Handle(), dc);
}

void KernPairView::WMLButtonDown(owl::Message&) {
    SendMessage(KernWindow(), UM_VIEWPRESS, 0, 0);
}

void KernPairView::WMLButtonUp(owl::Message&) {
    ClipCursor(nullptr);
    SetCursor(LoadCursor(0, IDC_ARROW));
    ReleaseCapture();
}

void KernPairView::WMLButtonDblClk(owl::Message&) {
    SendMessage(KernWindow(), UM_PAIRDBLCLK, 0, 0);
}

void KernPairView::WMRButtonDown(owl::Message& msg) {
    SetCursor(NamedCursor(Font.KerningShown ? "CUR_HAND" : "CUR_HAND_X"));
    RightDrag = true;
    POINT p = msg.Point();
    DragStartX = static_cast<int16_t>(p.x);
    DragStartY = static_cast<int16_t>(p.y);
    // The capture brings the moves and the release here even when the pointer leaves the view.
    SetCapture(Handle());
}

void KernPairView::WMRButtonUp(owl::Message& msg) {
    SetCursor(LoadCursor(0, IDC_ARROW));
    bool wasDragging = RightDrag;
    RightDrag = false;
    POINT p = msg.Point();
    // A release whose press did not happen in this view sends nothing.
    if (wasDragging) {
        int dx = p.x - DragStartX, dy = p.y - DragStartY;
        // Sends the offset in pixels, not a kern amount. Each half is a signed 16-bit value: a dx
        // of -5 travels as 0xFFFB and must be sign-extended by the receiver.
        SendMessage(KernWindow(), UM_DRAGKERNAMOUNT, msg.WParam,
                    MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
    }
    ReleaseCapture();
}

void KernPairView::WMMouseMove(owl::Message& msg) {
    if (!RightDrag || !Font.KerningShown)
        return;
    int dx = msg.Point().x - DragStartX;
    if (dx <= -KERN_DRAG_LIMIT || dx >= KERN_DRAG_LIMIT)
        return;
    // Only shown: the amount changes when the button is released.
    int16_t kept = Font.CurrentKernAmount;
    // Ten pixels to the right add 40 units, so -20 is previewed as 20, subject to the clamp. The
    // drawing code reads the amount from the font, which is why it is replaced for the length of
    // the redraw.
    Font.CurrentKernAmount = ClampKernAmount(kept + KERN_DRAG_FACTOR * dx);
    RedrawPair();
    // Each move starts again from the stored amount. Without this line the offsets of successive
    // moves would add up.
    Font.CurrentKernAmount = kept;
}

// ---------------------------------------------------------------------------
// Sample-text view

OWL_DEFINE_RESPONSE_TABLE(SampleTextView, KernPairView,
                          owl::OnMessage(WM_LBUTTONDOWN, &SampleTextView::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &SampleTextView::WMLButtonUp),
                          owl::OnMessage(WM_LBUTTONDBLCLK, &SampleTextView::WMLButtonDblClk),
                          owl::OnMessage(WM_MOUSEMOVE, &SampleTextView::WMMouseMove))

SampleTextView::SampleTextView(owl::Window* parent, Type1Font& font, GlyphRenderer& renderer)
    : KernPairView(parent, font, renderer) {}

void SampleTextView::SetSampleText(const std::string& text) {
    Text = text;
    EditRecord& record = Record();
    const EncodingTable& encoding = *Font.FontEncoding;
    // One glyph per character the font can name and draw; others are left
    // out rather than shown as some other glyph.
    std::vector<std::pair<uint8_t, std::string>> glyphs;
    // Characters outside code page 1252 become zero bytes, which the loop below drops.
    const std::string bytes = platform::Utf8ToCp1252(text, '\0');
    for (unsigned char c : bytes) {
        // The limit counts glyphs kept, not characters read, so dropped characters do not use it
        // up.
        if (c == 0 || static_cast<int>(glyphs.size()) >= KERN_SAMPLE_MAX)
            continue;
        const std::string& name = encoding.NameOfCode(c);
        if (name.empty() || name == ".notdef" || Font.IndexOfGlyph(name) < 0)
            continue;
        // A glyph encoded at several codes takes the one code the table returns for its name, so
        // its kern pair lookups agree wherever it was typed.
        int code = encoding.CodeOfName(name);
        glyphs.emplace_back(static_cast<uint8_t>(code < 0 ? c : code), name);
    }
    // Buffers from the previous text are reused. Slots added by the resize are null until the loop
    // fills them.
    Buffers.resize(glyphs.size());
    Width = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!Buffers[i])
            Buffers[i] = std::make_unique<SampleGlyph>();
        SampleGlyph& b = *Buffers[i];
        b.Code = glyphs[i].first;
        b.BufferGlyphName = glyphs[i].second;
        // A failed render without a width becomes a blank 300 units wide. One that still supplied
        // a width keeps it.
        if (Renderer.RenderGlyph(record, b, SAMPLE_FLATNESS, 0) != 0 && b.AdvanceWidth < 0) {
            b.Reset();
            b.AdvanceWidth = KERN_MISSING_GLYPH_WIDTH;
        }
        // The total holds plain advance widths; kerning is not included.
        Width += AdvanceOf(b);
    }
    // Zero means not drawn yet, and WMLButtonUp refuses to pick a pair from such centres.
    GlyphCentres.assign(Buffers.size(), 0);
}

int SampleTextView::NeededHeight(int32_t totalWidth) const {
    if (totalWidth <= 0)
        return -1;
    RECT r;
    GetClientRect(Handle(), &r);
    // Allows 600 units of margin. For 2000 units in a view 800 pixels wide this gives 1040000 /
    // 2600 = 400 pixels, at which height 2667 units fit across. The 64-bit product cannot
    // overflow.
    return static_cast<int>(int64_t{1300} * r.right / (totalWidth + 600));
}

void SampleTextView::DrawSampleText(HDC dc, HWND window) {
    std::fill(GlyphCentres.begin(), GlyphCentres.end(), 0);
    RECT r;
    GetClientRect(window, &r);
    // Marks grow in font units as the view gets shorter, so they stay visible: a height of 200
    // gives 22.
    int markSize = r.bottom > 0 ? 2000 / r.bottom + 12 : 15;
    int saved = SaveDC(dc);
    SetViewMapping(dc, r);
    SetViewportOrgEx(dc, r.bottom / 2, r.bottom / 2, nullptr);
    POINT edges[2] = {{r.left, 0}, {r.right, 0}};
    DPtoLP(dc, edges, 2);
    // The visible width in font units. It needs the mapping set above, and taking a difference
    // cancels the origin.
    int32_t d = edges[1].x - edges[0].x;
    // Centres a short text and starts a long one d / 16 from the left edge. While height is the
    // shorter side, the viewport origin lies about 667 units in. With d = 3200 and Width = 2000
    // the smaller value is 80, which puts the text about 600 units from the edge.
    int32_t x = std::min<int32_t>(680 - (d - Width) / 2, 680 - d / 16);
    SelectObject(dc, CharFillBorderPen);
    SelectObject(dc, CharFillBrush);
    SetPolyFillMode(dc, WINDING);
    // Shows the sign of the kern before a glyph: a plain tick for none, a V for a negative amount
    // and an upside-down V for a positive one.
    auto mark = [&](int k) {
        if (k == 0) {
            MoveToEx(dc, 0, MARK_BASE, nullptr);
            LineTo(dc, 0, MARK_BASE + 2 * markSize);
        } else if (k < 0) {
            MoveToEx(dc, 0, MARK_BASE, nullptr);
            LineTo(dc, -markSize, MARK_BASE + 2 * markSize);
            MoveToEx(dc, 0, MARK_BASE, nullptr);
            LineTo(dc, markSize, MARK_BASE + 2 * markSize);
        } else {
            MoveToEx(dc, 0, MARK_BASE + 2 * markSize, nullptr);
            LineTo(dc, -markSize, MARK_BASE);
            MoveToEx(dc, 0, MARK_BASE + 2 * markSize, nullptr);
            LineTo(dc, markSize, MARK_BASE);
        }
    };
    const EditRecord& record = Record();
    const std::string leftName = record.KernLeftGlyph ? record.KernLeftGlyph->BufferGlyphName : "";
    const std::string rightName =
        record.KernRightGlyph ? record.KernRightGlyph->BufferGlyphName : "";
    int k = 0;
    int n = static_cast<int>(Buffers.size());
    for (int i = 0; i < n; ++i) {
        const SampleGlyph& b = *Buffers[i];
        int width = AdvanceOf(b);
        SetWindowOrgEx(dc, x, BASELINE_OFFSET, nullptr);
        mark(k);
        DrawOutline(dc, b);
        // Lowering the window origin moves the next glyph to the right. A negative kern raises it
        // again below and pulls that glyph back.
        x -= width;
        k = 0;
        if (Font.KerningShown && i + 1 < n) {
            const SampleGlyph& next = *Buffers[i + 1];
            int16_t value = 0;
            if (Font.KernPairs->GetPairValue(b.Code, next.Code, value) == 0)
                k = value;
            // The pair being edited is drawn with its current amount, even if the list holds
            // another value or none.
            if (b.BufferGlyphName == leftName && next.BufferGlyphName == rightName)
                k = ScaledAmount();
            x -= k;
        }
        // Converted while this glyph's origin is still in force. The result is in pixels, so it
        // can be compared with the press position.
        POINT centre{width / 2, 0};
        LPtoDP(dc, &centre, 1);
        GlyphCentres[i] = centre.x;
        if (Font.UnderlineShown)
            DrawUnderline(dc, i + 1 < n ? width + k : width);
    }
    SetWindowOrgEx(dc, x, BASELINE_OFFSET, nullptr);
    mark(0);
    RestoreDC(dc, saved);
}

void SampleTextView::WMLButtonDown(owl::Message& msg) {
    SendMessage(KernWindow(), UM_VIEWPRESS, 0, 0);
    SetCursor(
        NamedCursor(AppSettings && AppSettings->KernPairTop ? "CUR_Kern_UP" : "CUR_Kern_DOWN"));
    // The pick is made by releasing above or below the view, and without the capture that release
    // would not arrive here.
    SetCapture(Handle());
    PressX = static_cast<int16_t>(msg.Point().x);
}

void SampleTextView::WMLButtonUp(owl::Message& msg) {
    SetCursor(LoadCursor(0, IDC_ARROW));
    ClipCursor(nullptr);
    ReleaseCapture();
    RECT r;
    GetClientRect(Handle(), &r);
    int y = msg.Point().y;
    // A release inside the view is no drag toward the pair view.
    if (y >= 0 && y <= r.bottom)
        return;
    int n = static_cast<int>(Buffers.size());
    // A pick needs two glyphs that have been drawn, with the first centre inside the view and the
    // second to its right.
    if (n < 2 || GlyphCentres[0] <= 0 || GlyphCentres[1] <= GlyphCentres[0])
        return;
    int i = 0;
    // Finds the first glyph centred right of the press; it and the one before form the pair. With
    // centres 40, 90 and 150, a press at 100 picks the second and third. A press beyond the last
    // centre picks the last pair, and one before the first picks none.
    while (i < n && GlyphCentres[i] <= PressX)
        ++i;
    if (i == n)
        i = n - 1;
    if (i < 1)
        return;
    EditRecord& record = Record();
    record.KernLeftGlyph->BufferGlyphName = Buffers[i - 1]->BufferGlyphName;
    record.KernRightGlyph->BufferGlyphName = Buffers[i]->BufferGlyphName;
    SendMessage(KernWindow(), UM_SAMPLEPAIRPICKED, 0, 0);
}

void SampleTextView::WMLButtonDblClk(owl::Message&) {
    SendMessage(KernWindow(), UM_SAMPLEDBLCLK, 0, 0);
}

// Replaces the base handler, so a right drag over the sample shows no live amount. Its press and
// release still go through the base class.
void SampleTextView::WMMouseMove(owl::Message& msg) {
    DefaultProcessing(msg);
}

// ---------------------------------------------------------------------------
// Split bar

OWL_DEFINE_RESPONSE_TABLE(KernSplitBar, owl::ScrollBar,
                          owl::OnNotify(SB_LINEUP, &KernSplitBar::SBLineUp),
                          owl::OnNotify(SB_LINEDOWN, &KernSplitBar::SBLineDown),
                          owl::OnNotify(SB_PAGEUP, &KernSplitBar::SBPageUp),
                          owl::OnNotify(SB_PAGEDOWN, &KernSplitBar::SBPageDown),
                          owl::OnNotify(SB_THUMBPOSITION, &KernSplitBar::SBThumbPosition),
                          owl::OnNotify(SB_THUMBTRACK, &KernSplitBar::SBThumbTrack))

KernSplitBar::KernSplitBar(owl::Window* parent, int x, int y, int w, int h)
    : owl::ScrollBar(parent, KERN_SPLIT_BAR_ID, x, y, w, h, false) {
    LineMagnitude = 5;
    PageMagnitude = 20;
}

// The split travels in the high word with the low word zero. A bar position of 100 is sent as 123.
void KernSplitBar::Tell(UINT message) {
    SendMessage(Parent()->Handle(), message, 0,
                MAKELONG(0, static_cast<WORD>(GetPosition() + HEADER_HEIGHT)));
}

void KernSplitBar::SBLineUp(owl::Message& msg) {
    // The base handler has to run first, because Tell reads the position it has just updated. The
    // other handlers keep this order too.
    owl::ScrollBar::SBLineUp(msg);
    Tell(UM_SETSPLIT);
}
void KernSplitBar::SBLineDown(owl::Message& msg) {
    owl::ScrollBar::SBLineDown(msg);
    Tell(UM_SETSPLIT);
}
void KernSplitBar::SBPageUp(owl::Message& msg) {
    owl::ScrollBar::SBPageUp(msg);
    Tell(UM_SETSPLIT);
}
void KernSplitBar::SBPageDown(owl::Message& msg) {
    owl::ScrollBar::SBPageDown(msg);
    Tell(UM_SETSPLIT);
}
void KernSplitBar::SBThumbPosition(owl::Message& msg) {
    owl::ScrollBar::SBThumbPosition(msg);
    Tell(UM_SETSPLIT);
}
void KernSplitBar::SBThumbTrack(owl::Message& msg) {
    owl::ScrollBar::SBThumbTrack(msg);
    // Tracking has its own message, so the parent can tell a thumb still being dragged from a
    // settled position.
    Tell(UM_TRACKSPLIT);
}
