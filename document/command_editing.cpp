// Point and selection edits of the command list.
#include "document/command_editing.h"

#include "document/path_direction.h"
#include "document/path_editing.h"
#include "font/operand_stack.h"
#include "outline/curve_command.h"
#include "outline/flex_command.h"
#include "outline/hint_commands.h"
#include "outline/line_commands.h"
#include "outline/outline_command.h"

#include <cstdlib>

namespace {

// Lines, curves, flexes and the closepath; an sbw shares vlineto's kind.
bool IsPathSegment(const OutlineCommand& c) {
    return IsSegmentKind(c.Kind) && c.Name != "sbw";
}

// The zone test is a range, so the kinds from KIND_DESCENDER to KIND_ASCENDER must stay contiguous
// and free of other commands.
bool IsGuideOrZoneKind(int k) {
    return k == KIND_HTEMP || k == KIND_VTEMP || (k >= KIND_DESCENDER && k <= KIND_ASCENDER) ||
           k == KIND_OTHERBLUE || k == KIND_BLUEVALUE;
}

// The one selected path segment; -1 unless exactly one is selected.
int SingleSelectedSegment(const EditRecord& r) {
    int found = -1;
    for (size_t i = 0; i < r.CommandList.size(); ++i) {
        const OutlineCommand& c = *r.CommandList[i];
        if (!c.IsSelected() || !IsPathSegment(c))
            continue;
        if (found >= 0)
            return -1;
        found = static_cast<int>(i);
    }
    return found;
}

// A segment is not accepted for the form it already has, so a line cannot be converted to a line.
bool Accepts(SegmentForm form, int k) {
    bool line = k >= KIND_RLINETO && k <= KIND_VLINETO;
    bool curve = IsCurveKind(k);
    bool flex = IsFlexKind(k);
    switch (form) {
    case SegmentForm::Line:
        return curve || flex;
    case SegmentForm::Curve:
        return line || flex;
    case SegmentForm::Flex:
        return line || curve;
    }
    return false;
}

PointI16 StartOf(OutlineCommand& c) {
    // P0 is the starting value, and so the answer for a command whose GetStartPoint leaves its
    // arguments alone. EndOf does the same with P1.
    int16_t x = c.P0.x, y = c.P0.y;
    c.GetStartPoint(x, y);
    return {x, y};
}

PointI16 EndOf(OutlineCommand& c) {
    int16_t x = c.P1.x, y = c.P1.y;
    c.GetEndPoint(x, y);
    return {x, y};
}

// The command constructors take their operands from this shared stack; clearing it first keeps
// leftovers from being read as theirs.
void Push(std::initializer_list<int> values) {
    Operands.ClearOperands();
    for (int v : values)
        Operands.PushOperand(v);
}

// The zero operands only satisfy the constructor; the real ends are written into P0 and P1
// afterwards. CurrentPoint is left at a, so callers save and restore it, as they must for NewCurve
// and NewFlex.
OwnedCommand NewLine(EditRecord& r, PointI16 a, PointI16 b) {
    Push({0, 0});
    r.CurrentPoint = a;
    auto line = std::make_unique<LinetoCommand>(r, KIND_RLINETO);
    line->P0 = a;
    line->P1 = b;
    return line;
}

OwnedCommand NewCurve(EditRecord& r, PointI16 a, PointI16 b) {
    // Thirds truncated toward zero, as integer division does.
    PointI16 p1{Clamp16(a.x + (b.x - a.x) / 3), Clamp16(a.y + (b.y - a.y) / 3)};
    // The same truncated third is taken off the far end, which keeps the handles symmetrical: from
    // (0, 0) to (100, 50) they are (33, 16) and (67, 34).
    PointI16 p2{Clamp16(b.x - (b.x - a.x) / 3), Clamp16(b.y - (b.y - a.y) / 3)};
    r.CurrentPoint = a;
    Push({p1.x - a.x, p1.y - a.y, p2.x - p1.x, p2.y - p1.y, b.x - p2.x, b.y - p2.y});
    auto curve = std::make_unique<CurvetoCommand>(r, KIND_RRCURVETO);
    curve->P0 = a;
    curve->P1 = p1;
    curve->P2 = p2;
    curve->P3 = b;
    return curve;
}

// A flex with the segment's ends and a bump of 2 units on the left of the
// direction of travel; null when the segment is neither horizontal nor
// vertical.
OwnedCommand NewFlex(EditRecord& r, PointI16 a, PointI16 b) {
    bool horizontal = a.y == b.y && a.x != b.x;
    bool vertical = a.x == b.x;
    if (!horizontal && !vertical)
        return nullptr;
    PointI16 pts[7]; // R, F1..F5, end
    if (vertical) {
        // Going up from (0, 0) to (0, 60), d is 10 and s is -2: the reference point is (0, 30) and
        // the five points are (-2, 10), (-4, 20), (-4, 30), (-4, 40) and (-2, 50). When the length
        // is not a multiple of 6, the last step to b takes up the remainder: a length of 100 gives
        // d = 16, puts the fifth point at 80 and leaves 20.
        int d = (b.y - a.y) / 6, s = a.y < b.y ? -2 : 2;
        pts[0] = {a.x, Clamp16(a.y + 3 * d)};
        int across[5] = {1, 2, 2, 2, 1};
        for (int i = 0; i < 5; ++i)
            pts[i + 1] = {Clamp16(a.x + across[i] * s), Clamp16(a.y + (i + 1) * d)};
    } else {
        int d = (b.x - a.x) / 6, s = a.x < b.x ? 2 : -2;
        pts[0] = {Clamp16(a.x + 3 * d), a.y};
        int across[5] = {1, 2, 2, 2, 1};
        for (int i = 0; i < 5; ++i)
            pts[i + 1] = {Clamp16(a.x + (i + 1) * d), Clamp16(a.y + across[i] * s)};
    }
    pts[6] = b;
    r.CurrentPoint = a;
    Operands.ClearOperands();
    PointI16 prev = a;
    // Each of the seven points is pushed as an offset from the one before. With the 50 and the
    // absolute end point that makes 17 operands, in the order the constructor expects.
    for (PointI16 p : pts) {
        Operands.PushOperand(p.x - prev.x);
        Operands.PushOperand(p.y - prev.y);
        prev = p;
    }
    Operands.PushOperand(50);
    Operands.PushOperand(b.x);
    Operands.PushOperand(b.y);
    auto flex = std::make_unique<FlexCommand>(r, vertical ? KIND_VFLEX : KIND_HFLEX);
    // A segment of no length counts as vertical, whatever the points say.
    flex->Kind = vertical ? KIND_VFLEX : KIND_HFLEX;
    return flex;
}

void RemoveKind(EditRecord& r, int kind) {
    // Runs backwards so that freeing an entry does not shift those still to be looked at. For the
    // vstem kind the name must match too, so a command sharing that kind under another name stays.
    for (size_t i = r.CommandList.size(); i-- > 0;) {
        const OutlineCommand& c = *r.CommandList[i];
        if (c.Kind == kind && (kind != KIND_VSTEM || c.Name == "vstem"))
            r.CommandList.FreeAt(i);
    }
}

// Where a new stem goes: right after the hsbw or sbw, else at index 1.
int StemAnchor(const EditRecord& r) {
    // The search matches part of a name, so "sbw" finds an hsbw as well.
    int a = FindNextCommandByName(r, 0, "sbw");
    return a < 0 ? 0 : a;
}

} // namespace

void IsolateSelection(EditRecord& record) {
    // The detach works on the selection, so the selection must first grow to the whole subroutine
    // run. Extending and selecting are separate passes over the list, in this order.
    for (OutlineCommand* c : record.CommandList)
        c->ExtendSelectionToSubrRun();
    for (OutlineCommand* c : record.CommandList)
        c->SelectIfHit();
    DetachSelectedFromSubroutines(record, AllKinds());
    DeselectAllCommands(record);
}

// An index outside the list just leaves nothing selected. Callers that want the command selected
// afterwards must select it again.
void IsolateCommand(EditRecord& record, int index) {
    DeselectAllCommands(record);
    if (index >= 0 && index < static_cast<int>(record.CommandList.size()))
        record.CommandList[index]->SelectCommand();
    IsolateSelection(record);
}

int FindSegmentAt(const EditRecord& record, int x, int y) {
    for (size_t i = 0; i < record.CommandList.size(); ++i)
        if (record.CommandList[i]->HitTestSegment(x, y))
            return static_cast<int>(i);
    return -1;
}

int FindNodeAt(const EditRecord& record, int x, int y) {
    for (size_t i = 0; i < record.CommandList.size(); ++i)
        if (record.CommandList[i]->HitTestEndPoint(x, y))
            return static_cast<int>(i);
    return -1;
}

int SplitSegmentAtPoint(EditRecord& record, int16_t& x, int16_t& y, int& index) {
    index = -1;
    int p = FindSegmentAt(record, x, y);
    if (p < 0)
        return -1;
    // The position p is used again below, so isolating must leave the order and number of the
    // commands unchanged.
    IsolateCommand(record, p);
    // Only the hit segment is split: the new node must lie on it.
    OutlineCommand* hit = record.CommandList[p];
    bool split = hit->SplitAtClick(x, y);
    record.CommandList.FreeRetired(); // a flex leaves the list for its curves
    if (!split)
        return -1;
    // Fetched from the list again because the split may have retired the command that hit points
    // to, and FreeRetired then frees it.
    OutlineCommand* first = record.CommandList[p];
    first->SelectCommand();
    // The caller gets the node as it was really placed, which may differ from the clicked point.
    PointI16 node = EndOf(*first);
    x = node.x;
    y = node.y;
    index = p;
    return 0;
}

bool DeleteSelectedElements(EditRecord& record, bool& guides) {
    guides = false;
    bool any = false;
    bool selected = false;
    for (OutlineCommand* c : record.CommandList)
        selected = selected || c->IsSelected();
    if (!selected)
        return false;
    DetachSelectedFromSubroutines(record, AllKinds());
    // The scan starts again after every deletion, as the list changed; a
    // command that deletes itself without leaving the list cannot loop.
    size_t rounds = 2 * record.CommandList.size() + 2;
    // Ends after a full scan that deletes nothing, or when the rounds run out: a list of 10
    // commands allows 22.
    for (bool deleted = true; deleted && rounds-- > 0;) {
        deleted = false;
        for (size_t i = 0; i < record.CommandList.size(); ++i) {
            OutlineCommand* c = record.CommandList[i];
            if (!c->IsSelected())
                continue;
            // Read before the deletion, because the command may no longer exist once
            // DeleteSelectedCommand returns.
            int k = c->Kind & 0xFF;
            if (DeleteSelectedCommand(c)) {
                guides = guides || IsGuideOrZoneKind(k);
                deleted = any = true;
                break;
            }
        }
    }
    return any;
}

bool CanConvertSelectedSegment(const EditRecord& record, SegmentForm form) {
    int p = SingleSelectedSegment(record);
    if (p < 0)
        return false;
    OutlineCommand& c = *record.CommandList[p];
    if (!Accepts(form, c.Kind & 0xFF))
        return false;
    if (form != SegmentForm::Flex)
        return true;
    // The same condition NewFlex sets, so a conversion that passes this check never gets a null
    // flex back.
    PointI16 a = StartOf(c), b = EndOf(c);
    return a.x == b.x || a.y == b.y;
}

int ConvertSelectedSegment(EditRecord& record, SegmentForm form) {
    if (!CanConvertSelectedSegment(record, form))
        return -1;
    EditRecord& r = record;
    int p = SingleSelectedSegment(r);
    // Isolating clears the selection, which is why p is looked up before it.
    IsolateCommand(r, p);
    OutlineCommand& old = *r.CommandList[p];
    PointI16 a = StartOf(old), b = EndOf(old);
    SubpathStateKeeper keep(r);
    // Building the new command moves CurrentPoint to the segment's start; the record must come out
    // with the value it had.
    PointI16 savedPoint = r.CurrentPoint;
    OwnedCommand made = form == SegmentForm::Line    ? NewLine(r, a, b)
                        : form == SegmentForm::Curve ? NewCurve(r, a, b)
                                                     : NewFlex(r, a, b);
    r.CurrentPoint = savedPoint;
    // The old command is freed only now that its end points have been copied and the replacement
    // built; the reference old must not be used after this.
    r.CommandList.FreeAt(p);
    OutlineCommand* added = r.CommandList.AtInsert(p, std::move(made));
    added->SelectCommand();
    r.CharacterModified = 1;
    return 0;
}

int FlipSegmentAtPoint(EditRecord& record, int16_t x, int16_t y, int& index) {
    EditRecord& r = record;
    index = FindSegmentAt(r, x, y);
    if (index < 0)
        return -1;
    IsolateCommand(r, index);
    OutlineCommand& c = *r.CommandList[index];
    int k = c.Kind & 0xFF;
    if (IsCurveKind(k) || IsFlexKind(k)) {
        PointI16 a = StartOf(c), b = EndOf(c);
        SubpathStateKeeper keep(r);
        PointI16 savedPoint = r.CurrentPoint;
        OwnedCommand line = NewLine(r, a, b);
        r.CurrentPoint = savedPoint;
        // The line takes the freed command's position, so the index returned to the caller stays
        // right.
        r.CommandList.FreeAt(index);
        r.CommandList.AtInsert(index, std::move(line))->SelectCommand();
        r.CharacterModified = 1;
        return 8;
    }
    if (k == KIND_CLOSEPATH) {
        // The closepath keeps closing the path, with no length of its own.
        if (InsertClosingLine(r, index) == 0)
            r.CommandList[index]->SelectCommand();
        r.CharacterModified = 1;
        return 9;
    }
    // The name check inside IsPathSegment keeps out an sbw, which has the kind of a vlineto. The
    // line itself is unchanged, but it may just have been detached from its subroutine, so the
    // character counts as modified.
    if (k >= KIND_RLINETO && k <= KIND_VLINETO && IsPathSegment(c)) {
        c.SelectCommand();
        r.CharacterModified = 1;
        return 5;
    }
    index = -1;
    return -1;
}

void CollectHStems(EditRecord& record) {
    RemoveKind(record, KIND_HSTEM);
}

void CollectVStems(EditRecord& record) {
    RemoveKind(record, KIND_VSTEM);
}

void SelectOutlineCommands(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList) {
        // Everything outside the range is deselected, so the result does not depend on what was
        // selected before.
        int k = c->Kind & 0xFF;
        if (k >= 1 && k <= KIND_SEAC)
            c->SelectCommand();
        else
            c->DeselectCommand();
    }
}

void SelectPathSegments(EditRecord& record) {
    DeselectAllCommands(record);
    for (OutlineCommand* c : record.CommandList)
        if (IsPathSegment(*c) || (c->Kind & 0xFF) == KIND_FLEX)
            c->SelectCommand();
    // Extends the selection as IsolateSelection does but keeps it and detaches nothing, so
    // commands that share a subroutine run with a segment end up selected too.
    for (OutlineCommand* c : record.CommandList)
        c->ExtendSelectionToSubrRun();
    for (OutlineCommand* c : record.CommandList)
        c->SelectIfHit();
}

namespace {

void InsertStem(EditRecord& r, bool horizontal, int position, int width) {
    DeselectAllCommands(r);
    int anchor = StemAnchor(r);
    SubpathStateKeeper keep(r);
    PointI16 savedPoint = r.CurrentPoint;
    // A vstem is stored relative to the side bearing: x = 120 with a side bearing of 50 is pushed
    // as 70. An hstem's y goes in unchanged.
    Push({horizontal ? position : position - r.SidebearingX, width});
    OwnedCommand stem;
    if (horizontal)
        stem = std::make_unique<HStemCommand>(r);
    else
        stem = std::make_unique<VStemCommand>(r);
    r.CurrentPoint = savedPoint;
    // With the side bearing command at index 0 the stem goes to index 1, ahead of stems already
    // there.
    r.CommandList.AtInsert(anchor + 1, std::move(stem))->SelectCommand();
    r.CharacterModified = 1;
}

} // namespace

void InsertHStem(EditRecord& record, int y, int dy) {
    InsertStem(record, true, y, dy);
}

void InsertVStem(EditRecord& record, int x, int dx) {
    InsertStem(record, false, x, dx);
}

bool HasSideBearingCommand(const EditRecord& record) {
    return FindNextCommandByName(record, 0, "sbw") >= 0;
}

bool InsertHsbw(EditRecord& record) {
    EditRecord& r = record;
    if (HasSideBearingCommand(r))
        return false;
    DeselectAllCommands(r);
    int at = -1;
    // Partial names tried in order of preference: "stem" covers hstem and vstem, and "move" the
    // different movetos. A moveto is looked for only when there is no stem, and endchar only when
    // there is neither.
    for (const char* name : {"stem", "move", "endchar"}) {
        int i = FindNextCommandByName(r, 0, name);
        if (i >= 0) {
            at = i;
            break;
        }
    }
    // With none of these in the list, which includes an empty one, the command goes at the end.
    if (at < 0)
        at = static_cast<int>(r.CommandList.size());
    int width = r.AdvanceX != 0 ? r.AdvanceX : 500;
    SubpathStateKeeper keep(r);
    PointI16 savedPoint = r.CurrentPoint;
    // The hsbw pops the width first, then the side bearing.
    Push({0, width});
    auto hsbw = std::make_unique<HsbwCommand>(r);
    r.CurrentPoint = savedPoint;
    r.CommandList.AtInsert(at, std::move(hsbw))->SelectCommand();
    r.CharacterModified = 1;
    return true;
}
