/*
 * Thickens or thins the selected paths of the loaded glyph, and builds an outlined glyph from two
 * such passes. Both menu commands go through RunExpandTool, which measures the glyph, runs the
 * dialog and commits an undo step only when the result is accepted. The apply functions first
 * restore the state kept for the preview, so a Test and the final OK start from the same outline.
 * Amounts travel in ToolDialogValues and the extents in CurrentExpandExtents. Group runs use
 * neither the preview nor that pointer: their run steps measure each glyph themselves.
 */
#include "document/expand_commands.h"

#include "common/private_messages.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/composite_commands.h"
#include "document/document_texts.h"
#include "document/expand_nodes.h"
#include "document/glyph_tool_dialogs.h"
#include "document/glyph_tools.h"
#include "document/path_direction.h"
#include "document/path_editing.h"
#include "font/tool_dialog_values.h"
#include "outline/outline_command.h"
#include "outline/point_transformer.h"
#include "platform/user.h"

#include <cmath>
#include <functional>
#include <vector>

// Points at a local variable of RunExpandTool, so it has to be null again before that function
// returns. ApplyPreview measures for itself when it is null.
ExpandExtents* CurrentExpandExtents = nullptr;

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundToInt(double v) {
    return static_cast<int>(std::lround(v));
}

// Every selected command but the side bearing through the Transformer.
void TransformSelectedOutline(EditRecord& r) {
    for (OutlineCommand* c : r.CommandList)
        if (c->Kind != KIND_HSBW && c->IsSelected())
            c->TransformSelectedPoints();
}

// The Transformer is shared, so what an earlier tool left in it is reset before the factors are
// set. A factor of 1.0 leaves that axis alone.
void ScaleSelectedOutline(EditRecord& r, double fx, double fy) {
    Transformer.SetTransformOwner(&r);
    Transformer.ResetTransform();
    Transformer.SetScaleFactors(fx, fy);
    TransformSelectedOutline(r);
}

void MoveSelectedOutline(EditRecord& r, int dx, int dy) {
    Transformer.SetTransformOwner(&r);
    Transformer.ResetTransform();
    Transformer.SetMoveOffset(dx, dy);
    TransformSelectedOutline(r);
}

// The Expand values that Make Outline replaces for its two passes.
struct KeptExpandValues {
    // Clearing the options makes ExpandGlyph offset the nodes and nothing else. A rescale to the
    // old width or height after each pass would take back part of the stroke thickness.
    KeptExpandValues()
        : Horizontal(ToolDialogValues.ExpandHorizontal), Vertical(ToolDialogValues.ExpandVertical) {
        for (int i = 0; i < 3; ++i) {
            Options[i] = ToolDialogValues.ExpandOptions[i];
            ToolDialogValues.ExpandOptions[i] = 0;
        }
    }
    // Runs on leaving OutlineGlyph, so the user's Expand values are back before the dialog or the
    // next glyph reads them.
    ~KeptExpandValues() {
        ToolDialogValues.ExpandHorizontal = Horizontal;
        ToolDialogValues.ExpandVertical = Vertical;
        for (int i = 0; i < 3; ++i)
            ToolDialogValues.ExpandOptions[i] = Options[i];
    }
    int16_t Horizontal, Vertical;
    uint8_t Options[3];
};

// Positions of the movetos that start the closed paths of the glyph, with
// the closepath ending each.
struct PathRange {
    int First, Last;
};

// A path counts only from a moveto to the next closepath. With movetos at 1 and 7 and a single
// closepath at 6 the result is {1, 6}: the open path is dropped. A second moveto before a
// closepath restarts the range.
std::vector<PathRange> ClosedPaths(const EditRecord& r) {
    std::vector<PathRange> paths;
    int start = -1;
    for (int i = 0; i < static_cast<int>(r.CommandList.size()); ++i) {
        const OutlineCommand& c = *r.CommandList[i];
        if (IsMovetoKind(c.Kind & 0xFF))
            start = i;
        else if ((c.Kind & 0xFF) == KIND_CLOSEPATH && start >= 0) {
            paths.push_back({start, i});
            start = -1;
        }
    }
    return paths;
}

// The commands of the closed paths, cloned in order.
CommandCollection CopyOfPaths(const EditRecord& r, const std::vector<PathRange>& paths) {
    // Commands inside a range that are neither moveto nor path segment are skipped, so the copy
    // can be shorter than the ranges. Its own size is the one to count with.
    CommandCollection copy;
    for (const PathRange& p : paths)
        for (int i = p.First; i <= p.Last; ++i) {
            const OutlineCommand& c = *r.CommandList[i];
            if (IsMovetoKind(c.Kind & 0xFF) || IsPathSegment(c))
                r.CommandList[i]->CloneCommand(copy);
        }
    return copy;
}

// What differs between the two tools. Apply serves OK as well as the Test, and RunStep is handed
// to the group run.
struct ExpandToolKind {
    UINT UndoStep;
    UINT ProgressText;
    int (*RunDialog)(HWND, EditRecord&, Type1Font*);
    void (*Apply)(CharDocument&, HWND);
    void (*RunStep)(CharDocument&, HWND);
};

int RunExpandDialogOf(HWND parent, EditRecord& r, Type1Font* font) {
    return ToolDialogs().RunExpandDialog(parent, r, font);
}

int RunOutlineDialogOf(HWND parent, EditRecord& r, Type1Font* font) {
    return ToolDialogs().RunOutlineDialog(parent, r, font);
}

// The frame Expand and Make Outline share.
int RunExpandTool(CharDocument& doc, HWND parent, const ExpandToolKind& kind) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded || !doc.History)
        return 0;
    ExpandExtents extents;
    extents.Before.GlyphName = extents.After.GlyphName = r.CharacterName;
    // Measured before the dialog opens, so each Test is scaled against the original extents and
    // not against the previous Test.
    doc.CollectCharStatistics(extents.Before);
    CurrentExpandExtents = &extents;
    // Needed with Shift too: Apply begins by restoring this state.
    doc.BeginPreviewUndo();
    int result = IDOK;
    if (!IsShiftDown()) {
        result = kind.RunDialog(parent, r, doc.GetFont());
        // Takes back what the last Test left, so that the undo step below starts from the
        // untouched character.
        doc.RestorePreviewUndo();
        doc.RebuildDisplayList();
    }
    if (result == IDOK) {
        PendingUndoStep step(*doc.History, kind.UndoStep);
        // Apply returns nothing, so a refusal is recognised by a message added to the document
        // while it ran.
        const size_t messages = doc.Messages.size();
        kind.Apply(doc, parent);
        if (doc.Messages.size() != messages) {
            // The tool refused and said why; the character is as it was.
            doc.RestorePreviewUndo();
            doc.RebuildDisplayList();
            doc.RedrawViews();
            result = -1;
        } else if (!CommandsFitGlyphProgram(r.CommandList)) {
            doc.RestorePreviewUndo();
            doc.RebuildDisplayList();
            doc.RedrawViews();
            ShowResultTooLarge(doc);
            result = -1;
        } else {
            // Reached only with a result that fits; both refusals above leave the step
            // uncommitted.
            step.Commit();
            r.CharacterModified = 1;
        }
    } else if (result == ID_WHOLE_FILE) {
        // The preview ends before the group run starts, and the pointer is cleared because the run
        // steps carry their own extents. Returning here keeps the preview from being ended a
        // second time below.
        EndToolPreview(doc);
        CurrentExpandExtents = nullptr;
        doc.RunOnCharacterGroup({kind.RunStep, true, kind.ProgressText, true}, parent);
        return result;
    } else {
        // Cancelled: the character was restored above, but the views may still show the last Test.
        doc.RebuildDisplayList();
        doc.RedrawViews();
    }
    EndToolPreview(doc);
    CurrentExpandExtents = nullptr;
    return result;
}

// Wait cursor and capture while a preview is computed.
void ApplyPreview(CharDocument& doc, HWND window, const std::function<void(ExpandExtents&)>& work) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    if (window)
        SetCapture(window);
    // Restoring first keeps Tests from adding up: two Tests with a radius of 10 move the nodes by
    // 10, not by 20.
    doc.RestorePreviewUndo();
    doc.RebuildDisplayList();
    if (CurrentExpandExtents) {
        work(*CurrentExpandExtents);
    } else {
        // Without a command under way the extent is measured here, after the restore, so that it
        // is that of the unexpanded outline.
        ExpandExtents extents;
        extents.Before.GlyphName = doc.GetEditRecord()->CharacterName;
        doc.MeasureOutlineExtent(extents.Before);
        work(extents);
    }
    // SetCursor returns null when there was no cursor before; the arrow is shown then.
    SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
    if (window)
        ReleaseCapture();
    doc.RebuildDisplayList();
    doc.RedrawViews();
}

// A run step: measure, select the outline, work, and break off the run
// when the result does not fit.
void RunStepWith(CharDocument& doc, int (*work)(CharDocument&, ExpandExtents&)) {
    EditRecord& r = *doc.GetEditRecord();
    ExpandExtents extents;
    extents.Before.GlyphName = extents.After.GlyphName = r.CharacterName;
    // A composite member is stored decomposed: its parts are what expands.
    DecomposeSeacCommand(r);
    doc.MeasureOutlineExtent(extents.Before);
    // ExpandGlyph moves selected segments only, and a glyph loaded by the run has no selection
    // made by the user.
    SelectOutlineOnly(r);
    // The result is not looked at, so a glyph without closed paths does not stop the run.
    work(doc, extents);
    BreakOffWhenTooLarge(doc);
}

} // namespace

int ExpandGlyph(CharDocument& doc, ExpandExtents& extents) {
    EditRecord& r = *doc.GetEditRecord();
    // A reference, so the radii that OutlineGlyph writes between its passes are seen here.
    const ToolDialogState& v = ToolDialogValues;
    const bool adjustWidth = v.ExpandOptions[EO_ADJUST_WIDTH] != 0;
    const bool setHeight = v.ExpandOptions[EO_SET_HEIGHT] != 0;
    const bool setWidth = v.ExpandOptions[EO_SET_WIDTH] != 0;
    const CharStatisticsRecord& s1 = extents.Before;
    CharStatisticsRecord& s2 = extents.After;
    if (s1.Width == 0) {
        // An empty glyph (a space): only its width can change.
        if (adjustWidth) {
            // Multiplied in 32 bits, since the product outgrows 16: 600 at 120 percent is 72000 /
            // 100 = 720.
            r.AdvanceX = static_cast<int16_t>(int32_t{r.AdvanceX} * v.ExpandWidthPercent / 100);
            r.SidebearingX = 0;
            SetHsbwPoints(r);
            r.CharacterModified = 1;
        }
        return 0;
    }
    DetachSelectedFromSubroutines(r, AllKinds());
    Polar.SetOffsetRadii(v.ExpandHorizontal, v.ExpandVertical);
    ExpandSelectedNodes(r, doc.GetFont());
    // The scale factors need the extent after the offset. A width of 400 that grew to 420 is
    // scaled by 400 / 420 at 100 percent, which brings it back to 400.
    doc.MeasureOutlineExtent(s2);
    // An extreme thinning can leave no width or height to scale back from:
    // the rescale is left out then rather than divided by zero.
    if (setWidth && s2.Width != 0)
        ScaleSelectedOutline(r, double(s1.Width) / s2.Width * v.ExpandWidthPercent / 100.0, 1.0);
    if (setHeight && s2.Height != 0)
        ScaleSelectedOutline(r, 1.0, double(s1.Height) / s2.Height * v.ExpandHeightPercent / 100.0);
    // Measured again because the scaling changed the extent the shifts are computed from.
    doc.MeasureOutlineExtent(s2);
    int dx = 0, dy = 0;
    if (setHeight) {
        // Keeps the lower edge at the same share of the height: -10 at height 710 becomes -5 at
        // height 355, and dy is the way there from the present edge.
        const double rb = s1.Height != 0 ? double(s1.LowerEdge) / s1.Height : 0.0;
        dy = RoundToInt(rb * s2.Height) - s2.LowerEdge;
    }
    if (setWidth) {
        // The same for the left edge: 50 at width 400 is 0.125, so at width 440 it belongs at 55;
        // if it lies at 40, dx is 15.
        const double rl = s1.Width != 0 ? double(s1.LeftEdge) / s1.Width : 0.0;
        dx = RoundToInt(rl * s2.Width) - s2.LeftEdge;
    }
    if (setHeight || setWidth)
        MoveSelectedOutline(r, dx, dy);
    if (adjustWidth) {
        doc.MeasureOutlineExtent(s2);
        // Keeps the right edge's share of the advance width. An edge of 550 in 600 that moved to
        // 560 gives 560 / 0.9167, rounded to 611. A zero advance or a zero right edge before gives
        // a width of 0.
        const double ratio = r.AdvanceX != 0 ? double(s1.RightEdge) / r.AdvanceX : 0.0;
        r.AdvanceX = static_cast<int16_t>(ratio != 0 ? RoundToInt(s2.RightEdge / ratio) : 0);
        r.SidebearingX = s2.LeftEdge;
        SetHsbwPoints(r);
    }
    r.CharacterModified = 1;
    return 0;
}

int OutlineGlyph(CharDocument& doc, ExpandExtents& extents) {
    EditRecord& r = *doc.GetEditRecord();
    // Everything is selected just for the detaching. That comes before ClosedPaths, whose
    // positions would be stale after any later change to the list.
    SelectOutlineOnly(r);
    DetachSelectedFromSubroutines(r, AllKinds());
    DeselectAllCommands(r);
    const std::vector<PathRange> paths = ClosedPaths(r);
    if (paths.empty())
        return -1;
    // The second copy is kept here, never on the desktop clipboard, which
    // holds what the user copied.
    CommandCollection copy = CopyOfPaths(r, paths);
    // Taken now because the collection is moved from when it is inserted.
    const size_t copyCount = copy.size();
    // Directly behind the last closed path. The position holds through the first pass because that
    // pass moves nodes and inserts no commands.
    const int insertAt = paths.back().Last + 1;

    const ToolDialogState& v = ToolDialogValues;
    const int th = v.OutlineStrokeWidths[0], tv = v.OutlineStrokeWidths[1];
    KeptExpandValues kept;
    SelectPathSegmentsOnly(r);
    ToolDialogValues.ExpandHorizontal = static_cast<int16_t>(th / 2);
    ToolDialogValues.ExpandVertical = static_cast<int16_t>(tv / 2);
    ExpandGlyph(doc, extents);

    // The second pass must move the copy alone, so the expanded originals are deselected and just
    // the copy's segments selected.
    DeselectAllCommands(r);
    r.CommandList.AtInsertAll(insertAt, std::move(copy));
    for (size_t i = 0; i < copyCount; ++i) {
        OutlineCommand* c = r.CommandList[static_cast<size_t>(insertAt) + i];
        if (IsPathSegment(*c))
            c->SelectCommand();
    }
    // The two radii differ by exactly the thickness, odd values included: 15 gives 7 outward and 7
    // - 15 = -8 inward.
    ToolDialogValues.ExpandHorizontal = static_cast<int16_t>(th / 2 - th);
    ToolDialogValues.ExpandVertical = static_cast<int16_t>(tv / 2 - tv);
    ExpandGlyph(doc, extents);

    if (v.OutlineOption) {
        // The inner copy runs against the outer one, so that it is a hole.
        // Each path of the copy by its moveto; a reversal may change how
        // many commands a path has, so the next one is looked for afresh.
        int at = insertAt;
        for (size_t done = 0; done < paths.size(); ++done) {
            while (at < static_cast<int>(r.CommandList.size()) &&
                   !IsMovetoKind(r.CommandList[static_cast<size_t>(at)]->Kind & 0xFF))
                ++at;
            // A moveto with nothing behind it has no command to select, so the search ends.
            if (at + 1 >= static_cast<int>(r.CommandList.size()))
                break;
            DeselectAllCommands(r);
            // ReversePath finds its path by the selection, so exactly one command of it is
            // selected, the one after the moveto.
            r.CommandList[static_cast<size_t>(at + 1)]->SelectCommand();
            ReversePath(r);
            // Steps past this moveto, or the search would find the same path again.
            ++at;
        }
    }
    DeselectAllCommands(r);
    SelectPathSegmentsOnly(r);
    r.CharacterModified = 1;
    return 0;
}

void ApplyExpand(CharDocument& doc, HWND window) {
    ApplyPreview(doc, window, [&](ExpandExtents& e) { ExpandGlyph(doc, e); });
}

void ApplyOutline(CharDocument& doc, HWND window) {
    // The message is also the signal by which RunExpandTool learns of the refusal.
    ApplyPreview(doc, window, [&](ExpandExtents& e) {
        if (OutlineGlyph(doc, e) != 0)
            ShowToolMessage(doc, IDS_OUTLINE_NOT_ONE_RUN, MB_ICONINFORMATION | MB_OK);
    });
}

void ExpandRunStep(CharDocument& doc, HWND) {
    RunStepWith(doc, ExpandGlyph);
}

void OutlineRunStep(CharDocument& doc, HWND) {
    RunStepWith(doc, OutlineGlyph);
}

int ExpandCharacter(CharDocument& doc, HWND parent) {
    return RunExpandTool(
        doc, parent,
        {UNDO_TRANSFORM, PROGRESS_EXPAND, RunExpandDialogOf, ApplyExpand, ExpandRunStep});
}

int MakeOutline(CharDocument& doc, HWND parent) {
    return RunExpandTool(
        doc, parent,
        {UNDO_OUTLINE, PROGRESS_OUTLINE, RunOutlineDialogOf, ApplyOutline, OutlineRunStep});
}
