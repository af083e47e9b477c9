// Edits of the loaded character's command list at a clicked point or on the
// selection: splitting and flipping segments, deleting commands, converting
// one segment into a line, a curve or a flex, selecting in bulk and adding
// stems. Free functions over one EditRecord; the character document wraps
// them with their undo steps and view updates.
#pragma once

#include "common/edit_record.h"

// The hit command taken out of its subroutine run (with the rest of that
// run), so that an edit never changes a subroutine other glyphs share;
// nothing stays selected.
void IsolateCommand(EditRecord& record, int index);
// The same for every selected command.
void IsolateSelection(EditRecord& record);

// Index of the first command whose segment (node) lies under the point in
// font units; -1 when none.
int FindSegmentAt(const EditRecord& record, int x, int y);
int FindNodeAt(const EditRecord& record, int x, int y);

// Splits the segment under (x, y) there. 0: the first half is selected,
// (x, y) is the new node and `index` the first half's position; -1 when no
// segment is under the point or it cannot be split there (nothing changed,
// `index` -1).
int SplitSegmentAtPoint(EditRecord& record, int16_t& x, int16_t& y, int& index);

// Deletes every selected command as its type leaves the path. Returns
// whether anything was deleted; `guides` tells whether a guide line,
// temporary guide or blue zone was among them.
bool DeleteSelectedElements(EditRecord& record, bool& guides);

// The one selected path segment becomes a line, a curve or a flex with the
// same ends. 0 converted (the new command selected); -1 when not exactly
// one segment is selected, its kind is not one the conversion takes, or
// (flex) it is neither horizontal nor vertical. Nothing changes on -1.
enum class SegmentForm { Line, Curve, Flex };
int ConvertSelectedSegment(EditRecord& record, SegmentForm form);
// Whether the conversion would be done (the same checks, nothing changed).
bool CanConvertSelectedSegment(const EditRecord& record, SegmentForm form);

// The segment under (x, y) becomes straight: a curve or flex is replaced by
// a line (8), a closepath gets an explicit line before it and no length of
// its own (9), a line stays (5); -1 when no segment is there. `index` is the
// segment's position.
int FlipSegmentAtPoint(EditRecord& record, int16_t x, int16_t y, int& index);

// Removes every hstem (vstem) command from the list.
void CollectHStems(EditRecord& record);
void CollectVStems(EditRecord& record);

// Every charstring command selected, guides and blue zones not.
void SelectOutlineCommands(EditRecord& record);
// Every path segment selected, with the subroutine runs they belong to.
void SelectPathSegments(EditRecord& record);

// A stem hint after the hsbw (or at index 1 without one): an hstem from y
// by dy, a vstem from x by dx (stored relative to the side bearing). The
// new stem is selected.
void InsertHStem(EditRecord& record, int y, int dy);
void InsertVStem(EditRecord& record, int x, int dx);
// Whether the character has an hsbw or sbw command.
bool HasSideBearingCommand(const EditRecord& record);
// An hsbw of side bearing 0 and the character's advance width (500 when it
// has none) before the first stem, moveto or endchar; false, and nothing
// inserted, when the character already has one.
bool InsertHsbw(EditRecord& record);
