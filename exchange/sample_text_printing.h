// The print engine of the sample text: one line of glyphs rendered from the
// font's charstrings, with the font's kern pairs (and the kerning window's
// unsaved pair), guide lines, advance marks and a legend. It shares the
// character engine's printer, mapping scheme, printing box and job frame.
#pragma once

#include "exchange/char_printing.h"

#include <array>

constexpr int SAMPLE_TEXT_LIMIT = 255;

class SampleTextPrinter : public CharPrinter {
  public:
    SampleTextPrinter(EditRecord& record, Type1Font& font, const std::string& text,
                      Settings& settings, owl::Window* parent);
    ~SampleTextPrinter() override;

    int SetPrintPreviewMapping(HDC dc, HWND pane) override;
    int SetPrinterMapping(HDC dc) override;
    int OpenPrintingDialog() override;
    void DrawLegend(HDC dc) override;
    void MakeJobTitle(std::string& text) override;
    int DrawPrintPreview(HDC dc, HWND pane) override;
    int RunPrintJob(int reserved) override;

    virtual void LayoutSampleText(const std::string& text);
    virtual void DrawTextGuidelinesPreview(HDC dc, HWND pane);
    virtual void DrawTextGuidelines(HDC dc);
    virtual void DrawAdvanceMarks(HDC dc, int arm, int advance, int kern);

    std::string Text; // as the program holds it (UTF-8)
    // The text's characters as the font's codes (Windows-1252), and per
    // glyph the code of its name in the font's encoding (for kerning).
    std::string Codes;
    std::array<int, SAMPLE_TEXT_LIMIT + 1> GlyphCodes{};
    // Buffer i (1..count) holds the glyph of character i, in font units.
    std::array<std::unique_ptr<OutlineBuffer>, SAMPLE_TEXT_LIMIT + 1> GlyphBuffers;
    int16_t BufferCount = 0;
    int32_t TotalAdvance = 0;

    // The kern amount after glyph i (1-based; 0 after the last).
    int KernAfter(int i) const;
    // Where the text starts in the area's logical units.
    int StartOffset(HDC dc, int areaWidth) const;

  protected:
    int SizeMode() const override;

  private:
    void TextMapping(HDC dc, int w, int h);
    void DrawPage(HDC dc, int areaWidth, HWND pane);
    void GuideLines(HDC dc, int areaWidth);
};
