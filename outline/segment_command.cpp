// The bodies that lines, closepaths, curves and flexes share.
#include "outline/segment_command.h"

#include "outline/display_list.h"
#include "outline/geometry_routines.h"
#include "outline/line_commands.h"

// Carries out what segments of a subpath share by handing the work to common routines: drawing
// passes on the command's range of display items, and the walks go to free functions that take the
// command itself. CornerAngle relies on the virtual NextInSubpath, so an override of the walk also
// changes the corner.
void SegmentCommand::DrawCommand(HDC dc) {
    DrawDisplayItems(*Owner, dc, DisplayFirst, DisplayEnd);
}

int SegmentCommand::CornerAngle(double& angle) {
    if (!NextCommand())
        return -1;
    OutlineCommand* next = NextInSubpath();
    double a1, a2;
    if (!next || next->StartDirection(a2) != 0 || SegmentDirection(a1) != 0)
        return -1;
    // Two directions without a mean give angle 0 and still report success; -1 is kept for a
    // missing neighbour or direction.
    if (MeanAngle(a1, a2, angle) != 0)
        angle = 0.0;
    return 0;
}

int SegmentCommand::GetOffsetPoint(int16_t& x, int16_t& y) {
    x = StoredOffsetPoint.x;
    y = StoredOffsetPoint.y;
    return 0;
}

int SegmentCommand::SetOffsetPoint(int x, int y) {
    StoredOffsetPoint = {Clamp16(x), Clamp16(y)};
    return 0;
}

OutlineCommand* SegmentCommand::FirstOfSubpath() {
    return FirstOfSubpathOf(*this);
}
OutlineCommand* SegmentCommand::ClosepathOfSubpath() {
    return ClosepathOfSubpathOf(*this);
}
OutlineCommand* SegmentCommand::PrevInSubpath() {
    return PrevInSubpathOf(*this);
}
OutlineCommand* SegmentCommand::NextInSubpath() {
    return NextInSubpathOf(*this);
}

void CurvedSegmentCommand::SelectCommand() {
    SelectWideningExtent();
}

void CurvedSegmentCommand::DeselectCommand() {
    DeselectForRedraw();
}
