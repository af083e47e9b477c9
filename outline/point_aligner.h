// The point aligner of Expand: between computing every selected node's
// offset point and moving the nodes there, offsets that cross are merged
// into their average, and nodes that stood on one vertical or horizontal
// line are put on one line again.
#pragma once

#include "common/edit_record.h"

#include <vector>

class OutlineCommand;
class Type1Font;

struct AlignerEntry {
    AlignerEntry(OutlineCommand* command, PointI16 node, PointI16 offset)
        : AlignedCommand(command), NodePoint(node), OffsetTarget(offset) {}
    OutlineCommand* AlignedCommand; // not owned
    PointI16 NodePoint;             // end point before the expansion
    PointI16 OffsetTarget;          // offset point, changed by the alignment
    uint8_t Merged = 0;
    uint8_t XAligned = 0;
    uint8_t YAligned = 0;
};

class PointAligner {
  public:
    PointAligner(EditRecord& owner, Type1Font* font);
    virtual ~PointAligner();
    virtual int AlignOffsetPoints();
    virtual int CollectAlignerEntries();
    virtual int WriteBackOffsets();
    virtual void ClearMergedFlags();
    virtual void ClearXAligned();
    virtual void ClearYAligned();
    virtual void MergeCrossingOffsets();
    virtual void AlignVerticals();
    virtual void AlignHorizontals();

    EditRecord& Owner;
    Type1Font* Font;
    std::vector<AlignerEntry> AlignerEntries;
};
