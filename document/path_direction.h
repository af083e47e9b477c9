// Drawing direction and start node of the loaded character's closed paths:
// a path reversed in place, and a path made to start at another node.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <vector>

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

// Paths are numbered from 1 in list order; consecutive movetos share a
// number. The numbers of the paths that hold a selected drawing command,
// each once and in order (a list of any length), and how many paths there
// are.
struct SelectedPathList {
    int PathCount = 0;
    std::vector<int> Numbers;
};
void CollectSelectedPaths(const EditRecord& record, SelectedPathList& list);
// Selects the first drawing command of path n (nothing for a number no path
// has).
void SelectPathFirstSegment(EditRecord& record, int n);
// Reverses every path that holds a selected drawing command; afterwards the
// first drawing command of each is selected. 0, or -99 when Escape waiting
// for `window` (0: not polled) stopped it between two paths.
int ReverseSelectedPaths(EditRecord& record, HWND window);
// Takes the last subpath and the endchar away and ends the list with a new
// endchar.
void RemoveLastSubpath(EditRecord& record);

// Makes outer paths run counter-clockwise and the paths inside them
// clockwise (alternating with the depth of nesting), as Type 1 fonts
// expect. Each closed path is flattened on its own, so contours and paths
// can never be matched up wrongly; nesting is read from winding numbers at
// the paths' nodes. Paths without area are left as they are.
// 0 (`reversed` tells how many paths were turned), -99 stopped by Escape
// waiting for `window` (0: not polled), -1 no character loaded.
int FixPathDirections(EditRecord& record, HWND window, int* reversed = nullptr);
