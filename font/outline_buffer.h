// A flattened glyph: closed contours as point lists (font units or eighths)
// with the glyph's advance width. Filled by the glyph renderer, read by the
// previews, printing, kerning, spacing and the metrics passes.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

constexpr int OUTLINE_MAX_POINTS = 8001;
constexpr int OUTLINE_MAX_CONTOURS = 256;

struct OutlinePoint {
    int16_t x = 0;
    int16_t y = 0;
};

struct OutlineBuffer {
    OutlineBuffer();

    // Empties the contours (the arrays keep their room); the advance width
    // becomes -1 (no glyph found yet).
    void Reset();
    // Appends a point to the open contour; false when the buffer is full.
    bool AddPoint(int16_t x, int16_t y);
    // Closes the points added since the last closed contour into a contour
    // (its last point repeating its first is the caller's); false when 256
    // contours are held or no point is open.
    bool CloseContour();
    // Points held, open ones included.
    int PointCount() const { return UsedPoints; }
    // Index of the first point of contour i.
    int ContourStart(int i) const;

    std::string BufferGlyphName;             // glyph to render / glyph held
    std::vector<OutlinePoint> Points;        // OUTLINE_MAX_POINTS entries
    std::vector<int16_t> ContourPointCounts; // OUTLINE_MAX_CONTOURS entries
    int16_t ContourCount = 0;
    int16_t AdvanceWidth = -1;

  private:
    int UsedPoints = 0;
    int ClosedPoints = 0;
};

// A box in the renderer's output units, kept in 32 bits so that glyphs
// reaching beyond the 16-bit range of the buffer's eighths are measured whole.
struct RenderedBox {
    int32_t Left = INT32_MAX, Top = INT32_MIN, Right = INT32_MIN, Bottom = INT32_MAX;
    bool Empty() const { return Right < Left; }
    void Add(int32_t x, int32_t y) {
        Left = x < Left ? x : Left;
        Right = x > Right ? x : Right;
        Top = y > Top ? y : Top;
        Bottom = y < Bottom ? y : Bottom;
    }
};
