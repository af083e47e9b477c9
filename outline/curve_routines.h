// Numeric routines on cubic Bezier segments in font units: reshaping a
// curve through a point, the tracing variant, turning a line into a curve,
// and the lengths of curves and lines.
#pragma once

#include <cstdint>

// Which control points the modifier keys hold in place.
struct ReshapeKeys {
    bool ctrl = false;  // the first control point stays
    bool shift = false; // the second control point stays
};

// New control points that make the curve P0..P3 pass through (px, py) at
// parameter t (0 < t < 1), keeping its ends; each output held within
// -1000..2000. Reads Shift and Ctrl.
void ReshapeCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                              int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                              int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y);
void ReshapeCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                              int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                              int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y,
                              ReshapeKeys keys);
// The tracing variant: values held within +-32000 instead, small
// denominators keep the old coordinate.
void FitTraceCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                               int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                               int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y);
void FitTraceCurveThroughPoint(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                               int16_t y2, int16_t x3, int16_t y3, int16_t px, int16_t py, double t,
                               int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y,
                               ReshapeKeys keys);
// Control points that bend the line P0 P1 toward E; with Shift the handles
// are axis-parallel. The four values after y0 are not read. Always true.
bool LineToCurveHandles(int16_t x0, int16_t y0, int16_t unused1, int16_t unused2, int16_t unused3,
                        int16_t unused4, int16_t x1, int16_t y1, int16_t ex, int16_t ey,
                        int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y);
bool LineToCurveHandles(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t ex, int16_t ey,
                        int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y, bool shift);
// Length of the curve along 100 chords; 0.
int CurveLength(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                int16_t y3, int16_t& length);
// 0.
int LineLength(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t& length);
// Held within -32000..32000, then rounded (ties to even).
int16_t RealToIntClamped(double r);
