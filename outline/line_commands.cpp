// Lines and closepaths: building, writing, dragging, splitting and merging.
#include "outline/line_commands.h"

#include "common/colour_scheme.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "outline/curve_command.h"
#include "outline/curve_routines.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/flex_command.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"
#include "outline/path_cut_steps.h"
#include "outline/point_transformer.h"

#include <cmath>

namespace {

// Stores lines and closepaths as absolute end points P0 and P1 and turns them into display items,
// drag feedback, text and charstring bytes. Neighbouring segments hold their own copies of a
// shared joint, so an edit here also has to move the neighbour's copy, through MoveStartBy,
// MoveEndBy or TransformStart. A closepath is a line that ends at the subpath's start, so its
// edits reach round to the first command after the moveto. Constructors take deltas from the
// shared Operands stack and start at the owner's current point, so both must be right before a
// command is built.
int DirectionDepth = 0;

OutlineCommand* At(const EditRecord& r, int i) {
    if (i < 0 || i >= static_cast<int>(r.CommandList.size()))
        return nullptr;
    return r.CommandList[i];
}

void MapPoint(const EditRecord& r, PointI16 p, int16_t& x, int16_t& y) {
    ApplyFontMatrix(r, p.x, p.y, x, y);
}

} // namespace

// Zero-length segments ask a neighbour for their direction, which would go round forever in a
// subpath made of nothing else. The depth is shared by all nested queries: with 3 commands in the
// list the limit is 4, and the fifth nested guard reports Exceeded.
DirectionDepthGuard::DirectionDepthGuard(const EditRecord& record) {
    ++DirectionDepth;
    Over = DirectionDepth > static_cast<int>(record.CommandList.size()) + 1;
}

// The constructor counts a refused level too, so the count has to drop on every exit, early
// returns included.
DirectionDepthGuard::~DirectionDepthGuard() {
    --DirectionDepth;
}

// A `from` beyond the end starts at the last command; a negative one finds nothing.
int MovetoIndexBefore(const EditRecord& r, int from) {
    for (int i = std::min<int>(from, static_cast<int>(r.CommandList.size()) - 1); i >= 0; --i)
        if (IsMovetoKind(r.CommandList[i]->Kind))
            return i;
    return -1;
}

int ClosepathIndexAfter(const EditRecord& r, int from) {
    int count = static_cast<int>(r.CommandList.size());
    // The search includes `from` itself, so a caller that must pass over its own command adds one,
    // as LinetoCommand::SetPoints does. Indexes from 5000 on are not searched.
    for (int i = std::max(from, 0); i < count && i < 5000; ++i)
        if ((r.CommandList[i]->Kind & 0xFF) == KIND_CLOSEPATH)
            return i;
    return -1;
}

// The first command after the moveto at m, past the stems of a hint
// replacement that may stand there.
OutlineCommand* FirstAfterMoveto(const EditRecord& r, int m) {
    OutlineCommand* moveto = At(r, m);
    return moveto ? moveto->NextCommand() : nullptr;
}

OutlineCommand* FirstOfSubpathOf(const OutlineCommand& c) {
    // The name is matched in part, so "moveto" finds the vertical, horizontal and general form
    // alike.
    int m = FindPrevCommandByName(*c.Owner, c.IndexInList(), "moveto");
    if (m < 0)
        return nullptr;
    return FirstAfterMoveto(*c.Owner, m);
}

OutlineCommand* ClosepathOfSubpathOf(const OutlineCommand& c) {
    int i = c.IndexInList();
    // The forward search raises a negative start to 0, so without this test a command outside the
    // list would get the closepath of the first subpath.
    if (i < 0)
        return nullptr;
    return At(*c.Owner,
              FindNextCommandByName(*c.Owner, i, CharstringOperatorLiteral(CS_CLOSEPATH)));
}

// The first segment wraps to the closepath even when that has zero length, whereas NextInSubpathOf
// passes over such a closepath.
OutlineCommand* PrevInSubpathOf(const OutlineCommand& c) {
    OutlineCommand* prev = c.PrevCommand();
    if (prev && IsMovetoKind(prev->Kind))
        return ClosepathOfSubpathOf(c);
    return prev;
}

OutlineCommand* NextInSubpathOf(const OutlineCommand& c) {
    if ((c.Kind & 0xFF) == KIND_CLOSEPATH)
        return FirstOfSubpathOf(c);
    OutlineCommand* next = c.NextCommand();
    // A zero-length closepath draws nothing: this segment already ends at the subpath's start, so
    // the first segment is what really follows it.
    if (next && (next->Kind & 0xFF) == KIND_CLOSEPATH && next->P0.x == next->P1.x &&
        next->P0.y == next->P1.y)
        return FirstOfSubpathOf(c);
    return next;
}

// --- lineto ---

LinetoCommand::LinetoCommand(EditRecord& owner, int16_t kind) : SegmentCommand(owner, kind) {
    P0 = owner.CurrentPoint;
    double dx = 0, dy = 0;
    // Returning here leaves the operand stack and the owner's current point untouched.
    if (kind == KIND_CLOSEPATH)
        return; // the closepath sets its own points
    if (kind == KIND_HLINETO) {
        Name = CharstringOperatorLiteral(CS_HLINETO);
        dx = Operands.PopOperand();
    } else if (kind == KIND_VLINETO) {
        Name = CharstringOperatorLiteral(CS_VLINETO);
        dy = Operands.PopOperand();
    } else {
        Name = CharstringOperatorLiteral(CS_RLINETO);
        // Operands come off in reverse: dx was pushed first, so dy lies on top.
        dy = Operands.PopOperand();
        dx = Operands.PopOperand();
    }
    // Steps from the unrounded position, so that fractional deltas do not add up rounding errors
    // along the path; P1 gets the rounded result.
    ExactPoint at = ExactPoint::Current(owner);
    P1 = at.Step(dx, dy);
    at.MakeCurrent(owner);
}

void LinetoCommand::BuildDisplayItems(DisplayItemList& list) {
    EditRecord& r = *Owner;
    // DisplayFirst and DisplayEnd enclose the items appended here, the end excluded. Selection and
    // repaint find the items by this range, so nothing else may be added to the list in between.
    DisplayFirst = static_cast<int16_t>(list.size());
    int16_t ax, ay, bx, by;
    MapPoint(r, P0, ax, ay);
    MapPoint(r, P1, bx, by);
    AddLineItem(r, list, r.CurrentDC, OutlinePen, ax, ay, bx, by, 0, NotSelected);
    bool close = (Kind & 0xFF) == KIND_CLOSEPATH;
    // The start gets no node of its own because it is the end node of the segment before. On a
    // closepath the node marks the subpath's start and uses the start dot's pen and brush.
    AddNodeItem(r, list, r.CurrentDC, close ? StartDotPen : NodePen,
                close ? StartDotBrush : NodeBrush, bx, by, 0, NotSelected);
    DisplayEnd = static_cast<int16_t>(list.size());
}

void LinetoCommand::DrawCommand(HDC dc) {
    SegmentCommand::DrawCommand(dc);
    // The line is up to date on screen now, so RepaintIfChanged need not draw it again.
    Changed = 0;
}

void LinetoCommand::AddDragFeedback(int dx, int dy) {
    if (!IsSelected())
        return;
    int16_t cx = Clamp16(dx), cy = Clamp16(dy);
    ConstrainToAxis(cx, cy);
    // With the previous node selected the start moves along and the line shifts as a whole;
    // otherwise it stretches from its fixed start.
    if (IsPrevSelected())
        Feedback.AddFeedbackLine(P0.x + cx, P0.y + cy, P1.x + cx, P1.y + cy, 1);
    else
        Feedback.AddFeedbackLine(P0.x, P0.y, P1.x + cx, P1.y + cy, 1);
    Feedback.AddFeedbackSquare(P1.x + cx, P1.y + cy, 1);
    // A selected next segment draws its own feedback from the moved joint; an unselected one would
    // stay attached to the old place without this call.
    if (!IsNextSelected())
        if (OutlineCommand* next = NextCommand())
            next->AddStartMoveFeedback(P1.x + cx, P1.y + cy);
}

// Takes the new absolute position of the start and keeps the end fixed; AddMoveFeedback takes
// offsets instead.
void LinetoCommand::AddStartMoveFeedback(int x, int y) {
    Feedback.AddFeedbackLine(x, y, P1.x, P1.y, 1);
}

void LinetoCommand::AddEndMoveFeedback(int x, int y) {
    Feedback.AddFeedbackLine(P0.x, P0.y, x, y, 1);
}

void LinetoCommand::AddMoveFeedback(int dx, int dy) {
    Feedback.AddFeedbackLine(P0.x + dx, P0.y + dy, P1.x + dx, P1.y + dy, 1);
}

bool LinetoCommand::IsDegenerate() {
    return P0.x == P1.x && P0.y == P1.y;
}

int LinetoCommand::GetStartPoint(int16_t& x, int16_t& y) {
    // Refusing a zero-length line lets MovetoCommand::DeriveDelta look further for the segment
    // that really starts the subpath.
    if (IsDegenerate())
        return -1;
    x = P0.x;
    y = P0.y;
    return 0;
}

int LinetoCommand::GetEndPoint(int16_t& x, int16_t& y) {
    x = P1.x;
    y = P1.y;
    return 0;
}

// A zero-length line takes the direction of the segment before it, while StartDirection asks the
// segment after it. Both give -1 when the search comes back to this line or the guard stops it.
int LinetoCommand::SegmentDirection(double& angle) {
    if (!IsDegenerate())
        return DirectionAngle360(P1.x - P0.x, P1.y - P0.y, angle) == 0 ? 0 : -1;
    // The guard must stay alive across the recursive call below, or the nesting would not be
    // counted.
    DirectionDepthGuard guard(*Owner);
    OutlineCommand* prev = PrevInSubpath();
    if (guard.Exceeded() || !prev || prev == this)
        return -1;
    return prev->SegmentDirection(angle);
}

int LinetoCommand::StartDirection(double& angle) {
    if (!IsDegenerate())
        return SegmentDirection(angle);
    DirectionDepthGuard guard(*Owner);
    OutlineCommand* next = NextInSubpath();
    if (guard.Exceeded() || !next || next == this)
        return -1;
    return next->StartDirection(angle);
}

// Stores the target and leaves the line where it is. MoveEndToOffsetPoint applies it later, so it
// must run after this.
int LinetoCommand::ComputeOffsetPoint() {
    CornerAngle(CornerAngleValue);
    Polar.OffsetPoint(P1.x, P1.y, StoredOffsetPoint.x, StoredOffsetPoint.y, CornerAngleValue);
    return 0;
}

int LinetoCommand::MoveEndToOffsetPoint() {
    // Going through SetPoints carries the next segment's start along; the four zeros are
    // parameters a line ignores.
    SetPoints(P0.x, P0.y, StoredOffsetPoint.x, StoredOffsetPoint.y, 0, 0, 0, 0);
    return 0;
}

void LinetoCommand::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    int dx = P1.x - P0.x, dy = P1.y - P0.y;
    // The word follows the actual delta and not Kind: a general line edited until dx is 0 and dy
    // is 50 is written as "vline" with the single number 50. A zero-length line becomes "rline"
    // with both numbers.
    const char* word = (dx == 0 && dy != 0) ? "vline" : (dx != 0 && dy == 0) ? "hline" : "rline";
    AppendTextField(word, text);
    if (CommandSettings().AbsComCoords) {
        AppendPointField(P1.x, P1.y, text);
        return;
    }
    if (word[0] != 'v')
        AppendNumberField(dx, text);
    if (word[0] != 'h')
        AppendNumberField(dy, text);
}

// Picks the shortest operator from the delta: 30, 0 gives 30 and hlineto, and 30, 20 gives both
// numbers and rlineto. A zero delta writes nothing.
static void EncodeLineDelta(int dx, int dy) {
    if (dx != 0 && dy != 0) {
        Encoder.EncodeNumber(dx);
        Encoder.EncodeNumber(dy);
        Encoder.EncodeOperatorCode(CS_RLINETO);
    } else if (dy != 0) {
        Encoder.EncodeNumber(dy);
        Encoder.EncodeOperatorCode(CS_VLINETO);
    } else if (dx != 0) {
        Encoder.EncodeNumber(dx);
        Encoder.EncodeOperatorCode(CS_HLINETO);
    }
}

int LinetoCommand::EncodeCommand() {
    if (WritesOwnBytes())
        EncodeLineDelta(P1.x - P0.x, P1.y - P0.y);
    return 0;
}

int LinetoCommand::EncodeCommandReversed() {
    // The base answers -1 when the command belongs to no subroutine. Inside one, the subroutine
    // call stands for the line, so no delta may be written. Walking from end to start negates the
    // delta.
    if (OutlineCommand::EncodeCommandReversed() == -1)
        EncodeLineDelta(P0.x - P1.x, P0.y - P1.y);
    return 0;
}

bool LinetoCommand::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    // The end node alone is tested; the start node belongs to the segment that ends there.
    if (IsNearPoint(*Owner, P1.x, P1.y, x, y)) {
        Hit = 1;
        // The owner learns separately whether the click met a selected or an unselected node.
        if (IsSelected())
            Owner->HitSelectedNode = 1;
        else
            Owner->HitUnselectedNode = 1;
        NoteSubrSelection();
        hitX = P1.x;
        hitY = P1.y;
        return true;
    }
    Hit = 0;
    return false;
}

bool LinetoCommand::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    Owner->DragPending = 0;
    Transformer.TransformPointConstrained(P1.x, P1.y);
    OutlineCommand* prev = PrevCommand();
    // The previous command transforms its own end when it is selected, and P0 is this line's copy
    // of that point, so it has to follow.
    if (prev && prev->IsSelected())
        Transformer.TransformPoint(P0.x, P0.y);
    OutlineCommand* next = NextCommand();
    // A selected next command sees this one as its selected predecessor and transforms its start
    // itself; doing it here as well would apply the transformation twice.
    if (next && !next->IsSelected())
        next->TransformStart();
    Owner->CharacterModified = 1;
    return false;
}

void LinetoCommand::SetPoints(int x0, int y0, int x1, int y1, int, int, int, int) {
    // The offsets must be taken before P0 and P1 are overwritten below, since the neighbours are
    // moved by the difference.
    int d0x = x0 - P0.x, d0y = y0 - P0.y, d1x = x1 - P1.x, d1y = y1 - P1.y;
    if (OutlineCommand* next = NextCommand())
        next->MoveStartBy(d1x, d1y);
    OutlineCommand* prev = PrevCommand();
    // The start of a subpath's first line is also the closepath's end. Moving P0 from 10, 10 to
    // 15, 10 therefore moves that closepath's P1 by 5, and the moveto is left to derive its own
    // points.
    if (prev && IsMovetoKind(prev->Kind)) {
        if (OutlineCommand* c = At(*Owner, ClosepathIndexAfter(*Owner, IndexInList() + 1)))
            c->MoveEndBy(d0x, d0y);
    } else if (prev) {
        prev->MoveEndBy(d0x, d0y);
    }
    P0 = {Clamp16(x0), Clamp16(y0)};
    P1 = {Clamp16(x1), Clamp16(y1)};
}

bool LinetoCommand::HitTestSegment(int x, int y) {
    double t;
    return NearestParamOnLine(*Owner, P0.x, P0.y, P1.x, P1.y, x, y, t);
}

bool LinetoCommand::HitTestEndPoint(int x, int y) {
    return IsNearPoint(*Owner, P1.x, P1.y, x, y);
}

bool LinetoCommand::SplitAtClick(int x, int y) {
    double t;
    if (!NearestParamOnLine(*Owner, P0.x, P0.y, P1.x, P1.y, x, y, t))
        return false;
    // The new node lies on the line, at the parameter nearest to the click; InsertNodeAtClick uses
    // the given coordinates instead.
    SplitAtParameter(t);
    Owner->CharacterModified = 1;
    return true;
}

bool LinetoCommand::SplitAt(PointI16 s) {
    int i = IndexInList();
    if (i < 0)
        return false;
    // The constructor pops two operands and steps the owner's current point. Zeros satisfy it
    // without moving that point, and the real ends are set by hand below.
    Operands.ClearOperands();
    Operands.PushOperand(0);
    Operands.PushOperand(0);
    auto* line =
        Owner->CommandList.AtInsert(i, std::make_unique<LinetoCommand>(*Owner, KIND_RLINETO));
    line->P0 = P0;
    line->P1 = s;
    // This command becomes the tail and keeps its end node with its selection. Splitting 0, 0 to
    // 100, 0 at 40, 0 puts a new line up to 40, 0 in front and leaves this one from there to 100,
    // 0.
    P0 = s;
    return true;
}

bool LinetoCommand::SplitAtParameter(double t) {
    // With t at 0.25 on a run from 0 to 10 the offset is 2.5, which nearbyint turns into 2 in the
    // default rounding mode.
    PointI16 s{Clamp16(P0.x + static_cast<int>(std::nearbyint(t * (P1.x - P0.x)))),
               Clamp16(P0.y + static_cast<int>(std::nearbyint(t * (P1.y - P0.y))))};
    return SplitAt(s);
}

// Places the node at exactly x, y, even slightly off the line. Two crossing segments given the
// same coordinates thus end up with the same node.
bool LinetoCommand::InsertNodeAtClick(int x, int y) {
    double t;
    if (!NearestParamOnLineFull(*Owner, P0.x, P0.y, P1.x, P1.y, x, y, t))
        return false;
    InsertNodeAtPoint(t, x, y);
    Owner->CharacterModified = 1;
    return true;
}

bool LinetoCommand::InsertNodeAtPoint(double, int x, int y) {
    return SplitAt({Clamp16(x), Clamp16(y)});
}

bool LinetoCommand::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    // Deleting the line removes its end node, so the next segment must start at P0: its start goes
    // back by this delta.
    int dx = P1.x - P0.x, dy = P1.y - P0.y;
    if (OutlineCommand* n = NextCommand()) {
        if (IsCurveKind(n->Kind)) {
            int16_t ll, lc;
            // Both lengths are needed as they were, so they are measured before the curve's start
            // moves.
            LineLength(P0.x, P0.y, P1.x, P1.y, ll);
            CurveLength(n->P0.x, n->P0.y, n->P1.x, n->P1.y, n->P2.x, n->P2.y, n->P3.x, n->P3.y, lc);
            n->MoveStartBy(-dx, -dy);
            n->P1 = P1;
            // Without lengths there is no parameter to pass through the joint at.
            if (ll > 0 && lc > 0) {
                // The joint divides the merged curve in proportion to length: a line of 30 before
                // a curve of 90 gives t = 0.25. The handles are then reshaped so that the curve
                // still passes through the deleted node.
                double t = static_cast<double>(ll) / (ll + lc);
                ReshapeCurveThroughPoint(n->P0.x, n->P0.y, n->P1.x, n->P1.y, n->P2.x, n->P2.y,
                                         n->P3.x, n->P3.y, P1.x, P1.y, t, n->P1.x, n->P1.y, n->P2.x,
                                         n->P2.y);
            }
        } else {
            n->MoveStartBy(-dx, -dy);
        }
    }
    // The object is retired and not freed because its own method is still running;
    // DeleteSelectedCommand frees it afterwards.
    RetireFromList();
    return true;
}

int LinetoCommand::CloneCommand(CommandCollection& target) {
    // The constructor pops its deltas: give it this line's own.
    PushDeltaOperands(Kind, KIND_HLINETO, KIND_VLINETO, P1.x - P0.x, P1.y - P0.y);
    auto* c = target.Insert(std::make_unique<LinetoCommand>(*Owner, Kind));
    // The constructor placed the clone at the owner's current point; this puts back the real
    // points, subroutine chain and selection.
    return CopyCommandTo(*c);
}

int LinetoCommand::InitCutSegment(OutlineBuffer& buffer) {
    buffer.Reset();
    // Cutting works in eighths of a unit. Coordinates from -4096 to 4095 fit into 16 bits after
    // the multiplication; others are clamped.
    if (!buffer.AddPoint(Clamp16(P0.x * 8), Clamp16(P0.y * 8)) ||
        !buffer.AddPoint(Clamp16(P1.x * 8), Clamp16(P1.y * 8)) || !buffer.CloseContour())
        return -1;
    return 0;
}

bool LinetoCommand::FindLaterIntersections(OutlineBuffer& segment, OutlineBuffer& scratch,
                                           CutPointList& cuts) {
    if (InitCutSegment(segment) != 0 || IsDegenerate())
        return false;
    // One copy is in eighths for the intersection with flattened pieces, the other in whole units
    // for the hull test, which uses the stored curve points.
    Segment mine{P0.x * 8, P0.y * 8, P1.x * 8, P1.y * 8};
    Segment mineUnits{P0.x, P0.y, P1.x, P1.y};
    int i = IndexInList();
    if (i < 0)
        return false;
    // Looking at later commands alone examines a pair once, from its earlier member.
    for (size_t k = i + 1; k < Owner->CommandList.size(); ++k) {
        OutlineCommand* other = Owner->CommandList[k];
        PointI16 s, e;
        if (!CommandEnds(*other, s, e))
            continue;
        auto same = [](PointI16 a, PointI16 b) { return a.x == b.x && a.y == b.y; };
        // Neighbours share an end: their meeting is no crossing.
        if (same(s, P0) || same(s, P1) || same(e, P0) || same(e, P1))
            continue;
        // The hull test spares flattening a curve that the line cannot reach.
        if (IsCurveKind(other->Kind)) {
            PointI16 hull[4];
            CurveHull(*other, hull);
            if (!SegmentMayCrossHull(mineUnits, hull[0], hull[1], hull[2], hull[3]))
                continue;
        }
        if (other->InitCutSegment(scratch) != 0)
            continue;
        std::vector<PointI16> poly = CutPolyline(scratch);
        for (size_t n = 1; n < poly.size(); ++n) {
            Segment piece{poly[n - 1].x, poly[n - 1].y, poly[n].x, poly[n].y};
            int16_t ix, iy;
            double t1, t2;
            if (!SegmentsIntersect(mine, piece) ||
                SegmentIntersection(mine, piece, ix, iy, t1, t2) != 0)
                continue;
            int16_t ux = EighthsToUnits(ix), uy = EighthsToUnits(iy);
            // This line is split first. If it refuses, the other segment must stay whole as well,
            // or one side of the crossing would have a node the other lacks.
            if (!InsertNodeAtClick(ux, uy))
                continue;
            other->InsertNodeAtClick(ux, uy);
            cuts.push_back({ix, iy});
            // The search ends after one cut because the split has moved this line's P0 and `mine`
            // no longer describes it. Further crossings need another call.
            return true;
        }
    }
    return false;
}

bool LinetoCommand::IntersectWithSegment(OutlineBuffer& segment, OutlineBuffer&,
                                         CutPointList& cuts) {
    if (segment.PointCount() < 2)
        return false;
    // The knife is the first two points of the buffer, taken here in whole units like P0 and P1,
    // not in eighths.
    Segment knife{segment.Points[0].x, segment.Points[0].y, segment.Points[1].x,
                  segment.Points[1].y};
    Segment mine{P0.x, P0.y, P1.x, P1.y};
    int16_t ix, iy;
    double t1, t2;
    if (!SegmentsIntersect(knife, mine) || SegmentIntersection(knife, mine, ix, iy, t1, t2) != 0)
        return false;
    InsertNodeAtClick(ix, iy);
    cuts.push_back({ix, iy});
    return true;
}

// --- closepath ---

ClosepathCommand::ClosepathCommand(EditRecord& owner, int16_t kind) : LinetoCommand(owner, kind) {
    Name = CharstringOperatorLiteral(CS_CLOSEPATH);
    // The closing line runs from the last point reached back to the subpath's start. The owner's
    // current point stays where it was.
    P0 = owner.CurrentPoint;
    P1 = owner.SubpathStart;
    SubpathOpen = 0;
}

void ClosepathCommand::BuildDisplayItems(DisplayItemList& list) {
    LinetoCommand::BuildDisplayItems(list);
}

void ClosepathCommand::DrawCommand(HDC dc) {
    // Unlike a line, a closepath leaves its changed flag.
    SegmentCommand::DrawCommand(dc);
}

void ClosepathCommand::AddDragFeedback(int dx, int dy) {
    if (!IsSelected())
        return;
    int16_t cx = Clamp16(dx), cy = Clamp16(dy);
    ConstrainToAxis(cx, cy);
    if (IsPrevSelected())
        Feedback.AddFeedbackLine(P0.x + cx, P0.y + cy, P1.x + cx, P1.y + cy, 1);
    else
        Feedback.AddFeedbackLine(P0.x, P0.y, P1.x + cx, P1.y + cy, 1);
    Feedback.AddFeedbackSquare(P1.x + cx, P1.y + cy, 1);
    // The closepath's end is the first segment's start, so that segment is the one to stretch, not
    // the next command in the list.
    int m = MovetoIndexBefore(*Owner, IndexInList());
    if (m >= 1)
        if (OutlineCommand* first = FirstAfterMoveto(*Owner, m); first && !first->IsSelected())
            first->AddStartMoveFeedback(P1.x + cx, P1.y + cy);
}

// Answers even at zero length, unlike a line, so a moveto directly before a closepath still finds
// a start.
int ClosepathCommand::GetStartPoint(int16_t& x, int16_t& y) {
    x = P0.x;
    y = P0.y;
    return 0;
}

void ClosepathCommand::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(CharstringOperatorLiteral(CS_CLOSEPATH), text);
}

int ClosepathCommand::EncodeCommand() {
    if (!WritesOwnBytes())
        return 0;
    int i = IndexInList();
    // A closepath straight after its moveto closes an empty subpath and writes no operator: at
    // index 5 with the moveto at 4 nothing is written.
    int m = i < 1 ? -1 : FindPrevCommandByName(*Owner, i - 1, "moveto");
    if (i < 0 || m != i - 1)
        Encoder.EncodeOperatorCode(CS_CLOSEPATH);
    return 0;
}

bool ClosepathCommand::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    Owner->DragPending = 0;
    Transformer.TransformPointConstrained(P1.x, P1.y);
    OutlineCommand* prev = PrevCommand();
    if (prev && prev->IsSelected())
        Transformer.TransformPoint(P0.x, P0.y);
    int m = MovetoIndexBefore(*Owner, IndexInList());
    if (m >= 1) {
        // The moveto's end and the first segment's start are further copies of this end point, so
        // both follow it.
        Owner->CommandList[m]->TransformEnd();
        OutlineCommand* first = FirstAfterMoveto(*Owner, m);
        // A first line sees the moveto as its previous command and not this closepath, so its
        // start is transformed here even when it is selected.
        if (first && first != this && !(IsFlexKind(first->Kind) && first->IsSelected()))
            first->TransformStart();
    }
    Owner->CharacterModified = 1;
    return false;
}

void ClosepathCommand::ExtendHitToSubrRun() {
    OutlineCommand::ExtendHitToSubrRun();
    if (!Hit)
        return;
    // The closepath's end node is also where the first segment starts, so a hit here spreads into
    // the subroutine run that begins there.
    OutlineCommand* first = FirstOfSubpath();
    if (first && first != this && first->InSubr()) {
        first->Hit = 1;
        first->ExtendHitToSubrRun();
    }
}

void ClosepathCommand::ExtendSelectionToSubrRun() {
    OutlineCommand::ExtendSelectionToSubrRun();
    if (!IsSelected())
        return;
    OutlineCommand* first = FirstOfSubpath();
    if (first && first != this && first->InSubr()) {
        // The first segment may be unselected, in which case the selection variant would return at
        // once. Setting Hit and using the hit variant marks its run regardless.
        first->Hit = 1;
        first->ExtendHitToSubrRun();
    }
}

void ClosepathCommand::SetPoints(int x0, int y0, int x1, int y1, int, int, int, int) {
    int d0x = x0 - P0.x, d0y = y0 - P0.y, d1x = x1 - P1.x, d1y = y1 - P1.y;
    if (OutlineCommand* prev = PrevCommand())
        prev->MoveEndBy(d0x, d0y);
    int m = MovetoIndexBefore(*Owner, IndexInList());
    // In an empty subpath the first command is this closepath itself, which must not be moved by
    // its own offset.
    if (m >= 1)
        if (OutlineCommand* first = FirstAfterMoveto(*Owner, m); first && first != this)
            first->MoveStartBy(d1x, d1y);
    P0 = {Clamp16(x0), Clamp16(y0)};
    P1 = {Clamp16(x1), Clamp16(y1)};
}

// The node after the closepath's end lies at the start of the subpath, so the new command goes
// directly behind the moveto. The numbers passed as `what` are cast to NodeInsert in
// outline_command.cpp, so 0 to 3 must keep matching its order.
bool ClosepathCommand::InsertAtSubpathStart(int what) {
    if (!IsSelected())
        return false;
    // The new command's constructor starts at the current point, so it has to be set before the
    // insertion.
    Owner->CurrentPoint = P1;
    int m = MovetoIndexBefore(*Owner, IndexInList());
    if (m < 1)
        return false;
    OutlineCommand* first = At(*Owner, m + 1);
    if (!first || first == this)
        return false;
    return InsertNodeBefore(*this, what, m + 1, first);
}

bool ClosepathCommand::InsertLineAfter() {
    return InsertAtSubpathStart(0);
}
bool ClosepathCommand::InsertCurveAfter() {
    return InsertAtSubpathStart(1);
}
bool ClosepathCommand::InsertHFlexAfter() {
    return InsertAtSubpathStart(2);
}
bool ClosepathCommand::InsertVFlexAfter() {
    return InsertAtSubpathStart(3);
}

bool ClosepathCommand::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    int i = IndexInList();
    int m = MovetoIndexBefore(*Owner, i);
    if (m < 1)
        return true;
    // The whole subpath goes, its moveto included; the closepath itself is
    // still running and only retired, the others are freed here.
    Owner->CommandList.Retire(i);
    Owner->CommandList.FreeRange(m, i);
    return true;
}

int ClosepathCommand::CloneCommand(CommandCollection& target) {
    // A closepath pops no operands, so none are pushed as they are for a line.
    auto* c = target.Insert(std::make_unique<ClosepathCommand>(*Owner, Kind));
    return CopyCommandTo(*c);
}
