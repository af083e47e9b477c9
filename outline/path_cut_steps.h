// The steps lines and curves share when the path cutters look for
// crossings: polylines of a cut buffer, their pieces and the rounding of a
// crossing point back to font units.
#pragma once

#include "font/outline_buffer.h"
#include "outline/geometry_routines.h"
#include "outline/outline_command.h"

#include <vector>

// The points of the buffer's first contour (eighths).
std::vector<PointI16> CutPolyline(const OutlineBuffer& buffer);
// An eighths value back in font units, halves away from zero.
int16_t EighthsToUnits(int v);
// The command's start and end points (false when it answers none).
bool CommandEnds(OutlineCommand& c, PointI16& start, PointI16& end);
// The control polygon of a curve command.
void CurveHull(const OutlineCommand& c, PointI16 (&hull)[4]);
