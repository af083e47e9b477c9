// The glyph renderer: interprets a Type 1 charstring (following subroutines,
// seac composites, Flex and the blend othersubrs, ignoring hints) and
// flattens the glyph into an OutlineBuffer of closed contours, in font
// units or eighths, through the font matrix when it is not the standard one.
#pragma once

#include "common/edit_record.h"
#include "font/charstring_decoder.h"
#include "font/outline_buffer.h"

#include <cstdint>
#include <string>

class Type1Font;

constexpr int RENDER_DEFAULT_FLATNESS = 10; // font units
constexpr int FLATTEN_MIN_LEVEL = 3;
constexpr int FLATTEN_MAX_LEVEL = 20;
constexpr int BLEND_MASTER_COUNT = 8;
// The glyph needs more than OUTLINE_MAX_POINTS points or OUTLINE_MAX_CONTOURS
// contours; the buffer holds the contours closed before the limit.
constexpr int RENDER_ERROR_BUFFER_FULL = -21;

// The last seac the renderer met (never cleared by it; the AFM metrics pass
// clears them before each glyph).
extern std::string LastSeacBaseName;
extern std::string LastSeacAccentName;
extern int16_t LastSeacAccentX;
extern int16_t LastSeacAccentY;

class GlyphRenderer : public CharstringInterpreter {
  public:
    // InitGlyphRenderer: the record whose font matrix applies and the font
    // that supplies glyphs and subroutines.
    GlyphRenderer(EditRecord& owner, Type1Font& font);
    ~GlyphRenderer() override = default;

    // Renders the glyph named by the buffer's BufferGlyphName. 0; -1 when
    // the font has no such glyph (no contours, AdvanceWidth -1); a
    // CS_ERROR_* code or RENDER_ERROR_BUFFER_FULL when the charstring is
    // broken or too large (the contours closed before the fault stay).
    // Flatness 0 means 10; eighths counts only when it is 1.
    virtual int RenderGlyph(EditRecord& record, OutlineBuffer& buffer, int flatness,
                            uint8_t eighths);
    // Renders a given program; 0 or an error as above.
    virtual int RenderProgram(EditRecord& record, OutlineBuffer& buffer, int flatness,
                              uint8_t eighths, const GlyphProgram& program);
    // Renders the record's command list as storing it would write it:
    // every command encodes itself into a program that is then rendered.
    // RenderProgram's result, or -1 when the list does not fit one
    // charstring.
    virtual int RenderCommandList(EditRecord& record, OutlineBuffer& buffer, int flatness,
                                  uint8_t eighths);

    // When set, every point the renderer makes (the first OUTLINE_MAX_POINTS)
    // widens this box, before the font matrix; not owned.
    RenderedBox* Box = nullptr;
    // Measuring only: each curve gives its end point and the points where x
    // or y turns instead of its flattening, so the box is the curve's own
    // and far fewer points are made.
    bool ExtremaOnly = false;

  protected:
    const GlyphProgram* Subroutine(int number) override;
    bool EnterSubroutine(int number) override;
    Step Operator(int op) override;

    void DoMoveTo(double dx, double dy);
    void DoLineTo(double dx, double dy);
    void FinishFlex();
    void CloseContour();
    void FlattenCurve(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
    void ApplyFontMatrixToOutline();

  private:
    int Render(EditRecord& record, OutlineBuffer& buffer, int flatness, uint8_t eighths,
               const GlyphProgram* program);
    void Begin(EditRecord& record, OutlineBuffer& buffer, int flatness, uint8_t eighths);
    void Seac();
    void Blend();
    // Adds a point given in font units (exact), converted to the output units.
    bool AddOutlinePoint(double x, double y);
    bool AddConverted(int32_t x, int32_t y);
    // Starts the open contour's points before its first segment.
    bool StartSegment();
    void Subdivide(const int32_t q[8], int level);
    void AddCurveExtrema(const double x[4], const double y[4]);
    void Overflow();

    EditRecord* Record;
    Type1Font& Font;
    OutlineBuffer* Target = nullptr;
    int Flatness = RENDER_DEFAULT_FLATNESS;
    bool Eighths = false;
    int32_t Tolerance = 0; // flatness in subdivision units
    int OutputShift = 0;   // subdivision units to output units
    int16_t Width = 0;
    double OriginX = 0, OriginY = 0; // side-bearing point; a seac accent's origin
    double CurrentX = 0, CurrentY = 0;
    double ContourStartX = 0, ContourStartY = 0;
    bool ContourOpen = false;
    bool StartPending = false; // the contour's moveto point is not written yet
    int ContourPoints = 0;
    bool HaveLast = false;
    int32_t LastX = 0, LastY = 0; // the last point written, in output units
    bool InSeac = false;
    bool AccentPending = false;
    bool Full = false;
};
