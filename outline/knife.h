// The knife: cuts the closed contours of the character that a straight line
// crosses; where the line runs inside their filled area the pieces on both
// sides are closed along it, and the pieces on the line's left are
// selected. Contours the line does not cross stay as they are.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <string>

class ShapePath;

class PathKnife {
  public:
    PathKnife(EditRecord& owner, HWND cutWindow);
    // The knife line: the points of the path's first two elements; false
    // when it has fewer.
    bool SetKnifeLine(const ShapePath& path);
    // 0 cut (`changed` set), -1 nothing cut, CUT_REFUSED (record unchanged,
    // `message` says why), CUT_STOPPED for Escape (record unchanged).
    int Run(bool& changed, std::string& message);

  private:
    EditRecord& Owner;
    HWND CutWindow;
    bool HasLine = false;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
