// A finished drawing of the drawing tools becomes outline commands of the
// loaded character: a new closed subpath after the last one, or segments
// spliced into an existing path where the Lines tool started on it.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

class ShapePath;
class Type1Font;

// Takes the whole character out of its subroutines, then appends the
// drawing (new-path flag set) or splices it in. The result of the append or
// the splice; -1 for an empty path.
int FinishDrawnPath(EditRecord& record, const ShapePath& path);
// 0 done, -1 fewer than two elements. The new commands are selected.
int AppendShapePath(EditRecord& record, const ShapePath& path);
// The drawing continues the path after command a (the path's anchor
// index), from that command's end, and returns to where command a + 1
// ended; command a + 1 is replaced. When the drawing's end snaps onto the
// same closed path, that end becomes a node of the path and the part of
// the path the drawing replaced is cut away. 0 spliced, 1 spliced and
// closed onto the path, -1 bad anchor (outside the list, or not followed
// by a drawing command of a path); the list is unchanged then.
int SpliceShapePath(EditRecord& record, const ShapePath& path);
// Right after a splice of the path: looks, in the path holding command a,
// for the first node or segment (other than the spliced ones) under the
// drawing's last point; a segment is split there. The last drawn command
// and the connecting command then meet at that node. 0 and the index of
// the command ending at the node in `snapped`, -1 when nothing was hit.
int SnapShapePathEnd(EditRecord& record, const ShapePath& path, int& snapped);

// A rectangle or an ellipse of the size the Rectangle or Ellipse dialog asks
// for, built from the path's start point (the click) to the right and
// downward, appended as a new closed path and reversed when the dialog asks
// for an inner contour (a negative height turns it once more). 0 done, -1 no
// character loaded or the dialog cancelled (nothing changed).
int InsertRectangle(EditRecord& record, Type1Font* font, ShapePath& path, HWND parent);
int InsertEllipse(EditRecord& record, Type1Font* font, ShapePath& path, HWND parent);
