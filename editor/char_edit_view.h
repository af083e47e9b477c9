// The character edit view: the canvas of a character window, in which one
// glyph is drawn (font box, background bitmap and template, the outline or
// the filled glyph, origin markers) and edited with the mouse. It owns the
// zoom and the visible part of the glyph plane, and turns mouse input into
// messages to its character window according to the armed edit tool.
#pragma once

#include "common/edit_record.h"
#include "editor/edit_tools.h"
#include "outline/glyph_geometry.h"
#include "platform/owl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class BackgroundLayer;
class GlyphRenderer;
class Type1Font;
struct OutlineBuffer;

// STANDARD_ZOOM (1.55) is shown as 100 %.
constexpr double MIN_ZOOM = 0.3875; // 25 %
constexpr double MAX_ZOOM = 24.8;   // 1600 %
extern const double ZOOM_STEP;      // the square root of 2

// The filled glyph's work buffers: points (slot 0 of each contour is the
// contour's closing point) and contours.
constexpr int FILL_MAX_POINTS = 8000;
constexpr int FILL_MAX_CONTOURS = 256;

// The range of the view's origin in 1/8 font units: the font box mapped
// through the font matrix with a margin around it, never less than the
// range a standard 1000-unit font needs and never beyond 16 bits.
struct OriginLimits {
    int32_t MinX = -2400, MaxX = 8000;
    int32_t MinY = -4000, MaxY = 12000;
};
OriginLimits ComputeOriginLimits(const EditRecord& record);

class CharEditView;
// Builds a view for the character window (its window is made by the
// parent's set-up or by Create).
CharEditView* InitCharEditView(EditRecord& record, Type1Font* font, owl::Window* parent,
                               const char* title = "");

class CharEditView : public owl::Window {
  public:
    // InitCharEditView: a visible bordered child with both scroll bars, no
    // tool armed, standard zoom, the filled display of the settings.
    CharEditView(EditRecord& record, Type1Font* font, owl::Window* parent, const char* title = "");
    // DoneCharEditView: the pan snapshot, the layer, the template buffers.
    ~CharEditView() override;

    EditRecord* Record;
    Type1Font* Font;
    EditToolFlags EditTool;
    uint8_t Panning = 0;
    POINT PanStart{};  // device point of the right press that began the pan
    BoxI16 BandRect{}; // x1, y1, x2, y2 in font units (left, top, right, bottom)
    uint8_t BandShown = 0;
    uint8_t PanMoved = 0; // a full redraw happened during the current pan
    double Zoom = STANDARD_ZOOM;
    POINT Origin{300, 400}; // 1/8 font units shown at the client centre (32 bits)
    uint8_t FillDisplay = 0;
    BoxI16 MagnifierRect{}; // press point and current point in font units
    POINT PanPoint{};       // device point of the last PanSnapshot
    PointI16 PressPoint;    // the last left press in font units
    std::unique_ptr<GlyphRenderer> Renderer;
    std::unique_ptr<OutlineBuffer> ViewOutline;
    std::unique_ptr<BackgroundLayer> Layer;
    HBITMAP PanSnapshot = 0;

    const char* ClassName() override { return "SV_DrawWindow"; }
    // The class library's class without double clicks and without erasing.
    void GetWindowClass(WNDCLASS& wc) override;
    // SetupCharEditView: the class library's set-up and the scroll ranges.
    void SetupWindow() override;
    // Paints the update area: background, then the filled glyph or the
    // outline with its origin markers.
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    // --- State and geometry ---------------------------------------------------
    // Origin := the record's font-box centre.
    void CentreOnFontBox();
    // Copies zoom, origin, fill display and this window into the record; every
    // drawing, hit test and point conversion calls it first.
    void SyncViewState();
    void RealizeViewPalette();
    // A device point of the view in font units (not snapped).
    PointI16 DeviceToFont(int x, int y);
    // Moves the origin, held within the limits of the font.
    void SetOrigin(int32_t x, int32_t y);

    // Zoom: 0 when something changed, -1 at the limit; they redraw nothing.
    int ZoomIn();
    int ZoomOut();
    int StandardZoom();
    int SetZoomPercent(int percent);
    int MagnifierFromMenu();
    // Zooms onto the rectangle (font units), redraws and repaints the rulers; 0.
    int ZoomToFit(int x1, int y1, int x2, int y2);
    // The common step of ZoomToFit and the magnifier; dc has the glyph mapping.
    void ZoomToRectangle(HDC dc, bool zoomOut, int x1, int y1, int x2, int y2);

    // Tool entry, each with the message that started it (its parameters go on
    // with the tool's begin message).
    void EnterTool(int tool, WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterMagnifierTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterDivideTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterPurgeTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterFlipTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterLinesTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterFreehandTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterStartNodeTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterKnifeTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterRectangleTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterEllipseTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterHGuideTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterVGuideTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterHStemTool(WPARAM wParam = 0, LPARAM lParam = 0);
    void EnterVStemTool(WPARAM wParam = 0, LPARAM lParam = 0);
    // Clears the flags, releases the capture and sets the arrow cursor.
    void EndTools(std::initializer_list<int> tools);
    // Ends whatever tool is armed: a drawing tool through its end message
    // (what it drew so far stays), any other by clearing its flag and its
    // feedback. Before another tool starts and before the character changes.
    void EndArmedTools();

    // Fill display: 0 when the state changed (and the view redrew), else -1.
    int SetFillDisplay();
    int ClearFillDisplay();
    // Switches the display; the new state (1 filled, 0 outline).
    int ToggleFillDisplay();

    // --- Drawing ----------------------------------------------------------------
    void RebuildCanvasItems();
    void RedrawCanvas();
    void OverdrawCanvas();
    void RedrawCanvasExtent();
    void ClearCanvas();
    // The filled glyph from the display list into dc, in dc's mapping.
    void DrawFilledGlyph(HDC dc);
    void DrawCanvasBackground(HDC dc);
    void DrawCanvasBackgroundIn(HDC dc, const RECT& deviceRect);
    void FillOutsideFontBox(HDC dc);
    void FillOutsideFontBoxIn(HDC dc, const RECT& logicalRect);
    void DrawFontBoxFrame(HDC dc);
    void DrawTemplateGlyph(HDC dc);
    void DrawBackgroundBitmap(HDC dc);
    void DrawBackgroundBitmapIn(HDC dc, const RECT& deviceRect);
    void RefreshBitmapCache(HDC dc);
    void DrawOriginMarkers(HDC dc);
    void UpdateScrollBars();
    void ClipCursorToCanvas();
    // The XOR rubber band between two corners in font units.
    void ShowRubberBand(int x1, int y1, int x2, int y2);
    void HideRubberBand();

    // The view's cursor of that resource name, loaded once; 0 when missing.
    HCURSOR CursorOf(const char* name);

    // The limits of Origin for the present font.
    OriginLimits Limits() const { return ComputeOriginLimits(*Record); }

    OWL_DECLARE_RESPONSE_TABLE()
    void CanvasKeyDown(owl::Message& msg);
    void CanvasKeyUp(owl::Message& msg);
    void CanvasMouseMove(owl::Message& msg);
    void CanvasLButtonDown(owl::Message& msg);
    void CanvasLButtonUp(owl::Message& msg);
    void CanvasRButtonDown(owl::Message& msg);
    void CanvasRButtonUp(owl::Message& msg);
    void CanvasMButtonDown(owl::Message& msg);
    void CanvasMButtonUp(owl::Message& msg);
    void CanvasSize(owl::Message& msg);
    void CanvasEraseBackground(owl::Message& msg);
    void CanvasHScroll(owl::Message& msg);
    void CanvasVScroll(owl::Message& msg);
    void CanvasMouseWheel(owl::Message& msg);

  private:
    LRESULT SendToWindow(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void DrawCommands(HDC dc);
    void DrawGlyph(HDC dc);
    bool RedrawIfFilled();
    void InvalidateCache();
    void ScrollBy(bool horizontal, int code, int position);
    void BeginPan(const owl::Message& msg);
    void PanStep(const owl::Message& msg);
    void BlitPanSnapshot(int x, int y);
    void EndPan(const owl::Message& msg);
    void TakePanSnapshot();
    void MagnifierPress(const owl::Message& msg);
    void MagnifierRelease(const owl::Message& msg);
    void SnappedPress(const owl::Message& msg);

    void SetNamedCursor(const char* name);

    std::map<std::string, HCURSOR> Cursors;
    // The "too many points" message was shown for this character.
    std::string FillWarnedFor;
    bool FillWarned = false;
};
