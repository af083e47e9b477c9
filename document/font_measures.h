// What the font-wide computations leave for the Font Box dialog: the box
// over every glyph and the measured guide heights and widths.
#pragma once

#include "font/outline_buffer.h"

#include <cstdint>
#include <functional>
#include <string>

struct EditRecord;
class GlyphRenderer;

// The box over every glyph in 1/8 units (empty sides as RenderedBox starts).
extern RenderedBox CalculatedFontBox;

// Guide heights in 1/8 units, then the widths in font units.
struct GuideMeasures {
    int32_t Ascender = 0;
    int32_t CapHeight = 0;
    int32_t XHeight = 0;
    int32_t Unused = 0;
    int32_t Descender = 0;
    int32_t MaxWidth = 0;
    int32_t AvgWidth = 0;
};
extern GuideMeasures CalculatedGuides;

// The box of the font when no glyph draws anything, in 1/8 units.
constexpr int32_t DEFAULT_BOX_LEFT = -800;
constexpr int32_t DEFAULT_BOX_RIGHT = 8000;
constexpr int32_t DEFAULT_BOX_TOP = 7200;
constexpr int32_t DEFAULT_BOX_BOTTOM = -2400;

// Widens `box` (1/8 units) by the named glyph as the renderer draws it for
// the record: by its curves' extrema under the standard matrix, else by
// its flattened, transformed points.
void MeasureGlyphBox(EditRecord& record, GlyphRenderer& renderer, OutlineBuffer& buffer,
                     const std::string& name, RenderedBox& box);

// Run by LoadGlyphForMeasure while the glyph is loaded.
using MeasureProcedure = std::function<void()>;
