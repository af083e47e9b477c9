// The drawing tools' description of a path before it becomes outline
// commands: points, smooth nodes with a handle, Bezier curves and quarter
// arcs, with the builders of rectangles, rounded rectangles and ellipses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Spacing of the freehand tool's recorded points in font units; the tool sets
// it when a drawing begins and the smoothing sizes its curve handles by it.
extern int16_t FreehandStep;

constexpr uint8_t PATH_POINT = 1;
constexpr uint8_t PATH_LINE = 2;
constexpr uint8_t PATH_CURVE = 3;
constexpr uint8_t PATH_ARC = 4;

struct PathElement {
    uint8_t ElementKind = PATH_POINT;
    int16_t PointX = 0, PointY = 0;   // the point (a curve's or arc's end)
    int16_t SecondX = 0, SecondY = 0; // a line's handle; an arc's corner
    int16_t Control1X = 0, Control1Y = 0, Control2X = 0, Control2Y = 0;
    int16_t FitDistance = 0;
    int16_t Tension = 0; // arcs, percent
    // Appends a copy (FitDistance 0); an arc is not copied: -1.
    int CopyElementTo(std::vector<PathElement>& list) const;
};

PathElement InitPathPoint(int x, int y);
PathElement InitPathLine(int x, int y, int x2, int y2);
PathElement InitPathCurve(int x, int y, int c1x, int c1y, int c2x, int c2y);
PathElement InitPathArc(int x, int y, int cx, int cy, int tension);

class ShapePath {
  public:
    ShapePath() = default;
    virtual ~ShapePath() = default;
    virtual void SetPathStart(int x, int y);
    virtual void SetPathParameter(int value);
    // With Shift held, a point is first aligned with the last one.
    virtual void AddPathPoint(int x, int y);
    virtual void AddPathLine(int x, int y, int x2, int y2);
    virtual void AddPathArc(int x, int y, int cx, int cy, int tension);
    virtual uint8_t GetElementKind(int i) const;
    virtual int GetElementPoint(int i, int16_t& x, int16_t& y) const;
    virtual int GetElementTension(int i, int16_t& t) const;
    virtual int GetElementLine(int i, int16_t& x, int16_t& y, int16_t& x2, int16_t& y2) const;
    virtual int GetElementCurve(int i, int16_t& x, int16_t& y, int16_t& c1x, int16_t& c1y,
                                int16_t& c2x, int16_t& c2y) const;
    virtual void GetPathStart(int16_t& x, int16_t& y) const;
    virtual int GetLastPoint(int16_t& x, int16_t& y) const;
    virtual int GetElementEndPoint(int i, int16_t& x, int16_t& y) const;
    virtual int GetLastEndPoint(int16_t& x, int16_t& y) const;
    virtual bool HasDistinctPoints() const;
    virtual void BuildRectangle(int x1, int y1, int x2, int y2, bool fromCentre, bool square);
    virtual void BuildRoundedRectangle(int x1, int y1, int x2, int y2, int radius, bool fromCentre,
                                       bool square);
    virtual void BuildEllipse(int x1, int y1, int x2, int y2, int tension, bool fromCentre,
                              bool circle);
    // Turns the freehand points of this path into a new path of corners,
    // straight runs and fitted curves, given in result and remembered in
    // SmoothedPath; 0. An empty path builds nothing.
    virtual int SmoothFreehand(std::unique_ptr<ShapePath>& result);

    // Helpers of the smoothing, on the points of the elements.
    // Change of direction at point a in degrees, -180..180; a step of zero
    // length counts as no turn.
    double TurnAngle(int a) const;
    // Whether every point strictly between i and j lies within 2.8 units of
    // the line through them.
    bool StraightRun(int i, int j) const;
    // Control points of a curve from point i to point j whose handles follow
    // the stroke; true when the points between lie close enough to it.
    bool FitCurveToRun(int i, int j, int16_t& c1x, int16_t& c1y, int16_t& c2x, int16_t& c2y);
    // The largest squared distance of the points between i and j from the
    // sampled curve (32000 for a point no sample comes near); leaves each
    // point's own in its FitDistance.
    int CurveFitError(int i, int j, int c1x, int c1y, int c2x, int c2y);

    int Count() const { return static_cast<int>(Elements.size()); }
    void Clear() { Elements.clear(); }

    std::vector<PathElement> Elements;
    int16_t PathStartX = 0, PathStartY = 0;
    int16_t AnchorCommandIndex = -1;
    uint8_t AppendAsNewPath = 1;
    ShapePath* SmoothedPath = nullptr; // not owned

    // Whether Shift counts as held (the tools read the keyboard; tests set it).
    bool (*ShiftHeld)() = nullptr;

  private:
    bool Shift() const;
};
