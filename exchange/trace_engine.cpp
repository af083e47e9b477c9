/*
 * Turns the bilevel background picture into outline paths for a character. TraceIntoCharacter
 * builds an engine, which copies the picture to one byte per pixel; TraceAll smooths that copy
 * once and then takes one contour at a time: find a start, walk the border, mark and fit its
 * points, hand on the path. The steps for a contour share Points and leave their findings as
 * segments attached to the points, so their order in ProcessContour matters. Coordinates count
 * eighths of a pixel until TraceToGlyphPoint maps them. Indices into Points are cyclic, and index
 * n means point 0 reached again at the end of the round.
 */
#include "exchange/trace_engine.h"

#include "common/settings_record.h"
#include "document/drawn_paths.h"
#include "exchange/background_layer.h"
#include "outline/curve_routines.h"
#include "outline/geometry_routines.h"
#include "outline/shape_path.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Direction d moves by (STEP_X[d], STEP_Y[d]): 0 is +x, 2 is +y, 4 is -x, 6 is -y, and the odd
// numbers are the diagonals. Adding 4 modulo 8 reverses a direction.
constexpr int STEP_X[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int STEP_Y[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// INK and the two marks are separate bits of one pixel byte, so a pixel can be marked without
// losing its colour. Tests for ink must mask with INK rather than compare the whole byte.
constexpr uint8_t INK = 1;
constexpr uint8_t LEFT_EDGE_TRACED = 4;
constexpr uint8_t SMOOTH_MARK = 8;
// Stands for "no usable curve" where squared distances are compared. It also fits the int32_t
// field Nearest, where it is the starting value of a search for the minimum.
constexpr double NO_FIT = 32000.0;

// The remainder of a negative index is negative in C++, so n is added: Mod(-1, 5) gives 4. n must
// not be 0.
int Mod(int i, int n) {
    i %= n;
    return i < 0 ? i + n : i;
}

double Angle(int dx, int dy) {
    double a = 0;
    DirectionAngle(dx, dy, a);
    return a;
}

double TurnBetween(const TracePoint& a, const TracePoint& b, const TracePoint& c,
                   const TracePoint& d) {
    return std::fabs(AngleDifference(Angle(b.x - a.x, b.y - a.y), Angle(d.x - c.x, d.y - c.y)));
}

// The curve routine takes 16-bit coordinates. At eight units a pixel, 32000 is reached at pixel
// 4000; larger values, such as a tangent hint beyond the contour, stick at the limit instead of
// wrapping round.
int16_t Clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32000, 32000));
}

uint8_t OppositeKind(uint8_t kind) {
    switch (kind) {
    case SEG_MAX_Y:
        return SEG_MIN_Y;
    case SEG_MIN_Y:
        return SEG_MAX_Y;
    case SEG_MAX_X:
        return SEG_MIN_X;
    case SEG_MIN_X:
        return SEG_MAX_X;
    default:
        return 0;
    }
}

} // namespace

// Replaces whatever segment the point had, so the last mark set on a point wins. P0 is the place
// of the mark, P1 the tangent hint towards the piece before it and P2 the one towards the piece
// after it.
void TracePoint::SetPointSegment(TracePt p0, TracePt p1, TracePt p2, uint8_t kind) {
    Segment = std::make_unique<TraceSegment>();
    Segment->P0 = p0;
    Segment->P1 = p1;
    Segment->P2 = p2;
    Segment->Kind = kind;
}

// On a layer without a complete bitmap the trace bitmap stays empty, with both sides 0, and the
// contour scan then finds nothing. A picture larger than TRACE_MAX_SIDE is cropped to its first
// columns and rows, not scaled.
void TraceBitmap::LoadTraceRows(const BackgroundLayer& layer) {
    Width = Height = 0;
    Pixels.clear();
    const int w = layer.BitmapWidth, h = layer.BitmapHeight;
    if (!layer.HasBitmap || w <= 0 || h <= 0 || layer.Rows.size() < layer.RowBytes() * size_t(h))
        return;
    Width = std::min(w, TRACE_MAX_SIDE);
    Height = std::min(h, TRACE_MAX_SIDE);
    Pixels.assign(size_t(Width) * Height, 0);
    const bool inkIsWhite = layer.InvertBitmap != 0;
    // Each byte of the rows (a bit 1 is white) becomes its eight pixels
    // through one table.
    uint8_t expand[256][8];
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i) {
            const bool white = (b >> (7 - i)) & 1;
            // Without InvertBitmap the 0 bits are ink. Byte 0x80 then becomes one paper pixel
            // followed by seven of ink; with InvertBitmap it is the other way round.
            expand[b][i] = white == inkIsWhite ? INK : 0;
        }
    const int wholeBytes = Width / 8;
    for (int y = 0; y < Height; ++y) {
        const uint8_t* row = layer.Row(y);
        uint8_t* out = &At(0, y);
        for (int i = 0; i < wholeBytes; ++i)
            std::memcpy(out + 8 * i, expand[row[i]], 8);
        // The pixels after the last whole byte are taken singly, so that nothing is written past
        // the row. With a width of 19, two bytes are copied whole and pixels 16 to 18 come from
        // the top three bits of the third.
        for (int x = wholeBytes * 8; x < Width; ++x)
            out[x] = expand[row[x >> 3]][x & 7];
    }
}

// A majority filter: a pixel becomes ink when more than half of the square of side 2r+1 around it
// is ink. For r = 1 the threshold is 9 / 2 = 4, so five of nine are needed. The square slides:
// counts holds the ink per column over the current 2r+1 rows, and sum adds the column entering at
// the right and drops the one leaving at the left.
int TraceBitmap::SmoothTraceRows(int r) {
    if (r < 1 || r > 10 || Width - 1 < r || Height - 1 < r)
        return -1;
    const int threshold = (2 * r + 1) * (2 * r + 1) / 2;
    std::vector<int> counts(size_t(Width), 0);
    for (int u = 0; u < Width; ++u)
        for (int v = 0; v <= 2 * r; ++v)
            counts[u] += (At(u, v) & INK) ? 1 : 0;
    for (int y = r; y <= Height - r - 1; ++y) {
        int sum = 0;
        for (int u = 0; u < 2 * r; ++u)
            sum += counts[u];
        for (int x = r; x <= Width - r - 1; ++x) {
            sum += counts[x + r];
            if (sum > threshold)
                At(x, y) |= SMOOTH_MARK;
            sum -= counts[x - r];
        }
        // The window moves on for every row that follows, the last one included.
        if (y + 1 <= Height - r - 1)
            for (int u = 0; u < Width; ++u) {
                counts[u] -= (At(u, y - r) & INK) ? 1 : 0;
                counts[u] += (At(u, y + r + 1) & INK) ? 1 : 0;
            }
    }
    // Now that no window needs the old ink, the marks become the new ink and the other bits are
    // cleared. A border r pixels wide keeps its unsmoothed values.
    for (int y = r; y <= Height - r - 1; ++y)
        for (int x = r; x <= Width - r - 1; ++x)
            At(x, y) = (At(x, y) & SMOOTH_MARK) ? INK : 0;
    return 0;
}

TraceEngine::TraceEngine(BackgroundLayer& layer, const TraceOptionsBlock& options,
                         std::function<bool()> stopRequested)
    : Layer(layer), stopRequested_(std::move(stopRequested)) {
    Points.reserve(500);
    Bitmap.LoadTraceRows(layer);
    DeriveTraceParameters(options);
}

TraceEngine::~TraceEngine() = default;

// LineTolerance is compared with plain distances, CurveLimit with squared ones. A CurveTolerance
// of 1 gives 8 * 2 * 2 = 32, a distance of about 5.7 units or 0.7 pixel. MinStepCount counts steps
// of the border walk: with MinSize 0 it is 7, so a block of 2 by 2 pixels (4 steps) is refused and
// one of 3 by 3 (8 steps) is traced.
void TraceEngine::DeriveTraceParameters(const TraceOptionsBlock& options) {
    LineTolerance = options.LineTolerance;
    CurveLimit = 8.0 * (options.CurveTolerance + 1) * (options.CurveTolerance + 1);
    MinStepCount = 2 * options.MinSize + 7;
    SmoothingRadius = options.Smoothing;
}

void TraceEngine::SmoothTraceBitmap() {
    if (SmoothingRadius > 0)
        Bitmap.SmoothTraceRows(SmoothingRadius);
}

// Wraps at both ends, so -1 is the last point and n is point 0. Points must not be empty, and the
// reference is lost when Points grows or is replaced.
TracePoint& TraceEngine::GetContourPoint(int i) {
    return Points[size_t(Mod(i, static_cast<int>(Points.size())))];
}

// While the walk keeps its direction, the last point is moved along instead of a new one being
// added, so a straight run leaves its end alone. Three steps in +x from pixel (2,2) leave the
// single point (40,16). FollowContour must set CurrentDirection before the call and
// PreviousDirection after it.
void TraceEngine::AddContourPoint(int u, int v) {
    if (CurrentDirection != PreviousDirection || Points.empty()) {
        Points.emplace_back(8 * u, 8 * v);
    } else {
        Points.back().x = 8 * u;
        Points.back().y = 8 * v;
    }
}

// Scans row by row for the next start and leaves it in StartX and StartY. The scan position stays
// on that pixel, so the next call looks at it again; FollowContour has by then marked its left
// edge, which is what moves the scan on. Borders of holes are found too, since ink after a hole
// also has a left edge. At the end the position returns to the first pixel and the result is -1.
int TraceEngine::FindNextContour() {
    // The scan goes on after the last start: pixels before it were refused
    // and following a contour only marks edges, so none of them starts one.
    const int w = Bitmap.Width;
    for (int y = ScanRow; y < Bitmap.Height; ++y) {
        const uint8_t* row = Bitmap.Pixels.data() + size_t(y) * w;
        for (int x = y == ScanRow ? ScanColumn : 0; x < w; ++x) {
            // Eight pixels at once where none can start: all paper, or all
            // ink after ink (no left edge among them).
            if (x + 8 <= w) {
                uint64_t eight = 0;
                std::memcpy(&eight, row + x, 8);
                // The mask leaves the ink bit of each of the eight bytes, so marks do not disturb
                // the comparison and the byte order of the machine does not matter.
                eight &= 0x0101010101010101ULL;
                if (eight == 0 || (eight == 0x0101010101010101ULL && x > 0 && (row[x - 1] & 1))) {
                    // Seven here and one from the loop make the step of eight.
                    x += 7;
                    continue;
                }
            }
            // A contour starts at a left edge of ink that no contour has run along.
            if ((row[x] & 1) && (x == 0 || !(row[x - 1] & 1)) && !(row[x] & LEFT_EDGE_TRACED)) {
                StartX = x;
                StartY = y;
                ScanRow = y;
                ScanColumn = x;
                return 0;
            }
        }
    }
    ScanRow = 0;
    ScanColumn = 0;
    return -1;
}

// Walks from ink pixel to ink pixel with paper kept on one side, and returns 1 if the contour was
// cut short. TraceAll goes on with the points gathered even then; TruncatedContours keeps the
// count. For a block of 2 by 2 pixels the walk goes +x, +y, -x, -y and records four points, the
// last one on the start pixel.
int TraceEngine::FollowContour() {
    Points.clear();
    // With d = 6 the first neighbour tried is direction 4, the paper to the left of the start.
    // That marks the start pixel's left edge at once, even for a single pixel, so the scan cannot
    // stop there again.
    int x = StartX, y = StartY, d = 6, first = -1;
    StepCount = 0;
    PreviousDirection = -2;
    CurrentDirection = -1;
    // Each boundary step is one state (pixel, direction); there are at most
    // four per pixel, so the walk ends even on a broken cycle.
    const int64_t maxSteps = 4 * int64_t(Bitmap.Width) * Bitmap.Height + 8;
    int truncated = 0;
    for (;;) {
        int found = -1;
        // The side the walk hugs is tried first, then straight ahead, then the other side, then
        // back. The offsets are even, so d stays even and diagonal neighbours do not connect.
        for (int k : {-2, 0, 2, 4}) {
            int nd = (d + k) & 7;
            if (Bitmap.Ink(x + STEP_X[nd], y + STEP_Y[nd])) {
                found = nd;
                break;
            }
            // The left neighbour was just found to be paper, so this left edge belongs to the
            // present contour and must not start another.
            if (nd == 4)
                Bitmap.At(x, y) |= LEFT_EDGE_TRACED;
        }
        if (found < 0)
            break; // a single pixel
        // Back on the start pixel, leaving the way the walk first left it:
        // a neck through the start pixel is passed, not taken for the end.
        if (x == StartX && y == StartY && found == first)
            break;
        if (first < 0)
            first = found;
        CurrentDirection = found;
        x += STEP_X[found];
        y += STEP_Y[found];
        AddContourPoint(x, y);
        PreviousDirection = found;
        d = found;
        ++StepCount;
        if (static_cast<int32_t>(Points.size()) > PointLimit || StepCount > maxSteps) {
            truncated = 1;
            ++TruncatedContours;
            break;
        }
    }
    PreviousDirection = -2;
    CurrentDirection = -1;
    return truncated;
}

bool TraceEngine::IsContourLargeEnough() const {
    return StepCount >= MinStepCount;
}

void TraceEngine::ClearPointFlags() {
    for (auto& p : Points)
        p.Flag = 0;
}

// FollowContour and the filters below rely on Points staying in walking order.
void TraceEngine::DeleteFlaggedPoints() {
    // One pass that keeps the order; point 0 stays whatever its flag.
    size_t kept = Points.empty() ? 0 : 1;
    for (size_t i = 1; i < Points.size(); ++i)
        if (!Points[i].Flag) {
            if (kept != i)
                Points[kept] = std::move(Points[i]);
            ++kept;
        }
    Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(kept), Points.end());
}

// Shows pick every run of three neighbouring points, across the end of the list too; pick returns
// the point to drop or null. Flags are set first and points deleted afterwards, so each decision
// sees the unthinned contour.
void TraceEngine::DropPointsWhere(
    const std::function<TracePoint*(TracePoint&, TracePoint&, TracePoint&)>& pick) {
    ClearPointFlags();
    const int n = static_cast<int>(Points.size());
    if (n < 3)
        return;
    for (int i = 0; i < n; ++i)
        if (TracePoint* p =
                pick(GetContourPoint(i), GetContourPoint(i + 1), GetContourPoint(i + 2)))
            p->Flag = 1;
    DeleteFlaggedPoints();
}

// The walk has already merged straight runs, so three points on one line arise where it turned
// back on itself, as at the tip of a line one pixel wide, or where the two ends of the list meet.
void TraceEngine::RemoveCollinearPoints() {
    DropPointsWhere([](TracePoint& a, TracePoint& b, TracePoint& c) {
        bool collinear = (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y);
        return collinear ? &c : nullptr;
    });
}

// Keeps turns in the rotation +x, +y, -x, -y and drops the opposite ones, which turns a staircase
// into a slope. Of the steps (0,0), (16,0), (16,8), (32,8), (32,16) the point (16,8) goes, while
// (16,0) and (32,8) stay. A leg of more than 100 units, that is 13 pixels or more, counts as a
// real edge and protects its point.
void TraceEngine::RemoveZigZagSteps() {
    DropPointsWhere([](TracePoint& a, TracePoint& b, TracePoint& c) {
        bool keep =
            (a.y == b.y && b.x > a.x && c.y >= b.y) || (a.y == b.y && b.x <= a.x && c.y <= b.y) ||
            (a.x == b.x && b.y > a.y && c.x <= b.x) || (a.x == b.x && b.y <= a.y && c.x >= b.x) ||
            std::abs(b.x - a.x) > 100 || std::abs(b.y - a.y) > 100 || std::abs(c.x - b.x) > 100 ||
            std::abs(c.y - b.y) > 100;
        return keep ? nullptr : &b;
    });
}

// Replaces the points by the middles of their edges, which evens out the pixel steps: (16,0) and
// (32,8) give (24,4). A point between two edges of at least 10 units that turns by more than 40 is
// kept as well, between the two middles, so real corners are not cut off. The new points carry no
// segments, so marking has to come later.
void TraceEngine::AverageContourPoints() {
    const int n = static_cast<int>(Points.size());
    if (n < 3)
        return;
    std::vector<TracePoint> averaged;
    averaged.reserve(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        const TracePoint &a = GetContourPoint(i), &b = GetContourPoint(i + 1),
                         &c = GetContourPoint(i + 2);
        averaged.emplace_back(static_cast<int>(std::nearbyint((a.x + b.x) / 2.0)),
                              static_cast<int>(std::nearbyint((a.y + b.y) / 2.0)));
        bool sharp =
            PointDistance(a.x, a.y, b.x, b.y) >= 10 && PointDistance(b.x, b.y, c.x, c.y) >= 10 &&
            std::fabs(AngleDifference(Angle(b.x - a.x, b.y - a.y), Angle(c.x - b.x, c.y - b.y))) >
                40;
        if (sharp)
            averaged.emplace_back(b.x, b.y);
    }
    Points = std::move(averaged);
}

// Marks local extremes with hints that run level with the axis, so the fitted curve leaves and
// enters them horizontally or vertically. For neighbours (0,0) and (24,4) around (10,12), the
// hints are (0,12) and (24,12). A point extreme in both x and y ends up with the x kind, which is
// set last.
void TraceEngine::MarkExtremePoints() {
    int n = static_cast<int>(Points.size());
    if (n < 4)
        return;
    for (int i = 0; i < n; ++i) {
        const TracePoint &a = GetContourPoint(i - 2), &c = GetContourPoint(i);
        TracePoint& b = GetContourPoint(i - 1);
        TracePt p0{b.x, b.y};
        if (b.y > a.y && b.y > c.y)
            b.SetPointSegment(p0, {a.x, b.y}, {c.x, b.y}, SEG_MAX_Y);
        if (b.y < a.y && b.y < c.y)
            b.SetPointSegment(p0, {a.x, b.y}, {c.x, b.y}, SEG_MIN_Y);
        if (b.x > a.x && b.x > c.x)
            b.SetPointSegment(p0, {b.x, a.y}, {b.x, c.y}, SEG_MAX_X);
        if (b.x < a.x && b.x < c.x)
            b.SetPointSegment(p0, {b.x, a.y}, {b.x, c.y}, SEG_MIN_X);
    }
    // Flat extremes: a midpoint between two points of one level.
    auto Corner = [&](int j) { return TracePt{GetContourPoint(j).x, GetContourPoint(j).y}; };
    const int visits = n;
    for (int i = 0; i < visits; ++i) {
        n = static_cast<int>(Points.size());
        TracePt a = Corner(i - 3), b = Corner(i - 2), c = Corner(i - 1), d = Corner(i);
        uint8_t kind = 0;
        TracePt m;
        if (b.y == c.y && b.y > a.y && b.y > d.y)
            kind = SEG_MAX_Y;
        else if (b.y == c.y && b.y < a.y && b.y < d.y)
            kind = SEG_MIN_Y;
        else if (b.x == c.x && b.x > a.x && b.x > d.x)
            kind = SEG_MAX_X;
        else if (b.x == c.x && b.x < a.x && b.x < d.x)
            kind = SEG_MIN_X;
        if (!kind)
            continue;
        if (kind == SEG_MAX_Y || kind == SEG_MIN_Y)
            m = {(b.x + c.x) / 2, b.y};
        else
            m = {b.x, (b.y + c.y) / 2};
        TracePoint inserted(m.x, m.y);
        inserted.SetPointSegment(m, {b.x, b.y}, {c.x, c.y}, kind);
        // The new point goes between b and c. It does not match again on the next visit: b, the
        // middle and c then lie on one level, and the test asks for a strict difference from the
        // first of the four.
        Points.insert(Points.begin() + Mod(i - 1, n), std::move(inserted));
    }
}

void TraceEngine::MarkCorners() {
    const int n = static_cast<int>(Points.size());
    if (n < 4)
        return;
    for (int i = 0; i < n; ++i) {
        const TracePoint &a = GetContourPoint(i), &c = GetContourPoint(i + 2),
                         &d = GetContourPoint(i + 3);
        TracePoint& b = GetContourPoint(i + 1);
        // The second test looks one edge further: a bend undone by the next edge is a ripple, not
        // a corner. A corner replaces an extreme mark on the same point, and DropShallowExtremes
        // then leaves it alone, as corners have no opposite kind.
        if (TurnBetween(a, b, b, c) > 45 && TurnBetween(a, b, c, d) > 25)
            b.SetPointSegment({b.x, b.y}, {a.x, a.y}, {d.x, d.y}, SEG_CORNER);
    }
}

// Takes the mark, not the point, from an extreme that lies less than 20 units (2.5 pixels) from
// the nearest opposite extreme on both sides. A maximum at y = 100 between minima at 90 and 85
// loses its mark; with one of them at 60 it stays. The search does not wrap, so an extreme with no
// opposite on one side is kept.
void TraceEngine::DropShallowExtremes() {
    ClearPointFlags();
    const int n = static_cast<int>(Points.size());
    for (int i = 0; i < n; ++i) {
        const TraceSegment* s = Points[size_t(i)].Segment.get();
        uint8_t opposite = s ? OppositeKind(s->Kind) : 0;
        if (!opposite)
            continue;
        int after = -1, before = -1;
        for (int j = i + 1; j < n && after < 0; ++j)
            if (Points[size_t(j)].Segment && Points[size_t(j)].Segment->Kind == opposite)
                after = j;
        for (int j = i - 1; j >= 0 && before < 0; --j)
            if (Points[size_t(j)].Segment && Points[size_t(j)].Segment->Kind == opposite)
                before = j;
        if (after < 0 || before < 0)
            continue;
        bool vertical = s->Kind == SEG_MAX_Y || s->Kind == SEG_MIN_Y;
        auto level = [&](int j) { return vertical ? Points[size_t(j)].y : Points[size_t(j)].x; };
        if (std::abs(level(i) - level(after)) < 20 && std::abs(level(i) - level(before)) < 20)
            Points[size_t(i)].Flag = 1;
    }
    // Marks are removed after all have been judged, so that one removal does not change the
    // neighbours of the next extreme.
    for (auto& p : Points)
        if (p.Flag)
            p.Segment.reset();
}

// Rotates the list so that the second mark found after point 0 becomes point 0; any kind of mark
// will do. With 20 points and marks at 4 and 9, point 9 moves to 0 and point 4 to 15. With fewer
// than two marks after point 0 the order stays.
void TraceEngine::StartAtCorner() {
    const int n = static_cast<int>(Points.size());
    auto nextMark = [&](int from) {
        for (int j = from; j < n; ++j) {
            auto& seg = Points[size_t(j)].Segment;
            if (seg && !seg->KeepFlag)
                seg.reset();
            else if (seg)
                return j;
        }
        return -1;
    };
    int first = nextMark(1);
    int second = first < 0 ? -1 : nextMark(first + 1);
    if (second > 0)
        std::rotate(Points.begin(), Points.begin() + second, Points.end());
}

int TraceEngine::CountMarkedPoints() const {
    int count = 0;
    for (const auto& p : Points)
        count += p.Segment ? 1 : 0;
    return count;
}

// Control points must lie in the box spanned by the ends, which stops the curve from bulging past
// them. An axis on which both ends agree is not tested, since its range would be a single value.
bool TraceEngine::ControlPointsWithinEnds(TracePt p0, TracePt c1, TracePt c2, TracePt p3) {
    auto within = [](int a, int b, int v) { return v >= std::min(a, b) && v <= std::max(a, b); };
    if (p0.x != p3.x && !(within(p0.x, p3.x, c1.x) && within(p0.x, p3.x, c2.x)))
        return false;
    if (p0.y != p3.y && !(within(p0.y, p3.y, c1.y) && within(p0.y, p3.y, c2.y)))
        return false;
    return true;
}

// The largest distance of the points strictly between start and end from the line through those
// two; neighbouring points give 0. The ends coincide when a piece runs all the way round.
void TraceEngine::LineDeviation(int start, int end, double& deviation) {
    deviation = 0;
    const TracePoint &a = GetContourPoint(start), &b = GetContourPoint(end);
    for (int i = start + 1; i < end; ++i) {
        const TracePoint& p = GetContourPoint(i);
        // Through coincident ends the distance is the one from that point.
        double d = (a.x == b.x && a.y == b.y) ? PointDistance(a.x, a.y, p.x, p.y)
                                              : PointLineDistance(a.x, a.y, b.x, b.y, p.x, p.y);
        deviation = std::max(deviation, d);
    }
}

namespace {

// Recursive halving of the curve with integer midpoints, collected in
// their order along the curve.
void Subdivide(std::vector<TracePt>& mids, int step, TracePt p0, TracePt p1, TracePt p2, TracePt p3,
               int depth) {
    auto mid = [](TracePt a, TracePt b) { return TracePt{(a.x + b.x) >> 1, (a.y + b.y) >> 1}; };
    TracePt l1 = mid(p0, p1), m12 = mid(p1, p2), r2 = mid(p2, p3);
    TracePt l2 = mid(l1, m12), r1 = mid(m12, r2), m = mid(l2, r1);
    auto far = [&](TracePt a, TracePt b) {
        return std::abs(a.x - b.x) > step || std::abs(a.y - b.y) > step;
    };
    // The first three levels always divide, because a midpoint can fall close to an end although
    // the curve bows out in between. This yields at least 1 + 2 + 4 + 8 = 15 midpoints. The depth
    // limit ends the recursion in any case.
    if (depth < 30 && (depth < 3 || far(p0, m)))
        Subdivide(mids, step, p0, l1, l2, m, depth + 1);
    mids.push_back(m);
    if (depth < 30 && (depth < 3 || far(m, p3)))
        Subdivide(mids, step, m, r1, r2, p3, depth + 1);
}

} // namespace

// Reports the worst squared distance from the contour points to the sampled curve, or NO_FIT and
// -1 if the control points leave the box. A limit of 32 gives step 6 and window 11, so midpoints
// up to 10 units away on each axis are considered; a point with none that near keeps NO_FIT and
// thereby spoils the fit.
int TraceEngine::CurveDeviation(int start, int end, TracePt c1, TracePt c2, double limit,
                                double& deviation) {
    deviation = NO_FIT;
    const TracePoint &a = GetContourPoint(start), &b = GetContourPoint(end);
    TracePt p0{a.x, a.y}, p3{b.x, b.y};
    if (!ControlPointsWithinEnds(p0, c1, c2, p3))
        return -1;
    const int step = static_cast<int>(std::lround(std::sqrt(limit)));
    const int window = static_cast<int>(std::lround(2 * std::sqrt(limit)));
    // Each point takes the nearest curve midpoint within the window around
    // it; the midpoints sorted across give the few that can be inside.
    static thread_local std::vector<TracePt> mids;
    mids.clear();
    Subdivide(mids, step, p0, c1, c2, p3, 0);
    // Sorting by x gives up the order along the curve, which the distance does not need, and lets
    // the binary search below find the window quickly.
    std::sort(mids.begin(), mids.end(), [](TracePt a, TracePt b) { return a.x < b.x; });
    double worst = 0;
    for (int i = start + 1; i < end; ++i) {
        TracePoint& p = GetContourPoint(i);
        p.Nearest = static_cast<int32_t>(NO_FIT);
        auto m = std::lower_bound(mids.begin(), mids.end(), p.x - window + 1,
                                  [](TracePt a, int x) { return a.x < x; });
        for (; m != mids.end() && m->x < p.x + window; ++m) {
            const int dx = p.x - m->x, dy = p.y - m->y;
            if (std::abs(dy) < window)
                p.Nearest = std::min(p.Nearest, dx * dx + dy * dy);
        }
        worst = std::max(worst, static_cast<double>(p.Nearest));
    }
    deviation = worst;
    return 0;
}

// The first point at which the way walked from start reaches length. With points 10 units apart,
// start 0, end 4 and length 20 it is 2. If end directly follows start the result is start, which
// the caller must expect.
int TraceEngine::SplitIndex(int start, int end, double length) const {
    auto& self = const_cast<TraceEngine&>(*this);
    double run = 0;
    for (int i = start + 1; i < end; ++i) {
        const TracePoint &p = self.GetContourPoint(i - 1), &q = self.GetContourPoint(i);
        run += PointDistance(p.x, p.y, q.x, q.y);
        if (run >= length)
            return i;
    }
    return end - 1;
}

// Searches for the parameter t at which the curve should meet the contour's half-way point: 16
// values from 0.2 to 0.8, then four finer rounds on either side of the best. If no candidate fits,
// deviation stays NO_FIT and the control points must not be used.
void TraceEngine::FitCurveSegment(int start, int end, TracePt& p0, TracePt& c1, TracePt& c2,
                                  TracePt& p3, double limit, double& deviation) {
    double length = 0;
    for (int i = start + 1; i <= end; ++i) {
        const TracePoint &p = GetContourPoint(i - 1), &q = GetContourPoint(i);
        length += PointDistance(p.x, p.y, q.x, q.y);
    }
    const TracePoint& mp = GetContourPoint(SplitIndex(start, end, length / 2));
    const TracePoint &a = GetContourPoint(start), &b = GetContourPoint(end);
    const TraceSegment* sa = a.Segment.get();
    const TraceSegment* sb = b.Segment.get();
    // The tangents come from the marks at the two ends; without a mark the direction to the other
    // end serves.
    TracePt hintOut = sa ? sa->P2 : TracePt{b.x, b.y};
    TracePt hintIn = sb ? sb->P1 : TracePt{a.x, a.y};
    p0 = {a.x, a.y};
    p3 = {b.x, b.y};
    auto tryT = [&](double t, TracePt& k1, TracePt& k2) {
        int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        FitTraceCurveThroughPoint(Clamp16(p0.x), Clamp16(p0.y), Clamp16(hintOut.x),
                                  Clamp16(hintOut.y), Clamp16(hintIn.x), Clamp16(hintIn.y),
                                  Clamp16(p3.x), Clamp16(p3.y), Clamp16(mp.x), Clamp16(mp.y), t, x1,
                                  y1, x2, y2, ReshapeKeys{});
        k1 = {x1, y1};
        k2 = {x2, y2};
        double dev = NO_FIT;
        CurveDeviation(start, end, k1, k2, limit, dev);
        return dev;
    };
    double best = NO_FIT, bestT = 0.5;
    TracePt k1, k2;
    for (int k = 0; k <= 15; ++k) {
        double t = 0.2 + 0.04 * k;
        double dev = tryT(t, k1, k2);
        if (dev < best) {
            best = dev;
            bestT = t;
        }
    }
    for (double step : {0.02, 0.01, 0.005, 0.0025}) {
        // The centre is held for the whole round, so that both sides are measured from the same t
        // even if the first one improves on it.
        double centre = bestT;
        for (double t : {centre + step, centre - step}) {
            double dev = tryT(t, k1, k2);
            if (dev < best) {
                best = dev;
                bestT = t;
            }
        }
    }
    // k1 and k2 hold the last candidate tried, not the best, so the winner is computed again.
    tryT(bestT, c1, c2);
    deviation = best;
}

// Finds the next mark up to index n, which is point 0 again, and removes the provisional split
// marks it passes. The mark at n is returned whatever its KeepFlag, as the contour has to close
// there. The result is -1 if there is none.
int TraceEngine::NextKeptMark(int index) {
    const int n = static_cast<int>(Points.size());
    for (int j = index + 1; j <= n; ++j) {
        auto& seg = GetContourPoint(j).Segment;
        if (!seg)
            continue;
        if (!seg->KeepFlag && j < n) {
            seg.reset();
            continue;
        }
        return j;
    }
    return -1;
}

// Fits the piece between two marks as a line, else as a curve, else splits it half-way along and
// tries the first part. The result is stored in the segment at the end of the piece, so point 0
// holds the closing piece. If 0 to 40 fails, splits at 20 and again at 10, and 0 to 10 fits, then
// 10 to 40 is tried whole, because NextKeptMark drops the provisional mark at 20.
int TraceEngine::FitContourSegments() {
    bool stop = false;
    int start = NextKeptMark(-1);
    if (start < 0 || Points.size() < 2)
        return 0;
    int end = NextKeptMark(start);
    while (end >= 0 && end > start) {
        // A stop request is noted, but the fitting runs on; the result 1 makes ProcessContour
        // withhold the contour.
        if (stopRequested_ && stopRequested_())
            stop = true;
        double lineDev = 0;
        LineDeviation(start, end, lineDev);
        TraceSegment& endSeg = *GetContourPoint(end).Segment;
        if (lineDev <= LineTolerance) {
            endSeg.LineFlag = 1;
        } else {
            TracePt p0, c1, c2, p3;
            double curveDev = NO_FIT;
            FitCurveSegment(start, end, p0, c1, c2, p3, CurveLimit, curveDev);
            if (curveDev <= CurveLimit) {
                endSeg.C1 = c1;
                endSeg.C2 = c2;
                endSeg.LineFlag = 0;
            } else {
                double length = 0;
                for (int i = start + 1; i <= end; ++i) {
                    const TracePoint &p = GetContourPoint(i - 1), &q = GetContourPoint(i);
                    length += PointDistance(p.x, p.y, q.x, q.y);
                }
                int m = length > 0 ? SplitIndex(start, end, length / 2) : start;
                if (m <= start || m >= end) {
                    // Nothing between to split at: the piece stays a line.
                    endSeg.LineFlag = 1;
                } else {
                    TracePoint& mp = GetContourPoint(m);
                    const TracePoint &ahead = GetContourPoint(m + 3),
                                     &behind = GetContourPoint(m - 3);
                    // The direction across six points evens out pixel noise. P1 and P2 lie
                    // opposite each other on one line through the split point, so the curves on
                    // both sides share a tangent there.
                    int tx = ahead.x - behind.x, ty = ahead.y - behind.y;
                    mp.SetPointSegment({mp.x, mp.y}, {mp.x - tx, mp.y - ty}, {mp.x + tx, mp.y + ty},
                                       SEG_SPLIT);
                    // Makes the split provisional: it lasts if a piece ends on it, but is dropped
                    // when a later search passes over it.
                    mp.Segment->KeepFlag = 0;
                    end = m;
                    continue;
                }
            }
        }
        start = end;
        if (start >= static_cast<int>(Points.size()))
            break;
        end = NextKeptMark(start);
    }
    return stop ? 1 : 0;
}

// Unlike NextKeptMark it changes nothing; it also reports point 0 as n at the end of the round.
int TraceEngine::NextMark(int index) const {
    const int n = static_cast<int>(Points.size());
    for (int j = index + 1; j <= n; ++j)
        if (Points[size_t(j % n)].Segment)
            return j;
    return -1;
}

// Joins two neighbouring lines when the points between their outer ends stay within 1.5 times the
// line tolerance of a single line. The mark removed is always the middle one, between k1 >= 0 and
// k3 <= n, so point 0 keeps its mark, which EmitTracedPath needs as its start.
void TraceEngine::DropFlatSegments() {
    if (CountMarkedPoints() < 3)
        return;
    int k1 = NextMark(-1);
    int k2 = NextMark(k1);
    int k3 = NextMark(k2);
    const int n = static_cast<int>(Points.size());
    while (k3 >= 0 && k3 > k2) {
        auto& s2 = GetContourPoint(k2).Segment;
        auto& s3 = GetContourPoint(k3).Segment;
        double dev = 0;
        LineDeviation(k1, k3, dev);
        if (s2 && s3 && s2->LineFlag && s3->LineFlag && dev < 1.5 * LineTolerance)
            s2.reset(); // the two lines become one
        k1 = k2;
        k2 = k3;
        k3 = k2 >= n ? -1 : NextMark(k2);
    }
}

void TraceEngine::EmitTracedPath(ShapePath& path) {
    path.AppendAsNewPath = 1;
    const int n = static_cast<int>(Points.size());
    if (n == 0 || !Points[0].Segment)
        return;
    const TracePoint& first = Points[0];
    // Index n is included so that the closing piece, held by point 0, is written too. At i = 0 the
    // same segment supplies just the starting position.
    for (int i = 0; i <= n; ++i) {
        const TracePoint& p = GetContourPoint(i);
        if (!p.Segment)
            continue;
        const TraceSegment& s = *p.Segment;
        int16_t x = 0, y = 0;
        TraceToGlyphPoint(s.P0.x, s.P0.y, x, y);
        if (i == 0) {
            path.SetPathStart(x, y);
            path.Elements.push_back(InitPathPoint(x, y));
        } else if (s.LineFlag) {
            path.Elements.push_back(InitPathPoint(x, y));
        } else {
            int16_t c1x = 0, c1y = 0, c2x = 0, c2y = 0;
            TraceToGlyphPoint(s.C1.x, s.C1.y, c1x, c1y);
            TraceToGlyphPoint(s.C2.x, s.C2.y, c2x, c2y);
            path.Elements.push_back(InitPathCurve(x, y, c1x, c1y, c2x, c2y));
        }
        // Being back at the starting coordinates closes the path, even if that happens before
        // index n.
        if (i > 0 && p.x == first.x && p.y == first.y)
            break;
    }
}

// One scale serves both axes, so proportions are kept. With 101 rows and a DisplayHeight of 1000
// it is 1000 / (100 * 8) = 1.25, so y = 400, which is row 50, becomes 500 plus the offset. The
// factor 8 must match AddContourPoint. Results are held between -1000 and 2000.
void TraceEngine::TraceToGlyphPoint(int x, int y, int16_t& gx, int16_t& gy) const {
    // A picture of one row still maps (no division by zero).
    const double rows = std::max(1, Layer.BitmapHeight - 1) * 8.0;
    const double scale = Layer.DisplayHeight / rows;
    auto map = [&](int v, int offset) {
        long r = std::lround(v * scale) + offset;
        return static_cast<int16_t>(std::clamp<long>(r, -1000, 2000));
    };
    gx = map(x, Layer.BitmapOffsetX);
    gy = map(y, Layer.BitmapOffsetY);
}

void TraceEngine::MarkEveryPointOfASmallContour() {
    // A dot of a few pixels keeps too few points for extremes; unmarked, it
    // would vanish from the trace. Its points become its corners.
    const int n = static_cast<int>(Points.size());
    if (n < 3 || CountMarkedPoints() >= 2)
        return;
    for (int i = 0; i < n; ++i) {
        TracePoint& p = Points[size_t(i)];
        if (p.Segment)
            continue;
        const TracePoint &before = GetContourPoint(i - 1), &after = GetContourPoint(i + 1);
        p.SetPointSegment({p.x, p.y}, {before.x, before.y}, {after.x, after.y}, SEG_CORNER);
    }
}

// Returns -1 for a contour that is too small, 1 after a stop request and 0 when it is ready to
// emit. Thinning and averaging come first because they replace points; marks follow, and the
// rotation comes before the fitting, whose results depend on where the list starts.
int TraceEngine::ProcessContour() {
    if (!IsContourLargeEnough())
        return -1;
    RemoveCollinearPoints();
    RemoveZigZagSteps();
    AverageContourPoints();
    MarkExtremePoints();
    MarkCorners();
    DropShallowExtremes();
    MarkEveryPointOfASmallContour();
    StartAtCorner();
    if (FitContourSegments() == 1)
        return 1; // finished but not emitted
    DropFlatSegments();
    return 0;
}

// Returns 1 if stopped, else 0. A contour refused as too small is skipped and the scan goes on.
// Paths are handed to emit as they are finished, so those from before a stop remain with the
// receiver.
int TraceEngine::TraceAll(const std::function<void(ShapePath&)>& emit) {
    SmoothTraceBitmap();
    while (FindNextContour() == 0) {
        FollowContour();
        int result = ProcessContour();
        if (result == 1)
            return 1;
        if (result == 0) {
            ShapePath path;
            EmitTracedPath(path);
            emit(path);
        }
        if (stopRequested_ && stopRequested_())
            return 1;
    }
    return 0;
}

// The engine lives for this one call. Each finished path goes straight to FinishDrawnPath, so
// after a result of 1 the record may already have received some of the contours.
int TraceIntoCharacter(EditRecord& record, BackgroundLayer& layer, const TraceOptionsBlock& options,
                       std::function<bool()> stopRequested) {
    TraceEngine engine(layer, options, std::move(stopRequested));
    return engine.TraceAll([&](ShapePath& path) { FinishDrawnPath(record, path); });
}
