// Shared steps of the crossing searches of lines and curves.
#include "outline/path_cut_steps.h"

// Feeds the crossing searches with plain points from cut buffers and commands, and brings results
// back to font units. A contour's stated length is capped by the points present.
std::vector<PointI16> CutPolyline(const OutlineBuffer& buffer) {
    int count = buffer.ContourCount > 0 ? buffer.ContourPointCounts[0] : buffer.PointCount();
    count = std::min(count, buffer.PointCount());
    std::vector<PointI16> points;
    for (int i = 0; i < count; ++i)
        points.push_back({buffer.Points[i].x, buffer.Points[i].y});
    return points;
}

int16_t EighthsToUnits(int v) {
    // Dividing by 8.0 keeps the fraction for rounding: 12 gives 1.5, not 1.
    return RoundToInt16(v / 8.0);
}

bool CommandEnds(OutlineCommand& c, PointI16& start, PointI16& end) {
    int16_t x, y;
    if (c.GetStartPoint(x, y) != 0)
        return false;
    start = {x, y};
    // On failure here, start is already overwritten.
    if (c.GetEndPoint(x, y) != 0)
        return false;
    end = {x, y};
    return true;
}

void CurveHull(const OutlineCommand& c, PointI16 (&hull)[4]) {
    hull[0] = c.P0;
    hull[1] = c.P1;
    hull[2] = c.P2;
    hull[3] = c.P3;
}
