// The node step of Expand.
#include "document/expand_nodes.h"

#include "outline/outline_command.h"
#include "outline/point_aligner.h"
#include "outline/point_transformer.h"

#include <cmath>

namespace {

// A corner sharper than this is offset no further than this many radii, so
// that a spike does not shoot out of the glyph.
constexpr double MITRE_LIMIT = 3.0;

bool SelectedSegment(const OutlineCommand* c) {
    return c->IsSelected() && IsSegmentKind(c->Kind & 0xFF);
}

// The offset point lies along the corner's bisector at the radius; both
// edges of the corner move by the radius only when the point goes further,
// by 1 / sin of the angle between the bisector and the edge (1 along a
// smooth path, about 1.41 at a right angle), or stems would widen by less
// than asked.
void ReachBothEdges(OutlineCommand* c) {
    double edge = 0, bisector = 0;
    int16_t ex, ey;
    if (c->SegmentDirection(edge) != 0 || c->CornerAngle(bisector) != 0 ||
        c->GetEndPoint(ex, ey) != 0)
        return;
    const double s = std::fabs(std::sin((bisector - edge) * M_PI / 180.0));
    if (s < 1.0 / MITRE_LIMIT)
        return;
    // From the radii themselves: the offset point was rounded already.
    const double b = bisector * M_PI / 180.0;
    c->SetOffsetPoint(static_cast<int>(std::lround(ex + Polar.RadiusX * std::sin(b) / s)),
                      static_cast<int>(std::lround(ey + Polar.RadiusY * std::cos(b) / s)));
}

} // namespace

int ExpandSelectedNodes(EditRecord& record, Type1Font* font) {
    for (OutlineCommand* c : record.CommandList)
        if (SelectedSegment(c) && c->ComputeOffsetPoint() == 0)
            ReachBothEdges(c);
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
