// The edit view's tools: one flag per tool, in the order the view keeps
// them, with the cursor and the message each tool's entry sends. No flag set
// is the select tool. The view tests the flags in a fixed order for every
// mouse message, so several armed flags never act at once.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <initializer_list>

enum EditToolIndex : int {
    TOOL_MAGNIFIER,
    TOOL_DIVIDE,
    TOOL_PURGE,
    TOOL_FLIP,
    TOOL_LINES,
    TOOL_FREEHAND,
    TOOL_STARTNODE,
    TOOL_KNIFE,
    TOOL_RECTANGLE,
    TOOL_ELLIPSE,
    TOOL_HGUIDE,
    TOOL_VGUIDE,
    TOOL_HSTEM,
    TOOL_VSTEM,
    EDIT_TOOL_COUNT,
};

// What entering a tool does beside setting its flag.
struct EditToolEntry {
    const char* Cursor; // cursor resource name
    UINT BeginMessage;  // sent to the character window on entry; 0: none
    bool LeavesFill;    // the view switches to outline display first
};

// The entry of each tool, indexed by EditToolIndex.
const EditToolEntry& ToolEntry(int tool);

// A drawing tool and the message that ends it (Escape, a right press, and
// every change of tool or character), in the order they are tested.
struct ToolEnd {
    int Tool;
    UINT Message;
};
std::initializer_list<ToolEnd> DrawingToolEnds();
// The point an end message carries when no release ends the tool (a key, a
// change of tool): outside every view, so that nothing is placed there.
constexpr LPARAM TOOL_END_NO_POINT = 0xFFFFFFFF;

// The fourteen flags of a view.
struct EditToolFlags {
    uint8_t Flags[EDIT_TOOL_COUNT] = {};

    bool Armed(int tool) const { return Flags[tool] != 0; }
    bool AnyArmed() const;
    // At least one of the listed tools is armed.
    bool AnyOf(std::initializer_list<int> tools) const;
    void Set(int tool) { Flags[tool] = 1; }
    void Clear(int tool) { Flags[tool] = 0; }
    void Clear(std::initializer_list<int> tools);
    void ClearAll();
};
