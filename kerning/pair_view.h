// The two views of the kerning window and the splitter between them: the
// current pair drawn large with its amount (a right drag changes it), the
// sample text drawn with the font's kern pairs (a drag out of it picks a
// pair), and a thin scroll bar whose moves become split positions.
#pragma once

#include "font/outline_buffer.h"
#include "platform/owl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GlyphRenderer;
class Type1Font;
struct EditRecord;

// The width a glyph the font lacks takes in both views.
constexpr int KERN_MISSING_GLYPH_WIDTH = 300;
// A drag of this many pixels or more to either side changes nothing.
constexpr int KERN_DRAG_LIMIT = 300;
constexpr int KERN_DRAG_FACTOR = 4;
constexpr int KERN_SAMPLE_MAX = 255;
constexpr int KERN_SPLIT_BAR_ID = 10508;

class KernPairView : public owl::Window {
  public:
    KernPairView(owl::Window* parent, Type1Font& font, GlyphRenderer& renderer);

    const char* ClassName() override { return "SV_KernPairWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    virtual void EraseView(HDC dc, const RECT& rect);
    virtual void ClearView();
    // Draws the current pair into any device context; `window` gives the
    // client rectangle and whether it is minimized.
    virtual void DrawPair(HDC dc, HWND window);
    virtual void DrawPairBuffered(HDC dc, HWND window);
    virtual void RedrawPair();
    virtual void RedrawPairBuffered();

    OWL_DECLARE_RESPONSE_TABLE()
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMLButtonDblClk(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
    void WMRButtonUp(owl::Message& msg);
    void WMMouseMove(owl::Message& msg);

  protected:
    EditRecord& Record() const;
    // The amount as drawn: CurrentKernAmount scaled by the font matrix.
    int ScaledAmount() const;
    void DrawUnderline(HDC dc, int right) const;
    void DrawOutline(HDC dc, const OutlineBuffer& buffer) const;
    // The two extents of the views' mapping, origin left to the caller.
    static void SetViewMapping(HDC dc, const RECT& client);
    HWND KernWindow() const;

    Type1Font& Font;
    GlyphRenderer& Renderer;
    bool RightDrag = false;
    int16_t DragStartX = 0;
    int16_t DragStartY = 0;
};

class SampleTextView : public KernPairView {
  public:
    SampleTextView(owl::Window* parent, Type1Font& font, GlyphRenderer& renderer);

    const char* ClassName() override { return "SV_TestWindow"; }
    void DrawPair(HDC dc, HWND window) override { DrawSampleText(dc, window); }
    virtual void DrawSampleText(HDC dc, HWND window);
    // `text` is UTF-8; a character the font cannot name is left out.
    virtual void SetSampleText(const std::string& text);
    // The height that shows the text of `totalWidth` font units whole at
    // the view's width; -1 for an empty text.
    virtual int NeededHeight(int32_t totalWidth) const;

    int32_t TotalWidth() const { return Width; }
    int GlyphCount() const { return static_cast<int>(Buffers.size()); }
    const OutlineBuffer& GlyphAt(int i) const { return *Buffers[i]; }
    const std::vector<int32_t>& Centres() const { return GlyphCentres; }

    OWL_DECLARE_RESPONSE_TABLE()
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMLButtonDblClk(owl::Message& msg);
    void WMMouseMove(owl::Message& msg);

  private:
    struct SampleGlyph : OutlineBuffer {
        uint8_t Code = 0;
    };
    std::vector<std::unique_ptr<SampleGlyph>> Buffers;
    std::string Text;
    int32_t Width = 0;
    std::vector<int32_t> GlyphCentres;
    int16_t PressX = 0;
};

class KernSplitBar : public owl::ScrollBar {
  public:
    KernSplitBar(owl::Window* parent, int x, int y, int w, int h);
    void SetPosition(int position) override { owl::ScrollBar::SetPosition(position); }

    OWL_DECLARE_RESPONSE_TABLE()
    void SBLineUp(owl::Message& msg);
    void SBLineDown(owl::Message& msg);
    void SBPageUp(owl::Message& msg);
    void SBPageDown(owl::Message& msg);
    void SBThumbPosition(owl::Message& msg);
    void SBThumbTrack(owl::Message& msg);

  private:
    void Tell(UINT message);
};
