// The knife, on the engine of Remove Overlaps.
#include "outline/knife.h"

#include "outline/remove_overlaps.h"
#include "outline/shape_path.h"

// Keeps one straight cut line and hands it to the filled-area rebuild. SetKnifeLine must succeed
// before Run; without a line Run returns -1 with `changed` false.
PathKnife::PathKnife(EditRecord& owner, HWND cutWindow) : Owner(owner), CutWindow(cutWindow) {}

bool PathKnife::SetKnifeLine(const ShapePath& path) {
    int16_t x1, y1, x2, y2;
    // A failed call also drops an earlier line.
    HasLine = path.GetElementPoint(0, x1, y1) == 0 && path.GetElementPoint(1, x2, y2) == 0;
    if (HasLine)
        X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
    return HasLine;
}

int PathKnife::Run(bool& changed, std::string& message) {
    changed = false;
    if (!HasLine)
        return -1;
    KnifeLine line{X1, Y1, X2, Y2};
    return RebuildFilledArea(Owner, CutWindow, &line, changed, message);
}
