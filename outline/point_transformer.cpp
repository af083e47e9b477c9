// The point transformer, the polar offset, the view centre and the Bezier
// flattening of the path cutters.
#include "outline/point_transformer.h"

#include "common/window_routines.h"

#include <cmath>
#include <cstdlib>

// Applies stored settings to outline points, offsets points along a bearing and turns a Bezier
// into a point list. Callers first set up the shared Transformer or Polar, then pass points one at
// a time. Settings persist from point to point, so a mirror or scale from an earlier use still
// applies until ResetTransform. The curve flattening uses none of that state and writes only to
// the buffer it is given.
PointTransformer Transformer;
PolarOffset Polar;

namespace {

constexpr double PI = 3.141592653589793;

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and throw
// the point to the opposite side.
int16_t Saturate16(int64_t v) {
    if (v > INT16_MAX)
        return INT16_MAX;
    if (v < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(v);
}

int32_t NearestInt(double v) {
    if (std::isnan(v))
        return 0;
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return static_cast<int32_t>(std::nearbyint(v));
}

} // namespace

void PointTransformer::ResetTransform() {
    CentreX = CentreY = 0;
    AngleDegrees = 0;
    MoveX = MoveY = 0;
    ScalePercentX = ScalePercentY = 0;
    SlantX = SlantY = 0;
    MirrorXValue = MirrorYValue = 0;
    MirrorX = MirrorY = 0;
    UseScaleFactors = 0;
    AngleRadians = 0.0;
    ScaleFactorX = ScaleFactorY = 1.0;
}

void PointTransformer::SetMoveOffset(int dx, int dy) {
    MoveX = Saturate16(dx);
    MoveY = Saturate16(dy);
}

void PointTransformer::SetRotationCentre(int x, int y) {
    CentreX = Saturate16(x);
    CentreY = Saturate16(y);
}

void PointTransformer::SetRotationAngle(int degrees) {
    AngleDegrees = Saturate16(degrees);
    // Derived from the saturated degrees, so the value RotateStep tests and the one it computes
    // with agree.
    AngleRadians = AngleDegrees * PI / 180;
}

void PointTransformer::SetSlant(int percentX, int percentY) {
    SlantX = Saturate16(percentX);
    SlantY = Saturate16(percentY);
}

void PointTransformer::SetScalePercent(int percentX, int percentY) {
    ScalePercentX = Saturate16(percentX);
    ScalePercentY = Saturate16(percentY);
    UseScaleFactors = 0;
}

void PointTransformer::SetScaleFactors(double factorX, double factorY) {
    ScaleFactorX = factorX;
    ScaleFactorY = factorY;
    UseScaleFactors = 1;
}

void PointTransformer::SetMirrorX(int v) {
    MirrorXValue = Saturate16(v);
    // A separate flag is needed because 0 is a valid mirror value, turning x into -x. The value is
    // twice the axis position: 200 mirrors about x = 100, so 50 becomes 150.
    MirrorX = 1;
}

void PointTransformer::SetMirrorY(int v) {
    MirrorYValue = Saturate16(v);
    MirrorY = 1;
}

// Steps work on 32-bit values; only the final point is held to 16 bits.
void PointTransformer::ScaleStep(int32_t& x, int32_t& y) const {
    if (UseScaleFactors) {
        if (ScaleFactorX == 1.0 && ScaleFactorY == 1.0)
            return;
        x = NearestInt(ScaleFactorX * x);
        y = NearestInt(ScaleFactorY * y);
        return;
    }
    if (ScalePercentX != 0 || ScalePercentY != 0) {
        // Integer division drops the fraction towards zero, unlike the rounding of the factor
        // branch: at 20 percent, -7 becomes -8 (from -8.4).
        x = static_cast<int32_t>(int64_t{x} * (ScalePercentX + 100) / 100);
        y = static_cast<int32_t>(int64_t{y} * (ScalePercentY + 100) / 100);
    }
}

void PointTransformer::MirrorStep(int32_t& x, int32_t& y) const {
    if (MirrorX)
        x = MirrorXValue - x;
    if (MirrorY)
        y = MirrorYValue - y;
}

void PointTransformer::SlantStep(int32_t& x, int32_t& y) const {
    if (SlantX == 0 && SlantY == 0)
        return;
    x = static_cast<int32_t>(int64_t{y} * SlantX / 100 + x);
    // Uses the x already slanted above. With slants 20 and 10, (100, 50) gets x = 110 and then y =
    // 50 + 11 = 61, not 60.
    y = static_cast<int32_t>(y + int64_t{x} * SlantY / 100);
}

void PointTransformer::RotateStep(int32_t& x, int32_t& y) const {
    if (AngleDegrees == 0)
        return;
    double dx = double(x) - CentreX, dy = double(y) - CentreY;
    double c = std::cos(AngleRadians), s = std::sin(AngleRadians);
    // Both lines read dx and dy, taken before x is overwritten. At 90 degrees about the origin,
    // (10, 0) goes to (0, -10).
    x = NearestInt(c * dx + s * dy) + CentreX;
    y = NearestInt(c * dy - s * dx) + CentreY;
}

// Overwrites the stored offset, so later points, also those through the unconstrained forms, move
// by the result until the offset is set again.
void PointTransformer::ConstrainMove() {
    int16_t dx = MoveX, dy = MoveY;
    ConstrainToAxis(dx, dy);
    MoveX = dx;
    MoveY = dy;
}

void PointTransformer::TransformPointBasic(int16_t& x, int16_t& y) {
    int32_t px = x, py = y;
    // Mirroring before scaling is not interchangeable with TransformPoint's order: with mirror
    // value 100 and 20 percent, x = 10 gives 90, then 108; scaling first gives 12, then 88.
    MirrorStep(px, py);
    ScaleStep(px, py);
    x = Saturate16(int64_t{px} + MoveX);
    y = Saturate16(int64_t{py} + MoveY);
}

void PointTransformer::TransformPointBasicConstrained(int16_t& x, int16_t& y) {
    int32_t px = x, py = y;
    MirrorStep(px, py);
    ScaleStep(px, py);
    ConstrainMove();
    x = Saturate16(int64_t{px} + MoveX);
    y = Saturate16(int64_t{py} + MoveY);
}

void PointTransformer::TransformPoint(int16_t& x, int16_t& y) {
    int32_t px = x, py = y;
    ScaleStep(px, py);
    MirrorStep(px, py);
    SlantStep(px, py);
    RotateStep(px, py);
    x = Saturate16(int64_t{px} + MoveX);
    y = Saturate16(int64_t{py} + MoveY);
}

void PointTransformer::TransformPointConstrained(int16_t& x, int16_t& y) {
    int32_t px = x, py = y;
    ScaleStep(px, py);
    MirrorStep(px, py);
    SlantStep(px, py);
    RotateStep(px, py);
    ConstrainMove();
    x = Saturate16(int64_t{px} + MoveX);
    y = Saturate16(int64_t{py} + MoveY);
}

int PolarOffset::SetOffsetRadii(int rx, int ry) {
    RadiusX = rx;
    RadiusY = ry;
    return 0;
}

int PolarOffset::OffsetPoint(int x, int y, int16_t& outX, int16_t& outY, double angle) {
    // Sine goes with x and cosine with y because the bearing starts at up: radius 10 at 90 degrees
    // adds 10 to x and nothing to y.
    outX = Saturate16(int64_t{x} + NearestInt(RadiusX * SinDeg(angle)));
    outY = Saturate16(int64_t{y} + NearestInt(RadiusY * CosDeg(angle)));
    return 0;
}

namespace {

double FoldDegrees(double a) {
    if (!std::isfinite(a))
        return 0;
    a = std::fmod(a, 360.0); // what repeated steps of 360 reach, without looping
    // fmod keeps the sign of its argument, so -450 leaves -90, which becomes 270 here.
    if (a < 0)
        a += 360;
    return a;
}

} // namespace

double PolarOffset::SinDeg(double angle) {
    return std::sin(FoldDegrees(angle) / 57.29577951308232);
}

double PolarOffset::CosDeg(double angle) {
    return std::cos(FoldDegrees(angle) / 57.29577951308232);
}

int ViewCentreX(const EditRecord& record, int16_t& x) {
    // 16 is 2 for the mean of the two edges times 8 for eighths to font units: edges 800 and 2400
    // give 200.
    x = static_cast<int16_t>((int32_t{record.VisibleLeft} + record.VisibleRight) / 16);
    return 0;
}

int ViewCentreY(const EditRecord& record, int16_t& y) {
    y = static_cast<int16_t>((int32_t{record.VisibleTop} + record.VisibleBottom) / 16);
    return 0;
}

namespace {

struct P32 {
    int32_t x, y;
};

P32 Mid(P32 a, P32 b) {
    // The shift rounds down for negative sums as well, where division by 2 would round towards
    // zero.
    return P32{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

struct CutFlattener {
    OutlineBuffer& Out;
    bool Full = false;
    PointI16 Last{};

    void Add(P32 p) {
        if (Full)
            return;
        PointI16 q{Saturate16(p.x), Saturate16(p.y)};
        // One place is always kept for the end point.
        if (Out.PointCount() >= OUTLINE_MAX_POINTS - 1) {
            // Stays set, which stops the remaining recursion and makes FlattenCurveToList return
            // -1.
            Full = true;
            return;
        }
        Out.AddPoint(q.x, q.y);
        Last = q;
    }

    // Halves the curve by de Casteljau's construction; m lies on the curve and is the shared end
    // of both halves. Left half, m, right half is the order that keeps the points running along
    // the curve.
    void Subdivide(P32 q0, P32 q1, P32 q2, P32 q3, int depth) {
        if (Full)
            return;
        P32 m01 = Mid(q0, q1), m12 = Mid(q1, q2), m23 = Mid(q2, q3);
        P32 m012 = Mid(m01, m12), m123 = Mid(m12, m23);
        P32 m = Mid(m012, m123);
        ++depth;
        auto far = [](P32 a, P32 b) {
            return std::abs(a.x - b.x) > 160 || std::abs(a.y - b.y) > 160;
        };
        // Each half is split further while its ends are over 160 eighths (20 units) apart on
        // either axis. The first levels always split, giving 7 midpoints if there is room, since a
        // curve that loops back can have its midpoint close to an end. Depth 20 bounds the
        // recursion.
        if ((far(q0, m) || depth < 3) && depth < 20)
            Subdivide(q0, m01, m012, m, depth);
        Add(m);
        if ((far(q3, m) || depth < 3) && depth < 20)
            Subdivide(m, m123, m23, q3, depth);
    }
};

} // namespace

int FlattenCurveToList(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                       OutlineBuffer& buffer) {
    buffer.Reset();
    CutFlattener f{buffer};
    P32 p0{x0 * 8, y0 * 8}, p1{x1 * 8, y1 * 8}, p2{x2 * 8, y2 * 8}, p3{x3 * 8, y3 * 8};
    f.Add(p0);
    f.Subdivide(p0, p1, p2, p3, 0);
    PointI16 end{Saturate16(p3.x), Saturate16(p3.y)};
    // Last holds saturated values, so the end is saturated too before comparing; an end that the
    // last midpoint already reached is not added twice.
    if (f.Last.x != end.x || f.Last.y != end.y)
        buffer.AddPoint(end.x, end.y);
    buffer.CloseContour();
    return f.Full ? -1 : 0;
}
