// Drawn paths into outline commands.
#include "document/drawn_paths.h"

#include "document/command_editing.h"
#include "document/document_dialogs.h"
#include "document/path_direction.h"
#include "document/path_editing.h"
#include "font/operand_stack.h"
#include "font/tool_dialog_values.h"
#include "outline/curve_command.h"
#include "outline/endchar_commands.h"
#include "outline/geometry_routines.h"
#include "outline/line_commands.h"
#include "outline/moveto_command.h"
#include "outline/outline_command.h"
#include "outline/shape_path.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cmath>

namespace {

int RoundNearest(double v) {
    return static_cast<int>(std::lround(v));
}

void Push(std::initializer_list<int> deltas) {
    Operands.ClearOperands();
    for (int d : deltas)
        Operands.PushOperand(d);
}

// A curve from the current point through the three points, built from
// relative operands as the reader builds one.
void AppendCurve(EditRecord& r, CommandCollection& list, PointI16 p1, PointI16 p2, PointI16 p3) {
    PointI16 p0 = r.CurrentPoint;
    Push({p1.x - p0.x, p1.y - p0.y, p2.x - p1.x, p2.y - p1.y, p3.x - p2.x, p3.y - p2.y});
    list.Insert(std::make_unique<CurvetoCommand>(r, KIND_RRCURVETO));
}

PointI16 P(int x, int y) {
    return {Clamp16(x), Clamp16(y)};
}

void ConvertElement(EditRecord& r, const ShapePath& path, int i, CommandCollection& list) {
    const PathElement& e = path.Elements[i];
    PointI16 p0 = r.CurrentPoint;
    PointI16 p3{e.PointX, e.PointY};
    switch (e.ElementKind) {
    case PATH_POINT:
        Push({p3.x - p0.x, p3.y - p0.y});
        list.Insert(std::make_unique<LinetoCommand>(r, KIND_RLINETO));
        break;
    case PATH_LINE: {
        // The handle reflected through the node; the outgoing handle at P0
        // follows the previous element's direction with the same length.
        PointI16 h2 = P(2 * e.PointX - e.SecondX, 2 * e.PointY - e.SecondY);
        double d = PointDistance(e.PointX, e.PointY, h2.x, h2.y);
        int16_t ax = p0.x, ay = p0.y;
        path.GetElementEndPoint(i - 1, ax, ay);
        if (path.GetElementKind(i - 1) == PATH_LINE) {
            ax = Clamp16(2 * p0.x - ax);
            ay = Clamp16(2 * p0.y - ay);
        }
        int16_t p1x = p0.x, p1y = p0.y;
        if (ax != p0.x || ay != p0.y)
            ExtendSegment(ax, ay, p0.x, p0.y, d, p1x, p1y);
        AppendCurve(r, list, {p1x, p1y}, h2, p3);
        break;
    }
    case PATH_CURVE:
        AppendCurve(r, list, {e.Control1X, e.Control1Y}, {e.Control2X, e.Control2Y}, p3);
        break;
    case PATH_ARC: {
        double k = 0.552285 * e.Tension / 100.0;
        PointI16 p1 = p0, p2 = p3;
        if (p0.y == e.SecondY) {
            p1 = P(p0.x + RoundNearest((e.SecondX - p0.x) * k), p0.y);
            p2 = P(p3.x, p3.y + RoundNearest((e.SecondY - p3.y) * k));
        }
        if (p0.x == e.SecondX) {
            p1 = P(p0.x, p0.y + RoundNearest((e.SecondY - p0.y) * k));
            p2 = P(p3.x + RoundNearest((e.SecondX - p3.x) * k), p3.y);
        }
        AppendCurve(r, list, p1, p2, p3);
        break;
    }
    default:
        // An element of no known kind still has its point: a corner there
        // keeps the count of commands one per element.
        Push({p3.x - p0.x, p3.y - p0.y});
        list.Insert(std::make_unique<LinetoCommand>(r, KIND_RLINETO));
        break;
    }
}

bool Same(PointI16 a, PointI16 b) {
    return a.x == b.x && a.y == b.y;
}

// Lines, curves, flexes and the closepath; an sbw shares vlineto's kind.
bool IsPathSegment(const OutlineCommand& c) {
    return IsSegmentKind(c.Kind) && c.Name != "sbw";
}

bool IsClosepath(const OutlineCommand& c) {
    return (c.Kind & 0xFF) == KIND_CLOSEPATH;
}

bool IsPlainLine(const OutlineCommand& c) {
    int k = c.Kind & 0xFF;
    return k >= KIND_RLINETO && k <= KIND_VLINETO && c.Name.find("lineto") != std::string::npos;
}

PointI16 EndOf(OutlineCommand& c, PointI16 fallback) {
    int16_t x, y;
    return c.GetEndPoint(x, y) == 0 ? PointI16{x, y} : fallback;
}

// The moveto and closepath of the closed path holding command i; false
// when it is in none.
bool ClosedPathAround(const EditRecord& r, int i, int& m, int& q) {
    m = FindPrevCommandByName(r, i, "moveto");
    q = FindNextCommandByName(r, std::max(i, m + 1), "closepath");
    if (m < 0 || q < 0)
        return false;
    for (int j = m + 1; j < q; ++j)
        if (IsMovetoKind(r.CommandList[j]->Kind) || IsClosepath(*r.CommandList[j]))
            return false;
    return true;
}

// Splits the segment at index i under the point; the command then at i
// ends at the split point. A flex first becomes its two curves.
bool SplitSegmentAt(EditRecord& r, int i, PointI16 point, int& k) {
    OutlineCommand* c = r.CommandList[i];
    if (!IsFlexKind(c->Kind)) {
        if (!c->SplitAtClick(point.x, point.y))
            return false;
        k = i;
        return true;
    }
    if (!c->SplitAtClick(point.x, point.y))
        return false;
    r.CommandList.FreeRetired(); // the flex left the list for its curves
    for (int j = i; j <= i + 1; ++j) {
        OutlineCommand* half = r.CommandList[j];
        if (half->HitTestEndPoint(point.x, point.y)) {
            k = j;
            return true;
        }
        if (half->SplitAtClick(point.x, point.y)) {
            k = j;
            return true;
        }
    }
    // Near the flex but on neither curve: its joint is the nearest node.
    k = i;
    return true;
}

} // namespace

int FinishDrawnPath(EditRecord& record, const ShapePath& path) {
    if (path.Count() == 0)
        return -1;
    // The whole character leaves its subroutines before a drawing is added.
    SelectAllCommands(record);
    IsolateSelection(record);
    if (path.AppendAsNewPath)
        return AppendShapePath(record, path);
    return SpliceShapePath(record, path);
}

int AppendShapePath(EditRecord& record, const ShapePath& path) {
    if (path.Count() < 2)
        return -1;
    if (!record.CommandList.empty() && record.CommandList.back()->Kind == KIND_ENDCHAR) {
        record.CommandList.FreeBack();
    }
    CommandCollection added;
    record.CurrentPoint = {0, 0};
    Push({path.Elements[0].PointX, path.Elements[0].PointY});
    added.Insert(std::make_unique<MovetoCommand>(record, KIND_RMOVETO));
    for (int i = 1; i < path.Count(); ++i)
        ConvertElement(record, path, i, added);
    Operands.ClearOperands();
    added.Insert(std::make_unique<ClosepathCommand>(record));
    Operands.ClearOperands();
    added.Insert(std::make_unique<EndcharCommand>(record));
    for (OutlineCommand* c : added)
        c->NotSelected = 0;
    record.CommandList.AtInsertAll(record.CommandList.size(), std::move(added));
    return 0;
}

int SpliceShapePath(EditRecord& record, const ShapePath& path) {
    EditRecord& r = record;
    int count = static_cast<int>(r.CommandList.size());
    int a = path.AnchorCommandIndex;
    if (a < 0 || a + 1 >= count)
        return -1;
    // Command a + 1 must be a drawing command of the path that command a
    // belongs to; anything else would put segments outside a path.
    OutlineCommand* replaced = r.CommandList[a + 1];
    int m = FindPrevCommandByName(r, a, "moveto");
    if (!IsPathSegment(*replaced) || m < 0)
        return -1;
    for (int i = m + 1; i <= a; ++i)
        if (IsClosepath(*r.CommandList[i]) || IsMovetoKind(r.CommandList[i]->Kind))
            return -1;

    SubpathStateKeeper keep(r);
    PointI16 from = EndOf(*r.CommandList[a], replaced->P0);
    // The rest of the path goes on from where the replaced command ended
    // (the Lines tool's path start), so the connection goes there.
    PointI16 to = EndOf(*replaced, replaced->P0);
    r.CurrentPoint = from;
    CommandCollection added;
    for (int i = 1; i < path.Count(); ++i)
        ConvertElement(r, path, i, added);
    OutlineCommand* connecting;
    if (IsClosepath(*replaced)) {
        Operands.ClearOperands();
        connecting = added.Insert(std::make_unique<ClosepathCommand>(r));
        connecting->P0 = r.CurrentPoint;
        connecting->P1 = to;
    } else {
        Push({to.x - r.CurrentPoint.x, to.y - r.CurrentPoint.y});
        connecting = added.Insert(std::make_unique<LinetoCommand>(r, KIND_RLINETO));
    }
    r.CommandList.FreeAt(a + 1);
    r.CommandList.AtInsertAll(a + 1, std::move(added));
    if (path.Count() < 2)
        return 0;

    OutlineCommand* lastDrawn = r.CommandList[a + path.Count() - 1];
    int k;
    if (SnapShapePathEnd(r, path, k) != 0)
        return 0;
    OutlineCommand* node = r.CommandList[k];
    // Back on the node it started from, the drawing bypasses nothing: taking
    // it as bypassing the whole path would leave nothing but the drawing.
    if (Same(EndOf(*node, from), from))
        return 0;

    // A closing segment is cut like any other once it is an explicit line.
    int c = r.CommandList.IndexOf(connecting);
    if (IsClosepath(*connecting) && InsertClosingLine(r, c) == 0)
        connecting = r.CommandList[c];
    DeselectAllCommands(r);
    connecting->SelectCommand();
    // A node on the closepath is the path's start already.
    if (!IsClosepath(*node) && RotatePathStart(r, r.CommandList.IndexOf(node)) != 0) {
        DeselectAllCommands(r);
        return 0;
    }

    // The path now starts at the snapped node; the connecting command and
    // what follows it up to the closepath are the part the drawing replaced.
    int d = r.CommandList.IndexOf(lastDrawn);
    int q = FindNextCommandByName(r, d, "closepath");
    if (d < 0 || q < 0)
        return 1;
    int s = LastSelectedIndex(r);
    if (s > d && s < q) {
        r.CommandList.FreeRange(s, q);
        q = s;
    }
    OutlineCommand* close = r.CommandList[q];
    OutlineCommand* before = r.CommandList[q - 1];
    if (IsPathSegment(*before))
        close->P0 = EndOf(*before, close->P0);
    if (IsPlainLine(*before)) {
        // The closepath draws that line itself.
        close->P0 = before->P0;
        r.CommandList.FreeAt(q - 1);
    }
    DeselectAllCommands(r);
    return 1;
}

int SnapShapePathEnd(EditRecord& record, const ShapePath& path, int& snapped) {
    EditRecord& r = record;
    snapped = -1;
    int a = path.AnchorCommandIndex;
    int n = path.Count();
    int count = static_cast<int>(r.CommandList.size());
    if (n < 2 || a < 0 || a + n >= count)
        return -1;
    int m, q;
    if (!ClosedPathAround(r, a, m, q) || q < a + n)
        return -1;
    int16_t lx, ly;
    if (path.GetLastPoint(lx, ly) != 0)
        return -1;
    PointI16 last{lx, ly};
    OutlineCommand* lastDrawn = r.CommandList[a + n - 1];
    OutlineCommand* connecting = r.CommandList[a + n];

    int k = -1;
    for (int i = m + 1; i <= q && k < 0; ++i) {
        OutlineCommand* c = r.CommandList[i];
        if (!IsPathSegment(*c))
            continue;
        bool drawn = i >= a + 1 && i <= a + n - 1;
        if (drawn)
            continue;
        if (c->HitTestEndPoint(last.x, last.y)) {
            k = i;
            break;
        }
        if (c != connecting && c->HitTestSegment(last.x, last.y) && !SplitSegmentAt(r, i, last, k))
            k = -1;
    }
    if (k < 0)
        return -1;
    PointI16 target = EndOf(*r.CommandList[k], last);
    int dx = target.x - last.x, dy = target.y - last.y;
    lastDrawn->MoveEndBy(dx, dy);
    connecting->MoveStartBy(dx, dy);
    snapped = k;
    return 0;
}

namespace {

int HalfRounded(int v) {
    return static_cast<int>(std::lround(0.5 * v));
}

int InsertShape(EditRecord& record, Type1Font* font, ShapePath& path, HWND parent, bool ellipse) {
    if (!record.CharacterLoaded)
        return -1;
    if (RunShapeDialog(parent, record, font, ellipse) != IDOK)
        return -1;
    const ToolDialogState& v = ToolDialogValues;
    bool fromCentre = v.ShapeOptions[0] != 0;
    int w = ellipse ? HalfRounded(v.ShapeWidth) : v.ShapeWidth;
    int h = ellipse ? HalfRounded(v.ShapeHeight) : v.ShapeHeight;
    if (fromCentre) {
        w = ellipse ? HalfRounded(w) : w / 2;
        h = ellipse ? HalfRounded(h) : h / 2;
    }
    path.Clear();
    int16_t sx = 0, sy = 0;
    path.GetPathStart(sx, sy);
    int x2 = Clamp16(sx + w), y2 = Clamp16(sy - h);
    if (ellipse)
        path.BuildEllipse(sx, sy, x2, y2, v.EllipseRounding, fromCentre, false);
    else if (v.RectangleCornerRadius == 0)
        path.BuildRectangle(sx, sy, x2, y2, fromCentre, false);
    else
        path.BuildRoundedRectangle(sx, sy, x2, y2, v.RectangleCornerRadius, fromCentre, false);
    DeselectAllCommands(record);
    if (FinishDrawnPath(record, path) < 0)
        return -1;
    if ((v.ShapeOptions[1] != 0) != (h < 0))
        ReversePath(record);
    record.CharacterModified = 1;
    return 0;
}

} // namespace

int InsertRectangle(EditRecord& record, Type1Font* font, ShapePath& path, HWND parent) {
    return InsertShape(record, font, path, parent, false);
}

int InsertEllipse(EditRecord& record, Type1Font* font, ShapePath& path, HWND parent) {
    return InsertShape(record, font, path, parent, true);
}
