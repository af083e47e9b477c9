// Guide lines and blue zones: shown and dragged like stems, written back
// into the font-level values they show.
#include "outline/guide_commands.h"

#include "common/colour_scheme.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/glyph_geometry.h"
#include "outline/point_transformer.h"

namespace {

// The constructors below take their positions from the shared operand stack, so whoever creates a
// guide or zone must push the values just before.
int16_t PopValue() {
    return RoundToInt16(Operands.PopOperand());
}

void AddGuideLine(OutlineCommand& c, DisplayItemList& list, bool horizontal, int v, HPEN pen,
                  int handle /* 0 none, 1 square, 2 circle */) {
    EditRecord& r = *c.Owner;
    GlyphSpan span = GlyphSpaceSpan(r);
    int16_t ax, ay, bx, by;
    // Both ends go through the font matrix, so the guide is slanted or scaled in the same way as
    // the glyph.
    if (horizontal) {
        ApplyFontMatrix(r, span.Low, v, ax, ay);
        ApplyFontMatrix(r, span.High, v, bx, by);
    } else {
        ApplyFontMatrix(r, v, span.Low, ax, ay);
        ApplyFontMatrix(r, v, span.High, bx, by);
    }
    // The line is added before its handle. OneHandleHitTest() and ToggleByOneHandle() rely on this
    // order when they look for the handle at DisplayFirst + 1.
    AddLineItem(r, list, r.CurrentDC, pen, ax, ay, bx, by, 0, c.NotSelected);
    uint8_t orientation = horizontal ? HANDLE_HORIZONTAL : HANDLE_VERTICAL;
    int16_t side = horizontal ? HANDLE_SIDE_HIGH : HANDLE_SIDE_LOW;
    if (handle == 1)
        AddSquareHandle(r, list, r.CurrentDC, StemDotPen, HintHandleBrush, ax, ay, bx, by,
                        orientation, side, 0, c.NotSelected);
    else if (handle == 2)
        AddCircleHandle(r, list, r.CurrentDC, StemDotPen, HintHandleBrush, ax, ay, bx, by,
                        orientation, side, 0, c.NotSelected);
}

// The one-handle test of guides (handle item DisplayFirst + 1).
bool OneHandleHitTest(OutlineCommand& c, int x, int y, int16_t& hitX, int16_t& hitY) {
    c.Hit = 0;
    EditRecord& r = *c.Owner;
    int index = c.DisplayFirst + 1;
    // A guide that is not shown has an empty range, so it has no handle to find. The second test
    // guards against a range that reaches beyond the present list.
    if (index >= c.DisplayEnd || index >= static_cast<int>(r.DisplayList.size()))
        return false;
    int16_t hx, hy;
    r.DisplayList[index]->GetItemPosition(hx, hy);
    bool near = IsNearPoint(r, hx, hy, x, y);
    if (!c.IsSelected()) {
        // A hit on an unselected guide is noted in Hit and HitUnselectedNode, but the answer is
        // still false; true means the handle of a selected guide was grabbed.
        if (near) {
            c.Hit = 1;
            r.HitUnselectedNode = 1;
            c.DragPart = 0;
        }
        return false;
    }
    // A part grabbed by an earlier click must not count for this one.
    c.DragPart = near ? 1 : 0;
    if (c.DragPart != 0) {
        c.Hit = 1;
        r.HitSelectedNode = 1;
        // Hands back the guide's own point, not the position of the handle that was hit.
        hitX = c.P0.x;
        hitY = c.P0.y;
        return true;
    }
    c.Hit = 0;
    return false;
}

void ToggleByOneHandle(OutlineCommand& c, const RECT& rc) {
    EditRecord& r = *c.Owner;
    int index = c.DisplayFirst + 1;
    if (index >= c.DisplayEnd || index >= static_cast<int>(r.DisplayList.size()))
        return;
    int16_t x, y;
    r.DisplayList[index]->GetItemPosition(x, y);
    // The rectangle must have its top above its bottom in value, with y growing upwards. A handle
    // exactly on the edge counts as outside.
    if (!(rc.left < x && x < rc.right && rc.bottom < y && y < rc.top))
        return;
    if (!c.IsSelected()) {
        c.SelectCommand();
        c.NoteSubrSelection();
    } else {
        c.DeselectCommand();
    }
}

// The one feedback line of a dragged guide, across the view.
void GuideFeedback(OutlineCommand& c, int dx, int dy, bool horizontal) {
    if (!c.IsSelected())
        return;
    // Limited to 16 bits before the axis constraint. Of the result just the part across the guide
    // is used: cy for a horizontal guide, cx for a vertical one.
    int16_t cx = Clamp16(dx), cy = Clamp16(dy);
    ConstrainToAxis(cx, cy);
    GlyphSpan span = GlyphSpaceSpan(*c.Owner);
    if (horizontal)
        Feedback.AddFeedbackLine(span.Low, c.P0.y + cy, span.High, c.P0.y + cy, 1);
    else
        Feedback.AddFeedbackLine(c.P0.x + cx, span.Low, c.P0.x + cx, span.High, 1);
}

// Moves a selected guide's one point with the drag.
void TransformGuidePoint(OutlineCommand& c) {
    c.Owner->DragPending = 0;
    // Part 1 is the guide's own handle and part 0 means no handle of this guide was grabbed; the
    // selected guide moves in both cases. The part is cleared afterwards so that the next drag
    // starts fresh.
    if (c.DragPart == 0 || c.DragPart == 1)
        Transformer.TransformPointBasicConstrained(c.P0.x, c.P0.y);
    c.DragPart = 0;
}

void StoreTempGuide(TempGuideList& g, int16_t index, int16_t position) {
    // An index outside the fixed array is ignored, so a guide without a valid entry moves on
    // screen but is not stored.
    if (index >= 0 && index < TEMP_GUIDE_LIMIT)
        g.Positions[index] = position;
}

// Drops entry `index` of a list of `count` values.
template <typename Entry> void RemoveEntry(Entry* entries, int16_t& count, int index, int cap) {
    // A count above the capacity is refused as well, since the loop would read past the array.
    // Removing entry 1 of 4 moves entries 2 and 3 down and leaves a count of 3.
    if (index < 0 || index >= count || count > cap)
        return;
    for (int k = index; k + 1 < count; ++k)
        entries[k] = entries[k + 1];
    --count;
}

// An unselected guide answers false and stays. For a selected one the stored position is removed
// and the command is then retired from its list.
bool DeleteTempGuide(OutlineCommand& c, TempGuideList& g) {
    if (!c.IsSelected())
        return false;
    RemoveEntry(g.Positions, g.Count, c.EntryIndex, TEMP_GUIDE_LIMIT);
    c.RetireFromList();
    return true;
}

} // namespace

// --- horizontal guides ---

HorizontalGuide::HorizontalGuide(EditRecord& owner, int16_t kind) : HintCommand(owner, kind) {
    Name = "Helpline";
    // Pops one operand, the height. x is set when the guide is drawn.
    int y = PopValue();
    P0 = {0, Clamp16(y)};
}

const char* HorizontalGuide::GuideText() const {
    switch (Kind) {
    case KIND_ASCENDER:
        return "\xC2\xA7 Ascender     ";
    case KIND_CAPHEIGHT:
        return "\xC2\xA7 Cap Height   ";
    case KIND_XHEIGHT:
        return "\xC2\xA7 x-Height    ";
    case KIND_BASELINE:
        return "\xC2\xA7 Baseline         ";
    case KIND_DESCENDER:
        return "\xC2\xA7 Descender     ";
    default:
        return "hTemp         ";
    }
}

// Drawing, hit testing and rectangle selection ask this too, so that a hidden guide cannot be
// picked by accident.
bool HorizontalGuide::Shown() const {
    return CommandSettings().HelpLines;
}

void HorizontalGuide::BuildDisplayItems(DisplayItemList& list) {
    // The range is recorded even when nothing is added. First and end are then equal, which tells
    // the hit tests that there is no handle.
    DisplayFirst = static_cast<int16_t>(list.size());
    if (Shown())
        AddGuideLine(*this, list, true, P0.y, StemDashedPen, 1);
    DisplayEnd = static_cast<int16_t>(list.size());
}

void HorizontalGuide::DrawCommand(HDC dc) {
    if (!Shown())
        return;
    // x has no meaning for a horizontal guide, so it follows the left edge of the view. It is what
    // a hit on the handle returns as hitX, while GetStartPoint() answers 0.
    P0.x = static_cast<int16_t>(Owner->VisibleLeft / 8);
    DrawDisplayItems(*Owner, dc, DisplayFirst, DisplayEnd);
}

void HorizontalGuide::AddDragFeedback(int dx, int dy) {
    GuideFeedback(*this, dx, dy, true);
}

int HorizontalGuide::GetStartPoint(int16_t& x, int16_t& y) {
    x = 0;
    y = P0.y;
    return 0;
}

int HorizontalGuide::GetEndPoint(int16_t& x, int16_t& y) {
    x = 0;
    y = P0.y;
    return 0;
}

void HorizontalGuide::WriteCommandText(std::string& text) {
    AppendTextField(GuideText(), text);
    AppendNumberField(P0.y, text);
}

// Reports success without encoding anything, so a guide in the command list adds nothing to the
// glyph's charstring.
int HorizontalGuide::EncodeCommand() {
    return 0;
}

// A guide has no charstring code that a subroutine could hold, so the request is refused and
// nothing changes.
int HorizontalGuide::PutIntoSubr(int) {
    return -1;
}

bool HorizontalGuide::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    // Cleared before the visibility test, so that a guide hidden since the last click does not
    // keep its old hit.
    Hit = 0;
    if (!Shown())
        return false;
    return OneHandleHitTest(*this, x, y, hitX, hitY);
}

void HorizontalGuide::ToggleSelectionInRect(const RECT& rect) {
    if (Shown())
        ToggleByOneHandle(*this, rect);
}

// Copies the height into the field that belongs to this kind. Kinds without a case, such as the
// baseline, return early and do not mark the metrics as changed.
void HorizontalGuide::WriteBack() {
    GuideHeightSet& g = Owner->GuideHeights;
    switch (Kind) {
    case KIND_ASCENDER:
        g.Ascender = P0.y;
        break;
    case KIND_CAPHEIGHT:
        g.CapHeight = P0.y;
        break;
    case KIND_XHEIGHT:
        g.XHeight = P0.y;
        break;
    case KIND_DESCENDER:
        g.Descender = P0.y;
        break;
    default:
        return;
    }
    FontMetricsChanged = 1;
}

bool HorizontalGuide::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    TransformGuidePoint(*this);
    // Has to follow the move, since it stores the new P0.y. The call reaches the override in
    // HTempGuide, which stores into a different list.
    WriteBack();
    return false;
}

// Left empty so that moving the commands of a glyph does not shift a height that belongs to the
// whole font.
void HorizontalGuide::MoveCommandBy(int, int) {}

bool HorizontalGuide::HitTestEndPoint(int, int) {
    return false;
}

// The named heights cannot be deleted; HTempGuide replaces this with a real removal.
bool HorizontalGuide::DeleteIfSelected() {
    return false;
}

std::unique_ptr<HorizontalGuide> HorizontalGuide::NewLike() {
    return std::make_unique<HorizontalGuide>(*Owner, Kind);
}

int HorizontalGuide::CloneCommand(CommandCollection& target) {
    // The push must come before NewLike(), whose constructor pops this value as the height.
    // Without it the copy would take whatever lies on the stack.
    Operands.PushOperand(P0.y);
    HorizontalGuide* c = target.Insert(NewLike());
    // The constructor of a plain guide does not set the index, so it is copied here.
    c->EntryIndex = EntryIndex;
    return CopyCommandTo(*c);
}

// --- baseline ---

BaselineGuide::BaselineGuide(EditRecord& owner) : HorizontalGuide(owner, KIND_BASELINE) {
    // The base constructor has already popped an operand, so one must be pushed for the baseline
    // too. Its value is replaced by 0.
    P0.y = 0;
}

// The baseline is drawn without a handle and always at 0, so there is nothing to grab.
void BaselineGuide::BuildDisplayItems(DisplayItemList& list) {
    DisplayFirst = static_cast<int16_t>(list.size());
    if (Shown())
        AddGuideLine(*this, list, true, 0, StemDashedPen, 0);
    DisplayEnd = static_cast<int16_t>(list.size());
}

bool BaselineGuide::HitTestCommand(int, int, int16_t&, int16_t&, int) {
    Hit = 0;
    return false;
}

void BaselineGuide::ToggleSelectionInRect(const RECT&) {
    // Deselects instead of toggling, so a selection rectangle cannot leave the baseline selected.
    DeselectCommand();
}

bool BaselineGuide::TransformSelectedPoints() {
    // A drag does not move the baseline. Its stored value is set to 0 again, and the drag state is
    // cleared just as for a guide that did move.
    Owner->GuideHeights.Baseline = 0;
    DragPart = 0;
    Owner->DragPending = 0;
    return false;
}

// --- temporary guides ---

HTempGuide::HTempGuide(EditRecord& owner, int index) : HorizontalGuide(owner, KIND_HTEMP) {
    // The index is the guide's place in the record's HTempGuides, used when it is stored or
    // deleted.
    EntryIndex = static_cast<int16_t>(index);
}

void HTempGuide::BuildDisplayItems(DisplayItemList& list) {
    DisplayFirst = static_cast<int16_t>(list.size());
    AddGuideLine(*this, list, true, P0.y, StemDottedPen, 2);
    DisplayEnd = static_cast<int16_t>(list.size());
}

// A temporary guide is not a font metric, so FontMetricsChanged is left as it is.
void HTempGuide::WriteBack() {
    StoreTempGuide(Owner->HTempGuides, EntryIndex, P0.y);
}

// Makes CloneCommand() of the base class produce a temporary guide, which keeps writing to the
// same entry.
std::unique_ptr<HorizontalGuide> HTempGuide::NewLike() {
    return std::make_unique<HTempGuide>(*Owner, EntryIndex);
}

bool HTempGuide::DeleteIfSelected() {
    return DeleteTempGuide(*this, Owner->HTempGuides);
}

VTempGuide::VTempGuide(EditRecord& owner, int index)
    : VStemCommand(owner, KIND_VTEMP, VStemCommand::NoOperands{}) {
    Name = "Helpline";
    // One operand is popped, the x position, where a stem would need a position and a width.
    int x = PopValue();
    P0 = {Clamp16(x), 0};
    // The end answers the same position: the guide is one line.
    P1 = P0;
    EntryIndex = static_cast<int16_t>(index);
}

void VTempGuide::BuildDisplayItems(DisplayItemList& list) {
    DisplayFirst = static_cast<int16_t>(list.size());
    AddGuideLine(*this, list, false, P0.x, StemDottedPen, 2);
    DisplayEnd = static_cast<int16_t>(list.size());
}

void VTempGuide::DrawCommand(HDC dc) {
    // The counterpart of the horizontal guide: y has no meaning here and follows the lower edge of
    // the view.
    P0.y = static_cast<int16_t>(Owner->VisibleBottom / 8);
    DrawDisplayItems(*Owner, dc, DisplayFirst, DisplayEnd);
}

void VTempGuide::AddDragFeedback(int dx, int dy) {
    GuideFeedback(*this, dx, dy, false);
}

void VTempGuide::WriteCommandText(std::string& text) {
    AppendTextField("vTemp         ", text);
    AppendNumberField(P0.x, text);
}

int VTempGuide::EncodeCommand() {
    return 0;
}

int VTempGuide::PutIntoSubr(int) {
    return -1;
}

bool VTempGuide::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    return OneHandleHitTest(*this, x, y, hitX, hitY);
}

void VTempGuide::ToggleSelectionInRect(const RECT& rect) {
    ToggleByOneHandle(*this, rect);
}

bool VTempGuide::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    TransformGuidePoint(*this);
    // The end must follow the start, or the guide would answer two different positions after a
    // drag.
    P1.x = P0.x;
    StoreTempGuide(Owner->VTempGuides, EntryIndex, P0.x);
    return false;
}

bool VTempGuide::HitTestEndPoint(int x, int y) {
    // One handle only (item DisplayFirst + 1).
    int16_t hx, hy;
    // The handle's position is compared only if there is one; otherwise hx and hy would be read
    // without a value.
    return HandlePosition(1, hx, hy) && IsNearPoint(*Owner, hx, hy, x, y);
}

bool VTempGuide::DeleteIfSelected() {
    return DeleteTempGuide(*this, Owner->VTempGuides);
}

int VTempGuide::CloneCommand(CommandCollection& target) {
    // Pushed for the constructor on the next line, which pops it as the position.
    Operands.PushOperand(P0.x);
    auto* c = target.Insert(std::make_unique<VTempGuide>(*Owner, EntryIndex));
    return CopyCommandTo(*c);
}

// --- blue zones ---

BlueValueZone::BlueValueZone(EditRecord& owner, int index, BlueZoneArray zones, int16_t kind)
    : HintCommand(owner, kind), ZoneDictionary(zones) {
    EntryIndex = static_cast<int16_t>(index);
    Name = "bluevalue";
    // The height lies on top of the stack, so it is popped before y. The points are made absolute:
    // y = -20, dy = 20 and SidebearingY = 10 give P0.y = -10 and P1.y = 10.
    int dy = PopValue();
    int y = PopValue();
    P0 = {0, Clamp16(y + owner.SidebearingY)};
    P1 = {0, Clamp16(y + dy + owner.SidebearingY)};
}

void BlueValueZone::BuildDisplayItems(DisplayItemList& list) {
    DisplayFirst = static_cast<int16_t>(list.size());
    if (CommandSettings().Blues) {
        // Each edge of the zone has its own line and handle, first P0's and then P1's.
        AddGuideLine(*this, list, true, P0.y, StemDottedPen, 1);
        AddGuideLine(*this, list, true, P1.y, StemDottedPen, 1);
    }
    DisplayEnd = static_cast<int16_t>(list.size());
}

void BlueValueZone::DrawCommand(HDC dc) {
    if (!CommandSettings().Blues)
        return;
    // Both points follow the left edge of the view; the zone's values are in y alone.
    P0.x = P1.x = static_cast<int16_t>(Owner->VisibleLeft / 8);
    DrawDisplayItems(*Owner, dc, DisplayFirst, DisplayEnd);
}

void BlueValueZone::AddDragFeedback(int dx, int dy) {
    StemFeedback(dx, dy, true);
}

int BlueValueZone::GetStartPoint(int16_t& x, int16_t& y) {
    x = 0;
    y = P0.y;
    return 0;
}

int BlueValueZone::GetEndPoint(int16_t& x, int16_t& y) {
    x = 0;
    y = P1.y;
    return 0;
}

void BlueValueZone::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(Kind == KIND_OTHERBLUE ? "other blue" : "blue value", text);
    // The edge at P1 is written first, and both are relative to the side-bearing point again: with
    // P0.y = -10, P1.y = 10 and SidebearingY = 10 the text shows 0 and then -20.
    AppendNumberField(P1.y - Owner->SidebearingY, text);
    AppendNumberField(P0.y - Owner->SidebearingY, text);
}

int BlueValueZone::EncodeCommand() {
    return 0;
}

int BlueValueZone::PutIntoSubr(int) {
    return -1;
}

bool BlueValueZone::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    Hit = 0;
    if (CommandSettings().Blues)
        TwoHandleHitTest(x, y, hitX, hitY, false);
    return false;
}

void BlueValueZone::ToggleSelectionInRect(const RECT& rect) {
    if (CommandSettings().Blues)
        ToggleByHandles(rect, 2, false);
}

bool BlueValueZone::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    StemTransform();
    // The array's count and pairs are reached through pointers, so writing here changes the
    // dictionary's own values, not a copy held by this command.
    BlueZoneArray& z = ZoneDictionary;
    // The zone may have no storage, or its entry may be gone; then the points move but nothing is
    // written and the metrics are not marked as changed.
    if (z.Count && z.Pairs && EntryIndex >= 0 && EntryIndex < *z.Count && EntryIndex < z.Capacity) {
        // The zone's points are absolute; the dictionary holds values
        // relative to the side-bearing point, as they were read.
        z.Pairs[EntryIndex][0] = Clamp16(P0.y - Owner->SidebearingY);
        z.Pairs[EntryIndex][1] = Clamp16(P1.y - Owner->SidebearingY);
        FontMetricsChanged = 1;
    }
    return false;
}

// Left empty: a zone holds for the whole font, so it does not follow a move of the glyph's
// commands.
void BlueValueZone::MoveCommandBy(int, int) {}

bool BlueValueZone::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    BlueZoneArray& z = ZoneDictionary;
    // The count must not exceed the capacity, since the loop reads up to the last entry. Later
    // pairs move down by one, lower and upper value together.
    if (z.Count && z.Pairs && EntryIndex >= 0 && EntryIndex < *z.Count && *z.Count <= z.Capacity) {
        for (int k = EntryIndex; k + 1 < *z.Count; ++k) {
            z.Pairs[k][0] = z.Pairs[k + 1][0];
            z.Pairs[k][1] = z.Pairs[k + 1][1];
        }
        --*z.Count;
    }
    // Set even if no entry could be removed, because the zone itself still leaves the list below.
    FontMetricsChanged = 1;
    RetireFromList();
    return true;
}

int BlueValueZone::CloneCommand(CommandCollection& target) {
    // Pushed in the order the constructor expects, y beneath the height, and without the side
    // bearing, which the constructor adds again. P0.y = -10 and P1.y = 10 with SidebearingY = 10
    // are pushed as -20 and 20.
    Operands.PushOperand(P0.y - Owner->SidebearingY);
    Operands.PushOperand(P1.y - P0.y);
    auto* c =
        target.Insert(std::make_unique<BlueValueZone>(*Owner, EntryIndex, ZoneDictionary, Kind));
    return CopyCommandTo(*c);
}

OtherBlueZone::OtherBlueZone(EditRecord& owner, int index, BlueZoneArray zones)
    : BlueValueZone(owner, index, zones, KIND_OTHERBLUE) {
    Name = "otherblue";
}

void OtherBlueZone::WriteCommandText(std::string& text) {
    // The base class picks the label from Kind, which the constructor set to KIND_OTHERBLUE.
    BlueValueZone::WriteCommandText(text);
}

int OtherBlueZone::CloneCommand(CommandCollection& target) {
    // Repeats the base class's steps so that the copy is an OtherBlueZone; the order of the two
    // pushes matters here as well.
    Operands.PushOperand(P0.y - Owner->SidebearingY);
    Operands.PushOperand(P1.y - P0.y);
    auto* c = target.Insert(std::make_unique<OtherBlueZone>(*Owner, EntryIndex, ZoneDictionary));
    return CopyCommandTo(*c);
}
