/*
 * Draws one glyph with its background in a scrollable child window and turns mouse, key and scroll
 * input into view changes or messages to the parent window, which carries out the editing. The
 * view owns zoom, origin and fill state; SyncViewState copies them into the shared EditRecord, and
 * that must happen before SetGlyphMapping, which sees only the record. The armed tool decides
 * where a mouse message goes, and with no tool armed it goes to selection or panning. Background
 * bitmaps are painted from a cache in client pixels, which goes stale when origin, zoom or window
 * size changes.
 */
#include "editor/char_edit_view.h"

#include "common/colour_scheme.h"
#include "common/gdi_handles.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "exchange/background_layer.h"
#include "font/glyph_program.h"
#include "font/outline_buffer.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/glyph_renderer.h"
#include "outline/outline_command.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/resource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Two steps double the scale, so zooming in twice from a factor of 1 gives 2 and zooming out twice
// brings it back, apart from rounding.
const double ZOOM_STEP = std::sqrt(2.0);

namespace {

constexpr int32_t ORIGIN_HARD_LIMIT = 32000; // the record keeps the origin in 16 bits
constexpr int OFFSET_LIMIT = 2000;           // template and bitmap offsets, font units
constexpr int BITMAP_SIDE_LIMIT = 32000;     // eighths

// While the mouse is captured, positions left of or above the view are negative. The signed casts
// keep them so: a low word of 0xFFFB reads as -5, where a plain LOWORD would give 65531.
POINT PointFromLParam(LPARAM lParam) {
    auto v = static_cast<uintptr_t>(lParam);
    return POINT{static_cast<int16_t>(LOWORD(v)), static_cast<int16_t>(HIWORD(v))};
}

// Only looks: PM_NOREMOVE leaves the message in the queue. Panning uses this to skip drawing that
// a waiting message would make obsolete at once.
bool QueuedFor(HWND window, UINT msg) {
    MSG m;
    return PeekMessage(&m, window, msg, msg, PM_NOREMOVE) != 0;
}

void ShowArrowCursor() {
    SetCursor(LoadCursor(0, IDC_ARROW));
}

// Selects AppPalette into a DC of the view (when the scheme has one).
void UsePalette(HDC dc) {
    if (dc && AppPalette) {
        // Selecting the palette does not yet map its colours to the system palette; RealizePalette
        // does, so it has to come second.
        SelectPalette(dc, AppPalette, FALSE);
        RealizePalette(dc);
    }
}

// The DC state a drawing step changes, put back when the step ends.
class SavedDC {
  public:
    explicit SavedDC(HDC dc) : dc_(dc), level_(SaveDC(dc)) {}
    ~SavedDC() { RestoreDC(dc_, level_); }
    // A copy would restore the same saved level a second time, after it was already gone from the
    // DC's stack.
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

  private:
    HDC dc_;
    int level_;
};

// The logical rectangle a device rectangle covers (left < right, bottom < top).
RECT LogicalRect(HDC dc, const RECT& device) {
    POINT p[2] = {{device.left, device.top}, {device.right, device.bottom}};
    DPtoLP(dc, p, 2);
    // The corners are sorted after the conversion, so the result keeps its order whichever way the
    // mapping's axes run. Top is the larger y here, unlike in a device rectangle.
    return RECT{std::min(p[0].x, p[1].x), std::max(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                std::min(p[0].y, p[1].y)};
}

// The font box in eighths as left, top, right, bottom.
RECT FontBoxEighths(const EditRecord& r) {
    const BoxI16& b = r.FontBBox;
    return RECT{b.left * 8, b.top * 8, b.right * 8, b.bottom * 8};
}

// The device pixels a logical rectangle covers, both edges included.
RECT DeviceRectOf(HDC dc, const RECT& logical) {
    POINT p[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
    LPtoDP(dc, p, 2);
    // FillRect leaves out the right and bottom edges, hence the plus one: device edges 10 and 20
    // become 10 and 21, which fills 11 pixels, and a box of no width still covers one.
    return RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x) + 1,
                std::max(p[0].y, p[1].y) + 1};
}

// Fills in device pixels, so that neighbouring fills meet without a gap
// whatever the zoom.
void FillDevice(HDC dc, const RECT& r, HBRUSH brush) {
    // Callers hand over strips and intersections without testing them, so an empty or inverted
    // rectangle has to be dropped here.
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    SavedDC keep(dc);
    // With MM_TEXT and both origins at zero, logical coordinates equal device pixels. The saved
    // state brings the glyph mapping back when the fill is done.
    SetMapMode(dc, MM_TEXT);
    SetWindowOrg(dc, 0, 0);
    SetViewportOrg(dc, 0, 0);
    FillRect(dc, &r, brush);
}

RECT Intersection(const RECT& a, const RECT& b) {
    // Rectangles that do not overlap give an inverted result, with left beyond right or top beyond
    // bottom. FillDevice ignores such a rectangle; other users must test for it.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

HBRUSH AreaFill() {
    // The brush is shared or a stock object, so callers never delete it.
    return AreaBrush ? AreaBrush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

RECT ClientRect(HWND window) {
    RECT rc{};
    // Without a window the rectangle stays all zero, and fills cut to it draw nothing.
    if (window)
        GetClientRect(window, &rc);
    return rc;
}

} // namespace

OriginLimits ComputeOriginLimits(const EditRecord& record) {
    OriginLimits limits;
    const BoxI16& b = record.FontBBox;
    int xs[2] = {b.left, b.right}, ys[2] = {b.bottom, b.top};
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    // A slanting or rotating matrix can make any of the four corners the outermost one, so all
    // four are mapped before the extremes are taken.
    for (int x : xs)
        for (int y : ys) {
            int16_t mx, my;
            ApplyFontMatrix(record, x, y, mx, my);
            minX = std::min<int32_t>(minX, mx);
            maxX = std::max<int32_t>(maxX, mx);
            minY = std::min<int32_t>(minY, my);
            maxY = std::max<int32_t>(maxY, my);
        }
    // Every point of the box can come to the centre; never less than the
    // range a 1000-unit font needs.
    limits.MinX = std::max(-ORIGIN_HARD_LIMIT, std::min(limits.MinX, minX * 8));
    // The mapped corner is in font units and the limit in eighths: a corner at 1000 asks for 8000,
    // which counts only if the preset limit is smaller, and one at 5000 asks for 40000 and is cut
    // to 32000.
    limits.MaxX = std::min(ORIGIN_HARD_LIMIT, std::max(limits.MaxX, maxX * 8));
    limits.MinY = std::max(-ORIGIN_HARD_LIMIT, std::min(limits.MinY, minY * 8));
    limits.MaxY = std::min(ORIGIN_HARD_LIMIT, std::max(limits.MaxY, maxY * 8));
    return limits;
}

// ---------------------------------------------------------------------------
// Construction

CharEditView::CharEditView(EditRecord& record, Type1Font* font, owl::Window* parent,
                           const char* title)
    : owl::Window(parent, title), Record(&record), Font(font) {
    // The view keeps the address of the record and the font pointer as given, so both must outlive
    // it.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    FillDisplay = AppSettings ? AppSettings->FillModeOn : 0;
    // Without a font there is no renderer, and DrawTemplateGlyph then draws nothing. The glyph
    // itself does not need one, as it comes from the record's command and display lists.
    if (font)
        Renderer = std::make_unique<GlyphRenderer>(record, *font);
    ViewOutline = std::make_unique<OutlineBuffer>();
    ViewOutline->ContourCount = 0;
    ViewOutline->AdvanceWidth = 0;
    Layer = std::make_unique<BackgroundLayer>(record, font);
}

CharEditView* InitCharEditView(EditRecord& record, Type1Font* font, owl::Window* parent,
                               const char* title) {
    return new CharEditView(record, font, parent, title);
}

CharEditView::~CharEditView() {
    // The shape on the screen must not be one freed here.
    for (const auto& [name, cursor] : Cursors)
        if (cursor && GetCursor() == cursor)
            ShowArrowCursor();
    for (const auto& [name, cursor] : Cursors)
        if (cursor)
            DestroyCursor(cursor);
    if (PanSnapshot)
        DeleteObject(PanSnapshot);
    PanSnapshot = 0;
    // The cache is the view's, also when it was marked stale.
    if (Layer && Layer->CachedBitmap) {
        DeleteObject(Layer->CachedBitmap);
        Layer->CachedBitmap = 0;
        Layer->CacheValid = 0;
    }
    // Another window may hold the capture by now, so only the view's own is given up.
    if (Handle() && GetCapture() == Handle())
        ReleaseCapture();
}

HCURSOR CharEditView::CursorOf(const char* name) {
    // The lookup adds an empty entry for a new name and the reference fills it in place. A failed
    // load leaves 0 there, so the next call tries again and SetNamedCursor shows the arrow
    // meanwhile.
    HCURSOR& c = Cursors[name];
    if (!c)
        c = LoadCursor(platform::ProgramInstance(), name);
    return c;
}

void CharEditView::SetNamedCursor(const char* name) {
    HCURSOR c = name ? CursorOf(name) : 0;
    SetCursor(c ? c : LoadCursor(0, IDC_ARROW));
}

void CharEditView::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    // Without this style the second of two quick clicks arrives as an ordinary WM_LBUTTONDOWN.
    // With it, that press would come as a double-click message, which the response table does not
    // handle, and a fast tool click would be lost.
    wc.style &= ~CS_DBLCLKS;
    // No class brush, so the system does not wipe the canvas before a paint, which would flicker.
    wc.hbrBackground = 0;
}

void CharEditView::SetupWindow() {
    owl::Window::SetupWindow();
    // The range 0 to 100 must match the percentages that UpdateScrollBars sets and ScrollBy reads
    // back.
    SetScrollRange(Handle(), SB_HORZ, 0, 100, FALSE);
    SetScrollRange(Handle(), SB_VERT, 0, 100, FALSE);
}

OWL_DEFINE_RESPONSE_TABLE(CharEditView, owl::Window,
                          owl::OnMessage(WM_KEYDOWN, &CharEditView::CanvasKeyDown),
                          owl::OnMessage(WM_KEYUP, &CharEditView::CanvasKeyUp),
                          owl::OnMessage(WM_MOUSEMOVE, &CharEditView::CanvasMouseMove),
                          owl::OnMessage(WM_LBUTTONDOWN, &CharEditView::CanvasLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &CharEditView::CanvasLButtonUp),
                          owl::OnMessage(WM_RBUTTONDOWN, &CharEditView::CanvasRButtonDown),
                          owl::OnMessage(WM_RBUTTONUP, &CharEditView::CanvasRButtonUp),
                          owl::OnMessage(WM_MBUTTONDOWN, &CharEditView::CanvasMButtonDown),
                          owl::OnMessage(WM_MBUTTONUP, &CharEditView::CanvasMButtonUp),
                          owl::OnMessage(WM_SIZE, &CharEditView::CanvasSize),
                          owl::OnMessage(WM_ERASEBKGND, &CharEditView::CanvasEraseBackground),
                          owl::OnMessage(WM_HSCROLL, &CharEditView::CanvasHScroll),
                          owl::OnMessage(WM_VSCROLL, &CharEditView::CanvasVScroll),
                          owl::OnMessage(WM_MOUSEWHEEL, &CharEditView::CanvasMouseWheel));

LRESULT CharEditView::SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam) {
    // SendMessage returns only after the parent's handler has run, so a caller must expect the
    // armed tools and the record to have changed. Without a window or parent the answer is 0.
    HWND parent = Handle() ? GetParent(Handle()) : 0;
    return parent ? SendMessage(parent, msg, wParam, lParam) : 0;
}

// ---------------------------------------------------------------------------
// State and geometry

void CharEditView::CentreOnFontBox() {
    SetOrigin(Record->BBoxCentreX, Record->BBoxCentreY);
}

void CharEditView::SetOrigin(int32_t x, int32_t y) {
    // A target outside the limits is pulled to the nearest edge, not refused, so scrolling or
    // panning past the end simply stops there.
    OriginLimits l = Limits();
    Origin.x = std::clamp(x, l.MinX, l.MaxX);
    Origin.y = std::clamp(y, l.MinY, l.MaxY);
}

void CharEditView::SyncViewState() {
    // The copy goes one way, from view to record. Code that reads the zoom or origin from the
    // record, or sets a mapping from it, sees old values unless this ran after the last change.
    Record->ZoomFactor = Zoom;
    Record->ScrollOrigin.x = Clamp16(static_cast<int32_t>(Origin.x));
    Record->ScrollOrigin.y = Clamp16(static_cast<int32_t>(Origin.y));
    Record->FillMode = FillDisplay;
    Record->CanvasWindow = Handle();
}

void CharEditView::RealizeViewPalette() {
    if (!Handle() || !AppPalette)
        return;
    WindowDC dc(Handle());
    SelectPalette(dc, AppPalette, FALSE);
    // The static system colours stay reserved. UnrealizeObject then discards the palette's earlier
    // mapping, so that the RealizePalette after it maps the colours afresh; in the other order the
    // reset would only take effect at a later call.
    SetSystemPaletteUse(dc, SYSPAL_STATIC);
    UnrealizeObject(AppPalette);
    RealizePalette(dc);
}

PointI16 CharEditView::DeviceToFont(int x, int y) {
    // The way back from a pixel is the reverse of drawing: device to logical eighths through the
    // mapping, then through the inverse font matrix, then to whole font units. The last division
    // cuts toward zero, so 15 eighths give 1 and -15 give -1.
    SyncViewState();
    WindowDC dc(Handle());
    SetGlyphMapping(*Record, dc);
    int lx = DeviceToLogicalX(dc, x);
    int ly = DeviceToLogicalY(dc, y);
    int16_t fx, fy;
    ApplyInverseFontMatrix(*Record, lx, ly, fx, fy);
    return PointI16{static_cast<int16_t>(fx / 8), static_cast<int16_t>(fy / 8)};
}

void CharEditView::InvalidateCache() {
    // Only marks the cache. The old bitmap stays allocated until RefreshBitmapCache replaces it or
    // the destructor deletes it.
    Layer->CacheValid = 0;
}

// ---------------------------------------------------------------------------
// Zoom

int CharEditView::ZoomIn() {
    // At the limit the answer is -1 and nothing changes. Otherwise the last step is shortened to
    // land exactly on the limit, which lets this test stop the next one. Drawing is left to the
    // caller.
    if (Zoom >= MAX_ZOOM)
        return -1;
    Zoom = std::min(Zoom * ZOOM_STEP, MAX_ZOOM);
    InvalidateCache();
    return 0;
}

int CharEditView::ZoomOut() {
    if (Zoom <= MIN_ZOOM)
        return -1;
    Zoom = std::max(Zoom / ZOOM_STEP, MIN_ZOOM);
    InvalidateCache();
    return 0;
}

int CharEditView::StandardZoom() {
    POINT before = Origin;
    // The origin is set before the comparison because the limits may move it. Comparing the raw
    // box centre with the old origin would report a change on each call when that centre lies
    // outside the limits.
    SetOrigin(Record->BBoxCentreX, Record->BBoxCentreY);
    if (Zoom == STANDARD_ZOOM && Origin.x == before.x && Origin.y == before.y)
        return -1;
    Zoom = STANDARD_ZOOM;
    InvalidateCache();
    return 0;
}

int CharEditView::SetZoomPercent(int percent) {
    // 100 percent is STANDARD_ZOOM and 200 is twice that. Zero or a negative percentage ends at
    // MIN_ZOOM, and the origin is left alone.
    double z = std::max(STANDARD_ZOOM * percent / 100.0, MIN_ZOOM);
    z = std::min(z, MAX_ZOOM);
    if (z == Zoom)
        return -1;
    Zoom = z;
    InvalidateCache();
    return 0;
}

int CharEditView::MagnifierFromMenu() {
    if (Record->ZoomFactor >= MAX_ZOOM)
        return -1;
    EnterMagnifierTool();
    return 0;
}

void CharEditView::ZoomToRectangle(HDC dc, bool zoomOut, int x1, int y1, int x2, int y2) {
    int16_t cx, cy;
    // Corners come in font units and the origin is in eighths, so half the sum times 8 becomes the
    // sum times 4: corners at 100 and 300 give 1600, which is 200 units.
    ApplyFontMatrix(*Record, (x1 + x2) * 4, (y1 + y2) * 4, cx, cy);
    SetOrigin(cx, cy);
    // The visible size is measured through the DC, so its mapping must still be the one for the
    // zoom in force before this call.
    RECT rc = ClientRect(Handle());
    int vw = std::abs(DeviceToLogicalX(dc, rc.left) / 8 - DeviceToLogicalX(dc, rc.right) / 8);
    int vh = std::abs(DeviceToLogicalX(dc, rc.top) / 8 - DeviceToLogicalX(dc, rc.bottom) / 8);
    int rw = std::abs(x1 - x2), rh = std::abs(y1 - y2);
    // A click without a real drag zooms by 2. Otherwise the tighter side decides, so that the
    // whole rectangle fits: a view of 2000 by 1500 units and a rectangle of 500 by 300 give ratios
    // 4 and 5, and 4 is used.
    double f = 2;
    if (rw > 1 && rh > 1)
        f = std::min(static_cast<double>(vw) / rw, static_cast<double>(vh) / rh);
    // A rectangle wider than the view must not make the step invert.
    if (!(f > 0))
        f = 1;
    if (zoomOut)
        Zoom = std::max(Zoom / f, MIN_ZOOM);
    else
        Zoom = std::min(Zoom * f, MAX_ZOOM);
    // The steps above bound one side only. A rectangle larger than the view gives a factor below
    // 1, and then zooming out can pass MAX_ZOOM and zooming in can fall below MIN_ZOOM.
    Zoom = std::clamp(Zoom, MIN_ZOOM, MAX_ZOOM);
}

int CharEditView::ZoomToFit(int x1, int y1, int x2, int y2) {
    SyncViewState();
    {
        WindowDC dc(Handle());
        SetGlyphMapping(*Record, dc);
        ZoomToRectangle(dc, false, x1, y1, x2, y2);
    }
    RedrawCanvas();
    SendToWindow(UM_REPAINTRULERS);
    InvalidateCache();
    return 0;
}

// ---------------------------------------------------------------------------
// Tools

void CharEditView::EnterTool(int tool, WPARAM wParam, LPARAM lParam) {
    const EditToolEntry& entry = ToolEntry(tool);
    if (tool == TOOL_MAGNIFIER) {
        SyncViewState();
        // This return comes before anything is disarmed, so at full zoom the tool in use stays as
        // it was.
        if (Record->ZoomFactor >= MAX_ZOOM)
            return;
        InvalidateCache();
    }
    // One tool at a time: a drawing still armed would otherwise go on
    // building into the path of the new one.
    EndArmedTools();
    // Done before the new tool is armed; it redraws the canvas as outlines if the glyph was shown
    // filled.
    if (entry.LeavesFill)
        ClearFillDisplay();
    EditTool.Set(tool);
    // Ending the old tool may have released the capture, so it is taken only now. Without it a
    // button release outside the view would not arrive here and the tool would stay armed.
    if (Handle())
        SetCapture(Handle());
    SetNamedCursor(entry.Cursor);
    // Sent last, so that the parent's handler finds the tool armed and the cursor set.
    if (entry.BeginMessage)
        SendToWindow(entry.BeginMessage, wParam, lParam);
}

void CharEditView::EnterMagnifierTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_MAGNIFIER, w, l);
}
void CharEditView::EnterDivideTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_DIVIDE, w, l);
}
void CharEditView::EnterPurgeTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_PURGE, w, l);
}
void CharEditView::EnterFlipTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_FLIP, w, l);
}
void CharEditView::EnterLinesTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_LINES, w, l);
}
void CharEditView::EnterFreehandTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_FREEHAND, w, l);
}
void CharEditView::EnterStartNodeTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_STARTNODE, w, l);
}
void CharEditView::EnterKnifeTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_KNIFE, w, l);
}
void CharEditView::EnterRectangleTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_RECTANGLE, w, l);
}
void CharEditView::EnterEllipseTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_ELLIPSE, w, l);
}
void CharEditView::EnterHGuideTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_HGUIDE, w, l);
}
void CharEditView::EnterVGuideTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_VGUIDE, w, l);
}
void CharEditView::EnterHStemTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_HSTEM, w, l);
}
void CharEditView::EnterVStemTool(WPARAM w, LPARAM l) {
    EnterTool(TOOL_VSTEM, w, l);
}

void CharEditView::EndTools(std::initializer_list<int> tools) {
    // This ends the tools for the view only. Callers tell the parent themselves, because the
    // message differs by tool and by how the tool was ended.
    EditTool.Clear(tools);
    ReleaseCapture();
    ShowArrowCursor();
}

// ---------------------------------------------------------------------------
// Fill display

int CharEditView::SetFillDisplay() {
    if (FillDisplay)
        return -1;
    FillDisplay = 1;
    RedrawCanvas();
    return 0;
}

int CharEditView::ClearFillDisplay() {
    // The -1 means that the state already was as asked and no redraw took place.
    if (!FillDisplay)
        return -1;
    FillDisplay = 0;
    RedrawCanvas();
    return 0;
}

int CharEditView::ToggleFillDisplay() {
    if (FillDisplay)
        ClearFillDisplay();
    else
        SetFillDisplay();
    return FillDisplay;
}

// ---------------------------------------------------------------------------
// Drawing

// A DC of the view with the palette and the glyph mapping, after the view's
// state went into the record.
class ViewDC {
  public:
    explicit ViewDC(CharEditView& view) : dc_(view.Handle()) {
        // The order matters: the mapping is computed from the record, so the view's zoom and
        // origin must be in it first. The DC is given back when the object dies, which is why
        // callers keep it in a narrow block.
        view.SyncViewState();
        UsePalette(dc_);
        SetGlyphMapping(*view.Record, dc_);
    }
    operator HDC() const { return dc_; }

  private:
    WindowDC dc_;
};

void CharEditView::EndArmedTools() {
    // The tool is disarmed before the parent hears of it, and TOOL_END_NO_POINT takes the place of
    // a mouse position, since no click ended the drawing.
    for (const ToolEnd& end : DrawingToolEnds())
        if (EditTool.Armed(end.Tool)) {
            EndTools({end.Tool});
            SendToWindow(end.Message, 0, TOOL_END_NO_POINT);
        }
    // The flip handler ends its tool itself; without a release it bends
    // nothing.
    if (EditTool.Armed(TOOL_FLIP))
        SendToWindow(UM_FLIPRELEASE, 0, TOOL_END_NO_POINT);
    if (!EditTool.AnyArmed())
        return;
    // Whatever is still armed here has no end message, so it is dropped without telling the
    // parent. The rubber band and the feedback are erased while the zoom and origin they were
    // drawn with still hold.
    EditTool.ClearAll();
    ReleaseCapture();
    ShowArrowCursor();
    HideRubberBand();
    if (Handle()) {
        ViewDC dc(*this);
        Feedback.HideFeedback(dc);
    }
    Feedback.ClearFeedback();
}

void CharEditView::DrawCommands(HDC dc) {
    // Commands can reach a DC through the record as well as through the argument. Both must be the
    // same one, above all for the pan snapshot, which draws into memory, and the old value goes
    // back afterwards.
    HDC saved = Record->CurrentDC;
    Record->CurrentDC = dc;
    for (OutlineCommand* c : Record->CommandList)
        c->DrawCommand(dc);
    Record->CurrentDC = saved;
}

void CharEditView::DrawGlyph(HDC dc) {
    if (FillDisplay) {
        if (Record->CharacterLoaded)
            DrawFilledGlyph(dc);
    } else {
        DrawCommands(dc);
        DrawOriginMarkers(dc);
    }
}

void CharEditView::Paint(HDC dc, PAINTSTRUCT& ps) {
    if (!dc)
        return;
    SyncViewState();
    UsePalette(dc);
    SetGlyphMapping(*Record, dc);
    // The background keeps to the update rectangle where it can, while the glyph is drawn whole
    // and left to the paint DC's clipping.
    DrawCanvasBackgroundIn(dc, ps.rcPaint);
    DrawGlyph(dc);
}

void CharEditView::RedrawCanvas() {
    if (!Handle())
        return;
    {
        ViewDC dc(*this);
        if (FillDisplay && !Record->CharacterLoaded) {
            DrawCanvasBackground(dc);
            // Lifts the confinement that ClipCursorToCanvas may have set, as there is no character
            // to edit.
            ClipCursor(nullptr);
        } else {
            DrawCanvasBackground(dc);
            DrawGlyph(dc);
        }
    }
    UpdateScrollBars();
}

// Filled, the partial redraws draw the whole picture. True when done so, or
// when there is no window to draw in.
bool CharEditView::RedrawIfFilled() {
    if (FillDisplay)
        RedrawCanvas();
    return FillDisplay || !Handle();
}

void CharEditView::OverdrawCanvas() {
    if (RedrawIfFilled())
        return;
    ViewDC dc(*this);
    // Nothing is erased first, so this suits only lines added to the picture; one that moved or
    // vanished would leave its old image behind.
    DrawCommands(dc);
}

void CharEditView::RedrawCanvasExtent() {
    if (RedrawIfFilled())
        return;
    {
        ViewDC dc(*this);
        const BoxI16& e = Record->ExtentBox;
        RECT logical{e.left, e.top, e.right, e.bottom};
        RECT device = DeviceRectOf(dc, logical);
        // DeviceRectOf sorts its corners and would turn an inverted, that is empty, extent into a
        // real rectangle. The test on the original edges keeps such an extent from wiping part of
        // the picture.
        if (e.left <= e.right && e.bottom <= e.top) {
            FillDevice(dc, Intersection(device, ClientRect(Handle())), AreaFill());
            FillOutsideFontBoxIn(dc, logical);
        }
        // The fill covered more than the glyph, so the layers come back in the order from back to
        // front: frame, bitmap, template, outline, markers.
        DrawFontBoxFrame(dc);
        DrawBackgroundBitmapIn(dc, device);
        DrawTemplateGlyph(dc);
        DrawCommands(dc);
        DrawOriginMarkers(dc);
    }
    UpdateScrollBars();
}

void CharEditView::ClearCanvas() {
    if (!Handle())
        return;
    {
        ViewDC dc(*this);
        DrawCanvasBackground(dc);
    }
    ClipCursor(nullptr);
}

void CharEditView::RebuildCanvasItems() {
    // Handles sit on the visible edges, which the view's mapping gives.
    SyncViewState();
    GlyphDCScope scope(*Record, Handle());
    // Commands append to the list they are given, so the old items must go first or they would
    // appear twice. DrawFilledGlyph takes its points from this list.
    FreeDisplayList(Record->DisplayList);
    for (OutlineCommand* c : Record->CommandList)
        c->BuildDisplayItems(Record->DisplayList);
    UpdateScrollBars();
}

void CharEditView::FillOutsideFontBox(HDC dc) {
    FillOutsideFontBoxIn(dc, LogicalRect(dc, ClientRect(Handle())));
}

void CharEditView::FillOutsideFontBoxIn(HDC dc, const RECT& area) {
    // Only the strips where both the area and the visible part reach beyond the box.
    RECT a = Intersection(DeviceRectOf(dc, area), ClientRect(Handle()));
    RECT fb = DeviceRectOf(dc, FontBoxEighths(*Record));
    HBRUSH outside =
        FontboxBrush ? FontboxBrush : static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    // The left and right strips run the full height and the other two only span the gap between
    // them, so no pixel is filled twice. For an area of 400 by 300 and a box from 100,50 to
    // 300,250 they are 0 to 100, 300 to 400, and above and below x 100 to 300. A box beyond the
    // area leaves one strip covering it and the rest empty.
    FillDevice(dc, RECT{a.left, a.top, std::min(fb.left, a.right), a.bottom}, outside);
    FillDevice(dc, RECT{std::max(fb.right, a.left), a.top, a.right, a.bottom}, outside);
    int l = std::max(fb.left, a.left), r = std::min(fb.right, a.right);
    FillDevice(dc, RECT{l, a.top, r, std::min(fb.top, a.bottom)}, outside);
    FillDevice(dc, RECT{l, std::max(fb.bottom, a.top), r, a.bottom}, outside);
}

void CharEditView::DrawFontBoxFrame(HDC dc) {
    RECT fb = FontBoxEighths(*Record);
    SavedDC keep(dc);
    SelectObject(dc, FontboxBorderPen ? FontboxBorderPen : GetStockObject(BLACK_PEN));
    // LineTo leaves out its end pixel, but the next line starts there, and the last one returns to
    // the starting corner, so the frame closes.
    MoveTo(dc, fb.left, fb.bottom);
    LineTo(dc, fb.left, fb.top);
    LineTo(dc, fb.right, fb.top);
    LineTo(dc, fb.right, fb.bottom);
    LineTo(dc, fb.left, fb.bottom);
}

void CharEditView::DrawCanvasBackground(HDC dc) {
    DrawCanvasBackgroundIn(dc, ClientRect(Handle()));
}

void CharEditView::DrawCanvasBackgroundIn(HDC dc, const RECT& deviceRect) {
    // The surroundings are filled for the whole client area, and only the inside of the box and
    // the bitmap are limited to the given rectangle. Later layers cover earlier ones, so the
    // template stays visible on top of the bitmap.
    FillOutsideFontBox(dc);
    RECT inside = Intersection(DeviceRectOf(dc, FontBoxEighths(*Record)), deviceRect);
    FillDevice(dc, Intersection(inside, ClientRect(Handle())), AreaFill());
    DrawFontBoxFrame(dc);
    DrawBackgroundBitmapIn(dc, deviceRect);
    DrawTemplateGlyph(dc);
}

void CharEditView::DrawOriginMarkers(HDC dc) {
    HWND parent = Handle() ? GetParent(Handle()) : 0;
    if (!Record->CharacterLoaded || (parent && IsIconic(parent)))
        return;
    SavedDC keep(dc);
    SelectObject(dc, OutlinePen ? OutlinePen : GetStockObject(BLACK_PEN));
    // One cross sits at the glyph's origin and one at its advance width. The arms are 100 eighths,
    // or 12.5 units, long and go through the font matrix, so they slant with the font: an advance
    // of 600 gives a centre at 4800 and side arms to 4700 and 4900 before the matrix.
    for (int cx : {0, Record->AdvanceX * 8}) {
        int16_t x0, y0;
        ApplyFontMatrix(*Record, cx, 0, x0, y0);
        const int arm[4][2] = {{0, 100}, {0, -100}, {-100, 0}, {100, 0}};
        for (const auto& a : arm) {
            int16_t x, y;
            ApplyFontMatrix(*Record, cx + a[0], a[1], x, y);
            MoveTo(dc, x0, y0);
            LineTo(dc, x, y);
        }
    }
}

void CharEditView::DrawFilledGlyph(HDC dc) {
    // Slot s of each contour holds its closing point, so contours are
    // closed polygons even when a path ends away from its start.
    std::vector<POINT> points(FILL_MAX_POINTS + 1);
    std::vector<int> counts(FILL_MAX_CONTOURS);
    std::vector<PointI16> item;
    item.reserve(FLATTEN_BUFFER_POINTS);
    // The next free slot is n, and m counts the contour's points including its closing slot. A
    // triangle fills slots 1 to 3, leaving n and m at 4; its end copies slot 3 into slot 0, stores
    // a count of 4, and the next contour starts with its closing slot at 4 and its first point at
    // 5.
    int s = 0, n = 1, m = 1, k = 0;
    UINT fault = 0;
    for (DisplayItem* d : Record->DisplayList) {
        int kind = ITEM_POINTS_NONE;
        d->QueryItemPoints(kind, item);
        if (kind == ITEM_POINTS_OUTLINE) {
            for (const PointI16& p : item) {
                if (n > FILL_MAX_POINTS) {
                    fault = IDS_TOO_MANY_POINTS;
                    break;
                }
                points[n] = POINT{p.x, p.y};
                ++n, ++m;
            }
        } else if (kind == ITEM_POINTS_CONTOUR_END) {
            if (k >= FILL_MAX_CONTOURS || n > FILL_MAX_POINTS) {
                fault = k >= FILL_MAX_CONTOURS ? IDS_TOO_MANY_CONTOURS : IDS_TOO_MANY_POINTS;
            } else {
                points[s] = points[n - 1];
                counts[k++] = m;
                s = n;
                n = s + 1;
                m = 1;
            }
        }
        // The break for too many points leaves only the inner loop; this one stops the walk
        // through the display list.
        if (fault)
            break;
    }
    if (fault) {
        // Told once per character: a repaint after the box closes must not
        // bring it back.
        if (!FillWarned || FillWarnedFor != Record->CharacterName) {
            // Set before the box opens, because MessageBox runs a message loop of its own and a
            // paint arriving during it comes through here again.
            FillWarned = true;
            FillWarnedFor = Record->CharacterName;
            std::string text = LoadText(fault);
            MessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    if (k > 0) {
        SavedDC keep(dc);
        SelectObject(dc, CharFillBrush ? CharFillBrush : GetStockObject(BLACK_BRUSH));
        SelectObject(dc, CharFillBorderPen ? CharFillBorderPen : GetStockObject(BLACK_PEN));
        // With the winding rule a contour running against the one around it leaves a hole, while
        // overlapping contours of the same direction fill as one shape.
        SetPolyFillMode(dc, WINDING);
        PolyPolygon(dc, points.data(), counts.data(), k);
    }
    DrawOriginMarkers(dc);
}

void CharEditView::DrawTemplateGlyph(HDC dc) {
    if (!Layer->ShowTemplate || Layer->TemplateName.empty() || !Renderer)
        return;
    // The buffer carries the name of the wanted glyph in and its outline out. Counts are reset
    // first, so that a failed rendering does not show the previous template again.
    ViewOutline->BufferGlyphName = Layer->TemplateName;
    ViewOutline->ContourCount = 0;
    ViewOutline->AdvanceWidth = 0;
    // Stays -1 when the template has no usable source, for instance a clipboard template without a
    // clipboard glyph, and nothing is drawn then.
    int result = -1;
    if (Layer->TemplateFromFont)
        result = Renderer->RenderGlyph(*Record, *ViewOutline, 5, 1);
    else if (Layer->ClipboardTemplate && Layer->ClipboardGlyph)
        result = Renderer->RenderProgram(*Record, *ViewOutline, 5, 1, *Layer->ClipboardGlyph);
    if (result != 0 || ViewOutline->ContourCount <= 0)
        return;
    SavedDC keep(dc);
    SelectObject(dc, BkGrdCharPen ? BkGrdCharPen : GetStockObject(BLACK_PEN));
    SelectObject(dc, BkGrdCharBorderBrush ? BkGrdCharBorderBrush : GetStockObject(LTGRAY_BRUSH));
    SetPolyFillMode(dc, WINDING);
    // Moving the window origin one way moves the picture the other way, hence the minus sign: an
    // offset of 10 units sets the origin back by 80 eighths, and the template appears 10 units
    // further along the axis.
    if (Layer->TemplateOffsetX || Layer->TemplateOffsetY)
        OffsetWindowOrg(dc, -8 * Layer->TemplateOffsetX, -8 * Layer->TemplateOffsetY);
    std::vector<POINT> pts(ViewOutline->PointCount());
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] = POINT{ViewOutline->Points[i].x, ViewOutline->Points[i].y};
    // Only the first ContourCount entries are taken, since the buffer may hold more than the
    // current outline uses.
    std::vector<int> counts(ViewOutline->ContourPointCounts.begin(),
                            ViewOutline->ContourPointCounts.begin() + ViewOutline->ContourCount);
    PolyPolygon(dc, pts.data(), counts.data(), ViewOutline->ContourCount);
}

void CharEditView::DrawBackgroundBitmap(HDC dc) {
    DrawBackgroundBitmapIn(dc, ClientRect(Handle()));
}

void CharEditView::RefreshBitmapCache(HDC dc) {
    BackgroundLayer& L = *Layer;
    HBITMAP picture = L.ShowBitmap ? L.ScreenBitmap() : 0;
    if (!picture)
        return;
    RECT client = ClientRect(Handle());
    int cw = client.right + 2, ch = client.bottom + 2;
    if (L.CachedBitmap)
        DeleteObject(L.CachedBitmap);
    // One bit per pixel: the cache holds only shape, and colours are chosen when it is painted, so
    // inverting the bitmap needs no new cache.
    L.CachedBitmap = CreateBitmap(cw, ch, 1, 1, nullptr);
    // Cleared before creation can fail, so that the deleted bitmap is not taken for a usable one.
    L.CacheValid = 0;
    if (!L.CachedBitmap)
        return;
    MemoryDC cache(dc);
    MemoryDC source(dc);
    HGDIOBJ oldCache = SelectObject(cache, L.CachedBitmap);
    HGDIOBJ oldSource = SelectObject(source, picture);
    PatBlt(cache, 0, 0, cw, ch, WHITENESS);
    // Geometry in eighths, in 32 bits; bitmap column i at X8 + i * W8 / width.
    int64_t x8 = 8 * L.BitmapOffsetX, y8 = 8 * L.BitmapOffsetY;
    // Products are formed in 64 bits and then limited, so the corners stay in a range the mapping
    // can take. A display height of 1000 for a bitmap of 400 by 800 gives 8000 eighths high and
    // 4000 wide; a height of 5000 would give 40000 and is cut to 32000.
    int64_t h8 = std::min<int64_t>(8 * int64_t{L.DisplayHeight}, BITMAP_SIDE_LIMIT);
    int64_t w8 = std::min<int64_t>(8 * int64_t{L.DisplayHeight} * L.BitmapWidth / L.BitmapHeight,
                                   BITMAP_SIDE_LIMIT);
    if (w8 > 0 && h8 > 0) {
        // The visible part of the bitmap, in columns and rows.
        RECT v = LogicalRect(dc, client);
        // Only visible columns and rows are stretched, which keeps the copy small at high zoom.
        // With the bitmap at 0, 4000 eighths wide in 400 columns, a view from 1000 to 2000 gives
        // columns 99 to 202: the exact 100 to 200 plus a margin for rounding, so no edge goes
        // missing.
        int64_t c0 = std::max<int64_t>(0, (v.left - x8) * L.BitmapWidth / w8 - 1);
        int64_t c1 = std::min<int64_t>(L.BitmapWidth, (v.right - x8) * L.BitmapWidth / w8 + 2);
        int64_t r0 = std::max<int64_t>(0, (v.bottom - y8) * L.BitmapHeight / h8 - 1);
        int64_t r1 = std::min<int64_t>(L.BitmapHeight, (v.top - y8) * L.BitmapHeight / h8 + 2);
        if (c0 < c1 && r0 < r1) {
            // Device corners of that part; row 0 lies at the bottom.
            POINT p[2] = {{static_cast<int>(x8 + c0 * w8 / L.BitmapWidth),
                           static_cast<int>(y8 + r1 * h8 / L.BitmapHeight)},
                          {static_cast<int>(x8 + c1 * w8 / L.BitmapWidth),
                           static_cast<int>(y8 + r0 * h8 / L.BitmapHeight)}};
            LPtoDP(dc, p, 2);
            // When the picture shrinks, this mode combines merged pixels so that black wins, and
            // thin dark lines do not vanish.
            SetStretchBltMode(cache, BLACKONWHITE);
            // Row 0 of the layer is the picture's lowest line: copy upside down.
            StretchBlt(cache, p[0].x, p[1].y, p[1].x - p[0].x, p[0].y - p[1].y, source,
                       static_cast<int>(c0), static_cast<int>(r0), static_cast<int>(c1 - c0),
                       static_cast<int>(r1 - r0), SRCCOPY);
        }
    }
    // A bitmap can be selected into only one DC and cannot be deleted while selected, so both are
    // taken out before the memory DCs go.
    SelectObject(source, oldSource);
    SelectObject(cache, oldCache);
    L.CacheValid = 1;
}

void CharEditView::DrawBackgroundBitmapIn(HDC dc, const RECT& deviceRect) {
    BackgroundLayer& L = *Layer;
    if (!L.ShowBitmap || !L.HasBitmap)
        return;
    if (!L.CacheValid || !L.CachedBitmap)
        RefreshBitmapCache(dc);
    // The rebuild can fail, for lack of a picture or of memory, so the cache is tested again
    // before use.
    if (!L.CacheValid || !L.CachedBitmap)
        return;
    COLORREF ink = SchemeColours.BkGrdCharBmp, paper = SchemeColours.BkGrdCharBmpArea;
    if (L.InvertBitmap)
        std::swap(ink, paper);
    // Only the part of the cache inside the picture's rectangle and the area.
    int64_t x8 = 8 * L.BitmapOffsetX, y8 = 8 * L.BitmapOffsetY;
    // The same size calculation as in RefreshBitmapCache, cut at the same limit. The two must
    // change together, or the painted rectangle would no longer match the picture in the cache.
    int64_t h8 = std::min<int64_t>(8 * int64_t{L.DisplayHeight}, BITMAP_SIDE_LIMIT);
    int64_t w8 =
        L.BitmapHeight > 0
            ? std::min<int64_t>(8 * int64_t{L.DisplayHeight} * L.BitmapWidth / L.BitmapHeight,
                                BITMAP_SIDE_LIMIT)
            : 0;
    POINT p[2] = {{static_cast<int>(x8), static_cast<int>(y8 + h8)},
                  {static_cast<int>(x8 + w8), static_cast<int>(y8)}};
    LPtoDP(dc, p, 2);
    RECT client = ClientRect(Handle());
    RECT r{std::max({p[0].x, deviceRect.left, client.left}),
           std::max({p[0].y, deviceRect.top, client.top}),
           std::min({p[1].x, deviceRect.right, client.right}),
           std::min({p[1].y, deviceRect.bottom, client.bottom})};
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    MemoryDC cache(dc);
    HGDIOBJ old = SelectObject(cache, L.CachedBitmap);
    SavedDC keep(dc);
    // The cache was made in client pixels, so it is copied one to one from the same position,
    // without the glyph mapping.
    SetMapMode(dc, MM_TEXT);
    SetWindowOrg(dc, 0, 0);
    SetViewportOrg(dc, 0, 0);
    // Copying a monochrome bitmap to a colour DC gives black pixels the text colour and white ones
    // the background colour, so these two calls decide ink and paper.
    SetTextColor(dc, ink);
    SetBkColor(dc, paper);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, cache, r.left, r.top, SRCCOPY);
    SelectObject(cache, old);
}

void CharEditView::UpdateScrollBars() {
    if (!Handle())
        return;
    OriginLimits l = Limits();
    // The vertical bar starts at the largest y because its top is position 0: with limits of -8000
    // and 8000, an origin at 4000 gives 4000 * 100 / 16000, or 25. The divisor is at least 1, so
    // equal limits do no harm.
    int v = static_cast<int>(int64_t{l.MaxY - Origin.y} * 100 / std::max(1, l.MaxY - l.MinY));
    int h = static_cast<int>(int64_t{Origin.x - l.MinX} * 100 / std::max(1, l.MaxX - l.MinX));
    // Setting an unchanged position would still redraw the bar, so it is compared first.
    if (GetScrollPos(Handle(), SB_VERT) != v)
        SetScrollPos(Handle(), SB_VERT, v, TRUE);
    if (GetScrollPos(Handle(), SB_HORZ) != h)
        SetScrollPos(Handle(), SB_HORZ, h, TRUE);
}

void CharEditView::ClipCursorToCanvas() {
    if (!Handle())
        return;
    RECT w{}, c = ClientRect(Handle());
    GetWindowRect(Handle(), &w);
    // ClipCursor wants screen coordinates, so the window's corner is added to the client size, and
    // the 1 steps over the border. A view at x 100 with a client width of 300 gives a range from
    // 101 to 400.
    RECT clip{w.left + 1, w.top + 1, w.left + c.right, w.top + c.bottom};
    ClipCursor(&clip);
}

// XOR of the rectangle between two font-unit corners.
static void XorBand(CharEditView& view, const BoxI16& band) {
    ViewDC dc(view);
    SavedDC keep(dc);
    SelectObject(dc, GreyDottedPen ? GreyDottedPen : GetStockObject(BLACK_PEN));
    // Drawing the same lines a second time restores the pixels beneath. That holds only while
    // zoom, origin and pen are the same at both calls.
    SetROP2(dc, R2_XORPEN);
    int16_t x1, y1, x2, y2;
    // The corners are mapped in font units and multiplied afterwards, because the mapped values
    // come back in 16 bits: 5000 fits there, but 5000 eighfold would not.
    ApplyFontMatrix(*view.Record, band.left, band.top, x1, y1);
    ApplyFontMatrix(*view.Record, band.right, band.bottom, x2, y2);
    int ax = x1 * 8, ay = y1 * 8, bx = x2 * 8, by = y2 * 8;
    MoveTo(dc, ax, ay);
    LineTo(dc, bx, ay);
    LineTo(dc, bx, by);
    LineTo(dc, ax, by);
    LineTo(dc, ax, ay);
}

void CharEditView::ShowRubberBand(int x1, int y1, int x2, int y2) {
    if (BandShown)
        HideRubberBand();
    if (!Handle())
        return;
    // The limited corners are kept, so that HideRubberBand repeats exactly the lines drawn here.
    BandRect = BoxI16{Clamp16(x1), Clamp16(y1), Clamp16(x2), Clamp16(y2)};
    XorBand(*this, BandRect);
    BandShown = 1;
}

void CharEditView::HideRubberBand() {
    if (!BandShown)
        return;
    if (Handle())
        XorBand(*this, BandRect);
    BandShown = 0;
}

// ---------------------------------------------------------------------------
// Scrolling

void CharEditView::ScrollBy(bool horizontal, int code, int position) {
    // Codes beyond thumb tracking, such as the end of a scroll, change nothing and must not cost a
    // redraw.
    if (code < SB_LINEUP || code > SB_THUMBTRACK)
        return;
    SyncViewState();
    int e;
    {
        WindowDC dc(Handle());
        SetGlyphMapping(*Record, dc);
        RECT rc = ClientRect(Handle());
        // Where x grows to the right, the horizontal extent comes out negative, and that makes one
        // rule serve both bars: a width of 5000 eighths gives a line step of -200, and adding it
        // moves the origin left. Vertically the extent is positive, and adding it moves the origin
        // up.
        e = horizontal ? DeviceToLogicalX(dc, rc.left) - DeviceToLogicalX(dc, rc.right)
                       : DeviceToLogicalY(dc, rc.top) - DeviceToLogicalY(dc, rc.bottom);
    }
    OriginLimits l = Limits();
    int32_t v = horizontal ? Origin.x : Origin.y;
    // Lines are a 25th of the visible extent, pages a third; up adds.
    if (code <= SB_PAGEDOWN) {
        int step = e / (code <= SB_LINEDOWN ? 25 : 3);
        v += (code == SB_LINEUP || code == SB_PAGEUP) ? step : -step;
    } else {
        // The reverse of UpdateScrollBars: position 25 with limits of -8000 and 8000 gives 8000 -
        // 4000, an origin y of 4000.
        position = std::clamp(position, 0, 100);
        if (horizontal)
            v = l.MinX + static_cast<int32_t>(int64_t{l.MaxX - l.MinX} * position / 100);
        else
            v = l.MaxY - static_cast<int32_t>(int64_t{l.MaxY - l.MinY} * position / 100);
    }
    if (horizontal)
        SetOrigin(v, Origin.y);
    else
        SetOrigin(Origin.x, v);
    // Must come before the redraw, or the bitmap would be painted from the cache at its old place.
    InvalidateCache();
    RedrawCanvas();
    SendToWindow(UM_REFRESH);
    SendToWindow(UM_REPAINTRULERS);
}

void CharEditView::CanvasHScroll(owl::Message& msg) {
    ScrollBy(true, LOWORD(msg.WParam), static_cast<int16_t>(LOWORD(msg.LParam)));
    msg.Result = 0;
}

void CharEditView::CanvasVScroll(owl::Message& msg) {
    ScrollBy(false, LOWORD(msg.WParam), static_cast<int16_t>(LOWORD(msg.LParam)));
    msg.Result = 0;
}

// Three lines a notch, sideways with Shift; also when the layout hides the
// scroll bars.
void CharEditView::CanvasMouseWheel(owl::Message& msg) {
    auto wp = static_cast<uintptr_t>(msg.WParam);
    // The delta is signed and 120 is one notch: -240 gives -2 and thus six lines down. The
    // division drops what is less than a whole notch.
    int notches = static_cast<int16_t>(HIWORD(wp)) / 120;
    bool sideways = (LOWORD(wp) & MK_SHIFT) != 0;
    for (int i = 0; i < 3 * std::abs(notches); ++i)
        ScrollBy(sideways, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    msg.Result = 0;
}

void CharEditView::CanvasSize(owl::Message& msg) {
    // The cache bitmap has the size of the client area, so a resize makes it unusable even though
    // zoom and origin stay.
    InvalidateCache();
    DefaultProcessing(msg);
}

void CharEditView::CanvasEraseBackground(owl::Message& msg) {
    msg.Result = 1; // the paint covers everything
}

// ---------------------------------------------------------------------------
// Keys

void CharEditView::CanvasKeyDown(owl::Message& msg) {
    msg.Result = 0;
    struct KeyScroll {
        UINT key;
        bool horizontal;
        int code;
    };
    static const KeyScroll KEYS[] = {
        {VK_PRIOR, false, SB_PAGEUP}, {VK_NEXT, false, SB_PAGEDOWN}, {VK_HOME, true, SB_PAGEUP},
        {VK_END, true, SB_PAGEDOWN},  {VK_LEFT, true, SB_LINEUP},    {VK_RIGHT, true, SB_LINEDOWN},
        {VK_UP, false, SB_LINEUP},    {VK_DOWN, false, SB_LINEDOWN},
    };
    // Shift alone is kept from the parent, here and at key-up, since in the view it only modifies
    // a mouse action.
    if (msg.WParam == VK_SHIFT)
        return;
    for (const KeyScroll& k : KEYS)
        if (msg.WParam == k.key) {
            ScrollBy(k.horizontal, k.code, 0);
            return;
        }
    // Keys that do not scroll belong to the parent, whose answer becomes the answer of this
    // message.
    msg.Result = SendToWindow(msg.Msg, msg.WParam, msg.LParam);
}

void CharEditView::CanvasKeyUp(owl::Message& msg) {
    msg.Result = 0;
    if (msg.WParam != VK_SHIFT)
        msg.Result = SendToWindow(msg.Msg, msg.WParam, msg.LParam);
}

// ---------------------------------------------------------------------------
// Mouse

void CharEditView::SnappedPress(const owl::Message& msg) {
    POINT p = PointFromLParam(msg.LParam);
    PressPoint = DeviceToFont(p.x, p.y);
    // Snapping changes the stored point in place. Only tool presses come through here; the
    // magnifier and the pan need the exact point under the mouse.
    SnapToGrid(PressPoint.x, PressPoint.y);
}

void CharEditView::CanvasMouseMove(owl::Message& msg) {
    msg.Result = 0;
    WPARAM w = msg.WParam;
    LPARAM l = msg.LParam;
    struct MoveMessage {
        int tool;
        UINT message;
    };
    static const MoveMessage MOVES[] = {
        {TOOL_LINES, UM_LINESMOVE},     {TOOL_KNIFE, UM_KNIFEMOVE},   {TOOL_RECTANGLE, UM_RECTMOVE},
        {TOOL_ELLIPSE, UM_ELLIPSEMOVE}, {TOOL_HGUIDE, UM_HGUIDEMOVE}, {TOOL_VGUIDE, UM_VGUIDEMOVE},
        {TOOL_HSTEM, UM_HSTEMMOVE},     {TOOL_VSTEM, UM_VSTEMMOVE},
    };
    // An armed tool takes the move and returns, so selection and panning below never see it. The
    // freehand tool sends two messages, with the mark before the sample.
    if (EditTool.Armed(TOOL_FREEHAND)) {
        SendToWindow(UM_FREEHANDMARK, w, l);
        SendToWindow(UM_FREEHANDSAMPLE, w, l);
        return;
    }
    if (EditTool.Armed(TOOL_FLIP)) {
        SendToWindow((w & MK_LBUTTON) ? UM_FLIPDRAG : UM_TOOLHOVER, w, l);
        return;
    }
    if (EditTool.AnyOf({TOOL_DIVIDE, TOOL_PURGE, TOOL_STARTNODE})) {
        SendToWindow(UM_TOOLHOVER, w, l);
        return;
    }
    for (const MoveMessage& m : MOVES)
        if (EditTool.Armed(m.tool)) {
            SendToWindow(m.message, w, l);
            return;
        }
    if (EditTool.Armed(TOOL_MAGNIFIER)) {
        if (w & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
            // The band runs from the press to the current point, in font units, and ShowRubberBand
            // erases the previous one itself. A move with no button down removes it.
            if (!Record->DragPending) {
                POINT p = PointFromLParam(l);
                PointI16 f = DeviceToFont(p.x, p.y);
                MagnifierRect = BoxI16{PressPoint.x, PressPoint.y, f.x, f.y};
                ShowRubberBand(PressPoint.x, PressPoint.y, f.x, f.y);
            }
        } else {
            HideRubberBand();
        }
        return;
    }
    SendToWindow(UM_VIEWDRAG, w, l);
    if (Panning) {
        // With Shift the background and the glyph move apart, so shifting one finished picture
        // cannot show it and a full step is needed. Without Shift the snapshot is shifted at once
        // and the full step waits until no more moves are queued. A queued button release skips
        // both, as EndPan draws the final state.
        if (w & MK_SHIFT) {
            PanStep(msg);
        } else if (!QueuedFor(Handle(), WM_RBUTTONUP)) {
            POINT p = PointFromLParam(l);
            BlitPanSnapshot(p.x, p.y);
            if (!QueuedFor(Handle(), WM_MOUSEMOVE))
                PanStep(msg);
        }
    }
}

void CharEditView::MagnifierPress(const owl::Message& msg) {
    // The owner is set before the feedback is erased, and the block gives the DC back before
    // DeviceToFont opens one of its own.
    Feedback.SetFeedbackOwner(Record);
    {
        ViewDC dc(*this);
        Feedback.HideFeedback(dc);
    }
    Feedback.ClearFeedback();
    POINT p = PointFromLParam(msg.LParam);
    PressPoint = DeviceToFont(p.x, p.y);
}

void CharEditView::MagnifierRelease(const owl::Message& msg) {
    ShowArrowCursor();
    ClipCursor(nullptr);
    ReleaseCapture();
    POINT p = PointFromLParam(msg.LParam);
    RECT rc = ClientRect(Handle());
    // A release outside the client area cancels the zoom: the band is erased further down and the
    // tool is disarmed without a change of view.
    if (p.x > 0 && p.y > 0 && p.x < rc.right && p.y < rc.bottom) {
        // The point must be converted while the old zoom and origin hold, because ZoomToRectangle
        // changes both.
        PointI16 f = DeviceToFont(p.x, p.y);
        {
            WindowDC dc(Handle());
            SetGlyphMapping(*Record, dc);
            ZoomToRectangle(dc, (msg.WParam & MK_SHIFT) != 0, PressPoint.x, PressPoint.y, f.x, f.y);
        }
        // The band was drawn at the old zoom: forget it rather than erase it.
        BandShown = 0;
        InvalidateCache();
        RedrawCanvas();
        SendToWindow(UM_VIEWRELEASE, msg.WParam, msg.LParam);
    }
    HideRubberBand();
    EditTool.Clear(TOOL_MAGNIFIER);
    SendToWindow(UM_REPAINTRULERS);
}

void CharEditView::CanvasLButtonDown(owl::Message& msg) {
    msg.Result = 0;
    WPARAM w = msg.WParam;
    LPARAM l = msg.LParam;
    if (EditTool.AnyOf({TOOL_DIVIDE, TOOL_PURGE, TOOL_STARTNODE})) {
        if (EditTool.Armed(TOOL_DIVIDE))
            SendToWindow(UM_DIVIDECLICK, w, l);
        if (EditTool.Armed(TOOL_PURGE))
            SendToWindow(UM_PURGECLICK, w, l);
        if (EditTool.Armed(TOOL_STARTNODE))
            SendToWindow(UM_STARTNODECLICK, w, l);
        // With Ctrl held the tool stays armed for further clicks; the release handler makes the
        // same test before it disarms it.
        if (!(w & MK_CONTROL)) {
            ClipCursor(nullptr);
            ShowArrowCursor();
        }
    } else if (EditTool.AnyOf({TOOL_LINES, TOOL_KNIFE})) {
        // Lines and knife only note where the press was. Their points and cuts are sent at the
        // release.
        SnappedPress(msg);
    } else if (EditTool.Armed(TOOL_FLIP)) {
        SnappedPress(msg);
        SendToWindow(UM_FLIPPRESS, w, l);
    } else if (EditTool.Armed(TOOL_FREEHAND)) {
        SnappedPress(msg);
        SendToWindow(UM_FREEHANDMARK, w, l);
        SendToWindow(UM_FREEHANDSAMPLE, w, l);
    } else if (EditTool.AnyOf({TOOL_RECTANGLE, TOOL_ELLIPSE})) {
        SnappedPress(msg);
    } else if (EditTool.AnyOf({TOOL_HGUIDE, TOOL_VGUIDE, TOOL_HSTEM, TOOL_VSTEM})) {
        // The placement happens at the release; a select press here would
        // start a node drag that no release ever ends.
        SnappedPress(msg);
    } else if (EditTool.Armed(TOOL_MAGNIFIER)) {
        MagnifierPress(msg);
    } else {
        // Selection needs the outline with its nodes, so a filled glyph is switched back before
        // the press is passed on.
        if (FillDisplay)
            ClearFillDisplay();
        SendToWindow(UM_VIEWPRESS, w, l);
    }
}

void CharEditView::CanvasLButtonUp(owl::Message& msg) {
    msg.Result = 0;
    WPARAM w = msg.WParam;
    LPARAM l = msg.LParam;
    struct Finish {
        int tool;
        UINT last, end;
    };
    // The first message carries the release point and the second closes the tool. A second message
    // of 0 means that placing the item already completes it.
    static const Finish FINISHES[] = {
        {TOOL_FREEHAND, UM_FREEHANDSAMPLE, UM_FREEHANDEND},
        {TOOL_KNIFE, UM_KNIFECUT, UM_KNIFEEND},
        {TOOL_RECTANGLE, UM_RECTPLACE, UM_RECTEND},
        {TOOL_ELLIPSE, UM_ELLIPSEPLACE, UM_ELLIPSEEND},
        {TOOL_HGUIDE, UM_HGUIDEPLACE, 0},
        {TOOL_VGUIDE, UM_VGUIDEPLACE, 0},
        {TOOL_HSTEM, UM_HSTEMPLACE, 0},
        {TOOL_VSTEM, UM_VSTEMPLACE, 0},
    };
    if (EditTool.AnyOf({TOOL_DIVIDE, TOOL_PURGE, TOOL_STARTNODE})) {
        if (!(w & MK_CONTROL)) {
            ClipCursor(nullptr);
            EndTools({TOOL_DIVIDE, TOOL_PURGE, TOOL_STARTNODE});
        }
        return;
    }
    // The lines tool stays armed after a release, so that each click adds a point until something
    // else ends it.
    if (EditTool.Armed(TOOL_LINES)) {
        SendToWindow(UM_LINESPOINT, w, l);
        return;
    }
    if (EditTool.Armed(TOOL_FLIP)) {
        SendToWindow(UM_FLIPRELEASE, w, l);
        return;
    }
    for (const Finish& f : FINISHES)
        if (EditTool.Armed(f.tool)) {
            // Disarmed first, so that the handlers run with the capture released and may arm a
            // tool of their own without it being cleared afterwards.
            EndTools({f.tool});
            SendToWindow(f.last, w, l);
            if (f.end)
                SendToWindow(f.end, w, l);
            return;
        }
    if (EditTool.Armed(TOOL_MAGNIFIER)) {
        MagnifierRelease(msg);
        return;
    }
    SendToWindow(UM_VIEWRELEASE, w, l);
    Panning = 0;
}

void CharEditView::CanvasRButtonDown(owl::Message& msg) {
    msg.Result = 0;
    for (const ToolEnd& e : DrawingToolEnds())
        if (EditTool.Armed(e.Tool)) {
            EndTools({e.Tool});
            SendToWindow(e.Message, msg.WParam, msg.LParam);
            return;
        }
    // A right click cancels a guide or stem that was not placed yet. Nothing was added to the
    // glyph, so it is enough to erase the feedback, and the parent is not told.
    if (EditTool.AnyOf({TOOL_HGUIDE, TOOL_VGUIDE, TOOL_HSTEM, TOOL_VSTEM})) {
        EndTools({TOOL_HGUIDE, TOOL_VGUIDE, TOOL_HSTEM, TOOL_VSTEM});
        {
            ViewDC dc(*this);
            Feedback.HideFeedback(dc);
        }
        Feedback.ClearFeedback();
        return;
    }
    if (msg.WParam & MK_CONTROL) {
        // Arming comes first, because the left-button handler chooses its action by the armed tool
        // and so reaches MagnifierPress. The middle button works the same way.
        EnterMagnifierTool(msg.WParam, msg.LParam);
        CanvasLButtonDown(msg);
        return;
    }
    BeginPan(msg);
}

void CharEditView::CanvasRButtonUp(owl::Message& msg) {
    msg.Result = 0;
    if (msg.WParam & MK_CONTROL)
        CanvasLButtonUp(msg);
    else
        EndPan(msg);
}

void CharEditView::CanvasMButtonDown(owl::Message& msg) {
    EnterMagnifierTool(msg.WParam, msg.LParam);
    CanvasLButtonDown(msg);
}

void CharEditView::CanvasMButtonUp(owl::Message& msg) {
    CanvasLButtonUp(msg);
}

// ---------------------------------------------------------------------------
// Panning

static const char* PanCursor(const BackgroundLayer& layer, bool shift) {
    return (shift && (layer.ShowTemplate || layer.ShowBitmap)) ? "CUR_HAND_BKGRD" : "CUR_HAND";
}

void CharEditView::TakePanSnapshot() {
    if (PanSnapshot)
        DeleteObject(PanSnapshot);
    PanSnapshot = 0;
    RECT rc = ClientRect(Handle());
    if (rc.right <= 0 || rc.bottom <= 0)
        return;
    ViewDC dc(*this);
    // The bitmap is made to match the window's DC. A fresh memory DC holds a monochrome bitmap,
    // and one made to match that would lose the colours.
    PanSnapshot = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    if (!PanSnapshot)
        return;
    MemoryDC mem(dc);
    HGDIOBJ old = SelectObject(mem, PanSnapshot);
    UsePalette(mem);
    // The memory DC starts with a plain pixel mapping, so it needs the glyph mapping of its own
    // before the usual drawing steps can be used on it.
    SetGlyphMapping(*Record, mem);
    DrawCanvasBackground(mem);
    DrawGlyph(mem);
    SelectObject(mem, old);
}

void CharEditView::BeginPan(const owl::Message& msg) {
    EditTool.Clear(TOOL_MAGNIFIER);
    Panning = 1;
    PanStart = PointFromLParam(msg.LParam);
    SetNamedCursor(PanCursor(*Layer, (msg.WParam & MK_SHIFT) != 0));
    {
        ViewDC dc(*this);
        // The feedback has to go before the snapshot is taken, or it would be part of the picture
        // that the pan shifts about.
        Feedback.HideFeedback(dc);
    }
    Feedback.ClearFeedback();
    PanPoint = PanStart;
    TakePanSnapshot();
    PressPoint = DeviceToFont(PanStart.x, PanStart.y);
    PanMoved = 0;
    SetCapture(Handle());
}

void CharEditView::BlitPanSnapshot(int x, int y) {
    if (!PanSnapshot)
        return;
    // PanPoint is the mouse position the snapshot was drawn for, so the shift counts from there
    // and not from the start of the pan.
    int dx = x - PanPoint.x, dy = y - PanPoint.y;
    RECT rc = ClientRect(Handle());
    WindowDC dc(Handle());
    UsePalette(dc);
    HBRUSH area = AreaFill();
    // The strip the picture moves away from is painted with the area colour. In a client 400 wide,
    // a shift of 30 uncovers x 0 to 30 and one of -30 uncovers 370 to 400; a shift of 0 gives an
    // empty strip.
    RECT strip = dx > 0 ? RECT{0, 0, dx, rc.bottom} : RECT{rc.right + dx, 0, rc.right, rc.bottom};
    FillRect(dc, &strip, area);
    strip = dy > 0 ? RECT{0, 0, rc.right, dy} : RECT{0, rc.bottom + dy, rc.right, rc.bottom};
    FillRect(dc, &strip, area);
    MemoryDC mem(dc);
    HGDIOBJ old = SelectObject(mem, PanSnapshot);
    BitBlt(dc, dx, dy, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
}

// The pan's shift in eighths from its start to `p`.
static POINT PanShift(CharEditView& view, POINT start, POINT p) {
    view.SyncViewState();
    WindowDC dc(view.Handle());
    SetGlyphMapping(*view.Record, dc);
    // Start minus end, so that the picture follows the hand: a drag to the right lowers the
    // origin's x. Only differences are used, so the origin in force cancels out.
    return POINT{DeviceToLogicalX(dc, start.x) - DeviceToLogicalX(dc, p.x),
                 DeviceToLogicalY(dc, start.y) - DeviceToLogicalY(dc, p.y)};
}

static void MoveOffset(int16_t& v, int d) {
    v = static_cast<int16_t>(std::clamp(v + d, -OFFSET_LIMIT, OFFSET_LIMIT));
}

// Shift-panning moves a shown template and a shown bitmap with the pan (d in
// eighths), so on the screen they keep their place while the glyph moves.
static void ShiftShownOffsets(BackgroundLayer& L, POINT d) {
    if (L.ShowTemplate) {
        // Offsets are whole units, so 20 eighths move them by 2 and the rest is dropped. The loss
        // does not add up over a pan, because PanStep starts from the original offsets each time.
        MoveOffset(L.TemplateOffsetX, d.x / 8);
        MoveOffset(L.TemplateOffsetY, d.y / 8);
    }
    if (L.ShowBitmap) {
        MoveOffset(L.BitmapOffsetX, d.x / 8);
        MoveOffset(L.BitmapOffsetY, d.y / 8);
    }
}

void CharEditView::PanStep(const owl::Message& msg) {
    if (QueuedFor(Handle(), WM_MOUSEMOVE))
        return;
    POINT p = PointFromLParam(msg.LParam);
    POINT d = PanShift(*this, PanStart, p);
    // The step is a trial. Since the shift is measured from PanStart, origin and offsets are
    // changed, drawn, and put back below; otherwise the next step would add its whole distance on
    // top of this one. EndPan applies the final shift for good.
    POINT keepOrigin = Origin;
    BackgroundLayer& L = *Layer;
    int16_t keep[4] = {L.TemplateOffsetX, L.TemplateOffsetY, L.BitmapOffsetX, L.BitmapOffsetY};
    SetOrigin(Origin.x + d.x, Origin.y + d.y);
    InvalidateCache();
    bool shift = (msg.WParam & MK_SHIFT) != 0;
    if (shift)
        ShiftShownOffsets(L, d);
    RedrawCanvas();
    SendToWindow(UM_REPAINTRULERS);
    UpdateScrollBars();
    // The picture just drawn is what the next moves shift.
    TakePanSnapshot();
    Origin = keepOrigin;
    L.TemplateOffsetX = keep[0];
    L.TemplateOffsetY = keep[1];
    L.BitmapOffsetX = keep[2];
    L.BitmapOffsetY = keep[3];
    SetNamedCursor(PanCursor(L, shift));
    PanMoved = 1;
    // Records which mouse position the new snapshot belongs to, for BlitPanSnapshot and for the
    // comparison in EndPan.
    PanPoint = p;
}

void CharEditView::EndPan(const owl::Message& msg) {
    ShowArrowCursor();
    ClipCursor(nullptr);
    ReleaseCapture();
    // A release without a pan still frees the cursor and the capture, but must not move the
    // origin.
    if (!Panning)
        return;
    POINT p = PointFromLParam(msg.LParam);
    POINT d = PanShift(*this, PanStart, p);
    SetOrigin(Origin.x + d.x, Origin.y + d.y);
    BackgroundLayer& L = *Layer;
    if (msg.WParam & MK_SHIFT)
        ShiftShownOffsets(L, d);
    InvalidateCache();
    // If the last step already drew the picture for this very point, the screen is right and only
    // the bitmap cache, just marked stale, is built again.
    if (PanMoved && p.x == PanPoint.x && p.y == PanPoint.y) {
        ViewDC dc(*this);
        RefreshBitmapCache(dc);
    } else {
        // The last step drew the picture at another point (or none was drawn).
        RedrawCanvas();
    }
    if (PanSnapshot)
        DeleteObject(PanSnapshot);
    PanSnapshot = 0;
    SendToWindow(UM_REFRESH);
    SendToWindow(UM_REPAINTRULERS);
    Panning = 0;
}
