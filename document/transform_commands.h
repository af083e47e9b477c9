// Edit > Transform: the selected points of the loaded character moved,
// rotated, scaled, skewed and mirrored with the values of the Transform
// dialog (kept in TransformValues for the Shift repeat and the group run),
// and the move of a selection by a drag or a nudge.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

struct EditRecord;
class CharDocument;

// The menu command: nothing without a selection; Shift repeats the last
// values without the dialog; OK applies with the undo step "Move", Group
// runs over the character group. The dialog's result (1 also for Shift),
// 0 when nothing was selected, -1 when the result did not fit one glyph
// program (refused with a message, the character as it was).
int TransformCharacter(CharDocument& doc, HWND parent);
// The preview (the dialog's Test): the character as before the dialog with
// the current values applied.
void ApplyTransform(CharDocument& doc);
// The current values applied to the selected points (no undo, no redraw).
void TransformGlyph(EditRecord& record);
// The selected points moved by (dx, dy) (no undo, no redraw).
void MoveSelection(EditRecord& record, int16_t dx, int16_t dy);
// The group run's step: the glyph (a composite decomposed first) with its
// outline selected and transformed; the run is broken off when the result
// does not fit one glyph program.
void TransformRunStep(CharDocument& doc, HWND parent);
// True when the current values change nothing.
bool TransformIsIdentity();
