// Path reversal through the commands' reversed encoding, and the rotation
// of a closed path's start node.
#include "document/path_direction.h"

#include "common/window_routines.h"
#include "document/path_editing.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"
#include "font/operand_stack.h"
#include "outline/charstring_reader.h"
#include "outline/endchar_commands.h"
#include "outline/line_commands.h"
#include "outline/outline_command.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool Same(PointI16 a, PointI16 b) {
    return a.x == b.x && a.y == b.y;
}

// A drawing command of a path: lines, curves and flexes, the closepath
// left out. An sbw shares vlineto's kind, so its name tells them apart.
bool IsDrawingCommand(const OutlineCommand& c) {
    int k = c.Kind & 0xFF;
    return IsSegmentKind(k) && k != KIND_CLOSEPATH && c.Name != "sbw";
}

bool IsPlainLine(const OutlineCommand& c) {
    int k = c.Kind & 0xFF;
    return k >= KIND_RLINETO && k <= KIND_VLINETO && c.Name.find("lineto") != std::string::npos;
}

// m is a moveto and q the first closepath after it, with no other moveto
// or closepath in between: one closed path.
bool IsOneClosedPath(const EditRecord& r, int m, int q) {
    if (m < 0 || q <= m || q >= static_cast<int>(r.CommandList.size()))
        return false;
    if (!IsMovetoKind(r.CommandList[m]->Kind) || (r.CommandList[q]->Kind & 0xFF) != KIND_CLOSEPATH)
        return false;
    for (int i = m + 1; i < q; ++i) {
        const OutlineCommand& c = *r.CommandList[i];
        if (IsMovetoKind(c.Kind) || (c.Kind & 0xFF) == KIND_CLOSEPATH)
            return false;
    }
    return true;
}

OwnedCommand NewLine(EditRecord& r, PointI16 from, PointI16 to) {
    Operands.ClearOperands();
    Operands.PushOperand(to.x - from.x);
    Operands.PushOperand(to.y - from.y);
    r.CurrentPoint = from;
    return std::make_unique<LinetoCommand>(r, KIND_RLINETO);
}

PointI16 EndOf(OutlineCommand& c, PointI16 fallback) {
    int16_t x, y;
    return c.GetEndPoint(x, y) == 0 ? PointI16{x, y} : fallback;
}

// Decodes the reversed segments written into the Encoder, starting at
// `start`. False (and nothing in `out`) when the bytes do not fit a
// program or read as anything but drawing commands.
bool ReadReversedSegments(EditRecord& r, PointI16 start, CommandCollection& out) {
    if (Encoder.EncoderOverflowed())
        return false;
    GlyphProgram program("", Encoder.EncodedCount);
    if (Encoder.StoreEncoded(program) != 0)
        return false;
    PointI16 savedPoint = r.CurrentPoint;
    uint8_t savedMode = CharstringReadMode;
    Operands.ClearOperands();
    SubrCallStack.ResetBoundedStack();
    CharstringReadMode = 1;
    r.CurrentPoint = start;
    r.SubpathStart = start;
    CharstringReader reader(r, nullptr);
    int result = reader.ReadCharstring(out, program);
    CharstringReadMode = savedMode;
    r.CurrentPoint = savedPoint;
    bool good = result == 0;
    for (OutlineCommand* c : out)
        good = good && IsDrawingCommand(*c);
    if (!good)
        out.FreeAll();
    return good;
}

} // namespace

int InsertClosingLine(EditRecord& record, int index) {
    if (index < 1 || index >= static_cast<int>(record.CommandList.size()))
        return -1;
    OutlineCommand* close = record.CommandList[index];
    if ((close->Kind & 0xFF) != KIND_CLOSEPATH || Same(close->P0, close->P1))
        return -1;
    SubpathStateKeeper keep(record);
    PointI16 saved = record.CurrentPoint;
    OwnedCommand line = NewLine(record, close->P0, close->P1);
    record.CurrentPoint = saved;
    record.CommandList.AtInsert(index, std::move(line));
    close->P0 = close->P1;
    return 0;
}

void ReversePath(EditRecord& record) {
    EditRecord& r = record;
    if (!r.CharacterLoaded)
        return;
    int p = FirstSelectedIndex(r);
    r.SelectedCommandIndex = static_cast<int16_t>(p);
    if (p < 0)
        return;
    int m = FindPrevCommandByName(r, p, "moveto");
    int q = FindNextCommandByName(r, p, "closepath");
    // Open paths, and a selection between two paths, are left alone.
    if (!IsOneClosedPath(r, m, q))
        return;

    DeselectAllCommands(r);
    for (int i = m + 1; i < q; ++i)
        r.CommandList[i]->SelectCommand();
    DetachSelectedFromSubroutines(r, AllKinds());
    DeselectAllCommands(r);

    // With the closing segment explicit the path ends exactly at its start,
    // so the reversal can start there too.
    if (InsertClosingLine(r, q) == 0)
        ++q;
    OutlineCommand* close = r.CommandList[q];
    int lastDrawing = -1;
    for (int i = m + 1; i < q; ++i)
        if (IsDrawingCommand(*r.CommandList[i]))
            lastDrawing = i;
    if (lastDrawing < 0)
        return;
    PointI16 start = EndOf(*r.CommandList[lastDrawing], close->P1);

    SubpathStateKeeper keep(r);
    Encoder.ResetEncoder();
    LastEmittedSubr = -1;
    for (int i = q - 1; i > m; --i)
        if (IsDrawingCommand(*r.CommandList[i]))
            r.CommandList[i]->EncodeCommandReversed();
    CommandCollection reversed;
    if (!ReadReversedSegments(r, start, reversed))
        return;

    // Hints inside the path keep their place at its front.
    CommandCollection body = r.CommandList.TakeRange(m + 1, q);
    for (size_t i = body.size(); i-- > 0;)
        if (IsDrawingCommand(*body[i]))
            body.FreeAt(i);
    close->P0 = reversed.empty() ? start : EndOf(*reversed.back(), start);
    body.AtInsertAll(body.size(), std::move(reversed));
    q = m + 1 + static_cast<int>(body.size());
    r.CommandList.AtInsertAll(m + 1, std::move(body));

    // The closepath draws the last line itself.
    OutlineCommand* before = r.CommandList[q - 1];
    if (q - 1 > m && IsPlainLine(*before)) {
        close->P0 = before->P0;
        r.CommandList.FreeAt(q - 1);
    }
}

int RotatePathStart(EditRecord& record, int k) {
    EditRecord& r = record;
    int count = static_cast<int>(r.CommandList.size());
    if (k < 0 || k >= count)
        return -1;
    int f = FindPrevCommandByName(r, k - 1, "move") + 1;
    int c = FindNextCommandByName(r, k, "close");
    if (f < 1 || c < 1 || c == k)
        return -1;
    // Command k must be a drawing command of the closed path that the moveto
    // before it opens.
    if (!IsOneClosedPath(r, f - 1, c) || !IsDrawingCommand(*r.CommandList[k]))
        return -1;
    int e = c - 1;
    OutlineCommand* oldClose = r.CommandList[c];
    PointI16 newStart = EndOf(*r.CommandList[k], r.CommandList[k + 1]->P0);

    SubpathStateKeeper keep(r);
    // From the node after k round to k: the rest of the path, its closing
    // segment as a line, then its start up to k; the old closepath is left
    // at f.
    CommandCollection path = r.CommandList.TakeRange(k + 1, e + 1);
    if (!Same(oldClose->P0, oldClose->P1))
        path.Insert(NewLine(r, oldClose->P0, oldClose->P1));
    path.AtInsertAll(path.size(), r.CommandList.TakeRange(f, k + 1));
    if (path.size() > 1 && IsPlainLine(*path.back()))
        path.FreeBack();
    r.CurrentPoint = newStart;
    for (size_t i = path.size(); i-- > 0;)
        if (IsDrawingCommand(*path[i])) {
            r.CurrentPoint = EndOf(*path[i], newStart);
            break;
        }
    auto* close = path.Insert(std::make_unique<ClosepathCommand>(r));
    close->P0 = r.CurrentPoint;
    close->P1 = newStart;

    r.CommandList.FreeAt(f);
    r.CommandList.AtInsertAll(f, std::move(path));
    return 0;
}

namespace {

// One path of the list: its moveto, first drawing command and closepath
// (-1 for what it lacks), numbered as the path list numbers them.
struct PathSpan {
    int Number = 0;
    int Move = -1;
    int First = -1;
    int Close = -1;
    bool Selected = false;
};

// A moveto starts a new path unless the one before it has drawn nothing
// yet; consecutive movetos therefore share a number.
std::vector<PathSpan> PathSpans(const EditRecord& r) {
    std::vector<PathSpan> spans;
    bool open = false;
    int current = -1;
    for (size_t i = 0; i < r.CommandList.size(); ++i) {
        const OutlineCommand& c = *r.CommandList[i];
        int k = c.Kind & 0xFF;
        if (IsMovetoKind(k)) {
            if (!open) {
                spans.push_back({static_cast<int>(spans.size()) + 1, static_cast<int>(i)});
                current = static_cast<int>(spans.size()) - 1;
                open = true;
            }
            spans[current].Move = static_cast<int>(i);
            continue;
        }
        if (current < 0)
            continue;
        PathSpan& span = spans[current];
        if (k == KIND_CLOSEPATH) {
            span.Close = static_cast<int>(i);
            span.Selected = span.Selected || c.IsSelected();
            open = false;
            current = -1;
        } else if (IsDrawingCommand(c)) {
            if (span.First < 0)
                span.First = static_cast<int>(i);
            span.Selected = span.Selected || c.IsSelected();
            open = false;
        }
    }
    return spans;
}

struct FlatPath {
    std::vector<double> x, y;
};

void AddCurve(FlatPath& poly, PointI16 a, PointI16 b, PointI16 c, PointI16 d) {
    constexpr int STEPS = 8;
    for (int i = 1; i <= STEPS; ++i) {
        double t = static_cast<double>(i) / STEPS, u = 1 - t;
        poly.x.push_back(u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x +
                         t * t * t * d.x);
        poly.y.push_back(u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y +
                         t * t * t * d.y);
    }
}

// The closed path's outline as a polygon, from the start of its first
// drawing command (where the path really starts once stored).
FlatPath FlattenSpan(const EditRecord& r, const PathSpan& span) {
    FlatPath poly;
    OutlineCommand& first = *r.CommandList[span.First];
    int16_t sx = 0, sy = 0;
    first.GetStartPoint(sx, sy);
    poly.x.push_back(sx);
    poly.y.push_back(sy);
    PointI16 at{sx, sy};
    for (int i = span.First; i < span.Close; ++i) {
        OutlineCommand& c = *r.CommandList[i];
        if (!IsDrawingCommand(c))
            continue;
        int k = c.Kind & 0xFF;
        if (IsFlexKind(k)) {
            PointI16 p[8];
            c.GetAllPoints(p);
            AddCurve(poly, p[0], p[1], p[2], p[3]);
            AddCurve(poly, p[3], p[4], p[5], p[6]);
            at = p[6];
        } else if (IsCurveKind(k)) {
            int16_t x1, y1, x2, y2;
            c.GetControlPoints(x1, y1, x2, y2);
            PointI16 end = EndOf(c, at);
            AddCurve(poly, at, {x1, y1}, {x2, y2}, end);
            at = end;
        } else {
            at = EndOf(c, at);
            poly.x.push_back(at.x);
            poly.y.push_back(at.y);
        }
    }
    return poly;
}

double SignedArea(const FlatPath& p) {
    double a = 0;
    for (size_t i = 0, n = p.x.size(); i < n; ++i) {
        size_t j = i + 1 == n ? 0 : i + 1;
        a += p.x[i] * p.y[j] - p.x[j] * p.y[i];
    }
    return a / 2;
}

int Winding(const FlatPath& p, double x, double y) {
    int w = 0;
    for (size_t i = 0, n = p.x.size(); i < n; ++i) {
        size_t j = i + 1 == n ? 0 : i + 1;
        double y0 = p.y[i], y1 = p.y[j];
        if ((y0 <= y) == (y1 <= y))
            continue;
        if (p.x[i] + (y - y0) * (p.x[j] - p.x[i]) / (y1 - y0) > x)
            w += y1 > y0 ? 1 : -1;
    }
    return w;
}

bool OnBoundary(const FlatPath& p, double x, double y) {
    for (size_t i = 0, n = p.x.size(); i < n; ++i) {
        size_t j = i + 1 == n ? 0 : i + 1;
        double ex = p.x[j] - p.x[i], ey = p.y[j] - p.y[i];
        double l2 = ex * ex + ey * ey;
        double u = l2 > 0 ? std::clamp(((x - p.x[i]) * ex + (y - p.y[i]) * ey) / l2, 0.0, 1.0) : 0;
        if (std::hypot(p.x[i] + u * ex - x, p.y[i] + u * ey - y) < 0.01)
            return true;
    }
    return false;
}

// Whether `outer` holds `inner`: most of the inner path's nodes that do not
// lie on the outer one's edges lie inside it. Paths that share edges (a
// mark drawn inside a square along its side) are judged by the rest.
bool Holds(const FlatPath& outer, const FlatPath& inner) {
    constexpr size_t SAMPLES = 16;
    size_t n = inner.x.size(), step = std::max<size_t>(1, n / SAMPLES);
    int in = 0, out = 0;
    for (size_t i = 0; i < n; i += step) {
        if (OnBoundary(outer, inner.x[i], inner.y[i]))
            continue;
        (Winding(outer, inner.x[i], inner.y[i]) != 0 ? in : out)++;
    }
    return in > out;
}

} // namespace

void CollectSelectedPaths(const EditRecord& record, SelectedPathList& list) {
    std::vector<PathSpan> spans = PathSpans(record);
    list.PathCount = static_cast<int>(spans.size());
    list.Numbers.clear();
    for (const PathSpan& s : spans)
        if (s.Selected)
            list.Numbers.push_back(s.Number);
}

void SelectPathFirstSegment(EditRecord& record, int n) {
    for (const PathSpan& s : PathSpans(record))
        if (s.Number == n && s.First >= 0)
            record.CommandList[s.First]->SelectCommand();
}

int ReverseSelectedPaths(EditRecord& record, HWND window) {
    SelectedPathList list;
    CollectSelectedPaths(record, list);
    for (int n : list.Numbers) {
        DeselectAllCommands(record);
        SelectPathFirstSegment(record, n);
        ReversePath(record);
        if (window && EscapePressed(window, PM_REMOVE))
            return -99;
    }
    DeselectAllCommands(record);
    for (int n : list.Numbers)
        SelectPathFirstSegment(record, n);
    return 0;
}

void RemoveLastSubpath(EditRecord& record) {
    CommandCollection& list = record.CommandList;
    if (list.empty())
        return;
    list.FreeBack();
    int m = FindPrevCommandByName(record, static_cast<int>(list.size()) - 1, "moveto");
    if (m >= 0)
        list.FreeRange(static_cast<size_t>(m), list.size());
    Operands.ClearOperands();
    list.Insert(std::make_unique<EndcharCommand>(record));
}

int FixPathDirections(EditRecord& record, HWND window, int* reversed) {
    if (reversed)
        *reversed = 0;
    if (!record.CharacterLoaded)
        return -1;
    std::vector<PathSpan> spans;
    for (const PathSpan& s : PathSpans(record))
        if (s.First >= 0 && s.Close > s.First)
            spans.push_back(s);
    std::vector<FlatPath> polygons;
    for (const PathSpan& s : spans)
        polygons.push_back(FlattenSpan(record, s));

    std::vector<int> flagged;
    for (size_t j = 0; j < polygons.size(); ++j) {
        double area = SignedArea(polygons[j]);
        if (area != 0) {
            int depth = 0;
            for (size_t k = 0; k < polygons.size(); ++k)
                if (k != j && Holds(polygons[k], polygons[j]))
                    ++depth;
            // Outer paths counter-clockwise (positive area, y up), the
            // ones inside them clockwise, and so on inward.
            bool wantCounterClockwise = depth % 2 == 0;
            if ((area > 0) != wantCounterClockwise)
                flagged.push_back(spans[j].Number);
        }
        if (window && EscapePressed(window, PM_REMOVE))
            return -99;
    }
    for (int n : flagged) {
        DeselectAllCommands(record);
        SelectPathFirstSegment(record, n);
        ReversePath(record);
        record.CharacterModified = 1;
        if (window && EscapePressed(window, PM_REMOVE))
            return -99;
    }
    DeselectAllCommands(record);
    if (reversed)
        *reversed = static_cast<int>(flagged.size());
    return 0;
}
