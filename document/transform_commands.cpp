/*
 * Changes the selected points of the loaded character with one set of dialog values, which the
 * dialog, the Shift repeat and the group run share. TransformCharacter drives it: a preview state
 * is saved, ApplyTransform starts again from it at each trial, and TransformGlyph loads the values
 * into the Transformer and has the commands move their points by it. The Transformer is shared
 * too, so it is reset before new values are loaded.
 */
#include "document/transform_commands.h"

#include "common/private_messages.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/composite_commands.h"
#include "document/glyph_tool_dialogs.h"
#include "document/glyph_tools.h"
#include "document/path_editing.h"
#include "font/tool_dialog_values.h"
#include "outline/outline_command.h"
#include "outline/point_transformer.h"

namespace {

int16_t Value(TransformSlot slot) {
    return ToolDialogValues.TransformValues[slot];
}

void TransformSelected(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList)
        c->TransformSelectedPoints();
    record.CharacterModified = 1;
}

} // namespace

void TransformRunStep(CharDocument& doc, HWND) {
    EditRecord& r = *doc.GetEditRecord();
    DecomposeSeacCommand(r);
    SelectOutlineOnly(r);
    TransformGlyph(r);
    BreakOffWhenTooLarge(doc);
}

// The scales count as unchanged at 0, as the other values do, so 0 does not mean a zero size. Only
// the scale that TransformOption picks is read: with the option set, a leftover TV_HORIZONTAL of
// 20 still leaves an identity.
bool TransformIsIdentity() {
    const bool proportional = ToolDialogValues.TransformOption != 0;
    for (TransformSlot s : {TV_MOVE_X, TV_MOVE_Y, TV_ANGLE, TV_MIRROR_HORIZONTAL,
                            TV_MIRROR_VERTICAL, TV_SKEW_FIRST, TV_SKEW_SECOND})
        if (Value(s) != 0)
            return false;
    if (proportional)
        return Value(TV_PROPORTIONAL) == 0;
    return Value(TV_HORIZONTAL) == 0 && Value(TV_VERTICAL) == 0;
}

void TransformGlyph(EditRecord& record) {
    DetachSelectedFromSubroutines(record, AllKinds());
    // A flex must stay horizontal or vertical: turned or skewed, it becomes
    // its two curves first.
    if (Value(TV_ANGLE) != 0 || Value(TV_SKEW_FIRST) != 0 || Value(TV_SKEW_SECOND) != 0)
        ConvertSelectedFlexToCurves(record);
    const int width = record.AdvanceX;
    const int xHeight = record.GuideHeights.XHeight;
    Transformer.SetTransformOwner(&record);
    Transformer.ResetTransform();
    Transformer.SetMoveOffset(Value(TV_MOVE_X), Value(TV_MOVE_Y));
    // With a width of 600 and an x-height of 450 the outline turns about (300, 225).
    Transformer.SetRotationCentre(width / 2, xHeight / 2);
    Transformer.SetRotationAngle(Value(TV_ANGLE));
    if (ToolDialogValues.TransformOption)
        Transformer.SetScalePercent(Value(TV_PROPORTIONAL), Value(TV_PROPORTIONAL));
    else
        Transformer.SetScalePercent(Value(TV_HORIZONTAL), Value(TV_VERTICAL));
    Transformer.SetSlant(Value(TV_SKEW_SECOND), Value(TV_SKEW_FIRST));
    if (Value(TV_MIRROR_HORIZONTAL))
        Transformer.SetMirrorY(xHeight);
    if (Value(TV_MIRROR_VERTICAL))
        Transformer.SetMirrorX(width);
    TransformSelected(record);
}

void MoveSelection(EditRecord& record, int16_t dx, int16_t dy) {
    DetachSelectedFromSubroutines(record, AllKinds());
    // A move keeps a flex horizontal or vertical, so none is turned into curves here.
    Transformer.SetTransformOwner(&record);
    Transformer.ResetTransform();
    Transformer.SetMoveOffset(dx, dy);
    TransformSelected(record);
}

void ApplyTransform(CharDocument& doc) {
    // Starting from the saved state keeps trials from adding up: a move of 10 tested twice shifts
    // by 10, not 20.
    doc.RestorePreviewUndo();
    doc.RebuildDisplayList();
    if (!TransformIsIdentity())
        TransformGlyph(*doc.GetEditRecord());
    doc.RebuildDisplayList();
    doc.RedrawViews();
}

int TransformCharacter(CharDocument& doc, HWND parent) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded || FirstSelectedIndex(r) < 0 || !doc.History)
        return 0;
    doc.BeginPreviewUndo();
    int result = IDOK;
    if (!IsShiftDown()) {
        result = ToolDialogs().RunTransformDialog(parent, r, doc.GetFont());
        // The last trial is taken back, whatever button closed the dialog, so the undo step below
        // starts from the untouched character.
        doc.RestorePreviewUndo();
        doc.RebuildDisplayList();
    }
    if (result == IDOK) {
        // Taken before ApplyTransform changes the commands, so the step holds the old outline;
        // without Commit nothing is recorded.
        PendingUndoStep step(*doc.History, UNDO_MOVE);
        ApplyTransform(doc);
        if (CommandsFitGlyphProgram(r.CommandList)) {
            step.Commit();
            r.CharacterModified = 1;
        } else {
            doc.RestorePreviewUndo();
            doc.RebuildDisplayList();
            doc.RedrawViews();
            ShowResultTooLarge(doc);
            result = -1;
        }
    } else if (result == ID_WHOLE_FILE) {
        // The preview ends before the run starts, hence the return past the call below.
        EndToolPreview(doc);
        doc.RunOnCharacterGroup({TransformRunStep, true, PROGRESS_TRANSFORM, true}, parent);
        return result;
    } else {
        doc.RebuildDisplayList();
        doc.RedrawViews();
    }
    EndToolPreview(doc);
    return result;
}
