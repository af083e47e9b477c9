// Drawn paths into outline commands.
#include "document/drawn_paths.h"

#include "document/path_editing.h"
#include "font/operand_stack.h"
#include "outline/curve_command.h"
#include "outline/endchar_commands.h"
#include "outline/geometry_routines.h"
#include "outline/line_commands.h"
#include "outline/moveto_command.h"
#include "outline/outline_command.h"
#include "outline/shape_path.h"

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
    list.push_back(new CurvetoCommand(r, KIND_RRCURVETO));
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
        list.push_back(new LinetoCommand(r, KIND_RLINETO));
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
        break;
    }
}

} // namespace

int FinishDrawnPath(EditRecord& record, const ShapePath& path) {
    if (path.Count() == 0)
        return -1;
    // The whole character leaves its subroutines before a drawing is added.
    DetachKindsFromSubroutines(record, AllKinds());
    DeselectAllCommands(record);
    if (!path.AppendAsNewPath)
        return -1;
    return AppendShapePath(record, path);
}

int AppendShapePath(EditRecord& record, const ShapePath& path) {
    if (path.Count() < 2)
        return -1;
    if (!record.CommandList.empty() && record.CommandList.back()->Kind == KIND_ENDCHAR) {
        delete record.CommandList.back();
        record.CommandList.pop_back();
    }
    CommandCollection added;
    record.CurrentPoint = {0, 0};
    Push({path.Elements[0].PointX, path.Elements[0].PointY});
    added.push_back(new MovetoCommand(record, KIND_RMOVETO));
    for (int i = 1; i < path.Count(); ++i)
        ConvertElement(record, path, i, added);
    Operands.ClearOperands();
    added.push_back(new ClosepathCommand(record));
    Operands.ClearOperands();
    added.push_back(new EndcharCommand(record));
    for (OutlineCommand* c : added) {
        c->NotSelected = 0;
        record.CommandList.push_back(c);
    }
    return 0;
}
