/*
 * Keeps the constant table behind ToolEntry and the flag scans that answer whether tools are
 * armed. The table rows must stay in EditToolIndex order, because the enum value is the row
 * number: TOOL_KNIFE is 7 and picks the CUR_PATHCUT row.
 */
#include "editor/edit_tools.h"

#include "common/private_messages.h"

namespace {

// Indexed by EditToolIndex.
const EditToolEntry ENTRIES[EDIT_TOOL_COUNT] = {
    {"CUR_LUPE_PLUS", 0, false},
    {"CUR_COMDIVIDE", 0, true},
    {"CUR_COMPURGE", 0, true},
    {"CUR_COMFLIP", UM_FLIPBEGIN, true},
    {"CUR_PATHDRAW", UM_LINESBEGIN, true},
    {"CUR_PATHTRACE", UM_FREEHANDBEGIN, true},
    {"CUR_PATHSTART", 0, true},
    {"CUR_PATHCUT", UM_KNIFEBEGIN, true},
    {"CUR_PATHADDRECT", UM_RECTBEGIN, true},
    {"CUR_PATHADDCIRCLE", UM_ELLIPSEBEGIN, true},
    {"CUR_SHIFT_H", 0, true},
    {"CUR_SHIFT_V", 0, true},
    {"CUR_SHIFT_H", 0, true},
    {"CUR_SHIFT_V", 0, true},
};

} // namespace

// Tool must lie in 0 to EDIT_TOOL_COUNT - 1; the index is used unchecked.
const EditToolEntry& ToolEntry(int tool) {
    return ENTRIES[tool];
}

std::initializer_list<ToolEnd> DrawingToolEnds() {
    // An initializer_list doesn't own its elements, so the list is static: a local one would
    // dangle after the return.
    static constexpr std::initializer_list<ToolEnd> ENDS = {
        {TOOL_LINES, UM_LINESEND},    {TOOL_FREEHAND, UM_FREEHANDEND}, {TOOL_KNIFE, UM_KNIFEEND},
        {TOOL_RECTANGLE, UM_RECTEND}, {TOOL_ELLIPSE, UM_ELLIPSEEND},
    };
    return ENDS;
}

bool EditToolFlags::AnyArmed() const {
    for (uint8_t f : Flags)
        if (f)
            return true;
    return false;
}

// An empty list gives false.
bool EditToolFlags::AnyOf(std::initializer_list<int> tools) const {
    for (int t : tools)
        if (Flags[t])
            return true;
    return false;
}

void EditToolFlags::Clear(std::initializer_list<int> tools) {
    for (int t : tools)
        Flags[t] = 0;
}

void EditToolFlags::ClearAll() {
    for (uint8_t& f : Flags)
        f = 0;
}
