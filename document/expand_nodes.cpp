// The node step of Expand.
#include "document/expand_nodes.h"

#include "outline/outline_command.h"
#include "outline/point_aligner.h"

namespace {

bool SelectedSegment(const OutlineCommand* c) {
    return c->IsSelected() && IsSegmentKind(c->Kind & 0xFF);
}

} // namespace

int ExpandSelectedNodes(EditRecord& record, Type1Font* font) {
    for (OutlineCommand* c : record.CommandList)
        if (SelectedSegment(c))
            c->ComputeOffsetPoint();
    // Offsets are computed independently; the aligner makes them agree
    // before any node moves.
    PointAligner(record, font).AlignOffsetPoints();
    for (OutlineCommand* c : record.CommandList)
        if (SelectedSegment(c))
            c->MoveEndToOffsetPoint();
    for (OutlineCommand* c : record.CommandList)
        if (SelectedSegment(c))
            c->ReapplyHandleRatios();
    return 0;
}
