// The window's side of the select-and-drag protocol: a press in the edit
// view selects commands or starts a move of nodes or a handle, a drag gives
// XOR feedback or spans a rubber band, and the release commits the move as
// one undo step or applies the band. The selection helpers other commands
// use live here too.
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/path_editing.h"
#include "editor/char_edit_view.h"
#include "editor/char_window.h"
#include "editor/header_controls.h"
#include "editor/rulers.h"
#include "font/operand_stack.h"
#include "font/type1_font.h"
#include "outline/drag_feedback.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"
#include "outline/outline_command.h"
#include "outline/point_transformer.h"
#include "platform/gdi.h"

#include <cmath>
#include <cstdio>

namespace {

// Only the low byte of the kind is compared, so bits set above it do not change the answer.
// UMViewPress uses this to decide whether the pointer jumps to the node.
bool IsLineCurveOrFlex(int kind) {
    switch (kind & 0xFF) {
    case KIND_RLINETO:
    case KIND_HLINETO:
    case KIND_VLINETO:
    case KIND_RRCURVETO:
    case KIND_VHCURVETO:
    case KIND_HVCURVETO:
    case KIND_HFLEX:
    case KIND_VFLEX:
        return true;
    default:
        return false;
    }
}

// The range test depends on the font guide kinds being numbered without a gap from KIND_DESCENDER
// to KIND_ASCENDER; a kind inserted between them would count as a guide here and in GroupOf.
bool IsGuideOrZone(int kind) {
    kind &= 0xFF;
    return (kind >= KIND_DESCENDER && kind <= KIND_ASCENDER) || kind == KIND_HTEMP ||
           kind == KIND_VTEMP || kind == KIND_OTHERBLUE || kind == KIND_BLUEVALUE;
}

// Commands that select together with Ctrl: every stem of a direction, every
// zone, every font guide line, every temporary guide of a direction.
int GroupOf(int kind) {
    // The result is one kind that stands for the whole group, so two commands belong together when
    // their results are equal. Both zone kinds give KIND_BLUEVALUE, while stems and temporary
    // guides keep their own kind and so stay apart by direction. Path commands give -1, which
    // callers must test before they select a group.
    kind &= 0xFF;
    if (kind == KIND_OTHERBLUE || kind == KIND_BLUEVALUE)
        return KIND_BLUEVALUE;
    if (kind >= KIND_DESCENDER && kind <= KIND_ASCENDER)
        return KIND_ASCENDER;
    if (kind == KIND_HSTEM || kind == KIND_VSTEM || kind == KIND_HTEMP || kind == KIND_VTEMP)
        return kind;
    return -1;
}

KindSet KindsOf(std::initializer_list<int> kinds) {
    KindSet set;
    for (int k : kinds)
        set.set(static_cast<size_t>(k));
    return set;
}

// When DirectionAngle reports no angle, the text starts directly with the separator and the
// length. The scaling by 100 cancels out: for dx 30 and dy 40 the root of 0.09 + 0.16 is 0.5,
// shown as 50.0.
std::string FormatAngleAndDiagonal(int dx, int dy) {
    std::string text;
    char field[32];
    double angle = 0;
    if (DirectionAngle(dx, dy, angle) == 0) {
        std::snprintf(field, sizeof field, "%6.1f deg.", angle);
        text = field;
    }
    double length = 100.0 * std::sqrt((dx / 100.0) * (dx / 100.0) + (dy / 100.0) * (dy / 100.0));
    std::snprintf(field, sizeof field, "%6.1f", length);
    return text + "  /  diagonal:  " + field;
}

} // namespace

// ---------------------------------------------------------------------------
// Points

PointI16 CharWindow::ViewPointToFontUnits(POINT devicePoint) {
    return View->DeviceToFont(devicePoint.x, devicePoint.y);
}

PointI16 CharWindow::SnappedFontPoint(POINT devicePoint) {
    PointI16 p = ViewPointToFontUnits(devicePoint);
    SnapToGrid(p.x, p.y);
    return p;
}

PointI16 CharWindow::DragPoint(POINT devicePoint) {
    // Where the move started the node's own point counts: the pixel under the
    // pointer stands for several font units, and a click must not move it.
    PointI16 p = devicePoint.x == dragStart_.x && devicePoint.y == dragStart_.y
                     ? MousePoint
                     : ViewPointToFontUnits(devicePoint);
    SnapToGrid(p.x, p.y);
    return p;
}

// Rulers are marked in logical units, eight to a font unit, so a point at x 100 is marked at 800.
// Either ruler may be absent.
void CharWindow::MarkRulers(PointI16 p) {
    if (HRulerWindow)
        HRulerWindow->MarkRulerPosition(p.x * 8);
    if (VRulerWindow)
        VRulerWindow->MarkRulerPosition(p.y * 8);
}

void CharWindow::ShowDragAngle(int dx, int dy) {
    HWND frame = Frame()->Handle();
    double angle = 0;
    if (DirectionAngle(dx, dy, angle) == 0) {
        char field[32];
        std::snprintf(field, sizeof field, "%6.1f deg.", angle);
        SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(field));
    }
    std::string text = FormatAngleAndDiagonal(dx, dy);
    SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// ---------------------------------------------------------------------------
// Selection helpers

OutlineCommand* CharWindow::HitTestAllCommands() {
    // The whole list is tested and the last hit wins, where FindHitCommand stops at the first.
    // MousePoint and the Hit flags are not reset here.
    OutlineCommand* last = nullptr;
    int16_t x = 0, y = 0;
    for (OutlineCommand* c : Record->CommandList)
        if (c->HitTestCommand(MousePoint.x, MousePoint.y, x, y, ShiftPressed))
            last = c;
    return last;
}

OutlineCommand* CharWindow::FindHitCommand() {
    // The flags are cleared in a pass of their own because the search below returns at its first
    // hit and would leave old flags on the later commands.
    for (OutlineCommand* c : Record->CommandList)
        c->Hit = 0;
    int16_t x = 0, y = 0;
    for (OutlineCommand* c : Record->CommandList)
        if (c->HitTestCommand(MousePoint.x, MousePoint.y, x, y, ShiftPressed)) {
            // MousePoint moves from the pointer to the point the hit test returned. Drag and
            // release measure their offsets from it, so a node moves relative to its own position
            // and not to the pixel that was pressed.
            MousePoint = {x, y};
            return c;
        }
    return nullptr;
}

void CharWindow::DeselectEveryCommand() {
    for (OutlineCommand* c : Record->CommandList)
        c->DeselectCommand();
}

void CharWindow::SelectHitCommands() {
    for (OutlineCommand* c : Record->CommandList)
        c->SelectIfHit();
}

void CharWindow::SelectEnclosedMovetos() {
    const CommandCollection& list = Record->CommandList;
    // The bounds guarantee a neighbour on both sides, so the first and last commands are never
    // candidates. Selection takes effect at once, and a moveto selected here counts as the
    // selected predecessor of the next command.
    for (size_t i = 1; i + 1 < list.size(); ++i)
        if (IsMovetoKind(list[i]->Kind) && list[i - 1]->IsSelected() && list[i + 1]->IsSelected())
            list[i]->SelectCommand();
}

void CharWindow::SelectMarkedCommands() {
    for (OutlineCommand* c : Record->CommandList)
        if (c->Marked)
            c->SelectCommand();
}

void CharWindow::DeselectHitCommands() {
    for (OutlineCommand* c : Record->CommandList)
        c->DeselectIfHit();
}

void CharWindow::DeselectUnhitCommands() {
    for (OutlineCommand* c : Record->CommandList)
        c->DeselectIfNotHit();
}

void CharWindow::ToggleCommandsInRect() {
    RECT r{SelectionRect.left, SelectionRect.top, SelectionRect.right, SelectionRect.bottom};
    for (OutlineCommand* c : Record->CommandList)
        c->ToggleSelectionInRect(r);
}

void CharWindow::ClearCommandChanges() {
    for (OutlineCommand* c : Record->CommandList)
        c->ClearChanged();
}

// Selects the subpath of the path segment at `index` from after its moveto
// through its closepath.
static void SelectSubpathAt(EditRecord& record, int index) {
    int moveto = FindPrevCommandByName(record, index, "moveto");
    int closepath = FindNextCommandByName(record, index, "closepath");
    // An index outside a complete subpath selects nothing. With the moveto at 3 and the closepath
    // at 8, commands 4 to 8 are selected.
    if (moveto < 0 || closepath < 0)
        return;
    for (int i = moveto + 1; i <= closepath; ++i)
        record.CommandList[static_cast<size_t>(i)]->SelectCommand();
}

void CharWindow::SelectDrawnPaths() {
    CommandCollection& list = Record->CommandList;
    if (list.size() < 2)
        return;
    list[list.size() - 2]->SelectCommand();
    // The indices are gathered before anything is expanded, since SelectSubpathAt selects further
    // commands and the scan would otherwise pick those up as well. The scan also takes in segments
    // that were selected before the call, not just the one next to the end.
    std::vector<int> drawn;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->IsSelected() && IsSegmentKind(list[i]->Kind) && list[i]->Name != "sbw")
            drawn.push_back(static_cast<int>(i));
    for (int i : drawn)
        SelectSubpathAt(*Record, i);
}

static void SelectGroup(EditRecord& record, int group) {
    for (OutlineCommand* c : record.CommandList)
        if (GroupOf(c->Kind) == group)
            c->SelectCommand();
}

void CharWindow::SelectHitGroup() {
    const CommandCollection& list = Record->CommandList;
    // When several commands are hit, the last one in the list decides what is selected: its
    // subpath for a path segment, its group for a guide, zone or stem. The hit commands themselves
    // are added at the end in either case.
    int last = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Hit)
            last = static_cast<int>(i);
    if (last >= 0) {
        int kind = list[static_cast<size_t>(last)]->Kind;
        if (IsSegmentKind(kind))
            SelectSubpathAt(*Record, last);
        else if (GroupOf(kind) >= 0)
            SelectGroup(*Record, GroupOf(kind));
    }
    for (OutlineCommand* c : list)
        c->ExtendSelectionToSubrRun();
    SelectHitCommands();
}

void CharWindow::SelectGroupsOfSelection() {
    const CommandCollection& list = Record->CommandList;
    std::vector<int> segments;
    // Each selected segment brings in its subpath, but only the last selected command can bring in
    // a group. If a stem at 2 and a line at 9 are selected, the line's subpath is added and the
    // other stems are not.
    int last = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->IsSelected())
            continue;
        last = static_cast<int>(i);
        if (IsSegmentKind(list[i]->Kind))
            segments.push_back(last);
    }
    for (int index : segments)
        SelectSubpathAt(*Record, index);
    if (last >= 0 && GroupOf(list[static_cast<size_t>(last)]->Kind) >= 0)
        SelectGroup(*Record, GroupOf(list[static_cast<size_t>(last)]->Kind));
}

// ---------------------------------------------------------------------------
// Press

void CharWindow::UMViewPress(owl::Message& msg) {
    View->SyncViewState();
    HWND canvas = View->Handle();
    // With the mouse captured, drag and release messages keep reaching the canvas when the pointer
    // leaves it.
    SetCapture(canvas);
    ShiftPressed = (msg.WParam & MK_SHIFT) ? 1 : 0;
    bool ctrl = (msg.WParam & MK_CONTROL) != 0;
    if (CharCombo && CharCombo->Handle())
        SendMessage(CharCombo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    HintDeselected = 0;
    Feedback.SetFeedbackOwner(Record);
    {
        GlyphDCScope dc(*Record, canvas);
        MousePoint = ViewPointToFontUnits(MAKEPOINT(msg.LParam));
        // The branches below choose by these three flags after the hit test, so they must start at
        // zero or the previous press would decide this one.
        Record->HitSelectedNode = 0;
        Record->HitUnselectedNode = 0;
        Record->HitHandle = 0;
        SelectedSubrStack.ResetBoundedStack();
        OutlineCommand* hit = FindHitCommand();
        // Hits are widened to subroutine runs before any branch runs, because the selection
        // helpers below work from the Hit flags.
        for (OutlineCommand* c : Record->CommandList)
            c->ExtendHitToSubrRun();
        // Shift changes the selection without starting a move: a press on a selected node takes
        // the hit commands out, one on an unselected node adds them, and one on empty space leaves
        // everything as it is.
        if (ShiftPressed) {
            if (Record->HitSelectedNode) {
                DeselectHitCommands();
                for (OutlineCommand* c : Record->CommandList)
                    c->ExtendSelectionToSubrRun();
                SelectMarkedCommands();
            } else if (Record->HitUnselectedNode) {
                if (ctrl)
                    SelectHitGroup();
                else
                    SelectHitCommands();
            }
        } else if (Record->HitSelectedNode) {
            // DragPending makes the following drag messages move nodes instead of spanning a
            // rubber band, and makes the release commit the move.
            Record->DragPending = 1;
            SetCapture(canvas);
            SetCursor(ProgramCursor("CUR_CROSS"));
            dragStart_ = MAKEPOINT(msg.LParam);
            if (hit && IsLineCurveOrFlex(hit->Kind)) {
                // The node jumps under the pointer, so the move starts exactly there.
                int16_t x = 0, y = 0;
                // The node goes through the font matrix, then to logical units at eight per font
                // unit, then to device pixels. dragStart_ must be this pixel, since DragPoint
                // compares against it to recognise a pointer that has not moved.
                ApplyFontMatrix(*Record, MousePoint.x, MousePoint.y, x, y);
                dragStart_ = {LogicalToDeviceX(Record->CurrentDC, x * 8),
                              LogicalToDeviceY(Record->CurrentDC, y * 8)};
                POINT p = dragStart_;
                ClientToScreen(canvas, &p);
                SetCursorPos(p.x, p.y);
            }
        } else if (Record->HitUnselectedNode) {
            if (ctrl) {
                // The order matters with Ctrl: SelectHitGroup selects commands that were not hit,
                // and deselecting the unhit ones afterwards would drop them again. Without Ctrl
                // only hit commands are added, so the branch below can deselect last.
                DeselectUnhitCommands();
                SelectHitGroup();
            } else {
                SelectHitCommands();
                DeselectUnhitCommands();
            }
        } else if (Record->HitHandle) {
            DeselectUnhitCommands();
            Record->DragPending = 1;
            dragStart_ = MAKEPOINT(msg.LParam);
            SetCapture(canvas);
            SetCursor(ProgramCursor("CUR_CROSS"));
        } else {
            DeselectEveryCommand();
        }
    }
    // The pointer is confined to the canvas only while a move is pending; any other press lifts
    // the confinement.
    if (Record->DragPending)
        View->ClipCursorToCanvas();
    else
        ClipCursor(nullptr);
    // UMRedrawSelection repaints only commands whose Changed flag is set, so the flags may be
    // cleared only after this broadcast.
    Broadcast(UM_REDRAWSELECTION);
    ClearCommandChanges();
    Broadcast(UM_REFRESH);
    if (HintDeselected) {
        Document->RepaintViews();
        Document->ResetExtents();
    }
}

// ---------------------------------------------------------------------------
// Drag

void CharWindow::UpdateHitFeedback(POINT devicePoint, WPARAM keys) {
    GlyphDCScope dc(*Record, View->Handle());
    PointI16 p = DragPoint(devicePoint);
    // The offset is the whole distance from the press, not the step since the last drag message,
    // so rounding does not add up over a long drag.
    int dx = p.x - MousePoint.x, dy = p.y - MousePoint.y;
    // XOR feedback disappears when the same shapes are drawn again, so the old ones must be hidden
    // before the list holding them is cleared and refilled.
    Feedback.HideFeedback(Record->CurrentDC);
    Feedback.ClearFeedback();
    for (OutlineCommand* c : Record->CommandList)
        c->AddDragFeedback(dx, dy);
    if ((keys & MK_CONTROL) && !Record->HitHandle)
        Feedback.AddFeedbackCrosshair(p.x, p.y, 1);
    Feedback.ShowFeedback(Record->CurrentDC);
}

void CharWindow::UMViewDrag(owl::Message& msg) {
    View->SyncViewState();
    POINT at = MAKEPOINT(msg.LParam);
    // The right button counts as held only while the magnifier is armed.
    bool down = (msg.WParam & (MK_LBUTTON | MK_MBUTTON)) ||
                ((msg.WParam & MK_RBUTTON) && View->EditTool.Armed(TOOL_MAGNIFIER));
    HWND frame = Frame()->Handle();
    bool band = down && !Record->DragPending;
    if (band) {
        PointI16 p = ViewPointToFontUnits(at);
        // The corners are kept in the order press, pointer, so the rectangle may be reversed here;
        // UMViewRelease sorts it before use.
        SelectionRect = {MousePoint.x, MousePoint.y, p.x, p.y};
        View->ShowRubberBand(MousePoint.x, MousePoint.y, p.x, p.y);
    } else {
        View->HideRubberBand();
        SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
    }
    // Without a loaded character the band can still be drawn, but no rulers or coordinates follow
    // it.
    if (!Record->CharacterLoaded)
        return;
    if (Record->DragPending) {
        UpdateHitFeedback(at, msg.WParam);
        PointI16 p = DragPoint(at);
        MarkRulers(p);
        SendMessage(frame, UM_STATUSCOORDS, 1, MAKELONG(p.x, p.y));
    } else if (band) {
        GlyphDCScope dc(*Record, View->Handle());
        // Dividing by eight turns logical units into font units and drops the fraction, so 804
        // becomes 100. The point is not snapped to the grid, unlike the one used for moves.
        PointI16 p{static_cast<int16_t>(DeviceToLogicalX(Record->CurrentDC, at.x) / 8),
                   static_cast<int16_t>(DeviceToLogicalY(Record->CurrentDC, at.y) / 8)};
        MarkRulers(p);
        int dx = p.x - MousePoint.x, dy = p.y - MousePoint.y;
        // The first parameter tells the frame what the pair means: 2 goes with a distance from the
        // press, 1 with a position.
        SendMessage(frame, UM_STATUSCOORDS, 2, MAKELONG(dx, dy));
        std::string text = FormatAngleAndDiagonal(dx, dy);
        SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else {
        PointI16 p = SnappedFontPoint(at);
        MarkRulers(p);
        SendMessage(frame, UM_STATUSCOORDS, 1, MAKELONG(p.x, p.y));
        SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
    }
}

void CharWindow::UMToolHover(owl::Message& msg) {
    View->SyncViewState();
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    // The snapped font point replaces the device point in the message itself, so whoever reads
    // LParam after this handler gets font units.
    msg.LParam = MAKELONG(p.x, p.y);
    MarkRulers(p);
    HWND frame = Frame()->Handle();
    SendMessage(frame, UM_STATUSCOORDS, 1, MAKELONG(p.x, p.y));
    SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
}

// ---------------------------------------------------------------------------
// Release

bool CharWindow::TransformSelection(int dx, int dy) {
    // The transformer is reset first so that nothing from an earlier transform mixes with this
    // offset. FontMetricsChanged is cleared before the loop and read after it, so the result
    // speaks for this move alone.
    Transformer.ResetTransform();
    Transformer.SetMoveOffset(dx, dy);
    FontMetricsChanged = 0;
    for (OutlineCommand* c : Record->CommandList)
        c->TransformSelectedPoints();
    if (FontMetricsChanged)
        Font->FontModified = 1;
    return FontMetricsChanged != 0;
}

void CharWindow::SpreadFontLevelMove(OutlineCommand* moved) {
    // Guides and zones are the font's: every document of the font follows.
    Font->PropagateFontInfo(Document, *Record);
    Font->RefreshGuidesInViews();
    Font->RedrawOtherViews(Document);
    // The pointer is looked up in the list before it is used, because the steps above may have
    // replaced the command. A nudge passes null and skips this.
    if (moved && Record->CommandList.IndexOf(moved) >= 0)
        moved->SelectCommand();
    Perform(UM_REBUILDALLVIEWS);
    Document->RedrawViews();
}

void CharWindow::NudgeSelection(UINT key) {
    // The keys from VK_PRIOR to VK_DOWN have eight consecutive codes, and the table below follows
    // that order: Page Up, Page Down, End, Home, Left, Up, Right, Down. VK_LEFT is four past
    // VK_PRIOR and gives -1, 0. The first four move by ten units, the arrows by one.
    if (Record->SelectionStatistics.SelectedCommands <= 0 || key < VK_PRIOR || key > VK_DOWN)
        return;
    static const int moves[][2] = {{0, 10}, {0, -10}, {10, 0}, {-10, 0},
                                   {-1, 0}, {0, 1},   {1, 0},  {0, -1}};
    const int* d = moves[key - VK_PRIOR];
    // The undo step has to be recorded before the commands are detached and moved, so that it
    // holds the state to return to.
    Document->RecordUndoStep(UNDO_MOVE);
    DetachSelectedFromSubroutines(*Record, AllKinds());
    bool fontLevel;
    {
        GlyphDCScope dc(*Record, View->Handle());
        fontLevel = TransformSelection(d[0], d[1]);
    }
    SelectEnclosedMovetos();
    if (fontLevel) {
        // As a drag of the guide does: the font changed, not the character.
        SpreadFontLevelMove(nullptr);
        return;
    }
    Record->CharacterModified = 1;
    Document->RebuildDisplayList();
    Document->RedrawViews();
}

void CharWindow::UMViewRelease(owl::Message& msg) {
    HintDeselected = 0;
    View->SyncViewState();
    ReleaseCapture();
    // With the magnifier or divide tool in use the release ends here, before any move is committed
    // or band applied.
    if (View->EditTool.AnyOf({TOOL_MAGNIFIER, TOOL_DIVIDE})) {
        Perform(UM_REFRESH);
        return;
    }
    // The flag is read before the band is hidden, so the test further down still knows that one
    // was on screen.
    bool bandShown = View->BandShown != 0;
    View->HideRubberBand();
    HWND frame = Frame()->Handle();
    SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
    ClipCursor(nullptr);
    POINT at = MAKEPOINT(msg.LParam);
    if (Record->DragPending) {
        ReleaseCapture();
        SetCursor(ArrowCursor);
        PointI16 p;
        {
            GlyphDCScope dc(*Record, View->Handle());
            p = DragPoint(at);
            // The index and the pointer taken from it are fixed before the detaching below, which
            // works on the same record. With nothing selected the index is negative and moved
            // becomes null.
            Record->SelectedCommandIndex = static_cast<int16_t>(Document->FirstSelectedIndex());
            Feedback.HideFeedback(Record->CurrentDC);
            Feedback.ClearFeedback();
        }
        OutlineCommand* moved =
            Record->SelectedCommandIndex >= 0 &&
                    static_cast<size_t>(Record->SelectedCommandIndex) < Record->CommandList.size()
                ? Record->CommandList[Record->SelectedCommandIndex]
                : nullptr;
        Record->DragPending = 0;
        Document->RecordUndoStep(UNDO_MOVE);
        // Movetos are detached whether selected or not; the stems, side bearings and flexes in the
        // second call only when selected. Both come after the undo step and before the points
        // change.
        DetachKindsFromSubroutines(*Record, KindsOf({KIND_VMOVETO, KIND_RMOVETO, KIND_HMOVETO}));
        DetachSelectedFromSubroutines(
            *Record, KindsOf({KIND_HSTEM, KIND_VSTEM, KIND_HSBW, KIND_HFLEX, KIND_VFLEX}));
        bool fontLevel;
        {
            GlyphDCScope dc(*Record, View->Handle());
            // The offset runs from the node's own point to the snapped release point: from 120,
            // 300 to 135, 290 it is 15, -10.
            fontLevel = TransformSelection(p.x - MousePoint.x, p.y - MousePoint.y);
        }
        // A guide or zone takes the font path even if no metrics change was flagged. That path
        // does not mark the character as modified.
        if (fontLevel || (moved && IsGuideOrZone(moved->Kind))) {
            SpreadFontLevelMove(moved);
        } else {
            Document->RedrawViews();
            Record->CharacterModified = 1;
            Perform(UM_REBUILDALLVIEWS);
            Document->RecomputeExtents();
            Document->RedrawViews();
        }
        Broadcast(UM_REFRESH);
        return;
    }
    if (bandShown) {
        {
            GlyphDCScope dc(*Record, View->Handle());
            PointI16 p = ViewPointToFontUnits(at);
            // Font units grow upward, so top takes the larger y. A press at 100, 200 released at
            // 40, 350 gives left 40, top 350, right 100, bottom 200.
            SelectionRect = {std::min(MousePoint.x, p.x), std::max(MousePoint.y, p.y),
                             std::max(MousePoint.x, p.x), std::min(MousePoint.y, p.y)};
            // The toggle must come first, since the group and subroutine steps build on the
            // selection it leaves. The pass over the Hit flags is last so that hits noted during
            // the extension are selected too.
            ToggleCommandsInRect();
            if (msg.WParam & MK_CONTROL)
                SelectGroupsOfSelection();
            for (OutlineCommand* c : Record->CommandList)
                c->ExtendSelectionToSubrRun();
            SelectHitCommands();
        }
        Document->RedrawViews();
        Broadcast(UM_REDRAWSELECTION);
        ClearCommandChanges();
        Broadcast(UM_REFRESH);
    }
    if (HintDeselected)
        Document->RedrawViews();
}

void CharWindow::UMRedrawSelection(owl::Message&) {
    if (View->FillDisplay)
        return;
    View->SyncViewState();
    // Commands are repainted one by one and keep their Changed flag; the code that broadcast the
    // message clears it afterwards.
    GlyphDCScope dc(*Record, View->Handle());
    for (OutlineCommand* c : Record->CommandList)
        if (c->Changed)
            c->RepaintIfChanged();
}
