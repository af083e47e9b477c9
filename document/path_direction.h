// Drawing direction and start node of the loaded character's closed paths:
// a path reversed in place, and a path made to start at another node.
#pragma once

#include "common/edit_record.h"

// Reverses the closed path holding the first selected command: it keeps
// its start point, and its segments (lines, curves, flexes) are replaced by
// their reversal. SelectedCommandIndex becomes the first selected index.
// Nothing happens without a character, a selection, or a closed path
// around the selection; afterwards nothing is selected.
void ReversePath(EditRecord& record);

// Makes the end point of command k the start of its closed path; the shape
// stays the same. 0 done, -1 refused (k outside the list, not a segment of
// a closed path, or the path's closepath).
int RotatePathStart(EditRecord& record, int k);

// When the closepath at `index` draws a segment of non-zero length, an
// explicit line for it is put before the closepath, which then has no
// length. 0 inserted, -1 nothing to insert.
int InsertClosingLine(EditRecord& record, int index);
