// The character window's side of the drawing tools: Lines (clicked point by
// point), Freehand (a traced stroke, smoothed at the end), Knife (a cut along
// a dragged line), Rectangle and Ellipse (one drag, or a click for their
// dialogs). The view arms a tool and reports every mouse event; these
// handlers show the XOR preview, the rulers and the status line, and hand
// the finished drawing to the document.
#include "common/colour_scheme.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/command_editing.h"
#include "document/path_editing.h"
#include "document/undo_history.h"
#include "editor/char_edit_view.h"
#include "editor/char_window.h"
#include "editor/rulers.h"
#include "outline/curve_routines.h"
#include "outline/drag_feedback.h"
#include "outline/geometry_routines.h"
#include "outline/glyph_geometry.h"
#include "outline/outline_command.h"
#include "outline/shape_path.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

double Distance(int ax, int ay, int bx, int by) {
    return std::hypot(static_cast<double>(bx - ax), static_cast<double>(by - ay));
}

double Distance(PointI16 a, PointI16 b) {
    return Distance(a.x, a.y, b.x, b.y);
}

// The constraint of Shift: the point onto the horizontal or the vertical
// through the anchor, whichever is nearer.
PointI16 Constrained(PointI16 anchor, PointI16 p) {
    // A tie goes to the horizontal. From an anchor at (0, 0), the point (30, 20) becomes (30, 0).
    if (std::abs(p.x - anchor.x) >= std::abs(p.y - anchor.y))
        return {p.x, anchor.y};
    return {anchor.x, p.y};
}

// Through (100, 100), the point (130, 110) gives (70, 90). The clamp is needed because the doubled
// coordinate can leave the 16-bit range.
PointI16 Reflected(PointI16 through, PointI16 p) {
    return {Clamp16(2 * through.x - p.x), Clamp16(2 * through.y - p.y)};
}

// A command named sbw is left out even when its kind counts as a segment.
bool IsPathSegment(const OutlineCommand& c) {
    return IsSegmentKind(c.Kind) && c.Name != "sbw";
}

// The message carries a bare pointer into `text`. SendMessage returns only when it has been
// handled, so a temporary string lives long enough; a posted message would find it gone.
void SendStatusHelp(HWND frame, const std::string& text) {
    SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

} // namespace

// ---------------------------------------------------------------------------
// Common steps

bool CharWindow::OutsideView(LPARAM position) {
    POINT p = MAKEPOINT(position);
    RECT rc{};
    GetClientRect(View->Handle(), &rc);
    // A position exactly on rc.right or rc.bottom still counts as inside.
    return p.x < 0 || p.y < 0 || p.x > rc.right || p.y > rc.bottom;
}

int CharWindow::ClickThreshold() {
    // Five pixels in font units, but never 0: at a high zoom every release
    // would count as a drag and no click could place a corner.
    return std::max(1, Record->MarkerSize / 8);
}

// The rulers mark `p` while the status line gets `shown`. The callers here pass kind 1 with a
// position, and kind 2 with a drag's offset or a shape's size.
void CharWindow::MarkToolPosition(PointI16 p, WPARAM coordsKind, PointI16 shown) {
    MarkRulers(p);
    SendMessage(Frame()->Handle(), UM_STATUSCOORDS, coordsKind, MAKELONG(shown.x, shown.y));
}

// The old preview must be hidden while its elements are still in Feedback: drawing them a second
// time in XOR is what erases them. `add` runs at once and only fills Feedback, so it may capture
// locals by reference.
void CharWindow::ShowToolPreview(const std::function<void()>& add) {
    GlyphDCScope dc(*Record, View->Handle());
    Feedback.SetFeedbackOwner(Record);
    Feedback.HideFeedback(Record->CurrentDC);
    Feedback.ClearFeedback();
    add();
    Feedback.ShowFeedback(Record->CurrentDC);
}

// This has to run before the outline is changed or repainted, because a second XOR drawing erases
// the first only while the pixels beneath are the same.
void CharWindow::HideToolPreview() {
    GlyphDCScope dc(*Record, View->Handle());
    Feedback.HideFeedback(Record->CurrentDC);
    Feedback.ClearFeedback();
}

// A non-null ToolPath is the sign that a drawing is under way, which the tools' handlers test
// before they act. The character's name is kept for DrawingStillHere.
void CharWindow::BeginToolPath() {
    ToolPath = std::make_unique<ShapePath>();
    DrawnCharacter = Record->CharacterName;
    Feedback.ClearFeedback();
    Feedback.SetFeedbackOwner(Record);
}

// A step still open is dropped before the next one starts on the same history. Without a history
// DrawStep stays null and CommitDrawStep does nothing.
void CharWindow::BeginDrawStep(UINT id) {
    DrawStep.reset();
    if (Document->History)
        DrawStep = std::make_unique<PendingUndoStep>(*Document->History, id);
}

void CharWindow::CommitDrawStep() {
    if (DrawStep)
        DrawStep->Commit();
    DrawStep.reset();
}

bool CharWindow::DrawingStillHere() const {
    // The character must be the one the drawing began on: a trial insertion
    // restores the state of the start, which is another character's then.
    return ToolPath && Record->CharacterLoaded && Record->CharacterName == DrawnCharacter;
}

// Shared end of Lines, Freehand, Knife, Rectangle and Ellipse. The selection is made while
// ToolPath still exists; once it is reset, a late mouse message finds no drawing and inserts
// nothing. The views are rebuilt before they are redrawn.
void CharWindow::FinishToolEnd(int tool, bool selectDrawing) {
    HideToolPreview();
    View->EndTools({tool});
    if (selectDrawing) {
        Document->DeselectAllCommands();
        SelectDrawnPaths();
    }
    ToolPath.reset();
    Document->EndPreviewUndo();
    // A drawing that changed nothing leaves no undo step.
    DrawStep.reset();
    SendStatusHelp(Frame()->Handle(), "");
    Perform(UM_REBUILDALLVIEWS);
    Perform(UM_REDRAWALLVIEWS);
    Document->RecomputeExtents();
    Perform(UM_REFRESH);
}

// A composite, or a window without a loaded character, arms no tool.
void CharWindow::CMDrawTool(owl::Message& msg) {
    if (!Record->CharacterLoaded || Record->IsCompositeFlag)
        return;
    ShowOutline();
    switch (msg.CommandId()) {
    case CM_DRAWFREEHAND:
        View->EnterFreehandTool(msg.WParam, msg.LParam);
        break;
    case CM_KNIFE:
        View->EnterKnifeTool(msg.WParam, msg.LParam);
        break;
    case CM_DRAWRECTANGLE:
        View->EnterRectangleTool(msg.WParam, msg.LParam);
        break;
    case CM_DRAWELLIPSE:
        View->EnterEllipseTool(msg.WParam, msg.LParam);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Lines

void CharWindow::UMLinesBegin(owl::Message&) {
    // Two kinds of undo run side by side from here. DrawStep becomes the single step the user can
    // undo, while the preview undo holds the state that each trial insertion returns to.
    BeginToolPath();
    BeginDrawStep(UNDO_DRAWPATH);
    Document->BeginPreviewUndo();
    SendStatusHelp(Frame()->Handle(), LoadText(IDS_ABORT_DRAWING));
}

// Tries to start the drawing on the existing outline, and returns true when the path is set up as
// a splice. `s` is moved onto the node found, even when that node cannot take a splice; if nothing
// lies under the point, `s` stays as it was.
bool CharWindow::StartLinesOnOutline(PointI16& s) {
    EditRecord& r = *Record;
    // The whole character leaves its subroutines first, as the finished
    // drawing will: a split inside a shared run would change other glyphs.
    SelectAllCommands(r);
    IsolateSelection(r);
    int16_t x = s.x, y = s.y;
    int i = -1;
    // A result other than 0 means no segment was split there, so the point may lie on an existing
    // node. The first command that it hits is then taken.
    if (SplitSegmentAtPoint(r, x, y, i) != 0) {
        i = -1;
        int16_t hx = 0, hy = 0;
        for (size_t k = 0; k < r.CommandList.size() && i < 0; ++k)
            if (r.CommandList[k]->HitTestCommand(s.x, s.y, hx, hy, 0)) {
                i = static_cast<int>(k);
                x = hx, y = hy;
            }
    }
    DeselectAllCommands(r);
    if (i < 0)
        return false;
    // Only a node inside one subpath can start a splice: the command after
    // it must be a segment of the same path, split near its start. A node
    // at a closepath is followed by the next path or the endchar.
    int count = static_cast<int>(r.CommandList.size());
    OutlineCommand* node = r.CommandList[i];
    bool inside = i + 1 < count && IsPathSegment(*r.CommandList[i + 1]) &&
                  (IsMovetoKind(node->Kind) ||
                   (IsPathSegment(*node) && (node->Kind & 0xFF) != KIND_CLOSEPATH));
    int16_t sx = 0, sy = 0;
    // The drawing leaves at the node and comes back a tenth of the way along the next segment. If
    // that is a line from (0, 0) to (100, 0), the path start becomes (10, 0). The split is tried
    // only when `inside` holds, so command i + 1 exists.
    if (!inside || !r.CommandList[i + 1]->SplitAtParameter(0.1) ||
        r.CommandList[i + 1]->GetEndPoint(sx, sy) != 0) {
        r.CommandList.FreeRetired();
        // Restoring takes back the isolation and any split, and the caller then starts a new path
        // at the node's position.
        Document->RestorePreviewUndo();
        s = {x, y};
        return false;
    }
    r.CommandList.FreeRetired();
    s = {x, y};
    ToolPath->SetPathStart(sx, sy);
    ToolPath->SetPathParameter(i);
    ToolPath->AppendAsNewPath = 0;
    // The split belongs to the state that each trial insertion restores.
    Document->EndPreviewUndo();
    Document->BeginPreviewUndo();
    return true;
}

void CharWindow::UMLinesPoint(owl::Message& msg) {
    if (OutsideView(msg.LParam)) {
        if (View->EditTool.Armed(TOOL_LINES))
            Perform(UM_LINESEND, msg.WParam, msg.LParam);
        return;
    }
    // If the character was changed during the drawing, the tool ends here and nothing more is
    // inserted.
    if (!DrawingStillHere()) {
        Perform(UM_LINESEND, msg.WParam, msg.LParam);
        return;
    }
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    PointI16 s = View->PressPoint;
    HideToolPreview();
    // A short move between press and release places a corner. A longer one makes the press point a
    // smooth node and the release point its handle.
    const bool click = Distance(p, s) < ClickThreshold();
    ShapePath& path = *ToolPath;
    if (path.Count() == 0) {
        // On the outline, a click uses `s`, which now lies exactly on the node, and not the
        // release point `p`.
        if (StartLinesOnOutline(s)) {
            if (click)
                path.AddPathPoint(s.x, s.y);
            else
                path.AddPathLine(s.x, s.y, p.x, p.y);
        } else {
            path.AppendAsNewPath = 1;
            path.SetPathStart(s.x, s.y);
            if (click)
                path.AddPathPoint(p.x, p.y);
            else
                path.AddPathLine(s.x, s.y, p.x, p.y);
        }
    } else if (click) {
        path.AddPathPoint(p.x, p.y);
    } else {
        path.AddPathLine(s.x, s.y, p.x, p.y);
    }
    // One node makes no segment yet, so nothing is inserted before the second.
    if (path.Count() <= 1)
        return;
    // Each further node inserts the whole path again from the starting state. Without the restore,
    // every click would add another copy on top of the last.
    Document->RestorePreviewUndo();
    int result = Document->FinishDrawnPath(path);
    if (result < 0)
        return;
    // Only the first successful insertion finds an open step. Later nodes find DrawStep empty, so
    // the whole drawing is undone at once.
    CommitDrawStep();
    Record->CharacterModified = 1;
    // A positive result ends the tool; on 0 it stays armed for the next node.
    if (result > 0) {
        Perform(UM_LINESEND, msg.WParam, msg.LParam);
        return;
    }
    Perform(UM_REBUILDALLVIEWS);
    Perform(UM_REDRAWALLVIEWS);
    Perform(UM_REFRESH);
}

void CharWindow::UMLinesMove(owl::Message& msg) {
    if (!ToolPath)
        return;
    const WPARAM keys = msg.WParam;
    const bool shift = (keys & MK_SHIFT) != 0, down = (keys & MK_LBUTTON) != 0;
    const bool grid = CurrentSettings().RasterOn != 0;
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    PointI16 s = View->PressPoint;
    const ShapePath& path = *ToolPath;
    const int n = path.Count();
    const bool newPath = path.AppendAsNewPath != 0;
    // Before the first node and during a drag, Shift works from the press point. With the button
    // up it works from the last node, where the next edge will start.
    if (shift && (n == 0 || down))
        p = Constrained(s, p);
    PointI16 f, l;
    if (n > 0) {
        path.GetPathStart(f.x, f.y);
        path.GetLastPoint(l.x, l.y);
        if (shift && !down)
            p = Constrained(l, p);
    }
    ShowToolPreview([&] {
        auto line = [](PointI16 a, PointI16 b) { Feedback.AddFeedbackLine(a.x, a.y, b.x, b.y, 1); };
        if (n == 0) {
            // With the grid on, the square shows the snapped point that a press would take.
            if (grid)
                Feedback.AddFeedbackSquare(p.x, p.y, 1);
            if (down) {
                PointI16 r = Reflected(s, p);
                Feedback.AddFeedbackSquare(s.x, s.y, 1);
                if (shift)
                    Feedback.AddFeedbackCircle(p.x, p.y, 1);
                line(s, p);
                line(s, r);
                Feedback.AddFeedbackCircle(r.x, r.y, 1);
            }
        } else if (!down) {
            // The lines from `f` and `l` to the pointer are the two edges that a node there would
            // make, and `f` to `l` is the edge it would replace. With one node in a new path, `f`
            // and `l` practically coincide, and the same line drawn twice in XOR would vanish;
            // with two, `f` to `l` is the only edge drawn so far and stays.
            line(f, p);
            Feedback.AddFeedbackSquare(p.x, p.y, 1);
            if (!newPath || n > 1)
                line(l, p);
            if (newPath && n == 1)
                Feedback.AddFeedbackSquare(l.x, l.y, 1);
            if (!newPath || n > 2)
                line(f, l);
        } else {
            // The curve a smooth node at S makes: its incoming handle is the
            // dragged one reflected, the outgoing one at L follows the
            // previous segment at the same length.
            PointI16 r = Reflected(s, p);
            double length = Distance(r, s);
            PointI16 e;
            path.GetLastEndPoint(e.x, e.y);
            // Mirroring the point through `l` puts it on the incoming side, so extending from it
            // through `l` runs onward. With `l` at (0, 0), a handle at (30, 0) and a drag of
            // length 50, `q` becomes (50, 0).
            if (path.GetElementKind(n - 1) == PATH_LINE)
                e = Reflected(l, e);
            PointI16 q = l;
            // When the two points are equal there is no direction to follow, and `q` stays on the
            // node.
            if (e.x != l.x || e.y != l.y)
                ExtendSegment(e.x, e.y, l.x, l.y, length, q.x, q.y);
            Feedback.AddFeedbackCurve(l.x, l.y, q.x, q.y, r.x, r.y, s.x, s.y, 1);
            line(p, s);
            line(r, s);
            line(l, q);
            line(f, s);
            if (!newPath || n > 2)
                line(f, l);
            if (newPath && n == 1)
                Feedback.AddFeedbackSquare(l.x, l.y, 1);
            Feedback.AddFeedbackSquare(s.x, s.y, 1);
            Feedback.AddFeedbackCircle(q.x, q.y, 1);
            Feedback.AddFeedbackCircle(r.x, r.y, 1);
            if (shift || grid)
                Feedback.AddFeedbackCircle(p.x, p.y, 1);
        }
        if (keys & MK_CONTROL)
            Feedback.AddFeedbackCrosshair(p.x, p.y, 1);
    });
    MarkToolPosition(p, 1, p);
}

void CharWindow::UMLinesEnd(owl::Message&) {
    if (!ToolPath) {
        View->EndTools({TOOL_LINES});
        return;
    }
    // Only a new path of two or more nodes gets selected at the end; a splice into an existing
    // path does not.
    bool select = ToolPath->Count() > 1 && ToolPath->AppendAsNewPath && DrawingStillHere();
    FinishToolEnd(TOOL_LINES, select);
}

// ---------------------------------------------------------------------------
// Freehand

PointI16 CharWindow::EighthsPoint(POINT devicePoint) {
    // The result is in eighths of a font unit and is not snapped to the grid, so a slow stroke
    // keeps its fine movement. Callers divide by 8 before they store a sample.
    View->SyncViewState();
    GlyphDCScope dc(*Record, View->Handle());
    int16_t x = 0, y = 0;
    ApplyInverseFontMatrix(*Record, DeviceToLogicalX(Record->CurrentDC, devicePoint.x),
                           DeviceToLogicalY(Record->CurrentDC, devicePoint.y), x, y);
    return {x, y};
}

void CharWindow::DrawTraceMark(int x, int y) {
    GlyphDCScope dc(*Record, View->Handle());
    HDC hdc = Record->CurrentDC;
    // Cutting to whole units makes the mark repeatable: 1237 becomes 1232, the place that the
    // stored sample 154 gives when multiplied by 8. Only then does the XOR drawing in
    // UMFreehandSample erase it.
    int cx = x / 8 * 8, cy = y / 8 * 8, half = Record->MarkerSize / 4;
    int oldRop = SetROP2(hdc, R2_XORPEN);
    HGDIOBJ oldPen = SelectObject(hdc, GreyDottedPen ? GreyDottedPen : GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, cx - half, cy + half, cx + half, cy - half);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    SetROP2(hdc, oldRop);
}

// Fills the gap when the pointer has jumped two spacings or more, and otherwise returns nothing.
// `q` is in eighths and is not among the points; the caller adds it. With the last sample at (0,
// 0), a spacing of 10 and `q` at (800, 0), the points are 80, 160 and so on up to 640 along x.
std::vector<PointI16> CharWindow::FreehandInterpolation(PointI16 q) {
    std::vector<PointI16> points;
    PointI16 l;
    if (ToolPath->Count() == 0 || ToolPath->GetLastPoint(l.x, l.y) != 0)
        return points;
    if (Distance(q.x / 8, q.y / 8, l.x, l.y) < 2.0 * FreehandStep)
        return points;
    const double s = FreehandStep * 8.0;
    const double dx = std::lround(q.x / 8.0) - l.x, dy = std::lround(q.y / 8.0) - l.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return points;
    int lx = l.x * 8, ly = l.y * 8;
    int x = lx, y = ly;
    // Each point is computed from the last sample, not from the point before it, so rounding does
    // not add up. The count also bounds the loop at 4095 points.
    for (int k = 1; Distance(x, y, q.x, q.y) > 2 * s && k < 4096; ++k) {
        x = lx + static_cast<int>(std::lround(k * s * dx / length));
        y = ly + static_cast<int>(std::lround(k * s * dy / length));
        points.push_back({Clamp16(x), Clamp16(y)});
    }
    return points;
}

void CharWindow::UMFreehandBegin(owl::Message&) {
    BeginToolPath();
    BeginDrawStep(UNDO_DRAWPATH);
    Document->BeginPreviewUndo();
    {
        GlyphDCScope dc(*Record, View->Handle());
        // The added 1 keeps the spacing from being 0, so interpolation always moves forward. A
        // MarkerSize of 40 gives 6.
        FreehandStep = static_cast<int16_t>(Record->MarkerSize / 7 + 1);
    }
    SendStatusHelp(Frame()->Handle(), LoadText(IDS_ABORT_DRAWING));
}

// The pointer's distance from the last sample exceeds the spacing; the
// first sample is always taken.
bool CharWindow::FreehandStepTaken(PointI16 q) {
    PointI16 l;
    if (ToolPath->Count() == 0 || ToolPath->GetLastPoint(l.x, l.y) != 0)
        return true;
    return Distance(q.x / 8, q.y / 8, l.x, l.y) > FreehandStep;
}

// Marks exactly the places that UMFreehandSample will store. It has to run first, because both
// measure from the path's last sample, and once the sample is stored the distance is 0.
void CharWindow::UMFreehandMark(owl::Message& msg) {
    if (!ToolPath || !(msg.WParam & MK_LBUTTON) || (msg.WParam & MK_CONTROL))
        return;
    PointI16 q = EighthsPoint(MAKEPOINT(msg.LParam));
    if (FreehandStepTaken(q))
        DrawTraceMark(q.x, q.y);
    for (PointI16 m : FreehandInterpolation(q))
        DrawTraceMark(m.x, m.y);
}

void CharWindow::UMFreehandSample(owl::Message& msg) {
    if (!ToolPath)
        return;
    PointI16 q = EighthsPoint(MAKEPOINT(msg.LParam));
    ShapePath& path = *ToolPath;
    if ((msg.WParam & MK_LBUTTON) && !(msg.WParam & MK_CONTROL)) {
        path.AppendAsNewPath = 1;
        // The stroke starts at the snapped press point, while its samples are unsnapped pointer
        // positions.
        if (path.Count() == 0)
            path.SetPathStart(View->PressPoint.x, View->PressPoint.y);
        // This is decided before the interpolated points go in, because they move the last sample
        // that it is measured from. UMFreehandMark decides on the same unchanged path.
        bool step = FreehandStepTaken(q);
        for (PointI16 m : FreehandInterpolation(q))
            path.AddPathPoint(m.x / 8, m.y / 8);
        if (step)
            path.AddPathPoint(q.x / 8, q.y / 8);
    }
    if (!(msg.WParam & MK_CONTROL)) {
        SetCursor(ProgramCursor("CUR_PATHTRACE"));
        return;
    }
    // Moving back along the trace with Ctrl erases it from the nearest
    // sample on.
    SetCursor(ProgramCursor("CUR_PATHTRACEBACK"));
    int first = -1;
    // The search runs from the start of the stroke and stops at the first sample near the pointer,
    // so where the stroke crosses itself the earlier pass is taken.
    for (int i = 0; i < path.Count() && first < 0; ++i) {
        int16_t x, y;
        path.GetElementPoint(i, x, y);
        if (IsNearPoint(*Record, x, y, q.x / 8, q.y / 8))
            first = i;
    }
    if (first < 0)
        return;
    // The marks are erased by drawing them again, so this must come before the samples are
    // dropped. If the first sample is hit, the path becomes empty and the next stroke sets a new
    // start.
    for (int i = first; i < path.Count(); ++i) {
        int16_t x, y;
        path.GetElementPoint(i, x, y);
        DrawTraceMark(x * 8, y * 8);
    }
    path.Elements.resize(static_cast<size_t>(first));
}

void CharWindow::UMFreehandEnd(owl::Message&) {
    if (!ToolPath) {
        View->EndTools({TOOL_FREEHAND});
        return;
    }
    bool select = false;
    // Fewer than two samples make no path: nothing to smooth or insert.
    if (ToolPath->Count() >= 2 && DrawingStillHere()) {
        HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
        std::unique_ptr<ShapePath> smoothed;
        ToolPath->SmoothFreehand(smoothed);
        SetCursor(old ? old : ArrowCursor);
        // Without a smoothed path nothing is inserted, and FinishToolEnd drops the open step.
        if (smoothed) {
            smoothed->AppendAsNewPath = 1;
            // The smoothed path takes the place of the samples, so the insertion and the test for
            // a selection both work on it.
            ToolPath = std::move(smoothed);
            if (Document->FinishDrawnPath(*ToolPath) >= 0) {
                CommitDrawStep();
                Record->CharacterModified = 1;
                select = ToolPath->Count() > 1;
            }
        }
    }
    FinishToolEnd(TOOL_FREEHAND, select);
}

// ---------------------------------------------------------------------------
// Knife

void CharWindow::UMKnifeBegin(owl::Message&) {
    BeginToolPath();
}

void CharWindow::UMKnifeMove(owl::Message& msg) {
    if (!ToolPath)
        return;
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    PointI16 s = View->PressPoint;
    const bool down = (msg.WParam & MK_LBUTTON) != 0;
    // Shift matters only during a drag, as there is no anchor before the press.
    if (down && (msg.WParam & MK_SHIFT))
        p = Constrained(s, p);
    ShowToolPreview([&] {
        if (msg.WParam & MK_CONTROL)
            Feedback.AddFeedbackCrosshair(p.x, p.y, 1);
        if (down) {
            Feedback.AddFeedbackLine(s.x, s.y, p.x, p.y, 1);
            Feedback.AddFeedbackCircle(s.x, s.y, 1);
            Feedback.AddFeedbackCircle(p.x, p.y, 1);
        }
    });
    if (down) {
        // During the drag the status line shows the offset from the press point, and otherwise the
        // position.
        MarkToolPosition(p, 2, {Clamp16(p.x - s.x), Clamp16(p.y - s.y)});
        ShowDragAngle(p.x - s.x, p.y - s.y);
    } else {
        MarkToolPosition(p, 1, p);
        SendStatusHelp(Frame()->Handle(), "");
    }
}

void CharWindow::UMKnifeCut(owl::Message& msg) {
    if (!ToolPath || OutsideView(msg.LParam) || !DrawingStillHere())
        return;
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    PointI16 s = View->PressPoint;
    HideToolPreview();
    // The path is emptied and reused, so the tool can make several cuts before it ends. Its start
    // and first point are both the press point.
    ToolPath->Clear();
    ToolPath->SetPathStart(s.x, s.y);
    ToolPath->AddPathPoint(s.x, s.y);
    ToolPath->AddPathPoint(p.x, p.y);
    // The cut records its own step, and only when it cut something.
    if (Document->CutWithKnife(Handle(), *ToolPath) == 0)
        Record->CharacterModified = 1;
}

void CharWindow::UMKnifeEnd(owl::Message&) {
    if (!ToolPath) {
        View->EndTools({TOOL_KNIFE});
        return;
    }
    FinishToolEnd(TOOL_KNIFE, false);
}

// ---------------------------------------------------------------------------
// Rectangle and Ellipse

void CharWindow::UMShapeBegin(owl::Message&) {
    BeginToolPath();
}

void CharWindow::UMShapeMove(owl::Message& msg) {
    if (!ToolPath)
        return;
    const bool ellipse = msg.Msg == UM_ELLIPSEMOVE;
    const bool shift = (msg.WParam & MK_SHIFT) != 0, ctrl = (msg.WParam & MK_CONTROL) != 0;
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    PointI16 s = View->PressPoint;
    if (!(msg.WParam & MK_LBUTTON)) {
        ShowToolPreview([&] {
            if (CurrentSettings().RasterOn)
                Feedback.AddFeedbackSquare(p.x, p.y, 1);
        });
        MarkToolPosition(p, 1, p);
        return;
    }
    ShowToolPreview([&] {
        if (ellipse)
            Feedback.AddFeedbackEllipse(s.x, s.y, p.x, p.y, ctrl, shift);
        else
            Feedback.AddFeedbackRectangle(s.x, s.y, p.x, p.y, ctrl, shift);
    });
    const int dx = p.x - s.x, dy = p.y - s.y;
    double w = dx, h = dy;
    if (shift) {
        // With Shift both sides get the same length, each keeping the direction of the drag. A
        // drag of 30 by 40 is 50 long, and 50 times the root of one half rounds to 35.
        double v = std::lround(std::hypot(dx, dy) * std::sqrt(0.5));
        w = dx < 0 ? -v : v;
        h = dy < 0 ? -v : v;
    }
    if (ellipse) {
        // The figures shown for an ellipse are larger than the drag by the root of two: 30 by 40
        // is shown as 42 by 57.
        w = std::lround(w * std::sqrt(2.0));
        h = std::lround(h * std::sqrt(2.0));
    }
    MarkToolPosition(p, 2, {Clamp16(static_cast<int>(w)), Clamp16(static_cast<int>(h))});
    ShowDragAngle(dx, dy);
}

void CharWindow::UMShapePlace(owl::Message& msg) {
    if (!ToolPath || OutsideView(msg.LParam) || !DrawingStillHere())
        return;
    const bool ellipse = msg.Msg == UM_ELLIPSEPLACE;
    const bool shift = (msg.WParam & MK_SHIFT) != 0, ctrl = (msg.WParam & MK_CONTROL) != 0;
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    PointI16 s = View->PressPoint;
    HideToolPreview();
    ShapePath& path = *ToolPath;
    path.Clear();
    if (ellipse)
        path.BuildEllipse(s.x, s.y, p.x, p.y, 100, ctrl, shift);
    else
        path.BuildRectangle(s.x, s.y, p.x, p.y, ctrl, shift);
    // The step opens at each placement and not when the tool begins, so every shape can be undone
    // by itself.
    BeginDrawStep(UNDO_INSERT_PATH);
    int result;
    if (path.HasDistinctPoints()) {
        result = Document->FinishDrawnPath(path);
    } else {
        // A click asks for the size in the dialog; the shape starts there.
        path.SetPathStart(p.x, p.y);
        result = ellipse ? Document->InsertEllipse(path, Handle())
                         : Document->InsertRectangle(path, Handle());
    }
    if (result < 0) {
        // The path is emptied so that UMShapeEnd, which goes by its count, does not select a shape
        // that was never inserted.
        path.Clear();
        DrawStep.reset();
        return;
    }
    CommitDrawStep();
    Record->CharacterModified = 1;
}

void CharWindow::UMShapeEnd(owl::Message& msg) {
    const int tool = msg.Msg == UM_ELLIPSEEND ? TOOL_ELLIPSE : TOOL_RECTANGLE;
    if (!ToolPath) {
        View->EndTools({tool});
        return;
    }
    FinishToolEnd(tool, ToolPath->Count() > 0 && DrawingStillHere());
}

// ---------------------------------------------------------------------------
// Flip

void CharWindow::UMFlipBegin(owl::Message&) {
    BeginToolPath();
    BeginDrawStep(UNDO_CHANGE);
}

void CharWindow::UMFlipPress(owl::Message& msg) {
    // A press outside the view ends the tool through the release handler, which in turn converts
    // nothing for such a position.
    if (OutsideView(msg.LParam)) {
        if (View->EditTool.Armed(TOOL_FLIP))
            Perform(UM_FLIPRELEASE, msg.WParam, msg.LParam);
        return;
    }
    if (!DrawingStillHere())
        return;
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    HideToolPreview();
    int i = -1;
    int result = Document->FlipSegmentAtPoint(p.x, p.y, i);
    if (result == 8 || result == 9) {
        // The segment is straight now (a closepath has its own line).
        CommitDrawStep();
        // A new step opens at once, so that straightening the segment and bending it again in the
        // same drag are undone separately.
        BeginDrawStep(UNDO_CHANGE);
        Record->CharacterModified = 1;
    }
    // Results 5 and 9 leave a line that the drag can bend. Its two ends go into the path for
    // UMFlipDrag, and UMFlipRelease finds the command by the path's AnchorCommandIndex.
    if (result == 5 || result == 9) {
        OutlineCommand* line = Record->CommandList[i];
        int16_t sx = 0, sy = 0, ex = 0, ey = 0;
        line->GetStartPoint(sx, sy);
        line->GetEndPoint(ex, ey);
        ToolPath->SetPathStart(sx, sy);
        ToolPath->SetPathParameter(i);
        ToolPath->Elements = {InitPathPoint(sx, sy), InitPathPoint(ex, ey)};
        return;
    }
    SetCursor(ArrowCursor);
    Perform(UM_REBUILDALLVIEWS);
    Perform(UM_REDRAWALLVIEWS);
    Document->RecomputeExtents();
    if (result == 8)
        Perform(UM_REFRESH);
}

void CharWindow::UMFlipDrag(owl::Message& msg) {
    // Fewer than two elements mean that the press found no line to bend.
    if (!ToolPath || ToolPath->Count() < 2)
        return;
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    const PathElement& a = ToolPath->Elements[0];
    const PathElement& b = ToolPath->Elements[1];
    int16_t c1x, c1y, c2x, c2y;
    // The handles are worked out afresh from the pointer at each move. Only the preview shows
    // them; the command stays a line until the release.
    LineToCurveHandles(a.PointX, a.PointY, b.PointX, b.PointY, p.x, p.y, c1x, c1y, c2x, c2y,
                       (msg.WParam & MK_SHIFT) != 0);
    ShowToolPreview([&] {
        Feedback.AddFeedbackCurve(a.PointX, a.PointY, c1x, c1y, c2x, c2y, b.PointX, b.PointY, 1);
        Feedback.AddFeedbackLine(a.PointX, a.PointY, c1x, c1y, 1);
        Feedback.AddFeedbackLine(b.PointX, b.PointY, c2x, c2y, 1);
        Feedback.AddFeedbackCircle(c1x, c1y, 1);
        Feedback.AddFeedbackCircle(c2x, c2y, 1);
        if (msg.WParam & MK_CONTROL)
            Feedback.AddFeedbackCrosshair(p.x, p.y, 1);
    });
    MarkToolPosition(p, 1, p);
    SendStatusHelp(Frame()->Handle(), "");
}

void CharWindow::UMFlipRelease(owl::Message& msg) {
    if (!ToolPath) {
        View->EndTools({TOOL_FLIP});
        return;
    }
    HideToolPreview();
    View->EndTools({TOOL_FLIP});
    EditRecord& r = *Record;
    const int i = ToolPath->AnchorCommandIndex;
    // A release outside the view (and Escape) leaves the line straight.
    if (ToolPath->Count() >= 2 && !OutsideView(msg.LParam) && DrawingStillHere() && i >= 0 &&
        i < static_cast<int>(r.CommandList.size())) {
        PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
        OutlineCommand* line = r.CommandList[i];
        int16_t sx = 0, sy = 0, ex = 0, ey = 0, c1x, c1y, c2x, c2y;
        line->GetStartPoint(sx, sy);
        line->GetEndPoint(ex, ey);
        LineToCurveHandles(sx, sy, ex, ey, p.x, p.y, c1x, c1y, c2x, c2y,
                           (msg.WParam & MK_SHIFT) != 0);
        // The conversion works on the selection, so this line must be the only selected command.
        DeselectAllCommands(r);
        line->SelectCommand();
        if (ConvertSelectedSegment(r, SegmentForm::Curve) == 0) {
            // The command is looked up again by its index, since the conversion may have put
            // another object in the place of `line`.
            r.CommandList[i]->SetPoints(sx, sy, c1x, c1y, c2x, c2y, ex, ey);
            CommitDrawStep();
            r.CharacterModified = 1;
        }
    }
    ToolPath.reset();
    // If the conversion was not made, the step opened for it is dropped here without a trace.
    DrawStep.reset();
    Perform(UM_REBUILDALLVIEWS);
    Perform(UM_REDRAWALLVIEWS);
    Document->RecomputeExtents();
    Perform(UM_REFRESH);
}

// ---------------------------------------------------------------------------
// Temporary guides and stems

void CharWindow::UMGuideMove(owl::Message& msg) {
    PointI16 p = SnappedFontPoint(MAKEPOINT(msg.LParam));
    const bool horizontal = msg.Msg == UM_HGUIDEMOVE || msg.Msg == UM_HSTEMMOVE;
    const bool stem = msg.Msg == UM_HSTEMMOVE || msg.Msg == UM_VSTEMMOVE;
    // A stem's second edge lies below the pointer or to its right, the same signs that
    // UMGuidePlace inserts with. With a standard height of 50 and the pointer at y 700, the lines
    // are drawn at 700 and 650.
    const int w = !stem ? 0 : horizontal ? -Font->GetStdHW() : Font->GetStdVW();
    ShowToolPreview([&] {
        for (int k = 0; k < (stem ? 2 : 1); ++k) {
            const int at = (horizontal ? p.y : p.x) + k * w;
            if (horizontal)
                Feedback.AddFeedbackLine(-1000, at, 2000, at, 0);
            else
                Feedback.AddFeedbackLine(at, -1000, at, 2000, 0);
        }
    });
    PointI16 shown = p;
    // Type 1 vertical stems count from the side-bearing point: with SidebearingX 50, the pointer
    // at x 150 is shown as 100.
    if (msg.Msg == UM_VSTEMMOVE)
        shown.x = Clamp16(p.x - Record->SidebearingX);
    SendMessage(Frame()->Handle(), UM_STATUSCOORDS, 1, MAKELONG(shown.x, shown.y));
    std::string text =
        stem ? (horizontal ? "hstem command insertion at Y = " : "vstem command insertion at X = ")
             : (horizontal ? "Insert temporary horizontal guideline at       Y = "
                           : "Insert temporary vertical guideline at       X = ");
    SendStatusHelp(Frame()->Handle(), text + std::to_string(horizontal ? p.y : p.x));
}

void CharWindow::UMGuidePlace(owl::Message& msg) {
    const bool horizontal = msg.Msg == UM_HGUIDEPLACE || msg.Msg == UM_HSTEMPLACE;
    POINT at = MAKEPOINT(msg.LParam);
    RECT rc{};
    GetClientRect(View->Handle(), &rc);
    // The preview goes before the position is tested, so a release outside the view leaves no line
    // behind.
    HideToolPreview();
    SendStatusHelp(Frame()->Handle(), "");
    // Only the coordinate that the guide uses is tested. A horizontal guide released to the left
    // of the view, but at a height within it, is still placed.
    if (horizontal ? (at.y < 0 || at.y > rc.bottom) : (at.x < 0 || at.x > rc.right))
        return;
    PointI16 p = SnappedFontPoint(at);
    switch (msg.Msg) {
    case UM_HGUIDEPLACE:
        Document->AddHTempGuide(p.y);
        break;
    case UM_VGUIDEPLACE:
        Document->AddVTempGuide(p.x);
        break;
    case UM_HSTEMPLACE:
        Document->InsertHStem(p.y, -Font->GetStdHW());
        break;
    default:
        Document->InsertVStem(p.x, Font->GetStdVW());
        break;
    }
    Perform(UM_REFRESH);
}
