// Remove Overlaps. A contour that crosses nothing keeps its own segments.
// The segments of the contours that cross are split wherever they cross,
// touch or run along another; each piece is then kept only where it bounds
// the area those contours fill (nonzero winding 0 on one side, not 0 on the
// other), turned so that the area lies on the side their largest contour
// keeps it, and the pieces are linked into closed contours. The result is
// checked against the input on a grid before it replaces the outline: a
// rebuild that would change the filled area is refused and the outline left
// as it was.
#include "outline/remove_overlaps.h"

#include "common/private_messages.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/operand_stack.h"
#include "outline/curve_command.h"
#include "outline/endchar_commands.h"
#include "outline/line_commands.h"
#include "outline/moveto_command.h"
#include "outline/outline_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

constexpr int MAX_REBUILT_COMMANDS = 3999;
constexpr size_t MAX_PIECES = 40000;
constexpr double CLASSIFY_OFFSET = 1e-5; // units beside a piece where winding is read
constexpr double PIECE_SLACK = 1e-6;     // pieces this close are tested for meeting

struct RawSeg {
    bool curve = false;
    double x[4] = {}, y[4] = {};
};
using RawContour = std::vector<RawSeg>;
using Box = std::array<double, 4>; // left, bottom, right, top

bool IsMoveto(const OutlineCommand* c) {
    return dynamic_cast<const MovetoCommand*>(c);
}

// Lines (closepath included) and curves of the list as closed contours.
std::vector<RawContour> ExtractContours(const CommandCollection& list) {
    std::vector<RawContour> out;
    RawContour cur;
    bool open = false;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    auto close = [&] {
        if (!open)
            return;
        if (ex != sx || ey != sy) {
            RawSeg s;
            s.x[0] = ex, s.y[0] = ey, s.x[1] = sx, s.y[1] = sy;
            cur.push_back(s);
        }
        if (!cur.empty())
            out.push_back(cur);
        cur.clear();
        open = false;
    };
    for (const OutlineCommand* c : list) {
        if (IsMoveto(c)) {
            close();
            open = true;
            sx = ex = c->P1.x;
            sy = ey = c->P1.y;
            continue;
        }
        if (!open)
            continue;
        if (auto* cp = dynamic_cast<const ClosepathCommand*>(c)) {
            (void)cp;
            close();
            continue;
        }
        if (dynamic_cast<const CurvetoCommand*>(c)) {
            RawSeg s;
            s.curve = true;
            s.x[0] = ex, s.y[0] = ey;
            s.x[1] = c->P1.x, s.y[1] = c->P1.y;
            s.x[2] = c->P2.x, s.y[2] = c->P2.y;
            s.x[3] = c->P3.x, s.y[3] = c->P3.y;
            ex = s.x[3], ey = s.y[3];
            cur.push_back(s);
        } else if (dynamic_cast<const LinetoCommand*>(c)) {
            if (c->P1.x == ex && c->P1.y == ey)
                continue;
            RawSeg s;
            s.x[0] = ex, s.y[0] = ey, s.x[1] = c->P1.x, s.y[1] = c->P1.y;
            ex = s.x[1], ey = s.y[1];
            cur.push_back(s);
        }
    }
    close();
    return out;
}

double SegEndX(const RawSeg& s) {
    return s.curve ? s.x[3] : s.x[1];
}
double SegEndY(const RawSeg& s) {
    return s.curve ? s.y[3] : s.y[1];
}

void CurveAt(const RawSeg& s, double t, double& x, double& y) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    x = a * s.x[0] + b * s.x[1] + c * s.x[2] + d * s.x[3];
    y = a * s.y[0] + b * s.y[1] + c * s.y[2] + d * s.y[3];
}

void PointAt(const RawSeg& s, double t, double& x, double& y) {
    if (s.curve)
        CurveAt(s, t, x, y);
    else {
        x = s.x[0] + t * (s.x[1] - s.x[0]);
        y = s.y[0] + t * (s.y[1] - s.y[0]);
    }
}

// Pieces needed to flatten a curve within the tolerance.
int CurveSteps(const RawSeg& s, double tolerance) {
    if (!s.curve)
        return 1;
    double m1 = std::hypot(s.x[0] - 2 * s.x[1] + s.x[2], s.y[0] - 2 * s.y[1] + s.y[2]);
    double m2 = std::hypot(s.x[1] - 2 * s.x[2] + s.x[3], s.y[1] - 2 * s.y[2] + s.y[3]);
    double n = std::ceil(std::sqrt(6 * std::max(m1, m2) / (8 * tolerance)));
    return static_cast<int>(std::clamp(n, 1.0, 1000.0));
}

std::vector<FlatContour> FlattenContours(const std::vector<RawContour>& contours,
                                         double tolerance) {
    std::vector<FlatContour> out;
    for (const RawContour& rc : contours) {
        FlatContour f;
        for (const RawSeg& s : rc) {
            int n = CurveSteps(s, tolerance);
            for (int k = 0; k < n; ++k) {
                double x, y;
                PointAt(s, static_cast<double>(k) / n, x, y);
                f.x.push_back(x);
                f.y.push_back(y);
            }
        }
        if (f.x.size() >= 2)
            out.push_back(std::move(f));
    }
    return out;
}

double SignedArea(const FlatContour& f) {
    double a = 0;
    size_t n = f.x.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        a += f.x[i] * f.y[j] - f.x[j] * f.y[i];
    }
    return a / 2;
}

struct Split {
    double t;
    double x, y;
};

// One straight piece of a flattened segment with the parameters of its ends.
struct FlatPiece {
    double ax, ay, bx, by, ta, tb;
};

std::vector<FlatPiece> PiecesOf(const RawSeg& s, double tolerance) {
    std::vector<FlatPiece> out;
    int n = CurveSteps(s, tolerance);
    double px = s.x[0], py = s.y[0];
    for (int k = 1; k <= n; ++k) {
        double t = static_cast<double>(k) / n, x, y;
        if (k == n)
            x = SegEndX(s), y = SegEndY(s);
        else
            PointAt(s, t, x, y);
        out.push_back({px, py, x, y, static_cast<double>(k - 1) / n, t});
        px = x, py = y;
    }
    return out;
}

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// Records where two straight pieces cross, touch or overlap.
void IntersectPieces(const FlatPiece& a, const FlatPiece& b, std::vector<Split>& sa,
                     std::vector<Split>& sb) {
    const double slack = PIECE_SLACK;
    if (std::max(a.ax, a.bx) + slack < std::min(b.ax, b.bx) ||
        std::max(b.ax, b.bx) + slack < std::min(a.ax, a.bx) ||
        std::max(a.ay, a.by) + slack < std::min(b.ay, b.by) ||
        std::max(b.ay, b.by) + slack < std::min(a.ay, a.by))
        return;
    double rx = a.bx - a.ax, ry = a.by - a.ay, qx = b.bx - b.ax, qy = b.by - b.ay;
    double d = Cross(rx, ry, qx, qy);
    double wx = b.ax - a.ax, wy = b.ay - a.ay;
    double lr = std::hypot(rx, ry), lq = std::hypot(qx, qy);
    if (lr < 1e-12 || lq < 1e-12)
        return;
    const double eps = 1e-9;
    if (std::fabs(d) > 1e-14 * lr * lq) {
        double s = Cross(wx, wy, qx, qy) / d;
        double u = Cross(wx, wy, rx, ry) / d;
        if (s < -eps || s > 1 + eps || u < -eps || u > 1 + eps)
            return;
        s = std::clamp(s, 0.0, 1.0);
        u = std::clamp(u, 0.0, 1.0);
        double x = a.ax + s * rx, y = a.ay + s * ry;
        sa.push_back({a.ta + s * (a.tb - a.ta), x, y});
        sb.push_back({b.ta + u * (b.tb - b.ta), x, y});
        return;
    }
    // Parallel: only a common line matters, where each piece's ends that lie
    // inside the other split it.
    if (std::fabs(Cross(wx, wy, rx, ry)) / lr > 1e-7)
        return;
    auto project = [](const FlatPiece& p, double x, double y, std::vector<Split>& out) {
        double dx = p.bx - p.ax, dy = p.by - p.ay;
        double s = ((x - p.ax) * dx + (y - p.ay) * dy) / (dx * dx + dy * dy);
        if (s > 0 && s < 1)
            out.push_back({p.ta + s * (p.tb - p.ta), x, y});
    };
    project(a, b.ax, b.ay, sa);
    project(a, b.bx, b.by, sa);
    project(b, a.ax, a.ay, sb);
    project(b, a.bx, a.by, sb);
}

// Control points of the part [t0, t1] of a curve.
void SubCurve(const RawSeg& s, double t0, double t1, double (&ox)[4], double (&oy)[4]) {
    auto splitAt = [](double(&x)[4], double(&y)[4], double t, bool keepFirst) {
        double x01 = x[0] + t * (x[1] - x[0]), y01 = y[0] + t * (y[1] - y[0]);
        double x12 = x[1] + t * (x[2] - x[1]), y12 = y[1] + t * (y[2] - y[1]);
        double x23 = x[2] + t * (x[3] - x[2]), y23 = y[2] + t * (y[3] - y[2]);
        double xa = x01 + t * (x12 - x01), ya = y01 + t * (y12 - y01);
        double xb = x12 + t * (x23 - x12), yb = y12 + t * (y23 - y12);
        double xm = xa + t * (xb - xa), ym = ya + t * (yb - ya);
        if (keepFirst) {
            x[1] = x01, y[1] = y01, x[2] = xa, y[2] = ya, x[3] = xm, y[3] = ym;
        } else {
            x[0] = xm, y[0] = ym, x[1] = xb, y[1] = yb, x[2] = x23, y[2] = y23;
        }
    };
    for (int i = 0; i < 4; ++i)
        ox[i] = s.x[i], oy[i] = s.y[i];
    if (t1 < 1)
        splitAt(ox, oy, t1, true);
    if (t0 > 0 && t1 > 0)
        splitAt(ox, oy, t0 / t1, false);
}

struct Piece {
    bool curve = false;
    std::array<int, 8> pts{}; // start, control 1, control 2, end (lines: start, end)
    int seg = 0;
    double ta = 0, tb = 1;
    // Exact ends (to a millionth of a unit): pieces are linked by these, so
    // that rounding can never join or part two crossings.
    std::pair<long long, long long> startKey, endKey;
    int StartX() const { return pts[0]; }
    int StartY() const { return pts[1]; }
    int EndX() const { return curve ? pts[6] : pts[2]; }
    int EndY() const { return curve ? pts[7] : pts[3]; }
    void Reverse() {
        if (curve) {
            std::swap(pts[0], pts[6]);
            std::swap(pts[1], pts[7]);
            std::swap(pts[2], pts[4]);
            std::swap(pts[3], pts[5]);
        } else {
            std::swap(pts[0], pts[2]);
            std::swap(pts[1], pts[3]);
        }
        std::swap(startKey, endKey);
    }
};

std::pair<long long, long long> ExactKey(double x, double y) {
    return {std::llround(x * 1e6), std::llround(y * 1e6)};
}

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

bool InRange16(double v) {
    return v >= -32000 && v <= 32000;
}

void SetCurrent(EditRecord& r, int x, int y) {
    r.CurrentPoint = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

} // namespace

std::vector<FlatContour> FlattenOutline(const EditRecord& record, double tolerance) {
    return FlattenContours(ExtractContours(record.CommandList), tolerance);
}

WindingSampler::WindingSampler(const std::vector<FlatContour>& contours) : Contours(contours) {
    double low = 0, high = 0;
    for (const FlatContour& f : Contours)
        for (size_t i = 0, n = f.x.size(); i < n; ++i) {
            size_t j = i + 1 == n ? 0 : i + 1;
            Edges.push_back({f.x[i], f.y[i], f.x[j], f.y[j]});
            low = Edges.size() == 1 ? f.y[i] : std::min(low, f.y[i]);
            high = Edges.size() == 1 ? f.y[i] : std::max(high, f.y[i]);
        }
    int bands =
        static_cast<int>(std::clamp(4 * std::sqrt(static_cast<double>(Edges.size())), 1.0, 1024.0));
    BandBottom = low;
    BandHeight = high > low ? (high - low) / bands : 1;
    Bands.resize(static_cast<size_t>(bands));
    for (size_t k = 0; k < Edges.size(); ++k) {
        const auto& e = Edges[k];
        int b0 = BandOf(std::min(e[1], e[3])), b1 = BandOf(std::max(e[1], e[3]));
        for (int b = b0; b <= b1; ++b)
            Bands[static_cast<size_t>(b)].push_back(static_cast<int>(k));
    }
}

// Never decreases with y, so an edge filed in the bands from its lowest to
// its highest point is found from every height it crosses.
int WindingSampler::BandOf(double y) const {
    double b = std::floor((y - BandBottom) / BandHeight);
    return static_cast<int>(std::clamp(b, 0.0, static_cast<double>(Bands.size() - 1)));
}

template <class Visit> void WindingSampler::ForEachEdgeAcross(double y, Visit visit) const {
    if (Bands.empty())
        return;
    for (int k : Bands[static_cast<size_t>(BandOf(y))]) {
        const auto& e = Edges[static_cast<size_t>(k)];
        if ((e[1] <= y) != (e[3] <= y))
            visit(e[0], e[1], e[2], e[3]);
    }
}

void WindingSampler::SampleRow(double y, const std::vector<double>& xs,
                               std::vector<int>& out) const {
    // Crossings of the row with their directions; winding at x is the sum of
    // the directions of the crossings to the right of x.
    std::vector<std::pair<double, int>> crossings;
    ForEachEdgeAcross(y, [&](double x0, double y0, double x1, double y1) {
        double x = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
        crossings.push_back({x, y1 > y0 ? 1 : -1});
    });
    std::sort(crossings.begin(), crossings.end());
    out.assign(xs.size(), 0);
    int total = 0;
    for (auto& c : crossings)
        total += c.second;
    size_t k = 0;
    int left = 0; // sum of directions of crossings at or left of x
    for (size_t i = 0; i < xs.size(); ++i) {
        while (k < crossings.size() && crossings[k].first <= xs[i])
            left += crossings[k++].second;
        out[i] = total - left;
    }
}

int WindingSampler::WindingAt(double x, double y) const {
    int w = 0;
    ForEachEdgeAcross(y, [&](double x0, double y0, double x1, double y1) {
        double cx = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
        if (cx > x)
            w += y1 > y0 ? 1 : -1;
    });
    return w;
}

bool WindingSampler::Bounds(double& l, double& b, double& r, double& t) const {
    bool any = false;
    for (const FlatContour& f : Contours)
        for (size_t i = 0; i < f.x.size(); ++i) {
            if (!any) {
                l = r = f.x[i];
                b = t = f.y[i];
                any = true;
            }
            l = std::min(l, f.x[i]), r = std::max(r, f.x[i]);
            b = std::min(b, f.y[i]), t = std::max(t, f.y[i]);
        }
    return any;
}

bool SameFilledArea(const std::vector<FlatContour>& expected,
                    const std::vector<FlatContour>& actual, int cells, double margin,
                    int* mismatches, bool requireSingleWinding) {
    WindingSampler e(expected), a(actual);
    double l = 0, b = 0, r = 0, t = 0, l2, b2, r2, t2;
    bool he = e.Bounds(l, b, r, t), ha = a.Bounds(l2, b2, r2, t2);
    int bad = 0;
    if (mismatches)
        *mismatches = 0;
    if (!he && !ha)
        return true;
    if (!he)
        l = l2, b = b2, r = r2, t = t2;
    else if (ha)
        l = std::min(l, l2), b = std::min(b, b2), r = std::max(r, r2), t = std::max(t, t2);
    double step = std::max({(r - l) / cells, (t - b) / cells, 1.0});
    // Samples sit off the integer grid so that few land on an edge.
    std::vector<double> xs;
    for (double x = l + step * 0.5 + 0.137; x < r; x += step)
        for (double dx : {-margin, 0.0, margin})
            xs.push_back(x + dx);
    std::vector<int> rows[2][3];
    for (double y = b + step * 0.5 + 0.291; y < t; y += step) {
        for (int k = 0; k < 3; ++k) {
            e.SampleRow(y + (k - 1) * margin, xs, rows[0][k]);
            a.SampleRow(y + (k - 1) * margin, xs, rows[1][k]);
        }
        for (size_t i = 1; i < xs.size(); i += 3) {
            // A sample whose neighbours disagree lies near an edge: skipped.
            bool nearEdge = false;
            for (int o = 0; o < 2 && !nearEdge; ++o) {
                bool c = rows[o][1][i] != 0;
                nearEdge = (rows[o][1][i - 1] != 0) != c || (rows[o][1][i + 1] != 0) != c ||
                           (rows[o][0][i] != 0) != c || (rows[o][2][i] != 0) != c;
            }
            if (nearEdge)
                continue;
            int we = rows[0][1][i], wa = rows[1][1][i];
            if ((we != 0) != (wa != 0) || (requireSingleWinding && std::abs(wa) > 1))
                ++bad;
        }
    }
    if (mismatches)
        *mismatches = bad;
    return bad == 0;
}

std::vector<PathSignatureEntry> PathSignature(const EditRecord& record) {
    std::vector<PathSignatureEntry> out;
    for (const RawContour& c : ExtractContours(record.CommandList)) {
        PathSignatureEntry m{0, {}};
        m.pts[0] = static_cast<int16_t>(c.front().x[0]);
        m.pts[1] = static_cast<int16_t>(c.front().y[0]);
        out.push_back(m);
        for (const RawSeg& s : c) {
            PathSignatureEntry e{s.curve ? 2 : 1, {}};
            for (int i = 0; i < (s.curve ? 4 : 2); ++i) {
                e.pts[2 * i] = static_cast<int16_t>(s.x[i]);
                e.pts[2 * i + 1] = static_cast<int16_t>(s.y[i]);
            }
            out.push_back(e);
        }
    }
    return out;
}

OverlapRemover::OverlapRemover(EditRecord& owner, HWND cutWindow)
    : Owner(owner), CutWindow(cutWindow) {}

int OverlapRemover::Run(bool& changed, std::string& message) {
    return RebuildFilledArea(Owner, CutWindow, nullptr, changed, message);
}

namespace {

using PointKey = std::pair<long long, long long>;

// Pieces that rounding made a point are left out of the rebuilt path.
bool IsPointPiece(const Piece& p) {
    if (!p.curve)
        return p.pts[0] == p.pts[2] && p.pts[1] == p.pts[3];
    for (int i = 2; i < 8; i += 2)
        if (p.pts[i] != p.pts[0] || p.pts[i + 1] != p.pts[1])
            return false;
    return true;
}

std::array<double, 4> SegmentBox(const RawSeg& s) {
    int n = s.curve ? 4 : 2;
    std::array<double, 4> box = {s.x[0], s.y[0], s.x[0], s.y[0]};
    for (int k = 1; k < n; ++k) {
        box[0] = std::min(box[0], s.x[k]);
        box[1] = std::min(box[1], s.y[k]);
        box[2] = std::max(box[2], s.x[k]);
        box[3] = std::max(box[3], s.y[k]);
    }
    return box;
}

bool BoxesApart(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    return a[0] > b[2] + 1e-6 || b[0] > a[2] + 1e-6 || a[1] > b[3] + 1e-6 || b[1] > a[3] + 1e-6;
}

Box EmptyBox() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, -inf, -inf};
}

void AddPiece(Box& box, const FlatPiece& p) {
    box = {std::min({box[0], p.ax, p.bx}), std::min({box[1], p.ay, p.by}),
           std::max({box[2], p.ax, p.bx}), std::max({box[3], p.ay, p.by})};
}

// True when IntersectPieces of the piece and any piece inside the box
// returns at its first test (the same comparisons, against the box).
bool PieceMisses(const FlatPiece& a, const Box& box) {
    const double slack = PIECE_SLACK;
    return std::max(a.ax, a.bx) + slack < box[0] || box[2] + slack < std::min(a.ax, a.bx) ||
           std::max(a.ay, a.by) + slack < box[1] || box[3] + slack < std::min(a.ay, a.by);
}

// Boxes filed in the cells of a uniform grid, so that a question about one
// place reads only the boxes near it. Cells are found by a function that
// never decreases with x or y, and a box is filed with `pad` around it: a
// point within less than `pad` of a box (or a box meeting it) finds it.
class BoxGrid {
  public:
    BoxGrid(const std::vector<Box>& boxes, double pad, int columns, int rows)
        : Columns(std::max(columns, 1)), Rows(std::max(rows, 1)) {
        if (boxes.empty()) {
            Cells.resize(1);
            Columns = Rows = 1;
            return;
        }
        Box all = boxes.front();
        for (const Box& b : boxes)
            all = {std::min(all[0], b[0]), std::min(all[1], b[1]), std::max(all[2], b[2]),
                   std::max(all[3], b[3])};
        Left = all[0] - pad, Bottom = all[1] - pad;
        Width = (all[2] - all[0] + 2 * pad) / Columns;
        Height = (all[3] - all[1] + 2 * pad) / Rows;
        Width = Width > 0 ? Width : 1;
        Height = Height > 0 ? Height : 1;
        Cells.resize(static_cast<size_t>(Columns) * static_cast<size_t>(Rows));
        for (size_t k = 0; k < boxes.size(); ++k) {
            const Box& b = boxes[k];
            int c0 = Column(b[0] - pad), c1 = Column(b[2] + pad);
            int r0 = Row(b[1] - pad), r1 = Row(b[3] + pad);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    Cells[Cell(c, r)].push_back(static_cast<int>(k));
        }
    }

    // The boxes filed in the cell of (x, y), in the order they were given.
    const std::vector<int>& At(double x, double y) const { return Cells[Cell(Column(x), Row(y))]; }

    // The boxes filed in the cells the box covers, each once, ascending.
    void Near(const Box& box, std::vector<int>& out) const {
        out.clear();
        int c0 = Column(box[0]), c1 = Column(box[2]), r0 = Row(box[1]), r1 = Row(box[3]);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::vector<int>& cell = Cells[Cell(c, r)];
                out.insert(out.end(), cell.begin(), cell.end());
            }
        if (c0 != c1 || r0 != r1) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

  private:
    static int Index(double v, double origin, double size, int count) {
        double k = std::floor((v - origin) / size);
        return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(count - 1)));
    }
    int Column(double x) const { return Index(x, Left, Width, Columns); }
    int Row(double y) const { return Index(y, Bottom, Height, Rows); }
    size_t Cell(int c, int r) const {
        return static_cast<size_t>(r) * static_cast<size_t>(Columns) + static_cast<size_t>(c);
    }

    int Columns, Rows;
    double Left = 0, Bottom = 0, Width = 1, Height = 1;
    std::vector<std::vector<int>> Cells;
};

// A grid side for about `count` items spread over a plane.
int GridSide(size_t count) {
    return static_cast<int>(std::clamp(std::sqrt(static_cast<double>(count)), 1.0, 256.0));
}

// The edges of the flattened outline in which the crossings were found,
// filed by place for the distance to the nearest edge, with their winding
// numbers. The answers are those of a pass over every edge: an edge left
// out could not have changed them.
class CutWorldEdges {
  public:
    explicit CutWorldEdges(const std::vector<FlatContour>& cutWorld) : Winding(cutWorld) {
        std::vector<Box> boxes;
        for (const FlatContour& f : cutWorld)
            for (size_t e = 0, n = f.x.size(); e < n; ++e) {
                size_t e2 = e + 1 == n ? 0 : e + 1;
                Edges.push_back({f.x[e], f.y[e], f.x[e2], f.y[e2]});
                boxes.push_back({std::min(f.x[e], f.x[e2]), std::min(f.y[e], f.y[e2]),
                                 std::max(f.x[e], f.x[e2]), std::max(f.y[e], f.y[e2])});
            }
        int side = GridSide(boxes.size());
        Places = std::make_unique<BoxGrid>(boxes, 8 * CLASSIFY_OFFSET, side, side);
    }

    // Step aside less than the distance to the nearest other edge, which
    // may be tiny where two curves run almost together.
    double ClassifyOffset(double mx, double my) const {
        double offset = CLASSIFY_OFFSET;
        for (int k : Places->At(mx, my)) {
            const Box& e = Edges[static_cast<size_t>(k)];
            double reach = 4 * offset;
            if ((e[0] > mx + reach && e[2] > mx + reach) ||
                (e[0] < mx - reach && e[2] < mx - reach) ||
                (e[1] > my + reach && e[3] > my + reach) ||
                (e[1] < my - reach && e[3] < my - reach))
                continue;
            double ex = e[2] - e[0], ey = e[3] - e[1];
            double l2 = ex * ex + ey * ey;
            double u =
                l2 > 0 ? std::clamp(((mx - e[0]) * ex + (my - e[1]) * ey) / l2, 0.0, 1.0) : 0.0;
            double dist = std::hypot(e[0] + u * ex - mx, e[1] + u * ey - my);
            if (dist > 1e-10 && dist < 4 * offset)
                offset = std::max(dist / 4, 1e-10);
        }
        return offset;
    }

    int WindingAt(double x, double y) const { return Winding.WindingAt(x, y); }

  private:
    std::vector<Box> Edges; // x0, y0, x1, y1 in the outline's order
    std::unique_ptr<BoxGrid> Places;
    WindingSampler Winding;
};

// The contour side the glyph's outer (largest) contour keeps its area on.
bool AreaOnLeft(const std::vector<FlatContour>& original) {
    double largest = 0;
    bool areaOnLeft = true;
    for (const FlatContour& f : original) {
        double a = SignedArea(f);
        if (std::fabs(a) > largest)
            largest = std::fabs(a), areaOnLeft = a > 0;
    }
    return areaOnLeft;
}

// Pieces that run along each other the same way bound the area once.
void DropRepeatedPieces(std::vector<Piece>& kept) {
    std::vector<Piece> unique;
    std::set<std::tuple<bool, PointKey, PointKey, std::array<int, 8>>> seen;
    for (const Piece& p : kept)
        if (seen.emplace(p.curve, p.startKey, p.endKey, p.pts).second)
            unique.push_back(p);
    kept.swap(unique);
}

// A contour that runs exactly along another the same way adds nothing to
// the filled area; its copies go before anything is cut, so that a glyph
// pasted onto itself comes back as it was. True when one was dropped.
bool DropCoincidentContours(std::vector<RawContour>& contours) {
    using SegmentKey = std::tuple<bool, std::array<double, 8>>;
    auto key = [](const RawContour& c) {
        std::vector<SegmentKey> k;
        for (const RawSeg& s : c)
            k.emplace_back(s.curve, std::array<double, 8>{s.x[0], s.y[0], s.x[1], s.y[1], s.x[2],
                                                          s.y[2], s.x[3], s.y[3]});
        std::sort(k.begin(), k.end());
        return k;
    };
    std::set<std::vector<SegmentKey>> seen;
    size_t before = contours.size();
    std::vector<RawContour> kept;
    for (RawContour& c : contours)
        if (seen.insert(key(c)).second)
            kept.push_back(std::move(c));
    contours.swap(kept);
    return contours.size() != before;
}

// Every piece the knife cut (commands first..last) that lies on the left of
// its direction is selected.
void SelectLeftOfKnife(CommandCollection& list, const KnifeLine& knife,
                       const std::vector<std::pair<size_t, size_t>>& pieces) {
    for (auto [first, last] : pieces) {
        double sx = 0, sy = 0;
        int n = 0;
        for (size_t k = first + 1; k <= last && k < list.size(); ++k, ++n) {
            int16_t ex = 0, ey = 0;
            list[k]->GetEndPoint(ex, ey);
            sx += ex, sy += ey;
        }
        if (n == 0)
            continue;
        sx /= n, sy /= n;
        double side = Cross(knife.x2 - knife.x1, knife.y2 - knife.y1, sx - knife.x1, sy - knife.y1);
        if (side > 0)
            for (size_t k = first; k <= last && k < list.size(); ++k)
                list[k]->SelectCommand();
    }
}

// One rebuild of a record's filled area, stage by stage; each stage that
// can give up says so, and Run turns that into the engine's result.
class FilledAreaRebuild {
  public:
    FilledAreaRebuild(EditRecord& owner, HWND cutWindow, const KnifeLine* knife)
        : Owner(owner), CutWindow(cutWindow), Knife(knife) {}

    int Run(bool& changed, std::string& message) {
        changed = false;
        if (!CollectSegments())
            return -1;
        if (!FindCrossings())
            return CUT_STOPPED;
        // Contours that cross nothing (for the knife: that the knife does
        // not cross) keep their own segments; only the others are rebuilt.
        SetAsideUncrossedContours();
        if (Contours.empty()) {
            if (Knife || !DroppedCopies)
                return Knife ? -1 : 0;
        } else if (!Untouched.empty()) {
            CollectContourSegments();
            if (!FindCrossings())
                return CUT_STOPPED;
        }
        if (Contours.empty())
            return Finish(changed, message);
        if (!CutPieces())
            return Refuse(message, "range or pieces");
        if (!KeepBoundingPieces())
            return CUT_STOPPED;
        // Nothing crosses and every segment bounds the area once: the
        // outline is its own result and stays exactly as it is.
        if (!Knife && !InteriorCuts && !DroppedCopies && Kept.size() == Pieces.size())
            return 0;
        if (Knife && KnifeJoins == 0)
            return -1; // the knife cut nothing
        DropRepeatedPieces(Kept);
        if (!LinkLoops())
            return Refuse(message, "link");
        return Finish(changed, message);
    }

  private:
    int Finish(bool& changed, std::string& message) {
        CommandCollection rebuilt;
        BuildCommandList(rebuilt);
        if (rebuilt.size() > MAX_REBUILT_COMMANDS)
            return Refuse(message, "size");
        // The rebuilt contours must fill what the crossing ones filled, once.
        if (!Contours.empty()) {
            std::vector<RawContour> all = ExtractContours(rebuilt);
            std::vector<RawContour> loops(
                all.begin() + static_cast<ptrdiff_t>(std::min(UntouchedBefore, all.size())),
                all.begin() +
                    static_cast<ptrdiff_t>(std::min(UntouchedBefore + LoopsEmitted, all.size())));
            if (!SameFilledArea(Original, FlattenContours(loops, 0.05), 64, 1.0))
                return Refuse(message, "area");
        }
        if (Escape())
            return CUT_STOPPED;
        std::vector<PathSignatureEntry> before = PathSignature(Owner);
        Owner.CommandList.swap(rebuilt);
        if (PathSignature(Owner) == before) {
            Owner.CommandList.swap(rebuilt);
            return 0;
        }
        rebuilt.FreeAll();
        changed = true;
        if (Knife)
            SelectLeftOfKnife(Owner.CommandList, *Knife, CutRanges);
        return 0;
    }

    static int Refuse(std::string& message, const char* why) {
        message = LoadText(IDS_FUNCTION_FAILED);
        if (message.empty())
            message = "Function could not be accomplished.";
        (void)why; // names the stage that gave up, for a debugger
        return CUT_REFUSED;
    }

    bool Escape() const { return CutWindow && EscapePressed(CutWindow, PM_REMOVE); }

    // The outline's segments, then the knife's; false when there is nothing
    // to cut or the knife is a point.
    bool CollectSegments() {
        Contours = ExtractContours(Owner.CommandList);
        if (Contours.empty())
            return false;
        DroppedCopies = DropCoincidentContours(Contours);
        if (Knife && Knife->x1 == Knife->x2 && Knife->y1 == Knife->y2)
            return false;
        CollectContourSegments();
        return true;
    }

    // The segments of Contours, then the knife's.
    void CollectContourSegments() {
        Segs.clear();
        SegContour.clear();
        for (size_t c = 0; c < Contours.size(); ++c)
            for (const RawSeg& s : Contours[c]) {
                Segs.push_back(s);
                SegContour.push_back(static_cast<int>(c));
            }
        OutlineSegs = Segs.size();
        if (Knife) {
            RawSeg k;
            k.x[0] = Knife->x1, k.y[0] = Knife->y1, k.x[1] = Knife->x2, k.y[1] = Knife->y2;
            Segs.push_back(k);
            SegContour.push_back(-1);
        }
        Crossed.assign(Contours.size(), false);
    }

    // Notes the contours of segments i < j that met in the splits from
    // `fromI` and `fromJ` on. Outline segments cross when either is split
    // inside itself (ends that merely meet do not count); a contour the
    // knife meets at all is the knife's.
    void NoteMeeting(size_t i, size_t j, size_t fromI, size_t fromJ) {
        if (Knife) {
            if (j >= OutlineSegs && i < OutlineSegs)
                Crossed[static_cast<size_t>(SegContour[i])] = true;
            return;
        }
        auto inside = [](const std::vector<Split>& sp, size_t from) {
            constexpr double endSlack = 1e-7;
            for (size_t k = from; k < sp.size(); ++k)
                if (sp[k].t > endSlack && sp[k].t < 1 - endSlack)
                    return true;
            return false;
        };
        if (inside(Splits[i], fromI) || inside(Splits[j], fromJ)) {
            Crossed[static_cast<size_t>(SegContour[i])] = true;
            Crossed[static_cast<size_t>(SegContour[j])] = true;
        }
    }

    // Moves the contours that nothing crosses from Contours to Untouched,
    // each with its place in the outline.
    void SetAsideUncrossedContours() {
        if (!Knife)
            JoinContoursCoveredTwice();
        std::vector<RawContour> crossing;
        for (size_t c = 0; c < Contours.size(); ++c) {
            if (Crossed[c]) {
                if (crossing.empty())
                    FirstCrossed = static_cast<int>(c);
                crossing.push_back(std::move(Contours[c]));
            } else {
                Untouched.emplace_back(static_cast<int>(c), std::move(Contours[c]));
            }
        }
        Contours.swap(crossing);
    }

    // A contour that crosses nothing lies where the crossing contours wind
    // the same everywhere along it. Where they wind twice or more (a counter
    // that a crossing copy's ink covers), keeping it beside their rebuilt
    // area, which winds once, would change what is filled: it is rebuilt
    // with them.
    void JoinContoursCoveredTwice() {
        for (bool grew = true; grew;) {
            grew = false;
            std::vector<RawContour> crossing;
            for (size_t c = 0; c < Contours.size(); ++c)
                if (Crossed[c])
                    crossing.push_back(Contours[c]);
            if (crossing.empty())
                return;
            WindingSampler winding(FlattenContours(crossing, 0.05));
            for (size_t c = 0; c < Contours.size(); ++c) {
                if (Crossed[c] || Contours[c].empty())
                    continue;
                double x = 0, y = 0;
                PointAt(Contours[c].front(), 0.5, x, y);
                if (std::abs(winding.WindingAt(x, y)) >= 2)
                    Crossed[c] = true, grew = true;
            }
        }
    }

    // Where segments cross, touch or run along each other; false on Escape.
    bool FindCrossings() {
        const double cutTolerance = 0.05;
        Flat.assign(Segs.size(), {});
        Splits.assign(Segs.size(), {});
        std::vector<std::array<double, 4>> box(Segs.size()), flatBox(Segs.size());
        for (size_t i = 0; i < Segs.size(); ++i) {
            Flat[i] = PiecesOf(Segs[i], cutTolerance);
            box[i] = SegmentBox(Segs[i]);
            flatBox[i] = EmptyBox();
            for (const FlatPiece& p : Flat[i])
                AddPiece(flatBox[i], p);
        }
        std::vector<const FlatPiece*> nearA, nearB;
        // Segments are paired in the order of their indices, as a test of
        // every pair would: the splits of each segment come in that order.
        BoxGrid grid(box, 1e-3, GridSide(box.size()), GridSide(box.size()));
        std::vector<int> near;
        for (size_t i = 0; i < Segs.size(); ++i) {
            if (Escape())
                return false;
            grid.Near(box[i], near);
            for (int n : near) {
                size_t j = static_cast<size_t>(n);
                if (j <= i || BoxesApart(box[i], box[j]))
                    continue;
                size_t fromI = Splits[i].size(), fromJ = Splits[j].size();
                // Only pieces near the other segment's pieces can meet
                // them; the rest are passed over in the same order.
                nearA.clear(), nearB.clear();
                Box reachA = EmptyBox();
                for (const FlatPiece& a : Flat[i])
                    if (!PieceMisses(a, flatBox[j])) {
                        nearA.push_back(&a);
                        AddPiece(reachA, a);
                    }
                if (nearA.empty())
                    continue;
                for (const FlatPiece& b : Flat[j])
                    if (!PieceMisses(b, reachA))
                        nearB.push_back(&b);
                for (const FlatPiece* a : nearA)
                    for (const FlatPiece* b : nearB)
                        IntersectPieces(*a, *b, Splits[i], Splits[j]);
                if (Splits[i].size() != fromI || Splits[j].size() != fromJ)
                    NoteMeeting(i, j, fromI, fromJ);
            }
            // A curve may cross itself.
            if (Segs[i].curve) {
                size_t from = Splits[i].size();
                for (size_t a = 0; a < Flat[i].size(); ++a)
                    for (size_t b = a + 2; b < Flat[i].size(); ++b)
                        IntersectPieces(Flat[i][a], Flat[i][b], Splits[i], Splits[i]);
                if (Splits[i].size() != from)
                    NoteMeeting(i, i, from, from);
            }
        }
        return true;
    }

    // The pieces between the splits, in font units; a crossing point is
    // rounded once, so the pieces of both segments meet there exactly.
    // False when a point falls outside the font's range or there are too
    // many pieces.
    bool CutPieces() {
        for (size_t i = 0; i < Segs.size(); ++i) {
            std::vector<Split> cuts;
            if (!SortedCuts(i, cuts))
                return false;
            InteriorCuts = InteriorCuts || cuts.size() > 2;
            for (size_t k = 1; k < cuts.size(); ++k)
                Pieces.push_back(PieceBetween(i, cuts[k - 1], cuts[k]));
            if (Pieces.size() > MAX_PIECES)
                return false;
        }
        return true;
    }

    // The splits of segment i with its ends, in order, one per exact point.
    bool SortedCuts(size_t i, std::vector<Split>& cuts) {
        const RawSeg& s = Segs[i];
        std::vector<Split>& sp = Splits[i];
        sp.push_back({0, s.x[0], s.y[0]});
        sp.push_back({1, SegEndX(s), SegEndY(s)});
        std::sort(sp.begin(), sp.end(), [](const Split& a, const Split& b) { return a.t < b.t; });
        for (const Split& c : sp) {
            if (!InRange16(c.x) || !InRange16(c.y))
                return false;
            if (!cuts.empty() && ExactKey(c.x, c.y) == ExactKey(cuts.back().x, cuts.back().y)) {
                if (c.t >= 1) // the end keeps its own point
                    cuts.back() = c;
                continue;
            }
            cuts.push_back(c);
        }
        return true;
    }

    Piece PieceBetween(size_t i, const Split& from, const Split& to) const {
        const RawSeg& s = Segs[i];
        Piece p;
        p.curve = s.curve;
        p.seg = static_cast<int>(i);
        p.ta = from.t;
        p.tb = to.t;
        p.startKey = ExactKey(from.x, from.y);
        p.endKey = ExactKey(to.x, to.y);
        int ax = Round(from.x), ay = Round(from.y);
        int bx = Round(to.x), by = Round(to.y);
        if (s.curve) {
            double cx[4], cy[4];
            SubCurve(s, p.ta, p.tb, cx, cy);
            p.pts = {ax, ay, Round(cx[1]), Round(cy[1]), Round(cx[2]), Round(cy[2]), bx, by};
        } else {
            p.pts = {ax, ay, bx, by, 0, 0, 0, 0};
        }
        return p;
    }

    // The outline's contours in the flattened form in which the crossings
    // were found.
    std::vector<FlatContour> CutWorld() const {
        std::vector<FlatContour> cutWorld;
        size_t n = 0;
        for (const RawContour& c : Contours) {
            FlatContour f;
            for (size_t k = 0; k < c.size(); ++k, ++n)
                for (const FlatPiece& fp : Flat[n]) {
                    f.x.push_back(fp.ax);
                    f.y.push_back(fp.ay);
                }
            if (f.x.size() >= 2)
                cutWorld.push_back(std::move(f));
        }
        return cutWorld;
    }

    // Keeps the pieces that bound the filled area, turned one way. The sides
    // of a piece are read in the same flattened outline in which the
    // crossings were found, so that both agree even where two curves run
    // closer together than the flattening tolerance. False on Escape.
    bool KeepBoundingPieces() {
        CutWorldEdges cutWorld(CutWorld());
        Original = FlattenContours(Contours, 0.05);
        AreaLeft = AreaOnLeft(Original);
        for (size_t k = 0; k < Pieces.size(); ++k) {
            if (k % 256 == 255 && Escape())
                return false;
            ClassifyPiece(Pieces[k], cutWorld);
        }
        return true;
    }

    void ClassifyPiece(Piece& p, const CutWorldEdges& cutWorld) {
        double tm = (p.ta + p.tb) / 2, mx = 0, my = 0, dx = 0, dy = 0;
        for (const FlatPiece& fp : Flat[p.seg])
            if (tm <= fp.tb || &fp == &Flat[p.seg].back()) {
                double u = (tm - fp.ta) / (fp.tb - fp.ta);
                mx = fp.ax + u * (fp.bx - fp.ax), my = fp.ay + u * (fp.by - fp.ay);
                dx = fp.bx - fp.ax, dy = fp.by - fp.ay;
                break;
            }
        double len = std::hypot(dx, dy);
        if (len < 1e-12)
            return;
        double offset = cutWorld.ClassifyOffset(mx, my);
        double nx = -dy / len * offset, ny = dx / len * offset;
        bool left = cutWorld.WindingAt(mx + nx, my + ny) != 0;
        bool right = cutWorld.WindingAt(mx - nx, my - ny) != 0;
        if (p.seg >= static_cast<int>(OutlineSegs)) {
            // A stretch of the knife inside the area joins the pieces on
            // both of its sides.
            if (left && right) {
                Kept.push_back(p);
                Kept.back().Reverse();
                Kept.push_back(p);
                ++KnifeJoins;
            }
            return;
        }
        if (left == right)
            return;
        if (left != AreaLeft)
            p.Reverse();
        Kept.push_back(p);
    }

    // Links the kept pieces into closed contours; false when one cannot be
    // closed.
    bool LinkLoops() {
        for (size_t k = 0; k < Kept.size(); ++k)
            Outgoing[Kept[k].startKey].push_back(static_cast<int>(k));
        Used.assign(Kept.size(), false);
        for (size_t first = 0; first < Kept.size(); ++first) {
            if (Used[first])
                continue;
            std::vector<int> loop;
            int k = static_cast<int>(first);
            PointKey start = Kept[k].startKey;
            bool closed = false;
            for (;;) {
                Used[k] = true;
                loop.push_back(k);
                if (Kept[k].endKey == start) {
                    closed = true;
                    break;
                }
                int next = NextPiece(Kept[k]);
                if (next < 0 && loop.size() > 1 && Close(Kept[k].endKey, start)) {
                    closed = true;
                    break;
                }
                if (next < 0)
                    next = NearestLoose(Kept[k]);
                if (next < 0)
                    break;
                k = next;
            }
            if (closed)
                Loops.push_back(std::move(loop));
            else if (!IsCrumb(loop)) {
                return false;
            }
        }
        return true;
    }

    // Where two curves run closer together than the crossings can be told
    // apart, a piece may end a hair's breadth from where the next one
    // starts; within a unit (less than the rounding of every point) the
    // ends are joined.
    static bool Close(const PointKey& a, const PointKey& b) {
        constexpr long long reach = 1000000; // one unit
        return std::llabs(a.first - b.first) <= reach && std::llabs(a.second - b.second) <= reach;
    }

    // The unused piece starting nearest to where `in` ends, within a unit;
    // it is made to start there. -1 when there is none.
    int NearestLoose(const Piece& in) {
        int best = -1;
        long long bestDistance = 0;
        for (size_t c = 0; c < Kept.size(); ++c) {
            if (Used[c] || !Close(Kept[c].startKey, in.endKey))
                continue;
            long long d = std::llabs(Kept[c].startKey.first - in.endKey.first) +
                          std::llabs(Kept[c].startKey.second - in.endKey.second);
            if (best < 0 || d < bestDistance)
                best = static_cast<int>(c), bestDistance = d;
        }
        if (best >= 0) {
            Kept[best].startKey = in.endKey;
            Kept[best].pts[0] = in.EndX();
            Kept[best].pts[1] = in.EndY();
        }
        return best;
    }

    // A chain that closes nowhere but lies within a few units: a sliver
    // between nearly coincident edges. Leaving it out is checked like any
    // result: the rebuilt outline must fill what the input filled.
    bool IsCrumb(const std::vector<int>& loop) const {
        int l = Kept[loop[0]].pts[0], r = l, b = Kept[loop[0]].pts[1], t = b;
        for (int k : loop) {
            const Piece& p = Kept[k];
            for (int i = 0; i < (p.curve ? 8 : 4); i += 2) {
                l = std::min(l, p.pts[i]), r = std::max(r, p.pts[i]);
                b = std::min(b, p.pts[i + 1]), t = std::max(t, p.pts[i + 1]);
            }
        }
        return r - l <= 4 && t - b <= 4;
    }

    // Where several pieces leave the end of `in`, the one turning most
    // towards the area keeps loops that only touch apart; -1 when none is
    // left.
    int NextPiece(const Piece& in) {
        int next = -1;
        double bestTurn = 0;
        double ix = in.EndX() - (in.curve ? in.pts[4] : in.pts[0]);
        double iy = in.EndY() - (in.curve ? in.pts[5] : in.pts[1]);
        if (ix == 0 && iy == 0)
            ix = in.EndX() - in.pts[0], iy = in.EndY() - in.pts[1];
        for (int c : Outgoing[in.endKey]) {
            if (Used[c])
                continue;
            const Piece& out = Kept[c];
            double ox = out.pts[2] - out.pts[0];
            double oy = out.pts[3] - out.pts[1];
            if (ox == 0 && oy == 0)
                ox = out.EndX() - out.pts[0], oy = out.EndY() - out.pts[1];
            double turn = std::atan2(Cross(ix, iy, ox, oy), ix * ox + iy * oy);
            if (!AreaLeft)
                turn = -turn;
            if (next < 0 || turn > bestTurn)
                next = c, bestTurn = turn;
        }
        return next;
    }

    // The new command list: what stands before the path, then the contours,
    // guide lines and blue zones, endchar. The record's current point and
    // subpath state are left as they were.
    void BuildCommandList(CommandCollection& rebuilt) {
        PointI16 savedCurrent = Owner.CurrentPoint, savedStart = Owner.SubpathStart;
        uint8_t savedOpen = SubpathOpen;
        CopyCommandsOutsidePath(rebuilt);
        // The contours in their order; the rebuilt ones where the first
        // crossing contour stood.
        size_t u = 0;
        auto untouchedBefore = [&](int place) {
            for (; u < Untouched.size() && Untouched[u].first < place; ++u) {
                std::vector<Piece> own;
                for (const RawSeg& s : Untouched[u].second)
                    own.push_back(PieceOfSegment(s));
                AppendPieces(own, rebuilt);
            }
        };
        untouchedBefore(FirstCrossed);
        UntouchedBefore = u;
        for (const std::vector<int>& loop : Loops) {
            if (std::all_of(loop.begin(), loop.end(), [&](int k) { return IsPointPiece(Kept[k]); }))
                continue;
            std::vector<Piece> pieces;
            bool cut = false;
            for (int k : loop) {
                pieces.push_back(Kept[k]);
                cut = cut || Kept[k].seg >= static_cast<int>(OutlineSegs);
            }
            size_t first = rebuilt.size();
            AppendPieces(pieces, rebuilt);
            ++LoopsEmitted;
            if (cut)
                CutRanges.emplace_back(first, rebuilt.size() - 1);
        }
        untouchedBefore(std::numeric_limits<int>::max());
        Operands.ClearOperands();
        rebuilt.Insert(std::make_unique<EndcharCommand>(Owner));
        for (OutlineCommand* c : rebuilt)
            c->SourceIndex = -1;
        Owner.CurrentPoint = savedCurrent;
        Owner.SubpathStart = savedStart;
        SubpathOpen = savedOpen;
    }

    void CopyCommandsOutsidePath(CommandCollection& rebuilt) const {
        bool pathSeen = false;
        for (OutlineCommand* c : Owner.CommandList) {
            if (IsMoveto(c)) {
                pathSeen = true;
                continue;
            }
            if (c->Kind == KIND_ENDCHAR)
                continue;
            // Hints between subpaths have no place in the rebuilt path;
            // guides and zones are not part of it and stay.
            if (!pathSeen || c->Kind >= KIND_HTEMP)
                c->CloneCommand(rebuilt);
        }
    }

    static Piece PieceOfSegment(const RawSeg& s) {
        Piece p;
        p.curve = s.curve;
        for (int i = 0; i < (s.curve ? 4 : 2); ++i) {
            p.pts[static_cast<size_t>(2 * i)] = Round(s.x[i]);
            p.pts[static_cast<size_t>(2 * i + 1)] = Round(s.y[i]);
        }
        return p;
    }

    void AppendPieces(const std::vector<Piece>& loop, CommandCollection& rebuilt) {
        const Piece& f = loop.front();
        Operands.ClearOperands();
        SetCurrent(Owner, f.StartX(), f.StartY());
        Owner.SubpathStart = Owner.CurrentPoint;
        rebuilt.Insert(std::make_unique<MovetoCommand>(Owner, KIND_RMOVETO));
        for (size_t n = 0; n < loop.size(); ++n) {
            const Piece& p = loop[n];
            Operands.ClearOperands();
            SetCurrent(Owner, p.StartX(), p.StartY());
            bool last = n + 1 == loop.size();
            if (!last && IsPointPiece(p))
                continue;
            AppendPiece(p, last, rebuilt);
        }
    }

    // One piece from the current point; the last one closes the contour.
    void AppendPiece(const Piece& p, bool last, CommandCollection& rebuilt) {
        if (p.curve) {
            auto* c = rebuilt.Insert(std::make_unique<CurvetoCommand>(Owner, KIND_RRCURVETO));
            c->P0 = Owner.CurrentPoint;
            c->P1 = {static_cast<int16_t>(p.pts[2]), static_cast<int16_t>(p.pts[3])};
            c->P2 = {static_cast<int16_t>(p.pts[4]), static_cast<int16_t>(p.pts[5])};
            c->P3 = {static_cast<int16_t>(p.pts[6]), static_cast<int16_t>(p.pts[7])};
            if (last) {
                SetCurrent(Owner, p.EndX(), p.EndY());
                rebuilt.Insert(std::make_unique<ClosepathCommand>(Owner));
            }
        } else if (last) {
            rebuilt.Insert(std::make_unique<ClosepathCommand>(Owner));
        } else {
            auto* l = rebuilt.Insert(std::make_unique<LinetoCommand>(Owner, KIND_RLINETO));
            l->P1 = {static_cast<int16_t>(p.EndX()), static_cast<int16_t>(p.EndY())};
        }
    }

    EditRecord& Owner;
    HWND CutWindow;
    const KnifeLine* Knife;
    std::vector<RawContour> Contours;
    std::vector<RawSeg> Segs;                 // the outline's, then the knife
    size_t OutlineSegs = 0;                   // how many of Segs are the outline's
    std::vector<std::vector<FlatPiece>> Flat; // each segment flattened
    std::vector<std::vector<Split>> Splits;   // where each segment is cut
    std::vector<Piece> Pieces;                // every piece between two cuts
    std::vector<FlatContour> Original;        // the input, flattened
    bool AreaLeft = true;
    bool DroppedCopies = false; // a contour lay exactly on another
    bool InteriorCuts = false;  // a segment is cut inside itself
    std::vector<Piece> Kept;    // the pieces that bound the area
    int KnifeJoins = 0;
    std::map<PointKey, std::vector<int>> Outgoing;
    std::vector<bool> Used;
    std::vector<std::vector<int>> Loops;
    std::vector<int> SegContour;                       // the contour of each of Segs; -1 the knife
    std::vector<bool> Crossed;                         // per contour: something crosses it
    std::vector<std::pair<int, RawContour>> Untouched; // with their places
    int FirstCrossed = std::numeric_limits<int>::max();
    size_t UntouchedBefore = 0, LoopsEmitted = 0;
    std::vector<std::pair<size_t, size_t>> CutRanges; // rebuilt contours the knife cut
};

} // namespace

int RebuildFilledArea(EditRecord& Owner, HWND CutWindow, const KnifeLine* knife, bool& changed,
                      std::string& message) {
    return FilledAreaRebuild(Owner, CutWindow, knife).Run(changed, message);
}
