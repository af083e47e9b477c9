// The values that the Transform, Expand, Make Outline, rectangle and ellipse
// dialogs remember between their openings, shared by all fonts and reset
// whenever a font object is built.
#pragma once

#include <cstdint>

struct ToolDialogState {
    // Transform dialog
    int16_t TransformValues[10] = {};
    uint8_t TransformOption = 1;
    // Expand dialog (the option flags are shared with Make Outline)
    int16_t ExpandHorizontal = 0;
    int16_t ExpandVertical = 0;
    int16_t ExpandWidthPercent = 100;
    int16_t ExpandHeightPercent = 100;
    uint8_t ExpandOptions[3] = {1, 0, 0};
    // Shared with Make Outline and Small Caps; read by the point aligner.
    uint8_t RetainVerticals = 1;
    uint8_t RetainHorizontals = 1;
    // Make Outline dialog
    int16_t OutlineStrokeWidths[2] = {10, 10};
    uint8_t OutlineOption = 1;
    // Rectangle and ellipse tools
    int16_t ShapeWidth = 100;
    int16_t ShapeHeight = 100;
    int16_t EllipseRounding = 100;
    int16_t RectangleCornerRadius = 0;
    uint8_t ShapeOptions[2] = {0, 0};
};

extern ToolDialogState ToolDialogValues;

// Every value back to its start value.
void ResetToolDialogValues();
