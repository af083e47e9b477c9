// Stems and side bearings as outline commands.
#include "outline/hint_commands.h"

#include "common/colour_scheme.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/charstring_decoder.h"
#include "font/charstring_encoder.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/glyph_geometry.h"
#include "outline/point_transformer.h"

namespace {

// Turns the stem and side-bearing operators of a charstring into editable outline commands. A
// constructor pops its operands and holds the result as points P0 and P1; the display step turns
// these into two edge lines with handles, hit testing and dragging work on those handles, and
// encoding writes operands and operator back. Stems add the owner's side bearing when read and
// subtract it when written, so the side-bearing command must be read and encoded before them.
// Selection, Hit and DragPart carry a click through to the feedback and the transformation that
// ends the drag.
bool AskNothing(EditRecord&) {
    return false;
}

// Takes the top operand, so a constructor reads its operands in the reverse of their charstring
// order. Fractions are rounded here because points are held as 16-bit integers.
int16_t PopValue() {
    return RoundToInt16(Operands.PopOperand());
}

// One edge line across the glyph space with its handle.
void AddEdge(OutlineCommand& c, DisplayItemList& list, bool horizontal, int v, int16_t side,
             HPEN linePen) {
    // Both ends pass through the font matrix separately, so with a slanting matrix a vertical edge
    // is drawn slanted too.
    EditRecord& r = *c.Owner;
    GlyphSpan span = GlyphSpaceSpan(r);
    int16_t ax, ay, bx, by;
    if (horizontal) {
        ApplyFontMatrix(r, span.Low, v, ax, ay);
        ApplyFontMatrix(r, span.High, v, bx, by);
    } else {
        ApplyFontMatrix(r, v, span.Low, ax, ay);
        ApplyFontMatrix(r, v, span.High, bx, by);
    }
    // The line goes in before its handle. Two edges therefore give line, handle, line, handle,
    // which is why the hit tests look at items 1 and 3.
    AddLineItem(r, list, r.CurrentDC, linePen, ax, ay, bx, by, 0, c.NotSelected);
    AddSquareHandle(r, list, r.CurrentDC, StemDotPen, HintHandleBrush, ax, ay, bx, by,
                    horizontal ? HANDLE_HORIZONTAL : HANDLE_VERTICAL, side, 0, c.NotSelected);
}

} // namespace

// Called without a null check, so it must point at a function at all times; the default answers
// false.
bool (*ConfirmSbwDeletion)(EditRecord& record) = AskNothing;

// --- the hint family ---

void HintCommand::SetPoints(int x0, int y0, int x1, int y1, int, int, int, int) {
    // Only the first two points mean anything to a hint; the other four coordinates are ignored.
    P0 = {Clamp16(x0), Clamp16(y0)};
    P1 = {Clamp16(x1), Clamp16(y1)};
}

// Nothing is inserted here: this and the three methods below only report whether the hint is
// selected.
bool HintCommand::InsertCurveAfter() {
    return IsSelected();
}
bool HintCommand::InsertHFlexAfter() {
    return IsSelected();
}
bool HintCommand::InsertVFlexAfter() {
    return IsSelected();
}
bool HintCommand::InsertLineAfter() {
    return IsSelected();
}

bool HintCommand::HandlePosition(int item, int16_t& x, int16_t& y) const {
    // Items are counted from the command's own first display item. The second bound guards against
    // a display list that has become shorter than the stored range.
    int index = DisplayFirst + item;
    if (index >= DisplayEnd || index >= static_cast<int>(Owner->DisplayList.size()))
        return false;
    Owner->DisplayList[index]->GetItemPosition(x, y);
    return true;
}

bool HintCommand::HitTestEndPoint(int x, int y) {
    int16_t hx, hy;
    // Only the handles count, not the lines between them. A missing handle is skipped, so a hidden
    // hint gives false.
    for (int item : {1, 3})
        if (HandlePosition(item, hx, hy) && IsNearPoint(*Owner, hx, hy, x, y))
            return true;
    return false;
}

void HintCommand::SelectCommand() {
    SelectWideningExtent();
}

void HintCommand::DeselectCommand() {
    DeselectForRedraw();
}

// An unselected command that is hit still returns false and leaves hitX and hitY alone; the hit
// shows in Hit and HitUnselectedNode. Only a handle of a selected command returns true and starts
// the drag of a single edge.
bool HintCommand::TwoHandleHitTest(int x, int y, int16_t& hitX, int16_t& hitY, bool noteSubr) {
    Hit = 0;
    int16_t ax, ay, bx, by;
    // A command that built no handles (its display is switched off) is never hit.
    if (!HandlePosition(1, ax, ay) || !HandlePosition(3, bx, by))
        return false;
    bool nearFirst = IsNearPoint(*Owner, ax, ay, x, y);
    bool nearSecond = IsNearPoint(*Owner, bx, by, x, y);
    if (!IsSelected()) {
        if (nearFirst || nearSecond) {
            Hit = 1;
            Owner->HitUnselectedNode = 1;
            // Zero stands for the whole command, so a drag that follows selection moves both
            // edges.
            DragPart = 0;
            if (noteSubr)
                NoteSubrSelection();
        }
        return false;
    }
    // A part grabbed by an earlier click must not count for this one.
    DragPart = 0;
    if (nearFirst)
        DragPart = 1;
    // Tested second, so where both handles are within reach, as on a very narrow stem, the second
    // edge is the one grabbed.
    if (nearSecond)
        DragPart = 2;
    if (DragPart == 1 || DragPart == 2) {
        Hit = 1;
        Owner->HitSelectedNode = 1;
        // The caller gets the stored point of the edge, not the position of the handle on screen.
        PointI16 p = DragPart == 1 ? P0 : P1;
        hitX = p.x;
        hitY = p.y;
        return true;
    }
    Hit = 0;
    return false;
}

void HintCommand::ToggleByHandles(const RECT& r, int handles, bool noteSubr) {
    bool inside = false;
    // Handles sit at odd items: two handles give items 1 and 3, one handle gives item 1 only.
    for (int item = 1; item <= 2 * handles - 1; item += 2) {
        int16_t x, y;
        // The rectangle is in coordinates where y grows upward, so bottom must be the smaller
        // value. With top and bottom exchanged nothing would be inside.
        if (HandlePosition(item, x, y) && r.left < x && x < r.right && r.bottom < y && y < r.top)
            inside = true;
    }
    // The toggle happens once after the loop; toggling per handle would cancel itself when both
    // lie inside.
    if (!inside)
        return;
    if (!IsSelected()) {
        SelectCommand();
        if (noteSubr)
            NoteSubrSelection();
    } else {
        DeselectCommand();
    }
}

void HintCommand::StemTransform() {
    Owner->DragPending = 0;
    // DragPart 0 moves both edges, 1 only P0 and 2 only P1. It is cleared afterwards so that the
    // next transformation does not inherit this grab.
    if (DragPart == 1 || DragPart == 0)
        Transformer.TransformPointBasicConstrained(P0.x, P0.y);
    if (DragPart == 2 || DragPart == 0)
        Transformer.TransformPointBasicConstrained(P1.x, P1.y);
    DragPart = 0;
    Owner->CharacterModified = 1;
}

void HintCommand::StemFeedback(int dx, int dy, bool horizontal) {
    if (!IsSelected())
        return;
    int16_t cx = Clamp16(dx), cy = Clamp16(dy);
    // The axis constraint applies only when the whole stem moves; a single grabbed edge follows
    // the offset as given.
    if (DragPart == 0)
        ConstrainToAxis(cx, cy);
    for (int part : {1, 2}) {
        if (DragPart != 0 && DragPart != part)
            continue;
        PointI16 p = part == 1 ? P0 : P1;
        GlyphSpan span = GlyphSpaceSpan(*Owner);
        // Only the offset across the lines is used, since they span the whole glyph space and
        // sliding them along themselves would show nothing.
        if (horizontal)
            Feedback.AddFeedbackLine(span.Low, p.y + cy, span.High, p.y + cy, 1);
        else
            Feedback.AddFeedbackLine(p.x + cx, span.Low, p.x + cx, span.High, 1);
    }
}

// --- stems ---

StemCommand::StemCommand(EditRecord& owner, int16_t kind, bool horizontal)
    : HintCommand(owner, kind), Horizontal(horizontal) {
    // The width lies on top of the stack, so it must be popped first. With a vertical stem,
    // operands 100 and 20 and a side bearing of 50, the edges become x = 150 and x = 170. A
    // negative width is kept and puts P1 below P0.
    int width = PopValue();
    int at = PopValue();
    PointI16 sideBearing{owner.SidebearingX, owner.SidebearingY};
    P0 = P1 = {0, 0};
    Across(P0, horizontal) = Clamp16(at + Across(sideBearing, horizontal));
    Across(P1, horizontal) = Clamp16(at + width + Across(sideBearing, horizontal));
}

// Leaves the operand stack alone, so a derived constructor such as that of hsbw can pop its own
// operands afterwards.
StemCommand::StemCommand(EditRecord& owner, int16_t kind, bool horizontal, NoOperands)
    : HintCommand(owner, kind), Horizontal(horizontal) {}

void StemCommand::BuildEdgeItems(DisplayItemList& list, int16_t side) {
    AddEdge(*this, list, Horizontal, Across(P0, Horizontal), side, StemDottedPen);
    AddEdge(*this, list, Horizontal, Across(P1, Horizontal), side, StemDottedPen);
}

void StemCommand::BuildDisplayItems(DisplayItemList& list) {
    DisplayFirst = static_cast<int16_t>(list.size());
    // With stems switched off the item range is empty, so HandlePosition fails and the stem cannot
    // be hit.
    if (CommandSettings().Stems)
        BuildEdgeItems(list, Horizontal ? HANDLE_SIDE_LOW : HANDLE_SIDE_HIGH);
    DisplayEnd = static_cast<int16_t>(list.size());
}

void StemCommand::DrawCommand(HDC dc) {
    if (!CommandSettings().Stems)
        return;
    // The points follow the view's left edge (horizontal) or top edge.
    int16_t edge = static_cast<int16_t>((Horizontal ? Owner->VisibleLeft : Owner->VisibleTop) / 8);
    Along(P0, Horizontal) = Along(P1, Horizontal) = edge;
    DrawDisplayItems(*Owner, dc, DisplayFirst, DisplayEnd);
}

void StemCommand::AddDragFeedback(int dx, int dy) {
    StemFeedback(dx, dy, Horizontal);
}

int StemCommand::GetStartPoint(int16_t& x, int16_t& y) {
    PointI16 p{0, 0};
    // Only the coordinate across the stem is reported and the other stays 0, because DrawCommand
    // overwrites the stored one with a view position.
    Across(p, Horizontal) = Across(P0, Horizontal);
    x = p.x;
    y = p.y;
    return 0;
}

int StemCommand::GetEndPoint(int16_t& x, int16_t& y) {
    PointI16 p{0, 0};
    Across(p, Horizontal) = Across(P1, Horizontal);
    x = p.x;
    y = p.y;
    return 0;
}

// The return value is false even on a hit; the outcome is left in Hit, DragPart and the owner's
// flags.
bool StemCommand::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    Hit = 0;
    if (CommandSettings().Stems)
        TwoHandleHitTest(x, y, hitX, hitY, true);
    return false;
}

void StemCommand::ToggleSelectionInRect(const RECT& rect) {
    if (CommandSettings().Stems)
        ToggleByHandles(rect, 2, true);
}

bool StemCommand::TransformSelectedPoints() {
    if (IsSelected())
        StemTransform();
    return false;
}

void StemCommand::MoveCommandBy(int dx, int dy) {
    int by = Horizontal ? dy : dx; // a stem moves across its orientation only
    Across(P0, Horizontal) = Clamp16(Across(P0, Horizontal) + by);
    Across(P1, Horizontal) = Clamp16(Across(P1, Horizontal) + by);
}

bool StemCommand::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    // The rest of a hint set stays a set of its own.
    if (auto* next = dynamic_cast<StemCommand*>(NextCommand()); next && StartsHintSet)
        next->StartsHintSet = 1;
    RetireFromList();
    return true;
}

void StemCommand::EncodeHintSetStart() {
    if (StartsHintSet)
        Encoder.EncodeHintReplacement(HINT_REPLACEMENT_SUBR);
}

void StemCommand::PushEdgeOperands() {
    // The constructor pops a pair: give it this stem's own, leaving the stack as it was.
    PointI16 sideBearing{Owner->SidebearingX, Owner->SidebearingY};
    // Reverses the constructor's sum: edges 150 and 170 with a side bearing of 50 push 100, then
    // 20. The side bearing must not change before the clone is constructed, or its edges would
    // shift.
    int at = Across(P0, Horizontal), width = Across(P1, Horizontal) - at;
    Operands.PushOperand(at - Across(sideBearing, Horizontal));
    Operands.PushOperand(width);
}

// --- hstem ---

HStemCommand::HStemCommand(EditRecord& owner, int16_t kind) : StemCommand(owner, kind, true) {
    Name = CharstringOperatorLiteral(CS_HSTEM);
}

void HStemCommand::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(CharstringOperatorLiteral(CS_HSTEM), text);
    // Absolute text gives the two edges, relative text the position and width. Edges 150 and 170
    // with a side bearing of 10 read 150 170 or 140 20.
    if (CommandSettings().AbsComCoords) {
        AppendPointField(P0.y, P1.y, text);
    } else {
        AppendNumberField(P0.y - Owner->SidebearingY, text);
        AppendNumberField(P1.y - P0.y, text);
    }
}

int HStemCommand::EncodeCommand() {
    if (WritesOwnBytes()) {
        // Must come before the numbers, as the hint replacement is a sequence of its own and would
        // otherwise split the stem's operands from their operator.
        EncodeHintSetStart();
        Encoder.EncodeNumber(P0.y - Owner->SidebearingY);
        Encoder.EncodeNumber(P1.y - P0.y);
        Encoder.EncodeOperatorCode(CS_HSTEM);
    }
    return 0;
}

int HStemCommand::CloneCommand(CommandCollection& target) {
    PushEdgeOperands();
    auto* c = target.Insert(std::make_unique<HStemCommand>(*Owner, Kind));
    // The operands do not carry the hint set mark, so it is copied separately.
    c->StartsHintSet = StartsHintSet;
    return CopyCommandTo(*c);
}

// --- vstem ---

VStemCommand::VStemCommand(EditRecord& owner, int16_t kind) : StemCommand(owner, kind, false) {
    Name = CharstringOperatorLiteral(CS_VSTEM);
}

VStemCommand::VStemCommand(EditRecord& owner, int16_t kind, NoOperands)
    : StemCommand(owner, kind, false, NoOperands{}) {
    Name = CharstringOperatorLiteral(CS_VSTEM);
}

void VStemCommand::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(CharstringOperatorLiteral(CS_VSTEM), text);
    if (CommandSettings().AbsComCoords) {
        AppendPointField(P0.x, P1.x, text);
    } else {
        AppendNumberField(P0.x - Owner->SidebearingX, text);
        AppendNumberField(P1.x - P0.x, text);
    }
}

int VStemCommand::EncodeCommand() {
    if (WritesOwnBytes()) {
        EncodeHintSetStart();
        Encoder.EncodeNumber(P0.x - Owner->SidebearingX);
        Encoder.EncodeNumber(P1.x - P0.x);
        Encoder.EncodeOperatorCode(CS_VSTEM);
    }
    return 0;
}

void VStemCommand::MoveCommandBy(int dx, int dy) {
    StemCommand::MoveCommandBy(dx, dy);
    // Forgets any grabbed edge, so a later transformation takes both.
    DragPart = 0;
}

int VStemCommand::CloneCommand(CommandCollection& target) {
    PushEdgeOperands();
    auto* c = target.Insert(std::make_unique<VStemCommand>(*Owner, Kind));
    c->StartsHintSet = StartsHintSet;
    return CopyCommandTo(*c);
}

// --- hsbw ---

HsbwCommand::HsbwCommand(EditRecord& owner)
    : VStemCommand(owner, KIND_HSBW, VStemCommand::NoOperands{}) {
    Name = CharstringOperatorLiteral(CS_HSBW);
    CharstringReadMode = 1;
    // The width is the last operand and is popped first. P1 holds it as an absolute x, not as a
    // distance from P0 as for a stem: operands 50 and 600 give lines at 50 and 600.
    owner.AdvanceX = PopValue();
    owner.AdvanceY = 0;
    owner.SidebearingX = PopValue();
    owner.SidebearingY = 0;
    P0 = {owner.SidebearingX, 0};
    P1 = {owner.AdvanceX, 0};
    // The side-bearing point becomes the current point, from which the following relative path
    // commands start.
    ExactPoint{static_cast<double>(owner.SidebearingX), 0}.MakeCurrent(owner);
    SubpathOpen = 0;
}

void HsbwCommand::BuildDisplayItems(DisplayItemList& list) {
    DisplayFirst = static_cast<int16_t>(list.size());
    // Does not ask the Stems setting, so these lines stay visible and can be grabbed while stems
    // are hidden.
    BuildEdgeItems(list, HANDLE_SIDE_LOW);
    DisplayEnd = static_cast<int16_t>(list.size());
}

void HsbwCommand::DrawCommand(HDC dc) {
    P0.y = P1.y = static_cast<int16_t>(Owner->VisibleBottom / 8);
    DrawDisplayItems(*Owner, dc, DisplayFirst, DisplayEnd);
}

// A side bearing larger than the width is a real glyph's metrics (a piece
// drawn beyond its advance), so the lines are put in order only when the
// user drags one past the other, never when the glyph is shown or written.
void HsbwCommand::WriteCommandText(std::string& text) {
    // The owner's metrics are brought up to date from the lines first; stems written after this
    // subtract the new side bearing.
    Owner->SidebearingX = P0.x;
    Owner->AdvanceX = P1.x;
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(CharstringOperatorLiteral(CS_HSBW), text);
    AppendNumberField(Owner->SidebearingX, text);
    AppendNumberField(Owner->AdvanceX, text);
}

int HsbwCommand::EncodeCommand() {
    if (WritesOwnBytes()) {
        // MoveCommandBy changes only P0, so the side bearing is fetched from it here. Stems
        // encoded later subtract this value, which keeps their absolute edges in place.
        Owner->SidebearingX = P0.x;
        Encoder.EncodeNumber(Owner->SidebearingX);
        Encoder.EncodeNumber(Owner->AdvanceX);
        Encoder.EncodeOperatorCode(CS_HSBW);
    }
    return 0;
}

bool HsbwCommand::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    return TwoHandleHitTest(x, y, hitX, hitY, true);
}

void HsbwCommand::ToggleSelectionInRect(const RECT& rect) {
    ToggleByHandles(rect, 2, true);
}

bool HsbwCommand::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    StemTransform();
    // Dragging the side bearing to 600 past a width of 500 leaves 500 as side bearing and 600 as
    // width.
    if (P0.x > P1.x)
        std::swap(P0.x, P1.x);
    Owner->SidebearingX = P0.x;
    Owner->AdvanceX = P1.x;
    return false;
}

void HsbwCommand::MoveCommandBy(int dx, int) {
    P0.x = Clamp16(P0.x + dx);
    DragPart = 0;
}

// The side-bearing lines are never offered as end points, unlike those of the other hints.
bool HsbwCommand::HitTestEndPoint(int, int) {
    return false;
}

int HsbwCommand::CloneCommand(CommandCollection& target) {
    // Pushed in charstring order for the constructor to pop. It also writes both values back into
    // the owner and resets the current point.
    Operands.PushOperand(Owner->SidebearingX);
    Operands.PushOperand(Owner->AdvanceX);
    auto* c = target.Insert(std::make_unique<HsbwCommand>(*Owner));
    return CopyCommandTo(*c);
}

// --- sbw ---

SbwCommand::SbwCommand(EditRecord& owner)
    : VStemCommand(owner, KIND_SBW, VStemCommand::NoOperands{}) {
    Name = CharstringOperatorLiteral(CS_SBW);
    CharstringReadMode = 1;
    // Four operands are popped in reverse: the advance's y and x, then the side bearing's y and x.
    // The lines show only the x values; the y of the side bearing goes into the current point.
    owner.AdvanceY = PopValue();
    owner.AdvanceX = PopValue();
    owner.SidebearingY = PopValue();
    owner.SidebearingX = PopValue();
    P0 = {owner.SidebearingX, 0};
    P1 = {owner.AdvanceX, 0};
    ExactPoint{static_cast<double>(owner.SidebearingX), static_cast<double>(owner.SidebearingY)}
        .MakeCurrent(owner);
}

void SbwCommand::BuildDisplayItems(DisplayItemList& list) {
    // Unlike hsbw, these lines follow the Stems setting.
    VStemCommand::BuildDisplayItems(list);
}

void SbwCommand::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(CharstringOperatorLiteral(CS_SBW), text);
}

int SbwCommand::EncodeCommand() {
    if (WritesOwnBytes()) {
        Encoder.EncodeNumber(Owner->SidebearingX);
        Encoder.EncodeNumber(Owner->SidebearingY);
        Encoder.EncodeNumber(Owner->AdvanceX);
        Encoder.EncodeNumber(Owner->AdvanceY);
        Encoder.EncodeOperatorCode(CS_SBW);
    }
    return 0;
}

bool SbwCommand::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    // Needs no check of the setting: without display items the handle test finds nothing.
    return TwoHandleHitTest(x, y, hitX, hitY, true);
}

void SbwCommand::MoveCommandBy(int dx, int) {
    P0.x = Clamp16(P0.x + dx);
    DragPart = 0;
}

bool SbwCommand::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    int i = IndexInList();
    // The question is asked only for the first command in the list; an sbw further on is deleted
    // without it.
    if (i == 0 && !ConfirmSbwDeletion(*Owner))
        return true;
    RetireFromList();
    return true;
}

int SbwCommand::CloneCommand(CommandCollection& target) {
    // The order matches EncodeCommand, side bearing before advance and x before y, so the
    // constructor's reversed pops restore each value.
    Operands.PushOperand(Owner->SidebearingX);
    Operands.PushOperand(Owner->SidebearingY);
    Operands.PushOperand(Owner->AdvanceX);
    Operands.PushOperand(Owner->AdvanceY);
    auto* c = target.Insert(std::make_unique<SbwCommand>(*Owner));
    return CopyCommandTo(*c);
}
