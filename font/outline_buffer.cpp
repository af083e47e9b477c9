// Outline buffer: fixed room for points and contour counts, filled in order.
#include "font/outline_buffer.h"

OutlineBuffer::OutlineBuffer()
    : Points(OUTLINE_MAX_POINTS), ContourPointCounts(OUTLINE_MAX_CONTOURS, 0) {}

void OutlineBuffer::Reset() {
    // Only the counters go back; old points, old contour counts and BufferGlyphName stay until
    // they are overwritten.
    ContourCount = 0;
    AdvanceWidth = -1;
    UsedPoints = 0;
    ClosedPoints = 0;
}

bool OutlineBuffer::AddPoint(int16_t x, int16_t y) {
    if (UsedPoints >= OUTLINE_MAX_POINTS)
        return false;
    Points[UsedPoints++] = {x, y};
    return true;
}

bool OutlineBuffer::CloseContour() {
    if (ContourCount >= OUTLINE_MAX_CONTOURS || UsedPoints == ClosedPoints)
        return false;
    ContourPointCounts[ContourCount++] = static_cast<int16_t>(UsedPoints - ClosedPoints);
    ClosedPoints = UsedPoints;
    return true;
}

int OutlineBuffer::ContourStart(int i) const {
    int start = 0;
    // Contours of 4, 3 and 5 points put contour 2 at index 7. An i past the last contour gives the
    // number of closed points, a negative one gives 0.
    for (int k = 0; k < i && k < ContourCount; ++k)
        start += ContourPointCounts[k];
    return start;
}
