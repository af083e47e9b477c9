// Moving between a glyph's font units and what the user sees and clicks:
// the font-matrix mapping and its inverse, the pick test of a node, the
// nearest-point search on curves and lines, and the coordinate clamp of
// reshaped curves. Free functions over one EditRecord; no state.
#pragma once

#include "common/edit_record.h"

#include <cstdint>

// The zoom of the standard view.
constexpr double STANDARD_ZOOM = 1.55;

// A point in font units through the record's FontMatrix (MatrixPermille);
// unchanged for the standard matrix. Results beyond 16 bits saturate.
void ApplyFontMatrix(const EditRecord& record, int x, int y, int16_t& outX, int16_t& outY);
// The inverse mapping. A singular matrix (determinant 0) leaves the point
// as it is, so nothing ever divides by zero.
void ApplyInverseFontMatrix(const EditRecord& record, int x, int y, int16_t& outX, int16_t& outY);

// Whether the mouse point (px, py) picks the node (x, y), all in font units,
// at the record's HitTolerance (eighths) with the zoom slack of close views.
bool IsNearPoint(const EditRecord& record, int x, int y, int px, int py);

// Parameter t of the point of the Bezier P0..P3 nearest to the mouse (font
// units); true when it is close enough to count as a hit on the segment
// (the Full forms: close enough to insert a node there).
bool NearestParamOnCurve(const EditRecord& record, int x0, int y0, int x1, int y1, int x2, int y2,
                         int x3, int y3, int px, int py, double& t);
bool NearestParamOnCurveFull(const EditRecord& record, int x0, int y0, int x1, int y1, int x2,
                             int y2, int x3, int y3, int px, int py, double& t);
// The same for the line P0 P1; t is written only when a sample was found.
bool NearestParamOnLine(const EditRecord& record, int x0, int y0, int x1, int y1, int px, int py,
                        double& t);
bool NearestParamOnLineFull(const EditRecord& record, int x0, int y0, int x1, int y1, int px,
                            int py, double& t);

// The stretch of glyph space that lines across the view (guides, stems,
// zones, crosshairs) cover, in font units: twice the font box's reach from
// the origin, at least -1000..2000 and never beyond what eighths hold.
struct GlyphSpan {
    int Low = -1000;
    int High = 2000;
};
GlyphSpan GlyphSpaceSpan(const EditRecord& record);

// Holds a coordinate inside the drawn glyph space, -1000..2000.
void ClampCoordinate(int16_t& v);
