// What lines, closepaths, curves and flexes have in common as segments of a
// subpath: drawing their items, the corner at their end with its offset
// point, and the walk to their neighbours within the subpath.
#pragma once

#include "outline/outline_command.h"

class SegmentCommand : public OutlineCommand {
  public:
    using OutlineCommand::OutlineCommand;

    void DrawCommand(HDC dc) override;
    // The mean of this segment's end direction and the next segment's start
    // direction; -1 at the end of the list or without directions.
    int CornerAngle(double& angle) override;
    int GetOffsetPoint(int16_t& x, int16_t& y) override;
    int SetOffsetPoint(int x, int y) override;

    virtual OutlineCommand* FirstOfSubpath();
    virtual OutlineCommand* ClosepathOfSubpath();
    virtual OutlineCommand* PrevInSubpath();
    virtual OutlineCommand* NextInSubpath();

    PointI16 StoredOffsetPoint;
    double CornerAngleValue = 0.0;
};

// Curves and flexes, selected as the other commands with handles are.
class CurvedSegmentCommand : public SegmentCommand {
  public:
    using SegmentCommand::SegmentCommand;

    void SelectCommand() override;
    void DeselectCommand() override;
};
