// A finished drawing of the drawing tools becomes outline commands of the
// loaded character: a new closed subpath after the last one.
#pragma once

#include "document/edit_record.h"

class ShapePath;

// 0 done, -1 nothing (an empty path, or a splice onto an existing subpath,
// which this build does not offer).
int FinishDrawnPath(EditRecord& record, const ShapePath& path);
// 0 done, -1 fewer than two elements. The new commands are selected.
int AppendShapePath(EditRecord& record, const ShapePath& path);
