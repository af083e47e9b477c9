// Curves: building, writing, dragging, splitting and merging.
#include "outline/curve_command.h"

#include "common/colour_scheme.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "outline/curve_routines.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"
#include "outline/line_commands.h"
#include "outline/path_cut_steps.h"
#include "outline/point_transformer.h"

#include <cmath>
#include <cstdlib>

namespace {

// The sums are formed in int and pass through Clamp16 before they are stored as 16-bit
// coordinates, so a large drag distance does not wrap around while it is being added.
PointI16 Add(PointI16 p, int dx, int dy) {
    return {Clamp16(p.x + dx), Clamp16(p.y + dy)};
}

// a + Nearest(t (b - a)) per coordinate, ties to even.
PointI16 Lerp(PointI16 a, PointI16 b, double t) {
    // The difference is taken in int and only its scaled part is rounded. From 0 to 5 at t = 0.5
    // the step is 2.5 and gives 2; from 0 to 7 it is 3.5 and gives 4.
    return {Clamp16(a.x + static_cast<int>(std::nearbyint(t * (b.x - a.x)))),
            Clamp16(a.y + static_cast<int>(std::nearbyint(t * (b.y - a.y))))};
}

// Compares stored integer coordinates exactly, with no tolerance; the degenerate, direction and
// cut tests below rest on this.
bool Same(PointI16 a, PointI16 b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Builds the curve from relative operands already on the command-building stack, so the caller
// must have pushed as many as the kind pops: six for rrcurveto, four for the other two. The start
// is the record's current point, and the end becomes the current point for the command built next.
CurvetoCommand::CurvetoCommand(EditRecord& owner, int16_t kind)
    : CurvedSegmentCommand(owner, kind) {
    P0 = owner.CurrentPoint;
    double dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0, dx3 = 0, dy3 = 0;
    // The last operand pushed comes off first, so the deltas are read from the end of the curve
    // back to its start. Deltas a short operator leaves out stay 0, which is what makes its
    // tangents horizontal or vertical.
    auto pop = [] { return Operands.PopOperand(); };
    if (kind == KIND_VHCURVETO) {
        Name = "vhcurveto";
        dx3 = pop();
        dy2 = pop();
        dx2 = pop();
        dy1 = pop();
    } else if (kind == KIND_HVCURVETO) {
        Name = "hvcurveto";
        dy3 = pop();
        dy2 = pop();
        dx2 = pop();
        dx1 = pop();
    } else {
        Name = "rrcurveto";
        dy3 = pop();
        dx3 = pop();
        dy2 = pop();
        dx2 = pop();
        dy1 = pop();
        dx1 = pop();
    }
    // Each step starts where the one before it ended, so the order P1, P2, P3 matters. From
    // (100,100) the operands 10 20 30 40 50 60 give (110,120), (140,160) and (190,220).
    ExactPoint at = ExactPoint::Current(owner);
    P1 = at.Step(dx1, dy1);
    P2 = at.Step(dx2, dy2);
    P3 = at.Step(dx3, dy3);
    at.MakeCurrent(owner);
}

// Goes by the present points and not by Kind: a curve read as hvcurveto whose handle was dragged
// off the axis becomes rrcurveto. The tests run in the same order as in EncodeCurvePoints, so text
// and bytes name the same operator; when both short forms fit, hvcurveto wins.
int CurvetoCommand::ChooseOperator() const {
    if (P1.y == P0.y && P3.x == P2.x)
        return KIND_HVCURVETO;
    if (P1.x == P0.x && P3.y == P2.y)
        return KIND_VHCURVETO;
    return KIND_RRCURVETO;
}

// Turns absolute points back into deltas and drops the two that are zero when the tangents allow a
// short form. The points (0,0), (50,0), (80,30), (80,90) are written as 50 30 30 60 and operator
// 31. The operands must go out in the order in which the constructor expects them to have been
// pushed.
void EncodeCurvePoints(PointI16 p0, PointI16 p1, PointI16 p2, PointI16 p3) {
    int dx1 = p1.x - p0.x, dy1 = p1.y - p0.y, dx2 = p2.x - p1.x, dy2 = p2.y - p1.y;
    int dx3 = p3.x - p2.x, dy3 = p3.y - p2.y;
    if (p1.y == p0.y && p3.x == p2.x) {
        for (int v : {dx1, dx2, dy2, dy3})
            Encoder.EncodeNumber(v);
        Encoder.EncodeOperator(31);
    } else if (p1.x == p0.x && p3.y == p2.y) {
        for (int v : {dy1, dx2, dy2, dx3})
            Encoder.EncodeNumber(v);
        Encoder.EncodeOperator(30);
    } else {
        for (int v : {dx1, dy1, dx2, dy2, dx3, dy3})
            Encoder.EncodeNumber(v);
        Encoder.EncodeOperator(8);
    }
}

// Writes nothing when WritesOwnBytes is false, and still returns 0.
int CurvetoCommand::EncodeCommand() {
    if (WritesOwnBytes())
        EncodeCurvePoints(P0, P1, P2, P3);
    return 0;
}

// A result of -1 from the base method means the bytes are to be written here; with any other
// result nothing is added. Swapping the points also swaps the short forms: (0,0), (50,0), (80,30),
// (80,90) walked backwards becomes -60 -30 -30 -50 with operator 30.
int CurvetoCommand::EncodeCommandReversed() {
    if (OutlineCommand::EncodeCommandReversed() == -1)
        EncodeCurvePoints(P3, P2, P1, P0);
    return 0;
}

void CurvetoCommand::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    int op = ChooseOperator();
    AppendTextField(op == KIND_HVCURVETO   ? "hvcurve"
                    : op == KIND_VHCURVETO ? "vhcurve"
                                           : "rrcurve",
                    text);
    // Only the end point is shown, either absolute or as its distance from P0; the control points
    // do not appear in the text.
    if (CommandSettings().AbsComCoords) {
        AppendPointField(P3.x, P3.y, text);
    } else {
        AppendNumberField(P3.x - P0.x, text);
        AppendNumberField(P3.y - P0.y, text);
    }
}

// DisplayFirst and DisplayEnd enclose the items added here as a half-open index range, so nothing
// belonging to another command may be added to the list between the two assignments.
void CurvetoCommand::BuildDisplayItems(DisplayItemList& list) {
    EditRecord& r = *Owner;
    DisplayFirst = static_cast<int16_t>(list.size());
    int16_t x[4], y[4];
    // The items take transformed coordinates, so the four points go through the font matrix once,
    // before the first item is made. P0 gets no node of its own, since it is where the preceding
    // command ends.
    PointI16 p[4] = {P0, P1, P2, P3};
    for (int i = 0; i < 4; ++i)
        ApplyFontMatrix(r, p[i].x, p[i].y, x[i], y[i]);
    AddLineItem(r, list, r.CurrentDC, BezierDotPen, x[0], y[0], x[1], y[1], 1, NotSelected);
    AddLineItem(r, list, r.CurrentDC, BezierDotPen, x[2], y[2], x[3], y[3], 1, NotSelected);
    AddControlPointItem(r, list, r.CurrentDC, BezierDotPen, BezierDotBrush, x[1], y[1], 1,
                        NotSelected);
    AddControlPointItem(r, list, r.CurrentDC, BezierDotPen, BezierDotBrush, x[2], y[2], 1,
                        NotSelected);
    AddCurveItem(r, list, OutlinePen, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], 0,
                 NotSelected);
    AddControlPointItem(r, list, r.CurrentDC, NodePen, NodeBrush, x[3], y[3], 0, NotSelected);
    DisplayEnd = static_cast<int16_t>(list.size());
}

// Shows what TransformSelectedPoints would do with the same drag, without changing the points.
// DragPart, set by HitTestCommand, picks the case; 0 means the command moves along as part of a
// selection and is treated like a drag of its end node.
void CurvetoCommand::AddDragFeedback(int dx, int dy) {
    if (!IsSelected())
        return;
    switch (DragPart) {
    case 0:
    case CURVE_PART_END: {
        // ConstrainToAxis changes its arguments in place, so it works on copies.
        int16_t cx = Clamp16(dx), cy = Clamp16(dy);
        ConstrainToAxis(cx, cy);
        PointI16 a = P0, b = P1;
        // A selected predecessor moves its end by the same distance, which is this curve's start.
        // P0 and P1 must follow or the preview would show a gap.
        if (IsPrevSelected()) {
            a = Add(a, cx, cy);
            b = Add(b, cx, cy);
        }
        PointI16 c = Add(P2, cx, cy), d = Add(P3, cx, cy);
        Feedback.AddFeedbackCurve(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, 1);
        Feedback.AddFeedbackCircle(d.x, d.y, 1);
        // A selected successor draws its own moved start, so only an unselected one is asked for
        // feedback here. It receives the new absolute position of the node, not the distance.
        if (!IsNextSelected())
            if (OutlineCommand* next = NextCommand())
                next->AddStartMoveFeedback(d.x, d.y);
        break;
    }
    case CURVE_PART_FIRST_CONTROL: {
        PointI16 q = Add(P1, dx, dy);
        // With Shift the handle snaps to the axis along which it is farther from its node; an
        // offset of (30,10) becomes (30,0). Equal distances snap to the vertical.
        // TransformSelectedPoints settles ties the same way, so the preview matches the result.
        if (IsShiftDown())
            q = std::abs(q.y - P0.y) < std::abs(q.x - P0.x) ? PointI16{q.x, P0.y}
                                                            : PointI16{P0.x, q.y};
        Feedback.AddFeedbackLine(q.x, q.y, P0.x, P0.y, 1);
        Feedback.AddFeedbackCircle(q.x, q.y, 1);
        Feedback.AddFeedbackCurve(P0.x, P0.y, q.x, q.y, P2.x, P2.y, P3.x, P3.y, 1);
        break;
    }
    case CURVE_PART_SECOND_CONTROL: {
        PointI16 q = Add(P2, dx, dy);
        if (IsShiftDown())
            q = std::abs(q.y - P3.y) < std::abs(q.x - P3.x) ? PointI16{q.x, P3.y}
                                                            : PointI16{P3.x, q.y};
        Feedback.AddFeedbackLine(q.x, q.y, P3.x, P3.y, 1);
        Feedback.AddFeedbackCircle(q.x, q.y, 1);
        Feedback.AddFeedbackCurve(P0.x, P0.y, P1.x, P1.y, q.x, q.y, P3.x, P3.y, 1);
        break;
    }
    case CURVE_PART_BODY: {
        // For a body drag HitTestCommand reports P0 as the grabbed point, so the distance counts
        // from P0 and this sum is the point the curve has to pass at GrabbedCurveParam. The end
        // points stay; only the two handles are solved again.
        PointI16 target = Add(P0, dx, dy);
        int16_t c1x, c1y, c2x, c2y;
        ReshapeCurveThroughPoint(P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, target.x, target.y,
                                 GrabbedCurveParam, c1x, c1y, c2x, c2y);
        Feedback.AddFeedbackLine(c1x, c1y, P0.x, P0.y, 1);
        Feedback.AddFeedbackLine(c2x, c2y, P3.x, P3.y, 1);
        Feedback.AddFeedbackCircle(c1x, c1y, 1);
        Feedback.AddFeedbackCircle(c2x, c2y, 1);
        Feedback.AddFeedbackCurve(P0.x, P0.y, c1x, c1y, c2x, c2y, P3.x, P3.y, 1);
        break;
    }
    default:
        break;
    }
}

// Takes the absolute new start. P1 keeps its offset from the start, as it does in MoveStartBy,
// while P2 and P3 stay.
void CurvetoCommand::AddStartMoveFeedback(int x, int y) {
    PointI16 b = Add(P1, x - P0.x, y - P0.y);
    Feedback.AddFeedbackCurve(x, y, b.x, b.y, P2.x, P2.y, P3.x, P3.y, 1);
}

void CurvetoCommand::AddEndMoveFeedback(int x, int y) {
    PointI16 c = Add(P2, x - P3.x, y - P3.y);
    Feedback.AddFeedbackCurve(P0.x, P0.y, P1.x, P1.y, c.x, c.y, x, y, 1);
}

void CurvetoCommand::AddMoveFeedback(int dx, int dy) {
    Feedback.AddFeedbackCurve(P0.x + dx, P0.y + dy, P1.x + dx, P1.y + dy, P2.x + dx, P2.y + dy,
                              P3.x + dx, P3.y + dy, 1);
}

// Needs all four points to coincide. A loop with P0 equal to P3 but a handle pulled out still has
// a shape and does not count.
bool CurvetoCommand::IsDegenerate() {
    return Same(P0, P1) && Same(P1, P2) && Same(P2, P3);
}

int CurvetoCommand::GetStartPoint(int16_t& x, int16_t& y) {
    x = P0.x;
    y = P0.y;
    return 0;
}

int CurvetoCommand::GetEndPoint(int16_t& x, int16_t& y) {
    x = P3.x;
    y = P3.y;
    return 0;
}

int CurvetoCommand::GetControlPoints(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
    x1 = P1.x;
    y1 = P1.y;
    x2 = P2.x;
    y2 = P2.y;
    return 0;
}

// The tangent at the start points to the first point that differs from P0: normally P1, but P2 or
// P3 when the handle is drawn in. When all coincide, the direction is taken from the next command
// of the subpath.
int CurvetoCommand::StartDirection(double& angle) {
    for (PointI16 p : {P1, P2, P3})
        if (!Same(p, P0))
            return DirectionAngle360(p.x - P0.x, p.y - P0.y, angle) == 0 ? 0 : -1;
    // Degenerate commands pass the question on to each other, which on a closed subpath could go
    // round without end. The guard limits the depth, and a command that is its own neighbour stops
    // at once; both give -1, no direction.
    DirectionDepthGuard guard(*Owner);
    OutlineCommand* next = NextInSubpath();
    if (guard.Exceeded() || !next || next == this)
        return -1;
    return next->StartDirection(angle);
}

// The mirror of StartDirection: the direction of arrival at P3, seen from the nearest earlier
// point that differs from it, else asked of the previous command.
int CurvetoCommand::SegmentDirection(double& angle) {
    for (PointI16 p : {P2, P1, P0})
        if (!Same(p, P3))
            return DirectionAngle360(P3.x - p.x, P3.y - p.y, angle) == 0 ? 0 : -1;
    DirectionDepthGuard guard(*Owner);
    OutlineCommand* prev = PrevInSubpath();
    if (guard.Exceeded() || !prev || prev == this)
        return -1;
    return prev->SegmentDirection(angle);
}

// Stores the handle offsets as fractions of the chord so that they can be restored after the ends
// have moved. The second is measured from P3 and is therefore usually negative: x values 0, 30,
// 70, 100 give 0.3 and -0.3. With a chord of no width there is nothing to divide by, and the axis
// is marked invalid.
int CurvetoCommand::ComputeHandleRatiosX() {
    int d = P3.x - P0.x;
    if (d == 0) {
        HandleRatioX1 = HandleRatioX2 = 0;
        HandleRatiosXValid = 0;
        return -1;
    }
    HandleRatioX1 = static_cast<double>(P1.x - P0.x) / d;
    HandleRatioX2 = static_cast<double>(P2.x - P3.x) / d;
    HandleRatiosXValid = 1;
    return 0;
}

int CurvetoCommand::ComputeHandleRatiosY() {
    int d = P3.y - P0.y;
    if (d == 0) {
        HandleRatioY1 = HandleRatioY2 = 0;
        HandleRatiosYValid = 0;
        return -1;
    }
    HandleRatioY1 = static_cast<double>(P1.y - P0.y) / d;
    HandleRatioY2 = static_cast<double>(P2.y - P3.y) / d;
    HandleRatiosYValid = 1;
    return 0;
}

// First of three steps, followed by MoveEndToOffsetPoint and ReapplyHandleRatios. The ratios must
// be taken here, while the ends are still in their old places. Their results are ignored because a
// flat axis merely switches off the later correction for that axis. Without a corner angle nothing
// is stored and -1 comes back.
int CurvetoCommand::ComputeOffsetPoint() {
    double a;
    if (CornerAngle(a) != 0)
        return -1;
    CornerAngleValue = a;
    Polar.OffsetPoint(P3.x, P3.y, StoredOffsetPoint.x, StoredOffsetPoint.y, a);
    ComputeHandleRatiosX();
    ComputeHandleRatiosY();
    return 0;
}

// P2 is shifted with P3 to keep the arriving tangent, and going through SetPoints carries the
// start of the next command along, so the outline stays joined.
int CurvetoCommand::MoveEndToOffsetPoint() {
    int dx = StoredOffsetPoint.x - P3.x, dy = StoredOffsetPoint.y - P3.y;
    SetPoints(P0.x, P0.y, P1.x, P1.y, P2.x + dx, P2.y + dy, StoredOffsetPoint.x,
              StoredOffsetPoint.y);
    return 0;
}

// Scales the handles to the new chord. With ratios 0.3 and -0.3 and a chord grown from 100 to 120,
// they end 36 units inside each end.
int CurvetoCommand::ReapplyHandleRatios() {
    int dX = P3.x - P0.x, dY = P3.y - P0.y;
    // A large ratio comes from a chord that is short beside its handle: a handle of 10 on a chord
    // of 2 gives 5. Scaling by it would throw the handle far out, so a handle at or beyond 2 keeps
    // its coordinate.
    auto inRange = [](double r) { return r > -2.0 && r < 2.0; };
    auto place = [](int16_t from, double r, int d) {
        return Clamp16(from + static_cast<int>(std::nearbyint(r * d)));
    };
    if (HandleRatiosXValid) {
        if (inRange(HandleRatioX1))
            P1.x = place(P0.x, HandleRatioX1, dX);
        if (inRange(HandleRatioX2))
            P2.x = place(P3.x, HandleRatioX2, dX);
    }
    if (HandleRatiosYValid) {
        if (inRange(HandleRatioY1))
            P1.y = place(P0.y, HandleRatioY1, dY);
        if (inRange(HandleRatioY2))
            P2.y = place(P3.y, HandleRatioY2, dY);
    }
    return 0;
}

// Decides what a click on this curve takes hold of and leaves it in DragPart and GrabbedCurveParam
// for the drag methods. An unselected curve answers only at its end node; handles and body can be
// grabbed once it is selected.
bool CurvetoCommand::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    Hit = 0;
    EditRecord& r = *Owner;
    if (!IsSelected()) {
        if (IsNearPoint(r, P3.x, P3.y, x, y)) {
            Hit = 1;
            r.HitUnselectedNode = 1;
            NoteSubrSelection();
            return true;
        }
        return false;
    }
    DragPart = 0;
    // Later tests overwrite earlier ones, so where points lie on top of each other the end node
    // wins over the second control point, and that over the first. The body is tried only when
    // none of them was near.
    if (IsNearPoint(r, P1.x, P1.y, x, y))
        DragPart = CURVE_PART_FIRST_CONTROL;
    if (IsNearPoint(r, P2.x, P2.y, x, y))
        DragPart = CURVE_PART_SECOND_CONTROL;
    if (IsNearPoint(r, P3.x, P3.y, x, y))
        DragPart = CURVE_PART_END;
    double t;
    if (DragPart == 0 &&
        NearestParamOnCurve(r, P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, x, y, t)) {
        DragPart = CURVE_PART_BODY;
        GrabbedCurveParam = t;
    }
    if (DragPart == CURVE_PART_END) {
        Hit = 1;
        r.HitSelectedNode = 1;
        hitX = P3.x;
        hitY = P3.y;
        return true;
    }
    if (DragPart != 0 && !InSubr()) {
        // A curve read from a subroutine offers only its end node.
        Hit = 1;
        r.HitHandle = 1;
        // A body hit reports P0 rather than the clicked spot; the drag methods add the distance to
        // P0 and depend on this.
        PointI16 p = DragPart == CURVE_PART_FIRST_CONTROL    ? P1
                     : DragPart == CURVE_PART_SECOND_CONTROL ? P2
                                                             : P0;
        hitX = p.x;
        hitY = p.y;
        return true;
    }
    Hit = 0;
    return false;
}

void CurvetoCommand::ToggleSelectionInRect(const RECT& r) {
    // Only the end node counts. The rectangle has y growing upwards, with bottom below top, and a
    // node exactly on its border is outside.
    if (r.left < P3.x && P3.x < r.right && r.bottom < P3.y && P3.y < r.top) {
        if (!IsSelected()) {
            SelectCommand();
            NoteSubrSelection();
        } else {
            DeselectCommand();
        }
    }
}

// Carries out the drag prepared by HitTestCommand. The result is false whether or not something
// moved; the change is recorded in CharacterModified.
bool CurvetoCommand::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    Owner->DragPending = 0;
    switch (DragPart) {
    case CURVE_PART_FIRST_CONTROL:
        Transformer.TransformPoint(P1.x, P1.y);
        if (IsShiftDown()) {
            if (std::abs(P1.x - P0.x) > std::abs(P1.y - P0.y))
                P1.y = P0.y;
            else
                P1.x = P0.x;
        }
        break;
    case CURVE_PART_SECOND_CONTROL:
        Transformer.TransformPoint(P2.x, P2.y);
        if (IsShiftDown()) {
            if (std::abs(P2.x - P3.x) > std::abs(P2.y - P3.y))
                P2.y = P3.y;
            else
                P2.x = P3.x;
        }
        break;
    case CURVE_PART_BODY: {
        // The points are passed by value and the handles returned by reference, so P1 and P2 can
        // serve as input and output of the same call.
        PointI16 target = Add(P0, Transformer.MoveX, Transformer.MoveY);
        ReshapeCurveThroughPoint(P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, target.x, target.y,
                                 GrabbedCurveParam, P1.x, P1.y, P2.x, P2.y);
        break;
    }
    default: {
        Transformer.TransformPointConstrained(P2.x, P2.y);
        Transformer.TransformPointConstrained(P3.x, P3.y);
        OutlineCommand* prev = PrevCommand();
        // The shared node is stored in both neighbours. A selected predecessor moves its own copy,
        // so this curve's start has to move too; an unselected successor would stay behind, so its
        // start is moved from here. A selected successor finds this command selected and moves its
        // start itself.
        if (prev && prev->IsSelected()) {
            Transformer.TransformPoint(P0.x, P0.y);
            Transformer.TransformPoint(P1.x, P1.y);
        }
        OutlineCommand* next = NextCommand();
        if (next && !next->IsSelected())
            next->TransformStart();
        break;
    }
    }
    // Back to 0, so that a later move without a new hit test shifts the end node and not the part
    // dragged last.
    DragPart = 0;
    Owner->CharacterModified = 1;
    return false;
}

// Moves the node together with its handle, which keeps the tangent. Only this command's copy
// changes; the caller has to keep the neighbour in step.
void CurvetoCommand::MoveStartBy(int dx, int dy) {
    P0 = Add(P0, dx, dy);
    P1 = Add(P1, dx, dy);
}

void CurvetoCommand::MoveEndBy(int dx, int dy) {
    P2 = Add(P2, dx, dy);
    P3 = Add(P3, dx, dy);
}

void CurvetoCommand::TransformStart() {
    Transformer.TransformPoint(P0.x, P0.y);
    Transformer.TransformPoint(P1.x, P1.y);
}

void CurvetoCommand::TransformEnd() {
    Transformer.TransformPoint(P2.x, P2.y);
    Transformer.TransformPoint(P3.x, P3.y);
}

void CurvetoCommand::MoveCommandBy(int dx, int dy) {
    P0 = Add(P0, dx, dy);
    P1 = Add(P1, dx, dy);
    P2 = Add(P2, dx, dy);
    P3 = Add(P3, dx, dy);
    DragPart = 0;
}

// Sets the points and pulls the neighbours' copies of both end nodes along. The neighbours come
// first because their distances are computed from the old P0 and P3, which the assignments below
// overwrite.
void CurvetoCommand::SetPoints(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    if (OutlineCommand* next = NextCommand())
        next->MoveStartBy(x3 - P3.x, y3 - P3.y);
    OutlineCommand* prev = PrevCommand();
    // At the start of a subpath the segment arriving at P0 is the closepath, so its end is moved
    // in place of the predecessor's. A negative index means none was found.
    if (prev && IsMovetoKind(prev->Kind)) {
        int c = ClosepathIndexAfter(*Owner, IndexInList() + 1);
        if (c >= 0)
            Owner->CommandList[c]->MoveEndBy(x0 - P0.x, y0 - P0.y);
    } else if (prev) {
        prev->MoveEndBy(x0 - P0.x, y0 - P0.y);
    }
    P0 = {Clamp16(x0), Clamp16(y0)};
    P1 = {Clamp16(x1), Clamp16(y1)};
    P2 = {Clamp16(x2), Clamp16(y2)};
    P3 = {Clamp16(x3), Clamp16(y3)};
}

// The four insert methods differ only in the code handed to InsertAfterNode: 0 for a line, 1 for a
// curve, 2 for a horizontal flex and 3 for a vertical one. Each works at P3.
bool CurvetoCommand::InsertCurveAfter() {
    return InsertAfterNode(1, P3);
}
bool CurvetoCommand::InsertHFlexAfter() {
    return InsertAfterNode(2, P3);
}
bool CurvetoCommand::InsertVFlexAfter() {
    return InsertAfterNode(3, P3);
}
bool CurvetoCommand::InsertLineAfter() {
    return InsertAfterNode(0, P3);
}

bool CurvetoCommand::HitTestSegment(int x, int y) {
    double t;
    return NearestParamOnCurve(*Owner, P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, x, y, t);
}

bool CurvetoCommand::HitTestEndPoint(int x, int y) {
    return IsNearPoint(*Owner, P3.x, P3.y, x, y);
}

// Puts the new node on the curve itself, at the parameter nearest to the click, so the shape is
// kept up to rounding. InsertNodeAtClick instead puts the node at the clicked point.
bool CurvetoCommand::SplitAtClick(int x, int y) {
    double t;
    if (!NearestParamOnCurve(*Owner, P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, x, y, t))
        return false;
    SplitAtParameter(t);
    Owner->CharacterModified = 1;
    return true;
}

// Splits by repeated interpolation. The new command is inserted before this one and takes the
// first part; this one keeps the second and moves up one index. Callers that hold indexes have to
// allow for that.
bool CurvetoCommand::SplitAtParameter(double t) {
    int i = IndexInList();
    if (i < 0)
        return false;
    // The constructor pops six operands for rrcurveto, so six must be there. Their value is
    // irrelevant because all four points of the new command are set below.
    Operands.ClearOperands();
    for (int k = 0; k < 6; ++k)
        Operands.PushOperand(10);
    auto* n =
        Owner->CommandList.AtInsert(i, std::make_unique<CurvetoCommand>(*Owner, KIND_RRCURVETO));
    // P0, P1 and P2 may be overwritten only after the last interpolation that reads them. For
    // (0,0), (0,40), (60,100), (100,100) at t = 0.5 the first part gets the handles (0,20) and
    // (15,45), the node is (35,65), and the second part gets (55,85) and (80,100).
    PointI16 p12 = Lerp(P1, P2, t);
    n->P0 = P0;
    n->P1 = Lerp(P0, P1, t);
    n->P2 = Lerp(n->P1, p12, t);
    PointI16 p23 = Lerp(P2, P3, t);
    PointI16 p123 = Lerp(p12, p23, t);
    PointI16 s = Lerp(n->P2, p123, t);
    P0 = s;
    P1 = p123;
    P2 = p23;
    n->P3 = s;
    return true;
}

bool CurvetoCommand::InsertNodeAtClick(int x, int y) {
    double t;
    if (!NearestParamOnCurveFull(*Owner, P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, x, y, t))
        return false;
    if (!InsertNodeAtPoint(t, x, y))
        return false;
    Owner->CharacterModified = 1;
    return true;
}

bool CurvetoCommand::InsertNodeAtPoint(double t, int x, int y) {
    PointI16 m{Clamp16(x), Clamp16(y)};
    // A node on an existing end would create a piece whose ends coincide, so it is refused before
    // the list is touched.
    if (Same(m, P0) || Same(m, P3))
        return false;
    int i = IndexInList();
    if (i < 0 || !SplitAtParameter(t))
        return false;
    // The split inserted the first part at the old index, so it is found at i, while this command
    // now starts at the split point. With that at (35,65) and the wanted node at (36,67), the
    // first handle follows by (1,2).
    OutlineCommand* n = Owner->CommandList[i];
    int ex = m.x - P0.x, ey = m.y - P0.y;
    P0 = m;
    P1 = Add(P1, ex, ey);
    n->P3 = m;
    return true;
}

// Removes the end node and lets the next command take over the span from P0. A following curve is
// reshaped to pass through the deleted node again; another kind of command only has its start
// moved back.
bool CurvetoCommand::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    int dx = P3.x - P0.x, dy = P3.y - P0.y;
    if (OutlineCommand* n = NextCommand()) {
        if (IsCurveKind(n->Kind)) {
            int16_t l1, l2;
            // Both lengths have to be measured before the successor is changed. They place the
            // deleted node on the merged curve: lengths 30 and 90 give t = 0.25. If either is zero
            // there is no usable parameter, and the reshaping is left out.
            CurveLength(P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, l1);
            CurveLength(n->P0.x, n->P0.y, n->P1.x, n->P1.y, n->P2.x, n->P2.y, n->P3.x, n->P3.y, l2);
            n->MoveStartBy(-dx, -dy);
            // Overwrites the handle that MoveStartBy has just shifted, so the merged curve leaves
            // P0 in the direction this one had.
            n->P1 = P1;
            if (l1 > 0 && l2 > 0) {
                double t = static_cast<double>(l1) / (l1 + l2);
                ReshapeCurveThroughPoint(n->P0.x, n->P0.y, n->P1.x, n->P1.y, n->P2.x, n->P2.y,
                                         n->P3.x, n->P3.y, P3.x, P3.y, t, n->P1.x, n->P1.y, n->P2.x,
                                         n->P2.y);
            }
        } else {
            n->MoveStartBy(-dx, -dy);
        }
    }
    RetireFromList();
    return true;
}

int CurvetoCommand::CloneCommand(CommandCollection& target) {
    // Push six deltas whatever the kind: the constructor pops what it needs
    // and the points are copied over anyway.
    int values[6] = {P1.x - P0.x, P1.y - P0.y, P2.x - P1.x, P2.y - P1.y, P3.x - P2.x, P3.y - P2.y};
    // The number pushed must match what the constructor pops for this kind, or operands would be
    // left on the shared stack.
    int need = Kind == KIND_RRCURVETO ? 6 : 4;
    for (int k = 0; k < need; ++k)
        Operands.PushOperand(values[k]);
    auto* c = target.Insert(std::make_unique<CurvetoCommand>(*Owner, Kind));
    return CopyCommandTo(*c);
}

int CurvetoCommand::InitCutSegment(OutlineBuffer& buffer) {
    buffer.Reset();
    return FlattenCurveToList(P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, buffer);
}

// Looks for the first crossing with a command further down the list; starting behind this one
// keeps a pair from being examined twice. It returns after one cut because the inserted nodes
// change the list and both shapes, making the polylines and index held here out of date. To find
// more, the caller has to ask again.
bool CurvetoCommand::FindLaterIntersections(OutlineBuffer& segment, OutlineBuffer& scratch,
                                            CutPointList& cuts) {
    int i = IndexInList();
    if (i < 0 || InitCutSegment(segment) != 0)
        return false;
    std::vector<PointI16> mine = CutPolyline(segment);
    PointI16 hull[4];
    CurveHull(*this, hull);
    for (size_t k = i + 1; k < Owner->CommandList.size(); ++k) {
        OutlineCommand* other = Owner->CommandList[k];
        PointI16 s, e;
        if (!CommandEnds(*other, s, e))
            continue;
        // Commands that share an end node meet there by design and would be reported as crossing,
        // so such pairs are left out altogether.
        if (Same(s, P0) || Same(s, P3) || Same(e, P0) || Same(e, P3))
            continue;
        if (IsCurveKind(other->Kind)) {
            PointI16 otherHull[4];
            CurveHull(*other, otherHull);
            // Curves whose control points lie in separate boxes cannot meet, which saves
            // flattening the other curve.
            if (!HullBoxesOverlap(hull, otherHull))
                continue;
        }
        if (other->InitCutSegment(scratch) != 0)
            continue;
        std::vector<PointI16> theirs = CutPolyline(scratch);
        for (size_t a = 1; a < mine.size(); ++a) {
            Segment p{mine[a - 1].x, mine[a - 1].y, mine[a].x, mine[a].y};
            for (size_t b = 1; b < theirs.size(); ++b) {
                Segment q{theirs[b - 1].x, theirs[b - 1].y, theirs[b].x, theirs[b].y};
                // Touching polyline vertices are not taken as a crossing.
                auto meet = [](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
                    return ax == bx && ay == by;
                };
                if (meet(p.x1, p.y1, q.x1, q.y1) || meet(p.x1, p.y1, q.x2, q.y2) ||
                    meet(p.x2, p.y2, q.x1, q.y1) || meet(p.x2, p.y2, q.x2, q.y2))
                    continue;
                int16_t ix, iy;
                double t1, t2;
                if (!SegmentsIntersect(p, q) || SegmentIntersection(p, q, ix, iy, t1, t2) != 0)
                    continue;
                // The polylines are in eighths of a unit for a finer crossing, while nodes need
                // whole units: 96 becomes 12. The cut list receives the eighths.
                int16_t ux = EighthsToUnits(ix), uy = EighthsToUnits(iy);
                // Fails when the rounded point falls on an end of this curve; the search then goes
                // on with the next pair of pieces. The other command may refuse the node without
                // the cut being dropped.
                if (!InsertNodeAtClick(ux, uy))
                    continue;
                other->InsertNodeAtClick(ux, uy);
                cuts.push_back({ix, iy});
                return true;
            }
        }
    }
    return false;
}

// Cuts the curve with a straight knife given by the first two points of the buffer, and can find
// several cuts in one call. Unlike FindLaterIntersections it works, and records its cuts, in whole
// units.
bool CurvetoCommand::IntersectWithSegment(OutlineBuffer& segment, OutlineBuffer& scratch,
                                          CutPointList& cuts) {
    if (segment.PointCount() < 2)
        return false;
    PointI16 a{segment.Points[0].x, segment.Points[0].y};
    PointI16 b{segment.Points[1].x, segment.Points[1].y};
    Segment knife{a.x, a.y, b.x, b.y};
    if (!SegmentMayCrossHull(knife, P0, P1, P2, P3))
        return false;
    if (InitCutSegment(scratch) != 0)
        return false;
    std::vector<PointI16> poly = CutPolyline(scratch);
    for (PointI16& p : poly)
        p = {EighthsToUnits(p.x), EighthsToUnits(p.y)};
    bool found = false;
    // The polyline is made once, from the uncut curve. Pieces are taken from the start onwards,
    // and a split leaves this command holding the later part, so further cuts still fall on it.
    for (size_t n = 1; n < poly.size(); ++n) {
        PointI16 s = poly[n - 1], e = poly[n];
        if (Same(s, a) || Same(s, b) || Same(e, a) || Same(e, b))
            continue;
        Segment piece{s.x, s.y, e.x, e.y};
        int16_t ix, iy;
        double t1, t2;
        if (!SegmentsIntersect(knife, piece) ||
            SegmentIntersection(knife, piece, ix, iy, t1, t2) != 0)
            continue;
        PointI16 cut{ix, iy};
        // A crossing exactly on a vertex belongs to two neighbouring pieces. It is dropped at the
        // start of the second if it was the last cut recorded.
        if (Same(cut, s) && !cuts.empty() && Same(cuts.back(), cut))
            continue;
        if (InsertNodeAtClick(ix, iy)) {
            cuts.push_back(cut);
            found = true;
        }
    }
    return found;
}
