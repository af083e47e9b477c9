// The autotrace engine: the black areas of a background layer become closed
// outlines of lines and cubic curves. The bitmap is copied one byte per
// pixel, each contour is followed along its pixel boundary, simplified,
// marked at corners and extremes, and fitted piece by piece within the line
// and curve tolerances. Coordinates are trace units of 1/8 pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BackgroundLayer;
class ShapePath;
struct EditRecord;
struct TraceOptionsBlock;

// The largest side the tracer takes from a layer; trace units of larger
// pictures would not fit the 16-bit coordinates of the curve fitting.
constexpr int TRACE_MAX_SIDE = 4000;

constexpr uint8_t SEG_CORNER = 1;
constexpr uint8_t SEG_MAX_X = 2;
constexpr uint8_t SEG_MAX_Y = 3;
constexpr uint8_t SEG_MIN_X = 4;
constexpr uint8_t SEG_MIN_Y = 5;
constexpr uint8_t SEG_SPLIT = 6;

struct TracePt {
    int x = 0, y = 0;
};

// The mark a contour point carries.
struct TraceSegment {
    TracePt P0, P1, P2; // the point; arrival and departure hints
    TracePt C1, C2;     // control points of the curve ending here
    uint8_t Kind = 0;
    uint8_t LineFlag = 0; // the piece ending here is a line
    uint8_t KeepFlag = 1; // 0 for split marks
};

struct TracePoint {
    TracePoint() = default;
    TracePoint(int px, int py) : x(px), y(py) {}
    int x = 0, y = 0;
    uint8_t Flag = 0;
    std::unique_ptr<TraceSegment> Segment;
    int32_t Nearest = 0; // the curve test's squared distance
    void SetPointSegment(TracePt p0, TracePt p1, TracePt p2, uint8_t kind);
};

// One byte per pixel: bit 0 ink, bit 2 the pixel's left edge belongs to a
// contour already followed, bit 3 the smoothing's mark.
class TraceBitmap {
  public:
    int Width = 0, Height = 0;
    // Takes the layer's pixels (black ink unless inverted), cropped to
    // TRACE_MAX_SIDE.
    void LoadTraceRows(const BackgroundLayer& layer);
    // A majority filter of radius 1..10; -1 and no change otherwise.
    int SmoothTraceRows(int radius);
    uint8_t& At(int x, int y) { return Pixels[size_t(y) * Width + x]; }
    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height && (Pixels[size_t(y) * Width + x] & 1);
    }
    std::vector<uint8_t> Pixels;
};

class TraceEngine {
  public:
    // Escape is looked for through `stopRequested` (none: never stops).
    TraceEngine(BackgroundLayer& layer, const TraceOptionsBlock& options,
                std::function<bool()> stopRequested = {});
    virtual ~TraceEngine();

    BackgroundLayer& Layer;
    TraceBitmap Bitmap;
    std::vector<TracePoint> Points;
    int StartX = 0, StartY = 0;
    int ScanRow = 0, ScanColumn = 0;
    int32_t StepCount = 0;
    int PreviousDirection = -2, CurrentDirection = -1;
    double LineTolerance = 2, CurveLimit = 0;
    int32_t MinStepCount = 0;
    int SmoothingRadius = 0;
    // Contours cut at the point limit during this run.
    int TruncatedContours = 0;
    // The most points one contour keeps.
    int32_t PointLimit = 1 << 20;

    virtual void DeriveTraceParameters(const TraceOptionsBlock& options);
    virtual void SmoothTraceBitmap();
    TracePoint& GetContourPoint(int i);
    virtual void AddContourPoint(int u, int v);
    // 0 and the start in StartX/StartY, or -1 when no contour is left.
    virtual int FindNextContour();
    // 0, or 1 when the contour was cut at the point limit.
    virtual int FollowContour();
    virtual bool IsContourLargeEnough() const;
    virtual void RemoveCollinearPoints();
    virtual void RemoveZigZagSteps();
    virtual void AverageContourPoints();
    virtual void MarkExtremePoints();
    virtual void MarkCorners();
    virtual void DropShallowExtremes();
    // A contour left with fewer than two marks gets every point marked.
    virtual void MarkEveryPointOfASmallContour();
    virtual void StartAtCorner();
    virtual int CountMarkedPoints() const;
    static bool ControlPointsWithinEnds(TracePt p0, TracePt c1, TracePt c2, TracePt p3);
    virtual int CurveDeviation(int start, int end, TracePt c1, TracePt c2, double limit,
                               double& deviation);
    virtual void LineDeviation(int start, int end, double& deviation);
    virtual void FitCurveSegment(int start, int end, TracePt& p0, TracePt& c1, TracePt& c2,
                                 TracePt& p3, double limit, double& deviation);
    // 0, or 1 when a stop was requested.
    virtual int FitContourSegments();
    virtual void DropFlatSegments();
    virtual void EmitTracedPath(ShapePath& path);
    virtual void TraceToGlyphPoint(int x, int y, int16_t& gx, int16_t& gy) const;

    // The simplification and fitting of the contour just followed: 0 ready
    // to emit, -1 too small, 1 a stop was requested.
    int ProcessContour();
    // Traces every contour; each fitted one is handed to `emit`. 0, or 1
    // when stopped.
    int TraceAll(const std::function<void(ShapePath&)>& emit);

  private:
    // Flags the point `pick` names for each run of three (cyclic), then
    // deletes the flagged ones except point 0.
    void
    DropPointsWhere(const std::function<TracePoint*(TracePoint&, TracePoint&, TracePoint&)>& pick);
    void DeleteFlaggedPoints();
    void ClearPointFlags();
    int NextKeptMark(int index);
    int NextMark(int index) const;
    int SplitIndex(int start, int end, double length) const;
    std::function<bool()> stopRequested_;
};

// Traces the layer of the record's view into the loaded character with the
// settings' options: every contour becomes a new closed path. 0, 1 stopped.
int TraceIntoCharacter(EditRecord& record, BackgroundLayer& layer, const TraceOptionsBlock& options,
                       std::function<bool()> stopRequested);
