// Flexes: reading the collected sequence, writing it back, dragging with the
// orientation kept, and conversion into curves.
#include "outline/flex_command.h"

#include "common/colour_scheme.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "outline/curve_command.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"
#include "outline/line_commands.h"
#include "outline/point_transformer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Moves a point, holding each coordinate within 16 bits instead of letting it wrap.
PointI16 Add(PointI16 p, int dx, int dy) {
    return {Clamp16(p.x + dx), Clamp16(p.y + dy)};
}

bool Same(PointI16 a, PointI16 b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Reads a flex from the operand stack, which must hold 17 numbers: seven relative steps and the
// three closing values. The points are stepped from the current point, then adjusted so that the
// flex is exactly horizontal or vertical, a rule the dragging code goes on to keep.
FlexCommand::FlexCommand(EditRecord& owner, int16_t kind) : CurvedSegmentCommand(owner, kind) {
    P0 = owner.CurrentPoint;
    auto pop = [] { return Operands.PopOperand(); };
    pop(); // the absolute end and the height of the closing call are not kept
    pop();
    pop();
    double d[14];
    // The last number pushed comes off first, so filling from 13 down leaves d in written order.
    for (int i = 13; i >= 0; --i)
        d[i] = pop();
    PointI16& s = P0;
    ExactPoint at = ExactPoint::Current(owner);
    // The first step leads to the reference point, and the next one starts from there, not from
    // P0.
    PointI16 r = at.Step(d[0], d[1]);
    P1 = at.Step(d[2], d[3]);
    P2 = at.Step(d[4], d[5]);
    P3 = at.Step(d[6], d[7]);
    C3 = at.Step(d[8], d[9]);
    C4 = at.Step(d[10], d[11]);
    E = at.Step(d[12], d[13]);
    at.MakeCurrent(owner);
    bool horizontal;
    // The reference point lies on the start's line along the flex. With the start at (100, 0), a
    // reference at (150, 0) means horizontal; at (150, 3) the larger offset, 50 against 3, still
    // gives horizontal, and the end's y is set to 0.
    if (s.y == r.y) {
        horizontal = true;
    } else if (s.x == r.x) {
        horizontal = false;
    } else {
        horizontal = std::abs(s.x - r.x) > std::abs(s.y - r.y);
        // Forced into the orientation of the larger offset: the end goes onto
        // the start's line.
        if (horizontal)
            E.y = s.y;
        else
            E.x = s.x;
    }
    // Both handles at the joint P3 are put level with it, so the two curves meet there without a
    // corner.
    if (horizontal) {
        P2.y = P3.y;
        C3.y = P3.y;
    } else {
        P2.x = P3.x;
        C3.x = P3.x;
    }
    Kind = horizontal ? KIND_HFLEX : KIND_VFLEX;
    Name = horizontal ? "hflexto" : "vflexto";
    // Rebuilt from the joint and the start, so a reference point that was off the line is not
    // kept.
    ReferencePoint = horizontal ? PointI16{P3.x, s.y} : PointI16{s.x, P3.y};
    owner.CurrentPoint = E; // when forced onto the start's line, the exact point yields to it
}

// Writes the sequence the constructor reads. The seven points go out as offsets, each from the one
// before: from s (100, 0), r (150, 0) and a first path point (110, 0) give 50 0 and then -40 0.
void FlexCommand::EncodeSequence(PointI16 s, PointI16 r, const PointI16 (&path)[6], PointI16 end) {
    Encoder.EncodeNumber(1);
    Encoder.EncodeOperator(10);
    PointI16 from = s;
    PointI16 points[7] = {r, path[0], path[1], path[2], path[3], path[4], path[5]};
    for (PointI16 p : points) {
        Encoder.EncodeNumber(p.x - from.x);
        Encoder.EncodeNumber(p.y - from.y);
        Encoder.EncodeOperator(21);
        Encoder.EncodeNumber(2);
        Encoder.EncodeOperator(10);
        from = p;
    }
    // The end is written here as an absolute position, unlike the offsets above. The constructor
    // pops these three values and drops them.
    Encoder.EncodeNumber(FLEX_HEIGHT);
    Encoder.EncodeNumber(end.x);
    Encoder.EncodeNumber(end.y);
    Encoder.EncodeNumber(0);
    Encoder.EncodeOperator(10);
}

int FlexCommand::EncodeCommand() {
    if (!WritesOwnBytes())
        return 0;
    // Dragging the joint changes P3 without touching the reference point, so it is worked out
    // again before writing.
    ReferencePoint = IsHorizontal() ? PointI16{P3.x, P0.y} : PointI16{P0.x, P3.y};
    const PointI16 path[6] = {P1, P2, P3, C3, C4, E};
    EncodeSequence(P0, ReferencePoint, path, E);
    return 0;
}

int FlexCommand::EncodeCommandReversed() {
    // Only a result of -1 from the base class leaves the work to this method.
    if (OutlineCommand::EncodeCommandReversed() != -1)
        return 0;
    // Backwards, E is the start, so the reference point must lie on E's line. The path runs
    // through the same points in reverse and ends at P0.
    PointI16 r = IsHorizontal() ? PointI16{P3.x, E.y} : PointI16{E.x, P3.y};
    const PointI16 path[6] = {C4, C3, P3, P2, P1, P0};
    EncodeSequence(E, r, path, P0);
    return 0;
}

void FlexCommand::WriteCommandText(std::string& text) {
    if (!IsFlexKind(Kind))
        return;
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(IsHorizontal() ? "hflex" : "vflex", text);
    // The absolute form gives just the end. The relative form gives the length along the flex and
    // then the joint's height: P0 (100, 0), P3 (150, 8) and E (200, 0) give 100 and 8. A vertical
    // flex takes the length from y and the height from x.
    if (CommandSettings().AbsComCoords) {
        AppendPointField(E.x, E.y, text);
    } else if (IsHorizontal()) {
        AppendNumberField(E.x - P0.x, text);
        AppendNumberField(P3.y - P0.y, text);
    } else {
        AppendNumberField(E.y - P0.y, text);
        AppendNumberField(P3.x - P0.x, text);
    }
}

void FlexCommand::BuildDisplayItems(DisplayItemList& list) {
    EditRecord& r = *Owner;
    DisplayFirst = static_cast<int16_t>(list.size());
    PointI16 p[7] = {P0, P1, P2, P3, C3, C4, E};
    int16_t x[7], y[7];
    for (int i = 0; i < 7; ++i)
        ApplyFontMatrix(r, p[i].x, p[i].y, x[i], y[i]);
    for (int half = 0; half < 2; ++half) {
        // The halves use points 0 to 3 and 3 to 6. They share the joint at index 3, which is why
        // its node is added in the first round only.
        int a = half * 3;
        AddLineItem(r, list, r.CurrentDC, BezierDotPen, x[a], y[a], x[a + 1], y[a + 1], 1,
                    NotSelected);
        AddLineItem(r, list, r.CurrentDC, BezierDotPen, x[a + 2], y[a + 2], x[a + 3], y[a + 3], 1,
                    NotSelected);
        AddControlPointItem(r, list, r.CurrentDC, BezierDotPen, BezierDotBrush, x[a + 1], y[a + 1],
                            1, NotSelected);
        AddControlPointItem(r, list, r.CurrentDC, BezierDotPen, BezierDotBrush, x[a + 2], y[a + 2],
                            1, NotSelected);
        AddCurveItem(r, list, OutlinePen, x[a], y[a], x[a + 1], y[a + 1], x[a + 2], y[a + 2],
                     x[a + 3], y[a + 3], 0, NotSelected);
        if (half == 0)
            AddNodeItem(r, list, r.CurrentDC, BezierDotPen, BezierDotBrush, x[3], y[3], 1,
                        NotSelected);
    }
    AddControlPointItem(r, list, r.CurrentDC, NodePen, NodeBrush, x[6], y[6], 0, NotSelected);
    DisplayEnd = static_cast<int16_t>(list.size());
}

// The order here is a contract: index 3 is the joint, 6 the end and 7 the reference point.
// `MoveCommandBy`, `SetAllPoints` and `MoveEndToOffsetPoint` all index by it.
void FlexCommand::AllPointsMovedBy(int dx, int dy, PointI16 (&out)[8]) const {
    const PointI16 p[8] = {P0, P1, P2, P3, C3, C4, E, ReferencePoint};
    for (int i = 0; i < 8; ++i)
        out[i] = Add(p[i], dx, dy);
}

void FlexCommand::AddMoveFeedback(int dx, int dy) {
    PointI16 m[8];
    AllPointsMovedBy(dx, dy, m);
    Feedback.AddFeedbackCurve(m[0].x, m[0].y, m[1].x, m[1].y, m[2].x, m[2].y, m[3].x, m[3].y, 1);
    Feedback.AddFeedbackCurve(m[3].x, m[3].y, m[4].x, m[4].y, m[5].x, m[5].y, m[6].x, m[6].y, 1);
}

// When the command before moves its end, the flex shifts as a whole, as bending it would break its
// orientation. The next command is then previewed from the shifted end.
void FlexCommand::AddStartMoveFeedback(int x, int y) {
    int dx = x - P0.x, dy = y - P0.y;
    AddMoveFeedback(dx, dy);
    if (OutlineCommand* next = NextCommand())
        next->AddStartMoveFeedback(E.x + dx, E.y + dy);
}

// Previews, part by part, what `TransformSelectedPoints` will do, without changing a point. The
// two switches must be kept in step. DragPart is 0 for the whole flex, or 1 to 6 for P1, P2, P3,
// C3, C4 and E as set by `HitTestCommand`.
void FlexCommand::AddDragFeedback(int dx, int dy) {
    if (!IsSelected())
        return;
    bool h = IsHorizontal();
    int16_t cx = Clamp16(dx), cy = Clamp16(dy);
    int dAlong = h ? cx : cy;
    auto curve = [](PointI16 a, PointI16 b, PointI16 c, PointI16 d) {
        Feedback.AddFeedbackCurve(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, 1);
    };
    switch (DragPart) {
    case 0: {
        ConstrainToAxis(cx, cy);
        AddMoveFeedback(cx, cy);
        Feedback.AddFeedbackCircle(E.x + cx, E.y + cy, 1);
        OutlineCommand* next = NextCommand();
        if (next && !next->IsSelected())
            next->AddStartMoveFeedback(E.x + cx, E.y + cy);
        OutlineCommand* prev = PrevCommand();
        if (prev && !prev->IsSelected())
            prev->AddEndMoveFeedback(P0.x + cx, P0.y + cy);
        break;
    }
    case 1:
    case 5: {
        bool first = DragPart == 1;
        PointI16 anchor = first ? P0 : E;
        PointI16 q = Add(first ? P1 : C4, cx, cy);
        // Shift puts the outer handle level with or straight above its anchor, whichever is
        // closer: anchor (100, 0) and handle (130, 10) give (130, 0).
        if (IsShiftDown())
            q = std::abs(q.y - anchor.y) < std::abs(q.x - anchor.x) ? PointI16{q.x, anchor.y}
                                                                    : PointI16{anchor.x, q.y};
        Feedback.AddFeedbackLine(q.x, q.y, anchor.x, anchor.y, 1);
        Feedback.AddFeedbackCircle(q.x, q.y, 1);
        if (first)
            curve(P0, q, P2, P3);
        else
            curve(P3, C3, q, E);
        break;
    }
    case 2:
    case 4: {
        PointI16 q = DragPart == 2 ? P2 : C3;
        // The inner handles slide along the flex only; moving across it would take them off the
        // joint's level.
        Along(q, h) = Clamp16(Along(q, h) + dAlong);
        Feedback.AddFeedbackLine(q.x, q.y, P3.x, P3.y, 1);
        Feedback.AddFeedbackCircle(q.x, q.y, 1);
        if (DragPart == 2)
            curve(P0, P1, q, P3);
        else
            curve(P3, q, C4, E);
        break;
    }
    case 3: {
        PointI16 j = Add(P3, cx, cy);
        PointI16 s = P0;
        // The joint may lie at most 20 units to either side of the start's line: with the start at
        // y 0, a drag to 35 stops at 20. Both inner handles take the limited level and slide along
        // with it.
        Across(j, h) = std::clamp<int16_t>(Across(j, h), Across(s, h) - 20, Across(s, h) + 20);
        PointI16 c2 = P2, c3 = C3;
        Along(c2, h) = Clamp16(Along(c2, h) + dAlong);
        Along(c3, h) = Clamp16(Along(c3, h) + dAlong);
        Across(c2, h) = Across(j, h);
        Across(c3, h) = Across(j, h);
        curve(P0, P1, c2, j);
        Feedback.AddFeedbackSquare(j.x, j.y, 1);
        curve(j, c3, C4, E);
        break;
    }
    case 6: {
        ConstrainToAxis(cx, cy);
        // The end slides along the flex only, so that it stays on the start's line, and C4 goes
        // with it. The first curve is unaffected and is not drawn.
        int d = h ? cx : cy;
        PointI16 c4 = C4, e = E;
        Along(c4, h) = Clamp16(Along(c4, h) + d);
        Along(e, h) = Clamp16(Along(e, h) + d);
        curve(P3, C3, c4, e);
        Feedback.AddFeedbackCircle(e.x, e.y, 1);
        OutlineCommand* next = NextCommand();
        if (next && !next->IsSelected())
            next->AddStartMoveFeedback(e.x, e.y);
        break;
    }
    default:
        break;
    }
}

bool FlexCommand::IsDegenerate() {
    return Same(P0, E);
}

int FlexCommand::GetStartPoint(int16_t& x, int16_t& y) {
    x = P0.x;
    y = P0.y;
    return 0;
}

int FlexCommand::GetEndPoint(int16_t& x, int16_t& y) {
    x = E.x;
    y = E.y;
    return 0;
}

int FlexCommand::GetAllPoints(PointI16 (&points)[8]) {
    AllPointsMovedBy(0, 0, points);
    return 0;
}

int FlexCommand::StartDirection(double& angle) {
    return DirectionAngle360(P1.x - P0.x, P1.y - P0.y, angle) == 0 ? 0 : -1;
}

// The direction in which the flex arrives at its end, taken from the last handle and not from the
// start.
int FlexCommand::SegmentDirection(double& angle) {
    return DirectionAngle360(E.x - C4.x, E.y - C4.y, angle) == 0 ? 0 : -1;
}

int FlexCommand::ComputeOffsetPoint() {
    double a;
    // Without a corner angle the stored angle and offset point keep their old values.
    if (CornerAngle(a) != 0)
        return -1;
    CornerAngleValue = a;
    Polar.OffsetPoint(E.x, E.y, StoredOffsetPoint.x, StoredOffsetPoint.y, a);
    return 0;
}

// Uses the point stored by `ComputeOffsetPoint`, which has to run first. Just the coordinate along
// the flex is taken, which keeps the end on its line, and `SetAllPoints` carries the next command
// along.
int FlexCommand::MoveEndToOffsetPoint() {
    PointI16 p[8];
    GetAllPoints(p);
    if (IsHorizontal())
        p[6].x = StoredOffsetPoint.x;
    else
        p[6].y = StoredOffsetPoint.y;
    SetAllPoints(p);
    return 0;
}

bool FlexCommand::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    Hit = 0;
    EditRecord& r = *Owner;
    if (!IsSelected()) {
        // An unselected flex reacts at its end only. The hit is reported through the flags, while
        // the return value stays false because there is no handle to drag.
        if (IsNearPoint(r, E.x, E.y, x, y)) {
            Hit = 1;
            r.HitUnselectedNode = 1;
            NoteSubrSelection();
        }
        return false;
    }
    const PointI16 parts[6] = {P1, P2, P3, C3, C4, E};
    DragPart = 0;
    // The loop does not stop at a match, so the later part wins: where C4 and E coincide, the end
    // is taken.
    for (int i = 0; i < 6; ++i)
        if (IsNearPoint(r, parts[i].x, parts[i].y, x, y))
            DragPart = static_cast<uint8_t>(i + 1);
    if (DragPart == 0 || InSubr()) {
        // A flex read from a subroutine offers no draggable part.
        Hit = 0;
        return false;
    }
    r.HitHandle = 1;
    Hit = 1;
    hitX = parts[DragPart - 1].x;
    hitY = parts[DragPart - 1].y;
    return true;
}

void FlexCommand::ToggleSelectionInRect(const RECT& r) {
    // Only the end point counts, and a point on the border is outside. The rectangle has y
    // upwards, with top above bottom.
    if (r.left < E.x && E.x < r.right && r.bottom < E.y && E.y < r.top) {
        if (!IsSelected()) {
            SelectCommand();
            NoteSubrSelection();
        } else {
            DeselectCommand();
        }
    }
}

bool FlexCommand::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    bool h = IsHorizontal();
    Owner->DragPending = 0;
    // With Shift held, the same rule as in the drag preview: the smaller deviation from the anchor
    // is dropped.
    auto snap = [&](PointI16& c, PointI16 anchor) {
        if (!IsShiftDown())
            return;
        if (std::abs(c.y - anchor.y) < std::abs(c.x - anchor.x))
            c.y = anchor.y;
        else
            c.x = anchor.x;
    };
    auto alongOnly = [&](PointI16& c, bool constrained) {
        // The coordinate across the flex is put back after the transform, so whatever the
        // transformer does, the point stays on its level.
        int16_t keep = Across(c, h);
        if (constrained)
            Transformer.TransformPointConstrained(c.x, c.y);
        else
            Transformer.TransformPoint(c.x, c.y);
        Across(c, h) = keep;
    };
    switch (DragPart) {
    case 0: {
        for (PointI16* p : {&P0, &P1, &P2, &P3, &C3, &C4, &E, &ReferencePoint})
            Transformer.TransformPointConstrained(p->x, p->y);
        OutlineCommand* next = NextCommand();
        if (next && !next->IsSelected())
            next->TransformStart();
        OutlineCommand* prev = PrevCommand();
        // At the head of a subpath, the command that ends at this start is the one closing the
        // subpath, not the moveto, so that one has to follow.
        if (prev && IsMovetoKind(prev->Kind))
            prev = ClosepathOfSubpath();
        if (prev && prev != this && !prev->IsSelected())
            prev->TransformEnd();
        break;
    }
    case 1:
        Transformer.TransformPoint(P1.x, P1.y);
        snap(P1, P0);
        break;
    case 2:
        alongOnly(P2, false);
        break;
    case 3: {
        Transformer.TransformPoint(P3.x, P3.y);
        // The joint is limited first, because P2 and C3 then copy its level.
        Across(P3, h) = std::clamp<int16_t>(Across(P3, h), Across(P0, h) - 20, Across(P0, h) + 20);
        Transformer.TransformPoint(P2.x, P2.y);
        Across(P2, h) = Across(P3, h);
        Transformer.TransformPoint(C3.x, C3.y);
        Across(C3, h) = Across(P3, h);
        break;
    }
    case 4:
        alongOnly(C3, false);
        break;
    case 5:
        Transformer.TransformPoint(C4.x, C4.y);
        snap(C4, E);
        break;
    case 6: {
        // The next command must follow the shift the end really made, not the raw drag: a
        // horizontal flex ending at (200, 0) and dragged by (12, 5) ends at (212, 0), and the next
        // start moves by (12, 0).
        PointI16 old = E;
        alongOnly(C4, true);
        alongOnly(E, true);
        OutlineCommand* next = NextCommand();
        if (next && !next->IsSelected())
            next->MoveStartBy(E.x - old.x, E.y - old.y);
        break;
    }
    default:
        break;
    }
    // Back to the whole flex, so that a later transform without a new hit moves all of it.
    DragPart = 0;
    // Moving a flex changes the glyph like any other segment.
    Owner->CharacterModified = 1;
    return false;
}

// Shifts the points alone; neighbours are told by the callers that need it.
void FlexCommand::MoveCommandBy(int dx, int dy) {
    PointI16 m[8];
    AllPointsMovedBy(dx, dy, m);
    P0 = m[0];
    P1 = m[1];
    P2 = m[2];
    P3 = m[3];
    C3 = m[4];
    C4 = m[5];
    E = m[6];
    ReferencePoint = m[7];
    DragPart = 0;
}

// The whole flex shifts, so its end moves too and the next command must follow. The shift runs
// down the list until a command does not pass it on, as an endchar doesn't.
void FlexCommand::MoveStartBy(int dx, int dy) {
    MoveCommandBy(dx, dy);
    if (OutlineCommand* next = NextCommand())
        next->MoveStartBy(dx, dy);
}

void FlexCommand::MoveEndBy(int dx, int dy) {
    MoveCommandBy(dx, dy);
    if (OutlineCommand* prev = PrevCommand())
        prev->MoveEndBy(dx, dy);
}

void FlexCommand::TransformStart() {
    for (PointI16* p : {&P0, &P1, &P2, &P3, &C3, &C4, &E, &ReferencePoint})
        Transformer.TransformPoint(p->x, p->y);
    // A selected next command is left out here, or it could be transformed twice.
    OutlineCommand* next = NextCommand();
    if (next && !next->IsSelected())
        next->TransformStart();
}

void FlexCommand::TransformEnd() {}

void FlexCommand::SetAllPoints(const PointI16 (&p)[8]) {
    // Neighbours are moved first, because their shifts are differences from the old P0 and E,
    // which are overwritten below.
    if (OutlineCommand* next = NextCommand())
        next->MoveStartBy(p[6].x - E.x, p[6].y - E.y);
    OutlineCommand* prev = PrevCommand();
    if (prev && IsMovetoKind(prev->Kind)) {
        // After a moveto, the end that meets this start belongs to the closing command further on.
        // A negative index means there is none to move.
        int c = ClosepathIndexAfter(*Owner, IndexInList() + 1);
        if (c >= 0)
            Owner->CommandList[c]->MoveEndBy(p[0].x - P0.x, p[0].y - P0.y);
    } else if (prev) {
        prev->MoveEndBy(p[0].x - P0.x, p[0].y - P0.y);
    }
    P0 = p[0];
    P1 = p[1];
    P2 = p[2];
    P3 = p[3];
    C3 = p[4];
    C4 = p[5];
    E = p[6];
    ReferencePoint = p[7];
}

bool FlexCommand::InsertCurveAfter() {
    return InsertAfterNode(1, E);
}
bool FlexCommand::InsertHFlexAfter() {
    return InsertAfterNode(2, E);
}
bool FlexCommand::InsertVFlexAfter() {
    return InsertAfterNode(3, E);
}
bool FlexCommand::InsertLineAfter() {
    return InsertAfterNode(0, E);
}

// Either curve or the joint will do. The parameter t is not used, so callers learn only that the
// flex was hit.
bool FlexCommand::HitTestSegment(int x, int y) {
    double t;
    EditRecord& r = *Owner;
    return NearestParamOnCurve(r, P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P3.x, P3.y, x, y, t) ||
           NearestParamOnCurve(r, P3.x, P3.y, C3.x, C3.y, C4.x, C4.y, E.x, E.y, x, y, t) ||
           IsNearPoint(r, P3.x, P3.y, x, y);
}

bool FlexCommand::HitTestEndPoint(int x, int y) {
    return IsNearPoint(*Owner, E.x, E.y, x, y);
}

bool FlexCommand::SplitAtClick(int x, int y) {
    if (!HitTestSegment(x, y))
        return false;
    // The value has no effect: a flex is split at its joint wherever it was clicked.
    SplitAtParameter(0.5);
    Owner->CharacterModified = 1;
    return true;
}

// On failure the flex stays in the list unchanged.
bool FlexCommand::SplitAtParameter(double) {
    if (ConvertToCurves() != 0)
        return false;
    RetireFromList();
    // The flex has left the list: retired there until the caller frees it.
    return true;
}

// Puts two selected curves before the flex but leaves the flex in the list; the caller has to
// retire it, as `SplitAtParameter` does. If it is not in the list, -1 comes back before anything
// is changed.
int FlexCommand::ConvertToCurves() {
    int i = IndexInList();
    if (i < 0)
        return -1;
    Operands.ClearOperands();
    auto a = std::make_unique<CurvetoCommand>(*Owner, KIND_RRCURVETO);
    auto b = std::make_unique<CurvetoCommand>(*Owner, KIND_RRCURVETO);
    a->P0 = P0;
    a->P1 = P1;
    a->P2 = P2;
    a->P3 = P3;
    b->P0 = P3;
    b->P1 = C3;
    b->P2 = C4;
    b->P3 = E;
    a->NotSelected = 0;
    b->NotSelected = 0;
    // Both go in at index i, so the second half is inserted first and then pushed back by the
    // first half. The order becomes a, b, flex.
    Owner->CommandList.AtInsert(i, std::move(b));
    Owner->CommandList.AtInsert(i, std::move(a));
    return 0;
}

bool FlexCommand::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    // Closes the gap by pulling the next start back to this one: from P0 (100, 0) and E (200, 0)
    // it moves by (-100, 0). It is done before retiring, while the flex still has its place in the
    // list.
    if (OutlineCommand* next = NextCommand())
        next->MoveStartBy(P0.x - E.x, P0.y - E.y);
    RetireFromList();
    return true;
}

int FlexCommand::CloneCommand(CommandCollection& target) {
    // The constructor pops 17 operands, so 17 zeros are supplied to keep it from taking real ones.
    // The points it makes of them are placeholders that the copying below replaces.
    for (int k = 0; k < 17; ++k)
        Operands.PushOperand(0);
    auto* c = target.Insert(std::make_unique<FlexCommand>(*Owner, KIND_FLEX));
    CopyCommandTo(*c);
    c->ReferencePoint = ReferencePoint;
    c->C3 = C3;
    c->C4 = C4;
    c->E = E;
    return 0;
}
