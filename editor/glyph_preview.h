// Small child windows of dialogs that show glyphs of a font, filled, straight
// from its charstrings: one glyph, a kern pair, or a short sample text. Each
// renders into buffers of its own and repaints from them; none ever touches
// the outline a character window is editing.
#pragma once

#include "font/outline_buffer.h"
#include "outline/glyph_renderer.h"
#include "platform/owl.h"

#include <array>
#include <memory>
#include <string>

struct EditRecord;
class GlyphProgram;
class Type1Font;

constexpr int PREVIEW_FLATNESS = 10;
constexpr int SAMPLE_TEXT_FLATNESS = 50;
constexpr int SAMPLE_TEXT_MAX_CHARS = 20;

class GlyphPreview : public owl::Window {
  public:
    // The record and font belong to the caller and must outlive the preview.
    GlyphPreview(EditRecord* record, Type1Font* font, owl::Window* parent, const char* title = "");
    ~GlyphPreview() override;

    const char* ClassName() override { return "SV_PreviewWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    // Moves and sizes the window to a rectangle in the parent dialog's units. 0.
    virtual int PlacePreview(int x, int y, int width, int height);
    virtual void PaintPreviewBackground(HDC dc);
    // Font units, y up; logical (300, 350) at the client centre and 650
    // units from there to the nearer edge.
    virtual void SetGlyphPreviewMapping(HDC dc);
    // Renders and shows the named glyph (blanks around it trimmed); an empty
    // name or a glyph the font lacks leaves the background alone.
    virtual void ShowGlyph(const std::string& name);
    virtual void DrawPreviewGlyph(HDC dc);
    // Renders the given program under the current glyph name and shows it.
    virtual void RedrawGlyph(const GlyphProgram& program);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
    OutlineBuffer Buffer;
    std::unique_ptr<GlyphRenderer> Renderer;
    std::string GlyphName;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMLButtonDblClk(owl::Message& msg);
    void WMEraseBkgnd(owl::Message& msg);

  protected:
    // One PolyPolygon of the buffer's contours with the fill brush and pen,
    // winding rule; nothing for a buffer without contours.
    void FillOutline(HDC dc, const OutlineBuffer& buffer);
    // A DC of the window with AppPalette selected, released after `draw`.
    template <class Draw> void WithOwnDC(Draw draw);
    // The buffer's glyph under `name` rendered; true when it rendered.
    bool RenderInto(OutlineBuffer& buffer, const std::string& name, int flatness);
};

// Two glyphs set as a kern pair: the left glyph's advance point at the
// centre, the right glyph's origin the kern value beyond it.
class KernPairPreview : public GlyphPreview {
  public:
    using GlyphPreview::GlyphPreview;

    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    // Both names trimmed; drawn only when both glyphs render.
    virtual void SetKernPair(const std::string& left, const std::string& right, int kern);
    virtual void DrawKernPair(HDC dc);

    OutlineBuffer LeftBuffer;
    OutlineBuffer RightBuffer;
    int16_t KernValue = 0;
    std::string LeftName;
    std::string RightName;
    bool PairRendered = false;
};

// A short sample text (at most 20 characters) set in the font, centred.
class SampleTextPreview : public GlyphPreview {
  public:
    using GlyphPreview::GlyphPreview;
    ~SampleTextPreview() override;

    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void PaintPreviewBackground(HDC dc) override;
    // Stores the text (UTF-8, each character taken as its Windows-1252 code
    // in the record's FontEncoding) and renders it; RedrawPreviewText shows it.
    virtual void SetPreviewText(const std::string& text);
    virtual void RedrawPreviewText();
    virtual void DrawPreviewText(HDC dc);
    // Empties the text (the buffers stay) and shows the background.
    virtual void ClearPreviewText();
    // Buffers allocated now (one per character of the text).
    int BufferCount() const { return AllocatedCount; }

    OWL_DECLARE_RESPONSE_TABLE()
    void WMLButtonDown(owl::Message& msg);

    std::string Text; // Windows-1252 codes
    int32_t TotalAdvance = 0;
    // Buffers 1..20 (entry 0 unused), one per character.
    std::array<std::unique_ptr<OutlineBuffer>, SAMPLE_TEXT_MAX_CHARS + 1> Buffers;
    int AllocatedCount = 0;
};
