// The node step of Expand: every selected path segment computes the offset
// point of its end node, the point aligner repairs crossing offsets and the
// alignment of nodes, and the nodes are moved there.
#pragma once

#include "common/edit_record.h"

class Type1Font;

// 0 always; the PolarOffset radii must be set beforehand.
int ExpandSelectedNodes(EditRecord& record, Type1Font* font);
